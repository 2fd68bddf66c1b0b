// The real GUI application in child processes: its command line, how start-up ends, the log
// files of successive runs, exceptions in testing mode, and the Python side of a build-tree run
// that is given no environment of its own.

#include "halvaneChildRun.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Path of the driver to start: from the folder of the test executable two levels up, then into
// bin. cleanPath folds the dots, so a test in /b/x/y gives /b/bin/qOrvexApplicationDriver. It
// works on the text alone and does not look whether the program is there.
QString driverPath()
{
  // applicationDirPath() needs a living application object, so this is called from inside the
  // tests and not from a static initialiser.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         "/../../bin/qOrvexApplicationDriver");
}

using Run = halvaneChildRun;

// Anchored, so the whole name has to match and not a part of it. The "1.0.0-" is the version the
// driver sets before it constructs the application.
// qOrvexApplicationDriver_1.0.0-_0_20240102_030405_007.log matches; the same name with a two-digit
// last number does not.
const QRegularExpression LogFileName(QRegularExpression::anchoredPattern(
  "qOrvexApplicationDriver_1\\.0\\.0-_0_\\d{8}_\\d{6}_\\d{3}\\.log"));

// The order counts: firstRunWritesOneLogFile() expects title i on line i of the log file.
const QStringList Titles{ "Session start time", "Orvex version",    "Halvane version",
                          "Operating system",   "Memory",           "CPU",
                          "VTK configuration",  "Qt configuration", "Internationalization",
                          "Developer mode",     "Application path", "Additional module paths" };
} // namespace

// Tests do not share state: init() gives each test function, and each data row of one, a new
// folder. Within one test the successive run() calls work on the same folder, so settings and log
// files carry over from child to child.
class qOrvexApplicationStartupTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  /// Runs the application with \a arguments and the extra \a environment entries ("NAME=value");
  /// settings, temporary files and the home folder live below the test's folder, and nothing
  /// tells the application where its home or its Python package are.
  Run run(const QStringList& arguments, const QStringList& environment = {}) const
  {
    // The result holds the exit code and both output streams as separate texts; the tests read it
    // as soon as this returns.
    return halvaneRunChild(driverPath(), arguments, this->Root->path(), environment);
  }

  // The folder the children left below "tmp". It is looked up by pattern, and an empty string
  // comes back for no match or several, so an ambiguous result is never taken for the folder.
  QString temporaryFolder() const
  {
    const QDir tmp(this->Root->filePath("tmp"));
    const QStringList folders = tmp.entryList({ "qOrvexApplicationDriver-*" }, QDir::Dirs);
    return folders.size() == 1 ? tmp.filePath(folders.first()) : QString();
  }

  // Bare file names in name order, without the folder; callers join them with temporaryFolder() to
  // open one.
  QStringList logFiles() const
  {
    return QDir(this->temporaryFolder()).entryList({ "*.log" }, QDir::Files, QDir::Name);
  }

  // The INI file the child keeps its user settings in. The tests open it with a QSettings of their
  // own, to read what a run stored and to change a value before the next run.
  QString settingsFile() const
  {
    return this->Root->filePath("config/Brenholt Clinic/qOrvexApplicationDriver.ini");
  }

private Q_SLOTS:
  void init();

  void helpListsTheGuiOptionsAfterTheCoreOnes();
  void exitAfterStartup_data();
  void exitAfterStartup();
  void exceptionInEventHandler_data();
  void exceptionInEventHandler();

  void firstRunWritesOneLogFile_data();
  void firstRunWritesOneLogFile();
  void lowerLimitAfterTenRunsDeletesOnlyTheFileBeyondIt();

  void pythonPackageOfABuildTreeRun();
};

// QTest calls this before each test function and data row. Replacing the QTemporaryDir deletes the
// previous one along with its files, which is what makes the next run a first run.
void qOrvexApplicationStartupTest::init()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
  // pythonPackageOfABuildTreeRun() writes a file in here, and QFile does not make missing folders.
  QVERIFY(QDir(this->Root->path()).mkpath("home"));
}

