/*
 * Drives a slice logic through its scene, slice node and composite node, then checks what comes
 * out as node state, layer wiring or pixels. No slot hands objects on to the next one: each builds
 * what it needs, in most cases a fresh vtkKivoTestingSliceScene. The geometry helpers read
 * SliceToRAS directly, taking its first three columns as the slice axes and its fourth as the
 * slice centre, so expected values do not rest on the logic's own getters. VTK pipelines run on
 * demand, so the producer behind an output port is updated before its pixels are read.
 */
#include "vtkKivoSliceLogic.h"

#include "halvaneVTKEventCounter.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceLayerLogic.h"
#include "vtkKivoSliceLogicTesting.h"

#include <vtkAlgorithm.h>
#include <vtkAlgorithmOutput.h>
#include <vtkDataArray.h>
#include <vtkImageBlend.h>
#include <vtkImageReslice.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkOutputWindow.h>
#include <vtkTransform.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

namespace
{
/// Counts the errors VTK's filters report while it is the output window.
class ErrorCounter : public vtkOutputWindow
{
public:
  // Only declared here; vtkStandardNewMacro below supplies the body, which vtkNew<ErrorCounter>
  // calls.
  static ErrorCounter* New();
  vtkTypeMacro(ErrorCounter, vtkOutputWindow);
  // The text is dropped and the base class not called, so expected messages do not clutter the
  // test output.
  void DisplayErrorText(const char*) override { ++this->Errors; }
  void DisplayWarningText(const char*) override { ++this->Warnings; }
  int Errors = 0;
  // Counted apart from Errors, so a warning does not fail a test that demands zero errors.
  int Warnings = 0;
};
vtkStandardNewMacro(ErrorCounter);

/// 10 x 5 x 3 voxels of 1 x 2 x 3 mm at the origin.
vtkKivoScalarVolumeNode* AddSpacedVolume(vtkKivoScene* scene)
{
  // Voxel centres lie at R 0..9, A 0..8 and S 0..6, since the last centre is (count - 1) x spacing
  // from the first. The expected ranges, spacings and centres in the tests below come from these
  // numbers.
  return vtkKivoTestingAddVolume(scene, { 10, 5, 3 }, { 1.0, 2.0, 3.0 },
                                 [](int i, int j, int k)
                                 { return vtkKivoTestingIndexValue(i, j, k); });
}

// With a null name each node of the class counts. With a name given, a node that has none is
// passed over.
int CountNodes(vtkKivoScene* scene, const char* className, const char* name = nullptr)
{
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass(className, nodes);
  int count = 0;
  for (vtkKivoNode* node : nodes)
  {
    // The null check must come first, because a node without a name would otherwise match an empty
    // one.
    count += !name || (node->GetName() && QString(node->GetName()) == name) ? 1 : 0;
  }
  return count;
}

/// The RGB value of the logic's image at a pixel.
QList<int> ImagePixel(vtkKivoSliceLogic* logic, int x, int y)
{
  // The logic must have an image, so callers need a slice node set, and x and y must lie inside
  // its extent. The scalars are read as unsigned char with at least three components.
  vtkAlgorithmOutput* port = logic->GetImageDataConnection();
  // Without this update the output would still be that of the last run, or empty if the pipeline
  // never ran.
  port->GetProducer()->Update();
  auto* image = vtkImageData::SafeDownCast(port->GetProducer()->GetOutputDataObject(0));
  auto* pixel = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
  return { pixel[0], pixel[1], pixel[2] };
}

/// Sets the slice axes (columns x, y, normal) keeping the centre.
void SetSliceAxes(vtkKivoSliceNode* node, const QString& orientation)
{
  // Other names go to the node, which knows them as its own orientations. Only the view from below
  // is written by hand.
  if (orientation != "AxialFromBelow")
  {
    node->SetOrientation(orientation.toUtf8().constData());
    return;
  }
  // Screen x runs along +R, y along -A and the normal along -S. Two axes are flipped, not one, so
  // the system stays right-handed (determinant 1).
  const double fromBelow[3][3] = { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } };
  for (int i = 0; i < 9; ++i)
  {
    // Nine steps cover the 3 x 3 part, for example i = 5 is row 1, column 2. The fourth column,
    // the slice centre, is not written.
    node->GetSliceToRAS()->SetElement(i / 3, i % 3, fromBelow[i / 3][i % 3]);
  }
  // The elements were changed behind the node's back, so it has to be told to bring its other
  // matrices into line.
  node->UpdateMatrices();
}

// Gives a column of SliceToRAS at unit length: 0 is screen x, 1 screen y and 2 the normal. The
// length is taken out so that dot products with volume directions are plain cosines.
std::array<double, 3> SliceAxis(vtkKivoSliceNode* node, int axis)
{
  std::array<double, 3> direction;
  for (int row = 0; row < 3; ++row)
  {
    direction[row] = node->GetSliceToRAS()->GetElement(row, axis);
  }
  vtkMath::Normalize(direction.data());
  return direction;
}

/// The voxel index of the slice centre.
std::array<double, 3> CenterIndex(vtkKivoSliceNode* node, vtkKivoVolumeNode* volume)
{
  // The index is left fractional on purpose: callers measure how far it is from a whole number to
  // tell whether the slice runs through voxel centres.
  vtkNew<vtkMatrix4x4> rasToIJK;
  volume->GetRASToIJKMatrix(rasToIJK);
  // The fourth component must be 1, or the matrix's translation, and with it the volume's origin,
  // would drop out.
  double center[4] = { 0.0, 0.0, 0.0, 1.0 }, ijk[4];
  for (int row = 0; row < 3; ++row)
  {
    center[row] = node->GetSliceToRAS()->GetElement(row, 3);
  }
  rasToIJK->MultiplyPoint(center, ijk);
  return { ijk[0], ijk[1], ijk[2] };
}

// The dot product of the slice centre with one axis column, which is a distance in mm as long as
// that column has unit length. A centre of (3, -4, 5) with the normal (0, 0, 1) gives 5 for axis
// 2.
double PlaneOffset(vtkKivoSliceNode* node, int axis)
{
  vtkMatrix4x4* sliceToRAS = node->GetSliceToRAS();
  double offset = 0.0;
  for (int row = 0; row < 3; ++row)
  {
    offset += sliceToRAS->GetElement(row, 3) * sliceToRAS->GetElement(row, axis);
  }
  return offset;
}
} // namespace

/// The slice logic without rendering: nodes it binds, geometry, batches and broken scenes.
class vtkKivoSliceLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs the private slots in the order they are declared here. A slot ending in _data is
  // no test of its own: it fills the table for the slot of the same name, which then runs once for
  // each row.
  void withoutSliceNodeNothingIsShown();
  void sliceNodeFindsOrCreatesItsNodesOnce();
  void nodesAreBoundAgainAfterCloseAndImport();
  void batchDefersThePipelineToItsEnd();
  void offsetRangeAndResolution_data();
  void offsetRangeAndResolution();
  void sliceOffsetRoundTrip_data();
  void sliceOffsetRoundTrip();
  void fitSliceToAll_data();
  void fitSliceToAll();
  void fitFOVToBackground();
  void resizeKeepsPixelsSquare_data();
  void resizeKeepsPixelsSquare();
  void resizeKeepsTheSideThatChangedLeast();
  void aNewGridIsSizedForTheLastViewSize_data();
  void aNewGridIsSizedForTheLastViewSize();
  void sliceSpacingAlongTheSliceAxes();
  void layersFollowTheirDisplayNodes();
  void aLayerAloneShowsItsPixelsOverBlack_data();
  void aLayerAloneShowsItsPixelsOverBlack();
  void brokenCompositeIDsGiveEmptyLayers_data();
  void brokenCompositeIDsGiveEmptyLayers();
  void interactionBracketsKeepTheirFlags();
  void rotateToLowestVolumeAxes_data();
  void rotateToLowestVolumeAxes();
  void snapSliceOffsetToIJK_data();
  void snapSliceOffsetToIJK();
  void editableLayerAtWorldPosition_data();
  void editableLayerAtWorldPosition();
  void oversizedSliceNodeShowsOnePixel();
  void slabIsBoundedByTheVolume();
};

