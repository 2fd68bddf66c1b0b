/**
 * @class vtkObserverManager
 * @brief Observes events of several objects with one callback command.
 *
 * The owner gives the callback command (its client data is the owner); every observation made
 * here delivers to it. Observations of an object are dropped when that object is deleted, and
 * all remaining observations are removed when the manager is deleted. Objects handed to
 * SetAndObserveObject are also held by a counted reference until replaced.
 */

#ifndef vtkObserverManager_h
#define vtkObserverManager_h

#include "KivoLogicModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr

class vtkCallbackCommand;
class vtkFloatArray;
class vtkIntArray;

class KIVOLOGIC_EXPORT vtkObserverManager : public vtkObject
{
public:
  static vtkObserverManager* New();
  vtkTypeMacro(vtkObserverManager, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The command every observation delivers to (a default one without callback at first).
  vtkCallbackCommand* GetCallbackCommand();
  void SetCallbackCommand(vtkCallbackCommand* command);
  ///@}

  /// Observes the listed events of the object (ModifiedEvent when events is null), each with
  /// the priority at the same position of priorities (0 when absent). An event already
  /// observed on that object is not observed twice.
  void AddObjectEvents(vtkObject* object, vtkIntArray* events, vtkFloatArray* priorities = nullptr);
  /// Removes every observation of the object made here (a counted reference is kept).
  void RemoveObjectEvents(vtkObject* object);
  /// Whether the object's event is observed here.
  bool IsObserved(vtkObject* object, unsigned long event);

  ///@{
  /// Replaces *member by value: the old object loses its observations and the counted
  /// reference held on it; the new one is referenced and observed for the listed events
  /// (ModifiedEvent by default). Nothing happens when value is already the member.
  VTK_WRAPEXCLUDE void SetAndObserveObject(vtkObject** member, vtkObject* value);
  VTK_WRAPEXCLUDE void SetAndObserveObjectEvents(vtkObject** member, vtkObject* value,
                                                 vtkIntArray* events,
                                                 vtkFloatArray* priorities = nullptr);
  ///@}

  /// Number of objects currently observed.
  int GetNumberOfObservedObjects();

protected:
  vtkObserverManager();
  ~vtkObserverManager() override;

private:
  vtkObserverManager(const vtkObserverManager&) = delete;
  void operator=(const vtkObserverManager&) = delete;

  static void OnObjectDeleted(vtkObject* caller, unsigned long event, void* clientData,
                              void* callData);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
