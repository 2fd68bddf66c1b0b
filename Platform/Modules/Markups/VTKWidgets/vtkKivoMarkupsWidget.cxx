/*
 * Connects one markups display node to one view: it keeps the 2D or 3D representation that draws
 * the markup and turns mouse events into hovering and dragging of control points. A displayable
 * manager first calls CreateDefaultRepresentation, then offers each event through
 * CanProcessInteractionEvent and hands it to ProcessInteractionEvent if this widget is chosen. The
 * widget state goes from idle to on a point to dragging, and Leave takes it back to idle. Any
 * change of the observed nodes marks the representation for rebuilding, and UpdateEvent tells the
 * manager that a render is due.
 */
#include "vtkKivoMarkupsWidget.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoMarkupsWidgetRepresentation2D.h"
#include "vtkKivoMarkupsWidgetRepresentation3D.h"
#include "vtkKivoSliceNode.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

//----------------------------------------------------------------------------
class vtkKivoMarkupsWidget::vtkInternals
{
public:
  /// Observes an object for every event, replacing what was observed in that slot.
  struct Observation
  {
    // Setting the same object again keeps the existing observer, so calling this on each change is
    // cheap and doesn't add a second one. A null object just stops observing.
    void Set(vtkObject* object, vtkCallbackCommand* command)
    {
      if (this->Object == object)
      {
        return;
      }
      if (vtkObject* previous = this->Object)
      {
        previous->RemoveObserver(this->Tag);
      }
      this->Object = object;
      this->Tag = object ? object->AddObserver(vtkCommand::AnyEvent, command) : 0;
    }
    // Weak, so that observing doesn't keep a node alive. Once the object is deleted this reads as
    // null and no observer is removed from it.
    vtkWeakPointer<vtkObject> Object;
    unsigned long Tag = 0;
  };

  vtkSmartPointer<vtkKivoMarkupsWidgetRepresentation> Representation;
  vtkWeakPointer<vtkRenderer> Renderer;
  vtkWeakPointer<vtkKivoApplicationLogic> ApplicationLogic;
  // One command serves all three observation slots.
  vtkNew<vtkCallbackCommand> Command;
  Observation MarkupsNode, DisplayNode, ViewNode;
  // Index of the control point being dragged, or -1 outside a drag.
  int DraggedPoint = -1;
};

//----------------------------------------------------------------------------
vtkKivoMarkupsWidget::vtkKivoMarkupsWidget()
  : Internals(new vtkInternals)
{
  // The command holds a plain pointer to the widget, which is why the destructor has to remove the
  // observers.
  this->Internals->Command->SetClientData(this);
  this->Internals->Command->SetCallback(
    [](vtkObject*, unsigned long event, void* clientData, void*)
    {
      // Render requests of our own and object deletions need no rebuild.
      if (event != vtkCommand::DeleteEvent)
      {
        static_cast<vtkKivoMarkupsWidget*>(clientData)->OnObservedModified();
      }
    });
  // The displayable manager routes the events; the widget never listens to the interactor.
  this->ManagesCursor = 0;
}

// The nodes and the renderer may outlive the widget. Its observers are removed so that no later
// event calls into a deleted object, and its prop is taken out so that the view stops drawing the
// markup.
vtkKivoMarkupsWidget::~vtkKivoMarkupsWidget()
{
  vtkInternals& internals = *this->Internals;
  internals.MarkupsNode.Set(nullptr, nullptr);
  internals.DisplayNode.Set(nullptr, nullptr);
  internals.ViewNode.Set(nullptr, nullptr);
  if (vtkRenderer* renderer = internals.Renderer)
  {
    if (internals.Representation)
    {
      renderer->RemoveViewProp(internals.Representation);
    }
  }
}

void vtkKivoMarkupsWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MarkupType: " << this->GetMarkupType() << "\n";
  os << indent << "WidgetState: " << this->WidgetState << "\n";
  os << indent << "PickTolerance: " << this->PickTolerance << "\n";
  os << indent << "Representation: " << this->Internals->Representation.GetPointer() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidget::SetKivoApplicationLogic(vtkKivoApplicationLogic* logic)
{
  // Held weakly: the caller keeps the logic alive, and the getter returns null once it is gone.
  this->Internals->ApplicationLogic = logic;
}

vtkKivoApplicationLogic* vtkKivoMarkupsWidget::GetKivoApplicationLogic()
{
  return this->Internals->ApplicationLogic;
}

void vtkKivoMarkupsWidget::CreateDefaultRepresentation(vtkKivoMarkupsDisplayNode* displayNode,
                                                       vtkKivoAbstractViewNode* viewNode,
                                                       vtkRenderer* renderer)
{
  vtkInternals& internals = *this->Internals;
  // With an argument missing, whatever representation was there stays in use.
  if (!displayNode || !viewNode || !renderer)
  {
    vtkErrorMacro("CreateDefaultRepresentation: display node, view node and renderer are needed");
    return;
  }
  // On a second call the old prop must leave its old renderer before the pointer is replaced, or
  // both would be drawn.
  if (vtkRenderer* previous = internals.Renderer)
  {
    if (internals.Representation)
    {
      previous->RemoveViewProp(internals.Representation);
    }
  }
  // Slice views get the 2D representation and all other views the 3D one.
  if (vtkKivoSliceNode::SafeDownCast(viewNode))
  {
    internals.Representation = vtkSmartPointer<vtkKivoMarkupsWidgetRepresentation2D>::New();
  }
  else
  {
    internals.Representation = vtkSmartPointer<vtkKivoMarkupsWidgetRepresentation3D>::New();
  }
  // vtkAbstractWidget releases its WidgetRep reference when it is deleted.
  if (this->WidgetRep)
  {
    this->WidgetRep->UnRegister(this);
  }
  // The base class's plain pointer needs a reference of its own, separate from the smart pointer
  // in the internals.
  this->WidgetRep = internals.Representation;
  this->WidgetRep->Register(this);
  internals.Representation->SetRenderer(renderer);
  internals.Representation->SetNodes(displayNode, viewNode);
  internals.Renderer = renderer;
  renderer->AddViewProp(internals.Representation);
  internals.DisplayNode.Set(displayNode, internals.Command);
  internals.ViewNode.Set(viewNode, internals.Command);
  // The markups node is asked of the representation, so this has to come after SetNodes.
  internals.MarkupsNode.Set(internals.Representation->GetMarkupsNode(), internals.Command);
  // Hover or drag state belonged to the old representation and can't carry over.
  this->WidgetState = WidgetStateIdle;
  internals.DraggedPoint = -1;
  this->InvokeEvent(vtkCommand::UpdateEvent);
}

// Stores the flag without calling the superclass, whose version would attach observers to the
// interactor.
void vtkKivoMarkupsWidget::SetEnabled(int enabled)
{
  if (this->Enabled != enabled)
  {
    this->Enabled = enabled;
    this->Modified();
  }
}

vtkKivoMarkupsWidgetRepresentation* vtkKivoMarkupsWidget::GetMarkupsRepresentation()
{
  return this->Internals->Representation;
}

vtkKivoMarkupsNode* vtkKivoMarkupsWidget::GetMarkupsNode()
{
  // Null until a representation has been created, which callers have to allow for.
  auto* representation = this->Internals->Representation.GetPointer();
  return representation ? representation->GetMarkupsNode() : nullptr;
}

vtkKivoMarkupsDisplayNode* vtkKivoMarkupsWidget::GetMarkupsDisplayNode()
{
  auto* representation = this->Internals->Representation.GetPointer();
  return representation ? representation->GetMarkupsDisplayNode() : nullptr;
}

