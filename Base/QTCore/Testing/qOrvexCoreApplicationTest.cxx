/*
 * Checks the core application from two sides: directly, on the single recorder object that main()
 * creates, and from outside, by starting a separate driver program and comparing its exit code,
 * output and error text. Requests raised on the processing thread go through the application logic
 * and are expected back on the GUI thread. Driver tests first build a home folder with makeHome(),
 * then call runDriver() with extra environment entries. The slots share the application, its
 * scene, the user settings and one temporary folder, so a slot puts back or deletes what a later
 * one depends on.
 */
#include "qOrvexCoreApplication.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "ctkDICOMDatabase.h"

#include "vtkCacheManager.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexTask.h"
#include "vtkPersonInformation.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <string>
#include <vector>

namespace
{
/// The core application with its render and edit hooks recorded, so that the tests see which
/// requests reach them and on which thread.
class qOrvexCoreApplicationRecorder : public qOrvexCoreApplication
{
public:
  using qOrvexCoreApplication::qOrvexCoreApplication;

  // Names of the hooks in the order they ran. The application outlives a single test, so a test
  // clears this list before it counts on its content.
  QStringList Calls;
  // Grows together with Calls: entry i is the thread on which Calls[i] ran.
  QList<QThread*> Threads;
  // Raw call data of the last edit request, kept for comparing addresses. It holds no reference,
  // so it must not be dereferenced once the node may be gone.
  void* EditedNode = nullptr;

  // The overrides do not call the base class, so a request leaves a record and nothing else
  // happens.
  void pauseRender() override { this->record("pauseRender"); }
  void resumeRender() override { this->record("resumeRender"); }

protected:
  // The node to edit arrives as the call data; the sender and the event number are ignored.
  void editNode(vtkObject*, void* callData, unsigned long) override
  {
    this->EditedNode = callData;
    this->record("editNode");
  }

private:
  void record(const QString& call)
  {
    this->Calls << call;
    this->Threads << QThread::currentThread();
  }
};

// The unchecked cast holds because main() constructs the application as a recorder. It would be
// undefined behaviour with a plain qOrvexCoreApplication.
qOrvexCoreApplicationRecorder* recorder()
{
  return static_cast<qOrvexCoreApplicationRecorder*>(qOrvexCoreApplication::application());
}

/// Counts the events it observes and the threads they fire on.
struct EventCounter
{
  // Atomic because the event may fire on the processing thread while the test polls from the GUI
  // thread.
  std::atomic<int> Count{ 0 };
  // Null until the first event, then the thread of the latest one.
  std::atomic<QThread*> Thread{ nullptr };

  // The observer keeps a plain pointer to this counter and no tag is stored to remove it, so the
  // counter must still exist whenever the observed event fires. One counter may observe several
  // objects; their events add up.
  void observe(vtkObject* object, unsigned long event)
  {
    // The local reference ends with this function; the observed object holds its own reference to
    // the callback and keeps it alive.
    vtkNew<vtkCallbackCommand> callback;
    callback->SetClientData(this);
    // The lambda captures nothing because it has to convert to a plain function pointer; the
    // counter travels as client data instead.
    callback->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      {
        auto* self = static_cast<EventCounter*>(clientData);
        // Stored before the count goes up, so a test that has seen the count reach 1 can rely on
        // the thread being set.
        self->Thread = QThread::currentThread();
        ++self->Count;
      });
    object->AddObserver(event, callback);
  }
};

/// Raises application-logic requests from the processing thread.
class RequestRaiser : public vtkObject
{
public:
  // Defined by vtkStandardNewMacro below. Deriving from vtkObject is what lets the Raise functions
  // be used as task functions.
  static RequestRaiser* New();
  vtkTypeMacro(RequestRaiser, vtkObject);

  // Not owned, and dereferenced without a check on the processing thread, so it must be set before
  // a task is scheduled.
  vtkOrvexApplicationLogic* Logic = nullptr;
  // A plain pointer on purpose: the raiser adds no reference, so a test that calls Delete() on its
  // target really destroys it while the request is waiting.
  vtkObject* Target = nullptr;
  unsigned long Event = 0;
  unsigned int Delay = 0;
  // Set on the processing thread and polled by the GUI thread. It says that the request was made,
  // not that it was served.
  std::atomic<bool> Done{ false };

  // The unused argument is the task's client data, which both helpers below pass as null.
  void RaiseInvokeEvent(void*)
  {
    this->Logic->InvokeEventWithDelay(this->Delay, this->Target, this->Event, nullptr);
    this->Done = true;
  }
  void RaiseModified(void*)
  {
    this->Logic->RequestModified(this->Target);
    this->Done = true;
  }
  // Here the target is the call data of the event, whereas RaiseInvokeEvent() makes it the object
  // that fires the event.
  void RaiseEditNode(void*)
  {
    this->Logic->InvokeEvent(vtkKivoApplicationLogic::EditNodeEvent, this->Target);
    this->Done = true;
  }

  // Filled in by the test before scheduling. The processing thread works on these copied IDs and
  // does not touch the nodes themselves.
  std::string ReferencingID;
  std::vector<std::string> ReferencedIDs;
  // Makes one request per ID in vector order, all with the same referencing node and role, so the
  // order of the resulting references shows the order in which the requests were served.
  void RaiseReadRequests(void*)
  {
    for (const std::string& id : this->ReferencedIDs)
    {
      this->Logic->RequestAddNodeReference(this->ReferencingID, id, "order");
    }
    this->Done = true;
  }
};
vtkStandardNewMacro(RequestRaiser);

// Needs a raiser whose Done is still false, because the flag is not reset here; the callers use a
// new raiser for one call. A failed check returns from this helper and not from the calling test.
void runOnProcessingThread(RequestRaiser* raiser, void (RequestRaiser::*function)(void*))
{
  vtkNew<vtkOrvexTask> task;
  // The cast turns a pointer to a RequestRaiser member into the base-class member pointer that the
  // task stores. It is valid because the object passed with it really is a RequestRaiser.
  task->SetTaskFunction(raiser, static_cast<vtkOrvexTask::TaskFunctionPointer>(function), nullptr);
  QCOMPARE(raiser->Logic->ScheduleTask(task), 1);
  // Waiting here runs the event loop, so the GUI thread may already have served the request when
  // the helper returns. Tests that need it still pending use runOnProcessingThreadUnserved().
  QTRY_VERIFY(raiser->Done);
}

/// Runs \a function on the processing thread and waits for it without serving events, so that
/// what it requests is still waiting for the GUI thread afterwards.
bool runOnProcessingThreadUnserved(RequestRaiser* raiser, void (RequestRaiser::*function)(void*))
{
  // Reset because one raiser is reused for many runs; a flag left from the run before would end
  // the wait at once.
  raiser->Done = false;
  vtkNew<vtkOrvexTask> task;
  task->SetTaskFunction(raiser, static_cast<vtkOrvexTask::TaskFunctionPointer>(function), nullptr);
  // Reports failure through the return value, since the QtTest macros return without a value and
  // cannot be used in a function that returns bool.
  if (raiser->Logic->ScheduleTask(task) != 1)
  {
    return false;
  }
  // Sleeps up to 10000 times for 1 ms, so about ten seconds at least before giving up. Sleeping
  // blocks this thread without running its event loop, which keeps the request waiting.
  for (int waited = 0; !raiser->Done && waited < 10000; ++waited)
  {
    QThread::msleep(1);
  }
  // False here means that the time ran out before the task finished.
  return raiser->Done;
}

// Timers that still wait to fire a requested event. They are found among the application's
// descendants by their dynamic property "eventID", so the name must match the one the application
// sets; with another name the list would be empty and the waits on it would end at once.
QList<QTimer*> pendingInvokeTimers()
{
  QList<QTimer*> timers;
  for (QTimer* timer : qOrvexCoreApplication::application()->findChildren<QTimer*>())
  {
    // An unset property gives an invalid QVariant, which sorts out unrelated timers.
    if (timer->property("eventID").isValid())
    {
      timers << timer;
    }
  }
  return timers;
}

// The driver must lie in the same folder as this test's executable; initTestCase() checks that it
// is there.
QString driverPath()
{
  return QCoreApplication::applicationDirPath() + "/qOrvexCoreApplicationDriver";
}

/// Output and status of one run of the core-only driver program.
struct DriverRun
{
  // Stays -1 when the driver could not be started, crashed or ran out of time, a value that no
  // test expects.
  int ExitCode = -1;
  QString Out;
  QString Err;

  /// The value of a "key=value" line of the report.
  QString value(const QString& key) const
  {
    // The first matching line wins. A missing key gives a null string, which compares equal to an
    // empty value.
    for (const QString& line : this->Out.split('\n'))
    {
      // The equals sign is part of the match, so asking for "font1" would not find a line starting
      // with "font10=".
      if (line.startsWith(key + "="))
      {
        // Skips the key and one equals sign: for "testing=1" the key has 7 characters and the
        // value starts at position 8. Later equals signs, as in a URL query, stay in the value.
        return line.mid(key.size() + 1);
      }
    }
    return QString();
  }
};
} // namespace

// QtTest runs the private slots in the order of declaration and calls a slot ending in _data first
// to supply the rows for its namesake. Root lives as long as this object, and driver runs share
// the settings below it, so a test that depends on the stored user settings deletes that file
// first.
class qOrvexCoreApplicationTest : public QObject
{
  Q_OBJECT

