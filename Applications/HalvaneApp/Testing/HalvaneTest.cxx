// The Halvane program as a user starts it, each run a child process under the test's X server
// with a home of its own: the shown window with its title, icon, logo and rendered views (its
// picture is kept as a test artefact), every built module loaded, the module panel, menus, tool
// bars, Python console and error log of the running window, the run's log file, the early exits,
// the Python console without a window, a module that registers but does not instantiate, and the
// image IO registration library loaded by the start-up.

#include "halvaneChildRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Starts the built program as a child process and judges it from outside, by its exit code, its
// printed text and the files it leaves. A test passes options, and mostly Python code as well,
// through run(); what the Python code finds comes back as the exit code or in the marker file
// below Root. Qt Test calls init() before every test function and every data row, so each gets a
// fresh Root and no marker, settings or log of an earlier run can satisfy a check. The _data()
// functions supply the rows that their namesakes fetch.
class HalvaneTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  // Root changes only in init(), so two calls within one test would share home, settings and
  // marker file.
  halvaneChildRun run(const QStringList& arguments) const
  {
    return halvaneRunChild(halvaneProgramPath(), arguments, this->Root->path());
  }

  /// The file that Python code run by the program writes, and that code.
  QString markerPath() const { return QDir(this->Root->path()).filePath("ran"); }
  // The statement starts at the left margin and ends with a newline. Appended to other code it
  // therefore closes any open Python block, such as the loop over the modules, and runs only if
  // nothing before it raised.
  QString marking() const
  {
    return QString("open(%1, 'w').write('ran')\n").arg("'" + this->markerPath() + "'");
  }

  // Err follows Out as a whole, so the order of lines between the two streams is lost. Use this to
  // search for a text or to explain a failure, not to check a sequence.
  static QString output(const halvaneChildRun& run) { return run.Out + run.Err; }

private Q_SLOTS:
  void init();

  void startsWithTheProductWindow();
  void runningWindow_data();
  void runningWindow();
  void logFileDescribesTheRun();
  void earlyExitsShowNothing_data();
  void earlyExitsShowNothing();
  void consoleWithoutWindow();
  void moduleThatDoesNotInstantiate_data();
  void moduleThatDoesNotInstantiate();
  void imageIORegistrationLoaded();
};

void HalvaneTest::init()
{
  // The new directory is created before reset() deletes the old object, whose destructor removes
  // the previous run's files.
  this->Root.reset(new QTemporaryDir);
  // logFileDescribesTheRun() searches for the log below this directory. If the check fails here,
  // Qt Test skips the test function itself.
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
}

