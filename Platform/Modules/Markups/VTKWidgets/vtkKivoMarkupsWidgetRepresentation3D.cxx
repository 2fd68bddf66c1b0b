/*
 * Turns a markups node, its display node and the camera into VTK actors for a 3D view, and answers
 * picks against what was drawn. The pipelines are wired once, and each Rebuild() refills their
 * data, hides what does not apply and records the camera time and view size that ViewChanged()
 * compares later. Sizes relative to the view are converted to millimetres at the focal point,
 * which is why a camera move or a resize calls for another rebuild. FindControlPoint() and
 * FindLine() bring the drawing up to date first, then measure in display pixels. The renderer of
 * occluded points is added and removed outside Rebuild(), which only refreshes its camera and
 * visibility.
 */
#include "vtkKivoMarkupsWidgetRepresentation3D.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsPlaneNode.h"

#include "vtkActor.h"
#include "vtkActor2D.h"
#include "vtkArrowSource.h"
#include "vtkCamera.h"
#include "vtkCellArray.h"
#include "vtkCellPicker.h"
#include "vtkGlyph3DMapper.h"
#include "vtkLabeledDataMapper.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSphereSource.h"
#include "vtkStringArray.h"
#include "vtkTextActor.h"
#include "vtkTextProperty.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkTubeFilter.h"
#include "vtkUnsignedCharArray.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkKivoMarkupsWidgetRepresentation3D);

//----------------------------------------------------------------------------
class vtkKivoMarkupsWidgetRepresentation3D::vtkInternals
{
public:
  // Wires every pipeline once. Rebuild() then changes only data, properties and visibility, so the
  // actors handed to the superclass stay the same objects for the life of the representation.
  vtkInternals()
  {
    // One RGB triple per glyph point. The array name has to match the one given to
    // SelectColorArray() below, or the glyphs lose their own colours.
    this->Colors->SetNumberOfComponents(3);
    this->Colors->SetName("Colors");
    this->GlyphInput->SetPoints(this->GlyphPoints);
    this->GlyphInput->GetPointData()->AddArray(this->Colors);
    this->GlyphMapper->SetInputData(this->GlyphInput);
    this->GlyphMapper->SetSourceData(this->GlyphSource);
    // The glyph source is built at its full size in millimetres and already turned to the camera,
    // so the mapper only has to place copies at the points.
    this->GlyphMapper->ScalingOff();
    this->GlyphMapper->OrientOff();
    this->GlyphMapper->ScalarVisibilityOn();
    this->GlyphMapper->SetScalarModeToUsePointFieldData();
    this->GlyphMapper->SelectColorArray("Colors");
    // The bytes are used directly as colours instead of passing through a lookup table.
    this->GlyphMapper->SetColorModeToDirectScalars();
    this->Glyphs->SetMapper(this->GlyphMapper);
    // Both actors share one mapper, so the occluded copy shows the same points and colours; only
    // the actors' properties differ.
    this->Occluded->SetMapper(this->GlyphMapper);

    this->Tube->SetInputData(this->LineData);
    this->Tube->SetNumberOfSides(16);
    this->Tube->CappingOn();
    this->LineMapper->SetInputConnection(this->Tube->GetOutputPort());
    this->LineMapper->ScalarVisibilityOff();
    this->Lines->SetMapper(this->LineMapper);

    this->FillMapper->SetInputData(this->FillData);
    this->FillMapper->ScalarVisibilityOff();
    this->Fill->SetMapper(this->FillMapper);
    // An open fill such as a plane has to be visible from both sides.
    this->Fill->GetProperty()->BackfaceCullingOff();

    // The arrow source keeps its own unit geometry; ArrowTransform alone sets its place, direction
    // and length.
    this->ArrowPlacement->SetInputConnection(this->ArrowSource->GetOutputPort());
    this->ArrowPlacement->SetTransform(this->ArrowTransform);
    this->ArrowMapper->SetInputConnection(this->ArrowPlacement->GetOutputPort());
    this->Arrow->SetMapper(this->ArrowMapper);

    this->LabelMapper->SetInputData(this->LabelPoints);
    // The mapper takes its texts from the point data array called "Labels", the same name
    // Rebuild() and SameLabels() use.
    this->LabelMapper->SetLabelModeToLabelFieldData();
    this->LabelMapper->SetFieldDataName("Labels");
    // Anchored at the points in the world, so that turning the camera rebuilds no label.
    this->LabelMapper->CoordinateSystemWorld();
    this->Labels->SetMapper(this->LabelMapper);

    // GetDragPosition() relies on this: its surface pick must pass through the markup being
    // dragged. The occluded copy is included although it lives in another renderer.
    for (vtkProp* prop :
         std::initializer_list<vtkProp*>{ this->Glyphs, this->Occluded, this->Lines, this->Fill,
                                          this->Arrow, this->Labels, this->PropertiesLabel })
    {
      prop->PickableOff();
    }
  }