void vtkKivoSliceLogicTest::withoutSliceNodeNothingIsShown()
{
  vtkNew<vtkKivoSliceLogic> logic;
  QVERIFY(!logic->GetImageDataConnection());
  QVERIFY(!logic->GetSliceNode());
  QVERIFY(!logic->GetSliceCompositeNode());
  QVERIFY(!logic->GetName());
  // The call is expected to return false, so the range is never read and needs no start value.
  double range[2], resolution = 0.0;
  QVERIFY(!logic->GetSliceOffsetRangeResolution(range, resolution));
  // None of these calls may touch the missing slice node. The offset read afterwards is still 0,
  // not 5, so nothing was remembered either.
  logic->FitSliceToAll();
  logic->FitFOVToBackground(100.0);
  logic->ResizeSliceNode(300.0, 200.0);
  logic->SetSliceOffset(5.0);
  QCOMPARE(logic->GetSliceOffset(), 0.0);
  // The two spacings differ when there is no volume: the background one is a null pointer that
  // callers must check, the lowest one falls back to 1 mm along the normal.
  QVERIFY(!logic->GetBackgroundSliceSpacing());
  QCOMPARE(logic->GetLowestVolumeSliceSpacing()[2], 1.0);

  // A slice node without scene: a black image of its size.
  vtkNew<vtkKivoSliceNode> node;
  node->SetLayoutName("Red");
  node->SetDimensions(30, 20, 1);
  logic->SetSliceNode(node);
  QVERIFY(logic->GetImageDataConnection());
  // Composite nodes are looked up in a scene, and this logic has none yet.
  QVERIFY(!logic->GetSliceCompositeNode());
  QCOMPARE(QString(logic->GetName()), QString("Red"));
  // Pixel (29, 19) is the far corner of 30 x 20, so reading it also shows that the image covers
  // the whole size.
  QCOMPARE(ImagePixel(logic, 29, 19), (QList<int>{ 0, 0, 0 }));
}

void vtkKivoSliceLogicTest::sliceNodeFindsOrCreatesItsNodesOnce()
{
  vtkKivoTestingSliceScene red;
  vtkKivoSliceCompositeNode* composite = red.Logic->GetSliceCompositeNode();
  QVERIFY(composite);
  // The ID ends in the layout name rather than a running number, which ties the node to its view.
  QCOMPARE(QString(composite->GetID()), QString("vtkKivoSliceCompositeNodeRed"));
  QCOMPARE(QString(composite->GetLayoutName()), QString("Red"));
  vtkKivoModelNode* model = red.Logic->GetSliceModelNode();
  QVERIFY(model);
  QCOMPARE(QString(model->GetName()), QString("Red Volume Slice"));
  // The slice model and its display node are helpers of the logic: hidden from editors, and left
  // out of scene files because the logic makes them again when needed.
  QVERIFY(model->GetHideFromEditors());
  QVERIFY(!model->GetSaveWithScene());
  vtkKivoSliceDisplayNode* display = red.Logic->GetSliceDisplayNode();
  QVERIFY(display);
  // QCOMPARE wants the same type on both sides, hence the cast to the base class.
  QCOMPARE(model->GetDisplayNode(), static_cast<vtkKivoDisplayNode*>(display));
  QVERIFY(display->GetHideFromEditors());
  QVERIFY(!display->GetSaveWithScene());

  // Another logic of the same view takes the same nodes.
  vtkNew<vtkKivoSliceLogic> second;
  second->SetKivoScene(red.Scene);
  second->SetSliceNode(red.SliceNode);
  QCOMPARE(second->GetSliceCompositeNode(), composite);
  QCOMPARE(second->GetSliceModelNode(), model);
  // The counts catch a duplicate that the pointer comparisons above would miss, such as a node
  // made and then not used.
  QCOMPARE(CountNodes(red.Scene, "vtkKivoSliceCompositeNode"), 1);
  QCOMPARE(CountNodes(red.Scene, "vtkKivoModelNode", "Red Volume Slice"), 1);
  QCOMPARE(CountNodes(red.Scene, "vtkKivoSliceDisplayNode"), 1);

  // A composite node already in the scene is the one bound, whatever the order of the calls.
  vtkNew<vtkKivoSliceCompositeNode> yellowComposite;
  yellowComposite->SetLayoutName("Yellow");
  yellowComposite->SetForegroundOpacity(0.3);
  red.Scene->AddNode(yellowComposite);
  vtkNew<vtkKivoSliceNode> yellow;
  yellow->SetLayoutName("Yellow");
  red.Scene->AddNode(yellow);
  vtkNew<vtkKivoSliceLogic> yellowLogic;
  // The slice node comes before the scene here, the reverse of the second logic above. Nothing can
  // be bound until SetKivoScene gives the logic a place to search.
  yellowLogic->SetSliceNode(yellow);
  QVERIFY(!yellowLogic->GetSliceCompositeNode());
  yellowLogic->SetKivoScene(red.Scene);
  QCOMPARE(yellowLogic->GetSliceCompositeNode(), yellowComposite.GetPointer());
  // One for Red and one for Yellow: the logic took the existing Yellow node instead of adding its
  // own.
  QCOMPARE(CountNodes(red.Scene, "vtkKivoSliceCompositeNode"), 2);
}

void vtkKivoSliceLogicTest::nodesAreBoundAgainAfterCloseAndImport()
{
  // The folder and the scene file in it are removed when this object goes out of scope.
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString file = QDir(folder.path()).filePath("scene.kivo");
  {
    // The inner scope ends before the second scene is built, so the file is the only thing that
    // carries over.
    vtkKivoTestingSliceScene saved;
    vtkNew<vtkKivoScalarVolumeNode> volume;
    volume->SetName("Saved volume");
    saved.Scene->AddNode(volume);
    saved.ShowBackground(volume);
    // This opacity is the mark by which the imported composite node is recognised further down.
    saved.Logic->GetSliceCompositeNode()->SetLabelOpacity(0.25);
    QVERIFY(saved.Scene->Commit(file.toUtf8().constData()));
  }

  vtkKivoTestingSliceScene red;
  vtkKivoSliceCompositeNode* composite = red.Logic->GetSliceCompositeNode();
  vtkKivoModelNode* model = red.Logic->GetSliceModelNode();
  QVERIFY(composite && model);

  // A close keeps the composite node (a singleton) and removes the slice model, made again.
  red.Scene->Clear(0);
  QCOMPARE(red.Logic->GetSliceCompositeNode(), composite);
  QVERIFY(red.Scene->IsNodePresent(composite));
  QVERIFY(red.Logic->GetSliceModelNode());
  // Being non-null is not enough: a pointer to the model removed by the close would pass too, so
  // the scene must hold the node as well.
  QVERIFY(red.Scene->IsNodePresent(red.Logic->GetSliceModelNode()));
  // Exactly one model and one display node: they were made again, but not twice.
  QCOMPARE(CountNodes(red.Scene, "vtkKivoModelNode", "Red Volume Slice"), 1);
  QCOMPARE(CountNodes(red.Scene, "vtkKivoSliceDisplayNode"), 1);

  // After reading the scene file the logic shows what the file's composite node names.
  red.Scene->SetURL(file.toUtf8().constData());
  QVERIFY(red.Scene->Connect());
  // The file brings its own Red composite node, and the scene must still end up with a single one
  // for the view.
  QCOMPARE(CountNodes(red.Scene, "vtkKivoSliceCompositeNode"), 1);
  // Fetched again after the import rather than reusing the earlier pointer, because the node bound
  // now may be another object.
  vtkKivoSliceCompositeNode* imported = red.Logic->GetSliceCompositeNode();
  QVERIFY(imported && red.Scene->IsNodePresent(imported));
  QCOMPARE(imported->GetLabelOpacity(), 0.25);
  vtkKivoVolumeNode* shown = red.Logic->GetLayerVolumeNode(vtkKivoSliceLogic::LayerBackground);
  QVERIFY(shown);
  QCOMPARE(QString(shown->GetName()), QString("Saved volume"));
  // The composite node's ID and the layer are checked apart: the ID could resolve correctly while
  // the layer still held its old, empty state.
  QCOMPARE(red.Logic->GetBackgroundLayer()->GetVolumeNode(), shown);
  QCOMPARE(CountNodes(red.Scene, "vtkKivoModelNode", "Red Volume Slice"), 1);
}

