/*
 * Turns a segment's closed surface into a filled voxel mask. Convert first settles the grid: the
 * serialized reference geometry, refined by Oversample if asked, or one made by FitGrid.
 * ExtentCoveringBounds then finds the voxels the surface needs, and a VTK stencil rasterises the
 * surface in the grid's index space. One image-to-world matrix carries the grid through all these
 * steps, so it must be final before the extent and the stencil are derived from it. The segment is
 * changed only at the end, once the labelmap is complete.
 */
#include "vtkClosedSurfaceToBinaryLabelmapConversionRule.h"

#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentationConverter.h"

#include "vtkImageStencilToImage.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkPolyDataToImageStencil.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkClosedSurfaceToBinaryLabelmapConversionRule);

namespace
{
const char ReferenceGeometryName[] = "Reference image geometry";
const char OversamplingFactorName[] = "Oversampling factor";
const char CropName[] = "Crop to reference image geometry";
/// Voxels along the longest side of a grid fitted to a surface.
const double FittedGridVoxels = 256;

// One reversed axis makes the whole extent empty. Cropping in Convert relies on this: extents that
// do not overlap come out reversed on some axis.
bool IsEmptyExtent(const int extent[6])
{
  return extent[0] > extent[1] || extent[2] > extent[3] || extent[4] > extent[5];
}

/// Splits every voxel of the grid into factor^3 voxels filling the same box: the image-to-world
/// matrix is refined and the extent covers the same outer faces.
void Oversample(vtkMatrix4x4* imageToWorld, int extent[6], double factor)
{
  vtkNew<vtkMatrix4x4> fineToCoarse;
  for (int axis = 0; axis < 3; ++axis)
  {
    // Maps a fine index f to the coarse index f / factor + 0.5 / factor - 0.5. The shift is needed
    // because indices name voxel centres, not corners: with factor 2, fine voxels 0 and 1 land at
    // -0.25 and 0.25, the two halves of coarse voxel 0.
    fineToCoarse->SetElement(axis, axis, 1.0 / factor);
    fineToCoarse->SetElement(axis, 3, 0.5 / factor - 0.5);
  }
  vtkMatrix4x4::Multiply4x4(imageToWorld, fineToCoarse, imageToWorld);
  if (IsEmptyExtent(extent))
  {
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    // The lower face of coarse voxel e lies at e * factor - 0.5 in fine indices. For extent 0 to 9
    // and factor 2 this gives ceil(-0.5) = 0 here and floor(19.5) = 19 below, so 10 voxels become
    // 20. The 1e-9 keeps a centre that lies on a face in spite of rounding.
    extent[2 * axis] = int(std::ceil(extent[2 * axis] * factor - 0.5 - 1e-9));
    extent[2 * axis + 1] = int(std::floor((extent[2 * axis + 1] + 1) * factor - 0.5 + 1e-9));
  }
}

/// Cubic voxels along the world axes, about FittedGridVoxels along the longest side of the box.
void FitGrid(const double bounds[6], vtkMatrix4x4* imageToWorld)
{
  const double longest =
    std::max({ bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4] });
  // A box of no size, such as a single point, would give spacing 0 and a matrix without an
  // inverse, so 1 is used.
  const double spacing = longest > 0 ? longest / FittedGridVoxels : 1.0;
  imageToWorld->Identity();
  for (int axis = 0; axis < 3; ++axis)
  {
    imageToWorld->SetElement(axis, axis, spacing);
    imageToWorld->SetElement(axis, 3, bounds[2 * axis]);
  }
}

