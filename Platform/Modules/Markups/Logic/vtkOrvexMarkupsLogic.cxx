/*
 * Keeps a registry of markup types, each a node prototype paired with a widget prototype, and uses
 * it to create, load, name and display markups nodes in a scene. Scene events lead to the
 * node-added and node-removed handlers, which give new nodes their display defaults and follow the
 * selection node and its active list. All of these paths end in UpdatePlacementValid, which tells
 * the selection node whether another point can be placed. The loaders check a file as far as they
 * can before they touch the scene, and hand back node IDs in one shared buffer that the next
 * successful load overwrites. The remaining methods work on a given node's points: jumping views
 * to them, setting flags, renaming, and exchanging them with a table.
 */
#include "vtkOrvexMarkupsLogic.h"

#include "vtkKivoAnnotationNode.h"
#include "vtkKivoAnnotationStorageNode.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsAngleWidget.h"
#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMarkupsClosedCurveWidget.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsCurveWidget.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsFiducialStorageNode.h"
#include "vtkKivoMarkupsJsonStorageNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsLineWidget.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsPlaneWidget.h"
#include "vtkKivoMarkupsPointListWidget.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMarkupsROIWidget.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTableNode.h"
#include "vtkObserverManager.h"

#include "vtkCommand.h"
#include "vtkDoubleArray.h"
#include "vtkIntArray.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkTable.h"
#include "vtkVariant.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkOrvexMarkupsLogic);

namespace
{
const char* const SelectionNodeID = "vtkKivoSelectionNodeSingleton";

// One registry entry. The smart pointers keep both prototypes alive for as long as the type stays
// registered, so whoever registers them may drop its own references.
struct RegisteredType
{
  std::string MarkupType;
  vtkSmartPointer<vtkKivoMarkupsNode> Node;
  vtkSmartPointer<vtkKivoMarkupsWidget> Widget;
  bool CreatePushButton = true;
};

// Compares backwards from both ends, so "SCAN.FCSV" matches ".fcsv". The size test must come
// first: with a text shorter than the suffix, std::equal would read past the text's beginning.
bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
  return text.size() >= suffix.size() &&
         std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                    [](char a, char b)
                    {
                      // std::tolower is undefined for negative values other than EOF, and a plain
                      // char holding a non-ASCII byte can be negative, hence the casts.
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// A null collection is allowed and drops the message, so callers that only report text need no
// test of their own.
void Report(vtkKivoMessageCollection* messages, unsigned long type, const std::string& text)
{
  if (messages)
  {
    messages->AddMessage(type, text);
  }
}

/// The file's name without folder and extension.
std::string BaseNameOf(vtkKivoStorageNode* storageNode, const char* fileName)
{
  std::string name = storageNode->GetFileNameWithoutExtension(fileName);
  // A folder part may still be in front of the name. Both separators are looked for, so
  // "scans/left\F" gives "F" on any platform.
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos)
  {
    name.erase(0, slash + 1);
  }
  return name;
}

/// Removes nodes added by a load that did not finish, with their display and storage nodes.
void RemoveAdded(vtkKivoScene* scene, const std::vector<vtkSmartPointer<vtkKivoNode>>& nodes)
{
  // Goes from the last added to the first. LoadMarkups puts the storage node in first, so the
  // markups nodes leave the scene before the storage node does.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
  {
    vtkKivoNode* node = *it;
    // Removing one node can take others along, so each one is looked up again before it is
    // removed.
    if (!scene->IsNodePresent(node))
    {
      continue;
    }
    // The display nodes are gathered before their owner is removed, as the owner's references may
    // not survive its removal. The smart pointers keep them alive until the second loop has dealt
    // with them.
    std::vector<vtkSmartPointer<vtkKivoNode>> owned;
    if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(node))
    {
      for (int i = 0; i < displayable->GetNumberOfDisplayNodes(); ++i)
      {
        owned.emplace_back(displayable->GetNthDisplayNode(i));
      }
    }
    scene->RemoveNode(node);
    for (vtkKivoNode* other : owned)
    {
      if (other && scene->IsNodePresent(other))
      {
        scene->RemoveNode(other);
      }
    }
  }
}

/// A cell of a table column as a number; false when it does not read as a finite number.
bool CellNumber(vtkAbstractArray* column, vtkIdType row, double& value)
{
  // Text columns are tried first because a table read from a file may hold its numbers as strings;
  // these must parse as numbers.
  if (auto* strings = vtkStringArray::SafeDownCast(column))
  {
    return vtkKivoMarkupsStorageNode::StringToNumber(strings->GetValue(row), value);
  }
  if (auto* numbers = vtkDataArray::SafeDownCast(column))
  {
    // GetTuple1 is meant for arrays of one component. A column of vectors has no single value per
    // row and is refused.
    if (numbers->GetNumberOfComponents() != 1)
    {
      return false;
    }
    value = numbers->GetTuple1(row);
    return std::isfinite(value);
  }
  // Reached by arrays that are neither strings nor vtkDataArray, such as variant arrays; the
  // variant itself tells whether the conversion worked.
  bool valid = false;
  value = column->GetVariantValue(row).ToDouble(&valid);
  return valid && std::isfinite(value);
}

/// A flag cell: a number (non-zero is true) or "true"/"false"; an empty text keeps the default.
bool CellFlag(vtkAbstractArray* column, vtkIdType row, bool& flag)
{
  if (auto* strings = vtkStringArray::SafeDownCast(column))
  {
    std::string text = strings->GetValue(row);
    // On a text of blanks only, find_first_not_of gives npos and the whole text is erased. The
    // next line then gets npos + 1, which wraps to 0, and erases nothing more, so " " ends up as
    // an empty text.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text.empty())
    {
      // Success without writing to flag: the caller's preset value stands.
      return true;
    }
    if (text == "true")
    {
      flag = true;
      return true;
    }
    if (text == "false")
    {
      flag = false;
      return true;
    }
  }
  // Other text falls through to here and is read as a number: "0" gives false, "2" gives true, and
  // "yes" makes the function fail with flag unchanged.
  double value = 0.0;
  if (!CellNumber(column, row, value))
  {
    return false;
  }
  flag = value != 0.0;
  return true;
}
} // namespace

//----------------------------------------------------------------------------
class vtkOrvexMarkupsLogic::vtkInternals
{
public:
  // Kept in order of registration, which is also the order GetNthRegisteredMarkupsType counts in.
  std::vector<RegisteredType> Types;
  // Template for the look of new markups. It is not added to a scene here; its properties are
  // copied to display nodes by SetDisplayNodeToDefaults.
  vtkNew<vtkKivoMarkupsDisplayNode> DefaultDisplayNode;
  // Backs the char pointers that the loaders return; see ReturnIDs.
  std::string ReturnedIDs;
  // The selection node and active list being observed now. Weak pointers do not keep the nodes
  // alive and turn null when a node is deleted, so a stale address is not compared or used.
  vtkWeakPointer<vtkKivoSelectionNode> SelectionNode;
  vtkWeakPointer<vtkKivoMarkupsNode> ActiveNode;

