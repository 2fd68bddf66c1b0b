#ifndef qKivoSortFilterProxyModel_h
#define qKivoSortFilterProxyModel_h

#include "qKivoFilterProxyModel.h"
#include "qKivoWidgetsExport.h"

#include <QStringList>

#include <ctkVTKObject.h>

class QStandardItem;
class vtkKivoNode;
class vtkKivoScene;
class qKivoSceneModel;
class qKivoSortFilterProxyModelPrivate;

/// The filtered view of a scene model that node selectors and scene trees
/// show: nodes are offered by class (with or without derived classes), by
/// attribute, by ID, by the hidden-from-editors flag and by affiliation with a
/// node, then by the text filter (case-insensitive). Rows without a node
/// (extra items) are always offered.
///
/// A node of a type with an attribute filter is watched, so a later change of
/// its attributes re-runs the filter.
class QKIVOWIDGETS_EXPORT qKivoSortFilterProxyModel : public qKivoFilterProxyModel
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QStringList nodeTypes READ nodeTypes WRITE setNodeTypes)
  Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden)
  Q_PROPERTY(QStringList showHiddenForTypes READ showHiddenForTypes WRITE setShowHiddenForTypes)
  Q_PROPERTY(bool showChildNodeTypes READ showChildNodeTypes WRITE setShowChildNodeTypes)
  Q_PROPERTY(QStringList hideChildNodeTypes READ hideChildNodeTypes WRITE setHideChildNodeTypes)
  Q_PROPERTY(QStringList hiddenNodeIDs READ hiddenNodeIDs WRITE setHiddenNodeIDs)
  Q_PROPERTY(QStringList visibleNodeIDs READ visibleNodeIDs WRITE setVisibleNodeIDs)
  Q_PROPERTY(QString hideNodesUnaffiliatedWithNodeID READ hideNodesUnaffiliatedWithNodeID WRITE
               setHideNodesUnaffiliatedWithNodeID)
  Q_PROPERTY(FilterType filterType READ filterType WRITE setFilterType)
  Q_PROPERTY(bool showAll READ showAll WRITE setShowAll STORED false)
  Q_PROPERTY(bool hideAll READ hideAll WRITE setHideAll STORED false)
public:
  typedef qKivoFilterProxyModel Superclass;
  explicit qKivoSortFilterProxyModel(QObject* parent = nullptr);
  ~qKivoSortFilterProxyModel() override;

  enum FilterType
  {
    HideAll = 0,
    ShowAll,
    UseFilters
  };
  Q_ENUM(FilterType)

  /// The decision for one node.
  enum FilterAnswer
  {
    Reject = 0,
    Accept,
    /// Refused, and the node is watched so that a change re-runs the filter.
    RejectAndWatch,
    /// Offered if the text filter accepts the row.
    AcceptIfTextMatches
  };

  vtkKivoScene* kivoScene() const;
  Q_INVOKABLE QModelIndex kivoSceneIndex() const;
  /// Null for rows without a node.
  Q_INVOKABLE vtkKivoNode* kivoNodeFromIndex(const QModelIndex& index) const;
  /// Invalid when the node's row is filtered out.
  Q_INVOKABLE QModelIndex indexFromKivoNode(vtkKivoNode* node, int column = 0) const;

  /// Offers only the nodes of \a nodeType (listed in nodeTypes first) whose
  /// attribute \a attributeName has the text of \a attributeValue; a null
  /// value asks only for the attribute to exist. One filter per type: a new
  /// one replaces the previous one.
  Q_INVOKABLE void addAttribute(const QString& nodeType, const QString& attributeName,
                                const QVariant& attributeValue = QVariant());
  Q_INVOKABLE void removeAttribute(const QString& nodeType, const QString& attributeName);
  /// The filter value of the type's attribute; invalid without such a filter.
  Q_INVOKABLE QVariant attributeFilter(const QString& nodeType, const QString& attributeName) const;

  /// Node classes offered; empty offers every class.
  QStringList nodeTypes() const;
  void setNodeTypes(const QStringList& nodeTypes);

  /// Also offer nodes hidden from editors (default false).
  bool showHidden() const;
  /// Classes whose hidden nodes are offered anyway.
  QStringList showHiddenForTypes() const;
  void setShowHiddenForTypes(const QStringList& nodeTypes);

  /// Whether derived classes of the listed types count (default true).
  bool showChildNodeTypes() const;
  void setShowChildNodeTypes(bool show);
  /// Derived classes refused even though a listed type is their base.
  QStringList hideChildNodeTypes() const;
  void setHideChildNodeTypes(const QStringList& nodeTypes);

  /// IDs always refused (tested first) and IDs always offered.
  QStringList hiddenNodeIDs() const;
  void setHiddenNodeIDs(const QStringList& nodeIDs);
  QStringList visibleNodeIDs() const;
  void setVisibleNodeIDs(const QStringList& nodeIDs);

  /// When set, only nodes affiliated with the node of this ID are offered.
  QString hideNodesUnaffiliatedWithNodeID() const;
  void setHideNodesUnaffiliatedWithNodeID(const QString& nodeID);

  FilterType filterType() const;
  bool showAll() const;
  bool hideAll() const;

  /// The source model when it is a scene model.
  Q_INVOKABLE qKivoSceneModel* sceneModel() const;
  /// The scene model's item at a source index (its root for an invalid one).
  QStandardItem* sourceItem(const QModelIndex& sourceIndex) const;

public Q_SLOTS:
  void setShowHidden(bool show);
  void setFilterType(FilterType filterType);
  void setShowAll(bool show);
  void setHideAll(bool hide);

protected:
  qKivoSortFilterProxyModel(qKivoSortFilterProxyModelPrivate* pimpl, QObject* parent);

  /// The decision for one node; subclasses refine it.
  virtual FilterAnswer filterAcceptsNode(vtkKivoNode* node) const;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  QScopedPointer<qKivoSortFilterProxyModelPrivate> d_ptr;

protected Q_SLOTS:
  /// A watched node changed: its row is filtered again, and the other rows only when their
  /// answer may depend on it.
  void onWatchedNodeModified(vtkObject* node);

private:
  Q_DECLARE_PRIVATE(qKivoSortFilterProxyModel);
  Q_DISABLE_COPY(qKivoSortFilterProxyModel);
};

#endif
