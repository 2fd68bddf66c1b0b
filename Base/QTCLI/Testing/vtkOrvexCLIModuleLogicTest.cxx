// Runs of command-line module nodes in the core application: its scene, its application logic
// with the processing thread, and the test modules as real child processes and in-process calls.

#include "vtkOrvexCLIModuleLogic.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"
#include "qOrvexCoreApplication.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoROIListNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexTask.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMultiThreader.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
/// Records every text VTK's output window is given, from any thread.
class RecordingWindow : public vtkOutputWindow
{
public:
  static RecordingWindow* New() { VTK_STANDARD_NEW_BODY(RecordingWindow); }
  vtkTypeMacro(RecordingWindow, vtkOutputWindow);
  // Every severity goes into one list, so a test can search for a message without knowing how it
  // was reported. The base class's display is replaced, so the texts are printed only when
  // cleanup() does so.
  void DisplayText(const char* text) override { this->Record(text); }
  void DisplayErrorText(const char* text) override { this->Record(text); }
  void DisplayWarningText(const char* text) override { this->Record(text); }
  void DisplayGenericWarningText(const char* text) override { this->Record(text); }
  void DisplayDebugText(const char* text) override { this->Record(text); }

  QString All()
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    return this->Texts.join("\n");
  }
  // Drops the hook along with the texts, so a hook whose captures belonged to an earlier test is
  // not called in the next one.
  void Clear()
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    this->Texts.clear();
    this->Hook = nullptr;
  }
  /// Called, on the reporting thread, with every text.
  void SetHook(std::function<void(const QString&)> hook)
  {
    std::lock_guard<std::mutex> lock(this->Mutex);
    // A nullptr gives an empty function, which Record() tests for. A text being handled on another
    // thread at this moment may still run its copy of the old hook.
    this->Hook = std::move(hook);
  }

private:
  std::function<void(const QString&)> Hook;
  // Stores the text and copies the hook under the lock, then calls the copy without it. A hook
  // that caused another VTK message would otherwise enter Record() again on the same thread and
  // lock the non-recursive mutex twice.
  void Record(const char* text)
  {
    std::function<void(const QString&)> hook;
    {
      std::lock_guard<std::mutex> lock(this->Mutex);
      this->Texts << QString::fromUtf8(text);
      hook = this->Hook;
    }
    if (hook)
    {
      hook(QString::fromUtf8(text));
    }
  }
  std::mutex Mutex;
  QStringList Texts;
};

/// The statuses a node announces with ModifiedEvent, and whether any came off the GUI thread.
struct StatusLog
{
  // Passes the log itself as client data, so the log must stay at its address while it observes.
  // The node is not kept alive by it.
  explicit StatusLog(vtkKivoCommandLineModuleNode* node)
    : Node(node)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      {
        auto* log = static_cast<StatusLog*>(clientData);
        const int status = log->Node->GetStatus();
        // ModifiedEvent also comes for changes other than the status, so a repeat of the last
        // value is skipped. A return to an earlier status is still recorded: 0, 1, 1, 2, 0 becomes
        // 0, 1, 2, 0.
        if (log->Statuses.isEmpty() || log->Statuses.last() != status)
        {
          log->Statuses << status;
        }
        if (QThread::currentThread() != qApp->thread())
        {
          log->OffGUIThread = true;
        }
      });
    node->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  // Node must still be valid here. It is, for a log local to a test, because cleanup() clears the
  // scene only after the test function has returned.
  ~StatusLog() { this->Node->RemoveObserver(this->Command); }
  vtkKivoCommandLineModuleNode* Node;
  vtkNew<vtkCallbackCommand> Command;
  QList<int> Statuses;
  bool OffGUIThread = false;
};

/// A task that holds the processing thread until released, so that what is queued behind it
/// is seen waiting.
class ProcessingThreadBlocker : public vtkObject
{
public:
  static ProcessingThreadBlocker* New() { VTK_STANDARD_NEW_BODY(ProcessingThreadBlocker); }
  vtkTypeMacro(ProcessingThreadBlocker, vtkObject);
  // Runs on the processing thread; the unused argument only fits the task's function type. Started
  // tells the GUI thread that the task has been reached and Released ends the loop. Both are
  // atomic because the two threads share them without a lock.
  void Block(void*)
  {
    this->Started = true;
    // With Released set beforehand the loop is not entered and the task ends at once, which
    // waitForProcessingThread() relies on.
    while (!this->Released)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Wraps Block() in a task and queues it. True says only that the task was accepted; a caller
  // waits for Started to know that the processing thread has reached it.
  bool Schedule(vtkOrvexApplicationLogic* application)
  {
    vtkNew<vtkOrvexTask> task;
    task->SetTaskFunction(
      this, static_cast<vtkOrvexTask::TaskFunctionPointer>(&ProcessingThreadBlocker::Block),
      nullptr);
    return application->ScheduleTask(task) != 0;
  }
  std::atomic<bool> Started{ false };
  std::atomic<bool> Released{ false };
};

/// Child processes of this process that still exist (zombies included), by program name.
QStringList ChildProcesses()
{
  QStringList children;
  const QString parent = QString::number(::getpid());
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs))
  {
    // Folders of /proc that are no processes mostly have no such file to open, and a process may
    // end between the listing and this line. Both cases are skipped.
    QFile stat("/proc/" + entry + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
    {
      continue;
    }
    const QString text = QString::fromUtf8(stat.readAll());
    // The program name stands in brackets and may itself hold spaces or brackets, so the last
    // closing one ends it. For "42 (a) b) S 7 1" the rest splits into S, 7 and 1, and index 1 is
    // the parent's process ID.
    const int close = text.lastIndexOf(')');
    const QStringList fields = text.mid(close + 2).split(' ');
    // close is -1 for text without a bracket, such as that of /proc/./stat, which the listing also
    // yields. The state field is not looked at, so zombies count as children.
    if (close > 0 && fields.size() > 1 && fields.at(1) == parent)
    {
      // The kernel cuts this name at 15 characters. TestThreshold has 13 and comes through whole.
      children << text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
    }
  }
  return children;
}

/// The arguments a run of the test program recorded (its own path first) and, last, what it saw
/// of ITK_AUTOLOAD_PATH.
QStringList ReadRecord(const QString& fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
  {
    // A missing record gives an empty list, so a test that expects a run to have happened sees a
    // wrong size, not an error.
    return {};
  }
  QStringList entries;
  // Null bytes separate the entries, the one byte an argument cannot hold, so spaces, line breaks
  // and empty arguments come back unchanged.
  for (const QByteArray& entry : file.readAll().split('\0'))
  {
    entries << QString::fromUtf8(entry);
  }
  return entries;
}
} // namespace

// The tests share one application, scene, processing thread and temporary folder, so init() and
// cleanup() bring these back to a known state around each data row. A typical test builds a
// description, gets a logic from makeLogic(), sets parameters on a node in the scene and runs it
// with Apply() or ApplyAndWait(). It then compares the node's status, the captured messages and
// the arguments that the child process recorded.
class vtkOrvexCLIModuleLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls this once before the first test, and init() and cleanup() around each data row.
  void initTestCase();
  void init();
  void cleanup();
  void newLogicHasItsSettingsAndCreatesNodes();
  void applyRunsOnTheProcessingThread();
  // Qt Test pairs a slot ending in _data with the slot of the same name without it, and calls that
  // one once for each row added here.
  void applyAndWaitLoadsBeforeReturning_data();
  void applyAndWaitLoadsBeforeReturning();
  void updatingDisplay_data();
  void updatingDisplay();
  void shellTextReachesTheProgramAsOneArgument();
  void childEndings_data();
  void childEndings();
  void cancelEndsTheChild_data();
  void cancelEndsTheChild();
  void killProcessesNeverBlocks();
  void quittingKillsTheChild();
  void autoLoadPathIsEmptyForTheChild_data();
  void autoLoadPathIsEmptyForTheChild();
  void argumentsAsTheProgramReceivesThem_data();
  void argumentsAsTheProgramReceivesThem();
  void temporaryNamesInAPrivateFolder_data();
  void temporaryNamesInAPrivateFolder();
  void unbuildableArguments_data();
  void unbuildableArguments();
  void progressElements();
  void inProcessRunOnTheProcessingThread();
  void inProcessEndings_data();
  void inProcessEndings();
  void autoRunRequests_data();
  void autoRunRequests();
  void temporaryFileNames_data();
  void temporaryFileNames();
  void hiddenParameters_data();
  void hiddenParameters();
  void coordinateSystems_data();
  void coordinateSystems();
  void readBack_data();
  void readBack();
  void cancelledRunLoadsNothing_data();
  void cancelledRunLoadsNothing();
  void cancelWhileInputsAreWrittenIsKept();
  void transformsTravelInTheMiniScene();
  void pointsAndRegions_data();
  void pointsAndRegions();
  void pointFilesKeepTheirCoordinateSystem();

private:
  // Parses a module's XML. An unreadable file gives a default description, which a caller notices
  // only by its missing content, such as the title.
  static ModuleDescription readDescription(const QString& xmlFile);
  /// A description of the test program with the given parameters elements.
  static ModuleDescription programDescription(const QString& parameters);
  // Makes the description the logic's default, so nodes it creates start with that module's
  // parameters, and ties the logic to the shared application logic, on whose processing thread
  // Apply() runs them.
  vtkSmartPointer<vtkOrvexCLIModuleLogic> makeLogic(const ModuleDescription& description);
  // Adds to the parsed XML what a run needs beyond it: the type CommandLineModule, which makes the
  // run a child process, and the program to start.
  ModuleDescription thresholdDescription();
  // Needs InvertLibrary, opened in initTestCase(). The type SharedObjectModule and a target
  // holding the entry point's address make the run a call inside this process.
  ModuleDescription invertDescription();
  /// A 4 x 4 x 3 volume of doubles counting 0 to 47, in the scene.
  vtkKivoScalarVolumeNode* addVolume(bool withImage = true);
  // Gives names, not full paths, of the run folders still present. An empty list after a run shows
  // that the run removed its own.
  QStringList runFolders() const;
  /// True once every task queued before has ended.
  bool waitForProcessingThread();

  // This pointer and the next are borrowed from the application object that main() creates before
  // the test object and destroys after it.
  vtkKivoScene* Scene = nullptr;
  vtkOrvexApplicationLogic* ApplicationLogic = nullptr;
  // Serves as the application logic's temporary path, so the folders of runs can be counted here.
  // It also holds the record file.
  QTemporaryDir Temporary;
  // Path handed to the test program in HALVANE_CLI_RECORD. init() deletes the file, so a record
  // found in a test comes from a run of that test.
  QString Record;
  // Handle from dlopen. Descriptions carry the address of a function in this library, so it has to
  // stay loaded while a logic may call it.
  void* InvertLibrary = nullptr;
  vtkNew<RecordingWindow> Messages;
  // The window in place before init(), put back by cleanup(). The smart pointer keeps it alive
  // meanwhile, because SetInstance() gives up the reference to the window it replaces.
  vtkSmartPointer<vtkOutputWindow> PreviousWindow;
};

