/*
 * Puts a check box on the rows of nodes in a node combo box and translates between checked rows
 * and nodes. During construction the base class calls init(), which installs a
 * ctkCheckableComboBox; setModel() watches each model it is given for new rows, and
 * prepareNodeRows() gives them an unchecked box. Queries and changes of a check state go from node
 * to ID to row index and on to the combo box, while the flags and the first check state are
 * written to the scene model's items. The destructor cuts the links to the models before the
 * private object goes.
 */
#include "qKivoCheckableNodeComboBox.h"
#include "qKivoCheckableNodeComboBox_p.h"

#include "qKivoSceneModel.h"

#include <ctkCheckableComboBox.h>

#include <QStandardItem>

#include <vtkKivoNode.h>

//----------------------------------------------------------------------------
qKivoCheckableNodeComboBoxPrivate::qKivoCheckableNodeComboBoxPrivate(
  qKivoCheckableNodeComboBox& object)
  : qKivoNodeComboBoxPrivate(object)
{
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxPrivate::init(QAbstractItemModel* model)
{
  // Called from the base class's constructor: the object is not a checkable
  // combo box yet, so only the base class's interface is used here.
  qKivoNodeComboBox* const q = this->q_ptr;
  // No parent: the layout adopts it.
  this->ComboBox = new ctkCheckableComboBox;
  // ComboBox must be set by now, since setModel() works on it through checkableComboBox().
  this->qKivoNodeComboBoxPrivate::init(model);
  q->setAddEnabled(false);
  q->setRemoveEnabled(false);
  q->setEditEnabled(false);
  q->setRenameEnabled(false);
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxPrivate::setModel(QAbstractItemModel* model)
{
  qKivoNodeComboBox* const q = this->q_ptr;
  if (model)
  {
    this->checkableComboBox()->setCheckableModel(model);
    // A model may be set more than once, and a second connection would prepare its rows twice:
    // after A, B, A, model A is still connected once. A destroyed model's entry turns null, so a
    // new model at the same address isn't mistaken for it.
    if (!this->PreparedModels.contains(model))
    {
      this->PreparedModels << model;
      // Before the base class's connections: receivers of nodeAdded find the
      // row checkable already.
      QObject::connect(model, &QAbstractItemModel::rowsInserted, q,
                       [this, model](const QModelIndex& parent, int start, int end)
                       { this->prepareNodeRows(model, parent, start, end); });
    }
  }
  // Runs for a null model too, which skips just the check box part above.
  this->qKivoNodeComboBoxPrivate::setModel(model);
}

//----------------------------------------------------------------------------
ctkCheckableComboBox* qKivoCheckableNodeComboBoxPrivate::checkableComboBox() const
{
  // Null if ComboBox is of another type. The callers use the result directly, so a subclass must
  // keep a ctkCheckableComboBox there.
  return qobject_cast<ctkCheckableComboBox*>(this->ComboBox);
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBoxPrivate::prepareNodeRows(QAbstractItemModel* model,
                                                        const QModelIndex& parent, int start,
                                                        int end)
{
  const qKivoNodeComboBox* const q = this->q_ptr;
  qKivoSceneModel* sceneModel = q->sceneModel();
  if (!sceneModel)
  {
    return;
  }
  for (int row = start; row <= end; ++row)
  {
    const QModelIndex index = model->index(row, 0, parent);
    // The index belongs to the given model but the item to the scene model, so the node is the
    // link between them.
    QStandardItem* item = sceneModel->itemFromNode(this->kivoNodeFromIndex(index));
    // Rows without an item are passed over. A row that has a state keeps it, so a checked node
    // isn't unchecked when its row is seen again.
    if (item && !item->data(Qt::CheckStateRole).isValid())
    {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // A valid check state is what makes a view draw the box; the flag alone lets the user toggle
      // it.
      item->setData(Qt::Unchecked, Qt::CheckStateRole);
    }
    // Rows of a whole branch arrive with their parent.
    if (model->hasChildren(index))
    {
      // The range is inclusive: three children give rows 0 to 2.
      this->prepareNodeRows(model, index, 0, model->rowCount(index) - 1);
    }
  }
}

//----------------------------------------------------------------------------
qKivoCheckableNodeComboBox::qKivoCheckableNodeComboBox(QWidget* parent)
  : qKivoCheckableNodeComboBox(new qKivoCheckableNodeComboBoxPrivate(*this), parent)
{
}

//----------------------------------------------------------------------------
qKivoCheckableNodeComboBox::qKivoCheckableNodeComboBox(qKivoCheckableNodeComboBoxPrivate* pimpl,
                                                       QWidget* parent)
  : qKivoNodeComboBox(pimpl, parent)
{
  // The base constructor has run init() by now, so the checkable combo box exists.
  Q_D(qKivoCheckableNodeComboBox);
  connect(d->checkableComboBox(), SIGNAL(checkedIndexesChanged()), this,
          SIGNAL(checkedNodesChanged()));
}

//----------------------------------------------------------------------------
qKivoCheckableNodeComboBox::~qKivoCheckableNodeComboBox()
{
  Q_D(qKivoCheckableNodeComboBox);
  // The models may outlive the private object (they go with the widget's
  // children): nothing of theirs may reach it any more.
  for (QAbstractItemModel* model : d->PreparedModels)
  {
    if (model)
    {
      // This widget is the lambda's context object, so the lambda goes along with the other
      // connections from the model to this widget.
      disconnect(model, nullptr, this, nullptr);
    }
  }
}

//----------------------------------------------------------------------------
QList<vtkKivoNode*> qKivoCheckableNodeComboBox::checkedNodes() const
{
  Q_D(const qKivoCheckableNodeComboBox);
  QList<vtkKivoNode*> nodes;
  for (const QModelIndex& index : d->checkableComboBox()->checkedIndexes())
  {
    // A checked row that stands for no node is left out.
    if (vtkKivoNode* node = d->kivoNodeFromIndex(index))
    {
      nodes << node;
    }
  }
  return nodes;
}

//----------------------------------------------------------------------------
QList<vtkKivoNode*> qKivoCheckableNodeComboBox::uncheckedNodes() const
{
  QList<vtkKivoNode*> nodes = this->nodes();
  for (vtkKivoNode* checked : this->checkedNodes())
  {
    // Removing keeps the order of the rest: A, B, C with B checked gives A, C.
    nodes.removeAll(checked);
  }
  return nodes;
}

//----------------------------------------------------------------------------
bool qKivoCheckableNodeComboBox::allChecked() const
{
  Q_D(const qKivoCheckableNodeComboBox);
  return d->checkableComboBox()->allChecked();
}

//----------------------------------------------------------------------------
bool qKivoCheckableNodeComboBox::noneChecked() const
{
  Q_D(const qKivoCheckableNodeComboBox);
  return d->checkableComboBox()->noneChecked();
}

//----------------------------------------------------------------------------
Qt::CheckState qKivoCheckableNodeComboBox::checkState(vtkKivoNode* node) const
{
  Q_D(const qKivoCheckableNodeComboBox);
  // A null node and a node without an ID are both looked up by an empty string.
  const QModelIndexList indexes =
    d->indexesFromKivoNodeID(node && node->GetID() ? QString::fromUtf8(node->GetID()) : QString());
  if (indexes.isEmpty())
  {
    return Qt::Unchecked;
  }
  return d->checkableComboBox()->checkState(indexes.first());
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBox::setCheckState(vtkKivoNode* node, Qt::CheckState check)
{
  Q_D(qKivoCheckableNodeComboBox);
  const QModelIndexList indexes =
    d->indexesFromKivoNodeID(node && node->GetID() ? QString::fromUtf8(node->GetID()) : QString());
  if (indexes.isEmpty())
  {
    return;
  }
  d->checkableComboBox()->setCheckState(indexes.first(), check);
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBox::setUserCheckable(vtkKivoNode* node, bool userCheckable)
{
  qKivoSceneModel* sceneModel = this->sceneModel();
  QStandardItem* item = sceneModel ? sceneModel->itemFromNode(node) : nullptr;
  if (!item)
  {
    return;
  }
  // Starts from the present flags so that just this one changes; the item's check state stays as
  // it is.
  Qt::ItemFlags flags = item->flags();
  flags.setFlag(Qt::ItemIsUserCheckable, userCheckable);
  item->setFlags(flags);
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBox::check(vtkKivoNode* node)
{
  this->setCheckState(node, Qt::Checked);
}

//----------------------------------------------------------------------------
void qKivoCheckableNodeComboBox::uncheck(vtkKivoNode* node)
{
  this->setCheckState(node, Qt::Unchecked);
}

#include "moc_qKivoCheckableNodeComboBox.cpp"
