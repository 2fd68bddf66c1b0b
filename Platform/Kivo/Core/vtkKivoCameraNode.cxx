/*
 * Wraps a vtkCamera as a scene node: the camera object holds the pose and projection values, and
 * the node itself adds a layout name. Setters write to that camera, whose ModifiedEvent is passed
 * on by OnCameraModified, so changes made directly through GetCamera reach the node as well.
 * RotateTo, Reset and ApplyTransform compute a new pose and write it back between StartModify and
 * EndModify. CopyContent and the XML methods transfer the same values plus the layout name.
 */
#include "vtkKivoCameraNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkAbstractTransform.h"
#include "vtkCallbackCommand.h"
#include "vtkCamera.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderer.h"

#include <cmath>
#include <cstring>

vtkStandardNewMacro(vtkKivoCameraNode);

vtkKivoNode* vtkKivoCameraNode::CreateNodeInstance()
{
  return vtkKivoCameraNode::New();
}

//----------------------------------------------------------------------------
vtkKivoCameraNode::vtkKivoCameraNode()
  : Camera(vtkCamera::New())
{
  // Looking from anterior, head up.
  this->Camera->SetPosition(0.0, 500.0, 0.0);
  this->Camera->SetFocalPoint(0.0, 0.0, 0.0);
  this->Camera->SetViewUp(0.0, 0.0, 1.0);
  // Observing starts after the initial pose is set, so the lines above do not call Modified on the
  // node. AddObserver keeps its own reference to the command, which therefore outlives this
  // vtkNew.
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(this);
  command->SetCallback(&vtkKivoCameraNode::OnCameraModified);
  this->CameraObserverTag = this->Camera->AddObserver(vtkCommand::ModifiedEvent, command);
}

vtkKivoCameraNode::~vtkKivoCameraNode()
{
  // Another holder of the pointer from GetCamera may keep the camera alive longer than this node.
  // If the observer stayed, a later change would call OnCameraModified with a deleted node.
  this->Camera->RemoveObserver(this->CameraObserverTag);
  this->Camera->Delete();
  delete[] this->LayoutName;
}

void vtkKivoCameraNode::OnCameraModified(vtkObject*, unsigned long, void* clientData, void*)
{
  static_cast<vtkKivoCameraNode*>(clientData)->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const double* position = this->Camera->GetPosition();
  const double* focalPoint = this->Camera->GetFocalPoint();
  const double* viewUp = this->Camera->GetViewUp();
  os << indent << "LayoutName: " << (this->LayoutName ? this->LayoutName : "(none)") << "\n";
  os << indent << "Position: " << position[0] << " " << position[1] << " " << position[2] << "\n";
  os << indent << "FocalPoint: " << focalPoint[0] << " " << focalPoint[1] << " " << focalPoint[2]
     << "\n";
  os << indent << "ViewUp: " << viewUp[0] << " " << viewUp[1] << " " << viewUp[2] << "\n";
  os << indent << "ParallelProjection: " << this->Camera->GetParallelProjection() << "\n";
  os << indent << "ParallelScale: " << this->Camera->GetParallelScale() << "\n";
  os << indent << "ViewAngle: " << this->Camera->GetViewAngle() << "\n";
}

//----------------------------------------------------------------------------
vtkCamera* vtkKivoCameraNode::GetCamera()
{
  return this->Camera;
}

// The pointer leads into the camera's own array, so its values change with the next SetPosition;
// copy them to keep an old position.
double* vtkKivoCameraNode::GetPosition()
{
  return this->Camera->GetPosition();
}

void vtkKivoCameraNode::SetPosition(const double position[3])
{
  this->Camera->SetPosition(position[0], position[1], position[2]);
}

double* vtkKivoCameraNode::GetFocalPoint()
{
  return this->Camera->GetFocalPoint();
}

void vtkKivoCameraNode::SetFocalPoint(const double focalPoint[3])
{
  this->Camera->SetFocalPoint(focalPoint[0], focalPoint[1], focalPoint[2]);
}

double* vtkKivoCameraNode::GetViewUp()
{
  return this->Camera->GetViewUp();
}

void vtkKivoCameraNode::SetViewUp(const double viewUp[3])
{
  this->Camera->SetViewUp(viewUp[0], viewUp[1], viewUp[2]);
}

int vtkKivoCameraNode::GetParallelProjection()
{
  return this->Camera->GetParallelProjection();
}

void vtkKivoCameraNode::SetParallelProjection(int parallel)
{
  this->Camera->SetParallelProjection(parallel);
}

