/*
 * Checks the reader that turns a map of properties into a call of the Volumes logic and reports
 * back the loaded node IDs, the success and the messages for the user. The load tests run it on
 * files in Folder and follow the result through the arguments noted in the logic's Calls, the
 * nodes in the scene, and the selection and slice composite nodes that show the volume. The
 * examine test covers the step before that, folding numbered images into one entry, and feeds the
 * resulting properties back into load(). Reader, logics and Folder are shared; init() resets the
 * scene before each test and each data row.
 */
#include "qOrvexVolumesReader.h"

#include "qOrvexVolumesIOOptionsWidget.h"
#include "qOrvexVolumesTesting.h"

#include "ctkDICOMTestingUtilities.h" // DICOM slices written with DCMTK
#include "halvaneVTKEventCounter.h"
#include "halvaneWarningCollector.h"
#include "qOrvexTestingApplications.h"

#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoMessageCollection.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoVolumeDisplayNode.h>

#include <vtkCollection.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Whether the volume holds the voxels the test files were written with.
bool holdsTheFileVoxels(vtkKivoVolumeNode* volume)
{
  // A null volume is treated like a volume without image, so a failed cast can be passed in
  // directly.
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  if (!image)
  {
    return false;
  }
  int* dimensions = image->GetDimensions();
  const std::vector<unsigned int> size = qOrvexVolumesTestingSize();
  // The size has to be compared first: the loop below covers just the voxels the image has, so an
  // image cut short would pass it.
  if (dimensions[0] != int(size[0]) || dimensions[1] != int(size[1]) ||
      dimensions[2] != int(size[2]))
  {
    return false;
  }
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  for (vtkIdType v = 0; v < scalars->GetNumberOfTuples(); ++v)
  {
    if (scalars->GetComponent(v, 0) != halvaneTestingVoxel(v, 0))
    {
      return false;
    }
  }
  return true;
}

// Keeps the order of the files, so a comparison of the names checks the order too.
QStringList namesOf(const QFileInfoList& files)
{
  QStringList names;
  for (const QFileInfo& file : files)
  {
    names << file.fileName();
  }
  return names;
}
} // namespace

class qOrvexVolumesReaderTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void describesTheVolumeFileType();
  void optionsEditorWorksOnTheReadersScene();
  void load_data();
  void load();
  void loadWithoutLogicFails();
  void loadPassesOnWhatTheReadingTells_data();
  void loadPassesOnWhatTheReadingTells();
  void examineFileInfoList_data();
  void examineFileInfoList();

private:
  QScopedPointer<qOrvexVolumesTestingLogics> Logics;
  QTemporaryDir Folder;
  // Declared last and so destroyed first, before the logics it works on.
  QScopedPointer<qOrvexVolumesReader> Reader;
};

//-----------------------------------------------------------------------------
void qOrvexVolumesReaderTest::initTestCase()
{
  this->Logics.reset(new qOrvexVolumesTestingLogics);
  this->Reader.reset(new qOrvexVolumesReader(this->Logics->VolumesLogic));
  // Done once for the whole run, although init() resets the scene before each test. This relies on
  // resetScene() keeping the same scene object, which optionsEditorWorksOnTheReadersScene() would
  // notice.
  this->Reader->setKivoScene(this->Logics->Scene);
  QCOMPARE(this->Reader->logic(), this->Logics->VolumesLogic.GetPointer());
  const QDir folder(this->Folder.path());
  qOrvexVolumesTestingWrite(folder, "head.nii.gz");
  QFile broken(folder.filePath("broken.nrrd"));
  QVERIFY(broken.open(QIODevice::WriteOnly));
  // The first line marks the file as NRRD, but the second is no header field, so it looks like a
  // volume and cannot be read. The text reaches the disk when the QFile is destroyed at the end of
  // this method.
  broken.write("NRRD0004\nno header here\n");
}

void qOrvexVolumesReaderTest::init()
{
  this->Logics->resetScene();
}

void qOrvexVolumesReaderTest::cleanupTestCase()
{
  // The reader goes before the logic it was built on.
  this->Reader.reset();
  this->Logics.reset();
}