//----------------------------------------------------------------------------
ModuleDescription vtkOrvexCLIModuleLogicTest::readDescription(const QString& xmlFile)
{
  QFile file(xmlFile);
  ModuleDescription description;
  if (!file.open(QIODevice::ReadOnly))
  {
    return description;
  }
  ModuleDescriptionParser parser;
  parser.Parse(file.readAll().toStdString(), description);
  return description;
}

//----------------------------------------------------------------------------
ModuleDescription vtkOrvexCLIModuleLogicTest::programDescription(const QString& parameters)
{
  // The elements are inserted as they are, so callers must pass well-formed XML. An empty string
  // gives a module without parameters.
  const QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<executable>\n"
                      "<category>Testing</category>\n<title>Test Program</title>\n" +
                      parameters + "</executable>\n";
  ModuleDescription description;
  ModuleDescriptionParser parser;
  parser.Parse(xml.toStdString(), description);
  description.SetType("CommandLineModule");
  description.SetTarget(TEST_PROGRAM);
  return description;
}

//----------------------------------------------------------------------------
ModuleDescription vtkOrvexCLIModuleLogicTest::thresholdDescription()
{
  ModuleDescription description = readDescription(TESTTHRESHOLD_XML);
  description.SetType("CommandLineModule");
  description.SetTarget(TESTTHRESHOLD_PROGRAM);
  return description;
}

//----------------------------------------------------------------------------
ModuleDescription vtkOrvexCLIModuleLogicTest::invertDescription()
{
  ModuleDescription description = readDescription(TESTINVERT_XML);
  description.SetType("SharedObjectModule");
  char target[64];
  // Writes the address as text after "orvex:", for example orvex:0x7f0000001000, which takes 20
  // characters. The buffer of 64 leaves room, and snprintf would cut the text, not overrun.
  std::snprintf(target, sizeof(target), "orvex:%p", dlsym(this->InvertLibrary, "ModuleEntryPoint"));
  description.SetTarget(target);
  return description;
}

//----------------------------------------------------------------------------
vtkSmartPointer<vtkOrvexCLIModuleLogic> vtkOrvexCLIModuleLogicTest::makeLogic(
  const ModuleDescription& description)
{
  auto logic = vtkSmartPointer<vtkOrvexCLIModuleLogic>::New();
  logic->SetDefaultModuleDescription(description);
  logic->SetKivoApplicationLogic(this->ApplicationLogic);
  logic->SetKivoScene(this->Scene);
  return logic;
}

//----------------------------------------------------------------------------
vtkKivoScalarVolumeNode* vtkOrvexCLIModuleLogicTest::addVolume(bool withImage)
{
  vtkNew<vtkKivoScalarVolumeNode> volume;
  // Without an image the volume is an empty output node, so GetImageData() tells after a run
  // whether a result was loaded into it.
  if (withImage)
  {
    vtkNew<vtkImageData> image;
    image->SetDimensions(4, 4, 3);
    image->AllocateScalars(VTK_DOUBLE, 1);
    auto* values = static_cast<double*>(image->GetScalarPointer());
    // The 48 values lie with x running fastest, so the point (x, y, z) holds x + 4y + 16z: (1, 1,
    // 0) holds 5 and (3, 3, 2) holds 3 + 12 + 32 = 47. The tests on results rely on this.
    for (int i = 0; i < 48; ++i)
    {
      values[i] = i;
    }
    volume->SetAndObserveImageData(image);
  }
  // The scene takes its own reference, which keeps the returned pointer valid after the local
  // vtkNew has released its one.
  this->Scene->AddNode(volume);
  return volume;
}

//----------------------------------------------------------------------------
QStringList vtkOrvexCLIModuleLogicTest::runFolders() const
{
  return QDir(this->Temporary.path()).entryList({ "OrvexCLI-*" }, QDir::Dirs);
}

