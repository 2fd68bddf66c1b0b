// The paint effect over a shown four-up layout of the application's layout manager with a volume
// and a segmentation: identity, parameters and their defaults, the options panel and its
// diameter rules, the brush drawn in the slice and 3D views (judged by read-back pixels), the
// voxel stencil of the brush and the world position under the mouse.

#include "qOrvexSegmentEditorPaintEffect.h"
#include "qOrvexSegmentEditorPaintEffect_p.h"

#include "qOrvexSegmentEditorTestingEditor.h"
#include "qOrvexTestingApplications.h"

#include "qOrvexLayoutManager.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoSpinBox.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "ctkDoubleSlider.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoSliceLogicTesting.h"

#include "vtkKivoLayoutNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoUnitNode.h"
#include "vtkOrientedImageData.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCubeSource.h>
#include <vtkCylinderSource.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageStencilData.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataToImageStencil.h>
#include <vtkRenderer.h>

#include <QCheckBox>
#include <QFrame>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <array>
#include <cmath>

namespace
{
/// The paint effect with its private object reachable.
class Paint : public qOrvexSegmentEditorPaintEffect
{
public:
  // The tests use this to call single steps such as updateBrushModel and updateBrushStencil, and
  // to set activeViewWidget and lastMousePosition in place of real mouse events.
  qOrvexSegmentEditorPaintEffectPrivate* d() { return this->d_func(); }
};

// Red and green must both be high and blue clearly lower, so slightly blended edge pixels still
// count. Grey (100, 100, 100) fails on red and white (255, 255, 255) fails on blue, so neither the
// volume nor white annotation is taken for the brush.
bool isBrushYellow(const QColor& color)
{
  return color.red() > 200 && color.green() > 200 && color.blue() < 130;
}

/// Columns and rows of the image holding brush-yellow pixels.
QRect yellowArea(const QImage& image)
{
  // The area starts as a null rectangle, and uniting a null rectangle with a pixel gives just that
  // pixel. With no match it stays null, which callers test with isNull() to show that no brush is
  // drawn.
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (isBrushYellow(image.pixelColor(x, y)))
        area |= QRect(x, y, 1, 1);
  return area;
}

/// The smallest rectangle of pixels that differ between two images of one size.
QRect changedArea(const QImage& before, const QImage& after)
{
  // The loops run over the size of the first image and read the second at the same place, so both
  // must come from the same view at the same size.
  QRect area;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (!ctkSameColor(before.pixelColor(x, y), after.pixelColor(x, y), 8))
        area |= QRect(x, y, 1, 1);
  return area;
}

// Returns the first button with exactly this text, or null. The quick diameter buttons carry plain
// numbers such as "10", which mean percent or millimetres depending on the current diameter kind.
QToolButton* toolButton(QWidget* panel, const QString& text)
{
  for (QToolButton* button : panel->findChildren<QToolButton*>())
    if (button->text() == text)
      return button;
  return nullptr;
}

// The search goes by the visible label and also finds hidden boxes, which the erase-all checks
// need. Changing a label in the panel therefore means changing it here too.
QCheckBox* checkBox(QWidget* panel, const QString& text)
{
  for (QCheckBox* box : panel->findChildren<QCheckBox*>())
    if (box->text() == text)
      return box;
  return nullptr;
}

bool showsProp(vtkRenderer* renderer, vtkProp* prop)
{
  return renderer->HasViewProp(prop) != 0;
}
} // namespace

// The scene, layout manager, views and volume are shared by the whole run, while the segmentation,
// parameter node, editor and effect are made anew for each test and data row. A test that changes
// a shared view either puts it back or relies on later tests setting what they need.
class qOrvexSegmentEditorPaintEffectTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test calls initTestCase and cleanupTestCase once around the run, and init and cleanup
  // around each test function, once per row where there is a data table.
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void identity();
  void defaultsOnAFreshNodeAndKept();
  void unitsButtonSwitchesTheDiameterKind();
  void quickButtonFromAnotherSenderChangesNothing();
  void referenceGeometrySetsTheLimits();
  void relativeDiameterFollowsTheView();
  void absoluteDiameterStaysWithinItsLimits_data();
  void absoluteDiameterStaysWithinItsLimits();
  void screenOfHeightZeroCountsAsThousandPixels();
  void relativeDiameterInThreeDViews_data();
  void relativeDiameterInThreeDViews();
  void pixelModeDisablesTheDiameterAndHidesTheBrush();
  void paintPanelNeverOffersEraseAll();

  void brushInSliceAndThreeDViews();
  void pipelinesFollowTheViewsShowingTheSegmentation();
  void stencilLiesInTheLabelmapVoxelAxes();
  void stencilNeedsNodeSegmentationAndModifier_data();
  void stencilNeedsNodeSegmentationAndModifier();
  void threeDPickTakesTheSurfaceNearestTheCamera();
  void viewNodeChangesMoveTheBrushWithTheSlice();
  void deactivationRemovesTheBrushes();

