// Segment writes of the effect base on a real segmentation in a real scene with a subject
// hierarchy, judged by voxels: segment A is edited, D shares A's labelmap layer, B and C share
// the other layer. On a 10 x 10 x 10 grid of 1 mm voxels every segment and modifier fills whole
// planes of constant x: A 0-1, D 2-3, B 4-5, C 6-7.

#include "qOrvexSegmentEditorAbstractEffect.h"

#include "halvaneVTKOutputRecorder.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexSegmentEditorTestingEditor.h"
#include "qOrvexSegmentEditorTestingEffect.h"
#include "vtkKivoSegmentationTesting.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegmentationConverter.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// The core application with its render pauses counted.
class RenderCountingApplication : public qOrvexCoreApplication
{
public:
  using qOrvexCoreApplication::qOrvexCoreApplication;
  // Neither override calls the base class, so nothing is really paused; the tests only compare how
  // often each was called.
  void pauseRender() override { ++this->Pauses; }
  void resumeRender() override { ++this->Resumes; }
  int Pauses = 0;
  int Resumes = 0;
};

// The cast holds because main() creates a RenderCountingApplication before it runs the tests.
RenderCountingApplication* application()
{
  return static_cast<RenderCountingApplication*>(qOrvexCoreApplication::application());
}

/// Planes written "x0-x1" or "x".
void planeRange(const QString& planes, int& x0, int& x1)
{
  // Without a dash the list has one entry, which is both first and last: "8" gives 8 and 8, "5-8"
  // gives 5 and 8.
  const QStringList bounds = planes.split('-');
  x0 = bounds.first().toInt();
  x1 = bounds.last().toInt();
}

/// Sets the planes of the image (its own index space) to 1.
void drawPlanes(vtkImageData* image, const QString& planes)
{
  int x0 = 0, x1 = -1;
  planeRange(planes, x0, x1);
  vtkKivoSegmentationTestingFill(image, x0, x1, 1);
}

/// Source intensity of each x plane, around the range 100..200 the intensity cases use.
const double PlaneIntensity[10] = { 0, 0, 99, 100, 150, 200, 201, 0, 0, 0 };

// planes() reports in this order, so expected lists are read by position: A, B, C, D, although D
// lies in A's layer.
const char* const SegmentIDs[] = { "A", "B", "C", "D" };

// This is the tail of the message: one test's handler looks for it with endsWith, and
// ignoreMessage matches it up to the end of the line.
const char* const AddFailed = ": Failed to add modifier labelmap to selected segment";

/// What the failed-Set case takes away from a segment until the failure is reported.
vtkSmartPointer<vtkDataObject>& takenLabelmap()
{
  // The callbacks of the failed-Set case are lambdas turned into plain function pointers and
  // cannot capture, so they share state through function statics. The smart pointer keeps the
  // labelmap alive while no segment holds it.
  static vtkSmartPointer<vtkDataObject> labelmap;
  return labelmap;
}
vtkSegment*& takenFrom()
{
  // Set when the labelmap is taken and null again once it has been given back.
  static vtkSegment* segment = nullptr;
  return segment;
}
QtMessageHandler& previousHandler()
{
  // Messages must be passed on to this handler, or Qt Test would not see the ones that the test
  // expects.
  static QtMessageHandler handler = nullptr;
  return handler;
}
} // namespace

// Each test starts from the scene that init() builds, draws or fills a modifier, passes it to the
// effect's write methods and then checks the outcome: the planes each segment holds, the status,
// the place in the subject hierarchy or the render pauses. Because each segment fills whole planes
// of x, a short list of plane numbers describes all its voxels.
class qOrvexSegmentEditorAbstractEffectModificationTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test runs init() and cleanup() around every test function and every data row, so no row
  // sees the edits of another.
  void init();
  void cleanup();

  void writesFollowTheEditorSettings_data();
  void writesFollowTheEditorSettings();
  void setEmptiesExactlyTheSegmentWhateverTheModifierGrid();
  void failedSetPutsThePreviousVoxelsBack();
  void intensityRangeNeedsTheModifierOnTheSourceGrid();
  void statusShowsWork_data();
  void statusShowsWork();
  void segmentationMovesBesideItsSourceVolume();
  void refusedCallsOnlyResetTheModifier_data();
  void refusedCallsOnlyResetTheModifier();
  void extentListNeedsSixValues();

