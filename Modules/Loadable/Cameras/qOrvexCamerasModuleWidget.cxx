/*
 * Keeps a view selector and a camera selector in step through the layout name that a camera shares
 * with its view. A chosen view leads through the cameras logic to its camera, and a chosen camera
 * is given the selected view's layout name. Selecting a view's camera therefore also runs the
 * second path, which writes the name that the camera already carries. Layout names changed
 * elsewhere arrive as events from the cameras and start the first path again. setup() has to run
 * before the other methods, because it creates the selectors they use.
 */
#include "qOrvexCamerasModuleWidget.h"
#include "ui_qOrvexCamerasModuleWidget.h"

#include "vtkOrvexCamerasModuleLogic.h"

#include <vtkKivoCameraNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoViewNode.h>

// Inherits the generated form, so the selectors are members of d, usable once setupUi() has run.
class qOrvexCamerasModuleWidgetPrivate : public Ui_qOrvexCamerasModuleWidget
{
};

qOrvexCamerasModuleWidget::qOrvexCamerasModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexCamerasModuleWidgetPrivate)
{
}

qOrvexCamerasModuleWidget::~qOrvexCamerasModuleWidget() = default;

void qOrvexCamerasModuleWidget::setup()
{
  Q_D(qOrvexCamerasModuleWidget);
  d->setupUi(this);
  connect(d->ViewNodeSelector, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
          SLOT(onCurrentViewNodeChanged(vtkKivoNode*)));
  connect(d->CameraNodeSelector, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
          SLOT(setCameraToCurrentView(vtkKivoNode*)));
  connect(d->CameraNodeSelector, SIGNAL(nodeAdded(vtkKivoNode*)), this,
          SLOT(onCameraNodeAdded(vtkKivoNode*)));
  connect(d->CameraNodeSelector, SIGNAL(nodeAboutToBeRemoved(vtkKivoNode*)), this,
          SLOT(onCameraNodeRemoved(vtkKivoNode*)));
}

void qOrvexCamerasModuleWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexCamerasModuleWidget);
  this->Superclass::setKivoScene(scene);
  // Asked for explicitly, so that the camera is looked up again even when the view selector
  // reports no change.
  this->synchronizeCameraWithView(
    vtkKivoViewNode::SafeDownCast(d->ViewNodeSelector->currentNode()));
}

void qOrvexCamerasModuleWidget::onCurrentViewNodeChanged(vtkKivoNode* node)
{
  this->synchronizeCameraWithView(vtkKivoViewNode::SafeDownCast(node));
}

void qOrvexCamerasModuleWidget::synchronizeCameraWithView()
{
  Q_D(qOrvexCamerasModuleWidget);
  this->synchronizeCameraWithView(
    vtkKivoViewNode::SafeDownCast(d->ViewNodeSelector->currentNode()));
}

void qOrvexCamerasModuleWidget::synchronizeCameraWithView(vtkKivoViewNode* viewNode)
{
  Q_D(qOrvexCamerasModuleWidget);
  vtkOrvexCamerasModuleLogic* camerasLogic =
    vtkOrvexCamerasModuleLogic::SafeDownCast(this->logic());
  if (!viewNode || !camerasLogic)
  {
    return;
  }
  d->CameraNodeSelector->setCurrentNode(camerasLogic->GetViewActiveCameraNode(viewNode));
}

void qOrvexCamerasModuleWidget::setCameraToCurrentView(vtkKivoNode* node)
{
  Q_D(qOrvexCamerasModuleWidget);
  vtkKivoCameraNode* cameraNode = vtkKivoCameraNode::SafeDownCast(node);
  vtkKivoViewNode* viewNode = vtkKivoViewNode::SafeDownCast(d->ViewNodeSelector->currentNode());
  // Null arrives when the camera selector empties. Returning here leaves the previously shown
  // camera on whatever layout name it has.
  if (!cameraNode || !viewNode)
  {
    return;
  }
  cameraNode->SetLayoutName(viewNode->GetLayoutName());
}

void qOrvexCamerasModuleWidget::onCameraNodeAdded(vtkKivoNode* node)
{
  if (vtkKivoCameraNode* cameraNode = vtkKivoCameraNode::SafeDownCast(node))
  {
    // The connection belongs to one camera, so each added camera needs its own.
    // onCameraNodeRemoved() undoes it and must name the same event and slot.
    this->qvtkConnect(cameraNode, vtkKivoCameraNode::LayoutNameModifiedEvent,
                      SLOT(synchronizeCameraWithView()));
  }
}

void qOrvexCamerasModuleWidget::onCameraNodeRemoved(vtkKivoNode* node)
{
  if (vtkKivoCameraNode* cameraNode = vtkKivoCameraNode::SafeDownCast(node))
  {
    this->qvtkDisconnect(cameraNode, vtkKivoCameraNode::LayoutNameModifiedEvent,
                         SLOT(synchronizeCameraWithView()));
  }
}

bool qOrvexCamerasModuleWidget::setEditedNode(vtkKivoNode* node, QString role, QString context)
{
  Q_D(qOrvexCamerasModuleWidget);
  Q_UNUSED(role);
  Q_UNUSED(context);
  if (vtkKivoViewNode::SafeDownCast(node))
  {
    d->ViewNodeSelector->setCurrentNode(node);
    return true;
  }
  vtkKivoCameraNode* cameraNode = vtkKivoCameraNode::SafeDownCast(node);
  if (!cameraNode || !this->kivoScene())
  {
    return false;
  }
  // The layout name serves as the view's singleton tag: a camera carrying "2" finds the view whose
  // layout name is "2".
  vtkKivoNode* viewNode =
    this->kivoScene()->GetSingletonNode(cameraNode->GetLayoutName(), "vtkKivoViewNode");
  if (!viewNode)
  {
    return false;
  }
  // Selects the view rather than the edited camera. The camera selector then follows to the view's
  // active camera, which can be another one with the same layout name.
  d->ViewNodeSelector->setCurrentNode(viewNode);
  return true;
}
