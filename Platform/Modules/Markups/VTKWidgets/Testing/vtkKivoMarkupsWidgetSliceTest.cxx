/*
 * Checks what markups look like in a slice view by drawing them in a real window, grabbing the
 * picture and reading its pixels. Each test builds its own view at a known scale, adds nodes and
 * their widgets, changes the node or its display node, and then compares colours, lit runs or
 * masks at pixels computed from world positions. Other tests send pointer moves and drags through
 * the same view and read the node back. Positions are in mm and the scale is 1.2 mm per pixel, so
 * the expected pixel counts hold only after ShowAtScale has succeeded.
 */
#include "vtkKivoMarkupsWidget.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsAngleWidget.h"
#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMarkupsClosedCurveWidget.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsCurveWidget.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsLineWidget.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsPlaneWidget.h"
#include "vtkKivoMarkupsPointListWidget.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMarkupsROIWidget.h"
#include "vtkKivoMarkupsWidgetRepresentation.h"
#include "vtkKivoMarkupsWidgetTesting.h"
#include "vtkKivoMeasurement.h"

#include <QSurfaceFormat>

#include <vtkMatrix4x4.h>

namespace
{
const QSize ViewSize(200, 200);

/// The Red slice view, axial through the origin at 1.2 mm per pixel (slices 1 mm apart), with
/// the markups manager of the tests.
struct MarkupsInRed : vtkKivoTestingSliceView
{
  // Markups is a member of this struct, so it is constructed after the base class but before this
  // body runs. That is why it is handed to the group here and not through the base constructor.
  MarkupsInRed()
    : vtkKivoTestingSliceView("Red")
  {
    this->Group->AddDisplayableManager(this->Markups);
  }

  // Returns a bool instead of checking with QVERIFY, because that macro expands to a bare return
  // and cannot stand in a function with a result. Callers wrap the call in QVERIFY, which ends the
  // test if the view is not usable.
  bool ShowAtScale()
  {
    if (!this->Show(ViewSize))
    {
      return false;
    }
    // 240 mm over 200 pixels gives 1.2 mm per pixel in both directions, so 12 mm is 10 pixels and
    // 24 mm is 20.
    this->SliceNode->SetFieldOfView(240.0, 240.0, 1.0);
    // If the slice had another width than the requested 200 pixels, the scale would differ and the
    // sizes expected by the tests would be wrong.
    return this->SliceNode->GetDimensions()[0] == ViewSize.width();
  }

  /// The window pixel showing a world position.
  QPoint Pixel(double r, double a, double s)
  {
    // The depth xyz[2] is dropped, so a point off the slice gives the pixel it projects to. Tests
    // use this to look where a distant point would appear. The result counts y upwards from the
    // bottom of the window, and rounding can put it up to half a pixel from the exact position.
    const double ras[3] = { r, a, s };
    double xyz[3];
    vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(this->SliceNode, ras, xyz);
    return QPoint(static_cast<int>(std::lround(xyz[0])), static_cast<int>(std::lround(xyz[1])));
  }

  // Takes pixels as Pixel returns them, with y counting upwards. Rectangles laid directly on the
  // image need y turned round first, as labels() does.
  QColor At(const QImage& image, const QPoint& pixel)
  {
    return ctkWindowPixel(image, pixel.x(), pixel.y());
  }

  // Adds the points before the widget. An empty list is allowed and gives a widget on a node
  // without points, which followsNodeAndSurvivesDeletion fills afterwards. The returned pointer
  // must not be used once the node has been removed from the scene.
  vtkKivoMarkupsFiducialNode* AddPoints(std::initializer_list<vtkVector3d> points)
  {
    auto* node = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsFiducialNode>(this->Scene, "F");
    for (const vtkVector3d& point : points)
    {
      node->AddControlPoint(point);
    }
    this->Markups->AddWidget(node, this->PointListPrototype);
    return node;
  }

  vtkNew<vtkKivoMarkupsTestingManager> Markups;
  // Passed to AddWidget for each point list, so one view can show several nodes from the same
  // prototype.
  vtkNew<vtkKivoMarkupsPointListWidget> PointListPrototype;
};

// What pointColours() does to its node before the picture is taken. The table stores the values as
// int, a type that Qt's meta-type system already knows.
enum Change
{
  Unchanged,
  Unselected,
  // Needs no action in the switch: the s column alone moves the point away from the slice.
  Away,
  Projected,
  ProjectedOwnColor,
  ProjectedBehindOutlined,
  NodeHidden,
  PointHidden,
  HalfOpaque,
  OtherView,
  ThisView,
  Undefined,
  Missing
};
} // namespace

