#ifndef ctkVTKViewTestUtilities_h
#define ctkVTKViewTestUtilities_h

// What the view tests share: counting renders, showing a view until it has painted, reading
// back its pixels.

#include "ctkVTKAbstractView.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkWeakPointer.h>

/// Counts the renders of a window (its EndEvent).
class ctkRenderCounter
{
public:
  explicit ctkRenderCounter(vtkRenderWindow* window)
    : Window(window)
  {
    this->Callback->SetClientData(this);
    this->Callback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                                { ++static_cast<ctkRenderCounter*>(clientData)->Count; });
    this->Tag = window->AddObserver(vtkCommand::EndEvent, this->Callback);
  }
  ~ctkRenderCounter()
  {
    if (this->Window)
    {
      this->Window->RemoveObserver(this->Tag);
    }
  }

  int Count = 0;

private:
  vtkWeakPointer<vtkRenderWindow> Window;
  vtkNew<vtkCallbackCommand> Callback;
  unsigned long Tag = 0;
};

/// Whether the renders reach `expected` and stay there while the event loop runs a little longer
/// (a further scheduled render would come within that time).
inline bool ctkRendersSettleAt(const ctkRenderCounter& renders, int expected)
{
  // Short of the count, the comparison below says so.
  (void)QTest::qWaitFor([&renders, expected] { return renders.Count >= expected; });
  QTest::qWait(50);
  return renders.Count == expected;
}

/// Shows a widget at a fixed size and lets it paint, so that later renders are the test's own.
inline bool ctkShowAndSettle(QWidget& widget, const QSize& size)
{
  widget.resize(size);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget))
  {
    return false;
  }
  for (int i = 0; i < 5; ++i)
  {
    QApplication::processEvents();
  }
  return true;
}

/// The view's pixels after a render, top row first, in device pixels.
inline QImage ctkReadBack(ctkVTKAbstractView& view)
{
  view.forceRender();
  return view.VTKWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

/// Pixel of a read-back image at window pixel (x, y) counted from the bottom left, as VTK does.
inline QColor ctkWindowPixel(const QImage& image, int x, int y)
{
  return image.pixelColor(x, image.height() - 1 - y);
}

/// How many pixels of an area pass a test.
template<class Test>
int ctkCountPixels(const QImage& image, const QRect& area, Test test)
{
  int count = 0;
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
  {
    for (int x = inside.left(); x <= inside.right(); ++x)
    {
      count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
  }
  return count;
}

/// The smallest rectangle holding every pixel of another colour than `color` (null if none).
inline QRect ctkAreaNotOfColor(const QImage& image, const QColor& color)
{
  QRect area;
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      if (image.pixelColor(x, y) != color)
      {
        area |= QRect(x, y, 1, 1);
      }
    }
  }
  return area;
}

inline bool ctkSameColor(const QColor& a, const QColor& b, int tolerance = 0)
{
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

#endif
