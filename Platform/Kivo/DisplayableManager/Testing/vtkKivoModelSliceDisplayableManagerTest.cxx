#include "vtkKivoModelSliceDisplayableManager.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoTestingViews.h"

#include <QSurfaceFormat>

#include <vtkMatrix4x4.h>

#include <cmath>
#include <functional>

namespace
{
const QSize ViewSize(200, 200);

enum Change
{
  NoChange,
  Thick,
  HalfOpaque,
  Hidden2D,
  OtherView,
  ThisView,
  Transparent,
  Moved
};

/// The Red slice view at 1.2 mm per pixel, axial through the origin, with a sphere of radius
/// 50 mm there whose cut shows in 2D. (At that scale the cut crosses the axes inside pixels, not
/// on their edges, where a line may fall on either side.)
struct SphereInRed : vtkKivoTestingSliceView
{
  SphereInRed()
    : vtkKivoTestingSliceView("Red")
  {
    this->Sphere = vtkKivoTestingAddSphere(this->Scene, Qt::green);
    this->Sphere->GetDisplayNode()->SetVisibility2D(1);
  }

  bool ShowAtScale()
  {
    if (!this->Show(ViewSize))
    {
      return false;
    }
    this->SliceNode->SetFieldOfView(240.0, 240.0, 1.0);
    return this->SliceNode->GetDimensions()[0] == ViewSize.width();
  }

  /// The window pixel showing the origin.
  QPointF Centre()
  {
    double xyz[3];
    const double origin[3] = { 0.0, 0.0, 0.0 };
    vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(this->SliceNode, origin, xyz);
    return QPointF(xyz[0], xyz[1]);
  }

  vtkKivoModelNode* Sphere = nullptr;
};

/// The distances from the centre, along the four axes of the window, of the first and last
/// pixels (in the direction outwards) that pass a test, with one pixel on either side of the
/// axis (a one-pixel line may leave a pixel out where two of its segments meet); -1, -1 when
/// there is none.
QList<QPair<double, double>> RingAlongAxes(const QImage& window, const QPointF& centre,
                                           const std::function<bool(const QColor&)>& test)
{
  QList<QPair<double, double>> rings;
  const QPoint steps[4] = { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) };
  const QPoint start(static_cast<int>(std::lround(centre.x())),
                     static_cast<int>(std::lround(centre.y())));
  for (const QPoint& step : steps)
  {
    const QPoint across(step.y(), step.x());
    QPair<double, double> ring(-1, -1);
    for (int count = 0; count < 100; ++count)
    {
      const QPoint pixel = start + count * step;
      bool passes = false;
      for (int side = -1; side <= 1; ++side)
      {
        const QPoint near = pixel + side * across;
        passes = passes || (window.rect().contains(near.x(), window.height() - 1 - near.y()) &&
                            test(ctkWindowPixel(window, near.x(), near.y())));
      }
      if (passes)
      {
        const double distance = std::hypot(pixel.x() - centre.x(), pixel.y() - centre.y());
        ring.first = ring.first < 0 ? distance : ring.first;
        ring.second = distance;
      }
    }
    rings << ring;
  }
  return rings;
}
} // namespace

/// Cuts of models drawn in a slice view, read back from its window.
class vtkKivoModelSliceDisplayableManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void sphereCutIsACircle_data();
  void sphereCutIsACircle();
  void cutFollowsTheSlice();
};

//----------------------------------------------------------------------------
void vtkKivoModelSliceDisplayableManagerTest::sphereCutIsACircle_data()
{
  QTest::addColumn<int>("change");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("green");
  QTest::addColumn<double>("radius");
  // 50 mm at 1.2 mm per pixel.
  QTest::newRow("visible in 2D") << int(NoChange) << 1 << 255 << 50.0 / 1.2;
  QTest::newRow("3 pixels thick") << int(Thick) << 3 << 255 << 50.0 / 1.2;
  QTest::newRow("half opaque over black") << int(HalfOpaque) << 1 << 128 << 50.0 / 1.2;
  QTest::newRow("2D visibility off") << int(Hidden2D) << 0 << 0 << 0.0;
  QTest::newRow("view list without Red") << int(OtherView) << 0 << 0 << 0.0;
  QTest::newRow("view list with Red") << int(ThisView) << 1 << 255 << 50.0 / 1.2;
  QTest::newRow("intersection opacity 0") << int(Transparent) << 0 << 0 << 0.0;
  // Moved 30 mm towards S, the sphere meets the slice in a circle of radius 40 mm.
  QTest::newRow("under a transform") << int(Moved) << 1 << 255 << 40.0 / 1.2;
}