/// Markups drawn in a slice view, read back from its window.
class vtkKivoMarkupsWidgetSliceTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // QTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
  // the same name, which then runs once per row, so each row starts with a fresh view and scene.
  void pointColours_data();
  void pointColours();
  void glyphDiameter_data();
  void glyphDiameter();
  void glyphTypes_data();
  void glyphTypes();
  void labels();
  void lineAndAngle();
  void lineWidthAndFading();
  void curves();
  void planeAndROISections();
  void hoverAndDrag();
  void lockedPointsStay_data();
  void lockedPointsStay();
  void followsNodeAndSurvivesDeletion();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::pointColours_data()
{
  // The centre column is the colour expected at the point's own pixel, and ringLit tells whether
  // something is lit 9 pixels beside it. Together they tell apart a filled disc (coloured, lit),
  // an outline (black, lit) and nothing drawn (black, unlit).
  QTest::addColumn<int>("change");
  QTest::addColumn<double>("s");
  QTest::addColumn<QColor>("centre");
  QTest::addColumn<bool>("ringLit");
  const double selected[3] = { 68 / 255.0, 172 / 255.0, 100 / 255.0 };
  const double unselected[3] = { 188 / 255.0, 65 / 255.0, 28 / 255.0 };
  const double blue[3] = { 0.0, 0.0, 1.0 };
  const QColor black(Qt::black);
  QTest::newRow("selected point in the plane")
    << int(Unchanged) << 0.0 << vtkKivoMarkupsTestingColor(selected) << true;
  // Slices are 1 mm apart, so a point 0.4 mm off is within the half spacing of 0.5 mm and must
  // look exactly like one in the plane.
  QTest::newRow("point within half a spacing")
    << int(Unchanged) << 0.4 << vtkKivoMarkupsTestingColor(selected) << true;
  QTest::newRow("unselected point in the plane")
    << int(Unselected) << 0.0 << vtkKivoMarkupsTestingColor(unselected) << true;
  QTest::newRow("point ten spacings away is not drawn") << int(Away) << 10.0 << black << false;
  // The switch sets the blue but not the opacity, so the 0.6 expected here is the display node's
  // own default. Changing that default changes this row and the next.
  QTest::newRow("projection in the projection colour and opacity")
    << int(Projected) << 10.0 << vtkKivoMarkupsTestingColor(blue, 0.6) << true;
  QTest::newRow("projection in the point colour")
    << int(ProjectedOwnColor) << 10.0 << vtkKivoMarkupsTestingColor(selected, 0.6) << true;
  // The negative s puts the point on the other side of the slice from the two rows above, which is
  // what selects the outline.
  QTest::newRow("projection behind the plane is outlined")
    << int(ProjectedBehindOutlined) << -10.0 << black << true;
  QTest::newRow("hidden node") << int(NodeHidden) << 0.0 << black << false;
  QTest::newRow("hidden point") << int(PointHidden) << 0.0 << black << false;
  QTest::newRow("half opaque node")
    << int(HalfOpaque) << 0.0 << vtkKivoMarkupsTestingColor(selected, 0.5) << true;
  // Once the display node lists a view, it is shown in the listed views and no longer here. The
  // rows without any listed view show that an empty list means no restriction.
  QTest::newRow("shown in another view only") << int(OtherView) << 0.0 << black << false;
  QTest::newRow("shown in this view")
    << int(ThisView) << 0.0 << vtkKivoMarkupsTestingColor(selected) << true;
  // A point without a position keeps the one it had; it must not be drawn there.
  QTest::newRow("undefined position is not drawn") << int(Undefined) << 0.0 << black << false;
  QTest::newRow("missing position is not drawn") << int(Missing) << 0.0 << black << false;
}

