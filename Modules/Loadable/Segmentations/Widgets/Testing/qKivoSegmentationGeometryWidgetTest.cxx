/*
 * Checks how the geometry widget derives a voxel grid from a source node, and how its dialog
 * stores that grid in the segmentation. Widget tests set the segmentation, editing and the source
 * in that order, then read the fields as text. Dialog tests use a subclass that shows the window,
 * lets a callback choose the source and clicks a button, so exec() returns unattended. The
 * expected numbers follow from the small volume and box model built here, and each test has its
 * own scene.
 */
#include "qKivoSegmentationGeometryWidget.h"

#include "qKivoSegmentationGeometryDialog.h"
#include "vtkKivoSegmentationTesting.h"

#include "qKivoCoordinatesWidget.h"
#include "qKivoNodeComboBox.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkSegmentationConverter.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <vtkCallbackCommand.h>
#include <vtkCubeSource.h>
#include <vtkPolyData.h>

#include <functional>

namespace
{
/// 10 x 8 x 6 voxels of 2 x 1 x 3 mm from the origin: the segmentation's voxels (y 0..9) reach
/// beyond its y faces (-0.5..7.5).
vtkKivoScalarVolumeNode* AddVolume(vtkKivoScene* scene)
{
  vtkNew<vtkImageData> image;
  image->SetExtent(0, 9, 0, 7, 0, 5);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Volume"));
  // The spacing is set on the volume node while the image keeps its default one, so the expected
  // "2,1,3" can only come from the node.
  volume->SetSpacing(2, 1, 3);
  volume->SetAndObserveImageData(image);
  return volume;
}

/// A box model spanning x 5..15, y -2..3, z 0..4; without \a filled, a model without points.
vtkKivoModelNode* AddModel(vtkKivoScene* scene, bool filled = true)
{
  auto* model =
    vtkKivoModelNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelNode", "Model"));
  vtkNew<vtkPolyData> empty;
  if (!filled)
  {
    // The model gets poly data without points instead of none at all, which is the case reported
    // as "The source node is empty".
    model->SetAndObservePolyData(empty);
    return model;
  }
  vtkNew<vtkCubeSource> cube;
  cube->SetBounds(5, 15, -2, 3, 0, 4);
  cube->Update();
  // The cube source is destroyed on return, so the model has to hold its own reference to the
  // output.
  model->SetAndObservePolyData(cube->GetOutput());
  return model;
}

// Gives the three numbers of a coordinates field joined by commas, for example "1,0.5,1.5", so
// that one comparison covers all axes.
QString coordinates(qKivoSegmentationGeometryWidget& widget, const char* name)
{
  return widget.findChild<qKivoCoordinatesWidget*>(name)->coordinatesAsString();
}

// The label of the padding check box doubles as the warning: it is empty once padding is on.
QString padText(QWidget& widget)
{
  return widget.findChild<QCheckBox*>("CheckBox_PadSegmentation")->text();
}

// Reads the spacing from the segment's own labelmap, so it shows whether the voxels were resampled
// and not merely which geometry was stored. Whole numbers print without decimals, as in "1,1,1".
QString spacingOf(vtkKivoSegmentationNode* node, const char* segmentID)
{
  vtkNew<vtkOrientedImageData> voxels;
  node->GetBinaryLabelmapRepresentation(segmentID, voxels);
  double spacing[3];
  voxels->GetSpacing(spacing);
  return QString("%1,%2,%3").arg(spacing[0]).arg(spacing[1]).arg(spacing[2]);
}

/// A dialog whose window is shown and answered by a click on its button of that name, after
/// \a Prepare set up the shown widget.
class ClickingDialog : public qKivoSegmentationGeometryDialog
{
public:
  using qKivoSegmentationGeometryDialog::qKivoSegmentationGeometryDialog;
  QString Button = "OKButton";
  // Runs once the window is exposed and before the OK button's state is recorded, so a source
  // chosen here decides whether OK is enabled.
  std::function<void(qKivoSegmentationGeometryWidget*)> Prepare;
  // Recorded just before the click, so tests can read the button's state and tool tip after exec()
  // has returned.
  bool OKEnabled = false;
  QString OKToolTip;

protected:
  // Replaces the blocking modal loop: the click is handled before mouseClick() returns, so the
  // result is ready to read. A disabled button ignores the click, which leaves the result at
  // Rejected and makes exec() return false.
  int runModal(QDialog* window) override
  {
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
    {
      // A window that never appears counts as cancelled, so a test expecting OK fails instead of
      // waiting.
      return QDialog::Rejected;
    }
    if (this->Prepare)
    {
      this->Prepare(window->findChild<qKivoSegmentationGeometryWidget*>());
    }
    QPushButton* button = window->findChild<QPushButton*>(this->Button);
    this->OKEnabled = window->findChild<QPushButton*>("OKButton")->isEnabled();
    this->OKToolTip = window->findChild<QPushButton*>("OKButton")->toolTip();
    QTest::mouseClick(button, Qt::LeftButton);
    // After a click on a disabled button the window is still open, so it is closed here in every
    // case.
    window->hide();
    return window->result();
  }
};

struct EventCounter
{
  EventCounter(vtkObject* object, unsigned long event)
  {
    // The callback gets this object's address as client data, so a counter must stay where it was
    // constructed and not be copied. The lambda captures nothing because the command takes a plain
    // function pointer.
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<EventCounter*>(clientData)->Count; });
    object->AddObserver(event, this->Command);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Command;
};

