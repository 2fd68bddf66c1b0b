#include "ctkVTKThumbnailView.h"
#include "ctkVTKRenderView_p.h"

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWeakPointer.h>

class ctkVTKThumbnailViewPrivate : public ctkVTKRenderViewPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKThumbnailView);

public:
  explicit ctkVTKThumbnailViewPrivate(ctkVTKThumbnailView& object)
    : ctkVTKRenderViewPrivate(object)
  {
  }
  ~ctkVTKThumbnailViewPrivate() override { this->observeCamera(nullptr); }

  void init() override;
  void observeCamera(vtkCamera* camera);
  void onCameraModified();

  vtkWeakPointer<vtkRenderer> RendererToListen;
  vtkWeakPointer<vtkCamera> ObservedCamera;
  unsigned long CameraTag = 0;
};

void ctkVTKThumbnailViewPrivate::init()
{
  this->ctkVTKRenderViewPrivate::init();
  if (vtkRenderWindowInteractor* interactor = this->RenderWindow->GetInteractor())
  {
    interactor->SetInteractorStyle(nullptr);
  }
}

void ctkVTKThumbnailViewPrivate::observeCamera(vtkCamera* camera)
{
  if (this->ObservedCamera == camera)
  {
    return;
  }
  if (this->ObservedCamera)
  {
    this->ObservedCamera->RemoveObserver(this->CameraTag);
  }
  this->ObservedCamera = camera;
  this->CameraTag = camera ? camera->AddObserver(vtkCommand::ModifiedEvent, this,
                                                 &ctkVTKThumbnailViewPrivate::onCameraModified)
                           : 0;
}

void ctkVTKThumbnailViewPrivate::onCameraModified()
{
  Q_Q(ctkVTKThumbnailView);
  q->updateCamera();
}

//----------------------------------------------------------------------------
ctkVTKThumbnailView::ctkVTKThumbnailView(QWidget* parent)
  : ctkVTKRenderView(*new ctkVTKThumbnailViewPrivate(*this), parent)
{
  Q_D(ctkVTKThumbnailView);
  d->init();
}

ctkVTKThumbnailView::~ctkVTKThumbnailView() = default;

void ctkVTKThumbnailView::setRendererToListen(vtkRenderer* renderer)
{
  Q_D(ctkVTKThumbnailView);
  if (d->RendererToListen == renderer)
  {
    return;
  }
  d->RendererToListen = renderer;
  this->updateBounds();
}

vtkRenderer* ctkVTKThumbnailView::rendererToListen() const
{
  Q_D(const ctkVTKThumbnailView);
  return d->RendererToListen;
}

void ctkVTKThumbnailView::updateBounds()
{
  Q_D(ctkVTKThumbnailView);
  d->Renderer->RemoveAllViewProps();
  if (!d->RendererToListen)
  {
    d->observeCamera(nullptr);
    this->scheduleRender();
    return;
  }
  vtkPropCollection* props = d->RendererToListen->GetViewProps();
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it))
  {
    if (prop->GetVisibility())
    {
      d->Renderer->AddViewProp(prop);
    }
  }
  d->observeCamera(d->RendererToListen->GetActiveCamera());
  this->updateCamera();
}

void ctkVTKThumbnailView::updateCamera()
{
  Q_D(ctkVTKThumbnailView);
  if (!d->RendererToListen)
  {
    return;
  }
  vtkCamera* source = d->RendererToListen->GetActiveCamera();
  vtkCamera* camera = d->Renderer->GetActiveCamera();
  camera->SetFocalPoint(source->GetFocalPoint());
  camera->SetPosition(source->GetPosition());
  camera->SetViewUp(source->GetViewUp());
  camera->SetParallelProjection(source->GetParallelProjection());
  // Keeps the direction, moves the camera so that every prop is in view.
  d->Renderer->ResetCamera();
  this->scheduleRender();
}
