/*
 * Tests saving and loading of whole scenes through the application's IO manager, in three forms: a
 * plain scene file with data files beside it, a single-file bundle, and a data folder. Helpers
 * fill a scene with known nodes, and the tests save it, empty the scene, load it back and compare
 * nodes, data, files on disk, the scene's URL and the modified state. Others check that failed
 * loads and saves leave the scene and earlier files as they were. All tests share the
 * application's one scene and IO manager, so cleanup() resets both after each test and moves on to
 * a fresh folder.
 */
#include "qOrvexSceneBundleReader.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexSceneReader.h"
#include "qOrvexSceneWriter.h"

#include "vtkArchive.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTableNode.h"

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "vtkKivoTestingArchives.h"

namespace
{
qOrvexCoreIOManager* ioManager()
{
  return qOrvexCoreApplication::application()->coreIOManager();
}

vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

QString allMessages(vtkKivoMessageCollection* messages)
{
  return QString::fromStdString(messages->GetAllMessagesAsString());
}

/// A table of one row: "structure" holding \a structure, "volume" holding 12.5.
vtkKivoTableNode* addTable(vtkKivoScene* scene, const char* name, const char* structure)
{
  auto* table = vtkKivoTableNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTableNode", name));
  vtkNew<vtkStringArray> names;
  names->SetName("structure");
  names->InsertNextValue(structure);
  vtkNew<vtkDoubleArray> volumes;
  volumes->SetName("volume");
  volumes->InsertNextValue(12.5);
  vtkNew<vtkTable> content;
  // The order of the columns matters: cellOf and verifySceneContent read the structure from column
  // 0, and the latter reads the volume from column 1.
  content->AddColumn(names);
  content->AddColumn(volumes);
  table->SetAndObserveTable(content);
  return table;
}

/// A table, and a model under a translation: the data a scene must bring back.
void fillScene(vtkKivoScene* scene)
{
  auto* transform = vtkKivoLinearTransformNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoLinearTransformNode", "Shift"));
  vtkNew<vtkMatrix4x4> matrix;
  // Row 0, column 3 of the matrix is the shift along the first axis, so the model is moved by 10.
  // verifySceneContent looks for this one value after a reload.
  matrix->SetElement(0, 3, 10.0);
  transform->SetMatrixTransformToParent(matrix);

  auto* model =
    vtkKivoModelNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelNode", "Shape"));
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(1, 2, 3);
  points->InsertNextPoint(4, 5, 6);
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(points);
  model->SetAndObservePolyData(polyData);
  model->CreateDefaultDisplayNodes();
  // Links the model to the transform by node ID, so the transform must already be in the scene and
  // have its ID. A reload has to restore this link as well as the two nodes.
  model->SetAndObserveTransformNodeID(transform->GetID());

  addTable(scene, "Measurements", "left lobe");
}

/// Checks that the scene holds what fillScene made.
void verifySceneContent(vtkKivoScene* scene)
{
  // The QTest macros return only from this helper when a check fails. The failure is recorded, but
  // the calling test goes on with its next line.
  auto* model = vtkKivoModelNode::SafeDownCast(scene->GetFirstNodeByName("Shape"));
  QVERIFY(model);
  QVERIFY(model->GetPolyData());
  QCOMPARE(model->GetPolyData()->GetNumberOfPoints(), vtkIdType(2));
  double point[3];
  model->GetPolyData()->GetPoint(1, point);
  QCOMPARE(point[0], 4.0);
  QCOMPARE(point[2], 6.0);
  QVERIFY(model->GetDisplayNode());
  vtkKivoTransformNode* transform = model->GetParentTransformNode();
  QVERIFY(transform);
  QCOMPARE(QString(transform->GetName()), QString("Shift"));
  vtkNew<vtkMatrix4x4> matrix;
  transform->GetMatrixTransformToParent(matrix);
  QCOMPARE(matrix->GetElement(0, 3), 10.0);

  auto* table = vtkKivoTableNode::SafeDownCast(scene->GetFirstNodeByName("Measurements"));
  QVERIFY(table);
  QCOMPARE(table->GetNumberOfRows(), 1);
  QCOMPARE(QString::fromStdString(table->GetCellText(0, 0)), QString("left lobe"));
  // Compared as a number, so the test does not depend on how the table formats 12.5 as text.
  QCOMPARE(QString::fromStdString(table->GetCellText(0, 1)).toDouble(), 12.5);
  // The counts catch nodes that were loaded twice or left over from the scene before. A test that
  // calls this helper must therefore not have a model or table of its own in the scene.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoModelNode"), 1);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTableNode"), 1);
}

/// A 2x2x2 volume whose voxels are all \a value.
vtkKivoScalarVolumeNode* addVolume(vtkKivoScene* scene, const char* name, double value)
{
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", name));
  vtkNew<vtkImageData> image;
  image->SetDimensions(2, 2, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  // AllocateScalars does not initialise the voxels, so they are filled here. They are stored as
  // short, so the value has to be a whole number in that range, such as the 7 used below.
  image->GetPointData()->GetScalars()->Fill(value);
  volume->SetAndObserveImageData(image);
  return volume;
}

QString cellOf(vtkKivoScene* scene, const char* tableName)
{
  auto* table = vtkKivoTableNode::SafeDownCast(scene->GetFirstNodeByName(tableName));
  // The table and its row count are tested before the cell is read. A missing or empty table gives
  // a readable text, which then shows up in the failed comparison instead of a crash.
  return table && table->GetNumberOfRows() > 0 ? QString::fromStdString(table->GetCellText(0, 0))
                                               : QString("(no table data)");
}

QByteArray contentOf(const QString& fileName)
{
  QFile file(fileName);
  // A file that cannot be opened gives "(missing)", which tells it apart from a file that is there
  // but empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

/// Full paths of the data files of the scene's storage nodes, by node name.
QMap<QString, QString> dataFiles(vtkKivoScene* scene)
{
  QMap<QString, QString> files;
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoStorableNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    vtkKivoStorageNode* storage = vtkKivoStorableNode::SafeDownCast(node)->GetStorageNode();
    // Nodes without a storage node or a file name are left out. The map is keyed by node name, so
    // nodes that share a name would end up as one entry; the tests using it give their data nodes
    // different names.
    if (storage && storage->GetFileName())
    {
      files[QString::fromUtf8(node->GetName())] =
        QString::fromStdString(storage->GetFullNameFromFileName());
    }
  }
  return files;
}

} // namespace

// Lets a vector of archive entries travel through a QVariant, which QTest needs for a data column
// and for QFETCH. It stands outside the unnamed namespace because the macro must be used at global
// scope.
Q_DECLARE_METATYPE(std::vector<ArchiveEntry>)

class qOrvexSceneIOTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void sceneRoundTrip_data();
  void sceneRoundTrip();
  void anyNodeNameSavesAndReloads_data();
  void anyNodeNameSavesAndReloads();
  void plainSaveLeavesExistingFilesAlone();
  void clearingLoadReportsEveryNodeOfTheFile();
  void sceneWriterOffersSceneFormats();
  void bundleReaderDescribesItself();
  void bundleClearFlag_data();
  void bundleClearFlag();
  void bundleNameRelativeToCurrentFolder();
  void failedBundleLoadKeepsDefaultType();
  void unsafeBundlesAreRefused_data();
  void unsafeBundlesAreRefused();