//-----------------------------------------------------------------------------
void qOrvexVolumesReaderTest::describesTheVolumeFileType()
{
  QCOMPARE(this->Reader->fileType(), QString("VolumeFile"));
  QCOMPARE(this->Reader->description(), QString("Volume"));
  QCOMPARE(this->Reader->extensions(),
           QStringList({ "Volume (*.hdr *.nhdr *.nrrd *.mhd *.mha *.mnc *.nii *.nii.gz *.mgh "
                         "*.mgz *.mgh.gz *.img *.img.gz *.pic)",
                         "Dicom (*.dcm *.ima)", "Image (*.png *.tif *.tiff *.jpg *.jpeg)",
                         "All Files (*)" }));
  // The longest matched pattern decides: "*.nii.gz" is 7 characters without its asterisk.
  QCOMPARE(this->Reader->canLoadFileConfidence(QDir(this->Folder.path()).filePath("head.nii.gz")),
           0.57);
}

void qOrvexVolumesReaderTest::optionsEditorWorksOnTheReadersScene()
{
  // The editor comes without a parent, as checked below, so nobody else deletes it and the caller
  // has to.
  QScopedPointer<qOrvexIOOptions> options(this->Reader->options());
  auto* widget = dynamic_cast<qOrvexVolumesIOOptionsWidget*>(options.data());
  QVERIFY(widget);
  QVERIFY(!widget->parent());
  QCOMPARE(widget->kivoScene(), this->Logics->Scene);
}

//-----------------------------------------------------------------------------
void qOrvexVolumesReaderTest::load_data()
{
  QTest::addColumn<QVariantMap>("properties");
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<QString>("passedName");
  // The options the logic has to receive; -1 marks a row where the logic must not be called at
  // all.
  QTest::addColumn<int>("options");
  // An invalid variant stands for "no list was passed", which differs from passing an empty list.
  QTest::addColumn<QVariant>("passedList"); // invalid: no list
  QTest::addColumn<QString>("shownAs");     // "volume", "label map" or "" (selection untouched)
  QTest::addColumn<QString>("warning");     // expected warning, "" for none

  const QString head = QDir(this->Folder.path()).filePath("head.nii.gz");
  const QString broken = QDir(this->Folder.path()).filePath("broken.nrrd");
  const QVariant noList;

  // The least a load needs. Left out, the flags count as not set, which gives options 0, but a
  // missing "show" still shows the volume. The name passed on is the file name without ".nii.gz".
  QTest::newRow("file name alone")
    << QVariantMap{ { "fileName", head } } << true << "head" << 0 << noList << "volume"
    << "";
  // 30 is 2 + 4 + 8 + 16: four bits for the four keys that are true, without the 1 that the label
  // map row below gives.
  QTest::newRow("center, single file, auto window/level and orientation give 30")
    << QVariantMap{ { "fileName", head },        { "labelmap", false },
                    { "center", true },          { "singleFile", true },
                    { "autoWindowLevel", true }, { "discardOrientation", true } }
    << true << "head" << 30 << noList << "volume"
    << "";
  QTest::newRow("label map") << QVariantMap{ { "fileName", head }, { "labelmap", true } } << true
                             << "head" << 1 << noList << "label map"
                             << "";
  // An empty name is not replaced by the reader: the logic gets it as it is. The volume still ends
  // up being called "head".
  QTest::newRow("an empty name is passed on")
    << QVariantMap{ { "fileName", head }, { "name", "" } } << true << "" << 0 << noList << "volume"
    << "";
  QTest::newRow("show false leaves the selection alone")
    << QVariantMap{ { "fileName", head }, { "show", false } } << true << "head" << 0 << noList << ""
    << "";
  QTest::newRow("an empty file list is an empty array")
    << QVariantMap{ { "fileName", head }, { "fileNames", QStringList() } } << true << "head" << 0
    << QVariant(QStringList()) << "volume"
    << "";
  QTest::newRow("file list") << QVariantMap{ { "fileName", head },
                                             { "fileNames", QStringList{ head } } }
                             << true << "head" << 0 << QVariant(QStringList{ head }) << "volume"
                             << "";
  QTest::newRow("name and file name as lists of one, as the options editor writes them")
    << QVariantMap{ { "fileName", QStringList{ head } }, { "name", QStringList{ "brain" } } }
    << true << "brain" << 0 << noList << "volume"
    << "";
  // Here the logic is called, once and with the name "broken", and it is the reading that fails.
  QTest::newRow("unreadable file")
    << QVariantMap{ { "fileName", broken } } << false << "broken" << 0 << noList << ""
    << "";
  // Refused before the logic is reached, hence the -1, and with a warning, unlike the unreadable
  // file above.
  QTest::newRow("several file names are refused")
    << QVariantMap{ { "fileName", QStringList{ head, broken } } } << false << "" << -1 << noList
    << ""
    << "\"fileName\" lists several files";
  QTest::newRow("several names for one file are refused")
    << QVariantMap{ { "fileName", head }, { "name", QStringList{ "a", "b" } } } << false << "" << -1
    << noList << ""
    << "\"name\" lists several names";
}

