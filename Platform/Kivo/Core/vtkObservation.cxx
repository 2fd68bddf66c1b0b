/*
 * Holds the state of one observation, which vtkEventBroker reaches directly as a friend; the class
 * itself implements only comment handling, printing and the release of its commands. Subject and
 * Observer are plain pointers that the destructor does not release.
 */
#include "vtkObservation.h"

#include "vtkCallbackCommand.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkObservation);

//----------------------------------------------------------------------------
vtkObservation::vtkObservation() = default;

//----------------------------------------------------------------------------
vtkObservation::~vtkObservation()
{
  // One reference is given back for each command that is set, so whoever fills these pointers must
  // have registered this object with the command first.
  if (this->CallbackCommand)
  {
    this->CallbackCommand->UnRegister(this);
  }
  if (this->DeliveryCommand)
  {
    this->DeliveryCommand->UnRegister(this);
  }
}

//----------------------------------------------------------------------------
void vtkObservation::SetComment(const char* comment)
{
  // A null comment and an empty one are different states, so both the flag and the text are
  // compared before Modified is called.
  bool has = comment != nullptr;
  std::string text = comment ? comment : "";
  if (has == this->HasComment && text == this->Comment)
  {
    return;
  }
  this->HasComment = has;
  this->Comment = text;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkObservation::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Subject: " << this->Subject << "\n";
  os << indent << "Event: " << this->Event << "\n";
  os << indent << "Observer: " << this->Observer << "\n";
  os << indent << "CallbackCommand: " << this->CallbackCommand << "\n";
  os << indent << "Script: " << (this->HasScript ? this->Script : "(none)") << "\n";
  os << indent << "Comment: " << (this->HasComment ? this->Comment : "(none)") << "\n";
  os << indent << "Priority: " << this->Priority << "\n";
  os << indent << "LastElapsedTime: " << this->LastElapsedTime << "\n";
  os << indent << "TotalElapsedTime: " << this->TotalElapsedTime << "\n";
  os << indent << "Sequence: " << this->Sequence << "\n";
}