// Role is the node reference that names the source, Parameter the conversion parameter that holds
// the serialized geometry. The tests read and write both directly, so they must equal the names
// the dialog uses.
const char* const Role = "referenceImageGeometryRef";
const char* const Parameter = "Reference image geometry";
} // namespace

class qKivoSegmentationGeometryWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void withoutSegmentationTheWidgetSaysSo();
  void theSourceKindDecidesTheSpacingControls_data();
  void theSourceKindDecidesTheSpacingControls();
  void oversamplingHalvesTheSpacing();
  void aFailedComputationKeepsTheFields();
  void aSegmentationOffTheGridIsWarnedAboutUntilPadded();
  void aSourceFromAnotherSceneIsRefused();
  void okStoresTheGeometryInOneModificationAndResamples();
  void okKeepsOrRemovesTheReference();
  void cancelAndReadOnlyChangeNothing();
  void okIsDisabledWhileTheGeometryFails();
};

void qKivoSegmentationGeometryWidgetTest::withoutSegmentationTheWidgetSaysSo()
{
  qKivoSegmentationGeometryWidget widget;
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.editEnabled());
  QLabel* error = widget.findChild<QLabel*>("label_Error");
  // The widget is never shown, so isHidden() is used: isVisible() would be false for every child,
  // whatever the widget decided.
  QVERIFY(!error->isHidden());
  QCOMPARE(error->text(), QString("No segmentation node specified!"));
  QVERIFY(widget.findChild<QFrame*>("frame_SourceGeometry")->isHidden());
  QVERIFY(widget.findChild<QGroupBox*>("groupBox_VolumeSpacingOptions")->isHidden());
  QVERIFY(!widget.isGeometryValid());
}

void qKivoSegmentationGeometryWidgetTest::theSourceKindDecidesTheSpacingControls_data()
{
  QTest::addColumn<QString>("source");
  QTest::addColumn<bool>("optionsShown");
  QTest::addColumn<bool>("spacingEnabled");
  QTest::newRow("scalar volume: oversampling and isotropic, spacing fixed")
    << "volume" << true << false;
  // A model has no voxels to take a spacing from, so the spacing field opens for typing and the
  // oversampling options disappear.
  QTest::newRow("model: the user types the spacing") << "model" << false << true;
  QTest::newRow("labelmap segmentation: like a volume") << "segmentation" << true << false;
  QTest::newRow("no source: the stored geometry") << "none" << false << false;
}

