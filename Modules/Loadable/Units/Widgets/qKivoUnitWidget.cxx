/*
 * Ties a form of editors to one unit node, in both directions. A user's edit goes from the
 * editor's change signal to the matching setter, which writes to the node; the node's modified
 * event then runs updateWidgetFromNode(), which fills the editors again. FillingFromNode breaks
 * that loop: while it is set, nodeToWrite() gives null and the setters leave the node alone. The
 * property getters read the editors, not the node. Presets take another path: setUnitFromPreset()
 * copies from node to node and leaves it to the modified event to refresh the form.
 */
#include "qKivoUnitWidget.h"
#include "ui_qKivoUnitWidget.h"

#include "vtkKivoScene.h"
#include "vtkKivoUnitNode.h"

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

class qKivoUnitWidgetPrivate : public Ui_qKivoUnitWidget
{
  Q_DECLARE_PUBLIC(qKivoUnitWidget);

public:
  // Only stores the address: the public widget is still being constructed, so the form is built
  // later, in init().
  explicit qKivoUnitWidgetPrivate(qKivoUnitWidget& object)
    : q_ptr(&object)
  {
  }
  void init();
  // Applies both flag sets to the editors and their labels; call it after changing either set. The
  // separating line needs Preset (1) and at least one higher bit: Preset with Name is 3 and shows
  // it, Preset alone is 1 and hides it.
  void updatePropertyWidgets();
  /// The node to write to: null without node and while the editors are filled from it.
  vtkKivoUnitNode* nodeToWrite() const { return this->FillingFromNode ? nullptr : this->Node; }

  // Not owned: the public widget owns this object through its d_ptr.
  qKivoUnitWidget* const q_ptr;
  /// Weak: a node deleted while it is edited reads as no node.
  vtkWeakPointer<vtkKivoUnitNode> Node;
  qKivoUnitWidget::UnitProperties DisplayedProperties = qKivoUnitWidget::All;
  // 0xFFF without 0x4 gives 0xFFB, so the quantity editor starts disabled until
  // setEditableProperties() adds it.
  qKivoUnitWidget::UnitProperties EditableProperties =
    qKivoUnitWidget::UnitProperties(qKivoUnitWidget::All & ~qKivoUnitWidget::Quantity);
  /// Set while the editors show the node's values: their change signals must not write back
  /// what an editor could not show (a value outside its range, for example).
  bool FillingFromNode = false;
};

namespace
{
// Shows a UTF-8 text, with null shown as empty. Equal text is skipped, so textChanged fires only
// for a real difference.
void setTextIfDifferent(QLineEdit* lineEdit, const char* text)
{
  const QString value = QString::fromUtf8(text ? text : "");
  // Setting the same text would move the cursor of a user typing in the editor.
  if (lineEdit->text() != value)
  {
    lineEdit->setText(value);
  }
}
} // namespace

