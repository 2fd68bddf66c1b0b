/*
 * Tests the markups logic against real scenes: type registration, display defaults, the active
 * list, loading of files and annotations, tables, list-wide flags, labels, and the moving of
 * slices and cameras. Most tests build a Fixture, whose scene, application logic and markups logic
 * work together, so that no test depends on nodes left by another. The refusal tests share a
 * pattern: record the node count and the active list, make the failing call, and check that both
 * are as before. Observers count events, which shows whether a change came as one modification.
 * The files are written by the tests themselves into temporary folders, some of which serve
 * several tests.
 */
#include "vtkOrvexMarkupsLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsFiducialStorageNode.h"
#include "vtkKivoMarkupsJsonStorageNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsRefusedJsonFiles.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMarkupsWidget.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTableNode.h"
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDoubleArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>
#include <vtkVectorOperators.h>
#include <vtkXMLDataElement.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

namespace
{
/// Counts an event of an object and keeps the texts of its call data.
struct EventLog
{
  // The callback finds this log through the client data pointer, so a log must stay at the address
  // where it was built. The observed object is held without a reference and has to outlive the
  // log; declaring the log after the object in the same scope ensures that.
  EventLog(vtkObject* object, unsigned long event)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<EventLog*>(clientData);
        // The call data is read as a C string, so use this only for events that pass text or null.
        // Null still adds an empty entry, which keeps Count() equal to the number of events.
        self->Texts << (callData ? QString(static_cast<const char*>(callData)) : QString());
      });
    this->Tag = object->AddObserver(event, this->Command);
  }
  ~EventLog() { this->Object->RemoveObserver(this->Tag); }
  int Count() const { return this->Texts.size(); }
  QStringList Texts;
  vtkObject* Object;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

/// A counter of ModifiedEvent only (call data of other events may not be text).
struct ModifiedCounter
{
  // Like EventLog, this keeps a plain pointer to the object and hands out its own address, so it
  // must be destroyed before the object and must not be moved. Counting begins here: changes made
  // before the construction are not included.
  explicit ModifiedCounter(vtkObject* object)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<ModifiedCounter*>(clientData)->Count; });
    this->Tag = object->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  ~ModifiedCounter() { this->Object->RemoveObserver(this->Tag); }
  int Count = 0;
  vtkObject* Object;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

/// A scene with the selection and interaction nodes, and the markups logic on it.
struct Fixture
{
  Fixture()
  {
    // The application logic goes first, so that the selection node is in the scene by the time the
    // markups logic receives it. The opposite order is tested in
    // settingTheSceneRegistersClassesAndPlaceTypes().
    this->ApplicationLogic->SetKivoScene(this->Scene);
    this->Logic->SetKivoScene(this->Scene);
  }
  vtkKivoSelectionNode* Selection()
  {
    return vtkKivoSelectionNode::SafeDownCast(
      this->Scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  }
  // Members are released in reverse order, the markups logic first and the scene last.
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoApplicationLogic> ApplicationLogic;
  vtkNew<vtkOrvexMarkupsLogic> Logic;
};

// Types and Classes run in parallel: entry i of one belongs to entry i of the other, and the order
// is the one in which the logic registers its types. A new type has to go into both lists at the
// same position.
const QStringList Types = { "Fiducial", "Line", "Angle", "Curve", "ClosedCurve", "Plane", "ROI" };
const QStringList Classes = { "vtkKivoMarkupsFiducialNode",    "vtkKivoMarkupsLineNode",
                              "vtkKivoMarkupsAngleNode",       "vtkKivoMarkupsCurveNode",
                              "vtkKivoMarkupsClosedCurveNode", "vtkKivoMarkupsPlaneNode",
                              "vtkKivoMarkupsROINode" };

/// The node's XML attributes except those naming this one node.
std::map<std::string, std::string> Attributes(vtkKivoNode* node)
{
  // Going through the written XML compares the properties without a list of them here. The map is
  // ordered by name, so two nodes compare equal whatever the order in which they write their
  // attributes. View node IDs and visibility are left out because the logic does not copy them
  // between a node and the defaults.
  vtkNew<vtkXMLDataElement> element;
  node->WriteXML(element);
  std::map<std::string, std::string> attributes;
  for (int i = 0; i < element->GetNumberOfAttributes(); ++i)
  {
    const std::string name = element->GetAttributeName(i);
    if (name != "id" && name != "name" && name != "visibility" && name != "viewNodeIDs")
    {
      attributes[name] = element->GetAttributeValue(i);
    }
  }
  return attributes;
}

/// A display node whose properties all differ from the class defaults.
void ChangeEveryProperty(vtkKivoMarkupsDisplayNode* node)
{
  // A property left at its default here would pass the later comparisons even if the copying
  // skipped it. When the display node gains a property, add a line with a value that differs from
  // its default.
  node->SetSnapMode(1);
  node->SetFillVisibility(false);
  node->SetOutlineVisibility(false);
  node->SetFillOpacity(0.25);
  node->SetOutlineOpacity(0.75);
  node->SetTextScale(4.5);
  node->SetGlyphType(2);
  node->SetGlyphScale(6.5);
  node->SetGlyphSize(8.0);
  node->SetUseGlyphScale(false);
  node->SetSliceProjection(true);
  node->SetSliceProjectionUseFiducialColor(false);
  node->SetSliceProjectionOutlinedBehindSlicePlane(true);
  node->SetSliceProjectionColor(0.1, 0.2, 0.3);
  node->SetSliceProjectionOpacity(0.4);
  node->SetCurveLineSizeMode(1);
  node->SetLineThickness(0.3);
  node->SetLineDiameter(2.5);
  node->SetLineColorFadingStart(2.0);
  node->SetLineColorFadingEnd(20.0);
  node->SetLineColorFadingSaturation(0.5);
  node->SetLineColorFadingHueOffset(0.25);
  node->SetOccludedVisibility(true);
  node->SetOccludedOpacity(0.6);
  node->GetTextProperty()->SetFontFamilyToCourier();
  node->GetTextProperty()->SetBackgroundOpacity(0.5);
  node->SetSelectedColor(0.9, 0.1, 0.1);
  node->SetColor(0.1, 0.9, 0.1);
  node->SetActiveColor(0.1, 0.1, 0.9);
  node->SetOpacity(0.8);
  node->SetInteractionHandleScale(5.0);
  node->SetPropertiesLabelVisibility(false);
  node->SetPointLabelsVisibility(false);
  node->SetHandlesInteractive(true);
  node->SetTranslationHandleVisibility(false);
  node->SetRotationHandleVisibility(false);
  node->SetScaleHandleVisibility(false);
  // The three handle kinds get three different patterns of flags, so components that are swapped,
  // or taken from another kind, differ from what was set.
  node->SetTranslationHandleComponentVisibility(false, true, false, true);
  node->SetRotationHandleComponentVisibility(true, false, true, false);
  node->SetScaleHandleComponentVisibility(false, false, true, true);
}

// The node goes straight into the scene, not through AddNewMarkupsNode(), and the scene owns it;
// the returned pointer is borrowed. The class name must be that of a markups class, since the
// result of the cast is used at once when there are points to add.
vtkKivoMarkupsNode* AddPoints(vtkKivoScene* scene, const char* className, const char* name,
                              const std::vector<vtkVector3d>& points)
{
  auto* node = vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass(className, name));
  for (const vtkVector3d& point : points)
  {
    node->AddControlPoint(point);
  }
  return node;
}

/// The "markups" array's single object of a file written by the JSON storage node.
QByteArray MarkupObject(const QString& path)
{
  // The array is cut out as text, from the first bracket after the key to the last bracket of the
  // file. This relies on the markups array being the last one to close: {"markups": [{"p": [1,
  // 2]}]} gives {"p": [1, 2]}. A file that cannot be opened, or one without the key or the
  // brackets, gives an empty array, which the callers check.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    return QByteArray();
  }
  const QByteArray text = file.readAll();
  const int key = text.indexOf("\"markups\"");
  const int open = text.indexOf('[', key);
  const int close = text.lastIndexOf(']');
  return key < 0 || open < 0 || close < open ? QByteArray()
                                             : text.mid(open + 1, close - open - 1).trimmed();
}

// Replaces what the file held before. A write that is short or fails returns a number other than
// the text's size and so gives false; the file is closed when the function returns, which lets the
// logic read it right after.
bool WriteText(const QString& path, const QByteArray& text)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QStringList Split(const char* ids)
{
  // Null becomes an empty list. Splitting an empty string instead would give a list with one empty
  // entry, and the count of loaded nodes would be wrong.
  return ids ? QString(ids).split(',') : QStringList();
}

using Operation = std::function<void(vtkOrvexMarkupsLogic*, vtkKivoMarkupsNode*)>;
using Flag = std::function<bool(vtkKivoMarkupsNode*, int)>;
} // namespace

// Qt needs these declarations to carry the two function types through the columns of a test table,
// and they have to stand outside the namespace. They are used by
// listWideFlagsChangeInOneModification_data().
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Flag)

class vtkOrvexMarkupsLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test finds the private slots by name: initTestCase() runs before the tests, and a slot
  // ending in _data supplies the rows for the test of the same name, which then runs once for each
  // row.
  void initTestCase();
  void typesAreRegisteredInOrderWithPrototypes();
  void registeringAndUnregisteringTellObservers();
  void settingTheSceneRegistersClassesAndPlaceTypes();
  void addedNodesGetDisplayNodesWithTheDefaults();
  void nodesReadFromASceneKeepTheirDisplayProperties();
  void hierarchyClonesKeepTheirDisplayProperties();
  void defaultsAreSavedAndResetWithEveryProperty();
  void addNewMarkupsNode_data();
  void addNewMarkupsNode();
  void placementIsValidWhileTheActiveListTakesPoints();
  void unknownClassesAddNothing_data();
  void unknownClassesAddNothing();
  void loadMarkups_data();
  void loadMarkups();
  void refusedFilesLeaveTheSceneAsItWas_data();
  void refusedFilesLeaveTheSceneAsItWas();
  void aFileDamagedWhileLoadingLeavesNoHalfLoad();
  void everyRefusedMarkupsFileLeavesTheSceneAsItWas_data();
  void everyRefusedMarkupsFileLeavesTheSceneAsItWas();
  void loadAnnotation_data();
  void loadAnnotation();
  void exportedTablesHoldEveryPoint_data();
  void exportedTablesHoldEveryPoint();
  void importedTablesReplaceThePoints_data();
  void importedTablesReplaceThePoints();
  void refusedTablesKeepThePoints_data();
  void refusedTablesKeepThePoints();
  void listWideFlagsChangeInOneModification_data();
  void listWideFlagsChangeInOneModification();
  void renamingKeepsTheNumbersOfTheLabels();
  void slicesJumpToAPoint_data();
  void slicesJumpToAPoint();
  void camerasFocusOnAPoint();

