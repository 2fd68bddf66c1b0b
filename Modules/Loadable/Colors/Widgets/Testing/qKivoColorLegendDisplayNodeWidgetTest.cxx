/*
 * Runs the legend widget against a real node in a scene and checks both directions: node changes
 * must show in the form without being written back, and form changes must reach the node in as few
 * modified events as possible. Each test starts from the fresh scene, legend and widget made by
 * init(), and most of them attach the legend themselves. Form fields are reached by their object
 * names, and a counter on the node's modified event exposes unwanted writes. The last tests call
 * the handlers with no node set or with a deleted one, where a warning is all that may happen.
 */
#include "qKivoColorLegendDisplayNodeWidget.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoScene.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <ctkCheckBox.h>
#include <ctkDoubleSlider.h>
#include <ctkVTKTextPropertyWidget.h>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

namespace
{
/// A legend that can hold an orientation the node's setter would clamp, as a hand-edited scene
/// might give a node of another version.
class vtkTestingColorLegendNode : public vtkKivoColorLegendDisplayNode
{
public:
  static vtkTestingColorLegendNode* New();
  vtkTypeMacro(vtkTestingColorLegendNode, vtkKivoColorLegendDisplayNode);
  // Writes the member directly, past the setter's clamping, and then sends the modified event by
  // hand so that an attached widget refreshes as after a normal change.
  void ForceOrientation(int orientation)
  {
    this->Orientation = orientation;
    this->Modified();
  }
};
vtkStandardNewMacro(vtkTestingColorLegendNode);

/// Counts the modified events of a node.
struct ModifiedCounter
{
  // The callback takes a plain function pointer, so the lambda cannot capture anything; it gets
  // the address of Count back as client data instead.
  explicit ModifiedCounter(vtkObject* object)
  {
    this->Callback->SetClientData(&this->Count);
    this->Callback->SetCallback([](vtkObject*, unsigned long, void* count, void*)
                                { ++*static_cast<int*>(count); });
    object->AddObserver(vtkCommand::ModifiedEvent, this->Callback);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Callback;
};

// Finds a form field by its object name and type. A missing one is logged by name before null is
// returned, because many callers use the result at once and the log then tells which field was
// absent.
template<class T>
T* Child(QWidget& widget, const char* name)
{
  T* child = widget.findChild<T*>(name);
  if (!child)
  {
    qWarning() << "no child" << name;
  }
  return child;
}
} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for data-driven tests
// around each row, so no test sees the node state left by another.
class qKivoColorLegendDisplayNodeWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void showingANodeWritesNothing();
  void visibilityEyeIsOpenWhileShown();
  void labelTextModeWritesTheDefaultFormat();
  void equalTitleIsNotRewritten();
  void oneSliderWritesBothPositionsAtOnce();
  void orientationOtherThanVerticalShowsHorizontal();
  void handlersWithoutNodeWarn_data();
  void handlersWithoutNodeWarn();
  void deletedNodeLeavesTheWidgetSafe();

private:
  vtkSmartPointer<vtkKivoScene> Scene;
  // This reference keeps the legend alive beside the scene's own; deletedNodeLeavesTheWidgetSafe()
  // has to drop both to delete the node.
  vtkSmartPointer<vtkTestingColorLegendNode> Legend;
  QScopedPointer<qKivoColorLegendDisplayNodeWidget> Widget;
};

//----------------------------------------------------------------------------
void qKivoColorLegendDisplayNodeWidgetTest::init()
{
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  this->Legend = vtkSmartPointer<vtkTestingColorLegendNode>::New();
  // The position, size and count values all differ from one another, so a field wired to the wrong
  // property shows a wrong number.
  this->Legend->SetTitleText("Volume");
  this->Legend->SetPosition(0.25, 0.75);
  this->Legend->SetSize(0.1, 0.6);
  this->Legend->SetNumberOfLabels(7);
  this->Legend->SetMaxNumberOfColors(12);
  this->Scene->AddNode(this->Legend);
  this->Widget.reset(new qKivoColorLegendDisplayNodeWidget);
  // The widget gets the scene but no legend, so each test begins with it disabled.
  this->Widget->setKivoScene(this->Scene);
}

void qKivoColorLegendDisplayNodeWidgetTest::cleanup()
{
  // The widget goes first, while the node and the scene it is connected to still exist.
  this->Widget.reset();
  this->Legend = nullptr;
  this->Scene = nullptr;
}