//-----------------------------------------------------------------------------
void HalvaneTest::startsWithTheProductWindow()
{
  // Kept beside the test's other files for a reader to look at.
  const QString picture = QDir::current().filePath("HalvaneWindow.png");
  // A picture left by an earlier run would otherwise pass the null check below even if this run
  // saved none. The result is ignored because the file may well not exist.
  QFile::remove(picture);
  // arg() fills %1 with the picture's path and %2 with the marker's; Python's %d carries no number
  // and stays for Python to fill. The corner is mapped to window coordinates because the picture
  // is a grab of the whole window, so the four numbers can be used to cut the views out of it.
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
      "window.grab().save(%1)\n"
      "views = window.findChild(qt.QFrame, 'CentralWidgetLayoutFrame')\n"
      "corner = views.mapTo(window, qt.QPoint(0, 0))\n"
      "open(%2, 'w').write('%d %d %d %d' % (corner.x(), corner.y(), views.width(), "
      "views.height()))\n")
      .arg("'" + picture + "'", "'" + this->markerPath() + "'");
  // The three counts searched for below are asked for with --verbose-module-discovery.
  const halvaneChildRun run = this->run({ "--exit-after-startup", "--verbose-module-discovery",
                                          "--python-code", halvanePythonChecks(checks) });
  // Checked before any file, so that a failed Python assertion is reported with its own message
  // and not as a missing picture or marker.
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  for (const char* count : { "Number of registered modules:", "Number of instantiated modules:",
                             "Number of loaded modules:" })
  {
    QVERIFY2(output(run).contains(count), count);
  }
  // The product's default settings reached the user's settings: no exit question.
  QDirIterator files(QDir(this->Root->path()).filePath("config"), { "Halvane.ini" }, QDir::Files,
                     QDirIterator::Subdirectories);
  // The search goes through subdirectories, so the test does not depend on the folder the settings
  // file lies in. next() is valid only after hasNext() has said yes.
  QVERIFY(files.hasNext());
  // A missing key would read as 0 and fail the comparison too.
  QCOMPARE(
    QSettings(files.next(), QSettings::IniFormat).value("MainWindow/DontConfirmExit").toInt(),
    1024);
  // A missing or unreadable file gives a null image and not an error, hence the check that
  // follows.
  const QImage image(picture);
  QVERIFY(!image.isNull());
  // The logo alone is 360 pixels wide, so a window that holds it has to be wider.
  QVERIFY(image.width() > 360);

  // The view area shows the conventional layout's views as rendered: the 3D view's blue
  // background above the slice views' black, under the red, yellow and green bars.
  QFile area(this->markerPath());
  QVERIFY(area.open(QIODevice::ReadOnly));
  const QList<QByteArray> numbers = area.readAll().split(' ');
  // The indexing below needs all four numbers: x, y, width and height, separated by single spaces.
  QCOMPARE(numbers.size(), 4);
  const QRect views(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
  // More than 100 each way means at least 101 * 101 = 10201 pixels, so the tenth asked for below
  // is never less than 1020 pixels. Text that is no number reads as 0 and fails here.
  QVERIFY2(views.width() > 100 && views.height() > 100, qPrintable(area.fileName()));
  // The rectangle is in widget coordinates and is applied to the picture's pixels as it is, which
  // fits a device pixel ratio of 1.
  const QImage shown = image.copy(views);
  int blue = 0, black = 0, red = 0, yellow = 0, green = 0;
  for (int y = 0; y < shown.height(); ++y)
  {
    for (int x = 0; x < shown.width(); ++x)
    {
      const QColor color = shown.pixelColor(x, y);
      const int r = color.red(), g = color.green(), b = color.blue();
      // Each comparison adds 1 or 0. The five conditions exclude one another, so a pixel counts
      // for one colour at most: (120, 120, 190) is blue, as 190 > 160 and 190 > 140, while (5, 5,
      // 5) is black only. Ranges are used because shading and smoothing spread the colours.
      blue += b > r + 40 && b > g + 20;
      black += r < 10 && g < 10 && b < 10;
      red += r > 200 && g < 110 && b < 110;
      yellow += r > 200 && g > 200 && b < 110;
      green += g > 150 && r < 150 && b < 110;
    }
  }
  const int pixels = shown.width() * shown.height();
  // The views are measured as a share of the area, so the test holds for any window size: 1000 by
  // 700 pixels need more than 70000 blue ones.
  QVERIFY2(blue > pixels / 10, qPrintable(QString::number(blue)));
  QVERIFY2(black > pixels / 10 && black < pixels * 9 / 10, qPrintable(QString::number(black)));
  // The bars need only a fixed number of pixels of each colour, whatever the size of the area.
  QVERIFY(red > 100 && yellow > 100 && green > 100);
}