//----------------------------------------------------------------------------
bool vtkOrvexCLIModuleLogicTest::waitForProcessingThread()
{
  // Queues a task that ends at once and waits up to 20 seconds for it to start. The processing
  // thread takes tasks one after another, so its start shows that the earlier ones are over.
  vtkNew<ProcessingThreadBlocker> barrier;
  barrier->Released = true;
  // qWaitFor keeps the event loop turning, so requests that earlier runs send to the GUI thread
  // are served during the wait.
  return barrier->Schedule(this->ApplicationLogic) &&
         QTest::qWaitFor([&barrier]() { return barrier->Started.load(); }, 20000);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::initTestCase()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  QVERIFY(application);
  this->Scene = application->kivoScene();
  this->ApplicationLogic = application->applicationLogic();
  QVERIFY(this->Scene);
  QVERIFY(this->ApplicationLogic);
  // Checked up front, because Apply() and waitForProcessingThread() depend on this thread.
  QVERIFY(this->ApplicationLogic->IsProcessingThreadRunning());
  this->ApplicationLogic->SetTemporaryPath(this->Temporary.path().toUtf8());
  this->Record = this->Temporary.filePath("record");
  // RTLD_NOW resolves the library's symbols here, so a missing one fails the setup and not a later
  // run. RTLD_LOCAL keeps its names out of the lookup of other libraries.
  this->InvertLibrary = dlopen(TESTINVERT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  QVERIFY2(this->InvertLibrary, dlerror());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::init()
{
  // Nothing of an earlier test runs on: tests observe the application logic freely.
  QVERIFY(this->waitForProcessingThread());
  // Taken before Messages is installed. Afterwards GetInstance() would return Messages itself, and
  // cleanup() could not restore the earlier window.
  this->PreviousWindow = vtkOutputWindow::GetInstance();
  vtkOutputWindow::SetInstance(this->Messages);
  this->Messages->Clear();
  QFile::remove(this->Record);
  qputenv("HALVANE_CLI_RECORD", this->Record.toUtf8());
  // The child inherits this process's environment, and some tests set variables that change what
  // the test program does. Without the removal they would carry over into later tests.
  qunsetenv("HALVANE_CLI_CHUNKS");
  qunsetenv("HALVANE_CLI_HANDSHAKE");
  qunsetenv("HALVANE_CLI_EXIT");
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::cleanup()
{
  vtkOutputWindow::SetInstance(this->PreviousWindow);
  // Printed once the usual window is back, and only for a failed test. noquote() keeps the line
  // breaks of the texts.
  if (QTest::currentTestFailed())
  {
    qWarning().noquote() << this->Messages->All();
  }
  this->Scene->Clear(0);
  // Every run leaves its folder behind only when asked to keep its files.
  for (const QString& folder : this->runFolders())
  {
    QDir(this->Temporary.filePath(folder)).removeRecursively();
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::newLogicHasItsSettingsAndCreatesNodes()
{
  vtkNew<vtkOrvexCLIModuleLogic> logic;
  QVERIFY(logic->IsA("vtkOrvexModuleLogic"));
  QCOMPARE(logic->GetDeleteTemporaryFiles(), 1);
  QCOMPARE(logic->GetAllowInMemoryTransfer(), 1);
  QCOMPARE(logic->GetRedirectModuleStreams(), 1);

  // Without a scene there is nothing to create nodes in.
  QVERIFY(!logic->CreateNode());
  QVERIFY(!logic->CreateNodeInScene());

  // The modified time shows which setters announce a change. The in-memory setting is expected to
  // leave it alone, while DeleteTemporaryFilesOff() has to raise it.
  const vtkMTimeType before = logic->GetMTime();
  logic->SetAllowInMemoryTransfer(0);
  QCOMPARE(logic->GetAllowInMemoryTransfer(), 0);
  QCOMPARE(logic->GetMTime(), before);
  logic->DeleteTemporaryFilesOff();
  QCOMPARE(logic->GetDeleteTemporaryFiles(), 0);
  QVERIFY(logic->GetMTime() > before);
  const vtkMTimeType afterChange = logic->GetMTime();
  // Setting the value that is already there must not raise the time again, so observers hear
  // nothing when nothing changed.
  logic->DeleteTemporaryFilesOff();
  QCOMPARE(logic->GetMTime(), afterChange);
  logic->RedirectModuleStreamsOff();
  QCOMPARE(logic->GetRedirectModuleStreams(), 0);

  ModuleDescription description = readDescription(TESTTHRESHOLD_XML);
  QCOMPARE(QString::fromStdString(description.GetTitle()), QString("Test Threshold"));
  logic->SetDefaultModuleDescription(description);
  // Changes the default in the logic's own description before any node exists. The node created
  // below must start with 2.5.
  logic->SetDefaultParameterValue("threshold", "2.5");
  QCOMPARE(logic->GetDefaultParameterValue("threshold"), std::string("2.5"));
  QCOMPARE(logic->GetDefaultModuleDescription().GetParameterValue("threshold"), std::string("2.5"));

  logic->SetKivoScene(this->Scene);
  vtkSmartPointer<vtkKivoCommandLineModuleNode> node;
  // CreateNode() returns a node that the caller owns, so TakeReference adopts that reference. A
  // plain assignment would add a second one and the node would never be freed.
  node.TakeReference(logic->CreateNode());
  QVERIFY(node);
  QVERIFY(!node->GetScene());
  QCOMPARE(QString(node->GetName()), QString("Test Threshold"));
  QCOMPARE(node->GetParameterAsString("threshold"), std::string("2.5"));

  vtkKivoCommandLineModuleNode* inScene = logic->CreateNodeInScene();
  QVERIFY(inScene);
  QCOMPARE(inScene->GetScene(), this->Scene);
  // A count of 1 means that the scene is the sole owner, so the caller of CreateNodeInScene() has
  // nothing to release.
  QCOMPARE(inScene->GetReferenceCount(), 1);
  vtkSmartPointer<vtkKivoCommandLineModuleNode> second;
  second.TakeReference(logic->CreateNode());
  // The default name is now in use in the scene, so the next node has to get a different one.
  QVERIFY(QString(second->GetName()) != QString(inScene->GetName()));
  this->Scene->RemoveNode(inScene);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::applyRunsOnTheProcessingThread()
{
  auto logic = this->makeLogic(this->thresholdDescription());
  vtkKivoScalarVolumeNode* input = this->addVolume();
  vtkKivoScalarVolumeNode* output = this->addVolume(false);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", input);
  node->SetParameterAsNode("outputVolume", output);
  // The input holds 0 to 47, and 5 to 47 are 43 values, the aboveCount expected at the end. The
  // threshold itself thus counts as above.
  node->SetParameterAsDouble("threshold", 5);
  // Slow enough that the running status is announced on its own, not merged with the next.
  node->SetParameterAsDouble("sliceDelay", 0.2);
  // Old texts are put in so that the empty ones compared right after Apply() show that Apply()
  // clears them before the run begins.
  node->SetOutputText("earlier output");
  node->SetErrorText("earlier errors");

  // Each processed request of the node's run: the status it left the node in.
  QList<int> afterRequests;
  // Created after the parameters are set, so their Modified events are not recorded and the log
  // begins with what Apply() causes.
  StatusLog log(node);
  vtkNew<vtkCallbackCommand> requestReport;
  struct Report
  {
    QList<int>* After;
    vtkKivoCommandLineModuleNode* Node;
  } report{ &afterRequests, node };
  requestReport->SetClientData(&report);
  // SetCallback takes a plain function pointer, so the lambda cannot capture anything. The list
  // and the node reach it through the client data.
  requestReport->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void*)
    {
      auto* r = static_cast<Report*>(clientData);
      r->After->append(r->Node->GetStatus());
    });
  // After the logic's own handler.
  const unsigned long tag = this->ApplicationLogic->AddObserver(
    vtkOrvexApplicationLogic::RequestProcessedEvent, requestReport, -1.0f);

  // Queued behind a task that holds the processing thread, the run is seen scheduled.
  vtkNew<ProcessingThreadBlocker> blocker;
  QVERIFY(blocker->Schedule(this->ApplicationLogic));
  QTRY_VERIFY(blocker->Started);
  logic->Apply(node, true);
  // Apply() sets this status on the calling thread, so it can be read at once, without turning the
  // event loop.
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Scheduled));
  QCOMPARE(node->GetOutputText(), std::string());
  QCOMPARE(node->GetErrorText(), std::string());
  blocker->Released = true;
  // The QTRY macros turn the event loop while waiting. The requests of the processing thread are
  // served there, and without that the run would stay at Completing.
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed), 30000);
  // The task may still be using the application logic when the status is already Completed, so its
  // end is awaited before an observer is removed.
  QVERIFY(this->waitForProcessingThread());
  this->ApplicationLogic->RemoveObserver(tag);

  // Writing the "UpdateDisplay" attribute announces the idle node once more.
  QTRY_COMPARE(log.Statuses, (QList<int>{ 0, 1, 2, 16, 32 }));
  QVERIFY(!log.OffGUIThread);
  // The output volume, the returned values and the volume's place in the hierarchy: only the
  // last request completes the node.
  QVERIFY(afterRequests.size() >= 2);
  // i + 1 leaves out the last request: with three requests, entries 0 and 1 must read Completing
  // and entry 2 is compared after the loop.
  for (int i = 0; i + 1 < afterRequests.size(); ++i)
  {
    QCOMPARE(afterRequests.at(i), int(vtkKivoCommandLineModuleNode::Completing));
  }
  QCOMPARE(afterRequests.last(), int(vtkKivoCommandLineModuleNode::Completed));
  QVERIFY(output->GetImageData());
  int dimensions[3];
  output->GetImageData()->GetDimensions(dimensions);
  QCOMPARE(QList<int>({ dimensions[0], dimensions[1], dimensions[2] }), QList<int>({ 4, 4, 3 }));
  // The point (0, 0, 0) held 0, below the threshold, and (1, 1, 0) held 1 + 4 = 5, exactly on it.
  // The results 0 and 1 show on which side of the line each falls.
  QCOMPARE(output->GetImageData()->GetScalarComponentAsDouble(0, 0, 0, 0), 0.0);
  QCOMPARE(output->GetImageData()->GetScalarComponentAsDouble(1, 1, 0, 0), 1.0);
  QCOMPARE(node->GetParameterAsString("aboveCount"), std::string("43"));
  QVERIFY(this->runFolders().isEmpty());
  QVERIFY(this->Messages->All().contains("Test Threshold completed without errors"));
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::applyAndWaitLoadsBeforeReturning_data()
{
  QTest::addColumn<bool>("updateDisplay");
  QTest::newRow("results shown") << true;
  QTest::newRow("results loaded without display") << false;
}

// ApplyAndWait() loads the results before it returns, so they are compared right after the call
// with no QTRY wait. Both rows load the output; updateDisplay decides only whether it becomes the
// active volume.
void vtkOrvexCLIModuleLogicTest::applyAndWaitLoadsBeforeReturning()
{
  QFETCH(bool, updateDisplay);
  auto logic = this->makeLogic(this->thresholdDescription());
  vtkKivoScalarVolumeNode* input = this->addVolume();
  vtkKivoScalarVolumeNode* output = this->addVolume(false);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", input);
  node->SetParameterAsNode("outputVolume", output);
  // Making the input active first lets the comparison after the run tell whether the selection
  // moved to the output or was left alone.
  this->ApplicationLogic->GetSelectionNode()->SetActiveVolumeID(input->GetID());
  StatusLog log(node);

  logic->ApplyAndWait(node, updateDisplay);

  // The run's own Modified events are still to be delivered; the data is in the scene already.
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  QCOMPARE(QString(node->GetAttribute("UpdateDisplay")), QString(updateDisplay ? "true" : "false"));
  QVERIFY(output->GetImageData());
  // No threshold is set, so the module's default applies, and with it all 48 values from 0 upwards
  // are counted.
  QCOMPARE(node->GetParameterAsString("aboveCount"), std::string("48"));
  QCOMPARE(QString(this->ApplicationLogic->GetSelectionNode()->GetActiveVolumeID()),
           QString(updateDisplay ? output->GetID() : input->GetID()));
  QTRY_VERIFY(log.Statuses.contains(32));
  // Checked after 32 has arrived, when an earlier announcement would already be in the log. A
  // waiting run is not queued, so it must not show as scheduled.
  QVERIFY(!log.Statuses.contains(1));
  QVERIFY(this->runFolders().isEmpty());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::updatingDisplay_data()
{
  QTest::addColumn<QString>("attribute");
  QTest::addColumn<bool>("updating");
  // A null QString means that the attribute is not set at all; the test recognises it with
  // isNull().
  QTest::newRow("missing attribute updates") << QString() << true;
  QTest::newRow("true updates") << "true" << true;
  QTest::newRow("capital False still updates") << "False" << true;
  QTest::newRow("0 still updates") << "0" << true;
  QTest::newRow("only false turns display off") << "false" << false;
}

// Needs neither a scene nor a run, as the answer depends only on the node's attribute.
void vtkOrvexCLIModuleLogicTest::updatingDisplay()
{
  QFETCH(QString, attribute);
  QFETCH(bool, updating);
  vtkNew<vtkOrvexCLIModuleLogic> logic;
  vtkNew<vtkKivoCommandLineModuleNode> node;
  if (!attribute.isNull())
  {
    node->SetAttribute("UpdateDisplay", attribute.toUtf8());
  }
  QCOMPARE(logic->IsCommandLineModuleNodeUpdatingDisplay(node), updating);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::shellTextReachesTheProgramAsOneArgument()
{
  QTemporaryDir work;
  const QString previous = QDir::currentPath();
  // The working folder becomes an empty one, because a shell that interpreted the text would
  // create its files there. The listing at the end must still be empty.
  QDir::setCurrent(work.path());
  auto logic = this->makeLogic(this->thresholdDescription());
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", this->addVolume());
  // Each part would leave a file if a shell read it: the command after the semicolon, the two
  // kinds of command substitution and the redirection.
  const std::string text = "a b; touch X $(touch Y) `touch Z` > W";
  node->SetParameterAsString("text", text);
  logic->ApplyAndWait(node, true);
  // Restored before the first comparison. A failing QCOMPARE returns from the function at once and
  // would leave later tests in a folder that has been removed.
  QDir::setCurrent(previous);

  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  // The module sends back the text it received, so equality shows that it survived the way there
  // as an argument and the way back as a returned value.
  QCOMPARE(node->GetParameterAsString("echoedText"), text);
  QCOMPARE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  QCOMPARE(QDir(this->Temporary.path()).entryList({ "X", "Y", "Z", "W" }), QStringList());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::childEndings_data()
{
  QTest::addColumn<QString>("failure");
  QTest::addColumn<int>("status");
  // message is searched for in the window's texts, while errorText must equal the node's text
  // exactly. They differ for plain standard error, where the window adds a heading.
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("errorText");
  QTest::newRow("exit status 3 completes with errors")
    << "exit 3" << 96 << "Test Threshold completed with errors"
    << "Test Threshold completed with errors";
  QTest::newRow("a crash is a fault and the application runs on")
    << "crash" << 96 << "Test Threshold terminated with a fault"
    << "Test Threshold terminated with a fault";
  QTest::newRow("standard error alone is no failure")
    << "standard error" << 32 << "Test Threshold standard error:\n\nTestThreshold: asked to"
    << "TestThreshold: asked to write to standard error\n";
}

void vtkOrvexCLIModuleLogicTest::childEndings()
{
  QFETCH(QString, failure);
  QFETCH(int, status);
  QFETCH(QString, message);
  QFETCH(QString, errorText);
  auto logic = this->makeLogic(this->thresholdDescription());
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", this->addVolume());
  node->SetParameterAsString("failure", failure.toStdString());
  logic->ApplyAndWait(node, true);
  QCOMPARE(node->GetStatus(), status);
  QVERIFY2(this->Messages->All().contains(message), qPrintable(this->Messages->All()));
  QCOMPARE(QString::fromStdString(node->GetErrorText()), errorText);
  QVERIFY(this->runFolders().isEmpty());
  // A child that has ended stays listed as a zombie until it is waited for. An empty list shows
  // that the run did so, after a crash too.
  QVERIFY(ChildProcesses().isEmpty());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::cancelEndsTheChild_data()
{
  QTest::addColumn<QString>("failure");
  QTest::newRow("a child that hangs with its output open") << "hang";
  // Once the output is closed there is nothing left to read, so the run has to go on watching for
  // a cancel while it waits for the child to exit.
  QTest::newRow("a child that closed its output and hangs") << "close and hang";
}

void vtkOrvexCLIModuleLogicTest::cancelEndsTheChild()
{
  QFETCH(QString, failure);
  auto logic = this->makeLogic(this->thresholdDescription());
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", this->addVolume());
  node->SetParameterAsString("failure", failure.toStdString());
  logic->Apply(node, true);
  // Waits for the process itself, so that the cancel below meets a child that really has to be
  // ended.
  QTRY_COMPARE_WITH_TIMEOUT(ChildProcesses(), QStringList("TestThreshold"), 20000);
  QTRY_COMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Running));

  QElapsedTimer clock;
  clock.start();
  // Cancel() only asks. The run notices it on the processing thread and ends the child, so the
  // status is waited for. The child hangs by itself, so without that it would not change.
  node->Cancel();
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Cancelled), 5000);
  qInfo("Cancelled in %lld ms", clock.elapsed());
  // Killed, waited for and released: no child is left, not even a zombie.
  QCOMPARE(ChildProcesses(), QStringList());
  QVERIFY(this->runFolders().isEmpty());

  // The logic runs on.
  node->SetParameterAsString("failure", "none");
  // Uses the same node and logic again: nothing left from the cancelled run, such as its status,
  // may keep a new one from starting.
  logic->Apply(node, true);
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed), 20000);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::killProcessesNeverBlocks()
{
  auto logic = this->makeLogic(this->thresholdDescription());
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", this->addVolume());
  node->SetParameterAsString("failure", "close and hang");
  logic->Apply(node, true);
  QTRY_COMPARE_WITH_TIMEOUT(ChildProcesses(), QStringList("TestThreshold"), 20000);
  QTRY_COMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Running));
  // Ends the child without a cancel request on the node. The run therefore takes it as an abnormal
  // ending and completes with errors, where Cancel() would lead to Cancelled.
  logic->KillProcesses();
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(),
                            int(vtkKivoCommandLineModuleNode::CompletedWithErrors), 5000);
  QVERIFY(QString::fromStdString(node->GetErrorText()).contains("unknown termination (result="));
  QCOMPARE(ChildProcesses(), QStringList());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::quittingKillsTheChild()
{
  // An application logic of its own, whose processing thread this test stops as a quitting
  // application does; nobody serves its requests.
  vtkNew<vtkOrvexApplicationLogic> application;
  application->SetKivoScene(this->Scene);
  application->SetTemporaryPath(this->Temporary.path().toUtf8());
  // The run below is queued on this thread, apart from the shared one, so stopping it leaves the
  // other tests' processing thread alone.
  application->CreateProcessingThread();
  auto logic = vtkSmartPointer<vtkOrvexCLIModuleLogic>::New();
  logic->SetDefaultModuleDescription(this->thresholdDescription());
  logic->SetKivoApplicationLogic(application);
  logic->SetKivoScene(this->Scene);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", this->addVolume());
  node->SetParameterAsString("failure", "hang");
  logic->Apply(node, true);
  QTRY_COMPARE_WITH_TIMEOUT(ChildProcesses(), QStringList("TestThreshold"), 20000);
  // Running can be seen although nobody serves this application logic's requests, because the run
  // sets the status on the node directly.
  QTRY_COMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Running));
  // Returns only once the running task has ended.
  application->TerminateProcessingThread();
  // Plain comparisons are enough here, since the task has ended and no later step is awaited.
  QCOMPARE(ChildProcesses(), QStringList());
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::CompletedWithErrors));
  // Unties the logic from the local application logic while both still exist.
  logic->SetKivoApplicationLogic(nullptr);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::autoLoadPathIsEmptyForTheChild_data()
{
  QTest::addColumn<bool>("set");
  QTest::newRow("a set value comes back") << true;
  QTest::newRow("an unset variable stays unset") << false;
}

