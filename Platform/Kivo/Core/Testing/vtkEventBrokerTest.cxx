/*
 * Exercises the shared event broker: adding, finding and removing observations, delivery order,
 * timing, script observations and clean-up when an observed or observing object is deleted. The
 * tests work on one broker instance, so init empties it before each test and each data row.
 * Callbacks are built by MakeCommand around functions local to a test, which append to local lists
 * or counters that the test then compares. The lookup tests build a BrokerFixture, which numbers
 * its observations so that results can be compared as lists of small integers.
 */
#include "vtkEventBroker.h"

#include "vtkObservation.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QTest>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
/// A callback command running a function, so tests can record and react.
vtkSmartPointer<vtkCallbackCommand> MakeCommand(
  std::function<void(vtkObject*, unsigned long)>* action)
{
  auto command = vtkSmartPointer<vtkCallbackCommand>::New();
  // The command keeps a bare pointer to the function and does not own it. The function must
  // therefore outlive each event that can still reach the command, which is why the tests hold
  // their functions in named locals or fixture members and not in temporaries.
  command->SetClientData(action);
  // The lambda captures nothing, so it converts to the plain function pointer VTK expects; the
  // state travels through the client data instead. The event's call data is dropped.
  command->SetCallback(
    [](vtkObject* caller, unsigned long event, void* clientData, void*) {
      (*static_cast<std::function<void(vtkObject*, unsigned long)>*>(clientData))(caller, event);
    });
  return command;
}

// Kept at namespace scope because the script handler is a plain function and cannot capture a
// local list. Nothing clears it, and the one test using it expects exactly one entry, so a second
// test that runs scripts would have to empty it first.
std::vector<std::string> ScriptsRun;
void RecordScript(const char* script, void* clientData)
{
  // Joins script and client data so that one comparison covers both arguments: "print(1)" with
  // "python" is stored as "print(1)@python". Neither pointer may be null here.
  ScriptsRun.push_back(std::string(script) + "@" + static_cast<const char*>(clientData));
}
} // namespace

// Qt Test runs the private slots in the order they are declared, calls init before each of them,
// and pairs a slot with the one of the same name ending in _data to get its rows.
class vtkEventBrokerTest : public QObject
{
  Q_OBJECT

private slots:
  void init();
  void instanceIsShared();
  void brokerAndDirectObserversShareOnePriorityOrder();
  void observationsAreFoundAndRemovedByMatch();
  void lookupsKeepBrokerOrderAcrossRemovals_data();
  void lookupsKeepBrokerOrderAcrossRemovals();
  void deletedObjectTakesOnlyItsOwnObservations();
  void orderSurvivesManyRemovals();
  void observationsOfDeletedSubjectAreForgotten();
  void observationsOfDeletedObserverAreForgotten();
  void removingFromInsideCallbackIsSafe();
  void deliveryIsTimed();
  void requestModifiedUsesCallbackWhenSet();
  void scriptObservationsReachScriptHandler();
  void missingSubjectOrCallbackIsRefused();
};

