// Oriented images: their world mapping, and the resampling, merging, masking and comparison
// functions that work on them.

#include "vtkOrientedImageData.h"

#include "vtkOrientedImageDataResample.h"
#include "vtkSegmentationCoreTesting.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMatrix3x3.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>

#include <QTest>
#include <QVector>

#include <cmath>
#include <vector>

using namespace vtkSegmentationCoreTesting;

namespace
{
/// The input of the resampling cases: voxel (i, j, k) of extent (0, 3, 0, 2, 0, 1) on the
/// identity grid holds 1 + i + 10 j + 100 k, so that any position inside reads the same
/// linear function, sampled or interpolated.
double InputValue(double x, double y, double z)
{
  // The weights keep the axes apart in the sum: voxel (2, 1, 1) reads 1 + 2 + 10 + 100 = 113, so a
  // swapped or shifted axis gives another number. The leading 1 keeps voxel (0, 0, 0) different
  // from a fill value of 0.
  return 1 + x + 10 * y + 100 * z;
}

// Counts the ModifiedEvents that object sends while change runs. The observer reaches the local
// count through its client data pointer, so it has to be removed before the function returns and
// count goes away.
int Modifications(vtkObject* object, const std::function<void()>& change)
{
  int count = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&count);
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  unsigned long tag = object->AddObserver(vtkCommand::ModifiedEvent, counter);
  change();
  object->RemoveObserver(tag);
  return count;
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is no test itself: it
// fills the table for the slot of the same name, which then runs once per row and reads the row
// with QFETCH.
class vtkOrientedImageDataTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void worldMappingRoundTrips();
  void imageToWorldMatrixSplitsIntoGeometry();
  void boundsAreTheWorldBoxOfVoxelCentres();
  void copiesKeepDirections();
  void emptiness_data();
  void emptiness();
  void resampling_data();
  void resampling();
  void resamplingRefusesMissingOrEmptyInput();
  void modifyImage_data();
  void modifyImage();
  void applyImageMask_data();
  void applyImageMask();
  void fillImage();
  void effectiveExtent_data();
  void effectiveExtent();
  void castImageForValue_data();
  void castImageForValue();
  void transformedBounds();
  void comparisons();
};

// Works out each world position by hand as origin + directions * (spacing * ijk), compares it with
// the image's matrix, and then sends it back through the inverse matrix.
void vtkOrientedImageDataTest::worldMappingRoundTrips()
{
  // Directions turned by 30 degrees about z after 45 degrees about x.
  vtkNew<vtkTransform> rotation;
  // vtkTransform premultiplies by default, so the matrix is Rz * Rx and the call made last acts
  // first on a point.
  rotation->RotateZ(30);
  rotation->RotateX(45);
  const double spacing[3] = { 0.5, 1.25, 2.0 };
  const double origin[3] = { 10, -20, 30 };
  double dirs[3][3];
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      dirs[row][column] = rotation->GetMatrix()->GetElement(row, column);
    }
  }
  vtkNew<vtkOrientedImageData> image;
  image->SetSpacing(spacing[0], spacing[1], spacing[2]);
  image->SetOrigin(origin[0], origin[1], origin[2]);
  image->SetDirections(dirs);

  vtkNew<vtkMatrix4x4> imageToWorld;
  vtkNew<vtkMatrix4x4> worldToImage;
  image->GetImageToWorldMatrix(imageToWorld);
  image->GetWorldToImageMatrix(worldToImage);
  for (const auto& ijk : std::vector<std::vector<double>>{
         { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 3, -7, 12.5 }, { 250.25, 17, -3 } })
  {
    double expected[3];
    for (int row = 0; row < 3; ++row)
    {
      expected[row] = origin[row];
      for (int column = 0; column < 3; ++column)
      {
        // Each column of dirs is the world direction of one image axis, so the spacing goes with
        // the column and not with the row. Voxel (1, 0, 0) lands at 10 + 0.5 cos 30 = 10.433, -20
        // + 0.5 sin 30 = -19.75, 30.
        expected[row] += dirs[row][column] * spacing[column] * ijk[size_t(column)];
      }
    }
    // The fourth coordinate has to be 1, or the matrix's translation, which holds the origin,
    // would drop out.
    const double in[4] = { ijk[0], ijk[1], ijk[2], 1 };
    double world[4];
    imageToWorld->MultiplyPoint(in, world);
    double back[4];
    worldToImage->MultiplyPoint(world, back);
    for (int axis = 0; axis < 3; ++axis)
    {
      QVERIFY(std::fabs(world[axis] - expected[axis]) < 1e-9);
      QVERIFY(std::fabs(back[axis] - ijk[size_t(axis)]) < 1e-9);
    }
  }
  vtkNew<vtkMatrix4x4> directions;
  image->GetDirectionMatrix(directions);
  // This element is sin 45 = 0.707. With the spacing of 1.25 left in, it would be 0.884, so the
  // check shows that the matrix holds pure directions.
  QCOMPARE(directions->GetElement(2, 1), dirs[2][1]);
  // The origin's x is 10, so a 0 here shows that the translation is left out as well.
  QCOMPARE(directions->GetElement(0, 3), 0.0);
  // VTK's own direction matrix stays at identity for filters that work in index space.
  QVERIFY(image->vtkImageData::GetDirectionMatrix()->IsIdentity());
}

