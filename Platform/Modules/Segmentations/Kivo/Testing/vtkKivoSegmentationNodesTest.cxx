/*
 * Tests the segmentation node together with its display node: the events passed on from the
 * segmentation, the display properties kept per segment ID, and what scene files and copies
 * preserve. Most tests make a change and then inspect an EventLog, which records an object's
 * events as they fire. SegmentationScene supplies a node with a display node inside a scene for
 * tests that need the two connected. Every test builds its own objects, so their order does not
 * matter.
 */
#include "vtkKivoSegmentationNode.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace
{
/// Records the events of an object with the call data pointer and the text it points to, read
/// during the event.
class EventLog
{
public:
  // One recorded event. The text is copied during the callback, because the call data need not
  // outlive the event.
  struct Entry
  {
    unsigned long Event;
    // Kept to compare addresses only; it may dangle once the event is over, so it must not be
    // dereferenced later.
    void* CallData;
    // Empty for events outside the segmentation's range and for null call data.
    std::string Text;
  };

  // Observes every event unless one is given. The object must outlive the log, whose destructor
  // still uses it, so the tests declare a log after the object it watches.
  explicit EventLog(vtkObject* object, unsigned long event = vtkCommand::AnyEvent)
    : Object(object)
  {
    // The command keeps this log's address, which is valid because the destructor removes the
    // observer.
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long event, void* clientData, void* callData)
      {
        auto* self = static_cast<EventLog*>(clientData);
        // Only the segmentation's own events carry text. Others may carry something else, such as
        // the display node sent with DisplayModifiedEvent, and reading that as characters would be
        // undefined. The test relies on the event numbers from SourceRepresentationModified to
        // SegmentsOrderModified forming one block.
        bool isText = event >= vtkSegmentation::SourceRepresentationModified &&
                      event <= vtkSegmentation::SegmentsOrderModified && callData;
        self->Entries.push_back(
          { event, callData, isText ? static_cast<const char*>(callData) : "" });
      });
    this->Tag = object->AddObserver(event, this->Command);
  }
  ~EventLog() { this->Object->RemoveObserver(this->Tag); }

  int Count(unsigned long event) const
  {
    int count = 0;
    for (const Entry& entry : this->Entries)
    {
      count += entry.Event == event ? 1 : 0;
    }
    return count;
  }

  /// The segmentation events, without ModifiedEvent and the node's own events.
  std::vector<unsigned long> SegmentationEvents() const
  {
    std::vector<unsigned long> events;
    for (const Entry& entry : this->Entries)
    {
      // The same range as in the callback, so a segmentation event numbered outside it has to be
      // added in both places. The order of firing is kept.
      if (entry.Event >= vtkSegmentation::SourceRepresentationModified &&
          entry.Event <= vtkSegmentation::SegmentsOrderModified)
      {
        events.push_back(entry.Event);
      }
    }
    return events;
  }

  // Public so that a test can clear it between steps and look only at what the next step fires.
  std::vector<Entry> Entries;

private:
  // Not reference counted: the log does not keep the object alive.
  vtkObject* Object;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

/// A scene with the segmentation classes and one segmentation node with a display node.
struct SegmentationScene
{
  // The order matters: the classes must be registered before the node is made by name, and the
  // node must be in the scene before it can get a default display node.
  SegmentationScene()
  {
    vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
    this->Node = vtkKivoSegmentationNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));
    this->Node->CreateDefaultDisplayNodes();
    this->Display = vtkKivoSegmentationDisplayNode::SafeDownCast(this->Node->GetDisplayNode());
  }

  vtkNew<vtkKivoScene> Scene;
  // The scene holds both nodes, so these plain pointers are good as long as the fixture lives.
  vtkKivoSegmentationNode* Node = nullptr;
  vtkKivoSegmentationDisplayNode* Display = nullptr;
};

// Converts to a QStringList, for which QCOMPARE reports the first differing element.
QStringList Strings(const std::vector<std::string>& values)
{
  QStringList strings;
  for (const std::string& value : values)
  {
    strings << QString::fromStdString(value);
  }
  return strings;
}
} // namespace

class vtkKivoSegmentationNodesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void nodeRelaysSegmentationEventsWithTheSameCallData();
  void replacedSegmentationIsNoLongerRelayed();
  void createDefaultDisplayNodes_data();
  void createDefaultDisplayNodes();
  void displayNodeChangesReachTheNode();
  void removedSegmentLosesItsDisplayEntry();
  void displayNodeDefaults();
  void perSegmentPropertiesReadBack();
  void visibleSegmentIdsFollowTheSegmentationOrder();
  void batchedChangesFireOneModified();
  void registeredClassesAreCreatableByName();
  void sceneFileKeepsDisplayMapReferencesAndFilter();
  void copyHasSegmentsOfItsOwn();
};

// Logs the segmentation and the node side by side through the same changes, then compares the two
// logs entry by entry.
void vtkKivoSegmentationNodesTest::nodeRelaysSegmentationEventsWithTheSameCallData()
{
  vtkNew<vtkKivoSegmentationNode> node;
  vtkSegmentation* segmentation = node->GetSegmentation();
  QVERIFY(segmentation);
  EventLog fromSegmentation(segmentation);
  EventLog fromNode(node);

  std::string a = segmentation->AddEmptySegment("A");
  std::string b = segmentation->AddEmptySegment("B");
  segmentation->GetSegment(a)->SetName("Renamed");
  // Moves B from index 1 to 0, which fires an order event and no removal or addition.
  segmentation->SetSegmentIndex(b, 0);
  segmentation->SetSourceRepresentationName("Closed surface");
  segmentation->RemoveSegment(a);

  // Renaming a segment counts as SegmentModified, although the name was set on the segment and not
  // through the segmentation.
  std::vector<unsigned long> expected{ vtkSegmentation::SegmentAdded,
                                       vtkSegmentation::SegmentAdded,
                                       vtkSegmentation::SegmentModified,
                                       vtkSegmentation::SegmentsOrderModified,
                                       vtkSegmentation::SourceRepresentationModified,
                                       vtkSegmentation::SegmentRemoved };
  QCOMPARE(fromNode.SegmentationEvents(), expected);
  // The node passes on the very pointer the segmentation fired, read while it was valid.
  std::vector<EventLog::Entry> relayed;
  for (const auto& entry : fromNode.Entries)
  {
    // ModifiedEvents are left out of the pairwise comparison and compared by number at the end.
    if (entry.Event != vtkCommand::ModifiedEvent)
    {
      relayed.push_back(entry);
    }
  }
  std::vector<EventLog::Entry> fired;
  for (const auto& entry : fromSegmentation.Entries)
  {
    if (entry.Event != vtkCommand::ModifiedEvent)
    {
      fired.push_back(entry);
    }
  }
  // Must come before the loop, which indexes relayed by the size of fired; a failed QCOMPARE
  // leaves the test. Equal sizes also mean that the node added no events of its own.
  QCOMPARE(relayed.size(), fired.size());
  for (size_t i = 0; i < fired.size(); ++i)
  {
    QCOMPARE(relayed[i].CallData, fired[i].CallData);
    QCOMPARE(relayed[i].Text, fired[i].Text);
  }
  // The last event is the removal, and its text is the segment's ID, not its name, which is
  // "Renamed" by then.
  QCOMPARE(relayed.back().Text, a);
  // Every change of the segmentation makes the node modified.
  QCOMPARE(fromNode.Count(vtkCommand::ModifiedEvent),
           fromSegmentation.Count(vtkCommand::ModifiedEvent));
}