//----------------------------------------------------------------------------
void vtkEventBrokerTest::init()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  // Removes the first observation until none is left. Taking index 0 each time avoids stepping an
  // index through a list that shrinks under it.
  while (broker->GetNumberOfObservations() > 0)
  {
    broker->RemoveObservation(broker->GetNthObservation(0));
  }
  // The test of RequestModified leaves its callback set, with client data pointing at a function
  // local to that test. Clearing it here keeps a later request from calling through that dead
  // pointer.
  broker->SetRequestModifiedCallback(nullptr);
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::instanceIsShared()
{
  vtkSmartPointer<vtkEventBroker> broker;
  // New hands out a reference the caller must release; TakeReference adopts it without adding
  // another, so the count is balanced when the smart pointer goes. The comparison shows that New
  // returned the existing instance and not a second broker.
  broker.TakeReference(vtkEventBroker::New());
  QCOMPARE(broker.GetPointer(), vtkEventBroker::GetInstance());
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::brokerAndDirectObserversShareOnePriorityOrder()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> subject;
  std::vector<std::string> calls;
  std::function<void(vtkObject*, unsigned long)> low = [&](vtkObject*, unsigned long)
  { calls.push_back("broker low"); };
  std::function<void(vtkObject*, unsigned long)> high = [&](vtkObject*, unsigned long)
  { calls.push_back("broker high"); };
  std::function<void(vtkObject*, unsigned long)> direct = [&](vtkObject*, unsigned long)
  { calls.push_back("direct"); };
  std::function<void(vtkObject*, unsigned long)> sameLater = [&](vtkObject*, unsigned long)
  { calls.push_back("direct later"); };

  // The smart pointer returned by MakeCommand dies at the end of this statement, so the
  // observation has to hold the command itself for the later delivery. The four observers are
  // added in the order -10, 0, 10, 0 and must be called in the order 10, 0, 0, -10, with the two
  // equal priorities in the order they were added.
  broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, MakeCommand(&low), -10);
  subject->AddObserver(vtkCommand::ModifiedEvent, MakeCommand(&direct), 0.0f);
  broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, MakeCommand(&high), 10);
  subject->AddObserver(vtkCommand::ModifiedEvent, MakeCommand(&sameLater), 0.0f);
  subject->Modified();
  QCOMPARE(calls,
           (std::vector<std::string>{ "broker high", "direct", "direct later", "broker low" }));
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::observationsAreFoundAndRemovedByMatch()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> subject;
  vtkNew<vtkObject> observer;
  int count = 0;
  std::function<void(vtkObject*, unsigned long)> action = [&](vtkObject*, unsigned long)
  { ++count; };
  auto command = MakeCommand(&action);
  // A second command around the same function: deliveries through either raise the same counter,
  // while matching by callback can still tell the two apart.
  auto otherCommand = MakeCommand(&action);

  vtkObservation* first =
    broker->AddObservation(subject, vtkCommand::ModifiedEvent, observer, command, 5);
  broker->AddObservation(subject, vtkCommand::DeleteEvent, observer, command);
  broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, otherCommand);
  QCOMPARE(broker->GetNumberOfObservations(), 3);
  QCOMPARE(broker->GetNthObservation(0), first);
  QCOMPARE(first->GetSubject(), subject.GetPointer());
  QCOMPARE(first->GetObserver(), observer.GetPointer());
  QCOMPARE(first->GetEvent(), static_cast<unsigned long>(vtkCommand::ModifiedEvent));
  QCOMPARE(first->GetCallbackCommand(), command.GetPointer());
  QCOMPARE(first->GetPriority(), 5.0f);
  QCOMPARE(first->GetEventBroker(), broker);
  QVERIFY(first->GetScript() == nullptr);
  first->SetComment("scene model");
  QCOMPARE(first->GetComment(), "scene model");

  QCOMPARE(broker->GetObservations(subject).size(), size_t(3));
  // A null or omitted argument matches anything, so this finds the first and the third
  // observation. Naming the observer in the next lookup leaves the first alone, because the third
  // was made without one.
  QCOMPARE(broker->GetObservations(subject, vtkCommand::ModifiedEvent).size(), size_t(2));
  QCOMPARE(broker->GetObservations(subject, vtkCommand::ModifiedEvent, observer, nullptr, 1),
           (std::vector<vtkObservation*>{ first }));
  QVERIFY(broker->GetObservationExist(subject, vtkCommand::DeleteEvent, observer, command));
  // The third observation does use this command, but for ModifiedEvent, so the event rules it out.
  // The arguments given must match together on one observation.
  QVERIFY(!broker->GetObservationExist(subject, vtkCommand::DeleteEvent, nullptr, otherCommand));

  // Takes the first observation only. The third has no observer object, and that does not match a
  // request naming one, so it survives and accounts for the single count after Modified.
  broker->RemoveObservations(subject, vtkCommand::ModifiedEvent, observer);
  QCOMPARE(broker->GetNumberOfObservations(), 2);
  subject->Modified();
  QCOMPARE(count, 1);
  // AnyEvent is matched here as an ordinary event number and not as a wildcard; no observation was
  // made with it, so the two remaining ones stay. The wildcard for events is 0.
  broker->RemoveObservations(subject, vtkCommand::AnyEvent, nullptr, nullptr); // nothing matches
  QCOMPARE(broker->GetNumberOfObservations(), 2);
  // With the subject alone given, its observations go whatever their event, observer or callback.
  broker->RemoveObservations(subject);
  QCOMPARE(broker->GetNumberOfObservations(), 0);
  subject->Modified();
  QCOMPARE(count, 1);
}

