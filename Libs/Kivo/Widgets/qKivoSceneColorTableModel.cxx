/*
 * Puts colour preview icons in the rows of the category model. Refreshing a node's first cell runs
 * the scene model's refresh, then lets updateGradientFromNode() bring the cached strip for the
 * node's ID up to date, and sets that strip as the cell's decoration when it was remade or the
 * cell has no icon yet. The cache keeps a strip together with the modification time of the colour
 * map it was painted from, which tells a later refresh whether to repaint.
 */
#include "qKivoSceneColorTableModel.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>

#include <ctkVTKImageUtils.h>

#include <vtkKivoColorNode.h>
#include <vtkScalarsToColors.h>

class qKivoSceneColorTableModelPrivate
{
public:
  struct ColorGradient
  {
    ColorGradient()
      : Preview(50, 31)
    {
      // A QPixmap made with a size has undefined content until it is filled.
      this->Preview.fill(Qt::transparent);
    }
    void updatePixmap(vtkScalarsToColors* colorMap);

    vtkMTimeType ModifiedTime = 0;
    QPixmap Preview;
  };

  QHash<QString, ColorGradient> GradientCache;
};

//----------------------------------------------------------------------------
void qKivoSceneColorTableModelPrivate::ColorGradient::updatePixmap(vtkScalarsToColors* colorMap)
{
  // Without colours the strip and its time stay as they were, so the next call tries again.
  if (!colorMap || colorMap->GetNumberOfAvailableColors() <= 0)
  {
    return;
  }
  // The new strip is asked for at the old one's size, so it stays 50 by 31.
  this->Preview =
    QPixmap::fromImage(ctk::scalarsToColorsImage(colorMap, this->Preview.size()), Qt::AutoColor);
  this->ModifiedTime = colorMap->GetMTime();
}

//----------------------------------------------------------------------------
qKivoSceneColorTableModel::qKivoSceneColorTableModel(QObject* parent)
  : qKivoSceneCategoryModel(parent)
  , d_ptr(new qKivoSceneColorTableModelPrivate)
{
}

//----------------------------------------------------------------------------
qKivoSceneColorTableModel::~qKivoSceneColorTableModel() = default;

//----------------------------------------------------------------------------
bool qKivoSceneColorTableModel::updateGradientFromNode(vtkKivoColorNode* node) const
{
  Q_D(const qKivoSceneColorTableModel);
  if (!node || !node->GetID())
  {
    return false;
  }
  const QString nodeID = QString::fromUtf8(node->GetID());
  auto& cache = const_cast<qKivoSceneColorTableModelPrivate*>(d)->GradientCache;
  // Asked before operator[], which inserts a missing entry.
  const bool existed = cache.contains(nodeID);
  qKivoSceneColorTableModelPrivate::ColorGradient& gradient = cache[nodeID];
  vtkScalarsToColors* colorMap = node->GetScalarsToColors();
  if (!colorMap)
  {
    return false;
  }
  // A strip painted at time 120 is kept while the map is at 120 and repainted once it is at 121.
  if (existed && gradient.ModifiedTime >= colorMap->GetMTime())
  {
    return false;
  }
  if (node->GetName() && strcmp(node->GetName(), "UserDefined") == 0)
  {
    return false;
  }
  gradient.updatePixmap(colorMap);
  return true;
}

//----------------------------------------------------------------------------
void qKivoSceneColorTableModel::updateItemFromNode(QStandardItem* item, vtkKivoNode* node,
                                                   int column)
{
  Q_D(qKivoSceneColorTableModel);
  // The scene model's refresh, not the category model's: a colour node stays
  // under the row it was inserted in.
  this->qKivoSceneModel::updateItemFromNode(item, node, column);
  if (!node || column != 0 || !node->IsA("vtkKivoColorNode"))
  {
    return;
  }
  const bool remade = this->updateGradientFromNode(static_cast<vtkKivoColorNode*>(node));
  // A cell without an icon takes the cached strip even when nothing was repainted.
  if (!remade && !item->data(Qt::DecorationRole).value<QIcon>().isNull())
  {
    return;
  }
  const QString nodeID = QString::fromUtf8(node->GetID());
  item->setData(QIcon(d->GradientCache[nodeID].Preview), Qt::DecorationRole);
}

#include "moc_qKivoSceneColorTableModel.cpp"
