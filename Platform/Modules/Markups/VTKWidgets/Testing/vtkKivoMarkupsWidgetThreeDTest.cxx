/*
 * Draws markups in a small 3D view and checks the pixels read back against positions, sizes and
 * colours worked out from a known camera. MarkupsIn3D holds the view, the camera setup and the
 * testing manager that owns the widgets. Each test builds its own view and calls ShowLookingAlongA
 * first, because Pixel projects through the camera set there. It then adds nodes with their
 * widgets, and changes made to a display node afterwards reach its widget through the events it
 * observes. The last two tests also send mouse input and read the moved control point back from
 * the node.
 */
#include "vtkKivoMarkupsWidget.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsCurveWidget.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsLineWidget.h"
#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsPlaneWidget.h"
#include "vtkKivoMarkupsPointListWidget.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMarkupsROIWidget.h"
#include "vtkKivoMarkupsWidgetRepresentation.h"
#include "vtkKivoMarkupsWidgetTesting.h"

#include <QSurfaceFormat>

#include <vtkCamera.h>
#include <vtkRenderer.h>

namespace
{
/// A 3D view looking along A at the origin, with a parallel projection of 1.2 mm per pixel.
struct MarkupsIn3D : vtkKivoTestingThreeDView
{
  MarkupsIn3D()
  {
    // The manager joins the group before Show is called, so it is already there when the view
    // first appears.
    this->Group->AddDisplayableManager(this->Markups);
    // Black, without box and axis labels, so that every lit pixel is a markup's.
    this->ViewNode->SetBoxVisible(0);
    this->ViewNode->SetAxisLabelsVisible(0);
    this->ViewNode->SetBackgroundColor(0.0, 0.0, 0.0);
    this->ViewNode->SetBackgroundColor2(0.0, 0.0, 0.0);
  }

  // Returns false when the view can't be shown or the camera node's settings did not reach the
  // renderer. Callers check it first, since the pixel arithmetic of the tests holds for this
  // camera and window size alone.
  bool ShowLookingAlongA()
  {
    if (!this->Show(QSize(200, 200)))
    {
      return false;
    }
    vtkKivoCameraNode* camera = this->CameraNode();
    // The camera sits 500 mm in front of the origin on the negative A side with S up, so R grows
    // to the right in the picture and larger A is farther away.
    const double position[3] = { 0.0, -500.0, 0.0 }, focal[3] = { 0.0, 0.0, 0.0 },
                 up[3] = { 0.0, 0.0, 1.0 };
    camera->SetPosition(position);
    camera->SetFocalPoint(focal);
    camera->SetViewUp(up);
    camera->SetParallelProjection(1);
    // The parallel scale is half the view's height in world units: 2 * 120 mm over 200 pixels
    // gives 1.2 mm per pixel.
    camera->SetParallelScale(120.0);
    // Fixed bounds of 1000 mm to each side keep the clipping planes clear of anything the tests
    // place, whatever is in the scene.
    this->Renderer()->ResetCameraClippingRange(-1000, 1000, -1000, 1000, -1000, 1000);
    // Read from the renderer's own camera and not from the node, to prove that the node's change
    // was passed on.
    return this->Renderer()->GetActiveCamera()->GetParallelProjection() != 0;
  }

  // Projects a world point through the renderer's current camera, so the camera must be set up
  // first. Flooring gives the pixel that contains the point: S = 20 lies 20 / 1.2 = 16.67 pixels
  // above the middle at 100, at 116.67, hence row 116.
  QPoint Pixel(double r, double a, double s)
  {
    vtkRenderer* renderer = this->Renderer();
    renderer->SetWorldPoint(r, a, s, 1.0);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    return QPoint(static_cast<int>(std::floor(display[0])),
                  static_cast<int>(std::floor(display[1])));
  }

  QColor At(const QImage& image, const QPoint& pixel)
  {
    return ctkWindowPixel(image, pixel.x(), pixel.y());
  }

  // Widens the clipping range again before grabbing, so that a range changed since the camera was
  // set up can't cut markups out of the picture.
  QImage Picture(const QString& step = QString())
  {
    this->Renderer()->ResetCameraClippingRange(-1000, 1000, -1000, 1000, -1000, 1000);
    return this->Grab(step);
  }

