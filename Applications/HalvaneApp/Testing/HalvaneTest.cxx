// The Halvane program as a user starts it, each run a child process under the test's X server
// with a home of its own: the shown window with its title, icon and logo (its picture is kept as
// a test artefact), the early exits, the Python console without a window, and a module that
// registers but does not instantiate.

#include "halvaneChildRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{
QString programPath()
{
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../bin/Halvane");
}

/// Python run by the program once its start-up is over: \a checks are asserts on `window` (the
/// shown main window or None) and `others` (the other shown top-level widgets); a failing
/// assert makes --exit-after-startup end with status 1 and the message on standard error.
QString pythonChecks(const QString& checks)
{
  return "import qt\n"
         "shown = [w for w in qt.QApplication.topLevelWidgets() if w.isVisible()]\n"
         "windows = [w for w in shown if isinstance(w, qt.QMainWindow)]\n"
         "window = windows[0] if windows else None\n"
         "others = [w for w in shown if not isinstance(w, qt.QMainWindow)]\n" +
         checks;
}
} // namespace

class HalvaneTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  halvaneChildRun run(const QStringList& arguments) const
  {
    return halvaneRunChild(programPath(), arguments, this->Root->path());
  }

  /// The file that Python code run by the program writes, and that code.
  QString markerPath() const { return QDir(this->Root->path()).filePath("ran"); }
  QString marking() const
  {
    return QString("open(%1, 'w').write('ran')\n").arg("'" + this->markerPath() + "'");
  }

  static QString output(const halvaneChildRun& run) { return run.Out + run.Err; }

private Q_SLOTS:
  void init();

  void startsWithTheProductWindow();
  void earlyExitsShowNothing_data();
  void earlyExitsShowNothing();
  void consoleWithoutWindow();
  void moduleThatDoesNotInstantiate_data();
  void moduleThatDoesNotInstantiate();
};

void HalvaneTest::init()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
}

//-----------------------------------------------------------------------------
void HalvaneTest::startsWithTheProductWindow()
{
  // Kept beside the test's other files for a reader to look at.
  const QString picture = QDir::current().filePath("HalvaneWindow.png");
  QFile::remove(picture);
  const QString checks =
    QString(
      "assert window is not None, 'no main window'\n"
      "assert window.windowTitle() == 'Halvane 1.0.0-', window.windowTitle()\n"
      "assert window.windowIcon().availableSizes() == [qt.QSize(32, 32)]\n"
      "help = window.findChild(qt.QMenu, 'HelpMenu')\n"
      "assert help.actions()[0].text() == 'About Halvane', help.actions()[0].text()\n"
      "dock = window.findChild(qt.QDockWidget, 'PanelDockWidget')\n"
      "logo = dock.titleBarWidget()\n"
      "assert logo.objectName() == 'LogoLabel' and logo.pixmap().size() == qt.QSize(360, 113)\n"
      "assert not others, [w.metaObject().className() for w in others]\n"
      "window.grab().save(%1)\n")
      .arg("'" + picture + "'");
  const halvaneChildRun run = this->run({ "--exit-after-startup", "--verbose-module-discovery",
                                          "--python-code", pythonChecks(checks) });
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  for (const char* count : { "Number of registered modules:", "Number of instantiated modules:",
                             "Number of loaded modules:" })
  {
    QVERIFY2(output(run).contains(count), count);
  }
  // The product's default settings reached the user's settings: no exit question.
  QDirIterator files(QDir(this->Root->path()).filePath("config"), { "Halvane.ini" }, QDir::Files,
                     QDirIterator::Subdirectories);
  QVERIFY(files.hasNext());
  QCOMPARE(
    QSettings(files.next(), QSettings::IniFormat).value("MainWindow/DontConfirmExit").toInt(),
    1024);
  const QImage image(picture);
  QVERIFY(!image.isNull());
  QVERIFY(image.width() > 360);
}

//-----------------------------------------------------------------------------
void HalvaneTest::earlyExitsShowNothing_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("printed");
  QTest::newRow("version") << QStringList{ "--version" } << 0 << "Halvane 1.0.0-";
  // An option that needs a value given none, last on the command line.
  QTest::newRow("parse error") << QStringList{ "--python-code" } << 1
                               << "Problem parsing command line arguments.";
}

void HalvaneTest::earlyExitsShowNothing()
{
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  QFETCH(QString, printed);
  // Verbose discovery would tell of any module registration; the Python code of any window.
  const halvaneChildRun run = this->run(
    QStringList{ "--verbose-module-discovery", "--python-code", this->marking() } + arguments);
  QVERIFY2(run.ExitCode == exitCode, qPrintable(output(run)));
  QVERIFY2(output(run).contains(printed), qPrintable(output(run)));
  QVERIFY(!output(run).contains("Number of registered modules:"));
  QVERIFY(!QFile::exists(this->markerPath()));
}

//-----------------------------------------------------------------------------
void HalvaneTest::consoleWithoutWindow()
{
  const QString checks =
    "assert window is None\n"
    "consoles = [w for w in others if w.windowTitle() == 'Orvex Python Console']\n"
    "assert len(consoles) == 1, [w.windowTitle() for w in others]\n"
    "assert consoles[0].size() == qt.QSize(600, 280), consoles[0].size()\n";
  const halvaneChildRun run =
    this->run({ "--no-main-window", "--show-python-console", "--exit-after-startup",
                "--verbose-module-discovery", "--python-code", pythonChecks(checks) });
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  // The modules are loaded all the same.
  QVERIFY(output(run).contains("Number of loaded modules:"));
}

//-----------------------------------------------------------------------------
void HalvaneTest::moduleThatDoesNotInstantiate_data()
{
  QTest::addColumn<bool>("testing");
  QTest::addColumn<int>("exitCode");
  QTest::newRow("start-up goes on without it") << false << 0;
  // The window would never come, and nothing would end the run.
  QTest::newRow("testing run ends at once with 1") << true << 1;
}

void HalvaneTest::moduleThatDoesNotInstantiate()
{
  QFETCH(bool, testing);
  QFETCH(int, exitCode);
  QStringList arguments{
    "--exit-after-startup", "--additional-module-path", UNINSTANTIABLE_MODULE_DIR, "--python-code",
    "import orvex\n"
    "assert 'Uninstantiable' not in orvex.app.moduleManager().modulesNames()\n" +
      this->marking()
  };
  if (testing)
  {
    arguments << "--testing";
  }
  const halvaneChildRun run = this->run(arguments);
  QVERIFY2(run.ExitCode == exitCode, qPrintable(output(run)));
  QVERIFY2(run.Err.contains("The following modules failed to be instantiated:\n  Uninstantiable\n"),
           qPrintable(run.Err));
  QCOMPARE(QFile::exists(this->markerPath()), !testing);
}

QTEST_GUILESS_MAIN(HalvaneTest)
#include "HalvaneTest.moc"