private:
  // One folder for the whole test object, removed with it. Rows and tests that use the same file
  // name overwrite each other's file, so a test must write or remove its file before it relies on
  // the content.
  QTemporaryDir Folder;
  QString Path(const QString& name) { return QDir(this->Folder.path()).filePath(name); }
  /// Writes the node as a markups JSON file; the file's path.
  QString WriteJson(vtkKivoMarkupsNode* node, const QString& name);
};

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::initTestCase()
{
  // A failure here keeps Qt Test from running the other tests, which could not write their files.
  QVERIFY(this->Folder.isValid());
}

QString vtkOrvexMarkupsLogicTest::WriteJson(vtkKivoMarkupsNode* node, const QString& name)
{
  vtkNew<vtkKivoMarkupsJsonStorageNode> storage;
  const QString path = this->Path(name);
  storage->SetFileName(path.toUtf8().constData());
  // An empty path reports a failed write. Callers may pass it on: MarkupObject() cannot open it
  // and returns an empty array, which is then checked.
  return storage->WriteData(node) ? path : QString();
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::typesAreRegisteredInOrderWithPrototypes()
{
  // The logic gets no scene in this test: the prototypes of the types have to be there from its
  // construction on.
  vtkNew<vtkOrvexMarkupsLogic> logic;
  QStringList registered;
  for (const std::string& type : logic->GetRegisteredMarkupsTypes())
  {
    registered << QString::fromStdString(type);
  }
  QCOMPARE(registered, Types);
  for (int i = 0; i < Types.size(); ++i)
  {
    const QByteArray type = Types[i].toUtf8();
    QCOMPARE(QString::fromStdString(logic->GetNthRegisteredMarkupsType(i)), Types[i]);
    vtkKivoMarkupsNode* node = logic->GetNodeByMarkupsType(type);
    QVERIFY(node);
    QCOMPARE(QString(node->GetClassName()), Classes[i]);
    QCOMPARE(QString(node->GetMarkupType()), Types[i]);
    vtkKivoMarkupsWidget* widget = logic->GetWidgetByMarkupsType(type);
    QVERIFY(widget);
    vtkSmartPointer<vtkKivoMarkupsWidget> clone;
    // CreateInstance() returns an object whose one reference belongs to the caller.
    // TakeReference() adopts it without adding another; a plain assignment would leave the clone
    // with a reference that nobody releases.
    clone.TakeReference(widget->CreateInstance());
    QVERIFY(clone && clone != widget);
    QCOMPARE(QString(clone->GetClassName()), QString(widget->GetClassName()));
    QVERIFY(logic->GetCreateMarkupsPushButton(type));
  }
  // Unknown and null type names give null or false, without an exception.
  QVERIFY(!logic->GetNodeByMarkupsType("Banana"));
  QVERIFY(!logic->GetWidgetByMarkupsType("Banana"));
  QVERIFY(!logic->GetCreateMarkupsPushButton("Banana"));
  QVERIFY(!logic->GetNodeByMarkupsType(nullptr));
  // With seven types the valid indices are 0 to 6, so 7 is the first one past the end and gives an
  // empty string.
  QCOMPARE(logic->GetNthRegisteredMarkupsType(7), std::string());
}

void vtkOrvexMarkupsLogicTest::registeringAndUnregisteringTellObservers()
{
  Fixture f;
  EventLog registered(f.Logic, vtkOrvexMarkupsLogic::MarkupRegistered);
  EventLog unregistered(f.Logic, vtkOrvexMarkupsLogic::MarkupUnregistered);
  // Held by smart pointers so that both prototypes outlive their unregistering and can be
  // registered again below.
  vtkSmartPointer<vtkKivoMarkupsNode> line = f.Logic->GetNodeByMarkupsType("Line");
  vtkSmartPointer<vtkKivoMarkupsWidget> widget = f.Logic->GetWidgetByMarkupsType("Line");

  f.Logic->UnregisterMarkupsNode(line);
  QCOMPARE(unregistered.Texts, QStringList{ "Line" });
  QVERIFY(!f.Logic->GetNodeByMarkupsType("Line"));
  QCOMPARE(f.Logic->GetNumberOfRegisteredMarkupsTypes(), 6);
  // Unregistering takes the type out of the placeable classes of the selection node as well, so
  // the two lists stay in step.
  QVERIFY(!f.Selection()->GetPlaceNodeResourceByClassName("vtkKivoMarkupsLineNode"));
  f.Logic->UnregisterMarkupsNode(line); // no longer registered: nothing happens
  QCOMPARE(unregistered.Count(), 1);

  // The type returns at the end of the list, at index 6, and not at its former place 1. The last
  // argument says whether the type gets a button for creating it, which is read back below.
  f.Logic->RegisterMarkupsNode(line, widget, false);
  QCOMPARE(registered.Texts, QStringList{ "Line" });
  QCOMPARE(f.Logic->GetNthRegisteredMarkupsType(6), std::string("Line"));
  QVERIFY(!f.Logic->GetCreateMarkupsPushButton("Line"));
  QCOMPARE(QString(f.Selection()->GetPlaceNodeResourceByClassName("vtkKivoMarkupsLineNode")),
           QString(line->GetPlaceAddIcon()));

  // Registering again replaces the prototypes where the type stands.
  f.Logic->RegisterMarkupsNode(line, widget, true);
  QCOMPARE(registered.Count(), 2);
  QCOMPARE(f.Logic->GetNumberOfRegisteredMarkupsTypes(), 7);
  QVERIFY(f.Logic->GetCreateMarkupsPushButton("Line"));

  // A null node is ignored on both sides, and neither event is sent: the counts stay at 2 and 1.
  f.Logic->RegisterMarkupsNode(nullptr, widget);
  f.Logic->UnregisterMarkupsNode(nullptr);
  QCOMPARE(registered.Count(), 2);
  QCOMPARE(unregistered.Count(), 1);
}

void vtkOrvexMarkupsLogicTest::settingTheSceneRegistersClassesAndPlaceTypes()
{
  Fixture f;
  // These classes have to be known to the scene before a scene file is read, since nodes in the
  // file are created by their class names.
  for (const char* className :
       { "vtkKivoMarkupsFiducialNode", "vtkKivoMarkupsROINode", "vtkKivoMarkupsDisplayNode",
         "vtkKivoMarkupsROIDisplayNode", "vtkKivoMarkupsPlaneDisplayNode",
         "vtkKivoMarkupsJsonStorageNode", "vtkKivoMarkupsFiducialStorageNode" })
  {
    QVERIFY2(f.Scene->IsNodeClassRegistered(className), className);
  }
  vtkKivoSelectionNode* selection = f.Selection();
  QVERIFY(selection);
  QCOMPARE(QString::fromStdString(f.Logic->GetSelectionNodeID()),
           QString("vtkKivoSelectionNodeSingleton"));
  QStringList listed;
  for (int i = 0; i < selection->GetNumberOfPlaceNodeClassNamesInList(); ++i)
  {
    listed << selection->GetPlaceNodeClassNameByIndex(i);
  }
  for (int i = 0; i < Classes.size(); ++i)
  {
    QVERIFY2(listed.contains(Classes[i]), qPrintable(Classes[i]));
    const QByteArray className = Classes[i].toUtf8();
    // The resource stored for a class in the selection node is the icon name given by the
    // prototype of the type.
    QCOMPARE(QString(selection->GetPlaceNodeResourceByClassName(className)),
             QString(f.Logic->GetNodeByMarkupsType(Types[i].toUtf8())->GetPlaceAddIcon()));
  }

  // A selection node that comes after the scene was set gets the list too.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexMarkupsLogic> logic;
  logic->SetKivoScene(scene);
  // Without an application logic the scene has no selection node yet, so the ID is empty. Setting
  // the scene on the application logic below adds the node, and the markups logic has to notice
  // that by itself.
  QCOMPARE(logic->GetSelectionNodeID(), std::string());
  vtkNew<vtkKivoApplicationLogic> applicationLogic;
  applicationLogic->SetKivoScene(scene);
  auto* later =
    vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  QVERIFY(later);
  QVERIFY(later->GetPlaceNodeResourceByClassName("vtkKivoMarkupsROINode"));
}

void vtkOrvexMarkupsLogicTest::addedNodesGetDisplayNodesWithTheDefaults()
{
  Fixture f;
  // Both defaults are changed before any node is added, so a display node that shows 7.5 and the
  // colour (0.2, 0.4, 0.6) got them from the logic's defaults.
  f.Logic->GetDefaultMarkupsDisplayNode()->SetGlyphScale(7.5);
  f.Logic->GetDefaultMarkupsDisplayNode()->SetSelectedColor(0.2, 0.4, 0.6);
  for (const QString& className : Classes)
  {
    // The nodes are added through the scene and not through the logic, so the display node must
    // come from the logic's reaction to the added node.
    auto* node = vtkKivoMarkupsNode::SafeDownCast(
      f.Scene->AddNewNodeByClass(className.toStdString(), "added"));
    QVERIFY(node);
    vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
    QVERIFY2(display, qPrintable(className));
    QCOMPARE(node->GetNumberOfDisplayNodes(), 1);
    QCOMPARE(display->GetGlyphScale(), 7.5);
    QCOMPARE(display->GetSelectedColor()[1], 0.4);
  }
  // A display node added by itself takes the defaults too; one given explicitly stays.
  vtkNew<vtkKivoMarkupsDisplayNode> display;
  // The value set before the node is added does not last: adding it puts the defaults over it, and
  // 1.0 becomes 7.5. To differ from the defaults, a display node has to be changed after it is in
  // the scene.
  display->SetGlyphScale(1.0);
  f.Scene->AddNode(display);
  QCOMPARE(display->GetGlyphScale(), 7.5);
  auto* withDisplay = vtkKivoMarkupsFiducialNode::New();
  withDisplay->SetName("own display");
  f.Scene->AddNode(withDisplay);
  // The scene holds its own reference after AddNode(), so giving up the one from New() leaves the
  // node alive and the pointer usable while the scene keeps it.
  withDisplay->Delete();
  QVERIFY(withDisplay->GetDisplayNode());
  // For a node that already has a display node the call returns the ID of that one and adds none,
  // so it can be repeated.
  QCOMPARE(f.Logic->AddNewDisplayNodeForMarkupsNode(withDisplay),
           std::string(withDisplay->GetDisplayNode()->GetID()));
  QCOMPARE(withDisplay->GetNumberOfDisplayNodes(), 1);
  // A node that is not a markups node, or null, gives an empty ID.
  QCOMPARE(f.Logic->AddNewDisplayNodeForMarkupsNode(f.Selection()), std::string());
  QCOMPARE(f.Logic->AddNewDisplayNodeForMarkupsNode(nullptr), std::string());
}

// Saves a line with display properties of its own, reads it into a second scene whose defaults
// differ, and checks that the values from the file win. The logic must tell nodes that come from a
// file from nodes that are newly added.
void vtkOrvexMarkupsLogicTest::nodesReadFromASceneKeepTheirDisplayProperties()
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("points.kivo");
  std::string id;
  {
    // The first scene lives only inside this block, so what the second one shows must have come
    // from the file.
    Fixture f;
    vtkKivoMarkupsNode* node = f.Logic->AddNewMarkupsNode("vtkKivoMarkupsLineNode");
    node->GetMarkupsDisplayNode()->SetGlyphScale(9.0);
    node->GetMarkupsDisplayNode()->SetColor(0.0, 0.5, 1.0);
    id = node->GetID();
    f.Scene->SetRootDirectory(folder.path().toUtf8().constData());
    QCOMPARE(f.Scene->Commit(path.toUtf8().constData()), 1);
  }
  Fixture f;
  // A value of 2.0 after the import would mean that the defaults had been put over the 9.0 read
  // from the file.
  f.Logic->GetDefaultMarkupsDisplayNode()->SetGlyphScale(2.0);
  f.Scene->SetURL(path.toUtf8().constData());
  f.Scene->SetRootDirectory(folder.path().toUtf8().constData());
  QCOMPARE(f.Scene->Import(), 1);
  auto* node = vtkKivoMarkupsNode::SafeDownCast(f.Scene->GetNodeByID(id));
  QVERIFY(node);
  // A second display node would mean that the logic had added one of its own before the saved one
  // was linked.
  QCOMPARE(node->GetNumberOfDisplayNodes(), 1);
  QCOMPARE(node->GetMarkupsDisplayNode()->GetGlyphScale(), 9.0);
  QCOMPARE(node->GetMarkupsDisplayNode()->GetColor()[1], 0.5);
}

