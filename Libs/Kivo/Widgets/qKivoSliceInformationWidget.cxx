/*
 * Binds a form to one slice node in both directions. A control's signal reaches a public slot,
 * which writes the value into the node; the node's ModifiedEvent then runs
 * updateWidgetFromKivoSliceNode(), which reads the node back into the controls. To keep that
 * refresh from writing again, the spin boxes are blocked during it, and the buttons are set in
 * ways that do not emit their connected signals. The node is held weakly, so the slots test it
 * before each write and change nothing without one.
 */
#include "qKivoSliceInformationWidget.h"

#include "qKivoSliceControllerWidget_p.h"
#include "ui_qKivoSliceInformationWidget.h"

#include <ctkVTKObjectEventsObserver.h>

#include <QButtonGroup>
#include <QDebug>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkKivoSliceNode.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoSliceInformationWidgetPrivate
  : public QObject
  , public Ui_qKivoSliceInformationWidget
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoSliceInformationWidget);

protected:
  // Set once in the constructor; the public widget owns this object through d_ptr, so the pointer
  // stays valid for this object's whole use.
  qKivoSliceInformationWidget* const q_ptr;

public:
  // Stores the back pointer and nothing else. The controls are made later by init(), once d_ptr is
  // set, because the public slots reach this object through d_ptr.
  explicit qKivoSliceInformationWidgetPrivate(qKivoSliceInformationWidget& object)
    : q_ptr(&object)
  {
  }

  // Builds the form and connects it; runs once, from the public constructor.
  void init();
  /// Calls \a setter of the slice node with \a value; nothing without a node.
  template<class Node, class Value>
  void setOnNode(void (Node::*setter)(Value), Value value)
  {
    // Node is deduced from the setter, so it may be a base class of the slice node that declares
    // the method. Value is deduced from both arguments and must match exactly, which is why
    // callers with a bool convert it to int first.
    if (vtkKivoSliceNode* node = this->SliceNode)
    {
      (node->*setter)(value);
    }
  }

  // A child of the public widget, which deletes it. It carries the node's ModifiedEvent to the
  // refresh slot.
  ctkVTKObjectEventsObserver* Observer = nullptr;
  // Takes no reference, so the form does not keep a node alive; it turns null when the node is
  // deleted.
  vtkWeakPointer<vtkKivoSliceNode> SliceNode;
  // Also a child of the public widget. Its button ids are the node's spacing mode values.
  QButtonGroup* SliceSpacingModeGroup = nullptr;

public Q_SLOTS:
  /// Shows the node without writing to it.
  void updateWidgetFromKivoSliceNode();

private Q_SLOTS:
  // Turns the selector's index into the preset name that setSliceOrientation() expects.
  void onSliceOrientationIndexChanged(int index);
};

