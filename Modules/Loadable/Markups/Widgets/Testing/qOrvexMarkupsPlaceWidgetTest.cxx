// The place widget on the application's scene with the Markups logic: mirroring place mode
// changed elsewhere (the mouse-mode tool bar, the interaction node), the place options and
// persistence, the delete button of nodes with a fixed number of points, colours, and the
// messages of what it cannot do.

#include "qOrvexMarkupsPlaceWidget.h"

#include "qOrvexMarkupsPlacingTesting.h"

#include "halvaneWarningCollector.h"

#include "qOrvexMouseModeToolBar.h"

#include "ctkAbstractPythonManager.h"
#include "ctkColorPickerButton.h"
#include "ctkVTKPythonQtWrapperFactory.h"

#include "PythonQt.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

/// What a row of a table does to the widget (and to its node).
using PlaceWidgetAction = std::function<void(qOrvexMarkupsPlaceWidget*)>;
using PlaceWidgetNodeAction = std::function<void(qOrvexMarkupsPlaceWidget*, vtkKivoMarkupsNode*)>;
// QTest::addColumn() and QFETCH() pass values through Qt's meta-type system, so a column type Qt
// does not know has to be declared here, at global scope and ahead of its first use in a table.
Q_DECLARE_METATYPE(PlaceWidgetAction)
Q_DECLARE_METATYPE(PlaceWidgetNodeAction)
Q_DECLARE_METATYPE(qOrvexMarkupsPlaceWidget::PlaceMultipleMarkupsType)

namespace
{
vtkKivoScene* scene()
{
  return qOrvexMarkupsTestingLogic::scene();
}
vtkKivoInteractionNode* interaction()
{
  return qOrvexMarkupsTestingLogic::interactionNode();
}

/// A place widget on the application's scene.
std::unique_ptr<qOrvexMarkupsPlaceWidget> newPlaceWidget()
{
  // The caller owns the widget. A missing Markups logic is reported by the widget's setup(), so a
  // test has to register or remove the logic before it calls this.
  auto widget = std::make_unique<qOrvexMarkupsPlaceWidget>();
  widget->setKivoScene(scene());
  return widget;
}

// Callers dereference the result at once, so the name has to be the object name of an existing
// child. The plain QWidget type is enough to read the enabled state of tool buttons and the colour
// button alike.
QWidget* button(qOrvexMarkupsPlaceWidget* widget, const char* name)
{
  return widget->findChild<QWidget*>(name);
}

// The node must have a display node. Its colours are doubles from 0 to 1, which fromRgbF() scales:
// (1, 0, 0) equals QColor(255, 0, 0). QCOMPARE on colours is exact, so the tests use pure colours,
// whose components survive the conversion without rounding.
QColor selectedColor(vtkKivoMarkupsNode* node)
{
  const double* rgb = node->GetMarkupsDisplayNode()->GetSelectedColor();
  return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
}

QColor unselectedColor(vtkKivoMarkupsNode* node)
{
  const double* rgb = node->GetMarkupsDisplayNode()->GetUnselectedColor();
  return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
}
} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of a
// table, so Markups is set only while a row runs. A slot whose name ends in _data fills the table
// for the slot of the same name without that ending.
class qOrvexMarkupsPlaceWidgetTest : public QObject
{
  Q_OBJECT

  std::unique_ptr<qOrvexMarkupsTestingLogic> Markups;

private Q_SLOTS:
  void init();
  void cleanup();
  void placeModeChangedElsewhereGivesOneSignalPairPerChange();
  void placeModeChangedFromPythonGivesOneSignalPairPerChange();
  void placeButtonMakesTheNodeActiveAndSetsPersistence_data();
  void placeButtonMakesTheNodeActiveAndSetsPersistence();
  void endingPlaceModeEndsItForAnyNode();
  void nodeOfAnotherClassActsAsNull();
  void withoutInteractionNodeEveryButtonIsDisabled();
  void fixedNumberOfPointsDeleteButtonOnlyUnplaces();
  void unsetLastDefinedPointSkipsUnplacedPoints();
  void nodeColorSetsBothColorsTheButtonOnlyTheSelectedOne();
  void moreOptionsToggleVisibilityAndLocks();
  void iconsAreInTheResources_data();
  void iconsAreInTheResources();
  void failuresAreReported_data();
  void failuresAreReported();
  void deprecatedNamesWarnOnceAndForward_data();
  void deprecatedNamesWarnOnceAndForward();
};

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::init()
{
  // Building the fixture registers the Markups logic with the application logic, so this has to
  // happen before a test makes its widget.
  this->Markups = std::make_unique<qOrvexMarkupsTestingLogic>();
  // The interaction node comes from the application logic and not from the fixture, so mode and
  // persistence are put into a known state for each row. Tests that check that nothing changed
  // compare against exactly these two values.
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  interaction()->SetPlaceModePersistence(0);
}

