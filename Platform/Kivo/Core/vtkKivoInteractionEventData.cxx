/*
 * Carries the details of one interaction from the code that raises an event to its observers. It
 * is a plain value holder: the sender fills in the fields and receivers read them back, with no
 * check that they agree with each other. The world position comes with a validity flag, which
 * receivers should test before using the coordinates.
 */
#include "vtkKivoInteractionEventData.h"

#include "vtkKivoAbstractViewNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoInteractionEventData);

vtkKivoInteractionEventData::vtkKivoInteractionEventData() = default;

vtkKivoInteractionEventData::~vtkKivoInteractionEventData() = default;

//----------------------------------------------------------------------------
void vtkKivoInteractionEventData::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Type: " << this->Type << "\n";
  os << indent << "ComponentType: " << this->ComponentType << "\n";
  os << indent << "ComponentIndex: " << this->ComponentIndex << "\n";
  os << indent << "ViewNode: " << this->ViewNode.GetPointer() << "\n";
  os << indent << "WorldPosition: " << this->WorldPosition[0] << " " << this->WorldPosition[1]
     << " " << this->WorldPosition[2] << (this->WorldPositionValid ? "" : " (invalid)") << "\n";
  os << indent << "DisplayPosition: " << this->DisplayPosition[0] << " " << this->DisplayPosition[1]
     << "\n";
  os << indent << "Modifiers: " << this->Modifiers << "\n";
  // Printed as a number because the character may be 0 or unprintable; "r" shows as 114.
  os << indent << "KeyCode: " << static_cast<int>(this->KeyCode) << "\n";
  os << indent << "KeySym: " << this->KeySym << "\n";
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* vtkKivoInteractionEventData::GetViewNode()
{
  return this->ViewNode.GetPointer();
}

void vtkKivoInteractionEventData::SetViewNode(vtkKivoAbstractViewNode* viewNode)
{
  if (this->ViewNode.GetPointer() == viewNode)
  {
    return;
  }
  // The member is a weak pointer, so it adds no reference, and GetViewNode returns null once the
  // view node has been deleted.
  this->ViewNode = viewNode;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoInteractionEventData::GetWorldPosition(double position[3])
{
  // Copies the stored coordinates whatever the validity flag says; a new object yields 0, 0, 0
  // with the flag false.
  for (int i = 0; i < 3; ++i)
  {
    position[i] = this->WorldPosition[i];
  }
}

void vtkKivoInteractionEventData::SetWorldPosition(const double position[3], bool valid)
{
  for (int i = 0; i < 3; ++i)
  {
    this->WorldPosition[i] = position[i];
  }
  // The coordinates are stored even when valid is false, and the flag is overwritten on each call,
  // so a position passed without the argument becomes valid again.
  this->WorldPositionValid = valid;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoInteractionEventData::GetDisplayPosition(int position[2])
{
  position[0] = this->DisplayPosition[0];
  position[1] = this->DisplayPosition[1];
}

void vtkKivoInteractionEventData::SetDisplayPosition(const int position[2])
{
  this->DisplayPosition[0] = position[0];
  this->DisplayPosition[1] = position[1];
  // Unlike the view node and key symbol setters, the position setters do not compare first, so
  // repeating the same position still marks the object modified.
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoInteractionEventData::SetKeySym(const std::string& keySym)
{
  if (this->KeySym == keySym)
  {
    return;
  }
  this->KeySym = keySym;
  this->Modified();
}