  // Returns a pointer into the vector, which is valid only until a type is registered or
  // unregistered. A null type name finds nothing.
  RegisteredType* Find(const char* markupType)
  {
    if (!markupType)
    {
      return nullptr;
    }
    for (RegisteredType& type : this->Types)
    {
      if (type.MarkupType == markupType)
      {
        return &type;
      }
    }
    return nullptr;
  }

  // Looks up by the prototype's exact class name; a subclass of a registered class is not found
  // unless it is registered itself. The same lifetime limit as for Find applies to the result.
  RegisteredType* FindClass(const std::string& className)
  {
    for (RegisteredType& type : this->Types)
    {
      if (className == type.Node->GetClassName())
      {
        return &type;
      }
    }
    return nullptr;
  }
};

//----------------------------------------------------------------------------
vtkOrvexMarkupsLogic::vtkOrvexMarkupsLogic()
  : Internals(new vtkInternals)
{
  // New() hands over one reference. The registry takes its own in RegisterMarkupsNode, so the two
  // Delete calls only give up the creator's reference and leave the prototypes alive.
  auto add = [this](vtkKivoMarkupsNode* node, vtkKivoMarkupsWidget* widget)
  {
    this->RegisterMarkupsNode(node, widget, true);
    node->Delete();
    widget->Delete();
  };
  add(vtkKivoMarkupsFiducialNode::New(), vtkKivoMarkupsPointListWidget::New());
  add(vtkKivoMarkupsLineNode::New(), vtkKivoMarkupsLineWidget::New());
  add(vtkKivoMarkupsAngleNode::New(), vtkKivoMarkupsAngleWidget::New());
  add(vtkKivoMarkupsCurveNode::New(), vtkKivoMarkupsCurveWidget::New());
  add(vtkKivoMarkupsClosedCurveNode::New(), vtkKivoMarkupsClosedCurveWidget::New());
  add(vtkKivoMarkupsPlaneNode::New(), vtkKivoMarkupsPlaneWidget::New());
  add(vtkKivoMarkupsROINode::New(), vtkKivoMarkupsROIWidget::New());
}

vtkOrvexMarkupsLogic::~vtkOrvexMarkupsLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "RegisteredMarkupsTypes:";
  for (const RegisteredType& type : this->Internals->Types)
  {
    os << " " << type.MarkupType << (type.CreatePushButton ? "" : " (no create button)");
  }
  os << "\n";
  os << indent << "DefaultMarkupsDisplayNode:\n";
  this->Internals->DefaultDisplayNode->PrintSelf(os, indent.GetNextIndent());
  os << indent << "ReturnedIDs: " << this->Internals->ReturnedIDs << "\n";
  os << indent << "ActiveListID: " << this->GetActiveListID() << "\n";
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  if (scene)
  {
    // Types registered while the logic had no scene could not be made known to one; this is where
    // they catch up. Classes the scene already knows are left alone.
    vtkKivoMarkupsNode::RegisterNodeClasses(scene);
    for (const RegisteredType& type : this->Internals->Types)
    {
      if (!scene->IsNodeClassRegistered(type.Node->GetClassName()))
      {
        scene->RegisterNodeClass(type.Node);
      }
    }
  }
  // These two events are what brings OnKivoSceneNodeAdded and OnKivoSceneNodeRemoved into play.
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  events->InsertNextValue(vtkKivoScene::NodeRemovedEvent);
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  // Must follow the change of scene above, since UpdatePlacementValid looks nodes up through
  // GetKivoScene. With a null scene GetSelectionNode gives null, so nothing is listed and the old
  // selection node is let go.
  this->ListPlaceNodeClasses(this->GetSelectionNode(scene));
  this->ObserveSelectionNode(this->GetSelectionNode(scene));
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogic::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene || !node)
  {
    return;
  }
  if (auto* selectionNode = vtkKivoSelectionNode::SafeDownCast(node))
  {
    // Only the singleton counts. A selection node under another ID is neither given the class list
    // nor observed.
    if (node->GetID() && std::string(node->GetID()) == SelectionNodeID)
    {
      this->ListPlaceNodeClasses(selectionNode);
      this->ObserveSelectionNode(selectionNode);
    }
    return;
  }
  // The active list's ID can be set before the node with that ID arrives, for example while a
  // scene is read. This test stands before the import check so that the placement state is also
  // refreshed in that case.
  if (node->GetID() && this->GetActiveListID() == node->GetID())
  {
    this->UpdatePlacementValid();
  }
  // Nodes read from a scene keep what they were saved with.
  if (scene->IsImporting() || scene->IsRestoring() || scene->IsClosing())
  {
    return;
  }
  // Display nodes get the defaults as they enter the scene. A markups node that arrives without a
  // display node is given one, and that new node then comes through here in turn.
  if (auto* displayNode = vtkKivoMarkupsDisplayNode::SafeDownCast(node))
  {
    this->SetDisplayNodeToDefaults(displayNode);
  }
  else if (auto* markupsNode = vtkKivoMarkupsNode::SafeDownCast(node))
  {
    if (!markupsNode->GetDisplayNode())
    {
      this->AddNewDisplayNodeForMarkupsNode(markupsNode);
    }
  }
}

// Lets go of a removed selection node, or looks the active list up again when that is what was
// removed. Removal of other nodes does not affect placement.
void vtkOrvexMarkupsLogic::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (node && node == this->Internals->SelectionNode)
  {
    this->ObserveSelectionNode(nullptr);
  }
  else if (node && node == this->Internals->ActiveNode)
  {
    this->UpdatePlacementValid();
  }
}

