// The start-up helper: the application name and style, which must be set before the Qt
// application exists, and the module factory set-up, each in a child process started the way
// the product starts, with ITK's IO factories that the start-up registers; the rendering check on
// this machine and on one without OpenGL; the scene event log windows and the elevated run, in the
// GUI application of the test's process.

#include "qOrvexApplicationHelper.h"

#include "qOrvexApplication.h"
#include "qOrvexModuleFactoryManager.h"

#include "qKivoEventLoggerWidget.h"

#include "ImageIORegistrationTesting.h"
#include "halvaneChildRun.h"

#include "ctkMessageBox.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace
{
// Needs a living QCoreApplication, because applicationDirPath() asks it for the folder of the
// executable; main() creates it before the tests run. The path is relative to that folder, so the
// driver is found wherever the build tree lies.
QString driverPath()
{
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         "/../../bin/qOrvexApplicationHelperDriver");
}

// The trailing slashes belong to the expected values: builtInSearchPaths() compares search paths
// as plain strings, so dropping a slash here makes it fail.
const QString LoadableModulesFolder("lib/Halvane-5.5/qt-loadable-modules/");
const QString ScriptedModulesFolder("lib/Halvane-5.5/qt-scripted-modules/");
const QString CLIModulesFolder("lib/Halvane-5.5/cli-modules/");

using Run = halvaneChildRun;

// The search goes down the whole widget tree, not just the direct children, so a caller that needs
// one particular editor has to check the count first.
QList<QTextEdit*> textOf(QWidget* widget)
{
  return widget->findChildren<QTextEdit*>();
}

/// The scene event log windows open now.
QList<qKivoEventLoggerWidget*> loggerWindows()
{
  // Hidden top-level widgets are listed as well. A window that was closed but not yet deleted
  // therefore still counts, and eventLoggerWindows() relies on this to see that closing really
  // destroys the windows.
  QList<qKivoEventLoggerWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (auto* logger = qobject_cast<qKivoEventLoggerWidget*>(widget))
    {
      windows << logger;
    }
  }
  return windows;
}
} // namespace

// Test slots with a _data partner run once per row of the table it fills. QtTest calls init()
// before each of these runs, so a row finds none of the files left by the one before.
class qOrvexApplicationHelperTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  /// Runs \a program (the driver by default) for \a action with \a arguments and the extra
  /// \a environment entries ("NAME=value", or "-NAME" to remove one), as a user starts it.
  Run run(const QString& action, const QStringList& arguments, const QStringList& environment = {},
          const QString& program = driverPath()) const
  {
    // The action travels in the environment, so the command line holds just the options under test
    // and the application parses them as it would a user's. Entries of the caller follow the
    // action in the list.
    return halvaneRunChild(program, arguments, this->Root->path(),
                           QStringList{ "QORVEX_DRIVER_ACTION=" + action } + environment, 120000);
  }

  /// A folder holding the scripted module "HelperProbe".
  QString scriptedModuleFolder() const
  {
    // May be called again within a test: mkpath() accepts an existing folder and the file is
    // rewritten. A failed open is not reported here, since QVERIFY cannot return from a function
    // with a result; it would show later as HelperProbe missing from the registered modules.
    const QString folder = this->Root->filePath("scripted");
    QDir().mkpath(folder);
    QFile file(folder + "/HelperProbe.py");
    if (file.open(QIODevice::WriteOnly))
    {
      file.write("class HelperProbe:\n"
                 "  def __init__(self, parent):\n"
                 "    parent.title = 'Helper probe'\n");
    }
    return folder;
  }

private Q_SLOTS:
  void init();

  void applicationName_data();
  void applicationName();

  void ignoreList_data();
  void ignoreList();
  void builtInSearchPaths_data();
  void builtInSearchPaths();
  void disabledModulesLeaveOnlyTheCoreFactory();
  void factoriesWithoutBuiltInPaths_data();
  void factoriesWithoutBuiltInPaths();
  void additionalPathsAreAppendedOnce();
  void verboseFlagReachesTheFactories();
  void startupLoadsCoreAndScriptedModules();
  void startupRegistersEachIOFactoryOnce();
  void commandLineModulesAtStartup_data();
  void commandLineModulesAtStartup();

  void expandAdditionalModulePaths_data();
  void expandAdditionalModulePaths();
  void addModulesToIgnore_data();
  void addModulesToIgnore();

  void renderingOnThisMachine();
  void insufficientRendering_data();
  void insufficientRendering();

  void eventLoggerWindows();
  void runAsAdminStartsNothing_data();
  void runAsAdminStartsNothing();
};

