/*
 * Holds the settings by which tensors are drawn as glyphs and builds the small polydata that
 * serves as the glyph shape. The shape is cached in GlyphSource: GetGlyphSource builds it on first
 * use, while CopyContent and ReadXMLAttributes drop it so that the next request uses the new
 * settings. The plain setters leave the cache alone, so after changing geometry or eigenvector a
 * caller runs UpdateGlyphSource. Separately, static lookups answer names and fixed ranges of
 * scalar invariant codes from one constant table.
 */
#include "vtkKivoDiffusionTensorDisplayPropertiesNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkLineSource.h"
#include "vtkLookupTable.h"
#include "vtkObjectFactory.h"
#include "vtkPolyData.h"
#include "vtkSphereSource.h"
#include "vtkTubeFilter.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoDiffusionTensorDisplayPropertiesNode);

vtkKivoNode* vtkKivoDiffusionTensorDisplayPropertiesNode::CreateNodeInstance()
{
  return vtkKivoDiffusionTensorDisplayPropertiesNode::New();
}

namespace
{
struct InvariantName
{
  int Code;
  const char* Name;
  bool UnitRange;
};

// Codes jump from 13 to 24, so an entry's position does not give its code and lookups compare
// Code. The codes must equal those of the Invariant enum in
// vtkKivoDiffusionTensorVolumeDisplayNode.cxx; the compiler does not check this.
const InvariantName InvariantNames[] = {
  { 1, "Trace", false },
  { 2, "Determinant", false },
  { 3, "RelativeAnisotropy", true },
  { 4, "FractionalAnisotropy", true },
  { 5, "MaxEigenvalue", false },
  { 6, "MidEigenvalue", false },
  { 7, "MinEigenvalue", false },
  { 8, "LinearMeasure", true },
  { 9, "PlanarMeasure", true },
  { 10, "ColorOrientation", false },
  { 11, "SphericalMeasure", true },
  { 12, "ParallelDiffusivity", false },
  { 13, "PerpendicularDiffusivity", false },
  { 24, "ColorOrientationMiddleEigenvector", false },
  { 25, "ColorOrientationMinEigenvector", false },
};

// Returns a pointer into the constant table, valid for the whole run, or null when no entry
// matches, as for code 14.
const InvariantName* FindInvariant(int code)
{
  for (const InvariantName& entry : InvariantNames)
  {
    if (entry.Code == code)
    {
      return &entry;
    }
  }
  return nullptr;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoDiffusionTensorDisplayPropertiesNode::vtkKivoDiffusionTensorDisplayPropertiesNode()
{
  // A blue-to-red ramp for the colouring scalar.
  vtkLookupTable* table = this->GetLookupTable();
  table->SetNumberOfTableValues(256);
  table->SetHueRange(0.667, 0.0);
  table->SetTableRange(0.0, 1.0);
  // Computes the 256 entries from the hue range, so it has to follow the settings above.
  table->ForceBuild();
}

vtkKivoDiffusionTensorDisplayPropertiesNode::~vtkKivoDiffusionTensorDisplayPropertiesNode() =
  default;

void vtkKivoDiffusionTensorDisplayPropertiesNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ColorGlyphBy: " << this->ColorGlyphBy << "\n";
  os << indent << "ScalarInvariant: " << this->ScalarInvariant << "\n";
  os << indent << "GlyphGeometry: " << this->GlyphGeometry << "\n";
  os << indent << "GlyphScaleFactor: " << this->GlyphScaleFactor << "\n";
  os << indent << "LineGlyphResolution: " << this->LineGlyphResolution << "\n";
  os << indent << "GlyphEigenvector: " << this->GlyphEigenvector << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoDiffusionTensorDisplayPropertiesNode::GetScalarEnumAsString(int code)
{
  const InvariantName* entry = FindInvariant(code);
  return entry ? entry->Name : nullptr;
}

bool vtkKivoDiffusionTensorDisplayPropertiesNode::ScalarInvariantHasKnownScalarRange(int code)
{
  const InvariantName* entry = FindInvariant(code);
  return entry && entry->UnitRange;
}

// Leaves range untouched when it returns false, so check the result before reading it. Code 4
// gives 0 and 1; code 1 gives false.
bool vtkKivoDiffusionTensorDisplayPropertiesNode::ScalarInvariantKnownScalarRange(int code,
                                                                                  double range[2])
{
  if (!ScalarInvariantHasKnownScalarRange(code))
  {
    return false;
  }
  range[0] = 0.0;
  range[1] = 1.0;
  return true;
}

//----------------------------------------------------------------------------
vtkPolyData* vtkKivoDiffusionTensorDisplayPropertiesNode::GetGlyphSource()
{
  if (!this->GlyphSource)
  {
    // The first request also fires ModifiedEvent, since UpdateGlyphSource ends in Modified.
    this->UpdateGlyphSource();
  }
  return this->GlyphSource;
}

void vtkKivoDiffusionTensorDisplayPropertiesNode::UpdateGlyphSource()
{
  // The glyph filter maps the source's x, y and z axes onto the major, middle and minor
  // eigenvectors scaled by their eigenvalues: a unit line along the chosen eigenvector's axis
  // follows that eigenvector.
  double end[3] = { 0.0, 0.0, 0.0 };
  // SetGlyphEigenvector clamps to 0..2, which keeps this index inside the array. Middle gives a
  // line from (0, -0.5, 0) to (0, 0.5, 0), of length 1.
  end[this->GlyphEigenvector] = 0.5;
  auto source = vtkSmartPointer<vtkPolyData>::New();
  if (this->GlyphGeometry == Ellipsoids)
  {
    vtkNew<vtkSphereSource> sphere;
    // Radius 0.5 gives a diameter of 1, equal to the line's length. The chosen eigenvector plays
    // no part for ellipsoids.
    sphere->SetRadius(0.5);
    sphere->SetThetaResolution(12);
    sphere->SetPhiResolution(8);
    sphere->Update();
    // The copy shares the arrays but not the pipeline, so it outlives the sphere source, which is
    // destroyed at the end of this block.
    source->ShallowCopy(sphere->GetOutput());
  }
  else
  {
    vtkNew<vtkLineSource> line;
    line->SetPoint1(-end[0], -end[1], -end[2]);
    line->SetPoint2(end[0], end[1], end[2]);
    if (this->GlyphGeometry == Tubes)
    {
      vtkNew<vtkTubeFilter> tube;
      tube->SetInputConnection(line->GetOutputPort());
      tube->SetRadius(0.05);
      tube->SetNumberOfSides(6);
      tube->Update();
      source->ShallowCopy(tube->GetOutput());
    }
    else
    {
      // No tube filter pulls on the line here, so it must be executed before its output is copied.
      line->Update();
      source->ShallowCopy(line->GetOutput());
    }
  }
  // Replaces the object instead of refilling it: a raw pointer kept from an earlier GetGlyphSource
  // call may dangle, so fetch it anew.
  this->GlyphSource = source;
  this->Modified();
}

//----------------------------------------------------------------------------
std::string vtkKivoDiffusionTensorDisplayPropertiesNode::GetDefaultStorageNodeClassName(const char*)
{
  return std::string();
}

void vtkKivoDiffusionTensorDisplayPropertiesNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoDiffusionTensorDisplayPropertiesNode::SafeDownCast(anode))
  {
    this->SetColorGlyphBy(source->ColorGlyphBy);
    this->SetScalarInvariant(source->ScalarInvariant);
    this->SetGlyphGeometry(source->GlyphGeometry);
    this->SetGlyphScaleFactor(source->GlyphScaleFactor);
    this->SetLineGlyphResolution(source->LineGlyphResolution);
    this->SetGlyphEigenvector(source->GlyphEigenvector);
    // The setters do not touch the cached shape; without this reset GetGlyphSource would go on
    // returning the old one.
    this->GlyphSource = nullptr;
  }
  this->EndModify(wasModifying);
}

