/*
 * Holds an annotation's text and control points in a private internals object, next to a locked
 * flag. Text and flag travel as attributes in the scene XML, while the points are left to the
 * storage node named by GetDefaultStorageNodeClassName. For this reason each change to the points
 * calls StorableModified as well as Modified, whereas a change of text calls only Modified.
 * Methods that would change nothing return before raising an event.
 */
#include "vtkKivoAnnotationNode.h"

#include "vtkKivoAnnotationDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkAbstractTransform.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <array>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoAnnotationNode);

namespace
{
// The order of the members matters: AddControlPoint fills them from a brace list as position,
// selected, visible.
struct ControlPoint
{
  std::array<double, 3> Position;
  int Selected;
  int Visible;

  // Lets CopyContent compare whole vectors. Coordinates are compared exactly, so the smallest
  // difference counts as a change, and a point with a NaN coordinate does not even equal itself.
  bool operator==(const ControlPoint& other) const
  {
    return this->Position == other.Position && this->Selected == other.Selected &&
           this->Visible == other.Visible;
  }
};
} // namespace

// Text is empty rather than null when there is none, so GetText can return its buffer at any time.
class vtkKivoAnnotationNode::vtkInternals
{
public:
  std::string Text;
  std::vector<ControlPoint> ControlPoints;
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoAnnotationNode::CreateNodeInstance()
{
  return vtkKivoAnnotationNode::New();
}

//----------------------------------------------------------------------------
vtkKivoAnnotationNode::vtkKivoAnnotationNode()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkKivoAnnotationNode::~vtkKivoAnnotationNode() = default;

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Text: " << this->Internals->Text << "\n";
  os << indent << "Locked: " << this->Locked << "\n";
  os << indent << "NumberOfControlPoints: " << this->Internals->ControlPoints.size() << "\n";
  for (const ControlPoint& point : this->Internals->ControlPoints)
  {
    os << indent.GetNextIndent() << "(" << point.Position[0] << ", " << point.Position[1] << ", "
       << point.Position[2] << ") selected " << point.Selected << " visible " << point.Visible
       << "\n";
  }
}

//----------------------------------------------------------------------------
const char* vtkKivoAnnotationNode::GetText()
{
  // The pointer leads into the node's own string and may dangle once SetText stores another text;
  // callers that keep the text must copy it.
  return this->Internals->Text.c_str();
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::SetText(const char* text)
{
  // Null counts as empty text, so passing null to a node without text raises no event. Working on
  // a copy also allows a pointer that came from this node's own GetText.
  std::string value = text ? text : "";
  if (value == this->Internals->Text)
  {
    return;
  }
  this->Internals->Text = value;
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationNode::AddControlPoint(const double position[3], int selected, int visible)
{
  if (!position)
  {
    vtkErrorMacro("AddControlPoint: no position given");
    // -1 cannot be confused with a result, as valid indices start at 0. The points stay as they
    // were.
    return -1;
  }
  this->Internals->ControlPoints.push_back(
    { { position[0], position[1], position[2] }, selected, visible });
  this->StorableModified();
  this->Modified();
  // The new point is last, so its index is the size less one: 0 for the first point, 2 for the
  // third.
  return static_cast<int>(this->Internals->ControlPoints.size()) - 1;
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationNode::GetNumberOfControlPoints()
{
  return static_cast<int>(this->Internals->ControlPoints.size());
}

//----------------------------------------------------------------------------
double* vtkKivoAnnotationNode::GetControlPointCoordinates(int n)
{
  if (n < 0 || n >= this->GetNumberOfControlPoints())
  {
    return nullptr;
  }
  // Points straight into the vector, so adding or removing points can invalidate it. Writing
  // through it changes the point without raising an event or marking the points as changed for
  // storage.
  return this->Internals->ControlPoints[n].Position.data();
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationNode::GetControlPointSelected(int n)
{
  // An index out of range gives 0, the same as an unselected point, so callers that must tell the
  // two apart have to check the count.
  return n >= 0 && n < this->GetNumberOfControlPoints() ? this->Internals->ControlPoints[n].Selected
                                                        : 0;
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationNode::GetControlPointVisible(int n)
{
  return n >= 0 && n < this->GetNumberOfControlPoints() ? this->Internals->ControlPoints[n].Visible
                                                        : 0;
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::RemoveAllControlPoints()
{
  if (this->Internals->ControlPoints.empty())
  {
    return;
  }
  this->Internals->ControlPoints.clear();
  this->StorableModified();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::ApplyTransform(vtkAbstractTransform* transform)
{
  if (!transform || this->Internals->ControlPoints.empty())
  {
    return;
  }
  for (ControlPoint& point : this->Internals->ControlPoints)
  {
    // Input and output may be the same array, which VTK transforms allow. The flags are not
    // touched.
    transform->TransformPoint(point.Position.data(), point.Position.data());
  }
  // Announced once after the loop, so observers see only the fully transformed set and not a
  // mixture of old and new positions.
  this->StorableModified();
  this->Modified();
}

//----------------------------------------------------------------------------
bool vtkKivoAnnotationNode::CanApplyNonLinearTransforms() const
{
  // Each point is mapped by itself, so a warp can be applied as well as a matrix.
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::CreateDefaultDisplayNodes()
{
  vtkKivoScene* scene = this->GetScene();
  // An existing display node is kept, so repeated calls add nothing. Without a scene there is
  // nowhere to add one.
  if (!scene || this->GetDisplayNode())
  {
    return;
  }
  // The reference goes by ID, taken from the node that AddNode returns; on null the annotation
  // stays without a display node.
  if (vtkKivoNode* added = scene->AddNode(vtkSmartPointer<vtkKivoAnnotationDisplayNode>::New()))
  {
    this->SetAndObserveDisplayNodeID(added->GetID());
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoAnnotationNode::GetDefaultStorageNodeClassName(const char*)
{
  return "vtkKivoAnnotationStorageNode";
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoAnnotationNode::SafeDownCast(anode);
  // A source of another class contributes only its base content, and copying a node onto itself
  // needs no work here.
  if (source && source != this)
  {
    this->SetText(source->GetText());
    this->SetLocked(source->Locked);
    // Compared first, so that copying equal points does not mark them as needing to be stored
    // again. The points are copied by value whatever deepCopy says.
    if (!(this->Internals->ControlPoints == source->Internals->ControlPoints))
    {
      this->Internals->ControlPoints = source->Internals->ControlPoints;
      this->StorableModified();
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // Only text and flag are written; control points changed since the last WriteData of the storage
  // node are not saved by this method.
  xml.Write("text", this->Internals->Text);
  xml.Write("locked", this->Locked);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.ReadString("text", [this](const char* text) { this->SetText(text); });
  // Preset with the current flag, which is kept when the element has no value to read.
  int locked = this->Locked;
  if (xml.Read("locked", locked))
  {
    this->SetLocked(locked);
  }
  this->EndModify(wasModifying);
}