// The node must observe exactly the segmentation it holds: a new one is relayed, a replaced one is
// not, and setting the same one again does nothing.
void vtkKivoSegmentationNodesTest::replacedSegmentationIsNoLongerRelayed()
{
  vtkNew<vtkKivoSegmentationNode> node;
  // This reference keeps the old segmentation alive after the node lets go of it, so that it can
  // still be changed below.
  vtkSmartPointer<vtkSegmentation> old = node->GetSegmentation();
  vtkNew<vtkSegmentation> replacement;
  EventLog log(node);
  node->SetAndObserveSegmentation(replacement);
  QCOMPARE(node->GetSegmentation(), replacement.Get());
  QCOMPARE(log.Count(vtkKivoSegmentationNode::SegmentationChangedEvent), 1);
  QCOMPARE(log.Count(vtkCommand::ModifiedEvent), 1);

  log.Entries.clear();
  node->SetAndObserveSegmentation(replacement);
  QVERIFY(log.Entries.empty());

  // Would be logged if the node had left its observer on the segmentation it gave up.
  old->AddEmptySegment();
  QVERIFY(log.Entries.empty());
  replacement->AddEmptySegment();
  QCOMPARE(log.SegmentationEvents(), (std::vector<unsigned long>{ vtkSegmentation::SegmentAdded }));

  log.Entries.clear();
  // Null is a valid value: the node then holds no segmentation, reports the change once and stops
  // relaying the previous one.
  node->SetAndObserveSegmentation(nullptr);
  QCOMPARE(node->GetSegmentation(), static_cast<vtkSegmentation*>(nullptr));
  replacement->AddEmptySegment();
  QCOMPARE(log.Count(vtkKivoSegmentationNode::SegmentationChangedEvent), 1);
  QVERIFY(log.SegmentationEvents().empty());
}

// Each row gives whether the node is in a scene, how often the method is called and how many
// display nodes must exist afterwards.
void vtkKivoSegmentationNodesTest::createDefaultDisplayNodes_data()
{
  QTest::addColumn<bool>("inScene");
  QTest::addColumn<int>("calls");
  QTest::addColumn<int>("displayNodes");
  QTest::newRow("a node in a scene gets one") << true << 1 << 1;
  QTest::newRow("a second call adds none") << true << 2 << 1;
  QTest::newRow("a node without scene gets none") << false << 1 << 0;
}

void vtkKivoSegmentationNodesTest::createDefaultDisplayNodes()
{
  QFETCH(bool, inScene);
  QFETCH(int, calls);
  QFETCH(int, displayNodes);
  vtkNew<vtkKivoScene> scene;
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  vtkNew<vtkKivoSegmentationNode> node;
  if (inScene)
  {
    scene->AddNode(node);
  }
  for (int i = 0; i < calls; ++i)
  {
    node->CreateDefaultDisplayNodes();
  }
  // The node's references and the scene's nodes are counted separately, so a display node left in
  // the scene without a reference, as from a second call, would be noticed.
  QCOMPARE(node->GetNumberOfDisplayNodes(), displayNodes);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoSegmentationDisplayNode"), displayNodes);
  if (displayNodes)
  {
    QVERIFY(vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode()));
  }
}

// A change of the display node must reach observers of the segmentation node as
// DisplayModifiedEvent, once per setter.
void vtkKivoSegmentationNodesTest::displayNodeChangesReachTheNode()
{
  SegmentationScene s;
  EventLog log(s.Node, vtkKivoDisplayableNode::DisplayModifiedEvent);
  s.Display->SetOpacity(0.3);
  // No segment has this ID; the display node keeps an entry for it all the same, and that counts
  // as a change.
  s.Display->SetSegmentVisibility("any", false);
  QCOMPARE(log.Entries.size(), size_t(2));
  // The call data names the display node that changed, which tells observers of a node with
  // several displays which one to update.
  QCOMPARE(log.Entries[0].CallData, static_cast<void*>(s.Display));
  QCOMPARE(s.Display->GetSegmentation(), s.Node->GetSegmentation());
}

