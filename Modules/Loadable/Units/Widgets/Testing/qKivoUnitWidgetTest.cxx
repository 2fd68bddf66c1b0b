// The unit editor and its settings pairing, on unit nodes of a real scene and the presets of a
// real units logic.

#include "qKivoSettingsUnitWidget.h"
#include "qKivoUnitWidget.h"

#include "qKivoNodeComboBox.h"

#include "ctkDoubleSpinBox.h"

#include "vtkKivoScene.h"
#include "vtkKivoUnitNode.h"
#include "vtkOrvexUnitsLogic.h"

#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkNew.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

// Lets the flags travel in a QVariant, which the data table, QFETCH and the setProperty() check
// need.
Q_DECLARE_METATYPE(qKivoUnitWidget::UnitProperties)

namespace
{
// The editors that clearing the node must disable. "QuantityLineEdit" is left out: it is disabled
// by default, so finding it disabled would prove nothing.
const char* const Editors[] = { "PresetNodeComboBox", "NameLineEdit",       "PrefixLineEdit",
                                "SuffixLineEdit",     "PrecisionSpinBox",   "MinimumSpinBox",
                                "MaximumSpinBox",     "CoefficientSpinBox", "OffsetSpinBox" };

/// A millimetre unit node in a scene of its own, and an editor showing the presets of a logic.
class Fixture
{
public:
  // The widget gets the scene of the presets, not the scene of the node. The node is not given to
  // the widget here, so a test can also look at an editor without one.
  Fixture()
  {
    this->Node->SetName("Millimeter");
    this->Node->SetQuantity("length");
    this->Node->SetPrefix("");
    this->Node->SetSuffix("mm");
    this->Scene->AddNode(this->Node);
    this->Widget.setKivoScene(this->Logic->GetUnitsScene());
  }
  template<class T>
  T* child(const char* name)
  {
    // Null when no child has both this name and this type; the tests use the result unchecked, so
    // a renamed editor stops them here.
    return this->Widget.findChild<T*>(name);
  }
  vtkKivoNode* preset(const char* name)
  {
    // Null when the logic has no preset of that name.
    return this->Logic->GetUnitsScene()->GetFirstNodeByName(name);
  }
  // Members are destroyed in reverse order, so the widget goes first, while the logic, node and
  // scene it looks at still exist. Keep the widget last.
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoUnitNode> Node;
  vtkNew<vtkOrvexUnitsLogic> Logic;
  qKivoUnitWidget Widget;
};
} // namespace

class qKivoUnitWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void editsReachTheNodeAndTheNodeRefreshesTheEditors();
  void presetCopiesEverythingButTheName();
  void noneRowAndSamePresetChangeNothing();
  void onlyTheQuantitysPresetsAreListed();
  void propertyFlags_data();
  void propertyFlags();
  void editableByDefault();
  void withoutNodeTheValueEditorsStillFollow();
  void clearingTheNodeResetsTheEditors();
  void fillingFromTheNodeNeverWritesToIt();
  void deletedNodeReadsAsNone();
  void precisionToolTip();
  void settingsUnitWidget();
};

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::editsReachTheNodeAndTheNodeRefreshesTheEditors()
{
  Fixture f;
  // Connected before the node is set, so the change of the suffix from empty to "mm" is counted.
  QSignalSpy suffixes(&f.Widget, SIGNAL(suffixChanged(QString)));
  f.Widget.setCurrentNode(f.Node);
  QCOMPARE(f.Widget.currentNode(), static_cast<vtkKivoNode*>(f.Node.GetPointer()));
  QCOMPARE(f.Widget.name(), QString("Millimeter"));
  QCOMPARE(f.Widget.quantity(), QString("length"));
  QCOMPARE(f.Widget.suffix(), QString("mm"));
  // Filling the editors from the node must announce the suffix once, not once for each refresh
  // step.
  QCOMPARE(suffixes.count(), 1);
  // The value editors show the unit, whatever they showed before.
  for (const char* name : { "MinimumSpinBox", "MaximumSpinBox", "CoefficientSpinBox" })
  {
    // Three decimals follow from the unit's default precision.
    QCOMPARE(f.child<ctkDoubleSpinBox>(name)->decimals(), 3);
  }
  QCOMPARE(f.child<ctkDoubleSpinBox>("MaximumSpinBox")->suffix(), QString("mm"));

  // setText() and setValue() emit the change signals that typing emits, so these lines take the
  // path of a user's edit from the editor to the node.
  f.child<QLineEdit>("NameLineEdit")->setText("Length unit");
  f.child<QLineEdit>("PrefixLineEdit")->setText("~");
  f.child<QSpinBox>("PrecisionSpinBox")->setValue(5);
  f.child<ctkDoubleSpinBox>("MaximumSpinBox")->setValue(500.);
  f.child<ctkDoubleSpinBox>("OffsetSpinBox")->setValue(2.);
  QCOMPARE(QString(f.Node->GetName()), QString("Length unit"));
  QCOMPARE(QString(f.Node->GetPrefix()), QString("~"));
  QCOMPARE(f.Node->GetPrecision(), 5);
  QCOMPARE(f.Node->GetMaximumValue(), 500.);
  QCOMPARE(f.Node->GetDisplayOffset(), 2.);
  // The precision reaches the decimals of the value editors, the prefix their text.
  QCOMPARE(f.child<ctkDoubleSpinBox>("CoefficientSpinBox")->decimals(), 5);
  QCOMPARE(f.child<ctkDoubleSpinBox>("MinimumSpinBox")->prefix(), QString("~"));

  // Changed elsewhere.
  f.Node->SetSuffix("um");
  // Now the other direction: a change of the node must reach the editors and the widget's own
  // signals, without any call to the widget.
  f.Node->SetDisplayCoefficient(1000.);
  QCOMPARE(f.Widget.suffix(), QString("um"));
  QCOMPARE(f.Widget.coefficient(), 1000.);
  QCOMPARE(f.child<ctkDoubleSpinBox>("MaximumSpinBox")->suffix(), QString("um"));
  QCOMPARE(suffixes.last().first().toString(), QString("um"));

  // The setters write to the node; the editors follow it.
  f.Widget.setMinimum(-20.);
  // The value is checked on both sides, because a setter that changed only the editor would look
  // right in the widget.
  QCOMPARE(f.Node->GetMinimumValue(), -20.);
  QCOMPARE(f.Widget.minimum(), -20.);
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::presetCopiesEverythingButTheName()
{
  Fixture f;
  f.Widget.setCurrentNode(f.Node);
  auto* presets = f.child<qKivoNodeComboBox>("PresetNodeComboBox");
  // Created after the node is set, so that only the events caused by the preset are counted.
  halvaneVTKEventCounter modified(f.Node, vtkCommand::ModifiedEvent);

  presets->setCurrentNode(f.preset("Centimeter"));
  // Several fields change, yet observers must hear of it once, so that they never see a unit with
  // some fields new and some old.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(QString(f.Node->GetSuffix()), QString("cm"));
  // One millimetre is 0.1 centimetre, so a length of 25 mm reads 2.5 cm.
  QCOMPARE(f.Node->GetDisplayCoefficient(), 0.1);
  QCOMPARE(QString(f.Node->GetQuantity()), QString("length"));
  // The name stays, so the node remains recognisable whatever preset it was filled from.
  QCOMPARE(QString(f.Node->GetName()), QString("Millimeter"));
  QCOMPARE(f.Widget.suffix(), QString("cm"));
  // The list is back on its None row.
  QVERIFY(!presets->currentNode());
  // The None row shows an invitation instead of a node name. The text is read from the QComboBox
  // inside the node selector.
  QCOMPARE(presets->findChild<QComboBox*>()->currentText(), QString("Select a preset"));
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::noneRowAndSamePresetChangeNothing()
{
  Fixture f;
  f.Widget.setCurrentNode(f.Node);
  auto* presets = f.child<qKivoNodeComboBox>("PresetNodeComboBox");
  halvaneVTKEventCounter modified(f.Node, vtkCommand::ModifiedEvent);
  // A null preset must be ignored and not be read as a unit with empty fields.
  f.Widget.setUnitFromPreset(nullptr);
  QCOMPARE(modified.Count, 0);

  // The node already matches this preset, so nothing is written and no event is sent. The list
  // then stays on the chosen row, unlike after a preset that changes the node.
  presets->setCurrentNode(f.preset("Millimeter"));
  QCOMPARE(modified.Count, 0);
  QCOMPARE(presets->currentNode(), f.preset("Millimeter"));
  // Going back to the None row must not undo or clear anything in the node.
  presets->setCurrentNode(static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(modified.Count, 0);

  // Without node a preset changes nothing either.
  Fixture empty;
  // The fixture has a node, but this widget was never told of it. A write that reached it would
  // turn its suffix from "mm" into that of the metre.
  empty.Widget.setUnitFromPreset(empty.preset("Meter"));
  QCOMPARE(QString(empty.Node->GetSuffix()), QString("mm"));
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::onlyTheQuantitysPresetsAreListed()
{
  Fixture f;
  f.Widget.setCurrentNode(f.Node);
  auto* presets = f.child<qKivoNodeComboBox>("PresetNodeComboBox");
  QStringList names;
  // The None row is not counted, so each index gives a real node whose name can be read.
  for (int i = 0; i < presets->nodeCount(); ++i)
  {
    names << presets->nodeFromIndex(i)->GetName();
  }
  // Sorted so that the check does not depend on the order of the presets in their scene.
  names.sort();
  QCOMPARE(names, QStringList({ "Centimeter", "Meter", "Micrometer", "Millimeter", "Nanometer" }));

  // The list must filter again as soon as the node's quantity changes. Time has as many presets as
  // length, five, so the count alone says little here; the three of frequency show that the filter
  // really moved.
  f.Node->SetQuantity("time");
  QCOMPARE(presets->nodeCount(), 5);
  QCOMPARE(f.Widget.quantity(), QString("time"));
  f.Node->SetQuantity("frequency");
  QCOMPARE(presets->nodeCount(), 3);
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::propertyFlags_data()
{
  // The columns are the flags to set, the editors expected to show, and whether the line between
  // the preset list and the rest shows.
  QTest::addColumn<qKivoUnitWidget::UnitProperties>("displayed");
  QTest::addColumn<QStringList>("visible");
  QTest::addColumn<bool>("separationLine");
  const QStringList all = { "PresetNodeComboBox", "NameLineEdit",   "QuantityLineEdit",
                            "PrefixLineEdit",     "SuffixLineEdit", "PrecisionSpinBox",
                            "MinimumSpinBox",     "MaximumSpinBox", "CoefficientSpinBox",
                            "OffsetSpinBox" };
  // The values must have exactly the type of their column, so a single enumerator is wrapped in
  // UnitProperties.
  QTest::newRow("all") << qKivoUnitWidget::UnitProperties(qKivoUnitWidget::All) << all << true;
  QTest::newRow("preset alone") << qKivoUnitWidget::UnitProperties(qKivoUnitWidget::Preset)
                                << QStringList({ "PresetNodeComboBox" }) << false;
  QTest::newRow("precision alone") << qKivoUnitWidget::UnitProperties(qKivoUnitWidget::Precision)
                                   << QStringList({ "PrecisionSpinBox" }) << false;
  // Combining two enumerators already gives the flags type, so no wrapping is needed. In these
  // rows the line shows just where the preset list appears together with another editor.
  QTest::newRow("preset and suffix")
    << (qKivoUnitWidget::Preset | qKivoUnitWidget::Suffix)
    << QStringList({ "PresetNodeComboBox", "SuffixLineEdit" }) << true;
  QTest::newRow("none") << qKivoUnitWidget::UnitProperties(qKivoUnitWidget::None) << QStringList()
                        << false;
}

void qKivoUnitWidgetTest::propertyFlags()
{
  QFETCH(qKivoUnitWidget::UnitProperties, displayed);
  QFETCH(QStringList, visible);
  QFETCH(bool, separationLine);
  Fixture f;
  f.Widget.setDisplayedProperties(displayed);
  QCOMPARE(f.Widget.displayedProperties(), displayed);
  // isVisible() is false for a child as long as its window is not shown.
  f.Widget.show();
  QStringList shown;
  for (QWidget* child : f.Widget.findChildren<QWidget*>())
  {
    // findChildren() also returns nested widgets, such as the line edit inside a spin box, so only
    // direct children count. Labels and the line are left out because the expected list names
    // editors only.
    if (child->parentWidget() == &f.Widget && child->isVisible() &&
        !child->objectName().endsWith("Label") && child->objectName() != "SeparationLine")
    {
      shown << child->objectName();
    }
  }
  // Both lists are sorted, since the order of the children is not what is tested.
  shown.sort();
  visible.sort();
  QCOMPARE(shown, visible);
  QCOMPARE(f.child<QWidget>("SeparationLine")->isVisible(), separationLine);
  // Each editor's label goes with it.
  QCOMPARE(f.child<QWidget>("PrecisionLabel")->isVisible(),
           displayed.testFlag(qKivoUnitWidget::Precision));

  // Set by name, as forms and scripts do.
  QVERIFY(f.Widget.setProperty("displayedProperties", QVariant::fromValue(displayed)));
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::editableByDefault()
{
  Fixture f;
  // The two defaults differ by 4: all properties are displayed, but the quantity can't be edited,
  // as the disabled editor below shows.
  QCOMPARE(int(f.Widget.editableProperties()), 4091);
  QCOMPARE(int(f.Widget.displayedProperties()), 4095);
  f.Widget.setCurrentNode(f.Node);
  QVERIFY(!f.child<QWidget>("QuantityLineEdit")->isEnabled());
  QVERIFY(f.child<QWidget>("NameLineEdit")->isEnabled());

  // The flags replace the earlier set and are not added to it, so the name, editable until now,
  // becomes disabled together with its label.
  f.Widget.setEditableProperties(qKivoUnitWidget::Quantity | qKivoUnitWidget::Suffix);
  QVERIFY(f.child<QWidget>("QuantityLineEdit")->isEnabled());
  QVERIFY(!f.child<QWidget>("NameLineEdit")->isEnabled());
  QVERIFY(!f.child<QWidget>("NameLabel")->isEnabled());
  // An enabled quantity editor writes to the node like the others.
  f.child<QLineEdit>("QuantityLineEdit")->setText("area");
  QCOMPARE(QString(f.Node->GetQuantity()), QString("area"));
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::withoutNodeTheValueEditorsStillFollow()
{
  Fixture f;
  // No node is set, so these values have nowhere to be stored but the editors. The minimum and
  // maximum must still take the prefix, suffix and decimals, which means that link does not run
  // through the node.
  f.Widget.setPrefix("$");
  f.Widget.setSuffix("m");
  f.Widget.setPrecision(1);
  for (const char* name : { "MinimumSpinBox", "MaximumSpinBox" })
  {
    auto* spinBox = f.child<ctkDoubleSpinBox>(name);
    QCOMPARE(spinBox->prefix(), QString("$"));
    QCOMPARE(spinBox->suffix(), QString("m"));
    QCOMPARE(spinBox->decimals(), 1);
  }
  f.Widget.setName("Meter");
  // The fixture's node was never given to the widget, so a write to it would come from a stray
  // connection.
  QCOMPARE(QString(f.Node->GetName()), QString("Millimeter"));
  // QString() stands for the empty prefix here, since a null and an empty QString compare equal.
  QCOMPARE(QString(f.Node->GetPrefix()), QString());
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::clearingTheNodeResetsTheEditors()
{
  Fixture f;
  f.Widget.setCurrentNode(f.Node);
  // Both edits differ from the defaults, 3 and an empty prefix, so that a reset which leaked into
  // the node would be seen at the end.
  f.child<QSpinBox>("PrecisionSpinBox")->setValue(6);
  f.child<QLineEdit>("PrefixLineEdit")->setText("~");
  // The node must be let go before the editors are reset. Otherwise their change signals would
  // write the defaults into it.
  f.Widget.setCurrentNode(nullptr);
  QVERIFY(!f.Widget.currentNode());
  QCOMPARE(f.Widget.name(), QString());
  QCOMPARE(f.Widget.quantity(), QString());
  QCOMPARE(f.Widget.prefix(), QString());
  QCOMPARE(f.Widget.suffix(), QString());
  // From here on these are the values of an editor without node: precision 3, a range of -1000 to
  // 1000, coefficient 1 and offset 0.
  QCOMPARE(f.Widget.precision(), 3);
  QCOMPARE(f.Widget.minimum(), -1000.);
  QCOMPARE(f.Widget.maximum(), 1000.);
  QCOMPARE(f.Widget.coefficient(), 1.);
  QCOMPARE(f.Widget.offset(), 0.);
  // The editors are editable by their flags, yet without a node there is nothing to edit.
  for (const char* name : Editors)
  {
    QVERIFY2(!f.child<QWidget>(name)->isEnabled(), name);
  }
  // The node keeps what was edited.
  QCOMPARE(f.Node->GetPrecision(), 6);
  QCOMPARE(QString(f.Node->GetPrefix()), QString("~"));

  // A node of another class counts as none.
  vtkKivoNode* scene = f.Scene->AddNewNodeByClass("vtkKivoSelectionNode");
  f.Widget.setCurrentNode(scene);
  QVERIFY(!f.Widget.currentNode());
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::fillingFromTheNodeNeverWritesToIt()
{
  Fixture f;
  // Both values lie beyond what the editors can hold, so the editors show the nearest value they
  // can: 3e6 becomes 10000 and -2e5 becomes -10000.
  f.Node->SetMaximumValue(3e6);
  f.Node->SetMinimumValue(-2e5);
  QSignalSpy maxima(&f.Widget, SIGNAL(maximumChanged(double)));
  f.Widget.setCurrentNode(f.Node);
  QCOMPARE(f.Widget.maximum(), 10000.);
  QCOMPARE(f.Widget.minimum(), -10000.);
  // Writing the shown value back would cut the node's maximum from 3e6 to 10000 merely by looking
  // at it.
  QCOMPARE(f.Node->GetMaximumValue(), 3e6);
  QCOMPARE(f.Node->GetMinimumValue(), -2e5);
  // The relay still fires on the refresh.
  QCOMPARE(maxima.count(), 1);
  QCOMPARE(maxima.first().first().toDouble(), 10000.);
  // A refresh caused by a change elsewhere fills the editors again, so it must hold back the
  // limited values just as the first filling does.
  f.Node->SetName("Renamed");
  QCOMPARE(f.Node->GetMaximumValue(), 3e6);
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::deletedNodeReadsAsNone()
{
  qKivoUnitWidget widget;
  {
    // The node is in no scene, so this vtkNew holds the only reference and the end of the block
    // destroys it. The check after the block would fail if the widget kept the node alive.
    vtkNew<vtkKivoUnitNode> node;
    node->SetName("Short-lived");
    widget.setCurrentNode(node);
    QCOMPARE(widget.name(), QString("Short-lived"));
  }
  QVERIFY(!widget.currentNode());
  QCOMPARE(widget.name(), QString());
  QVERIFY(!widget.findChild<QWidget*>("NameLineEdit")->isEnabled());
  // These two have no check of their own: they must just return without touching the destroyed
  // node.
  widget.setName("nothing to write to");
  widget.setPrecision(4);
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::precisionToolTip()
{
  qKivoUnitWidget widget;
  const QString toolTip = widget.findChild<QWidget*>("PrecisionSpinBox")->toolTip();
  // The example in the text fits the default precision: with three decimals 1.0123 becomes 1.012.
  QVERIFY2(toolTip.contains("1.0123 will be rounded to 1.012."), qPrintable(toolTip));
  QCOMPARE(widget.windowTitle(), QString("UnitWidget"));
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetTest::settingsUnitWidget()
{
  // The edited unit lives in this scene, apart from the presets, which the logic holds in its own.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoUnitNode> node;
  node->SetQuantity("length");
  scene->AddNode(node);
  vtkNew<vtkOrvexUnitsLogic> logic;

  qKivoSettingsUnitWidget widget;
  // Shown first, because the selector and its label could not be told from merely unshown children
  // otherwise.
  widget.show();
  QVERIFY(!widget.unitComboBox()->isVisible());
  QVERIFY(!widget.findChild<QWidget*>("UnitLabel")->isVisible());
  QVERIFY(widget.unitWidget()->isVisible());
  QCOMPARE(widget.unitComboBox()->objectName(), QString("UnitNodeComboBox"));

  // The owner decides the edited node through the selector.
  widget.unitComboBox()->setKivoScene(scene);
  // The selector is hidden but still works: the node chosen in it becomes the node of the unit
  // editor.
  widget.unitComboBox()->setCurrentNode(node);
  QCOMPARE(widget.unitWidget()->currentNode(), static_cast<vtkKivoNode*>(node.GetPointer()));

  auto* presets = widget.unitWidget()->findChild<qKivoNodeComboBox*>("PresetNodeComboBox");
  // Before a logic is set there is no scene to take presets from.
  QCOMPARE(presets->nodeCount(), 0);
  widget.setUnitsLogic(logic);
  QCOMPARE(widget.unitWidget()->kivoScene(), logic->GetUnitsScene());
  // The five length presets, because the list follows the quantity of the node selected above.
  QCOMPARE(presets->nodeCount(), 5);
  widget.setUnitsLogic(nullptr);
  QVERIFY(!widget.unitWidget()->kivoScene());
  // Without a logic the presets go away again.
  QCOMPARE(presets->nodeCount(), 0);
  // The selector keeps its scene.
  QCOMPARE(widget.unitComboBox()->kivoScene(), scene.GetPointer());
}

// QTEST_MAIN creates the QApplication that the widgets need before they can be constructed.
QTEST_MAIN(qKivoUnitWidgetTest)
#include "qKivoUnitWidgetTest.moc"