// The matrix is split by columns: the length of each of the first three is a spacing, the column
// divided by that length is a direction, and the fourth is the origin. Putting the parts together
// again must give the same matrix.
void vtkOrientedImageDataTest::imageToWorldMatrixSplitsIntoGeometry()
{
  vtkNew<vtkTransform> transform;
  transform->Translate(4, 5, -6);
  transform->RotateY(-70);
  transform->RotateZ(20);
  // Called last, the scale multiplies the columns of the rotation and leaves the translation
  // alone. The column lengths are therefore exactly the spacings 0.7, 3 and 1.5 expected below.
  transform->Scale(0.7, 3, 1.5);
  vtkNew<vtkMatrix4x4> imageToWorld;
  imageToWorld->DeepCopy(transform->GetMatrix());

  // Both setters have to pass the same checks, each on a fresh image.
  for (bool otherName : { false, true })
  {
    vtkNew<vtkOrientedImageData> image;
    const int modifications =
      Modifications(image,
                    [&]()
                    {
                      otherName ? image->SetGeometryFromImageToWorldMatrix(imageToWorld)
                                : image->SetImageToWorldMatrix(imageToWorld);
                    });
    // Spacing, origin and directions all change, yet observers must hear of it once, not once for
    // each part.
    QCOMPARE(modifications, 1);
    QVERIFY(std::fabs(image->GetSpacing()[0] - 0.7) < 1e-12);
    QVERIFY(std::fabs(image->GetSpacing()[1] - 3) < 1e-12);
    QVERIFY(std::fabs(image->GetSpacing()[2] - 1.5) < 1e-12);
    QCOMPARE(image->GetOrigin()[0], 4.0);
    QCOMPARE(image->GetOrigin()[2], -6.0);
    double dirs[3][3];
    image->GetDirections(dirs);
    for (int column = 0; column < 3; ++column)
    {
      const double axis[3] = { dirs[0][column], dirs[1][column], dirs[2][column] };
      // The length must be gone from the directions, or the spacing would count twice when the
      // matrix is put together again.
      QVERIFY(std::fabs(vtkMath::Norm(axis) - 1) < 1e-12);
    }
    vtkNew<vtkMatrix4x4> back;
    image->GetImageToWorldMatrix(back);
    for (int element = 0; element < 16; ++element)
    {
      QVERIFY(std::fabs(back->GetData()[element] - imageToWorld->GetData()[element]) < 1e-12);
    }
  }

  // An axis of no length cannot be split: the image keeps its geometry.
  OutputCapture output;
  vtkNew<vtkOrientedImageData> image;
  image->SetSpacing(2, 2, 2);
  vtkNew<vtkMatrix4x4> flat;
  // A new vtkMatrix4x4 is identity, so clearing this one element leaves column 1 all zeros: its
  // length is 0 and no direction can be had by dividing by it.
  flat->SetElement(1, 1, 0);
  image->SetImageToWorldMatrix(flat);
  // The 2 set beforehand differs from the 0 that the flat column would give, so a spacing written
  // before the refusal would show here.
  QCOMPARE(image->GetSpacing()[1], 2.0);
}

void vtkOrientedImageDataTest::boundsAreTheWorldBoxOfVoxelCentres()
{
  vtkNew<vtkTransform> rotation;
  rotation->RotateZ(90);
  vtkNew<vtkOrientedImageData> image;
  image->SetImageToWorldMatrix(Grid(10, 20, 30, rotation));
  // This has to follow the matrix, which sets the spacing too; in the other order the 2 mm would
  // be overwritten.
  image->SetSpacing(1, 2, 1);
  image->SetExtent(0, 4, 0, 3, 1, 2);
  double bounds[6];
  image->GetBounds(bounds);
  // i runs along +y, j (2 mm apart) along -x.
  const double expected[6] = { 10 - 6, 10, 20, 24, 31, 32 };
  // Voxel j = 3 lies 3 * 2 = 6 mm from the origin, which gives x from 4 to 10; i = 4 gives y up to
  // 24. k starts at 1, so z starts at 31 and the origin itself is outside the box.
  for (int i = 0; i < 6; ++i)
  {
    QVERIFY2(std::fabs(bounds[i] - expected[i]) < 1e-9, qPrintable(QString::number(i)));
  }

  image->SetExtent(0, -1, 0, -1, 0, -1);
  image->GetBounds(bounds);
  // An image without voxels has no box, which shows as a minimum above the maximum. Code that
  // reads bounds has to test for this before using them.
  QVERIFY(bounds[0] > bounds[1]);
}

