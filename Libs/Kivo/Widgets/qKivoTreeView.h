#ifndef qKivoTreeView_h
#define qKivoTreeView_h

#include "qKivoWidgetsExport.h"

#include <QTreeView>

#include <ctkVTKObject.h>

#include "qKivoSceneModel.h" // For the NodeTypes property

class QAction;
class QItemSelection;
class vtkKivoNode;
class vtkKivoScene;
class vtkObject;
class qKivoSortFilterProxyModel;
class qKivoTreeViewPrivate;

/// Shows a scene as a tree: a scene model ("Transform" by default, or
/// "Displayable", or "" for the flat scene model) behind a sort/filter proxy.
/// A right click on a node row opens the node menu (Rename, Delete, and
/// optionally "Edit properties..."), on the scene row the scene menu, which
/// panels fill. A click on an eye icon toggles the node's display. Expanded
/// rows survive the rebuild that ends a scene batch, and the size hint fits
/// the visible rows (at least minSizeHint, default 120 x 120).
class QKIVOWIDGETS_EXPORT qKivoTreeView : public QTreeView
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QString sceneModelType READ sceneModelType WRITE setSceneModelType)
  Q_PROPERTY(qKivoSceneModel::NodeTypes listenNodeModifiedEvent READ listenNodeModifiedEvent WRITE
               setListenNodeModifiedEvent)
  Q_PROPERTY(QStringList nodeTypes READ nodeTypes WRITE setNodeTypes)
  Q_PROPERTY(
    bool fitSizeToVisibleIndexes READ fitSizeToVisibleIndexes WRITE setFitSizeToVisibleIndexes)
  Q_PROPERTY(QSize minSizeHint READ minSizeHint WRITE setMinSizeHint)
  Q_PROPERTY(
    bool renameMenuActionVisible READ isRenameMenuActionVisible WRITE setRenameMenuActionVisible)
  Q_PROPERTY(
    bool deleteMenuActionVisible READ isDeleteMenuActionVisible WRITE setDeleteMenuActionVisible)
  Q_PROPERTY(bool editMenuActionVisible READ isEditMenuActionVisible WRITE setEditMenuActionVisible)
  Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden)
  Q_PROPERTY(bool showScene READ showScene WRITE setShowScene)
  Q_PROPERTY(bool showRootNode READ showRootNode WRITE setShowRootNode)
public:
  typedef QTreeView Superclass;
  explicit qKivoTreeView(QWidget* parent = nullptr);
  ~qKivoTreeView() override;

  /// Invokes the visibility toggle when \a index is an enabled cell of the
  /// scene model's visibility column; returns whether it was one.
  virtual bool clickDecoration(const QModelIndex& index);

  vtkKivoScene* kivoScene() const;
  /// The node of the current index; null when there is none.
  vtkKivoNode* currentNode() const;
  /// The node whose children are the top-level rows; null for the scene.
  vtkKivoNode* rootNode() const;

  QString sceneModelType() const;
  /// Installs \a newSceneModel (ignored when null) under the type name \a modelType.
  void setSceneModel(qKivoSceneModel* newSceneModel, const QString& modelType);
  Q_INVOKABLE qKivoSceneModel* sceneModel() const;
  /// Replaces (and deletes) the current proxy; ignored when null.
  void setSortFilterProxyModel(qKivoSortFilterProxyModel* newSortModel);
  Q_INVOKABLE qKivoSortFilterProxyModel* sortFilterProxyModel() const;

  void setListenNodeModifiedEvent(qKivoSceneModel::NodeTypes listen);
  qKivoSceneModel::NodeTypes listenNodeModifiedEvent() const;

  QStringList nodeTypes() const;
  void setNodeTypes(const QStringList& nodeTypes);

  bool fitSizeToVisibleIndexes() const;
  void setFitSizeToVisibleIndexes(bool fit);
  QSize minSizeHint() const;
  void setMinSizeHint(QSize min);

  bool isRenameMenuActionVisible() const;
  void setRenameMenuActionVisible(bool show);
  bool isDeleteMenuActionVisible() const;
  void setDeleteMenuActionVisible(bool show);
  bool isEditMenuActionVisible() const;
  void setEditMenuActionVisible(bool show);

  bool showHidden() const;
  void setShowHidden(bool show);
  bool showScene() const;
  void setShowScene(bool show);
  bool showRootNode() const;
  void setShowRootNode(bool show);

  /// Node menu actions go before the first action, or at the end.
  void prependNodeMenuAction(QAction* action);
  void appendNodeMenuAction(QAction* action);
  void removeNodeMenuAction(QAction* action);
  void prependSceneMenuAction(QAction* action);
  void appendSceneMenuAction(QAction* action);

  bool eventFilter(QObject* object, QEvent* event) override;
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  /// Whether \a ancestor is a parent, grandparent, ... of \a index.
  static bool isAncestor(const QModelIndex& index, const QModelIndex& ancestor);
  /// The first of \a potentialAncestors that is an ancestor of \a index.
  static QModelIndex findAncestor(const QModelIndex& index,
                                  const QList<QModelIndex>& potentialAncestors);
  /// The indexes, in order, that have no ancestor among \a indexes.
  static QList<QModelIndex> removeChildren(const QList<QModelIndex>& indexes);

  // The find-by-name slots below would hide QTreeView's own scrollTo.
  using Superclass::scrollTo;

public Q_SLOTS:
  virtual void setKivoScene(vtkKivoScene* scene);
  void setSceneModelType(const QString& modelType);
  /// Shows the rows under \a node (null: the scene row, or the scene's nodes
  /// when the scene row is not shown). With showRootNode, the node's own row
  /// is shown among the rows of its parent, alone.
  void setRootNode(vtkKivoNode* node);
  void setCurrentNode(vtkKivoNode* node);

  void deleteCurrentNode();
  /// Asks for the current node's new name.
  void renameCurrentNode();
  /// Asks the panel to edit the current node (editNodeRequested).
  void editCurrentNode();

  void setShowAll(bool show);
  void setHideAll(bool hide);
  void setDontHideAll(bool dontHide);

  /// Makes the first row whose name contains \a displayName (any case)
  /// current, or keeps the current one when it is such a row.
  void scrollTo(const QString& displayName);
  /// The next row matching the last scrollTo(), cycling.
  void scrollToNext();

Q_SIGNALS:
  void currentNodeChanged(vtkKivoNode* node);
  void currentNodeDeleted(const QModelIndex& index);
  void currentNodeRenamed(const QString& newName);
  void editNodeRequested(vtkKivoNode* node);
  void decorationClicked(const QModelIndex& index);

protected Q_SLOTS:
  virtual void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void onNumberOfVisibleIndexChanged();
  void updateRootNode(vtkObject* modifiedRootNode);
  void saveTreeExpandState();
  void loadTreeExpandState();
  void onCustomContextMenu(const QPoint& point);

protected:
  qKivoTreeView(qKivoTreeViewPrivate* pimpl, QWidget* parent);

  /// Shows or hides the display node of the index's node (or of its
  /// displayable node); only with the scene's selection node in place.
  virtual void toggleVisibility(const QModelIndex& index);

  /// Asks for a node name in a modal dialog; false when cancelled. Tests and
  /// subclasses override it to answer without a dialog.
  virtual bool askNodeName(const QString& windowTitle, const QString& label, QString& name);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void updateGeometries() override;

  QScopedPointer<qKivoTreeViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoTreeView);
  Q_DISABLE_COPY(qKivoTreeView);
};

#endif
