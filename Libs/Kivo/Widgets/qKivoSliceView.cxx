/*
 * Turns a CTK light-box view into a view of one slice node. Construction installs an interactor
 * style and creates a group of displayable managers that draw into the view's panes, which they
 * reach through a proxy. From then on the node's ModifiedEvent sets the pane grid, and the group's
 * UpdateEvent schedules renders. Coordinate conversions are delegated to the crosshair manager of
 * that group. The scene is kept in a gate object, and changing it drops a slice node that belongs
 * to another scene.
 */
#include "qKivoSliceView.h"

#include "qKivoRenderView_p.h"
#include "qKivoUtils.h"

#include <ctkVTKObject.h>

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>

#include <vtkCollection.h>
#include <vtkKivoAbstractSliceViewDisplayableManager.h>
#include <vtkKivoDisplayableManagerGroup.h>
#include <vtkKivoLightBoxRendererManagerProxy.h>
#include <vtkKivoScene.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoSliceViewDisplayableManagerFactory.h>
#include <vtkKivoSliceViewInteractorStyle.h>
#include <vtkLightBoxRendererManager.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoSliceViewPrivate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qKivoSliceView);

protected:
  // The public view, which owns this object through d_ptr.
  qKivoSliceView* const q_ptr;

public:
  /// Gives the displayable managers the panes of the CTK view without the group holding the
  /// CTK renderer manager.
  class vtkInternalLightBoxRendererManagerProxy : public vtkKivoLightBoxRendererManagerProxy
  {
  public:
    // Returns a new object whose single reference belongs to the caller.
    static vtkInternalLightBoxRendererManagerProxy* New();
    vtkTypeMacro(vtkInternalLightBoxRendererManagerProxy, vtkKivoLightBoxRendererManagerProxy);

    vtkRenderer* GetRenderer(int id) override
    {
      // Null both before a manager has been set and after it was deleted, so callers must be ready
      // for a missing pane.
      return this->LightBoxRendererManager ? this->LightBoxRendererManager->GetRenderer(id)
                                           : nullptr;
    }

    void SetLightBoxRendererManager(vtkLightBoxRendererManager* manager)
    {
      // Stores a weak pointer and adds no reference; init() calls it once with the view's own
      // renderer manager.
      this->LightBoxRendererManager = manager;
    }

  protected:
    vtkInternalLightBoxRendererManagerProxy() = default;
    ~vtkInternalLightBoxRendererManagerProxy() override = default;

  private:
    vtkInternalLightBoxRendererManagerProxy(const vtkInternalLightBoxRendererManagerProxy&) =
      delete;
    void operator=(const vtkInternalLightBoxRendererManagerProxy&) = delete;

    // Turns null by itself if the renderer manager is deleted while the group still holds the
    // proxy.
    vtkWeakPointer<vtkLightBoxRendererManager> LightBoxRendererManager;
  };

  explicit qKivoSliceViewPrivate(qKivoSliceView& object);
  ~qKivoSliceViewPrivate() override;

  virtual void init();
  // Creates the group; needs the proxy to know its renderer manager already, because the group
  // receives the proxy at the end.
  void initDisplayableManagers();
  /// Follows the node's light box and gives it to the displayable managers.
  void setKivoSliceNode(vtkKivoSliceNode* newSliceNode);

  // Created by the factory in initDisplayableManagers(); this object holds one reference and gives
  // it back in the destructor.
  vtkKivoDisplayableManagerGroup* DisplayableManagerGroup = nullptr;
  // Holds the scene for the view; the drag and drop handlers read it from here.
  qKivoRenderViewSceneGate SceneGate;
  // A plain pointer without a reference. setKivoScene() clears it when the scene no longer
  // matches.
  vtkKivoSliceNode* KivoSliceNode = nullptr;
  // The starting frame colour of the highlighted pane, handed to the CTK view in init().
  QColor HighlightedBoxColor = QColor(95, 95, 113);
  // Created with this object, before the group that will share it.
  vtkSmartPointer<vtkInternalLightBoxRendererManagerProxy> LightBoxRendererManagerProxy;

public Q_SLOTS:
  // Copies the node's grid size into the light box; runs on each ModifiedEvent of the node and
  // once when a node is set.
  void updateWidgetFromKivo();
};

