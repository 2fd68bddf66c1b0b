/**
 * @class vtkKivoSliceViewInteractorStyle
 * @brief The interactor style of slice views.
 *
 * What the mouse and keys do when no displayable manager takes them:
 * - wheel, Up and Down, Page Up and Page Down: the slice moves one offset resolution step
 *   (forward, Up and Page Up towards higher offsets), as long as it stays within the offset
 *   range or comes closer to it;
 * - left drag in view transform (2) or window/level (5) interaction mode: window (left-right)
 *   and level (up-down) of the background volume's display node; label maps stay as they are
 *   (window/level regions are the scalar bar manager's, which is offered the press first);
 * - middle drag, or left drag with Shift: the slice pans with the pointer;
 * - right drag: the field of view zooms (up: in, down: out);
 * - "r": the slice fits all its volumes;
 * - Shift and mouse move: the scene's crosshair goes to the pointer, and the other slice views
 *   jump to it as the crosshair's behaviour says
 *   (vtkKivoCrosshairDisplayableManager::SetCrosshairPosition).
 *
 * World positions of events are the points of the slice plane under the pointer.
 */

#ifndef vtkKivoSliceViewInteractorStyle_h
#define vtkKivoSliceViewInteractorStyle_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoViewInteractorStyle.h"

#include <memory> // For std::unique_ptr

class vtkKivoSliceLogic;
class vtkKivoSliceNode;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoSliceViewInteractorStyle
  : public vtkKivoViewInteractorStyle
{
public:
  static vtkKivoSliceViewInteractorStyle* New();
  vtkTypeMacro(vtkKivoSliceViewInteractorStyle, vtkKivoViewInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The view's slice logic (counted reference).
  void SetSliceLogic(vtkKivoSliceLogic* sliceLogic);
  vtkKivoSliceLogic* GetSliceLogic();
  ///@}

protected:
  vtkKivoSliceViewInteractorStyle();
  ~vtkKivoSliceViewInteractorStyle() override;

  void FillWorldPosition(vtkKivoInteractionEventData* eventData) override;
  void ProcessDefaultInteractionEvent(vtkKivoInteractionEventData* eventData) override;

private:
  vtkKivoSliceViewInteractorStyle(const vtkKivoSliceViewInteractorStyle&) = delete;
  void operator=(const vtkKivoSliceViewInteractorStyle&) = delete;

  /// The slice logic's slice node, else the group's.
  vtkKivoSliceNode* GetSliceNode();
  void MoveSlice(int steps);
  void FitSlice();
  bool StartWindowLevel(const int position[2]);
  bool StartPan(const int position[2]);
  bool StartZoom(const int position[2]);
  /// Starts a drag that edits the slice node inside a slice node interaction of the flags.
  bool StartSliceNodeDrag(const int position[2], unsigned int flags, int state);
  void Drag(const int position[2]);
  void EndDrag();
  void MoveCrosshair(vtkKivoInteractionEventData* eventData);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