  void editedDataIsWrittenWhenTheSceneIsSavedAgain();
  void savingAsKeepsTheDataReachable_data();
  void savingAsKeepsTheDataReachable();
  void importedDataIsSavedWithTheScene();
  void failedClearingLoadChangesNothing_data();
  void failedClearingLoadChangesNothing();
  void failedSaveKeepsThePreviousSceneFile();
  void dataFolderSaveKeepsOtherScenesFiles();
  void modifiedStateAfterSavesAndLoads_data();
  void modifiedStateAfterSavesAndLoads();

private:
  /// A path in the folder of the current test case.
  QString path(const QString& name) const
  {
    // For case 2, "A/scene.kivo" becomes "case2/A/scene.kivo" under Root. The name is inserted
    // last, so a percent sign in it is not taken for a place marker.
    return this->Root.filePath(QString("case%1/%2").arg(this->Case).arg(name));
  }
  /// A bundle holding the scene of fillScene.
  QString makeBundle(const QString& name);
  /// Saves, as "<folder>/scene.kivo", a scene of one table named \a table whose first cell is
  /// \a structure, and empties the application's scene again.
  QString makeTableScene(const QString& folder, const char* table, const char* structure);

  // Shared by all cases and removed with the test object, so files written by one data row are
  // still there during the later rows.
  QTemporaryDir Root;
  // Raised by cleanup() after each test and each data row, so that every run writes into a folder
  // of its own. A _data function runs before the init() of its first row and already sees that
  // row's number.
  int Case = 0;
  QByteArray EmptySceneFile;
};

