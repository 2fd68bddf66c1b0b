/*
 * Turns the voxels of one segment, picked out of a labelmap by the segment's label value, into a
 * closed triangle mesh in world coordinates. PreConvert and PostConvert bracket a run and empty a
 * cache of label extents; in between, Convert handles one segment per call, and segments that
 * share a layer share its scan. Convert reads and checks its parameters first, contours and
 * smooths in voxel index space, optionally decimates and computes normals, and only then applies
 * the layer's matrix. The segment is written to as the last step, so an error return leaves it as
 * it was.
 */
#include "vtkBinaryLabelmapToClosedSurfaceConversionRule.h"

#include "vtkOrientedImageData.h"
#include "vtkSegment.h"

#include "vtkCellArray.h"
#include "vtkCellArrayIterator.h"
#include "vtkDataArray.h"
#include "vtkDecimatePro.h"
#include "vtkDiscreteFlyingEdges3D.h"
#include "vtkImageConstantPad.h"
#include "vtkImageThreshold.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataNormals.h"
#include "vtkReverseSense.h"
#include "vtkSmartPointer.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkWindowedSincPolyDataFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

vtkStandardNewMacro(vtkBinaryLabelmapToClosedSurfaceConversionRule);

namespace
{
// These strings are the keys under which the parameters are both declared and read, and callers
// set them by the same text. Changing one breaks callers that use the old text.
const char SmoothingFactorName[] = "Smoothing factor";
const char DecimationFactorName[] = "Decimation factor";
const char ComputeNormalsName[] = "Compute surface normals";
const char ConversionMethodName[] = "Conversion method";
const char SurfaceNetsSmoothingName[] = "SurfaceNets smoothing";

using Extent = std::array<int, 6>;
/// Label value -> the extent of its voxels.
using LabelExtents = std::map<double, Extent>;

// Finds the extents of all labels in a single pass. The voxels must be contiguous, with i running
// fastest, and must cover the whole extent. Only the first component of a voxel is read. Zero is
// background and gets no entry.
template<typename T>
void CollectLabelExtents(const T* voxels, int components, const int extent[6], LabelExtents& found)
{
  // The last label and its entry are remembered, so the map is searched only when the label
  // changes. The pointer stays valid because inserting into a std::map does not move its entries.
  T last = 0;
  Extent* current = nullptr;
  for (int k = extent[4]; k <= extent[5]; ++k)
  {
    for (int j = extent[2]; j <= extent[3]; ++j)
    {
      // The pointer advances in the loop header, so it also steps past background voxels that are
      // skipped with continue.
      for (int i = extent[0]; i <= extent[1]; ++i, voxels += components)
      {
        const T value = *voxels;
        if (value == 0)
        {
          continue;
        }
        if (!current || value != last)
        {
          // A new label starts as this one voxel. For a label seen before, emplace changes nothing
          // and returns the existing entry, which is then widened below. A box over i = 1 to 4 and
          // j, k = 2 to 5 starts as {1, 1, 2, 2, 2, 2} and ends as {1, 4, 2, 5, 2, 5}.
          auto inserted = found.emplace(double(value), Extent{ i, i, j, j, k, k });
          current = &inserted.first->second;
          last = value;
        }
        Extent& e = *current;
        e[0] = std::min(e[0], i);
        e[1] = std::max(e[1], i);
        e[2] = std::min(e[2], j);
        e[3] = std::max(e[3], j);
        e[4] = std::min(e[4], k);
        e[5] = std::max(e[5], k);
      }
    }
  }
}

/// Moves each point towards the mean of its neighbours along the mesh edges, keeping it within
/// \a constraint (per axis) of where it started: smoothing that cannot move the surface across
/// a voxel centre.
void ConstrainedSmoothing(vtkPolyData* mesh, int iterations, double relaxation, double constraint)
{
  const vtkIdType count = mesh->GetNumberOfPoints();
  if (count == 0 || iterations <= 0)
  {
    return;
  }
  // Neighbours of each point, as offsets into one array.
  std::vector<vtkIdType> offsets(size_t(count) + 1, 0);
  vtkCellArray* polys = mesh->GetPolys();
  auto cells = vtk::TakeSmartPointer(polys->NewIterator());
  for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell())
  {
    vtkIdType size;
    const vtkIdType* ids;
    cells->GetCurrentCell(size, ids);
    for (vtkIdType i = 0; i < size; ++i)
    {
      // A corner has two neighbours in its polygon, the next and the previous one. The count is
      // stored one place further on, so that the running sum below turns counts into start
      // positions.
      offsets[size_t(ids[i]) + 1] += 2;
    }
  }
  // With counts of 4 and 6 the array goes from 0, 4, 6 to 0, 4, 10: point 0 owns entries 0 to 3
  // and point 1 owns 4 to 9.
  for (size_t i = 1; i < offsets.size(); ++i)
  {
    offsets[i] += offsets[i - 1];
  }
  std::vector<vtkIdType> neighbours(size_t(offsets.back()));
  // The next free place for each point, starting at its offset. The offsets themselves must stay
  // unchanged for the smoothing loop.
  std::vector<vtkIdType> filled(offsets.begin(), offsets.end() - 1);
  for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell())
  {
    vtkIdType size;
    const vtkIdType* ids;
    cells->GetCurrentCell(size, ids);
    for (vtkIdType i = 0; i < size; ++i)
    {
      const vtkIdType point = ids[i];
      // A neighbour reached through two polygons is entered twice. On a closed mesh this holds for
      // both sides of an edge, so the mean is not skewed.
      neighbours[size_t(filled[size_t(point)]++)] = ids[(i + 1) % size];
      // Adding size before subtracting 1 keeps the index from going negative: for corner 0 of a
      // triangle it gives 2.
      neighbours[size_t(filled[size_t(point)]++)] = ids[(i + size - 1) % size];
    }
  }

  // The starting positions are kept through all iterations, because the limit on movement is
  // measured from them.
  std::vector<double> original(size_t(count) * 3);
  for (vtkIdType p = 0; p < count; ++p)
  {
    mesh->GetPoint(p, &original[size_t(p) * 3]);
  }
  std::vector<double> current = original;
  // New positions go into a second buffer, so that a pass reads only positions of the previous one
  // and the order of the points does not matter.
  std::vector<double> next(current.size());
  for (int iteration = 0; iteration < iterations; ++iteration)
  {
    for (vtkIdType p = 0; p < count; ++p)
    {
      const vtkIdType first = offsets[size_t(p)];
      const vtkIdType last = offsets[size_t(p) + 1];
      for (int axis = 0; axis < 3; ++axis)
      {
        const double here = current[size_t(p) * 3 + axis];
        // A point that no polygon uses has no neighbours. It stays where it is, which also avoids
        // a division by zero below.
        if (first == last)
        {
          next[size_t(p) * 3 + axis] = here;
          continue;
        }
        double sum = 0;
        for (vtkIdType n = first; n < last; ++n)
        {
          sum += current[size_t(neighbours[size_t(n)]) * 3 + axis];
        }
        const double moved = here + relaxation * (sum / double(last - first) - here);
        const double start = original[size_t(p) * 3 + axis];
        // Limited against the start and not the current position, so that small steps cannot add
        // up. A point starting at 3.5 with a constraint of 0.5 stays between 3 and 4 on that axis.
        next[size_t(p) * 3 + axis] =
          std::min(start + constraint, std::max(start - constraint, moved));
      }
    }
    current.swap(next);
  }
  // The result goes into a new points object. The caller passes a shallow copy, so writing into
  // the existing points would also change the mesh it was copied from.
  vtkNew<vtkPoints> points;
  points->SetDataTypeToFloat();
  points->SetNumberOfPoints(count);
  for (vtkIdType p = 0; p < count; ++p)
  {
    points->SetPoint(p, &current[size_t(p) * 3]);
  }
  mesh->SetPoints(points);
}
} // namespace