// Whatever this process has in the variable, the child must see no value. Afterwards this process
// must have it back as before, with unset kept apart from empty.
void vtkOrvexCLIModuleLogicTest::autoLoadPathIsEmptyForTheChild()
{
  QFETCH(bool, set);
  if (set)
  {
    qputenv("ITK_AUTOLOAD_PATH", "/some/plugins");
  }
  else
  {
    qunsetenv("ITK_AUTOLOAD_PATH");
  }
  auto logic = this->makeLogic(programDescription(""));
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  logic->ApplyAndWait(node, true);
  // Both facts are read and the variable removed before the first comparison, so a failing one
  // cannot leave the value behind for later tests.
  const bool stillSet = qEnvironmentVariableIsSet("ITK_AUTOLOAD_PATH");
  const QByteArray value = qgetenv("ITK_AUTOLOAD_PATH");
  qunsetenv("ITK_AUTOLOAD_PATH");
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  QCOMPARE(ReadRecord(this->Record).last(), QString("ITK_AUTOLOAD_PATH="));
  QCOMPARE(stillSet, set);
  // qgetenv() also returns an empty array for an unset variable, so this line alone could not tell
  // unset from empty. The comparison of stillSet does.
  QCOMPARE(value, QByteArray(set ? "/some/plugins" : ""));
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::argumentsAsTheProgramReceivesThem_data()
{
  QTest::addColumn<QString>("parameters");
  QTest::addColumn<bool>("withLocation");
  QTest::addColumn<QStringList>("arguments");
  auto group = [](const QString& inner) {
    return "<parameters><label>P</label><description>P</description>" + inner + "</parameters>\n";
  };
  // Sorted as text, 10 would come before 9, and the XML lists them in that order too. Neither text
  // order nor document order can therefore pass.
  QTest::newRow("indexes 10 and 9 come in numeric order")
    << group("<string><name>ten</name><label>Ten</label><index>10</index><default>ten</default>"
             "</string><string><name>nine</name><label>Nine</label><index>9</index>"
             "<default>nine</default></string>")
    << false << QStringList{ "nine", "ten" };
  // The flag's presence alone means true, so a false boolean has nothing to pass. By index its
  // place must be filled, or later arguments would move up.
  QTest::newRow("a false boolean gives nothing by flag and false by index")
    << group("<boolean><name>b</name><label>B</label><longflag>b</longflag><default>false"
             "</default></boolean><boolean><name>c</name><label>C</label><index>0</index>"
             "<default>false</default></boolean>")
    << false << QStringList{ "false" };
  QTest::newRow("a true boolean gives its flag alone")
    << group("<boolean><name>b</name><label>B</label><longflag>on</longflag><default>true"
             "</default></boolean>")
    << false << QStringList{ "--on" };
  // The empty value stays an argument of its own. If it were dropped, the argument after it would
  // be read as the integer's value.
  QTest::newRow("an integer without value gives its flag and an empty argument")
    << group("<integer><name>n</name><label>N</label><longflag>n</longflag></integer>") << false
    << QStringList{ "--n", "" };
  QTest::newRow("a string without value gives nothing")
    << group("<string><name>s</name><label>S</label><longflag>s</longflag></string>") << false
    << QStringList{};
  QTest::newRow("a short flag has one dash and a vector goes as stored")
    << group("<integer-vector><name>v</name><label>V</label><flag>v</flag><default>1,2,3"
             "</default></integer-vector>")
    << false << QStringList{ "-v", "1,2,3" };
  // The value is passed once for the flag and once for the index, and its space does not split it:
  // three arguments, not five.
  QTest::newRow("a flag and an index give both")
    << group("<string><name>s</name><label>S</label><longflag>s</longflag><index>0</index>"
             "<default>x y</default></string>")
    << false << QStringList{ "--s", "x y", "x y" };
  QTest::newRow("a location other than the target comes first")
    << group("<string><name>s</name><label>S</label><index>0</index><default>v</default>"
             "</string>")
    << true << QStringList{ "the-target", "v" };
}

void vtkOrvexCLIModuleLogicTest::argumentsAsTheProgramReceivesThem()
{
  QFETCH(QString, parameters);
  QFETCH(bool, withLocation);
  QFETCH(QStringList, arguments);
  ModuleDescription description = programDescription(parameters);
  if (withLocation)
  {
    // The location is the program that gets started, and the target then becomes its first
    // argument. The other rows set no location here, and their target is itself the program.
    description.SetLocation(TEST_PROGRAM);
    description.SetTarget("the-target");
  }
  auto logic = this->makeLogic(description);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  logic->ApplyAndWait(node, true);
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  QStringList received = ReadRecord(this->Record);
  // The program's path and the autoload entry are there even without arguments. Taking off the
  // first and last entry leaves exactly the arguments.
  QVERIFY(received.size() >= 2);
  QCOMPARE(received.takeFirst(), QString(TEST_PROGRAM));
  received.removeLast();
  QCOMPARE(received, arguments);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::temporaryNamesInAPrivateFolder_data()
{
  QTest::addColumn<bool>("deleteFiles");
  QTest::newRow("the folder goes with the run") << true;
  QTest::newRow("the folder stays whole when files are kept") << false;
}

// Reads the names a run makes up from the arguments the program received. The five entries are the
// program, --returnparameterfile, its file, the input image and the autoload entry.
void vtkOrvexCLIModuleLogicTest::temporaryNamesInAPrivateFolder()
{
  QFETCH(bool, deleteFiles);
  // The integer has neither flag nor index, so it adds no argument of its own. As a value to be
  // read back, it makes the run add --returnparameterfile.
  const QString parameters =
    "<parameters><label>P</label><description>P</description>"
    "<image><name>in</name><label>In</label><channel>input</channel><index>0</index></image>"
    "<integer><name>count</name><label>Count</label><channel>output</channel><default>0"
    "</default></integer></parameters>";
  auto logic = this->makeLogic(programDescription(parameters));
  logic->SetDeleteTemporaryFiles(deleteFiles ? 1 : 0);
  vtkKivoScalarVolumeNode* input = this->addVolume();
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("in", input);
  logic->ApplyAndWait(node, true);
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));

  QStringList received = ReadRecord(this->Record);
  QCOMPARE(received.size(), 5);
  QCOMPARE(received.at(1), QString("--returnparameterfile"));
  const QString folder = QFileInfo(received.at(2)).absolutePath();
  QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(this->Temporary.path()).absoluteFilePath());
  QVERIFY2(
    QRegularExpression("^OrvexCLI-[A-Za-z0-9]{6}$").match(QFileInfo(folder).fileName()).hasMatch(),
    qPrintable(folder));
  // This name keeps the digits of the process ID, for example 4321_ and ten letters or digits,
  // unlike the image's name below.
  QVERIFY2(QRegularExpression("^" + QString::number(::getpid()) + "_[A-Za-z0-9]{10}\\.params$")
             .match(QFileInfo(received.at(2)).fileName())
             .hasMatch(),
           qPrintable(received.at(2)));
  // The process ID and node ID with their digits coded as letters.
  QString codedPid = QString::number(::getpid());
  QString codedID = input->GetID();
  // Each digit becomes the letter that many places after A: process 4321 gives EDCB, and an ID
  // ending in Node10 ends in NodeBA. The list holds pointers so that one loop changes both strings
  // in place.
  for (QString* text : { &codedPid, &codedID })
  {
    for (QChar& c : *text)
    {
      if (c.isDigit())
      {
        c = QChar('A' + c.digitValue());
      }
    }
  }
  QCOMPARE(received.at(3), folder + "/" + codedPid + "_" + codedID + ".nrrd");
  QCOMPARE(this->runFolders().isEmpty(), deleteFiles);
  if (!deleteFiles)
  {
    // Qt keeps the bits of owner, user, group and other in one hexadecimal digit each, so 0x7777
    // covers all four. The expected flags make 0x7700, which requires the bits for group and other
    // to be clear.
    QCOMPARE(QFileInfo(folder).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadUser |
                                                         QFile::WriteUser | QFile::ExeUser);
    QVERIFY(QFileInfo::exists(received.at(3)));
    QVERIFY(QFileInfo::exists(received.at(2)));
    // The two files are the input image and the return parameter file.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::unbuildableArguments_data()
{
  QTest::addColumn<QString>("parameter");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("errorText");
  QTest::newRow("an index text without value leaves the node idle")
    << "<file><name>f</name><label>Some File</label><index>0</index></file>" << 0
    << "No value assigned to \"Some File\"";
  QTest::newRow("a point by index leaves the node idle")
    << "<point><name>p</name><label>P</label><index>0</index></point>" << 0
    << "Fiducials and ROIs are not currently supported as index arguments to modules.";
  // Unlike in the first row the parameter has a value, but no node with that ID is in the scene.
  QTest::newRow("an index image without node completes with errors")
    << "<image><name>i</name><label>Input</label><channel>input</channel><index>0</index>"
       "<default>vtkKivoScalarVolumeNode99</default></image>"
    << 96 << "No image data assigned to \"Input\"";
}

// These runs fail while the arguments are being put together, so no child starts. Hence no record
// is written, and a folder made for the run must be gone again.
void vtkOrvexCLIModuleLogicTest::unbuildableArguments()
{
  QFETCH(QString, parameter);
  QFETCH(int, status);
  QFETCH(QString, errorText);
  auto logic = this->makeLogic(programDescription(
    "<parameters><label>P</label><description>P</description>" + parameter + "</parameters>"));
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  // Output of an earlier run must disappear even when this one gets no further than its arguments.
  node->SetOutputText("earlier");
  logic->ApplyAndWait(node, true);
  QCOMPARE(node->GetStatus(), status);
  QCOMPARE(QString::fromStdString(node->GetErrorText()), errorText);
  QCOMPARE(node->GetOutputText(), std::string());
  QVERIFY(this->Messages->All().contains(errorText));
  QVERIFY(!QFileInfo::exists(this->Record));
  QVERIFY(this->runFolders().isEmpty());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::progressElements()
{
  QTemporaryDir handshake;
  qputenv("HALVANE_CLI_HANDSHAKE", handshake.path().toUtf8());
  // The bars cut the output into chunks 0 to 4. Chunk 2 ends inside an element, after 0.2, and
  // chunk 3 begins with the missing 5 and the closing tag. The test releases each chunk after the
  // first by calling next() with its number.
  qputenv("HALVANE_CLI_CHUNKS", "before\n<filter-progress>0.5</filter-progress>\n after\n|"
                                "<filter-progress>0.1</filter-progress>|"
                                "<filter-progress>0.2|"
                                "5</filter-progress><filter-name>A</filter-name>"
                                "<filter-comment>B</filter-comment>|end\n");
  auto logic = this->makeLogic(programDescription(""));
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  // Needed for the comparisons of the output text that are made while the run still lasts.
  node->StartContinuousOutputUpdate();
  ModuleProcessInformation* information = node->GetModuleDescription().GetProcessInformation();
  // Creates an empty file named after the chunk, the sign for the program to go on. The temporary
  // QFile closes it at once.
  auto next = [&](int i)
  { QFile(handshake.filePath(QString::number(i))).open(QIODevice::WriteOnly); };
  logic->Apply(node, true);

  QTRY_COMPARE_WITH_TIMEOUT(information->Progress, 0.5f, 20000);
  // Elements go with the white space after them.
  QTRY_COMPARE(QString::fromStdString(node->GetOutputText()), QString("before\nafter\n"));
  next(1);
  // Progress may go backwards: 0.1 after 0.5 is taken as reported.
  QTRY_COMPARE(information->Progress, 0.1f);
  next(2);
  // The value is taken although the closing tag has not arrived. Once the next chunk is in, the
  // same element reads 0.25.
  QTRY_COMPARE(information->Progress, 0.2f);
  // Each read is cleaned by itself: the element cut in two shows while the run lasts.
  QTRY_VERIFY(QString::fromStdString(node->GetOutputText()).endsWith("<filter-progress>0.2"));
  next(3);
  // 0.2 and 5 came in separate reads but now give one number. Progress is thus looked for in the
  // output gathered so far, while the shown text is cleaned read by read.
  QTRY_COMPARE(information->Progress, 0.25f);
  // The message is the content of the comment element, not of the name element just before it.
  QCOMPARE(QString(information->ProgressMessage), QString("B"));
  next(4);
  QTRY_COMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  // The text kept after the run is cleaned as a whole, so the element that was cut in two and
  // showed for a while is gone.
  QCOMPARE(QString::fromStdString(node->GetOutputText()), QString("before\nafter\nend\n"));
  QCOMPARE(information->Progress, 0.0f);
  node->EndContinuousOutputUpdate();
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::inProcessRunOnTheProcessingThread()
{
  auto logic = this->makeLogic(this->invertDescription());
  vtkKivoScalarVolumeNode* input = this->addVolume();
  vtkKivoScalarVolumeNode* output = this->addVolume(false);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", input);
  node->SetParameterAsNode("outputVolume", output);

  // The module fills the output node on the processing thread; its observers hear of it on
  // the GUI thread, with the node as caller.
  struct Events
  {
    QList<unsigned long> Ids;
    bool OffGUIThread = false;
    vtkObject* Expected = nullptr;
    bool OtherCaller = false;
  } events;
  events.Expected = output;
  vtkNew<vtkCallbackCommand> observer;
  observer->SetClientData(&events);
  observer->SetCallback(
    [](vtkObject* caller, unsigned long event, void* clientData, void*)
    {
      auto* e = static_cast<Events*>(clientData);
      e->Ids << event;
      // The |= keeps one wrong event on record through all the right ones that follow.
      e->OffGUIThread |= QThread::currentThread() != qApp->thread();
      e->OtherCaller |= caller != e->Expected;
    });
  output->AddObserver(vtkCommand::AnyEvent, observer);

  logic->Apply(node, true);
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed), 30000);
  output->RemoveObserver(observer);
  QVERIFY(events.Ids.contains(vtkCommand::ModifiedEvent));
  QVERIFY(!events.OffGUIThread);
  QVERIFY(!events.OtherCaller);

  QVERIFY(output->GetImageData());
  // The result counts down where the input counts up: 47 - 0 = 47 at the first point and 47 - 47 =
  // 0 at the last, (3, 3, 2).
  QCOMPARE(output->GetImageData()->GetScalarComponentAsDouble(0, 0, 0, 0), 47.0);
  QCOMPARE(output->GetImageData()->GetScalarComponentAsDouble(3, 3, 2, 0), 0.0);
  QCOMPARE(node->GetParameterAsString("slicesDone"), std::string("3"));

  char scene[32];
  // An in-memory reference names the scene by its address, then # and the node's ID. The address
  // is printed here with %p so that the expected text matches; 32 characters hold a 64-bit one
  // with room to spare.
  std::snprintf(scene, sizeof(scene), "%p", static_cast<void*>(this->Scene));
  const QString target = QString::fromStdString(node->GetModuleDescription().GetTarget());
  // Patterns are used only for what changes from run to run: the progress address, six characters
  // of the folder and ten of the file name. Both volumes appear as references, the output after
  // its flag and the input last, by its index.
  const QString expression = "Test Invert command line: \n\n" + QRegularExpression::escape(target) +
                             " --processinformationaddress 0x[0-9a-f]+ --returnparameterfile " +
                             QRegularExpression::escape(this->Temporary.path()) +
                             "/OrvexCLI-[A-Za-z0-9]{6}/" + QString::number(::getpid()) +
                             "_[A-Za-z0-9]{10}\\.params --outputVolume orvex:" + scene + "#" +
                             output->GetID() + " --sliceDelay 0 --failure none orvex:" + scene +
                             "#" + input->GetID() + " \n";
  QVERIFY2(QRegularExpression(expression).match(this->Messages->All()).hasMatch(),
           qPrintable(this->Messages->All()));
  // A volume written to disk would show this extension, so its absence confirms that both were
  // passed in memory.
  QVERIFY(!this->Messages->All().contains(".nrrd"));
  QVERIFY(this->runFolders().isEmpty());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::inProcessEndings_data()
{
  QTest::addColumn<QString>("failure");
  QTest::addColumn<bool>("withEntryPoint");
  QTest::addColumn<bool>("cancel");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("errorText");
  QTest::addColumn<QString>("message");
  QTest::newRow("a return of 3 completes with errors")
    << "return 3" << true << false << 96
    << "Test Invert returned 3 which probably indicates an error."
    << "Test Invert returned 3 which probably indicates an error.";
  QTest::newRow("an exception completes with errors and keeps what was written")
    << "throw" << true << false << 96
    << "TestInvert: throwing\nTest Invert terminated with an exception: "
    << "Test Invert standard error:\n\nTestInvert: throwing";
  // A cancel takes precedence over the way the module ended: here over an exception, in the next
  // row over an error value.
  QTest::newRow("an exception while cancelling is a cancel")
    << "throw" << true << true << 8 << "TestInvert: throwing\n"
    << "Test Invert cancelled.";
  QTest::newRow("a return of 3 while cancelling is a cancel")
    << "return 3" << true << true << 8 << ""
    << "ModuleType: SharedObjectModule";
  QTest::newRow("no entry point completes with errors")
    << "none" << false << false << 96 << "Test Invert has no entry point to call."
    << "Module reports that it is a Shared Object Module but does not have a shared object "
       "module target.";
}

// The module runs on this thread inside ApplyAndWait(), so an exception it throws would pass
// through the test function if the run did not catch it.
void vtkOrvexCLIModuleLogicTest::inProcessEndings()
{
  QFETCH(QString, failure);
  QFETCH(bool, withEntryPoint);
  QFETCH(bool, cancel);
  QFETCH(int, status);
  QFETCH(QString, errorText);
  QFETCH(QString, message);
  ModuleDescription description = this->invertDescription();
  if (!withEntryPoint)
  {
    description.SetTarget("");
  }
  auto logic = this->makeLogic(description);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", this->addVolume());
  node->SetParameterAsString("failure", failure.toStdString());

  // The run announces the running node through the application logic right before it calls
  // the module: a cancel there comes while the module runs. The waiting run is on this thread.
  vtkNew<vtkCallbackCommand> canceller;
  canceller->SetClientData(node);
  canceller->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void*)
    {
      auto* n = static_cast<vtkKivoCommandLineModuleNode*>(clientData);
      // The event may also come at other points of a run. The check picks the one before the
      // module call, and it keeps Cancel() from being called again once the status has changed.
      if (n->GetStatus() == vtkKivoCommandLineModuleNode::Running)
      {
        n->Cancel();
      }
    });
  unsigned long tag = 0;
  if (cancel)
  {
    tag =
      this->ApplicationLogic->AddObserver(vtkKivoApplicationLogic::RequestModifiedEvent, canceller);
  }
  logic->ApplyAndWait(node, true);
  if (cancel)
  {
    this->ApplicationLogic->RemoveObserver(tag);
  }
  QCOMPARE(node->GetStatus(), status);
  // Only the beginning is compared, because an exception's own wording may follow it.
  QVERIFY2(QString::fromStdString(node->GetErrorText()).startsWith(errorText),
           node->GetErrorText().c_str());
  QVERIFY2(this->Messages->All().contains(message), qPrintable(this->Messages->All()));
  QVERIFY(this->runFolders().isEmpty());
  // The process-wide streams are the application's again.
  std::ostringstream probe;
  std::streambuf* previous = std::cerr.rdbuf(probe.rdbuf());
  std::cerr.rdbuf(previous);
  QVERIFY(std::cout.good() && std::cerr.good());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::autoRunRequests_data()
{
  QTest::addColumn<bool>("sameModule");
  QTest::addColumn<bool>("autoRun");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("status");
  // Names the time the request carries: fresh has none, current has the node's parameter time, and
  // stale has the time from before the last change.
  QTest::addColumn<QString>("request");
  QTest::addColumn<bool>("posted");
  QTest::addColumn<int>("delay");
  // -1 marks rows where the run may already have moved the status on, so no fixed value can be
  // expected.
  QTest::addColumn<int>("statusAfter");
  QTest::addColumn<bool>("runs");
  QTest::newRow("a fresh request runs the node after its delay")
    << true << true << 0x10 << 0 << "fresh" << true << 20 << -1 << true;
  // A request that carries the current time has already waited, so it starts the run and is not
  // posted a second time.
  QTest::newRow("a request that comes back current runs the node")
    << true << true << 0x10 << 0 << "current" << false << 0 << -1 << true;
  // The request's time lies before the node's parameter time, so it was made for values the node
  // no longer has.
  QTest::newRow("a request older than a parameter change is dropped")
    << true << true << 0x10 << 0 << "stale" << false << 0 << 0 << false;
  QTest::newRow("without parameter or input bits nothing starts")
    << true << true << 0x01 << 0 << "fresh" << false << 0 << 0 << false;
  QTest::newRow("auto-run off starts nothing")
    << true << false << 0x10 << 0 << "fresh" << false << 0 << 0 << false;
  QTest::newRow("another module's node is ignored")
    << false << true << 0x10 << 0 << "fresh" << false << 0 << 0 << false;
  QTest::newRow("a busy node without 0x01 drops the request")
    << true << true << 0x10 << 2 << "fresh" << false << 0 << 2 << false;
  // 120 is the 100 ms added for a busy node plus the node's own delay of 20. The cancel moves the
  // status from 2 to 4.
  QTest::newRow("a busy node with 0x01 is cancelled and the request posted 100 ms later")
    << true << true << 0x11 << 2 << "fresh" << true << 120 << 4 << true;
  // The status is already 4, so there is nothing to cancel and only the node's own 20 ms apply.
  QTest::newRow("a cancelling node is posted again without another cancel")
    << true << true << 0x11 << 4 << "fresh" << true << 20 << 4 << true;
}

// Sends the logic one AutoRunEvent by hand. It then checks whether the request was posted again
// and with what delay, which status the node is left in, and whether a run follows.
void vtkOrvexCLIModuleLogicTest::autoRunRequests()
{
  QFETCH(bool, sameModule);
  QFETCH(bool, autoRun);
  QFETCH(int, mode);
  QFETCH(int, status);
  QFETCH(QString, request);
  QFETCH(bool, posted);
  QFETCH(int, delay);
  QFETCH(int, statusAfter);
  QFETCH(bool, runs);
  const QString parameters = "<parameters><label>P</label><description>P</description><string>"
                             "<name>s</name><label>S</label><longflag>s</longflag></string>"
                             "</parameters>";
  auto logic = this->makeLogic(programDescription(parameters));
  ModuleDescription other = programDescription(parameters);
  // The title is the only difference between the two descriptions, and it is enough to make a node
  // belong to another module.
  other.SetTitle("Other Program");
  auto otherLogic = vtkSmartPointer<vtkOrvexCLIModuleLogic>::New();
  otherLogic->SetDefaultModuleDescription(other);
  otherLogic->SetKivoScene(this->Scene);
  vtkKivoCommandLineModuleNode* node =
    sameModule ? logic->CreateNodeInScene() : otherLogic->CreateNodeInScene();
  // Read before the parameter change below, so it is older than the node's later time and can
  // serve as the stale request.
  const vtkMTimeType before = node->GetParameterMTime();
  node->SetParameterAsString("s", "changed");
  node->SetAutoRunDelay(20);
  node->SetAutoRunMode(mode);
  node->SetAutoRun(autoRun);
  if (status)
  {
    // Makes the node look busy without a task behind it, so nothing but the test itself will end
    // this state.
    node->SetStatus(status);
  }

  // Requests posted through the application logic: their delays, and their arrivals, which
  // carry the request time.
  struct Posted
  {
    vtkObject* Node;
    QList<unsigned int> Delays;
    int Arrivals = 0;
  } postedRequests{ node, {}, 0 };
  vtkNew<vtkCallbackCommand> postedObserver;
  postedObserver->SetClientData(&postedRequests);
  // Counts only events with call data. A request coming back through the application logic carries
  // its time, while the fresh one sent below carries null.
  postedObserver->SetCallback([](vtkObject*, unsigned long, void* clientData, void* callData)
                              { static_cast<Posted*>(clientData)->Arrivals += callData ? 1 : 0; });
  node->AddObserver(vtkKivoCommandLineModuleNode::AutoRunEvent, postedObserver, 1.0f);
  vtkNew<vtkCallbackCommand> postObserver;
  postObserver->SetClientData(&postedRequests);
  postObserver->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData)
    {
      auto* p = static_cast<Posted*>(clientData);
      const auto* request = static_cast<vtkKivoApplicationLogic::InvokeEventRequest*>(callData);
      // Other objects post events through the same application logic, so both the caller and the
      // event are compared.
      if (request && request->Caller == p->Node &&
          request->EventId == vtkKivoCommandLineModuleNode::AutoRunEvent)
      {
        p->Delays << request->Delay;
      }
    });
  const unsigned long postTag =
    this->ApplicationLogic->AddObserver(vtkKivoApplicationLogic::RequestInvokeEvent, postObserver);
  StatusLog log(node);

  void* callData = nullptr;
  if (request == "current")
  {
    // The time travels as the value of the pointer and is not an address to read from. The step
    // over uintptr_t gives the integer a pointer's width first.
    callData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(node->GetParameterMTime()));
  }
  else if (request == "stale")
  {
    callData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(before));
  }
  node->InvokeEvent(vtkKivoCommandLineModuleNode::AutoRunEvent, callData);
  // The event sent just above reached the observer too, and with current or stale data it was
  // counted. Nothing posted can have arrived yet, as the event loop has not turned since.
  postedRequests.Arrivals = 0;

  // Delayed requests are served in the order they are due: a later marker shows that every
  // request posted with a shorter delay has arrived.
  bool marked = false;
  vtkNew<vtkCallbackCommand> marker;
  marker->SetClientData(&marked);
  marker->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                      { *static_cast<bool*>(clientData) = true; });
  vtkNew<vtkObject> markerObject;
  markerObject->AddObserver(vtkCommand::UserEvent, marker);
  // 300 ms is longer than the largest delay the rows expect, 120 ms.
  this->ApplicationLogic->InvokeEventWithDelay(300, markerObject, vtkCommand::UserEvent, nullptr);
  QTRY_VERIFY(marked);

  QCOMPARE(postedRequests.Arrivals > 0, posted);
  QCOMPARE(!postedRequests.Delays.isEmpty(), posted);
  if (posted)
  {
    // A node that is still busy when its request comes back has it posted again, so there may be
    // several delays. The first is the one the row describes.
    QCOMPARE(postedRequests.Delays.first(), static_cast<unsigned int>(delay));
  }
  if (statusAfter >= 0)
  {
    QCOMPARE(node->GetStatus(), statusAfter);
  }
  if (status)
  {
    // The artificial run ends; a request still coming back now finds the node free.
    node->SetStatus(vtkKivoCommandLineModuleNode::Cancelled);
  }
  // Only a run completes the node; the processing thread may take it past "scheduled" before
  // that status is announced.
  if (runs)
  {
    QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed),
                              20000);
  }
  else
  {
    // These are the statuses from scheduled to completed, and a run would have left at least one
    // in the log. The log was started after the artificial status was set, so that does not count
    // as one.
    for (int runStatus : { 1, 2, 16, 32 })
    {
      QVERIFY(!log.Statuses.contains(runStatus));
    }
  }
  // Switched off before the node goes, so that a later change to it cannot ask for another run.
  node->SetAutoRun(false);
  node->RemoveObserver(postedObserver);
  // Observers of the application logic change only while the processing thread is idle.
  QVERIFY(this->waitForProcessingThread());
  this->ApplicationLogic->RemoveObserver(postTag);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::readBack_data()
{
  QTest::addColumn<QString>("parameters");
  // How many requests the application logic processes for the run's results. The last of them
  // completes the node.
  QTest::addColumn<int>("requests");
  QTest::addColumn<QString>("warning");
  QTest::addColumn<bool>("underTransform");
  QTest::addColumn<QString>("role");
  const QString in = "<image><name>in</name><label>In</label><channel>input</channel>"
                     "<longflag>in</longflag></image>";
  QTest::newRow("return parameters alone give one request that completes the node")
    << "<integer><name>count</name><label>C</label><channel>output</channel></integer>" << 1
    << QString() << false << QString();
  // The second request is the one that puts the volume under the transform. The rows whose
  // reference cannot be resolved stay at one.
  QTest::newRow("an output transform referring to the input volume takes the volume under it")
    << in + "<transform reference=\"in\"><name>xf</name><label>X</label><channel>output"
            "</channel><longflag>xf</longflag></transform>"
    << 2 << QString() << true << QString();
  QTest::newRow("a reference to an unknown parameter is warned about and skipped")
    << in + "<transform reference=\"nothing\"><name>xf</name><label>X</label><channel>output"
            "</channel><longflag>xf</longflag></transform>"
    << 1 << "Referenced parameter unknown: nothing" << false << QString();
  // The parameter in exists here, so the reference itself is known, but its default names a node
  // that is not in the scene.
  QTest::newRow("a referenced node missing from the scene is warned about by the output's ID")
    << "<image><name>in</name><label>In</label><channel>input</channel><longflag>in</longflag>"
       "<default>vtkKivoScalarVolumeNode999</default></image>"
       "<transform reference=\"in\"><name>xf</name><label>X</label><channel>output</channel>"
       "<longflag>xf</longflag></transform>"
    << 1 << "Cannot find referenced node vtkKivoLinearTransformNode" << false << QString();
  QTest::newRow("a parameter's node references are added")
    << in + "<transform><name>xf</name><label>X</label><channel>output</channel><longflag>xf"
            "</longflag><reference role=\"source\" parameter=\"in\"/></transform>"
    << 2 << QString() << false << "source";
}

