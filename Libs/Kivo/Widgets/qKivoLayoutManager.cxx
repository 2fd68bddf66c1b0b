/*
 * Builds the arrangement of views from a scene's layout node and hands out the view widgets. Scene
 * events and changes of the layout node arrive at the slots of the private class; given a scene,
 * no running batch and an enabled manager, they lead to updateLayoutInternal(), which turns the
 * node's XML description into a document for the base class. The views come from registered
 * factories, looked up by view class, and queries by name, position or active node are passed on
 * to them. Extra viewports get windows of their own, kept by name.
 */
#include "qKivoLayoutManager.h"
#include "qKivoLayoutManager_p.h"

#include "qKivoAbstractViewWidget.h"
#include "qKivoLayoutPlotViewFactory.h"
#include "qKivoLayoutSliceViewFactory.h"
#include "qKivoLayoutThreeDViewFactory.h"
#include "qKivoLayoutTableViewFactory.h"
#include "qKivoLayoutViewFactory.h"
#include "qKivoSliceWidget.h"
#include "qKivoPlotWidget.h"
#include "qKivoTableWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"
#include "qKivoViewControllerBar.h"

#include <QApplication>
#include <QDebug>
#include <QDockWidget>
#include <QDomDocument>
#include <QDomElement>
#include <QFrame>
#include <QIcon>
#include <QMainWindow>
#include <QVBoxLayout>

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkKivoAbstractViewNode.h>
#include <vtkKivoLayoutLogic.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoPlotViewNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoTableViewNode.h>
#include <vtkKivoViewNode.h>

#include <string>

namespace
{
/// Arrangement reported without a layout node: the scene library's empty one.
const int NoLayoutArrangement = 14;
} // namespace

//----------------------------------------------------------------------------
qKivoLayoutManagerPrivate::qKivoLayoutManagerPrivate(qKivoLayoutManager& object)
  : q_ptr(&object)
  , KivoLayoutLogic(vtkKivoLayoutLogic::New())
{
}