class vtkBinaryLabelmapToClosedSurfaceConversionRule::vtkInternals
{
public:
  struct LayerScan
  {
    // Holding the layer keeps it alive while it is in the map, so its address cannot be reused by
    // another image and match an old scan.
    vtkSmartPointer<vtkOrientedImageData> Layer;
    vtkMTimeType MTime = 0;
    LabelExtents Extents;
  };

  /// The extents of the labels of the layer, scanned once per conversion run (and again when
  /// the layer changed).
  const LabelExtents& ExtentsOf(vtkOrientedImageData* layer)
  {
    // A layer not seen before gets a blank entry here. Its null Layer fails the check below and so
    // leads to a scan.
    LayerScan& scan = this->Scans[layer];
    if (scan.Layer == layer && scan.MTime == layer->GetMTime())
    {
      return scan.Extents;
    }
    scan.Layer = layer;
    scan.MTime = layer->GetMTime();
    scan.Extents.clear();
    vtkDataArray* scalars = layer->GetPointData()->GetScalars();
    // A layer without voxels or scalars ends up with no labels at all, which Convert treats as an
    // empty segment and not as an error.
    if (!layer->IsEmpty() && scalars)
    {
      switch (scalars->GetDataType())
      {
        // Expands to one case per VTK scalar type, so the scan runs on the layer's own type
        // without converting the voxels.
        vtkTemplateMacro(CollectLabelExtents(static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)),
                                             scalars->GetNumberOfComponents(), layer->GetExtent(),
                                             scan.Extents));
      }
    }
    return scan.Extents;
  }

  // Keyed by address, so that segments sharing a layer find the same scan. References handed out
  // by ExtentsOf stay valid while other layers are added, until the map is cleared.
  std::map<vtkOrientedImageData*, LayerScan> Scans;
};

