/*
 * Implements a combo box whose popup holds a subject hierarchy tree view instead of a flat list.
 * The tree view holds the scene, root item, current item and filters, so most methods forward to
 * it, to its model or to its sort/filter proxy. When the tree view reports a changed or modified
 * current item, the box rebuilds its title and icon and passes the signal on. showPopup() sizes
 * and places the popup frame itself, and hidePopup() hides that same frame. A scene has to be set
 * before titles can be built, since they are read from the subject hierarchy node.
 */
#include "qKivoSubjectHierarchyComboBox.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOptionComboBox>

#include <vector>

namespace
{
/// Ancestor names longer than this are shortened in the title.
constexpr int MaximumAncestorNameLength = 21;
// Characters kept at each end of a shortened name. 9 + 3 dots + 9 gives 21, the same as
// MaximumAncestorNameLength, so a shortened name just fits the limit. The 26 characters of
// "AnonymousPatientNumber0042" become "Anonymous...umber0042". Change the two constants together.
constexpr int AncestorNameEndLength = 9;
} // namespace

//-----------------------------------------------------------------------------
class qKivoSubjectHierarchyComboBoxPrivate
{
  Q_DECLARE_PUBLIC(qKivoSubjectHierarchyComboBox);

protected:
  // Back pointer to the public widget, set once and not owned.
  qKivoSubjectHierarchyComboBox* const q_ptr;

public:
  // Only stores the back pointer. The widgets are built in init(), which the public constructor
  // calls once d_ptr is set.
  qKivoSubjectHierarchyComboBoxPrivate(qKivoSubjectHierarchyComboBox& object)
    : q_ptr(&object)
  {
  }
  // Builds the popup contents and connects the tree view's signals. Call it once, from the public
  // constructor.
  void init();
  /// The frame the combo box's own list view sits in, which is the popup.
  QFrame* popupFrame() const;
  /// The tree view's root item again, after a filter change.
  void reapplyRootItem();

  // Upper limit on the item rows that set the popup height. The None row is added on top of it,
  // and further items are reached by scrolling.
  int MaxNumberOfShownItems = 20;
  // When true, the popup is shifted up so that the tree's current row lies over the combo box;
  // when false, it opens at the bottom edge of the style's list rectangle.
  bool AlignPopupVertically = true;
  // Whether the title is a path such as "Study / Scan" or just the item's own name.
  bool ShowCurrentItemParents = true;
  // Holds the current item, root item, model and proxy that the public methods work on. Its
  // lifetime is managed by its Qt parent, so it is not deleted here.
  qKivoSubjectHierarchyTreeView* TreeView = nullptr;
  // Takes the place of the tree view in the popup when there is no item to display.
  QLabel* NoItemLabel = nullptr;
};

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxPrivate::init()
{
  Q_Q(qKivoSubjectHierarchyComboBox);
  using Box = qKivoSubjectHierarchyComboBox;
  // The selection lives in the tree view and not in the combo box's own list, so the title and
  // icon are shown through the default text and icon. updateComboBoxTitleAndIcon() later replaces
  // these initial values.
  q->setForceDefault(true);
  q->setDefaultText(Box::tr("Select subject hierarchy item"));
  q->setDefaultIcon(QIcon());
  q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  this->TreeView = new qKivoSubjectHierarchyTreeView(q);
  // The title and currentItem() describe one item, so the tree must not allow several to be
  // selected.
  this->TreeView->setMultiSelection(false);
  // Column positions come from the model, so without one there is nothing to hide. Visibility,
  // transform and ID columns have no use when picking an item.
  if (qKivoSubjectHierarchyModel* model = this->TreeView->model())
  {
    this->TreeView->setColumnHidden(model->visibilityColumn(), true);
    this->TreeView->setColumnHidden(model->transformColumn(), true);
    this->TreeView->setColumnHidden(model->idColumn(), true);
  }
  this->TreeView->header()->hide();
  // The tree serves only for choosing an item here, so the context menu, in-place editing and drag
  // and drop are turned off.
  this->TreeView->setContextMenuEnabled(false);
  this->TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  this->TreeView->setDragDropMode(QAbstractItemView::NoDragDrop);

  this->NoItemLabel = new QLabel(Box::tr("No items"));
  this->NoItemLabel->setMargin(4);

  if (QFrame* frame = this->popupFrame())
  {
    // Adding the widgets to the layout makes the frame their parent, so from here on it owns both.
    // The label sits above the tree, and showPopup() shows one of the two at a time.
    frame->layout()->addWidget(this->NoItemLabel);
    frame->layout()->addWidget(this->TreeView);
  }

  // Qt calls slots in the order they were connected. The title update is connected before the
  // forwarding connections below, so code that handles this box's own signals already sees the new
  // title.
  QObject::connect(this->TreeView, &qKivoSubjectHierarchyTreeView::currentItemChanged, q,
                   &Box::updateComboBoxTitleAndIcon);
  // Pressing an item closes the popup, even when it is the current item already and no change is
  // signalled.
  QObject::connect(this->TreeView, &QAbstractItemView::pressed, q, &Box::hidePopup);
  // A modified current item, for example a renamed one, needs a new title although the selection
  // stays the same.
  QObject::connect(this->TreeView, &qKivoSubjectHierarchyTreeView::currentItemModified, q,
                   &Box::updateComboBoxTitleAndIcon);
  QObject::connect(this->TreeView, &qKivoSubjectHierarchyTreeView::currentItemChanged, q,
                   &Box::currentItemChanged);
  QObject::connect(this->TreeView, &qKivoSubjectHierarchyTreeView::currentItemModified, q,
                   &Box::currentItemModified);
}