void qOrvexSceneIOTest::initTestCase()
{
  QVERIFY(this->Root.isValid());
  // init() has not run yet at this point, so the folder is made here. It is the one the first test
  // will use too.
  QVERIFY(QDir().mkpath(this->path(".")));
  vtkNew<vtkKivoScene> empty;
  QVERIFY(empty->Commit(this->path("empty.kivo").toUtf8()));
  QFile file(this->path("empty.kivo"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Kept as bytes so that unsafeBundlesAreRefused can put a valid scene file into its archives.
  this->EmptySceneFile = file.readAll();
}

void qOrvexSceneIOTest::init()
{
  QVERIFY(QDir().mkpath(this->path(".")));
}

void qOrvexSceneIOTest::cleanup()
{
  // QTest calls this after a failed test as well, so the next one starts clean in any case. The
  // scene, its URL and the default file type belong to the application and would otherwise carry
  // over into later tests.
  ++this->Case;
  appScene()->Clear(0);
  appScene()->SetURL("");
  ioManager()->setDefaultSceneFileType(QString());
}

QString qOrvexSceneIOTest::makeBundle(const QString& name)
{
  // The bundle is written from a scene of its own, so the application's scene stays as the test
  // set it up.
  vtkNew<vtkKivoScene> scene;
  fillScene(scene);
  const QString fileName = this->path(name);
  scene->WriteToKVB(fileName.toUtf8());
  return fileName;
}

QString qOrvexSceneIOTest::makeTableScene(const QString& folder, const char* table,
                                          const char* structure)
{
  addTable(appScene(), table, structure);
  const QString fileName = this->path(folder + "/scene.kivo");
  vtkNew<vtkKivoMessageCollection> messages;
  const bool saved = ioManager()->saveScene(fileName, QImage(), messages);
  // The URL is reset along with the nodes, so the test starts with a scene that is not tied to the
  // file just written. This happens after a failed save too; the messages are then printed, and
  // the caller finds out when it loads the file.
  appScene()->Clear(0);
  appScene()->SetURL("");
  if (!saved)
  {
    qWarning() << "makeTableScene failed:" << allMessages(messages);
  }
  return fileName;
}

//-----------------------------------------------------------------------------
void qOrvexSceneIOTest::sceneRoundTrip_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("sceneFile"); // what the scene's file is after the save
  QTest::addColumn<QStringList>("writtenFiles");

  // Data files go beside the scene file and take the names of their nodes. The screenshot takes
  // the name of the scene file.
  QTest::newRow("plain scene file") << "plain/scene.kivo"
                                    << "plain/scene.kivo"
                                    << QStringList{ "plain/scene.kivo", "plain/Shape.vtp",
                                                    "plain/Measurements.csv", "plain/scene.png" };
  // An empty scene file name means that saving a bundle leaves the scene without a URL, as it was
  // before; the test then loads the bundle itself.
  QTest::newRow("bundle") << "bundle/scene.kvb"
                          << "" << QStringList{ "bundle/scene.kvb" };
  // The name given is a folder: "Study" gets a scene file of the same name inside it, and the data
  // files go into its "Data" subfolder.
  QTest::newRow("data folder") << "folder/Study"
                               << "folder/Study/Study.kivo"
                               << QStringList{ "folder/Study/Study.kivo",
                                               "folder/Study/Data/Shape.vtp",
                                               "folder/Study/Data/Measurements.csv" };
}

void qOrvexSceneIOTest::sceneRoundTrip()
{
  QFETCH(QString, fileName);
  QFETCH(QString, sceneFile);
  QFETCH(QStringList, writtenFiles);

  vtkKivoScene* scene = appScene();
  fillScene(scene);
  // A real image, so that the plain save writes scene.png. Tests that pass a null QImage get no
  // such file, which plainSaveLeavesExistingFilesAlone checks.
  QImage screenShot(8, 6, QImage::Format_RGB32);
  screenShot.fill(Qt::darkCyan);
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(ioManager()->saveScene(this->path(fileName), screenShot, messages),
           qPrintable(allMessages(messages)));
  for (const QString& written : writtenFiles)
  {
    QVERIFY2(QFileInfo(this->path(written)).isFile(), qPrintable(written));
  }
  const QString url = scene->GetURL() ? scene->GetURL() : "";
  QCOMPARE(url, sceneFile.isEmpty() ? QString() : this->path(sceneFile));

  // Loaded back into an emptied scene: the same nodes and data.
  scene->Clear(0);
  QVERIFY(!scene->GetFirstNodeByName("Shape"));
  // Set to the plain format before the load so that a change is visible: loading a bundle must
  // turn it into the bundle format, and loading a scene file must leave it alone.
  ioManager()->setDefaultSceneFileType("Kivo Scene (.kivo)");
  const QString loadName = url.isEmpty() ? this->path(fileName) : url;
  QVERIFY2(ioManager()->loadScene(loadName, true, messages), qPrintable(allMessages(messages)));
  verifySceneContent(scene);
  // Only a bundle makes the bundle the format to save in.
  QCOMPARE(ioManager()->defaultSceneFileType(),
           url.isEmpty() ? QString("Kivo Bundle (.kvb)") : QString("Kivo Scene (.kivo)"));
}

void qOrvexSceneIOTest::anyNodeNameSavesAndReloads_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::newRow("plain scene file") << "plain/scene.kivo";
  QTest::newRow("bundle") << "bundle/scene.kvb";
  QTest::newRow("data folder") << "folder/Study";
}

void qOrvexSceneIOTest::anyNodeNameSavesAndReloads()
{
  // A name longer than a file system takes once made a scene unsaveable, and letters other
  // than ASCII ones were dropped from data file names.
  QFETCH(QString, fileName);
  const QString longName(300, 'a');
  // Differs from the first name only in its 300th letter. Cut to 120 bytes the two stems are the
  // same, so one of them needs a suffix to get a file of its own.
  const QString otherLongName = QString(299, 'a') + "b";
  const QString nordic = QString::fromUtf8("Ærø-脳");
  const QMap<QString, QString> structures = { { longName, "long" },
                                              { otherLongName, "long too" },
                                              { nordic, "nordic" } };
  vtkKivoScene* scene = appScene();
  for (auto it = structures.cbegin(); it != structures.cend(); ++it)
  {
    addTable(scene, it.key().toUtf8().constData(), it.value().toUtf8().constData());
  }
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(ioManager()->saveScene(this->path(fileName), QImage(), messages),
           qPrintable(allMessages(messages)));
  const QString url = scene->GetURL() ? scene->GetURL() : "";
  // The data files written: in the bundle, or where the scene's storage nodes point.
  QStringList written;
  if (url.isEmpty())
  {
    // Nothing in the scene points into a bundle, so the archive is unpacked to see its file names.
    // Its content lies under a folder named after the bundle, "scene" for scene.kvb.
    const QString unpacked = this->path("unpacked");
    QVERIFY(vtkArchive::UnZip(this->path(fileName).toUtf8().constData(), unpacked.toUtf8()));
    written = QDir(unpacked + "/scene/Data").entryList(QDir::Files);
  }
  else
  {
    for (const QString& path : dataFiles(scene))
    {
      written << QFileInfo(path).fileName();
    }
  }
  QCOMPARE(written.size(), structures.size());
  for (const QString& name : written)
  {
    // 120 bytes, and "_1" where that stem was taken.
    QVERIFY2(QFileInfo(name).completeBaseName().toUtf8().size() <= 122, qPrintable(name));
  }
  // This name is short enough to be kept whole, so exactly one file must carry it with all its
  // letters, followed directly by the extension.
  QCOMPARE(written.filter(QRegularExpression("^" + nordic + "\\.")).size(), 1);

  scene->Clear(0);
  QVERIFY2(ioManager()->loadScene(url.isEmpty() ? this->path(fileName) : url, true, messages),
           qPrintable(allMessages(messages)));
  // Each table has its own text, so two nodes that had ended up sharing one data file would show
  // here as a wrong cell.
  for (auto it = structures.cbegin(); it != structures.cend(); ++it)
  {
    QCOMPARE(cellOf(scene, it.key().toUtf8().constData()), it.value());
  }
}