// Between StartState and EndState the nodes change at once but the logic waits, so a batch of many
// edits costs one update instead of one for each edit.
void vtkKivoSliceLogicTest::batchDefersThePipelineToItsEnd()
{
  vtkKivoTestingSliceScene red;
  vtkKivoScalarVolumeNode* volume = AddSpacedVolume(red.Scene);
  // Created after the volume was added, so only events from here on are counted.
  halvaneVTKEventCounter modified(red.Logic, vtkCommand::ModifiedEvent);

  red.Scene->StartState(vtkKivoScene::BatchProcessState);
  red.ShowBackground(volume);
  red.SliceNode->SetFieldOfView(100.0, 80.0, 1.0);
  vtkKivoTestingAddUniformVolume(red.Scene, 50.0, "Other");
  QCOMPARE(modified.Count, 0);
  // The composite node already names the volume at this point, but the layer has not taken it up.
  QVERIFY(!red.Logic->GetBackgroundLayer()->GetVolumeNode());

  red.Scene->EndState(vtkKivoScene::BatchProcessState);
  // Showing the volume, changing the field of view and adding another volume fold into a single
  // event.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(red.Logic->GetBackgroundLayer()->GetVolumeNode(),
           static_cast<vtkKivoVolumeNode*>(volume));
  // The field of view along z follows the volume's spacing along S.
  QCOMPARE(red.SliceNode->GetFieldOfView()[2], 3.0);

  // A batch that changes nothing the view shows brings nothing either.
  red.Scene->StartState(vtkKivoScene::BatchProcessState);
  red.Scene->EndState(vtkKivoScene::BatchProcessState);
  QCOMPARE(modified.Count, 1);
}

void vtkKivoSliceLogicTest::offsetRangeAndResolution_data()
{
  QTest::addColumn<QString>("view");
  QTest::addColumn<bool>("volume");
  // Zero means that no spacing is prescribed, and the test then leaves the node's spacing mode as
  // it is.
  QTest::addColumn<double>("prescribed");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<double>("resolution");
  QTest::newRow("no volume: -250..250 by 1") << "Red" << false << 0.0 << -250.0 << 250.0 << 1.0;
  QTest::newRow("no volume, prescribed spacing") << "Red" << false << 0.5 << -250.0 << 250.0 << 0.5;
  // Three slices of 3 mm have centres at 0, 3 and 6. The range ends at the outer centres, not at
  // the outer faces, which would give -1.5..7.5.
  QTest::newRow("axial: slice centres 0..6 by 3") << "Red" << true << 0.0 << 0.0 << 6.0 << 3.0;
  QTest::newRow("sagittal: column centres 0..9 by 1")
    << "Yellow" << true << 0.0 << 0.0 << 9.0 << 1.0;
  QTest::newRow("coronal: row centres 0..8 by 2") << "Green" << true << 0.0 << 0.0 << 8.0 << 2.0;
  QTest::newRow("prescribed spacing over the volume's")
    << "Red" << true << 0.25 << 0.0 << 6.0 << 0.25;
}

void vtkKivoSliceLogicTest::offsetRangeAndResolution()
{
  QFETCH(QString, view);
  QFETCH(bool, volume);
  QFETCH(double, prescribed);
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(double, resolution);
  vtkKivoTestingSliceScene slice(view.toUtf8().constData());
  if (volume)
  {
    slice.ShowBackground(AddSpacedVolume(slice.Scene));
  }
  if (prescribed > 0.0)
  {
    // One call gives the spacing and the next one selects it in place of the volume's. Only the
    // third value, along the normal, shows up in the expected step.
    slice.SliceNode->SetPrescribedSliceSpacing(1.0, 1.0, prescribed);
    slice.SliceNode->SetSliceSpacingModeToPrescribed();
  }
  double range[2], step = 0.0;
  QVERIFY(slice.Logic->GetSliceOffsetRangeResolution(range, step));
  // QCOMPARE's tolerance for doubles is relative, so a tiny rounding error beside an expected 0
  // would fail. Adding 1000 to both sides turns it into an absolute tolerance of about 1e-9.
  QCOMPARE(range[0] + 1000.0, minimum + 1000.0);
  QCOMPARE(range[1] + 1000.0, maximum + 1000.0);
  QCOMPARE(step, resolution);
  // One pane: the field of view along z is one slice spacing.
  QCOMPARE(slice.SliceNode->GetFieldOfView()[2], resolution);
}

void vtkKivoSliceLogicTest::sliceOffsetRoundTrip_data()
{
  QTest::addColumn<QString>("view");
  QTest::addColumn<double>("offset");
  QTest::newRow("axial") << "Red" << -12.5;
  QTest::newRow("sagittal") << "Yellow" << 33.25;
  QTest::newRow("coronal") << "Green" << 0.0;
  QTest::newRow("reformat") << "Slice4" << 7.75;
}

void vtkKivoSliceLogicTest::sliceOffsetRoundTrip()
{
  QFETCH(QString, view);
  QFETCH(double, offset);
  vtkKivoTestingSliceScene slice(view.toUtf8().constData());
  vtkMatrix4x4* sliceToRAS = slice.SliceNode->GetSliceToRAS();
  if (view == "Slice4")
  {
    // A plane aligned with none of the patient axes. vtkTransform premultiplies by default, so the
    // translation runs along the turned axes: the offsets along the slice's x, y and normal come
    // out as 3, -4 and 5.
    vtkNew<vtkTransform> turn;
    turn->RotateWXYZ(35.0, 1.0, 2.0, 0.5);
    turn->Translate(3.0, -4.0, 5.0);
    sliceToRAS->DeepCopy(turn->GetMatrix());
    slice.SliceNode->UpdateMatrices();
  }
  // Taken before any move, as the reference for the check that the slice slides along its normal
  // only.
  const double inPlane[2] = { PlaneOffset(slice.SliceNode, 0), PlaneOffset(slice.SliceNode, 1) };
  halvaneVTKEventCounter modified(slice.SliceNode, vtkCommand::ModifiedEvent);
  // Going to another offset first makes the second call a real change even if the slice already
  // stood at the wanted offset, as may be so for the row with 0.
  slice.Logic->SetSliceOffset(offset + 1.0);
  slice.Logic->SetSliceOffset(offset);
  QVERIFY(std::fabs(slice.Logic->GetSliceOffset() - offset) < 1e-9);
  // The same value worked out from the matrix, so that a setter and getter that agree on a wrong
  // offset would not pass.
  QVERIFY(std::fabs(PlaneOffset(slice.SliceNode, 2) - offset) < 1e-9);
  // Only the offset along the normal changes.
  QVERIFY(std::fabs(PlaneOffset(slice.SliceNode, 0) - inPlane[0]) < 1e-9);
  QVERIFY(std::fabs(PlaneOffset(slice.SliceNode, 1) - inPlane[1]) < 1e-9);
  // At least two, as each of the two moves must be reported, while the node may send more than one
  // event for a move.
  QVERIFY(modified.Count >= 2);
  const int count = modified.Count;
  // Setting the offset the slice already has must stay silent, or observers would update for
  // nothing.
  slice.Logic->SetSliceOffset(offset);
  QCOMPARE(modified.Count, count);
}

void vtkKivoSliceLogicTest::fitSliceToAll_data()
{
  QTest::addColumn<QSize>("dimensions");
  // A size of -1 x -1 tells FitSliceToAll to use the node's own dimensions.
  QTest::addColumn<QSize>("given");
  QTest::addColumn<QSizeF>("fieldOfView");
  // The volume is 40 mm wide (R) and 25 mm high (A) in the axial view.
  QTest::newRow("wide view fits the height")
    << QSize(400, 100) << QSize(-1, -1) << QSizeF(100.0, 25.0);
  QTest::newRow("tall view fits the width")
    << QSize(100, 400) << QSize(-1, -1) << QSizeF(40.0, 160.0);
  // For a square of 300 x 300 a field of 25 mm would cut the 40 mm width, so both sides become 40
  // mm.
  QTest::newRow("a given size instead of the node's")
    << QSize(400, 100) << QSize(300, 300) << QSizeF(40.0, 40.0);
}

