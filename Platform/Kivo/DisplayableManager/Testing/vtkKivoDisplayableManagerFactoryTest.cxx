/*
 * Checks what a factory of displayable managers promises its callers: an ordered list of names
 * without duplicates, an event for each change of that list, one shared instance for each kind of
 * view, an application logic that is not kept alive, and one table of creators for all factories.
 * The registration test works on a factory of its own and records its events through an observer.
 * The other tests use the shared instances and the static table, whose content outlives a single
 * test. They therefore rely on nothing earlier in the process having set the application logic or
 * used the testing name.
 */
#include "vtkKivoDisplayableManagerFactory.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QTest>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// Reads the names by index from 0 up to the count, so comparing the result checks the order as
// well as the content.
static Strings RegisteredNames(vtkKivoDisplayableManagerFactory* factory)
{
  Strings names;
  for (int i = 0; i < factory->GetRegisteredDisplayableManagerCount(); ++i)
  {
    names.push_back(factory->GetRegisteredDisplayableManagerName(i));
  }
  return names;
}

/// Records (event, class name) of a factory's registration events.
struct vtkTestingRegistrationLog
{
  // The client data is the raw address of this log, so the log must stay in place and alive for as
  // long as the factory can still fire these events.
  explicit vtkTestingRegistrationLog(vtkObject* factory)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long event, void* clientData, void* callData)
      {
        // The call data of both events is the class name as plain characters. A record joins the
        // event number and that name, as in "18100 vtkKivoCameraDisplayableManager".
        static_cast<vtkTestingRegistrationLog*>(clientData)
          ->Records.push_back(std::to_string(event) + " " + static_cast<const char*>(callData));
      });
    // One command observes both events, so registrations and removals land in one list in the
    // order they were fired.
    factory->AddObserver(vtkKivoDisplayableManagerFactory::DisplayableManagerFactoryRegisteredEvent,
                         this->Command);
    factory->AddObserver(
      vtkKivoDisplayableManagerFactory::DisplayableManagerFactoryUnRegisteredEvent, this->Command);
  }
  vtkNew<vtkCallbackCommand> Command;
  Strings Records;
};

// The tests compare only the address of this function and do not call it.
static vtkKivoAbstractDisplayableManager* CreateNothing()
{
  return nullptr;
}

// A second function with an address of its own, needed to see that a later registration replaces
// the first.
static vtkKivoAbstractDisplayableManager* CreateNothingElse()
{
  return nullptr;
}