// Runs for every event of the three observed nodes but their deletion. It marks the representation
// and asks for a render instead of rebuilding at once.
void vtkKivoMarkupsWidget::OnObservedModified()
{
  vtkInternals& internals = *this->Internals;
  if (!internals.Representation)
  {
    return;
  }
  // The display node may have been given to another markups node.
  internals.MarkupsNode.Set(internals.Representation->GetMarkupsNode(), internals.Command);
  internals.Representation->MarkNeedsRebuild();
  this->InvokeEvent(vtkCommand::UpdateEvent);
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsWidget::CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                                      double& distance2)
{
  // Reports whether this widget wants the event and how near it is, as a squared distance by which
  // the manager picks among widgets. The distance is set just when the result is true. The call
  // can change state: a miss ends hovering.
  vtkInternals& internals = *this->Internals;
  vtkKivoMarkupsWidgetRepresentation* representation = internals.Representation;
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  // A node that is gone or hidden also ends any hover or drag in progress.
  if (!eventData || !representation || !node || !representation->IsNodeShown())
  {
    this->Leave();
    return false;
  }
  const unsigned long type = eventData->GetType();
  // Once dragging, the widget claims moves and the release wherever the mouse is. Distance 0 beats
  // any widget that merely has a point near the cursor.
  if (this->WidgetState == WidgetStateDraggingControlPoint &&
      (type == vtkCommand::MouseMoveEvent || type == vtkCommand::LeftButtonReleaseEvent))
  {
    distance2 = 0.0;
    return true;
  }
  // Other events are declined without touching the state, so a button release over a hovered point
  // leaves it highlighted.
  if (type != vtkCommand::MouseMoveEvent && type != vtkCommand::LeftButtonPressEvent)
  {
    return false;
  }
  int position[2];
  eventData->GetDisplayPosition(position);
  double found2 = 0.0;
  const int index = representation->FindControlPoint(position, this->PickTolerance, found2);
  if (index < 0)
  {
    this->Leave();
    return false;
  }
  // Just the press is refused; moving over a locked point still highlights it.
  if (type == vtkCommand::LeftButtonPressEvent &&
      (node->GetLocked() || node->GetNthControlPointLocked(index)))
  {
    // Locked points stay where they are; the view keeps its own use of the press.
    return false;
  }
  distance2 = found2;
  return true;
}

bool vtkKivoMarkupsWidget::ProcessInteractionEvent(vtkKivoInteractionEventData* eventData)
{
  vtkInternals& internals = *this->Internals;
  vtkKivoMarkupsWidgetRepresentation* representation = internals.Representation;
  if (!eventData || !representation)
  {
    return false;
  }
  // The point is searched for again further down, because CanProcessInteractionEvent does not
  // store the index it found.
  int position[2];
  eventData->GetDisplayPosition(position);
  const unsigned long type = eventData->GetType();
  if (this->WidgetState == WidgetStateDraggingControlPoint)
  {
    if (type == vtkCommand::MouseMoveEvent || type == vtkCommand::LeftButtonReleaseEvent)
    {
      // The release moves the point as well, so it ends where the button was let go. This must
      // come before DraggedPoint is reset, since DragTo does nothing at -1.
      this->DragTo(position);
      if (type == vtkCommand::LeftButtonReleaseEvent)
      {
        // The state is changed before the event is sent, so observers of the end see a widget that
        // is no longer dragging.
        this->WidgetState = WidgetStateOnControlPoint;
        internals.DraggedPoint = -1;
        this->InvokeEvent(vtkCommand::EndInteractionEvent);
      }
      return true;
    }
    return false;
  }
  double distance2 = 0.0;
  const int index = representation->FindControlPoint(position, this->PickTolerance, distance2);
  if (index < 0)
  {
    this->Leave();
    return false;
  }
  // Marks the point as active for hovering and pressing alike.
  representation->SetActiveControlPoint(index);
  if (type == vtkCommand::LeftButtonPressEvent)
  {
    vtkKivoMarkupsNode* node = this->GetMarkupsNode();
    if (!node || node->GetLocked() || node->GetNthControlPointLocked(index))
    {
      return false;
    }
    this->WidgetState = WidgetStateDraggingControlPoint;
    // The drag keeps this index until the release, so passing over other points doesn't switch to
    // them.
    internals.DraggedPoint = index;
    this->InvokeEvent(vtkCommand::StartInteractionEvent);
  }
  else
  {
    this->WidgetState = WidgetStateOnControlPoint;
  }
  this->InvokeEvent(vtkCommand::UpdateEvent);
  return true;
}