private:
  /// The planes of A, B, C and D.
  QStringList planes() const;
  vtkSegment* segment(const char* id) const;

  // Created in init() and deleted in cleanup(), like Editor and Effect. The node pointers below
  // come from its scene; cleanup() does not delete them, and they must not be used once the
  // fixture is gone.
  vtkKivoSegmentationTestingScene* Fixture = nullptr;
  vtkKivoSegmentEditorNode* EditorNode = nullptr;
  vtkKivoScalarVolumeNode* SourceVolume = nullptr;
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // The hierarchy item that holds the source volume, and the parent expected for the segmentation
  // after a successful write.
  vtkIdType Study = 0;
  qOrvexSegmentEditorTestingEditor* Editor = nullptr;
  qOrvexSegmentEditorTestingEffect* Effect = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::init()
{
  // The shared fixture's segmentation is replaced by the four segments of this test.
  this->Fixture = new vtkKivoSegmentationTestingScene;
  vtkKivoScene* scene = this->Fixture->Scene;
  vtkKivoSegmentationNode* node = this->Fixture->Node;
  vtkSegmentation* segmentation = node->GetSegmentation();
  segmentation->RemoveAllSegments();

  this->SourceVolume =
    vtkKivoScalarVolumeNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoScalarVolumeNode"));
  vtkNew<vtkImageData> voxels;
  voxels->SetDimensions(10, 10, 10);
  voxels->AllocateScalars(VTK_SHORT, 1);
  // One intensity per plane makes the intensity mask select whole planes: 100..200 admits planes
  // 3, 4 and 5 (100, 150, 200), while planes 2 (99) and 6 (201) fall just outside.
  for (int x = 0; x < 10; ++x)
  {
    vtkKivoSegmentationTestingFill(voxels, x, x, PlaneIntensity[x]);
  }
  this->SourceVolume->SetAndObserveImageData(voxels);
  // Segmentation and source volume get the same grid, so a plane number means the same place in
  // both.
  QVERIFY(node->SetReferenceImageGeometryParameterFromVolumeNode(this->SourceVolume));

  // Label values need to differ only within a layer: A and D use 1 and 2 in the first image, B and
  // C use 1 and 2 in the second.
  auto first = vtkKivoSegmentationTestingImage(0, 9);
  vtkKivoSegmentationTestingFill(first, 0, 1, 1);
  vtkKivoSegmentationTestingFill(first, 2, 3, 2);
  auto second = vtkKivoSegmentationTestingImage(0, 9);
  vtkKivoSegmentationTestingFill(second, 4, 5, 1);
  vtkKivoSegmentationTestingFill(second, 6, 7, 2);
  const struct
  {
    const char* Id;
    int Label;
    vtkOrientedImageData* Layer;
  } segments[] = { { "A", 1, first }, { "B", 1, second }, { "C", 2, second }, { "D", 2, first } };
  for (const auto& entry : segments)
  {
    vtkNew<vtkSegment> segment;
    segment->SetName(entry.Id);
    segment->SetLabelValue(entry.Label);
    // Giving the same image object to two segments is what makes them share a layer; the check
    // after the loop expects two layers for the four segments.
    segment->AddRepresentation("Binary labelmap", entry.Layer);
    QVERIFY(segmentation->AddSegment(segment, entry.Id));
  }
  QCOMPARE(segmentation->GetNumberOfLayers(), 2);
  // This starting state is also what the tests of refused and failed writes expect to find
  // afterwards.
  QCOMPARE(this->planes(), QStringList({ "0,1", "4,5", "6,7", "2,3" }));

  // The source volume sits in a study, the segmentation under the scene.
  this->Hierarchy = vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene);
  QVERIFY(this->Hierarchy);
  const vtkIdType patient =
    this->Hierarchy->CreateSubjectItem(this->Hierarchy->GetSceneItemID(), "Patient");
  this->Study = this->Hierarchy->CreateStudyItem(patient, "Study");
  QVERIFY(this->Hierarchy->CreateItem(this->Study, this->SourceVolume));
  // Starting outside the study lets one test see the segmentation move there, and the refused
  // calls show that it stays put.
  QVERIFY(this->Hierarchy->CreateItem(this->Hierarchy->GetSceneItemID(), node));

  this->EditorNode =
    vtkKivoSegmentEditorNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoSegmentEditorNode"));
  this->EditorNode->SetAndObserveSegmentationNode(node);
  this->EditorNode->SetAndObserveSourceVolumeNode(this->SourceVolume);
  this->EditorNode->SetSelectedSegmentID("A");
  // The range has no effect until a test turns the intensity mask on: plane 8 has intensity 0, yet
  // the rows without the mask can write to it.
  this->EditorNode->SetSourceVolumeIntensityMaskRange(100, 200);
  this->Editor = new qOrvexSegmentEditorTestingEditor;
  this->Editor->setParameterSetNode(this->EditorNode);
  this->Effect = new qOrvexSegmentEditorTestingEffect("Paint");
  this->Editor->setUpEffect(this->Effect);
  // The application outlives the single tests, so its counters are reset here, last, to leave out
  // earlier tests and the setup above.
  application()->Pauses = 0;
  application()->Resumes = 0;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::cleanup()
{
  // Objects go in the reverse order of their creation, as the effect was set up by the editor and
  // the editor refers to a node of the fixture's scene. The pointers are cleared so that, if
  // init() returns early at a failed check, a later delete meets null and does nothing.
  delete this->Effect;
  this->Effect = nullptr;
  delete this->Editor;
  this->Editor = nullptr;
  delete this->Fixture;
  this->Fixture = nullptr;
}