//----------------------------------------------------------------------------
void qKivoSliceInformationWidgetPrivate::init()
{
  Q_Q(qKivoSliceInformationWidget);
  // Creates the controls, so it has to come before the connections below, which dereference them.
  this->setupUi(q);
  this->Observer = new ctkVTKObjectEventsObserver(q);

  // The index signal, whose text overload Qt deprecates; the slot reads the item's text.
  QObject::connect(this->SliceOrientationSelector, SIGNAL(currentIndexChanged(int)), this,
                   SLOT(onSliceOrientationIndexChanged(int)));
  // The visibility buttons and the spin boxes are wired straight to the public slots, so a user's
  // edit takes the same path as a call from code.
  QObject::connect(this->SliceVisibilityToggle, SIGNAL(clicked(bool)), q,
                   SLOT(setSliceVisible(bool)));
  QObject::connect(this->WidgetVisibilityToggle, SIGNAL(clicked(bool)), q,
                   SLOT(setWidgetVisible(bool)));
  // Unlike clicked(), valueChanged() is also emitted when code sets a new value. Any code that
  // fills these boxes from the node must therefore block their signals.
  QObject::connect(this->ViewGroupSpinBox, SIGNAL(valueChanged(int)), q, SLOT(setViewGroup(int)));
  QObject::connect(this->LightboxLayoutRowsSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setLightboxLayoutRows(int)));
  QObject::connect(this->LightboxLayoutColumnsSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setLightboxLayoutColumns(int)));

  // Each button gets the matching mode as its id, so the id in the group's signal can go to
  // setSliceSpacingMode() without a translation table.
  this->SliceSpacingModeGroup = new QButtonGroup(q);
  this->SliceSpacingModeGroup->addButton(this->AutomaticSliceSpacingRadioButton,
                                         vtkKivoSliceNode::AutomaticSliceSpacingMode);
  this->SliceSpacingModeGroup->addButton(this->PrescribedSliceSpacingRadioButton,
                                         vtkKivoSliceNode::PrescribedSliceSpacingMode);
  QObject::connect(this->SliceSpacingModeGroup, SIGNAL(idReleased(int)), q,
                   SLOT(setSliceSpacingMode(int)));
  // The box holds one number; the slot merges it into the node's three-component spacing.
  QObject::connect(this->PrescribedSpacingSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setPrescribedSliceSpacing(double)));
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidgetPrivate::updateWidgetFromKivoSliceNode()
{
  Q_Q(qKivoSliceInformationWidget);
  vtkKivoSliceNode* node = this->SliceNode;
  // The whole form follows the presence of a node, so nothing can be edited while there is nowhere
  // to write.
  q->setEnabled(node != nullptr);
  if (!node)
  {
    // The controls keep the values of the last node, but greyed out.
    return;
  }

  // The name may be null; the line edit is then emptied, so the name of an earlier node does not
  // linger.
  const char* layoutName = node->GetLayoutName();
  this->LayoutNameLineEdit->setText(layoutName ? QString::fromUtf8(layoutName) : QString());
  qKivoSliceControllerWidgetPrivate::updateSliceOrientationSelector(node,
                                                                    this->SliceOrientationSelector);
  // Checking a tool button does not emit clicked(), the only signal that writes.
  this->SliceVisibilityToggle->setChecked(node->GetSliceVisible() != 0);
  this->WidgetVisibilityToggle->setChecked(node->GetWidgetVisible() != 0);

  // Three integers, passed on one by one, whereas the field of view goes over just as the node
  // returns it.
  const int* dimensions = node->GetDimensions();
  this->DimensionWidget->setCoordinates(dimensions[0], dimensions[1], dimensions[2]);
  this->FieldOfViewWidget->setCoordinates(node->GetFieldOfView());

  // A value outside a spin box's range is shown clamped; the blockers keep the clamped value
  // from being written back, so that showing a node never changes it.
  const QSignalBlocker viewGroupBlocker(this->ViewGroupSpinBox);
  const QSignalBlocker rowsBlocker(this->LightboxLayoutRowsSpinBox);
  const QSignalBlocker columnsBlocker(this->LightboxLayoutColumnsSpinBox);
  // The blockers last until the function returns, so this one also covers the setValue() in the
  // prescribed branch below.
  const QSignalBlocker spacingBlocker(this->PrescribedSpacingSpinBox);
  this->ViewGroupSpinBox->setValue(node->GetViewGroup());
  this->LightboxLayoutRowsSpinBox->setValue(node->GetLayoutGridRows());
  this->LightboxLayoutColumnsSpinBox->setValue(node->GetLayoutGridColumns());

  // The radio buttons stay unblocked: their toggled() enables the manual spacing row, and
  // checking them does not emit the released signal that writes.
  switch (node->GetSliceSpacingMode())
  {
    case vtkKivoSliceNode::AutomaticSliceSpacingMode:
      // The spacing box is not refreshed in this mode and keeps its last number.
      this->AutomaticSliceSpacingRadioButton->setChecked(true);
      break;
    case vtkKivoSliceNode::PrescribedSliceSpacingMode:
      this->PrescribedSliceSpacingRadioButton->setChecked(true);
      // Index 2 is the component that setPrescribedSliceSpacing() writes; the two must stay in
      // step, or the box would show a number the user did not enter.
      this->PrescribedSpacingSpinBox->setValue(node->GetPrescribedSliceSpacing()[2]);
      break;
    // Any other mode leaves the radio buttons as they were.
    default:
      break;
  }
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidgetPrivate::onSliceOrientationIndexChanged(int index)
{
  Q_Q(qKivoSliceInformationWidget);
  // A combo box reports -1 when it has no current item, for example after being cleared. Its item
  // text would be empty, and that would be passed on as an orientation name.
  if (index < 0)
  {
    return;
  }
  q->setSliceOrientation(this->SliceOrientationSelector->itemText(index));
}

//----------------------------------------------------------------------------
qKivoSliceInformationWidget::qKivoSliceInformationWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSliceInformationWidgetPrivate(*this))
{
  Q_D(qKivoSliceInformationWidget);
  // Runs in the body, after d_ptr has been initialized, since the refresh and the public slots
  // depend on it.
  d->init();
  this->setEnabled(false);
}