void vtkOrvexMarkupsLogicTest::hierarchyClonesKeepTheirDisplayProperties()
{
  Fixture f;
  // The clone's display node is newly added to the scene, where it would normally take the
  // defaults. With 2.0 as the default and 9.0 on the line, the two outcomes can be told apart.
  f.Logic->GetDefaultMarkupsDisplayNode()->SetGlyphScale(2.0);
  vtkKivoSubjectHierarchyNode* hierarchy =
    vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(f.Scene);
  vtkKivoMarkupsNode* line = f.Logic->AddNewMarkupsNode("vtkKivoMarkupsLineNode", "Ruler");
  line->GetMarkupsDisplayNode()->SetGlyphScale(9.0);
  line->GetMarkupsDisplayNode()->SetSelectedColor(0.0, 0.0, 1.0);
  vtkIdType item = hierarchy->GetItemByDataNode(line);
  // An item is created only if the hierarchy has none for the line, so the line is not listed
  // twice.
  if (!item)
  {
    item = hierarchy->CreateItem(hierarchy->GetSceneItemID(), line);
  }
  // Counted after the line has its display node, so the clone must add exactly one.
  const int displayNodes = f.Scene->GetNumberOfNodesByClass("vtkKivoMarkupsDisplayNode");
  vtkIdType cloneItem =
    vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(hierarchy, item);
  auto* clone = vtkKivoMarkupsNode::SafeDownCast(hierarchy->GetItemDataNode(cloneItem));
  QVERIFY(clone && clone != line);
  QCOMPARE(clone->GetNumberOfDisplayNodes(), 1);
  QCOMPARE(f.Scene->GetNumberOfNodesByClass("vtkKivoMarkupsDisplayNode"), displayNodes + 1);
  vtkKivoMarkupsDisplayNode* display = clone->GetMarkupsDisplayNode();
  // The clone must have a display node of its own; sharing that of the line would make later
  // changes to one show on the other.
  QVERIFY(display && display != line->GetMarkupsDisplayNode());
  QCOMPARE(display->GetGlyphScale(), 9.0);
  QCOMPARE(display->GetSelectedColor()[2], 1.0);
}

void vtkOrvexMarkupsLogicTest::defaultsAreSavedAndResetWithEveryProperty()
{
  Fixture f;
  vtkKivoMarkupsDisplayNode* defaults = f.Logic->GetDefaultMarkupsDisplayNode();
  QVERIFY(defaults);
  // The defaults live outside any scene, so they are neither saved with it nor listed among its
  // nodes.
  QVERIFY(!defaults->GetScene());
  vtkNew<vtkKivoMarkupsDisplayNode> fresh;
  QVERIFY(Attributes(defaults) == Attributes(fresh));

  vtkKivoMarkupsNode* node = f.Logic->AddNewMarkupsNode();
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  ChangeEveryProperty(display);
  // The view list and the visibility belong to this one node. They are set here to show that they
  // do not pass into the defaults.
  display->AddViewNodeID("vtkKivoViewNode1");
  display->SetVisibility(0);
  const auto changed = Attributes(display);
  // Guards the test itself: if ChangeEveryProperty() had no effect, the comparisons below would
  // hold without any copying.
  QVERIFY(changed != Attributes(fresh));

  f.Logic->SetDefaultsFromDisplayNode(display);
  QVERIFY(Attributes(defaults) == changed);
  QVERIFY(!defaults->GetScene());
  QCOMPARE(defaults->GetNumberOfViewNodeIDs(), 0);
  QCOMPARE(defaults->GetVisibility(), 1);
  QCOMPARE(QString(defaults->GetTextProperty()->GetFontFamilyAsString()), QString("Courier"));

  // Reset to defaults: every property back, the node's own view list and visibility kept.
  f.Logic->SetDefaultsFromDisplayNode(fresh);
  ModifiedCounter modified(display);
  f.Logic->SetDisplayNodeToDefaults(display);
  // All the properties change within one modification, so observers such as views are told once
  // and not once per property.
  QCOMPARE(modified.Count, 1);
  QVERIFY(Attributes(display) == Attributes(fresh));
  QCOMPARE(display->GetNumberOfViewNodeIDs(), 1);
  QCOMPARE(display->GetVisibility(), 0);
  // The defaults node is still the same object after both calls: values are copied into it, and a
  // pointer taken earlier stays valid.
  QCOMPARE(f.Logic->GetDefaultMarkupsDisplayNode(), defaults);
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::addNewMarkupsNode_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expectedName");
  QTest::addColumn<QString>("displayClass");
  // An empty name stands for "no name given"; the expected name is then the base name of the type.
  // The display class differs from the plain one for planes and regions of interest.
  QTest::newRow("point list without name takes F") << "vtkKivoMarkupsFiducialNode"
                                                   << ""
                                                   << "F"
                                                   << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("line without name takes L") << "vtkKivoMarkupsLineNode"
                                             << ""
                                             << "L"
                                             << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("angle named") << "vtkKivoMarkupsAngleNode"
                               << "knee"
                               << "knee"
                               << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("open curve without name takes OC") << "vtkKivoMarkupsCurveNode"
                                                    << ""
                                                    << "OC"
                                                    << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("closed curve without name takes CC") << "vtkKivoMarkupsClosedCurveNode"
                                                      << ""
                                                      << "CC"
                                                      << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("plane has its display class") << "vtkKivoMarkupsPlaneNode"
                                               << ""
                                               << "P"
                                               << "vtkKivoMarkupsPlaneDisplayNode";
  QTest::newRow("ROI has its display class") << "vtkKivoMarkupsROINode"
                                             << ""
                                             << "R"
                                             << "vtkKivoMarkupsROIDisplayNode";
}

void vtkOrvexMarkupsLogicTest::addNewMarkupsNode()
{
  QFETCH(QString, className);
  QFETCH(QString, name);
  QFETCH(QString, expectedName);
  QFETCH(QString, displayClass);
  Fixture f;
  // Set before the node is added, so that the value of 6.0 below shows the defaults reached the
  // display node, also for the two classes with a display class of their own.
  f.Logic->GetDefaultMarkupsDisplayNode()->SetTextScale(6.0);
  vtkKivoMarkupsNode* first =
    f.Logic->AddNewMarkupsNode(className.toStdString(), name.toStdString());
  QVERIFY(first);
  QCOMPARE(QString(first->GetClassName()), className);
  QCOMPARE(QString(first->GetName()), expectedName);
  QCOMPARE(QString(first->GetDisplayNode()->GetClassName()), displayClass);
  QCOMPARE(first->GetNumberOfDisplayNodes(), 1);
  QCOMPARE(first->GetMarkupsDisplayNode()->GetTextScale(), 6.0);
  // Adding a node through the logic also makes it the active list, and its class the one being
  // placed.
  QCOMPARE(QString::fromStdString(f.Logic->GetActiveListID()), QString(first->GetID()));
  QCOMPARE(QString(f.Selection()->GetActivePlaceNodeClassName()), className);

  // The base name is made unique; a given name is used as it is.
  vtkKivoMarkupsNode* second =
    f.Logic->AddNewMarkupsNode(className.toStdString(), name.toStdString());
  // For the line row the two nodes are called "L" and "L_1"; for the named angle both are called
  // "knee", as names need not be unique in a scene.
  QCOMPARE(QString(second->GetName()), name.isEmpty() ? expectedName + "_1" : name);
  QCOMPARE(f.Logic->GetActiveListID(), std::string(second->GetID()));

  f.Logic->SetActiveList(first);
  QCOMPARE(f.Logic->GetActiveListID(), std::string(first->GetID()));
  f.Logic->SetActiveList(nullptr);
  QCOMPARE(f.Logic->GetActiveListID(), std::string());
  // Clearing the active list empties its ID but leaves the class to place as it was.
  QCOMPARE(QString(f.Selection()->GetActivePlaceNodeClassName()), className);

  // Into another scene: the node's own scene holds it and its display node.
  vtkNew<vtkKivoScene> other;
  vtkKivoMarkupsNode* elsewhere = f.Logic->AddNewMarkupsNode(className.toStdString(), "", other);
  QVERIFY(elsewhere);
  QCOMPARE(elsewhere->GetScene(), other.Get());
  QCOMPARE(QString(elsewhere->GetDisplayNode()->GetClassName()), displayClass);
  // The defaults belong to the logic and not to its scene, so they apply in the other scene too.
  QCOMPARE(elsewhere->GetMarkupsDisplayNode()->GetTextScale(), 6.0);
}

