/**
 * @class vtkKivoSliceIntersectionWidget
 * @brief Where the other slice planes cut a slice view: their lines, the handles that move
 * and turn them, and the boundaries of their thick slabs.
 *
 * Other planes are those of the slice nodes of the same view group that are visible in the
 * layout and not parallel to this view. The application logic's intersecting-slices switches
 * decide what shows:
 * - visibility (0): each other plane's line, in its view's layout colour, 1, 2 or 3 device
 *   pixels wide by the line thickness mode (0, 1, 2); intersection mode 0 leaves
 *   IntersectionGap pixels free on either side of where two lines cross;
 * - interactive (1): dragging a line moves that view's plane along its normal (an offset
 *   interaction of its slice logic), as does dragging one of the two discs shown on it with
 *   translation handles (2), a fifth of the pane's smaller side from the handles' centre on
 *   either side; with rotation handles (3), dragging one of the two rings shown on it, two
 *   fifths of that side from the centre, turns that view's plane about the axis of this
 *   view's normal through the handles' centre (the crossing with another line when there is
 *   one in the pane, else the point of the line nearest the pane's centre). The turn is one
 *   rotation of the plane as it was at the press, and a step that would leave it with a
 *   degenerate orientation (axes of zero length, parallel axes, a normal parallel to this
 *   view's) is refused, as is a step whose pointer lies nearer than MinimumRotationRadius
 *   pixels to the centre, where the angle means nothing;
 * - a view whose slab reconstruction is on and whose slice display node shows its thick slab
 *   is drawn with its slab's two boundary lines (whatever the switches); with thick slab
 *   interaction (4) on, dragging a boundary sets the slab thickness to twice the pointer's
 *   distance from that plane, at least MinimumSlabThickness millimetres.
 * Handles take the left button in view transform interaction mode, without modifier keys.
 *
 * The widget state is WidgetStateTranslateSlice (11) from the press on a line, handle or
 * boundary until its release, 0 otherwise; editors leave the view alone in state 11.
 */

#ifndef vtkKivoSliceIntersectionWidget_h
#define vtkKivoSliceIntersectionWidget_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewWidget.h"

#include <memory> // For std::unique_ptr

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoSliceIntersectionWidget
  : public vtkKivoAbstractSliceViewWidget
{
public:
  static vtkKivoSliceIntersectionWidget* New();
  vtkTypeMacro(vtkKivoSliceIntersectionWidget, vtkKivoAbstractSliceViewWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    WidgetStateIdle = 0,
    WidgetStateTranslateSlice = 11
  };

  /// Pixels left free on either side of a crossing in intersection mode 0.
  static const int IntersectionGap = 8;
  /// Radius of the discs and rings, in pixels.
  static const int HandleRadius = 6;
  /// How near to a line, boundary or handle a press takes it, in pixels.
  static const int PickTolerance = 5;
  static const int MinimumRotationRadius = 3;
  /// The thinnest slab a boundary drag makes, in millimetres (the slice controller's least).
  static const int MinimumSlabThickness = 1;

  /// Draws the lines, handles and boundaries as the scene and switches are now.
  void UpdateRepresentation();

  /// Whether other planes are drawn, or would be: intersections shown or a thick slab
  /// boundary drawn.
  bool IsDrawingIntersections();

  ///@{
  /// A left press on a line, handle or boundary starts a drag, whose moves and release follow.
  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override;
  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override;
  ///@}

protected:
  vtkKivoSliceIntersectionWidget();
  ~vtkKivoSliceIntersectionWidget() override;

private:
  vtkKivoSliceIntersectionWidget(const vtkKivoSliceIntersectionWidget&) = delete;
  void operator=(const vtkKivoSliceIntersectionWidget&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