private:
  // Both widgets are looked up in the layout manager on each call. initTestCase checks that they
  // exist, so the tests use them without a null check.
  qKivoSliceWidget* red() const { return this->Manager->sliceWidget("Red"); }
  qKivoThreeDWidget* threeD() const { return this->Manager->threeDWidget(0); }
  /// The brush of the given kind and diameter in mm over the middle of Red.
  void placeBrushOverRedsMiddle();

  // Belongs to the application; the fixture only borrows it and does not delete it.
  vtkKivoScene* Scene = nullptr;
  QWidget* Viewport = nullptr;
  qOrvexLayoutManager* Manager = nullptr;
  vtkKivoScalarVolumeNode* Volume = nullptr;
  vtkKivoSegmentationNode* Segmentation = nullptr;
  vtkKivoSegmentEditorNode* EditorNode = nullptr;
  qOrvexSegmentEditorTestingEditor* Editor = nullptr;
  Paint* Effect = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::initTestCase()
{
  qOrvexApplication* application = qOrvexApplication::application();
  QVERIFY(application);
  this->Scene = application->kivoScene();
  QVERIFY(this->Scene);
  vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
  // Lengths in millimetres with a precision the diameter spin box does not take.
  auto* selection =
    vtkKivoSelectionNode::SafeDownCast(this->Scene->GetFirstNodeByClass("vtkKivoSelectionNode"));
  // The unit node is found through the selection node, so one is added if the scene does not have
  // it yet.
  if (!selection)
  {
    selection =
      vtkKivoSelectionNode::SafeDownCast(this->Scene->AddNewNodeByClass("vtkKivoSelectionNode"));
  }
  // The precision of 2 differs on purpose from the 4 decimals expected in
  // unitsButtonSwitchesTheDiameterKind: the spin box takes prefix and suffix from this node but
  // keeps its own number of decimals.
  vtkNew<vtkKivoUnitNode> length;
  length->SetQuantity("length");
  length->SetSuffix("mm");
  length->SetPrecision(2);
  // The node gets its ID on being added to the scene, so this must come before the selection node
  // is given that ID.
  this->Scene->AddNode(length);
  selection->SetUnitNodeID("length", length->GetID());
  this->Viewport = new QWidget;
  this->Manager = new qOrvexLayoutManager(this->Viewport);
  this->Manager->setKivoScene(this->Scene);
  application->setLayoutManager(this->Manager);
  // Four-up shows Red, Yellow, Green and one 3D view, which is where the four brush pipelines
  // counted in brushInSliceAndThreeDViews come from.
  this->Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpView);
  // Each voxel holds the same value, so the slices give a plain background against which the brush
  // can be found by colour.
  this->Volume = vtkKivoTestingAddVolume(this->Scene, { 40, 30, 10 }, { 1.0, 1.0, 2.0 },
                                         [](int, int, int) { return 100.0; });
  QVERIFY(this->Volume);
  // The views must be shown and laid out before anything reads their pixel dimensions or grabs
  // their images; init already derives Red's field of view from them.
  QVERIFY(ctkShowAndSettle(*this->Viewport, QSize(800, 600)));
  QVERIFY(this->red() && this->threeD());
  for (const QString& name : this->Manager->sliceViewNames())
  {
    qKivoSliceWidget* widget = this->Manager->sliceWidget(name);
    widget->kivoSliceCompositeNode()->SetBackgroundVolumeID(this->Volume->GetID());
    widget->fitSliceToBackground();
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::cleanupTestCase()
{
  // The application must let go of the layout manager before it is deleted, or it would keep a
  // pointer to a dead object.
  qOrvexApplication::application()->setLayoutManager(nullptr);
  // The manager was built on the viewport, so it goes first, while that widget still exists.
  delete this->Manager;
  delete this->Viewport;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::init()
{
  // Red's pixels are half a millimetre.
  vtkKivoSliceNode* redNode = this->red()->kivoSliceNode();
  // The field of view is in millimetres and the dimensions in pixels, so 400 pixels get 200 mm.
  // This is set again for each test because relativeDiameterFollowsTheView leaves Red at 0.4 mm
  // per pixel. The slice thickness component is kept.
  const int* dimensions = redNode->GetDimensions();
  redNode->SetFieldOfView(dimensions[0] * 0.5, dimensions[1] * 0.5, redNode->GetFieldOfView()[2]);

  this->Segmentation = vtkKivoSegmentationNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));
  // pipelinesFollowTheViewsShowingTheSegmentation restricts the views through this display node,
  // so the segmentation needs one from the start.
  this->Segmentation->CreateDefaultDisplayNodes();
  this->EditorNode = vtkKivoSegmentEditorNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoSegmentEditorNode"));
  // The order matters: the parameter node gets its segmentation, the editor gets the node, the
  // effect is set up in the editor, and only then is it activated. After this the node already
  // carries the defaults that defaultsOnAFreshNodeAndKept reads.
  this->EditorNode->SetAndObserveSegmentationNode(this->Segmentation);
  this->Editor = new qOrvexSegmentEditorTestingEditor;
  this->Editor->setParameterSetNode(this->EditorNode);
  this->Effect = new Paint;
  this->Editor->setUpEffect(this->Effect);
  this->Effect->activate();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::cleanup()
{
  // The effect goes before the editor and the nodes it works with, so removing the nodes cannot
  // reach a live effect. The scene may free the nodes on removal, hence the pointers are cleared.
  delete this->Effect;
  this->Effect = nullptr;
  delete this->Editor;
  this->Editor = nullptr;
  this->Scene->RemoveNode(this->EditorNode);
  this->Scene->RemoveNode(this->Segmentation);
  this->EditorNode = nullptr;
  this->Segmentation = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::identity()
{
  QCOMPARE(this->Effect->name(), QString("Paint"));
  QCOMPARE(this->Effect->title(), QString("Paint"));
  QCOMPARE(this->Effect->helpText(),
           QString("<html>Paint with a round brush<br>.<p><ul style=\"margin: 0\"><li><b>Left-"
                   "button drag-and-drop:</b> paint strokes.<li><b>Shift + mouse wheel</b> or "
                   "<b>+/- keys:</b> adjust brush size.<li><b>Ctrl + mouse wheel:</b> slice view "
                   "zoom in/out.</ul><p>Editing is available both in slice and 3D views.<p>"));
  QVERIFY(!this->Effect->icon().isNull());
  // Reads the resource directly. A missing file would give a null image of size 0 x 0, which this
  // comparison also catches.
  QCOMPARE(QImage(":Icons/Paint.png").size(), QSize(21, 21));
  QVERIFY(this->Effect->showEffectCursorInSliceView());
  QVERIFY(this->Effect->perSegment());
  // Starts at zero, meaning no minimum spacing is asked for between paint points, and the setter's
  // value must come back unchanged.
  QCOMPARE(this->Effect->minimumPaintPointDistance(), 0.0);
  this->Effect->setMinimumPaintPointDistance(3.0);
  QCOMPARE(this->Effect->minimumPaintPointDistance(), 3.0);
  QVERIFY(this->Effect->delayedPaint());

  // The clone comes back without a parent, so the caller owns it and the scoped pointer deletes
  // it, even when a later check ends the test early.
  QScopedPointer<qOrvexSegmentEditorAbstractEffect> clone(this->Effect->clone());
  QVERIFY(qobject_cast<qOrvexSegmentEditorPaintEffect*>(clone.data()));
  QVERIFY(!clone->parent());
  QCOMPARE(clone->name(), QString("Paint"));
  // Until the panel follows EditIn3DViews.
  QVERIFY(clone->showEffectCursorInThreeDView());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::defaultsOnAFreshNodeAndKept()
{
  // Shared brush settings are stored under their bare name, while settings of this effect alone
  // carry the "Paint." prefix. The values are compared as strings, exactly as stored in the node's
  // attributes.
  const QList<QPair<const char*, const char*>> expected = {
    { "BrushMinimumAbsoluteDiameter", "0.01" },
    { "BrushMaximumAbsoluteDiameter", "100" },
    { "BrushAbsoluteDiameter", "5" },
    { "BrushRelativeDiameter", "3" },
    { "BrushDiameterIsRelative", "1" },
    { "BrushSphere", "0" },
    { "EditIn3DViews", "0" },
    { "Paint.ColorSmudge", "0" },
    { "Paint.EraseAllSegments", "0" },
    { "BrushPixelMode", "0" }
  };
  for (const auto& entry : expected)
  {
    QCOMPARE(QString(this->EditorNode->GetAttribute(entry.first)), QString(entry.second));
  }
  // The prefixed attribute must be the only place for this setting; a bare "ColorSmudge" would be
  // shared with other effects.
  QVERIFY(!this->EditorNode->GetAttribute("ColorSmudge"));

  // The panel of a fresh node.
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  // A fresh node is in relative mode, so the slider runs from 1 to 25 percent and shows 3, the
  // relative diameter, and not the absolute limits of 0.01 and 100.
  QCOMPARE(d->diameterSlider->minimum(), 1.0);
  QCOMPARE(d->diameterSlider->maximum(), 25.0);
  QCOMPARE(d->diameterSlider->value(), 3.0);
  QCOMPARE(d->diameterUnitsButton->text(), QString("%"));
  QCOMPARE(d->diameterSpinBox->suffix(), QString("%"));
  QCOMPARE(d->diameterSpinBox->decimals(), 0);

  // These values all differ from the defaults, so a second setKivoDefaults that overwrote existing
  // settings would show. It may fill in only what is missing.
  this->Effect->setCommonParameter("BrushRelativeDiameter", 7.0);
  this->Effect->setCommonParameter("BrushSphere", 1);
  this->Effect->setParameter("ColorSmudge", 1);
  this->Effect->setKivoDefaults();
  QCOMPARE(this->Effect->doubleParameter("BrushRelativeDiameter"), 7.0);
  QCOMPARE(this->Effect->integerParameter("BrushSphere"), 1);
  QCOMPARE(this->Effect->integerParameter("ColorSmudge"), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::unitsButtonSwitchesTheDiameterKind()
{
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  QFrame* panel = this->Effect->paintOptionsFrame();
  QVERIFY(panel);
  // A fresh node starts relative, so the first click switches to absolute millimetres.
  QTest::mouseClick(d->diameterUnitsButton, Qt::LeftButton);
  QCOMPARE(this->Effect->integerParameter("BrushDiameterIsRelative"), 0);
  // The editor refreshes the panel after a parameter change.
  this->Effect->updateGUIFromKivo();
  QCOMPARE(d->diameterUnitsButton->text(), QString("mm"));
  // The limits now come from the stored absolute minimum and maximum, and the value from the
  // absolute diameter, whose defaults are 0.01, 100 and 5.
  QCOMPARE(d->diameterSlider->minimum(), 0.01);
  QCOMPARE(d->diameterSlider->maximum(), 100.0);
  QCOMPARE(d->diameterSlider->value(), 5.0);
  QCOMPARE(d->diameterSlider->singleStep(), 0.01);
  QCOMPARE(d->diameterSpinBox->quantity(), QString("length"));
  QCOMPARE(d->diameterSpinBox->unitAwareProperties(),
           qKivoSpinBox::UnitAwareProperties(qKivoSpinBox::Prefix | qKivoSpinBox::Suffix));
  QCOMPARE(d->diameterSpinBox->decimals(), 4);
  QCOMPARE(d->diameterSpinBox->suffix(), QString("mm"));
  QCOMPARE(d->diameterSpinBox->kivoScene(), this->Scene);

  // A quick button writes the diameter of the current kind. In absolute mode "10" means 10 mm, and
  // the relative diameter must stay at 3 percent; moving the slider follows the same rule.
  QTest::mouseClick(toolButton(panel, "10"), Qt::LeftButton);
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 10.0);
  QCOMPARE(this->Effect->doubleParameter("BrushRelativeDiameter"), 3.0);
  d->diameterSlider->setValue(12.5);
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 12.5);

  // Back to relative mode. The absolute 12.5 mm must survive both the switch and the next quick
  // button, which now writes percent.
  QTest::mouseClick(d->diameterUnitsButton, Qt::LeftButton);
  this->Effect->updateGUIFromKivo();
  QCOMPARE(d->diameterUnitsButton->text(), QString("%"));
  QCOMPARE(d->diameterSlider->minimum(), 1.0);
  QCOMPARE(d->diameterSpinBox->suffix(), QString("%"));
  QCOMPARE(d->diameterSpinBox->decimals(), 0);
  QTest::mouseClick(toolButton(panel, "20"), Qt::LeftButton);
  QCOMPARE(this->Effect->doubleParameter("BrushRelativeDiameter"), 20.0);
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 12.5);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::quickButtonFromAnotherSenderChangesNothing()
{
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("onQuickDiameterButtonClicked\\(\\) failed: invalid "
                                          "sender button$"));
  // Calling the slot by name leaves it without a quick button as sender, so it has no number to
  // read. It must warn and leave both diameters at their defaults of 3 and 5.
  QMetaObject::invokeMethod(this->Effect->d(), "onQuickDiameterButtonClicked");
  QCOMPARE(this->Effect->doubleParameter("BrushRelativeDiameter"), 3.0);
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 5.0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::referenceGeometrySetsTheLimits()
{
  vtkNew<vtkOrientedImageData> geometry;
  // The image is 256 x 0.5 = 128 mm wide and high and 100 x 0.5 = 50 mm deep. The expected minimum
  // of 0.25 is half a voxel and the maximum of 64 is half of the 128 mm.
  geometry->SetDimensions(256, 256, 100);
  geometry->SetSpacing(0.5, 0.5, 0.5);
  // The geometry reaches the effect as a serialized conversion parameter of the segmentation, so
  // it must be stored before referenceGeometryChanged is called.
  this->Segmentation->GetSegmentation()->SetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName(),
    vtkSegmentationConverter::SerializeImageGeometry(geometry));
  this->Effect->referenceGeometryChanged();
  QCOMPARE(this->Effect->doubleParameter("BrushMinimumAbsoluteDiameter"), 0.25);
  QCOMPARE(this->Effect->doubleParameter("BrushMaximumAbsoluteDiameter"), 64.0);
  // The default of 5 mm would fit within the new limits, yet it is replaced: a new reference
  // geometry also sets a new starting diameter.
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 12.5);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::relativeDiameterFollowsTheView()
{
  // 0.4 mm per pixel in Red.
  vtkKivoSliceNode* redNode = this->red()->kivoSliceNode();
  const int* dimensions = redNode->GetDimensions();
  redNode->SetFieldOfView(dimensions[0] * 0.4, dimensions[1] * 0.4, redNode->GetFieldOfView()[2]);
  const int* screen = qOrvexSegmentEditorAbstractEffect::renderWindow(this->red())->GetScreenSize();
  // The relative diameter is a percentage of the screen height, which varies between machines, so
  // the test works back from the real height. With 1200 pixels it sets 2.5 percent, which is 30
  // pixels, and 30 x 0.4 mm gives 12 mm. The fallback of 1000 matches the effect's own, checked in
  // screenOfHeightZeroCountsAsThousandPixels.
  const int screenHeight = screen && screen[1] > 0 ? screen[1] : 1000;
  // 3 % of a 1000 pixel high screen: the relative diameter giving 12 mm on this screen.
  this->Effect->setCommonParameter("BrushRelativeDiameter", 3.0 * 1000.0 / screenHeight);
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  // The active view stands for the view under the mouse, and its millimetres per pixel turn the
  // percentage into a length.
  d->activeViewWidget = this->red();
  d->updateAbsoluteBrushDiameter();
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 12.0);

  // Within one percent nothing is written.
  this->Effect->setCommonParameter("BrushAbsoluteDiameter", 12.1);
  // 12.1 is about 0.8 percent away from 12 and stays. The 13.0 set next is about 8 percent away
  // and is brought back to 12. The dead band avoids writing the parameter for tiny changes of the
  // view.
  d->updateAbsoluteBrushDiameter();
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 12.1);
  this->Effect->setCommonParameter("BrushAbsoluteDiameter", 13.0);
  d->updateAbsoluteBrushDiameter();
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 12.0);

  // Absolute mode and no view under the mouse leave it alone.
  this->Effect->setCommonParameter("BrushAbsoluteDiameter", 20.0);
  // 20 mm is far outside the one percent band around 12, so only the mode can be what keeps it
  // here.
  this->Effect->setCommonParameter("BrushDiameterIsRelative", 0);
  d->updateAbsoluteBrushDiameter();
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 20.0);
  this->Effect->setCommonParameter("BrushDiameterIsRelative", 1);
  // The mode is relative again, so now it is the missing view alone that keeps the value.
  d->activeViewWidget = nullptr;
  d->updateAbsoluteBrushDiameter();
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 20.0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::absoluteDiameterStaysWithinItsLimits_data()
{
  // Fifty steps are more than enough to reach a limit. From 5 mm, a factor of 1.2 passes 100 after
  // 17 steps and a factor of 0.8 falls below 0.01 after 28; the remaining steps check that the
  // value stays there.
  QTest::addColumn<bool>("relative");
  QTest::addColumn<double>("factor");
  QTest::addColumn<double>("expected");
  QTest::newRow("growing absolute stops at the maximum") << false << 1.2 << 100.0;
  QTest::newRow("shrinking absolute stops at the minimum") << false << 0.8 << 0.01;
  QTest::newRow("growing relative gives at most the maximum") << true << 1.2 << 100.0;
  QTest::newRow("shrinking relative gives at least the minimum") << true << 0.8 << 0.01;
}