  // Adds a point list with one control point per entry and a widget showing it. Labels are
  // switched off because their text would light pixels that the tests expect to be black or of the
  // glyph's colour. The returned pointer is not owned by the caller; the scene keeps the node
  // alive.
  vtkKivoMarkupsFiducialNode* AddPoints(std::initializer_list<vtkVector3d> points)
  {
    auto* node = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsFiducialNode>(this->Scene, "F");
    for (const vtkVector3d& point : points)
    {
      node->AddControlPoint(point);
    }
    vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
    display->SetPointLabelsVisibility(false);
    display->SetPropertiesLabelVisibility(false);
    // Flat glyphs show their colours unshaded.
    display->SetGlyphType(vtkKivoMarkupsDisplayNode::Square2D);
    // The widget comes last because its representation is built from the display node, which must
    // exist by then.
    this->Markups->AddWidget(node, this->PointListPrototype);
    return node;
  }

  vtkNew<vtkKivoMarkupsTestingManager> Markups;
  // Never shown itself: AddWidget calls CreateInstance on it to get the widget that goes into the
  // view.
  vtkNew<vtkKivoMarkupsPointListWidget> PointListPrototype;
};
} // namespace

/// Markups drawn in a 3D view, read back from its window.
class vtkKivoMarkupsWidgetThreeDTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
  // for the slot of the same name without that ending.
  void pointsAtTheirProjectedPixels();
  void glyphDiameter_data();
  void glyphDiameter();
  void sphereGlyphIsShaded();
  void linesCurvesPlanesAndBoxes();
  void planeNormalArrow();
  void occludedPoints();
  void hoverAndDrag();
  void dragSnapsToTheVisibleSurface();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetThreeDTest::pointsAtTheirProjectedPixels()
{
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  // The second point lies 30 mm deeper than the first. With a parallel projection depth does not
  // shift the pixel, so R and S alone decide where it shows.
  vtkKivoMarkupsFiducialNode* node =
    view.AddPoints({ vtkVector3d(30.0, 0.0, 20.0), vtkVector3d(-40.0, 30.0, -50.0) });
  // Deselecting one point lets a single picture check both colours: the selected colour on the
  // first point and the plain colour on the second.
  node->SetNthControlPointSelected(1, false);
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetGlyphScale(6.0);
  const QImage image = view.Picture();
  QVERIFY2(vtkKivoMarkupsTestingNear(view.At(image, view.Pixel(30.0, 0.0, 20.0)),
                                     vtkKivoMarkupsTestingColor(display->GetSelectedColor())),
           qPrintable(view.At(image, view.Pixel(30.0, 0.0, 20.0)).name()));
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(image, view.Pixel(-40.0, 30.0, -50.0)),
                                    vtkKivoMarkupsTestingColor(display->GetColor())));
  // The origin lies well away from both glyphs, so a lit pixel here would mean that something else
  // is being drawn.
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(0.0, 0.0, 0.0))));
}

void vtkKivoMarkupsWidgetThreeDTest::glyphDiameter_data()
{
  QTest::addColumn<bool>("relative");
  QTest::addColumn<double>("size");
  QTest::addColumn<int>("diameter");
  // The first two rows reach 20 pixels by different routes: 10 percent of 200, and 24 mm / 1.2.
  // The third halves the size in mm and must halve the diameter.
  QTest::newRow("10 percent of a 200 pixel view") << true << 10.0 << 20;
  QTest::newRow("24 mm at 1.2 mm per pixel") << false << 24.0 << 20;
  QTest::newRow("12 mm at 1.2 mm per pixel") << false << 12.0 << 10;
}

void vtkKivoMarkupsWidgetThreeDTest::glyphDiameter()
{
  QFETCH(bool, relative);
  QFETCH(double, size);
  QFETCH(int, diameter);
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(0.0, 0.0, 0.0) });
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetUseGlyphScale(relative);
  // Scale and size get the same number, so the flag alone decides the result and using the wrong
  // one shows up. In the 24 mm row, 24 percent of the view would give 48 pixels instead of 20.
  display->SetGlyphScale(size);
  display->SetGlyphSize(size);
  const QImage image = view.Picture();
  const QPoint pixel = view.Pixel(0.0, 0.0, 0.0);
  // Counts lit pixels to both sides of the glyph's centre. This measures the glyph because nothing
  // else is lit on that row, and it gives 0 if the centre itself is black.
  const int across = vtkKivoMarkupsTestingRun(image, pixel.x(), pixel.y(), true);
  // One pixel of slack allows for how the glyph's edges fall on the pixel grid.
  QVERIFY2(std::abs(across - diameter) <= 1, qPrintable(QString::number(across)));
}

