/*
 * Runs the annotation logic against in-memory scenes, without a window: its node classes become
 * creatable, snapshots are created, read back and changed by node ID, and one is carried through a
 * bundle on disk. Each test builds its own scene and passes it to SetKivoScene before the first
 * call; the test for a logic without scene leaves that step out. Failing calls are checked both by
 * the neutral value they return and by error events counted on the logic.
 */
#include "vtkOrvexAnnotationModuleLogic.h"

#include "vtkKivoAnnotationSnapshotNode.h"
#include "vtkKivoAnnotationSnapshotStorageNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include "halvaneTestImages.h"
#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace
{
/// A 6 x 5 RGBA screenshot; seeds give images that differ.
vtkSmartPointer<vtkImageData> MakeImage(int seed)
{
  return halvaneCountingImage(6, 5, 4, seed);
}
} // namespace

class vtkOrvexAnnotationModuleLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs a slot ending in _data before the slot of the same name, then calls that slot
  // once for each row, so the two names must stay paired.
  void legacyClassesAreCreatableOnceTheLogicHasItsScene_data();
  void legacyClassesAreCreatableOnceTheLogicHasItsScene();
  void createdSnapshotReadsBack();
  void modifySnapshotChangesEverythingInOneModification();
  void unknownIdsGiveNeutralValues_data();
  void unknownIdsGiveNeutralValues();
  void withoutSceneNoSnapshotIsCreated();
  void snapshotSurvivesASceneBundle();
};

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogicTest::legacyClassesAreCreatableOnceTheLogicHasItsScene_data()
{
  QTest::addColumn<QString>("className");
  for (const char* name :
       { "vtkKivoAnnotationNode", "vtkKivoAnnotationDisplayNode", "vtkKivoAnnotationStorageNode",
         "vtkKivoAnnotationHierarchyNode", "vtkKivoAnnotationSnapshotNode",
         "vtkKivoAnnotationSnapshotStorageNode" })
  {
    // The class name serves as row name too, so a failure report says which class could not be
    // created.
    QTest::newRow(name) << name;
  }
}

