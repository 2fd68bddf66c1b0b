// Volumes added through the Add Data dialog of the running program: a child Halvane under the
// test's X server, with a home of its own, drives the dialog's own buttons and its file choosers
// from a Python script and checks the rows, the loaded volumes, the slice views and the Volumes
// panel; the test judges the run by its exit status. The files are written here with ITK: a
// grey ramp (NRRD), a label map (gzipped NIfTI) and a numbered series of DICOM slices (GDCM).

#include "halvaneChildRun.h"
#include "halvaneTestingShortImage.h"

#include <itkGDCMImageIO.h>
#include <itkMetaDataObject.h>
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
const unsigned int DicomSlices = 20;
} // namespace

class HalvaneAddVolumesTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  QString path(const QString& name) const { return QDir(this->Root->path()).filePath(name); }

private Q_SLOTS:
  void initTestCase();
  void addDataLoadsEachKindIntoItsPanel();
};

void HalvaneAddVolumesTest::initTestCase()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
  QVERIFY(QDir(this->Root->path()).mkpath("data/series"));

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
  // One file per slice, numbered, each a slice of one series at its own position.
  for (unsigned int slice = 0; slice < DicomSlices; ++slice)
  {
    auto io = itk::GDCMImageIO::New();
    io->KeepOriginalUIDOn();
    itk::MetaDataDictionary& dictionary = io->GetMetaDataDictionary();
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|000d", "1.2.826.0.1.3680043.2.1125.7");
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|000e", "1.2.826.0.1.3680043.2.1125.8");
    itk::EncapsulateMetaData<std::string>(
      dictionary, "0008|0018", "1.2.826.0.1.3680043.2.1125.9." + std::to_string(slice + 1));
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|0013", std::to_string(slice + 1));
    itk::EncapsulateMetaData<std::string>(dictionary, "0008|0060", "CT");
    itk::EncapsulateMetaData<std::string>(dictionary, "0028|0004", "MONOCHROME2");
    const QString name = QString("data/series/slice%1.dcm").arg(slice + 1, 3, 10, QChar('0'));
    halvaneTestingWriteShortImage(
      io, this->path(name).toStdString(), { 16, 12, 1 },
      [slice](unsigned int x, unsigned int y, unsigned int)
      { return static_cast<short>(10 * slice + x + y); },
      slice);
  }
}

//-----------------------------------------------------------------------------
void HalvaneAddVolumesTest::addDataLoadsEachKindIntoItsPanel()
{
  QFile source(HALVANE_ADD_VOLUMES_SCRIPT);
  QVERIFY(source.open(QIODevice::ReadOnly));
  const QString script = this->path("addVolumes.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The shared dialog-driving module lies beside the script.
  file.write(QString("import sys\nsys.path.insert(0, %1)\n")
               .arg(halvanePythonLiteral(QFileInfo(source.fileName()).absolutePath()))
               .toUtf8());
  file.write(QString("data = %1\nrampSize = %2\ndicomSlices = %3\n")
               .arg(halvanePythonLiteral(this->path("data")))
               .arg(RampSize)
               .arg(DicomSlices)
               .toUtf8() +
             source.readAll());
  file.close();

  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--testing", "--python-script", script }, this->Root->path());
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("checked"), QString("all"));
  // Kept beside the test's other files for a reader to look at.
  const QString picture = QDir(this->Root->path()).filePath("Volumes.png");
  if (QFile::exists(picture))
  {
    QFile::remove(QDir::current().filePath("HalvaneAddVolumes.png"));
    QFile::copy(picture, QDir::current().filePath("HalvaneAddVolumes.png"));
  }
}

QTEST_GUILESS_MAIN(HalvaneAddVolumesTest)
#include "HalvaneAddVolumesTest.moc"