// Replacing the QTemporaryDir deletes the former one and its folder with it. If the check fails,
// QtTest skips the test function, so no child is started without its folder.
void qOrvexApplicationHelperTest::init()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
}

//-----------------------------------------------------------------------------
void qOrvexApplicationHelperTest::applicationName_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("style");
  QTest::addColumn<QString>("name");
  // An empty file name stands for a null program path; the test turns it into an environment
  // entry, and the fallback name is expected.
  QTest::newRow("no path") << QString() << false << "Orvex";
  QTest::newRow("App-real is removed") << "HalvaneApp-real" << true << "Halvane";
  // Everything from the first dot on is dropped, the suffix included: "Halvane-5.5App-real" leaves
  // "Halvane-5", not "Halvane-5.5".
  QTest::newRow("cut at the first dot") << "Halvane-5.5App-real" << false << "Halvane-5";
  QTest::newRow("every App-real is removed") << "HalvaneApp-realApp-real" << false << "Halvane";
  QTest::newRow("removal is case-sensitive") << "Halvaneapp-real" << false << "Halvaneapp-real";
}

// The name is derived from the path the program is started with, so the test varies the file name
// of the same driver instead of passing a name to it.
void qOrvexApplicationHelperTest::applicationName()
{
  QFETCH(QString, fileName);
  QFETCH(bool, style);
  QFETCH(QString, name);
  QStringList environment;
  QString program = driverPath();
  if (fileName.isEmpty())
  {
    // The driver still starts under its own path here. Only this entry makes the name come out as
    // "Orvex" and not as something taken from the driver's file name.
    environment << "QORVEX_DRIVER_NULL_PATH=1";
  }
  else
  {
    // The program as a link of that name, in a folder of its own.
    const QString folder = this->Root->filePath("any folder/bin");
    // The folder name contains a space and the expected names contain no part of it, so the row
    // also shows that just the last path component counts.
    QVERIFY(QDir().mkpath(folder));
    program = folder + "/" + fileName;
    // QFile::link() fails if the target name exists; the fresh folder made by init() for each row
    // keeps that from happening.
    QVERIFY(QFile::link(driverPath(), program));
  }
  if (style)
  {
    environment << "QORVEX_DRIVER_STYLE=1";
  }
  // The local variable hides the method of the same name from here on, its own initializer
  // included, hence the explicit this->.
  const Run run = this->run("name", {}, environment, program);
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("name"), name);
  QCOMPARE(run.value("version"), QString("1.0.0-"));
  QCOMPARE(run.value("desktopSettingsAware"), QString("0"));
  // Qt honours the shared-context attribute only if it is set before the application object is
  // created, so this value also confirms the order of the start-up steps in the child.
  QCOMPARE(run.value("sharedOpenGLContexts"), QString("1"));
  if (style)
  {
    QCOMPARE(run.value("style"), QString("ctkProxyStyle"));
  }
  else
  {
    // Qt's own choice stays.
    QVERIFY(!run.value("style").isEmpty());
    QVERIFY(run.value("style") != "ctkProxyStyle");
  }
}

//-----------------------------------------------------------------------------
void qOrvexApplicationHelperTest::ignoreList_data()
{
  // The separators differ by source: the settings value uses semicolons, while the command-line
  // option and the list reported by the child use commas.
  QTest::addColumn<QString>("settings");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("ignored");
  // B is in both lists and keeps its place from the settings; only C is appended, so "A;B" and
  // "B,C" give "A,B,C".
  QTest::newRow("settings, then the command line's other names")
    << "A;B" << QStringList{ "--modules-to-ignore", "B,C" } << "A,B,C";
  // With nothing to merge into, the option is taken over as it is, order and repeated C included.
  QTest::newRow("empty settings keep the command line as given")
    << "" << QStringList{ "--modules-to-ignore", "C,B,C" } << "C,B,C";
  // The order of the settings is kept, not sorted: "B;A" comes back as "B,A".
  QTest::newRow("settings alone") << "B;A" << QStringList() << "B,A";
}

