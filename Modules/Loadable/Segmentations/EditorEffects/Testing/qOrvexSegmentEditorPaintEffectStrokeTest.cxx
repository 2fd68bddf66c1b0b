// Strokes of the paint effect from real mouse, wheel and key events on the views of the
// application's four-up layout, handed to the effect as the segment editor hands them, judged
// by the voxels of the segments: delayed and immediate painting, interpolated stroke points,
// brush scaling, colour smudge, pixel mode, the hidden-segment question, deactivation, the
// stamping call for scripts, refused applications and strokes in the 3D view.
//
// The volume and the segmentation's grid are 61 x 51 x 21 voxels of 1 mm from the origin, so
// that a voxel's index is its world position; Red shows slice 10 with half-millimetre pixels.

#include "qOrvexSegmentEditorEraseEffect.h"
#include "qOrvexSegmentEditorPaintEffect.h"
#include "qOrvexSegmentEditorPaintEffect_p.h"

#include "qOrvexSegmentEditorTestingEditor.h"
#include "qOrvexSegmentEditorTestingMessages.h"
#include "qOrvexSegmentEditorTestingStrokes.h"
#include "qOrvexTestingApplications.h"

#include "qOrvexLayoutManager.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "ctkMessageBox.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoSliceLogicTesting.h"

#include "vtkKivoLayoutNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>

#include <QSet>
#include <QSettings>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
/// The paint effect with its private object reachable.
class Paint : public qOrvexSegmentEditorPaintEffect
{
public:
  // Tests read strokePoints and strokeActive through this, and two of them put points straight
  // into strokePoints to have a stroke without any mouse event.
  qOrvexSegmentEditorPaintEffectPrivate* d() { return this->d_func(); }
};

/// Brush preview and brush pixels over the grey volume.
bool isYellowish(const QColor& color)
{
  // A grey pixel has equal channels, so it cannot be above 110 in red and below 90 in blue at
  // once: (120, 120, 120) fails on blue. The volume therefore never adds to the count, whatever
  // its window and level.
  return color.red() > 110 && color.green() > 110 && color.blue() < 90;
}

// The whole view is counted, so a number means little alone. The delayed stroke test compares it
// with the count for the resting brush.
int yellowishPixels(const QImage& image)
{
  return ctkCountPixels(image, image.rect(), isYellowish);
}

/// A voxel index as text, for sets of voxels.
QString voxelKey(const QVector3D& world)
{
  // lround takes halves away from zero, so (20.5, 24.4, 10) becomes "21,24,10". This works as a
  // voxel index only because the grid has 1 mm spacing and starts at the origin; another spacing
  // would need a real conversion.
  return QString("%1,%2,%3")
    .arg(std::lround(world.x()))
    .arg(std::lround(world.y()))
    .arg(std::lround(world.z()));
}

// Points that fall in one voxel merge into one key and the order is lost, so comparing two sets
// tells missing and extra voxels and nothing else.
QSet<QString> voxelKeys(const QList<QVector3D>& voxels)
{
  QSet<QString> keys;
  for (const QVector3D& voxel : voxels)
    keys.insert(voxelKey(voxel));
  return keys;
}

/// In-plane rounding of stroke points to voxel centres moves a stamp by up to this much.
const double RoundingTolerance = 0.75;
} // namespace

// Fixture for the paint and erase strokes. The application's scene, layout and volume are made
// once and shared, while the segmentation, editor node, editor, effects and event forwarders are
// made anew by init() and destroyed by cleanup() around each test function and each data row. A
// test drives RedUser or ThreeDUser, the forwarders hand the resulting view events to Editor and
// keep the answers of its active effect, and the test then reads those answers, the saved states
// and the voxels.
class qOrvexSegmentEditorPaintEffectStrokeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Runs once before the tests; when a check in it fails, QtTest runs none of the test functions.
  void initTestCase();
  void cleanupTestCase();
  // Runs before each data row as well, so a row never sees the voxels or brush settings of the row
  // before it.
  void init();
  void cleanup();

  // QtTest pairs a slot with the one of the same name ending in _data, so the two names must be
  // changed together.
  void delayedStrokePaintsABandOnRelease_data();
  void delayedStrokePaintsABandOnRelease();
  // Counts saved undo states to see that press, moves and release each apply the stroke when
  // painting is not delayed.
  void immediatePaintAppliesEachPoint();
  // Reads the stroke points between move and release, since the release empties them.
  void oneLongMoveAddsInterpolatedPoints();
  void wheelAndKeysScaleTheBrush_data();
  void wheelAndKeysScaleTheBrush();
  // Steps that would pass a limit must end on it: 100 mm at the top, 0.01 mm at the bottom.
  void scalingStaysWithinTheDiameterLimits();
  void controlPressStartsNothing();
  void colorSmudgePaintsTheSegmentUnderTheStart();
  void colorSmudgeErasesWhenStartedOnNothing();
  // Compares whole voxel sets instead of samples, so one voxel too many in any slice fails the
  // test.
  void pixelModeChangesExactlyTheVoxelsUnderThePoints_data();
  void pixelModeChangesExactlyTheVoxelsUnderThePoints();
  void eraseStrokeRemoves_data();
  void eraseStrokeRemoves();
  // The press that brings up the question must be used up by it and must not start a stroke.
  void hiddenSegmentQuestionTakesThePress();
  void deactivationDropsTheStroke();
  // Calls the stamping function directly with points put in by hand, and checks the labelmap and
  // the extent it returns.
  void paintBrushesIntoLabelmapOnlyStamps();
  // Takes away one of the three things paintApply needs in each row and expects a message, with no
  // voxel and no undo state changed.
  void paintApplyNeedsModifierNodeAndSegmentation_data();
  void paintApplyNeedsModifierNodeAndSegmentation();
  void threeDViewKeepsItsMouseUnlessEditingIn3D();
  void threeDStrokePaintsAtThePickedSurface();

