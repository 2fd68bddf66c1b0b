// What the running program makes of its command line and stored settings at start, each run a
// child Halvane under the test's X server with a home of its own: a missing file or script, an
// unknown option and an unwritable settings folder are told; the window has the product style's
// background, fits a 1366 px screen with the error log open, offers the framework's styles and
// fits a volume given on the command line to the slice views; a run without Python shows no
// console, counts read from settings are bounded, stored "Disable tooltips" holds, the
// disclaimer is answered by a click, and the program's calls into Python hold the interpreter
// lock when they are reached from PySide, which lets it go.

#include "halvaneChildRun.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Python helpers for the checks: mouse clicks as a user makes them, and the shown main window.
const char* const Helpers =
  "import orvex, PythonQt, qt\n"
  "def click(widget):\n"
  "    centre = qt.QPointF(widget.rect().center())\n"
  "    for kind, buttons in ((qt.QEvent.MouseButtonPress, qt.Qt.LeftButton),\n"
  "                          (qt.QEvent.MouseButtonRelease, qt.Qt.NoButton)):\n"
  "        qt.QApplication.sendEvent(widget, qt.QMouseEvent(kind, centre, qt.Qt.LeftButton,\n"
  "                                                         buttons, qt.Qt.NoModifier))\n"
  "def settle():\n"
  "    for _ in range(5):\n"
  "        qt.QApplication.processEvents()\n"
  "window = [w for w in qt.QApplication.topLevelWidgets() if isinstance(w, qt.QMainWindow)][0]\n";

bool writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

class HalvaneStartupTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  QString path(const QString& name) const { return QDir(this->Root->path()).filePath(name); }

  halvaneChildRun run(const QStringList& arguments) const
  {
    return halvaneRunChild(halvaneProgramPath(), arguments, this->Root->path());
  }

  /// The user settings file of the runs, made by a first run when there is none yet.
  QString settingsFile() const
  {
    for (int attempt = 0; attempt < 2; ++attempt)
    {
      QDirIterator files(this->path("config"), { "Halvane.ini" }, QDir::Files,
                         QDirIterator::Subdirectories);
      if (files.hasNext())
      {
        return files.next();
      }
      this->run({ "--exit-after-startup" });
    }
    return QString();
  }

  /// The log file of the last run.
  QString lastLog() const
  {
    QDirIterator logs(this->path("tmp"), { "Halvane_*.log" }, QDir::Files,
                      QDirIterator::Subdirectories);
    QString newest;
    QDateTime newestTime;
    while (logs.hasNext())
    {
      const QString log = logs.next();
      const QDateTime time = QFileInfo(log).lastModified();
      if (newest.isEmpty() || time > newestTime)
      {
        newest = log;
        newestTime = time;
      }
    }
    QFile file(newest);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  static QString output(const halvaneChildRun& run) { return run.Out + run.Err; }

private Q_SLOTS:
  void init();

  void startupWarningsAreTold_data();
  void startupWarningsAreTold();
  void missingScriptFailsTheRun_data();
  void missingScriptFailsTheRun();
  void disabledPythonShowsNoConsole_data();
  void disabledPythonShowsNoConsole();
  void windowAsTheUserSeesIt_data();
  void windowAsTheUserSeesIt();
  void countsFromSettingsAreBounded();
  void storedTooltipSettingHolds_data();
  void storedTooltipSettingHolds();
  void disclaimerAnsweredByClick();
  void pythonCallsFromPySideEventsHoldTheLock();
};

void HalvaneStartupTest::init()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
  QVERIFY(QDir(this->Root->path()).mkpath("home"));
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::startupWarningsAreTold_data()
{
  QTest::addColumn<QString>("argument");
  QTest::addColumn<bool>("settingsBlocked");
  QTest::addColumn<QString>("named");
  QTest::addColumn<int>("warnings");
  // A file argument that did not exist was only a debug line.
  QTest::newRow("missing file warned and highlighted")
    << "missing-scan.nrrd" << false << "missing-scan.nrrd" << 1;
  // "--foo" was taken for a file name.
  QTest::newRow("unknown option warned by name") << "--foo" << false << "--foo" << 1;
  // The program started and never said its settings were lost.
  QTest::newRow("unwritable settings folder warned once")
    << QString() << true << "Settings are not saved" << 1;
  // The start alone warns of nothing, so the highlights above are the rows' own.
  QTest::newRow("without them the error log stays quiet")
    << QString() << false << "missing-scan.nrrd" << 0;
}