//----------------------------------------------------------------------------
vtkBinaryLabelmapToClosedSurfaceConversionRule::vtkBinaryLabelmapToClosedSurfaceConversionRule()
  : Internals(new vtkInternals)
{
  this->AddDefaultParameter(SmoothingFactorName, "0.5",
                            "Smoothing of the surface: 0 is none, 1 strong. A negative value "
                            "turns smoothing off.");
  this->AddDefaultParameter(DecimationFactorName, "0.0",
                            "Share of the triangles to remove, from 0.0 (none) to 1.0.");
  this->AddDefaultParameter(ComputeNormalsName, "1",
                            "1: compute surface normals for smooth shading; 0: leave them out.");
  this->AddDefaultParameter(ConversionMethodName, CONVERSION_METHOD_FLYING_EDGES,
                            std::string("Contouring method: ") + CONVERSION_METHOD_FLYING_EDGES +
                              " or " + CONVERSION_METHOD_SURFACE_NETS + ".");
  this->AddDefaultParameter(SurfaceNetsSmoothingName, "1",
                            std::string("1: with ") + CONVERSION_METHOD_SURFACE_NETS +
                              ", smooth within half a voxel of the contour instead of the "
                              "windowed sinc filter; 0: use the windowed sinc filter.");
}

//----------------------------------------------------------------------------
vtkBinaryLabelmapToClosedSurfaceConversionRule::~vtkBinaryLabelmapToClosedSurfaceConversionRule() =
  default;

//----------------------------------------------------------------------------
void vtkBinaryLabelmapToClosedSurfaceConversionRule::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ScannedLayers: " << this->Internals->Scans.size() << "\n";
}

//----------------------------------------------------------------------------
vtkSegmentationConverterRule* vtkBinaryLabelmapToClosedSurfaceConversionRule::CreateRuleInstance()
{
  // The caller receives the reference that New creates and has to release it.
  return vtkBinaryLabelmapToClosedSurfaceConversionRule::New();
}

//----------------------------------------------------------------------------
const char* vtkBinaryLabelmapToClosedSurfaceConversionRule::GetName()
{
  return "Binary labelmap to closed surface";
}

//----------------------------------------------------------------------------
const char* vtkBinaryLabelmapToClosedSurfaceConversionRule::GetSourceRepresentationName()
{
  return "Binary labelmap";
}

//----------------------------------------------------------------------------
const char* vtkBinaryLabelmapToClosedSurfaceConversionRule::GetTargetRepresentationName()
{
  return "Closed surface";
}

//----------------------------------------------------------------------------
unsigned int vtkBinaryLabelmapToClosedSurfaceConversionRule::GetConversionCost(vtkDataObject*,
                                                                               vtkDataObject*)
{
  // A fixed cost that ignores the data. It is weighed against the costs of other rules when the
  // cheapest path is chosen.
  return 500;
}

//----------------------------------------------------------------------------
bool vtkBinaryLabelmapToClosedSurfaceConversionRule::PreConvert(vtkSegmentation*)
{
  // Starts the run without entries, even if an earlier run ended before PostConvert.
  this->Internals->Scans.clear();
  return true;
}

