/**
 * @class vtkObservation
 * @brief One observation held by the event broker: a subject's event delivered to a callback.
 *
 * Created and owned by vtkEventBroker. Elapsed times are in seconds and start at 0.
 */

#ifndef vtkObservation_h
#define vtkObservation_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string

class vtkCallbackCommand;
class vtkEventBroker;

class KIVOCORE_EXPORT vtkObservation : public vtkObject
{
public:
  static vtkObservation* New();
  vtkTypeMacro(vtkObservation, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkEventBroker* GetEventBroker() { return this->EventBroker; }
  vtkObject* GetSubject() { return this->Subject; }
  unsigned long GetEvent() { return this->Event; }
  /// May be null.
  vtkObject* GetObserver() { return this->Observer; }
  vtkCallbackCommand* GetCallbackCommand() { return this->CallbackCommand; }
  /// Null unless this is a script observation.
  const char* GetScript() { return this->HasScript ? this->Script.c_str() : nullptr; }
  float GetPriority() { return this->Priority; }

  ///@{
  const char* GetComment() { return this->HasComment ? this->Comment.c_str() : nullptr; }
  void SetComment(const char* comment);
  ///@}

  ///@{
  vtkGetMacro(LastElapsedTime, double);
  vtkSetMacro(LastElapsedTime, double);
  vtkGetMacro(TotalElapsedTime, double);
  vtkSetMacro(TotalElapsedTime, double);
  ///@}

protected:
  vtkObservation();
  ~vtkObservation() override;

private:
  vtkObservation(const vtkObservation&) = delete;
  void operator=(const vtkObservation&) = delete;

  friend class vtkEventBroker;

  vtkEventBroker* EventBroker = nullptr;
  vtkObject* Subject = nullptr;
  unsigned long Event = 0;
  vtkObject* Observer = nullptr;
  vtkCallbackCommand* CallbackCommand = nullptr;
  std::string Script;
  bool HasScript = false;
  std::string Comment;
  bool HasComment = false;
  float Priority = 0.0f;
  double LastElapsedTime = 0.0;
  double TotalElapsedTime = 0.0;
  /// The broker's command attached to the subject, and its observer tag there.
  vtkCallbackCommand* DeliveryCommand = nullptr;
  unsigned long SubjectTag = 0;
  /// Order of creation within the broker, and the slot of the broker's list that holds the
  /// observation while the broker has it.
  vtkTypeUInt64 Sequence = 0;
  size_t Slot = 0;
};

#endif
