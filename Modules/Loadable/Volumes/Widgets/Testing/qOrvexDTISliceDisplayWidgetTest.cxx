/*
 * Drives the slice glyph panel of a diffusion tensor volume through its child controls and checks
 * what reaches the scene, then changes the nodes and checks what the controls show. One set of
 * logics with its scene serves the whole run, while init() reads a fresh tensor volume for each
 * test and data row, so no test sees values left by another. Most tests put a shown widget on that
 * volume's glyph node, look controls up by object name and compare node values. Where it matters
 * that nothing is written or rebuilt needlessly, they count modified events and compare glyph
 * source pointers.
 */
#include "qOrvexDTISliceDisplayWidget.h"

#include "qOrvexVolumeDisplayTesting.h"

#include "halvaneVTKEventCounter.h"
#include "qOrvexTestingApplications.h"

#include "qKivoColorTableComboBox.h"
#include "qKivoScalarInvariantComboBox.h"

#include <ctkRangeWidget.h>
#include <ctkSliderWidget.h>

#include <vtkKivoDiffusionTensorDisplayPropertiesNode.h>
#include <vtkKivoDiffusionTensorVolumeDisplayNode.h>
#include <vtkKivoDiffusionTensorVolumeSliceDisplayNode.h>

#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScopedPointer>
#include <QStackedWidget>
#include <QTest>

#include <limits>

class qOrvexDTISliceDisplayWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  // Qt Test calls init() before each test function and again before each row of its _data()
  // function; initTestCase() and cleanupTestCase() run once around them all.
  void init();
  void cleanupTestCase();

  void newWidget();
  void visibilityHiddenIsWhatWasSet();
  void controlsWriteTheNodes();
  void glyphType_data();
  void glyphType();
  void glyphSpacing_data();
  void glyphSpacing();
  void eigenvector_data();
  void eigenvector();
  void orientationColorsNeedNoColorMap();
  void autoScalarRangeDisablesTheRange();
  void rangeResolution_data();
  void rangeResolution();
  void refreshWritesNothing();
  void nullNodeEndsTheObservations();

private:
  /// A shown widget on the scene, editing the Red glyph node of a tensor volume.
  qOrvexDTISliceDisplayWidget* newWidgetOnNode();
  // Searches the widget that Widget holds at the time of the call, so a test must create one
  // first. The control dies with that widget, at the latest in the next init(), so its pointer
  // must not outlive the test.
  template<class Widget>
  Widget* child(const char* name) const
  {
    return qOrvexVolumesTestingChild<Widget>(this->Widget.data(), name);
  }
  /// Gives the voxels of the tensor volume the diagonal tensor (value, 0, 0), the first voxel
  /// of the middle slice, where a glyph node without slice view draws, (firstValue, 0, 0).
  void setTensors(double value, double firstValue) const;

  // Declared before Widget so that, members being destroyed in reverse order, the widget goes
  // before the scene it works on.
  QScopedPointer<qOrvexVolumeDisplayTestingLogics> Logics;
  QScopedPointer<qOrvexDTISliceDisplayWidget> Widget;
  // These three are borrowed from the scene, not owned. init() sets them anew after each scene
  // reset, which makes older values worthless.
  vtkKivoDiffusionTensorVolumeNode* Volume = nullptr;
  vtkKivoDiffusionTensorVolumeSliceDisplayNode* Display = nullptr;
  vtkKivoDiffusionTensorDisplayPropertiesNode* Properties = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::initTestCase()
{
  this->Logics.reset(new qOrvexVolumeDisplayTestingLogics);
}

void qOrvexDTISliceDisplayWidgetTest::init()
{
  // The widget of the previous test goes first, so that it does not react to its nodes while the
  // scene is emptied.
  this->Widget.reset();
  this->Logics->resetScene();
  this->Volume = this->Logics->readTensors("dti");
  QVERIFY(this->Volume);
  auto* tensorDisplay =
    vtkKivoDiffusionTensorVolumeDisplayNode::SafeDownCast(this->Volume->GetDisplayNode());
  QVERIFY(tensorDisplay);
  // The glyph nodes have to be added before the first of them can be taken below.
  tensorDisplay->AddSliceGlyphDisplayNodes(this->Volume);
  this->Display = vtkKivoDiffusionTensorVolumeSliceDisplayNode::SafeDownCast(
    tensorDisplay->GetSliceGlyphDisplayNodes(this->Volume).at(0));
  QVERIFY(this->Display);
  // The settings are split over two nodes. Visibility, opacity, colour map and scalar range are on
  // Display; glyph type, spacing, scale, eigenvector and the scalar to colour by are on
  // Properties. A check has to ask the right one.
  this->Properties = this->Display->GetDiffusionTensorDisplayPropertiesNode();
  QVERIFY(this->Properties);
}

