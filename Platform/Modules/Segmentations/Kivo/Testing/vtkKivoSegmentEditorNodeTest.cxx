/*
 * Qt Test cases for the segment editor's parameter node: when its setters fire events, how modes
 * convert to and from names, and what a scene file keeps. Each test builds its own node, and a
 * scene if it needs one, so the tests share no state and can run in any order. Slots ending in
 * _data run before the slot they are named after and supply its rows. Events are counted by VTK
 * observers that increment a local integer through their client data.
 */
#include "vtkKivoSegmentEditorNode.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationNode.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{
// Counts the ModifiedEvents that the action causes on the object. The observer exists only around
// the call, so earlier and later events do not count.
int CountModified(vtkObject* object, const std::function<void()>& action)
{
  int count = 0;
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(&count);
  command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  unsigned long tag = object->AddObserver(vtkCommand::ModifiedEvent, command);
  action();
  // The command points at the local count, so the observer has to go before this function returns;
  // the object usually lives on and would otherwise write to a dead variable.
  object->RemoveObserver(tag);
  return count;
}
} // namespace

class vtkKivoSegmentEditorNodeTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void stringSetToItsOwnValueFiresNothing_data();
  void stringSetToItsOwnValueFiresNothing();
  void modeNamesBothWays_data();
  void modeNamesBothWays();
  void effectParameterEventIsFired();
  void sceneFileKeepsEveryFieldAndEffectAttribute();
  void masterNamesForwardToTheSourceVolume();
};

// Each row holds an index into the setters array of the test below, so the two lists must keep the
// same order.
void vtkKivoSegmentEditorNodeTest::stringSetToItsOwnValueFiresNothing_data()
{
  QTest::addColumn<int>("field");
  QTest::newRow("selected segment") << 0;
  QTest::newRow("active effect") << 1;
  QTest::newRow("mask segment") << 2;
}

// Takes one string field through text, equal text, null and null again, expecting 1, 0, 1 and 0
// events.
void vtkKivoSegmentEditorNodeTest::stringSetToItsOwnValueFiresNothing()
{
  QFETCH(int, field);
  vtkNew<vtkKivoSegmentEditorNode> node;
  using Setter = void (vtkKivoSegmentEditorNode::*)(const char*);
  // The setters share one signature, so a row can pick its field by index: 2, for example, is the
  // mask segment.
  const Setter setters[] = { &vtkKivoSegmentEditorNode::SetSelectedSegmentID,
                             &vtkKivoSegmentEditorNode::SetActiveEffectName,
                             &vtkKivoSegmentEditorNode::SetMaskSegmentID };
  Setter set = setters[field];
  QCOMPARE(CountModified(node, [&]() { (node.GetPointer()->*set)("Liver"); }), 1);
  std::string copy = "Liver"; // another buffer, same text
  // A setter comparing addresses instead of text would count 1 here.
  QCOMPARE(CountModified(node, [&]() { (node.GetPointer()->*set)(copy.c_str()); }), 0);
  // Going from text to null is a change; the null that follows is compared with a stored null and
  // must stay silent.
  QCOMPARE(CountModified(node, [&]() { (node.GetPointer()->*set)(nullptr); }), 1);
  QCOMPARE(CountModified(node, [&]() { (node.GetPointer()->*set)(nullptr); }), 0);
}

// The modes are plain numbers here, so a renumbered mode fails its row.
void vtkKivoSegmentEditorNodeTest::modeNamesBothWays_data()
{
  QTest::addColumn<bool>("overwrite");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("name");
  QTest::newRow("overwrite all") << true << 0 << "OverwriteAllSegments";
  QTest::newRow("overwrite visible") << true << 1 << "OverwriteVisibleSegments";
  QTest::newRow("overwrite none") << true << 2 << "OverwriteNone";
  QTest::newRow("mask everywhere") << false << 0 << "EditAllowedEverywhere";
  QTest::newRow("mask inside all") << false << 1 << "EditAllowedInsideAllSegments";
  QTest::newRow("mask inside visible") << false << 2 << "EditAllowedInsideVisibleSegments";
  QTest::newRow("mask outside all") << false << 3 << "EditAllowedOutsideAllSegments";
  QTest::newRow("mask outside visible") << false << 4 << "EditAllowedOutsideVisibleSegments";
  QTest::newRow("mask single segment") << false << 5 << "EditAllowedInsideSingleSegment";
}

// The overwrite column picks the pair of converters, because the numbers of the two enumerations
// overlap: 0 is OverwriteAllSegments in one and EditAllowedEverywhere in the other.
void vtkKivoSegmentEditorNodeTest::modeNamesBothWays()
{
  QFETCH(bool, overwrite);
  QFETCH(int, mode);
  QFETCH(QString, name);
  const QByteArray text = name.toUtf8();
  if (overwrite)
  {
    QCOMPARE(QString(vtkKivoSegmentEditorNode::ConvertOverwriteModeToString(mode)), name);
    QCOMPARE(vtkKivoSegmentEditorNode::ConvertOverwriteModeFromString(text.constData()), mode);
    // 3 is one past the last overwrite mode; a number without a name gives null.
    QVERIFY(!vtkKivoSegmentEditorNode::ConvertOverwriteModeToString(3));
    // "Overwrite" begins all three names, so this fails if names are matched by prefix. Unknown
    // text and null both give -1.
    QCOMPARE(vtkKivoSegmentEditorNode::ConvertOverwriteModeFromString("Overwrite"), -1);
    QCOMPARE(vtkKivoSegmentEditorNode::ConvertOverwriteModeFromString(nullptr), -1);
  }
  else
  {
    QCOMPARE(QString(vtkKivoSegmentEditorNode::ConvertMaskModeToString(mode)), name);
    QCOMPARE(vtkKivoSegmentEditorNode::ConvertMaskModeFromString(text.constData()), mode);
    // -1 is also what a failed name lookup returns, so converting that result back gives null, not
    // some mode's name.
    QVERIFY(!vtkKivoSegmentEditorNode::ConvertMaskModeToString(-1));
    QCOMPARE(vtkKivoSegmentEditorNode::ConvertMaskModeFromString("EditAllowed"), -1);
  }
}

