/*
 * Drives Qt widgets that wrap VTK views and checks the result in three ways: from the numbers on
 * the VTK camera, from the pixels read back from the drawn window, and from counts of VTK events
 * or renders. Camera tests place the camera at a known pose, call one view method and compare the
 * new pose, so they need no window on screen. Pixel tests first show the view and let it settle,
 * then change one thing and read the image back. Functions ending in _data fill a table of rows,
 * and Qt Test runs the function of the same name once per row. VTK messages gathered during a run
 * are checked after it, so a test can fail on a message even when its own checks pass.
 */
#include "ctkVTKChartView.h"
#include "ctkVTKRenderView.h"
#include "ctkVTKThumbnailView.h"
#include "ctkVTKViewTestUtilities.h"
#include "halvaneVTKOutputCollector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSurfaceFormat>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkChartXY.h>
#include <vtkCubeSource.h>
#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkPlotLine.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTable.h>

#include <array>

namespace
{
// The pixel tests that use this size read rows 0, 50 and 99 or test a corner rectangle, so those
// numbers must change along with it.
const QSize ViewSize(100, 100);
using Vector = std::array<double, 3>;

/// A red cube (unlit, so every face is pure red) of the given size around a centre.
vtkSmartPointer<vtkActor> redCube(const Vector& centre, double size)
{
  // The local references end with the function, but the actor holds the mapper and the mapper's
  // input connection holds the cube source, so the returned actor keeps the whole pipeline alive.
  vtkNew<vtkCubeSource> cube;
  cube->SetCenter(centre.data());
  cube->SetXLength(size);
  cube->SetYLength(size);
  cube->SetZLength(size);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(cube->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(1, 0, 0);
  actor->GetProperty()->SetAmbient(1.0);
  actor->GetProperty()->SetDiffuse(0.0);
  return actor;
}

void placeCamera(vtkCamera* camera, const Vector& focalPoint, const Vector& position,
                 const Vector& viewUp)
{
  camera->SetFocalPoint(focalPoint.data());
  camera->SetPosition(position.data());
  camera->SetViewUp(viewUp.data());
}

// Copies the three values, because VTK camera getters return a pointer to the camera's own
// storage. A kept pointer would follow the next camera move, and a before and after comparison
// would compare a value with itself.
Vector get(const double* values)
{
  return { values[0], values[1], values[2] };
}

// Compares each component with an absolute tolerance, not the distance between the points, so the
// largest single difference decides.
bool fuzzyEqual(const Vector& a, const Vector& b, double tolerance = 1e-6)
{
  for (int i = 0; i < 3; ++i)
  {
    if (std::fabs(a[i] - b[i]) > tolerance)
    {
      return false;
    }
  }
  return true;
}

// Returns a QByteArray because it converts to the const char* that QVERIFY2 takes as its failure
// message.
QByteArray text(const Vector& v)
{
  return QString("(%1, %2, %3)").arg(v[0]).arg(v[1]).arg(v[2]).toUtf8();
}

/// Signed angle in degrees that turns `from` into `to` about `axis`.
double signedAngle(Vector from, Vector to, Vector axis)
{
  // The vectors are taken by value, so normalizing them leaves the caller's alone. For vectors
  // perpendicular to the axis, the cross product along the axis is the sine and the dot product
  // the cosine, and atan2 then keeps the sign. From (0, 0, 1) to (sin 7°, 0, cos 7°) about (0, 1,
  // 0) the cross product is (0, sin 7°, 0), which gives +7.
  vtkMath::Normalize(from.data());
  vtkMath::Normalize(to.data());
  vtkMath::Normalize(axis.data());
  Vector cross;
  vtkMath::Cross(from.data(), to.data(), cross.data());
  return vtkMath::DegreesFromRadians(
    std::atan2(vtkMath::Dot(cross.data(), axis.data()), vtkMath::Dot(from.data(), to.data())));
}

// Counts strong red with little green or blue, so that slightly blended edge pixels still count. A
// white background does not, since its green and blue are far above 60.
int countRed(const QImage& image)
{
  return ctkCountPixels(image, image.rect(),
                        [](const QColor& color)
                        { return color.red() > 200 && color.green() < 60 && color.blue() < 60; });
}
} // namespace

// Lets the test tables store a Vector and QFETCH read it back. It must stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Vector)

/// The render view's camera moves and decorations, the thumbnail view and the chart view.
class ctkVTKRenderViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls init and cleanup around each test function, and around each row of one with a
  // table, so messages from one row do not count against the next.
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void lookFromAxisPutsTheCameraOnTheAxis_data();
  void lookFromAxisPutsTheCameraOnTheAxis();
  void resetFocalPointCentresOnVisibleProps();
  void pitchRollYawTurnByTheIncrement_data();
  void pitchRollYawTurnByTheIncrement();
  void wrongRotateDirectionsAreRefused();
  void zoomScalesByTheFactor_data();
  void zoomScalesByTheFactor();
  void spinYawsOneIncrementPerTick();
  void rockSwingsBackAndForth();
  void spinAndRockExcludeEachOther();
  void gradientBackgroundShowsBothColours();
  void orientationWidgetIsHiddenUntilAsked();
  void frameRateIsShownInTheTopRightCorner();
  void thumbnailMirrorsAnotherRenderer();
  void chartViewDrawsItsPlots();
  void chartViewHandsKeysToVTKOnce();
  void chartInteractionComesFromVTK();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void ctkVTKRenderViewTest::lookFromAxisPutsTheCameraOnTheAxis_data()
{
  QTest::addColumn<ctkAxesWidget::Axis>("axis");
  QTest::addColumn<Vector>("direction");
  QTest::addColumn<Vector>("viewUp");
  QTest::newRow("right") << ctkAxesWidget::Right << Vector{ 1, 0, 0 } << Vector{ 0, 0, 1 };
  QTest::newRow("left") << ctkAxesWidget::Left << Vector{ -1, 0, 0 } << Vector{ 0, 0, 1 };
  // The camera looks along z here and in the next row, so z cannot also be the view up; these two
  // rows expect y instead.
  QTest::newRow("superior") << ctkAxesWidget::Superior << Vector{ 0, 0, 1 } << Vector{ 0, 1, 0 };
  QTest::newRow("inferior") << ctkAxesWidget::Inferior << Vector{ 0, 0, -1 } << Vector{ 0, 1, 0 };
  QTest::newRow("anterior") << ctkAxesWidget::Anterior << Vector{ 0, 1, 0 } << Vector{ 0, 0, 1 };
  QTest::newRow("posterior") << ctkAxesWidget::Posterior << Vector{ 0, -1, 0 } << Vector{ 0, 0, 1 };
}

void ctkVTKRenderViewTest::lookFromAxisPutsTheCameraOnTheAxis()
{
  QFETCH(ctkAxesWidget::Axis, axis);
  QFETCH(Vector, direction);
  QFETCH(Vector, viewUp);
  ctkVTKRenderView view;
  vtkCamera* camera = view.renderer()->GetActiveCamera();
  // 13 from the focal point, off every axis.
  placeCamera(camera, { 1, 2, 3 }, { 4, 6, 15 }, { 0, 1, 0 });
  view.lookFromAxis(axis);
  QVERIFY(fuzzyEqual(get(camera->GetFocalPoint()), { 1, 2, 3 }));
  // The starting offset is (3, 4, 12), and 9 + 16 + 144 = 169 gives the distance 13. The view must
  // keep that distance and the focal point while it changes direction, so the row "right" expects
  // (14, 2, 3).
  const Vector expected = { 1 + 13 * direction[0], 2 + 13 * direction[1], 3 + 13 * direction[2] };
  QVERIFY2(fuzzyEqual(get(camera->GetPosition()), expected), text(get(camera->GetPosition())));
  QVERIFY2(fuzzyEqual(get(camera->GetViewUp()), viewUp), text(get(camera->GetViewUp())));

  // None leaves the camera where it is.
  view.lookFromAxis(ctkAxesWidget::None);
  QVERIFY(fuzzyEqual(get(camera->GetPosition()), expected));
}

void ctkVTKRenderViewTest::resetFocalPointCentresOnVisibleProps()
{
  ctkVTKRenderView view;
  vtkCamera* camera = view.renderer()->GetActiveCamera();
  placeCamera(camera, { 0, 0, 0 }, { 0, 0, 50 }, { 0, 1, 0 });

  // Nothing shown: nothing to centre on.
  view.resetFocalPoint();
  QVERIFY(fuzzyEqual(get(camera->GetFocalPoint()), { 0, 0, 0 }));

  view.renderer()->AddActor(redCube({ 10, 20, 30 }, 4));
  vtkSmartPointer<vtkActor> hidden = redCube({ -500, 0, 0 }, 4);
  // If the hidden cube counted, the bounds would run from -502 to 12 in x and the centre would
  // land at x = -245 instead of 10.
  hidden->VisibilityOff();
  view.renderer()->AddActor(hidden);
  view.resetFocalPoint();
  QVERIFY2(fuzzyEqual(get(camera->GetFocalPoint()), { 10, 20, 30 }),
           text(get(camera->GetFocalPoint())));
  // The position moves by the same offset as the focal point, (0, 0, 50) + (10, 20, 30), so the
  // viewing direction and the distance of 50 stay the same.
  QVERIFY2(fuzzyEqual(get(camera->GetPosition()), { 10, 20, 80 }),
           text(get(camera->GetPosition())));
}

void ctkVTKRenderViewTest::pitchRollYawTurnByTheIncrement_data()
{
  QTest::addColumn<ctkVTKRenderView::RotateDirection>("direction");
  QTest::addColumn<double>("expectedAngle");
  // Pitch and yaw turn the direction of projection about the camera's right and up axes, roll
  // turns the view up about the direction of projection.
  QTest::newRow("pitch up") << ctkVTKRenderView::PitchUp << 7.0;
  QTest::newRow("pitch down") << ctkVTKRenderView::PitchDown << -7.0;
  QTest::newRow("roll left") << ctkVTKRenderView::RollLeft << 7.0;
  QTest::newRow("roll right") << ctkVTKRenderView::RollRight << -7.0;
  QTest::newRow("yaw left") << ctkVTKRenderView::YawLeft << 7.0;
  QTest::newRow("yaw right") << ctkVTKRenderView::YawRight << -7.0;
}

void ctkVTKRenderViewTest::pitchRollYawTurnByTheIncrement()
{
  QFETCH(ctkVTKRenderView::RotateDirection, direction);
  QFETCH(double, expectedAngle);
  ctkVTKRenderView view;
  view.setPitchRollYawIncrement(7.0);
  vtkCamera* camera = view.renderer()->GetActiveCamera();
  // The camera looks down the negative z axis with y up, so its right is x. The rotation axes used
  // in the cases below hold only for this pose.
  placeCamera(camera, { 0, 0, 0 }, { 0, 0, 10 }, { 0, 1, 0 });
  const Vector up = { 0, 1, 0 };
  const Vector towardCamera = { 0, 0, 1 };

  double angle = 0.0;
  switch (direction)
  {
    case ctkVTKRenderView::PitchUp:
    case ctkVTKRenderView::PitchDown:
      view.setPitchDirection(direction);
      view.pitch();
      // The camera rises over the focal point for a pitch up.
      angle = signedAngle(towardCamera, get(camera->GetPosition()), { -1, 0, 0 });
      // The view up must tilt with the camera and stay perpendicular to the line of sight. After 7
      // degrees it is about (0, 0.993, -0.122).
      QVERIFY(
        fuzzyEqual(get(camera->GetViewUp()), { 0, std::cos(vtkMath::RadiansFromDegrees(angle)),
                                               -std::sin(vtkMath::RadiansFromDegrees(angle)) }));
      break;
    case ctkVTKRenderView::RollLeft:
    case ctkVTKRenderView::RollRight:
      view.setRollDirection(direction);
      view.roll();
      // A roll turns about the line of sight, so the camera stays in place and only the view up
      // can show the angle. The axis below is the direction of projection, negative z.
      QVERIFY(fuzzyEqual(get(camera->GetPosition()), { 0, 0, 10 }));
      angle = signedAngle(up, get(camera->GetViewUp()), { 0, 0, -1 });
      break;
    case ctkVTKRenderView::YawLeft:
    case ctkVTKRenderView::YawRight:
      view.setYawDirection(direction);
      view.yaw();
      angle = signedAngle(towardCamera, get(camera->GetPosition()), up);
      // A yaw turns about the view up itself, so that vector must come out unchanged.
      QVERIFY(fuzzyEqual(get(camera->GetViewUp()), up));
      break;
  }
  QVERIFY2(std::fabs(angle - expectedAngle) < 1e-6, QByteArray::number(angle));
  // Holds for all six directions: turning about the focal point must not bring the camera closer
  // or push it away.
  QCOMPARE(camera->GetDistance(), 10.0);
}

void ctkVTKRenderViewTest::wrongRotateDirectionsAreRefused()
{
  ctkVTKRenderView view;
  QCOMPARE(view.pitchDirection(), ctkVTKRenderView::PitchUp);
  QCOMPARE(view.rollDirection(), ctkVTKRenderView::RollRight);
  QCOMPARE(view.yawDirection(), ctkVTKRenderView::YawLeft);
  // The expected warning has to be announced before the call that emits it. Qt Test also fails the
  // function if the announced message never comes, so this checks the warning as well as hiding
  // it.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setPitchDirection.*failed"));
  view.setPitchDirection(ctkVTKRenderView::YawRight);
  QCOMPARE(view.pitchDirection(), ctkVTKRenderView::PitchUp);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setZoomFactor.*failed"));
  // A refused value must leave the earlier one in place, which is why the getter is expected to
  // return the starting 0.05 afterwards.
  view.setZoomFactor(1.0);
  QCOMPARE(view.zoomFactor(), 0.05);
}

void ctkVTKRenderViewTest::zoomScalesByTheFactor_data()
{
  QTest::addColumn<bool>("parallel");
  QTest::addColumn<bool>("in");
  QTest::addColumn<double>("ratio");
  // Factor 0.2: in brings the camera 1.5 times closer.
  QTest::newRow("perspective in") << false << true << 1.5;
  QTest::newRow("perspective out") << false << false << 1.0 / 1.5;
  QTest::newRow("parallel in") << true << true << 1.5;
  QTest::newRow("parallel out") << true << false << 1.0 / 1.5;
}

void ctkVTKRenderViewTest::zoomScalesByTheFactor()
{
  QFETCH(bool, parallel);
  QFETCH(bool, in);
  QFETCH(double, ratio);
  ctkVTKRenderView view;
  view.setZoomFactor(0.2);
  vtkCamera* camera = view.renderer()->GetActiveCamera();
  placeCamera(camera, { 0, 0, 0 }, { 0, 0, 30 }, { 0, 1, 0 });
  camera->SetParallelProjection(parallel);
  // The scale is set for both projections but checked only for the parallel one, where it decides
  // the size on screen in place of the distance.
  camera->SetParallelScale(12.0);
  if (in)
  {
    view.zoomIn();
  }
  else
  {
    view.zoomOut();
  }
  // In parallel projection the scale changes and the camera stays put: 12 becomes 8 for in and 18
  // for out, at distance 30. In perspective the camera itself moves along its line of sight: 30
  // becomes 20 for in and 45 for out.
  if (parallel)
  {
    QVERIFY(qFuzzyCompare(camera->GetParallelScale(), 12.0 / ratio));
    QVERIFY(qFuzzyCompare(camera->GetDistance(), 30.0));
  }
  else
  {
    QVERIFY(qFuzzyCompare(camera->GetDistance(), 30.0 / ratio));
    QVERIFY(fuzzyEqual(get(camera->GetFocalPoint()), { 0, 0, 0 }));
  }
}

void ctkVTKRenderViewTest::spinYawsOneIncrementPerTick()
{
  ctkVTKRenderView view;
  view.setSpinIncrement(3.0);
  vtkCamera* camera = view.renderer()->GetActiveCamera();
  placeCamera(camera, { 0, 0, 0 }, { 0, 0, 10 }, { 0, 1, 0 });
  // Ticks come from the timer; a long interval leaves them to the test.
  view.setAnimationIntervalMs(100000);
  // Enabled only after the long interval is set, so that no timer tick slips in between the two
  // ticks counted below.
  view.setSpinEnabled(true);
  // The method is called by name through Qt's meta-object system, so animate must remain a slot or
  // invokable method under that name; otherwise invokeMethod returns false. The view lives in this
  // thread, so the call is direct and the camera has moved when it returns.
  QVERIFY(QMetaObject::invokeMethod(&view, "animate"));
  QVERIFY(QMetaObject::invokeMethod(&view, "animate"));
  const double angle = signedAngle({ 0, 0, 1 }, get(camera->GetPosition()), { 0, 1, 0 });
  // Two ticks of 3 degrees make 6.
  QVERIFY2(std::fabs(angle - 6.0) < 1e-6, QByteArray::number(angle));

  // With the timer running the camera keeps turning by itself.
  view.setAnimationIntervalMs(1);
  const Vector before = get(camera->GetPosition());
  // Runs the event loop while it waits, which is what lets the timer fire; a plain loop that
  // polled the camera would block it.
  QTRY_VERIFY(!fuzzyEqual(get(camera->GetPosition()), before));
  view.setSpinEnabled(false);
  // Handles events already queued when the spin was switched off, so the pose recorded next is the
  // final one. The 20 ms wait then covers many 1 ms intervals in which a timer left running would
  // show.
  QApplication::processEvents();
  const Vector stopped = get(camera->GetPosition());
  QTest::qWait(20);
  QVERIFY(fuzzyEqual(get(camera->GetPosition()), stopped));
}

void ctkVTKRenderViewTest::rockSwingsBackAndForth()
{
  ctkVTKRenderView view;
  vtkCamera* camera = view.renderer()->GetActiveCamera();
  placeCamera(camera, { 0, 0, 0 }, { 0, 0, 10 }, { 0, 1, 0 });
  view.setAnimationIntervalMs(100000);
  // A length of 8 means the swing is back at the start after 8 ticks, so a full cycle to both
  // sides takes 16.
  view.setRockLength(8);
  view.setRockEnabled(true);
  QVector<double> angles;
  for (int tick = 1; tick <= 16; ++tick)
  {
    QVERIFY(QMetaObject::invokeMethod(&view, "animate"));
    // The angle after tick n is stored at index n - 1, so indices 3, 7, 11 and 15 below are ticks
    // 4, 8, 12 and 16.
    angles << signedAngle({ 0, 0, 1 }, get(camera->GetPosition()), { 0, 1, 0 });
  }
  // The increment counts the ticks since rocking began, not degrees.
  QCOMPARE(view.rockIncrement(), 16);
  // Out to the yaw side, back through the start, out to the other side, back to the start.
  QVERIFY2(angles[3] > 10.0, QByteArray::number(angles[3]));
  QVERIFY2(std::fabs(angles[7]) < 1e-6, QByteArray::number(angles[7]));
  QVERIFY2(angles[11] < -10.0, QByteArray::number(angles[11]));
  QVERIFY2(std::fabs(angles[15]) < 1e-6, QByteArray::number(angles[15]));
}

void ctkVTKRenderViewTest::spinAndRockExcludeEachOther()
{
  ctkVTKRenderView view;
  // Switching either animation on switches the other off, checked in both orders. Switching off
  // has no such effect on the other, so both can be off at the end.
  view.setSpinEnabled(true);
  view.setRockEnabled(true);
  QVERIFY(view.rockEnabled());
  QVERIFY(!view.spinEnabled());
  view.setSpinEnabled(true);
  QVERIFY(view.spinEnabled());
  QVERIFY(!view.rockEnabled());
  view.setSpinEnabled(false);
  view.setRockEnabled(false);
  QVERIFY(!view.spinEnabled());
  QVERIFY(!view.rockEnabled());
}

//----------------------------------------------------------------------------
void ctkVTKRenderViewTest::gradientBackgroundShowsBothColours()
{
  ctkVTKRenderView view;
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  view.setBackgroundColor(QColor(200, 0, 0));
  view.setBackgroundColor2(QColor(0, 0, 200));
  QImage image = ctkReadBack(view);
  // Until the gradient is switched on, the second colour must have no effect, so both edge rows
  // show the first.
  QVERIFY(ctkSameColor(ctkWindowPixel(image, 50, 0), QColor(200, 0, 0)));
  QVERIFY(ctkSameColor(ctkWindowPixel(image, 50, 99), QColor(200, 0, 0)));

  view.setGradientBackground(true);
  QVERIFY(view.gradientBackground());
  image = ctkReadBack(view);
  image.save("gradient.png");
  QVERIFY2(ctkSameColor(ctkWindowPixel(image, 50, 0), QColor(200, 0, 0), 4),
           qPrintable(ctkWindowPixel(image, 50, 0).name()));
  QVERIFY2(ctkSameColor(ctkWindowPixel(image, 50, 99), QColor(0, 0, 200), 4),
           qPrintable(ctkWindowPixel(image, 50, 99).name()));
  // The middle row is the even blend of the two colours: half of 200 in red and in blue. The
  // tolerance of 4 covers row 50 not lying exactly halfway between the edges.
  QVERIFY(ctkSameColor(ctkWindowPixel(image, 50, 50), QColor(100, 0, 100), 4));
}

void ctkVTKRenderViewTest::orientationWidgetIsHiddenUntilAsked()
{
  ctkVTKRenderView view;
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  QVERIFY(!view.orientationWidgetVisible());
  const QImage plain = ctkReadBack(view);
  // A null rectangle means that no pixel differs from black. The same image is kept to compare
  // with once the widget is hidden again.
  QVERIFY(ctkAreaNotOfColor(plain, Qt::black).isNull());

  view.setOrientationWidgetVisible(true);
  QVERIFY(view.orientationWidgetVisible());
  const QImage shown = ctkReadBack(view);
  shown.save("orientation.png");
  // The axes are drawn in the lower left corner, and nowhere else.
  const QRect drawn = ctkAreaNotOfColor(shown, Qt::black);
  QVERIFY(drawn.width() > 5 && drawn.height() > 5);
  // Image rows count from the top, so the allowed square is columns 0 to 20 and rows 79 to 99,
  // about a fifth of the view each way. The minimum size above keeps a few stray pixels from
  // passing as the axes.
  QVERIFY(QRect(0, 79, 21, 21).contains(drawn));

  view.setOrientationWidgetVisible(false);
  // The whole image must match the one from before, so hiding the widget may leave nothing behind.
  QCOMPARE(ctkReadBack(view), plain);
}

void ctkVTKRenderViewTest::frameRateIsShownInTheTopRightCorner()
{
  ctkVTKRenderView view;
  view.setUseDepthPeeling(true);
  QVERIFY(view.useDepthPeeling());
  QVERIFY(view.renderer()->GetUseDepthPeeling());
  QVERIFY(ctkShowAndSettle(view, QSize(160, 100)));
  QVERIFY(!view.isFPSVisible());
  view.setFPSVisible(true);
  view.forceRender();
  const QImage image = ctkReadBack(view);
  image.save("fps.png");
  const QRect text = ctkAreaNotOfColor(image, Qt::black);
  QVERIFY(text.width() > 10 && text.height() > 5);
  // The text may use only the right half, columns 80 to 159, and the top 30 rows of the 160 by 100
  // view. The pixel checked at the end, (150, 5), lies inside this area.
  QVERIFY(QRect(80, 0, 80, 30).contains(text));
  view.setFPSVisible(false);
  QCOMPARE(ctkReadBack(view).pixelColor(150, 5), QColor(Qt::black));
}

void ctkVTKRenderViewTest::thumbnailMirrorsAnotherRenderer()
{
  ctkVTKRenderView main;
  vtkSmartPointer<vtkActor> cube = redCube({ 0, 0, 0 }, 2);
  main.renderer()->AddActor(cube);
  vtkCamera* mainCamera = main.renderer()->GetActiveCamera();
  placeCamera(mainCamera, { 0, 0, 0 }, { 0, 0, 3 }, { 0, 1, 0 });

  // The listened view draws first, as a live view has: its mapper then holds OpenGL objects
  // of its own window.
  QVERIFY(ctkShowAndSettle(main, QSize(80, 80)));
  QVERIFY(countRed(ctkReadBack(main)) > 100);

  ctkVTKThumbnailView thumbnail;
  thumbnail.setBackgroundColor(Qt::white);
  QVERIFY(ctkShowAndSettle(thumbnail, QSize(80, 80)));
  thumbnail.setRendererToListen(main.renderer());
  QCOMPARE(thumbnail.rendererToListen(), main.renderer());
  QCOMPARE(thumbnail.renderer()->GetViewProps()->GetNumberOfItems(), 1);
  // A copy of the cube that shares its data and property.
  auto* shown = vtkActor::SafeDownCast(thumbnail.renderer()->GetViewProps()->GetItemAsObject(0));
  // The thumbnail needs an actor of its own because a mapper's OpenGL objects belong to one
  // window. Sharing the property and the input connection lets colour and geometry changes reach
  // both views without another copy.
  QVERIFY(shown && shown != cube);
  QCOMPARE(shown->GetProperty(), cube->GetProperty());
  QCOMPARE(shown->GetMapper()->GetInputConnection(0, 0),
           cube->GetMapper()->GetInputConnection(0, 0));
  QVERIFY(countRed(ctkReadBack(thumbnail)) > 100);
  // Both windows keep drawing it.
  QVERIFY(countRed(ctkReadBack(main)) > 100);
  QVERIFY(countRed(ctkReadBack(thumbnail)) > 100);

  // The thumbnail looks from where the main camera looks.
  vtkCamera* camera = thumbnail.renderer()->GetActiveCamera();
  // Nothing is called on the thumbnail after this turn, so its camera must follow the main camera
  // by itself.
  mainCamera->Azimuth(40);
  QVERIFY(fuzzyEqual(get(camera->GetDirectionOfProjection()),
                     get(mainCamera->GetDirectionOfProjection())));

  // Another prop far away: after updateBounds both are in view.
  vtkSmartPointer<vtkActor> far = redCube({ 30, 0, 0 }, 2);
  main.renderer()->AddActor(far);
  // Adding a prop to the main renderer does not change the thumbnail at once; its set of copies is
  // brought up to date by updateBounds.
  QCOMPARE(thumbnail.renderer()->GetViewProps()->GetNumberOfItems(), 1);
  thumbnail.updateBounds();
  QCOMPARE(thumbnail.renderer()->GetViewProps()->GetNumberOfItems(), 2);
  vtkRenderer* renderer = thumbnail.renderer();
  // The cubes reach from -1 to 1 and from 29 to 31 in x, so these corners test both ends of the
  // scene. Each is projected to pixels and must fall inside the 80 by 80 window.
  for (const Vector& corner : { Vector{ -1, -1, -1 }, Vector{ 31, 1, 1 }, Vector{ 29, -1, 1 } })
  {
    renderer->SetWorldPoint(corner[0], corner[1], corner[2], 1.0);
    renderer->WorldToDisplay();
    const double* display = renderer->GetDisplayPoint();
    QVERIFY2(display[0] >= 0 && display[0] <= 80 && display[1] >= 0 && display[1] <= 80,
             qPrintable(QString("%1 %2").arg(display[0]).arg(display[1])));
  }
  const QImage image = ctkReadBack(thumbnail);
  image.save("thumbnail.png");
  // The limit is lower than before because the view now has to fit a scene 32 units wide instead
  // of 2, so each cube covers far fewer pixels.
  QVERIFY(countRed(image) > 10);

  // Hidden props of the other renderer are left out.
  far->VisibilityOff();
  thumbnail.updateBounds();
  QCOMPARE(thumbnail.renderer()->GetViewProps()->GetNumberOfItems(), 1);
  // Listening to no renderer must also remove the copies made from the previous one.
  thumbnail.setRendererToListen(nullptr);
  QCOMPARE(thumbnail.renderer()->GetViewProps()->GetNumberOfItems(), 0);
}

//----------------------------------------------------------------------------
void ctkVTKRenderViewTest::chartViewDrawsItsPlots()
{
  ctkVTKChartView view;
  QVERIFY(view.chart());
  QVERIFY(view.scene());
  QVERIFY(view.renderer());
  QVERIFY(ctkShowAndSettle(view, QSize(160, 120)));
  // With no red in the empty chart, red found later can only come from the plot.
  QCOMPARE(countRed(ctkReadBack(view)), 0);

  vtkNew<vtkTable> table;
  vtkNew<vtkFloatArray> x;
  x->SetName("x");
  vtkNew<vtkFloatArray> y;
  y->SetName("y");
  table->AddColumn(x);
  table->AddColumn(y);
  // The columns must be in the table first, since this call sizes the ones it already holds.
  // SetValue below then writes into existing rows.
  table->SetNumberOfRows(20);
  for (int i = 0; i < 20; ++i)
  {
    table->SetValue(i, 0, i);
    // Makes a sawtooth: 0, 2, 4, 6, 8, then back to 0 at i = 5. The steep lines cross much of the
    // plot area and give plenty of red pixels.
    table->SetValue(i, 1, (i % 5) * 2.0);
  }
  vtkNew<vtkPlotLine> line;
  line->SetInputData(table, 0, 1);
  line->SetColor(255, 0, 0, 255);
  line->SetWidth(3.0);

  // Created just before the plot is added, so that earlier renders do not count. No render is
  // requested here: addPlot itself has to bring one about, possibly later through the event loop,
  // hence the QTRY_VERIFY.
  ctkRenderCounter renders(view.renderWindow());
  view.addPlot(line);
  QCOMPARE(view.chart()->GetNumberOfPlots(), 1);
  // The chart's own interaction style may render as well when the scene changes.
  QTRY_VERIFY(renders.Count >= 1);
  const QImage drawn = ctkReadBack(view);
  drawn.save("chart.png");
  QVERIFY(countRed(drawn) > 50);

  view.removePlot(line);
  QCOMPARE(view.chart()->GetNumberOfPlots(), 0);
  QCOMPARE(countRed(ctkReadBack(view)), 0);
  // A plot the chart does not hold changes nothing.
  view.removePlot(line);
  view.removePlot(nullptr);
  QCOMPARE(view.chart()->GetNumberOfPlots(), 0);
}

void ctkVTKRenderViewTest::chartViewHandsKeysToVTKOnce()
{
  // A subclass's key handlers used to run a second time as the key came back from the render
  // widget.
  struct CountingChartView : public ctkVTKChartView
  {
    // Calls the base handler first and counts afterwards. If the base handler's forwarding led the
    // key back to this view, the override would be entered again and the count would be 2.
    void keyPressEvent(QKeyEvent* event) override
    {
      this->ctkVTKChartView::keyPressEvent(event);
      ++this->Presses;
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
      this->ctkVTKChartView::keyReleaseEvent(event);
      ++this->Releases;
    }
    int Presses = 0;
    int Releases = 0;
  } view;
  QVERIFY(ctkShowAndSettle(view, QSize(160, 120)));
  int presses = 0;
  char key = 0;
  vtkNew<vtkCallbackCommand> callback;
  callback->SetClientData(&presses);
  // A lambda without captures converts to the plain function pointer VTK expects, so the counter
  // has to travel as client data.
  callback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                        { ++*static_cast<int*>(clientData); });
  view.interactor()->AddObserver(vtkCommand::KeyPressEvent, callback);
  // keyClick sends a press and a release, so one click should raise each of the two counters to 1.
  QTest::keyClick(&view, Qt::Key_S);
  // The interactor keeps the code of the last key after the event, so it can be read here. Without
  // Shift the code is the lower case letter.
  key = view.interactor()->GetKeyCode();
  QCOMPARE(presses, 1);
  QCOMPARE(key, 's');
  QCOMPARE(view.Presses, 1);
  QCOMPARE(view.Releases, 1);
}

