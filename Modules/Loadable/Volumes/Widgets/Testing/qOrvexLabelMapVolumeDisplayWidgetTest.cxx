/*
 * Drives a label map display panel through its public methods and its child controls, and checks
 * what reaches the volume's display node and what comes back. Volumes are written to a file and
 * read through the shared logics, then handed to the panel. An edit in a control must arrive at
 * the node, while a refresh from the node must move the controls without modifying it, which event
 * counters on the node prove. The scene outlives the panel, so a panel is dropped before its scene
 * is reset or destroyed.
 */
#include "qOrvexLabelMapVolumeDisplayWidget.h"

#include "qOrvexVolumeDisplayTesting.h"

#include "halvaneVTKEventCounter.h"
#include "qOrvexTestingApplications.h"

#include "qKivoColorTableComboBox.h"

#include <vtkKivoColorNode.h>
#include <vtkKivoLabelMapVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>

#include <vtkCommand.h>

#include <QScopedPointer>
#include <QSpinBox>
#include <QTest>

// Qt Test runs the private slots in the order of their declaration, with init() before each test
// function. There is no cleanup() slot, so the panel of one test stays alive until the next init()
// or cleanupTestCase().
class qOrvexLabelMapVolumeDisplayWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void newPanel();
  void controlsWriteTheDisplayNode();
  void wideThicknessIsShownClampedAndKept();
  void newVolumeMovesTheControlsWithoutWriting();
  void deletedVolumeIsGone();
  void scalarDisplayNodeLeavesThePanelInert();

private:
  /// A shown panel on the scene.
  qOrvexLabelMapVolumeDisplayWidget* newPanelOnScene();
  /// A label map volume read from a file.
  vtkKivoScalarVolumeNode* readLabels(const QString& name);
  /// A colour node other than \a colorNode.
  vtkKivoColorNode* otherColorNode(vtkKivoColorNode* colorNode) const;

  QScopedPointer<qOrvexVolumeDisplayTestingLogics> Logics;
  // Declared after Logics so that it is destroyed before it: the panel refers to the scene that
  // Logics holds.
  QScopedPointer<qOrvexLabelMapVolumeDisplayWidget> Panel;
};

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidgetTest::initTestCase()
{
  // Created once for the whole run; between tests init() resets just the scene.
  this->Logics.reset(new qOrvexVolumeDisplayTestingLogics);
}

void qOrvexLabelMapVolumeDisplayWidgetTest::init()
{
  // The panel goes first, so that a panel left by the previous test does not react while its scene
  // is being emptied.
  this->Panel.reset();
  this->Logics->resetScene();
}

void qOrvexLabelMapVolumeDisplayWidgetTest::cleanupTestCase()
{
  this->Panel.reset();
  this->Logics.reset();
}

qOrvexLabelMapVolumeDisplayWidget* qOrvexLabelMapVolumeDisplayWidgetTest::newPanelOnScene()
{
  return qOrvexVolumeDisplayTestingShowPanel(this->Panel, this->Logics->Scene);
}

vtkKivoScalarVolumeNode* qOrvexLabelMapVolumeDisplayWidgetTest::readLabels(const QString& name)
{
  // The last argument makes it a label map: one row of four short voxels. The result is null when
  // the file could not be read.
  return this->Logics->readVolume(name, itk::IOComponentEnum::SHORT, { 0, 1, 2, 5 }, true);
}

