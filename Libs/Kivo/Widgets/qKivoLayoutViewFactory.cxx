/*
 * Keeps an ordered registry of view nodes and their widgets, and hands these widgets to the
 * layout. Nodes reach onViewNodeAdded() from the scene's node-added event, from a scan of the
 * scene (new scene or end of a batch) and from a layout element that names a view; a node that has
 * a widget is skipped, so these routes may overlap. A layout pass unmaps the registered nodes in
 * beginSetupLayout(), then setupView() maps those it places. Views leave through deleteView(), or
 * through the destroyed handler when a widget dies with its parent. Derived factories supply the
 * node class and the widget.
 */
#include "qKivoLayoutViewFactory.h"

#include "qKivoAbstractViewWidget.h"
#include "qKivoLayoutManager.h"

#include "ctkVTKAbstractView.h"

#include <QDomElement>
#include <QPointer>
#include <QWidget>

#include <vtkCollection.h>
#include <vtkKivoAbstractViewNode.h>
#include <vtkKivoLayoutLogic.h>
#include <vtkKivoScene.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Attributes = std::map<std::string, std::string>;

// Turns the element's own attributes into the map that the layout logic takes: an element with
// a="1" and b="2" gives two entries, a to 1 and b to 2.
Attributes attributesFromXML(const QDomElement& element)
{
  Attributes attributes;
  const QDomNamedNodeMap map = element.attributes();
  for (int i = 0; i < map.count(); ++i)
  {
    const QDomAttr attribute = map.item(i).toAttr();
    attributes[attribute.name().toStdString()] = attribute.value().toStdString();
  }
  return attributes;
}

/// The child's attributes, and its text as "value" (the text wins over an attribute of that
/// name).
Attributes propertyFromXML(const QDomElement& propertyElement)
{
  Attributes property = attributesFromXML(propertyElement);
  property["value"] = propertyElement.text().toStdString();
  return property;
}

// Makes one map per direct child element, in document order. Deeper elements get no map of their
// own; their text only becomes part of their parent's "value".
std::vector<Attributes> propertiesFromXML(const QDomElement& viewElement)
{
  std::vector<Attributes> properties;
  for (QDomElement child = viewElement.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement())
  {
    properties.push_back(propertyFromXML(child));
  }
  return properties;
}
} // namespace

//----------------------------------------------------------------------------
class qKivoLayoutViewFactoryPrivate
{
  Q_DECLARE_PUBLIC(qKivoLayoutViewFactory);

protected:
  qKivoLayoutViewFactory* const q_ptr;

public:
  explicit qKivoLayoutViewFactoryPrivate(qKivoLayoutViewFactory& object)
    : q_ptr(&object)
  {
  }

  struct Entry
  {
    // Not referenced, so the entry has to go before the node is deleted; the scene's node-removed
    // event sees to that through deleteView().
    vtkKivoAbstractViewNode* Node;
    QPointer<QWidget> Widget;
  };

  // The position found is also the id that viewWidget(int) takes; -1 means that the node has no
  // entry.
  int indexOf(vtkKivoAbstractViewNode* node) const
  {
    for (int i = 0; i < this->Registry.size(); ++i)
    {
      if (this->Registry[i].Node == node)
      {
        return i;
      }
    }
    return -1;
  }
  // The widget must not be null: an entry whose guarded pointer has been cleared would compare
  // equal to it. viewNode() tests for this before calling.
  int indexOf(QWidget* widget) const
  {
    for (int i = 0; i < this->Registry.size(); ++i)
    {
      if (this->Registry[i].Widget == widget)
      {
        return i;
      }
    }
    return -1;
  }
  // Null before setLayoutManager() and after the manager is destroyed; XML elements then resolve
  // to no node.
  vtkKivoLayoutLogic* layoutLogic() const
  {
    return this->LayoutManager ? this->LayoutManager->layoutLogic() : nullptr;
  }
  void applyProperties(const QDomElement& viewElement, vtkKivoAbstractViewNode* node) const
  {
    if (vtkKivoLayoutLogic* logic = this->layoutLogic())
    {
      // The properties come from the child elements only; the element's own attributes serve to
      // find the node.
      logic->ApplyProperties(propertiesFromXML(viewElement), node, "relayout");
    }
  }

