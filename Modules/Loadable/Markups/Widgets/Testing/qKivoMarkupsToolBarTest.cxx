// The markups tool bar in a shown main window beside the mouse-mode tool bar, above the Red slice
// view of the application's layout manager, with the Markups logic and its displayable manager:
// the create buttons following the registered types, the keyboard shortcuts (the window is made
// the application's active one, as window shortcuts need), the selector, batch processing, the
// module button, and placing a point into the Red view. Runs alone: shortcuts need the active
// window.

#include "qKivoMarkupsToolBar.h"

#include "qOrvexMarkupsPlaceWidget.h"
#include "qOrvexMarkupsPlacingTesting.h"
#include "qOrvexTestingModuleSystem.h"

#include "halvaneWarningCollector.h"

#include "qOrvexLayoutManager.h"
#include "qOrvexMouseModeToolBar.h"

#include "qKivoNodeComboBox.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"

#include "vtkKivoLayoutLogic.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoMarkupsDisplayableManager.h"
#include "vtkKivoMarkupsWidget.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCollection.h>

#include <memory>

namespace
{
/// The Red slice view alone.
const int RedLayout = 602;

qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

vtkKivoScene* scene()
{
  return qOrvexMarkupsTestingLogic::scene();
}

vtkKivoInteractionNode* interaction()
{
  return qOrvexMarkupsTestingLogic::interactionNode();
}

/// The object names of the tool bar's widgets, left to right; a separator is "|".
QStringList widgetNames(QToolBar* toolBar)
{
  QStringList names;
  for (QAction* action : toolBar->actions())
  {
    // Separators are checked first because QToolBar has a widget for them too, and its object name
    // would otherwise end up in the list.
    if (action->isSeparator())
    {
      names << "|";
    }
    else if (QWidget* widget = toolBar->widgetForAction(action))
    {
      names << widget->objectName();
    }
  }
  return names;
}

// Finds nodes of derived classes as well, which is why the base class name yields every markups
// node. The result is a separate list, so a caller may remove nodes from the scene while walking
// through it.
QList<vtkKivoNode*> nodesOfClass(const char* className)
{
  QList<vtkKivoNode*> nodes;
  vtkSmartPointer<vtkCollection> found;
  // GetNodesByClass() returns a collection the caller must release. TakeReference() adopts that
  // reference; plain assignment would add a second one and leak the collection.
  found.TakeReference(scene()->GetNodesByClass(className));
  for (int i = 0; i < found->GetNumberOfItems(); ++i)
  {
    nodes << vtkKivoNode::SafeDownCast(found->GetItemAsObject(i));
  }
  return nodes;
}
} // namespace

class qKivoMarkupsToolBarTest : public QObject
{
  Q_OBJECT

  std::unique_ptr<qOrvexMarkupsTestingLogic> Markups;
  QScopedPointer<QMainWindow> Window;
  qOrvexLayoutManager* LayoutManager = nullptr;
  // Both tool bars become children of Window through addToolBar(), so these plain pointers are not
  // to be deleted and are dead once Window is reset.
  qOrvexMouseModeToolBar* MouseModes = nullptr;
  qKivoMarkupsToolBar* ToolBar = nullptr;

