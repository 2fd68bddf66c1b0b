/*
 * Describes the plane of a slice view and keeps the transforms between view pixels, slice
 * coordinates and RAS in step. SliceToRAS is the primary matrix: its first three columns are the
 * slice axes and its fourth is the slice centre. Field of view, dimensions and XYZ origin define
 * XYToSlice, and UpdateMatrices derives that matrix and XYToRAS and then calls Modified(). Code
 * that writes SliceToRAS or those members directly must therefore end with UpdateMatrices. Named
 * orientation presets are kept in an ordered list, and the current orientation name is not stored
 * but found by comparing the matrix with them.
 */
#include "vtkKivoSliceNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkMath.h"
#include "vtkMatrix3x3.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkStringArray.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

vtkStandardNewMacro(vtkKivoSliceNode);

namespace
{
using Orientation = std::array<double, 9>; // row-major; column j is slice axis j

// Screen x, screen y and the normal in RAS, as columns.
const Orientation AxialOrientation = { -1, 0, 0, 0, 1, 0, 0, 0, 1 };
// Read by columns: screen x is (0, -1, 0), towards posterior, screen y is (0, 0, 1), towards
// superior, and the normal is (1, 0, 0), towards the right.
const Orientation SagittalOrientation = { 0, 0, 1, -1, 0, 0, 0, 1, 0 };
// Read by columns: screen x is (-1, 0, 0), towards the left, screen y is (0, 0, 1), towards
// superior, and the normal is (0, 1, 0), towards anterior.
const Orientation CoronalOrientation = { -1, 0, 0, 0, 0, 1, 0, 1, 0 };

// The list is built on the first call and shared. Each node starts with its own copy, and
// ReadXMLAttributes uses the list again to put back a default that the XML does not contain.
// SetOrientationToDefault relies on these three names.
const std::vector<std::pair<std::string, Orientation>>& DefaultPresets()
{
  static const std::vector<std::pair<std::string, Orientation>> presets = {
    { "Axial", AxialOrientation },
    { "Sagittal", SagittalOrientation },
    { "Coronal", CoronalOrientation },
  };
  return presets;
}
} // namespace

// Holds the matrices and the presets. XYToSlice and XYToRAS are derived values: they agree with
// SliceToRAS only after UpdateMatrices has run.
class vtkKivoSliceNode::vtkInternals
{
public:
  vtkNew<vtkMatrix4x4> SliceToRAS;
  vtkNew<vtkMatrix4x4> XYToSlice;
  vtkNew<vtkMatrix4x4> XYToRAS;
  std::vector<std::pair<std::string, Orientation>> Presets = DefaultPresets();

  // Returns a pointer into the preset vector, or null for an unknown name. The pointer must not be
  // kept across a change of the presets, which can move the elements.
  const Orientation* FindPreset(const std::string& name) const
  {
    for (const auto& preset : this->Presets)
    {
      if (preset.first == name)
      {
        return &preset.second;
      }
    }
    return nullptr;
  }

  void GetAxis(int axis, double direction[3])
  {
    for (int row = 0; row < 3; ++row)
    {
      direction[row] = this->SliceToRAS->GetElement(row, axis);
    }
  }