void vtkKivoMarkupsWidgetSliceTest::pointColours()
{
  QFETCH(int, change);
  QFETCH(double, s);
  QFETCH(QColor, centre);
  QFETCH(bool, ringLit);
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  // 12 and 24 mm are 10 and 20 whole pixels from the origin, which keeps the glyph away from the
  // middle of the view. Only the depth s differs between rows.
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(12.0, 24.0, s) });
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetGlyphScale(10.0); // 20 pixels across
  // Both labels are hidden so that no text can light the two pixels that are read.
  display->SetPointLabelsVisibility(false);
  display->SetPropertiesLabelVisibility(false);
  switch (change)
  {
    case Unselected:
      node->SetNthControlPointSelected(0, false);
      break;
    case Projected:
      display->SetSliceProjection(true);
      display->SetSliceProjectionUseFiducialColor(false);
      display->SetSliceProjectionColor(0.0, 0.0, 1.0);
      break;
    case ProjectedOwnColor:
      // The colour switch is left alone here, so this row relies on projections using the point
      // colour by default.
      display->SetSliceProjection(true);
      break;
    case ProjectedBehindOutlined:
      display->SetSliceProjection(true);
      display->SetSliceProjectionOutlinedBehindSlicePlane(true);
      break;
    case NodeHidden:
      display->SetVisibility(false);
      break;
    case PointHidden:
      node->SetNthControlPointVisibility(0, false);
      break;
    case HalfOpaque:
      display->SetOpacity(0.5);
      break;
    case OtherView:
      display->AddViewNodeID("vtkKivoViewNode1");
      break;
    case ThisView:
      display->AddViewNodeID(view.SliceNode->GetID());
      break;
    case Undefined:
      node->UnsetNthControlPointPosition(0);
      break;
    case Missing:
      node->SetNthControlPointPositionMissing(0);
      break;
    // Unchanged and Away end here: the node stays as it was created.
    default:
      break;
  }
  const QImage image = view.Grab();
  const QPoint pixel = view.Pixel(12.0, 24.0, s);
  QVERIFY2(vtkKivoMarkupsTestingNear(view.At(image, pixel), centre),
           qPrintable(view.At(image, pixel).name() + " instead of " + centre.name()));
  // 9 pixels out is inside the 20 pixel disc, next to an outline's ring.
  const bool lit = vtkKivoMarkupsTestingLitNear(image, pixel + QPoint(9, 0));
  // Compared with the expected value instead of merely required, so rows that expect nothing drawn
  // fail when a stray glyph or ring appears.
  QCOMPARE(lit, ringLit);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::glyphDiameter_data()
{
  QTest::addColumn<bool>("relative");
  QTest::addColumn<double>("size");
  QTest::addColumn<int>("diameter");
  // A relative size is a percentage of the view: 10 percent of 200 pixels is 20. An absolute size
  // is in mm: 24 / 1.2 = 20 pixels.
  QTest::newRow("10 percent of a 200 pixel view") << true << 10.0 << 20;
  QTest::newRow("5 percent of a 200 pixel view") << true << 5.0 << 10;
  QTest::newRow("24 mm at 1.2 mm per pixel") << false << 24.0 << 20;
  QTest::newRow("36 mm at 1.2 mm per pixel") << false << 36.0 << 30;
}

void vtkKivoMarkupsWidgetSliceTest::glyphDiameter()
{
  QFETCH(bool, relative);
  QFETCH(double, size);
  QFETCH(int, diameter);
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(0.0, 0.0, 0.0) });
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetPointLabelsVisibility(false);
  display->SetPropertiesLabelVisibility(false);
  display->SetUseGlyphScale(relative);
  // The same number goes into both the relative and the absolute size, so using the wrong one
  // shows up. In the 24 mm row, 24 percent of the view would be 48 pixels instead of 20.
  display->SetGlyphScale(size);
  display->SetGlyphSize(size);
  const QImage image = view.Grab();
  const QPoint pixel = view.Pixel(0.0, 0.0, 0.0);
  // Measured through the centre in both directions, as a glyph stretched along one axis could
  // still have the right width. One pixel of difference is allowed for the rasterised edge.
  const int across = vtkKivoMarkupsTestingRun(image, pixel.x(), pixel.y(), true);
  const int down = vtkKivoMarkupsTestingRun(image, pixel.x(), pixel.y(), false);
  QVERIFY2(std::abs(across - diameter) <= 1, qPrintable(QString::number(across)));
  QVERIFY2(std::abs(down - diameter) <= 1, qPrintable(QString::number(down)));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::glyphTypes_data()
{
  QTest::addColumn<QString>("glyphType");
  QTest::newRow("Cross2D") << "Cross2D";
  QTest::newRow("Square2D") << "Square2D";
  QTest::newRow("StarBurst2D") << "StarBurst2D";
  QTest::newRow("Circle2D") << "Circle2D";
  QTest::newRow("Triangle2D") << "Triangle2D";
}