void vtkKivoMarkupsWidgetThreeDTest::sphereGlyphIsShaded()
{
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(0.0, 0.0, 0.0) });
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  // Replaces the flat glyph chosen by AddPoints, which would show one even colour.
  display->SetGlyphType(vtkKivoMarkupsDisplayNode::Sphere3D);
  display->SetGlyphScale(20.0);
  const QImage image = view.Picture();
  // At 20 percent of 200 pixels the sphere is 40 pixels wide. The sample 18 pixels to the right is
  // therefore still inside its radius of 20, close to the rim.
  const QPoint pixel = view.Pixel(0.0, 0.0, 0.0);
  // Lit from the camera: brightest in the middle, darker towards the rim.
  const QColor middle = view.At(image, pixel), rim = view.At(image, pixel + QPoint(18, 0));
  // The wider tolerance of 30 leaves room for shading even in the middle.
  QVERIFY(
    vtkKivoMarkupsTestingNear(middle, vtkKivoMarkupsTestingColor(display->GetSelectedColor()), 30));
  QVERIFY(!vtkKivoMarkupsTestingDark(rim));
  QVERIFY(rim.green() < middle.green());
}

// Puts one markup in each quarter of the view, line and curve above, plane and box below, so that
// a single picture serves all the checks and no markup lights a pixel sampled for another.
void vtkKivoMarkupsWidgetThreeDTest::linesCurvesPlanesAndBoxes()
{
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  auto* line = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsLineNode>(view.Scene, "L");
  line->AddControlPoint(vtkVector3d(-90.0, 0.0, 90.0));
  line->AddControlPoint(vtkVector3d(-30.0, 0.0, 90.0));
  line->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  // The prototype may end with the test, since the manager keeps the instance made from it.
  vtkNew<vtkKivoMarkupsLineWidget> linePrototype;
  view.Markups->AddWidget(line, linePrototype);

  auto* curve = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsCurveNode>(view.Scene, "OC");
  curve->SetCurveType(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline);
  for (const vtkVector3d& point :
       { vtkVector3d(30.0, 0.0, 60.0), vtkVector3d(60.0, 0.0, 90.0), vtkVector3d(90.0, 0.0, 60.0) })
  {
    curve->AddControlPoint(point);
  }
  curve->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  vtkNew<vtkKivoMarkupsCurveWidget> curvePrototype;
  view.Markups->AddWidget(curve, curvePrototype);

  // A plane facing the camera around (-60, 0, -40), its normal towards the camera.
  auto* plane = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsPlaneNode>(view.Scene, "P");
  plane->SetPlaneType(vtkKivoMarkupsPlaneNode::PlaneTypePointNormal);
  plane->AddControlPoint(vtkVector3d(-60.0, 0.0, -40.0));
  plane->SetNormalWorld(0.0, -1.0, 0.0);
  plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
  // Centred on (-60, 0, -40), a 60 mm square spans R from -90 to -30 and S from -70 to -10.
  plane->SetSize(60.0, 60.0);
  plane->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  vtkNew<vtkKivoMarkupsPlaneWidget> planePrototype;
  view.Markups->AddWidget(plane, planePrototype);

  auto* roi = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsROINode>(view.Scene, "R");
  roi->SetXYZ(60.0, 0.0, -40.0);
  // Radii are half lengths, so the box spans R from 35 to 85 and S from -65 to -15. Its front and
  // back faces project onto the same outline.
  roi->SetRadiusXYZ(25.0, 25.0, 25.0);
  roi->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  roi->GetMarkupsDisplayNode()->SetFillVisibility(false);
  vtkNew<vtkKivoMarkupsROIWidget> roiPrototype;
  view.Markups->AddWidget(roi, roiPrototype);
  const QImage image = view.Picture();

  // Tubes: the line's middle and the curve between its points.
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-60.0, 0.0, 90.0))));
  double p[3];
  // A quarter of the way through the sampled points lies roughly between the first two control
  // points, where the tube and not a glyph has to light the pixel. The position is taken from the
  // curve itself because a spline bends away from the straight segment.
  curve->GetCurvePointsWorld()->GetPoint(curve->GetCurvePointsWorld()->GetNumberOfPoints() / 4, p);
  QVERIFY(vtkKivoMarkupsTestingLitNear(image, view.Pixel(p[0], p[1], p[2])));
  // The plane's fill at its opacity away from its outline and arrow, and its outline.
  const double* planeColor = plane->GetMarkupsDisplayNode()->GetSelectedColor();
  // The sample is 15 mm from the centre in both R and S. Over a black background a fill of opacity
  // 0.5 shows half of each colour component.
  QVERIFY2(vtkKivoMarkupsTestingNear(view.At(image, view.Pixel(-75.0, 0.0, -55.0)),
                                     vtkKivoMarkupsTestingColor(planeColor, 0.5)),
           qPrintable(view.At(image, view.Pixel(-75.0, 0.0, -55.0)).name()));
  // The left edge, at R = -60 - 30 = -90. Its neighbours are searched too, as a thin line may fall
  // one pixel to the side.
  QVERIFY(vtkKivoMarkupsTestingLitNear(image, view.Pixel(-90.0, 0.0, -40.0)));
  // The box's edges, and nothing inside without fill.
  QVERIFY(vtkKivoMarkupsTestingLitNear(image, view.Pixel(35.0, 0.0, -40.0)));
  // The upper edge, at S = -40 + 25 = -15; the check before it took the left edge, at R = 60 - 25
  // = 35.
  QVERIFY(vtkKivoMarkupsTestingLitNear(image, view.Pixel(60.0, 0.0, -15.0)));
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(70.0, 0.0, -30.0))));
}

