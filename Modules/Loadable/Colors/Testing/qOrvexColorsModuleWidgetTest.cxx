// The Colors panel: how it shows discrete tables and continuous scales, what it lets the user
// change, copies of colour nodes, and the legend section.

#include "qOrvexColorsModule.h"
#include "qOrvexColorsModuleWidget.h"

#include "qKivoColorLegendDisplayNodeWidget.h"
#include "qKivoColorTableComboBox.h"
#include "qKivoColorTableView.h"
#include "qKivoNodeComboBox.h"
#include "qKivoRangeWidget.h"
#include "qOrvexTestingApplications.h"

#include "ctkCollapsibleButton.h"
#include "ctkVTKScalarsToColorsWidget.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoProceduralColorNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexColorLogic.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <vtkColorTransferFunction.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>

namespace
{
/// A user table of four entries, the first and third named, over the range.
vtkKivoColorTableNode* AddUserTable(vtkKivoScene* scene, double r0, double r1)
{
  // The local reference ends on return, so the pointer handed back stays valid only as long as the
  // scene holds the node.
  vtkNew<vtkKivoColorTableNode> table;
  table->SetName("Mine");
  table->SetTypeToUser();
  table->SetNumberOfColors(4);
  table->SetColor(0, "zero", 0.0, 0.0, 0.0, 1.0);
  // This overload takes no name. Entries 1 and 3 stay unnamed, which gives the filter for named
  // colours something to hide.
  table->SetColor(1, 0.2, 0.2, 0.2, 1.0);
  table->SetColor(2, "two", 0.4, 0.4, 0.4, 1.0);
  table->SetColor(3, 0.6, 0.6, 0.6, 1.0);
  // The range belongs to the lookup table inside the node, and that is where the tests read it
  // back after an edit in the panel.
  table->GetLookupTable()->SetRange(r0, r1);
  scene->AddNode(table);
  return table;
}
} // namespace

// Every test function, and every row of a data-driven one, gets a fresh module, scene and panel
// from init(), so edits to tables or legends do not reach the next test.
class qOrvexColorsModuleWidgetTest : public QObject
{
  Q_OBJECT

  template<class T>
  T* child(const char* name)
  {
    // Finds a widget by type and object name together. Callers use the result at once without a
    // check, so the warning tells which name was missing before a null pointer is used.
    T* widget = this->Panel->findChild<T*>(name);
    if (!widget)
    {
      qWarning() << "no child" << name;
    }
    return widget;
  }
  vtkKivoScene* scene() { return this->Module->kivoScene(); }

private slots:
  void init();
  void cleanup();
  void opensOnTheLabelMapColors();
  void userTableRangeIsPadded_data();
  void userTableRangeIsPadded();
  void builtInTableIsReadOnly();
  void proceduralNodeShowsAContinuousScale();
  void copyOfGreyIsAnEditableGreyCopy();
  void expandingTheTableHidesUnnamedEntries();
  void legendButtonsFollowTheDisplayableNode_data();
  void legendButtonsFollowTheDisplayableNode();
  void createAndDeleteLegend();
  void onlyColorNodesAreEdited();

private:
  // The module is owned here and hands out the panel, which this class does not own. Resetting the
  // module therefore comes before the panel pointer is cleared.
  QScopedPointer<qOrvexColorsModule> Module;
  qOrvexColorsModuleWidget* Panel = nullptr;
};

//----------------------------------------------------------------------------
void qOrvexColorsModuleWidgetTest::init()
{
  // The module gets its name and scene before its panel is asked for, so the panel is created for
  // a module that is already set up. The local reference to the scene ends with init(); later
  // tests reach the scene through the module.
  this->Module.reset(new qOrvexColorsModule);
  this->Module->setName("Colors");
  vtkNew<vtkKivoScene> scene;
  this->Module->setKivoScene(scene);
  this->Panel = dynamic_cast<qOrvexColorsModuleWidget*>(this->Module->widgetRepresentation());
  QVERIFY(this->Panel);
  this->Panel->resize(400, 800);
  this->Panel->show();
}