//----------------------------------------------------------------------------
qKivoSliceViewPrivate::vtkInternalLightBoxRendererManagerProxy*
qKivoSliceViewPrivate::vtkInternalLightBoxRendererManagerProxy::New()
{
  // The new object starts with one reference, which is why the constructor wraps it with Take().
  // Assigning it to a smart pointer instead would add a second reference, and the object would
  // never be freed.
  VTK_STANDARD_NEW_BODY(vtkInternalLightBoxRendererManagerProxy);
}

//----------------------------------------------------------------------------
qKivoSliceViewPrivate::qKivoSliceViewPrivate(qKivoSliceView& object)
  : q_ptr(&object)
  , SceneGate(&object)
  , LightBoxRendererManagerProxy(vtkSmartPointer<vtkInternalLightBoxRendererManagerProxy>::Take(
      vtkInternalLightBoxRendererManagerProxy::New()))
{
}

//----------------------------------------------------------------------------
qKivoSliceViewPrivate::~qKivoSliceViewPrivate()
{
  // Disconnects first, so that neither the slice node nor the group can call into this view while
  // it is being torn down.
  this->qvtkDisconnectAll();
  if (this->DisplayableManagerGroup)
  {
    // Gives back one reference; the group lives on if something else, such as the interactor
    // style, still holds it.
    this->DisplayableManagerGroup->Delete();
  }
}

//----------------------------------------------------------------------------
void qKivoSliceViewPrivate::init()
{
  Q_Q(qKivoSliceView);
  // Brings the CTK view in line with the default colour in the field.
  q->setHighlightedBoxColor(this->HighlightedBoxColor);

  vtkNew<vtkKivoSliceViewInteractorStyle> style;
  // The interactor takes its own reference, so the style survives the end of this function.
  q->interactor()->SetInteractorStyle(style);

  // Comes before the group is created, so that the managers find real panes as soon as they get
  // the proxy.
  this->LightBoxRendererManagerProxy->SetLightBoxRendererManager(q->lightBoxRendererManager());
  this->initDisplayableManagers();
  // Possible only now: the style forwards to the group, which initDisplayableManagers() has just
  // made.
  style->SetDisplayableManagers(this->DisplayableManagerGroup);
  q->renderWindow()->Render();
}

//----------------------------------------------------------------------------
void qKivoSliceViewPrivate::initDisplayableManagers()
{
  Q_Q(qKivoSliceView);
  // The factory is a single shared object, so classes registered by one slice view are still
  // registered when the next one is built.
  vtkKivoSliceViewDisplayableManagerFactory* factory =
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance();
  static const char* const displayableManagers[] = { "vtkKivoVolumeGlyphSliceDisplayableManager",
                                                     "vtkKivoModelSliceDisplayableManager",
                                                     "vtkKivoCrosshairDisplayableManager",
                                                     "vtkKivoOrientationMarkerDisplayableManager",
                                                     "vtkKivoRulerDisplayableManager",
                                                     "vtkKivoScalarBarDisplayableManager" };
  for (const char* className : displayableManagers)
  {
    // Keeps a second view from registering the same class again.
    if (!factory->IsDisplayableManagerRegistered(className))
    {
      factory->RegisterDisplayableManager(className);
    }
  }
  // The group is created on the first pane. Further panes are reached by index through the proxy
  // set below, since their number changes with the node's grid.
  this->DisplayableManagerGroup =
    factory->InstantiateDisplayableManagers(q->lightBoxRendererManager()->GetRenderer(0));
  // Displayable managers ask for a render through the group; the view renders when it next
  // may.
  this->qvtkObserver()->addConnection(this->DisplayableManagerGroup, vtkCommand::UpdateEvent, q,
                                      SLOT(scheduleRender()));
  this->DisplayableManagerGroup->SetLightBoxRendererManagerProxy(
    this->LightBoxRendererManagerProxy);
}