//----------------------------------------------------------------------------
void qKivoColorLegendDisplayNodeWidgetTest::showingANodeWritesNothing()
{
  qKivoColorLegendDisplayNodeWidget& widget = *this->Widget;
  QVERIFY(!widget.isEnabled());
  // Attached before the widget gets the node, so a write made while the form is being filled would
  // be counted too.
  ModifiedCounter modified(this->Legend);
  widget.setKivoColorLegendDisplayNode(this->Legend.Get());
  this->Legend->SetNumberOfLabels(3);
  // The single event is that of SetNumberOfLabels(3) itself. A spin box writing its new value back
  // would add to the count.
  QCOMPARE(modified.Count, 1);

  QVERIFY(widget.isEnabled());
  QCOMPARE(widget.kivoColorLegendDisplayNode(), this->Legend.Get());
  QCOMPARE(Child<QLineEdit>(widget, "TitleTextLineEdit")->text(), QString("Volume"));
  QCOMPARE(Child<ctkDoubleSlider>(widget, "PositionXSlider")->value(), 0.25);
  QCOMPARE(Child<ctkDoubleSlider>(widget, "PositionYSlider")->value(), 0.75);
  QCOMPARE(Child<ctkDoubleSlider>(widget, "ShortSideSizeSlider")->value(), 0.1);
  QCOMPARE(Child<ctkDoubleSlider>(widget, "LongSideSizeSlider")->value(), 0.6);
  QCOMPARE(Child<QSpinBox>(widget, "NumberOfLabelsSpinBox")->value(), 3);
  QCOMPARE(Child<QSpinBox>(widget, "MaxNumberOfColorsSpinBox")->value(), 12);
  // Neither the label format nor the vertical orientation is set in init(); these are the node's
  // defaults.
  QCOMPARE(Child<ctkVTKTextPropertyWidget>(widget, "LabelTextPropertyWidget")->text(),
           QString("%.1f"));
  QVERIFY(Child<QRadioButton>(widget, "VerticalOrientationRadioButton")->isChecked());

  // A node of another class counts as none.
  vtkNew<vtkKivoColorTableNode> table;
  // The cast picks the overload for general nodes, which turns a node of another class into null.
  widget.setKivoColorLegendDisplayNode(static_cast<vtkKivoNode*>(table.Get()));
  QVERIFY(!widget.isEnabled());
  // Detaching the legend must not write to it either.
  QCOMPARE(modified.Count, 1);
}

void qKivoColorLegendDisplayNodeWidgetTest::visibilityEyeIsOpenWhileShown()
{
  // The form named the two icons the wrong way round: a shown legend had a crossed-out eye.
  auto* box = Child<ctkCheckBox>(*this->Widget, "ColorLegendVisibilityCheckBox");
  QVERIFY(box);
  this->Widget->setKivoColorLegendDisplayNode(this->Legend.Get());
  const QSize size = box->indicatorIconSize();
  for (const bool visible : { true, false })
  {
    // The node is changed, not the box: the modified event has to carry the state to the check
    // box.
    this->Legend->SetVisibility(visible);
    QCOMPARE(box->isChecked(), visible);
    // Both images are rendered at the indicator's size, so that they can be compared pixel by
    // pixel.
    const QImage shown =
      box->indicatorIcon().pixmap(size, QIcon::Normal, visible ? QIcon::On : QIcon::Off).toImage();
    const QImage eye =
      QIcon(visible ? ":/Icons/VisibleOn.png" : ":/Icons/VisibleOff.png").pixmap(size).toImage();
    // A wrong resource path would give a null image, and two null images would compare equal.
    QVERIFY(!eye.isNull());
    QCOMPARE(shown, eye);
  }
}

