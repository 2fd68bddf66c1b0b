/*
 * Tests volume nodes together with their display and storage nodes inside a scene. An image enters
 * a volume, its display node derives window, level, threshold, invariants or glyphs from it, and a
 * storage node writes it to a temporary folder and reads it back. ITK serves as an independent
 * party that opens the written files or supplies DICOM slices. Volumes hold their geometry as an
 * IJK to RAS matrix while ITK works in LPS, so comparisons between them go through the sign
 * factors in LpsRas. The ITK factories registered in initTestCase have to be in place before a
 * test opens files through ITK.
 */
#include "vtkKivoVolumeNode.h"

#include "vtkKivoDiffusionTensorDisplayPropertiesNode.h"
#include "vtkKivoDiffusionTensorVolumeDisplayNode.h"
#include "vtkKivoDiffusionTensorVolumeSliceDisplayNode.h"
#include "vtkKivoDiffusionTensorVolumeNode.h"
#include "vtkKivoDiffusionWeightedVolumeDisplayNode.h"
#include "vtkKivoDiffusionWeightedVolumeNode.h"
#include "vtkKivoLabelMapVolumeDisplayNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoTestingVolumes.h"
#include "vtkKivoVectorVolumeNode.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkXMLDataElement.h>

#include <itkGDCMImageIO.h>
#include <itkImageIOFactory.h>
#include <itkMetaDataObject.h>
#include <itkMetaImageIOFactory.h>
#include <itkNiftiImageIOFactory.h>
#include <itkNrrdImageIOFactory.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

namespace
{
// Gives ITK and QFile the full path, while the storage nodes mostly get the bare name and resolve
// it against the scene's root directory. Both meet in the same folder only if the test sets that
// directory to it.
std::string Path(const QTemporaryDir& folder, const QString& name)
{
  return QDir(folder.path()).filePath(name).toStdString();
}

/// A volume of the class in a scene, with its display node.
template<class VolumeClass>
vtkSmartPointer<VolumeClass> AddVolume(vtkKivoScene* scene, vtkImageData* image)
{
  // The order matters: the volume joins the scene first, and its display node exists before the
  // image arrives, so the display has to react to the image being set. A null image is allowed and
  // gives an empty volume to read into, as in the tensor test.
  auto volume = vtkSmartPointer<VolumeClass>::New();
  scene->AddNode(volume);
  volume->CreateDefaultDisplayNodes();
  volume->SetAndObserveImageData(image);
  return volume;
}

/// An image of 10000 voxels with the given values.
template<class T>
vtkSmartPointer<vtkImageData> ValuesImage(int scalarType, std::function<T(int)> value)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(100, 100, 1);
  image->AllocateScalars(scalarType, 1);
  // The buffer is cast without a check, so T must be the C++ type of scalarType. With 100 x 100 x
  // 1 voxels of one component, the loop below fills the buffer exactly.
  auto* voxels = static_cast<T*>(image->GetScalarPointer());
  for (int i = 0; i < 10000; ++i)
  {
    voxels[i] = value(i);
  }
  return image;
}

/// Writes one DICOM slice with ITK (GDCM) at the given LPS position and orientation.
void WriteDicomSlice(const std::string& fileName, const double origin[3],
                     const double direction[3][3], int instance)
{
  auto image = PatternImage(VTK_SHORT, 1, 6, 5, 1);
  auto* voxels = static_cast<short*>(image->GetScalarPointer());
  for (int i = 0; i < 30; ++i)
  {
    // Adds 100 per instance, so a voxel value tells later which slice it came from after the
    // series has been stacked.
    voxels[i] = static_cast<short>(voxels[i] + 100 * instance);
  }
  auto io = itk::GDCMImageIO::New();
  // The slice is described in three dimensions although it is one voxel thick, because its
  // position and orientation in space are what the stacking test relies on.
  io->SetNumberOfDimensions(3);
  itk::ImageIORegion region(3);
  const int size[3] = { 6, 5, 1 };
  const double spacing[3] = { 0.8, 0.6, 1.0 };
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetDimensions(axis, size[axis]);
    io->SetSpacing(axis, spacing[axis]);
    io->SetOrigin(axis, origin[axis]);
    // ITK takes the direction of one axis as a vector, so the column of the matrix for that axis
    // is gathered from its three rows.
    io->SetDirection(
      axis, std::vector<double>{ direction[0][axis], direction[1][axis], direction[2][axis] });
    region.SetIndex(axis, 0);
    region.SetSize(axis, size[axis]);
  }
  io->SetComponentType(itk::IOComponentEnum::SHORT);
  io->SetPixelType(itk::IOPixelEnum::SCALAR);
  io->SetNumberOfComponents(1);
  // Without this GDCM's writer makes up new identifiers, and the ones set below would not reach
  // the file.
  io->KeepOriginalUIDOn();
  itk::MetaDataDictionary& dictionary = io->GetMetaDataDictionary();
  // The study and series identifiers are the same for each slice, which is what ties the files
  // into one series.
  itk::EncapsulateMetaData<std::string>(dictionary, "0020|000d", "1.2.826.0.1.3680043.2.1125.1");
  itk::EncapsulateMetaData<std::string>(dictionary, "0020|000e", "1.2.826.0.1.3680043.2.1125.2");
  // The identifier of the single image has to differ from file to file, so the instance number is
  // appended to it.
  itk::EncapsulateMetaData<std::string>(dictionary, "0008|0018",
                                        "1.2.826.0.1.3680043.2.1125.3." + std::to_string(instance));
  itk::EncapsulateMetaData<std::string>(dictionary, "0020|0013", std::to_string(instance));
  itk::EncapsulateMetaData<std::string>(dictionary, "0008|0060", "CT");
  itk::EncapsulateMetaData<std::string>(dictionary, "0028|0004", "MONOCHROME2");
  // The region covers the whole slice and has to be set before Write, which takes the part to be
  // written from it.
  io->SetIORegion(region);
  io->SetFileName(fileName);
  io->Write(image->GetScalarPointer());
}
} // namespace

