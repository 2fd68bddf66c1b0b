/**
 * @class vtkKivoViewInteractorStyle
 * @brief Base of the interactor styles of slice and 3D views: every mouse and key event goes
 * to the view's displayable managers first.
 *
 * Each event becomes a vtkKivoInteractionEventData (event id, display position, world position
 * when the view gives one, view node, modifier keys, key). The manager that can process it at
 * the smallest distance does; otherwise the style's own handling runs. While the style itself
 * drags (a camera, a window/level), the moves and the release stay with it.
 *
 * A right-button press and release at most 2 pixels apart that no manager took fire the view
 * context menu event (1104) on the group's application logic with the release's event data.
 * VTK's own character keys (quit, wireframe, stereo, ...) do nothing here.
 */

#ifndef vtkKivoViewInteractorStyle_h
#define vtkKivoViewInteractorStyle_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkInteractorStyle.h"

#include <memory> // For std::unique_ptr

class vtkKivoAbstractViewNode;
class vtkKivoDisplayableManagerGroup;
class vtkKivoInteractionEventData;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoViewInteractorStyle : public vtkInteractorStyle
{
public:
  static vtkKivoViewInteractorStyle* New();
  vtkTypeMacro(vtkKivoViewInteractorStyle, vtkInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The view's displayable managers (weak reference).
  void SetDisplayableManagers(vtkKivoDisplayableManagerGroup* group);
  vtkKivoDisplayableManagerGroup* GetDisplayableManagers();
  ///@}

  ///@{
  /// Mouse and key events of the interactor.
  void OnMouseMove() override;
  void OnLeftButtonDown() override;
  void OnLeftButtonUp() override;
  void OnMiddleButtonDown() override;
  void OnMiddleButtonUp() override;
  void OnRightButtonDown() override;
  void OnRightButtonUp() override;
  void OnMouseWheelForward() override;
  void OnMouseWheelBackward() override;
  void OnKeyPress() override;
  void OnKeyRelease() override;
  void OnChar() override;
  ///@}

protected:
  vtkKivoViewInteractorStyle();
  ~vtkKivoViewInteractorStyle() override;

  /// Sets the event's world position when the view has one there; the base leaves it invalid.
  virtual void FillWorldPosition(vtkKivoInteractionEventData* eventData);

  /// The style's own handling of an event no manager took; nothing here.
  virtual void ProcessDefaultInteractionEvent(vtkKivoInteractionEventData* eventData);

  /// Offers the event to the managers; true when one processed it.
  bool DelegateInteractionEventToDisplayableManagers(vtkKivoInteractionEventData* eventData);

  /// The group's view node; null without one.
  vtkKivoAbstractViewNode* GetViewNode();

  /// Asks the view for a render through the group (directly without a group).
  void RequestRender();

private:
  vtkKivoViewInteractorStyle(const vtkKivoViewInteractorStyle&) = delete;
  void operator=(const vtkKivoViewInteractorStyle&) = delete;

  void HandleEvent(unsigned long event);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