//-----------------------------------------------------------------------------
void HalvaneTest::runningWindow_data()
{
  // The modules whose plug-ins this build made, each of which a start loads.
  QStringList built;
  // The capture is the module's name: libqOrvexSampleModule.so gives Sample. The anchors leave out
  // files with anything before or after this pattern, such as libqOrvexSampleModuleWidgets.so.
  const QRegularExpression plugin("^libqOrvex(\\w+)Module\\.so$");
  // The folder is found from the test's own executable. If it does not exist the list is empty,
  // and the Python code's "assert built" fails instead of passing with nothing compared.
  for (const QString& file : QDir(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                  "/../../lib/Halvane-5.5/qt-loadable-modules"))
                               .entryList(QDir::Files))
  {
    const QRegularExpressionMatch match = plugin.match(file);
    if (match.hasMatch())
    {
      // Quoted here so that the joined names form the items of a Python list: 'A', 'B' becomes
      // ['A', 'B'].
      built << "'" + match.captured(1) + "'";
    }
  }
  QTest::addColumn<QString>("checks");
  QTest::newRow("every built module loaded")
    << QString("import orvex\n"
               "manager = orvex.app.moduleManager()\n"
               "loaded = manager.modulesNames()\n"
               "assert window is not None and window.isVisible()\n"
               "assert 'EventBroker' in loaded, loaded\n"
               "instantiated = manager.factoryManager().instantiatedModuleNames()\n"
               "assert sorted(loaded) == sorted(instantiated), (loaded, instantiated)\n"
               "built = [%1]\n"
               "assert built and all(name in loaded for name in built), (built, loaded)\n")
         .arg(built.join(", "));
  // At least two modules are required, so that a switch really takes place. Events are processed
  // after each selection, before the visible panels are counted. all() over no categories is true,
  // so a module without a category is left out like a testing one.
  QTest::newRow("module panel switches")
    << QString("import orvex, orvex.util\n"
               "manager = orvex.app.moduleManager()\n"
               "panel = window.findChild(qt.QWidget, 'ModulePanel')\n"
               // Testing modules (the test command-line modules of the module folder) are
               // offered only in developer mode.
               "testing = lambda m: all(c.split('.')[0] == 'Testing' for c in m.categories)\n"
               "names = [n for n in manager.modulesNames()\n"
               "         if not manager.module(n).hidden and not testing(manager.module(n))]\n"
               "assert len(names) >= 2, names\n"
               "for name in names:\n"
               "    orvex.util.selectModule(name)\n"
               "    qt.QApplication.processEvents()\n"
               "    shown = [w for w in panel.findChildren(qt.QWidget)\n"
               "             if w.inherits('qOrvexAbstractModuleWidget') and w.isVisible()]\n"
               "    assert len(shown) == 1, (name, [w.objectName() for w in shown])\n"
               // Command-line modules share one panel class and object name: each shown
               // panel is marked, so a panel shown for two modules is found by its mark.
               "    mark = shown[0].property('shownForModule')\n"
               "    assert not mark, (name, mark)\n"
               "    shown[0].setProperty('shownForModule', name)\n");
  // The first three menus are compared in order and later ones are free. The tool bars are only
  // looked up by name, so additional bars do not fail the row.
  QTest::newRow("menus and tool bars")
    << QString("menus = [a.menu().objectName() for a in window.menuBar().actions() if a.menu()]\n"
               "assert menus[:3] == ['FileMenu', 'EditMenu', 'ViewMenu'], menus\n"
               "bars = [t.objectName() for t in window.findChildren(qt.QToolBar)]\n"
               "for name in ('MainToolBar', 'ModuleSelectorToolBar', 'ModuleToolBar',\n"
               "             'ViewToolBar', 'MouseModeToolBar', 'CaptureToolBar',\n"
               "             'ViewersToolBar', 'DialogToolBar'):\n"
               "    assert name in bars, (name, bars)\n");
  // Unpacking into [action] and [console] raises unless exactly one item matches. The line is
  // typed as one key event per character, with key code 0 and the character as text, and Return
  // submits it. Finding 42 in __main__ shows that the console evaluated the line; the None default
  // turns a missing variable into a failed assertion.
  QTest::newRow("Python console runs a line")
    << QString("import __main__\n"
               "view = window.findChild(qt.QMenu, 'ViewMenu')\n"
               "[action] = [a for a in view.actions() if a.text() == '&Python Console']\n"
               "action.trigger()\n"
               "[console] = [w for w in qt.QApplication.topLevelWidgets()\n"
               "             if w.windowTitle() == 'Orvex Python Console' and w.isVisible()]\n"
               "line = console.findChild(qt.QTextEdit, 'consoleTextEdit')\n"
               "for key in 'consoleAnswer = 6 * 7':\n"
               "    qt.QApplication.sendEvent(line, qt.QKeyEvent(qt.QEvent.KeyPress, 0,\n"
               "                                                 qt.Qt.NoModifier, key))\n"
               "qt.QApplication.sendEvent(line, qt.QKeyEvent(qt.QEvent.KeyPress,\n"
               "                                             qt.Qt.Key_Return, qt.Qt.NoModifier))\n"
               "assert getattr(__main__, 'consoleAnswer', None) == 42\n");
  // The log is opened and closed first, so that messages from the start-up do not count and the
  // icon is at rest when quiet is taken. The warning comes while the log is closed; opening it
  // again has to bring the resting icon back. trigger() flips the state, so show() calls it only
  // when the state differs.
  QTest::newRow("warning highlights the error log")
    << QString("dock = window.findChild(qt.QDockWidget, 'ErrorLogDockWidget')\n"
               "toggle = dock.toggleViewAction()\n"
               "icon = lambda: toggle.icon().pixmap(32, 32).toImage()\n"
               "def show(visible):\n"
               "    if dock.isVisible() != visible:\n"
               "        toggle.trigger()\n"
               "    qt.QApplication.processEvents()\n"
               "show(True)\n"
               "show(False)\n"
               "quiet = icon()\n"
               "qt.qWarning('a warning for the error log')\n"
               "qt.QApplication.processEvents()\n"
               "assert icon() != quiet\n"
               "show(True)\n"
               "assert icon() == quiet\n");
}