void vtkKivoMarkupsWidgetThreeDTest::planeNormalArrow()
{
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  // Seen edge on, with its normal along R: the arrow points to the right of the origin.
  auto* plane = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsPlaneNode>(view.Scene, "P");
  plane->SetPlaneType(vtkKivoMarkupsPlaneNode::PlaneTypePointNormal);
  plane->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  plane->SetNormalWorld(1.0, 0.0, 0.0);
  plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
  plane->SetSize(100.0, 100.0);
  vtkKivoMarkupsDisplayNode* display = plane->GetMarkupsDisplayNode();
  display->SetPropertiesLabelVisibility(false);
  display->SetPointLabelsVisibility(false);
  vtkNew<vtkKivoMarkupsPlaneWidget> prototype;
  view.Markups->AddWidget(plane, prototype);
  // Edge on, the plane covers just the column at R = 0. A spot 20 mm, or about 17 pixels, to the
  // right can be lit by the arrow alone.
  const QPoint onArrow = view.Pixel(20.0, 0.0, 0.0);
  QVERIFY(vtkKivoMarkupsTestingLitNear(view.Picture("normal shown"), onArrow));
  vtkKivoMarkupsPlaneDisplayNode::SafeDownCast(display)->SetNormalVisibility(false);
  // The same spot turning black proves that it was the arrow that lit it before.
  QVERIFY(!vtkKivoMarkupsTestingLitNear(view.Picture("normal hidden"), onArrow));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetThreeDTest::occludedPoints()
{
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  // The sphere is centred on the origin and reaches A = -50 towards the camera, so it covers the
  // point at A = 100.
  view.AddSphere(Qt::red);
  // Behind the sphere as the camera sees it.
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(0.0, 100.0, 0.0) });
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetGlyphScale(10.0);
  const QPoint pixel = view.Pixel(0.0, 100.0, 0.0);
  // Before occluded visibility is switched on, the sphere's pure red must show with no trace of
  // the glyph.
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(view.Picture("hidden"), pixel), QColor(Qt::red)));
  display->SetOccludedVisibility(true);
  display->SetOccludedOpacity(0.5);
  const double* selected = display->GetSelectedColor();
  // The glyph is blended half and half over red (1, 0, 0): red becomes 0.5 + 0.5 * selected, while
  // green and blue become half of the selected colour.
  const QColor expected =
    QColor::fromRgbF(0.5 + 0.5 * selected[0], 0.5 * selected[1], 0.5 * selected[2]);
  const QColor seen = view.At(view.Picture("occluded shown"), pixel);
  QVERIFY2(vtkKivoMarkupsTestingNear(seen, expected, 15),
           qPrintable(seen.name() + " " + expected.name()));
  // Switching it off again checks that the widget also drops what it drew for the occluded point.
  display->SetOccludedVisibility(false);
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(view.Picture("hidden again"), pixel), QColor(Qt::red)));
}

