/*
 * Tests an application logic that queues work on a processing thread, announces requests as events
 * and keeps state shared by a scene and its slice views. In the threaded tests a work item raises
 * a request event on the processing thread; a helper then logs it under a lock, or hands it to the
 * thread of the Qt event loop, where the target object gets its event. Modified requests wait in a
 * queue inside the logic until ProcessModified serves them one by one. The helpers keep plain
 * pointers to the objects they observe, so a test declares them after those objects and they are
 * destroyed first. The other tests run on one thread and cover singleton nodes, registries, paths,
 * fonts, text encoding and volume selection.
 */
#include "vtkKivoApplicationLogic.h"

#include "vtkCacheManager.h"
#include "vtkDataIOManager.h"
#include "vtkEventBroker.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoRemoteIOLogic.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceLayerLogic.h"
#include "vtkKivoSliceLogicTesting.h"
#include "vtkKivoViewLogic.h"
#include "vtkPersonInformation.h"

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkWeakPointer.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

/// The application logic with its work queue opened to the test.
class vtkTestingApplicationLogic : public vtkKivoApplicationLogic
{
public:
  // vtkNew and vtkSmartPointer create their object through New, so the subclass needs one that
  // returns its own type.
  static vtkTestingApplicationLogic* New() { VTK_STANDARD_NEW_BODY(vtkTestingApplicationLogic); }
  vtkTypeMacro(vtkTestingApplicationLogic, vtkKivoApplicationLogic);
  using vtkKivoApplicationLogic::EnqueueProcessingWork;

  /// Runs the function on the processing thread and waits for it.
  void RunOnProcessingThread(const std::function<void()>& function)
  {
    // The promise and the function are used by reference from the other thread. That works because
    // this method stays on the stack until the item has reported back. The function must not
    // throw: set_value would be skipped and the wait below would run its full ten seconds.
    std::promise<void> done;
    QVERIFY(this->EnqueueProcessingWork(
      [&]
      {
        function();
        done.set_value();
      }));
    // A ready future also orders memory between the threads, so a test may read plain variables
    // written by the function without a lock. As work runs in queue order, items queued earlier
    // have finished by then too.
    QCOMPARE(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
};

/// The invoke-event request record as the application reads it: four members in this order.
struct ReadInvokeEventRequest
{
  // Type and order of the members matter, because event call data is cast straight to this struct.
  // On a common 64-bit build the 4-byte delay is followed by 4 bytes of padding, which puts Caller
  // at offset 8.
  quint32 Delay;
  vtkObject* Caller;
  unsigned long EventId;
  void* CallData;
};
using Request = vtkKivoApplicationLogic::InvokeEventRequest;
// These checks stop the build when the logic's record and the copy above drift apart. Without them
// the cast would still compile and read shifted members.
static_assert(sizeof(Request) == sizeof(ReadInvokeEventRequest), "record size");
static_assert(offsetof(Request, Delay) == offsetof(ReadInvokeEventRequest, Delay), "delay");
static_assert(offsetof(Request, Caller) == offsetof(ReadInvokeEventRequest, Caller), "caller");
static_assert(offsetof(Request, EventId) == offsetof(ReadInvokeEventRequest, EventId), "event");
static_assert(offsetof(Request, CallData) == offsetof(ReadInvokeEventRequest, CallData), "data");
// The modified request is read through a pointer to the whole record, taken as a pointer to a
// 32-bit integer. This gives the delay only while it is the first member and four bytes wide.
static_assert(offsetof(vtkKivoApplicationLogic::ProcessingRequest, Delay) == 0, "delay first");
static_assert(sizeof(vtkKivoApplicationLogic::ProcessingRequest::Delay) == 4, "32-bit delay");

/// Serves the logic's requests on the GUI thread the way the application does: the invoke
/// request is copied at once on the firing thread and handed to the GUI thread; the other
/// requests are delivered later (queued) and read their delay there.
class vtkTestingRequestServer : public QObject
{
public:
  // Has to be constructed on the thread that runs the event loop: queued calls and timers that use
  // this object as context run on the thread it belongs to. The logic is not owned and must
  // outlive the server.
  explicit vtkTestingRequestServer(vtkKivoApplicationLogic* logic)
    : Logic(logic)
  {
    // The VTK callback is a plain function, so the server travels as client data and is cast back
    // in OnRequest.
    this->Command->SetClientData(this);
    this->Command->SetCallback(&vtkTestingRequestServer::OnRequest);
    this->Tags.push_back(
      logic->AddObserver(vtkKivoApplicationLogic::RequestInvokeEvent, this->Command));
    this->Tags.push_back(
      logic->AddObserver(vtkKivoApplicationLogic::RequestModifiedEvent, this->Command));
  }
  ~vtkTestingRequestServer() override
  {
    // Removing the observers keeps the logic from calling back into a destroyed server. Queued
    // calls and timers still pending are dropped by Qt, since the server is their context object.
    for (unsigned long tag : this->Tags)
    {
      this->Logic->RemoveObserver(tag);
    }
  }

  // Runs on whichever thread fired the event and does no more than post a call. The posted call
  // starts the timer on the server's thread, because a single-shot timer needs a running event
  // loop, which the processing thread is not expected to have.
  static void OnRequest(vtkObject*, unsigned long event, void* clientData, void* callData)
  {
    auto* self = static_cast<vtkTestingRequestServer*>(clientData);
    if (event == vtkKivoApplicationLogic::RequestInvokeEvent)
    {
      // Copied by value into the lambda, so the record may vanish as soon as the firing call
      // returns. Caller and CallData remain plain pointers, so whoever makes the request keeps
      // both alive until the delay has passed.
      const ReadInvokeEventRequest request = *static_cast<ReadInvokeEventRequest*>(callData);
      QMetaObject::invokeMethod(
        self,
        [self, request]
        {
          QTimer::singleShot(static_cast<int>(request.Delay), self,
                             [request]
                             { request.Caller->InvokeEvent(request.EventId, request.CallData); });
        },
        Qt::QueuedConnection);
    }
    else
    {
      // Here only the pointer is captured, not the delay. The record behind it must therefore stay
      // readable after the event has returned, which the first test checks.
      QMetaObject::invokeMethod(
        self,
        [self, callData]
        {
          // Read on the server's thread, when the queued call runs, and not when the event fires.
          const int delay = *static_cast<vtkTypeInt32*>(callData);
          // The event does not say which object is meant. ProcessModified takes the next waiting
          // one from the logic's own queue, so one call is made for one announcement.
          QTimer::singleShot(delay, self, [self] { self->Logic->ProcessModified(); });
        },
        Qt::QueuedConnection);
    }
  }

  vtkKivoApplicationLogic* Logic;
  vtkNew<vtkCallbackCommand> Command;
  std::vector<unsigned long> Tags;
};

/// Records the thread and call data of each event of an object.
struct vtkTestingEventLog
{
  // CallData is stored as the bare pointer, so a test can compare addresses. It may be
  // dereferenced only while the sender keeps the data alive.
  struct Entry
  {
    unsigned long Event;
    void* CallData;
    std::thread::id Thread;
  };

  // May be called several times, for different objects or events. They share one command and one
  // list, so Entries shows the order of events across everything observed.
  void Observe(vtkObject* object, unsigned long event)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long event, void* clientData, void* callData)
      {
        auto* self = static_cast<vtkTestingEventLog*>(clientData);
        // Events may arrive on the processing thread while the test thread asks for the size.
        std::lock_guard<std::mutex> lock(self->Mutex);
        self->Entries.push_back({ event, callData, std::this_thread::get_id() });
        // Decided by the event number alone. The record is copied here because the sender's own
        // may be gone by the time the test looks at it.
        if (event == vtkKivoApplicationLogic::RequestInvokeEvent)
        {
          self->Requests.push_back(*static_cast<ReadInvokeEventRequest*>(callData));
        }
      });
    // The object is kept as a plain pointer beside its observer tag, as the tag can only be
    // removed from the object that issued it.
    this->Observed.emplace_back(object, object->AddObserver(event, this->Command));
  }
  ~vtkTestingEventLog()
  {
    // The observed objects must still exist here. Tests ensure this by declaring the log after
    // them, as locals are destroyed in reverse order.
    for (auto& observed : this->Observed)
    {
      observed.first->RemoveObserver(observed.second);
    }
  }
  // For use while events may still be coming in. Tests read Entries directly only once the thread
  // that fires them is done or is their own.
  size_t Size()
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    return this->Entries.size();
  }

  // Guards Entries and Requests, which the callback fills. Observed is changed only by the thread
  // that sets up and destroys the log.
  std::mutex Mutex;
  std::vector<Entry> Entries;
  // Holds invoke requests only, so its indices differ from those of Entries: one invoke and two
  // modified requests give three entries but one request.
  std::vector<ReadInvokeEventRequest> Requests;
  vtkNew<vtkCallbackCommand> Command;
  std::vector<std::pair<vtkObject*, unsigned long>> Observed;
};

