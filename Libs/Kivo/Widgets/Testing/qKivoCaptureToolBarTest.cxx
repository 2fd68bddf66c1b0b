/*
 * Checks, under Qt Test, that a menu of scene views keeps its entries in step with the nodes of
 * its scene, that a restore asks before it would lose data, and that the tool bar holding the menu
 * enables its commands as the scene and the active 3D view node come and go. The menu's message
 * boxes pass through a test subclass that records each box and answers it, so no test waits for a
 * user. The restore tests share a small fixture in which a model's name tells whether the restore
 * took place. One settings key carries a remembered answer, so it is removed before and after each
 * test.
 */
#include "qKivoCaptureToolBar.h"
#include "qKivoSceneViewMenu.h"

#include "qKivoThreeDViewTesting.h"

#include "ctkMessageBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSceneViewNode.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

namespace
{
// The key has to be the one the menu gives its box, which restoreWithMissingDataAsks compares.
// With another key, init() and cleanup() would clear the wrong setting and an answer remembered in
// one test would decide the next.
const char* const AlwaysRemoveNodesKey = "SceneViewMenu/AlwaysRemoveNodes";

/// What a message box showed, and the answer the test gave.
struct ShownBox
{
  QString Title;
  QString Text;
  QStringList ButtonTexts;
  QString SettingsKey;
};

/// Answers the menu's message boxes: with a fixed answer, or through the real box (which gives
/// a remembered answer without showing, else ctkMessageBox's automatic answer), optionally with
/// "don't show again" ticked.
class qKivoTestSceneViewMenu : public qKivoSceneViewMenu
{
public:
  using qKivoSceneViewMenu::qKivoSceneViewMenu;

  // Cancel is the default because it changes no data: a test that expects no question and gets one
  // does not restore by accident.
  int Answer = QMessageBox::Cancel;
  bool UseRealBox = false;
  // Has an effect only together with UseRealBox, since a fixed answer is returned before the tick
  // is set.
  bool TickDontShowAgain = false;
  QList<ShownBox> Shown;

protected:
  // The box is recorded before it is answered, so Shown also counts a box that the real path
  // answers from a remembered setting without displaying it. A test that needs to know whether
  // such an answer was used must look at the outcome, not at the size of Shown.
  int execMessageBox(ctkMessageBox* box) override
  {
    ShownBox shown{ box->windowTitle(), box->text(), {}, box->dontShowAgainSettingsKey() };
    for (QAbstractButton* button : box->buttons())
    {
      shown.ButtonTexts << button->text();
    }
    this->Shown << shown;
    if (!this->UseRealBox)
    {
      return this->Answer;
    }
    // Set before the box runs, because the box is answered within the call below and leaves no
    // later moment to tick it.
    box->setDontShowAgain(this->TickDontShowAgain);
    // Asked, the box answers at once.
    ctkMessageBox::setAutoAnswer(this->Answer);
    const int answer = this->qKivoSceneViewMenu::execMessageBox(box);
    // The automatic answer is static, shared by all ctkMessageBox objects of the process, so it is
    // withdrawn as soon as this box has returned.
    ctkMessageBox::clearAutoAnswer();
    return answer;
  }
};

// The node joins the scene before StoreScene(), which takes no scene argument and works on the one
// the node belongs to. The returned pointer is not owned by the caller: the vtkNew gives up its
// reference on return and the scene keeps the node alive, so a caller that removes the node and
// still uses it needs a reference of its own.
vtkKivoSceneViewNode* addSceneView(vtkKivoScene* scene, const char* name)
{
  vtkNew<vtkKivoSceneViewNode> sceneView;
  sceneView->SetName(name);
  scene->AddNode(sceneView);
  sceneView->StoreScene();
  return sceneView;
}

// As with addSceneView, the scene holds the only lasting reference to the returned node. A model
// added after a scene view was stored is data missing from that scene view, which is how the tests
// bring up the question.
vtkKivoModelNode* addModel(vtkKivoScene* scene, const char* name)
{
  vtkNew<vtkKivoModelNode> model;
  model->SetName(name);
  scene->AddNode(model);
  return model;
}

/// The menu's items as shown: a placeholder's text, or an entry's title in brackets.
QStringList items(const QMenu& menu)
{
  QStringList shown;
  for (QAction* action : menu.actions())
  {
    // The brackets tell an entry from the placeholder even if a scene view had the placeholder's
    // text as its name: "[First]" opens a submenu, "No scene views" does not.
    shown << (action->menu() ? "[" + action->menu()->title() + "]" : action->text());
  }
  return shown;
}

/// The action of that text in the entry of the scene view.
QAction* entryAction(const QMenu& menu, vtkKivoNode* sceneView, const QString& text)
{
  for (QAction* action : menu.actions())
  {
    // Entries are matched by the node ID kept in the action's data, not by title, since two scene
    // views may have the same name.
    if (action->menu() && action->data().toString() == sceneView->GetID())
    {
      for (QAction* command : action->menu()->actions())
      {
        if (command->text() == text)
        {
          return command;
        }
      }
    }
  }
  return nullptr;
}
/// A menu over a scene whose model "Liver" was renamed "Renamed" after the scene view was
/// stored: a restore names it "Liver" again.
struct StoredView
{
  explicit StoredView(const char* viewName = "View")
  {
    // The order matters: the model is in the scene when the scene view is stored, so the stored
    // copy says "Liver", and it is renamed only afterwards, so that the current scene differs. The
    // rename alone does not count as missing data, because the scene view already holds the node.
    this->Model = addModel(this->Scene, "Liver");
    this->Menu.setKivoScene(this->Scene);
    this->SceneView = addSceneView(this->Scene, viewName);
    this->Model->SetName("Renamed");
  }

