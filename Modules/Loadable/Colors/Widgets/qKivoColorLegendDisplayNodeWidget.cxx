/*
 * Ties the fields of a form to one colour legend display node in both directions. A user's edit
 * reaches a handler, which fetches the node through nodeFor() and writes the value; the node's
 * modified event then calls updateWidgetFromKivo(), which copies the node's state into the fields.
 * That copy blocks the fields' signals, so it cannot start the handlers again and the loop ends
 * there. The node is held by a weak pointer shared by all handlers; without a node the form is
 * disabled, and a handler called anyway only logs a warning.
 */
#include "qKivoColorLegendDisplayNodeWidget.h"

#include "ui_qKivoColorLegendDisplayNodeWidget.h"

#include "vtkKivoColorLegendDisplayNode.h"

#include <QDebug>
#include <QLineEdit>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

namespace
{
// The end of the warning; nodeFor() puts the handler's signature in front, and qWarning() adds the
// space between them.
const char* const InvalidNode = "failed: Invalid color legend display node";
} // namespace

//----------------------------------------------------------------------------
class qKivoColorLegendDisplayNodeWidgetPrivate : public Ui_qKivoColorLegendDisplayNodeWidget
{
  Q_DECLARE_PUBLIC(qKivoColorLegendDisplayNodeWidget);

protected:
  qKivoColorLegendDisplayNodeWidget* const q_ptr;

public:
  explicit qKivoColorLegendDisplayNodeWidgetPrivate(qKivoColorLegendDisplayNodeWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// The node, or null after logging the handler's warning.
  vtkKivoColorLegendDisplayNode* nodeFor(const char* signature) const;
  /// The text field of the label text property widget.
  QLineEdit* labelFormatLineEdit() const
  {
    // The line edit is an inner child of the property widget and not a member of the form, so it
    // is looked up by object name. The result is null if there is no such child, which init()
    // checks for.
    return this->LabelTextPropertyWidget->findChild<QLineEdit*>("TextLineEdit");
  }
  // Shows which label mode is active and enables the fields that go with it. It changes the form
  // only, never the node.
  void showLabelTextMode(bool useColorNames);

  // Weak, so the widget does not keep a removed legend alive, and the pointer becomes null by
  // itself when the node is deleted.
  vtkWeakPointer<vtkKivoColorLegendDisplayNode> Node;
};

// Builds the form first, since the connections need its fields. The widget stays disabled until a
// node is set.
void qKivoColorLegendDisplayNodeWidgetPrivate::init()
{
  Q_Q(qKivoColorLegendDisplayNodeWidget);
  this->setupUi(q);

  if (QLineEdit* format = this->labelFormatLineEdit())
  {
    format->setToolTip(qKivoColorLegendDisplayNodeWidget::tr(
      "<html><head><body>Format field uses printf function syntax. Example formats:<br>"
      "    - display with 1 fractional digits: <b>%.1f</b><br>"
      "    - display integer: <b>%.0f</b><br>"
      "    - display with 4 significant digits: <b>%.4g</b><br>"
      "    - string label annotation: <b>%s</b></body></html>"));
  }

  // buttonClicked comes from clicks and not from setChecked(), so showing the node's orientation
  // does not reach this handler. The overload has to be named where the signal exists in several
  // forms.
  QObject::connect(this->ColorLegendOrientationButtonGroup,
                   QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), q,
                   &qKivoColorLegendDisplayNodeWidget::onColorLegendOrientationButtonClicked);
  QObject::connect(this->LabelTextButtonGroup,
                   QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), q,
                   &qKivoColorLegendDisplayNodeWidget::onLabelTextButtonClicked);
  // Both position sliders lead to one slot without arguments: the sent value is dropped and the
  // slot reads both sliders. The size sliders work the same way.
  QObject::connect(this->PositionXSlider, SIGNAL(valueChanged(double)), q,
                   SLOT(onPositionChanged()));
  QObject::connect(this->PositionYSlider, SIGNAL(valueChanged(double)), q,
                   SLOT(onPositionChanged()));
  QObject::connect(this->ShortSideSizeSlider, SIGNAL(valueChanged(double)), q,
                   SLOT(onSizeChanged()));
  QObject::connect(this->LongSideSizeSlider, SIGNAL(valueChanged(double)), q,
                   SLOT(onSizeChanged()));
  QObject::connect(this->TitleTextLineEdit, &QLineEdit::textChanged, q,
                   &qKivoColorLegendDisplayNodeWidget::onTitleTextChanged);
  QObject::connect(this->LabelTextPropertyWidget, SIGNAL(textChanged(QString)), q,
                   SLOT(onLabelFormatChanged(QString)));
  QObject::connect(this->MaxNumberOfColorsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), q,
                   &qKivoColorLegendDisplayNodeWidget::onMaximumNumberOfColorsChanged);
  QObject::connect(this->NumberOfLabelsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), q,
                   &qKivoColorLegendDisplayNodeWidget::onNumberOfLabelsChanged);
  QObject::connect(this->ColorLegendVisibilityCheckBox, &QCheckBox::toggled, q,
                   &qKivoColorLegendDisplayNodeWidget::onColorLegendVisibilityToggled);
  q->setEnabled(false);
}