  // Writes one column of the rotation part and leaves the slice centre alone. It neither
  // normalises the direction nor updates the derived matrices, so the caller has to do both.
  void SetAxis(int axis, const double direction[3])
  {
    for (int row = 0; row < 3; ++row)
    {
      this->SliceToRAS->SetElement(row, axis, direction[row]);
    }
  }
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSliceNode::CreateNodeInstance()
{
  return vtkKivoSliceNode::New();
}

vtkKivoSliceNode::vtkKivoSliceNode()
  : Internals(new vtkInternals)
{
  // The presets are filled by their member initialiser when vtkInternals is created, so "Axial"
  // can already be found here.
  this->SetOrientation("Axial");
  this->UpdateMatrices();
}

vtkKivoSliceNode::~vtkKivoSliceNode() = default;

//----------------------------------------------------------------------------
void vtkKivoSliceNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Orientation: " << this->GetOrientation() << "\n";
  os << indent << "SliceToRAS:\n";
  this->Internals->SliceToRAS->PrintSelf(os, indent.GetNextIndent());
  os << indent << "FieldOfView: " << this->FieldOfView[0] << " " << this->FieldOfView[1] << " "
     << this->FieldOfView[2] << "\n";
  os << indent << "Dimensions: " << this->Dimensions[0] << " " << this->Dimensions[1] << " "
     << this->Dimensions[2] << "\n";
  os << indent << "XYZOrigin: " << this->XYZOrigin[0] << " " << this->XYZOrigin[1] << " "
     << this->XYZOrigin[2] << "\n";
  os << indent << "SliceVisible: " << this->SliceVisible << "\n";
  os << indent << "WidgetVisible: " << this->WidgetVisible << "\n";
  os << indent << "WidgetNormalLockedToCamera: " << this->WidgetNormalLockedToCamera << "\n";
  os << indent << "UseLabelOutline: " << this->UseLabelOutline << "\n";
  os << indent << "LayoutGrid: " << this->LayoutGridRows << " x " << this->LayoutGridColumns
     << "\n";
  os << indent << "SliceSpacingMode: " << this->SliceSpacingMode << "\n";
  os << indent << "PrescribedSliceSpacing: " << this->PrescribedSliceSpacing[0] << " "
     << this->PrescribedSliceSpacing[1] << " " << this->PrescribedSliceSpacing[2] << "\n";
  os << indent << "SliceResolutionMode: " << this->SliceResolutionMode << "\n";
  os << indent << "UVWExtents: " << this->UVWExtents[0] << " " << this->UVWExtents[1] << " "
     << this->UVWExtents[2] << "\n";
  os << indent << "UVWDimensions: " << this->UVWDimensions[0] << " " << this->UVWDimensions[1]
     << " " << this->UVWDimensions[2] << "\n";
  os << indent << "UVWOrigin: " << this->UVWOrigin[0] << " " << this->UVWOrigin[1] << " "
     << this->UVWOrigin[2] << "\n";
  os << indent << "SlabReconstructionEnabled: " << this->SlabReconstructionEnabled << "\n";
  os << indent << "SlabReconstructionType: " << this->SlabReconstructionType << "\n";
  os << indent << "SlabReconstructionThickness: " << this->SlabReconstructionThickness << "\n";
}

//----------------------------------------------------------------------------
bool vtkKivoSliceNode::SetOrientation(const char* presetName)
{
  // A null or unknown name, "Reformat" included, returns false and leaves the slice untouched.
  const Orientation* preset = presetName ? this->Internals->FindPreset(presetName) : nullptr;
  if (!preset)
  {
    return false;
  }
  // Only the 3x3 part is replaced, so the slice keeps its centre. The preset is row-major: row 1,
  // column 2 is element 5.
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      this->Internals->SliceToRAS->SetElement(row, column, (*preset)[3 * row + column]);
    }
  }
  this->UpdateMatrices();
  return true;
}

