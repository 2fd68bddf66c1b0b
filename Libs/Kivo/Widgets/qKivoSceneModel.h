#ifndef qKivoSceneModel_h
#define qKivoSceneModel_h

#include "qKivoWidgetsExport.h"

#include <QStandardItemModel>

#include <ctkVTKObject.h>

class QMimeData;
class vtkKivoNode;
class vtkKivoScene;
class vtkObject;
class qKivoSceneModelPrivate;

/// Mirrors a scene as an item model: a scene row ("Scene") holding one row per
/// node and, before and after the node rows of a parent, "extra items" (text
/// rows such as "None" or a separator). Rows follow the scene's additions and
/// removals; node rows are refreshed when the nodes report themselves
/// modified, and edits made in views (name, check state, visibility, position
/// after a drop) are written back to the nodes.
///
/// The scene is held through a weak reference: a scene deleted first empties
/// the model. The base class shows the nodes flat under the scene item;
/// subclasses nest them by overriding parentNode(), nodeIndex(),
/// canBeAChild(), canBeAParent() and reparent().
///
/// Columns are given by properties; -1 hides the information, and several
/// properties may share a column. Defaults: name 0, extra items 0, the others
/// -1.
class QKIVOWIDGETS_EXPORT qKivoSceneModel : public QStandardItemModel
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(
    NodeTypes listenNodeModifiedEvent READ listenNodeModifiedEvent WRITE setListenNodeModifiedEvent)
  Q_PROPERTY(bool lazyUpdate READ lazyUpdate WRITE setLazyUpdate)
  Q_PROPERTY(int nameColumn READ nameColumn WRITE setNameColumn)
  Q_PROPERTY(int idColumn READ idColumn WRITE setIDColumn)
  Q_PROPERTY(int checkableColumn READ checkableColumn WRITE setCheckableColumn)
  Q_PROPERTY(int visibilityColumn READ visibilityColumn WRITE setVisibilityColumn)
  Q_PROPERTY(int toolTipNameColumn READ toolTipNameColumn WRITE setToolTipNameColumn)
  Q_PROPERTY(int extraItemColumn READ extraItemColumn WRITE setExtraItemColumn)
public:
  typedef QStandardItemModel Superclass;
  explicit qKivoSceneModel(QObject* parent = nullptr);
  ~qKivoSceneModel() override;

  enum ItemDataRole
  {
    /// The node's ID; "scene" on the scene item, the extra-item kind on extra
    /// items.
    NodeIDRole = Qt::UserRole + 1,
    /// The node's (or scene's) address as a qlonglong.
    NodeAddressRole,
    /// On a parent with extra rows: kind ("preItem", "postItem") -> texts.
    ExtraItemsMapRole,
    /// -1 no visibility, 0 hidden, 1 visible, 2 partly visible.
    VisibilityStateRole
  };

  /// Which nodes the model connects to by itself.
  enum NodeTypes
  {
    NoNodes = 0,
    AllNodes,
    /// The sort/filter proxies ask the model to observe the nodes they show.
    OnlyVisibleNodes
  };
  Q_ENUM(NodeTypes)

  /// The node modified and ID-changed events are followed per this mode
  /// (default OnlyVisibleNodes).
  void setListenNodeModifiedEvent(NodeTypes listen);
  NodeTypes listenNodeModifiedEvent() const;

  /// With lazy update, a scene batch changes no row until it ends, and the
  /// model is rebuilt once at its end (default off).
  void setLazyUpdate(bool lazy);
  bool lazyUpdate() const;

  ///@{
  /// Column of the node's name (edits rename the node; tool tip: the class tag).
  int nameColumn() const;
  void setNameColumn(int column);
  /// Column of the node's ID.
  int idColumn() const;
  void setIDColumn(int column);
  /// Column of the node's selected flag as a check box (selectable nodes only).
  int checkableColumn() const;
  void setCheckableColumn(int column);
  /// Column of the node's visibility (VisibilityStateRole and an eye icon).
  int visibilityColumn() const;
  void setVisibilityColumn(int column);
  /// Column whose tool tip is the node's name.
  int toolTipNameColumn() const;
  void setToolTipNameColumn(int column);
  /// Column of the extra items' texts.
  int extraItemColumn() const;
  void setExtraItemColumn(int column);
  ///@}

  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  /// The scene item; null without a scene.
  QStandardItem* kivoSceneItem() const;
  QModelIndex kivoSceneIndex() const;

  /// The node of a node cell; null for the scene item, extra and other items.
  vtkKivoNode* kivoNodeFromItem(QStandardItem* item) const;
  QStandardItem* itemFromNode(vtkKivoNode* node, int column = 0) const;
  /// Invalid for a node that the model never inserted.
  QModelIndex indexFromNode(vtkKivoNode* node, int column = 0) const;
  /// Every cell of the node's row.
  QModelIndexList indexes(vtkKivoNode* node) const;

  ///@{
  /// Extra rows of \a parent (the scene item, or another row of a subclass):
  /// pre items come first (selectable), post items last (not selectable). The
  /// text "separator" makes a separator row.
  QStringList preItems(QStandardItem* parent) const;
  QStringList postItems(QStandardItem* parent) const;
  void setPreItems(const QStringList& items, QStandardItem* parent);
  void setPostItems(const QStringList& items, QStandardItem* parent);
  ///@}

  /// Whether \a parent is \a child itself or one of its ancestors (parentNode()).
  bool isParentNode(vtkKivoNode* child, vtkKivoNode* parent) const;
  /// Whether either node is an ancestor of the other (or the same node).
  bool isAffiliatedNode(vtkKivoNode* nodeA, vtkKivoNode* nodeB) const;

  /// Refreshes every node row.
  void updateNodeItems();
  /// Refreshes the row filed under \a nodeID (the node's previous ID after an
  /// ID change).
  void updateNodeItems(vtkKivoNode* node, const QString& nodeID);

  /// The node under which \a node's row sits; null for the scene.
  virtual vtkKivoNode* parentNode(vtkKivoNode* node) const;
  /// Position of the node's row among the node rows of its parent, -1 if none.
  virtual int nodeIndex(vtkKivoNode* node) const;
  /// Whether the node's row can be dragged under another parent.
  virtual bool canBeAChild(vtkKivoNode* node) const;
  /// Whether rows can be dropped onto the node's row.
  virtual bool canBeAParent(vtkKivoNode* node) const;
  /// Makes \a newParent (null: the scene) the node's parent in the scene.
  virtual bool reparent(vtkKivoNode* node, vtkKivoNode* newParent);
  /// Refreshes the node's row when the node is modified or changes its ID.
  virtual void observeNode(vtkKivoNode* node);
  /// False for the scene item, extra items and other rows without a node.
  virtual bool isANode(const QStandardItem* item) const;

  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;
  Qt::DropActions supportedDropActions() const override;

  /// The callback of the scene's events; \a clientData is the model.
  static void onKivoSceneEvent(vtkObject* caller, unsigned long event, void* clientData,
                               void* callData);