// Follows the selection node's flag that says whether another point can be placed. It must change
// with the points of the active list, with the choice of that list, by whichever way it is made,
// and with the list's removal from the scene.
void vtkOrvexMarkupsLogicTest::placementIsValidWhileTheActiveListTakesPoints()
{
  Fixture f;
  vtkKivoSelectionNode* selection = f.Selection();
  QVERIFY(!selection->GetActivePlaceNodePlacementValid());
  vtkKivoMarkupsNode* line = f.Logic->AddNewMarkupsNode("vtkKivoMarkupsLineNode");
  QVERIFY(selection->GetActivePlaceNodePlacementValid());
  line->AddControlPoint(vtkVector3d(0, 0, 0));
  QVERIFY(selection->GetActivePlaceNodePlacementValid());
  line->AddControlPoint(vtkVector3d(1, 0, 0));
  // A line takes two points, so the second one fills it; removing either makes room again.
  QVERIFY(!selection->GetActivePlaceNodePlacementValid());
  line->RemoveNthControlPoint(1);
  QVERIFY(selection->GetActivePlaceNodePlacementValid());

  // Switching lists, by the logic or on the selection node itself.
  vtkKivoMarkupsNode* points = f.Logic->AddNewMarkupsNode();
  // This fills the line while the point list is active. The flag must stay true, because it
  // follows the active list and not the list that changed last.
  line->AddControlPoint(vtkVector3d(1, 0, 0));
  QVERIFY(selection->GetActivePlaceNodePlacementValid());
  // Written straight to the selection node, as other code may do without calling the logic. The
  // logic has to react to the node's change and find the line full.
  selection->SetReferenceActivePlaceNodeClassName(line->GetClassName());
  selection->SetActivePlaceNodeID(line->GetID());
  QVERIFY(!selection->GetActivePlaceNodePlacementValid());
  f.Logic->SetActiveList(points);
  QVERIFY(selection->GetActivePlaceNodePlacementValid());
  f.Logic->SetActiveList(nullptr);
  QVERIFY(!selection->GetActivePlaceNodePlacementValid());
  f.Logic->SetActiveList(points);
  // Removing the active list from the scene counts as having no active list, so the flag goes back
  // to false.
  f.Scene->RemoveNode(points);
  QVERIFY(!selection->GetActivePlaceNodePlacementValid());

  // Another module's placeable class keeps the flag its owner gives.
  selection->SetReferenceActivePlaceNodeClassName("vtkKivoOtherPlaceNode");
  // The class set above is none of the registered types, so the logic leaves the flag alone: it
  // stays true even though the ID is that of the full line.
  selection->SetActivePlaceNodePlacementValid(true);
  selection->SetActivePlaceNodeID(line->GetID());
  QVERIFY(selection->GetActivePlaceNodePlacementValid());

  // The icon name the mouse-mode tool bar shows is the type's display name.
  for (int i = 0; i < selection->GetNumberOfPlaceNodeClassNamesInList(); ++i)
  {
    if (QString(selection->GetPlaceNodeClassNameByIndex(i)) == "vtkKivoMarkupsFiducialNode")
    {
      QCOMPARE(QString(selection->GetPlaceNodeIconNameByIndex(i)), QString("Point List"));
    }
  }
}

void vtkOrvexMarkupsLogicTest::unknownClassesAddNothing_data()
{
  QTest::addColumn<QString>("className");
  // The rows fail for different reasons: a name the scene cannot create, two real node classes
  // that are not markups, and an empty name.
  QTest::newRow("not a class") << "vtkKivoBanana";
  QTest::newRow("not a markups class") << "vtkKivoTableNode";
  QTest::newRow("a display class") << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("empty") << "";
}

void vtkOrvexMarkupsLogicTest::unknownClassesAddNothing()
{
  QFETCH(QString, className);
  Fixture f;
  // A list is made active first, so the test can see that a failed call does not replace or clear
  // it.
  vtkKivoMarkupsNode* active = f.Logic->AddNewMarkupsNode();
  const int nodes = f.Scene->GetNumberOfNodes();
  // VTK hands an error to the observers of the object instead of printing it, so this log both
  // counts the error and keeps the output quiet.
  EventLog errors(f.Logic, vtkCommand::ErrorEvent);
  QVERIFY(!f.Logic->AddNewMarkupsNode(className.toStdString()));
  QCOMPARE(errors.Count(), 1);
  QCOMPARE(f.Scene->GetNumberOfNodes(), nodes);
  QCOMPARE(f.Logic->GetActiveListID(), std::string(active->GetID()));

  // Without a scene there is nowhere to add the node, so even the default class is refused, with
  // one error.
  vtkNew<vtkOrvexMarkupsLogic> withoutScene;
  EventLog noScene(withoutScene, vtkCommand::ErrorEvent);
  QVERIFY(!withoutScene->AddNewMarkupsNode());
  QCOMPARE(noScene.Count(), 1);
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::loadMarkups_data()
{
  // The kind selects how loadMarkups() writes the file, and an empty node name means that none is
  // given. The last column says whether the loaded node keeps a storage node: true when the file
  // holds one markup, false for the file with three.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("nodeName");
  QTest::addColumn<QStringList>("expectedNames");
  QTest::addColumn<QStringList>("expectedClasses");
  QTest::addColumn<bool>("storageNode");
  QTest::newRow("mrk.json takes the name in the file")
    << "single"
    << "" << QStringList{ "Ruler" } << QStringList{ "vtkKivoMarkupsLineNode" } << true;
  QTest::newRow("mrk.json takes the given name")
    << "single"
    << "Given" << QStringList{ "Given" } << QStringList{ "vtkKivoMarkupsLineNode" } << true;
  QTest::newRow("mrk.json without name in the file takes the file's base name")
    << "unnamed"
    << "" << QStringList{ "unnamed" } << QStringList{ "vtkKivoMarkupsLineNode" } << true;
  QTest::newRow("plain json") << "json"
                              << "" << QStringList{ "Ruler" }
                              << QStringList{ "vtkKivoMarkupsLineNode" } << true;
  // The second and third markup in the file are the same line, so both are called "Ruler"; the
  // later one has to become "Ruler_1".
  QTest::newRow("three markups become three nodes")
    << "three"
    << "" << QStringList{ "Points", "Ruler", "Ruler_1" }
    << QStringList{ "vtkKivoMarkupsFiducialNode", "vtkKivoMarkupsLineNode",
                    "vtkKivoMarkupsLineNode" }
    << false;
  QTest::newRow("three markups with a given name take unique variants")
    << "three"
    << "Set" << QStringList{ "Set", "Set_1", "Set_2" }
    << QStringList{ "vtkKivoMarkupsFiducialNode", "vtkKivoMarkupsLineNode",
                    "vtkKivoMarkupsLineNode" }
    << false;
  QTest::newRow("point list file takes the file's base name")
    << "fcsv"
    << "" << QStringList{ "points" } << QStringList{ "vtkKivoMarkupsFiducialNode" } << true;
  QTest::newRow("point list file takes the given name")
    << "fcsv"
    << "Given" << QStringList{ "Given" } << QStringList{ "vtkKivoMarkupsFiducialNode" } << true;
}

void vtkOrvexMarkupsLogicTest::loadMarkups()
{
  QFETCH(QString, kind);
  QFETCH(QString, nodeName);
  QFETCH(QStringList, expectedNames);
  QFETCH(QStringList, expectedClasses);
  QFETCH(bool, storageNode);

  // The files are written from a scene of their own.
  QString path;
  {
    Fixture source;
    vtkKivoMarkupsNode* line =
      AddPoints(source.Scene, "vtkKivoMarkupsLineNode", "Ruler", { { 0, 0, 0 }, { 3, 4, 0 } });
    // Differs from the default of 1.5 in the loading scene, so the checks can tell a value from
    // the file from a default.
    line->GetMarkupsDisplayNode()->SetGlyphScale(8.5);
    vtkKivoMarkupsNode* points = AddPoints(source.Scene, "vtkKivoMarkupsFiducialNode", "Points",
                                           { { 1, 2, 3 }, { -4, 5.5, 6 }, { 7, 8, -9 } });
    if (kind == "single" || kind == "json")
    {
      path = this->WriteJson(line, kind == "json" ? "ruler.json" : "ruler.mrk.json");
    }
    else if (kind == "unnamed")
    {
      // With no name in the file the loader falls back to the file's name, without its full
      // ending: "unnamed.mrk.json" gives "unnamed".
      line->SetName("");
      path = this->WriteJson(line, "unnamed.mrk.json");
    }
    else if (kind == "three")
    {
      // Each node is written to a file of its own and the two objects are then joined into one
      // array, with the line used twice. The storage node is used here for one node per file, so
      // the file with three has to be put together as text.
      const QByteArray first = MarkupObject(this->WriteJson(points, "a.mrk.json"));
      const QByteArray second = MarkupObject(this->WriteJson(line, "b.mrk.json"));
      QVERIFY(!first.isEmpty() && !second.isEmpty());
      path = this->Path("three.mrk.json");
      QVERIFY(WriteText(
        path, "{\"@schema\": \"" + QByteArray(vtkKivoMarkupsJsonStorageNode::GetSchema()) +
                "\", \"markups\": [" + first + ", " + second + ", " + second + "]}"));
    }
    else
    {
      vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
      path = this->Path("points.fcsv");
      storage->SetFileName(path.toUtf8().constData());
      QVERIFY(storage->WriteData(points));
    }
    QVERIFY(!path.isEmpty());
  }

  Fixture f;
  f.Logic->GetDefaultMarkupsDisplayNode()->SetGlyphScale(1.5);
  // A node already named like the file's markups makes the names unique.
  if (kind == "three" && nodeName.isEmpty())
  {
    // This takes none of the names that the row expects: "Ruler" and "Ruler_1" are still free.
    f.Scene->AddNewNodeByClass("vtkKivoMarkupsLineNode", "Ruler_2");
  }
  vtkNew<vtkKivoMessageCollection> messages;
  const QByteArray name = nodeName.toUtf8();
  // The name is passed as null when the row has none. The byte array is a variable of its own so
  // that its text stays alive during the call.
  const char* ids = f.Logic->LoadMarkups(path.toUtf8().constData(),
                                         nodeName.isEmpty() ? nullptr : name.constData(), messages);
  QVERIFY2(ids, qPrintable(QString::fromStdString(messages->GetAllMessagesAsText())));
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 0);
  // The IDs are separated by commas and stand in the order of the markups in the file, so entry i
  // can be compared with the expected values of entry i.
  const QStringList idList = Split(ids);
  QCOMPARE(idList.size(), expectedNames.size());
  for (int i = 0; i < idList.size(); ++i)
  {
    auto* node = vtkKivoMarkupsNode::SafeDownCast(f.Scene->GetNodeByID(idList[i].toStdString()));
    QVERIFY(node);
    QCOMPARE(QString(node->GetClassName()), expectedClasses[i]);
    QCOMPARE(QString(node->GetName()), expectedNames[i]);
    QCOMPARE(node->GetNumberOfDisplayNodes(), 1);
    QVERIFY(node->GetMarkupsDisplayNode());
    if (expectedClasses[i] == "vtkKivoMarkupsLineNode")
    {
      QCOMPARE(node->GetNumberOfControlPoints(), 2);
      QCOMPARE(node->GetNthControlPointPositionVector(1), vtkVector3d(3, 4, 0));
      // A markups file keeps its own display properties.
      QCOMPARE(node->GetMarkupsDisplayNode()->GetGlyphScale(), 8.5);
    }
    else
    {
      QCOMPARE(node->GetNumberOfControlPoints(), 3);
      QCOMPARE(node->GetNthControlPointPositionVector(1), vtkVector3d(-4, 5.5, 6));
    }
    QCOMPARE(node->GetStorageNode() != nullptr, storageNode);
    if (storageNode)
    {
      // Comparing QFileInfo objects asks whether both paths mean the same file, so a different
      // spelling of the path does not matter.
      QCOMPARE(QFileInfo(node->GetStorageNode()->GetFileName()), QFileInfo(path));
    }
  }
  // The point list file has no display properties: the defaults hold.
  if (kind == "fcsv")
  {
    auto* node = vtkKivoMarkupsNode::SafeDownCast(f.Scene->GetNodeByID(idList[0].toStdString()));
    QCOMPARE(node->GetMarkupsDisplayNode()->GetGlyphScale(), 1.5);
  }
  // The returned text stays as it is until the logic's next load.
  const QString returned(ids);
  f.Logic->AddNewMarkupsNode();
  f.Logic->JumpSlicesToNthPointInMarkup(idList[0].toUtf8().constData(), 0);
  QCOMPARE(QString(ids), returned);
}

