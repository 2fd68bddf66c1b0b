// The markups display nodes as the display widgets and the module's settings use them:
// defaults of a new node, the names of glyph types and modes both ways, handle visibility by
// component type and which classes offer scale handles.

#include "vtkKivoMarkupsDisplayNode.h"

#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsROIDisplayNode.h"
#include "vtkKivoScene.h"

#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>

#include <QTest>

#include <array>
#include <string>

namespace
{
using Color = std::array<double, 3>;

// Copies three doubles out of the array that a getter hands out, so that QCOMPARE compares values
// and not addresses. The pointer must be non-null and lead to at least three numbers.
Color ColorOf(const double* values)
{
  return { values[0], values[1], values[2] };
}

// The node is made by class name, so the named subclass stands behind the base pointer and virtual
// calls reach it. The scene lives just for this call; the smart pointer keeps the node alive
// afterwards.
vtkSmartPointer<vtkKivoMarkupsDisplayNode> NewDisplayNode(const QString& className)
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  vtkSmartPointer<vtkKivoMarkupsDisplayNode> node;
  // The creation hands over its reference and TakeReference adopts it without counting another; a
  // plain assignment would leave one reference too many and leak the node. An object of another
  // class casts to null, which scaleHandles checks for.
  node.TakeReference(vtkKivoMarkupsDisplayNode::SafeDownCast(
    scene->CreateNodeByClass(className.toUtf8().constData())));
  return node;
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is no test itself: it fills the
// table for its namesake, which then runs once per row, with QFETCH and QTEST reading that row by
// column name.
class vtkKivoMarkupsDisplayNodeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void newNodeHasTheDefaults();
  void glyphTypeNames_data();
  void glyphTypeNames();
  void unknownGlyphTypes_data();
  void unknownGlyphTypes();
  void snapModeNames_data();
  void snapModeNames();
  void curveLineSizeModeNames_data();
  void curveLineSizeModeNames();
  void handleVisibilityByComponentType_data();
  void handleVisibilityByComponentType();
  void scaleHandles_data();
  void scaleHandles();
  void unselectedColorIsTheColor();
  void textPropertyChangesModifyTheNode();
  void markupsNodesGetTheirDisplayNode_data();
  void markupsNodesGetTheirDisplayNode();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNodeTest::newNodeHasTheDefaults()
{
  vtkNew<vtkKivoMarkupsDisplayNode> node;
  // QCOMPARE wants the same type on both sides, so the enum value is cast to the int that the
  // getter returns.
  QCOMPARE(node->GetSnapMode(), int(vtkKivoMarkupsDisplayNode::SnapModeUnconstrained));
  QVERIFY(node->GetFillVisibility());
  QVERIFY(node->GetOutlineVisibility());
  // QCOMPARE allows plain doubles a tiny relative difference. Against 0.0, as for the hue offset
  // below, that leaves no room: the value has to be exactly zero.
  QCOMPARE(node->GetFillOpacity(), 0.5);
  QCOMPARE(node->GetOutlineOpacity(), 1.0);
  QCOMPARE(node->GetTextScale(), 3.0);
  // The number and the name are pinned together. Type 6 is also the sixth entry of the table in
  // glyphTypeNames_data, so a type inserted before it would show here too.
  QCOMPARE(node->GetGlyphType(), 6);
  QCOMPARE(std::string(node->GetGlyphTypeAsString()), std::string("Sphere3D"));
  QCOMPARE(node->GetGlyphScale(), 3.0);
  QCOMPARE(node->GetGlyphSize(), 5.0);
  QVERIFY(node->GetUseGlyphScale());
  QVERIFY(!node->GetSliceProjection());
  QVERIFY(node->GetSliceProjectionUseFiducialColor());
  QVERIFY(!node->GetSliceProjectionOutlinedBehindSlicePlane());
  QCOMPARE(ColorOf(node->GetSliceProjectionColor()), Color({ 1.0, 1.0, 1.0 }));
  QCOMPARE(node->GetSliceProjectionOpacity(), 0.6);
  QCOMPARE(node->GetCurveLineSizeMode(), int(vtkKivoMarkupsDisplayNode::UseLineThickness));
  QCOMPARE(node->GetLineThickness(), 0.2);
  QCOMPARE(node->GetLineDiameter(), 1.0);
  QCOMPARE(node->GetLineColorFadingStart(), 1.0);
  QCOMPARE(node->GetLineColorFadingEnd(), 10.0);
  QCOMPARE(node->GetLineColorFadingSaturation(), 1.0);
  QCOMPARE(node->GetLineColorFadingHueOffset(), 0.0);
  QVERIFY(!node->GetOccludedVisibility());
  QCOMPARE(node->GetOccludedOpacity(), 0.3);
  QVERIFY(node->GetTextProperty());
  QCOMPARE(std::string(node->GetTextProperty()->GetFontFamilyAsString()), std::string("Arial"));
  QCOMPARE(node->GetTextProperty()->GetBackgroundOpacity(), 0.0);
  // A std::array is compared element by element without tolerance. The expected colour is
  // therefore written as the same divisions by 255; a rounded 0.267 in place of 68 / 255 would
  // fail.
  QCOMPARE(ColorOf(node->GetSelectedColor()),
           Color({ 68.0 / 255.0, 172.0 / 255.0, 100.0 / 255.0 }));
  QCOMPARE(ColorOf(node->GetColor()), Color({ 188.0 / 255.0, 65.0 / 255.0, 28.0 / 255.0 }));
  QCOMPARE(ColorOf(node->GetActiveColor()), Color({ 0.4, 1.0, 0.0 }));
  QCOMPARE(node->GetOpacity(), 1.0);
  QCOMPARE(node->GetInteractionHandleScale(), 3.0);
  QVERIFY(node->GetPropertiesLabelVisibility());
  QVERIFY(node->GetPointLabelsVisibility());
  QVERIFY(!node->GetHandlesInteractive());
  QVERIFY(node->GetTranslationHandleVisibility());
  QVERIFY(node->GetRotationHandleVisibility());
  QVERIFY(node->GetScaleHandleVisibility());
  // The getters return pointers to the first of at least four flags, one group each for
  // translation, rotation and scale handles. The loop reads indexes 0 to 3.
  for (bool* components :
       { node->GetTranslationHandleComponentVisibility(),
         node->GetRotationHandleComponentVisibility(), node->GetScaleHandleComponentVisibility() })
  {
    QVERIFY(components[0] && components[1] && components[2] && components[3]);
  }
  QVERIFY(node->GetVisibility());
  QCOMPARE(std::string(node->GetNodeTagName()), std::string("MarkupsDisplay"));

  vtkNew<vtkKivoMarkupsPlaneDisplayNode> plane;
  QVERIFY(plane->GetNormalVisibility());
  QCOMPARE(plane->GetNormalOpacity(), 1.0);
  // The plane node keeps the glyph type of its base class but answers with a tag name of its own,
  // as the ROI node does.
  QCOMPARE(plane->GetGlyphType(), 6);
  QCOMPARE(std::string(plane->GetNodeTagName()), std::string("MarkupsPlaneDisplay"));
  vtkNew<vtkKivoMarkupsROIDisplayNode> roi;
  QCOMPARE(std::string(roi->GetNodeTagName()), std::string("MarkupsROIDisplay"));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNodeTest::glyphTypeNames_data()
{
  QTest::addColumn<int>("glyphType");
  QTest::addColumn<QString>("name");
  const char* names[] = { "StarBurst2D", "Cross2D",  "CrossDot2D",   "ThickCross2D", "Dash2D",
                          "Sphere3D",    "Vertex2D", "Circle2D",     "Triangle2D",   "Square2D",
                          "Diamond2D",   "Arrow2D",  "ThickArrow2D", "HookedArrow2D" };
  // Glyph types count from 1 and the array from 0: type 6 takes names[5], "Sphere3D", and type 14
  // the last entry, names[13]. 0 is left out because it is the answer for an unknown name.
  for (int glyphType = 1; glyphType <= 14; ++glyphType)
  {
    // The const char* is stored as a QString, which has to match the type of the "name" column, or
    // Qt Test stops with an assertion.
    QTest::newRow(names[glyphType - 1]) << glyphType << names[glyphType - 1];
  }
}

void vtkKivoMarkupsDisplayNodeTest::glyphTypeNames()
{
  QFETCH(int, glyphType);
  QFETCH(QString, name);
  QCOMPARE(QString(vtkKivoMarkupsDisplayNode::GetGlyphTypeAsString(glyphType)), name);
  QCOMPARE(vtkKivoMarkupsDisplayNode::GetGlyphTypeFromString(name.toUtf8().constData()), glyphType);
  // The static conversions are done; the same pair now goes through a node, so that the setter by
  // name and the getter without an argument are covered as well.
  vtkNew<vtkKivoMarkupsDisplayNode> node;
  node->SetGlyphTypeFromString(name.toUtf8().constData());
  QCOMPARE(node->GetGlyphType(), glyphType);
  QCOMPARE(QString(node->GetGlyphTypeAsString()), name);
}

void vtkKivoMarkupsDisplayNodeTest::unknownGlyphTypes_data()
{
  QTest::addColumn<int>("glyphType");
  QTest::addColumn<QByteArray>("name");
  // The number and the name of a row do not belong together; both are unknown and are tried one
  // after the other. The numbers lie just outside the range 1 to 14, on both sides, and below
  // zero.
  QTest::newRow("zero") << 0 << QByteArray("Bogus");
  // This name differs from "Sphere3D" in case alone, so a lookup that ignored case would answer 6
  // instead of 0.
  QTest::newRow("one past the last") << 15 << QByteArray("sphere3d");
  QTest::newRow("negative") << -1 << QByteArray("");
}

void vtkKivoMarkupsDisplayNodeTest::unknownGlyphTypes()
{
  QFETCH(int, glyphType);
  QFETCH(QByteArray, name);
  // The std::string is built straight from the returned pointer, so an unknown type has to give an
  // empty string and not null.
  QCOMPARE(std::string(vtkKivoMarkupsDisplayNode::GetGlyphTypeAsString(glyphType)), std::string());
  QCOMPARE(vtkKivoMarkupsDisplayNode::GetGlyphTypeFromString(name.constData()), 0);
  QCOMPARE(vtkKivoMarkupsDisplayNode::GetGlyphTypeFromString(nullptr), 0);
  // The node keeps a glyph type it can draw.
  vtkNew<vtkKivoMarkupsDisplayNode> node;
  halvaneVTKEventCounter warnings(node, vtkCommand::WarningEvent);
  // First a bad number, then a bad name. Each setter has to refuse with one warning and leave the
  // default type in place, which gives the two warnings counted below.
  node->SetGlyphType(glyphType);
  node->SetGlyphTypeFromString(name.constData());
  QCOMPARE(node->GetGlyphType(), int(vtkKivoMarkupsDisplayNode::Sphere3D));
  QCOMPARE(warnings.Count, 2);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNodeTest::snapModeNames_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("name");
  // The value read back has its own column because an unknown mode does not survive the round
  // trip: 2 becomes an empty name, and the empty name becomes 0.
  QTest::addColumn<int>("readBack");
  QTest::newRow("unconstrained") << 0 << "unconstrained" << 0;
  QTest::newRow("to visible surface") << 1 << "toVisibleSurface" << 1;
  QTest::newRow("unknown value") << 2 << "" << 0;
}

void vtkKivoMarkupsDisplayNodeTest::snapModeNames()
{
  QFETCH(int, mode);
  // QTEST compares with the row's value in the named column. The same name is fetched afterwards
  // as the input of the reverse conversion.
  QTEST(QString(vtkKivoMarkupsDisplayNode::GetSnapModeAsString(mode)), "name");
  QFETCH(QString, name);
  QTEST(vtkKivoMarkupsDisplayNode::GetSnapModeFromString(name.toUtf8().constData()), "readBack");
  // The capital T makes this an unknown name, which falls back to 0, the unconstrained mode.
  QCOMPARE(vtkKivoMarkupsDisplayNode::GetSnapModeFromString("ToVisibleSurface"), 0);
}

void vtkKivoMarkupsDisplayNodeTest::curveLineSizeModeNames_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("readBack");
  QTest::newRow("line thickness") << 0 << "UseLineThickness" << 0;
  QTest::newRow("line diameter") << 1 << "UseLineDiameter" << 1;
  QTest::newRow("unknown value") << -1 << "" << 0;
}

void vtkKivoMarkupsDisplayNodeTest::curveLineSizeModeNames()
{
  QFETCH(int, mode);
  QTEST(QString(vtkKivoMarkupsDisplayNode::GetCurveLineSizeModeAsString(mode)), "name");
  QFETCH(QString, name);
  QTEST(vtkKivoMarkupsDisplayNode::GetCurveLineSizeModeFromString(name.toUtf8().constData()),
        "readBack");
  // Part of a name is not enough: "diameter" is not matched to "UseLineDiameter" and falls back to
  // 0, the line thickness mode.
  QCOMPARE(vtkKivoMarkupsDisplayNode::GetCurveLineSizeModeFromString("diameter"), 0);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayNodeTest::handleVisibilityByComponentType_data()
{
  QTest::addColumn<int>("componentType");
  QTest::addColumn<bool>("translation");
  QTest::addColumn<bool>("rotation");
  QTest::addColumn<bool>("scale");
  // The row hides the handle it names, so false stands in that one column and the other two
  // handles must stay visible.
  QTest::newRow("rotation handle")
    << int(vtkKivoMarkupsDisplayNode::ComponentRotationHandle) << true << false << true;
  QTest::newRow("translation handle")
    << int(vtkKivoMarkupsDisplayNode::ComponentTranslationHandle) << false << true << true;
  QTest::newRow("scale handle") << int(vtkKivoMarkupsDisplayNode::ComponentScaleHandle) << true
                                << true << false;
}

void vtkKivoMarkupsDisplayNodeTest::handleVisibilityByComponentType()
{
  QFETCH(int, componentType);
  // The numbers of the enum are pinned as well as its behaviour, so reordering or inserting
  // component types fails here.
  QCOMPARE(int(vtkKivoMarkupsDisplayNode::ComponentRotationHandle), 5);
  QCOMPARE(int(vtkKivoMarkupsDisplayNode::ComponentTranslationHandle), 6);
  QCOMPARE(int(vtkKivoMarkupsDisplayNode::ComponentScaleHandle), 7);
  vtkNew<vtkKivoMarkupsDisplayNode> node;
  // The handle must be visible at first; otherwise hiding it would be no change and the
  // modification counted below would prove nothing.
  QVERIFY(node->GetHandleVisibility(componentType));
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  node->SetHandleVisibility(componentType, false);
  QCOMPARE(modified.Count, 1);
  QVERIFY(!node->GetHandleVisibility(componentType));
  QTEST(node->GetTranslationHandleVisibility(), "translation");
  QTEST(node->GetRotationHandleVisibility(), "rotation");
  QTEST(node->GetScaleHandleVisibility(), "scale");

  // Other component types have no handle.
  halvaneVTKEventCounter warnings(node, vtkCommand::WarningEvent);
  // Asking about a control point answers false, and setting a line's handle does nothing. The two
  // calls together give one warning, and the modification count stays at the 1 from before.
  QVERIFY(!node->GetHandleVisibility(vtkKivoMarkupsDisplayNode::ComponentControlPoint));
  node->SetHandleVisibility(vtkKivoMarkupsDisplayNode::ComponentLine, true);
  QCOMPARE(warnings.Count, 1);
  QCOMPARE(modified.Count, 1);
}

void vtkKivoMarkupsDisplayNodeTest::scaleHandles_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("scalable");
  QTest::newRow("markups display node") << "vtkKivoMarkupsDisplayNode" << false;
  QTest::newRow("ROI display node") << "vtkKivoMarkupsROIDisplayNode" << true;
  QTest::newRow("plane display node") << "vtkKivoMarkupsPlaneDisplayNode" << true;
}

void vtkKivoMarkupsDisplayNodeTest::scaleHandles()
{
  QFETCH(QString, className);
  // The class name of the row decides which override of GetCanDisplayScaleHandle is called through
  // the base pointer.
  vtkSmartPointer<vtkKivoMarkupsDisplayNode> node = NewDisplayNode(className);
  QVERIFY(node);
  QTEST(node->GetCanDisplayScaleHandle(), "scalable");
  QVERIFY(node->IsA("vtkKivoMarkupsDisplayNode"));
}

void vtkKivoMarkupsDisplayNodeTest::unselectedColorIsTheColor()
{
  vtkNew<vtkKivoMarkupsDisplayNode> node;
  // The colour is written under one name and read under the other, in both directions. Two
  // separately stored colours would fail one of the comparisons.
  node->SetUnselectedColor(0.1, 0.2, 0.3);
  QCOMPARE(ColorOf(node->GetColor()), Color({ 0.1, 0.2, 0.3 }));
  node->SetColor(0.4, 0.5, 0.6);
  QCOMPARE(ColorOf(node->GetUnselectedColor()), Color({ 0.4, 0.5, 0.6 }));
  // The selected colour is another one.
  QCOMPARE(ColorOf(node->GetSelectedColor()),
           Color({ 68.0 / 255.0, 172.0 / 255.0, 100.0 / 255.0 }));
}

void vtkKivoMarkupsDisplayNodeTest::textPropertyChangesModifyTheNode()
{
  vtkNew<vtkKivoMarkupsDisplayNode> node;
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  node->GetTextProperty()->SetBold(true);
  // The node itself was not touched: it has to pass on the change of its text property as exactly
  // one modification of its own.
  QCOMPARE(modified.Count, 1);
  // A batch of text property changes, as the display widget makes them, is one modification.
  int wasModifying = node->StartModify();
  node->GetTextProperty()->SetItalic(true);
  node->GetTextProperty()->SetShadow(true);
  node->GetTextProperty()->SetBackgroundOpacity(0.5);
  // EndModify needs the value StartModify returned, so that nested batches end in the right place.
  // The three changes in between are held back and come out as one event, raising the count from 1
  // to 2.
  node->EndModify(wasModifying);
  QCOMPARE(modified.Count, 2);
}

void vtkKivoMarkupsDisplayNodeTest::markupsNodesGetTheirDisplayNode_data()
{
  QTest::addColumn<QString>("className");
  QTest::newRow("point list") << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("line") << "vtkKivoMarkupsLineNode";
}

void vtkKivoMarkupsDisplayNodeTest::markupsNodesGetTheirDisplayNode()
{
  QFETCH(QString, className);
  // A scene that was never told of the markups classes: asking for a display node brings them.
  vtkNew<vtkKivoScene> scene;
  // These two nodes serve just as prototypes for CreateNodeInstance and are not added to the
  // scene, nor is RegisterNodeClasses called here.
  vtkNew<vtkKivoMarkupsLineNode> line;
  vtkNew<vtkKivoMarkupsFiducialNode> pointList;
  vtkSmartPointer<vtkKivoNode> created;
  // A new instance arrives with a reference that the caller owns, and TakeReference adopts it. It
  // stays held here until the test ends, besides the reference of the scene.
  created.TakeReference(className == "vtkKivoMarkupsLineNode" ? line->CreateNodeInstance()
                                                              : pointList->CreateNodeInstance());
  auto* node = vtkKivoMarkupsNode::SafeDownCast(scene->AddNode(created));
  QVERIFY(node);
  QVERIFY(!node->GetMarkupsDisplayNode());
  node->CreateDefaultDisplayNodes();
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  QVERIFY(display);
  // The test uses no angle node, so finding its class registered shows that the whole group of
  // markups classes was brought in and not just the display node in use.
  QVERIFY(scene->IsNodeClassRegistered("vtkKivoMarkupsAngleNode"));
  QCOMPARE(QString(display->GetClassName()), QString("vtkKivoMarkupsDisplayNode"));
  // The cast gives both sides the same pointer type, as QCOMPARE needs.
  QCOMPARE(display->GetDisplayableNode(), static_cast<vtkKivoDisplayableNode*>(node));
  // Calling it again must keep the existing display node; the count stays at 1.
  node->CreateDefaultDisplayNodes();
  QCOMPARE(node->GetNumberOfDisplayNodes(), 1);
  // Display visibility of the node is that of its display nodes.
  node->SetDisplayVisibility(0);
  QCOMPARE(display->GetVisibility(), 0);
}

QTEST_GUILESS_MAIN(vtkKivoMarkupsDisplayNodeTest)
#include "vtkKivoMarkupsDisplayNodeTest.moc"
