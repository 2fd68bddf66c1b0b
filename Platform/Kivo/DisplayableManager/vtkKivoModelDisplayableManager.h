/**
 * @class vtkKivoModelDisplayableManager
 * @brief Draws the models of the scene in a 3D view: one actor per model display node.
 *
 * A display node is drawn when it is visible, visible in 3D, displayable in this view (an
 * empty view list means every view) and not fully transparent, and its model has a mesh. The
 * actor shows the mesh under the model's transform to world (linear as the actor's matrix,
 * otherwise by transforming the points), in the node's colour, opacity and material, or with
 * the active scalars coloured through a copy of the colour node's table over the node's scalar
 * range. Actors go when their nodes leave the scene. The planes of slice views are drawn by
 * another manager.
 */

#ifndef vtkKivoModelDisplayableManager_h
#define vtkKivoModelDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkKivoModelNode;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoModelDisplayableManager
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoModelDisplayableManager* New();
  vtkTypeMacro(vtkKivoModelDisplayableManager, vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoModelDisplayableManager();
  ~vtkKivoModelDisplayableManager() override;

  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoModelDisplayableManager(const vtkKivoModelDisplayableManager&) = delete;
  void operator=(const vtkKivoModelDisplayableManager&) = delete;

  /// Actors of the model's display nodes, created, updated or removed.
  void UpdateModel(vtkKivoModelNode* model);
  void RemoveModel(vtkKivoModelNode* model);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