void qKivoSegmentationGeometryWidgetTest::theSourceKindDecidesTheSpacingControls()
{
  QFETCH(QString, source);
  QFETCH(bool, optionsShown);
  QFETCH(bool, spacingEnabled);
  vtkKivoSegmentationTestingScene s;
  // Stays null for the "none" row, so setSourceNode() is also tried with no node.
  vtkKivoNode* node = nullptr;
  if (source == "volume")
  {
    node = AddVolume(s.Scene);
  }
  else if (source == "model")
  {
    node = AddModel(s.Scene);
  }
  else if (source == "segmentation")
  {
    node = s.Node;
  }
  qKivoSegmentationGeometryWidget widget;
  widget.setSegmentationNode(s.Node);
  // Editing is off by default, so it is switched on to let the source kind alone decide whether
  // the spacing field is enabled.
  widget.setEditEnabled(true);
  widget.setSourceNode(node);
  QCOMPARE(widget.sourceNode(), node);
  QVERIFY(!widget.findChild<QFrame*>("frame_SourceGeometry")->isHidden());
  QCOMPARE(!widget.findChild<QGroupBox*>("groupBox_VolumeSpacingOptions")->isHidden(),
           optionsShown);
  QCOMPARE(widget.findChild<qKivoCoordinatesWidget*>("KivoCoordinatesWidget_Spacing")->isEnabled(),
           spacingEnabled);
}

void qKivoSegmentationGeometryWidgetTest::oversamplingHalvesTheSpacing()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  qKivoSegmentationGeometryWidget widget;
  widget.setSegmentationNode(s.Node);
  widget.setEditEnabled(true);
  widget.setSourceNode(volume);
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Dimensions"), QString("10,8,6"));
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Spacing"), QString("2,1,3"));
  widget.setOversamplingFactor(2.0);
  QCOMPARE(widget.oversamplingFactor(), 2.0);
  // The factor multiplies the dimensions and divides the spacing, so the covered size stays the
  // same: 10 voxels of 2 mm become 20 of 1 mm, both 20 mm.
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Dimensions"), QString("20,16,12"));
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Spacing"), QString("1,0.5,1.5"));
  QVERIFY(widget.isGeometryValid());

  vtkNew<vtkOrientedImageData> copy;
  widget.geometryImageData(copy);
  int dimensions[3];
  copy->GetDimensions(dimensions);
  // The caller supplies the image and the widget fills it. Comparing the product, 3840 voxels,
  // covers the three dimensions in one check.
  QCOMPARE(dimensions[0] * dimensions[1] * dimensions[2], 20 * 16 * 12);
  // Null must be accepted and do nothing; the test passes by getting beyond this call.
  widget.geometryImageData(nullptr);
}

void qKivoSegmentationGeometryWidgetTest::aFailedComputationKeepsTheFields()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  qKivoSegmentationGeometryWidget widget;
  widget.setSegmentationNode(s.Node);
  widget.setEditEnabled(true);
  widget.setSourceNode(volume);
  QVERIFY(widget.isGeometryValid());
  const QString origin = coordinates(widget, "KivoCoordinatesWidget_Origin");

  // The source set by a call is observed: emptied, it fails the computation.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("The source node has no voxels"));
  vtkNew<vtkImageData> nothing;
  volume->SetAndObserveImageData(nothing);
  QLabel* error = widget.findChild<QLabel*>("label_Error");
  QVERIFY(!error->isHidden());
  QCOMPARE(error->text(), QString("The source node has no voxels"));
  // The fields keep the last good grid, yet isGeometryValid() turns false, so callers must ask
  // that and not trust the numbers shown.
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Dimensions"), QString("10,8,6"));
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Spacing"), QString("2,1,3"));
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Origin"), origin);
  QVERIFY(!widget.isGeometryValid());
}