void vtkOrvexMarkupsLogicTest::refusedFilesLeaveTheSceneAsItWas_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("unregisterLine");
  // The opening of a valid file, left unfinished: each row adds its own markups array and the
  // closing brace, so that a row is refused for its markups and not for its schema.
  const QByteArray schema =
    "{\"@schema\": \"" + QByteArray(vtkKivoMarkupsJsonStorageNode::GetSchema()) + "\", ";
  const QByteArray line = "{\"type\": \"Line\", \"coordinateSystem\": \"LPS\", "
                          "\"controlPoints\": [{\"position\": [1, 2, 3]}]}";
  // Empty content means that the test writes no file at all.
  QTest::newRow("missing file") << "missing.mrk.json" << QByteArray() << false;
  QTest::newRow("cut short") << "cut.mrk.json" << QByteArray(schema + "\"markups\": [") << false;
  QTest::newRow("not JSON") << "text.json" << QByteArray("hello") << false;
  QTest::newRow("another schema")
    << "schema.mrk.json"
    << QByteArray("{\"@schema\": \"other-schema-v1.json\", \"markups\": [" + line + "]}") << false;
  QTest::newRow("no markups") << "empty.mrk.json" << QByteArray(schema + "\"markups\": []}")
                              << false;
  QTest::newRow("unknown type") << "banana.mrk.json"
                                << QByteArray(schema + "\"markups\": [" + line +
                                              ", {\"type\": \"Banana\"}]}")
                                << false;
  // The first two markups can be read and only the third cannot. A loader that adds nodes as it
  // reads must take the first two out again.
  QTest::newRow("third markup damaged")
    << "third.mrk.json"
    << QByteArray(schema + "\"markups\": [" + line + ", " + line +
                  ", {\"type\": \"Line\", \"controlPoints\": [{\"position\": [1, \"x\", 3]}]}]}")
    << false;
  // The content is valid here. The file is refused because the test unregisters the line type
  // before loading it.
  QTest::newRow("type no longer registered")
    << "line.mrk.json" << QByteArray(schema + "\"markups\": [" + line + "]}") << true;
  QTest::newRow("point list with a word for a number")
    << "bad.fcsv" << QByteArray("# columns = id,x,y,z\n1,1,2,3\n2,4,five,6\n") << false;
  QTest::newRow("point list file missing") << "missing.fcsv" << QByteArray() << false;
}

void vtkOrvexMarkupsLogicTest::refusedFilesLeaveTheSceneAsItWas()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, content);
  QFETCH(bool, unregisterLine);
  const QString path = this->Path(fileName);
  // The folder is shared by all tests, so a file of this name from elsewhere is removed first;
  // otherwise the rows for missing files could find one.
  QFile::remove(path);
  if (!content.isEmpty())
  {
    QVERIFY(WriteText(path, content));
  }
  Fixture f;
  if (unregisterLine)
  {
    f.Logic->UnregisterMarkupsNode(f.Logic->GetNodeByMarkupsType("Line"));
  }
  // An angle is active, a type that none of the files contains. If a refused file had changed the
  // class to place, it would no longer be the angle's.
  vtkKivoMarkupsNode* active = f.Logic->AddNewMarkupsNode("vtkKivoMarkupsAngleNode");
  const int nodes = f.Scene->GetNumberOfNodes();
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!f.Logic->LoadMarkups(path.toUtf8().constData(), "name", messages));
  QVERIFY(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0);
  // The count covers nodes of all classes, so a display or storage node left behind would show as
  // well.
  QCOMPARE(f.Scene->GetNumberOfNodes(), nodes);
  QCOMPARE(f.Logic->GetActiveListID(), std::string(active->GetID()));
  QCOMPARE(QString(f.Selection()->GetActivePlaceNodeClassName()),
           QString("vtkKivoMarkupsAngleNode"));
  // A null file name is refused too, and the collection of messages may be left out.
  QVERIFY(!f.Logic->LoadMarkups(nullptr));
}

void vtkOrvexMarkupsLogicTest::aFileDamagedWhileLoadingLeavesNoHalfLoad()
{
  // Three markups; the file is damaged once the first of them is in the scene, so the second
  // cannot be read: the first goes again, with its display node and the storage node.
  QString path;
  {
    Fixture source;
    vtkKivoMarkupsNode* line =
      AddPoints(source.Scene, "vtkKivoMarkupsLineNode", "Ruler", { { 0, 0, 0 }, { 3, 4, 0 } });
    const QByteArray markup = MarkupObject(this->WriteJson(line, "one.mrk.json"));
    QVERIFY(!markup.isEmpty());
    path = this->Path("changing.mrk.json");
    QVERIFY(
      WriteText(path, "{\"@schema\": \"" + QByteArray(vtkKivoMarkupsJsonStorageNode::GetSchema()) +
                        "\", \"markups\": [" + markup + ", " + markup + ", " + markup + "]}"));
  }
  Fixture f;
  vtkKivoMarkupsNode* active = f.Logic->AddNewMarkupsNode();
  const int nodes = f.Scene->GetNumberOfNodes();
  // Carries the path and the number of markups nodes added so far into the callback, which takes a
  // plain function and so cannot capture them.
  struct Damage
  {
    QString Path;
    int Added = 0;
  } damage{ path };
  vtkNew<vtkCallbackCommand> damaging;
  damaging->SetClientData(&damage);
  damaging->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData)
    {
      auto* self = static_cast<Damage*>(clientData);
      // The call data of this event is the added node. Display and storage nodes fail the cast and
      // are not counted, so the file is overwritten exactly once, when the first markups node
      // arrives.
      if (vtkKivoMarkupsNode::SafeDownCast(static_cast<vtkObject*>(callData)) && ++self->Added == 1)
      {
        WriteText(self->Path, "{\"@schema\": ");
      }
    });
  f.Scene->AddObserver(vtkKivoScene::NodeAddedEvent, damaging);
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!f.Logic->LoadMarkups(path.toUtf8().constData(), nullptr, messages));
  // One markups node reached the scene before the failure, so the load was really broken off
  // halfway and had something to undo. A value of 0 would mean that the test had missed its case.
  QCOMPARE(damage.Added, 1);
  QVERIFY(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0);
  QCOMPARE(f.Scene->GetNumberOfNodes(), nodes);
  QCOMPARE(f.Scene->GetNumberOfNodesByClass("vtkKivoMarkupsLineNode"), 0);
  QCOMPARE(f.Scene->GetNumberOfNodesByClass("vtkKivoMarkupsJsonStorageNode"), 0);
  QCOMPARE(f.Logic->GetActiveListID(), std::string(active->GetID()));
}

