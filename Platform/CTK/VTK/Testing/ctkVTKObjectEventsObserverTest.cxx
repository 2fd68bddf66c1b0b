/*
 * Checks the observer that connects VTK events to Qt slots: adding, finding, moving, blocking and
 * removing connections, delivery across threads, and what happens when either side is destroyed. A
 * test usually connects a vtkObject to a ctkVTKTestReceiver, invokes TestEvent and reads from the
 * receiver's fields what arrived. ctkVTKTestMixin covers the same functions through the
 * QVTK_OBJECT macro, with the object as its own receiver. ctkVTKTestConnection and its factory are
 * installed by a single test, which puts a plain factory back at the end because the factory is
 * shared by the whole program.
 */
#include "ctkVTKConnection.h"
#include "ctkVTKConnectionFactory.h"
#include "ctkVTKObject.h"
#include "ctkVTKObjectEventsObserver.h"

#include <QPointer>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include "halvaneThreadCpuTimer.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <vector>

namespace
{
// Numbers above UserEvent are left to applications, so VTK sends no such event by itself and the
// counts stay exact.
const unsigned long TestEvent = vtkCommand::UserEvent + 7;
} // namespace

/// Records what each kind of slot receives.
class ctkVTKTestReceiver : public QObject
{
  Q_OBJECT
public:
  int Count = 0;
  vtkObject* Caller = nullptr;
  void* CallData = nullptr;
  unsigned long Event = 0;
  // Starts as a non-null marker, so that a null passed by the observer can be told from a field
  // that was never written.
  void* ClientData = reinterpret_cast<void*>(1);
  vtkObject* CallDataObject = nullptr;
  QThread* Thread = nullptr;
  // Optional and not owned: when set, the slots append their names here, which gives the order of
  // the calls.
  QStringList* Order = nullptr;
  // Has to be set before clearObserver() is connected, since that slot uses it without a check.
  ctkVTKObjectEventsObserver* ObserverToClear = nullptr;

public Q_SLOTS:
  void onNoArgument() { this->record("no argument"); }
  void onCaller(vtkObject* caller)
  {
    this->Caller = caller;
    this->record("caller");
  }
  void onCallData(vtkObject* caller, void* callData)
  {
    this->Caller = caller;
    this->CallData = callData;
    this->record("call data");
  }
  void onEvent(vtkObject* caller, void* callData, unsigned long event)
  {
    this->Caller = caller;
    this->CallData = callData;
    this->Event = event;
    this->record("event");
  }
  void onObject(vtkObject* caller, vtkObject* object)
  {
    this->Caller = caller;
    this->CallDataObject = object;
    this->record("object");
  }
  void onClientData(vtkObject* caller, void* callData, unsigned long event, void* clientData)
  {
    this->Caller = caller;
    this->CallData = callData;
    this->Event = event;
    this->ClientData = clientData;
    this->record("client data");
  }
  void onHighPriority() { this->record("high"); }
  void onLowPriority() { this->record("low"); }
  // An int is not among the arguments an event can supply, so connecting to this slot has to be
  // refused.
  void onUnsupported(int) {}
  // Forwards to onCaller(), so a call through it raises Count by one and stores the caller.
  Q_INVOKABLE void invokable(vtkObject* caller) { this->onCaller(caller); }
  void clearObserver()
  {
    // Recorded first, so that the call is counted before its own connection is removed.
    this->record("clear");
    this->ObserverToClear->removeAllConnections();
  }

Q_SIGNALS:
  // The receiver does not emit this itself; it is there to be the target of a connection.
  void relayed(vtkObject* caller);

private:
  void record(const QString& what)
  {
    // Runs in whichever thread called the slot, so Thread shows where the delivery took place.
    ++this->Count;
    this->Thread = QThread::currentThread();
    if (this->Order)
    {
      *this->Order << what;
    }
  }
};

