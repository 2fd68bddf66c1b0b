// What the segmentation node does for the segment editor and the views: edit masks, the
// reference geometry taken from a volume, segment centres, hardened transforms.

#include "vtkKivoSegmentationNode.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentationTesting.h"
#include "vtkKivoTransformNode.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegmentationConverter.h"

#include <vtkCallbackCommand.h>
#include <vtkGeneralTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkThinPlateSplineTransform.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <QTest>

#include <set>

namespace
{
// Counts how often the object fires the event while the action runs. The callback reaches the
// local counter through a raw pointer, so the observer has to be removed before the function
// returns. A QVERIFY that fails inside the action returns from the lambda only: the test is marked
// as failed, but the observer is still removed and the count still returned.
int CountEvents(vtkObject* object, unsigned long event, const std::function<void()>& action)
{
  int count = 0;
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(&count);
  command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  unsigned long tag = object->AddObserver(event, command);
  action();
  object->RemoveObserver(tag);
  return count;
}

/// The test grid as a geometry image.
vtkSmartPointer<vtkOrientedImageData> Grid()
{
  return vtkKivoSegmentationTestingImage(0, 9);
}
} // namespace

// Qt Test runs the private slots as test functions, and the slot ending in _data supplies the rows
// for its namesake. Each test function builds its own scene, so none depends on what another left
// behind.
class vtkKivoSegmentationServicesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void editMaskForbidsExactlyTheExpectedVoxels_data();
  void editMaskForbidsExactlyTheExpectedVoxels();
  void editMaskRefusesUnknownModesAndSegments();
  void referenceGeometryComesFromTheVolume();
  void segmentCenterFollowsTheParentTransform();
  void hardenedRotationMovesEveryLayerAndTheReferenceGeometry();
  void hardenedWarpResamplesTheLayers();
  void displayRepresentationNames();
};

void vtkKivoSegmentationServicesTest::editMaskForbidsExactlyTheExpectedVoxels_data()
{
  // Column names and types must match the QFETCH calls in the test function. The planes are listed
  // as text so that a failing row can be read at a glance.
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("intensityRange");
  QTest::addColumn<QString>("forbidden"); // x planes
  // A x 0..2, B x 3..5 (same layer), C x 5..7 (hidden, own layer); A is edited.
  QTest::newRow("0 everywhere") << 0 << false << "";
  // B and C together cover planes 3 to 7, so only the rest is forbidden. With C hidden, the next
  // row keeps just B's planes 3 to 5 editable, which adds 6 and 7 to the forbidden list.
  QTest::newRow("1 inside all other segments") << 1 << false << "0,1,2,8,9";
  QTest::newRow("2 inside visible other segments") << 2 << false << "0,1,2,6,7,8,9";
  QTest::newRow("3 outside all other segments") << 3 << false << "3,4,5,6,7";
  QTest::newRow("4 outside visible other segments") << 4 << false << "3,4,5";
  // C counts here although it is hidden: planes 5 to 7 stay editable because the mask segment is
  // named explicitly.
  QTest::newRow("5 inside the mask segment C") << 5 << false << "0,1,2,3,4,8,9";
  QTest::newRow("intensity 100..200 alone") << 0 << true << "0,1,2,3,7,8,9";
  // The two conditions must both hold. Mode 3 leaves 0, 1, 2, 8 and 9, the intensity range leaves
  // 4, 5 and 6, and no plane is in both, so everything is forbidden.
  QTest::newRow("intensity with outside all") << 3 << true << "0,1,2,3,4,5,6,7,8,9";
}