void qKivoSegmentationGeometryWidgetTest::aSegmentationOffTheGridIsWarnedAboutUntilPadded()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  qKivoSegmentationGeometryWidget widget;
  widget.setSegmentationNode(s.Node);
  widget.setEditEnabled(true);
  widget.setSourceNode(volume);
  // The grid ends at y 7.5, so the segmentation's voxels at y 8 and 9 lie outside it.
  QCOMPARE(padText(widget), QString("The current segmentation may not fit into the new geometry."));
  QVERIFY(!widget.findChild<QCheckBox*>("CheckBox_PadSegmentation")->icon().isNull());
  widget.setPadSegmentation(true);
  QVERIFY(widget.padSegmentation());
  QCOMPARE(padText(widget), QString());
  QVERIFY(widget.findChild<QCheckBox*>("CheckBox_PadSegmentation")->icon().isNull());
  // Padded, the grid grows to hold the segmentation's y 0..9.
  QCOMPARE(coordinates(widget, "KivoCoordinatesWidget_Dimensions"), QString("10,10,6"));
}

void qKivoSegmentationGeometryWidgetTest::aSourceFromAnotherSceneIsRefused()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoSegmentationTestingScene other;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  vtkKivoScalarVolumeNode* foreign = AddVolume(other.Scene);
  qKivoSegmentationGeometryWidget widget;
  widget.setSegmentationNode(s.Node);
  // The widget was never given a scene; it takes the one its segmentation belongs to, and sources
  // are checked against that.
  QCOMPARE(widget.kivoScene(), s.Scene.GetPointer());
  widget.setEditEnabled(true);
  widget.setSourceNode(volume);
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("Kivo scene of the given source node and the widget "
                                          "are different, cannot set node"));
  widget.setSourceNode(foreign);
  // The refused call leaves the earlier source in place instead of clearing it.
  QCOMPARE(widget.sourceNode(), volume);
}

void qKivoSegmentationGeometryWidgetTest::okStoresTheGeometryInOneModificationAndResamples()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  ClickingDialog dialog(s.Node);
  dialog.setEditEnabled(true);
  dialog.setResampleLabelmaps(true);
  QString shown;
  dialog.Prepare = [&](qKivoSegmentationGeometryWidget* widget)
  {
    widget->setSourceNode(volume);
    widget->setOversamplingFactor(2.0);
    widget->setPadSegmentation(true);
    vtkNew<vtkOrientedImageData> geometry;
    widget->geometryImageData(geometry);
    // Taken from the widget before OK is clicked, so the stored parameter can be compared with the
    // very grid the user saw.
    shown = QString::fromStdString(vtkSegmentationConverter::SerializeImageGeometry(geometry));
  };
  // Attached after the dialog is set up and just before it runs, so it counts only what happens
  // during exec().
  EventCounter modified(s.Node, vtkCommand::ModifiedEvent);
  QVERIFY(dialog.exec());
  // Geometry, reference and resampled labelmaps must reach observers as a single change, so none
  // of them sees a half-updated segmentation.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(dialog.OKToolTip,
           QString("Set reference image geometry and resample all segment labelmaps"));
  QCOMPARE(QString::fromStdString(s.Node->GetSegmentation()->GetConversionParameter(Parameter)),
           shown);
  QCOMPARE(QString(s.Node->GetNodeReferenceID(Role)), QString(volume->GetID()));
  // Resampled onto the finer grid, each segment where it was.
  QCOMPARE(spacingOf(s.Node, "A"), QString("1,0.5,1.5"));
  QCOMPARE(spacingOf(s.Node, "C"), QString("1,0.5,1.5"));
}

