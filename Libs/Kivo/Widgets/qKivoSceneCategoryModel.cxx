/*
 * Arranges a scene's nodes in a tree: nodes sharing a Category attribute sit under a common row,
 * those without one directly under the scene item. insertNode() creates category rows on demand;
 * they are marked by the word category in NodeIDRole, which isANode(), categoryCount() and
 * itemFromCategory() test. Attribute and tree follow each other: updateItemFromNode() moves a row
 * to the category its node names, and updateNodeFromItem() writes the attribute from the row's
 * parent.
 */
#include "qKivoSceneCategoryModel.h"
#include "qKivoSceneModel_p.h"

#include <vtkKivoNode.h>
#include <vtkKivoScene.h>

namespace
{
const char* const CategoryAttribute = "Category";

QString nodeCategory(vtkKivoNode* node)
{
  const char* category = node->GetAttribute(CategoryAttribute);
  // A missing attribute and an empty one both mean no category.
  return category ? QString::fromUtf8(category) : QString();
}
} // namespace

class qKivoSceneCategoryModelPrivate : public qKivoSceneModelPrivate
{
public:
  explicit qKivoSceneCategoryModelPrivate(qKivoSceneCategoryModel& object)
    : qKivoSceneModelPrivate(object)
  {
  }
};

//----------------------------------------------------------------------------
qKivoSceneCategoryModel::qKivoSceneCategoryModel(QObject* parent)
  : qKivoSceneModel(new qKivoSceneCategoryModelPrivate(*this), parent)
{
}

//----------------------------------------------------------------------------
qKivoSceneCategoryModel::qKivoSceneCategoryModel(qKivoSceneCategoryModelPrivate* pimpl,
                                                 QObject* parent)
  : qKivoSceneModel(pimpl, parent)
{
}

//----------------------------------------------------------------------------
qKivoSceneCategoryModel::~qKivoSceneCategoryModel() = default;

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneCategoryModel::itemFromCategory(const QString& category) const
{
  QStandardItem* sceneItem = this->kivoSceneItem();
  if (!sceneItem || category.isEmpty())
  {
    return sceneItem;
  }
  for (int row = 0; row < sceneItem->rowCount(); ++row)
  {
    QStandardItem* child = sceneItem->child(row, 0);
    if (child && child->data(NodeIDRole).toString() == "category" && child->text() == category)
    {
      return child;
    }
  }
  // The scene item stands for a category not found as well as for no category; insertNode() tells
  // the two apart by checking whether the name is empty.
  return sceneItem;
}

//----------------------------------------------------------------------------
int qKivoSceneCategoryModel::categoryCount() const
{
  const QModelIndex sceneIndex = this->kivoSceneIndex();
  if (!sceneIndex.isValid())
  {
    return 0;
  }
  // The -1 asks for all hits. Without the recursive flag, only direct children of the scene item
  // are compared.
  return this
    ->match(this->index(0, 0, sceneIndex), NodeIDRole, QString("category"), -1, Qt::MatchExactly)
    .count();
}

