#include "qOrvexSceneBundleReader.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexSceneReader.h"
#include "qOrvexSceneWriter.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTableNode.h"

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkDoubleArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <QDir>
#include <QFile>
#include <QImage>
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

/// A table, and a model under a translation: the data a scene must bring back.
void fillScene(vtkKivoScene* scene)
{
  auto* transform = vtkKivoLinearTransformNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoLinearTransformNode", "Shift"));
  vtkNew<vtkMatrix4x4> matrix;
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
  model->SetAndObserveTransformNodeID(transform->GetID());

  auto* table =
    vtkKivoTableNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTableNode", "Measurements"));
  vtkNew<vtkStringArray> names;
  names->SetName("structure");
  names->InsertNextValue("left lobe");
  vtkNew<vtkDoubleArray> volumes;
  volumes->SetName("volume");
  volumes->InsertNextValue(12.5);
  vtkNew<vtkTable> content;
  content->AddColumn(names);
  content->AddColumn(volumes);
  table->SetAndObserveTable(content);
}

/// Checks that the scene holds what fillScene made.
void verifySceneContent(vtkKivoScene* scene)
{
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
  QCOMPARE(QString::fromStdString(table->GetCellText(0, 1)).toDouble(), 12.5);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoModelNode"), 1);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTableNode"), 1);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<ArchiveEntry>)

class qOrvexSceneIOTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void cleanup();

  void sceneRoundTrip_data();
  void sceneRoundTrip();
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

private:
  QString path(const QString& name) const { return this->Root.filePath(name); }
  /// A bundle holding the scene of fillScene.
  QString makeBundle(const QString& name);

  QTemporaryDir Root;
  QByteArray EmptySceneFile;
};

void qOrvexSceneIOTest::initTestCase()
{
  QVERIFY(this->Root.isValid());
  vtkNew<vtkKivoScene> empty;
  QVERIFY(empty->Commit(this->path("empty.kivo").toUtf8()));
  QFile file(this->path("empty.kivo"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  this->EmptySceneFile = file.readAll();
}

void qOrvexSceneIOTest::cleanup()
{
  appScene()->Clear(0);
  appScene()->SetURL("");
  ioManager()->setDefaultSceneFileType(QString());
}

QString qOrvexSceneIOTest::makeBundle(const QString& name)
{
  vtkNew<vtkKivoScene> scene;
  fillScene(scene);
  const QString fileName = this->path(name);
  scene->WriteToKVB(fileName.toUtf8());
  return fileName;
}

//-----------------------------------------------------------------------------
void qOrvexSceneIOTest::sceneRoundTrip_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("sceneFile"); // what the scene's file is after the save
  QTest::addColumn<QStringList>("writtenFiles");

  QTest::newRow("plain scene file") << "plain/scene.kivo"
                                    << "plain/scene.kivo"
                                    << QStringList{ "plain/scene.kivo", "plain/Shape.vtp",
                                                    "plain/Measurements.csv", "plain/scene.png" };
  QTest::newRow("bundle") << "bundle/scene.kvb"
                          << "" << QStringList{ "bundle/scene.kvb" };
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
  ioManager()->setDefaultSceneFileType("Kivo Scene (.kivo)");
  const QString loadName = url.isEmpty() ? this->path(fileName) : url;
  QVERIFY2(ioManager()->loadScene(loadName, true, messages), qPrintable(allMessages(messages)));
  verifySceneContent(scene);
  // Only a bundle makes the bundle the format to save in.
  QCOMPARE(ioManager()->defaultSceneFileType(),
           url.isEmpty() ? QString("Kivo Bundle (.kvb)") : QString("Kivo Scene (.kivo)"));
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
  QVERIFY(table->GetStorageNode()->WriteData(table));
  const QDateTime tableWritten = QFileInfo(tableFile).lastModified();
  // An unrelated file has the name the model would get.
  QVERIFY(QDir().mkpath(this->path("keep")));
  QFile unrelated(this->path("keep/Shape.vtp"));
  QVERIFY(unrelated.open(QIODevice::WriteOnly));
  unrelated.write("not a model");
  unrelated.close();

  QTest::qWait(20);
  QVERIFY(ioManager()->saveScene(this->path("keep/scene.kivo"), QImage()));
  QCOMPARE(QFileInfo(tableFile).lastModified(), tableWritten);
  QVERIFY(unrelated.open(QIODevice::ReadOnly));
  QCOMPARE(unrelated.readAll(), QByteArray("not a model"));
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
  vtkKivoNode* present = appScene()->AddNewNodeByClass("vtkKivoLinearTransformNode", "Present");

  qOrvexSceneBundleReader reader;
  reader.setKivoScene(appScene());
  qOrvexIO::IOProperties properties{ { "fileName", bundle } };
  if (clear.isValid())
  {
    properties["clear"] = clear;
  }
  QVERIFY(reader.load(properties));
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
  QTest::addColumn<QString>("escapedFile"); // must not exist afterwards

  auto file = [](const QString& path) {
    return ArchiveEntry{ path.toStdString(), AE_IFREG, "x", "" };
  };
  auto link = [](const QString& path, const QString& target) {
    return ArchiveEntry{ path.toStdString(), AE_IFLNK, "", target.toStdString() };
  };
  const QString outside = this->path("outside");
  const QString tmp = QDir::tempPath();
  QTest::newRow("absolute path") << std::vector<ArchiveEntry>{ file(outside + "/absolute.txt") }
                                 << outside + "/absolute.txt";
  QTest::newRow("parent folder") << std::vector<ArchiveEntry>{
    file("../qOrvexSceneIOTest-parent.txt")
  } << tmp + "/qOrvexSceneIOTest-parent.txt";
  QTest::newRow("parent folder deeper in the path")
    << std::vector<ArchiveEntry>{ file("Data/../../qOrvexSceneIOTest-deeper.txt") }
    << tmp + "/qOrvexSceneIOTest-deeper.txt";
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
  QVERIFY(QDir().mkpath(this->path("outside")));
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
  QVERIFY(appScene()->IsNodePresent(present));
  QCOMPARE(ioManager()->defaultSceneFileType(), QString("Kivo Scene (.kivo)"));
}

int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexSceneIOTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSceneIOTest.moc"