// Whatever event the selection node or the active list sends, the answer is a full recomputation,
// so the event and its data are not examined. Events of other objects go to the superclass.
void vtkOrvexMarkupsLogic::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                                  void* callData)
{
  if (caller && (caller == this->Internals->SelectionNode || caller == this->Internals->ActiveNode))
  {
    this->UpdatePlacementValid();
    return;
  }
  this->Superclass::ProcessKivoNodesEvents(caller, event, callData);
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogic::ObserveSelectionNode(vtkKivoSelectionNode* selectionNode)
{
  // Moves the observation from the old selection node to the new one; null only ends it. Calling
  // it again with the same node adds no second observation but still refreshes the placement
  // state.
  vtkObserverManager* observers = this->GetKivoNodesObserverManager();
  if (selectionNode != this->Internals->SelectionNode)
  {
    if (this->Internals->SelectionNode)
    {
      observers->RemoveObjectEvents(this->Internals->SelectionNode);
    }
    this->Internals->SelectionNode = selectionNode;
    if (selectionNode)
    {
      vtkNew<vtkIntArray> events;
      // Only these two changes are listened to. UpdatePlacementValid writes to the selection node
      // itself, and observing every modification of it would bring that write back here.
      events->InsertNextValue(vtkKivoSelectionNode::ActivePlaceNodeIDChangedEvent);
      events->InsertNextValue(vtkKivoSelectionNode::ActivePlaceNodeClassNameChangedEvent);
      observers->AddObjectEvents(selectionNode, events);
    }
  }
  this->UpdatePlacementValid();
}

// Works out afresh which list is active from the ID in the selection node, moves the observation
// to it, and then writes the placement flag. The observation is updated even when the flag is left
// alone, because the early return comes after it.
void vtkOrvexMarkupsLogic::UpdatePlacementValid()
{
  vtkKivoSelectionNode* selectionNode = this->Internals->SelectionNode;
  vtkKivoScene* scene = this->GetKivoScene();
  const char* activeID = selectionNode ? selectionNode->GetActivePlaceNodeID() : nullptr;
  // Null when there is no ID, when the ID is not in the scene, or when it belongs to something
  // other than a markups node.
  auto* active =
    scene && activeID ? vtkKivoMarkupsNode::SafeDownCast(scene->GetNodeByID(activeID)) : nullptr;
  vtkObserverManager* observers = this->GetKivoNodesObserverManager();
  if (active != this->Internals->ActiveNode)
  {
    if (this->Internals->ActiveNode)
    {
      observers->RemoveObjectEvents(this->Internals->ActiveNode);
    }
    this->Internals->ActiveNode = active;
    if (active)
    {
      // Every change of the points ends with one Modified.
      observers->AddObjectEvents(active, nullptr);
    }
  }
  // Other placeable classes keep what their owners say.
  const char* className = selectionNode ? selectionNode->GetActivePlaceNodeClassName() : nullptr;
  if (!selectionNode || (className && *className && !this->Internals->FindClass(className)))
  {
    return;
  }
  // A list that can grow takes a point without a look at every point's status.
  const int maximum = active ? active->GetMaximumNumberOfControlPoints() : 0;
  // A negative maximum means no limit. With a maximum of 2 and one point placed, 1 < 2 lets the
  // list grow; with two points it cannot, and the answer then depends on whether the placement is
  // complete.
  const bool canGrow = active && !active->GetFixedNumberOfControlPoints() &&
                       (maximum < 0 || active->GetNumberOfControlPoints() < maximum);
  // Without an active list both parts are false, so placement is reported as not valid.
  selectionNode->SetActivePlaceNodePlacementValid(
    canGrow || (active && !active->GetControlPointPlacementComplete()));
}

//----------------------------------------------------------------------------
vtkKivoSelectionNode* vtkOrvexMarkupsLogic::GetSelectionNode(vtkKivoScene* scene)
{
  return scene ? vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID(SelectionNodeID)) : nullptr;
}

void vtkOrvexMarkupsLogic::ListPlaceNodeClasses(vtkKivoSelectionNode* selectionNode)
{
  if (!selectionNode)
  {
    return;
  }
  // Offers every registered type for placing, with the icon and display name its prototype
  // supplies. RegisterMarkupsNode does the same for a single type added later.
  for (const RegisteredType& type : this->Internals->Types)
  {
    selectionNode->AddNewPlaceNodeClassNameToList(type.Node->GetClassName(),
                                                  type.Node->GetPlaceAddIcon(),
                                                  type.Node->GetTypeDisplayName().c_str());
  }
}

//----------------------------------------------------------------------------
vtkKivoMarkupsDisplayNode* vtkOrvexMarkupsLogic::GetDefaultMarkupsDisplayNode()
{
  // This is the live object and not a copy: a change made to it affects display nodes that get the
  // defaults from then on, but not those already set up.
  return this->Internals->DefaultDisplayNode;
}

namespace
{
/// Every display property of the source, leaving the target's visibility and view list: they
/// say where one node is shown, not how markups look.
void CopyDisplayProperties(vtkKivoMarkupsDisplayNode* source, vtkKivoMarkupsDisplayNode* target)
{
  // CopyContent overwrites these two along with the rest, so they are saved by value first and put
  // back afterwards.
  const int visibility = target->GetVisibility();
  const std::vector<std::string> views = target->GetViewNodeIDs();
  // Holds back the change notifications, so observers do not see the moment in which the target
  // has the source's visibility and views.
  int wasModifying = target->StartModify();
  target->CopyContent(source);
  target->SetVisibility(visibility);
  // The list is rebuilt only if the copy has changed it, which spares needless edits of the view
  // references.
  if (target->GetViewNodeIDs() != views)
  {
    target->RemoveAllViewNodeIDs();
    for (const std::string& id : views)
    {
      target->AddViewNodeID(id.c_str());
    }
  }
  target->EndModify(wasModifying);
}
} // namespace

// Takes the look of the given node as the new defaults. The node is only read, and later changes
// to it do not reach the defaults.
void vtkOrvexMarkupsLogic::SetDefaultsFromDisplayNode(vtkKivoMarkupsDisplayNode* displayNode)
{
  if (!displayNode)
  {
    vtkErrorMacro("SetDefaultsFromDisplayNode: no display node");
    return;
  }
  CopyDisplayProperties(displayNode, this->Internals->DefaultDisplayNode);
}