private:
  // Looked up on each call; the widget belongs to the layout manager, so callers must not delete
  // it.
  qKivoSliceWidget* red() const { return this->Manager->sliceWidget("Red"); }
  qKivoThreeDWidget* threeD() const { return this->Manager->threeDWidget(0); }
  /// An unsigned char image of the segmentation's grid, every voxel 0.
  vtkSmartPointer<vtkOrientedImageData> emptyLayer() const;
  /// Sets the voxels i0..i1, j0..j1 of every slice.
  static void fillBlock(vtkOrientedImageData* layer, int i0, int i1, int j0, int j1, int value);
  // The label is what tells segments in one layer apart: A and C share a layer and own the voxels
  // of value 1 and 2. Segments that share a layer need different labels.
  void addSegment(const char* id, vtkOrientedImageData* layer, int label);
  /// Red's display pixel (bottom-left origin) over a world position of its slice.
  QPoint redPixel(double x, double y) const;
  QVector3D redWorld(const QPoint& pixel) const;
  QList<QVector3D> voxels(const char* id) const
  {
    return qOrvexSegmentEditorTestingVoxels(this->Segmentation, id);
  }
  bool hasVoxel(const char* id, int i, int j, int k) const
  {
    // The text must have the same form as voxelKey() makes. The set is rebuilt on each call, which
    // is fine for a few lookups on this small grid.
    return voxelKeys(this->voxels(id)).contains(QString("%1,%2,%3").arg(i).arg(j).arg(k));
  }
  /// The answers the active effect gave to the events of that kind in Red.
  QList<bool> redAnswers(unsigned long event) const { return this->RedEvents->answers(event); }

  // Owned by the application and shared by the tests, so cleanup() takes out the nodes that init()
  // put in.
  vtkKivoScene* Scene = nullptr;
  QWidget* Viewport = nullptr;
  qOrvexLayoutManager* Manager = nullptr;
  vtkKivoScalarVolumeNode* Volume = nullptr;
  vtkKivoSegmentationNode* Segmentation = nullptr;
  vtkKivoSegmentEditorNode* EditorNode = nullptr;
  qOrvexSegmentEditorTestingEditor* Editor = nullptr;
  // Made and deleted by the test, not by the editor that it is set up in.
  Paint* PaintEffect = nullptr;
  qOrvexSegmentEditorEraseEffect* EraseEffect = nullptr;
  // Forwarders hand the events of one view's interactor to Editor and keep the answers in Events:
  // true when the effect used the event, false when it was left to the view.
  std::unique_ptr<qOrvexSegmentEditorTestingForwarder> RedEvents;
  std::unique_ptr<qOrvexSegmentEditorTestingForwarder> ThreeDEvents;
  // Yellow and Green also forward their events, as in the application, though no test reads their
  // answers.
  std::vector<std::unique_ptr<qOrvexSegmentEditorTestingForwarder>> OtherEvents;
  std::unique_ptr<qOrvexSegmentEditorTestingUser> RedUser;
  std::unique_ptr<qOrvexSegmentEditorTestingUser> ThreeDUser;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::initTestCase()
{
  // Slice views ask the segmentations manager what is shown under the mouse (colour smudge).
  vtkKivoSliceViewDisplayableManagerFactory* factory =
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance();
  // The factory is one instance for the process, so the name may already be registered.
  if (!factory->IsDisplayableManagerRegistered("vtkKivoSegmentationsDisplayableManager2D"))
  {
    factory->RegisterDisplayableManager("vtkKivoSegmentationsDisplayableManager2D");
  }
  qOrvexApplication* application = qOrvexApplication::application();
  QVERIFY(application);
  this->Scene = application->kivoScene();
  // init() later has the scene create segmentation nodes by class name, so the class must be known
  // to the scene first.
  vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
  // The application's scene may already hold a selection node; a second one is not wanted.
  if (!this->Scene->GetFirstNodeByClass("vtkKivoSelectionNode"))
  {
    this->Scene->AddNewNodeByClass("vtkKivoSelectionNode");
  }
  this->Viewport = new QWidget;
  this->Manager = new qOrvexLayoutManager(this->Viewport);
  this->Manager->setKivoScene(this->Scene);
  application->setLayoutManager(this->Manager);
  this->Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpView);
  // One value everywhere gives an even grey background, so any yellow in a picture of the view
  // comes from the brush or the stroke.
  this->Volume = vtkKivoTestingAddVolume(this->Scene, { 61, 51, 21 }, { 1.0, 1.0, 1.0 },
                                         [](int, int, int) { return 100.0; });
  QVERIFY(this->Volume);
  // The views need their final size before the slices are fitted and before init() works out the
  // field of view from their pixel dimensions.
  QVERIFY(ctkShowAndSettle(*this->Viewport, QSize(800, 600)));
  QVERIFY(this->red() && this->threeD());
  for (const QString& name : this->Manager->sliceViewNames())
  {
    qKivoSliceWidget* widget = this->Manager->sliceWidget(name);
    widget->kivoSliceCompositeNode()->SetBackgroundVolumeID(this->Volume->GetID());
    widget->fitSliceToBackground();
  }
  // The 21 slices lie at 0 to 20 mm, so fitting puts Red on the middle one, 10. redPixel() and the
  // expected slice numbers rest on this.
  QCOMPARE(this->red()->sliceLogic()->GetSliceOffset(), 10.0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::cleanupTestCase()
{
  // The application must let go of the manager before it is deleted, or it would keep a dangling
  // pointer.
  qOrvexApplication::application()->setLayoutManager(nullptr);
  // The manager was built on the viewport, so it goes first and never outlives it.
  delete this->Manager;
  delete this->Viewport;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::init()
{
  vtkKivoSliceNode* redNode = this->red()->kivoSliceNode();
  const int* dimensions = redNode->GetDimensions();
  // A field of view of half a millimetre per pixel in both directions: 400 pixels show 200 mm. The
  // pixel steps in the tests depend on it, 3 pixels being 1.5 mm and 20 pixels 10 mm. It is set
  // before each test because a test may leave the view zoomed or on another slice.
  redNode->SetFieldOfView(dimensions[0] * 0.5, dimensions[1] * 0.5, redNode->GetFieldOfView()[2]);
  this->red()->sliceLogic()->SetSliceOffset(10.0);

  this->Segmentation = vtkKivoSegmentationNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));
  // The hidden-segment test switches A's visibility through this display node.
  this->Segmentation->CreateDefaultDisplayNodes();
  // Must come before emptyLayer(), which reads the geometry back from the segmentation's
  // conversion parameter.
  QVERIFY(this->Segmentation->SetReferenceImageGeometryParameterFromVolumeNode(this->Volume));
  // A and C share one layer, B has another.
  auto first = this->emptyLayer();
  auto second = this->emptyLayer();
  this->addSegment("A", first, 1);
  this->addSegment("B", second, 1);
  this->addSegment("C", first, 2);
  // Guards the set-up: the tests write label values straight into the layers, and 1 and 2 mean A
  // and C only while those two still share one.
  QCOMPARE(this->Segmentation->GetSegmentation()->GetNumberOfLayers(), 2);

  this->EditorNode = vtkKivoSegmentEditorNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoSegmentEditorNode"));
  // The segmentation is set before the selected segment, whose ID refers to it.
  this->EditorNode->SetAndObserveSegmentationNode(this->Segmentation);
  this->EditorNode->SetSelectedSegmentID("A");
  this->Editor = new qOrvexSegmentEditorTestingEditor;
  this->Editor->setParameterSetNode(this->EditorNode);
  this->PaintEffect = new Paint;
  this->EraseEffect = new qOrvexSegmentEditorEraseEffect;
  // Both effects must be known to the editor before one of them can be made active by its name.
  this->Editor->setUpEffect(this->PaintEffect);
  this->Editor->setUpEffect(this->EraseEffect);
  this->Editor->setActiveEffectByName("Paint");
  // An absolute diameter keeps the brush the same whatever the size of the view. The 5 mm set next
  // give the radius of 2.5 mm that the distance checks use.
  this->PaintEffect->setCommonParameter("BrushDiameterIsRelative", 0);
  this->PaintEffect->setCommonParameter("BrushAbsoluteDiameter", 5.0);

  // Made after the editor and its active effect, so no event is forwarded to a half-built editor.
  this->RedEvents = std::make_unique<qOrvexSegmentEditorTestingForwarder>(
    this->Editor, this->red(), this->red()->sliceView()->interactor());
  this->ThreeDEvents = std::make_unique<qOrvexSegmentEditorTestingForwarder>(
    this->Editor, this->threeD(), this->threeD()->threeDView()->interactor());
  for (const char* name : { "Yellow", "Green" })
  {
    qKivoSliceWidget* widget = this->Manager->sliceWidget(name);
    this->OtherEvents.push_back(std::make_unique<qOrvexSegmentEditorTestingForwarder>(
      this->Editor, widget, widget->sliceView()->interactor()));
  }
  this->RedUser = std::make_unique<qOrvexSegmentEditorTestingUser>(this->red()->sliceView());
  this->ThreeDUser = std::make_unique<qOrvexSegmentEditorTestingUser>(this->threeD()->threeDView());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::cleanup()
{
  // The forwarders hold a pointer to Editor, so they go before it; an event arriving later would
  // otherwise reach a deleted editor.
  this->RedEvents.reset();
  this->ThreeDEvents.reset();
  this->OtherEvents.clear();
  this->RedUser.reset();
  this->ThreeDUser.reset();
  // The effects were set up in the editor and are deleted while it still exists.
  delete this->PaintEffect;
  this->PaintEffect = nullptr;
  delete this->EraseEffect;
  this->EraseEffect = nullptr;
  delete this->Editor;
  this->Editor = nullptr;
  // The nodes leave the scene last, once no effect or editor of this test uses them.
  this->Scene->RemoveNode(this->EditorNode);
  this->Scene->RemoveNode(this->Segmentation);
  this->EditorNode = nullptr;
  this->Segmentation = nullptr;
}

//-----------------------------------------------------------------------------
vtkSmartPointer<vtkOrientedImageData> qOrvexSegmentEditorPaintEffectStrokeTest::emptyLayer() const
{
  auto layer = vtkSmartPointer<vtkOrientedImageData>::New();
  // Allocates one unsigned char per voxel with the reference geometry, so a layer lines up voxel
  // for voxel with the volume.
  vtkSegmentationConverter::DeserializeImageGeometry(
    this->Segmentation->GetSegmentation()->GetConversionParameter(
      vtkSegmentationConverter::GetReferenceImageGeometryParameterName()),
    layer, true, VTK_UNSIGNED_CHAR, 1);
  // New image memory is not set to anything, and a stray 1 or 2 would count as a voxel of a
  // segment.
  vtkOrientedImageDataResample::FillImage(layer, 0);
  return layer;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::fillBlock(vtkOrientedImageData* layer, int i0,
                                                         int i1, int j0, int j1, int value)
{
  // Only the slice range comes from the extent. The caller must keep i within 0 to 60 and j within
  // 0 to 50.
  const int* e = layer->GetExtent();
  for (int k = e[4]; k <= e[5]; ++k)
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i)
        layer->SetScalarComponentFromDouble(i, j, k, 0, value);
  // Writing single voxels does not mark the image as changed, so one call after the loops tells
  // those who depend on its modification time.
  layer->Modified();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::addSegment(const char* id,
                                                          vtkOrientedImageData* layer, int label)
{
  // A failing check in this helper returns from the helper alone; init() goes on to its own
  // checks.
  vtkNew<vtkSegment> segment;
  segment->SetName(id);
  segment->SetLabelValue(label);
  // The layer is passed by pointer, and A and C get the same one, which is how they come to share
  // it.
  segment->AddRepresentation("Binary labelmap", layer);
  QVERIFY(this->Segmentation->GetSegmentation()->AddSegment(segment, id));
}

//-----------------------------------------------------------------------------
QPoint qOrvexSegmentEditorPaintEffectStrokeTest::redPixel(double x, double y) const
{
  // The z of 10 must match the slice offset set in init(). The result is in whole pixels, so it
  // may stand for a position a fraction of a millimetre away; tests that need the real one convert
  // the pixel back with redWorld().
  return qOrvexSegmentEditorAbstractEffect::rasToXy(QVector3D(x, y, 10.0), this->red());
}

//-----------------------------------------------------------------------------
QVector3D qOrvexSegmentEditorPaintEffectStrokeTest::redWorld(const QPoint& pixel) const
{
  return qOrvexSegmentEditorAbstractEffect::xyToRas(pixel, this->red());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::delayedStrokePaintsABandOnRelease_data()
{
  QTest::addColumn<int>("sphere");
  QTest::addColumn<int>("slices");
  // A disc lies in the slice plane, so slice 10 alone is painted.
  QTest::newRow("disc paints one slice") << 0 << 1;
  // A sphere of radius 2.5 mm centred at z = 10 holds the slice centres 8 to 12, five of them; 7
  // and 13 are 3 mm away.
  QTest::newRow("sphere paints a tube across slices") << 1 << 5;
}

void qOrvexSegmentEditorPaintEffectStrokeTest::delayedStrokePaintsABandOnRelease()
{
  QFETCH(int, sphere);
  QFETCH(int, slices);
  this->PaintEffect->setCommonParameter("BrushSphere", sphere);
  const QPoint from = this->redPixel(20.0, 25.0);
  const QPoint to = this->redPixel(40.0, 25.0);
  // The path is measured from the pixels' own positions, so the rounding in redPixel() does not
  // count against the painted voxels.
  const QVector3D start = this->redWorld(from);
  const QVector3D end = this->redWorld(to);

  // Moving without a button shows the resting brush, which gives the number of pixels to compare
  // the stroke with.
  this->RedUser->move(from.x(), from.y());
  const int brushOnly = yellowishPixels(ctkReadBack(*this->red()->sliceView()));
  QVERIFY(brushOnly > 0);
  this->RedUser->press(from.x(), from.y());
  for (int i = 1; i <= 4; ++i)
  {
    // Multiplying before dividing keeps the steps whole and makes the last move land on the end:
    // 40 pixels give 10, 20, 30 and 40. Each step is 5 mm, as wide as the brush, so gaps would
    // show if points were not filled in.
    this->RedUser->move(from.x() + (to.x() - from.x()) * i / 4, from.y());
  }
  // Until the release the segment is as it was, while Red previews the stroke.
  QCOMPARE(this->redAnswers(vtkCommand::LeftButtonPressEvent), QList<bool>({ true }));
  QVERIFY(this->voxels("A").isEmpty());
  QCOMPARE(this->Editor->SavedStates, 0);
  const QImage during = ctkReadBack(*this->red()->sliceView());
  // Kept for looking at, one picture for each row; no check depends on it.
  during.save(QString("qOrvexSegmentEditorPaintEffectStrokeTest-preview-%1.png").arg(sphere));
  // If both are drawn filled, the band covers about 20 x 5 + 19.6 = 120 square millimetres and the
  // single disc 19.6, some six times less. A factor of 4 leaves room for drawing differences.
  QVERIFY2(yellowishPixels(during) > 4 * brushOnly,
           qPrintable(QString("%1 / %2").arg(yellowishPixels(during)).arg(brushOnly)));

  this->RedUser->release(to.x(), to.y());
  QCOMPARE(this->redAnswers(vtkCommand::LeftButtonReleaseEvent), QList<bool>({ true }));
  // The whole stroke is one undo step, however many moves it had.
  QCOMPARE(this->Editor->SavedStates, 1);
  const QList<QVector3D> painted = this->voxels("A");
  QVERIFY(!painted.isEmpty());
  QSet<int> paintedSlices;
  double widest = 0.0;
  for (const QVector3D& voxel : painted)
  {
    paintedSlices.insert(std::lround(voxel.z()));
    const double distance = qOrvexSegmentEditorTestingDistance(voxel, start, end);
    // The brush radius plus the allowance for rounding, 3.25 mm in all.
    QVERIFY2(distance <= 2.5 + RoundingTolerance, qPrintable(voxelKey(voxel)));
    widest = std::max(widest, distance);
  }
  QCOMPARE(paintedSlices.size(), slices);
  QVERIFY(paintedSlices.contains(10));
  // The upper limit alone would also pass for a line one voxel thin, so the band must reach at
  // least 2 mm from the path.
  QVERIFY(widest >= 2.0);
  // The whole path is covered on Red's slice.
  for (int x = 20; x <= 40; ++x)
  {
    // With samples 1 mm apart from 20 to 40, a gap between two stamps cannot go unseen.
    QVERIFY2(this->hasVoxel("A", x, 25, 10), qPrintable(QString::number(x)));
  }
  // Only the selected segment changed; the stroke is over.
  QVERIFY(this->voxels("B").isEmpty() && this->voxels("C").isEmpty());
  QCOMPARE(this->PaintEffect->d()->strokePoints->GetNumberOfPoints(), vtkIdType(0));
  QVERIFY(!this->PaintEffect->d()->strokeActive);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::immediatePaintAppliesEachPoint()
{
  // Without delay each point is applied as it comes, so voxels and undo states change during the
  // stroke.
  this->PaintEffect->setDelayedPaint(false);
  const QPoint from = this->redPixel(20.0, 25.0);
  this->RedUser->press(from.x(), from.y());
  QCOMPARE(this->Editor->SavedStates, 1);
  const int afterPress = this->voxels("A").size();
  QVERIFY(afterPress > 0);
  // Points 1.5 mm apart: no point in between.
  this->RedUser->move(from.x() + 3, from.y());
  // One more undo state for each move, since 3 pixels are 1.5 mm and give one new point.
  QCOMPARE(this->Editor->SavedStates, 2);
  this->RedUser->move(from.x() + 6, from.y());
  QCOMPARE(this->Editor->SavedStates, 3);
  QVERIFY(this->voxels("A").size() > afterPress);
  this->RedUser->release(from.x() + 6, from.y());
  // The release applies the stroke as well, which makes four: press, two moves, release.
  QCOMPARE(this->Editor->SavedStates, 4);
  QCOMPARE(this->PaintEffect->d()->strokePoints->GetNumberOfPoints(), vtkIdType(0));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::oneLongMoveAddsInterpolatedPoints()
{
  const QPoint from = this->redPixel(20.0, 25.0);
  // 20 pixels of half a millimetre: 10 mm, with points at most 1 mm apart.
  this->RedUser->press(from.x(), from.y());
  this->RedUser->move(from.x() + 20, from.y());
  vtkPoints* points = this->PaintEffect->d()->strokePoints;
  // 10 mm in steps of 1 mm are 10 intervals and so 11 points, both ends included. This must be
  // read before the release, which clears the stroke.
  QCOMPARE(points->GetNumberOfPoints(), vtkIdType(11));
  const QVector3D start = this->redWorld(from);
  const QVector3D end = this->redWorld(QPoint(from.x() + 20, from.y()));
  QCOMPARE(QVector3D(points->GetPoint(0)[0], points->GetPoint(0)[1], points->GetPoint(0)[2]),
           start);
  QCOMPARE(QVector3D(points->GetPoint(10)[0], points->GetPoint(10)[1], points->GetPoint(10)[2]),
           end);
  QSet<QString> between;
  for (vtkIdType i = 1; i < 10; ++i)
  {
    const QVector3D point(points->GetPoint(i)[0], points->GetPoint(i)[1], points->GetPoint(i)[2]);
    // The points must lie on the straight line between the ends; the small limit allows for float
    // rounding.
    QVERIFY(qOrvexSegmentEditorTestingDistance(point, start, end) < 1e-4);
    // Neighbours 1 mm apart fall into different voxels, so equal keys would mean repeated or
    // bunched points.
    between.insert(voxelKey(point));
  }
  // Nine distinct points 1 mm apart.
  QCOMPARE(between.size(), 9);
  this->RedUser->release(from.x() + 20, from.y());
  // Points filled in within a move do not add undo states.
  QCOMPARE(this->Editor->SavedStates, 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::wheelAndKeysScaleTheBrush_data()
{
  QTest::addColumn<QString>("input");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<bool>("relative");
  QTest::addColumn<uint>("event");
  QTest::addColumn<bool>("used");
  QTest::addColumn<double>("factor");

  // Event ids go into the table as uint, which QTest can store in a column without declaring a
  // type for it.
  const uint forward = vtkCommand::MouseWheelForwardEvent;
  const uint backward = vtkCommand::MouseWheelBackwardEvent;
  const uint left = vtkCommand::MouseWheelLeftEvent;
  const uint right = vtkCommand::MouseWheelRightEvent;
  const uint key = vtkCommand::KeyPressEvent;
  const uint move = vtkCommand::MouseMoveEvent;
  // Either way of giving the diameter is tried, because each is kept in its own parameter and the
  // scaling must change the one in use.
  for (bool relative : { true, false })
  {
    const QString mode = relative ? " (relative)" : " (absolute)";
    QTest::newRow(qPrintable("shift + wheel forward grows" + mode))
      << "forward" << true << relative << forward << true << 1.2;
    QTest::newRow(qPrintable("shift + wheel backward shrinks" + mode))
      << "backward" << true << relative << backward << true << 0.8;
    QTest::newRow(qPrintable("shift + wheel left grows" + mode))
      << "left" << true << relative << left << true << 1.2;
    QTest::newRow(qPrintable("shift + wheel right shrinks" + mode))
      << "right" << true << relative << right << true << 0.8;
  }
  // A row with false and a factor of 1.0 says that the event is left to the view and the diameter
  // stays as it was.
  QTest::newRow("wheel without shift is the view's")
    << "forward" << false << false << forward << false << 1.0;
  QTest::newRow("plus grows") << "plus" << false << false << key << true << 1.2;
  QTest::newRow("equal grows") << "equal" << false << false << key << true << 1.2;
  QTest::newRow("minus shrinks") << "minus" << false << false << key << true << 0.8;
  QTest::newRow("underscore shrinks") << "underscore" << false << false << key << true << 0.8;
  QTest::newRow("other keys are the view's") << "a" << false << false << key << false << 1.0;
  // The brush follows the mouse, yet the view must still get the move for its own use.
  QTest::newRow("mouse moves are never used") << "move" << false << false << move << false << 1.0;
}

void qOrvexSegmentEditorPaintEffectStrokeTest::wheelAndKeysScaleTheBrush()
{
  QFETCH(QString, input);
  QFETCH(bool, shift);
  QFETCH(bool, relative);
  QFETCH(uint, event);
  QFETCH(bool, used);
  QFETCH(double, factor);
  this->PaintEffect->setCommonParameter("BrushDiameterIsRelative", relative ? 1 : 0);
  this->PaintEffect->setCommonParameter("BrushRelativeDiameter", 5.0);
  // Starting values far from the limits, so a step is not cut off: 10 becomes 12 or 8, and 5
  // becomes 6 or 4.
  this->PaintEffect->setCommonParameter("BrushAbsoluteDiameter", 10.0);
  const char* parameter = relative ? "BrushRelativeDiameter" : "BrushAbsoluteDiameter";
  const double before = this->PaintEffect->doubleParameter(parameter);
  const QPoint middle = this->redPixel(30.0, 25.0);
  this->RedUser->move(middle.x(), middle.y());
  // Forgets the move that placed the mouse. Otherwise the row for mouse moves would find two
  // answers instead of one.
  this->RedEvents->Events.clear();

  const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
  const QMap<QString, QPair<Qt::Key, QString>> keys = { { "plus", { Qt::Key_Plus, "+" } },
                                                        { "equal", { Qt::Key_Equal, "=" } },
                                                        { "minus", { Qt::Key_Minus, "-" } },
                                                        { "underscore",
                                                          { Qt::Key_Underscore, "_" } },
                                                        { "a", { Qt::Key_A, "a" } } };
  // 120 is one notch of a common mouse wheel in Qt's units. The sign gives forward or backward in
  // y, left or right in x.
  if (input == "forward")
    this->RedUser->wheel(QPoint(0, 120), middle.x(), middle.y(), modifiers);
  else if (input == "backward")
    this->RedUser->wheel(QPoint(0, -120), middle.x(), middle.y(), modifiers);
  else if (input == "left")
    this->RedUser->wheel(QPoint(120, 0), middle.x(), middle.y(), modifiers);
  else if (input == "right")
    this->RedUser->wheel(QPoint(-120, 0), middle.x(), middle.y(), modifiers);
  else if (input == "move")
    this->RedUser->move(middle.x() + 3, middle.y());
  else
    this->RedUser->key(keys[input].first, keys[input].second);

  const QList<bool> answers = this->RedEvents->answers(event);
  // Checked before first() is called, which needs a list that is not empty.
  QCOMPARE(answers.size(), 1);
  QCOMPARE(answers.first(), used);
  QVERIFY2(qAbs(this->PaintEffect->doubleParameter(parameter) - before * factor) < 1e-6,
           qPrintable(QString::number(this->PaintEffect->doubleParameter(parameter))));
  // Scaling must not leave paint behind.
  QVERIFY(this->voxels("A").isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::scalingStaysWithinTheDiameterLimits()
{
  this->PaintEffect->setCommonParameter("BrushAbsoluteDiameter", 90.0);
  const QPoint middle = this->redPixel(30.0, 25.0);
  this->RedUser->move(middle.x(), middle.y());
  // 90 x 1.2 would be 108, so the key already stops at 100. The wheel step after it, which would
  // give 120, must stay there too.
  this->RedUser->key(Qt::Key_Plus, "+");
  this->RedUser->wheel(QPoint(0, 120), middle.x(), middle.y(), Qt::ShiftModifier);
  QCOMPARE(this->PaintEffect->doubleParameter("BrushAbsoluteDiameter"), 100.0);
  // 0.011 x 0.8 would be 0.0088, below the smallest diameter.
  this->PaintEffect->setCommonParameter("BrushAbsoluteDiameter", 0.011);
  this->RedUser->key(Qt::Key_Minus, "-");
  QCOMPARE(this->PaintEffect->doubleParameter("BrushAbsoluteDiameter"), 0.01);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::controlPressStartsNothing()
{
  const QPoint from = this->redPixel(20.0, 25.0);
  this->RedUser->move(from.x(), from.y());
  this->RedUser->press(from.x(), from.y(), Qt::ControlModifier);
  // 5 mm with the button down would add points if the press had begun a stroke.
  this->RedUser->move(from.x() + 10, from.y(), Qt::ControlModifier);
  this->RedUser->release(from.x() + 10, from.y(), Qt::ControlModifier);
  // Both events go unused, so the view can act on Control and drag itself.
  QCOMPARE(this->redAnswers(vtkCommand::LeftButtonPressEvent), QList<bool>({ false }));
  QCOMPARE(this->redAnswers(vtkCommand::LeftButtonReleaseEvent), QList<bool>({ false }));
  QVERIFY(!this->PaintEffect->d()->strokeActive);
  QCOMPARE(this->PaintEffect->d()->strokePoints->GetNumberOfPoints(), vtkIdType(0));
  QCOMPARE(this->Editor->SavedStates, 0);
  QVERIFY(this->voxels("A").isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::colorSmudgePaintsTheSegmentUnderTheStart()
{
  vtkSegment* segmentB = this->Segmentation->GetSegmentation()->GetSegment("B");
  auto* layer = vtkOrientedImageData::SafeDownCast(segmentB->GetRepresentation("Binary labelmap"));
  // Writes B's label straight into its own layer, on every slice, while A stays the selected
  // segment.
  fillBlock(layer, 40, 50, 5, 15, 1);
  const int before = this->voxels("B").size();
  this->PaintEffect->setParameter("ColorSmudge", 1);
  // The effect's own parameters are kept on the editor node under the effect's name, which is
  // where this one is looked up.
  QCOMPARE(QString(this->EditorNode->GetAttribute("Paint.ColorSmudge")), QString("1"));

  // From inside B's block out of it.
  const QPoint from = this->redPixel(45.0, 10.0);
  const QPoint to = this->redPixel(32.0, 10.0);
  this->RedUser->drag(from.x(), from.y(), to.x(), to.y());
  // The press selected the segment under it, B, in place of A.
  QCOMPARE(QString(this->EditorNode->GetSelectedSegmentID()), QString("B"));
  QVERIFY(this->voxels("B").size() > before);
  // x = 34 lies 6 mm outside the block and on the path, so it can only come from the stroke. The
  // same spot on slice 11 must stay empty, since the disc is one slice thick.
  QVERIFY(this->hasVoxel("B", 34, 10, 10));
  QVERIFY(!this->hasVoxel("B", 34, 10, 11));
  QVERIFY(this->voxels("A").isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::colorSmudgeErasesWhenStartedOnNothing()
{
  vtkSegment* segmentA = this->Segmentation->GetSegmentation()->GetSegment("A");
  auto* layer = vtkOrientedImageData::SafeDownCast(segmentA->GetRepresentation("Binary labelmap"));
  // Value 1 is A in the layer it shares with C.
  fillBlock(layer, 10, 20, 20, 30, 1);
  this->PaintEffect->setParameter("ColorSmudge", 1);

  // The start is 6 mm from the block and the brush reaches 2.5 mm, so nothing is under the press
  // or touched by the first stamp.
  const QPoint from = this->redPixel(4.0, 25.0);
  const QPoint to = this->redPixel(26.0, 25.0);
  this->RedUser->drag(from.x(), from.y(), to.x(), to.y());
  QCOMPARE(QString(this->EditorNode->GetSelectedSegmentID()), QString("A"));
  // On the path and so erased. The two voxels checked next stay: y = 21 is 4 mm off the path, and
  // slice 11 is outside the disc.
  QVERIFY(!this->hasVoxel("A", 15, 25, 10));
  QVERIFY(this->hasVoxel("A", 15, 21, 10));
  QVERIFY(this->hasVoxel("A", 15, 25, 11));
  // Nothing was painted outside the block.
  QVERIFY(!this->hasVoxel("A", 8, 25, 10));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::pixelModeChangesExactlyTheVoxelsUnderThePoints_data()
{
  QTest::addColumn<QString>("effect");
  QTest::newRow("paint sets the voxels") << "Paint";
  QTest::newRow("erase clears the voxels") << "Erase";
}

void qOrvexSegmentEditorPaintEffectStrokeTest::pixelModeChangesExactlyTheVoxelsUnderThePoints()
{
  QFETCH(QString, effect);
  const bool erase = effect == "Erase";
  vtkSegment* segmentA = this->Segmentation->GetSegmentation()->GetSegment("A");
  auto* layer = vtkOrientedImageData::SafeDownCast(segmentA->GetRepresentation("Binary labelmap"));
  if (erase)
  {
    // The block holds the whole path, x about 20 to 24 and y within 2 mm of 25, so each voxel
    // under a point is there to be cleared.
    fillBlock(layer, 10, 30, 20, 30, 1);
  }
  const QSet<QString> before = voxelKeys(this->voxels("A"));
  this->Editor->setActiveEffectByName(effect);
  // The brush settings are common to the effects, so setting this one through the paint effect
  // holds for erase too.
  this->PaintEffect->setCommonParameter("BrushPixelMode", 1);

  // Half-millimetre steps, some on voxel borders, and a turn.
  const QPoint from = this->redPixel(20.0, 25.0);
  QList<QPoint> path;
  // Nine points 0.5 mm apart cover 4 mm, two pixels to a voxel; the three after the turn cover 1.5
  // mm.
  for (int i = 0; i <= 8; ++i)
    path << QPoint(from.x() + i, from.y());
  for (int i = 1; i <= 3; ++i)
    path << QPoint(from.x() + 8, from.y() + i);
  QSet<QString> underPoints;
  // The expected voxels come from the pixels themselves, so the test holds wherever the first
  // pixel falls within its voxel.
  for (const QPoint& pixel : path)
    underPoints.insert(voxelKey(this->redWorld(pixel)));
  // Makes sure the path crosses several voxels; a set of one or two would prove little.
  QVERIFY(underPoints.size() >= 5);

  this->RedUser->press(path.first().x(), path.first().y());
  // One move for each pixel. Steps of 0.5 mm are below the 1 mm spacing of stroke points, so no
  // points are added that the expected set lacks.
  for (const QPoint& pixel : path.mid(1))
    this->RedUser->move(pixel.x(), pixel.y());
  this->RedUser->release(path.last().x(), path.last().y());

  const QSet<QString> after = voxelKeys(this->voxels("A"));
  if (erase)
  {
    // The rest of the block must be intact on all slices, as the keys include the slice number.
    QCOMPARE(after, QSet<QString>(before).subtract(underPoints));
  }
  else
  {
    // A was empty before, so it must now hold these voxels and no others.
    QCOMPARE(after, underPoints);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::eraseStrokeRemoves_data()
{
  QTest::addColumn<bool>("eraseAll");
  QTest::newRow("from the selected segment only") << false;
  QTest::newRow("from every segment with EraseAllSegments") << true;
}

void qOrvexSegmentEditorPaintEffectStrokeTest::eraseStrokeRemoves()
{
  QFETCH(bool, eraseAll);
  vtkSegmentation* segmentation = this->Segmentation->GetSegmentation();
  // A and C side by side in their layer, B over both in the other.
  auto* first = vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment("A")->GetRepresentation("Binary labelmap"));
  auto* second = vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment("B")->GetRepresentation("Binary labelmap"));
  // At slice 10 the stroke along y = 25 reaches from about 23 to 27, so it meets A (20 to 25), C
  // (26 to 30) and B (20 to 30).
  fillBlock(first, 10, 30, 20, 25, 1);
  fillBlock(first, 10, 30, 26, 30, 2);
  fillBlock(second, 10, 30, 20, 30, 1);
  this->Editor->setActiveEffectByName("Erase");
  this->EraseEffect->setParameter("EraseAllSegments", eraseAll ? 1 : 0);
  QCOMPARE(QString(this->EditorNode->GetAttribute("Erase.EraseAllSegments")),
           QString::number(eraseAll ? 1 : 0));

  const QPoint from = this->redPixel(15.0, 25.0);
  const QPoint to = this->redPixel(25.0, 25.0);
  this->RedUser->drag(from.x(), from.y(), to.x(), to.y());
  QCOMPARE(this->Editor->SavedStates, 1);
  QVERIFY(!this->hasVoxel("A", 20, 25, 10));
  QVERIFY(this->hasVoxel("A", 20, 25, 11));
  // 4 mm from the path and outside the brush, so A keeps it in both rows.
  QVERIFY(this->hasVoxel("A", 20, 21, 10));
  // B overlaps A in another layer and is erased only when asked for.
  QCOMPARE(this->hasVoxel("B", 20, 25, 10), !eraseAll);
  // C lies in the same layer as A and within the brush, so clearing the layer without looking at
  // the label would wrongly remove it in the first row.
  QCOMPARE(this->hasVoxel("C", 20, 26, 10), !eraseAll);
  QVERIFY(this->hasVoxel("B", 20, 25, 11) && this->hasVoxel("C", 20, 26, 11));
  // Erasing from several segments must not change which one is selected.
  QCOMPARE(QString(this->EditorNode->GetSelectedSegmentID()), QString("A"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::hiddenSegmentQuestionTakesThePress()
{
  // A stored setting could keep the question from being asked, and this test needs it.
  QSettings().remove("Segmentations/ConfirmEditHiddenSegment");
  auto* display =
    vtkKivoSegmentationDisplayNode::SafeDownCast(this->Segmentation->GetDisplayNode());
  display->SetSegmentVisibility("A", false);
  // Answers the box at once; without it the test would wait for a person.
  ctkMessageBox::setAutoAnswer(QMessageBox::Yes);
  const QPoint from = this->redPixel(20.0, 25.0);
  this->RedUser->drag(from.x(), from.y(), from.x() + 20, from.y());
  // Taken back before the checks, so a failing one cannot leave the automatic answer on for later
  // tests.
  ctkMessageBox::clearAutoAnswer();
  QCOMPARE(this->redAnswers(vtkCommand::LeftButtonPressEvent), QList<bool>({ true }));
  // No stroke was begun, so the release is not the effect's.
  QCOMPARE(this->redAnswers(vtkCommand::LeftButtonReleaseEvent), QList<bool>({ false }));
  // The answer showed the segment, and the press went to the question.
  QVERIFY(display->GetSegmentVisibility("A"));
  QVERIFY(this->voxels("A").isEmpty());
  QCOMPARE(this->Editor->SavedStates, 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::deactivationDropsTheStroke()
{
  const QPoint from = this->redPixel(20.0, 25.0);
  this->RedUser->press(from.x(), from.y());
  this->RedUser->move(from.x() + 10, from.y());
  // The button is still down and the stroke has points, which must be dropped here and not
  // applied.
  this->Editor->setActiveEffectByName("");
  QVERIFY(!this->PaintEffect->d()->strokeActive);
  QCOMPARE(this->PaintEffect->d()->strokePoints->GetNumberOfPoints(), vtkIdType(0));
  // Active again, so the release does reach the paint effect, which must leave it unused because
  // its stroke is gone.
  this->Editor->setActiveEffectByName("Paint");
  this->RedUser->release(from.x() + 10, from.y());
  QCOMPARE(this->redAnswers(vtkCommand::LeftButtonReleaseEvent), QList<bool>({ false }));
  QVERIFY(this->voxels("A").isEmpty());
  QCOMPARE(this->Editor->SavedStates, 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::paintBrushesIntoLabelmapOnlyStamps()
{
  auto labelmap = this->emptyLayer();
  // Without stroke points nothing is stamped. The extent comes back empty, each axis with its end
  // below its start.
  QCOMPARE(this->PaintEffect->paintBrushesIntoLabelmap(labelmap, this->red()),
           QList<int>({ 0, -1, 0, -1, 0, -1 }));

  vtkPoints* points = this->PaintEffect->d()->strokePoints;
  // Two points 6 mm apart, both on voxel centres, so the painted range can be worked out exactly.
  points->InsertNextPoint(20.0, 25.0, 10.0);
  points->InsertNextPoint(26.0, 25.0, 10.0);
  const QList<int> extent = this->PaintEffect->paintBrushesIntoLabelmap(labelmap, this->red());
  QCOMPARE(extent.size(), 6);
  // Starts outside the grid on the wrong sides, so the first painted voxel replaces each value.
  int painted[6] = { 1000, -1000, 1000, -1000, 1000, -1000 };
  const int* e = labelmap->GetExtent();
  // A disc of radius 2.5 mm on a voxel centre holds 21 voxel centres. The two span x = 18 to 22
  // and 24 to 28 without overlap and make 42; the check below asks for more than 30.
  int count = 0;
  for (int k = e[4]; k <= e[5]; ++k)
    for (int j = e[2]; j <= e[3]; ++j)
      for (int i = e[0]; i <= e[1]; ++i)
        if (labelmap->GetScalarComponentAsDouble(i, j, k, 0) != 0)
        {
          ++count;
          const int index[3] = { i, j, k };
          for (int axis = 0; axis < 3; ++axis)
          {
            painted[2 * axis] = std::min(painted[2 * axis], index[axis]);
            painted[2 * axis + 1] = std::max(painted[2 * axis + 1], index[axis]);
          }
        }
  // Two discs of 5 mm, one slice thick, 6 mm apart.
  QVERIFY2(count > 30, qPrintable(QString::number(count)));
  // 20 - 2.5 = 17.5 gives 18 as the first centre inside, and 26 + 2.5 = 28.5 gives 28 as the last.
  QCOMPARE(painted[0], 18);
  QCOMPARE(painted[1], 28);
  QCOMPARE(painted[4], 10);
  QCOMPARE(painted[5], 10);
  // The stamps' extent, a voxel of margin around each disc.
  for (int axis = 0; axis < 3; ++axis)
  {
    // The extent must hold the painted voxels and may be at most 2 wider on each side: for a first
    // column of 18 it may start at 16, 17 or 18.
    QVERIFY(extent[2 * axis] <= painted[2 * axis] && extent[2 * axis] >= painted[2 * axis] - 2);
    QVERIFY(extent[2 * axis + 1] >= painted[2 * axis + 1] &&
            extent[2 * axis + 1] <= painted[2 * axis + 1] + 2);
  }
  // No segment, no undo state; the stroke is still there.
  QVERIFY(this->voxels("A").isEmpty());
  QCOMPARE(this->Editor->SavedStates, 0);
  QCOMPARE(points->GetNumberOfPoints(), vtkIdType(2));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::paintApplyNeedsModifierNodeAndSegmentation_data()
{
  QTest::addColumn<QString>("missing");
  QTest::addColumn<QString>("message");
  QTest::newRow("no modifier labelmap") << "modifier"
                                        << ": Invalid modifier labelmap";
  QTest::newRow("no parameter node") << "node"
                                     << ": Invalid segment editor parameter set node!";
  QTest::newRow("no segmentation") << "segmentation"
                                   << ": Invalid segmentationNode";
}

void qOrvexSegmentEditorPaintEffectStrokeTest::paintApplyNeedsModifierNodeAndSegmentation()
{
  QFETCH(QString, missing);
  QFETCH(QString, message);
  vtkPoints* points = this->PaintEffect->d()->strokePoints;
  // One point gives paintApply a stroke to work on, so the refusal comes from what is missing.
  points->InsertNextPoint(20.0, 25.0, 10.0);
  vtkNew<vtkKivoSegmentEditorNode> bareNode;
  if (missing == "modifier")
  {
    // Leaves the effect without its volumes, the modifier labelmap among them.
    this->PaintEffect->setVolumes(nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  else if (missing == "node")
  {
    this->PaintEffect->setParameterSetNode(nullptr);
  }
  else
  {
    // A node in the scene that has no segmentation set, which is a different case from having no
    // node.
    this->Scene->AddNode(bareNode);
    this->PaintEffect->setParameterSetNode(bareNode);
  }
  {
    // The inner block limits the collecting of messages to this one call.
    qOrvexSegmentEditorTestingMessages messages;
    this->PaintEffect->paintApply(this->red());
    QVERIFY2(messages.texts().contains(message), qPrintable(messages.messages().join("\n")));
    // The function's signature stands ahead of the text, which shows that the report comes from
    // paintApply itself.
    QVERIFY2(messages.messages().last().startsWith(
               "virtual void qOrvexSegmentEditorPaintEffect::paintApply(qKivoWidget"),
             qPrintable(messages.messages().last()));
  }
  QCOMPARE(this->Editor->SavedStates, 0);
  QVERIFY(this->voxels("A").isEmpty());
  // A refused application keeps the stroke.
  QCOMPARE(points->GetNumberOfPoints(), vtkIdType(1));
  // Put back before the bare node leaves the scene, so the effect is not left on a removed node,
  // and before cleanup().
  this->PaintEffect->setParameterSetNode(this->EditorNode);
  if (missing == "segmentation")
  {
    this->Scene->RemoveNode(bareNode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::threeDViewKeepsItsMouseUnlessEditingIn3D()
{
  // Editing in 3D views is off unless it is asked for, and this test relies on that.
  QCOMPARE(this->PaintEffect->integerParameter("EditIn3DViews"), 0);
  vtkCamera* camera =
    qOrvexSegmentEditorAbstractEffect::renderer(this->threeD())->GetActiveCamera();
  // Copied now because GetPosition() points into the camera, where the drag changes the values.
  const QVector3D before(camera->GetPosition()[0], camera->GetPosition()[1],
                         camera->GetPosition()[2]);
  // Widget sizes are in logical pixels and the events in those of the display: 400 x 300 at a
  // ratio of 2 is 800 x 600, with its middle at (400, 300).
  const QSize size = this->threeD()->threeDView()->VTKWidget()->size() *
                     this->threeD()->threeDView()->VTKWidget()->devicePixelRatioF();
  this->ThreeDUser->drag(size.width() / 2, size.height() / 2, size.width() / 2 + 60,
                         size.height() / 2 + 20);
  // The loop after this would pass on an empty list, so there must have been events.
  QVERIFY(!this->ThreeDEvents->Events.isEmpty());
  for (const auto& event : this->ThreeDEvents->Events)
  {
    QVERIFY(!event.second);
  }
  const QVector3D after(camera->GetPosition()[0], camera->GetPosition()[1],
                        camera->GetPosition()[2]);
  // Shows that the view itself got the drag, not just that the effect turned it down.
  QVERIFY2((after - before).length() > 1.0, "the camera did not rotate");
  QVERIFY(this->voxels("A").isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectStrokeTest::threeDStrokePaintsAtThePickedSurface()
{
  this->PaintEffect->setCommonParameter("EditIn3DViews", 1);
  vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(this->threeD());
  // A square of model surface at z = 10, seen from above.
  vtkNew<vtkPlaneSource> plane;
  // The corners make a rectangle from x = 10 to 50 and y = 10 to 40, so the stroke from 20 to 40
  // stays on the surface, brush included.
  plane->SetOrigin(10, 10, 10);
  plane->SetPoint1(50, 10, 10);
  plane->SetPoint2(10, 40, 10);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(plane->GetOutputPort());
  vtkNew<vtkActor> model;
  model->SetMapper(mapper);
  renderer->AddActor(model);
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->ParallelProjectionOff();
  camera->SetFocalPoint(30, 25, 10);
  // 190 mm straight above the focal point, so the picked points differ in x and y but keep z = 10.
  camera->SetPosition(30, 25, 200);
  camera->SetViewUp(0, 1, 0);
  // The camera was moved by hand, and the old near and far planes might cut the model away.
  renderer->ResetCameraClippingRange();
  // The surface must be drawn in the new view before anything is picked on it or projected through
  // it.
  this->threeD()->threeDView()->forceRender();

  auto display = [renderer](double x, double y, double z)
  {
    // The renderer keeps the point as state: set the world point, convert, then read the display
    // point, in this order.
    renderer->SetWorldPoint(x, y, z, 1.0);
    renderer->WorldToDisplay();
    const double* point = renderer->GetDisplayPoint();
    return QPoint(std::lround(point[0]), std::lround(point[1]));
  };
  const QPoint from = display(20, 25, 10);
  const QPoint to = display(40, 25, 10);
  this->ThreeDUser->drag(from.x(), from.y(), to.x(), to.y(), 10);
  // The renderer is shared with the other tests. Taking the model out before the checks means a
  // failing one cannot leave it there.
  renderer->RemoveActor(model);

  QCOMPARE(this->ThreeDEvents->answers(vtkCommand::LeftButtonPressEvent), QList<bool>({ true }));
  QCOMPARE(this->ThreeDEvents->answers(vtkCommand::LeftButtonReleaseEvent), QList<bool>({ true }));
  // The effect used the events, so the view must not have turned its camera.
  QCOMPARE(QVector3D(camera->GetPosition()[0], camera->GetPosition()[1], camera->GetPosition()[2]),
           QVector3D(30, 25, 200));
  const QList<QVector3D> painted = this->voxels("A");
  QVERIFY(!painted.isEmpty());
  for (const QVector3D& voxel : painted)
  {
    const double distance =
      qOrvexSegmentEditorTestingDistance(voxel, QVector3D(20, 25, 10), QVector3D(40, 25, 10));
    // Wider than on the slice because this path is the intended one, while the stroke follows
    // display points rounded to whole pixels.
    QVERIFY2(distance <= 2.5 + 1.0, qPrintable(voxelKey(voxel)));
  }
  QVERIFY(this->hasVoxel("A", 30, 25, 10));
  // 2 mm above the surface and inside the 2.5 mm radius: in 3D the brush reaches across slices
  // though this test never sets BrushSphere.
  QVERIFY(this->hasVoxel("A", 30, 25, 12));
  QCOMPARE(this->Editor->SavedStates, 1);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // initTestCase() needs a qOrvexApplication to exist, so the tests run through this call and not
  // through QTEST_MAIN, which would make a plain Qt application.
  return qOrvexTestingExecInGUIApplication<qOrvexSegmentEditorPaintEffectStrokeTest>(argc, argv);
}

#include "qOrvexSegmentEditorPaintEffectStrokeTest.moc"