  QTemporaryDir Root;

  /// Runs the driver with \a arguments; \a environment entries ("NAME=value", or "NAME" to
  /// remove it) change the start-up environment. Settings live below the test's folder.
  DriverRun runDriver(const QStringList& arguments, const QStringList& environment = {}) const
  {
    QProcessEnvironment processEnvironment =
      qOrvexCoreApplication::application()->startupEnvironment();
    // Without this variable the driver works out its home from its own location, as
    // homeIsTheParentOfTheBinFolder() expects. Tests that need a certain home pass it as an entry.
    processEnvironment.remove("ORVEX_HOME");
    // Settings, cache and temporary files are redirected below Root, so a driver run neither reads
    // nor changes the files of the user who runs the tests.
    processEnvironment.insert("XDG_CONFIG_HOME", this->Root.filePath("config"));
    processEnvironment.insert("XDG_CACHE_HOME", this->Root.filePath("cache"));
    processEnvironment.insert("TMPDIR", this->Root.filePath("tmp"));
    // Applied last and in order, so an entry can replace one of the values set above.
    for (const QString& entry : environment)
    {
      // Splits at the first equals sign, so the value may contain more of them:
      // "QORVEX_DRIVER_SETENV=QORVEX_LATE=it's late" sets QORVEX_DRIVER_SETENV to
      // "QORVEX_LATE=it's late".
      const int equal = entry.indexOf('=');
      if (equal < 0)
      {
        processEnvironment.remove(entry);
      }
      else
      {
        processEnvironment.insert(entry.left(equal), entry.mid(equal + 1));
      }
    }
    QProcess process;
    process.setProcessEnvironment(processEnvironment);
    process.start(driverPath(), arguments);
    DriverRun run;
    // Waits up to 60 seconds. On a timeout, a failed start or a crash the untouched result is
    // returned, and its exit code of -1 makes the caller's check fail. A process that is still
    // running is killed when the QProcess is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
    {
      qWarning() << "driver did not finish:" << arguments << process.readAllStandardError();
      return run;
    }
    run.ExitCode = process.exitCode();
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
  }

  /// A home directory with the application's default settings; a build tree when
  /// \a buildTree.
  QString makeHome(const QString& name, bool buildTree, const QString& defaultSettings = {}) const
  {
    // Using a name again is fine: rows of one test share a folder, creating an existing path
    // succeeds and the files below are truncated.
    const QString home = this->Root.filePath(name);
    QDir().mkpath(home + "/share/Halvane-5.5");
    // The mere presence of this file marks the home as a build tree, so it is left empty.
    if (buildTree)
    {
      QFile cache(home + "/CMakeCache.txt");
      cache.open(QIODevice::WriteOnly);
    }
    // With no default settings no file is written, which is different from writing an empty one.
    if (!defaultSettings.isEmpty())
    {
      // The file name starts with the driver's application name, so these are defaults for the
      // driver and not for this test process.
      QFile file(home + "/share/Halvane-5.5/qOrvexCoreApplicationDriverDefaultSettings.ini");
      file.open(QIODevice::WriteOnly);
      file.write(defaultSettings.toUtf8());
    }
    return home;
  }

private Q_SLOTS:
  void initTestCase();

  // In this process.
  void startUpBuildsLogicSceneAndSettings();
  void sameSceneSetTwiceSignalsOnce();
  void attributesKeptBesideQtAttributes();
  void environmentVariables_data();
  void environmentVariables();
  void pathsInsideHomeAreStoredRelative();
  void scenePathAndExtensionsFolderFollowTheSettings();
  void cachePathReachesTheScenesCacheManager();
  void userInformationIsStoredWhenItChanges();
  void invokeEventRequestFromProcessingThreadRunsOnGuiThread();
  void invokeEventRequestRunsAfterTheRequest();
  void invokeEventTargetDeletedBeforeTimerIsSkipped();
  void requestTargetDeletedBeforeTheGuiThreadServesIt_data();
  void requestTargetDeletedBeforeTheGuiThreadServesIt();
  void modifiedRequestFromProcessingThreadRunsOnGuiThread();
  void readRequestsFromProcessingThreadAreServedInOrder();
  void renderAndEditRequestsReachTheirSlots();
  void missingCertificateBundleKeepsTrustedCertificates();
  void loadFilesThroughTheIOManager();
  void openUrlEmitsUrlReceived();
  void windowsStillShownAtQuitAreHiddenBeforeModulesUnload();

  // In the core-only driver program.
  void displayOptionsPrintAndExit_data();
  void displayOptionsPrintAndExit();
  void helpInInstalledAndBuildTree_data();
  void helpInInstalledAndBuildTree();
  void homeIsTheParentOfTheBinFolder();
  void unparsableCommandLineEndsWithStatusOne();
  void defaultSettingsFillMissingKeys();
  void temporarySettings_data();
  void temporarySettings();
  void keepTemporarySettingsNeedsDisabledSettings();
  void unwritableFoldersFallBackToTheDefaults();
  void userSettingsReachTheLogicAtStartUp();
  void ignoreRestKeepsTestingAndPythonOptions();
  void launcherSettingsSetTheEnvironment();
  void execReturnsQuitOrTerminateCode_data();
  void execReturnsQuitOrTerminateCode();
  void commandLineFilesAndUrls();
  void restartPassesArgumentsOnce_data();
  void restartPassesArgumentsOnce();
  void restartThatCannotStartKeepsRunning();
  void pythonFromTheCommandLine_data();
  void pythonFromTheCommandLine();
  void coreObjectsReachableFromPython();
};

// Runs before the other slots and their data functions, some of which already create folders below
// Root. A failure here stops the whole run early instead of failing each driver test.
void qOrvexCoreApplicationTest::initTestCase()
{
  QVERIFY(this->Root.isValid());
  // TMPDIR of the driver points to this folder, so it has to exist before the first run.
  QVERIFY(QDir().mkpath(this->Root.filePath("tmp")));
  QVERIFY(QFile::exists(driverPath()));
}

// Looks at the state left by the constructor in main(), so it is declared ahead of the tests that
// change the scene, paths and attributes.
void qOrvexCoreApplicationTest::startUpBuildsLogicSceneAndSettings()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  QVERIFY(app);
  // Nothing has asked the application to exit yet, and the return code has a value of its own for
  // that state.
  QCOMPARE(app->returnCode(), int(qOrvexCoreApplication::ExitNotRequested));
  QCOMPARE(QCoreApplication::organizationName(), QString("Brenholt Clinic"));
  QCOMPARE(QSettings::defaultFormat(), QSettings::IniFormat);
  // The default locale is C, so number formatting does not depend on the machine's language
  // settings.
  QCOMPARE(QLocale().language(), QLocale::C);
  QVERIFY(app->coreCommandOptions());
  // The module manager loads modules with the application logic and the current scene.
  QVERIFY(app->moduleManager());
  QCOMPARE(app->moduleManager()->factoryManager()->appLogic(), app->applicationLogic());
  QCOMPARE(app->moduleManager()->factoryManager()->kivoScene(), app->kivoScene());
  // A core-only application reads and writes scenes and bundles.
  QVERIFY(app->coreIOManager());
  QCOMPARE(app->coreIOManager()->registeredFileReaderCount("SceneFile"), 2);
  QCOMPARE(app->coreIOManager()->registeredFileWriterCount("SceneFile"), 1);
  QVERIFY(app->dicomDatabase());
  // The database object exists from the start but is not opened by start-up.
  QVERIFY(!app->dicomDatabase()->isOpen());

  vtkOrvexApplicationLogic* logic = app->applicationLogic();
  QVERIFY(logic);
  // The request tests below schedule their tasks on this thread and would time out without it.
  QVERIFY(logic->IsProcessingThreadRunning());
  QCOMPARE(QString(logic->GetTemporaryPath()), app->temporaryPath());
  // An unknown module name gives null.
  QVERIFY(!app->moduleLogic("Nowhere"));

  vtkKivoScene* scene = app->kivoScene();
  QVERIFY(scene);
  QCOMPARE(logic->GetKivoScene(), scene);
  QCOMPARE(QString(scene->GetRootDirectory()), app->defaultScenePath());
  QVERIFY(
    vtkKivoCrosshairNode::SafeDownCast(scene->GetSingletonNode("default", "vtkKivoCrosshairNode")));

  // The variable must agree in two places: the environment of the process, which child processes
  // inherit, and the copy that environment() returns.
  QCOMPARE(qEnvironmentVariable("ORVEX_HOME"), app->orvexHome());
  QCOMPARE(qEnvironmentVariable("ORVEX_SHARE_DIR"), QString("share/Halvane-5.5"));
  QCOMPARE(app->environment().value("ORVEX_HOME"), app->orvexHome());

  QCOMPARE(app->settings(), app->userSettings());
  // No default settings were found for this test program. The driver reports a path instead when
  // its home holds the matching file.
  QVERIFY(!app->defaultSettings());
  const QFileInfo userFile(app->orvexUserSettingsFilePath());
  const QFileInfo revisionFile(app->orvexRevisionUserSettingsFilePath());
  QCOMPARE(revisionFile.absolutePath(), userFile.absolutePath());
  // With the application name qOrvexCoreApplicationTest and revision 123 the file would be
  // qOrvexCoreApplicationTest-123.ini, in the folder of the user settings.
  QCOMPARE(revisionFile.fileName(),
           QCoreApplication::applicationName() + "-" + app->revision() + ".ini");
  QVERIFY(QRegularExpression("^[0-9]+$").match(app->revision()).hasMatch());
}