// Counterpart of SetDefaultsFromDisplayNode, with source and target swapped. The node-added
// handler and AddNewDisplayNodeForMarkupsNode both use it.
void vtkOrvexMarkupsLogic::SetDisplayNodeToDefaults(vtkKivoMarkupsDisplayNode* displayNode)
{
  if (!displayNode)
  {
    vtkErrorMacro("SetDisplayNodeToDefaults: no display node");
    return;
  }
  CopyDisplayProperties(this->Internals->DefaultDisplayNode, displayNode);
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogic::RegisterMarkupsNode(vtkKivoMarkupsNode* nodePrototype,
                                               vtkKivoMarkupsWidget* widgetPrototype,
                                               bool createPushButton)
{
  // Both prototypes are required, as is a markup type, since that is the registry's key. A refused
  // call leaves the registry unchanged.
  if (!nodePrototype || !widgetPrototype || !nodePrototype->GetMarkupType())
  {
    vtkErrorMacro("RegisterMarkupsNode: a node and a widget prototype are needed");
    return;
  }
  const std::string markupType = nodePrototype->GetMarkupType();
  // Registering a known type again replaces its prototypes and button flag in the existing entry,
  // so the type keeps its position and is not listed twice.
  RegisteredType* type = this->Internals->Find(markupType.c_str());
  if (!type)
  {
    this->Internals->Types.emplace_back();
    type = &this->Internals->Types.back();
    type->MarkupType = markupType;
  }
  type->Node = nodePrototype;
  type->Widget = widgetPrototype;
  type->CreatePushButton = createPushButton;

  // Without a scene the entry is merely stored, as happens in the constructor;
  // SetKivoSceneInternal passes it on once a scene is set.
  if (vtkKivoScene* scene = this->GetKivoScene())
  {
    if (!scene->IsNodeClassRegistered(nodePrototype->GetClassName()))
    {
      scene->RegisterNodeClass(nodePrototype);
    }
    if (vtkKivoSelectionNode* selectionNode = this->GetSelectionNode(scene))
    {
      selectionNode->AddNewPlaceNodeClassNameToList(nodePrototype->GetClassName(),
                                                    nodePrototype->GetPlaceAddIcon(),
                                                    nodePrototype->GetTypeDisplayName().c_str());
    }
  }
  // The event carries the markup type as a C string. It belongs to a local variable, so an
  // observer that wants to keep it must copy it during the call.
  this->InvokeEvent(MarkupRegistered, const_cast<char*>(markupType.c_str()));
}

// Removes the entry with the same markup type as the given node, which need not be the very
// prototype that was registered. An unknown type is ignored without an event. The class stays
// registered in the scene, so nodes of it are not affected.
void vtkOrvexMarkupsLogic::UnregisterMarkupsNode(vtkKivoMarkupsNode* nodePrototype)
{
  if (!nodePrototype || !nodePrototype->GetMarkupType())
  {
    return;
  }
  const std::string markupType = nodePrototype->GetMarkupType();
  auto& types = this->Internals->Types;
  auto it = std::find_if(types.begin(), types.end(),
                         [&markupType](const RegisteredType& type)
                         { return type.MarkupType == markupType; });
  if (it == types.end())
  {
    return;
  }
  // Copied before the erase, which destroys the entry and may release the last reference to the
  // prototype. It is taken from the entry and not from the argument, as those two objects can
  // differ.
  const std::string className = it->Node->GetClassName();
  types.erase(it);
  if (vtkKivoSelectionNode* selectionNode = this->GetSelectionNode(this->GetKivoScene()))
  {
    selectionNode->RemovePlaceNodeClassNameFromList(className.c_str());
  }
  this->InvokeEvent(MarkupUnregistered, const_cast<char*>(markupType.c_str()));
}

std::list<std::string> vtkOrvexMarkupsLogic::GetRegisteredMarkupsTypes()
{
  std::list<std::string> types;
  for (const RegisteredType& type : this->Internals->Types)
  {
    types.push_back(type.MarkupType);
  }
  return types;
}

int vtkOrvexMarkupsLogic::GetNumberOfRegisteredMarkupsTypes()
{
  return static_cast<int>(this->Internals->Types.size());
}

// An index out of range gives an empty string, so 7 is out of range while seven types are
// registered.
std::string vtkOrvexMarkupsLogic::GetNthRegisteredMarkupsType(int n)
{
  if (n < 0 || n >= this->GetNumberOfRegisteredMarkupsTypes())
  {
    return std::string();
  }
  return this->Internals->Types[static_cast<size_t>(n)].MarkupType;
}

// Gives the registered prototype itself, not a new node, and null for an unknown type. The
// registry keeps ownership.
vtkKivoMarkupsNode* vtkOrvexMarkupsLogic::GetNodeByMarkupsType(const char* markupType)
{
  RegisteredType* type = this->Internals->Find(markupType);
  return type ? type->Node.Get() : nullptr;
}

vtkKivoMarkupsWidget* vtkOrvexMarkupsLogic::GetWidgetByMarkupsType(const char* markupType)
{
  RegisteredType* type = this->Internals->Find(markupType);
  return type ? type->Widget.Get() : nullptr;
}

bool vtkOrvexMarkupsLogic::GetCreateMarkupsPushButton(const char* markupType)
{
  RegisteredType* type = this->Internals->Find(markupType);
  return type && type->CreatePushButton;
}

//----------------------------------------------------------------------------
std::string vtkOrvexMarkupsLogic::GetSelectionNodeID()
{
  return this->GetSelectionNode(this->GetKivoScene()) ? SelectionNodeID : "";
}

std::string vtkOrvexMarkupsLogic::GetActiveListID()
{
  vtkKivoSelectionNode* selectionNode = this->GetSelectionNode(this->GetKivoScene());
  const char* id = selectionNode ? selectionNode->GetActivePlaceNodeID() : nullptr;
  return id ? id : "";
}

// The node's own scene takes precedence over the logic's, so a list in another scene becomes
// active there. Null clears the active ID and leaves the class name as it is.
void vtkOrvexMarkupsLogic::SetActiveList(vtkKivoMarkupsNode* markupsNode)
{
  vtkKivoScene* scene =
    markupsNode && markupsNode->GetScene() ? markupsNode->GetScene() : this->GetKivoScene();
  vtkKivoSelectionNode* selectionNode = this->GetSelectionNode(scene);
  if (!selectionNode)
  {
    vtkWarningMacro("SetActiveList: the scene has no selection node");
    return;
  }
  if (!markupsNode)
  {
    selectionNode->SetActivePlaceNodeID(nullptr);
    return;
  }
  // The class goes first: when the change of ID is announced, UpdatePlacementValid then already
  // finds the class name that belongs to this list.
  selectionNode->SetReferenceActivePlaceNodeClassName(markupsNode->GetClassName());
  selectionNode->SetActivePlaceNodeID(markupsNode->GetID());
}

//----------------------------------------------------------------------------
vtkKivoMarkupsNode* vtkOrvexMarkupsLogic::AddNewMarkupsNode(std::string className,
                                                            std::string nodeName,
                                                            vtkKivoScene* scene)
{
  // Creates a node of a registered class, adds it with a display node and makes it the active
  // list. A null scene stands for the logic's own. The failures below return null before anything
  // has been added.
  if (!scene)
  {
    scene = this->GetKivoScene();
  }
  if (!scene)
  {
    vtkErrorMacro("AddNewMarkupsNode: no scene");
    return nullptr;
  }
  RegisteredType* type = this->Internals->FindClass(className);
  if (!type)
  {
    vtkErrorMacro("AddNewMarkupsNode: " << className << " is not a registered markups class");
    return nullptr;
  }
  // CreateNodeByClass can only make classes the scene knows, and a scene passed in by the caller
  // may not have been through SetKivoSceneInternal. The standard classes are tried first, then the
  // registered prototype.
  if (!scene->IsNodeClassRegistered(className))
  {
    vtkKivoMarkupsNode::RegisterNodeClasses(scene);
    if (!scene->IsNodeClassRegistered(className))
    {
      scene->RegisterNodeClass(type->Node);
    }
  }
  vtkSmartPointer<vtkKivoNode> created;
  // CreateNodeByClass returns a reference the caller owns, and TakeReference adopts it without
  // adding another. After return the scene's reference is what keeps the node alive.
  created.TakeReference(scene->CreateNodeByClass(className.c_str()));
  auto* node = vtkKivoMarkupsNode::SafeDownCast(created);
  if (!node)
  {
    vtkErrorMacro("AddNewMarkupsNode: the scene cannot make a node of class " << className);
    return nullptr;
  }
  if (nodeName.empty())
  {
    nodeName = scene->GetUniqueNameByString(node->GetDefaultNodeNamePrefix());
  }
  node->SetName(nodeName.c_str());
  if (!scene->AddNode(node))
  {
    vtkErrorMacro("AddNewMarkupsNode: the node cannot be added to the scene");
    return nullptr;
  }
  // In the logic's own scene the node-added handler has normally done this already, and the call
  // just finds that display node. In another scene the handler is not called and the display node
  // is made here.
  this->AddNewDisplayNodeForMarkupsNode(node);
  this->SetActiveList(node);
  return node;
}

//----------------------------------------------------------------------------
std::string vtkOrvexMarkupsLogic::AddNewDisplayNodeForMarkupsNode(vtkKivoNode* node)
{
  auto* markupsNode = vtkKivoMarkupsNode::SafeDownCast(node);
  if (!markupsNode || !markupsNode->GetScene())
  {
    vtkErrorMacro("AddNewDisplayNodeForMarkupsNode: not a markups node in a scene");
    return std::string();
  }
  // An existing display node is kept and its properties are not reset to the defaults.
  if (vtkKivoDisplayNode* existing = markupsNode->GetDisplayNode())
  {
    return existing->GetID() ? existing->GetID() : "";
  }
  // The node adds the display class of its type; the defaults then go on it here, also where
  // the scene is not the logic's.
  markupsNode->CreateDefaultDisplayNodes();
  vtkKivoMarkupsDisplayNode* displayNode = markupsNode->GetMarkupsDisplayNode();
  if (!displayNode)
  {
    vtkErrorMacro("AddNewDisplayNodeForMarkupsNode: no display node could be added");
    return std::string();
  }
  this->SetDisplayNodeToDefaults(displayNode);
  return displayNode->GetID() ? displayNode->GetID() : "";
}

//----------------------------------------------------------------------------
char* vtkOrvexMarkupsLogic::ReturnIDs(const std::string& ids)
{
  // The returned pointer leads into this member, so it is valid until the next call and must not
  // be freed by the caller.
  this->Internals->ReturnedIDs = ids;
  return &this->Internals->ReturnedIDs[0];
}

// Point list files (.fcsv) take the first branch and give one node; other files are read as
// markups JSON, which may hold several. The result is one ID or a comma-separated list, or null on
// failure. Loading does not change the active list.
char* vtkOrvexMarkupsLogic::LoadMarkups(const char* fileName, const char* nodeName,
                                        vtkKivoMessageCollection* userMessages)
{
  vtkKivoScene* scene = this->GetKivoScene();
  const std::string file = fileName ? fileName : "";
  if (!scene || file.empty())
  {
    Report(userMessages, vtkCommand::ErrorEvent,
           scene ? "Loading markups failed: no file name" : "Loading markups failed: no scene");
    return nullptr;
  }
  const std::string name = nodeName ? nodeName : "";

  if (EndsWithNoCase(file, ".fcsv"))
  {
    // Read before anything is added: a file that cannot be read leaves the scene as it was.
    RegisteredType* type = this->Internals->Find("Fiducial");
    vtkNew<vtkKivoMarkupsFiducialStorageNode> storageNode;
    storageNode->SetFileName(file.c_str());
    vtkSmartPointer<vtkKivoNode> created;
    if (type)
    {
      // The instance comes from the registered prototype, so a replacement registered for this
      // type is what gets loaded. If the type was unregistered, created stays null and the load is
      // refused below.
      created.TakeReference(type->Node->CreateNodeInstance());
    }
    auto* node = vtkKivoMarkupsNode::SafeDownCast(created);
    if (!node)
    {
      Report(userMessages, vtkCommand::ErrorEvent,
             "Loading markups failed: point lists are not a registered markup type: " + file);
      return nullptr;
    }
    const bool read = storageNode->ReadData(node) != 0;
    if (userMessages)
    {
      userMessages->AddMessages(storageNode->GetUserMessages());
    }
    if (!read)
    {
      // The general message is added only when there is no error in the collection yet, so a more
      // precise one from the reader is not followed by a vague one.
      if (!userMessages || userMessages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) == 0)
      {
        Report(userMessages, vtkCommand::ErrorEvent, "Loading markups failed: " + file);
      }
      return nullptr;
    }
    if (!scene->IsNodeClassRegistered(node->GetClassName()))
    {
      vtkKivoMarkupsNode::RegisterNodeClasses(scene);
    }
    // A given name wins over the file's base name. Both go through GetUniqueNameByString, so
    // loading a file twice does not give two nodes the same name.
    node->SetName(scene
                    ->GetUniqueNameByString(
                      (name.empty() ? BaseNameOf(storageNode, file.c_str()) : name).c_str())
                    .c_str());
    // The storage node enters the scene first because it has no usable ID until then, and the
    // markups node refers to it by ID.
    scene->AddNode(storageNode);
    scene->AddNode(node);
    node->SetAndObserveStorageNodeID(storageNode->GetID());
    this->AddNewDisplayNodeForMarkupsNode(node);
    return this->ReturnIDs(node->GetID());
  }

  // Markups JSON: the whole file is checked, and every type known, before a node is added.
  vtkNew<vtkKivoMarkupsJsonStorageNode> storageNode;
  storageNode->SetFileName(file.c_str());
  std::vector<std::string> types;
  // Gives one entry for each markup in the file, so its size is the number of markups and a
  // position in it serves as the markup's index in the loop below.
  const bool readable = storageNode->GetMarkupsTypesInFile(file.c_str(), types);
  // Passes on what the storage node has reported and returns null, so that callers can write
  // "return fail(...)". A given reason is always added; with an empty one the general message
  // appears only if no error has been recorded.
  auto fail = [&](const std::string& reason) -> char*
  {
    if (userMessages)
    {
      userMessages->AddMessages(storageNode->GetUserMessages());
    }
    if (!reason.empty() || !userMessages ||
        userMessages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) == 0)
    {
      Report(userMessages, vtkCommand::ErrorEvent,
             "Loading markups failed: " + file + (reason.empty() ? "" : ": " + reason));
    }
    return nullptr;
  };
  if (!readable)
  {
    return fail("");
  }
  // A file that reads well but holds nothing counts as a failure, so a successful load yields at
  // least one ID.
  if (types.empty())
  {
    return fail("the file holds no markups");
  }
  for (const std::string& type : types)
  {
    if (!this->Internals->Find(type.c_str()))
    {
      return fail("\"" + type + "\" is not a registered markup type");
    }
  }

  // Warnings of the file are told once: each markup below reads it again.
  if (userMessages)
  {
    userMessages->AddMessages(storageNode->GetUserMessages());
  }
  // Cleared after they were passed on, so a failure in the loop reports only what the failing read
  // adds and not the same warnings again.
  storageNode->GetUserMessages()->ClearMessages();

  std::vector<vtkSmartPointer<vtkKivoNode>> added;
  scene->AddNode(storageNode);
  // First in the list, which makes RemoveAdded take it out last. The smart pointers also keep the
  // nodes alive if the scene drops them in between.
  added.emplace_back(storageNode.Get());
  std::string ids;
  for (size_t i = 0; i < types.size(); ++i)
  {
    vtkKivoMarkupsNode* node = storageNode->AddNewMarkupsNodeFromFile(
      file.c_str(), name.empty() ? nullptr : name.c_str(), static_cast<int>(i));
    // All or nothing: if the third of four markups fails, the two already added are removed again
    // together with their display nodes and the storage node.
    if (!node)
    {
      RemoveAdded(scene, added);
      return fail("");
    }
    added.emplace_back(node);
    this->AddNewDisplayNodeForMarkupsNode(node);
    // The comma goes in front of every ID but the first, so three nodes give "a,b,c" without a
    // trailing comma.
    ids += (ids.empty() ? "" : ",") + std::string(node->GetID());
  }
  if (types.size() == 1)
  {
    // With one markup the list holds the storage node and then that node, so the last entry is the
    // markups node.
    vtkKivoMarkupsNode::SafeDownCast(added.back())
      ->SetAndObserveStorageNodeID(storageNode->GetID());
  }
  else
  {
    // Several markups share no file a storage node could write back.
    scene->RemoveNode(storageNode);
  }
  storageNode->GetUserMessages()->ClearMessages();
  return this->ReturnIDs(ids);
}

