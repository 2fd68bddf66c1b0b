/**
 * @class vtkOrvexTask
 * @brief One unit of work for the application logic's processing thread: a member function
 * of a VTK object called with a client data pointer.
 *
 * The task keeps its target object alive while it exists. Type 0 undefined (default),
 * 1 processing, 2 networking; every type runs on the one processing thread.
 */

#ifndef vtkOrvexTask_h
#define vtkOrvexTask_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkObject.h"

#include "vtkSmartPointer.h" // For the target object

class ORVEXBASELOGIC_EXPORT vtkOrvexTask : public vtkObject
{
public:
  static vtkOrvexTask* New();
  vtkTypeMacro(vtkOrvexTask, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum TaskType
  {
    Undefined = 0,
    Processing = 1,
    Networking = 2
  };

  ///@{
  vtkSetMacro(Type, int);
  vtkGetMacro(Type, int);
  ///@}

#ifndef __VTK_WRAP__
  typedef void (vtkObject::*TaskFunctionPointer)(void* clientData);
  /// The function to call on the object (kept alive by the task) with the client data.
  void SetTaskFunction(vtkObject* object, TaskFunctionPointer function, void* clientData);
#endif

  /// Calls the task function once. An exception escaping it is reported as an error so that
  /// the calling thread survives.
  virtual void Execute();

protected:
  vtkOrvexTask();
  ~vtkOrvexTask() override;

  int Type = Undefined;

private:
  vtkOrvexTask(const vtkOrvexTask&) = delete;
  void operator=(const vtkOrvexTask&) = delete;

#ifndef __VTK_WRAP__
  vtkSmartPointer<vtkObject> TaskObject;
  TaskFunctionPointer TaskFunction = nullptr;
  void* TaskClientData = nullptr;
#endif
};

#endif