/// The refusals of the storage node's own tests, through the logic.
void vtkOrvexMarkupsLogicTest::everyRefusedMarkupsFileLeavesTheSceneAsItWas_data()
{
  // The rows are shared with the tests of the storage node and supply the columns "content" and
  // "expected". A row added there is tested through the logic as well.
  AddRefusedMarkupsJsonRows();
}

void vtkOrvexMarkupsLogicTest::everyRefusedMarkupsFileLeavesTheSceneAsItWas()
{
  QFETCH(QByteArray, content);
  QFETCH(QString, expected);
  // Each row gets a folder of its own, removed at the end of the row, so no file of an earlier row
  // can be read by mistake.
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("refused.mrk.json");
  QVERIFY(WriteRefusedMarkupsJsonFile(path, content));
  Fixture f;
  vtkKivoMarkupsNode* active = f.Logic->AddNewMarkupsNode("vtkKivoMarkupsLineNode");
  const int nodes = f.Scene->GetNumberOfNodes();
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(!f.Logic->LoadMarkups(path.toUtf8().constData(), nullptr, messages));
  const QString text = QString::fromStdString(messages->GetAllMessagesAsText());
  QVERIFY2(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0, qPrintable(text));
  // The reason found by the storage node must reach the caller's messages; a general notice that
  // loading failed is not enough.
  QVERIFY2(text.contains(expected), qPrintable(text));
  QCOMPARE(f.Scene->GetNumberOfNodes(), nodes);
  QCOMPARE(f.Logic->GetActiveListID(), std::string(active->GetID()));
  QCOMPARE(QString(f.Selection()->GetActivePlaceNodeClassName()),
           QString("vtkKivoMarkupsLineNode"));
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::loadAnnotation_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expectedClass");
  QTest::addColumn<QString>("expectedName");
  QTest::addColumn<int>("expectedPoints");
  // After the three coordinates come two flags, for selection and visibility. Both are 0 for the
  // second point, which the test checks. The first line is a comment and must not count as a
  // point.
  const QByteArray three = "# Annotation control points\n"
                           "point,1,2,3,1,1\npoint,4,5,6,0,0\npoint,-7,8.5,9,1,1\n";
  QTest::newRow("kind 1: all points") << three << 1 << "Seeds"
                                      << "vtkKivoMarkupsFiducialNode"
                                      << "Seeds" << 3;
  // The file has three points but a line takes two, so the third is dropped without an error. With
  // an empty name the node is called after the file, annotation.acsv.
  QTest::newRow("kind 2: the first two points as a line") << three << 2 << ""
                                                          << "vtkKivoMarkupsLineNode"
                                                          << "annotation" << 2;
  // The first point is the centre and the second holds the three radii, so two points in the file
  // become one control point.
  QTest::newRow("kind 3: centre and radius")
    << QByteArray("point,10,20,30,1,1\npoint,1,2,3,1,1\n") << 3 << "Box"
    << "vtkKivoMarkupsROINode"
    << "Box" << 1;
  // An empty expected class marks a row that must be refused.
  QTest::newRow("kind 0 is refused") << three << 0 << ""
                                     << ""
                                     << "" << 0;
  QTest::newRow("unknown kind is refused") << three << 4 << ""
                                           << ""
                                           << "" << 0;
  QTest::newRow("damaged file is refused")
    << QByteArray("point,1,2,3,1,1\npoint,1,two,3,1,1\n") << 1 << ""
    << ""
    << "" << 0;
  QTest::newRow("a line needs two points") << QByteArray("point,1,2,3,1,1\n") << 2 << ""
                                           << ""
                                           << "" << 0;
  // One negative component is enough: the radius (1, -2, 3) refuses the whole file.
  QTest::newRow("an ROI radius is not negative")
    << QByteArray("point,1,2,3,1,1\npoint,1,-2,3,1,1\n") << 3 << ""
    << ""
    << "" << 0;
}

void vtkOrvexMarkupsLogicTest::loadAnnotation()
{
  QFETCH(QByteArray, content);
  QFETCH(int, kind);
  QFETCH(QString, name);
  QFETCH(QString, expectedClass);
  QFETCH(QString, expectedName);
  QFETCH(int, expectedPoints);
  const QString path = this->Path("annotation.acsv");
  QVERIFY(WriteText(path, content));
  Fixture f;
  f.Logic->GetDefaultMarkupsDisplayNode()->SetTextScale(5.5);
  const int nodes = f.Scene->GetNumberOfNodes();
  // LoadAnnotation() takes no message collection and reports through the logic's own ErrorEvent,
  // once for each refused file.
  EventLog errors(f.Logic, vtkCommand::ErrorEvent);
  const QByteArray nameText = name.toUtf8();
  const char* id = f.Logic->LoadAnnotation(path.toUtf8().constData(), nameText.constData(), kind);
  if (expectedClass.isEmpty())
  {
    QVERIFY(!id);
    QCOMPARE(errors.Count(), 1);
    // A refusal must add nothing, neither the markups node nor a display node.
    QCOMPARE(f.Scene->GetNumberOfNodes(), nodes);
    return;
  }
  QVERIFY(id);
  QCOMPARE(errors.Count(), 0);
  auto* node = vtkKivoMarkupsNode::SafeDownCast(f.Scene->GetNodeByID(id));
  QVERIFY(node);
  QCOMPARE(QString(node->GetClassName()), expectedClass);
  QCOMPARE(QString(node->GetName()), expectedName);
  QCOMPARE(node->GetNumberOfControlPoints(), expectedPoints);
  QCOMPARE(node->GetMarkupsDisplayNode()->GetTextScale(), 5.5);
  if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    double center[3], radius[3];
    roi->GetXYZ(center);
    roi->GetRadiusXYZ(radius);
    QCOMPARE(vtkVector3d(center), vtkVector3d(10, 20, 30));
    QCOMPARE(vtkVector3d(radius), vtkVector3d(1, 2, 3));
    // A region has one control point, so the checks of the second point below do not apply to it.
    return;
  }
  QCOMPARE(node->GetNthControlPointPositionVector(0), vtkVector3d(1, 2, 3));
  QCOMPARE(node->GetNthControlPointPositionVector(1), vtkVector3d(4, 5, 6));
  QVERIFY(node->GetNthControlPointSelected(0));
  QVERIFY(!node->GetNthControlPointSelected(1));
  QVERIFY(!node->GetNthControlPointVisibility(1));
  if (expectedPoints == 3)
  {
    QCOMPARE(node->GetNthControlPointPositionVector(2), vtkVector3d(-7, 8.5, 9));
  }
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::exportedTablesHoldEveryPoint_data()
{
  QTest::addColumn<int>("coordinateSystem");
  QTest::addColumn<QStringList>("columns");
  QTest::addColumn<QStringList>("secondRow");
  // 0 stands for RAS and 1 for LPS. The two systems differ in the sign of the first two axes: the
  // point (-4, 5.5, 6) is written as 4, -5.5, 6 in LPS, and the column names change with it.
  QTest::newRow("RAS") << 0
                       << QStringList{ "label",    "r",       "a",      "s",          "defined",
                                       "selected", "visible", "locked", "description" }
                       << QStringList{ "two, with comma", "-4", "5.5", "6", "0", "0", "0", "1",
                                       "second" };
  QTest::newRow("LPS") << 1
                       << QStringList{ "label",    "l",       "p",      "s",          "defined",
                                       "selected", "visible", "locked", "description" }
                       << QStringList{ "two, with comma", "4", "-5.5", "6", "0", "0", "0", "1",
                                       "second" };
}

void vtkOrvexMarkupsLogicTest::exportedTablesHoldEveryPoint()
{
  QFETCH(int, coordinateSystem);
  QFETCH(QStringList, columns);
  QFETCH(QStringList, secondRow);
  Fixture f;
  vtkKivoMarkupsNode* node = AddPoints(f.Scene, "vtkKivoMarkupsFiducialNode", "F",
                                       { { 1, 2, 3 }, { -4, 5.5, 6 }, { 7, 8, 9 } });
  node->SetNthControlPointLabel(1, "two, with comma");
  node->SetNthControlPointDescription(1, "second");
  node->SetNthControlPointSelected(1, false);
  node->SetNthControlPointVisibility(1, false);
  node->SetNthControlPointLocked(1, true);
  // Taking the position away sets "defined" to 0, but the last coordinates are still exported, as
  // the expected row shows.
  node->UnsetNthControlPointPosition(1);
  auto* table = vtkKivoTableNode::SafeDownCast(f.Scene->AddNewNodeByClass("vtkKivoTableNode"));
  // The table starts with a column and a row of its own; the exact lists of columns and rows below
  // show that exporting replaces the content instead of adding to it.
  table->AddColumn();
  table->AddEmptyRow();
  ModifiedCounter modified(table);
  QVERIFY(vtkOrvexMarkupsLogic::ExportControlPointsToTable(node, table, coordinateSystem));
  QCOMPARE(modified.Count, 1);
  QStringList names;
  for (int c = 0; c < table->GetNumberOfColumns(); ++c)
  {
    names << QString::fromStdString(table->GetColumnName(c));
  }
  QCOMPARE(names, columns);
  QCOMPARE(table->GetNumberOfRows(), 3);
  QStringList row;
  for (int c = 0; c < table->GetNumberOfColumns(); ++c)
  {
    row << QString::fromStdString(table->GetCellText(1, c));
  }
  QCOMPARE(row, secondRow);

  // A coordinate system other than 0 and 1, a null node and a null table are refused, and the rows
  // from the export above stay.
  QVERIFY(!vtkOrvexMarkupsLogic::ExportControlPointsToTable(node, table, 2));
  QVERIFY(!vtkOrvexMarkupsLogic::ExportControlPointsToTable(nullptr, table));
  QVERIFY(!vtkOrvexMarkupsLogic::ExportControlPointsToTable(node, nullptr));
  QCOMPARE(table->GetNumberOfRows(), 3);
}