void qOrvexSceneIOTest::plainSaveLeavesExistingFilesAlone()
{
  vtkKivoScene* scene = appScene();
  fillScene(scene);
  // The table already lives in a file of its own elsewhere.
  auto* table = vtkKivoTableNode::SafeDownCast(scene->GetFirstNodeByName("Measurements"));
  QVERIFY(table->AddDefaultStorageNode());
  const QString tableFile = this->path("elsewhere/measurements.csv");
  table->GetStorageNode()->SetFileName(tableFile.toUtf8());
  // Writing through the storage node gives the table an up-to-date file, so the scene save below
  // has no reason to write it again.
  QVERIFY(table->GetStorageNode()->WriteData(table));
  const QDateTime tableWritten = QFileInfo(tableFile).lastModified();
  // An unrelated file has the name the model would get.
  QVERIFY(QDir().mkpath(this->path("keep")));
  QFile unrelated(this->path("keep/Shape.vtp"));
  QVERIFY(unrelated.open(QIODevice::WriteOnly));
  unrelated.write("not a model");
  unrelated.close();

  // Gives the clock time to move on. Without the wait, a table file wrongly written again could
  // carry the same modification time and the comparison would miss it.
  QTest::qWait(20);
  QVERIFY(ioManager()->saveScene(this->path("keep/scene.kivo"), QImage()));
  QCOMPARE(QFileInfo(tableFile).lastModified(), tableWritten);
  QVERIFY(unrelated.open(QIODevice::ReadOnly));
  QCOMPARE(unrelated.readAll(), QByteArray("not a model"));
  // "Shape.vtp" was taken by a file that does not belong to the scene, so the model goes to the
  // next free name.
  QVERIFY(QFileInfo(this->path("keep/Shape_1.vtp")).isFile());
  QVERIFY(!QFileInfo(this->path("keep/scene.png")).exists());

  scene->Clear(0);
  QVERIFY(ioManager()->loadScene(this->path("keep/scene.kivo")));
  verifySceneContent(scene);
}

void qOrvexSceneIOTest::clearingLoadReportsEveryNodeOfTheFile()
{
  // The scene being replaced holds nodes of the same classes as the file: the new nodes may
  // take the memory of the old ones.
  fillScene(appScene());
  QVERIFY(ioManager()->saveScene(this->path("replaced/scene.kivo"), QImage()));
  // Each round clears the nodes loaded by the round before, which gives reused memory several
  // chances to confuse old and new nodes.
  for (int round = 0; round < 3; ++round)
  {
    vtkNew<vtkCollection> loadedNodes;
    QVERIFY(ioManager()->loadNodes(
      "SceneFile", { { "fileName", this->path("replaced/scene.kivo") }, { "clear", true } },
      loadedNodes));
    verifySceneContent(appScene());
    QStringList loadedNames;
    for (int i = 0; i < loadedNodes->GetNumberOfItems(); ++i)
    {
      auto* node = vtkKivoNode::SafeDownCast(loadedNodes->GetItemAsObject(i));
      QVERIFY(node);
      loadedNames << QString::fromUtf8(node->GetName() ? node->GetName() : "");
    }
    // Only these three names are required, since the file also holds helper nodes, such as the
    // model's display node, that may be in the collection.
    for (const char* name : { "Shift", "Shape", "Measurements" })
    {
      QVERIFY2(loadedNames.contains(name), qPrintable(loadedNames.join(", ")));
    }
  }
}

void qOrvexSceneIOTest::sceneWriterOffersSceneFormats()
{
  QCOMPARE(ioManager()->fileWriterExtensions(appScene()),
           (QStringList{ "Kivo Scene (.kivo)", "Kivo Bundle (.kvb)", "Kivo Data Folder (*)" }));
  vtkNew<vtkKivoTableNode> node;
  // A data node on its own is not a scene, so the scene writer must not claim it; the scene below
  // is accepted as a "SceneFile".
  QCOMPARE(ioManager()->fileWriterFileType(node), QString("NoFile"));
  QCOMPARE(ioManager()->fileWriterFileType(appScene()), QString("SceneFile"));
  QCOMPARE(ioManager()->stripKnownExtension("study.kivo", appScene()), QString("study"));
}