void vtkKivoSliceLogicTest::fitSliceToAll()
{
  QFETCH(QSize, dimensions);
  QFETCH(QSize, given);
  QFETCH(QSizeF, fieldOfView);
  vtkKivoTestingSliceScene red;
  red.SliceNode->SetDimensions(dimensions.width(), dimensions.height(), 1);
  // A shifted origin, so that the zeros checked at the end prove that fitting resets it.
  red.SliceNode->SetXYZOrigin(3.0, 4.0, 0.0);

  // Without a volume nothing changes.
  red.Logic->FitSliceToAll(given.width(), given.height());
  // 250 mm is the width the slice node starts with.
  QCOMPARE(red.SliceNode->GetFieldOfView()[0], 250.0);

  vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddUniformVolume(red.Scene, 10.0, "Volume");
  volume->SetSpacing(4.0, 5.0, 6.0);
  volume->SetOrigin(-20.0, 5.0, 3.0);
  // The foreground is fitted when there is no background.
  red.Logic->GetSliceCompositeNode()->SetForegroundVolumeID(volume->GetID());
  red.Logic->FitSliceToAll(given.width(), given.height());
  QCOMPARE(red.SliceNode->GetFieldOfView()[0], fieldOfView.width());
  QCOMPARE(red.SliceNode->GetFieldOfView()[1], fieldOfView.height());
  // Centred on the volume: voxel centres -20..16 (R), 5..25 (A), 3..15 (S).
  vtkMatrix4x4* sliceToRAS = red.SliceNode->GetSliceToRAS();
  // Each coordinate is the middle between the first and last voxel centre: (-20 + 16) / 2 = -2, (5
  // + 25) / 2 = 15 and (3 + 15) / 2 = 9.
  QCOMPARE(sliceToRAS->GetElement(0, 3), -2.0);
  QCOMPARE(sliceToRAS->GetElement(1, 3), 15.0);
  QCOMPARE(sliceToRAS->GetElement(2, 3), 9.0);
  QCOMPARE(red.SliceNode->GetXYZOrigin()[0], 0.0);
  QCOMPARE(red.SliceNode->GetXYZOrigin()[1], 0.0);
}

void vtkKivoSliceLogicTest::fitFOVToBackground()
{
  vtkKivoTestingSliceScene green("Green");
  green.SliceNode->SetDimensions(400, 200, 1);
  green.Logic->FitFOVToBackground(100.0);
  QCOMPARE(green.SliceNode->GetFieldOfView()[0], 250.0);

  vtkKivoScalarVolumeNode* volume = AddSpacedVolume(green.Scene);
  volume->SetOrigin(10.0, 20.0, 30.0);
  green.ShowBackground(volume);
  green.Logic->FitFOVToBackground(100.0);
  // The 100 mm go to the smaller side of the pane, here the height, and the width follows from the
  // aspect: 100 x 400 / 200 = 200.
  QCOMPARE(green.SliceNode->GetFieldOfView()[0], 200.0);
  QCOMPARE(green.SliceNode->GetFieldOfView()[1], 100.0);
  vtkMatrix4x4* sliceToRAS = green.SliceNode->GetSliceToRAS();
  // The centre of the voxel grid: 10 + 9 x 1 / 2 = 14.5 along R, 20 + 4 x 2 / 2 = 24 along A and
  // 30 + 2 x 3 / 2 = 33 along S.
  QCOMPARE(sliceToRAS->GetElement(0, 3), 14.5);
  QCOMPARE(sliceToRAS->GetElement(1, 3), 24.0);
  QCOMPARE(sliceToRAS->GetElement(2, 3), 33.0);

  // A tall pane: the width is the smaller side.
  green.SliceNode->SetDimensions(100, 300, 1);
  green.Logic->FitFOVToBackground(50.0);
  // At 100 x 300 pixels the 50 mm become the width and the height is 50 x 300 / 100 = 150.
  QCOMPARE(green.SliceNode->GetFieldOfView()[0], 50.0);
  QCOMPARE(green.SliceNode->GetFieldOfView()[1], 150.0);
}

void vtkKivoSliceLogicTest::resizeKeepsPixelsSquare_data()
{
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  QTest::addColumn<QSize>("view");
  QTest::addColumn<QSize>("pane");
  QTest::newRow("one pane") << 1 << 1 << QSize(400, 300) << QSize(400, 300);
  QTest::newRow("light box 2 x 3 splits the view") << 2 << 3 << QSize(600, 400) << QSize(200, 200);
  // The division is rounded down: 402 / 4 gives panes of 100 pixels, and the 2 pixels left over
  // belong to no pane.
  QTest::newRow("light box 1 x 4 of an uneven width")
    << 1 << 4 << QSize(402, 100) << QSize(100, 100);
  QTest::newRow("light box 3 x 1 of a wide view") << 3 << 1 << QSize(500, 150) << QSize(500, 50);
}

void vtkKivoSliceLogicTest::resizeKeepsPixelsSquare()
{
  QFETCH(int, rows);
  QFETCH(int, columns);
  QFETCH(QSize, view);
  QFETCH(QSize, pane);
  vtkKivoTestingSliceScene red;
  red.ShowBackground(AddSpacedVolume(red.Scene));
  red.SliceNode->SetLayoutGrid(rows, columns);
  red.Logic->ResizeSliceNode(view.width(), view.height());
  const int* dimensions = red.SliceNode->GetDimensions();
  QCOMPARE(QSize(dimensions[0], dimensions[1]), pane);
  // The third dimension counts the panes, as each pane of the light box shows one slice.
  QCOMPARE(dimensions[2], rows * columns);
  const double* fov = red.SliceNode->GetFieldOfView();
  // Millimetres per pixel must agree in x and y, or round structures would be shown as ellipses.
  QVERIFY(std::fabs(fov[0] / dimensions[0] - fov[1] / dimensions[1]) < 1e-12);
  // Panes one slice spacing (3 mm) apart.
  QCOMPARE(fov[2], 3.0 * rows * columns);
  // In this axial view the element is the step along S from one pane to the next.
  QCOMPARE(red.SliceNode->GetXYToRAS()->GetElement(2, 2), 3.0);
}

void vtkKivoSliceLogicTest::resizeKeepsTheSideThatChangedLeast()
{
  vtkKivoTestingSliceScene red;
  red.SliceNode->SetDimensions(400, 300, 1);
  red.SliceNode->SetFieldOfView(200.0, 150.0, 1.0);
  // The node starts at 0.5 mm per pixel. Going from 400 x 300 to 400 x 600 leaves the width alone,
  // so it keeps its 200 mm and the height becomes 600 x 0.5 = 300 mm.
  red.Logic->ResizeSliceNode(400, 600);
  QCOMPARE(red.SliceNode->GetFieldOfView()[0], 200.0);
  QCOMPARE(red.SliceNode->GetFieldOfView()[1], 300.0);
  // Now the height stays at 600 pixels and keeps its 300 mm, while the width doubles to 400 mm.
  red.Logic->ResizeSliceNode(800, 600);
  QCOMPARE(red.SliceNode->GetFieldOfView()[0], 400.0);
  QCOMPARE(red.SliceNode->GetFieldOfView()[1], 300.0);
  // A view of no size (hidden, collapsed) leaves the node alone.
  red.Logic->ResizeSliceNode(0, 600);
  red.Logic->ResizeSliceNode(800, -5);
  // Still the size of the last valid call: neither a zero width nor a negative height was taken
  // over.
  QCOMPARE(red.SliceNode->GetDimensions()[0], 800);
  QCOMPARE(red.SliceNode->GetDimensions()[1], 600);
}