// Removing a segment must remove its display entry, leave the entries of other segments alone, and
// do so before observers of the node hear of the removal.
void vtkKivoSegmentationNodesTest::removedSegmentLosesItsDisplayEntry()
{
  SegmentationScene s;
  vtkSegmentation* segmentation = s.Node->GetSegmentation();
  std::string kept = segmentation->AddEmptySegment("Kept");
  std::string removed = segmentation->AddEmptySegment("Removed");
  s.Display->SetSegmentOpacity3D(kept, 0.2);
  s.Display->SetSegmentVisibility(removed, false);
  // Observers of the node's removal event already see the entry gone.
  struct Check
  {
    vtkKivoSegmentationDisplayNode* Display;
    // Starts false, so the test also fails if the callback never runs.
    bool EntryGone;
  } check{ s.Display, false };
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(&check);
  command->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData)
    {
      auto* self = static_cast<Check*>(clientData);
      vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
      // The getter returns false when the ID has no entry.
      self->EntryGone =
        !self->Display->GetSegmentDisplayProperties(static_cast<const char*>(callData), properties);
    });
  s.Node->AddObserver(vtkSegmentation::SegmentRemoved, command);

  segmentation->RemoveSegment(removed);
  QVERIFY(check.EntryGone);
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
  QVERIFY(!s.Display->GetSegmentDisplayProperties(removed, properties));
  QVERIFY(s.Display->GetSegmentDisplayProperties(kept, properties));
  QCOMPARE(properties.Opacity3D, 0.2);
  // A segment added again under that ID starts with the defaults.
  segmentation->AddEmptySegment("Back", removed);
  // The old entry had hidden this segment, so reading it as visible proves that nothing was left
  // over under the reused ID.
  QVERIFY(s.Display->GetSegmentVisibility(removed));
}

// Pins the values a new display node starts with, both its own and those it reports for a segment
// without an entry.
void vtkKivoSegmentationNodesTest::displayNodeDefaults()
{
  vtkNew<vtkKivoSegmentationDisplayNode> display;
  QCOMPARE(display->GetVisibility2D(), 1);
  QVERIFY(display->GetVisibility2DFill());
  QVERIFY(display->GetVisibility2DOutline());
  QCOMPARE(display->GetOpacity3D(), 1.0);
  QCOMPARE(display->GetOpacity2DFill(), 0.5);
  QCOMPARE(display->GetOpacity2DOutline(), 1.0);
  QCOMPARE(display->GetPreferredDisplayRepresentationName2D(), std::string());
  QCOMPARE(std::string(display->GetNodeTagName()), std::string("SegmentationDisplay"));

  // An unknown segment reads as shown with the default properties.
  QVERIFY(display->GetSegmentVisibility("unknown"));
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
  // Set to the opposite of the default, so the checks below show that the getter fills in the
  // defaults even when it returns false.
  properties.Visible = false;
  QVERIFY(!display->GetSegmentDisplayProperties("unknown", properties));
  QVERIFY(properties.Visible);
  // A special value in the first component marks that no override colour is set.
  QCOMPARE(properties.OverrideColor[0], vtkKivoSegmentationDisplayNode::SEGMENT_COLOR_NO_OVERRIDE);
  QCOMPARE(properties.Opacity2DFill, 1.0);
  QVERIFY(properties.Pickable);
}