void HalvaneStartupTest::startupWarningsAreTold()
{
  QFETCH(QString, argument);
  QFETCH(bool, settingsBlocked);
  QFETCH(QString, named);
  QFETCH(int, warnings);
  if (settingsBlocked)
  {
    // A file where the settings folder goes: no user, the superuser included, can write there.
    QVERIFY(writeFile(this->path("config"), "not a folder"));
  }
  const QString checks =
    QString(Helpers) +
    "dock = window.findChild(qt.QDockWidget, 'ErrorLogDockWidget')\n"
    "model = dock.findChild(qt.QTableView).model()\n"
    "warned = 0\n"
    "for row in range(model.rowCount()):\n"
    "    cells = [str(model.index(row, c).data()) for c in range(model.columnCount())]\n"
    "    warned += int(any('warning' == c.lower() for c in cells) and\n"
    "                  any(%1 in c for c in cells))\n"
    "critical = qt.QApplication.style().standardIcon(qt.QStyle.SP_MessageBoxCritical)\n"
    "shown = dock.toggleViewAction().icon().pixmap(32, 32).toImage()\n"
    "highlighted = shown == critical.pixmap(32, 32).toImage()\n"
    "print('warned=%d' % warned)\n"
    "print('highlighted=%s' % highlighted)\n";
  QStringList arguments{ "--testing", "--python-code", checks.arg("'" + named + "'") };
  if (!argument.isEmpty())
  {
    arguments << (argument.startsWith("--") ? argument : this->path(argument));
  }
  const halvaneChildRun run = this->run(arguments);
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("warned"), QString::number(warnings));
  QCOMPARE(run.value("highlighted"), QString(warnings ? "True" : "False"));
  // Also on the terminal.
  QCOMPARE(output(run).contains(named), warnings > 0);
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::missingScriptFailsTheRun_data()
{
  QTest::addColumn<QString>("ending");
  QTest::newRow("exit after start-up") << "--exit-after-startup";
  QTest::newRow("testing run") << "--testing";
}