//----------------------------------------------------------------------------
namespace
{
// Numbers above UserEvent are left by VTK for applications, so VTK's own calls, such as Modified,
// do not fire these two by accident.
const unsigned long FirstEvent = vtkCommand::UserEvent + 1;
const unsigned long SecondEvent = vtkCommand::UserEvent + 2;

/// Three subjects, two observer objects and two callbacks; observations 0 to 7 are made
/// among them, then 4 and 1 are removed and 8 is made. Objects and callbacks are given by
/// index (-1: none).
struct BrokerFixture
{
  vtkNew<vtkObject> Objects[4]; // three subjects and an object nobody observes
  vtkNew<vtkObject> Observers[2];
  vtkSmartPointer<vtkCallbackCommand> Callbacks[2];
  // Both commands hold the address of this member, so the fixture must stay where it was built for
  // as long as the commands may be invoked.
  std::function<void(vtkObject*, unsigned long)> Action = [](vtkObject*, unsigned long) {};
  // Maps each observation to the number of its row in the table below. Entries of removed
  // observations are not erased, so a key may point to an observation that is gone; keys are
  // compared by address and must not be followed blindly.
  std::map<vtkObservation*, int> Labels;

  BrokerFixture()
  {
    Callbacks[0] = MakeCommand(&Action);
    Callbacks[1] = MakeCommand(&Action);
    const struct
    {
      // Each row gives subject, event, observer and callback by index. Row 2, for example, is
      // subject 0 with SecondEvent, no observer object and callback 1. The expected lists of the
      // data rows below are worked out from this table, so a changed row means checking them
      // again.
      int Subject;
      unsigned long Event;
      int Observer;
      int Callback;
    } made[] = { { 0, FirstEvent, 0, 0 },  { 1, FirstEvent, 1, 0 },  { 0, SecondEvent, -1, 1 },
                 { 2, FirstEvent, 0, 1 },  { 0, FirstEvent, 1, 1 },  { 1, SecondEvent, 0, 0 },
                 { 0, FirstEvent, -1, 0 }, { 2, SecondEvent, 1, 0 }, { 0, FirstEvent, 0, 1 } };
    vtkEventBroker* broker = vtkEventBroker::GetInstance();
    for (int label = 0; label < 9; ++label)
    {
      // Removing from the middle before the last addition leaves gaps in the order. Observation 8
      // must still come last and not fill the place of 1 or 4, giving 0, 2, 3, 5, 6, 7, 8.
      if (label == 8)
      {
        broker->RemoveObservation(this->Find(4));
        broker->RemoveObservation(this->Find(1));
      }
      vtkObservation* observation = broker->AddObservation(
        this->Objects[made[label].Subject], made[label].Event, this->Observer(made[label].Observer),
        this->Callback(made[label].Callback));
      // Observation 8 may be allocated at the address of a removed one. Plain assignment then
      // replaces the old label, where an insert would leave the stale number in place.
      this->Labels[observation] = label;
    }
  }
  // For lookups a null pointer stands for any subject. The same -1 passed as an observer means any
  // observer in a lookup, but no observer object when an observation is added.
  vtkObject* Subject(int index) { return index < 0 ? nullptr : this->Objects[index].GetPointer(); }
  vtkObject* Observer(int index)
  {
    return index < 0 ? nullptr : this->Observers[index].GetPointer();
  }
  vtkCallbackCommand* Callback(int index) { return index < 0 ? nullptr : this->Callbacks[index]; }
  vtkObservation* Find(int label)
  {
    // The map is ordered by address, so a label has to be searched for. A removed label can still
    // be found here; the constructor asks for 4 and 1 while both are still held by the broker.
    for (const auto& entry : this->Labels)
    {
      if (entry.second == label)
      {
        return entry.first;
      }
    }
    return nullptr;
  }
  QList<int> LabelsOf(const std::vector<vtkObservation*>& observations)
  {
    QList<int> labels;
    for (vtkObservation* observation : observations)
    {
      // at throws for an observation the fixture did not make, so one left over from elsewhere
      // ends the test instead of passing as label 0, which operator[] would produce.
      labels << this->Labels.at(observation);
    }
    return labels;
  }
};
} // namespace

