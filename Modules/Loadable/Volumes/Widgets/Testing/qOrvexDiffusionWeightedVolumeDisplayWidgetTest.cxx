/*
 * Checks the panel that chooses which component of a diffusion weighted volume is displayed, with
 * a slider and a spin box that have to agree. A test shows a volume, changes a control, the
 * display node or the image, and compares the rest. Both controls run from 0 to the number of
 * components minus one, or from 0 to 0 without image data. Event counters on the display nodes
 * reveal writes that the panel should not make while it merely refreshes. Panel and scene are
 * renewed by init(), so no state passes from one test or data row to the next.
 */
#include "qOrvexDiffusionWeightedVolumeDisplayWidget.h"

#include "qOrvexScalarVolumeDisplayWidget.h"
#include "qOrvexVolumeDisplayTesting.h"

#include "halvaneVTKEventCounter.h"
#include "qOrvexTestingApplications.h"

#include <vtkKivoDiffusionWeightedVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>

#include <vtkCommand.h>
#include <vtkImageData.h>

#include <QScopedPointer>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

class qOrvexDiffusionWeightedVolumeDisplayWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void newPanel();
  void componentRangeFollowsTheImage_data();
  void componentRangeFollowsTheImage();
  void spinBoxMovesSliderAndSetsTheComponentOnce();
  void otherVolumeShowsItsComponentWithoutWriting_data();
  void otherVolumeShowsItsComponentWithoutWriting();
  void storedComponentOutOfRange_data();
  void storedComponentOutOfRange();
  void nullEmptiesThePanel();
  void scalarDisplayNodeIsNotBound();

private:
  /// A shown panel on the scene.
  qOrvexDiffusionWeightedVolumeDisplayWidget* newPanelOnScene();
  // This and spinBox() search the current Panel on each call, so they need newPanelOnScene()
  // first.
  QSlider* slider() const;
  QSpinBox* spinBox() const;
  static vtkKivoDiffusionWeightedVolumeDisplayNode* displayOf(vtkKivoVolumeNode* volume);

  QScopedPointer<qOrvexVolumeDisplayTestingLogics> Logics;
  // Declared after Logics and so destroyed before it, as the panel works on the scene held there.
  QScopedPointer<qOrvexDiffusionWeightedVolumeDisplayWidget> Panel;
};

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::initTestCase()
{
  this->Logics.reset(new qOrvexVolumeDisplayTestingLogics);
}

void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::init()
{
  // An old panel must be gone before the scene is reset, or it would still be following nodes of
  // the previous test.
  this->Panel.reset();
  this->Logics->resetScene();
}

void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::cleanupTestCase()
{
  this->Panel.reset();
  this->Logics.reset();
}

qOrvexDiffusionWeightedVolumeDisplayWidget*
qOrvexDiffusionWeightedVolumeDisplayWidgetTest::newPanelOnScene()
{
  // Panel owns the result; callers must not delete it or keep it beyond their own test.
  return qOrvexVolumeDisplayTestingShowPanel(this->Panel, this->Logics->Scene);
}

QSlider* qOrvexDiffusionWeightedVolumeDisplayWidgetTest::slider() const
{
  return qOrvexVolumesTestingChild<QSlider>(this->Panel.data(), "DWIComponentSlider");
}

QSpinBox* qOrvexDiffusionWeightedVolumeDisplayWidgetTest::spinBox() const
{
  return qOrvexVolumesTestingChild<QSpinBox>(this->Panel.data(), "DWIComponentSpinBox");
}

