// The effect base's view helpers over real slice and 3D widgets showing a volume: the composed
// effect cursor and the cursor switching, access to a view's window, renderer and node, props
// drawn with a deferred render (read back as pixels) and the XY/RAS/IJK conversions.

#include "qOrvexSegmentEditorAbstractEffect.h"

#include "qOrvexSegmentEditorTestingEffect.h"
#include "qOrvexSegmentEditorTestingMessages.h"
#include "qOrvexSegmentEditorTestingViews.h"

#include "qKivoPlotWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoWidget.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoViewNode.h"
#include "vtkOrientedImageData.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCubeSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkThinPlateSplineTransform.h>
#include <vtkTransform.h>

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace
{
/// The test effect with an icon of the test's choosing.
class IconEffect : public qOrvexSegmentEditorTestingEffect
{
public:
  // Returns whatever the test stored in Icon. Left alone, Icon is null, which is the row without
  // an icon.
  QIcon icon() override { return this->Icon; }
  QIcon Icon;
};

/// An icon drawn in one colour at whatever size is asked, listing no size of its own.
class SizelessIconEngine : public QIconEngine
{
public:
  // Fills just the rectangle it is handed, so the blue area in the cursor shows which size was
  // asked for. Mode and state make no difference.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
  {
    painter->fillRect(rect, Qt::blue);
  }
  // QIconEngine requires this for QIcon's copies. The engine holds no state, so a new one equals
  // the old.
  QIconEngine* clone() const override { return new SizelessIconEngine; }
};

// An icon from one pixmap lists that pixmap's size as available, unlike the engine above. The fill
// is needed because a new QPixmap starts with undefined content.
QIcon SolidIcon(const QColor& color, int size)
{
  QPixmap pixmap(size, size);
  pixmap.fill(color);
  return QIcon(pixmap);
}

// The limits leave room for slight blending around pure green (0, 255, 0), while white and grey
// fail on red and blue.
bool IsLineColor(const QColor& color)
{
  return color.green() > 200 && color.red() < 60 && color.blue() < 60;
}

// QVector3D stores floats, so the doubles lose digits here. Comparisons either narrow both sides
// this way or allow a tolerance.
QVector3D Vector(const double point[3])
{
  return QVector3D(point[0], point[1], point[2]);
}
} // namespace

// The slots share one set of shown views. A slot that changes a cursor, the spacing mode, the
// props or the scene puts it back at its end, since the slots after it use the same widgets.
class qOrvexSegmentEditorAbstractEffectViewHelpersTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();

  void cursorShowsTheIconBelowTheArrow_data();
  void cursorShowsTheIconBelowTheArrow();
  void cursorOffThenOnRestoresTheCursor();
  void cursorOffOnASecondViewOverwritesTheSavedCursor();

  void viewAccess_data();
  void viewAccess();
  void actorsShowAfterTheDeferredRender();
  void actorsWithoutRendererAreRefused();

  void xyzToRasFollowsTheSliceNode();
  void rasToXyTruncates_data();
  void rasToXyTruncates();
  void xyzToIjkGivesTheNearestVoxel_data();
  void xyzToIjkGivesTheNearestVoxel();
  void xyFormsTakeZeroForZ();
  void conversionsWithoutSliceNodeGiveZero();
  void sliceSpacing_data();
  void sliceSpacing();