//----------------------------------------------------------------------------
qKivoLayoutManagerPrivate::~qKivoLayoutManagerPrivate()
{
  // Observers go first, so that releasing the logic cannot call back into an object being
  // destroyed. The logic came from New(), whose reference is given back by Delete().
  this->qvtkDisconnectAll();
  this->KivoLayoutLogic->Delete();
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::init()
{
  // Runs from the public class's constructors once d_ptr is set, because registerViewFactory()
  // reads the private object through it.
  Q_Q(qKivoLayoutManager);
  // The view widgets handed out by name reach Python as themselves.
  qRegisterMetaType<qKivoSliceWidget*>();
  qRegisterMetaType<qKivoThreeDWidget*>();
  qRegisterMetaType<qKivoTableWidget*>();
  qRegisterMetaType<qKivoPlotWidget*>();
  q->setSpacing(1);
  // Registration order is the order of viewWidgets(): 3D, slice, table, plot.
  qKivoLayoutViewFactory* threeDFactory = new qKivoLayoutThreeDViewFactory;
  q->registerViewFactory(threeDFactory);
  // The active 3D view is announced from the start (the capture tool bar follows it), not only
  // once someone chooses one.
  QObject::connect(threeDFactory, SIGNAL(activeViewNodeChanged(vtkKivoAbstractViewNode*)), this,
                   SLOT(onActiveThreeDViewNodeChanged(vtkKivoAbstractViewNode*)),
                   Qt::UniqueConnection);
  q->registerViewFactory(new qKivoLayoutSliceViewFactory);
  qKivoLayoutViewFactory* tableFactory = new qKivoLayoutTableViewFactory;
  q->registerViewFactory(tableFactory);
  // No unique flag is needed here: init() runs once per manager, and only the 3D factory is
  // connected again elsewhere.
  QObject::connect(tableFactory, SIGNAL(activeViewNodeChanged(vtkKivoAbstractViewNode*)), this,
                   SLOT(onActiveTableViewNodeChanged(vtkKivoAbstractViewNode*)));
  qKivoLayoutViewFactory* plotFactory = new qKivoLayoutPlotViewFactory;
  q->registerViewFactory(plotFactory);
  QObject::connect(plotFactory, SIGNAL(activeViewNodeChanged(vtkKivoAbstractViewNode*)), this,
                   SLOT(onActivePlotViewNodeChanged(vtkKivoAbstractViewNode*)));
}

//----------------------------------------------------------------------------
bool qKivoLayoutManagerPrivate::isBatchProcessing() const
{
  return this->KivoScene && this->KivoScene->IsBatchProcessing();
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::setKivoLayoutNode(vtkKivoLayoutNode* layoutNode)
{
  // Must come before the member changes: the old node is needed to end its observation.
  this->qvtkReconnect(this->KivoLayoutNode, layoutNode, vtkCommand::ModifiedEvent,
                      SLOT(onLayoutNodeModifiedEvent(vtkObject*)));
  this->KivoLayoutNode = layoutNode;
  // The same condition guards onLayoutNodeModifiedEvent() and setupLayout(). A null node passes it
  // too and leads to an empty layout.
  if (this->KivoScene && !this->isBatchProcessing() && this->Enabled)
  {
    this->updateLayoutInternal();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::updateLayoutInternal()
{
  Q_Q(qKivoLayoutManager);
  vtkKivoLayoutNode* layoutNode = this->KivoLayoutNode;
  const int arrangement = layoutNode ? layoutNode->GetViewArrangement() : NoLayoutArrangement;
  // This arrangement leaves the views as they are: the base class gets no document and
  // layoutChanged() is not emitted.
  if (arrangement == vtkKivoLayoutNode::KivoLayoutUnchangedView)
  {
    return;
  }

  std::string description;
  if (layoutNode)
  {
    const char* current = layoutNode->GetCurrentLayoutDescription();
    description = current ? current : "";
    // Each maximized view narrows what the previous ones left.
    for (int i = 0; i < layoutNode->GetNumberOfMaximizedViewNodes(); ++i)
    {
      vtkKivoAbstractViewNode* viewNode = layoutNode->GetMaximizedViewNode(i);
      // A null entry is passed over, and the description goes on unchanged to the next one.
      if (viewNode)
      {
        description =
          this->KivoLayoutLogic->GetMaximizedViewLayoutDescription(viewNode, description.c_str());
      }
    }
  }

  // An empty description, as without a layout node, is not well-formed XML either, so it takes the
  // same way and gives an empty document.
  QDomDocument document;
  if (!document.setContent(QString::fromUtf8(description.c_str())))
  {
    // setContent keeps what it read before the error: show nothing rather than half a layout.
    document = QDomDocument();
  }
  // The base class is named because this class's own setLayout(int) hides the overload that takes
  // a document. The int version writes to the layout node instead of building views.
  q->Superclass::setLayout(document);
  // Sent after the base class has taken the document, so a receiver finds the new layout in place.
  // Without a layout node it carries NoLayoutArrangement.
  emit q->layoutChanged(arrangement);
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutManagerPrivate::viewWidget(vtkKivoNode* node) const
{
  Q_Q(const qKivoLayoutManager);
  vtkKivoAbstractViewNode* viewNode = vtkKivoAbstractViewNode::SafeDownCast(node);
  if (!viewNode)
  {
    return nullptr;
  }
  // The factories of the four view classes serve their subclasses too.
  static const char* const viewClasses[] = { "vtkKivoSliceNode", "vtkKivoViewNode",
                                             "vtkKivoTableViewNode", "vtkKivoPlotViewNode" };
  for (const char* viewClass : viewClasses)
  {
    // IsA() also holds for subclasses: a class derived from vtkKivoViewNode has a class name of
    // its own, and a lookup by that name alone would miss the 3D factory.
    if (!viewNode->IsA(viewClass))
    {
      continue;
    }
    qKivoLayoutViewFactory* factory = q->kivoViewFactory(viewClass);
    // A factory that has no widget for the node does not end the search; the next class is tried.
    if (QWidget* widget = factory ? factory->viewWidget(viewNode) : nullptr)
    {
      return widget;
    }
  }
  // Serves view classes outside the four above, whose factory is registered under the exact class
  // name.
  qKivoLayoutViewFactory* factory = q->kivoViewFactory(viewNode->GetClassName());
  return factory ? factory->viewWidget(viewNode) : nullptr;
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onNodeAddedEvent(vtkObject* scene, vtkObject* node)
{
  Q_Q(qKivoLayoutManager);
  Q_UNUSED(scene);
  // The end of the batch rebuilds for all that was added.
  if (!this->KivoScene || this->isBatchProcessing())
  {
    return;
  }
  if (vtkKivoLayoutNode* layoutNode = vtkKivoLayoutNode::SafeDownCast(node))
  {
    // The first layout node stays.
    if (!this->KivoLayoutNode)
    {
      this->setKivoLayoutNode(layoutNode);
    }
  }
  else if (vtkKivoAbstractViewNode* viewNode = vtkKivoAbstractViewNode::SafeDownCast(node))
  {
    // Views of another layout are that layout's business.
    if (!viewNode->GetParentLayoutNode())
    {
      // The node is offered to each factory, whatever class that factory serves; no choice among
      // them is made here.
      for (qKivoLayoutViewFactory* factory : q->kivoViewFactories())
      {
        factory->onViewNodeAdded(viewNode);
      }
    }
  }
  else if (node && node->IsA("vtkKivoSegmentationNode"))
  {
    this->updateSegmentationControls();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onNodeRemovedEvent(vtkObject* scene, vtkObject* node)
{
  // No test for a batch here, unlike in onNodeAddedEvent(): a node that leaves has to be let go at
  // once. setKivoLayoutNode() still holds back the rebuild while a batch runs.
  Q_Q(qKivoLayoutManager);
  Q_UNUSED(scene);
  if (vtkKivoLayoutNode* layoutNode = vtkKivoLayoutNode::SafeDownCast(node))
  {
    // Another layout node leaving the scene leaves the views as they are.
    if (layoutNode == this->KivoLayoutNode)
    {
      this->setKivoLayoutNode(nullptr);
    }
  }
  else if (vtkKivoAbstractViewNode* viewNode = vtkKivoAbstractViewNode::SafeDownCast(node))
  {
    for (qKivoLayoutViewFactory* factory : q->kivoViewFactories())
    {
      factory->onViewNodeRemoved(viewNode);
    }
  }
  else if (node && node->IsA("vtkKivoSegmentationNode"))
  {
    this->updateSegmentationControls();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onSceneAboutToBeClosedEvent()
{
  Q_Q(qKivoLayoutManager);
  // Done at the start of closing, so the views leave the layout before the scene drops the nodes
  // they show.
  if (this->Enabled)
  {
    q->clearLayout();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onSceneClosedEvent()
{
  // Inside a batch the work is left to onSceneEndBatchProcessEvent(), which makes the same call.
  if (!this->isBatchProcessing())
  {
    this->updateLayoutFromKivoScene();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onSceneRestoredEvent()
{
  // The node's change rebuilds under the usual conditions.
  if (this->KivoLayoutNode)
  {
    // Fires ModifiedEvent, so onLayoutNodeModifiedEvent() runs even when the restored arrangement
    // equals the old one.
    this->KivoLayoutNode->Modified();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onLayoutNodeModifiedEvent(vtkObject* layoutNode)
{
  Q_UNUSED(layoutNode);
  // A change that arrives during a batch is dropped here, not queued. The end of the batch builds
  // from the node's state at that time, so several changes cost one rebuild.
  if (this->KivoScene && !this->isBatchProcessing() && this->Enabled)
  {
    this->updateLayoutInternal();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::updateLayoutFromKivoScene()
{
  Q_Q(qKivoLayoutManager);
  for (qKivoLayoutViewFactory* factory : q->kivoViewFactories())
  {
    // Factories first: setKivoLayoutNode() may build the layout at once, and the views come from
    // them.
    factory->onSceneModified();
  }
  // The setter does not compare nodes, so the layout is rebuilt even when the logic returns the
  // node already in use.
  this->setKivoLayoutNode(this->KivoLayoutLogic->GetLayoutNode());
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onSceneEndBatchProcessEvent()
{
  // One observer for both: VTK calls observers of equal priority in no promised order.
  this->updateLayoutFromKivoScene();
  this->updateSegmentationControls();
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::updateSegmentationControls()
{
  // Each view once, also when two slice nodes share a name.
  for (QWidget* widget : this->sliceViewWidgets())
  {
    qKivoAbstractViewWidget* viewWidget = qobject_cast<qKivoAbstractViewWidget*>(widget);
    // The method is looked up through the meta-object, so no controller type has to be known here.
    // Asking first matters: invokeMethod() on a controller without the method would print a
    // warning.
    QObject* controller = viewWidget ? viewWidget->controllerWidget() : nullptr;
    // Only the slice controllers have segmentation controls.
    if (controller &&
        controller->metaObject()->indexOfMethod("updateSegmentationControlsVisibility()") >= 0)
    {
      QMetaObject::invokeMethod(controller, "updateSegmentationControlsVisibility");
    }
  }
}

//----------------------------------------------------------------------------
QList<QWidget*> qKivoLayoutManagerPrivate::sliceViewWidgets() const
{
  Q_Q(const qKivoLayoutManager);
  QList<QWidget*> widgets;
  qKivoLayoutViewFactory* factory = q->kivoViewFactory("vtkKivoSliceNode");
  // Walks by position and not by name, as a name shared by two nodes could give one widget twice
  // and miss the other. Without a slice factory the list stays empty.
  for (int i = 0; factory && i < factory->viewCount(); ++i)
  {
    widgets << factory->viewWidget(i);
  }
  return widgets;
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onActiveThreeDViewNodeChanged(vtkKivoAbstractViewNode* node)
{
  Q_Q(qKivoLayoutManager);
  // The renderer is announced before the node. It is read back from the factory, while the node is
  // the one the signal carried, null when it is no 3D view node.
  emit q->activeThreeDRendererChanged(q->activeThreeDRenderer());
  emit q->activeKivoThreeDViewNodeChanged(vtkKivoViewNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::setActiveKivoThreeDViewNode(vtkKivoViewNode* node)
{
  Q_Q(qKivoLayoutManager);
  qKivoLayoutViewFactory* factory = q->kivoViewFactory("vtkKivoViewNode");
  if (!factory)
  {
    return;
  }
  // init() already made this connection for its own 3D factory; the unique flag makes the repeat a
  // no-op, where a second plain connection would announce each change twice. It comes before
  // setActiveViewNode() so that this very change is heard.
  QObject::connect(factory, SIGNAL(activeViewNodeChanged(vtkKivoAbstractViewNode*)), this,
                   SLOT(onActiveThreeDViewNodeChanged(vtkKivoAbstractViewNode*)),
                   Qt::UniqueConnection);
  factory->setActiveViewNode(node);
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onActiveTableViewNodeChanged(vtkKivoAbstractViewNode* node)
{
  Q_Q(qKivoLayoutManager);
  emit q->activeTableRendererChanged(q->activeTableRenderer());
  emit q->activeKivoTableViewNodeChanged(vtkKivoTableViewNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoLayoutManagerPrivate::onActivePlotViewNodeChanged(vtkKivoAbstractViewNode* node)
{
  Q_Q(qKivoLayoutManager);
  emit q->activePlotRendererChanged(q->activePlotRenderer());
  emit q->activeKivoPlotViewNodeChanged(vtkKivoPlotViewNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
qKivoLayoutManager::qKivoLayoutManager(QObject* parent)
  : qKivoLayoutManager(nullptr, parent)
{
}

//----------------------------------------------------------------------------
qKivoLayoutManager::qKivoLayoutManager(QWidget* viewport, QObject* parent)
  : Superclass(viewport, parent)
  , d_ptr(new qKivoLayoutManagerPrivate(*this))
{
  Q_D(qKivoLayoutManager);
  d->init();
}

//----------------------------------------------------------------------------
qKivoLayoutManager::qKivoLayoutManager(qKivoLayoutManagerPrivate* pimpl, QWidget* viewport,
                                       QObject* parent)
  : Superclass(viewport, parent)
  , d_ptr(pimpl)
{
  // Calls made by init() during construction reach this class's versions of virtual methods, even
  // when a subclass passes its own private object and overrides them.
  Q_D(qKivoLayoutManager);
  d->init();
}

//----------------------------------------------------------------------------
qKivoLayoutManager::~qKivoLayoutManager()
{
  Q_D(qKivoLayoutManager);
  for (ctkLayoutViewFactory* factory : this->registeredViewFactories())
  {
    if (qKivoLayoutViewFactory* kivoFactory = qobject_cast<qKivoLayoutViewFactory*>(factory))
    {
      // Factories parented to the manager are deleted later, by QObject's destructor, when the
      // private object is gone. Taking their scene away now detaches them while it still exists.
      kivoFactory->setKivoScene(nullptr);
    }
  }
  // Windows docked into the main window are the main window's.
  for (const qKivoLayoutManagerPrivate::ViewportInfo& info : qAsConst(d->Viewports))
  {
    // createViewport() gives a window a parent exactly when it found a main window, and Qt deletes
    // the window with that parent. The parentless ones have no other owner.
    if (info.Window && !info.Window->parent())
    {
      delete info.Window;
    }
  }
  d->Viewports.clear();
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::registerViewFactory(ctkLayoutViewFactory* viewFactory)
{
  Q_D(qKivoLayoutManager);
  this->Superclass::registerViewFactory(viewFactory);
  if (viewFactory && !viewFactory->parent())
  {
    // Takes ownership only of a factory without a parent; one that has a parent stays with it.
    viewFactory->setParent(this);
  }
  if (qKivoLayoutViewFactory* kivoFactory = qobject_cast<qKivoLayoutViewFactory*>(viewFactory))
  {
    kivoFactory->setLayoutManager(this);
    // A factory registered late gets the current scene here; those registered earlier get theirs
    // in setKivoScene(). Before a scene is set this passes null.
    kivoFactory->setKivoScene(d->KivoScene);
  }
}

//----------------------------------------------------------------------------
QList<qKivoLayoutViewFactory*> qKivoLayoutManager::kivoViewFactories() const
{
  // Built anew at each call, in the order registeredViewFactories() gives. Factories of another
  // ctkLayoutViewFactory type may be registered but are left out.
  QList<qKivoLayoutViewFactory*> factories;
  for (ctkLayoutViewFactory* factory : this->registeredViewFactories())
  {
    if (qKivoLayoutViewFactory* kivoFactory = qobject_cast<qKivoLayoutViewFactory*>(factory))
    {
      factories << kivoFactory;
    }
  }
  return factories;
}

//----------------------------------------------------------------------------
qKivoLayoutViewFactory* qKivoLayoutManager::kivoViewFactory(const QString& viewClassName) const
{
  for (qKivoLayoutViewFactory* factory : this->kivoViewFactories())
  {
    // The name must match exactly and the first match wins; the handling of subclasses is in the
    // private viewWidget().
    if (factory->viewClassName() == viewClassName)
    {
      return factory;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoLayoutManager::kivoScene() const
{
  Q_D(const qKivoLayoutManager);
  return d->KivoScene;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutManager::viewWidget(vtkKivoNode* node) const
{
  Q_D(const qKivoLayoutManager);
  return d->viewWidget(node);
}

//----------------------------------------------------------------------------
QList<QWidget*> qKivoLayoutManager::viewWidgets() const
{
  QList<QWidget*> widgets;
  for (qKivoLayoutViewFactory* factory : this->kivoViewFactories())
  {
    // The position is also the id that threeDWidget(), tableWidget() and plotWidget() take, but it
    // counts per factory and not over the returned list.
    for (int i = 0; i < factory->viewCount(); ++i)
    {
      widgets << factory->viewWidget(i);
    }
  }
  return widgets;
}

//----------------------------------------------------------------------------
QStringList qKivoLayoutManager::sliceViewNames() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoSliceNode");
  return factory ? factory->viewNodeNames() : QStringList();
}

//----------------------------------------------------------------------------
qKivoTableWidget* qKivoLayoutManager::tableWidget(int id) const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoTableViewNode");
  // Null without a table factory, and also when the widget found is of another type; qobject_cast
  // passes a null widget through.
  return factory ? qobject_cast<qKivoTableWidget*>(factory->viewWidget(id)) : nullptr;
}

//----------------------------------------------------------------------------
qKivoPlotWidget* qKivoLayoutManager::plotWidget(int id) const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoPlotViewNode");
  return factory ? qobject_cast<qKivoPlotWidget*>(factory->viewWidget(id)) : nullptr;
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setKivoColorLogic(vtkKivoColorLogic* colorLogic)
{
  if (qKivoLayoutPlotViewFactory* factory =
        qobject_cast<qKivoLayoutPlotViewFactory*>(this->kivoViewFactory("vtkKivoPlotViewNode")))
  {
    // The logic is handed to the plot factory and not stored in the manager. With a plot factory
    // of another type the call has no effect and kivoColorLogic() returns null.
    factory->setColorLogic(colorLogic);
  }
}

//----------------------------------------------------------------------------
vtkKivoColorLogic* qKivoLayoutManager::kivoColorLogic() const
{
  qKivoLayoutPlotViewFactory* factory =
    qobject_cast<qKivoLayoutPlotViewFactory*>(this->kivoViewFactory("vtkKivoPlotViewNode"));
  return factory ? factory->colorLogic() : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoTableViewNode* qKivoLayoutManager::activeKivoTableViewNode() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoTableViewNode");
  // The active node lives in the factory; the manager keeps no copy that could get out of step.
  return factory ? vtkKivoTableViewNode::SafeDownCast(factory->activeViewNode()) : nullptr;
}

//----------------------------------------------------------------------------
vtkRenderer* qKivoLayoutManager::activeTableRenderer() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoTableViewNode");
  return factory ? factory->activeRenderer() : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoPlotViewNode* qKivoLayoutManager::activeKivoPlotViewNode() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoPlotViewNode");
  return factory ? vtkKivoPlotViewNode::SafeDownCast(factory->activeViewNode()) : nullptr;
}

//----------------------------------------------------------------------------
vtkRenderer* qKivoLayoutManager::activePlotRenderer() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoPlotViewNode");
  return factory ? factory->activeRenderer() : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoLayoutLogic* qKivoLayoutManager::layoutLogic() const
{
  Q_D(const qKivoLayoutManager);
  // Still owned by the private object, which releases it on destruction; a caller that keeps it
  // longer has to take its own reference.
  return d->KivoLayoutLogic;
}

//----------------------------------------------------------------------------
vtkCollection* qKivoLayoutManager::kivoSliceLogics() const
{
  qKivoLayoutSliceViewFactory* factory =
    qobject_cast<qKivoLayoutSliceViewFactory*>(this->kivoViewFactory("vtkKivoSliceNode"));
  return factory ? factory->sliceLogics() : nullptr;
}

//----------------------------------------------------------------------------
qKivoSliceWidget* qKivoLayoutManager::sliceWidget(const QString& name) const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoSliceNode");
  return factory ? qobject_cast<qKivoSliceWidget*>(factory->viewWidget(name)) : nullptr;
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::resetSliceViews()
{
  Q_D(qKivoLayoutManager);
  // Each view once, also when two slice nodes share a name.
  for (QWidget* widget : d->sliceViewWidgets())
  {
    if (qKivoSliceWidget* sliceWidget = qobject_cast<qKivoSliceWidget*>(widget))
    {
      sliceWidget->fitSliceToBackground();
    }
  }
}

//----------------------------------------------------------------------------
vtkCollection* qKivoLayoutManager::kivoViewLogics() const
{
  qKivoLayoutThreeDViewFactory* factory =
    qobject_cast<qKivoLayoutThreeDViewFactory*>(this->kivoViewFactory("vtkKivoViewNode"));
  return factory ? factory->viewLogics() : nullptr;
}

//----------------------------------------------------------------------------
qKivoThreeDWidget* qKivoLayoutManager::threeDWidget(int id) const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoViewNode");
  return factory ? qobject_cast<qKivoThreeDWidget*>(factory->viewWidget(id)) : nullptr;
}

//----------------------------------------------------------------------------
qKivoThreeDWidget* qKivoLayoutManager::threeDWidget(const QString& name) const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoViewNode");
  return factory ? qobject_cast<qKivoThreeDWidget*>(factory->viewWidget(name)) : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoViewNode* qKivoLayoutManager::activeKivoThreeDViewNode() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoViewNode");
  return factory ? vtkKivoViewNode::SafeDownCast(factory->activeViewNode()) : nullptr;
}

//----------------------------------------------------------------------------
vtkRenderer* qKivoLayoutManager::activeThreeDRenderer() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoViewNode");
  return factory ? factory->activeRenderer() : nullptr;
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::resetThreeDViews()
{
  // The count is read again after each view.
  for (int i = 0; i < this->threeDViewCount(); ++i)
  {
    qKivoThreeDWidget* widget = this->threeDWidget(i);
    qKivoThreeDView* view = widget ? widget->threeDView() : nullptr;
    // A missing widget or view is stepped over, and the remaining views are still reset.
    if (view)
    {
      view->resetFocalPoint();
      view->resetCamera(true, true, true);
    }
  }
}

//----------------------------------------------------------------------------
bool qKivoLayoutManager::isEnabled() const
{
  Q_D(const qKivoLayoutManager);
  return d->Enabled;
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setEnabled(bool enable)
{
  Q_D(qKivoLayoutManager);
  // Only the flag changes; no rebuild follows by itself. Layout changes made while disabled show
  // up at the next event that leads to updateLayoutInternal().
  d->Enabled = enable;
}

//----------------------------------------------------------------------------
int qKivoLayoutManager::layout() const
{
  Q_D(const qKivoLayoutManager);
  // Read from the node at each call, so it may already name an arrangement that is not yet shown
  // while a batch runs or the manager is disabled.
  return d->KivoLayoutNode ? d->KivoLayoutNode->GetViewArrangement() : NoLayoutArrangement;
}

//----------------------------------------------------------------------------
int qKivoLayoutManager::threeDViewCount() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoViewNode");
  return factory ? factory->viewCount() : 0;
}

//----------------------------------------------------------------------------
int qKivoLayoutManager::tableViewCount() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoTableViewNode");
  return factory ? factory->viewCount() : 0;
}

//----------------------------------------------------------------------------
int qKivoLayoutManager::plotViewCount() const
{
  qKivoLayoutViewFactory* factory = this->kivoViewFactory("vtkKivoPlotViewNode");
  return factory ? factory->viewCount() : 0;
}

//----------------------------------------------------------------------------
int qKivoLayoutManager::allViewsPauseRenderCount() const
{
  Q_D(const qKivoLayoutManager);
  return d->PauseRenderCount;
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoLayoutManager);
  if (scene == d->KivoScene)
  {
    return;
  }
  // Kept for the qvtkReconnect() calls below, which need it to stop observing the old scene.
  vtkKivoScene* oldScene = d->KivoScene;
  d->KivoScene = scene;
  // The old scene's layout node is dropped without a rebuild; it is no longer observed either,
  // so that its changes never rebuild the new scene's layout.
  d->qvtkDisconnect(d->KivoLayoutNode, vtkCommand::ModifiedEvent,
                    SLOT(onLayoutNodeModifiedEvent(vtkObject*)));
  // Set directly and not by setKivoLayoutNode(), which could rebuild at once, as the new scene is
  // already in place.
  d->KivoLayoutNode = nullptr;
  // The logic must know the scene before updateLayoutFromKivoScene() asks it for the layout node
  // at the end.
  d->KivoLayoutLogic->SetKivoScene(scene);

  // Each of these calls drops the old scene's observer and adds the new scene's; with a null scene
  // only the dropping remains.
  d->qvtkReconnect(oldScene, scene, vtkKivoScene::NodeAddedEvent,
                   SLOT(onNodeAddedEvent(vtkObject*, vtkObject*)));
  d->qvtkReconnect(oldScene, scene, vtkKivoScene::NodeRemovedEvent,
                   SLOT(onNodeRemovedEvent(vtkObject*, vtkObject*)));
  d->qvtkReconnect(oldScene, scene, vtkKivoScene::EndBatchProcessEvent,
                   SLOT(onSceneEndBatchProcessEvent()));
  d->qvtkReconnect(oldScene, scene, vtkKivoScene::EndRestoreEvent, SLOT(onSceneRestoredEvent()));
  d->qvtkReconnect(oldScene, scene, vtkKivoScene::StartCloseEvent,
                   SLOT(onSceneAboutToBeClosedEvent()));
  d->qvtkReconnect(oldScene, scene, vtkKivoScene::EndCloseEvent, SLOT(onSceneClosedEvent()));

  for (qKivoLayoutViewFactory* factory : this->kivoViewFactories())
  {
    factory->setKivoScene(scene);
  }
  // Last, when the logic, the observers and the factories all have the new scene. It runs for a
  // null scene too, but then setKivoLayoutNode() builds nothing.
  d->updateLayoutFromKivoScene();
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setLayout(int newLayout)
{
  Q_D(qKivoLayoutManager);
  // The requested number is compared as given, before the fallback below. Without a node there is
  // nothing to write to.
  if (newLayout == this->layout() || !d->KivoLayoutNode)
  {
    return;
  }
  vtkKivoLayoutNode* layoutNode = d->KivoLayoutNode;
  // A number the node has no description for ends at the conventional layout rather than at an
  // empty one.
  const int target = layoutNode->IsLayoutDescription(newLayout)
                       ? newLayout
                       : static_cast<int>(vtkKivoLayoutNode::KivoLayoutConventionalView);
  // The node's changes rebuild the views.
  layoutNode->RemoveAllMaximizedViewNodes();
  // Comes after the maximized views are gone: updateLayoutInternal() would otherwise narrow the
  // new arrangement to them.
  layoutNode->SetViewArrangement(target);
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::addMaximizedViewNode(vtkKivoAbstractViewNode* viewNode)
{
  Q_D(qKivoLayoutManager);
  if (d->KivoLayoutNode)
  {
    // Only the node changes here; the narrowing to this view takes place in updateLayoutInternal()
    // once the node reports its change.
    d->KivoLayoutNode->AddMaximizedViewNode(viewNode);
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::removeMaximizedViewNode(vtkKivoAbstractViewNode* viewNode)
{
  Q_D(qKivoLayoutManager);
  if (d->KivoLayoutNode)
  {
    d->KivoLayoutNode->RemoveMaximizedViewNode(viewNode);
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::removeAllMaximizedViewNodes()
{
  Q_D(qKivoLayoutManager);
  if (d->KivoLayoutNode)
  {
    d->KivoLayoutNode->RemoveAllMaximizedViewNodes();
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setLayoutNumberOfCompareViewRows(int num)
{
  Q_D(qKivoLayoutManager);
  if (d->KivoLayoutNode)
  {
    // Without a layout node the number is dropped, not kept for a later one.
    d->KivoLayoutNode->SetNumberOfCompareViewRows(num);
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setLayoutNumberOfCompareViewColumns(int num)
{
  Q_D(qKivoLayoutManager);
  if (d->KivoLayoutNode)
  {
    d->KivoLayoutNode->SetNumberOfCompareViewColumns(num);
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setRenderPaused(bool pause)
{
  Q_D(qKivoLayoutManager);
  for (QWidget* widget : this->viewWidgets())
  {
    if (qKivoAbstractViewWidget* viewWidget = qobject_cast<qKivoAbstractViewWidget*>(widget))
    {
      viewWidget->setRenderPaused(pause);
    }
  }
  if (pause)
  {
    // Counts nested pauses: two pauses and one resume leave 1, so allViewsPauseRenderCount() stays
    // above 0 until each pause has its resume.
    ++d->PauseRenderCount;
    return;
  }
  // Keeps the count from going below 0: from -1, the next pause would only bring it back to 0 and
  // would look like no pause at all.
  if (d->PauseRenderCount <= 0)
  {
    qWarning() << Q_FUNC_INFO
               << "Cannot resume rendering on all views, pause render count is already 0";
    d->PauseRenderCount = 0;
    return;
  }
  --d->PauseRenderCount;
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::pauseRender()
{
  this->setRenderPaused(true);
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::resumeRender()
{
  this->setRenderPaused(false);
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::onViewportChanged()
{
  Q_D(qKivoLayoutManager);
  d->updateLayoutFromKivoScene();
  this->Superclass::onViewportChanged();
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::setupLayout()
{
  Q_D(qKivoLayoutManager);
  // Given a scene, the layout comes from its layout node. Without one, during a batch or while
  // disabled, the setup is left to the base class.
  if (d->KivoScene && !d->isBatchProcessing() && d->Enabled)
  {
    d->updateLayoutInternal();
    return;
  }
  this->Superclass::setupLayout();
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutManager::createViewport(const QDomElement& layoutElement,
                                            const QString& viewportName)
{
  Q_D(qKivoLayoutManager);
  // A viewport asked for again comes back as it is and its element is not read, so dockable,
  // dockPosition and label count only at the first request.
  if (d->Viewports.contains(viewportName))
  {
    return d->Viewports[viewportName].Viewport;
  }

  QMainWindow* mainWindow = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    // The assignment inside the test also resets the pointer for each widget that is no main
    // window, so it ends null when there is none.
    if ((mainWindow = qobject_cast<QMainWindow*>(widget)))
    {
      break;
    }
  }
  // A missing attribute means dockable. Case does not matter, but a text other than "true", such
  // as "yes" or "1", gives a separate window.
  const bool dockable = layoutElement.attribute("dockable", "true").toLower() == "true";

  QWidget* window = nullptr;
  QWidget* viewport = nullptr;
  if (!dockable || !mainWindow)
  {
    // With a null main window this one has no parent, which is how the destructor recognises the
    // windows it must delete.
    window = new QWidget(mainWindow, Qt::Window | Qt::WindowMaximizeButtonHint);
    window->setObjectName(viewportName);
    if (!mainWindow)
    {
      window->setWindowIcon(QIcon(":/Icons/Medium/DesktopIcon.png"));
    }
    QVBoxLayout* layout = new QVBoxLayout(window);
    // A direct child of the window, as onViewportUsageChanged() finds the window through the
    // viewport's parentWidget().
    viewport = new QWidget(window);
    layout->addWidget(viewport);
  }
  else
  {
    QDockWidget* dock = new QDockWidget(mainWindow);
    dock->setObjectName(viewportName);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    QFrame* frame = new QFrame(dock);
    frame->setFrameStyle(QFrame::Box);
    // setWidget() keeps the frame a direct child of the dock, so here too the viewport's parent is
    // the window stored in Viewports.
    dock->setWidget(frame);
    viewport = frame;
    window = dock;

    // Turned to lower case, so "Top-Left" finds "top-left". Without the attribute the dock floats
    // and no warning is given.
    const QString dockPosition = layoutElement.attribute("dockPosition", "floating").toLower();
    static const QMap<QString, Qt::DockWidgetArea> areas = {
      { "top", Qt::TopDockWidgetArea },
      { "bottom", Qt::BottomDockWidgetArea },
      { "left", Qt::LeftDockWidgetArea },
      { "right", Qt::RightDockWidgetArea },
    };
    static const QMap<QString, Qt::Corner> corners = {
      { "bottom-left", Qt::BottomLeftCorner },
      { "bottom-right", Qt::BottomRightCorner },
      { "top-left", Qt::TopLeftCorner },
      { "top-right", Qt::TopRightCorner },
    };
    if (areas.contains(dockPosition))
    {
      mainWindow->addDockWidget(areas[dockPosition], dock);
    }
    else if (corners.contains(dockPosition))
    {
      // Whichever area the main window gives that corner.
      mainWindow->addDockWidget(mainWindow->corner(corners[dockPosition]), dock);
    }
    else
    {
      // An unknown position is reported and then treated as floating, so the viewport is still
      // made.
      if (dockPosition != "floating")
      {
        qWarning() << "Unknown dockPosition in layout XML:" << dockPosition
                   << " - valid values are floating, top, bottom, left, right, bottom-left, "
                      "bottom-right, top-left, top-right";
      }
      dock->setFloating(true);
    }
  }

  const QString label = layoutElement.attribute("label");
  if (!label.isEmpty())
  {
    // The label serves as the key in the translation context vtkKivoLayoutLogic; without a
    // translation, translate() returns it as it is.
    window->setWindowTitle(
      QCoreApplication::translate("vtkKivoLayoutLogic", label.toUtf8().constData()));
  }

  // The empty geometry marks a window that has not been hidden yet, which onViewportUsageChanged()
  // shows without restoring a place.
  d->Viewports.insert(viewportName, { window, viewport, QByteArray() });
  return viewport;
}

//----------------------------------------------------------------------------
void qKivoLayoutManager::onViewportUsageChanged(const QString& viewportName)
{
  Q_D(qKivoLayoutManager);
  QWidget* viewport = this->viewport(viewportName);
  QWidget* window = viewport ? viewport->parentWidget() : nullptr;
  // Viewports that createViewport() did not make have no entry here, and their parent widget is
  // left alone.
  if (!window || !d->Viewports.contains(viewportName))
  {
    return;
  }
  qKivoLayoutManagerPrivate::ViewportInfo& info = d->Viewports[viewportName];
  if (this->isViewportUsedInLayout(viewportName))
  {
    window->setVisible(true);
    if (!info.SavedGeometry.isEmpty())
    {
      // Brings the window back to where it stood when it was last hidden.
      window->restoreGeometry(info.SavedGeometry);
    }
  }
  else
  {
    // Saved before hiding, while the window still has the place and size the user gave it.
    info.SavedGeometry = window->saveGeometry();
    window->setVisible(false);
  }
}

#include "moc_qKivoLayoutManager.cpp"