void qOrvexApplicationHelperTest::ignoreList()
{
  QFETCH(QString, settings);
  QFETCH(QStringList, arguments);
  QFETCH(QString, ignored);
  // The stored list reaches the child through the environment and the option through its command
  // line, so the merge of both sources happens in the child's own start-up.
  const Run run = this->run("setup", arguments, { "QORVEX_DRIVER_IGNORE=" + settings });
  QCOMPARE(run.ExitCode, 0);
  // The child's whole output tells why, should a run ever miss the list.
  QVERIFY2(run.value("modulesToIgnore") == ignored, qPrintable(run.Out + run.Err));
}

//-----------------------------------------------------------------------------
void qOrvexApplicationHelperTest::builtInSearchPaths_data()
{
  // The three flags say which groups of built-in folders are expected in the search path. The
  // caller's and the additional paths are expected in every row and so have no column.
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("loadable");
  QTest::addColumn<bool>("scripted");
  QTest::addColumn<bool>("cli");
  QTest::newRow("all") << QStringList() << true << true << true;
  QTest::newRow("no built-in modules")
    << QStringList{ "--disable-builtin-modules" } << false << false << false;
  QTest::newRow("no built-in loadable modules")
    << QStringList{ "--disable-builtin-loadable-modules" } << false << true << true;
  // For the search paths this switch has the same effect as its built-in variant above; the same
  // holds for the scripted and command-line pairs below.
  QTest::newRow("no loadable modules")
    << QStringList{ "--disable-loadable-modules" } << false << true << true;
  QTest::newRow("no built-in scripted modules")
    << QStringList{ "--disable-builtin-scripted-loadable-modules" } << true << false << true;
  QTest::newRow("no scripted modules")
    << QStringList{ "--disable-scripted-loadable-modules" } << true << false << true;
  QTest::newRow("no built-in command-line modules")
    << QStringList{ "--disable-builtin-cli-modules" } << true << true << false;
  QTest::newRow("no command-line modules")
    << QStringList{ "--disable-cli-modules" } << true << true << false;
  // Turning Python off removes just the scripted folder; the loadable and command-line folders
  // stay.
  QTest::newRow("Python disabled") << QStringList{ "--disable-python" } << true << false << true;
  // Code to run before an immediate exit drops all three built-in groups, as
  // --disable-builtin-modules does, while preset and additional paths remain.
  QTest::newRow("Python code to run, then exit")
    << QStringList{ "-c", "pass" } << false << false << false;
}

void qOrvexApplicationHelperTest::builtInSearchPaths()
{
  QFETCH(QStringList, arguments);
  QFETCH(bool, loadable);
  QFETCH(bool, scripted);
  QFETCH(bool, cli);
  // The test does not create these two folders. They serve as markers at both ends of the list,
  // between which the built-in folders must appear.
  const QString preset = this->Root->filePath("preset");
  const QString additional = this->Root->filePath("additional");
  const Run run = this->run(
    "setup", arguments,
    { "QORVEX_DRIVER_PRESET_PATHS=" + preset, "QORVEX_DRIVER_ADDITIONAL_PATHS=" + additional });
  QCOMPARE(run.ExitCode, 0);
  // The built-in folders lie below the home folder of the child, which only the child can report.
  // An empty value would turn the expected paths into ones below the file system root, so it is
  // checked first.
  const QString home = run.value("home");
  QVERIFY2(!home.isEmpty(), qPrintable(run.Out + run.Err));
  // The caller's paths first, then the built-in ones, then the additional ones.
  QStringList expected{ preset };
  if (loadable)
  {
    expected << home + "/" + LoadableModulesFolder;
  }
  if (scripted)
  {
    expected << home + "/" + ScriptedModulesFolder;
  }
  if (cli)
  {
    // One flag governs two folders here. The second has no trailing slash, and the comparison is
    // exact.
    expected << home + "/" + CLIModulesFolder << home + "/cli-modules";
  }
  expected << additional;
  // Comparing whole lists checks the order and the absence of further entries as well as the
  // presence of the expected ones.
  QCOMPARE(run.values("searchPath"), expected);
}