//-----------------------------------------------------------------------------
QStringList qOrvexSegmentEditorAbstractEffectModificationTest::planes() const
{
  // The result has one string per segment with its plane numbers separated by commas, such as
  // "0,1"; a segment without voxels gives an empty string.
  QStringList result;
  for (const char* id : SegmentIDs)
  {
    result << vtkKivoSegmentationTestingPlanes(this->Fixture->Node, id);
  }
  return result;
}

//-----------------------------------------------------------------------------
vtkSegment* qOrvexSegmentEditorAbstractEffectModificationTest::segment(const char* id) const
{
  return this->Fixture->Node->GetSegmentation()->GetSegment(id);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::writesFollowTheEditorSettings_data()
{
  using Effect = qOrvexSegmentEditorAbstractEffect;
  QTest::addColumn<QString>("modifierPlanes");
  QTest::addColumn<int>("mode");
  // The rows use 0 for no masking and 5 for editing inside maskSegment.
  QTest::addColumn<int>("maskMode");
  QTest::addColumn<QString>("maskSegment");
  QTest::addColumn<bool>("intensityMask");
  // The rows use 0 to overwrite all segments, 1 to overwrite the visible ones and 2 to overwrite
  // none.
  QTest::addColumn<int>("overwriteMode");
  QTest::addColumn<QStringList>("hidden");
  QTest::addColumn<bool>("bypassMasking");
  QTest::addColumn<QList<int>>("extent");
  // Planes of A, B, C, D afterwards.
  QTest::addColumn<QStringList>("expected");

  // Every maximum is below its minimum, which selects the whole modifier; the last row shows that
  // one such pair is enough.
  const QList<int> whole{ 0, -1, 0, -1, 0, -1 };
  const QStringList none;
  QTest::newRow("add without masking or overwriting takes exactly the modifier")
    << "8" << int(Effect::ModificationModeAdd) << 0 << "" << false << 2 << none << false << whole
    << QStringList{ "0,1,8", "4,5", "6,7", "2,3" };
  // Plane 5 belongs to B, so A gains it and B is left with 4.
  QTest::newRow("add overwriting all takes the voxels from a segment of another layer")
    << "5" << int(Effect::ModificationModeAdd) << 0 << "" << false << 0 << none << false << whole
    << QStringList{ "0,1,5", "4", "6,7", "2,3" };
  // Plane 5 is B's and plane 6 is C's, in one layer. B loses 5 but hidden C keeps 6, so voxels
  // have to be cleared by segment, not for the layer as a whole.
  QTest::newRow("add overwriting visible segments keeps a hidden one sharing that layer")
    << "5-6" << int(Effect::ModificationModeAdd) << 0 << "" << false << 1 << QStringList{ "C" }
    << false << whole << QStringList{ "0,1,5,6", "4", "6,7", "2,3" };
  // The overwrite mode is still 0 here, but the bypass flag wins: B and C keep planes 5 and 6
  // although A now has them too.
  QTest::newRow("add bypassing masking changes no other segment")
    << "5-6" << int(Effect::ModificationModeAdd) << 0 << "" << false << 0 << none << true << whole
    << QStringList{ "0,1,5,6", "4,5", "6,7", "2,3" };
  // A and D share a labelmap, where a voxel holds one label, so plane 3 changes from D to A.
  QTest::newRow("add overwrites a listed segment of its own layer")
    << "3" << int(Effect::ModificationModeAdd) << 0 << "" << false << 0 << none << false << whole
    << QStringList{ "0,1,3", "4,5", "6,7", "2" };
  // Afterwards both A and D contain plane 3. One labelmap cannot hold two labels in a voxel, so
  // the two can no longer share theirs.
  QTest::newRow("add overlaps an unlisted segment of its own layer")
    << "3" << int(Effect::ModificationModeAdd) << 0 << "" << false << 1 << QStringList{ "D" }
    << false << whole << QStringList{ "0,1,3", "4,5", "6,7", "2,3" };
  // Planes 1-4 cover one plane of A, both of D and one of B, so D ends up empty while C is not
  // touched.
  QTest::newRow("remove all takes the voxels from every segment, overwriting none")
    << "1-4" << int(Effect::ModificationModeRemoveAll) << 0 << "" << false << 2 << none << false
    << whole << QStringList{ "0", "5", "6,7", "" };
  // Of planes 1-4 A held only plane 1, so only that one goes to B; D keeps 2 and 3, which were
  // never removed from A.
  QTest::newRow("remove inside a mask segment gives the removed voxels to it")
    << "1-4" << int(Effect::ModificationModeRemove) << 5 << "B" << false << 2 << none << false
    << whole << QStringList{ "0", "1,4,5", "6,7", "2,3" };
  // Handing plane 1 back to the mask segment would undo the removal here, since that segment is A.
  QTest::newRow("remove inside the edited segment itself gives nothing back")
    << "1-4" << int(Effect::ModificationModeRemove) << 5 << "A" << false << 2 << none << false
    << whole << QStringList{ "0", "4,5", "6,7", "2,3" };
  QTest::newRow("set without masking replaces the segment")
    << "5-8" << int(Effect::ModificationModeSet) << 0 << "" << false << 2 << none << false << whole
    << QStringList{ "5,6,7,8", "4,5", "6,7", "2,3" };
  // The mask admits B's planes 4 and 5. Of the modifier's 5-8 only 5 gets in, and A's old planes 0
  // and 1 lie outside the mask and stay.
  QTest::newRow("set keeps the segment's voxels where the mask forbids editing")
    << "5-8" << int(Effect::ModificationModeSet) << 5 << "B" << false << 2 << none << false << whole
    << QStringList{ "0,1,5", "4,5", "6,7", "2,3" };
  // Plane 3 is taken from D in A's own layer and plane 4 from B in the other one.
  QTest::newRow("set overwriting all clears the modifier from both layers")
    << "3-4" << int(Effect::ModificationModeSet) << 0 << "" << false << 0 << none << false << whole
    << QStringList{ "3,4", "5", "6,7", "2" };
  QTest::newRow("intensity range admits 100 and 200, not 99 and 201")
    << "2-6" << int(Effect::ModificationModeAdd) << 0 << "" << true << 2 << none << false << whole
    << QStringList{ "0,1,3,4,5", "4,5", "6,7", "2,3" };
  // The x range 6-7 cuts planes 5 and 8 off the modifier.
  QTest::newRow("a sub-extent changes nothing outside it")
    << "5-8" << int(Effect::ModificationModeAdd) << 0 << "" << false << 2 << none << false
    << QList<int>{ 6, 7, 0, 9, 0, 9 } << QStringList{ "0,1,6,7", "4,5", "6,7", "2,3" };
  // Only the z pair 5, 4 is reversed, yet the valid x range 6-7 is ignored as well and all of 5-8
  // is written.
  QTest::newRow("an extent with a maximum below its minimum applies the whole modifier")
    << "5-8" << int(Effect::ModificationModeAdd) << 0 << "" << false << 2 << none << false
    << QList<int>{ 6, 7, 0, 9, 5, 4 } << QStringList{ "0,1,5,6,7,8", "4,5", "6,7", "2,3" };
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::writesFollowTheEditorSettings()
{
  QFETCH(QString, modifierPlanes);
  QFETCH(int, mode);
  QFETCH(int, maskMode);
  QFETCH(QString, maskSegment);
  QFETCH(bool, intensityMask);
  QFETCH(int, overwriteMode);
  QFETCH(QStringList, hidden);
  QFETCH(bool, bypassMasking);
  QFETCH(QList<int>, extent);
  QFETCH(QStringList, expected);

  this->EditorNode->SetMaskMode(maskMode);
  // The buffer behind qPrintable lives only until the end of this statement, so the pointer is
  // good for this call alone.
  this->EditorNode->SetMaskSegmentID(maskSegment.isEmpty() ? nullptr : qPrintable(maskSegment));
  this->EditorNode->SetSourceVolumeIntensityMask(intensityMask);
  this->EditorNode->SetOverwriteMode(overwriteMode);
  for (const QString& id : hidden)
  {
    this->Fixture->Display->SetSegmentVisibility(id.toStdString(), false);
  }

  // Effects draw into the editor's modifier.
  vtkOrientedImageData* modifier = this->Effect->defaultModifierLabelmap();
  QVERIFY(modifier);
  drawPlanes(modifier, modifierPlanes);
  vtkNew<vtkOrientedImageData> drawn;
  // The copy is taken before the write so that the comparison below can show that masks and
  // extents narrow what is written without changing the caller's image.
  drawn->DeepCopy(modifier);

  this->Effect->modifySelectedSegmentByLabelmap(
    modifier, qOrvexSegmentEditorAbstractEffect::ModificationMode(mode), extent, bypassMasking);

  QCOMPARE(this->planes(), expected);
  QVERIFY(vtkOrientedImageDataResample::IsEqual(modifier, drawn));
  // One write makes exactly one pause and one resume, however many segments it changes.
  QCOMPARE(application()->Pauses, 1);
  QCOMPARE(application()->Resumes, 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::
  setEmptiesExactlyTheSegmentWhateverTheModifierGrid()
{
  // Setting used to empty the segment through an image on the modifier's grid, so a modifier
  // on a shifted grid cleared the wrong voxels and the segment kept its old ones.
  vtkNew<vtkOrientedImageData> shifted;
  shifted->SetExtent(0, 9, 0, 9, 0, 9);
  // The grid now starts at x = 2, so A's planes 0 and 1 lie outside it and the emptying has to
  // reach beyond the modifier.
  shifted->SetOrigin(2, 0, 0);
  shifted->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  // AllocateScalars does not initialise the voxels, so they are cleared before drawing.
  shifted->GetPointData()->GetScalars()->Fill(0);
  drawPlanes(shifted, "3-4"); // x 5 and 6 in the segmentation's grid

  this->EditorNode->SetOverwriteMode(2);
  this->Effect->modifySelectedSegmentByLabelmap(
    shifted, qOrvexSegmentEditorAbstractEffect::ModificationModeSet);

  QCOMPARE(this->planes(), QStringList({ "5,6", "4,5", "6,7", "2,3" }));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::failedSetPutsThePreviousVoxelsBack()
{
  // A failed Set used to leave the segment empty. Here the modifier cannot go in once: an
  // observer of the emptying takes A's labelmap away, and it is given back when the failure
  // is reported.
  vtkSegment* a = this->segment("A");
  vtkNew<vtkCallbackCommand> takeAway;
  takeAway->SetClientData(a);
  takeAway->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData)
    {
      auto* segment = static_cast<vtkSegment*>(clientData);
      // Acts once, and only on an event whose call data is the ID "A"; with the labelmap already
      // taken it returns at once.
      if (takenLabelmap() || !callData || std::string(static_cast<char*>(callData)) != "A")
      {
        return;
      }
      // The labelmap is stored before it is removed, so a further event raised by the removal
      // would stop at the check above.
      takenLabelmap() = segment->GetRepresentation("Binary labelmap");
      takenFrom() = segment;
      segment->RemoveRepresentation("Binary labelmap");
    });
  vtkSegmentation* segmentation = this->Fixture->Node->GetSegmentation();
  const unsigned long observer =
    segmentation->AddObserver(vtkSegmentation::SegmentModified, takeAway);
  previousHandler() = qInstallMessageHandler(
    [](QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
      // The labelmap goes back while the failure is being logged, so that the effect has something
      // to restore the old voxels into. takenLabelmap stays set, which keeps the observer from
      // taking it a second time.
      if (takenLabelmap() && takenFrom() && message.endsWith(AddFailed))
      {
        takenFrom()->AddRepresentation("Binary labelmap", takenLabelmap());
        takenFrom() = nullptr;
      }
      previousHandler()(type, context, message);
    });

  vtkOrientedImageData* modifier = this->Effect->defaultModifierLabelmap();
  drawPlanes(modifier, "8");
  // Qt Test fails the test if an announced message does not arrive, so this line also demands the
  // error.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QString(AddFailed) + "$"));
  this->Effect->modifySelectedSegmentByLabelmap(
    modifier, qOrvexSegmentEditorAbstractEffect::ModificationModeSet);

  // The handler and the observer are removed before the checks, because a failing check returns
  // from the function and would leave them installed.
  qInstallMessageHandler(previousHandler());
  segmentation->RemoveObserver(observer);
  // Together these two checks show that the labelmap really was taken and given back, so the write
  // did fail on the way.
  QVERIFY(takenLabelmap());
  QVERIFY(!takenFrom());
  // Being static, the pointer would otherwise hold the labelmap beyond this test.
  takenLabelmap() = nullptr;
  QCOMPARE(this->planes(), QStringList({ "0,1", "4,5", "6,7", "2,3" }));
  // Nothing new went in, so the segment is not in progress either.
  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(a), 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::
  intensityRangeNeedsTheModifierOnTheSourceGrid()
{
  // The editor's own modifier is drawn on although another image is passed in, because it is the
  // editor's one that the refusal has to clear.
  vtkOrientedImageData* editorModifier = this->Effect->defaultModifierLabelmap();
  drawPlanes(editorModifier, "9");
  vtkNew<vtkOrientedImageData> shifted;
  shifted->SetExtent(0, 9, 0, 9, 0, 9);
  // Half a voxel of shift is enough to make the grid differ from the source volume's.
  shifted->SetOrigin(0.5, 0, 0);
  shifted->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  shifted->GetPointData()->GetScalars()->Fill(1);
  this->EditorNode->SetSourceVolumeIntensityMask(true);

  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(": Modifier labelmap should have the same geometry as the source volume$"));
  this->Effect->modifySelectedSegmentByLabelmap(
    shifted, qOrvexSegmentEditorAbstractEffect::ModificationModeAdd);

  QCOMPARE(this->planes(), QStringList({ "0,1", "4,5", "6,7", "2,3" }));
  vtkIdType count = 0;
  vtkDataArray* scalars = editorModifier->GetPointData()->GetScalars();
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    count += scalars->GetTuple1(i) != 0 ? 1 : 0;
  }
  QCOMPARE(count, vtkIdType(0));
  // Unlike the calls refused outright, which never pause, this one is turned down after rendering
  // was paused and still has to resume it.
  QCOMPARE(application()->Pauses, 1);
  QCOMPARE(application()->Resumes, 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::statusShowsWork_data()
{
  // Going by the row names, 0 is not started, 1 in progress, 2 completed and 3 flagged; a
  // successful write changes only 0.
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("writable");
  QTest::addColumn<int>("expected");
  QTest::newRow("not started becomes in progress") << 0 << true << 1;
  QTest::newRow("completed stays") << 2 << true << 2;
  QTest::newRow("flagged stays") << 3 << true << 3;
  QTest::newRow("a failed write leaves it not started") << 0 << false << 0;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::statusShowsWork()
{
  QFETCH(int, status);
  QFETCH(bool, writable);
  QFETCH(int, expected);

  vtkKivoSegmentationNode* node = this->Fixture->Node;
  std::string id = "A";
  if (!writable)
  {
    // Surfaces cannot take a labelmap.
    node = vtkKivoSegmentationNode::SafeDownCast(
      this->Fixture->Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Surfaces"));
    node->GetSegmentation()->SetSourceRepresentationName("Closed surface");
    vtkNew<vtkSphereSource> sphere;
    sphere->Update();
    vtkNew<vtkSegment> surface;
    surface->AddRepresentation("Closed surface", sphere->GetOutput());
    QVERIFY(node->GetSegmentation()->AddSegment(surface, "Sphere"));
    id = "Sphere";
    this->Hierarchy->CreateItem(this->Hierarchy->GetSceneItemID(), node);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QString(AddFailed) + "$"));
  }
  vtkSegment* edited = node->GetSegmentation()->GetSegment(id);
  vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(edited, status);
  vtkOrientedImageData* modifier = this->Effect->defaultModifierLabelmap();
  drawPlanes(modifier, "8");

  halvaneVTKOutputRecorder vtkOutput;
  // The segment is named explicitly because the unwritable case edits a node other than the one
  // selected in the editor.
  this->Effect->modifySegmentByLabelmap(node, id.c_str(), modifier,
                                        qOrvexSegmentEditorAbstractEffect::ModificationModeAdd);

  QCOMPARE(vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(edited), expected);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::segmentationMovesBesideItsSourceVolume()
{
  const vtkIdType segmentationItem = this->Hierarchy->GetItemByDataNode(this->Fixture->Node);
  // Checking the parent first makes sure that the later comparison sees a move caused by the
  // write.
  QCOMPARE(this->Hierarchy->GetItemParent(segmentationItem), this->Hierarchy->GetSceneItemID());

  vtkOrientedImageData* modifier = this->Effect->defaultModifierLabelmap();
  drawPlanes(modifier, "8");
  this->Effect->modifySelectedSegmentByLabelmap(
    modifier, qOrvexSegmentEditorAbstractEffect::ModificationModeAdd);

  QCOMPARE(this->Hierarchy->GetItemParent(segmentationItem), this->Study);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::refusedCallsOnlyResetTheModifier_data()
{
  QTest::addColumn<QString>("situation");
  QTest::addColumn<QString>("message");
  QTest::newRow("unknown segment") << "unknown segment"
                                   << ": Invalid segment";
  QTest::newRow("no segment selected") << "no segment selected"
                                       << ": Invalid segment";
  QTest::newRow("null segmentation") << "null segmentation"
                                     << ": Invalid segmentation";
  QTest::newRow("no parameter node") << "no parameter node"
                                     << ": Invalid segment editor parameter set node";
  QTest::newRow("null modifier")
    << "null modifier"
    << ": Cannot apply edit operation because modifier labelmap cannot be accessed";
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::refusedCallsOnlyResetTheModifier()
{
  QFETCH(QString, situation);
  QFETCH(QString, message);

  vtkOrientedImageData* editorModifier = this->Effect->defaultModifierLabelmap();
  drawPlanes(editorModifier, "8");
  // Kept apart from editorModifier so that the null case can still check that the editor's image
  // was cleared.
  vtkOrientedImageData* modifier = editorModifier;
  vtkKivoSegmentationNode* node = this->Fixture->Node;
  const char* id = "A";
  if (situation == "unknown segment")
  {
    id = "Z";
  }
  else if (situation == "no segment selected")
  {
    id = nullptr;
  }
  else if (situation == "null segmentation")
  {
    node = nullptr;
  }
  else if (situation == "no parameter node")
  {
    this->Effect->setParameterSetNode(nullptr);
  }
  else if (situation == "null modifier")
  {
    modifier = nullptr;
  }
  // Read right before the call: an unchanged time rules out even a write that would have left the
  // same voxels.
  const vtkMTimeType segmentationTime = this->Fixture->Node->GetSegmentation()->GetMTime();

  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(QRegularExpression::escape(message) + "$"));
  this->Effect->modifySegmentByLabelmap(node, id, modifier,
                                        qOrvexSegmentEditorAbstractEffect::ModificationModeAdd);

  QCOMPARE(this->Fixture->Node->GetSegmentation()->GetMTime(), segmentationTime);
  QCOMPARE(this->planes(), QStringList({ "0,1", "4,5", "6,7", "2,3" }));
  // Plane 8 was drawn as 1 above, so 0 shows that the refusal reset the modifier.
  QCOMPARE(editorModifier->GetScalarComponentAsDouble(8, 0, 0, 0), 0.0);
  QCOMPARE(application()->Pauses, 0);
  QCOMPARE(application()->Resumes, 0);
  const vtkIdType segmentationItem = this->Hierarchy->GetItemByDataNode(this->Fixture->Node);
  QCOMPARE(this->Hierarchy->GetItemParent(segmentationItem), this->Hierarchy->GetSceneItemID());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectModificationTest::extentListNeedsSixValues()
{
  vtkOrientedImageData* modifier = this->Effect->defaultModifierLabelmap();
  drawPlanes(modifier, "8");
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(" failed: extent must have 6 int values$"));
  // The list has five values, one short of the three pairs of minimum and maximum.
  this->Effect->modifySelectedSegmentByLabelmap(
    modifier, qOrvexSegmentEditorAbstractEffect::ModificationModeAdd, QList<int>{ 0, 9, 0, 9, 0 });

  QCOMPARE(this->planes(), QStringList({ "0,1", "4,5", "6,7", "2,3" }));
  // The modifier is left as drawn: this refusal makes no reset request.
  QCOMPARE(modifier->GetScalarComponentAsDouble(8, 0, 0, 0), 1.0);
  QCOMPARE(application()->Pauses, 0);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  QTemporaryDir home;
  // The variable is set before the application is created. The directory is declared first, so it
  // is destroyed last, after the application.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  RenderCountingApplication app(argc, argv);
  qOrvexSegmentEditorAbstractEffectModificationTest test;
  // The exit code is zero only if no test failed.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSegmentEditorAbstractEffectModificationTest.moc"
