/*
 * Checks how scene events come out of the logger: as Qt signals, as console lines and as lines of
 * text in the logger widget. The tests hand a scene to a logger or widget, fire events by changing
 * the scene or by invoking them directly, and compare signal counts, captured console output and
 * widget text. The connection factory has to be installed before the first logger is built,
 * because one test counts the observations held by the event broker. Building a logger or widget
 * without a scene produces eleven warnings, so the tests announce these beforehand.
 */
#include "qKivoEventLogger.h"
#include "qKivoConnectionFactory.h"
#include "qKivoEventLoggerWidget.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <vtkEventBroker.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

#include <iostream>
#include <sstream>

// QVariant can hand back a vtkObject* only when the type is declared to Qt, and the signal spies
// below keep their recorded arguments in variants.
Q_DECLARE_METATYPE(vtkObject*)

namespace
{
/// Collects what is written to std::cout while it lives.
class StandardOutputCapture
{
public:
  // Stream is declared before Former, so its buffer already exists when it is installed here.
  // rdbuf() returns the buffer it replaces, which is kept for the destructor.
  StandardOutputCapture()
    : Former(std::cout.rdbuf(this->Stream.rdbuf()))
  {
  }
  // Puts the old buffer back before Stream is destroyed; otherwise std::cout would go on writing
  // into a dead buffer. Captures that overlap must end in the reverse order of their start.
  ~StandardOutputCapture() { std::cout.rdbuf(this->Former); }
  QString text() const { return QString::fromLocal8Bit(this->Stream.str().c_str()); }

private:
  std::ostringstream Stream;
  std::streambuf* Former;
};

/// The events observer warns once per event while no scene is observed.
void expectNoConnectionWarnings(int count)
{
  // The expression matches part of the message, so the connection id that varies does not matter.
  const QRegularExpression warning("Failed to find connection with id");
  for (int i = 0; i < count; ++i)
  {
    // Each call covers a single message, and Qt Test fails a test whose announced message does not
    // arrive. The count must therefore be exact, neither too low nor too high.
    QTest::ignoreMessage(QtWarningMsg, warning);
  }
}

// Empty lines are dropped, so a trailing line break in the log does not count as an entry.
QStringList linesOf(const QTextEdit* textEdit)
{
  return textEdit->toPlainText().split('\n', Qt::SkipEmptyParts);
}

// Counts what the broker holds for the subject, whoever the observer is. Callers take a count
// beforehand and compare differences instead of absolute numbers.
int observationsOf(vtkObject* subject)
{
  return static_cast<int>(vtkEventBroker::GetInstance()->GetObservations(subject).size());
}
} // namespace