void qOrvexCoreApplicationTest::sameSceneSetTwiceSignalsOnce()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  // Holds a reference so that the original scene survives while the application uses another one.
  vtkSmartPointer<vtkKivoScene> original = app->kivoScene();
  QList<vtkKivoScene*> changed;
  QMetaObject::Connection connection =
    QObject::connect(app, &qOrvexCoreApplication::kivoSceneChanged,
                     [&changed](vtkKivoScene* scene) { changed << scene; });
  vtkNew<vtkKivoScene> scene;
  app->setKivoScene(scene);
  // The second call passes the scene already in use and must not emit again, so the list below
  // holds one entry.
  app->setKivoScene(scene);
  QCOMPARE(changed, QList<vtkKivoScene*>({ scene.GetPointer() }));
  // Every scene the application sets can hold command-line module parameter sets.
  vtkSmartPointer<vtkKivoNode> node;
  // CreateNodeByClass() returns a reference that the caller owns. TakeReference() adopts it; a
  // plain assignment would add a second one and leak the node.
  node.TakeReference(scene->CreateNodeByClass("vtkKivoCommandLineModuleNode"));
  QVERIFY(node);
  QCOMPARE(std::string(node->GetNodeTagName()), std::string("CommandLineModule"));
  QCOMPARE(app->applicationLogic()->GetKivoScene(), scene.GetPointer());
  // Done before the local scene goes out of scope, and also the second real change: the list now
  // has two entries, the new scene and the original.
  app->setKivoScene(original);
  QCOMPARE(changed.size(), 2);
  // The lambda writes to a local list, so it must not stay connected after this function returns.
  QObject::disconnect(connection);
}

void qOrvexCoreApplicationTest::attributesKeptBesideQtAttributes()
{
  // Qt keeps its own attributes in a fixed bit set that numbers above its last would overrun.
  QList<bool> qtAttributes;
  // A snapshot of the Qt attributes, compared again at the end to show that the application's own
  // attributes changed none of them.
  for (int attribute = 0; attribute < Qt::AA_AttributeCount; ++attribute)
  {
    qtAttributes << QCoreApplication::testAttribute(Qt::ApplicationAttribute(attribute));
  }
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute);
  QVERIFY(qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute));
  // The widgets below the application read the testing switch from the application object.
  QVERIFY(QCoreApplication::instance()->property("TestingAttribute").toBool());
  QVERIFY(!qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute));
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  // Clears one attribute while the other is set; the checks below show that the two do not share
  // storage.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, false);
  QVERIFY(!qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute));
  QVERIFY(!QCoreApplication::instance()->property("TestingAttribute").toBool());
  QVERIFY(qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute));
  // Attributes belong to the whole process, so both are off again before other tests run.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
  for (int attribute = 0; attribute < Qt::AA_AttributeCount; ++attribute)
  {
    QCOMPARE(QCoreApplication::testAttribute(Qt::ApplicationAttribute(attribute)),
             qtAttributes.at(attribute));
  }
}

void qOrvexCoreApplicationTest::environmentVariables_data()
{
  QTest::addColumn<QString>("current");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("expected");

  QTest::newRow("prepend puts the value first") << "/x"
                                                << "prepend"
                                                << "/a"
                                                << "/a;/x";
  QTest::newRow("append puts the value last") << "/x"
                                              << "append"
                                              << "/a"
                                              << "/x;/a";
  // An entry that is already there keeps its place: prepend does not move it to the front.
  QTest::newRow("prepend of an entry changes nothing") << "/x;/a"
                                                       << "prepend"
                                                       << "/a"
                                                       << "/x;/a";
  QTest::newRow("append of an entry changes nothing") << "/a;/x"
                                                      << "append"
                                                      << "/a"
                                                      << "/a;/x";
  // "/usr/lib" is the beginning of "/usr/lib64", so a plain substring search would take it for an
  // entry and add nothing.
  QTest::newRow("part of an entry is no entry") << "/usr/lib64"
                                                << "append"
                                                << "/usr/lib"
                                                << "/usr/lib64;/usr/lib";
  // The null string stands for a variable that is not set at all; the test below tells it apart
  // from an empty one.
  QTest::newRow("unset variable takes the value alone") << QString() << "prepend"
                                                        << "/a"
                                                        << "/a";
  QTest::newRow("append to unset variable") << QString() << "append"
                                            << "/a"
                                            << "/a";
  QTest::newRow("set replaces the value") << "/x"
                                          << "set"
                                          << "/a"
                                          << "/a";
}

void qOrvexCoreApplicationTest::environmentVariables()
{
  QFETCH(QString, current);
  QFETCH(QString, operation);
  QFETCH(QString, value);
  QFETCH(QString, expected);

  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QString key = "QORVEX_TEST_PATHS";
  // The environment outlasts a row, so the value left by the row before has to go first.
  qunsetenv(key.toUtf8());
  // Tests for null and not for empty, so rows with a null value start with the variable missing.
  if (!current.isNull())
  {
    app->setEnvironmentVariable(key, current);
  }
  if (operation == "prepend")
  {
    app->prependEnvironmentVariable(key, value);
  }
  else if (operation == "append")
  {
    app->appendEnvironmentVariable(key, value);
  }
  else
  {
    app->setEnvironmentVariable(key, value);
  }
  // The change has to reach the process environment as well as the application's own copy.
  QCOMPARE(qEnvironmentVariable(key.toUtf8()), expected);
  QCOMPARE(app->environment().value(key), expected);
  QVERIFY(app->isEnvironmentVariableValueSet(key, value));
  QVERIFY(app->isEnvironmentVariableValueSet(key, QString()));
}

void qOrvexCoreApplicationTest::pathsInsideHomeAreStoredRelative()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  // Remembered because the tests running in this process use its own user settings file, which
  // outlives the run.
  const QString previous = app->userSettings()->value("TemporaryPath").toString();
  const QString inside = app->orvexHome() + "/Temporary/qOrvexCoreApplicationTest";
  app->setTemporaryPath(inside);
  // With the home /h, the path /h/Temporary/qOrvexCoreApplicationTest is stored without the
  // leading /h/ and read back in full. Stored paths therefore stay valid when the home folder
  // moves.
  QCOMPARE(app->userSettings()->value("TemporaryPath").toString(),
           QString("Temporary/qOrvexCoreApplicationTest"));
  QCOMPARE(app->temporaryPath(), inside);
  // Setting the path also creates the folder.
  QVERIFY(QFileInfo(inside).isDir());
  QCOMPARE(QString(app->applicationLogic()->GetTemporaryPath()), inside);

  const QString outside = this->Root.filePath("outside");
  app->setTemporaryPath(outside);
  // A path outside the home has no relative form here and is stored as given.
  QCOMPARE(app->userSettings()->value("TemporaryPath").toString(), outside);
  QCOMPARE(app->toOrvexHomeRelativePaths({ inside, outside }),
           QStringList({ "Temporary/qOrvexCoreApplicationTest", outside }));
  // The reverse conversion: the relative entry gets the home in front, and the absolute entry
  // passes through unchanged.
  QCOMPARE(app->toOrvexHomeAbsolutePaths({ "Temporary/qOrvexCoreApplicationTest", outside }),
           QStringList({ inside, outside }));

  // An empty value means that the key was not stored, so it is removed instead of being written
  // back as an empty path.
  if (previous.isEmpty())
  {
    app->userSettings()->remove("TemporaryPath");
  }
  else
  {
    app->userSettings()->setValue("TemporaryPath", previous);
  }
  // Restoring the settings does not reach the logic, which still holds the outside folder, so it
  // is given the path again by hand.
  app->applicationLogic()->SetTemporaryPath(app->temporaryPath().toUtf8());
}

void qOrvexCoreApplicationTest::cachePathReachesTheScenesCacheManager()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  vtkCacheManager* cacheManager = app->kivoScene()->GetCacheManager();
  QVERIFY(cacheManager);
  QCOMPARE(QString(cacheManager->GetRemoteCacheDirectory()), app->cachePath());
  QVERIFY(app->cachePath().endsWith("/qOrvexCoreApplicationTestIO"));

  const QString path = this->Root.filePath("cache-elsewhere");
  // One call does three things, checked one by one below: it stores the path, creates the folder
  // and hands the path to the scene's cache manager.
  app->setCachePath(path);
  QCOMPARE(app->userSettings()->value("Cache/Path").toString(), path);
  QVERIFY(QFileInfo(path).isDir());
  QCOMPARE(QString(cacheManager->GetRemoteCacheDirectory()), path);

  app->userSettings()->remove("Cache/Path");
  // Points the cache manager back at the default folder, since the one used above is deleted
  // together with Root.
  app->setCachePath(app->defaultCachePath());
  QCOMPARE(QString(cacheManager->GetRemoteCacheDirectory()), app->defaultCachePath());
}