//----------------------------------------------------------------------------
void qKivoUnitWidgetPrivate::init()
{
  Q_Q(qKivoUnitWidget);
  // Creates the editors, which must exist before they can be connected below.
  this->setupUi(q);

  // Each editor's signal is connected twice, the setter first. Qt calls slots in the order of
  // connection, so when a user's edit reaches a listener of nameChanged(), the setter has already
  // run.
  QObject::connect(this->NameLineEdit, SIGNAL(textChanged(QString)), q, SLOT(setName(QString)));
  QObject::connect(this->NameLineEdit, SIGNAL(textChanged(QString)), q,
                   SIGNAL(nameChanged(QString)));
  QObject::connect(this->QuantityLineEdit, SIGNAL(textChanged(QString)), q,
                   SLOT(setQuantity(QString)));
  QObject::connect(this->QuantityLineEdit, SIGNAL(textChanged(QString)), q,
                   SIGNAL(quantityChanged(QString)));
  QObject::connect(this->PrefixLineEdit, SIGNAL(textChanged(QString)), q, SLOT(setPrefix(QString)));
  QObject::connect(this->PrefixLineEdit, SIGNAL(textChanged(QString)), q,
                   SIGNAL(prefixChanged(QString)));
  QObject::connect(this->SuffixLineEdit, SIGNAL(textChanged(QString)), q, SLOT(setSuffix(QString)));
  QObject::connect(this->SuffixLineEdit, SIGNAL(textChanged(QString)), q,
                   SIGNAL(suffixChanged(QString)));
  QObject::connect(this->PrecisionSpinBox, SIGNAL(valueChanged(int)), q, SLOT(setPrecision(int)));
  QObject::connect(this->PrecisionSpinBox, SIGNAL(valueChanged(int)), q,
                   SIGNAL(precisionChanged(int)));
  QObject::connect(this->MinimumSpinBox, SIGNAL(valueChanged(double)), q, SLOT(setMinimum(double)));
  QObject::connect(this->MinimumSpinBox, SIGNAL(valueChanged(double)), q,
                   SIGNAL(minimumChanged(double)));
  QObject::connect(this->MaximumSpinBox, SIGNAL(valueChanged(double)), q, SLOT(setMaximum(double)));
  QObject::connect(this->MaximumSpinBox, SIGNAL(valueChanged(double)), q,
                   SIGNAL(maximumChanged(double)));
  QObject::connect(this->CoefficientSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setCoefficient(double)));
  QObject::connect(this->CoefficientSpinBox, SIGNAL(valueChanged(double)), q,
                   SIGNAL(coefficientChanged(double)));
  QObject::connect(this->OffsetSpinBox, SIGNAL(valueChanged(double)), q, SLOT(setOffset(double)));
  QObject::connect(this->OffsetSpinBox, SIGNAL(valueChanged(double)), q,
                   SIGNAL(offsetChanged(double)));
  // No relay here: listeners learn of a chosen preset through the editors whose values it changes.
  QObject::connect(this->PresetNodeComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), q,
                   SLOT(setUnitFromPreset(vtkKivoNode*)));

  this->updatePropertyWidgets();
}

//----------------------------------------------------------------------------
void qKivoUnitWidgetPrivate::updatePropertyWidgets()
{
  struct Row
  {
    qKivoUnitWidget::UnitProperty Property;
    QWidget* Editor;
    QWidget* Label;
  };
  // One entry for each property with widgets. A new property needs its row here, or neither flag
  // set will reach its editor.
  const Row rows[] = {
    { qKivoUnitWidget::Preset, this->PresetNodeComboBox, this->PresetLabel },
    { qKivoUnitWidget::Name, this->NameLineEdit, this->NameLabel },
    { qKivoUnitWidget::Quantity, this->QuantityLineEdit, this->QuantityLabel },
    { qKivoUnitWidget::Precision, this->PrecisionSpinBox, this->PrecisionLabel },
    { qKivoUnitWidget::Prefix, this->PrefixLineEdit, this->PrefixLabel },
    { qKivoUnitWidget::Suffix, this->SuffixLineEdit, this->SuffixLabel },
    { qKivoUnitWidget::Minimum, this->MinimumSpinBox, this->MinimumValueLabel },
    { qKivoUnitWidget::Maximum, this->MaximumSpinBox, this->MaximumValueLabel },
    { qKivoUnitWidget::Coefficient, this->CoefficientSpinBox, this->CoefficientLabel },
    { qKivoUnitWidget::Offset, this->OffsetSpinBox, this->OffsetLabel },
  };
  for (const Row& row : rows)
  {
    const bool displayed = this->DisplayedProperties.testFlag(row.Property);
    const bool editable = this->EditableProperties.testFlag(row.Property);
    row.Editor->setVisible(displayed);
    row.Label->setVisible(displayed);
    row.Editor->setEnabled(editable);
    row.Label->setEnabled(editable);
  }
  // The line parts the preset from the properties below it, when any of them shows.
  this->SeparationLine->setVisible(this->DisplayedProperties.testFlag(qKivoUnitWidget::Preset) &&
                                   static_cast<unsigned int>(this->DisplayedProperties) > 1);
}

//----------------------------------------------------------------------------
qKivoUnitWidget::qKivoUnitWidget(QWidget* parentWidget)
  : Superclass(parentWidget)
  , d_ptr(new qKivoUnitWidgetPrivate(*this))
{
  Q_D(qKivoUnitWidget);
  // Must wait until d_ptr is set, since the slots connected in init() reach the private object
  // through it.
  d->init();
}

