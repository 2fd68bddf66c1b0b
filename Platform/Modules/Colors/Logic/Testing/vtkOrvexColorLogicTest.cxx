/*
 * Checks how the colour logic creates, finds and counts legends, and how legends behave when nodes
 * are removed or a scene is saved and loaded. Each test starts with a new scene attached to a new
 * logic, adds volumes through a shared helper, and then calls the static functions of the logic,
 * which get no scene and have to find it through the node they are given. Node counts taken before
 * and after a step show whether it added or left behind anything unexpected.
 */
#include "vtkOrvexColorLogic.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// A volume of the class in the scene, named, with its default display node.
template<class VolumeClass>
VolumeClass* AddVolume(vtkKivoScene* scene, const char* name)
{
  // The local smart pointer gives up its reference on return, so the raw pointer handed back
  // relies on the scene holding the volume. It must not be used after the volume is removed.
  vtkNew<VolumeClass> volume;
  volume->SetName(name);
  scene->AddNode(volume);
  // Called once the volume is in the scene, so that the display node can be added there and
  // referred to by ID.
  volume->CreateDefaultDisplayNodes();
  return volume;
}
} // namespace

class vtkOrvexColorLogicTest : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test runs init before and cleanup after each test function, so no nodes carry over from one
  // test to the next.
  void init();
  void cleanup();
  void defaultLegendIsAddedOnce();
  void labelMapLegendsShowColorNames();
  void legendOfAnotherDisplayNode();
  void legendsWithoutFirstDisplayNodeAreFoundForOlderScenes();
  void nothingWithoutSceneOrDisplayNode();
  void removedLegendLeavesTheDisplayNodes();
  void removedVolumeTakesItsLegendAndDisplayNode();
  void legendIsFoundAfterSceneSaveAndLoad();

private:
  vtkSmartPointer<vtkKivoScene> Scene;
  vtkSmartPointer<vtkOrvexColorLogic> Logic;
};

//----------------------------------------------------------------------------
void vtkOrvexColorLogicTest::init()
{
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  this->Logic = vtkSmartPointer<vtkOrvexColorLogic>::New();
  // Attaching the scene comes before any test body, since the tests rely on the legend class being
  // registered and the default colour nodes being present.
  this->Logic->SetKivoScene(this->Scene);
}

void vtkOrvexColorLogicTest::cleanup()
{
  // The logic is released before the scene it works on.
  this->Logic = nullptr;
  this->Scene = nullptr;
}

//----------------------------------------------------------------------------
void vtkOrvexColorLogicTest::defaultLegendIsAddedOnce()
{
  QVERIFY(this->Logic->IsA("vtkOrvexColorLogic"));
  QVERIFY(this->Logic->IsA("vtkKivoColorLogic"));
  QVERIFY(this->Scene->IsNodeClassRegistered("vtkKivoColorLegendDisplayNode"));
  QVERIFY(this->Scene->GetNodeByID(this->Logic->GetDefaultVolumeColorNodeID()));

  auto* volume = AddVolume<vtkKivoScalarVolumeNode>(this->Scene, "CT");
  vtkKivoDisplayNode* display = volume->GetDisplayNode();
  QVERIFY(!vtkOrvexColorLogic::GetColorLegendDisplayNode(volume));
  QVERIFY(!vtkOrvexColorLogic::GetColorLegendDisplayNode(display));

  vtkKivoEventRecorder recorder;
  // Observation starts after the volume has its default display node, so the events counted below
  // come from adding the legend.
  recorder.Observe(volume, vtkKivoDisplayableNode::DisplayModifiedEvent);
  const int nodes = this->Scene->GetNumberOfNodes();
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
  QVERIFY(legend);
  QVERIFY(recorder.Count(vtkKivoDisplayableNode::DisplayModifiedEvent) >= 1);
  QVERIFY(this->Scene->IsNodePresent(legend));
  // Exactly one node is added: the legend reuses the existing display node as its primary one.
  QCOMPARE(this->Scene->GetNumberOfNodes(), nodes + 1);
  QCOMPARE(volume->GetNumberOfDisplayNodes(), 2);
  // The legend is appended, so the volume's first display node is still the one that shows its
  // data.
  QVERIFY(volume->GetDisplayNode() == display);
  QVERIFY(volume->GetNthDisplayNode(1) == legend);
  QVERIFY(legend->GetPrimaryDisplayNode() == display);
  QCOMPARE(legend->GetTitleText(), std::string("CT"));
  QCOMPARE(legend->GetUseColorNamesForLabels(), false);
  QCOMPARE(legend->GetVisibility(), 1);
  QCOMPARE(legend->GetShowMode(), 0);

  // A second request returns the existing legend, whether it is made through the volume or through
  // its display node, and the node count stays the same.
  QVERIFY(vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume) == legend);
  QVERIFY(vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(display) == legend);
  QCOMPARE(this->Scene->GetNumberOfNodes(), nodes + 1);
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(volume) == legend);
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(display) == legend);
  QCOMPARE(vtkOrvexColorLogic::GetNumberOfColorLegendDisplayNodes(volume), 1);
  QVERIFY(vtkOrvexColorLogic::GetNthColorLegendDisplayNode(volume, 0) == legend);
  // With one legend the valid index is 0, and an index past the end gives null.
  QVERIFY(!vtkOrvexColorLogic::GetNthColorLegendDisplayNode(volume, 1));
}