void HalvaneTest::runningWindow()
{
  QFETCH(QString, checks);
  // The marker statement goes last. Exit code 0 alone would also fit a run that ended before the
  // checks were reached.
  const halvaneChildRun run = this->run(
    { "--exit-after-startup", "--python-code", halvanePythonChecks(checks + this->marking()) });
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  // The checks ran to their end.
  QVERIFY(QFile::exists(this->markerPath()));
}

//-----------------------------------------------------------------------------
void HalvaneTest::logFileDescribesTheRun()
{
  const halvaneChildRun run = this->run({ "--exit-after-startup" });
  QCOMPARE(run.ExitCode, 0);
  // The star stands for the part of the name that differs from run to run.
  QDirIterator logs(QDir(this->Root->path()).filePath("tmp"), { "Halvane_1.0.0-_0_*.log" },
                    QDir::Files, QDirIterator::Subdirectories);
  QVERIFY(logs.hasNext());
  QFile log(logs.next());
  // Exactly one log is expected: the first has been taken by next(), and a second one fails the
  // test.
  QVERIFY(!logs.hasNext());
  QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString text = QString::fromUtf8(log.readAll());
  // Only the presence of each title is tested, not its order or the value after it.
  for (const char* title :
       { "Session start time ", "Orvex version ", "Halvane version ", "Operating system ",
         "Memory ", "CPU ", "VTK configuration ", "Qt configuration ", "Internationalization ",
         "Developer mode ", "Application path ", "Additional module paths " })
  {
    QVERIFY2(text.contains(title), title);
  }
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
  // This absence means something because startsWithTheProductWindow() finds the same text in a
  // full start with the same option.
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
  // The console is the one top-level widget of its title expected here, and the size is compared
  // exactly.
  const halvaneChildRun run =
    this->run({ "--no-main-window", "--show-python-console", "--exit-after-startup",
                "--verbose-module-discovery", "--python-code", halvanePythonChecks(checks) });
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
  // This code is passed without halvanePythonChecks() and imports what it uses. The marker is
  // written after the assertion, so a module wrongly listed leaves no marker and fails the last
  // comparison of the row without --testing.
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
  // Searched in the error stream alone. The newline after the name ends the entry, so a longer
  // name starting the same way does not match.
  QVERIFY2(run.Err.contains("The following modules failed to be instantiated:\n  Uninstantiable\n"),
           qPrintable(run.Err));
  // Without --testing the Python code has to have run; with it the run has to end before that code
  // is reached.
  QCOMPARE(QFile::exists(this->markerPath()), !testing);
}

//-----------------------------------------------------------------------------
void HalvaneTest::imageIORegistrationLoaded()
{
  // The program's own memory map names the library's file once the start-up is over.
  const QString code = QString("maps = open('/proc/self/maps').read().splitlines()\n"
                               "found = {line.split(None, 5)[-1] for line in maps if "
                               "line.endswith('/libImageIORegistration.so')}\n"
                               "open(%1, 'w').write('\\n'.join(sorted(found)))\n")
                         .arg("'" + this->markerPath() + "'");
  // The code just built splits each line of the map at most five times, so the sixth field, the
  // path, stays whole even with spaces in it. A library is usually mapped in several pieces; the
  // set reduces their lines to one path.
  const halvaneChildRun run = this->run({ "--exit-after-startup", "--python-code", code });
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QFile found(this->markerPath());
  QVERIFY(found.open(QIODevice::ReadOnly));
  // The map holds the real path, so ".." and symbolic links have to be resolved before the two can
  // be compared.
  const QString library = QFileInfo(QFileInfo(halvaneProgramPath())
                                      .dir()
                                      .filePath("../lib/Halvane-5.5/libImageIORegistration.so"))
                            .canonicalFilePath();
  // canonicalFilePath() is empty for a file that does not exist. Without this check it would equal
  // the empty text written when the library was not loaded.
  QVERIFY(!library.isEmpty());
  // Two copies loaded from different places would give two lines and fail here.
  QCOMPARE(QString::fromUtf8(found.readAll()), library);
}

// A QCoreApplication is enough, as the windows belong to the child processes; applicationDirPath()
// needs one, and QImage and QColor work without a GUI application.
QTEST_GUILESS_MAIN(HalvaneTest)
#include "HalvaneTest.moc"