void qOrvexVolumesReaderTest::load()
{
  QFETCH(QVariantMap, properties);
  QFETCH(bool, loaded);
  QFETCH(QString, passedName);
  QFETCH(int, options);
  QFETCH(QVariant, passedList);
  QFETCH(QString, shownAs);
  QFETCH(QString, warning);

  vtkKivoScene* scene = this->Logics->Scene;
  vtkKivoSelectionNode* selection = this->Logics->ApplicationLogic->GetSelectionNode();
  QVERIFY(selection);
  const int volumesBefore = scene->GetNumberOfNodesByClass("vtkKivoVolumeNode");
  // An ID left over from an earlier load. It has to be gone afterwards whether or not the load
  // succeeds.
  this->Reader->setLoadedNodes(QStringList() << "stale");

  bool result = false;
  {
    // The counter below takes part just by observing: VTK hands an error to an observer of
    // ErrorEvent instead of printing it. Its count is not compared.
    halvaneWarningCollector warnings;
    // The logic's own report of an unreadable file.
    halvaneVTKEventCounter errors(this->Logics->VolumesLogic, vtkCommand::ErrorEvent);
    result = this->Reader->load(properties);
    if (warning.isEmpty())
    {
      QCOMPARE(warnings.warnings(), QStringList());
    }
    else
    {
      QCOMPARE(warnings.warnings().size(), 1);
      QVERIFY2(warnings.warnings()[0].contains(warning), qPrintable(warnings.warnings()[0]));
    }
  }
  QCOMPARE(result, loaded);

  const auto& calls = this->Logics->VolumesLogic->Calls;
  if (options < 0)
  {
    QVERIFY(calls.empty());
  }
  else
  {
    // Counts on Calls being empty when the row starts; a second call for the same file would fail
    // here as well.
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(QString::fromStdString(calls[0].VolumeName), passedName);
    QCOMPARE(calls[0].Options, options);
    // Compared separately from the contents, because an invalid variant and an empty list both
    // turn into an empty QStringList further down.
    QCOMPARE(calls[0].HasList, passedList.isValid());
    QStringList list;
    for (const std::string& file : calls[0].List)
    {
      list << QString::fromStdString(file);
    }
    QCOMPARE(list, passedList.toStringList());
  }

  if (!loaded)
  {
    QCOMPARE(this->Reader->loadedNodes(), QStringList());
    // A failed load must not leave a half-made volume in the scene.
    QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoVolumeNode"), volumesBefore);
    QVERIFY(!selection->GetActiveVolumeID());
    // The checks from here on need a loaded volume.
    return;
  }
  QCOMPARE(this->Reader->loadedNodes().size(), 1);
  auto* volume = vtkKivoVolumeNode::SafeDownCast(
    scene->GetNodeByID(this->Reader->loadedNodes()[0].toUtf8().constData()));
  QVERIFY(volume);
  // The volume has the name from the properties when there is one, as in the "brain" row. Without
  // the key or with an empty name it is called after the file, "head".
  QCOMPARE(QString(volume->GetName()),
           properties.contains("name") && !passedName.isEmpty() ? passedName : QString("head"));
  QVERIFY(holdsTheFileVoxels(volume));
  const bool labelMap = properties.value("labelmap").toBool();
  // Works in both directions: a plain volume must not come out as a label map either.
  QCOMPARE(vtkKivoLabelMapVolumeNode::SafeDownCast(volume) != nullptr, labelMap);

  // Shown as the background (a label map: as the label layer) of every slice view.
  const char* activeVolume = selection->GetActiveVolumeID();
  const char* activeLabel = selection->GetActiveLabelVolumeID();
  const QString id = volume->GetID();
  // A null ID becomes a null QString, which equals QString(). With "show" false both comparisons
  // therefore expect that nothing was selected.
  QCOMPARE(QString(activeVolume), shownAs == "volume" ? id : QString());
  QCOMPARE(QString(activeLabel), shownAs == "label map" ? id : QString());
  std::vector<vtkKivoNode*> composites;
  scene->GetNodesByClass("vtkKivoSliceCompositeNode", composites);
  // The scene is expected to have two slice composite nodes. Without the count, an empty list
  // would let the loop below pass unnoticed.
  QCOMPARE(int(composites.size()), 2);
  for (vtkKivoNode* node : composites)
  {
    auto* composite = vtkKivoSliceCompositeNode::SafeDownCast(node);
    QCOMPARE(QString(composite->GetBackgroundVolumeID()), shownAs == "volume" ? id : QString());
    QCOMPARE(QString(composite->GetLabelVolumeID()), shownAs == "label map" ? id : QString());
  }
}