void qOrvexMarkupsPlaceWidgetTest::cleanup()
{
  // The fixture's destructor unregisters the logic and empties the scene. The widgets are locals
  // of the test functions, so they are already gone by then.
  this->Markups.reset();
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::placeModeChangedElsewhereGivesOneSignalPairPerChange()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  // The logic makes the node added last the active list, so "G" is active here and "F", the
  // widget's node, is not.
  vtkKivoMarkupsNode* other = this->Markups->add("vtkKivoMarkupsFiducialNode", "G");
  auto widget = newPlaceWidget();
  // The recorder is connected before the node is set, to show that taking a node outside place
  // mode emits nothing.
  qOrvexPlaceModeSignalRecorder<qOrvexMarkupsPlaceWidget> recorder(widget.get());
  widget->setCurrentNode(list);
  QCOMPARE(recorder.take(), QStringList());

  // The mouse-mode tool bar of the application drives the same interaction node.
  qOrvexMouseModeToolBar mouseModes;
  mouseModes.setApplicationLogic(qOrvexApplication::application()->applicationLogic());
  mouseModes.setKivoScene(scene());
  auto* placeAction = mouseModes.findChild<QAction*>("PlaceWidgetAction");
  auto* viewAction = mouseModes.findChild<QAction*>("AdjustViewAction");
  QVERIFY(placeAction && viewAction);

  // The widget's place mode needs two things at once: its node is the active list and the
  // interaction mode is Place. Here only the first becomes true, so no signal may come.
  this->Markups->Logic->SetActiveList(list);
  QCOMPARE(recorder.take(), QStringList());
  placeAction->trigger();
  // One change gives exactly one pair, the fiducial signal first. If the widget reacted to two
  // events of the same change and emitted twice, the list would hold four entries and the
  // comparison would fail.
  QCOMPARE(recorder.take(), QStringList({ "fiducial:1", "markups:1" }));
  QVERIFY(widget->placeModeEnabled());
  QVERIFY(widget->placeButton()->isChecked());

  // Refreshes that leave place mode as it is say nothing.
  interaction()->SetPlaceModePersistence(1);
  // Adding a point and renaming the node both modify the node the widget shows. The widget may
  // refresh, but its place mode is still on, so it has to compare with the last state instead of
  // emitting on each refresh.
  list->AddControlPoint(vtkVector3d(1.0, 2.0, 3.0));
  list->SetName("F2");
  QCOMPARE(recorder.take(), QStringList());

  viewAction->trigger();
  QCOMPARE(recorder.take(), QStringList({ "fiducial:0", "markups:0" }));
  QVERIFY(!widget->placeButton()->isChecked());

  // Placing into another node is no place mode of this widget's node.
  this->Markups->Logic->SetActiveList(other);
  // The mode is Place, but "G" is the active list, so for a widget showing "F" the state stays
  // off.
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::Place);
  QCOMPARE(recorder.take(), QStringList());
  // The interaction mode does not change here. The switch of the active list alone turns place
  // mode on for "F", so the widget has to follow the active list as well as the interaction node.
  this->Markups->Logic->SetActiveList(list);
  QCOMPARE(recorder.take(), QStringList({ "fiducial:1", "markups:1" }));
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  QCOMPARE(recorder.take(), QStringList({ "fiducial:0", "markups:0" }));
}

