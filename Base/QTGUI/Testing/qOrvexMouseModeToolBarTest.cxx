// The mouse-mode tool bar over the GUI application's scene and application logic, with the
// cursors of real slice and 3D views of a layout manager.

#include "qOrvexMouseModeToolBar.h"

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexTestingApplications.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "vtkKivoInteractionNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoWindowLevelWidget.h"
#include "vtkOrvexApplicationLogic.h"

#include <QActionGroup>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <vtkNew.h>

#include <memory>

namespace
{
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

// The tests share this node through the application logic, so a mode or attribute set by one test
// would reach the next without the reset in init().
vtkKivoInteractionNode* interactionNode()
{
  return app()->applicationLogic()->GetInteractionNode();
}

vtkKivoSelectionNode* selectionNode()
{
  return app()->applicationLogic()->GetSelectionNode();
}

// Searches the tool bar's children recursively by object name, not by visible text. An unknown
// name gives null, and the callers below use the result without checking it.
QAction* action(QToolBar* toolBar, const QString& name)
{
  return toolBar->findChild<QAction*>(name);
}

/// The window/level sub-mode entry of that text.
QAction* subModeAction(QToolBar* toolBar, const QString& text)
{
  // The sub-modes are entries of the menu hanging on the window/level action. The whole text is
  // compared, so "Select region" does not also match "Select region - centered".
  for (QAction* entry : action(toolBar, "AdjustWindowLevelAction")->menu()->actions())
  {
    if (entry->text() == text)
    {
      return entry;
    }
  }
  return nullptr;
}

/// The checked interaction-mode action, or null.
QAction* checkedMode(QToolBar* toolBar)
{
  // AdjustViewAction only serves as the way to the group. When the node is in a mode that no
  // action of the group stands for, checkedAction() gives null.
  return action(toolBar, "AdjustViewAction")->actionGroup()->checkedAction();
}

// Binds the tool bar to both logic and scene, because with the logic alone it has no interaction
// node, as withoutSceneNothingChanges() shows. The caller owns the result, so each tool bar ends
// with its test and does not react to changes made by later ones.
std::unique_ptr<qOrvexMouseModeToolBar> boundToolBar()
{
  auto toolBar = std::make_unique<qOrvexMouseModeToolBar>("Mouse mode");
  toolBar->setApplicationLogic(app()->applicationLogic());
  toolBar->setKivoScene(app()->kivoScene());
  return toolBar;
}
} // namespace

// Each test builds its own tool bar, but the application's scene, interaction node and selection
// node are common to them all. The tests change those nodes and look at the tool bar, or act on
// the tool bar and look at the nodes. A test that changes shared state outside the reach of init()
// has to undo it itself.
class qOrvexMouseModeToolBarTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void cleanupTestCase();

  void actionsAtConstruction();
  void subModeEntryWritesAndSwitchesToWindowLevel();
  void refreshChecksTheStoredSubMode_data();
  void refreshChecksTheStoredSubMode();
  void modeWithoutActionUnchecksEveryMode();
  void placeModeMakesADefaultClassActive_data();
  void placeModeMakesADefaultClassActive();
  void placeActionShowsTheActivePlaceClass();
  void cursorsChangeOnViewsOfTheObservedNodeOnly();
  void placeCursorComesFromThePlaceClass();
  void batchProcessingDisablesAndRebinds();
  void toggleMarkupsToolBarFlipsEachOne();
  void withoutSceneNothingChanges();

private:
  /// The views of conventional layout over the application's scene.
  void showViews();
  // Null until the first test that needs cursors calls showViews(). It is then kept for the later
  // tests and deleted in cleanupTestCase().
  QWidget* Viewport = nullptr;
};

