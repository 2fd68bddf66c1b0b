/*
 * Checks that connections made through CTK's Qt mix-in become observations in the vtkEventBroker
 * singleton, and that they leave it again when they are disconnected, when their owner is
 * destroyed or when the observed object is deleted. QtTest runs initTestCase first, so the factory
 * is installed before a connection is made. The tests then use a local watcher and VTK object, and
 * compare the watcher's Calls with the broker's list for that object. The broker outlives each
 * test, so its total count is only compared with a value taken at the start of the same test.
 */
#include "qKivoEventBrokerConnection.h"
#include "qKivoConnectionFactory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <ctkVTKConnection.h>
#include <ctkVTKObject.h>
#include <ctkVTKObjectEventsObserver.h>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkEventBroker.h>
#include <vtkNew.h>
#include <vtkObservation.h>

#include <vector>

/// A Qt object that watches VTK objects through the CTK mix-in and records
/// the order in which its slots run.
class qKivoTestingWatcher : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
public:
  // Slot names in the order they ran. recordDirect appends to this same list through a raw
  // pointer, so both kinds of callback form one sequence.
  QStringList Calls;
  QString watch(vtkObject* object, const char* slot, float priority)
  {
    return this->qvtkConnect(object, vtkCommand::ModifiedEvent, slot, priority);
  }
  // Event 0 and a null slot act as wildcards: every connection of this watcher to the object ends,
  // and their number is returned.
  int unwatch(vtkObject* object) { return this->qvtkDisconnect(object, 0, nullptr); }

public Q_SLOTS:
  void onLow() { this->Calls << "low"; }
  void onHigh() { this->Calls << "high"; }
  void onModified(vtkObject*) { this->Calls << "modified"; }
};

namespace
{
std::vector<vtkObservation*> observationsOf(vtkObject* subject)
{
  return vtkEventBroker::GetInstance()->GetObservations(subject);
}

// The client data must point to a living QStringList; the cast can't check it.
void recordDirect(vtkObject*, unsigned long, void* clientData, void*)
{
  static_cast<QStringList*>(clientData)->append("direct");
}
} // namespace

class qKivoEventBrokerConnectionTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void connectionsGoThroughTheBroker();
  void priorityOrderIsKept();
  void disconnectingRemovesTheObservation();
  void destroyingTheOwnerRemovesTheObservation();
  void deletedObjectLeavesNoObservation();
};

//----------------------------------------------------------------------------
void qKivoEventBrokerConnectionTest::initTestCase()
{
  // As the GUI application does once, while it is constructed.
  ctkVTKConnectionFactory::setInstance(new qKivoConnectionFactory);
}

//----------------------------------------------------------------------------
void qKivoEventBrokerConnectionTest::connectionsGoThroughTheBroker()
{
  vtkNew<vtkObject> object;
  qKivoTestingWatcher watcher;
  // A priority other than the default 0 shows that the value is passed on to the broker.
  QVERIFY(!watcher.watch(object, SLOT(onModified(vtkObject*)), 3.5f).isEmpty());

  const std::vector<vtkObservation*> observations = observationsOf(object);
  QCOMPARE(int(observations.size()), 1);
  vtkObservation* observation = observations.front();
  QCOMPARE(observation->GetEvent(), static_cast<unsigned long>(vtkCommand::ModifiedEvent));
  // The receiver is a QObject and not a vtkObject, so the broker's observer field stays empty. The
  // receiver is reached through the callback command instead.
  QVERIFY(observation->GetObserver() == nullptr);
  QCOMPARE(observation->GetPriority(), 3.5f);
  ctkVTKConnection* connection =
    ctkVTKConnection::connectionFromCallback(observation->GetCallbackCommand());
  QVERIFY(qobject_cast<qKivoEventBrokerConnection*>(connection));
  QCOMPARE(connection->object(), &watcher);
  QVERIFY2(!object->HasObserver(vtkCommand::ModifiedEvent, observation->GetCallbackCommand()),
           "CTK's callback is the broker's, not attached to the object itself");

  // A single entry shows that the slot runs once per event, not once for the broker and once more
  // for the object.
  object->Modified();
  QCOMPARE(watcher.Calls, QStringList{ "modified" });
}

