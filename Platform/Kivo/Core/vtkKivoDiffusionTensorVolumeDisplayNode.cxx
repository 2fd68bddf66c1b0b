/*
 * Turns each tensor of the input volume into one displayed value or an RGB colour by way of its
 * eigenvalues and eigenvectors. UpdateImageDataPipeline reads the tensors, evaluates them voxel by
 * voxel and stores the result in InvariantImage, the image GetOutputImageData returns, then lets
 * the superclass continue. SetScalarInvariant triggers this rebuild when the code changes. The
 * math sits in file-local helpers shared with the public static functions, so a single tensor can
 * be evaluated without a node. Another pair of methods finds or creates the glyph display nodes of
 * three slice views.
 */
#include "vtkKivoDiffusionTensorVolumeDisplayNode.h"

#include "vtkKivoDiffusionTensorDisplayPropertiesNode.h"
#include "vtkKivoDiffusionTensorVolumeSliceDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkDataArray.h"
#include "vtkFloatArray.h"
#include "vtkImageData.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkUnsignedCharArray.h"

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkKivoDiffusionTensorVolumeDisplayNode);

vtkKivoNode* vtkKivoDiffusionTensorVolumeDisplayNode::CreateNodeInstance()
{
  return vtkKivoDiffusionTensorVolumeDisplayNode::New();
}

namespace
{
// WriteXML stores these numbers in the scene, so renumbering would change the meaning of saved
// scenes. They also have to agree with InvariantNames in the display properties node.
enum Invariant
{
  Trace = 1,
  Determinant = 2,
  RelativeAnisotropy = 3,
  FractionalAnisotropy = 4,
  MaxEigenvalue = 5,
  MidEigenvalue = 6,
  MinEigenvalue = 7,
  LinearMeasure = 8,
  PlanarMeasure = 9,
  ColorOrientation = 10,
  SphericalMeasure = 11,
  ParallelDiffusivity = 12,
  PerpendicularDiffusivity = 13,
  ColorOrientationMiddleEigenvector = 24,
  ColorOrientationMinEigenvector = 25
};

// List order differs from code order because the orientation colours come last: index 9 gives
// SphericalMeasure, code 11. A code left out here would still compute, but GetNthScalarInvariant
// would not offer it.
const int InvariantList[] = { Trace,
                              Determinant,
                              RelativeAnisotropy,
                              FractionalAnisotropy,
                              MaxEigenvalue,
                              MidEigenvalue,
                              MinEigenvalue,
                              LinearMeasure,
                              PlanarMeasure,
                              SphericalMeasure,
                              ParallelDiffusivity,
                              PerpendicularDiffusivity,
                              ColorOrientation,
                              ColorOrientationMiddleEigenvector,
                              ColorOrientationMinEigenvector };

// Eigenvalues in decreasing order and the matching unit eigenvectors (columns).
void Eigen(const double tensor[9], double values[3], double vectors[3][3])
{
  // Jacobi overwrites its input matrix, so it gets a local copy and the caller's tensor stays
  // intact.
  double a[3][3] = { { tensor[0], tensor[1], tensor[2] },
                     { tensor[3], tensor[4], tensor[5] },
                     { tensor[6], tensor[7], tensor[8] } };
  double* rows[3] = { a[0], a[1], a[2] };
  double v[3][3];
  double* vrows[3] = { v[0], v[1], v[2] };
  // Jacobi sorts the eigenvalues itself, largest first, and the invariants below rely on that
  // order. Component c of the major eigenvector ends up in vectors[c][0].
  vtkMath::Jacobi(rows, values, vrows);
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      vectors[i][j] = v[i][j];
    }
  }
}

// Fractional anisotropy: 0 when the eigenvalues are equal, 1 for (1, 0, 0), where the mean is 1/3,
// deviation 2/3 and norm 1, so sqrt(1.5 * 2/3) = 1.
double Fractional(const double l[3])
{
  double mean = (l[0] + l[1] + l[2]) / 3.0;
  double deviation =
    (l[0] - mean) * (l[0] - mean) + (l[1] - mean) * (l[1] - mean) + (l[2] - mean) * (l[2] - mean);
  double norm = l[0] * l[0] + l[1] * l[1] + l[2] * l[2];
  // A zero tensor has norm 0; it counts as isotropic instead of dividing by zero.
  return norm > 0.0 ? std::sqrt(1.5 * deviation / norm) : 0.0;
}