void qOrvexMarkupsPlaceWidgetTest::placeModeChangedFromPythonGivesOneSignalPairPerChange()
{
  // As the single node added, "F" is already the active list, so a change of the interaction mode
  // is enough to start place mode for it.
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  auto widget = newPlaceWidget();
  widget->setCurrentNode(list);
  qOrvexPlaceModeSignalRecorder<qOrvexMarkupsPlaceWidget> recorder(widget.get());

  // A script reaches the interaction node through the widget, as in the application's console.
  ctkAbstractPythonManager python;
  python.setInitializationFlags(PythonQt::RedirectStdOut);
  // The wrapper factory and the widget are handed to the running interpreter, so initialization
  // has to succeed before the lines that add them.
  QVERIFY(python.initialize());
  ctkVTKPythonQtWrapperFactory vtkObjects;
  python.addWrapperFactory(&vtkObjects);
  python.addObjectToPythonMain("placeWidget", widget.get());
  auto run = [&python](const char* code)
  {
    // executeString() does not tell here whether the script failed. An uncaught Python exception
    // raises PythonQt's error count, so an unchanged count means that the code ran to its end.
    const quint64 errorsBefore = PythonQt::self()->errorCount();
    python.executeString(QString::fromUtf8(code));
    return PythonQt::self()->errorCount() == errorsBefore;
  };
  // The script gets the node from the widget and not from the application, so the widget's
  // interactionNode() has to be reachable from Python and return an object with its VTK methods.
  // Mode 1 starts place mode, as the recorded pair shows, and mode 2 ends it below. The variable
  // stays defined for the later calls.
  QVERIFY(run("import halvane.KivoCore\n"
              "interaction = placeWidget.interactionNode()\n"
              "interaction.SetCurrentInteractionMode(1)\n"));
  QCOMPARE(recorder.take(), QStringList({ "fiducial:1", "markups:1" }));
  QVERIFY(run("interaction.SetPlaceModePersistence(1)\n"));
  QCOMPARE(recorder.take(), QStringList());
  // A failed assert is an uncaught exception too, so run() returns false for it. The script reads
  // placeModeEnabled as a property, without parentheses.
  QVERIFY(run("interaction.SetCurrentInteractionMode(2)\n"
              "assert not placeWidget.placeModeEnabled\n"));
  QCOMPARE(recorder.take(), QStringList({ "fiducial:0", "markups:0" }));
  // vtkObjects is declared after python and so is destroyed first. It has to be taken out of
  // PythonQt before that, or PythonQt would keep a pointer to a dead factory.
  PythonQt::self()->removeWrapperFactory(&vtkObjects);
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::placeButtonMakesTheNodeActiveAndSetsPersistence_data()
{
  QTest::addColumn<qOrvexMarkupsPlaceWidget::PlaceMultipleMarkupsType>("option");
  QTest::addColumn<int>("persistenceBefore");
  QTest::addColumn<int>("persistenceAfter");
  QTest::addColumn<bool>("placeMenu");
  // The shown option is tried from 0 and from 1, because a single start value could not tell
  // keeping the persistence from setting it to that value.
  QTest::newRow("shown option keeps persistence off")
    << qOrvexMarkupsPlaceWidget::ShowPlaceMultipleMarkupsOption << 0 << 0 << true;
  QTest::newRow("shown option keeps persistence on")
    << qOrvexMarkupsPlaceWidget::ShowPlaceMultipleMarkupsOption << 1 << 1 << true;
  QTest::newRow("hidden option keeps persistence on")
    << qOrvexMarkupsPlaceWidget::HidePlaceMultipleMarkupsOption << 1 << 1 << false;
  // The two forced rows start from the opposite of the value they force, 1 to 0 here and 0 to 1 in
  // the next row, so a click that left persistence alone would fail both.
  QTest::newRow("forced single placement turns persistence off")
    << qOrvexMarkupsPlaceWidget::ForcePlaceSingleMarkup << 1 << 0 << false;
  QTest::newRow("forced multiple placement turns persistence on")
    << qOrvexMarkupsPlaceWidget::ForcePlaceMultipleMarkups << 0 << 1 << false;
}

void qOrvexMarkupsPlaceWidgetTest::placeButtonMakesTheNodeActiveAndSetsPersistence()
{
  QFETCH(qOrvexMarkupsPlaceWidget::PlaceMultipleMarkupsType, option);
  QFETCH(int, persistenceBefore);
  QFETCH(int, persistenceAfter);
  QFETCH(bool, placeMenu);
  vtkKivoMarkupsNode* line = this->Markups->add("vtkKivoMarkupsLineNode", "L");
  // The point list, made last, is the active list.
  this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  auto widget = newPlaceWidget();
  widget->setPlaceMultipleMarkups(option);
  // The drop-down menu of the place button belongs to the shown option; with the other three
  // options the button has none.
  QCOMPARE(widget->placeButton()->menu() != nullptr, placeMenu);
  widget->setCurrentNode(line);
  QVERIFY(!widget->currentNodeActive());
  // Persistence is written after the option and the node are set, just before the click. In the
  // forced single row it is 1 here and has to be 0 after the click, so setting the option alone is
  // not enough to pass.
  interaction()->SetPlaceModePersistence(persistenceBefore);

  widget->placeButton()->click();
  QVERIFY(widget->placeModeEnabled());
  // One click has to move the active list from "F" to the line, name the line's class as the one
  // to place, apply the persistence and switch the mode. Leaving out the first two would put the
  // next points into "F".
  QCOMPARE(this->Markups->Logic->GetActiveListID(), std::string(line->GetID()));
  QCOMPARE(QString(qOrvexMarkupsTestingLogic::selectionNode()->GetActivePlaceNodeClassName()),
           QString("vtkKivoMarkupsLineNode"));
  QCOMPARE(interaction()->GetPlaceModePersistence(), persistenceAfter);
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::Place));
}