// Describes what lies under the mouse by filling in the event data, without changing hover or drag
// state. Control points are tried before lines, so a point wins where both are in reach.
bool vtkKivoMarkupsWidget::GetInteractionComponent(vtkKivoInteractionEventData* eventData)
{
  vtkKivoMarkupsWidgetRepresentation* representation = this->Internals->Representation;
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  if (!eventData || !representation || !node || !representation->IsNodeShown())
  {
    return false;
  }
  int position[2];
  eventData->GetDisplayPosition(position);
  double distance2 = 0.0;
  const int index = representation->FindControlPoint(position, this->PickTolerance, distance2);
  if (index >= 0)
  {
    double world[3];
    node->GetNthControlPointPositionWorld(index, world);
    eventData->SetComponentType(vtkKivoMarkupsDisplayNode::ComponentControlPoint);
    eventData->SetComponentIndex(index);
    eventData->SetWorldPosition(world);
    return true;
  }
  if (!representation->FindLine(position, this->PickTolerance, distance2))
  {
    return false;
  }
  // A hit on the lines of a plane or box is reported as the plane or box itself. IsA compares
  // class names, so derived node classes match too.
  int type = vtkKivoMarkupsDisplayNode::ComponentLine;
  if (node->IsA("vtkKivoMarkupsPlaneNode"))
  {
    type = vtkKivoMarkupsDisplayNode::ComponentPlane;
  }
  else if (node->IsA("vtkKivoMarkupsROINode"))
  {
    type = vtkKivoMarkupsDisplayNode::ComponentROI;
  }
  eventData->SetComponentType(type);
  // Index -1 says that no single control point was hit; the world position is left as it was.
  eventData->SetComponentIndex(-1);
  return true;
}

void vtkKivoMarkupsWidget::Leave()
{
  vtkInternals& internals = *this->Internals;
  // Each mouse move that misses ends up here, so returning early while idle saves a render request
  // per move.
  if (this->WidgetState == WidgetStateIdle)
  {
    return;
  }
  this->WidgetState = WidgetStateIdle;
  internals.DraggedPoint = -1;
  if (internals.Representation)
  {
    internals.Representation->SetActiveControlPoint(-1);
  }
  this->InvokeEvent(vtkCommand::UpdateEvent);
}

void vtkKivoMarkupsWidget::DragTo(const int displayPosition[2])
{
  vtkInternals& internals = *this->Internals;
  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  const int index = internals.DraggedPoint;
  // Checked on every move, because points can be removed or locked while a drag is under way. The
  // move is then ignored.
  if (!node || !internals.Representation || index < 0 ||
      index >= node->GetNumberOfControlPoints() || node->GetLocked() ||
      node->GetNthControlPointLocked(index))
  {
    return;
  }
  double current[3], world[3];
  // The current position serves as the reference for the new one. In a 3D view without snapping it
  // keeps the depth: from A = 10, a drag of 20 pixels at 1.2 mm each moves R by 24 and leaves A at
  // 10.
  node->GetNthControlPointPositionWorld(index, current);
  // When no position can be found for the mouse, the point stays where it is.
  if (internals.Representation->GetDragPosition(displayPosition, current, world))
  {
    // The node updates its measurements before it tells its observers.
    node->SetNthControlPointPositionWorld(index, world[0], world[1], world[2]);
  }
}