void vtkKivoMarkupsWidgetSliceTest::glyphTypes()
{
  QFETCH(QString, glyphType);
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(0.0, 0.0, 0.0) });
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetPointLabelsVisibility(false);
  display->SetPropertiesLabelVisibility(false);
  // 15 percent of 200 pixels, so the glyph is 30 pixels across and differences in shape cover many
  // pixels.
  display->SetGlyphScale(15.0);
  const QPoint pixel = view.Pixel(0.0, 0.0, 0.0);
  // The string given to Grab does not set the type; the reference picture relies on Sphere3D being
  // the glyph type of a new display node. It has to be taken before the type is changed below.
  const std::vector<bool> sphere =
    vtkKivoMarkupsTestingMask(view.Grab("Sphere3D"), pixel.x(), pixel.y(), 18);
  display->SetGlyphTypeFromString(glyphType.toUtf8().constData());
  const std::vector<bool> other = vtkKivoMarkupsTestingMask(view.Grab(), pixel.x(), pixel.y(), 18);
  // Without these two counts a blank picture would also differ from the other mask, and the last
  // check would pass with nothing drawn.
  QVERIFY(vtkKivoMarkupsTestingCount(other) > 10);
  QVERIFY(vtkKivoMarkupsTestingCount(sphere) > 10);
  QVERIFY(other != sphere);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::labels()
{
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  // Placed 50 pixels to the side of the origin, which leaves room for the 120 pixel wide areas to
  // its right.
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(-60.0, 0.0, 0.0) });
  node->SetNthControlPointLabel(0, "MMMM");
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetPropertiesLabelVisibility(false);
  const QPoint pixel = view.Pixel(-60.0, 0.0, 0.0);
  // Above right of the 6 pixel glyph: the point label; below right: the properties label.
  const QRect above(pixel.x() + 4, view.View.height() - 1 - (pixel.y() + 60), 120, 57);
  // Both rectangles turn y round, because image rows count downwards. They begin 4 pixels right of
  // the centre, beyond the 3 pixel radius of the glyph, so the glyph adds nothing to the counts
  // and a hidden label can be required to give exactly 0.
  const QRect below(pixel.x() + 4, view.View.height() - 1 - (pixel.y() - 4), 120, 60);
  auto lit = [](const QImage& image, const QRect& area)
  {
    return ctkCountPixels(image, area,
                          [](const QColor& c) { return !vtkKivoMarkupsTestingDark(c); });
  };

  const int small = lit(view.Grab("point label"), above);
  QVERIFY(small > 10);
  display->SetTextScale(6.0);
  const int large = lit(view.Grab("twice the text scale"), above);
  // Doubling the height of the text gives about four times its area, so more than twice the lit
  // pixels is a loose bound that leaves room for thin strokes and smoothing.
  QVERIFY2(large > 2 * small, qPrintable(QString("%1 %2").arg(small).arg(large)));
  display->SetPointLabelsVisibility(false);
  QCOMPARE(lit(view.Grab("point label hidden"), above), 0);
  // The properties label has been off since the start of the test. Checking for zero before
  // switching it on shows that the pixels counted afterwards come from that label.
  QCOMPARE(lit(view.Grab("properties label hidden"), below), 0);
  display->SetPropertiesLabelVisibility(true);
  QVERIFY(lit(view.Grab("properties label"), below) > 10);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::lineAndAngle()
{
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  auto* line = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsLineNode>(view.Scene, "L");
  // The ends are 120 mm apart, the number looked for in the label text below.
  line->AddControlPoint(vtkVector3d(-60.0, 40.0, 0.0));
  line->AddControlPoint(vtkVector3d(60.0, 40.0, 0.0));
  vtkNew<vtkKivoMarkupsLineWidget> linePrototype;
  vtkKivoMarkupsWidget* lineWidget = view.Markups->AddWidget(line, linePrototype);
  auto* angle = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsAngleNode>(view.Scene, "A");
  angle->AddControlPoint(vtkVector3d(60.0, -60.0, 0.0));
  // The second point is the vertex. The arms run 60 mm along R and 60 mm along A from it, which
  // makes a right angle.
  angle->AddControlPoint(vtkVector3d(0.0, -60.0, 0.0));
  angle->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  vtkNew<vtkKivoMarkupsAngleWidget> anglePrototype;
  vtkKivoMarkupsWidget* angleWidget = view.Markups->AddWidget(angle, anglePrototype);
  const QImage image = view.Grab();

  double selected[3];
  line->GetMarkupsDisplayNode()->GetSelectedColor(selected);
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(image, view.Pixel(0.0, 40.0, 0.0)),
                                    vtkKivoMarkupsTestingColor(selected)));
  // Both arms and the arc (a third of the shorter arm from the vertex, at 45 degrees).
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(36.0, -60.0, 0.0))));
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(0.0, -24.0, 0.0))));
  // A third of 60 mm is a radius of 20 mm, and at 45 degrees each coordinate is 20 / sqrt(2),
  // about 14.1 mm. This does not fall on a whole pixel, so the next check accepts a lit pixel
  // nearby.
  const double arc = 20.0 / std::sqrt(2.0);
  QVERIFY(vtkKivoMarkupsTestingLitNear(image, view.Pixel(arc, -60.0 + arc, 0.0)));
  // (30, -30) is half way between the free ends of the arms. It must stay dark, because the angle
  // does not join its ends and its arc is not filled out to there.
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(30.0, -30.0, 0.0))));

  // The properties labels carry the printed measurements.
  const std::string lineText = lineWidget->GetMarkupsRepresentation()->GetPropertiesLabelText();
  QCOMPARE(
    QString::fromStdString(lineText),
    QString("L\n") +
      QString::fromStdString(line->GetMeasurement("length")->GetValueWithUnitsAsPrintableString()));
  QVERIFY(lineText.find("120") != std::string::npos);
  const std::string angleText = angleWidget->GetMarkupsRepresentation()->GetPropertiesLabelText();
  QVERIFY2(angleText.find("90") != std::string::npos, angleText.c_str());

  // What a right click finds under the pointer: a control point, the line, or nothing.
  vtkNew<vtkKivoInteractionEventData> click;
  // The event data is shared by all queries, so type and index are reset each time and a previous
  // hit cannot pass for a new one. After a hit it still holds the result, which the checks
  // following the call read. A miss gives -1.
  auto componentAt = [&](vtkKivoMarkupsWidget* widget, const QPoint& pixel)
  {
    const int position[2] = { pixel.x(), pixel.y() };
    click->SetDisplayPosition(position);
    click->SetComponentType(vtkKivoMarkupsDisplayNode::ComponentNone);
    click->SetComponentIndex(-1);
    return widget->GetInteractionComponent(click) ? click->GetComponentType() : -1;
  };
  // The pointer is 2 pixels right and 1 up from the end point, about 2.7 mm away. The world
  // position reported must still be the point's own 60.0, not the position under the pointer.
  QCOMPARE(componentAt(lineWidget, view.Pixel(60.0, 40.0, 0.0) + QPoint(2, 1)),
           int(vtkKivoMarkupsDisplayNode::ComponentControlPoint));
  QCOMPARE(click->GetComponentIndex(), 1);
  QCOMPARE(click->GetWorldPosition()[0], 60.0);
  QCOMPARE(componentAt(lineWidget, view.Pixel(0.0, 40.0, 0.0) + QPoint(0, 3)),
           int(vtkKivoMarkupsDisplayNode::ComponentLine));
  // 20 mm below the line is almost 17 pixels, out of reach, whereas the 3 pixels of the previous
  // query still count as on the line.
  QCOMPARE(componentAt(lineWidget, view.Pixel(0.0, 20.0, 0.0)), -1);
}