//-----------------------------------------------------------------------------
QFrame* qKivoSubjectHierarchyComboBoxPrivate::popupFrame() const
{
  Q_Q(const qKivoSubjectHierarchyComboBox);
  // QComboBox places its list view inside a container frame, which is reached here as the view's
  // parent. The result is null when there is no view or its parent is not a QFrame, so callers
  // check it.
  return q->view() ? qobject_cast<QFrame*>(q->view()->parentWidget()) : nullptr;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxPrivate::reapplyRootItem()
{
  // Writes back the value just read, so the caller's choice of root stays the same. The filter
  // setters call this after changing the proxy.
  this->TreeView->setRootItem(this->TreeView->rootItem());
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyComboBox::qKivoSubjectHierarchyComboBox(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSubjectHierarchyComboBoxPrivate(*this))
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // Must follow the setting of d_ptr, because init() connects slots of this object that reach
  // their data through it.
  d->init();
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyComboBox::~qKivoSubjectHierarchyComboBox() = default;

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // Setting the same scene again does nothing, so the root item chosen for it is kept.
  if (scene == d->TreeView->kivoScene())
  {
    return;
  }
  // The tree view must get the scene first, because the hierarchy node is then asked of the tree
  // view.
  d->TreeView->setKivoScene(scene);
  vtkKivoSubjectHierarchyNode* shNode = d->TreeView->subjectHierarchyNode();
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  // Moves the observation to the new scene. When closing that scene ends, onKivoSceneCloseEnded()
  // resets the title.
  this->qvtkReconnect(scene, vtkKivoScene::EndCloseEvent, SLOT(onKivoSceneCloseEnded(vtkObject*)));
  // A new scene starts with the whole hierarchy as its root. This overwrites an earlier
  // setRootItem(), so callers that want a branch must set it after the scene.
  d->TreeView->setRootItem(shNode->GetSceneItemID());
}

//-----------------------------------------------------------------------------
vtkKivoScene* qKivoSubjectHierarchyComboBox::kivoScene() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->TreeView->kivoScene();
}

//-----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* qKivoSubjectHierarchyComboBox::subjectHierarchyNode() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->TreeView->subjectHierarchyNode();
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyComboBox::currentItem() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->TreeView->currentItem();
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyComboBox::rootItem() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->TreeView->rootItem();
}

