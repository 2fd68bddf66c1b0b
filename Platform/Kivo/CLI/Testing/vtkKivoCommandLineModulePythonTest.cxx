// Command-line module nodes as scripts see them: created, given a registered module and
// parameter values through the Python wrappers, in the embedded interpreter.

#include "ctkAbstractPythonManager.h"

#include "ModuleDescription.h"
#include "PythonQt.h"
#include "vtkKivoCommandLineModuleNode.h"

#include <QTest>

// Runs a Python script against the wrapped command-line module node in the embedded interpreter
// and fails when the script raises. The first slot starts the interpreter and registers one
// description, Smoothing, with a single double parameter; the second needs that registration,
// because its script selects the module by title. A failing assert in the script becomes a Python
// error, which the closing check turns into a test failure.
class vtkKivoCommandLineModulePythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void scriptsSetAndReadParameters();

private:
  ctkAbstractPythonManager Manager;
};

void vtkKivoCommandLineModulePythonTest::initTestCase()
{
  // With the site module, as the application runs it: VTK's own Python packages are found.
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  // A failure here makes QtTest skip the remaining slots, so no script runs without an
  // interpreter.
  QVERIFY(this->Manager.initialize());

  ModuleParameter threshold;
  threshold.SetName("threshold");
  threshold.SetTag("double");
  threshold.SetDefault("0");
  ModuleParameterGroup group;
  group.AddParameter(threshold);
  ModuleDescription description;
  description.SetTitle("Smoothing");
  description.AddParameterGroup(group);
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(description);
}

void vtkKivoCommandLineModulePythonTest::scriptsSetAndReadParameters()
{
  // The repeated set of 0.5 returns False because nothing changes, as does the set of an unknown
  // name. The mode compared is the node's default.
  this->Manager.executeString(R"(
import halvane.KivoCore as core
import halvane.KivoCLI as cli
node = cli.vtkKivoCommandLineModuleNode()
node.SetName('Smoothing run')
node.SetAttribute('CommandLineModule', 'Smoothing')
node.SetModuleDescription('Smoothing')
assert node.GetModuleTitle() == 'Smoothing'
assert cli.vtkKivoCommandLineModuleNode.HasRegisteredModule('Smoothing')
assert node.SetParameterAsString('threshold', '0.5')
assert not node.SetParameterAsString('threshold', '0.5')
assert not node.SetParameterAsString('nothing', '1')
assert node.GetParameterAsString('threshold') == '0.5'
assert node.SetParameterAsDouble('threshold', 0.25)
assert node.GetParameterAsString('threshold') == '0.25'
assert node.GetStatus() == cli.vtkKivoCommandLineModuleNode.Idle
assert node.GetDisplayableStatusString() == 'Idle'
assert node.GetAutoRunMode() == 0x31
assert cli.vtkKivoCommandLineModuleNode.AutoRunEvent == 17002
scene = core.vtkKivoScene()
scene.RegisterNodeClass(node)
added = scene.AddNewNodeByClass('vtkKivoCommandLineModuleNode')
assert type(added).__name__ == 'vtkKivoCommandLineModuleNode'
assert added.GetModuleTitle() == ''
)");
  QVERIFY(!this->Manager.pythonErrorOccured());
}

// Needs no display, since only a QCoreApplication is created.
QTEST_GUILESS_MAIN(vtkKivoCommandLineModulePythonTest)
#include "vtkKivoCommandLineModulePythonTest.moc"