//----------------------------------------------------------------------------
char* vtkOrvexMarkupsLogic::LoadAnnotation(const char* fileName, const char* name, int fileType)
{
  vtkKivoScene* scene = this->GetKivoScene();
  const std::string file = fileName ? fileName : "";
  if (!scene || file.empty())
  {
    vtkErrorMacro("LoadAnnotation: a scene and a file name are needed");
    return nullptr;
  }
  // Chooses the markups class by the kind of annotation: 1 gives a point list, 2 a line, 3 an ROI.
  // Any other number leaves the name null and ends in the error below, as does a class that is no
  // longer registered.
  const char* className = fileType == 1   ? "vtkKivoMarkupsFiducialNode"
                          : fileType == 2 ? "vtkKivoMarkupsLineNode"
                          : fileType == 3 ? "vtkKivoMarkupsROINode"
                                          : nullptr;
  RegisteredType* type = className ? this->Internals->FindClass(className) : nullptr;
  if (!type)
  {
    vtkErrorMacro("LoadAnnotation: " << file << ": the kind " << fileType
                                     << " is not a point list (1), line (2) or ROI (3)");
    return nullptr;
  }

  // Used only to read the file and form the name. It is not added to the scene, so the loaded node
  // keeps no link to the annotation file.
  vtkNew<vtkKivoAnnotationStorageNode> storageNode;
  storageNode->SetFileName(file.c_str());
  vtkNew<vtkKivoAnnotationNode> annotation;
  if (!storageNode->ReadData(annotation))
  {
    vtkErrorMacro("LoadAnnotation: " << storageNode->GetUserMessages()->GetAllMessagesAsText());
    return nullptr;
  }
  const int count = annotation->GetNumberOfControlPoints();
  // A line needs its two ends and an ROI its centre and radius. A point list may be empty.
  const int needed = fileType == 1 ? 0 : 2;
  if (count < needed)
  {
    vtkErrorMacro("LoadAnnotation: " << file << " holds " << count << " points, " << needed
                                     << " are needed");
    return nullptr;
  }

  // The node is filled before it enters the scene, so a refused file adds nothing.
  vtkSmartPointer<vtkKivoNode> created;
  created.TakeReference(type->Node->CreateNodeInstance());
  auto* node = vtkKivoMarkupsNode::SafeDownCast(created);
  if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    // For an ROI the first point is the centre and the second holds the radii along the three
    // axes, not a position. The centre is copied before the second call, so it does not depend on
    // the first pointer staying valid.
    const double* c = annotation->GetControlPointCoordinates(0);
    const double center[3] = { c[0], c[1], c[2] };
    const double* r = annotation->GetControlPointCoordinates(1);
    // Zero passes; a negative radius in any of the three directions refuses the file.
    if (r[0] < 0.0 || r[1] < 0.0 || r[2] < 0.0)
    {
      vtkErrorMacro("LoadAnnotation: " << file << ": the ROI radius is negative");
      return nullptr;
    }
    roi->SetXYZ(center[0], center[1], center[2]);
    roi->SetRadiusXYZ(r[0], r[1], r[2]);
  }
  else
  {
    std::vector<vtkKivoMarkupsNode::ControlPointData> points;
    // A line takes just the first two points, so a file with five gives a line through points 0
    // and 1. A point list takes them all.
    const int used = fileType == 2 ? 2 : count;
    for (int i = 0; i < used; ++i)
    {
      vtkKivoMarkupsNode::ControlPointData point;
      const double* position = annotation->GetControlPointCoordinates(i);
      std::copy(position, position + 3, point.Position);
      // Labels are made anew in the node's own format and counted from 1; selection and visibility
      // come from the file.
      point.Label = node->GenerateControlPointLabel(i + 1);
      point.Selected = annotation->GetControlPointSelected(i) != 0;
      point.Visibility = annotation->GetControlPointVisible(i) != 0;
      points.push_back(point);
    }
    // The node may refuse the points. It is not in the scene yet, so giving up here only releases
    // it.
    if (!node->SetControlPointsData(points))
    {
      vtkErrorMacro("LoadAnnotation: " << file << ": the points cannot be taken");
      return nullptr;
    }
  }

  std::string nodeName = name ? name : "";
  if (nodeName.empty())
  {
    nodeName = BaseNameOf(storageNode, file.c_str());
  }
  if (!scene->IsNodeClassRegistered(node->GetClassName()))
  {
    vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  }
  node->SetName(scene->GetUniqueNameByString(nodeName.c_str()).c_str());
  scene->AddNode(node);
  this->AddNewDisplayNodeForMarkupsNode(node);
  return this->ReturnIDs(node->GetID());
}