void qKivoColorLegendDisplayNodeWidgetTest::labelTextModeWritesTheDefaultFormat()
{
  qKivoColorLegendDisplayNodeWidget& widget = *this->Widget;
  widget.setKivoColorLegendDisplayNode(this->Legend.Get());
  auto* labelProperties = Child<ctkVTKTextPropertyWidget>(widget, "LabelTextPropertyWidget");
  // A format of the user's own, set through the form, lets the steps below show that a mode switch
  // replaces it.
  labelProperties->setText("%.3f units");
  QCOMPARE(QString::fromStdString(this->Legend->GetLabelFormat()), QString("%.3f units"));
  auto* colors = Child<QSpinBox>(widget, "MaxNumberOfColorsSpinBox");
  auto* labels = Child<QSpinBox>(widget, "NumberOfLabelsSpinBox");

  // Attached after the edit above, so only the mode switch is counted.
  ModifiedCounter modified(this->Legend);
  // click() acts like a user and makes the button group emit buttonClicked, which the handler is
  // connected to; setChecked() would not.
  Child<QRadioButton>(widget, "UseColorNameAsLabelTextRadioButton")->click();
  // The mode and the format are two changes to the node but must arrive as one event.
  QCOMPARE(modified.Count, 1);
  QVERIFY(this->Legend->GetUseColorNamesForLabels());
  QCOMPARE(this->Legend->GetLabelFormat(), std::string("%s"));
  QCOMPARE(labelProperties->text(), QString("%s"));
  QVERIFY(!colors->isEnabled());
  QVERIFY(!labels->isEnabled());

  Child<QRadioButton>(widget, "UseScalarValueAsLabelTextRadioButton")->click();
  QVERIFY(!this->Legend->GetUseColorNamesForLabels());
  // Going back gives the default numeric format, not the "%.3f units" that was there before the
  // first switch.
  QCOMPARE(this->Legend->GetLabelFormat(), std::string("%.1f"));
  QCOMPARE(labelProperties->text(), QString("%.1f"));
  QVERIFY(colors->isEnabled());
  QVERIFY(labels->isEnabled());
}

void qKivoColorLegendDisplayNodeWidgetTest::equalTitleIsNotRewritten()
{
  qKivoColorLegendDisplayNodeWidget& widget = *this->Widget;
  widget.setKivoColorLegendDisplayNode(this->Legend.Get());
  auto* title = Child<QLineEdit>(widget, "TitleTextLineEdit");
  title->setFocus();
  title->setCursorPosition(2);
  // Typing X at position 2 turns Volume into VoXlume and leaves the cursor at 3. Had the field
  // been rewritten by the node's event, the cursor would stand at the end, at 7.
  QTest::keyClicks(title, "X");
  QCOMPARE(this->Legend->GetTitleText(), std::string("VoXlume"));
  // The node's modified event came back to the field without moving the cursor.
  QCOMPARE(title->cursorPosition(), 3);

  // A title that differs from the field's text still has to be shown.
  this->Legend->SetTitleText("Brain");
  QCOMPARE(title->text(), QString("Brain"));
}

void qKivoColorLegendDisplayNodeWidgetTest::oneSliderWritesBothPositionsAtOnce()
{
  qKivoColorLegendDisplayNodeWidget& widget = *this->Widget;
  widget.setKivoColorLegendDisplayNode(this->Legend.Get());
  ModifiedCounter modified(this->Legend);
  // Only Y moves. The handler reads both sliders, so the node gets (0.25, 0.4) in one event and X
  // keeps the value it was shown with.
  Child<ctkDoubleSlider>(widget, "PositionYSlider")->setValue(0.4);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(this->Legend->GetPosition()[0], 0.25);
  QCOMPARE(this->Legend->GetPosition()[1], 0.4);

  Child<ctkDoubleSlider>(widget, "LongSideSizeSlider")->setValue(0.3);
  QCOMPARE(modified.Count, 2);
  QCOMPARE(this->Legend->GetSize()[0], 0.1);
  QCOMPARE(this->Legend->GetSize()[1], 0.3);
}

void qKivoColorLegendDisplayNodeWidgetTest::orientationOtherThanVerticalShowsHorizontal()
{
  qKivoColorLegendDisplayNodeWidget& widget = *this->Widget;
  widget.setKivoColorLegendDisplayNode(this->Legend.Get());
  auto* horizontal = Child<QRadioButton>(widget, "HorizontalOrientationRadioButton");
  auto* vertical = Child<QRadioButton>(widget, "VerticalOrientationRadioButton");
  // 5 is neither of the two orientations. The form falls back to the horizontal button, and the
  // node must keep its 5 until the user clicks.
  this->Legend->ForceOrientation(5);
  QVERIFY(horizontal->isChecked());
  QCOMPARE(this->Legend->GetOrientation(), 5);

  vertical->click();
  QCOMPARE(this->Legend->GetOrientation(), int(vtkKivoColorLegendDisplayNode::Vertical));
  horizontal->click();
  QCOMPARE(this->Legend->GetOrientation(), int(vtkKivoColorLegendDisplayNode::Horizontal));
}

