/*
 * Checks a widget that shows and edits how scalars are displayed by one or more display nodes. Two
 * sphere files are written once; the tests read them into models, give the display nodes to the
 * widget and then work on either side. A change on a node has to show in the controls, and an edit
 * in the widget has to reach the nodes it was given. The last test follows a colour table choice
 * through to the rendered picture, comparing pixels read back before and after it.
 */
#include "qKivoScalarsDisplayWidget.h"

#include "qKivoColorTableComboBox.h"
#include "qKivoRangeWidget.h"
#include "qKivoThreeDViewTesting.h"
#include "qKivoWidgetsTesting.h"

#include <ctkRangeWidget.h>
#include <ctkVTKDataSetArrayComboBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vtkDoubleArray.h>
#include <vtkKivoColorLogic.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoStorageNode.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>

namespace
{
/// Writes a sphere whose points carry "Distance" (0 to \a maximum along z) and "Curvature"
/// (-1 to 1) as a legacy VTK file.
QString writeSphere(const QString& folder, const QString& fileName, double maximum)
{
  // The radius of 20 around the origin puts z between -20 and 20, which the formulas for both
  // arrays rely on.
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(20.);
  sphere->SetThetaResolution(24);
  sphere->SetPhiResolution(24);
  sphere->Update();
  vtkPolyData* mesh = sphere->GetOutput();
  vtkNew<vtkDoubleArray> distance;
  distance->SetName("Distance");
  vtkNew<vtkDoubleArray> curvature;
  curvature->SetName("Curvature");
  for (vtkIdType point = 0; point < mesh->GetNumberOfPoints(); ++point)
  {
    const double z = mesh->GetPoint(point)[2];
    // Shifts and scales z from -20..20 to 0..maximum. With a maximum of 1000 the lower pole gets
    // 0, a point at z = 0 gets 20 / 40 * 1000 = 500, and the upper pole gets 1000.
    distance->InsertNextValue((z + 20.) / 40. * maximum);
    curvature->InsertNextValue(z / 20.);
  }
  // AddArray() does not make an array the active scalars, so readModel() has to name one after
  // reading.
  mesh->GetPointData()->AddArray(distance);
  mesh->GetPointData()->AddArray(curvature);
  const QString path = folder + "/" + fileName;
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputData(mesh);
  writer->SetFileName(path.toUtf8().constData());
  writer->Write();
  return path;
}

/// Reads the model file into a new model node with its display node, scalars shown by
/// "Distance" over the data range.
vtkKivoModelDisplayNode* readModel(vtkKivoScene* scene, const QString& path)
{
  // The result is null when no storage node can be made for the path or when the read does not
  // return 1. The model node has been added to the scene by then and stays there.
  auto* model = qKivoWidgetsTesting::addNewNode<vtkKivoModelNode>(scene, "model");
  if (!model->AddDefaultStorageNode(path.toUtf8().constData()) ||
      model->GetStorageNode()->ReadData(model) != 1)
  {
    return nullptr;
  }
  // Comes after the read, when the model has its mesh and arrays.
  model->CreateDefaultDisplayNodes();
  vtkKivoModelDisplayNode* display = model->GetModelDisplayNode();
  // The scalar is named before the range is updated, so that the range comes from "Distance": 0 to
  // 1000 for the large file, 0 to 10 for the small one. Tests take the flag, range and visibility
  // set here as their starting point.
  display->SetActiveScalar("Distance", vtkDataObject::FIELD_ASSOCIATION_POINTS);
  display->SetScalarRangeFlag(vtkKivoDisplayNode::UseDataScalarRange);
  display->UpdateScalarRange();
  display->SetScalarVisibility(1);
  return display;
}
} // namespace

// The files live as long as the test object, while the scene and the colour logic are made anew
// around each test function, so nodes and colour choices do not carry over.
class qKivoScalarsDisplayWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void rangesFollowTheData();
  void rangeModeEnablesControls_data();
  void rangeModeEnablesControls();
  void otherDisplayNodesHaveNoThreshold();
  void activeScalarGetsViridisOnlyWhenTheSceneHasIt();
  void editsReachEveryNode();
  void unchangedModeIsNotAnnounced();
  void noNodesDisableTheWidget();
  void colourTableChoiceRecoloursTheView();