// Every handler asks for its node here, so a missing one is reported in one form that names the
// handler. The caller still has to test the result for null.
vtkKivoColorLegendDisplayNode* qKivoColorLegendDisplayNodeWidgetPrivate::nodeFor(
  const char* signature) const
{
  if (!this->Node)
  {
    qWarning() << signature << InvalidNode;
  }
  return this->Node;
}

void qKivoColorLegendDisplayNodeWidgetPrivate::showLabelTextMode(bool useColorNames)
{
  {
    // Checking one radio button unchecks the other, which would signal too, so both are blocked.
    // The inner scope ends the blocking as soon as the buttons are set.
    const QSignalBlocker names(this->UseColorNameAsLabelTextRadioButton);
    const QSignalBlocker values(this->UseScalarValueAsLabelTextRadioButton);
    (useColorNames ? this->UseColorNameAsLabelTextRadioButton
                   : this->UseScalarValueAsLabelTextRadioButton)
      ->setChecked(true);
  }
  // The counts only apply to numeric labels.
  this->MaxNumberOfColorsSpinBox->setEnabled(!useColorNames);
  this->NumberOfLabelsSpinBox->setEnabled(!useColorNames);
}

//----------------------------------------------------------------------------
qKivoColorLegendDisplayNodeWidget::qKivoColorLegendDisplayNodeWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoColorLegendDisplayNodeWidgetPrivate(*this))
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  d->init();
}

qKivoColorLegendDisplayNodeWidget::~qKivoColorLegendDisplayNodeWidget() = default;

void qKivoColorLegendDisplayNodeWidget::setKivoScene(vtkKivoScene* scene)
{
  this->Superclass::setKivoScene(scene);
}

// Null is allowed and detaches the widget: the connection is dropped, the text property editors
// are cleared and the form is disabled.
void qKivoColorLegendDisplayNodeWidget::setKivoColorLegendDisplayNode(
  vtkKivoColorLegendDisplayNode* node)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  // Has to come before the assignment below, because it needs the old node to disconnect from.
  // Otherwise the old legend would go on refreshing the form.
  this->qvtkReconnect(d->Node, node, vtkCommand::ModifiedEvent, SLOT(updateWidgetFromKivo()));
  d->Node = node;
  d->DisplayNodeViewComboBox->setKivoDisplayNode(node);
  // The property editors get the node's own text property objects, so fonts and colours are edited
  // without a handler in this class.
  d->TitleTextPropertyWidget->setTextProperty(node ? node->GetTitleTextProperty() : nullptr);
  d->LabelTextPropertyWidget->setTextProperty(node ? node->GetLabelTextProperty() : nullptr);
  // Called by hand because setting a node sends no modified event; with null it disables the form.
  this->updateWidgetFromKivo();
}

vtkKivoColorLegendDisplayNode* qKivoColorLegendDisplayNodeWidget::kivoColorLegendDisplayNode()
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  return d->Node;
}