  // The render window holds its own reference to the occluded renderer, which in turn holds the
  // glyph actor. Without this removal the points would go on being drawn after the representation
  // is gone.
  ~vtkInternals() { this->SetOccludedShown(false); }

  /// Whether the labels drawn are these: the label mapper rebuilds every text when its input
  /// changes, which a camera turn must not cost.
  bool SameLabels(vtkPoints* positions, vtkStringArray* texts)
  {
    // Both are null until the first labels have been stored, so the first comparison reports a
    // difference and the arrays get set.
    vtkPoints* shown = this->LabelPoints->GetPoints();
    auto* shownTexts =
      vtkStringArray::SafeDownCast(this->LabelPoints->GetPointData()->GetAbstractArray("Labels"));
    // Equal counts are checked before the loop because it reads both point sets and both text
    // arrays by one shared index.
    if (!shown || !shownTexts || shown->GetNumberOfPoints() != positions->GetNumberOfPoints() ||
        shownTexts->GetNumberOfValues() != texts->GetNumberOfValues())
    {
      return false;
    }
    for (vtkIdType i = 0; i < positions->GetNumberOfPoints(); ++i)
    {
      double a[3], b[3];
      shown->GetPoint(i, a);
      positions->GetPoint(i, b);
      // Exact comparison is enough: an unmoved point yields the same numbers again, and any real
      // move, however small, has to refresh the label.
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2] ||
          shownTexts->GetValue(i) != texts->GetValue(i))
      {
        return false;
      }
    }
    return true;
  }

  /// The occluded copy of the glyphs is drawn by a renderer of a layer above the view's, with
  /// the view's camera and a cleared depth buffer, so that nothing hides it.
  void SetOccludedShown(bool shown)
  {
    // The weak pointer is null once the window has been destroyed, in which case there is nothing
    // to remove the renderer from.
    vtkRenderWindow* window = this->OccludedWindow;
    if (!shown)
    {
      if (window && this->OccludedRenderer)
      {
        window->RemoveRenderer(this->OccludedRenderer);
      }
      this->OccludedRenderer = nullptr;
      this->OccludedWindow = nullptr;
      return;
    }
    vtkRenderer* renderer = this->Renderer;
    vtkRenderWindow* rendererWindow = renderer ? renderer->GetRenderWindow() : nullptr;
    // Without a window there is nowhere to put the layer; a later MarkNeedsRebuild() tries again.
    if (!rendererWindow)
    {
      return;
    }
    // Also taken when the view has moved to another window: the recursive call detaches the old
    // renderer before a new one is attached.
    if (!this->OccludedRenderer || window != rendererWindow)
    {
      this->SetOccludedShown(false);
      this->OccludedRenderer = vtkSmartPointer<vtkRenderer>::New();
      // Keeps interaction with the view's own renderer, since this one covers the same viewport.
      this->OccludedRenderer->InteractiveOff();
      this->OccludedRenderer->AddActor(this->Occluded);
      // Layer numbers start at 0 and have to be below the window's layer count. With the view on
      // layer 0 the copy goes to layer 1 and the window needs 2 layers; a window that already has
      // more keeps them.
      const int layer = std::max(renderer->GetLayer() + 1, 1);
      if (rendererWindow->GetNumberOfLayers() <= layer)
      {
        rendererWindow->SetNumberOfLayers(layer + 1);
      }
      this->OccludedRenderer->SetLayer(layer);
      rendererWindow->AddRenderer(this->OccludedRenderer);
      this->OccludedWindow = rendererWindow;
    }
    // Repeated on every call, not just on creation, so that a replaced camera or a changed
    // viewport is followed.
    this->OccludedRenderer->SetActiveCamera(renderer->GetActiveCamera());
    this->OccludedRenderer->SetViewport(renderer->GetViewport());
  }

  // Copy of the representation's renderer, kept here because SetOccludedShown() cannot reach the
  // outer object. MarkNeedsRebuild() and Rebuild() refresh it.
  vtkWeakPointer<vtkRenderer> Renderer;
  vtkNew<vtkPoints> GlyphPoints;
  vtkNew<vtkUnsignedCharArray> Colors;
  vtkNew<vtkPolyData> GlyphInput;
  vtkNew<vtkPolyData> GlyphSource;
  vtkNew<vtkGlyph3DMapper> GlyphMapper;
  vtkNew<vtkActor> Glyphs;
  vtkNew<vtkActor> Occluded;
  // Set together with OccludedWindow, and cleared together with it. The window is remembered
  // because the renderer has to be removed from the one it was added to, which may no longer be
  // the view's.
  vtkSmartPointer<vtkRenderer> OccludedRenderer;
  vtkWeakPointer<vtkRenderWindow> OccludedWindow;

  // Centre lines of the tubes; FindLine() measures against these and not against the tube surface.
  vtkNew<vtkPolyData> LineData;
  vtkNew<vtkTubeFilter> Tube;
  vtkNew<vtkPolyDataMapper> LineMapper;
  vtkNew<vtkActor> Lines;
  vtkNew<vtkPolyData> FillData;
  vtkNew<vtkPolyDataMapper> FillMapper;
  vtkNew<vtkActor> Fill;
  vtkNew<vtkArrowSource> ArrowSource;
  vtkNew<vtkTransform> ArrowTransform;
  vtkNew<vtkTransformPolyDataFilter> ArrowPlacement;
  vtkNew<vtkPolyDataMapper> ArrowMapper;
  vtkNew<vtkActor> Arrow;

  vtkNew<vtkPolyData> LabelPoints;
  vtkNew<vtkLabeledDataMapper> LabelMapper;
  vtkNew<vtkActor2D> Labels;
  vtkNew<vtkTextActor> PropertiesLabel;

  /// Shown control points and their world positions.
  std::vector<std::pair<int, vtkVector3d>> Drawn;
  // Camera time and view size of the last rebuild that got past its early return; ViewChanged()
  // compares against them.
  vtkMTimeType CameraTime = 0;
  // Display node time, node time and font size for which the label style was last set.
  std::array<vtkMTimeType, 3> StyleKey = { { 0, 0, 0 } };
  int Size[2] = { 0, 0 };
  // Ordered as xmin, xmax, ymin, ymax, zmin, zmax; meaningful only while HasBounds is true.
  double Bounds[6] = { 0, 0, 0, 0, 0, 0 };
  bool HasBounds = false;
};