void qOrvexCoreApplicationTest::userInformationIsStoredWhenItChanges()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  vtkPersonInformation* user = app->applicationLogic()->GetUserInformation();
  QVERIFY(user);
  // Nothing is saved explicitly: changing the logic's person object is enough to update the
  // settings.
  user->SetName("Ada Lovelace");
  user->SetEmail("ada@example.org");
  const QString stored = app->userSettings()->value("UserInformation").toString();
  // Compares the whole stored text after the second change, so a version saved after the name
  // alone would fail.
  QCOMPARE(stored, QString::fromStdString(user->GetAsString()));
  QVERIFY(stored.contains("Ada Lovelace"));
}

void qOrvexCoreApplicationTest::invokeEventRequestFromProcessingThreadRunsOnGuiThread()
{
  vtkNew<vtkObject> target;
  EventCounter counter;
  // The observer is added before the request is raised, because the event may fire while the
  // helper below is still waiting.
  counter.observe(target, vtkCommand::UserEvent + 7);
  vtkNew<RequestRaiser> raiser;
  raiser->Logic = qOrvexCoreApplication::application()->applicationLogic();
  raiser->Target = target;
  raiser->Event = vtkCommand::UserEvent + 7;
  raiser->Delay = 20;
  runOnProcessingThread(raiser, &RequestRaiser::RaiseInvokeEvent);
  // Holds whether the event already fired inside the helper or fires now.
  QTRY_COMPARE(counter.Count.load(), 1);
  QCOMPARE(counter.Thread.load(), QThread::currentThread());
  QTRY_VERIFY(pendingInvokeTimers().isEmpty());
  // Waits longer than the delay of 20 once no timer is left, to show that the event does not fire
  // a second time.
  QTest::qWait(50);
  QCOMPARE(counter.Count.load(), 1);
}

void qOrvexCoreApplicationTest::invokeEventRequestRunsAfterTheRequest()
{
  vtkNew<vtkObject> target;
  EventCounter counter;
  counter.observe(target, vtkCommand::UserEvent + 8);
  qOrvexCoreApplication::application()->applicationLogic()->InvokeEventWithDelay(
    0, target, vtkCommand::UserEvent + 8, nullptr);
  // Even with a delay of 0 the event does not fire inside the call, so a caller can finish its own
  // work first.
  QCOMPARE(counter.Count.load(), 0);
  // Also confirms that pendingInvokeTimers() recognises these timers, on which the waits for an
  // empty list in other tests rely.
  QCOMPARE(pendingInvokeTimers().size(), 1);
  QTRY_COMPARE(counter.Count.load(), 1);
  QTRY_VERIFY(pendingInvokeTimers().isEmpty());
}

void qOrvexCoreApplicationTest::invokeEventTargetDeletedBeforeTimerIsSkipped()
{
  // Created with New() and not held in a vtkNew, so that the test decides when the object dies.
  vtkObject* target = vtkObject::New();
  EventCounter counter;
  counter.observe(target, vtkCommand::UserEvent + 9);
  qOrvexCoreApplication::application()->applicationLogic()->InvokeEventWithDelay(
    30, target, vtkCommand::UserEvent + 9, nullptr);
  // Drops the last reference while the timer is still waiting. This works because the request
  // keeps no reference of its own to the target.
  target->Delete();
  QTRY_VERIFY(pendingInvokeTimers().isEmpty());
  // The timer has gone, yet the event did not fire.
  QCOMPARE(counter.Count.load(), 0);
}

void qOrvexCoreApplicationTest::requestTargetDeletedBeforeTheGuiThreadServesIt_data()
{
  QTest::addColumn<bool>("editNode");
  QTest::newRow("invoke event") << false;
  QTest::newRow("edit node") << true;
}

void qOrvexCoreApplicationTest::requestTargetDeletedBeforeTheGuiThreadServesIt()
{
  QFETCH(bool, editNode);
  qOrvexCoreApplicationRecorder* app = recorder();
  app->Calls.clear();
  vtkNew<RequestRaiser> raiser;
  raiser->Logic = app->applicationLogic();
  raiser->Event = vtkCommand::UserEvent + 10;
  EventCounter counter;
  // Freed memory is reused at once: a request that held a plain pointer would reach a new
  // object at the old address, or trip the address sanitizer.
  for (int i = 0; i < 50; ++i)
  {
    vtkKivoCrosshairNode* target = vtkKivoCrosshairNode::New();
    counter.observe(target, raiser->Event);
    raiser->Target = target;
    // The helper must not serve events here: the request has to be still waiting when the target
    // is deleted on the next line.
    QVERIFY(runOnProcessingThreadUnserved(raiser, editNode ? &RequestRaiser::RaiseEditNode
                                                           : &RequestRaiser::RaiseInvokeEvent));
    // From here raiser->Target dangles until the next round assigns it again.
    target->Delete();
    // Lets the GUI thread take up the request whose target no longer exists.
    QCoreApplication::processEvents();
  }
  QTRY_VERIFY(pendingInvokeTimers().isEmpty());
  // One counter watched all 50 targets, so a single event that got through would show here.
  QCOMPARE(counter.Count.load(), 0);
  QCOMPARE(app->Calls, QStringList());

  // A target that lives gets its request.
  vtkNew<vtkKivoCrosshairNode> living;
  // Without this part the zero counts above would also pass if no request ever arrived.
  counter.observe(living, raiser->Event);
  raiser->Target = living;
  QVERIFY(runOnProcessingThreadUnserved(raiser, editNode ? &RequestRaiser::RaiseEditNode
                                                         : &RequestRaiser::RaiseInvokeEvent));
  if (editNode)
  {
    QTRY_COMPARE(app->Calls, QStringList("editNode"));
    // The address shows that the living node itself was handed on, not just that some edit took
    // place.
    QCOMPARE(app->EditedNode, static_cast<void*>(living.GetPointer()));
  }
  else
  {
    QTRY_COMPARE(counter.Count.load(), 1);
  }
}

void qOrvexCoreApplicationTest::modifiedRequestFromProcessingThreadRunsOnGuiThread()
{
  vtkNew<vtkObject> target;
  EventCounter counter;
  // Added after the object was constructed, so the count covers the requested change alone.
  counter.observe(target, vtkCommand::ModifiedEvent);
  vtkNew<RequestRaiser> raiser;
  raiser->Logic = qOrvexCoreApplication::application()->applicationLogic();
  raiser->Target = target;
  runOnProcessingThread(raiser, &RequestRaiser::RaiseModified);
  QTRY_COMPARE(counter.Count.load(), 1);
  QCOMPARE(counter.Thread.load(), QThread::currentThread());
}

void qOrvexCoreApplicationTest::readRequestsFromProcessingThreadAreServedInOrder()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  vtkKivoScene* scene = app->kivoScene();
  vtkNew<RequestRaiser> raiser;
  raiser->Logic = app->applicationLogic();
  vtkKivoNode* output = scene->AddNewNodeByClass("vtkKivoModelNode", "Output");
  // The returned text belongs to the node; it is copied into a string for use on the processing
  // thread.
  raiser->ReferencingID = output->GetID();
  // The nodes are created on the GUI thread before the task starts, so the scene is not changed
  // from two threads.
  for (const char* name : { "First", "Second", "Third" })
  {
    raiser->ReferencedIDs.push_back(scene->AddNewNodeByClass("vtkKivoModelNode", name)->GetID());
  }
  struct Processed
  {
    std::vector<vtkTypeUInt64> UIDs;
    QList<QThread*> Threads;
  } processed;
  vtkNew<vtkCallbackCommand> callback;
  // The callback writes to a local variable, so the observer has to be removed before this
  // function returns.
  callback->SetClientData(&processed);
  callback->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData)
    {
      auto* self = static_cast<Processed*>(clientData);
      // The call data points to the identifier of the served request; it is copied because the
      // pointer is meant for the duration of the callback.
      self->UIDs.push_back(*static_cast<vtkTypeUInt64*>(callData));
      self->Threads << QThread::currentThread();
    });
  const unsigned long tag =
    raiser->Logic->AddObserver(vtkKivoApplicationLogic::RequestProcessedEvent, callback);

  runOnProcessingThread(raiser, &RequestRaiser::RaiseReadRequests);
  // The expected value is a size_t because QCOMPARE requires both sides to have the same type.
  QTRY_COMPARE(processed.UIDs.size(), size_t(3));
  raiser->Logic->RemoveObserver(tag);
  // The identifiers count up by one in the order of serving: if the first is 12, the next two must
  // be 13 and 14.
  QCOMPARE(processed.UIDs[1], processed.UIDs[0] + 1);
  QCOMPARE(processed.UIDs[2], processed.UIDs[0] + 2);
  for (QThread* thread : processed.Threads)
  {
    QCOMPARE(thread, QThread::currentThread());
  }
  // The three requests have left the queue, and nothing else was added to it.
  QCOMPARE(raiser->Logic->GetReadDataQueueSize(), 0);
  QCOMPARE(output->GetNumberOfNodeReferences("order"), 3);
  for (int i = 0; i < 3; ++i)
  {
    // The references stand in the order in which the IDs were requested, so serving kept the order
    // of raising.
    QCOMPARE(std::string(output->GetNthNodeReferenceID("order", i)), raiser->ReferencedIDs[i]);
  }
  // The application's scene is shared by the tests: leave it as it was.
  for (const std::string& id : raiser->ReferencedIDs)
  {
    scene->RemoveNode(scene->GetNodeByID(id));
  }
  scene->RemoveNode(output);
}