void vtkKivoSegmentationServicesTest::editMaskForbidsExactlyTheExpectedVoxels()
{
  QFETCH(int, mode);
  QFETCH(bool, intensityRange);
  QFETCH(QString, forbidden);
  vtkKivoSegmentationTestingScene s;
  // Hiding C is what makes the "visible" modes differ from the "all" modes; with every segment
  // shown, modes 1 and 2 would give the same mask, as would 3 and 4.
  s.Display->SetSegmentVisibility("C", false);

  // Source volume: intensity 30 x (120, 150, 180 inside 100..200 for x = 4, 5, 6).
  auto source = vtkSmartPointer<vtkOrientedImageData>::New();
  source->SetExtent(0, 9, 0, 9, 0, 9);
  source->AllocateScalars(VTK_SHORT, 1);
  // AllocateScalars does not clear the memory, so every plane has to be written. Plane 3 gets 90
  // and plane 7 gets 210, the nearest values on either side of the range.
  for (int x = 0; x < 10; ++x)
  {
    vtkKivoSegmentationTestingFill(source, x, x, 30 * x);
  }
  double range[2] = { 100, 200 };
  vtkNew<vtkOrientedImageData> mask;
  // C is passed as mask segment in every row, so the rows other than mode 5 also show that it has
  // no influence there. Null for both volume and range leaves the intensity condition out.
  QVERIFY(s.Node->GenerateEditMask(mask, mode, Grid(), "A", "C",
                                   intensityRange ? source.GetPointer() : nullptr,
                                   intensityRange ? range : nullptr, s.Display));
  QCOMPARE(mask->GetScalarType(), VTK_UNSIGNED_CHAR);
  int* e = mask->GetExtent();
  QCOMPARE(QString("%1 %2").arg(e[0]).arg(e[1]), QString("0 9"));
  std::set<int> expected;
  // Skipping empty parts matters for the row that forbids nothing: splitting an empty text would
  // otherwise yield one empty part, which toInt turns into 0, and plane 0 would be expected as
  // forbidden.
  for (const QString& plane : forbidden.split(",", Qt::SkipEmptyParts))
  {
    expected.insert(plane.toInt());
  }
  for (int k = 0; k < 10; ++k)
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 10; ++i)
      {
        // Any nonzero mask value means the voxel may not be edited. All voxels are visited, not
        // one per plane, since the expected result is uniform in y and z.
        const bool isForbidden = mask->GetScalarComponentAsDouble(i, j, k, 0) != 0;
        if (isForbidden != (expected.count(i) > 0))
        {
          QFAIL(qPrintable(
            QString("voxel %1 %2 %3 forbidden: %4").arg(i).arg(j).arg(k).arg(isForbidden)));
        }
      }
}

void vtkKivoSegmentationServicesTest::editMaskRefusesUnknownModesAndSegments()
{
  vtkKivoSegmentationTestingScene s;
  vtkNew<vtkOrientedImageData> mask;
  vtkNew<vtkCallbackCommand> quiet; // the refusals are reported as errors
  quiet->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  // VTK hands an error to an ErrorEvent observer, if there is one, in place of the output window,
  // so the expected refusals do not clutter the test log.
  s.Node->AddObserver(vtkCommand::ErrorEvent, quiet);
  // 6 and -1 lie just outside the valid modes 0 to 5. The other two refusals need a valid mode: 5
  // with a mask segment that does not exist, and 0 without a reference geometry.
  QVERIFY(!s.Node->GenerateEditMask(mask, 6, Grid(), "A"));
  QVERIFY(!s.Node->GenerateEditMask(mask, -1, Grid(), "A"));
  QVERIFY(!s.Node->GenerateEditMask(mask, 5, Grid(), "A", "nope"));
  QVERIFY(!s.Node->GenerateEditMask(mask, 0, nullptr, "A"));
}

void vtkKivoSegmentationServicesTest::referenceGeometryComesFromTheVolume()
{
  vtkKivoSegmentationTestingScene s;
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "CT"));
  QVERIFY(!s.Node->SetReferenceImageGeometryParameterFromVolumeNode(volume)); // no voxels
  QVERIFY(!s.Node->SetReferenceImageGeometryParameterFromVolumeNode(nullptr));
  vtkNew<vtkImageData> voxels;
  // Three different sizes let a mixed-up axis show. Four, five and six voxels give extents ending
  // at 3, 4 and 5.
  voxels->SetDimensions(4, 5, 6);
  voxels->AllocateScalars(VTK_SHORT, 1);
  volume->SetAndObserveImageData(voxels);
  volume->SetSpacing(0.5, 2, 3);
  volume->SetOrigin(10, 20, 30);

  // The volume under a translation, the segmentation in world: the grid is moved by it.
  auto* shift = vtkKivoLinearTransformNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLinearTransformNode", "Shift"));
  vtkNew<vtkMatrix4x4> translation;
  // A new vtkMatrix4x4 is the identity, so setting this one element gives a pure shift of 100 mm
  // along x.
  translation->SetElement(0, 3, 100);
  shift->SetMatrixTransformToParent(translation);
  volume->SetAndObserveTransformNodeID(shift->GetID());

  int fired = CountEvents(
    s.Node, vtkKivoSegmentationNode::ReferenceImageGeometryChangedEvent,
    [&]() { QVERIFY(s.Node->SetReferenceImageGeometryParameterFromVolumeNode(volume)); });
  // The call stores both a node reference and a conversion parameter, yet observers must hear of
  // it once only.
  QCOMPARE(fired, 1);
  QCOMPARE(s.Node->GetNodeReference("referenceImageGeometryRef"), volume);
  vtkNew<vtkMatrix4x4> matrix;
  int extent[6];
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(
    s.Node->GetSegmentation()->GetConversionParameter("Reference image geometry"), matrix, extent));
  // The volume's origin 10 plus the shift of 100 gives 110, while the y spacing of 2 is untouched
  // by a translation. The last extent value is 5 for six slices.
  QCOMPARE(matrix->GetElement(0, 3), 110.0);
  QCOMPARE(matrix->GetElement(1, 1), 2.0);
  QCOMPARE(extent[5], 5);
  // Setting the volume again tells it once more; a parameter written as it was tells nothing,
  // another grid written by anyone is told.
  fired = CountEvents(s.Node, vtkKivoSegmentationNode::ReferenceImageGeometryChangedEvent,
                      [&]() { s.Node->SetReferenceImageGeometryParameterFromVolumeNode(volume); });
  QCOMPARE(fired, 1);
  vtkSegmentation* segmentation = s.Node->GetSegmentation();
  const std::string geometry = segmentation->GetConversionParameter("Reference image geometry");
  // The parameter is written on the segmentation itself, bypassing the node, and the event is
  // still counted on the node.
  fired = CountEvents(
    s.Node, vtkKivoSegmentationNode::ReferenceImageGeometryChangedEvent,
    [&]() { segmentation->SetConversionParameter("Reference image geometry", geometry); });
  QCOMPARE(fired, 0);
  fired = CountEvents(s.Node, vtkKivoSegmentationNode::ReferenceImageGeometryChangedEvent,
                      [&]()
                      {
                        segmentation->SetConversionParameter(
                          "Reference image geometry",
                          vtkSegmentationConverter::SerializeImageGeometry(Grid()));
                      });
  QCOMPARE(fired, 1);
}