  // Guarded, because a factory that has another parent can outlive the manager.
  QPointer<qKivoLayoutManager> LayoutManager;
  /// In the order the widgets were made, so that indices and name look-ups follow the order in
  /// which the layout made the view nodes. Widgets are guarded: a widget deleted with its
  /// parent leaves the registry (see onViewNodeAdded).
  QList<Entry> Registry;
  vtkWeakPointer<vtkKivoScene> Scene;
  // Not referenced. It changes when set from outside, when a first view is registered and when the
  // active view is deleted, each time with activeViewNodeChanged().
  vtkKivoAbstractViewNode* ActiveViewNode = nullptr;
};

//----------------------------------------------------------------------------
qKivoLayoutViewFactory::qKivoLayoutViewFactory(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qKivoLayoutViewFactoryPrivate(*this))
{
  // Views are held and reused through the registry.
  this->setUseCachedViews(false);
}

//----------------------------------------------------------------------------
qKivoLayoutViewFactory::~qKivoLayoutViewFactory()
{
  Q_D(qKivoLayoutViewFactory);
  while (!d->Registry.isEmpty())
  {
    // Each call removes the first entry, which ends the loop. The overrides of derived factories
    // can no longer run here, as their parts are already destroyed; the qualified name makes that
    // plain.
    this->qKivoLayoutViewFactory::deleteView(d->Registry.first().Node);
  }
}

//----------------------------------------------------------------------------
QString qKivoLayoutViewFactory::viewClassName() const
{
  return QString();
}

//----------------------------------------------------------------------------
bool qKivoLayoutViewFactory::isViewNodeSupported(vtkKivoAbstractViewNode* viewNode) const
{
  // IsA() also accepts classes derived from viewClassName(). Null is refused, so callers may pass
  // the result of a failed cast or look-up straight in.
  return viewNode && viewNode->IsA(this->viewClassName().toUtf8().constData());
}

//----------------------------------------------------------------------------
vtkRenderer* qKivoLayoutViewFactory::activeRenderer() const
{
  // Goes from the active node to its widget, the first VTK view inside it, that view's render
  // window and the window's first renderer. A gap anywhere, such as no active node or a widget
  // without a VTK view, gives null.
  QWidget* widget = this->viewWidget(this->activeViewNode());
  ctkVTKAbstractView* view = widget ? widget->findChild<ctkVTKAbstractView*>() : nullptr;
  vtkRenderWindow* window = view ? view->renderWindow() : nullptr;
  vtkRendererCollection* renderers = window ? window->GetRenderers() : nullptr;
  return renderers ? renderers->GetFirstRenderer() : nullptr;
}