  vtkOrvexMarkupsLogic* logic() const { return this->Markups->Logic; }
  // Looked up by object name on each call, so a renamed child gives null here and the tests that
  // use it crash.
  qOrvexMarkupsPlaceWidget* placeWidget() const
  {
    return this->ToolBar->findChild<qOrvexMarkupsPlaceWidget*>("MarkupsPlaceWidget");
  }
  qKivoNodeComboBox* selector() const
  {
    return this->ToolBar->findChild<qKivoNodeComboBox*>("MarkupsNodeSelector");
  }
  /// The create buttons the registered types ask for, in registration order.
  QStringList expectedCreateButtons() const
  {
    // Derived from the logic and not from a fixed list, so it follows what is registered at the
    // moment of the call. The type "Line", for example, gives "CreateLinePushButton", and a type
    // registered without a button is left out.
    QStringList names;
    for (int i = 0; i < this->logic()->GetNumberOfRegisteredMarkupsTypes(); ++i)
    {
      const std::string type = this->logic()->GetNthRegisteredMarkupsType(i);
      if (this->logic()->GetCreateMarkupsPushButton(type.c_str()))
      {
        names << QString("Create%1PushButton").arg(QString::fromStdString(type));
      }
    }
    return names;
  }
  /// A real pick of the node's row in the selector's popup list; false when that failed.
  bool pickInSelector(vtkKivoNode* node)
  {
    QComboBox* comboBox = this->selector()->comboBox();
    QModelIndex row;
    // Rows are matched by their text and the last match wins, so nodes picked this way need names
    // that differ from each other.
    for (int i = 0; i < comboBox->count(); ++i)
    {
      if (comboBox->itemText(i) == node->GetName())
      {
        // The view needs a model index, which has to be built with the combo box's own column and
        // root, since its row numbers count from that root.
        row = comboBox->model()->index(i, comboBox->modelColumn(), comboBox->rootModelIndex());
      }
    }
    if (!row.isValid())
    {
      return false;
    }
    comboBox->showPopup();
    QAbstractItemView* view = comboBox->view();
    if (!QTest::qWaitFor([view]() { return view->isVisible(); }))
    {
      return false;
    }
    // visualRect() is in viewport coordinates, so the mouse events go to the viewport and not to
    // the view. The move comes first to let the popup follow the pointer to the row before the
    // click.
    const QPoint center = view->visualRect(row).center();
    QTest::mouseMove(view->viewport(), center);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    // The popup closes when it accepts the pick, so one still open after the wait counts as a
    // failure.
    return QTest::qWaitFor([view]() { return !view->isVisible(); });
  }

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void oneCreateButtonPerTypeBeforeTheSelector();
  void registeringOrUnregisteringATypeAddsOrRemovesExactlyItsButton();
  void createNodeShortcut();
  void persistenceAndPlacingShortcuts();
  void choosingANodeInTheSelectorMakesItTheActivePlaceNode();
  void disabledDuringBatchProcessing();
  void mouseModeToolBarTogglesItAndFindsThePlaceIcons();
  void createdListTakesAPointClickedInTheRedView();
  void moduleButtonOpensMarkupsOnlyWhenTheModuleIsLoaded();
};

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBarTest::initTestCase()
{
  // Created before the window and tool bars, which work on its scene and logic, and destroyed
  // after them in cleanupTestCase().
  this->Markups = std::make_unique<qOrvexMarkupsTestingLogic>();
  // As the Markups module does: its displayable manager in the slice views.
  vtkOrvexMarkupsModuleKivoDisplayableManager_AutoInit_Construct();
  // Registered before the layout creates the Red view, so that the view can have the manager from
  // the start. Without it, a click in the view would place no point.
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->RegisterDisplayableManager(
    "vtkKivoMarkupsDisplayableManager");

  this->Window.reset(new QMainWindow);
  auto* viewport = new QWidget;
  this->Window->setCentralWidget(viewport);
  this->LayoutManager = new qOrvexLayoutManager(viewport);
  this->LayoutManager->setKivoScene(scene());
  // Gives the application the layout manager, so that code asking the application for it finds
  // this one. cleanupTestCase() takes it back.
  app()->setLayoutManager(this->LayoutManager);
  // The layout number means nothing to the layout node until a description is stored under it, so
  // this has to come before setLayout().
  this->LayoutManager->layoutLogic()->GetLayoutNode()->AddLayoutDescription(
    RedLayout, "<layout type=\"horizontal\">"
               "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Red\"/></item></layout>");
  this->LayoutManager->setLayout(RedLayout);

  this->MouseModes = new qOrvexMouseModeToolBar("Mouse Interaction", this->Window.data());
  this->MouseModes->setObjectName("MouseModeToolBar");
  this->MouseModes->setApplicationLogic(app()->applicationLogic());
  this->MouseModes->setKivoScene(scene());
  this->Window->addToolBar(this->MouseModes);

  // As the Markups module sets up its tool bar.
  this->ToolBar = new qKivoMarkupsToolBar;
  this->ToolBar->setWindowTitle("Markups");
  this->ToolBar->setObjectName("MarkupsToolBar");
  this->Window->addToolBarBreak();
  this->Window->addToolBar(this->ToolBar);
  this->ToolBar->initializeToolBarLayout();

  this->Window->resize(1000, 700);
  this->Window->show();
  // The window has to be on screen before it can be made active, and activation arrives through
  // the event loop, hence the waiting check at the end.
  QVERIFY(QTest::qWaitForWindowExposed(this->Window.data()));
  // Window shortcuts fire only in the application's active window.
  QApplication::setActiveWindow(this->Window.data());
  QTRY_VERIFY(this->Window->isActiveWindow());
}