void qOrvexColorsModuleWidgetTest::cleanup()
{
  // The answer is static and outlives the panel. Left in place, it would reach the next test and
  // might refer to a local variable that is gone.
  qOrvexColorsModuleWidget::setCopyNameAnswer(nullptr);
  this->Module.reset();
  this->Panel = nullptr;
}

//----------------------------------------------------------------------------
void qOrvexColorsModuleWidgetTest::opensOnTheLabelMapColors()
{
  auto* logic = vtkOrvexColorLogic::SafeDownCast(this->Module->logic());
  QVERIFY(logic);
  QCOMPARE(this->Panel->windowTitle(), QString("Colors"));
  vtkKivoNode* current = this->child<qKivoColorTableComboBox>("ColorTableComboBox")->currentNode();
  QVERIFY(current);
  // The panel starts on the default label map colours without any selection by the test.
  QCOMPARE(QString(current->GetID()), QString(logic->GetDefaultLabelMapColorNodeID()));
  this->Panel->grab().save("qOrvexColorsModuleWidget.png");
}

void qOrvexColorsModuleWidgetTest::userTableRangeIsPadded_data()
{
  QTest::addColumn<double>("r0");
  QTest::addColumn<double>("r1");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  // The limits reach beyond the range so that the user can widen it. An empty range has no width
  // to scale by, and 10 is added on both sides. For [0, 255] a tenth of the width, 25.5, is added
  // on both sides, giving -25.5 to 280.5.
  QTest::newRow("[0, 0]") << 0.0 << 0.0 << -10.0 << 10.0;
  QTest::newRow("[0, 255]") << 0.0 << 255.0 << -25.5 << 280.5;
}

void qOrvexColorsModuleWidgetTest::userTableRangeIsPadded()
{
  QFETCH(double, r0);
  QFETCH(double, r1);
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  vtkKivoColorTableNode* table = AddUserTable(this->scene(), r0, r1);
  // The limits are expected to follow from making the table current; nothing else is done to the
  // range widget before they are read.
  this->Panel->setCurrentColorNode(table);

  auto* range = this->child<qKivoRangeWidget>("LUTRangeWidget");
  QVERIFY(range->isEnabled());
  QCOMPARE(range->minimum(), minimum);
  QCOMPARE(range->maximum(), maximum);
  // The handles stand at the table's own range, not at the padded limits.
  QCOMPARE(range->minimumValue(), r0);
  QCOMPARE(range->maximumValue(), r1);
  // Showing the range wrote nothing back.
  QCOMPARE(table->GetLookupTable()->GetRange()[0], r0);
  QCOMPARE(table->GetLookupTable()->GetRange()[1], r1);
  auto* count = this->child<QSpinBox>("NumberOfColorsSpinBox");
  QVERIFY(count->isEnabled());
  QCOMPARE(count->value(), 4);

  // The user's edits reach the table.
  range->setValues(r0 - 5.0, r1 + 5.0);
  // The new values, -5 to 5 in the first row and -5 to 260 in the second, lie inside the padded
  // limits, so the widget can take them unchanged.
  QCOMPARE(table->GetLookupTable()->GetRange()[0], r0 - 5.0);
  count->setValue(6);
  // In real use this signal comes with Enter or the loss of focus. setValue does not send it, so
  // the test emits it to have the new count applied.
  emit count->editingFinished();
  QCOMPARE(table->GetNumberOfColors(), 6);
}