/// Uses the mix-in, as the system's widgets do.
class ctkVTKTestMixin : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
public:
  int Count = 0;
  QString connect(vtkObject* object)
  {
    // The slot text is looked up in this object, since the mix-in makes it the receiver; the other
    // helpers must use the same event and slot text to find the connection again.
    return this->qvtkConnect(object, TestEvent, SLOT(onEvent()));
  }
  QString move(vtkObject* from, vtkObject* to)
  {
    return this->qvtkReconnect(from, to, TestEvent, SLOT(onEvent()));
  }
  QString reconnect(vtkObject* to) { return this->qvtkReconnect(to, TestEvent, SLOT(onEvent())); }
  bool isConnected(vtkObject* object) const
  {
    return this->qvtkIsConnected(object, TestEvent, SLOT(onEvent()));
  }
  int block(vtkObject* object, bool block) { return this->qvtkBlock(object, TestEvent, block); }
  int disconnect(vtkObject* object)
  {
    return this->qvtkDisconnect(object, TestEvent, SLOT(onEvent()));
  }
  int disconnectAll() { return this->qvtkDisconnectAll(); }
  ctkVTKObjectEventsObserver* observer() const { return this->qvtkObserver(); }

public Q_SLOTS:
  void onEvent() { ++this->Count; }
};

/// Routes observations through itself, as an event broker would, and keeps
/// the callbacks it saw.
class ctkVTKTestConnection : public ctkVTKConnection
{
  Q_OBJECT
public:
  using ctkVTKConnection::ctkVTKConnection;
  // Disconnecting here, while the object still has its own class, lets virtual calls made on the
  // way reach the overrides below. From the base destructor they would go to the base versions,
  // and the removal would not be counted.
  ~ctkVTKTestConnection() override { this->disconnect(); }
  // The counters belong to the class and are not reset, so the exact numbers in
  // factoryRoutesConnections() hold for a single use of this connection class in a run.
  static int Added;
  static int Removed;
  static vtkCallbackCommand* LastCallback;

protected:
  void addObserver(vtkObject* caller, unsigned long event, vtkCallbackCommand* callback,
                   float priority) override
  {
    ++Added;
    LastCallback = callback;
    // The base class does the real registration; without this call the event would not reach the
    // connection.
    ctkVTKConnection::addObserver(caller, event, callback, priority);
  }
  void removeObserver(vtkObject* caller, unsigned long event, vtkCallbackCommand* callback) override
  {
    ++Removed;
    ctkVTKConnection::removeObserver(caller, event, callback);
  }
};
int ctkVTKTestConnection::Added = 0;
int ctkVTKTestConnection::Removed = 0;
vtkCallbackCommand* ctkVTKTestConnection::LastCallback = nullptr;

class ctkVTKTestConnectionFactory : public ctkVTKConnectionFactory
{
public:
  // The observer is passed on as the QObject parent, which ties the life of the new connection to
  // it.
  ctkVTKConnection* createConnection(ctkVTKObjectEventsObserver* parent) const override
  {
    return new ctkVTKTestConnection(parent);
  }
};

class ctkVTKObjectEventsObserverTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void slotSignatures_data();
  void slotSignatures();
  void refusedSlots();
  void receiverMethodsOfEachKind();
  void sameSlotTextReachesEachClassOwnSlot();
  void uniqueConnections();
  void uniqueConnectionsAmongManyObjectsStayCheap();
  void movingAndReconnecting();
  void removingMatchesWildcards();
  void blockedConnectionsStaySilent();
  void eventsOfOtherThreads();
  void endsWithEitherSide();
  void removingInsideASlotIsSafe();
  void priorityOrder();
  void factoryRoutesConnections();
  void mixinUsesItselfAsReceiver();
};

void ctkVTKObjectEventsObserverTest::slotSignatures_data()
{
  // The flags tell which arguments the slot's signature asks for. They say which receiver fields
  // must change and which must keep their initial values.
  QTest::addColumn<QByteArray>("slot");
  QTest::addColumn<bool>("getsCaller");
  QTest::addColumn<bool>("getsCallData");
  QTest::addColumn<bool>("getsEvent");
  QTest::addColumn<bool>("getsObject");
  QTest::newRow("no argument") << QByteArray(SLOT(onNoArgument())) << false << false << false
                               << false;
  QTest::newRow("caller") << QByteArray(SLOT(onCaller(vtkObject*))) << true << false << false
                          << false;
  QTest::newRow("caller and call data")
    << QByteArray(SLOT(onCallData(vtkObject*, void*))) << true << true << false << false;
  QTest::newRow("caller, call data and event id")
    << QByteArray(SLOT(onEvent(vtkObject*, void*, unsigned long))) << true << true << true << false;
  // The second parameter is a vtkObject* instead of a void*. The slot stores it in CallDataObject
  // and leaves CallData null, hence false for the call data and true for the object.
  QTest::newRow("caller and call data as object")
    << QByteArray(SLOT(onObject(vtkObject*, vtkObject*))) << true << false << false << true;
  QTest::newRow("caller, call data, event id and client data")
    << QByteArray(SLOT(onClientData(vtkObject*, void*, unsigned long, void*))) << true << true
    << true << false;
}