//-----------------------------------------------------------------------------
void qOrvexSceneIOTest::bundleReaderDescribesItself()
{
  qOrvexSceneBundleReader reader;
  QCOMPARE(reader.description(), QString("KVB Orvex Data Bundle"));
  QCOMPARE(reader.fileType(), QString("SceneFile"));
  QCOMPARE(reader.extensions(), (QStringList{ "*.kvb", "*.zip", "*.xar" }));
  // The files are empty, so they are recognised by their extension alone, and "b.ZIP" shows that
  // its case does not matter.
  for (const char* name : { "a.kvb", "b.ZIP", "c.xar" })
  {
    QFile file(this->path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(ioManager()->fileDescriptions(this->path(name)).contains("KVB Orvex Data Bundle"));
    QCOMPARE(ioManager()->fileType(this->path(name)), QString("SceneFile"));
  }
}

void qOrvexSceneIOTest::bundleClearFlag_data()
{
  QTest::addColumn<QVariant>("clear");
  QTest::addColumn<bool>("cleared");
  // An invalid QVariant stands for a property that is not passed at all; the test then leaves the
  // "clear" key out instead of storing an invalid value.
  QTest::newRow("absent: added to the scene") << QVariant() << false;
  QTest::newRow("false") << QVariant(false) << false;
  QTest::newRow("text true") << QVariant("true") << true;
  QTest::newRow("integer 1") << QVariant(1) << true;
}

void qOrvexSceneIOTest::bundleClearFlag()
{
  QFETCH(QVariant, clear);
  QFETCH(bool, cleared);
  const QString bundle = this->makeBundle("clear.kvb");
  // Held, so that a node read from the bundle cannot take its address once it is removed.
  vtkSmartPointer<vtkKivoNode> present =
    appScene()->AddNewNodeByClass("vtkKivoLinearTransformNode", "Present");

  qOrvexSceneBundleReader reader;
  reader.setKivoScene(appScene());
  qOrvexIO::IOProperties properties{ { "fileName", bundle } };
  if (clear.isValid())
  {
    properties["clear"] = clear;
  }
  QVERIFY(reader.load(properties));
  // IsNodePresent gives 0 once the node is gone, so the left side is true exactly when the load
  // cleared the scene. The extra node is a transform because verifySceneContent counts models and
  // tables.
  QCOMPARE(appScene()->IsNodePresent(present) == 0, cleared);
  verifySceneContent(appScene());
  // A bundle reports no loaded nodes of its own.
  QVERIFY(reader.loadedNodes().isEmpty());
}

void qOrvexSceneIOTest::bundleNameRelativeToCurrentFolder()
{
  this->makeBundle("relative/here.kvb");
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(this->path("relative")));
  qOrvexSceneBundleReader reader;
  reader.setKivoScene(appScene());
  const bool loaded = reader.load({ { "fileName", "here.kvb" } });
  // The working folder is shared by the whole process. It is put back before the result is
  // checked, because a failed check returns at once and would leave the later tests in the wrong
  // folder.
  QDir::setCurrent(previous);
  QVERIFY2(loaded, qPrintable(allMessages(reader.userMessages())));
  verifySceneContent(appScene());
  // The scene's data folder is the bundle's.
  QCOMPARE(QString(appScene()->GetRootDirectory()), this->path("relative"));
}

void qOrvexSceneIOTest::failedBundleLoadKeepsDefaultType()
{
  QFile damaged(this->path("damaged.kvb"));
  QVERIFY(damaged.open(QIODevice::WriteOnly));
  damaged.write("not an archive");
  damaged.close();
  // A bundle that loads makes its own format the default, so the other format is set here to show
  // that a failed load does not.
  ioManager()->setDefaultSceneFileType("Kivo Scene (.kivo)");
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!ioManager()->loadScene(this->path("damaged.kvb"), true, messages));
  QCOMPARE(ioManager()->defaultSceneFileType(), QString("Kivo Scene (.kivo)"));
  QVERIFY(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0);
  QVERIFY(allMessages(messages).contains("Loading " + this->path("damaged.kvb") + " - "));
}

//-----------------------------------------------------------------------------
void qOrvexSceneIOTest::unsafeBundlesAreRefused_data()
{
  QTest::addColumn<std::vector<ArchiveEntry>>("entries");
  // Where the entry would land if it were unpacked as named. An empty name means that there is no
  // file to look for.
  QTest::addColumn<QString>("escapedFile"); // must not exist afterwards

  auto file = [](const QString& path) {
    return ArchiveEntry{ path.toStdString(), AE_IFREG, "x", "" };
  };
  auto link = [](const QString& path, const QString& target) {
    return ArchiveEntry{ path.toStdString(), AE_IFLNK, "", target.toStdString() };
  };
  // Worked out once, before the first row runs, so every row refers to the same folder. The first
  // row creates it, and it stays in place for the rows after it.
  const QString outside = this->path("outside");
  const QString tmp = QDir::tempPath();
  QTest::newRow("absolute path") << std::vector<ArchiveEntry>{ file(outside + "/absolute.txt") }
                                 << outside + "/absolute.txt";
  QTest::newRow("parent folder") << std::vector<ArchiveEntry>{
    file("../qOrvexSceneIOTest-parent.txt")
  } << tmp + "/qOrvexSceneIOTest-parent.txt";
  // "Data" goes one level down and the two ".." go two up, so the entry ends one level above the
  // unpack folder although it starts inside it.
  QTest::newRow("parent folder deeper in the path")
    << std::vector<ArchiveEntry>{ file("Data/../../qOrvexSceneIOTest-deeper.txt") }
    << tmp + "/qOrvexSceneIOTest-deeper.txt";
  // The second path has no ".." and looks harmless as text; it leaves the folder only because the
  // entry before it made "Data/out" a link. The order of the two entries is what makes the case.
  QTest::newRow("link leaving the folder, then a file through it")
    << std::vector<ArchiveEntry>{ link("Data/out", outside), file("Data/out/linked.txt") }
    << outside + "/linked.txt";
  QTest::newRow("relative link climbing out")
    << std::vector<ArchiveEntry>{ link("up", "../../..") } << QString();
}

void qOrvexSceneIOTest::unsafeBundlesAreRefused()
{
  QFETCH(std::vector<ArchiveEntry>, entries);
  QFETCH(QString, escapedFile);
  // The folder must exist, or a file sent there would fail to be written for that reason alone and
  // the check for it would prove nothing.
  QVERIFY(QDir().mkpath(this->path("outside")));
  // A valid scene file goes in first, so the load cannot fail for want of a scene and the refusal
  // is due to the entries under test.
  entries.insert(entries.begin(),
                 ArchiveEntry{ "scene.kivo", AE_IFREG, this->EmptySceneFile.toStdString(), "" });
  const QString bundle = this->path("hostile.kvb");
  QVERIFY(WriteArchive(bundle, entries));
  vtkKivoNode* present = appScene()->AddNewNodeByClass("vtkKivoLinearTransformNode", "Present");
  ioManager()->setDefaultSceneFileType("Kivo Scene (.kivo)");

  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!ioManager()->loadScene(bundle, true, messages));
  // Refused as a whole, reported as an error, with nothing written or read.
  QVERIFY2(allMessages(messages).contains("Unsafe entry in scene bundle"),
           qPrintable(allMessages(messages)));
  QVERIFY(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0);
  if (!escapedFile.isEmpty())
  {
    QVERIFY(!QFileInfo::exists(escapedFile));
  }
  // The load was asked to clear the scene, so finding the node still there shows that the bundle
  // was refused before anything was removed.
  QVERIFY(appScene()->IsNodePresent(present));
  QCOMPARE(ioManager()->defaultSceneFileType(), QString("Kivo Scene (.kivo)"));
}