//-----------------------------------------------------------------------------
void qOrvexVolumesReaderTest::loadWithoutLogicFails()
{
  qOrvexVolumesReader reader;
  // The scene is set so that the logic is the one thing missing.
  reader.setKivoScene(this->Logics->Scene);
  QVERIFY(!reader.logic());
  reader.setLoadedNodes(QStringList() << "stale");
  halvaneWarningCollector warnings;
  QVERIFY(!reader.load({ { "fileName", QDir(this->Folder.path()).filePath("head.nii.gz") } }));
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY(warnings.warnings()[0].contains("no Volumes logic"));
  // The stale ID is cleared even though the load stops early, so a caller cannot take it for a
  // result.
  QCOMPARE(reader.loadedNodes(), QStringList());
  QCOMPARE(this->Logics->Scene->GetNumberOfNodesByClass("vtkKivoVolumeNode"), 0);
}

//-----------------------------------------------------------------------------
void qOrvexVolumesReaderTest::loadPassesOnWhatTheReadingTells_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("loaded");
  QTest::addColumn<int>("type");
  QTest::addColumn<QStringList>("told"); // parts of the one message of that type

  QTest::newRow("a series with a missing slice loads with a warning")
    << "series/slice0.dcm" << true << int(vtkCommand::WarningEvent)
    << QStringList{ "1 slice is missing from the series", "at 6 mm from the first slice" };
  QTest::newRow("a damaged file is refused with its reason")
    << "damaged.dcm" << false << int(vtkCommand::ErrorEvent)
    << QStringList{ "damaged.dcm", "the file is not a readable DICOM image: " };
  QTest::newRow("an unreadable NRRD file is refused with its reason")
    << "broken.nrrd" << false << int(vtkCommand::ErrorEvent) << QStringList{ "broken.nrrd" };
}

void qOrvexVolumesReaderTest::loadPassesOnWhatTheReadingTells()
{
  QFETCH(QString, fileName);
  QFETCH(bool, loaded);
  QFETCH(int, type);
  QFETCH(QStringList, told);
  using namespace ctkDICOMTesting;
  const QDir folder(this->Folder.path());
  // The files are written again for each row; mkpath() also succeeds when the folder exists. The
  // slices have a folder of their own, apart from the other files in the test folder.
  QVERIFY(folder.mkpath("series"));
  // Slices at 0, 2, 4 and 8 mm: the one at 6 mm is missing.
  for (int instance : { 0, 1, 2, 4 })
  {
    QVERIFY(writeSlice(folder.filePath(QString("series/slice%1.dcm").arg(instance)),
                       seriesSlice("1.2.3.92", instance), Uint16(10 * instance)));
  }
  QVERIFY(writeSlice(folder.filePath("damaged.dcm"), seriesSlice("1.2.3.93", 1)));
  // The first 200 bytes still hold the 128-byte preamble and the "DICM" mark after it, so the file
  // starts like DICOM while its image data is cut off.
  QVERIFY(
    writeText(folder.filePath("damaged.dcm"), contents(folder.filePath("damaged.dcm")).left(200)));

  // The reader is shared, so messages from earlier rows and tests would otherwise be counted here.
  this->Reader->userMessages()->ClearMessages();
  QCOMPARE(this->Reader->load({ { "fileName", folder.filePath(fileName) } }), loaded);
  vtkKivoMessageCollection* messages = this->Reader->userMessages();
  QStringList ofType;
  for (int i = 0; i < messages->GetNumberOfMessages(); ++i)
  {
    if (int(messages->GetNthMessageType(i)) == type)
    {
      ofType << QString::fromStdString(messages->GetNthMessageText(i));
    }
  }
  // Prints the messages of all types on failure, which shows whether the report came with another
  // type or not at all.
  QVERIFY2(!ofType.isEmpty(), messages->GetAllMessagesAsText().c_str());
  for (const QString& part : told)
  {
    // filter() keeps the messages that contain the part, so a size of 1 also fails when the same
    // reason is passed on twice.
    QVERIFY2(ofType.filter(part).size() == 1, qPrintable(ofType.join('\n')));
  }
  if (loaded)
  {
    // A series with a gap is worth a warning, but a load that succeeds must not report an error
    // too.
    QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 0);
    // value(0) gives an empty string when nothing was loaded, where [0] would be out of range; the
    // check below then reports the failure.
    auto* volume = vtkKivoVolumeNode::SafeDownCast(
      this->Logics->Scene->GetNodeByID(this->Reader->loadedNodes().value(0).toUtf8().constData()));
    QVERIFY(volume);
    // Slices from 0 to 8 mm in steps of 2 mm make 5, so the gap at 6 mm takes up a slice of its
    // own although just four files were written.
    QCOMPARE(volume->GetImageData()->GetDimensions()[2], 5);
  }
}