void qKivoMarkupsToolBarTest::init()
{
  // Runs before each test function. Removing the nodes here lets the tests count nodes from zero,
  // as in the checks for exactly one list.
  for (vtkKivoNode* node : nodesOfClass("vtkKivoMarkupsNode"))
  {
    scene()->RemoveNode(node);
  }
  // The interaction node is shared by the tests, so a mode or persistence left on by one of them
  // would change what the next one's shortcuts and clicks do.
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  interaction()->SetPlaceModePersistence(0);
  if (!this->Window->isActiveWindow())
  {
    QApplication::setActiveWindow(this->Window.data());
  }
}

void qKivoMarkupsToolBarTest::cleanupTestCase()
{
  // The application lets go of the layout manager before the window and its viewport are
  // destroyed. The testing logic goes last because the tool bars use its scene.
  app()->setLayoutManager(nullptr);
  this->Window.reset();
  this->Markups.reset();
}

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBarTest::oneCreateButtonPerTypeBeforeTheSelector()
{
  // A fixed count keeps the next comparison from passing with too few types, since the expected
  // names come from the same logic that the tool bar reads.
  QCOMPARE(this->expectedCreateButtons().size(), 7);
  QCOMPARE(widgetNames(this->ToolBar), this->expectedCreateButtons() +
                                         QStringList({ "MarkupsNodeSelector", "MarkupsPlaceWidget",
                                                       "|", "Markups module shortcut" }));
  for (int i = 0; i < this->logic()->GetNumberOfRegisteredMarkupsTypes(); ++i)
  {
    // The type name selects the button, while the tool tip uses the prototype's display name. The
    // two can differ, as the "Fiducial" type shown as "Point List" does.
    const std::string type = this->logic()->GetNthRegisteredMarkupsType(i);
    vtkKivoMarkupsNode* prototype = this->logic()->GetNodeByMarkupsType(type.c_str());
    auto* button = this->ToolBar->findChild<QPushButton*>(
      QString("Create%1PushButton").arg(QString::fromStdString(type)));
    QVERIFY(button);
    QCOMPARE(button->toolTip(),
             QString("Create new %1").arg(QString::fromStdString(prototype->GetTypeDisplayName())));
    // The type's own artwork, found among the library's resources.
    QVERIFY2(!button->icon().availableSizes().isEmpty(), prototype->GetIcon());
  }
  // A literal text for one type, because the loop above compares the tool tip with whatever name
  // the prototype gives.
  QCOMPARE(this->ToolBar->findChild<QPushButton*>("CreateFiducialPushButton")->toolTip(),
           QString("Create new Point List"));
  auto* moduleButton = this->ToolBar->findChild<QPushButton*>("Markups module shortcut");
  QCOMPARE(moduleButton->toolTip(), QString("Open the Markups module"));
  QVERIFY(!moduleButton->icon().availableSizes().isEmpty());
}