/// The voxels of the grid whose centres may lie inside the world box (one voxel to spare).
void ExtentCoveringBounds(vtkMatrix4x4* imageToWorld, const double bounds[6], int extent[6])
{
  vtkNew<vtkMatrix4x4> worldToImage;
  vtkMatrix4x4::Invert(imageToWorld, worldToImage);
  double low[3] = { VTK_DOUBLE_MAX, VTK_DOUBLE_MAX, VTK_DOUBLE_MAX };
  double high[3] = { VTK_DOUBLE_MIN, VTK_DOUBLE_MIN, VTK_DOUBLE_MIN };
  for (int corner = 0; corner < 8; ++corner)
  {
    // The bits of corner pick the lower or upper bound per axis, so 5 is (x max, y min, z max).
    // All eight are needed, since a rotated grid can have its extreme index at any of them.
    double point[4] = { bounds[corner & 1], bounds[2 + ((corner >> 1) & 1)],
                        bounds[4 + ((corner >> 2) & 1)], 1 };
    worldToImage->MultiplyPoint(point, point);
    for (int axis = 0; axis < 3; ++axis)
    {
      low[axis] = std::min(low[axis], point[axis]);
      high[axis] = std::max(high[axis], point[axis]);
    }
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    extent[2 * axis] = int(std::floor(low[axis]));
    extent[2 * axis + 1] = int(std::ceil(high[axis]));
  }
}
} // namespace

//----------------------------------------------------------------------------
vtkClosedSurfaceToBinaryLabelmapConversionRule::vtkClosedSurfaceToBinaryLabelmapConversionRule()
{
  // An empty reference geometry counts as none; Convert then ignores the other two parameters.
  this->AddDefaultParameter(ReferenceGeometryName, "",
                            "Grid of the labelmap (image-to-world matrix and extent). Without "
                            "one, a grid is fitted to each surface.");
  this->AddDefaultParameter(OversamplingFactorName, "1",
                            "Voxels of the reference grid are split into this many along each "
                            "axis: finer labelmaps for thin structures.");
  this->AddDefaultParameter(CropName, "0",
                            "1: the labelmap is cut to the reference image geometry's extent; "
                            "0: it covers the whole surface.");
}

//----------------------------------------------------------------------------
vtkClosedSurfaceToBinaryLabelmapConversionRule::~vtkClosedSurfaceToBinaryLabelmapConversionRule() =
  default;

//----------------------------------------------------------------------------
void vtkClosedSurfaceToBinaryLabelmapConversionRule::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
vtkSegmentationConverterRule* vtkClosedSurfaceToBinaryLabelmapConversionRule::CreateRuleInstance()
{
  return vtkClosedSurfaceToBinaryLabelmapConversionRule::New();
}

//----------------------------------------------------------------------------
const char* vtkClosedSurfaceToBinaryLabelmapConversionRule::GetName()
{
  return "Closed surface to binary labelmap";
}

//----------------------------------------------------------------------------
const char* vtkClosedSurfaceToBinaryLabelmapConversionRule::GetSourceRepresentationName()
{
  return "Closed surface";
}

//----------------------------------------------------------------------------
const char* vtkClosedSurfaceToBinaryLabelmapConversionRule::GetTargetRepresentationName()
{
  return "Binary labelmap";
}

//----------------------------------------------------------------------------
unsigned int vtkClosedSurfaceToBinaryLabelmapConversionRule::GetConversionCost(vtkDataObject*,
                                                                               vtkDataObject*)
{
  return 500;
}