void qOrvexColorsModuleWidgetTest::builtInTableIsReadOnly()
{
  vtkKivoNode* grey = this->scene()->GetNodeByID("vtkKivoColorTableNodeGrey");
  QVERIFY(grey);
  this->Panel->setCurrentColorNode(grey);
  QCOMPARE(this->child<ctkCollapsibleButton>("EditColorsCollapsibleButton")->text(),
           QString("Discrete table"));
  auto* count = this->child<QSpinBox>("NumberOfColorsSpinBox");
  QVERIFY(!count->isEnabled());
  // The count is still shown for a table that cannot be edited; the box is just disabled.
  QCOMPARE(count->value(), 256);
  QVERIFY(!this->child<qKivoRangeWidget>("LUTRangeWidget")->isEnabled());
  // Copying stays possible, as it is the way from a built-in table to one that can be edited.
  QVERIFY(this->child<QWidget>("CopyColorNodeButton")->isEnabled());
}

void qOrvexColorsModuleWidgetTest::proceduralNodeShowsAContinuousScale()
{
  vtkNew<vtkKivoProceduralColorNode> scale;
  scale->SetName("Heat");
  // The type decides about editing: this scale is not a user one, so the panel must show it
  // disabled.
  scale->SetTypeToFile();
  scale->GetColorTransferFunction()->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
  scale->GetColorTransferFunction()->AddRGBPoint(100.0, 1.0, 0.5, 0.0);
  this->scene()->AddNode(scale);
  this->Panel->setCurrentColorNode(scale);

  QCOMPARE(this->child<ctkCollapsibleButton>("EditColorsCollapsibleButton")->text(),
           QString("Continuous scale"));
  // The table frame and the continuous widget take turns: for a procedural node the first is
  // hidden and the second shown.
  QVERIFY(this->child<QWidget>("ColorTableFrame")->isHidden());
  auto* continuous = this->child<ctkVTKScalarsToColorsWidget>("ContinuousScalarsToColorsWidget");
  QVERIFY(!continuous->isHidden());
  // Not a user scale: shown, not editable.
  QVERIFY(!continuous->isEnabled());
  auto* count = this->child<QSpinBox>("NumberOfColorsSpinBox");
  QVERIFY(!count->isEnabled());

  const int colors = scale->GetNumberOfColors();
  // Setting a value from code works on a disabled box too, and the slot is called directly. The
  // check thus covers the slot's own refusal to change such a node, beyond the box being disabled.
  count->setValue(3);
  this->Panel->updateNumberOfColors();
  QCOMPARE(scale->GetNumberOfColors(), colors);
}

void qOrvexColorsModuleWidgetTest::copyOfGreyIsAnEditableGreyCopy()
{
  vtkKivoNode* grey = this->scene()->GetNodeByID("vtkKivoColorTableNodeGrey");
  this->Panel->setCurrentColorNode(grey);
  // Counted after Grey has been selected, so a difference later can come from the copying alone.
  const int nodes = this->scene()->GetNumberOfNodes();

  // Cancelled: nothing is added.
  QString proposed;
  // An empty answer stands for a cancelled name dialog. The proposal is kept so that it can be
  // checked: the name of the node followed by "Copy", so Grey gives "GreyCopy".
  qOrvexColorsModuleWidget::setCopyNameAnswer(
    [&proposed](const QString& name)
    {
      proposed = name;
      return QString();
    });
  this->Panel->copyCurrentColorNode();
  QCOMPARE(proposed, QString("GreyCopy"));
  QCOMPARE(this->scene()->GetNumberOfNodes(), nodes);

  // Returning the proposal unchanged stands for a user who accepts it.
  qOrvexColorsModuleWidget::setCopyNameAnswer([](const QString& name) { return name; });
  this->Panel->copyCurrentColorNode();
  // The new node is taken from the combo box, which also checks that the panel switches to the
  // copy.
  auto* copy = vtkKivoColorTableNode::SafeDownCast(
    this->child<qKivoColorTableComboBox>("ColorTableComboBox")->currentNode());
  QVERIFY(copy);
  QVERIFY(copy != grey);
  QCOMPARE(QString(copy->GetName()), QString("GreyCopy"));
  // The copy turns into a user table although Grey is built in, and this is what enables the two
  // editors checked below.
  QCOMPARE(copy->GetType(), int(vtkKivoColorNode::User));
  // QCOMPARE needs both arguments of one type, hence the cast to the base class.
  QCOMPARE(this->scene()->GetNodeByID(copy->GetID()), static_cast<vtkKivoNode*>(copy));
  QVERIFY(this->child<QSpinBox>("NumberOfColorsSpinBox")->isEnabled());
  QVERIFY(this->child<qKivoRangeWidget>("LUTRangeWidget")->isEnabled());
}