// Sets each property of one segment and reads it back, then checks how colours are resolved and
// that unchanged values fire nothing.
void vtkKivoSegmentationNodesTest::perSegmentPropertiesReadBack()
{
  SegmentationScene s;
  std::string id = s.Node->GetSegmentation()->AddEmptySegment("Liver");
  s.Node->GetSegmentation()->GetSegment(id)->SetColor(0.1, 0.2, 0.3);
  vtkKivoSegmentationDisplayNode* display = s.Display;

  display->SetSegmentVisibility(id, false);
  display->SetSegmentVisibility3D(id, false);
  display->SetSegmentVisibility2DFill(id, false);
  display->SetSegmentVisibility2DOutline(id, false);
  // The three opacities differ, so a setter or getter using the wrong field would be caught.
  display->SetSegmentOpacity3D(id, 0.25);
  display->SetSegmentOpacity2DFill(id, 0.5);
  display->SetSegmentOpacity2DOutline(id, 0.75);
  display->SetSegmentPickable(id, false);
  QVERIFY(!display->GetSegmentVisibility(id));
  QVERIFY(!display->GetSegmentVisibility3D(id));
  QVERIFY(!display->GetSegmentVisibility2DFill(id));
  QVERIFY(!display->GetSegmentVisibility2DOutline(id));
  QCOMPARE(display->GetSegmentOpacity3D(id), 0.25);
  QCOMPARE(display->GetSegmentOpacity2DFill(id), 0.5);
  QCOMPARE(display->GetSegmentOpacity2DOutline(id), 0.75);
  QVERIFY(!display->GetSegmentPickable(id));
  // One call sets several opacities: the 3D value goes from 0.25 and the outline value from 0.75
  // to 0.6.
  display->SetSegmentOpacity(id, 0.6);
  QCOMPARE(display->GetSegmentOpacity3D(id), 0.6);
  QCOMPARE(display->GetSegmentOpacity2DOutline(id), 0.6);

  // Without an override the colour comes from the segment itself.
  QCOMPARE(display->GetSegmentColor(id), vtkVector3d(0.1, 0.2, 0.3));
  display->SetSegmentOverrideColor(id, 1.0, 0.0, 0.5);
  QCOMPARE(display->GetSegmentColor(id), vtkVector3d(1.0, 0.0, 0.5));
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
  // This snapshot holds the override colour (1, 0, 0.5) and is used again after the override has
  // been removed.
  QVERIFY(display->GetSegmentDisplayProperties(id, properties));
  QCOMPARE(properties.OverrideColor[2], 0.5);
  display->UnsetSegmentOverrideColor(id);
  QCOMPARE(display->GetSegmentColor(id), vtkVector3d(0.1, 0.2, 0.3));
  // An ID without a segment gives mid-grey instead of an error.
  QCOMPARE(display->GetSegmentColor("no such segment"), vtkVector3d(0.5, 0.5, 0.5));

  // Setting what an entry already holds changes nothing.
  EventLog log(display, vtkCommand::ModifiedEvent);
  // 0.6 is already there from SetSegmentOpacity, so this fires nothing. The snapshot after it
  // differs from the entry by its override colour and fires once, and the last call finds nothing
  // to unset.
  display->SetSegmentOpacity3D(id, 0.6);
  display->SetSegmentDisplayProperties(id, properties);
  display->UnsetSegmentOverrideColor("no such segment");
  QCOMPARE(log.Entries.size(), size_t(1)); // only the whole entry, whose colour was still set
}

// The IDs come in the segmentation's order, not in the order of adding: A, B, C becomes C, A, B
// when C moves to index 0, and hiding B leaves C, A.
void vtkKivoSegmentationNodesTest::visibleSegmentIdsFollowTheSegmentationOrder()
{
  SegmentationScene s;
  vtkSegmentation* segmentation = s.Node->GetSegmentation();
  std::string a = segmentation->AddEmptySegment("A");
  std::string b = segmentation->AddEmptySegment("B");
  std::string c = segmentation->AddEmptySegment("C");
  s.Display->SetSegmentVisibility(b, false);
  s.Display->SetVisibility(0); // the node's own visibility does not count
  segmentation->SetSegmentIndex(c, 0);
  std::vector<std::string> visible;
  s.Display->GetVisibleSegmentIDs(visible);
  QCOMPARE(Strings(visible), Strings({ c, a }));
  vtkNew<vtkStringArray> array;
  s.Display->GetVisibleSegmentIDs(array);
  QCOMPARE(array->GetNumberOfValues(), vtkIdType(2));
  QCOMPARE(std::string(array->GetValue(0)), c);

  EventLog log(s.Display, vtkCommand::ModifiedEvent);
  s.Display->SetAllSegmentsVisibility(false);
  // Three segments are covered by the call, but observers hear of it once.
  QCOMPARE(log.Entries.size(), size_t(1));
  s.Display->GetVisibleSegmentIDs(visible);
  QVERIFY(visible.empty());
  s.Display->SetAllSegmentsVisibility(true);
  s.Display->GetVisibleSegmentIDs(visible);
  // B was hidden before the two calls and is shown now: setting all segments overwrites the single
  // flags rather than restoring them.
  QCOMPARE(Strings(visible), Strings({ c, a, b }));

  // A display node of no segmentation node knows no segments.
  vtkNew<vtkKivoSegmentationDisplayNode> alone;
  // The vector still holds three IDs from above, so this also checks that the method empties its
  // output.
  alone->GetVisibleSegmentIDs(visible);
  QVERIFY(visible.empty());
}