void vtkKivoMarkupsWidgetSliceTest::lineWidthAndFading()
{
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  auto* line = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsLineNode>(view.Scene, "L");
  line->AddControlPoint(vtkVector3d(-60.0, 0.0, 0.0));
  line->AddControlPoint(vtkVector3d(60.0, 0.0, 0.0));
  vtkNew<vtkKivoMarkupsLineWidget> prototype;
  view.Markups->AddWidget(line, prototype);
  vtkKivoMarkupsDisplayNode* display = line->GetMarkupsDisplayNode();
  display->SetPropertiesLabelVisibility(false);
  display->SetGlyphScale(10.0); // 20 pixel glyphs
  // The ends are 50 pixels away on each side, so the 20 pixel glyphs do not reach the middle and
  // the vertical run there measures the line alone.
  const QPoint middle = view.Pixel(0.0, 0.0, 0.0);
  // Thickness is a fraction of the glyph size: 0.2 of 20 pixels is 4, and 0.5 is 10.
  display->SetLineThickness(0.2);
  const int thin =
    vtkKivoMarkupsTestingRun(view.Grab("thickness 0.2"), middle.x(), middle.y(), false);
  display->SetLineThickness(0.5);
  const int thick =
    vtkKivoMarkupsTestingRun(view.Grab("thickness 0.5"), middle.x(), middle.y(), false);
  display->SetCurveLineSizeMode(vtkKivoMarkupsDisplayNode::UseLineDiameter);
  // An absolute diameter in mm: 7.2 / 1.2 = 6 pixels. That is neither of the relative results, so
  // a mode that did not switch would be noticed.
  display->SetLineDiameter(7.2);
  const int absolute =
    vtkKivoMarkupsTestingRun(view.Grab("diameter 7.2 mm"), middle.x(), middle.y(), false);
  QVERIFY2(std::abs(thin - 4) <= 1, qPrintable(QString::number(thin)));
  QVERIFY2(std::abs(thick - 10) <= 1, qPrintable(QString::number(thick)));
  QVERIFY2(std::abs(absolute - 6) <= 1, qPrintable(QString::number(absolute)));

  // Away from the slice the line colour fades: gone beyond the fading end.
  const QColor near = view.At(view.Grab("in the plane"), middle);
  // Both ends move by the same depth, so the line stays parallel to the slice and keeps its place
  // in the picture. The same middle pixel can be compared at 0, 6 and 20 mm.
  line->SetNthControlPointPosition(0, -60.0, 0.0, 6.0);
  line->SetNthControlPointPosition(1, 60.0, 0.0, 6.0);
  const QColor faded = view.At(view.Grab("6 mm away"), middle);
  // Faded means clearly weaker but still visible. Green is the strongest channel of the selected
  // colour, so the loss shows best there.
  QVERIFY2(faded.green() < near.green() - 20 && !vtkKivoMarkupsTestingDark(faded),
           qPrintable(near.name() + " " + faded.name()));
  line->SetNthControlPointPosition(0, -60.0, 0.0, 20.0);
  line->SetNthControlPointPosition(1, 60.0, 0.0, 20.0);
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(view.Grab("20 mm away"), middle)));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::curves()
{
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  auto* curve = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsCurveNode>(view.Scene, "OC");
  for (const vtkVector3d& point : { vtkVector3d(-90.0, 60.0, 0.0), vtkVector3d(-60.0, 90.0, 0.0),
                                    vtkVector3d(-30.0, 60.0, 0.0) })
  {
    curve->AddControlPoint(point);
  }
  curve->SetCurveType(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline);
  curve->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  curve->GetMarkupsDisplayNode()->SetPointLabelsVisibility(false);
  vtkNew<vtkKivoMarkupsCurveWidget> curvePrototype;
  view.Markups->AddWidget(curve, curvePrototype);

  auto* closed = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsClosedCurveNode>(view.Scene, "CC");
  for (const vtkVector3d& point : { vtkVector3d(0.0, -90.0, 0.0), vtkVector3d(90.0, -90.0, 0.0),
                                    vtkVector3d(90.0, 0.0, 0.0), vtkVector3d(0.0, 0.0, 0.0) })
  {
    closed->AddControlPoint(point);
  }
  closed->SetCurveType(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline);
  vtkKivoMarkupsDisplayNode* closedDisplay = closed->GetMarkupsDisplayNode();
  closedDisplay->SetPropertiesLabelVisibility(false);
  closedDisplay->SetPointLabelsVisibility(false);
  closedDisplay->SetFillOpacity(0.4);
  vtkNew<vtkKivoMarkupsClosedCurveWidget> closedPrototype;
  view.Markups->AddWidget(closed, closedPrototype);
  QImage image = view.Grab();

  // The interpolated curve passes through the points, and between them along the curve.
  vtkPoints* interpolated = curve->GetCurvePointsWorld();
  // More than the three control points proves that the curve is interpolated. It also keeps both
  // indices used below inside the range.
  QVERIFY(interpolated->GetNumberOfPoints() > 3);
  // The explicit vtkIdType gives both elements of the list one type; a plain 1 is an int and would
  // not deduce together with a 64 bit count.
  for (vtkIdType i : { vtkIdType(1), interpolated->GetNumberOfPoints() / 3 })
  {
    double p[3];
    interpolated->GetPoint(i, p);
    QVERIFY(vtkKivoMarkupsTestingLitNear(image, view.Pixel(p[0], p[1], p[2])));
  }
  double selected[3];
  closedDisplay->GetSelectedColor(selected);
  // The centre of the 90 mm square formed by the four points, far from the outline and the glyphs,
  // so it shows just the fill.
  const QPoint inside = view.Pixel(45.0, -45.0, 0.0);
  QVERIFY2(
    vtkKivoMarkupsTestingNear(view.At(image, inside), vtkKivoMarkupsTestingColor(selected, 0.4)),
    qPrintable(view.At(image, inside).name()));
  // Outline and fill have separate settings. The fill is now hidden, so the same inner pixel must
  // turn dark while the outline is still drawn at half opacity.
  closedDisplay->SetOutlineOpacity(0.5);
  closedDisplay->SetFillVisibility(false);
  image = view.Grab("outline at half opacity, no fill");
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, inside)));
  // The outline passes half way between the last and the first point.
  vtkPoints* loop = closed->GetCurvePointsWorld();
  double last[3];
  loop->GetPoint(loop->GetNumberOfPoints() - 2, last);
  QVERIFY2(vtkKivoMarkupsTestingNear(view.At(image, view.Pixel(last[0], last[1], last[2])),
                                     vtkKivoMarkupsTestingColor(selected, 0.5), 20),
           qPrintable(view.At(image, view.Pixel(last[0], last[1], last[2])).name()));
}