void qKivoColorLegendDisplayNodeWidget::setKivoColorLegendDisplayNode(vtkKivoNode* node)
{
  // The cast gives null for null and for a node of another class, so both detach the widget like
  // an explicit null.
  this->setKivoColorLegendDisplayNode(vtkKivoColorLegendDisplayNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoColorLegendDisplayNodeWidget::updateWidgetFromKivo()
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  vtkKivoColorLegendDisplayNode* node = d->Node;
  this->setEnabled(node != nullptr);
  if (!node)
  {
    // Without a node the fields keep what they last showed; only the widget is disabled.
    return;
  }
  {
    // Without the block, toggled would call the visibility handler and write to the node that is
    // just being shown.
    const QSignalBlocker blocker(d->ColorLegendVisibilityCheckBox);
    d->ColorLegendVisibilityCheckBox->setChecked(node->GetVisibility());
  }
  {
    // Both buttons are blocked because checking one unchecks the other. Any orientation but
    // Vertical selects the horizontal button, so a stored 5 is shown as horizontal and stays 5 in
    // the node.
    const QSignalBlocker vertical(d->VerticalOrientationRadioButton);
    const QSignalBlocker horizontal(d->HorizontalOrientationRadioButton);
    (node->GetOrientation() == vtkKivoColorLegendDisplayNode::Vertical
       ? d->VerticalOrientationRadioButton
       : d->HorizontalOrientationRadioButton)
      ->setChecked(true);
  }
  d->showLabelTextMode(node->GetUseColorNamesForLabels());
  const double* size = node->GetSize();
  const double* position = node->GetPosition();
  for (auto pair : { std::make_pair(d->ShortSideSizeSlider, size[0]),
                     std::make_pair(d->LongSideSizeSlider, size[1]),
                     std::make_pair(d->PositionXSlider, position[0]),
                     std::make_pair(d->PositionYSlider, position[1]) })
  {
    // The position and size handlers read two sliders at once. If X signalled before Y was set,
    // the node would get the new X with the old Y: for a node at (0.25, 0.75) and a Y slider still
    // at 0, it would become (0.25, 0).
    const QSignalBlocker blocker(pair.first);
    pair.first->setValue(pair.second);
  }
  // Rewriting an equal text would move the cursor of a user typing in the field.
  const QString title = QString::fromStdString(node->GetTitleText());
  if (d->TitleTextLineEdit->text() != title)
  {
    // setText() emits textChanged, which would write the title back to the node.
    const QSignalBlocker blocker(d->TitleTextLineEdit);
    d->TitleTextLineEdit->setText(title);
  }
  const QString format = QString::fromStdString(node->GetLabelFormat());
  // Compared first for the same reason as the title: the user may be typing the format when the
  // node's event arrives.
  if (d->LabelTextPropertyWidget->text() != format)
  {
    const QSignalBlocker blocker(d->LabelTextPropertyWidget);
    d->LabelTextPropertyWidget->setText(format);
  }
  {
    // A spin box clamps a value outside its range. With its signals on, it would send the clamped
    // count to the node, and merely showing a legend would change it.
    const QSignalBlocker colors(d->MaxNumberOfColorsSpinBox);
    const QSignalBlocker labels(d->NumberOfLabelsSpinBox);
    d->MaxNumberOfColorsSpinBox->setValue(node->GetMaxNumberOfColors());
    d->NumberOfLabelsSpinBox->setValue(node->GetNumberOfLabels());
  }
  d->showLabelTextMode(node->GetUseColorNamesForLabels());
}

//----------------------------------------------------------------------------
void qKivoColorLegendDisplayNodeWidget::onColorLegendVisibilityToggled(bool visible)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  if (vtkKivoColorLegendDisplayNode* node =
        d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onColorLegendVisibilityToggled(bool)"))
  {
    // The node's modified event leads back to updateWidgetFromKivo(), which sets the box with its
    // signals blocked, so the round trip ends there.
    node->SetVisibility(visible);
  }
}

void qKivoColorLegendDisplayNodeWidget::onColorLegendOrientationButtonClicked(
  QAbstractButton* button)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  vtkKivoColorLegendDisplayNode* node =
    d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onColorLegendOrientationButtonClicked("
               "QAbstractButton *)");
  if (!node)
  {
    return;
  }
  // The button is only compared with the two known ones; any other pointer, null included, leaves
  // the node unchanged.
  if (button == d->HorizontalOrientationRadioButton)
  {
    node->SetOrientationToHorizontal();
  }
  else if (button == d->VerticalOrientationRadioButton)
  {
    node->SetOrientationToVertical();
  }
}