void qOrvexApplicationStartupTest::helpListsTheGuiOptionsAfterTheCoreOnes()
{
  const Run run = this->run({ "--help" });
  QCOMPARE(run.ExitCode, 0);
  QStringList names;
  for (const QString& line : run.Out.split('\n', Qt::SkipEmptyParts))
  {
    // The first column ends at two or more spaces, and of several names in it the last is kept: a
    // line "-h, --help    Show the help" gives "--help".
    names << line.trimmed().section(QRegularExpression("\\s{2,}"), 0, 0).section(", ", -1);
  }
  // Seven names are needed, or the start position of mid() below would be negative.
  QVERIFY2(names.size() > 6, qPrintable(run.Out));
  // Comparing the tail of the list proves the order as well: an option added after these, or a
  // core option among them, fails here.
  QCOMPARE(names.mid(names.size() - 7),
           (QStringList{ "--disable-terminal-outputs", "--disable-tooltips", "--no-splash",
                         "--no-main-window", "--show-python-console", "--show-python-interactor",
                         "--exit-after-startup" }));
  // The width of the column is left open by \s+, while the newline pins the end of the
  // description.
  QVERIFY(run.Out.contains(
    QRegularExpression("--disable-tooltips\\s+Disable toolstips in the user interface\\.\n")));
}

// 0 and 1 are exit codes of the application itself. 42 comes from the driver's timer, 500 ms after
// the command line was handled, and so means that nothing ended the run.
void qOrvexApplicationStartupTest::exitAfterStartup_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");

  QTest::newRow("exits with 0") << QStringList{ "--exit-after-startup" } << 0;
  QTest::newRow("exits with 1 after a Python error")
    << QStringList{ "--exit-after-startup", "--python-code", "raise RuntimeError()" } << 1;
  // Naming orvex.app makes a missing attribute raise, which would turn the expected 0 into 1.
  QTest::newRow("exits with 0 after Python that works")
    << QStringList{ "--exit-after-startup", "--python-code", "import orvex; orvex.app" } << 0;
  QTest::newRow("exits with 0 without Python")
    << QStringList{ "--exit-after-startup", "--disable-python" } << 0;
  // The counterpart of the other rows: it shows that their exit is the option's doing and not the
  // end of every run.
  QTest::newRow("without it the run goes on") << QStringList{ "--disable-python" } << 42;
}

void qOrvexApplicationStartupTest::exitAfterStartup()
{
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  const Run run = this->run(arguments);
  // QVERIFY2 and not QCOMPARE, so that a failure prints the child's error output, which tells why
  // it ended differently.
  QVERIFY2(run.ExitCode == exitCode, qPrintable(run.Err));
}

void qOrvexApplicationStartupTest::exceptionInEventHandler_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("exception");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("detail");

  // Outside testing mode a box keeps the run going until the driver ends it.
  QTest::newRow("testing mode: out of memory ends the run with 1")
    << QStringList{ "--testing", "--disable-python" } << "bad_alloc" << 1
    << "The application has run out of memory. Increasing swap size in system settings or "
       "adding more RAM may fix this issue.\n\nIf you have a repeatable sequence of steps that "
       "causes this message, please report the issue following instructions available at "
       "https://halvane.brenholt-clinic.org\n\n\nThe message detail is:\n\n"
       "Exception thrown in event: std::bad_alloc";
  // This fragment joins the end of the first paragraph to the start of the next, so it matches
  // only if the memory advice of the row above is absent.
  QTest::newRow("testing mode: another exception ends the run with 1")
    << QStringList{ "--testing", "--disable-python" } << "runtime" << 1
    << "restart.\n\nIf you have a repeatable sequence";
  QTest::newRow("outside testing mode the application goes on")
    << QStringList{ "--disable-python" } << "runtime" << 42
    << "Exception thrown in event: probe failure";
}