// Directions are kept apart from VTK's own direction matrix, so both kinds of copy have to carry
// them over, from an oriented image as well as from a plain one.
void vtkOrientedImageDataTest::copiesKeepDirections()
{
  vtkNew<vtkTransform> rotation;
  rotation->RotateX(40);
  vtkSmartPointer<vtkOrientedImageData> source = Image(
    { 0, 2, 0, 2, 0, 2 }, VTK_SHORT, [](int i, int, int) { return i; }, Grid(1, 2, 3, rotation));
  double expected[3][3];
  source->GetDirections(expected);

  vtkNew<vtkOrientedImageData> shallow;
  shallow->ShallowCopy(source);
  vtkNew<vtkOrientedImageData> deep;
  deep->DeepCopy(source);
  for (vtkOrientedImageData* copy : { shallow.Get(), deep.Get() })
  {
    QVERIFY(vtkOrientedImageDataResample::IsEqual(copy, source));
  }
  // Pointers are compared here, not values: a shallow copy shares the scalar array, so writing
  // voxels through one image changes the other, while a deep copy has its own array.
  QCOMPARE(shallow->GetPointData()->GetScalars(), source->GetPointData()->GetScalars());
  QVERIFY(deep->GetPointData()->GetScalars() != source->GetPointData()->GetScalars());

  // A plain image's own direction matrix becomes the directions.
  vtkNew<vtkImageData> plain;
  plain->SetExtent(0, 1, 0, 1, 0, 1);
  // The nine numbers go row by row. The first column is (0, 1, 0), so i runs along +y, and j runs
  // along -x.
  plain->SetDirectionMatrix(0, -1, 0, 1, 0, 0, 0, 0, 1);
  vtkNew<vtkOrientedImageData> fromPlain;
  fromPlain->DeepCopy(plain);
  double dirs[3][3];
  fromPlain->GetDirections(dirs);
  QCOMPARE(dirs[0][1], -1.0);
  QCOMPARE(dirs[1][0], 1.0);
  QVERIFY(fromPlain->vtkImageData::GetDirectionMatrix()->IsIdentity());

  // Anything that is no image gives identity.
  fromPlain->CopyDirections(vtkNew<vtkPolyData>());
  // The image still held the 90 degree turn from the plain image, so identity here means the
  // directions were reset and not just left as they were.
  fromPlain->GetDirections(dirs);
  QCOMPARE(dirs[0][0], 1.0);
  QCOMPARE(dirs[0][1], 0.0);
}

// An image counts as empty when its extent holds no voxel or when it has no scalars; either is
// enough.
void vtkOrientedImageDataTest::emptiness_data()
{
  QTest::addColumn<QVector<int>>("extent");
  QTest::addColumn<bool>("allocate");
  QTest::addColumn<bool>("empty");
  QTest::newRow("the empty extent") << QVector<int>{ 0, -1, 0, -1, 0, -1 } << true << true;
  // The j axis has 4 - 5 + 1 = 0 samples, so there are no voxels although the other two axes have
  // four each.
  QTest::newRow("one axis inverted") << QVector<int>{ 0, 3, 5, 4, 0, 3 } << true << true;
  QTest::newRow("no scalars") << QVector<int>{ 0, 3, 0, 3, 0, 3 } << false << true;
  // The upper end of an extent is included, so 2 to 2 is one sample on each axis.
  QTest::newRow("one voxel with scalars") << QVector<int>{ 2, 2, 2, 2, 2, 2 } << true << false;
}

void vtkOrientedImageDataTest::emptiness()
{
  QFETCH(QVector<int>, extent);
  QFETCH(bool, allocate);
  QFETCH(bool, empty);
  vtkNew<vtkOrientedImageData> image;
  image->SetExtent(extent.data());
  if (allocate)
  {
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  }
  QCOMPARE(image->IsEmpty(), empty);
}