// Every input that normally adds something is given together with --disable-modules: an additional
// path, ignored names from settings and command line, and the verbose flag. The checks then show
// that none of them took effect.
void qOrvexApplicationHelperTest::disabledModulesLeaveOnlyTheCoreFactory()
{
  const QString scripted = this->scriptedModuleFolder();
  const Run run = this->run(
    "setup", { "--disable-modules", "--verbose-module-discovery", "--modules-to-ignore", "X" },
    { "QORVEX_DRIVER_PRESET_PATHS=" + scripted + ";" + LOADABLE_TESTING_MODULES_DIR,
      "QORVEX_DRIVER_ADDITIONAL_PATHS=" + this->Root->filePath("more"), "QORVEX_DRIVER_IGNORE=A",
      "QORVEX_DRIVER_MODULES=register" });
  QCOMPARE(run.ExitCode, 0);
  // The preset paths were there before the set-up and are left alone; neither the built-in folders
  // nor "more" is added to them.
  QCOMPARE(run.values("searchPath"), QStringList({ scripted, LOADABLE_TESTING_MODULES_DIR }));
  // Both sources named a module, A in the settings and X on the command line, and still the list
  // stays empty.
  QCOMPARE(run.value("modulesToIgnore"), QString());
  QCOMPARE(run.value("verbose"), QString("0"));
  // The modules of the folders are not seen: no factory would make them.
  QCOMPARE(run.value("registered"), QString("EventBroker"));
}

// Both options take built-in folders off the search path, but the module factories must still be
// registered. If one were not, the modules in the additional folders would go unseen.
void qOrvexApplicationHelperTest::factoriesWithoutBuiltInPaths_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("no built-in modules") << QStringList{ "--disable-builtin-modules" };
  QTest::newRow("Python disabled") << QStringList{ "--disable-python" };
}

void qOrvexApplicationHelperTest::factoriesWithoutBuiltInPaths()
{
  QFETCH(QStringList, arguments);
  // The modules are registered and not loaded. That is why HelperProbe is expected in the row with
  // Python disabled too.
  const Run run = this->run("setup", arguments,
                            { "QORVEX_DRIVER_ADDITIONAL_PATHS=" + this->scriptedModuleFolder() +
                                ";" + LOADABLE_TESTING_MODULES_DIR,
                              "QORVEX_DRIVER_MODULES=register" });
  QCOMPARE(run.ExitCode, 0);
  const QStringList registered = run.value("registered").split(',');
  // Membership is checked instead of the exact list, because --disable-python leaves the built-in
  // loadable and command-line folders in place and their modules join the list.
  for (const char* name : { "EventBroker", "HelperProbe", "Alpha" })
  {
    QVERIFY2(registered.contains(name), qPrintable(run.value("registered")));
  }
}

void qOrvexApplicationHelperTest::additionalPathsAreAppendedOnce()
{
  // A first run only asks for the home folder, which is needed both to build the additional path
  // of the second run and to state what is expected.
  const Run probe = this->run("setup", {});
  const QString home = probe.value("home");
  QVERIFY(!home.isEmpty());
  const QString loadable = home + "/" + LoadableModulesFolder;
  // The loadable folder is already among the built-in paths when the additional ones are added, so
  // it keeps its first place and is not repeated. The relative path is resolved against the home
  // folder and comes last, which makes five entries, not six.
  const Run run =
    this->run("setup", {}, { "QORVEX_DRIVER_ADDITIONAL_PATHS=relative/modules;" + loadable });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(
    run.values("searchPath"),
    QStringList({ loadable, home + "/" + ScriptedModulesFolder, home + "/" + CLIModulesFolder,
                  home + "/cli-modules", QDir(home).filePath("relative/modules") }));
}

void qOrvexApplicationHelperTest::verboseFlagReachesTheFactories()
{
  // The run without the flag is the control: it shows that the registration message does not
  // appear by itself, so its presence in the second run is due to the flag.
  const Run quiet =
    this->run("setup", { "--disable-builtin-modules" }, { "QORVEX_DRIVER_MODULES=register" });
  QCOMPARE(quiet.value("verbose"), QString("0"));
  // Both output streams are searched, so the check does not depend on which of them the message
  // goes to.
  QVERIFY2(!(quiet.Out + quiet.Err).contains("registerItem - Registered"), qPrintable(quiet.Out));

  const Run run = this->run("setup", { "--disable-builtin-modules", "--verbose-module-discovery" },
                            { "QORVEX_DRIVER_MODULES=register" });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("verbose"), QString("1"));
  // The core module factory was registered before the flag was set, and reports.
  QVERIFY2(
    (run.Out + run.Err).contains("ctkAbstractFactory::registerItem - Registered \"EventBroker\""),
    qPrintable(run.Out));
}