//-----------------------------------------------------------------------------
void qOrvexSceneIOTest::editedDataIsWrittenWhenTheSceneIsSavedAgain()
{
  const QString sceneA = this->makeTableScene("A", "Measurements", "left lobe");
  QVERIFY(ioManager()->loadScene(sceneA));
  auto* table = vtkKivoTableNode::SafeDownCast(appScene()->GetFirstNodeByName("Measurements"));
  QVERIFY(table->SetCellText(0, 0, "right lobe"));

  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(ioManager()->saveScene(sceneA, QImage(), messages), qPrintable(allMessages(messages)));
  QVERIFY(contentOf(this->path("A/Measurements.csv")).contains("right lobe"));
  // The listing must hold exactly these two files: the scene's own data file is overwritten in
  // place, not joined by a "Measurements_1.csv".
  QCOMPARE(QDir(this->path("A")).entryList(QDir::Files),
           (QStringList{ "Measurements.csv", "scene.kivo" }));
  appScene()->Clear(0);
  QVERIFY(ioManager()->loadScene(sceneA));
  QCOMPARE(cellOf(appScene(), "Measurements"), QString("right lobe"));
}

void qOrvexSceneIOTest::savingAsKeepsTheDataReachable_data()
{
  QTest::addColumn<bool>("edited");
  QTest::newRow("unedited data stays in the first folder") << false;
  QTest::newRow("edited data goes with the new scene") << true;
}

void qOrvexSceneIOTest::savingAsKeepsTheDataReachable()
{
  QFETCH(bool, edited);
  const QString sceneA = this->makeTableScene("A", "Measurements", "left lobe");
  // Both files of the first scene are kept as bytes, because saving under a new name must change
  // neither, whether or not the data was edited.
  const QByteArray sceneFileA = contentOf(sceneA);
  const QByteArray dataFileA = contentOf(this->path("A/Measurements.csv"));
  QVERIFY(ioManager()->loadScene(sceneA));
  if (edited)
  {
    vtkKivoTableNode::SafeDownCast(appScene()->GetFirstNodeByName("Measurements"))
      ->SetCellText(0, 0, "right lobe");
  }

  const QString sceneB = this->path("B/scene.kivo");
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(ioManager()->saveScene(sceneB, QImage(), messages), qPrintable(allMessages(messages)));
  // The first scene is as it was.
  QCOMPARE(contentOf(sceneA), sceneFileA);
  QCOMPARE(contentOf(this->path("A/Measurements.csv")), dataFileA);

  appScene()->Clear(0);
  QVERIFY2(ioManager()->loadScene(sceneB, true, messages), qPrintable(allMessages(messages)));
  // The collection also went to the save above. A load that returned true but reported a problem
  // with a data file would be caught here.
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 0);
  // Unedited, the new scene must still reach the file in folder A. Edited, it must have its own
  // copy, since A's file has just been shown to be unchanged.
  QCOMPARE(cellOf(appScene(), "Measurements"), QString(edited ? "right lobe" : "left lobe"));
  appScene()->Clear(0);
  QVERIFY(ioManager()->loadScene(sceneA));
  QCOMPARE(cellOf(appScene(), "Measurements"), QString("left lobe"));
}

void qOrvexSceneIOTest::importedDataIsSavedWithTheScene()
{
  const QString sceneA = this->makeTableScene("A", "First", "left lobe");
  const QString sceneC = this->makeTableScene("C", "Second", "spleen");
  const QByteArray dataFileC = contentOf(this->path("C/Second.csv"));
  QVERIFY(ioManager()->loadScene(sceneA));
  // Passing false adds the second scene to the first instead of replacing it. Its table keeps its
  // data file in folder C, outside the folder the combined scene is saved to.
  QVERIFY(ioManager()->loadScene(sceneC, false));
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(ioManager()->saveScene(sceneA, QImage(), messages), qPrintable(allMessages(messages)));
  QCOMPARE(contentOf(this->path("C/Second.csv")), dataFileC);

  appScene()->Clear(0);
  QVERIFY2(ioManager()->loadScene(sceneA, true, messages), qPrintable(allMessages(messages)));
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 0);
  QCOMPARE(cellOf(appScene(), "First"), QString("left lobe"));
  QCOMPARE(cellOf(appScene(), "Second"), QString("spleen"));
}

void qOrvexSceneIOTest::failedClearingLoadChangesNothing_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("content"); // null: no file at all
  QTest::addColumn<bool>("bundle");        // the content is put into a bundle as its scene

  // The first half of a scene file.
  vtkNew<vtkKivoScene> other;
  fillScene(other);
  // Written directly into Root, because this function runs before init() has made the folder of
  // the first row.
  const QString whole = this->Root.filePath("whole.kivo");
  QVERIFY(other->Commit(whole.toUtf8()));
  QByteArray truncated = contentOf(whole);
  // Half of the file leaves its XML elements unclosed, so the beginning reads like a scene and the
  // damage only shows further on. A loader that cleared the scene first would already have lost it
  // by then.
  truncated.truncate(truncated.size() / 2);

  QTest::newRow("text file") << "notascene.kivo" << QByteArray("this is not a scene") << false;
  QTest::newRow("other XML document") << "page.kivo" << QByteArray("<html><body/></html>") << false;
  // A null array, not just an empty one: the test checks isNull() and then writes no file at all.
  QTest::newRow("missing file") << "missing.kivo" << QByteArray() << false;
  QTest::newRow("truncated scene file") << "truncated.kivo" << truncated << false;
  QTest::newRow("damaged bundle") << "damaged.kvb" << QByteArray("not an archive") << false;
  // The archive itself is sound here and only the scene inside is cut off, so the failure comes
  // later than with the damaged bundle.
  QTest::newRow("bundle with a truncated scene file") << "truncated.kvb" << truncated << true;
}