void vtkKivoModelSliceDisplayableManagerTest::sphereCutIsACircle()
{
  QFETCH(int, change);
  QFETCH(int, width);
  QFETCH(int, green);
  QFETCH(double, radius);
  SphereInRed red;
  QVERIFY(red.ShowAtScale());
  vtkKivoDisplayNode* display = red.Sphere->GetDisplayNode();
  vtkNew<vtkKivoLinearTransformNode> transform;
  switch (change)
  {
    case Thick:
      display->SetSliceIntersectionThickness(3);
      break;
    case HalfOpaque:
      display->SetSliceIntersectionOpacity(0.5);
      break;
    case Hidden2D:
      display->SetVisibility2D(0);
      break;
    case OtherView:
      display->AddViewNodeID("vtkKivoSliceNodeYellow");
      break;
    case ThisView:
      display->AddViewNodeID("vtkKivoSliceNodeYellow");
      display->AddViewNodeID(red.SliceNode->GetID());
      break;
    case Transparent:
      display->SetSliceIntersectionOpacity(0.0);
      break;
    case Moved:
    {
      red.Scene->AddNode(transform);
      vtkNew<vtkMatrix4x4> toParent;
      toParent->SetElement(2, 3, 30.0);
      transform->SetMatrixTransformToParent(toParent);
      QVERIFY(red.Sphere->SetAndObserveTransformNodeID(transform->GetID()));
      break;
    }
    default:
      break;
  }
  const QImage window = red.Grab();
  const auto drawn = [](const QColor& pixel)
  { return pixel.green() > 40 && pixel.red() < 20 && pixel.blue() < 20; };
  const QList<QPair<double, double>> rings = RingAlongAxes(window, red.Centre(), drawn);
  for (const auto& ring : rings)
  {
    if (width == 0)
    {
      QCOMPARE(ring.first, -1.0);
      continue;
    }
    // The ring lies at the radius, as wide as the line.
    QVERIFY2(qAbs((ring.first + ring.second) / 2.0 - radius) <= 1.0,
             qPrintable(QString("%1 .. %2").arg(ring.first).arg(ring.second)));
    QVERIFY2(qAbs(ring.second - ring.first + 1 - width) <= 1.0,
             qPrintable(QString("%1 .. %2").arg(ring.first).arg(ring.second)));
  }
  if (width > 0)
  {
    // The line's colour, at the intersection opacity over the black slice.
    const int x = static_cast<int>(std::lround(red.Centre().x() + rings[0].first));
    const int y = static_cast<int>(std::lround(red.Centre().y()));
    int brightest = 0;
    for (int dy = -1; dy <= 1; ++dy)
    {
      brightest = std::max(brightest, ctkWindowPixel(window, x, y + dy).green());
    }
    QVERIFY2(qAbs(brightest - green) <= 3, qPrintable(QString::number(brightest)));
  }
}

void vtkKivoModelSliceDisplayableManagerTest::cutFollowsTheSlice()
{
  SphereInRed red;
  QVERIFY(red.ShowAtScale());
  const auto drawn = [](const QColor& pixel) { return pixel.green() > 128; };
  // 40 mm from the centre of the sphere, its cut has a radius of 30 mm: 25 pixels.
  red.MoveSliceThrough({ { 0.0, 0.0, 40.0 } });
  QImage window = red.Grab("offset 40");
  QList<QPair<double, double>> rings = RingAlongAxes(window, red.Centre(), drawn);
  QVERIFY2(qAbs(rings[0].first - 25) <= 1, qPrintable(QString::number(rings[0].first)));
  // Beyond the sphere there is no cut.
  red.MoveSliceThrough({ { 0.0, 0.0, 60.0 } });
  window = red.Grab("offset 60");
  QCOMPARE(RingAlongAxes(window, red.Centre(), drawn)[0].first, -1.0);
  // Zoomed to 0.6 mm per pixel, the equator is 83.3 pixels out.
  red.MoveSliceThrough({ { 0.0, 0.0, 0.0 } });
  red.SliceNode->SetFieldOfView(120.0, 120.0, 1.0);
  window = red.Grab("zoomed");
  rings = RingAlongAxes(window, red.Centre(), drawn);
  QVERIFY2(qAbs(rings[0].first - 50.0 / 0.6) <= 1, qPrintable(QString::number(rings[0].first)));
  // A sagittal slice through the origin cuts the same circle.
  red.SliceNode->SetOrientation("Sagittal");
  window = red.Grab("sagittal");
  rings = RingAlongAxes(window, red.Centre(), drawn);
  QVERIFY2(qAbs(rings[2].first - 50.0 / 0.6) <= 1, qPrintable(QString::number(rings[2].first)));
}

int main(int argc, char* argv[])
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoModelSliceDisplayableManagerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoModelSliceDisplayableManagerTest.moc"
