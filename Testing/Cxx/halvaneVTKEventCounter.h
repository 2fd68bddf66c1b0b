#ifndef halvaneVTKEventCounter_h
#define halvaneVTKEventCounter_h

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObject.h>

#include <string>

/// Counts one event of a VTK object for its lifetime and keeps the text of the last call data.
/// Observing ErrorEvent or WarningEvent this way also keeps VTK from printing the message, so
/// tests of failures check their messages instead of cluttering the output.
class halvaneVTKEventCounter
{
public:
  halvaneVTKEventCounter(vtkObject* object, unsigned long event)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<halvaneVTKEventCounter*>(clientData);
        ++self->Count;
        self->LastText = callData ? static_cast<const char*>(callData) : "";
      });
    this->Tag = object->AddObserver(event, this->Command);
  }
  ~halvaneVTKEventCounter() { this->Object->RemoveObserver(this->Tag); }
  halvaneVTKEventCounter(const halvaneVTKEventCounter&) = delete;
  halvaneVTKEventCounter& operator=(const halvaneVTKEventCounter&) = delete;

  int Count = 0;
  /// Only meaningful for events whose call data is a text (errors, warnings).
  std::string LastText;

private:
  vtkObject* Object;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

#endif
