/**
 * @class vtkOrvexUnitsLogic
 * @brief Logic of the Units module: the display units of the application.
 *
 * In the application scene the selection node names one unit node per default quantity
 * ("length", "time", "frequency", "velocity", "intensity"); every unit-aware value widget follows
 * it. Once the scene is set, and again after a close, an import or a restore, and when a selection
 * node is added to a scene that had none, each default quantity without a unit gets its default
 * unit node (singleton tag "Unit_<quantity>", attribute "Quantity"). Unit nodes the scene already
 * names are kept, so a loaded scene brings its own units.
 *
 * Closing the scene keeps the units in force: the singleton unit nodes (the default ones) keep
 * their IDs and values, and those named before the close are named again afterwards; a quantity
 * whose unit node was removed with the scene's data gets its default unit.
 *
 * The logic also owns a units scene of its own with the preset units of each quantity, hidden
 * from editors and carrying the attribute "Quantity"; the unit editor lists them and copies
 * their values. The units scene never mixes with the application scene.
 */

#ifndef vtkOrvexUnitsLogic_h
#define vtkOrvexUnitsLogic_h

#include "vtkOrvexModuleLogic.h"
#include "vtkOrvexUnitsModuleLogicModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkKivoScene;
class vtkKivoSelectionNode;
class vtkKivoUnitNode;

class VTKORVEXUNITSMODULELOGIC_EXPORT vtkOrvexUnitsLogic : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexUnitsLogic* New();
  vtkTypeMacro(vtkOrvexUnitsLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The scene of the preset unit nodes, filled at construction.
  vtkKivoScene* GetUnitsScene();

  /// A new unit node in the application scene; null without scene or quantity.
  vtkKivoUnitNode* AddUnitNode(const char* name, const char* quantity = "length",
                               const char* prefix = "", const char* suffix = "", int precision = 3,
                               double min = -10000., double max = 10000.,
                               double displayCoefficient = 1.0, double displayOffset = 0.0);

  /// The same in the units scene: a preset, hidden from editors.
  vtkKivoUnitNode* AddUnitNodeToUnitsScene(const char* name, const char* quantity = "length",
                                           const char* prefix = "", const char* suffix = "",
                                           int precision = 3, double min = -10000.,
                                           double max = 10000., double displayCoefficient = 1.0,
                                           double displayOffset = 0.0);

  /// Names the unit node for the quantity on the application scene's selection node; nothing
  /// without selection node or quantity.
  void SetDefaultUnit(const char* quantity, const char* unitNodeID);

protected:
  vtkOrvexUnitsLogic();
  ~vtkOrvexUnitsLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneStartClose() override;
  void OnKivoSceneEndClose() override;
  void OnKivoSceneEndImport() override;
  void OnKivoSceneEndRestore() override;

  /// Gives each default quantity that the selection node names no unit for its default unit.
  void AddDefaultUnits();

private:
  vtkOrvexUnitsLogic(const vtkOrvexUnitsLogic&) = delete;
  void operator=(const vtkOrvexUnitsLogic&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