class vtkKivoApplicationLogicTest : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test finds its tests as private slots, so a new test must be declared here to run. A slot
  // ending in _data is no test: it fills a table, and the slot of the same name without the ending
  // runs once per row.
  void requestRaisedOnProcessingThreadCarriesItsRecord();
  void requestsAreServedOnTheGuiThread();
  void modifiedRequestsAreCoalesced();
  void modifiedRequestHoldsItsObjectUntilServed();
  void eventBrokerRequestsGoThroughTheQueue();
  void processingThreadRunsWorkInOrder();
  void processingThreadSurvivesAFailingItem();
  void terminationDropsQueuedWorkCleanly();
  void terminationFromAWorkItemDoesNotDeadlock();
  void singletonsExistInEveryScene();
  void editRequestsOfTheInteractionNodeAreRelayed();
  void dataIOSetIsInstalledInTheScene();
  void userInformationIsKeptByTheLogic();
  void moduleLogicRegistry();
  void temporaryPathIsNeverEmpty();
  void fontFilesPerFamily();
  void percentEncodeKeepsOnlySafeBytes_data();
  void percentEncodeKeepsOnlySafeBytes();
  void renderPauseAndIntersectingSlices();
  void thickSlabSwitchReachesSliceDisplayNodes();
  void sliceAndViewLogicLookups();
  void volumeSelectionIsPropagated_data();
  void volumeSelectionIsPropagated();
};

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::requestRaisedOnProcessingThreadCarriesItsRecord()
{
  // No request server is attached here, so requests are only logged and never delivered. The delay
  // of 250 is checked as a number in the record and costs no waiting.
  vtkNew<vtkTestingApplicationLogic> logic;
  vtkTestingEventLog log;
  log.Observe(logic, vtkKivoApplicationLogic::RequestInvokeEvent);
  log.Observe(logic, vtkKivoApplicationLogic::RequestModifiedEvent);
  logic->CreateProcessingThread();
  QVERIFY(logic->IsProcessingThreadRunning());

  vtkNew<vtkKivoSelectionNode> target;
  int payload = 42;
  std::thread::id worker;
  logic->RunOnProcessingThread(
    [&]
    {
      worker = std::this_thread::get_id();
      logic->InvokeEventWithDelay(250, target, 12345, &payload);
      logic->RequestModified(target);
      // The temporary node gives up its own reference at the end of this statement, so the request
      // must not depend on the caller keeping the object.
      logic->RequestModified(vtkNew<vtkKivoInteractionNode>());
    });

  // Read without the lock: the work item has finished, and nothing else fires events on the logic.
  QCOMPARE(log.Entries.size(), size_t(3));
  QVERIFY(worker != std::this_thread::get_id());
  for (const auto& entry : log.Entries)
  {
    QVERIFY(entry.Thread == worker);
  }
  // The literal numbers pin the values of the event ids, so renumbering them fails here. The
  // invoke request was made first and is therefore entry 0, followed by the two modified requests.
  QCOMPARE(log.Entries[0].Event, static_cast<unsigned long>(1001));
  QCOMPARE(log.Requests.size(), size_t(1));
  QCOMPARE(log.Requests[0].Delay, quint32(250));
  QCOMPARE(log.Requests[0].Caller, static_cast<vtkObject*>(target.GetPointer()));
  QCOMPARE(log.Requests[0].EventId, 12345ul);
  QCOMPARE(log.Requests[0].CallData, static_cast<void*>(&payload));

  // Both modified requests point at one record of the logic that is still readable after the
  // firing calls returned, as a queued delivery needs.
  QCOMPARE(log.Entries[1].Event, static_cast<unsigned long>(1002));
  QCOMPARE(log.Entries[2].CallData, log.Entries[1].CallData);
  // Reads the first four bytes of the record as the delay, just as the request server does.
  // RequestModified asks for no delay, hence 0.
  QCOMPARE(*static_cast<vtkTypeInt32*>(log.Entries[2].CallData), 0);

  logic->TerminateProcessingThread();
  QVERIFY(!logic->IsProcessingThreadRunning());
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::requestsAreServedOnTheGuiThread()
{
  vtkNew<vtkTestingApplicationLogic> logic;
  // Created on the test thread, which thereby becomes the thread that delivers. It is declared
  // after the logic so that it can still remove its observers when it is destroyed.
  vtkTestingRequestServer server(logic);
  logic->CreateProcessingThread();

  vtkNew<vtkKivoSelectionNode> target;
  vtkTestingEventLog targetLog;
  targetLog.Observe(target, 777);
  targetLog.Observe(target, vtkCommand::ModifiedEvent);
  int payload = 7;
  // While this call waits, the test thread is blocked and runs no event loop. Queued deliveries
  // therefore cannot slip in before the check that follows.
  logic->RunOnProcessingThread(
    [&]
    {
      logic->InvokeEventWithDelay(50, target, 777, &payload);
      logic->RequestModified(target);
    });
  // Nothing reaches the target inside the requests.
  QCOMPARE(targetLog.Size(), size_t(0));

  // QTRY_COMPARE keeps processing events until the value matches or its timeout ends. That is what
  // lets the queued calls and timers run.
  QTRY_COMPARE(targetLog.Size(), size_t(2));
  for (const auto& entry : targetLog.Entries)
  {
    QVERIFY(entry.Thread == std::this_thread::get_id());
  }
  // The modified request had no delay; the invoke request waited at least 50 ms.
  QCOMPARE(targetLog.Entries[0].Event, static_cast<unsigned long>(vtkCommand::ModifiedEvent));
  // Asked for first but delivered second: its timer waits 50 ms, while the modified request starts
  // one of 0 ms.
  QCOMPARE(targetLog.Entries[1].Event, 777ul);
  QCOMPARE(targetLog.Entries[1].CallData, static_cast<void*>(&payload));
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::modifiedRequestsAreCoalesced()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  vtkTestingEventLog requests;
  requests.Observe(logic, vtkKivoApplicationLogic::RequestModifiedEvent);
  vtkNew<vtkKivoSelectionNode> first;
  vtkNew<vtkKivoInteractionNode> second;
  std::vector<vtkObject*> served;
  vtkNew<vtkCallbackCommand> recorder;
  recorder->SetClientData(&served);
  recorder->SetCallback([](vtkObject* caller, unsigned long, void* clientData, void*)
                        { static_cast<std::vector<vtkObject*>*>(clientData)->push_back(caller); });
  first->AddObserver(vtkCommand::ModifiedEvent, recorder);
  second->AddObserver(vtkCommand::ModifiedEvent, recorder);

  // Five calls with one repeated object and one null leave two waiting entries, first and then
  // second. The repeats are still announced, while null is neither announced nor queued, which
  // makes four announcements.
  logic->RequestModified(first);
  logic->RequestModified(first);
  logic->RequestModified(second);
  logic->RequestModified(first);
  logic->RequestModified(nullptr);
  // Every request is announced; nothing is modified before it is served.
  QCOMPARE(requests.Entries.size(), size_t(4));
  QVERIFY(served.empty());

  // One waiting entry per object, in the order first requested, one per call.
  logic->ProcessModified();
  QCOMPARE(served, (std::vector<vtkObject*>{ first }));
  logic->ProcessModified();
  QCOMPARE(served, (std::vector<vtkObject*>{ first, second }));
  // The queue is empty by now. As announcements outnumber entries, a server calls ProcessModified
  // more often than there is work, so surplus calls must do nothing.
  logic->ProcessModified();
  logic->ProcessModified();
  QCOMPARE(served.size(), size_t(2));

  // Once served, an object can be requested again.
  logic->RequestModified(first);
  logic->ProcessModified();
  QCOMPARE(served, (std::vector<vtkObject*>{ first, second, first }));
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::modifiedRequestHoldsItsObjectUntilServed()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  // The weak pointer turns null when the node is deleted, so it shows how long the node lives
  // without prolonging it.
  vtkWeakPointer<vtkKivoSelectionNode> node;
  {
    vtkNew<vtkKivoSelectionNode> local;
    node = local;
    logic->RequestModified(local);
  }
  // The test's own reference ended with the block above, so only the waiting request can be
  // keeping the node alive.
  QVERIFY(node != nullptr);
  logic->ProcessModified();
  // Serving the request releases the queue's reference, which was the last one.
  QVERIFY(node == nullptr);

  // Objects still waiting are released with the logic.
  vtkWeakPointer<vtkKivoSelectionNode> waiting;
  {
    vtkNew<vtkKivoApplicationLogic> shortLived;
    vtkNew<vtkKivoSelectionNode> local;
    waiting = local;
    shortLived->RequestModified(local);
  }
  QVERIFY(waiting == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::eventBrokerRequestsGoThroughTheQueue()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  vtkNew<vtkCallbackCommand> callback;
  // The callback is a static function and gets the logic it should queue on through the client
  // data.
  callback->SetClientData(logic);
  callback->SetCallback(&vtkKivoApplicationLogic::RequestModifiedCallback);
  // The broker is one instance for the whole process, so this setting reaches beyond the test.
  vtkEventBroker::GetInstance()->SetRequestModifiedCallback(callback);

  vtkNew<vtkKivoSelectionNode> node;
  vtkTestingEventLog modified;
  modified.Observe(node, vtkCommand::ModifiedEvent);
  vtkEventBroker::GetInstance()->RequestModified(node);
  QCOMPARE(modified.Entries.size(), size_t(0));
  logic->ProcessModified();
  QCOMPARE(modified.Entries.size(), size_t(1));

  // Reset before the logic goes out of scope: the callback carries a plain pointer to it, and the
  // broker lives on.
  vtkEventBroker::GetInstance()->SetRequestModifiedCallback(nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::processingThreadRunsWorkInOrder()
{
  vtkNew<vtkTestingApplicationLogic> logic;
  // Work is refused, not stored, while no processing thread is running.
  QVERIFY(!logic->EnqueueProcessingWork([] {}));
  logic->CreateProcessingThread();
  logic->CreateProcessingThread(); // still one thread

  // Neither container needs a lock. Only work items write to them, one at a time on a single
  // thread, and the test reads them after the empty item below has run.
  std::vector<int> order;
  std::set<std::thread::id> threads;
  for (int i = 0; i < 1000; ++i)
  {
    QVERIFY(logic->EnqueueProcessingWork(
      [&order, &threads, i]
      {
        order.push_back(i);
        threads.insert(std::this_thread::get_id());
      }));
  }
  // Being queued last, this empty item completes only after the 1000 before it, so it serves as a
  // barrier.
  logic->RunOnProcessingThread([] {});
  QCOMPARE(order.size(), size_t(1000));
  for (int i = 0; i < 1000; ++i)
  {
    QCOMPARE(order[static_cast<size_t>(i)], i);
  }
  // A second thread started by the repeated CreateProcessingThread call could show up here as a
  // second id.
  QCOMPARE(threads.size(), size_t(1));
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::processingThreadSurvivesAFailingItem()
{
  vtkNew<vtkTestingApplicationLogic> logic;
  logic->CreateProcessingThread();
  vtkObject::GlobalWarningDisplayOff();
  // An exception that leaves a thread's function ends the whole process, so the processing loop
  // has to catch it around each item.
  QVERIFY(logic->EnqueueProcessingWork([] { throw std::runtime_error("disk full"); }));
  bool ranAfter = false;
  logic->RunOnProcessingThread([&] { ranAfter = true; });
  // Switched back on before the checks. The flag is global, and a failing QVERIFY returns from the
  // test at once.
  vtkObject::GlobalWarningDisplayOn();
  QVERIFY(ranAfter);
  QVERIFY(logic->IsProcessingThreadRunning());
}

//----------------------------------------------------------------------------
// Termination while work is still queued, many times over: the running item finishes, the
// queued ones never start, everything they hold is released, nothing leaks or crashes.
void vtkKivoApplicationLogicTest::terminationDropsQueuedWorkCleanly()
{
  /// Reports when the last queued item holding it lets it go.
  struct DropSignal
  {
    // A promise can be set only once. That holds here because the queued items share a single
    // DropSignal, whose destructor runs when the last of them is destroyed.
    std::promise<void> Dropped;
    ~DropSignal() { this->Dropped.set_value(); }
  };

  const int rounds = 200;
  const int queued = 50;
  for (int round = 0; round < rounds; ++round)
  {
    // Held by a smart pointer rather than vtkNew because the odd rounds drop the last reference in
    // the middle of the round.
    auto logic = vtkSmartPointer<vtkTestingApplicationLogic>::New();
    logic->CreateProcessingThread();

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{ false };
    std::atomic<bool> finished{ false };
    std::atomic<int> ranLater{ 0 };
    // This item blocks the thread until release is set, so the 50 items behind it are certain to
    // be still queued when termination begins. It uses the round's locals by reference, which
    // works because termination waits for it.
    QVERIFY(logic->EnqueueProcessingWork(
      [&, released]
      {
        started = true;
        released.wait();
        finished = true;
      }));
    auto signal = std::make_shared<DropSignal>();
    std::future<void> dropped = signal->Dropped.get_future();
    std::vector<vtkWeakPointer<vtkObject>> held;
    for (int i = 0; i < queued; ++i)
    {
      vtkSmartPointer<vtkObject> object = vtkSmartPointer<vtkKivoSelectionNode>::New();
      // Only the queued lambda keeps the object alive once this iteration ends, so the weak
      // pointer tells later whether the lambda was destroyed.
      held.emplace_back(object);
      QVERIFY(logic->EnqueueProcessingWork([object, signal, &ranLater] { ++ranLater; }));
    }
    // Gives up the test's own share. Otherwise the signal would outlive the queued items and the
    // releaser would wait forever.
    signal.reset();
    // If termination came before the first item had started, that item could be dropped as well
    // and finished would stay false.
    while (!started)
    {
      std::this_thread::yield();
    }

    // The running item may only finish once the queue behind it has been dropped.
    std::thread releaser(
      [&release, &dropped]
      {
        // Makes the order inside termination part of the test. Waiting for the running item before
        // emptying the queue would hang: the item waits for release, release waits for the drop,
        // and the drop would wait for the item.
        dropped.wait();
        release.set_value();
      });
    // Even rounds terminate explicitly, odd rounds through the destructor, which gives 100 of
    // each.
    if (round % 2 == 0)
    {
      logic->TerminateProcessingThread();
      QVERIFY(finished);
      QVERIFY(!logic->IsProcessingThreadRunning());
      QVERIFY(!logic->EnqueueProcessingWork([] {}));
      logic->TerminateProcessingThread(); // idempotent
    }
    else
    {
      // The destructor terminates too: the last reference goes here.
      logic = nullptr;
      QVERIFY(finished);
    }
    // Joined before the round ends, because the thread uses the promise and future by reference
    // and destroying a joinable std::thread ends the process.
    releaser.join();
    QCOMPARE(ranLater.load(), 0);
    for (const auto& object : held)
    {
      // Null for all 50 objects: dropping the queue also destroyed the lambdas and the references
      // they held.
      QVERIFY(object == nullptr);
    }
  }

  // A terminated logic can start a fresh thread.
  vtkNew<vtkTestingApplicationLogic> logic;
  logic->CreateProcessingThread();
  logic->TerminateProcessingThread();
  logic->CreateProcessingThread();
  bool ran = false;
  logic->RunOnProcessingThread([&] { ran = true; });
  QVERIFY(ran);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::terminationFromAWorkItemDoesNotDeadlock()
{
  vtkNew<vtkTestingApplicationLogic> logic;
  logic->CreateProcessingThread();
  std::atomic<bool> ranLater{ false };
  logic->RunOnProcessingThread(
    [&]
    {
      // Called on the very thread that is to stop. Waiting for that thread to end would mean
      // waiting for itself, so the call has to return and let the item run to its end.
      logic->TerminateProcessingThread();
      // Refused: the thread is stopping.
      ranLater = logic->EnqueueProcessingWork([] {});
    });
  QVERIFY(!ranLater);
  // Both results hold as soon as the item has reported back, without a further terminate call from
  // the test thread.
  QVERIFY(!logic->IsProcessingThreadRunning());
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::singletonsExistInEveryScene()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  QVERIFY(logic->GetSelectionNode() == nullptr);
  QVERIFY(logic->GetInteractionNode() == nullptr);

  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  vtkKivoSelectionNode* selection = logic->GetSelectionNode();
  QVERIFY(selection != nullptr);
  QCOMPARE(selection->GetID(), "vtkKivoSelectionNodeSingleton");
  QCOMPARE(selection->GetSingletonTag(), "Singleton");
  QVERIFY(logic->GetInteractionNode() != nullptr);
  QCOMPARE(logic->GetInteractionNode()->GetID(), "vtkKivoInteractionNodeSingleton");
  // The selection node and the interaction node, and nothing else, are added when the scene is
  // set.
  QCOMPARE(scene->GetNumberOfNodes(), 2);

  // A close that removes singletons, and an import, leave them in place again.
  scene->Clear(1);
  // The nodes are fetched from the logic again after the clear, because pointers taken earlier may
  // refer to removed nodes.
  QVERIFY(logic->GetSelectionNode() != nullptr);
  QVERIFY(logic->GetInteractionNode() != nullptr);
  QCOMPARE(scene->GetNumberOfNodes(), 2);
  // Removes one singleton by hand, so that the end of the import state has something to put back.
  scene->RemoveNode(logic->GetSelectionNode());
  scene->StartState(vtkKivoScene::ImportState);
  scene->EndState(vtkKivoScene::ImportState);
  QVERIFY(logic->GetSelectionNode() != nullptr);

  // A scene that already has them keeps its own.
  vtkNew<vtkKivoScene> other;
  // Added before the logic sees the scene. The logic must adopt this node, so the count stays at
  // one.
  vtkKivoNode* own = other->AddNewNodeByClass("vtkKivoSelectionNode");
  logic->SetKivoScene(other);
  QCOMPARE(static_cast<vtkKivoNode*>(logic->GetSelectionNode()), own);
  QCOMPARE(other->GetNumberOfNodesByClass("vtkKivoSelectionNode"), 1);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::editRequestsOfTheInteractionNodeAreRelayed()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  vtkTestingEventLog edits;
  edits.Observe(logic, vtkKivoApplicationLogic::EditNodeEvent);

  vtkKivoNode* node = scene->AddNewNodeByClass("vtkKivoSelectionNode");
  logic->GetInteractionNode()->EditNode(node);
  QCOMPARE(edits.Entries.size(), size_t(1));
  QCOMPARE(edits.Entries[0].CallData, static_cast<void*>(node));

  // A new interaction node after a full close is observed in its turn.
  scene->Clear(1);
  // A null node is relayed as well and counts as the second event. This also shows that the
  // observer moved to the node created after the clear.
  logic->GetInteractionNode()->EditNode(nullptr);
  QCOMPARE(edits.Entries.size(), size_t(2));

  // Without scene the old node is no longer relayed.
  vtkSmartPointer<vtkKivoInteractionNode> interaction = logic->GetInteractionNode();
  logic->SetKivoScene(nullptr);
  logic->SetKivoScene(vtkNew<vtkKivoScene>());
  interaction->EditNode(nullptr);
  // Still two: the edit came from a node the logic no longer observes, although the logic has a
  // scene again.
  QCOMPARE(edits.Entries.size(), size_t(2));
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::dataIOSetIsInstalledInTheScene()
{
  vtkNew<vtkKivoRemoteIOLogic> remote;
  QVERIFY(remote->GetCacheManager() != nullptr);
  QCOMPARE(remote->GetDataIOManager()->GetCacheManager(), remote->GetCacheManager());
  remote->SetCaCertificatesPath("/opt/Halvane/share/Halvane-5.5/Halvane.crt");
  QCOMPARE(remote->GetCaCertificatesPath(), "/opt/Halvane/share/Halvane-5.5/Halvane.crt");
  QTemporaryDir home;
  const QString cache = home.filePath("cache");
  // The directory does not exist yet inside the temporary one. Setting it as the cache directory
  // is what creates it.
  remote->GetCacheManager()->SetRemoteCacheDirectory(cache.toUtf8().constData());
  QVERIFY(QDir(cache).exists());

  vtkNew<vtkKivoApplicationLogic> logic;
  vtkNew<vtkKivoAbstractLogic> dataIOManagerLogic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  logic->SetKivoSceneDataIO(scene, remote, dataIOManagerLogic);
  QCOMPARE(scene->GetCacheManager(), remote->GetCacheManager());
  QCOMPARE(scene->GetDataIOManager(), remote->GetDataIOManager());
  QCOMPARE(remote->GetKivoScene(), scene.GetPointer());
  QCOMPARE(dataIOManagerLogic->GetKivoScene(), scene.GetPointer());

  // Missing parts are skipped.
  vtkNew<vtkKivoScene> other;
  logic->SetKivoSceneDataIO(other, nullptr, dataIOManagerLogic);
  // Without a remote logic the new scene gets no cache manager, yet the other logic still moves to
  // that scene. The remote logic stays with the first one.
  QVERIFY(other->GetCacheManager() == nullptr);
  QCOMPARE(dataIOManagerLogic->GetKivoScene(), other.GetPointer());
  QCOMPARE(remote->GetKivoScene(), scene.GetPointer());
  // With all three arguments null the call simply has to return.
  logic->SetKivoSceneDataIO(nullptr, nullptr, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::userInformationIsKeptByTheLogic()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  vtkPersonInformation* user = logic->GetUserInformation();
  QVERIFY(user != nullptr);
  // The same record comes back on each call, so callers may observe it and keep editing it.
  QCOMPARE(logic->GetUserInformation(), user);
  vtkTestingEventLog modified;
  modified.Observe(user, vtkCommand::ModifiedEvent);
  user->SetName("Ada Lovelace");
  QCOMPARE(modified.Entries.size(), size_t(1));

  // The text the application stores in its settings restores the record.
  vtkNew<vtkKivoApplicationLogic> restarted;
  // Round trip through text: a second logic stands for the restarted application and rebuilds the
  // name from the string alone.
  QVERIFY(restarted->GetUserInformation()->SetFromString(user->GetAsString()));
  QCOMPARE(restarted->GetUserInformation()->GetName(), "Ada Lovelace");
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::moduleLogicRegistry()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  vtkNew<vtkKivoAbstractLogic> volumes;
  vtkNew<vtkKivoAbstractLogic> replacement;
  logic->SetModuleLogic("Volumes", volumes);
  logic->SetModuleLogic("Données", replacement);
  QCOMPARE(logic->GetModuleLogic("Volumes"), volumes.GetPointer());
  QCOMPARE(logic->GetModuleLogic("Données"), replacement.GetPointer());
  // Names are matched exactly, including case, and a null name finds nothing.
  QVERIFY(logic->GetModuleLogic("volumes") == nullptr);
  QVERIFY(logic->GetModuleLogic(nullptr) == nullptr);
  // One reference belongs to the test and one to the registry. Replacing the entry below brings
  // the count back to 1.
  QCOMPARE(volumes->GetReferenceCount(), 2);

  logic->SetModuleLogic("Volumes", replacement);
  QCOMPARE(logic->GetModuleLogic("Volumes"), replacement.GetPointer());
  QCOMPARE(volumes->GetReferenceCount(), 1);
  // Registering null under a name removes its entry.
  logic->SetModuleLogic("Volumes", nullptr);
  QVERIFY(logic->GetModuleLogic("Volumes") == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::temporaryPathIsNeverEmpty()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  // Copied into a string, so it can still be compared after the path has been changed.
  const std::string defaultPath = logic->GetTemporaryPath();
  QVERIFY(!defaultPath.empty());
  logic->SetTemporaryPath("/data/halvane temp");
  QCOMPARE(logic->GetTemporaryPath(), "/data/halvane temp");
  // An empty path and, further down, a null one both mean a return to the default. A different
  // path is set in between so that the second reset has something to undo.
  logic->SetTemporaryPath("");
  QCOMPARE(std::string(logic->GetTemporaryPath()), defaultPath);
  logic->SetTemporaryPath("/x");
  logic->SetTemporaryPath(nullptr);
  QCOMPARE(std::string(logic->GetTemporaryPath()), defaultPath);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::fontFilesPerFamily()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  logic->SetFontFileName(VTK_ARIAL, "/fonts/sans.ttf");
  logic->SetFontFileName(VTK_TIMES, "/fonts/serif.ttf");
  vtkObject::GlobalWarningDisplayOff();
  // VTK_FONT_FILE marks a property that takes its font from a file. It is not a family that can
  // have a file of its own, so the setting is refused.
  logic->SetFontFileName(VTK_FONT_FILE, "/fonts/other.ttf");
  vtkObject::GlobalWarningDisplayOn();
  // The families serve as indices: Arial is 0, Courier 1 and Times 2. Courier was given no file
  // and returns null.
  QCOMPARE(logic->GetFontFileName(0), "/fonts/sans.ttf");
  QVERIFY(logic->GetFontFileName(1) == nullptr);
  QCOMPARE(logic->GetFontFileName(2), "/fonts/serif.ttf");
  QVERIFY(logic->GetFontFileName(VTK_FONT_FILE) == nullptr);

  vtkNew<vtkTextProperty> serif;
  serif->SetFontFamily(VTK_TIMES);
  logic->UseCustomFontFile(serif);
  // VTK reads the font file of a text property only when the family is VTK_FONT_FILE, so both
  // values have to change together.
  QCOMPARE(serif->GetFontFamily(), VTK_FONT_FILE);
  QCOMPARE(serif->GetFontFile(), "/fonts/serif.ttf");

  vtkNew<vtkTextProperty> monospaced;
  monospaced->SetFontFamily(VTK_COURIER);
  logic->UseCustomFontFile(monospaced);
  // No file is registered for Courier, so the property keeps its built-in family.
  QCOMPARE(monospaced->GetFontFamily(), VTK_COURIER);

  // An empty name clears the entry, and the lookup then returns null rather than an empty string.
  logic->SetFontFileName(VTK_ARIAL, "");
  QVERIFY(logic->GetFontFileName(0) == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::percentEncodeKeepsOnlySafeBytes_data()
{
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("encoded");
  QTest::newRow("letters, digits and safe marks stay")
    << QByteArray("MR Head_01 (T1) -v2.$!~#'^{}") << QByteArray("MR Head_01 (T1) -v2.$!~#'^{}");
  // Each encoded byte becomes a percent sign and two upper-case hex digits: the slash is 2F, the
  // backslash 5C and the colon 3A.
  QTest::newRow("path separators and colons are encoded")
    << QByteArray("a/b\\c:d") << QByteArray("a%2Fb%5Cc%3Ad");
  // Without this, the text "50%25" could stand for itself or for an encoded "50%".
  QTest::newRow("percent itself is encoded") << QByteArray("50%") << QByteArray("50%25");
  // The letter takes two bytes in UTF-8, C3 and A9, and so gives two escapes.
  QTest::newRow("UTF-8 bytes are encoded one by one") << QByteArray("é") << QByteArray("%C3%A9");
  QTest::newRow("control characters are encoded") << QByteArray("a\tb\n") << QByteArray("a%09b%0A");
  QTest::newRow("empty text") << QByteArray("") << QByteArray("");
}

void vtkKivoApplicationLogicTest::percentEncodeKeepsOnlySafeBytes()
{
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, encoded);
  QCOMPARE(QByteArray::fromStdString(vtkKivoApplicationLogic::PercentEncode(text.toStdString())),
           encoded);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::renderPauseAndIntersectingSlices()
{
  vtkNew<vtkKivoApplicationLogic> logic;
  vtkTestingEventLog events;
  events.Observe(logic, vtkKivoApplicationLogic::PauseRenderEvent);
  events.Observe(logic, vtkKivoApplicationLogic::ResumeRenderEvent);
  logic->PauseRender();
  logic->PauseRender();
  logic->ResumeRender();
  // Pauses are not merged or counted: two pauses and one resume give three events, the last of
  // them the resume event, 1102.
  QCOMPARE(events.Entries.size(), size_t(3));
  QCOMPARE(events.Entries[2].Event, 1102ul);

  for (int operation = 0; operation < 5; ++operation)
  {
    QVERIFY(!logic->GetIntersectingSlicesEnabled(operation));
  }
  logic->SetIntersectingSlicesEnabled(vtkKivoApplicationLogic::IntersectingSlicesRotation, true);
  // The rotation switch is operation 3. Its neighbour 2 is checked to show that the switches are
  // independent of each other.
  QVERIFY(logic->GetIntersectingSlicesEnabled(3));
  QVERIFY(!logic->GetIntersectingSlicesEnabled(2));
  vtkObject::GlobalWarningDisplayOff();
  // Valid operations run from 0 to 4. Number 5 is ignored when set and reads back as off.
  logic->SetIntersectingSlicesEnabled(5, true);
  QVERIFY(!logic->GetIntersectingSlicesEnabled(5));
  vtkObject::GlobalWarningDisplayOn();
  QCOMPARE(logic->GetIntersectingSlicesIntersectionMode(), 1);
  QCOMPARE(logic->GetIntersectingSlicesLineThicknessMode(), 0);

  vtkNew<vtkCollection> sliceLogics;
  logic->SetSliceLogics(sliceLogics);
  QCOMPARE(logic->GetSliceLogics(), sliceLogics.GetPointer());
  logic->SetViewLogics(nullptr);

  // Views redraw intersections when their slice logic changes: every switch and mode change
  // modifies the slice logics, setting the same value again does not.
  vtkNew<vtkKivoSliceLogic> sliceLogic;
  sliceLogics->AddItem(sliceLogic);
  using Change = std::function<void()>;
  // Each value differs from the one held so far: intersection mode 1 becomes 0, thickness mode 0
  // becomes 2, and switch 0 goes from off to on. The first call is thus a real change and the
  // second a repeat.
  for (const Change& change : { Change([&] { logic->SetIntersectingSlicesIntersectionMode(0); }),
                                Change([&] { logic->SetIntersectingSlicesLineThicknessMode(2); }),
                                Change([&] { logic->SetIntersectingSlicesEnabled(0, true); }) })
  {
    vtkMTimeType before = sliceLogic->GetMTime();
    change();
    // VTK modification times only ever grow, so a larger value proves that the slice logic was
    // modified.
    QVERIFY(sliceLogic->GetMTime() > before);
    before = sliceLogic->GetMTime();
    change();
    QCOMPARE(sliceLogic->GetMTime(), before);
  }
  QCOMPARE(logic->GetIntersectingSlicesIntersectionMode(), 0);
  QCOMPARE(logic->GetIntersectingSlicesLineThicknessMode(), 2);
  QVERIFY(logic->GetViewLogics() == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::thickSlabSwitchReachesSliceDisplayNodes()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoSliceDisplayNode> before;
  // Switched on by hand, against the logic's default of off, so that the overwrite is visible once
  // the scene is set.
  before->SetIntersectingThickSlabInteractive(true);
  scene->AddNode(before);
  vtkNew<vtkKivoApplicationLogic> logic;
  // The logic's switch (off) wins over what the node held.
  logic->SetKivoScene(scene);
  QVERIFY(!before->GetIntersectingThickSlabInteractive());

  logic->SetIntersectingSlicesEnabled(
    vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive, true);
  QVERIFY(before->GetIntersectingThickSlabInteractive());
  vtkNew<vtkKivoSliceDisplayNode> after;
  scene->AddNode(after);
  // A display node added later takes the current state of the switch as it enters the scene.
  QVERIFY(after->GetIntersectingThickSlabInteractive());

  // The other switches leave the display nodes alone.
  logic->SetIntersectingSlicesEnabled(vtkKivoApplicationLogic::IntersectingSlicesVisibility, true);
  logic->SetIntersectingSlicesEnabled(
    vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive, false);
  QVERIFY(!before->GetIntersectingThickSlabInteractive());
  QVERIFY(!after->GetIntersectingThickSlabInteractive());
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::sliceAndViewLogicLookups()
{
  vtkKivoTestingSliceScene red("Red");
  vtkKivoTestingSliceScene yellow("Yellow");
  vtkNew<vtkKivoViewLogic> view;
  view->SetName("1");
  vtkNew<vtkKivoViewLogic> otherView;
  otherView->SetName("2");
  vtkNew<vtkKivoApplicationLogic> logic;
  // Before any collection is set, the lookups return null.
  QVERIFY(!logic->GetSliceLogic(red.SliceNode));
  QVERIFY(!logic->GetSliceLogicByLayoutName("Red"));
  QVERIFY(!logic->GetViewLogicByLayoutName("1"));

  // Items of other classes in the collections are skipped.
  vtkNew<vtkCollection> sliceLogics;
  sliceLogics->AddItem(view);
  sliceLogics->AddItem(red.SliceNode);
  sliceLogics->AddItem(red.Logic);
  sliceLogics->AddItem(yellow.Logic);
  vtkNew<vtkCollection> viewLogics;
  // A slice logic is placed among the view logics on purpose. The last check below asks the views
  // for "Red" and must not get it.
  viewLogics->AddItem(red.Logic);
  viewLogics->AddItem(otherView);
  viewLogics->AddItem(view);
  logic->SetSliceLogics(sliceLogics);
  logic->SetViewLogics(viewLogics);

  QCOMPARE(logic->GetSliceLogic(red.SliceNode), red.Logic.GetPointer());
  QCOMPARE(logic->GetSliceLogic(yellow.SliceNode), yellow.Logic.GetPointer());
  QVERIFY(!logic->GetSliceLogic(nullptr));
  vtkNew<vtkKivoSliceNode> elsewhere;
  QVERIFY(!logic->GetSliceLogic(elsewhere));
  QCOMPARE(logic->GetSliceLogicByLayoutName("Yellow"), yellow.Logic.GetPointer());
  // A name that is not in the collection and a null name both give null.
  QVERIFY(!logic->GetSliceLogicByLayoutName("Green"));
  QVERIFY(!logic->GetSliceLogicByLayoutName(nullptr));
  QCOMPARE(logic->GetViewLogicByLayoutName("1"), view.GetPointer());
  QVERIFY(!logic->GetViewLogicByLayoutName("Red"));
}

//----------------------------------------------------------------------------
void vtkKivoApplicationLogicTest::volumeSelectionIsPropagated_data()
{
  // The layers form a bit mask: 1 is background, 2 foreground and 4 label map, so 7 stands for all
  // three.
  QTest::addColumn<int>("layers");
  QTest::addColumn<int>("fit");
  QTest::newRow("all layers, fitted") << 7 << 1;
  QTest::newRow("all layers, not fitted") << 7 << 0;
  QTest::newRow("background only") << 1 << 1;
  QTest::newRow("foreground only") << 2 << 0;
  QTest::newRow("label map only") << 4 << 0;
}

void vtkKivoApplicationLogicTest::volumeSelectionIsPropagated()
{
  QFETCH(int, layers);
  QFETCH(int, fit);
  vtkKivoTestingSliceScene red("Red");
  vtkKivoScene* scene = red.Scene;
  vtkNew<vtkKivoSliceNode> yellowNode;
  yellowNode->SetLayoutName("Yellow");
  yellowNode->SetOrientationToDefault();
  scene->AddNode(yellowNode);
  vtkNew<vtkKivoSliceLogic> yellow;
  yellow->SetKivoScene(scene);
  yellow->SetSliceNode(yellowNode);
  // A view without logic: its composite node follows the selection all the same.
  vtkNew<vtkKivoSliceCompositeNode> green;
  green->SetLayoutName("Green");
  scene->AddNode(green);

  vtkNew<vtkKivoApplicationLogic> logic;
  logic->SetKivoScene(scene);
  vtkNew<vtkCollection> sliceLogics;
  sliceLogics->AddItem(red.Logic);
  sliceLogics->AddItem(yellow);
  logic->SetSliceLogics(sliceLogics);

  vtkKivoScalarVolumeNode* old = vtkKivoTestingAddUniformVolume(scene, 10.0, "Old");
  // Three composite nodes but only two slice logics: green has no logic and can be reached only
  // through the scene.
  std::vector<vtkKivoSliceCompositeNode*> composites = { red.Logic->GetSliceCompositeNode(),
                                                         yellow->GetSliceCompositeNode(), green };
  for (vtkKivoSliceCompositeNode* composite : composites)
  {
    // Each layer starts with the old volume, so a layer that was wrongly changed can be told from
    // one left alone.
    composite->SetBackgroundVolumeID(old->GetID());
    composite->SetForegroundVolumeID(old->GetID());
    composite->SetLabelVolumeID(old->GetID());
  }
  vtkKivoScalarVolumeNode* active = vtkKivoTestingAddUniformVolume(scene, 100.0, "Active");
  active->SetOrigin(100.0, 200.0, 300.0);
  vtkKivoScalarVolumeNode* secondary = vtkKivoTestingAddUniformVolume(scene, 50.0, "Secondary");
  vtkKivoSelectionNode* selection = logic->GetSelectionNode();
  selection->SetActiveVolumeID(active->GetID());
  selection->SetSecondaryVolumeID(secondary->GetID());
  // No label map selected: the label layer is cleared.
  selection->SetActiveLabelVolumeID(nullptr);

  // Mask 7 falls to the default branch, which propagates all layers in one call.
  switch (layers)
  {
    case 1:
      logic->PropagateBackgroundVolumeSelection(fit);
      break;
    case 2:
      logic->PropagateForegroundVolumeSelection(fit);
      break;
    case 4:
      logic->PropagateLabelVolumeSelection(fit);
      break;
    default:
      logic->PropagateVolumeSelection(fit);
  }

  // Compares the text of the ids, as two equal ids may be stored at different addresses.
  auto same = [](const char* a, const char* b) { return QString(a) == QString(b); };
  for (vtkKivoSliceCompositeNode* composite : composites)
  {
    // The background follows the active volume and the foreground the secondary one. With mask 2,
    // for example, the background keeps the old id while the foreground changes.
    QCOMPARE(
      same(composite->GetBackgroundVolumeID(), (layers & 1) ? active->GetID() : old->GetID()),
      true);
    QCOMPARE(
      same(composite->GetForegroundVolumeID(), (layers & 2) ? secondary->GetID() : old->GetID()),
      true);
    // The label layer had the old id and the selection has none, so null shows that the label map
    // was propagated.
    QCOMPARE(composite->GetLabelVolumeID() == nullptr, (layers & 4) != 0);
  }
  // Looks past the id in the composite node, at the volume the slice logic's layer really uses.
  QCOMPARE(red.Logic->GetBackgroundLayer()->GetVolumeNode(),
           static_cast<vtkKivoVolumeNode*>((layers & 1) ? active : old));
  // Fitted: centred on the background volume (voxel centres 100..136, 200..216, 300..308).
  for (vtkKivoSliceNode* node : { red.SliceNode.GetPointer(), yellowNode.GetPointer() })
  {
    vtkMatrix4x4* sliceToRAS = node->GetSliceToRAS();
    // Column 3 of the matrix holds the slice position. The centre of 100 to 136 is (100 + 136) / 2
    // = 118, and that of 200 to 216 is 208. Without fitting, the slice must not be there.
    QCOMPARE(sliceToRAS->GetElement(0, 3) == 118.0, fit != 0);
    QCOMPARE(sliceToRAS->GetElement(1, 3) == 208.0, fit != 0);
    // A field of view that is no longer 250 wide shows that fitting also changed the zoom, not
    // just the position.
    QCOMPARE(node->GetFieldOfView()[0] != 250.0, fit != 0);
  }
}

// Creates a QCoreApplication without any GUI. That is enough for the event loop that the queued
// calls and timers need, and lets the test run without a display.
QTEST_GUILESS_MAIN(vtkKivoApplicationLogicTest)
#include "vtkKivoApplicationLogicTest.moc"