//----------------------------------------------------------------------------
std::string vtkKivoSliceNode::GetOrientation()
{
  // Returns the first preset whose nine elements all lie within 0.001 of the matrix. From a
  // preset, a turn of 0.05 degrees changes elements by at most about 0.0009 and still matches,
  // while 0.1 degrees gives about 0.0017 and does not. If two presets are nearly equal, the
  // earlier one in the list wins.
  for (const auto& preset : this->Internals->Presets)
  {
    bool same = true;
    for (int i = 0; i < 9 && same; ++i)
    {
      same =
        std::fabs(this->Internals->SliceToRAS->GetElement(i / 3, i % 3) - preset.second[i]) < 1e-3;
    }
    if (same)
    {
      return preset.first;
    }
  }
  // This name stands for no match and is not a preset, which is why AddSliceOrientationPreset
  // refuses it.
  return "Reformat";
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::SetOrientationToDefault()
{
  const char* layoutName = this->GetLayoutName();
  // The layout name can be null, and a std::string must not be built from a null pointer. Such a
  // view falls through to the axial case, as does any name other than the two tested.
  std::string name = layoutName ? layoutName : "";
  if (name == "Yellow")
  {
    this->SetOrientation("Sagittal");
  }
  else if (name == "Green")
  {
    this->SetOrientation("Coronal");
  }
  else
  {
    this->SetOrientation("Axial");
  }
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::GetSliceOrientationPresetNames(vtkStringArray* names)
{
  if (!names)
  {
    return;
  }
  // Names from an earlier use of the array are dropped, so the result holds just the current
  // presets in list order.
  names->Reset();
  for (const auto& preset : this->Internals->Presets)
  {
    names->InsertNextValue(preset.first);
  }
}

//----------------------------------------------------------------------------
bool vtkKivoSliceNode::AddSliceOrientationPreset(const std::string& name, vtkMatrix3x3* orientation)
{
  if (name.empty() || name == "Reformat" || !orientation)
  {
    vtkErrorMacro("AddSliceOrientationPreset: a name and a matrix are needed");
    return false;
  }
  // The values are copied, so later edits of the caller's matrix do not reach the preset.
  Orientation values;
  for (int i = 0; i < 9; ++i)
  {
    values[i] = orientation->GetElement(i / 3, i % 3);
  }
  // An existing name is updated in place and keeps its position, which decides the order of the
  // names and which preset GetOrientation reports first. The slice itself is not turned, even if
  // it was set from this preset.
  for (auto& preset : this->Internals->Presets)
  {
    if (preset.first == name)
    {
      if (preset.second != values)
      {
        preset.second = values;
        this->Modified();
      }
      return true;
    }
  }
  this->Internals->Presets.emplace_back(name, values);
  this->Modified();
  return true;
}

//----------------------------------------------------------------------------
vtkMatrix4x4* vtkKivoSliceNode::GetSliceToRAS()
{
  // Gives out the live matrix, still owned by the node. After changing its elements, a caller must
  // call UpdateMatrices, or XYToRAS stays at the old position and the node reports no change.
  return this->Internals->SliceToRAS;
}

vtkMatrix4x4* vtkKivoSliceNode::GetXYToSlice()
{
  // A derived matrix: the next UpdateMatrices call overwrites whatever a caller writes into it.
  // The same holds for XYToRAS.
  return this->Internals->XYToSlice;
}

vtkMatrix4x4* vtkKivoSliceNode::GetXYToRAS()
{
  return this->Internals->XYToRAS;
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::UpdateMatrices()
{
  vtkMatrix4x4* xyToSlice = this->Internals->XYToSlice;
  xyToSlice->Identity();
  for (int axis = 0; axis < 3; ++axis)
  {
    // Size of a pixel along the axis. A field of view of 200 over 100 pixels gives 2. A dimension
    // of zero or less would make the division meaningless, so the spacing is then 1.
    double spacing =
      this->Dimensions[axis] > 0 ? this->FieldOfView[axis] / this->Dimensions[axis] : 1.0;
    xyToSlice->SetElement(axis, axis, spacing);
  }
  // Pixel (0, 0) is at the lower left corner of the field of view, the view centre at the
  // slice centre (shifted by the XYZ origin).
  xyToSlice->SetElement(0, 3, -this->FieldOfView[0] / 2.0 + this->XYZOrigin[0]);
  // With a field of view of 200, 100 pixels and no origin shift, the offset is -100, so pixel 50
  // lands at 2 * 50 - 100 = 0, the slice centre.
  xyToSlice->SetElement(1, 3, -this->FieldOfView[1] / 2.0 + this->XYZOrigin[1]);
  // The third axis has no half-size shift: index 0 lies in the slice plane itself when the origin
  // is 0, and higher indices step along the normal.
  xyToSlice->SetElement(2, 3, this->XYZOrigin[2]);
  // The right-hand matrix applies first, so a pixel goes to slice coordinates and then to RAS.
  vtkMatrix4x4::Multiply4x4(this->Internals->SliceToRAS, xyToSlice, this->Internals->XYToRAS);
  // Called whether or not the matrices changed, so the setters compare their values before they
  // come here.
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::RotateToAxes(vtkMatrix4x4* referenceToRAS, int sliceNormalAxisIndex)
{
  if (!referenceToRAS)
  {
    return;
  }
  // Stored with the axis as first index, so each reference[axis] is a plain 3-vector that the
  // vtkMath functions can take.
  double reference[3][3];
  for (int axis = 0; axis < 3; ++axis)
  {
    for (int row = 0; row < 3; ++row)
    {
      reference[axis][row] = referenceToRAS->GetElement(row, axis);
    }
    // Normalize scales the axis to unit length, which removes any voxel spacing, and returns the
    // former length. A zero length means there is no direction to align to. Nothing in the slice
    // has been written at this point, so the return leaves it as it was.
    if (vtkMath::Normalize(reference[axis]) == 0.0)
    {
      vtkErrorMacro("RotateToAxes: the reference matrix has a null axis");
      return;
    }
  }
  // All three axes are copied before the first SetAxis, so each choice below is based on the
  // orientation before the rotation.
  double current[3][3];
  for (int axis = 0; axis < 3; ++axis)
  {
    this->Internals->GetAxis(axis, current[axis]);
  }
  // Pick the reference axis for each slice axis, normal first, then x, then y.
  bool used[3] = { false, false, false };
  auto closest = [&](const double direction[3])
  {
    // Finds the unused reference axis most nearly parallel to the direction. The absolute value
    // makes opposite directions count as parallel, and on a tie the lower index wins. Starting
    // bestDot at -1 lets an axis at right angles, with a dot product of 0, still be chosen when
    // nothing better is left.
    int best = -1;
    double bestDot = -1.0;
    for (int axis = 0; axis < 3; ++axis)
    {
      double dot = std::fabs(vtkMath::Dot(direction, reference[axis]));
      if (!used[axis] && dot > bestDot)
      {
        best = axis;
        bestDot = dot;
      }
    }
    return best;
  };
  int order[3] = { 2, 0, 1 };
  for (int sliceAxis : order)
  {
    // An index from 0 to 2 forces that reference axis onto the normal; other values, such as -1,
    // let the closest one be used. With index 1, x and then y choose between reference axes 0 and
    // 2.
    int referenceAxis = (sliceAxis == 2 && sliceNormalAxisIndex >= 0 && sliceNormalAxisIndex < 3)
                          ? sliceNormalAxisIndex
                          : closest(current[sliceAxis]);
    // Marking the axis keeps two slice axes from taking the same direction, which would make the
    // matrix singular.
    used[referenceAxis] = true;
    // Flips the reference axis when it points away from the current one, so the view is not
    // reversed along it. If screen x is (-1, 0, 0) and the reference axis is (1, 0, 0), the dot
    // product is -1 and x stays (-1, 0, 0).
    double sign = vtkMath::Dot(current[sliceAxis], reference[referenceAxis]) < 0.0 ? -1.0 : 1.0;
    double direction[3] = { sign * reference[referenceAxis][0], sign * reference[referenceAxis][1],
                            sign * reference[referenceAxis][2] };
    this->Internals->SetAxis(sliceAxis, direction);
  }
  this->UpdateMatrices();
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::JumpSliceByCentering(double r, double a, double s)
{
  vtkMatrix4x4* sliceToRAS = this->Internals->SliceToRAS;
  // An exact comparison, so that repeated jumps to the same point raise no further change events.
  if (sliceToRAS->GetElement(0, 3) == r && sliceToRAS->GetElement(1, 3) == a &&
      sliceToRAS->GetElement(2, 3) == s)
  {
    return;
  }
  // The point becomes the slice centre, so the view can move within its plane as well as along the
  // normal. The axes are unchanged.
  sliceToRAS->SetElement(0, 3, r);
  sliceToRAS->SetElement(1, 3, a);
  sliceToRAS->SetElement(2, 3, s);
  this->UpdateMatrices();
}

void vtkKivoSliceNode::JumpSliceByOffsetting(double r, double a, double s)
{
  vtkMatrix4x4* sliceToRAS = this->Internals->SliceToRAS;
  double normal[3];
  this->Internals->GetAxis(2, normal);
  double center[3] = { sliceToRAS->GetElement(0, 3), sliceToRAS->GetElement(1, 3),
                       sliceToRAS->GetElement(2, 3) };
  double toPoint[3] = { r - center[0], a - center[1], s - center[2] };
  // Signed distance from the plane to the point along the normal. With centre (0, 0, 0), normal
  // (0, 0, 1) and point (10, 20, 30) it is 30, and the centre moves to (0, 0, 30), whereas
  // JumpSliceByCentering would move it to (10, 20, 30). The result is a true distance only if the
  // normal column has unit length.
  double offset = vtkMath::Dot(toPoint, normal);
  // The point already lies in the plane, so there is nothing to move or report.
  if (offset == 0.0)
  {
    return;
  }
  for (int row = 0; row < 3; ++row)
  {
    sliceToRAS->SetElement(row, 3, center[row] + offset * normal[row]);
  }
  this->UpdateMatrices();
}

void vtkKivoSliceNode::JumpSlice(double r, double a, double s)
{
  this->JumpSliceByCentering(r, a, s);
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::SetFieldOfView(double x, double y, double z)
{
  // Equal values return before UpdateMatrices, which would otherwise recompute and signal a
  // change. SetDimensions and SetXYZOrigin do the same, and CopyContent relies on it.
  if (this->FieldOfView[0] == x && this->FieldOfView[1] == y && this->FieldOfView[2] == z)
  {
    return;
  }
  this->FieldOfView[0] = x;
  this->FieldOfView[1] = y;
  this->FieldOfView[2] = z;
  this->UpdateMatrices();
}

void vtkKivoSliceNode::SetDimensions(int x, int y, int z)
{
  if (this->Dimensions[0] == x && this->Dimensions[1] == y && this->Dimensions[2] == z)
  {
    return;
  }
  this->Dimensions[0] = x;
  this->Dimensions[1] = y;
  this->Dimensions[2] = z;
  this->UpdateMatrices();
}

void vtkKivoSliceNode::SetXYZOrigin(double x, double y, double z)
{
  if (this->XYZOrigin[0] == x && this->XYZOrigin[1] == y && this->XYZOrigin[2] == z)
  {
    return;
  }
  this->XYZOrigin[0] = x;
  this->XYZOrigin[1] = y;
  this->XYZOrigin[2] = z;
  this->UpdateMatrices();
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::SetLayoutGrid(int rows, int columns)
{
  // At least one row and one column are kept, so the third dimension set below is never less than
  // 1 for grid sizes whose product fits an int.
  rows = rows < 1 ? 1 : rows;
  columns = columns < 1 ? 1 : columns;
  if (this->LayoutGridRows == rows && this->LayoutGridColumns == columns)
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->LayoutGridRows = rows;
  this->LayoutGridColumns = columns;
  // Each grid cell shows one slice, so a grid of 2 rows and 3 columns needs 6 slices.
  this->SetDimensions(this->Dimensions[0], this->Dimensions[1], rows * columns);
  // Needed when the product stays the same: going from 2 x 3 to 3 x 2 leaves 6 slices, so
  // SetDimensions returns early and would not report the new layout.
  this->Modified();
  this->EndModify(wasModifying);
}

void vtkKivoSliceNode::SetLayoutGridRows(int rows)
{
  this->SetLayoutGrid(rows, this->LayoutGridColumns);
}

void vtkKivoSliceNode::SetLayoutGridColumns(int columns)
{
  this->SetLayoutGrid(this->LayoutGridRows, columns);
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoSliceNode::SafeDownCast(anode);
  if (source)
  {
    if (this->Internals->Presets != source->Internals->Presets)
    {
      this->Internals->Presets = source->Internals->Presets;
      this->Modified();
    }
    // The elements are written directly, so the flag remembers whether the derived matrices have
    // become stale. Element i is at row i / 4, column i % 4, so i = 7 is row 1, column 3, a part
    // of the centre.
    bool matrixChanged = false;
    for (int i = 0; i < 16; ++i)
    {
      double value = source->Internals->SliceToRAS->GetElement(i / 4, i % 4);
      if (this->Internals->SliceToRAS->GetElement(i / 4, i % 4) != value)
      {
        this->Internals->SliceToRAS->SetElement(i / 4, i % 4, value);
        matrixChanged = true;
      }
    }
    this->SetFieldOfView(source->FieldOfView[0], source->FieldOfView[1], source->FieldOfView[2]);
    this->SetDimensions(source->Dimensions[0], source->Dimensions[1], source->Dimensions[2]);
    this->SetXYZOrigin(source->XYZOrigin[0], source->XYZOrigin[1], source->XYZOrigin[2]);
    // The three setters above recompute the matrices only if their own values differ. When just
    // the position or the axes changed, this is the call that brings XYToRAS up to date.
    if (matrixChanged)
    {
      this->UpdateMatrices();
    }
    this->SetSliceVisible(source->SliceVisible);
    this->SetWidgetVisible(source->WidgetVisible);
    this->SetWidgetNormalLockedToCamera(source->WidgetNormalLockedToCamera);
    this->SetUseLabelOutline(source->UseLabelOutline);
    // Copied directly and not through SetLayoutGrid, which would replace the third dimension just
    // copied with rows * columns.
    if (this->LayoutGridRows != source->LayoutGridRows ||
        this->LayoutGridColumns != source->LayoutGridColumns)
    {
      this->LayoutGridRows = source->LayoutGridRows;
      this->LayoutGridColumns = source->LayoutGridColumns;
      this->Modified();
    }
    this->SetSliceSpacingMode(source->SliceSpacingMode);
    this->SetPrescribedSliceSpacing(source->PrescribedSliceSpacing);
    this->SetSliceResolutionMode(source->SliceResolutionMode);
    this->SetUVWExtents(source->UVWExtents);
    this->SetUVWDimensions(source->UVWDimensions);
    this->SetUVWOrigin(source->UVWOrigin);
    this->SetSlabReconstructionEnabled(source->SlabReconstructionEnabled);
    this->SetSlabReconstructionType(source->SlabReconstructionType);
    this->SetSlabReconstructionThickness(source->SlabReconstructionThickness);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::Reset(vtkKivoNode* defaultNode)
{
  // Orientation and dimensions are taken before the superclass resets the node, so they can be
  // restored afterwards.
  const std::string orientation = this->GetOrientation();
  // The size of the view in pixels belongs to the view widget, which sets it only on resizes.
  int dimensions[3];
  this->GetDimensions(dimensions);
  const int wasModifying = this->StartModify();
  this->Superclass::Reset(defaultNode);
  // A free orientation has no preset to return to, so the layout's default is used. The same
  // happens when the name is no longer among the presets after the reset.
  if (orientation == "Reformat" || !this->SetOrientation(orientation.c_str()))
  {
    this->SetOrientationToDefault();
  }
  this->SetDimensions(dimensions[0], dimensions[1], dimensions[2]);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // Flattened row by row, in the layout that the DeepCopy call in ReadXMLAttributes expects.
  // XYToSlice and XYToRAS are not written, since they are recomputed on reading.
  double sliceToRAS[16];
  vtkMatrix4x4::DeepCopy(sliceToRAS, this->Internals->SliceToRAS);
  xml.Write("sliceToRAS", sliceToRAS, 16);
  xml.Write("fieldOfView", this->FieldOfView, 3);
  xml.Write("dimensions", this->Dimensions, 3);
  xml.Write("xyzOrigin", this->XYZOrigin, 3);
  xml.Write("sliceVisible", this->SliceVisible);
  xml.Write("widgetVisible", this->WidgetVisible);
  xml.Write("widgetNormalLockedToCamera", this->WidgetNormalLockedToCamera);
  xml.Write("useLabelOutline", this->UseLabelOutline);
  xml.Write("layoutGridRows", this->LayoutGridRows);
  xml.Write("layoutGridColumns", this->LayoutGridColumns);
  xml.Write("sliceSpacingMode", this->SliceSpacingMode);
  xml.Write("prescribedSliceSpacing", this->PrescribedSliceSpacing, 3);
  xml.Write("sliceResolutionMode", this->SliceResolutionMode);
  xml.Write("uvwExtents", this->UVWExtents, 3);
  xml.Write("uvwDimensions", this->UVWDimensions, 3);
  xml.Write("uvwOrigin", this->UVWOrigin, 3);
  xml.Write("slabReconstructionEnabled", this->SlabReconstructionEnabled);
  xml.Write("slabReconstructionType", this->SlabReconstructionType);
  xml.Write("slabReconstructionThickness", this->SlabReconstructionThickness);
  // The map is sorted by name and loses the list order, so the order is written as a separate
  // attribute.
  std::map<std::string, std::string> presets;
  std::vector<std::string> presetOrder;
  for (const auto& preset : this->Internals->Presets)
  {
    std::string values;
    for (int i = 0; i < 9; ++i)
    {
      // The nine values are separated by single spaces, which the stream extraction in
      // ReadXMLAttributes splits again.
      values += (i ? " " : "") + vtkKivoXMLAttributes::FormatDouble(preset.second[i]);
    }
    presets[preset.first] = values;
    presetOrder.push_back(preset.first);
  }
  xml.Write("orientationPresets", presets);
  xml.Write("orientationPresetOrder", presetOrder);
}

//----------------------------------------------------------------------------
void vtkKivoSliceNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // Read into a local array first, so the matrix is replaced only when Read reports success.
  double sliceToRAS[16];
  if (xml.Read("sliceToRAS", sliceToRAS, 16))
  {
    this->Internals->SliceToRAS->DeepCopy(sliceToRAS);
  }
  // From here the values go straight into the members, without comparisons or events. In
  // particular, the grid size does not touch the dimensions, which have their own attribute.
  // UpdateMatrices at the end makes the derived matrices match.
  xml.Read("fieldOfView", this->FieldOfView, 3);
  xml.Read("dimensions", this->Dimensions, 3);
  xml.Read("xyzOrigin", this->XYZOrigin, 3);
  xml.Read("sliceVisible", this->SliceVisible);
  xml.Read("widgetVisible", this->WidgetVisible);
  xml.Read("widgetNormalLockedToCamera", this->WidgetNormalLockedToCamera);
  xml.Read("useLabelOutline", this->UseLabelOutline);
  xml.Read("layoutGridRows", this->LayoutGridRows);
  xml.Read("layoutGridColumns", this->LayoutGridColumns);
  xml.Read("sliceSpacingMode", this->SliceSpacingMode);
  xml.Read("prescribedSliceSpacing", this->PrescribedSliceSpacing, 3);
  xml.Read("sliceResolutionMode", this->SliceResolutionMode);
  xml.Read("uvwExtents", this->UVWExtents, 3);
  xml.Read("uvwDimensions", this->UVWDimensions, 3);
  xml.Read("uvwOrigin", this->UVWOrigin, 3);
  xml.Read("slabReconstructionEnabled", this->SlabReconstructionEnabled);
  xml.Read("slabReconstructionType", this->SlabReconstructionType);
  xml.Read("slabReconstructionThickness", this->SlabReconstructionThickness);
  std::map<std::string, std::string> presets;
  std::vector<std::string> presetOrder;
  // Both attributes are needed. If either one cannot be read, the node keeps the presets it has.
  if (xml.Read("orientationPresets", presets) && xml.Read("orientationPresetOrder", presetOrder))
  {
    std::vector<std::pair<std::string, Orientation>> parsed;
    // Follows the stored order, so a preset that is missing from the order list is not taken over.
    for (const std::string& name : presetOrder)
    {
      auto it = presets.find(name);
      Orientation values;
      // A name without values gives an empty stream, so the first extraction fails and the preset
      // is skipped like one with fewer than nine numbers.
      std::istringstream stream(it == presets.end() ? std::string() : it->second);
      bool complete = true;
      for (double& value : values)
      {
        complete = complete && static_cast<bool>(stream >> value);
      }
      if (complete)
      {
        parsed.emplace_back(name, values);
      }
    }
    // Defaults that were absent or incomplete are appended at the end, so the standard names can
    // still be found. A default that was read keeps its stored values.
    for (const auto& required : DefaultPresets())
    {
      bool present = false;
      for (const auto& preset : parsed)
      {
        present = present || preset.first == required.first;
      }
      if (!present)
      {
        parsed.push_back(required);
      }
    }
    this->Internals->Presets = parsed;
  }
  // Also calls Modified(), which reports all the values read directly above, and so has to run
  // before EndModify.
  this->UpdateMatrices();
  this->EndModify(wasModifying);
}
