/**
 * @class vtkKivoWindowLevelWidget
 * @brief Window/level of a slice view's background from a rectangular region, and the names
 * of the window/level sub-modes of the interaction node's attribute "AdjustWindowLevelMode".
 *
 * Sub-modes: 0 adjust by dragging (the slice interactor style does it), 1 region from the
 * press as corner, 2 region centred on the press. In window/level interaction mode (5), a left
 * drag in sub-mode 1 or 2, or in sub-mode 0 with Ctrl held (then with the press as corner),
 * draws the region while dragging; Ctrl in sub-mode 1 or 2 leaves the drag to the adjusting
 * style. On release the background volume's window/level spans the lowest to the highest value
 * of the voxels shown inside the region (each pixel showing its nearest voxel). A region
 * without width or height, one outside the volume, a label map and a view without a
 * background leave window/level as they were.
 */

#ifndef vtkKivoWindowLevelWidget_h
#define vtkKivoWindowLevelWidget_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewWidget.h"

#include <memory> // For std::unique_ptr

class vtkKivoScalarVolumeDisplayNode;
class vtkKivoSliceLogic;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoWindowLevelWidget : public vtkKivoAbstractSliceViewWidget
{
public:
  static vtkKivoWindowLevelWidget* New();
  vtkTypeMacro(vtkKivoWindowLevelWidget, vtkKivoAbstractSliceViewWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum AdjustWindowLevelMode
  {
    ModeAdjust = 0,
    ModeRectangle = 1,
    ModeRectangleCentered = 2
  };

  enum
  {
    WidgetStateIdle = 0,
    WidgetStateRegion = 1
  };

  /// "Adjust", "Region", "CenteredRegion"; null for other values.
  static const char* GetAdjustWindowLevelModeAsString(int mode);
  /// The mode of a name; 0 for null or an unknown name.
  static int GetAdjustWindowLevelModeFromString(const char* name);

  /// The display node window/level edits of a slice view change: its background volume's
  /// scalar display node; null without one and for label maps.
  static vtkKivoScalarVolumeDisplayNode* GetAdjustableDisplayNode(vtkKivoSliceLogic* sliceLogic);

  /// The colour of the region's outline (red, green, blue from 0 to 1).
  static void GetRegionColor(double color[3]);

  ///@{
  /// A left press that starts a region, then its moves and release; the widget state is
  /// WidgetStateRegion in between.
  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override;
  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override;
  ///@}

protected:
  vtkKivoWindowLevelWidget();
  ~vtkKivoWindowLevelWidget() override;

private:
  vtkKivoWindowLevelWidget(const vtkKivoWindowLevelWidget&) = delete;
  void operator=(const vtkKivoWindowLevelWidget&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
