// Markups nodes and their display nodes in scene files (.kivo) and as copies: written and read
// back equal, copies (the node's own Copy and the hierarchy's clone) independent of the
// original, and points that a file cannot hold properly left out with a warning.

#include "vtkKivoMarkupsNode.h"

#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsROIDisplayNode.h"
#include "vtkKivoMeasurement.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include "vtkKivoMarkupsTestingNodes.h"

#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkXMLDataElement.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>

namespace
{
// Writes the scene to markups.kivo in the folder and returns the path, or an empty string when
// Commit does not return 1 or leaves a message, so even a warning counts as a failure. Callers
// check the result themselves: QVERIFY leaves the function it stands in with a plain return, so a
// helper that returns a value has to report failure through that value.
QString Commit(vtkKivoScene* scene, const QTemporaryDir& folder)
{
  const QString path = QDir(folder.path()).filePath("markups.kivo");
  vtkNew<vtkKivoMessageCollection> messages;
  // Read derives the same directory from the path, so writing and reading work with the same root.
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  if (scene->Commit(path.toUtf8().constData(), messages) != 1 ||
      messages->GetNumberOfMessages() != 0)
  {
    return QString();
  }
  return path;
}

// Reads the file into a new scene, apart from the one that wrote it. messageCount becomes -1 when
// Connect does not return 1, so a caller's single comparison with 0 catches both a failed read and
// a read with warnings. The scene is returned in either case, and the caller must hold the smart
// pointer for as long as it uses nodes of that scene.
vtkSmartPointer<vtkKivoScene> Read(const QString& path, int& messageCount)
{
  auto scene = NewMarkupsScene();
  scene->SetURL(path.toUtf8().constData());
  scene->SetRootDirectory(QFileInfo(path).path().toUtf8().constData());
  vtkNew<vtkKivoMessageCollection> messages;
  messageCount = scene->Connect(messages) == 1 ? messages->GetNumberOfMessages() : -1;
  return scene;
}
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with the ending
// _data first to get its rows. The class has no fields: every test builds its own scene and, where
// it needs a file, its own temporary folder, so the tests do not depend on their order.
class vtkKivoMarkupsSceneTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void sceneFileRoundTrip_data();
  void sceneFileRoundTrip();
  void displayNodesRoundTrip_data();
  void displayNodesRoundTrip();
  void copyIsIndependent_data();
  void copyIsIndependent();
  void hierarchyCloneIsIndependent();
  void unreadablePointsAreLeftOut();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsSceneTest::sceneFileRoundTrip_data()
{
  // The column name and type must match the QFETCH in the tests. The rows also serve
  // copyIsIndependent, so a class added here is tested in both. Each string is used to create the
  // node and is compared with GetClassName, so it has to be the exact class name.
  QTest::addColumn<QString>("className");
  QTest::newRow("point list") << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("line") << "vtkKivoMarkupsLineNode";
  QTest::newRow("angle") << "vtkKivoMarkupsAngleNode";
  QTest::newRow("open curve") << "vtkKivoMarkupsCurveNode";
  QTest::newRow("closed curve") << "vtkKivoMarkupsClosedCurveNode";
  QTest::newRow("plane") << "vtkKivoMarkupsPlaneNode";
  QTest::newRow("ROI") << "vtkKivoMarkupsROINode";
}

// Fills a node, writes it, reads it into a second scene and compares the two. The point
// comparisons come first, while both nodes are untouched; from RestoreNthControlPointPosition on
// the read node is changed, so a further comparison of points or of the whole form belongs before
// that call.
void vtkKivoMarkupsSceneTest::sceneFileRoundTrip()
{
  QFETCH(QString, className);
  QTemporaryDir folder;
  auto scene = NewMarkupsScene();
  // The scene owns the node and this is a plain pointer, valid here because the scene lives to the
  // end of the test.
  vtkKivoMarkupsNode* node = AddFilledMarkups(scene, className.toUtf8().constData());
  const QString path = Commit(scene, folder);
  QVERIFY(!path.isEmpty());

  int messages = 0;
  vtkSmartPointer<vtkKivoScene> read = Read(path, messages);
  QCOMPARE(messages, 0);
  auto* readNode = vtkKivoMarkupsNode::SafeDownCast(read->GetNodeByID(node->GetID()));
  QVERIFY(readNode);
  QCOMPARE(QString(readNode->GetClassName()), className);
  QCOMPARE(std::string(readNode->GetName()), std::string("Größe"));
  const int count = node->GetNumberOfControlPoints();
  QCOMPARE(readNode->GetNumberOfControlPoints(), count);
  for (int n = 0; n < count; ++n)
  {
    // IDs do not follow the index: the filled node has the IDs 4, 2, 3 in this order, or 3, 2 for
    // a line, so renumbering the points on reading would show here.
    QCOMPARE(readNode->GetNthControlPointID(n), node->GetNthControlPointID(n));
    QCOMPARE(readNode->GetNthControlPointLabel(n), node->GetNthControlPointLabel(n));
    QCOMPARE(readNode->GetNthControlPointDescription(n), node->GetNthControlPointDescription(n));
    QCOMPARE(readNode->GetNthControlPointAssociatedNodeID(n),
             node->GetNthControlPointAssociatedNodeID(n));
    QCOMPARE(readNode->GetNthControlPointPositionVector(n),
             node->GetNthControlPointPositionVector(n));
    QCOMPARE(readNode->GetNthControlPointPositionStatus(n),
             node->GetNthControlPointPositionStatus(n));
    QCOMPARE(readNode->GetNthControlPointSelected(n), node->GetNthControlPointSelected(n));
    QCOMPARE(readNode->GetNthControlPointLocked(n), node->GetNthControlPointLocked(n));
    QCOMPARE(readNode->GetNthControlPointVisibility(n), node->GetNthControlPointVisibility(n));
  }
  // The loop shows that both nodes agree; the fixed values from here on show that they agree on
  // what AddFilledMarkups set. Quotes and angle brackets need escaping in an XML attribute, and a
  // line break needs it too, because an XML parser turns a bare one into a space.
  QCOMPARE(readNode->GetNthControlPointLabel(1), std::string("Spitze \"α\" <b>"));
  QCOMPARE(readNode->GetNthControlPointDescription(0), std::string("first\nline"));
  QCOMPARE(readNode->GetNthControlPointPositionStatus(1),
           int(vtkKivoMarkupsNode::PositionUndefined));
  QCOMPARE(readNode->GetControlPointLabelFormat(), std::string("%S-%03d %%"));
  QCOMPARE(readNode->GetLocked(), 1);
  QVERIFY(readNode->GetFixedNumberOfControlPoints());
  QCOMPARE(readNode->GetControlPointPlacementStartIndex(), 1);
  // Everything the node writes, nested points and measurements included, reads back the same.
  QVERIFY(SceneFileForm(readNode) == SceneFileForm(node));
  // Nothing to save in the scene just read, until a point is placed.
  QVERIFY(!read->GetModifiedSinceRead());
  // The remembered position came along: restoring gives the position of before unsetting.
  QVERIFY(readNode->RestoreNthControlPointPosition(1));
  QVERIFY(read->GetModifiedSinceRead());
  QCOMPARE(readNode->GetNthControlPointPositionVector(1), vtkVector3d(8.0, 9.0, 10.0));
  // Numbering goes on after the highest number, even past the fixed number's lock.
  readNode->SetFixedNumberOfControlPoints(false);
  // The first point holds the highest number, as it was inserted last. With three points the IDs
  // are 4, 2, 3; after the removal 2 and 3 remain, yet the next point must get 5, which is count +
  // 2. Counting on from the remaining points would give 4 again.
  readNode->RemoveNthControlPoint(0);
  // A negative index means the class took no further point, and then there is no new ID to check.
  if (readNode->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0)) >= 0)
  {
    QCOMPARE(readNode->GetNthControlPointID(readNode->GetNumberOfControlPoints() - 1),
             std::to_string(count + 2));
  }
  // AddFilledMarkups turned the first measurement's enabled flag around, so a flag that was lost
  // on the way would come back as the default and differ.
  if (node->GetNumberOfMeasurements() > 0)
  {
    QCOMPARE(readNode->GetNthMeasurement(0)->GetEnabled(),
             node->GetNthMeasurement(0)->GetEnabled());
  }
  auto* readDisplay = readNode->GetMarkupsDisplayNode();
  QVERIFY(readDisplay);
  QVERIFY(SceneFileForm(readDisplay) == SceneFileForm(node->GetMarkupsDisplayNode()));
  // Both forms come from the same WriteXML, so a property it leaves out would be absent from both
  // and go unnoticed. These getters check a few values without that detour.
  QCOMPARE(readDisplay->GetGlyphType(), int(vtkKivoMarkupsDisplayNode::Diamond2D));
  QCOMPARE(readDisplay->GetTextProperty()->GetBackgroundOpacity(), 0.5);
  QVERIFY(readDisplay->GetTextProperty()->GetBold());
}

