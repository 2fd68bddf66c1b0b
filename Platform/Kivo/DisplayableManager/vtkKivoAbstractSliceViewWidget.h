/**
 * @class vtkKivoAbstractSliceViewWidget
 * @brief Base of the widgets that slice view managers hold: drawing over the view's light-box
 * panes and taking the view's mouse events through their manager.
 *
 * The manager is referred to weakly; changing it takes what the widget drew out of the old
 * manager's renderers. The widget state is 0 while idle; subclasses say what else it takes.
 */

#ifndef vtkKivoAbstractSliceViewWidget_h
#define vtkKivoAbstractSliceViewWidget_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr

class vtkKivoAbstractSliceViewDisplayableManager;
class vtkKivoInteractionEventData;
class vtkKivoSliceOverlay;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoAbstractSliceViewWidget : public vtkObject
{
public:
  vtkTypeMacro(vtkKivoAbstractSliceViewWidget, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The slice view manager the widget draws for and takes the events of (weak reference).
  void SetDisplayableManager(vtkKivoAbstractSliceViewDisplayableManager* manager);
  vtkKivoAbstractSliceViewDisplayableManager* GetDisplayableManager();
  ///@}

  ///@{
  vtkGetMacro(WidgetState, int);
  vtkSetMacro(WidgetState, int);
  ///@}

  ///@{
  /// The manager's event offers: whether the widget takes the event, and at what squared
  /// distance in pixels; then the event itself. Nothing by default.
  virtual bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                          double& distance2);
  virtual bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData);
  ///@}

protected:
  vtkKivoAbstractSliceViewWidget();
  ~vtkKivoAbstractSliceViewWidget() override;

  /// What the widget draws over the panes.
  vtkKivoSliceOverlay& GetOverlay();

  int WidgetState = 0;

private:
  vtkKivoAbstractSliceViewWidget(const vtkKivoAbstractSliceViewWidget&) = delete;
  void operator=(const vtkKivoAbstractSliceViewWidget&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