void qOrvexColorsModuleWidgetTest::expandingTheTableHidesUnnamedEntries()
{
  this->Panel->setCurrentColorNode(AddUserTable(this->scene(), 0.0, 3.0));
  auto* view = this->child<qKivoColorTableView>("ColorView");
  auto* section = this->child<ctkCollapsibleButton>("EditColorsCollapsibleButton");
  // The box is unchecked at the start, so the filter found on after expanding comes from the
  // expanding and not from the box.
  QVERIFY(!this->child<QCheckBox>("HideInvalidColorsCheckBox")->isChecked());
  // Collapsing first makes the later expanding a real change of state, whatever state the section
  // began in.
  section->setCollapsed(true);
  QVERIFY(!view->showOnlyNamedColors());
  section->setCollapsed(false);
  QVERIFY(view->showOnlyNamedColors());
  // The check box sets the filter whenever it is toggled.
  auto* hide = this->child<QCheckBox>("HideInvalidColorsCheckBox");
  // The box is already unchecked while the filter is on, so unchecking it alone would send no
  // signal. It is checked first, and the second call is then a change that switches the filter
  // off.
  hide->setChecked(true);
  hide->setChecked(false);
  QVERIFY(!view->showOnlyNamedColors());
}

void qOrvexColorsModuleWidgetTest::legendButtonsFollowTheDisplayableNode_data()
{
  QTest::addColumn<bool>("display");
  QTest::addColumn<bool>("legend");
  QTest::addColumn<bool>("create");
  QTest::addColumn<bool>("use");
  QTest::addColumn<bool>("remove");
  // The last three columns are what the panel should offer. Without a display node it offers
  // nothing; with one, creating a legend and using the current colours exclude each other,
  // depending on whether a legend exists.
  QTest::newRow("no display node") << false << false << false << false << false;
  QTest::newRow("no legend") << true << false << true << false << false;
  QTest::newRow("legend") << true << true << false << true << true;
}

void qOrvexColorsModuleWidgetTest::legendButtonsFollowTheDisplayableNode()
{
  QFETCH(bool, display);
  QFETCH(bool, legend);
  QFETCH(bool, create);
  QFETCH(bool, use);
  QFETCH(bool, remove);
  vtkNew<vtkKivoModelNode> model;
  model->SetName("Model");
  this->scene()->AddNode(model);
  if (display)
  {
    // The display node is created on request, so skipping this gives the first row its model
    // without one.
    model->CreateDefaultDisplayNodes();
  }
  // The legend is made before the model is selected, so the buttons are set by the selection and
  // not by a change to a model already shown.
  vtkKivoColorLegendDisplayNode* legendNode =
    legend ? vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(model) : nullptr;
  this->child<qKivoNodeComboBox>("DisplayableNodeComboBox")->setCurrentNode(model);
  // Also after the section is opened, which shows again what its closing hid.
  this->child<ctkCollapsibleButton>("ColorLegendCollapsibleButton")->setCollapsed(false);

  // isHidden reads the widget's own flag. isVisible would also be false when a parent is hidden,
  // and then say nothing about this button.
  QCOMPARE(!this->child<QPushButton>("CreateColorLegendButton")->isHidden(), create);
  QCOMPARE(!this->child<QPushButton>("UseCurrentColorsButton")->isHidden(), use);
  // The delete button is judged by being enabled, the two others by being hidden.
  QCOMPARE(this->child<QPushButton>("DeleteColorLegendButton")->isEnabled(), remove);
  auto* editor = this->child<qKivoColorLegendDisplayNodeWidget>("ColorLegendDisplayNodeWidget");
  // Covers the rows without a legend too: there the editor must hold null, not a legend shown
  // earlier.
  QCOMPARE(editor->kivoColorLegendDisplayNode(), legendNode);
}