// A grid set on the node by anything but the controller used to keep the whole view's pixels
// in every pane.
void vtkKivoSliceLogicTest::aNewGridIsSizedForTheLastViewSize_data()
{
  QTest::addColumn<QSize>("view");
  // Each QSize is columns x rows, so QSize(3, 2) is a grid of 2 rows and 3 columns. The grids of a
  // row are set one after the other on the same node.
  QTest::addColumn<QList<QSize>>("grids");
  QTest::addColumn<QList<QSize>>("panes");
  QTest::newRow("2 x 3 splits the view, 1 x 1 gives it back whole")
    << QSize(600, 400) << QList<QSize>({ QSize(3, 2), QSize(1, 1) })
    << QList<QSize>({ QSize(200, 200), QSize(600, 400) });
  // 512 / 3 is rounded down to 170. The second step must again divide the 512 pixels of the view:
  // dividing the pane left by the first step would give a height of 56.
  QTest::newRow("rows then columns, as a form sets them")
    << QSize(512, 512) << QList<QSize>({ QSize(1, 3), QSize(3, 3) })
    << QList<QSize>({ QSize(512, 170), QSize(170, 170) });
  // A default QSize is invalid, so the test never calls ResizeSliceNode and the logic has no view
  // size to divide.
  QTest::newRow("without a view size the panes keep theirs")
    << QSize() << QList<QSize>({ QSize(3, 3) }) << QList<QSize>({ QSize(256, 256) });
}

void vtkKivoSliceLogicTest::aNewGridIsSizedForTheLastViewSize()
{
  QFETCH(QSize, view);
  QFETCH(QList<QSize>, grids);
  QFETCH(QList<QSize>, panes);
  vtkKivoTestingSliceScene red;
  red.ShowBackground(AddSpacedVolume(red.Scene));
  // Dimensions set on the node itself do not count as a view size, which is what the last row
  // relies on.
  red.SliceNode->SetDimensions(256, 256, 1);
  if (view.isValid())
  {
    red.Logic->ResizeSliceNode(view.width(), view.height());
  }
  for (int i = 0; i < grids.size(); ++i)
  {
    // The node alone, as a script or a scene file sets it.
    red.SliceNode->SetLayoutGrid(grids[i].height(), grids[i].width());
    const int* dimensions = red.SliceNode->GetDimensions();
    QCOMPARE(QSize(dimensions[0], dimensions[1]), panes[i]);
    QCOMPARE(dimensions[2], grids[i].width() * grids[i].height());
    const double* fov = red.SliceNode->GetFieldOfView();
    // A pane changes its aspect with the grid, so the field of view must follow, not only the
    // pixel dimensions.
    QVERIFY(std::fabs(fov[0] / dimensions[0] - fov[1] / dimensions[1]) < 1e-12);
  }
}

void vtkKivoSliceLogicTest::sliceSpacingAlongTheSliceAxes()
{
  vtkKivoTestingSliceScene yellow("Yellow");
  vtkKivoScalarVolumeNode* volume = AddSpacedVolume(yellow.Scene);
  yellow.ShowBackground(volume);
  // Sagittal: screen x along A (2 mm), screen y along S (3 mm), normal along R (1 mm).
  double* spacing = yellow.Logic->GetLowestVolumeSliceSpacing();
  QCOMPARE(spacing[0], 2.0);
  QCOMPARE(spacing[1], 3.0);
  QCOMPARE(spacing[2], 1.0);
  double* background = yellow.Logic->GetBackgroundSliceSpacing();
  QVERIFY(background);
  QCOMPARE(background[2], 1.0);

  // The finest volume of the layers sets the lowest spacing.
  vtkKivoScalarVolumeNode* fine = vtkKivoTestingAddUniformVolume(yellow.Scene, 1.0, "Fine");
  // At 0.5 mm along each axis this volume is finer than the background in whichever direction the
  // slice looks.
  fine->SetSpacing(0.5, 0.5, 0.5);
  yellow.Logic->GetSliceCompositeNode()->SetLabelVolumeID(fine->GetID());
  QCOMPARE(yellow.Logic->GetLowestVolumeSliceSpacing()[2], 0.5);
  // The background's own spacing is still 1 mm: the label volume counts only for the lowest
  // spacing.
  QCOMPARE(yellow.Logic->GetBackgroundSliceSpacing()[2], 1.0);

  // A volume turned by 45 degrees about S: its columns and rows are 1 / cos 45 mm apart along
  // R.
  const double c = std::sqrt(0.5);
  // The matrix holds R, A, S in its rows and one volume axis in each column, so the columns of
  // voxels run along (c, c, 0). A step of 1 mm along that axis advances c = 0.707 mm along R.
  double directions[3][3] = { { c, -c, 0.0 }, { c, c, 0.0 }, { 0.0, 0.0, 1.0 } };
  volume->SetIJKToRASDirections(directions);
  // Columns and rows get the same spacing, so both give the expected 1 / 0.707 = 1.414 mm along R.
  volume->SetSpacing(1.0, 1.0, 3.0);
  // The 0.5 mm volume has to leave the layers first, or it would remain the finest and hide the
  // value under test.
  yellow.Logic->GetSliceCompositeNode()->SetLabelVolumeID(nullptr);
  QVERIFY(std::fabs(yellow.Logic->GetLowestVolumeSliceSpacing()[2] - std::sqrt(2.0)) < 1e-12);
}

void vtkKivoSliceLogicTest::layersFollowTheirDisplayNodes()
{
  vtkKivoTestingSliceScene red;
  vtkKivoScalarVolumeNode* volume = AddSpacedVolume(red.Scene);
  // The values 0, 1, 2 repeat along i, so neighbouring voxels carry different labels.
  vtkKivoScalarVolumeNode* labels = vtkKivoTestingAddVolume(
    red.Scene, { 10, 5, 3 }, { 1.0, 2.0, 3.0 }, [](int i, int, int) { return i % 3; }, true);
  red.ShowBackground(volume);
  red.Logic->GetSliceCompositeNode()->SetLabelVolumeID(labels->GetID());
  vtkKivoSliceLayerLogic* background = red.Logic->GetBackgroundLayer();
  vtkKivoSliceLayerLogic* label = red.Logic->GetLabelLayer();
  QVERIFY(background->GetImageDataConnection());
  QVERIFY(label->GetImageDataConnection());
  QVERIFY(label->GetIsLabelLayer());

  halvaneVTKEventCounter modified(red.Logic, vtkCommand::ModifiedEvent);
  vtkKivoTestingDisplay(volume)->SetInterpolate(1);
  QCOMPARE(background->GetReslice()->GetInterpolationMode(), VTK_RESLICE_LINEAR);
  QVERIFY(modified.Count > 0);
  vtkKivoTestingDisplay(labels)->SetInterpolate(1);
  // Labels stay with the nearest voxel even if their display node asks for interpolation: a mean
  // of the labels 0 and 2 would be 1, a label that is not there.
  QCOMPARE(label->GetReslice()->GetInterpolationMode(), VTK_RESLICE_NEAREST);

  vtkKivoTestingDisplay(volume)->SetWindowLevel(40.0, 10.0);
  // The range is the level plus and minus half the window: 10 - 20 = -10 and 10 + 20 = 30.
  QCOMPARE(background->GetLookupTable()->GetRange()[0], -10.0);
  QCOMPARE(background->GetLookupTable()->GetRange()[1], 30.0);

  // A colour table edited in place is taken up.
  auto* grey = vtkKivoColorTableNode::SafeDownCast(vtkKivoTestingDisplay(volume)->GetColorNode());
  QVERIFY(grey);
  // The node itself is edited and no other colour node is chosen, so the layer has to observe the
  // table's contents as well.
  grey->SetColor(255, 1.0, 0.0, 0.0);
  double rgba[4];
  background->GetLookupTable()->GetTableValue(255, rgba);
  // Green is the telling component: the top entry of a grey table may already have red at 1, but
  // its green only drops to 0 through the edit.
  QCOMPARE(rgba[1], 0.0);
}

