/*
 * Shows images in the panes of a light box manager, with a corner annotation in an overlay
 * renderer above them. The setters for image, highlight and background pass their values to the
 * manager, and its ModifiedEvent comes back through onManagerModified() as a scheduled render.
 * init() creates the manager and the overlay, so the accessors need it to have run, and the
 * private destructor undoes the link to the manager.
 */
#include "ctkVTKSliceView.h"
#include "ctkVTKAbstractView_p.h"
#include "vtkLightBoxRendererManager.h"

#include <vtkAlgorithmOutput.h>
#include <vtkCommand.h>
#include <vtkCornerAnnotation.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>

class ctkVTKSliceViewPrivate : public ctkVTKAbstractViewPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKSliceView);

public:
  explicit ctkVTKSliceViewPrivate(ctkVTKSliceView& object)
    : ctkVTKAbstractViewPrivate(object)
  {
  }
  ~ctkVTKSliceViewPrivate() override;

  void init() override;
  void onManagerModified();

  vtkSmartPointer<vtkLightBoxRendererManager> LightBoxRendererManager;
  // Identifies this observer on the manager, so the destructor removes it and no other.
  unsigned long ManagerTag = 0;
  vtkSmartPointer<vtkRenderer> OverlayRenderer;
  vtkSmartPointer<vtkCornerAnnotation> OverlayCornerAnnotation;
};

ctkVTKSliceViewPrivate::~ctkVTKSliceViewPrivate()
{
  // Removed first, so that neither the call below nor someone still holding the manager can call
  // back into an object being destroyed.
  this->LightBoxRendererManager->RemoveObserver(this->ManagerTag);
  // Lets go of the render window while the base class part, which is destroyed later, still has
  // it.
  this->LightBoxRendererManager->Initialize(nullptr);
}

void ctkVTKSliceViewPrivate::init()
{
  Q_Q(ctkVTKSliceView);
  this->ctkVTKAbstractViewPrivate::init();

  this->LightBoxRendererManager = vtkSmartPointer<vtkLightBoxRendererManager>::New();
  this->LightBoxRendererManager->Initialize(this->RenderWindow);
  // Layout, highlight and image changes made on the manager directly still reach the screen.
  this->ManagerTag = this->LightBoxRendererManager->AddObserver(
    vtkCommand::ModifiedEvent, this, &ctkVTKSliceViewPrivate::onManagerModified);

  // The overlay covers every pane and keeps what is under it.
  this->RenderWindow->SetNumberOfLayers(2);
  this->OverlayRenderer = vtkSmartPointer<vtkRenderer>::New();
  // Layers count from 0 and higher ones are drawn on top, so layer 1 needs the two layers set
  // above.
  this->OverlayRenderer->SetLayer(1);
  // Keeps mouse events going to the renderers of the panes, although the overlay lies over them.
  this->OverlayRenderer->InteractiveOff();
  this->OverlayCornerAnnotation = vtkSmartPointer<vtkCornerAnnotation>::New();
  this->OverlayRenderer->AddViewProp(this->OverlayCornerAnnotation);
  this->RenderWindow->AddRenderer(this->OverlayRenderer);

  QObject::connect(this->VTKWidget, &ctkVTKOpenGLNativeWidget::resizeHandled, q,
                   &ctkVTKSliceView::resized);
}

void ctkVTKSliceViewPrivate::onManagerModified()
{
  Q_Q(ctkVTKSliceView);
  q->scheduleRender();
}

//----------------------------------------------------------------------------
ctkVTKSliceView::ctkVTKSliceView(QWidget* parent)
  : ctkVTKAbstractView(*new ctkVTKSliceViewPrivate(*this), parent)
{
  Q_D(ctkVTKSliceView);
  d->init();
}

ctkVTKSliceView::~ctkVTKSliceView() = default;

vtkLightBoxRendererManager* ctkVTKSliceView::lightBoxRendererManager() const
{
  Q_D(const ctkVTKSliceView);
  return d->LightBoxRendererManager;
}

vtkCornerAnnotation* ctkVTKSliceView::overlayCornerAnnotation() const
{
  Q_D(const ctkVTKSliceView);
  return d->OverlayCornerAnnotation;
}

QColor ctkVTKSliceView::highlightedBoxColor() const
{
  Q_D(const ctkVTKSliceView);
  // The manager holds the components as doubles from 0 to 1. It has no alpha, so the colour
  // returned is opaque.
  const double* color = d->LightBoxRendererManager->GetHighlightedBoxColor();
  return QColor::fromRgbF(color[0], color[1], color[2]);
}

void ctkVTKSliceView::setHighlightedBoxColor(const QColor& color)
{
  Q_D(ctkVTKSliceView);
  double components[3] = { color.redF(), color.greenF(), color.blueF() };
  // No render is asked for here; a change reaches the screen through the manager's ModifiedEvent.
  d->LightBoxRendererManager->SetHighlightedBoxColor(components);
}

void ctkVTKSliceView::setImageDataConnection(vtkAlgorithmOutput* imageDataConnection)
{
  Q_D(ctkVTKSliceView);
  d->LightBoxRendererManager->SetImageDataConnection(imageDataConnection);
}

// Read back from the manager, so a connection set on it directly is seen here too.
vtkAlgorithmOutput* ctkVTKSliceView::imageDataConnection() const
{
  Q_D(const ctkVTKSliceView);
  return d->LightBoxRendererManager->GetImageDataConnection();
}

// The manager and the base class are both given the colour, so that the two agree; the second
// colour and the gradient switch work the same way.
void ctkVTKSliceView::setBackgroundColor(const QColor& color)
{
  Q_D(ctkVTKSliceView);
  const double components[3] = { color.redF(), color.greenF(), color.blueF() };
  d->LightBoxRendererManager->SetBackgroundColor(components);
  this->ctkVTKAbstractView::setBackgroundColor(color);
}

void ctkVTKSliceView::setBackgroundColor2(const QColor& color)
{
  Q_D(ctkVTKSliceView);
  const double components[3] = { color.redF(), color.greenF(), color.blueF() };
  d->LightBoxRendererManager->SetBackgroundColor2(components);
  this->ctkVTKAbstractView::setBackgroundColor2(color);
}

void ctkVTKSliceView::setGradientBackground(bool enabled)
{
  Q_D(ctkVTKSliceView);
  d->LightBoxRendererManager->SetGradientBackground(enabled);
  this->ctkVTKAbstractView::setGradientBackground(enabled);
}
