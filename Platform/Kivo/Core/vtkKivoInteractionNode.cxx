/*
 * Holds the current mouse mode of the views and whether place mode persists, and announces changes
 * to observers. The Switch methods are shortcuts that end in SetCurrentInteractionMode, which
 * fires the mode event only on a real change. Copying and XML reading go through the same setters,
 * so they notify in the same way. EditNode stands apart: it changes no state and only sends an
 * event.
 */
#include "vtkKivoInteractionNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoInteractionNode);

vtkKivoNode* vtkKivoInteractionNode::CreateNodeInstance()
{
  return vtkKivoInteractionNode::New();
}

vtkKivoInteractionNode::vtkKivoInteractionNode()
{
  this->HideFromEditors = 1;
  this->SetSingletonTag("Singleton");
}

vtkKivoInteractionNode::~vtkKivoInteractionNode() = default;

void vtkKivoInteractionNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CurrentInteractionMode: " << this->CurrentInteractionMode << "\n";
  os << indent << "PlaceModePersistence: " << this->PlaceModePersistence << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNode::SetCurrentInteractionMode(int mode)
{
  // Selecting the current mode again fires nothing, so observers cannot count on an event for each
  // call.
  if (this->CurrentInteractionMode == mode)
  {
    return;
  }
  int wasModifying = this->StartModify();
  // The member is set before either event is raised, so observers that query the node see the new
  // mode.
  this->CurrentInteractionMode = mode;
  this->Modified();
  this->InvokeCustomModifiedEvent(InteractionModeChangedEvent);
  this->EndModify(wasModifying);
}

void vtkKivoInteractionNode::SwitchToViewTransformMode()
{
  this->SetCurrentInteractionMode(ViewTransform);
}

void vtkKivoInteractionNode::SwitchToSinglePlaceMode()
{
  int wasModifying = this->StartModify();
  // Persistence is set before the mode, so an observer of the mode change already finds the right
  // value. If the node is in place mode already, only the persistence can change and
  // InteractionModeChangedEvent is not fired.
  this->SetPlaceModePersistence(0);
  this->SetCurrentInteractionMode(Place);
  this->EndModify(wasModifying);
}

void vtkKivoInteractionNode::SwitchToPersistentPlaceMode()
{
  int wasModifying = this->StartModify();
  this->SetPlaceModePersistence(1);
  this->SetCurrentInteractionMode(Place);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNode::EditNode(vtkKivoNode* node)
{
  // The node travels as untyped call data, so observers must cast it back to vtkKivoNode.
  this->InvokeEvent(EditNodeEvent, node);
}

//----------------------------------------------------------------------------
void vtkKivoInteractionNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoInteractionNode::SafeDownCast(anode))
  {
    this->SetCurrentInteractionMode(source->CurrentInteractionMode);
    this->SetPlaceModePersistence(source->PlaceModePersistence);
  }
  this->EndModify(wasModifying);
}

void vtkKivoInteractionNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("currentInteractionMode", this->CurrentInteractionMode);
  xml.Write("placeModePersistence", this->PlaceModePersistence);
}

void vtkKivoInteractionNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  int value;
  // The local is shared by both reads and used only after a successful one; a missing attribute
  // leaves its setting as it was.
  if (xml.Read("currentInteractionMode", value))
  {
    this->SetCurrentInteractionMode(value);
  }
  if (xml.Read("placeModePersistence", value))
  {
    this->SetPlaceModePersistence(value);
  }
  this->EndModify(wasModifying);
}
