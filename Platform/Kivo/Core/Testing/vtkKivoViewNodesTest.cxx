/*
 * Checks the nodes that describe views: slice and 3D views, the slice composite, the layout, the
 * interaction mode and the camera. Slice tests set orientation, field of view and pixel dimensions
 * and then read the matrices the node derives from them. Scene tests rely on the layout name, from
 * which view nodes get their ID and slices their default orientation, so it is set before a node
 * is added. Storage tests write to an XML element in memory and read it into a fresh node, and no
 * test renders anything.
 */
#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoViewNode.h"

#include <vtkCamera.h>
#include <vtkMatrix3x3.h>
#include <vtkMatrix4x4.h>
#include <vtkProp.h>
#include <vtkRenderer.h>
#include <vtkStringArray.h>
#include <vtkTransform.h>
#include <vtkXMLDataElement.h>

#include <QTest>

#include <cmath>

namespace
{
/// A prop occupying a fixed box, so the camera can be fitted without rendering.
class vtkKivoTestingBoxProp : public vtkProp
{
public:
  // vtkNew creates its object through New(), so the class needs one. The body macro allows it to
  // be defined right inside the class.
  static vtkKivoTestingBoxProp* New() { VTK_STANDARD_NEW_BODY(vtkKivoTestingBoxProp); }
  vtkTypeMacro(vtkKivoTestingBoxProp, vtkProp);
  // Hands out the prop's own array, which stays valid as long as the prop does.
  double* GetBounds() override { return this->Bounds; }
  // In VTK's order of minimum and maximum per axis: the box is 20 x 20 x 40 with its centre at
  // (20, 0, 20).
  double Bounds[6] = { 10, 30, -10, 10, 0, 40 };
};

// The list decides how many values are compared, so the array must be at least that long. Three
// values against a four-element point leave its last coordinate unchecked.
bool Near(const double* a, std::initializer_list<double> b, double tolerance = 1e-9)
{
  int i = 0;
  for (double value : b)
  {
    if (std::fabs(a[i++] - value) > tolerance)
    {
      return false;
    }
  }
  return true;
}

// The layout name comes first because both the default orientation and the ID given on adding
// depend on it. The local reference ends here; the returned pointer is kept alive by the scene and
// must not be used after it.
vtkKivoSliceNode* AddSliceNode(vtkKivoScene* scene, const char* layoutName)
{
  vtkNew<vtkKivoSliceNode> slice;
  slice->SetLayoutName(layoutName);
  slice->SetOrientationToDefault();
  return vtkKivoSliceNode::SafeDownCast(scene->AddNode(slice));
}
} // namespace