void vtkKivoSegmentationServicesTest::segmentCenterFollowsTheParentTransform()
{
  vtkKivoSegmentationTestingScene s;
  double* center = s.Node->GetSegmentCenterRAS("B");
  QVERIFY(center);
  // The centre of planes 3 to 5 is 4. Along y the segment fills 0 to 9, hence 4.5.
  QCOMPARE(center[0], 4.0);
  QCOMPARE(center[1], 4.5);
  auto* shift = vtkKivoLinearTransformNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLinearTransformNode", "Shift"));
  vtkNew<vtkMatrix4x4> translation;
  translation->SetElement(2, 3, -7);
  shift->SetMatrixTransformToParent(translation);
  s.Node->SetAndObserveTransformNodeID(shift->GetID());
  center = s.Node->GetSegmentCenterRAS("C");
  QVERIFY(center);
  // Planes 5 to 7 centre on 6, and the shift along z turns 4.5 into -2.5, so the result includes
  // the parent transform.
  QCOMPARE(center[0], 6.0);
  QCOMPARE(center[2], 4.5 - 7);
  QVERIFY(!s.Node->GetSegmentCenterRAS("nope"));
  // A segment that exists but has no voxels has no centre and gives null, just as an unknown ID
  // does.
  std::string empty = s.Node->GetSegmentation()->AddEmptySegment("Empty");
  QVERIFY(!s.Node->GetSegmentCenterRAS(empty.c_str()));
}

void vtkKivoSegmentationServicesTest::hardenedRotationMovesEveryLayerAndTheReferenceGeometry()
{
  vtkKivoSegmentationTestingScene s;
  vtkSegmentation* segmentation = s.Node->GetSegmentation();
  segmentation->SetConversionParameter("Reference image geometry",
                                       vtkSegmentationConverter::SerializeImageGeometry(Grid()));
  auto* rotation = vtkKivoLinearTransformNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoLinearTransformNode", "Rotation"));
  vtkNew<vtkTransform> rotate;
  rotate->RotateZ(90);
  rotation->SetMatrixTransformToParent(rotate->GetMatrix());
  s.Node->SetAndObserveTransformNodeID(rotation->GetID());
  double before[3];
  // The centre is copied out because the method returns a pointer, and the values from before
  // hardening must survive the later call.
  std::copy_n(s.Node->GetSegmentCenterRAS("C"), 3, before);
  int fired = CountEvents(s.Node, vtkKivoSegmentationNode::ReferenceImageGeometryChangedEvent,
                          [&]() { QVERIFY(s.Node->HardenTransform()); });
  QCOMPARE(fired, 1);
  QVERIFY(!s.Node->GetParentTransformNode());
  // The same world positions, now held by the grids.
  double* after = s.Node->GetSegmentCenterRAS("C");
  for (int axis = 0; axis < 3; ++axis)
  {
    // The rotation matrix comes from trigonometric functions, so the positions are compared with a
    // tolerance rather than exactly.
    QVERIFY(std::abs(after[axis] - before[axis]) < 1e-9);
  }
  // A and C stand for the two layers; B shares its layer with A.
  for (const char* id : { "A", "C" })
  {
    vtkNew<vtkMatrix4x4> imageToWorld;
    vtkOrientedImageData::SafeDownCast(
      segmentation->GetSegment(id)->GetRepresentation("Binary labelmap"))
      ->GetImageToWorldMatrix(imageToWorld);
    QVERIFY2(std::abs(imageToWorld->GetElement(1, 0) - 1.0) < 1e-9, id); // i axis along y
  }
  vtkNew<vtkMatrix4x4> geometry;
  int extent[6];
  QVERIFY(vtkSegmentationConverter::DeserializeImageGeometry(
    segmentation->GetConversionParameter("Reference image geometry"), geometry, extent));
  QVERIFY(std::abs(geometry->GetElement(1, 0) - 1.0) < 1e-9);
  // The rotation went into the grid's matrix, so the voxel indices of A stay as they were.
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "A"), QString("0,1,2"));
}

