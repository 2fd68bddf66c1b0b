// The Halvane program as a user starts it, with settings of its own in developer mode: the test
// command-line modules of the application's module folder are found at start-up, listed under
// "Testing" in the modules menu, labelled command-line modules by the module finder, and reach
// Python with their logic; the library module shows its own logo.

#include "halvaneChildRun.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class qOrvexCLIModuleStartupTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void testModulesAtStartup();
};

void qOrvexCLIModuleStartupTest::testModulesAtStartup()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tmp"));
  {
    QSettings settings(root.filePath("config/Brenholt Clinic/Halvane.ini"), QSettings::IniFormat);
    settings.setValue("Developer/DeveloperMode", true);
  }
  const QString checks =
    "import orvex\n"
    "manager = orvex.app.moduleManager()\n"
    "registered = manager.factoryManager().registeredModuleNames()\n"
    "loaded = manager.modulesNames()\n"
    "for name in ('TestThreshold', 'TestInvert'):\n"
    "    assert name in registered and name in loaded, (name, registered, loaded)\n"
    "[modules] = [m for m in window.findChildren(qt.QMenu) if m.inherits('qOrvexModulesMenu')]\n"
    // The actions are held while their menus are used.
    "actions = modules.actions()\n"
    "[testing] = [a.menu() for a in actions if a.text() == 'Testing']\n"
    "entries = testing.actions()\n"
    "titles = [a.text() for a in entries]\n"
    "assert 'Test Threshold' in titles and 'Test Invert' in titles, titles\n"
    "[finder] = [w for w in window.findChildren(qt.QDialog)\n"
    "            if w.inherits('qOrvexModuleFinderDialog')]\n"
    "finder.findChild(qt.QCheckBox, 'ShowTestingCheckBox').setChecked(True)\n"
    "browser = finder.findChild(qt.QTextBrowser, 'ModuleDescriptionBrowser')\n"
    "for title in ('Test Threshold', 'Test Invert'):\n"
    "    finder.findChild(qt.QLineEdit, 'FilterTitleSearchBox').setText(title)\n"
    "    text = browser.toPlainText()\n"
    "    assert title in text and 'Command-Line Interface (CLI)' in text, text\n"
    "threshold = manager.module('TestThreshold')\n"
    "logic = threshold.cliModuleLogic()\n"
    "assert logic.GetClassName() == 'vtkOrvexCLIModuleLogic', logic.GetClassName()\n"
    "node = logic.CreateNodeInScene()\n"
    "assert node.GetModuleTitle() == 'Test Threshold', node.GetModuleTitle()\n"
    "logo = manager.module('TestInvert').logo\n"
    "assert (logo.width(), logo.height()) == (24, 16), logo.size()\n"
    "assert any(logo.pixelColor(x, y).alpha() > 0 for x in range(24) for y in range(16))\n"
    "assert threshold.logo.isNull()\n";
  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--exit-after-startup", "--python-code", halvanePythonChecks(checks) },
    root.path());
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
}

QTEST_GUILESS_MAIN(qOrvexCLIModuleStartupTest)
#include "qOrvexCLIModuleStartupTest.moc"
