#ifndef qKivoSortFilterSubjectHierarchyProxyModel_h
#define qKivoSortFilterSubjectHierarchyProxyModel_h

#include "qOrvexSubjectHierarchyModuleWidgetsExport.h"

#include <QScopedPointer>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vtkType.h> // For vtkIdType

class qKivoSortFilterSubjectHierarchyProxyModelPrivate;
class QStandardItem;
class vtkKivoScene;
class vtkKivoSubjectHierarchyNode;

/// Filters the rows of a qKivoSubjectHierarchyModel by item name, level, data node class, item
/// and node attributes, affiliation with an item and virtual branches. An item that fails a
/// filter is still shown, but cannot be selected, when one of its descendants passes.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qKivoSortFilterSubjectHierarchyProxyModel
  : public QSortFilterProxyModel
{
  Q_OBJECT
  Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter)
  Q_PROPERTY(vtkIdType hideItemsUnaffiliatedWithItemID READ hideItemsUnaffiliatedWithItemID WRITE
               setHideItemsUnaffiliatedWithItemID)
  Q_PROPERTY(
    bool showEmptyHierarchyItems READ showEmptyHierarchyItems WRITE setShowEmptyHierarchyItems)
  Q_PROPERTY(QStringList levelFilter READ levelFilter WRITE setLevelFilter)
  Q_PROPERTY(QStringList nodeTypes READ nodeTypes WRITE setNodeTypes)
  Q_PROPERTY(QStringList hideChildNodeTypes READ hideChildNodeTypes WRITE setHideChildNodeTypes)
  Q_PROPERTY(QStringList includeItemAttributeNamesFilter READ includeItemAttributeNamesFilter WRITE
               setIncludeItemAttributeNamesFilter)
  Q_PROPERTY(QStringList includeNodeAttributeNamesFilter READ includeNodeAttributeNamesFilter WRITE
               setIncludeNodeAttributeNamesFilter)
  Q_PROPERTY(QStringList excludeItemAttributeNamesFilter READ excludeItemAttributeNamesFilter WRITE
               setExcludeItemAttributeNamesFilter)
  Q_PROPERTY(QStringList excludeNodeAttributeNamesFilter READ excludeNodeAttributeNamesFilter WRITE
               setExcludeNodeAttributeNamesFilter)
  Q_PROPERTY(QString attributeNameFilter READ attributeNameFilter WRITE setAttributeNameFilter)
  Q_PROPERTY(QString attributeValueFilter READ attributeValueFilter WRITE setAttributeValueFilter)

public:
  typedef QSortFilterProxyModel Superclass;
  qKivoSortFilterSubjectHierarchyProxyModel(QObject* parent = nullptr);
  ~qKivoSortFilterSubjectHierarchyProxyModel() override;

  enum FilterVerdict
  {
    Rejected = 0,
    Accepted,
    /// Shown only because a descendant is accepted.
    AcceptedAsAncestor
  };

  Q_INVOKABLE vtkKivoSubjectHierarchyNode* subjectHierarchyNode() const;
  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  QString nameFilter() const;
  vtkIdType hideItemsUnaffiliatedWithItemID() const;
  void setHideItemsUnaffiliatedWithItemID(vtkIdType itemID);
  bool showEmptyHierarchyItems() const;
  void setShowEmptyHierarchyItems(bool show);
  QStringList levelFilter() const;
  QStringList nodeTypes() const;
  QStringList hideChildNodeTypes() const;
  QStringList includeItemAttributeNamesFilter() const;
  QStringList includeNodeAttributeNamesFilter() const;
  QStringList excludeItemAttributeNamesFilter() const;
  QStringList excludeNodeAttributeNamesFilter() const;
  QString attributeNameFilter() const;
  QString attributeValueFilter() const;

  /// An empty value matches every value of the attribute.
  Q_INVOKABLE void addItemAttributeFilter(QString attributeName,
                                          QVariant attributeValue = QString(), bool include = true);
  Q_INVOKABLE void removeItemAttributeFilter(QString attributeName, QVariant attributeValue,
                                             bool include);
  /// Removes every filter of the name (an empty name: of every name) and include flag.
  Q_INVOKABLE void removeItemAttributeFilter(QString attributeName, bool include);
  /// A filter with a class name applies only to data nodes of that class.
  Q_INVOKABLE void addNodeAttributeFilter(QString attributeName,
                                          QVariant attributeValue = QString(), bool include = true,
                                          QString className = QString());
  Q_INVOKABLE void removeNodeAttributeFilter(QString attributeName, QVariant attributeValue,
                                             bool include, QString className);
  Q_INVOKABLE void removeNodeAttributeFilter(QString attributeName, bool include);

  Q_INVOKABLE QModelIndex subjectHierarchySceneIndex() const;
  Q_INVOKABLE vtkIdType subjectHierarchyItemFromIndex(const QModelIndex& index) const;
  Q_INVOKABLE QModelIndex indexFromSubjectHierarchyItem(vtkIdType itemID, int column = 0) const;
  /// The descendants of the root (the scene item when 0) that are shown.
  Q_INVOKABLE int acceptedItemCount(vtkIdType rootItemID = 0) const;

  Qt::ItemFlags flags(const QModelIndex& index) const override;

  virtual FilterVerdict filterAcceptsItem(vtkIdType itemID, bool viaDescendants) const;

public Q_SLOTS:
  void setNameFilter(QString filter);
  /// Replaces every item attribute filter by one that keeps items with the attribute.
  void setAttributeNameFilter(QString attributeName);
  /// The value of the single item attribute filter.
  void setAttributeValueFilter(QString attributeValue);
  void setLevelFilter(QStringList levelFilter);
  void setNodeTypes(QStringList types);
  void setHideChildNodeTypes(QStringList types);
  void setIncludeItemAttributeNamesFilter(QStringList filter);
  void setIncludeNodeAttributeNamesFilter(QStringList filter);
  void setExcludeItemAttributeNamesFilter(QStringList filter);
  void setExcludeNodeAttributeNamesFilter(QStringList filter);

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  QStandardItem* sourceItem(const QModelIndex& sourceIndex) const;

  QScopedPointer<qKivoSortFilterSubjectHierarchyProxyModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSortFilterSubjectHierarchyProxyModel);
  Q_DISABLE_COPY(qKivoSortFilterSubjectHierarchyProxyModel);
};

#endif
