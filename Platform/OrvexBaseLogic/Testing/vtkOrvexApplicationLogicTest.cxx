/*
 * Exercises the application logic from the test thread: where a module file comes from, its share
 * directory, background tasks, and the wiring of logics to each other. For the task tests,
 * MakeTask binds a target's Run to a task, ScheduleTask hands it to the processing thread, and Run
 * records the call and fulfils a promise the test waits on. The two path tests are table driven,
 * each fed by its _data slot. ModifiedEvent counters check that setting an unchanged value stays
 * silent.
 */
#include "vtkOrvexApplicationLogic.h"

#include "vtkDataIOManager.h"
#include "vtkDataIOManagerLogic.h"
#include "vtkKivoRemoteIOLogic.h"
#include "vtkKivoScene.h"
#include "vtkOrvexModuleLogic.h"
#include "vtkOrvexScriptedLoadableModuleLogic.h"
#include "vtkOrvexTask.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

/// Work for the processing thread: records where and how often it ran.
class vtkTestingTaskTarget : public vtkObject
{
public:
  static vtkTestingTaskTarget* New() { VTK_STANDARD_NEW_BODY(vtkTestingTaskTarget); }
  vtkTypeMacro(vtkTestingTaskTarget, vtkObject);

  // Runs on the processing thread. Runs goes up first, so a test can see a start while the call is
  // still held at the gate; Done is set last, so whoever waits on its future can then read Thread
  // and ClientData without a lock. A target suits one successful run only, because setting the
  // promise twice throws.
  void Run(void* clientData)
  {
    ++this->Runs;
    this->Thread = std::this_thread::get_id();
    this->ClientData = clientData;
    if (this->Gate)
    {
      this->Gate->wait();
    }
    if (this->Fail)
    {
      // Leaves before Done is set, so a test must not wait on the future of a failing target.
      throw std::runtime_error("module crashed");
    }
    this->Done.set_value();
  }

  // Atomic because the test thread polls it while the processing thread may be counting.
  std::atomic<int> Runs{ 0 };
  std::thread::id Thread;
  void* ClientData = nullptr;
  bool Fail = false;
  // Not owned: the future must outlive the run. Null lets Run pass straight through.
  std::shared_future<void>* Gate = nullptr;
  std::promise<void> Done;
};

// Builds a processing task that calls Run on the target with the given client data. The cast turns
// the pointer to a member of the derived class into the general type that SetTaskFunction takes.
static vtkSmartPointer<vtkOrvexTask> MakeTask(vtkTestingTaskTarget* target, void* clientData)
{
  auto task = vtkSmartPointer<vtkOrvexTask>::New();
  task->SetType(vtkOrvexTask::Processing);
  task->SetTaskFunction(
    target, static_cast<vtkOrvexTask::TaskFunctionPointer>(&vtkTestingTaskTarget::Run), clientData);
  return task;
}

class vtkOrvexApplicationLogicTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void originOfModuleFiles_data();
  void originOfModuleFiles();
  void moduleShareDirectory_data();
  void moduleShareDirectory();
  void scheduledTaskRunsOnceOnTheProcessingThread();
  void taskIsRefusedWithoutProcessingThread();
  void failingTaskIsReportedAndTheThreadGoesOn();
  void queuedTasksAreDroppedAtTermination();
  void moduleLogicsKnowTheApplicationLogic();
  void startUpWiresTheDataIOSet();