void vtkOrvexColorLogicTest::labelMapLegendsShowColorNames()
{
  auto* labels = AddVolume<vtkKivoLabelMapVolumeNode>(this->Scene, "segmentation");
  // The label map colours are the precondition here: the legend is expected to show names because
  // the display node uses this colour node.
  QCOMPARE(QString(labels->GetDisplayNode()->GetColorNodeID()),
           QString(this->Logic->GetDefaultLabelMapColorNodeID()));
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(labels);
  QVERIFY(legend);
  QCOMPARE(legend->GetUseColorNamesForLabels(), true);
}

void vtkOrvexColorLogicTest::legendOfAnotherDisplayNode()
{
  auto* volume = AddVolume<vtkKivoScalarVolumeNode>(this->Scene, "CT");
  vtkNew<vtkKivoScalarVolumeDisplayNode> second;
  this->Scene->AddNode(second);
  // The volume now has two data display nodes, and the new one is not the first.
  volume->AddAndObserveDisplayNodeID(second->GetID());

  vtkKivoColorLegendDisplayNode* secondLegend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(second.GetPointer());
  QVERIFY(secondLegend);
  QVERIFY(secondLegend->GetPrimaryDisplayNode() == second);
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(second.GetPointer()) == secondLegend);
  // A legend belongs to one display node, so the first display node still has none although the
  // volume already lists a legend.
  QVERIFY(!vtkOrvexColorLogic::GetColorLegendDisplayNode(volume->GetDisplayNode()));

  // The displayable node's own legend belongs to its first display node.
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
  QVERIFY(legend && legend != secondLegend);
  QVERIFY(legend->GetPrimaryDisplayNode() == volume->GetDisplayNode());
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(volume) == legend);
  // Legends are numbered in the order they were added to the volume, not by the display node they
  // describe, so the one made for the second display node has index 0.
  QCOMPARE(vtkOrvexColorLogic::GetNumberOfColorLegendDisplayNodes(volume), 2);
  QVERIFY(vtkOrvexColorLogic::GetNthColorLegendDisplayNode(volume, 0) == secondLegend);
}

void vtkOrvexColorLogicTest::legendsWithoutFirstDisplayNodeAreFoundForOlderScenes()
{
  auto* volume = AddVolume<vtkKivoScalarVolumeNode>(this->Scene, "CT");
  // Built by hand without a primary display node, unlike the legends the logic creates.
  vtkNew<vtkKivoColorLegendDisplayNode> legend;
  this->Scene->AddNode(legend);
  volume->AddAndObserveDisplayNodeID(legend->GetID());
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(volume) == legend);
  // The legend without a primary node counts as the volume's own, so no second one is created.
  QVERIFY(vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume) == legend);
  // A lookup by display node needs the primary reference to match, so this legend is not found
  // that way.
  QVERIFY(!vtkOrvexColorLogic::GetColorLegendDisplayNode(volume->GetDisplayNode()));
}

void vtkOrvexColorLogicTest::nothingWithoutSceneOrDisplayNode()
{
  // This volume is in no scene, so there is nowhere to add a legend.
  vtkNew<vtkKivoScalarVolumeNode> outside;
  QVERIFY(!vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(outside.GetPointer()));
  // In the scene but without a display node, so a legend would have nothing to describe.
  vtkNew<vtkKivoScalarVolumeNode> bare;
  this->Scene->AddNode(bare);
  const int nodes = this->Scene->GetNumberOfNodes();
  QVERIFY(!vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(bare.GetPointer()));
  // A display node that no displayable node refers to, so there is no owner to list a legend.
  vtkNew<vtkKivoScalarVolumeDisplayNode> orphan;
  this->Scene->AddNode(orphan);
  QVERIFY(!vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(orphan.GetPointer()));
  // The cast picks one of the two overloads; a bare nullptr would be ambiguous.
  QVERIFY(!vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(
    static_cast<vtkKivoDisplayableNode*>(nullptr)));
  QVERIFY(
    !vtkOrvexColorLogic::GetColorLegendDisplayNode(static_cast<vtkKivoDisplayNode*>(nullptr)));
  // The count was taken after the volume was added, so the one extra node is the orphan display
  // node and the failed requests left nothing behind.
  QCOMPARE(this->Scene->GetNumberOfNodes(), nodes + 1);
}