// Attribute names must match those in ReadXMLAttributes exactly. The glyph source is not written,
// as geometry and eigenvector suffice to rebuild it.
void vtkKivoDiffusionTensorDisplayPropertiesNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("colorGlyphBy", this->ColorGlyphBy);
  xml.Write("scalarInvariant", this->ScalarInvariant);
  xml.Write("glyphGeometry", this->GlyphGeometry);
  xml.Write("glyphScaleFactor", this->GlyphScaleFactor);
  xml.Write("lineGlyphResolution", this->LineGlyphResolution);
  xml.Write("glyphEigenvector", this->GlyphEigenvector);
}

// Values pass through the setters, so a stored glyphGeometry of 7 is clamped to 2 and a
// lineGlyphResolution of 0 becomes 1. When Read returns false, the member keeps its present value.
void vtkKivoDiffusionTensorDisplayPropertiesNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  int value;
  if (xml.Read("colorGlyphBy", value))
  {
    this->SetColorGlyphBy(value);
  }
  if (xml.Read("scalarInvariant", value))
  {
    this->SetScalarInvariant(value);
  }
  if (xml.Read("glyphGeometry", value))
  {
    this->SetGlyphGeometry(value);
  }
  double scale;
  if (xml.Read("glyphScaleFactor", scale))
  {
    this->SetGlyphScaleFactor(scale);
  }
  if (xml.Read("lineGlyphResolution", value))
  {
    this->SetLineGlyphResolution(value);
  }
  if (xml.Read("glyphEigenvector", value))
  {
    this->SetGlyphEigenvector(value);
  }
  this->GlyphSource = nullptr;
  this->EndModify(wasModifying);
}
