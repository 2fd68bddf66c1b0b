/*
 * Checks the scene handling, DICOM tag lookup, branch transforms, hardening and cloning of
 * vtkOrvexSubjectHierarchyModuleLogic with Qt Test. The branch and clone tests each build a
 * HierarchyScene, which writes small VTK and NRRD files into a temporary folder, reads them into a
 * fresh scene and counts the batches and errors seen from then on. A test arranges folders, nodes
 * and transforms, calls the static method under test, then compares parent transforms, stored
 * points, node counts and the two counters with values worked out by hand. No scene is shared
 * between tests.
 */
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <optional>
#include <string>

using Point = std::array<double, 3>;
// Lets Point be the type of a test data column, as addColumn and QFETCH need a registered
// metatype.
Q_DECLARE_METATYPE(Point)

namespace
{
/// Silences VTK's generic warnings (those of static functions called without an object).
class QuietWarnings
{
public:
  QuietWarnings()
    : Previous(vtkObject::GetGlobalWarningDisplay())
  {
    vtkObject::GlobalWarningDisplayOff();
  }
  // The flag is global to the process, so the value found at construction is put back instead of
  // simply being switched on.
  ~QuietWarnings() { vtkObject::SetGlobalWarningDisplay(this->Previous); }

private:
  int Previous;
};

/// A scene with its subject hierarchy, filled with data read from files written here.
class HierarchyScene
{
public:
  // The hierarchy node must be resolved before the counters are made, because Errors observes it.
  // Batches counts from here on, so a batch started while a test sets up its data would be counted
  // too.
  HierarchyScene()
  {
    this->SH = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(this->Scene);
    this->Batches = std::make_unique<halvaneVTKEventCounter>(this->Scene.Get(),
                                                             vtkKivoScene::StartBatchProcessEvent);
    this->Errors = std::make_unique<halvaneVTKEventCounter>(this->SH, vtkCommand::ErrorEvent);
  }

  vtkIdType Root() { return this->SH->GetSceneItemID(); }

  /// A model of two points, (1, 2, 3) and (4, 5, 6), read from a VTK file in RAS.
  vtkKivoModelNode* AddModel(const char* name, vtkIdType parent)
  {
    // The node name doubles as the file name, so two models of one scene need different names or
    // the second overwrites the first one's file.
    QString path = QDir(this->Folder.path()).filePath(QString(name) + ".vtk");
    // The VERTICES line announces one cell stored in three integers: the point count 2, then the
    // indices 0 and 1.
    this->Write(path, "# vtk DataFile Version 3.0\nTest model RAS\nASCII\nDATASET POLYDATA\n"
                      "POINTS 2 double\n1 2 3\n4 5 6\nVERTICES 1 3\n2 0 1\n");
    auto* model =
      vtkKivoModelNode::SafeDownCast(this->Scene->AddNewNodeByClass("vtkKivoModelNode", name));
    this->Read(model, path);
    model->CreateDefaultDisplayNodes();
    this->SH->CreateItem(parent, model);
    return model;
  }

  /// A 4 x 3 x 2 volume of the values 0 to 23, read from a NRRD file.
  vtkKivoScalarVolumeNode* AddVolume(const char* name, vtkIdType parent)
  {
    // The blank line at the end closes the NRRD header; the raw voxel bytes must follow it
    // directly.
    QByteArray content("NRRD0004\ntype: uchar\ndimension: 3\nspace: right-anterior-superior\n"
                       "sizes: 4 3 2\nspace directions: (1,0,0) (0,1,0) (0,0,1)\n"
                       "kinds: domain domain domain\nencoding: raw\nspace origin: (0,0,0)\n\n");
    // One byte per voxel, 4 * 3 * 2 = 24 in all. The first is 0, which the clone test relies on
    // when it checks that the original's first voxel is unchanged.
    for (char value = 0; value < 24; ++value)
    {
      content.append(value);
    }
    QString path = QDir(this->Folder.path()).filePath(QString(name) + ".nrrd");
    this->Write(path, content);
    auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", name));
    this->Read(volume, path);
    volume->CreateDefaultDisplayNodes();
    this->SH->CreateItem(parent, volume);
    return volume;
  }