vtkKivoDiffusionWeightedVolumeDisplayNode*
qOrvexDiffusionWeightedVolumeDisplayWidgetTest::displayOf(vtkKivoVolumeNode* volume)
{
  // Null if the display node has another class, which scalarDisplayNodeIsNotBound() brings about
  // on purpose.
  return vtkKivoDiffusionWeightedVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::newPanel()
{
  qOrvexDiffusionWeightedVolumeDisplayWidget* panel = this->newPanelOnScene();
  QVERIFY(!panel->isEnabled());
  QCOMPARE(panel->windowTitle(), QString("DWI Display Properties"));
  QCOMPARE(panel->volumeNode(), static_cast<vtkKivoDiffusionWeightedVolumeNode*>(nullptr));
  QCOMPARE(panel->volumeDisplayNode(),
           static_cast<vtkKivoDiffusionWeightedVolumeDisplayNode*>(nullptr));
  // The embedded scalar panel is there from the start, even with no volume set.
  QVERIFY(
    qOrvexVolumesTestingChild<qOrvexScalarVolumeDisplayWidget>(panel, "ScalarVolumeDisplayWidget"));
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::componentRangeFollowsTheImage_data()
{
  QTest::addColumn<bool>("withImage");
  QTest::addColumn<int>("maximum");
  // Components are counted from 0, so 31 of them make 30 the highest index.
  QTest::newRow("31 gradients") << true << 30;
  QTest::newRow("no image data") << false << 0;
}

void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::componentRangeFollowsTheImage()
{
  QFETCH(bool, withImage);
  QFETCH(int, maximum);
  qOrvexDiffusionWeightedVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionWeightedVolumeNode* dwi = this->Logics->readDWI("dwi");
  QVERIFY(dwi);
  // Makes sure that the later comparison of display nodes is not null against null, and that the
  // panel did not have one beforehand.
  QVERIFY(panel->volumeDisplayNode() == nullptr && displayOf(dwi));
  if (!withImage)
  {
    // Taken away before the panel sees the volume, so the range has to be right on first display.
    dwi->SetAndObserveImageData(nullptr);
  }

  // Passed as a plain vtkKivoNode, from which the panel has to find the weighted volume again.
  panel->setKivoVolumeNode(static_cast<vtkKivoNode*>(dwi));
  QVERIFY(panel->isEnabled());
  QCOMPARE(panel->volumeNode(), dwi);
  QCOMPARE(panel->volumeDisplayNode(), displayOf(dwi));
  QCOMPARE(this->slider()->minimum(), 0);
  QCOMPARE(this->slider()->maximum(), maximum);
  QCOMPARE(this->spinBox()->minimum(), 0);
  QCOMPARE(this->spinBox()->maximum(), maximum);
  // The embedded panel shows the same volume.
  QCOMPARE(
    qOrvexVolumesTestingChild<qOrvexScalarVolumeDisplayWidget>(panel, "ScalarVolumeDisplayWidget")
      ->volumeNode(),
    static_cast<vtkKivoScalarVolumeNode*>(dwi));
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::spinBoxMovesSliderAndSetsTheComponentOnce()
{
  qOrvexDiffusionWeightedVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionWeightedVolumeNode* dwi = this->Logics->readDWI("dwi");
  panel->setKivoVolumeNode(dwi);
  vtkKivoDiffusionWeightedVolumeDisplayNode* display = displayOf(dwi);
  // Attached after the volume is shown, so the count starts with the change made by the spin box.
  halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);

  this->spinBox()->setValue(7);
  QCOMPARE(this->slider()->value(), 7);
  panel->grab().save("qOrvexDiffusionWeightedVolumeDisplayWidget.png");
  QCOMPARE(display->GetDiffusionComponent(), 7);
  // The spin box moves the slider, and the slider's own change must not set the component again; a
  // single event shows that 7 was written once.
  QCOMPARE(modified.Count, 1);

  // A change made elsewhere moves both controls.
  display->SetDiffusionComponent(21);
  QCOMPARE(this->slider()->value(), 21);
  QCOMPARE(this->spinBox()->value(), 21);
  // The second event is the call above. Controls that wrote 21 back with another event would raise
  // the count further.
  QCOMPARE(modified.Count, 2);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::
  otherVolumeShowsItsComponentWithoutWriting_data()
{
  QTest::addColumn<int>("secondComponent");
  // With 12 the controls have to move from 3, which is when a stray write could happen. With 3
  // they stay where they are and send no change, and the result must still be right.
  QTest::newRow("another index") << 12;
  QTest::newRow("the index shown") << 3;
}

void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::otherVolumeShowsItsComponentWithoutWriting()
{
  QFETCH(int, secondComponent);
  qOrvexDiffusionWeightedVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionWeightedVolumeNode* first = this->Logics->readDWI("first");
  vtkKivoDiffusionWeightedVolumeNode* second = this->Logics->readDWI("second");
  // Both components are stored before the counters exist, so the counts cover the switch of
  // volumes alone.
  displayOf(first)->SetDiffusionComponent(3);
  displayOf(second)->SetDiffusionComponent(secondComponent);
  panel->setKivoVolumeNode(first);
  QCOMPARE(this->slider()->value(), 3);
  halvaneVTKEventCounter firstModified(displayOf(first), vtkCommand::ModifiedEvent);
  halvaneVTKEventCounter secondModified(displayOf(second), vtkCommand::ModifiedEvent);

  panel->setKivoVolumeNode(second);
  QCOMPARE(this->slider()->value(), secondComponent);
  QCOMPARE(this->spinBox()->value(), secondComponent);
  // If the controls moved to the new index while still bound to the first volume, 12 would end up
  // in its display node.
  QCOMPARE(displayOf(first)->GetDiffusionComponent(), 3);
  QCOMPARE(firstModified.Count, 0);
  QCOMPARE(secondModified.Count, 0);

  // Only the shown volume's display node is followed.
  displayOf(first)->SetDiffusionComponent(9);
  QCOMPARE(this->slider()->value(), secondComponent);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::storedComponentOutOfRange_data()
{
  QTest::addColumn<bool>("withImage");
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("shown");
  QTest::addColumn<int>("kept");
  // With 31 components, 40 is shown as 30 and -2 as 0, and the corrected index is also written to
  // the node.
  QTest::newRow("above the components") << true << 40 << 30 << 30;
  QTest::newRow("negative") << true << -2 << 0 << 0;
  // Without image data nothing says which components exist.
  QTest::newRow("no image data") << false << 12 << 0 << 12;
}

void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::storedComponentOutOfRange()
{
  QFETCH(bool, withImage);
  QFETCH(int, stored);
  QFETCH(int, shown);
  QFETCH(int, kept);
  qOrvexDiffusionWeightedVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionWeightedVolumeNode* dwi = this->Logics->readDWI("dwi");
  vtkKivoDiffusionWeightedVolumeDisplayNode* display = displayOf(dwi);
  // The volume is shown first, so that losing the image and getting a bad index both reach a panel
  // that is already observing.
  panel->setKivoVolumeNode(dwi);
  if (!withImage)
  {
    dwi->SetAndObserveImageData(nullptr);
  }

  display->SetDiffusionComponent(stored);
  QCOMPARE(this->slider()->value(), shown);
  QCOMPARE(this->spinBox()->value(), shown);
  QCOMPARE(display->GetDiffusionComponent(), kept);

  // Shown afresh, the same.
  panel->setKivoVolumeNode(static_cast<vtkKivoDiffusionWeightedVolumeNode*>(nullptr));
  display->SetDiffusionComponent(stored);
  panel->setKivoVolumeNode(dwi);
  QCOMPARE(this->slider()->value(), shown);
  QCOMPARE(display->GetDiffusionComponent(), kept);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::nullEmptiesThePanel()
{
  qOrvexDiffusionWeightedVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionWeightedVolumeNode* dwi = this->Logics->readDWI("dwi");
  panel->setKivoVolumeNode(dwi);
  auto* scalarPanel =
    qOrvexVolumesTestingChild<qOrvexScalarVolumeDisplayWidget>(panel, "ScalarVolumeDisplayWidget");
  // The starting point for the check after null: with a volume the embedded panel is enabled.
  QVERIFY(scalarPanel->isEnabled());

  panel->setKivoVolumeNode(static_cast<vtkKivoNode*>(nullptr));
  QVERIFY(!panel->isEnabled());
  QCOMPARE(scalarPanel->volumeNode(), static_cast<vtkKivoScalarVolumeNode*>(nullptr));
  // Asks about the embedded panel's own state, since a disabled parent would make isEnabled()
  // false anyway.
  QVERIFY(!scalarPanel->isEnabledTo(panel));

  // Nothing is observed any more: neither a new component nor a new image moves the controls.
  const int shown = this->slider()->value();
  // Five away from the index on show, so a control that still followed the node would visibly
  // move.
  displayOf(dwi)->SetDiffusionComponent(shown + 5);
  dwi->SetAndObserveImageData(nullptr);
  QCOMPARE(this->slider()->value(), shown);
  // The range stays at 30 although the image is gone; a panel still observing the volume would
  // have reduced it to 0.
  QCOMPARE(this->slider()->maximum(), 30);
  // The controls write nowhere now.
  this->spinBox()->setValue(2);
  QCOMPARE(displayOf(dwi)->GetDiffusionComponent(), shown + 5);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetTest::scalarDisplayNodeIsNotBound()
{
  qOrvexDiffusionWeightedVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionWeightedVolumeNode* dwi = this->Logics->readDWI("dwi");
  // A display node of another class in place of the volume's own.
  vtkNew<vtkKivoScalarVolumeDisplayNode> scalarDisplay;
  // Added first, because the volume refers to its display node by the ID used in the next line.
  this->Logics->Scene->AddNode(scalarDisplay);
  dwi->SetAndObserveDisplayNodeID(scalarDisplay->GetID());
  halvaneVTKEventCounter modified(scalarDisplay, vtkCommand::ModifiedEvent);

  panel->setKivoVolumeNode(dwi);
  QVERIFY(panel->isEnabled());
  QCOMPARE(panel->volumeDisplayNode(),
           static_cast<vtkKivoDiffusionWeightedVolumeDisplayNode*>(nullptr));
  // The range comes from the volume's image, so it does not depend on having a matching display
  // node.
  QCOMPARE(this->slider()->maximum(), 30);
  this->spinBox()->setValue(4);
  // Slider and spin box stay coupled without a node to write to, and the scalar display node gets
  // no event from them.
  QCOMPARE(this->slider()->value(), 4);
  QCOMPARE(modified.Count, 0);
}

int main(int argc, char* argv[])
{
  // The helper provides the application that widgets need, and its result is the exit code.
  return qOrvexTestingExecInGUIApplication<qOrvexDiffusionWeightedVolumeDisplayWidgetTest>(argc,
                                                                                           argv);
}

#include "qOrvexDiffusionWeightedVolumeDisplayWidgetTest.moc"
