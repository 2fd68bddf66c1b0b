/**
 * @class vtkKivoAbstractDisplayableManager
 * @brief Draws one kind of scene content into one view's renderer and may take the view's
 * mouse and key events.
 *
 * A group gives the manager its renderer and the view node (the displayable node). Create()
 * runs once both are known, followed by UpdateFromKivoScene(); a later change of the view node
 * calls UpdateFromKivoScene() again. The manager observes the view node (ModifiedEvent, to
 * OnKivoDisplayableNodeModifiedEvent) and the view node's scene: nodes added and removed reach
 * OnKivoSceneNodeAdded and OnKivoSceneNodeRemoved, except while the scene batch processes, whose
 * end (or the end of a close or import) calls UpdateFromKivoScene() once instead.
 *
 * Group, view node and scene are weak references, so a manager never keeps them alive and
 * stays safe when they are deleted first; a deleted view node counts as no view node.
 *
 * Managers never render: RequestRender() asks the group, whose view schedules a render.
 */

#ifndef vtkKivoAbstractDisplayableManager_h
#define vtkKivoAbstractDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr

class vtkKivoApplicationLogic;
class vtkKivoDisplayableManagerGroup;
class vtkKivoInteractionEventData;
class vtkKivoInteractionNode;
class vtkKivoNode;
class vtkKivoScene;
class vtkRenderWindowInteractor;
class vtkRenderer;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoAbstractDisplayableManager : public vtkObject
{
public:
  static vtkKivoAbstractDisplayableManager* New();
  vtkTypeMacro(vtkKivoAbstractDisplayableManager, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The group holding the manager (weak reference; set by the group).
  vtkKivoDisplayableManagerGroup* GetDisplayableManagerGroup();
  void SetDisplayableManagerGroup(vtkKivoDisplayableManagerGroup* group);
  ///@}

  ///@{
  /// The renderer drawn into (set by the group). With a pane index: the renderer of that
  /// light-box pane from the group's light-box proxy, else the main renderer.
  vtkRenderer* GetRenderer();
  vtkRenderer* GetRenderer(int paneIndex);
  void SetRenderer(vtkRenderer* renderer);
  ///@}

  /// The interactor of the renderer's window; null without one.
  vtkRenderWindowInteractor* GetInteractor();
  /// The group's application logic; null without group or logic.
  vtkKivoApplicationLogic* GetKivoApplicationLogic();
  /// The view node's interaction node; null without one.
  vtkKivoInteractionNode* GetInteractionNode();

  ///@{
  /// The view node (weak reference, null allowed) and its scene.
  void SetKivoDisplayableNode(vtkKivoNode* node);
  vtkKivoNode* GetKivoDisplayableNode();
  vtkKivoScene* GetKivoScene();
  ///@}

  /// Whether Create() has run.
  bool IsCreated();

  ///@{
  /// The interactor styles offer every mouse and key event to the managers first: a manager
  /// that wants it returns true and its squared display distance to the event; the closest
  /// processes it. Defaults: not wanted, not processed.
  virtual bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                          double& distance2);
  virtual bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData);
  ///@}

  /// Asks the group's view for a render (the group's UpdateEvent).
  void RequestRender();

  /// Fires the application logic's view context menu event (1104) with the event data; for a
  /// manager that took a right click on its own content.
  void RequestViewContextMenu(vtkKivoInteractionEventData* eventData);

  /// Events of the objects observed with ObserveKivoNode; nothing by default.
  virtual void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData);

protected:
  vtkKivoAbstractDisplayableManager();
  ~vtkKivoAbstractDisplayableManager() override;

  ///@{
  /// Hooks; empty by default.
  virtual void Create() {}
  virtual void UpdateFromKivoScene() {}
  virtual void OnKivoSceneNodeAdded(vtkKivoNode* vtkNotUsed(node)) {}
  virtual void OnKivoSceneNodeRemoved(vtkKivoNode* vtkNotUsed(node)) {}
  virtual void OnKivoDisplayableNodeModifiedEvent(vtkObject* vtkNotUsed(caller)) {}
  ///@}

  ///@{
  /// Observations routed to ProcessKivoNodesEvents. Observing an object again adds the events
  /// not yet observed; the objects are referred to weakly, so a deleted object needs no call.
  void ObserveKivoNode(vtkObject* object, unsigned long event);
  void UnobserveKivoNode(vtkObject* object);
  void UnobserveAllKivoNodes();
  ///@}

private:
  vtkKivoAbstractDisplayableManager(const vtkKivoAbstractDisplayableManager&) = delete;
  void operator=(const vtkKivoAbstractDisplayableManager&) = delete;

  /// Runs Create() once renderer and view node are known, and UpdateFromKivoScene() after it.
  void CreateIfPossible();
  void UpdateOrDefer();
  void ProcessSceneEvent(vtkObject* caller, unsigned long event, void* callData);
  void ProcessDisplayableNodeEvent(vtkObject* caller, unsigned long event);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