void vtkKivoSegmentationServicesTest::hardenedWarpResamplesTheLayers()
{
  vtkKivoSegmentationTestingScene s;
  // A thin-plate spline that shifts everything by 3 mm along x.
  vtkNew<vtkPoints> from;
  vtkNew<vtkPoints> to;
  // The landmarks are the eight corners of a cube that encloses the whole 0 to 9 grid. Moving all
  // of them by the same amount makes the spline a plain shift, so the result can be predicted in
  // whole voxels.
  for (double x : { -5.0, 15.0 })
    for (double y : { -5.0, 15.0 })
      for (double z : { -5.0, 15.0 })
      {
        from->InsertNextPoint(x, y, z);
        to->InsertNextPoint(x + 3, y, z);
      }
  vtkNew<vtkThinPlateSplineTransform> warp;
  warp->SetSourceLandmarks(from);
  warp->SetTargetLandmarks(to);
  // R is the usual spline kernel for landmarks in three dimensions.
  warp->SetBasisToR();
  vtkNew<vtkGeneralTransform> general;
  general->Concatenate(warp);
  s.Node->ApplyTransform(general);
  // Same grid, voxels moved by three planes; the layer grew to hold them.
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "A"), QString("3,4,5"));
  // C's layer reached only to plane 8 and the test grid to 9, so plane 10 exists only if the layer
  // is enlarged; otherwise the last plane of C would be cut off.
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "C"), QString("8,9,10"));
  vtkNew<vtkMatrix4x4> imageToWorld;
  vtkOrientedImageData::SafeDownCast(
    s.Node->GetSegmentation()->GetSegment("A")->GetRepresentation("Binary labelmap"))
    ->GetImageToWorldMatrix(imageToWorld);
  // The origin is still 0, which shows that the shift was resampled into the voxels. Had it been
  // written into the matrix, this element would be 3.
  QCOMPARE(imageToWorld->GetElement(0, 3), 0.0);
}

void vtkKivoSegmentationServicesTest::displayRepresentationNames()
{
  vtkKivoSegmentationTestingScene s;
  QCOMPARE(s.Display->GetDisplayRepresentationName2D(), std::string("Binary labelmap"));
  // A labelmap cannot be drawn in 3D.
  QCOMPARE(s.Display->GetDisplayRepresentationName3D(), std::string());
  // Asking for a representation that does not exist yet falls back to the labelmap. The preference
  // is kept, though, and takes effect once the surface is created, without being set again.
  s.Display->SetPreferredDisplayRepresentationName2D("Closed surface");
  QCOMPARE(s.Display->GetDisplayRepresentationName2D(), std::string("Binary labelmap"));
  QVERIFY(s.Node->CreateClosedSurfaceRepresentation());
  QCOMPARE(s.Display->GetDisplayRepresentationName2D(), std::string("Closed surface"));
  // No 3D preference has been set at this point; the surface is picked because it is now
  // available.
  QCOMPARE(s.Display->GetDisplayRepresentationName3D(), std::string("Closed surface"));
  s.Display->SetPreferredDisplayRepresentationName3D("Closed surface");
  QCOMPARE(s.Display->GetDisplayRepresentationName3D(), std::string("Closed surface"));
  vtkNew<vtkPolyData> surface;
  QVERIFY(s.Node->GetClosedSurfaceRepresentation("B", surface));
  QVERIFY(surface->GetNumberOfPoints() > 0);
  s.Node->RemoveClosedSurfaceRepresentation();
  // The polydata still holds points from the earlier call, so the return value, not the content,
  // tells that the surface is gone.
  QVERIFY(!s.Node->GetClosedSurfaceRepresentation("B", surface));
}

// Runs the tests with a core application, without a GUI. The moc include below is needed because
// the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(vtkKivoSegmentationServicesTest)
#include "vtkKivoSegmentationServicesTest.moc"
