// Not part of the library's interface: shared by the logics' sources only.

#ifndef vtkKivoLogicErrorCollector_p_h
#define vtkKivoLogicErrorCollector_p_h

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"

#include <string>

/// Collects the error texts of an object (for example a parser) instead of printing them, so
/// that the caller can report them in a message of its own.
struct vtkKivoLogicErrorCollector
{
  explicit vtkKivoLogicErrorCollector(vtkObject* object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<vtkKivoLogicErrorCollector*>(clientData);
        self->Text += callData ? static_cast<const char*>(callData) : "unknown error";
      });
    object->AddObserver(vtkCommand::ErrorEvent, this->Command);
  }
  vtkNew<vtkCallbackCommand> Command;
  std::string Text;
};

#endif
