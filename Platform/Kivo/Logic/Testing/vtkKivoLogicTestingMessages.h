// Shared by the logic tests: the error and warning texts an object reports.

#ifndef vtkKivoLogicTestingMessages_h
#define vtkKivoLogicTestingMessages_h

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>

#include <QStringList>

/// Collects the error and warning texts of an object instead of printing them.
struct vtkTestingMessages
{
  explicit vtkTestingMessages(vtkObject* object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long event, void* clientData, void* callData)
      {
        auto* self = static_cast<vtkTestingMessages*>(clientData);
        (event == vtkCommand::ErrorEvent ? self->Errors : self->Warnings)
          .push_back(static_cast<const char*>(callData));
      });
    object->AddObserver(vtkCommand::ErrorEvent, this->Command);
    object->AddObserver(vtkCommand::WarningEvent, this->Command);
  }
  vtkNew<vtkCallbackCommand> Command;
  QStringList Errors;
  QStringList Warnings;
};

#endif
