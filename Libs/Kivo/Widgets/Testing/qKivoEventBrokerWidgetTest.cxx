/*
 * Runs qKivoEventBrokerWidget against the live vtkEventBroker and checks the tree it shows:
 * observed objects at the top, their events below, and one row per observation below each event.
 * Most tests build a Fixture first, which registers known observations, and then have the widget
 * fill its tree through refresh(), resetElapsedTimes() or expandElapsedTimeItems(). Data also
 * flows back, from edited cells to the observations' times and from the current row to a signal.
 * The broker is shared by the whole process, so rows are looked up by object address and not by a
 * fixed top-level position.
 */
#include "qKivoEventBrokerWidget.h"
#include "qKivoConnectionFactory.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <ctkVTKObject.h>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkEventBroker.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>
#include <vtkObservation.h>

// Lets a QVariant carry the pointer, which the value<vtkObject*>() calls on the recorded signal
// arguments need.
Q_DECLARE_METATYPE(vtkObject*)

/// A Qt object observing VTK objects through the CTK mix-in, as panels do.
class qKivoTestingObservingPanel : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
public:
  void observe(vtkObject* object)
  {
    this->qvtkConnect(object, vtkCommand::ModifiedEvent, SLOT(onModified()));
  }
public Q_SLOTS:
  // Has to exist for the SLOT() string to resolve. No test looks at whether it ran.
  void onModified() {}
};

namespace
{
void doNothing(vtkObject*, unsigned long, void*, void*) {}

// Formats an address as the tooltips are expected to show it, in lower-case hexadecimal without
// padding: 255 gives "0xff".
QString addressText(const void* pointer)
{
  return QString("0x") + QString::number(reinterpret_cast<quintptr>(pointer), 16);
}

// Finds the top-level row whose Qt::UserRole data holds the subject's address. Only the numbers
// are compared and the subject is never dereferenced. Returns null if the object is not listed.
QTreeWidgetItem* rowOf(QTreeWidget* tree, vtkObject* subject)
{
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
  {
    QTreeWidgetItem* item = tree->topLevelItem(i);
    if (item->data(0, Qt::UserRole).toULongLong() == reinterpret_cast<quintptr>(subject))
    {
      return item;
    }
  }
  return nullptr;
}

/// A scene holding a named model node and an unnamed one, observed in the
/// ways the broker knows: with an observer object, by script and by a panel.
struct Fixture
{
  // The order of the calls fixes the order of the rows under the unnamed node's event: 0 is
  // ByNode, 1 is ByScript, 2 is Panel and 3 is SecondPanel. Tests address the rows by these
  // indexes, so a new observation of that node belongs at the end.
  Fixture()
  {
    this->Callback->SetCallback(doNothing);
    this->Named->SetName("Skull");
    this->Scene->AddNode(this->Named);
    this->Scene->AddNode(this->Unnamed);
    this->Unnamed->SetName(nullptr); // the scene named it
    vtkEventBroker* broker = vtkEventBroker::GetInstance();
    this->ByNode =
      broker->AddObservation(this->Unnamed, vtkCommand::ModifiedEvent, this->Named, this->Callback);
    this->ByNode->SetComment("watch");
    this->ByScript = broker->AddObservation(this->Unnamed, vtkCommand::ModifiedEvent, "print(1)");
    this->Panel.observe(this->Unnamed);
    this->SecondPanel.observe(this->Unnamed);
    // Covers what the others don't: a subject that is not a node, and a different event.
    this->ByObject =
      broker->AddObservation(this->Plain, vtkCommand::DeleteEvent, this->Named, this->Callback);
  }
  // Runs before the members are destroyed, so the DeleteEvent observation is gone by the time
  // Plain is deleted.
  ~Fixture() { vtkEventBroker::GetInstance()->RemoveObservations(this->Plain); }

  /// The panels' observations of the unnamed node, in broker order.
  std::vector<vtkObservation*> panelObservations()
  {
    std::vector<vtkObservation*> panels;
    for (vtkObservation* observation :
         vtkEventBroker::GetInstance()->GetObservations(this->Unnamed, vtkCommand::ModifiedEvent))
    {
      // An observation made by a panel has neither an observer object nor a script, which tells it
      // apart from ByNode and ByScript.
      if (!observation->GetObserver() && !observation->GetScript())
      {
        panels.push_back(observation);
      }
    }
    return panels;
  }