//----------------------------------------------------------------------------
void vtkEventBrokerTest::lookupsKeepBrokerOrderAcrossRemovals_data()
{
  // In these rows -1 leaves subject, observer or callback open, event 0 leaves the event open, and
  // a maximum of 0 sets no limit. Expected labels are listed in the order the observations were
  // made.
  QTest::addColumn<int>("subject");
  QTest::addColumn<unsigned long>("event");
  QTest::addColumn<int>("observer");
  QTest::addColumn<int>("callback");
  QTest::addColumn<unsigned int>("maxReturn");
  QTest::addColumn<QList<int>>("expected");

  QTest::newRow("every observation")
    << -1 << 0ul << -1 << -1 << 0u << QList<int>{ 0, 2, 3, 5, 6, 7, 8 };
  QTest::newRow("of a subject") << 0 << 0ul << -1 << -1 << 0u << QList<int>{ 0, 2, 6, 8 };
  QTest::newRow("first of a subject") << 0 << 0ul << -1 << -1 << 1u << QList<int>{ 0 };
  QTest::newRow("of a subject and event")
    << 0 << FirstEvent << -1 << -1 << 0u << QList<int>{ 0, 6, 8 };
  // Subject 0 with FirstEvent leaves 0, 6 and 8. Observation 6 has no observer object, so asking
  // for observer 0 drops it and keeps 0 and 8.
  QTest::newRow("of a subject, event and observer")
    << 0 << FirstEvent << 0 << -1 << 0u << QList<int>{ 0, 8 };
  QTest::newRow("of a subject, event and callback")
    << 0 << FirstEvent << -1 << 1 << 0u << QList<int>{ 8 };
  // Observation 4 was the one made for subject 0, FirstEvent and observer 1, so after its removal
  // the lookup must come back empty.
  QTest::newRow("removed one") << 0 << FirstEvent << 1 << -1 << 0u << QList<int>{};
  QTest::newRow("of a subject and an observer of others")
    << 2 << 0ul << 0 << -1 << 0u << QList<int>{ 3 };
  QTest::newRow("of an object nobody observes") << 3 << 0ul << -1 << -1 << 0u << QList<int>{};
  QTest::newRow("of an observer") << -1 << 0ul << 0 << -1 << 0u << QList<int>{ 0, 3, 5, 8 };
  QTest::newRow("of a callback") << -1 << 0ul << -1 << 0 << 0u << QList<int>{ 0, 5, 6, 7 };
  QTest::newRow("of an event") << -1 << SecondEvent << -1 << -1 << 0u << QList<int>{ 2, 5, 7 };
  // Observer 1 was given to 1, 4 and 7, of which 7 is left. The limit of 2 is an upper bound, and
  // a shorter result is not an error.
  QTest::newRow("two of an observer") << -1 << 0ul << 1 << -1 << 2u << QList<int>{ 7 };
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::lookupsKeepBrokerOrderAcrossRemovals()
{
  QFETCH(int, subject);
  QFETCH(unsigned long, event);
  QFETCH(int, observer);
  QFETCH(int, callback);
  QFETCH(unsigned int, maxReturn);
  QFETCH(QList<int>, expected);
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  BrokerFixture fixture;

  std::vector<vtkObservation*> all;
  for (int n = 0; n < broker->GetNumberOfObservations(); ++n)
  {
    all.push_back(broker->GetNthObservation(n));
  }
  QCOMPARE(fixture.LabelsOf(all), (QList<int>{ 0, 2, 3, 5, 6, 7, 8 }));
  // Seven observations are left, at positions 0 to 6; position 7 is one past the end and gives
  // null.
  QCOMPARE(broker->GetNthObservation(7), nullptr);

  QCOMPARE(fixture.LabelsOf(broker->GetObservations(fixture.Subject(subject), event,
                                                    fixture.Observer(observer),
                                                    fixture.Callback(callback), maxReturn)),
           expected);
  // Removal takes every match, whatever the count asked for, and keeps the order of the rest.
  if (subject >= 0)
  {
    // This lookup leaves out the maximum. In the row "first of a subject" the limited lookup gave
    // 0 alone, while here it gives 0, 2, 6 and 8, and removal must leave 3, 5 and 7. Rows without
    // a subject are checked for lookup only.
    const QList<int> matching = fixture.LabelsOf(broker->GetObservations(
      fixture.Subject(subject), event, fixture.Observer(observer), fixture.Callback(callback)));
    broker->RemoveObservations(fixture.Subject(subject), event, fixture.Observer(observer),
                               fixture.Callback(callback));
    QList<int> kept{ 0, 2, 3, 5, 6, 7, 8 };
    for (int label : matching)
    {
      kept.removeAll(label);
    }
    std::vector<vtkObservation*> rest;
    for (int n = 0; n < broker->GetNumberOfObservations(); ++n)
    {
      rest.push_back(broker->GetNthObservation(n));
    }
    QCOMPARE(fixture.LabelsOf(rest), kept);
  }
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::deletedObjectTakesOnlyItsOwnObservations()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  std::vector<std::string> calls;
  std::function<void(vtkObject*, unsigned long)> action = [&](vtkObject*, unsigned long)
  { calls.push_back("delivered"); };
  auto command = MakeCommand(&action);
  vtkNew<vtkObject> other;
  // The test holds the one reference and gives it up explicitly below. The object can only be
  // destroyed there if its observations, as subject or as observer, take no reference to it.
  vtkObject* doomed = vtkObject::New();
  vtkObservation* before = broker->AddObservation(other, FirstEvent, nullptr, command);
  broker->AddObservation(doomed, FirstEvent, nullptr, command); // as subject
  broker->AddObservation(other, FirstEvent, doomed, command);   // as observer
  broker->AddObservation(doomed, SecondEvent, doomed, command); // as both
  // Subject and observer are the same living object here; unlike the observation with doomed in
  // both roles, this one must stay.
  vtkObservation* after = broker->AddObservation(other, SecondEvent, other, command);
  doomed->Delete();
  QCOMPARE(broker->GetNumberOfObservations(), 2);
  QCOMPARE(broker->GetNthObservation(0), before);
  QCOMPARE(broker->GetNthObservation(1), after);
  QCOMPARE(broker->GetObservations(other), (std::vector<vtkObservation*>{ before, after }));
  // Of the two observations made on other for FirstEvent, the one naming doomed as observer is
  // gone, so a single delivery is recorded.
  other->InvokeEvent(FirstEvent);
  QCOMPARE(calls, (std::vector<std::string>{ "delivered" }));
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::orderSurvivesManyRemovals()
{
  // Enough removals, at both ends and inside, for the broker to tidy its list in between.
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  std::function<void(vtkObject*, unsigned long)> action = [](vtkObject*, unsigned long) {};
  auto command = MakeCommand(&action);
  std::vector<vtkSmartPointer<vtkObject>> subjects;
  std::vector<vtkObservation*> made;
  for (int n = 0; n < 200; ++n)
  {
    subjects.push_back(vtkSmartPointer<vtkObject>::New());
    made.push_back(broker->AddObservation(subjects.back(), FirstEvent, nullptr, command));
  }
  std::vector<vtkObservation*> kept;
  for (int n = 0; n < 200; ++n)
  {
    // Removes the first 20, the last 20, and two of every three between them. Kept are 22, 25 and
    // so on up to 178, which makes 53 of 200.
    if (n < 20 || n >= 180 || n % 3 != 1)
    {
      broker->RemoveObservations(subjects[n]);
    }
    else
    {
      kept.push_back(made[n]);
    }
  }
  // Subject 0 lost its observation in the loop. Its new one must be listed last, after that of
  // subject 178, and not at the front where the old one stood.
  made.push_back(broker->AddObservation(subjects[0], SecondEvent, nullptr, command));
  kept.push_back(made.back());
  std::vector<vtkObservation*> listed;
  for (int n = 0; n < broker->GetNumberOfObservations(); ++n)
  {
    listed.push_back(broker->GetNthObservation(n));
  }
  QCOMPARE(listed, kept);
  // The observation just added uses SecondEvent, so a lookup by FirstEvent finds the 53 kept ones
  // and not the 54 now listed.
  QCOMPARE(broker->GetObservations(nullptr, FirstEvent).size(), kept.size() - 1);
  QCOMPARE(broker->GetObservations(subjects[0]), (std::vector<vtkObservation*>{ made.back() }));
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::observationsOfDeletedSubjectAreForgotten()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  std::vector<unsigned long> events;
  std::function<void(vtkObject*, unsigned long)> action = [&](vtkObject*, unsigned long event)
  { events.push_back(event); };
  auto command = MakeCommand(&action);
  vtkObject* subject = vtkObject::New();
  vtkNew<vtkObject> other;
  broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, command);
  // Deleting the subject fires DeleteEvent, so the broker must not drop this observation before
  // that event has gone out. The ModifiedEvent one beside it is dropped without a delivery.
  broker->AddObservation(subject, vtkCommand::DeleteEvent, nullptr, command);
  broker->AddObservation(other, vtkCommand::ModifiedEvent, nullptr, command);
  subject->Delete();
  // The DeleteEvent observation made through the broker was still delivered.
  QCOMPARE(events, (std::vector<unsigned long>{ vtkCommand::DeleteEvent }));
  QCOMPARE(broker->GetNumberOfObservations(), 1);
  QCOMPARE(broker->GetNthObservation(0)->GetSubject(), other.GetPointer());
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::observationsOfDeletedObserverAreForgotten()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> subject;
  int count = 0;
  std::function<void(vtkObject*, unsigned long)> action = [&](vtkObject*, unsigned long)
  { ++count; };
  vtkObject* observer = vtkObject::New();
  broker->AddObservation(subject, vtkCommand::ModifiedEvent, observer, MakeCommand(&action));
  observer->Delete();
  QCOMPARE(broker->GetNumberOfObservations(), 0);
  // The subject outlives the observer. A count of 0 shows that the observation was also detached
  // from the subject, not merely taken off the broker's list.
  subject->Modified();
  QCOMPARE(count, 0);
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::removingFromInsideCallbackIsSafe()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> subject;
  std::vector<std::string> calls;
  std::function<void(vtkObject*, unsigned long)> second = [&](vtkObject*, unsigned long)
  { calls.push_back("second"); };
  std::function<void(vtkObject*, unsigned long)> first = [&](vtkObject* caller, unsigned long event)
  {
    calls.push_back("first");
    // Matches by subject and event, so the running callback removes its own observation as well as
    // the one still waiting at the lower priority. The delivery under way must skip the second,
    // and the next Modified must reach neither, which leaves one entry in calls.
    broker->RemoveObservations(caller, event);
  };
  broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, MakeCommand(&first), 1);
  broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, MakeCommand(&second), 0);
  subject->Modified();
  subject->Modified();
  QCOMPARE(calls, (std::vector<std::string>{ "first" }));
  QCOMPARE(broker->GetNumberOfObservations(), 0);
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::deliveryIsTimed()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> subject;
  std::function<void(vtkObject*, unsigned long)> slow = [](vtkObject*, unsigned long)
  { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  vtkObservation* observation =
    broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, MakeCommand(&slow));
  QCOMPARE(observation->GetLastElapsedTime(), 0.0);
  QCOMPARE(observation->GetTotalElapsedTime(), 0.0);
  subject->Modified();
  subject->Modified();
  // Times are in seconds. The callback sleeps 20 ms, and the lower bound of 0.015 leaves room for
  // a coarse clock; the upper bound of 1.0 would catch a value given in milliseconds.
  QVERIFY(observation->GetLastElapsedTime() >= 0.015);
  QVERIFY(observation->GetLastElapsedTime() < 1.0);
  QVERIFY(observation->GetTotalElapsedTime() >= 2 * 0.015);
  // The total adds up both deliveries, so it must exceed the last one alone.
  QVERIFY(observation->GetTotalElapsedTime() > observation->GetLastElapsedTime());
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::requestModifiedUsesCallbackWhenSet()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> object;
  vtkMTimeType before = object->GetMTime();
  // With no callback set, the request modifies the object at once, which shows as a higher
  // modification time.
  broker->RequestModified(object);
  QVERIFY(object->GetMTime() > before);

  std::vector<std::pair<vtkObject*, unsigned long>> requests;
  std::function<void(vtkObject*, unsigned long)> queue = [&](vtkObject* caller, unsigned long event)
  { requests.emplace_back(caller, event); };
  broker->SetRequestModifiedCallback(MakeCommand(&queue));
  before = object->GetMTime();
  // With a callback set, the request is passed on and the object itself is left alone, even when
  // asked from another thread. Joining first makes it valid to read requests without a lock.
  std::thread processing([&] { broker->RequestModified(object); });
  processing.join();
  QCOMPARE(object->GetMTime(), before);
  QCOMPARE(requests.size(), size_t(1));
  QCOMPARE(requests[0].first, object.GetPointer());
  QCOMPARE(requests[0].second, static_cast<unsigned long>(vtkCommand::ModifiedEvent));
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::scriptObservationsReachScriptHandler()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> subject;
  char clientData[] = "python";
  broker->SetScriptHandler(&RecordScript, clientData);
  // Passing text in place of a command makes a script observation; its delivery goes through the
  // handler set above, together with the handler's client data.
  vtkObservation* observation =
    broker->AddObservation(subject, vtkCommand::ModifiedEvent, "print(1)");
  QCOMPARE(observation->GetScript(), "print(1)");
  subject->Modified();
  QCOMPARE(ScriptsRun, (std::vector<std::string>{ "print(1)@python" }));
  // init does not reset the script handler, and clientData is a local array, so the handler has to
  // be taken off before this test returns.
  broker->SetScriptHandler(nullptr, nullptr);
}