// Extents are voxel indices on the reference grid, while the origin and translation are world
// distances. Every row has to place its samples either inside the input or at least a full voxel
// outside it, or resampling() fails the row.
void vtkOrientedImageDataTest::resampling_data()
{
  QTest::addColumn<double>("turnAboutZ");
  QTest::addColumn<QVector<double>>("referenceOrigin");
  QTest::addColumn<QVector<int>>("referenceExtent");
  QTest::addColumn<bool>("linear");
  QTest::addColumn<bool>("pad");
  QTest::addColumn<QVector<double>>("translation");
  QTest::addColumn<double>("background");
  QTest::addColumn<QVector<int>>("expectedExtent");

  const QVector<double> none{ 0, 0, 0 };
  QTest::newRow("the same grid copies the voxels")
    << 0.0 << none << QVector<int>{ 0, 3, 0, 2, 0, 1 } << false << false << none << 0.0
    << QVector<int>{ 0, 3, 0, 2, 0, 1 };
  // Reference i runs along +y, j along -x from x = 3: every input voxel, permuted.
  QTest::newRow("nearest onto a grid turned by 90 degrees permutes the voxels")
    << 90.0 << QVector<double>{ 3, 0, 0 } << QVector<int>{ 0, 2, 0, 3, 0, 1 } << false << false
    << none << 0.0 << QVector<int>{ 0, 2, 0, 3, 0, 1 };
  // Voxel i lies at x = i - 3, so i from 3 to 6 reads the input and 0 to 2, 7 and 8 get the fill.
  QTest::newRow("nearest fills voxels outside the input with 0")
    << 0.0 << QVector<double>{ -3, 0, 0 } << QVector<int>{ 0, 8, 0, 2, 0, 1 } << false << false
    << none << 0.0 << QVector<int>{ 0, 8, 0, 2, 0, 1 };
  QTest::newRow("linear fills voxels outside the input with the background")
    << 0.0 << QVector<double>{ -3, 0, 0 } << QVector<int>{ 0, 8, 0, 2, 0, 1 } << true << false
    << none << -1000.0 << QVector<int>{ 0, 8, 0, 2, 0, 1 };
  // The offsets are chosen to give whole numbers, since the output is of type short: voxel (0, 0,
  // 0) reads 1 + 0.5 + 10 * 0.25 = 4. An offset of 0.5 alone would give 1.5, which a short cannot
  // hold.
  QTest::newRow("linear interpolates between voxel centres")
    << 0.0 << QVector<double>{ 0.5, 0.25, 0 } << QVector<int>{ 0, 2, 0, 1, 0, 1 } << true << false
    << none << -1000.0 << QVector<int>{ 0, 2, 0, 1, 0, 1 };
  // The input's x from 0 to 3 moves to 3 to 6, so output voxel 3 reads input voxel 0, and voxels 0
  // to 2 and 7 are background.
  QTest::newRow("an input transform shifts the result by its translation")
    << 0.0 << none << QVector<int>{ 0, 7, 0, 2, 0, 1 } << false << false
    << QVector<double>{ 3, 0, 0 } << 0.0 << QVector<int>{ 0, 7, 0, 2, 0, 1 };
  // The reference starts at x = 2, so the input's i from 0 to 3 is -2 to 1 on its grid. United
  // with 0 to 3 this gives -2 to 3; the lower end may be negative, because the origin does not
  // move.
  QTest::newRow("padding unites the reference extent with the input's")
    << 0.0 << QVector<double>{ 2, 0, 0 } << QVector<int>{ 0, 3, 0, 0, 0, 0 } << false << true
    << none << 0.0 << QVector<int>{ -2, 3, 0, 2, 0, 1 };
  // The input's two slices move to k = 5 and 6. The union with 0 to 1 is 0 to 6, and slices 2 to
  // 4, which belong to neither, are filled with the background.
  QTest::newRow("padding covers the transformed input")
    << 0.0 << none << QVector<int>{ 0, 1, 0, 1, 0, 1 } << false << true
    << QVector<double>{ 0, 0, 5 } << 0.0 << QVector<int>{ 0, 3, 0, 2, 0, 6 };
}

