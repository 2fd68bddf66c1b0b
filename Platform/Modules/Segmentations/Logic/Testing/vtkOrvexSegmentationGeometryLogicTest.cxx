/*
 * Checks how an output voxel grid is derived from a source node and how a segmentation's labelmaps
 * are resampled onto that grid. Each test builds its own scene, so no state passes from one to the
 * next. Input node, source and options are set first, CalculateOutputGeometry() then fills the
 * output grid, and ResampleLabelmapsInSegmentationNode() relies on that result. Grids are compared
 * by their outer voxel faces, because these stay put when the spacing changes while the voxel
 * centres move.
 */
#include "vtkOrvexSegmentationGeometryLogic.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentationTesting.h"
#include "vtkOrientedImageDataResample.h"

#include <vtkCallbackCommand.h>
#include <vtkCubeSource.h>
#include <vtkMatrix4x4.h>

#include <QTest>

#include <array>
#include <cmath>

namespace
{
using Box = std::array<double, 6>;
using Triple = std::array<double, 3>;

/// A volume of 10 x 8 x 6 voxels of 2 x 1 x 3 mm whose voxel 0 lies at the origin: its voxel
/// faces span x -1..19, y -0.5..7.5, z -1.5..16.5.
vtkKivoScalarVolumeNode* AddVolume(vtkKivoScene* scene)
{
  vtkNew<vtkImageData> image;
  image->SetExtent(0, 9, 0, 7, 0, 5);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Volume"));
  // The spacing is set on the node; the image supplies only the extent and the voxels.
  volume->SetSpacing(2, 1, 3);
  volume->SetAndObserveImageData(image);
  return volume;
}

/// A box model spanning x 5..15, y -2..3, z 0..4.
vtkKivoModelNode* AddBox(vtkKivoScene* scene)
{
  vtkNew<vtkCubeSource> cube;
  cube->SetBounds(5, 15, -2, 3, 0, 4);
  cube->Update();
  auto* model = vtkKivoModelNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelNode", "Box"));
  model->SetAndObservePolyData(cube->GetOutput());
  return model;
}

/// The outer box of voxel faces of an axis-aligned grid.
Box FaceBox(vtkOrientedImageData* image)
{
  vtkNew<vtkMatrix4x4> toWorld;
  image->GetImageToWorldMatrix(toWorld);
  const int* e = image->GetExtent();
  Box box;
  // Element (axis, 3) is the centre of voxel index 0, which need not be the first voxel of the
  // extent, so both ends are computed from their indices. Half a voxel is added outwards: extent
  // 0..9 at 2 mm from origin 0 gives -0.5 * 2 = -1 and 9.5 * 2 = 19. Only the diagonal is read, so
  // the result holds for unrotated, unpermuted axes with positive directions.
  for (int axis = 0; axis < 3; ++axis)
  {
    const double spacing = toWorld->GetElement(axis, axis);
    const double origin = toWorld->GetElement(axis, 3);
    box[2 * axis] = origin + (e[2 * axis] - 0.5) * spacing;
    box[2 * axis + 1] = origin + (e[2 * axis + 1] + 0.5) * spacing;
  }
  return box;
}

// Takes the spacing from the matrix diagonal, which equals the voxel size only while image axis n
// runs along world axis n in the positive direction.
Triple SpacingOf(vtkOrientedImageData* image)
{
  vtkNew<vtkMatrix4x4> toWorld;
  image->GetImageToWorldMatrix(toWorld);
  return { toWorld->GetElement(0, 0), toWorld->GetElement(1, 1), toWorld->GetElement(2, 2) };
}

bool Near(const double* a, const double* b, int count)
{
  for (int n = 0; n < count; ++n)
  {
    if (std::abs(a[n] - b[n]) > 1e-6)
    {
      return false;
    }
  }
  return true;
}

// QString::number() keeps six significant digits by default, so whole values print without
// decimals and can be compared as text such as "3 1 2".
QString Text(const double* values, int count)
{
  QStringList parts;
  for (int n = 0; n < count; ++n)
  {
    parts << QString::number(values[n]);
  }
  return parts.join(" ");
}
} // namespace