void qOrvexCoreApplicationTest::renderAndEditRequestsReachTheirSlots()
{
  qOrvexCoreApplicationRecorder* app = recorder();
  app->Calls.clear();
  app->Threads.clear();
  vtkOrvexApplicationLogic* logic = app->applicationLogic();
  logic->PauseRender();
  logic->ResumeRender();
  vtkNew<vtkKivoCrosshairNode> node;
  logic->InvokeEvent(vtkKivoApplicationLogic::EditNodeEvent, node.GetPointer());
  // Polls instead of comparing at once, since a request may wait for the event loop. The list also
  // fixes the order across the three kinds of request.
  QTRY_COMPARE(app->Calls, QStringList({ "pauseRender", "resumeRender", "editNode" }));
  QCOMPARE(app->EditedNode, static_cast<void*>(node.GetPointer()));
  for (QThread* thread : app->Threads)
  {
    QCOMPARE(thread, QThread::currentThread());
  }
}

void qOrvexCoreApplicationTest::missingCertificateBundleKeepsTrustedCertificates()
{
  if (!QSslSocket::supportsSsl())
  {
    QSKIP("Qt has no SSL support here");
  }
  const QString systemBundle = "/etc/ssl/certs/ca-certificates.crt";
  if (!QFile::exists(systemBundle))
  {
    QSKIP("no system CA bundle to load");
  }
  // Loaded from the system first, so that there is a non-empty set of certificates to lose.
  QVERIFY(qOrvexCoreApplication::loadCaCertificates(systemBundle));
  const int trusted = QSslConfiguration::defaultConfiguration().caCertificates().size();
  QVERIFY(trusted > 0);
  // A missing file must report failure and leave the default configuration alone; replacing it
  // with an empty list would break later secure connections.
  QVERIFY(!qOrvexCoreApplication::loadCaCertificates(this->Root.filePath("missing.crt")));
  QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates().size(), trusted);
  // The path is only put together from the given home, so /h does not need to exist.
  QCOMPARE(qOrvexCoreApplication::caCertificatesPath("/h"),
           QString("/h/share/Halvane-5.5/Orvex.crt"));
}

void qOrvexCoreApplicationTest::loadFilesThroughTheIOManager()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  // An empty list counts as success.
  QVERIFY(app->loadFiles({}));

  // A scene file saved from the application loads back; a file no reader takes fails and
  // does not stop the files after it.
  vtkKivoScene* scene = app->kivoScene();
  vtkKivoNode* table = scene->AddNewNodeByClass("vtkKivoTableNode", "Measurements");
  QVERIFY(table);
  const QString sceneFile = this->Root.filePath("loadFiles/scene.kivo");
  // Has to come before the text file is opened below: saving also creates the loadFiles folder,
  // which nothing else in this test does.
  QVERIFY(app->coreIOManager()->saveScene(sceneFile, QImage()));
  // The node is taken out so that finding it again later proves that it came from the file.
  scene->RemoveNode(table);
  QVERIFY(!scene->GetFirstNodeByName("Measurements"));

  const QString unknown = this->Root.filePath("loadFiles/notes.txt");
  QFile file(unknown);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  // The signal is emitted for a failed file as well, which is why two are expected below.
  QSignalSpy loaded(app->coreIOManager(), SIGNAL(newFileLoaded(qOrvexIO::IOProperties)));
  vtkNew<vtkKivoMessageCollection> messages;
  // The failing file comes first on purpose. The result is false because one file failed, although
  // the scene file after it is still loaded.
  QVERIFY(!app->loadFiles({ unknown, sceneFile }, messages));
  QCOMPARE(loaded.count(), 2);
  // A file that no reader takes is reported with this type, and the signal order follows the list
  // of files.
  QCOMPARE(loaded[0][0].toMap().value("fileType").toString(), QString("NoFile"));
  QCOMPARE(loaded[1][0].toMap().value("fileType").toString(), QString("SceneFile"));
  QCOMPARE(loaded[1][0].toMap().value("fileName").toString(), sceneFile);
  // The file that loads leaves no message, so the count is 1 for two files.
  QCOMPARE(messages->GetNumberOfMessages(), 1);
  QCOMPARE(QString::fromStdString(messages->GetNthMessageText(0)),
           QString("Loading %1 -  load failed.").arg(unknown));
  QVERIFY(scene->GetFirstNodeByName("Measurements"));
  // The scene is shared with the other tests, so the loaded content and the file location are
  // cleared again.
  scene->Clear(0);
  scene->SetURL("");
}

void qOrvexCoreApplicationTest::openUrlEmitsUrlReceived()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  QSignalSpy received(app, SIGNAL(urlReceived(QString)));
  app->openUrl("halvane://open?file=a");
  QCOMPARE(received.count(), 1);
  QCOMPARE(received.at(0).at(0).toString(), QString("halvane://open?file=a"));
}

// Declared last of the tests in this process, because the application has run its quit handling
// afterwards.
void qOrvexCoreApplicationTest::windowsStillShownAtQuitAreHiddenBeforeModulesUnload()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  QWidget window;
  window.show();
  // Starts as true so that the test also fails when the signal is not emitted at all.
  bool shownWhileUnloading = true;
  const QMetaObject::Connection connection = QObject::connect(
    app->moduleManager()->factoryManager(), &qOrvexModuleFactoryManager::modulesAboutToBeUnloaded,
    [&]() { shownWhileUnloading = window.isVisible(); });
  // Calls the slot by name through Qt's meta-object system, without ending the event loop; the
  // call returns false if no such slot exists.
  QVERIFY(QMetaObject::invokeMethod(app, "onAboutToQuit"));
  QObject::disconnect(connection);
  QVERIFY(!shownWhileUnloading);
  QVERIFY(window.isHidden());
}

void qOrvexCoreApplicationTest::displayOptionsPrintAndExit_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("output");

  // The data function and the test body must use the same folder name, since the expected output
  // contains the path.
  const QString home = this->makeHome("display", false);
  QTest::newRow("version prints name and version")
    << QStringList{ "--version" } << "qOrvexCoreApplicationDriver 5.5.0-driver\n";
  QTest::newRow("program path prints the first argument")
    << QStringList{ "--program-path" } << driverPath() + "\n";
  QTest::newRow("home prints the home directory") << QStringList{ "--home" } << home + "\n";
  QTest::newRow("settings path prints the user settings file")
    << QStringList{ "--settings-path" }
    << this->Root.filePath("config") + "/Brenholt Clinic/qOrvexCoreApplicationDriver.ini\n";
  // The folder name ends with the name of the current user, which the test fills in for the
  // placeholder.
  QTest::newRow("temporary path prints the temporary directory")
    << QStringList{ "--temporary-path" }
    << this->Root.filePath("tmp") + "/qOrvexCoreApplicationDriver-" + "%USER%\n";
  // The order of the arguments does not decide which option wins: home comes first here, yet the
  // version is printed.
  QTest::newRow("version wins over home")
    << QStringList{ "--home", "--version" } << "qOrvexCoreApplicationDriver 5.5.0-driver\n";
}

void qOrvexCoreApplicationTest::displayOptionsPrintAndExit()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, output);

  const QString home = this->Root.filePath("display");
  QString user = qEnvironmentVariable("USER");
  // USER may be missing in a bare environment; the id command then gives the name.
  if (user.isEmpty())
  {
    QProcess whoami;
    whoami.start("id", { "-un" });
    whoami.waitForFinished();
    user = QString::fromLocal8Bit(whoami.readAllStandardOutput()).trimmed();
  }
  output.replace("%USER%", user);

  // Standard output is a pipe here: what is printed must survive the quick exit.
  const DriverRun run = this->runDriver(arguments, { "ORVEX_HOME=" + home });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.Out, output);
  // The driver's normal report contains this key, so its absence shows that the program ended
  // before getting that far.
  QVERIFY(!run.Out.contains("returnCode="));
}

void qOrvexCoreApplicationTest::helpInInstalledAndBuildTree_data()
{
  QTest::addColumn<bool>("buildTree");
  QTest::addColumn<QStringList>("arguments");

  QTest::newRow("installed tree prints usage first") << false << QStringList{ "--help" };
  QTest::newRow("build tree prints only the options") << true << QStringList{ "-h" };
  QTest::newRow("help wins over version") << false << QStringList{ "--version", "--help" };
}

void qOrvexCoreApplicationTest::helpInInstalledAndBuildTree()
{
  QFETCH(bool, buildTree);
  QFETCH(QStringList, arguments);

  const QString home = this->makeHome(buildTree ? "help-build" : "help-installed", buildTree);
  const DriverRun run = this->runDriver(arguments, { "ORVEX_HOME=" + home });
  QCOMPARE(run.ExitCode, 0);
  // The expected text comes from the same options class and is not copied here. Parsing a bare
  // command line first sets the options up.
  qOrvexCoreCommandOptions options;
  QVERIFY(options.parse({ "program" }));
  const QString usage = "Usage\n  qOrvexCoreApplicationDriver [options]\n\nOptions\n";
  // A build tree gets the option list alone; in an installed tree the usage lines stand before it.
  QCOMPARE(run.Out, (buildTree ? QString() : usage) + options.helpText() + "\n");
  // Comparing the help with itself would not notice a lost option, so the number of lines is
  // pinned. Adding or removing an option means adjusting it.
  QCOMPARE(options.helpText().count('\n'), 30);
}