void qKivoMarkupsToolBarTest::registeringOrUnregisteringATypeAddsOrRemovesExactlyItsButton()
{
  // The order found at the start is the reference for the later comparisons, each of which differs
  // from it by the Line button alone.
  const QStringList before = widgetNames(this->ToolBar);
  // Guarded pointers show whether an update kept the button objects themselves. A tool bar rebuilt
  // from scratch would show the same names but leave these null.
  QList<QPointer<QPushButton>> buttons;
  for (QPushButton* button :
       this->ToolBar->findChildren<QPushButton*>(QRegularExpression("^Create.*PushButton$")))
  {
    buttons << button;
  }
  QCOMPARE(buttons.size(), 7);

  // A second update keeps every button.
  this->ToolBar->updateToolBarLayout();
  QCOMPARE(widgetNames(this->ToolBar), before);

  // Smart pointers hold the prototype node and widget through the time they are unregistered, when
  // the logic need not keep them alive, so that the same objects can be registered again.
  vtkSmartPointer<vtkKivoMarkupsNode> line = this->logic()->GetNodeByMarkupsType("Line");
  vtkSmartPointer<vtkKivoMarkupsWidget> lineWidget = this->logic()->GetWidgetByMarkupsType("Line");
  this->logic()->UnregisterMarkupsNode(line);
  QStringList withoutLine = before;
  withoutLine.removeAll("CreateLinePushButton");
  QCOMPARE(widgetNames(this->ToolBar), withoutLine);

  // A type that asks for no button gets none.
  this->logic()->RegisterMarkupsNode(line, lineWidget, false);
  QCOMPARE(widgetNames(this->ToolBar), withoutLine);
  this->logic()->UnregisterMarkupsNode(line);

  // Registered again, it comes after the other create buttons.
  this->logic()->RegisterMarkupsNode(line, lineWidget);
  // With Line taken out, six create buttons hold positions 0 to 5 and the selector position 6.
  // Inserting at the selector's index puts Line at 6, right before it.
  QStringList lineLast = withoutLine;
  lineLast.insert(lineLast.indexOf("MarkupsNodeSelector"), "CreateLinePushButton");
  QCOMPARE(widgetNames(this->ToolBar), lineLast);
  int kept = 0;
  for (const QPointer<QPushButton>& button : buttons)
  {
    kept += button ? 1 : 0;
  }
  // Of the seven first buttons, the one for Line was destroyed when its type went, and its later
  // button is a new object. The other six must have survived all the updates.
  QCOMPARE(kept, 6);
  this->ToolBar->updateToolBarLayout();
  QCOMPARE(widgetNames(this->ToolBar), lineLast);
}