  // Members are destroyed in reverse order, so the panels end their connections while the observed
  // nodes and the callback still exist.
  vtkNew<vtkCallbackCommand> Callback;
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoModelNode> Named;
  vtkNew<vtkKivoModelNode> Unnamed;
  vtkNew<vtkObject> Plain;
  qKivoTestingObservingPanel Panel;
  qKivoTestingObservingPanel SecondPanel;
  // Handles returned by the broker; the fixture doesn't delete them.
  vtkObservation* ByNode = nullptr;
  vtkObservation* ByScript = nullptr;
  vtkObservation* ByObject = nullptr;
};
} // namespace

class qKivoEventBrokerWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();

  void newWidgetShowsAnEmptyTree();
  void observationsAreListedUnderObjectAndEvent();
  void rowsComeInTheOrderObjectsAndEventsAreFirstObserved();
  void editedTimeReachesTheObservation_data();
  void editedTimeReachesTheObservation();
  void editsOutsideObservationRowsChangeNothing();
  void editOfOnePanelRowLeavesTheOtherPanelsObservation();
  void resetSetsEveryTimeToZero();
  void observationsThatTookTimeAreUnfolded();
  void currentRowAnnouncesItsObject();
  void rowOfAnObjectDeletedSinceTheRefreshAnnouncesNone();
};

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::initTestCase()
{
  // Has to come before the first Fixture, which counts on the panels' connections becoming broker
  // observations.
  ctkVTKConnectionFactory::setInstance(new qKivoConnectionFactory);
  // QSignalSpy looks up the signal's argument type by this name at run time.
  qRegisterMetaType<vtkObject*>("vtkObject*");
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::newWidgetShowsAnEmptyTree()
{
  // Gives the broker something to list, so the empty tree below shows that the constructor alone
  // does not fill it.
  Fixture fixture;
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  QVERIFY(tree);
  QCOMPARE(tree->topLevelItemCount(), 0);
  QCOMPARE(tree->columnCount(), 4);
  QTreeWidgetItem* header = tree->headerItem();
  QCOMPARE(QStringList() << header->text(0) << header->text(1) << header->text(2)
                         << header->text(3),
           QStringList() << "Object/Type"
                         << "Elapsed"
                         << "Total"
                         << "Comment");
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::observationsAreListedUnderObjectAndEvent()
{
  Fixture fixture;
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  widget.refresh();

  // A node without a name: its class, and its ID as tooltip.
  QTreeWidgetItem* unnamed = rowOf(tree, fixture.Unnamed);
  QVERIFY(unnamed);
  QCOMPARE(unnamed->text(0), QString("vtkKivoModelNode"));
  QCOMPARE(unnamed->toolTip(0), QString(fixture.Unnamed->GetID()));
  // The four observations are all of ModifiedEvent and share one event row.
  QCOMPARE(unnamed->childCount(), 1);
  QTreeWidgetItem* modified = unnamed->child(0);
  QCOMPARE(modified->text(0), QString::number(vtkCommand::ModifiedEvent));
  QCOMPARE(modified->toolTip(0), QString("ModifiedEvent"));
  QCOMPARE(modified->childCount(), 4);

  QTreeWidgetItem* byNode = modified->child(0);
  QCOMPARE(byNode->text(0), QString("Skull"));
  QCOMPARE(byNode->toolTip(0), QString(fixture.Named->GetID()));
  QCOMPARE(byNode->text(1), QString("0 s"));
  // The rate is the inverse of the time, so a time of zero reads as infinite.
  QCOMPARE(byNode->toolTip(1), QString("inf fps"));
  QCOMPARE(byNode->text(2), QString("0 s"));
  QCOMPARE(byNode->text(3), QString("watch"));
  QVERIFY(byNode->flags() & Qt::ItemIsEditable);

  QTreeWidgetItem* byScript = modified->child(1);
  QCOMPARE(byScript->text(0), QString("Script"));
  QCOMPARE(byScript->toolTip(0), QString("print(1)"));

  // The user interface's observations name the Qt object that receives them.
  QCOMPARE(modified->child(2)->text(0), QString("qKivoTestingObservingPanel"));
  // Both panels have the same class name; only the address in the tooltip tells their rows apart.
  QCOMPARE(modified->child(2)->toolTip(0), addressText(&fixture.Panel));
  QCOMPARE(modified->child(3)->toolTip(0), addressText(&fixture.SecondPanel));

  // An object that is not a node: its class, and its address as tooltip.
  QTreeWidgetItem* plain = rowOf(tree, fixture.Plain);
  QVERIFY(plain);
  QCOMPARE(plain->text(0), QString("vtkObject"));
  QCOMPARE(plain->toolTip(0), addressText(fixture.Plain.GetPointer()));
  QCOMPARE(plain->child(0)->toolTip(0), QString("DeleteEvent"));

  // Times are shown with six significant digits, their inverse as a rate.
  fixture.ByNode->SetLastElapsedTime(0.125);
  fixture.ByNode->SetTotalElapsedTime(1.0 / 3.0);
  widget.refresh();
  // The row is looked up again after the refresh, as the old item pointer may not survive it.
  byNode = rowOf(tree, fixture.Unnamed)->child(0)->child(0);
  QCOMPARE(byNode->text(1), QString("0.125 s"));
  QCOMPARE(byNode->toolTip(1), QString("8 fps"));
  QCOMPARE(byNode->text(2), QString("0.333333 s"));
  QCOMPARE(byNode->toolTip(2), QString("3 fps"));
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::rowsComeInTheOrderObjectsAndEventsAreFirstObserved()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkCallbackCommand> callback;
  callback->SetCallback(doNothing);
  vtkNew<vtkObject> first;
  vtkNew<vtkObject> second;
  vtkNew<vtkObject> observer;
  const unsigned long one = vtkCommand::UserEvent + 1;
  const unsigned long two = vtkCommand::UserEvent + 2;
  // Observed in the order first/one, second/one, first/two, first/one. Grouping by first
  // appearance puts first above second, and event one, with two rows, above event two.
  broker->AddObservation(first, one, observer, callback);
  broker->AddObservation(second, one, nullptr, callback);
  broker->AddObservation(first, two, nullptr, callback);
  vtkObservation* again = broker->AddObservation(first, one, observer, callback);
  // Only the later of the two observations with the same object, event and observer has taken
  // time.
  again->SetTotalElapsedTime(0.5);

  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  // Fills the tree as well; there is no refresh() call before it.
  widget.expandElapsedTimeItems();
  QTreeWidgetItem* firstRow = rowOf(tree, first);
  // Compares relative positions only, because the broker may list other objects too.
  QVERIFY(tree->indexOfTopLevelItem(firstRow) < tree->indexOfTopLevelItem(rowOf(tree, second)));
  QCOMPARE(firstRow->childCount(), 2);
  QCOMPARE(firstRow->child(0)->text(0), QString::number(one));
  QCOMPARE(firstRow->child(1)->text(0), QString::number(two));
  QTreeWidgetItem* eventRow = firstRow->child(0);
  QCOMPARE(eventRow->childCount(), 2);
  QCOMPARE(eventRow->child(1)->text(2), QString("0.5 s"));

  // The row unfolded for an observation is the first one of its observer under its event.
  QVERIFY(firstRow->isExpanded());
  QVERIFY(eventRow->isExpanded());
  QVERIFY(eventRow->child(0)->isExpanded());
  QVERIFY(!eventRow->child(1)->isExpanded());
  QVERIFY(!rowOf(tree, second)->isExpanded());
  broker->RemoveObservations(first);
  broker->RemoveObservations(second);
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::editedTimeReachesTheObservation_data()
{
  // The test sets the last time to 1 and the total to 2 before the edit. Each row states both
  // values expected afterwards, so a change to the wrong one is noticed as well.
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("lastElapsed");
  QTest::addColumn<double>("totalElapsed");

  QTest::newRow("total with its unit") << 2 << "0.25 s" << 1.0 << 0.25;
  QTest::newRow("total as a bare number") << 2 << " 0.25 " << 1.0 << 0.25;
  // The unit may follow without a space. Column 1 is the last elapsed time, so that becomes 3 and
  // the total stays 2.
  QTest::newRow("elapsed") << 1 << "3s" << 3.0 << 2.0;
  QTest::newRow("text that is not a number") << 2 << "fast s" << 1.0 << 2.0;
  // With "S" not taken as the unit, the text is no number and the total stays 2.
  QTest::newRow("unit in capitals is not a unit") << 2 << "4 S" << 1.0 << 2.0;
  // A valid number in the comment column must change neither time.
  QTest::newRow("comment") << 3 << "5" << 1.0 << 2.0;
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::editedTimeReachesTheObservation()
{
  QFETCH(int, column);
  QFETCH(QString, text);
  QFETCH(double, lastElapsed);
  QFETCH(double, totalElapsed);
  Fixture fixture;
  fixture.ByNode->SetLastElapsedTime(1.0);
  fixture.ByNode->SetTotalElapsedTime(2.0);
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  widget.refresh();

  QTreeWidgetItem* byNode = rowOf(tree, fixture.Unnamed)->child(0)->child(0);
  // Setting the text stands in for a user's edit. The observation has to be up to date as soon as
  // the call returns.
  byNode->setText(column, text);
  QCOMPARE(fixture.ByNode->GetLastElapsedTime(), lastElapsed);
  QCOMPARE(fixture.ByNode->GetTotalElapsedTime(), totalElapsed);
  // The cell keeps the text as entered, even where it was rejected as a time.
  QCOMPARE(byNode->text(column), text);
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::editsOutsideObservationRowsChangeNothing()
{
  Fixture fixture;
  fixture.ByNode->SetTotalElapsedTime(2.0);
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  widget.refresh();
  QTreeWidgetItem* object = rowOf(tree, fixture.Unnamed);
  // Object and event rows have the same columns but no single observation behind them, so 7 must
  // not reach any observation below.
  object->setText(2, "7");
  object->child(0)->setText(2, "7");
  QCOMPARE(fixture.ByNode->GetTotalElapsedTime(), 2.0);
  QCOMPARE(fixture.ByScript->GetTotalElapsedTime(), 0.0);
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::editOfOnePanelRowLeavesTheOtherPanelsObservation()
{
  // Both panel rows have the same object, event and (no) observer: the edit
  // of the second row used to land on the first panel's observation.
  Fixture fixture;
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  widget.refresh();
  std::vector<vtkObservation*> panels = fixture.panelObservations();
  QCOMPARE(panels.size(), size_t(2));

  // Row 3 belongs to SecondPanel, which is panels[1], since the first two rows are ByNode and
  // ByScript.
  rowOf(tree, fixture.Unnamed)->child(0)->child(3)->setText(2, "0.5 s");
  QCOMPARE(panels[0]->GetTotalElapsedTime(), 0.0);
  QCOMPARE(panels[1]->GetTotalElapsedTime(), 0.5);
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::resetSetsEveryTimeToZero()
{
  Fixture fixture;
  fixture.ByNode->SetLastElapsedTime(1.0);
  fixture.ByNode->SetTotalElapsedTime(2.0);
  fixture.ByObject->SetTotalElapsedTime(3.0);
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  // Also fills the tree, so the row checked at the end exists without a refresh() and already
  // shows the new zero.
  widget.resetElapsedTimes();
  QCOMPARE(fixture.ByNode->GetLastElapsedTime(), 0.0);
  QCOMPARE(fixture.ByNode->GetTotalElapsedTime(), 0.0);
  QCOMPARE(fixture.ByObject->GetTotalElapsedTime(), 0.0);
  QCOMPARE(rowOf(tree, fixture.Unnamed)->child(0)->child(0)->text(2), QString("0 s"));
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::observationsThatTookTimeAreUnfolded()
{
  Fixture fixture;
  fixture.ByScript->SetTotalElapsedTime(0.5);
  fixture.ByObject->SetTotalElapsedTime(0.5);
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  // With sorting on, rows need not follow the broker's order. That is why the script row is
  // searched by its text below and not taken as child 1.
  tree->setSortingEnabled(true);
  widget.expandElapsedTimeItems();
  // Filling the tree must leave the user's sorting switched on.
  QVERIFY(tree->isSortingEnabled());

  QTreeWidgetItem* unnamed = rowOf(tree, fixture.Unnamed);
  QTreeWidgetItem* modified = unnamed->child(0);
  QTreeWidgetItem* byScript = nullptr;
  for (int i = 0; i < modified->childCount(); ++i)
  {
    if (modified->child(i)->text(0) == "Script")
    {
      byScript = modified->child(i);
    }
  }
  QVERIFY(byScript);
  // The whole path is unfolded, from the observation through its event to its object; otherwise
  // the row would stay hidden under a folded parent.
  QVERIFY(byScript->isExpanded());
  QVERIFY(modified->isExpanded());
  QVERIFY(unnamed->isExpanded());

  QTreeWidgetItem* plain = rowOf(tree, fixture.Plain);
  QVERIFY(plain->isExpanded());
  QVERIFY(plain->child(0)->child(0)->isExpanded());

  // Unfolding does not accumulate: with no time left on any of its observations, the unnamed node
  // is folded after the next call.
  fixture.ByScript->SetTotalElapsedTime(0.0);
  widget.expandElapsedTimeItems();
  QVERIFY(!rowOf(tree, fixture.Unnamed)->isExpanded());
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::currentRowAnnouncesItsObject()
{
  Fixture fixture;
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  widget.refresh();
  // Created after the refresh, so that only the four changes of the current row below are counted.
  QSignalSpy current(&widget, SIGNAL(currentObjectChanged(vtkObject*)));

  QTreeWidgetItem* unnamed = rowOf(tree, fixture.Unnamed);
  // One signal is expected per step: an object row gives its object, an event row gives null, an
  // observation row gives its observer (here Named), and clearing the current row gives null.
  tree->setCurrentItem(unnamed);
  tree->setCurrentItem(unnamed->child(0));
  tree->setCurrentItem(unnamed->child(0)->child(0));
  tree->setCurrentItem(nullptr);
  QCOMPARE(current.count(), 4);
  QCOMPARE(current.at(0).at(0).value<vtkObject*>(), static_cast<vtkObject*>(fixture.Unnamed));
  QCOMPARE(current.at(1).at(0).value<vtkObject*>(), static_cast<vtkObject*>(nullptr));
  QCOMPARE(current.at(2).at(0).value<vtkObject*>(), static_cast<vtkObject*>(fixture.Named));
  QCOMPARE(current.at(3).at(0).value<vtkObject*>(), static_cast<vtkObject*>(nullptr));
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetTest::rowOfAnObjectDeletedSinceTheRefreshAnnouncesNone()
{
  vtkNew<vtkCallbackCommand> callback;
  callback->SetCallback(doNothing);
  // Held by a raw pointer and not by vtkNew, because it has to be deleted in the middle of the
  // test.
  vtkObject* gone = vtkObject::New();
  vtkEventBroker::GetInstance()->AddObservation(gone, vtkCommand::ModifiedEvent, nullptr, callback);
  qKivoEventBrokerWidget widget;
  QTreeWidget* tree = widget.findChild<QTreeWidget*>();
  widget.refresh();
  QTreeWidgetItem* row = rowOf(tree, gone);
  QVERIFY(row);
  // Releases the reference from New(). From here on the pointer may only be compared, never
  // dereferenced.
  gone->Delete();
  QSignalSpy current(&widget, SIGNAL(currentObjectChanged(vtkObject*)));

  // The tree is a snapshot: the row is still there, its object is not.
  tree->setCurrentItem(row);
  QCOMPARE(current.count(), 1);
  QCOMPARE(current.at(0).at(0).value<vtkObject*>(), static_cast<vtkObject*>(nullptr));
}

// The widget needs a QApplication, which this macro creates and the guiless variant does not.
QTEST_MAIN(qKivoEventBrokerWidgetTest)
#include "qKivoEventBrokerWidgetTest.moc"