void qKivoSegmentationGeometryWidgetTest::okKeepsOrRemovesTheReference()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  // Set by hand, as if a volume had been chosen earlier, so there is a reference to keep or to
  // remove.
  s.Node->SetNodeReferenceID(Role, volume->GetID());
  {
    // The segmentation as its own source leaves the reference alone.
    ClickingDialog dialog(s.Node);
    dialog.setEditEnabled(true);
    dialog.Prepare = [&](qKivoSegmentationGeometryWidget* widget)
    { widget->setSourceNode(s.Node); };
    QVERIFY(dialog.exec());
    QVERIFY(!s.Node->GetSegmentation()->GetConversionParameter(Parameter).empty());
    QCOMPARE(QString(s.Node->GetNodeReferenceID(Role)), QString(volume->GetID()));
    QCOMPARE(spacingOf(s.Node, "A"), QString("1,1,1"));
  }
  {
    // No source: the stored geometry again, without reference.
    ClickingDialog dialog(s.Node);
    dialog.setEditEnabled(true);
    // Depends on the geometry stored by the block before: with no source and nothing stored, OK
    // would be disabled and exec() would return false.
    QVERIFY(dialog.exec());
    QVERIFY(dialog.OKEnabled);
    QVERIFY(!s.Node->GetNodeReferenceID(Role));
  }
}

void qKivoSegmentationGeometryWidgetTest::cancelAndReadOnlyChangeNothing()
{
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* volume = AddVolume(s.Scene);
  ClickingDialog dialog(s.Node);
  dialog.setResampleLabelmaps(false);
  dialog.setEditEnabled(true);
  dialog.Button = "CancelButton";
  // A valid source is chosen before cancelling, so OK would have had a geometry to store and the
  // empty parameter below really proves the cancel.
  dialog.Prepare = [&](qKivoSegmentationGeometryWidget* widget) { widget->setSourceNode(volume); };
  QVERIFY(!dialog.exec());
  QCOMPARE(dialog.OKToolTip, QString("Set reference image geometry (do not resample)"));
  QVERIFY(s.Node->GetSegmentation()->GetConversionParameter(Parameter).empty());

  // Read-only: OK is enabled, changes nothing and says so.
  ClickingDialog readOnly(s.Node);
  // Editing was never enabled here, so OK closes the dialog with success although there is neither
  // a source nor a stored geometry.
  QVERIFY(readOnly.exec());
  QVERIFY(readOnly.OKEnabled);
  QVERIFY(s.Node->GetSegmentation()->GetConversionParameter(Parameter).empty());
}

void qKivoSegmentationGeometryWidgetTest::okIsDisabledWhileTheGeometryFails()
{
  // OK used to store an empty geometry and resample onto it, which erased every segment.
  vtkKivoSegmentationTestingScene s;
  vtkKivoModelNode* empty = AddModel(s.Scene, false);
  ClickingDialog dialog(s.Node);
  dialog.setEditEnabled(true);
  dialog.setResampleLabelmaps(true);
  // Registered before exec(), since the error is raised when Prepare sets the empty model.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("The source node is empty"));
  dialog.Prepare = [&](qKivoSegmentationGeometryWidget* widget) { widget->setSourceNode(empty); };
  // The click lands on a disabled OK button and has no effect, so the dialog counts as rejected.
  QVERIFY(!dialog.exec());
  QVERIFY(!dialog.OKEnabled);
  QVERIFY(s.Node->GetSegmentation()->GetConversionParameter(Parameter).empty());
  // The segment's voxels must still occupy the same planes, which shows that no resampling took
  // place even though it was switched on.
  QCOMPARE(vtkKivoSegmentationTestingPlanes(s.Node, "A"), QString("0,1,2"));

  // Without any geometry (no source, nothing stored) OK stays disabled as well.
  ClickingDialog nothing(s.Node);
  nothing.setEditEnabled(true);
  QVERIFY(!nothing.exec());
  QVERIFY(!nothing.OKEnabled);
}

QTEST_MAIN(qKivoSegmentationGeometryWidgetTest)
#include "qKivoSegmentationGeometryWidgetTest.moc"