// Qt Test runs initTestCase first and then the other private slots in order of declaration. A slot
// ending in _data supplies the rows for the test of the same name.
class qKivoEventLoggerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();

  void newLoggerListensToEverythingAndPrintsNothing();
  void addedNodeIsLoggedInTheWidgetAndOnTheConsole();
  void closingLogsAboutToBeClosedBeforeClosed();
  void switchedOffEventIsNotDelivered_data();
  void switchedOffEventIsNotDelivered();
  void switchingOffTwiceThenOnListsTheEventOnce();
  void consoleOutputOffKeepsSignalsAndWidgetLines();
  void sceneChangesMoveTheConnections();
  void widgetFormIsAReadOnlyLog();
};

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::initTestCase()
{
  // As the application does at start-up: connections go through the broker.
  ctkVTKConnectionFactory::setInstance(new qKivoConnectionFactory);
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::newLoggerListensToEverythingAndPrintsNothing()
{
  // One warning for each of the eleven events queried below. It has to be announced before the
  // constructor runs, since that is where the warnings come from.
  expectNoConnectionWarnings(11);
  qKivoEventLogger logger;
  QVERIFY(logger.listeningNodeAddedEvent());
  QVERIFY(logger.listeningNodeRemovedEvent());
  QVERIFY(logger.listeningNewSceneEvent());
  QVERIFY(logger.listeningSceneClosedEvent());
  QVERIFY(logger.listeningSceneAboutToBeClosedEvent());
  QVERIFY(logger.listeningMetadataAddedEvent());
  QVERIFY(logger.listeningImportProgressFeedbackEvent());
  QVERIFY(logger.listeningSaveProgressFeedbackEvent());
  QVERIFY(logger.listeningSceneAboutToBeImportedEvent());
  QVERIFY(logger.listeningSceneImportedEvent());
  QVERIFY(logger.listeningSceneRestoredEvent());

  // The scene is not given to the logger, so changing it must leave the console untouched.
  StandardOutputCapture output;
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoModelNode> node;
  scene->AddNode(node);
  scene->Clear(0);
  QCOMPARE(output.text(), QString());
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::addedNodeIsLoggedInTheWidgetAndOnTheConsole()
{
  expectNoConnectionWarnings(11);
  qKivoEventLoggerWidget widget;
  QTextEdit* textEdit = widget.findChild<QTextEdit*>("TextEdit");
  QVERIFY(textEdit);
  vtkNew<vtkKivoScene> scene;
  widget.setKivoScene(scene);

  // Capturing starts after the scene is set, so that only the output of adding and removing the
  // node is compared.
  StandardOutputCapture output;
  vtkNew<vtkKivoModelNode> node;
  scene->AddNode(node);
  scene->RemoveNode(node);
  // The node's class name is logged, not its name or id. The widget writes "NodeAdded: ..." where
  // the console has "onNodeAddedEvent: ...", so the two texts are checked separately.
  QCOMPARE(linesOf(textEdit), QStringList() << "NodeAdded: vtkKivoModelNode"
                                            << "NodeRemoved: vtkKivoModelNode");
  QCOMPARE(output.text(), QString("onNodeAddedEvent: vtkKivoModelNode\n"
                                  "onNodeRemovedEvent: vtkKivoModelNode\n"));
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::closingLogsAboutToBeClosedBeforeClosed()
{
  expectNoConnectionWarnings(11);
  qKivoEventLoggerWidget widget;
  QTextEdit* textEdit = widget.findChild<QTextEdit*>("TextEdit");
  vtkNew<vtkKivoScene> scene;
  widget.setKivoScene(scene);

  StandardOutputCapture output;
  // One Clear() fires three events, and the log must keep their order: about to be closed, closed,
  // new scene.
  scene->Clear(0);
  QCOMPARE(linesOf(textEdit), QStringList() << "SceneAboutToBeClosed"
                                            << "SceneClosed"
                                            << "NewScene");
  QCOMPARE(output.text(), QString("qKivoEventLogger::onSceneAboutToBeClosedEvent\n"
                                  "qKivoEventLogger::onSceneClosedEvent\n"
                                  "qKivoEventLogger::onNewSceneEvent\n"));
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::switchedOffEventIsNotDelivered_data()
{
  // The name is used to build the signal, slot and getter names, so it must match their spelling
  // exactly. The ids are literals with the suffix ul because the type of a value must match its
  // column; renumbering an event means changing its row here.
  QTest::addColumn<QString>("name");
  QTest::addColumn<unsigned long>("eventId");

  QTest::newRow("node added") << "NodeAdded" << 8193ul;
  QTest::newRow("node removed") << "NodeRemoved" << 8195ul;
  QTest::newRow("new scene") << "NewScene" << 66030ul;
  QTest::newRow("end of close") << "SceneClosed" << 8707ul;
  QTest::newRow("start of close") << "SceneAboutToBeClosed" << 8451ul;
  QTest::newRow("metadata added") << "MetadataAdded" << 66032ul;
  QTest::newRow("import progress") << "ImportProgressFeedback" << 66033ul;
  QTest::newRow("save progress") << "SaveProgressFeedback" << 66034ul;
  QTest::newRow("start of import") << "SceneAboutToBeImported" << 8453ul;
  QTest::newRow("end of import") << "SceneImported" << 8709ul;
  QTest::newRow("end of restore") << "SceneRestored" << 8713ul;
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::switchedOffEventIsNotDelivered()
{
  QFETCH(QString, name);
  QFETCH(unsigned long, eventId);
  // True for NodeAdded and NodeRemoved, whose signals carry two arguments; NewScene does not start
  // with "Node".
  const bool nodeEvent = name.startsWith("Node");

  expectNoConnectionWarnings(11);
  qKivoEventLogger logger;
  logger.setConsoleOutputEnabled(false);
  vtkNew<vtkKivoScene> scene;
  logger.setKivoScene(scene);
  // The leading 2 is what the SIGNAL() macro puts before a signature. For "NodeAdded" this gives
  // "2signalNodeAddedEvent(vtkObject*,vtkObject*)", without spaces as in Qt's normalized form.
  const QByteArray signal = nodeEvent ? "2signal" + name.toLatin1() + "Event(vtkObject*,vtkObject*)"
                                      : "2signal" + name.toLatin1() + "Event()";
  QSignalSpy delivered(&logger, signal.constData());
  // A misspelt signal name shows up here instead of as a puzzling count of zero further down.
  QVERIFY(delivered.isValid());
  vtkNew<vtkKivoModelNode> node;
  // Invokes the event directly, so rows such as import progress need no real import. The node
  // travels as call data for the node events.
  auto fire = [&]() { scene->InvokeEvent(eventId, nodeEvent ? node.GetPointer() : nullptr); };
  auto listen = [&](bool on)
  {
    // QVERIFY returns from the lambda only; the failure is still recorded for the test. Calling by
    // name requires a slot or invokable method, for example "listenNodeAddedEvent".
    QVERIFY(QMetaObject::invokeMethod(&logger, ("listen" + name + "Event").toLatin1().constData(),
                                      Q_ARG(bool, on)));
  };
  auto listening = [&]()
  {
    // If the call does not resolve, the answer stays false, and the check after listen(true)
    // fails.
    bool answer = false;
    QMetaObject::invokeMethod(&logger, ("listening" + name + "Event").toLatin1().constData(),
                              Q_RETURN_ARG(bool, answer));
    return answer;
  };

  fire();
  QCOMPARE(delivered.count(), 1);
  if (nodeEvent)
  {
    // The first argument is the scene that fired the event, the second the node sent with it.
    QCOMPARE(delivered.at(0).at(0).value<vtkObject*>(), static_cast<vtkObject*>(scene));
    QCOMPARE(delivered.at(0).at(1).value<vtkObject*>(), static_cast<vtkObject*>(node));
  }
  listen(false);
  QVERIFY(!listening());
  fire();
  // Still the one delivery from before the switch-off.
  QCOMPARE(delivered.count(), 1);
  listen(true);
  QVERIFY(listening());
  fire();
  QCOMPARE(delivered.count(), 2);
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::switchingOffTwiceThenOnListsTheEventOnce()
{
  expectNoConnectionWarnings(11);
  qKivoEventLogger logger;
  logger.setConsoleOutputEnabled(false);
  vtkNew<vtkKivoScene> scene;
  logger.setKivoScene(scene);
  QSignalSpy delivered(&logger, SIGNAL(signalMetadataAddedEvent()));

  logger.listenMetadataAddedEvent(false);
  logger.listenMetadataAddedEvent(false);
  // A single switch-on must undo both switch-offs without connecting twice; a double connection
  // would deliver the next event two times.
  logger.listenMetadataAddedEvent(true);
  QVERIFY(logger.listeningMetadataAddedEvent());
  scene->InvokeEvent(vtkKivoScene::MetadataAddedEvent);
  QCOMPARE(delivered.count(), 1);
  // Listed once: one switch-off is enough to stop it.
  logger.listenMetadataAddedEvent(false);
  QVERIFY(!logger.listeningMetadataAddedEvent());
  scene->InvokeEvent(vtkKivoScene::MetadataAddedEvent);
  QCOMPARE(delivered.count(), 1);
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::consoleOutputOffKeepsSignalsAndWidgetLines()
{
  expectNoConnectionWarnings(11);
  qKivoEventLoggerWidget widget;
  QTextEdit* textEdit = widget.findChild<QTextEdit*>("TextEdit");
  widget.setConsoleOutputEnabled(false);
  vtkNew<vtkKivoScene> scene;
  widget.setKivoScene(scene);
  // The widget keeps its logger as a child object, so it can be found by type and its signals
  // watched directly.
  qKivoEventLogger* logger = widget.findChild<qKivoEventLogger*>();
  QVERIFY(logger);
  QSignalSpy delivered(logger, SIGNAL(signalNodeAddedEvent(vtkObject*, vtkObject*)));

  StandardOutputCapture output;
  vtkNew<vtkKivoModelNode> node;
  scene->AddNode(node);
  QCOMPARE(delivered.count(), 1);
  QCOMPARE(linesOf(textEdit), QStringList() << "NodeAdded: vtkKivoModelNode");
  QCOMPARE(output.text(), QString());
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::sceneChangesMoveTheConnections()
{
  expectNoConnectionWarnings(11);
  qKivoEventLogger logger;
  logger.setConsoleOutputEnabled(false);
  vtkNew<vtkKivoScene> first;
  vtkNew<vtkKivoScene> second;
  // Baseline for the differences below, as the scene may have observations of its own.
  const int firstBefore = observationsOf(first);
  logger.setKivoScene(first);
  QCOMPARE(observationsOf(first), firstBefore + 11);
  // Setting the same scene again must neither drop the connections nor double them to 22.
  logger.setKivoScene(first);
  QCOMPARE(observationsOf(first), firstBefore + 11);

  const int secondBefore = observationsOf(second);
  logger.setKivoScene(second);
  // The old scene is released completely, back to its baseline, when the new one is taken.
  QCOMPARE(observationsOf(first), firstBefore);
  QCOMPARE(observationsOf(second), secondBefore + 11);

  QSignalSpy delivered(&logger, SIGNAL(signalNewSceneEvent()));
  first->Clear(0);
  QCOMPARE(delivered.count(), 0);
  second->Clear(0);
  QCOMPARE(delivered.count(), 1);

  // An event switched off stays off when the logger moves to another scene.
  logger.listenNewSceneEvent(false);
  // Moving back rebuilds the connections, and the switched-off state has to survive that.
  logger.setKivoScene(first);
  QVERIFY(!logger.listeningNewSceneEvent());
  first->Clear(0);
  QCOMPARE(delivered.count(), 1);
  // Switching on takes effect on the current scene at once, without setting it again.
  logger.listenNewSceneEvent(true);
  first->Clear(0);
  QCOMPARE(delivered.count(), 2);
  logger.setKivoScene(second);

  logger.setKivoScene(nullptr);
  QCOMPARE(observationsOf(second), secondBefore);
  // No connection is left to switch.
  expectNoConnectionWarnings(1);
  // The switch still looks for its connection, which is gone with the scene, and so warns once.
  logger.listenNewSceneEvent(false);
}

//----------------------------------------------------------------------------
void qKivoEventLoggerTest::widgetFormIsAReadOnlyLog()
{
  expectNoConnectionWarnings(11);
  qKivoEventLoggerWidget widget;
  QCOMPARE(widget.objectName(), QString("qKivoEventLoggerWidget"));
  QCOMPARE(widget.windowTitle(), QString("Kivo Event logger"));
  QCOMPARE(widget.size(), QSize(400, 300));
  QTextEdit* textEdit = widget.findChild<QTextEdit*>("TextEdit");
  QVERIFY(textEdit);
  QVERIFY(textEdit->isReadOnly());
  // Log text can be selected and copied with mouse or keyboard but not edited.
  QCOMPARE(textEdit->textInteractionFlags(),
           Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  expectNoConnectionWarnings(11);
  QWidget parent;
  qKivoEventLoggerWidget named(&parent);
  // The form's default object name must give way to one set by the owner.
  named.setObjectName("Log");
  QCOMPARE(named.objectName(), QString("Log"));
}

// The moc output is included below because the class with Q_OBJECT is defined in a source file
// instead of a header.
QTEST_MAIN(qKivoEventLoggerTest)
#include "qKivoEventLoggerTest.moc"
