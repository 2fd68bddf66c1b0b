/*
 * Drives the tensor volume panel through its setters and its named child controls, then compares
 * those controls with the display nodes of the volume shown. Checks run both ways: a control is
 * changed and the node read, or the node is changed and the control read, with an event counter
 * where the number of writes matters. The shared logics object owns the scene, and init() drops
 * the panel and resets that scene, so a test has to call newPanelOnScene() before it looks up a
 * child. Glyph nodes come in the order Red, Yellow, Green, and index 0 is the one whose settings
 * are copied to the others.
 */
#include "qOrvexDiffusionTensorVolumeDisplayWidget.h"

#include "qOrvexDTISliceDisplayWidget.h"
#include "qOrvexScalarVolumeDisplayWidget.h"
#include "qOrvexVolumeDisplayTesting.h"

#include "halvaneVTKEventCounter.h"
#include "qOrvexTestingApplications.h"

#include "qKivoScalarInvariantComboBox.h"

#include <ctkSliderWidget.h>

#include <vtkKivoDiffusionTensorVolumeDisplayNode.h>
#include <vtkKivoDiffusionTensorVolumeSliceDisplayNode.h>
#include <vtkKivoGlyphableVolumeSliceDisplayNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>

#include <vtkCommand.h>

#include <QCheckBox>
#include <QScopedPointer>
#include <QTest>

class qOrvexDiffusionTensorVolumeDisplayWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test recognises these three by name: initTestCase() runs once before the tests, init()
  // before each test function and again before each data row, cleanupTestCase() once at the end.
  void initTestCase();
  void init();
  void cleanupTestCase();

  void newPanel();
  void tensorVolumeGetsItsGlyphNodes();
  void redGlyphSettingsReachYellowAndGreen();
  // Fills the rows for scalarInvariant(); Qt Test pairs the two by the _data suffix.
  void scalarInvariant_data();
  void scalarInvariant();
  void orientationInvariantRefreshesWriteOnlyOnChange();
  void twoGlyphNodesAreShownButNotEdited();
  void nullEndsTheObservations();
  void scalarDisplayNodeLeavesTheTensorControlsAlone();

private:
  /// A shown panel on the scene.
  qOrvexDiffusionTensorVolumeDisplayWidget* newPanelOnScene();
  // Searches below the current Panel, so newPanelOnScene() must have run in the same test. The
  // pointer found dies with that panel.
  template<class Widget>
  Widget* child(const char* name) const
  {
    return qOrvexVolumesTestingChild<Widget>(this->Panel.data(), name);
  }
  static vtkKivoDiffusionTensorVolumeDisplayNode* displayOf(vtkKivoVolumeNode* volume);
  /// The volume's glyph nodes, Red, Yellow and Green.
  static std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> glyphsOf(vtkKivoVolumeNode* volume);
  /// Which slice check boxes are checked, as "RYG" with "-" for an unchecked one.
  QString checkedSlices() const;

  // Declared before Panel, so that implicit destruction, which goes in reverse order, also removes
  // the panel before the scene it uses.
  QScopedPointer<qOrvexVolumeDisplayTestingLogics> Logics;
  QScopedPointer<qOrvexDiffusionTensorVolumeDisplayWidget> Panel;
};

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::initTestCase()
{
  this->Logics.reset(new qOrvexVolumeDisplayTestingLogics);
}

void qOrvexDiffusionTensorVolumeDisplayWidgetTest::init()
{
  // The panel goes first, so that none is left from the previous test to react while the scene is
  // reset.
  this->Panel.reset();
  this->Logics->resetScene();
}

void qOrvexDiffusionTensorVolumeDisplayWidgetTest::cleanupTestCase()
{
  // Same order as in init(): the panel must not outlive the logics that hold its scene.
  this->Panel.reset();
  this->Logics.reset();
}