// The expected values do not come from a second resampling: each output voxel is mapped to world,
// moved back by the translation, and looked up in InputValue, the function the input was filled
// from.
void vtkOrientedImageDataTest::resampling()
{
  QFETCH(double, turnAboutZ);
  QFETCH(QVector<double>, referenceOrigin);
  QFETCH(QVector<int>, referenceExtent);
  QFETCH(bool, linear);
  QFETCH(bool, pad);
  QFETCH(QVector<double>, translation);
  QFETCH(double, background);
  QFETCH(QVector<int>, expectedExtent);

  vtkSmartPointer<vtkOrientedImageData> input =
    Image({ 0, 3, 0, 2, 0, 1 }, VTK_SHORT, [](int i, int j, int k) { return InputValue(i, j, k); });
  vtkNew<vtkTransform> rotation;
  rotation->RotateZ(turnAboutZ);
  vtkNew<vtkOrientedImageData> reference;
  reference->SetImageToWorldMatrix(
    Grid(referenceOrigin[0], referenceOrigin[1], referenceOrigin[2], rotation));
  reference->SetExtent(referenceExtent.data());
  vtkNew<vtkTransform> inputToReference;
  inputToReference->Translate(translation[0], translation[1], translation[2]);
  // Rows without a translation pass a null transform instead of an identity one, so the table
  // covers both ways of calling.
  const bool transformed = translation != QVector<double>{ 0, 0, 0 };

  vtkNew<vtkOrientedImageData> output;
  QVERIFY(vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
    input, reference, output, linear, pad, transformed ? inputToReference.Get() : nullptr,
    background));
  QCOMPARE(Extent(output), std::vector<int>(expectedExtent.begin(), expectedExtent.end()));
  // This holds for the padded rows too: padding changes only the extent, never the origin, spacing
  // or directions.
  QVERIFY(vtkOrientedImageDataResample::DoGeometriesMatch(output, reference));
  QCOMPARE(output->GetScalarType(), VTK_SHORT);

  // Each output voxel against the input read at the same world position.
  vtkNew<vtkMatrix4x4> outputToWorld;
  // The output's own matrix is used, so a wrong origin in the output would show up as wrong
  // voxels.
  output->GetImageToWorldMatrix(outputToWorld);
  const int* extent = output->GetExtent();
  for (int k = extent[4]; k <= extent[5]; ++k)
  {
    for (int j = extent[2]; j <= extent[3]; ++j)
    {
      for (int i = extent[0]; i <= extent[1]; ++i)
      {
        const double ijk[4] = { double(i), double(j), double(k), 1 };
        double world[4];
        outputToWorld->MultiplyPoint(ijk, world);
        double at[3];
        bool inside = true;
        bool wellOutside = false;
        const double limits[3] = { 3, 2, 1 };
        for (int axis = 0; axis < 3; ++axis)
        {
          // The transform moves the input by +translation, so the input position that ends up at
          // this world point is found by subtracting it.
          at[axis] = world[axis] - translation[axis];
          inside = inside && at[axis] > -1e-6 && at[axis] < limits[axis] + 1e-6;
          // Between the last voxel centre and one voxel beyond it, for instance at x = 3.5, the
          // result depends on how the border is treated. Such a point is neither inside nor well
          // outside and fails the row. The 1e-6 absorbs the rounding of the rotated grid.
          wellOutside = wellOutside || at[axis] < -1 + 1e-6 || at[axis] > limits[axis] + 1 - 1e-6;
        }
        QVERIFY2(inside || wellOutside, "the case samples an edge of the input");
        // On the turned grid, voxel (1, 2, 0) lies at x = 3 - 2 = 1, y = 1, so 1 + 1 + 10 = 12 is
        // expected.
        const double expected = inside ? InputValue(at[0], at[1], at[2]) : background;
        QVERIFY2(std::fabs(Voxel(output, i, j, k) - expected) < 1e-9,
                 qPrintable(QString("voxel %1 %2 %3: %4 instead of %5")
                              .arg(i)
                              .arg(j)
                              .arg(k)
                              .arg(Voxel(output, i, j, k))
                              .arg(expected)));
      }
    }
  }
}

void vtkOrientedImageDataTest::resamplingRefusesMissingOrEmptyInput()
{
  OutputCapture output;
  vtkNew<vtkOrientedImageData> empty;
  vtkNew<vtkOrientedImageData> reference;
  reference->SetExtent(0, 1, 0, 1, 0, 1);
  vtkNew<vtkOrientedImageData> result;
  QVERIFY(!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
    empty, reference, result));
  QVERIFY(!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
    nullptr, reference, result));
  // As an input this image would not do either, having an extent but no scalars; as a reference it
  // is enough, since only its grid and extent are used there.
  QVERIFY(!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
    reference, nullptr, result));
  QVERIFY(output->Contains("input, reference and output are needed"));
}

// An empty limit is passed on as a null extent, which leaves the whole overlap of the two images
// open to change. The fill value matters for masking alone.
void vtkOrientedImageDataTest::modifyImage_data()
{
  QTest::addColumn<int>("operation");
  QTest::addColumn<QVector<int>>("limit");
  QTest::addColumn<double>("threshold");
  QTest::addColumn<double>("fill");

  QTest::newRow("minimum") << int(vtkOrientedImageDataResample::OPERATION_MINIMUM) << QVector<int>()
                           << 0.0 << 1.0;
  QTest::newRow("maximum") << int(vtkOrientedImageDataResample::OPERATION_MAXIMUM) << QVector<int>()
                           << 0.0 << 1.0;
  // The modifier holds 0, 2, 4, 6 and 8. The comparison is strict, so a 2 leaves the voxel as it
  // was and 4, 6 and 8 turn it into 9.
  QTest::newRow("masking fills where the modifier is above the threshold")
    << int(vtkOrientedImageDataResample::OPERATION_MASKING) << QVector<int>() << 2.0 << 9.0;
  // The limit is given in the input's voxel indices and may reach past the image. Here only the k
  // range from 3 on cuts anything off.
  QTest::newRow("a given extent limits the change")
    << int(vtkOrientedImageDataResample::OPERATION_MAXIMUM) << QVector<int>{ 0, 9, 0, 9, 3, 9 }
    << 0.0 << 1.0;
}