private:
  // Deletes itself and the sphere files in it when the test object is destroyed.
  QTemporaryDir Folder;
  QString SpherePath;
  // Same shape as the other file, but "Distance" ends at 10 instead of 1000, which gives tests
  // with several nodes two different data ranges.
  QString SmallSpherePath;
  vtkSmartPointer<vtkKivoScene> Scene;
  // Supplies Scene with the colour tables that the tests name by ID, such as Grey and Viridis.
  vtkSmartPointer<vtkKivoColorLogic> ColorLogic;
};

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::initTestCase()
{
  // A failure in initTestCase() makes Qt Test skip the test functions, which would lack their
  // files.
  QVERIFY(this->Folder.isValid());
  this->SpherePath = writeSphere(this->Folder.path(), "sphere.vtk", 1000.);
  this->SmallSpherePath = writeSphere(this->Folder.path(), "small.vtk", 10.);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::init()
{
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  this->ColorLogic = vtkSmartPointer<vtkKivoColorLogic>::New();
  this->ColorLogic->SetKivoScene(this->Scene);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::cleanup()
{
  // The logic goes before the scene it works on, the reverse of the order in init().
  this->ColorLogic = nullptr;
  this->Scene = nullptr;
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::rangesFollowTheData()
{
  vtkKivoModelDisplayNode* display = readModel(this->Scene, this->SpherePath);
  QVERIFY(display);
  // Wider than the data range of 0 to 1000 at both ends, so that the threshold control has
  // something to cut off.
  display->SetThresholdRange(-50., 2000.);
  display->SetThresholdEnabled(true);
  qKivoScalarsDisplayWidget widget;
  widget.setKivoScene(this->Scene);
  widget.setKivoDisplayNode(display);

  auto* displayed = widget.findChild<qKivoRangeWidget*>("DisplayedScalarRangeWidget");
  auto* threshold = widget.findChild<ctkRangeWidget*>("ThresholdRangeWidget");
  // The limits leave room around the data, 20% of its width of 1000 on either side: 0 - 200 = -200
  // and 1000 + 200 = 1200.
  QCOMPARE(displayed->minimum(), -200.);
  QCOMPARE(displayed->maximum(), 1200.);
  QCOMPARE(displayed->minimumValue(), 0.);
  QCOMPARE(displayed->maximumValue(), 1000.);
  // Here the margin is 1% of the width: 0 - 10 = -10 and 1000 + 10 = 1010. The node's threshold of
  // -50 to 2000 lies beyond both ends, so the control shows it cut to the limits.
  QCOMPARE(threshold->minimum(), -10.);
  QCOMPARE(threshold->maximum(), 1010.);
  QCOMPARE(threshold->minimumValue(), -10.);
  QCOMPARE(threshold->maximumValue(), 1010.);
  QVERIFY(threshold->isEnabled());
  QVERIFY(widget.findChild<QCheckBox*>("ThresholdCheckBox")->isChecked());
  QCOMPARE(widget.activeScalarName(), QString("Distance"));
  QVERIFY(widget.scalarsVisibility());

  // A wider displayed range widens the limits, which stay while the data range does.
  display->SetScalarRangeFlag(vtkKivoDisplayNode::UseManualScalarRange);
  // The -500 lies below the limit of -200 and moves it, while 300 is inside, so the upper limit
  // stays at 1200. The narrower range of 10 to 20 set next does not draw the limits in again.
  display->SetScalarRange(-500., 300.);
  QCOMPARE(displayed->minimum(), -500.);
  QCOMPARE(displayed->maximum(), 1200.);
  display->SetScalarRange(10., 20.);
  QCOMPARE(displayed->minimum(), -500.);
  QCOMPARE(widget.minimumValue(), 10.);
  QCOMPARE(widget.maximumValue(), 20.);

  // Another array: limits from its range.
  display->SetActiveScalar("Curvature", vtkDataObject::FIELD_ASSOCIATION_POINTS);
  // (-1.4 before the spin boxes round it to the decimals they had.)
  QVERIFY(displayed->minimum() <= -1.);
  // Curvature alone would give 1 + 0.4 = 1.4, but the manual range of 10 to 20 is still displayed
  // and pushes the upper limit to 20.
  QCOMPARE(displayed->maximum(), 20.);
  QCOMPARE(widget.activeScalarName(), QString("Curvature"));

  // The threshold controls write back.
  threshold->setValues(0., 0.5);
  QCOMPARE(display->GetThresholdMin(), 0.);
  QCOMPARE(display->GetThresholdMax(), 0.5);
  // Clearing the box has two effects: the node's threshold goes off and the range control is
  // disabled.
  widget.findChild<QCheckBox*>("ThresholdCheckBox")->setChecked(false);
  QVERIFY(!display->GetThresholdEnabled());
  QVERIFY(!threshold->isEnabled());

  widget.resize(360, 200);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // The picture is left in the working directory to look at; no check depends on it.
  widget.grab().save("qKivoScalarsDisplayWidget.png");
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::rangeModeEnablesControls_data()
{
  // The flag is both the mode's number in the node and its index in the combo box, so the entries
  // of the box must stand in the order of the enumerators.
  QTest::addColumn<int>("flag");
  QTest::addColumn<bool>("rangeEnabled");
  QTest::addColumn<bool>("colorEnabled");
  // The one mode in which the range is entered by hand, so the one row with the range control
  // enabled.
  QTest::newRow("manual") << 0 << true << true;
  QTest::newRow("data range") << 1 << false << true;
  QTest::newRow("colour table range") << 2 << false << true;
  QTest::newRow("data type range") << 3 << false << true;
  // Direct mapping takes the colours from the scalar values themselves. A colour table has no part
  // in it, so its selector is disabled as well.
  QTest::newRow("direct colour mapping") << 4 << false << false;
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::rangeModeEnablesControls()
{
  QFETCH(int, flag);
  QFETCH(bool, rangeEnabled);
  QFETCH(bool, colorEnabled);
  vtkKivoModelDisplayNode* display = readModel(this->Scene, this->SpherePath);
  qKivoScalarsDisplayWidget widget;
  widget.setKivoScene(this->Scene);
  widget.setKivoDisplayNode(display);
  // Set on the node after the widget has got it, so the controls must follow a change and not just
  // the state they found at the start.
  display->SetScalarRangeFlag(flag);
  QCOMPARE(widget.findChild<QComboBox*>("DisplayedScalarRangeModeComboBox")->currentIndex(), flag);
  QCOMPARE(int(widget.scalarRangeMode()), flag);
  QCOMPARE(widget.findChild<qKivoRangeWidget*>("DisplayedScalarRangeWidget")->isEnabled(),
           rangeEnabled);
  QCOMPARE(widget.findChild<qKivoColorTableComboBox*>("ScalarsColorNodeComboBox")->isEnabled(),
           colorEnabled);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::otherDisplayNodesHaveNoThreshold()
{
  auto* volumeDisplay =
    qKivoWidgetsTesting::addNewNode<vtkKivoScalarVolumeDisplayNode>(this->Scene, "volume");
  qKivoScalarsDisplayWidget widget;
  // The cast passes the node as a plain vtkKivoNode, so the widget must find out at run time which
  // kind it got.
  widget.setKivoDisplayNode(static_cast<vtkKivoNode*>(volumeDisplay));
  QCOMPARE(widget.kivoDisplayNode(), static_cast<vtkKivoDisplayNode*>(volumeDisplay));
  QVERIFY(widget.isEnabled());
  for (const char* name : { "ThresholdLabel", "ThresholdCheckBox", "ThresholdRangeWidget" })
  {
    // isHidden() tells that a widget was hidden explicitly. isVisible() would be false for these
    // three in any case, as the window is not shown. The name as message tells which of them
    // failed.
    QVERIFY2(widget.findChild<QWidget*>(name)->isHidden(), name);
  }
  QVERIFY(!widget.findChild<QCheckBox*>("ThresholdCheckBox")->isChecked());

  // Threshold settings pass such nodes by.
  widget.setTresholdEnabled(true);
  widget.setThresholdRange(1., 2.);
  QVERIFY(!widget.findChild<QCheckBox*>("ThresholdCheckBox")->isChecked());

  // Changing to a model's display node must bring the threshold controls back.
  vtkKivoModelDisplayNode* modelDisplay = readModel(this->Scene, this->SpherePath);
  widget.setKivoDisplayNode(static_cast<vtkKivoNode*>(modelDisplay));
  QVERIFY(!widget.findChild<QWidget*>("ThresholdRangeWidget")->isHidden());
  // Not a display node: none.
  widget.setKivoDisplayNode(static_cast<vtkKivoNode*>(modelDisplay->GetDisplayableNode()));
  QVERIFY(!widget.kivoDisplayNode());
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::activeScalarGetsViridisOnlyWhenTheSceneHasIt()
{
  vtkKivoModelDisplayNode* display = readModel(this->Scene, this->SpherePath);
  vtkKivoModelDisplayNode* colored = readModel(this->Scene, this->SmallSpherePath);
  // One node has no colour table and the other has Grey, which tells filling a gap from
  // overwriting a choice.
  colored->SetAndObserveColorNodeID("vtkKivoColorTableNodeGrey");
  qKivoScalarsDisplayWidget widget;
  widget.setKivoScene(this->Scene);
  widget.setKivoDisplayNodes({ display, colored });

  // An empty name selects no scalar, so no colour table is assigned either.
  widget.setActiveScalarName("");
  QVERIFY(!display->GetColorNodeID());

  widget.setActiveScalarName("Curvature");
  QCOMPARE(QString(display->GetActiveScalarName()), QString("Curvature"));
  QCOMPARE(QString(colored->GetActiveScalarName()), QString("Curvature"));
  // Viridis goes to the node that had no table; the Grey chosen before is kept.
  QCOMPARE(QString(display->GetColorNodeID()), QString("vtkKivoColorTableNodeFileViridis.txt"));
  QCOMPARE(QString(colored->GetColorNodeID()), QString("vtkKivoColorTableNodeGrey"));
  // The widget shows the node's colour table.
  QCOMPARE(widget.scalarsColorNode(), display->GetColorNode());

  // A scene without the Viridis table: no colour node naming nothing.
  vtkNew<vtkKivoScene> bareScene;
  // This scene got no colour logic. The scene passed to setKivoScene() above is the one that does
  // have the table, so the result below depends on what the node's own scene contains.
  vtkKivoModelDisplayNode* bare = readModel(bareScene, this->SpherePath);
  widget.setKivoDisplayNode(bare);
  widget.setActiveScalarName("Curvature");
  QCOMPARE(QString(bare->GetActiveScalarName()), QString("Curvature"));
  QVERIFY(!bare->GetColorNodeID());
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::editsReachEveryNode()
{
  vtkKivoModelDisplayNode* first = readModel(this->Scene, this->SpherePath);
  vtkKivoModelDisplayNode* second = readModel(this->Scene, this->SmallSpherePath);
  first->SetScalarRangeFlag(vtkKivoDisplayNode::UseManualScalarRange);
  second->SetScalarRangeFlag(vtkKivoDisplayNode::UseManualScalarRange);
  first->SetScalarRange(5., 50.);
  second->SetScalarRange(0., 10.);
  qKivoScalarsDisplayWidget widget;
  widget.setKivoScene(this->Scene);
  // The null entry is dropped, which leaves two nodes.
  widget.setKivoDisplayNodes({ first, nullptr, second });
  QCOMPARE(widget.kivoDisplayNodes().count(), 2);

  // This is the range that the first node already has. The widget must not conclude from it that
  // there is nothing to do: the second node still has to go from 0..10 to 5..50.
  widget.setScalarsDisplayRange(5., 50.);
  QCOMPARE(second->GetScalarRange()[0], 5.);
  QCOMPARE(second->GetScalarRange()[1], 50.);
  widget.setScalarsDisplayRange(1., 2.);
  QCOMPARE(first->GetScalarRange()[1], 2.);
  QCOMPARE(second->GetScalarRange()[1], 2.);

  // The colour table chosen in the widget.
  auto* colors = widget.findChild<qKivoColorTableComboBox*>("ScalarsColorNodeComboBox");
  // Chosen through the combo box, so this covers the way from the user's choice to both nodes.
  colors->setCurrentNodeID("vtkKivoColorTableNodeGrey");
  QCOMPARE(QString(first->GetColorNodeID()), QString("vtkKivoColorTableNodeGrey"));
  QCOMPARE(QString(second->GetColorNodeID()), QString("vtkKivoColorTableNodeGrey"));

  widget.findChild<QCheckBox*>("ScalarsVisibilityCheckBox")->setChecked(false);
  QVERIFY(!first->GetScalarVisibility());
  QVERIFY(!second->GetScalarVisibility());

  // Setting one end alone is reported as unsupported for several nodes, yet the call still takes
  // effect: the second node's maximum goes from 2 to 3. The message must be announced before the
  // call that causes it.
  QTest::ignoreMessage(
    QtWarningMsg,
    "void qKivoScalarsDisplayWidget::setMaximumValue(double): Multi-selection not supported for "
    "this property");
  widget.setMaximumValue(3.);
  QCOMPARE(second->GetScalarRange()[1], 3.);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::unchangedModeIsNotAnnounced()
{
  vtkKivoModelDisplayNode* first = readModel(this->Scene, this->SpherePath);
  vtkKivoModelDisplayNode* second = readModel(this->Scene, this->SmallSpherePath);
  qKivoScalarsDisplayWidget widget;
  // Both nodes come from readModel() with the data range flag, so the first mode set below changes
  // nothing.
  widget.setKivoDisplayNodes({ first, second });
  // The signal is looked up by its text. With a misspelled one the spy would record nothing and
  // the count of 0 would hold for the wrong reason; the count of 1 further down rules that out.
  QSignalSpy changed(&widget,
                     SIGNAL(scalarRangeModeValueChanged(vtkKivoDisplayNode::ScalarRangeFlagType)));
  widget.setScalarRangeMode(vtkKivoDisplayNode::UseDataScalarRange);
  QCOMPARE(changed.count(), 0);

  // The second node now has the new mode and the first has not. One differing node is enough for
  // the signal, which comes once for the call.
  second->SetScalarRangeFlag(vtkKivoDisplayNode::UseDataTypeScalarRange);
  widget.setScalarRangeMode(vtkKivoDisplayNode::UseDataTypeScalarRange);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).value<vtkKivoDisplayNode::ScalarRangeFlagType>(),
           vtkKivoDisplayNode::UseDataTypeScalarRange);
  QCOMPARE(first->GetScalarRangeFlag(), int(vtkKivoDisplayNode::UseDataTypeScalarRange));
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::noNodesDisableTheWidget()
{
  vtkKivoModelDisplayNode* display = readModel(this->Scene, this->SpherePath);
  qKivoScalarsDisplayWidget widget;
  widget.setKivoDisplayNode(display);
  QVERIFY(widget.isEnabled());
  QSignalSpy changed(&widget, SIGNAL(displayNodeChanged()));
  // An empty list is a valid way to let go of the nodes: the widget disables itself and announces
  // the change once.
  widget.setKivoDisplayNodes({});
  QVERIFY(!widget.isEnabled());
  QCOMPARE(changed.count(), 1);
  QVERIFY(!widget.kivoDisplayNode());
  // The former node no longer refreshes the widget.
  display->Modified();
  // If the node were still observed, its Modified() would have raised the count to 2.
  QCOMPARE(changed.count(), 1);
}

//----------------------------------------------------------------------------
void qKivoScalarsDisplayWidgetTest::colourTableChoiceRecoloursTheView()
{
  // The layout brings its own scene, so the one from init() stays unused here and the layout's
  // scene needs a colour logic of its own.
  qKivoThreeDViewTesting::Layout layout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  vtkNew<vtkKivoColorLogic> colorLogic;
  colorLogic->SetKivoScene(layout.Scene);
  vtkKivoModelDisplayNode* display = readModel(layout.Scene, this->SpherePath);
  QVERIFY(display);
  display->SetAndObserveColorNodeID("vtkKivoColorTableNodeGrey");
  // Without lighting the pixels take the table's colours directly. Shading would darken them with
  // the angle and mix a second effect into the comparison of the tables.
  display->SetLighting(0);
  // A blue background, unlike any colour of either table.
  const QColor background(0, 0, 255);
  layout.showOnlyModels(background);
  QVERIFY(layout.show());
  qKivoScalarsDisplayWidget widget;
  widget.setKivoScene(layout.Scene);
  widget.setKivoDisplayNode(display);

  using qKivoThreeDViewTesting::Foreground;
  const Foreground grey(layout.readBack(), background, 40);
  grey.Image.save("qKivoScalarsDisplayWidgetTest-Grey.png");
  // Makes sure that the sphere is in the picture at all, before the later checks take fractions of
  // this count.
  QVERIFY2(grey.Count > 500, qPrintable(QString::number(grey.Count)));
  // Distance between the strongest and the weakest channel, as a measure of how far a colour is
  // from grey: (120, 120, 120) gives 0 and (70, 10, 80) gives 70.
  auto spread = [](const QColor& color)
  {
    return qMax(qMax(color.red(), color.green()), color.blue()) -
           qMin(qMin(color.red(), color.green()), color.blue());
  };
  // The channels of a grey mean should be nearly equal, so a spread of up to 5 is accepted.
  QVERIFY2(spread(grey.Mean) < 6, qPrintable(grey.Mean.name()));

  auto* colors = widget.findChild<qKivoColorTableComboBox*>("ScalarsColorNodeComboBox");
  // Chosen in the widget and not on the node, so the change has to run from the combo box to the
  // display node and on to the view.
  colors->setCurrentNodeID("vtkKivoColorTableNodeFileViridis.txt");
  QCOMPARE(QString(display->GetColorNodeID()), QString("vtkKivoColorTableNodeFileViridis.txt"));
  // Read back with the same background and the same 40 as the grey picture, so the two can be
  // compared. The counts may differ by less than a twentieth: with 10000 grey pixels, by fewer
  // than 500.
  const Foreground viridis(layout.readBack(), background, 40);
  viridis.Image.save("qKivoScalarsDisplayWidgetTest-Viridis.png");
  // The same sphere in other colours: no longer grey, and most of its pixels changed.
  QVERIFY2(qAbs(viridis.Count - grey.Count) < grey.Count / 20,
           qPrintable(QString("%1 -> %2").arg(grey.Count).arg(viridis.Count)));
  QVERIFY2(spread(viridis.Mean) > 40, qPrintable(viridis.Mean.name()));
  // Both pictures are compared at the positions the sphere had in grey. A pixel counts as changed
  // when ctkSameColor(), called with 30, denies that its two colours match. More than 80% must
  // have changed: of 1000 pixels, at least 801.
  int changed = 0;
  for (const QPoint& pixel : grey.Pixels)
  {
    changed +=
      ctkSameColor(grey.Image.pixelColor(pixel), viridis.Image.pixelColor(pixel), 30) ? 0 : 1;
  }
  QVERIFY2(changed > grey.Count * 8 / 10,
           qPrintable(QString("%1 of %2").arg(changed).arg(grey.Count)));
}

// Generates main() with the application object. The .moc include has to follow the class, because
// a class with Q_OBJECT that is declared in a source file gets its meta-object code that way.
QTEST_MAIN(qKivoScalarsDisplayWidgetTest)
#include "qKivoScalarsDisplayWidgetTest.moc"