void vtkOrvexAnnotationModuleLogicTest::legacyClassesAreCreatableOnceTheLogicHasItsScene()
{
  QFETCH(QString, className);
  // Holds the UTF-8 bytes for the whole test, because the char pointers handed out below point
  // into this buffer.
  QByteArray name = className.toUtf8();
  vtkNew<vtkKivoScene> scene;
  vtkSmartPointer<vtkKivoNode> node;
  // CreateNodeByClass hands over a reference, which TakeReference adopts without adding another.
  // The null result shows that a fresh scene does not know the class, so the success further down
  // must come from the logic.
  node.TakeReference(scene->CreateNodeByClass(name));
  QVERIFY(!node);

  vtkNew<vtkOrvexAnnotationModuleLogic> logic;
  logic->SetKivoScene(scene);
  node.TakeReference(scene->CreateNodeByClass(name));
  QVERIFY(node);
  QCOMPARE(node->GetClassName(), name.constData());

  // The static function must register the classes by itself, with a scene that no logic has been
  // given.
  vtkNew<vtkKivoScene> other;
  vtkOrvexAnnotationModuleLogic::RegisterNodeClasses(other);
  QVERIFY(other->IsNodeClassRegistered(name.toStdString()));
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogicTest::createdSnapshotReadsBack()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexAnnotationModuleLogic> logic;
  logic->SetKivoScene(scene);
  vtkSmartPointer<vtkImageData> image = MakeImage(0);

  // The non-ASCII description shows that UTF-8 bytes pass through unchanged. Type 2 and factor 1.5
  // differ from the neutral -1 and 1.0, so a failed lookup cannot pass for a right answer.
  std::string id = logic->CreateSnapShot("Shot", "Größe", 2, 1.5, image);

  QVERIFY(!id.empty());
  vtkKivoNode* node = scene->GetNodeByID(id);
  QVERIFY(vtkKivoAnnotationSnapshotNode::SafeDownCast(node));
  QCOMPARE(std::string(node->GetName()), std::string("Shot"));
  QCOMPARE(std::string(logic->GetSnapShotDescription(id.c_str())), std::string("Größe"));
  QCOMPARE(logic->GetSnapShotScreenshotType(id.c_str()), 2);
  QCOMPARE(logic->GetSnapShotScaleFactor(id.c_str()), 1.5);
  vtkImageData* stored = logic->GetSnapShotScreenshot(id.c_str());
  // A different address with equal pixels means that the node holds its own image.
  QVERIFY(stored != image.Get());
  QVERIFY(halvaneSamePixels(stored, image));
  // Later changes of the caller's image do not reach the snapshot.
  image->SetScalarComponentFromDouble(0, 0, 0, 0, 255);
  // This needs a seed whose first component is not 255 already; otherwise the write above would
  // change nothing and the images would still match.
  QVERIFY(!halvaneSamePixels(stored, image));
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogicTest::modifySnapshotChangesEverythingInOneModification()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexAnnotationModuleLogic> logic;
  logic->SetKivoScene(scene);
  std::string id = logic->CreateSnapShot("Shot", "before", 0, 1.0, MakeImage(0));
  vtkKivoNode* node = scene->GetNodeByID(id);
  // Attached after CreateSnapShot, so that only events of the modification are counted. The new
  // values all differ from those given at creation, so each comparison below proves that its value
  // was written.
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  vtkSmartPointer<vtkImageData> image = MakeImage(7);

  logic->ModifySnapShot(id.c_str(), "Renamed", "after", 4, 2.0, image);

  QCOMPARE(modified.Count, 1);
  QCOMPARE(std::string(node->GetName()), std::string("Renamed"));
  QCOMPARE(std::string(logic->GetSnapShotDescription(id.c_str())), std::string("after"));
  QCOMPARE(logic->GetSnapShotScreenshotType(id.c_str()), 4);
  QCOMPARE(logic->GetSnapShotScaleFactor(id.c_str()), 2.0);
  QVERIFY(halvaneSamePixels(logic->GetSnapShotScreenshot(id.c_str()), image));
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogicTest::unknownIdsGiveNeutralValues_data()
{
  QTest::addColumn<QString>("id");
  QTest::newRow("an ID no node has") << "vtkKivoAnnotationSnapshotNode99";
  // Counts on the scene giving this ID to the first annotation node, which the test adds itself.
  QTest::newRow("the ID of a node that is no snapshot") << "vtkKivoAnnotationNode1";
  QTest::newRow("an empty ID") << "";
}

void vtkOrvexAnnotationModuleLogicTest::unknownIdsGiveNeutralValues()
{
  QFETCH(QString, id);
  QByteArray text = id.toUtf8();
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexAnnotationModuleLogic> logic;
  logic->SetKivoScene(scene);
  // Without this node the second row would only repeat the case of an ID that no node has.
  scene->AddNewNodeByClass("vtkKivoAnnotationNode");
  logic->CreateSnapShot("Shot", "kept", 1, 3.0, MakeImage(0));
  // Taken once both nodes exist; the failed modification below must leave this number as it is.
  int nodes = scene->GetNumberOfNodes();

  QCOMPARE(std::string(logic->GetSnapShotDescription(text)), std::string());
  // The only snapshot has type 1 and factor 3.0, so -1 and 1.0 can only be the fallback values.
  QCOMPARE(logic->GetSnapShotScreenshotType(text), -1);
  QCOMPARE(logic->GetSnapShotScaleFactor(text), 1.0);
  QVERIFY(!logic->GetSnapShotScreenshot(text));
  QVERIFY(!logic->GetSnapShotScreenshot(nullptr));

  // vtkErrorMacro raises ErrorEvent on the object that reports the error, so the counter observes
  // the logic and not the scene.
  halvaneVTKEventCounter errors(logic, vtkCommand::ErrorEvent);
  logic->ModifySnapShot(text, "Changed", "changed", 2, 2.0, MakeImage(3));
  QCOMPARE(errors.Count, 1);
  QVERIFY(errors.LastText.find("ModifySnapShot") != std::string::npos);
  QCOMPARE(scene->GetNumberOfNodes(), nodes);
  QVERIFY(!scene->GetFirstNodeByName("Changed"));
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogicTest::withoutSceneNoSnapshotIsCreated()
{
  vtkNew<vtkOrvexAnnotationModuleLogic> logic;
  QVERIFY(!logic->GetKivoScene());
  halvaneVTKEventCounter errors(logic, vtkCommand::ErrorEvent);
  QCOMPARE(logic->CreateSnapShot("Shot", "", 0, 1.0, MakeImage(0)), std::string());
  QCOMPARE(errors.Count, 1);
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogicTest::snapshotSurvivesASceneBundle()
{
  // QTemporaryDir deletes the folder when it leaves scope, so the bundle has to be read within
  // this function.
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexAnnotationModuleLogic> logic;
  logic->SetKivoScene(scene);
  vtkSmartPointer<vtkImageData> image = MakeImage(5);
  std::string id = logic->CreateSnapShot("Shot", "Größe", 3, 0.5, image);
  QString bundle = QDir(folder.path()).filePath("shots.kvb");
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(scene->WriteToKVB(bundle.toUtf8().constData(), nullptr, messages));

  vtkNew<vtkKivoScene> read;
  vtkNew<vtkOrvexAnnotationModuleLogic> readLogic;
  // Has to come before the read: a fresh scene cannot create snapshot nodes until the logic has
  // registered their classes with it.
  readLogic->SetKivoScene(read);
  QVERIFY(read->ReadFromKVB(bundle.toUtf8().constData(), true, messages));
  // The same collection went through the write and the read, so an error reported there by either
  // one fails the test.
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 0);

  // Found by name, and the ID is then asked from the node, so the test does not depend on IDs
  // staying the same across the bundle.
  auto* node = vtkKivoAnnotationSnapshotNode::SafeDownCast(read->GetFirstNodeByName("Shot"));
  QVERIFY(node);
  QVERIFY(vtkKivoAnnotationSnapshotStorageNode::SafeDownCast(node->GetStorageNode()));
  const char* readID = node->GetID();
  QCOMPARE(std::string(readLogic->GetSnapShotDescription(readID)), std::string("Größe"));
  QCOMPARE(readLogic->GetSnapShotScreenshotType(readID), 3);
  QCOMPARE(readLogic->GetSnapShotScaleFactor(readID), 0.5);
  QVERIFY(halvaneSamePixels(readLogic->GetSnapShotScreenshot(readID), image));
}

// No widget is used, so an application object without GUI is enough. The .moc include below is
// needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(vtkOrvexAnnotationModuleLogicTest)
#include "vtkOrvexAnnotationModuleLogicTest.moc"