// Qt Test runs this before every test function and before each data row, so every row starts from
// the same node state.
void qOrvexMouseModeToolBarTest::init()
{
  // This is the mode with the number 2, which withoutSceneNothingChanges() expects to find
  // untouched.
  interactionNode()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  // Without the attribute a refreshed tool bar falls back to the "Adjust" sub-mode.
  interactionNode()->RemoveAttribute("AdjustWindowLevelMode");
  // Class name, node ID and validity together decide whether the place action is shown, so all
  // three are cleared.
  selectionNode()->SetReferenceActivePlaceNodeClassName(nullptr);
  selectionNode()->SetActivePlaceNodeID(nullptr);
  selectionNode()->SetActivePlaceNodePlacementValid(false);
}

void qOrvexMouseModeToolBarTest::cleanupTestCase()
{
  // The application lets go of the layout manager before the widget it was built on is deleted. If
  // no test has shown the views, Viewport is still null and the delete does nothing.
  app()->setLayoutManager(nullptr);
  delete this->Viewport;
}

void qOrvexMouseModeToolBarTest::showViews()
{
  // The views are built once and reused, so a test may find the cursor that an earlier one left on
  // them.
  if (this->Viewport)
  {
    return;
  }
  this->Viewport = new QWidget;
  this->Viewport->resize(600, 400);
  auto* layoutManager = new qOrvexLayoutManager(this->Viewport);
  layoutManager->setKivoScene(app()->kivoScene());
  app()->setLayoutManager(layoutManager);
  this->Viewport->show();
  // Waits until the window system has really shown the window, so that the tests work with views
  // on screen.
  QVERIFY(QTest::qWaitForWindowExposed(this->Viewport));
  QCOMPARE(layoutManager->threeDViewCount(), 1);
  QVERIFY(layoutManager->sliceWidget("Yellow"));
}

// Neither logic nor scene is set here, so everything checked comes from the constructor alone.
void qOrvexMouseModeToolBarTest::actionsAtConstruction()
{
  qOrvexMouseModeToolBar toolBar("Mouse mode");
  QCOMPARE(toolBar.windowTitle(), QString("Mouse mode"));
  QStringList shown;
  for (QAction* entry : toolBar.actions())
  {
    shown << entry->objectName();
  }
  QCOMPARE(shown, QStringList({ "AdjustViewAction", "AdjustWindowLevelAction", "PlaceWidgetAction",
                                "ToolBarAction" }));
  QVERIFY(!action(&toolBar, "PlaceWidgetAction")->isVisible());
  // The data of an action is the interaction mode number it stands for: 2 for the view action and
  // 5 for window/level. The later tests compare the same numbers with the node's current mode.
  QCOMPARE(action(&toolBar, "AdjustViewAction")->data().toInt(), 2);
  QCOMPARE(action(&toolBar, "AdjustWindowLevelAction")->data().toInt(), 5);
  QMenu* placeMenu = toolBar.findChild<QMenu*>("PlaceWidgetMenu");
  QVERIFY(placeMenu);
  // The lookup finds this entry by the string that is also its object name. The default place
  // class has no entry in the menu yet, so the next lookup gives null.
  QCOMPARE(toolBar.actionFromPlaceNodeClassName("PlaceWidgetToolBarAction", placeMenu),
           action(&toolBar, "PlaceWidgetToolBarAction"));
  QVERIFY(!toolBar.actionFromPlaceNodeClassName("vtkKivoMarkupsFiducialNode", placeMenu));
  QCOMPARE(toolBar.defaultPlaceClassName(), QString("vtkKivoMarkupsFiducialNode"));
  // Leaves a picture in the temporary folder for looking at. The result of saving is not checked,
  // so it cannot fail the test.
  toolBar.grab().save(QDir::temp().filePath("qOrvexMouseModeToolBarTest.png"));
}