//----------------------------------------------------------------------------
void vtkOrvexColorLogicTest::removedLegendLeavesTheDisplayNodes()
{
  auto* volume = AddVolume<vtkKivoScalarVolumeNode>(this->Scene, "CT");
  vtkKivoDisplayNode* display = volume->GetDisplayNode();
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
  vtkKivoEventRecorder recorder;
  // Recording starts after the legend was added, so the event expected below stems from its
  // removal.
  recorder.Observe(volume, vtkKivoDisplayableNode::DisplayModifiedEvent);

  this->Scene->RemoveNode(legend);
  QCOMPARE(volume->GetNumberOfDisplayNodes(), 1);
  QVERIFY(volume->GetDisplayNode() == display);
  // The volume still refers to the display node, which keeps it in the scene although the legend
  // that also referred to it is gone.
  QVERIFY(this->Scene->IsNodePresent(display));
  QVERIFY(recorder.Count(vtkKivoDisplayableNode::DisplayModifiedEvent) >= 1);
  QVERIFY(!vtkOrvexColorLogic::GetColorLegendDisplayNode(volume));

  // A new one can be added again.
  QVERIFY(vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume));
  QCOMPARE(volume->GetNumberOfDisplayNodes(), 2);
}

void vtkOrvexColorLogicTest::removedVolumeTakesItsLegendAndDisplayNode()
{
  const int nodes = this->Scene->GetNumberOfNodes();
  auto* volume = AddVolume<vtkKivoScalarVolumeNode>(this->Scene, "CT");
  QVERIFY(vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume));
  // The three nodes are the volume, its display node and the legend.
  QCOMPARE(this->Scene->GetNumberOfNodes(), nodes + 3);
  this->Scene->RemoveNode(volume);
  // Removing the volume alone has to bring the count back to the start, which covers the step
  // where the legend removes a primary display node nobody refers to any more.
  QCOMPARE(this->Scene->GetNumberOfNodes(), nodes);
}

void vtkOrvexColorLogicTest::legendIsFoundAfterSceneSaveAndLoad()
{
  auto* volume = AddVolume<vtkKivoLabelMapVolumeNode>(this->Scene, "segmentation");
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
  // Differs from the default of 5, so finding 9 after loading proves that the value came from the
  // file.
  legend->SetNumberOfLabels(9);

  QTemporaryDir folder;
  const QByteArray sceneFile = QDir(folder.path()).filePath("scene.kivo").toUtf8();
  vtkNew<vtkKivoMessageCollection> messages;
  // The file lies in a temporary folder that is deleted when the test function returns, so loading
  // has to happen within the same test.
  QCOMPARE(this->Scene->Commit(sceneFile.constData(), messages), 1);

  // A scene whose colour logic registered the legend class.
  vtkNew<vtkKivoScene> read;
  vtkNew<vtkOrvexColorLogic> readLogic;
  // Has to come before Connect, because the scene can create legend nodes from the file only once
  // their class is registered.
  readLogic->SetKivoScene(read);
  read->SetURL(sceneFile.constData());
  read->SetRootDirectory(folder.path().toUtf8().constData());
  QCOMPARE(read->Connect(messages), 1);
  auto* readVolume =
    vtkKivoLabelMapVolumeNode::SafeDownCast(read->GetFirstNodeByClass("vtkKivoLabelMapVolumeNode"));
  QVERIFY(readVolume);
  vtkKivoColorLegendDisplayNode* readLegend =
    vtkOrvexColorLogic::GetColorLegendDisplayNode(readVolume);
  QVERIFY(readLegend);
  // Finding the legend through the display node shows that the primary reference was restored, not
  // just the volume's list of display nodes.
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(readVolume->GetDisplayNode()) ==
          readLegend);
  QCOMPARE(readLegend->GetNumberOfLabels(), 9);
  QCOMPARE(readLegend->GetUseColorNamesForLabels(), true);
  QCOMPARE(readLegend->GetTitleText(), std::string("segmentation"));
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(vtkOrvexColorLogicTest)
#include "vtkOrvexColorLogicTest.moc"