void qOrvexColorsModuleWidgetTest::createAndDeleteLegend()
{
  vtkNew<vtkKivoModelNode> model;
  this->scene()->AddNode(model);
  model->CreateDefaultDisplayNodes();
  this->child<qKivoNodeComboBox>("DisplayableNodeComboBox")->setCurrentNode(model);
  vtkKivoNode* colors = this->child<qKivoColorTableComboBox>("ColorTableComboBox")->currentNode();
  // The model starts without colours, so the colour node found after the click must have been
  // assigned by creating the legend.
  QVERIFY(!model->GetDisplayNode()->GetColorNode());

  QTest::mouseClick(this->child<QPushButton>("CreateColorLegendButton"), Qt::LeftButton);
  vtkKivoColorLegendDisplayNode* legend = vtkOrvexColorLogic::GetColorLegendDisplayNode(model);
  QVERIFY(legend);
  QCOMPARE(static_cast<vtkKivoNode*>(model->GetDisplayNode()->GetColorNode()), colors);
  // Shown through the displayable node's display-modified event.
  auto* editor = this->child<qKivoColorLegendDisplayNodeWidget>("ColorLegendDisplayNodeWidget");
  // Nothing is selected again after the click; the panel has to notice the new legend by itself.
  QCOMPARE(editor->kivoColorLegendDisplayNode(), legend);
  QVERIFY(this->child<QPushButton>("CreateColorLegendButton")->isHidden());
  QVERIFY(this->child<QPushButton>("DeleteColorLegendButton")->isEnabled());
  this->child<ctkCollapsibleButton>("EditColorsCollapsibleButton")->setCollapsed(true);
  this->child<ctkCollapsibleButton>("ColorLegendCollapsibleButton")->setCollapsed(false);
  this->Panel->grab().save("qOrvexColorsModuleWidget-legend.png");

  QTest::mouseClick(this->child<QPushButton>("DeleteColorLegendButton"), Qt::LeftButton);
  // The legend is looked up anew through the logic, because the earlier pointer must not be used
  // once the node has been deleted.
  QVERIFY(!vtkOrvexColorLogic::GetColorLegendDisplayNode(model));
  QVERIFY(!editor->kivoColorLegendDisplayNode());
  QVERIFY(!this->child<QPushButton>("CreateColorLegendButton")->isHidden());
  // The editor stays in the panel but is emptied and disabled, and the create button returns.
  QVERIFY(!editor->isEnabled());
}

void qOrvexColorsModuleWidgetTest::onlyColorNodesAreEdited()
{
  auto* combo = this->child<qKivoColorTableComboBox>("ColorTableComboBox");
  vtkKivoNode* before = combo->currentNode();
  vtkNew<vtkKivoModelNode> model;
  this->scene()->AddNode(model);
  // The model is in the scene, so its type is what leads to the refusal. The result is false and
  // the current selection must survive.
  QVERIFY(!this->Panel->setEditedNode(model));
  QCOMPARE(combo->currentNode(), before);
  vtkKivoNode* grey = this->scene()->GetNodeByID("vtkKivoColorTableNodeGrey");
  // For a colour node the same call returns true and selects it in the combo box.
  QVERIFY(this->Panel->setEditedNode(grey));
  QCOMPARE(combo->currentNode(), grey);
}

int main(int argc, char* argv[])
{
  // The runner creates the GUI application that the widgets need, then runs the tests.
  return qOrvexTestingExecInGUIApplication<qOrvexColorsModuleWidgetTest>(argc, argv);
}

#include "qOrvexColorsModuleWidgetTest.moc"