vtkKivoColorNode* qOrvexLabelMapVolumeDisplayWidgetTest::otherColorNode(
  vtkKivoColorNode* colorNode) const
{
  // The combo box is looked up in Panel and the node is added to the box's scene, so
  // newPanelOnScene() must have run. A new node is made on each call, so it differs from whatever
  // colour node a display already uses.
  return qOrvexVolumeDisplayTestingOtherColorNode(
    qOrvexVolumesTestingChild<qKivoColorTableComboBox>(this->Panel.data(), "ColorTableComboBox"));
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidgetTest::newPanel()
{
  qOrvexLabelMapVolumeDisplayWidget* panel = this->newPanelOnScene();
  QVERIFY(!panel->isEnabled());
  // With no volume set the panel still shows a thickness, 3, which
  // scalarDisplayNodeLeavesThePanelInert() relies on.
  QCOMPARE(panel->sliceIntersectionThickness(), 3);
  auto* spinBox = qOrvexVolumesTestingChild<QSpinBox>(panel, "SliceIntersectionThicknessSpinBox");
  QCOMPARE(spinBox->minimum(), 1);
  // This upper limit is what turns a node's 30 into a shown 20 in
  // wideThicknessIsShownClampedAndKept().
  QCOMPARE(spinBox->maximum(), 20);
  QCOMPARE(spinBox->suffix(), QString(" px"));
  QCOMPARE(panel->volumeNode(), static_cast<vtkKivoScalarVolumeNode*>(nullptr));
  QCOMPARE(panel->volumeDisplayNode(), static_cast<vtkKivoLabelMapVolumeDisplayNode*>(nullptr));
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidgetTest::controlsWriteTheDisplayNode()
{
  qOrvexLabelMapVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoScalarVolumeNode* labels = this->readLabels("labels");
  QVERIFY(labels);
  panel->setKivoVolumeNode(static_cast<vtkKivoNode*>(labels));
  QVERIFY(panel->isEnabled());
  QCOMPARE(panel->volumeNode(), labels);
  vtkKivoLabelMapVolumeDisplayNode* display = panel->volumeDisplayNode();
  QVERIFY(display);
  auto* colors = qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox");
  auto* spinBox = qOrvexVolumesTestingChild<QSpinBox>(panel, "SliceIntersectionThicknessSpinBox");
  // The controls must first take the node's values; otherwise the edits below would start from a
  // state the node never had.
  QCOMPARE(colors->currentNode(), static_cast<vtkKivoNode*>(display->GetColorNode()));
  QCOMPARE(spinBox->value(), display->GetSliceIntersectionThickness());

  // 7 lies within 1..20, so the spin box passes it on unchanged.
  spinBox->setValue(7);
  QCOMPARE(display->GetSliceIntersectionThickness(), 7);
  vtkKivoColorNode* other = this->otherColorNode(display->GetColorNode());
  QVERIFY(other);
  colors->setCurrentNode(other);
  QCOMPARE(display->GetColorNode(), other);

  // "None" keeps the colour node.
  colors->setNoneEnabled(true);
  colors->setCurrentNode(nullptr);
  // The node was given this colour just above, so a cleared colour node or a return to the first
  // one would both show here.
  QCOMPARE(display->GetColorNode(), other);
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidgetTest::wideThicknessIsShownClampedAndKept()
{
  // The refresh used to write the clamped 20 back over the 30 the node holds.
  qOrvexLabelMapVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoScalarVolumeNode* labels = this->readLabels("labels");
  vtkKivoDisplayNode* display = labels->GetDisplayNode();
  display->SetSliceIntersectionThickness(30);
  // Counting starts after the test's own write of 30 and before the panel sees the volume, so a
  // count above 0 can come only from the panel.
  halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);

  panel->setKivoVolumeNode(labels);
  QCOMPARE(panel->sliceIntersectionThickness(), 20);
  QCOMPARE(display->GetSliceIntersectionThickness(), 30);
  QCOMPARE(modified.Count, 0);

  // A change elsewhere refreshes the panel and is the only modification.
  display->SetSliceIntersectionThickness(5);
  QCOMPARE(panel->sliceIntersectionThickness(), 5);
  QCOMPARE(modified.Count, 1);
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidgetTest::newVolumeMovesTheControlsWithoutWriting()
{
  qOrvexLabelMapVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoScalarVolumeNode* first = this->readLabels("first");
  vtkKivoScalarVolumeNode* second = this->readLabels("second");
  vtkKivoDisplayNode* secondDisplay = second->GetDisplayNode();
  // The second display gets its own colour node and thickness before the panel sees either volume,
  // so a control that failed to move would be noticed.
  vtkKivoColorNode* other = this->otherColorNode(first->GetDisplayNode()->GetColorNode());
  secondDisplay->SetAndObserveColorNodeID(other->GetID());
  secondDisplay->SetSliceIntersectionThickness(9);
  panel->setKivoVolumeNode(first);
  // The counters start once the first volume is shown. Moving the controls makes them emit change
  // signals, and a value of the second volume written to the first node, or the reverse, would be
  // counted.
  halvaneVTKEventCounter firstModified(first->GetDisplayNode(), vtkCommand::ModifiedEvent);
  halvaneVTKEventCounter secondModified(secondDisplay, vtkCommand::ModifiedEvent);

  panel->setKivoVolumeNode(second);
  QCOMPARE(
    qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox")->currentNode(),
    static_cast<vtkKivoNode*>(other));
  QCOMPARE(panel->sliceIntersectionThickness(), 9);
  QCOMPARE(secondDisplay->GetColorNode(), other);
  QCOMPARE(secondModified.Count, 0);
  QCOMPARE(firstModified.Count, 0);

  // Only the new volume's display node is followed.
  first->GetDisplayNode()->SetSliceIntersectionThickness(2);
  QCOMPARE(panel->sliceIntersectionThickness(), 9);

  panel->setKivoVolumeNode(static_cast<vtkKivoScalarVolumeNode*>(nullptr));
  QVERIFY(!panel->isEnabled());
  secondDisplay->SetSliceIntersectionThickness(4);
  // The thickness keeps the last shown 9 although the node now holds 4, so the node is no longer
  // observed.
  QCOMPARE(panel->sliceIntersectionThickness(), 9);
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidgetTest::deletedVolumeIsGone()
{
  qOrvexLabelMapVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoScalarVolumeNode* labels = this->readLabels("labels");
  panel->setKivoVolumeNode(labels);
  // The scene may hold the last reference to the volume, so the labels pointer is not used after
  // this.
  this->Logics->Scene->RemoveNode(labels);
  QCOMPARE(panel->volumeNode(), static_cast<vtkKivoScalarVolumeNode*>(nullptr));
  QCOMPARE(panel->volumeDisplayNode(), static_cast<vtkKivoLabelMapVolumeDisplayNode*>(nullptr));
  // The controls write nowhere now.
  qOrvexVolumesTestingChild<QSpinBox>(panel, "SliceIntersectionThicknessSpinBox")->setValue(11);
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidgetTest::scalarDisplayNodeLeavesThePanelInert()
{
  qOrvexLabelMapVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoScalarVolumeNode* scalars =
    this->Logics->readVolume("scalars", itk::IOComponentEnum::SHORT, { 0, 100, 200 });
  QVERIFY(scalars);
  vtkKivoDisplayNode* display = scalars->GetDisplayNode();
  QVERIFY(display && !display->IsA("vtkKivoLabelMapVolumeDisplayNode"));
  // The three thicknesses tell the sources apart: 6 is the node's, 3 is the empty panel's and 12
  // is typed in below.
  display->SetSliceIntersectionThickness(6);
  vtkKivoColorNode* colorNode = display->GetColorNode();
  halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);

  panel->setKivoVolumeNode(scalars);
  QCOMPARE(panel->volumeNode(), scalars);
  QCOMPARE(panel->volumeDisplayNode(), static_cast<vtkKivoLabelMapVolumeDisplayNode*>(nullptr));
  QCOMPARE(panel->sliceIntersectionThickness(), 3);

  qOrvexVolumesTestingChild<QSpinBox>(panel, "SliceIntersectionThicknessSpinBox")->setValue(12);
  qOrvexVolumesTestingChild<qKivoColorTableComboBox>(panel, "ColorTableComboBox")
    ->setCurrentNode(this->otherColorNode(colorNode));
  // The test fires this event itself. The count of 1 shows that the counter works and that neither
  // control edit reached the node, and the 12 still shown below means the event did not refresh
  // the panel to 6.
  display->Modified();
  QCOMPARE(modified.Count, 1);
  QCOMPARE(display->GetSliceIntersectionThickness(), 6);
  QCOMPARE(display->GetColorNode(), colorNode);
  QCOMPARE(panel->sliceIntersectionThickness(), 12);
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexLabelMapVolumeDisplayWidgetTest>(argc, argv);
}

#include "qOrvexLabelMapVolumeDisplayWidgetTest.moc"