// Orientation colour: absolute components of the chosen eigenvector weighted by fractional
// anisotropy, in 0..1.
void OrientationColor(int invariant, const double tensor[9], double color[3])
{
  double values[3];
  double vectors[3][3];
  Eigen(tensor, values, vectors);
  // Codes other than 10 and 24 all select the minor eigenvector, so callers must pass an
  // orientation code.
  int which =
    invariant == ColorOrientation ? 0 : (invariant == ColorOrientationMiddleEigenvector ? 1 : 2);
  // Eigenvalues of mixed sign can push the result above 1: (1, 0, -1) gives sqrt(1.5), about 1.22.
  // The clamp keeps the colour within 0..1 for the later conversion to bytes.
  double fa = std::min(1.0, Fractional(values));
  for (int c = 0; c < 3; ++c)
  {
    // An eigenvector's sign is arbitrary; the absolute value gives v and -v the same colour.
    color[c] = std::abs(vectors[c][which]) * fa;
  }
}

// Symmetric tensor as nine values from a tuple of nine or six (xx, xy, xz, yy, yz, zz).
bool TensorOf(vtkDataArray* array, vtkIdType i, double tensor[9])
{
  if (array->GetNumberOfComponents() == 9)
  {
    array->GetTuple(i, tensor);
    return true;
  }
  if (array->GetNumberOfComponents() == 6)
  {
    double s[6];
    array->GetTuple(i, s);
    // Mirrors the off-diagonal values: the tuple (1, 2, 3, 4, 5, 6) becomes the rows 1 2 3, 2 4 5
    // and 3 5 6.
    const double full[9] = { s[0], s[1], s[2], s[1], s[3], s[4], s[2], s[4], s[5] };
    std::copy(full, full + 9, tensor);
    return true;
  }
  // The tensor stays unset for other component counts. UpdateImageDataPipeline tests the count
  // beforehand and therefore ignores the result.
  return false;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoDiffusionTensorVolumeDisplayNode::vtkKivoDiffusionTensorVolumeDisplayNode() = default;

vtkKivoDiffusionTensorVolumeDisplayNode::~vtkKivoDiffusionTensorVolumeDisplayNode() = default;

void vtkKivoDiffusionTensorVolumeDisplayNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ScalarInvariant: " << this->ScalarInvariant << "\n";
}

//----------------------------------------------------------------------------
int vtkKivoDiffusionTensorVolumeDisplayNode::GetNumberOfScalarInvariants()
{
  return static_cast<int>(sizeof(InvariantList) / sizeof(InvariantList[0]));
}

int vtkKivoDiffusionTensorVolumeDisplayNode::GetNthScalarInvariant(int i)
{
  if (i < 0 || i >= GetNumberOfScalarInvariants())
  {
    return -1;
  }
  return InvariantList[i];
}

void vtkKivoDiffusionTensorVolumeDisplayNode::ComputeOrientationColor(int invariant,
                                                                      const double tensor[9],
                                                                      double color[3])
{
  OrientationColor(invariant, tensor, color);
}

bool vtkKivoDiffusionTensorVolumeDisplayNode::IsColorOrientationInvariant(int invariant)
{
  return invariant == ColorOrientation || invariant == ColorOrientationMiddleEigenvector ||
         invariant == ColorOrientationMinEigenvector;
}