//-----------------------------------------------------------------------------
qKivoSortFilterSubjectHierarchyProxyModel* qKivoSubjectHierarchyComboBox::sortFilterProxyModel()
  const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  // The proxy belongs to the tree view. Filters changed directly on it skip the root item step
  // that this class's own filter setters add.
  return d->TreeView->sortFilterProxyModel();
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyModel* qKivoSubjectHierarchyComboBox::model() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->TreeView->model();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setCurrentItem(vtkIdType itemID)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // The title is not touched here; it follows through the tree view's currentItemChanged signal
  // connected in init().
  d->TreeView->setCurrentItem(itemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setRootItem(vtkIdType itemID)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->setRootItem(itemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::clearSelection()
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->clearSelection();
  // Resets the title directly, so it does not depend on whether clearing the selection makes the
  // tree view signal a new current item.
  this->updateComboBoxTitleAndIcon(vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
}

//-----------------------------------------------------------------------------
// Plug-in lists and filters

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setPluginAllowlist(QStringList allowlist)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->setPluginAllowlist(allowlist);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setPluginBlocklist(QStringList blocklist)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->setPluginBlocklist(blocklist);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::disablePlugin(QString plugin)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->disablePlugin(plugin);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setPluginWhitelist(QStringList allowlist)
{
  // Kept for existing callers: it warns and then forwards, so both names have the same effect.
  qWarning("qKivoSubjectHierarchyComboBox::setPluginWhitelist is deprecated. Use "
           "setPluginAllowlist instead.");
  this->setPluginAllowlist(allowlist);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setPluginBlacklist(QStringList blocklist)
{
  qWarning("qKivoSubjectHierarchyComboBox::setPluginBlacklist is deprecated. Use "
           "setPluginBlocklist instead.");
  this->setPluginBlocklist(blocklist);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setIncludeItemAttributeNamesFilter(QStringList filter)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // The attribute filter setters and the add and remove methods below share this pattern: change
  // the proxy first, then set the tree view's root item again so that it is applied to the newly
  // filtered rows.
  this->sortFilterProxyModel()->setIncludeItemAttributeNamesFilter(filter);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setIncludeNodeAttributeNamesFilter(QStringList filter)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->setIncludeNodeAttributeNamesFilter(filter);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setExcludeItemAttributeNamesFilter(QStringList filter)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->setExcludeItemAttributeNamesFilter(filter);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setExcludeNodeAttributeNamesFilter(QStringList filter)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->setExcludeNodeAttributeNamesFilter(filter);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setAttributeNameFilter(QString& filter)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // Set the name before the value: the proxy declares this as replacing the item attribute filters
  // with a single one, and setAttributeValueFilter() as setting the value of that one.
  this->sortFilterProxyModel()->setAttributeNameFilter(filter);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setAttributeValueFilter(QString& filter)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->setAttributeValueFilter(filter);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::addItemAttributeFilter(QString attributeName,
                                                           QVariant attributeValue, bool include)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->addItemAttributeFilter(attributeName, attributeValue, include);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::removeItemAttributeFilter(QString attributeName,
                                                              QVariant attributeValue, bool include)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->removeItemAttributeFilter(attributeName, attributeValue, include);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::removeItemAttributeFilter(QString attributeName, bool include)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // This overload takes no value, so it addresses filters by name and include flag alone. The
  // overload above also needs the value.
  this->sortFilterProxyModel()->removeItemAttributeFilter(attributeName, include);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::addNodeAttributeFilter(QString attributeName,
                                                           QVariant attributeValue, bool include,
                                                           QString className)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // The proxy limits the filter to data nodes of className when one is given.
  this->sortFilterProxyModel()->addNodeAttributeFilter(attributeName, attributeValue, include,
                                                       className);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::removeNodeAttributeFilter(QString attributeName,
                                                              QVariant attributeValue, bool include,
                                                              QString className)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->removeNodeAttributeFilter(attributeName, attributeValue, include,
                                                          className);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::removeNodeAttributeFilter(QString attributeName, bool include)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  this->sortFilterProxyModel()->removeNodeAttributeFilter(attributeName, include);
  d->reapplyRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setLevelFilter(QStringList& levelFilter)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // The level, node type and hidden child type filters go through the tree view's own setters
  // rather than straight to the proxy, and the root item is not set again here.
  d->TreeView->setLevelFilter(levelFilter);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setNodeTypes(QStringList types)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->setNodeTypes(types);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setHideChildNodeTypes(QStringList types)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->setHideChildNodeTypes(types);
}

//-----------------------------------------------------------------------------
// Properties

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyComboBox::showRootItem() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->TreeView->showRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setShowRootItem(bool show)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->setShowRootItem(show);
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyComboBox::highlightReferencedItems() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->TreeView->highlightReferencedItems();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setHighlightReferencedItems(bool highlight)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->TreeView->setHighlightReferencedItems(highlight);
}

//-----------------------------------------------------------------------------
int qKivoSubjectHierarchyComboBox::maximumNumberOfShownItems() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->MaxNumberOfShownItems;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setMaximumNumberOfShownItems(int maxNumberOfShownItems)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // Read when the popup opens, so a popup that is already showing keeps its height.
  d->MaxNumberOfShownItems = maxNumberOfShownItems;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyComboBox::alignPopupVertically() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->AlignPopupVertically;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setAlignPopupVertically(bool align)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  d->AlignPopupVertically = align;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyComboBox::noneEnabled() const
{
  // The None settings are stored in the model. Without a model the getters return false or an
  // empty string, and the setters do nothing.
  return this->model() ? this->model()->noneEnabled() : false;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setNoneEnabled(bool enable)
{
  if (this->model())
  {
    this->model()->setNoneEnabled(enable);
  }
}

//-----------------------------------------------------------------------------
QString qKivoSubjectHierarchyComboBox::noneDisplay() const
{
  return this->model() ? this->model()->noneDisplay() : QString();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setNoneDisplay(const QString& displayName)
{
  if (this->model())
  {
    this->model()->setNoneDisplay(displayName);
  }
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyComboBox::showCurrentItemParents() const
{
  Q_D(const qKivoSubjectHierarchyComboBox);
  return d->ShowCurrentItemParents;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setShowCurrentItemParents(bool show)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // Only stores the flag. The title takes the new form the next time updateComboBoxTitleAndIcon()
  // runs.
  d->ShowCurrentItemParents = show;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyComboBox::showEmptyHierarchyItems() const
{
  return this->sortFilterProxyModel()->showEmptyHierarchyItems();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::setShowEmptyHierarchyItems(bool show)
{
  this->sortFilterProxyModel()->setShowEmptyHierarchyItems(show);
}

//-----------------------------------------------------------------------------
QStringList qKivoSubjectHierarchyComboBox::includeItemAttributeNamesFilter() const
{
  // The filter getters read from the proxy and no copy is kept here, so they also reflect filters
  // set directly on it.
  return this->sortFilterProxyModel()->includeItemAttributeNamesFilter();
}

//-----------------------------------------------------------------------------
QStringList qKivoSubjectHierarchyComboBox::includeNodeAttributeNamesFilter() const
{
  return this->sortFilterProxyModel()->includeNodeAttributeNamesFilter();
}

//-----------------------------------------------------------------------------
QStringList qKivoSubjectHierarchyComboBox::excludeItemAttributeNamesFilter() const
{
  return this->sortFilterProxyModel()->excludeItemAttributeNamesFilter();
}

//-----------------------------------------------------------------------------
QStringList qKivoSubjectHierarchyComboBox::excludeNodeAttributeNamesFilter() const
{
  return this->sortFilterProxyModel()->excludeNodeAttributeNamesFilter();
}

//-----------------------------------------------------------------------------
QString qKivoSubjectHierarchyComboBox::attributeNameFilter() const
{
  return this->sortFilterProxyModel()->attributeNameFilter();
}

//-----------------------------------------------------------------------------
QString qKivoSubjectHierarchyComboBox::attributeValueFilter() const
{
  return this->sortFilterProxyModel()->attributeValueFilter();
}

//-----------------------------------------------------------------------------
// Title, popup and mouse

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::updateComboBoxTitleAndIcon(vtkIdType selectedShItemID)
{
  Q_D(qKivoSubjectHierarchyComboBox);
  vtkKivoSubjectHierarchyNode* shNode = d->TreeView->subjectHierarchyNode();
  // Without a hierarchy node no name can be looked up, so the title itself reports the error.
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    this->setDefaultText(tr("Error: Invalid subject hierarchy"));
    this->setDefaultIcon(QIcon());
    return;
  }
  // An invalid ID means that nothing is selected. The title is then the model's None text if None
  // is offered, otherwise the prompt that init() also uses.
  if (selectedShItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    this->setDefaultText(this->model() && this->model()->noneEnabled()
                           ? this->model()->noneDisplay()
                           : tr("Select subject hierarchy item"));
    this->setDefaultIcon(QIcon());
    return;
  }

  QString title = QString::fromStdString(shNode->GetItemName(selectedShItemID));
  if (d->ShowCurrentItemParents)
  {
    const vtkIdType sceneItemID = shNode->GetSceneItemID();
    // Walks from the parent up to the scene item, which is left out of the title. The check for an
    // invalid ID ends the walk for an item that has no scene item above it.
    for (vtkIdType ancestorID = shNode->GetItemParent(selectedShItemID);
         ancestorID != sceneItemID && ancestorID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
         ancestorID = shNode->GetItemParent(ancestorID))
    {
      QString ancestorName = QString::fromStdString(shNode->GetItemName(ancestorID));
      // Only ancestor names are shortened; the selected item's own name is kept whole. A name of
      // exactly 21 characters is left as it is.
      if (ancestorName.length() > MaximumAncestorNameLength)
      {
        ancestorName = ancestorName.left(AncestorNameEndLength) + QStringLiteral("...") +
                       ancestorName.right(AncestorNameEndLength);
      }
      // The separator goes in before the name because both are put at the front. "Scan" under
      // "Study" under "Patient" grows to "Study / Scan" and then to "Patient / Study / Scan".
      title.prepend(QStringLiteral(" / "));
      title.prepend(ancestorName);
    }
  }
  this->setDefaultText(title);

  const QString ownerPluginName =
    QString::fromStdString(shNode->GetItemOwnerPluginName(selectedShItemID));
  // An empty owner name skips the lookup and is treated as having no owner plugin.
  qOrvexSubjectHierarchyAbstractPlugin* ownerPlugin =
    ownerPluginName.isEmpty()
      ? nullptr
      : qOrvexSubjectHierarchyPluginHandler::instance()->pluginByName(ownerPluginName);
  if (ownerPlugin)
  {
    this->setDefaultIcon(ownerPlugin->icon(selectedShItemID));
    return;
  }
  // The scene item may lack an owner plugin, so it gets an empty icon without an error. For other
  // items a missing owner is logged, and the icon is cleared so that the previous item's icon does
  // not remain.
  if (selectedShItemID != shNode->GetSceneItemID())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": No owner plugin for subject hierarchy item "
      << QString::fromStdString(shNode->GetItemName(selectedShItemID));
  }
  this->setDefaultIcon(QIcon());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::showPopup()
{
  Q_D(qKivoSubjectHierarchyComboBox);
  QFrame* frame = d->popupFrame();
  if (!frame)
  {
    return;
  }
  QStyleOptionComboBox option;
  this->initStyleOption(&option);
  // The style decides where a combo box list belongs. Its rectangle is in widget coordinates, so
  // both corners are mapped to the screen, where the frame is placed.
  const QRect listRect = this->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxListBoxPopup, this);
  const QPoint below = this->mapToGlobal(listRect.bottomLeft());
  const QPoint above = this->mapToGlobal(listRect.topLeft());

  int contentHeight = 0;
  const int displayedItemCount = d->TreeView->displayedItemCount();
  if (displayedItemCount > 0)
  {
    // The None row is counted apart from the items and does not use up the limit. With 30 items, a
    // limit of 20, None enabled, rows of 18 pixels and margins of 1 pixel at top and bottom, the
    // height is 18 * 21 + 2 = 380.
    const int shownCount = qMin(displayedItemCount, d->MaxNumberOfShownItems);
    const int noneRows = (this->model() && this->model()->noneEnabled()) ? 1 : 0;
    // One row is measured and its height used for all of them: row 1 when None is enabled,
    // otherwise row 0.
    const int rowHeight = d->TreeView->sizeHintForRow(noneRows);
    const QMargins margins = d->TreeView->contentsMargins();
    contentHeight = rowHeight * (shownCount + noneRows) + margins.top() + margins.bottom();
    d->NoItemLabel->hide();
    d->TreeView->show();
  }
  else
  {
    vtkKivoSubjectHierarchyNode* shNode = d->TreeView->subjectHierarchyNode();
    // Picks a text that tells why the list is empty. Without a hierarchy node the label keeps the
    // text it had.
    if (shNode)
    {
      const vtkIdType rootItemID = d->TreeView->rootItem();
      std::vector<vtkIdType> children;
      shNode->GetItemChildren(rootItemID, children, false);
      // The root has children but none is displayed, so the filters must be hiding them.
      if (!children.empty())
      {
        d->NoItemLabel->setText(tr("No items accepted by current filters"));
      }
      else if (rootItemID == shNode->GetSceneItemID())
      {
        d->NoItemLabel->setText(tr("No items in scene"));
      }
      else
      {
        d->NoItemLabel->setText(tr("No items in branch: ") +
                                QString::fromStdString(shNode->GetItemName(rootItemID)));
      }
    }
    d->NoItemLabel->show();
    d->TreeView->hide();
    // The label replaces the tree, so the frame shrinks to the label's height.
    contentHeight = d->NoItemLabel->sizeHint().height();
  }

  const QMargins frameMargins = frame->contentsMargins();
  const int frameHeight = contentHeight + frameMargins.top() + frameMargins.bottom();
  // The frame's own margins are added around the content, and its width follows the combo box. The
  // same height is used below to keep the frame on the screen.
  frame->setFixedHeight(frameHeight);
  frame->setFixedWidth(this->width());

  QPoint position = below;
  if (d->AlignPopupVertically)
  {
    // Moves the frame up by the current row's offset in the tree: with the list rectangle's top at
    // 400 and the row at 60, the frame starts at 340. Without a current row the rectangle is
    // empty, its top is 0 and the frame starts at 400.
    position =
      QPoint(above.x(), above.y() - d->TreeView->visualRect(d->TreeView->currentIndex()).top());
  }
  // Keep the frame on the screen: move it up when it would leave the bottom edge, down when it
  // would leave the top
  if (QScreen* screen = this->screen())
  {
    const QRect available = screen->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For a screen area from
    // 0 to 1039, a 300 pixel frame at 900 would end at 1200, so it moves to 1040 - 300 = 740.
    if (position.y() + frameHeight > available.bottom() + 1)
    {
      position.setY(available.bottom() + 1 - frameHeight);
    }
    // Checked after the bottom edge so that the top wins: a frame taller than the screen starts at
    // the top edge and is cut off at the bottom.
    if (position.y() < available.top())
    {
      position.setY(available.top());
    }
  }
  frame->move(position);
  frame->raise();
  frame->show();

  this->view()->setFocus(Qt::PopupFocusReason);
  this->view()->scrollTo(this->view()->currentIndex(),
                         this->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this)
                           ? QAbstractItemView::PositionAtCenter
                           : QAbstractItemView::EnsureVisible);
  frame->update();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::hidePopup()
{
  Q_D(qKivoSubjectHierarchyComboBox);
  // showPopup() shows the frame directly, so it is hidden directly too. The tree view's pressed
  // signal also ends up here.
  if (QFrame* frame = d->popupFrame())
  {
    frame->hide();
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::mousePressEvent(QMouseEvent* event)
{
  // A right click stops here and does not reach the base class, whose press handling opens the
  // popup.
  if (event->button() == Qt::RightButton)
  {
    return;
  }
  this->Superclass::mousePressEvent(event);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBox::onKivoSceneCloseEnded(vtkObject* sceneObject)
{
  // The observed object arrives as a plain vtkObject; anything other than a scene is ignored.
  // Items of a closed scene are gone, so the title returns to the None text or the prompt.
  if (vtkKivoScene::SafeDownCast(sceneObject))
  {
    this->updateComboBoxTitleAndIcon(vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
  }
}