void ctkVTKObjectEventsObserverTest::slotSignatures()
{
  QFETCH(QByteArray, slot);
  QFETCH(bool, getsCaller);
  QFETCH(bool, getsCallData);
  QFETCH(bool, getsEvent);
  QFETCH(bool, getsObject);
  vtkNew<vtkObject> subject;
  vtkNew<vtkObject> node;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  QVERIFY(!observer.addConnection(subject, TestEvent, &receiver, slot.constData()).isEmpty());
  // The node travels as untyped call data. It must be a real vtkObject, because one row has it
  // handed back as a vtkObject*.
  subject->InvokeEvent(TestEvent, node.GetPointer());
  QCOMPARE(receiver.Count, 1);
  QCOMPARE(receiver.Caller, getsCaller ? subject.GetPointer() : nullptr);
  QCOMPARE(receiver.CallData, getsCallData ? static_cast<void*>(node.GetPointer()) : nullptr);
  QCOMPARE(receiver.Event, getsEvent ? TestEvent : 0ul);
  QCOMPARE(receiver.CallDataObject, getsObject ? node.GetPointer() : nullptr);
  // Only the last row's tag contains these words. Its slot must replace the marker 1 with null, as
  // no client data is supplied.
  if (QByteArray(QTest::currentDataTag()).contains("client data"))
  {
    QCOMPARE(receiver.ClientData, nullptr);
  }
}

void ctkVTKObjectEventsObserverTest::refusedSlots()
{
  vtkNew<vtkObject> subject;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  // The expected warning must be announced before the call that causes it, and QTest fails the
  // test if it does not come. An empty id is the sign of a refusal.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unsupported slot signature"));
  QVERIFY(
    observer.addConnection(subject, TestEvent, &receiver, SLOT(onUnsupported(int))).isEmpty());
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no slot \"missing\\(\\)\""));
  QVERIFY(observer.addConnection(subject, TestEvent, &receiver, SLOT(missing())).isEmpty());
  QVERIFY(observer.addConnection(nullptr, TestEvent, &receiver, SLOT(onNoArgument())).isEmpty());
  QVERIFY(observer.addConnection(subject, TestEvent, nullptr, SLOT(onNoArgument())).isEmpty());
  // Null stands for any object in a search, so this says that none of the four refused calls left
  // a connection behind.
  QVERIFY(!observer.containsConnection(nullptr));
}

void ctkVTKObjectEventsObserverTest::receiverMethodsOfEachKind()
{
  // As with QObject::connect: SLOT() names a slot or invokable method, SIGNAL() a signal,
  // which then relays the event.
  vtkNew<vtkObject> subject;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  QSignalSpy relayed(&receiver, SIGNAL(relayed(vtkObject*)));
  QVERIFY(
    !observer.addConnection(subject, TestEvent, &receiver, SIGNAL(relayed(vtkObject*))).isEmpty());
  QVERIFY(
    !observer.addConnection(subject, TestEvent, &receiver, SLOT(invokable(vtkObject*))).isEmpty());
  // The signal exists, but SLOT() does not find it: the macro used has to fit the kind of method.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such slot"));
  QVERIFY(
    observer.addConnection(subject, TestEvent, &receiver, SLOT(relayed(vtkObject*))).isEmpty());
  subject->InvokeEvent(TestEvent);
  QCOMPARE(relayed.count(), 1);
  QCOMPARE(relayed.at(0).at(0).value<vtkObject*>(), subject.GetPointer());
  // The one call counted came through invokable(). The relayed signal is seen by the spy and does
  // not pass through record().
  QCOMPARE(receiver.Count, 1);
  QCOMPARE(receiver.Caller, subject.GetPointer());
}