//----------------------------------------------------------------------------
bool vtkBinaryLabelmapToClosedSurfaceConversionRule::PostConvert(vtkSegmentation*)
{
  // The scans hold the layers; let them go with the run.
  this->Internals->Scans.clear();
  return true;
}

//----------------------------------------------------------------------------
bool vtkBinaryLabelmapToClosedSurfaceConversionRule::Convert(vtkSegment* segment)
{
  // A null segment, a missing representation and one of another type all give null here and share
  // the error below.
  auto* layer = segment ? vtkOrientedImageData::SafeDownCast(
                            segment->GetRepresentation(this->GetSourceRepresentationName()))
                        : nullptr;
  if (!layer)
  {
    vtkErrorMacro("Convert: the segment has no binary labelmap");
    return false;
  }

  double smoothingFactor = 0;
  double decimationFactor = 0;
  // A value that cannot be read as a number ends the conversion before anything was changed.
  if (!this->GetConversionParameterAsDouble(SmoothingFactorName, smoothingFactor) ||
      !this->GetConversionParameterAsDouble(DecimationFactorName, decimationFactor))
  {
    return false;
  }
  const bool computeNormals = this->IsConversionParameterOn(ComputeNormalsName);
  const bool surfaceNetsSmoothing = this->IsConversionParameterOn(SurfaceNetsSmoothingName);
  // Both ends are allowed: 0 skips the decimation and 1 asks for the greatest possible reduction.
  if (decimationFactor < 0 || decimationFactor > 1)
  {
    vtkErrorMacro("Convert: the decimation factor " << decimationFactor
                                                    << " is not between 0 and 1");
    return false;
  }
  // Nothing chosen means the default.
  std::string method = this->GetConversionParameter(ConversionMethodName);
  if (method.empty())
  {
    method = CONVERSION_METHOD_FLYING_EDGES;
  }
  if (method != CONVERSION_METHOD_FLYING_EDGES && method != CONVERSION_METHOD_SURFACE_NETS)
  {
    vtkErrorMacro("Convert: unknown conversion method \"" << method << "\"");
    return false;
  }

  vtkNew<vtkPolyData> surface;
  const double label = segment->GetLabelValue();
  const LabelExtents& extents = this->Internals->ExtentsOf(layer);
  auto found = extents.find(label);
  // No voxel carries this label. That is a valid empty segment, so it gets an empty surface and
  // the conversion succeeds. A label value of 0 also ends here, because the scan leaves out the
  // background.
  if (found == extents.end())
  {
    segment->AddRepresentation(this->GetTargetRepresentationName(), surface);
    return true;
  }

  // Contoured in the layer's index space, with a border of empty voxels around the label's
  // voxels so that the surface closes where they touch the edge of the layer.
  vtkNew<vtkImageData> voxels;
  // Shares the layer's scalars but not its geometry: a plain image has its origin at 0 and a
  // spacing of 1, so the contour comes out in voxel indices.
  voxels->SetExtent(layer->GetExtent());
  voxels->GetPointData()->SetScalars(layer->GetPointData()->GetScalars());
  vtkNew<vtkImageThreshold> threshold;
  threshold->SetInputData(voxels);
  // With equal limits only this label passes. Other labels in the shared layer become 0, just like
  // the background.
  threshold->ThresholdBetween(label, label);
  threshold->SetInValue(1);
  threshold->SetOutValue(0);
  threshold->SetOutputScalarTypeToUnsignedChar();
  // One voxel is added on each side, so {1, 4, 2, 5, 2, 5} becomes {0, 5, 1, 6, 1, 6}. The result
  // may reach beyond the layer, for example to -1 when the label starts at 0.
  Extent padded = found->second;
  for (int axis = 0; axis < 3; ++axis)
  {
    --padded[size_t(2 * axis)];
    ++padded[size_t(2 * axis + 1)];
  }
  // Does two jobs: it cuts the image down to the area around the label, which saves work in large
  // layers, and it supplies zeros where that area lies outside the layer.
  vtkNew<vtkImageConstantPad> pad;
  pad->SetInputConnection(threshold->GetOutputPort());
  pad->SetOutputWholeExtent(padded.data());
  pad->SetConstant(0);
  vtkNew<vtkDiscreteFlyingEdges3D> contour;
  contour->SetInputConnection(pad->GetOutputPort());
  contour->SetValue(0, 1);
  // Normals would be out of date after smoothing and decimation, so they are computed later if
  // wanted.
  contour->ComputeNormalsOff();
  contour->ComputeGradientsOff();
  contour->ComputeScalarsOff();
  contour->Update();
  // The smart pointer lets the mesh outlive the filter that made it. The steps below rely on this,
  // as their filters are destroyed at the end of their blocks.
  vtkSmartPointer<vtkPolyData> mesh = contour->GetOutput();

  const bool smoothing = smoothingFactor > 0;
  // The method only decides which smoother runs; the contour above is made the same way for both.
  if (smoothing && method == CONVERSION_METHOD_SURFACE_NETS && surfaceNetsSmoothing)
  {
    auto relaxed = vtkSmartPointer<vtkPolyData>::New();
    // Gives the smoother its own mesh object, whose points it can replace without altering the
    // output of the contour filter.
    relaxed->ShallowCopy(mesh);
    // The factor sets the number of passes: 0.5 gives 16, and 1 or more gives 32. A tiny factor
    // such as 0.01 rounds to 0 and is raised to one pass. The last argument is half a voxel, as
    // the mesh is still in index space.
    ConstrainedSmoothing(
      relaxed, std::max(1, int(std::lround(32 * std::min(1.0, smoothingFactor)))), 0.5, 0.5);
    mesh = relaxed;
  }
  else if (smoothing)
  {
    vtkNew<vtkWindowedSincPolyDataFilter> smoother;
    smoother->SetInputData(mesh);
    smoother->SetNumberOfIterations(20);
    // 0 passes almost everything (little smoothing), 1 only the lowest frequencies.
    smoother->SetPassBand(std::pow(10.0, -4.0 * std::min(1.0, smoothingFactor)));
    smoother->BoundarySmoothingOff();
    smoother->FeatureEdgeSmoothingOff();
    // Voxels of a label that meet only along an edge give edges shared by more than two triangles.
    // Without this, the points there would stay fixed while their surroundings are smoothed.
    smoother->NonManifoldSmoothingOn();
    smoother->NormalizeCoordinatesOn();
    smoother->Update();
    mesh = smoother->GetOutput();
  }

  if (decimationFactor > 0)
  {
    vtkNew<vtkDecimatePro> decimate;
    decimate->SetInputData(mesh);
    decimate->SetTargetReduction(decimationFactor);
    // Keeping the surface closed comes before the requested share: with topology preserved and no
    // splitting or deletion at boundaries, the filter may stop short of the target.
    decimate->PreserveTopologyOn();
    decimate->BoundaryVertexDeletionOff();
    decimate->SplittingOff();
    decimate->Update();
    mesh = decimate->GetOutput();
  }

  if (computeNormals)
  {
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(mesh);
    normals->ComputePointNormalsOn();
    // Makes neighbouring triangles agree in their orientation, so that the point normals averaged
    // from them do not cancel out.
    normals->ConsistencyOn();
    // Split edges would open the surface.
    normals->SplittingOff();
    normals->Update();
    mesh = normals->GetOutput();
  }

  // Applied after smoothing, so that the limits and pass counts above work in voxels, whatever the
  // spacing of the layer.
  vtkNew<vtkMatrix4x4> imageToWorld;
  layer->GetImageToWorldMatrix(imageToWorld);
  vtkNew<vtkTransform> toWorld;
  toWorld->SetMatrix(imageToWorld);
  vtkNew<vtkTransformPolyDataFilter> place;
  place->SetInputData(mesh);
  place->SetTransform(toWorld);
  place->Update();
  mesh = place->GetOutput();
  // A matrix that flips one axis, such as diag(-1, 1, 1), has a determinant of -1 and reverses the
  // winding of the triangles. Flipping two axes gives a positive one and needs no correction.
  if (imageToWorld->Determinant() < 0)
  {
    // A mirroring grid turns the triangles inside out; the normals were carried along right.
    vtkNew<vtkReverseSense> reverse;
    reverse->SetInputData(mesh);
    reverse->ReverseCellsOn();
    reverse->ReverseNormalsOff();
    reverse->Update();
    mesh = reverse->GetOutput();
  }
  surface->ShallowCopy(mesh);
  // The only change to a segment that has voxels, made once all steps are done.
  segment->AddRepresentation(this->GetTargetRepresentationName(), surface);
  return true;
}