//----------------------------------------------------------------------------
qKivoSliceInformationWidget::~qKivoSliceInformationWidget() = default;

//----------------------------------------------------------------------------
vtkKivoSliceNode* qKivoSliceInformationWidget::kivoSliceNode() const
{
  Q_D(const qKivoSliceInformationWidget);
  return d->SliceNode;
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setKivoSliceNode(vtkKivoNode* newNode)
{
  // The cast gives null both for a null argument and for another node type, so the current node
  // stays shown. To clear the form, call the vtkKivoSliceNode overload, which is also the one
  // chosen by the call inside.
  if (vtkKivoSliceNode* sliceNode = vtkKivoSliceNode::SafeDownCast(newNode))
  {
    this->setKivoSliceNode(sliceNode);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setKivoSliceNode(vtkKivoSliceNode* newSliceNode)
{
  Q_D(qKivoSliceInformationWidget);
  // Setting the same node again neither observes it anew nor refreshes the form.
  if (newSliceNode == d->SliceNode)
  {
    return;
  }
  // Moves the observation from the old node to the new one. It needs the old pointer, so it comes
  // before the assignment; in the other order the old node would go on triggering refreshes.
  d->Observer->addConnection(d->SliceNode, newSliceNode, vtkCommand::ModifiedEvent, d,
                             SLOT(updateWidgetFromKivoSliceNode()));
  d->SliceNode = newSliceNode;
  // The first fill is explicit, because the new node need not send an event just for being shown.
  d->updateWidgetFromKivoSliceNode();
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setSliceOrientation(const QString& orientation)
{
  Q_D(qKivoSliceInformationWidget);
  if (d->SliceNode)
  {
    // The temporary UTF-8 array lives until the end of this statement, so the pointer is valid
    // during the call but must not be kept in a variable.
    d->SliceNode->SetOrientation(orientation.toUtf8().constData());
  }
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setSliceVisible(bool visible)
{
  Q_D(qKivoSliceInformationWidget);
  // The node's flag is an int: true becomes 1 and false 0. The conversion also makes the template
  // deduce one type for both arguments.
  d->setOnNode(&vtkKivoSliceNode::SetSliceVisible, int(visible));
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setWidgetVisible(bool visible)
{
  Q_D(qKivoSliceInformationWidget);
  d->setOnNode(&vtkKivoSliceNode::SetWidgetVisible, int(visible));
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setViewGroup(int viewGroup)
{
  Q_D(qKivoSliceInformationWidget);
  // The setter is named through the view node base class; setOnNode() accepts it because the slice
  // node pointer converts to that base.
  d->setOnNode(&vtkKivoAbstractViewNode::SetViewGroup, viewGroup);
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setLightboxLayoutRows(int rowCount)
{
  Q_D(qKivoSliceInformationWidget);
  // qKivoSliceView reads this count on the node's ModifiedEvent and lays out its panes from it.
  d->setOnNode(&vtkKivoSliceNode::SetLayoutGridRows, rowCount);
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setLightboxLayoutColumns(int columnCount)
{
  Q_D(qKivoSliceInformationWidget);
  d->setOnNode(&vtkKivoSliceNode::SetLayoutGridColumns, columnCount);
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setSliceSpacingMode(int spacingMode)
{
  Q_D(qKivoSliceInformationWidget);
  // Tested before the node, so a bad mode gives a warning even when no node is shown.
  if (spacingMode != vtkKivoSliceNode::AutomaticSliceSpacingMode &&
      spacingMode != vtkKivoSliceNode::PrescribedSliceSpacingMode)
  {
    qWarning() << "setSliceSpacingMode - Invalid spacingMode:" << spacingMode;
    return;
  }
  if (d->SliceNode)
  {
    d->SliceNode->SetSliceSpacingMode(spacingMode);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceInformationWidget::setPrescribedSliceSpacing(double spacing)
{
  Q_D(qKivoSliceInformationWidget);
  if (!d->SliceNode)
  {
    return;
  }
  // The setter takes all three components, so the current ones are read first and just the last is
  // replaced. With a node at (1, 1, 2.5) and a spacing of 4, the node gets (1, 1, 4).
  double spacings[3] = { 0.0, 0.0, 0.0 };
  d->SliceNode->GetPrescribedSliceSpacing(spacings);
  spacings[2] = spacing;
  d->SliceNode->SetPrescribedSliceSpacing(spacings);
}

#include "moc_qKivoSliceInformationWidget.cpp"
#include "qKivoSliceInformationWidget.moc"
