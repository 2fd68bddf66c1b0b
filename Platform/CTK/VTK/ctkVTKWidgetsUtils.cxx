/*
 * Grabs a widget through Qt, then paints a fresh framebuffer of each visible VTK render widget
 * over its place in that picture.
 */
#include "ctkVTKWidgetsUtils.h"

#include <QPainter>
#include <QVTKOpenGLNativeWidget.h>
#include <QWidget>

#include <vtkRenderWindow.h>

QImage ctk::grabVTKWidget(QWidget* widget, QRect rectangle)
{
  if (!widget)
  {
    return QImage();
  }
  if (rectangle.isNull())
  {
    rectangle = widget->rect();
  }
  // Clipped to the widget, so that the offsets below count from the picture's real corner.
  rectangle &= widget->rect();
  QImage image = widget->grab(rectangle).toImage();
  if (!widget->isVisible() || image.isNull())
  {
    return image;
  }

  QList<QVTKOpenGLNativeWidget*> renderWidgets = widget->findChildren<QVTKOpenGLNativeWidget*>();
  if (QVTKOpenGLNativeWidget* self = qobject_cast<QVTKOpenGLNativeWidget*>(widget))
  {
    // findChildren() leaves out the widget itself.
    renderWidgets.prepend(self);
  }
  QPainter painter(&image);
  for (QVTKOpenGLNativeWidget* renderWidget : renderWidgets)
  {
    if (!renderWidget->isVisible() || !renderWidget->renderWindow())
    {
      continue;
    }
    const QRect area(renderWidget->mapTo(widget, QPoint(0, 0)), renderWidget->size());
    const QRect shown = area & rectangle;
    if (shown.isEmpty())
    {
      continue;
    }
    renderWidget->renderWindow()->Render();
    const QImage rendering = renderWidget->grabFramebuffer();
    // The rendering is in device pixels, the painter works in the widget's units.
    const qreal ratio = rendering.width() / qreal(qMax(1, area.width()));
    // With a ratio of 2, a render widget at x 100 and a grab starting at x 150, the source starts
    // at framebuffer pixel 100.
    const QRectF source(QPointF(shown.topLeft() - area.topLeft()) * ratio,
                        QSizeF(shown.size()) * ratio);
    painter.drawImage(QRectF(shown.translated(-rectangle.topLeft())), rendering, source);
  }
  return image;
}