public Q_SLOTS:
  /// Mirrors \a scene (null: none); nothing happens for the scene already set.
  virtual void setKivoScene(vtkKivoScene* scene);

Q_SIGNALS:
  /// A drop asks to move \a node under \a newParent (null: the scene).
  void aboutToReparentByDragAndDrop(vtkKivoNode* node, vtkKivoNode* newParent);
  void reparentedByDragAndDrop(vtkKivoNode* node, vtkKivoNode* newParent);
  /// Around the rebuild that ends a scene batch (lazy update only).
  void sceneAboutToBeUpdated();
  void sceneUpdated();

protected Q_SLOTS:
  virtual void onKivoSceneNodeAboutToBeAdded(vtkKivoScene* scene, vtkKivoNode* node);
  virtual void onKivoSceneNodeAboutToBeRemoved(vtkKivoScene* scene, vtkKivoNode* node);
  virtual void onKivoSceneNodeAdded(vtkKivoScene* scene, vtkKivoNode* node);
  virtual void onKivoSceneNodeRemoved(vtkKivoScene* scene, vtkKivoNode* node);
  virtual void onKivoSceneAboutToBeImported(vtkKivoScene* scene);
  virtual void onKivoSceneImported(vtkKivoScene* scene);
  virtual void onKivoSceneAboutToBeClosed(vtkKivoScene* scene);
  virtual void onKivoSceneClosed(vtkKivoScene* scene);
  virtual void onKivoSceneStartBatchProcess(vtkKivoScene* scene);
  virtual void onKivoSceneEndBatchProcess(vtkKivoScene* scene);
  void onKivoSceneDeleted(vtkKivoScene* scene);

  void onKivoNodeModified(vtkObject* node);
  void onKivoNodeIDChanged(vtkObject* node, void* callData);
  virtual void onItemChanged(QStandardItem* item);
  virtual void delayedItemChanged();
  /// Resizes the model to maxColumnId() + 1 columns and refills the cells.
  void updateColumnCount();

protected:
  qKivoSceneModel(qKivoSceneModelPrivate* pimpl, QObject* parent);

  /// Rebuilds every node row.
  virtual void updateScene();
  /// Inserts a row for every node of the scene, in scene order.
  virtual void populateScene();
  virtual QStandardItem* insertNode(vtkKivoNode* node);
  virtual QStandardItem* insertNode(vtkKivoNode* node, QStandardItem* parent, int row);

  virtual Qt::ItemFlags nodeFlags(vtkKivoNode* node, int column) const;
  /// Fills the cell of \a column from the node and moves the row under the
  /// node's parent row when it sits elsewhere.
  virtual void updateItemFromNode(QStandardItem* item, vtkKivoNode* node, int column);
  virtual void updateItemDataFromNode(QStandardItem* item, vtkKivoNode* node, int column);
  /// Writes the cell back to the node; a row dropped under another parent
  /// reparents the node.
  virtual void updateNodeFromItem(vtkKivoNode* node, QStandardItem* item);
  virtual void updateNodeFromItemData(vtkKivoNode* node, QStandardItem* item);
  /// The largest column any property names (at least 0).
  virtual int maxColumnId() const;

  QScopedPointer<qKivoSceneModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSceneModel);
  Q_DISABLE_COPY(qKivoSceneModel);
};

/// Writes the item and, recursively, its children to the debug output, one
/// line each (for diagnosing models).
void QKIVOWIDGETS_EXPORT printStandardItem(QStandardItem* item, const QString& indent);

#endif