void qOrvexDTISliceDisplayWidgetTest::cleanupTestCase()
{
  // Same order as in init(): the widget first, then the logics with the scene it was given.
  this->Widget.reset();
  this->Logics.reset();
}

qOrvexDTISliceDisplayWidget* qOrvexDTISliceDisplayWidgetTest::newWidgetOnNode()
{
  qOrvexDTISliceDisplayWidget* widget =
    qOrvexVolumeDisplayTestingShowPanel(this->Widget, this->Logics->Scene);
  // Handed over as a plain node pointer, so the widget has to find the class itself; newWidget()
  // passes a node of another class in the same way.
  widget->setKivoDTISliceDisplayNode(static_cast<vtkKivoNode*>(this->Display));
  return widget;
}

void qOrvexDTISliceDisplayWidgetTest::setTensors(double value, double firstValue) const
{
  const std::vector<unsigned int> size = qOrvexVolumesTestingSize();
  // Voxels are stored with x running fastest, so this is the index of voxel (0, 0, size[2] / 2).
  // The division drops the remainder: an image of 4 x 5 x 7 voxels would give 4 * 5 * 3 = 60.
  const vtkIdType middleSliceStart = size[0] * size[1] * (size[2] / 2);
  vtkDataArray* tensors = this->Volume->GetImageData()->GetPointData()->GetTensors();
  for (vtkIdType i = 0; i < tensors->GetNumberOfTuples(); ++i)
  {
    // With a single non-zero diagonal element the trace equals that element, so a test knows each
    // glyph's trace in advance: a value of 3 gives a trace of 3.
    double tensor[9] = { i == middleSliceStart ? firstValue : value, 0, 0, 0, 0, 0, 0, 0, 0 };
    tensors->SetTuple(i, tensor);
  }
  // SetTuple() does not touch the modification time. Without this call filters downstream could
  // keep results computed from the old tensors.
  tensors->Modified();
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::newWidget()
{
  qOrvexDTISliceDisplayWidget* widget =
    qOrvexVolumeDisplayTestingShowPanel(this->Widget, this->Logics->Scene);
  QVERIFY(!widget->isEnabled());
  QCOMPARE(widget->windowTitle(), QString("Diffusion Tensor Volume Slice Display"));
  QCOMPARE(widget->displayNode(),
           static_cast<vtkKivoDiffusionTensorVolumeSliceDisplayNode*>(nullptr));
  QCOMPARE(widget->displayPropertiesNode(),
           static_cast<vtkKivoDiffusionTensorDisplayPropertiesNode*>(nullptr));
  QVERIFY(this->child<QCheckBox>("GlyphVisibilityCheckBox")->isVisible());
  // The whole widget is disabled here, so isEnabled() would be false for any child. isEnabledTo()
  // leaves the parent out and shows that the range is disabled in its own right.
  QVERIFY(!this->child<ctkRangeWidget>("GlyphScalarRangeWidget")->isEnabledTo(widget));
  QCOMPARE(
    this->child<QStackedWidget>("GlyphAdvancedPropertiesWidget")->currentWidget()->objectName(),
    QString("LinePropertiesPage"));
  auto* lineEigenvectors = this->child<QComboBox>("LineEigenVectorComboBox");
  for (int item = 0; item < 3; ++item)
  {
    // The item data has to be the eigenvector's index, 0 to 2 in the order of the items.
    QCOMPARE(lineEigenvectors->itemData(item).toInt(), item);
  }
  // The glyph colour tables of the properties nodes are not offered as colour maps.
  auto* colors = this->child<qKivoColorTableComboBox>("GlyphScalarColorTableComboBox");
  // Made visible to editors, so that the node being hidden cannot be the reason why the combo box
  // refuses it below.
  this->Properties->SetHideFromEditors(0);
  vtkKivoColorNode* other = qOrvexVolumeDisplayTestingOtherColorNode(colors);
  // Selecting an ordinary colour node first proves that the box accepts a selection at all;
  // otherwise the refusal below would prove little.
  colors->setCurrentNode(other);
  QCOMPARE(colors->currentNode(), static_cast<vtkKivoNode*>(other));
  colors->setCurrentNode(this->Properties);
  QVERIFY(colors->currentNode() != static_cast<vtkKivoNode*>(this->Properties));
  // Other classes count as none.
  widget->setKivoDTISliceDisplayNode(static_cast<vtkKivoNode*>(this->Properties));
  QVERIFY(!widget->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::visibilityHiddenIsWhatWasSet()
{
  // Hidden before the widget is ever shown used to read as not hidden.
  this->Widget.reset(new qOrvexDTISliceDisplayWidget);
  qOrvexDTISliceDisplayWidget* widget = this->Widget.data();
  QCOMPARE(widget->property("visibilityHidden").toBool(), false);
  // Before the first show() every child reports isVisible() as false, so the property has to
  // remember what was set instead of asking the check box.
  widget->setProperty("visibilityHidden", true);
  QCOMPARE(widget->isVisibilityHidden(), true);
  widget->show();
  QCOMPARE(widget->isVisibilityHidden(), true);
  QVERIFY(!this->child<QLabel>("GlyphVisibilityLabel")->isVisible());
  QVERIFY(!this->child<QCheckBox>("GlyphVisibilityCheckBox")->isVisible());
  widget->setVisibilityHidden(false);
  QCOMPARE(widget->isVisibilityHidden(), false);
  QVERIFY(this->child<QCheckBox>("GlyphVisibilityCheckBox")->isVisible());
  // Hiding the widget makes the check box invisible too, yet that must not read as a hidden
  // visibility control.
  widget->hide();
  QCOMPARE(widget->isVisibilityHidden(), false);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::controlsWriteTheNodes()
{
  qOrvexDTISliceDisplayWidget* widget = this->newWidgetOnNode();
  QVERIFY(widget->isEnabled());
  QCOMPARE(widget->displayNode(), this->Display);
  QCOMPARE(widget->displayPropertiesNode(), this->Properties);

  auto* visibility = this->child<QCheckBox>("GlyphVisibilityCheckBox");
  QCOMPARE(visibility->isChecked(), this->Display->GetVisibility() != 0);
  // Flipped instead of set to a fixed state, so that the control changes whatever the node started
  // with.
  visibility->setChecked(!visibility->isChecked());
  QCOMPARE(this->Display->GetVisibility() != 0, visibility->isChecked());

  this->child<ctkSliderWidget>("GlyphOpacitySliderWidget")->setValue(0.35);
  QCOMPARE(this->Display->GetOpacity(), 0.35);
  // Below 200, the most the slider shows in refreshWritesNothing(), so the value arrives
  // unclamped.
  this->child<ctkSliderWidget>("GlyphScaleSliderWidget")->setValue(120.);
  QCOMPARE(this->Properties->GetGlyphScaleFactor(), 120.);

  auto* colors = this->child<qKivoColorTableComboBox>("GlyphScalarColorTableComboBox");
  vtkKivoColorNode* other = qOrvexVolumeDisplayTestingOtherColorNode(colors);
  colors->setCurrentNode(other);
  QCOMPARE(this->Display->GetColorNode(), other);
  // The box can only offer an empty choice once None is enabled. Choosing it must leave the
  // display node with the colour map it had.
  colors->setNoneEnabled(true);
  colors->setCurrentNode(nullptr);
  QCOMPARE(this->Display->GetColorNode(), other);

  auto* manual = this->child<QCheckBox>("GlyphManualScalarRangeCheckBox");
  // Manual mode comes first because the range can be edited only while it is on.
  manual->setChecked(true);
  auto* range = this->child<ctkRangeWidget>("GlyphScalarRangeWidget");
  QVERIFY(range->isEnabled());
  range->setValues(0.2, 0.6);
  QCOMPARE(this->Display->GetScalarRange()[0], 0.2);
  QCOMPARE(this->Display->GetScalarRange()[1], 0.6);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::glyphType_data()
{
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("page");
  QTest::addColumn<bool>("changed");
  // The tag up to the first comma is compared with the combo box text, so renaming a row can break
  // the test. "Lines, as stored" is looked up as "Lines"; its index 0 is already current, hence no
  // change.
  QTest::newRow("Tubes") << 1 << "TubePropertiesPage" << true;
  QTest::newRow("Ellipsoids") << 2 << "EllipsoidPropertiesPage" << true;
  QTest::newRow("Lines, as stored") << 0 << "LinePropertiesPage" << false;
}

void qOrvexDTISliceDisplayWidgetTest::glyphType()
{
  QFETCH(int, index);
  QFETCH(QString, page);
  QFETCH(bool, changed);
  qOrvexDTISliceDisplayWidget* widget = this->newWidgetOnNode();
  auto* types = this->child<QComboBox>("GlyphGeometryComboBox");
  QCOMPARE(types->itemText(index), QString(QTest::currentDataTag()).section(',', 0, 0));
  QCOMPARE(this->Properties->GetGlyphGeometry(), 0);
  // The smart pointer keeps the old source alive. If it were freed, a new one could get the same
  // address and the comparison below would miss the rebuild.
  vtkSmartPointer<vtkPolyData> source = this->Properties->GetGlyphSource();
  halvaneVTKEventCounter modified(this->Properties, vtkCommand::ModifiedEvent);

  types->setCurrentIndex(index);
  QCOMPARE(this->Properties->GetGlyphGeometry(), index);
  QCOMPARE(
    this->child<QStackedWidget>("GlyphAdvancedPropertiesWidget")->currentWidget()->objectName(),
    page);
  QCOMPARE(this->Properties->GetGlyphSource() != source.GetPointer(), changed);
  // Changing the type also replaces the glyph source, but observers must hear of it only once.
  QCOMPARE(modified.Count, changed ? 1 : 0);

  // Choosing the same type again changes nothing.
  source = this->Properties->GetGlyphSource();
  // Called on the widget directly, since a combo box emits no change signal when its current index
  // is set again.
  widget->setGlyphGeometry(index);
  QCOMPARE(this->Properties->GetGlyphSource(), source.GetPointer());
  QCOMPARE(modified.Count, changed ? 1 : 0);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::glyphSpacing_data()
{
  QTest::addColumn<int>("geometry");
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("stored");
  QTest::addColumn<bool>("rebuilt");
  QTest::addColumn<int>("modifications");
  // Spacing is cut to a whole number, not rounded: 10.9 is stored as 10. From the starting value
  // of 20, moving to 20.6 gives 20 again, so there is neither a rebuild nor an event. Ellipsoids
  // store the new value but keep their source.
  QTest::newRow("lines") << 0 << 10.9 << 10 << true << 1;
  QTest::newRow("tubes") << 1 << 10.9 << 10 << true << 1;
  QTest::newRow("ellipsoids") << 2 << 10.9 << 10 << false << 1;
  QTest::newRow("same whole spacing") << 0 << 20.6 << 20 << false << 0;
}

void qOrvexDTISliceDisplayWidgetTest::glyphSpacing()
{
  QFETCH(int, geometry);
  QFETCH(double, value);
  QFETCH(int, stored);
  QFETCH(bool, rebuilt);
  QFETCH(int, modifications);
  // Both values are set before the widget and the counter exist, so the slider starts at 20 and
  // only its own move is counted.
  this->Properties->SetGlyphGeometry(geometry);
  this->Properties->SetLineGlyphResolution(20);
  this->newWidgetOnNode();
  auto* spacing = this->child<ctkSliderWidget>("GlyphSpacingSliderWidget");
  QCOMPARE(spacing->value(), 20.);
  vtkSmartPointer<vtkPolyData> source = this->Properties->GetGlyphSource();
  halvaneVTKEventCounter modified(this->Properties, vtkCommand::ModifiedEvent);

  spacing->setValue(value);
  QCOMPARE(this->Properties->GetLineGlyphResolution(), stored);
  QCOMPARE(this->Properties->GetGlyphSource() != source.GetPointer(), rebuilt);
  QCOMPARE(modified.Count, modifications);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::eigenvector_data()
{
  QTest::addColumn<QString>("comboBox");
  QTest::addColumn<QString>("item");
  QTest::addColumn<int>("stored");
  // No row changes the glyph type, which init() leaves at lines, so the tube rows check that the
  // tube box works even while tubes are not drawn.
  QTest::newRow("line glyphs, Minor") << "LineEigenVectorComboBox"
                                      << "Minor" << 2;
  QTest::newRow("tube glyphs, Minor") << "TubeEigenVectorComboBox"
                                      << "Minor" << 2;
  QTest::newRow("tube glyphs, Middle") << "TubeEigenVectorComboBox"
                                       << "Middle" << 1;
}

void qOrvexDTISliceDisplayWidgetTest::eigenvector()
{
  QFETCH(QString, comboBox);
  QFETCH(QString, item);
  QFETCH(int, stored);
  this->newWidgetOnNode();
  auto* eigenvectors = this->child<QComboBox>(comboBox.toUtf8().constData());
  vtkSmartPointer<vtkPolyData> source = this->Properties->GetGlyphSource();

  // findText() returns -1 for a label the box does not have, which would clear the selection.
  eigenvectors->setCurrentIndex(eigenvectors->findText(item));
  QCOMPARE(this->Properties->GetGlyphEigenvector(), stored);
  QVERIFY(this->Properties->GetGlyphSource() != source.GetPointer());
  // Both boxes show the stored eigenvector.
  QCOMPARE(this->child<QComboBox>("LineEigenVectorComboBox")->currentText(), item);
  QCOMPARE(this->child<QComboBox>("TubeEigenVectorComboBox")->currentText(), item);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::orientationColorsNeedNoColorMap()
{
  // Starts with a manual range, so that the switch back to automatic below is a real change.
  this->Display->SetAutoScalarRange(0);
  this->newWidgetOnNode();
  auto* manual = this->child<QCheckBox>("GlyphManualScalarRangeCheckBox");
  auto* colors = this->child<qKivoColorTableComboBox>("GlyphScalarColorTableComboBox");
  auto* colorBy = this->child<qKivoScalarInvariantComboBox>("GlyphColorByScalarComboBox");
  QVERIFY(manual->isChecked());
  QVERIFY(colors->isEnabled());

  colorBy->setScalarInvariant(24);
  QCOMPARE(this->Properties->GetColorGlyphBy(), 24);
  // This choice makes the colour map useless, so its box is disabled and the manual range is given
  // up on the node as well as in the controls.
  QVERIFY(!colors->isEnabled());
  QCOMPARE(this->Display->GetAutoScalarRange(), 1);
  QVERIFY(!manual->isChecked());
  QVERIFY(!this->child<ctkRangeWidget>("GlyphScalarRangeWidget")->isEnabled());

  // Going back to a scalar has to give the colour map box back.
  colorBy->setScalarInvariant(1);
  QCOMPARE(this->Properties->GetColorGlyphBy(), 1);
  QVERIFY(colors->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::autoScalarRangeDisablesTheRange()
{
  this->Display->SetAutoScalarRange(0);
  this->newWidgetOnNode();
  auto* manual = this->child<QCheckBox>("GlyphManualScalarRangeCheckBox");
  auto* range = this->child<ctkRangeWidget>("GlyphScalarRangeWidget");
  QVERIFY(manual->isChecked());
  QVERIFY(range->isEnabled());

  // The check box shows the opposite of the node's flag: unchecked means AutoScalarRange is 1.
  manual->setChecked(false);
  QVERIFY(!range->isEnabled());
  QCOMPARE(this->Display->GetAutoScalarRange(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::rangeResolution_data()
{
  // lower and upper are the bounds expected on the range widget. The step is one unit of the last
  // decimal shown: 2 decimals go with 0.01, 0 with 1.
  const double infinity = std::numeric_limits<double>::infinity();
  QTest::addColumn<int>("colorBy");
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("firstValue");
  QTest::addColumn<double>("lower");
  QTest::addColumn<double>("upper");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<double>("step");
  // Fractional anisotropy lies in 0..1 whatever the tensors.
  QTest::newRow("known range 0..1") << 4 << 5. << 5. << 0. << 1. << 2 << 0.01;
  // Trace: the glyphs' values.
  QTest::newRow("glyph values 0..1000") << 1 << 0. << 1000. << 0. << 1000. << 0 << 1.;
  // All traces are 3, so the range 3..3 has no width to derive a step from, and 6 decimals are
  // expected.
  QTest::newRow("one glyph value") << 1 << 3. << 3. << 3. << 3. << 6 << 0.000001;
  // Bounds that are not numbers leave those of the known range shown before.
  QTest::newRow("infinite glyph value") << 1 << 3. << infinity << 0. << 1. << 2 << 0.01;
}

void qOrvexDTISliceDisplayWidgetTest::rangeResolution()
{
  QFETCH(int, colorBy);
  QFETCH(double, value);
  QFETCH(double, firstValue);
  QFETCH(double, lower);
  QFETCH(double, upper);
  QFETCH(int, decimals);
  QFETCH(double, step);
  // One glyph per voxel of the middle slice.
  this->Properties->SetLineGlyphResolution(1);
  // The widget comes up before the tensors are replaced, so it has already shown a known range
  // when the row with infinity gives it unusable bounds.
  this->newWidgetOnNode();
  this->setTensors(value, firstValue);

  // Changed after the tensors are in place, so that the range is worked out from them. In the
  // 0..1000 row one glyph has trace 1000 and all the others 0.
  this->Properties->SetColorGlyphBy(colorBy);
  auto* range = this->child<ctkRangeWidget>("GlyphScalarRangeWidget");
  QCOMPARE(range->minimum(), lower);
  QCOMPARE(range->maximum(), upper);
  QCOMPARE(range->decimals(), decimals);
  QCOMPARE(range->singleStep(), step);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::refreshWritesNothing()
{
  // Values the controls cannot show as they are used to be written back clamped.
  this->Display->SetAutoScalarRange(0);
  // Outside the 0..1 the range widget shows, just as the scale factor of 500 set below is beyond
  // its slider's end at 200.
  this->Display->SetScalarRange(-3., 5.);
  this->Display->SetOpacity(0.123);
  this->Properties->SetGlyphScaleFactor(500.);
  // The counters start after the values are set but before the widget exists, so any write made
  // while it takes the node is counted.
  halvaneVTKEventCounter displayModified(this->Display, vtkCommand::ModifiedEvent);
  halvaneVTKEventCounter propertiesModified(this->Properties, vtkCommand::ModifiedEvent);

  this->newWidgetOnNode();
  // The controls show the nearest values they can, 200 for 500 and 1 for 5, while the nodes keep
  // their own.
  QCOMPARE(this->child<ctkSliderWidget>("GlyphScaleSliderWidget")->value(), 200.);
  QCOMPARE(this->child<ctkRangeWidget>("GlyphScalarRangeWidget")->maximumValue(), 1.);
  QCOMPARE(this->Display->GetScalarRange()[0], -3.);
  QCOMPARE(this->Display->GetScalarRange()[1], 5.);
  QCOMPARE(this->Display->GetOpacity(), 0.123);
  QCOMPARE(this->Properties->GetGlyphScaleFactor(), 500.);
  QCOMPARE(displayModified.Count, 0);
  QCOMPARE(propertiesModified.Count, 0);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidgetTest::nullNodeEndsTheObservations()
{
  qOrvexDTISliceDisplayWidget* widget = this->newWidgetOnNode();
  auto* opacity = this->child<ctkSliderWidget>("GlyphOpacitySliderWidget");
  auto* types = this->child<QComboBox>("GlyphGeometryComboBox");
  // The slider is moved while the node is still connected, so 0.5 is what it must go on showing
  // afterwards.
  opacity->setValue(0.5);

  widget->setKivoDTISliceDisplayNode(
    static_cast<vtkKivoDiffusionTensorVolumeSliceDisplayNode*>(nullptr));
  QVERIFY(!widget->isEnabled());
  QCOMPARE(widget->displayNode(),
           static_cast<vtkKivoDiffusionTensorVolumeSliceDisplayNode*>(nullptr));
  // Both values differ from what the controls show, 0.8 against 0.5 and type 2 against 0, so a
  // leftover observation would move a control.
  this->Display->SetOpacity(0.8);
  this->Properties->SetGlyphGeometry(2);
  QCOMPARE(opacity->value(), 0.5);
  QCOMPARE(types->currentIndex(), 0);
  // And the controls write nowhere.
  opacity->setValue(0.1);
  // The slider now stands at 0.1; the former node must still have the 0.8 written to it directly.
  QCOMPARE(this->Display->GetOpacity(), 0.8);
}

int main(int argc, char* argv[])
{
  // The tests create and show widgets, which Qt allows only with a GUI application in place.
  return qOrvexTestingExecInGUIApplication<qOrvexDTISliceDisplayWidgetTest>(argc, argv);
}

#include "qOrvexDTISliceDisplayWidgetTest.moc"