//----------------------------------------------------------------------------
void qKivoSliceViewPrivate::setKivoSliceNode(vtkKivoSliceNode* newSliceNode)
{
  // Uses the old pointer to move the observation, so it has to precede the assignment.
  this->qvtkReconnect(this->KivoSliceNode, newSliceNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  this->KivoSliceNode = newSliceNode;
  // The panes are laid out before the managers get the node, so they meet a light box that already
  // has the node's grid.
  this->updateWidgetFromKivo();
  // Null is passed on as well, so the managers let go of the old node.
  this->DisplayableManagerGroup->SetKivoDisplayableNode(newSliceNode);
}

//----------------------------------------------------------------------------
void qKivoSliceViewPrivate::updateWidgetFromKivo()
{
  Q_Q(qKivoSliceView);
  // Without a node the light box keeps its last layout.
  if (!this->KivoSliceNode)
  {
    return;
  }
  const int rows = this->KivoSliceNode->GetLayoutGridRows();
  const int columns = this->KivoSliceNode->GetLayoutGridColumns();
  vtkLightBoxRendererManager* lightBox = q->lightBoxRendererManager();
  lightBox->SetRenderWindowLayout(rows, columns);
  // The first pane is marked only when there is more than one: a 1 by 1 grid gives false, while 1
  // by 3 gives true. A lone pane needs no mark to tell it apart.
  lightBox->SetHighlighted(0, 0, rows != 1 || columns != 1);
}

//----------------------------------------------------------------------------
qKivoSliceView::qKivoSliceView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSliceViewPrivate(*this))
{
  Q_D(qKivoSliceView);
  d->init();
  // Qt sends drag and drop events only to widgets that accept drops; without this the two handlers
  // at the end would not run.
  this->setAcceptDrops(true);
}

//----------------------------------------------------------------------------
qKivoSliceView::~qKivoSliceView() = default;

//----------------------------------------------------------------------------
void qKivoSliceView::addDisplayableManager(const QString& displayableManager)
{
  Q_D(qKivoSliceView);
  // Applies to this view's group only. The static helper does the work, with the group as its
  // target.
  qKivoRenderView::addDisplayableManager(d->DisplayableManagerGroup, displayableManager);
}

//----------------------------------------------------------------------------
void qKivoSliceView::getDisplayableManagers(vtkCollection* displayableManagers)
{
  Q_D(qKivoSliceView);
  // The caller supplies the collection and keeps ownership of it.
  qKivoRenderView::getDisplayableManagers(d->DisplayableManagerGroup, displayableManagers);
}

//----------------------------------------------------------------------------
vtkKivoAbstractDisplayableManager* qKivoSliceView::displayableManagerByClassName(
  const char* className)
{
  Q_D(qKivoSliceView);
  // The manager belongs to the group. The result can be null, as crosshairManager() expects, so
  // test it before use.
  return d->DisplayableManagerGroup->GetDisplayableManagerByClassName(className);
}

