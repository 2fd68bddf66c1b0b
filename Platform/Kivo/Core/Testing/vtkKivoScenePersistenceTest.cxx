/*
 * Checks that a scene survives being saved and read back, through scene files, bundles, scene
 * views and the undo stack, and that input it has to refuse leaves it as it was. Most round trips
 * fill a scene with FillScene, write it, read it into a second scene from NewScene, then run
 * CompareScenes for what nodes have in common and CheckFilledScene for properties of single
 * classes. The refusal tests put one node in the scene first and check that it is still there
 * after the failed read. Each test works in its own QTemporaryDir with its own scenes, so the
 * tests share no state and can run in any order.
 */
#include "vtkKivoScene.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoHierarchyNode.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoSceneViewNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoTestingArchives.h"
#include "vtkKivoTestingFiles.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoUnitNode.h"
#include "vtkKivoViewNode.h"

#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Events = std::vector<unsigned long>;

namespace
{
// Registers the testing classes before anything is read, because a scene can only create nodes
// from a file for classes it knows; missingDataAndUnknownNodesDoNotStopImport shows what happens
// without this. Relative data file names are resolved against the root directory passed in here.
vtkSmartPointer<vtkKivoScene> NewScene(const QString& rootDirectory)
{
  auto scene = vtkSmartPointer<vtkKivoScene>::New();
  vtkKivoRegisterTestingNodes(scene);
  scene->SetRootDirectory(rootDirectory.toUtf8().constData());
  return scene;
}

// Returns the node AddNode hands back rather than the local one. The local reference ends with
// this function, so the raw pointer stays valid only while the scene holds the node; callers must
// not use it after the node is removed. The name and singleton tag are set before adding, so that
// they are in place when the scene takes the node in.
template<class T>
T* Add(vtkKivoScene* scene, const char* name = nullptr, const char* singletonTag = nullptr)
{
  vtkNew<T> node;
  node->SetName(name);
  if (singletonTag)
  {
    node->SetSingletonTag(singletonTag);
  }
  return T::SafeDownCast(scene->AddNode(node));
}

/// A scene with data, display, storage, view, layout and interaction nodes, attributes and
/// references, whose data files are written into the root directory.
void FillScene(vtkKivoScene* scene)
{
  // Quotes, a semicolon and angle brackets all need care in XML or in attribute lists, so this
  // name shows whether text is escaped on writing and restored on reading.
  auto* data = Add<vtkKivoTestingDataNode>(scene, "Brain; \"scan\" <1>");
  data->SetData(42.5);
  // An attribute with an empty value has to come back as present but empty. CheckFilledScene would
  // fail if it were dropped and read as null.
  data->SetAttribute("Category", "");
  data->SetAttribute("LabelMap", "1");
  data->SetDescription("first scan");
  data->CreateDefaultDisplayNodes();
  vtkKivoDisplayNode* display = data->GetDisplayNode();
  display->SetColor(0.2, 0.4, 0.6);
  display->AddViewNodeID("vtkKivoViewNode1");
  data->AddDefaultStorageNode("Data/brain.num");
  // The value 42.5 lives in the data file, not in the scene file. Without this write a later read
  // would find no file for the storage node and could not bring the value back.
  data->GetStorageNode()->WriteData(data);

  auto* second = Add<vtkKivoTestingDataNode>(scene, "Second");
  second->SetData(-1);
  // No node has this ID. The reference must still be saved and read as it stands, which
  // CheckFilledScene tests on the node it reaches through the hierarchy item.
  second->SetAndObserveTransformNodeID("vtkKivoTransformNodeMissing");

  auto* selection = Add<vtkKivoSelectionNode>(scene);
  selection->SetActiveVolumeID(data->GetID());
  auto* unit = Add<vtkKivoUnitNode>(scene, "Millimetre");
  unit->SetQuantity("length");
  unit->SetSuffix("mm");
  selection->SetUnitNodeID("length", unit->GetID());

  auto* layout = Add<vtkKivoLayoutNode>(scene);
  layout->AddLayoutDescription(vtkKivoLayoutNode::KivoLayoutOneUp3DView,
                               "<layout><view/></layout>");
  layout->SetViewArrangement(vtkKivoLayoutNode::KivoLayoutOneUp3DView);

  // Layout names end up in the node IDs, for example vtkKivoSliceNodeRed and
  // vtkKivoSliceCompositeNodeRed, and the tests look nodes up by these IDs. The default
  // orientation depends on the layout name: Red becomes Axial and Yellow becomes Sagittal.
  for (const char* name : { "Red", "Yellow" })
  {
    vtkNew<vtkKivoSliceNode> slice;
    slice->SetLayoutName(name);
    slice->SetOrientationToDefault();
    slice->JumpSliceByCentering(1, 2, 3);
    scene->AddNode(slice);
    vtkNew<vtkKivoSliceCompositeNode> composite;
    composite->SetLayoutName(name);
    composite->SetBackgroundVolumeID(data->GetID());
    scene->AddNode(composite);
  }
  vtkNew<vtkKivoViewNode> view;
  view->SetLayoutName("1");
  view->SetBoxVisible(0);
  scene->AddNode(view);
  // The view is added to the scene first, so that it has its ID, vtkKivoViewNode1, when the layout
  // node starts to refer to it.
  layout->AddMaximizedViewNode(view);
  auto* camera = Add<vtkKivoCameraNode>(scene, "Camera");
  camera->SetLayoutName("1");
  camera->RotateTo(vtkKivoCameraNode::Left);

  auto* hierarchy = Add<vtkKivoHierarchyNode>(scene, "Group");
  auto* child = Add<vtkKivoHierarchyNode>(scene, "Item");
  child->SetParentNodeID(hierarchy->GetID());
  child->SetAssociatedNodeID(second->GetID());

  auto* hidden = Add<vtkKivoTestingNode>(scene, "Not saved");
  // This is the sixteenth node and the only one left out of the file. The other fifteen, counting
  // the default display and storage nodes, are what the node counts in the tests rely on.
  hidden->SetSaveWithScene(0);
}

/// Compares every node of the expected scene saved with the scene with the node of the same ID.
void CompareScenes(vtkKivoScene* expected, vtkKivoScene* actual)
{
  int saved = 0;
  for (int i = 0; i < expected->GetNumberOfNodes(); ++i)
  {
    vtkKivoNode* node = expected->GetNthNode(i);
    if (!node->GetSaveWithScene())
    {
      // A node left out of the file has no counterpart to look up by ID, so its name is used to
      // show that it is absent.
      QVERIFY(actual->GetFirstNodeByName(node->GetName()) == nullptr);
      continue;
    }
    ++saved;
    vtkKivoNode* read = actual->GetNodeByID(node->GetID());
    // The ID serves as the failure message, which tells which node of the loop went missing.
    QVERIFY2(read, node->GetID());
    QCOMPARE(read->GetClassName(), node->GetClassName());
    QCOMPARE(QString(read->GetName()), QString(node->GetName()));
    QCOMPARE(QString(read->GetDescription()), QString(node->GetDescription()));
    // Comparing the lists of names first catches attributes that exist on one side only; the loop
    // then needs to look at the values alone.
    QCOMPARE(read->GetAttributeNames(), node->GetAttributeNames());
    for (const std::string& name : node->GetAttributeNames())
    {
      QCOMPARE(std::string(read->GetAttribute(name.c_str())),
               std::string(node->GetAttribute(name.c_str())));
    }
    std::vector<std::string> roles;
    std::vector<std::string> readRoles;
    node->GetNodeReferenceRoles(roles);
    read->GetNodeReferenceRoles(readRoles);
    // The roles have to match as a list before the references are compared one by one, so an extra
    // role in the scene that was read is found as well.
    QCOMPARE(readRoles, roles);
    for (const std::string& role : roles)
    {
      // Equal counts make every index of the inner loop valid on both sides. The order of
      // references within a role is part of the comparison.
      QCOMPARE(read->GetNumberOfNodeReferences(role.c_str()),
               node->GetNumberOfNodeReferences(role.c_str()));
      for (int n = 0; n < node->GetNumberOfNodeReferences(role.c_str()); ++n)
      {
        QCOMPARE(std::string(read->GetNthNodeReferenceID(role.c_str(), n)),
                 std::string(node->GetNthNodeReferenceID(role.c_str(), n)));
      }
    }
  }
  // The loop finds nodes that are missing but not nodes that are too many. The count closes that
  // gap: for a scene from FillScene alone it is 15.
  QCOMPARE(actual->GetNumberOfNodes(), saved);
}

/// Checks the properties FillScene set that the generic comparison does not look at.
void CheckFilledScene(vtkKivoScene* scene)
{
  auto* data =
    vtkKivoTestingDataNode::SafeDownCast(scene->GetFirstNodeByName("Brain; \"scan\" <1>"));
  QVERIFY(data);
  QCOMPARE(data->GetData(), 42.5);
  // The null check comes first because building a std::string from a null pointer is undefined.
  QVERIFY(data->GetAttribute("Category") && std::string(data->GetAttribute("Category")).empty());
  QCOMPARE(data->GetDisplayNode()->GetColor()[1], 0.4);
  QCOMPARE(data->GetDisplayNode()->GetViewNodeIDs(),
           std::vector<std::string>{ "vtkKivoViewNode1" });
  // Read file names are absolute, so that a later change of the root directory keeps them.
  QCOMPARE(QString(data->GetStorageNode()->GetFileName()),
           QDir(scene->GetRootDirectory()).filePath("Data/brain.num"));
  auto* selection =
    vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  // These are C strings, which QCOMPARE compares by content and not by address.
  QCOMPARE(selection->GetActiveVolumeID(), data->GetID());
  QCOMPARE(selection->GetUnitNode("length")->GetSuffix(), "mm");
  auto* layout = vtkKivoLayoutNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoLayoutNode"));
  QCOMPARE(layout->GetCurrentLayoutDescription(), "<layout><view/></layout>");
  QCOMPARE(layout->GetMaximizedViewNode(0), scene->GetNodeByID("vtkKivoViewNode1"));
  auto* yellow = vtkKivoSliceNode::SafeDownCast(scene->GetNodeByID("vtkKivoSliceNodeYellow"));
  QCOMPARE(yellow->GetOrientation(), std::string("Sagittal"));
  // Column 3 of the matrix holds the position, so element (2, 3) is the third coordinate of the
  // centre (1, 2, 3) that FillScene jumped to.
  QCOMPARE(yellow->GetSliceToRAS()->GetElement(2, 3), 3.0);
  auto* composite =
    vtkKivoSliceCompositeNode::SafeDownCast(scene->GetNodeByID("vtkKivoSliceCompositeNodeRed"));
  QCOMPARE(composite->GetBackgroundVolumeID(), data->GetID());
  QCOMPARE(vtkKivoViewNode::SafeDownCast(scene->GetNodeByID("vtkKivoViewNode1"))->GetBoxVisible(),
           0);
  auto* camera = vtkKivoCameraNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoCameraNode"));
  // After turning to the Left view the camera sits on the negative side of the first axis. Only
  // the sign is checked, so the distance may differ.
  QVERIFY(camera->GetPosition()[0] < 0);
  auto* item = vtkKivoHierarchyNode::SafeDownCast(scene->GetFirstNodeByName("Item"));
  QCOMPARE(item->GetParentNode(),
           vtkKivoHierarchyNode::SafeDownCast(scene->GetFirstNodeByName("Group")));
  QCOMPARE(item->GetAssociatedNode(), scene->GetFirstNodeByName("Second"));
  // The associated node is the one named Second, whose transform does not exist. The ID is kept
  // even though it leads to no node.
  QCOMPARE(vtkKivoTransformableNode::SafeDownCast(item->GetAssociatedNode())->GetTransformNodeID(),
           "vtkKivoTransformNodeMissing");
}

/// Writes a zip whose one entry leaves the folder it is extracted to.
bool WriteHostileBundle(const QString& fileName)
{
  const std::string content = "<Kivo version=\"1\"/>";
  // The first entry is an ordinary one, so the refusal can only come from the second. In its path,
  // Bundle/.. leads back to the extraction folder and the next .. to the folder above, where
  // outside.kivo would land.
  return WriteArchive(fileName, { { "Bundle/Bundle.kivo", AE_IFREG, content, "" },
                                  { "Bundle/../../outside.kivo", AE_IFREG, content, "" } });
}
} // namespace