// Between StartModify and EndModify changes take effect but their events are held back, and four
// setters end in one ModifiedEvent.
void vtkKivoSegmentationNodesTest::batchedChangesFireOneModified()
{
  vtkNew<vtkKivoSegmentationDisplayNode> display;
  EventLog log(display, vtkCommand::ModifiedEvent);
  int wasModifying = display->StartModify();
  display->SetOpacity2DFill(0.3);
  display->SetVisibility2DOutline(false);
  display->SetSegmentVisibility("a", false);
  display->SetSegmentOpacity("b", 0.1);
  QVERIFY(log.Entries.empty());
  // Takes the state that StartModify returned, so that a batch inside another one leaves the
  // firing to the outer one.
  display->EndModify(wasModifying);
  QCOMPARE(log.Entries.size(), size_t(1));
}

// One call must register all the node classes listed here, because a scene does not know them
// beforehand and makes nodes by name when it reads a file.
void vtkKivoSegmentationNodesTest::registeredClassesAreCreatableByName()
{
  vtkNew<vtkKivoScene> scene;
  QVERIFY(!scene->IsNodeClassRegistered("vtkKivoSegmentationNode"));
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  for (const char* className : { "vtkKivoSegmentationNode", "vtkKivoSegmentationDisplayNode",
                                 "vtkKivoSegmentationStorageNode", "vtkKivoSegmentEditorNode" })
  {
    vtkSmartPointer<vtkKivoNode> node;
    // CreateNodeByClass hands over a reference that the caller owns. TakeReference adopts it; a
    // plain assignment would add another and leak the node.
    node.TakeReference(scene->CreateNodeByClass(className));
    QVERIFY2(node, className);
    QCOMPARE(std::string(node->GetClassName()), std::string(className));
  }
  QCOMPARE(std::string(scene->GetTagByClassName("vtkKivoSegmentationNode")),
           std::string("Segmentation"));
  vtkKivoSegmentationNode::RegisterNodeClasses(nullptr); // refused quietly
}