//----------------------------------------------------------------------------
qKivoUnitWidget::~qKivoUnitWidget() = default;

//----------------------------------------------------------------------------
vtkKivoNode* qKivoUnitWidget::currentNode() const
{
  Q_D(const qKivoUnitWidget);
  return d->Node;
}

//----------------------------------------------------------------------------
void qKivoUnitWidget::setKivoScene(vtkKivoScene* scene)
{
  // The base class goes first, because the refresh reads the new scene back through kivoScene()
  // for the preset list. The edited node is not changed here.
  this->Superclass::setKivoScene(scene);
  this->updateWidgetFromNode();
}

//----------------------------------------------------------------------------
void qKivoUnitWidget::setCurrentNode(vtkKivoNode* node)
{
  Q_D(qKivoUnitWidget);
  // Null and a node of another type both end as null here, which drops the old node and brings
  // back the default values.
  vtkKivoUnitNode* unitNode = vtkKivoUnitNode::SafeDownCast(node);
  // Both reconnects need the old node to disconnect from, so d->Node is replaced only after them.
  // Replacing it earlier would leave the old node's events connected.
  this->qvtkReconnect(d->Node, unitNode, vtkCommand::ModifiedEvent, SLOT(updateWidgetFromNode()));
  this->qvtkReconnect(d->Node, unitNode, vtkCommand::DeleteEvent, SLOT(onNodeDeleted()));
  d->Node = unitNode;
  this->updateWidgetFromNode();
}

//----------------------------------------------------------------------------
void qKivoUnitWidget::onNodeDeleted()
{
  // VTK sends DeleteEvent while the object still exists, so setCurrentNode() can still disconnect
  // from it. The weak pointer alone would turn null without a signal and leave the old values on
  // screen.
  this->setCurrentNode(nullptr);
}

//----------------------------------------------------------------------------
void qKivoUnitWidget::updateWidgetFromNode()
{
  Q_D(qKivoUnitWidget);
  vtkKivoUnitNode* node = d->Node;
  const bool hasNode = node != nullptr;
  for (QWidget* editor :
       { static_cast<QWidget*>(d->PresetNodeComboBox), static_cast<QWidget*>(d->NameLineEdit),
         static_cast<QWidget*>(d->PrefixLineEdit), static_cast<QWidget*>(d->SuffixLineEdit),
         static_cast<QWidget*>(d->PrecisionSpinBox), static_cast<QWidget*>(d->MinimumSpinBox),
         static_cast<QWidget*>(d->MaximumSpinBox), static_cast<QWidget*>(d->CoefficientSpinBox),
         static_cast<QWidget*>(d->OffsetSpinBox) })
  {
    editor->setEnabled(hasNode);
  }

  // The editors' change signals still reach the relays; only the writes back are held.
  const bool wasFilling = d->FillingFromNode;
  // The earlier state is put back at the end instead of plain false, because refreshes can nest: a
  // listener of a relayed signal may modify the node. An inner run that cleared the flag would let
  // the rest of the outer one write to the node.
  d->FillingFromNode = true;
  if (node)
  {
    // Changing the scene or the selection may emit currentNodeChanged, and setUnitFromPreset()
    // would then copy a preset that nobody chose over the node.
    const bool wasBlocking = d->PresetNodeComboBox->blockSignals(true);
    // Set at each refresh, since the quantity can change while the node is edited.
    d->PresetNodeComboBox->addAttribute("vtkKivoUnitNode", "Quantity",
                                        QString::fromUtf8(node->GetQuantity()));
    d->PresetNodeComboBox->setKivoScene(this->kivoScene());
    // With no selection left after a refresh, the list works like a command: the same preset can
    // be picked again after its values were edited by hand.
    d->PresetNodeComboBox->setCurrentNode(static_cast<vtkKivoNode*>(nullptr));
    d->PresetNodeComboBox->blockSignals(wasBlocking);

    setTextIfDifferent(d->NameLineEdit, node->GetName());
    setTextIfDifferent(d->QuantityLineEdit, node->GetQuantity());
    setTextIfDifferent(d->SuffixLineEdit, node->GetSuffix());
    setTextIfDifferent(d->PrefixLineEdit, node->GetPrefix());
    // The precision first: it sets the decimals of the value editors. The unit's texts and
    // decimals reach them even when an editor keeps its value and so signals nothing.
    d->PrecisionSpinBox->setValue(node->GetPrecision());
    this->setPrefix(d->PrefixLineEdit->text());
    this->setSuffix(d->SuffixLineEdit->text());
    this->setPrecision(d->PrecisionSpinBox->value());
    // The editors round to their decimals. If those were still 1, a minimum of 0.125 would become
    // 0.1 and stay so after the decimals rose to 3.
    d->MinimumSpinBox->setValue(node->GetMinimumValue());
    d->MaximumSpinBox->setValue(node->GetMaximumValue());
    d->CoefficientSpinBox->setValue(node->GetDisplayCoefficient());
    d->OffsetSpinBox->setValue(node->GetDisplayOffset());
  }
  else
  {
    // Without node the form shows fixed defaults. The setters called below find no node and only
    // reach the spin boxes.
    d->NameLineEdit->clear();
    d->QuantityLineEdit->clear();
    d->PrefixLineEdit->clear();
    d->SuffixLineEdit->clear();
    d->PrecisionSpinBox->setValue(3);
    this->setPrefix(QString());
    this->setSuffix(QString());
    this->setPrecision(3);
    d->MinimumSpinBox->setValue(-1000.);
    d->MaximumSpinBox->setValue(1000.);
    d->CoefficientSpinBox->setValue(1.);
    d->OffsetSpinBox->setValue(0.);
  }
  d->FillingFromNode = wasFilling;
}