// Lets QVariant carry these types, which addColumn() and QFETCH need. The macro has to stand at
// global scope, outside the unnamed namespace, and the aliases keep the comma of
// std::array<double, 6> out of its argument.
Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Triple)

class vtkOrvexSegmentationGeometryLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test pairs the slots by the _data suffix: this one fills the table, then outputGeometry()
  // runs once per row.
  void outputGeometry_data();
  void outputGeometry();
  void settingASourceResetsTheUserSpacing();
  void sourceTransformsAreApplied();
  void resamplingKeepsLabelValues();
  void resamplingOntoNothingKeepsEveryLayer();
};

//----------------------------------------------------------------------------
void vtkOrvexSegmentationGeometryLogicTest::outputGeometry_data()
{
  // Column names and types must match the QFETCH lines in outputGeometry(), as they are looked up
  // by name at run time.
  QTest::addColumn<QString>("source");
  QTest::addColumn<double>("oversampling");
  QTest::addColumn<bool>("isotropic");
  QTest::addColumn<bool>("pad");
  QTest::addColumn<QString>("error");
  QTest::addColumn<Triple>("spacing");
  QTest::addColumn<Box>("box");

  const Box volumeBox{ -1, 19, -0.5, 7.5, -1.5, 16.5 };
  QTest::newRow("volume source as it is")
    << "volume" << 1.0 << false << false << "" << Triple{ 2, 1, 3 } << volumeBox;
  // The unchanged box now holds 20 x 16 x 12 voxels, so the first centre along x moves from 0 to
  // -0.5.
  QTest::newRow("volume source oversampled twice: half spacing, the same box")
    << "volume" << 2.0 << false << false << "" << Triple{ 1, 0.5, 1.5 } << volumeBox;
  QTest::newRow("volume source isotropic: the smallest spacing, the same box")
    << "volume" << 1.0 << true << false << "" << Triple{ 1, 1, 1 } << volumeBox;
  QTest::newRow("model source with spacing 1 covers its bounds")
    << "model" << 1.0 << false << false << "" << Triple{ 1, 1, 1 } << Box{ 5, 15, -2, 3, 0, 4 };
  // The segmentation holds voxels at x -2..5 and y 0..9, beyond the volume's faces at x -1
  // and y 7.5.
  QTest::newRow("padding grows the grid to the segmentation's voxels")
    << "volume" << 1.0 << false << true << "" << Triple{ 2, 1, 3 }
    << Box{ -3, 19, -0.5, 9.5, -1.5, 16.5 };
  // "none" matches neither source branch, so no source gets set. The zero spacing and box only
  // fill the columns; the test returns before comparing them.
  QTest::newRow("no source") << "none" << 1.0 << false << false << "Invalid source node"
                             << Triple{ 0, 0, 0 } << Box{};
}

