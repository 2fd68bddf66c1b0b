/**
 * @class vtkKivoScalarBarDisplayableManager
 * @brief The slice view manager that hosts the view's window/level widget: the region drawn
 * while a window/level region is dragged. It draws no colour bar of its own; colour legends
 * come with the Colors module.
 */

#ifndef vtkKivoScalarBarDisplayableManager_h
#define vtkKivoScalarBarDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class vtkKivoWindowLevelWidget;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoScalarBarDisplayableManager
  : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoScalarBarDisplayableManager* New();
  vtkTypeMacro(vtkKivoScalarBarDisplayableManager, vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoWindowLevelWidget* GetWindowLevelWidget();

  ///@{
  /// Events go to the window/level widget.
  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override;
  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override;
  ///@}

protected:
  vtkKivoScalarBarDisplayableManager();
  ~vtkKivoScalarBarDisplayableManager() override;

private:
  vtkKivoScalarBarDisplayableManager(const vtkKivoScalarBarDisplayableManager&) = delete;
  void operator=(const vtkKivoScalarBarDisplayableManager&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