// ModifyImage works in place, so the expected values are computed again from the two generating
// functions and not read from the input.
void vtkOrientedImageDataTest::modifyImage()
{
  QFETCH(int, operation);
  QFETCH(QVector<int>, limit);
  QFETCH(double, threshold);
  QFETCH(double, fill);

  const auto inputValue = [](int i, int j, int k) { return (i + j + k) % 7; };
  // The remainder is taken before the doubling, so the values are even numbers from 0 to 8.
  const auto modifierValue = [](int i, int j, int k) { return (i * j + k) % 5 * 2; };
  vtkSmartPointer<vtkOrientedImageData> input =
    Image({ 0, 5, 0, 5, 0, 5 }, VTK_SHORT, inputValue, Grid(10, 10, 10));
  // The modifier's voxel (0, 0, 0) is the input's (2, 2, 2); it reaches out of the input.
  vtkSmartPointer<vtkOrientedImageData> modifier =
    Image({ 0, 4, 0, 4, 0, 4 }, VTK_UNSIGNED_CHAR, modifierValue, Grid(12, 12, 12));
  vtkNew<vtkMatrix4x4> before;
  input->GetImageToWorldMatrix(before);

  QVERIFY(vtkOrientedImageDataResample::ModifyImage(
    input, modifier, operation, limit.isEmpty() ? nullptr : limit.data(), threshold, fill));
  // The modifier reaches index 6 of the input's grid, one past its end. The part outside must be
  // dropped and not make the input grow.
  QCOMPARE(Extent(input), (std::vector<int>{ 0, 5, 0, 5, 0, 5 }));
  vtkNew<vtkMatrix4x4> after;
  input->GetImageToWorldMatrix(after);
  for (int element = 0; element < 16; ++element)
  {
    QCOMPARE(after->GetData()[element], before->GetData()[element]);
  }
  for (int k = 0; k <= 5; ++k)
  {
    for (int j = 0; j <= 5; ++j)
    {
      for (int i = 0; i <= 5; ++i)
      {
        const double original = inputValue(i, j, k);
        double expected = original;
        // No upper bound is needed for the overlap, as the modifier covers 2 to 6 and the input
        // ends at 5. Only k is tested against the limit, because its i and j ranges cover the
        // whole input.
        const bool changed =
          i >= 2 && j >= 2 && k >= 2 && (limit.isEmpty() || (k >= limit[4] && k <= limit[5]));
        if (changed)
        {
          // Input voxel (3, 3, 3) holds 9 % 7 = 2 and meets modifier voxel (1, 1, 1), which holds
          // (1 + 1) % 5 * 2 = 4. The minimum is 2, the maximum 4, and masking gives 9 as 4 is
          // above 2.
          const double m = modifierValue(i - 2, j - 2, k - 2);
          switch (operation)
          {
            case vtkOrientedImageDataResample::OPERATION_MINIMUM:
              expected = std::min(original, m);
              break;
            case vtkOrientedImageDataResample::OPERATION_MAXIMUM:
              expected = std::max(original, m);
              break;
            default:
              expected = m > threshold ? fill : original;
              break;
          }
        }
        QVERIFY2(Voxel(input, i, j, k) == expected,
                 qPrintable(QString("voxel %1 %2 %3").arg(i).arg(j).arg(k)));
      }
    }
  }

  // Without a modifier nothing changes.
  vtkNew<vtkOrientedImageData> copy;
  copy->DeepCopy(input);
  // A null modifier counts as success with nothing to do, unlike a null mask in ApplyImageMask,
  // which is a failure.
  QVERIFY(vtkOrientedImageDataResample::ModifyImage(input, nullptr, operation));
  QVERIFY(vtkOrientedImageDataResample::IsEqual(input, copy));
}

void vtkOrientedImageDataTest::applyImageMask_data()
{
  QTest::addColumn<bool>("notMask");
  QTest::newRow("voxels where the mask is 0 or absent take the fill value") << false;
  QTest::newRow("with notMask, voxels where the mask is set take the fill value") << true;
}

void vtkOrientedImageDataTest::applyImageMask()
{
  QFETCH(bool, notMask);
  vtkSmartPointer<vtkOrientedImageData> input =
    Image({ 0, 4, 0, 4, 0, 0 }, VTK_FLOAT, [](int i, int j, int) { return 1 + i + 5 * j; });
  // The mask covers x 1..3 of the first two rows and marks x 1..2 only.
  vtkSmartPointer<vtkOrientedImageData> mask = Image(
    { 0, 2, 0, 1, 0, 0 }, VTK_UNSIGNED_CHAR, [](int i, int, int) { return i < 2 ? 1 : 0; },
    Grid(1, 0, 0));
  QVERIFY(vtkOrientedImageDataResample::ApplyImageMask(input, mask, -5, notMask));
  for (int j = 0; j <= 4; ++j)
  {
    for (int i = 0; i <= 4; ++i)
    {
      const bool masked = j <= 1 && (i == 1 || i == 2);
      // The inequality of the two flags inverts the choice. Voxel (1, 1) holds 7 and lies under
      // the mask: it stays 7 without notMask and becomes -5 with it. Voxel (3, 0), where the mask
      // is 0, is treated just like (4, 4), which the mask does not reach.
      const double expected = masked != notMask ? 1 + i + 5 * j : -5;
      QCOMPARE(Voxel(input, i, j, 0), expected);
    }
  }
  OutputCapture output;
  QVERIFY(!vtkOrientedImageDataResample::ApplyImageMask(input, nullptr, 0));
}