//----------------------------------------------------------------------------
QString qKivoUnitWidget::name() const
{
  Q_D(const qKivoUnitWidget);
  return d->NameLineEdit->text();
}

QString qKivoUnitWidget::quantity() const
{
  Q_D(const qKivoUnitWidget);
  return d->QuantityLineEdit->text();
}

QString qKivoUnitWidget::prefix() const
{
  Q_D(const qKivoUnitWidget);
  return d->PrefixLineEdit->text();
}

QString qKivoUnitWidget::suffix() const
{
  Q_D(const qKivoUnitWidget);
  return d->SuffixLineEdit->text();
}

int qKivoUnitWidget::precision() const
{
  Q_D(const qKivoUnitWidget);
  return d->PrecisionSpinBox->value();
}

double qKivoUnitWidget::minimum() const
{
  // Limited by the editor's range and decimals: a node minimum of 0.12345 reads as 0.123 at
  // precision 3. Code that needs the exact value must ask the node.
  Q_D(const qKivoUnitWidget);
  return d->MinimumSpinBox->value();
}

double qKivoUnitWidget::maximum() const
{
  Q_D(const qKivoUnitWidget);
  return d->MaximumSpinBox->value();
}

double qKivoUnitWidget::coefficient() const
{
  // Rounded like minimum(), because setPrecision() sets the decimals of this editor too.
  Q_D(const qKivoUnitWidget);
  return d->CoefficientSpinBox->value();
}

double qKivoUnitWidget::offset() const
{
  Q_D(const qKivoUnitWidget);
  return d->OffsetSpinBox->value();
}

//----------------------------------------------------------------------------
void qKivoUnitWidget::setName(const QString& name)
{
  Q_D(qKivoUnitWidget);
  // Writes to the node only; the line edit follows through the modified event. Without node, or
  // during a refresh, the call changes nothing.
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetName(name.toUtf8().constData());
  }
}

void qKivoUnitWidget::setQuantity(const QString& quantity)
{
  Q_D(qKivoUnitWidget);
  // The refresh that follows this write also filters the preset list by the new quantity.
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetQuantity(quantity.toUtf8().constData());
  }
}

void qKivoUnitWidget::setPrefix(const QString& prefix)
{
  Q_D(qKivoUnitWidget);
  // Only the write depends on the node. updateWidgetFromNode() calls this method while writes are
  // held, just to pass the prefix on to the spin boxes.
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetPrefix(prefix.toUtf8().constData());
  }
  d->MaximumSpinBox->setPrefix(prefix);
  d->MinimumSpinBox->setPrefix(prefix);
}