// Writes a scene and reads it into a second one, using texts and numbers that a careless file
// format would damage.
void vtkKivoSegmentationNodesTest::sceneFileKeepsDisplayMapReferencesAndFilter()
{
  QTemporaryDir folder;
  SegmentationScene s;
  auto* colors = vtkKivoColorTableNode::SafeDownCast(
    s.Scene->AddNewNodeByClass("vtkKivoColorTableNode", "Labels"));
  s.Node->SetLabelmapConversionColorTableNodeID(colors->GetID());
  s.Node->SetSegmentListFilterEnabled(true);
  // Quotes, a semicolon and a colon in the text must not be taken for the file's own punctuation.
  // The two segment IDs below test the same for the display entries.
  s.Node->SetSegmentListFilterOptions("{\"filter\": \"liv; kid:ney\"}");
  s.Display->SetOpacity2DFill(0.3);
  s.Display->SetVisibility2DOutline(false);
  s.Display->SetPreferredDisplayRepresentationName3D("Closed surface");
  s.Display->SetSegmentVisibility("Segment;1", false);
  // 1.0 / 3.0 has no finite decimal form, so writing it with few digits would give back a
  // different colour.
  s.Display->SetSegmentOverrideColor("liver:left", 0.125, 1.0 / 3.0, 1.0);
  s.Display->SetSegmentOpacity2DFill("liver:left", 0.7);

  QString sceneFile = QDir(folder.path()).filePath("segmentation.kivo");
  vtkNew<vtkKivoMessageCollection> messages;
  QCOMPARE(s.Scene->Commit(sceneFile.toUtf8().constData(), messages), 1);
  // The collection is empty here, so a message found after reading comes from the reading.
  QCOMPARE(messages->GetNumberOfMessages(), 0);

  vtkNew<vtkKivoScene> read;
  vtkKivoSegmentationNode::RegisterNodeClasses(read);
  read->SetURL(sceneFile.toUtf8().constData());
  QCOMPARE(read->Connect(messages), 1);
  QVERIFY2(messages->GetNumberOfMessages() == 0, messages->GetAllMessagesAsString().c_str());
  auto* node = vtkKivoSegmentationNode::SafeDownCast(read->GetNodeByID(s.Node->GetID()));
  QVERIFY(node);
  QVERIFY(node->GetSegmentListFilterEnabled());
  QCOMPARE(node->GetSegmentListFilterOptions(), s.Node->GetSegmentListFilterOptions());
  QVERIFY(node->GetLabelmapConversionColorTableNode());
  // Resolving to a node with this name shows that the reference works within the new scene, not
  // just that its ID was stored.
  QCOMPARE(std::string(node->GetLabelmapConversionColorTableNode()->GetName()),
           std::string("Labels"));
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  QVERIFY(display);
  QCOMPARE(display->GetOpacity2DFill(), 0.3);
  QVERIFY(!display->GetVisibility2DOutline());
  QCOMPARE(display->GetPreferredDisplayRepresentationName3D(), std::string("Closed surface"));
  // Neither ID belongs to a segment, so the entries must be saved and kept on their own account.
  for (const char* id : { "Segment;1", "liver:left" })
  {
    vtkKivoSegmentationDisplayNode::SegmentDisplayProperties original;
    vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
    QVERIFY(s.Display->GetSegmentDisplayProperties(id, original));
    QVERIFY2(display->GetSegmentDisplayProperties(id, properties), id);
    QVERIFY2(properties == original, id);
  }
}

// Copy must duplicate the segmentation down to its segments, whereas CopyWithContent with false
// shares it.
void vtkKivoSegmentationNodesTest::copyHasSegmentsOfItsOwn()
{
  SegmentationScene s;
  vtkSegmentation* segmentation = s.Node->GetSegmentation();
  std::string id = segmentation->AddEmptySegment("Liver");
  s.Node->SetSegmentListFilterOptions("liv");

  vtkNew<vtkKivoSegmentationNode> copy;
  EventLog log(copy);
  copy->Copy(s.Node);
  QCOMPARE(log.Count(vtkKivoSegmentationNode::SegmentationChangedEvent), 1);
  QCOMPARE(copy->GetSegmentListFilterOptions(), std::string("liv"));
  QVERIFY(copy->GetSegmentation() != segmentation);
  QCOMPARE(copy->GetSegmentation()->GetNumberOfSegments(), 1);
  // The ID is the same in both, but the segment object is not; otherwise the renaming below would
  // show in the original.
  QVERIFY(copy->GetSegmentation()->GetSegment(id) != segmentation->GetSegment(id));

  copy->GetSegmentation()->GetSegment(id)->SetName("Copied liver");
  copy->GetSegmentation()->AddEmptySegment("Only in the copy");
  QCOMPARE(std::string(segmentation->GetSegment(id)->GetName()), std::string("Liver"));
  QCOMPARE(segmentation->GetNumberOfSegments(), 1);

  // A shallow copy holds the same segmentation object.
  vtkNew<vtkKivoSegmentationNode> shallow;
  // With false the content is not duplicated: both nodes then hold one segmentation, and a change
  // made through either is seen by both.
  shallow->CopyWithContent(s.Node, false);
  QCOMPARE(shallow->GetSegmentation(), segmentation);
}

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(vtkKivoSegmentationNodesTest)
#include "vtkKivoSegmentationNodesTest.moc"