// An effect parameter is an ordinary attribute, and the caller announces its change with a
// separate event. The total of 1 shows that SetAttribute does not fire that event by itself.
void vtkKivoSegmentEditorNodeTest::effectParameterEventIsFired()
{
  vtkNew<vtkKivoSegmentEditorNode> node;
  int count = 0;
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(&count);
  command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  node->AddObserver(vtkKivoSegmentEditorNode::EffectParameterModified, command);
  node->SetAttribute("Paint.BrushSize", "5");
  node->InvokeCustomModifiedEvent(vtkKivoSegmentEditorNode::EffectParameterModified);
  QCOMPARE(count, 1);
}

// Fills an editor node, writes its scene to a file and reads that into a second scene, where each
// value must come back.
void vtkKivoSegmentEditorNodeTest::sceneFileKeepsEveryFieldAndEffectAttribute()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  // Must precede adding nodes by these class names; the scene that reads the file needs its own
  // registration too.
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  auto* segmentation = scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs");
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "CT"));
  auto* node = vtkKivoSegmentEditorNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentEditorNode", "Editor"));
  QVERIFY(node);
  node->SetAndObserveSegmentationNode(vtkKivoSegmentationNode::SafeDownCast(segmentation));
  node->SetAndObserveSourceVolumeNode(volume);
  // The quotation marks check that the file's quoting does not cut or alter the ID.
  node->SetSelectedSegmentID("liver \"left\"");
  node->SetActiveEffectName("Paint");
  node->SetMaskSegmentID("kidney");
  node->SetMaskMode(4);
  node->SetSourceVolumeIntensityMask(true);
  // A negative, fractional bound shows up a lost sign or a truncation to whole numbers.
  node->SetSourceVolumeIntensityMaskRange(-100.5, 250);
  node->SetOverwriteMode(vtkKivoSegmentEditorNode::OverwriteNone);
  node->SetAttribute("Paint.BrushSize", "12.5");
  node->SetAttribute("Threshold.MinimumThreshold", "-3");

  QString file = QDir(folder.path()).filePath("editor.kivo");
  vtkNew<vtkKivoMessageCollection> messages;
  QCOMPARE(scene->Commit(file.toUtf8().constData(), messages), 1);
  vtkNew<vtkKivoScene> read;
  vtkKivoSegmentationNode::RegisterNodeClasses(read);
  read->SetURL(file.toUtf8().constData());
  QCOMPARE(read->Connect(messages), 1);
  // The lookup uses the original's ID, so it also requires the reading scene to keep the IDs in
  // the file.
  auto* copy = vtkKivoSegmentEditorNode::SafeDownCast(read->GetNodeByID(node->GetID()));
  QVERIFY(copy);
  // Nodes of the two scenes are different objects, so references are compared by ID rather than by
  // pointer.
  QCOMPARE(copy->GetSegmentationNode()->GetID(), segmentation->GetID());
  QCOMPARE(copy->GetSourceVolumeNode()->GetID(), volume->GetID());
  QCOMPARE(QString(copy->GetSelectedSegmentID()), QString("liver \"left\""));
  QCOMPARE(QString(copy->GetActiveEffectName()), QString("Paint"));
  QCOMPARE(QString(copy->GetMaskSegmentID()), QString("kidney"));
  QCOMPARE(copy->GetMaskMode(), 4);
  QVERIFY(copy->GetSourceVolumeIntensityMask());
  QCOMPARE(copy->GetSourceVolumeIntensityMaskRange()[0], -100.5);
  QCOMPARE(copy->GetSourceVolumeIntensityMaskRange()[1], 250.0);
  QCOMPARE(copy->GetOverwriteMode(), 2);
  QCOMPARE(QString(copy->GetAttribute("Paint.BrushSize")), QString("12.5"));
  QCOMPARE(QString(copy->GetAttribute("Threshold.MinimumThreshold")), QString("-3"));
}

// The master volume names must act on the same reference as the source volume names, and using
// them must warn.
void vtkKivoSegmentEditorNodeTest::masterNamesForwardToTheSourceVolume()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "CT"));
  auto* node = vtkKivoSegmentEditorNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentEditorNode", "Editor"));
  int warnings = 0;
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(&warnings);
  command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  // VTK sends a warning to an object's WarningEvent observers when it has some, which makes the
  // warnings countable.
  node->AddObserver(vtkCommand::WarningEvent, command);
  node->SetAndObserveMasterVolumeNode(volume);
  QCOMPARE(node->GetSourceVolumeNode(), volume);
  QCOMPARE(node->GetMasterVolumeNode(), volume);
  // One call of the old setter and one of the old getter; GetSourceVolumeNode in between adds no
  // warning.
  QCOMPARE(warnings, 2);
}

QTEST_GUILESS_MAIN(vtkKivoSegmentEditorNodeTest)
#include "vtkKivoSegmentEditorNodeTest.moc"
