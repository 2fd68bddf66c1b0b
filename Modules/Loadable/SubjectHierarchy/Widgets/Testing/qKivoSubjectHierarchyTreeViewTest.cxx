// The subject hierarchy tree view on the application's scene, shown under Xvfb: the selection
// handed to the plug-in handler, the root item, the plug-in context menus opened by right-clicks
// on real rows, the item actions, the transform menu and the colouring of referenced rows. Menus,
// the rename dialog and the branch question are answered through the view's seams.

#include "qKivoSubjectHierarchyTreeView.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qKivoSubjectHierarchyMenuTesting.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "qKivoItemDelegate.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoTableNode.h"
#include "vtkKivoTransformDisplayNode.h"
#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace
{
/// Claims every item with a fixed confidence and offers one item, scene and visibility action;
/// records the visibility it is given and whether the scene was in a batch at the time.
class MenuPlugin : public qOrvexSubjectHierarchyTestingPlugin
{
public:
  // The "*" key gives every item the same confidence. init() registers "Menus" with 0.5 and
  // "Other" with 0.3, so "Menus" becomes the owner of new items and the tests read the owner's
  // calls from it.
  MenuPlugin(const QString& name, double confidence)
    : qOrvexSubjectHierarchyTestingPlugin(name, QHash<QString, double>{ { "*", confidence } })
  {
    // The actions exist from construction on, so the const getters below can hand out the same
    // pointers every time. Their visibility is switched later, for the item a menu is opened on.
    this->ItemAction = this->makeAction("item");
    this->SceneAction = this->makeAction("scene");
    this->VisibilityAction = this->makeAction("visibility");
  }
  // The text and the object name come from the plug-in's name and the kind: for "Menus" and "item"
  // they are "Menus item action" and "Menus_item". The plug-in is the parent and deletes the
  // action with itself.
  QAction* makeAction(const QString& kind)
  {
    auto* action = new QAction(QString("%1 %2 action").arg(this->m_Name, kind), this);
    action->setObjectName(QString("%1_%2").arg(this->m_Name, kind));
    return action;
  }
  QList<QAction*> itemContextMenuActions() const override { return { this->ItemAction }; }
  QList<QAction*> sceneContextMenuActions() const override { return { this->SceneAction }; }
  QList<QAction*> visibilityContextMenuActions() const override
  {
    return { this->VisibilityAction };
  }
  // Exactly one of the two actions stays visible: the scene action for the scene item, the item
  // action for anything else. Without a hierarchy node the item counts as an ordinary one.
  // emptySpaceOpensSceneMenu and the node menu tests depend on this split.
  void showContextMenuActionsForItem(vtkIdType itemID) override
  {
    vtkKivoSubjectHierarchyNode* shNode =
      qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
    const bool scene = shNode && itemID == shNode->GetSceneItemID();
    this->ItemAction->setVisible(!scene);
    this->SceneAction->setVisible(scene);
  }
  void showVisibilityContextMenuActionsForItem(vtkIdType) override
  {
    this->VisibilityAction->setVisible(true);
  }
  // Borrows the default plug-in's icons, so rows owned by this plug-in have an eye like other
  // rows. The tests aim their clicks at that decoration.
  QIcon visibilityIcon(int visible) override
  {
    return qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->visibilityIcon(
      visible);
  }
  // Appears in the role sub-menu, where selectRoleSubMenu expects "Menus role: 'A', (50%)".
  const QString roleForPlugin() const override { return this->m_Name + " role"; }
  // Both records are made before the base class is called, at the moment the view asks for the
  // change. The batch state has to be sampled here, because the batch is already closed again when
  // the view's method returns. The two lists grow together, so equal positions belong to the same
  // call.
  void setDisplayVisibility(vtkIdType itemID, int visible) override
  {
    this->VisibilityCalls << qMakePair(itemID, visible);
    this->InBatch << qOrvexCoreApplication::application()->kivoScene()->IsBatchProcessing();
    this->qOrvexSubjectHierarchyTestingPlugin::setDisplayVisibility(itemID, visible);
  }

  // The three actions are children of the plug-in and must not be deleted separately.
  QAction* ItemAction;
  QAction* SceneAction;
  QAction* VisibilityAction;
  // Pairs of item ID and requested visibility, in call order. Tests that check several steps clear
  // the list between them.
  QList<QPair<vtkIdType, int>> VisibilityCalls;
  QList<bool> InBatch;
};

/// What a context menu showed: its object name and its visible actions' texts.
struct OpenedMenu
{
  // The object name tells the menus apart: "nodeMenuTreeView", "sceneMenuTreeView",
  // "visibilityMenuTreeView" or "transformMenuTreeView".
  QString Name;
  // A copy of the texts as they were on opening. It keeps its value when a triggered action or a
  // later menu changes which actions are visible.
  QStringList Visible;
  // Points to the view's own menu and is not owned here. selectRoleSubMenu and transformMenu read
  // its actions after the right-click has returned, so the view must still exist at that point.
  QMenu* Menu = nullptr;
};

} // namespace

class qKivoSubjectHierarchyTreeViewTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Set anew by init() for each test. After the scene is cleared within a test, look the node up
  // again instead of using this pointer, as batchKeepsAndCloseClearsSelection does.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // The owner of the items the tests create, because its confidence of 0.5 beats the 0.3 of
  // OtherPlugin. It is registered with the handler and not deleted by the test.
  MenuPlugin* Plugin = nullptr;
  MenuPlugin* OtherPlugin = nullptr;
  // Created by init() and released by cleanup(). A test may reset it earlier to check what the
  // view's destruction does.
  QScopedPointer<qKivoTestingSubjectHierarchyTreeView> View;
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> Terminologies;
  // One entry per menu the view ran, in order. A test that right-clicks twice finds the second
  // menu at index 1.
  QList<OpenedMenu> Opened;
  /// Run on each opened menu; may trigger one of its actions.
  std::function<void(QMenu*)> OnMenu;

  vtkIdType sceneItem() const { return this->Hierarchy->GetSceneItemID(); }
  // A parent of 0 stands for the scene item. The scene holds its own reference to the node, so the
  // table outlives the local vtkNew. The hierarchy item is created explicitly and its ID is what
  // the tests work with.
  vtkIdType addTable(const char* name, vtkIdType parent = 0)
  {
    vtkNew<vtkKivoTableNode> table;
    table->SetName(name);
    this->Scene->AddNode(table);
    return this->Hierarchy->CreateItem(parent ? parent : this->sceneItem(), table);
  }
  // The transform is referenced by its node ID, so it must already be in the scene, as
  // addTransform() guarantees. Models serve as the transformable items in these tests, while
  // tables stand for items that cannot be transformed.
  vtkIdType addModel(const char* name, vtkIdType parent = 0,
                     vtkKivoTransformNode* transform = nullptr)
  {
    vtkNew<vtkKivoModelNode> model;
    model->SetName(name);
    this->Scene->AddNode(model);
    if (transform)
    {
      model->SetAndObserveTransformNodeID(transform->GetID());
    }
    return this->Hierarchy->CreateItem(parent ? parent : this->sceneItem(), model);
  }
  // The returned pointer stays valid after the local vtkNew is gone because the scene keeps a
  // reference. No hierarchy item is made here; tests that need a row for the transform create one
  // themselves.
  vtkKivoTransformNode* addTransform(const char* name)
  {
    vtkNew<vtkKivoLinearTransformNode> transform;
    transform->SetName(name);
    this->Scene->AddNode(transform);
    return transform;
  }
  vtkIdType addFolder(const char* name, vtkIdType parent = 0)
  {
    return this->Hierarchy->CreateFolderItem(parent ? parent : this->sceneItem(), name);
  }
  vtkKivoNode* dataNode(vtkIdType itemID) const { return this->Hierarchy->GetItemDataNode(itemID); }

  /// Binds the view to the scene and shows it.
  void showView()
  {
    // Call this before using cell positions or sending clicks, since these need a laid out,
    // exposed window. A failing QVERIFY inside this helper marks the test as failed but only
    // leaves the helper, so the calling test function carries on.
    this->View->setKivoScene(this->Scene);
    this->View->resize(700, 500);
    this->View->show();
    QVERIFY(QTest::qWaitForWindowExposed(this->View.data()));
  }
  // The index belongs to the proxy model, the one the view displays. It is invalid for an item
  // that is filtered out, which filteredAndClearedHighlights uses as its check.
  QModelIndex index(vtkIdType itemID, int column = 0) const
  {
    return this->View->sortFilterProxyModel()->indexFromSubjectHierarchyItem(itemID, column);
  }
  /// The middle of the item's eye, colour swatch or transform icon (viewport coordinates).
  QPoint decoration(vtkIdType itemID, int column) const
  {
    return this->View->decorationRect(this->index(itemID, column)).center();
  }
  QPoint nameCell(vtkIdType itemID) const
  {
    return this->View->visualRect(this->index(itemID, 0)).center();
  }
  void rightClick(const QPoint& pos)
  {
    // The event is delivered synchronously, so the menu runner set in init() has finished, OnMenu
    // included, when this returns. A test can therefore inspect Opened on the next line.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                            this->View->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(this->View->viewport(), &event);
  }
  void leftClick(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // The position is in viewport coordinates, as returned by nameCell() and decoration().
    // ControlModifier adds a row to the selection.
    QTest::mouseClick(this->View->viewport(), Qt::LeftButton, modifiers, pos);
  }
  QColor background(vtkIdType itemID) const
  {
    // Reads the source model instead of the proxy, so a filtered-out row can be checked too. An
    // invalid colour means that the row has no background brush, while a highlight that was set
    // and then cleared reads as Qt::transparent. The tests tell these two states apart.
    QStandardItem* item =
      this->View->model()->itemFromSubjectHierarchyItem(itemID, this->View->model()->nameColumn());
    const QVariant brush = item ? item->data(Qt::BackgroundRole) : QVariant();
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
  }
  // Changes just the text and base colours: black on white, or white on a dark grey of 30, 30, 30.
  // The view picks its highlight colours to suit, as darkPaletteRecoloursAtOnce checks.
  static QPalette palette(bool dark)
  {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, dark ? QColor(Qt::white) : QColor(Qt::black));
    palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(Qt::white));
    return palette;
  }
  /// The rows the view shows, in order, indented by depth, with the expansion of the rows that
  /// have children.
  static QStringList shownRows(const qKivoSubjectHierarchyTreeView& view, const QModelIndex& parent,
                               int depth = 0)
  {
    // Walks the proxy model recursively, so the children of a collapsed row are listed as well,
    // below a parent marked "[-]". A change under a collapsed folder therefore still shows up in
    // the list. A table A1 in an expanded folder Open gives "Open [+]" followed by "  A1".
    QStringList rows;
    const QAbstractItemModel* model = view.sortFilterProxyModel();
    for (int row = 0; row < model->rowCount(parent); ++row)
    {
      const QModelIndex index = model->index(row, 0, parent);
      QString text = QString(depth * 2, ' ') + index.data().toString();
      if (model->rowCount(index) > 0)
      {
        // Rows without children get no marker, so a folder that gains its first child or loses its
        // last one also changes its text.
        text += view.isExpanded(index) ? " [+]" : " [-]";
      }
      rows << text << shownRows(view, index, depth + 1);
    }
    return rows;
  }
  /// Saves a picture of the view for the test's artefacts and returns it.
  QImage picture(const QString& name)
  {
    // grab() renders the whole widget, header included, so image positions are relative to the
    // view and not to its viewport. A failure to save is ignored, since the returned image is what
    // a test checks.
    const QImage image = this->View->grab().toImage();
    QDir().mkpath(QDir::current().filePath("Pictures"));
    image.save(QDir::current().filePath(QString("Pictures/%1.png").arg(name)));
    return image;
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void currentItemsFollowSelection();
  void noneRowStandsForEmptySelection();
  void batchKeepsAndCloseClearsSelection();
  void rootItemShownAsSingleTopRow();
  void expansionIsStoredOnTheItem();
  void singleChangesEqualARebuild_data();
  void singleChangesEqualARebuild();

  void noMenuWhenDisabled();
  void pluginRegisteredLaterJoinsTheMenus();
  void pluginLists_data();
  void pluginLists();
  void emptySpaceOpensSceneMenu();
  void eyeOpensVisibilityOrSelectionMenu();
  void editPropertiesFollowsOwnerAndFlag_data();
  void editPropertiesFollowsOwnerAndFlag();
  void selectRoleSubMenu();
  void hintNeedsAnItem();

  void renameAsksForTheName_data();
  void renameAsksForTheName();
  void deleteSingleBranchWithoutQuestion();
  void deleteSeveralAsksPerItem();
  void visibilityOfSelection();
  void eyeClickTogglesOnlyItsRow();
  void largeBranchChangesInOneBatch_data();
  void largeBranchChangesInOneBatch();
  void transformMenu_data();
  void transformMenu();
  void createNewTransformForSelection();

  void referencesAreColoured();
  void darkPaletteRecoloursAtOnce();
  void filteredAndClearedHighlights();
  void transformChangeMovesHighlight();
  void highlightingOff();
};

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::init()
{
  // The order matters: the handler is restarted on the scene first, the two plug-ins are
  // registered with it, then the logic is set, and the view is created last, when everything it
  // draws on exists.
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  QVERIFY(this->Hierarchy);
  // Ownership follows the higher confidence. Swapping the two values would send the visibility and
  // edit calls to OtherPlugin, and the tests that read them from Plugin would fail.
  this->Plugin = new MenuPlugin("Menus", 0.5);
  QVERIFY(handler->registerPlugin(this->Plugin));
  this->OtherPlugin = new MenuPlugin("Other", 0.3);
  QVERIFY(handler->registerPlugin(this->OtherPlugin));
  // The colour cells' tooltips come from the terminologies logic
  this->Terminologies = vtkSmartPointer<vtkOrvexTerminologiesModuleLogic>::New();
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           this->Terminologies);
  this->View.reset(new qKivoTestingSubjectHierarchyTreeView);
  // Pins the light palette so the expected highlight colours do not depend on the desktop theme of
  // the machine running the test.
  this->View->setPalette(palette(false));
  this->Opened.clear();
  this->OnMenu = nullptr;
  // Stands in for showing the menu, which would otherwise wait for a user. The lambda captures
  // this, which is fine because cleanup() destroys the view while the test object lives on.
  this->View->setMenuRunner(
    [this](QMenu* menu, const QPoint&)
    {
      // The menu is recorded before OnMenu runs, so the entry shows what the user would have seen,
      // not the state after an action has been triggered.
      this->Opened << OpenedMenu{ menu->objectName(), qKivoTestingVisibleTexts(menu), menu };
      if (this->OnMenu)
      {
        this->OnMenu(menu);
      }
    });
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::cleanup()
{
  // The view goes first, while the handler and the scene still exist. Its destruction affects the
  // handler, which must stop reporting it as the current tree view.
  this->View.reset();
  // Answering Yes to All in deleteSeveralAsksPerItem switches this on. It is reset here so the
  // answer does not carry over into a test that expects to be asked.
  qOrvexSubjectHierarchyPluginHandler::instance()->setAutoDeleteSubjectHierarchyChildren(false);
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
  // The application logic outlives the test, so its entry is removed before the reference held
  // here is dropped.
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           nullptr);
  this->Terminologies = nullptr;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::currentItemsFollowSelection()
{
  const vtkIdType a = this->addTable("A");
  const vtkIdType b = this->addTable("B");
  this->showView();
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();

  // Both signals write into one list, so their relative order can be compared and not just their
  // counts.
  QStringList order;
  QObject::connect(this->View.data(), &qKivoSubjectHierarchyTreeView::currentItemChanged,
                   [&order](vtkIdType id) { order << QString("item %1").arg(id); });
  QObject::connect(this->View.data(), &qKivoSubjectHierarchyTreeView::currentItemsChanged,
                   [&order](QList<vtkIdType> ids)
                   { order << QString("items %1").arg(ids.size()); });

  // B is clicked before A although A is the upper row. The result { b, a } shows that the
  // selection keeps the order of selecting and that the current item is the first one selected.
  this->leftClick(this->nameCell(b));
  this->leftClick(this->nameCell(a), Qt::ControlModifier);
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ b, a }));
  QCOMPARE(handler->currentItems(), QList<vtkIdType>({ b, a }));
  QCOMPARE(this->View->currentItem(), b);
  QCOMPARE(this->View->currentNode(), this->dataNode(b));
  // Each click reports the single item first and then the list. The second click reports B again,
  // because B is still the first of the two selected items.
  QCOMPARE(order, QStringList({ QString("item %1").arg(b), "items 1", QString("item %1").arg(b),
                                "items 2" }));

  // An item without a visible row clears the selection: the scene item stands for it
  this->View->setNameFilter("A");
  // The name filter "A" leaves B without a row, so there is nothing to select for it. Without a
  // "None" row the selection then falls back to the scene item, in the view as well as in the
  // handler.
  this->View->setCurrentItem(b);
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ this->sceneItem() }));
  QCOMPARE(handler->currentItems(), QList<vtkIdType>({ this->sceneItem() }));

  // The vtkIdList overload of currentItems() appends to the list and does not clear it. The list
  // already holds A from the setter, so reading the selection back gives two entries, both A.
  // Callers that want only the selection must pass an empty list.
  vtkNew<vtkIdList> list;
  list->InsertNextId(a);
  this->View->setCurrentItems(list);
  this->View->currentItems(list);
  QCOMPARE(list->GetNumberOfIds(), vtkIdType(2));
  QCOMPARE(list->GetId(1), a);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::noneRowStandsForEmptySelection()
{
  const vtkIdType a = this->addTable("A");
  // With the "None" row enabled, an empty selection is reported as item 0 and not as the scene
  // item.
  this->View->setNoneEnabled(true);
  this->showView();
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  QCOMPARE(this->View->noneDisplay(), QString("None"));

  QSignalSpy items(this->View.data(), &qKivoSubjectHierarchyTreeView::currentItemsChanged);
  this->View->setCurrentItem(a);
  // A is selected first so that going to 0 is a real change and emits the signal checked below.
  this->View->setCurrentItem(0);
  QCOMPARE(items.last().first().value<QList<vtkIdType>>(), QList<vtkIdType>({ 0 }));
  QCOMPARE(handler->currentItems(), QList<vtkIdType>({ 0 }));

  // The "None" row is the first row under the scene
  const QRect noneRect = this->View->visualRect(
    this->View->sortFilterProxyModel()->index(0, 0, this->View->rootIndex()));
  this->leftClick(noneRect.center());
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ 0 }));
  // Even with the Control key, choosing a real item drops "None" from the selection: the result is
  // { a }, not { 0, a }.
  this->leftClick(this->nameCell(a), Qt::ControlModifier);
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ a }));
  QCOMPARE(handler->currentItems(), QList<vtkIdType>({ a }));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::batchKeepsAndCloseClearsSelection()
{
  // The file to import is written by a separate scene. The inner block releases that scene before
  // the application's scene reads the file.
  QTemporaryDir dir;
  const QString sceneFile = dir.filePath("Other.kivo");
  {
    vtkNew<vtkKivoScene> other;
    vtkNew<vtkKivoTableNode> table;
    table->SetName("Imported");
    other->AddNode(table);
    QVERIFY(other->Commit(sceneFile.toUtf8().constData()));
  }
  const vtkIdType a = this->addTable("A");
  const vtkIdType b = this->addTable("B");
  this->showView();
  this->View->setCurrentItems(QList<vtkIdType>{ a, b });
  QSignalSpy items(this->View.data(), &qKivoSubjectHierarchyTreeView::currentItemsChanged);

  // Import() adds the file's nodes to the scene and keeps the existing ones, so A and B still have
  // their item IDs and must still be selected afterwards.
  this->Scene->SetURL(sceneFile.toUtf8().constData());
  QVERIFY(this->Scene->Import());
  QVERIFY(this->Scene->GetFirstNodeByName("Imported"));
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ a, b }));
  QCOMPARE(qOrvexSubjectHierarchyPluginHandler::instance()->currentItems(),
           QList<vtkIdType>({ a, b }));
  // Checks the highlighted row in the selection model as well. The stored item list alone could be
  // right while the view shows nothing selected.
  QVERIFY(
    this->View->selectionModel()->isRowSelected(this->index(a).row(), this->index(a).parent()));

  // Clearing the scene leaves an empty selection, without falling back to the scene item. The
  // hierarchy node is then looked up again, and the view must have moved to that node and taken
  // its scene item as the root.
  this->Scene->Clear(0);
  QVERIFY(this->View->currentItems().isEmpty());
  vtkKivoSubjectHierarchyNode* shNode =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(this->Scene);
  QCOMPARE(this->View->subjectHierarchyNode(), shNode);
  QCOMPARE(this->View->rootItem(), shNode->GetSceneItemID());
  QCOMPARE(this->View->model()->kivoScene(), this->Scene);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::rootItemShownAsSingleTopRow()
{
  const vtkIdType folder = this->addFolder("Folder");
  this->addTable("Inside 1", folder);
  const vtkIdType inside = this->addTable("Inside 2", folder);
  this->addTable("Outside");
  this->showView();
  QCOMPARE(this->View->rootItem(), this->sceneItem());
  // Folder, Inside 1, Inside 2 and Outside make four. The scene item itself is not counted.
  QCOMPARE(this->View->displayedItemCount(), 4);

  this->View->setShowRootItem(true);
  this->View->setRootItem(folder);
  QAbstractItemModel* proxy = this->View->sortFilterProxyModel();
  // Reads rootIndex() on every call, because the view moves it whenever the root item or its
  // display changes. A stored index would describe the earlier layout.
  auto topRows = [&]()
  {
    QList<vtkIdType> rows;
    for (int row = 0; row < proxy->rowCount(this->View->rootIndex()); ++row)
    {
      rows << this->View->sortFilterProxyModel()->subjectHierarchyItemFromIndex(
        proxy->index(row, 0, this->View->rootIndex()));
    }
    return rows;
  };
  QCOMPARE(topRows(), QList<vtkIdType>({ folder }));
  QCOMPARE(this->View->rootItem(), folder);
  // The folder's own row counts along with its two children, which gives 3. Outside lies beyond
  // the root and is left out.
  QCOMPARE(this->View->displayedItemCount(), 3);
  this->picture("RootItem");

  // With the root row hidden, the folder's two children become the top rows. The root item itself
  // stays the same while the option is switched off and on.
  this->View->setShowRootItem(false);
  QCOMPARE(this->View->rootItem(), folder);
  QCOMPARE(topRows().size(), 2);
  this->View->setShowRootItem(true);
  QCOMPARE(this->View->rootItem(), folder);
  QCOMPARE(topRows(), QList<vtkIdType>({ folder }));

  // A filter change re-applies the root item
  this->View->setNameFilter("Inside 2");
  QCOMPARE(this->View->rootItem(), folder);
  QCOMPARE(topRows(), QList<vtkIdType>({ folder }));
  // The filter leaves Inside 2, and the root folder's row stays above it, so the count is 2.
  QCOMPARE(this->View->displayedItemCount(), 2);
  Q_UNUSED(inside);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::expansionIsStoredOnTheItem()
{
  const vtkIdType folder = this->addFolder("Folder");
  this->addTable("Inside", folder);
  this->showView();
  // A new folder starts out expanded, so the collapse that follows is a real change.
  QVERIFY(this->View->isExpanded(this->index(folder)));

  this->View->collapse(this->index(folder));
  QVERIFY(!this->Hierarchy->GetItemExpanded(folder));
  // An empty batch makes the view rebuild its rows. The folder can only come back collapsed if the
  // state was read from its hierarchy item, since the old rows are gone.
  this->Scene->StartState(vtkKivoScene::BatchProcessState);
  this->Scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(!this->View->isExpanded(this->index(folder)));

  this->View->expand(this->index(folder));
  QVERIFY(this->Hierarchy->GetItemExpanded(folder));
  this->Scene->StartState(vtkKivoScene::BatchProcessState);
  this->Scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(this->View->isExpanded(this->index(folder)));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::singleChangesEqualARebuild_data()
{
  // Each value names one branch of the if chain in the test function. A new row here needs a
  // matching branch there, or the check that the rows changed fails.
  QTest::addColumn<QString>("change");
  QTest::newRow("a table added under a collapsed folder") << "add under collapsed";
  QTest::newRow("a folder with a child added under a collapsed folder") << "add branch";
  QTest::newRow("a table moved from an open folder into a collapsed one") << "move";
  QTest::newRow("a table moved before its first sibling") << "reorder";
  QTest::newRow("the middle child of a folder removed") << "remove middle";
  QTest::newRow("a folder with children removed") << "remove branch";
  QTest::newRow("a table renamed through its node") << "rename";
  QTest::newRow("a collapsed folder expanded through its item") << "expand";
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::singleChangesEqualARebuild()
{
  QFETCH(QString, change);
  // The starting tree is Open with A1, A2 and A3, then Shut with B1 and the folder Inner holding
  // C1, then Last. Each run makes one change, compares the incrementally updated rows with a full
  // rebuild and so catches updates that miss a row or place it wrongly.
  const vtkIdType open = this->addFolder("Open");
  const vtkIdType a1 = this->addTable("A1", open);
  const vtkIdType a2 = this->addTable("A2", open);
  const vtkIdType a3 = this->addTable("A3", open);
  const vtkIdType shut = this->addFolder("Shut");
  this->addTable("B1", shut);
  const vtkIdType inner = this->addFolder("Inner", shut);
  this->addTable("C1", inner);
  this->addTable("Last");
  this->showView();
  // Collapsed after showing, so that the changes below it reach rows the view does not currently
  // display.
  this->View->collapse(this->index(shut));
  const QStringList before = shownRows(*this->View, this->View->rootIndex());
  QVERIFY(before.contains("Shut [-]"));

  if (change == "add under collapsed")
  {
    this->addTable("B2", shut);
  }
  else if (change == "add branch")
  {
    // The inner call runs first, so the view sees two insertions: the folder Added under Shut,
    // then D1 inside it.
    this->addTable("D1", this->addFolder("Added", shut));
  }
  else if (change == "move")
  {
    this->Hierarchy->SetItemParent(a2, shut);
  }
  else if (change == "reorder")
  {
    // A3 goes in front of A1, which turns the order A1, A2, A3 into A3, A1, A2.
    QVERIFY(this->Hierarchy->MoveItem(a3, a1));
  }
  else if (change == "remove middle")
  {
    // Removes the data node and not the hierarchy item, so the row has to disappear as a
    // consequence of the node leaving the scene.
    this->Scene->RemoveNode(this->dataNode(a2));
  }
  else if (change == "remove branch")
  {
    QVERIFY(this->Hierarchy->RemoveItem(inner, true, true));
  }
  else if (change == "rename")
  {
    this->dataNode(a3)->SetName("Renamed");
  }
  else if (change == "expand")
  {
    // The flag is set on the hierarchy item and then announced with ItemModified(). The view is
    // not called directly, so it has to pick the new state up from the item.
    this->Hierarchy->SetItemExpanded(shut, true);
    this->Hierarchy->ItemModified(shut);
  }
  const QStringList after = shownRows(*this->View, this->View->rootIndex());
  // Makes sure the view reacted before the rebuild. Without this check, a view that ignored the
  // change would only be noticed at the comparison further down.
  QVERIFY(after != before);

  // Every item is found at its own row
  std::vector<vtkIdType> items;
  // The recursive list covers items at every depth. Going from item to index and back must end at
  // the same item; a stale index after a move or removal would lead to a neighbour.
  this->Hierarchy->GetItemChildren(this->sceneItem(), items, true);
  qKivoSubjectHierarchyModel* model = this->View->model();
  for (vtkIdType item : items)
  {
    QCOMPARE(model->subjectHierarchyItemFromIndex(model->indexFromSubjectHierarchyItem(item)),
             item);
  }

  // The end of a batch process rebuilds the rows from the hierarchy
  this->Scene->StartState(vtkKivoScene::BatchProcessState);
  this->Scene->EndState(vtkKivoScene::BatchProcessState);
  QCOMPARE(after, shownRows(*this->View, this->View->rootIndex()));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::noMenuWhenDisabled()
{
  const vtkIdType a = this->addTable("A");
  this->showView();
  this->View->setContextMenuEnabled(false);
  // A row and the empty space below it lead to different menus, so both are tried with the context
  // menu switched off.
  this->rightClick(this->nameCell(a));
  this->rightClick(QPoint(10, this->View->viewport()->height() - 5));
  QVERIFY(this->Opened.isEmpty());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::pluginRegisteredLaterJoinsTheMenus()
{
  const vtkIdType a = this->addTable("A");
  this->showView();
  this->View->setCurrentItem(a);
  // Created and registered after the view exists, so its action can only appear if the view
  // notices the newer registration and builds its menus again.
  auto* late = new MenuPlugin("Late", 0.1);
  QTest::qWait(2); // a registration time after the view's menu build
  QVERIFY(qOrvexSubjectHierarchyPluginHandler::instance()->registerPlugin(late));
  this->rightClick(this->nameCell(a));
  QCOMPARE(this->Opened.size(), 1);
  QCOMPARE(this->Opened[0].Name, QString("nodeMenuTreeView"));
  QVERIFY2(this->Opened[0].Visible.contains("Late item action"),
           qPrintable(this->Opened[0].Visible.join(", ")));
  // The fixed actions come first, then the plug-ins' actions in order of registration, which here
  // is also the order of falling confidence.
  QCOMPARE(this->Opened[0].Visible, QStringList({ "Rename", "Delete", "Menus item action",
                                                  "Other item action", "Late item action" }));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::pluginLists_data()
{
  // An empty list means no restriction. The itemActions column holds what follows Rename and
  // Delete in the node menu; the roles column holds plug-in names in sub-menu order, with Default
  // last.
  QTest::addColumn<QStringList>("allow");
  QTest::addColumn<QStringList>("block");
  QTest::addColumn<QStringList>("itemActions");
  QTest::addColumn<QStringList>("roles");
  QTest::newRow("no lists: every plug-in")
    << QStringList() << QStringList() << QStringList({ "Menus item action", "Other item action" })
    << QStringList({ "Menus", "Other", "Default" });
  QTest::newRow("allow list of one: that one and Default")
    << QStringList({ "Other" }) << QStringList() << QStringList({ "Other item action" })
    << QStringList({ "Other", "Default" });
  QTest::newRow("block list with Default: Default stays")
    << QStringList() << QStringList({ "Menus", "Default" }) << QStringList({ "Other item action" })
    << QStringList({ "Other", "Default" });
  // "menus" matches no plug-in, yet the allow list is not empty, so "Menus" and "Other" are both
  // shut out. Just Rename and Delete remain in the menu, and Default as the role.
  QTest::newRow("names are case sensitive")
    << QStringList({ "menus" }) << QStringList() << QStringList() << QStringList({ "Default" });
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::pluginLists()
{
  QFETCH(QStringList, allow);
  QFETCH(QStringList, block);
  QFETCH(QStringList, itemActions);
  QFETCH(QStringList, roles);
  const vtkIdType a = this->addTable("A");
  // The deprecated name behaves as the allow list
  QTest::ignoreMessage(QtWarningMsg, "qKivoSubjectHierarchyTreeView::setPluginWhitelist is "
                                     "deprecated. Use setPluginAllowlist instead.");
  this->View->setPluginWhitelist(allow);
  this->View->setPluginBlocklist(block);
  // The lists take effect at the next build, which a later registration brings
  QTest::qWait(2);
  // This plug-in serves only to give the handler a newer registration time than the view's last
  // menu build. Without it the lists set above would not show in the menu.
  QVERIFY(qOrvexSubjectHierarchyPluginHandler::instance()->registerPlugin(
    new qOrvexSubjectHierarchyTestingPlugin("Unused")));
  // The extra plug-in is blocked before the menu opens, otherwise it would join the list of roles
  // compared below.
  this->View->setPluginBlocklist(block + QStringList({ "Unused" }));
  this->showView();
  this->View->setCurrentItem(a);
  this->rightClick(this->nameCell(a));
  QCOMPARE(this->Opened.size(), 1);
  QCOMPARE(this->Opened[0].Visible, QStringList({ "Rename", "Delete" }) + itemActions);

  // Looked up by object name, because the role sub-menu is not visible by default and so is
  // missing from the recorded texts. The plug-in name is read from each action's data.
  QMenu* subMenu = this->View->findChild<QMenu*>("nodeMenuTreeView")
                     ->findChild<QAction*>("SelectRoleAction")
                     ->menu();
  QStringList listed;
  for (QAction* action : subMenu->actions())
  {
    listed << action->data().toString();
  }
  QCOMPARE(listed, roles);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::emptySpaceOpensSceneMenu()
{
  const vtkIdType a = this->addTable("A");
  this->showView();
  // A stays selected while the empty space is clicked. The scene menu must open all the same, so
  // the place of the click decides and not the selection.
  this->View->setCurrentItem(a);
  QVERIFY(!qOrvexSubjectHierarchyPluginHandler::instance()->currentTreeView());
  this->rightClick(QPoint(20, this->View->viewport()->height() - 10));
  QCOMPARE(this->Opened.size(), 1);
  QCOMPARE(this->Opened[0].Name, QString("sceneMenuTreeView"));
  // The item actions are missing because MenuPlugin hides them for the scene item.
  QCOMPARE(this->Opened[0].Visible, QStringList({ "Menus scene action", "Other scene action" }));
  QCOMPARE(qOrvexSubjectHierarchyPluginHandler::instance()->currentTreeView(),
           static_cast<qKivoSubjectHierarchyTreeView*>(this->View.data()));
  // A view that goes is no longer the current one
  this->View.reset();
  QVERIFY(!qOrvexSubjectHierarchyPluginHandler::instance()->currentTreeView());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::eyeOpensVisibilityOrSelectionMenu()
{
  const vtkIdType a = this->addModel("A");
  const vtkIdType b = this->addModel("B");
  this->showView();
  const int eye = this->View->model()->visibilityColumn();
  this->View->setCurrentItem(a);
  // With one item selected, its eye opens the visibility menu, which holds nothing but the
  // plug-ins' visibility actions.
  this->rightClick(this->decoration(a, eye));
  QCOMPARE(this->Opened.size(), 1);
  QCOMPARE(this->Opened[0].Name, QString("visibilityMenuTreeView"));
  QCOMPARE(this->Opened[0].Visible,
           QStringList({ "Menus visibility action", "Other visibility action" }));

  // With several items selected, the same click opens the node menu instead. It offers what works
  // on a group: there is no Rename and no plug-in action in it.
  this->View->setCurrentItems(QList<vtkIdType>{ a, b });
  this->rightClick(this->decoration(b, eye));
  QCOMPARE(this->Opened.size(), 2);
  QCOMPARE(this->Opened[1].Name, QString("nodeMenuTreeView"));
  QCOMPARE(this->Opened[1].Visible, QStringList({ "Delete", "Hide", "Show", "Toggle visibility" }));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::editPropertiesFollowsOwnerAndFlag_data()
{
  // The action needs both conditions, so the rows cover both being true and each one failing
  // alone.
  QTest::addColumn<bool>("ownerCanEdit");
  QTest::addColumn<bool>("flag");
  QTest::addColumn<bool>("shown");
  QTest::newRow("owner edits, flag on: shown") << true << true << true;
  QTest::newRow("owner cannot edit: hidden") << false << true << false;
  QTest::newRow("flag off: hidden") << true << false << false;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::editPropertiesFollowsOwnerAndFlag()
{
  QFETCH(bool, ownerCanEdit);
  QFETCH(bool, flag);
  QFETCH(bool, shown);
  const vtkIdType a = this->addTable("A");
  // Plugin owns A, so its answer is the one that counts.
  this->Plugin->CanEdit = ownerCanEdit;
  this->View->setEditMenuActionVisible(flag);
  this->showView();
  this->View->setCurrentItem(a);
  // Triggers the action only when it is visible. A call on a hidden action would add to Edited and
  // blur the comparison at the end.
  this->OnMenu = [](QMenu* menu)
  {
    if (QAction* edit = qKivoTestingActionByText(menu, "Edit properties..."))
    {
      if (edit->isVisible())
      {
        edit->trigger();
      }
    }
  };
  this->rightClick(this->nameCell(a));
  QCOMPARE(this->Opened.size(), 1);
  QCOMPARE(this->Opened[0].Visible.contains("Edit properties..."), shown);
  QCOMPARE(this->Plugin->Edited, shown ? QList<vtkIdType>({ a }) : QList<vtkIdType>());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::selectRoleSubMenu()
{
  const vtkIdType a = this->addTable("A");
  this->View->setSelectRoleSubMenuVisible(true);
  this->showView();
  this->View->setCurrentItem(a);
  this->rightClick(this->nameCell(a));
  QCOMPARE(this->Opened.size(), 1);
  QVERIFY(this->Opened[0].Visible.contains("Select plugin"));

  QMenu* subMenu = qKivoTestingActionByText(this->Opened[0].Menu, "Select plugin")->menu();
  // The sub-menu is never really popped up here, so the signal is emitted by hand to have its
  // entries prepared as on a real opening.
  emit subMenu->aboutToShow();
  QStringList shown;
  QStringList checked;
  for (QAction* action : subMenu->actions())
  {
    if (action->isVisible())
    {
      shown << action->text();
    }
    if (action->isChecked())
    {
      checked << action->data().toString();
    }
  }
  // Each text is made of the plug-in's role, the item's name and the confidence as a percentage,
  // so 0.5 gives 50%. The check mark sits on the current owner.
  QCOMPARE(shown, QStringList({ "Menus role: 'A', (50%)", "Other role: 'A', (30%)" }));
  QCOMPARE(checked, QStringList({ "Menus" }));

  // Choosing another role makes it the owner
  subMenu->actions().at(1)->trigger();
  QCOMPARE(QString::fromStdString(this->Hierarchy->GetItemOwnerPluginName(a)), QString("Other"));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::hintNeedsAnItem()
{
  this->showView();
  // The scene is still empty, so there is no row to point the hint at, whatever the argument.
  QVERIFY(!this->View->showContextMenuHint(true));
  QVERIFY(!this->View->showContextMenuHint(false));
  QTemporaryDir dir;
  vtkKivoModelNode* model =
    qOrvexTestingLoadModel(this->Scene, qOrvexTestingWriteModel(dir.filePath("Sphere.vtk")));
  QVERIFY(model);
  // CreateItem() returns the new item's ID, and an ID of 0 would fail the check. The same call
  // that was refused above must now succeed.
  QVERIFY(this->Hierarchy->CreateItem(this->sceneItem(), model));
  QVERIFY(this->View->showContextMenuHint(true));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::renameAsksForTheName_data()
{
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("name");
  // An accepted empty answer is applied and leaves the item without a name. A cancelled dialog
  // leaves "A" in place, although its input field already holds the new text.
  QTest::newRow("accepted") << "Renamed" << true << "Renamed";
  QTest::newRow("accepted empty") << "" << true << "";
  QTest::newRow("cancelled") << "Renamed" << false << "A";
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::renameAsksForTheName()
{
  QFETCH(QString, answer);
  QFETCH(bool, accept);
  QFETCH(QString, name);
  const vtkIdType a = this->addTable("A");
  this->showView();
  this->View->setCurrentItem(a);
  QString asked;
  // Takes the place of running the dialog and returns its result code. The title, label and preset
  // text are captured before the answer overwrites the input field.
  this->View->setDialogRunner(
    [&](QDialog* dialog)
    {
      auto* input = qobject_cast<QInputDialog*>(dialog);
      asked = QString("%1|%2|%3").arg(input->windowTitle(), input->labelText(), input->textValue());
      input->setTextValue(answer);
      return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
  this->OnMenu = [](QMenu* menu) { qKivoTestingActionByText(menu, "Rename")->trigger(); };
  this->rightClick(this->nameCell(a));
  QCOMPARE(asked, QString("Rename A|New name:|A"));
  QCOMPARE(QString::fromStdString(this->Hierarchy->GetItemName(a)), name);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::deleteSingleBranchWithoutQuestion()
{
  const vtkIdType folder = this->addFolder("Folder");
  const vtkIdType child = this->addTable("Child", folder);
  const vtkIdType other = this->addTable("Other");
  // Copied into a std::string because the node, and with it the ID it holds, is gone when the
  // scene is searched at the end.
  const std::string childNodeID = this->dataNode(child)->GetID();
  this->showView();
  int questions = 0;
  // Answers No, so if a question did appear, it would be counted and would be declined as well.
  this->View->setDialogRunner(
    [&](QDialog*)
    {
      ++questions;
      return int(QMessageBox::No);
    });

  // Nothing selected: the scene item stands for the selection and is never removed
  this->View->setCurrentItem(other);
  this->View->setCurrentItem(0);
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ this->sceneItem() }));
  this->View->deleteSelectedItems();
  // Folder, Child and Other are all still there, counted recursively.
  QCOMPARE(this->Hierarchy->GetNumberOfItemChildren(this->sceneItem(), true), 3);

  this->View->setCurrentItem(folder);
  this->OnMenu = [](QMenu* menu) { qKivoTestingActionByText(menu, "Delete")->trigger(); };
  this->rightClick(this->nameCell(folder));
  // A single selected branch is deleted without asking. Its child goes with it, and so does the
  // child's data node, which the last check looks for by ID.
  QCOMPARE(questions, 0);
  std::vector<vtkIdType> left;
  this->Hierarchy->GetItemChildren(this->sceneItem(), left, true);
  QCOMPARE(left, std::vector<vtkIdType>({ other }));
  QVERIFY(!this->Scene->GetNodeByID(childNodeID));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::deleteSeveralAsksPerItem()
{
  const vtkIdType folder1 = this->addFolder("Folder 1");
  const vtkIdType child1 = this->addTable("Child 1", folder1);
  const vtkIdType folder2 = this->addFolder("Folder 2");
  this->addTable("Child 2", folder2);
  const vtkIdType folder3 = this->addFolder("Folder 3");
  this->addTable("Child 3", folder3);
  this->showView();
  QStringList asked;
  // The answers are used up in order: No for Folder 1, Yes to All for Folder 2. Folder 3 should
  // bring no question; if it did, the fallback No would be returned and a third title recorded.
  QList<int> answers{ QMessageBox::No, QMessageBox::YesToAll };
  this->View->setDialogRunner(
    [&](QDialog* dialog)
    {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      asked << box->windowTitle();
      return answers.isEmpty() ? int(QMessageBox::No) : answers.takeFirst();
    });
  this->View->setCurrentItems(QList<vtkIdType>{ folder1, folder2, folder3 });
  QCOMPARE(this->View->currentItems().size(), 3);
  this->View->deleteSelectedItems();

  QCOMPARE(asked,
           QStringList({ "Delete subject hierarchy branch?", "Delete subject hierarchy branch?" }));
  // Yes to All is remembered in the handler and not just for this deletion, which is why cleanup()
  // switches it off again.
  QVERIFY(qOrvexSubjectHierarchyPluginHandler::instance()->autoDeleteSubjectHierarchyChildren());
  // No: the child stays in the folder's place; Yes to All: this branch and the next go
  std::vector<vtkIdType> left;
  this->Hierarchy->GetItemChildren(this->sceneItem(), left, true);
  QCOMPARE(left, std::vector<vtkIdType>({ child1 }));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::visibilityOfSelection()
{
  const vtkIdType folder = this->addFolder("Folder");
  const vtkIdType child = this->addModel("Child", folder);
  this->showView();
  // The child lies inside the selected folder's branch. Hiding calls the plug-in for the folder
  // alone, because the branch already covers the child.
  this->View->setCurrentItems(QList<vtkIdType>{ folder, child });
  this->View->hideSelectedItems();
  QCOMPARE(this->Plugin->VisibilityCalls, (QList<QPair<vtkIdType, int>>{ { folder, 0 } }));

  this->Plugin->VisibilityCalls.clear();
  // Preset states: 0 is hidden, 1 is visible. Toggling treats each selected item by its own state,
  // so the folder goes from 0 to 1 and the child from 1 to 0. Unlike hiding, it does not skip the
  // child.
  this->Plugin->Visibility[folder] = 0;
  this->Plugin->Visibility[child] = 1;
  this->View->setFocus();
  QTest::keyClick(this->View.data(), Qt::Key_Space);
  QCOMPARE(this->Plugin->VisibilityCalls,
           (QList<QPair<vtkIdType, int>>{ { folder, 1 }, { child, 0 } }));

  // Partially visible becomes hidden
  this->Plugin->VisibilityCalls.clear();
  // The value 2 means partially visible, and toggling it asks for 0.
  this->Plugin->Visibility[folder] = 2;
  this->View->setCurrentItem(folder);
  this->View->toggleVisibilityOfSelectedItems();
  QCOMPARE(this->Plugin->VisibilityCalls, (QList<QPair<vtkIdType, int>>{ { folder, 0 } }));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::eyeClickTogglesOnlyItsRow()
{
  const vtkIdType a = this->addModel("A");
  const vtkIdType b = this->addModel("B");
  const vtkIdType c = this->addModel("C");
  this->showView();
  // A and C are selected while the eye of B is clicked. The single call for B shows that the click
  // acts on its own row and leaves the selection alone.
  this->View->setCurrentItems(QList<vtkIdType>{ a, c });
  this->leftClick(this->decoration(b, this->View->model()->visibilityColumn()));
  QCOMPARE(this->Plugin->VisibilityCalls, (QList<QPair<vtkIdType, int>>{ { b, 0 } }));
  // A click on the colour swatch must not count as one on the eye, so the number of calls stays at
  // 1.
  this->leftClick(this->decoration(b, this->View->model()->colorColumn()));
  QCOMPARE(this->Plugin->VisibilityCalls.size(), 1);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::largeBranchChangesInOneBatch_data()
{
  QTest::addColumn<int>("children");
  QTest::addColumn<bool>("batch");
  // The two rows sit on both sides of the limit: a batch is used from 11 descendants on.
  QTest::newRow("10 descendants: no batch") << 10 << false;
  QTest::newRow("11 descendants: one batch") << 11 << true;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::largeBranchChangesInOneBatch()
{
  QFETCH(int, children);
  QFETCH(bool, batch);
  const vtkIdType folder = this->addFolder("Folder");
  for (int i = 0; i < children; ++i)
  {
    // The temporary string lives until the end of the full expression, so the pointer from
    // qPrintable() is valid throughout the call.
    this->addTable(qPrintable(QString("Child %1").arg(i)), folder);
  }
  this->showView();
  this->View->setCurrentItem(folder);
  // Created after the selection, so it records just what showing the branch causes.
  QSignalSpy modified(this->View.data(), &qKivoSubjectHierarchyTreeView::currentItemModified);
  this->View->showSelectedItems();
  // One entry means one call for the whole folder, and its value says whether the scene was in a
  // batch during that call.
  QCOMPARE(this->Plugin->InBatch, QList<bool>({ batch }));
  // The batch must be closed again. Its end rebuilds the rows, so the selection is checked
  // afterwards to see that it survived.
  QVERIFY(!this->Scene->IsBatchProcessing());
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ folder }));
  QVERIFY(modified.count() >= 1);
  QCOMPARE(modified.last().first().value<vtkIdType>(), folder);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::transformMenu_data()
{
  QTest::addColumn<QString>("branch");
  QTest::addColumn<QStringList>("checked");
  QTest::addColumn<QStringList>("enabled");
  QTest::addColumn<QStringList>("offered");
  // The entries above the list of transforms, in menu order. The enabled column is compared in the
  // same order.
  const QStringList fixed{ "Interaction in 3D view", "Edit transform properties...",
                           "Harden transform", "Create new transform", "None" };
  QTest::newRow("whole branch under T")
    << "T" << QStringList({ "T" }) << (fixed + QStringList({ "T", "U" }))
    << QStringList({ "T", "U" });
  // M1 is under T and M2 under U, so no single transform applies and nothing is checked, not even
  // "None". Interaction and Edit need one common transform and are disabled, while hardening still
  // works on the branch.
  QTest::newRow("mixed transforms")
    << "mixed" << QStringList()
    << QStringList({ "Harden transform", "Create new transform", "None", "T", "U" })
    << QStringList({ "T", "U" });
  QTest::newRow("nothing transformable")
    << "tables" << QStringList({ "None" })
    << QStringList({ "Create new transform", "None", "T", "U" }) << QStringList({ "T", "U" });
  // T's own item is clicked, so T is left out of the list and U remains as a choice.
  QTest::newRow("own transform is not offered")
    << "own" << QStringList({ "None" }) << QStringList({ "Create new transform", "None", "U" })
    << QStringList({ "U" });
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::transformMenu()
{
  QFETCH(QString, branch);
  QFETCH(QStringList, checked);
  QFETCH(QStringList, enabled);
  QFETCH(QStringList, offered);
  vtkKivoTransformNode* t = this->addTransform("T");
  vtkKivoTransformNode* u = this->addTransform("U");
  vtkKivoTransformNode* hidden = this->addTransform("Hidden");
  // A transform hidden from editors must not be offered. No expected list contains "Hidden", so
  // its appearance would fail each of the four rows.
  hidden->SetHideFromEditors(1);
  const vtkIdType folder = this->addFolder("Folder");
  vtkIdType clicked = folder;
  if (branch == "T")
  {
    this->addModel("M1", folder, t);
    this->addModel("M2", folder, t);
    this->addTable("Table", folder);
  }
  else if (branch == "mixed")
  {
    this->addModel("M1", folder, t);
    this->addModel("M2", folder, u);
  }
  else if (branch == "tables")
  {
    this->addTable("Table", folder);
  }
  else
  {
    // The transform has no hierarchy item yet, so one is created here and clicked instead of the
    // folder, which stays empty.
    clicked = this->Hierarchy->CreateItem(this->sceneItem(), t);
  }
  this->showView();
  this->View->setCurrentItem(clicked);
  this->rightClick(this->decoration(clicked, this->View->model()->transformColumn()));
  QCOMPARE(this->Opened.size(), 1);
  QCOMPARE(this->Opened[0].Name, QString("transformMenuTreeView"));
  QStringList isChecked, isEnabled, isOffered;
  // The transforms are listed after "None". The flag is updated after the test on it, so "None"
  // itself does not land among the offered ones.
  bool afterNone = false;
  for (QAction* action : this->Opened[0].Menu->actions())
  {
    if (action->isSeparator())
    {
      continue;
    }
    if (afterNone)
    {
      isOffered << action->text();
    }
    afterNone = afterNone || action->text() == "None";
    // The interaction entry is a toggle with its own check mark, which says nothing about the
    // chosen transform, so it is left out.
    if (action->isChecked() && action->text() != "Interaction in 3D view")
    {
      isChecked << action->text();
    }
    if (action->isEnabled())
    {
      isEnabled << action->text();
    }
  }
  QCOMPARE(isChecked, checked);
  QCOMPARE(isEnabled, enabled);
  QCOMPARE(isOffered, offered);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::createNewTransformForSelection()
{
  const vtkIdType folder = this->addFolder("Folder");
  const vtkIdType inFolder = this->addModel("In folder", folder);
  const vtkIdType a = this->addModel("A");
  const vtkIdType b = this->addModel("B");
  const vtkIdType untouched = this->addModel("Untouched");
  this->showView();
  // The count taken beforehand is also the zero-based position of the next transform node added,
  // so it is used below to fetch the new one.
  const int before = this->Scene->GetNumberOfNodesByClass("vtkKivoTransformNode");
  // The folder is selected but not the model inside it. The new transform has to reach that model
  // through the branch.
  this->View->setCurrentItems(QList<vtkIdType>{ folder, a, b });
  this->OnMenu = [](QMenu* menu)
  { qKivoTestingActionByText(menu, "Create new transform")->trigger(); };
  this->rightClick(this->decoration(a, this->View->model()->transformColumn()));
  QCOMPARE(this->Scene->GetNumberOfNodesByClass("vtkKivoTransformNode"), before + 1);
  vtkKivoTransformNode* created = vtkKivoTransformNode::SafeDownCast(
    this->Scene->GetNthNodeByClass(before, "vtkKivoTransformNode"));
  QVERIFY(created);
  for (vtkIdType item : { inFolder, a, b })
  {
    QCOMPARE(vtkKivoTransformableNode::SafeDownCast(this->dataNode(item))->GetParentTransformNode(),
             created);
  }
  // The model outside the selection must stay without a transform.
  QVERIFY(
    !vtkKivoTransformableNode::SafeDownCast(this->dataNode(untouched))->GetParentTransformNode());

  // The interaction toggle reaches the transform's display node
  this->View->setCurrentItem(a);
  // Replaces the earlier callback, otherwise the second right-click would create another
  // transform.
  this->OnMenu = [](QMenu* menu)
  { qKivoTestingActionByText(menu, "Interaction in 3D view")->trigger(); };
  this->rightClick(this->decoration(a, this->View->model()->transformColumn()));
  auto* display = vtkKivoTransformDisplayNode::SafeDownCast(created->GetDisplayNode());
  QVERIFY(display);
  QVERIFY(display->GetEditorVisibility());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::referencesAreColoured()
{
  const vtkIdType selected = this->addTable("Selected");
  const vtkIdType direct = this->addTable("Direct");
  const vtkIdType indirect = this->addTable("Indirect");
  const vtkIdType referencing = this->addTable("Referencing");
  const vtkIdType unrelated = this->addTable("Unrelated");
  // The references form a chain: Referencing uses Selected, Selected uses Direct, and Direct uses
  // Indirect. With Selected as the current item this gives one row of each kind, plus one without
  // any relation.
  this->dataNode(selected)->AddNodeReferenceID("uses", this->dataNode(direct)->GetID());
  this->dataNode(direct)->AddNodeReferenceID("uses", this->dataNode(indirect)->GetID());
  this->dataNode(referencing)->AddNodeReferenceID("uses", this->dataNode(selected)->GetID());
  this->showView();
  this->leftClick(this->nameCell(selected));
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ selected }));
  // Direct references are yellow, references of references a paler yellow, and items that refer to
  // the selected one green. Unrelated and the selected item itself get no background.
  QCOMPARE(this->background(direct), QColor(Qt::yellow));
  QCOMPARE(this->background(indirect), QColor(255, 255, 170));
  QCOMPARE(this->background(referencing), QColor(69, 204, 69));
  QVERIFY(!this->background(unrelated).isValid());
  QVERIFY(!this->background(selected).isValid());

  // The rows are painted in their colours
  const QImage image = this->picture("References");
  const QRect directRect = this->View->visualRect(this->index(direct));
  // The point lies 5 pixels inside the right edge of the name cell, away from the text. It is
  // mapped from the viewport to the view because the picture includes the header. Using it
  // directly as an image pixel holds at a device pixel ratio of 1.
  const QPoint inDirectRow = this->View->viewport()->mapTo(
    this->View.data(), QPoint(directRect.right() - 5, directRect.center().y()));
  QCOMPARE(QColor(image.pixel(inDirectRow)), QColor(Qt::yellow));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::darkPaletteRecoloursAtOnce()
{
  const vtkIdType selected = this->addTable("Selected");
  const vtkIdType direct = this->addTable("Direct");
  const vtkIdType indirect = this->addTable("Indirect");
  const vtkIdType referencing = this->addTable("Referencing");
  this->dataNode(selected)->AddNodeReferenceID("uses", this->dataNode(direct)->GetID());
  this->dataNode(direct)->AddNodeReferenceID("uses", this->dataNode(indirect)->GetID());
  this->dataNode(referencing)->AddNodeReferenceID("uses", this->dataNode(selected)->GetID());
  this->showView();
  this->View->setCurrentItem(selected);
  QCOMPARE(this->background(direct), QColor(Qt::yellow));
  // The selection does not change here, so the new colours can only come from the view's reaction
  // to the palette.
  this->View->setPalette(palette(true));
  QCOMPARE(this->background(direct), QColor(100, 100, 10));
  QCOMPARE(this->background(indirect), QColor(50, 50, 5));
  QCOMPARE(this->background(referencing), QColor(8, 80, 27));
  this->picture("DarkPalette");
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::filteredAndClearedHighlights()
{
  const vtkIdType selected = this->addTable("Selected");
  const vtkIdType direct = this->addTable("Direct");
  const vtkIdType hidden = this->addTable("Hidden");
  this->dataNode(selected)->AddNodeReferenceID("uses", this->dataNode(direct)->GetID());
  this->dataNode(selected)->AddNodeReferenceID("uses", this->dataNode(hidden)->GetID());
  this->View->setNoneEnabled(true);
  this->showView();
  // With false as the last argument, the filter drops the items whose attribute has the given
  // value.
  this->View->addItemAttributeFilter("Hide", "yes", false);
  this->Hierarchy->SetItemAttribute(hidden, "Hide", "yes");
  // The attribute is set after the filter, so the proxy is told to evaluate its rows again before
  // the index is checked.
  this->View->sortFilterProxyModel()->invalidate();
  QVERIFY(!this->index(hidden).isValid());

  this->View->setCurrentItem(selected);
  QCOMPARE(this->background(direct), QColor(Qt::yellow));
  // background() reads the source model, so this shows that the filtered-out item was not coloured
  // at all, though Selected refers to it just as it does to Direct.
  QVERIFY(!this->background(hidden).isValid());

  // Selecting "None" colours nothing and clears the earlier highlight
  this->View->setCurrentItem(0);
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ 0 }));
  // A cleared highlight leaves a transparent brush in place, so the colour is valid here, unlike
  // that of a row that was never coloured.
  QCOMPARE(this->background(direct), QColor(Qt::transparent));

  // Without the "None" row an empty selection is the scene item, which clears as well
  this->View->setNoneEnabled(false);
  this->View->setCurrentItem(selected);
  QCOMPARE(this->background(direct), QColor(Qt::yellow));
  this->View->setCurrentItem(0);
  QCOMPARE(this->View->currentItems(), QList<vtkIdType>({ this->sceneItem() }));
  QCOMPARE(this->background(direct), QColor(Qt::transparent));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::transformChangeMovesHighlight()
{
  vtkKivoTransformNode* t1 = this->addTransform("T1");
  vtkKivoTransformNode* t2 = this->addTransform("T2");
  // The transforms need rows of their own, since the highlight is drawn on the referenced item's
  // row.
  const vtkIdType t1Item = this->Hierarchy->CreateItem(this->sceneItem(), t1);
  const vtkIdType t2Item = this->Hierarchy->CreateItem(this->sceneItem(), t2);
  const vtkIdType model = this->addModel("Model", 0, t1);
  this->showView();
  this->View->setCurrentItem(model);
  QCOMPARE(this->background(t1Item), QColor(Qt::yellow));
  // The model stays selected while its transform changes. The view has to follow the change of
  // reference by itself: it colours T2 and clears T1 without a new selection.
  vtkKivoTransformableNode::SafeDownCast(this->dataNode(model))
    ->SetAndObserveTransformNodeID(t2->GetID());
  QCOMPARE(this->background(t2Item), QColor(Qt::yellow));
  QCOMPARE(this->background(t1Item), QColor(Qt::transparent));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyTreeViewTest::highlightingOff()
{
  const vtkIdType selected = this->addTable("Selected");
  const vtkIdType direct = this->addTable("Direct");
  const vtkIdType other = this->addTable("Other");
  this->dataNode(selected)->AddNodeReferenceID("uses", this->dataNode(direct)->GetID());
  this->showView();
  this->View->setHighlightReferencedItems(false);
  this->View->setCurrentItem(selected);
  QVERIFY(!this->background(direct).isValid());

  this->View->setHighlightReferencedItems(true);
  // Another item is chosen in between, so that selecting "Selected" again is a real change and
  // brings the highlight.
  this->View->setCurrentItem(other);
  this->View->setCurrentItem(selected);
  QCOMPARE(this->background(direct), QColor(Qt::yellow));
  // Switching it off clears nothing, now or at the next selection
  this->View->setHighlightReferencedItems(false);
  QCOMPARE(this->background(direct), QColor(Qt::yellow));
  this->View->setCurrentItem(other);
  QCOMPARE(this->background(direct), QColor(Qt::yellow));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qKivoSubjectHierarchyTreeViewTest>(argc, argv);
}

#include "qKivoSubjectHierarchyTreeViewTest.moc"
