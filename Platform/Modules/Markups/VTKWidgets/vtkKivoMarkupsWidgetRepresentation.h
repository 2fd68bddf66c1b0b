/**
 * @class vtkKivoMarkupsWidgetRepresentation
 * @brief Base of the drawings of one markups node in one view: what every view shows of a
 * markup (which points are drawn and in which colour, the lines, fills and labels of each
 * markup type, the properties label), gathered from the nodes at render time.
 *
 * The representation is a prop of the view's renderer; it rebuilds its actors when it was
 * marked out of date (MarkNeedsRebuild, by the widget on node events) or when the view's
 * camera or size changed, right before it renders.
 *
 * Control points are drawn when their position is defined or being placed (status 1 or 2) and
 * they are visible; undefined and missing points (status 0 and 3) never are, whatever
 * position they last had.
 */

#ifndef vtkKivoMarkupsWidgetRepresentation_h
#define vtkKivoMarkupsWidgetRepresentation_h

#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro
#include "vtkWidgetRepresentation.h"

#include <memory> // For std::unique_ptr
#include <string> // For the label texts

class vtkCellArray;
class vtkKivoAbstractViewNode;
class vtkKivoMarkupsDisplayNode;
class vtkKivoMarkupsNode;
class vtkPoints;
class vtkPolyData;
class vtkPropCollection;

class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsWidgetRepresentation
  : public vtkWidgetRepresentation
{
public:
  vtkTypeMacro(vtkKivoMarkupsWidgetRepresentation, vtkWidgetRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The display node drawn (weak reference), its markups node, and the view.
  void SetNodes(vtkKivoMarkupsDisplayNode* displayNode, vtkKivoAbstractViewNode* viewNode);
  vtkKivoMarkupsDisplayNode* GetMarkupsDisplayNode();
  vtkKivoMarkupsNode* GetMarkupsNode();
  vtkKivoAbstractViewNode* GetViewNode();
  ///@}

  /// The picture no longer matches the nodes: rebuilt at the next render (or query).
  virtual void MarkNeedsRebuild();

  ///@{
  /// The control point drawn in the active colour (hovered or dragged); -1 for none.
  vtkGetMacro(ActiveControlPoint, int);
  void SetActiveControlPoint(int index);
  ///@}

  /// The drawn control point nearest to a display position, within the tolerance (pixels)
  /// beyond the glyph radius; -1 when none. distance2 is the squared pixel distance.
  virtual int FindControlPoint(const int displayPosition[2], double tolerance,
                               double& distance2) = 0;

  /// Whether a drawn line, curve, outline or section passes within the tolerance (pixels,
  /// beyond half the line width) of a display position; distance2 is the squared distance.
  virtual bool FindLine(const int displayPosition[2], double tolerance, double& distance2) = 0;

  /// The world position a control point dragged to the display position goes to; the
  /// reference is the point's current world position. False when there is none.
  virtual bool GetDragPosition(const int displayPosition[2], const double reference[3],
                               double world[3]) = 0;

  /// Whether the node is shown in this view at all.
  bool IsNodeShown();
  /// Whether control point n is drawn (visible, defined or being placed).
  bool IsControlPointShown(int n);

  /// The text of the properties label (node name, then each enabled measurement's printed
  /// value on a line of its own); empty when the label is hidden or the node not shown.
  std::string GetPropertiesLabelText();
  /// Whether the properties label and the point labels are drawn now.
  bool GetPropertiesLabelShown();
  bool GetPointLabelsShown();
  /// The font size in pixels of the labels now.
  int GetLabelFontSize();

  /// Squared distance from a point to a segment, all in display pixels.
  static double Distance2ToSegment(const double point[2], const double from[2], const double to[2]);

  /// Glyph diameter in pixels at the points' depth (3D: at the focal plane) at the last build.
  vtkGetMacro(GlyphDiameterPixels, double);
  /// Line width in pixels at the last build.
  vtkGetMacro(LineWidthPixels, double);

  ///@{
  /// Rendering, after a rebuild when out of date.
  void BuildRepresentation() override;
  void GetActors(vtkPropCollection* props) override;
  void GetActors2D(vtkPropCollection* props) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override;
  ///@}

protected:
  vtkKivoMarkupsWidgetRepresentation();
  ~vtkKivoMarkupsWidgetRepresentation() override;

  /// Rebuilds every actor from the nodes.
  virtual void Rebuild() = 0;
  /// Whether the view changed in a way that moves the picture (camera, size).
  virtual bool ViewChanged() { return false; }

  /// The actors the representation renders (3D and 2D).
  void AddProp(vtkProp* prop);

  /// Colour of control point n (active, selected or unselected).
  void GetControlPointColor(int n, double color[3]);
  /// Colour of lines and outlines: the selected colour while every point is selected.
  void GetLineColor(double color[3]);
  /// Whether all control points are selected.
  bool AllSelected();

  /// The lines of the markup in world coordinates (line, angle arms and arc, curve, plane
  /// outline, ROI edges); closed loops repeat their first point.
  void GetLinesWorld(vtkPoints* points, vtkCellArray* lines);
  /// The filled areas in world coordinates (closed curve, plane rectangle, ROI faces).
  void GetFillsWorld(vtkPoints* points, vtkCellArray* polygons);
  /// Whether the markup's lines are outlines of an area (fill and outline settings apply).
  bool HasArea();
  /// Where the properties label goes, in world coordinates; false when there is no point.
  bool GetPropertiesLabelPositionWorld(double position[3]);

  /// The flat glyph of a glyph type, one unit across, centred at the origin in the xy plane;
  /// outlined instead of filled when asked (the line glyphs are the same either way).
  static void MakeGlyph2D(int glyphType, bool filled, vtkPolyData* glyph);

  int ActiveControlPoint = -1;
  double GlyphDiameterPixels = 0.0;
  double LineWidthPixels = 0.0;

private:
  vtkKivoMarkupsWidgetRepresentation(const vtkKivoMarkupsWidgetRepresentation&) = delete;
  void operator=(const vtkKivoMarkupsWidgetRepresentation&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