void qOrvexMouseModeToolBarTest::subModeEntryWritesAndSwitchesToWindowLevel()
{
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  QVERIFY(toolBar->isEnabled());
  QCOMPARE(checkedMode(toolBar.get()), action(toolBar.get(), "AdjustViewAction"));

  QAction* centred = subModeAction(toolBar.get(), "Select region - centered");
  // One click has two effects on the node: the sub-mode is stored as an attribute and the mode
  // goes from 2 to 5.
  centred->trigger();
  // The attribute holds the text form of the sub-mode, not its number. Number 2 belongs to the
  // centred entry and number 1 to "Select region".
  QCOMPARE(QString(interactionNode()->GetAttribute("AdjustWindowLevelMode")),
           QString(vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeAsString(2)));
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), 5);
  QCOMPARE(checkedMode(toolBar.get()), action(toolBar.get(), "AdjustWindowLevelAction"));
  QVERIFY(centred->isChecked());

  // The same from a script, while window/level is already the mode.
  toolBar->setAdjustWindowLevelMode(1);
  QVERIFY(subModeAction(toolBar.get(), "Select region")->isChecked());
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), 5);
}

void qOrvexMouseModeToolBarTest::refreshChecksTheStoredSubMode_data()
{
  QTest::addColumn<QString>("attribute");
  QTest::addColumn<QString>("checked");
  // A null string stands for "remove the attribute", which the test tells apart with isNull().
  // Both this row and the unknown text must end at "Adjust".
  QTest::newRow("absent attribute") << QString() << "Adjust";
  QTest::newRow("unknown text") << "Sideways"
                                << "Adjust";
  QTest::newRow("region") << vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeAsString(1)
                          << "Select region";
  QTest::newRow("centred region") << vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeAsString(2)
                                  << "Select region - centered";
}

void qOrvexMouseModeToolBarTest::refreshChecksTheStoredSubMode()
{
  QFETCH(QString, attribute);
  QFETCH(QString, checked);
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  // Checks the centred entry first, so the rows expecting "Adjust" or "Select region" pass only if
  // the refresh really moves the check mark.
  toolBar->setAdjustWindowLevelMode(2);
  if (attribute.isNull())
  {
    interactionNode()->RemoveAttribute("AdjustWindowLevelMode");
  }
  else
  {
    interactionNode()->SetAttribute("AdjustWindowLevelMode", attribute.toUtf8());
  }
  // Whatever else changes the node reaches the tool bar through its modified event.
  interactionNode()->Modified();
  QVERIFY(subModeAction(toolBar.get(), checked)->isChecked());
}

void qOrvexMouseModeToolBarTest::modeWithoutActionUnchecksEveryMode()
{
  this->showViews();
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  qKivoSliceView* red = app()->layoutManager()->sliceWidget("Red")->sliceView();
  // The mode is set on the node and not through the tool bar, so the cursor changes only because
  // the tool bar observes the node.
  interactionNode()->SetCurrentInteractionMode(5);
  QCOMPARE(red->cursor().shape(), Qt::BitmapCursor);
  const QImage windowLevelCursor = red->cursor().pixmap().toImage();

  // No action carries mode 3. The group must end with nothing checked, while the view keeps the
  // bitmap cursor it got from mode 5.
  interactionNode()->SetCurrentInteractionMode(3);
  QVERIFY(!checkedMode(toolBar.get()));
  QCOMPARE(red->cursor().shape(), Qt::BitmapCursor);
  QCOMPARE(red->cursor().pixmap().toImage(), windowLevelCursor);
}

void qOrvexMouseModeToolBarTest::placeModeMakesADefaultClassActive_data()
{
  QTest::addColumn<QString>("defaultClass");
  QTest::addColumn<QString>("activeClass");
  QTest::addColumn<QString>("expected");
  QTest::newRow("no active class: the default one")
    << QString() << QString() << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("no active class: the configured one")
    << "vtkKivoMarkupsLineNode" << QString() << "vtkKivoMarkupsLineNode";
  // The active class is set although the default is a different one, so this row fails if entering
  // place mode overwrites an existing choice.
  QTest::newRow("an active class stays") << QString() << "vtkKivoMarkupsCurveNode"
                                         << "vtkKivoMarkupsCurveNode";
}