void ctkVTKObjectEventsObserverTest::sameSlotTextReachesEachClassOwnSlot()
{
  // A slot text found once for a class serves that class's later receivers; another class
  // has the method elsewhere, or not at all.
  vtkNew<vtkObject> subject;
  ctkVTKTestMixin first;
  ctkVTKTestMixin second;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  QVERIFY(!observer.addConnection(subject, TestEvent, &first, SLOT(onEvent())).isEmpty());
  QVERIFY(!observer.addConnection(subject, TestEvent, &second, SLOT(onEvent())).isEmpty());
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no slot"));
  // The receiver has an onEvent() too, but with three parameters, so the text without parameters
  // matches nothing in its class.
  QVERIFY(observer.addConnection(subject, TestEvent, &receiver, SLOT(onEvent())).isEmpty());
  // The refusal just before does not stand in the way of another slot text on the same receiver.
  QVERIFY(!observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument())).isEmpty());
  subject->InvokeEvent(TestEvent);
  QCOMPARE(first.Count, 1);
  QCOMPARE(second.Count, 1);
  QCOMPARE(receiver.Count, 1);
}

void ctkVTKObjectEventsObserverTest::uniqueConnections()
{
  vtkNew<vtkObject> subject;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  const QString first = observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument()));
  // With Qt::UniqueConnection an equal connection is not made twice; the id of the existing one is
  // returned. Without the flag, as in the next call, a real duplicate with its own id is made.
  const QString unique = observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument()),
                                                0.0, Qt::UniqueConnection);
  QCOMPARE(unique, first);
  const QString second =
    observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument()));
  QVERIFY(second != first);
  subject->InvokeEvent(TestEvent);
  // One call for each of the two connections: the unique request added none.
  QCOMPARE(receiver.Count, 2);
  QCOMPARE(observer.findConnection(first)->vtkobject(), subject.GetPointer());
  QCOMPARE(observer.findConnection(first)->object(), &receiver);
}

void ctkVTKObjectEventsObserverTest::uniqueConnectionsAmongManyObjectsStayCheap()
{
  // Scene models ask again for the same unique connections every time a view
  // filters their rows: with thousands of nodes that must not cost a search
  // through every connection each time.
  const int count = 4000;
  std::vector<vtkSmartPointer<vtkObject>> subjects;
  for (int i = 0; i < count; ++i)
  {
    subjects.push_back(vtkSmartPointer<vtkObject>::New());
  }
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  QStringList ids;
  for (vtkObject* subject : subjects)
  {
    ids << observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument()), 0.0,
                                  Qt::UniqueConnection);
    // A second event for each object brings the total to 2 * 4000 = 8000 connections, so the
    // searches below have something to tell apart.
    observer.addConnection(subject, vtkCommand::ModifiedEvent, &receiver, SLOT(onNoArgument()), 0.0,
                           Qt::UniqueConnection);
  }
  halvaneThreadCpuTimer timer;
  for (int pass = 0; pass < 5; ++pass)
  {
    for (int i = 0; i < count; ++i)
    {
      // Five passes make 20000 requests, and each must return the id from the first round. The ids
      // are compared inside the timed part.
      QCOMPARE(observer.addConnection(subjects[i], TestEvent, &receiver, SLOT(onNoArgument()), 0.0,
                                      Qt::UniqueConnection),
               ids[i]);
    }
  }
  const double milliseconds = timer.elapsedMilliseconds();
  // The limit is applied on condition; the returned ids are checked in every case.
  if (halvaneTimeBoundsApply())
  {
    QVERIFY2(milliseconds < 2000, qPrintable(QString("%1 ms").arg(milliseconds)));
  }
  // Filtering by event leaves half of the 8000 connections. The null object and null slot match
  // everything.
  QCOMPARE(observer.findConnections(nullptr, TestEvent, &receiver, nullptr).count(), count);

  // Connections that ended by themselves are neither found nor counted.
  subjects.resize(count / 2);
  QCOMPARE(observer.findConnections(nullptr, 0, &receiver, nullptr).count(), count);
  QCOMPARE(observer.removeConnection(subjects[0]), 2);
  QVERIFY(!observer.containsConnection(subjects[0]));
  QVERIFY(observer.containsConnection(subjects[1], TestEvent));
  subjects[1]->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count, 1);
  // The 4000 remaining connections less the two removed with the first object.
  QCOMPARE(observer.removeAllConnections(), count - 2);
}