void qOrvexSceneIOTest::failedClearingLoadChangesNothing()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, content);
  QFETCH(bool, bundle);
  const QString sceneA = this->makeTableScene("A", "Measurements", "left lobe");
  const QString file = this->path(fileName);
  if (bundle)
  {
    QVERIFY(WriteArchive(file, { { "scene.kivo", AE_IFREG, content.toStdString(), "" } }));
  }
  else if (!content.isNull())
  {
    // The file is closed at the end of this block, which makes sure that the content is on disk
    // before it is loaded.
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
  }

  QVERIFY(ioManager()->loadScene(sceneA));
  vtkKivoScene* scene = appScene();
  std::vector<vtkKivoNode*> nodesBefore;
  scene->GetNodesByClass("vtkKivoNode", nodesBefore);
  const QString urlBefore = scene->GetURL();
  const QString rootBefore = scene->GetRootDirectory();
  const QMap<QString, QString> filesBefore = dataFiles(scene);

  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!ioManager()->loadScene(file, true, messages));
  QVERIFY(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0);
  std::vector<vtkKivoNode*> nodesAfter;
  scene->GetNodesByClass("vtkKivoNode", nodesAfter);
  // Compares the node pointers and their order, so the very same nodes must still be there; a
  // scene cleared and then rebuilt from its file is not meant to pass.
  QVERIFY(nodesAfter == nodesBefore);
  QCOMPARE(QString(scene->GetURL()), urlBefore);
  QCOMPARE(QString(scene->GetRootDirectory()), rootBefore);
  QCOMPARE(dataFiles(scene), filesBefore);
  QCOMPARE(cellOf(scene, "Measurements"), QString("left lobe"));
}

void qOrvexSceneIOTest::failedSaveKeepsThePreviousSceneFile()
{
  const QString sceneA = this->makeTableScene("A", "Measurements", "left lobe");
  const QByteArray sceneFileA = contentOf(sceneA);
  QVERIFY(ioManager()->loadScene(sceneA));
  auto* table = vtkKivoTableNode::SafeDownCast(appScene()->GetFirstNodeByName("Measurements"));
  table->SetCellText(0, 0, "right lobe");
  // A model without a mesh cannot be written.
  appScene()->AddNewNodeByClass("vtkKivoModelNode", "Empty");
  const QMap<QString, QString> filesBefore = dataFiles(appScene());

  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!ioManager()->saveScene(sceneA, QImage(), messages));
  const QString text = allMessages(messages);
  // The message must name both the node and the file it could not be written to, so that a user
  // can find the cause among many nodes.
  QVERIFY2(text.contains("Empty") && text.contains(this->path("A/Empty.vtp")), qPrintable(text));
  QCOMPARE(contentOf(sceneA), sceneFileA);
  // No half-written scene file under the ".part" name may be left beside the real one.
  QVERIFY(!QFileInfo::exists(sceneA + ".part"));
  QCOMPARE(QString(appScene()->GetURL()), sceneA);
  QCOMPARE(QString(appScene()->GetRootDirectory()), this->path("A"));
  // The nodes refer to the files they referred to, and the edit still needs saving.
  QCOMPARE(dataFiles(appScene()), filesBefore);
  QVERIFY(table->GetModifiedSinceRead());
}

void qOrvexSceneIOTest::dataFolderSaveKeepsOtherScenesFiles()
{
  const QString folder = this->path("Study");
  addTable(appScene(), "Measurements", "left lobe");
  QVERIFY(ioManager()->saveScene(folder, QImage()));
  const QByteArray sceneFile = contentOf(folder + "/Study.kivo");
  const QByteArray dataFile = contentOf(folder + "/Data/Measurements.csv");

  // Another scene with a node of the same name, saved into the same folder.
  appScene()->Clear(0);
  // Without a URL the scene no longer counts as the one saved in this folder, so the next save
  // there must not take over its files.
  appScene()->SetURL("");
  addTable(appScene(), "Measurements", "spleen");
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(ioManager()->saveScene(folder, QImage(), messages), qPrintable(allMessages(messages)));
  QCOMPARE(contentOf(folder + "/Study.kivo"), sceneFile);
  QCOMPARE(contentOf(folder + "/Data/Measurements.csv"), dataFile);
  const QString otherScene = appScene()->GetURL();
  // "Study.kivo" and "Measurements.csv" belong to the first scene, so the second gets "_1" names
  // for both its scene file and its data file.
  QCOMPARE(otherScene, folder + "/Study_1.kivo");
  QVERIFY(contentOf(folder + "/Data/Measurements_1.csv").contains("spleen"));

  // Each scene reads back its own data; saving a scene again into its folder overwrites only
  // its own files.
  appScene()->Clear(0);
  QVERIFY(ioManager()->loadScene(otherScene));
  QCOMPARE(cellOf(appScene(), "Measurements"), QString("spleen"));
  appScene()->Clear(0);
  QVERIFY(ioManager()->loadScene(folder + "/Study.kivo"));
  QCOMPARE(cellOf(appScene(), "Measurements"), QString("left lobe"));
  vtkKivoTableNode::SafeDownCast(appScene()->GetFirstNodeByName("Measurements"))
    ->SetCellText(0, 0, "right lobe");
  // This time the scene was loaded from Study.kivo, so both that file and its own data file are
  // overwritten. The listing below shows that no third data file appears.
  QVERIFY(ioManager()->saveScene(folder, QImage()));
  QCOMPARE(QString(appScene()->GetURL()), folder + "/Study.kivo");
  QVERIFY(contentOf(folder + "/Data/Measurements.csv").contains("right lobe"));
  QCOMPARE(QDir(folder + "/Data").entryList(QDir::Files),
           (QStringList{ "Measurements.csv", "Measurements_1.csv" }));
}