//-----------------------------------------------------------------------------
void qKivoMarkupsToolBarTest::createNodeShortcut()
{
  // With no active node to take the type from, the shortcut falls back to a point list. The second
  // half of the test has a line active and expects another line.
  qOrvexMarkupsTestingLogic::selectionNode()->SetActivePlaceNodeID(nullptr);
  QVERIFY(!this->ToolBar->activeMarkupsNode());

  QTest::keyClick(this->Window.data(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(nodesOfClass("vtkKivoMarkupsFiducialNode").size(), 1);
  vtkKivoNode* list = nodesOfClass("vtkKivoMarkupsFiducialNode").first();
  QCOMPARE(QString(list->GetClassName()), QString("vtkKivoMarkupsFiducialNode"));
  QCOMPARE(this->ToolBar->activeMarkupsNode(), list);
  QCOMPARE(this->selector()->currentNode(), list);
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::Place));
  QVERIFY(this->placeWidget()->placeModeEnabled());

  // Leaves place mode so that finding it on after the next key press proves that the shortcut
  // turned it on.
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  vtkKivoMarkupsNode* line = this->Markups->add("vtkKivoMarkupsLineNode", "L");
  QCOMPARE(this->ToolBar->activeMarkupsNode(), line);
  QTest::keyClick(this->Window.data(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  const QList<vtkKivoNode*> lines = nodesOfClass("vtkKivoMarkupsLineNode");
  QCOMPARE(lines.size(), 2);
  // The first line must still be there, with the new one after it in the scene; the shortcut adds
  // a node and does not reuse the active one.
  QVERIFY(lines.last() != line);
  QCOMPARE(this->ToolBar->activeMarkupsNode(), lines.last());
  QCOMPARE(this->placeWidget()->currentNode(), lines.last());
  QVERIFY(this->placeWidget()->placeModeEnabled());
  QCOMPARE(nodesOfClass("vtkKivoMarkupsFiducialNode").size(), 1);
}

void qKivoMarkupsToolBarTest::persistenceAndPlacingShortcuts()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  QCOMPARE(this->placeWidget()->currentNode(), list);

  // Persistence toggles also while not placing.
  QTest::keyClick(this->Window.data(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(interaction()->GetPlaceModePersistence(), 1);
  // Persistence is a setting apart from the mode, so changing it must not start placing.
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
  QTest::keyClick(this->Window.data(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(interaction()->GetPlaceModePersistence(), 0);

  // Attached after the persistence key presses, so it records just the two presses of the placing
  // shortcut: true when place mode goes on, then false when it goes off.
  QSignalSpy placeMode(this->ToolBar, &qKivoMarkupsToolBar::activeMarkupsPlaceModeChanged);
  QTest::keyClick(this->Window.data(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(this->placeWidget()->placeModeEnabled());
  QTest::keyClick(this->Window.data(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
  QCOMPARE(placeMode.count(), 2);
  QCOMPARE(placeMode.at(0).at(0).toBool(), true);
  QCOMPARE(placeMode.at(1).at(0).toBool(), false);
  // Placing goes on with the active list, so this shortcut must not create a node as the create
  // shortcut does.
  QCOMPARE(nodesOfClass("vtkKivoMarkupsNode").size(), 1);
}

void qKivoMarkupsToolBarTest::choosingANodeInTheSelectorMakesItTheActivePlaceNode()
{
  vtkKivoMarkupsNode* first = this->Markups->add("vtkKivoMarkupsFiducialNode", "First");
  vtkKivoMarkupsNode* second = this->Markups->add("vtkKivoMarkupsFiducialNode", "Second");
  QCOMPARE(this->ToolBar->activeMarkupsNode(), second);
  QList<vtkKivoNode*> changed;
  // Context object of the connection: its destruction disconnects the lambda. It is declared after
  // the list that the lambda captures by reference, so it goes first and no late signal can reach
  // a dead list.
  QObject listening;
  connect(this->ToolBar, &qKivoMarkupsToolBar::activeMarkupsNodeChanged, &listening,
          [&changed](vtkKivoNode* node) { changed << node; });

  QVERIFY(this->pickInSelector(first));
  // The selection node is where the choice is stored. The tool bar, the selector and the place
  // widget take the active node from it, so its ID is checked before the place widget.
  QCOMPARE(QString(qOrvexMarkupsTestingLogic::selectionNode()->GetActivePlaceNodeID()),
           QString(first->GetID()));
  QCOMPARE(this->placeWidget()->currentNode(), first);
  // One pick must give one signal, although the choice passes from the selector through the
  // selection node and back to the tool bar.
  QCOMPARE(changed, QList<vtkKivoNode*>({ first }));

  // The panel's choice reaches the selector through the selection node.
  this->ToolBar->setActiveMarkupsNode(second);
  QCOMPARE(this->selector()->currentNode(), second);
  QCOMPARE(this->placeWidget()->currentNode(), second);
}

void qKivoMarkupsToolBarTest::disabledDuringBatchProcessing()
{
  QVERIFY(this->ToolBar->isEnabled());
  // The checks come right after the state changes, with no wait, so the tool bar has to react to
  // the scene's events directly. Each StartState() needs its EndState(), or the tool bar would
  // stay disabled for the tests that follow.
  scene()->StartState(vtkKivoScene::BatchProcessState);
  QVERIFY(!this->ToolBar->isEnabled());
  scene()->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(this->ToolBar->isEnabled());
  QCOMPARE(this->ToolBar->interactionNode(), interaction());
  QCOMPARE(this->ToolBar->selectionNode(), qOrvexMarkupsTestingLogic::selectionNode());
}

void qKivoMarkupsToolBarTest::mouseModeToolBarTogglesItAndFindsThePlaceIcons()
{
  auto* toggle = this->MouseModes->findChild<QAction*>("ToolBarAction");
  QVERIFY(this->ToolBar->isVisible());
  // Triggered twice, once to hide and once to show, which also leaves the tool bar visible for the
  // later tests that click its buttons.
  toggle->trigger();
  QVERIFY(this->ToolBar->isHidden());
  toggle->trigger();
  QVERIFY(this->ToolBar->isVisible());

  // The mouse-mode tool bar shows the place icon of the active type from these resources.
  for (const char* className : { "vtkKivoMarkupsFiducialNode", "vtkKivoMarkupsROINode" })
  {
    // A new collector for each class, set up before the node is added, so that a warning about an
    // icon that was not found is charged to the right type.
    halvaneWarningCollector warnings;
    this->Markups->add(className, "M");
    auto* place = this->MouseModes->findChild<QAction*>("PlaceWidgetAction");
    QVERIFY(place->isVisible());
    QVERIFY2(!place->icon().availableSizes().isEmpty(), className);
    QCOMPARE(warnings.warnings(), QStringList());
  }
}

void qKivoMarkupsToolBarTest::createdListTakesAPointClickedInTheRedView()
{
  auto* create = this->ToolBar->findChild<QPushButton*>("CreateFiducialPushButton");
  // The click on the button does two things that the rest of the test depends on: it creates the
  // list and makes it active, and it turns place mode on.
  QTest::mouseClick(create, Qt::LeftButton);
  QCOMPARE(nodesOfClass("vtkKivoMarkupsFiducialNode").size(), 1);
  auto* list = vtkKivoMarkupsNode::SafeDownCast(nodesOfClass("vtkKivoMarkupsFiducialNode").first());
  QVERIFY(this->placeWidget()->placeModeEnabled());
  QVERIFY(this->placeWidget()->placeButton()->isChecked());

  qKivoSliceView* sliceView = this->LayoutManager->sliceWidget("Red")->sliceView();
  QVTKOpenGLNativeWidget* widget = sliceView->VTKWidget();
  // Mouse events and widget coordinates are of use only once the view's window is on screen and
  // has its final size.
  QVERIFY(QTest::qWaitForWindowExposed(widget->window()));
  const QPoint click(widget->width() / 3, widget->height() / 2);
  // The pointer moves to the spot before the press, as a real one would, so the view knows the
  // position when the click comes.
  QTest::mouseMove(widget, click);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, click);
  QCOMPARE(list->GetNumberOfDefinedControlPoints(), 1);
  // Persistence is off: one point, and the place widget shows place mode off.
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
  // The place widget has to follow a mode change it did not start itself: here the placed point
  // ends place mode, not the button.
  QVERIFY(!this->placeWidget()->placeModeEnabled());
  QVERIFY(!this->placeWidget()->placeButton()->isChecked());

  // Renders at once so that the grabbed picture holds the new point. The picture is there to be
  // looked at; the test does not compare it or depend on its being saved.
  sliceView->forceRender();
  this->Window->grab().save("MarkupsToolBarRedView.png");
}

void qKivoMarkupsToolBarTest::moduleButtonOpensMarkupsOnlyWhenTheModuleIsLoaded()
{
  auto* moduleButton = this->ToolBar->findChild<QPushButton*>("Markups module shortcut");
  // Without a loaded Markups module the click must do nothing. The count starts from zero here and
  // is not reset, so the later count of 1 covers both clicks.
  QSignalSpy selected(this->LayoutManager, &qOrvexLayoutManager::selectModule);
  QTest::mouseClick(moduleButton, Qt::LeftButton);
  QCOMPARE(selected.count(), 0);

  qOrvexTestingModuleSystem modules(app()->moduleManager());
  modules.describe("Markups");
  QVERIFY(modules.load({ "Markups" }));
  // Loading a module gives the application logic that module's logic; the test's goes back.
  app()->applicationLogic()->SetModuleLogic("Markups", this->logic());
  QTest::mouseClick(moduleButton, Qt::LeftButton);
  QCOMPARE(selected.count(), 1);
  QCOMPARE(selected.at(0).at(0).toString(), QString("Markups"));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The helper sets up the application before it runs the test object, and its result becomes the
  // exit code by which the test run is judged.
  return qOrvexTestingExecInGUIApplication<qKivoMarkupsToolBarTest>(argc, argv);
}

#include "qKivoMarkupsToolBarTest.moc"