class vtkKivoDisplayableManagerFactoryTest : public QObject
{
  Q_OBJECT

private slots:
  void registrationKeepsOrderAndRefusesDuplicates();
  void eachKindOfViewHasOneFactory();
  void applicationLogicIsAWeakReference();
  void creatorRegistryIsSharedByName();
};

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerFactoryTest::registrationKeepsOrderAndRefusesDuplicates()
{
  vtkNew<vtkKivoDisplayableManagerFactory> factory;
  vtkTestingRegistrationLog log(factory);
  QVERIFY(factory->RegisterDisplayableManager("vtkKivoCameraDisplayableManager"));
  QVERIFY(factory->RegisterDisplayableManager("vtkKivoViewDisplayableManager"));
  QVERIFY(factory->RegisterDisplayableManager("vtkKivoModelDisplayableManager"));
  // A name already in the list, an empty name and a null name are each refused with false, and the
  // list below still holds three entries.
  QVERIFY(!factory->RegisterDisplayableManager("vtkKivoViewDisplayableManager"));
  QVERIFY(!factory->RegisterDisplayableManager(""));
  QVERIFY(!factory->RegisterDisplayableManager(nullptr));
  QCOMPARE(RegisteredNames(factory),
           (Strings{ "vtkKivoCameraDisplayableManager", "vtkKivoViewDisplayableManager",
                     "vtkKivoModelDisplayableManager" }));
  QVERIFY(factory->IsDisplayableManagerRegistered("vtkKivoViewDisplayableManager"));
  // Only the whole name counts as registered; a shorter text in other letter case does not.
  QVERIFY(!factory->IsDisplayableManagerRegistered("vtkKivoview"));
  // Three names occupy the indices 0 to 2, so 3 is the first index out of range and gives an empty
  // string.
  QCOMPARE(factory->GetRegisteredDisplayableManagerName(3), std::string());

  QVERIFY(factory->UnRegisterDisplayableManager("vtkKivoViewDisplayableManager"));
  QVERIFY(!factory->UnRegisterDisplayableManager("vtkKivoViewDisplayableManager"));
  QCOMPARE(RegisteredNames(factory),
           (Strings{ "vtkKivoCameraDisplayableManager", "vtkKivoModelDisplayableManager" }));
  // Eight calls were made but four changed the list, so there are four records: three additions
  // and one removal. Refused calls fire nothing.
  QCOMPARE(
    log.Records,
    (Strings{ "18100 vtkKivoCameraDisplayableManager", "18100 vtkKivoViewDisplayableManager",
              "18100 vtkKivoModelDisplayableManager", "18101 vtkKivoViewDisplayableManager" }));
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerFactoryTest::eachKindOfViewHasOneFactory()
{
  vtkKivoSliceViewDisplayableManagerFactory* slice =
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance();
  vtkKivoThreeDViewDisplayableManagerFactory* threeD =
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance();
  QVERIFY(slice != nullptr);
  QCOMPARE(vtkKivoSliceViewDisplayableManagerFactory::GetInstance(), slice);
  // The two pointers have unrelated derived types, so both are cast to their common base before
  // they are compared.
  QVERIFY(static_cast<vtkObject*>(threeD) != static_cast<vtkObject*>(slice));
  QVERIFY(slice->IsA("vtkKivoDisplayableManagerFactory"));

  // Each keeps its own list.
  QVERIFY(slice->RegisterDisplayableManager("vtkKivoCrosshairDisplayableManager"));
  QVERIFY(!threeD->IsDisplayableManagerRegistered("vtkKivoCrosshairDisplayableManager"));

  // New() gives the same object and a reference of its own.
  const int references = slice->GetReferenceCount();
  {
    // Take adopts the reference that New() handed out without adding another. The count is
    // therefore one higher inside this block and drops back when the block ends.
    vtkSmartPointer<vtkKivoSliceViewDisplayableManagerFactory> same =
      vtkSmartPointer<vtkKivoSliceViewDisplayableManagerFactory>::Take(
        vtkKivoSliceViewDisplayableManagerFactory::New());
    QCOMPARE(same.GetPointer(), slice);
    QCOMPARE(slice->GetReferenceCount(), references + 1);
  }
  QCOMPARE(slice->GetReferenceCount(), references);
  // Releasing that extra reference left the shared instance and its list intact.
  QVERIFY(slice->IsDisplayableManagerRegistered("vtkKivoCrosshairDisplayableManager"));
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerFactoryTest::applicationLogicIsAWeakReference()
{
  vtkKivoThreeDViewDisplayableManagerFactory* factory =
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance();
  QVERIFY(factory->GetKivoApplicationLogic() == nullptr);
  {
    vtkNew<vtkKivoApplicationLogic> logic;
    const int references = logic->GetReferenceCount();
    factory->SetKivoApplicationLogic(logic);
    QCOMPARE(factory->GetKivoApplicationLogic(), logic.GetPointer());
    // Setting the logic adds no reference, so the factory cannot keep it alive.
    QCOMPARE(logic->GetReferenceCount(), references);
  }
  // The logic was destroyed at the end of the block, and the factory now answers null instead of a
  // stale address.
  QVERIFY(factory->GetKivoApplicationLogic() == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerFactoryTest::creatorRegistryIsSharedByName()
{
  using Factory = vtkKivoDisplayableManagerFactory;
  QVERIFY(Factory::GetDisplayableManagerCreator("vtkTestingDisplayableManager") == nullptr);
  Factory::RegisterDisplayableManagerCreator("vtkTestingDisplayableManager", &CreateNothing);
  QVERIFY(Factory::GetDisplayableManagerCreator("vtkTestingDisplayableManager") == &CreateNothing);
  // Asking through a derived factory finds the same entry, because the table is static and belongs
  // to the base class.
  QVERIFY(vtkKivoSliceViewDisplayableManagerFactory::GetDisplayableManagerCreator(
            "vtkTestingDisplayableManager") == &CreateNothing);

  // A later registration replaces the creator; a null one removes it.
  Factory::RegisterDisplayableManagerCreator("vtkTestingDisplayableManager", &CreateNothingElse);
  QVERIFY(Factory::GetDisplayableManagerCreator("vtkTestingDisplayableManager") ==
          &CreateNothingElse);
  Factory::RegisterDisplayableManagerCreator("vtkTestingDisplayableManager", nullptr);
  QVERIFY(Factory::GetDisplayableManagerCreator("vtkTestingDisplayableManager") == nullptr);
  // A null name is ignored on registration and finds nothing on lookup.
  Factory::RegisterDisplayableManagerCreator(nullptr, &CreateNothing);
  QVERIFY(Factory::GetDisplayableManagerCreator(nullptr) == nullptr);
}

// Supplies a main function that runs the slots without creating a Qt application object.
QTEST_APPLESS_MAIN(vtkKivoDisplayableManagerFactoryTest)
#include "vtkKivoDisplayableManagerFactoryTest.moc"