void vtkOrientedImageDataTest::fillImage()
{
  vtkNew<vtkImageData> image;
  image->SetExtent(0, 3, 0, 3, 0, 3);
  image->AllocateScalars(VTK_UNSIGNED_SHORT, 2);
  vtkOrientedImageDataResample::FillImage(image, 7);
  // The k range runs past the image's last slice, 3, so the fill has to clip the extent and write
  // slices 2 and 3 only.
  const int part[6] = { 1, 2, 0, 0, 2, 9 };
  vtkOrientedImageDataResample::FillImage(image, 3, part);
  for (int k = 0; k <= 3; ++k)
  {
    for (int j = 0; j <= 3; ++j)
    {
      for (int i = 0; i <= 3; ++i)
      {
        const bool inPart = i >= 1 && i <= 2 && j == 0 && k >= 2;
        for (int c = 0; c < 2; ++c)
        {
          // Both components are checked, as the fill value goes into every component of a voxel.
          QCOMPARE(image->GetScalarComponentAsDouble(i, j, k, c), inPart ? 3.0 : 7.0);
        }
      }
    }
  }
  // Values beyond the type are clamped to it.
  vtkOrientedImageDataResample::FillImage(image, -20);
  // Clamping gives 0; a plain wrap-around of -20 in an unsigned short would give 65516.
  QCOMPARE(image->GetScalarComponentAsDouble(0, 0, 0, 0), 0.0);
}

void vtkOrientedImageDataTest::effectiveExtent_data()
{
  QTest::addColumn<QVector<int>>("extent");
  QTest::addColumn<QVector<int>>("setVoxels");
  QTest::addColumn<double>("threshold");
  QTest::addColumn<QVector<int>>("expected");
  const QVector<int> empty{ 0, -1, 0, -1, 0, -1 };
  QTest::newRow("an empty image") << empty << QVector<int>() << 0.0 << empty;
  QTest::newRow("an image of zeros")
    << QVector<int>{ 0, 4, 0, 4, 0, 4 } << QVector<int>() << 0.0 << empty;
  // The two voxels are (-1, 2, 3) and (4, 0, 1). The smallest and largest index on each axis give
  // -1 to 4, 0 to 2 and 1 to 3, and neither voxel is a corner listed in order.
  QTest::newRow("the box of the set voxels")
    << QVector<int>{ -2, 6, 0, 4, 0, 4 } << QVector<int>{ -1, 2, 3, 4, 0, 1 } << 0.0
    << QVector<int>{ -1, 4, 0, 2, 1, 3 };
  // Both voxels hold 5 and the threshold is 5. Only values strictly above it count, so nothing is
  // found.
  QTest::newRow("voxels at the threshold do not count")
    << QVector<int>{ 0, 4, 0, 4, 0, 4 } << QVector<int>{ 1, 1, 1, 3, 3, 3 } << 5.0 << empty;
}

void vtkOrientedImageDataTest::effectiveExtent()
{
  QFETCH(QVector<int>, extent);
  QFETCH(QVector<int>, setVoxels);
  QFETCH(double, threshold);
  QFETCH(QVector<int>, expected);
  vtkNew<vtkOrientedImageData> image;
  image->SetExtent(extent.data());
  // The row with the empty extent has no voxels to fill and goes without scalars.
  if (extent[1] >= extent[0])
  {
    image->AllocateScalars(VTK_INT, 1);
    vtkOrientedImageDataResample::FillImage(image, 0);
    // Voxels given as (i, j, k) triples, each set to 5.
    for (int v = 0; v + 2 < setVoxels.size(); v += 3)
    {
      image->SetScalarComponentFromDouble(setVoxels[v], setVoxels[v + 1], setVoxels[v + 2], 0, 5);
    }
  }
  // The 9s match no expected extent, so a result that was never written shows up, also where the
  // answer is the empty extent.
  int found[6] = { 9, 9, 9, 9, 9, 9 };
  // Finding nothing is not a failure: the function still returns true and reports the empty
  // extent.
  QVERIFY(vtkOrientedImageDataResample::CalculateEffectiveExtent(image, found, threshold));
  QCOMPARE(std::vector<int>(found, found + 6), std::vector<int>(expected.begin(), expected.end()));
}

