/*
 * Shows and edits the display properties of nodes arranged in a hierarchy. Flags, refresh and
 * write-back all work on the display node found by displayNode(), since colour and opacity live
 * there and not on the row's own node, and they leave the rest to the hierarchy model. An edit
 * runs from the cell through updateNodeFromItemData() to the display node; for displayable nodes
 * the change comes back through the event connected in observeNode(). The write-back compares
 * before it sets, so a plain refresh is not stored as an edit.
 */
#include "qKivoSceneDisplayableModel.h"
#include "qKivoSceneHierarchyModel_p.h"

#include <QColor>

#include <vtkKivoDisplayNode.h>
#include <vtkKivoDisplayableHierarchyNode.h>
#include <vtkKivoDisplayableNode.h>

class qKivoSceneDisplayableModelPrivate : public qKivoSceneHierarchyModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoSceneDisplayableModel);

public:
  explicit qKivoSceneDisplayableModelPrivate(qKivoSceneDisplayableModel& object)
    : qKivoSceneHierarchyModelPrivate(object)
  {
  }

  // Runs from the model's constructor body, because it calls setVisibilityColumn() on the model,
  // whose base class must be complete by then.
  void init() override;
  vtkKivoHierarchyNode* CreateHierarchyNode() const override;
  /// The display node whose colour, opacity and visibility the row shows.
  vtkKivoDisplayNode* displayNode(vtkKivoNode* node) const;

  int ColorColumn = -1;
  int OpacityColumn = -1;
};

//----------------------------------------------------------------------------
void qKivoSceneDisplayableModelPrivate::init()
{
  Q_Q(qKivoSceneDisplayableModel);
  // The name column also carries the visibility.
  q->setVisibilityColumn(q->nameColumn());
}

//----------------------------------------------------------------------------
vtkKivoHierarchyNode* qKivoSceneDisplayableModelPrivate::CreateHierarchyNode() const
{
  // New() hands its reference to the caller, which must Delete() it. reparent() calls this
  // override, so nodes moved in this model get a displayable hierarchy node.
  return vtkKivoDisplayableHierarchyNode::New();
}

//----------------------------------------------------------------------------
vtkKivoDisplayNode* qKivoSceneDisplayableModelPrivate::displayNode(vtkKivoNode* node) const
{
  if (!node)
  {
    return nullptr;
  }
  // A display node answers for itself; the other two kinds hand out the one they refer to.
  // Anything else ends at null, which the callers test for before they touch colour or opacity.
  if (vtkKivoDisplayNode* displayNode = vtkKivoDisplayNode::SafeDownCast(node))
  {
    return displayNode;
  }
  if (vtkKivoDisplayableNode* displayableNode = vtkKivoDisplayableNode::SafeDownCast(node))
  {
    return displayableNode->GetDisplayNode();
  }
  if (vtkKivoDisplayableHierarchyNode* hierarchyNode =
        vtkKivoDisplayableHierarchyNode::SafeDownCast(node))
  {
    return hierarchyNode->GetDisplayNode();
  }
  return nullptr;
}

//----------------------------------------------------------------------------
qKivoSceneDisplayableModel::qKivoSceneDisplayableModel(QObject* parent)
  : qKivoSceneDisplayableModel(new qKivoSceneDisplayableModelPrivate(*this), parent)
{
}

//----------------------------------------------------------------------------
qKivoSceneDisplayableModel::qKivoSceneDisplayableModel(qKivoSceneDisplayableModelPrivate* pimpl,
                                                       QObject* parent)
  : qKivoSceneHierarchyModel(pimpl, parent)
{
  // init() is virtual, so a private class derived from this one has its own version run here,
  // before the derived model's constructor body.
  Q_D(qKivoSceneDisplayableModel);
  d->init();
}

//----------------------------------------------------------------------------
qKivoSceneDisplayableModel::~qKivoSceneDisplayableModel() = default;

//----------------------------------------------------------------------------
int qKivoSceneDisplayableModel::colorColumn() const
{
  Q_D(const qKivoSceneDisplayableModel);
  return d->ColorColumn;
}

//----------------------------------------------------------------------------
void qKivoSceneDisplayableModel::setColorColumn(int column)
{
  Q_D(qKivoSceneDisplayableModel);
  // Stored before updateColumnCount(), so that the recount sees the new column.
  d->ColorColumn = column;
  this->updateColumnCount();
}

//----------------------------------------------------------------------------
int qKivoSceneDisplayableModel::opacityColumn() const
{
  Q_D(const qKivoSceneDisplayableModel);
  return d->OpacityColumn;
}