// Qt Test runs each private slot as a test, except those ending in _data: they supply the rows for
// the test of the same name, which then runs once per row.
class vtkKivoScenePersistenceTest : public QObject
{
  Q_OBJECT

private slots:
  void commitThenConnectRestoresScene();
  void importMergesSingletonsAndRemapsClashingIDs();
  void importFiresEventsWithStatesAlreadyCleared();
  void unreadableSceneFilesAreReported_data();
  void unreadableSceneFilesAreReported();
  void missingDataAndUnknownNodesDoNotStopImport();
  void outsizedAndCyclicSceneFilesEndTheRead_data();
  void outsizedAndCyclicSceneFilesEndTheRead();
  void rootDirectoryChangesKeepTheFilesReferredTo();
  void bundleRoundTrip();
  void bundleSaveLeavesEditedDataModified();
  void hostileBundleIsRefused();
  void bundleLargerThanTheFreeSpaceIsRefused();
  void sceneViewStoresAndRestores();
  void sceneViewRefusesToDropData();
  void sceneViewRoundTripsThroughSceneFile();
  void undoAndRedoSwapNodeContent();
};

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::commitThenConnectRestoresScene()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  FillScene(scene);
  vtkKivoEventRecorder recorder;
  recorder.Observe(scene);
  // The folder scenes does not exist yet, so Commit has to create it. The data files lie under the
  // root directory and not beside the scene file, so the read also shows that names are resolved
  // against the root directory.
  QString file = QDir(folder.path()).filePath("scenes/saved.kivo");
  QCOMPARE(scene->Commit(file.toUtf8().constData()), 1);
  // The whole list is compared, so the order counts: the batch encloses the save, and one progress
  // event is sent for all fifteen nodes.
  QCOMPARE(recorder.Events(),
           (Events{ vtkKivoScene::StartBatchProcessEvent, vtkKivoScene::StartSaveEvent,
                    vtkKivoScene::SaveProgressFeedbackEvent, vtkKivoScene::EndSaveEvent,
                    vtkKivoScene::EndBatchProcessEvent }));
  QVERIFY(!scene->GetModifiedSinceRead());
  QVERIFY(QFile::exists(file));
  // Once Commit has succeeded, no file with the .part ending may remain next to the finished one.
  QVERIFY(!QFile::exists(file + ".part"));

  auto read = NewScene(folder.path());
  // Connect takes the file to read from the URL, so the URL has to be set first.
  read->SetURL(file.toUtf8().constData());
  vtkNew<vtkKivoMessageCollection> messages;
  QCOMPARE(read->Connect(messages), 1);
  QCOMPARE(messages->GetNumberOfMessages(), 0);
  CompareScenes(scene, read);
  CheckFilledScene(read);
  // Reading adds nodes and sets their properties, yet neither the scene nor a data node whose file
  // was loaded may count as modified afterwards.
  QVERIFY(!read->GetModifiedSinceRead());
  QVERIFY(!read->GetFirstNodeByName("Brain; \"scan\" <1>")->GetModifiedSinceRead());
  // A change to a single node has to show in the flag of the scene as well, or edits would go
  // unnoticed.
  read->GetNthNode(0)->SetName("renamed");
  QVERIFY(read->GetModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::importMergesSingletonsAndRemapsClashingIDs()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  FillScene(scene);
  QString file = QDir(folder.path()).filePath("saved.kivo");
  QCOMPARE(scene->Commit(file.toUtf8().constData()), 1);

  // Importing the file into the scene it came from: every ID clashes.
  scene->SetURL(file.toUtf8().constData());
  // The count includes the node that is not saved, so it is 16 here and 25 after the import.
  int before = scene->GetNumberOfNodes();
  QCOMPARE(scene->Import(), 1);
  // Of the 15 saved nodes the 6 singletons (selection, two slice, two composite and the view
  // node) merge; the other 9 are added again.
  QCOMPARE(scene->GetNumberOfNodes(), before + 9);
  // Two slice nodes, and not four, show that Red and Yellow were each merged with the node already
  // there.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSelectionNode"), 1);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSliceNode"), 2);

  vtkSmartPointer<vtkCollection> copies;
  // The collection is handed over with a reference the caller owns. TakeReference adopts it
  // without adding another, so the collection is freed with the smart pointer.
  copies.TakeReference(scene->GetNodesByName("Brain; \"scan\" <1>"));
  QCOMPARE(copies->GetNumberOfItems(), 2);
  // The items come in scene order: the node that was there before is first and the imported one
  // second.
  auto* original = vtkKivoTestingDataNode::SafeDownCast(copies->GetItemAsObject(0));
  auto* imported = vtkKivoTestingDataNode::SafeDownCast(copies->GetItemAsObject(1));
  QVERIFY(std::string(original->GetID()) != imported->GetID());
  // The imported node uses its own imported display and storage nodes.
  QVERIFY(imported->GetDisplayNode() && imported->GetDisplayNode() != original->GetDisplayNode());
  QVERIFY(imported->GetStorageNode() && imported->GetStorageNode() != original->GetStorageNode());
  QCOMPARE(imported->GetData(), 42.5);
  // Merged singletons take the imported content, with references remapped.
  auto* selection =
    vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  // The file names the old ID, which still belongs to the original node. The merged selection must
  // follow the imported data to its new ID instead.
  QCOMPARE(selection->GetActiveVolumeID(), imported->GetID());
  // The scene now holds four hierarchy nodes: Group and Item at indices 0 and 1, and their
  // imported copies at 2 and 3.
  auto* item =
    vtkKivoHierarchyNode::SafeDownCast(scene->GetNthNodeByClass(3, "vtkKivoHierarchyNode"));
  QCOMPARE(item->GetName(), "Item");
  // The parent of the imported item has to be the imported group; pointing to the original one
  // would mix the two trees.
  QCOMPARE(item->GetParentNode(),
           vtkKivoHierarchyNode::SafeDownCast(scene->GetNthNodeByClass(2, "vtkKivoHierarchyNode")));
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::importFiresEventsWithStatesAlreadyCleared()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  Add<vtkKivoTestingNode>(scene, "a");
  Add<vtkKivoTestingNode>(scene, "b");
  QString file = QDir(folder.path()).filePath("two.kivo");
  QCOMPARE(scene->Commit(file.toUtf8().constData()), 1);

  auto read = NewScene(folder.path());
  read->SetURL(file.toUtf8().constData());
  vtkKivoEventRecorder recorder;
  std::vector<double> progress;
  // The value behind callData belongs to the sender of the event, so it is copied while the event
  // is being handled and the pointer is not kept.
  recorder.Reaction = [&](unsigned long event, void* callData)
  {
    if (event == vtkKivoScene::ImportProgressFeedbackEvent)
    {
      progress.push_back(*static_cast<double*>(callData));
    }
  };
  recorder.Observe(read);
  QCOMPARE(read->Import(), 1);
  QCOMPARE(
    recorder.Events(),
    (Events{ vtkKivoScene::StartBatchProcessEvent, vtkKivoScene::StartImportEvent,
             vtkKivoScene::NodeAboutToBeAddedEvent, vtkKivoScene::NodeAddedEvent,
             vtkKivoScene::ImportProgressFeedbackEvent, vtkKivoScene::NodeAboutToBeAddedEvent,
             vtkKivoScene::NodeAddedEvent, vtkKivoScene::ImportProgressFeedbackEvent,
             vtkKivoScene::EndImportEvent, vtkKivoScene::EndBatchProcessEvent }));
  // Progress is reported after each node as the share already added: 1/2, then 2/2.
  QCOMPARE(progress, (std::vector<double>{ 0.5, 1.0 }));
  // Record 2 is the first NodeAboutToBeAddedEvent, which observers see with the import state set.
  // Records 8 and 9 are EndImportEvent and EndBatchProcessEvent, where the state is already 0, so
  // that an observer reacting to the end finds the scene out of its import.
  QCOMPARE(recorder.Records[2].States, int(vtkKivoScene::ImportState));
  QCOMPARE(recorder.Records[8].States, 0);
  QCOMPARE(recorder.Records[9].States, 0);
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::unreadableSceneFilesAreReported_data()
{
  QTest::addColumn<QString>("content");
  // A null string stands for no file at all, which the test tells apart from text with isNull().
  QTest::newRow("missing file") << QString();
  QTest::newRow("not XML") << "this is not a scene";
  QTest::newRow("broken XML") << "<Kivo version=\"1\"><Testing id=\"x\"";
  // This document is well formed, so the parser has nothing to complain about and the refusal has
  // to come from its root element.
  QTest::newRow("another XML document") << "<html><body/></html>";
  // Parsers differ on this row: some refuse the document and some accept it without the entity.
  // The test allows for both outcomes.
  QTest::newRow("external entity")
    << "<?xml version=\"1.0\"?><!DOCTYPE Kivo [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Kivo "
       "version=\"1\"><Testing name=\"&e;\"/></Kivo>";
}

void vtkKivoScenePersistenceTest::unreadableSceneFilesAreReported()
{
  QFETCH(QString, content);
  QTemporaryDir folder;
  QString file = QDir(folder.path()).filePath("scene.kivo");
  if (!content.isNull())
  {
    // The file is closed when this block ends, so its content is on disk before a scene reads it.
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content.toUtf8());
  }
  // Importing adds to the scene; connecting replaces it, but only once the file was read.
  for (bool connect : { false, true })
  {
    auto scene = NewScene(folder.path());
    vtkKivoNode* kept = Add<vtkKivoTestingNode>(scene, "kept");
    scene->SetURL(file.toUtf8().constData());
    vtkNew<vtkKivoMessageCollection> messages;
    vtkKivoErrorCounter errors(scene);
    vtkKivoEventRecorder recorder;
    // Only the start of a batch is recorded. A file that cannot be read must be found out before
    // the batch begins, so that observers hear nothing of the attempt but the error.
    recorder.Observe(scene, vtkKivoScene::StartBatchProcessEvent);
    int result = connect ? scene->Connect(messages) : scene->Import(messages);
    if (result)
    {
      // A parser may accept the document but never reads the external file.
      vtkKivoNode* node = scene->GetNthNode(connect ? 0 : 1);
      // That file commonly starts with a line for root, so this text in the name would mean its
      // content had been pulled in. A missing node or name passes as well.
      QVERIFY(!node || !node->GetName() || !QString(node->GetName()).contains("root:"));
      continue;
    }
    // The failure is reported once through the collection passed in and once as an error of the
    // scene itself.
    QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
    QCOMPARE(errors.Messages.size(), size_t(1));
    QCOMPARE(scene->GetNumberOfNodes(), 1);
    // The pointer is compared and not just the count: it has to be the same node, not one created
    // anew.
    QCOMPARE(scene->GetNthNode(0), kept);
    QCOMPARE(scene->GetStates(), 0);
    QVERIFY(recorder.Events().empty());
    // The URL and the root directory keep the values set before the attempt, even for Connect.
    QCOMPARE(QString(scene->GetURL()), file);
    QCOMPARE(QString(scene->GetRootDirectory()), folder.path());
  }
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::missingDataAndUnknownNodesDoNotStopImport()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  auto* data = Add<vtkKivoTestingDataNode>(scene, "never written");
  // Names a file that is not written, since Commit saves the scene description and leaves data
  // files alone. The file therefore refers to data that cannot be loaded.
  data->AddDefaultStorageNode("missing.num");
  Add<vtkKivoTestingNode>(scene, "plain");
  QString file = QDir(folder.path()).filePath("scene.kivo");
  QCOMPARE(scene->Commit(file.toUtf8().constData()), 1);

  // A reader that does not know the plain testing class.
  auto read = vtkSmartPointer<vtkKivoScene>::New();
  // Only two of the three classes in the file are registered, so of its three nodes the data node
  // and its storage node are read and the plain one is skipped.
  read->RegisterNodeClass(vtkNew<vtkKivoTestingDataNode>());
  read->RegisterNodeClass(vtkNew<vtkKivoTestingStorageNode>());
  read->SetRootDirectory(folder.path().toUtf8().constData());
  read->SetURL(file.toUtf8().constData());
  vtkNew<vtkKivoMessageCollection> messages;
  vtkKivoErrorCounter warnings(read, vtkCommand::WarningEvent);
  QCOMPARE(read->Import(messages), 1);
  QCOMPARE(read->GetNumberOfNodes(), 2);
  // The collection holds one warning and one error, while the scene itself sends two warnings. The
  // type kept with a message can thus differ from the type of the event the scene invokes.
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::WarningEvent), 1);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  // The message about the data file is the second one and starts with the name of its node, which
  // lets a user tell which data is missing.
  QVERIFY(QString::fromStdString(messages->GetNthMessageText(1)).startsWith("never written: "));
  QCOMPARE(warnings.Messages.size(), size_t(2));
  // Data that could not be loaded does not count as read, so the scene still reports a storable
  // node as modified.
  QVERIFY(read->GetStorableNodesModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::outsizedAndCyclicSceneFilesEndTheRead_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("nodes"); // -1: refused

  QByteArray million = "<Kivo version=\"1\">";
  const QByteArray node = "<Testing id=\"vtkKivoTestingNode1\" name=\"n\"/>";
  // One element takes 44 bytes, so the content comes to 44,000,025 bytes: a million elements and
  // the 25 bytes of the enclosing tags, which the extra 32 cover. Reserving it avoids copying the
  // array again and again as it grows.
  million.reserve(node.size() * 1000 * 1000 + 32);
  for (int n = 0; n < 1000 * 1000; ++n)
  {
    million += node;
  }
  million += "</Kivo>";
  QTest::newRow("a million nodes sharing one ID") << million << -1;

  QByteArray nested = "<Kivo version=\"1\"><Testing id=\"a\">";
  // The unknown elements sit inside one valid node. Their depth must neither exhaust the stack nor
  // cost the node, so one node is expected.
  nested += QByteArray("<x>").repeated(100 * 1000) + QByteArray("</x>").repeated(100 * 1000);
  nested += "</Testing></Kivo>";
  QTest::newRow("100,000 nested elements") << nested << 1;

  // The first two nodes refer to each other and the third refers to itself. Such references are
  // accepted as read, so all three nodes arrive.
  QTest::newRow("references in a cycle")
    << QByteArray("<Kivo version=\"1\">"
                  "<Testing id=\"a\" references=\"display:b\"/>"
                  "<Testing id=\"b\" references=\"display:a\"/>"
                  "<Testing id=\"c\" references=\"display:c\"/></Kivo>")
    << 3;
  // A parent transform is looked up through the same kind of reference, so here the cycles lie on
  // the path used for computing matrices: t1 to t2 and back, and t3 to itself.
  QTest::newRow("transforms parent to each other")
    << QByteArray("<Kivo version=\"1\">"
                  "<LinearTransform id=\"t1\" references=\"transform:t2\"/>"
                  "<LinearTransform id=\"t2\" references=\"transform:t1\"/>"
                  "<LinearTransform id=\"t3\" references=\"transform:t3\"/></Kivo>")
    << 3;
}

