/**
 * @class vtkKivoCrosshairDisplayableManager
 * @brief The crosshair manager of a slice view, whose conversions the slice view offers to
 * scripts; holds the view's slice intersection widget.
 */

#ifndef vtkKivoCrosshairDisplayableManager_h
#define vtkKivoCrosshairDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkKivoCrosshairNode;
class vtkKivoSliceIntersectionWidget;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoCrosshairDisplayableManager
  : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoCrosshairDisplayableManager* New();
  vtkTypeMacro(vtkKivoCrosshairDisplayableManager, vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The scene's crosshair node tagged "default", else its first crosshair node; null without
  /// scene or crosshair node.
  static vtkKivoCrosshairNode* FindCrosshairNode(vtkKivoScene* scene);

  vtkKivoSliceIntersectionWidget* GetSliceIntersectionWidget();

protected:
  vtkKivoCrosshairDisplayableManager();
  ~vtkKivoCrosshairDisplayableManager() override;

private:
  vtkKivoCrosshairDisplayableManager(const vtkKivoCrosshairDisplayableManager&) = delete;
  void operator=(const vtkKivoCrosshairDisplayableManager&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