private:
  // Holds the directories made by initTestCase, which Qt Test runs before the other slots; the
  // folder is deleted with the test object.
  QTemporaryDir Trees;
};

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::initTestCase()
{
  // A build tree (with its CMake cache) and an installed tree side by side.
  QVERIFY(this->Trees.isValid());
  QDir root(this->Trees.path());
  QVERIFY(root.mkpath("build/lib/Halvane-5.5/qt-loadable-modules"));
  QVERIFY(root.mkpath("install/lib/Halvane-5.5/qt-loadable-modules"));
  // The cache file is left empty, so its presence alone sets the build tree apart from the
  // otherwise identical install tree.
  QFile cache(root.filePath("build/CMakeCache.txt"));
  QVERIFY(cache.open(QIODevice::WriteOnly));
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::originOfModuleFiles_data()
{
  // The file and home columns are relative to the temporary folder. The installed column is the
  // answer expected of IsPluginInstalled, and builtIn the one expected of both IsPluginBuiltIn and
  // IsEmbeddedModule.
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("home");
  QTest::addColumn<QString>("revision");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<bool>("builtIn");

  const QString module = "lib/Halvane-5.5/qt-loadable-modules/libqOrvexFooModule.so";
  QTest::newRow("module of the installed tree") << "install/" + module << "install"
                                                << "31000" << true << true;
  // Lies inside its home, yet does not count as installed because that home holds a CMake cache;
  // it is still built in.
  QTest::newRow("module of the build tree") << "build/" + module << "build"
                                            << "31000" << false << true;
  // The number in Extensions-31000 equals the revision 31000, which makes the file an extension:
  // installed, but not built in.
  QTest::newRow("extension of this revision in the installed tree")
    << "install/Extensions-31000/Foo/" + module << "install"
    << "31000" << true << false;
  QTest::newRow("extension of this revision in the build tree")
    << "build/Extensions-31000/Foo/" + module << "build"
    << "31000" << false << false;
  // 30999 differs from the revision 31000, so the folder gets no special meaning and the file
  // counts as built in.
  QTest::newRow("extension folder of another revision")
    << "install/Extensions-30999/Foo/" + module << "install"
    << "31000" << true << true;
  QTest::newRow("extension outside the home")
    << "extensions/Extensions-31000/Foo/" + module << "install"
    << "31000" << false << false;
  // Resolves to elsewhere/libqOrvexFooModule.so. Comparing the raw text would wrongly accept it,
  // as it starts with the home's path.
  QTest::newRow("path climbing out of the home")
    << "install/lib/../../elsewhere/libqOrvexFooModule.so"
    << "install"
    << "31000" << false << false;
  // Resolves to install/lib/Halvane-5.5/x.so, which is inside the home.
  QTest::newRow("dot segments and doubled separators")
    << "install/./lib//Halvane-5.5/../Halvane-5.5/x.so"
    << "install"
    << "31000" << true << true;
  QTest::newRow("backslash separators") << "install\\lib\\x.so"
                                        << "install"
                                        << "31000" << true << true;
  QTest::newRow("home with a trailing separator") << "install/" + module << "install/"
                                                  << "31000" << true << true;
  // The text "install2/..." begins with "install", so a match has to end at a separator to tell
  // the two folders apart.
  QTest::newRow("sibling folder sharing the home's name as prefix")
    << "install2/" + module << "install"
    << "31000" << false << false;
  // A home is not a file within itself, so both answers are false.
  QTest::newRow("the home itself") << "install"
                                   << "install"
                                   << "31000" << false << false;
  QTest::newRow("no file") << ""
                           << "install"
                           << "31000" << false << false;
}

void vtkOrvexApplicationLogicTest::originOfModuleFiles()
{
  QFETCH(QString, file);
  QFETCH(QString, home);
  QFETCH(QString, revision);
  QFETCH(bool, installed);
  QFETCH(bool, builtIn);
  const QString base = this->Trees.path() + "/";
  // An empty name has to stay empty; with the base put in front it would name the temporary folder
  // and the "no file" row would test something else.
  const std::string filePath = file.isEmpty() ? std::string() : (base + file).toStdString();
  const std::string homePath = (base + home).toStdString();

  QCOMPARE(vtkOrvexApplicationLogic::IsPluginInstalled(filePath, homePath), installed);
  QCOMPARE(vtkOrvexApplicationLogic::IsPluginBuiltIn(filePath, homePath, revision.toStdString()),
           builtIn);
  QCOMPARE(vtkOrvexApplicationLogic::IsEmbeddedModule(filePath, homePath, revision.toStdString()),
           builtIn);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::moduleShareDirectory_data()
{
  // These paths are plain text and none is created on disk, so the expected results depend on the
  // form of the path alone.
  QTest::addColumn<QString>("moduleName");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("shareDirectory");
  // The part before lib is kept, lib becomes share, the Halvane-5.5 folder stays, and the module
  // name replaces the file name: /work/build/lib/Halvane-5.5/... gives
  // /work/build/share/Halvane-5.5/qt-loadable-modules/Foo.
  QTest::newRow("loadable module")
    << "Foo"
    << "/work/build/lib/Halvane-5.5/qt-loadable-modules/libqOrvexFooModule.so"
    << "/work/build/share/Halvane-5.5/qt-loadable-modules/Foo";
  // The qt-scripted-modules folder is not carried over; the result names qt-loadable-modules
  // whatever folder the module was in.
  QTest::newRow("scripted module shares the loadable modules' folder")
    << "Bar"
    << "/opt/Halvane/lib/Halvane-5.5/qt-scripted-modules/Bar.py"
    << "/opt/Halvane/share/Halvane-5.5/qt-loadable-modules/Bar";
  QTest::newRow("extension module")
    << "Baz"
    << "/ext/Extensions-31000/Baz/lib/Halvane-5.5/cli-modules/Baz"
    << "/ext/Extensions-31000/Baz/share/Halvane-5.5/qt-loadable-modules/Baz";
  QTest::newRow("path is cleaned first")
    << "Foo"
    << "/opt/Halvane/bin/../lib/Halvane-5.5/./qt-loadable-modules/libFoo.so"
    << "/opt/Halvane/share/Halvane-5.5/qt-loadable-modules/Foo";
  // Nothing precedes lib here, and the result must still start with a single slash.
  QTest::newRow("tree at the file system root") << "Foo"
                                                << "/lib/Halvane-5.5/qt-loadable-modules/libFoo.so"
                                                << "/share/Halvane-5.5/qt-loadable-modules/Foo";
  QTest::newRow("module not under lib") << "Foo"
                                        << "/opt/Halvane/plugins/Halvane-5.5/modules/libFoo.so"
                                        << "";
  // With no version and module folders between lib and the file, there is no share path to derive
  // and the result is empty.
  QTest::newRow("module directly in lib") << "Foo"
                                          << "/opt/Halvane/lib/libFoo.so"
                                          << "";
  QTest::newRow("no file") << "Foo"
                           << ""
                           << "";
}

void vtkOrvexApplicationLogicTest::moduleShareDirectory()
{
  QFETCH(QString, moduleName);
  QFETCH(QString, file);
  QFETCH(QString, shareDirectory);
  QCOMPARE(QString::fromStdString(vtkOrvexApplicationLogic::GetModuleShareDirectory(
             moduleName.toStdString(), file.toStdString())),
           shareDirectory);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::scheduledTaskRunsOnceOnTheProcessingThread()
{
  vtkNew<vtkOrvexApplicationLogic> logic;
  QVERIFY(logic->IsA("vtkKivoApplicationLogic"));
  QVERIFY(logic->IsA("vtkKivoAbstractLogic"));
  logic->CreateProcessingThread();

  vtkNew<vtkTestingTaskTarget> target;
  int clientData = 3;
  // A weak pointer watches the task without keeping it alive. Once the inner scope ends, the test
  // holds no counted reference, so the task's life depends on the logic.
  vtkWeakPointer<vtkOrvexTask> task;
  {
    vtkSmartPointer<vtkOrvexTask> local = MakeTask(target, &clientData);
    task = local;
    QCOMPARE(logic->ScheduleTask(local), 1);
  }
  // Waiting comes before the fields are read, since it orders them after the writes in Run. The
  // time limit turns a task that never runs into a failure instead of a hang.
  QCOMPARE(target->Done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  QCOMPARE(target->Runs.load(), 1);
  QVERIFY(target->Thread != std::this_thread::get_id());
  QCOMPARE(target->ClientData, static_cast<void*>(&clientData));
  // The logic lets the task go once it ran.
  QTRY_VERIFY(task == nullptr);
  // Done is set inside Run, before the processing thread has finished with the task, so the
  // release is polled for. The one remaining reference is the vtkNew's own.
  QTRY_COMPARE(target->GetReferenceCount(), 1);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::taskIsRefusedWithoutProcessingThread()
{
  vtkNew<vtkOrvexApplicationLogic> logic;
  vtkNew<vtkTestingTaskTarget> target;
  QCOMPARE(logic->ScheduleTask(nullptr), 0);
  // A result of 0 means refused and 1 accepted. A valid task is refused both before the thread is
  // created and after it is terminated, while a null task is refused even with the thread present.
  QCOMPARE(logic->ScheduleTask(MakeTask(target, nullptr)), 0);
  logic->CreateProcessingThread();
  QCOMPARE(logic->ScheduleTask(nullptr), 0);
  logic->TerminateProcessingThread();
  QCOMPARE(logic->ScheduleTask(MakeTask(target, nullptr)), 0);
  QCOMPARE(target->Runs.load(), 0);
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::failingTaskIsReportedAndTheThreadGoesOn()
{
  vtkNew<vtkOrvexApplicationLogic> logic;
  logic->CreateProcessingThread();
  vtkNew<vtkTestingTaskTarget> failing;
  failing->Fail = true;
  vtkSmartPointer<vtkOrvexTask> task = MakeTask(failing, nullptr);
  std::string error;
  vtkNew<vtkCallbackCommand> errorObserver;
  errorObserver->SetClientData(&error);
  // A lambda without captures converts to the plain function pointer VTK expects, so the string to
  // fill travels as client data. The event's call data is read as a C string.
  errorObserver->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData)
    { *static_cast<std::string*>(clientData) = static_cast<const char*>(callData); });
  task->AddObserver(vtkCommand::ErrorEvent, errorObserver);
  QCOMPARE(logic->ScheduleTask(task), 1);

  vtkNew<vtkTestingTaskTarget> next;
  // Scheduled behind the failing task, so its completion shows that the exception did not end the
  // processing thread. It also gives the test something to wait on, as the failing target never
  // sets Done.
  QCOMPARE(logic->ScheduleTask(MakeTask(next, nullptr)), 1);
  QCOMPARE(next->Done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  QCOMPARE(failing->Runs.load(), 1);
  // Relies on the order of the queue: by the time the second task is done, the error of the first
  // must have been reported.
  QVERIFY(QString::fromStdString(error).contains("module crashed"));
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::queuedTasksAreDroppedAtTermination()
{
  // The outcome hangs on how two threads interleave, so many rounds give a wrong order more
  // chances to show.
  for (int round = 0; round < 50; ++round)
  {
    auto logic = vtkSmartPointer<vtkOrvexApplicationLogic>::New();
    logic->CreateProcessingThread();
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    vtkNew<vtkTestingTaskTarget> running;
    running->Gate = &gate;
    QCOMPARE(logic->ScheduleTask(MakeTask(running, nullptr)), 1);

    vtkNew<vtkTestingTaskTarget> queued;
    vtkWeakPointer<vtkOrvexTask> queuedTask;
    std::promise<void> dropped;
    vtkNew<vtkCallbackCommand> onDelete;
    onDelete->SetClientData(&dropped);
    onDelete->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                          { static_cast<std::promise<void>*>(clientData)->set_value(); });
    {
      vtkSmartPointer<vtkOrvexTask> task = MakeTask(queued, nullptr);
      // DeleteEvent fires when the task is destroyed, which fulfils the dropped promise. The inner
      // scope gives up the test's own reference, so that moment comes when the logic lets go.
      task->AddObserver(vtkCommand::DeleteEvent, onDelete);
      queuedTask = task;
      QCOMPARE(logic->ScheduleTask(task), 1);
    }
    // Termination may only begin once the first task has started and sits at its gate; before that
    // it could still be in the queue and be dropped too.
    while (running->Runs.load() == 0)
    {
      std::this_thread::yield();
    }
    // The running task may only finish once the queued one has been dropped.
    std::thread releaser(
      [&release, &dropped]
      {
        // Needs its own thread because the test thread is about to be busy destroying the logic.
        // If termination waited for the running task before emptying the queue, neither promise
        // would be fulfilled and the test would hang.
        dropped.get_future().wait();
        release.set_value();
      });
    logic = nullptr; // terminates the thread
    // Joined before the round ends, as the lambda refers to the local promises.
    releaser.join();
    QCOMPARE(queued->Runs.load(), 0);
    QVERIFY(queuedTask == nullptr);
    QCOMPARE(queued->GetReferenceCount(), 1);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexApplicationLogicTest::moduleLogicsKnowTheApplicationLogic()
{
  vtkNew<vtkOrvexScriptedLoadableModuleLogic> logic;
  QVERIFY(logic->IsA("vtkOrvexModuleLogic"));
  QVERIFY(logic->IsA("vtkKivoAbstractLogic"));
  QVERIFY(logic->GetApplicationLogic() == nullptr);

  vtkNew<vtkKivoApplicationLogic> plain;
  logic->SetKivoApplicationLogic(plain);
  // A base class application logic is accepted by the setter, but GetApplicationLogic answers only
  // with a vtkOrvexApplicationLogic and so stays null.
  QVERIFY(logic->GetApplicationLogic() == nullptr);
  vtkNew<vtkOrvexApplicationLogic> application;
  logic->SetKivoApplicationLogic(application);
  QCOMPARE(logic->GetApplicationLogic(), application.GetPointer());

  int modified = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&modified);
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  // Attached after the application logic was set, so it counts changes of the share directory
  // alone. Two calls with the same path must give one event.
  logic->AddObserver(vtkCommand::ModifiedEvent, counter);
  QVERIFY(logic->GetModuleShareDirectory().empty());
  const std::string share = vtkOrvexApplicationLogic::GetModuleShareDirectory(
    "Foo", "/opt/Halvane/lib/Halvane-5.5/qt-loadable-modules/libqOrvexFooModule.so");
  logic->SetModuleShareDirectory(share);
  logic->SetModuleShareDirectory(share);
  QCOMPARE(logic->GetModuleShareDirectory(), share);
  QCOMPARE(modified, 1);
}

//----------------------------------------------------------------------------
// The order in which the application sets up its logics at start-up.
void vtkOrvexApplicationLogicTest::startUpWiresTheDataIOSet()
{
  vtkNew<vtkOrvexApplicationLogic> application;
  vtkNew<vtkKivoRemoteIOLogic> remote;
  vtkNew<vtkDataIOManagerLogic> dataIO;
  int modified = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&modified);
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  // Attached before any wiring, so the later counts cover each step of the set-up.
  dataIO->AddObserver(vtkCommand::ModifiedEvent, counter);

  dataIO->SetKivoApplicationLogic(application);
  dataIO->SetAndObserveDataIOManager(remote->GetDataIOManager());
  // The same manager again takes the early return, so the event count stays at 1 and no further
  // reference is taken. The 2 references are those of the remote logic and the data IO logic.
  dataIO->SetAndObserveDataIOManager(remote->GetDataIOManager());
  QCOMPARE(dataIO->GetDataIOManager(), remote->GetDataIOManager());
  QCOMPARE(remote->GetDataIOManager()->GetReferenceCount(), 2);
  QCOMPARE(modified, 1);

  vtkNew<vtkKivoScene> scene;
  application->SetKivoScene(scene);
  // One call has to connect both sides: the data IO logic gets the scene, and the scene gets the
  // manager that logic already holds. The manager must therefore be set first.
  application->SetKivoSceneDataIO(scene, remote, dataIO);
  QCOMPARE(dataIO->GetKivoScene(), scene.GetPointer());
  QCOMPARE(scene->GetDataIOManager(), dataIO->GetDataIOManager());
  QCOMPARE(dataIO->GetKivoApplicationLogic(),
           static_cast<vtkKivoApplicationLogic*>(application.GetPointer()));

  QCOMPARE(modified, 2); // the manager, then the scene

  // Null differs from the held manager, so clearing it is a change too and raises the third event.
  dataIO->SetAndObserveDataIOManager(nullptr);
  QVERIFY(dataIO->GetDataIOManager() == nullptr);
  QCOMPARE(modified, 3);
}

// Creates a core application without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(vtkOrvexApplicationLogicTest)
#include "vtkOrvexApplicationLogicTest.moc"
