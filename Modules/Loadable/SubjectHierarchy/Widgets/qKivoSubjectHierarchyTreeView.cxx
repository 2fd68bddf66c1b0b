/*
 * Shows a subject hierarchy as a tree widget and turns clicks, keys and menu choices into changes
 * of its items, their visibility and their transforms. Rows travel from the hierarchy node into a
 * source model, through a sort and filter proxy, to the base tree view, so indexes taken from the
 * view belong to the proxy while cell look-ups by item go to the source model. The public class
 * carries the slots and properties; a private class holds the models, the menus, the selected item
 * IDs and the helpers that walk branches. Each selection change is read back into that ID list and
 * passed to the plug-in handler, and the menu actions then work on the list rather than on rows. A
 * scene or hierarchy node has to be bound before the root item, the menus or the item actions have
 * an effect. Scene batches and closing suspend, restore or drop the selection.
 */
#include "qKivoSubjectHierarchyTreeView.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"

#include "qKivoItemDelegate.h"
#include "qOrvexApplication.h"
#include "qOrvexTerminologyItemDelegate.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTransformDisplayNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoTransformableNode.h"
#include "PythonQt.h"

#include <vtkCollection.h>
#include <vtkIdList.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

//-----------------------------------------------------------------------------
class qKivoSubjectHierarchyTreeViewPrivate
{
  Q_DECLARE_PUBLIC(qKivoSubjectHierarchyTreeView);

protected:
  // Not owned: the view creates this object in its own constructor and passes itself in.
  qKivoSubjectHierarchyTreeView* const q_ptr;

public:
  // The change asked for. Show and Hide are fixed targets; Toggle is settled only when it is
  // carried out, from the visibility the item's owner plug-in reports at that moment.
  enum VisibilityAction
  {
    Show,
    Hide,
    Toggle
  };

  // Only stores the back pointer. The set-up is in init(), because it calls methods of the view
  // that go through the view's pointer to this object, and that pointer is not assigned until this
  // constructor has returned.
  qKivoSubjectHierarchyTreeViewPrivate(qKivoSubjectHierarchyTreeView& object);
  virtual ~qKivoSubjectHierarchyTreeViewPrivate();
  virtual void init();

  /// Builds the item, scene and visibility menus and the select-role sub-menu from the actions
  /// of the enabled plug-ins.
  void setupActions();
  // Keeps the handler's order of plug-ins. Computed anew at each call, so a changed allowlist or
  // blocklist counts from the next call on.
  QList<qOrvexSubjectHierarchyAbstractPlugin*> enabledPlugins() const;

  // Paints the name cells of the items that reference, or are referenced by, the given ones, after
  // taking back the brushes of the previous call. The given items themselves are not painted.
  void applyReferenceHighlightForItems(QList<vtkIdType> itemIDs);
  // Only picks the three highlight colours from the palette. Rows painted earlier keep their
  // brushes until the highlight is applied again, which changeEvent() sees to.
  void updateColors();
  /// Writes a solid background brush into the name cell of the item; false without a cell.
  bool setItemBackground(vtkIdType itemID, const QColor& color);
  // True for each filter result other than Rejected, so a row the proxy keeps for a reason other
  // than a full match counts as well.
  bool isAcceptedByProxy(vtkIdType itemID) const;

  // Reduces the selection to the tops of its branches and hands each to
  // setSubjectHierarchyItemVisibility().
  void setVisibilityOfSelectedItems(VisibilityAction action);
  // Changes one item through its owner plug-in, whether or not it is selected. An invalid item or
  // a missing hierarchy is ignored without a message.
  void setSubjectHierarchyItemVisibility(vtkIdType itemID, VisibilityAction action);

  // Sets the transform on the item and on its descendants; items whose data node cannot be
  // transformed are passed over.
  void applyTransformToItem(vtkIdType itemID, const char* transformNodeID);
  // Returns the parent transform of the first transformable node of the branch, the item itself
  // coming first. A null result means "no transform in the branch" only when commonToAllChildren
  // is true.
  vtkKivoTransformNode* appliedTransformToItem(vtkIdType itemID, bool& commonToAllChildren);
  // Unlike appliedTransformToItem(), searches the branches of the whole selection and skips nodes
  // without a transform, so it finds one wherever it sits. Null when there is none.
  vtkKivoTransformNode* firstAppliedTransformToSelectedItems();

  /// Whether \a pos (viewport coordinates) lies on the decoration icon of the enabled cell
  /// \a index.
  bool isOnEnabledDecoration(const QPoint& pos, const QModelIndex& index) const;
  // Read through the model's scene; false while the model has no scene.
  bool isSceneBatchProcessing() const;
  /// The proxy index of the item's row in column 0; invalid for 0 and items without a row.
  QModelIndex rowIndex(vtkIdType itemID) const;
  /// Keeps the expanded state of the row's item on the item, so that it survives rebuilds.
  void storeExpanded(const QModelIndex& index, bool expanded);
  /// The scene item of the bound hierarchy; 0 without one.
  vtkIdType sceneItemID() const;
  // An empty string without a hierarchy, so messages can be built in that state too.
  QString itemName(vtkIdType itemID) const;
  // Returns the dialog's result code. A runner set on the view takes the place of exec(), so
  // dialogs can be answered without a modal loop.
  int runDialog(QDialog* dialog);
  // Pops the menu up at a global position, or leaves that to the runner set on the view.
  void runMenu(QMenu* menu, const QPoint& globalPoint);

  // The source model, a child of the view. The base class is given the proxy below instead, so
  // indexes from the view must be mapped before they are used here.
  qKivoSubjectHierarchyModel* Model = nullptr;
  // What the base class displays; indexAt(), rootIndex() and the selection give indexes of this
  // model.
  qKivoSortFilterSubjectHierarchyProxyModel* SortFilterModel = nullptr;
  // Decides whether the root item has a row of its own or only its children are listed;
  // setRootItem() picks the root index accordingly.
  bool ShowRootItem = false;
  // The root that was asked for, kept even when its row cannot be found at that moment, so that
  // updateRootItem() can look the row up again later.
  vtkIdType RootItemID = 0;
  bool ContextMenuEnabled = true;
  // Only a permission: the action also needs an owner plug-in that can edit the item's properties.
  bool EditActionVisible = true;
  bool SelectRoleSubMenuVisible = false;

  // The menus are children of the view and live as long as it does. Their contents are put
  // together by setupActions(); the populate methods then only switch the visibility of actions.
  QMenu* NodeMenu = nullptr;
  QAction* RenameAction = nullptr;
  QAction* DeleteAction = nullptr;
  QAction* EditAction = nullptr;
  // Hide, Show and Toggle visibility are offered for a selection of several items and hidden for a
  // single one.
  QAction* HideAction = nullptr;
  QAction* ShowAction = nullptr;
  QAction* ToggleVisibilityAction = nullptr;
  // Plain pointers to actions owned by SelectRoleSubMenu. They dangle once the sub-menu is
  // deleted, so setupActions() clears the list right after that.
  QList<QAction*> SelectRoleActions;
  // Guarded pointers for the parts that setupActions() deletes and creates again: they become null
  // when their object goes, whoever deletes it, and deleting a null pointer on the first run does
  // nothing.
  QPointer<QAction> SelectRoleAction;
  QPointer<QMenu> SelectRoleSubMenu;
  QPointer<QActionGroup> SelectRoleActionGroup;
  QMenu* SceneMenu = nullptr;
  QMenu* VisibilityMenu = nullptr;
  // An empty allowlist means no restriction, while the blocklist wins over the allowlist. The
  // plug-in named "Default" passes both.
  QStringList PluginAllowlist;
  QStringList PluginBlocklist;

  // Keeps its fixed actions for good, while the entries for the scene's transforms are replaced
  // each time the menu is populated.
  QMenu* TransformMenu = nullptr;
  QAction* TransformInteractionInViewAction = nullptr;
  QAction* TransformEditPropertiesAction = nullptr;
  QAction* HardenTransformAction = nullptr;
  QAction* CreateNewTransformAction = nullptr;
  QAction* NoTransformAction = nullptr;
  // Exclusive group of the None action and the entries of the scene's transforms, which makes them
  // act as one choice. The interaction action is checkable as well but stays outside, as it is
  // independent of that choice.
  QActionGroup* TransformActionGroup = nullptr;

  // Weak, since the hierarchy belongs to the scene and can vanish while a dialog or a menu is
  // open. Methods test it before use, and again after running a dialog.
  vtkWeakPointer<vtkKivoSubjectHierarchyNode> SubjectHierarchyNode;
  bool HighlightReferencedItems = true;
  QList<vtkIdType> SelectedItems;
  // The selection at the start of a scene batch. Empty outside batches, and also when there was
  // nothing to save.
  QList<vtkIdType> SelectedItemsToRestore;
  // Items whose name cell carries a highlight brush. An ID has to be listed here when its cell is
  // painted, or the next pass would not know to clear it.
  QList<vtkIdType> HighlightedItems;
  // In UTC. Compared with the handler's last registration time to tell whether the menus lack
  // plug-ins that came later.
  QDateTime LastContextMenuUpdateTime;
  // Three grades of highlight: reached through other nodes, referenced directly, and referring to
  // the selected item. updateColors() fills them for light or dark palettes.
  QColor IndirectReferenceColor;
  QColor DirectReferenceColor;
  QColor ReferencingColor;

