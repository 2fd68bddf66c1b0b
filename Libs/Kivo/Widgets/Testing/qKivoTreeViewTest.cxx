/*
 * Drives a tree view and a list view of a Kivo scene through Qt Test and checks their rows, menus,
 * signals and size hints. Before each test, and each data row of a test, init() builds a small
 * scene: a transform with a model under it and a camera beside it. cleanup() releases that scene
 * afterwards, when the views, which are locals of the tests, are already gone. Slots ending in
 * _data fill the table for the test of the same name. Where a real user would have to act,
 * AnsweredTreeView answers the rename question and openContextMenu() operates the menu from a
 * timer, so the tests run unattended.
 */
#include "qKivoTreeView.h"
#include "qKivoItemDelegate.h"
#include "qKivoListWidget.h"
#include "qKivoSceneDisplayableModel.h"
#include "qKivoSceneTransformModel.h"
#include "qKivoSortFilterProxyModel.h"
#include "qKivoWidgetsTesting.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <vtkKivoCameraNode.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoLinearTransformNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include <functional>

// Lets a QVariant hold a node pointer, so that the arguments recorded by a QSignalSpy can be read
// back with value<vtkKivoNode*>().
Q_DECLARE_METATYPE(vtkKivoNode*)

using namespace qKivoWidgetsTesting;

namespace
{
/// Answers the rename question without a dialog, and finds the eye icons.
class AnsweredTreeView : public qKivoTreeView
{
public:
  // By default the question is accepted with an empty name, so a test that expects another name
  // must set Answer first.
  bool Accept = true;
  QString Answer;
  // One "title|label|offered name" entry per question, in the order asked. It stays empty as long
  // as the view asks nothing.
  QStringList Asked;
  /// Runs while the question is open, as other events may then.
  std::function<void()> WhileAsking;

  /// Where the view paints the decoration of \a index.
  QRect decorationRect(const QModelIndex& index) const
  {
    // The option is built up in steps: the view's own settings, then the rectangle of the row,
    // then the icon and text of the index from the delegate. The style needs the outcome of all
    // three to place the icon. The delegate has to be a qKivoItemDelegate, which
    // freshViewShowsTheTransformTree() checks for the base view.
    QStyleOptionViewItem option = this->viewOptions();
    option.rect = this->visualRect(index);
    qobject_cast<qKivoItemDelegate*>(this->itemDelegate())->initStyleOption(&option, index);
    return this->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
  }

protected:
  // The name is both input and output: it arrives as the name the view offers and leaves as the
  // answer. On refusal it is left as it came, so the caller has to go by the returned value.
  bool askNodeName(const QString& windowTitle, const QString& label, QString& name) override
  {
    // Recorded before the name is overwritten below, so the entry shows what the view offered.
    this->Asked << windowTitle + "|" + label + "|" + name;
    if (this->WhileAsking)
    {
      // Runs before the answer is given, so whatever it changes in the scene has already happened
      // when the view gets the new name.
      this->WhileAsking();
    }
    if (this->Accept)
    {
      name = this->Answer;
    }
    return this->Accept;
  }
};

/// The rows the view shows under its root, as paths of names.
QStringList shownRows(const QTreeView& view)
{
  // Only the model and the root index go in, so a collapsed row still counts with its children.
  // Paths start below the root: with the transform as root, its child is "Skull" and not
  // "Transform/Skull".
  return rowPaths(view.model(), view.rootIndex());
}

/// Asks the view for a context menu at \a pos (viewport coordinates) and
/// returns the object name of the menu that opened, empty when none did. The
/// menu's action \a actionText is clicked when given, else the menu closes.
QString openContextMenu(qKivoTreeView& view, const QPoint& pos,
                        const QString& actionText = QString())
{
  // Relies on the view's handler blocking in the menu's own event loop: the timer can tick only
  // while sendEvent() is running such a loop. When no menu opens, sendEvent() returns without a
  // tick and this text stays empty.
  QString opened;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout,
                   [&]()
                   {
                     QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                     if (!menu)
                     {
                       // No menu is up yet, so the next tick tries again.
                       return;
                     }
                     // Stopped before the menu is touched, so that no later tick acts on the same
                     // menu a second time.
                     poll.stop();
                     opened = menu->objectName();
                     for (QAction* action : menu->actions())
                     {
                       if (!actionText.isEmpty() && action->text() == actionText)
                       {
                         // Sends real mouse events instead of triggering the action, so the menu
                         // closes itself and reports the choice as it does for a user. The move
                         // comes first to make the action the active one.
                         const QPoint center = menu->actionGeometry(action).center();
                         QTest::mouseMove(menu, center);
                         QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, center);
                         return;
                       }
                     }
                     // Also reached when no action has the wanted text. The menu must close in
                     // that case too, or sendEvent() below would not return; the menu's name is
                     // still reported.
                     menu->close();
                   });
  poll.start(20);
  // A scroll area handles the context menu events of its viewport, so the event goes there with
  // the position in viewport coordinates. The global position is the same point on the screen.
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(view.viewport(), &event);
  poll.stop();
  return opened;
}