void qOrvexApplicationHelperTest::startupLoadsCoreAndScriptedModules()
{
  // Leaving out the built-in modules keeps the list short enough to be compared in full: the core
  // module and the one probe.
  const Run run = this->run("setup", { "--disable-builtin-modules" },
                            { "QORVEX_DRIVER_ADDITIONAL_PATHS=" + this->scriptedModuleFolder(),
                              "QORVEX_DRIVER_MODULES=load" });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("registered"), QString("EventBroker,HelperProbe"));
  // The load order is not part of this test, so the names are sorted before they are compared; the
  // registered list above is compared in the order reported.
  QStringList loaded = run.value("loaded").split(',');
  loaded.sort();
  QCOMPARE(loaded, QStringList({ "EventBroker", "HelperProbe" }));
}

void qOrvexApplicationHelperTest::commandLineModulesAtStartup_data()
{
  // An entry is the first two fields of a cliModule line, the module's name and its type, joined
  // by a comma. The entries must be written in sorted order, as the test sorts what it collects.
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("modules");
  // TestInvert is both a library and a program: the program, of the higher priority, keeps it.
  QTest::newRow("both factories, with the temporary folder")
    << QStringList()
    << QStringList{ "LogoBoth,SharedObjectModule", "TestInvert,CommandLineModule",
                    "TestThreshold,CommandLineModule" };
  // Nothing is expected although the folder holds the same files; the loop over the cliModule
  // lines then has nothing to visit.
  QTest::newRow("no command-line modules")
    << QStringList{ "--disable-cli-modules" } << QStringList();
}

void qOrvexApplicationHelperTest::commandLineModulesAtStartup()
{
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, modules);
  const QString folder = this->Root->filePath("cli");
  QVERIFY(QDir().mkpath(folder));
  // The folder holds one module of each sort: TestThreshold as a program, LogoBoth as a library,
  // and TestInvert as both, which makes the two factories compete for one name.
  QVERIFY(QFile::link(TESTTHRESHOLD_PROGRAM, folder + "/TestThreshold"));
  QVERIFY(QFile::copy(TESTINVERT_LIBRARY, folder + "/libTestInvertLib.so"));
  QVERIFY(QFile::copy(TESTINVERT_XML, folder + "/TestInvert.xml"));
  QVERIFY(QFile::copy(LOGO_LIBRARY, folder + "/libLogoBothLib.so"));
  QFile program(folder + "/TestInvert");
  QVERIFY(program.open(QIODevice::WriteOnly));
  // The script prints the file named after itself, "TestInvert" plus ".xml", whatever its
  // arguments are. The copied TestInvert.xml thus serves as the description that the program gives
  // of itself.
  program.write("#!/bin/sh\ncat \"$0.xml\"\n");
  // Closing flushes the buffered text, and has to come before the child starts: Linux refuses to
  // execute a file that is still open for writing.
  program.close();
  // A file made by QFile is not executable by itself; without this permission TestInvert could not
  // be run as a program.
  QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));

  const Run run =
    this->run("setup", QStringList{ "--disable-builtin-modules", "--disable-python" } + arguments,
              { "QORVEX_DRIVER_ADDITIONAL_PATHS=" + folder, "QORVEX_DRIVER_MODULES=load" });
  QCOMPARE(run.ExitCode, 0);
  const QString temporary = run.value("temporaryPath");
  // Without this check, an empty folder reported by the child would match modules that also got an
  // empty one.
  QVERIFY(!temporary.isEmpty());
  QStringList made;
  // A line reads name, type, temporary folder. Taking the third field to the end keeps the folder
  // whole even if its path contains a comma.
  for (const QString& line : run.values("cliModule"))
  {
    // Every module got the application's temporary folder.
    QCOMPARE(line.section(',', 2), temporary);
    made << line.section(',', 0, 1);
  }
  made.sort();
  QVERIFY2(made == modules, qPrintable(run.Out + run.Err));
}