//----------------------------------------------------------------------------
vtkKivoMarkupsWidgetRepresentation3D::vtkKivoMarkupsWidgetRepresentation3D()
  : Internals(new vtkInternals)
{
  // The occluded actor is left out here because it belongs to the occluded renderer; adding it
  // would draw the points twice in the view.
  vtkInternals& internals = *this->Internals;
  this->AddProp(internals.Fill);
  this->AddProp(internals.Lines);
  this->AddProp(internals.Arrow);
  this->AddProp(internals.Glyphs);
  this->AddProp(internals.Labels);
  this->AddProp(internals.PropertiesLabel);
}

vtkKivoMarkupsWidgetRepresentation3D::~vtkKivoMarkupsWidgetRepresentation3D() = default;

void vtkKivoMarkupsWidgetRepresentation3D::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DrawnControlPoints: " << this->Internals->Drawn.size() << "\n";
  os << indent << "OccludedRenderer: " << this->Internals->OccludedRenderer.GetPointer() << "\n";
}

vtkRenderer* vtkKivoMarkupsWidgetRepresentation3D::GetOccludedRenderer()
{
  // The pointer is owned here and goes stale when MarkNeedsRebuild() removes or replaces the
  // renderer, so callers should ask again instead of storing it.
  return this->Internals->OccludedRenderer;
}

double* vtkKivoMarkupsWidgetRepresentation3D::GetBounds()
{
  // Bounds are gathered by Rebuild(), so a pending rebuild has to run first. The result points
  // into the internals and the next rebuild overwrites it; null means that nothing was drawn. The
  // normal arrow and the labels do not enlarge it.
  this->BuildRepresentation();
  return this->Internals->HasBounds ? this->Internals->Bounds : nullptr;
}