QStringList actionTexts(QMenu* menu)
{
  // The order is kept, so comparisons check positions as well as presence. QWidget::actions()
  // lists invisible actions too, so an action missing here has been taken out of the menu and not
  // just hidden.
  QStringList texts;
  for (QAction* action : menu->actions())
  {
    texts << action->text();
  }
  return texts;
}
} // namespace

class qKivoTreeViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls initTestCase() once, then init() and cleanup() around every test and every data
  // row, so no row sees the scene changes of another.
  void initTestCase();
  void init();
  void cleanup();

  void freshViewShowsTheTransformTree();
  void sceneModelType_data();
  void sceneModelType();
  void nodeMenuActions();
  void contextMenus_data();
  void contextMenus();
  void renameAsksForTheNewName_data();
  void renameAsksForTheNewName();
  void renameFromTheNodeMenu();
  void renameOfANodeRemovedMeanwhileChangesNothing();
  void deleteRemovesTheCurrentNode();
  void selectionReportsTheCurrentNode();
  void eyeClickTogglesVisibility_data();
  void eyeClickTogglesVisibility();
  void expandedRowsSurviveASceneBatch();
  void sizeHintFollowsTheVisibleRows();
  void findByName();
  void rootNode();
  void rootNodeShownAloneStaysOnModification();
  void exclamationKeyCyclesTheFilter();
  void indexAncestry();
  void listShowsTopLevelNodesByName();

private:
  // The only object the fixture owns: created in init(), released in cleanup().
  vtkKivoScene* Scene = nullptr;
  // This and the two pointers below are borrowed from the scene. They dangle once the node is
  // removed or the scene is deleted, so a test that removes a node must not use its pointer
  // afterwards.
  vtkKivoLinearTransformNode* Transform = nullptr;
  vtkKivoModelNode* Model = nullptr;
  vtkKivoCameraNode* Camera = nullptr;
};

