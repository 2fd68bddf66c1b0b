/*
 * Tests the scalar volume display panel: its preset buttons, its controls, and the histogram view
 * with the grey mapping drawn behind the bars. Volumes of chosen voxel values are read from files,
 * so bin counts and mapping points can be worked out by hand. The tests compare three places: the
 * display node, the child controls and the functions that the view's items draw. Bins and mapping
 * exist only while the histogram section is expanded and the panel shown, so newPanel() takes the
 * wanted state. The Volumes logic must be registered before a panel is created, since presets are
 * looked up then.
 */
#include "qOrvexScalarVolumeDisplayWidget.h"

#include "qOrvexVolumeDisplayTesting.h"

#include "halvaneVTKEventCounter.h"
#include "halvaneWarningCollector.h"
#include "qOrvexTestingApplications.h"

#include "qKivoColorTableComboBox.h"
#include "qKivoVolumeThresholdWidget.h"
#include "qKivoWindowLevelWidget.h"

#include <ctkCollapsibleGroupBox.h>
#include <ctkTransferFunctionBarsItem.h>
#include <ctkTransferFunctionGradientItem.h>
#include <ctkTransferFunctionView.h>
#include <ctkVTKColorTransferFunction.h>
#include <ctkVTKHistogram.h>

#include <vtkKivoColorNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>

#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLayout>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace
{
/// The function a transfer-function item of the panel's view draws.
template<class Item, class Function>
Function* drawnFunction(QWidget* panel)
{
  auto* view = qOrvexVolumesTestingChild<ctkTransferFunctionView>(panel, "TransferFunctionView");
  for (QGraphicsItem* item : view->scene()->items())
  {
    // toGraphicsObject() gives null for items that are no QObject, and qobject_cast passes null
    // through, so such items are skipped. The first item of the wanted class decides the result.
    if (auto* drawing = qobject_cast<Item*>(item->toGraphicsObject()))
    {
      // This is null when the item draws a function of another class than the one asked for.
      return qobject_cast<Function*>(drawing->transferFunction());
    }
  }
  return nullptr;
}

ctkVTKHistogram* histogramOf(QWidget* panel)
{
  return drawnFunction<ctkTransferFunctionBarsItem, ctkVTKHistogram>(panel);
}

vtkColorTransferFunction* backgroundOf(QWidget* panel)
{
  auto* function =
    drawnFunction<ctkTransferFunctionGradientItem, ctkVTKColorTransferFunction>(panel);
  // Unwraps the Qt adapter to the VTK function. A null result is allowed, as pointsOf() reads it
  // as no points.
  return function ? function->colorTransferFunction() : nullptr;
}

/// Position and grey of each point of a grey colour function.
using Points = QList<QPair<double, double>>;
Points pointsOf(vtkColorTransferFunction* function)
{
  Points points;
  // A null function ends the loop at once and gives an empty list.
  for (int i = 0; function && i < function->GetSize(); ++i)
  {
    // VTK fills six numbers for a point: position, red, green, blue, midpoint and sharpness. Red
    // stands for the grey here, which holds only while the three channels are equal.
    double node[6];
    function->GetNodeValue(i, node);
    points << qMakePair(node[0], node[1]);
  }
  return points;
}

/// Voxels 0, 1, ..., 1000: one of each value over the display range 0..1000.
std::vector<double> ramp1000()
{
  // The loop includes both ends, so there are 1001 voxels: one value more than the 1000 bins the
  // histogram is limited to.
  std::vector<double> values;
  for (int value = 0; value <= 1000; ++value)
  {
    values.push_back(value);
  }
  return values;
}

/// The function's name as the compiler spells it, then the reason after the stream's space.
const QRegularExpression NoLogicWarning(
  "^void qOrvexScalarVolumeDisplayWidgetPrivate::init\\(\\)  failed: Module logic 'Volumes' "
  "not found\\. No volume display presets will be added\\.$");
// The optional space accepts both "const QString&" and "const QString &", as compilers differ in
// how they spell the signature.
const QRegularExpression NoLogicCritical(
  "^void qOrvexScalarVolumeDisplayWidget::setPreset\\(const QString ?&\\)  failed: volumes "
  "module logic is not available$");
} // namespace