double vtkKivoDiffusionTensorVolumeDisplayNode::ComputeScalarInvariant(int invariant,
                                                                       const double tensor[9])
{
  // Handled before the decomposition below, since OrientationColor does its own.
  if (IsColorOrientationInvariant(invariant))
  {
    double color[3];
    OrientationColor(invariant, tensor, color);
    return std::max({ color[0], color[1], color[2] });
  }
  double l[3];
  double vectors[3][3];
  Eigen(tensor, l, vectors);
  double trace = l[0] + l[1] + l[2];
  double mean = trace / 3.0;
  switch (invariant)
  {
    case Trace:
      return trace;
    case Determinant:
      return l[0] * l[1] * l[2];
    case RelativeAnisotropy:
    {
      double deviation = (l[0] - mean) * (l[0] - mean) + (l[1] - mean) * (l[1] - mean) +
                         (l[2] - mean) * (l[2] - mean);
      // Dividing by sqrt(6) times the mean scales the result to 1 for (1, 0, 0): sqrt(2/3) /
      // (sqrt(6) / 3) = 1. A zero or negative mean gives 0.
      return mean > 0.0 ? std::sqrt(deviation) / (std::sqrt(6.0) * mean) : 0.0;
    }
    case FractionalAnisotropy:
      return Fractional(l);
    case MaxEigenvalue:
      return l[0];
    case MidEigenvalue:
      return l[1];
    case MinEigenvalue:
      return l[2];
    case LinearMeasure:
      // When the largest eigenvalue is positive, the linear, planar and spherical measures add up
      // to 1: eigenvalues 4, 2, 1 give 0.5, 0.25 and 0.25.
      return l[0] > 0.0 ? (l[0] - l[1]) / l[0] : 0.0;
    case PlanarMeasure:
      return l[0] > 0.0 ? (l[1] - l[2]) / l[0] : 0.0;
    case SphericalMeasure:
      return l[0] > 0.0 ? l[2] / l[0] : 0.0;
    case ParallelDiffusivity:
      return l[0];
    case PerpendicularDiffusivity:
      return (l[1] + l[2]) / 2.0;
    default:
      return 0.0;
  }
}

//----------------------------------------------------------------------------
void vtkKivoDiffusionTensorVolumeDisplayNode::SetScalarInvariant(int invariant)
{
  // Avoids recomputing every voxel for an unchanged code. Codes are not validated: an unknown one
  // gives an image of zeros.
  if (this->ScalarInvariant == invariant)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->ScalarInvariant = invariant;
  this->Modified();
  // Rebuilt before EndModify, so the image already matches the new code when the modification
  // bracket closes.
  this->UpdateImageDataPipeline();
  this->EndModify(wasModifying);
}

vtkImageData* vtkKivoDiffusionTensorVolumeDisplayNode::GetOutputImageData()
{
  // Null until UpdateImageDataPipeline has met usable tensors. The node keeps ownership and each
  // rebuild replaces the object, so do not hold on to the raw pointer.
  return this->InvariantImage;
}

void vtkKivoDiffusionTensorVolumeDisplayNode::UpdateImageDataPipeline()
{
  vtkImageData* input = this->GetInputImageData();
  vtkDataArray* tensors = input ? input->GetPointData()->GetTensors() : nullptr;
  if (!tensors && input)
  {
    // Tensors may also be stored as the active scalars; the component test below then rejects an
    // ordinary one-component image.
    tensors = input->GetPointData()->GetScalars();
  }
  // Cleared first, so that an input without usable tensors does not leave the image of earlier
  // data on display.
  this->InvariantImage = nullptr;
  if (tensors && (tensors->GetNumberOfComponents() == 9 || tensors->GetNumberOfComponents() == 6))
  {
    vtkIdType count = tensors->GetNumberOfTuples();
    vtkSmartPointer<vtkDataArray> values;
    double tensor[9];
    if (IsColorOrientationInvariant(this->ScalarInvariant))
    {
      auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
      colors->SetNumberOfComponents(3);
      colors->SetNumberOfTuples(count);
      for (vtkIdType i = 0; i < count; ++i)
      {
        double color[3];
        TensorOf(tensors, i, tensor);
        OrientationColor(this->ScalarInvariant, tensor, color);
        for (int c = 0; c < 3; ++c)
        {
          // Components lie in 0..1, so the product fits a byte. Rounding turns 0.5, that is 127.5,
          // into 128, where a plain cast would give 127.
          colors->SetTypedComponent(i, c,
                                    static_cast<unsigned char>(std::lround(255.0 * color[c])));
        }
      }
      values = colors;
    }
    else
    {
      auto scalars = vtkSmartPointer<vtkFloatArray>::New();
      scalars->SetNumberOfTuples(count);
      for (vtkIdType i = 0; i < count; ++i)
      {
        TensorOf(tensors, i, tensor);
        scalars->SetValue(
          i, static_cast<float>(ComputeScalarInvariant(this->ScalarInvariant, tensor)));
      }
      values = scalars;
    }
    values->SetName("ScalarInvariant");
    this->InvariantImage = vtkSmartPointer<vtkImageData>::New();
    // The extent gives the image as many points as the input it was computed from. Spacing and
    // origin are not copied and keep the VTK defaults.
    this->InvariantImage->SetExtent(input->GetExtent());
    this->InvariantImage->GetPointData()->SetScalars(values);
  }
  // Runs last so that the superclass works from the new image, and also runs when there is none.
  this->Superclass::UpdateImageDataPipeline();
}