//-----------------------------------------------------------------------------
void qOrvexVolumesReaderTest::examineFileInfoList_data()
{
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<bool>("claimed");
  QTest::addColumn<QString>("archetype");
  QTest::addColumn<QStringList>("left");

  // The first image stays in the list as the entry for the series, the second and third are taken
  // out, and the text file is left alone.
  QTest::newRow("numbered images fold into the first")
    << QStringList{ "img001.png", "img002.png", "img003.png", "notes.txt" } << true << "img001.png"
    << QStringList{ "img001.png", "notes.txt" };
  QTest::newRow("unrelated files") << QStringList{ "head.nrrd", "photo.png", "notes.txt" } << false
                                   << "" << QStringList{ "head.nrrd", "photo.png", "notes.txt" };
  // The numbers alone are not enough: these files are volumes in themselves and must not be read
  // as slices of one.
  QTest::newRow("numbered volumes stay files of their own")
    << QStringList{ "case1.nrrd", "case2.nrrd" } << false << ""
    << QStringList{ "case1.nrrd", "case2.nrrd" };
  QTest::newRow("numbered files that are no images stay")
    << QStringList{ "notes1.txt", "notes2.txt" } << false << ""
    << QStringList{ "notes1.txt", "notes2.txt" };
  QTest::newRow("empty list") << QStringList() << false << "" << QStringList();
}

void qOrvexVolumesReaderTest::examineFileInfoList()
{
  QFETCH(QStringList, files);
  QFETCH(bool, claimed);
  QFETCH(QString, archetype);
  QFETCH(QStringList, left);

  // A folder of its own for each row, so that loading the series below cannot pick up numbered
  // images from elsewhere.
  QTemporaryDir folder;
  QFileInfoList list;
  for (const QString& file : files)
  {
    list << QFileInfo(qOrvexVolumesTestingWrite(QDir(folder.path()), file));
  }
  QFileInfo archetypeInfo;
  qOrvexIO::IOProperties properties;
  // The list is changed in place, and the archetype and the properties are filled in when the
  // reader claims files. So the list is compared in both cases, the other two according to the
  // outcome.
  QCOMPARE(this->Reader->examineFileInfoList(list, archetypeInfo, properties), claimed);
  QCOMPARE(namesOf(list), left);
  if (!claimed)
  {
    // Without a claim the properties stay as they came in, which is empty here.
    QVERIFY(properties.isEmpty());
    return;
  }
  QCOMPARE(archetypeInfo.fileName(), archetype);
  // "singleFile" set to false is what tells the later load to look beyond the one file it is
  // given.
  QCOMPARE(properties, qOrvexIO::IOProperties({ { "singleFile", false } }));

  // The row of the dialog reads the whole series.
  properties["fileName"] = archetypeInfo.absoluteFilePath();
  // The examined properties lack a file name; with the archetype added above they are enough for a
  // load.
  QVERIFY(this->Reader->load(properties));
  auto* volume = vtkKivoVolumeNode::SafeDownCast(
    this->Logics->Scene->GetNodeByID(this->Reader->loadedNodes().value(0).toUtf8().constData()));
  QVERIFY(volume && volume->GetImageData());
  // Three numbered images give three slices, although load() was given the path of the first one
  // alone.
  QCOMPARE(volume->GetImageData()->GetDimensions()[2], 3);
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexVolumesReaderTest>(argc, argv);
}

#include "qOrvexVolumesReaderTest.moc"
