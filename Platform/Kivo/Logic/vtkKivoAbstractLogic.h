/**
 * @class vtkKivoAbstractLogic
 * @brief Base of every logic: holds a scene, observes its events and dispatches them to hooks.
 *
 * Three callback commands, each with this logic as client data, route events to
 * ProcessKivoSceneEvents (scene), ProcessKivoNodesEvents (nodes, through the nodes observer
 * manager) and ProcessKivoLogicsEvents (other logics, for example through the event broker).
 * The application logic is referred to weakly, so a registry of module logics held by the
 * application logic makes no reference cycle.
 *
 * While SetDisableModifiedEvent is non-zero, Modified() only counts a pending event;
 * InvokePendingModifiedEvent fires it once.
 */

#ifndef vtkKivoAbstractLogic_h
#define vtkKivoAbstractLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr

class vtkCallbackCommand;
class vtkFloatArray;
class vtkIntArray;
class vtkKivoApplicationLogic;
class vtkKivoNode;
class vtkKivoScene;
class vtkObserverManager;

class KIVOLOGIC_EXPORT vtkKivoAbstractLogic : public vtkObject
{
public:
  static vtkKivoAbstractLogic* New();
  vtkTypeMacro(vtkKivoAbstractLogic, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The scene (counted reference, null allowed). Setting another scene calls
  /// SetKivoSceneInternal and then fires ModifiedEvent once; setting the same scene does
  /// nothing.
  vtkKivoScene* GetKivoScene();
  void SetKivoScene(vtkKivoScene* scene);
  ///@}

  ///@{
  /// The application logic (weak reference, null allowed).
  virtual void SetKivoApplicationLogic(vtkKivoApplicationLogic* logic);
  vtkKivoApplicationLogic* GetKivoApplicationLogic();
  ///@}

  /// Scene events observed through SetAndObserveKivoSceneEventsInternal arrive here and are
  /// dispatched to the OnKivoScene... hooks.
  virtual void ProcessKivoSceneEvents(vtkObject* caller, unsigned long event, void* callData);
  /// Events of nodes observed through the nodes observer manager; nothing by default.
  virtual void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData);
  /// Events of other logics observed with the logics callback; nothing by default.
  virtual void ProcessKivoLogicsEvents(vtkObject* caller, unsigned long event, void* callData);

  /// Observer manager whose observations are delivered to ProcessKivoNodesEvents.
  vtkObserverManager* GetKivoNodesObserverManager();

  ///@{
  /// The callback commands routing to the three Process... methods.
  vtkCallbackCommand* GetKivoSceneCallbackCommand();
  vtkCallbackCommand* GetKivoNodesCallbackCommand();
  vtkCallbackCommand* GetKivoLogicsCallbackCommand();
  ///@}

  ///@{
  /// Holding back ModifiedEvent (0 = fire at once, the default).
  void SetDisableModifiedEvent(int disable);
  int GetDisableModifiedEvent();
  void Modified() override;
  /// Fires one ModifiedEvent when any was held back; returns how many were.
  int InvokePendingModifiedEvent();
  ///@}

protected:
  vtkKivoAbstractLogic();
  ~vtkKivoAbstractLogic() override;

  /// Stores the scene; the default observes no scene event.
  virtual void SetKivoSceneInternal(vtkKivoScene* scene);
  /// Stores the scene and observes the listed scene events (each with the priority at the
  /// same position, 0 when absent) with the scene callback; the old scene is no longer
  /// observed.
  void SetAndObserveKivoSceneEventsInternal(vtkKivoScene* scene, vtkIntArray* events,
                                            vtkFloatArray* priorities = nullptr);

  ///@{
  /// Hooks called by ProcessKivoSceneEvents; empty by default.
  virtual void OnKivoSceneNodeAdded(vtkKivoNode* node);
  virtual void OnKivoSceneNodeRemoved(vtkKivoNode* node);
  virtual void OnKivoSceneStartBatchProcess() {}
  virtual void OnKivoSceneEndBatchProcess() {}
  virtual void OnKivoSceneStartClose() {}
  virtual void OnKivoSceneEndClose() {}
  virtual void OnKivoSceneStartImport() {}
  virtual void OnKivoSceneEndImport() {}
  virtual void OnKivoSceneEndRestore() {}
  virtual void OnKivoSceneNew() {}
  ///@}

private:
  vtkKivoAbstractLogic(const vtkKivoAbstractLogic&) = delete;
  void operator=(const vtkKivoAbstractLogic&) = delete;

  static void KivoSceneCallback(vtkObject* caller, unsigned long event, void* clientData,
                                void* callData);
  static void KivoNodesCallback(vtkObject* caller, unsigned long event, void* clientData,
                                void* callData);
  static void KivoLogicsCallback(vtkObject* caller, unsigned long event, void* clientData,
                                 void* callData);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
