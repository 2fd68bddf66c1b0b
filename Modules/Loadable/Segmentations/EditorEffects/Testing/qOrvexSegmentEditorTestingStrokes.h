#ifndef qOrvexSegmentEditorTestingStrokes_h
#define qOrvexSegmentEditorTestingStrokes_h

// What the stroke tests of the paint and erase effects share: a user's mouse, wheel and keys on
// a view's render widget, the views' interactor events handed to the editor's active effect as
// the segment editor hands them (an event the effect uses goes no further), and the voxels of
// a segment.

#include "qOrvexSegmentEditorAbstractEffect.h"
#include "qOrvexSegmentEditorTestingEditor.h"

#include "ctkVTKAbstractView.h"
#include "qKivoWidget.h"

#include "vtkKivoSegmentationNode.h"
#include "vtkOrientedImageData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPair>
#include <QPointer>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>
#include <QVector3D>
#include <QWheelEvent>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWeakPointer.h>

/// Drives a view's render widget with Qt events; positions are device pixels counted from the
/// bottom left, as VTK counts them.
class qOrvexSegmentEditorTestingUser
{
public:
  explicit qOrvexSegmentEditorTestingUser(ctkVTKAbstractView* view)
    : Widget(view->VTKWidget())
  {
  }

  void press(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    this->Buttons |= Qt::LeftButton;
    this->mouse(QEvent::MouseButtonPress, Qt::LeftButton, x, y, modifiers);
  }
  void move(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    this->mouse(QEvent::MouseMove, Qt::NoButton, x, y, modifiers);
  }
  void release(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    this->Buttons &= ~Qt::LeftButton;
    this->mouse(QEvent::MouseButtonRelease, Qt::LeftButton, x, y, modifiers);
  }
  /// Press, moves of \a steps equal parts, release where the last move ended.
  void drag(int x0, int y0, int x1, int y1, int steps = 4)
  {
    this->move(x0, y0);
    this->press(x0, y0);
    for (int i = 1; i <= steps; ++i)
    {
      this->move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    this->release(x1, y1);
  }
  /// One notch: vertical forward (away from the user) or backward, or horizontal.
  void wheel(QPoint angleDelta, int x, int y, Qt::KeyboardModifiers modifiers)
  {
    const QPointF position = this->toWidget(x, y);
    QWheelEvent event(position, this->Widget->mapToGlobal(position.toPoint()), QPoint(), angleDelta,
                      this->Buttons, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(this->Widget, &event);
  }
  void key(Qt::Key key, const QString& text)
  {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(this->Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(this->Widget, &release);
  }

private:
  QPointF toWidget(int x, int y) const
  {
    const double ratio = this->Widget->devicePixelRatioF();
    return QPointF(x / ratio, (this->Widget->height() * ratio - 1 - y) / ratio);
  }
  void mouse(QEvent::Type type, Qt::MouseButton button, int x, int y,
             Qt::KeyboardModifiers modifiers)
  {
    const QPointF position = this->toWidget(x, y);
    QMouseEvent event(type, position, this->Widget->mapToGlobal(position.toPoint()), button,
                      this->Buttons, modifiers);
    QApplication::sendEvent(this->Widget, &event);
  }

  QWidget* Widget;
  Qt::MouseButtons Buttons = Qt::NoButton;
};

/// Hands the interactor events of a view to the editor's active effect before the view's own
/// observers; an event the effect uses is not passed on. Records each event and the answer.
class qOrvexSegmentEditorTestingForwarder
{
public:
  qOrvexSegmentEditorTestingForwarder(qOrvexSegmentEditorTestingEditor* editor,
                                      qKivoWidget* viewWidget,
                                      vtkRenderWindowInteractor* interactor)
    : Editor(editor)
    , ViewWidget(viewWidget)
    , Interactor(interactor)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(&qOrvexSegmentEditorTestingForwarder::forward);
    for (unsigned long event :
         { vtkCommand::MouseMoveEvent, vtkCommand::LeftButtonPressEvent,
           vtkCommand::LeftButtonReleaseEvent, vtkCommand::MouseWheelForwardEvent,
           vtkCommand::MouseWheelBackwardEvent, vtkCommand::MouseWheelLeftEvent,
           vtkCommand::MouseWheelRightEvent, vtkCommand::KeyPressEvent, vtkCommand::KeyReleaseEvent,
           vtkCommand::EnterEvent, vtkCommand::LeaveEvent })
    {
      this->Tags << interactor->AddObserver(event, this->Command, 1.0f);
    }
  }
  ~qOrvexSegmentEditorTestingForwarder()
  {
    if (this->Interactor)
    {
      for (unsigned long tag : this->Tags)
      {
        this->Interactor->RemoveObserver(tag);
      }
    }
  }
  qOrvexSegmentEditorTestingForwarder(const qOrvexSegmentEditorTestingForwarder&) = delete;
  qOrvexSegmentEditorTestingForwarder& operator=(const qOrvexSegmentEditorTestingForwarder&) =
    delete;

  /// The answers to the events of that kind, in order.
  QList<bool> answers(unsigned long event) const
  {
    QList<bool> result;
    for (const auto& entry : this->Events)
    {
      if (entry.first == event)
      {
        result << entry.second;
      }
    }
    return result;
  }

  QList<QPair<unsigned long, bool>> Events;

private:
  static void forward(vtkObject* caller, unsigned long event, void* clientData, void*)
  {
    auto* self = static_cast<qOrvexSegmentEditorTestingForwarder*>(clientData);
    qOrvexSegmentEditorAbstractEffect* effect =
      self->Editor ? self->Editor->activeEffect() : nullptr;
    if (!effect)
    {
      return;
    }
    const bool used = effect->processInteractionEvents(
      vtkRenderWindowInteractor::SafeDownCast(caller), event, self->ViewWidget);
    self->Events << qMakePair(event, used);
    if (used)
    {
      self->Command->AbortFlagOn();
    }
  }

  QPointer<qOrvexSegmentEditorTestingEditor> Editor;
  QPointer<qKivoWidget> ViewWidget;
  vtkWeakPointer<vtkRenderWindowInteractor> Interactor;
  vtkNew<vtkCallbackCommand> Command;
  QList<unsigned long> Tags;
};

/// World positions of the voxel centres of a segment.
inline QList<QVector3D> qOrvexSegmentEditorTestingVoxels(vtkKivoSegmentationNode* node,
                                                         const char* segmentID)
{
  QList<QVector3D> voxels;
  vtkNew<vtkOrientedImageData> image;
  if (!node->GetBinaryLabelmapRepresentation(segmentID, image) || image->IsEmpty())
  {
    return voxels;
  }
  vtkNew<vtkMatrix4x4> imageToWorld;
  image->GetImageToWorldMatrix(imageToWorld);
  const int* e = image->GetExtent();
  for (int k = e[4]; k <= e[5]; ++k)
    for (int j = e[2]; j <= e[3]; ++j)
      for (int i = e[0]; i <= e[1]; ++i)
        if (image->GetScalarComponentAsDouble(i, j, k, 0) != 0)
        {
          const double ijk[4] = { double(i), double(j), double(k), 1.0 };
          double world[4];
          imageToWorld->MultiplyPoint(ijk, world);
          voxels << QVector3D(world[0], world[1], world[2]);
        }
  return voxels;
}

/// Distance of a point from the segment between a and b.
inline double qOrvexSegmentEditorTestingDistance(const QVector3D& point, const QVector3D& a,
                                                 const QVector3D& b)
{
  const QVector3D ab = b - a;
  const double length2 = ab.lengthSquared();
  double t = length2 > 0 ? QVector3D::dotProduct(point - a, ab) / length2 : 0.0;
  t = qBound(0.0, t, 1.0);
  return (point - (a + ab * t)).length();
}

#endif
