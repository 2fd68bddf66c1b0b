// The modules compiled into the application: what the core module factory registers and makes,
// the event broker module's description, and its panel listing the broker's observations and
// printing the state of the selected object.

#include "qOrvexCoreModuleFactory.h"

#include "qOrvexApplication.h"
#include "qOrvexEventBrokerModule.h"
#include "qOrvexEventBrokerModuleWidget.h"

#include "qKivoEventBrokerWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkEventBroker.h>
#include <vtkNew.h>

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <sstream>

namespace
{
// An observation needs a callback to be made; this one lets the tests watch the broker's list
// without any effect when an event fires.
void doNothing(vtkObject*, unsigned long, void*, void*) {}

/// What \a object prints of its state.
QString printed(vtkObject* object)
{
  std::stringstream state;
  object->Print(state);
  return QString::fromStdString(state.str());
}

/// The top-level row of the broker's tree that stands for \a subject.
QTreeWidgetItem* rowOf(QTreeWidget* tree, vtkObject* subject)
{
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
  {
    QTreeWidgetItem* item = tree->topLevelItem(i);
    // The row keeps its subject's address as a number in the user data of column 0, so the match
    // does not depend on the text shown.
    if (item->data(0, Qt::UserRole).toULongLong() == reinterpret_cast<quintptr>(subject))
    {
      return item;
    }
  }
  return nullptr;
}

/// An object the broker observes while the fixture lives.
struct ObservedObject
{
  ObservedObject()
  {
    this->Callback->SetCallback(doNothing);
    vtkEventBroker::GetInstance()->AddObservation(this->Object, vtkCommand::ModifiedEvent,
                                                  this->Observer, this->Callback);
  }
  // The body runs before the members are released, so the broker drops the observation while
  // Object still exists. The broker is shared by the whole process, and an observation left behind
  // would reach the later tests.
  ~ObservedObject() { vtkEventBroker::GetInstance()->RemoveObservations(this->Object); }

  vtkNew<vtkCallbackCommand> Callback;
  vtkNew<vtkObject> Object;
  vtkNew<vtkObject> Observer;
};
} // namespace

// Each test makes its own factory or module, but they all share the one event broker, so
// observations must be removed by the test that adds them.
class qOrvexCoreModulesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void factoryRegistersTheEventBroker();
  void failedRegistrationIsReportedWhenVerbose();
  void extractModuleName_data();
  void extractModuleName();

  void eventBrokerDescription();
  void panelForm();
  void refreshFillsTheTree();
  void selectedObjectIsPrinted();
};

//-----------------------------------------------------------------------------
void qOrvexCoreModulesTest::factoryRegistersTheEventBroker()
{
  qOrvexCoreModuleFactory factory;
  // Constructing the factory registers nothing; the keys appear with registerItems.
  QVERIFY(factory.itemKeys().isEmpty());
  factory.registerItems();
  QCOMPARE(factory.itemKeys(), QStringList{ "EventBroker" });

  qOrvexAbstractCoreModule* module = factory.instantiate("EventBroker");
  QVERIFY(qobject_cast<qOrvexEventBrokerModule*>(module));
  QVERIFY(!module->parent());
  // The factory makes one object for a key and hands out the same pointer again, while an unknown
  // key gives null.
  QCOMPARE(factory.instantiate("EventBroker"), module);
  QVERIFY(!factory.instantiate("Unknown"));
}

void qOrvexCoreModulesTest::failedRegistrationIsReportedWhenVerbose()
{
  qOrvexCoreModuleFactory factory;
  factory.registerItems();
  // The key is taken now: a second registration fails, silently unless verbose.
  factory.registerItems();
  factory.setVerbose(true);
  // Has to be set before the call that prints. The test fails if the message does not come, and
  // the text must match exactly, without quotes around the key.
  QTest::ignoreMessage(QtDebugMsg, "Failed to register module: EventBroker");
  factory.registerItems();
  // Failed registrations neither add a second key nor remove the first.
  QCOMPARE(factory.itemKeys(), QStringList{ "EventBroker" });
}

void qOrvexCoreModulesTest::extractModuleName_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("moduleName");
  QTest::newRow("prefix and suffix go") << "qOrvexEventBrokerModule"
                                        << "EventBroker";
  QTest::newRow("suffix alone goes") << "EventBrokerModule"
                                     << "EventBroker";
  QTest::newRow("prefix alone goes") << "qOrvexEventBroker"
                                     << "EventBroker";
  QTest::newRow("plain name stays") << "EventBroker"
                                    << "EventBroker";
  // With a small "o" the prefix is not recognised and stays, while the suffix still goes.
  QTest::newRow("prefix is case-sensitive") << "qorvexEventBrokerModule"
                                            << "qorvexEventBroker";
}

void qOrvexCoreModulesTest::extractModuleName()
{
  QFETCH(QString, className);
  QFETCH(QString, moduleName);
  QCOMPARE(qOrvexCoreModuleFactory::extractModuleName(className), moduleName);
  qOrvexCoreModuleFactory factory;
  // The key under which the factory files a class must be the name that the static function gives.
  QCOMPARE(factory.objectNameToKey(className), moduleName);
}

//-----------------------------------------------------------------------------
void qOrvexCoreModulesTest::eventBrokerDescription()
{
  qOrvexEventBrokerModule module;
  QCOMPARE(module.title(), QString("Event Broker"));
  QCOMPARE(module.categories(), QStringList{ "Developer Tools" });
  QVERIFY(!module.defaultDocumentationLink().isEmpty());
  QCOMPARE(module.helpText(),
           QString("Profiling tool for the developers.") + module.defaultDocumentationLink());
  QCOMPARE(module.contributors().size(), 1);
  QVERIFY(!module.acknowledgementText().isEmpty());
  QVERIFY(!module.icon().isNull());
  QVERIFY(!module.isHidden());
  QVERIFY(module.dependencies().isEmpty());
  QVERIFY(module.associatedNodeTypes().isEmpty());
  QVERIFY(!module.logic());
}

