/*
 * Holds the camera node a view's camera widget is bound to and signals when that binding changes;
 * vtkKivoCameraDisplayableManager sets it whenever it binds another node, or null when it has
 * none.
 */
#include "vtkKivoCameraWidget.h"

#include "vtkKivoCameraNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoCameraWidget);

vtkKivoCameraWidget::vtkKivoCameraWidget() = default;

vtkKivoCameraWidget::~vtkKivoCameraWidget() = default;

void vtkKivoCameraWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "TiltLocked: " << this->TiltLocked << "\n";
  os << indent << "WidgetState: " << this->WidgetState << "\n";
  os << indent << "CameraNode: " << this->CameraNode.GetPointer() << "\n";
}

vtkKivoCameraNode* vtkKivoCameraWidget::GetCameraNode()
{
  return this->CameraNode;
}

void vtkKivoCameraWidget::SetCameraNode(vtkKivoCameraNode* cameraNode)
{
  // Setting the same node again fires no ModifiedEvent.
  if (this->CameraNode == cameraNode)
  {
    return;
  }
  this->CameraNode = cameraNode;
  this->Modified();
}
