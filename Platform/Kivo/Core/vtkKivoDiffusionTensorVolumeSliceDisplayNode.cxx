/*
 * Builds tensor glyphs for the voxels of a diffusion tensor volume that a slice plane crosses, on
 * demand in GetOutputPolyData. Voxel positions go through the volume's matrix and its linear
 * parent transforms to world space, are tested against the plane and thinned, and the surviving
 * tensors pass through vtkTensorGlyph. Colour values are collected in the same order as the points
 * and copied onto the glyph vertices afterwards. The settings come from a referenced properties
 * node, whose modifications are passed on as this node's own.
 */
#include "vtkKivoDiffusionTensorVolumeSliceDisplayNode.h"

#include "vtkKivoDiffusionTensorDisplayPropertiesNode.h"
#include "vtkKivoDiffusionTensorVolumeDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoVolumeNode.h"

#include "vtkDataArray.h"
#include "vtkDoubleArray.h"
#include "vtkFloatArray.h"
#include "vtkImageData.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkTensorGlyph.h"
#include "vtkUnsignedCharArray.h"

#include <cmath>
#include <cstring>

vtkStandardNewMacro(vtkKivoDiffusionTensorVolumeSliceDisplayNode);

vtkKivoNode* vtkKivoDiffusionTensorVolumeSliceDisplayNode::CreateNodeInstance()
{
  return vtkKivoDiffusionTensorVolumeSliceDisplayNode::New();
}

//----------------------------------------------------------------------------
vtkKivoDiffusionTensorVolumeSliceDisplayNode::vtkKivoDiffusionTensorVolumeSliceDisplayNode()
{
  // Listing ModifiedEvent for this role is what makes a change of the glyph settings arrive in
  // ProcessKivoEvents.
  this->AddNodeReferenceRole(GetDiffusionTensorDisplayPropertiesNodeReferenceRole(),
                             { vtkCommand::ModifiedEvent });
}

vtkKivoDiffusionTensorVolumeSliceDisplayNode::~vtkKivoDiffusionTensorVolumeSliceDisplayNode() =
  default;

void vtkKivoDiffusionTensorVolumeSliceDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const char* id = this->GetDiffusionTensorDisplayPropertiesNodeID();
  os << indent << "DiffusionTensorDisplayPropertiesNodeID: " << (id ? id : "(none)") << "\n";
}

//----------------------------------------------------------------------------
vtkKivoDiffusionTensorDisplayPropertiesNode*
vtkKivoDiffusionTensorVolumeSliceDisplayNode::GetDiffusionTensorDisplayPropertiesNode()
{
  // Null when no node is referenced or it has another type; GetOutputPolyData then returns an
  // empty result.
  return vtkKivoDiffusionTensorDisplayPropertiesNode::SafeDownCast(
    this->GetNodeReference(GetDiffusionTensorDisplayPropertiesNodeReferenceRole()));
}

const char*
vtkKivoDiffusionTensorVolumeSliceDisplayNode::GetDiffusionTensorDisplayPropertiesNodeID()
{
  return this->GetNodeReferenceID(GetDiffusionTensorDisplayPropertiesNodeReferenceRole());
}

void vtkKivoDiffusionTensorVolumeSliceDisplayNode::
  SetAndObserveDiffusionTensorDisplayPropertiesNodeID(const char* id)
{
  this->SetAndObserveNodeReferenceID(GetDiffusionTensorDisplayPropertiesNodeReferenceRole(), id);
}