void ctkVTKObjectEventsObserverTest::movingAndReconnecting()
{
  vtkNew<vtkObject> a, b, c;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  const char* slot = SLOT(onNoArgument());
  observer.addConnection(a, TestEvent, &receiver, slot);
  // The form with two objects moves the connection: the one on a goes away and b gets it.
  QVERIFY(!observer.addConnection(a, b, TestEvent, &receiver, slot).isEmpty());
  QVERIFY(!observer.containsConnection(a));
  QVERIFY(observer.containsConnection(b, TestEvent, &receiver, slot));
  // Moving from an object to itself must neither lose the connection nor double it.
  observer.addConnection(b, b, TestEvent, &receiver, slot);
  QCOMPARE(observer.findConnections(b, TestEvent, &receiver, slot).size(), 1);
  // Moving to null removes the connection from b and makes no new one, hence the empty id. The
  // wildcard search that follows confirms that nothing is left.
  QVERIFY(observer.addConnection(b, nullptr, TestEvent, &receiver, slot).isEmpty());
  QVERIFY(!observer.containsConnection(nullptr));

  // The reconnect form leaves the slot on the new object only.
  observer.addConnection(a, TestEvent, &receiver, slot);
  observer.addConnection(b, TestEvent, &receiver, slot);
  // No old object is named here: the connections of this receiver and slot are dropped from a and
  // b alike before c is connected.
  QVERIFY(!observer.reconnectConnection(c, TestEvent, &receiver, slot).isEmpty());
  a->InvokeEvent(TestEvent);
  b->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count, 0);
  c->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count, 1);
  QCOMPARE(observer.findConnections(nullptr, 0, nullptr, nullptr).size(), 1);
}

void ctkVTKObjectEventsObserverTest::removingMatchesWildcards()
{
  vtkNew<vtkObject> a, b;
  ctkVTKTestReceiver receiver, other;
  ctkVTKObjectEventsObserver observer;
  observer.addConnection(a, vtkCommand::ModifiedEvent, &receiver, SLOT(onNoArgument()));
  observer.addConnection(a, TestEvent, &receiver, SLOT(onCaller(vtkObject*)));
  observer.addConnection(b, vtkCommand::ModifiedEvent, &receiver, SLOT(onNoArgument()));
  observer.addConnection(b, TestEvent, &other, SLOT(onNoArgument()));
  // Null and event 0 match everything, so receiver and slot decide. The two ModifiedEvent
  // connections go; one TestEvent connection stays for its different slot, the other for its
  // different receiver.
  QCOMPARE(observer.removeConnection(nullptr, 0, &receiver, SLOT(onNoArgument())), 2);
  QVERIFY(observer.containsConnection(a, TestEvent));
  QVERIFY(!observer.containsConnection(a, vtkCommand::ModifiedEvent));
  // Two connections were left, one on each object. This takes the one on b, and the next call
  // takes the one on a.
  QCOMPARE(observer.removeConnection(b), 1);
  QCOMPARE(observer.removeAllConnections(), 1);
  // Both kinds of event are sent on a to show that removed connections are also silent, not merely
  // missing from the list.
  a->Modified();
  a->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count + other.Count, 0);
}

void ctkVTKObjectEventsObserverTest::blockedConnectionsStaySilent()
{
  vtkNew<vtkObject> subject;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  const QString id = observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument()));
  QVERIFY(observer.blockConnection(id, true));
  QVERIFY(observer.findConnection(id)->isBlocked());
  subject->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count, 0);
  QVERIFY(observer.blockConnection(id, false));
  subject->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count, 1);

  // This form blocks by match instead of by id and returns how many connections matched. The event
  // sent next must not be counted.
  QCOMPARE(observer.blockConnection(true, subject, TestEvent, &receiver), 1);
  subject->InvokeEvent(TestEvent);
  QCOMPARE(observer.blockConnection(false, subject, 0, nullptr), 1);

  observer.blockAllConnections(true);
  QVERIFY(observer.allBlocked());
  // Added while everything is blocked: the block has to hold for new connections too, so the count
  // stays at 1.
  observer.addConnection(subject, TestEvent, &receiver, SLOT(onCaller(vtkObject*)));
  subject->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count, 1);
  observer.blockAllConnections(false);
  subject->InvokeEvent(TestEvent);
  // After unblocking, the event reaches both connections: 1 + 2 = 3.
  QCOMPARE(receiver.Count, 3);

  QTest::ignoreMessage(QtWarningMsg, "ctkVTKObjectEventsObserver::blockConnection - Failed to "
                                     "find connection with id nope");
  QVERIFY(!observer.blockConnection("nope", true));
}