void qOrvexApplicationHelperTest::startupRegistersEachIOFactoryOnce()
{
  // The registration library's factories come first, in their order; the core application adds
  // the image IO of in-memory scene references; loading the modules adds no second factory of a
  // class.
  const Run run = this->run("setup", {}, { "QORVEX_DRIVER_MODULES=load" });
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
  // Shows that the built-in modules were really loaded; otherwise the claim that loading adds no
  // second factory would hold without having been tested.
  QVERIFY(run.value("loaded").split(',').contains("Volumes"));
  // Equality of the lists covers order and count at once: a repeated factory would make the
  // reported list longer.
  QCOMPARE(run.values("itkFactory"), imageIORegistrationOrder()
                                       << "KivoSceneReferenceImageIOFactory");
}

//-----------------------------------------------------------------------------
void qOrvexApplicationHelperTest::renderingOnThisMachine()
{
  // Should a box come up after all, it is closed at once and the check fails.
  ctkMessageBox::setAutoAnswer(QMessageBox::Close);
  // The automatic answer applies to the whole process, so it is cleared before the result is
  // checked. A failing QVERIFY returns at once and would leave it set for later tests.
  const bool capable = qOrvexApplicationHelper::checkRenderingCapabilities();
  ctkMessageBox::clearAutoAnswer();
  QVERIFY(capable);
}

void qOrvexApplicationHelperTest::insufficientRendering_data()
{
  // The answer is what the child gives should a box appear, and capable is the result of the check
  // printed as 0 or 1.
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("box");
  QTest::addColumn<QString>("capable");
  // In testing mode the result is 0 without a question; the answer is given but not needed. The
  // other two rows differ only in the answer, which alone decides between 1 and 0.
  QTest::newRow("testing mode shows no box")
    << QStringList{ "--testing" } << "Close" << false << "0";
  QTest::newRow("ignore goes on") << QStringList() << "Ignore" << true << "1";
  QTest::newRow("close stops") << QStringList() << "Close" << true << "0";
}

void qOrvexApplicationHelperTest::insufficientRendering()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, answer);
  QFETCH(bool, box);
  QFETCH(QString, capable);
  // Without an X display there is no OpenGL to render with.
  const Run run =
    this->run("rendering", arguments,
              { "-DISPLAY", "QT_QPA_PLATFORM=offscreen", "QORVEX_DRIVER_ANSWER=" + answer });
  // The exit code tells only that the driver ran to its end. The outcome of the rendering check is
  // the separate value below, which may be 0 here.
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("capable"), capable);
  // The message is expected on the error stream in all rows, so a run in testing mode still says
  // why it stops.
  QVERIFY2(run.Err.contains(
             "Graphics capability of this computer is not sufficient to run this application"),
           qPrintable(run.Err));
  // An empty title means that no box was shown; the remaining checks concern the box and are left
  // out then.
  QCOMPARE(!run.value("title").isEmpty(), box);
  if (!box)
  {
    return;
  }
  QCOMPARE(run.value("title"), QString("Insufficient graphics capability"));
  QCOMPARE(run.value("text"),
           QString("Graphics capability of this computer is not sufficient to run this "
                   "application. The application most likely will not function properly."));
  QCOMPARE(run.value("icon"), QString::number(QMessageBox::Warning));
  QCOMPARE(run.value("default"), QString("Close"));
  // value() yields an empty string for an index past the end, so missing detail lines fail the
  // comparison instead of stopping the test with an assertion.
  const QStringList details = run.values("details");
  QCOMPARE(details.value(0), QString("See more information and help at:"));
  QVERIFY2(details.value(1).endsWith("/user_guide/get_help.html#orvex-application-does-not-start"),
           qPrintable(details.join('\n')));
}

