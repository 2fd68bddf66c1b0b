// Colour legends as scripts see them: through the Python wrappers of the Colors module
// libraries, in the embedded interpreter.

#include "ctkAbstractPythonManager.h"

#include "PythonQt.h"

#include <QTest>

// Q_OBJECT in a source file needs the generated moc file included at the end, after this class.
class vtkOrvexColorLogicPythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void scriptsAddAndFindLegends();
};

void vtkOrvexColorLogicPythonTest::scriptsAddAndFindLegends()
{
  ctkAbstractPythonManager manager;
  manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(manager.initialize());
  // The raw string starts at column zero because Python would reject unexpected indentation. The
  // volume is named before its legend is added, as the title is expected to be that name. The last
  // assertions expect that removing the legend leaves one display node and nothing for the lookup
  // to find.
  manager.executeString(R"(
import halvane.KivoCore as core
import halvane.vtkOrvexColorsModuleKivo as colorsNodes
import halvane.vtkOrvexColorsModuleLogic as colors
scene = core.vtkKivoScene()
logic = colors.vtkOrvexColorLogic()
logic.SetKivoScene(scene)
volume = core.vtkKivoLabelMapVolumeNode()
volume.SetName('seg')
scene.AddNode(volume)
volume.CreateDefaultDisplayNodes()
display = volume.GetDisplayNode()

Logic = colors.vtkOrvexColorLogic
legend = Logic.AddDefaultColorLegendDisplayNode(volume)
assert isinstance(legend, colorsNodes.vtkKivoColorLegendDisplayNode)
assert Logic.AddDefaultColorLegendDisplayNode(display) is legend
assert Logic.GetColorLegendDisplayNode(volume) is legend
assert Logic.GetColorLegendDisplayNode(display) is legend
assert Logic.GetNumberOfColorLegendDisplayNodes(volume) == 1
assert legend.GetUseColorNamesForLabels() and legend.GetTitleText() == 'seg'
legend.SetPosition(0.2, 0.3)
assert legend.GetPosition() == (0.2, 0.3)
legend.GetTitleTextProperty().SetFontSize(18)
scene.RemoveNode(legend)
assert volume.GetNumberOfDisplayNodes() == 1 and Logic.GetColorLegendDisplayNode(volume) is None
)");
  // A failed Python assert raises an exception inside the interpreter and does not stop the C++
  // code, so this flag is what turns it into a test failure.
  QVERIFY(!manager.pythonErrorOccured());
}

// Provides a core application object without needing a display.
QTEST_GUILESS_MAIN(vtkOrvexColorLogicPythonTest)
#include "vtkOrvexColorLogicPythonTest.moc"
