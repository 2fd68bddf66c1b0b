/*
 * Puts slice and 3D view nodes into the two information forms and checks both directions of the
 * link: what a form displays when given a node, and what an edit in the form writes to it.
 * Controls are looked up by object name, and the nodes are used without a scene. A node change
 * reaches a form through the modified event, so several tests count those events to show that
 * displaying a node does not write to it. The setters are overloaded on the pointer type, and the
 * two forms differ in how the general overload treats a node of the wrong class.
 */
#include "qKivoSliceInformationWidget.h"
#include "qKivoThreeDViewInformationWidget.h"

#include "qKivoWidgetsTesting.h"

#include "ctkCoordinatesWidget.h"
#include "ctkDoubleSpinBox.h"
#include "halvaneVTKEventCounter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <vtkCommand.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>

#include <functional>

using qKivoWidgetsTesting::observationsOf;

namespace
{
// Searches the form's descendants for a control that has both this name and this class. Either
// mismatch gives null; the warning then names the control that a failing test was after.
template<class Widget>
Widget* control(QWidget& form, const char* name)
{
  Widget* widget = form.findChild<Widget*>(name);
  if (!widget)
  {
    qWarning("no control named %s", name);
  }
  return widget;
}

// Copies the first three values out of the widget's own array so that QCOMPARE can compare them as
// a vector. The widget must hold at least three coordinates.
QVector<double> coordinates(ctkCoordinatesWidget* widget)
{
  const double* values = widget->coordinates();
  return { values[0], values[1], values[2] };
}

/// Shows the form so that clicks land on its buttons as a user's would.
bool showForm(QWidget& form)
{
  form.show();
  return QTest::qWaitForWindowExposed(&form);
}

/// Clicks a radio button on its indicator, where a click always lands on the button.
void clickRadioButton(QRadioButton* button)
{
  QStyleOptionButton option;
  // initFrom() copies the button's size and state into the option, which the style needs to place
  // the indicator. The resulting rectangle is in the button's coordinates, as mouseClick()
  // expects.
  option.initFrom(button);
  const QRect indicator =
    button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

/// Shows the form and keeps a picture of it for people to look at.
bool keepPicture(QWidget& form, const QString& fileName)
{
  if (!showForm(form))
  {
    return false;
  }
  return form.grab().save(fileName);
}

using NodeSetter = std::function<void(vtkKivoSliceNode*)>;
} // namespace
// A test data column needs a type known to Qt's metatype system, so this std::function type is
// declared before addColumn() and QFETCH use it. The macro has to stand at global scope, outside
// the namespace above.
Q_DECLARE_METATYPE(NodeSetter)

/// The slice information form and the 3D view information form over real nodes.
class qKivoViewInformationWidgetsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void sliceFormShowsTheSliceNode();
  void sliceFormIgnoresOtherNodes();
  void visibilityToggles_data();
  void visibilityToggles();
  void orientationIsChosenByName();
  void manualSpacing();
  void invalidSpacingModeIsRefused_data();
  void invalidSpacingModeIsRefused();
  void lightboxLayout();
  void emptyLayoutNameShowsEmptyText();
  void showingASliceNodeNeverWritesIt_data();
  void showingASliceNodeNeverWritesIt();

