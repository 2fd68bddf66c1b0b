#include "ctkVTKThumbnailView.h"
#include "ctkVTKRenderView_p.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkMapper.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <vector>

class ctkVTKThumbnailViewPrivate : public ctkVTKRenderViewPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKThumbnailView);

public:
  explicit ctkVTKThumbnailViewPrivate(ctkVTKThumbnailView& object)
    : ctkVTKRenderViewPrivate(object)
  {
  }
  // The copies still in the renderer are released with the window.
  ~ctkVTKThumbnailViewPrivate() override { this->observeCamera(nullptr); }

  void init() override;
  void observeCamera(vtkCamera* camera);
  void onCameraModified();
  /// What the thumbnail draws for a prop of the listened renderer.
  vtkSmartPointer<vtkProp> mirror(vtkProp* prop);
  /// Drops the copies of the listened actors with their OpenGL objects.
  void releaseCopies();

  vtkWeakPointer<vtkRenderer> RendererToListen;
  vtkWeakPointer<vtkCamera> ObservedCamera;
  unsigned long CameraTag = 0;
  std::vector<vtkSmartPointer<vtkProp>> Copies;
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

vtkSmartPointer<vtkProp> ctkVTKThumbnailViewPrivate::mirror(vtkProp* prop)
{
  // A mapper keeps the OpenGL objects of the window it last drew in, and some of them (vertex
  // arrays) cannot be used from another window's context: an actor drawn by the listened view
  // draws nothing here. The thumbnail draws a copy with a mapper of its own instead, sharing
  // the actor's data, property and texture.
  vtkActor* actor = vtkActor::SafeDownCast(prop);
  vtkMapper* mapper = actor ? actor->GetMapper() : nullptr;
  if (!mapper)
  {
    return prop;
  }
  vtkSmartPointer<vtkActor> copy = vtkSmartPointer<vtkActor>::Take(actor->NewInstance());
  copy->ShallowCopy(actor);
  vtkSmartPointer<vtkMapper> copiedMapper = vtkSmartPointer<vtkMapper>::Take(mapper->NewInstance());
  // The OpenGL poly data mapper's own copy adds only the names of picking arrays and custom
  // shader code, which a thumbnail does not use, and reads the code through accessors VTK
  // deprecated: they warn at every copy.
  if (auto* polyDataMapper = vtkPolyDataMapper::SafeDownCast(copiedMapper))
  {
    polyDataMapper->vtkPolyDataMapper::ShallowCopy(mapper);
  }
  else
  {
    copiedMapper->ShallowCopy(mapper);
  }
  // Not every mapper's shallow copy takes the input (a data set mapper's does not).
  if (mapper->GetNumberOfInputPorts() > 0 && mapper->GetNumberOfInputConnections(0) > 0)
  {
    copiedMapper->SetInputConnection(mapper->GetInputConnection(0, 0));
  }
  copy->SetMapper(copiedMapper);
  this->Copies.emplace_back(copy);
  return copy;
}

void ctkVTKThumbnailViewPrivate::releaseCopies()
{
  // In the thumbnail's own context, where the copies made them.
  if (!this->Copies.empty() && this->RenderWindow->GetReadyForRendering())
  {
    this->RenderWindow->MakeCurrent();
    for (vtkProp* copy : this->Copies)
    {
      copy->ReleaseGraphicsResources(this->RenderWindow);
    }
  }
  this->Copies.clear();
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
  d->releaseCopies();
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
      d->Renderer->AddViewProp(d->mirror(prop));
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