//----------------------------------------------------------------------------
bool vtkClosedSurfaceToBinaryLabelmapConversionRule::Convert(vtkSegment* segment)
{
  auto* surface =
    segment
      ? vtkPolyData::SafeDownCast(segment->GetRepresentation(this->GetSourceRepresentationName()))
      : nullptr;
  if (!surface)
  {
    vtkErrorMacro("Convert: the segment has no closed surface");
    return false;
  }

  vtkNew<vtkMatrix4x4> imageToWorld;
  int referenceExtent[6] = { 0, -1, 0, -1, 0, -1 };
  const std::string reference = this->GetConversionParameter(ReferenceGeometryName);
  const bool hasReference = !reference.empty();
  const bool crop = hasReference && this->IsConversionParameterOn(CropName);
  if (hasReference)
  {
    double factor = 1;
    if (!vtkSegmentationConverter::DeserializeImageGeometry(reference, imageToWorld,
                                                            referenceExtent) ||
        !this->GetConversionParameterAsDouble(OversamplingFactorName, factor))
    {
      vtkErrorMacro("Convert: unusable conversion parameters");
      return false;
    }
    // The factor acts on each axis, so the voxel count grows with its cube: 64 already means
    // 262144 fine voxels per reference voxel. Factors between 0 and 1 are accepted and make the
    // grid coarser.
    if (factor <= 0 || factor > 64)
    {
      vtkErrorMacro("Convert: the oversampling factor " << factor << " is not in (0, 64]");
      return false;
    }
    if (factor != 1)
    {
      Oversample(imageToWorld, referenceExtent, factor);
    }
  }

  auto labelmap = vtkSmartPointer<vtkOrientedImageData>::New();
  int extent[6] = { 0, -1, 0, -1, 0, -1 };
  // Without points or polygons this block is skipped: the extent stays empty and the matrix is the
  // reference's, or identity if there is none.
  if (surface->GetNumberOfPoints() > 0 && surface->GetNumberOfPolys() > 0)
  {
    double bounds[6];
    surface->GetBounds(bounds);
    if (!hasReference)
    {
      FitGrid(bounds, imageToWorld);
    }
    // The extent comes from the surface, not from the reference, so an uncropped labelmap can
    // reach beyond the reference extent or cover just a part of it.
    ExtentCoveringBounds(imageToWorld, bounds, extent);
    if (crop)
    {
      for (int axis = 0; axis < 3; ++axis)
      {
        extent[2 * axis] = std::max(extent[2 * axis], referenceExtent[2 * axis]);
        extent[2 * axis + 1] = std::min(extent[2 * axis + 1], referenceExtent[2 * axis + 1]);
      }
    }
  }
  labelmap->SetImageToWorldMatrix(imageToWorld);
  if (IsEmptyExtent(extent))
  {
    labelmap->SetExtent(0, -1, 0, -1, 0, -1);
    labelmap->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  }
  else
  {
    // The stencil is cut in the grid's index space, where voxels are unit cubes on the axes.
    vtkNew<vtkMatrix4x4> worldToImage;
    vtkMatrix4x4::Invert(imageToWorld, worldToImage);
    vtkNew<vtkTransform> toImage;
    toImage->SetMatrix(worldToImage);
    vtkNew<vtkTransformPolyDataFilter> place;
    place->SetInputData(surface);
    place->SetTransform(toImage);
    vtkNew<vtkPolyDataToImageStencil> stencil;
    stencil->SetInputConnection(place->GetOutputPort());
    // Origin 0 and spacing 1 make the stencil's coordinates equal to voxel indices, so the extent
    // found above applies without change.
    stencil->SetOutputOrigin(0, 0, 0);
    stencil->SetOutputSpacing(1, 1, 1);
    stencil->SetOutputWholeExtent(extent);
    vtkNew<vtkImageStencilToImage> fill;
    fill->SetInputConnection(stencil->GetOutputPort());
    fill->SetInsideValue(1);
    fill->SetOutsideValue(0);
    fill->SetOutputScalarTypeToUnsignedChar();
    fill->Update();
    labelmap->SetExtent(extent);
    // The filled image has the labelmap's extent and voxel order, so its array can be attached as
    // it is. The labelmap's own reference keeps the array alive after the filters are gone.
    labelmap->GetPointData()->SetScalars(fill->GetOutput()->GetPointData()->GetScalars());
  }
  segment->AddRepresentation(this->GetTargetRepresentationName(), labelmap);
  // Must match the inside value given to the stencil fill, because the label value tells which
  // voxels belong to the segment.
  segment->SetLabelValue(1);
  return true;
}