void vtkOrvexMarkupsLogicTest::importedTablesReplaceThePoints_data()
{
  QTest::addColumn<int>("coordinateSystem");
  QTest::addColumn<int>("startRow");
  QTest::addColumn<int>("numberOfRows");
  QTest::addColumn<QList<int>>("expectedRows");
  // The numbers are the coordinate system, the first row and the number of rows, where -1 means
  // all rows up to the end.
  QTest::newRow("RAS, all rows") << 0 << 0 << -1 << QList<int>{ 0, 1, 2, 3 };
  QTest::newRow("LPS, all rows") << 1 << 0 << -1 << QList<int>{ 0, 1, 2, 3 };
  QTest::newRow("from row 1, two rows") << 0 << 1 << 2 << QList<int>{ 1, 2 };
  QTest::newRow("from row 2 to the end") << 1 << 2 << -1 << QList<int>{ 2, 3 };
  // The table has four rows, so a start at 4 is just past the last one. That is allowed and leaves
  // the node with no points, whereas a start further on is refused, as
  // refusedTablesKeepThePoints() checks.
  QTest::newRow("no rows") << 0 << 4 << -1 << QList<int>{};
}

void vtkOrvexMarkupsLogicTest::importedTablesReplaceThePoints()
{
  QFETCH(int, coordinateSystem);
  QFETCH(int, startRow);
  QFETCH(int, numberOfRows);
  QFETCH(QList<int>, expectedRows);
  Fixture f;
  vtkKivoMarkupsNode* source =
    AddPoints(f.Scene, "vtkKivoMarkupsFiducialNode", "F",
              { { 1, 2, 3 }, { -4, 5.5, 6 }, { 7.25, -8, 9 }, { 0.1, 0.2, 0.3 } });
  source->SetNthControlPointLabel(1, "two, with comma");
  source->SetNthControlPointDescription(2, "third");
  // Each property is changed on a single point, so a column that is mixed up or left out shows as
  // a difference in at least one row.
  source->SetNthControlPointSelected(1, false);
  source->SetNthControlPointVisibility(2, false);
  source->SetNthControlPointLocked(3, true);
  source->UnsetNthControlPointPosition(3);
  auto* table = vtkKivoTableNode::SafeDownCast(f.Scene->AddNewNodeByClass("vtkKivoTableNode"));
  QVERIFY(vtkOrvexMarkupsLogic::ExportControlPointsToTable(source, table, coordinateSystem));

  vtkKivoMarkupsNode* target = f.Logic->AddNewMarkupsNode();
  // This point must be gone afterwards: importing replaces the list and does not add to it.
  target->AddControlPoint(vtkVector3d(100, 100, 100));
  ModifiedCounter modified(target);
  // No coordinate system is passed in. The import has to tell it from the column names, so the LPS
  // rows also come back with the RAS positions of the source.
  QVERIFY(
    vtkOrvexMarkupsLogic::ImportControlPointsFromTable(target, table, startRow, numberOfRows));
  QCOMPARE(modified.Count, 1);
  QCOMPARE(target->GetNumberOfControlPoints(), expectedRows.size());
  for (int i = 0; i < expectedRows.size(); ++i)
  {
    // Point i of the target comes from row n of the table: starting at row 1, target point 0 is
    // compared with source point 1.
    const int n = expectedRows[i];
    QCOMPARE(target->GetNthControlPointPositionVector(i),
             source->GetNthControlPointPositionVector(n));
    QCOMPARE(target->GetNthControlPointLabel(i), source->GetNthControlPointLabel(n));
    QCOMPARE(target->GetNthControlPointDescription(i), source->GetNthControlPointDescription(n));
    QCOMPARE(target->GetNthControlPointSelected(i), source->GetNthControlPointSelected(n));
    QCOMPARE(target->GetNthControlPointVisibility(i), source->GetNthControlPointVisibility(n));
    QCOMPARE(target->GetNthControlPointLocked(i), source->GetNthControlPointLocked(n));
    QCOMPARE(target->GetNthControlPointPositionStatus(i),
             source->GetNthControlPointPositionStatus(n));
  }
}

void vtkOrvexMarkupsLogicTest::refusedTablesKeepThePoints_data()
{
  QTest::addColumn<QStringList>("columns");
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<int>("startRow");
  QTest::addColumn<int>("numberOfRows");
  QTest::addColumn<QString>("nodeClass");
  // The column names decide which columns are read: x, y and z are neither RAS nor LPS names, so
  // the numbers in them do not help.
  QTest::newRow("no position columns")
    << QStringList{ "label", "x", "y", "z" } << QStringList{ "a", "1", "2", "3" } << 0 << -1
    << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("an s column missing") << QStringList{ "r", "a" } << QStringList{ "1", "2" } << 0
                                       << -1 << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("a word for a number")
    << QStringList{ "r", "a", "s" } << QStringList{ "1", "two", "3" } << 0 << -1
    << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("an empty position") << QStringList{ "l", "p", "s" } << QStringList{ "1", "", "3" }
                                     << 0 << -1 << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("a word for a flag")
    << QStringList{ "r", "a", "s", "locked" } << QStringList{ "1", "2", "3", "maybe" } << 0 << -1
    << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("start row beyond the table")
    << QStringList{ "r", "a", "s" } << QStringList{ "1", "2", "3" } << 5 << -1
    << "vtkKivoMarkupsFiducialNode";
  // The table has one row here and two are asked for. The import is refused instead of being cut
  // to what is there.
  QTest::newRow("more rows than the table holds")
    << QStringList{ "r", "a", "s" } << QStringList{ "1", "2", "3" } << 0 << 2
    << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("negative start row")
    << QStringList{ "r", "a", "s" } << QStringList{ "1", "2", "3" } << -1 << -1
    << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("more points than a line takes")
    << QStringList{ "r", "a", "s" } << QStringList{ "1", "2", "3" } << 0 << -1
    << "vtkKivoMarkupsLineNode";
}

void vtkOrvexMarkupsLogicTest::refusedTablesKeepThePoints()
{
  QFETCH(QStringList, columns);
  QFETCH(QStringList, cells);
  QFETCH(int, startRow);
  QFETCH(int, numberOfRows);
  QFETCH(QString, nodeClass);
  Fixture f;
  auto* table = vtkKivoTableNode::SafeDownCast(f.Scene->AddNewNodeByClass("vtkKivoTableNode"));
  // The line row needs a table that is valid in itself but too long: three rows for a node that
  // takes two points. The other rows have their fault in a single row or in the range asked for.
  const int rows = nodeClass == "vtkKivoMarkupsLineNode" ? 3 : 1;
  for (const QString& name : columns)
  {
    vtkNew<vtkStringArray> column;
    column->SetName(name.toUtf8().constData());
    table->AddColumn(column);
  }
  for (int r = 0; r < rows; ++r)
  {
    table->AddEmptyRow();
    for (int c = 0; c < cells.size(); ++c)
    {
      table->SetCellText(r, c, cells[c].toUtf8().constData());
    }
  }
  vtkKivoMarkupsNode* node = f.Logic->AddNewMarkupsNode(nodeClass.toStdString());
  node->AddControlPoint(vtkVector3d(1, 1, 1), "kept");
  node->AddControlPoint(vtkVector3d(2, 2, 2));
  node->GetScene(); // the node is the scene's
  vtkNew<vtkCallbackCommand> quiet;
  // VTK prints an error or a warning only if nobody observes it, so this empty callback keeps the
  // expected messages out of the test's output.
  quiet->SetCallback([](vtkObject*, unsigned long, void*, void*) {});
  node->AddObserver(vtkCommand::ErrorEvent, quiet);
  node->AddObserver(vtkCommand::WarningEvent, quiet);
  ModifiedCounter modified(node);
  QVERIFY(!vtkOrvexMarkupsLogic::ImportControlPointsFromTable(node, table, startRow, numberOfRows));
  // No modification at all means that the table was checked in full before the first change. An
  // import that changed the points and put them back would fail here.
  QCOMPARE(modified.Count, 0);
  QCOMPARE(node->GetNumberOfControlPoints(), 2);
  QCOMPARE(node->GetNthControlPointLabel(0), std::string("kept"));
  QCOMPARE(node->GetNthControlPointPositionVector(1), vtkVector3d(2, 2, 2));
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::listWideFlagsChangeInOneModification_data()
{
  QTest::addColumn<Operation>("operation");
  QTest::addColumn<Flag>("flag");
  QTest::addColumn<QList<bool>>("expected");
  // These read the flag that an operation is meant to change, so one test body serves all three
  // flags.
  const Flag visible = [](vtkKivoMarkupsNode* n, int i)
  { return n->GetNthControlPointVisibility(i); };
  const Flag locked = [](vtkKivoMarkupsNode* n, int i) { return n->GetNthControlPointLocked(i); };
  const Flag selected = [](vtkKivoMarkupsNode* n, int i)
  { return n->GetNthControlPointSelected(i); };
  // Before each operation: point 1 is hidden, locked and not selected; the others not.
  QTest::newRow("all visible") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                            { l->SetAllControlPointsVisibility(n, true); })
                               << visible << QList<bool>{ true, true, true };
  QTest::newRow("all hidden") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                           { l->SetAllControlPointsVisibility(n, false); })
                              << visible << QList<bool>{ false, false, false };
  // Toggling inverts each point by itself and does not set all of them alike: shown, hidden, shown
  // becomes hidden, shown, hidden.
  QTest::newRow("visibility toggled")
    << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                 { l->ToggleAllControlPointsVisibility(n); })
    << visible << QList<bool>{ false, true, false };
  QTest::newRow("all locked") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                           { l->SetAllControlPointsLocked(n, true); })
                              << locked << QList<bool>{ true, true, true };
  QTest::newRow("all unlocked") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                             { l->SetAllControlPointsLocked(n, false); })
                                << locked << QList<bool>{ false, false, false };
  QTest::newRow("lock toggled") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                             { l->ToggleAllControlPointsLocked(n); })
                                << locked << QList<bool>{ true, false, true };
  QTest::newRow("all selected") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                             { l->SetAllControlPointsSelected(n, true); })
                                << selected << QList<bool>{ true, true, true };
  QTest::newRow("none selected") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                              { l->SetAllControlPointsSelected(n, false); })
                                 << selected << QList<bool>{ false, false, false };
  QTest::newRow("selection toggled") << Operation([](vtkOrvexMarkupsLogic* l, vtkKivoMarkupsNode* n)
                                                  { l->ToggleAllControlPointsSelected(n); })
                                     << selected << QList<bool>{ false, true, false };
}

