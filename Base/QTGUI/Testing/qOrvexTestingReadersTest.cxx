/*
 * Runs the volume and model readers through the IO manager of a real core application, on files
 * that each test writes into a temporary folder. main registers both readers once; the tests share
 * that application and its scene, so init empties the scene and makes a new folder before each
 * test. A test then either lets the manager claim entries from a folder listing or loads a file by
 * its file type and checks the resulting nodes, the node count or the messages.
 */
#include "qOrvexTestingReaders.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"

#include "ctkDICOMTestingUtilities.h" // DICOM slices written with DCMTK

#include "vtkKivoModelNode.h"
#include "vtkKivoVolumeNode.h"

#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>

#include <QTemporaryDir>
#include <QTest>

namespace
{
// Usable only once main has made the application, as is ioManager().
vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

qOrvexCoreIOManager* ioManager()
{
  return qOrvexCoreApplication::application()->coreIOManager();
}

/// Writes one 2x2 slice of a series at the height, in a plane of 0.5 mm pixels.
bool writeSeriesSlice(const QString& path, const QString& series, int instance)
{
  return ctkDICOMTesting::writeSlice(path, ctkDICOMTesting::seriesSlice(series, instance));
}
} // namespace

/// The small readers the dialog tests load with.
class qOrvexTestingReadersTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;

private Q_SLOTS:
  void init();
  void cleanup();

  void examineClaimsOneDicomSeriesAtATime();
  void dicomSeriesLoadsAsOneVolume();
  void damagedDicomFileIsRefused();
  void modelFileLoads();
};

//-----------------------------------------------------------------------------
void qOrvexTestingReadersTest::init()
{
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  // The scene outlives each test, so nodes loaded by one would otherwise still be there for the
  // next and change its names and counts.
  appScene()->Clear(0);
}