void vtkOrvexSegmentationGeometryLogicTest::outputGeometry()
{
  QFETCH(QString, source);
  QFETCH(double, oversampling);
  QFETCH(bool, isotropic);
  QFETCH(bool, pad);
  QFETCH(QString, error);
  QFETCH(Triple, spacing);
  QFETCH(Box, box);

  vtkKivoSegmentationTestingScene s;
  // The test segmentation's voxels (x 0..7, y 0..9 on a 1 mm grid), moved 2 mm towards L.
  vtkNew<vtkMatrix4x4> shift;
  shift->SetElement(0, 3, -2);
  s.Node->ApplyTransformMatrix(shift);
  vtkNew<vtkOrvexSegmentationGeometryLogic> logic;
  logic->SetInputSegmentationNode(s.Node);
  // Padding adds whole source voxels. In the padding row one 2 mm voxel moves the low x face from
  // -1 to -3 to take in the voxels at x -2, and two 1 mm voxels move the high y face from 7.5 to
  // 9.5.
  logic->SetPadSegmentation(pad);
  if (source == "volume")
  {
    logic->SetSourceGeometryNode(AddVolume(s.Scene));
  }
  else if (source == "model")
  {
    logic->SetSourceGeometryNode(AddBox(s.Scene));
  }
  logic->SetOversamplingFactor(oversampling);
  logic->SetIsotropicSpacing(isotropic);

  // An empty string means success, so this one comparison serves both the valid rows and the
  // failing one.
  QCOMPARE(QString::fromStdString(logic->CalculateOutputGeometry()), error);
  vtkOrientedImageData* output = logic->GetOutputGeometryImageData();
  if (!error.isEmpty())
  {
    QVERIFY(output->IsEmpty());
    return;
  }
  const Triple actualSpacing = SpacingOf(output);
  QVERIFY2(Near(actualSpacing.data(), spacing.data(), 3),
           qPrintable(Text(actualSpacing.data(), 3)));
  const Box actualBox = FaceBox(output);
  QVERIFY2(Near(actualBox.data(), box.data(), 6), qPrintable(Text(actualBox.data(), 6)));
}

void vtkOrvexSegmentationGeometryLogicTest::settingASourceResetsTheUserSpacing()
{
  vtkKivoSegmentationTestingScene s;
  vtkNew<vtkOrvexSegmentationGeometryLogic> logic;
  logic->SetInputSegmentationNode(s.Node);
  // A volume whose i axis runs along S and k along R: the spacing positions follow R, A, S.
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  // Column i is (0, 0, 1) and column k is (1, 0, 0). With voxel sizes 2, 1, 3 along i, j, k, the R
  // position takes 3 from k, A keeps 1 from j and S takes 2 from i.
  double directions[3][3] = { { 0, 0, 1 }, { 0, 1, 0 }, { 1, 0, 0 } };
  volume->SetIJKToRASDirections(directions);
  logic->SetSourceGeometryNode(volume);
  double spacing[3];
  logic->GetUserSpacing(spacing);
  QCOMPARE(Text(spacing, 3), QString("3 1 2"));
  QCOMPARE(logic->CalculateOutputGeometry(), std::string());
  int map[3];
  logic->GetAxisIndexMap(map);
  QCOMPARE(QString("%1 %2 %3").arg(map[0]).arg(map[1]).arg(map[2]), QString("2 1 0"));
  // Position 2 is S, which is served by input axis 0, the volume's i axis.
  QCOMPARE(logic->GetInputAxisIndexForSpacingOutputAxis(2), 0);

  // Switching to a model must drop the volume's 3 1 2; a model has no voxels to take a spacing
  // from, so 1 mm is expected on each axis.
  logic->SetSourceGeometryNode(AddBox(s.Scene));
  logic->GetUserSpacing(spacing);
  QCOMPARE(Text(spacing, 3), QString("1 1 1"));
  QVERIFY(!logic->IsSourceSegmentationWithBinaryLabelmapMaster());
  logic->SetSourceGeometryNode(s.Node);
  QVERIFY(logic->IsSourceSegmentationWithBinaryLabelmapMaster());
}

void vtkOrvexSegmentationGeometryLogicTest::sourceTransformsAreApplied()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  auto* transform = vtkKivoLinearTransformNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLinearTransformNode", "Shift"));
  vtkNew<vtkMatrix4x4> shift;
  // Moves the volume 10 mm towards S through its parent transform, so the z faces go from
  // -1.5..16.5 to 8.5..26.5 while x and y stay.
  shift->SetElement(2, 3, 10);
  transform->SetMatrixTransformToParent(shift);
  volume->SetAndObserveTransformNodeID(transform->GetID());
  vtkNew<vtkOrvexSegmentationGeometryLogic> logic;
  logic->SetInputSegmentationNode(s.Node);
  // Without padding the box depends on the volume alone; the segmentation has voxels near z 2,
  // below the shifted volume.
  logic->SetPadSegmentation(false);
  logic->SetSourceGeometryNode(volume);
  QCOMPARE(logic->CalculateOutputGeometry(), std::string());
  const Box box = FaceBox(logic->GetOutputGeometryImageData());
  const Box expected{ -1, 19, -0.5, 7.5, 8.5, 26.5 };
  QVERIFY2(Near(box.data(), expected.data(), 6), qPrintable(Text(box.data(), 6)));
}