//----------------------------------------------------------------------------
bool qKivoSceneCategoryModel::isANode(const QStandardItem* item) const
{
  // Category rows fill NodeIDRole too, so the value itself has to be checked.
  return this->qKivoSceneModel::isANode(item) && item->data(NodeIDRole).toString() != "category";
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModel::populateScene()
{
  Q_D(qKivoSceneCategoryModel);
  // The rows come out as if each node had just been added: grouped.
  d->NodesToReposition.clear();
  if (!d->Scene)
  {
    return;
  }
  const int count = d->Scene->GetNumberOfNodes();
  for (int n = 0; n < count; ++n)
  {
    this->insertNode(d->Scene->GetNthNode(n));
  }
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneCategoryModel::insertNode(vtkKivoNode* node)
{
  // A node already in the tree keeps its row, so a repeated call adds nothing.
  if (QStandardItem* item = this->itemFromNode(node))
  {
    return item;
  }
  const QString category = nodeCategory(node);
  QStandardItem* parentItem = this->itemFromCategory(category);
  if (!parentItem)
  {
    return nullptr;
  }
  // A name was given, yet the scene item came back: the category has no row. With one leading item
  // and two categories, the new row is 1 + 2 = 3.
  if (!category.isEmpty() && parentItem == this->kivoSceneItem())
  {
    // New categories go right after the existing ones.
    parentItem =
      this->insertCategory(category, this->preItems(parentItem).count() + this->categoryCount());
    if (!parentItem)
    {
      return nullptr;
    }
  }
  // Goes in ahead of any trailing items: with five children, one of them trailing, the node gets
  // row 4.
  return this->insertNode(node, parentItem,
                          parentItem->rowCount() - this->postItems(parentItem).count());
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModel::updateItemFromNode(QStandardItem* item, vtkKivoNode* node, int column)
{
  this->qKivoSceneModel::updateItemFromNode(item, node, column);
  QStandardItem* parentItem = item->parent();
  QStandardItem* categoryItem = this->itemFromCategory(nodeCategory(node));
  // Nothing to move when the item has no parent or already sits under the right one.
  if (!parentItem || !categoryItem || parentItem == categoryItem)
  {
    return;
  }
  // takeRow() hands over the row's cells without deleting them, and insertRow() gives them back to
  // the model, so pointers to the items stay valid.
  QList<QStandardItem*> row = parentItem->takeRow(item->row());
  categoryItem->insertRow(categoryItem->rowCount() - this->postItems(categoryItem).count(), row);
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModel::updateNodeFromItem(vtkKivoNode* node, QStandardItem* item)
{
  this->qKivoSceneModel::updateNodeFromItem(node, item);
  QStandardItem* parentItem = item->parent();
  if (!parentItem)
  {
    return;
  }
  // Category rows have two cells whatever the model's column count: only the
  // model's columns must be filled.
  const int columns = qMin(parentItem->columnCount(), this->columnCount());
  for (int column = 0; column < columns; ++column)
  {
    // A missing cell means the row is still incomplete, so its parent is not yet taken as the
    // node's category.
    if (!parentItem->child(item->row(), column))
    {
      return;
    }
  }
  const QString category = parentItem == this->kivoSceneItem() ? QString() : parentItem->text();
  // A node moved out of a category gets an empty attribute; one that has neither attribute nor
  // category is left untouched.
  if (node->GetAttribute(CategoryAttribute) || !category.isEmpty())
  {
    node->SetAttribute(CategoryAttribute, category.toUtf8().constData());
  }
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModel::updateItemFromCategory(QStandardItem* item, const QString& category)
{
  item->setData(QString("category"), NodeIDRole);
  // Enabled alone: the row cannot be selected, edited or dragged.
  item->setFlags(Qt::ItemIsEnabled);
  item->setText(category);
}

//----------------------------------------------------------------------------
QStandardItem* qKivoSceneCategoryModel::insertCategory(const QString& category, int row)
{
  QStandardItem* sceneItem = this->kivoSceneItem();
  if (!sceneItem)
  {
    return nullptr;
  }
  QList<QStandardItem*> categoryRow;
  QStandardItem* categoryItem = new QStandardItem;
  // Filled before insertion, so the row already carries its mark when the model announces it.
  this->updateItemFromCategory(categoryItem, category);
  categoryRow << categoryItem;
  QStandardItem* emptyItem = new QStandardItem;
  emptyItem->setFlags(Qt::NoItemFlags);
  categoryRow << emptyItem;
  // The model owns the cells from here on. Duplicate names are not looked for, so callers have to
  // ask itemFromCategory() first.
  sceneItem->insertRow(row, categoryRow);
  return categoryItem;
}

#include "moc_qKivoSceneCategoryModel.cpp"