void qOrvexCoreModulesTest::panelForm()
{
  qOrvexEventBrokerModule module;
  // Set before the panel is asked for, so that a panel named after its module would show up in the
  // check of the object name.
  module.setName("EventBroker");
  auto* panel = dynamic_cast<qOrvexEventBrokerModuleWidget*>(module.widgetRepresentation());
  QVERIFY(panel);
  QVERIFY(!panel->parent());
  // Named and titled by its form, not after the module.
  QCOMPARE(panel->objectName(), QString("qOrvexEventBrokerModuleWidget"));
  QCOMPARE(panel->windowTitle(), QString("Event Broker"));
  QCOMPARE(panel->size(), QSize(513, 400));

  QStringList buttons;
  for (const char* name :
       { "RefreshPushButton", "ResetElapsedTimesPushButton", "ShowElapsedTimesPushButton" })
  {
    QPushButton* button = panel->findChild<QPushButton*>(name);
    QVERIFY2(button, name);
    buttons << button->text();
  }
  QCOMPARE(buttons,
           QStringList({ "Refresh", "Reset Times", "Show observations with Elapsed Times > 0" }));
  QVERIFY(panel->findChild<qKivoEventBrokerWidget*>("EventBrokerWidget"));

  QTextEdit* text = panel->findChild<QTextEdit*>("TextEdit");
  QVERIFY(text);
  QVERIFY(text->isReadOnly());
  QCOMPARE(text->lineWrapMode(), QTextEdit::NoWrap);
  QVERIFY(!text->acceptRichText());
  QVERIFY(text->tabChangesFocus());
}

void qOrvexCoreModulesTest::refreshFillsTheTree()
{
  qOrvexEventBrokerModule module;
  QWidget* panel = dynamic_cast<QWidget*>(module.widgetRepresentation());
  QVERIFY(panel);
  QTreeWidget* tree = panel->findChild<QTreeWidget*>();
  QVERIFY(tree);
  ObservedObject observed;
  // The observation is newer than the panel and is not listed yet: the tree follows the broker
  // only when it is refreshed.
  QVERIFY(!rowOf(tree, observed.Object));
  QTest::mouseClick(panel->findChild<QPushButton*>("RefreshPushButton"), Qt::LeftButton);
  QVERIFY(rowOf(tree, observed.Object));

  // "Reset Times" and the unfolding of what took time refresh the tree too.
  vtkNew<vtkObject> later;
  // A second subject, added after the last refresh, tells whether the next button rebuilds the
  // tree.
  vtkEventBroker::GetInstance()->AddObservation(later, vtkCommand::ModifiedEvent, "pass");
  QTest::mouseClick(panel->findChild<QPushButton*>("ResetElapsedTimesPushButton"), Qt::LeftButton);
  QVERIFY(rowOf(tree, later));
  // Removed before the click, so the missing row shows that this button refreshes too; it also
  // leaves nothing in the broker when the object is released.
  vtkEventBroker::GetInstance()->RemoveObservations(later);
  QTest::mouseClick(panel->findChild<QPushButton*>("ShowElapsedTimesPushButton"), Qt::LeftButton);
  QVERIFY(!rowOf(tree, later));
  QVERIFY(rowOf(tree, observed.Object));
}

void qOrvexCoreModulesTest::selectedObjectIsPrinted()
{
  qOrvexEventBrokerModule module;
  auto* panel = dynamic_cast<qOrvexEventBrokerModuleWidget*>(module.widgetRepresentation());
  QVERIFY(panel);
  QTreeWidget* tree = panel->findChild<QTreeWidget*>();
  QTextEdit* text = panel->findChild<QTextEdit*>("TextEdit");
  ObservedObject observed;
  // The tree must be filled first, or rowOf finds no row to select.
  QTest::mouseClick(panel->findChild<QPushButton*>("RefreshPushButton"), Qt::LeftButton);

  tree->setCurrentItem(rowOf(tree, observed.Object));
  // Printed text includes the modified time and the reference count, so nothing may touch the
  // object between the panel's print and this one.
  const QString state = printed(observed.Object);
  // Makes sure that the comparison below is not between two empty texts.
  QVERIFY(state.count('\n') > 1);
  // Trimmed because the line end that closes the printed state need not survive in the text box.
  QCOMPARE(text->toPlainText().trimmed(), state.trimmed());

  // A refresh takes the current row away: the text stays, as it does for a null object.
  QTest::mouseClick(panel->findChild<QPushButton*>("RefreshPushButton"), Qt::LeftButton);
  QVERIFY(!tree->currentItem());
  QCOMPARE(text->toPlainText().trimmed(), state.trimmed());
  panel->onCurrentObjectChanged(nullptr);
  QCOMPARE(text->toPlainText().trimmed(), state.trimmed());

  panel->show();
  // The window has to be on the screen before its picture is taken; the picture goes to the
  // working directory.
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  QVERIFY(panel->grab().save("EventBrokerPanel.png"));
}

int main(int argc, char* argv[])
{
  // The panels are widgets and need an application object first, here the application's own class,
  // which is why the test has its own main. The arguments also reach QtTest, so its command-line
  // options work.
  qOrvexApplication application(argc, argv);
  qOrvexCoreModulesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCoreModulesTest.moc"