private:
  // Owned by the test and deleted in cleanupTestCase, while the application object that widgets
  // depend on still exists.
  qOrvexSegmentEditorTestingViews* Views = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::initTestCase()
{
  this->Views = new qOrvexSegmentEditorTestingViews;
  // When a check fails in initTestCase, Qt Test runs none of the test slots, so they can use Views
  // without checking it.
  QVERIFY(this->Views->show());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::cleanupTestCase()
{
  delete this->Views;
  this->Views = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::cursorShowsTheIconBelowTheArrow_data()
{
  QTest::addColumn<QIcon>("icon");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("hotSpot");
  QTest::addColumn<QColor>("iconColor");

  // The arrow takes rows 0 to 20 and the icon starts at row 21, so the height is 21 + 21 = 42.
  QTest::newRow("21 x 21 icon below the arrow")
    << SolidIcon(Qt::red, 21) << QSize(42, 42) << QPoint(16, 2) << QColor(Qt::red);
  // An engine that doesn't override availableSizes lists none, so no size can be taken from this
  // icon. The expected size equals the row above, as the icon is drawn at the arrow's 21 x 21.
  // QIcon takes ownership of the engine.
  QTest::newRow("icon listing no size drawn at the arrow's size")
    << QIcon(new SizelessIconEngine) << QSize(42, 42) << QPoint(16, 2) << QColor(Qt::blue);
  // The default QColor is invalid, and the test uses that to recognise this row and to skip the
  // icon checks.
  QTest::newRow("no icon gives the arrow alone")
    << QIcon() << QSize(21, 21) << QPoint(10, 0) << QColor();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::cursorShowsTheIconBelowTheArrow()
{
  QFETCH(QIcon, icon);
  QFETCH(QSize, size);
  QFETCH(QPoint, hotSpot);
  QFETCH(QColor, iconColor);

  IconEffect effect;
  effect.Icon = icon;
  const QCursor cursor = effect.createCursor(this->Views->red());
  // Both images are brought to the same format without premultiplied alpha, so that pixelColor
  // values can be compared directly.
  const QImage image = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(image.size(), size);
  QCOMPARE(cursor.hotSpot(), hotSpot);

  // The arrow at (11, 0) of the composed cursor, at (0, 0) of the arrow alone.
  const QImage arrow = QImage(":Icons/NullEffect.png").convertToFormat(QImage::Format_ARGB32);
  // Also shows that the resource was found: an image that failed to load is 0 x 0, and the loops
  // below would then check nothing.
  QCOMPARE(arrow.size(), QSize(21, 21));
  const QPoint arrowCorner = iconColor.isValid() ? QPoint(11, 0) : QPoint(0, 0);
  for (int y = 0; y < arrow.height(); ++y)
  {
    for (int x = 0; x < arrow.width(); ++x)
    {
      const QColor expected = arrow.pixelColor(x, y);
      const QColor actual = image.pixelColor(arrowCorner + QPoint(x, y));
      // Partly transparent pixels are left out, because painting them onto another pixmap can
      // round their colour. In a fully transparent pixel only the alpha counts, as its colour is
      // never seen.
      if (expected.alpha() == 255 || expected.alpha() == 0)
      {
        QVERIFY2(actual == expected || (expected.alpha() == 0 && actual.alpha() == 0),
                 qPrintable(QString("arrow pixel %1, %2").arg(x).arg(y)));
      }
    }
  }
  // The arrow alone has been checked in full; what follows concerns the icon and its frame.
  if (!iconColor.isValid())
  {
    return;
  }

  // The icon fills (11, 21) to (31, 41) inside a white frame around (11, 21, 21, 20).
  for (int y = 22; y <= 40; ++y)
  {
    // This is the area strictly inside the frame, 20 x 19 pixels. The frame covers column 11 and
    // rows 21 and 41 of the icon, while its right side at column 32 lies just beyond it.
    for (int x = 12; x <= 31; ++x)
    {
      QCOMPARE(image.pixelColor(x, y), iconColor);
    }
  }
  const QColor white(Qt::white);
  // A rectangle outlined with a one pixel pen reaches x + width and y + height. So (11, 21, 21,
  // 20) has its corners at (11, 21) and (32, 41), and these are the top and bottom sides.
  for (int x = 11; x <= 32; ++x)
  {
    QCOMPARE(image.pixelColor(x, 21), white);
    QCOMPARE(image.pixelColor(x, 41), white);
  }
  // The left and right sides, corners included.
  for (int y = 21; y <= 41; ++y)
  {
    QCOMPARE(image.pixelColor(11, y), white);
    QCOMPARE(image.pixelColor(32, y), white);
  }
  // Nothing is drawn beside the icon.
  QCOMPARE(image.pixelColor(5, 30).alpha(), 0);
  // Column 5 is left of the frame and column 36 right of it. Alpha 0 in both means that the pixmap
  // was cleared to transparent before painting.
  QCOMPARE(image.pixelColor(36, 30).alpha(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::cursorOffThenOnRestoresTheCursor()
{
  qOrvexSegmentEditorTestingEffect effect;
  qKivoSliceWidget* red = this->Views->red();
  qKivoThreeDWidget* threeD = this->Views->threeD();
  // The two views get different shapes, neither of them the default arrow, so a cursor that was
  // merely reset or taken from the other view would not pass.
  red->setCursor(Qt::CrossCursor);
  threeD->setCursor(Qt::SizeAllCursor);

  effect.cursorOff(red);
  // The cursor was set on the outer slice widget, but it is read from the VTK widget inside the
  // view, where the effect switches it.
  QCOMPARE(red->sliceView()->VTKWidget()->defaultCursor().shape(), Qt::BlankCursor);
  effect.cursorOn(red);
  QCOMPARE(red->sliceView()->VTKWidget()->defaultCursor().shape(), Qt::CrossCursor);

  // The slice view's off and on are finished by now, so the single saved cursor is free for the 3D
  // view.
  effect.cursorOff(threeD);
  QCOMPARE(threeD->threeDView()->VTKWidget()->defaultCursor().shape(), Qt::BlankCursor);
  effect.cursorOn(threeD);
  QCOMPARE(threeD->threeDView()->VTKWidget()->defaultCursor().shape(), Qt::SizeAllCursor);

  // The widgets are shared, so the shapes set here must not reach the next test.
  red->unsetCursor();
  threeD->unsetCursor();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::
  cursorOffOnASecondViewOverwritesTheSavedCursor()
{
  qOrvexSegmentEditorTestingEffect effect;
  qKivoSliceWidget* red = this->Views->red();
  qKivoThreeDWidget* threeD = this->Views->threeD();
  red->setCursor(Qt::CrossCursor);
  threeD->setCursor(Qt::SizeAllCursor);

  // One saved cursor serves all views.
  effect.cursorOff(red);
  // The first call saved the cross of the slice view; this one saves the 3D view's size-all shape
  // over it. Turning the cursor on in the slice view then gives size-all instead of the cross.
  effect.cursorOff(threeD);
  effect.cursorOn(red);
  QCOMPARE(red->sliceView()->VTKWidget()->defaultCursor().shape(), Qt::SizeAllCursor);

  red->unsetCursor();
  threeD->unsetCursor();
  effect.cursorOn(red);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::viewAccess_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("viewNodeClass");
  // The texts expected from the three lookups together, in the order in which they are called.
  QTest::addColumn<QStringList>("messages");

  QTest::newRow("slice widget: its slice view and slice node")
    << "slice"
    << "vtkKivoSliceNode" << QStringList();
  QTest::newRow("3D widget: its 3D view and view node") << "3D"
                                                        << "vtkKivoViewNode" << QStringList();
  // A null widget is an accepted input: the lookups return null without a message, unlike a widget
  // of the wrong kind.
  QTest::newRow("no widget: nothing, silently") << "none" << QString() << QStringList();
  // Three equal texts for the three lookups: window, renderer and view node.
  const QStringList unsupported{ ": Unsupported view widget type!",
                                 ": Unsupported view widget type!",
                                 ": Unsupported view widget type!" };
  QTest::newRow("scene widget without view: unsupported") << "plain" << QString() << unsupported;
  QTest::newRow("view widget of another kind (plot): unsupported")
    << "plot" << QString() << unsupported;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::viewAccess()
{
  QFETCH(QString, kind);
  QFETCH(QString, viewNodeClass);
  QFETCH(QStringList, messages);

  qKivoWidget plain;
  qKivoPlotWidget plot;
  // Whatever the chosen kind does not set stays null, and null is then the expected result. For
  // "none" the widget itself stays null too.
  qKivoWidget* widget = nullptr;
  ctkVTKAbstractView* view = nullptr;
  vtkKivoAbstractViewNode* node = nullptr;
  if (kind == "slice")
  {
    widget = this->Views->red();
    view = this->Views->red()->sliceView();
    node = this->Views->red()->kivoSliceNode();
  }
  else if (kind == "3D")
  {
    widget = this->Views->threeD();
    view = this->Views->threeD()->threeDView();
    node = this->Views->threeD()->kivoViewNode();
  }
  else if (kind == "plain")
  {
    // Only the widget is set: it exists but has no view, so window, renderer and node are expected
    // to be null.
    widget = &plain;
  }
  else if (kind == "plot")
  {
    widget = &plot;
  }

  // Made before the lookups, so that it gathers what they log.
  qOrvexSegmentEditorTestingMessages warnings;
  vtkRenderWindow* window = qOrvexSegmentEditorAbstractEffect::renderWindow(widget);
  vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(widget);
  vtkKivoAbstractViewNode* viewNode = qOrvexSegmentEditorAbstractEffect::viewNode(widget);
  QCOMPARE(warnings.texts(), messages);

  QCOMPARE(window, view ? view->renderWindow() : nullptr);
  // The expected renderer is the first one in the window's collection, found here without the
  // effect's help.
  QCOMPARE(renderer, view ? vtkRenderer::SafeDownCast(
                              view->renderWindow()->GetRenderers()->GetItemAsObject(0))
                          : nullptr);
  // Without this, a view whose window had no renderer would pass the comparison above as null
  // against null.
  QVERIFY(!view || renderer);
  QCOMPARE(viewNode, node);
  // A null node gives an empty string, which QCOMPARE takes as equal to the null QString of the
  // rows without a node.
  QCOMPARE(QString(viewNode ? viewNode->GetClassName() : ""), viewNodeClass);

  if (!view)
  {
    // Nothing to render; nothing is said either.
    qOrvexSegmentEditorAbstractEffect::scheduleRender(widget);
    qOrvexSegmentEditorAbstractEffect::forceRender(widget);
    // The count is still that of the lookups, also for the unsupported widgets: the two render
    // calls return without a message where the lookups report one.
    QCOMPARE(warnings.messages().size(), messages.size());
    return;
  }
  ctkRenderCounter renders(view->renderWindow());
  qOrvexSegmentEditorAbstractEffect::forceRender(widget);
  // forceRender draws before it returns, so the count is 1 without any event processing.
  QCOMPARE(renders.Count, 1);
  qOrvexSegmentEditorAbstractEffect::scheduleRender(widget);
  // scheduleRender only asks for a render. The count moves on once the event loop runs, which the
  // next line waits for.
  QCOMPARE(renders.Count, 1);
  QVERIFY(ctkRendersSettleAt(renders, 2));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::actorsShowAfterTheDeferredRender()
{
  qOrvexSegmentEditorTestingEffect effect;
  qKivoSliceWidget* red = this->Views->red();
  qKivoSliceView* view = red->sliceView();

  // A green horizontal line across the middle of the view, in view pixels.
  const int y = view->VTKWidget()->height() / 2;
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(20, y, 0);
  // The ends stay 20 pixels clear of the left and right borders, so the line is the view's width
  // less 40 pixels long.
  points->InsertNextPoint(view->VTKWidget()->width() - 20, y, 0);
  vtkNew<vtkPolyData> line;
  line->SetPoints(points);
  vtkNew<vtkCellArray> cells;
  const vtkIdType ends[2] = { 0, 1 };
  cells->InsertNextCell(2, ends);
  line->SetLines(cells);
  vtkNew<vtkPolyDataMapper2D> mapper;
  mapper->SetInputData(line);
  vtkNew<vtkActor2D> actor;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(0.0, 1.0, 0.0);
  // Three rows of pixels give about three times the count asked for below, so blended edge rows do
  // not matter.
  actor->GetProperty()->SetLineWidth(3);

  QImage image = ctkReadBack(*view);
  // Nothing in the view has the line's colour beforehand, so green pixels counted later come from
  // the actor.
  QCOMPARE(ctkCountPixels(image, image.rect(), IsLineColor), 0);

  ctkRenderCounter renders(view->renderWindow());
  effect.addActor2D(red, actor);
  // Adding the actor must not render by itself: several changes in a row can then share one
  // render.
  QCOMPARE(renders.Count, 0);
  QVERIFY(ctkRendersSettleAt(renders, 1));
  image = ctkReadBack(*view);
  // Leaves the picture in the working directory for looking at when the count is wrong.
  image.save("qOrvexSegmentEditorAbstractEffectViewHelpersTest-Line.png");
  const int lineLength = view->VTKWidget()->width() - 40;
  QVERIFY2(ctkCountPixels(image, image.rect(), IsLineColor) >= lineLength,
           qPrintable(QString::number(ctkCountPixels(image, image.rect(), IsLineColor))));

  // Counting starts again, so the removal is also expected to cost exactly one deferred render.
  renders.Count = 0;
  effect.removeActor2D(red, actor);
  QCOMPARE(renders.Count, 0);
  QVERIFY(ctkRendersSettleAt(renders, 1));
  image = ctkReadBack(*view);
  // The render after the removal has to clear the line; dropping the actor from the renderer alone
  // would leave the old picture on screen.
  QCOMPARE(ctkCountPixels(image, image.rect(), IsLineColor), 0);

  // 3D props go the same way into the 3D view's renderer.
  qKivoThreeDWidget* threeD = this->Views->threeD();
  // Taken once, to ask it directly whether it holds the prop. The 3D part checks membership and
  // render counts, not pixels.
  vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(threeD);
  vtkNew<vtkCubeSource> cube;
  vtkNew<vtkPolyDataMapper> cubeMapper;
  cubeMapper->SetInputConnection(cube->GetOutputPort());
  vtkNew<vtkActor> cubeActor;
  cubeActor->SetMapper(cubeMapper);
  ctkRenderCounter threeDRenders(threeD->threeDView()->renderWindow());
  effect.addActor3D(threeD, cubeActor);
  // The prop is in the renderer as soon as the call returns; only the drawing waits.
  QVERIFY(renderer->HasViewProp(cubeActor));
  QCOMPARE(threeDRenders.Count, 0);
  QVERIFY(ctkRendersSettleAt(threeDRenders, 1));
  effect.removeActor3D(threeD, cubeActor);
  QVERIFY(!renderer->HasViewProp(cubeActor));
  // Still the one render from adding the cube. The counter is not reset here, so the removal
  // brings it to 2.
  QCOMPARE(threeDRenders.Count, 1);
  QVERIFY(ctkRendersSettleAt(threeDRenders, 2));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::actorsWithoutRendererAreRefused()
{
  qOrvexSegmentEditorTestingEffect effect;
  qKivoWidget plain;
  vtkNew<vtkActor2D> actor;
  vtkNew<vtkActor> actor3D;
  qOrvexSegmentEditorTestingMessages warnings;
  // Two messages result: the renderer lookup reports the widget's type, then the actor call
  // reports that it got no renderer.
  effect.addActor2D(&plain, actor);
  QCOMPARE(warnings.texts(), QStringList({ ": Unsupported view widget type!",
                                           ": Failed to get renderer for view widget" }));
  warnings.clear();
  // For a null widget the lookup says nothing, so only the actor call's own message is left.
  effect.removeActor3D(nullptr, actor3D);
  QCOMPARE(warnings.texts(), QStringList({ ": Failed to get renderer for view widget" }));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::xyzToRasFollowsTheSliceNode()
{
  qKivoSliceWidget* red = this->Views->red();
  // The view's corner, a whole pixel, and a fractional position with z = 1, which shows that
  // neither the fraction nor z is dropped.
  const QList<QVector3D> points = { { 0, 0, 0 }, { 5, 7, 0 }, { 100.5, 33.25, 1 } };
  for (const QVector3D& point : points)
  {
    double xyz[3] = { point.x(), point.y(), point.z() };
    double ras[3];
    qOrvexSegmentEditorAbstractEffect::xyzToRas(xyz, ras, red);
    // The view's own conversion (its crosshair manager's) is the reference.
    const QList<double> expected = red->sliceView()->convertXYZToRAS({ xyz[0], xyz[1], xyz[2] });
    for (int axis = 0; axis < 3; ++axis)
    {
      // Both sides are doubles, so the tolerance can be tight; the QVector3D form below holds
      // floats and gets 1e-4.
      QVERIFY2(qAbs(ras[axis] - expected[axis]) < 1e-9,
               qPrintable(QString("%1 against %2").arg(ras[axis]).arg(expected[axis])));
    }
    const QVector3D single = qOrvexSegmentEditorAbstractEffect::xyzToRas(point, red);
    QVERIFY((single - Vector(ras)).length() < 1e-4);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::rasToXyTruncates_data()
{
  QTest::addColumn<QPointF>("xy");
  QTest::addColumn<QPoint>("expected");
  // Flooring or rounding would both give -1 for x here; only cutting off the fraction gives 0.
  QTest::newRow("x -0.7 truncated toward zero is 0") << QPointF(-0.7, 20.25) << QPoint(0, 20);
  // Rounding would give (11, 21).
  QTest::newRow("x 10.9 truncated is 10") << QPointF(10.9, 20.75) << QPoint(10, 20);
  // The way to RAS and back can end a hair below 300, where bare truncation would give 299. The
  // row asks for 300 all the same.
  QTest::newRow("whole pixel stays") << QPointF(300, 200) << QPoint(300, 200);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::rasToXyTruncates()
{
  QFETCH(QPointF, xy);
  QFETCH(QPoint, expected);
  qKivoSliceWidget* red = this->Views->red();
  double xyArray[2] = { xy.x(), xy.y() };
  double ras[3];
  // The RAS point is made from the row's XY, so rasToXy has to undo this conversion before it
  // truncates.
  qOrvexSegmentEditorAbstractEffect::xyToRas(xyArray, ras, red);
  QCOMPARE(qOrvexSegmentEditorAbstractEffect::rasToXy(ras, red), expected);
  // The same point in floats. The lost digits must not move it to the neighbouring pixel.
  QCOMPARE(qOrvexSegmentEditorAbstractEffect::rasToXy(Vector(ras), red), expected);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::xyzToIjkGivesTheNearestVoxel_data()
{
  QTest::addColumn<QVector3D>("continuousIndex");
  QTest::addColumn<QString>("transform");
  QTest::addColumn<QVector3D>("expected");
  QTest::addColumn<QStringList>("messages");

  // 2.5 goes up to 3, 3.49 down to 3 and 1.2 down to 1.
  QTest::newRow("nearest voxel, halves rounded up")
    << QVector3D(2.5, 3.49, 1.2) << "none" << QVector3D(3, 3, 1) << QStringList();
  // A point beside the image must not land on its border voxels.
  QTest::newRow("more than half a voxel before the first voxel is outside the image")
    << QVector3D(2.5, 3.49, -0.6) << "none" << QVector3D(3, 3, -1) << QStringList();
  // floor(-0.5 + 0.5) = 0. Rounding halves away from zero would give -1 and lose the outer half of
  // the first voxel.
  QTest::newRow("half a voxel before the first voxel is the first voxel")
    << QVector3D(0.2, -0.5, 0.0) << "none" << QVector3D(0, 0, 0) << QStringList();
  // The test moves the world point along with the image, so the index must come out as without a
  // transform.
  QTest::newRow("linear parent transform is undone")
    << QVector3D(2.5, 3.49, 1.2) << "linear" << QVector3D(3, 3, 1) << QStringList();
  // The index is that of the image without its parent, and the message tells that the parent was
  // left out.
  QTest::newRow("non-linear parent transform is reported and ignored")
    << QVector3D(2.5, 3.49, 1.2) << "non-linear" << QVector3D(3, 3, 1)
    << QStringList{ ": Parent transform is non-linear, which cannot be handled! Skipping." };
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::xyzToIjkGivesTheNearestVoxel()
{
  QFETCH(QVector3D, continuousIndex);
  QFETCH(QString, transform);
  QFETCH(QVector3D, expected);
  QFETCH(QStringList, messages);

  qKivoSliceWidget* red = this->Views->red();
  // Spacing and origin exact in binary, so that halves stay halves.
  vtkNew<vtkOrientedImageData> image;
  // No scalars are allocated: the conversion needs only the image's geometry.
  image->SetDimensions(10, 10, 10);
  image->SetSpacing(0.5, 0.25, 2.0);
  image->SetOrigin(1.25, -3.5, 2.0);

  vtkSmartPointer<vtkKivoTransformNode> parent;
  vtkNew<vtkMatrix4x4> imageToWorld;
  image->GetImageToWorldMatrix(imageToWorld);
  if (transform == "linear")
  {
    auto linear = vtkSmartPointer<vtkKivoLinearTransformNode>::New();
    vtkNew<vtkMatrix4x4> shift;
    shift->SetElement(0, 3, 10.0);
    shift->SetElement(1, 3, -4.0);
    linear->SetMatrixTransformToParent(shift);
    // The image's own matrix applies first, then the shift. Index x = 2.5 lies at 2.5 * 0.5 + 1.25
    // = 2.5 in the image's frame and at 12.5 in the world. Multiply4x4 allows its result to be one
    // of its inputs.
    vtkMatrix4x4::Multiply4x4(shift, imageToWorld, imageToWorld);
    parent = linear;
  }
  else if (transform == "non-linear")
  {
    parent = vtkSmartPointer<vtkKivoTransformNode>::New();
    vtkNew<vtkPoints> landmarks;
    landmarks->InsertNextPoint(0, 0, 0);
    landmarks->InsertNextPoint(10, 0, 0);
    landmarks->InsertNextPoint(0, 10, 0);
    landmarks->InsertNextPoint(0, 0, 10);
    vtkNew<vtkThinPlateSplineTransform> warp;
    // Source and target landmarks are the same, so the warp moves nothing, but its type is still
    // non-linear. imageToWorld stays as it is, since the parent is expected to be ignored.
    warp->SetSourceLandmarks(landmarks);
    warp->SetTargetLandmarks(landmarks);
    parent->SetAndObserveTransformToParent(warp);
  }
  if (parent)
  {
    // In the scene for this row only; it is removed at the end, so that the next row starts
    // without it.
    this->Views->Scene->AddNode(parent);
  }

  // The world position of the continuous index, as XYZ of the view's own conversion.
  const double index[4] = { continuousIndex.x(), continuousIndex.y(), continuousIndex.z(), 1.0 };
  double world[4];
  imageToWorld->MultiplyPoint(index, world);
  const QList<double> xyz = red->sliceView()->convertRASToXYZ({ world[0], world[1], world[2] });
  double xyzArray[3] = { xyz[0], xyz[1], xyz[2] };

  qOrvexSegmentEditorTestingMessages warnings;
  // No row expects a 7, so an output left unwritten would fail.
  int ijk[3] = { 7, 7, 7 };
  qOrvexSegmentEditorAbstractEffect::xyzToIjk(xyzArray, ijk, red, image, parent);
  QCOMPARE(QVector3D(ijk[0], ijk[1], ijk[2]), expected);
  QCOMPARE(warnings.texts(), messages);

  if (parent)
  {
    this->Views->Scene->RemoveNode(parent);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::xyFormsTakeZeroForZ()
{
  qKivoSliceWidget* red = this->Views->red();
  vtkNew<vtkOrientedImageData> image;
  image->SetDimensions(10, 10, 10);
  image->SetSpacing(0.5, 0.5, 2.0);
  image->SetOrigin(-150.0, -100.0, 0.0);

  double xyz[3] = { 5, 7, 0 };
  int fromXyz[3];
  qOrvexSegmentEditorAbstractEffect::xyzToIjk(xyz, fromXyz, red, image);
  // The array form with z = 0 serves as the reference; its rounding is tested above. The other
  // forms must agree with it exactly.
  const QVector3D expected(fromXyz[0], fromXyz[1], fromXyz[2]);

  double xy[2] = { 5, 7 };
  int fromArray[3];
  qOrvexSegmentEditorAbstractEffect::xyToIjk(xy, fromArray, red, image);
  QCOMPARE(QVector3D(fromArray[0], fromArray[1], fromArray[2]), expected);
  int fromPoint[3];
  qOrvexSegmentEditorAbstractEffect::xyToIjk(QPoint(5, 7), fromPoint, red, image);
  QCOMPARE(QVector3D(fromPoint[0], fromPoint[1], fromPoint[2]), expected);
  QCOMPARE(qOrvexSegmentEditorAbstractEffect::xyToIjk(QPoint(5, 7), red, image), expected);
  QCOMPARE(qOrvexSegmentEditorAbstractEffect::xyzToIjk(QVector3D(5, 7, 0), red, image), expected);

  double ras[3];
  qOrvexSegmentEditorAbstractEffect::xyzToRas(xyz, ras, red);
  double rasFromPoint[3];
  qOrvexSegmentEditorAbstractEffect::xyToRas(QPoint(5, 7), rasFromPoint, red);
  // Both sides pass through the same narrowing to float, so they can be compared without a
  // tolerance of the test's own.
  QCOMPARE(Vector(rasFromPoint), Vector(ras));
  QCOMPARE(qOrvexSegmentEditorAbstractEffect::xyToRas(QPoint(5, 7), red), Vector(ras));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::conversionsWithoutSliceNodeGiveZero()
{
  // A slice widget that shows no slice node.
  qKivoSliceWidget empty;
  vtkNew<vtkOrientedImageData> image;
  image->SetDimensions(2, 2, 2);

  qOrvexSegmentEditorTestingMessages warnings;
  double xyz[3] = { 5, 7, 1 };
  // Filled with 9 to show that zeros are really written and not just left there.
  double ras[3] = { 9, 9, 9 };
  qOrvexSegmentEditorAbstractEffect::xyzToRas(xyz, ras, &empty);
  QCOMPARE(Vector(ras), QVector3D(0, 0, 0));
  // The second conversion reports the missing slice node again, which makes two equal messages.
  QCOMPARE(qOrvexSegmentEditorAbstractEffect::rasToXy(QVector3D(1, 2, 3), &empty), QPoint(0, 0));
  QCOMPARE(warnings.texts(),
           QStringList({ ": Failed to get slice node!", ": Failed to get slice node!" }));

  // Without widget or image the index is zero and nothing is said.
  warnings.clear();
  int ijk[3] = { 7, 7, 7 };
  qOrvexSegmentEditorAbstractEffect::xyzToIjk(xyz, ijk, nullptr, image);
  QCOMPARE(QVector3D(ijk[0], ijk[1], ijk[2]), QVector3D(0, 0, 0));
  // Set again after the first call wrote zeros, so that the second call has something to
  // overwrite.
  ijk[0] = 7;
  qOrvexSegmentEditorAbstractEffect::xyzToIjk(xyz, ijk, this->Views->red(), nullptr);
  QCOMPARE(QVector3D(ijk[0], ijk[1], ijk[2]), QVector3D(0, 0, 0));
  QVERIFY(warnings.messages().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::sliceSpacing_data()
{
  QTest::addColumn<bool>("prescribed");
  QTest::addColumn<double>("expected");
  QTest::newRow("prescribed spacing (1, 1, 2.5) gives 2.5") << true << 2.5;
  // The 2.0 is the voxel size of the shown volume along the slice normal.
  QTest::newRow("automatic spacing follows the volume's voxels along the normal") << false << 2.0;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectViewHelpersTest::sliceSpacing()
{
  QFETCH(bool, prescribed);
  QFETCH(double, expected);
  qKivoSliceWidget* red = this->Views->red();
  vtkKivoSliceNode* sliceNode = red->kivoSliceNode();
  // Set in both rows: in automatic mode the 2.5 must have no effect, so only the mode decides.
  sliceNode->SetPrescribedSliceSpacing(1.0, 1.0, 2.5);
  if (prescribed)
  {
    sliceNode->SetSliceSpacingModeToPrescribed();
  }
  QCOMPARE(qOrvexSegmentEditorAbstractEffect::sliceSpacing(red), expected);
  // Back to automatic, which the next row relies on, as it does not set the mode itself.
  sliceNode->SetSliceSpacingModeToAutomatic();
}

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(qOrvexSegmentEditorAbstractEffectViewHelpersTest)
#include "qOrvexSegmentEditorAbstractEffectViewHelpersTest.moc"