//----------------------------------------------------------------------------
void qKivoTreeViewTest::initTestCase()
{
  // Signal signatures name their argument types as text. Registering the pointer under this name
  // lets QSignalSpy find the type at run time and store the argument.
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::init()
{
  // The transform has to exist before the model that is placed under it. The order of creation is
  // also the order in which the tree tests expect the top-level rows: Transform, then Camera.
  this->Scene = vtkKivoScene::New();
  this->Transform = addTransformedNode<vtkKivoLinearTransformNode>(this->Scene, "Transform");
  this->Model = addTransformedNode<vtkKivoModelNode>(this->Scene, "Skull", this->Transform);
  this->Camera = addTransformedNode<vtkKivoCameraNode>(this->Scene, "Camera");
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::cleanup()
{
  this->Scene->Delete();
  this->Scene = nullptr;
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::freshViewShowsTheTransformTree()
{
  qKivoTreeView view;
  // The defaults are checked before a scene is set, so they belong to the view alone.
  QCOMPARE(view.sceneModelType(), QString("Transform"));
  QVERIFY(qobject_cast<qKivoSceneTransformModel*>(view.sceneModel()));
  QCOMPARE(view.model(), static_cast<QAbstractItemModel*>(view.sortFilterProxyModel()));
  QVERIFY(qobject_cast<qKivoItemDelegate*>(view.itemDelegate()));
  QVERIFY(view.showScene());
  QVERIFY(!view.showRootNode());
  QVERIFY(view.isRenameMenuActionVisible());
  QVERIFY(view.isDeleteMenuActionVisible());
  QVERIFY(!view.isEditMenuActionVisible());
  QCOMPARE(view.listenNodeModifiedEvent(), qKivoSceneModel::OnlyVisibleNodes);

  view.setKivoScene(this->Scene);
  QCOMPARE(view.kivoScene(), this->Scene);
  QCOMPARE(shownRows(view),
           QStringList({ "Scene", "Scene/Transform", "Scene/Transform/Skull", "Scene/Camera" }));
  QVERIFY(!view.rootNode());
  // Nothing here calls expand(): setting the scene is expected to open the transform's row.
  QVERIFY(view.isExpanded(view.sortFilterProxyModel()->indexFromKivoNode(this->Transform)));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::sceneModelType_data()
{
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("expectedType");
  QTest::addColumn<QString>("modelClass");
  QTest::addColumn<QStringList>("rows");
  // Both lists have the same four rows. They differ only in the place of the model: under the
  // transform in the nested one, directly under the scene in the flat one.
  const QStringList nested({ "Scene", "Scene/Transform", "Scene/Transform/Skull", "Scene/Camera" });
  const QStringList flat({ "Scene", "Scene/Transform", "Scene/Skull", "Scene/Camera" });
  QTest::newRow("displayable") << "Displayable"
                               << "Displayable"
                               << "qKivoSceneDisplayableModel" << flat;
  QTest::newRow("empty text is the flat scene model") << ""
                                                      << ""
                                                      << "qKivoSceneModel" << flat;
  // The view starts as "Transform", so a type it does not know must leave that type, its model
  // class and the nested rows in place.
  QTest::newRow("unknown type is ignored") << "Hierarchy"
                                           << "Transform"
                                           << "qKivoSceneTransformModel" << nested;
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::sceneModelType()
{
  QFETCH(QString, type);
  QFETCH(QString, expectedType);
  QFETCH(QString, modelClass);
  QFETCH(QStringList, rows);
  qKivoTreeView view;
  view.setKivoScene(this->Scene);
  // Differs from the default OnlyVisibleNodes, so the check below fails if changing the type falls
  // back to the default.
  view.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  view.setNodeTypes({ "vtkKivoTransformNode", "vtkKivoModelNode", "vtkKivoCameraNode" });
  qKivoSortFilterProxyModel* proxy = view.sortFilterProxyModel();

  view.setSceneModelType(type);
  QCOMPARE(view.sceneModelType(), expectedType);
  // Compares the exact class name, as a cast would also accept a subclass and could not tell the
  // models apart.
  QCOMPARE(QString(view.sceneModel()->metaObject()->className()), modelClass);
  // The scene, the listen mode and the proxy with its settings carry over.
  QCOMPARE(view.kivoScene(), this->Scene);
  QCOMPARE(view.listenNodeModifiedEvent(), qKivoSceneModel::AllNodes);
  QCOMPARE(view.sortFilterProxyModel(), proxy);
  QCOMPARE(proxy->sourceModel(), static_cast<QAbstractItemModel*>(view.sceneModel()));
  QCOMPARE(view.nodeTypes().size(), 3);
  QCOMPARE(shownRows(view), rows);
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::nodeMenuActions()
{
  qKivoTreeView view;
  QMenu* nodeMenu = view.findChild<QMenu*>("nodeMenuTreeView");
  QVERIFY(nodeMenu);
  QCOMPARE(actionTexts(nodeMenu), QStringList({ "Rename", "Delete" }));

  // The edit action is off by default. Once switched on it takes its place at the top, ahead of
  // Rename and Delete.
  view.setEditMenuActionVisible(true);
  QVERIFY(view.isEditMenuActionVisible());
  QCOMPARE(actionTexts(nodeMenu), QStringList({ "Edit properties...", "Rename", "Delete" }));

  view.setRenameMenuActionVisible(false);
  view.setDeleteMenuActionVisible(false);
  view.setEditMenuActionVisible(false);
  QVERIFY(!view.isRenameMenuActionVisible());
  QVERIFY(actionTexts(nodeMenu).isEmpty());

  // Panel actions: prepending onto an empty menu appends.
  QAction first("First", nullptr);
  // These actions have no parent and are declared after the view, so they are destroyed first, and
  // a QAction that is destroyed leaves the menus it was added to. One action may sit in several
  // menus, as "Last" does at the end of this test.
  QAction last("Last", nullptr);
  view.prependNodeMenuAction(&last);
  view.prependNodeMenuAction(&first);
  // The menu goes from empty to Last, then to First, Last. Delete returns ahead of both, so the
  // view's own actions stay above the added ones.
  view.setDeleteMenuActionVisible(true);
  QCOMPARE(actionTexts(nodeMenu), QStringList({ "Delete", "First", "Last" }));
  view.removeNodeMenuAction(&first);
  QCOMPARE(actionTexts(nodeMenu), QStringList({ "Delete", "Last" }));

  QMenu* sceneMenu = view.findChild<QMenu*>("sceneMenuTreeView");
  QVERIFY(sceneMenu);
  QVERIFY(sceneMenu->actions().isEmpty());
  view.prependSceneMenuAction(&last);
  view.prependSceneMenuAction(&first);
  QCOMPARE(actionTexts(sceneMenu), QStringList({ "First", "Last" }));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::contextMenus_data()
{
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("menu");
  // The first column is the text of the row to click, or empty for a point below the rows. The
  // second is the object name of the menu expected there, or empty for none.
  QTest::newRow("scene row") << "Scene"
                             << "sceneMenuTreeView";
  QTest::newRow("node row") << "Camera"
                            << "nodeMenuTreeView";
  QTest::newRow("empty space below the rows") << ""
                                              << "";
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::contextMenus()
{
  QFETCH(QString, where);
  QFETCH(QString, menu);
  qKivoTreeView view;
  view.resize(300, 400);
  view.setKivoScene(this->Scene);
  view.show();
  // Row positions and popup menus need a window that is really on screen, so the test waits for
  // it.
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QAction sceneAction("Close scene", nullptr);
  // The scene menu has no actions of its own, as nodeMenuActions() checks, so it gets one to show.
  view.appendSceneMenuAction(&sceneAction);

  // A point 5 pixels above the bottom edge; in a view 400 pixels high the four rows are expected
  // to end above it.
  QPoint pos(20, view.viewport()->height() - 5);
  if (!where.isEmpty())
  {
    // Searches all levels for the exact text and stops at the first hit, so the size below is 1
    // when the row exists and 0 when it does not.
    const QModelIndexList hits = view.model()->match(
      view.model()->index(0, 0), Qt::DisplayRole, where, 1, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(hits.size(), 1);
    pos = view.visualRect(hits[0]).center();
  }
  // Makes sure a row was really hit, so that a wrong menu below cannot come from a misplaced
  // click.
  QVERIFY(where.isEmpty() || view.indexAt(pos).isValid());
  QCOMPARE(openContextMenu(view, pos), menu);
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::renameAsksForTheNewName_data()
{
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("name");
  // The letter outside ASCII shows that the name is written to the node as UTF-8, since the test
  // reads it back that way.
  QTest::newRow("new name") << true << QString::fromUtf8("Schädel") << QString::fromUtf8("Schädel");
  // An accepted empty text is a name like any other. Together with the cancel row this shows that
  // the returned bool decides, not whether the text is empty.
  QTest::newRow("empty name is accepted") << true << ""
                                          << "";
  QTest::newRow("cancel keeps the name") << false << "Ignored"
                                         << "Skull";
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::renameAsksForTheNewName()
{
  QFETCH(bool, accept);
  QFETCH(QString, answer);
  QFETCH(QString, name);
  AnsweredTreeView view;
  view.setKivoScene(this->Scene);
  view.Accept = accept;
  view.Answer = answer;
  // Created before the first call, so the count below also covers a signal sent by the rename
  // without a current node.
  QSignalSpy renamed(&view, &qKivoTreeView::currentNodeRenamed);

  view.renameCurrentNode();
  QVERIFY2(view.Asked.isEmpty(), "nothing is asked without a current node");

  view.setCurrentNode(this->Model);
  view.renameCurrentNode();
  // One entry in total: the earlier call asked nothing and this one asked once, offering the
  // present name.
  QCOMPARE(view.Asked, QStringList({ "Rename Skull|New name:|Skull" }));
  QCOMPARE(QString::fromUtf8(this->Model->GetName()), name);
  QCOMPARE(renamed.count(), accept ? 1 : 0);
  if (accept)
  {
    QCOMPARE(renamed.at(0).at(0).toString(), name);
  }
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::renameFromTheNodeMenu()
{
  AnsweredTreeView view;
  view.Answer = "Head";
  view.resize(300, 400);
  view.setKivoScene(this->Scene);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  // Makes the camera current so that currentIndex() gives the row to click on.
  view.setCurrentNode(this->Camera);
  const QPoint pos = view.visualRect(view.currentIndex()).center();
  QCOMPARE(openContextMenu(view, pos, "Rename"), QString("nodeMenuTreeView"));
  // Keeps processing events until the name has changed or the time runs out, so the rename may
  // still be under way when the menu has closed.
  QTRY_COMPARE(QString::fromUtf8(this->Camera->GetName()), QString("Head"));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::renameOfANodeRemovedMeanwhileChangesNothing()
{
  AnsweredTreeView view;
  view.Answer = "Head";
  view.setKivoScene(this->Scene);
  view.setCurrentNode(this->Camera);
  // A weak pointer holds no reference and becomes null when the node is destroyed. A counted
  // pointer would keep the camera alive and defeat the test.
  vtkWeakPointer<vtkKivoNode> camera = this->Camera;
  // Removes the node after the view has asked and before it gets "Head", an answer that is
  // accepted. From here on this->Camera is dangling.
  view.WhileAsking = [&]() { this->Scene->RemoveNode(this->Camera); };
  QSignalSpy renamed(&view, &qKivoTreeView::currentNodeRenamed);

  view.renameCurrentNode();
  // Confirms that the node was really destroyed and not merely taken out of the scene.
  QVERIFY2(!camera, "the scene held the only reference");
  QCOMPARE(renamed.count(), 0);
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::deleteRemovesTheCurrentNode()
{
  qKivoTreeView view;
  view.setKivoScene(this->Scene);
  QSignalSpy deleted(&view, &qKivoTreeView::currentNodeDeleted);
  // Without a current node the call must do nothing and send no signal.
  view.deleteCurrentNode();
  QCOMPARE(deleted.count(), 0);

  view.setCurrentNode(this->Camera);
  view.deleteCurrentNode();
  // Looks the node up by name because this->Camera may no longer be valid after the deletion.
  QVERIFY(!this->Scene->GetFirstNodeByName("Camera"));
  QCOMPARE(deleted.count(), 1);
  QCOMPARE(shownRows(view), QStringList({ "Scene", "Scene/Transform", "Scene/Transform/Skull" }));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::selectionReportsTheCurrentNode()
{
  qKivoTreeView view;
  view.setKivoScene(this->Scene);
  view.setEditMenuActionVisible(true);
  QSignalSpy changed(&view, &qKivoTreeView::currentNodeChanged);
  QSignalSpy edit(&view, &qKivoTreeView::editNodeRequested);

  view.setCurrentNode(this->Model);
  QCOMPARE(view.currentNode(), static_cast<vtkKivoNode*>(this->Model));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).value<vtkKivoNode*>(), static_cast<vtkKivoNode*>(this->Model));

  view.editCurrentNode();
  QCOMPARE(edit.count(), 1);
  QCOMPARE(edit.at(0).at(0).value<vtkKivoNode*>(), static_cast<vtkKivoNode*>(this->Model));

  // Clearing the current node is a change as well: the signal comes a second time, now with a null
  // pointer.
  view.setCurrentNode(nullptr);
  QCOMPARE(changed.count(), 2);
  QCOMPARE(changed.at(1).at(0).value<vtkKivoNode*>(), static_cast<vtkKivoNode*>(nullptr));
  view.editCurrentNode();
  // Still 1, from the earlier call: without a current node no edit is requested.
  QCOMPARE(edit.count(), 1);
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::eyeClickTogglesVisibility_data()
{
  QTest::addColumn<QString>("modelType");
  QTest::addColumn<bool>("selectionNode");
  QTest::addColumn<int>("visibility");
  // The columns are the model type, whether the scene gets a selection node, and the visibility
  // after one click on the eye. It starts at 1, so 0 means the click switched it off.
  QTest::newRow("displayable tree") << "Displayable" << true << 0;
  QTest::newRow("transform tree with a visibility column") << "Transform" << true << 0;
  // Here the visibility stays at 1, although the click itself is still reported by the signal.
  QTest::newRow("scene without selection node") << "Displayable" << false << 1;
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::eyeClickTogglesVisibility()
{
  QFETCH(QString, modelType);
  QFETCH(bool, selectionNode);
  QFETCH(int, visibility);
  if (selectionNode)
  {
    addNewNode<vtkKivoSelectionNode>(this->Scene, "Selection");
  }
  this->Model->CreateDefaultDisplayNodes();
  vtkKivoDisplayNode* display = this->Model->GetDisplayNode();
  QVERIFY(display);
  QCOMPARE(display->GetVisibility(), 1);

  AnsweredTreeView view;
  view.setSceneModelType(modelType);
  // Puts the eye into the name cell, where decorationRect() looks for it. It comes after the type
  // is chosen, since changing the type can bring in another model without this setting.
  view.sceneModel()->setVisibilityColumn(view.sceneModel()->nameColumn());
  view.resize(300, 400);
  view.setKivoScene(this->Scene);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QSignalSpy clicked(&view, &qKivoTreeView::decorationClicked);
  const QModelIndex index = view.sortFilterProxyModel()->indexFromKivoNode(this->Model);
  QVERIFY(index.isValid());

  // A click on the name is no click on the eye.
  const QRect row = view.visualRect(index);
  // Stays inside the row but at its far right, away from the icon at its start.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(row.right() - 5, row.center().y()));
  QCOMPARE(clicked.count(), 0);
  QCOMPARE(display->GetVisibility(), 1);

  const QRect eye = view.decorationRect(index);
  QVERIFY(!eye.isEmpty());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, eye.center());
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(clicked.at(0).at(0).value<QModelIndex>(), index);
  QCOMPARE(display->GetVisibility(), visibility);
  if (visibility == 0)
  {
    // A second click on the same spot brings the visibility back to 1.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, eye.center());
    QCOMPARE(display->GetVisibility(), 1);
  }
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::expandedRowsSurviveASceneBatch()
{
  // Three transforms, each with a child, cover the three cases: "Transform" stays expanded,
  // "Second" is collapsed by hand, and "Doomed" is expanded but removed in the batch.
  auto* second = addTransformedNode<vtkKivoLinearTransformNode>(this->Scene, "Second");
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Inside second", second);
  auto* doomed = addTransformedNode<vtkKivoLinearTransformNode>(this->Scene, "Doomed");
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Inside doomed", doomed);
  qKivoTreeView view;
  view.sceneModel()->setLazyUpdate(true);
  view.setKivoScene(this->Scene);
  qKivoSortFilterProxyModel* proxy = view.sortFilterProxyModel();
  // Rows start out expanded, so a collapsed one is needed to tell a restored state from a view
  // that simply expands everything again.
  view.collapse(proxy->indexFromKivoNode(second));
  QVERIFY(view.isExpanded(proxy->indexFromKivoNode(this->Transform)));
  QVERIFY(view.isExpanded(proxy->indexFromKivoNode(doomed)));

  this->Scene->StartState(vtkKivoScene::BatchProcessState);
  // Gone before the rows come back: skipped when they are expanded again.
  this->Scene->RemoveNode(doomed);
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Added in the batch");
  this->Scene->EndState(vtkKivoScene::BatchProcessState);

  // Indexes are looked up afresh after the batch, because those from before may not survive a
  // rebuild of the rows. Finding the new camera shows that the batch has reached the model.
  QVERIFY(
    proxy->indexFromKivoNode(this->Scene->GetFirstNodeByName("Added in the batch")).isValid());
  QVERIFY(view.isExpanded(proxy->indexFromKivoNode(this->Transform)));
  QVERIFY(!view.isExpanded(proxy->indexFromKivoNode(second)));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::sizeHintFollowsTheVisibleRows()
{
  // Scene row, the transform with three children, five other nodes.
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Inside 2", this->Transform);
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Inside 3", this->Transform);
  for (const char* name : { "Top 2", "Top 3", "Top 4", "Top 5" })
  {
    addTransformedNode<vtkKivoCameraNode>(this->Scene, name);
  }
  qKivoTreeView view;
  // The width leaves no need for a horizontal scroll bar, for which the expected height has no
  // term. The height is far too small for ten rows, so the hint cannot simply echo the present
  // size.
  view.resize(600, 100);
  view.setKivoScene(this->Scene);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QVERIFY(!view.horizontalScrollBar()->isVisible());
  // 1 scene row + 1 transform + 3 children + 5 other nodes (Camera and Top 2 to Top 5) = 10.
  QCOMPARE(shownRows(view).size(), 10);

  const int rowHeight = view.sizeHintForRow(0);
  QVERIFY(rowHeight > 0);
  const int header = view.header()->sizeHint().height();
  // Frame above and below, the header, the rows, and half a row to spare, rounded down. With a
  // frame of 1, a header of 24 and rows of 20 pixels, ten rows give 2 + 24 + 200 + 10 = 236. This
  // takes every row to be as high as the first.
  auto expectedHeight = [&](int rows, int headerHeight)
  { return 2 * view.frameWidth() + headerHeight + rows * rowHeight + rowHeight / 2; };
  QCOMPARE(view.sizeHint().height(), expectedHeight(10, header));
  QCOMPARE(view.minimumSizeHint(), view.sizeHint());

  // The three children no longer count: 10 - 3 = 7.
  view.collapse(view.sortFilterProxyModel()->indexFromKivoNode(this->Transform));
  QCOMPARE(view.sizeHint().height(), expectedHeight(7, header));

  // The hint must follow a node added later, with no call from the test: 7 + 1 = 8. The transform
  // stays collapsed.
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Top 6");
  QCOMPARE(view.sizeHint().height(), expectedHeight(8, header));

  view.setHeaderHidden(true);
  view.setMinSizeHint(QSize(120, 120)); // asks again
  QCOMPARE(view.sizeHint().height(), expectedHeight(8, 0));

  // Larger than the content in both directions, so the minimum itself becomes the hint; with 120
  // above, the rows still decided the height.
  view.setMinSizeHint(QSize(700, 1000));
  QCOMPARE(view.sizeHint(), QSize(700, 1000));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::findByName()
{
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "liver segment", this->Transform);
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Liver");
  qKivoTreeView view;
  view.resize(300, 400);
  view.setKivoScene(this->Scene);
  auto current = [&]() { return view.currentIndex().data().toString(); };

  // A text that no row contains leaves the view without a current row.
  view.scrollTo("kidney");
  QVERIFY(!view.currentIndex().isValid());

  // Tree order: the transform's child comes before the later top-level node.
  view.scrollTo("LIVER");
  QCOMPARE(current(), QString("liver segment"));
  view.scrollToNext();
  QCOMPARE(current(), QString("Liver"));
  // The current row already matches, so searching for the same text again stays on it instead of
  // returning to the first match.
  view.scrollTo("LIVER");
  QCOMPARE(current(), QString("Liver"));
  // No match follows "Liver", so the search wraps round to the first one.
  view.scrollToNext();
  QCOMPARE(current(), QString("liver segment"));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::rootNode()
{
  qKivoTreeView view;
  view.setKivoScene(this->Scene);
  // The scene row disappears and the paths lose their "Scene/" part. The root node stays null
  // because the scene is not a node.
  view.setShowScene(false);
  QCOMPARE(shownRows(view), QStringList({ "Transform", "Transform/Skull", "Camera" }));
  QVERIFY(!view.rootNode());

  // The root's own row is not among those shown, so only its child is left.
  view.setRootNode(this->Transform);
  QCOMPARE(view.rootNode(), static_cast<vtkKivoNode*>(this->Transform));
  QCOMPARE(shownRows(view), QStringList({ "Skull" }));

  view.setRootNode(nullptr);
  view.setShowScene(true);
  QCOMPARE(shownRows(view),
           QStringList({ "Scene", "Scene/Transform", "Scene/Transform/Skull", "Scene/Camera" }));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::rootNodeShownAloneStaysOnModification()
{
  // Under an outer transform, the transform and a sibling.
  auto* outer = addTransformedNode<vtkKivoLinearTransformNode>(this->Scene, "Outer");
  // Moves the transform, along with the model under it, below "Outer".
  this->Transform->SetAndObserveTransformNodeID(outer->GetID());
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Sibling", outer);
  qKivoTreeView view;
  view.setKivoScene(this->Scene);
  view.setShowRootNode(true);
  view.setRootNode(this->Transform);
  // To show the transform's own row, the view takes the parent as its root and leaves out
  // "Sibling". So rootNode() returns "Outer", not the node that was passed in.
  QCOMPARE(view.rootNode(), static_cast<vtkKivoNode*>(outer));
  QCOMPARE(shownRows(view), QStringList({ "Transform", "Transform/Skull" }));

  // The modified parent is observed: the view keeps showing the same node,
  // rather than climbing one level at each modification.
  outer->Modified();
  QCOMPARE(view.rootNode(), static_cast<vtkKivoNode*>(outer));
  QCOMPARE(shownRows(view), QStringList({ "Transform", "Transform/Skull" }));

  // The view goes back to the transform that was asked for, not to the parent that stood in as
  // root.
  view.setShowRootNode(false);
  QCOMPARE(view.rootNode(), static_cast<vtkKivoNode*>(this->Transform));
  QCOMPARE(shownRows(view), QStringList({ "Skull" }));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::exclamationKeyCyclesTheFilter()
{
  qKivoTreeView view;
  view.setKivoScene(this->Scene);
  qKivoSortFilterProxyModel* proxy = view.sortFilterProxyModel();
  QCOMPARE(proxy->filterType(), qKivoSortFilterProxyModel::UseFilters);
  // Each expected message is announced before the action that prints it, and its text must match
  // exactly. The test also fails when an announced message does not come.
  QTest::ignoreMessage(QtDebugMsg, "Filter type: 0");
  QTest::keyClick(&view, Qt::Key_Exclam);
  QCOMPARE(proxy->filterType(), qKivoSortFilterProxyModel::HideAll);
  QTest::ignoreMessage(QtDebugMsg, "Filter type: 1");
  QTest::keyClick(&view, Qt::Key_Exclam);
  QCOMPARE(proxy->filterType(), qKivoSortFilterProxyModel::ShowAll);

  QTest::ignoreMessage(QtDebugMsg, "DontHide: false");
  // The setting is the reverse of the proxy's hideAll(): false here makes that one true.
  view.setDontHideAll(false);
  QVERIFY(proxy->hideAll());
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::indexAncestry()
{
  // The functions under test are static and work on plain indexes, so a small item model will do:
  // c inside b inside a, with d beside a. The model owns the items once they are appended.
  QStandardItemModel model;
  QStandardItem* a = new QStandardItem("a");
  QStandardItem* b = new QStandardItem("b");
  QStandardItem* c = new QStandardItem("c");
  QStandardItem* d = new QStandardItem("d");
  model.appendRow(a);
  a->appendRow(b);
  b->appendRow(c);
  model.appendRow(d);

  // The first argument is the inner index, the second its supposed ancestor, at whatever distance.
  // An index is not its own ancestor, and an invalid index has none.
  QVERIFY(qKivoTreeView::isAncestor(c->index(), a->index()));
  QVERIFY(qKivoTreeView::isAncestor(c->index(), b->index()));
  QVERIFY(!qKivoTreeView::isAncestor(c->index(), c->index()));
  QVERIFY(!qKivoTreeView::isAncestor(a->index(), c->index()));
  QVERIFY(!qKivoTreeView::isAncestor(QModelIndex(), a->index()));

  // Both a and b are ancestors of c. The result is a, which comes earlier in the list, and not b,
  // the nearer one.
  QCOMPARE(qKivoTreeView::findAncestor(c->index(), { d->index(), a->index(), b->index() }),
           QModelIndex(a->index()));
  QVERIFY(!qKivoTreeView::findAncestor(a->index(), { b->index(), d->index() }).isValid());

  // c goes because a, which contains it, is in the list too. The others keep their order.
  QCOMPARE(qKivoTreeView::removeChildren({ c->index(), d->index(), a->index() }),
           QList<QModelIndex>({ d->index(), a->index() }));
}

//----------------------------------------------------------------------------
void qKivoTreeViewTest::listShowsTopLevelNodesByName()
{
  // Created last but expected first, which shows that the list is sorted by name and not by
  // creation.
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Axial");
  qKivoListWidget list;
  // A list view shows the rows right under its root only.
  auto listed = [&]()
  {
    QStringList names;
    for (int row = 0; row < list.model()->rowCount(list.rootIndex()); ++row)
    {
      names << list.model()->index(row, 0, list.rootIndex()).data().toString();
    }
    return names;
  };
  QCOMPARE(list.flow(), QListView::TopToBottom);
  QVERIFY(list.isWrapping());
  list.setKivoScene(this->Scene);
  QCOMPARE(list.kivoScene(), this->Scene);
  // "Skull" is missing because it lies under the transform, and the scene has no entry of its own.
  QCOMPARE(listed(), QStringList({ "Axial", "Camera", "Transform" }));

  // A node added later must land at its place in the sorted order, not at the end.
  addTransformedNode<vtkKivoCameraNode>(this->Scene, "Beam");
  QCOMPARE(listed(), QStringList({ "Axial", "Beam", "Camera", "Transform" }));

  list.setKivoScene(nullptr);
  QVERIFY(listed().isEmpty());
}

// Creates the QApplication that widgets need and runs the test slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(qKivoTreeViewTest)
#include "qKivoTreeViewTest.moc"