// The driver posts one event whose handler throws, then runs the event loop. If the run is still
// going after two seconds, its timer ends it with 42.
void qOrvexApplicationStartupTest::exceptionInEventHandler()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, exception);
  QFETCH(int, exitCode);
  QFETCH(QString, detail);
  const Run run =
    this->run(arguments, { "QORVEX_DRIVER_ACTION=throw", "QORVEX_DRIVER_EXCEPTION=" + exception });
  // The exit code is checked first: a driver that did not get as far as the exception shows up
  // here with its error output.
  QVERIFY2(run.ExitCode == exitCode, qPrintable(run.Err));
  // Testing mode disables the settings, which names the application "...-tmp".
  QVERIFY2(run.Err.contains(QRegularExpression(
             "qOrvexApplicationDriver(-tmp)? has caught an application error, please save your "
             "work and restart\\.\n\n")),
           qPrintable(run.Err));
  QVERIFY2(run.Err.contains(detail), qPrintable(run.Err));
}

void qOrvexApplicationStartupTest::firstRunWritesOneLogFile_data()
{
  QTest::addColumn<bool>("onTerminal");
  QTest::newRow("the block only in the log file") << false;
  QTest::newRow("the block on the terminal too") << true;
}

// Follows one log entry block through its places: the file name, the settings, the file's first
// lines and, if asked for, the terminal.
void qOrvexApplicationStartupTest::firstRunWritesOneLogFile()
{
  QFETCH(bool, onTerminal);
  QStringList arguments{ "--exit-after-startup" };
  if (onTerminal)
  {
    arguments << "--application-information";
  }
  const Run run = this->run(arguments);
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));

  const QStringList files = this->logFiles();
  QCOMPARE(files.size(), 1);
  QVERIFY2(LogFileName.match(files.first()).hasMatch(), qPrintable(files.first()));
  const QString logFile = QDir(this->temporaryFolder()).filePath(files.first());
  QSettings settings(this->settingsFile(), QSettings::IniFormat);
  // Key "000" holds the newest log file with its full path.
  QCOMPARE(settings.value("LogFiles/000").toString(), logFile);
  QCOMPARE(settings.value("LogFiles/NumberOfFilesToKeep").toInt(), 10);
  QVERIFY(!settings.contains("LogFiles/001"));

  QFile file(logFile);
  QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  // More lines than titles, so the lines.at() calls below, including the one just after the block,
  // stay in range.
  QVERIFY(lines.size() > Titles.size());
  QStringList values;
  for (int i = 0; i < Titles.size(); ++i)
  {
    // Title and a space are filled with dots to 26 characters: "CPU " gets 22 dots, "Additional
    // module paths " gets 2.
    const QString title = (Titles.at(i) + " ").leftJustified(26, '.') + ": ";
    QVERIFY2(lines.at(i).startsWith("[DEBUG][Qt] "), qPrintable(lines.at(i)));
    QVERIFY2(lines.at(i).contains("] - " + title), qPrintable(lines.at(i)));
    // The text after the last "] - " is the message without its log prefix: padded title and
    // value, as the terminal should show it.
    values << lines.at(i).section("] - ", -1);
  }
  QVERIFY(!lines.at(Titles.size()).contains("Additional module paths"));

  // On the terminal (standard output, debug level) only when asked for.
  QCOMPARE(run.Out.contains("Session start time ....."), onTerminal);
  QCOMPARE(run.Err.contains("Session start time ....."), false);
  if (onTerminal)
  {
    for (const QString& value : values)
    {
      QVERIFY2(run.Out.contains(value + "\n"), qPrintable(value));
    }
  }
}