//-----------------------------------------------------------------------------
void qOrvexApplicationHelperTest::eventLoggerWindows()
{
  qOrvexApplication* app = qOrvexApplication::application();
  // This reference keeps the scene alive while the application holds the replacement, so that it
  // can still be changed and put back afterwards.
  vtkSmartPointer<vtkKivoScene> original = app->kivoScene();
  QVERIFY(loggerWindows().isEmpty());
  // Called twice on purpose: a second call opens another window and does not bring the first one
  // back to the front.
  qOrvexApplicationHelper::showKivoEventLoggerWidget();
  qOrvexApplicationHelper::showKivoEventLoggerWidget();
  QList<qKivoEventLoggerWidget*> windows = loggerWindows();
  QCOMPARE(windows.size(), 2);
  // A QPointer turns null when its object is destroyed, which the check at the end uses; a plain
  // pointer would dangle.
  QPointer<qKivoEventLoggerWidget> window = windows.first();
  QVERIFY(window->isVisible());
  QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
  QCOMPARE(textOf(window).size(), 1);
  QTextEdit* text = textOf(window).first();

  vtkNew<vtkKivoModelNode> first;
  original->AddNode(first);
  QVERIFY2(text->toPlainText().contains("NodeAdded: vtkKivoModelNode"),
           qPrintable(text->toPlainText()));

  // A replaced scene is followed, and the former one no longer.
  vtkNew<vtkKivoScene> replacement;
  app->setKivoScene(replacement);
  // Cleared after the switch, so that whatever the switch itself may have logged is not taken for
  // an event of the former scene.
  text->clear();
  original->RemoveNode(first);
  const QString afterFormerScene = text->toPlainText();
  vtkNew<vtkKivoModelNode> second;
  replacement->AddNode(second);
  const QString afterReplacement = text->toPlainText();
  // The scene is put back before the collected texts are checked. A failing check returns at once,
  // and later tests would otherwise run with the replacement scene.
  app->setKivoScene(original);
  QVERIFY2(afterFormerScene.isEmpty(), qPrintable(afterFormerScene));
  QVERIFY2(afterReplacement.contains("NodeAdded: vtkKivoModelNode"), qPrintable(afterReplacement));

  for (qKivoEventLoggerWidget* logger : windows)
  {
    // With WA_DeleteOnClose, closing only schedules the deletion, so the pointers in the list stay
    // valid throughout the loop.
    logger->close();
  }
  // No event loop runs inside the test, so the scheduled deletions have to be delivered by hand
  // before the windows can be gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!window);
  QVERIFY(loggerWindows().isEmpty());
}

void qOrvexApplicationHelperTest::runAsAdminStartsNothing_data()
{
  // The rows hold placeholders, since QtTest fills the table before init() makes the folder for a
  // row; the test puts in the real paths.
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("program") << QStringList{ "touch" };
  QTest::newRow("program and parameters") << QStringList{ "touch", "started" };
  QTest::newRow("program, parameters and folder") << QStringList{ "touch", "started", "." };
}

void qOrvexApplicationHelperTest::runAsAdminStartsNothing()
{
  QFETCH(QStringList, arguments);
  // "touch" would create this file if it were started, so its absence at the end shows that
  // nothing ran. The row without parameters names no file and rests on the result alone.
  const QString marker = this->Root->filePath("started");
  if (arguments.size() > 1)
  {
    arguments[1] = marker;
  }
  if (arguments.size() > 2)
  {
    arguments[2] = this->Root->path();
  }
  qOrvexApplicationHelper helper;
  // Does more than silence the message: QtTest fails the test if this exact text does not arrive.
  // It must therefore follow any change of the signature.
  QTest::ignoreMessage(QtCriticalMsg,
                       "static int qOrvexApplicationHelper::runAsAdmin(QString, QString, QString): "
                       "not implemented for Linux and macOS.");
  // Starts with a value other than the expected -1, so that a call which returned nothing would be
  // noticed.
  int result = 0;
  // Through the meta-object, as scripts call it.
  bool invoked = false;
  // To the meta-object, each number of arguments is a signature of its own, so the three forms
  // need separate calls.
  switch (arguments.size())
  {
    case 1:
      invoked = QMetaObject::invokeMethod(&helper, "runAsAdmin", Q_RETURN_ARG(int, result),
                                          Q_ARG(QString, arguments[0]));
      break;
    case 2:
      invoked =
        QMetaObject::invokeMethod(&helper, "runAsAdmin", Q_RETURN_ARG(int, result),
                                  Q_ARG(QString, arguments[0]), Q_ARG(QString, arguments[1]));
      break;
    default:
      invoked = QMetaObject::invokeMethod(
        &helper, "runAsAdmin", Q_RETURN_ARG(int, result), Q_ARG(QString, arguments[0]),
        Q_ARG(QString, arguments[1]), Q_ARG(QString, arguments[2]));
  }
  QVERIFY(invoked);
  QCOMPARE(result, -1);
  QVERIFY(!QFile::exists(marker));
}