//----------------------------------------------------------------------------
void vtkEventBrokerTest::missingSubjectOrCallbackIsRefused()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  vtkNew<vtkObject> subject;
  vtkNew<vtkCallbackCommand> command;
  int errors = 0;
  vtkNew<vtkCallbackCommand> errorCounter;
  errorCounter->SetClientData(&errors);
  errorCounter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                            { ++*static_cast<int*>(clientData); });
  // The broker reports refusals as ErrorEvent on itself. Each of the two calls below leaves out
  // one required argument and must return null and raise one error.
  unsigned long tag = broker->AddObserver(vtkCommand::ErrorEvent, errorCounter);
  QVERIFY(broker->AddObservation(nullptr, vtkCommand::ModifiedEvent, nullptr, command) == nullptr);
  QVERIFY(broker->AddObservation(subject, vtkCommand::ModifiedEvent, nullptr, nullptr) == nullptr);
  // The broker outlives this test while errors is a local variable, so the counter must be
  // detached before returning.
  broker->RemoveObserver(tag);
  QCOMPARE(errors, 2);
  QCOMPARE(broker->GetNumberOfObservations(), 0);
  broker->RemoveObservations(subject, vtkCommand::ModifiedEvent); // nothing there: nothing happens
}

// Runs without a Qt application object, and so without an event loop: the deliveries checked above
// have to happen inside the calls that cause them. The moc file is included after it because the
// Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(vtkEventBrokerTest)
#include "vtkEventBrokerTest.moc"