void HalvaneStartupTest::missingScriptFailsTheRun()
{
  // "--exit-after-startup --python-script missing.py" ended with status 0.
  QFETCH(QString, ending);
  const QString missing = this->path("missing.py");
  const halvaneChildRun run = this->run({ ending, "--python-script", missing });
  QVERIFY2(run.ExitCode != 0 && run.ExitCode != -1, qPrintable(output(run)));
  QVERIFY2(output(run).contains("Specified python script doesn't exist: " + missing),
           qPrintable(output(run)));
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::disabledPythonShowsNoConsole_data()
{
  QTest::addColumn<bool>("disabled");
  QTest::newRow("without Python no console action, icon or window") << true;
  // What the probe finds of the console in an ordinary run.
  QTest::newRow("with Python the console is there") << false;
}

void HalvaneStartupTest::disabledPythonShowsNoConsole()
{
  // "--disable-python" left the console's menu entry and icon, and a blank, dead console.
  QFETCH(bool, disabled);
  QStringList arguments{ "--exit-after-startup", "--additional-module-path", PROBE_MODULE_DIR };
  if (disabled)
  {
    arguments << "--disable-python";
  }
  const halvaneChildRun run = this->run(arguments);
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QVERIFY2(!run.value("consoleActions").isEmpty(), qPrintable(output(run)));
  QCOMPARE(run.value("consoleActions"), QString(disabled ? "0" : "1"));
  QCOMPARE(run.value("consoleIcons") == "0", disabled);
  QCOMPARE(run.value("consoleWidgets"), QString(disabled ? "0" : "1"));
  const QString log = this->lastLog();
  QCOMPARE(log.contains("Python is disabled (--disable-python)"), disabled);
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::windowAsTheUserSeesIt_data()
{
  QTest::addColumn<bool>("volumeGiven");
  QTest::addColumn<QString>("check");
  QTest::addColumn<QString>("expected");
  QTest::newRow("window background is the product style's")
    << false << "window.palette().color(qt.QPalette.Window).name()"
    << "#eaebee";
  QTest::newRow("window with the error log open fits a 1366 px screen")
    << false
    << "(window.findChild(qt.QDockWidget, 'ErrorLogDockWidget').show(), settle(),"
       " window.minimumSizeHint().width() <= 1366)[-1]"
    << "True";
  QTest::newRow("Appearance page offers the light and dark styles")
    << false
    << "','.join(sorted(c.itemText(i) for c in qt.QApplication.allWidgets()"
       " if c.objectName() == 'StyleComboBox' for i in range(c.count())))"
    << "Dark Orvex,Light Orvex,Orvex";
  // The 102.4 mm square of the volume is all in the Red view and fills it; the window of a
  // testing run may still widen a little after the fit.
  QTest::newRow("volume from the command line is fitted to the slice views")
    << true
    << "(settle(), 102.4 <= min(orvex.app.kivoScene().GetNodeByID('vtkKivoSliceNodeRed')"
       ".GetFieldOfView()[:2]) <= 1.25 * 102.4)[-1]"
    << "True";
}

void HalvaneStartupTest::windowAsTheUserSeesIt()
{
  QFETCH(bool, volumeGiven);
  QFETCH(QString, check);
  QFETCH(QString, expected);
  QStringList arguments{ "--testing", "--python-code",
                         QString(Helpers) + "print('value=%s' % (" + check + ",))\n" };
  if (volumeGiven)
  {
    // 64 x 64 x 8 voxels of 1.6 mm.
    QByteArray volume("NRRD0004\ntype: uchar\ndimension: 3\nspace: left-posterior-superior\n"
                      "sizes: 64 64 8\nspace directions: (1.6,0,0) (0,1.6,0) (0,0,1.6)\n"
                      "space origin: (300,300,0)\nencoding: raw\n\n");
    for (int i = 0; i < 64 * 64 * 8; ++i)
    {
      volume.append(char(i % 251));
    }
    QVERIFY(writeFile(this->path("scan.nrrd"), volume));
    arguments << this->path("scan.nrrd");
  }
  const halvaneChildRun run = this->run(arguments);
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("value"), expected);
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::countsFromSettingsAreBounded()
{
  // "LogFiles/NumberOfFilesToKeep" = 100000000 made the start read that many settings keys.
  const QString settingsPath = this->settingsFile();
  QVERIFY(!settingsPath.isEmpty());
  {
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue("LogFiles/NumberOfFilesToKeep", 100000000);
    settings.setValue("RecentlyLoadedFiles/NumberToKeep", 100000000);
    settings.setValue("RecentlyLoadedFiles/RecentFiles/size", 100000000);
  }
  const halvaneChildRun run = this->run(
    { "--exit-after-startup", "--python-code",
      "import orvex\nprint('logFiles=%d' % orvex.app.numberOfRecentLogFilesToKeep())\n" });
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("logFiles"), QString("1000"));
  QSettings settings(settingsPath, QSettings::IniFormat);
  QCOMPARE(settings.value("LogFiles/NumberOfFilesToKeep").toInt(), 1000);
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::storedTooltipSettingHolds_data()
{
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<bool>("option");
  QTest::addColumn<QString>("tooltip");
  QTest::newRow("stored disable holds") << QVariant(true) << false << "trapped";
  QTest::newRow("stored enable shows") << QVariant(false) << false << "shown";
  QTest::newRow("nothing stored shows") << QVariant() << false << "shown";
  QTest::newRow("option traps whatever is stored") << QVariant(false) << true << "trapped";
}

void HalvaneStartupTest::storedTooltipSettingHolds()
{
  // A stored "Disable tooltips" was undone by every start.
  QFETCH(QVariant, stored);
  QFETCH(bool, option);
  QFETCH(QString, tooltip);
  const QString settingsPath = this->settingsFile();
  QVERIFY(!settingsPath.isEmpty());
  {
    QSettings settings(settingsPath, QSettings::IniFormat);
    if (stored.isValid())
    {
      settings.setValue("no-tooltip", stored);
    }
    else
    {
      settings.remove("no-tooltip");
    }
  }
  const QString checks =
    QString(Helpers) +
    "button = qt.QPushButton('with a tip', window)\n"
    "button.setToolTip('the tip')\n"
    "button.show()\n"
    "settle()\n"
    "point = qt.QPoint(5, 5)\n"
    "qt.QApplication.sendEvent(button, qt.QHelpEvent(qt.QEvent.ToolTip, point,\n"
    "                                                button.mapToGlobal(point)))\n"
    "shown = qt.QToolTip.isVisible() and 'the tip' in qt.QToolTip.text()\n"
    "print('tooltip=' + ('shown' if shown else 'trapped'))\n";
  // Not a testing run: that one reads no stored settings.
  QStringList arguments{ "--exit-after-startup", "--python-code", checks };
  if (option)
  {
    arguments << "--disable-tooltips";
  }
  const halvaneChildRun run = this->run(arguments);
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("tooltip"), tooltip);
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::disclaimerAnsweredByClick()
{
  // The disclaimer box was read after QDialog::exec had deleted it: clicking OK crashed.
  const QString settingsPath = this->settingsFile();
  QVERIFY(!settingsPath.isEmpty());
  {
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue("MainWindow/DontShowDisclaimerMessage", -1);
  }
  // A run with Python code on its command line shows no disclaimer: the user's start-up file
  // drives this one.
  QVERIFY(writeFile(this->path("home/.orvexrc.py"),
                    QByteArray(Helpers) +
                      "def answer(remaining=400):\n"
                      "    box = qt.QApplication.activeModalWidget()\n"
                      "    if box is None or 'not intended for clinical use' not in "
                      "getattr(box, 'text', lambda: '')():\n"
                      "        if remaining:\n"
                      "            qt.QTimer.singleShot(25, lambda: answer(remaining - 1))\n"
                      "        else:\n"
                      "            print('disclaimer=not shown')\n"
                      "            qt.QApplication.exit(1)\n"
                      "        return\n"
                      "    [ok] = [b for b in box.findChildren(qt.QPushButton) if b.isVisible()]\n"
                      "    click(ok)\n"
                      "    settle()\n"
                      "    print('disclaimer=answered')\n"
                      "    qt.QTimer.singleShot(0, lambda: qt.QApplication.exit(0))\n"
                      "answer()\n"));
  const halvaneChildRun run = this->run({});
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("disclaimer"), QString("answered"));
}

//-----------------------------------------------------------------------------
void HalvaneStartupTest::pythonCallsFromPySideEventsHoldTheLock()
{
  // PySide lets the interpreter lock go while Qt handles an event it sends; the program's calls
  // into Python made from there ran without it and could crash.
  QVERIFY(QDir(this->Root->path()).mkpath("modules"));
  QVERIFY(writeFile(this->path("modules/Probe.py"),
                    "import orvex\n"
                    "orvex.probeCalls = []\n"
                    "class Probe:\n"
                    "    def __init__(self, parent):\n"
                    "        parent.title = 'Probe'\n"
                    // Modules without categories are testing modules, shown in developer mode.
                    "        parent.categories = ['Utilities']\n"
                    "class ProbeWidget:\n"
                    "    def __init__(self, parent):\n"
                    "        self.parent = parent\n"
                    "    def setup(self):\n"
                    "        import PythonQt, qt\n"
                    "        panel = PythonQt.toQt(self.parent)\n"
                    "        self.button = qt.QPushButton('Probe', panel)\n"
                    "        self.button.setObjectName('ProbeButton')\n"
                    "        panel.layout().addWidget(self.button)\n"
                    "        PythonQt.fromQt(self.button).clicked.connect(self.onClicked)\n"
                    "    def onClicked(self):\n"
                    "        orvex.probeCalls.append('slot')\n"
                    "class ProbeFileReader:\n"
                    "    def __init__(self, parent):\n"
                    "        self.parent = parent\n"
                    "    def description(self): return 'Probe file'\n"
                    "    def fileType(self): return 'ProbeFile'\n"
                    "    def extensions(self): return ['Probe file (*.probe)']\n"
                    "    def canLoadFile(self, fileName):\n"
                    "        orvex.probeCalls.append('canLoadFile')\n"
                    "        return fileName.endswith('.probe')\n"
                    "    def load(self, properties):\n"
                    "        orvex.probeCalls.append('load')\n"
                    "        return True\n"));
  QVERIFY(writeFile(this->path("scan.probe"), "probe"));
  const QString checks =
    QString(Helpers) +
    "import __main__, orvex.util\n"
    // The console runs a line typed into it.
    "view = window.findChild(qt.QMenu, 'ViewMenu')\n"
    "[action] = [a for a in view.actions() if a.text() == '&Python Console']\n"
    "action.trigger()\n"
    "[console] = [w for w in qt.QApplication.topLevelWidgets()\n"
    "             if w.windowTitle() == 'Orvex Python Console' and w.isVisible()]\n"
    "line = console.findChild(qt.QTextEdit, 'consoleTextEdit')\n"
    "for key in 'consoleAnswer = 6 * 7':\n"
    "    qt.QApplication.sendEvent(line, qt.QKeyEvent(qt.QEvent.KeyPress, 0,\n"
    "                                                 qt.Qt.NoModifier, key))\n"
    "qt.QApplication.sendEvent(line, qt.QKeyEvent(qt.QEvent.KeyPress, qt.Qt.Key_Return,\n"
    "                                             qt.Qt.NoModifier))\n"
    "assert getattr(__main__, 'consoleAnswer', None) == 42\n"
    // The scripted module's slot runs on a click of its button.
    "orvex.util.selectModule('Probe')\n"
    "settle()\n"
    "click(window.findChild(qt.QPushButton, 'ProbeButton'))\n"
    "assert orvex.probeCalls == ['slot'], orvex.probeCalls\n"
    // The Python reader is asked about a file dropped on the Add Data dialog, and loads it on OK.
    "def drop():\n"
    "    dialog = qt.QApplication.activeModalWidget()\n"
    "    try:\n"
    "        dropOn(dialog)\n"
    "    except Exception:\n"
    "        dialog.reject()\n"
    "        raise\n"
    "def dropOn(dialog):\n"
    "    data = qt.QMimeData()\n"
    "    data.setUrls([qt.QUrl.fromLocalFile(%1)])\n"
    "    point = qt.QPoint(10, 10)\n"
    "    for kind in (qt.QEvent.DragEnter, qt.QEvent.Drop):\n"
    "        event = (qt.QDragEnterEvent if kind == qt.QEvent.DragEnter else qt.QDropEvent)(\n"
    "            point, qt.Qt.CopyAction, data, qt.Qt.LeftButton, qt.Qt.NoModifier)\n"
    "        qt.QApplication.sendEvent(dialog, event)\n"
    "    table = dialog.findChild(qt.QTableWidget, 'FileWidget')\n"
    "    assert table.rowCount() == 1, table.rowCount()\n"
    "    assert table.cellWidget(0, 1).currentText() == 'Probe file'\n"
    "    buttons = dialog.findChild(qt.QDialogButtonBox, 'ButtonBox')\n"
    "    click(buttons.button(qt.QDialogButtonBox.Ok))\n"
    "qt.QTimer.singleShot(0, drop)\n"
    "window.findChild(qt.QAction, 'FileAddDataAction').trigger()\n"
    "assert 'canLoadFile' in orvex.probeCalls and orvex.probeCalls[-1] == 'load', "
    "orvex.probeCalls\n"
    "print('calls=done')\n";
  const halvaneChildRun run =
    this->run({ "--testing", "--additional-module-path", this->path("modules"), "--python-code",
                checks.arg("'" + this->path("scan.probe") + "'") });
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("calls"), QString("done"));
}

QTEST_GUILESS_MAIN(HalvaneStartupTest)
#include "HalvaneStartupTest.moc"