//----------------------------------------------------------------------------
void qKivoColorLegendDisplayNodeWidgetTest::handlersWithoutNodeWarn_data()
{
  // The signature serves twice: it is the start of the expected warning, and the slot to call and
  // its argument type are taken from it.
  QTest::addColumn<QString>("signature");
  for (const char* signature :
       { "void qKivoColorLegendDisplayNodeWidget::onColorLegendVisibilityToggled(bool)",
         "void qKivoColorLegendDisplayNodeWidget::onColorLegendOrientationButtonClicked("
         "QAbstractButton *)",
         "void qKivoColorLegendDisplayNodeWidget::onLabelTextButtonClicked(QAbstractButton *)",
         "void qKivoColorLegendDisplayNodeWidget::onPositionChanged()",
         "void qKivoColorLegendDisplayNodeWidget::onSizeChanged()",
         "void qKivoColorLegendDisplayNodeWidget::onTitleTextChanged(const QString &)",
         "void qKivoColorLegendDisplayNodeWidget::onLabelFormatChanged(const QString &)",
         "void qKivoColorLegendDisplayNodeWidget::onMaximumNumberOfColorsChanged(int)",
         "void qKivoColorLegendDisplayNodeWidget::onNumberOfLabelsChanged(int)" })
  {
    const QString text(signature);
    // The row is named after the bare slot: the part behind the double colon, cut at the bracket,
    // gives onPositionChanged for example.
    QTest::newRow(text.section("::", 1).section('(', 0, 0).toLatin1()) << text;
  }
}

void qKivoColorLegendDisplayNodeWidgetTest::handlersWithoutNodeWarn()
{
  QFETCH(QString, signature);
  qKivoColorLegendDisplayNodeWidget& widget = *this->Widget;
  const QString handler = signature.section("::", 1).section('(', 0, 0);
  // Has to be announced before the call. Qt Test also fails the test if the message never comes,
  // so this is the actual check for the warning.
  QTest::ignoreMessage(QtWarningMsg,
                       qPrintable(signature + " failed: Invalid color legend display node"));
  auto* button = Child<QAbstractButton>(widget, "HorizontalOrientationRadioButton");
  bool invoked = false;
  // Q_ARG needs the argument type at compile time, so the signature's text selects one of the
  // typed calls. The values do not matter, since there is no node to take them.
  if (signature.contains("QAbstractButton"))
  {
    invoked =
      QMetaObject::invokeMethod(&widget, qPrintable(handler), Q_ARG(QAbstractButton*, button));
  }
  else if (signature.contains("(bool)"))
  {
    invoked = QMetaObject::invokeMethod(&widget, qPrintable(handler), Q_ARG(bool, true));
  }
  else if (signature.contains("(int)"))
  {
    invoked = QMetaObject::invokeMethod(&widget, qPrintable(handler), Q_ARG(int, 3));
  }
  else if (signature.contains("QString"))
  {
    invoked = QMetaObject::invokeMethod(&widget, qPrintable(handler), Q_ARG(QString, "x"));
  }
  else
  {
    invoked = QMetaObject::invokeMethod(&widget, qPrintable(handler));
  }
  // invokeMethod returns false when no slot of that name and argument type exists, which would
  // otherwise look like a silent handler.
  QVERIFY(invoked);
}

void qKivoColorLegendDisplayNodeWidgetTest::deletedNodeLeavesTheWidgetSafe()
{
  qKivoColorLegendDisplayNodeWidget& widget = *this->Widget;
  widget.setKivoColorLegendDisplayNode(this->Legend.Get());
  widget.show();
  // Removing the legend drops the scene's reference and the next line drops the test's. The widget
  // holds none, so the node is deleted while the widget is still showing it.
  this->Scene->RemoveNode(this->Legend);
  this->Legend = nullptr;
  QVERIFY(!widget.kivoColorLegendDisplayNode());

  // The widget is connected to the node's modified event, not to its deletion, so the refresh is
  // requested here.
  widget.updateWidgetFromKivo();
  QVERIFY(!widget.isEnabled());
  // Handlers reached anyway (by a script, say) only warn.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("onSizeChanged.*Invalid color legend"));
  widget.onSizeChanged();
}

// The test makes real widgets and icons, so it needs a full GUI application, not the guiless main.
QTEST_MAIN(qKivoColorLegendDisplayNodeWidgetTest)
#include "qKivoColorLegendDisplayNodeWidgetTest.moc"