void vtkKivoDiffusionTensorVolumeSliceDisplayNode::ProcessKivoEvents(vtkObject* caller,
                                                                     unsigned long event,
                                                                     void* callData)
{
  this->Superclass::ProcessKivoEvents(caller, event, callData);
  // Only the node held under the properties role is forwarded. Without this, observers of the
  // display node would not learn that the glyphs need to be rebuilt.
  if (event == vtkCommand::ModifiedEvent && caller &&
      caller == this->GetNodeReference(GetDiffusionTensorDisplayPropertiesNodeReferenceRole()))
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
vtkPolyData* vtkKivoDiffusionTensorVolumeSliceDisplayNode::GetOutputPolyData()
{
  // Each call starts from a new object, so every early return gives a valid, empty poly data. The
  // node holds the reference: a caller that keeps the result past the next call must take its own.
  this->Output = vtkSmartPointer<vtkPolyData>::New();
  auto* volume = vtkKivoVolumeNode::SafeDownCast(this->GetDisplayableNode());
  vtkKivoDiffusionTensorDisplayPropertiesNode* properties =
    this->GetDiffusionTensorDisplayPropertiesNode();
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  vtkDataArray* tensors = image ? image->GetPointData()->GetTensors() : nullptr;
  // Tensors are read below into a nine-value buffer, so an array with another component count must
  // not get through.
  if (!properties || !tensors || tensors->GetNumberOfComponents() != 9)
  {
    return this->Output;
  }

  // Voxel to world (the volume's linear parent transforms included).
  vtkNew<vtkMatrix4x4> ijkToWorld;
  volume->GetIJKToRASMatrix(ijkToWorld);
  vtkKivoTransformNode* parent = volume->GetParentTransformNode();
  vtkNew<vtkMatrix4x4> toWorld;
  if (parent && parent->GetMatrixTransformToWorld(toWorld))
  {
    // Parent matrix on the left: the voxel index is first taken to RAS, then to world. The product
    // replaces ijkToWorld, which is used for all positions below.
    vtkMatrix4x4::Multiply4x4(toWorld, ijkToWorld, ijkToWorld);
  }
  int* dims = image->GetDimensions();

  // The slice plane: the slice view's, else the middle of the volume across K.
  double origin[3];
  double normal[3];
  vtkKivoScene* scene = this->GetScene();
  std::vector<std::string> views = this->GetViewNodeIDs();
  // Only the first view ID counts. An ID that does not name a slice node falls back to the middle
  // of the volume.
  auto* slice = (scene && !views.empty())
                  ? vtkKivoSliceNode::SafeDownCast(scene->GetNodeByID(views.front()))
                  : nullptr;
  if (slice)
  {
    vtkMatrix4x4* sliceToRAS = slice->GetSliceToRAS();
    for (int i = 0; i < 3; ++i)
    {
      // Column 2 of the slice matrix is the plane's normal and column 3 a point on it.
      normal[i] = sliceToRAS->GetElement(i, 2);
      origin[i] = sliceToRAS->GetElement(i, 3);
    }
  }
  else
  {
    // Voxel centres lie at whole indices, so 5 voxels along an axis have their middle at index 2
    // and 4 voxels at 1.5.
    double middle[4] = { (dims[0] - 1) / 2.0, (dims[1] - 1) / 2.0, (dims[2] - 1) / 2.0, 1.0 };
    ijkToWorld->MultiplyPoint(middle, middle);
    for (int i = 0; i < 3; ++i)
    {
      normal[i] = ijkToWorld->GetElement(i, 2);
      origin[i] = middle[i];
    }
  }
  // Normalize returns the former length; zero means a degenerate matrix with no plane direction.
  // The unit length is needed because the dot products below are used as distances.
  if (vtkMath::Normalize(normal) == 0.0)
  {
    return this->Output;
  }

  // A voxel is on the slice when the plane crosses its box; glyphs are thinned along the two
  // voxel axes that run closest to the plane.
  double halfThickness = 0.0;
  int acrossAxis = 0;
  double largest = -1.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    // Length of this voxel edge measured along the plane normal. Half the sum over the three edges
    // is how far the voxel box reaches from its centre: spacing 1, 1, 3 cut across K gives 0.5 *
    // (0 + 0 + 3) = 1.5, and a unit voxel cut at 45 degrees between two axes gives about 0.707.
    double along = std::abs(normal[0] * ijkToWorld->GetElement(0, axis) +
                            normal[1] * ijkToWorld->GetElement(1, axis) +
                            normal[2] * ijkToWorld->GetElement(2, axis));
    halfThickness += 0.5 * along;
    // The axis with the longest reach along the normal is exempt from thinning, else whole slices
    // could lose their glyphs. On a tie the lower axis stays.
    if (along > largest)
    {
      largest = along;
      acrossAxis = axis;
    }
  }
  const int step = properties->GetLineGlyphResolution();
  const int colorBy = properties->GetColorGlyphBy();
  const bool orientationColor =
    vtkKivoDiffusionTensorVolumeDisplayNode::IsColorOrientationInvariant(colorBy);

  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> glyphTensors;
  glyphTensors->SetNumberOfComponents(9);
  vtkNew<vtkFloatArray> values;
  vtkNew<vtkUnsignedCharArray> colors;
  colors->SetNumberOfComponents(3);
  for (int k = 0; k < dims[2]; ++k)
  {
    for (int j = 0; j < dims[1]; ++j)
    {
      for (int i = 0; i < dims[0]; ++i)
      {
        const int index[3] = { i, j, k };
        bool kept = true;
        for (int axis = 0; axis < 3; ++axis)
        {
          // With step 2 and K across, only voxels with even i and even j remain, whatever k is.
          kept = kept && (axis == acrossAxis || index[axis] % step == 0);
        }
        double position[4] = { double(i), double(j), double(k), 1.0 };
        ijkToWorld->MultiplyPoint(position, position);
        double distance = (position[0] - origin[0]) * normal[0] +
                          (position[1] - origin[1]) * normal[1] +
                          (position[2] - origin[2]) * normal[2];
        // The limit itself counts as inside, so a plane exactly midway between two voxel layers
        // shows both.
        if (!kept || std::abs(distance) > halfThickness)
        {
          continue;
        }
        double tensor[9];
        // Point data runs fastest along i, then j, then k. The cast makes the product 64-bit where
        // vtkIdType is, so large volumes do not overflow int.
        tensors->GetTuple(i + dims[0] * (j + static_cast<vtkIdType>(dims[1]) * k), tensor);
        points->InsertNextPoint(position);
        glyphTensors->InsertNextTuple(tensor);
        // Just one of the two arrays is filled, with one tuple per inserted point, so tuple n
        // belongs to point n.
        if (orientationColor)
        {
          double rgb[3];
          vtkKivoDiffusionTensorVolumeDisplayNode::ComputeOrientationColor(colorBy, tensor, rgb);
          colors->InsertNextTuple3(std::lround(255.0 * rgb[0]), std::lround(255.0 * rgb[1]),
                                   std::lround(255.0 * rgb[2]));
        }
        else
        {
          values->InsertNextValue(static_cast<float>(
            vtkKivoDiffusionTensorVolumeDisplayNode::ComputeScalarInvariant(colorBy, tensor)));
        }
      }
    }
  }
  if (points->GetNumberOfPoints() == 0)
  {
    return this->Output;
  }
  vtkNew<vtkPolyData> input;
  input->SetPoints(points);
  input->GetPointData()->SetTensors(glyphTensors);
  vtkNew<vtkTensorGlyph> glyph;
  glyph->SetInputData(input);
  glyph->SetSourceData(properties->GetGlyphSource());
  glyph->SetScaleFactor(properties->GetGlyphScaleFactor());
  // The glyph axes and lengths come from the tensor's eigenvectors and eigenvalues. The filter's
  // own colouring is off because the scalars are attached below.
  glyph->ExtractEigenvaluesOn();
  glyph->ColorGlyphsOff();
  glyph->Update();
  this->Output->ShallowCopy(glyph->GetOutput());

  // Each input point gives one copy of the source, in order: colour the copies.
  vtkIdType perGlyph = properties->GetGlyphSource()->GetNumberOfPoints();
  // Dividing by perGlyph is valid only if the filter made exactly one copy per point; otherwise
  // the output stays without these scalars.
  if (this->Output->GetNumberOfPoints() == perGlyph * points->GetNumberOfPoints())
  {
    vtkDataArray* perPoint = orientationColor ? static_cast<vtkDataArray*>(colors.GetPointer())
                                              : static_cast<vtkDataArray*>(values.GetPointer());
    vtkSmartPointer<vtkDataArray> scalars;
    // NewInstance keeps the array type: unsigned char triples for RGB, float for a scalar
    // invariant. TakeReference adopts its reference, so nothing leaks.
    scalars.TakeReference(perPoint->NewInstance());
    scalars->SetNumberOfComponents(perPoint->GetNumberOfComponents());
    scalars->SetNumberOfTuples(this->Output->GetNumberOfPoints());
    scalars->SetName("GlyphScalars");
    for (vtkIdType i = 0; i < this->Output->GetNumberOfPoints(); ++i)
    {
      // With 100 vertices per glyph, output vertex 250 takes tuple 2, the third voxel's colour.
      scalars->SetTuple(i, i / perGlyph, perPoint);
    }
    this->Output->GetPointData()->SetScalars(scalars);
  }
  return this->Output;
}