void qOrvexMarkupsPlaceWidgetTest::endingPlaceModeEndsItForAnyNode()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  vtkKivoMarkupsNode* other = this->Markups->add("vtkKivoMarkupsFiducialNode", "G");
  auto widget = newPlaceWidget();
  widget->setCurrentNode(list);
  // "G" is being placed, not the widget's node.
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::Place);
  QCOMPARE(this->Markups->Logic->GetActiveListID(), std::string(other->GetID()));
  // Switching off does not ask whether the widget's own node is the one being placed: the mode
  // goes back to ViewTransform although "G" is active.
  widget->setPlaceModeEnabled(false);
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));

  // The "Place multiple control points" entry sets persistence; the mirror writes nothing back.
  auto* persistentAction = widget->findChild<QMenu*>("PlaceMenu")->actions().value(0);
  // value(0) gives a null pointer when the menu is empty, so the check turns that case into a test
  // failure instead of a crash.
  QVERIFY(persistentAction);
  persistentAction->trigger();
  QCOMPARE(interaction()->GetPlaceModePersistence(), 1);
  // Here the node changes first and the menu entry has to follow by losing its check mark. If that
  // update counted as a user's click, it would write to the node again.
  interaction()->SetPlaceModePersistence(0);
  QVERIFY(!persistentAction->isChecked());
  QCOMPARE(interaction()->GetPlaceModePersistence(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::nodeOfAnotherClassActsAsNull()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  auto widget = newPlaceWidget();
  qOrvexPlaceModeSignalRecorder<qOrvexMarkupsPlaceWidget> recorder(widget.get());
  widget->setCurrentNode(list);
  widget->setPlaceModeEnabled(true);
  QCOMPARE(recorder.take(), QStringList({ "fiducial:1", "markups:1" }));
  // The enabled colour button is the counterpart of the check below: it shows that the later
  // disabled state comes from the change of node.
  QVERIFY(button(widget.get(), "ColorButton")->isEnabled());

  // The interaction node is a real node of the wrong class. The widget has to drop "F" and end up
  // with no node, not keep the former one.
  widget->setCurrentNode(interaction());
  QCOMPARE(widget->currentNode(), nullptr);
  // Losing the node while its place mode is on counts as a change, so the off pair is emitted
  // although the interaction mode is still Place.
  QCOMPARE(recorder.take(), QStringList({ "fiducial:0", "markups:0" }));
  for (const char* name : { "PlaceButton", "DeleteButton", "MoreButton" })
  {
    QVERIFY2(!button(widget.get(), name)->isEnabled(), name);
  }
  auto* colorButton = widget->findChild<ctkColorPickerButton*>("ColorButton");
  QVERIFY(!colorButton->isEnabled());
  QCOMPARE(colorButton->color(), QColor(0, 255, 0));
  QCOMPARE(widget->nodeColor(), QColor(0, 255, 0));
  // Place mode of the point list goes on; only this widget no longer follows it.
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::Place));
}

