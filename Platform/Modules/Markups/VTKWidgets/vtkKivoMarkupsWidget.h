/**
 * @class vtkKivoMarkupsWidget
 * @brief Draws one markups node in one view and takes hover and drag of its control points.
 *
 * CreateDefaultRepresentation(displayNode, viewNode, renderer) makes the representation for the
 * view: a slice node gives the flat drawing over the slice, any other view node the 3D drawing.
 * The widget follows the node, its display node, the view node and the parent transform by
 * itself and fires vtkCommand::UpdateEvent whenever the picture needs a render; the view's
 * displayable manager only makes widgets, offers them its interaction events and renders.
 *
 * Interaction: a pointer within a few pixels of a shown control point makes it active (drawn
 * in the active colour); a left drag starting there moves it (slice: to the slice-plane point
 * under the pointer; 3D: in the screen-parallel plane through the point, or onto the visible
 * surface with snap mode 1). Locked nodes and locked points do not move.
 *
 * Widget states: Idle, OnControlPoint (hovering), DraggingControlPoint.
 */

#ifndef vtkKivoMarkupsWidget_h
#define vtkKivoMarkupsWidget_h

#include "vtkAbstractWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkKivoAbstractViewNode;
class vtkKivoApplicationLogic;
class vtkKivoInteractionEventData;
class vtkKivoMarkupsDisplayNode;
class vtkKivoMarkupsNode;
class vtkKivoMarkupsWidgetRepresentation;
class vtkRenderer;

class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsWidget : public vtkAbstractWidget
{
public:
  vtkTypeMacro(vtkKivoMarkupsWidget, vtkAbstractWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    WidgetStateIdle = 0,
    WidgetStateOnControlPoint,
    WidgetStateDraggingControlPoint
  };

  /// A new widget of the same class (the logic keeps one prototype per markup type).
  virtual vtkKivoMarkupsWidget* CreateInstance() = 0;

  /// The markup type the widget draws ("Fiducial", "Line", ...).
  virtual const char* GetMarkupType() = 0;

  ///@{
  /// The application logic (weak reference; the slice logics it knows are not needed to draw).
  void SetKivoApplicationLogic(vtkKivoApplicationLogic* logic);
  vtkKivoApplicationLogic* GetKivoApplicationLogic();
  ///@}

  /// Makes the representation that draws the display node's markups node in the view shown by
  /// the renderer; replaces an earlier one. Nothing without display node, view node or renderer.
  void CreateDefaultRepresentation(vtkKivoMarkupsDisplayNode* displayNode,
                                   vtkKivoAbstractViewNode* viewNode, vtkRenderer* renderer);
  /// The representation needs the nodes: without them there is nothing to make.
  void CreateDefaultRepresentation() override {}

  /// The widget takes its events from the displayable manager, never from an interactor of
  /// its own: enabling only records the flag.
  void SetEnabled(int enabled) override;

  vtkKivoMarkupsWidgetRepresentation* GetMarkupsRepresentation();
  vtkKivoMarkupsNode* GetMarkupsNode();
  vtkKivoMarkupsDisplayNode* GetMarkupsDisplayNode();

  ///@{
  /// The displayable manager's interaction events (vtkKivoInteractionEventData): whether the
  /// widget takes the event and at what squared display distance, then the event itself.
  virtual bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                          double& distance2);
  virtual bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData);
  ///@}

  /// What of the markup lies under the event's display position, for a right-click menu:
  /// fills the event data's component type (the display node's ComponentControlPoint with the
  /// point index, else ComponentLine, ComponentPlane or ComponentROI for a line, plane outline
  /// or ROI edge, with index -1) and, for a control point, the world position. False, and
  /// nothing filled, when the pointer is on nothing of it.
  bool GetInteractionComponent(vtkKivoInteractionEventData* eventData);

  /// Ends hovering and dragging (the pointer left the view, or the manager gave the event to
  /// another widget).
  void Leave();

  vtkGetMacro(WidgetState, int);

  /// Pointer distance in pixels within which a control point is hovered and grabbed, beyond
  /// the glyph's own radius. Default 5.
  vtkGetMacro(PickTolerance, double);
  vtkSetMacro(PickTolerance, double);

protected:
  vtkKivoMarkupsWidget();
  ~vtkKivoMarkupsWidget() override;

  /// Node, display node, view node or transform changed: the picture is rebuilt at the next
  /// render, which is asked for.
  void OnObservedModified();

  /// Moves the dragged point under the display position.
  void DragTo(const int displayPosition[2]);

  int WidgetState = WidgetStateIdle;
  double PickTolerance = 5.0;

private:
  vtkKivoMarkupsWidget(const vtkKivoMarkupsWidget&) = delete;
  void operator=(const vtkKivoMarkupsWidget&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