// The data functions below pass these types through QTest columns, which need them as meta types.
// The macro has to stand at global scope, outside the namespace above. Points needs no such line,
// because Qt registers QList and QPair of known types itself.
Q_DECLARE_METATYPE(itk::IOComponentEnum)
Q_DECLARE_METATYPE(std::vector<double>)

class qOrvexScalarVolumeDisplayWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void presetButtonsFollowTheLogic();
  void withoutVolumesLogicOnlyPresetsAreMissing();
  void controlsWriteTheDisplayNode();
  void refreshWritesNothingBack();
  void enablePropertiesSwitchTheirControls();
  void settingNullEmptiesThePanel();
  // A slot ending in _data is no test of its own: Qt Test calls it to fill the rows, then runs the
  // function of the same name once for each row, with init() before each run.
  void binCounts_data();
  void binCounts();
  void volumeWithoutImageHidesTheHistogram();
  void binsAreCountedOnlyWhenShownAndNeeded();
  void background_data();
  void background();
  void viewDrawsBarsOverTheGreyMapping();

private:
  /// A shown panel on the scene, with the histogram section expanded when asked.
  qOrvexScalarVolumeDisplayWidget* newPanel(bool expanded);

  QScopedPointer<qOrvexVolumeDisplayTestingLogics> Logics;
  // Destroyed before Logics, being declared after it, so the panel does not outlive its scene.
  QScopedPointer<qOrvexScalarVolumeDisplayWidget> Panel;
};

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::initTestCase()
{
  this->Logics.reset(new qOrvexVolumeDisplayTestingLogics);
}

void qOrvexScalarVolumeDisplayWidgetTest::init()
{
  // Dropped before the scene is reset, so that the old panel does not react to the removal of its
  // nodes.
  this->Panel.reset();
  this->Logics->resetScene();
  // withoutVolumesLogicOnlyPresetsAreMissing() takes the logic away. Restoring it here rather than
  // at the end of that test also works when one of its checks fails and returns early.
  this->Logics->ApplicationLogic->SetModuleLogic("Volumes", this->Logics->VolumesLogic);
}

void qOrvexScalarVolumeDisplayWidgetTest::cleanupTestCase()
{
  this->Panel.reset();
  this->Logics.reset();
}

