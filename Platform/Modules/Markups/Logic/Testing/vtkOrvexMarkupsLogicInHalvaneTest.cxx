// The markups logic from Python in the running program: build/bin/Halvane, started with a home
// of its own, runs a script in its own Python that puts the logic on the application's scene,
// loads a markups file through it and reports the new node's ID; the mouse-mode tool bar then
// offers placing into the active list.

#include "halvaneChildRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Prints "key=value" lines for the test to read; an assert that fails ends the run with status
/// 1. The file's folder comes as the first argument of format().
const char LoadChecks[] = R"(
import os
import orvex
from vtkmodules.vtkCommonDataModel import vtkVector3d
import halvane.KivoCore as core
import halvane.vtkOrvexMarkupsModuleKivo as markups
import halvane.vtkOrvexMarkupsModuleLogic as markupsLogic

scene = orvex.kivoScene
logic = markupsLogic.vtkOrvexMarkupsLogic()
logic.SetKivoScene(scene)
line = logic.AddNewMarkupsNode('vtkKivoMarkupsLineNode', 'Ruler')
line.AddControlPoint(vtkVector3d(0, 0, 0))
line.AddControlPoint(vtkVector3d(3, 4, 0))
fileName = os.path.join(r'{folder}', 'ruler.mrk.json')
storage = markups.vtkKivoMarkupsJsonStorageNode()
storage.SetFileName(fileName)
assert storage.WriteData(line)

messages = core.vtkKivoMessageCollection()
loadedID = logic.LoadMarkups(fileName, 'Loaded', messages)
loaded = scene.GetNodeByID(loadedID)
missing = logic.LoadMarkups(os.path.join(r'{folder}', 'missing.mrk.json'), None, messages)
print('id=%s' % loadedID)
print('class=%s' % loaded.GetClassName())
print('name=%s' % loaded.GetName())
print('length=%s' % loaded.GetMeasurement('length').GetValue())
print('activeList=%s' % (logic.GetActiveListID() == line.GetID()))
print('types=%s' % ','.join(logic.GetNthRegisteredMarkupsType(i) for i in range(logic.GetNumberOfRegisteredMarkupsTypes())))
print('missing=%s errors=%d' % (missing, messages.GetNumberOfMessages()))

# The mouse-mode tool bar offers placing into the new active list, under its type's name.
import qt
logic.AddNewMarkupsNode()
window = [w for w in qt.QApplication.topLevelWidgets() if isinstance(w, qt.QMainWindow)][0]
place = window.findChild(qt.QAction, 'PlaceWidgetAction')
print('place=%s %s' % (place.isVisible(), place.text()))
)";
} // namespace

class vtkOrvexMarkupsLogicInHalvaneTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void scriptLoadsAFileAndReportsTheNewNode();
};

void vtkOrvexMarkupsLogicInHalvaneTest::scriptLoadsAFileAndReportsTheNewNode()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tmp"));
  QVERIFY(QDir(root.path()).mkpath("files"));
  const QString code = QString(LoadChecks).replace("{folder}", root.filePath("files"));
  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--exit-after-startup", "--python-code", code }, root.path());
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QVERIFY2(run.value("id").startsWith("vtkKivoMarkupsLineNode"), qPrintable(run.Out));
  QCOMPARE(run.value("class"), QString("vtkKivoMarkupsLineNode"));
  QCOMPARE(run.value("name"), QString("Loaded"));
  QCOMPARE(run.value("length"), QString("5.0"));
  QCOMPARE(run.value("activeList"), QString("True"));
  QCOMPARE(run.value("types"), QString("Fiducial,Line,Angle,Curve,ClosedCurve,Plane,ROI"));
  QCOMPARE(run.value("missing"), QString("None errors=1"));
  QCOMPARE(run.value("place"), QString("True Point List"));
}

QTEST_GUILESS_MAIN(vtkOrvexMarkupsLogicInHalvaneTest)
#include "vtkOrvexMarkupsLogicInHalvaneTest.moc"