//----------------------------------------------------------------------------
void qKivoSliceView::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoSliceView);
  // The gate gets the new scene first, so a node change that follows already sees it.
  d->SceneGate.setScene(newScene);
  // A null scene also drops a node that belongs to some scene. A node that is already in the new
  // scene is kept, so setting the node before its scene works too.
  if (d->KivoSliceNode && d->KivoSliceNode->GetScene() != newScene)
  {
    // Goes through the public setter, which also disables the view.
    this->setKivoSliceNode(nullptr);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceView::setKivoSliceNode(vtkKivoSliceNode* newSliceNode)
{
  Q_D(qKivoSliceView);
  // The same node again changes neither the connections nor the layout.
  if (newSliceNode == d->KivoSliceNode)
  {
    return;
  }
  d->setKivoSliceNode(newSliceNode);
  this->setEnabled(newSliceNode != nullptr);
}

//----------------------------------------------------------------------------
vtkKivoSliceNode* qKivoSliceView::kivoSliceNode() const
{
  Q_D(const qKivoSliceView);
  return d->KivoSliceNode;
}

//----------------------------------------------------------------------------
vtkKivoSliceViewInteractorStyle* qKivoSliceView::sliceViewInteractorStyle() const
{
  // Null when the interactor has been given a style of another type.
  return vtkKivoSliceViewInteractorStyle::SafeDownCast(this->interactorStyle());
}

//----------------------------------------------------------------------------
namespace
{
// The conversions live in the slice view manager base class, so one manager of that kind has to be
// found to call them. The crosshair manager serves because init() puts it into each slice view.
// The class name is checked again before the cast, and null comes back if there is no match.
vtkKivoAbstractSliceViewDisplayableManager* crosshairManager(qKivoSliceView* view)
{
  vtkKivoAbstractDisplayableManager* manager =
    view->displayableManagerByClassName("vtkKivoCrosshairDisplayableManager");
  return manager && manager->IsA("vtkKivoCrosshairDisplayableManager")
           ? vtkKivoAbstractSliceViewDisplayableManager::SafeDownCast(manager)
           : nullptr;
}

// Copies the three components into a Qt list, the type the public conversion methods return.
QList<double> toList(const double values[3])
{
  return { values[0], values[1], values[2] };
}
} // namespace

//----------------------------------------------------------------------------
QList<double> qKivoSliceView::convertDeviceToXYZ(const QList<int>& xy)
{
  // These zeros are returned when no manager is found, so the caller cannot tell that case from a
  // point that really converts to the origin.
  double xyz[3] = { 0.0, 0.0, 0.0 };
  if (vtkKivoAbstractSliceViewDisplayableManager* manager = crosshairManager(this))
  {
    // value() gives 0 for a missing entry instead of asserting: a list holding just 15 is
    // converted as (15, 0), and entries after the second are ignored.
    manager->ConvertDeviceToXYZ(xy.value(0), xy.value(1), xyz);
  }
  return toList(xyz);
}

//----------------------------------------------------------------------------
QList<double> qKivoSliceView::convertRASToXYZ(const QList<double>& ras)
{
  double xyz[3] = { 0.0, 0.0, 0.0 };
  if (vtkKivoAbstractSliceViewDisplayableManager* manager = crosshairManager(this))
  {
    // Copied into an array because the manager works on plain arrays. A short list is filled up
    // with zeros: (10, 20) becomes (10, 20, 0).
    double point[3] = { ras.value(0), ras.value(1), ras.value(2) };
    manager->ConvertRASToXYZ(point, xyz);
  }
  return toList(xyz);
}

//----------------------------------------------------------------------------
QList<double> qKivoSliceView::convertXYZToRAS(const QList<double>& xyz)
{
  // The opposite direction of convertRASToXYZ(), with the same rules: zeros without a manager, and
  // missing entries read as 0.
  double ras[3] = { 0.0, 0.0, 0.0 };
  if (vtkKivoAbstractSliceViewDisplayableManager* manager = crosshairManager(this))
  {
    double point[3] = { xyz.value(0), xyz.value(1), xyz.value(2) };
    manager->ConvertXYZToRAS(point, ras);
  }
  return toList(ras);
}

//----------------------------------------------------------------------------
void qKivoSliceView::setViewCursor(const QCursor& cursor)
{
  // The three cursor methods pass the view itself to static helpers, so no cursor state is kept in
  // this class.
  qKivoRenderView::setViewCursor(this, cursor);
}

//----------------------------------------------------------------------------
void qKivoSliceView::unsetViewCursor()
{
  qKivoRenderView::unsetViewCursor(this);
}

//----------------------------------------------------------------------------
void qKivoSliceView::setDefaultViewCursor(const QCursor& cursor)
{
  qKivoRenderView::setDefaultViewCursor(this, cursor);
}

//----------------------------------------------------------------------------
void qKivoSliceView::dragEnterEvent(QDragEnterEvent* event)
{
  Q_D(qKivoSliceView);
  // The test uses the gate's scene, the same one dropEvent() reads, so an accepted drag is
  // resolved in the scene it was tested against.
  if (qKivoUtils::hasDroppedSubjectHierarchyItems(event->mimeData(), d->SceneGate.scene()))
  {
    // Accepting here and returning keeps the base class from changing the decision; other kinds of
    // drag are left to it.
    event->accept();
    return;
  }
  this->Superclass::dragEnterEvent(event);
}

//----------------------------------------------------------------------------
void qKivoSliceView::dropEvent(QDropEvent* event)
{
  Q_D(qKivoSliceView);
  // The current slice node is the target of the drop, and it is null when the view shows none. The
  // base class is not called, so drops end here.
  qKivoUtils::showDroppedSubjectHierarchyItems(
    event->mimeData(), d->SceneGate.scene(), d->KivoSliceNode,
    "virtual void qKivoSliceView::dropEvent(QDropEvent *)");
}

#include "moc_qKivoSliceView.cpp"
#include "qKivoSliceView.moc"