//----------------------------------------------------------------------------
namespace
{
/// The node of that ID in the scene and point n's world position, when it is defined.
vtkKivoMarkupsNode* DefinedPoint(vtkKivoScene* scene, const char* id, int n, double position[3])
{
  // Checks the scene, ID, node type, index range and position status in one place for the callers
  // below. Position is written only on success, so it must not be read after a null result. A
  // non-null result also proves that the scene is not null.
  auto* node = scene && id ? vtkKivoMarkupsNode::SafeDownCast(scene->GetNodeByID(id)) : nullptr;
  if (!node || n < 0 || n >= node->GetNumberOfControlPoints() ||
      node->GetNthControlPointPositionStatus(n) != vtkKivoMarkupsNode::PositionDefined)
  {
    return nullptr;
  }
  node->GetNthControlPointPositionWorld(n, position);
  return node;
}
} // namespace

// Moves slice views to the point by centring on it or just by offsetting the slice. A negative
// view group means all groups, and a null exclude leaves no slice out. An undefined or missing
// point moves nothing.
void vtkOrvexMarkupsLogic::JumpSlicesToNthPointInMarkup(const char* id, int n, bool centered,
                                                        int viewGroup, vtkKivoSliceNode* exclude)
{
  vtkKivoScene* scene = this->GetKivoScene();
  double position[3];
  if (!DefinedPoint(scene, id, n, position))
  {
    return;
  }
  std::vector<vtkKivoNode*> sliceNodes;
  scene->GetNodesByClass("vtkKivoSliceNode", sliceNodes);
  for (vtkKivoNode* node : sliceNodes)
  {
    auto* sliceNode = vtkKivoSliceNode::SafeDownCast(node);
    if (!sliceNode || sliceNode == exclude ||
        (viewGroup >= 0 && sliceNode->GetViewGroup() != viewGroup))
    {
      continue;
    }
    if (centered)
    {
      sliceNode->JumpSliceByCentering(position[0], position[1], position[2]);
    }
    else
    {
      sliceNode->JumpSliceByOffsetting(position[0], position[1], position[2]);
    }
  }
}