void vtkKivoMarkupsWidgetSliceTest::planeAndROISections()
{
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  // A plane through (-50, 0, 0) with its normal along R cuts the axial slice along A.
  auto* plane = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsPlaneNode>(view.Scene, "P");
  plane->SetPlaneType(vtkKivoMarkupsPlaneNode::PlaneTypePointNormal);
  plane->AddControlPoint(vtkVector3d(-50.0, 0.0, 0.0));
  plane->SetNormalWorld(1.0, 0.0, 0.0);
  plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
  // The plane reaches 50 mm to each side of its point, from A = -50 to A = 50, so the samples at
  // 30 and -40 lie on its section. The one at R = -40 is 10 mm beside it and must be dark.
  plane->SetSize(100.0, 100.0);
  plane->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  vtkNew<vtkKivoMarkupsPlaneWidget> planePrototype;
  view.Markups->AddWidget(plane, planePrototype);
  // A box of 40 mm around (50, 0, 0) shows as a square.
  auto* roi = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsROINode>(view.Scene, "R");
  roi->SetXYZ(50.0, 0.0, 0.0);
  // Radii are half the edge lengths: the section covers R from 30 to 70 and A from -20 to 20.
  roi->SetRadiusXYZ(20.0, 20.0, 20.0);
  roi->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  roi->GetMarkupsDisplayNode()->SetPointLabelsVisibility(false);
  vtkNew<vtkKivoMarkupsROIWidget> roiPrototype;
  view.Markups->AddWidget(roi, roiPrototype);
  const QImage image = view.Grab();
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-50.0, 30.0, 0.0))));
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-50.0, -40.0, 0.0))));
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-40.0, 30.0, 0.0))));
  double selected[3];
  roi->GetMarkupsDisplayNode()->GetSelectedColor(selected);
  // R = 70 is the right edge of the square, drawn in full colour. R = 40 is inside and shows the
  // fill at half opacity, and R = 80 is outside. A = 10 avoids both the centre and the corners.
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(image, view.Pixel(70.0, 10.0, 0.0)),
                                    vtkKivoMarkupsTestingColor(selected)));
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(image, view.Pixel(40.0, 10.0, 0.0)),
                                    vtkKivoMarkupsTestingColor(selected, 0.5)));
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(80.0, 10.0, 0.0))));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::hoverAndDrag()
{
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  auto* line = vtkKivoMarkupsTestingAdd<vtkKivoMarkupsLineNode>(view.Scene, "L");
  line->AddControlPoint(vtkVector3d(-36.0, 0.0, 0.0));
  line->AddControlPoint(vtkVector3d(36.0, 0.0, 0.0));
  vtkNew<vtkKivoMarkupsLineWidget> prototype;
  vtkKivoMarkupsWidget* widget = view.Markups->AddWidget(line, prototype);
  vtkKivoMarkupsDisplayNode* display = line->GetMarkupsDisplayNode();
  display->SetGlyphScale(6.0);
  const QPoint point = view.Pixel(36.0, 0.0, 0.0);
  double active[3];
  display->GetActiveColor(active);

  // The glyph is 6 percent of 200 pixels, so its radius is 6. An offset of 4 and 3 is 5 pixels
  // from the centre, inside the glyph without being exactly on it.
  view.User.Move(point.x() + 4, point.y() + 3);
  QCOMPARE(widget->GetWidgetState(), int(vtkKivoMarkupsWidget::WidgetStateOnControlPoint));
  QVERIFY(vtkKivoMarkupsTestingNear(view.At(view.Grab("hovered"), point),
                                    vtkKivoMarkupsTestingColor(active)));
  // Leaving has to restore the normal colour; otherwise a point could stay highlighted after the
  // pointer has gone.
  view.User.Move(point.x() + 40, point.y() + 40);
  QVERIFY(!vtkKivoMarkupsTestingNear(view.At(view.Grab("left"), point),
                                     vtkKivoMarkupsTestingColor(active)));

  // Dragged 30 pixels up: 36 mm towards A, in the slice plane; the length follows.
  view.User.Drag(Qt::LeftButton, point.x(), point.y(), point.x(), point.y() + 30);
  double moved[3];
  line->GetNthControlPointPositionWorld(1, moved);
  // 1.3 mm is just over one pixel, the finest step of the pointer. The depth gets a far tighter
  // limit, because a drag in a slice view must not push the point off its slice.
  QVERIFY2(std::abs(moved[0] - 36.0) < 1.3 && std::abs(moved[1] - 36.0) < 1.3 &&
             std::abs(moved[2]) < 1e-6,
           qPrintable(QString("%1 %2 %3").arg(moved[0]).arg(moved[1]).arg(moved[2])));
  // The line began 72 mm long. With one end 36 mm higher it is hypot(72, 36), about 80.5 mm, so a
  // measurement that was not updated falls outside the tolerance of 2.
  QVERIFY(std::abs(line->GetMeasurement("length")->GetValue() - std::hypot(72.0, 36.0)) < 2.0);
  const QImage image = view.Grab("dragged");
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(36.0, 36.0, 0.0))));
  // 6 mm below the old position is 5 pixels, inside the glyph's former disc, so a dark pixel shows
  // that nothing was left behind there.
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(36.0, -6.0, 0.0))));
}