  // When empty, dialogs and menus run their own exec().
  qKivoSubjectHierarchyTreeView::DialogRunner DialogRunner;
  qKivoSubjectHierarchyTreeView::MenuRunner MenuRunner;
};

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyTreeViewPrivate::qKivoSubjectHierarchyTreeViewPrivate(
  qKivoSubjectHierarchyTreeView& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyTreeViewPrivate::~qKivoSubjectHierarchyTreeViewPrivate()
{
  // The sub-menu has no parent: its action only refers to it
  delete this->SelectRoleSubMenu;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::init()
{
  Q_Q(qKivoSubjectHierarchyTreeView);

  // The view is the parent of the source model and deletes it.
  this->Model = new qKivoSubjectHierarchyModel(q);
  // The model speaks in item IDs, and these slots find the matching proxy rows. Expansion stored
  // on the items reaches the view this way.
  QObject::connect(this->Model, &qKivoSubjectHierarchyModel::requestExpandItem, q,
                   &qKivoSubjectHierarchyTreeView::expandItem);
  QObject::connect(this->Model, &qKivoSubjectHierarchyModel::requestCollapseItem, q,
                   &qKivoSubjectHierarchyTreeView::collapseItem);
  QObject::connect(
    this->Model, &qKivoSubjectHierarchyModel::requestSelectItems, q,
    QOverload<QList<vtkIdType>>::of(&qKivoSubjectHierarchyTreeView::setCurrentItems));
  // A rebuild of the hierarchy's rows invalidates the index the view uses as root, so the root is
  // looked up again by its item ID.
  QObject::connect(this->Model, &qKivoSubjectHierarchyModel::subjectHierarchyUpdated, q,
                   &qKivoSubjectHierarchyTreeView::updateRootItem);

  this->SortFilterModel = new qKivoSortFilterSubjectHierarchyProxyModel(q);
  // The base class method is named explicitly because it must get the proxy, whereas model() of
  // this class returns the source model.
  q->QTreeView::setModel(this->SortFilterModel);
  // Has to follow setModel(), which creates the selection model. Another call of setModel() would
  // bring a new selection model without this connection.
  QObject::connect(q->selectionModel(), &QItemSelectionModel::selectionChanged, q,
                   &qKivoSubjectHierarchyTreeView::onSelectionChanged);
  this->SortFilterModel->setSourceModel(this->Model);

  // Needs the source model in place: without columns the header has no sections and the method
  // returns at once.
  q->resetColumnSizesToDefault();
  // Column numbers are negative for columns the model lacks, so they are tested before use.
  if (this->Model->descriptionColumn() >= 0)
  {
    q->setColumnHidden(this->Model->descriptionColumn(), true);
  }

  // isOnEnabledDecoration() asks this delegate for the style option, so that the clickable icon
  // area matches what is drawn.
  q->setItemDelegate(new qKivoItemDelegate(q));
  // Every row is one line of text beside icons of one size. With rows of one height the view
  // places a changed row without measuring every row above it, at any number of rows.
  q->setUniformRowHeights(true);
  q->setIndentation(8);
  // Drags move rows inside this view; drops from other sources are not taken.
  q->setDragDropMode(QAbstractItemView::InternalMove);
  q->setSelectionMode(QAbstractItemView::ExtendedSelection);
  q->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

  this->NodeMenu = new QMenu(q);
  this->NodeMenu->setObjectName("nodeMenuTreeView");
  // These actions belong to the view, not to a menu, so setupActions() can put the same objects
  // into the node menu each time it builds it.
  auto makeAction =
    [q](const QString& text, const char* objectName, void (qKivoSubjectHierarchyTreeView::*slot)())
  {
    auto* action = new QAction(text, q);
    action->setObjectName(objectName);
    QObject::connect(action, &QAction::triggered, q, slot);
    return action;
  };
  this->RenameAction = makeAction(qKivoSubjectHierarchyTreeView::tr("Rename"), "RenameAction",
                                  &qKivoSubjectHierarchyTreeView::renameCurrentItem);
  // Rename, Delete and Edit properties take positions 0, 1 and 2 of the node section.
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(
    this->RenameAction, qOrvexSubjectHierarchyAbstractPlugin::SectionNode, 0);
  this->DeleteAction = makeAction(qKivoSubjectHierarchyTreeView::tr("Delete"), "DeleteAction",
                                  &qKivoSubjectHierarchyTreeView::deleteSelectedItems);
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(
    this->DeleteAction, qOrvexSubjectHierarchyAbstractPlugin::SectionNode, 1);
  this->EditAction =
    makeAction(qKivoSubjectHierarchyTreeView::tr("Edit properties..."), "EditPropertiesAction",
               &qKivoSubjectHierarchyTreeView::editCurrentItem);
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(
    this->EditAction, qOrvexSubjectHierarchyAbstractPlugin::SectionNode, 2);
  this->HideAction = makeAction(qKivoSubjectHierarchyTreeView::tr("Hide"), "HideAction",
                                &qKivoSubjectHierarchyTreeView::hideSelectedItems);
  this->ShowAction = makeAction(qKivoSubjectHierarchyTreeView::tr("Show"), "ShowAction",
                                &qKivoSubjectHierarchyTreeView::showSelectedItems);
  this->ToggleVisibilityAction =
    makeAction(qKivoSubjectHierarchyTreeView::tr("Toggle visibility"), "ToggleVisibilityAction",
               &qKivoSubjectHierarchyTreeView::toggleVisibilityOfSelectedItems);

  this->SceneMenu = new QMenu(q);
  this->SceneMenu->setObjectName("sceneMenuTreeView");
  this->VisibilityMenu = new QMenu(q);
  this->VisibilityMenu->setObjectName("visibilityMenuTreeView");

  // The colours are invalid until this call, so it has to come before the first highlight.
  this->updateColors();

  if (this->Model->colorColumn() >= 0)
  {
    // Only this column gets the terminology delegate, which lets a double click edit the colour;
    // clickDecoration() therefore leaves the colour icon alone.
    q->setItemDelegateForColumn(this->Model->colorColumn(), new qOrvexTerminologyItemDelegate(q));
  }

  this->TransformMenu = new QMenu(q);
  this->TransformMenu->setObjectName("transformMenuTreeView");
  // These actions belong to the transform menu and appear in it in the order of the calls below.
  auto makeTransformAction = [this](const QString& text, const QString& toolTip, bool checkable)
  {
    auto* action = new QAction(text, this->TransformMenu);
    action->setToolTip(toolTip);
    action->setCheckable(checkable);
    this->TransformMenu->addAction(action);
    return action;
  };
  this->TransformInteractionInViewAction = makeTransformAction(
    qKivoSubjectHierarchyTreeView::tr("Interaction in 3D view"),
    qKivoSubjectHierarchyTreeView::tr("Allow interactively modify the transform in 3D views"),
    true);
  // Connected to toggled, not triggered, so a setChecked() from code fires the slot too.
  // populateTransformContextMenuForItem() blocks the signal for that reason.
  QObject::connect(this->TransformInteractionInViewAction, &QAction::toggled, q,
                   &qKivoSubjectHierarchyTreeView::onTransformInteractionInViewToggled);
  this->TransformEditPropertiesAction = makeTransformAction(
    qKivoSubjectHierarchyTreeView::tr("Edit transform properties..."),
    qKivoSubjectHierarchyTreeView::tr("Edit properties of the current transform"), false);
  QObject::connect(this->TransformEditPropertiesAction, &QAction::triggered, q,
                   &qKivoSubjectHierarchyTreeView::onTransformEditProperties);
  this->HardenTransformAction =
    makeTransformAction(qKivoSubjectHierarchyTreeView::tr("Harden transform"),
                        qKivoSubjectHierarchyTreeView::tr(
                          "Harden current transform on this node and all children nodes"),
                        false);
  // Goes straight to the model, which works on the branch of the current item; the view has no
  // part in it.
  QObject::connect(this->HardenTransformAction, &QAction::triggered, this->Model,
                   &qKivoSubjectHierarchyModel::onHardenTransformOnBranchOfCurrentItem);
  this->CreateNewTransformAction =
    makeTransformAction(qKivoSubjectHierarchyTreeView::tr("Create new transform"),
                        qKivoSubjectHierarchyTreeView::tr("Create and apply new transform"), false);
  QObject::connect(this->CreateNewTransformAction, &QAction::triggered, q,
                   &qKivoSubjectHierarchyTreeView::onCreateNewTransform);
  // Entries for the scene's transforms are appended later, so they follow the separator and the
  // None action.
  this->TransformMenu->addSeparator();
  this->NoTransformAction = makeTransformAction(
    qKivoSubjectHierarchyTreeView::tr("None"),
    qKivoSubjectHierarchyTreeView::tr("Remove parent transform from all the nodes in this branch"),
    true);
  QObject::connect(this->NoTransformAction, &QAction::triggered, this->Model,
                   &qKivoSubjectHierarchyModel::onRemoveTransformsFromBranchOfCurrentItem);
  // Starts with None alone; populateTransformContextMenuForItem() adds one entry per transform and
  // takes the old ones out.
  this->TransformActionGroup = new QActionGroup(this->TransformMenu);
  this->TransformActionGroup->setExclusive(true);
  this->TransformActionGroup->addAction(this->NoTransformAction);

  // With this policy Qt emits a signal with the position instead of calling contextMenuEvent(),
  // which leaves the choice of menu to onCustomContextMenu().
  q->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(q, &QWidget::customContextMenuRequested, q,
                   &qKivoSubjectHierarchyTreeView::onCustomContextMenu);
  // Plug-ins reach this too: setupActions() forwards their request to the model's signal, and the
  // signal makes the proxy filter again.
  QObject::connect(this->Model, &qKivoSubjectHierarchyModel::invalidateFilter,
                   this->SortFilterModel, &QSortFilterProxyModel::invalidate);
  // Both signals fire for the user's clicks and for expand() or collapse() from code, so the state
  // kept on the item follows either way.
  QObject::connect(q, &QTreeView::expanded, q, &qKivoSubjectHierarchyTreeView::onItemExpanded);
  QObject::connect(q, &QTreeView::collapsed, q, &qKivoSubjectHierarchyTreeView::onItemCollapsed);

  // Comes last because it uses the actions and menus created above and connects the plug-ins to
  // the model.
  this->setupActions();
}

//-----------------------------------------------------------------------------
QList<qOrvexSubjectHierarchyAbstractPlugin*> qKivoSubjectHierarchyTreeViewPrivate::enabledPlugins()
  const
{
  // Example: with an empty allowlist and the blocklist {X}, everything but X is enabled; with the
  // allowlist {X, Y} and the same blocklist, only Y and the default plug-in are.
  QList<qOrvexSubjectHierarchyAbstractPlugin*> enabled;
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
       qOrvexSubjectHierarchyPluginHandler::instance()->allPlugins())
  {
    const QString name = plugin->name();
    // The default plug-in owns what nobody else claims, so its actions are always offered
    if (name == "Default" ||
        ((this->PluginAllowlist.isEmpty() || this->PluginAllowlist.contains(name)) &&
         !this->PluginBlocklist.contains(name)))
    {
      enabled << plugin;
    }
  }
  return enabled;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::setupActions()
{
  // Runs once from init() and again before a context menu opens if plug-ins were registered in the
  // meantime. It may run repeatedly, so what it creates replaces the former objects and its
  // connections to plug-ins are unique.
  Q_Q(qKivoSubjectHierarchyTreeView);
  QList<QAction*> itemActions{
    this->RenameAction, this->DeleteAction, this->EditAction,
    this->HideAction,   this->ShowAction,   this->ToggleVisibilityAction
  };
  QList<QAction*> sceneActions;
  QList<QAction*> visibilityActions;

  const QList<qOrvexSubjectHierarchyAbstractPlugin*> plugins = this->enabledPlugins();
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : plugins)
  {
    itemActions << plugin->itemContextMenuActions();
    sceneActions << plugin->sceneContextMenuActions();
    visibilityActions << plugin->visibilityContextMenuActions();
    // UniqueConnection keeps a rebuild from connecting the same plug-in twice, which would run the
    // slot twice for one request.
    QObject::connect(plugin, &qOrvexSubjectHierarchyAbstractPlugin::requestExpandItem, q,
                     &qKivoSubjectHierarchyTreeView::expandItem, Qt::UniqueConnection);
    QObject::connect(plugin, &qOrvexSubjectHierarchyAbstractPlugin::requestInvalidateFilter,
                     this->Model, &qKivoSubjectHierarchyModel::invalidateFilter,
                     Qt::UniqueConnection);
  }

  // A rebuild replaces the sub-menu, its group and its actions
  delete this->SelectRoleSubMenu;
  // Deleting the sub-menu above has destroyed its actions as well, so the group has no entries
  // left that would outlive it.
  delete this->SelectRoleActionGroup;
  delete this->SelectRoleAction;
  // Only pointers to the destroyed actions remain in the list; updateSelectPluginActions() would
  // otherwise walk over them.
  this->SelectRoleActions.clear();

  this->SelectRoleAction =
    new QAction(qKivoSubjectHierarchyTreeView::tr("Select plugin"), this->NodeMenu);
  this->SelectRoleAction->setObjectName("SelectRoleAction");
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(
    this->SelectRoleAction, qOrvexSubjectHierarchyAbstractPlugin::SectionFolder, 9);
  itemActions << this->SelectRoleAction;
  // Created without a parent. QAction::setMenu() does not take ownership, hence the delete in the
  // destructor and at each rebuild.
  this->SelectRoleSubMenu = new QMenu();
  this->SelectRoleSubMenu->setObjectName("selectRoleSubMenuTreeView");
  this->SelectRoleAction->setMenu(this->SelectRoleSubMenu);
  // Being exclusive, the group has one checked action at most, which selectPluginForCurrentItem()
  // reads as the user's choice.
  this->SelectRoleActionGroup = new QActionGroup(q);
  this->SelectRoleActionGroup->setExclusive(true);
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : plugins)
  {
    auto* action = new QAction(plugin->name(), this->SelectRoleSubMenu);
    // The name is stored as data because updateSelectPluginActions() replaces the text by role,
    // item name and confidence; the data stays the key to the plug-in.
    action->setData(plugin->name());
    action->setCheckable(true);
    this->SelectRoleActionGroup->addAction(action);
    this->SelectRoleSubMenu->addAction(action);
    QObject::connect(action, &QAction::triggered, q,
                     &qKivoSubjectHierarchyTreeView::selectPluginForCurrentItem);
    this->SelectRoleActions << action;
  }
  // Texts and check marks depend on the current item, so they are brought up to date when the
  // sub-menu opens, not here.
  QObject::connect(this->SelectRoleSubMenu, &QMenu::aboutToShow, q,
                   &qKivoSubjectHierarchyTreeView::updateSelectPluginActions);

  // The menus now contain the actions of the enabled plug-ins together; which of them are visible
  // is decided for each popup by the populate methods.
  qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(this->SceneMenu, sceneActions);
  qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(this->NodeMenu, itemActions);
  qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(this->VisibilityMenu, visibilityActions);

  // Taken after the build. A plug-in registered at this time or later triggers another build when
  // the next context menu opens.
  this->LastContextMenuUpdateTime = QDateTime::currentDateTimeUtc();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::updateColors()
{
  Q_Q(qKivoSubjectHierarchyTreeView);
  // The text colour tells the theme: black text has lightness 0.0 and selects the bright colours,
  // white text has 1.0 and selects the dark ones, so names stay readable on the highlight.
  const QColor text = q->palette().brush(QPalette::Active, QPalette::Text).color();
  if (text.lightnessF() < 0.5)
  {
    // Dark text on a light background
    this->IndirectReferenceColor = QColor(255, 255, 170);
    this->DirectReferenceColor = QColor(Qt::yellow);
    this->ReferencingColor = QColor(69, 204, 69);
  }
  else
  {
    // Dark shades for light text.
    this->IndirectReferenceColor = QColor(50, 50, 5);
    this->DirectReferenceColor = QColor(100, 100, 10);
    this->ReferencingColor = QColor(8, 80, 27);
  }
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeViewPrivate::setItemBackground(vtkIdType itemID, const QColor& color)
{
  // The brush is written into the source model's item, so it works for rows the proxy currently
  // hides as well. An item without a row gives null, which the caller learns from the result.
  QStandardItem* item =
    this->Model->itemFromSubjectHierarchyItem(itemID, this->Model->nameColumn());
  if (!item)
  {
    return false;
  }
  item->setData(QBrush(color), Qt::BackgroundRole);
  return true;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeViewPrivate::isAcceptedByProxy(vtkIdType itemID) const
{
  return this->SortFilterModel->filterAcceptsItem(itemID, true) !=
         qKivoSortFilterSubjectHierarchyProxyModel::Rejected;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::applyReferenceHighlightForItems(QList<vtkIdType> itemIDs)
{
  // Works in two stages: first the brushes of the previous call are taken back, then each given
  // item paints its references. Example in a light theme: A is selected, A refers to B, B to C,
  // and D refers to A. B and C get the pale colour, B is then repainted yellow, and D becomes
  // green.
  vtkKivoScene* scene = this->Model->kivoScene();
  if (!this->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  // Leaves before anything is cleared, so during an import the present brushes and their list stay
  // as they are and still match.
  if (scene->IsImporting())
  {
    return;
  }

  for (vtkIdType highlighted : this->HighlightedItems)
  {
    if (this->Model->itemFromSubjectHierarchyItem(highlighted, this->Model->nameColumn()) &&
        this->isAcceptedByProxy(highlighted))
    {
      this->setItemBackground(highlighted, Qt::transparent);
    }
  }
  // The list is emptied here and then refilled as cells are painted; below it also serves to tell
  // which items have been coloured in this call.
  this->HighlightedItems.clear();

  const vtkIdType sceneItemID = this->SubjectHierarchyNode->GetSceneItemID();
  // Kept apart from HighlightedItems because the two loops that consult that list would treat
  // these items as coloured already. They join it at the end.
  QList<vtkIdType> directlyColored;
  for (vtkIdType itemID : itemIDs)
  {
    // With nothing selected the list holds just one of these two IDs, so the call ends up only
    // clearing the old highlight.
    if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || itemID == sceneItemID)
    {
      continue;
    }
    // Null for items without data, such as folders. References by DICOM are kept on the item, so
    // these are still followed, while the node queries further down are skipped.
    vtkKivoNode* node = this->SubjectHierarchyNode->GetItemDataNode(itemID);
    // Take() adopts the reference held on the returned collection, which is then released at the
    // end of each round. A null result is allowed; the loop over it tests for that.
    vtkSmartPointer<vtkCollection> allReferenced =
      vtkSmartPointer<vtkCollection>::Take(scene->GetReferencedNodes(node, true));

    // Several sources feed the same list, DICOM references and node references, so duplicates, the
    // item itself and nodes without an item are dropped on entry.
    auto addOnce = [itemID](QList<vtkIdType>& list, vtkIdType id)
    {
      if (id != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID && id != itemID && !list.contains(id))
      {
        list << id;
      }
    };
    QList<vtkIdType> directReferenced;
    for (vtkIdType id : this->SubjectHierarchyNode->GetItemsReferencedFromItemByDICOM(itemID))
    {
      addOnce(directReferenced, id);
    }
    QList<vtkIdType> referencing;
    for (vtkIdType id : this->SubjectHierarchyNode->GetItemsReferencingItemByDICOM(itemID))
    {
      addOnce(referencing, id);
    }
    if (node)
    {
      // The second argument is false here and true above: this query gives only the nodes
      // referenced directly.
      vtkSmartPointer<vtkCollection> directNodes =
        vtkSmartPointer<vtkCollection>::Take(scene->GetReferencedNodes(node, false));
      for (int i = 0; i < directNodes->GetNumberOfItems(); ++i)
      {
        addOnce(directReferenced, this->SubjectHierarchyNode->GetItemByDataNode(
                                    vtkKivoNode::SafeDownCast(directNodes->GetItemAsObject(i))));
      }
      std::vector<vtkKivoNode*> referencingNodes;
      scene->GetReferencingNodes(node, referencingNodes);
      for (vtkKivoNode* referencingNode : referencingNodes)
      {
        addOnce(referencing, this->SubjectHierarchyNode->GetItemByDataNode(referencingNode));
      }
    }

    // Must run before the direct references: it paints what can be reached at any depth, and the
    // next loop paints the direct ones over it.
    for (int i = 0; allReferenced && i < allReferenced->GetNumberOfItems(); ++i)
    {
      const vtkIdType id = this->SubjectHierarchyNode->GetItemByDataNode(
        vtkKivoNode::SafeDownCast(allReferenced->GetItemAsObject(i)));
      // An item coloured for an earlier selected item keeps its colour. Items without a row or
      // rejected by the filter are neither painted nor listed.
      if (id == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || id == itemID ||
          this->HighlightedItems.contains(id) ||
          !this->Model->itemFromSubjectHierarchyItem(id, this->Model->nameColumn()) ||
          !this->isAcceptedByProxy(id))
      {
        continue;
      }
      this->setItemBackground(id, this->IndirectReferenceColor);
      this->HighlightedItems << id;
    }
    for (vtkIdType id : directReferenced)
    {
      // HighlightedItems is deliberately not consulted here, so the direct colour replaces the
      // indirect one given a moment ago or for an earlier selected item.
      if (!this->Model->itemFromSubjectHierarchyItem(id, this->Model->nameColumn()) ||
          !this->isAcceptedByProxy(id))
      {
        continue;
      }
      this->setItemBackground(id, this->DirectReferenceColor);
      directlyColored << id;
    }
    for (vtkIdType id : referencing)
    {
      // Items that are both referenced and referencing keep the reference colour if they were
      // listed above; the rest are marked as referring to the item.
      if (this->HighlightedItems.contains(id) ||
          !this->Model->itemFromSubjectHierarchyItem(id, this->Model->nameColumn()) ||
          !this->isAcceptedByProxy(id))
      {
        continue;
      }
      this->setItemBackground(id, this->ReferencingColor);
      this->HighlightedItems << id;
    }
  }
  // So that the next highlight clears every brush written here
  for (vtkIdType id : directlyColored)
  {
    // Items reached through the recursive query are listed already; this adds the others just
    // once.
    if (!this->HighlightedItems.contains(id))
    {
      this->HighlightedItems << id;
    }
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::setVisibilityOfSelectedItems(VisibilityAction action)
{
  // With items 1, 2 and 5 selected and 2 lying below 1, only 1 and 5 are changed. Without the
  // reduction a toggle could be applied to the branch of 1 and then be undone on 2.
  if (!this->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  // Each branch once, from its top selected item
  QList<vtkIdType> topItems = this->SelectedItems;
  for (vtkIdType itemID : this->SelectedItems)
  {
    std::vector<vtkIdType> descendants;
    // The last argument asks for descendants at every depth, so a selected grandchild is dropped
    // too, even if the item between is not selected.
    this->SubjectHierarchyNode->GetItemChildren(itemID, descendants, true);
    for (vtkIdType descendant : descendants)
    {
      topItems.removeAll(descendant);
    }
  }
  // Walks a copy: changing the visibility can start a scene batch, and the selection may be
  // rewritten on the way.
  for (vtkIdType itemID : topItems)
  {
    this->setSubjectHierarchyItemVisibility(itemID, action);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::setSubjectHierarchyItemVisibility(
  vtkIdType itemID, VisibilityAction action)
{
  // Reached from the menu actions, the space key and the visibility icon. The current visibility
  // is read and written through the owner plug-in, which knows how its kind of item is displayed.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || !this->SubjectHierarchyNode)
  {
    return;
  }
  qOrvexSubjectHierarchyAbstractPlugin* ownerPlugin =
    qOrvexSubjectHierarchyPluginHandler::instance()->getOwnerPluginForSubjectHierarchyItem(itemID);
  if (!ownerPlugin)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Subject hierarchy item " << itemID << " (named "
      << this->itemName(itemID) << ") is not owned by any plugin";
    return;
  }
  // Large branches change in one batch, so that views and models update once
  vtkKivoScene* scene = this->SubjectHierarchyNode->GetScene();
  // More than ten descendants count as large: a branch with 11 opens a batch, one with 10 does
  // not. The node may be outside a scene, in which case there is no batch to open.
  const bool batch =
    scene && this->SubjectHierarchyNode->GetNumberOfItemChildren(itemID, true) > 10;
  if (batch)
  {
    // Also reaches this view: its batch slots save the selection and restore it, and selection
    // changes in between are ignored.
    scene->StartState(vtkKivoScene::BatchProcessState);
  }
  int visible = (action == Show ? 1 : 0);
  if (action == Toggle)
  {
    // Only 0 counts as hidden. Whatever other value the plug-in reports, a partly visible branch
    // included, turns into 0, so the first toggle hides such a branch.
    visible = (ownerPlugin->getDisplayVisibility(itemID) == 0 ? 1 : 0);
  }
  ownerPlugin->setDisplayVisibility(itemID, visible);
  if (batch)
  {
    // Has to match the StartState() above; there is no return between the two, so the scene cannot
    // be left in the batch state.
    scene->EndState(vtkKivoScene::BatchProcessState);
  }
  // Sent after the batch has ended, so that the item's own refresh is not held back by it.
  this->SubjectHierarchyNode->ItemModified(itemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::applyTransformToItem(vtkIdType itemID,
                                                                const char* transformNodeID)
{
  if (!this->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  // Descendants come first and the item last; the order does not matter, since each node is given
  // the same transform.
  std::vector<vtkIdType> items;
  this->SubjectHierarchyNode->GetItemChildren(itemID, items, true);
  items.push_back(itemID);
  for (vtkIdType id : items)
  {
    if (auto* transformable =
          vtkKivoTransformableNode::SafeDownCast(this->SubjectHierarchyNode->GetItemDataNode(id)))
    {
      transformable->SetAndObserveTransformNodeID(transformNodeID);
    }
  }
}

//-----------------------------------------------------------------------------
vtkKivoTransformNode* qKivoSubjectHierarchyTreeViewPrivate::appliedTransformToItem(
  vtkIdType itemID, bool& commonToAllChildren)
{
  // Examples: an item under T whose child has no transform gives T and false; an item without a
  // transform whose child is under T gives null and false; a branch wholly under T gives T and
  // true.
  commonToAllChildren = false;
  if (!this->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return nullptr;
  }
  std::vector<vtkIdType> children;
  this->SubjectHierarchyNode->GetItemChildren(itemID, children, true);
  // The item goes first, so its own transform is the one reported when the branch is mixed.
  std::vector<vtkIdType> items{ itemID };
  items.insert(items.end(), children.begin(), children.end());

  vtkKivoTransformNode* applied = nullptr;
  bool first = true;
  for (vtkIdType id : items)
  {
    auto* transformable =
      vtkKivoTransformableNode::SafeDownCast(this->SubjectHierarchyNode->GetItemDataNode(id));
    // Folders and other items without a transformable node do not make a branch mixed.
    if (!transformable)
    {
      continue;
    }
    vtkKivoTransformNode* parent = transformable->GetParentTransformNode();
    // A separate flag is needed because null is a valid first value: it stands for a node without
    // a transform, and the others are compared with it.
    if (first)
    {
      applied = parent;
      first = false;
    }
    else if (parent != applied)
    {
      return applied;
    }
  }
  // Also reached when the branch contains no transformable node; the result is then null and
  // common, the same as for a branch without transforms.
  commonToAllChildren = true;
  return applied;
}

//-----------------------------------------------------------------------------
vtkKivoTransformNode* qKivoSubjectHierarchyTreeViewPrivate::firstAppliedTransformToSelectedItems()
{
  // Silent without a hierarchy, since the slots that use it simply do nothing on null.
  if (!this->SubjectHierarchyNode)
  {
    return nullptr;
  }
  for (vtkIdType itemID : this->SelectedItems)
  {
    std::vector<vtkIdType> children;
    this->SubjectHierarchyNode->GetItemChildren(itemID, children, true);
    // Depends on the order of the selection: the first selected item whose branch has a transform
    // decides, and within the branch the item comes before its descendants.
    std::vector<vtkIdType> items{ itemID };
    items.insert(items.end(), children.begin(), children.end());
    for (vtkIdType id : items)
    {
      auto* transformable =
        vtkKivoTransformableNode::SafeDownCast(this->SubjectHierarchyNode->GetItemDataNode(id));
      if (transformable && transformable->GetParentTransformNode())
      {
        return transformable->GetParentTransformNode();
      }
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeViewPrivate::isOnEnabledDecoration(const QPoint& pos,
                                                                 const QModelIndex& index) const
{
  // Rebuilds the style option the delegate would paint with and asks the style where the icon
  // goes. A plain test against the cell would also react to clicks beside the icon.
  Q_Q(const qKivoSubjectHierarchyTreeView);
  if (!index.isValid())
  {
    return false;
  }
  QStyleOptionViewItem option = q->viewOptions();
  // In viewport coordinates, like the position passed in. The style needs the cell's rectangle to
  // place the icon.
  option.rect = q->visualRect(index);
  if (auto* delegate = qobject_cast<qKivoItemDelegate*>(q->itemDelegate()))
  {
    // Fills in the icon and its size for this cell; without them the style has no decoration to
    // place.
    delegate->initStyleOption(&option, index);
  }
  const QRect decoration =
    q->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, q);
  if (!decoration.contains(pos))
  {
    return false;
  }
  const QModelIndex sourceIndex = this->SortFilterModel->mapToSource(index);
  // Flags are taken from the source model, so it is the item's own enabled state that counts. An
  // index that maps to nothing is treated as disabled.
  return sourceIndex.model() && (sourceIndex.model()->flags(sourceIndex) & Qt::ItemIsEnabled);
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeViewPrivate::isSceneBatchProcessing() const
{
  vtkKivoScene* scene = this->Model->kivoScene();
  return scene && scene->IsBatchProcessing();
}

//-----------------------------------------------------------------------------
QModelIndex qKivoSubjectHierarchyTreeViewPrivate::rowIndex(vtkIdType itemID) const
{
  return itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
           ? QModelIndex()
           : this->SortFilterModel->indexFromSubjectHierarchyItem(itemID, 0);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::storeExpanded(const QModelIndex& index, bool expanded)
{
  // A row that stands for no item gives ID 0 and has nothing to keep the state on.
  const vtkIdType itemID = this->SortFilterModel->subjectHierarchyItemFromIndex(index);
  if (this->SubjectHierarchyNode && itemID)
  {
    this->SubjectHierarchyNode->SetItemExpanded(itemID, expanded);
  }
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyTreeViewPrivate::sceneItemID() const
{
  return this->SubjectHierarchyNode ? this->SubjectHierarchyNode->GetSceneItemID()
                                    : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
}

//-----------------------------------------------------------------------------
QString qKivoSubjectHierarchyTreeViewPrivate::itemName(vtkIdType itemID) const
{
  return this->SubjectHierarchyNode
           ? QString::fromStdString(this->SubjectHierarchyNode->GetItemName(itemID))
           : QString();
}

//-----------------------------------------------------------------------------
int qKivoSubjectHierarchyTreeViewPrivate::runDialog(QDialog* dialog)
{
  // The dialog stays the property of the caller either way.
  return this->DialogRunner ? this->DialogRunner(dialog) : dialog->exec();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewPrivate::runMenu(QMenu* menu, const QPoint& globalPoint)
{
  if (this->MenuRunner)
  {
    this->MenuRunner(menu, globalPoint);
    return;
  }
  menu->exec(globalPoint);
}

//-----------------------------------------------------------------------------
namespace
{
/// Scripts reach the class as PythonQt.qOrvexSubjectHierarchyModuleWidgets.
/// qKivoSubjectHierarchyTreeView once this library is loaded: the application loads it with the
/// modules, after its interpreter started. Without an interpreter there is nobody to tell.
const bool RegisteredWithPython = []()
{
  // The value of the constant is of no interest: initialising it runs this code when the library
  // is loaded. PythonQt::self() is null until an interpreter has been set up.
  if (PythonQt::self())
  {
    PythonQt::self()->registerClass(&qKivoSubjectHierarchyTreeView::staticMetaObject,
                                    "qOrvexSubjectHierarchyModuleWidgets");
  }
  return true;
}();
} // namespace

//-----------------------------------------------------------------------------
// qKivoSubjectHierarchyTreeView

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyTreeView::qKivoSubjectHierarchyTreeView(QWidget* parent)
  : QTreeView(parent)
  , d_ptr(new qKivoSubjectHierarchyTreeViewPrivate(*this))
{
  // Signals and slots here pass these types by name. Qt must know them before a queued connection
  // or a script can carry them, so this comes before init() makes the connections.
  qRegisterMetaType<vtkIdType>("vtkIdType");
  qRegisterMetaType<QList<vtkIdType>>("QList<vtkIdType>");
  Q_D(qKivoSubjectHierarchyTreeView);
  // Called in the body, after d_ptr has been assigned; init() calls view methods that rely on it.
  d->init();
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyTreeView::~qKivoSubjectHierarchyTreeView() = default;

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setDialogRunner(DialogRunner runner)
{
  // Passing an empty runner brings back the dialog's own exec().
  Q_D(qKivoSubjectHierarchyTreeView);
  d->DialogRunner = runner;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setMenuRunner(MenuRunner runner)
{
  // Passing an empty runner brings back the menu's own exec().
  Q_D(qKivoSubjectHierarchyTreeView);
  d->MenuRunner = runner;
}

//-----------------------------------------------------------------------------
// Scene binding

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setKivoScene(vtkKivoScene* scene)
{
  // Binding the scene already shown does nothing, so the selection, root and expansion stay. A
  // null scene unbinds the view.
  Q_D(qKivoSubjectHierarchyTreeView);
  if (scene == d->Model->kivoScene())
  {
    return;
  }
  // Gives the model its scene as well, so the model is filled before the scene's events are
  // observed below.
  this->setSubjectHierarchyNode(scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene)
                                      : nullptr);
  // Each reconnect replaces the observation of the former scene; with a null scene it only ends
  // it. Closing drops the selection at the start and binds the hierarchy again at the end.
  this->qvtkReconnect(scene, vtkKivoScene::StartCloseEvent,
                      SLOT(onKivoSceneStartClose(vtkObject*)));
  this->qvtkReconnect(scene, vtkKivoScene::EndCloseEvent, SLOT(onKivoSceneEndClose(vtkObject*)));
  // Rows come and go during a batch, so the selection is saved at its start and restored at its
  // end.
  this->qvtkReconnect(scene, vtkKivoScene::StartBatchProcessEvent,
                      SLOT(onKivoSceneStartBatchProcess(vtkObject*)));
  this->qvtkReconnect(scene, vtkKivoScene::EndBatchProcessEvent,
                      SLOT(onKivoSceneEndBatchProcess(vtkObject*)));
}

//-----------------------------------------------------------------------------
vtkKivoScene* qKivoSubjectHierarchyTreeView::kivoScene() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  // The scene is held by the model alone, so the two cannot disagree.
  return d->Model ? d->Model->kivoScene() : nullptr;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setSubjectHierarchyNode(vtkKivoSubjectHierarchyNode* shNode)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Stored first: setRootItem() further down returns at once without it.
  d->SubjectHierarchyNode = shNode;
  // Item and display changes share one slot, so currentItemModified is emitted for both. Transform
  // changes go to their own slot, which only updates the highlight.
  this->qvtkReconnect(shNode, vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent,
                      SLOT(onSubjectHierarchyItemModified(vtkObject*, void*)));
  this->qvtkReconnect(shNode, vtkKivoSubjectHierarchyNode::SubjectHierarchyItemDisplayModifiedEvent,
                      SLOT(onSubjectHierarchyItemModified(vtkObject*, void*)));
  this->qvtkReconnect(shNode,
                      vtkKivoSubjectHierarchyNode::SubjectHierarchyItemTransformModifiedEvent,
                      SLOT(onSubjectHierarchyItemTransformModified(vtkObject*, void*)));
  if (!shNode)
  {
    // Empties the model. The root is not touched, as there is no hierarchy to look it up in.
    d->Model->setKivoScene(nullptr);
    return;
  }
  vtkKivoScene* scene = shNode->GetScene();
  if (!scene)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Given subject hierarchy node is not in a Kivo scene";
  }
  d->Model->setKivoScene(scene);
  // After the model has its scene, because the root's row is looked up among the rows just
  // created.
  this->setRootItem(shNode->GetSceneItemID());
  // Levels count from 0 for the rows directly below the root index, so rows on levels 0 to 4 are
  // opened and deeper ones stay as they are found.
  this->expandToDepth(4);
}

//-----------------------------------------------------------------------------
vtkKivoSubjectHierarchyNode* qKivoSubjectHierarchyTreeView::subjectHierarchyNode() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->SubjectHierarchyNode;
}

//-----------------------------------------------------------------------------
qKivoSubjectHierarchyModel* qKivoSubjectHierarchyTreeView::model() const
{
  // Returns the source model, although the base class displays the proxy. An index from indexAt()
  // or the selection must not be used with it before sortFilterProxyModel() has mapped it.
  Q_D(const qKivoSubjectHierarchyTreeView);
  if (!d->Model)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid data model";
  }
  return d->Model;
}

//-----------------------------------------------------------------------------
qKivoSortFilterSubjectHierarchyProxyModel* qKivoSubjectHierarchyTreeView::sortFilterProxyModel()
  const
{
  // The model behind the indexes this view hands out; use it to translate between those and item
  // IDs.
  Q_D(const qKivoSubjectHierarchyTreeView);
  if (!d->SortFilterModel)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid sort filter proxy model";
  }
  return d->SortFilterModel;
}

//-----------------------------------------------------------------------------
// Root item

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setRootItem(vtkIdType rootItemID)
{
  // Chooses the index whose children become the top rows. If the root is to be visible, that is
  // the parent of its row; otherwise it is the row itself. Does nothing without a hierarchy.
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    return;
  }
  // The restriction left by an earlier visible root has to go first: a new root outside that
  // branch would be filtered out and its row not found.
  d->SortFilterModel->setHideItemsUnaffiliatedWithItemID(
    vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);

  QModelIndex rootIndex;
  if (rootItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    // No root item: the top level of the proxy is shown.
    rootIndex = QModelIndex();
  }
  else if (rootItemID == d->SubjectHierarchyNode->GetSceneItemID())
  {
    // The scene's row sits at the top level, so the invalid index makes it visible, while its own
    // index as root shows just what is below it.
    rootIndex = d->ShowRootItem ? QModelIndex() : d->SortFilterModel->subjectHierarchySceneIndex();
  }
  else if (d->ShowRootItem)
  {
    // Only the item, its ancestors and its descendants stay, so its row is the single top row
    d->SortFilterModel->setHideItemsUnaffiliatedWithItemID(rootItemID);
    // Looked up only after the filter is set, since filtering changes the proxy's rows and their
    // positions. Taking the parent makes the item's own row appear.
    rootIndex = d->SortFilterModel->indexFromSubjectHierarchyItem(rootItemID, 0).parent();
  }
  else
  {
    // The item serves as the invisible root and its children become the top rows.
    rootIndex = d->SortFilterModel->indexFromSubjectHierarchyItem(rootItemID, 0);
  }
  // Recorded even if no row was found and the index is invalid, so that a later updateRootItem()
  // can return to this root when the row is back.
  d->RootItemID = rootItemID;
  this->setRootIndex(rootIndex);
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyTreeView::rootItem() const
{
  // Returns the stored ID; the index and filter in use are only compared with it, and a difference
  // is logged without being corrected.
  Q_D(const qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  vtkIdType shownRootItemID = d->SortFilterModel->subjectHierarchyItemFromIndex(this->rootIndex());
  if (d->ShowRootItem)
  {
    // Here the root index is invalid by design and maps to no item, so there is nothing to
    // compare.
    if (d->RootItemID == d->SubjectHierarchyNode->GetSceneItemID())
    {
      return d->RootItemID;
    }
    // With a visible root the root index is the parent of its row. The item the proxy restricts
    // itself to is the one to compare with the stored ID.
    if (d->SortFilterModel->hideItemsUnaffiliatedWithItemID())
    {
      shownRootItemID = d->SortFilterModel->hideItemsUnaffiliatedWithItemID();
    }
  }
  // An index without an item passes: that is the state when the row is filtered out or not yet
  // inserted.
  if (shownRootItemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID &&
      shownRootItemID != d->RootItemID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Root item mismatch";
  }
  return d->RootItemID;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::showRootItem() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->ShowRootItem;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setShowRootItem(bool show)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (show == d->ShowRootItem)
  {
    return;
  }
  // Read before the flag changes, because rootItem() interprets the root index according to the
  // flag.
  const vtkIdType rootItemID = this->rootItem();
  d->ShowRootItem = show;
  // Sets the same root again: the index and the proxy's restriction differ between the two modes.
  this->setRootItem(rootItemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::updateRootItem()
{
  // Looks the row of the unchanged root item up again. Needed after rows were rebuilt or a filter
  // changed, as the index in use may have moved or gone.
  this->setRootItem(this->rootItem());
}

//-----------------------------------------------------------------------------
int qKivoSubjectHierarchyTreeView::displayedItemCount() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  // Counts what the proxy accepts below the root. The root's own row is added if it is shown: with
  // 5 accepted items the result is 5, or 6 with the root visible.
  int count = d->SortFilterModel->acceptedItemCount(this->rootItem());
  if (d->ShowRootItem)
  {
    ++count;
  }
  return count;
}

//-----------------------------------------------------------------------------
// Selection

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onSelectionChanged(const QItemSelection&, const QItemSelection&)
{
  // Reads the whole selection instead of the two arguments, which hold only the difference. That
  // is why changeEvent() can call it with empty arguments to renew the highlight.
  Q_D(qKivoSubjectHierarchyTreeView);
  // During a batch the rows come and go; the selection is restored afterwards
  if (!d->SortFilterModel || !d->SubjectHierarchyNode || d->isSceneBatchProcessing())
  {
    return;
  }
  QList<vtkIdType> selectedItems;
  for (const QModelIndex& index : this->selectionModel()->selectedIndexes())
  {
    // Selecting a row gives one index for each of its columns. Taking column 0 alone lists each
    // item once.
    if (index.column() == 0)
    {
      selectedItems << d->SortFilterModel->subjectHierarchyItemFromIndex(index);
    }
  }
  // The None row cannot be combined with real items, so its invalid ID is dropped from a larger
  // selection; selected alone, it stays.
  if (selectedItems.size() > 1)
  {
    selectedItems.removeAll(vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
  }
  // Ensures at least one entry, which the call of first() below relies on. With nothing selected,
  // the plug-ins work on the scene item, or on no item if None is offered.
  if (selectedItems.isEmpty())
  {
    selectedItems << (d->Model->noneEnabled() ? vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                              : d->SubjectHierarchyNode->GetSceneItemID());
  }
  // The plug-ins' actions work on the handler's current items
  qOrvexSubjectHierarchyPluginHandler::instance()->setCurrentItems(selectedItems);
  d->SelectedItems = selectedItems;
  if (d->HighlightReferencedItems)
  {
    d->applyReferenceHighlightForItems(selectedItems);
  }
  // Emitted last, when the handler, the stored list and the highlight are up to date, so a
  // connected slot that asks for currentItem() gets the new one.
  emit currentItemChanged(selectedItems.first());
  emit currentItemsChanged(selectedItems);
}

//-----------------------------------------------------------------------------
vtkIdType qKivoSubjectHierarchyTreeView::currentItem() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  // The first entry of the selection. It can be the scene item when no row is selected; the
  // invalid ID is returned while the list is empty.
  return d->SelectedItems.value(0, vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
}

//-----------------------------------------------------------------------------
QList<vtkIdType> qKivoSubjectHierarchyTreeView::currentItems() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->SelectedItems;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::currentItems(vtkIdList* items) const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  // The IDs are appended, and the list is not reset first: what the caller had in it stays in
  // front.
  if (!items)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid item list";
    return;
  }
  for (vtkIdType itemID : d->SelectedItems)
  {
    items->InsertNextId(itemID);
  }
}

//-----------------------------------------------------------------------------
vtkKivoNode* qKivoSubjectHierarchyTreeView::currentNode() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  const vtkIdType itemID = this->currentItem();
  // Null also for items that have no data node, as looked up in the hierarchy.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || !d->SubjectHierarchyNode)
  {
    return nullptr;
  }
  return d->SubjectHierarchyNode->GetItemDataNode(itemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setCurrentItem(vtkIdType itemID)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // For the invalid ID or an item without a row the index is invalid. Selecting it with
  // ClearAndSelect only clears, so the selection becomes empty instead of staying as it was.
  const QModelIndex index = d->rowIndex(itemID);
  this->selectionModel()->select(index,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setCurrentItems(QList<vtkIdType> items)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // One selection change for the whole list, in the order given
  QItemSelection selection;
  for (vtkIdType itemID : items)
  {
    const QModelIndex index = d->rowIndex(itemID);
    // Items without a row in the proxy are left out, for example those removed during a batch. An
    // empty list clears the selection.
    if (index.isValid())
    {
      selection.select(index, index);
    }
  }
  // The ranges cover column 0 only; the Rows flag widens them to whole rows. A single call means
  // one selectionChanged signal, so handler, highlight and listeners are updated once.
  this->selectionModel()->select(selection,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setCurrentItems(vtkIdList* items)
{
  if (!items)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid item list";
    return;
  }
  // Copied into the Qt list so that both overloads take the same path.
  QList<vtkIdType> itemList;
  for (vtkIdType i = 0; i < items->GetNumberOfIds(); ++i)
  {
    itemList << items->GetId(i);
  }
  this->setCurrentItems(itemList);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setCurrentNode(vtkKivoNode* node)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // A null node leaves the selection as it is; it does not clear it.
  if (!node || !d->SubjectHierarchyNode)
  {
    return;
  }
  const vtkIdType itemID = d->SubjectHierarchyNode->GetItemByDataNode(node);
  // Nodes can exist without an item. This is reported and the selection is kept.
  if (!itemID)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Unable to find subject hierarchy item by data node "
      << (node->GetName() ? node->GetName() : "");
    return;
  }
  this->setCurrentItem(itemID);
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::multiSelection() const
{
  // True only for the extended mode; another mode set directly on the base class reads as false.
  return this->selectionMode() == QAbstractItemView::ExtendedSelection;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setMultiSelection(bool multi)
{
  this->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);
}

//-----------------------------------------------------------------------------
// Scene and hierarchy events

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onSubjectHierarchyItemModified(vtkObject* caller,
                                                                   void* callData)
{
  // Serves item changes and display changes. Listeners are told about the selected item concerned,
  // not necessarily about the item that changed.
  Q_D(qKivoSubjectHierarchyTreeView);
  auto* shNode = vtkKivoSubjectHierarchyNode::SafeDownCast(caller);
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    return;
  }
  // The event passes a pointer to the item ID; without one the invalid ID is used.
  const vtkIdType itemID =
    callData ? *static_cast<vtkIdType*>(callData) : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // The modified item, else the first selected descendant in the recursive (depth-first) order
  vtkIdType selected = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // Leaves before the branch is collected, which would cost a walk over the descendants for each
  // event.
  if (d->SelectedItems.isEmpty())
  {
    return;
  }
  if (d->SelectedItems.contains(itemID))
  {
    selected = itemID;
  }
  else
  {
    // Example: folder 3 with children 4 and 5 is modified while 5 is selected; the signal then
    // carries 5. Only the first match is reported, even if several descendants are selected.
    std::vector<vtkIdType> descendants;
    shNode->GetItemChildren(itemID, descendants, true);
    auto found = std::find_if(descendants.begin(), descendants.end(),
                              [d](vtkIdType id) { return d->SelectedItems.contains(id); });
    if (found != descendants.end())
    {
      selected = *found;
    }
  }
  // The invalid ID doubles as "nothing found", so a change outside the selected branches stays
  // silent.
  if (selected != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    emit currentItemModified(selected);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onKivoSceneStartClose(vtkObject*)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  this->setCurrentItems(QList<vtkIdType>());
  d->SelectedItems.clear();
  // The items disappear with the scene, so neither their brushes nor a saved selection may be
  // carried over to the next content.
  d->HighlightedItems.clear();
  d->SelectedItemsToRestore.clear();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onKivoSceneEndClose(vtkObject* sceneObject)
{
  auto* scene = vtkKivoScene::SafeDownCast(sceneObject);
  if (!scene)
  {
    return;
  }
  // The closed scene can come back with another hierarchy node, so the view binds whichever one
  // the scene now has, including events, root and expansion.
  this->setSubjectHierarchyNode(vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onKivoSceneStartBatchProcess(vtkObject* sceneObject)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  auto* scene = vtkKivoScene::SafeDownCast(sceneObject);
  // A closing scene has nothing worth saving: its items are about to be removed.
  if (!scene || scene->IsClosing())
  {
    return;
  }
  // onSelectionChanged() ignores changes during the batch, so the stored list still shows the
  // state from before it.
  d->SelectedItemsToRestore = d->SelectedItems;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onKivoSceneEndBatchProcess(vtkObject* sceneObject)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!vtkKivoScene::SafeDownCast(sceneObject) || d->SelectedItemsToRestore.isEmpty())
  {
    return;
  }
  // Copied and cleared before selecting: the selection change runs other slots, and one that
  // starts a new batch would store its own list here.
  const QList<vtkIdType> toRestore = d->SelectedItemsToRestore;
  d->SelectedItemsToRestore.clear();
  // Items the batch removed have no row any more and drop out of the restored selection.
  this->setCurrentItems(toRestore);
}

//-----------------------------------------------------------------------------
// Expansion

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::expandItem(vtkIdType itemID)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Asked on every refresh of the row: finding the row among the shown ones takes a search of
  // them, so an unchanged state costs nothing. A row without children is expanded when it gets
  // its first one: an expanded row is kept by the view at the cost of every row change after.
  QStandardItem* item = d->Model->itemFromSubjectHierarchyItem(itemID);
  // Asks the source model, where an item finds its row by a hash look-up, before the dearer search
  // in the proxy.
  if (!item || item->rowCount() == 0)
  {
    return;
  }
  const QModelIndex index = d->rowIndex(itemID);
  // Expanding stores the state on the item through onItemExpanded(), which may lead the model to
  // ask again; the test of the present state ends that circle.
  if (index.isValid() && !this->isExpanded(index))
  {
    this->expand(index);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::collapseItem(vtkIdType itemID)
{
  // Ignores rows that are hidden or collapsed already, so collapsed() is not emitted without a
  // change.
  Q_D(qKivoSubjectHierarchyTreeView);
  const QModelIndex index = d->rowIndex(itemID);
  if (index.isValid() && this->isExpanded(index))
  {
    this->collapse(index);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onItemExpanded(const QModelIndex& expandedItemIndex)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  d->storeExpanded(expandedItemIndex, true);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onItemCollapsed(const QModelIndex& collapsedItemIndex)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  d->storeExpanded(collapsedItemIndex, false);
}

//-----------------------------------------------------------------------------
// Flags, filters and columns

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::highlightReferencedItems() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->HighlightReferencedItems;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setHighlightReferencedItems(bool highlight)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Consulted at the next selection change or transform event; this call itself repaints nothing.
  d->HighlightReferencedItems = highlight;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::contextMenuEnabled() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->ContextMenuEnabled;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setContextMenuEnabled(bool enabled)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Checked when a menu is requested by the mouse or keyboard. The populate methods can still be
  // called directly.
  d->ContextMenuEnabled = enabled;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::editMenuActionVisible() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->EditActionVisible;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setEditMenuActionVisible(bool visible)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Takes effect when the node menu is populated next, and only together with an owner plug-in
  // that can edit the item.
  d->EditActionVisible = visible;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::selectRoleSubMenuVisible() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->SelectRoleSubMenuVisible;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setSelectRoleSubMenuVisible(bool visible)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Applies to single items; for several selected items the sub-menu stays hidden whatever this
  // says.
  d->SelectRoleSubMenuVisible = visible;
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::noneEnabled() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->Model ? d->Model->noneEnabled() : false;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setNoneEnabled(bool enabled)
{
  // The None row belongs to the model. With it enabled, an empty selection is reported as the
  // invalid ID instead of the scene item.
  if (qKivoSubjectHierarchyModel* model = this->model())
  {
    model->setNoneEnabled(enabled);
  }
}

//-----------------------------------------------------------------------------
QString qKivoSubjectHierarchyTreeView::noneDisplay() const
{
  Q_D(const qKivoSubjectHierarchyTreeView);
  return d->Model ? d->Model->noneDisplay() : QString();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setNoneDisplay(QString displayText)
{
  if (qKivoSubjectHierarchyModel* model = this->model())
  {
    model->setNoneDisplay(displayText);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setPluginAllowlist(QStringList allowlist)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Replaces the former list. The visibility of plug-in actions follows it at the next popup,
  // because the enabled plug-ins are determined anew; which actions the menus contain is settled
  // by setupActions().
  d->PluginAllowlist = allowlist;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setPluginBlocklist(QStringList blocklist)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Replaces the former list, including names added by disablePlugin().
  d->PluginBlocklist = blocklist;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::disablePlugin(QString plugin)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Adds to the blocklist and keeps what is there. The default plug-in stays enabled even if
  // named.
  d->PluginBlocklist << plugin;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setPluginWhitelist(QStringList allowlist)
{
  // Kept for callers of the old name: it warns and forwards.
  qWarning("qKivoSubjectHierarchyTreeView::setPluginWhitelist is deprecated. Use "
           "setPluginAllowlist instead.");
  this->setPluginAllowlist(allowlist);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setPluginBlacklist(QStringList blocklist)
{
  // Kept for callers of the old name: it warns and forwards.
  qWarning("qKivoSubjectHierarchyTreeView::setPluginBlacklist is deprecated. Use "
           "setPluginBlocklist instead.");
  this->setPluginBlocklist(blocklist);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::resetColumnSizesToDefault()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  QHeaderView* headerView = this->header();
  // The name column takes the spare width, so the last column must not stretch as well.
  headerView->setStretchLastSection(false);
  // Without a model the header has no sections, and setting a mode for one would be out of range.
  if (headerView->count() <= 0)
  {
    return;
  }
  // Icon columns and the ID follow their contents, the description can be dragged by the user, and
  // the name fills the rest.
  const QList<QPair<int, QHeaderView::ResizeMode>> modes{
    { d->Model->nameColumn(), QHeaderView::Stretch },
    { d->Model->descriptionColumn(), QHeaderView::Interactive },
    { d->Model->visibilityColumn(), QHeaderView::ResizeToContents },
    { d->Model->colorColumn(), QHeaderView::ResizeToContents },
    { d->Model->transformColumn(), QHeaderView::ResizeToContents },
    { d->Model->idColumn(), QHeaderView::ResizeToContents }
  };
  for (const auto& mode : modes)
  {
    // Skips columns the model does not have, whose number is negative.
    if (mode.first >= 0)
    {
      headerView->setSectionResizeMode(mode.first, mode.second);
    }
  }
}

//-----------------------------------------------------------------------------
// Each column is shown unless the view hides the model's column of that name.
#define qKivoSubjectHierarchyTreeViewColumn(getter, setter, column)                                \
  bool qKivoSubjectHierarchyTreeView::getter() const                                               \
  {                                                                                                \
    Q_D(const qKivoSubjectHierarchyTreeView);                                                      \
    return !this->isColumnHidden(d->Model->column());                                              \
  }                                                                                                \
  void qKivoSubjectHierarchyTreeView::setter(bool visible)                                         \
  {                                                                                                \
    Q_D(qKivoSubjectHierarchyTreeView);                                                            \
    if (d->Model->column() >= 0)                                                                   \
    {                                                                                              \
      this->setColumnHidden(d->Model->column(), !visible);                                         \
    }                                                                                              \
  }

// Setters do nothing for a column the model lacks; hiding keeps the column in the model, so its
// cells go on being updated.
qKivoSubjectHierarchyTreeViewColumn(visibilityColumnVisible, setVisibilityColumnVisible,
                                    visibilityColumn);
qKivoSubjectHierarchyTreeViewColumn(idColumnVisible, setIdColumnVisible, idColumn);
qKivoSubjectHierarchyTreeViewColumn(colorColumnVisible, setColorColumnVisible, colorColumn);
qKivoSubjectHierarchyTreeViewColumn(transformColumnVisible, setTransformColumnVisible,
                                    transformColumn);
// The one column that init() hides, so this getter is false until the setter has been called with
// true.
qKivoSubjectHierarchyTreeViewColumn(descriptionColumnVisible, setDescriptionColumnVisible,
                                    descriptionColumn);

//-----------------------------------------------------------------------------
// Filters go to the proxy; a filter change can remove or move the root item's row.
#define qKivoSubjectHierarchyTreeViewFilter(Type, getter, setter)                                  \
  Type qKivoSubjectHierarchyTreeView::getter() const                                               \
  {                                                                                                \
    Q_D(const qKivoSubjectHierarchyTreeView);                                                      \
    return d->SortFilterModel->getter();                                                           \
  }                                                                                                \
  void qKivoSubjectHierarchyTreeView::setter(Type value)                                           \
  {                                                                                                \
    Q_D(qKivoSubjectHierarchyTreeView);                                                            \
    d->SortFilterModel->setter(value);                                                             \
    this->updateRootItem();                                                                        \
  }

// Each setter replaces the proxy's filter and then looks the root row up again by item ID, so the
// view does not keep an index that the filter made stale.
qKivoSubjectHierarchyTreeViewFilter(QStringList, levelFilter, setLevelFilter);
qKivoSubjectHierarchyTreeViewFilter(QString, nameFilter, setNameFilter);
qKivoSubjectHierarchyTreeViewFilter(QStringList, nodeTypes, setNodeTypes);
qKivoSubjectHierarchyTreeViewFilter(QStringList, hideChildNodeTypes, setHideChildNodeTypes);
// The include and exclude lists exist twice, once for attributes of the hierarchy's items and once
// for attributes of their data nodes.
qKivoSubjectHierarchyTreeViewFilter(QStringList, includeItemAttributeNamesFilter,
                                    setIncludeItemAttributeNamesFilter);
qKivoSubjectHierarchyTreeViewFilter(QStringList, includeNodeAttributeNamesFilter,
                                    setIncludeNodeAttributeNamesFilter);
qKivoSubjectHierarchyTreeViewFilter(QStringList, excludeItemAttributeNamesFilter,
                                    setExcludeItemAttributeNamesFilter);
qKivoSubjectHierarchyTreeViewFilter(QStringList, excludeNodeAttributeNamesFilter,
                                    setExcludeNodeAttributeNamesFilter);
// Name and value are separate filters with a root update each; setAttributeFilter() sets both with
// a single update.
qKivoSubjectHierarchyTreeViewFilter(QString, attributeNameFilter, setAttributeNameFilter);
qKivoSubjectHierarchyTreeViewFilter(QString, attributeValueFilter, setAttributeValueFilter);

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::addItemAttributeFilter(QString attributeName,
                                                           QVariant attributeValue, bool include)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Passed on to the proxy as given. The root is looked up again afterwards, as in the generated
  // setters, since the filter can remove or move its row.
  d->SortFilterModel->addItemAttributeFilter(attributeName, attributeValue, include);
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::removeItemAttributeFilter(QString attributeName,
                                                              QVariant attributeValue, bool include)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Name, value and the include flag together tell which filter to take out.
  d->SortFilterModel->removeItemAttributeFilter(attributeName, attributeValue, include);
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::removeItemAttributeFilter(QString attributeName, bool include)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // This overload names no value, so the proxy selects by attribute name and include flag alone.
  d->SortFilterModel->removeItemAttributeFilter(attributeName, include);
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::addNodeAttributeFilter(QString attributeName,
                                                           QVariant attributeValue, bool include,
                                                           QString className)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // The class name goes along with the filter, so the same attribute can be treated separately for
  // different node classes.
  d->SortFilterModel->addNodeAttributeFilter(attributeName, attributeValue, include, className);
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::removeNodeAttributeFilter(QString attributeName,
                                                              QVariant attributeValue, bool include,
                                                              QString className)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Takes the same four arguments as the matching add call, so that a filter can be named exactly.
  d->SortFilterModel->removeNodeAttributeFilter(attributeName, attributeValue, include, className);
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::removeNodeAttributeFilter(QString attributeName, bool include)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // This overload leaves out value and class, so the proxy selects by attribute name and include
  // flag.
  d->SortFilterModel->removeNodeAttributeFilter(attributeName, include);
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::setAttributeFilter(const QString& attributeName,
                                                       const QVariant& attributeValue)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  d->SortFilterModel->setAttributeNameFilter(attributeName);
  // The proxy's value filter is text, so other types are converted: the number 5 is passed on as
  // "5".
  d->SortFilterModel->setAttributeValueFilter(attributeValue.toString());
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::removeAttributeFilter()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Clears both halves of the filter set by setAttributeFilter() before the root is updated once.
  d->SortFilterModel->setAttributeNameFilter(QString());
  d->SortFilterModel->setAttributeValueFilter(QString());
  this->updateRootItem();
}

//-----------------------------------------------------------------------------
// Context menus

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onCustomContextMenu(const QPoint& point)
{
  // Chooses among four menus by what lies under the point: the visibility or transform menu on
  // those icons, the node menu on an item, the scene menu elsewhere. The menus are populated just
  // before they open.
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->ContextMenuEnabled)
  {
    return;
  }
  // Plug-ins registered after the last build (by modules loaded later) join the menus
  const QDateTime lastRegistration =
    qOrvexSubjectHierarchyPluginHandler::instance()->LastPluginRegistrationTime;
  // The comparison includes equality, so a plug-in registered in the same millisecond as the last
  // build still causes a rebuild. One build too many is harmless, a missing one would hide
  // actions.
  if (!lastRegistration.isNull() &&
      (d->LastContextMenuUpdateTime.isNull() || d->LastContextMenuUpdateTime <= lastRegistration))
  {
    d->setupActions();
  }

  // The position of the signal is relative to the viewport, below the header, so the viewport has
  // to do the mapping.
  const QPoint globalPoint = this->viewport()->mapToGlobal(point);
  const QModelIndex index = this->indexAt(point);
  // Below the last row the index is invalid and the ID is 0, which leads to the scene menu at the
  // end.
  const vtkIdType itemID = d->SortFilterModel->subjectHierarchyItemFromIndex(index);
  if (d->isOnEnabledDecoration(point, index) && itemID)
  {
    const int column = index.column();
    if (column == d->Model->visibilityColumn() || column == d->Model->colorColumn())
    {
      // A single item gets the display options of its plug-ins. For several, the node menu is
      // used, since it offers Hide, Show and Toggle for the whole selection.
      if (d->SelectedItems.size() < 2)
      {
        this->populateVisibilityContextMenuForItem(itemID);
        d->runMenu(d->VisibilityMenu, globalPoint);
      }
      else
      {
        this->populateContextMenuForItem(itemID);
        d->runMenu(d->NodeMenu, globalPoint);
      }
      return;
    }
    // The actions of this menu work on the selection, so it is not opened without one; the request
    // then falls through to the ordinary menus.
    if (column == d->Model->transformColumn() && !d->SelectedItems.isEmpty())
    {
      this->populateTransformContextMenuForItem(itemID);
      d->runMenu(d->TransformMenu, globalPoint);
      return;
    }
  }

  // Set before the menu is populated, so that plug-ins asked to show their actions, and the
  // actions themselves, can find out which view is in use.
  qOrvexSubjectHierarchyPluginHandler::instance()->setCurrentTreeView(this);
  this->populateContextMenuForItem(itemID);
  // The scene item is treated like empty space: both get the scene menu.
  if (itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID && itemID != d->sceneItemID())
  {
    d->runMenu(d->NodeMenu, globalPoint);
  }
  else
  {
    d->runMenu(d->SceneMenu, globalPoint);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::populateContextMenuForItem(vtkIdType itemID)
{
  // Switches the visibility of actions that are in the menus already, in two steps: everything
  // from the plug-ins is hidden, then what fits the item is shown again.
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  // Runs over the disabled plug-ins as well. Their actions may still be in the menus from a build
  // made before they were disabled, and would otherwise remain visible.
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : handler->allPlugins())
  {
    plugin->hideAllContextMenuActions();
  }
  const vtkIdType sceneItemID = d->SubjectHierarchyNode->GetSceneItemID();

  // Several items: only what works on the whole selection
  if (itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID && itemID != sceneItemID &&
      d->SelectedItems.size() > 1)
  {
    // The early return below means that no plug-in action is shown for several items. Delete is
    // not touched here and stays available.
    d->EditAction->setVisible(false);
    d->RenameAction->setVisible(false);
    d->HideAction->setVisible(true);
    d->ShowAction->setVisible(true);
    d->ToggleVisibilityAction->setVisible(true);
    d->SelectRoleAction->setVisible(false);
    return;
  }

  // For a real item the first selected one is used, not the item passed in, because the actions
  // work on the selection.
  const vtkIdType currentItemID =
    (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || itemID == sceneItemID)
      ? sceneItemID
      : d->SelectedItems.value(0, vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || currentItemID == sceneItemID)
  {
    // data() turns the guarded pointer into a plain one, since the entries of this list must have
    // one type.
    for (QAction* action : { d->EditAction, d->RenameAction, d->HideAction, d->ShowAction,
                             d->ToggleVisibilityAction, d->SelectRoleAction.data() })
    {
      action->setVisible(false);
    }
  }
  else
  {
    qOrvexSubjectHierarchyAbstractPlugin* ownerPlugin =
      handler->getOwnerPluginForSubjectHierarchyItem(currentItemID);
    // An item nobody owns cannot be edited, so the owner is tested before it is asked.
    d->EditAction->setVisible(itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID &&
                              d->EditActionVisible && ownerPlugin &&
                              ownerPlugin->canEditProperties(currentItemID));
    d->RenameAction->setVisible(true);
    d->HideAction->setVisible(false);
    d->ShowAction->setVisible(false);
    d->ToggleVisibilityAction->setVisible(false);
    d->SelectRoleAction->setVisible(d->SelectRoleSubMenuVisible);
  }
  // Comes after the hiding above, which would otherwise undo it. Only enabled plug-ins are asked.
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : d->enabledPlugins())
  {
    plugin->showContextMenuActionsForItem(currentItemID);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::populateVisibilityContextMenuForItem(vtkIdType itemID)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  // The scene has no visibility of its own to offer. The call ends before anything is hidden, so
  // the actions keep their state.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      itemID == d->SubjectHierarchyNode->GetSceneItemID())
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << ": Invalid subject hierarchy item for visibility context menu: " << itemID;
    return;
  }
  // Plug-ins share the menus, so actions shown for an earlier item are hidden in all of them
  // before the enabled ones choose theirs.
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
       qOrvexSubjectHierarchyPluginHandler::instance()->allPlugins())
  {
    plugin->hideAllContextMenuActions();
  }
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : d->enabledPlugins())
  {
    plugin->showVisibilityContextMenuActionsForItem(itemID);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::updateSelectPluginActions()
{
  // Runs each time the sub-menu is about to open, so that entries show the roles possible for the
  // current item and tick the present owner.
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  const vtkIdType currentItemID = this->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }
  const QString owner =
    QString::fromStdString(d->SubjectHierarchyNode->GetItemOwnerPluginName(currentItemID));
  const QList<qOrvexSubjectHierarchyAbstractPlugin*> enabled = d->enabledPlugins();
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  // Entries were created for the plug-ins enabled at the last build; the list of enabled ones may
  // have changed since and is checked again below.
  for (QAction* action : d->SelectRoleActions)
  {
    const QString pluginName = action->data().toString();
    const bool isOwner = (pluginName == owner);
    qOrvexSubjectHierarchyAbstractPlugin* plugin = handler->pluginByName(pluginName);
    const double confidence = plugin ? plugin->canOwnSubjectHierarchyItem(currentItemID) : 0.0;
    // An entry is hidden if the plug-in cannot own the item, or could but is disabled. The present
    // owner is exempt from both, so it remains visible even with a confidence of 0.
    if ((confidence <= 0.0 && !isOwner) ||
        (confidence > 0.0 && !isOwner && !enabled.contains(plugin)))
    {
      action->setVisible(false);
    }
    else if (plugin)
    {
      // The confidence is shown as a whole percentage: 0.5 becomes "(50%)".
      action->setText(QString("%1: '%2', (%3%)")
                        .arg(plugin->roleForPlugin())
                        .arg(plugin->displayedItemName(currentItemID))
                        .arg(confidence * 100.0, 0, 'f', 0));
      action->setVisible(true);
    }
    // setChecked() does not emit triggered, so ticking the owner here does not run
    // selectPluginForCurrentItem().
    action->setChecked(isOwner);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::selectPluginForCurrentItem()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  const vtkIdType currentItemID = this->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Invalid current item for manually selecting role";
    return;
  }
  // The exclusive group checks the chosen action before triggered is emitted, so the choice can be
  // read here without asking for the sender.
  QAction* checked = d->SelectRoleActionGroup ? d->SelectRoleActionGroup->checkedAction() : nullptr;
  const QString selectedPluginName = checked ? checked->data().toString() : QString();
  if (selectedPluginName.isEmpty())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": No owner plugin found for item " << d->itemName(currentItemID);
    return;
  }
  // Choosing the present owner again writes nothing, which spares the hierarchy a needless change.
  if (selectedPluginName.toStdString() !=
      d->SubjectHierarchyNode->GetItemOwnerPluginName(currentItemID))
  {
    d->SubjectHierarchyNode->SetItemOwnerPluginName(currentItemID,
                                                    selectedPluginName.toUtf8().constData());
  }
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::showContextMenuHint(bool visibility)
{
  // Returns true if a tool tip was shown. It needs an item to point at: the current one if it has
  // a display node, otherwise the first suitable item of the scene.
  Q_D(qKivoSubjectHierarchyTreeView);
  vtkKivoSubjectHierarchyNode* shNode = d->SubjectHierarchyNode;
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return false;
  }
  vtkIdType itemID = this->currentItem();
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      !shNode->GetDisplayNodeForItem(itemID))
  {
    itemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
    std::vector<vtkIdType> items;
    shNode->GetItemChildren(shNode->GetSceneItemID(), items, true);
    for (vtkIdType candidate : items)
    {
      // Looks for leaves, so items with children are passed over. Parents of virtual branches are
      // let through, as their children do not make them a folder.
      if (shNode->GetNumberOfItemChildren(candidate) > 0 &&
          !shNode->IsItemVirtualBranchParent(candidate))
      {
        continue;
      }
      vtkKivoNode* dataNode = shNode->GetItemDataNode(candidate);
      // Scalar volumes are accepted without a display node; for other data one is required.
      if (shNode->GetDisplayNodeForItem(candidate) ||
          (dataNode && dataNode->IsA("vtkKivoScalarVolumeNode")))
      {
        itemID = candidate;
        break;
      }
    }
  }
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return false;
  }

  // A tool tip takes rich text, so the icon is encoded as PNG in memory and embedded in the HTML
  // as base64; no image file is needed.
  QByteArray pictureData;
  QBuffer buffer(&pictureData);
  buffer.open(QIODevice::WriteOnly);
  this->style()
    ->standardIcon(QStyle::SP_MessageBoxInformation)
    .pixmap(32, 32)
    .save(&buffer, "PNG", 100);
  const QString picture =
    QString("<img src='data:image/png;base64, %0'>").arg(QString(pictureData.toBase64()));

  const int column = visibility ? d->Model->visibilityColumn() : d->Model->nameColumn();
  const QRect rect =
    this->visualRect(d->SortFilterModel->indexFromSubjectHierarchyItem(itemID, column));
  const QString text =
    visibility ? tr("Right-click the visibility<br/>button of an item to<br/>access additional"
                    "<br/>visibility options")
               : tr("Right-click an item<br/>to access additional<br/>options");
  const QString toolTip =
    QString("<div align=\"left\" style=\"font-size:10pt;\"><!--&uarr;<br/>-->%1</div><br/>%2")
      .arg(text)
      .arg(picture);
  // One pixel below the row: under the middle of the visibility icon, or a sixth into the name
  // cell. A cell with left 10, width 60 and bottom 39 gives (40, 40) for the icon and (20, 40) for
  // the name.
  const QPoint point = visibility ? QPoint(rect.left() + rect.width() / 2, rect.bottom() + 1)
                                  : QPoint(rect.left() + rect.width() / 6, rect.bottom() + 1);
  QToolTip::showText(this->mapToGlobal(point), toolTip);
  return true;
}

//-----------------------------------------------------------------------------
// Item actions

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::renameCurrentItem()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  // Only the first selected item is renamed. Its ID is fixed before the dialog opens, so a
  // selection change in the meantime does not redirect the new name.
  const vtkIdType currentItemID = this->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }
  const QString oldName = d->itemName(currentItemID);
  QInputDialog dialog(this);
  dialog.setWindowTitle(tr("Rename ") + oldName);
  dialog.setLabelText(tr("New name:"));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextEchoMode(QLineEdit::Normal);
  dialog.setTextValue(oldName);
  // The hierarchy is tested again because the dialog runs an event loop, during which the scene
  // may be closed and the weak pointer become null.
  if (d->runDialog(&dialog) != QDialog::Accepted || !d->SubjectHierarchyNode)
  {
    return;
  }
  d->SubjectHierarchyNode->SetItemName(currentItemID, dialog.textValue().toUtf8().constData());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::deleteSelectedItems()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  // The selection changes while items disappear
  const QList<vtkIdType> itemsToDelete = d->SelectedItems;
  for (vtkIdType itemID : itemsToDelete)
  {
    // Tested in each round: a removal or the question dialog can make the hierarchy disappear. The
    // scene item is never deleted, though it can be the only entry when nothing is selected.
    if (!d->SubjectHierarchyNode || itemID == d->SubjectHierarchyNode->GetSceneItemID())
    {
      continue;
    }
    // A single selected item takes its children along without a question. For two or more, the
    // handler's setting decides whether to ask.
    bool deleteChildren = itemsToDelete.size() < 2 || handler->autoDeleteSubjectHierarchyChildren();
    if (!deleteChildren)
    {
      QMessageBox question(
        QMessageBox::Question, tr("Delete subject hierarchy branch?"),
        tr("The deleted subject hierarchy item has children. Do you want to remove those too?\n\n"
           "If you choose yes, the whole branch will be deleted, including all children.\n"
           "If you choose Yes to All, this question never appears again, and all subject "
           "hierarchy children are automatically deleted. This can be later changed in "
           "Application Settings."),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
      // "No" keeps the children but not the item: it is still removed below.
      question.setDefaultButton(QMessageBox::No);
      const int answer = d->runDialog(&question);
      if (answer == QMessageBox::Yes)
      {
        deleteChildren = true;
      }
      else if (answer == QMessageBox::YesToAll)
      {
        // Stored in the handler, which the next round of this loop reads, so the remaining items
        // are deleted without another question.
        handler->setAutoDeleteSubjectHierarchyChildren(true);
        deleteChildren = true;
      }
    }
    // A failure is logged and the loop goes on with the other items.
    if (!d->SubjectHierarchyNode->RemoveItem(itemID, true, deleteChildren))
    {
      qWarning().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to remove subject hierarchy item (ID:" << itemID
        << ", name:" << d->itemName(itemID) << ")";
    }
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::editCurrentItem()
{
  // Works on the first selected item. What editing means is up to the owner plug-in, so an item
  // without an owner can only be reported.
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  const vtkIdType currentItemID = this->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }
  qOrvexSubjectHierarchyAbstractPlugin* ownerPlugin =
    qOrvexSubjectHierarchyPluginHandler::instance()->getOwnerPluginForSubjectHierarchyItem(
      currentItemID);
  if (!ownerPlugin)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: Invalid owner plugin";
    return;
  }
  ownerPlugin->editProperties(currentItemID);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::hideSelectedItems()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  d->setVisibilityOfSelectedItems(qKivoSubjectHierarchyTreeViewPrivate::Hide);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::showSelectedItems()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  d->setVisibilityOfSelectedItems(qKivoSubjectHierarchyTreeViewPrivate::Show);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::toggleVisibilityOfSelectedItems()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Each branch top is toggled by its own state, so in a mixed selection the visible ones are
  // hidden and the hidden ones shown.
  d->setVisibilityOfSelectedItems(qKivoSubjectHierarchyTreeViewPrivate::Toggle);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::mousePressEvent(QMouseEvent* event)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Without a hierarchy the press is dropped and does not reach the base class either.
  if (!d->SubjectHierarchyNode)
  {
    return;
  }
  // The base class goes first, so the selection already matches the click when the visibility
  // changes.
  this->Superclass::mousePressEvent(event);
  if (event->button() == Qt::LeftButton)
  {
    this->clickDecoration(event);
  }
}

//-----------------------------------------------------------------------------
bool qKivoSubjectHierarchyTreeView::clickDecoration(QMouseEvent* event)
{
  // Returns true if the click hit an enabled visibility or colour icon, even if the button or
  // column leads to no action here.
  Q_D(qKivoSubjectHierarchyTreeView);
  const QPoint pos = event->pos();
  const QModelIndex index = this->indexAt(pos);
  if (!d->isOnEnabledDecoration(pos, index))
  {
    return false;
  }
  const vtkIdType itemID = d->SortFilterModel->subjectHierarchyItemFromIndex(index);
  const int column = index.column();
  // Icons in other columns, the transform column for instance, are left to the context menu.
  if (!itemID || (column != d->Model->visibilityColumn() && column != d->Model->colorColumn()))
  {
    return false;
  }
  // The colour is edited by double click through the terminology delegate
  if (event->button() == Qt::LeftButton && column == d->Model->visibilityColumn())
  {
    // Changes the clicked item alone, not the whole selection.
    d->setSubjectHierarchyItemVisibility(itemID, qKivoSubjectHierarchyTreeViewPrivate::Toggle);
  }
  return true;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::keyPressEvent(QKeyEvent* event)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (event->key() == Qt::Key_Space)
  {
    // A copy, because a toggle may run a scene batch and replace the selection while the loop is
    // going on.
    const QList<vtkIdType> items = d->SelectedItems;
    for (vtkIdType itemID : items)
    {
      d->setSubjectHierarchyItemVisibility(itemID, qKivoSubjectHierarchyTreeViewPrivate::Toggle);
    }
  }
  // The base class gets each key, space included, so its own keyboard handling is kept.
  this->Superclass::keyPressEvent(event);
}

//-----------------------------------------------------------------------------
// Transform menu

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::populateTransformContextMenuForItem(vtkIdType itemID)
{
  // Rebuilds the list of transforms on each call, since nodes may have been added, renamed or
  // removed, and sets the checks and enabled states from the branch of the given item.
  Q_D(qKivoSubjectHierarchyTreeView);
  if (!d->SubjectHierarchyNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }
  vtkKivoScene* scene = this->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  // Null if the item is not transformable. If it is a transform itself, it is left out of the list
  // below, as it cannot be its own parent.
  auto* ownNode =
    vtkKivoTransformableNode::SafeDownCast(d->SubjectHierarchyNode->GetItemDataNode(itemID));
  bool common = false;
  vtkKivoTransformNode* applied = d->appliedTransformToItem(itemID, common);

  // actions() returns a copy of the list, so entries can be taken out of the group while looping.
  for (QAction* action : d->TransformActionGroup->actions())
  {
    if (action != d->NoTransformAction)
    {
      d->TransformActionGroup->removeAction(action);
      d->TransformMenu->removeAction(action);
      // Taken out of menu and group at once but destroyed only by the event loop, so an action
      // whose signal is still being handled is not deleted under it.
      action->deleteLater();
    }
  }
  {
    const QSignalBlocker blocker(d->NoTransformAction);
    // Checked only if no transformable node of the branch has a transform. In a mixed branch
    // neither None nor a transform is checked.
    d->NoTransformAction->setChecked(common && !applied);
  }
  std::vector<vtkKivoNode*> transformNodes;
  scene->GetNodesByClass("vtkKivoTransformNode", transformNodes);
  for (vtkKivoNode* node : transformNodes)
  {
    auto* transformNode = vtkKivoTransformNode::SafeDownCast(node);
    if (!transformNode || transformNode == ownNode || transformNode->GetHideFromEditors())
    {
      continue;
    }
    auto* action =
      new QAction(QString::fromUtf8(transformNode->GetName() ? transformNode->GetName() : ""),
                  d->TransformMenu);
    // The ID identifies the node when the entry is chosen; names can occur twice or be missing.
    action->setData(QString::fromUtf8(transformNode->GetID()));
    action->setCheckable(true);
    action->setChecked(common && applied == transformNode);
    QObject::connect(action, &QAction::triggered, this,
                     &qKivoSubjectHierarchyTreeView::onTransformActionSelected);
    d->TransformMenu->addAction(action);
    d->TransformActionGroup->addAction(action);
  }

  {
    // toggled is connected to onTransformInteractionInViewToggled(), so without the blocker merely
    // opening the menu would change the transform's editor visibility.
    const QSignalBlocker blocker(d->TransformInteractionInViewAction);
    const bool enabled = common && applied;
    d->TransformInteractionInViewAction->setEnabled(enabled);
    // A transform without a display node counts as not interactive; the slot creates the node when
    // the action is switched on.
    auto* displayNode =
      enabled ? vtkKivoTransformDisplayNode::SafeDownCast(applied->GetDisplayNode()) : nullptr;
    d->TransformInteractionInViewAction->setChecked(displayNode &&
                                                    displayNode->GetEditorVisibility());
  }
  // Hardening is possible in a mixed branch too: if the parents differ, at least one of them is a
  // transform. Editing needs one transform common to the branch.
  d->HardenTransformAction->setEnabled(!common || applied);
  d->TransformEditPropertiesAction->setEnabled(common && applied);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onTransformActionSelected()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // The entries share this slot, so the sender tells which transform was chosen.
  auto* action = qobject_cast<QAction*>(this->sender());
  if (!action)
  {
    return;
  }
  // Held in a variable for the whole loop: the pointer from constData() is valid only as long as
  // the byte array exists.
  const QByteArray transformNodeID = action->data().toString().toUtf8();
  const QList<vtkIdType> items = d->SelectedItems;
  for (vtkIdType itemID : items)
  {
    d->applyTransformToItem(itemID, transformNodeID.constData());
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onTransformInteractionInViewToggled(bool on)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  // Works on the first transform found in the selection and does nothing if there is none.
  vtkKivoTransformNode* transformNode = d->firstAppliedTransformToSelectedItems();
  if (!transformNode)
  {
    return;
  }
  // Before asking for the display node, because a transform that was never displayed may have
  // none.
  transformNode->CreateDefaultDisplayNodes();
  if (auto* displayNode =
        vtkKivoTransformDisplayNode::SafeDownCast(transformNode->GetDisplayNode()))
  {
    displayNode->SetEditorVisibility(on);
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onTransformEditProperties()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  vtkKivoTransformNode* transformNode = d->firstAppliedTransformToSelectedItems();
  if (!transformNode)
  {
    return;
  }
  // The transform's properties are edited in its own module, so this only asks the application to
  // open it.
  if (qOrvexApplication* app = qOrvexApplication::application())
  {
    app->openNodeModule(transformNode, QString(), QString());
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onCreateNewTransform()
{
  Q_D(qKivoSubjectHierarchyTreeView);
  vtkKivoScene* scene = this->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  // The node is created before the selection is visited, so the selected branches share this one
  // transform.
  auto* transformNode =
    vtkKivoTransformNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTransformNode", ""));
  if (!transformNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": failed to create new transform node";
    return;
  }
  // A copy of the selection, as applying a transform raises hierarchy events to which other slots
  // respond.
  const QList<vtkIdType> items = d->SelectedItems;
  for (vtkIdType itemID : items)
  {
    d->applyTransformToItem(itemID, transformNode->GetID());
  }
}

//-----------------------------------------------------------------------------
// Reference highlighting

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::changeEvent(QEvent* event)
{
  Q_D(qKivoSubjectHierarchyTreeView);
  if (event->type() == QEvent::PaletteChange)
  {
    d->updateColors();
    // Colours are renewed first, then the highlight is painted with them. This goes through the
    // full selection handling, so the current item signals are emitted again although the items
    // are the same.
    this->onSelectionChanged(QItemSelection(), QItemSelection());
  }
  this->Superclass::changeEvent(event);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeView::onSubjectHierarchyItemTransformModified(vtkObject* caller,
                                                                            void*)
{
  // Updates only the highlight of transform items when a transform is applied or removed. The
  // references of other items have not changed, so the full pass over the scene is spared.
  Q_D(qKivoSubjectHierarchyTreeView);
  auto* shNode = vtkKivoSubjectHierarchyNode::SafeDownCast(caller);
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    return;
  }
  vtkKivoScene* scene = shNode->GetScene();
  if (!d->HighlightReferencedItems || !scene)
  {
    return;
  }
  std::vector<vtkKivoNode*> transformNodes;
  scene->GetNodesByClass("vtkKivoTransformNode", transformNodes);
  for (vtkKivoNode* transformNode : transformNodes)
  {
    // Hidden transforms are left as they are.
    if (transformNode->GetHideFromEditors())
    {
      continue;
    }
    const vtkIdType transformItemID = shNode->GetItemByDataNode(transformNode);
    d->setItemBackground(transformItemID, Qt::transparent);
    // The brush has just been cleared, so the entry goes too; removeAll() also handles an ID that
    // was listed more than once.
    d->HighlightedItems.removeAll(transformItemID);
  }
  // Only the direct parent transform of each selected item is marked, not the transforms above it.
  for (vtkIdType itemID : d->SelectedItems)
  {
    auto* transformable = vtkKivoTransformableNode::SafeDownCast(shNode->GetItemDataNode(itemID));
    vtkKivoTransformNode* parent =
      transformable ? transformable->GetParentTransformNode() : nullptr;
    if (!parent)
    {
      continue;
    }
    const vtkIdType transformItemID = shNode->GetItemByDataNode(parent);
    d->setItemBackground(transformItemID, Qt::yellow);
    // Listed so that the next highlight clears it. Two selected items under one transform list it
    // twice, which does no harm to the clearing.
    d->HighlightedItems << transformItemID;
  }
}

#include "moc_qKivoSubjectHierarchyTreeView.cpp"
