/*
 * Keeps a combo box of tensor scalar invariants and a display properties node on the same value.
 * Rows store the invariant's code as item data, so codes, not row numbers, travel between box and
 * node. With a node bound, setScalarInvariant() writes to the node, whose ModifiedEvent brings the
 * value back to the box; unbound, the box itself holds the value. A change to a valid index, by
 * user or program, passes through onCurrentScalarInvariantChanged(), which also writes to a bound
 * node and emits scalarInvariantChanged().
 */
#include "qKivoScalarInvariantComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>

#include <vtkCommand.h>
#include <vtkKivoDiffusionTensorDisplayPropertiesNode.h>
#include <vtkKivoDiffusionTensorVolumeDisplayNode.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoScalarInvariantComboBoxPrivate
{
  Q_DECLARE_PUBLIC(qKivoScalarInvariantComboBox);

protected:
  qKivoScalarInvariantComboBox* const q_ptr;

public:
  explicit qKivoScalarInvariantComboBoxPrivate(qKivoScalarInvariantComboBox& object)
    : q_ptr(&object)
  {
  }

  void init();
  void populateComboBox();
  /// Selects the item of \a code; none when no item has it.
  void setScalarInvariantToComboBox(int code);

  // Created in init() as a child of the widget, which deletes it.
  QComboBox* ComboBox = nullptr;
  /// Weak: the widget does not own the node and must not write to a deleted one.
  vtkWeakPointer<vtkKivoDiffusionTensorDisplayPropertiesNode> DisplayPropertiesNode;
};

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBoxPrivate::init()
{
  Q_Q(qKivoScalarInvariantComboBox);
  this->ComboBox = new QComboBox(q);
  this->ComboBox->setObjectName("ComboBox");
  QHBoxLayout* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this->ComboBox);
  q->setSizePolicy(this->ComboBox->sizePolicy());
  // Filled before the signal is connected: the first item added to an empty box becomes current,
  // and a connected slot would announce that as a change.
  this->populateComboBox();
  QObject::connect(this->ComboBox, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(onCurrentScalarInvariantChanged(int)));
}

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBoxPrivate::populateComboBox()
{
  this->ComboBox->clear();
  for (int i = 0; i < vtkKivoDiffusionTensorVolumeDisplayNode::GetNumberOfScalarInvariants(); ++i)
  {
    const int code = vtkKivoDiffusionTensorVolumeDisplayNode::GetNthScalarInvariant(i);
    const char* name = vtkKivoDiffusionTensorDisplayPropertiesNode::GetScalarEnumAsString(code);
    // The code goes in as item data for findData() and itemData(). An invariant without a name
    // still gets a row, with empty text.
    this->ComboBox->addItem(name ? QString::fromUtf8(name) : QString(), code);
  }
}

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBoxPrivate::setScalarInvariantToComboBox(int code)
{
  this->ComboBox->setCurrentIndex(this->ComboBox->findData(code));
}

//----------------------------------------------------------------------------
qKivoScalarInvariantComboBox::qKivoScalarInvariantComboBox(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoScalarInvariantComboBoxPrivate(*this))
{
  Q_D(qKivoScalarInvariantComboBox);
  d->init();
}

//----------------------------------------------------------------------------
qKivoScalarInvariantComboBox::~qKivoScalarInvariantComboBox() = default;

//----------------------------------------------------------------------------
vtkKivoDiffusionTensorDisplayPropertiesNode* qKivoScalarInvariantComboBox::displayPropertiesNode()
  const
{
  Q_D(const qKivoScalarInvariantComboBox);
  return d->DisplayPropertiesNode;
}

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBox::setDisplayPropertiesNode(vtkKivoNode* node)
{
  // The cast selects the other overload, so this does not call itself.
  this->setDisplayPropertiesNode(vtkKivoDiffusionTensorDisplayPropertiesNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBox::setDisplayPropertiesNode(
  vtkKivoDiffusionTensorDisplayPropertiesNode* node)
{
  Q_D(qKivoScalarInvariantComboBox);
  // The old node must still be stored here, so that its observer is the one dropped.
  this->qvtkReconnect(d->DisplayPropertiesNode, node, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  // Set before the box changes: a new index runs onCurrentScalarInvariantChanged(), which would
  // otherwise write the new node's invariant into the old node.
  d->DisplayPropertiesNode = node;
  // Without a node the box keeps its last selection.
  if (node)
  {
    d->setScalarInvariantToComboBox(node->GetScalarInvariant());
  }
}

//----------------------------------------------------------------------------
int qKivoScalarInvariantComboBox::scalarInvariant() const
{
  Q_D(const qKivoScalarInvariantComboBox);
  const int index = d->ComboBox->currentIndex();
  // itemData(-1).toInt() would give 0, which could pass for a real code.
  return index < 0 ? -1 : d->ComboBox->itemData(index).toInt();
}

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBox::setScalarInvariant(int code)
{
  Q_D(qKivoScalarInvariantComboBox);
  if (d->DisplayPropertiesNode)
  {
    // The box is not touched here; it follows through updateWidgetFromKivo() when the node reports
    // the change.
    d->DisplayPropertiesNode->SetScalarInvariant(code);
  }
  else
  {
    d->setScalarInvariantToComboBox(code);
  }
}

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBox::updateWidgetFromKivo()
{
  Q_D(qKivoScalarInvariantComboBox);
  if (d->DisplayPropertiesNode)
  {
    // If the box already shows this code, its index does not change and no signal follows, which
    // ends the round trip between box and node.
    d->setScalarInvariantToComboBox(d->DisplayPropertiesNode->GetScalarInvariant());
  }
}

//----------------------------------------------------------------------------
void qKivoScalarInvariantComboBox::onCurrentScalarInvariantChanged(int index)
{
  Q_D(qKivoScalarInvariantComboBox);
  if (index < 0)
  {
    // No invariant is current (an unknown code): nothing to write or announce.
    return;
  }
  const int code = d->ComboBox->itemData(index).toInt();
  if (d->DisplayPropertiesNode)
  {
    d->DisplayPropertiesNode->SetScalarInvariant(code);
  }
  else
  {
    d->setScalarInvariantToComboBox(code);
  }
  emit this->scalarInvariantChanged(code);
}

#include "moc_qKivoScalarInvariantComboBox.cpp"