// Ten runs fill the keys "000" to "009" and the eleventh runs with a limit of 3. It moves the two
// newest entries one place on and drops the third.
void qOrvexApplicationStartupTest::lowerLimitAfterTenRunsDeletesOnlyTheFileBeyondIt()
{
  for (int start = 0; start < 10; ++start)
  {
    QCOMPARE(this->run({ "--exit-after-startup", "--disable-python" }).ExitCode, 0);
  }
  QStringList history;
  {
    // The inner block matters: QSettings writes its changes at the latest when destroyed, which
    // has to happen before the next child reads the file.
    QSettings settings(this->settingsFile(), QSettings::IniFormat);
    for (int index = 0; index < 10; ++index)
    {
      // Three digits, zero-padded: index 7 gives "LogFiles/007".
      history << settings.value(QString("LogFiles/%1").arg(index, 3, 10, QChar('0'))).toString();
      QVERIFY(QFile::exists(history.last()));
    }
    // Ten different paths, so no run reused the log file of another, even when they started within
    // the same second.
    QCOMPARE(QSet<QString>(history.begin(), history.end()).size(), 10);
    settings.setValue("LogFiles/NumberOfFilesToKeep", 3);
  }

  QCOMPARE(this->run({ "--exit-after-startup", "--disable-python" }).ExitCode, 0);
  QSettings settings(this->settingsFile(), QSettings::IniFormat);
  QStringList now;
  for (int index = 0; index < 10; ++index)
  {
    now << settings.value(QString("LogFiles/%1").arg(index, 3, 10, QChar('0'))).toString();
  }
  QVERIFY(!history.contains(now.at(0)));
  QVERIFY(QFile::exists(now.at(0)));
  // With 3 to keep, the new file takes "000" and the old first and second move to "001" and "002".
  QCOMPARE(now.mid(1, 2), history.mid(0, 2));
  // Keys beyond the number to keep, and their files, are left as they were.
  QCOMPARE(now.mid(3), history.mid(3));
  // The old third file, index 2, would have become the fourth and is the one deleted.
  for (int index = 0; index < 10; ++index)
  {
    QCOMPARE(QFile::exists(history.at(index)), index != 2);
  }
  // Ten old files, one new and one deleted make ten.
  QCOMPARE(this->logFiles().size(), 10);
  QCOMPARE(settings.value("LogFiles/NumberOfFilesToKeep").toInt(), 3);
}

void qOrvexApplicationStartupTest::pythonPackageOfABuildTreeRun()
{
  // Stands in the child's home folder, where the start-up script is looked for.
  QFile rc(this->Root->filePath("home/.orvexrc.py"));
  QVERIFY(rc.open(QIODevice::WriteOnly));
  rc.write("print('rc', orvex.app.applicationName)\n");
  rc.close();
  const QString script = this->Root->filePath("script.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Every line prints a fact the parent can compare, rather than asserting it in the child. The
  // last one prints nothing itself: the driver prints the module name when the layout manager's
  // signal arrives.
  file.write(R"(import os, sys
import orvex, orvex.util
app = orvex.app
print('app', type(app).__name__, app is _qOrvexCoreApplicationInstance)
print('scene', orvex.kivoScene.GetClassName(), orvex.kivoScene is app.kivoScene())
print('rcfile', getOrvexRCFileName() == os.path.join(os.environ['HOME'], '.orvexrc.py'))
print('package', os.path.relpath(orvex.__file__, app.orvexHome))
print('window', orvex.util.mainWindow().objectName)
orvex.util.selectModule('Markups')
)");
  file.close();

  // The window is needed by the last two script lines: one reads its name, the other needs its
  // layout manager.
  const Run run =
    this->run({ "--python-script", script, "--exit-after-startup" }, { "QORVEX_DRIVER_WINDOW=1" });
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
  // One contiguous text, so the order is checked too: the start-up script runs before the script
  // given on the command line, with no output between.
  QVERIFY2(run.Out.contains("rc qOrvexApplicationDriver\n"
                            "app qOrvexApplication True\n"
                            "scene vtkKivoScene True\n"
                            "rcfile True\n"
                            "package bin/Python/orvex/__init__.py\n"
                            "window DriverMainWindow\n"
                            "selectModule=Markups\n"),
           qPrintable(run.Out + run.Err));
}

// A core application is enough for this process, since the graphical one runs in the children.
QTEST_GUILESS_MAIN(qOrvexApplicationStartupTest)
#include "qOrvexApplicationStartupTest.moc"
