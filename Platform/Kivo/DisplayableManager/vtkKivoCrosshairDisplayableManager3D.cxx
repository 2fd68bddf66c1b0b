/*
 * Marks the crosshair position in a 3D view with three axis-parallel lines whose end points are
 * recomputed so that the mark keeps its size on screen. Changes of the scene or the crosshair node
 * lead to UpdateCrosshair, which stores position, visibility and width and asks for a render. The
 * start of a render leads to UpdateSize, which only fits the length to the camera and works from
 * the stored position, not from the node. The geometry objects are built once and then changed in
 * place.
 */
#include "vtkKivoCrosshairDisplayableManager3D.h"

#include "vtkKivoCrosshairDisplayableManager.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoScene.h"

#include "vtkActor.h"
#include "vtkCamera.h"
#include "vtkCellArray.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkKivoCrosshairDisplayableManager3D);

//----------------------------------------------------------------------------
class vtkKivoCrosshairDisplayableManager3D::vtkInternals
{
public:
  vtkInternals()
  {
    this->Points->SetNumberOfPoints(6);
    for (vtkIdType axis = 0; axis < 3; ++axis)
    {
      // Points 2 * axis and 2 * axis + 1 are the two ends of one line, so axis 2 owns points 4 and
      // 5. UpdateSize writes the points by the same rule.
      const vtkIdType ends[2] = { 2 * axis, 2 * axis + 1 };
      this->Lines->InsertNextCell(2, ends);
    }
    this->Mark->SetPoints(this->Points);
    this->Mark->SetLines(this->Lines);
    this->Mapper->SetInputData(this->Mark);
    this->Actor->SetMapper(this->Mapper);
    this->Actor->PickableOff();
    // The six points are allocated above but have no coordinates yet, so the mark stays hidden
    // until UpdateCrosshair finds a crosshair to show.
    this->Actor->VisibilityOff();
    double color[3];
    vtkKivoCrosshairDisplayableManager::GetCrosshairColor(color);
    this->Actor->GetProperty()->SetColor(color);
    this->Actor->GetProperty()->LightingOff();
  }

  vtkNew<vtkPoints> Points;
  vtkNew<vtkCellArray> Lines;
  vtkNew<vtkPolyData> Mark;
  vtkNew<vtkPolyDataMapper> Mapper;
  vtkNew<vtkActor> Actor;
  // The centre as last read from the crosshair node; it keeps its value while the mark is hidden.
  double Position[3] = { 0.0, 0.0, 0.0 };
  // Distance from the centre to each line end in world units, as last computed by UpdateSize.
  double HalfLength = 1.0;
};

//----------------------------------------------------------------------------
vtkKivoCrosshairDisplayableManager3D::vtkKivoCrosshairDisplayableManager3D()
  : Internals(new vtkInternals)
{
}

vtkKivoCrosshairDisplayableManager3D::~vtkKivoCrosshairDisplayableManager3D()
{
  // The renderer holds its own reference to the actor, so without this the mark would stay in the
  // view after the manager is gone.
  if (vtkRenderer* renderer = this->GetRenderer())
  {
    renderer->RemoveViewProp(this->Internals->Actor);
  }
}

void vtkKivoCrosshairDisplayableManager3D::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const double* position = this->Internals->Position;
  os << indent << "Position: " << position[0] << " " << position[1] << " " << position[2] << "\n";
  os << indent << "HalfLength: " << this->Internals->HalfLength << "\n";
}

vtkActor* vtkKivoCrosshairDisplayableManager3D::GetCrosshairActor()
{
  return this->Internals->Actor;
}

//----------------------------------------------------------------------------
void vtkKivoCrosshairDisplayableManager3D::Create()
{
  // The renderer must be set before this is called.
  vtkRenderer* renderer = this->GetRenderer();
  renderer->AddViewProp(this->Internals->Actor);
  if (vtkRenderWindow* window = renderer->GetRenderWindow())
  {
    this->ObserveKivoNode(window, vtkCommand::StartEvent);
  }
}

void vtkKivoCrosshairDisplayableManager3D::UpdateFromKivoScene()
{
  this->UpdateCrosshair();
}