qOrvexScalarVolumeDisplayWidget* qOrvexScalarVolumeDisplayWidgetTest::newPanel(bool expanded)
{
  this->Panel.reset(new qOrvexScalarVolumeDisplayWidget);
  this->Panel->setKivoScene(this->Logics->Scene);
  this->Panel->resize(400, 400);
  this->Panel->show();
  // Set in both cases, so a test does not depend on the state in which the section starts. The
  // panel is already shown at this point.
  qOrvexVolumesTestingChild<ctkCollapsibleGroupBox>(this->Panel.data(), "HistogramGroupBox")
    ->setChecked(expanded);
  return this->Panel.data();
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::presetButtonsFollowTheLogic()
{
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(false);
  QVERIFY(!panel->isEnabled());
  vtkOrvexVolumesLogic* logic = this->Logics->VolumesLogic;

  QLayout* layout = qOrvexVolumesTestingChild<QGroupBox>(panel, "PresetsGroupBox")->layout();
  const std::vector<std::string> ids = logic->GetVolumeDisplayPresetIDs();
  // Equal counts mean that the layout holds nothing but the buttons, and also keep ids[i] within
  // bounds in the loop.
  QCOMPARE(layout->count(), static_cast<int>(ids.size()));
  for (int i = 0; i < layout->count(); ++i)
  {
    auto* button = qobject_cast<QToolButton*>(layout->itemAt(i)->widget());
    QVERIFY(button);
    const vtkOrvexVolumesLogic::VolumeDisplayPreset preset = logic->GetVolumeDisplayPreset(ids[i]);
    // The preset ID serves as the object name, which is how the click below finds "CT_BONE".
    QCOMPARE(button->objectName(), QString::fromStdString(ids[i]));
    QCOMPARE(button->text(), QString());
    QCOMPARE(button->toolTip(), QString::fromStdString(preset.name + "\n" + preset.description));
  }

  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("ct", itk::IOComponentEnum::SHORT, { -1024, 0, 3071 });
  QVERIFY(volume);
  panel->setKivoVolumeNode(volume);
  QVERIFY(panel->isEnabled());
  vtkKivoScalarVolumeDisplayNode* display = panel->volumeDisplayNode();
  // Auto window/level has to be on at first; otherwise the check that the preset switches it off
  // would prove nothing.
  QVERIFY(display && display->GetAutoWindowLevel());

  // The click goes the whole way: the button applies the preset to the display node, and the
  // node's change refreshes the window/level control. Window 1000 at level 400 covers -100..900.
  QTest::mouseClick(qOrvexVolumesTestingChild<QToolButton>(panel, "CT_BONE"), Qt::LeftButton);
  QCOMPARE(display->GetWindow(), 1000.);
  QCOMPARE(display->GetLevel(), 400.);
  QCOMPARE(display->GetAutoWindowLevel(), 0);
  auto* windowLevel =
    qOrvexVolumesTestingChild<qKivoWindowLevelWidget>(panel, "KivoWindowLevelWidget");
  QCOMPARE(windowLevel->window(), 1000.);
  QCOMPARE(windowLevel->level(), 400.);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::withoutVolumesLogicOnlyPresetsAreMissing()
{
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("plain", itk::IOComponentEnum::UCHAR, { 0, 10, 20 });
  QVERIFY(volume);
  // This must precede newPanel(), because the presets are looked up while the panel is being
  // constructed.
  this->Logics->ApplicationLogic->SetModuleLogic("Volumes", nullptr);
  {
    // The collector lives for this block alone, so the single warning it expects comes from
    // creating the panel.
    halvaneWarningCollector warnings;
    this->newPanel(false);
    QCOMPARE(warnings.warnings().size(), 1);
    QVERIFY2(NoLogicWarning.match(warnings.warnings().first()).hasMatch(),
             qPrintable(warnings.warnings().first()));
  }
  qOrvexScalarVolumeDisplayWidget* panel = this->Panel.data();
  // findChildren() is used here because having no such child is the expected result.
  QCOMPARE(qOrvexVolumesTestingChild<QGroupBox>(panel, "PresetsGroupBox")
             ->findChildren<QToolButton*>()
             .size(),
           0);
  QCOMPARE(panel->findChildren<QToolButton*>("CT_BONE").size(), 0);

  panel->setKivoVolumeNode(volume);
  vtkKivoScalarVolumeDisplayNode* display = panel->volumeDisplayNode();
  auto* interpolate = qOrvexVolumesTestingChild<QCheckBox>(panel, "InterpolateCheckbox");
  interpolate->toggle();
  QCOMPARE(display->GetInterpolate() != 0, interpolate->isChecked());
  auto* colors = qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox");
  vtkKivoColorNode* otherColors = qOrvexVolumeDisplayTestingOtherColorNode(colors);
  QVERIFY(otherColors);
  colors->setCurrentNode(otherColors);
  QCOMPARE(display->GetColorNode(), otherColors);
  qOrvexVolumesTestingChild<ctkCollapsibleGroupBox>(panel, "HistogramGroupBox")->setChecked(true);
  // Values 0..20 of an integer type get one bin each: 20 - 0 + 1 = 21. Expanding the section after
  // the volume was set is enough to have them counted.
  QCOMPARE(histogramOf(panel)->count(), 21);

  // A preset asked for by a caller is refused with a message, and changes nothing.
  const double window = display->GetWindow();
  // Must be announced before the call. Qt Test also fails the test when the announced message does
  // not appear.
  QTest::ignoreMessage(QtCriticalMsg, NoLogicCritical);
  panel->setPreset("CT_BONE");
  QCOMPARE(display->GetWindow(), window);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::controlsWriteTheDisplayNode()
{
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(false);
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("plain", itk::IOComponentEnum::UCHAR, { 0, 10, 20 });
  panel->setKivoVolumeNode(static_cast<vtkKivoNode*>(volume));
  QCOMPARE(panel->volumeNode(), volume);
  vtkKivoScalarVolumeDisplayNode* display = panel->volumeDisplayNode();
  QVERIFY(display);
  auto* interpolate = qOrvexVolumesTestingChild<QCheckBox>(panel, "InterpolateCheckbox");
  auto* colors = qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox");
  QCOMPARE(interpolate->isChecked(), display->GetInterpolate() != 0);
  QCOMPARE(colors->currentNode(), static_cast<vtkKivoNode*>(display->GetColorNode()));

  // Toggled twice, so that switching on and switching off are both tested whatever the node
  // started with.
  interpolate->toggle();
  QCOMPARE(display->GetInterpolate() != 0, interpolate->isChecked());
  interpolate->toggle();
  QCOMPARE(display->GetInterpolate() != 0, interpolate->isChecked());

  vtkKivoColorNode* original = display->GetColorNode();
  vtkKivoColorNode* other = qOrvexVolumeDisplayTestingOtherColorNode(colors);
  QVERIFY(other);
  colors->setCurrentNode(other);
  QCOMPARE(display->GetColorNode(), other);

  // "None" keeps the colour node.
  colors->setNoneEnabled(true);
  colors->setCurrentNode(nullptr);
  // The box itself does change to no node; it is the display node that keeps its colours.
  QCOMPARE(colors->currentNode(), static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(display->GetColorNode(), other);

  // A node of another class is no scalar volume.
  panel->setKivoVolumeNode(static_cast<vtkKivoNode*>(display));
  // The panel held a valid volume until now, so this also shows that a node of the wrong class
  // replaces the old volume with none instead of being ignored.
  QCOMPARE(panel->volumeNode(), static_cast<vtkKivoScalarVolumeNode*>(nullptr));
  QVERIFY(!panel->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::refreshWritesNothingBack()
{
  // Refreshes used to echo each value back to the node, modifying scenes that were only viewed.
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(true);
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("plain", itk::IOComponentEnum::UCHAR, { 0, 10, 20 });
  vtkKivoScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  vtkKivoColorNode* other = qOrvexVolumeDisplayTestingOtherColorNode(
    qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox"));
  QVERIFY(other);
  // Counting starts before the panel gets the volume, so the first refresh is covered too.
  halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);

  panel->setKivoVolumeNode(volume);
  QCOMPARE(modified.Count, 0);

  // Negating the current value makes this a real change whatever the default is.
  display->SetInterpolate(!display->GetInterpolate());
  QCOMPARE(modified.Count, 1);
  QCOMPARE(qOrvexVolumesTestingChild<QCheckBox>(panel, "InterpolateCheckbox")->isChecked(),
           display->GetInterpolate() != 0);

  display->SetAndObserveColorNodeID(other->GetID());
  // The counter is not reset, so 2 means one event for each of the two changes made by the test
  // and none added by the panel.
  QCOMPARE(modified.Count, 2);
  QCOMPARE(
    qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox")->currentNode(),
    static_cast<vtkKivoNode*>(other));
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::enablePropertiesSwitchTheirControls()
{
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(false);
  auto* colors = qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox");
  auto* windowLevel =
    qOrvexVolumesTestingChild<qKivoWindowLevelWidget>(panel, "KivoWindowLevelWidget");
  for (bool enable : { false, true })
  {
    // setProperty() returns true only for a property declared by the class; a misspelt name would
    // create a dynamic property and return false.
    QVERIFY(panel->setProperty("enableColorTableComboBox", enable));
    // Without a volume the panel itself is disabled, so isEnabled() would be false for its
    // children in both rounds. isEnabledTo() leaves the panel's own state out.
    QCOMPARE(colors->isEnabledTo(panel), enable);
    QCOMPARE(panel->property("enableColorTableComboBox").toBool(), enable);
    QVERIFY(panel->setProperty("enableKivoWindowLevelWidget", enable));
    QCOMPARE(windowLevel->isEnabledTo(panel), enable);
    QCOMPARE(panel->property("enableKivoWindowLevelWidget").toBool(), enable);
  }
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::settingNullEmptiesThePanel()
{
  // Expanded, because a collapsed section draws no mapping and the check for its removal would
  // have nothing to compare with.
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(true);
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("plain", itk::IOComponentEnum::UCHAR, { 0, 10, 20 });
  panel->setKivoVolumeNode(volume);
  QVERIFY(pointsOf(backgroundOf(panel)).size() > 0);

  panel->setKivoVolumeNode(static_cast<vtkKivoScalarVolumeNode*>(nullptr));
  QVERIFY(!panel->isEnabled());
  QCOMPARE(panel->volumeDisplayNode(), static_cast<vtkKivoScalarVolumeDisplayNode*>(nullptr));
  // isHidden() asks whether the box itself was hidden, while isVisible() would also depend on its
  // parents.
  QVERIFY(
    qOrvexVolumesTestingChild<ctkCollapsibleGroupBox>(panel, "HistogramGroupBox")->isHidden());
  QCOMPARE(pointsOf(backgroundOf(panel)).size(), 0);
  // No longer observed.
  const bool interpolate =
    qOrvexVolumesTestingChild<QCheckBox>(panel, "InterpolateCheckbox")->isChecked();
  // The node gets the opposite of what the check box shows, so a panel still observing it would
  // flip the box.
  volume->GetScalarVolumeDisplayNode()->SetInterpolate(!interpolate);
  QCOMPARE(qOrvexVolumesTestingChild<QCheckBox>(panel, "InterpolateCheckbox")->isChecked(),
           interpolate);

  // Deleting the volume elsewhere leaves the panel without it.
  panel->setKivoVolumeNode(volume);
  // The panel was given the volume again just before, so the null volume below results from the
  // removal.
  this->Logics->Scene->RemoveNode(volume);
  QCOMPARE(panel->volumeNode(), static_cast<vtkKivoScalarVolumeNode*>(nullptr));
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::binCounts_data()
{
  QTest::addColumn<itk::IOComponentEnum>("type");
  QTest::addColumn<std::vector<double>>("values");
  QTest::addColumn<int>("bins");

  // An integer type gets one bin per value of its range: 255 - 0 + 1 = 256, although just four
  // voxels exist.
  QTest::newRow("uint8 0..255: one bin per value")
    << itk::IOComponentEnum::UCHAR << std::vector<double>{ 0, 7, 128, 255 } << 256;
  // The range holds 3071 + 1024 + 1 = 4096 values, so the limit of 1000 applies.
  QTest::newRow("int16 -1024..3071: at most 1000")
    << itk::IOComponentEnum::SHORT << std::vector<double>{ -1024, 0, 3071 } << 1000;
  // The smallest range: 42 - 42 + 1 = 1, not zero bins.
  QTest::newRow("one value: one bin")
    << itk::IOComponentEnum::SHORT << std::vector<double>{ 42, 42, 42 } << 1;
  // For a float type the width of the range does not count: 0..2 would give 3 by the integer rule.
  QTest::newRow("float: 1000 whatever the range")
    << itk::IOComponentEnum::FLOAT << std::vector<double>{ 0, 0.5, 2 } << 1000;
}

void qOrvexScalarVolumeDisplayWidgetTest::binCounts()
{
  QFETCH(itk::IOComponentEnum, type);
  QFETCH(std::vector<double>, values);
  QFETCH(int, bins);

  // Expanded, so that the bins are counted as soon as the volume is set.
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(true);
  vtkKivoScalarVolumeNode* volume = this->Logics->readVolume("binned", type, values);
  QVERIFY(volume);
  panel->setKivoVolumeNode(volume);
  ctkVTKHistogram* histogram = histogramOf(panel);
  QCOMPARE(histogram->numberOfBins(), bins);
  QCOMPARE(histogram->count(), bins);
  QVERIFY(
    qOrvexVolumesTestingChild<ctkCollapsibleGroupBox>(panel, "HistogramGroupBox")->isVisible());
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::volumeWithoutImageHidesTheHistogram()
{
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(true);
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("plain", itk::IOComponentEnum::UCHAR, { 0, 10, 20 });
  panel->setKivoVolumeNode(volume);
  // Makes sure there is a mapping to lose before the image is taken away.
  QVERIFY(pointsOf(backgroundOf(panel)).size() > 0);

  volume->SetAndObserveImageData(nullptr);
  // Fires the event that refreshes the panel, so the test does not depend on whether the change of
  // image alone would reach it.
  panel->volumeDisplayNode()->Modified();
  QVERIFY(
    qOrvexVolumesTestingChild<ctkCollapsibleGroupBox>(panel, "HistogramGroupBox")->isHidden());
  QCOMPARE(pointsOf(backgroundOf(panel)).size(), 0);
  // The old bins must go as well; with voxels 0..20 there would be 21 of them.
  QCOMPARE(histogramOf(panel)->count(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::binsAreCountedOnlyWhenShownAndNeeded()
{
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(false);
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("ramp", itk::IOComponentEnum::SHORT, ramp1000());
  ctkVTKHistogram* histogram = histogramOf(panel);
  // changed() stands for one build of the histogram. The spy is connected before the volume is
  // set, so a build caused by setting it would be counted.
  QSignalSpy builds(histogram, SIGNAL(changed()));
  panel->setKivoVolumeNode(volume);
  vtkKivoScalarVolumeDisplayNode* display = panel->volumeDisplayNode();

  // Collapsed: nothing is counted and nothing drawn.
  display->SetWindowLevel(400, 500);
  QCOMPARE(builds.count(), 0);
  QCOMPARE(histogram->count(), 0);
  QCOMPARE(pointsOf(backgroundOf(panel)).size(), 0);

  qOrvexVolumesTestingChild<ctkCollapsibleGroupBox>(panel, "HistogramGroupBox")->setChecked(true);
  // The postponed work is done once on expanding, however many changes came before it.
  QCOMPARE(builds.count(), 1);
  // The ramp has 1001 integer values, one more than the limit, hence 1000 bins.
  QCOMPARE(histogram->count(), 1000);

  // A window drag redraws the grey mapping over the same bins.
  for (int step = 1; step <= 10; ++step)
  {
    display->SetWindowLevel(400 + step * 10, 500);
  }
  QCOMPARE(builds.count(), 1);
  // The third point is where the window begins: 500 - 250 = 250 after the last step, against 295
  // after the first, so the mapping followed the drag to its end. value() returns a zero pair when
  // there are too few points, which fails the comparison without reading past the list.
  QCOMPARE(pointsOf(backgroundOf(panel)).value(2).first, 500. - 500. / 2.);

  // Hidden: nothing is counted; shown again, the bins are still those of the same voxels.
  panel->hide();
  // Marks the voxel array as newer than the bins without changing a voxel, so a build is due even
  // though its result will be the same.
  volume->GetImageData()->GetPointData()->GetScalars()->Modified();
  display->SetWindowLevel(300, 500);
  QCOMPARE(builds.count(), 1);
  QCOMPARE(pointsOf(backgroundOf(panel)).size(), 0);
  panel->show();
  // Showing the panel makes one build for the touched voxels and the window change together.
  QCOMPARE(builds.count(), 2);
  QVERIFY(pointsOf(backgroundOf(panel)).size() > 0);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::background_data()
{
  QTest::addColumn<double>("window");
  QTest::addColumn<double>("level");
  QTest::addColumn<double>("lower");
  QTest::addColumn<double>("upper");
  QTest::addColumn<Points>("points");

  // Window 400 at level 500 covers 300..700, and the threshold 800..900 starts beyond it. Two
  // black points at the ends of the data range remain.
  QTest::newRow("threshold above the window: black")
    << 400. << 500. << 800. << 900. << Points{ { 0., 0. }, { 1000., 0. } };
  // Here the window is 700..900 and the threshold ends at 600, so they do not meet either.
  QTest::newRow("threshold below the window: black")
    << 200. << 800. << 100. << 600. << Points{ { 0., 0. }, { 1000., 0. } };
  // Grey rises from 0 at 300 to 1 at 700 and stays white up to the threshold's end at 900. The
  // function interpolates between points, so the drop to black takes a second point 0.001 further
  // on.
  QTest::newRow("window inside the threshold: black, window ramp, black")
    << 400. << 500. << 100. << 900.
    << Points{ { 0., 0. },   { 100., 0. },    { 300., 0. }, { 700., 1. },
               { 900., 1. }, { 900.001, 0. }, { 1000., 0. } };
  // The ramp ended at 0.75 here before: its end grey is the window's own mapping.
  QTest::newRow("threshold inside the window: the window's greys at its edges")
    << 1000. << 500. << 200. << 800.
    << Points{ { 0., 0. },    { 200., 0. },    { 200.001, 0.2 }, { 799.999, 0.8 },
               { 800., 0.8 }, { 800.001, 0. }, { 1000., 0. } };
}

void qOrvexScalarVolumeDisplayWidgetTest::background()
{
  QFETCH(double, window);
  QFETCH(double, level);
  QFETCH(double, lower);
  QFETCH(double, upper);
  QFETCH(Points, points);

  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(true);
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("ramp", itk::IOComponentEnum::SHORT, ramp1000());
  panel->setKivoVolumeNode(volume);
  vtkKivoScalarVolumeDisplayNode* display = panel->volumeDisplayNode();
  // Groups the changes into one event, so that the panel refreshes with the complete row and not
  // with half-set combinations of window and threshold.
  const int wasModifying = display->StartModify();
  // Both automatic modes are switched off, so that values computed from the voxels do not take the
  // place of the row's.
  display->SetAutoWindowLevel(0);
  display->SetWindowLevel(window, level);
  display->SetAutoThreshold(0);
  // The threshold takes part in the mapping only when it is applied.
  display->SetApplyThreshold(1);
  display->SetThreshold(lower, upper);
  display->EndModify(wasModifying);

  const Points drawn = pointsOf(backgroundOf(panel));
  // A failed comparison leaves the function, so drawn[i] below stays within bounds.
  QCOMPARE(drawn.size(), points.size());
  for (int i = 0; i < points.size(); ++i)
  {
    // Positions must match far more closely than the 0.001 step between paired points, or the two
    // could be mistaken for each other. The grey tolerance is wider, so 0.200001 at 200.001 passes
    // for 0.2.
    QVERIFY2(qAbs(drawn[i].first - points[i].first) < 1e-6 &&
               qAbs(drawn[i].second - points[i].second) < 1e-5,
             qPrintable(QString("point %1: %2 grey %3")
                          .arg(i)
                          .arg(drawn[i].first, 0, 'f', 4)
                          .arg(drawn[i].second, 0, 'f', 6)));
  }
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetTest::viewDrawsBarsOverTheGreyMapping()
{
  qOrvexScalarVolumeDisplayWidget* panel = this->newPanel(true);
  vtkKivoScalarVolumeNode* volume =
    this->Logics->readVolume("ramp", itk::IOComponentEnum::SHORT, ramp1000());
  panel->setKivoVolumeNode(volume);
  panel->volumeDisplayNode()->SetWindowLevel(400, 500);
  auto* view = qOrvexVolumesTestingChild<ctkTransferFunctionView>(panel, "TransferFunctionView");
  // The window has to be on screen before the view is grabbed, or the picture may not be painted
  // yet.
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  const QImage image = view->viewport()->grab().toImage();
  // Kept in the working directory for a look at a failed run; the checks use the picture in
  // memory.
  image.save("qOrvexScalarVolumeDisplayWidgetView.png");
  // The samples below lie at tenths of the width and near the top and bottom rows, which need a
  // picture of some size to fall apart clearly.
  QVERIFY(image.width() > 100 && image.height() > 90);

  // Above the bars: the grey mapping, black left of the window (300..700), white right of it.
  const int top = 2;
  // The view spans the values 0..1000, so a tenth of the width is near 100 and nine tenths near
  // 900, well outside the window on either side.
  const QColor left = image.pixelColor(image.width() / 10, top);
  const QColor right = image.pixelColor(image.width() * 9 / 10, top);
  // Lightness runs from 0 to 255; the margins of 30 allow for small differences in rendering.
  QVERIFY2(left.lightness() < 30, qPrintable(left.name()));
  QVERIFY2(right.lightness() > 225, qPrintable(right.name()));
  // Every bin holds voxels: bars cover the bottom, tinted over black and white alike.
  for (int x : { image.width() / 10, image.width() * 9 / 10 })
  {
    const QColor bottom = image.pixelColor(x, image.height() - 2);
    // Black, white and grey have equal red and blue, so an excess of blue can come only from a bar
    // drawn over the mapping.
    QVERIFY2(bottom.blue() > bottom.red() + 10, qPrintable(bottom.name()));
  }
}

// The test class is defined in a source file, so the moc output has to be included after it, as is
// done below.
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexScalarVolumeDisplayWidgetTest>(argc, argv);
}

#include "qOrvexScalarVolumeDisplayWidgetTest.moc"