void qOrvexCoreApplicationTest::homeIsTheParentOfTheBinFolder()
{
  // runDriver() removes ORVEX_HOME, so the driver has to find its home by itself: for
  // /b/bin/driver that is /b.
  const DriverRun run = this->runDriver({ "--home" });
  QCOMPARE(run.ExitCode, 0);
  QDir expected(QFileInfo(driverPath()).absolutePath());
  expected.cdUp();
  // The home that is worked out has symbolic links resolved, unlike one given through the
  // variable.
  QCOMPARE(run.Out, expected.canonicalPath() + "\n");

  // The variable is taken as it is, even when not canonical.
  const QString home = this->makeHome("given", false) + "/../given";
  QCOMPARE(this->runDriver({ "--home" }, { "ORVEX_HOME=" + home }).Out, home + "\n");
}

void qOrvexCoreApplicationTest::unparsableCommandLineEndsWithStatusOne()
{
  // The option needs a value and none follows, which makes the command line invalid.
  const DriverRun run =
    this->runDriver({ "--python-script" }, { "ORVEX_HOME=" + this->makeHome("bad", false) });
  QCOMPARE(run.ExitCode, 1);
  QVERIFY(run.Out.isEmpty());
  QVERIFY2(run.Err.contains("Problem parsing command line arguments.  Try with --help.\n"),
           qPrintable(run.Err));
}

void qOrvexCoreApplicationTest::defaultSettingsFillMissingKeys()
{
  const QString home = this->makeHome("merge", false,
                                      "[General]\nshared=default\nonlyDefault=default\n"
                                      "[Views]\nlayout=3\n");
  const QString userFile =
    this->Root.filePath("config") + "/Brenholt Clinic/qOrvexCoreApplicationDriver.ini";
  // Earlier driver runs may have written this file, and keys left there would hide what the merge
  // does.
  QFile::remove(userFile);
  {
    // The inner block ends the life of the QSettings object, which writes the file before the
    // driver starts.
    QSettings user(userFile, QSettings::IniFormat);
    user.setValue("shared", "user");
  }
  const DriverRun run = this->runDriver({}, { "ORVEX_HOME=" + home });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("userSettings"), userFile);
  QCOMPARE(run.value("defaultSettings"),
           home + "/share/Halvane-5.5/qOrvexCoreApplicationDriverDefaultSettings.ini");

  QSettings user(userFile, QSettings::IniFormat);
  // A key the user has already set wins over the default; the two missing ones are copied in. Keys
  // of the General group are read without a group name.
  QCOMPARE(user.value("shared").toString(), QString("user"));
  QCOMPARE(user.value("onlyDefault").toString(), QString("default"));
  QCOMPARE(user.value("Views/layout").toString(), QString("3"));
  QSettings revision(run.value("revisionSettings"), QSettings::IniFormat);
  // The user's value is not carried into the revision settings, which are filled from the
  // defaults.
  QCOMPARE(revision.value("shared").toString(), QString("default"));
  QCOMPARE(revision.value("Views/layout").toString(), QString("3"));
}

void qOrvexCoreApplicationTest::temporarySettings_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("kept");

  QTest::newRow("disabled settings start empty on every run")
    << QStringList{ "--disable-settings" } << false;
  QTest::newRow("testing mode disables settings") << QStringList{ "--testing" } << false;
  QTest::newRow("kept temporary settings survive the run")
    << QStringList{ "--disable-settings", "--keep-temporary-settings" } << true;
}

void qOrvexCoreApplicationTest::temporarySettings()
{
  QFETCH(QStringList, arguments);
  QFETCH(bool, kept);

  const QString home = this->makeHome("temporary", false, "[General]\nfromDefaults=1\n");
  const QStringList environment{ "ORVEX_HOME=" + home, "QORVEX_DRIVER_SET=value" };
  // The first run leaves values behind and its result is not needed. The second run, checked
  // below, shows what it still found.
  this->runDriver(arguments, environment);
  const DriverRun run = this->runDriver(arguments, environment);
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("name"), QString("qOrvexCoreApplicationDriver-tmp"));
  QVERIFY(run.value("userSettings").endsWith("/qOrvexCoreApplicationDriver-tmp.ini"));
  const QString revisionName = QFileInfo(run.value("revisionSettings")).fileName();
  // With revision 123 the name is qOrvexCoreApplicationDriver-tmp-123-tmp.ini: the suffix appears
  // once in the application name and once more at the end.
  QVERIFY2(QRegularExpression("^qOrvexCoreApplicationDriver-tmp-[0-9]+-tmp\\.ini$")
             .match(revisionName)
             .hasMatch(),
           qPrintable(revisionName));
  // The two parts stand for two settings files. When settings are not kept both are empty in the
  // second run, which gives a lone bar.
  QCOMPARE(run.value("previous"), kept ? QString("written|written") : QString("|"));
  // The revision-specific file is emptied once per run, not whenever its path is asked for.
  QCOMPARE(run.value("afterAskingAgain"), QString("written"));
  // Defaults still reach temporary settings.
  QCOMPARE(QSettings(run.value("userSettings"), QSettings::IniFormat).value("fromDefaults"),
           QVariant("1"));
  // The flag is reported as a number, so the boolean becomes "1" or "0".
  QCOMPARE(run.value("testing"), QString::number(arguments.contains("--testing")));
}

void qOrvexCoreApplicationTest::keepTemporarySettingsNeedsDisabledSettings()
{
  const DriverRun run = this->runDriver({ "--keep-temporary-settings" },
                                        { "ORVEX_HOME=" + this->makeHome("keep", false) });
  QCOMPARE(run.ExitCode, 0);
  QVERIFY2(run.Err.contains("Argument '--keep-temporary-settings' requires '--disable-settings' "
                            "to be specified."),
           qPrintable(run.Err));
  // The name has no -tmp suffix, so the option was ignored with a warning and normal settings were
  // used.
  QCOMPARE(run.value("name"), QString("qOrvexCoreApplicationDriver"));
}

void qOrvexCoreApplicationTest::unwritableFoldersFallBackToTheDefaults()
{
  // A folder below a plain file can be neither created nor written, even by root.
  const QString blocker = this->Root.filePath("blocker");
  QFile file(blocker);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  const QString userFile =
    this->Root.filePath("config") + "/Brenholt Clinic/qOrvexCoreApplicationDriver.ini";
  QFile::remove(userFile);
  {
    QSettings user(userFile, QSettings::IniFormat);
    // Both folders are taken from the stored settings at start-up, so the unusable paths are put
    // there in advance.
    user.setValue("TemporaryPath", blocker + "/tmp");
    user.setValue("Cache/Path", blocker + "/cache");
  }
  const DriverRun run = this->runDriver({}, { "ORVEX_HOME=" + this->makeHome("blocked", false) });
  QCOMPARE(run.ExitCode, 0);
  const QString defaultTemporaryPath = this->Root.filePath("tmp") + "/qOrvexCoreApplicationDriver-";
  // Compares the beginning only, because the user's name follows.
  QVERIFY2(run.value("temporaryPath").startsWith(defaultTemporaryPath), qPrintable(run.Out));
  QCOMPARE(run.value("cachePath"), this->Root.filePath("cache") +
                                     "/Brenholt Clinic/qOrvexCoreApplicationDriver/"
                                     "qOrvexCoreApplicationDriverIO");
  QVERIFY2(run.Err.contains("Setting temporary folder to"), qPrintable(run.Err));
  QVERIFY2(run.Err.contains("Setting cache folder to"), qPrintable(run.Err));
  QVERIFY2(run.Err.contains("Failed to create temporary directory"), qPrintable(run.Err));
  QSettings user(userFile, QSettings::IniFormat);
  // The replacement paths are also stored, so the next start does not run into the unusable ones
  // again.
  QCOMPARE(user.value("TemporaryPath").toString(), run.value("temporaryPath"));
  QCOMPARE(user.value("Cache/Path").toString(), run.value("cachePath"));
}

void qOrvexCoreApplicationTest::userSettingsReachTheLogicAtStartUp()
{
  const QString userFile =
    this->Root.filePath("config") + "/Brenholt Clinic/qOrvexCoreApplicationDriver.ini";
  QFile::remove(userFile);
  // Serves to produce the text form that the settings hold, so the test does not depend on how
  // that form is written.
  vtkNew<vtkPersonInformation> person;
  person->SetName("Grace Hopper");
  person->SetOrganization("Brenholt Clinic");
  {
    QSettings user(userFile, QSettings::IniFormat);
    user.setValue("UserInformation", QString::fromStdString(person->GetAsString()));
    user.setValue("Views/FontFile/Monospaced", "/fonts/mono.ttf");
    user.setValue("Views/FontFile/Serif", "/fonts/serif.ttf");
  }
  const DriverRun run = this->runDriver({}, { "ORVEX_HOME=" + this->makeHome("person", false) });
  QCOMPARE(run.value("userInformation"), QString::fromStdString(person->GetAsString()));
  // No font was stored for the first position, so it stays empty, and the two stored fonts keep
  // their own positions instead of moving up.
  QCOMPARE(run.value("font0"), QString());
  QCOMPARE(run.value("font1"), QString("/fonts/mono.ttf"));
  QCOMPARE(run.value("font2"), QString("/fonts/serif.ttf"));
}

