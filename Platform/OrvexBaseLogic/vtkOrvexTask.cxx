/*
 * Holds one deferred call: SetTaskFunction stores the target, the member function and its
 * argument, and Execute later makes the call on whichever thread runs it, turning failures into
 * VTK error messages.
 */
#include "vtkOrvexTask.h"

#include "vtkObjectFactory.h"

#include <exception>

vtkStandardNewMacro(vtkOrvexTask);

//----------------------------------------------------------------------------
vtkOrvexTask::vtkOrvexTask() = default;

//----------------------------------------------------------------------------
vtkOrvexTask::~vtkOrvexTask() = default;

//----------------------------------------------------------------------------
void vtkOrvexTask::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Type: " << this->Type << "\n";
  os << indent << "TaskObject: " << this->TaskObject.GetPointer() << "\n";
  os << indent << "TaskFunction: " << (this->TaskFunction ? "set" : "(none)") << "\n";
  os << indent << "TaskClientData: " << this->TaskClientData << "\n";
}

//----------------------------------------------------------------------------
void vtkOrvexTask::SetTaskFunction(vtkObject* object, TaskFunctionPointer function,
                                   void* clientData)
{
  this->TaskObject = object;
  this->TaskFunction = function;
  // Unlike the object, the client data is a bare pointer: whoever sets it must keep what it points
  // to alive until Execute has run.
  this->TaskClientData = clientData;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkOrvexTask::Execute()
{
  // Client data is not tested, since null is a valid argument; a task without SetTaskFunction ends
  // here.
  if (!this->TaskObject || !this->TaskFunction)
  {
    vtkErrorMacro("Execute: the task has no object or no function");
    return;
  }
  try
  {
    (this->TaskObject->*(this->TaskFunction))(this->TaskClientData);
  }
  catch (const std::exception& error)
  {
    vtkErrorMacro("Execute: the task failed: " << error.what());
  }
  catch (...)
  {
    vtkErrorMacro("Execute: the task failed with an unknown exception");
  }
}