// The new type has to hold both the values already in the image and the one to be written, so the
// outcome depends on present as well as on value.
void vtkOrientedImageDataTest::castImageForValue_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("present");
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("expectedType");
  QTest::newRow("a value that fits keeps the type")
    << VTK_UNSIGNED_CHAR << 200.0 << 255.0 << VTK_UNSIGNED_CHAR;
  QTest::newRow("300 widens unsigned char to unsigned short")
    << VTK_UNSIGNED_CHAR << 200.0 << 300.0 << VTK_UNSIGNED_SHORT;
  // Signed char ends at 127, so it could take the -5 but not the 200 already there; short is the
  // next type that holds both.
  QTest::newRow("-5 with 200 present needs short")
    << VTK_UNSIGNED_CHAR << 200.0 << -5.0 << VTK_SHORT;
  QTest::newRow("-5 with 100 present fits signed char")
    << VTK_UNSIGNED_CHAR << 100.0 << -5.0 << VTK_SIGNED_CHAR;
  QTest::newRow("70000 widens short to int") << VTK_SHORT << -3.0 << 70000.0 << VTK_INT;
  QTest::newRow("a fraction needs float") << VTK_UNSIGNED_CHAR << 3.0 << 0.5 << VTK_FLOAT;
  // A float has 24 bits of precision and cannot hold every 32-bit int exactly, while a double can.
  // For unsigned char, float is enough.
  QTest::newRow("a fraction beside ints needs double") << VTK_INT << 3.0 << 0.5 << VTK_DOUBLE;
}

void vtkOrientedImageDataTest::castImageForValue()
{
  QFETCH(int, type);
  QFETCH(double, present);
  QFETCH(double, value);
  QFETCH(int, expectedType);
  vtkSmartPointer<vtkOrientedImageData> image =
    Image({ 0, 1, 0, 1, 0, 0 }, type, [present](int i, int, int) { return i ? present : 0; });
  // The call only makes room for the value and does not write it, so the voxels checked below must
  // still hold what they held before.
  QVERIFY(vtkOrientedImageDataResample::CastImageForValue(image, value));
  QCOMPARE(image->GetScalarType(), expectedType);
  QCOMPARE(Voxel(image, 1, 0, 0), present);
  QCOMPARE(Voxel(image, 0, 1, 0), 0.0);
}

// Unlike GetBounds, which goes by voxel centres, this box takes in the whole voxels.
void vtkOrientedImageDataTest::transformedBounds()
{
  vtkNew<vtkOrientedImageData> image;
  image->SetSpacing(2, 1, 1);
  image->SetExtent(0, 1, 0, 1, 0, 0);
  vtkNew<vtkTransform> shift;
  shift->Translate(10, 0, 0);
  double bounds[6];
  vtkOrientedImageDataResample::TransformOrientedImageDataBounds(image, shift, bounds);
  // The outer faces: half a voxel beyond the centres.
  const double expected[6] = { 9, 13, -0.5, 1.5, -0.5, 0.5 };
  // With a spacing of 2 the centres lie at x = 0 and 2 and the faces at -1 and 3; the shift by 10
  // makes that 9 to 13.
  for (int i = 0; i < 6; ++i)
  {
    QCOMPARE(bounds[i], expected[i]);
  }
  // A null transform stands for no movement, so the same box comes back without the shift.
  vtkOrientedImageDataResample::TransformOrientedImageDataBounds(image, nullptr, bounds);
  QCOMPARE(bounds[0], -1.0);
  QCOMPARE(bounds[1], 3.0);
}

// Three questions are kept apart: the geometry is origin, spacing and directions within a
// tolerance, the extent is compared on its own, and IsEqual needs the voxels to agree as well.
void vtkOrientedImageDataTest::comparisons()
{
  vtkSmartPointer<vtkOrientedImageData> a =
    Image({ 0, 2, 0, 2, 0, 2 }, VTK_UNSIGNED_CHAR, [](int i, int j, int) { return i * j; });
  vtkNew<vtkOrientedImageData> b;
  b->DeepCopy(a);
  QVERIFY(vtkOrientedImageDataResample::IsEqual(a, b));
  QVERIFY(vtkOrientedImageDataResample::DoGeometriesMatch(a, b));
  QVERIFY(vtkOrientedImageDataResample::DoExtentsMatch(a, b));

  // The voxel held 2 * 2 = 4, so a single changed value out of 27 has to be enough to make the
  // images differ.
  b->SetScalarComponentFromDouble(2, 2, 2, 0, 1);
  QVERIFY(!vtkOrientedImageDataResample::IsEqual(a, b));
  b->DeepCopy(a);
  b->SetOrigin(0.00005, 0, 0); // within the tolerance
  QVERIFY(vtkOrientedImageDataResample::DoGeometriesMatch(a, b));
  b->SetOrigin(0.001, 0, 0);
  QVERIFY(!vtkOrientedImageDataResample::DoGeometriesMatch(a, b));
  QVERIFY(!vtkOrientedImageDataResample::IsEqual(a, b));
  b->DeepCopy(a);
  // The extent moves by one slice and keeps its size, so a comparison of dimensions alone would
  // miss it. The voxel grid stays the same, which is why the geometries still match.
  b->SetExtent(0, 2, 0, 2, 1, 3);
  QVERIFY(!vtkOrientedImageDataResample::DoExtentsMatch(a, b));
  QVERIFY(vtkOrientedImageDataResample::DoGeometriesMatch(a, b));
  QVERIFY(!vtkOrientedImageDataResample::DoGeometriesMatch(a, nullptr));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(vtkOrientedImageDataTest)
#include "vtkOrientedImageDataTest.moc"