double vtkKivoCameraNode::GetParallelScale()
{
  return this->Camera->GetParallelScale();
}

void vtkKivoCameraNode::SetParallelScale(double scale)
{
  this->Camera->SetParallelScale(scale);
}

double vtkKivoCameraNode::GetViewAngle()
{
  return this->Camera->GetViewAngle();
}

void vtkKivoCameraNode::SetViewAngle(double angle)
{
  this->Camera->SetViewAngle(angle);
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::SetLayoutName(const char* layoutName)
{
  // Two nulls or two equal strings count as no change. This also covers being passed this node's
  // own LayoutName, which would otherwise be freed before it is copied.
  if ((!this->LayoutName && !layoutName) ||
      (this->LayoutName && layoutName && std::strcmp(this->LayoutName, layoutName) == 0))
  {
    return;
  }
  int wasModifying = this->StartModify();
  delete[] this->LayoutName;
  this->LayoutName = nullptr;
  if (layoutName)
  {
    this->LayoutName = new char[std::strlen(layoutName) + 1];
    std::strcpy(this->LayoutName, layoutName);
  }
  this->Modified();
  this->InvokeCustomModifiedEvent(LayoutNameModifiedEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::RotateTo(int direction)
{
  // Both tables are indexed by Direction, so their rows must keep the order of that enum. Superior
  // and inferior look along the S axis, where +S as view up would be parallel to the line of
  // sight.
  static const double sides[6][3] = { { 1, 0, 0 },  { -1, 0, 0 }, { 0, 1, 0 },
                                      { 0, -1, 0 }, { 0, 0, 1 },  { 0, 0, -1 } };
  static const double viewUps[6][3] = { { 0, 0, 1 }, { 0, 0, 1 }, { 0, 0, 1 },
                                        { 0, 0, 1 }, { 0, 1, 0 }, { 0, -1, 0 } };
  if (direction < Right || direction > Inferior)
  {
    vtkErrorMacro("RotateTo: unknown direction " << direction);
    return;
  }
  const double* focalPoint = this->Camera->GetFocalPoint();
  // Taken by value before the move, because SetPosition changes the camera's distance. With the
  // focal point at the origin and distance 500, Anterior (2) gives position (0, 500, 0), and
  // Superior (4) gives (0, 0, 500) with view up (0, 1, 0).
  double distance = this->Camera->GetDistance();
  int wasModifying = this->StartModify();
  this->Camera->SetPosition(focalPoint[0] + distance * sides[direction][0],
                            focalPoint[1] + distance * sides[direction][1],
                            focalPoint[2] + distance * sides[direction][2]);
  this->Camera->SetViewUp(viewUps[direction][0], viewUps[direction][1], viewUps[direction][2]);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::Reset(bool resetRotation, bool resetTranslation, bool resetDistance,
                              vtkRenderer* renderer)
{
  // The order of the steps matters: rotation keeps the focal point, translation keeps the viewing
  // direction, and the distance step then places the camera along that direction from the focal
  // point the earlier steps left.
  int wasModifying = this->StartModify();
  if (resetRotation)
  {
    this->RotateTo(Anterior);
  }
  double bounds[6];
  bool haveBounds = false;
  if (renderer && (resetTranslation || resetDistance))
  {
    renderer->ComputeVisiblePropBounds(bounds);
    // With no visible props the bounds stay uninitialized, and then, as with a null renderer, only
    // the rotation is reset.
    haveBounds = vtkMath::AreBoundsInitialized(bounds);
  }
  if (haveBounds && resetTranslation)
  {
    double center[3] = { (bounds[0] + bounds[1]) / 2.0, (bounds[2] + bounds[3]) / 2.0,
                         (bounds[4] + bounds[5]) / 2.0 };
    const double* focalPoint = this->Camera->GetFocalPoint();
    const double* position = this->Camera->GetPosition();
    // The position shifts by the same offset as the focal point, which keeps direction and
    // distance. It is computed before SetFocalPoint because focalPoint points into the camera.
    // Bounds of 0 to 100 on each axis, focal point at the origin and position (0, 500, 0) give
    // centre (50, 50, 50) and position (50, 550, 50).
    double moved[3];
    for (int i = 0; i < 3; ++i)
    {
      moved[i] = position[i] + center[i] - focalPoint[i];
    }
    this->Camera->SetFocalPoint(center);
    this->Camera->SetPosition(moved);
  }
  if (haveBounds && resetDistance)
  {
    double radius = 0.5 * std::sqrt((bounds[1] - bounds[0]) * (bounds[1] - bounds[0]) +
                                    (bounds[3] - bounds[2]) * (bounds[3] - bounds[2]) +
                                    (bounds[5] - bounds[4]) * (bounds[5] - bounds[4]));
    // Bounds shrunk to a single point have radius zero, which would put the camera on its focal
    // point with no direction to look in.
    if (radius <= 0.0)
    {
      radius = 1.0;
    }
    double halfAngle = vtkMath::RadiansFromDegrees(this->Camera->GetViewAngle()) / 2.0;
    // Sine rather than tangent, because the edge of the view cone must touch the sphere around the
    // box. A box of 0 to 100 on each axis has radius 86.6, and a view angle of 30 degrees gives
    // 86.6 / 0.2588, about 335.
    double distance = radius / std::sin(halfAngle);
    const double* focalPoint = this->Camera->GetFocalPoint();
    const double* projection = this->Camera->GetDirectionOfProjection();
    this->Camera->SetPosition(focalPoint[0] - distance * projection[0],
                              focalPoint[1] - distance * projection[1],
                              focalPoint[2] - distance * projection[2]);
    // In parallel projection the distance does not affect the apparent size; the parallel scale,
    // half the viewport height in world units, does.
    this->Camera->SetParallelScale(radius);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::ApplyTransform(vtkAbstractTransform* transform)
{
  if (!transform)
  {
    return;
  }
  double position[3];
  double focalPoint[3];
  double viewUp[3];
  const double* oldFocalPoint = this->Camera->GetFocalPoint();
  double focal[3] = { oldFocalPoint[0], oldFocalPoint[1], oldFocalPoint[2] };
  transform->TransformPoint(this->Camera->GetPosition(), position);
  transform->TransformPoint(focal, focalPoint);
  // View up is a direction, and under a non-linear transform its image depends on where it is
  // taken, so the untransformed focal point is passed along. All three results are ready before
  // the camera changes.
  transform->TransformVectorAtPoint(focal, this->Camera->GetViewUp(), viewUp);
  int wasModifying = this->StartModify();
  this->Camera->SetPosition(position);
  this->Camera->SetFocalPoint(focalPoint);
  this->Camera->SetViewUp(viewUp);
  // Shear, uneven scaling or a deformation can tilt view up away from the right angle to the line
  // of sight; this restores it.
  this->Camera->OrthogonalizeViewUp();
  this->EndModify(wasModifying);
}

bool vtkKivoCameraNode::CanApplyNonLinearTransforms() const
{
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoCameraNode::SafeDownCast(anode))
  {
    // Values are copied into this node's own camera instead of sharing the pointer, since the
    // observer and the Delete in the destructor are tied to that object.
    vtkCamera* camera = source->Camera;
    this->Camera->SetPosition(camera->GetPosition());
    this->Camera->SetFocalPoint(camera->GetFocalPoint());
    this->Camera->SetViewUp(camera->GetViewUp());
    this->Camera->SetParallelProjection(camera->GetParallelProjection());
    this->Camera->SetParallelScale(camera->GetParallelScale());
    this->Camera->SetViewAngle(camera->GetViewAngle());
    this->SetLayoutName(source->LayoutName);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("position", this->Camera->GetPosition(), 3);
  xml.Write("focalPoint", this->Camera->GetFocalPoint(), 3);
  xml.Write("viewUp", this->Camera->GetViewUp(), 3);
  xml.Write("parallelProjection", this->Camera->GetParallelProjection());
  xml.Write("parallelScale", this->Camera->GetParallelScale());
  xml.Write("viewAngle", this->Camera->GetViewAngle());
  xml.Write("layoutName", this->LayoutName);
}

//----------------------------------------------------------------------------
void vtkKivoCameraNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  double vector[3];
  // An attribute that cannot be read leaves the camera's current value in place, as the scratch
  // variables are used only after a successful read.
  if (xml.Read("position", vector, 3))
  {
    this->Camera->SetPosition(vector);
  }
  if (xml.Read("focalPoint", vector, 3))
  {
    this->Camera->SetFocalPoint(vector);
  }
  if (xml.Read("viewUp", vector, 3))
  {
    this->Camera->SetViewUp(vector);
  }
  int parallel;
  if (xml.Read("parallelProjection", parallel))
  {
    this->Camera->SetParallelProjection(parallel);
  }
  double value;
  if (xml.Read("parallelScale", value))
  {
    this->Camera->SetParallelScale(value);
  }
  if (xml.Read("viewAngle", value))
  {
    this->Camera->SetViewAngle(value);
  }
  xml.ReadString("layoutName", [this](const char* name) { this->SetLayoutName(name); });
  this->EndModify(wasModifying);
}