void vtkKivoMarkupsWidgetRepresentation3D::MarkNeedsRebuild()
{
  this->Superclass::MarkNeedsRebuild();
  vtkKivoMarkupsDisplayNode* display = this->GetMarkupsDisplayNode();
  // Has to precede SetOccludedShown(), which finds the window through this copy.
  this->Internals->Renderer = this->Renderer;
  this->Internals->SetOccludedShown(display && display->GetOccludedVisibility() &&
                                    this->IsNodeShown());
}

bool vtkKivoMarkupsWidgetRepresentation3D::ViewChanged()
{
  vtkRenderer* renderer = this->Renderer;
  // Without a renderer there is no camera or size to compare with.
  if (!renderer)
  {
    return false;
  }
  const int* size = renderer->GetSize();
  // The size is compared as well as the camera because a resize changes the millimetres per pixel
  // without touching the camera.
  return renderer->GetActiveCamera()->GetMTime() != this->Internals->CameraTime ||
         size[0] != this->Internals->Size[0] || size[1] != this->Internals->Size[1];
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsWidgetRepresentation3D::Rebuild()
{
  // Works in a fixed order: clear and hide everything, check that there is something to draw,
  // derive the sizes, then fill glyphs, lines, fills, the arrow and the labels. Both ways out go
  // through finish().
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->Renderer;
  internals.Renderer = renderer;
  // Reset() empties the arrays but keeps their memory, which suits a method that runs on every
  // camera move.
  internals.GlyphPoints->Reset();
  internals.Colors->Reset();
  internals.Drawn.clear();
  internals.HasBounds = false;
  // Labels are collected in new arrays so that finish() can compare them with those on display and
  // leave the mapper's input alone when nothing changed.
  vtkNew<vtkPoints> labelPositions;
  vtkNew<vtkStringArray> labelTexts;
  labelTexts->SetName("Labels");
  for (vtkProp* prop :
       std::initializer_list<vtkProp*>{ internals.Glyphs, internals.Lines, internals.Fill,
                                        internals.Arrow, internals.PropertiesLabel })
  {
    // Hidden first, so the early return below leaves nothing stale on screen. The labels are
    // missing from this list because finish() sets their visibility from the number of texts.
    prop->SetVisibility(false);
  }

  vtkKivoMarkupsNode* node = this->GetMarkupsNode();
  vtkKivoMarkupsDisplayNode* display = this->GetMarkupsDisplayNode();
  vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
  const int* size = renderer ? renderer->GetSize() : nullptr;
  auto finish = [&]()
  {
    // Inserting points and colours does not update their modification times, so without these
    // calls the mapper would keep drawing the previous glyphs.
    internals.GlyphPoints->Modified();
    internals.Colors->Modified();
    internals.GlyphInput->Modified();
    if (!internals.SameLabels(labelPositions, labelTexts))
    {
      internals.LabelPoints->SetPoints(labelPositions);
      // Drops the previous "Labels" array before the new one is added.
      internals.LabelPoints->GetPointData()->Initialize();
      internals.LabelPoints->GetPointData()->AddArray(labelTexts);
      internals.LabelPoints->Modified();
    }
    internals.Labels->SetVisibility(labelTexts->GetNumberOfValues() > 0);
    if (vtkRenderer* occluded = internals.OccludedRenderer)
    {
      // Only the camera and the visibility change here, not the window's list of renderers, so
      // this may happen during a render.
      occluded->SetActiveCamera(renderer ? renderer->GetActiveCamera() : nullptr);
      internals.Occluded->SetVisibility(internals.Glyphs->GetVisibility());
    }
  };
  // The height is a divisor in the scale below, so a view that has not been laid out yet must stop
  // here.
  if (!camera || !size || size[1] <= 0 || !node || !display || !this->IsNodeShown())
  {
    finish();
    return;
  }
  // Recorded only after the early return, so ViewChanged() goes on reporting a change while the
  // view has no height.
  internals.CameraTime = camera->GetMTime();
  internals.Size[0] = size[0];
  internals.Size[1] = size[1];

  // Millimetres per pixel at the focal point: relative sizes are a share of the view height.
  const double mmPerPixel =
    (camera->GetParallelProjection()
       ? 2.0 * camera->GetParallelScale()
       : 2.0 * camera->GetDistance() *
           std::tan(vtkMath::RadiansFromDegrees(camera->GetViewAngle()) / 2.0)) /
    size[1];
  // With a parallel scale of 100 and a view 500 pixels high, a pixel is 2 * 100 / 500 = 0.4 mm. A
  // glyph scale of 3 then means 3 % of the height: 15 pixels, or 6 mm. Without the glyph scale the
  // size is taken directly in millimetres and its size on screen follows the zoom.
  const double diameter = display->GetUseGlyphScale()
                            ? display->GetGlyphScale() * 0.01 * size[1] * mmPerPixel
                            : display->GetGlyphSize();
  // Kept for picking, which works in pixels. The lower limit avoids a division by zero when the
  // camera's view height is zero.
  this->GlyphDiameterPixels = diameter / std::max(mmPerPixel, 1e-12);
  // Either a diameter in millimetres or a share of the glyph: a thickness of 0.2 on a 6 mm glyph
  // gives a 1.2 mm line.
  const double lineDiameter =
    display->GetCurveLineSizeMode() == vtkKivoMarkupsDisplayNode::UseLineDiameter
      ? display->GetLineDiameter()
      : display->GetLineThickness() * diameter;
  this->LineWidthPixels = lineDiameter / std::max(mmPerPixel, 1e-12);
  const double opacity = display->GetOpacity();

  // The glyph: a sphere, or the flat glyph turned to face the camera.
  if (display->GetGlyphType() == vtkKivoMarkupsDisplayNode::Sphere3D)
  {
    // A sphere looks the same from everywhere, so it needs no turning; its radius is already in
    // millimetres.
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(0.5 * diameter);
    sphere->SetThetaResolution(24);
    sphere->SetPhiResolution(24);
    sphere->Update();
    internals.GlyphSource->DeepCopy(sphere->GetOutput());
    internals.Glyphs->GetProperty()->SetAmbient(0.0);
    internals.Glyphs->GetProperty()->SetDiffuse(1.0);
  }
  else
  {
    vtkNew<vtkPolyData> flat;
    vtkKivoMarkupsWidgetRepresentation::MakeGlyph2D(display->GetGlyphType(), true, flat);
    vtkNew<vtkTransform> toCamera;
    vtkNew<vtkMatrix4x4> orientation;
    // The view matrix turns world directions into camera directions. For a pure rotation the
    // transpose is the inverse, so the transposed matrix turns the glyph's z axis towards the
    // viewer. The translation is cleared first because transposing would move it into the bottom
    // row and distort the points; the mapper places the glyphs anyway.
    orientation->DeepCopy(camera->GetViewTransformMatrix());
    for (int i = 0; i < 3; ++i)
    {
      orientation->SetElement(i, 3, 0.0);
    }
    orientation->Transpose();
    toCamera->SetMatrix(orientation);
    toCamera->Scale(diameter, diameter, diameter);
    vtkNew<vtkTransformPolyDataFilter> turn;
    turn->SetInputData(flat);
    turn->SetTransform(toCamera);
    turn->Update();
    internals.GlyphSource->DeepCopy(turn->GetOutput());
    // Flat glyphs show their colour as it is.
    internals.Glyphs->GetProperty()->SetAmbient(1.0);
    internals.Glyphs->GetProperty()->SetDiffuse(0.0);
  }
  internals.GlyphSource->Modified();
  internals.Glyphs->GetProperty()->SetOpacity(opacity);
  // Copies colour and lighting, including the ambient and diffuse values just chosen, and
  // therefore comes before the opacity is replaced. An opacity of 0.8 with an occluded opacity of
  // 0.5 gives 0.4.
  internals.Occluded->GetProperty()->DeepCopy(internals.Glyphs->GetProperty());
  internals.Occluded->GetProperty()->SetOpacity(opacity * display->GetOccludedOpacity());

  // Half a glyph is added around each point so that the bounds enclose the glyphs and not just
  // their centres.
  const double tolerance = 0.5 * diameter;
  auto grow = [&internals, tolerance](const double p[3])
  {
    // The first point sets both ends on all three axes, which is why HasBounds is set only after
    // the loop. With a margin of 3, a point at x = 10 gives 7 to 13, and another at 20 widens that
    // to 7 to 23.
    for (int i = 0; i < 3; ++i)
    {
      if (!internals.HasBounds || p[i] - tolerance < internals.Bounds[2 * i])
      {
        internals.Bounds[2 * i] = p[i] - tolerance;
      }
      if (!internals.HasBounds || p[i] + tolerance > internals.Bounds[2 * i + 1])
      {
        internals.Bounds[2 * i + 1] = p[i] + tolerance;
      }
    }
    internals.HasBounds = true;
  };
  auto toDisplay = [renderer](const double world[3], double display[3])
  {
    renderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
    renderer->WorldToDisplay();
    renderer->GetDisplayPoint(display);
  };

  const bool pointLabels = display->GetPointLabelsVisibility();
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    if (!this->IsControlPointShown(i))
    {
      continue;
    }
    double world[3], color[3];
    node->GetNthControlPointPositionWorld(i, world);
    this->GetControlPointColor(i, color);
    // The point, its colour and the Drawn entry are added together, so all three share an index.
    // That index is not the control point's: if points 0 and 2 are shown, glyph 1 stands for
    // control point 2, and Drawn keeps that link for picking.
    internals.GlyphPoints->InsertNextPoint(world);
    // Rounded to the nearest byte, so 0.5 becomes 128 and not 127. The components are expected to
    // lie between 0 and 1.
    const unsigned char rgb[3] = { static_cast<unsigned char>(std::lround(255.0 * color[0])),
                                   static_cast<unsigned char>(std::lround(255.0 * color[1])),
                                   static_cast<unsigned char>(std::lround(255.0 * color[2])) };
    internals.Colors->InsertNextTypedTuple(rgb);
    internals.Drawn.push_back({ i, vtkVector3d(world) });
    grow(world);
    if (pointLabels)
    {
      labelPositions->InsertNextPoint(world);
      labelTexts->InsertNextValue(node->GetNthControlPointLabel(i));
    }
  }
  internals.Glyphs->SetVisibility(internals.GlyphPoints->GetNumberOfPoints() > 0);

  // Lines and outlines as tubes; fills of closed shapes.
  double lineColor[3];
  this->GetLineColor(lineColor);
  const bool area = this->HasArea();
  vtkNew<vtkPoints> linePoints;
  vtkNew<vtkCellArray> lines;
  this->GetLinesWorld(linePoints, lines);
  // New point and cell arrays replace the old ones, so the tube filter sees the change and
  // FindLine() reads the same geometry.
  internals.LineData->SetPoints(linePoints);
  internals.LineData->SetLines(lines);
  // The lower limit keeps the tube's radius above zero when the line size is zero.
  internals.Tube->SetRadius(std::max(0.5 * lineDiameter, 1e-6));
  internals.Lines->GetProperty()->SetColor(lineColor);
  // The outline opacity and visibility apply to shapes with an area; an open line depends on the
  // general opacity alone.
  internals.Lines->GetProperty()->SetOpacity(opacity * (area ? display->GetOutlineOpacity() : 1.0));
  internals.Lines->SetVisibility(lines->GetNumberOfCells() > 0 &&
                                 (!area || display->GetOutlineVisibility()));
  // These points count towards the bounds even when the outline is switched off.
  for (vtkIdType i = 0; i < linePoints->GetNumberOfPoints(); ++i)
  {
    grow(linePoints->GetPoint(i));
  }

  vtkNew<vtkPoints> fillPoints;
  vtkNew<vtkCellArray> fills;
  this->GetFillsWorld(fillPoints, fills);
  internals.FillData->SetPoints(fillPoints);
  internals.FillData->SetPolys(fills);
  internals.Fill->GetProperty()->SetColor(lineColor);
  internals.Fill->GetProperty()->SetOpacity(opacity * display->GetFillOpacity());
  internals.Fill->SetVisibility(fills->GetNumberOfCells() > 0 && display->GetFillVisibility());

  // A plane's normal: an arrow from its origin, as long as a quarter of its larger side.
  auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node);
  auto* planeDisplay = vtkKivoMarkupsPlaneDisplayNode::SafeDownCast(display);
  if (plane && planeDisplay && plane->GetPlaneValid() && planeDisplay->GetNormalVisibility())
  {
    double origin[3], x[3], y[3], z[3], bounds[4];
    plane->GetOriginWorld(origin);
    plane->GetAxesWorld(x, y, z);
    plane->GetPlaneBounds(bounds);
    // A 100 by 60 mm plane gets a 25 mm arrow. On a 20 by 20 mm plane a quarter is just 5 mm, so
    // with 6 mm glyphs the minimum of two diameters, 12 mm, applies and the arrow stays clear of
    // the glyphs.
    const double length =
      std::max(0.25 * std::max(bounds[1] - bounds[0], bounds[3] - bounds[2]), 2.0 * diameter);
    vtkNew<vtkMatrix4x4> frame;
    // The columns say where the arrow's x, y and z axes go: to the plane's z, x and y. This cyclic
    // order turns the arrow without mirroring it, and scaling all three by the length keeps its
    // proportions.
    for (int i = 0; i < 3; ++i)
    {
      // The arrow source points along x.
      frame->SetElement(i, 0, z[i] * length);
      frame->SetElement(i, 1, x[i] * length);
      frame->SetElement(i, 2, y[i] * length);
      frame->SetElement(i, 3, origin[i]);
    }
    internals.ArrowTransform->SetMatrix(frame);
    internals.Arrow->GetProperty()->SetColor(lineColor);
    internals.Arrow->GetProperty()->SetOpacity(opacity * planeDisplay->GetNormalOpacity());
    internals.Arrow->SetVisibility(true);
  }

  // Labels in the display node's text style at the text scale.
  const int fontSize = this->GetLabelFontSize();
  vtkTextProperty* labelStyle = internals.LabelMapper->GetLabelTextProperty();
  // A new style makes the label mapper rebuild every label: set it only when it changed.
  const std::array<vtkMTimeType, 3> styleKey = { { display->GetMTime(), node->GetMTime(),
                                                   static_cast<vtkMTimeType>(fontSize) } };
  if (styleKey != internals.StyleKey)
  {
    internals.StyleKey = styleKey;
    // The copy comes first because it would otherwise overwrite the size, colour, opacity and
    // alignment set after it.
    labelStyle->ShallowCopy(display->GetTextProperty());
    labelStyle->SetFontSize(fontSize);
    labelStyle->SetColor(lineColor);
    labelStyle->SetOpacity(opacity);
    labelStyle->SetJustificationToLeft();
    labelStyle->SetVerticalJustificationToBottom();
  }
  const std::string properties = this->GetPropertiesLabelText();
  double labelWorld[3];
  if (!properties.empty() && this->GetPropertiesLabelPositionWorld(labelWorld))
  {
    double position[3];
    toDisplay(labelWorld, position);
    internals.PropertiesLabel->SetInput(properties.c_str());
    // Uses the style refreshed above, so this has to stay after the style block.
    internals.PropertiesLabel->GetTextProperty()->ShallowCopy(labelStyle);
    // Moves the text half a glyph to the right and below the point; display y grows upwards, hence
    // the subtraction. A point at (200, 300) with a 15 pixel glyph and font size 12 puts the text
    // at x = 208 and y = 293 - 12 = 281.
    const double offset = 0.5 * this->GlyphDiameterPixels;
    internals.PropertiesLabel->SetDisplayPosition(
      static_cast<int>(std::lround(position[0] + offset)),
      static_cast<int>(std::lround(position[1] - offset)) - fontSize);
    internals.PropertiesLabel->SetVisibility(true);
  }
  finish();
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsWidgetRepresentation3D::FindControlPoint(const int displayPosition[2],
                                                           double tolerance, double& distance2)
{
  // The rebuild fills Drawn and GlyphDiameterPixels, so it has to come before both are read.
  // Returns the index of the nearest shown control point within reach, or -1.
  this->BuildRepresentation();
  vtkRenderer* renderer = this->Renderer;
  int found = -1;
  // Half the glyph plus the tolerance: a 15 pixel glyph with a tolerance of 5 is hit up to 12.5
  // pixels from its centre. Squared distances are compared, here against 156.25.
  const double reach = 0.5 * this->GlyphDiameterPixels + tolerance;
  double best = reach * reach;
  for (const auto& drawn : this->Internals->Drawn)
  {
    if (!renderer)
    {
      break;
    }
    double position[3];
    renderer->SetWorldPoint(drawn.second[0], drawn.second[1], drawn.second[2], 1.0);
    renderer->WorldToDisplay();
    renderer->GetDisplayPoint(position);
    const double dx = position[0] - displayPosition[0];
    const double dy = position[1] - displayPosition[1];
    const double d2 = dx * dx + dy * dy;
    // At equal distance the later point wins. Depth is ignored, so of two points that overlap on
    // screen the one nearer the cursor is taken, not the one nearer the camera.
    if (d2 <= best)
    {
      best = d2;
      found = drawn.first;
    }
  }
  // When nothing is found this is the squared reach, so the return value has to be checked first.
  distance2 = best;
  return found;
}

