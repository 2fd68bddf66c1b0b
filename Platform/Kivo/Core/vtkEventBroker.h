/**
 * @class vtkEventBroker
 * @brief Process-wide registry through which observations of VTK objects are made.
 *
 * Each observation is attached to its subject as a real VTK observer with its priority, so
 * broker observations and direct AddObserver observations of one event run in one priority
 * order (higher first, equal priorities in the order added). Delivery is synchronous and
 * timed. Observations of a deleted subject or of a deleted observer object are dropped.
 */

#ifndef vtkEventBroker_h
#define vtkEventBroker_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr
#include <vector> // For std::vector

class vtkCallbackCommand;
class vtkObservation;

class KIVOCORE_EXPORT vtkEventBroker : public vtkObject
{
public:
  vtkTypeMacro(vtkEventBroker, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The one instance, created on first use and released at process exit.
  static vtkEventBroker* GetInstance();
  /// The same instance, with a reference added for the caller.
  static vtkEventBroker* New();

  /// Observes the subject's event with the callback. The observer object may be null. Null
  /// subject or callback: null and an error.
  vtkObservation* AddObservation(vtkObject* subject, unsigned long event, vtkObject* observer,
                                 vtkCallbackCommand* notify, float priority = 0.0f);
  /// An observation whose delivery hands the script to the script handler.
  vtkObservation* AddObservation(vtkObject* subject, unsigned long event, const char* script);

  ///@{
  /// Removes every matching observation; a null observer or callback (and event 0) matches any.
  void RemoveObservations(vtkObject* subject, unsigned long event, vtkObject* observer,
                          vtkCallbackCommand* notify);
  void RemoveObservations(vtkObject* subject);
  void RemoveObservations(vtkObject* subject, unsigned long event);
  void RemoveObservations(vtkObject* subject, unsigned long event, vtkObject* observer);
  void RemoveObservation(vtkObservation* observation);
  ///@}

  /// Matching observations in broker order; 0/null arguments match any; maxReturn 0 = all.
  std::vector<vtkObservation*> GetObservations(vtkObject* subject, unsigned long event = 0,
                                               vtkObject* observer = nullptr,
                                               vtkCallbackCommand* notify = nullptr,
                                               unsigned int maxReturn = 0);
  bool GetObservationExist(vtkObject* subject, unsigned long event, vtkObject* observer,
                           vtkCallbackCommand* notify);

  int GetNumberOfObservations();
  vtkObservation* GetNthObservation(int n);

  ///@{
  /// With a callback set, RequestModified(object) executes it with the object as caller and
  /// ModifiedEvent; without one the object is modified at once.
  void SetRequestModifiedCallback(vtkCallbackCommand* callback);
  vtkCallbackCommand* GetRequestModifiedCallback();
  void RequestModified(vtkObject* object);
  ///@}

  typedef void (*ScriptHandlerType)(const char* script, void* clientData);
  /// The handler that runs the scripts of script observations (called with its client data).
  VTK_WRAPEXCLUDE void SetScriptHandler(ScriptHandlerType handler, void* clientData);

protected:
  vtkEventBroker();
  ~vtkEventBroker() override;

private:
  vtkEventBroker(const vtkEventBroker&) = delete;
  void operator=(const vtkEventBroker&) = delete;

  static void Deliver(vtkObject* caller, unsigned long event, void* clientData, void* callData);
  static void OnObjectDeleted(vtkObject* caller, unsigned long event, void* clientData,
                              void* callData);

  vtkObservation* Attach(vtkObservation* observation);
  void Detach(vtkObservation* observation);
  void WatchDeletion(vtkObject* object);
  void UnwatchDeletionIfUnused(vtkObject* object);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