void qOrvexSceneIOTest::modifiedStateAfterSavesAndLoads_data()
{
  QTest::addColumn<QString>("savedAs");
  QTest::addColumn<bool>("edited");
  QTest::addColumn<bool>("modifiedAfterSave");
  QTest::addColumn<bool>("modifiedAfterLoad"); // once what was saved is loaded

  QTest::newRow("plain save, unedited") << "again/scene.kivo" << false << false << false;
  QTest::newRow("plain save, edited") << "again/scene.kivo" << true << false << false;
  QTest::newRow("save as, unedited") << "other/scene.kivo" << false << false << false;
  QTest::newRow("save as, edited") << "other/scene.kivo" << true << false << false;
  QTest::newRow("data folder, unedited") << "Folder" << false << false << false;
  QTest::newRow("data folder, edited") << "Folder" << true << false << false;
  // A bundle holds the data, but the nodes' own files are as they were; a bundle's data has
  // no file once loaded.
  QTest::newRow("bundle, unedited") << "bundle.kvb" << false << false << true;
  QTest::newRow("bundle, edited") << "bundle.kvb" << true << true << true;
}

void qOrvexSceneIOTest::modifiedStateAfterSavesAndLoads()
{
  QFETCH(QString, savedAs);
  QFETCH(bool, edited);
  QFETCH(bool, modifiedAfterSave);
  QFETCH(bool, modifiedAfterLoad);
  vtkKivoScene* scene = appScene();
  addTable(scene, "Measurements", "left lobe");
  addVolume(scene, "Scan", 7);
  // This first save and the reload after it give both nodes a data file and an unmodified state,
  // which is the starting point for every row.
  QVERIFY(ioManager()->saveScene(this->path("again/scene.kivo"), QImage()));
  scene->Clear(0);

  QVERIFY(ioManager()->loadScene(this->path("again/scene.kivo")));
  auto* table = vtkKivoTableNode::SafeDownCast(scene->GetFirstNodeByName("Measurements"));
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(scene->GetFirstNodeByName("Scan"));
  QVERIFY(!table->GetModifiedSinceRead());
  QVERIFY(!volume->GetModifiedSinceRead());
  if (edited)
  {
    table->SetCellText(0, 0, "right lobe");
    volume->GetImageData()->GetPointData()->GetScalars()->SetTuple1(0, 9);
    // SetTuple1 changes the voxel without marking the data as changed, so Modified() is called by
    // hand. Without it the volume would not count as edited.
    volume->GetImageData()->Modified();
    QVERIFY(table->GetModifiedSinceRead());
    QVERIFY(volume->GetModifiedSinceRead());
  }

  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(ioManager()->saveScene(this->path(savedAs), QImage(), messages),
           qPrintable(allMessages(messages)));
  QCOMPARE(table->GetModifiedSinceRead(), modifiedAfterSave);
  QCOMPARE(volume->GetModifiedSinceRead(), modifiedAfterSave);
  // A node not reported modified has its data in its own file.
  if (!modifiedAfterSave)
  {
    // Checks the flag against the disk: if the table claims to be saved, the file its storage node
    // points to must hold the current text.
    const QString tableFile = dataFiles(scene).value("Measurements");
    QVERIFY(contentOf(tableFile).contains(edited ? "right lobe" : "left lobe"));
  }

  // A bundle save leaves the scene's file as it was.
  const bool bundle = savedAs.endsWith(".kvb");
  // Three outcomes: "bundle.kvb" leaves the URL at "again/scene.kivo", "other/scene.kivo" becomes
  // the URL itself, and the folder name "Folder" gives "Folder/Folder.kivo".
  QCOMPARE(QString(scene->GetURL()), bundle || savedAs.endsWith(".kivo")
                                       ? this->path(bundle ? "again/scene.kivo" : savedAs)
                                       : this->path(savedAs + "/" + savedAs + ".kivo"));
  const QString saved = bundle ? this->path(savedAs) : QString(scene->GetURL());
  scene->Clear(0);
  QVERIFY(ioManager()->loadScene(saved));
  // The scene was cleared, so the earlier pointers no longer refer to its nodes and both are
  // looked up again.
  table = vtkKivoTableNode::SafeDownCast(scene->GetFirstNodeByName("Measurements"));
  volume = vtkKivoScalarVolumeNode::SafeDownCast(scene->GetFirstNodeByName("Scan"));
  QCOMPARE(cellOf(scene, "Measurements"), QString(edited ? "right lobe" : "left lobe"));
  // Only the first voxel was edited, so this is the one that tells the two cases apart: 9 when
  // edited, 7 when not.
  QCOMPARE(volume->GetImageData()->GetPointData()->GetScalars()->GetTuple1(0), edited ? 9.0 : 7.0);
  QCOMPARE(table->GetModifiedSinceRead(), modifiedAfterLoad);
  QCOMPARE(volume->GetModifiedSinceRead(), modifiedAfterLoad);
}

int main(int argc, char* argv[])
{
  QTemporaryDir home;
  // Has to be set before the application is constructed, so that the tests run with a temporary
  // home and not with a user's own settings.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexSceneIOTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSceneIOTest.moc"