void qKivoUnitWidget::setSuffix(const QString& suffix)
{
  Q_D(qKivoUnitWidget);
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetSuffix(suffix.toUtf8().constData());
  }
  // Display only: a suffix of mm turns 5.000 into 5.000mm on screen, while value() still gives 5.
  d->MaximumSpinBox->setSuffix(suffix);
  d->MinimumSpinBox->setSuffix(suffix);
}

void qKivoUnitWidget::setPrecision(int precision)
{
  Q_D(qKivoUnitWidget);
  // The write comes before the change of decimals, because fewer decimals make the editors round
  // and signal new values. When the modified event follows at once, its refresh does that rounding
  // with writes held, so a node minimum of 0.125 is not replaced by 0.1 as the precision drops to
  // 1.
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetPrecision(precision);
  }
  d->MaximumSpinBox->setDecimals(precision);
  d->MinimumSpinBox->setDecimals(precision);
  d->CoefficientSpinBox->setDecimals(precision);
  d->OffsetSpinBox->setDecimals(precision);
}

void qKivoUnitWidget::setMinimum(double minimum)
{
  Q_D(qKivoUnitWidget);
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetMinimumValue(minimum);
  }
}

void qKivoUnitWidget::setMaximum(double maximum)
{
  Q_D(qKivoUnitWidget);
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetMaximumValue(maximum);
  }
}

void qKivoUnitWidget::setCoefficient(double coefficient)
{
  Q_D(qKivoUnitWidget);
  // Null during a refresh, so a rounded value does not travel back: a coefficient of 0.0001 shows
  // as 0.000 at precision 3, and writing that would turn the node's factor into zero.
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetDisplayCoefficient(coefficient);
  }
}

void qKivoUnitWidget::setOffset(double offset)
{
  Q_D(qKivoUnitWidget);
  if (vtkKivoUnitNode* node = d->nodeToWrite())
  {
    node->SetDisplayOffset(offset);
  }
}

//----------------------------------------------------------------------------
void qKivoUnitWidget::setUnitFromPreset(vtkKivoNode* presetNode)
{
  Q_D(qKivoUnitWidget);
  vtkKivoUnitNode* preset = vtkKivoUnitNode::SafeDownCast(presetNode);
  // Taken directly and not through nodeToWrite(): the values come from the preset node itself, not
  // from an editor that may have rounded them.
  vtkKivoUnitNode* node = d->Node;
  if (!preset || !node)
  {
    return;
  }
  // One modified event for the whole copy; the node keeps its own name.
  const int wasModifying = node->StartModify();
  // Without the grouping, each of these calls could set off a refresh halfway through the copy,
  // with the new prefix beside the old precision, for example.
  node->SetQuantity(preset->GetQuantity());
  node->SetPrefix(preset->GetPrefix());
  node->SetSuffix(preset->GetSuffix());
  node->SetPrecision(preset->GetPrecision());
  node->SetMinimumValue(preset->GetMinimumValue());
  node->SetMaximumValue(preset->GetMaximumValue());
  node->SetDisplayCoefficient(preset->GetDisplayCoefficient());
  node->SetDisplayOffset(preset->GetDisplayOffset());
  // Hands back what StartModify() returned, so that a batch already opened by a caller is not
  // ended here.
  node->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
qKivoUnitWidget::UnitProperties qKivoUnitWidget::displayedProperties() const
{
  Q_D(const qKivoUnitWidget);
  return d->DisplayedProperties;
}

void qKivoUnitWidget::setDisplayedProperties(UnitProperties properties)
{
  Q_D(qKivoUnitWidget);
  if (d->DisplayedProperties == properties)
  {
    return;
  }
  // Affects the rows on screen only: a hidden property still follows the node, and its setter
  // still writes.
  d->DisplayedProperties = properties;
  d->updatePropertyWidgets();
}

qKivoUnitWidget::UnitProperties qKivoUnitWidget::editableProperties() const
{
  Q_D(const qKivoUnitWidget);
  return d->EditableProperties;
}

void qKivoUnitWidget::setEditableProperties(UnitProperties properties)
{
  Q_D(qKivoUnitWidget);
  if (d->EditableProperties == properties)
  {
    return;
  }
  // These flags act on widgets, not on setters: setQuantity() called from code still writes to the
  // node while the user cannot edit the quantity.
  d->EditableProperties = properties;
  d->updatePropertyWidgets();
}