void vtkKivoCrosshairDisplayableManager3D::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (vtkKivoCrosshairNode::SafeDownCast(node))
  {
    this->UpdateCrosshair();
  }
}

void vtkKivoCrosshairDisplayableManager3D::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (vtkKivoCrosshairNode::SafeDownCast(node))
  {
    this->UnobserveKivoNode(node);
    // The scene is searched again, so another crosshair node can take over; if none is found the
    // mark is hidden.
    this->UpdateCrosshair();
  }
}

void vtkKivoCrosshairDisplayableManager3D::ProcessKivoNodesEvents(vtkObject* caller,
                                                                  unsigned long event, void*)
{
  if (event == vtkCommand::StartEvent && vtkRenderWindow::SafeDownCast(caller))
  {
    // No render is requested here, as one is just starting and will use the new length.
    this->UpdateSize();
  }
  else if (vtkKivoCrosshairNode::SafeDownCast(caller))
  {
    this->UpdateCrosshair();
  }
}

//----------------------------------------------------------------------------
void vtkKivoCrosshairDisplayableManager3D::UpdateCrosshair()
{
  vtkKivoCrosshairNode* crosshair =
    vtkKivoCrosshairDisplayableManager::FindCrosshairNode(this->GetKivoScene());
  // The node can be null or already observed at this point, so ObserveKivoNode has to accept both.
  this->ObserveKivoNode(crosshair, vtkCommand::ModifiedEvent);
  vtkActor* actor = this->Internals->Actor;
  const bool visible =
    crosshair && crosshair->GetCrosshairMode() != vtkKivoCrosshairNode::NoCrosshair;
  if (visible)
  {
    crosshair->GetCrosshairRAS(this->Internals->Position);
    actor->GetProperty()->SetLineWidth(std::clamp(crosshair->GetCrosshairThickness(), 1, 3));
  }
  actor->SetVisibility(visible);
  // This has to follow the lines above: UpdateSize does nothing for a hidden actor and builds the
  // points around the stored position.
  this->UpdateSize();
  this->RequestRender();
}

void vtkKivoCrosshairDisplayableManager3D::UpdateSize()
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
  const int* size = renderer && renderer->GetRenderWindow() ? renderer->GetSize() : nullptr;
  if (!internals.Actor->GetVisibility() || !camera || !size || size[1] <= 0)
  {
    return;
  }
  // Millimetres per pixel at the crosshair's depth.
  double height = 2.0 * camera->GetParallelScale();
  // The parallel scale is half the visible height, so height already fits a parallel camera. In
  // perspective the visible height grows with depth and is worked out here instead.
  if (!camera->GetParallelProjection())
  {
    double toPoint[3], direction[3];
    vtkMath::Subtract(internals.Position, camera->GetPosition(), toPoint);
    camera->GetDirectionOfProjection(direction);
    // Depth is measured along the viewing direction, not as the straight distance to the point,
    // because the visible height is the same across a plane perpendicular to that direction. The
    // lower bound covers a point level with or behind the camera.
    const double depth = std::max(vtkMath::Dot(toPoint, direction), 1e-6);
    height = 2.0 * depth * std::tan(vtkMath::RadiansFromDegrees(camera->GetViewAngle()) / 2.0);
  }
  // At depth 500 with a view angle of 30 degrees the visible height is about 268, so in a view 600
  // pixels high 15 pixels correspond to about 6.7 units.
  const double halfLength = CrosshairRadius * height / size[1];
  // The negated comparison also catches NaN; the points and HalfLength then keep their previous
  // values.
  if (!(halfLength > 0.0) || !std::isfinite(halfLength))
  {
    return;
  }
  internals.HalfLength = halfLength;
  for (int axis = 0; axis < 3; ++axis)
  {
    double ends[2][3];
    for (int end = 0; end < 2; ++end)
    {
      std::copy(internals.Position, internals.Position + 3, ends[end]);
      ends[end][axis] += end == 0 ? -halfLength : halfLength;
      internals.Points->SetPoint(2 * axis + end, ends[end]);
    }
  }
  // SetPoint does not mark the points as changed, so without this call the mapper could go on
  // drawing the old coordinates.
  internals.Points->Modified();
}