//----------------------------------------------------------------------------
void qKivoSceneDisplayableModel::setOpacityColumn(int column)
{
  Q_D(qKivoSceneDisplayableModel);
  d->OpacityColumn = column;
  this->updateColumnCount();
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSceneDisplayableModel::parentNode(vtkKivoNode* node) const
{
  // A parent that is not a displayable hierarchy node becomes null, so its child counts as having
  // no parent in this model.
  return vtkKivoDisplayableHierarchyNode::SafeDownCast(
    this->qKivoSceneHierarchyModel::parentNode(node));
}

//----------------------------------------------------------------------------
bool qKivoSceneDisplayableModel::canBeAChild(vtkKivoNode* node) const
{
  // IsA() accepts derived classes too.
  return node &&
         (node->IsA("vtkKivoDisplayableNode") || node->IsA("vtkKivoDisplayableHierarchyNode"));
}

//----------------------------------------------------------------------------
bool qKivoSceneDisplayableModel::canBeAParent(vtkKivoNode* node) const
{
  return this->canBeAChild(node);
}

//----------------------------------------------------------------------------
void qKivoSceneDisplayableModel::observeNode(vtkKivoNode* node)
{
  this->qKivoSceneHierarchyModel::observeNode(node);
  if (node && node->IsA("vtkKivoDisplayableNode"))
  {
    // Colour and opacity are kept on the display node, so a change to them is announced here by
    // this event and not by the displayable node's own modification. The unique connection keeps a
    // repeated call for the same node from handling each event twice.
    this->qvtkConnect(node, vtkKivoDisplayableNode::DisplayModifiedEvent,
                      SLOT(onKivoNodeModified(vtkObject*)), 0.0f, Qt::UniqueConnection);
  }
}

//----------------------------------------------------------------------------
Qt::ItemFlags qKivoSceneDisplayableModel::nodeFlags(vtkKivoNode* node, int column) const
{
  Q_D(const qKivoSceneDisplayableModel);
  Qt::ItemFlags flags = this->qKivoSceneHierarchyModel::nodeFlags(node, column);
  // As init() puts the visibility in the name column, a node with a display node gets an editable
  // name cell unless the columns are changed later. Without a display node the base flags stand.
  if (d->displayNode(node) &&
      (column == this->colorColumn() || column == this->visibilityColumn() ||
       column == this->opacityColumn()))
  {
    flags |= Qt::ItemIsEditable;
  }
  return flags;
}

//----------------------------------------------------------------------------
void qKivoSceneDisplayableModel::updateItemDataFromNode(QStandardItem* item, vtkKivoNode* node,
                                                        int column)
{
  Q_D(qKivoSceneDisplayableModel);
  vtkKivoDisplayNode* displayNode = d->displayNode(node);
  if (displayNode && column == this->colorColumn())
  {
    const double* color = displayNode->GetColor();
    // Opacity goes in as alpha, so one cell carries both: colour (1, 0, 0) at opacity 0.5 becomes
    // half-transparent red. updateNodeFromItemData() takes the two apart again.
    item->setData(QColor::fromRgbF(color[0], color[1], color[2], displayNode->GetOpacity()),
                  Qt::DecorationRole);
    item->setToolTip(tr("Color"));
  }
  if (displayNode && column == this->opacityColumn())
  {
    // QStandardItem keeps display and edit text as one value, so this is also the text
    // updateNodeFromItemData() reads by the edit role. An opacity of 0.5 is written as 0.50.
    item->setData(QString::number(displayNode->GetOpacity(), 'f', 2), Qt::DisplayRole);
    item->setToolTip(tr("Opacity"));
  }
  this->qKivoSceneHierarchyModel::updateItemDataFromNode(item, node, column);
}

//----------------------------------------------------------------------------
void qKivoSceneDisplayableModel::updateNodeFromItemData(vtkKivoNode* node, QStandardItem* item)
{
  Q_D(qKivoSceneDisplayableModel);
  vtkKivoDisplayNode* displayNode = d->displayNode(node);
  if (item->column() == this->colorColumn())
  {
    const QColor color = item->data(Qt::DecorationRole).value<QColor>();
    // A cell that holds no colour gives an invalid QColor and changes nothing.
    if (color.isValid() && displayNode)
    {
      // Colour and opacity are set as one change: notification waits for EndModify(), which is
      // given the former state so that an enclosing StartModify() stays in force.
      const int wasModifying = displayNode->StartModify();
      const double* current = displayNode->GetColor();
      // The node's values go through QColor before the comparison, as the cell's did, because
      // QColor rounds its channels. Comparing the raw doubles could find a difference in an
      // untouched cell and write the rounded value back.
      const QColor currentColor =
        QColor::fromRgbF(current[0], current[1], current[2], displayNode->GetOpacity());
      if (color != currentColor)
      {
        displayNode->SetColor(color.redF(), color.greenF(), color.blueF());
        displayNode->SetOpacity(color.alphaF());
      }
      displayNode->EndModify(wasModifying);
    }
  }
  if (item->column() == this->opacityColumn())
  {
    const QString text = item->data(Qt::EditRole).toString();
    // Compared in the two-decimal form the cell shows: an opacity of 0.333 appears as 0.33, and
    // leaving that text alone keeps 0.333, where converting it would store 0.33.
    if (!text.isEmpty() && displayNode &&
        text != QString::number(displayNode->GetOpacity(), 'f', 2))
    {
      displayNode->SetOpacity(text.toDouble());
    }
  }
  this->qKivoSceneHierarchyModel::updateNodeFromItemData(node, item);
}

//----------------------------------------------------------------------------
int qKivoSceneDisplayableModel::maxColumnId() const
{
  Q_D(const qKivoSceneDisplayableModel);
  // A column at -1 does not raise the maximum: with 1 from the base, colour 2 and opacity -1 the
  // answer is 2.
  return qMax(this->qKivoSceneHierarchyModel::maxColumnId(),
              qMax(d->ColorColumn, d->OpacityColumn));
}

#include "moc_qKivoSceneDisplayableModel.cpp"