void ctkVTKRenderViewTest::chartInteractionComesFromVTK()
{
  ctkVTKChartView view;
  vtkNew<vtkTable> table;
  vtkNew<vtkFloatArray> x;
  x->SetName("x");
  vtkNew<vtkFloatArray> y;
  y->SetName("y");
  table->AddColumn(x);
  table->AddColumn(y);
  table->SetNumberOfRows(10);
  for (int i = 0; i < 10; ++i)
  {
    table->SetValue(i, 0, i);
    table->SetValue(i, 1, i);
  }
  vtkNew<vtkPlotLine> line;
  line->SetInputData(table, 0, 1);
  view.addPlot(line);
  QVERIFY(ctkShowAndSettle(view, QSize(160, 120)));
  // The chart works out its plot area as it paints, so it has to be drawn once before a mouse
  // position can hit it.
  view.forceRender();

  int interactions = 0;
  vtkNew<vtkCallbackCommand> callback;
  callback->SetClientData(&interactions);
  callback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                        { ++*static_cast<int*>(clientData); });
  view.chart()->AddObserver(vtkCommand::InteractionEvent, callback);

  // A left drag pans the chart.
  QWidget* target = view.VTKWidget();
  const QPoint start(80, 60);
  QMouseEvent press(QEvent::MouseButtonPress, start, target->mapToGlobal(start), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  for (int step = 1; step <= 5; ++step)
  {
    const QPoint position = start + QPoint(4 * step, 2 * step);
    // A move has no button that caused it, so that argument is NoButton, while the held buttons
    // still list the left one. The release is the reverse: left caused it and none is held any
    // more.
    QMouseEvent move(QEvent::MouseMove, position, target->mapToGlobal(position), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }
  // Equals the last move position, 5 steps of (4, 2), so the release adds no movement of its own.
  const QPoint end = start + QPoint(20, 10);
  QMouseEvent release(QEvent::MouseButtonRelease, end, target->mapToGlobal(end), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
  // Only asks that the drag reached the chart, not how many events VTK sends per move.
  QVERIFY(interactions > 0);
}

int main(int argc, char* argv[])
{
  // The default format must be set before the application object and before a widget creates its
  // OpenGL context, or the views could get a context that VTK cannot draw in.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  ctkVTKRenderViewTest test;
  // qExec returns the number of failed tests, so the process exits with 0 only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "ctkVTKRenderViewTest.moc"