//----------------------------------------------------------------------------
namespace
{
// The slice views the glyph display nodes are made for, in list order.
const char* const SliceViewNodeIDs[3] = { "vtkKivoSliceNodeRed", "vtkKivoSliceNodeYellow",
                                          "vtkKivoSliceNodeGreen" };
} // namespace

std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*>
vtkKivoDiffusionTensorVolumeDisplayNode::GetSliceGlyphDisplayNodes(vtkKivoVolumeNode* volumeNode)
{
  std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> nodes;
  if (!volumeNode)
  {
    return nodes;
  }
  // Views form the outer loop, so the result follows view order, not display node order. A view
  // without a glyph node is skipped and a node present in two views is listed twice, so an index
  // alone does not identify the view.
  for (const char* view : SliceViewNodeIDs)
  {
    for (int i = 0; i < volumeNode->GetNumberOfDisplayNodes(); ++i)
    {
      auto* glyph =
        vtkKivoGlyphableVolumeSliceDisplayNode::SafeDownCast(volumeNode->GetNthDisplayNode(i));
      if (glyph && glyph->IsViewNodeIDPresent(view))
      {
        nodes.push_back(glyph);
        break;
      }
    }
  }
  return nodes;
}

void vtkKivoDiffusionTensorVolumeDisplayNode::AddSliceGlyphDisplayNodes(
  vtkKivoVolumeNode* volumeNode)
{
  vtkKivoScene* scene = volumeNode ? volumeNode->GetScene() : nullptr;
  // A glyph node found for just one view counts as already made, so repeated calls add no
  // duplicates.
  if (!scene || !this->GetSliceGlyphDisplayNodes(volumeNode).empty())
  {
    return;
  }
  for (const char* view : SliceViewNodeIDs)
  {
    // A fresh properties node per pass lets each view have its own glyph settings. It enters the
    // scene before the glyph node, which refers to it by ID.
    vtkNew<vtkKivoDiffusionTensorDisplayPropertiesNode> properties;
    vtkKivoNode* addedProperties = scene->AddNode(properties);
    vtkNew<vtkKivoDiffusionTensorVolumeSliceDisplayNode> glyph;
    glyph->AddViewNodeID(view);
    if (addedProperties)
    {
      glyph->SetAndObserveDiffusionTensorDisplayPropertiesNodeID(addedProperties->GetID());
    }
    // The ID comes from the node AddNode returns, not from the local one; if that is null, this
    // view gets no glyph node.
    if (vtkKivoNode* added = scene->AddNode(glyph))
    {
      volumeNode->AddAndObserveDisplayNodeID(added->GetID());
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoDiffusionTensorVolumeDisplayNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoDiffusionTensorVolumeDisplayNode::SafeDownCast(anode))
  {
    // If the code differs, this recomputes the image from this node's own input; the source's
    // InvariantImage is not copied here.
    this->SetScalarInvariant(source->ScalarInvariant);
  }
  this->EndModify(wasModifying);
}

void vtkKivoDiffusionTensorVolumeDisplayNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes(element).Write("scalarInvariant", this->ScalarInvariant);
}

void vtkKivoDiffusionTensorVolumeDisplayNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  int invariant;
  // The variable is uninitialised until Read succeeds, so the setter runs only then; otherwise the
  // present code stays.
  if (vtkKivoXMLAttributes(element).Read("scalarInvariant", invariant))
  {
    this->SetScalarInvariant(invariant);
  }
  this->EndModify(wasModifying);
}