//----------------------------------------------------------------------------
qKivoLayoutManager* qKivoLayoutViewFactory::layoutManager() const
{
  Q_D(const qKivoLayoutViewFactory);
  return d->LayoutManager;
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::setLayoutManager(qKivoLayoutManager* layoutManager)
{
  Q_D(qKivoLayoutViewFactory);
  // Makes no views by itself. The derived factories need the manager's viewport to create widgets,
  // so the manager should be set before the scene if the scene's nodes are to get their views at
  // once.
  d->LayoutManager = layoutManager;
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoLayoutViewFactory::kivoScene() const
{
  Q_D(const qKivoLayoutViewFactory);
  return d->Scene;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutViewFactory::viewWidget(int id) const
{
  Q_D(const qKivoLayoutViewFactory);
  // Ids are registry positions and shift on removal: with views 0, 1 and 2, deleting view 0 turns
  // the other two into 0 and 1.
  return id >= 0 && id < d->Registry.size() ? d->Registry[id].Widget.data() : nullptr;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutViewFactory::viewWidget(vtkKivoAbstractViewNode* node) const
{
  Q_D(const qKivoLayoutViewFactory);
  const int index = node ? d->indexOf(node) : -1;
  return index >= 0 ? d->Registry[index].Widget.data() : nullptr;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutViewFactory::viewWidget(const QString& name) const
{
  Q_D(const qKivoLayoutViewFactory);
  for (const qKivoLayoutViewFactoryPrivate::Entry& entry : d->Registry)
  {
    // Names need not be unique; the view registered first wins.
    if (QString::fromUtf8(entry.Node->GetName()) == name)
    {
      return entry.Widget;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutViewFactory::viewWidgetByLayoutLabel(const QString& layoutLabel) const
{
  Q_D(const qKivoLayoutViewFactory);
  for (const qKivoLayoutViewFactoryPrivate::Entry& entry : d->Registry)
  {
    if (QString::fromUtf8(entry.Node->GetLayoutLabel()) == layoutLabel)
    {
      return entry.Widget;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
int qKivoLayoutViewFactory::viewCount() const
{
  Q_D(const qKivoLayoutViewFactory);
  return d->Registry.size();
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoLayoutViewFactory::viewNode(QWidget* widget) const
{
  Q_D(const qKivoLayoutViewFactory);
  const int index = widget ? d->indexOf(widget) : -1;
  return index >= 0 ? d->Registry[index].Node : nullptr;
}

//----------------------------------------------------------------------------
QStringList qKivoLayoutViewFactory::viewNodeNames() const
{
  Q_D(const qKivoLayoutViewFactory);
  QStringList names;
  // Same order as viewWidget(int), so the name at position i belongs to view i.
  for (const qKivoLayoutViewFactoryPrivate::Entry& entry : d->Registry)
  {
    names << QString::fromUtf8(entry.Node->GetName());
  }
  return names;
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoLayoutViewFactory::activeViewNode() const
{
  Q_D(const qKivoLayoutViewFactory);
  return d->ActiveViewNode;
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::setActiveViewNode(vtkKivoAbstractViewNode* node)
{
  Q_D(qKivoLayoutViewFactory);
  if (node == d->ActiveViewNode)
  {
    return;
  }
  // Stored before the signal, so that slots asking for the active node or its renderer get the new
  // one.
  d->ActiveViewNode = node;
  emit this->activeViewNodeChanged(node);
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoLayoutViewFactory);
  if (scene == d->Scene)
  {
    return;
  }
  // The old scene's views go first, through the virtual deleteView(), so that derived factories
  // also clear their logic collections. The first entry is fetched anew each time because every
  // call shortens the registry.
  while (!d->Registry.isEmpty())
  {
    this->deleteView(d->Registry.first().Node);
  }
  this->qvtkReconnect(d->Scene, scene, vtkKivoScene::NodeAddedEvent,
                      SLOT(onNodeAdded(vtkObject*, vtkObject*)));
  this->qvtkReconnect(d->Scene, scene, vtkKivoScene::NodeRemovedEvent,
                      SLOT(onNodeRemoved(vtkObject*, vtkObject*)));
  this->qvtkReconnect(d->Scene, scene, vtkKivoScene::EndBatchProcessEvent, SLOT(onSceneModified()));
  // Has to precede the scan below, which reads this member, and the creation of widgets, which are
  // given kivoScene().
  d->Scene = scene;
  this->onSceneModified();
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::onNodeAdded(vtkObject* scene, vtkObject* node)
{
  if (!scene || !scene->IsA("vtkKivoScene") || !node)
  {
    return;
  }
  // Nodes added during a batch get their views at its end (onSceneModified).
  if (static_cast<vtkKivoScene*>(scene)->IsBatchProcessing())
  {
    return;
  }
  vtkKivoAbstractViewNode* viewNode = vtkKivoAbstractViewNode::SafeDownCast(node);
  if (!viewNode || viewNode->GetParentLayoutNode())
  {
    return;
  }
  this->onViewNodeAdded(viewNode);
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::onNodeRemoved(vtkObject* scene, vtkObject* node)
{
  Q_UNUSED(scene);
  if (vtkKivoAbstractViewNode* viewNode = vtkKivoAbstractViewNode::SafeDownCast(node))
  {
    // Unlike additions, removals are handled during a batch too, since the registry must not keep
    // a pointer to a removed node. Nodes of other factories need no filter: deleteView() finds no
    // entry for them.
    this->onViewNodeRemoved(viewNode);
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::onNodeModified(vtkObject* node)
{
  if (vtkKivoAbstractViewNode* viewNode = vtkKivoAbstractViewNode::SafeDownCast(node))
  {
    this->onViewNodeModified(viewNode);
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::onViewNodeAdded(vtkKivoAbstractViewNode* node)
{
  Q_D(qKivoLayoutViewFactory);
  if (!this->isViewNodeSupported(node) || this->viewWidget(node))
  {
    return;
  }
  QWidget* widget = this->createViewFromNode(node);
  // Nothing has been recorded yet, so a later scan or layout that meets the node tries again.
  if (!widget)
  {
    return;
  }
  // A view made while rendering is paused starts paused as deeply as the others.
  if (qKivoAbstractViewWidget* viewWidget = qobject_cast<qKivoAbstractViewWidget*>(widget))
  {
    // With two pauses outstanding the new view is paused twice, so the two resumes to come release
    // it together with the older views.
    for (int i = 0; d->LayoutManager && i < d->LayoutManager->allViewsPauseRenderCount(); ++i)
    {
      viewWidget->pauseRender();
    }
  }
  // Shown once a layout places it.
  widget->setVisible(false);
  // Registered before the signals below, so that their slots can already find the widget by its
  // node.
  d->Registry.append({ node, widget });
  // A widget deleted by its parent (the viewport going away) leaves the registry at once, so
  // that no dangling widget is ever handed out or deleted again.
  QObject::connect(
    widget, &QObject::destroyed, this,
    [this, node, widget]()
    {
      Q_D(qKivoLayoutViewFactory);
      const int index = d->indexOf(node);
      // After deleteView() the entry is normally gone and the index is -1. An entry that holds
      // another live widget, made for the same node in the meantime, must stay; hence the test for
      // a cleared pointer or this very widget.
      if (index >= 0 &&
          (d->Registry[index].Widget.isNull() || d->Registry[index].Widget.data() == widget))
      {
        d->Registry.removeAt(index);
        this->qvtkDisconnect(node, vtkCommand::ModifiedEvent, SLOT(onNodeModified(vtkObject*)));
        this->unregisterView(widget);
      }
    });

  // The first view registered becomes the active one; later views leave the choice alone. Once all
  // views are gone, the next one counts as first again.
  if (d->Registry.size() == 1 && node != d->ActiveViewNode)
  {
    d->ActiveViewNode = node;
    emit this->activeViewNodeChanged(node);
  }
  this->qvtkConnect(node, vtkCommand::ModifiedEvent, SLOT(onNodeModified(vtkObject*)));
  emit this->viewCreated(widget);
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::onViewNodeRemoved(vtkKivoAbstractViewNode* node)
{
  this->deleteView(node);
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::onViewNodeModified(vtkKivoAbstractViewNode* node)
{
  if (QWidget* widget = this->viewWidget(node))
  {
    widget->setVisible(node->IsViewVisibleInLayout());
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::onSceneModified()
{
  Q_D(qKivoLayoutViewFactory);
  if (!d->Scene)
  {
    return;
  }
  std::vector<vtkKivoNode*> nodes;
  // Fetches view nodes of every kind, as onViewNodeAdded() drops those of other classes and those
  // already shown. The list is complete before the loop starts, so slots that add nodes to the
  // scene do not disturb it.
  d->Scene->GetNodesByClass("vtkKivoAbstractViewNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    this->onViewNodeAdded(vtkKivoAbstractViewNode::SafeDownCast(node));
  }
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoLayoutViewFactory::viewNodeFromXML(QDomElement viewElement) const
{
  Q_D(const qKivoLayoutViewFactory);
  vtkKivoLayoutLogic* logic = d->layoutLogic();
  return logic ? vtkKivoAbstractViewNode::SafeDownCast(
                   logic->GetViewFromAttributes(attributesFromXML(viewElement)))
               : nullptr;
}

//----------------------------------------------------------------------------
QList<vtkKivoAbstractViewNode*> qKivoLayoutViewFactory::viewNodesFromXML(
  QDomElement viewElement) const
{
  Q_D(const qKivoLayoutViewFactory);
  QList<vtkKivoAbstractViewNode*> nodes;
  vtkKivoLayoutLogic* logic = d->layoutLogic();
  if (!logic)
  {
    return nodes;
  }
  // Take() adopts the reference that the caller is handed, without adding one, so the collection
  // is released on return.
  vtkSmartPointer<vtkCollection> collection = vtkSmartPointer<vtkCollection>::Take(
    logic->GetViewsFromAttributes(attributesFromXML(viewElement)));
  for (int i = 0; collection && i < collection->GetNumberOfItems(); ++i)
  {
    vtkKivoAbstractViewNode* node =
      vtkKivoAbstractViewNode::SafeDownCast(collection->GetItemAsObject(i));
    // An item that is no view node ends the list; the nodes gathered before it are kept.
    if (!node)
    {
      break;
    }
    nodes << node;
  }
  return nodes;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutViewFactory::createViewFromNode(vtkKivoAbstractViewNode* node)
{
  Q_UNUSED(node);
  return nullptr;
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::deleteView(vtkKivoAbstractViewNode* node)
{
  Q_D(qKivoLayoutViewFactory);
  // Comes first, so that changes made to the node during the teardown no longer reach
  // onViewNodeModified().
  this->qvtkDisconnect(node, vtkCommand::ModifiedEvent, SLOT(onNodeModified(vtkObject*)));
  const int index = node ? d->indexOf(node) : -1;
  if (index < 0)
  {
    return;
  }
  // Guarded, because the calls below may run slots that delete the widget; each later step tests
  // it again.
  QPointer<QWidget> widget = d->Registry[index].Widget;
  if (qKivoWidget* kivoWidget = qobject_cast<qKivoWidget*>(widget))
  {
    // The widget lives on until the event loop handles deleteLater(), so it is detached from the
    // scene now.
    kivoWidget->setKivoScene(nullptr);
  }
  if (widget)
  {
    this->unregisterView(widget);
  }
  // Looked up again: if the steps above changed the registry, for instance through the destroyed
  // handler, the earlier index could name another view's entry.
  const int current = d->indexOf(node);
  if (current >= 0)
  {
    d->Registry.removeAt(current);
  }
  if (widget)
  {
    // Deferred, so that a handler of the widget that is still running does not lose its object.
    widget->deleteLater();
  }
  // Announced last, when the registry no longer holds the view. No other view takes over by
  // itself; the active node stays null until one is set or a first view is registered.
  if (node == d->ActiveViewNode)
  {
    d->ActiveViewNode = nullptr;
    emit this->activeViewNodeChanged(nullptr);
  }
}

//----------------------------------------------------------------------------
bool qKivoLayoutViewFactory::isElementSupported(QDomElement layoutElement) const
{
  // The base's test comes first, so an element it refuses costs no node look-up in the layout
  // logic.
  return this->Superclass::isElementSupported(layoutElement) &&
         this->isViewNodeSupported(this->viewNodeFromXML(layoutElement));
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::beginSetupLayout()
{
  Q_D(qKivoLayoutViewFactory);
  this->Superclass::beginSetupLayout();
  // Copied: a node's change may reach slots that change the registry.
  const QList<qKivoLayoutViewFactoryPrivate::Entry> entries = d->Registry;
  // With views A, B and C and a layout that places only A, all three go to 0 here and setupView()
  // sets A back to 1, which leaves B and C unmapped.
  for (const qKivoLayoutViewFactoryPrivate::Entry& entry : entries)
  {
    entry.Node->SetMappedInLayout(0);
  }
}

//----------------------------------------------------------------------------
void qKivoLayoutViewFactory::setupView(QDomElement viewElement, QWidget* view)
{
  this->Superclass::setupView(viewElement, view);
  vtkKivoAbstractViewNode* node = this->viewNode(view);
  if (!node)
  {
    return;
  }
  node->SetMappedInLayout(1);
  // Being placed does not mean being shown: a node whose visibility is 0 keeps its widget hidden.
  view->setVisible(node->GetVisibility() != 0);
  view->setWindowTitle(QString::fromUtf8(node->GetName()));
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutViewFactory::createViewFromXML(QDomElement layoutElement)
{
  Q_D(qKivoLayoutViewFactory);
  vtkKivoAbstractViewNode* node = this->viewNodeFromXML(layoutElement);
  // Calls onViewNodeAdded() directly, which has no batch test, so a layout built during a batch
  // gets its widget at once instead of at the batch's end.
  if (!this->viewWidget(node))
  {
    this->onViewNodeAdded(node);
  }
  // Applied once the view exists, so that changes to the node can reach the widget through
  // onNodeModified().
  d->applyProperties(layoutElement, node);
  return this->viewWidget(node);
}

//----------------------------------------------------------------------------
QList<QWidget*> qKivoLayoutViewFactory::createViewsFromXML(QDomElement layoutElement)
{
  Q_D(qKivoLayoutViewFactory);
  QList<QWidget*> views;
  const QList<vtkKivoAbstractViewNode*> nodes = this->viewNodesFromXML(layoutElement);
  // The result keeps the order in which the layout logic lists the nodes.
  for (vtkKivoAbstractViewNode* node : nodes)
  {
    views << this->viewWidget(node);
    d->applyProperties(layoutElement, node);
  }
  return views;
}

#include "moc_qKivoLayoutViewFactory.cpp"