// Follows what a finished run changes in the scene: the transform hierarchy, the node references
// and the status. One observer runs before the logic's handler and one after it, so the status is
// seen on both sides of each request.
void vtkOrvexCLIModuleLogicTest::readBack()
{
  QFETCH(QString, parameters);
  QFETCH(int, requests);
  QFETCH(QString, warning);
  QFETCH(bool, underTransform);
  QFETCH(QString, role);
  auto logic = this->makeLogic(programDescription(
    "<parameters><label>P</label><description>P</description>" + parameters + "</parameters>"));
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  vtkKivoScalarVolumeNode* input = this->addVolume();
  vtkNew<vtkKivoLinearTransformNode> transform;
  this->Scene->AddNode(transform);
  // The row about a missing node brings its own default for in, which must not be overwritten with
  // a node that exists.
  if (node->GetParameterAsString("in").empty())
  {
    node->SetParameterAsNode("in", input);
  }
  node->SetParameterAsNode("xf", transform);

  // The node's status as each processed request reaches the logic, and as it leaves it.
  struct Seen
  {
    vtkKivoCommandLineModuleNode* Node;
    QList<int> Before;
    QList<int> After;
  } seen{ node, {}, {} };
  vtkNew<vtkCallbackCommand> before;
  before->SetClientData(&seen);
  before->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void*)
    {
      auto* s = static_cast<Seen*>(clientData);
      s->Before << s->Node->GetStatus();
    });
  vtkNew<vtkCallbackCommand> after;
  after->SetClientData(&seen);
  after->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void*)
    {
      auto* s = static_cast<Seen*>(clientData);
      s->After << s->Node->GetStatus();
    });
  // VTK calls observers in falling order of priority, so 1 comes before the logic's own handler
  // and -1 after it.
  const unsigned long beforeTag = this->ApplicationLogic->AddObserver(
    vtkOrvexApplicationLogic::RequestProcessedEvent, before, 1.0f);
  const unsigned long afterTag = this->ApplicationLogic->AddObserver(
    vtkOrvexApplicationLogic::RequestProcessedEvent, after, -1.0f);
  logic->ApplyAndWait(node, true);
  // The requests were served on this thread inside ApplyAndWait(), so the observers can go without
  // waiting for the processing thread.
  this->ApplicationLogic->RemoveObserver(beforeTag);
  this->ApplicationLogic->RemoveObserver(afterTag);

  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  QCOMPARE(seen.Before.size(), requests);
  // Completing is expected before every request, the last one included: it is the logic's handling
  // of that one that takes the node to Completed.
  QCOMPARE(seen.Before, QVector<int>(requests, vtkKivoCommandLineModuleNode::Completing).toList());
  QCOMPARE(seen.After.last(), int(vtkKivoCommandLineModuleNode::Completed));
  if (!warning.isEmpty())
  {
    QVERIFY2(this->Messages->All().contains(warning), qPrintable(this->Messages->All()));
  }
  // A volume under no transform may give a null ID. The QString made from it compares equal to the
  // empty text.
  QCOMPARE(QString(input->GetTransformNodeID()), QString(underTransform ? transform->GetID() : ""));
  if (!role.isEmpty())
  {
    QCOMPARE(QString(transform->GetNodeReferenceID(role.toUtf8())), QString(input->GetID()));
  }
  QVERIFY(this->runFolders().isEmpty());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::cancelledRunLoadsNothing_data()
{
  QTest::addColumn<bool>("deleteFiles");
  QTest::newRow("and leaves no file of the run") << true;
  QTest::newRow("and keeps every file when asked to") << false;
}