//-----------------------------------------------------------------------------
void qOrvexApplicationHelperTest::expandAdditionalModulePaths_data()
{
  QTest::addColumn<QStringList>("subdirectories");
  QTest::addColumn<QStringList>("expected");
  // The "." stands for the given path itself and is turned into it by cleanPath() in the test.
  QTest::newRow("no module folder: the path itself") << QStringList() << QStringList{ "." };
  // The folders are given as loadable, scripted and expected as scripted, loadable, so the order
  // does not follow the one in which they were made.
  QTest::newRow("some: exactly those, scripted first")
    << QStringList{ LoadableModulesFolder, ScriptedModulesFolder }
    << QStringList{ ScriptedModulesFolder, LoadableModulesFolder };
  QTest::newRow("one: only that one")
    << QStringList{ LoadableModulesFolder } << QStringList{ LoadableModulesFolder };
}

void qOrvexApplicationHelperTest::expandAdditionalModulePaths()
{
  QFETCH(QStringList, subdirectories);
  QFETCH(QStringList, expected);
  const QDir base(this->Root->filePath("modules"));
  for (const QString& subdirectory : subdirectories)
  {
    QVERIFY(base.mkpath(subdirectory));
  }
  // Creates the base folder in the row without subdirectories, where the loop above made nothing;
  // in the others it already exists.
  QVERIFY(base.mkpath("."));
  // A second path without module folders shows that paths are expanded one by one: it stays as it
  // is, after the results of the first.
  const QString plain = this->Root->filePath("plain");
  QVERIFY(QDir().mkpath(plain));
  QStringList expectedPaths;
  for (const QString& entry : expected)
  {
    // Both sides are cleaned, which drops trailing slashes and the ".", so the comparison is about
    // folders and not about spelling.
    expectedPaths << QDir::cleanPath(base.filePath(entry));
  }
  expectedPaths << plain;
  QStringList paths;
  for (const QString& path :
       qOrvexApplicationHelper::expandAdditionalModulePaths({ base.path(), plain }))
  {
    paths << QDir::cleanPath(path);
  }
  QCOMPARE(paths, expectedPaths);
}

//-----------------------------------------------------------------------------
void qOrvexApplicationHelperTest::addModulesToIgnore_data()
{
  QTest::addColumn<QStringList>("ignored");
  QTest::addColumn<QStringList>("names");
  // The lists carried by the change signal, one per emission, so this column fixes how often the
  // list is written as well as what it holds.
  QTest::addColumn<QList<QStringList>>("written");
  // Two new names make two emissions: first A,B and then A,B,C.
  QTest::newRow("new names appended one by one")
    << QStringList{ "A" } << QStringList{ "B", "C" }
    << QList<QStringList>{ { "A", "B" }, { "A", "B", "C" } };
  // B is skipped as known, the first C is added, and the second C is known by then, so a single
  // list is written.
  QTest::newRow("a name already ignored is not added again")
    << QStringList{ "A", "B" } << QStringList{ "B", "C", "C" }
    << QList<QStringList>{ { "A", "B", "C" } };
  QTest::newRow("names are case-sensitive") << QStringList{ "Volumes" } << QStringList{ "volumes" }
                                            << QList<QStringList>{ { "Volumes", "volumes" } };
  QTest::newRow("nothing new: nothing written")
    << QStringList{ "A" } << QStringList{ "A" } << QList<QStringList>();
}

void qOrvexApplicationHelperTest::addModulesToIgnore()
{
  QFETCH(QStringList, ignored);
  QFETCH(QStringList, names);
  QFETCH(QList<QStringList>, written);
  qOrvexModuleFactoryManager manager;
  manager.setModulesToIgnore(ignored);
  // The spy is attached after the initial list is set, so the signal of that call is not counted
  // among the written lists.
  QSignalSpy spy(&manager, SIGNAL(modulesToIgnoreChanged(QStringList)));
  qOrvexApplicationHelper::addModulesToIgnore(&manager, names);
  QList<QStringList> lists;
  for (const QList<QVariant>& arguments : spy)
  {
    lists << arguments.at(0).toStringList();
  }
  QCOMPARE(lists, written);
}

int main(int argc, char* argv[])
{
  // Created before the test object, and so destroyed after it; the tests need it for widgets, for
  // the scene and for the folder of the executable.
  qOrvexApplication application(argc, argv);
  qOrvexApplicationHelperTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexApplicationHelperTest.moc"