void ctkVTKObjectEventsObserverTest::eventsOfOtherThreads()
{
  vtkNew<vtkObject> subject;
  ctkVTKTestReceiver queued, direct;
  ctkVTKObjectEventsObserver observer;
  // No connection type is given, so the thread decides: an event from another thread is queued to
  // the receiver's own.
  observer.addConnection(subject, TestEvent, &queued,
                         SLOT(onEvent(vtkObject*, void*, unsigned long)));
  observer.addConnection(subject, TestEvent, &direct, SLOT(onNoArgument()), 0.0,
                         Qt::DirectConnection);
  // A queued call carries the pointer, not the value behind it, so this variable has to live until
  // the slot has run.
  int callData = 5;
  vtkObject* object = subject;
  QThread* worker =
    QThread::create([object, &callData] { object->InvokeEvent(TestEvent, &callData); });
  worker->start();
  // wait() blocks this thread without running its event loop, so the queued call can't have been
  // delivered yet when the counts are compared.
  QVERIFY(worker->wait(5000));

  // The direct slot ran on the worker; the automatic one waits for this
  // thread's event loop.
  QCOMPARE(direct.Count, 1);
  QCOMPARE(direct.Thread, worker);
  QCOMPARE(queued.Count, 0);
  // Runs the event loop until the queued call arrives or the time is up.
  QTRY_COMPARE(queued.Count, 1);
  QCOMPARE(queued.Thread, QThread::currentThread());
  QCOMPARE(queued.Caller, subject.GetPointer());
  QCOMPARE(queued.CallData, static_cast<void*>(&callData));
  QCOMPARE(queued.Event, TestEvent);
  delete worker;
}

void ctkVTKObjectEventsObserverTest::endsWithEitherSide()
{
  ctkVTKObjectEventsObserver observer;
  ctkVTKTestReceiver receiver;
  vtkObject* subject = vtkObject::New();
  const QString id = observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument()));
  // A QPointer becomes null when the connection object is destroyed, so it can be watched without
  // being kept alive.
  QPointer<ctkVTKConnection> connection = observer.findConnection(id);
  subject->Delete();
  QVERIFY(!observer.containsConnection(nullptr));
  // The id is unknown at once, while the connection object itself may still exist until the event
  // loop has run; the next line waits for that.
  QCOMPARE(observer.findConnection(id), nullptr);
  QTRY_VERIFY(connection.isNull());

  vtkNew<vtkObject> kept;
  auto* shortLived = new ctkVTKTestReceiver;
  observer.addConnection(kept, TestEvent, shortLived, SLOT(onNoArgument()));
  delete shortLived;
  kept->InvokeEvent(TestEvent);
  QVERIFY(!observer.containsConnection(kept));
  // The VTK side has to be cleaned up as well: no observer may stay on the surviving object.
  QVERIFY(!kept->HasObserver(TestEvent));
}

void ctkVTKObjectEventsObserverTest::removingInsideASlotIsSafe()
{
  vtkNew<vtkObject> subject;
  ctkVTKTestReceiver receiver;
  ctkVTKObjectEventsObserver observer;
  receiver.ObserverToClear = &observer;
  // The slot removes the very connection that is delivering the event, so the connection must not
  // be deleted while its call is still running.
  observer.addConnection(subject, TestEvent, &receiver, SLOT(clearObserver()));
  subject->InvokeEvent(TestEvent);
  subject->InvokeEvent(TestEvent);
  QCOMPARE(receiver.Count, 1);
  // Carries out pending deleteLater() calls now, as no event loop runs here. Without it the
  // removed connection could still be among the observer's children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(observer.findChildren<ctkVTKConnection*>().isEmpty());
}