void vtkKivoSliceLogicTest::aLayerAloneShowsItsPixelsOverBlack_data()
{
  QTest::addColumn<bool>("foreground");
  QTest::addColumn<int>("compositing");
  QTest::addColumn<double>("opacity");
  QTest::addColumn<bool>("threshold");
  QTest::addColumn<bool>("translucent");
  // The opacity with which the layer should lie over black. A plain background ignores the
  // foreground opacity of 0.5, a foreground uses its own, and with compositing 1 the background
  // takes the opacity instead.
  QTest::addColumn<double>("blendOpacity");
  QTest::newRow("background") << false << 0 << 0.5 << false << false << 1.0;
  QTest::newRow("background with a threshold") << false << 0 << 0.5 << true << false << 1.0;
  QTest::newRow("background in translucent colours") << false << 0 << 0.5 << false << true << 1.0;
  QTest::newRow("foreground at 0.4") << true << 0 << 0.4 << false << false << 0.4;
  QTest::newRow("background under reverse alpha at 0.3")
    << false << 1 << 0.3 << false << true << 0.3;
}

void vtkKivoSliceLogicTest::aLayerAloneShowsItsPixelsOverBlack()
{
  QFETCH(bool, foreground);
  QFETCH(int, compositing);
  QFETCH(double, opacity);
  QFETCH(bool, threshold);
  QFETCH(bool, translucent);
  QFETCH(double, blendOpacity);
  vtkKivoTestingSliceScene red;
  vtkKivoScalarVolumeNode* volume = AddSpacedVolume(red.Scene);
  // The turned volume leaves parts of the slice image uncovered, which the check for black pixels
  // outside needs.
  vtkKivoTestingMakeOblique(volume);
  vtkKivoScalarVolumeDisplayNode* display = vtkKivoTestingDisplay(volume);
  // Zero, the value resliced outside the volume, gets a colour: only the volume's stencil
  // makes the outside black.
  display->SetWindowLevel(256.0, 64.0);
  display->SetApplyThreshold(threshold ? 1 : 0);
  // The interval includes zero, so the threshold does not remove the values outside the volume by
  // itself either.
  display->SetThreshold(-10.0, 140.0);
  if (translucent)
  {
    auto* table = vtkKivoColorTableNode::SafeDownCast(display->GetColorNode());
    QVERIFY(table);
    for (int entry = 0; entry < 256; ++entry)
    {
      // The opacity cycles through 0, 1/6, 2/6 up to 1 every seven entries, so fully transparent,
      // partly transparent and opaque colours all occur.
      table->SetOpacity(entry, (entry % 7) / 6.0);
    }
  }
  vtkKivoSliceCompositeNode* composite = red.Logic->GetSliceCompositeNode();
  (foreground ? composite->SetForegroundVolumeID(volume->GetID())
              : composite->SetBackgroundVolumeID(volume->GetID()));
  composite->SetForegroundOpacity(opacity);
  composite->SetCompositing(compositing);
  red.SliceNode->SetDimensions(80, 60, 1);
  red.Logic->FitSliceToAll();
  // Room around the volume, whose outside shows black.
  const double* fov = red.SliceNode->GetFieldOfView();
  red.SliceNode->SetFieldOfView(1.5 * fov[0], 1.5 * fov[1], fov[2]);
  // Voxel (3, 2, 1) lies inside the 10 x 5 x 3 grid, so the slice is sure to cut the volume and
  // the loop below sees real pixels.
  red.MoveSliceThrough(red.VoxelInWorld(volume, 3, 2, 1));

  vtkAlgorithmOutput* port = red.Logic->GetImageDataConnection();
  port->GetProducer()->Update();
  auto* shown = vtkImageData::SafeDownCast(port->GetProducer()->GetOutputDataObject(0));
  // The layer's own image, transparent outside the volume, blended over black.
  vtkKivoSliceLayerLogic* layer =
    foreground ? red.Logic->GetForegroundLayer() : red.Logic->GetBackgroundLayer();
  vtkAlgorithmOutput* layerPort = layer->GetImageDataConnection();
  layerPort->GetProducer()->Update();
  auto* layerImage = vtkImageData::SafeDownCast(layerPort->GetProducer()->GetOutputDataObject(0));
  // vtkImageBlend takes the format of its first input, so the base is a three-component image with
  // the layer's extent. It is filled by hand because AllocateScalars does not set the values.
  vtkNew<vtkImageData> black;
  black->SetExtent(layerImage->GetExtent());
  black->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  black->GetPointData()->GetScalars()->Fill(0.0);
  vtkNew<vtkImageBlend> expected;
  expected->AddInputData(black);
  expected->AddInputConnection(layerPort);
  // Input 0 is the black base and input 1 the layer, in the order they were added.
  expected->SetOpacity(1, blendOpacity);
  expected->Update();

  // Checked before the pixels, since the loop uses one index for the shown, the expected and the
  // layer image.
  QCOMPARE(QList<int>(shown->GetExtent(), shown->GetExtent() + 6),
           QList<int>(layerImage->GetExtent(), layerImage->GetExtent() + 6));
  QCOMPARE(shown->GetNumberOfScalarComponents(), 3);
  QCOMPARE(expected->GetOutput()->GetNumberOfScalarComponents(), 3);
  const auto* shownPixel = static_cast<unsigned char*>(shown->GetScalarPointer());
  const auto* expectedPixel =
    static_cast<unsigned char*>(expected->GetOutput()->GetScalarPointer());
  const auto* layerPixel = static_cast<unsigned char*>(layerImage->GetScalarPointer());
  int outside = 0;
  int coloured = 0;
  for (vtkIdType i = 0; i < shown->GetNumberOfPoints(); ++i)
  {
    for (int c = 0; c < 3; ++c)
    {
      QVERIFY2(shownPixel[3 * i + c] == expectedPixel[3 * i + c],
               qPrintable(QString("pixel %1 component %2: %3 instead of %4")
                            .arg(i)
                            .arg(c)
                            .arg(shownPixel[3 * i + c])
                            .arg(expectedPixel[3 * i + c])));
    }
    // The layer image is RGBA, so it advances four bytes a pixel and has alpha at offset 3, while
    // the two blended images advance three.
    outside += layerPixel[4 * i + 3] == 0 ? 1 : 0;
    coloured += shownPixel[3 * i] > 0 ? 1 : 0;
  }
  // Of the 80 x 60 = 4800 pixels a fair number must lie outside the volume and a fair number must
  // have colour. Otherwise an all-black image could match its expectation and prove nothing.
  QVERIFY(outside > 200);
  QVERIFY(coloured > 200);
}

void vtkKivoSliceLogicTest::brokenCompositeIDsGiveEmptyLayers_data()
{
  QTest::addColumn<QString>("broken");
  QTest::newRow("an ID naming no node") << "missing";
  QTest::newRow("an ID naming a node that is no volume") << "not a volume";
  QTest::newRow("a volume without image data") << "no image";
  QTest::newRow("an image without voxels") << "empty image";
  QTest::newRow("the shown volume removed from the scene") << "removed";
}