void qOrvexMarkupsPlaceWidgetTest::withoutInteractionNodeEveryButtonIsDisabled()
{
  // The node has a point, so there would be something to delete. A disabled delete button is then
  // due to the missing interaction node and not to an empty list.
  vtkKivoMarkupsNode* list =
    this->Markups->add("vtkKivoMarkupsFiducialNode", "F", { vtkVector3d(1.0, 1.0, 1.0) });
  auto widget = newPlaceWidget();
  QCOMPARE(widget->interactionNode(), interaction());
  widget->setInteractionNode(nullptr);
  widget->setCurrentNode(list);
  for (const char* name : { "PlaceButton", "DeleteButton", "MoreButton" })
  {
    QVERIFY2(!button(widget.get(), name)->isEnabled(), name);
  }
  QVERIFY(!widget->findChild<ctkColorPickerButton*>("ColorButton")->isEnabled());
  // The message has to be announced before the call that prints it and must match as a whole,
  // including the function signature at its start. The test also fails if the message never comes.
  QTest::ignoreMessage(QtCriticalMsg,
                       "void qOrvexMarkupsPlaceWidget::setPlaceModeEnabled(bool) activate failed: "
                       "Markups module logic, scene, or interaction node is invalid");
  widget->setPlaceModeEnabled(true);
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::fixedNumberOfPointsDeleteButtonOnlyUnplaces()
{
  vtkKivoMarkupsNode* list = this->Markups->add(
    "vtkKivoMarkupsFiducialNode", "F",
    { vtkVector3d(1.0, 0.0, 0.0), vtkVector3d(2.0, 0.0, 0.0), vtkVector3d(3.0, 0.0, 0.0) });
  // Unsetting keeps the point and its index but marks its position undefined: the list still has
  // three points, two of them defined.
  list->UnsetNthControlPointPosition(2);
  auto widget = newPlaceWidget();
  // isVisible() is true only when the parents are shown as well, so the widget has to be shown
  // before the button's visibility can be tested.
  widget->show();
  widget->setCurrentNode(list);
  QToolButton* deleteButton = widget->deleteButton();
  QVERIFY(deleteButton->isVisible());
  QVERIFY(deleteButton->menu());
  QCOMPARE(deleteButton->toolTip(), QString("Delete last added control point"));

  // A fixed number of points changes the button's role from deleting to unsetting, so its tool tip
  // changes and delete entries no longer belong in its menu.
  list->SetFixedNumberOfControlPoints(true);
  // With the default options nothing is left in the delete menu: the button goes.
  QVERIFY(deleteButton->isHidden());
  QCOMPARE(deleteButton->toolTip(), QString("Unset position of the last control point placed "
                                            "(the control point will not be deleted)."));
  widget->setUnsetAllControlPointsOptionVisible(true);
  QVERIFY(deleteButton->isVisible());

  // Clicks un-place the last placed points and never remove one.
  deleteButton->click();
  // The first click passes over index 2, which is already undefined, and unsets index 1. The
  // second unsets index 0, and the third finds no defined point and has to do nothing: three
  // points, none defined.
  QCOMPARE(list->GetNumberOfControlPoints(), 3);
  QCOMPARE(list->GetNthControlPointPositionStatus(1), int(vtkKivoMarkupsNode::PositionUndefined));
  QCOMPARE(list->GetNthControlPointPositionStatus(0), int(vtkKivoMarkupsNode::PositionDefined));
  deleteButton->click();
  deleteButton->click();
  QCOMPARE(list->GetNumberOfControlPoints(), 3);
  QCOMPARE(list->GetNumberOfDefinedControlPoints(), 0);

  // The point-number lock of the more menu turns it off again and ends placing.
  interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::Place);
  // Entry 2 is the point-number lock; entries 0 and 1 toggle visibility and the node's lock, as
  // moreOptionsToggleVisibilityAndLocks() checks.
  widget->findChild<QMenu*>("moreMenu")->actions().value(2)->trigger();
  QVERIFY(!list->GetFixedNumberOfControlPoints());
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
  // With the number no longer fixed, the same button removes points again, 3 to 2, even though
  // none of them has a defined position.
  deleteButton->click();
  QCOMPARE(list->GetNumberOfControlPoints(), 2);
}