void vtkOrvexMarkupsLogicTest::listWideFlagsChangeInOneModification()
{
  QFETCH(Operation, operation);
  QFETCH(Flag, flag);
  QFETCH(QList<bool>, expected);
  Fixture f;
  vtkKivoMarkupsNode* node = AddPoints(f.Scene, "vtkKivoMarkupsFiducialNode", "F",
                                       { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } });
  // The middle point differs from its neighbours in all three flags, so setting all points alike
  // and toggling each one give different results.
  node->SetNthControlPointVisibility(1, false);
  node->SetNthControlPointLocked(1, true);
  node->SetNthControlPointSelected(1, false);
  ModifiedCounter modified(node);
  operation(f.Logic, node);
  // One event for the whole list, counted after the setup above. An event per point would give 3
  // for the toggling rows.
  QCOMPARE(modified.Count, 1);
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(flag(node, i), expected[i]);
  }
  operation(f.Logic, nullptr); // nothing to change
}

void vtkOrvexMarkupsLogicTest::renamingKeepsTheNumbersOfTheLabels()
{
  Fixture f;
  vtkKivoMarkupsNode* node = AddPoints(f.Scene, "vtkKivoMarkupsFiducialNode", "F_2",
                                       { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 1, 1, 1 } });
  // The number is taken from the label without the node's name "F_2", whose own 2 must not count:
  // "F_2-5" keeps 5 and "12-F_2" keeps 12. A label without a number takes its place in the list, 3
  // for the third, and "007" is read as 7 without its zeros.
  node->SetNthControlPointLabel(0, "F_2-5");
  node->SetNthControlPointLabel(1, "12-F_2");
  node->SetNthControlPointLabel(2, "no number");
  node->SetNthControlPointLabel(3, "007");
  node->SetControlPointLabelFormat("P%d");
  ModifiedCounter modified(node);
  f.Logic->RenameAllControlPointsFromCurrentFormat(node);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(node->GetNthControlPointLabel(0), std::string("P5"));
  QCOMPARE(node->GetNthControlPointLabel(1), std::string("P12"));
  QCOMPARE(node->GetNthControlPointLabel(2), std::string("P3"));
  QCOMPARE(node->GetNthControlPointLabel(3), std::string("P7"));

  // Labels without numbers are numbered in order.
  for (int i = 0; i < 4; ++i)
  {
    node->SetNthControlPointLabel(i, "point");
  }
  // %N stands for the node's name and %d for the number, so the four labels become "F_2-1" to
  // "F_2-4".
  node->SetControlPointLabelFormat("%N-%d");
  f.Logic->RenameAllControlPointsFromCurrentFormat(node);
  for (int i = 0; i < 4; ++i)
  {
    QCOMPARE(node->GetNthControlPointLabel(i), "F_2-" + std::to_string(i + 1));
  }
  f.Logic->RenameAllControlPointsFromCurrentFormat(nullptr);
}

//----------------------------------------------------------------------------
void vtkOrvexMarkupsLogicTest::slicesJumpToAPoint_data()
{
  // A view group of -1 means every group. The last column names the slices that must move; the
  // others must stay exactly where they were.
  QTest::addColumn<bool>("centered");
  QTest::addColumn<int>("viewGroup");
  QTest::addColumn<bool>("excludeYellow");
  QTest::addColumn<int>("point");
  QTest::addColumn<QStringList>("moved");
  QTest::newRow("every slice, centred")
    << true << -1 << false << 0 << QStringList{ "Red", "Yellow", "Green" };
  QTest::newRow("every slice, by offset")
    << false << -1 << false << 0 << QStringList{ "Red", "Yellow", "Green" };
  // Red and Yellow are both in group 0 and Green is in group 1. With Yellow left out, Red alone
  // moves.
  QTest::newRow("view group 0 except Yellow") << true << 0 << true << 0 << QStringList{ "Red" };
  QTest::newRow("view group 1") << false << 1 << false << 0 << QStringList{ "Green" };
  QTest::newRow("undefined point moves nothing") << true << -1 << false << 1 << QStringList{};
  QTest::newRow("point beyond the list moves nothing") << true << -1 << false << 5 << QStringList{};
}

void vtkOrvexMarkupsLogicTest::slicesJumpToAPoint()
{
  QFETCH(bool, centered);
  QFETCH(int, viewGroup);
  QFETCH(bool, excludeYellow);
  QFETCH(int, point);
  QFETCH(QStringList, moved);
  Fixture f;
  std::map<QString, vtkKivoSliceNode*> slices;
  const std::map<QString, std::pair<const char*, int>> layout = { { "Red", { "Axial", 0 } },
                                                                  { "Yellow", { "Sagittal", 0 } },
                                                                  { "Green", { "Coronal", 1 } } };
  for (const auto& [name, setting] : layout)
  {
    vtkNew<vtkKivoSliceNode> slice;
    slice->SetLayoutName(name.toUtf8().constData());
    slice->SetName(name.toUtf8().constData());
    QVERIFY(slice->SetOrientation(setting.first));
    slice->SetViewGroup(setting.second);
    f.Scene->AddNode(slice);
    // The map keeps plain pointers; the reference held by the scene keeps each slice alive after
    // the local one goes at the end of this pass.
    slices[name] = slice;
  }
  vtkKivoMarkupsNode* node =
    AddPoints(f.Scene, "vtkKivoMarkupsFiducialNode", "F", { { 10, 20, 30 }, { 40, 50, 60 } });
  // Point 1 keeps its place in the list but has no defined position, which is the case for the row
  // in which nothing may move.
  node->UnsetNthControlPointPosition(1);
  std::map<QString, vtkVector3d> before;
  for (const auto& [name, slice] : slices)
  {
    vtkMatrix4x4* m = slice->GetSliceToRAS();
    // The last column of the matrix is the origin of the slice. It is stored before the jump, so
    // the expected place can be worked out from it.
    before[name] = vtkVector3d(m->GetElement(0, 3), m->GetElement(1, 3), m->GetElement(2, 3));
  }
  f.Logic->JumpSlicesToNthPointInMarkup(node->GetID(), point, centered, viewGroup,
                                        excludeYellow ? slices["Yellow"] : nullptr);
  for (const auto& [name, slice] : slices)
  {
    vtkMatrix4x4* m = slice->GetSliceToRAS();
    const vtkVector3d origin(m->GetElement(0, 3), m->GetElement(1, 3), m->GetElement(2, 3));
    if (!moved.contains(name))
    {
      QCOMPARE(origin, before[name]);
      continue;
    }
    vtkVector3d expected = before[name];
    const vtkVector3d target(10, 20, 30);
    // The third column is the normal of the slice, and the projection below counts on its length
    // being 1. With the normal (0, 0, 1) and an origin at (0, 0, 0), a jump by offset to (10, 20,
    // 30) ends at (0, 0, 30), whereas a centred jump ends at the point itself.
    const vtkVector3d normal(m->GetElement(0, 2), m->GetElement(1, 2), m->GetElement(2, 2));
    if (centered)
    {
      expected = target;
    }
    else
    {
      // Only along the normal: the other coordinates stay.
      expected = expected + normal * (target - expected).Dot(normal);
    }
    // The moved origins are the result of floating-point sums, so they are compared with a small
    // tolerance, unlike those of the slices that must not move.
    QVERIFY2((origin - expected).Norm() < 1e-9, qPrintable(name));
  }
  // An unknown or null node ID is ignored.
  f.Logic->JumpSlicesToNthPointInMarkup("no such node", 0);
  f.Logic->JumpSlicesToNthPointInMarkup(nullptr, 0);
}

void vtkOrvexMarkupsLogicTest::camerasFocusOnAPoint()
{
  Fixture f;
  std::vector<vtkKivoCameraNode*> cameras;
  for (int i = 0; i < 2; ++i)
  {
    vtkNew<vtkKivoCameraNode> camera;
    f.Scene->AddNode(camera);
    const double start[3] = { 0, 0, 0 };
    // Both cameras start at the origin, which is none of the points, so a changed focal point
    // shows which camera was moved.
    camera->SetFocalPoint(start);
    cameras.push_back(camera);
  }
  vtkKivoMarkupsNode* node = AddPoints(f.Scene, "vtkKivoMarkupsFiducialNode", "F",
                                       { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } });
  node->UnsetNthControlPointPosition(2);
  // Names one camera by its ID: the other must keep its focal point, while the call without a
  // camera ID further down moves both.
  f.Logic->FocusCameraOnNthPointInMarkup(cameras[1]->GetID(), node->GetID(), 1);
  QCOMPARE(vtkVector3d(cameras[0]->GetFocalPoint()), vtkVector3d(0, 0, 0));
  QCOMPARE(vtkVector3d(cameras[1]->GetFocalPoint()), vtkVector3d(4, 5, 6));
  f.Logic->FocusCamerasOnNthPointInMarkup(node->GetID(), 0);
  QCOMPARE(vtkVector3d(cameras[0]->GetFocalPoint()), vtkVector3d(1, 2, 3));
  QCOMPARE(vtkVector3d(cameras[1]->GetFocalPoint()), vtkVector3d(1, 2, 3));
  f.Logic->FocusCamerasOnNthPointInMarkup(node->GetID(), 2); // undefined: nothing
  f.Logic->FocusCameraOnNthPointInMarkup("no camera", node->GetID(), 1);
  // Neither the undefined point nor the unknown camera may change anything, so the focal point is
  // still that of point 0.
  QCOMPARE(vtkVector3d(cameras[0]->GetFocalPoint()), vtkVector3d(1, 2, 3));
}

// Runs the tests with a core application, so no display is needed. The include after it brings in
// the meta-object code, which a class with Q_OBJECT needs when it is declared in a source file
// instead of a header.
QTEST_GUILESS_MAIN(vtkOrvexMarkupsLogicTest)
#include "vtkOrvexMarkupsLogicTest.moc"