void vtkOrvexCLIModuleLogicTest::cancelledRunLoadsNothing()
{
  QFETCH(bool, deleteFiles);
  QTemporaryDir handshake;
  qputenv("HALVANE_CLI_HANDSHAKE", handshake.path().toUtf8());
  // The program writes the first chunk and then waits for a file that this test does not create,
  // so it is still running when the cancel comes.
  qputenv("HALVANE_CLI_CHUNKS", "waiting|never");
  auto logic = this->makeLogic(programDescription(
    "<parameters><label>P</label><description>P</description>"
    "<image><name>in</name><label>In</label><channel>input</channel><index>0</index></image>"
    "<image><name>out</name><label>Out</label><channel>output</channel><longflag>out"
    "</longflag></image><integer><name>count</name><label>C</label><channel>output</channel>"
    "</integer></parameters>"));
  logic->SetDeleteTemporaryFiles(deleteFiles ? 1 : 0);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  vtkKivoScalarVolumeNode* output = this->addVolume(false);
  node->SetParameterAsNode("in", this->addVolume());
  node->SetParameterAsNode("out", output);
  logic->Apply(node, true);
  // The record shows that the child has started and has its arguments, which the node's status
  // alone would not tell.
  QTRY_COMPARE_WITH_TIMEOUT(QFileInfo::exists(this->Record), true, 20000);
  QTRY_COMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Running));
  node->Cancel();
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Cancelled), 5000);
  // No result of the cancelled run may be waiting to be loaded, or it would reach the output node
  // later.
  QCOMPARE(this->ApplicationLogic->GetReadDataQueueSize(), 0);
  QVERIFY(!output->GetImageData());
  const QStringList folders = this->runFolders();
  QCOMPARE(folders.size(), deleteFiles ? 0 : 1);
  if (!deleteFiles)
  {
    // The input the module was given; the others it never wrote.
    QCOMPARE(QDir(this->Temporary.filePath(folders.first())).entryList(QDir::Files).size(), 2);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::temporaryFileNames_data()
{
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QStringList>("extensions");
  QTest::addColumn<int>("commandType");
  QTest::addColumn<QString>("suffix");
  const int program = vtkOrvexCLIModuleLogic::CommandLineModule;
  const int library = vtkOrvexCLIModuleLogic::SharedObjectModule;
  QTest::newRow("an image of a program is a NRRD file")
    << "image"
    << "" << QStringList() << program << ".nrrd";
  QTest::newRow("an image of a library is an in-memory reference")
    << "image"
    << "" << QStringList() << library << "reference";
  QTest::newRow("a dynamic-contrast image of a library is a file")
    << "image"
    << "dynamic-contrast-enhanced" << QStringList() << library << ".nrrd";
  QTest::newRow("the first listed extension wins")
    << "image"
    << "" << QStringList{ ".nii", ".mha" } << program << ".nii";
  QTest::newRow("geometry") << "geometry"
                            << "" << QStringList() << program << ".vtp";
  QTest::newRow("transform") << "transform"
                             << "" << QStringList() << program << ".h5";
  QTest::newRow("a table") << "table"
                           << "" << QStringList() << program << ".tsv";
  QTest::newRow("a colour table") << "table"
                                  << "color" << QStringList() << program << ".ctbl";
  QTest::newRow("a colour table listing .txt")
    << "table"
    << "color" << QStringList{ ".txt" } << program << ".txt";
  QTest::newRow("a measurement") << "measurement"
                                 << "" << QStringList() << program << ".csv";
  QTest::newRow("a point file of points") << "pointfile"
                                          << "point" << QStringList() << program << ".fcsv";
  QTest::newRow("a point file without type") << "pointfile"
                                             << "" << QStringList() << program << ".fcsv";
  QTest::newRow("a point file of another type") << "pointfile"
                                                << "any" << QStringList() << program << ".json";
  QTest::newRow("another tag has no extension") << "file"
                                                << "" << QStringList{ ".x" } << program << "";
}

// Calls the naming function directly, without a run. No node with this ID is in the scene, so the
// name comes from the text alone.
void vtkOrvexCLIModuleLogicTest::temporaryFileNames()
{
  QFETCH(QString, tag);
  QFETCH(QString, type);
  QFETCH(QStringList, extensions);
  QFETCH(int, commandType);
  QFETCH(QString, suffix);
  auto logic = this->makeLogic(ModuleDescription());
  std::vector<std::string> list;
  for (const QString& extension : extensions)
  {
    list.push_back(extension.toStdString());
  }
  const QString name = QString::fromStdString(logic->ConstructTemporaryFileName(
    "/run", tag.toStdString(), type.toStdString(), "vtkKivoScalarVolumeNode10", list,
    static_cast<vtkOrvexCLIModuleLogic::CommandLineModuleType>(commandType)));
  // A reference has neither folder nor extension. It is compared whole with the scene's own form,
  // and the checks of a file name are left out.
  if (suffix == "reference")
  {
    QCOMPARE(name, QString::fromStdString(
                     vtkKivoScene::FormatNodeReference(this->Scene, "vtkKivoScalarVolumeNode10")));
    return;
  }
  QString codedPid = QString::number(::getpid());
  for (QChar& c : codedPid)
  {
    // Every character of a process ID is a digit, so no check is needed before the conversion,
    // unlike for a node ID.
    c = QChar('A' + c.digitValue());
  }
  // The 10 at the end of the node ID has become BA: 1 gives B and 0 gives A.
  QCOMPARE(name, "/run/" + codedPid + "_vtkKivoScalarVolumeNodeBA" + suffix);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::hiddenParameters_data()
{
  QTest::addColumn<QString>("parameter");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("error");
  QTest::newRow("a parameter that is not hidden keeps its value")
    << "<image><name>h</name><label>H</label><default>v</default></image>"
    << "v" << QString();
  QTest::newRow("a hidden colour table is the colour of the referenced model")
    << "<table type=\"color\" hidden=\"true\" reference=\"model\"><name>h</name><label>H</label>"
       "</table>"
    << "color" << QString();
  QTest::newRow("a hidden image stands for none, silently")
    << "<image hidden=\"true\" reference=\"model\"><name>h</name><label>H</label></image>"
    << "None" << QString();
  QTest::newRow("an unknown reference stands for none")
    << "<image hidden=\"true\" reference=\"nothing\"><name>h</name><label>H</label></image>"
    << "None"
    << "Reference parameter \"nothing\" not found.";
  QTest::newRow("a hidden table of another type stands for none")
    << "<table hidden=\"true\" reference=\"model\"><name>h</name><label>H</label></table>"
    << "None"
    << "Hidden \"table\" parameters must be of type \"color\"";
  QTest::newRow("a hidden transform stands for none")
    << "<transform hidden=\"true\" reference=\"model\"><name>h</name><label>H</label></transform>"
    << "None"
    << "Hidden parameters not supported on";
}

// Builds the chain through which a hidden colour table is found: the model, its display node and
// that node's colour node. The rows refer to the parameter model, whose default is the model's ID.
void vtkOrvexCLIModuleLogicTest::hiddenParameters()
{
  QFETCH(QString, parameter);
  QFETCH(QString, result);
  QFETCH(QString, error);
  vtkNew<vtkKivoColorTableNode> color;
  this->Scene->AddNode(color);
  vtkNew<vtkKivoModelNode> model;
  this->Scene->AddNode(model);
  vtkNew<vtkKivoModelDisplayNode> display;
  this->Scene->AddNode(display);
  display->SetAndObserveColorNodeID(color->GetID());
  model->AddAndObserveDisplayNodeID(display->GetID());
  ModuleDescription description = programDescription(
    "<parameters><label>P</label><description>P</description><geometry><name>model</name>"
    "<label>M</label><default>" +
    QString(model->GetID()) + "</default></geometry>" + parameter + "</parameters>");
  auto logic = this->makeLogic(description);
  const ModuleParameter* hidden = description.GetParameter("h");
  QVERIFY(hidden);
  const QString found = QString::fromStdString(logic->FindHiddenNodeID(description, *hidden));
  // The colour node's ID is known only at run time, so the row writes color and the real ID is put
  // in here.
  QCOMPARE(found, result == "color" ? QString(color->GetID()) : result);
  if (error.isEmpty())
  {
    // VTK's error macro begins its text with ERROR, so this catches an error of any wording.
    QVERIFY2(!this->Messages->All().contains("ERROR"), qPrintable(this->Messages->All()));
  }
  else
  {
    QVERIFY2(this->Messages->All().contains(error), qPrintable(this->Messages->All()));
  }
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::coordinateSystems_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("code");
  QTest::addColumn<bool>("error");
  QTest::newRow("none is LPS") << QString() << 1 << false;
  QTest::newRow("empty is LPS") << "" << 1 << false;
  QTest::newRow("lps") << "lps" << 1 << false;
  QTest::newRow("ras") << "ras" << 0 << false;
  QTest::newRow("capitals are not recognised") << "RAS" << 1 << true;
}

void vtkOrvexCLIModuleLogicTest::coordinateSystems()
{
  QFETCH(QString, text);
  QFETCH(int, code);
  QFETCH(bool, error);
  vtkNew<vtkOrvexCLIModuleLogic> logic;
  const QByteArray bytes = text.toUtf8();
  // A null QString is passed on as a null pointer and an empty one as an empty text. toUtf8()
  // alone would make both the same.
  QCOMPARE(logic->GetCoordinateSystemFromString(text.isNull() ? nullptr : bytes.constData()), code);
  // Compares presence with the row's flag, so an unwanted message fails as well as a missing one.
  QCOMPARE(this->Messages->All().contains("Invalid coordinateSystemFlag value: RAS, assuming lps"),
           error);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::cancelWhileInputsAreWrittenIsKept()
{
  auto logic = this->makeLogic(this->thresholdDescription());
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", this->addVolume());
  // The run names its module's type before it writes the inputs: cancel there.
  this->Messages->SetHook(
    [node](const QString& text)
    {
      // Runs on the thread that reports the text, inside that call, so the run cannot go on before
      // Cancel() has returned.
      if (text.contains("ModuleType: "))
      {
        node->Cancel();
      }
    });
  logic->Apply(node, true);
  QTRY_COMPARE_WITH_TIMEOUT(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Cancelled), 20000);
  this->Messages->SetHook(nullptr);
  // No command line was reported, so the run stopped before it reached that point, and the cancel
  // was not overwritten by a later status.
  QVERIFY(!this->Messages->All().contains("command line:"));
  QVERIFY(this->runFolders().isEmpty());
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::transformsTravelInTheMiniScene()
{
  auto logic = this->makeLogic(programDescription(
    "<parameters><label>P</label><description>P</description>"
    "<transform fileExtensions=\".kivo\"><name>xf</name><label>X</label><channel>input"
    "</channel><longflag>xf</longflag></transform></parameters>"));
  // The files are kept because the one named in the argument is looked at after the run.
  logic->DeleteTemporaryFilesOff();
  vtkNew<vtkKivoLinearTransformNode> transform;
  this->Scene->AddNode(transform);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("xf", transform);
  logic->ApplyAndWait(node, true);
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  const QStringList received = ReadRecord(this->Record);
  QCOMPARE(received.size(), 4);
  QCOMPARE(received.at(1), QString("--xf"));
  // The argument has the form file#ID: the scene file that holds the transform, and the node's ID
  // inside that file.
  const QStringList parts = received.at(2).split('#');
  QCOMPARE(parts.size(), 2);
  QVERIFY2(parts.at(0).endsWith(".kivo"), qPrintable(parts.at(0)));
  QVERIFY(QFileInfo::exists(parts.at(0)));
  // Only the class part is compared, which leaves the number of the node in the small scene open.
  QVERIFY(parts.at(1).startsWith("vtkKivoLinearTransformNode"));
  QVERIFY(QFileInfo(parts.at(0)).size() > 0);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::pointsAndRegions_data()
{
  QTest::addColumn<QString>("parameter");
  QTest::addColumn<QString>("node");
  QTest::addColumn<QStringList>("arguments");
  // LPS reverses the signs of the first two coordinates of the stored point: 1,2,3 becomes
  // -1,-2,3. The flag is repeated for each point.
  QTest::newRow("every point of a point list when multiple, in LPS")
    << "<point multiple=\"true\"><name>p</name><label>P</label><longflag>p</longflag></point>"
    << "points" << QStringList{ "--p", "-1,-2,3", "--p", "-4,-5,6" };
  QTest::newRow("only the first point otherwise, in RAS")
    << "<point coordinateSystem=\"ras\"><name>p</name><label>P</label><longflag>p</longflag>"
       "</point>"
    << "points" << QStringList{ "--p", "1,2,3" };
  // The value is the region's centre followed by its radius.
  QTest::newRow("one selected region of a region list")
    << "<region><name>r</name><label>R</label><longflag>r</longflag></region>"
    << "one region" << QStringList{ "--r", "1,2,3,0.5,0.5,0.5" };
  // The flag is left out together with the value, so the program receives no arguments at all.
  QTest::newRow("two selected regions give nothing unless multiple")
    << "<region><name>r</name><label>R</label><longflag>r</longflag></region>"
    << "two regions" << QStringList{};
  QTest::newRow("two selected regions with multiple true give both")
    << "<region multiple=\"true\"><name>r</name><label>R</label><longflag>r</longflag></region>"
    << "two regions" << QStringList{ "--r", "1,2,3,0.5,0.5,0.5", "--r", "4,5,6,1,2,3" };
}

void vtkOrvexCLIModuleLogicTest::pointsAndRegions()
{
  QFETCH(QString, parameter);
  QFETCH(QString, node);
  QFETCH(QStringList, arguments);
  vtkNew<vtkKivoMarkupsFiducialNode> points;
  this->Scene->AddNode(points);
  points->AddControlPoint(vtkVector3d(1, 2, 3));
  points->AddControlPoint(vtkVector3d(4, 5, 6));
  vtkNew<vtkKivoROIListNode> regions;
  this->Scene->AddNode(regions);
  const double centre[3] = { 1, 2, 3 };
  const double radius[3] = { 0.5, 0.5, 0.5 };
  regions->AddROI(centre, radius, 1);
  const double centre2[3] = { 4, 5, 6 };
  const double radius2[3] = { 1, 2, 3 };
  // The last argument selects the region. The first region is selected in every row, this one only
  // for "two regions".
  regions->AddROI(centre2, radius2, node == "two regions" ? 1 : 0);

  auto logic = this->makeLogic(programDescription(
    "<parameters><label>P</label><description>P</description>" + parameter + "</parameters>"));
  vtkKivoCommandLineModuleNode* moduleNode = logic->CreateNodeInScene();
  moduleNode->SetParameterAsString(parameter.contains("<point") ? "p" : "r",
                                   node == "points" ? points->GetID() : regions->GetID());
  logic->ApplyAndWait(moduleNode, true);
  QCOMPARE(moduleNode->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  QStringList received = ReadRecord(this->Record);
  QVERIFY(received.size() >= 2);
  received.removeFirst();
  received.removeLast();
  // Compared first so that a failure prints the arguments that were received.
  QVERIFY2(received.size() == arguments.size(), qPrintable(received.join(" ")));
  QCOMPARE(received, arguments);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::pointFilesKeepTheirCoordinateSystem()
{
  vtkKivoMarkupsNode::RegisterNodeClasses(this->Scene);
  vtkNew<vtkKivoMarkupsFiducialNode> points;
  this->Scene->AddNode(points);
  points->AddControlPoint(vtkVector3d(1, 2, 3));
  auto logic = this->makeLogic(programDescription(
    "<parameters><label>P</label><description>P</description><pointfile type=\"point\" "
    "coordinateSystem=\"ras\"><name>f</name><label>F</label><channel>input</channel><index>0"
    "</index></pointfile></parameters>"));
  logic->DeleteTemporaryFilesOff();
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("f", points);
  logic->ApplyAndWait(node, true);
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));
  // The run leaves the coordinate system it used on the points node itself, not only in the file.
  QCOMPARE(QString(points->GetAttribute("Markups.CoordinateSystem")), QString("ras"));
  const QStringList received = ReadRecord(this->Record);
  QCOMPARE(received.size(), 3);
  QVERIFY2(received.at(1).endsWith(".fcsv"), qPrintable(received.at(1)));
  QFile file(received.at(1));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // In RAS the point is written with its stored signs. In LPS it would read -1,-2,3, which does
  // not contain 1,2,3.
  QVERIFY2(text.contains("RAS") && text.contains("1,2,3"), qPrintable(text));
}

//----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Declared before the application, so it is destroyed after it and the folder exists until the
  // application has shut down.
  QTemporaryDir home;
  // This variable and the attribute below are set before the application object is made, so that
  // it starts with them.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication application(argc, argv);
  vtkOrvexCLIModuleLogicTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "vtkOrvexCLIModuleLogicTest.moc"