void qOrvexCoreApplicationTest::ignoreRestKeepsTestingAndPythonOptions()
{
  // The --home after the double dash must not act as an option: otherwise the driver would print
  // the folder and exit without the report that is read below.
  const DriverRun run =
    this->runDriver({ "--testing", "--disable-python", "--", "--home", "file.kvb" },
                    { "ORVEX_HOME=" + this->makeHome("rest", false) });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("testing"), QString("1"));
  QCOMPARE(run.value("pythonDisabled"), QString("1"));
}

void qOrvexCoreApplicationTest::launcherSettingsSetTheEnvironment()
{
  // The home is marked as a build tree, which the "installed" check below confirms.
  const QString home = this->makeHome("launcher", true);
  QFile settings(home + "/qOrvexCoreApplicationDriverLauncherSettings.ini");
  QVERIFY(settings.open(QIODevice::WriteOnly));
  // The backslash is doubled for C++; the file contains 1\path, which together with size=1 is how
  // QSettings stores an array with one entry.
  settings.write("[General]\n"
                 "additionalPathVariables=QORVEX_TEST_PATHS\n"
                 "[EnvironmentVariables]\n"
                 "QORVEX_TEST_NAME=<APPLAUNCHER_NAME>\n"
                 "[QORVEX_TEST_PATHS]\n"
                 "1\\path=<APPLAUNCHER_DIR>/lib\n"
                 "size=1\n");
  settings.close();
  // The path from the launcher settings is already at the end of the variable. The result must
  // have it once, in front: the home's lib folder first, then /x.
  const DriverRun run =
    this->runDriver({}, { "ORVEX_HOME=" + home, "QORVEX_TEST_PATHS=/x:" + home + "/lib",
                          "QORVEX_DRIVER_ENV=QORVEX_TEST_NAME,QORVEX_TEST_PATHS,ORVEX_HOME" });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("installed"), QString("0"));
  QCOMPARE(run.value("env:QORVEX_TEST_NAME"), QString("qOrvexCoreApplicationDriver"));
  QCOMPARE(run.value("env:QORVEX_TEST_PATHS"), home + "/lib:/x");
  QCOMPARE(run.value("env:ORVEX_HOME"), home);
}

void qOrvexCoreApplicationTest::execReturnsQuitOrTerminateCode_data()
{
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("code");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("python");
  QTest::addColumn<int>("expected");

  const QStringList none;
  QTest::newRow("normal quit gives 0") << "exec-quit" << 0 << none << QString() << 0;
  QTest::newRow("terminate gives its code") << "exec-terminate" << 7 << none << QString() << 7;
  QTest::newRow("terminate with 0 gives 0") << "exec-terminate" << 0 << none << QString() << 0;
  // This row and the next run the same failing code; testing mode alone decides whether the error
  // changes the exit code.
  QTest::newRow("a Python error in testing mode makes the run fail")
    << "exec-quit" << 0 << QStringList{ "--testing" } << "raise ValueError('x')" << 1;
  QTest::newRow("a Python error outside testing mode does not")
    << "exec-quit" << 0 << none << "raise ValueError('x')" << 0;
}

void qOrvexCoreApplicationTest::execReturnsQuitOrTerminateCode()
{
  QFETCH(QString, action);
  QFETCH(int, code);
  QFETCH(QStringList, arguments);
  QFETCH(QString, python);
  QFETCH(int, expected);

  QStringList environment{ "ORVEX_HOME=" + this->makeHome("exec", false),
                           "QORVEX_DRIVER_ACTION=" + action,
                           "QORVEX_DRIVER_CODE=" + QString::number(code) };
  // Rows without code run the driver without asking for Python at all.
  if (!python.isEmpty())
  {
    environment << "QORVEX_DRIVER_PYTHON=1"
                << "QORVEX_DRIVER_EXECUTE=" + python;
  }
  QCOMPARE(this->runDriver(arguments, environment).ExitCode, expected);
}

void qOrvexCoreApplicationTest::commandLineFilesAndUrls()
{
  const QString existing = this->Root.filePath("volume.nrrd");
  QFile file(existing);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The file stays empty: these runs check that it is recognised as an existing local file, not
  // that it can be read.
  file.close();
  // Debug messages are switched on because the checks below look for them in the error output.
  const QStringList environment{ "ORVEX_HOME=" + this->makeHome("files", false),
                                 "QORVEX_DRIVER_ACTION=command-line",
                                 "QT_LOGGING_RULES=*.debug=true" };

  // A URL of the application's scheme, in any letter case, is handed on and loads nothing.
  DriverRun run =
    this->runDriver({ "QORVEXCOREAPPLICATIONDRIVER://open?id=3", "missing.kvb" }, environment);
  QCOMPARE(run.ExitCode, 42);
  // The scheme is matched without regard to letter case, but the URL is handed on exactly as
  // typed.
  QCOMPARE(run.value("url"), QString("QORVEXCOREAPPLICATIONDRIVER://open?id=3"));
  QVERIFY2(run.Err.contains("Ignore argument received via command-line (not a valid URL or "
                            "existing local file):  \"missing.kvb\""),
           qPrintable(run.Err));
  QVERIFY(!run.Err.contains("loadFiles"));

  // An existing file goes to the loader, which needs the core IO manager.
  run = this->runDriver({ existing }, environment);
  QVERIFY2(run.Err.contains("Local filepath received via command-line:"), qPrintable(run.Err));
  // This driver run has no IO manager unless asked for one, so the message proves that the file
  // reached the loader.
  QVERIFY2(run.Err.contains(QRegularExpression("loadFiles.* failed: no core IO manager")),
           qPrintable(run.Err));
  QVERIFY(run.value("url").isEmpty());

  // With an IO manager the file is loaded by it: a scene file becomes the scene's file.
  const QString sceneFile = this->Root.filePath("commandLine.kivo");
  // Writes the scene of this process to a file, so that the driver has a real one to load.
  QVERIFY(qOrvexCoreApplication::application()->kivoScene()->Commit(sceneFile.toUtf8()));
  run = this->runDriver({ sceneFile }, QStringList(environment) << "QORVEX_DRIVER_IO=1");
  QVERIFY2(!run.Err.contains("loadFiles"), qPrintable(run.Err));
  QCOMPARE(run.value("sceneURL"), sceneFile);

  // With a script, the other arguments are the script's, not files.
  run = this->runDriver({ "--python-script", "missing.py", existing }, environment);
  // The volume exists and was loaded as a file in the run above, so its absence from the log here
  // is due to the script option.
  QVERIFY(!run.Err.contains("loadFiles"));
}

void qOrvexCoreApplicationTest::scenePathAndExtensionsFolderFollowTheSettings()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QString inside = app->orvexHome() + "/Scenes";
  app->setDefaultScenePath(inside);
  // Stored relative to the home, in the same way as the temporary path.
  QCOMPARE(app->userSettings()->value("DefaultScenePath").toString(), QString("Scenes"));
  QCOMPARE(app->defaultScenePath(), inside);
  app->userSettings()->remove("DefaultScenePath");

  // Nothing is stored before, so removing the key at the end restores the first state.
  QVERIFY(app->extensionsInstallPath().isEmpty());
  const QString extensions = this->Root.filePath("extensions");
  app->setExtensionsInstallPath(extensions);
  // Writes the pending change to the file at once instead of leaving it to the event loop.
  app->revisionUserSettings()->sync();
  QCOMPARE(app->revisionUserSettings()->value("Extensions/InstallPath").toString(), extensions);
  QCOMPARE(app->extensionsInstallPath(), extensions);
  app->revisionUserSettings()->remove("Extensions/InstallPath");
  app->revisionUserSettings()->sync();
}

void qOrvexCoreApplicationTest::restartPassesArgumentsOnce_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("restartArguments");

  // The added option goes in front of the original arguments, which keep their order.
  QTest::newRow("terminal outputs are disabled in the new process")
    << QStringList{ "--disable-settings", "a.kvb" }
    << QStringList{ "--disable-terminal-outputs", "--disable-settings", "a.kvb" };
  // The option is already present, so the list is passed on unchanged and the option stays in its
  // place.
  QTest::newRow("disabled terminal outputs are not asked twice")
    << QStringList{ "a.kvb", "--disable-terminal-outputs" }
    << QStringList{ "a.kvb", "--disable-terminal-outputs" };
}

void qOrvexCoreApplicationTest::restartPassesArgumentsOnce()
{
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, restartArguments);

  const QString output = this->Root.filePath("restart-arguments.txt");
  // The file left by the row before would satisfy the wait below at once.
  QFile::remove(output);
  const QStringList environment{ "ORVEX_HOME=" + this->makeHome("restart", false),
                                 "QORVEX_DRIVER_ACTION=restart", "QORVEX_DRIVER_OUTPUT=" + output };
  // The first process quits as soon as the new one started.
  QCOMPARE(this->runDriver(arguments, environment).ExitCode, 0);
  // The new process outlives the one that started it, so runDriver() does not wait for it. The
  // test polls for its output file for up to 30 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0, 30000);
  QFile file(output);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The restarted program writes its arguments one per line, which makes both the order and any
  // duplicate visible.
  QCOMPARE(QString::fromUtf8(file.readAll()).split('\n'), restartArguments);
}