void qOrvexMarkupsPlaceWidgetTest::unsetLastDefinedPointSkipsUnplacedPoints()
{
  vtkKivoMarkupsNode* list =
    this->Markups->add("vtkKivoMarkupsFiducialNode", "F",
                       { vtkVector3d(1.0, 0.0, 0.0), vtkVector3d(2.0, 0.0, 0.0),
                         vtkVector3d(3.0, 0.0, 0.0), vtkVector3d(4.0, 0.0, 0.0) });
  // The positions are now defined, defined, undefined, undefined. The search for the last defined
  // point has to go back past indices 3 and 2 and stop at 1, leaving index 0 as it is.
  list->UnsetNthControlPointPosition(2);
  list->UnsetNthControlPointPosition(3);
  auto widget = newPlaceWidget();
  widget->setCurrentNode(list);
  widget->unsetLastDefinedPoint();
  QCOMPARE(list->GetNthControlPointPositionStatus(1), int(vtkKivoMarkupsNode::PositionUndefined));
  QCOMPARE(list->GetNthControlPointPositionStatus(0), int(vtkKivoMarkupsNode::PositionDefined));
  QCOMPARE(list->GetNumberOfControlPoints(), 4);
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::nodeColorSetsBothColorsTheButtonOnlyTheSelectedOne()
{
  auto widget = newPlaceWidget();
  // Green on the 0-255 scale, not (0, 1, 0) on it, which is near-black.
  QCOMPARE(widget->defaultNodeColor(), QColor(0, 255, 0));
  QCOMPARE(widget->nodeColor(), QColor(0, 255, 0));

  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  widget->setCurrentNode(list);
  // Setting the colour through the widget writes both the selected and the unselected colour, and
  // the colour button has to show the new value.
  widget->setNodeColor(Qt::red);
  QCOMPARE(widget->nodeColor(), QColor(Qt::red));
  QCOMPARE(selectedColor(list), QColor(Qt::red));
  QCOMPARE(unselectedColor(list), QColor(Qt::red));
  auto* colorButton = widget->findChild<ctkColorPickerButton*>("ColorButton");
  QCOMPARE(colorButton->color(), QColor(Qt::red));

  // Setting the button's colour stands in for a user's pick and writes the selected colour only.
  // Red stays as the unselected colour, and nodeColor() returns blue because it follows the
  // selected one.
  colorButton->setColor(Qt::blue);
  QCOMPARE(selectedColor(list), QColor(Qt::blue));
  QCOMPARE(unselectedColor(list), QColor(Qt::red));
  QCOMPARE(widget->nodeColor(), QColor(Qt::blue));
}

void qOrvexMarkupsPlaceWidgetTest::moreOptionsToggleVisibilityAndLocks()
{
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  auto widget = newPlaceWidget();
  widget->setCurrentNode(list);
  const QList<QAction*> more = widget->findChild<QMenu*>("moreMenu")->actions();
  // The test reaches the entries by index, so the size is checked first. A new entry placed before
  // these would also break the index used in fixedNumberOfPointsDeleteButtonOnlyUnplaces().
  QCOMPARE(more.size(), 3);

  // Each entry is triggered twice, which shows that it turns the node's current value around
  // instead of setting a fixed one: visibility goes 1, 0, 1 and the lock 0, 1, 0.
  more[0]->trigger();
  QCOMPARE(list->GetMarkupsDisplayNode()->GetVisibility(), 0);
  more[0]->trigger();
  QCOMPARE(list->GetMarkupsDisplayNode()->GetVisibility(), 1);
  more[1]->trigger();
  QCOMPARE(list->GetLocked(), 1);
  more[1]->trigger();
  QCOMPARE(list->GetLocked(), 0);
}

void qOrvexMarkupsPlaceWidgetTest::iconsAreInTheResources_data()
{
  QTest::addColumn<QString>("resource");
  // The place and create icons of every type, and those of the widgets' buttons and actions.
  for (const char* type : { "Angle", "ClosedCurve", "Line", "OpenCurve", "Plane", "ROI" })
  {
    // "Angle" gives :/Icons/MarkupsAngle.png and, in the next row,
    // :/Icons/MarkupsAngleMouseModePlace.png. The point list's two icons do not share one such
    // stem, so they are listed by full name below.
    QTest::newRow(type) << QString(":/Icons/Markups%1.png").arg(type);
    QTest::newRow(qPrintable(QString("%1 place").arg(type)))
      << QString(":/Icons/Markups%1MouseModePlace.png").arg(type);
  }
  for (const char* name :
       { "MarkupsPointList", "MarkupsFiducialMouseModePlace", "MarkupsDelete",
         "MarkupsDeleteAllRows", "MarkupsUnset", "MarkupsUnsetAll", "Markups", "Small/OrvexVisible",
         "Small/OrvexInvisible", "Small/OrvexLock", "Small/OrvexUnlock",
         "Small/OrvexPointNumberLock", "Small/OrvexPointNumberUnlock", "SliceMoreOptions" })
  {
    QTest::newRow(name) << QString(":/Icons/%1.png").arg(name);
  }
}

void qOrvexMarkupsPlaceWidgetTest::iconsAreInTheResources()
{
  QFETCH(QString, resource);
  // Making a QIcon from a missing file reports no error. It has no available sizes then, which is
  // what this looks for.
  QVERIFY(!QIcon(resource).availableSizes().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::failuresAreReported_data()
{
  using Action = PlaceWidgetAction;
  QTest::addColumn<bool>("withLogic");
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("message");
  const Action none = [](qOrvexMarkupsPlaceWidget*) {};
  // The actions below copy this lambda with [=]. They are stored in the table and run after this
  // function has returned, so a capture by reference would dangle.
  const Action withoutInteractionNode = [](qOrvexMarkupsPlaceWidget* widget)
  { widget->setInteractionNode(nullptr); };
  QTest::newRow("set-up without Markups logic")
    << false << none
    << "virtual void qOrvexMarkupsPlaceWidget::setup(): Markups module is not found, some markup "
       "manipulation features will not be available";
  QTest::newRow("activating without Markups logic")
    << false << Action([](qOrvexMarkupsPlaceWidget* widget) { widget->setCurrentNodeActive(true); })
    << "void qOrvexMarkupsPlaceWidget::setCurrentNodeActive(bool) failed: Markups module logic, "
       "scene, or interaction node is invalid";
  QTest::newRow("placing without interaction node")
    << true
    << Action(
         [=](qOrvexMarkupsPlaceWidget* widget)
         {
           withoutInteractionNode(widget);
           widget->setPlaceModeEnabled(true);
         })
    << "void qOrvexMarkupsPlaceWidget::setPlaceModeEnabled(bool) activate failed: Markups module "
       "logic, scene, or interaction node is invalid";
  QTest::newRow("setting persistence without interaction node")
    << true
    << Action(
         [=](qOrvexMarkupsPlaceWidget* widget)
         {
           withoutInteractionNode(widget);
           widget->setPlaceModePersistency(true);
         })
    << "void qOrvexMarkupsPlaceWidget::setPlaceModePersistency(bool) failed: interactionNode is "
       "invalid";
  QTest::newRow("the place menu's entry without interaction node")
    << true
    << Action(
         [=](qOrvexMarkupsPlaceWidget* widget)
         {
           withoutInteractionNode(widget);
           // The menu entry ends in the same setter as the row before, so the same message is
           // expected; the click must not fail silently.
           widget->findChild<QMenu*>("PlaceMenu")->actions().value(0)->trigger();
         })
    << "void qOrvexMarkupsPlaceWidget::setPlaceModePersistency(bool) failed: interactionNode is "
       "invalid";
  QTest::newRow("reading persistence without interaction node")
    << true
    << Action(
         [=](qOrvexMarkupsPlaceWidget* widget)
         {
           withoutInteractionNode(widget);
           // A failed QVERIFY returns from the lambda only, but the failure is still recorded for
           // the row. Without an interaction node the getter has to answer false besides printing
           // its message.
           QVERIFY(!widget->placeModePersistency());
         })
    << "bool qOrvexMarkupsPlaceWidget::placeModePersistency() const failed: interactionNode is "
       "invalid";
}

void qOrvexMarkupsPlaceWidgetTest::failuresAreReported()
{
  using Action = PlaceWidgetAction;
  QFETCH(bool, withLogic);
  QFETCH(Action, action);
  QFETCH(QString, message);
  vtkKivoMarkupsNode* list = this->Markups->add("vtkKivoMarkupsFiducialNode", "F");
  const std::string activeBefore = this->Markups->Logic->GetActiveListID();
  if (!withLogic)
  {
    // The logic is removed before the widget is made, so setup() does not find it. The fixture
    // still holds the logic by smart pointer, which is why its active list can be read at the end.
    qOrvexApplication::application()->applicationLogic()->SetModuleLogic("Markups", nullptr);
    QTest::ignoreMessage(QtCriticalMsg,
                         "virtual void qOrvexMarkupsPlaceWidget::setup(): Markups module is not "
                         "found, some markup manipulation features will not be available");
  }
  auto widget = newPlaceWidget();
  widget->setCurrentNode(list);
  // The set-up row has its message announced above, and its action does nothing. Announcing the
  // same text twice would make the test wait for a second message and fail, so that row is left
  // out here.
  if (withLogic || !message.contains("setup()"))
  {
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
  }
  action(widget.get());
  // Nothing outside changed.
  QCOMPARE(interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
  QCOMPARE(interaction()->GetPlaceModePersistence(), 0);
  // The active list is still "F", so a refused call must not stop halfway after changing part of
  // the state.
  QCOMPARE(this->Markups->Logic->GetActiveListID(), activeBefore);
}

//-----------------------------------------------------------------------------
void qOrvexMarkupsPlaceWidgetTest::deprecatedNamesWarnOnceAndForward_data()
{
  using Action = PlaceWidgetNodeAction;
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("warning");
  QTest::newRow("deleteLastMarkup")
    << Action(
         [](qOrvexMarkupsPlaceWidget* widget, vtkKivoMarkupsNode* list)
         {
           widget->deleteLastMarkup();
           QCOMPARE(list->GetNumberOfControlPoints(), 2);
         })
    << "qOrvexMarkupsPlaceWidget::deleteLastMarkup method is deprecated, please use "
       "deleteLastPoint instead";
  QTest::newRow("deleteAllMarkups")
    << Action(
         [](qOrvexMarkupsPlaceWidget* widget, vtkKivoMarkupsNode* list)
         {
           widget->deleteAllMarkups();
           QCOMPARE(list->GetNumberOfControlPoints(), 0);
         })
    << "qOrvexMarkupsPlaceWidget::deleteAllMarkups method is deprecated, please use "
       "deleteAllPoints instead";
  QTest::newRow("setDeleteAllMarkupsOptionVisible")
    << Action(
         [](qOrvexMarkupsPlaceWidget* widget, vtkKivoMarkupsNode*)
         {
           widget->setDeleteAllMarkupsOptionVisible(false);
           QVERIFY(!widget->deleteAllControlPointsOptionVisible());
         })
    << "qOrvexMarkupsPlaceWidget::setDeleteAllMarkupsOptionVisible method is deprecated, please "
       "use setDeleteAllControlPointsOptionVisible instead";
  // Reading through the property system calls the deprecated getter, so the warning has to come on
  // this path too. An unknown property would give an invalid value, which reads as false and fails
  // the comparison.
  QTest::newRow("reading the deleteAllMarkupsOptionVisible property")
    << Action([](qOrvexMarkupsPlaceWidget* widget, vtkKivoMarkupsNode*)
              { QCOMPARE(widget->property("deleteAllMarkupsOptionVisible").toBool(), true); })
    << "qOrvexMarkupsPlaceWidget::deleteAllMarkupsOptionVisible method is deprecated, please use "
       "deleteAllControlPointsOptionVisible instead";
}

void qOrvexMarkupsPlaceWidgetTest::deprecatedNamesWarnOnceAndForward()
{
  using Action = PlaceWidgetNodeAction;
  QFETCH(Action, action);
  QFETCH(QString, warning);
  // Three points tell the forwarded calls apart: deleting the last one leaves 2, deleting all
  // leaves 0.
  vtkKivoMarkupsNode* list = this->Markups->add(
    "vtkKivoMarkupsFiducialNode", "F",
    { vtkVector3d(1.0, 0.0, 0.0), vtkVector3d(2.0, 0.0, 0.0), vtkVector3d(3.0, 0.0, 0.0) });
  auto widget = newPlaceWidget();
  widget->setCurrentNode(list);
  {
    // The collector starts after the widget is set up, so the list holds just the warnings of the
    // action. It is compared with a list of one entry, so a missing, repeated or further warning
    // fails the row.
    halvaneWarningCollector collector;
    action(widget.get(), list);
    QCOMPARE(collector.warnings(), QStringList(warning));
  }
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The fixture takes its scene and logic from qOrvexApplication::application(), so the tests need
  // a running application object and cannot use a plain Qt Test main.
  return qOrvexTestingExecInGUIApplication<qOrvexMarkupsPlaceWidgetTest>(argc, argv);
}

#include "qOrvexMarkupsPlaceWidgetTest.moc"