bool vtkKivoMarkupsWidgetRepresentation3D::GetDragPosition(const int displayPosition[2],
                                                           const double reference[3],
                                                           double world[3])
{
  vtkRenderer* renderer = this->Renderer;
  vtkKivoMarkupsDisplayNode* display = this->GetMarkupsDisplayNode();
  if (!renderer)
  {
    return false;
  }
  if (display && display->GetSnapMode() == vtkKivoMarkupsDisplayNode::SnapModeToVisibleSurface)
  {
    // Our own actors are not pickable, so the pick finds what lies under the point.
    vtkNew<vtkCellPicker> picker;
    // The tolerance is a fraction of the window's diagonal: about half a pixel for a diagonal of
    // 1000.
    picker->SetTolerance(0.0005);
    // A miss is not a failure: the drag goes on in the plane parallel to the screen.
    if (picker->Pick(displayPosition[0], displayPosition[1], 0.0, renderer))
    {
      picker->GetPickPosition(world);
      return true;
    }
  }
  // The plane through the point parallel to the screen.
  double position[3];
  // Only the depth of the reference is kept. Combining it with the cursor's x and y and converting
  // back gives the point under the cursor at the same depth.
  renderer->SetWorldPoint(reference[0], reference[1], reference[2], 1.0);
  renderer->WorldToDisplay();
  renderer->GetDisplayPoint(position);
  renderer->SetDisplayPoint(displayPosition[0], displayPosition[1], position[2]);
  renderer->DisplayToWorld();
  double homogeneous[4];
  renderer->GetWorldPoint(homogeneous);
  // The conversion returns homogeneous coordinates, and with a zero weight there is no finite
  // point; world is then left unchanged.
  if (homogeneous[3] == 0.0)
  {
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    world[i] = homogeneous[i] / homogeneous[3];
  }
  return true;
}