  /// A translation; its item goes under the parent when one is given.
  vtkKivoLinearTransformNode* AddTranslation(const char* name, const Point& offset,
                                             vtkIdType parent = 0)
  {
    auto* transform = vtkKivoLinearTransformNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoLinearTransformNode", name));
    vtkNew<vtkMatrix4x4> matrix;
    // A new vtkMatrix4x4 is the identity, so filling the fourth column is enough for a pure
    // translation.
    for (int i = 0; i < 3; ++i)
    {
      matrix->SetElement(i, 3, offset[i]);
    }
    transform->SetMatrixTransformToParent(matrix);
    // With the default parent of 0 the transform is not placed in any folder, which is how tests
    // keep a transform outside the branch they work on.
    if (parent)
    {
      this->SH->CreateItem(parent, transform);
    }
    return transform;
  }

  // Looks up the item of a node added before, since the Add methods return the node and not its
  // item ID.
  vtkIdType Item(vtkKivoNode* node) { return this->SH->GetItemByDataNode(node); }

  // Declared before the scene and the counters, so it is destroyed after them and the files exist
  // as long as the nodes that were read from them.
  QTemporaryDir Folder;
  vtkNew<vtkKivoScene> Scene;
  vtkKivoSubjectHierarchyNode* SH = nullptr;
  std::unique_ptr<halvaneVTKEventCounter> Batches;
  // Counts errors raised on the hierarchy node only, which is where the logic reports its
  // failures.
  std::unique_ptr<halvaneVTKEventCounter> Errors;

private:
  // QVERIFY and QCOMPARE return from the function they stand in, so Write and Read have to return
  // void. A failure here marks the test as failed, but the calling test function still runs on.
  void Write(const QString& path, const QByteArray& content)
  {
    // The file is flushed and closed when this local goes out of scope, before Read opens the same
    // path.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  void Read(vtkKivoStorableNode* node, const QString& path)
  {
    // This also leaves the node with a storage node that knows its file, which the clone test
    // needs to show that a clone does not take over the file name.
    QVERIFY(node->AddDefaultStorageNode(path.toUtf8().constData()));
    QCOMPARE(node->GetStorageNode()->ReadData(node), 1);
  }
};

// Reads the point as stored in the poly data, with no transform applied. It changes only when a
// transform is hardened, so it tells hardening apart from a mere change of parent.
Point FirstPoint(vtkKivoModelNode* model)
{
  Point point;
  model->GetPolyData()->GetPoint(0, point.data());
  return point;
}

Point FirstPointInWorld(vtkKivoModelNode* model)
{
  // Applies the parent transforms to the stored point. A stored (11, 2, 3) under a translation by
  // (0, 5, 0) gives (11, 7, 3).
  Point local = FirstPoint(model);
  Point world;
  model->TransformPointToWorld(local.data(), world.data());
  return world;
}

// The ID is null for a node without a parent transform, and a std::string must not be built from
// null; the empty string stands for no parent in the comparisons.
std::string ParentID(vtkKivoTransformableNode* node)
{
  return node->GetTransformNodeID() ? node->GetTransformNodeID() : "";
}
} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row.
class vtkOrvexSubjectHierarchyModuleLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void logicFiresModifiedOnlyForAnotherScene();
  void dicomTagLevels_data();
  void dicomTagLevels();

  void transformBranch_data();
  void transformBranch();
  void everyNodeIsHardenedBeforeAnyMoves();
  void transformInsideTheBranchIsLeftAlone();
  void transformIsNeverPutUnderItsOwnDescendant();
  void hardenTransformOnBranch();
  void invalidInputIsRefused_data();
  void invalidInputIsRefused();