void vtkKivoSliceLogicTest::brokenCompositeIDsGiveEmptyLayers()
{
  QFETCH(QString, broken);
  // The output window is global to the process. The smart pointer keeps the former one alive while
  // the counter stands in for it.
  vtkSmartPointer<vtkOutputWindow> previous = vtkOutputWindow::GetInstance();
  vtkNew<ErrorCounter> errors;
  // Installed before the scene is built, so errors raised while the nodes are set up count as
  // well.
  vtkOutputWindow::SetInstance(errors);

  vtkKivoTestingSliceScene red;
  red.SliceNode->SetDimensions(40, 30, 1);
  vtkKivoSliceCompositeNode* composite = red.Logic->GetSliceCompositeNode();
  // A copy of the ID, because in the last case the node is removed from the scene before its ID is
  // used again.
  std::string id;
  if (broken == "missing")
  {
    id = "vtkKivoScalarVolumeNode99";
  }
  else if (broken == "not a volume")
  {
    id = "vtkKivoColorTableNodeGrey";
  }
  else if (broken == "no image" || broken == "empty image")
  {
    vtkNew<vtkKivoScalarVolumeNode> volume;
    if (broken == "empty image")
    {
      vtkNew<vtkImageData> image;
      // A default vtkImageData has dimensions of zero: there is an image object, but no voxel in
      // it.
      volume->SetAndObserveImageData(image);
    }
    red.Scene->AddNode(volume);
    // With display nodes in place, the missing voxels are the only reason for the layer to stay
    // empty.
    volume->CreateDefaultDisplayNodes();
    id = volume->GetID();
  }
  else
  {
    vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddUniformVolume(red.Scene, 200.0, "Shown");
    volume->SetSpacing(20.0, 20.0, 20.0);
    // This places the volume around the origin: R runs from -90 to -90 + 9 x 20 = 90, A from -40
    // to 40 and S from -20 to 20.
    volume->SetOrigin(-90.0, -40.0, -20.0);
    id = volume->GetID();
    composite->SetBackgroundVolumeID(id.c_str());
    // Pixel (20, 15) is the middle of the 40 x 30 view. Seeing the volume here first makes the
    // black pixel after its removal mean something.
    QCOMPARE(ImagePixel(red.Logic, 20, 15), (QList<int>{ 200, 200, 200 }));
    red.Scene->RemoveNode(volume);
  }
  composite->SetBackgroundVolumeID(id.c_str());
  composite->SetForegroundVolumeID(id.c_str());
  composite->SetLabelVolumeID(id.c_str());
  // With a fully opaque foreground, anything that layer still drew would show in the pixels below.
  composite->SetForegroundOpacity(1.0);

  for (auto* layer : { red.Logic->GetBackgroundLayer(), red.Logic->GetForegroundLayer(),
                       red.Logic->GetLabelLayer() })
  {
    // A null connection is how a layer says that it has nothing to show. The logic's own image
    // must exist all the same.
    QVERIFY(!layer->GetImageDataConnection());
  }
  QCOMPARE(ImagePixel(red.Logic, 20, 15), (QList<int>{ 0, 0, 0 }));
  QCOMPARE(ImagePixel(red.Logic, 39, 29), (QList<int>{ 0, 0, 0 }));
  // Geometry without a usable volume is that of no volume.
  double range[2], resolution;
  // The call still succeeds, because there is a slice node; only the range falls back to the one
  // without a volume.
  QVERIFY(red.Logic->GetSliceOffsetRangeResolution(range, resolution));
  QCOMPARE(range[1], 250.0);
  red.Logic->FitSliceToAll();
  QCOMPARE(red.SliceNode->GetFieldOfView()[0], 250.0);
  // Put back before the last comparison, so that a failure there does not leave the counter
  // installed for the following tests.
  vtkOutputWindow::SetInstance(previous);
  QCOMPARE(errors->Errors, 0);
}

void vtkKivoSliceLogicTest::interactionBracketsKeepTheirFlags()
{
  vtkKivoTestingSliceScene red;
  QCOMPARE(red.Logic->GetSliceNodeInteractionFlags(), 0u);
  red.Logic->StartSliceNodeInteraction(vtkKivoSliceLogic::ResetFieldOfViewFlag |
                                       vtkKivoSliceLogic::ResetOrientationFlag |
                                       vtkKivoSliceLogic::RotateToBackgroundVolumePlaneFlag);
  // 1544 is 1024 + 512 + 8, the three flags joined bit by bit.
  QCOMPARE(red.Logic->GetSliceNodeInteractionFlags(), 1544u);
  red.Logic->EndSliceNodeInteraction();
  QCOMPARE(red.Logic->GetSliceNodeInteractionFlags(), 0u);
  // The bits 16 + 2 + 1 must come back exactly as they were given, and ending the interaction
  // clears them all.
  red.Logic->StartSliceCompositeNodeInteraction(19);
  QCOMPARE(red.Logic->GetSliceCompositeNodeInteractionFlags(), 19u);
  red.Logic->EndSliceCompositeNodeInteraction();
  QCOMPARE(red.Logic->GetSliceCompositeNodeInteractionFlags(), 0u);
  red.Logic->StartSliceOffsetInteraction();
  QVERIFY(red.Logic->IsSliceOffsetInteracting());
  red.Logic->EndSliceOffsetInteraction();
  QVERIFY(!red.Logic->IsSliceOffsetInteracting());
}

void vtkKivoSliceLogicTest::oversizedSliceNodeShowsOnePixel()
{
  // Dimensions as a damaged scene file may hold them.
  vtkKivoTestingSliceScene red;
  red.ShowBackground(AddSpacedVolume(red.Scene));
  halvaneVTKEventCounter warnings(red.Logic, vtkCommand::WarningEvent);
  // That would be 10,000,000,000 pixels, or about 30 GB at three bytes a pixel, so the logic must
  // refuse before it allocates anything.
  red.SliceNode->SetDimensions(100000, 100000, 1);
  QVERIFY(warnings.Count > 0);
  QVERIFY(QString::fromStdString(warnings.LastText).contains("100000 x 100000 x 1"));
  vtkAlgorithmOutput* port = red.Logic->GetImageDataConnection();
  port->GetProducer()->Update();
  auto* image = vtkImageData::SafeDownCast(port->GetProducer()->GetOutputDataObject(0));
  // One pixel rather than no image: whatever is connected to the port still gets valid output.
  QCOMPARE(image->GetNumberOfPoints(), vtkIdType(1));

  // Once the view gives its size the image follows.
  red.Logic->ResizeSliceNode(40, 30);
  // The same port is used as before the resize, so a view connected to it needs no new connection.
  port->GetProducer()->Update();
  image = vtkImageData::SafeDownCast(port->GetProducer()->GetOutputDataObject(0));
  QCOMPARE(image->GetDimensions()[0], 40);
  QCOMPARE(image->GetDimensions()[1], 30);
}

void vtkKivoSliceLogicTest::slabIsBoundedByTheVolume()
{
  vtkKivoTestingSliceScene red;
  red.ShowBackground(AddSpacedVolume(red.Scene));
  red.SliceNode->SetDimensions(40, 30, 1);
  red.SliceNode->SetSlabReconstructionEnabled(true);
  red.SliceNode->SetSlabReconstructionThickness(9.0);
  // Fetched once and read after each change of thickness: the layer adjusts this filter instead of
  // replacing it.
  vtkImageReslice* reslice = red.Logic->GetBackgroundLayer()->GetReslice();
  // Three slices of the 3 mm slice spacing.
  QCOMPARE(reslice->GetSlabNumberOfSlices(), 3);
  // A thickness beyond all measure samples no more than the volume spans (its diagonal, about
  // 15 mm, in 3 mm steps).
  red.SliceNode->SetSlabReconstructionThickness(1e300);
  // 15 / 3 makes 5 steps, and 5..7 leaves room for rounding and for counting both ends. Without
  // the bound, 1e300 / 3 slices would not even fit into an int.
  QVERIFY(reslice->GetSlabNumberOfSlices() <= 7);
  QVERIFY(reslice->GetSlabNumberOfSlices() >= 5);
  // The helper returns three values whatever the colour, so this line is here to run the pipeline
  // once with the bounded slab.
  QCOMPARE(ImagePixel(red.Logic, 20, 15).size(), 3);
  // A label layer takes no slab.
  QCOMPARE(red.Logic->GetLabelLayer()->GetReslice()->GetSlabNumberOfSlices(), 1);
}

void vtkKivoSliceLogicTest::rotateToLowestVolumeAxes_data()
{
  QTest::addColumn<QString>("orientation");
  QTest::addColumn<bool>("force");
  QTest::newRow("axial, forced") << "Axial" << true;
  QTest::newRow("axial from below, forced") << "AxialFromBelow" << true;
  QTest::newRow("sagittal, forced") << "Sagittal" << true;
  QTest::newRow("coronal, not forced") << "Coronal" << false;
}