void vtkKivoMarkupsWidgetSliceTest::lockedPointsStay_data()
{
  QTest::addColumn<bool>("nodeLocked");
  QTest::newRow("locked node") << true;
  QTest::newRow("locked point") << false;
}

void vtkKivoMarkupsWidgetSliceTest::lockedPointsStay()
{
  QFETCH(bool, nodeLocked);
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({ vtkVector3d(0.0, 0.0, 0.0) });
  if (nodeLocked)
  {
    node->SetLocked(true);
  }
  else
  {
    node->SetNthControlPointLocked(0, true);
  }
  // The picture itself is not used. The call renders the view with the lock already set before the
  // drag begins.
  view.Grab();
  const QPoint point = view.Pixel(0.0, 0.0, 0.0);
  // Starts exactly on the point, where an unlocked one would be picked up and moved by 30 pixels,
  // or 36 mm.
  view.User.Drag(Qt::LeftButton, point.x(), point.y(), point.x() + 30, point.y());
  double position[3];
  node->GetNthControlPointPositionWorld(0, position);
  // With 0.0 as the expected value, Qt's fuzzy comparison of doubles accepts nothing but zero, so
  // even a tiny shift fails.
  QCOMPARE(position[0], 0.0);
  QCOMPARE(position[1], 0.0);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetSliceTest::followsNodeAndSurvivesDeletion()
{
  MarkupsInRed view;
  QVERIFY(view.ShowAtScale());
  vtkKivoMarkupsFiducialNode* node = view.AddPoints({});
  node->GetMarkupsDisplayNode()->SetPointLabelsVisibility(false);
  node->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(false);
  node->AddControlPoint(vtkVector3d(24.0, 0.0, 0.0));
  QImage image = view.Grab("point added");
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(24.0, 0.0, 0.0))));
  // From R = 24 to R = -24 is 40 pixels, so the old and new glyphs cannot overlap and each place
  // can be checked by itself.
  node->SetNthControlPointPositionWorld(0, -24.0, 0.0, 0.0);
  image = view.Grab("point moved");
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(24.0, 0.0, 0.0))));
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-24.0, 0.0, 0.0))));
  node->GetMarkupsDisplayNode()->SetSelectedColor(0.0, 0.0, 1.0);
  QVERIFY(vtkKivoMarkupsTestingNear(
    view.At(view.Grab("colour changed"), view.Pixel(-24.0, 0.0, 0.0)), QColor(Qt::blue)));

  vtkNew<vtkKivoLinearTransformNode> transform;
  view.Scene->AddNode(transform);
  node->SetAndObserveTransformNodeID(transform->GetID());
  vtkNew<vtkMatrix4x4> shift;
  // Row 1, column 3 is the translation along A. The matrix is changed after the node has begun to
  // observe the transform, so the picture must follow the transform's own change and not just the
  // assignment.
  shift->SetElement(1, 3, 36.0);
  transform->SetMatrixTransformToParent(shift);
  image = view.Grab("transformed");
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-24.0, 0.0, 0.0))));
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-24.0, 36.0, 0.0))));

  // Confirms that the node had one widget before it is removed, so the dark pixel below means that
  // a drawn markup has disappeared.
  QCOMPARE(view.Markups->Widgets.size(), size_t(1));
  view.Scene->RemoveNode(node);
  image = view.Grab("node deleted");
  QVERIFY(vtkKivoMarkupsTestingDark(view.At(image, view.Pixel(-24.0, 36.0, 0.0))));
  // There is nothing to compare here: the test is that the pointer can still move over the view
  // after the node is gone.
  view.User.Move(10, 10);

  // A view deleted while it shows a node.
  vtkKivoMarkupsFiducialNode* other = view.AddPoints({ vtkVector3d(0.0, 0.0, 0.0) });
  QVERIFY(!vtkKivoMarkupsTestingDark(view.At(view.Grab("second node"), view.Pixel(0.0, 0.0, 0.0))));
  // Pixel needs the slice node, so from here on the test just renders, changes the remaining
  // markup and moves the pointer. These calls must get through without the view's node in the
  // scene.
  view.Scene->RemoveNode(view.SliceNode);
  view.Grab("view node deleted");
  other->AddControlPoint(vtkVector3d(10.0, 0.0, 0.0));
  view.User.Move(20, 20);
}

int main(int argc, char* argv[])
{
  // The default surface format has to be set before the application object exists, since
  // QVTKOpenGLNativeWidget needs its OpenGL context created with it. QTEST_MAIN would leave no
  // place for this call, hence the explicit main.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoMarkupsWidgetSliceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoMarkupsWidgetSliceTest.moc"
