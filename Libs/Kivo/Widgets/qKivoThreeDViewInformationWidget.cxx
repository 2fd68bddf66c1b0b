/*
 * Shows one view node in a small form and writes the user's group edits back to it. Setting a node
 * moves the ModifiedEvent observation from the old node to the new one and then fills the form, so
 * later changes to the node arrive through the same refresh. Edits travel the other way, from the
 * spin box signal through setViewGroup() into the node. The private object is a QObject because
 * its refresh is the slot the observer calls.
 */
#include "qKivoThreeDViewInformationWidget.h"

#include "ui_qKivoThreeDViewInformationWidget.h"

#include <ctkVTKObjectEventsObserver.h>

#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkKivoViewNode.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoThreeDViewInformationWidgetPrivate
  : public QObject
  , public Ui_qKivoThreeDViewInformationWidget
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoThreeDViewInformationWidget);

protected:
  qKivoThreeDViewInformationWidget* const q_ptr;

public:
  explicit qKivoThreeDViewInformationWidgetPrivate(qKivoThreeDViewInformationWidget& object)
    : q_ptr(&object)
  {
  }

  void init();

  ctkVTKObjectEventsObserver* Observer = nullptr;
  // Weak, so the form does not keep the node alive; the pointer turns null when the node is
  // deleted, which is why it is tested before use.
  vtkWeakPointer<vtkKivoViewNode> ViewNode;

public Q_SLOTS:
  /// Shows the node without writing to it.
  void updateWidgetFromKivoViewNode();
};

//----------------------------------------------------------------------------
void qKivoThreeDViewInformationWidgetPrivate::init()
{
  Q_Q(qKivoThreeDViewInformationWidget);
  // Creates the spin box, so it must come before the connection below.
  this->setupUi(q);
  this->Observer = new ctkVTKObjectEventsObserver(q);
  QObject::connect(this->ViewGroupSpinBox, SIGNAL(valueChanged(int)), q, SLOT(setViewGroup(int)));
}

//----------------------------------------------------------------------------
void qKivoThreeDViewInformationWidgetPrivate::updateWidgetFromKivoViewNode()
{
  Q_Q(qKivoThreeDViewInformationWidget);
  vtkKivoViewNode* node = this->ViewNode;
  // Without a node the fields keep their last contents and are only greyed out.
  q->setEnabled(node != nullptr);
  if (!node)
  {
    return;
  }
  const char* layoutName = node->GetLayoutName();
  this->LayoutNameLineEdit->setText(layoutName ? QString::fromUtf8(layoutName) : QString());
  // A group outside the spin box's range is shown clamped; the blocker keeps the clamped
  // value from being written back, so that showing a node never changes it.
  const QSignalBlocker blocker(this->ViewGroupSpinBox);
  this->ViewGroupSpinBox->setValue(node->GetViewGroup());
}

//----------------------------------------------------------------------------
qKivoThreeDViewInformationWidget::qKivoThreeDViewInformationWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoThreeDViewInformationWidgetPrivate(*this))
{
  Q_D(qKivoThreeDViewInformationWidget);
  d->init();
  // init() does no refresh, so the disabled state that matches a null node is set here.
  this->setEnabled(false);
}

//----------------------------------------------------------------------------
qKivoThreeDViewInformationWidget::~qKivoThreeDViewInformationWidget() = default;

//----------------------------------------------------------------------------
vtkKivoViewNode* qKivoThreeDViewInformationWidget::kivoViewNode() const
{
  Q_D(const qKivoThreeDViewInformationWidget);
  return d->ViewNode;
}

//----------------------------------------------------------------------------
void qKivoThreeDViewInformationWidget::setKivoViewNode(vtkKivoNode* newNode)
{
  this->setKivoViewNode(vtkKivoViewNode::SafeDownCast(newNode));
}

//----------------------------------------------------------------------------
void qKivoThreeDViewInformationWidget::setKivoViewNode(vtkKivoViewNode* newNode)
{
  Q_D(qKivoThreeDViewInformationWidget);
  if (newNode == d->ViewNode)
  {
    return;
  }
  // Needs the old node to drop its connection, so it must run before ViewNode is overwritten.
  d->Observer->addConnection(d->ViewNode, newNode, vtkCommand::ModifiedEvent, d,
                             SLOT(updateWidgetFromKivoViewNode()));
  d->ViewNode = newNode;
  // The observer reports only later changes; the current values are fetched here.
  d->updateWidgetFromKivoViewNode();
}

//----------------------------------------------------------------------------
void qKivoThreeDViewInformationWidget::setViewGroup(int viewGroup)
{
  Q_D(qKivoThreeDViewInformationWidget);
  // If the setter fires ModifiedEvent, the refresh runs inside this call, and its signal blocker
  // ends the round trip there.
  if (d->ViewNode)
  {
    d->ViewNode->SetViewGroup(viewGroup);
  }
}

#include "moc_qKivoThreeDViewInformationWidget.cpp"
#include "qKivoThreeDViewInformationWidget.moc"