  void trigger(const char* command)
  {
    entryAction(this->Menu, this->SceneView, command)->trigger();
  }
  bool restored() const { return QString(this->Model->GetName()) == "Liver"; }
  // Tests compare this with a count taken just before the command, so that undo states left by the
  // setup do not matter.
  int undoLevels() { return this->Scene->GetNumberOfUndoLevels(); }

  // Declared before the menu, so that it is destroyed after it and the menu never outlives the
  // scene it shows.
  vtkNew<vtkKivoScene> Scene;
  qKivoTestSceneViewMenu Menu;
  vtkKivoModelNode* Model = nullptr;
  vtkKivoSceneViewNode* SceneView = nullptr;
};
} // namespace

/// The capture tool bar and its scene-view menu over real scenes and scene-view nodes.
class qKivoCaptureToolBarTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void placeholderStandsForNoSceneViews();
  void entriesFollowRenamesOfEveryListedNode();
  void deleteRemovesItsOwnNodeAmongEqualNames();
  void restoreWithoutMissingDataAsksNothing();
  void restoreWithMissingDataAsks_data();
  void restoreWithMissingDataAsks();
  void addAndRestoreTriesOnlyOnceMore();
  void onlyAddAndRestoreIsRemembered_data();
  void onlyAddAndRestoreIsRemembered();
  void entriesWithoutSceneDoNothing();

  void toolBarHoldsTheCaptureCommands();
  void enablingFollowsSceneAndActiveThreeDView();
  void screenshotFollowsTheLayoutsActiveThreeDView();
};

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::initTestCase()
{
  // A default-constructed QSettings takes its location from these two names. They must be set
  // before the first test touches the key, and they keep the test's remembered answers apart from
  // those of the application.
  QCoreApplication::setOrganizationName("HalvaneTesting");
  QCoreApplication::setApplicationName("qKivoCaptureToolBarTest");
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::init()
{
  // Runs before each test function and each data row, so a key left by a run that was broken off
  // does not count either.
  QSettings().remove(AlwaysRemoveNodesKey);
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::cleanup()
{
  // Done here rather than at the end of the tests, because a failed QCOMPARE or QVERIFY returns
  // from the test function at once, while cleanup() still runs.
  QSettings().remove(AlwaysRemoveNodesKey);
  ctkMessageBox::clearAutoAnswer();
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::placeholderStandsForNoSceneViews()
{
  vtkNew<vtkKivoScene> scene;
  qKivoSceneViewMenu menu;
  QCOMPARE(menu.noSceneViewText(), QString("No scene views"));
  // Without a scene there is not even a placeholder; it appears when the first scene is set.
  QVERIFY(menu.actions().isEmpty());

  QList<vtkKivoScene*> announced;
  QObject::connect(&menu, &qKivoSceneViewMenu::kivoSceneChanged,
                   [&announced](vtkKivoScene* newScene) { announced << newScene; });
  menu.setKivoScene(scene);
  // The same scene set again must not be announced: the list compared below holds it once after
  // two calls.
  menu.setKivoScene(scene);
  QCOMPARE(announced, QList<vtkKivoScene*>{ scene.GetPointer() });
  QCOMPARE(items(menu), QStringList{ "No scene views" });
  QVERIFY(!menu.actions().first()->isEnabled());

  // Nodes of other classes are not listed.
  addModel(scene, "Model");
  QCOMPARE(items(menu), QStringList{ "No scene views" });

  vtkKivoSceneViewNode* first = addSceneView(scene, "First");
  vtkKivoSceneViewNode* second = addSceneView(scene, "Second");
  QCOMPARE(items(menu), (QStringList{ "[First]", "[Second]" }));
  QMenu* entry = menu.actions().first()->menu();
  QCOMPARE(entry->objectName(), QString("sceneViewMenu"));
  QCOMPARE(entry->actions().size(), 2);
  QCOMPARE(entry->actions().at(0)->text(), QString("Restore"));
  QCOMPARE(entry->actions().at(1)->text(), QString("Delete"));
  QVERIFY(!entry->actions().at(0)->icon().isNull());
  QVERIFY(!entry->actions().at(1)->icon().isNull());

  scene->RemoveNode(first);
  QCOMPARE(items(menu), QStringList{ "[Second]" });
  scene->RemoveNode(second);
  QCOMPARE(items(menu), QStringList{ "No scene views" });

  // Another scene lists its own scene views.
  vtkNew<vtkKivoScene> other;
  addSceneView(other, "Elsewhere");
  menu.setKivoScene(other);
  QCOMPARE(items(menu), QStringList{ "[Elsewhere]" });
  // The first scene is still alive here, so this shows that the menu stopped listening to it when
  // it was given the other one.
  addSceneView(scene, "Not listed");
  QCOMPARE(items(menu), QStringList{ "[Elsewhere]" });

  // A new placeholder text is not the shown placeholder's: a later entry comes below it.
  vtkNew<vtkKivoScene> empty;
  menu.setKivoScene(empty);
  menu.setNoSceneViewText("Nothing saved");
  QCOMPARE(items(menu), QStringList{ "No scene views" });
  addSceneView(empty, "Late");
  QCOMPARE(items(menu), (QStringList{ "No scene views", "[Late]" }));
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::entriesFollowRenamesOfEveryListedNode()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSceneViewNode* first = addSceneView(scene, "First");
  qKivoSceneViewMenu menu;
  menu.setKivoScene(scene);
  // The first node was in the scene before the menu got it, while this one and the next arrive
  // afterwards, so the renames below cover both ways in which a node comes to be listed.
  vtkKivoSceneViewNode* second = addSceneView(scene, "Second");
  vtkKivoSceneViewNode* third = addSceneView(scene, "Third");

  // Any listed node, not only the last one added.
  first->SetName("First renamed");
  second->SetName("Second renamed");
  QCOMPARE(items(menu), (QStringList{ "[First renamed]", "[Second renamed]", "[Third]" }));

  // A removed node is no longer followed.
  vtkSmartPointer<vtkKivoSceneViewNode> kept = third;
  scene->RemoveNode(third);
  kept->SetName("Gone");
  QCOMPARE(items(menu), (QStringList{ "[First renamed]", "[Second renamed]" }));
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::deleteRemovesItsOwnNodeAmongEqualNames()
{
  vtkNew<vtkKivoScene> scene;
  qKivoSceneViewMenu menu;
  menu.setKivoScene(scene);
  vtkKivoSceneViewNode* first = addSceneView(scene, "Same");
  vtkKivoSceneViewNode* second = addSceneView(scene, "Same");
  // Copied into strings because the characters returned by GetID() belong to the node, which is
  // gone when the ID is looked up after the deletion.
  const std::string firstID = first->GetID();
  const std::string secondID = second->GetID();
  const int undoLevels = scene->GetNumberOfUndoLevels();

  // The second node goes first on purpose: a deletion that searched by the name "Same" would come
  // upon the first node and leave the wrong one.
  entryAction(menu, second, "Delete")->trigger();
  QCOMPARE(scene->GetNumberOfUndoLevels(), undoLevels + 1);
  QVERIFY(!scene->GetNodeByID(secondID.c_str()));
  QVERIFY(scene->GetNodeByID(firstID.c_str()));
  QCOMPARE(items(menu), QStringList{ "[Same]" });
  QCOMPARE(menu.actions().first()->data().toString(), QString::fromStdString(firstID));

  // The other one's entry removes its own node.
  entryAction(menu, first, "Delete")->trigger();
  QCOMPARE(scene->GetNumberOfUndoLevels(), undoLevels + 2);
  QVERIFY(!scene->GetNodeByID(firstID.c_str()));
  QCOMPARE(items(menu), QStringList{ "No scene views" });
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::restoreWithoutMissingDataAsksNothing()
{
  StoredView stored;
  const int undoLevels = stored.undoLevels();

  stored.trigger("Restore");
  QVERIFY(stored.Menu.Shown.isEmpty());
  QVERIFY(stored.restored());
  QCOMPARE(stored.undoLevels(), undoLevels + 1);
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::restoreWithMissingDataAsks_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("restored");
  QTest::addColumn<bool>("newDataKept");
  // The expected numbers match one undo state per restore attempt. "Add and restore" makes a
  // second attempt after adding the data, hence 2; a restore without saving makes one; a cancelled
  // one still counts 1 although nothing changes.
  QTest::addColumn<int>("undoStates");

  QTest::newRow("add and restore keeps the new data and restores")
    << int(QMessageBox::Save) << true << true << 2;
  QTest::newRow("restore without saving drops the new data and restores")
    << int(QMessageBox::Discard) << true << false << 1;
  QTest::newRow("cancel changes nothing") << int(QMessageBox::Cancel) << false << true << 1;
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::restoreWithMissingDataAsks()
{
  QFETCH(int, answer);
  QFETCH(bool, restored);
  QFETCH(bool, newDataKept);
  QFETCH(int, undoStates);

  // The quotation marks in the name check that it goes into the question unaltered, inside the
  // text's own quotation marks.
  StoredView stored("Before \"tumour\"");
  stored.Menu.Answer = answer;
  const std::string newID = addModel(stored.Scene, "Tumour")->GetID();
  const int undoLevels = stored.undoLevels();

  stored.trigger("Restore");
  QCOMPARE(stored.Menu.Shown.size(), 1);
  const ShownBox& box = stored.Menu.Shown.first();
  QCOMPARE(box.Title, QString("Data missing from Scene View"));
  QCOMPARE(box.Text, QString("Add data to scene view \"Before \"tumour\"\" before restoring?\n\n"
                             "Data is present in the current scene but not in the scene view."
                             "\n\nIf you don't add and restore, data not already saved to disk, "
                             "or saved in another scene view, will be permanently lost!\n"));
  QCOMPARE(box.ButtonTexts.size(), 3);
  QVERIFY(box.ButtonTexts.contains("Restore without saving"));
  QVERIFY(box.ButtonTexts.contains("Add and Restore"));
  QCOMPARE(box.SettingsKey, QString(AlwaysRemoveNodesKey));

  QCOMPARE(stored.restored(), restored);
  QCOMPARE(stored.Scene->GetNodeByID(newID.c_str()) != nullptr, newDataKept);
  // Compared before the second restore below, which would save a further state and spoil the
  // count.
  QCOMPARE(stored.undoLevels(), undoLevels + undoStates);
  // Added data is now part of the scene view: the next restore asks nothing.
  if (answer == QMessageBox::Save)
  {
    QVERIFY(stored.SceneView->GetStoredScene()->GetNodeByID(newID.c_str()));
    stored.trigger("Restore");
    QCOMPARE(stored.Menu.Shown.size(), 1);
  }
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::addAndRestoreTriesOnlyOnceMore()
{
  // Data arriving while the missing data is added: the second attempt still finds data missing.
  StoredView stored;
  stored.Menu.Answer = QMessageBox::Save;
  addModel(stored.Scene, "Tumour");
  vtkNew<vtkCallbackCommand> addsData;
  // The scene travels as client data because SetCallback() takes a plain function pointer, so the
  // lambda cannot capture it.
  addsData->SetClientData(stored.Scene.GetPointer());
  addsData->SetCallback(
    [](vtkObject* caller, unsigned long, void* clientData, void*)
    {
      addModel(static_cast<vtkKivoScene*>(clientData), "Late arrival");
      // Without this, each later change of the scene view would add one more model. It removes all
      // observers of ModifiedEvent on the scene view, not only this one.
      caller->RemoveObservers(vtkCommand::ModifiedEvent);
    });
  // Observed only now, after the fixture has named and stored the scene view, so that the first
  // event comes from adding the missing data.
  stored.SceneView->AddObserver(vtkCommand::ModifiedEvent, addsData);
  const int undoLevels = stored.undoLevels();

  // The first attempt finds "Tumour" missing and is answered with Save. Adding it modifies the
  // scene view, which puts "Late arrival" into the scene, so the second attempt finds data missing
  // again. The second box then reports that nothing was restored, instead of asking and trying for
  // a third time.
  stored.trigger("Restore");
  QCOMPARE(stored.Menu.Shown.size(), 2);
  QCOMPARE(stored.Menu.Shown.at(1).Title, QString("Data missing from Scene View"));
  QCOMPARE(stored.Menu.Shown.at(1).Text, QString("Scene view \"View\" was not restored: data of "
                                                 "the current scene is still missing from it."));
  QCOMPARE(stored.undoLevels(), undoLevels + 2);
  QVERIFY(!stored.restored());
  QVERIFY(stored.Scene->GetFirstNodeByName("Late arrival"));
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::onlyAddAndRestoreIsRemembered_data()
{
  // An invalid QVariant means that no answer is stored, both in this column and in storedAfter.
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("newDataKept");
  QTest::addColumn<QVariant>("storedAfter");

  // The answer is what the box gives when it asks: a remembered answer comes without asking.
  QTest::newRow("ticked add and restore is kept")
    << QVariant() << int(QMessageBox::Save) << true << QVariant(int(QMessageBox::Save));
  QTest::newRow("ticked restore without saving is not kept")
    << QVariant() << int(QMessageBox::Discard) << false << QVariant();
  // The box's answer differs from the kept one on purpose: the new data survives only if the
  // stored Save is used, since Discard would drop it.
  QTest::newRow("kept add and restore answers without asking")
    << QVariant(int(QMessageBox::Save)) << int(QMessageBox::Discard) << true
    << QVariant(int(QMessageBox::Save));
  // The new data would be dropped if the stored Discard were still obeyed. That it stays, with the
  // key gone afterwards, shows that the box asked and got Cancel.
  QTest::newRow("kept restore without saving is forgotten and asked")
    << QVariant(int(QMessageBox::Discard)) << int(QMessageBox::Cancel) << true << QVariant();
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::onlyAddAndRestoreIsRemembered()
{
  QFETCH(QVariant, stored);
  QFETCH(int, answer);
  QFETCH(bool, newDataKept);
  QFETCH(QVariant, storedAfter);

  if (stored.isValid())
  {
    QSettings().setValue(AlwaysRemoveNodesKey, stored);
  }
  StoredView view;
  // The real box is needed because remembering happens inside it; the fixed answer would neither
  // read nor write the setting.
  view.Menu.UseRealBox = true;
  view.Menu.TickDontShowAgain = true;
  view.Menu.Answer = answer;
  const std::string newID = addModel(view.Scene, "Tumour")->GetID();

  view.trigger("Restore");
  // One box in every row, even where a kept answer comes without asking, because the test menu
  // records the box before running it.
  QCOMPARE(view.Menu.Shown.size(), 1);
  QCOMPARE(view.Scene->GetNodeByID(newID.c_str()) != nullptr, newDataKept);
  // Reading an absent key gives an invalid QVariant, which equals the empty one expected where
  // nothing may be kept.
  QCOMPARE(QSettings().value(AlwaysRemoveNodesKey), storedAfter);
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::entriesWithoutSceneDoNothing()
{
  StoredView stored;
  stored.Menu.setKivoScene(nullptr);
  // The entries stay, and still follow their node.
  QCOMPARE(items(stored.Menu), QStringList{ "[View]" });
  stored.SceneView->SetName("View renamed");
  QCOMPARE(items(stored.Menu), QStringList{ "[View renamed]" });

  const int undoLevels = stored.undoLevels();
  // Must precede the trigger, and the test also fails if the warning does not come. The ID ends in
  // 1 because the fixture adds a single scene view to a new scene.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("restoreSceneView.* failed: no scene "
                                                        "view of ID \"vtkKivoSceneViewNode1\""));
  stored.trigger("Restore");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("deleteSceneView.* failed: no scene "
                                                        "view of ID \"vtkKivoSceneViewNode1\""));
  stored.trigger("Delete");
  QVERIFY(!stored.restored());
  QVERIFY(stored.Scene->GetNodeByID(stored.SceneView->GetID()));
  // A command that finds no scene view leaves no undo state behind, unlike a cancelled restore.
  QCOMPARE(stored.undoLevels(), undoLevels);
  // Nodes added to the scene no longer reach the menu.
  addSceneView(stored.Scene, "Later");
  QCOMPARE(items(stored.Menu), QStringList{ "[View renamed]" });
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::toolBarHoldsTheCaptureCommands()
{
  qKivoCaptureToolBar toolBar("Capture");
  QCOMPARE(toolBar.windowTitle(), QString("Capture"));
  // A new tool bar is enabled although it has no scene yet; taking a scene away again is what
  // disables it, as enablingFollowsSceneAndActiveThreeDView shows.
  QVERIFY(toolBar.isEnabled());
  QList<QAction*> actions = toolBar.actions();
  QCOMPARE(actions.size(), 3);
  QAction* screenshot = actions.at(0);
  QAction* sceneView = actions.at(1);
  QCOMPARE(screenshot->text(), QString("Screenshot"));
  QCOMPARE(screenshot->toolTip(), QString("Capture a screenshot of the full layout, 3D view or "
                                          "slice views. Use File, Save to save the image."));
  QCOMPARE(sceneView->text(), QString("Scene view"));
  QCOMPARE(sceneView->toolTip(), QString("Capture and name a scene view."));
  // The third action stands for a widget, so its text, tool tip and menu are read from the button
  // rather than from the action.
  auto* restore = qobject_cast<QToolButton*>(toolBar.widgetForAction(actions.at(2)));
  QVERIFY(restore);
  QCOMPARE(restore->text(), QString("Restore view"));
  QCOMPARE(restore->toolTip(), QString("Restore or delete saved scene views."));
  QCOMPARE(restore->popupMode(), QToolButton::InstantPopup);
  QVERIFY(qobject_cast<qKivoSceneViewMenu*>(restore->menu()));

  QSignalSpy screenshotClicked(&toolBar, &qKivoCaptureToolBar::screenshotButtonClicked);
  QSignalSpy sceneViewClicked(&toolBar, &qKivoCaptureToolBar::sceneViewButtonClicked);
  screenshot->trigger();
  QCOMPARE(screenshotClicked.count(), 1);
  QCOMPARE(sceneViewClicked.count(), 0);
  sceneView->trigger();
  QCOMPARE(sceneViewClicked.count(), 1);

  QVERIFY(!toolBar.popupsTimeOut());
  toolBar.setPopupsTimeOut(true);
  QVERIFY(toolBar.popupsTimeOut());

  // The restore button follows the tool bar's style, as the actions' buttons do.
  toolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  QCOMPARE(restore->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

  // Every command shows its icon.
  toolBar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&toolBar));
  const QImage picture = toolBar.grab().toImage();
  picture.save("qKivoCaptureToolBarTest-ToolBar.png");
  for (QAction* action : actions)
  {
    const QRect area = toolBar.widgetForAction(action)->geometry();
    const QImage icon = picture.copy(area);
    // The corner pixel stands for the background. A button with nothing drawn in another colour
    // counts 0 and fails; at least 41 differing pixels are needed to pass.
    const QColor background = icon.pixelColor(0, 0);
    int drawn = 0;
    for (int y = 0; y < icon.height(); ++y)
    {
      for (int x = 0; x < icon.width(); ++x)
      {
        drawn += icon.pixelColor(x, y) != background ? 1 : 0;
      }
    }
    QVERIFY2(drawn > 40, qPrintable(action->text()));
  }
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::enablingFollowsSceneAndActiveThreeDView()
{
  qKivoCaptureToolBar toolBar;
  QAction* screenshot = toolBar.actions().at(0);
  QAction* sceneView = toolBar.actions().at(1);
  auto* menu = qobject_cast<qKivoSceneViewMenu*>(
    qobject_cast<QToolButton*>(toolBar.widgetForAction(toolBar.actions().at(2)))->menu());
  vtkNew<vtkKivoScene> scene;
  // Never added to the scene: enabling "Screenshot" depends on having a node set, not on the scene
  // containing it.
  vtkNew<vtkKivoViewNode> viewNode;

  toolBar.setKivoScene(scene);
  QCOMPARE(menu->kivoScene(), scene.GetPointer());
  QVERIFY(toolBar.isEnabled());
  QVERIFY(!screenshot->isEnabled());
  QVERIFY(sceneView->isEnabled());

  toolBar.setActiveKivoThreeDViewNode(viewNode);
  QVERIFY(screenshot->isEnabled());

  // Without an active 3D view node only "Screenshot" is disabled.
  toolBar.setActiveKivoThreeDViewNode(nullptr);
  QVERIFY(!screenshot->isEnabled());
  QVERIFY(toolBar.isEnabled());
  QVERIFY(sceneView->isEnabled());

  toolBar.setActiveKivoThreeDViewNode(viewNode);
  toolBar.setKivoScene(nullptr);
  QVERIFY(!toolBar.isEnabled());
  QCOMPARE(menu->kivoScene(), static_cast<vtkKivoScene*>(nullptr));

  // The view node is not set again: the tool bar keeps it while there is no scene, so "Screenshot"
  // is available as soon as a scene returns.
  toolBar.setKivoScene(scene);
  QVERIFY(toolBar.isEnabled());
  QVERIFY(screenshot->isEnabled());
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarTest::screenshotFollowsTheLayoutsActiveThreeDView()
{
  qKivoThreeDViewTesting::Layout layout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  QVERIFY(layout.show());
  qKivoCaptureToolBar toolBar;
  QAction* screenshot = toolBar.actions().at(0);
  // As the main window wires it.
  toolBar.setKivoScene(layout.Scene);
  QObject::connect(layout.Manager, &qKivoLayoutManager::activeKivoThreeDViewNodeChanged, &toolBar,
                   &qKivoCaptureToolBar::setActiveKivoThreeDViewNode);
  // The connection reports only later changes, so the node that is already active has to be handed
  // over once by hand.
  toolBar.setActiveKivoThreeDViewNode(layout.Manager->activeKivoThreeDViewNode());
  QVERIFY(layout.Manager->activeKivoThreeDViewNode());
  QVERIFY(screenshot->isEnabled());

  // Removing the node leaves the manager without an active one, and its signal passes null to the
  // tool bar. The scene is still set, so only "Screenshot" is disabled.
  layout.Scene->RemoveNode(layout.Manager->activeKivoThreeDViewNode());
  QVERIFY(!layout.Manager->activeKivoThreeDViewNode());
  QVERIFY(!screenshot->isEnabled());
  QVERIFY(toolBar.isEnabled());
}

// Supplies main() with an application object and runs the private slots as tests. The moc output
// is included after it because the class with Q_OBJECT is defined in this source file, not in a
// header.
QTEST_MAIN(qKivoCaptureToolBarTest)
#include "qKivoCaptureToolBarTest.moc"
