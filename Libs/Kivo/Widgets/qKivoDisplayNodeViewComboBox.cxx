/*
 * Keeps the check marks of a list of views and the view IDs of a display node in step. Changes of
 * the node, and views added or about to be removed, run updateWidgetFromKivo(); a change of the
 * check marks runs updateKivoFromWidget(). Since the first also announces changed check marks, a
 * flag shared by the two stops that announcement from being written back to the node.
 */
#include "qKivoDisplayNodeViewComboBox.h"

#include <vtkKivoAbstractViewNode.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoScene.h>
#include <vtkWeakPointer.h>

class qKivoDisplayNodeViewComboBoxPrivate
{
  Q_DECLARE_PUBLIC(qKivoDisplayNodeViewComboBox);

protected:
  qKivoDisplayNodeViewComboBox* const q_ptr;

public:
  explicit qKivoDisplayNodeViewComboBoxPrivate(qKivoDisplayNodeViewComboBox& object)
    : q_ptr(&object)
  {
  }
  void init();

  // Does not keep the node alive and turns null when it is deleted, so the methods test it before
  // use.
  vtkWeakPointer<vtkKivoDisplayNode> DisplayNode;
  // True while check marks are being copied from the node; updateKivoFromWidget() then returns at
  // once.
  bool IsUpdatingWidgetFromKivo = false;
};

//----------------------------------------------------------------------------
void qKivoDisplayNodeViewComboBoxPrivate::init()
{
  Q_Q(qKivoDisplayNodeViewComboBox);
  q->setNodeTypes(QStringList() << "vtkKivoAbstractViewNode");
  q->setBaseName("View");
  QObject::connect(q, SIGNAL(checkedNodesChanged()), q, SLOT(updateKivoFromWidget()));
  QObject::connect(q, SIGNAL(nodeAdded(vtkKivoNode*)), q, SLOT(updateWidgetFromKivo()));
  QObject::connect(q, SIGNAL(nodeAboutToBeRemoved(vtkKivoNode*)), q, SLOT(updateWidgetFromKivo()));
}

//----------------------------------------------------------------------------
qKivoDisplayNodeViewComboBox::qKivoDisplayNodeViewComboBox(QWidget* parent)
  : qKivoCheckableNodeComboBox(parent)
  , d_ptr(new qKivoDisplayNodeViewComboBoxPrivate(*this))
{
  Q_D(qKivoDisplayNodeViewComboBox);
  d->init();
}

//----------------------------------------------------------------------------
qKivoDisplayNodeViewComboBox::~qKivoDisplayNodeViewComboBox() = default;

//----------------------------------------------------------------------------
vtkKivoDisplayNode* qKivoDisplayNodeViewComboBox::kivoDisplayNode() const
{
  Q_D(const qKivoDisplayNodeViewComboBox);
  return d->DisplayNode;
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeViewComboBox::setKivoDisplayNode(vtkKivoNode* displayNode)
{
  this->setKivoDisplayNode(vtkKivoDisplayNode::SafeDownCast(displayNode));
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeViewComboBox::setKivoDisplayNode(vtkKivoDisplayNode* node)
{
  Q_D(qKivoDisplayNodeViewComboBox);
  // Must come before the assignment below, since it needs the old node to disconnect from.
  this->qvtkReconnect(d->DisplayNode, node, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->DisplayNode = node;
  if (!node)
  {
    this->setKivoScene(nullptr);
  }
  else if (node->GetScene())
  {
    // A node that is not in a scene leaves the combo box on its current scene.
    this->setKivoScene(node->GetScene());
  }
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeViewComboBox::updateWidgetFromKivo()
{
  Q_D(qKivoDisplayNodeViewComboBox);
  this->setEnabled(this->kivoScene() != nullptr && d->DisplayNode != nullptr);
  if (!d->DisplayNode)
  {
    return;
  }
  // The previous value is put back at the end, so a nested call does not clear the flag while the
  // outer one is still running.
  const bool wasUpdating = d->IsUpdatingWidgetFromKivo;
  d->IsUpdatingWidgetFromKivo = true;
  bool changed = false;
  {
    // One notification for all the rows, after they are all set.
    const bool wasBlocking = this->blockSignals(true);
    const int count = this->nodeCount();
    for (int i = 0; i < count; ++i)
    {
      vtkKivoNode* viewNode = this->nodeFromIndex(i);
      if (!viewNode)
      {
        continue;
      }
      const Qt::CheckState wanted =
        d->DisplayNode->IsDisplayableInView(viewNode->GetID()) ? Qt::Checked : Qt::Unchecked;
      // Rows that already match are left alone, so a refresh that alters nothing sends no signal.
      if (this->checkState(viewNode) != wanted)
      {
        this->setCheckState(viewNode, wanted);
        changed = true;
      }
    }
    this->blockSignals(wasBlocking);
  }
  if (changed)
  {
    // Sent while the flag is still set: other listeners hear of the change, but this widget does
    // not write it back.
    emit this->checkedNodesChanged();
  }
  d->IsUpdatingWidgetFromKivo = wasUpdating;
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeViewComboBox::updateKivoFromWidget()
{
  Q_D(qKivoDisplayNodeViewComboBox);
  if (!d->DisplayNode || d->IsUpdatingWidgetFromKivo)
  {
    return;
  }
  vtkKivoDisplayNode* displayNode = d->DisplayNode;
  // Holds back the node's modified events until EndModify(). Otherwise the first added ID could
  // trigger updateWidgetFromKivo(), which would reset the check marks still to be read.
  const int wasModifying = displayNode->StartModify();
  // Unchecking the last view therefore selects every view, and the node's modified event then
  // checks all the rows again.
  if (this->allChecked() || this->noneChecked())
  {
    // An empty list shows the node in every view.
    displayNode->RemoveAllViewNodeIDs();
  }
  else
  {
    // With views A, B and C and only C unchecked, A and B are added and C is removed. Adding first
    // means that a switch from C to A does not pass through an empty list, which would stand for
    // every view.
    for (vtkKivoAbstractViewNode* viewNode : this->checkedViewNodes())
    {
      displayNode->AddViewNodeID(viewNode ? viewNode->GetID() : nullptr);
    }
    for (vtkKivoAbstractViewNode* viewNode : this->uncheckedViewNodes())
    {
      displayNode->RemoveViewNodeID(viewNode ? viewNode->GetID() : nullptr);
    }
  }
  displayNode->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
QList<vtkKivoAbstractViewNode*> qKivoDisplayNodeViewComboBox::checkedViewNodes() const
{
  QList<vtkKivoAbstractViewNode*> viewNodes;
  for (vtkKivoNode* node : this->checkedNodes())
  {
    // A failed cast is kept as a null entry, so the list has one entry for each checked node and
    // callers must test for null.
    viewNodes << vtkKivoAbstractViewNode::SafeDownCast(node);
  }
  return viewNodes;
}

//----------------------------------------------------------------------------
QList<vtkKivoAbstractViewNode*> qKivoDisplayNodeViewComboBox::uncheckedViewNodes() const
{
  QList<vtkKivoAbstractViewNode*> viewNodes;
  for (vtkKivoNode* node : this->uncheckedNodes())
  {
    viewNodes << vtkKivoAbstractViewNode::SafeDownCast(node);
  }
  return viewNodes;
}

#include "moc_qKivoDisplayNodeViewComboBox.cpp"
