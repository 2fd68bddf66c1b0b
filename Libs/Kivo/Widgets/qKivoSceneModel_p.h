#ifndef qKivoSceneModel_p_h
#define qKivoSceneModel_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the scene model
// and its subclasses and may change without notice.
//

#include "qKivoSceneModel.h"

#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QSet>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class vtkCallbackCommand;

class QKIVOWIDGETS_EXPORT qKivoSceneModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoSceneModel);

protected:
  qKivoSceneModel* const q_ptr;

public:
  explicit qKivoSceneModelPrivate(qKivoSceneModel& object);
  virtual ~qKivoSceneModelPrivate();

  void init();
  /// Applies ListenMode to the node rows under the scene item.
  void listenNodeModifiedEvent();

  /// Inserts the node at \a row among the node rows of its parent (clamped
  /// before the post items), inserting a missing parent row first.
  QStandardItem* insertNode(vtkKivoNode* node, int row);
  /// Every cell of the row filed under \a nodeID.
  QModelIndexList indexes(const QString& nodeID) const;
  /// The same, found through the node's cached row when that row carries \a nodeID.
  QModelIndexList indexes(vtkKivoNode* node, const QString& nodeID) const;
  /// The column-0 index of the first row filed under \a nodeID, looked up through the node's
  /// cached row first; the cache follows the answer.
  QModelIndex rowIndex(vtkKivoNode* node, const QString& nodeID) const;

  ///@{
  /// Keep IndexCache in step with the rows: rows leaving the model (with the rows under them)
  /// leave their nodes known but without a row, and a known node's row coming back (inModel)
  /// is found again.
  void trackRows(const QModelIndex& parent, int first, int last, bool inModel);
  void forgetAllRows();
  ///@}

  QStringList extraItems(QStandardItem* parent, const QString& kind) const;
  void insertExtraItem(int row, QStandardItem* parent, const QString& text, const QString& kind,
                       const Qt::ItemFlags& flags);
  void removeAllExtraItems(QStandardItem* parent, QString kind);
  bool isExtraItem(const QStandardItem* item) const;
  /// Inserts the row among the node rows of \a parent, never among its extra
  /// rows.
  void reparentItems(QList<QStandardItem*>& rowItems, int position, QStandardItem* parent);

  ///@{
  /// States of the mirrored scene.
  bool isClosing() const;
  bool isImporting() const;
  bool isLazyBatch() const;
  ///@}

  vtkSmartPointer<vtkCallbackCommand> SceneObserver;
  qKivoSceneModel::NodeTypes ListenMode = qKivoSceneModel::NoNodes;
  bool LazyUpdate = false;
  /// -1 when idle; while a cell is filled, the item changes it caused.
  int PendingItemChanges = -1;
  int NameColumn = -1;
  int IDColumn = -1;
  int CheckableColumn = -1;
  int VisibilityColumn = -1;
  int ToolTipNameColumn = -1;
  int ExtraItemColumn = 0;

  QIcon VisibleOnIcon;
  QIcon VisibleOffIcon;
  QIcon PartlyVisibleIcon;

  vtkWeakPointer<vtkKivoScene> Scene;
  /// The column-0 cell changed last while a drop is inserted; persistent so
  /// that a row removed before the delayed write-back is not touched.
  QPersistentModelIndex DropPendingItem;
  QList<vtkKivoNode*> NodesBeingDragged;
  QList<vtkKivoNode*> NodesToReposition;
  QList<QList<QStandardItem*>> DetachedRows;
  /// The column-0 item of every node row inserted; null while the node's row is out of the
  /// model. Items rather than persistent indexes: the model would update every persistent
  /// index at each row inserted or removed above them.
  QHash<vtkKivoNode*, QStandardItem*> IndexCache;
  /// The nodes whose modified and ID-changed events the model observes: the proxies ask for
  /// the observation each time they filter a row, and a look-up here is cheaper than one
  /// among the model's connections.
  QSet<vtkKivoNode*> ObservedNodes;
};

#endif
