// The volume plug-ins in the running program: a child Halvane under the test's X server, with a
// home of its own, adds a grey ramp and a label map through Add Data, chooses a window/level
// preset and the colour legend from the Red view's context menu, drops both volumes on the
// Yellow view and clicks the label map's eye in a tree view of its own, all from a Python
// script; the test judges the run by its exit status. The files are written here with ITK.

#include "halvaneChildRun.h"
#include "halvaneTestingShortImage.h"

#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace
{
/// Side of the ramp and the label map; the ramp's voxel x holds x * 1000 / (RampSize - 1).
const unsigned int RampSize = 51;
} // namespace

class HalvaneVolumesSubjectHierarchyTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  QString path(const QString& name) const { return QDir(this->Root->path()).filePath(name); }

private Q_SLOTS:
  void initTestCase();
  void viewMenuDropsAndEye();
};

void HalvaneVolumesSubjectHierarchyTest::initTestCase()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
  QVERIFY(QDir(this->Root->path()).mkpath("data"));
  halvaneTestingWriteShortImage(itk::NrrdImageIO::New(), this->path("data/ramp.nrrd").toStdString(),
                                { RampSize, RampSize, 5 },
                                [](unsigned int x, unsigned int, unsigned int)
                                { return static_cast<short>(x * 1000 / (RampSize - 1)); });
  // Labels 1 on the left half, 2 on the right half, on the ramp's grid.
  halvaneTestingWriteShortImage(itk::NiftiImageIO::New(),
                                this->path("data/case1_label.nii.gz").toStdString(),
                                { RampSize, RampSize, 5 },
                                [](unsigned int x, unsigned int, unsigned int)
                                { return static_cast<short>(x < RampSize / 2 ? 1 : 2); });
}

//-----------------------------------------------------------------------------
void HalvaneVolumesSubjectHierarchyTest::viewMenuDropsAndEye()
{
  QFile source(HALVANE_VOLUMES_SUBJECT_HIERARCHY_SCRIPT);
  QVERIFY(source.open(QIODevice::ReadOnly));
  const QString script = this->path("volumesSubjectHierarchy.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The shared dialog-driving module lies beside the Add Data scripts.
  file.write(QString("import sys\nsys.path.insert(0, %1)\n")
               .arg(halvanePythonLiteral(HALVANE_DIALOG_DRIVING_DIR))
               .toUtf8());
  file.write(QString("data = %1\nrampSize = %2\n")
               .arg(halvanePythonLiteral(this->path("data")))
               .arg(RampSize)
               .toUtf8() +
             source.readAll());
  file.close();

  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--testing", "--python-script", script }, this->Root->path());
  halvaneKeepPicture(this->Root->path(), "HalvaneVolumesViewMenu.png");
  halvaneKeepPicture(this->Root->path(), "HalvaneVolumesSubjectHierarchy.png");
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("checked"), QString("all"));
}

QTEST_GUILESS_MAIN(HalvaneVolumesSubjectHierarchyTest)
#include "HalvaneVolumesSubjectHierarchyTest.moc"
