// The markups scene classes from Python in the running program: build/bin/Halvane, started as a
// user starts it with a home of its own, runs a script in its own Python that makes a line in
// the application's scene, and the line reports its length, its points and its point events.

#include "halvaneChildRun.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Prints "key=value" lines for the test to read; an assert that fails ends the run with status
/// 1.
const char LineChecks[] = R"(
import orvex
from vtkmodules.vtkCommonCore import VTK_INT
from vtkmodules.vtkCommonDataModel import vtkVector3d
from vtkmodules.util.misc import calldata_type
import halvane.vtkOrvexMarkupsModuleKivo as markups

scene = orvex.kivoScene
markups.vtkKivoMarkupsNode.RegisterNodeClasses(scene)
line = scene.AddNewNodeByClass('vtkKivoMarkupsLineNode', 'Ruler')
added = []
@calldata_type(VTK_INT)
def onPointAdded(caller, event, index):
    added.append(index)
line.AddObserver(markups.vtkKivoMarkupsNode.PointAddedEvent, onPointAdded)
line.AddControlPoint(vtkVector3d(0, 0, 0))
line.AddControlPoint(vtkVector3d(3, 4, 0))
assert line.AddControlPoint(vtkVector3d(1, 1, 1)) == -1
line.CreateDefaultDisplayNodes()
length = line.GetMeasurement('length')
print('class=%s' % type(line).__name__)
print('inScene=%s' % (scene.GetNodeByID(line.GetID()) is line))
print('labels=%s' % ','.join(line.GetNthControlPointLabel(i) for i in range(line.GetNumberOfControlPoints())))
print('added=%s' % ','.join(str(i) for i in added))
print('length=%s %s' % (length.GetValue(), length.GetUnits()))
print('printable=%s' % length.GetValueWithUnitsAsPrintableString())
print('display=%s' % type(line.GetMarkupsDisplayNode()).__name__)
)";
} // namespace

class vtkKivoMarkupsInHalvaneTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void lineMadeFromPythonReportsItsLength();
};

void vtkKivoMarkupsInHalvaneTest::lineMadeFromPythonReportsItsLength()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tmp"));
  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--exit-after-startup", "--python-code", LineChecks }, root.path());
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("class"), QString("vtkKivoMarkupsLineNode"));
  QCOMPARE(run.value("inScene"), QString("True"));
  QCOMPARE(run.value("labels"), QString("Ruler-1,Ruler-2"));
  QCOMPARE(run.value("added"), QString("0,1"));
  QCOMPARE(run.value("length"), QString("5.0 mm"));
  QCOMPARE(run.value("printable"), QString("5.000mm"));
  QCOMPARE(run.value("display"), QString("vtkKivoMarkupsDisplayNode"));
}

QTEST_GUILESS_MAIN(vtkKivoMarkupsInHalvaneTest)
#include "vtkKivoMarkupsInHalvaneTest.moc"