void vtkKivoMarkupsWidgetThreeDTest::hoverAndDrag()
{
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  // The point is 10 mm off the focal plane on purpose: a drag that used the focal point's depth
  // would pull A to 0 and fail the check below.
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(0.0, 10.0, 0.0) });
  vtkKivoMarkupsWidget* widget = view.Markups->Widgets.back();
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  // Renders once before any mouse input, so that the glyph has been drawn when the widget is asked
  // to find it.
  view.Picture();
  const QPoint point = view.Pixel(0.0, 10.0, 0.0);
  // 3 pixels off in both directions is about 4.2 pixels from the centre, which must still count as
  // being on the point.
  view.User.Move(point.x() + 3, point.y() - 3);
  QCOMPARE(widget->GetWidgetState(), int(vtkKivoMarkupsWidget::WidgetStateOnControlPoint));
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(view.Picture("hovered"), point),
                                    vtkKivoMarkupsTestingColor(display->GetActiveColor())));
  // 20 pixels to the right: 24 mm along R in the plane through the point facing the camera.
  view.User.Drag(Qt::LeftButton, point.x(), point.y(), point.x() + 20, point.y());
  double moved[3];
  node->GetNthControlPointPositionWorld(0, moved);
  // R and S may be off by 1.3 mm, just over one pixel, because mouse positions are whole pixels. A
  // must not change at all beyond rounding.
  QVERIFY2(std::abs(moved[0] - 24.0) < 1.3 && std::abs(moved[1] - 10.0) < 1e-6 &&
             std::abs(moved[2]) < 1.3,
           qPrintable(QString("%1 %2 %3").arg(moved[0]).arg(moved[1]).arg(moved[2])));
  QVERIFY(
    !vtkKivoMarkupsTestingDark(view.At(view.Picture("dragged"), view.Pixel(24.0, 10.0, 0.0))));
}

// Drags a point from beside the sphere onto its middle. Without snapping, the point would stay in
// its own plane at A = 0, inside the sphere; with it, A must become that of the front surface.
void vtkKivoMarkupsWidgetThreeDTest::dragSnapsToTheVisibleSurface()
{
  MarkupsIn3D view;
  QVERIFY(view.ShowLookingAlongA());
  view.AddSphere(Qt::red);
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(-90.0, 0.0, 0.0) });
  node->GetMarkupsDisplayNode()->SetSnapMode(vtkKivoMarkupsDisplayNode::SnapModeToVisibleSurface);
  view.Picture();
  // Both pixels are worked out before the drag. The start at R = -90 is clear of the sphere, which
  // ends at R = -50.
  const QPoint point = view.Pixel(-90.0, 0.0, 0.0), centre = view.Pixel(0.0, 0.0, 0.0);
  view.User.Drag(Qt::LeftButton, point.x(), point.y(), centre.x(), centre.y());
  double moved[3];
  node->GetNthControlPointPositionWorld(0, moved);
  // On the sphere's side facing the camera.
  QVERIFY2(std::abs(moved[1] + 50.0) < 1.5 && std::abs(moved[0]) < 1.5 && std::abs(moved[2]) < 1.5,
           qPrintable(QString("%1 %2 %3").arg(moved[0]).arg(moved[1]).arg(moved[2])));
}

int main(int argc, char* argv[])
{
  // The default surface format has to be set before the application object exists, so that the
  // OpenGL contexts created later match what VTK's widget needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoMarkupsWidgetThreeDTest test;
  // The result is the number of failed tests, so the process exits with zero when all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoMarkupsWidgetThreeDTest.moc"
