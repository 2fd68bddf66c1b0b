/*
 * Moves voxel data between grids of different orientation and combines images on one of those
 * grids. ResampleOrientedImageToReferenceOrientedImage pulls voxel values onto a reference grid,
 * and TransformExtentToReferenceGrid finds which reference voxels an extent covers. ModifyImage
 * and ApplyImageMask choose a region of the input and hand it to Combine, which resamples the
 * other image onto that region and edits the input's scalars in place. Work that depends on the
 * scalar type goes through vtkTemplateMacro into templates built on ForEachVoxel, which expects a
 * region inside the image. No state is kept between calls.
 */
#include "vtkOrientedImageDataResample.h"

#include "vtkOrientedImageData.h"

#include "vtkAbstractTransform.h"
#include "vtkDataArray.h"
#include "vtkDoubleArray.h"
#include "vtkGeneralTransform.h"
#include "vtkImageReslice.h"
#include "vtkLinearTransform.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkUnsignedCharArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

vtkStandardNewMacro(vtkOrientedImageDataResample);

namespace
{
// The one spelling of an empty extent used for results. DoExtentsMatch compares plain numbers, so
// empty results have to be written alike to match.
const int EmptyExtent[6] = { 0, -1, 0, -1, 0, -1 };

bool IsEmptyExtent(const int extent[6])
{
  return extent[0] > extent[1] || extent[2] > extent[3] || extent[4] > extent[5];
}

void SetEmptyExtent(int extent[6])
{
  std::copy(EmptyExtent, EmptyExtent + 6, extent);
}

// Extents 0 to 9 and 5 to 20 give 5 to 9, while 0 to 3 and 5 to 9 give 5 to 3, which is replaced
// by the standard empty extent. Each element is read before it is written, so result may be one of
// the inputs, as it is in ModifyImage.
void IntersectExtents(const int a[6], const int b[6], int result[6])
{
  for (int axis = 0; axis < 3; ++axis)
  {
    result[2 * axis] = std::max(a[2 * axis], b[2 * axis]);
    result[2 * axis + 1] = std::min(a[2 * axis + 1], b[2 * axis + 1]);
  }
  if (IsEmptyExtent(result))
  {
    SetEmptyExtent(result);
  }
}

// An empty extent has to be left out of the minimum and maximum: its 0 to -1 would otherwise
// stretch 5 to 9 down to 0 to 9. When both are empty, b is copied unchanged.
void UniteExtents(const int a[6], const int b[6], int result[6])
{
  if (IsEmptyExtent(a) || IsEmptyExtent(b))
  {
    const int* kept = IsEmptyExtent(a) ? b : a;
    std::copy(kept, kept + 6, result);
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    result[2 * axis] = std::min(a[2 * axis], b[2 * axis]);
    result[2 * axis + 1] = std::max(a[2 * axis + 1], b[2 * axis + 1]);
  }
}

/// Gives \a target the origin, spacing and directions of \a source.
void CopyGeometry(vtkOrientedImageData* source, vtkOrientedImageData* target)
{
  vtkNew<vtkMatrix4x4> imageToWorld;
  source->GetImageToWorldMatrix(imageToWorld);
  target->SetImageToWorldMatrix(imageToWorld);
}

/// Gives the image the extent with zero-filled scalars of the type and component count (no
/// tuples for an empty extent), dropping all other point data.
void AllocateZeroed(vtkImageData* image, const int extent[6], int scalarType, int components)
{
  image->GetPointData()->Initialize();
  image->SetExtent(const_cast<int*>(extent));
  vtkSmartPointer<vtkDataArray> scalars;
  scalars.TakeReference(vtkDataArray::CreateDataArray(scalarType));
  scalars->SetNumberOfComponents(components);
  // The first factor is widened to vtkIdType so that the product is not limited to int. An empty
  // extent needs its own case, as two reversed axes could give a positive product.
  const vtkIdType tuples = IsEmptyExtent(extent)
                             ? 0
                             : vtkIdType(extent[1] - extent[0] + 1) * (extent[3] - extent[2] + 1) *
                                 (extent[5] - extent[4] + 1);
  scalars->SetNumberOfTuples(tuples);
  if (tuples > 0)
  {
    std::memset(scalars->GetVoidPointer(0), 0,
                size_t(tuples) * size_t(components) * size_t(scalars->GetDataTypeSize()));
  }
  image->GetPointData()->SetScalars(scalars);
}

template<typename T>
T ClampToType(double value)
{
  // Rounds to the nearest integer, halves away from zero, since the cast alone would cut off the
  // fraction. For unsigned char, 2.5 becomes 3, 300 becomes 255 and -3 becomes 0.
  if (std::numeric_limits<T>::is_integer)
  {
    value = std::round(value);
  }
  value = std::min(value, double(std::numeric_limits<T>::max()));
  value = std::max(value, double(std::numeric_limits<T>::lowest()));
  return static_cast<T>(value);
}

/// Walks the voxels of \a region of an image whose scalars start at \a pointer (the first
/// voxel of the region), calling \a visit(voxelPointer, i, j, k).
template<typename T, typename Visit>
void ForEachVoxel(vtkImageData* image, const int region[6], T* pointer, Visit visit)
{
  // The increments are what is left to skip after a row and after a slice of the region, counted
  // in scalar values, not bytes. In a one-component image 10 voxels wide, a region 4 wide leaves 6
  // values per row; with 10 rows per slice and 2 in the region, 80 values are left per slice.
  vtkIdType increments[3];
  image->GetContinuousIncrements(const_cast<int*>(region), increments[0], increments[1],
                                 increments[2]);
  const int components = image->GetNumberOfScalarComponents();
  for (int k = region[4]; k <= region[5]; ++k)
  {
    for (int j = region[2]; j <= region[3]; ++j)
    {
      for (int i = region[0]; i <= region[1]; ++i)
      {
        visit(pointer, i, j, k);
        pointer += components;
      }
      pointer += increments[1];
    }
    pointer += increments[2];
  }
}

template<typename T>
void FillRegion(vtkImageData* image, const int region[6], T* pointer, double fillValue)
{
  const T value = ClampToType<T>(fillValue);
  const int components = image->GetNumberOfScalarComponents();
  ForEachVoxel(image, region, pointer,
               [&](T* voxel, int, int, int) { std::fill(voxel, voxel + components, value); });
}

/// How the modifier's voxel decides the input's voxel.
enum class Combination
{
  Minimum,
  Maximum,
  FillAboveThreshold,
  FillWhereZero,
  FillWhereNonZero
};

/// Combines the input's voxels of \a region with the modifier's, which cover exactly that
/// region in x-fastest order.
template<typename T, typename M>
void CombineRegion(vtkImageData* input, const int region[6], T* pointer, const M* modifier,
                   int modifierComponents, Combination combination, double threshold,
                   double fillValue)
{
  const int components = input->GetNumberOfScalarComponents();
  const T fill = ClampToType<T>(fillValue);
  // The lambda holds modifier by reference, so the step at its end carries over to the next voxel
  // although ForEachVoxel takes the lambda by value. That step has to run for each voxel, whatever
  // the combination, and relies on ForEachVoxel going i fastest and k slowest.
  ForEachVoxel(input, region, pointer,
               [&](T* voxel, int, int, int)
               {
                 for (int c = 0; c < components; ++c)
                 {
                   // Surplus input components use the modifier's last one: a one-component mask
                   // decides all three components of a colour image.
                   const double m = double(modifier[std::min(c, modifierComponents - 1)]);
                   switch (combination)
                   {
                     case Combination::Minimum:
                       // The comparison uses the unclamped value, and a voxel that is already
                       // smaller keeps its exact value. In an unsigned char image, -5 against 10
                       // stores 0.
                       voxel[c] = m < double(voxel[c]) ? ClampToType<T>(m) : voxel[c];
                       break;
                     case Combination::Maximum:
                       voxel[c] = m > double(voxel[c]) ? ClampToType<T>(m) : voxel[c];
                       break;
                     case Combination::FillAboveThreshold:
                       // The modifier only decides where to fill; its value is not stored. The
                       // test is strict, so a voxel where the modifier equals the threshold is
                       // kept.
                       voxel[c] = m > threshold ? fill : voxel[c];
                       break;
                     case Combination::FillWhereZero:
                       voxel[c] = m == 0 ? fill : voxel[c];
                       break;
                     case Combination::FillWhereNonZero:
                       voxel[c] = m != 0 ? fill : voxel[c];
                       break;
                   }
                 }
                 modifier += modifierComponents;
               });
}

/// Resamples \a modifier onto \a input's grid over \a region and combines it into the input.
bool Combine(vtkOrientedImageData* input, vtkOrientedImageData* modifier, const int region[6],
             Combination combination, double threshold, double fillValue)
{
  // The modifier on the input's grid, over the region only; an empty modifier reads as zeros.
  vtkNew<vtkOrientedImageData> sampled;
  CopyGeometry(input, sampled);
  if (modifier->IsEmpty())
  {
    // The zeros still take part: with FillWhereZero an empty mask fills the whole region.
    AllocateZeroed(sampled, region, VTK_UNSIGNED_CHAR, 1);
  }
  else
  {
    // The same image serves as reference and as output: its geometry and extent say where to
    // sample, and the call gives it the scalars. CombineRegion walks the result as exactly this
    // region.
    sampled->SetExtent(const_cast<int*>(region));
    if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
          modifier, sampled, sampled))
    {
      return false;
    }
  }
  vtkDataArray* sampledScalars = sampled->GetPointData()->GetScalars();
  // Binary labelmaps are read as they are; any other type through doubles.
  vtkSmartPointer<vtkDataArray> values = sampledScalars;
  if (sampledScalars->GetDataType() != VTK_UNSIGNED_CHAR)
  {
    values = vtkSmartPointer<vtkDoubleArray>::New();
    values->DeepCopy(sampledScalars);
  }
  const int modifierComponents = values->GetNumberOfComponents();
  void* pointer = input->GetScalarPointerForExtent(const_cast<int*>(region));
  if (auto* bytes = vtkUnsignedCharArray::SafeDownCast(values))
  {
    switch (input->GetScalarType())
    {
      vtkTemplateMacro(CombineRegion(input, region, static_cast<VTK_TT*>(pointer),
                                     bytes->GetPointer(0), modifierComponents, combination,
                                     threshold, fillValue));
      default:
        return false;
    }
  }
  else
  {
    auto* doubles = vtkDoubleArray::SafeDownCast(values);
    switch (input->GetScalarType())
    {
      vtkTemplateMacro(CombineRegion(input, region, static_cast<VTK_TT*>(pointer),
                                     doubles->GetPointer(0), modifierComponents, combination,
                                     threshold, fillValue));
      default:
        return false;
    }
  }
  // The voxels were written through a raw pointer, which VTK cannot notice, so the array and the
  // image are both marked as changed. Cached ranges and downstream filters would otherwise stay as
  // they were.
  input->GetPointData()->GetScalars()->Modified();
  input->Modified();
  return true;
}

template<typename T>
void EffectiveExtent(vtkImageData* image, const int region[6], T* pointer, double threshold,
                     int extent[6])
{
  SetEmptyExtent(extent);
  bool found = false;
  ForEachVoxel(image, region, pointer,
               [&](T* voxel, int i, int j, int k)
               {
                 // Written as a negated test so that NaN voxels are skipped as well. Only the
                 // first component is looked at.
                 if (!(double(*voxel) > threshold))
                 {
                   return;
                 }
                 if (!found)
                 {
                   // The first hit sets both ends; comparing with the empty extent's 0 and -1
                   // instead would draw the result towards index 0. Voxels (3, 1, 0) and (1, 4, 0)
                   // give 1 to 3, 1 to 4 and 0 to 0.
                   extent[0] = extent[1] = i;
                   extent[2] = extent[3] = j;
                   extent[4] = extent[5] = k;
                   found = true;
                   return;
                 }
                 extent[0] = std::min(extent[0], i);
                 extent[1] = std::max(extent[1], i);
                 extent[2] = std::min(extent[2], j);
                 extent[3] = std::max(extent[3], j);
                 extent[4] = std::min(extent[4], k);
                 extent[5] = std::max(extent[5], k);
               });
}

/// Range of the values a scalar type holds.
void TypeRange(int type, double range[2])
{
  range[0] = vtkDataArray::GetDataTypeMin(type);
  range[1] = vtkDataArray::GetDataTypeMax(type);
}

bool IsIntegerType(int type)
{
  return type != VTK_FLOAT && type != VTK_DOUBLE;
}
} // namespace

//----------------------------------------------------------------------------
void vtkOrientedImageDataResample::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
  vtkOrientedImageData* inputImage, vtkOrientedImageData* referenceImage,
  vtkOrientedImageData* outputImage, bool linearInterpolation, bool padImage,
  vtkAbstractTransform* inputImageTransform, double backgroundValue)
{
  if (!inputImage || !referenceImage || !outputImage)
  {
    vtkGenericWarningMacro(
      "ResampleOrientedImageToReferenceOrientedImage: input, reference and output are needed");
    return false;
  }
  if (inputImage->IsEmpty())
  {
    return false;
  }

  // Read everything from the reference first: the output may be the reference.
  vtkNew<vtkMatrix4x4> referenceToWorld;
  referenceImage->GetImageToWorldMatrix(referenceToWorld);
  int outputExtent[6];
  referenceImage->GetExtent(outputExtent);
  if (padImage)
  {
    int inputCover[6];
    // The return value is not needed: on failure inputCover is empty and the union keeps the
    // reference extent.
    TransformExtentToReferenceGrid(inputImage, inputImage->GetExtent(), referenceImage, inputCover,
                                   inputImageTransform);
    UniteExtents(outputExtent, inputCover, outputExtent);
  }
  if (IsEmptyExtent(outputExtent))
  {
    SetEmptyExtent(outputExtent);
  }

  vtkDataArray* inputScalars = inputImage->GetPointData()->GetScalars();
  vtkSmartPointer<vtkDataArray> outputScalars;
  if (IsEmptyExtent(outputExtent))
  {
    // An empty result still carries an array with the input's type and component count, so the
    // output has scalars in this case too.
    outputScalars.TakeReference(inputScalars->NewInstance());
    outputScalars->SetNumberOfComponents(inputScalars->GetNumberOfComponents());
  }
  else
  {
    // The input seen in its own index space: vtkImageReslice then maps output IJK straight to
    // input IJK, whatever the two grids' directions.
    vtkNew<vtkImageData> indexSpaceInput;
    indexSpaceInput->SetExtent(inputImage->GetExtent());
    indexSpaceInput->GetPointData()->SetScalars(inputScalars);

    vtkNew<vtkMatrix4x4> worldToInput;
    inputImage->GetWorldToImageMatrix(worldToInput);
    vtkNew<vtkImageReslice> reslice;
    reslice->SetInputData(indexSpaceInput);
    auto* linearTransform = vtkLinearTransform::SafeDownCast(inputImageTransform);
    if (!inputImageTransform || linearTransform)
    {
      vtkNew<vtkMatrix4x4> referenceToInput;
      if (linearTransform)
      {
        // The transform moves the input in world space, while reslicing asks for each output voxel
        // where it comes from, so the inverse is used. Read from right to left, the product goes
        // from reference index to world, undoes the transform and goes from world to input index.
        // With a shift of +10 along x, a reference voxel at x = 25 takes the input's value at x =
        // 15.
        vtkNew<vtkMatrix4x4> inverse;
        vtkMatrix4x4::Invert(linearTransform->GetMatrix(), inverse);
        vtkMatrix4x4::Multiply4x4(inverse, referenceToWorld, referenceToInput);
        vtkMatrix4x4::Multiply4x4(worldToInput, referenceToInput, referenceToInput);
      }
      else
      {
        vtkMatrix4x4::Multiply4x4(worldToInput, referenceToWorld, referenceToInput);
      }
      reslice->SetResliceAxes(referenceToInput);
    }
    else
    {
      vtkNew<vtkGeneralTransform> referenceToInput;
      // PostMultiply makes the steps apply in the order they are added, the same chain as in the
      // matrix branch. A nonlinear transform cannot be merged into one matrix, so the chain is
      // passed on as a transform.
      referenceToInput->PostMultiply();
      referenceToInput->Concatenate(referenceToWorld);
      referenceToInput->Concatenate(inputImageTransform->GetInverse());
      referenceToInput->Concatenate(worldToInput);
      reslice->SetResliceTransform(referenceToInput);
    }
    reslice->SetOutputOrigin(0, 0, 0);
    reslice->SetOutputSpacing(1, 1, 1);
    reslice->SetOutputExtent(outputExtent);
    // Nearest neighbour takes over existing values, which label values need: linear interpolation
    // halfway between labels 1 and 3 would make 2.
    reslice->SetInterpolationMode(linearInterpolation ? VTK_RESLICE_LINEAR : VTK_RESLICE_NEAREST);
    reslice->SetBackgroundLevel(backgroundValue);
    reslice->Update();
    outputScalars = reslice->GetOutput()->GetPointData()->GetScalars();
    if (!outputScalars)
    {
      vtkGenericWarningMacro(
        "ResampleOrientedImageToReferenceOrientedImage: the input could not be resampled");
      return false;
    }
  }

  // The output is first touched here, when the reference's geometry has been read and the new
  // scalars are ready, so it may be the reference or the input. The smart pointer keeps the array
  // alive after the reslice filter is gone.
  outputImage->GetPointData()->Initialize();
  outputImage->SetExtent(outputExtent);
  outputImage->SetImageToWorldMatrix(referenceToWorld);
  outputImage->GetPointData()->SetScalars(outputScalars);
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::ModifyImage(vtkOrientedImageData* inputImage,
                                               vtkOrientedImageData* modifierImage, int operation,
                                               const int extent[6], double maskThreshold,
                                               double fillValue)
{
  if (!inputImage)
  {
    vtkGenericWarningMacro("ModifyImage: no input image");
    return false;
  }
  if (!modifierImage)
  {
    return true;
  }
  Combination combination;
  switch (operation)
  {
    case OPERATION_MINIMUM:
      combination = Combination::Minimum;
      break;
    case OPERATION_MAXIMUM:
      combination = Combination::Maximum;
      break;
    case OPERATION_MASKING:
      combination = Combination::FillAboveThreshold;
      break;
    default:
      vtkGenericWarningMacro("ModifyImage: unknown operation " << operation);
      return false;
  }
  if (inputImage->IsEmpty())
  {
    return true;
  }
  // Only where the modifier is: outside its extent it has no say.
  int region[6];
  inputImage->GetExtent(region);
  if (extent)
  {
    IntersectExtents(region, extent, region);
  }
  int modifierCover[6];
  TransformExtentToReferenceGrid(modifierImage, modifierImage->GetExtent(), inputImage,
                                 modifierCover);
  IntersectExtents(region, modifierCover, region);
  // A modifier without voxels has to stop here: Combine would read it as zeros, and
  // OPERATION_MINIMUM would then lower positive voxels to 0.
  if (IsEmptyExtent(region) || modifierImage->IsEmpty())
  {
    return true;
  }
  return Combine(inputImage, modifierImage, region, combination, maskThreshold, fillValue);
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::ApplyImageMask(vtkOrientedImageData* input,
                                                  vtkOrientedImageData* mask, double fillValue,
                                                  bool notMask)
{
  if (!input || !mask)
  {
    vtkGenericWarningMacro("ApplyImageMask: an input and a mask are needed");
    return false;
  }
  if (input->IsEmpty())
  {
    return true;
  }
  // Runs over the whole input, not just where the mask lies. An empty mask counts as zero
  // everywhere, so the input is filled completely, or left alone with notMask. The 0 is a
  // threshold that these two combinations do not use.
  return Combine(input, mask, input->GetExtent(),
                 notMask ? Combination::FillWhereNonZero : Combination::FillWhereZero, 0,
                 fillValue);
}

//----------------------------------------------------------------------------
void vtkOrientedImageDataResample::FillImage(vtkImageData* image, double fillValue,
                                             const int extent[6])
{
  if (!image || !image->GetPointData()->GetScalars())
  {
    return;
  }
  int region[6];
  image->GetExtent(region);
  if (extent)
  {
    // Clipping is required and not only a saving: the pointer walk would leave the array for a
    // region beyond the image.
    IntersectExtents(region, extent, region);
  }
  if (IsEmptyExtent(region))
  {
    return;
  }
  void* pointer = image->GetScalarPointerForExtent(region);
  switch (image->GetScalarType())
  {
    vtkTemplateMacro(FillRegion(image, region, static_cast<VTK_TT*>(pointer), fillValue));
    default:
      return;
  }
  image->GetPointData()->GetScalars()->Modified();
  image->Modified();
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::DoGeometriesMatch(vtkOrientedImageData* image1,
                                                     vtkOrientedImageData* image2)
{
  if (!image1 || !image2)
  {
    return false;
  }
  vtkNew<vtkMatrix4x4> matrix1;
  vtkNew<vtkMatrix4x4> matrix2;
  image1->GetImageToWorldMatrix(matrix1);
  image2->GetImageToWorldMatrix(matrix2);
  for (int row = 0; row < 4; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      // Spacing, directions and origin are compared together as matrix elements with an absolute
      // tolerance: origins 0.00005 apart match, 0.001 apart do not. Extents are left to
      // DoExtentsMatch.
      if (std::fabs(matrix1->GetElement(row, column) - matrix2->GetElement(row, column)) > 1e-4)
      {
        return false;
      }
    }
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::DoExtentsMatch(vtkOrientedImageData* image1,
                                                  vtkOrientedImageData* image2)
{
  if (!image1 || !image2)
  {
    return false;
  }
  return std::equal(image1->GetExtent(), image1->GetExtent() + 6, image2->GetExtent());
}

//----------------------------------------------------------------------------
void vtkOrientedImageDataResample::TransformOrientedImageDataBounds(vtkOrientedImageData* image,
                                                                    vtkAbstractTransform* transform,
                                                                    double bounds[6])
{
  vtkMath::UninitializeBounds(bounds);
  if (!image)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> imageToWorld;
  image->GetImageToWorldMatrix(imageToWorld);
  const int* extent = image->GetExtent();
  for (int corner = 0; corner < 8; ++corner)
  {
    // The corners lie half a voxel outside the outermost centres, so the bounds hold whole voxels:
    // extent 0 to 9 with spacing 1 and origin 0 spans -0.5 to 9.5.
    // vtkOrientedImageData::ComputeBounds uses the centres and gives 0 to 9.
    const double ijk[4] = { extent[corner & 1 ? 1 : 0] + (corner & 1 ? 0.5 : -0.5),
                            extent[corner & 2 ? 3 : 2] + (corner & 2 ? 0.5 : -0.5),
                            extent[corner & 4 ? 5 : 4] + (corner & 4 ? 0.5 : -0.5), 1.0 };
    double world[4];
    imageToWorld->MultiplyPoint(ijk, world);
    if (transform)
    {
      transform->TransformPoint(world, world);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
      // The uninitialised bounds set at the top are a marker, not a start value for a minimum and
      // maximum, so corner 0 sets both ends.
      bounds[2 * axis] = corner == 0 ? world[axis] : std::min(bounds[2 * axis], world[axis]);
      bounds[2 * axis + 1] =
        corner == 0 ? world[axis] : std::max(bounds[2 * axis + 1], world[axis]);
    }
  }
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::TransformExtentToReferenceGrid(vtkOrientedImageData* image,
                                                                  const int imageExtent[6],
                                                                  vtkOrientedImageData* reference,
                                                                  int referenceExtent[6],
                                                                  vtkAbstractTransform* transform)
{
  // Cleared before the checks, so the early exits leave an empty extent. This also means that
  // referenceExtent and imageExtent must be different arrays.
  SetEmptyExtent(referenceExtent);
  if (!image || !reference || !imageExtent)
  {
    return false;
  }
  if (IsEmptyExtent(imageExtent))
  {
    return true;
  }
  vtkNew<vtkMatrix4x4> imageToWorld;
  image->GetImageToWorldMatrix(imageToWorld);
  vtkNew<vtkMatrix4x4> worldToReference;
  reference->GetWorldToImageMatrix(worldToReference);
  double box[6] = { VTK_DOUBLE_MAX, VTK_DOUBLE_MIN, VTK_DOUBLE_MAX,
                    VTK_DOUBLE_MIN, VTK_DOUBLE_MAX, VTK_DOUBLE_MIN };
  for (int corner = 0; corner < 8; ++corner)
  {
    const double ijk[4] = { imageExtent[corner & 1 ? 1 : 0] + (corner & 1 ? 0.5 : -0.5),
                            imageExtent[corner & 2 ? 3 : 2] + (corner & 2 ? 0.5 : -0.5),
                            imageExtent[corner & 4 ? 5 : 4] + (corner & 4 ? 0.5 : -0.5), 1.0 };
    double point[4];
    imageToWorld->MultiplyPoint(ijk, point);
    if (transform)
    {
      transform->TransformPoint(point, point);
    }
    point[3] = 1.0;
    worldToReference->MultiplyPoint(point, point);
    for (int axis = 0; axis < 3; ++axis)
    {
      box[2 * axis] = std::min(box[2 * axis], point[axis]);
      box[2 * axis + 1] = std::max(box[2 * axis + 1], point[axis]);
    }
  }
  // Reference voxels whose centres lie in the box; the tolerance keeps a centre that sits on a
  // face in spite of rounding.
  const double tolerance = 1e-6;
  // Half the int range on either side keeps max - min + 1 within int as well.
  const double limit = double(VTK_INT_MAX) / 2;
  for (int axis = 0; axis < 3; ++axis)
  {
    // On the same grid, extent 0 to 9 has faces at -0.5 and 9.5 and comes back as 0 to 9. On a
    // reference with half the spacing and the same origin, voxels 0 to 1 reach from -1 to 3, and
    // the tolerance keeps these two border centres.
    const double low = std::ceil(box[2 * axis] - tolerance);
    const double high = std::floor(box[2 * axis + 1] + tolerance);
    if (!std::isfinite(low) || !std::isfinite(high) || low < -limit || high > limit)
    {
      vtkGenericWarningMacro("TransformExtentToReferenceGrid: the extent does not fit the grid");
      SetEmptyExtent(referenceExtent);
      return false;
    }
    referenceExtent[2 * axis] = int(low);
    referenceExtent[2 * axis + 1] = int(high);
  }
  // A coarse reference may have no centre inside the box: 0.2 to 0.8 rounds to 1 and 0. That is an
  // empty result, not a failure.
  if (IsEmptyExtent(referenceExtent))
  {
    SetEmptyExtent(referenceExtent);
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::CastImageForValue(vtkOrientedImageData* image, double value)
{
  if (!image || !image->GetPointData()->GetScalars() || !std::isfinite(value))
  {
    return false;
  }
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  const int type = scalars->GetDataType();
  double typeRange[2];
  TypeRange(type, typeRange);
  const bool integral = value == std::floor(value);
  if (value >= typeRange[0] && value <= typeRange[1] && (integral || !IsIntegerType(type)))
  {
    return true;
  }
  double needed[2] = { value, value };
  if (scalars->GetNumberOfTuples() > 0)
  {
    double present[2];
    scalars->GetRange(present, -1);
    needed[0] = std::min(needed[0], present[0]);
    needed[1] = std::max(needed[1], present[1]);
  }
  const int ladder[] = { VTK_UNSIGNED_CHAR, VTK_SIGNED_CHAR, VTK_UNSIGNED_SHORT, VTK_SHORT,
                         VTK_UNSIGNED_INT,  VTK_INT,         VTK_FLOAT,          VTK_DOUBLE };
  const int presentSize = vtkDataArray::GetDataTypeSize(type);
  // The first fitting type that is not smaller than the present one wins. For value -1, unsigned
  // char voxels 0 to 1 become signed char, while 0 to 200 become short, since signed char ends at
  // 127 and the unsigned types start at 0. Value 0.5 passes over the integer types and makes an
  // unsigned char image float.
  for (int candidate : ladder)
  {
    double range[2];
    TypeRange(candidate, range);
    if (vtkDataArray::GetDataTypeSize(candidate) < presentSize || needed[0] < range[0] ||
        needed[1] > range[1] || (IsIntegerType(candidate) && !integral))
    {
      continue;
    }
    // A float holds integers exactly only up to 2^24.
    if (candidate == VTK_FLOAT && IsIntegerType(type) && presentSize >= 4)
    {
      continue;
    }
    vtkSmartPointer<vtkDataArray> widened;
    widened.TakeReference(vtkDataArray::CreateDataArray(candidate));
    // Converts each value into the new array's type. The name is taken over before SetScalars,
    // which may release the old array; pointers into the old scalars no longer address the image's
    // voxels afterwards.
    widened->DeepCopy(scalars);
    widened->SetName(scalars->GetName());
    image->GetPointData()->SetScalars(widened);
    image->Modified();
    return true;
  }
  vtkGenericWarningMacro("CastImageForValue: no scalar type holds " << value);
  return false;
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::CalculateEffectiveExtent(vtkOrientedImageData* image,
                                                            int effectiveExtent[6],
                                                            double threshold)
{
  if (!effectiveExtent)
  {
    return false;
  }
  // An image with nothing above the threshold is a success with an empty extent, as is an empty
  // image; a null image fails but still clears the extent.
  SetEmptyExtent(effectiveExtent);
  if (!image)
  {
    return false;
  }
  if (image->IsEmpty())
  {
    return true;
  }
  int region[6];
  image->GetExtent(region);
  void* pointer = image->GetScalarPointerForExtent(region);
  switch (image->GetScalarType())
  {
    vtkTemplateMacro(
      EffectiveExtent(image, region, static_cast<VTK_TT*>(pointer), threshold, effectiveExtent));
    default:
      return false;
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrientedImageDataResample::IsEqual(vtkOrientedImageData* image1,
                                           vtkOrientedImageData* image2)
{
  if (!image1 || !image2)
  {
    return false;
  }
  if (!DoGeometriesMatch(image1, image2) || !DoExtentsMatch(image1, image2))
  {
    return false;
  }
  vtkDataArray* scalars1 = image1->GetPointData()->GetScalars();
  vtkDataArray* scalars2 = image2->GetPointData()->GetScalars();
  if (!scalars1 || !scalars2)
  {
    return !scalars1 && !scalars2;
  }
  if (scalars1->GetDataType() != scalars2->GetDataType() ||
      scalars1->GetNumberOfComponents() != scalars2->GetNumberOfComponents() ||
      scalars1->GetNumberOfTuples() != scalars2->GetNumberOfTuples())
  {
    return false;
  }
  // Voxels are compared byte by byte, without the tolerance used for the geometry: 0.0 and -0.0
  // differ, while NaNs with the same bits match. The test for zero bytes keeps memcmp away from
  // the pointers of empty arrays, which may be null.
  const size_t bytes = size_t(scalars1->GetNumberOfValues()) * size_t(scalars1->GetDataTypeSize());
  return bytes == 0 ||
         std::memcmp(scalars1->GetVoidPointer(0), scalars2->GetVoidPointer(0), bytes) == 0;
}