void qOrvexTestingReadersTest::cleanup()
{
  // Deleting the QTemporaryDir also removes the folder and the files written into it.
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexTestingReadersTest::examineClaimsOneDicomSeriesAtATime()
{
  QDir folder(this->Folder->path());
  for (int i = 1; i <= 3; ++i)
  {
    // These names have no extension, so only the DICOM header can tell the reader what they are.
    QVERIFY(writeSeriesSlice(folder.filePath(QString("a%1").arg(i)), "1.2.3.1", i));
  }
  for (int i = 1; i <= 2; ++i)
  {
    QVERIFY(writeSeriesSlice(folder.filePath(QString("b%1.dcm").arg(i)), "1.2.3.2", i));
  }
  // Neither text file may be claimed: the reader rules out ct.nrrd by its extension without
  // opening it, and notes.txt because it has no DICOM header.
  QVERIFY(ctkDICOMTesting::writeText(folder.filePath("ct.nrrd"), "NRRD0004\n"));
  QVERIFY(ctkDICOMTesting::writeText(folder.filePath("notes.txt"), "not an image\n"));

  // Sorting by name decides the outcome: the first DICOM entry, a1, picks the series claimed first
  // and becomes the archetype.
  QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
  QFileInfo archetype;
  QString description;
  qOrvexIO::IOProperties properties;
  QVERIFY(ioManager()->examineFileInfoList(files, archetype, description, properties));
  QCOMPARE(description, QString("Volume"));
  QCOMPARE(archetype.fileName(), QString("a1"));
  QStringList left;
  for (const QFileInfo& file : files)
  {
    left << file.fileName();
  }
  // Claimed entries leave the caller's list and the others keep their order: 7 files less the 3 of
  // the first series leave 4.
  QCOMPARE(left, QStringList({ "b1.dcm", "b2.dcm", "ct.nrrd", "notes.txt" }));

  // The shortened list goes in again, so this call claims the second series; the next finds no
  // DICOM file, returns false and leaves the list as it was.
  QVERIFY(ioManager()->examineFileInfoList(files, archetype, description, properties));
  QCOMPARE(archetype.fileName(), QString("b1.dcm"));
  QCOMPARE(files.size(), 2);
  QVERIFY(!ioManager()->examineFileInfoList(files, archetype, description, properties));
  QCOMPARE(files.size(), 2);
}

//-----------------------------------------------------------------------------
void qOrvexTestingReadersTest::dicomSeriesLoadsAsOneVolume()
{
  QDir folder(this->Folder->path());
  for (int i = 1; i <= 3; ++i)
  {
    QVERIFY(writeSeriesSlice(folder.filePath(QString("slice%1").arg(i)), "1.2.3.1", i));
  }
  // A slice of another series in the same folder; if it were read too, the volume would not have
  // the three slices expected below.
  QVERIFY(writeSeriesSlice(folder.filePath("other"), "1.2.3.9", 1));

  vtkNew<vtkCollection> loaded;
  // Only slice1 is named; the reader finds the other two slices by listing the folder and
  // comparing series UIDs.
  QVERIFY(
    ioManager()->loadNodes("VolumeFile", { { "fileName", folder.filePath("slice1") } }, loaded));
  // The storage and display nodes also join the scene, but the reader reports only the volume as
  // loaded.
  QCOMPARE(loaded->GetNumberOfItems(), 1);
  auto* volume = vtkKivoVolumeNode::SafeDownCast(loaded->GetItemAsObject(0));
  QVERIFY(volume);
  int dimensions[3];
  volume->GetImageData()->GetDimensions(dimensions);
  QCOMPARE(QList<int>({ dimensions[0], dimensions[1], dimensions[2] }), QList<int>({ 2, 2, 3 }));
  const double* spacing = volume->GetSpacing();
  QCOMPARE(QList<double>({ spacing[0], spacing[1], spacing[2] }), QList<double>({ 0.5, 0.5, 2.0 }));
  QVERIFY(volume->GetStorageNode());
  QVERIFY(volume->GetDisplayNode());
}

//-----------------------------------------------------------------------------
void qOrvexTestingReadersTest::damagedDicomFileIsRefused()
{
  QDir folder(this->Folder->path());
  for (int i = 1; i <= 2; ++i)
  {
    QVERIFY(writeSeriesSlice(folder.filePath(QString("slice%1").arg(i)), "1.2.3.1", i));
  }
  // The second slice loses the end of its pixel data.
  QFile damaged(folder.filePath("slice2"));
  // Three bytes less leave the header readable, so slice2 still counts as part of the series and
  // fails only when it is read whole.
  QVERIFY(damaged.resize(damaged.size() - 3));

  const int nodesBefore = appScene()->GetNumberOfNodes();
  vtkNew<vtkKivoMessageCollection> messages;
  // The file asked for is intact, yet the load fails because of its neighbour, before any node is
  // added to the scene.
  QVERIFY(!ioManager()->loadNodes("VolumeFile", { { "fileName", folder.filePath("slice1") } },
                                  nullptr, messages));
  QCOMPARE(appScene()->GetNumberOfNodes(), nodesBefore);
  // The message must name the damaged file, not the one that was asked for.
  QVERIFY(
    QString::fromStdString(messages->GetAllMessagesAsString()).contains(folder.filePath("slice2")));
}

//-----------------------------------------------------------------------------
void qOrvexTestingReadersTest::modelFileLoads()
{
  const QString fileName = this->Folder->filePath("triangle.vtk");
  QVERIFY(qOrvexTestingWriteModel(fileName));

  vtkNew<vtkCollection> loaded;
  QVERIFY(ioManager()->loadNodes("ModelFile", { { "fileName", fileName } }, loaded));
  auto* loadedModel = vtkKivoModelNode::SafeDownCast(loaded->GetItemAsObject(0));
  QVERIFY(loadedModel);
  // Without a "name" property the node is named after the file, less its extension; the scene was
  // cleared, so no suffix is needed to make it unique.
  QCOMPARE(QString(loadedModel->GetName()), QString("triangle"));
  QCOMPARE(loadedModel->GetPolyData()->GetNumberOfPoints(), vtkIdType(3));
  QVERIFY(loadedModel->GetDisplayNode());
}

int main(int argc, char* argv[])
{
  // Declared before the application so that the folder outlives it, and put into the environment
  // before the application is constructed.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  app.coreIOManager()->registerIO(new qOrvexTestingVolumeFileReader);
  app.coreIOManager()->registerIO(new qOrvexTestingModelFileReader);
  qOrvexTestingReadersTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexTestingReadersTest.moc"