void qOrvexSegmentEditorPaintEffectTest::absoluteDiameterStaysWithinItsLimits()
{
  QFETCH(bool, relative);
  QFETCH(double, factor);
  QFETCH(double, expected);
  // The relative rows also check the diameter in millimetres: the percentage is what gets scaled,
  // but the length derived from it has to respect the same limits.
  this->Effect->setCommonParameter("BrushDiameterIsRelative", relative ? 1 : 0);
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  d->activeViewWidget = this->red();
  for (int step = 0; step < 50; ++step)
  {
    // Each step scales and then rebuilds the brush, like one turn of the mouse wheel, so a limit
    // is met step by step and not in one jump. The null position gives the brush no new place.
    d->scaleDiameter(factor);
    d->updateBrushModel(this->red(), nullptr);
  }
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), expected);
  // The sphere option is off by default, so a slice view uses the cylinder, and its radius must
  // follow the limited diameter and not the unlimited one.
  QCOMPARE(d->cylinderSource->GetRadius(), expected / 2);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::screenOfHeightZeroCountsAsThousandPixels()
{
  // The screen size can be set by hand on this class of render window, so the cast has to succeed
  // for the test to mean anything.
  auto* window = vtkGenericOpenGLRenderWindow::SafeDownCast(
    qOrvexSegmentEditorAbstractEffect::renderWindow(this->red()));
  QVERIFY(window);
  // The two numbers are copied because GetScreenSize returns a pointer into the window itself,
  // which the next SetScreenSize overwrites.
  const std::array<int, 2> screen = { window->GetScreenSize()[0], window->GetScreenSize()[1] };
  window->SetScreenSize(0, 0);
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  d->activeViewWidget = this->red();
  d->updateAbsoluteBrushDiameter();
  // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
  // later tests would then find a screen of height zero.
  window->SetScreenSize(screen[0], screen[1]);
  // 3 % of 1000 pixels of half a millimetre.
  QCOMPARE(this->Effect->doubleParameter("BrushAbsoluteDiameter"), 15.0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::relativeDiameterInThreeDViews_data()
{
  QTest::addColumn<bool>("parallel");
  QTest::newRow("parallel projection") << true;
  QTest::newRow("perspective projection") << false;
}

void qOrvexSegmentEditorPaintEffectTest::relativeDiameterInThreeDViews()
{
  QFETCH(bool, parallel);
  vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(this->threeD());
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->SetParallelProjection(parallel);
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 300);
  camera->SetViewUp(0, 1, 0);
  camera->SetParallelScale(40);
  camera->SetViewAngle(30);
  // Parallel projection shows twice the parallel scale, 2 x 40 = 80 mm. In perspective, a view
  // angle of 30 degrees seen from 300 mm shows 2 x 300 x tan(15°), about 160.8 mm.
  const int viewportHeight = this->threeD()->threeDView()->VTKWidget()->height();
  // The height of the view in millimetres at the focal point.
  const double viewHeight =
    parallel ? 2.0 * 40 : 2.0 * 300 * std::tan(vtkMath::RadiansFromDegrees(15.0));
  const int* screen =
    qOrvexSegmentEditorAbstractEffect::renderWindow(this->threeD())->GetScreenSize();
  const int screenHeight = screen && screen[1] > 0 ? screen[1] : 1000;

  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  d->activeViewWidget = this->threeD();
  d->updateAbsoluteBrushDiameter();
  // Millimetres per viewport pixel times 3 percent of the screen height in pixels. With a viewport
  // of 400 pixels, a screen of 1000 and parallel projection this is 0.2 x 30 = 6 mm.
  const double expected = viewHeight / viewportHeight * 0.03 * screenHeight;
  const double diameter = this->Effect->doubleParameter("BrushAbsoluteDiameter");
  // Two percent leaves room for the one percent band within which updateAbsoluteBrushDiameter
  // keeps the old value.
  QVERIFY2(qAbs(diameter - expected) <= 0.02 * expected,
           qPrintable(QString("%1, expected %2").arg(diameter).arg(expected)));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::pixelModeDisablesTheDiameterAndHidesTheBrush()
{
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  QVERIFY(d->diameterFrame->isEnabled());
  QCheckBox* pixelMode = checkBox(this->Effect->paintOptionsFrame(), "Pixel mode");
  QVERIFY(pixelMode);
  // The click goes through the real check box, so this covers the path from panel to parameter as
  // well as the disabling of the diameter controls.
  QTest::mouseClick(pixelMode, Qt::LeftButton);
  QCOMPARE(this->Effect->integerParameter("BrushPixelMode"), 1);
  QVERIFY(!d->diameterFrame->isEnabled());

  // The brush is placed exactly as in the tests that expect to see it, so its absence comes from
  // pixel mode and not from a missing position.
  this->placeBrushOverRedsMiddle();
  QImage image = ctkReadBack(*this->red()->sliceView());
  QVERIFY(yellowArea(image).isNull());
  QTest::mouseClick(pixelMode, Qt::LeftButton);
  QVERIFY(d->diameterFrame->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::paintPanelNeverOffersEraseAll()
{
  QFrame* panel = this->Effect->paintOptionsFrame();
  this->Effect->optionsFrame()->show();
  // isVisibleTo asks whether the box would show if the panel did, so the result does not depend on
  // the panel's own parents being on screen.
  QVERIFY(checkBox(panel, "Color smudge")->isVisibleTo(panel));
  QVERIFY(!checkBox(panel, "Erase all segments")->isVisibleTo(panel));
  // Refreshing the panel from the node must not bring the hidden box back.
  this->Effect->updateGUIFromKivo();
  QVERIFY(!checkBox(panel, "Erase all segments")->isVisibleTo(panel));
  this->Effect->setColorSmudgeCheckboxVisible(false);
  QVERIFY(!checkBox(panel, "Color smudge")->isVisibleTo(panel));

  // The check boxes write their parameters.
  QTest::mouseClick(checkBox(panel, "Sphere brush"), Qt::LeftButton);
  QTest::mouseClick(checkBox(panel, "Edit in 3D views"), Qt::LeftButton);
  QCOMPARE(this->Effect->integerParameter("BrushSphere"), 1);
  QCOMPARE(this->Effect->integerParameter("EditIn3DViews"), 1);
  // The parameter is changed behind the panel's back, so only the refresh that follows can clear
  // the check box and switch off the effect cursor in 3D views.
  this->Effect->setCommonParameter("EditIn3DViews", 0);
  this->Effect->updateGUIFromKivo();
  QVERIFY(!this->Effect->showEffectCursorInThreeDView());
  QVERIFY(!checkBox(panel, "Edit in 3D views")->isChecked());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::placeBrushOverRedsMiddle()
{
  // Does by hand what a mouse move over Red would do: note the view and mouse position, turn it
  // into a world position, shape and place the brush there, then update the pipelines. The world
  // position must be known before updateBrushModel, and updateBrushes comes last because it brings
  // the views in line with the finished model.
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  QWidget* canvas = this->red()->sliceView()->VTKWidget();
  d->activeViewWidget = this->red();
  d->lastMousePosition[0] = canvas->width() / 2;
  d->lastMousePosition[1] = canvas->height() / 2;
  double position[3] = { 0, 0, 0 };
  // A failed check here returns from this helper only; the calling test carries on but is still
  // reported as failed.
  QVERIFY(d->brushPositionInWorld(this->red(), d->lastMousePosition, position));
  d->updateBrushModel(this->red(), position);
  d->updateBrushes();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::brushInSliceAndThreeDViews()
{
  // Absolute mode fixes the diameter at 10 mm. In relative mode updateBrushModel could replace it
  // with a value derived from the view and the screen.
  this->Effect->setCommonParameter("BrushDiameterIsRelative", 0);
  this->Effect->setCommonParameter("BrushAbsoluteDiameter", 10.0);
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  this->placeBrushOverRedsMiddle();
  // Red, Yellow, Green and the 3D view.
  QCOMPARE(d->pipelines.size(), 4);

  // A circle of 10 mm over half-millimetre pixels.
  QImage image = ctkReadBack(*this->red()->sliceView());
  // The image is written to the working directory so that a failure can be looked at.
  image.save("qOrvexSegmentEditorPaintEffectTest-Red.png");
  QRect circle = yellowArea(image);
  // 10 mm at 0.5 mm per pixel is 20 pixels, with one pixel of tolerance for how the outline falls
  // on the grid.
  QVERIFY2(qAbs(circle.width() - 20) <= 1 && qAbs(circle.height() - 20) <= 1,
           qPrintable(QString("%1 x %2").arg(circle.width()).arg(circle.height())));
  // Mouse positions count rows from the bottom and images from the top, so the row is flipped. In
  // an image 300 rows high, position 150 is row 300 - 1 - 150 = 149.
  const QPoint middle(image.width() / 2, image.height() - 1 - image.height() / 2);
  QVERIFY(qAbs(circle.center().x() - middle.x()) <= 1);
  QVERIFY(qAbs(circle.center().y() - middle.y()) <= 1);

  // The sphere option cuts a circle of the same diameter.
  this->Effect->setCommonParameter("BrushSphere", 1);
  // The null position keeps the brush where it was placed. Its centre lies in the slice plane, so
  // the cut is a full 20 pixel circle; a sphere off the plane would give a smaller one.
  d->updateBrushModel(this->red(), nullptr);
  image = ctkReadBack(*this->red()->sliceView());
  circle = yellowArea(image);
  QVERIFY2(qAbs(circle.width() - 20) <= 1 && qAbs(circle.height() - 20) <= 1,
           qPrintable(QString("%1 x %2").arg(circle.width()).arg(circle.height())));

  // A sphere of 10 mm in the 3D view, seen in parallel projection.
  qKivoThreeDView* view = this->threeD()->threeDView();
  vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(this->threeD());
  vtkCamera* camera = renderer->GetActiveCamera();
  // In parallel projection the drawn size does not depend on the distance to the camera, so the
  // sphere's diameter in pixels can be computed directly.
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 500);
  camera->SetViewUp(0, 1, 0);
  camera->SetParallelScale(40);
  // The camera was moved by hand, so the clipping range has to be fitted again or parts of the
  // scene could be cut away.
  renderer->ResetCameraClippingRange();
  double focalPoint[3] = { 0, 0, 0 };
  auto* brush3D = dynamic_cast<BrushPipeline3D*>(d->pipelines.value(this->threeD()));
  QVERIFY(brush3D);
  // Hidden for the first image, so that the difference between the two images is the brush alone.
  // This measures its size without relying on its colour in the 3D view.
  brush3D->SetBrushVisibility(false);
  const QImage before = ctkReadBack(*view);
  d->activeViewWidget = this->threeD();
  d->updateBrushModel(this->threeD(), focalPoint);
  d->updateBrushes();
  // updateBrushes has to switch the brush on again by itself now that the 3D view is the active
  // one.
  QVERIFY(brush3D->GetBrushVisibility());
  const QImage after = ctkReadBack(*view);
  after.save("qOrvexSegmentEditorPaintEffectTest-3D.png");
  const QRect sphere = changedArea(before, after);
  int viewportHeight = before.height();
  // The view is 2 x 40 = 80 mm high. At 400 pixels that is 0.2 mm per pixel, so 10 mm cover 50
  // pixels.
  const double expected = 10.0 / (2.0 * 40 / viewportHeight);
  QVERIFY2(
    qAbs(sphere.width() - expected) <= 1.5 && qAbs(sphere.height() - expected) <= 1.5,
    qPrintable(QString("%1 x %2, %3").arg(sphere.width()).arg(sphere.height()).arg(expected)));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::pipelinesFollowTheViewsShowingTheSegmentation()
{
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  this->placeBrushOverRedsMiddle();
  auto* brush2D = dynamic_cast<BrushPipeline2D*>(d->pipelines.value(this->red()));
  auto* brush3D = dynamic_cast<BrushPipeline3D*>(d->pipelines.value(this->threeD()));
  QVERIFY(brush2D && brush3D);
  // Smart pointers keep the actors alive after their pipelines are gone, so the renderers can
  // still be asked about them further down.
  vtkSmartPointer<vtkActor2D> brushActor2D = brush2D->brushActor;
  vtkSmartPointer<vtkActor2D> feedbackActor2D = brush2D->feedbackActor;
  vtkSmartPointer<vtkActor> brushActor3D = brush3D->brushActor;
  vtkSmartPointer<vtkActor> feedbackActor3D = brush3D->feedbackActor;
  vtkRenderer* redRenderer = qOrvexSegmentEditorAbstractEffect::renderer(this->red());
  vtkRenderer* threeDRenderer = qOrvexSegmentEditorAbstractEffect::renderer(this->threeD());
  QVERIFY(showsProp(redRenderer, brushActor2D) && showsProp(redRenderer, feedbackActor2D));
  QVERIFY(showsProp(threeDRenderer, brushActor3D) && showsProp(threeDRenderer, feedbackActor3D));
  // Actors that can be picked would stop the 3D pick at the brush itself instead of at the surface
  // behind it.
  QVERIFY(!brushActor3D->GetPickable() && !feedbackActor3D->GetPickable());

  // The segmentation now shows in Red only.
  this->Segmentation->GetDisplayNode()->AddViewNodeID(this->red()->kivoSliceNode()->GetID());
  // The display node had no view listed, which counts as shown in each view. Listing Red restricts
  // it to Red, so the other pipelines must be dropped and their actors taken out of the renderers.
  d->updateBrushes();
  QCOMPARE(d->pipelines.keys(), QList<qKivoWidget*>({ this->red() }));
  QVERIFY(!showsProp(threeDRenderer, brushActor3D) && !showsProp(threeDRenderer, feedbackActor3D));
  QVERIFY(showsProp(redRenderer, brushActor2D));

  d->clearBrushPipelines();
  QVERIFY(d->pipelines.isEmpty());
  QVERIFY(!showsProp(redRenderer, brushActor2D) && !showsProp(redRenderer, feedbackActor2D));
  // Checks the picture as well as the list of props: nothing of the brush may be left on screen.
  QVERIFY(yellowArea(ctkReadBack(*this->red()->sliceView())).isNull());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::stencilLiesInTheLabelmapVoxelAxes()
{
  // Voxel axis i runs along world A-P with 2 mm, j along R-L with 1 mm, k along I-S with 1 mm.
  vtkNew<vtkMatrix4x4> imageToWorld;
  // The columns are the voxel axes: i is (0, 2, 0), j is (1, 0, 0) and k is (0, 0, 1). The last
  // column is the origin; it is far from zero so that an origin leaking into the stencil, which is
  // centred on voxel 0, would show.
  const double rows[3][4] = { { 0, 1, 0, 100 }, { 2, 0, 0, -50 }, { 0, 0, 1, 30 } };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      imageToWorld->SetElement(r, c, rows[r][c]);
  vtkNew<vtkOrientedImageData> modifier;
  modifier->SetDimensions(10, 10, 10);
  modifier->SetImageToWorldMatrix(imageToWorld);
  // The second argument is the modifier labelmap, whose geometry the stencil follows; the others
  // are not needed here.
  this->Effect->setVolumes(nullptr, modifier, nullptr, nullptr, nullptr);

  // The mode is relative, but no view is active, so the diameter stays at its default of 5 mm. A
  // 3D view uses a sphere even though the sphere option is off.
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  // A sphere of 5 mm.
  d->updateBrushModel(this->threeD(), nullptr);
  d->updateBrushStencil(nullptr);
  d->brushStencilMaker->Update();
  // The radius of 2.5 mm spans 1.25 voxels along i and 2.5 along j and k. Rounded up with one
  // voxel of margin, this gives 3, 4 and 4 on each side.
  const int expected[6] = { -3, 3, -4, 4, -4, 4 };
  int* extent = d->brushStencilMaker->GetOutputWholeExtent();
  for (int i = 0; i < 6; ++i)
    QCOMPARE(extent[i], expected[i]);
  vtkImageStencilData* stencil = d->brushStencilMaker->GetOutput();
  // Voxel 1 along i is 2 mm from the centre and inside the 2.5 mm radius, voxel 2 is 4 mm away and
  // outside. Along j, voxel 2 at 2 mm is inside and voxel 3 at 3 mm is outside. Swapped axes would
  // fail these checks.
  QVERIFY(stencil->IsInside(0, 0, 0));
  QVERIFY(stencil->IsInside(1, 0, 0));
  QVERIFY(!stencil->IsInside(2, 0, 0));
  QVERIFY(stencil->IsInside(0, 2, 0));
  QVERIFY(!stencil->IsInside(0, 3, 0));

  // A translating parent transform does not move it.
  vtkNew<vtkMatrix4x4> shift;
  shift->SetElement(0, 3, 37.5);
  shift->SetElement(2, 3, -12.0);
  auto* transform = vtkKivoLinearTransformNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoLinearTransformNode"));
  transform->SetMatrixTransformToParent(shift);
  this->Segmentation->SetAndObserveTransformNodeID(transform->GetID());
  // The brush shape is relative to its own centre, so shifting the segmentation must leave the
  // extents alone. They are a setting on the filter and can be read without running it.
  d->updateBrushStencil(nullptr);
  extent = d->brushStencilMaker->GetOutputWholeExtent();
  for (int i = 0; i < 6; ++i)
    QCOMPARE(extent[i], expected[i]);
  // Detached before the transform leaves the scene, so the segmentation does not refer to a
  // removed node.
  this->Segmentation->SetAndObserveTransformNodeID(nullptr);
  this->Scene->RemoveNode(transform);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::stencilNeedsNodeSegmentationAndModifier_data()
{
  // The first column names what the test takes away, the second is the end of the critical message
  // expected for it.
  QTest::addColumn<QString>("missing");
  QTest::addColumn<QString>("message");
  QTest::newRow("no parameter node") << "node"
                                     << ": Invalid segment editor parameter set node!";
  QTest::newRow("no segmentation") << "segmentation"
                                   << ": Invalid segmentationNode";
  QTest::newRow("no modifier labelmap") << "modifier"
                                        << ": Invalid modifierLabelmap";
}

void qOrvexSegmentEditorPaintEffectTest::stencilNeedsNodeSegmentationAndModifier()
{
  QFETCH(QString, missing);
  QFETCH(QString, message);
  vtkNew<vtkOrientedImageData> modifier;
  modifier->SetDimensions(10, 10, 10);
  this->Effect->setVolumes(nullptr, modifier, nullptr, nullptr, nullptr);
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  d->updateBrushModel(this->threeD(), nullptr);
  // Makes a valid stencil first, to have something that the failing call must leave untouched.
  d->updateBrushStencil(nullptr);
  // Copied by value, because the filter returns a pointer to its own array and a later change
  // would otherwise alter both sides of the comparison.
  std::array<int, 6> before;
  std::copy(d->brushStencilMaker->GetOutputWholeExtent(),
            d->brushStencilMaker->GetOutputWholeExtent() + 6, before.begin());

  // At 20 mm the extents would be much larger than at 5 mm, so a stencil that was rebuilt after
  // all cannot pass for an unchanged one.
  this->Effect->setCommonParameter("BrushAbsoluteDiameter", 20.0);
  d->updateBrushModel(this->threeD(), nullptr);
  if (missing == "node")
    this->Effect->setParameterSetNode(nullptr);
  else if (missing == "segmentation")
    this->EditorNode->SetAndObserveSegmentationNode(nullptr);
  else
    this->Effect->setVolumes(nullptr, nullptr, nullptr, nullptr, nullptr);
  // Must be announced before the call. Qt Test then accepts the message and fails the test if it
  // does not come. The pattern allows the pointer type with or without a space and escapes the
  // message text so that it is matched literally.
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression("^void qOrvexSegmentEditorPaintEffectPrivate::updateBrushStencil\\("
                       "qKivoWidget ?\\*\\)" +
                       QRegularExpression::escape(message) + "$"));
  d->updateBrushStencil(nullptr);
  std::array<int, 6> after;
  std::copy(d->brushStencilMaker->GetOutputWholeExtent(),
            d->brushStencilMaker->GetOutputWholeExtent() + 6, after.begin());
  QCOMPARE(after, before);
  // Gives the effect its node back, so that cleanup finds the usual state after the row that
  // removed it.
  this->Effect->setParameterSetNode(this->EditorNode);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::threeDPickTakesTheSurfaceNearestTheCamera()
{
  vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(this->threeD());
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->ParallelProjectionOff();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 500);
  camera->SetViewUp(0, 1, 0);

  // Two boxes on the line of sight, their near faces at z = 60 and z = 10.
  vtkSmartPointer<vtkActor> boxes[2];
  // Each box is 20 mm deep, so its near face lies 10 mm in front of its centre. The farther box is
  // added first, so taking the first actor in the renderer would give 10 instead of 60.
  const double centres[2] = { 0.0, 50.0 };
  for (int i = 0; i < 2; ++i)
  {
    // Source and mapper may go out of scope here, because the actor holds the mapper and the
    // mapper's input connection holds the source.
    vtkNew<vtkCubeSource> cube;
    cube->SetCenter(0, 0, centres[i]);
    cube->SetXLength(20);
    cube->SetYLength(20);
    cube->SetZLength(20);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(cube->GetOutputPort());
    boxes[i] = vtkSmartPointer<vtkActor>::New();
    boxes[i]->SetMapper(mapper);
    renderer->AddActor(boxes[i]);
  }
  renderer->ResetCameraClippingRange();

  // The brush itself in front of both is never hit.
  this->Effect->setCommonParameter("BrushDiameterIsRelative", 0);
  // A sphere of 30 mm around z = 100 reaches from 85 to 115, wholly in front of the nearer box. A
  // pick that hit it would return about 115 instead of 60.
  this->Effect->setCommonParameter("BrushAbsoluteDiameter", 30.0);
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  d->activeViewWidget = this->threeD();
  double front[3] = { 0, 0, 100 };
  d->updateBrushModel(this->threeD(), front);
  d->updateBrushes();
  // The brush now lies closer to the camera than the boxes, so the range fitted earlier has to be
  // renewed before rendering and picking.
  renderer->ResetCameraClippingRange();
  this->threeD()->threeDView()->forceRender();

  const QSize size = this->threeD()->threeDView()->VTKWidget()->size();
  int middle[2] = { size.width() / 2, size.height() / 2 };
  double position[3] = { 0, 0, 0 };
  QVERIFY(d->brushPositionInWorld(this->threeD(), middle, position));
  QVERIFY2(qAbs(position[2] - 60.0) < 0.5, qPrintable(QString::number(position[2])));

  int corner[2] = { 2, 2 };
  // There is no surface under the corner of the view, so the call must report failure and not hand
  // back a made-up position.
  QVERIFY(!d->brushPositionInWorld(this->threeD(), corner, position));
  // The 3D view outlives this test, so the boxes must not stay in its renderer.
  for (auto& box : boxes)
    renderer->RemoveActor(box);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::viewNodeChangesMoveTheBrushWithTheSlice()
{
  this->Effect->setCommonParameter("BrushDiameterIsRelative", 0);
  this->Effect->setCommonParameter("BrushAbsoluteDiameter", 10.0);
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  this->placeBrushOverRedsMiddle();
  vtkKivoSliceNode* redNode = this->red()->kivoSliceNode();
  // Remembered so that Red can go back to its slice; the view is shared with the tests that
  // follow.
  const double offset = this->red()->sliceLogic()->GetSliceOffset();

  // Another slice: the brush would be off the plane until the view node's change is handled.
  this->red()->sliceLogic()->SetSliceOffset(offset + 6.0);
  // Called directly with the event and widget of a view change. The mouse has not moved, so the
  // effect has to work out the new place from the last mouse position.
  this->Effect->processViewNodeEvents(redNode, vtkCommand::ModifiedEvent, this->red());
  double placed[3];
  // The same mouse position now means a point 6 mm further along the slice normal. The placed
  // brush must match that point and not the one stored before the move.
  d->brushPlacement->GetPosition(placed);
  double underMouse[3];
  QVERIFY(d->brushPositionInWorld(this->red(), d->lastMousePosition, underMouse));
  for (int i = 0; i < 3; ++i)
    QCOMPARE(placed[i], underMouse[i]);
  const QRect circle = yellowArea(ctkReadBack(*this->red()->sliceView()));
  // The full 20 pixel width also shows that the brush was moved onto the new plane and is still
  // drawn.
  QVERIFY2(qAbs(circle.width() - 20) <= 1,
           qPrintable(QString("%1 x %2").arg(circle.width()).arg(circle.height())));
  this->red()->sliceLogic()->SetSliceOffset(offset);

  // Other widgets are ignored.
  const int pipelines = d->pipelines.size();
  // With no widget there is no view to update, so the call must return without adding or dropping
  // pipelines.
  this->Effect->processViewNodeEvents(redNode, vtkCommand::ModifiedEvent, nullptr);
  QCOMPARE(d->pipelines.size(), pipelines);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectTest::deactivationRemovesTheBrushes()
{
  this->placeBrushOverRedsMiddle();
  qOrvexSegmentEditorPaintEffectPrivate* d = this->Effect->d();
  // A leftover stroke point, so that the check below proves deactivation discards an unfinished
  // stroke and does not just find an empty list.
  d->strokePoints->InsertNextPoint(1, 2, 3);
  QVERIFY(!d->pipelines.isEmpty());
  this->Effect->deactivate();
  QVERIFY(d->pipelines.isEmpty());
  // With no active view, a later diameter update cannot use a view from before the deactivation.
  QVERIFY(d->activeViewWidget.isNull());
  QCOMPARE(d->strokePoints->GetNumberOfPoints(), vtkIdType(0));
  QVERIFY(yellowArea(ctkReadBack(*this->red()->sliceView())).isNull());
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // initTestCase needs a running qOrvexApplication, so the tests are started through this helper
  // and not through Qt's standard test main.
  return qOrvexTestingExecInGUIApplication<qOrvexSegmentEditorPaintEffectTest>(argc, argv);
}

#include "qOrvexSegmentEditorPaintEffectTest.moc"