// Turns every camera in the scene towards the point by setting the focal point; the camera
// positions are not set here.
void vtkOrvexMarkupsLogic::FocusCamerasOnNthPointInMarkup(const char* id, int n)
{
  vtkKivoScene* scene = this->GetKivoScene();
  double position[3];
  if (!DefinedPoint(scene, id, n, position))
  {
    return;
  }
  std::vector<vtkKivoNode*> cameraNodes;
  scene->GetNodesByClass("vtkKivoCameraNode", cameraNodes);
  for (vtkKivoNode* node : cameraNodes)
  {
    if (auto* cameraNode = vtkKivoCameraNode::SafeDownCast(node))
    {
      cameraNode->SetFocalPoint(position);
    }
  }
}

// Same for a single camera. An ID that is missing or belongs to no camera node is ignored without
// a message.
void vtkOrvexMarkupsLogic::FocusCameraOnNthPointInMarkup(const char* cameraNodeID, const char* id,
                                                         int n)
{
  vtkKivoScene* scene = this->GetKivoScene();
  auto* cameraNode = scene && cameraNodeID
                       ? vtkKivoCameraNode::SafeDownCast(scene->GetNodeByID(cameraNodeID))
                       : nullptr;
  double position[3];
  if (cameraNode && DefinedPoint(scene, id, n, position))
  {
    cameraNode->SetFocalPoint(position);
  }
}

//----------------------------------------------------------------------------
namespace
{
// Applies change to each point in index order and holds back the node's notifications until the
// end, so observers, UpdatePlacementValid among them, are not called once for every point. A null
// node is accepted, which is why the methods below do not test for it.
template<class Change>
void ForAllPoints(vtkKivoMarkupsNode* node, Change change)
{
  if (!node)
  {
    return;
  }
  int wasModifying = node->StartModify();
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    change(node, i);
  }
  node->EndModify(wasModifying);
}
} // namespace

void vtkOrvexMarkupsLogic::SetAllControlPointsVisibility(vtkKivoMarkupsNode* node, bool visible)
{
  ForAllPoints(node, [visible](vtkKivoMarkupsNode* m, int i)
               { m->SetNthControlPointVisibility(i, visible); });
}

// Flips each point on its own, so a mixed list stays mixed: shown, hidden, shown becomes hidden,
// shown, hidden.
void vtkOrvexMarkupsLogic::ToggleAllControlPointsVisibility(vtkKivoMarkupsNode* node)
{
  ForAllPoints(node, [](vtkKivoMarkupsNode* m, int i)
               { m->SetNthControlPointVisibility(i, !m->GetNthControlPointVisibility(i)); });
}

void vtkOrvexMarkupsLogic::SetAllControlPointsLocked(vtkKivoMarkupsNode* node, bool locked)
{
  ForAllPoints(node,
               [locked](vtkKivoMarkupsNode* m, int i) { m->SetNthControlPointLocked(i, locked); });
}

void vtkOrvexMarkupsLogic::ToggleAllControlPointsLocked(vtkKivoMarkupsNode* node)
{
  ForAllPoints(node, [](vtkKivoMarkupsNode* m, int i)
               { m->SetNthControlPointLocked(i, !m->GetNthControlPointLocked(i)); });
}

void vtkOrvexMarkupsLogic::SetAllControlPointsSelected(vtkKivoMarkupsNode* node, bool selected)
{
  ForAllPoints(node, [selected](vtkKivoMarkupsNode* m, int i)
               { m->SetNthControlPointSelected(i, selected); });
}

void vtkOrvexMarkupsLogic::ToggleAllControlPointsSelected(vtkKivoMarkupsNode* node)
{
  ForAllPoints(node, [](vtkKivoMarkupsNode* m, int i)
               { m->SetNthControlPointSelected(i, !m->GetNthControlPointSelected(i)); });
}

// Rebuilds each label in the node's current format around the number the old label carried. The
// number is the last run of digits: "P12-3" keeps 3, and a label without digits takes the point's
// place in the list, counted from 1.
void vtkOrvexMarkupsLogic::RenameAllControlPointsFromCurrentFormat(vtkKivoMarkupsNode* node)
{
  const std::string nodeName = node && node->GetName() ? node->GetName() : "";
  ForAllPoints(node,
               [&nodeName](vtkKivoMarkupsNode* m, int i)
               {
                 std::string label = m->GetNthControlPointLabel(i);
                 // The node's name may hold digits of its own ("F_2-7").
                 for (size_t at = nodeName.empty() ? std::string::npos : label.find(nodeName);
                      at != std::string::npos; at = label.find(nodeName, at))
                 {
                   // A blank takes the name's place so that digits on either side do not join:
                   // with the name "F", "1F2" becomes "1 2" and gives 2, not 12. "F_2-7" with the
                   // name "F_2" becomes " -7" and gives 7.
                   label.replace(at, nodeName.size(), " ");
                 }
                 int number = i + 1;
                 size_t end = label.find_last_of("0123456789");
                 if (end != std::string::npos)
                 {
                   // Finds the last character before the run that is not a digit; the run starts
                   // right after it, or at 0 if there is none. For "P12" end is 2 and start is 1,
                   // giving "12".
                   size_t start = label.find_last_not_of("0123456789", end);
                   start = start == std::string::npos ? 0 : start + 1;
                   std::string digits = label.substr(start, end - start + 1);
                   // Drops leading zeros but keeps at least one digit: "007" becomes "7". For
                   // "000" find_first_not_of gives npos, the minimum is 2, and "0" remains. Doing
                   // this before the length test lets a short number with many zeros through.
                   digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
                   // Longer numbers would not fit an int: such labels count as without one.
                   if (digits.size() <= 9)
                   {
                     number = std::stoi(digits);
                   }
                 }
                 m->SetNthControlPointLabel(i, m->GenerateControlPointLabel(number));
               });
}