  void cloneOfVolumeSharesNothing();
  void cloneNames_data();
  void cloneNames();
  void cloneOfFolderHoldsClonesOfItsChildren();
  void cloneOfInvalidItemsGivesNoItem_data();
  void cloneOfInvalidItemsGivesNoItem();
};

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::logicFiresModifiedOnlyForAnotherScene()
{
  vtkNew<vtkOrvexSubjectHierarchyModuleLogic> logic;
  vtkNew<vtkKivoScene> first;
  vtkNew<vtkKivoScene> second;
  // Attached before the first scene is set, so that the change from no scene to a scene is counted
  // as well.
  halvaneVTKEventCounter modified(logic, vtkCommand::ModifiedEvent);
  logic->SetKivoScene(first);
  QCOMPARE(modified.Count, 1);
  // Setting the scene it already has must not fire again, so the count stays at 1.
  logic->SetKivoScene(first);
  QCOMPARE(modified.Count, 1);
  logic->SetKivoScene(second);
  QCOMPARE(modified.Count, 2);
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::dicomTagLevels_data()
{
  // Each tag is put to both lookups, so a name that sits in the wrong list, or in both, fails its
  // row.
  QTest::addColumn<QString>("tag");
  QTest::addColumn<bool>("patient");
  QTest::addColumn<bool>("study");
  QTest::newRow("patient name is a patient tag") << "PatientName" << true << false;
  QTest::newRow("patient comments are a patient tag") << "PatientComments" << true << false;
  QTest::newRow("study date is a study tag") << "StudyDate" << false << true;
  QTest::newRow("study instance UID is a study tag") << "StudyInstanceUID" << false << true;
  QTest::newRow("series number is neither") << "SeriesNumber" << false << false;
  QTest::newRow("empty name is neither") << "" << false << false;
}

void vtkOrvexSubjectHierarchyModuleLogicTest::dicomTagLevels()
{
  QFETCH(QString, tag);
  QFETCH(bool, patient);
  QFETCH(bool, study);
  QCOMPARE(vtkOrvexSubjectHierarchyModuleLogic::IsPatientTag(tag.toStdString()), patient);
  QCOMPARE(vtkOrvexSubjectHierarchyModuleLogic::IsStudyTag(tag.toStdString()), study);
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::transformBranch_data()
{
  // The last column is the point stored in the model, not its world position, because only the
  // stored point shows whether the old transform went into the data.
  QTest::addColumn<bool>("useTransform");
  QTest::addColumn<bool>("harden");
  QTest::addColumn<bool>("underTransform");
  QTest::addColumn<Point>("modelPoint");

  // The model sits under a translation by (10, 0, 0); T translates by (0, 5, 0).
  QTest::newRow("no transform without hardening removes the parent transforms")
    << false << false << false << Point{ 1, 2, 3 };
  // Hardening adds the old translation to the point, (1 + 10, 2, 3) = (11, 2, 3), and with no new
  // parent this is also the world position.
  QTest::newRow("no transform with hardening keeps world positions and removes them")
    << false << true << false << Point{ 11, 2, 3 };
  // The stored point becomes (11, 2, 3) as in the row before; T then acts on top of it, so the
  // world position is (11, 7, 3).
  QTest::newRow("a transform with hardening keeps the old world position under T")
    << true << true << true << Point{ 11, 2, 3 };
  // The old translation is dropped without a trace: the stored point stays (1, 2, 3) and T alone
  // places it at (1, 7, 3).
  QTest::newRow("a transform without hardening replaces the old one")
    << true << false << true << Point{ 1, 2, 3 };
}

void vtkOrvexSubjectHierarchyModuleLogicTest::transformBranch()
{
  QFETCH(bool, useTransform);
  QFETCH(bool, harden);
  QFETCH(bool, underTransform);
  QFETCH(Point, modelPoint);

  HierarchyScene s;
  vtkIdType folder = s.SH->CreateFolderItem(s.Root(), "Anatomy");
  // The model sits one folder deeper than the volume, so the call has to reach the whole branch
  // and not just the direct children.
  vtkIdType subfolder = s.SH->CreateFolderItem(folder, "Deeper");
  vtkKivoModelNode* model = s.AddModel("Skull", subfolder);
  vtkKivoScalarVolumeNode* volume = s.AddVolume("Head", folder);
  vtkKivoModelNode* outside = s.AddModel("Outside", s.Root());
  // Neither transform gets an item in the folder, so both are outside the branch and must not be
  // moved themselves.
  auto* old = s.AddTranslation("Old", { 10, 0, 0 });
  auto* t = s.AddTranslation("T", { 0, 5, 0 });
  model->SetAndObserveTransformNodeID(old->GetID());
  // Shares its parent transform with the model, which shows that hardening or moving the model
  // leaves other users of that transform alone.
  outside->SetAndObserveTransformNodeID(old->GetID());

  // A null transform asks for the branch to be taken out of its parent transforms.
  bool done = vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(
    s.SH, folder, useTransform ? t : nullptr, harden);

  QVERIFY(done);
  // The whole branch is handled in one batch, however many nodes it holds.
  QCOMPARE(s.Batches->Count, 1);
  QCOMPARE(s.Errors->Count, 0);
  std::string expectedParent = underTransform ? t->GetID() : "";
  QCOMPARE(ParentID(model), expectedParent);
  // The volume had no parent transform before, yet it must follow the requested parent just like
  // the model.
  QCOMPARE(ParentID(volume), expectedParent);
  QCOMPARE(FirstPoint(model), modelPoint);
  // Outside the branch nothing changes.
  QCOMPARE(ParentID(outside), std::string(old->GetID()));
  // The extra parentheses keep the commas of the braced list from being read as macro argument
  // separators.
  QCOMPARE(FirstPoint(outside), (Point{ 1, 2, 3 }));
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::everyNodeIsHardenedBeforeAnyMoves()
{
  // A transform of the branch and a model under it: hardening the model after its transform
  // was put under T would take T into its points as well.
  HierarchyScene s;
  vtkIdType folder = s.SH->CreateFolderItem(s.Root(), "Case");
  // Inner is both a node of the branch, to be moved under T, and the parent of a model in it, to
  // be hardened into that model.
  auto* inner = s.AddTranslation("Inner", { 10, 0, 0 }, folder);
  vtkKivoModelNode* model = s.AddModel("Skull", folder);
  vtkKivoModelNode* alreadyUnderT = s.AddModel("Jaw", folder);
  auto* t = s.AddTranslation("T", { 0, 5, 0 });
  model->SetAndObserveTransformNodeID(inner->GetID());
  // Already under the requested parent, so it must be spared the hardening that the other model
  // gets.
  alreadyUnderT->SetAndObserveTransformNodeID(t->GetID());

  QVERIFY(vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(s.SH, folder, t, true));

  // Only Inner is in the data: (1 + 10, 2, 3). Had Inner been moved under T first, hardening would
  // have added (10, 5, 0) and stored (11, 7, 3).
  QCOMPARE(FirstPoint(model), (Point{ 11, 2, 3 }));
  // T is applied once, through the parent: (11, 2 + 5, 3). With the wrong order it would count
  // twice and give (11, 12, 3).
  QCOMPARE(FirstPointInWorld(model), (Point{ 11, 7, 3 }));
  QCOMPARE(ParentID(inner), std::string(t->GetID()));
  // A node that already is under T keeps its data: T is not applied twice.
  QCOMPARE(FirstPoint(alreadyUnderT), (Point{ 1, 2, 3 }));
  // Its parent link is T before and after, so the unchanged stored point also means an unchanged
  // world position.
  QCOMPARE(ParentID(alreadyUnderT), std::string(t->GetID()));
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::transformInsideTheBranchIsLeftAlone()
{
  HierarchyScene s;
  vtkIdType folder = s.SH->CreateFolderItem(s.Root(), "Case");
  auto* above = s.AddTranslation("Above", { 0, 0, 1 });
  // T has an item in the folder, so it turns up among the nodes that are to be put under T.
  auto* t = s.AddTranslation("T", { 0, 5, 0 }, folder);
  // Above gives T a parent that a wrong move or a hardening would remove.
  t->SetAndObserveTransformNodeID(above->GetID());
  vtkKivoModelNode* model = s.AddModel("Skull", folder);

  // The first pass puts the model under T without hardening. The second meets a model whose parent
  // is T already, so asking for hardening must change no parent.
  for (bool harden : { false, true })
  {
    QVERIFY(vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(s.SH, folder, t, harden));
    QCOMPARE(ParentID(t), std::string(above->GetID()));
    QCOMPARE(ParentID(model), std::string(t->GetID()));
  }
  QCOMPARE(s.Errors->Count, 0);
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::transformIsNeverPutUnderItsOwnDescendant()
{
  HierarchyScene s;
  vtkIdType folder = s.SH->CreateFolderItem(s.Root(), "Case");
  // The transform tree is Grandparent, Parent, T from top to bottom. The two upper ones get items
  // in the folder while T does not, so the branch holds both ancestors of the requested parent.
  auto* grandparent = s.AddTranslation("Grandparent", { 1, 0, 0 }, folder);
  auto* parent = s.AddTranslation("Parent", { 0, 1, 0 });
  auto* t = s.AddTranslation("T", { 0, 0, 1 });
  parent->SetAndObserveTransformNodeID(grandparent->GetID());
  t->SetAndObserveTransformNodeID(parent->GetID());
  // Gives Parent its place in the folder; AddTranslation was called without one.
  s.SH->CreateItem(folder, parent);
  vtkKivoModelNode* model = s.AddModel("Skull", folder);

  // The result is false because two nodes are refused, although the model is still moved.
  QVERIFY(!vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(s.SH, folder, t, false));

  // Both ancestors of T stay where they were; the rest of the branch is done.
  QCOMPARE(ParentID(grandparent), std::string());
  QCOMPARE(ParentID(parent), std::string(grandparent->GetID()));
  QCOMPARE(ParentID(t), std::string(parent->GetID()));
  QCOMPARE(ParentID(model), std::string(t->GetID()));
  // One error for each refused ancestor, so the indirect one counts as well as the direct one.
  QCOMPARE(s.Errors->Count, 2);
  QVERIFY(s.Errors->LastText.find("descendant") != std::string::npos);
  // Refusals happen inside the batch, which is still opened just once.
  QCOMPARE(s.Batches->Count, 1);
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::hardenTransformOnBranch()
{
  HierarchyScene s;
  vtkIdType folder = s.SH->CreateFolderItem(s.Root(), "Case");
  vtkIdType subfolder = s.SH->CreateFolderItem(folder, "Deeper");
  // Two different transforms at two folder depths show that each node is hardened with its own
  // parent.
  auto* shift = s.AddTranslation("Shift", { 10, 0, 0 });
  auto* lift = s.AddTranslation("Lift", { 0, 0, 5 });
  vtkKivoModelNode* shifted = s.AddModel("Shifted", folder);
  vtkKivoModelNode* lifted = s.AddModel("Lifted", subfolder);
  vtkKivoModelNode* plain = s.AddModel("Plain", folder);
  vtkKivoModelNode* outside = s.AddModel("Outside", s.Root());
  shifted->SetAndObserveTransformNodeID(shift->GetID());
  lifted->SetAndObserveTransformNodeID(lift->GetID());
  outside->SetAndObserveTransformNodeID(shift->GetID());

  QVERIFY(vtkOrvexSubjectHierarchyModuleLogic::HardenTransformOnBranch(s.SH, folder));

  QCOMPARE(s.Batches->Count, 1);
  // A hardened node is left without a parent, otherwise the translation would act a second time.
  QCOMPARE(ParentID(shifted), std::string());
  QCOMPARE(ParentID(lifted), std::string());
  QCOMPARE(FirstPoint(shifted), (Point{ 11, 2, 3 }));
  // Lift adds (0, 0, 5) to (1, 2, 3), which gives (1, 2, 8).
  QCOMPARE(FirstPoint(lifted), (Point{ 1, 2, 8 }));
  // Had no parent transform, so there was nothing to harden and the call still counts as a
  // success.
  QCOMPARE(FirstPoint(plain), (Point{ 1, 2, 3 }));
  // Hardening Shift into one model does not remove it from another that lies outside the branch.
  QCOMPARE(ParentID(outside), std::string(shift->GetID()));
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::invalidInputIsRefused_data()
{
  // The rows pair each kind of bad input with each of the two branch methods, which have to refuse
  // it in the same way.
  QTest::addColumn<bool>("withHierarchy");
  QTest::addColumn<bool>("validItem");
  QTest::addColumn<bool>("harden");
  QTest::newRow("null hierarchy, transform") << false << true << false;
  QTest::newRow("null hierarchy, harden") << false << true << true;
  QTest::newRow("invalid item, transform") << true << false << false;
  QTest::newRow("invalid item, harden") << true << false << true;
}

void vtkOrvexSubjectHierarchyModuleLogicTest::invalidInputIsRefused()
{
  QFETCH(bool, withHierarchy);
  QFETCH(bool, validItem);
  QFETCH(bool, harden);
  std::optional<QuietWarnings> quiet; // errors of a hierarchy node are observed, not printed
  // Silence is limited to the rows without a hierarchy. VTK's error macros emit nothing while the
  // global display is off, so with it off in the other rows the error counter would stay at 0 and
  // the last check would fail.
  if (!withHierarchy)
  {
    quiet.emplace();
  }
  HierarchyScene s;
  vtkKivoModelNode* model = s.AddModel("Skull", s.Root());
  auto* shift = s.AddTranslation("Shift", { 10, 0, 0 });
  model->SetAndObserveTransformNodeID(shift->GetID());
  vtkKivoSubjectHierarchyNode* sh = withHierarchy ? s.SH : nullptr;
  // Item 0 is the invalid ID.
  vtkIdType item = validItem ? s.Item(model) : 0;

  bool done = harden ? vtkOrvexSubjectHierarchyModuleLogic::HardenTransformOnBranch(sh, item)
                     : vtkOrvexSubjectHierarchyModuleLogic::TransformBranch(sh, item, nullptr);
  QVERIFY(!done);
  // A refused call must leave the model under Shift.
  QCOMPARE(ParentID(model), std::string(shift->GetID()));
  // The input is checked before a batch is started, so refused calls cause no batch at all.
  QCOMPARE(s.Batches->Count, 0);
  // Without a hierarchy node there is no object to raise an error on; only a generic warning is
  // given, which this counter does not see.
  QCOMPARE(s.Errors->Count > 0, withHierarchy);
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::cloneOfVolumeSharesNothing()
{
  HierarchyScene s;
  vtkIdType folder = s.SH->CreateFolderItem(s.Root(), "Case");
  vtkKivoScalarVolumeNode* volume = s.AddVolume("Head", folder);
  vtkIdType item = s.Item(volume);
  // A plain and a DICOM attribute, since a clone has to carry both kinds.
  s.SH->SetItemAttribute(item, "Modality", "CT");
  s.SH->SetItemAttribute(item, "DICOM.SeriesNumber", "7");
  int nodesBefore = s.Scene->GetNumberOfNodes();

  vtkIdType cloneItem = vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(s.SH, item);

  QVERIFY(cloneItem != 0);
  QCOMPARE(s.Batches->Count, 1);
  // The clone is placed beside its original, so the folder now has two children.
  QCOMPARE(s.SH->GetItemParent(cloneItem), folder);
  QCOMPARE(s.SH->GetNumberOfItemChildren(folder), 2);
  auto* clone = vtkKivoScalarVolumeNode::SafeDownCast(s.SH->GetItemDataNode(cloneItem));
  QVERIFY(clone && clone != volume);
  QCOMPARE(std::string(clone->GetName()), std::string("Head Copy"));
  QCOMPARE(s.SH->GetItemAttribute(cloneItem, "Modality"), std::string("CT"));
  QCOMPARE(s.SH->GetItemAttribute(cloneItem, "DICOM.SeriesNumber"), std::string("7"));
  // The node, one display node and one storage node are new.
  QCOMPARE(s.Scene->GetNumberOfNodes(), nodesBefore + 3);

  vtkImageData* original = volume->GetImageData();
  vtkImageData* copy = clone->GetImageData();
  QVERIFY(copy && copy != original);
  // Image objects can be distinct and still share one scalar array, so the arrays are compared by
  // address too.
  QVERIFY(copy->GetPointData()->GetScalars() != original->GetPointData()->GetScalars());
  QCOMPARE(copy->GetNumberOfPoints(), original->GetNumberOfPoints());
  for (vtkIdType i = 0; i < original->GetNumberOfPoints(); ++i)
  {
    QCOMPARE(copy->GetPointData()->GetScalars()->GetTuple1(i),
             original->GetPointData()->GetScalars()->GetTuple1(i));
  }

  QVERIFY(clone->GetDisplayNode() && clone->GetDisplayNode() != volume->GetDisplayNode());
  // Exactly one, even if the clone was given a display node when it joined the scene.
  QCOMPARE(clone->GetNumberOfDisplayNodes(), 1);
  vtkKivoStorageNode* storage = clone->GetStorageNode();
  QVERIFY(storage && storage != volume->GetStorageNode());
  QCOMPARE(clone->GetNumberOfStorageNodes(), 1);
  // With the original's file name still set, saving the clone would write over the original's
  // file.
  QVERIFY(!storage->GetFileName());
  QCOMPARE(storage->GetNumberOfFileNames(), 0);
  // The names are cleared on the copy only.
  QVERIFY(volume->GetStorageNode()->GetFileName());

  // Changing the clone leaves the original alone.
  copy->GetPointData()->GetScalars()->SetTuple1(0, 200);
  QCOMPARE(original->GetPointData()->GetScalars()->GetTuple1(0), 0.0);
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::cloneNames_data()
{
  // Both lists run in step, one entry for each clone made in turn. An empty given name stands for
  // no name.
  QTest::addColumn<QStringList>("givenNames");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("the postfix is appended") << QStringList{ "" } << QStringList{ "Head Copy" };
  QTest::newRow("a taken name is made unique")
    << QStringList{ "", "" } << QStringList{ "Head Copy", "Head Copy_1" };
  // Uniqueness is enforced for generated names only, so the same given name may occur twice.
  QTest::newRow("a given name is used as is")
    << QStringList{ "Mine", "Mine" } << QStringList{ "Mine", "Mine" };
}

void vtkOrvexSubjectHierarchyModuleLogicTest::cloneNames()
{
  QFETCH(QStringList, givenNames);
  QFETCH(QStringList, names);
  // The expected names in the table spell the postfix out, so its value is pinned here.
  QCOMPARE(std::string(vtkOrvexSubjectHierarchyModuleLogic::CLONED_NODE_NAME_POSTFIX),
           std::string(" Copy"));
  HierarchyScene s;
  vtkIdType item = s.Item(s.AddVolume("Head", s.Root()));
  // Every round clones the first volume again, not the last clone; hence Head Copy_1 and not a
  // name with two postfixes.
  for (int i = 0; i < givenNames.size(); ++i)
  {
    // Kept in a local because constData points into it and has to stay valid during the call.
    QByteArray given = givenNames[i].toUtf8();
    vtkIdType clone = vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(
      s.SH, item, given.isEmpty() ? nullptr : given.constData());
    QCOMPARE(QString::fromStdString(s.SH->GetItemName(clone)), names[i]);
  }
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::cloneOfFolderHoldsClonesOfItsChildren()
{
  HierarchyScene s;
  vtkIdType folder = s.SH->CreateFolderItem(s.Root(), "Case");
  s.SH->SetItemAttribute(folder, "Color", "red");
  vtkKivoModelNode* skull = s.AddModel("Skull", folder);
  vtkKivoScalarVolumeNode* head = s.AddVolume("Head", folder);

  vtkIdType clone = vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(s.SH, folder);

  QVERIFY(clone != 0);
  // Cloning goes down to the children, but the nested steps run inside the one batch of the outer
  // call.
  QCOMPARE(s.Batches->Count, 1);
  QCOMPARE(s.SH->GetItemParent(clone), s.Root());
  QCOMPARE(s.SH->GetItemName(clone), std::string("Case Copy"));
  // The level makes an item without a data node a folder, so it must be carried over.
  QVERIFY(s.SH->IsItemLevel(clone, "Folder"));
  QCOMPARE(s.SH->GetItemAttribute(clone, "Color"), std::string("red"));
  std::vector<vtkIdType> children;
  s.SH->GetItemChildren(clone, children);
  QCOMPARE(children.size(), size_t(2));
  // Children are cloned in their original order, so the skull comes first and the head second.
  vtkKivoNode* skullClone = s.SH->GetItemDataNode(children[0]);
  vtkKivoNode* headClone = s.SH->GetItemDataNode(children[1]);
  QVERIFY(skullClone && skullClone != skull && skullClone->IsA("vtkKivoModelNode"));
  QVERIFY(headClone && headClone != head && headClone->IsA("vtkKivoScalarVolumeNode"));
  // Each child gets the postfix on its own name, not on the folder's.
  QCOMPARE(std::string(skullClone->GetName()), std::string("Skull Copy"));
  QCOMPARE(std::string(headClone->GetName()), std::string("Head Copy"));
  // The originals stay in the original folder.
  QCOMPARE(s.SH->GetNumberOfItemChildren(folder), 2);
}

//----------------------------------------------------------------------------
void vtkOrvexSubjectHierarchyModuleLogicTest::cloneOfInvalidItemsGivesNoItem_data()
{
  QTest::addColumn<bool>("withHierarchy");
  // Items are named by a word because the table is filled before a scene with real IDs exists.
  QTest::addColumn<QString>("item");
  QTest::newRow("the scene item") << true << "scene";
  QTest::newRow("the invalid item") << true << "invalid";
  QTest::newRow("an unknown item") << true << "unknown";
  // The item is valid in this row, so the refusal can only come from the missing hierarchy node.
  QTest::newRow("no hierarchy node") << false << "volume";
}

void vtkOrvexSubjectHierarchyModuleLogicTest::cloneOfInvalidItemsGivesNoItem()
{
  QFETCH(bool, withHierarchy);
  QFETCH(QString, item);
  std::optional<QuietWarnings> quiet;
  if (!withHierarchy)
  {
    // Declared ahead of the scene, the guard is destroyed after it.
    quiet.emplace();
  }
  HierarchyScene s;
  vtkIdType volume = s.Item(s.AddVolume("Head", s.Root()));
  int nodesBefore = s.Scene->GetNumberOfNodes();
  // 9999 stands for an ID that no item of this small scene has.
  vtkIdType itemID = item == "scene"     ? s.Root()
                     : item == "unknown" ? 9999
                     : item == "volume"  ? volume
                                         : 0;

  vtkIdType clone = vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(
    withHierarchy ? s.SH : nullptr, itemID);

  QCOMPARE(clone, vtkIdType(0));
  QCOMPARE(s.Scene->GetNumberOfNodes(), nodesBefore);
  // The count under the root shows that no stray item is left behind either.
  QCOMPARE(s.SH->GetNumberOfItemChildren(s.Root()), 1);
}

// Runs the tests without a GUI, so no display is needed. The moc file has to be included here
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(vtkOrvexSubjectHierarchyModuleLogicTest)
#include "vtkOrvexSubjectHierarchyModuleLogicTest.moc"
