#ifndef qKivoTreeView_p_h
#define qKivoTreeView_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the tree view
// and its subclasses and may change without notice.
//

#include "qKivoTreeView.h"

#include <QSize>
#include <QString>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class QMenu;
class vtkCollection;

class QKIVOWIDGETS_EXPORT qKivoTreeViewPrivate
{
  Q_DECLARE_PUBLIC(qKivoTreeView);

protected:
  qKivoTreeView* const q_ptr;

public:
  explicit qKivoTreeViewPrivate(qKivoTreeView& object);
  virtual ~qKivoTreeViewPrivate();
  /// Run by both constructors of the view.
  virtual void init();

  void setSceneModel(qKivoSceneModel* newSceneModel, const QString& modelType);
  void setSortFilterProxyModel(qKivoSortFilterProxyModel* newSortModel);
  QSize computeSizeHint() const;
  /// Drops the cached size hint and lets the layout ask again.
  void recomputeSizeHint(bool forceUpdateGeometry = false);
  /// Collects the expanded node rows below \a parentIndex, depth first.
  void saveChildrenExpandState(const QModelIndex& parentIndex);
  /// The rows whose name contains the last search text, in tree order.
  QModelIndexList searchHits() const;
  /// Root index and observed node as setRootNode would set them for \a node.
  void applyRootNode(vtkKivoNode* node);
  /// The node to give setRootNode again after the scene or a flag changed.
  vtkKivoNode* rootNodeToReapply() const;
  /// Changes showScene or showRootNode and applies the root again.
  void setRootDisplayFlag(bool& flag, bool value);

  qKivoSceneModel* SceneModel = nullptr;
  qKivoSortFilterProxyModel* SortFilterModel = nullptr;
  QString SceneModelType;
  bool FitSizeToVisibleIndexes = true;
  mutable QSize TreeViewSizeHint = QSize(-1, -1);
  QSize TreeViewMinSizeHint = QSize(120, 120);
  bool ShowScene = true;
  bool ShowRootNode = false;
  /// The node last given to setRootNode: with showRootNode the root index
  /// sits one level above it, so re-applying the root uses this node.
  vtkWeakPointer<vtkKivoNode> GivenRootNode;
  QString LastSearch;

  QMenu* NodeMenu = nullptr;
  QAction* RenameAction = nullptr;
  QAction* DeleteAction = nullptr;
  QAction* EditAction = nullptr;
  QMenu* SceneMenu = nullptr;

  vtkSmartPointer<vtkCollection> ExpandedNodes;
};

#endif