// Each test slot builds its own nodes and shares nothing with the others, so they can be run one
// at a time. Slots ending in _data supply the rows for the slot of the same name.
class vtkKivoViewNodesTest : public QObject
{
  Q_OBJECT

private slots:
  void viewNodeIDsFollowLayoutNames();
  void defaultSliceOrientationsFollowLayoutName_data();
  void defaultSliceOrientationsFollowLayoutName();
  void sliceOrientationPresets();
  void sliceMatricesFollowFieldOfViewAndDimensions();
  void slicesJumpByCentringOrOffsetting();
  void rotateToAxesAlignsWithReference();
  void sliceNodeRoundTripsThroughXML();
  void directionLabels_data();
  void directionLabels();
  void layoutDescriptionsAndMaximizedViews();
  void interactionNodeOfViewDefaultsToSingleton();
  void threeDViewDefaultsAndCopy();
  void compositeNodeFollowsIDChanges();
  void sceneClearKeepsWhatPlacesTheViews();
  void cameraRotatesToSides_data();
  void cameraRotatesToSides();
  void cameraResetFitsVisibleProps();
  void cameraEventsAndTransform();
};

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::sceneClearKeepsWhatPlacesTheViews()
{
  // Close Scene made every slice view Axial without label in grey, took the 3D view's label
  // and fell back to the conventional arrangement.
  vtkNew<vtkKivoScene> scene;
  vtkKivoSliceNode* yellow = AddSliceNode(scene, "Yellow");
  yellow->SetLayoutLabel("Y");
  yellow->SetLayoutColor(0.9, 0.8, 0.1);
  yellow->SetViewGroup(2);
  yellow->SetMappedInLayout(1);
  yellow->SetDimensions(420, 300, 1);
  yellow->SetFieldOfView(80, 60, 1);
  yellow->SetSliceVisible(1);
  vtkKivoSliceNode* reformatted = AddSliceNode(scene, "Green");
  // This is the node's own matrix, not a copy. It gets a turn of 0.3 radians about S, which
  // matches no preset.
  vtkMatrix4x4* sliceToRAS = reformatted->GetSliceToRAS();
  sliceToRAS->Identity();
  sliceToRAS->SetElement(0, 0, std::cos(0.3));
  sliceToRAS->SetElement(0, 1, -std::sin(0.3));
  sliceToRAS->SetElement(1, 0, std::sin(0.3));
  sliceToRAS->SetElement(1, 1, std::cos(0.3));
  // Needed after editing the matrix by hand, as the matrices derived from it do not go through a
  // setter here.
  reformatted->UpdateMatrices();
  QCOMPARE(reformatted->GetOrientation(), std::string("Reformat"));
  vtkNew<vtkKivoViewNode> threeD;
  threeD->SetLayoutName("1");
  threeD->SetLayoutLabel("1");
  scene->AddNode(threeD);
  vtkNew<vtkKivoLayoutNode> layout;
  // The tag makes this the one layout node of the scene, and it is set before the node is added.
  layout->SetSingletonTag("Singleton");
  layout->AddLayoutDescription(6, "<layout type=\"horizontal\"></layout>");
  layout->SetViewArrangement(6);
  layout->SetNumberOfCompareViewRows(3);
  scene->AddNode(layout);

  // The pointers taken above are used again below: the view nodes and the layout node have to stay
  // in the scene when it is cleared.
  scene->Clear(0);
  // Sagittal is what the name Yellow stands for, so the name must have survived for the
  // orientation to be right.
  QCOMPARE(yellow->GetOrientation(), std::string("Sagittal"));
  QCOMPARE(yellow->GetLayoutLabel(), "Y");
  QVERIFY(Near(yellow->GetLayoutColor(), { 0.9, 0.8, 0.1 }));
  QCOMPARE(yellow->GetViewGroup(), 2);
  QCOMPARE(yellow->GetMappedInLayout(), 1);
  QCOMPARE(yellow->GetDimensions()[0], 420);
  QCOMPARE(yellow->GetDimensions()[1], 300);
  // What the user did in the view is reset.
  QCOMPARE(yellow->GetFieldOfView()[0], 250.0);
  QCOMPARE(yellow->GetSliceVisible(), 0);
  // The turn by hand is dropped and the view returns to the preset for the name Green.
  QCOMPARE(reformatted->GetOrientation(), std::string("Coronal"));
  QCOMPARE(threeD->GetLayoutLabel(), "1");
  QCOMPARE(layout->GetViewArrangement(), 6);
  QCOMPARE(layout->GetNumberOfCompareViewRows(), 3);
  // The descriptions have to stay along with the arrangement number, which would otherwise point
  // to nothing.
  QVERIFY(layout->IsLayoutDescription(6));
  // A cleared scene holds nothing to save.
  QVERIFY(!scene->GetModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::viewNodeIDsFollowLayoutNames()
{
  vtkNew<vtkKivoScene> scene;
  // The ID is the class name followed by the layout name, which lets other code find a view
  // without searching.
  QCOMPARE(AddSliceNode(scene, "Red")->GetID(), "vtkKivoSliceNodeRed");
  vtkNew<vtkKivoViewNode> view;
  view->SetLayoutName("1");
  scene->AddNode(view);
  QCOMPARE(view->GetID(), "vtkKivoViewNode1");
  QCOMPARE(view->GetLayoutName(), "1");
  // The layout name serves as the singleton tag, so a view can be looked up by name and class. The
  // cast is there because QCOMPARE wants both sides to be of one type.
  QCOMPARE(scene->GetSingletonNode("1", "vtkKivoViewNode"), static_cast<vtkKivoNode*>(view));
  vtkNew<vtkKivoSliceCompositeNode> composite;
  composite->SetLayoutName("Red");
  QCOMPARE(scene->AddNode(composite)->GetID(), "vtkKivoSliceCompositeNodeRed");
  QCOMPARE(composite->GetHideFromEditors(), 1);
  QCOMPARE(view->GetHideFromEditors(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::defaultSliceOrientationsFollowLayoutName_data()
{
  QTest::addColumn<QString>("layoutName");
  QTest::addColumn<QString>("orientation");
  // Three names have an orientation of their own; the last row stands for names without one, which
  // fall back to axial.
  QTest::newRow("red is axial") << "Red"
                                << "Axial";
  QTest::newRow("yellow is sagittal") << "Yellow"
                                      << "Sagittal";
  QTest::newRow("green is coronal") << "Green"
                                    << "Coronal";
  QTest::newRow("other views are axial") << "Compare1"
                                         << "Axial";
}

void vtkKivoViewNodesTest::defaultSliceOrientationsFollowLayoutName()
{
  QFETCH(QString, layoutName);
  QFETCH(QString, orientation);
  vtkNew<vtkKivoSliceNode> slice;
  slice->SetLayoutName(layoutName.toUtf8().constData());
  // Starting from another orientation shows that the axial rows are really set, and do not pass
  // just because a fresh node is axial already.
  slice->SetOrientation("Sagittal");
  slice->SetOrientationToDefault();
  QCOMPARE(QString::fromStdString(slice->GetOrientation()), orientation);
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::sliceOrientationPresets()
{
  vtkNew<vtkKivoSliceNode> slice;
  vtkNew<vtkStringArray> names;
  slice->GetSliceOrientationPresetNames(names);
  QCOMPARE(names->GetNumberOfValues(), 3);
  QCOMPARE(names->GetValue(0), std::string("Axial"));
  QCOMPARE(names->GetValue(1), std::string("Sagittal"));
  QCOMPARE(names->GetValue(2), std::string("Coronal"));
  // An unknown name is refused and the current orientation stays.
  QVERIFY(!slice->SetOrientation("Oblique"));
  QCOMPARE(slice->GetOrientation(), std::string("Axial"));

  // Normals: axial +S, sagittal +R, coronal +A.
  slice->SetOrientation("Sagittal");
  // The third column of the matrix is the slice normal and the rows are R, A and S, so (0, 2) is
  // the R part of the normal and (1, 2) its A part.
  QCOMPARE(slice->GetSliceToRAS()->GetElement(0, 2), 1.0);
  slice->SetOrientation("Coronal");
  QCOMPARE(slice->GetSliceToRAS()->GetElement(1, 2), 1.0);

  // The matrix starts as the identity, so only the four in-plane values are needed for a turn of
  // 45 degrees about S.
  vtkNew<vtkMatrix3x3> oblique;
  oblique->SetElement(0, 0, std::sqrt(0.5));
  oblique->SetElement(0, 1, -std::sqrt(0.5));
  oblique->SetElement(1, 0, std::sqrt(0.5));
  oblique->SetElement(1, 1, std::sqrt(0.5));
  QVERIFY(slice->AddSliceOrientationPreset("Oblique", oblique));
  QVERIFY(slice->SetOrientation("Oblique"));
  QCOMPARE(slice->GetOrientation(), std::string("Oblique"));
  // The orientation name is not remembered but found by comparing the matrix with the presets.
  // Changing one element from 0.707 to 0.9 is enough to lose the match, even without a call to
  // UpdateMatrices.
  slice->GetSliceToRAS()->SetElement(0, 0, 0.9);
  QCOMPARE(slice->GetOrientation(), std::string("Reformat"));
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::sliceMatricesFollowFieldOfViewAndDimensions()
{
  vtkNew<vtkKivoSliceNode> slice;
  vtkKivoEventRecorder recorder;
  recorder.Observe(slice, vtkCommand::ModifiedEvent);
  slice->SetFieldOfView(200, 100, 1);
  slice->SetDimensions(400, 200, 1);
  // One event per setter, although each call updates several matrices.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 2);
  // 0.5 mm per pixel; pixel (0, 0) at the lower left corner of the field of view.
  QCOMPARE(slice->GetXYToSlice()->GetElement(0, 0), 0.5);
  QCOMPARE(slice->GetXYToSlice()->GetElement(1, 1), 0.5);
  // Pixel (200, 100) is the middle of 400 x 200 pixels, so it must land on the point the slice was
  // centred on.
  double centre[4] = { 200, 100, 0, 1 };
  double ras[4];
  slice->JumpSliceByCentering(5, 6, 7);
  slice->GetXYToRAS()->MultiplyPoint(centre, ras);
  QVERIFY(Near(ras, { 5, 6, 7 }));
  // The corner lies 100 mm to the side of the centre and 50 mm below it. As the screen's x axis
  // points to -R, going left on the screen adds to R: (5 + 100, 6 - 50, 7) = (105, -44, 7).
  double corner[4] = { 0, 0, 0, 1 };
  slice->GetXYToRAS()->MultiplyPoint(corner, ras);
  // Axial: screen x runs to patient left (-R).
  QVERIFY(Near(ras, { 5 + 100, 6 - 50, 7 }));

  // A light box of 2 rows and 3 columns needs 2 * 3 = 6 slices, which becomes the third dimension.
  slice->SetLayoutGrid(2, 3);
  QCOMPARE(slice->GetLayoutGridRows(), 2);
  QCOMPARE(slice->GetLayoutGridColumns(), 3);
  QCOMPARE(slice->GetDimensions()[2], 6);
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::slicesJumpByCentringOrOffsetting()
{
  vtkNew<vtkKivoSliceNode> slice;
  // Offsetting moves the slice only along its normal until it contains the point. For an axial
  // slice that is S, so of (10, 20, 30) just the 30 arrives.
  slice->JumpSliceByOffsetting(10, 20, 30);
  // Points to the node's own matrix, so the later reads see the next jump without fetching it
  // again.
  vtkMatrix4x4* sliceToRAS = slice->GetSliceToRAS();
  double centre[3] = { sliceToRAS->GetElement(0, 3), sliceToRAS->GetElement(1, 3),
                       sliceToRAS->GetElement(2, 3) };
  QVERIFY(Near(centre, { 0, 0, 30 }));
  // On a node with its default settings, JumpSlice centres the slice on the point, so all three
  // coordinates change.
  slice->JumpSlice(1, 2, 3);
  centre[0] = sliceToRAS->GetElement(0, 3);
  centre[1] = sliceToRAS->GetElement(1, 3);
  centre[2] = sliceToRAS->GetElement(2, 3);
  QVERIFY(Near(centre, { 1, 2, 3 }));
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::rotateToAxesAlignsWithReference()
{
  vtkNew<vtkKivoSliceNode> slice;
  // A volume rotated 90 degrees around S and scaled by its spacing.
  vtkNew<vtkTransform> reference;
  // The scaling is applied before the turn, so the columns become (0, 2, 0), (-2, 0, 0) and (0, 0,
  // 3). The lengths differ from 1, so RotateToAxes has to use the directions alone.
  reference->RotateZ(90);
  reference->Scale(2, 2, 3);
  vtkNew<vtkMatrix4x4> slightlyTilted;
  vtkNew<vtkTransform> tilt;
  tilt->RotateX(10);
  // Copies just the rotation; the fourth row and column keep the identity values of the new
  // matrix.
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      slightlyTilted->SetElement(row, column, tilt->GetMatrix()->GetElement(row, column));
    }
  }
  // The tilt stands on the left, so it acts in RAS, about the R axis. Writing the result over an
  // input is fine, as vtkMatrix4x4 finishes the product before storing it. UpdateMatrices must
  // follow, since this changes the node's matrix directly.
  vtkMatrix4x4::Multiply4x4(slightlyTilted, slice->GetSliceToRAS(), slice->GetSliceToRAS());
  slice->UpdateMatrices();
  QCOMPARE(slice->GetOrientation(), std::string("Reformat"));
  // The reference axes all run along R, A or S in some direction. The slice must snap to those
  // closest to its present ones, which removes the 10 degree tilt but does not take over the
  // quarter turn; otherwise the result would not match the axial preset.
  slice->RotateToAxes(reference->GetMatrix());
  QCOMPARE(slice->GetOrientation(), std::string("Axial"));

  // Asking for the reference's first axis as normal gives a sagittal slice.
  slice->RotateToAxes(reference->GetMatrix(), 1);
  // After the quarter turn the reference's columns point to +A, -R and +S. Column 1, counted from
  // zero, runs along R, so the slice is sagittal. The check takes either sign of the normal.
  double normal[3] = { slice->GetSliceToRAS()->GetElement(0, 2),
                       slice->GetSliceToRAS()->GetElement(1, 2),
                       slice->GetSliceToRAS()->GetElement(2, 2) };
  QVERIFY(Near(normal, { -1, 0, 0 }) || Near(normal, { 1, 0, 0 }));
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::sliceNodeRoundTripsThroughXML()
{
  vtkNew<vtkKivoSliceNode> slice;
  slice->SetLayoutName("Yellow");
  slice->SetLayoutLabel("Y");
  const double yellow[3] = { 0.9, 0.8, 0.1 };
  slice->SetLayoutColor(yellow);
  slice->SetOrientation("Sagittal");
  // Follows the orientation, so the matrix to be saved holds both a preset rotation and a
  // position.
  slice->JumpSliceByCentering(1.5, -2.25, 3);
  slice->SetFieldOfView(300, 200, 2);
  slice->SetSliceVisible(1);
  slice->SetUseLabelOutline(true);
  slice->SetSliceSpacingModeToPrescribed();
  slice->SetPrescribedSliceSpacing(0.5, 0.5, 0.7);
  slice->SetSliceResolutionMode(vtkKivoSliceNode::SliceResolutionCustom);
  slice->SetUVWExtents(10, 20, 30);
  slice->SetSlabReconstructionEnabled(true);
  slice->SetSlabReconstructionType(vtkKivoSliceNode::SlabMean);
  slice->SetAxisLabel(0, "Links");
  slice->SetOrientationMarkerType(vtkKivoAbstractViewNode::OrientationMarkerTypeHuman);
  // The identity with its first axis reversed: a mirrored axial plane that no built-in preset
  // equals.
  vtkNew<vtkMatrix3x3> custom;
  custom->SetElement(0, 0, -1);
  slice->AddSliceOrientationPreset("Flipped", custom);

  vtkNew<vtkXMLDataElement> element;
  slice->WriteXML(element);
  vtkNew<vtkKivoSliceNode> read;
  read->ReadXMLAttributes(element);
  vtkNew<vtkKivoSliceNode> copy;
  copy->Copy(slice);
  // The node read from XML and the copied one must pass the same checks, so a property left out of
  // either way of transfer shows up here.
  for (vtkKivoSliceNode* node :
       { static_cast<vtkKivoSliceNode*>(read), static_cast<vtkKivoSliceNode*>(copy) })
  {
    QCOMPARE(node->GetLayoutName(), "Yellow");
    QCOMPARE(node->GetLayoutLabel(), "Y");
    QCOMPARE(node->GetLayoutColor()[2], 0.1);
    QCOMPARE(node->GetOrientation(), std::string("Sagittal"));
    QCOMPARE(node->GetSliceToRAS()->GetElement(1, 3), -2.25);
    // The dimensions were not set in this test, so the default of 256 pixels applies: 300 mm / 256
    // pixels. The matrix is derived, and has to be up to date after reading without another call.
    QCOMPARE(node->GetXYToSlice()->GetElement(0, 0), 300.0 / 256.0);
    QCOMPARE(node->GetSliceVisible(), 1);
    QVERIFY(node->GetUseLabelOutline());
    QCOMPARE(node->GetSliceSpacingMode(), 1);
    QCOMPARE(node->GetPrescribedSliceSpacing()[2], 0.7);
    // Compared with plain numbers, here and below, so that renumbering an enumerator is noticed.
    QCOMPARE(node->GetSliceResolutionMode(), 4);
    QCOMPARE(node->GetUVWExtents()[1], 20.0);
    QVERIFY(node->GetSlabReconstructionEnabled());
    QCOMPARE(node->GetSlabReconstructionType(), 2);
    QCOMPARE(node->GetAxisLabel(0), "Links");
    QCOMPARE(node->GetOrientationMarkerType(), 2);
    vtkNew<vtkStringArray> names;
    node->GetSliceOrientationPresetNames(names);
    // The three built-in presets come first and the added one last. Reading must not add the
    // built-in ones a second time.
    QCOMPARE(names->GetNumberOfValues(), 4);
    QCOMPARE(names->GetValue(3), std::string("Flipped"));
  }
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::directionLabels_data()
{
  QTest::addColumn<double>("x");
  QTest::addColumn<double>("y");
  QTest::addColumn<double>("z");
  QTest::addColumn<bool>("positive");
  QTest::addColumn<QString>("label");
  QTest::newRow("right") << 1.0 << 0.0 << 0.0 << true << "R";
  QTest::newRow("opposite of right") << 1.0 << 0.0 << 0.0 << false << "L";
  // The direction is about 2.9 degrees away from -S, which is under the tolerance of 5.0, so the
  // small A part gets no letter.
  QTest::newRow("near inferior within tolerance") << 0.0 << 0.05 << -1.0 << true << "I";
  // Here the angle is about 27 degrees and both letters are given. S comes first because 1.0 is
  // larger than 0.5.
  QTest::newRow("oblique, larger axis first") << 0.0 << 0.5 << 1.0 << true << "SA";
  // The opposite of (-0.3, -0.5, 0) is (0.3, 0.5, 0), towards A and R; A leads with the larger
  // share.
  QTest::newRow("oblique opposite") << -0.3 << -0.5 << 0.0 << false << "AR";
}

void vtkKivoViewNodesTest::directionLabels()
{
  QFETCH(double, x);
  QFETCH(double, y);
  QFETCH(double, z);
  QFETCH(bool, positive);
  QFETCH(QString, label);
  vtkNew<vtkKivoSliceNode> slice;
  double direction[3] = { x, y, z };
  QCOMPARE(QString::fromStdString(slice->GetDirectionLabel(direction, positive, 5.0)), label);
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::layoutDescriptionsAndMaximizedViews()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSliceNode* red = AddSliceNode(scene, "Red");
  // Both flags start as true, so the checks show that they are set to false, and not just left
  // alone, when the scene has no layout node.
  bool maximized = true;
  bool canBeMaximized = true;
  QVERIFY(red->GetMaximizedState(maximized, canBeMaximized) == nullptr);
  QVERIFY(!maximized && !canBeMaximized);

  auto* layout = vtkKivoLayoutNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoLayoutNode"));
  QCOMPARE(layout->GetHideFromEditors(), 1);
  QVERIFY(
    layout->AddLayoutDescription(vtkKivoLayoutNode::KivoLayoutOneUpRedSliceView, "<layout/>"));
  // Adding does not replace: the index is taken, the call fails and the first text stays, as the
  // current description shows further down.
  QVERIFY(!layout->AddLayoutDescription(vtkKivoLayoutNode::KivoLayoutOneUpRedSliceView, "<x/>"));
  QVERIFY(layout->SetLayoutDescription(vtkKivoLayoutNode::KivoLayoutFourUpView, "<four/>"));
  // The indices come in ascending order although 6 was added before 3. The extra parentheses keep
  // the macro from splitting the list at its comma.
  QCOMPARE(layout->GetLayoutIndices(), (std::vector<int>{ 3, 6 }));
  // Descriptions alone select nothing; the current one stays empty until an arrangement with a
  // description is set.
  QCOMPARE(layout->GetCurrentLayoutDescription(), "");
  layout->SetViewArrangement(vtkKivoLayoutNode::KivoLayoutOneUpRedSliceView);
  QCOMPARE(layout->GetCurrentLayoutDescription(), "<layout/>");
  QVERIFY(layout->IsLayoutDescription(3));
  // An index without a description gives an empty string.
  QCOMPARE(layout->GetLayoutDescription(5), std::string());

  QCOMPARE(red->GetMaximizedState(maximized, canBeMaximized), layout);
  QVERIFY(!maximized && canBeMaximized);
  layout->AddMaximizedViewNode(red);
  // Adding the same view twice is harmless: it is listed once, so a single removal below empties
  // the list.
  layout->AddMaximizedViewNode(red);
  QCOMPARE(layout->GetNumberOfMaximizedViewNodes(), 1);
  red->GetMaximizedState(maximized, canBeMaximized);
  QVERIFY(maximized);
  // With a parent layout node named explicitly, the view reports that it cannot be maximized,
  // although it is still on the list of maximized views.
  red->SetParentLayoutNodeID(layout->GetID());
  red->GetMaximizedState(maximized, canBeMaximized);
  QVERIFY(!canBeMaximized);
  QCOMPARE(red->GetParentLayoutNode(), static_cast<vtkKivoNode*>(layout));
  layout->RemoveMaximizedViewNode(red);
  QCOMPARE(layout->GetNumberOfMaximizedViewNodes(), 0);

  vtkNew<vtkXMLDataElement> element;
  layout->SetNumberOfCompareViewRows(3);
  // Written with both descriptions, the arrangement 6 and three compare rows, all of which the
  // fresh node must take over.
  layout->WriteXML(element);
  vtkNew<vtkKivoLayoutNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetLayoutDescription(3), std::string("<four/>"));
  QCOMPARE(read->GetViewArrangement(), 6);
  QCOMPARE(read->GetNumberOfCompareViewRows(), 3);
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::interactionNodeOfViewDefaultsToSingleton()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSliceNode* red = AddSliceNode(scene, "Red");
  // Without an interaction node in the scene the answer is null, so callers have to check it.
  QVERIFY(red->GetInteractionNode() == nullptr);
  vtkKivoNode* singleton = scene->AddNewNodeByClass("vtkKivoInteractionNode");
  QCOMPARE(red->GetInteractionNode(), static_cast<vtkKivoInteractionNode*>(singleton));
  vtkNew<vtkKivoInteractionNode> own;
  // The tag is removed before the node is added, so that it can stand in the scene beside the
  // singleton as a separate node.
  own->SetSingletonTag(nullptr);
  scene->AddNode(own);
  red->SetInteractionNodeID(own->GetID());
  // An ID set on the view takes precedence over the singleton.
  QCOMPARE(red->GetInteractionNode(), own.GetPointer());
  QVERIFY(red->IsViewVisibleInLayout() == false);
  // Visibility in the layout depends on this flag, which is off for a new view.
  red->SetMappedInLayout(1);
  QVERIFY(red->IsViewVisibleInLayout());
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::threeDViewDefaultsAndCopy()
{
  vtkNew<vtkKivoViewNode> view;
  QVERIFY(Near(view->GetBackgroundColor(), { 0.757, 0.765, 0.910 }));
  QVERIFY(Near(view->GetBackgroundColor2(), { 0.455, 0.455, 0.616 }));
  QVERIFY(Near(vtkKivoViewNode::defaultBackgroundColor(), { 0.757, 0.765, 0.910 }));
  QCOMPARE(view->GetRenderMode(), int(vtkKivoViewNode::Perspective));
  // This and the next four settings differ from the defaults checked above or are compared with
  // fixed numbers below, so a value that was not saved would show.
  view->SetBoxVisible(0);
  view->SetStereoType(vtkKivoViewNode::Interlaced);
  view->SetAnimationMode(vtkKivoViewNode::Rock);
  view->SetBackgroundColor(0, 0, 0);
  view->SetRulerType(vtkKivoAbstractViewNode::RulerTypeThick);
  vtkNew<vtkXMLDataElement> element;
  view->WriteXML(element);
  vtkNew<vtkKivoViewNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetBoxVisible(), 0);
  // The enumerators are compared as numbers, since renumbering them would change what they stand
  // for in written data.
  QCOMPARE(read->GetStereoType(), 4);
  QCOMPARE(read->GetAnimationMode(), 2);
  QVERIFY(Near(read->GetBackgroundColor(), { 0, 0, 0 }));
  QCOMPARE(read->GetRulerType(), 2);
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::compositeNodeFollowsIDChanges()
{
  vtkNew<vtkKivoSliceCompositeNode> composite;
  composite->SetBackgroundVolumeID("vtkKivoScalarVolumeNode1");
  composite->SetForegroundVolumeID("vtkKivoScalarVolumeNode2");
  composite->SetLabelVolumeID("vtkKivoScalarVolumeNode1");
  // Values above the range are brought back to its end: 2.0 becomes 1.0 instead of being refused.
  composite->SetForegroundOpacity(2.0);
  QCOMPARE(composite->GetForegroundOpacity(), 1.0);
  composite->SetCompositing(vtkKivoSliceCompositeNode::Subtract);
  // Replaces the ID wherever it is used, here as background and as label. The foreground refers to
  // another volume and must keep its ID.
  composite->UpdateReferenceID("vtkKivoScalarVolumeNode1", "vtkKivoScalarVolumeNode9");
  QCOMPARE(composite->GetBackgroundVolumeID(), "vtkKivoScalarVolumeNode9");
  QCOMPARE(composite->GetLabelVolumeID(), "vtkKivoScalarVolumeNode9");
  QCOMPARE(composite->GetForegroundVolumeID(), "vtkKivoScalarVolumeNode2");
  vtkNew<vtkXMLDataElement> element;
  composite->WriteXML(element);
  vtkNew<vtkKivoSliceCompositeNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetBackgroundVolumeID(), "vtkKivoScalarVolumeNode9");
  QCOMPARE(read->GetCompositing(), 3);
  QCOMPARE(read->GetForegroundOpacity(), 1.0);
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::cameraRotatesToSides_data()
{
  // A row holds the direction, then the expected position and the expected view up vector. The
  // focal point is not listed, as it must stay the same in every row.
  QTest::addColumn<int>("direction");
  QTest::addColumn<double>("px");
  QTest::addColumn<double>("py");
  QTest::addColumn<double>("pz");
  QTest::addColumn<double>("ux");
  QTest::addColumn<double>("uy");
  QTest::addColumn<double>("uz");
  // The camera stays 100 mm from the focal point (10, 20, 30) and moves along one axis: 10 + 100 =
  // 110 for right, 10 - 100 = -90 for left.
  QTest::newRow("right") << int(vtkKivoCameraNode::Right) << 110.0 << 20.0 << 30.0 << 0.0 << 0.0
                         << 1.0;
  QTest::newRow("left") << int(vtkKivoCameraNode::Left) << -90.0 << 20.0 << 30.0 << 0.0 << 0.0
                        << 1.0;
  QTest::newRow("posterior") << int(vtkKivoCameraNode::Posterior) << 10.0 << -80.0 << 30.0 << 0.0
                             << 0.0 << 1.0;
  // Seen from above or below, S runs along the line of sight and cannot be up. A takes its place
  // from above, and -A from below.
  QTest::newRow("superior looks with anterior up")
    << int(vtkKivoCameraNode::Superior) << 10.0 << 20.0 << 130.0 << 0.0 << 1.0 << 0.0;
  QTest::newRow("inferior looks with posterior up")
    << int(vtkKivoCameraNode::Inferior) << 10.0 << 20.0 << -70.0 << 0.0 << -1.0 << 0.0;
}

void vtkKivoViewNodesTest::cameraRotatesToSides()
{
  QFETCH(int, direction);
  QFETCH(double, px);
  QFETCH(double, py);
  QFETCH(double, pz);
  QFETCH(double, ux);
  QFETCH(double, uy);
  QFETCH(double, uz);
  vtkNew<vtkKivoCameraNode> camera;
  const double focalPoint[3] = { 10, 20, 30 };
  // Starts 100 mm in front of the focal point, towards A. This sets the distance that RotateTo has
  // to keep.
  const double position[3] = { 10, 120, 30 };
  camera->SetFocalPoint(focalPoint);
  camera->SetPosition(position);
  camera->RotateTo(direction);
  QVERIFY(Near(camera->GetPosition(), { px, py, pz }, 1e-6));
  QVERIFY(Near(camera->GetViewUp(), { ux, uy, uz }, 1e-6));
  QVERIFY(Near(camera->GetFocalPoint(), { 10, 20, 30 }, 1e-6));
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::cameraResetFitsVisibleProps()
{
  vtkNew<vtkKivoCameraNode> camera;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkKivoTestingBoxProp> box;
  // The only prop in the renderer, so the visible bounds are exactly those of the box.
  renderer->AddViewProp(box);
  const double position[3] = { 0, 0, 100 };
  camera->SetPosition(position);
  camera->Reset(true, true, true, renderer);
  QVERIFY(Near(camera->GetFocalPoint(), { 20, 0, 20 }, 1e-6));
  // Half the diagonal of the box, sqrt(2400) / 2 = 24.49, is the radius of the sphere around it.
  double radius = 0.5 * std::sqrt(20 * 20 + 20 * 20 + 40 * 40);
  // The distance at which that sphere just touches the sides of the view cone. At a view angle of
  // 30 degrees it would be 24.49 / sin(15 degrees), about 94.6.
  double distance = radius / std::sin(vtkMath::RadiansFromDegrees(camera->GetViewAngle()) / 2);
  // The reset also turns the camera to the anterior side, so the distance is added along A,
  // whatever the position was before.
  QVERIFY(Near(camera->GetPosition(), { 20, distance, 20 }, 1e-6));
  QVERIFY(Near(camera->GetViewUp(), { 0, 0, 1 }, 1e-6));

  // Without a renderer only the rotation can be reset.
  camera->RotateTo(vtkKivoCameraNode::Left);
  // No renderer means no bounds, so focal point and distance remain from the first reset. Only the
  // turn to the left is undone, which brings the camera back to the same position.
  camera->Reset(true, true, true, nullptr);
  QVERIFY(Near(camera->GetFocalPoint(), { 20, 0, 20 }, 1e-6));
  QVERIFY(Near(camera->GetPosition(), { 20, distance, 20 }, 1e-6));
}

//----------------------------------------------------------------------------
void vtkKivoViewNodesTest::cameraEventsAndTransform()
{
  vtkNew<vtkKivoCameraNode> camera;
  vtkKivoEventRecorder recorder;
  recorder.Observe(camera);
  // Changed on the VTK camera and not through the node, which has to notice and send one event of
  // its own.
  camera->GetCamera()->SetViewAngle(40);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  camera->SetLayoutName("1");
  // The same name again must not send a second event.
  camera->SetLayoutName("1");
  QCOMPARE(recorder.Count(vtkKivoCameraNode::LayoutNameModifiedEvent), 1);
  camera->InvokeCustomModifiedEvent(vtkKivoCameraNode::CameraInteractionEvent);
  QCOMPARE(recorder.Count(vtkKivoCameraNode::CameraInteractionEvent), 1);

  vtkNew<vtkTransform> shift;
  shift->Translate(5, 0, 0);
  const double focal[3] = { 0, 0, 0 };
  camera->SetFocalPoint(focal);
  // The matrix moves the camera in space: the focal point at the origin goes to (5, 0, 0).
  camera->ApplyTransformMatrix(shift->GetMatrix());
  QVERIFY(Near(camera->GetFocalPoint(), { 5, 0, 0 }, 1e-9));

  vtkNew<vtkXMLDataElement> element;
  camera->SetParallelProjection(1);
  camera->SetParallelScale(33);
  camera->WriteXML(element);
  vtkNew<vtkKivoCameraNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetLayoutName(), "1");
  // The angle set directly on the VTK camera at the start is saved too, as the node holds no
  // separate value that could lag behind.
  QCOMPARE(read->GetViewAngle(), 40.0);
  QCOMPARE(read->GetParallelProjection(), 1);
  QCOMPARE(read->GetParallelScale(), 33.0);
  QVERIFY(Near(read->GetFocalPoint(), { 5, 0, 0 }, 1e-9));
}

// No application object is created, which is enough as the tests need neither windows nor an event
// loop. The moc output below belongs to the Q_OBJECT class declared in this source file.
QTEST_APPLESS_MAIN(vtkKivoViewNodesTest)
#include "vtkKivoViewNodesTest.moc"
