/**
 * @class vtkKivoColorLegendDisplayableManager
 * @brief Draws the colour legends of the scene over a slice or 3D view: one colour bar for
 * every colour legend display node that is visible and displayable in the view.
 *
 * A bar shows the colour node of the legend's primary display node over the range that display
 * node maps to colours: a scalar volume's window/level (what its slices show), else the display
 * node's scalar range (the colour node's own range when the display node takes it from the
 * colour node). With colour names as labels it shows the named entries of the colour node as
 * swatches; a label map's legend only those of the labels its voxels hold that are not
 * transparent, at most 30, then "...". Orientation, position, size, title, label format, label
 * and colour counts and both text properties come from the legend node. Position and size are
 * fractions of the view: the legend's box lies at the same fraction of the room left beside
 * it, so (0.95, 0.5) puts it at the right edge, centred vertically. Texts go on the side of the
 * bar with the more room; a vertical bar of names grows, up to 90 % of the view, to give each
 * name a row and the widest name its width, and makes the names smaller where that is not
 * enough, so that they stay inside the view.
 *
 * The bars follow the legend nodes, their primary display nodes, the colour nodes of those and
 * the voxels of label maps, and the scene's nodes coming and going.
 */

#ifndef vtkKivoColorLegendDisplayableManager_h
#define vtkKivoColorLegendDisplayableManager_h

#include "vtkKivoAbstractDisplayableManager.h"
#include "vtkOrvexColorsModuleKivoDisplayableManagerModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkKivoColorLegendDisplayNode;
class vtkScalarBarActor;

class VTKORVEXCOLORSMODULEKIVODISPLAYABLEMANAGER_EXPORT vtkKivoColorLegendDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoColorLegendDisplayableManager* New();
  vtkTypeMacro(vtkKivoColorLegendDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The bar drawn for the legend in this view; null when the legend is not shown here.
  vtkScalarBarActor* GetColorLegendActor(vtkKivoColorLegendDisplayNode* legend);

  /// The range a legend's primary display node maps to colours (see the class description);
  /// false without primary display node or colour node.
  static bool GetLegendScalarRange(vtkKivoColorLegendDisplayNode* legend, double range[2]);

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoColorLegendDisplayableManager();
  ~vtkKivoColorLegendDisplayableManager() override;

  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoColorLegendDisplayableManager(const vtkKivoColorLegendDisplayableManager&) = delete;
  void operator=(const vtkKivoColorLegendDisplayableManager&) = delete;

  /// Rebuilds every bar from the scene's legend nodes and asks for a render.
  void UpdateLegends();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#ifndef __VTK_WRAP__
/// Registers the manager's class name with the displayable-manager creators (idempotent); the
/// Colors module's library calls it when it is loaded.
VTKORVEXCOLORSMODULEKIVODISPLAYABLEMANAGER_EXPORT void
vtkOrvexColorsModuleKivoDisplayableManager_AutoInit_Construct();
#endif

#endif