qOrvexDiffusionTensorVolumeDisplayWidget*
qOrvexDiffusionTensorVolumeDisplayWidgetTest::newPanelOnScene()
{
  // The helper puts the new panel into Panel, which keeps ownership. The returned pointer is for
  // convenience and is valid until Panel is reset.
  return qOrvexVolumeDisplayTestingShowPanel(this->Panel, this->Logics->Scene);
}

vtkKivoDiffusionTensorVolumeDisplayNode* qOrvexDiffusionTensorVolumeDisplayWidgetTest::displayOf(
  vtkKivoVolumeNode* volume)
{
  // Gives null when the volume's display node is of another class. The volume itself must not be
  // null.
  return vtkKivoDiffusionTensorVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
}

std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*>
qOrvexDiffusionTensorVolumeDisplayWidgetTest::glyphsOf(vtkKivoVolumeNode* volume)
{
  // Needs a volume whose display node is a tensor one, since the result of displayOf() is used
  // unchecked. That is why the test with a scalar display node asks the panel for its list
  // instead.
  return displayOf(volume)->GetSliceGlyphDisplayNodes(volume);
}

QString qOrvexDiffusionTensorVolumeDisplayWidgetTest::checkedSlices() const
{
  QString checked;
  for (const char* name : { "RedSliceCheckBox", "YellowSliceCheckBox", "GreenSliceCheckBox" })
  {
    // The letter is the first character of the object name, so with Yellow alone checked the
    // result is "-Y-".
    checked += this->child<QCheckBox>(name)->isChecked() ? QChar(name[0]) : QChar('-');
  }
  return checked;
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::newPanel()
{
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  QVERIFY(!panel->isEnabled());
  QCOMPARE(panel->windowTitle(), QString("Tensor Display Properties"));
  QCOMPARE(this->checkedSlices(), QString("---"));
  QVERIFY(panel->sliceDisplayNodes().isEmpty());
  auto* glyphEditor = this->child<qOrvexDTISliceDisplayWidget>("DTISliceDisplayWidget");
  // The panel has its own check box per slice, and the embedded editor keeps its visibility
  // control hidden.
  QVERIFY(glyphEditor->isVisibilityHidden());
  // QCOMPARE wants both sides to have the same type, hence the cast of nullptr here and in the
  // later tests.
  QCOMPARE(glyphEditor->displayNode(),
           static_cast<vtkKivoDiffusionTensorVolumeSliceDisplayNode*>(nullptr));
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::tensorVolumeGetsItsGlyphNodes()
{
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  // A volume whose glyphs are all shown checks the boxes first.
  vtkKivoDiffusionTensorVolumeNode* shown = this->Logics->readTensors("shown");
  // The nodes are made by hand here, before the panel sees the volume, so that they can be made
  // visible first.
  displayOf(shown)->AddSliceGlyphDisplayNodes(shown);
  for (vtkKivoGlyphableVolumeSliceDisplayNode* glyphs : glyphsOf(shown))
  {
    glyphs->SetVisibility(1);
  }
  panel->setKivoVolumeNode(shown);
  // Starting from three checked boxes gives the later "---" a meaning: the boxes must have been
  // cleared, not just left as they were in a new panel.
  QCOMPARE(this->checkedSlices(), QString("RYG"));

  vtkKivoDiffusionTensorVolumeNode* dti = this->Logics->readTensors("dti");
  // Reading gives the volume a tensor display node but no glyph nodes, so the three found below
  // must come from setKivoVolumeNode().
  QVERIFY(dti && displayOf(dti));
  QVERIFY(glyphsOf(dti).empty());
  // Handed over as a plain vtkKivoNode; the panel still has to recognise it as a tensor volume,
  // which volumeNode() confirms.
  panel->setKivoVolumeNode(static_cast<vtkKivoNode*>(dti));
  QVERIFY(panel->isEnabled());
  QCOMPARE(panel->volumeNode(), dti);
  QCOMPARE(panel->volumeDisplayNode(), displayOf(dti));
  const std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> glyphs = glyphsOf(dti);
  QCOMPARE(glyphs.size(), size_t(3));
  // The panel must list the very nodes attached to the volume, in the same order, not copies of
  // them.
  const QList<vtkKivoGlyphableVolumeSliceDisplayNode*> listed = panel->sliceDisplayNodes();
  QCOMPARE(listed.size(), 3);
  const char* const views[3] = { "vtkKivoSliceNodeRed", "vtkKivoSliceNodeYellow",
                                 "vtkKivoSliceNodeGreen" };
  for (int slice = 0; slice < 3; ++slice)
  {
    QCOMPARE(listed[slice], glyphs[slice]);
    QVERIFY(glyphs[slice]->IsViewNodeIDPresent(views[slice]));
  }
  // New glyph nodes are hidden.
  QCOMPARE(this->checkedSlices(), QString("---"));
  panel->grab().save("qOrvexDiffusionTensorVolumeDisplayWidget.png");
  // The editor is bound to the Red node alone. Yellow and Green get their settings by copying.
  QCOMPARE(this->child<qOrvexDTISliceDisplayWidget>("DTISliceDisplayWidget")->displayNode(),
           static_cast<vtkKivoNode*>(glyphs[0]));
  QCOMPARE(this->child<qOrvexScalarVolumeDisplayWidget>("ScalarVolumeDisplayWidget")->volumeNode(),
           static_cast<vtkKivoScalarVolumeNode*>(dti));

  // Each box shows and sets its own slice.
  this->child<QCheckBox>("GreenSliceCheckBox")->setChecked(true);
  QCOMPARE(glyphs[2]->GetVisibility(), 1);
  // A sum of 0 means that neither Red nor Yellow was shown along with Green.
  QCOMPARE(glyphs[0]->GetVisibility() + glyphs[1]->GetVisibility(), 0);
  // Visibility moves from Green to Yellow on the nodes. Going to the other volume, which checks
  // all three boxes, and back then forces the boxes to be read from the nodes again.
  glyphs[2]->SetVisibility(0);
  glyphs[1]->SetVisibility(1);
  panel->setKivoVolumeNode(shown);
  panel->setKivoVolumeNode(dti);
  QCOMPARE(this->checkedSlices(), QString("-Y-"));
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::redGlyphSettingsReachYellowAndGreen()
{
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionTensorVolumeNode* dti = this->Logics->readTensors("dti");
  panel->setKivoVolumeNode(dti);
  const std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> glyphs = glyphsOf(dti);
  auto* glyphEditor = this->child<qOrvexDTISliceDisplayWidget>("DTISliceDisplayWidget");
  vtkNew<vtkKivoColorTableNode> colors;
  // The table joins the scene before it is offered to the editor, so that it has an ID by which
  // display nodes can refer to it.
  this->Logics->Scene->AddNode(colors);

  qOrvexVolumesTestingChild<ctkSliderWidget>(glyphEditor, "GlyphOpacitySliderWidget")
    ->setValue(0.4);
  glyphEditor->setColorMap(colors);
  // The editor and the node use opposite senses: a manual range of true is expected below as an
  // automatic range of 0.
  glyphEditor->setManualScalarRange(true);
  glyphEditor->setScalarRange(0.25, 0.75);
  // Written on the Red node and not through the editor, so the copying has to follow changes of
  // the node itself, wherever they come from.
  glyphs[0]->SetColorMode(vtkKivoGlyphableVolumeSliceDisplayNode::ColorModeSolid);
  // Indices 1 and 2 are Yellow and Green, the receivers of the copy.
  for (int slice : { 1, 2 })
  {
    QCOMPARE(glyphs[slice]->GetOpacity(), 0.4);
    QCOMPARE(glyphs[slice]->GetColorNode(), static_cast<vtkKivoColorNode*>(colors));
    QCOMPARE(glyphs[slice]->GetAutoScalarRange(), 0);
    QCOMPARE(glyphs[slice]->GetScalarRange()[0], 0.25);
    QCOMPARE(glyphs[slice]->GetScalarRange()[1], 0.75);
    QCOMPARE(glyphs[slice]->GetColorMode(),
             int(vtkKivoGlyphableVolumeSliceDisplayNode::ColorModeSolid));
  }

  // Each slice keeps its own visibility.
  this->child<QCheckBox>("YellowSliceCheckBox")->setChecked(true);
  // Two changes of the Red node, each of which sets off the copying. If visibility were copied
  // too, Yellow would follow Red to 1 and then to 0, and the check for 1 below would fail.
  this->child<QCheckBox>("RedSliceCheckBox")->setChecked(true);
  this->child<QCheckBox>("RedSliceCheckBox")->setChecked(false);
  QCOMPARE(glyphs[0]->GetVisibility(), 0);
  QCOMPARE(glyphs[1]->GetVisibility(), 1);
  QCOMPARE(glyphs[2]->GetVisibility(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::scalarInvariant_data()
{
  QTest::addColumn<int>("code");
  QTest::addColumn<bool>("orientationColor");
  // The codes of the three orientation colours, 10, 24 and 25, are not one contiguous range, so
  // each has its own row. The last two rows are ordinary scalar measures.
  QTest::newRow("major eigenvector colour") << 10 << true;
  QTest::newRow("middle eigenvector colour") << 24 << true;
  QTest::newRow("minor eigenvector colour") << 25 << true;
  QTest::newRow("trace") << 1 << false;
  QTest::newRow("linear measure") << 8 << false;
}

void qOrvexDiffusionTensorVolumeDisplayWidgetTest::scalarInvariant()
{
  QFETCH(int, code);
  QFETCH(bool, orientationColor);
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionTensorVolumeNode* dti = this->Logics->readTensors("dti");
  vtkKivoDiffusionTensorVolumeDisplayNode* display = displayOf(dti);
  // Switched off before the panel sees the node, so that a 1 found later was set by the panel. For
  // code 10 the value goes from 0 to 1; for code 1 it stays 0.
  display->SetAutoScalarRange(0);
  panel->setKivoVolumeNode(dti);
  auto* scalarPanel = this->child<qOrvexScalarVolumeDisplayWidget>("ScalarVolumeDisplayWidget");
  auto* invariants = this->child<qKivoScalarInvariantComboBox>("ScalarInvariantComboBox");
  // Before anything is chosen, the box already shows what the node holds.
  QCOMPARE(invariants->scalarInvariant(), display->GetScalarInvariant());

  invariants->setScalarInvariant(code);
  QCOMPARE(display->GetScalarInvariant(), code);
  // Read by property name. An unknown name would give an invalid QVariant, which converts to
  // false, so it is the rows expecting true that prove the name right.
  QCOMPARE(scalarPanel->property("enableColorTableComboBox").toBool(), !orientationColor);
  QCOMPARE(scalarPanel->property("enableKivoWindowLevelWidget").toBool(), !orientationColor);
  QCOMPARE(display->GetAutoScalarRange(), orientationColor ? 1 : 0);

  // Set on the node elsewhere, fractional anisotropy enables both again.
  display->SetScalarInvariant(4);
  QCOMPARE(invariants->scalarInvariant(), 4);
  QVERIFY(scalarPanel->isColorTableComboBoxEnabled());
  QVERIFY(scalarPanel->isKivoWindowLevelWidgetEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::orientationInvariantRefreshesWriteOnlyOnChange()
{
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionTensorVolumeNode* dti = this->Logics->readTensors("dti");
  vtkKivoDiffusionTensorVolumeDisplayNode* display = displayOf(dti);
  // Set before the counter is attached, so this change is not counted.
  display->SetScalarInvariant(10);
  halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);

  // Shown as stored: the automatic range is on already.
  panel->setKivoVolumeNode(dti);
  QVERIFY(!this->child<qOrvexScalarVolumeDisplayWidget>("ScalarVolumeDisplayWidget")
             ->isColorTableComboBoxEnabled());
  QCOMPARE(modified.Count, 0);
  // A change elsewhere refreshes the panel, which writes nothing back.
  display->Modified();
  // The one event is the Modified() call just above; a write by the panel would add a second.
  QCOMPARE(modified.Count, 1);

  // A manual range is switched back on once.
  display->SetAutoScalarRange(0);
  QCOMPARE(display->GetAutoScalarRange(), 1);
  // One event from before, one for switching the range off and one for the panel switching it on
  // give 3. It is an upper limit, so fewer events are accepted as well.
  QVERIFY(modified.Count <= 3);
  const int count = modified.Count;
  // Once the range is automatic again there is nothing left to correct, so another refresh adds
  // just its own event. A panel that wrote on every refresh would fail here.
  display->Modified();
  QCOMPARE(modified.Count, count + 1);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::twoGlyphNodesAreShownButNotEdited()
{
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionTensorVolumeNode* dti = this->Logics->readTensors("dti");
  // Builds a volume with glyph nodes for Red and Yellow but none for Green, Red hidden and Yellow
  // shown.
  for (const char* view : { "vtkKivoSliceNodeRed", "vtkKivoSliceNodeYellow" })
  {
    // vtkNew gives up its reference at the end of each pass; the scene keeps the node alive after
    // that.
    vtkNew<vtkKivoDiffusionTensorVolumeSliceDisplayNode> glyphs;
    glyphs->AddViewNodeID(view);
    glyphs->SetVisibility(QString(view).endsWith("Yellow") ? 1 : 0);
    // The node has to be in the scene before GetID() is used to attach it to the volume.
    this->Logics->Scene->AddNode(glyphs);
    dti->AddAndObserveDisplayNodeID(glyphs->GetID());
  }
  const std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> glyphs = glyphsOf(dti);
  QCOMPARE(glyphs.size(), size_t(2));

  panel->setKivoVolumeNode(dti);
  // A volume that already has some glyph nodes is not filled up to three.
  QCOMPARE(glyphsOf(dti).size(), size_t(2));
  QCOMPARE(this->checkedSlices(), QString("-Y-"));
  // Both boxes are set to the opposite of what the nodes hold. The nodes keep 0 and 1, so the
  // boxes write nothing in this state.
  this->child<QCheckBox>("RedSliceCheckBox")->setChecked(true);
  this->child<QCheckBox>("YellowSliceCheckBox")->setChecked(false);
  QCOMPARE(glyphs[0]->GetVisibility(), 0);
  QCOMPARE(glyphs[1]->GetVisibility(), 1);
  // Nor are the Red settings copied.
  glyphs[0]->SetOpacity(0.3);
  // 1 is the opacity a glyph node starts with, so Yellow has not been touched.
  QCOMPARE(glyphs[1]->GetOpacity(), 1.);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::nullEndsTheObservations()
{
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionTensorVolumeNode* first = this->Logics->readTensors("first");
  vtkKivoDiffusionTensorVolumeNode* second = this->Logics->readTensors("second");
  // Two volumes cover two ways of letting go: the first is dropped by switching to another volume,
  // the second by setting null.
  panel->setKivoVolumeNode(first);
  panel->setKivoVolumeNode(second);
  // The first volume's glyphs are no longer kept alike.
  std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> firstGlyphs = glyphsOf(first);
  firstGlyphs[0]->SetOpacity(0.3);
  QCOMPARE(firstGlyphs[1]->GetOpacity(), 1.);
  // Gives the boxes a state other than "---", so that it can be seen below whether null clears
  // them.
  this->child<QCheckBox>("GreenSliceCheckBox")->setChecked(true);

  panel->setKivoVolumeNode(static_cast<vtkKivoDiffusionTensorVolumeNode*>(nullptr));
  QVERIFY(!panel->isEnabled());
  QCOMPARE(panel->volumeNode(), static_cast<vtkKivoDiffusionTensorVolumeNode*>(nullptr));
  auto* glyphEditor = this->child<qOrvexDTISliceDisplayWidget>("DTISliceDisplayWidget");
  QCOMPARE(glyphEditor->displayNode(),
           static_cast<vtkKivoDiffusionTensorVolumeSliceDisplayNode*>(nullptr));
  // The panel is disabled, so isEnabled() would be false for any child. isEnabledTo() leaves the
  // panel's own state out and shows that the editor was disabled itself.
  QVERIFY(!glyphEditor->isEnabledTo(panel));
  QCOMPARE(this->child<qOrvexScalarVolumeDisplayWidget>("ScalarVolumeDisplayWidget")->volumeNode(),
           static_cast<vtkKivoScalarVolumeNode*>(nullptr));
  // Null disables the panel but leaves the boxes as last shown.
  QCOMPARE(this->checkedSlices(), QString("--G"));

  std::vector<vtkKivoGlyphableVolumeSliceDisplayNode*> secondGlyphs = glyphsOf(second);
  // Red changes to 0.6 and Green stays at 1, so the second volume's glyphs are no longer kept
  // alike either.
  secondGlyphs[0]->SetOpacity(0.6);
  QCOMPARE(secondGlyphs[2]->GetOpacity(), 1.);
  displayOf(second)->SetScalarInvariant(1);
  // The box still shows 4, the invariant from when the second volume was on display, although the
  // node now holds 1.
  QCOMPARE(this->child<qKivoScalarInvariantComboBox>("ScalarInvariantComboBox")->scalarInvariant(),
           4);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetTest::scalarDisplayNodeLeavesTheTensorControlsAlone()
{
  qOrvexDiffusionTensorVolumeDisplayWidget* panel = this->newPanelOnScene();
  vtkKivoDiffusionTensorVolumeNode* dti = this->Logics->readTensors("dti");
  vtkNew<vtkKivoScalarVolumeDisplayNode> scalarDisplay;
  this->Logics->Scene->AddNode(scalarDisplay);
  // Puts a plain scalar display node in place of the tensor one, so the volume is of the right
  // class but its display node is not.
  dti->SetAndObserveDisplayNodeID(scalarDisplay->GetID());
  halvaneVTKEventCounter modified(scalarDisplay, vtkCommand::ModifiedEvent);

  panel->setKivoVolumeNode(dti);
  QVERIFY(panel->isEnabled());
  // The panel is enabled by the volume alone; the display node it reports is null because the
  // class does not match.
  QCOMPARE(panel->volumeDisplayNode(),
           static_cast<vtkKivoDiffusionTensorVolumeDisplayNode*>(nullptr));
  QVERIFY(panel->sliceDisplayNodes().isEmpty());
  // Still just the scalar display node: no glyph nodes were added to the volume.
  QCOMPARE(dti->GetNumberOfDisplayNodes(), 1);
  QCOMPARE(this->child<qOrvexDTISliceDisplayWidget>("DTISliceDisplayWidget")->displayNode(),
           static_cast<vtkKivoDiffusionTensorVolumeSliceDisplayNode*>(nullptr));
  // Both controls would write to a node if a tensor display node were shown. Here they may be
  // operated, but the scalar display node must get no event.
  this->child<qKivoScalarInvariantComboBox>("ScalarInvariantComboBox")->setScalarInvariant(10);
  this->child<QCheckBox>("RedSliceCheckBox")->setChecked(true);
  QCOMPARE(modified.Count, 0);
}

int main(int argc, char* argv[])
{
  // Widgets need an application object before the first one is built, so the tests run through
  // this helper, and its result becomes the exit code.
  return qOrvexTestingExecInGUIApplication<qOrvexDiffusionTensorVolumeDisplayWidgetTest>(argc,
                                                                                         argv);
}

#include "qOrvexDiffusionTensorVolumeDisplayWidgetTest.moc"