void qOrvexMouseModeToolBarTest::placeModeMakesADefaultClassActive()
{
  QFETCH(QString, defaultClass);
  QFETCH(QString, activeClass);
  QFETCH(QString, expected);
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  if (!defaultClass.isEmpty())
  {
    // Goes through the Qt property by name, so the property declaration is covered along with the
    // setter behind it.
    toolBar->setProperty("defaultPlaceClassName", defaultClass);
  }
  if (!activeClass.isEmpty())
  {
    selectionNode()->SetReferenceActivePlaceNodeClassName(activeClass.toUtf8());
  }
  // An action from outside the tool bar drives the slot. Its data, 1, is the mode that the node
  // must have afterwards.
  QAction place("Place");
  place.setCheckable(true);
  place.setData(1);
  connect(&place, &QAction::toggled, toolBar.get(),
          &qOrvexMouseModeToolBar::interactionModeActionTriggered);
  // toggled() is emitted during this call, so the data and the connection have to be in place
  // before it.
  place.setChecked(true);
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), 1);
  QCOMPARE(QString(selectionNode()->GetActivePlaceNodeClassName()), expected);
}

void qOrvexMouseModeToolBarTest::placeActionShowsTheActivePlaceClass()
{
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  QAction* place = action(toolBar.get(), "PlaceWidgetAction");
  QAction* markups = action(toolBar.get(), "ToolBarAction");
  // Registers the icon resource and the display name under the class name. The place action takes
  // its icon and text from this entry once the class is active.
  selectionNode()->AddNewPlaceNodeClassNameToList("vtkKivoMarkupsFiducialNode", ":/Icons/Go.png",
                                                  "Point List");
  selectionNode()->SetReferenceActivePlaceNodeClassName("vtkKivoMarkupsFiducialNode");
  selectionNode()->SetActivePlaceNodePlacementValid(true);
  // Without an active place node ID there is nothing to place into.
  QVERIFY(!place->isVisible());
  QVERIFY(markups->isVisible());

  // The ID is enough to bring up the place action, and this test adds no node of that ID to the
  // scene. The place action and the markups action take turns, so one disappears as the other
  // appears.
  selectionNode()->SetActivePlaceNodeID("vtkKivoMarkupsFiducialNode1");
  QVERIFY(place->isVisible());
  QVERIFY(!markups->isVisible());
  QCOMPARE(place->text(), QString("Point List"));
  QCOMPARE(place->toolTip(), QString("Place a control point"));
  QCOMPARE(place->icon().pixmap(16, 16).toImage(),
           QIcon(":/Icons/Go.png").pixmap(16, 16).toImage());

  // Clicking it only enters place mode.
  selectionNode()->SetReferenceActivePlaceNodeClassName("vtkKivoMarkupsLineNode");
  // The active class was just changed to the line node. It must survive the click, while the mode
  // goes from 2 to 1.
  place->trigger();
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), 1);
  QCOMPARE(QString(selectionNode()->GetActivePlaceNodeClassName()),
           QString("vtkKivoMarkupsLineNode"));

  // Class and ID are still set, so the validity flag alone is enough to hide the place action
  // again.
  selectionNode()->SetActivePlaceNodePlacementValid(false);
  QVERIFY(!place->isVisible());
  QVERIFY(markups->isVisible());
}