// Qt Test calls initTestCase once before the other slots. Tests with a _data slot run once per
// row, the others once, and each sets up its own nodes and folder, so one test can be run without
// the rest.
class vtkKivoVolumeNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void classesAreRegisteredWithTheirDisplayNodes();
  void geometryDecomposesAndComposes();
  void scanOrdersRoundTrip_data();
  void scanOrdersRoundTrip();
  void centeringAndBackground();
  void autoWindowLevelFollowsTheHistogram_data();
  void autoWindowLevelFollowsTheHistogram();
  void windowLevelModesAndPresets();
  void autoThresholdSplitsTheHistogram();
  void volumeFilesRoundTripAndOpenInITK_data();
  void volumeFilesRoundTripAndOpenInITK();
  void damagedFilesLeaveTheVolumeUntouched_data();
  void damagedFilesLeaveTheVolumeUntouched();
  void readOptionsPlaceTheImage();
  void labelMapsReadFromFloatFilesGetIntegerVoxels();
  void tensorVolumesRoundTripAndShowInvariants();
  void tensorGlyphsAreMadeOnTheSlices();
  void diffusionWeightedDisplayShowsOneComponent();
  void dicomSeriesIsStackedAlongTheSliceNormal();
  void propertiesSurviveCopyAndSceneFile();
};

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::initTestCase()
{
  // ITK's own factories, as any other program would use them.
  itk::NrrdImageIOFactory::RegisterOneFactory();
  // CreateImageIO asks the registered factories and returns null when none of them accepts the
  // file. NRRD, NIfTI and MetaImage are the formats the tests below open through it.
  itk::NiftiImageIOFactory::RegisterOneFactory();
  itk::MetaImageIOFactory::RegisterOneFactory();
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::classesAreRegisteredWithTheirDisplayNodes()
{
  vtkNew<vtkKivoScene> scene;
  const std::vector<std::pair<const char*, const char*>> classes = {
    { "vtkKivoScalarVolumeNode", "vtkKivoScalarVolumeDisplayNode" },
    { "vtkKivoLabelMapVolumeNode", "vtkKivoLabelMapVolumeDisplayNode" },
    { "vtkKivoVectorVolumeNode", "vtkKivoVectorVolumeDisplayNode" },
    { "vtkKivoDiffusionWeightedVolumeNode", "vtkKivoDiffusionWeightedVolumeDisplayNode" },
    { "vtkKivoDiffusionTensorVolumeNode", "vtkKivoDiffusionTensorVolumeDisplayNode" },
  };
  for (const auto& entry : classes)
  {
    // SafeDownCast gives null both when no node was made and when it is of another kind, so the
    // next check covers both and prints the class name.
    auto* volume = vtkKivoVolumeNode::SafeDownCast(scene->AddNewNodeByClass(entry.first));
    QVERIFY2(volume, entry.first);
    volume->CreateDefaultDisplayNodes();
    QVERIFY(volume->GetVolumeDisplayNode());
    QCOMPARE(volume->GetVolumeDisplayNode()->GetClassName(), entry.second);
    // The link has to work in both directions: the volume finds its display node, and the display
    // node finds the volume again.
    QVERIFY(volume->GetVolumeDisplayNode()->GetVolumeNode() == volume);
    QVERIFY(volume->AddDefaultStorageNode());
    QVERIFY(volume->GetStorageNode()->IsA("vtkKivoVolumeArchetypeStorageNode"));
  }
  // Code that casts to a scalar volume depends on this difference: a tensor volume passes such a
  // cast, while a vector volume does not.
  QVERIFY(!scene->GetFirstNodeByClass("vtkKivoVectorVolumeNode")->IsA("vtkKivoScalarVolumeNode"));
  QVERIFY(
    scene->GetFirstNodeByClass("vtkKivoDiffusionTensorVolumeNode")->IsA("vtkKivoScalarVolumeNode"));
  QVERIFY(scene->IsNodeClassRegistered("vtkKivoVolumeRenderingDisplayNode"));
  auto* label = vtkKivoLabelMapVolumeNode::SafeDownCast(
    scene->GetFirstNodeByClass("vtkKivoLabelMapVolumeNode"));
  QCOMPARE(label->GetDisplayNode()->GetColorNodeID(), "vtkKivoColorTableNodeLabels");
  // Interpolating would blend neighbouring label numbers into numbers of other labels, so label
  // maps must start with it off. Scalar volumes start with it on, as checked below.
  QCOMPARE(label->GetScalarVolumeDisplayNode()->GetInterpolate(), 0);
  auto* scalar =
    vtkKivoScalarVolumeNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoScalarVolumeNode"));
  QCOMPARE(scalar->GetDisplayNode()->GetColorNodeID(), "vtkKivoColorTableNodeGrey");
  QCOMPARE(scalar->GetScalarVolumeDisplayNode()->GetInterpolate(), 1);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::geometryDecomposesAndComposes()
{
  vtkNew<vtkKivoScalarVolumeNode> volume;
  vtkKivoEventRecorder recorder;
  recorder.Observe(volume);
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  // Setting the matrix changes spacing, directions and origin together, yet observers must be told
  // just once.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);

  // The spacing along an axis is the length of its matrix column, and the direction is that column
  // divided by the length.
  QVERIFY(Near(volume->GetSpacing()[0], 0.7, 1e-12));
  QVERIFY(Near(volume->GetSpacing()[1], 1.3, 1e-12));
  QVERIFY(Near(volume->GetSpacing()[2], 2.5, 1e-12));
  QCOMPARE(volume->GetOrigin()[1], 30.25);
  double directions[3][3];
  volume->GetIJKToRASDirections(directions);
  for (int column = 0; column < 3; ++column)
  {
    double length = 0.0;
    for (int row = 0; row < 3; ++row)
    {
      // Sums the squares down a column to check that the direction has unit length. The next check
      // multiplies it by the spacing, which must give back the column of the original matrix.
      length += directions[row][column] * directions[row][column];
      QVERIFY(Near(directions[row][column] * volume->GetSpacing()[column],
                   ObliqueIJKToRAS()->GetElement(row, column), 1e-12));
    }
    QVERIFY(Near(length, 1.0, 1e-12));
  }
  vtkNew<vtkMatrix4x4> ijkToRAS, rasToIJK, product;
  volume->GetIJKToRASMatrix(ijkToRAS);
  QVERIFY(Near(ijkToRAS, ObliqueIJKToRAS(), 1e-12));
  volume->GetRASToIJKMatrix(rasToIJK);
  vtkMatrix4x4::Multiply4x4(rasToIJK, ijkToRAS, product);
  vtkNew<vtkMatrix4x4> identity;
  QVERIFY(Near(product, identity, 1e-12));

  // Clears the event of the first write, so the count below covers just the repeated ones. Writing
  // equal values, even from the volume's own spacing array, must raise no event.
  recorder.Records.clear();
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  volume->SetSpacing(volume->GetSpacing());
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 0);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::scanOrdersRoundTrip_data()
{
  QTest::addColumn<QString>("code");
  for (const char* code : { "IS", "SI", "LR", "RL", "PA", "AP" })
  {
    QTest::newRow(code) << code;
  }
}

void vtkKivoVolumeNodeTest::scanOrdersRoundTrip()
{
  QFETCH(QString, code);
  const double spacing[3] = { 0.5, 0.75, 2.0 };
  // The sizes are odd so that a middle voxel exists: (11 - 1) / 2 = 5, (21 - 1) / 2 = 10 and (5 -
  // 1) / 2 = 2, the indices used for the centred case below.
  const int dims[3] = { 11, 21, 5 };
  vtkNew<vtkMatrix4x4> matrix;
  QVERIFY(vtkKivoVolumeNode::ComputeIJKToRASFromScanOrder(code.toUtf8().constData(), spacing, dims,
                                                          false, matrix));
  QCOMPARE(QString(vtkKivoVolumeNode::ComputeScanOrderFromIJKToRAS(matrix)), code);
  QCOMPARE(matrix->GetElement(0, 3), 0.0);

  // Centred, the middle voxel sits at the origin.
  QVERIFY(vtkKivoVolumeNode::ComputeIJKToRASFromScanOrder(code.toUtf8().constData(), spacing, dims,
                                                          true, matrix));
  double middle[4] = { 5.0, 10.0, 2.0, 1.0 };
  // Input and output may be the same array here, since MultiplyPoint reads the four input values
  // before it writes a result.
  matrix->MultiplyPoint(middle, middle);
  for (int i = 0; i < 3; ++i)
  {
    QVERIFY(Near(middle[i], 0.0, 1e-12));
  }

  vtkNew<vtkMatrix4x4> untouched;
  // The 42 is a marker: an unknown scan order must be reported by the return value and must leave
  // the matrix passed in as it was.
  untouched->SetElement(0, 3, 42.0);
  QVERIFY(!vtkKivoVolumeNode::ComputeIJKToRASFromScanOrder("XY", spacing, dims, false, untouched));
  QCOMPARE(untouched->GetElement(0, 3), 42.0);
  QCOMPARE(vtkKivoVolumeNode::ComputeScanOrderFromIJKToRAS(nullptr), "");
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::centeringAndBackground()
{
  vtkNew<vtkKivoScene> scene;
  auto image = PatternImage(VTK_SHORT, 1);
  auto* voxels = static_cast<short*>(image->GetScalarPointer());
  // Corners: five of value 7, three of value -2.
  const int corners[8][3] = { { 0, 0, 0 }, { 4, 0, 0 }, { 0, 3, 0 }, { 4, 3, 0 },
                              { 0, 0, 2 }, { 4, 0, 2 }, { 0, 3, 2 }, { 4, 3, 2 } };
  for (int c = 0; c < 8; ++c)
  {
    // Turns a corner's indices into a position in the buffer of 5 x 4 x 3 voxels, x first. The
    // last corner (4, 3, 2) gives 4 + 5 * (3 + 4 * 2) = 59, the last of 60 voxels.
    voxels[corners[c][0] + 5 * (corners[c][1] + 4 * corners[c][2])] = c < 5 ? 7 : -2;
  }
  auto volume = AddVolume<vtkKivoScalarVolumeNode>(scene, image);
  // The name has to be set before the centring transform is added, as the transform's name is
  // expected to be built from it.
  volume->SetName("head");
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  // The background is expected to be the value most corners share: 7 stands in five of the eight
  // corners and -2 in three.
  QCOMPARE(volume->GetImageBackgroundScalarComponentAsDouble(0), 7.0);

  QVERIFY(!volume->IsCentered());
  QVERIFY(volume->AddCenteringTransform());
  QVERIFY(volume->IsCentered());
  // The volume is centred through a transform put above it as its parent, so IsCentered has to
  // take the parent transform into account.
  auto* centering = volume->GetParentTransformNode();
  QVERIFY(centering && centering->IsA("vtkKivoLinearTransformNode"));
  QCOMPARE(centering->GetName(), "head centering transform");
  // A volume that is in no scene and has no image cannot be centred, and this must show in the
  // return value.
  QVERIFY(!vtkNew<vtkKivoScalarVolumeNode>()->AddCenteringTransform());
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::autoWindowLevelFollowsTheHistogram_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<double>("window");
  QTest::addColumn<double>("level");
  // The tolerance is 0 where the expected window can be met exactly. The two rows whose values are
  // sorted into histogram bins allow for the width of the bins.
  QTest::addColumn<double>("tolerance");
  // 10000 voxels each: 0.1 % is 10 voxels at each end.
  QTest::newRow("integer ramp leaves out the 10 darkest and brightest voxels")
    << 0 << 9979.0 << 4999.5 << 0.0;
  QTest::newRow("a few bright outliers do not widen the window") << 1 << 100.0 << 150.0 << 0.0;
  QTest::newRow("two values span the window between them") << 2 << 255.0 << 127.5 << 0.0;
  QTest::newRow("float ramp within a histogram bin") << 3 << 0.998 << 0.5 << 1.0 / 2048.0;
  QTest::newRow("wide integer range within a histogram bin")
    << 4 << 199580.0 << 99990.0 << 2.0 * 199980.0 / 4096.0;
}

void vtkKivoVolumeNodeTest::autoWindowLevelFollowsTheHistogram()
{
  QFETCH(int, kind);
  QFETCH(double, window);
  QFETCH(double, level);
  QFETCH(double, tolerance);
  vtkSmartPointer<vtkImageData> image;
  switch (kind)
  {
    case 0:
      // The values 0 to 9999 occur once each. Leaving out 10 at each end keeps 10 to 9989, so the
      // window is 9979 and the level (10 + 9989) / 2 = 4999.5.
      image = ValuesImage<short>(VTK_SHORT, [](int i) { return static_cast<short>(i); });
      break;
    case 1:
      // Five voxels hold 30000, fewer than the 10 left out at the bright end. The value 200 occurs
      // far more than ten times, so the upper limit lands on it and 100 to 200 remain: window 100,
      // level 150.
      image = ValuesImage<short>(VTK_SHORT, [](int i)
                                 { return static_cast<short>(i < 9995 ? 100 + i % 101 : 30000); });
      break;
    case 2:
      // Half of the voxels are 0 and half are 255, so dropping 10 at each end removes neither
      // value and the limits stay at 0 and 255.
      image = ValuesImage<unsigned char>(VTK_UNSIGNED_CHAR, [](int i)
                                         { return static_cast<unsigned char>(i % 2 ? 255 : 0); });
      break;
    case 3:
      // Leaving out 10 at each end keeps 10 / 9999 to 9989 / 9999, about 0.001 to 0.999, so the
      // window is near 0.998. The tolerance of 1 / 2048 is twice the range of 1 divided by 4096.
      image = ValuesImage<float>(VTK_FLOAT, [](int i) { return static_cast<float>(i / 9999.0); });
      break;
    default:
      // The values run to 199980 in steps of 20. From 200 to 199780 remain, which gives the window
      // 199580 and the level 99990, with 2 * 199980 / 4096, about 98, as the tolerance.
      image = ValuesImage<int>(VTK_INT, [](int i) { return 20 * i; });
      break;
  }
  vtkNew<vtkKivoScene> scene;
  auto volume = AddVolume<vtkKivoScalarVolumeNode>(scene, image);
  vtkKivoScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  // The automatic mode must be on without being asked for, since AddVolume does nothing but set
  // the image.
  QCOMPARE(display->GetAutoWindowLevel(), 1);
  QVERIFY2(Near(display->GetWindow(), window, tolerance),
           QByteArray::number(display->GetWindow(), 'g', 12).constData());
  QVERIFY2(Near(display->GetLevel(), level, tolerance),
           QByteArray::number(display->GetLevel(), 'g', 12).constData());
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::windowLevelModesAndPresets()
{
  vtkNew<vtkKivoScene> scene;
  auto image = ValuesImage<short>(VTK_SHORT, [](int i) { return static_cast<short>(i); });
  auto volume = AddVolume<vtkKivoScalarVolumeNode>(scene, image);
  vtkKivoScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  // The limits follow from window and level: 4999.5 - 9979 / 2 = 10 and 4999.5 + 9979 / 2 = 9989.
  QCOMPARE(display->GetWindowLevelMin(), 10.0);
  QCOMPARE(display->GetWindowLevelMax(), 9989.0);
  double range[2];
  // This range is the full one of the image, from 0 to 9999, without the voxels left out at the
  // ends for window and level.
  display->GetDisplayScalarRange(range);
  QCOMPARE(range[0], 0.0);
  QCOMPARE(range[1], 9999.0);

  // The image changes: window and level follow.
  auto* voxels = static_cast<short*>(image->GetScalarPointer());
  for (int i = 0; i < 10000; ++i)
  {
    // The largest value, 19998, still fits a short. The limits double to 20 and 19978, so the new
    // window is 19958.
    voxels[i] = static_cast<short>(2 * i);
  }
  vtkKivoEventRecorder volumeEvents;
  volumeEvents.Observe(volume, vtkKivoVolumeNode::ImageDataModifiedEvent);
  // Writing through the raw pointer notifies nobody. Modified has to be called on the image for
  // the volume to pass the change on and for the display to compute window and level again.
  image->Modified();
  QCOMPARE(volumeEvents.Count(vtkKivoVolumeNode::ImageDataModifiedEvent), 1);
  QCOMPARE(display->GetWindow(), 19958.0);

  // A manual write switches the automatic mode off; a write of the same values changes nothing.
  vtkKivoEventRecorder displayEvents;
  displayEvents.Observe(display);
  display->SetWindowLevel(display->GetWindow(), display->GetLevel());
  QVERIFY(displayEvents.Records.empty());
  QCOMPARE(display->GetAutoWindowLevel(), 1);
  // The limits 100 and 300 mean window 200 and level 200, and both are set with a single event.
  display->SetWindowLevelMinMax(100.0, 300.0);
  QCOMPARE(displayEvents.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(display->GetAutoWindowLevel(), 0);
  QCOMPARE(display->GetWindow(), 200.0);
  QCOMPARE(display->GetLevel(), 200.0);
  // In manual mode a change of the image must leave the window alone, although the same call made
  // it follow before.
  image->Modified();
  QCOMPARE(display->GetWindow(), 200.0);
  // Switching the automatic mode on again has to compute the values at once, without waiting for
  // the next change of the image.
  display->SetAutoWindowLevel(1);
  QCOMPARE(display->GetWindow(), 19958.0);

  display->AddWindowLevelPreset(400.0, 40.0);
  display->AddWindowLevelPreset(1500.0, -600.0);
  QCOMPARE(display->GetNumberOfWindowLevelPresets(), 2);
  // Presets are counted from 0, so this is the second one. Applying a preset counts as a manual
  // choice and switches the automatic mode off.
  display->SetWindowLevelFromPreset(1);
  QCOMPARE(display->GetWindow(), 1500.0);
  QCOMPARE(display->GetLevel(), -600.0);
  QCOMPARE(display->GetAutoWindowLevel(), 0);
  vtkKivoErrorCounter errors(display);
  // Two presets exist, so index 2 is one past the end. It must raise an error and keep the window
  // of the preset applied before.
  display->SetWindowLevelFromPreset(2);
  QCOMPARE(errors.Messages.size(), size_t(1));
  QCOMPARE(display->GetWindow(), 1500.0);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::autoThresholdSplitsTheHistogram()
{
  vtkNew<vtkKivoScene> scene;
  // Makes two separate groups: 6000 voxels from 10 to 14 and 4000 voxels from 200 to 206.
  auto image = ValuesImage<short>(
    VTK_SHORT, [](int i) { return static_cast<short>(i < 6000 ? 10 + i % 5 : 200 + i % 7); });
  auto volume = AddVolume<vtkKivoScalarVolumeNode>(scene, image);
  vtkKivoScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  QCOMPARE(display->GetApplyThreshold(), 0);
  display->SetAutoThreshold(1);
  // A lower threshold above 14 and up to 200 splits the groups equally well, so the test accepts
  // that whole gap. The upper threshold must be the largest value, 206.
  QVERIFY(display->GetLowerThreshold() > 14.0 && display->GetLowerThreshold() <= 200.0);
  QCOMPARE(display->GetUpperThreshold(), 206.0);
  // As with the window, setting thresholds by hand ends the automatic mode and the given values
  // stay.
  display->SetThreshold(50.0, 100.0);
  QCOMPARE(display->GetAutoThreshold(), 0);
  QCOMPARE(display->GetLowerThreshold(), 50.0);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::volumeFilesRoundTripAndOpenInITK_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<int>("scalarType");
  QTest::addColumn<int>("components");
  // Holds the name ITK's GetComponentTypeAsString returns, so the spelling has to be ITK's own,
  // such as unsigned_char.
  QTest::addColumn<QString>("itkComponentType");
  QTest::newRow("NRRD with gzip, short") << "v.nrrd" << VTK_SHORT << 1 << "short";
  QTest::newRow("NRRD with detached header, float") << "v.nhdr" << VTK_FLOAT << 1 << "float";
  QTest::newRow("NRRD, three float components") << "v3.nrrd" << VTK_FLOAT << 3 << "float";
  QTest::newRow("NIfTI with gzip, short") << "v.nii.gz" << VTK_SHORT << 1 << "short";
  // The folder named sub is not made by the test, so writing has to create it before the file can
  // be opened.
  QTest::newRow("NIfTI, double") << "sub/v.nii" << VTK_DOUBLE << 1 << "double";
  QTest::newRow("NIfTI with gzip, RGB")
    << "rgb.nii.gz" << VTK_UNSIGNED_CHAR << 3 << "unsigned_char";
  QTest::newRow("MetaImage, unsigned char") << "v.mha" << VTK_UNSIGNED_CHAR << 1 << "unsigned_char";
  QTest::newRow("MetaImage with detached data, int") << "v.mhd" << VTK_INT << 1 << "int";
}

void vtkKivoVolumeNodeTest::volumeFilesRoundTripAndOpenInITK()
{
  QFETCH(QString, fileName);
  QFETCH(int, scalarType);
  QFETCH(int, components);
  QFETCH(QString, itkComponentType);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  auto image = PatternImage(scalarType, components);
  vtkSmartPointer<vtkKivoVolumeNode> volume;
  if (components == 1)
  {
    volume = AddVolume<vtkKivoScalarVolumeNode>(scene, image);
  }
  else
  {
    // The three component rows use a vector volume, among them the float one, and the node that is
    // read into is made of the same class below.
    volume = AddVolume<vtkKivoVectorVolumeNode>(scene, image);
  }
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  QVERIFY(volume->AddDefaultStorageNode(fileName.toUtf8().constData()));
  vtkKivoStorageNode* storage = volume->GetStorageNode();
  QCOMPARE(storage->WriteData(volume), 1);
  // Once written, the volume must no longer count as changed against its file.
  QVERIFY(!volume->GetModifiedSinceRead());

  vtkSmartPointer<vtkKivoNode> created;
  // CreateNodeInstance makes an empty node of the same class as the volume. The storage node that
  // wrote the file then reads into this second volume, so the original stays available for the
  // comparison.
  created.TakeReference(volume->CreateNodeInstance());
  auto* read = vtkKivoVolumeNode::SafeDownCast(scene->AddNode(created));
  QCOMPARE(storage->ReadData(read), 1);
  QVERIFY(SameVoxels(read->GetImageData()->GetPointData()->GetScalars(),
                     image->GetPointData()->GetScalars()));
  QCOMPARE(read->GetImageData()->GetDimensions()[2], 3);
  // NIfTI keeps its geometry in single precision.
  vtkNew<vtkMatrix4x4> ijkToRAS;
  read->GetIJKToRASMatrix(ijkToRAS);
  QVERIFY(Near(ijkToRAS, ObliqueIJKToRAS(), 1e-5));

  // ITK itself reads the same geometry, in LPS.
  std::string path = Path(folder, fileName);
  itk::ImageIOBase::Pointer io =
    itk::ImageIOFactory::CreateImageIO(path.c_str(), itk::IOFileModeEnum::ReadMode);
  QVERIFY(io);
  io->SetFileName(path);
  io->ReadImageInformation();
  QCOMPARE(io->GetNumberOfDimensions(), 3u);
  QCOMPARE(QString::fromStdString(io->GetComponentTypeAsString(io->GetComponentType())),
           itkComponentType);
  QCOMPARE(static_cast<int>(io->GetNumberOfComponents()), components);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    // LPS points the first two axes the other way from RAS and keeps the third. The origin's A
    // coordinate of 30.25, for instance, must be stored as -30.25.
    QVERIFY(Near(io->GetOrigin(axis), LpsRas[axis] * ObliqueIJKToRAS()->GetElement(axis, 3), 1e-5));
    QVERIFY(Near(io->GetSpacing(axis), volume->GetSpacing()[axis], 1e-5));
    std::vector<double> direction = io->GetDirection(axis);
    // ITK keeps directions as unit vectors, so the matrix column is divided by the spacing of its
    // axis before the signs are applied row by row.
    for (unsigned int row = 0; row < 3; ++row)
    {
      QVERIFY(Near(
        direction[row],
        LpsRas[row] * ObliqueIJKToRAS()->GetElement(row, axis) / volume->GetSpacing()[axis], 1e-5));
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::damagedFilesLeaveTheVolumeUntouched_data()
{
  QTest::addColumn<QString>("fileName");
  // Selects the case of the switch that damages the file; 4 falls to its default branch.
  QTest::addColumn<int>("damage");
  QTest::newRow("gzip-compressed NRRD cut short") << "cut.nrrd" << 0;
  QTest::newRow("raw NRRD cut short") << "cutraw.nrrd" << 1;
  QTest::newRow("NRRD header with a nonsense voxel type") << "nonsense.nrrd" << 2;
  QTest::newRow("detached NRRD header without its data file") << "lonely.nhdr" << 3;
  QTest::newRow("text that is no volume") << "notes.nrrd" << 4;
}

void vtkKivoVolumeNodeTest::damagedFilesLeaveTheVolumeUntouched()
{
  QFETCH(QString, fileName);
  QFETCH(int, damage);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  std::string path = Path(folder, fileName);

  // A good file first, then damaged.
  auto written = AddVolume<vtkKivoScalarVolumeNode>(scene, PatternImage(VTK_SHORT, 1, 40, 40, 20));
  written->AddDefaultStorageNode(fileName.toUtf8().constData());
  vtkKivoStorageNode* storage = written->GetStorageNode();
  // Compression is on just for the first row. The second cuts voxels stored plainly, so the two
  // rows reach a shortened file in different ways.
  storage->SetUseCompression(damage == 0 ? 1 : 0);
  QCOMPARE(storage->WriteData(written), 1);
  QFile file(QString::fromStdString(path));
  switch (damage)
  {
    case 0:
    case 1:
      // The 40 x 40 x 20 shorts take 64000 bytes when stored raw. Six tenths of that file reach
      // far past the header, so the header is sound and voxels are missing.
      QVERIFY(file.resize(file.size() * 6 / 10));
      break;
    case 2:
    {
      QVERIFY(file.open(QIODevice::ReadOnly));
      QByteArray content = file.readAll();
      file.close();
      // Depends on the writer spelling the field exactly this way, as replace changes nothing when
      // the text is not found. The new word has the same length, so the rest of the file keeps its
      // place.
      content.replace("type: short", "type: shrot");
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(content);
      file.close();
      break;
    }
    case 3:
      // The header stays and the data beside it goes. The pattern also takes in names with a
      // further ending after raw.
      for (const QString& data : QDir(folder.path()).entryList({ "lonely.raw*" }))
      {
        QVERIFY(QFile::remove(QDir(folder.path()).filePath(data)));
      }
      break;
    default:
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("These are my notes, not a volume.\n");
      file.close();
      break;
  }

  // The volume to be read into holds a float image of another size and type than the file of
  // shorts, so traces of a partial read would show.
  auto image = PatternImage(VTK_FLOAT, 1);
  auto volume = AddVolume<vtkKivoScalarVolumeNode>(scene, image);
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  vtkNew<vtkKivoMessageCollection> messages;
  // The error is expected in two places: with an outside observer of the storage node, and in the
  // storage node's own list of user messages.
  messages->AddObservedObject(storage);
  vtkKivoEventRecorder recorder;
  // The recorder starts after the volume has been set up, so what it holds at the end comes from
  // the failed read. It must be empty.
  recorder.Observe(volume);
  // Clears what writing the file may have left in the list, so that the count below belongs to the
  // read.
  storage->GetUserMessages()->ClearMessages();

  QCOMPARE(storage->ReadData(volume), 0);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QVERIFY2(QString::fromStdString(messages->GetNthMessageText(0)).contains(fileName),
           messages->GetNthMessageText(0).c_str());
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QVERIFY(volume->GetImageData() == image);
  QCOMPARE(image->GetScalarType(), VTK_FLOAT);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  // The tolerance is 0 because a refused file must not touch the matrix at all, not even by
  // writing it again with rounding.
  QVERIFY(Near(ijkToRAS, ObliqueIJKToRAS(), 0.0));
  QVERIFY(recorder.Records.empty());
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::readOptionsPlaceTheImage()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  auto volume = AddVolume<vtkKivoScalarVolumeNode>(scene, PatternImage(VTK_SHORT, 1));
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  volume->AddDefaultStorageNode("options.nrrd");
  // The read options belong to the archetype storage node, while the volume hands out its general
  // base class.
  auto* storage = vtkKivoVolumeArchetypeStorageNode::SafeDownCast(volume->GetStorageNode());
  QCOMPARE(storage->WriteData(volume), 1);

  vtkNew<vtkKivoScalarVolumeNode> read;
  scene->AddNode(read);
  storage->SetCenterImage(1);
  QCOMPARE(storage->ReadData(read), 1);
  QVERIFY(read->IsCentered());
  double directions[3][3];
  read->GetIJKToRASDirections(directions);
  // Centring may move the origin only. The first matrix element must still be the one from the
  // file, so the axes and spacing are kept.
  QVERIFY(
    Near(directions[0][0] * read->GetSpacing()[0], ObliqueIJKToRAS()->GetElement(0, 0), 1e-9));

  // Without the file's orientation, the axes are taken as L, P and S.
  storage->SetCenterImage(0);
  storage->SetUseOrientationFromFile(0);
  QCOMPARE(storage->ReadData(read), 1);
  read->GetIJKToRASDirections(directions);
  // Expressed in RAS, an axis towards L is (-1, 0, 0), one towards P is (0, -1, 0) and one towards
  // S is (0, 0, 1).
  const double lps[3][3] = { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } };
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      QCOMPARE(directions[row][column], lps[row][column]);
    }
  }
  // The position still comes from the file when its orientation is ignored: -12.5 is the R
  // coordinate of the origin written above.
  QVERIFY(Near(read->GetOrigin()[0], -12.5, 1e-9));

  // For data exchange: no compression, the file's orientation.
  storage->ConfigureForDataExchange();
  QCOMPARE(storage->GetUseCompression(), 0);
  QCOMPARE(storage->GetUseOrientationFromFile(), 1);
  QCOMPARE(storage->GetCompressionPresets().size(), size_t(3));
  // The double ending .nii.gz goes as a whole, and the folder part of the name stays.
  QCOMPARE(storage->GetFileNameWithoutExtension("a/head.nii.gz"), std::string("a/head"));

  // A format that cannot be written is refused with a message.
  vtkKivoErrorCounter errors(storage);
  // DICOM files can be read, as the series test shows, but writing one must fail with a return
  // value of 0 and one error.
  storage->SetFileName("volume.dcm");
  QCOMPARE(storage->WriteData(volume), 0);
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QCOMPARE(errors.Messages.size(), size_t(1));
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::labelMapsReadFromFloatFilesGetIntegerVoxels()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  auto image = ValuesImage<float>(VTK_FLOAT, [](int i) { return static_cast<float>(i % 4); });
  auto volume = AddVolume<vtkKivoScalarVolumeNode>(scene, image);
  volume->AddDefaultStorageNode("labels.nii.gz");
  QCOMPARE(volume->GetStorageNode()->WriteData(volume), 1);

  // The floats were written from a scalar volume. Reading the same file into a label map must turn
  // them into integers, so the target's class decides the voxel type.
  vtkNew<vtkKivoLabelMapVolumeNode> labels;
  scene->AddNode(labels);
  QCOMPARE(volume->GetStorageNode()->ReadData(labels), 1);
  // The labels 0 to 3 fit a short, so that type is expected. The voxels repeat every four, so
  // index 3 holds 3 and index 5 holds 1.
  QCOMPARE(labels->GetImageData()->GetScalarType(), VTK_SHORT);
  QCOMPARE(labels->GetImageData()->GetScalarComponentAsDouble(3, 0, 0, 0), 3.0);
  QCOMPARE(labels->GetImageData()->GetScalarComponentAsDouble(5, 0, 0, 0), 1.0);
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::tensorVolumesRoundTripAndShowInvariants()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  // Every voxel holds the same tensor, with off-diagonal terms whose signs LPS changes.
  const double tensor[9] = { 3.0, 0.5, 0.25, 0.5, 2.0, -0.4, 0.25, -0.4, 1.0 };
  vtkNew<vtkImageData> image;
  image->SetDimensions(3, 2, 2);
  vtkNew<vtkDoubleArray> tensors;
  // The tensors are stored as full 3 x 3 matrices in the tensor array of the point data, not as
  // scalars. One tuple is needed for each of the 3 * 2 * 2 = 12 voxels.
  tensors->SetNumberOfComponents(9);
  for (int i = 0; i < 12; ++i)
  {
    tensors->InsertNextTuple(tensor);
  }
  image->GetPointData()->SetTensors(tensors);
  auto volume = AddVolume<vtkKivoDiffusionTensorVolumeNode>(scene, image);
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  volume->AddDefaultStorageNode("tensors.nrrd");
  QCOMPARE(volume->GetStorageNode()->WriteData(volume), 1);

  // Starts without an image, so the display node has to pick up the tensors when reading sets
  // them.
  auto read = AddVolume<vtkKivoDiffusionTensorVolumeNode>(scene, nullptr);
  QCOMPARE(volume->GetStorageNode()->ReadData(read), 1);
  vtkDataArray* readTensors = read->GetImageData()->GetPointData()->GetTensors();
  QVERIFY(readTensors);
  double value[9];
  // Tuple 11 is the last of 12. Negating the first two axes flips the signs of 0.25 and -0.4 but
  // not of 0.5, so a conversion to LPS that is not undone on reading shows in those terms.
  readTensors->GetTuple(11, value);
  for (int i = 0; i < 9; ++i)
  {
    QVERIFY(Near(value[i], tensor[i], 1e-12));
  }
  std::string path = Path(folder, "tensors.nrrd");
  itk::ImageIOBase::Pointer io =
    itk::ImageIOFactory::CreateImageIO(path.c_str(), itk::IOFileModeEnum::ReadMode);
  io->SetFileName(path);
  io->ReadImageInformation();
  // The pixel type has to mark the file as tensors. A file with plain component vectors would be
  // taken for another kind of volume.
  QCOMPARE(io->GetPixelType(), itk::IOPixelEnum::SYMMETRICSECONDRANKTENSOR);

  // The display shows the chosen invariant of the tensors.
  auto* display = vtkKivoDiffusionTensorVolumeDisplayNode::SafeDownCast(read->GetDisplayNode());
  QVERIFY(display);
  QCOMPARE(display->GetScalarInvariant(), 4);
  double fa = vtkKivoDiffusionTensorVolumeDisplayNode::ComputeScalarInvariant(4, tensor);
  QVERIFY(fa > 0.0 && fa < 1.0);
  // The output holds floats, so the expected double is rounded to float first; otherwise the
  // comparison would be between different precisions.
  QCOMPARE(display->GetOutputImageData()->GetScalarComponentAsDouble(1, 1, 1, 0),
           static_cast<double>(static_cast<float>(fa)));
  display->SetScalarInvariant(1);
  // Invariant 1 adds up the diagonal: 3 + 2 + 1 = 6.
  QVERIFY(Near(display->GetOutputImageData()->GetScalarComponentAsDouble(0, 0, 0, 0), 6.0, 1e-6));
  display->SetScalarInvariant(10);
  // Invariant 10 is a colour and not a number, so the output changes to three unsigned char
  // components.
  QCOMPARE(display->GetOutputImageData()->GetNumberOfScalarComponents(), 3);
  QCOMPARE(display->GetOutputImageData()->GetScalarType(), VTK_UNSIGNED_CHAR);
  QCOMPARE(vtkKivoDiffusionTensorVolumeDisplayNode::GetNumberOfScalarInvariants(), 15);
  const double diagonal[9] = { 3, 0, 0, 0, 1, 0, 0, 0, 1 };
  // For the eigenvalues 3, 1, 1 the mean is 5/3 and the squared deviations add up to 8/3, while
  // the squares add up to 11. Fractional anisotropy is then sqrt(1.5 * (8/3) / 11) = sqrt(4/11),
  // about 0.603.
  QVERIFY(Near(vtkKivoDiffusionTensorVolumeDisplayNode::ComputeScalarInvariant(4, diagonal),
               std::sqrt(4.0 / 11.0), 1e-12));
  // The expected 2/3 equals the difference of the two largest eigenvalues over the largest: (3 -
  // 1) / 3.
  QVERIFY(Near(vtkKivoDiffusionTensorVolumeDisplayNode::ComputeScalarInvariant(8, diagonal),
               2.0 / 3.0, 1e-12));

  // A linear transform turns the tensors with the geometry.
  vtkNew<vtkMatrix4x4> rotation;
  // A quarter turn about the S axis that takes R to A. It swaps the xx and yy terms of the tensor,
  // 3 and 2.
  rotation->SetElement(0, 0, 0.0);
  rotation->SetElement(0, 1, -1.0);
  rotation->SetElement(1, 0, 1.0);
  rotation->SetElement(1, 1, 0.0);
  read->ApplyTransformMatrix(rotation);
  // Reads through the pointer taken before the transform, so the volume is expected to turn its
  // tensors in the same array.
  readTensors->GetTuple(0, value);
  QVERIFY(Near(value[0], 2.0, 1e-12)); // the former yy term
  QVERIFY(Near(value[4], 3.0, 1e-12));
  QVERIFY(!read->CanApplyNonLinearTransforms());
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::tensorGlyphsAreMadeOnTheSlices()
{
  vtkNew<vtkKivoScene> scene;
  // 5 x 5 x 3 voxels of one tensor along R; voxel plane k = 1 lies at S = 0.
  const double tensor[9] = { 3, 0, 0, 0, 1, 0, 0, 0, 1 };
  vtkNew<vtkImageData> image;
  image->SetDimensions(5, 5, 3);
  vtkNew<vtkDoubleArray> tensors;
  tensors->SetNumberOfComponents(9);
  // One tuple for each of the 5 * 5 * 3 = 75 voxels.
  for (int i = 0; i < 75; ++i)
  {
    tensors->InsertNextTuple(tensor);
  }
  image->GetPointData()->SetTensors(tensors);
  auto volume = AddVolume<vtkKivoDiffusionTensorVolumeNode>(scene, image);
  volume->SetOrigin(0.0, 0.0, -1.0);
  vtkNew<vtkKivoSliceNode> red;
  // The layout name forms part of the slice node's ID, vtkKivoSliceNodeRed, by which the glyph
  // nodes refer to their view.
  red->SetLayoutName("Red");
  scene->AddNode(red);
  QVERIFY(red->SetOrientation("Axial"));

  auto* display = vtkKivoDiffusionTensorVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  QVERIFY(display->GetSliceGlyphDisplayNodes(volume).empty());
  display->AddSliceGlyphDisplayNodes(volume);
  // The second call is on purpose: it must find the three glyph nodes already there and add no
  // more.
  display->AddSliceGlyphDisplayNodes(volume);
  std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> glyphs =
    display->GetSliceGlyphDisplayNodes(volume);
  QCOMPARE(glyphs.size(), size_t(3));
  // The volume's own display node plus the three for the slices. GetVolumeDisplayNode still has to
  // return the first kind, as checked below.
  QCOMPARE(volume->GetNumberOfDisplayNodes(), 4);
  QVERIFY(glyphs[0]->IsViewNodeIDPresent("vtkKivoSliceNodeRed"));
  QVERIFY(glyphs[2]->IsViewNodeIDPresent("vtkKivoSliceNodeGreen"));
  QCOMPARE(glyphs[0]->GetVisibility(), 0);
  QVERIFY(volume->GetVolumeDisplayNode() == display);

  auto* redGlyphs = vtkKivoDiffusionTensorVolumeSliceDisplayNode::SafeDownCast(glyphs[0]);
  QVERIFY(redGlyphs);
  vtkKivoDiffusionTensorDisplayPropertiesNode* properties =
    redGlyphs->GetDiffusionTensorDisplayPropertiesNode();
  QVERIFY(properties);
  // Two slices must not share one properties node, or a change for the red slice would alter the
  // other as well.
  QVERIFY(properties != vtkKivoDiffusionTensorVolumeSliceDisplayNode::SafeDownCast(glyphs[1])
                          ->GetDiffusionTensorDisplayPropertiesNode());
  QCOMPARE(properties->GetLineGlyphResolution(), 10);
  vtkKivoEventRecorder recorder;
  recorder.Observe(redGlyphs, vtkCommand::ModifiedEvent);
  properties->SetLineGlyphResolution(1);
  // The glyph node passes on a change of its properties node as one event of its own, so views
  // need to observe only the glyph node.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);

  // Lines along the major eigenvector (R), one per voxel of the plane, coloured by FA.
  vtkPolyData* output = redGlyphs->GetOutputPolyData();
  // A line with resolution 1 has two points, and the plane cuts 5 x 5 = 25 voxels.
  QCOMPARE(output->GetNumberOfPoints(), vtkIdType(2 * 25));
  double bounds[6];
  output->GetBounds(bounds);
  QVERIFY(Near(bounds[4], 0.0, 1e-9) && Near(bounds[5], 0.0, 1e-9));
  // The voxel centres span 4 along R. A glyph is as long as the eigenvalue 3 times the scale
  // factor and is centred on its voxel, so half of one sticks out at each side.
  QVERIFY(Near(bounds[1] - bounds[0], 4.0 + 3.0 * properties->GetGlyphScaleFactor(), 1e-6));
  double range[2];
  output->GetPointData()->GetScalars()->GetRange(range);
  QVERIFY(Near(range[0], std::sqrt(4.0 / 11.0), 1e-6));

  properties->SetGlyphGeometry(vtkKivoDiffusionTensorDisplayPropertiesNode::Ellipsoids);
  // The source shape has to be brought up to date after the change of geometry, because the check
  // below multiplies its number of points by the 25 voxels.
  properties->UpdateGlyphSource();
  QCOMPARE(redGlyphs->GetOutputPolyData()->GetNumberOfPoints(),
           25 * properties->GetGlyphSource()->GetNumberOfPoints());
  properties->SetColorGlyphBy(10);
  vtkDataArray* colors = redGlyphs->GetOutputPolyData()->GetPointData()->GetScalars();
  QCOMPARE(colors->GetNumberOfComponents(), 3);
  // Colouring by 10 gives the direction as colour, weighted by the anisotropy. Along R this is 255
  // * 0.603 = 153.8, rounded to 154 in the first component, and 0 in the second.
  QCOMPARE(colors->GetComponent(0, 0), std::round(255.0 * std::sqrt(4.0 / 11.0)));
  QCOMPARE(colors->GetComponent(0, 1), 0.0);

  QCOMPARE(vtkKivoDiffusionTensorDisplayPropertiesNode::GetScalarEnumAsString(4),
           "FractionalAnisotropy");
  // An unknown number gives a null pointer, so callers have to check before they use the name.
  QVERIFY(vtkKivoDiffusionTensorDisplayPropertiesNode::GetScalarEnumAsString(99) == nullptr);
  double known[2];
  QVERIFY(vtkKivoDiffusionTensorDisplayPropertiesNode::ScalarInvariantKnownScalarRange(11, known));
  QCOMPARE(known[1], 1.0);
  // Invariant 1 is the sum of the eigenvalues, which has no fixed upper limit, in contrast to
  // invariant 11 with its maximum of 1.
  QVERIFY(!vtkKivoDiffusionTensorDisplayPropertiesNode::ScalarInvariantHasKnownScalarRange(1));
  // Ties two classes together: an invariant offered by the display node must also have a name in
  // the properties node, so a new one has to be added to both.
  for (int i = 0; i < vtkKivoDiffusionTensorVolumeDisplayNode::GetNumberOfScalarInvariants(); ++i)
  {
    QVERIFY(vtkKivoDiffusionTensorDisplayPropertiesNode::GetScalarEnumAsString(
      vtkKivoDiffusionTensorVolumeDisplayNode::GetNthScalarInvariant(i)));
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::diffusionWeightedDisplayShowsOneComponent()
{
  vtkNew<vtkKivoScene> scene;
  auto volume = AddVolume<vtkKivoDiffusionWeightedVolumeNode>(scene, PatternImage(VTK_SHORT, 4));
  auto* display = vtkKivoDiffusionWeightedVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  QVERIFY(display);
  QCOMPARE(display->GetOutputImageData()->GetNumberOfScalarComponents(), 1);
  // Component indices start at 0, so 2 is the third of four. The displayed voxel must hold that
  // component's value.
  display->SetDiffusionComponent(2);
  QCOMPARE(display->GetOutputImageData()->GetScalarComponentAsDouble(1, 0, 0, 0),
           volume->GetImageData()->GetScalarComponentAsDouble(1, 0, 0, 2));
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::dicomSeriesIsStackedAlongTheSliceNormal()
{
  QTemporaryDir folder;
  // Oblique slices (LPS): rows along (cos, sin, 0), columns along -S, normal = row x column.
  const double c = std::cos(0.3), s = std::sin(0.3);
  // The columns are the image's row direction, its column direction and the normal. The cross
  // product of (c, s, 0) and (0, 0, -1) is (-s, c, 0), the third column.
  const double direction[3][3] = { { c, 0.0, -s }, { s, 0.0, c }, { 0.0, -1.0, 0.0 } };
  const double normal[3] = { direction[0][2], direction[1][2], direction[2][2] };
  std::vector<std::string> files;
  // The files are written out of order, so neither the order of writing nor that of the names
  // passed on gives the stacking.
  for (int k : { 2, 0, 1 })
  {
    double origin[3];
    for (int i = 0; i < 3; ++i)
    {
      // Slice k lies 1.5 * k along the normal from the point (10, -4, 30). The slice header is
      // written with a spacing of 1.0, so the 1.5 expected later must come from the positions.
      origin[i] = (i == 0 ? 10.0 : (i == 1 ? -4.0 : 30.0)) + 1.5 * k * normal[i];
    }
    files.push_back(Path(folder, QString("slice%1.dcm").arg(k)));
    WriteDicomSlice(files.back(), origin, direction, k);
  }

  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  scene->AddNode(storage);
  // Reads the same series twice, first from listed files and then from the main file alone, where
  // the other slices have to be found in its folder. Both ways must give the same volume.
  for (bool listed : { true, false })
  {
    vtkNew<vtkKivoScalarVolumeNode> volume;
    scene->AddNode(volume);
    // The storage node is used for both passes, so the names added in the first one have to be
    // removed before the second.
    storage->ResetFileNameList();
    // The main file is the last slice along the normal. Unlike the PNG series, where a list keeps
    // its order, DICOM slices have to be sorted by position.
    storage->SetFileName("slice2.dcm");
    if (listed)
    {
      storage->AddFileName("slice0.dcm");
      storage->AddFileName("slice1.dcm");
    }
    QCOMPARE(storage->ReadData(volume), 1);
    int* dims = volume->GetImageData()->GetDimensions();
    QCOMPARE(dims[0], 6);
    QCOMPARE(dims[1], 5);
    QCOMPARE(dims[2], 3);
    QVERIFY(Near(volume->GetSpacing()[0], 0.8, 1e-5));
    QVERIFY(Near(volume->GetSpacing()[2], 1.5, 1e-4));
    // Slices ordered along the normal: the voxel values carry the slice number.
    for (int k = 0; k < 3; ++k)
    {
      // WriteDicomSlice added 100 times the slice number, so the first voxel of slice k must be
      // 100 * k above the pattern.
      QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(0, 0, k, 0),
               PatternImage(VTK_SHORT, 1, 6, 5, 1)->GetScalarComponentAsDouble(0, 0, 0, 0) +
                 100 * k);
    }
    vtkNew<vtkMatrix4x4> ijkToRAS;
    volume->GetIJKToRASMatrix(ijkToRAS);
    // The first slice lies at (10, -4, 30) in LPS, which is (-10, 4, 30) in RAS.
    QVERIFY(Near(ijkToRAS->GetElement(0, 3), -10.0, 1e-4));
    QVERIFY(Near(ijkToRAS->GetElement(2, 3), 30.0, 1e-4));
    for (int row = 0; row < 3; ++row)
    {
      for (int axis = 0; axis < 3; ++axis)
      {
        // Dividing by the spacing leaves the unit direction, which is compared with the DICOM
        // direction after the change of signs from LPS to RAS.
        QVERIFY(Near(ijkToRAS->GetElement(row, axis) / volume->GetSpacing()[axis],
                     LpsRas[row] * direction[row][axis], 1e-4));
      }
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoVolumeNodeTest::propertiesSurviveCopyAndSceneFile()
{
  vtkNew<vtkKivoScene> scene;
  auto source = AddVolume<vtkKivoScalarVolumeNode>(scene, PatternImage(VTK_SHORT, 1));
  source->SetIJKToRASMatrix(ObliqueIJKToRAS());
  vtkKivoScalarVolumeDisplayNode* display = source->GetScalarVolumeDisplayNode();
  // Set by hand, which switches the automatic mode off. The file has to carry that state too, or
  // the restored display would replace the stored values with computed ones.
  display->SetWindowLevel(123.0, 45.5);
  display->SetApplyThreshold(1);
  display->SetThreshold(-3.0, 77.0);
  display->AddWindowLevelPreset(0.1 + 0.2, -1e10);

  vtkNew<vtkKivoScalarVolumeNode> deep, shallow;
  // A deep copy must get an image of its own with equal voxels, while the shallow one shares the
  // image object, so a later change of the source's voxels shows there as well.
  deep->CopyContent(source, true);
  shallow->CopyContent(source, false);
  QVERIFY(shallow->GetImageData() == source->GetImageData());
  QVERIFY(deep->GetImageData() != source->GetImageData());
  QVERIFY(SameVoxels(deep->GetImageData()->GetPointData()->GetScalars(),
                     source->GetImageData()->GetPointData()->GetScalars()));

  vtkNew<vtkXMLDataElement> volumeElement, displayElement;
  // The volume and its display node are written to separate elements, as the display settings are
  // not part of the volume's own attributes.
  source->WriteXML(volumeElement);
  display->WriteXML(displayElement);
  vtkNew<vtkKivoScalarVolumeNode> readVolume;
  vtkNew<vtkKivoScalarVolumeDisplayNode> readDisplay;
  // These nodes are in no scene, so reading the attributes has to work without one.
  readVolume->ReadXMLAttributes(volumeElement);
  readDisplay->ReadXMLAttributes(displayElement);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  readVolume->GetIJKToRASMatrix(ijkToRAS);
  QVERIFY(Near(ijkToRAS, ObliqueIJKToRAS(), 1e-12));
  QCOMPARE(readDisplay->GetWindow(), 123.0);
  QCOMPARE(readDisplay->GetAutoWindowLevel(), 0);
  QCOMPARE(readDisplay->GetLowerThreshold(), -3.0);
  QCOMPARE(readDisplay->GetApplyThreshold(), 1);
  QCOMPARE(readDisplay->GetNumberOfWindowLevelPresets(), 1);
  QCOMPARE(readDisplay->GetWindowPreset(0), 0.1 + 0.2);
  // The colour node is kept as an ID, which can be read back although there is no scene in which
  // to look the node up.
  QCOMPARE(readDisplay->GetColorNodeID(), "vtkKivoColorTableNodeGrey");
}

// Supplies the program's main function. No Qt application object is made, so a test added here
// cannot rely on widgets or on an application's event loop.
QTEST_APPLESS_MAIN(vtkKivoVolumeNodeTest)
#include "vtkKivoVolumeNodeTest.moc"
