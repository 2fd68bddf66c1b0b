#ifndef qKivoWidgetsTesting_h
#define qKivoWidgetsTesting_h

// Helpers shared by the tests of the scene-aware widget library.

#include "qKivoSceneModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMimeData>
#include <QScopedPointer>
#include <QStandardItem>
#include <QStringList>
#include <QTest>

#include <ctkVTKObjectEventsObserver.h>

#include <vtkKivoNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

namespace qKivoWidgetsTesting
{
/// Names \a node (just made with New()), adds it to the scene and gives up
/// the caller's reference: the scene holds it.
inline vtkKivoNode* addNode(vtkKivoScene* scene, vtkKivoNode* node, const char* name)
{
  node->SetName(name);
  vtkKivoNode* added = scene->AddNode(node);
  node->Delete();
  return added;
}

/// Adds a new node of the class named \a name; returns the scene's node.
template<class NodeType>
NodeType* addNewNode(vtkKivoScene* scene, const char* name)
{
  vtkNew<NodeType> node;
  node->SetName(name);
  return NodeType::SafeDownCast(scene->AddNode(node));
}

/// Adds a new transformable node of the class named \a name, under
/// \a transform when one is given.
template<class NodeType>
NodeType* addTransformedNode(vtkKivoScene* scene, const char* name,
                             vtkKivoNode* transform = nullptr)
{
  NodeType* added = addNewNode<NodeType>(scene, name);
  if (transform)
  {
    added->SetAndObserveTransformNodeID(transform->GetID());
  }
  return added;
}

/// Every row under \a parent as its path of names ("a/b/c"), depth first.
inline QStringList rowPaths(const QAbstractItemModel* model, const QModelIndex& parent,
                            const QString& prefix = QString())
{
  QStringList paths;
  for (int row = 0; model && row < model->rowCount(parent); ++row)
  {
    const QModelIndex child = model->index(row, 0, parent);
    const QString path = prefix + child.data().toString();
    paths << path;
    paths << rowPaths(model, child, path + "/");
  }
  return paths;
}

/// Every row under \a item as its path of names, depth first.
inline QStringList rowPaths(QStandardItem* item)
{
  return item ? rowPaths(item->model(), item->index()) : QStringList();
}

/// Drags the node's row onto the target's row (null: the scene item) as a
/// view does for a move: drop, remove the source row, wait for the delayed
/// write-back. False when the drop is refused.
inline bool dragAndDrop(qKivoSceneModel& model, vtkKivoNode* node, vtkKivoNode* target)
{
  const QPersistentModelIndex source = model.indexFromNode(node);
  const QModelIndex parent = target ? model.indexFromNode(target) : model.kivoSceneIndex();
  QScopedPointer<QMimeData> data(model.mimeData({ source }));
  if (!model.dropMimeData(data.data(), Qt::MoveAction, -1, 0, parent))
  {
    return false;
  }
  model.removeRow(source.row(), source.parent());
  QTest::qWait(300);
  return true;
}

/// Opens the popup of \a comboBox and clicks its row \a row.
inline void clickPopupRow(QComboBox* comboBox, int row)
{
  comboBox->showPopup();
  QAbstractItemView* view = comboBox->view();
  QTRY_VERIFY(view->isVisible());
  const QRect rect = view->visualRect(comboBox->model()->index(row, 0, comboBox->rootModelIndex()));
  QTest::mouseMove(view->viewport(), rect.center());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

/// Connections of \a widget's own VTK observers to \a event of \a object.
inline int observationsOf(QObject* widget, vtkObject* object, unsigned long event)
{
  int count = 0;
  for (ctkVTKObjectEventsObserver* observer : widget->findChildren<ctkVTKObjectEventsObserver*>())
  {
    count += observer->findConnections(object, event, nullptr, nullptr).size();
  }
  return count;
}
} // namespace qKivoWidgetsTesting

#endif