//----------------------------------------------------------------------------
void qKivoEventBrokerConnectionTest::priorityOrderIsKept()
{
  vtkNew<vtkObject> object;
  qKivoTestingWatcher watcher;
  // Connected in the order low, direct, high, the reverse of the expected calls, so only the
  // priorities 5, 0 and -5 can give the right result.
  watcher.watch(object, SLOT(onLow()), -5.0f);
  // A plain VTK observer between the two broker observations.
  vtkNew<vtkCallbackCommand> direct;
  direct->SetCallback(recordDirect);
  direct->SetClientData(&watcher.Calls);
  object->AddObserver(vtkCommand::ModifiedEvent, direct, 0.0f);
  watcher.watch(object, SLOT(onHigh()), 5.0f);

  object->Modified();
  QCOMPARE(watcher.Calls, QStringList({ "high", "direct", "low" }));
}

//----------------------------------------------------------------------------
void qKivoEventBrokerConnectionTest::disconnectingRemovesTheObservation()
{
  vtkNew<vtkObject> object;
  qKivoTestingWatcher watcher;
  // Two slots on the same object, event and priority still count as two observations.
  watcher.watch(object, SLOT(onLow()), 0.0f);
  watcher.watch(object, SLOT(onHigh()), 0.0f);
  QCOMPARE(int(observationsOf(object).size()), 2);

  QCOMPARE(watcher.unwatch(object), 2);
  QCOMPARE(int(observationsOf(object).size()), 0);
  object->Modified();
  QVERIFY(watcher.Calls.isEmpty());
}

//----------------------------------------------------------------------------
void qKivoEventBrokerConnectionTest::destroyingTheOwnerRemovesTheObservation()
{
  vtkNew<vtkObject> object;
  const int before = vtkEventBroker::GetInstance()->GetNumberOfObservations();
  {
    qKivoTestingWatcher watcher;
    watcher.watch(object, SLOT(onLow()), 0.0f);
    // Declared after the watcher and so destroyed before it: this connection ends through its
    // observer while its receiver still exists, the other one through the watcher itself.
    ctkVTKObjectEventsObserver observer;
    observer.addConnection(object, vtkCommand::ModifiedEvent, &watcher, SLOT(onHigh()), 1.0f);
    QCOMPARE(int(observationsOf(object).size()), 2);
  }
  QCOMPARE(int(observationsOf(object).size()), 0);
  QCOMPARE(vtkEventBroker::GetInstance()->GetNumberOfObservations(), before);
  object->Modified(); // nothing left to call
}

//----------------------------------------------------------------------------
void qKivoEventBrokerConnectionTest::deletedObjectLeavesNoObservation()
{
  qKivoTestingWatcher watcher;
  const int before = vtkEventBroker::GetInstance()->GetNumberOfObservations();
  {
    vtkNew<vtkObject> object;
    watcher.watch(object, SLOT(onLow()), 0.0f);
    QCOMPARE(vtkEventBroker::GetInstance()->GetNumberOfObservations(), before + 1);
  }
  QCOMPARE(vtkEventBroker::GetInstance()->GetNumberOfObservations(), before);
  // The connection ended by itself; removing it again is harmless.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Pending deleteLater() calls have been run by hand above, since no event loop is running. A
  // null object matches any object, so 0 means the watcher holds no connection at all.
  QCOMPARE(watcher.unwatch(nullptr), 0);
}

QTEST_GUILESS_MAIN(qKivoEventBrokerConnectionTest)
#include "qKivoEventBrokerConnectionTest.moc"
