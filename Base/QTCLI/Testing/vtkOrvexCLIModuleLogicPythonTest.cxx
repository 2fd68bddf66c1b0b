// The command-line module logic as scripts see it: a VTK class of the application's Python
// package, with its settings and a node run on the calling thread.

#include "ctkAbstractPythonManager.h"

#include "PythonQt.h"

#include <QTest>

// Runs one embedded Python script against the wrapped logic class and passes when the script ends
// without an exception. The script goes from the settings through node creation to a run with
// ApplyAndWait. Its order matters: CreateNode must give None before SetKivoScene, and
// CreateNodeInScene is called once a scene that knows the node class is set.
class vtkOrvexCLIModuleLogicPythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void scriptsUseTheLogic();
};

void vtkOrvexCLIModuleLogicPythonTest::scriptsUseTheLogic()
{
  ctkAbstractPythonManager manager;
  manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(manager.initialize());
  // The logic gets no module description, and the script expects its run to end as
  // CompletedWithErrors instead of raising.
  manager.executeString(R"(
import halvane.KivoCore as core
import halvane.KivoCLI as cli
import halvane.qOrvexBaseQTCLI as qtcli
logic = qtcli.vtkOrvexCLIModuleLogic()
assert logic.IsA('vtkOrvexModuleLogic')
assert logic.GetDeleteTemporaryFiles() == 1
logic.DeleteTemporaryFilesOff()
assert logic.GetDeleteTemporaryFiles() == 0
assert logic.GetAllowInMemoryTransfer() == 1
assert logic.GetCoordinateSystemFromString('ras') == 0
assert logic.CreateNode() is None
scene = core.vtkKivoScene()
scene.RegisterNodeClass(cli.vtkKivoCommandLineModuleNode())
logic.SetKivoScene(scene)
node = logic.CreateNodeInScene()
assert node.GetScene() is scene
node.SetAttribute('UpdateDisplay', 'false')
assert not logic.IsCommandLineModuleNodeUpdatingDisplay(node)
logic.ApplyAndWait(node, True)
assert node.GetStatus() == cli.vtkKivoCommandLineModuleNode.CompletedWithErrors
)");
  // A failed assert raises an exception inside Python, not in C++, so this flag is what makes the
  // test fail.
  QVERIFY(!manager.pythonErrorOccured());
}

QTEST_GUILESS_MAIN(vtkOrvexCLIModuleLogicPythonTest)
#include "vtkOrvexCLIModuleLogicPythonTest.moc"