void vtkKivoMarkupsSceneTest::displayNodesRoundTrip_data()
{
  QTest::addColumn<QString>("className");
  QTest::newRow("markups display node") << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("ROI display node") << "vtkKivoMarkupsROIDisplayNode";
  QTest::newRow("plane display node") << "vtkKivoMarkupsPlaneDisplayNode";
}

// Tests a display node on its own, without a markups node that refers to it. The comparison runs
// in two steps: the node read must equal the node written, and it must differ from a new node in
// each listed property.
void vtkKivoMarkupsSceneTest::displayNodesRoundTrip()
{
  QFETCH(QString, className);
  QTemporaryDir folder;
  auto scene = NewMarkupsScene();
  auto* display = vtkKivoMarkupsDisplayNode::SafeDownCast(
    scene->AddNewNodeByClass(className.toStdString(), "Display"));
  QVERIFY(display);
  SetEveryDisplayProperty(display, 1);
  const QString path = Commit(scene, folder);
  QVERIFY(!path.isEmpty());
  int messages = 0;
  vtkSmartPointer<vtkKivoScene> read = Read(path, messages);
  QCOMPARE(messages, 0);
  auto* readDisplay = vtkKivoMarkupsDisplayNode::SafeDownCast(read->GetNodeByID(display->GetID()));
  QVERIFY(readDisplay);
  QCOMPARE(QString(readDisplay->GetClassName()), className);
  QVERIFY(SceneFileForm(readDisplay) == SceneFileForm(display));
  // Every markups property was away from its default, so each of them was written and read.
  vtkSmartPointer<vtkKivoNode> fresh;
  // CreateNodeInstance returns a node whose reference belongs to the caller. TakeReference adopts
  // it without adding another, so the node is freed with the smart pointer.
  fresh.TakeReference(display->CreateNodeInstance());
  auto freshForm = SceneFileForm(fresh);
  auto readForm = SceneFileForm(readDisplay);
  // These are the attribute names as SceneFileForm returns them. A new display property needs a
  // value in SetEveryDisplayProperty and its name here; otherwise a property that is not written
  // at all would pass the equality check above.
  QStringList properties{ "snapMode",
                          "fillVisibility",
                          "outlineVisibility",
                          "fillOpacity",
                          "outlineOpacity",
                          "textScale",
                          "glyphType",
                          "glyphScale",
                          "glyphSize",
                          "useGlyphScale",
                          "sliceProjection",
                          "sliceProjectionUseFiducialColor",
                          "sliceProjectionOutlinedBehindSlicePlane",
                          "sliceProjectionColor",
                          "sliceProjectionOpacity",
                          "curveLineSizeMode",
                          "lineThickness",
                          "lineDiameter",
                          "lineColorFadingStart",
                          "lineColorFadingEnd",
                          "lineColorFadingSaturation",
                          "lineColorFadingHueOffset",
                          "occludedVisibility",
                          "occludedOpacity",
                          "textProperty",
                          "textBackgroundColor",
                          "textBackgroundOpacity",
                          "selectedColor",
                          "color",
                          "activeColor",
                          "opacity",
                          "propertiesLabelVisibility",
                          "pointLabelsVisibility",
                          "handlesInteractive",
                          "interactionHandleScale",
                          "translationHandleVisibility",
                          "rotationHandleVisibility",
                          "scaleHandleVisibility",
                          "translationHandleComponentVisibility",
                          "rotationHandleComponentVisibility",
                          "scaleHandleComponentVisibility" };
  if (className == "vtkKivoMarkupsPlaneDisplayNode")
  {
    properties << "normalVisibility"
               << "normalOpacity";
  }
  for (const QString& property : properties)
  {
    const std::string name = property.toStdString();
    // Presence is checked before the values, because operator[] of a map adds an empty entry for a
    // missing name. A property absent from the read form would then differ from its default and
    // pass the next check.
    QVERIFY2(readForm.count(name) && freshForm.count(name), qPrintable(property));
    QVERIFY2(readForm[name] != freshForm[name], qPrintable(property));
  }
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsSceneTest::copyIsIndependent_data()
{
  this->sceneFileRoundTrip_data();
}

// Copies a filled node, compares the two, then changes the copy and looks for traces of the change
// in the original. The copy is not added to the scene, so Copy has to work for a node without one.
void vtkKivoMarkupsSceneTest::copyIsIndependent()
{
  QFETCH(QString, className);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddFilledMarkups(scene, className.toUtf8().constData());
  vtkSmartPointer<vtkKivoNode> created;
  created.TakeReference(node->CreateNodeInstance());
  auto* copy = vtkKivoMarkupsNode::SafeDownCast(created);
  copy->Copy(node);
  // The forms can be equal although one node is in a scene and the other is not, since
  // SceneFileForm leaves out the node's own ID and its references.
  QVERIFY(SceneFileForm(copy) == SceneFileForm(node));
  QCOMPARE(copy->GetNumberOfMeasurements(), node->GetNumberOfMeasurements());
  for (int n = 0; n < copy->GetNumberOfMeasurements(); ++n)
  {
    // The copy needs measurement objects of its own, each with the copy as input. A shared object
    // would measure the points of one node and show the result on both.
    QVERIFY(copy->GetNthMeasurement(n) != node->GetNthMeasurement(n));
    QCOMPARE(copy->GetNthMeasurement(n)->GetInputKivoNode(), static_cast<vtkKivoNode*>(copy));
  }

  const vtkVector3d before = node->GetNthControlPointPositionVector(0);
  const std::string labelBefore = node->GetNthControlPointLabel(0);
  // The filled node has a fixed number of points and the copy took that over, so the lock is
  // lifted before a point is removed.
  copy->SetFixedNumberOfControlPoints(false);
  copy->SetNthControlPointPosition(0, -1.0, -1.0, -1.0);
  copy->SetNthControlPointLabel(0, "changed");
  copy->RemoveNthControlPoint(1);
  QCOMPARE(node->GetNthControlPointPositionVector(0), before);
  QCOMPARE(node->GetNthControlPointLabel(0), labelBefore);
  // The removal must reach the copy alone, which leaves it one point short of the original: 2
  // against 3, or 1 against 2 for a line.
  QCOMPARE(node->GetNumberOfControlPoints(), copy->GetNumberOfControlPoints() + 1);

  // A measurement of the copy measures the copy.
  auto* line = vtkKivoMarkupsLineNode::SafeDownCast(node);
  if (line)
  {
    // Filling the node switched the length measurement off, so it is switched on in both nodes
    // before the values are compared.
    line->GetNthMeasurement(0)->SetEnabled(true);
    copy->GetNthMeasurement(0)->SetEnabled(true);
    copy->SetFixedNumberOfControlPoints(false);
    copy->AddControlPoint(vtkVector3d(-1.0, -1.0, 2.0));
    // The copy has its first point at (-1, -1, -1) and the new one at (-1, -1, 2), so the length
    // is 3. The second point of the original is still unset, so its length must stay undefined.
    QCOMPARE(copy->GetNthMeasurement(0)->GetValue(), 3.0);
    QVERIFY(!line->GetNthMeasurement(0)->GetValueDefined());
  }
}

// Clones a line through the subject hierarchy, which has to duplicate the display node along with
// the markups node, and then changes the clone's points and colour to see that the original keeps
// its own.
void vtkKivoMarkupsSceneTest::hierarchyCloneIsIndependent()
{
  auto scene = NewMarkupsScene();
  vtkKivoSubjectHierarchyNode* hierarchy =
    vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  QVERIFY(hierarchy);
  vtkKivoMarkupsNode* line =
    vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoMarkupsLineNode", "Ruler"));
  line->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  // The points (0, 0, 0) and (3, 4, 0) give a length of 5. Moving the clone's second point to (6,
  // 8, 0) later makes its length 10, while the original must stay at 5.
  line->AddControlPoint(vtkVector3d(3.0, 4.0, 0.0));
  line->CreateDefaultDisplayNodes();
  line->GetMarkupsDisplayNode()->SetSelectedColor(0.0, 0.0, 1.0);
  vtkIdType item = hierarchy->CreateItem(hierarchy->GetSceneItemID(), line);
  QVERIFY(item);

  vtkIdType cloneItem =
    vtkOrvexSubjectHierarchyModuleLogic::CloneSubjectHierarchyItem(hierarchy, item);
  QVERIFY(cloneItem);
  auto* clone = vtkKivoMarkupsNode::SafeDownCast(hierarchy->GetItemDataNode(cloneItem));
  QVERIFY(clone && clone != line);
  QCOMPARE(QString(clone->GetClassName()), QString("vtkKivoMarkupsLineNode"));
  QCOMPARE(std::string(clone->GetName()), std::string("Ruler Copy"));
  QCOMPARE(clone->GetNumberOfControlPoints(), 2);
  QCOMPARE(clone->GetMeasurement("length")->GetValue(), 5.0);
  vtkKivoMarkupsDisplayNode* cloneDisplay = clone->GetMarkupsDisplayNode();
  // A clone that still pointed to the display node of the original would pass the colour check
  // below, so the pointers are compared first.
  QVERIFY(cloneDisplay && cloneDisplay != line->GetMarkupsDisplayNode());
  QCOMPARE(cloneDisplay->GetSelectedColor()[2], 1.0);

  clone->SetNthControlPointPosition(1, 6.0, 8.0, 0.0);
  cloneDisplay->SetSelectedColor(1.0, 0.0, 0.0);
  QCOMPARE(clone->GetMeasurement("length")->GetValue(), 10.0);
  QCOMPARE(line->GetMeasurement("length")->GetValue(), 5.0);
  QCOMPARE(line->GetNthControlPointPositionVector(1), vtkVector3d(3.0, 4.0, 0.0));
  // The third component tells the colours apart: the original was set to (0, 0, 1) and the clone
  // to (1, 0, 0), so a shared colour would read 0 here.
  QCOMPARE(line->GetMarkupsDisplayNode()->GetSelectedColor()[2], 1.0);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsSceneTest::unreadablePointsAreLeftOut()
{
  // A scene file written by hand: a line listing four points, one of them without a usable
  // position, two sharing an ID, one with a status nobody knows.
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("hand.kivo");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Of the four points "a" and "b" must remain. The first has nan in its position and is dropped,
  // so it does not use up the ID 7 either, which goes to "a". "c" is valid but would be the third
  // point of a line.
  file.write(R"(<Kivo version="1">
<MarkupsLine id="vtkKivoMarkupsLineNode1" name="L" controlPointLabelFormat="%s%n%d">
 <ControlPoint id="7" label="" position="nan 0 0" positionStatus="defined"/>
 <ControlPoint id="7" label="a" position="1 2 3" positionStatus="defined"/>
 <ControlPoint id="7" label="b" position="4 5 6" positionStatus="placed"/>
 <ControlPoint id="9" label="c" position="7 8 9" positionStatus="defined"/>
</MarkupsLine>
</Kivo>
)");
  // Closing writes out what QFile still buffers; the scene opens the file by its path and would
  // otherwise find it incomplete.
  file.close();

  auto scene = NewMarkupsScene();
  scene->SetURL(path.toUtf8().constData());
  vtkNew<vtkKivoMessageCollection> messages;
  // Warnings of the node being read go to VTK's output window; keep the test output readable.
  vtkObject::GlobalWarningDisplayOff();
  // The result is stored and checked after warnings are back on. The switch holds for the whole
  // process, and a QCOMPARE that fails returns at once, which would leave warnings off for the
  // tests that follow.
  const int result = scene->Connect(messages);
  vtkObject::GlobalWarningDisplayOn();
  QCOMPARE(result, 1);
  auto* line = vtkKivoMarkupsNode::SafeDownCast(scene->GetNodeByID("vtkKivoMarkupsLineNode1"));
  QVERIFY(line);
  // The point without a finite position is left out, and a line keeps at most two points.
  QCOMPARE(line->GetNumberOfControlPoints(), 2);
  QCOMPARE(line->GetNthControlPointLabel(0), std::string("a"));
  QCOMPARE(line->GetNthControlPointLabel(1), std::string("b"));
  // "placed" is no known status, so the point is kept but counts as undefined. That also leaves
  // the line without a second end, hence the undefined length below.
  QCOMPARE(line->GetNthControlPointPositionStatus(1), int(vtkKivoMarkupsNode::PositionUndefined));
  // IDs stay unique.
  QCOMPARE(line->GetNthControlPointID(0), std::string("7"));
  // "b" repeats the ID 7 and gets another one instead of being dropped; the test does not fix
  // which.
  QVERIFY(line->GetNthControlPointID(1) != "7");
  QVERIFY(!line->GetMeasurement("length")->GetValueDefined());
  // The format read is used as text where it is no label conversion.
  line->SetFixedNumberOfControlPoints(false);
  // Makes room for a point that is labelled from the format, since "a" and "b" brought their
  // labels from the file.
  line->RemoveNthControlPoint(1);
  line->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  // In the format "%s%n%d" just %d is replaced, by the number that is also the point's ID, while
  // %s and %n stay as written. The format therefore must not be handed to printf, where both
  // expect pointer arguments.
  QCOMPARE(line->GetNthControlPointLabel(1), "%s%n" + line->GetNthControlPointID(1));
}

// The guiless variant starts a QCoreApplication, so the tests run without a display. The moc
// include below is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(vtkKivoMarkupsSceneTest)
#include "vtkKivoMarkupsSceneTest.moc"