  void threeDFormShowsTheViewNode();
  void threeDFormEditsTheViewGroup();
  void threeDFormTakesOnlyViewNodes();
  void threeDFormObservesANodeOnce();
  void showingAViewNodeNeverWritesIt();
};

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::sliceFormShowsTheSliceNode()
{
  qKivoSliceInformationWidget form;
  QVERIFY(!form.isEnabled());
  QVERIFY(!form.kivoSliceNode());
  QVERIFY(control<QRadioButton>(form, "AutomaticSliceSpacingRadioButton")->isChecked());
  QVERIFY(!control<QLabel>(form, "label_10")->isEnabled());
  QVERIFY(!control<ctkDoubleSpinBox>(form, "PrescribedSpacingSpinBox")->isEnabled());

  // Everything is set before the form gets the node, so these values can only arrive by a full
  // refresh inside setKivoSliceNode(), not by change events.
  vtkNew<vtkKivoSliceNode> node;
  node->SetLayoutName("Red");
  node->SetOrientation("Sagittal");
  node->SetSliceVisible(1);
  node->SetDimensions(300, 200, 1);
  node->SetFieldOfView(150.0, 100.0, 2.5);
  node->SetViewGroup(4);
  node->SetSliceSpacingModeToPrescribed();
  // The form shows just the third component, 3.5, in its single spacing box.
  node->SetPrescribedSliceSpacing(1.0, 1.0, 3.5);
  form.setKivoSliceNode(node.GetPointer());

  QCOMPARE(form.kivoSliceNode(), node.GetPointer());
  QVERIFY(form.isEnabled());
  QCOMPARE(control<QLineEdit>(form, "LayoutNameLineEdit")->text(), QString("Red"));
  QComboBox* orientations = control<QComboBox>(form, "SliceOrientationSelector");
  QCOMPARE(orientations->currentText(), QString("Sagittal"));
  QVERIFY(orientations->findText("Axial") >= 0);
  QVERIFY(control<QToolButton>(form, "SliceVisibilityToggle")->isChecked());
  QVERIFY(!control<QToolButton>(form, "WidgetVisibilityToggle")->isChecked());
  QCOMPARE(coordinates(control<ctkCoordinatesWidget>(form, "DimensionWidget")),
           QVector<double>({ 300.0, 200.0, 1.0 }));
  QCOMPARE(coordinates(control<ctkCoordinatesWidget>(form, "FieldOfViewWidget")),
           QVector<double>({ 150.0, 100.0, 2.5 }));
  QCOMPARE(control<QSpinBox>(form, "ViewGroupSpinBox")->value(), 4);
  QVERIFY(control<QRadioButton>(form, "PrescribedSliceSpacingRadioButton")->isChecked());
  QVERIFY(control<QLabel>(form, "label_10")->isEnabled());
  QCOMPARE(control<ctkDoubleSpinBox>(form, "PrescribedSpacingSpinBox")->value(), 3.5);

  QVERIFY(keepPicture(form, "sliceInformationWidget.png"));
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::sliceFormIgnoresOtherNodes()
{
  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> node;
  node->SetLayoutName("Red");
  // The cast selects the overload for vtkKivoNode; without it the typed overload would be chosen.
  form.setKivoSliceNode(static_cast<vtkKivoNode*>(node.GetPointer()));
  QCOMPARE(form.kivoSliceNode(), node.GetPointer());

  vtkNew<vtkKivoModelNode> model;
  // A model node or null given to this overload is ignored and the slice node stays. The 3D view
  // form does otherwise: there a slice node given to the general overload clears the current node.
  form.setKivoSliceNode(model.GetPointer());
  form.setKivoSliceNode(static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(form.kivoSliceNode(), node.GetPointer());
  QVERIFY(form.isEnabled());
  QCOMPARE(control<QLineEdit>(form, "LayoutNameLineEdit")->text(), QString("Red"));

  // The typed setter lets the node go; the form keeps showing the last values.
  form.setKivoSliceNode(static_cast<vtkKivoSliceNode*>(nullptr));
  QVERIFY(!form.kivoSliceNode());
  QVERIFY(!form.isEnabled());
  QCOMPARE(control<QLineEdit>(form, "LayoutNameLineEdit")->text(), QString("Red"));
  // Edits without a node go nowhere.
  control<QSpinBox>(form, "ViewGroupSpinBox")->setValue(7);
  QCOMPARE(node->GetViewGroup(), 0);
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::visibilityToggles_data()
{
  QTest::addColumn<QString>("toggle");
  // The column's type must match what is streamed in, so each lambda is wrapped in NodeSetter; a
  // bare lambda has a type of its own.
  QTest::addColumn<NodeSetter>("setVisible");
  QTest::addColumn<bool>("slice");

  QTest::newRow("slice in 3D") << "SliceVisibilityToggle"
                               << NodeSetter([](vtkKivoSliceNode* node)
                                             { node->SetSliceVisible(0); })
                               << true;
  QTest::newRow("reformat widget")
    << "WidgetVisibilityToggle"
    << NodeSetter([](vtkKivoSliceNode* node) { node->SetWidgetVisible(0); }) << false;
}

void qKivoViewInformationWidgetsTest::visibilityToggles()
{
  QFETCH(QString, toggle);
  QFETCH(NodeSetter, setVisible);
  QFETCH(bool, slice);

  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> node;
  form.setKivoSliceNode(node.GetPointer());
  QVERIFY(showForm(form));
  QToolButton* button = control<QToolButton>(form, qPrintable(toggle));
  QVERIFY(!button->isChecked());

  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(button->isChecked());
  QCOMPARE(slice ? node->GetSliceVisible() : node->GetWidgetVisible(), 1);
  // The other toggle's property is left alone.
  QCOMPARE(slice ? node->GetWidgetVisible() : node->GetSliceVisible(), 0);

  // Hidden from elsewhere: the toggle follows.
  setVisible(node);
  QVERIFY(!button->isChecked());
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::orientationIsChosenByName()
{
  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> node;
  node->SetOrientation("Axial");
  form.setKivoSliceNode(node.GetPointer());
  QComboBox* orientations = control<QComboBox>(form, "SliceOrientationSelector");
  QCOMPARE(orientations->currentText(), QString("Axial"));

  // Selecting an entry sets the node's orientation to that name. findText() gives -1 for a missing
  // name, which would clear the selection and fail the comparison below.
  orientations->setCurrentIndex(orientations->findText("Coronal"));
  QCOMPARE(QString::fromStdString(node->GetOrientation()), QString("Coronal"));

  // An orientation set elsewhere is selected without being written back.
  node->SetOrientation("Sagittal");
  QCOMPARE(orientations->currentText(), QString("Sagittal"));
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::manualSpacing()
{
  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> node;
  form.setKivoSliceNode(node.GetPointer());
  QVERIFY(showForm(form));
  QLabel* label = control<QLabel>(form, "label_10");
  ctkDoubleSpinBox* spacing = control<ctkDoubleSpinBox>(form, "PrescribedSpacingSpinBox");

  clickRadioButton(control<QRadioButton>(form, "PrescribedSliceSpacingRadioButton"));
  QCOMPARE(node->GetSliceSpacingMode(), int(vtkKivoSliceNode::PrescribedSliceSpacingMode));
  QVERIFY(label->isEnabled());
  QVERIFY(spacing->isEnabled());

  // The box edits the third component alone: with 2.5 the node's spacing becomes (1, 1, 2.5).
  spacing->setValue(2.5);
  QCOMPARE(
    QVector<double>({ node->GetPrescribedSliceSpacing()[0], node->GetPrescribedSliceSpacing()[1],
                      node->GetPrescribedSliceSpacing()[2] }),
    QVector<double>({ 1.0, 1.0, 2.5 }));

  clickRadioButton(control<QRadioButton>(form, "AutomaticSliceSpacingRadioButton"));
  QCOMPARE(node->GetSliceSpacingMode(), int(vtkKivoSliceNode::AutomaticSliceSpacingMode));
  QVERIFY(!label->isEnabled());
  QVERIFY(!spacing->isEnabled());

  // Prescribed from elsewhere: the manual row shows the node's spacing.
  node->SetPrescribedSliceSpacing(1.0, 1.0, 4.0);
  // Here the mode change arrives from the node, so the form must both enable the row and show 4.0,
  // the third component.
  node->SetSliceSpacingModeToPrescribed();
  QVERIFY(spacing->isEnabled());
  QCOMPARE(spacing->value(), 4.0);
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::invalidSpacingModeIsRefused_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("withNode");
  // Neither 2 nor -1 is accepted as a mode. The row without a node shows that the mode is checked
  // even then, since the warning is expected there too.
  QTest::newRow("2 with a node") << 2 << true;
  QTest::newRow("-1 with a node") << -1 << true;
  QTest::newRow("2 without a node") << 2 << false;
}

void qKivoViewInformationWidgetsTest::invalidSpacingModeIsRefused()
{
  QFETCH(int, mode);
  QFETCH(bool, withNode);

  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> node;
  if (withNode)
  {
    form.setKivoSliceNode(node.GetPointer());
  }
  // Counting starts after the form has the node, so events from attaching it are left out and zero
  // means the refused mode caused no write.
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  QTest::ignoreMessage(
    QtWarningMsg, qPrintable(QString("setSliceSpacingMode - Invalid spacingMode: %1").arg(mode)));
  form.setSliceSpacingMode(mode);
  QCOMPARE(modified.Count, 0);
  QCOMPARE(node->GetSliceSpacingMode(), int(vtkKivoSliceNode::AutomaticSliceSpacingMode));
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::lightboxLayout()
{
  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> node;
  node->SetLayoutGrid(3, 2);
  form.setKivoSliceNode(node.GetPointer());
  QSpinBox* rows = control<QSpinBox>(form, "LightboxLayoutRowsSpinBox");
  QSpinBox* columns = control<QSpinBox>(form, "LightboxLayoutColumnsSpinBox");
  QCOMPARE(rows->value(), 3);
  QCOMPARE(columns->value(), 2);

  rows->setValue(4);
  QCOMPARE(node->GetLayoutGridRows(), 4);
  QCOMPARE(node->GetLayoutGridColumns(), 2);
  columns->setValue(5);
  QCOMPARE(node->GetLayoutGridRows(), 4);
  QCOMPARE(node->GetLayoutGridColumns(), 5);
  // The light box's slices follow the grid.
  QCOMPARE(coordinates(control<ctkCoordinatesWidget>(form, "DimensionWidget"))[2], 20.0);
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::emptyLayoutNameShowsEmptyText()
{
  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> named;
  named->SetLayoutName("Yellow");
  form.setKivoSliceNode(named.GetPointer());
  QLineEdit* name = control<QLineEdit>(form, "LayoutNameLineEdit");
  QCOMPARE(name->text(), QString("Yellow"));

  // No layout name was given to this node, so the text of the previous node must be cleared, not
  // left in place.
  vtkNew<vtkKivoSliceNode> unnamed;
  form.setKivoSliceNode(unnamed.GetPointer());
  QVERIFY(name->text().isEmpty());
  // The previous node's changes no longer reach the form.
  named->SetLayoutName("Green");
  QVERIFY(name->text().isEmpty());
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::showingASliceNodeNeverWritesIt_data()
{
  // Each row gives the node a number beyond what a spin box can show. The box clamps it, 8 to 6 or
  // 150 to 99, and signals the clamped value as a change; if that reached the node, the real
  // number would be lost merely by displaying it.
  QTest::addColumn<NodeSetter>("setUp");
  QTest::addColumn<QString>("spinBox");
  QTest::addColumn<int>("shown");
  QTest::addColumn<NodeSetter>("check");

  QTest::newRow("8 light-box rows")
    << NodeSetter([](vtkKivoSliceNode* node) { node->SetLayoutGrid(8, 2); })
    << "LightboxLayoutRowsSpinBox" << 6
    << NodeSetter(
         [](vtkKivoSliceNode* node)
         {
           // A failing QCOMPARE records the failure and returns from this lambda alone, so the
           // test function carries on after check().
           QCOMPARE(node->GetLayoutGridRows(), 8);
           QCOMPARE(node->GetLayoutGridColumns(), 2);
         });
  QTest::newRow("9 light-box columns")
    << NodeSetter([](vtkKivoSliceNode* node) { node->SetLayoutGrid(1, 9); })
    << "LightboxLayoutColumnsSpinBox" << 6
    << NodeSetter([](vtkKivoSliceNode* node) { QCOMPARE(node->GetLayoutGridColumns(), 9); });
  QTest::newRow("view group 150") << NodeSetter([](vtkKivoSliceNode* node)
                                                { node->SetViewGroup(150); })
                                  << "ViewGroupSpinBox" << 99
                                  << NodeSetter([](vtkKivoSliceNode* node)
                                                { QCOMPARE(node->GetViewGroup(), 150); });
}

void qKivoViewInformationWidgetsTest::showingASliceNodeNeverWritesIt()
{
  QFETCH(NodeSetter, setUp);
  QFETCH(QString, spinBox);
  QFETCH(int, shown);
  QFETCH(NodeSetter, check);

  qKivoSliceInformationWidget form;
  vtkNew<vtkKivoSliceNode> node;
  setUp(node);
  // Created after setUp(), whose own changes would otherwise be counted, and before the form gets
  // the node, so a write caused by showing it is caught.
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  form.setKivoSliceNode(node.GetPointer());
  QCOMPARE(control<QSpinBox>(form, qPrintable(spinBox))->value(), shown);
  QCOMPARE(modified.Count, 0);
  check(node);

  // A refresh caused by another edit writes nothing back either.
  node->SetSliceVisible(1);
  QCOMPARE(modified.Count, 1);
  check(node);
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::threeDFormShowsTheViewNode()
{
  qKivoThreeDViewInformationWidget form;
  QVERIFY(!form.isEnabled());
  vtkNew<vtkKivoViewNode> node;
  node->SetLayoutName("1");
  node->SetViewGroup(2);
  form.setKivoViewNode(node.GetPointer());
  QCOMPARE(form.kivoViewNode(), node.GetPointer());
  QVERIFY(form.isEnabled());
  QCOMPARE(control<QLineEdit>(form, "LayoutNameLineEdit")->text(), QString("1"));
  QCOMPARE(control<QSpinBox>(form, "ViewGroupSpinBox")->value(), 2);
  QVERIFY(keepPicture(form, "threeDViewInformationWidget.png"));
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::threeDFormEditsTheViewGroup()
{
  qKivoThreeDViewInformationWidget form;
  vtkNew<vtkKivoViewNode> node;
  form.setKivoViewNode(node.GetPointer());
  QSpinBox* group = control<QSpinBox>(form, "ViewGroupSpinBox");

  // The link runs both ways: 3 goes from the box to the node, and 5 comes back from the node to
  // the box.
  group->setValue(3);
  QCOMPARE(node->GetViewGroup(), 3);
  node->SetViewGroup(5);
  QCOMPARE(group->value(), 5);
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::threeDFormTakesOnlyViewNodes()
{
  qKivoThreeDViewInformationWidget form;
  vtkNew<vtkKivoViewNode> node;
  form.setKivoViewNode(static_cast<vtkKivoNode*>(node.GetPointer()));
  QCOMPARE(form.kivoViewNode(), node.GetPointer());
  QVERIFY(form.isEnabled());

  vtkNew<vtkKivoSliceNode> slice;
  // A slice node is not a view node, so the form ends up with none, is disabled, and drops its
  // observation of the first node. Were the observation kept, later changes to that node would
  // still reach a form that no longer shows it.
  form.setKivoViewNode(static_cast<vtkKivoNode*>(slice.GetPointer()));
  QVERIFY(!form.kivoViewNode());
  QVERIFY(!form.isEnabled());
  QCOMPARE(observationsOf(&form, node, vtkCommand::ModifiedEvent), 0);
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::threeDFormObservesANodeOnce()
{
  qKivoThreeDViewInformationWidget form;
  vtkNew<vtkKivoViewNode> node;
  form.setKivoViewNode(node.GetPointer());
  // Setting the same node again must not add a second observation, or one change would notify the
  // form twice.
  form.setKivoViewNode(node.GetPointer());
  QCOMPARE(observationsOf(&form, node, vtkCommand::ModifiedEvent), 1);

  // The slice form too.
  qKivoSliceInformationWidget sliceForm;
  vtkNew<vtkKivoSliceNode> slice;
  sliceForm.setKivoSliceNode(slice.GetPointer());
  sliceForm.setKivoSliceNode(slice.GetPointer());
  QCOMPARE(observationsOf(&sliceForm, slice, vtkCommand::ModifiedEvent), 1);
}

//----------------------------------------------------------------------------
void qKivoViewInformationWidgetsTest::showingAViewNodeNeverWritesIt()
{
  qKivoThreeDViewInformationWidget form;
  vtkNew<vtkKivoViewNode> node;
  // 150 lies above the box's maximum of 99, so the box and the node disagree from the start and a
  // write-back would be visible as 99 in the node.
  node->SetViewGroup(150);
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  form.setKivoViewNode(node.GetPointer());
  QCOMPARE(control<QSpinBox>(form, "ViewGroupSpinBox")->value(), 99);
  QCOMPARE(modified.Count, 0);
  QCOMPARE(node->GetViewGroup(), 150);

  // The rename makes the form refresh while the group is still out of the box's range; the node
  // must hold 150 afterwards.
  node->SetLayoutName("2");
  QCOMPARE(control<QLineEdit>(form, "LayoutNameLineEdit")->text(), QString("2"));
  QCOMPARE(node->GetViewGroup(), 150);
}

// Supplies a main() that creates the application and runs the test slots. The moc include that
// follows is needed because the Q_OBJECT class is declared in this source, not in a header.
QTEST_MAIN(qKivoViewInformationWidgetsTest)
#include "qKivoViewInformationWidgetsTest.moc"