//----------------------------------------------------------------------------
bool vtkOrvexMarkupsLogic::ExportControlPointsToTable(vtkKivoMarkupsNode* node,
                                                      vtkKivoTableNode* tableNode,
                                                      int coordinateSystem)
{
  // Writes one row for each point into a new table that takes the place of the node's present one.
  // The column names are those ImportControlPointsFromTable looks for, so renaming one here means
  // renaming it there.
  if (!node || !tableNode)
  {
    vtkGenericWarningMacro("ExportControlPointsToTable: a markups node and a table are needed");
    return false;
  }
  if (coordinateSystem != 0 && coordinateSystem != 1)
  {
    vtkGenericWarningMacro("ExportControlPointsToTable: coordinate system "
                           << coordinateSystem << " is neither RAS (0) nor LPS (1)");
    return false;
  }
  // The two systems differ in the direction of the first two axes, so only those are negated: (10,
  // -5, 3) in RAS is written as l = -10, p = 5, s = 3. The column names tell the import which
  // system was used.
  const bool lps = coordinateSystem == 1;
  vtkNew<vtkTable> table;
  vtkNew<vtkStringArray> labels;
  labels->SetName("label");
  vtkNew<vtkDoubleArray> x, y, z;
  x->SetName(lps ? "l" : "r");
  y->SetName(lps ? "p" : "a");
  z->SetName("s");
  vtkNew<vtkIntArray> defined, selected, visible, locked;
  defined->SetName("defined");
  selected->SetName("selected");
  visible->SetName("visible");
  locked->SetName("locked");
  vtkNew<vtkStringArray> descriptions;
  descriptions->SetName("description");

  std::vector<vtkKivoMarkupsNode::ControlPointData> points;
  node->GetControlPointsData(points);
  for (const vtkKivoMarkupsNode::ControlPointData& point : points)
  {
    labels->InsertNextValue(point.Label);
    x->InsertNextValue(lps ? -point.Position[0] : point.Position[0]);
    y->InsertNextValue(lps ? -point.Position[1] : point.Position[1]);
    z->InsertNextValue(point.Position[2]);
    // Points without a defined position are exported too, so rows and point indices stay in step.
    // This column marks which coordinates count.
    defined->InsertNextValue(point.PositionStatus == vtkKivoMarkupsNode::PositionDefined);
    selected->InsertNextValue(point.Selected);
    visible->InsertNextValue(point.Visibility);
    locked->InsertNextValue(point.Locked);
    descriptions->InsertNextValue(point.Description);
  }
  // The casts give the braced list a single element type, which the range loop cannot deduce from
  // vtkNew objects of different classes. The order here is the column order of the table.
  for (vtkAbstractArray* column :
       { static_cast<vtkAbstractArray*>(labels), static_cast<vtkAbstractArray*>(x),
         static_cast<vtkAbstractArray*>(y), static_cast<vtkAbstractArray*>(z),
         static_cast<vtkAbstractArray*>(defined), static_cast<vtkAbstractArray*>(selected),
         static_cast<vtkAbstractArray*>(visible), static_cast<vtkAbstractArray*>(locked),
         static_cast<vtkAbstractArray*>(descriptions) })
  {
    table->AddColumn(column);
  }
  tableNode->SetAndObserveTable(table);
  return true;
}

bool vtkOrvexMarkupsLogic::ImportControlPointsFromTable(vtkKivoMarkupsNode* node,
                                                        vtkKivoTableNode* tableNode, int startRow,
                                                        int numberOfRows)
{
  // Reads a range of rows into a separate list and hands it to the node in one call at the end. A
  // bad cell in the last row therefore makes the import fail before the node has been given any of
  // the points.
  vtkTable* table = tableNode ? tableNode->GetTable() : nullptr;
  if (!node || !table)
  {
    vtkGenericWarningMacro("ImportControlPointsFromTable: a markups node and a table are needed");
    return false;
  }
  auto column = [table](const char* name) { return table->GetColumnByName(name); };
  bool lps = false;
  vtkAbstractArray* x = column("r");
  vtkAbstractArray* y = column("a");
  vtkAbstractArray* z = column("s");
  // RAS is preferred if both sets of columns are there. The pairs are not mixed: with only one of
  // "r" and "a" present, both are looked up again as "l" and "p". "s" is common to both.
  if (!x || !y)
  {
    x = column("l");
    y = column("p");
    lps = true;
  }
  if (!x || !y || !z)
  {
    vtkErrorWithObjectMacro(node, "ImportControlPointsFromTable: the table has no position "
                                  "columns (\"r\", \"a\", \"s\" or \"l\", \"p\", \"s\")");
    return false;
  }
  const vtkIdType rows = table->GetNumberOfRows();
  // A row count of -1 means up to the end. The count is compared with the rows left, not by adding
  // it to the start, which could overflow: with 10 rows, start 8 and count 3, 3 > 2 is refused. A
  // start equal to the row count is allowed and gives no points.
  if (startRow < 0 || startRow > rows || numberOfRows < -1 ||
      (numberOfRows >= 0 && numberOfRows > rows - startRow))
  {
    vtkErrorWithObjectMacro(node, "ImportControlPointsFromTable: rows "
                                    << startRow << " to " << startRow + numberOfRows
                                    << " are not in the table's " << rows << " rows");
    return false;
  }
  const vtkIdType endRow = numberOfRows < 0 ? rows : startRow + numberOfRows;

  vtkAbstractArray* labels = column("label");
  vtkAbstractArray* descriptions = column("description");
  struct Flag
  {
    vtkAbstractArray* Column;
    const char* Name;
  };
  // The order must match the values array in the row loop, as both are reached by the same index.
  // A column the table lacks is null here and is skipped there.
  const Flag flags[4] = { { column("defined"), "defined" },
                          { column("selected"), "selected" },
                          { column("visible"), "visible" },
                          { column("locked"), "locked" } };

  std::vector<vtkKivoMarkupsNode::ControlPointData> points;
  for (vtkIdType row = startRow; row < endRow; ++row)
  {
    vtkKivoMarkupsNode::ControlPointData point;
    vtkAbstractArray* axes[3] = { x, y, z };
    for (int axis = 0; axis < 3; ++axis)
    {
      if (!CellNumber(axes[axis], row, point.Position[axis]))
      {
        vtkErrorWithObjectMacro(node, "ImportControlPointsFromTable: row " << row << ", column \""
                                                                           << axes[axis]->GetName()
                                                                           << "\": not a number");
        return false;
      }
    }
    if (lps)
    {
      // Back to RAS, the reverse of the sign change made on export.
      point.Position[0] = -point.Position[0];
      point.Position[1] = -point.Position[1];
    }
    // Presets for missing columns and empty cells: a position counts as defined, while the other
    // three keep what a new ControlPointData holds.
    bool values[4] = { true, point.Selected, point.Visibility, point.Locked };
    for (int f = 0; f < 4; ++f)
    {
      if (flags[f].Column && !CellFlag(flags[f].Column, row, values[f]))
      {
        vtkErrorWithObjectMacro(node, "ImportControlPointsFromTable: row " << row << ", column \""
                                                                           << flags[f].Name
                                                                           << "\": not a flag");
        return false;
      }
    }
    point.PositionStatus =
      values[0] ? vtkKivoMarkupsNode::PositionDefined : vtkKivoMarkupsNode::PositionUndefined;
    point.Selected = values[1];
    point.Visibility = values[2];
    point.Locked = values[3];
    // Counts the points of this import and not the rows of the table: with startRow 5 the first
    // generated label still gets number 1.
    const int index = static_cast<int>(points.size());
    point.Label =
      labels ? labels->GetVariantValue(row).ToString() : node->GenerateControlPointLabel(index + 1);
    if (descriptions)
    {
      point.Description = descriptions->GetVariantValue(row).ToString();
    }
    points.push_back(point);
  }
  // The node can refuse the list, for instance if the number of points does not suit its type; the
  // import then fails as a whole.
  if (!node->SetControlPointsData(points))
  {
    vtkErrorWithObjectMacro(node, "ImportControlPointsFromTable: the node cannot take the "
                                    << points.size() << " points of the table");
    return false;
  }
  return true;
}