void vtkKivoScenePersistenceTest::outsizedAndCyclicSceneFilesEndTheRead()
{
  QFETCH(QByteArray, content);
  QFETCH(int, nodes);
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath("scene.kivo");
  {
    // The inner block closes the file and writes out its buffer before the scene opens it.
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
  }
  auto scene = NewScene(folder.path());
  vtkKivoNode* kept = Add<vtkKivoTestingNode>(scene, "kept");
  scene->SetURL(file.toUtf8().constData());
  vtkNew<vtkKivoMessageCollection> messages;
  vtkKivoErrorCounter errors(scene);
  vtkKivoErrorCounter warnings(scene, vtkCommand::WarningEvent);
  if (nodes < 0)
  {
    // The file is refused as a whole: the scene does not keep the nodes up to some limit but stays
    // with the one it had.
    QCOMPARE(scene->Import(messages), 0);
    QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
    QVERIFY(QString::fromStdString(messages->GetNthMessageText(0)).contains("more nodes"));
    QCOMPARE(scene->GetNumberOfNodes(), 1);
    QCOMPARE(scene->GetNthNode(0), kept);
    return;
  }
  QCOMPARE(scene->Import(messages), 1);
  // The node kept from before counts too, so the cyclic rows give four nodes and the nested one
  // gives two.
  QCOMPARE(scene->GetNumberOfNodes(), 1 + nodes);
  // What was read goes on working: every node changed, and a transform's matrix set.
  vtkNew<vtkMatrix4x4> shift;
  // Element (0, 3) is the translation along the first axis, so this matrix shifts by 5.
  shift->SetElement(0, 3, 5);
  for (int n = 0; n < scene->GetNumberOfNodes(); ++n)
  {
    vtkKivoNode* read = scene->GetNthNode(n);
    // If a change were passed on from node to node without a stop, it would run round the cycle
    // for good and this call would not return.
    read->Modified();
    if (auto* transform = vtkKivoTransformNode::SafeDownCast(read))
    {
      transform->SetMatrixTransformToParent(shift);
      vtkNew<vtkMatrix4x4> toWorld;
      // This follows the parents up to the world, which a cycle does not reach. The result is not
      // compared, because what is tested is that the call comes back.
      transform->GetMatrixTransformToWorld(toWorld);
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::bundleRoundTrip()
{
  QTemporaryDir folder;
  QString sourceFolder = QDir(folder.path()).filePath("source");
  QDir().mkpath(sourceFolder);
  auto scene = NewScene(sourceFolder);
  FillScene(scene);
  // This node has neither a storage node nor a file, so its value 7 can reach the reader only if
  // writing the bundle also saves data that has not been saved before.
  auto* unsaved = Add<vtkKivoTestingDataNode>(scene, "Unsaved data");
  unsaved->SetData(7);
  vtkNew<vtkImageData> thumbnail;
  thumbnail->SetDimensions(4, 3, 1);
  thumbnail->AllocateScalars(VTK_UNSIGNED_CHAR, 3);

  // The folder out is not there yet and the file name holds a space; writing has to cope with
  // both.
  QString bundle = QDir(folder.path()).filePath("out/My Scene.kvb");
  vtkNew<vtkKivoMessageCollection> messages;
  // Writing gives the unsaved node a storage node, which stays in the scene but must not keep a
  // file name from the bundle. CompareScenes later finds the same storage node in the scene that
  // was read.
  QVERIFY(scene->WriteToKVB(bundle.toUtf8().constData(), thumbnail, messages));
  QCOMPARE(messages->GetNumberOfMessages(), 0);
  QVERIFY(QFile::exists(bundle));
  // The scene's own storage file names and root directory are as before.
  QVERIFY(unsaved->GetStorageNode()->GetFileName() == nullptr);
  QCOMPARE(scene->GetRootDirectory(), sourceFolder.toUtf8().constData());

  QString readFolder = QDir(folder.path()).filePath("elsewhere");
  auto read = NewScene(readFolder);
  // Reading with true clears the scene first. If this node stayed, the node count at the end of
  // CompareScenes would be one too high.
  Add<vtkKivoTestingNode>(read, "goes away");
  read->SetURL("/previous/scene.kivo");
  // The same collection is passed as for writing, so the zero below covers both steps.
  QVERIFY(read->ReadFromKVB(bundle.toUtf8().constData(), true, messages));
  QCOMPARE(messages->GetNumberOfMessages(), 0);
  CompareScenes(scene, read);
  auto* readUnsaved =
    vtkKivoTestingDataNode::SafeDownCast(read->GetFirstNodeByName("Unsaved data"));
  QCOMPARE(readUnsaved->GetData(), 7.0);
  auto* readData =
    vtkKivoTestingDataNode::SafeDownCast(read->GetFirstNodeByName("Brain; \"scan\" <1>"));
  QCOMPARE(readData->GetData(), 42.5);
  // A bundle is not a scene file to save back to, so the earlier URL is emptied. The root
  // directory moves from elsewhere to the folder that holds the bundle.
  QCOMPARE(read->GetURL(), "");
  QCOMPARE(QString(read->GetRootDirectory()), QDir(folder.path()).filePath("out"));
  // The data has no file of its own after reading a bundle, so it counts as modified, unlike data
  // read with Connect.
  QVERIFY(readData->GetModifiedSinceRead());
  // The bundle's files were unpacked into a temporary folder that is gone: no node refers to
  // them.
  QVERIFY(readData->GetStorageNode());
  QVERIFY(readData->GetStorageNode()->GetFileName() == nullptr);
  QCOMPARE(readData->GetStorageNode()->GetNumberOfFileNames(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::bundleSaveLeavesEditedDataModified()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  auto* edited = Add<vtkKivoTestingDataNode>(scene, "edited");
  edited->AddDefaultStorageNode("edited.num");
  // Writing to its own file clears the modified state of a node. That makes the later SetData the
  // only reason for this one to count as modified.
  edited->GetStorageNode()->WriteData(edited);
  auto* unedited = Add<vtkKivoTestingDataNode>(scene, "unedited");
  unedited->AddDefaultStorageNode("unedited.num");
  unedited->GetStorageNode()->WriteData(unedited);
  auto* fileless = Add<vtkKivoTestingDataNode>(scene, "without file");
  // Done after both files were written, so that this node differs from its file while the unedited
  // one still matches.
  edited->SetData(3);
  QVERIFY(edited->GetModifiedSinceRead());
  QVERIFY(!unedited->GetModifiedSinceRead());

  QString bundle = QDir(folder.path()).filePath("saved.kvb");
  QVERIFY(scene->WriteToKVB(bundle.toUtf8().constData()));
  // The bundle holds the edit, the node's own file does not.
  QVERIFY(edited->GetModifiedSinceRead());
  // Writing the bundle must not mark a node as modified either, if its own file is up to date.
  QVERIFY(!unedited->GetModifiedSinceRead());
  // No file was ever written for this node, so a copy in the bundle alone does not make it count
  // as saved.
  QVERIFY(fileless->GetModifiedSinceRead());
  QVERIFY(scene->GetStorableNodesModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::hostileBundleIsRefused()
{
  QTemporaryDir folder;
  QDir root(folder.path());
  root.mkpath("a/b");
  QString bundle = root.filePath("a/b/hostile.kvb");
  QVERIFY(WriteHostileBundle(bundle));
  // Listed after the bundle was written, so that the bundle is in both lists and any further file
  // shows up as a difference.
  const QStringList before = FilesBelow(folder.path());

  auto scene = NewScene(folder.path());
  Add<vtkKivoTestingNode>(scene, "kept");
  vtkNew<vtkKivoMessageCollection> messages;
  vtkKivoErrorCounter errors(scene);
  // Clearing is asked for here, yet the node must stay: the entries are checked before the scene
  // is emptied.
  QVERIFY(!scene->ReadFromKVB(bundle.toUtf8().constData(), true, messages));
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QCOMPARE(messages->GetNthMessageText(0),
           std::string("Unsafe entry in scene bundle: Bundle/../../outside.kivo"));
  QCOMPARE(errors.Messages.size(), size_t(1));
  QCOMPARE(scene->GetNumberOfNodes(), 1);
  QCOMPARE(FilesBelow(folder.path()), before);
  // Bundles are unpacked into a temporary folder, so a file that climbs out of it could land here,
  // outside the folder whose files were compared.
  QVERIFY(!QFile::exists(QDir::temp().filePath("outside.kivo")));

  // The collection still holds the first error, so a missing bundle brings the count to two.
  QVERIFY(!scene->ReadFromKVB(root.filePath("missing.kvb").toUtf8().constData(), false, messages));
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 2);
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::bundleLargerThanTheFreeSpaceIsRefused()
{
  QTemporaryDir folder;
  QString bundle = QDir(folder.path()).filePath("large.kvb");
  // The archive declares 2^60 bytes for an entry of 19 bytes, so the size is judged by what the
  // archive states, before anything is unpacked. The value is widened to 64 bits before the shift
  // because shifting a 32-bit integer by 60 is undefined.
  QVERIFY(WriteZipDeclaringSizes(
    bundle, { { "Large/Large.kivo", "<Kivo version=\"1\"/>", std::uint64_t(1) << 60 } }));
  auto scene = NewScene(folder.path());
  vtkKivoNode* kept = Add<vtkKivoTestingNode>(scene, "kept");
  scene->SetURL("/previous/scene.kivo");
  vtkNew<vtkKivoMessageCollection> messages;
  vtkKivoErrorCounter errors(scene);
  QVERIFY(!scene->ReadFromKVB(bundle.toUtf8().constData(), true, messages));
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QVERIFY2(QString::fromStdString(messages->GetNthMessageText(0)).contains("free space"),
           messages->GetNthMessageText(0).c_str());
  QCOMPARE(scene->GetNumberOfNodes(), 1);
  QCOMPARE(scene->GetNthNode(0), kept);
  // A successful read would empty the URL and move the root directory, as bundleRoundTrip shows.
  // After a refusal both have to be as before.
  QCOMPARE(scene->GetURL(), "/previous/scene.kivo");
  QCOMPARE(QString(scene->GetRootDirectory()), folder.path());
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::rootDirectoryChangesKeepTheFilesReferredTo()
{
  QTemporaryDir folder;
  QDir root(folder.path());
  auto scene = NewScene(root.filePath("first"));
  auto* data = Add<vtkKivoTestingDataNode>(scene, "data");
  data->SetData(5);
  data->AddDefaultStorageNode("Data/data.num");
  vtkKivoStorageNode* storage = data->GetStorageNode();
  // Adds a second file next to the main one, because the list of further files has to follow the
  // same rule when the root directory changes.
  storage->AddFileName("Data/more.num");
  QCOMPARE(storage->WriteData(data), 1);
  const std::string file = root.filePath("first/Data/data.num").toStdString();
  QCOMPARE(storage->GetFullNameFromFileName(), file);

  // The files stay in the folder first, so the storage node has to go on naming them there.
  // Resolving the names against second would lose the data.
  scene->SetRootDirectory(root.filePath("second").toUtf8().constData());
  QCOMPARE(storage->GetFullNameFromFileName(), file);
  // Index 0 is the first of the added files; the main file is not part of this numbering.
  QCOMPARE(storage->GetFullNameFromNthFileName(0),
           root.filePath("first/Data/more.num").toStdString());
  // A new root directory changes how a name is written, not the data, so nothing needs saving
  // again.
  QVERIFY(!data->GetModifiedSinceRead());

  // A scene file keeps what lies inside the root directory relative to it. Read back with
  // another root directory, the file names are resolved against it once, when they are read.
  scene->SetRootDirectory(root.filePath("first").toUtf8().constData());
  QString sceneFile = root.filePath("first/scene.kivo");
  QCOMPARE(scene->Commit(sceneFile.toUtf8().constData()), 1);
  QVERIFY(ReadFile(sceneFile.toStdString()).contains("Data/data.num"));
  // A path of this machine in the file would tie the scene to the folder it was saved in.
  QVERIFY(!ReadFile(sceneFile.toStdString()).contains(root.path().toUtf8()));
  auto read = NewScene(root.filePath("first"));
  read->SetURL(sceneFile.toUtf8().constData());
  QCOMPARE(read->Connect(), 1);
  // Set only after Connect has read the file, so the names are already absolute and still lead to
  // the folder first.
  read->SetRootDirectory(root.filePath("elsewhere").toUtf8().constData());
  auto* readData = vtkKivoTestingDataNode::SafeDownCast(read->GetFirstNodeByName("data"));
  QCOMPARE(readData->GetStorageNode()->GetFullNameFromFileName(), file);
  QCOMPARE(readData->GetData(), 5.0);
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::sceneViewStoresAndRestores()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  FillScene(scene);
  auto* data = vtkKivoTestingDataNode::SafeDownCast(scene->GetFirstNodeByName("Second"));
  auto* slice = vtkKivoSliceNode::SafeDownCast(scene->GetNodeByID("vtkKivoSliceNodeRed"));
  auto* view = Add<vtkKivoSceneViewNode>(scene, "View 1");
  view->StoreScene();
  QVERIFY(view->GetStoredScene()->GetNodeByID(data->GetID()));
  // The view leaves itself out of what it stores, otherwise each store would nest the earlier
  // content inside the new one.
  QVERIFY(view->GetStoredScene()->GetNodeByID(view->GetID()) == nullptr);

  data->SetData(99);
  data->SetName("changed");
  slice->SetOrientation("Coronal");
  // The ID is copied because the string belongs to the node, which may be gone once it is removed.
  std::string removedID = scene->GetFirstNodeByName("Item")->GetID();
  scene->RemoveNode(scene->GetFirstNodeByName("Item"));
  vtkKivoEventRecorder recorder;
  bool restoringDuringChange = false;
  // The state is sampled while the node is being added, since it is cleared again by the time
  // RestoreScene returns.
  recorder.Reaction = [&](unsigned long event, void*)
  {
    if (event == vtkKivoScene::NodeAddedEvent)
    {
      restoringDuringChange = scene->IsRestoring();
    }
  };
  recorder.Observe(scene);
  // Has to undo three kinds of change: a property, a name and a removed node.
  view->RestoreScene();
  // The pointer from before is still used, so restoring copies the stored content into the node at
  // hand and does not replace the node.
  QCOMPARE(data->GetData(), -1.0);
  QCOMPARE(data->GetName(), "Second");
  QCOMPARE(slice->GetOrientation(), std::string("Axial"));
  // The removed node comes back under its old ID, so references to it hold again.
  QVERIFY(scene->GetNodeByID(removedID));
  QVERIFY(restoringDuringChange);
  // The batch has to enclose the restore on both ends, so that observers can put off their updates
  // until everything is in place.
  QCOMPARE(recorder.Events().front(),
           static_cast<unsigned long>(vtkKivoScene::StartBatchProcessEvent));
  QCOMPARE(recorder.Events()[1], static_cast<unsigned long>(vtkKivoScene::StartRestoreEvent));
  QCOMPARE(recorder.Events().back(),
           static_cast<unsigned long>(vtkKivoScene::EndBatchProcessEvent));
  QVERIFY(recorder.Count(vtkKivoScene::EndRestoreEvent) == 1);
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::sceneViewRefusesToDropData()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  auto* first = Add<vtkKivoTestingDataNode>(scene, "first");
  auto* view = Add<vtkKivoSceneViewNode>(scene, "View");
  view->StoreScene();
  auto* later = Add<vtkKivoTestingDataNode>(scene, "later");
  later->CreateDefaultDisplayNodes();
  first->SetData(5);

  vtkNew<vtkKivoMessageCollection> messages;
  // The view node reports this error, not the scene, so the view is what has to be observed.
  messages->AddObservedObject(view);
  view->RestoreScene(false);
  // Observing stops for AddMissingNodes, so that only messages of the two restores are counted.
  messages->RemoveObservedObject(view);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QCOMPARE(messages->GetNthMessageText(0),
           std::string("Data is present in the current scene but not in the scene view."));
  QCOMPARE(first->GetData(), 5.0); // nothing restored

  // Adds only what the view lacks, here the later node together with its display node. The stored
  // state of the first node is not refreshed, so the next restore still brings back 0 and not 5.
  view->AddMissingNodes();
  QVERIFY(view->GetStoredScene()->GetNodeByID(later->GetID()));
  QVERIFY(view->GetStoredScene()->GetNodeByID(later->GetDisplayNodeID()));
  messages->AddObservedObject(view);
  view->RestoreScene(false);
  // The one message is that of the refused restore; the second restore added none.
  QCOMPARE(messages->GetNumberOfMessages(), 1);
  QCOMPARE(first->GetData(), 0.0);
  QVERIFY(scene->IsNodePresent(later));

  // With removal allowed, data missing from the view goes.
  auto* extra = Add<vtkKivoTestingDataNode>(scene, "extra");
  // Copied beforehand, since the restore removes the node the ID belongs to.
  std::string extraID = extra->GetID();
  view->RestoreScene(true);
  QVERIFY(scene->GetNodeByID(extraID) == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::sceneViewRoundTripsThroughSceneFile()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  auto* data = Add<vtkKivoTestingDataNode>(scene, "data");
  data->SetData(3);
  data->CreateDefaultDisplayNodes();
  data->GetDisplayNode()->SetOpacity(0.25);
  data->AddDefaultStorageNode("data.num");
  auto* view = Add<vtkKivoSceneViewNode>(scene, "View");
  view->SetSceneViewDescription("before the change\nsecond line");
  view->SetScreenShotType(2);
  vtkNew<vtkImageData> image;
  image->SetDimensions(3, 2, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
  // The image has 3 x 2 pixels of 3 components, which makes 18 bytes. The largest value is 17 * 10
  // = 170 and fits in a byte.
  for (int i = 0; i < 18; ++i)
  {
    pixels[i] = static_cast<unsigned char>(i * 10);
  }
  view->SetScreenShot(image);
  view->StoreScene();
  // The node now differs from what the view stored. Only the opacity can be kept twice, 0.75 in
  // the scene and 0.25 in the view; the data has a single file, which receives the value 4.
  data->SetData(4);
  data->GetDisplayNode()->SetOpacity(0.75);
  QCOMPARE(data->GetStorageNode()->WriteData(data), 1);
  QString file = QDir(folder.path()).filePath("views.kivo");
  QCOMPARE(scene->Commit(file.toUtf8().constData()), 1);

  // Read into a scene whose first data node takes the ID: the view follows the new ID.
  auto read = NewScene(folder.path());
  auto* occupant = Add<vtkKivoTestingDataNode>(read, "occupant");
  // Guards the setup: the import has to change the ID only if the occupant really holds the one
  // used in the file.
  QCOMPARE(std::string(occupant->GetID()), std::string(data->GetID()));
  read->SetURL(file.toUtf8().constData());
  QCOMPARE(read->Import(), 1);
  auto* readView =
    vtkKivoSceneViewNode::SafeDownCast(read->GetFirstNodeByClass("vtkKivoSceneViewNode"));
  auto* readData = vtkKivoTestingDataNode::SafeDownCast(read->GetFirstNodeByName("data"));
  QVERIFY(readView && readData);
  QVERIFY(std::string(readData->GetID()) != occupant->GetID());
  QCOMPARE(readView->GetSceneViewDescription(), std::string("before the change\nsecond line"));
  QCOMPARE(readView->GetScreenShotType(), 2);
  vtkImageData* readImage = readView->GetScreenShot();
  QVERIFY(readImage);
  QCOMPARE(readImage->GetDimensions()[0], 3);
  // Byte 17 is the last one, so a match shows that the pixels came through to the end.
  QCOMPARE(static_cast<unsigned char*>(readImage->GetScalarPointer())[17],
           static_cast<unsigned char>(170));

  // Stored nodes keep their own properties and share the data the scene read.
  auto* stored = vtkKivoTestingDataNode::SafeDownCast(
    readView->GetStoredScene()->GetNodeByID(readData->GetID()));
  QVERIFY(stored);
  // The view was stored with 3 but gets 4, the content of the shared data file.
  QCOMPARE(stored->GetData(), 4.0);
  // The display node received a new ID as well, so references inside the stored scene have to be
  // changed along with those in the scene.
  QCOMPARE(stored->GetDisplayNodeID(), readData->GetDisplayNodeID());

  // The occupant is data the view does not know: restoring without removal is refused.
  vtkKivoErrorCounter errors(readView);
  readView->RestoreScene(false);
  QCOMPARE(errors.Messages.size(), size_t(1));
  // The refused restore must not have applied part of the view, so the opacity is still that of
  // the scene.
  QCOMPARE(readData->GetDisplayNode()->GetOpacity(), 0.75);
  // Once the occupant is part of the view, the same restore goes through: the opacity returns to
  // 0.25 while the data stays at 4.
  readView->AddMissingNodes();
  readView->RestoreScene(false);
  QCOMPARE(readData->GetDisplayNode()->GetOpacity(), 0.25);
  QCOMPARE(readData->GetData(), 4.0);
  QVERIFY(read->IsNodePresent(occupant));
}

//----------------------------------------------------------------------------
void vtkKivoScenePersistenceTest::undoAndRedoSwapNodeContent()
{
  QTemporaryDir folder;
  auto scene = NewScene(folder.path());
  auto* data = Add<vtkKivoTestingDataNode>(scene, "data");
  QCOMPARE(scene->GetNumberOfUndoLevels(), 0);
  scene->Undo(); // nothing to undo: nothing happens

  // The snapshot is taken before the changes, with the value 0 and without the attribute x; that
  // is what Undo returns to.
  scene->SaveStateForUndo();
  data->SetData(1);
  data->SetAttribute("x", "1");
  auto* added = Add<vtkKivoTestingDataNode>(scene, "added later");
  QCOMPARE(scene->GetNumberOfUndoLevels(), 1);

  vtkKivoEventRecorder recorder;
  recorder.Observe(data, vtkCommand::ModifiedEvent);
  vtkKivoEventRecorder sceneEvents;
  sceneEvents.Observe(scene);
  scene->Undo();
  QCOMPARE(data->GetData(), 0.0);
  QVERIFY(data->GetAttribute("x") == nullptr);
  // Two things are put back, the value and the attribute, but observers hear of it once.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  // Undo changes the content of nodes and leaves the set of nodes alone, so a node added after the
  // snapshot stays. This is why the scene sends no event about removed nodes, only the start and
  // end of the batch.
  QVERIFY(scene->IsNodePresent(added));
  QCOMPARE(sceneEvents.Events(),
           (Events{ vtkKivoScene::StartBatchProcessEvent, vtkKivoScene::EndBatchProcessEvent }));
  QCOMPARE(scene->GetNumberOfUndoLevels(), 0);
  // Undo moves the level over to the redo stack, keeping the state it replaced there; Redo moves
  // it back.
  QCOMPARE(scene->GetNumberOfRedoLevels(), 1);

  scene->Redo();
  QCOMPARE(data->GetData(), 1.0);
  QCOMPARE(data->GetAttribute("x"), "1");
  QCOMPARE(scene->GetNumberOfUndoLevels(), 1);

  // A new state clears the redo stack; at most ten levels are kept.
  scene->Undo();
  // Twelve states exceed the limit by two, so the count ends at ten. The one redo level left by
  // the Undo above is dropped as well.
  for (int i = 0; i < 12; ++i)
  {
    scene->SaveStateForUndo();
  }
  QCOMPARE(scene->GetNumberOfRedoLevels(), 0);
  QCOMPARE(scene->GetNumberOfUndoLevels(), 10);

  // Nodes removed since the snapshot stay removed.
  std::string id = data->GetID();
  scene->RemoveNode(data);
  // The snapshot still knows the node, but Undo must not bring it back.
  scene->Undo();
  QVERIFY(scene->GetNodeByID(id) == nullptr);
  // Clearing the scene also drops the levels that are left, since their nodes no longer exist.
  scene->Clear(0);
  QCOMPARE(scene->GetNumberOfUndoLevels(), 0);
}

// Creates no application object, so code under test cannot count on an event loop. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_APPLESS_MAIN(vtkKivoScenePersistenceTest)
#include "vtkKivoScenePersistenceTest.moc"