void qOrvexMouseModeToolBarTest::cursorsChangeOnViewsOfTheObservedNodeOnly()
{
  this->showViews();
  qOrvexLayoutManager* layoutManager = app()->layoutManager();
  qKivoSliceView* red = layoutManager->sliceWidget("Red")->sliceView();
  qKivoSliceView* yellow = layoutManager->sliceWidget("Yellow")->sliceView();
  qKivoThreeDView* threeD = layoutManager->threeDWidget(0)->threeDView();
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  // An earlier test may have left a bitmap cursor on these shared views. With a tool bar bound in
  // mode 2 they must show the plain arrow.
  QCOMPARE(red->cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(yellow->cursor().shape(), Qt::ArrowCursor);
  vtkNew<vtkKivoInteractionNode> other;
  // A singleton tag of its own keeps this node apart from the application's interaction node
  // within the same scene.
  other->SetSingletonTag("Other");
  app()->kivoScene()->AddNode(other);
  // From here on the yellow view follows the other node, so a mode change on the application's
  // node must leave its cursor alone.
  yellow->kivoSliceNode()->SetInteractionNodeID(other->GetID());

  interactionNode()->SetCurrentInteractionMode(5);
  QCOMPARE(red->cursor().shape(), Qt::BitmapCursor);
  QCOMPARE(threeD->cursor().shape(), Qt::BitmapCursor);
  QCOMPARE(yellow->cursor().shape(), Qt::ArrowCursor);
  // The window/level icon, at its own size, with the hot spot at its centre.
  const QPixmap icon = action(toolBar.get(), "AdjustWindowLevelAction")->icon().pixmap(24, 24);
  QCOMPARE(red->cursor().pixmap().toImage(), icon.toImage());
  // Half of the 24 pixel icon in each direction gives (12, 12).
  QCOMPARE(red->cursor().hotSpot(), QPoint(12, 12));

  interactionNode()->SetCurrentInteractionMode(2);
  QCOMPARE(red->cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(threeD->cursor().shape(), Qt::ArrowCursor);
  // Scene and views outlive this test, so the link is cleared before the node it points to is
  // removed.
  yellow->kivoSliceNode()->SetInteractionNodeID(nullptr);
  app()->kivoScene()->RemoveNode(other);
}

void qOrvexMouseModeToolBarTest::placeCursorComesFromThePlaceClass()
{
  this->showViews();
  qKivoSliceView* red = app()->layoutManager()->sliceWidget("Red")->sliceView();
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  // placeActionShowsTheActivePlaceClass() registers the same class with another icon. The cursor
  // must show the resource given here, so the later registration has to win.
  selectionNode()->AddNewPlaceNodeClassNameToList("vtkKivoMarkupsFiducialNode",
                                                  ":/Icons/Search.png", "Point List");
  selectionNode()->AddNewPlaceNodeClassNameToList("vtkKivoMarkupsPlainNode", "", "Plain");
  selectionNode()->SetReferenceActivePlaceNodeClassName("vtkKivoMarkupsFiducialNode");
  toolBar->switchPlaceMode();
  QCOMPARE(red->cursor().shape(), Qt::BitmapCursor);
  const QPixmap pixmap(":/Icons/Search.png");
  QCOMPARE(red->cursor().pixmap().toImage(), pixmap.toImage());
  // Unlike the window/level cursor, this one points with the middle of its top edge.
  QCOMPARE(red->cursor().hotSpot(), QPoint(pixmap.width() / 2, 0));

  // A class without resource leaves the cursor as it is.
  interactionNode()->SetCurrentInteractionMode(5);
  const QImage windowLevelCursor = red->cursor().pixmap().toImage();
  selectionNode()->SetReferenceActivePlaceNodeClassName("vtkKivoMarkupsPlainNode");
  toolBar->switchPlaceMode();
  QCOMPARE(red->cursor().pixmap().toImage(), windowLevelCursor);
  // init() does not clear the list of place classes, so the entry made only for this test is taken
  // out here.
  selectionNode()->RemovePlaceNodeClassNameFromList("vtkKivoMarkupsPlainNode");
}

void qOrvexMouseModeToolBarTest::batchProcessingDisablesAndRebinds()
{
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  QCOMPARE(toolBar->interactionNode(), interactionNode());
  vtkNew<vtkKivoInteractionNode> other;
  // Binds a node other than the one the application logic holds, to show that the end of batch
  // processing below replaces it.
  toolBar->setInteractionNode(other);
  QCOMPARE(toolBar->interactionNode(), other.GetPointer());

  app()->kivoScene()->StartState(vtkKivoScene::BatchProcessState);
  QVERIFY(!toolBar->isEnabled());
  app()->kivoScene()->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(toolBar->isEnabled());
  // Ending the batch state does more than enable the tool bar: it fetches the interaction node
  // from the application logic again, and the node set by hand is dropped.
  QCOMPARE(toolBar->interactionNode(), interactionNode());

  // A deleted node is let go; the tool bar then has nothing to show.
  {
    // The only lasting reference to this node ends with the block. The tool bar must not keep the
    // node alive, and its own pointer has to become null.
    vtkNew<vtkKivoInteractionNode> passing;
    toolBar->setInteractionNode(passing);
  }
  QVERIFY(!toolBar->interactionNode());
  // The expected message is announced before the call that prints it. Qt Test also fails the test
  // if the message never comes, so these lines are checks too.
  QTest::ignoreMessage(QtWarningMsg, "setPersistence : no interaction node found to toggle.");
  toolBar->setPersistence(true);
  QTest::ignoreMessage(QtDebugMsg, "Mouse Mode ToolBar: no interaction node");
  toolBar->setKivoScene(nullptr);
  QVERIFY(!toolBar->isEnabled());
}

void qOrvexMouseModeToolBarTest::toggleMarkupsToolBarFlipsEachOne()
{
  std::unique_ptr<qOrvexMouseModeToolBar> toolBar = boundToolBar();
  QTest::ignoreMessage(QtDebugMsg, "qOrvexMouseModeToolBar::toggleMarkupsToolBar: no main window "
                                   "is available, toolbar is not added");
  toolBar->toggleMarkupsToolBar();

  QMainWindow window;
  auto* first = new QToolBar(&window);
  first->setObjectName("MarkupsToolBar");
  window.addToolBar(first);
  auto* nested = new QWidget(&window);
  window.setCentralWidget(nested);
  // This tool bar sits inside the central widget, not directly under the window. It is toggled
  // only if the search by object name goes below the first level.
  auto* second = new QToolBar(nested);
  second->setObjectName("MarkupsToolBar");
  // Starts hidden while the first one is visible. Each must flip its own state, so after one
  // toggle they have changed places, and a common show or hide would fail.
  second->hide();
  window.show();
  // isVisible() is true only when the parents are shown as well, so the window has to be up before
  // the first check.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(first->isVisible());

  action(toolBar.get(), "ToolBarAction")->trigger();
  QVERIFY(!first->isVisible());
  QVERIFY(second->isVisible());
  // A different action from the one triggered above, leading to the same toggle, so both tool bars
  // return to where they began.
  action(toolBar.get(), "PlaceWidgetToolBarAction")->trigger();
  QVERIFY(first->isVisible());
  QVERIFY(!second->isVisible());
}

void qOrvexMouseModeToolBarTest::withoutSceneNothingChanges()
{
  qOrvexMouseModeToolBar toolBar;
  toolBar.setApplicationLogic(app()->applicationLogic());
  QTest::ignoreMessage(QtWarningMsg, "Mouse Mode Tool Bar not set up with application logic");
  // With the logic but no scene there is no interaction node to write to, so the call only warns
  // and the mode stays at the 2 set in init().
  toolBar.switchPlaceMode();
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), 2);
  QVERIFY(!toolBar.interactionNode());

  // With the scene the same call places.
  toolBar.setKivoScene(app()->kivoScene());
  toolBar.switchPlaceMode();
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), 1);
  // The place action belongs to the same group as the view and window/level actions, so it takes
  // the check mark from them.
  QCOMPARE(checkedMode(&toolBar), action(&toolBar, "PlaceWidgetAction"));
  toolBar.setPersistence(true);
  QCOMPARE(interactionNode()->GetPlaceModePersistence(), 1);
  // init() does not reset persistence, so it is switched off here for whatever uses the shared
  // node next.
  toolBar.setPersistence(false);
}

// The tests need a running qOrvexApplication with its logic and scene, so they start through this
// helper instead of QTEST_MAIN.
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexMouseModeToolBarTest>(argc, argv);
}

#include "qOrvexMouseModeToolBarTest.moc"
