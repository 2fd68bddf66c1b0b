/**
 * @class vtkKivoModelSliceDisplayableManager
 * @brief Draws in a slice view where the scene's models cross the slice plane: the outline
 * of each model's cut, in every light-box pane.
 *
 * A model display node is drawn when it is visible, visible in 2D (Visibility2D), displayable
 * in this slice view (an empty view list means every view) and its SliceIntersectionOpacity is
 * above 0, and its model has a mesh. The cut of the mesh, under the model's transform to world,
 * is drawn over the slice picture in the node's colour, SliceIntersectionThickness pixels wide,
 * at SliceIntersectionOpacity. Slice views' own plane models are left out.
 */

#ifndef vtkKivoModelSliceDisplayableManager_h
#define vtkKivoModelSliceDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkKivoModelNode;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoModelSliceDisplayableManager
  : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoModelSliceDisplayableManager* New();
  vtkTypeMacro(vtkKivoModelSliceDisplayableManager, vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoModelSliceDisplayableManager();
  ~vtkKivoModelSliceDisplayableManager() override;

  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoModelSliceDisplayableManager(const vtkKivoModelSliceDisplayableManager&) = delete;
  void operator=(const vtkKivoModelSliceDisplayableManager&) = delete;

  /// The cuts of a model's display nodes, created, updated or removed.
  void UpdateModel(vtkKivoModelNode* model);
  void RemoveModel(vtkKivoModelNode* model);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