void qKivoColorLegendDisplayNodeWidget::onLabelTextButtonClicked(QAbstractButton* button)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  // Held weakly here as well, so that the test before EndModify() sees a deletion that happens
  // during the changes.
  vtkWeakPointer<vtkKivoColorLegendDisplayNode> node = d->nodeFor(
    "void qKivoColorLegendDisplayNodeWidget::onLabelTextButtonClicked(QAbstractButton *)");
  if (!node)
  {
    return;
  }
  // One modified event for both changes; an observer may delete the node meanwhile.
  const int wasModifying = node->StartModify();
  // The format is changed along with the mode, because names need a string format ("%s") and
  // values a numeric one ("%.1f"). A format typed by the user is replaced by the default of the
  // new mode.
  if (button == d->UseColorNameAsLabelTextRadioButton)
  {
    node->SetUseColorNamesForLabels(true);
    node->SetLabelFormat(vtkKivoColorLegendDisplayNode::GetDefaultTextLabelFormat());
  }
  else if (button == d->UseScalarValueAsLabelTextRadioButton)
  {
    node->SetUseColorNamesForLabels(false);
    node->SetLabelFormat(vtkKivoColorLegendDisplayNode::GetDefaultNumericLabelFormat());
  }
  if (node)
  {
    // Hands back the state StartModify() returned, so if a caller had already begun a group of
    // changes, the event waits for the end of that outer group.
    node->EndModify(wasModifying);
  }
}

void qKivoColorLegendDisplayNodeWidget::onPositionChanged()
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  if (vtkKivoColorLegendDisplayNode* node =
        d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onPositionChanged()"))
  {
    // Both coordinates go in one call, so moving one slider gives one modified event. The slider
    // that did not move supplies the value it already shows.
    node->SetPosition(d->PositionXSlider->value(), d->PositionYSlider->value());
  }
}

void qKivoColorLegendDisplayNodeWidget::onSizeChanged()
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  if (vtkKivoColorLegendDisplayNode* node =
        d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onSizeChanged()"))
  {
    // Short side first, then long side, the same order in which updateWidgetFromKivo() reads the
    // size.
    node->SetSize(d->ShortSideSizeSlider->value(), d->LongSideSizeSlider->value());
  }
}

void qKivoColorLegendDisplayNodeWidget::onTitleTextChanged(const QString& text)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  if (vtkKivoColorLegendDisplayNode* node =
        d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onTitleTextChanged(const QString &)"))
  {
    // Runs at each keystroke. The node's event comes back with the text the field already holds,
    // so the field is not rewritten and the cursor stays.
    node->SetTitleText(text.toStdString());
  }
}

void qKivoColorLegendDisplayNodeWidget::onLabelFormatChanged(const QString& format)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  if (vtkKivoColorLegendDisplayNode* node =
        d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onLabelFormatChanged(const QString &)"))
  {
    // Reached when the text is edited in the label property widget. A mode switch writes the
    // format to the node directly, and the field then follows with its signals blocked.
    node->SetLabelFormat(format.toStdString());
  }
}

void qKivoColorLegendDisplayNodeWidget::onMaximumNumberOfColorsChanged(int count)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  if (vtkKivoColorLegendDisplayNode* node =
        d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onMaximumNumberOfColorsChanged(int)"))
  {
    // The spin box is disabled while colour names are the labels, so user edits arrive here only
    // in the numeric mode.
    node->SetMaxNumberOfColors(count);
  }
}

void qKivoColorLegendDisplayNodeWidget::onNumberOfLabelsChanged(int count)
{
  Q_D(qKivoColorLegendDisplayNodeWidget);
  if (vtkKivoColorLegendDisplayNode* node =
        d->nodeFor("void qKivoColorLegendDisplayNodeWidget::onNumberOfLabelsChanged(int)"))
  {
    node->SetNumberOfLabels(count);
  }
}