void ctkVTKObjectEventsObserverTest::priorityOrder()
{
  vtkNew<vtkObject> subject;
  QStringList order;
  ctkVTKTestReceiver receiver;
  receiver.Order = &order;
  ctkVTKObjectEventsObserver observer;
  // The low priority is connected first, so that the order of connecting can't produce the
  // expected result.
  observer.addConnection(subject, TestEvent, &receiver, SLOT(onLowPriority()), -10.0);
  observer.addConnection(subject, TestEvent, &receiver, SLOT(onHighPriority()), 10.0);
  subject->InvokeEvent(TestEvent);
  QCOMPARE(order, QStringList({ "high", "low" }));
  QCOMPARE(
    observer.findConnections(subject, 0, nullptr, SLOT(onHighPriority())).first()->priority(),
    10.0f);
}

void ctkVTKObjectEventsObserverTest::factoryRoutesConnections()
{
  // Null is refused with a warning and leaves a factory in place, so instance() still returns one.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a connection factory is needed"));
  ctkVTKConnectionFactory::setInstance(nullptr);
  QVERIFY(ctkVTKConnectionFactory::instance());

  ctkVTKConnectionFactory::setInstance(new ctkVTKTestConnectionFactory);
  {
    // The inner block destroys the observer and its connections before the factory is replaced
    // below.
    vtkNew<vtkObject> subject;
    ctkVTKTestReceiver receiver;
    ctkVTKObjectEventsObserver observer;
    const QString id = observer.addConnection(subject, TestEvent, &receiver, SLOT(onNoArgument()));
    ctkVTKConnection* connection = observer.findConnection(id);
    QVERIFY(qobject_cast<ctkVTKTestConnection*>(connection));
    QCOMPARE(connection->parent(), &observer);
    QCOMPARE(ctkVTKTestConnection::Added, 1);
    // The callback handed to addObserver() leads back to its connection, while a command made
    // elsewhere gives null.
    QCOMPARE(ctkVTKConnection::connectionFromCallback(ctkVTKTestConnection::LastCallback),
             connection);
    vtkNew<vtkCallbackCommand> foreign;
    QCOMPARE(ctkVTKConnection::connectionFromCallback(foreign), nullptr);
    subject->InvokeEvent(TestEvent);
    QCOMPARE(receiver.Count, 1);
    QVERIFY(connection->shortDescription().contains("ctkVTKTestReceiver::onNoArgument()"));
    observer.removeConnection(subject);
    QCOMPARE(ctkVTKTestConnection::Removed, 1);
  }
  // The tests that run after this one need ordinary connections again.
  ctkVTKConnectionFactory::setInstance(new ctkVTKConnectionFactory);
}

void ctkVTKObjectEventsObserverTest::mixinUsesItselfAsReceiver()
{
  vtkNew<vtkObject> a, b;
  // Created on the heap because the test ends by deleting it and then looking at what is left on
  // the VTK object.
  auto* mixin = new ctkVTKTestMixin;
  QVERIFY(!mixin->connect(a).isEmpty());
  QVERIFY(mixin->isConnected(a));
  // The observer is a child of the mix-in object, so the two are destroyed together.
  QCOMPARE(mixin->observer()->parent(), mixin);
  mixin->move(a, b);
  QVERIFY(!mixin->isConnected(a));
  QVERIFY(mixin->isConnected(b));
  QCOMPARE(mixin->block(b, true), 1);
  b->InvokeEvent(TestEvent);
  QCOMPARE(mixin->Count, 0);
  mixin->block(b, false);
  b->InvokeEvent(TestEvent);
  QCOMPARE(mixin->Count, 1);
  mixin->connect(a);
  // At this point both a and b are connected; reconnecting to a has to end the connection on b and
  // leave a single one on a.
  mixin->reconnect(a);
  QVERIFY(mixin->isConnected(a) && !mixin->isConnected(b));
  QCOMPARE(mixin->disconnect(a), 1);
  mixin->connect(b);
  QCOMPARE(mixin->disconnectAll(), 1);

  // Destroying the object ends its observations.
  mixin->connect(a);
  delete mixin;
  QVERIFY(!a->HasObserver(TestEvent));
  // If an observer had remained, this event would call into the deleted object.
  a->InvokeEvent(TestEvent);
}

QTEST_GUILESS_MAIN(ctkVTKObjectEventsObserverTest)
#include "ctkVTKObjectEventsObserverTest.moc"