//----------------------------------------------------------------------------
void vtkOrvexSegmentationGeometryLogicTest::resamplingKeepsLabelValues()
{
  vtkKivoSegmentationTestingScene s;
  vtkNew<vtkOrvexSegmentationGeometryLogic> logic;
  logic->SetInputSegmentationNode(s.Node);
  // The segmentation serves as its own source, so the factor of 2 halves its own 1 mm voxels.
  logic->SetSourceGeometryNode(s.Node);
  logic->SetOversamplingFactor(2.0);
  QCOMPARE(logic->CalculateOutputGeometry(), std::string());
  QVERIFY(logic->ResampleLabelmapsInSegmentationNode());

  vtkSegmentation* segmentation = s.Node->GetSegmentation();
  // A and B share one labelmap and must still do so afterwards, so the number of layers may not
  // change.
  QCOMPARE(segmentation->GetNumberOfLayers(), 2);
  auto* shared = vtkOrientedImageData::SafeDownCast(
    segmentation->GetSegment("A")->GetRepresentation("Binary labelmap"));
  QCOMPARE(SpacingOf(shared)[0], 0.5);
  // World x 4 (B's voxels) is now voxel 8.5 of the finer grid: voxels 8 and 9 hold B's label.
  vtkNew<vtkMatrix4x4> worldToImage;
  shared->GetWorldToImageMatrix(worldToImage);
  // The finer grid's first centre is at -0.25, so x 4.25 is the centre of voxel 9: (4.25 + 0.25) /
  // 0.5. The y and z values fall midway between voxels 4 and 5, and rounding either way stays
  // inside the same original voxel.
  const double world[4] = { 4.25, 2.0, 2.0, 1.0 };
  double ijk[4];
  worldToImage->MultiplyPoint(world, ijk);
  // The label must come back as exactly 2; blending neighbouring voxels could give a value that
  // belongs to no segment.
  QCOMPARE(shared->GetScalarComponentAsDouble(static_cast<int>(std::lround(ijk[0])),
                                              static_cast<int>(std::lround(ijk[1])),
                                              static_cast<int>(std::lround(ijk[2])), 0),
           2.0);
  // Each former plane p becomes planes 2p and 2p + 1, so A's 0,1,2 turn into 0 to 5.
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "A"), QString("0,1,2,3,4,5"));
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "B"), QString("6,7,8,9,10,11"));
}

void vtkOrvexSegmentationGeometryLogicTest::resamplingOntoNothingKeepsEveryLayer()
{
  // Resampling onto an empty grid used to leave every segment without voxels.
  vtkKivoSegmentationTestingScene s;
  vtkNew<vtkOrvexSegmentationGeometryLogic> logic;
  logic->SetInputSegmentationNode(s.Node);
  // VTK hands an error to an ErrorEvent observer instead of printing it, so this empty callback
  // keeps the expected failure out of the output. It must be attached before the call that fails.
  vtkNew<vtkCallbackCommand> quiet;
  quiet->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  logic->AddObserver(vtkCommand::ErrorEvent, quiet);
  // No source was set and no geometry calculated, so the output grid is still empty. The call has
  // to report failure and leave the planes as they were.
  QVERIFY(!logic->ResampleLabelmapsInSegmentationNode());
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "A"), QString("0,1,2"));
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "C"), QString("5,6,7"));
}

// Generates a main() with a QCoreApplication, so no display is needed. The .moc include below it
// supplies the meta-object code for a Q_OBJECT class declared in a .cxx file.
QTEST_GUILESS_MAIN(vtkOrvexSegmentationGeometryLogicTest)
#include "vtkOrvexSegmentationGeometryLogicTest.moc"