void qOrvexCoreApplicationTest::restartThatCannotStartKeepsRunning()
{
  // In a build tree the launcher beside the home is started; here it cannot be executed.
  const QString home = this->makeHome("restart-fails", true);
  QFile launcher(home + "/qOrvexCoreApplicationDriver");
  // A newly created file is empty and has no execute permission, so the start must fail.
  QVERIFY(launcher.open(QIODevice::WriteOnly));
  launcher.close();
  const DriverRun run =
    this->runDriver({}, { "ORVEX_HOME=" + home, "QORVEX_DRIVER_ACTION=restart" });
  // A successful restart ends the first process with 0; a different status here shows that it went
  // on after the failure.
  QCOMPARE(run.ExitCode, 3);
  QVERIFY2(run.Err.contains(QRegularExpression("restart.* failed: cannot start")),
           qPrintable(run.Err));
}

void qOrvexCoreApplicationTest::pythonFromTheCommandLine_data()
{
  // Two columns need care: lateVariable is a NAME=value pair the driver sets after it has started,
  // and before is Python code run ahead of the command line. Rows in which Python does not end the
  // run expect status 42.
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("withManager");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("lateVariable");
  QTest::addColumn<QString>("before");

  QTest::newRow("-c runs the code and exits")
    << QStringList{ "--ignore-orvexrc", "-c", "print(1+1)" } << true << 0 << "2\n"
    << QString() << QString();
  QTest::newRow("an error in run-and-exit mode gives status 1")
    << QStringList{ "--ignore-orvexrc", "-c", "raise ValueError('x')" } << true << 1 << ""
    << QString() << QString();
  QTest::newRow("SystemExit ends the run with its code")
    << QStringList{ "--ignore-orvexrc", "-c", "import sys; sys.exit(4)" } << true << 4 << ""
    << QString() << QString();
  // In testing mode the run ends after the script with status 0; the same option without testing
  // mode, further down, lets the program go on.
  QTest::newRow("script gets its arguments in testing mode")
    << QStringList{ "--testing", "--python-script", "%SCRIPT%", "a", "b" } << true << 0
    << "['%SCRIPT%', 'a', 'b']\n"
    << QString() << QString();
  QTest::newRow("leading script takes the rest as arguments")
    << QStringList{ "--ignore-orvexrc", "%SCRIPT%", "x" } << true << 0 << "['%SCRIPT%', 'x']\n"
    << QString() << QString();
  QTest::newRow("python disabled runs nothing")
    << QStringList{ "--disable-python", "-c", "print(5)" } << true << 42 << "" << QString()
    << QString();
  QTest::newRow("no Python manager runs nothing")
    << QStringList{ "-c", "print(5)" } << false << 42 << "" << QString() << QString();
  // The apostrophe is deliberate: a value pasted into Python source without escaping would break
  // the string.
  QTest::newRow("variables set after start-up reach Python")
    << QStringList{ "--ignore-orvexrc", "-c", "import os; print(os.environ['QORVEX_LATE'])" }
    << true << 0 << "it's late\n"
    << "QORVEX_LATE=it's late" << QString();
  QTest::newRow("--python-code runs without exiting")
    << QStringList{ "--ignore-orvexrc", "--python-code", "print(1+1)" } << true << 42 << "2\n"
    << QString() << QString();
  QTest::newRow("--python-script gets its arguments")
    << QStringList{ "--ignore-orvexrc", "--python-script", "%SCRIPT%", "a", "b" } << true << 42
    << "['%SCRIPT%', 'a', 'b']\n"
    << QString() << QString();
  QTest::newRow("the application is published in __main__")
    << QStringList{ "--ignore-orvexrc", "-c",
                    "print(_qOrvexCoreApplicationInstance.applicationName)" }
    << true << 0 << "qOrvexCoreApplicationDriver\n"
    << QString() << QString();
  QTest::newRow("the scene arrives as a scene")
    << QStringList{ "--ignore-orvexrc", "-c",
                    "print(type(_qOrvexCoreApplicationInstance.kivoScene()).__name__)" }
    << true << 0 << "vtkKivoScene\n"
    << QString() << QString();
  // Defining this function beforehand stands in for a start-up file, so the rows see from the
  // printed "rc" whether it was called.
  const QString rcFunction = "def loadOrvexRCFile():\n  print('rc')\n";
  QTest::newRow("rc file loaded before the code")
    << QStringList{ "-c", "print(1+1)" } << true << 0 << "rc\n2\n"
    << QString() << rcFunction;
  QTest::newRow("rc file ignored on request")
    << QStringList{ "--ignore-orvexrc", "-c", "print(1+1)" } << true << 0 << "2\n"
    << QString() << rcFunction;
  QTest::newRow("rc file ignored in testing mode")
    << QStringList{ "--testing", "-c", "print(1+1)" } << true << 0 << "2\n"
    << QString() << rcFunction;
  // The code still runs after the error, as the printed 2 shows, but the error is kept and decides
  // the exit status.
  QTest::newRow("error in the rc file fails a run-and-exit")
    << QStringList{ "-c", "print(1+1)" } << true << 1 << "2\n"
    << QString() << "def loadOrvexRCFile():\n  raise RuntimeError('rc')\n";
}

void qOrvexCoreApplicationTest::pythonFromTheCommandLine()
{
  QFETCH(QStringList, arguments);
  QFETCH(bool, withManager);
  QFETCH(int, exitCode);
  QFETCH(QString, output);
  QFETCH(QString, lateVariable);
  QFETCH(QString, before);

  const QString script = this->Root.filePath("show_argv.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("import sys\nprint(sys.argv)\n");
  file.close();
  // The script path is known only here, so the rows carry a placeholder. It occurs in the
  // arguments and in the expected output, and both are replaced.
  arguments.replaceInStrings("%SCRIPT%", script);
  output.replace("%SCRIPT%", script);

  QStringList environment{ "ORVEX_HOME=" + this->makeHome("python", false),
                           "QORVEX_DRIVER_ACTION=command-line" };
  if (withManager)
  {
    environment << "QORVEX_DRIVER_PYTHON=1";
  }
  if (!lateVariable.isEmpty())
  {
    environment << "QORVEX_DRIVER_SETENV=" + lateVariable;
  }
  if (!before.isEmpty())
  {
    environment << "QORVEX_DRIVER_EXECUTE=" + before;
  }
  const DriverRun run = this->runDriver(arguments, environment);
  QCOMPARE(run.ExitCode, exitCode);
  // Compares the complete standard output, so an additional line would fail the row too.
  QCOMPARE(run.Out, output);
}

void qOrvexCoreApplicationTest::coreObjectsReachableFromPython()
{
  // A scene of its own, so the file holds the probe node without touching the application's scene.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoCrosshairNode> probe;
  probe->SetName("Probe");
  scene->AddNode(probe);
  const QString sceneFile = this->Root.filePath("probe.kivo");
  QVERIFY(scene->Commit(sceneFile.toUtf8()));

  const QString script = this->Root.filePath("core_objects.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The print calls produce the expected lines in order, so a change here needs the same change in
  // the text below. The scene file is the script's first argument, and the connected lambda
  // records the type of a loaded file.
  file.write(R"(import sys
app = _qOrvexCoreApplicationInstance
io = app.coreIOManager()
print('io', type(io).__name__, io.registeredFileReaderCount('SceneFile'))
loaded = []
io.newFileLoaded.connect(lambda properties: loaded.append(properties['fileType']))
io.defaultSceneFileType = 'Probe scene'
print('property', io.defaultSceneFileType)
print('loadScene', io.loadScene(sys.argv[1]), loaded)
print('node', app.kivoScene().GetFirstNodeByName('Probe').GetName())
modules = app.moduleManager()
print('modules', type(modules).__name__, type(modules.factoryManager()).__name__,
      modules.modulesNames(), modules.factoryManager().isRegistered('None'))
print('options', type(app.coreCommandOptions()).__name__, app.coreCommandOptions().testingEnabled)
print('python', app.corePythonManager().className())
print('dicom', type(app.dicomDatabase()).__name__)
)");
  file.close();

  const DriverRun run = this->runDriver({ "--testing", "--python-script", script, sceneFile },
                                        { "ORVEX_HOME=" + this->makeHome("objects", false),
                                          "QORVEX_DRIVER_ACTION=command-line",
                                          "QORVEX_DRIVER_PYTHON=1", "QORVEX_DRIVER_IO=1" });
  // Passes the error output as the message, so that a Python traceback is shown when the script
  // fails.
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
  // The driver has one scene reader where this test process has two. The last line comes from the
  // driver and not from the script.
  QCOMPARE(run.Out, QString("io qOrvexCoreIOManager 1\n"
                            "property Probe scene\n"
                            "loadScene True ['SceneFile']\n"
                            "node Probe\n"
                            "modules qOrvexModuleManager qOrvexModuleFactoryManager [] False\n"
                            "options qOrvexCoreCommandOptions True\n"
                            "python qOrvexCorePythonManager\n"
                            "dicom ctkDICOMDatabase\n"
                            "sceneURL=" +
                            sceneFile + "\n"));
}

int main(int argc, char* argv[])
{
  // Must exist before the tests run, since they reach it through application(), and must be a
  // recorder for the cast in recorder() to hold.
  qOrvexCoreApplicationRecorder app(argc, argv);
  // Destroyed before the application, and its temporary folder goes with it.
  qOrvexCoreApplicationTest test;
  // Returns the number of failed tests, so the process ends with 0 when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCoreApplicationTest.moc"