bool vtkKivoMarkupsWidgetRepresentation3D::FindLine(const int displayPosition[2], double tolerance,
                                                    double& distance2)
{
  this->BuildRepresentation();
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->Renderer;
  vtkPoints* points = internals.LineData->GetPoints();
  vtkCellArray* lines = internals.LineData->GetLines();
  // A hidden outline cannot be hit. The arrays are null until a rebuild has filled them, and on
  // this way out distance2 is left untouched.
  if (!renderer || !points || !lines || !internals.Lines->GetVisibility())
  {
    return false;
  }
  // Projects a line point to pixels; depth is dropped because the distance is measured on screen.
  auto toDisplay = [renderer, points](vtkIdType id, double display[2])
  {
    double world[3], position[3];
    points->GetPoint(id, world);
    renderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
    renderer->WorldToDisplay();
    renderer->GetDisplayPoint(position);
    display[0] = position[0];
    display[1] = position[1];
  };
  const double point[2] = { static_cast<double>(displayPosition[0]),
                            static_cast<double>(displayPosition[1]) };
  const double reach = 0.5 * this->LineWidthPixels + tolerance;
  bool found = false;
  // Serves both as the limit and as the best distance so far, shrinking with each closer segment.
  distance2 = reach * reach;
  vtkIdType count;
  const vtkIdType* ids;
  for (lines->InitTraversal(); lines->GetNextCell(count, ids);)
  {
    // A polyline of n points has n - 1 segments, so counting starts at 1 and each step looks back
    // to the previous point.
    for (vtkIdType i = 1; i < count; ++i)
    {
      double from[2], to[2];
      toDisplay(ids[i - 1], from);
      toDisplay(ids[i], to);
      const double d2 = vtkKivoMarkupsWidgetRepresentation::Distance2ToSegment(point, from, to);
      if (d2 <= distance2)
      {
        distance2 = d2;
        found = true;
      }
    }
  }
  return found;
}
