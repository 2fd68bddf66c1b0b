/*
 * Shows a node's attribute table with buttons that add and remove attributes, plus a box with the
 * text of the node's PrintSelf. setKivoNode hands the node to the table view and subscribes
 * updateWidgetFromKivo to its change events, so each event reprints the whole text. Printing is
 * skipped while the widget is not visible, and showEvent makes up for it. A deleted node leads to
 * onNodeDeleted, which hides the box.
 */
#include "qKivoNodeAttributeTableWidget.h"

#include "ui_qKivoNodeAttributeTableWidget.h"

#include <vtkCommand.h>
#include <vtkKivoNode.h>
#include <vtkWeakPointer.h>

#include <sstream>

//----------------------------------------------------------------------------
class qKivoNodeAttributeTableWidgetPrivate : public Ui_qKivoNodeAttributeTableWidget
{
public:
  // Not a counted reference: holding the node here does not keep it alive, so code that reads it
  // must accept null.
  vtkWeakPointer<vtkKivoNode> Node;
};

//----------------------------------------------------------------------------
qKivoNodeAttributeTableWidget::qKivoNodeAttributeTableWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoNodeAttributeTableWidgetPrivate)
{
  Q_D(qKivoNodeAttributeTableWidget);
  d->setupUi(this);
  connect(d->AddAttributeButton, SIGNAL(clicked()), d->KivoNodeAttributeTableView,
          SLOT(addAttribute()));
  connect(d->RemoveAttributeButton, SIGNAL(clicked()), d->KivoNodeAttributeTableView,
          SLOT(removeSelectedAttributes()));
}

//----------------------------------------------------------------------------
qKivoNodeAttributeTableWidget::~qKivoNodeAttributeTableWidget() = default;

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeAttributeTableWidget::kivoNode() const
{
  Q_D(const qKivoNodeAttributeTableWidget);
  return d->Node;
}

//----------------------------------------------------------------------------
qKivoNodeAttributeTableView* qKivoNodeAttributeTableWidget::tableView() const
{
  Q_D(const qKivoNodeAttributeTableWidget);
  return d->KivoNodeAttributeTableView;
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidget::setKivoNode(vtkKivoNode* node)
{
  Q_D(qKivoNodeAttributeTableWidget);
  d->KivoNodeAttributeTableView->setInspectedNode(node);
  // The printed state shows the node's references too.
  for (unsigned long event : { static_cast<unsigned long>(vtkCommand::ModifiedEvent),
                               static_cast<unsigned long>(vtkKivoNode::ReferenceAddedEvent),
                               static_cast<unsigned long>(vtkKivoNode::ReferenceModifiedEvent),
                               static_cast<unsigned long>(vtkKivoNode::ReferenceRemovedEvent) })
  {
    // Moves the observation from the old node to the new one, so d->Node must keep the old node
    // until the last reconnect is done; assigned earlier, the old node's events would still arrive
    // here.
    this->qvtkReconnect(d->Node, node, event, SLOT(updateWidgetFromKivo()));
  }
  this->qvtkReconnect(d->Node, node, vtkCommand::DeleteEvent, SLOT(onNodeDeleted()));
  d->Node = node;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidget::onNodeDeleted()
{
  Q_D(qKivoNodeAttributeTableWidget);
  // Weak references let go only after the deletion observers ran.
  d->Node = nullptr;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidget::updateWidgetFromKivo()
{
  Q_D(qKivoNodeAttributeTableWidget);
  // Nothing is printed while hidden, which leaves the label out of date until showEvent calls this
  // again.
  if (!this->isVisible())
  {
    return;
  }
  if (!d->Node)
  {
    d->NodeInformationGroupBox->setVisible(false);
    d->KivoNodeInfoLabel->clear();
    return;
  }
  d->NodeInformationGroupBox->setVisible(true);
  std::stringstream state;
  d->Node->PrintSelf(state, vtkIndent(0));
  d->KivoNodeInfoLabel->setText(QString::fromStdString(state.str()));
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidget::showEvent(QShowEvent* event)
{
  this->Superclass::showEvent(event);
  // isVisible() is already true inside a show event, so this refresh is not skipped.
  this->updateWidgetFromKivo();
}

#include "moc_qKivoNodeAttributeTableWidget.cpp"