void vtkKivoSliceLogicTest::rotateToLowestVolumeAxes()
{
  QFETCH(QString, orientation);
  QFETCH(bool, force);
  vtkKivoTestingSliceScene red;
  vtkKivoScalarVolumeNode* volume = AddSpacedVolume(red.Scene);
  // An uneven origin keeps the slice from lying on a voxel plane by chance, which the unforced
  // case depends on.
  volume->SetOrigin(3.3, -7.1, 2.2);
  vtkKivoTestingMakeOblique(volume);
  SetSliceAxes(red.SliceNode, orientation);
  red.ShowBackground(volume);
  // Set after the orientation, because the offset is measured along the normal of the moment.
  red.Logic->SetSliceOffset(1.7);
  // Normal and centre are copied now, as the rotation overwrites the matrix they are read from.
  const std::array<double, 3> normalBefore = SliceAxis(red.SliceNode, 2);
  double centerBefore[3];
  for (int row = 0; row < 3; ++row)
  {
    centerBefore[row] = red.SliceNode->GetSliceToRAS()->GetElement(row, 3);
  }

  // The volume axis nearest to the normal, pointing the same way.
  double directions[3][3];
  volume->GetIJKToRASDirections(directions);
  int nearest = 0;
  double best = 0.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    const double direction[3] = { directions[0][axis], directions[1][axis], directions[2][axis] };
    const double dot = vtkMath::Dot(direction, normalBefore.data());
    // Absolute values are compared but the signed one is kept: a volume axis pointing against the
    // normal is just as near, and its sign is needed for the expected direction.
    if (std::fabs(dot) > std::fabs(best))
    {
      best = dot;
      nearest = axis;
    }
  }

  red.Logic->RotateSliceToLowestVolumeAxes(force);
  const std::array<double, 3> normal = SliceAxis(red.SliceNode, 2);
  for (int row = 0; row < 3; ++row)
  {
    // The slice must not flip over. Seen from below, the normal is -S and its product with the
    // slice axis k is negative, so the expected normal is the reverse of k.
    QVERIFY(std::fabs(normal[row] - (best > 0 ? 1 : -1) * directions[row][nearest]) < 1e-9);
  }
  const double index = CenterIndex(red.SliceNode, volume)[nearest];
  if (force)
  {
    // Forcing also moves the plane onto voxel centres, so the index along the new normal is a
    // whole number.
    QVERIFY2(std::fabs(index - std::round(index)) < 1e-9, qPrintable(QString::number(index)));
  }
  else
  {
    for (int row = 0; row < 3; ++row)
    {
      // Without force the slice turns about its centre, which has to stay exactly where it was.
      QCOMPARE(red.SliceNode->GetSliceToRAS()->GetElement(row, 3), centerBefore[row]);
    }
    // The centre lies between voxel planes here, which shows that the whole index in the forced
    // rows comes from the snap and not from the setup.
    QVERIFY(std::fabs(index - std::round(index)) > 1e-3);
  }
}

void vtkKivoSliceLogicTest::snapSliceOffsetToIJK_data()
{
  QTest::addColumn<bool>("background");
  QTest::addColumn<bool>("oblique");
  QTest::addColumn<QString>("orientation");
  QTest::addColumn<double>("offset");
  QTest::addColumn<double>("expected");
  // Voxel centres at R -1 + 4 i, S 0.5 + 3 k.
  QTest::newRow("axial") << true << false << "Axial" << 1.3 << 0.5;
  QTest::newRow("axial, nearer the next plane") << true << false << "Axial" << 2.3 << 3.5;
  // The planes are at 3 and 7 with the middle at 5, so 5.9 goes to 7.
  QTest::newRow("sagittal") << true << false << "Sagittal" << 5.9 << 7.0;
  // The offset counts along -S, so -4.0 is S 4.0. The nearest plane there is S 3.5, which reads as
  // -3.5 along this normal.
  QTest::newRow("axial from below") << true << false << "AxialFromBelow" << -4.0 << -3.5;
  QTest::newRow("oblique volume: no snap") << true << true << "Axial" << 1.3 << 1.3;
  QTest::newRow("no background: no snap") << false << false << "Axial" << 1.3 << 1.3;
}

void vtkKivoSliceLogicTest::snapSliceOffsetToIJK()
{
  QFETCH(bool, background);
  QFETCH(bool, oblique);
  QFETCH(QString, orientation);
  QFETCH(double, offset);
  QFETCH(double, expected);
  vtkKivoTestingSliceScene red;
  vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddVolume(
    red.Scene, { 10, 5, 3 }, { 4.0, 4.0, 3.0 }, [](int, int, int) { return 1.0; });
  volume->SetOrigin(-1.0, 2.0, 0.5);
  if (oblique)
  {
    vtkKivoTestingMakeOblique(volume);
  }
  SetSliceAxes(red.SliceNode, orientation);
  // With a null pointer the volume stays in the scene but no layer shows it, so being in the scene
  // alone must not cause a snap.
  red.ShowBackground(background ? volume : nullptr);
  red.Logic->SetSliceOffset(offset);
  red.Logic->SnapSliceOffsetToIJK();
  QVERIFY2(std::fabs(red.Logic->GetSliceOffset() - expected) < 1e-9,
           qPrintable(QString::number(red.Logic->GetSliceOffset())));
}

void vtkKivoSliceLogicTest::editableLayerAtWorldPosition_data()
{
  QTest::addColumn<bool>("label");
  QTest::addColumn<bool>("foreground");
  QTest::addColumn<double>("foregroundOpacity");
  QTest::addColumn<bool>("background");
  QTest::addColumn<bool>("foregroundEditable");
  QTest::addColumn<bool>("backgroundEditable");
  // The position along R only; A and S are fixed at 1.0, which is inside the label map in both
  // directions.
  QTest::addColumn<double>("r");
  // 2 stands for the label layer, 1 for the foreground, 0 for the background and -1 for none. They
  // are tried in that order.
  QTest::addColumn<int>("expected");
  // The label map covers R -0.5 .. 3.5.
  QTest::newRow("inside the label map, nothing else editable")
    << true << true << 1.0 << true << false << false << 1.0 << 2;
  // Voxel 3 is the last one and reaches to 3 + 0.5 = 3.5. The face itself still belongs to the
  // map, while 3.6 in the next row does not.
  QTest::newRow("on the label map's outer face")
    << true << true << 1.0 << true << true << true << 3.5 << 2;
  QTest::newRow("outside the label map: foreground")
    << true << true << 1.0 << true << true << true << 3.6 << 1;
  // A foreground with opacity 0 cannot be seen, so it is skipped although it is editable.
  QTest::newRow("transparent foreground: background")
    << false << true << 0.0 << true << true << true << 10.0 << 0;
  QTest::newRow("foreground not editable: background")
    << false << true << 1.0 << true << false << true << 10.0 << 0;
  QTest::newRow("no foreground: background")
    << false << false << 1.0 << true << true << true << 10.0 << 0;
  QTest::newRow("transparent foreground, background not editable")
    << false << true << 0.0 << true << true << false << 10.0 << -1;
  QTest::newRow("editable but nothing shown")
    << false << false << 1.0 << false << true << true << 10.0 << -1;
}

void vtkKivoSliceLogicTest::editableLayerAtWorldPosition()
{
  QFETCH(bool, label);
  QFETCH(bool, foreground);
  QFETCH(double, foregroundOpacity);
  QFETCH(bool, background);
  QFETCH(bool, foregroundEditable);
  QFETCH(bool, backgroundEditable);
  QFETCH(double, r);
  QFETCH(int, expected);
  vtkKivoTestingSliceScene red;
  vtkKivoSliceCompositeNode* composite = red.Logic->GetSliceCompositeNode();
  if (label)
  {
    vtkKivoScalarVolumeNode* labelMap = vtkKivoTestingAddVolume(
      red.Scene, { 4, 4, 4 }, { 1.0, 1.0, 1.0 }, [](int, int, int) { return 1.0; }, true,
      "Label map");
    composite->SetLabelVolumeID(labelMap->GetID());
  }
  if (foreground)
  {
    composite->SetForegroundVolumeID(vtkKivoTestingAddUniformVolume(red.Scene, 5.0, "F")->GetID());
  }
  composite->SetForegroundOpacity(foregroundOpacity);
  if (background)
  {
    red.ShowBackground(vtkKivoTestingAddUniformVolume(red.Scene, 9.0, "B"));
  }
  double position[3] = { r, 1.0, 1.0 };
  // The background flag comes before the foreground flag here, the reverse of the column order in
  // the table.
  QCOMPARE(
    red.Logic->GetEditableLayerAtWorldPosition(position, backgroundEditable, foregroundEditable),
    expected);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(vtkKivoSliceLogicTest)
#include "vtkKivoSliceLogicTest.moc"
