#ifndef qKivoFilterProxyModel_h
#define qKivoFilterProxyModel_h

#include "qKivoWidgetsExport.h"

#include <QAbstractProxyModel>
#include <QRegularExpression>

class qKivoFilterProxyModelPrivate;

/// A proxy that filters and sorts the rows of its source model, level by level, and follows
/// the source's changes row by row: an inserted source row is filtered and placed on its own,
/// a removed one leaves, and a changed one is filtered (and placed) again, without the other
/// rows of its parent being mapped anew. Rows are filtered by filterAcceptsRow() (by default
/// the text of the filter key column against the filter expression) and sorted by lessThan()
/// once a sort column is set; without one they keep the source's order.
///
/// With recursive filtering a row is also offered when one of its descendants is.
class QKIVOWIDGETS_EXPORT qKivoFilterProxyModel : public QAbstractProxyModel
{
  Q_OBJECT
  Q_PROPERTY(QRegularExpression filterRegularExpression READ filterRegularExpression WRITE
               setFilterRegularExpression)
  Q_PROPERTY(int filterKeyColumn READ filterKeyColumn WRITE setFilterKeyColumn)
  Q_PROPERTY(bool dynamicSortFilter READ dynamicSortFilter WRITE setDynamicSortFilter)
  Q_PROPERTY(Qt::CaseSensitivity filterCaseSensitivity READ filterCaseSensitivity WRITE
               setFilterCaseSensitivity)
  Q_PROPERTY(
    Qt::CaseSensitivity sortCaseSensitivity READ sortCaseSensitivity WRITE setSortCaseSensitivity)
  Q_PROPERTY(int sortRole READ sortRole WRITE setSortRole)
  Q_PROPERTY(int filterRole READ filterRole WRITE setFilterRole)
  Q_PROPERTY(bool recursiveFilteringEnabled READ isRecursiveFilteringEnabled WRITE
               setRecursiveFilteringEnabled)
public:
  typedef QAbstractProxyModel Superclass;
  explicit qKivoFilterProxyModel(QObject* parent = nullptr);
  ~qKivoFilterProxyModel() override;

  void setSourceModel(QAbstractItemModel* sourceModel) override;

  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  QRegularExpression filterRegularExpression() const;
  int filterKeyColumn() const;
  void setFilterKeyColumn(int column);
  Qt::CaseSensitivity filterCaseSensitivity() const;
  void setFilterCaseSensitivity(Qt::CaseSensitivity sensitivity);
  int filterRole() const;
  void setFilterRole(int role);

  /// The column the rows are sorted by; -1 keeps the source's order.
  int sortColumn() const;
  Qt::SortOrder sortOrder() const;
  Qt::CaseSensitivity sortCaseSensitivity() const;
  void setSortCaseSensitivity(Qt::CaseSensitivity sensitivity);
  int sortRole() const;
  void setSortRole(int role);

  /// Whether a change of a source row's data filters and sorts it again (default true).
  bool dynamicSortFilter() const;
  void setDynamicSortFilter(bool enable);

  bool isRecursiveFilteringEnabled() const;
  void setRecursiveFilteringEnabled(bool recursive);

public Q_SLOTS:
  void setFilterRegularExpression(const QString& pattern);
  void setFilterRegularExpression(const QRegularExpression& expression);
  void setFilterFixedString(const QString& text);
  /// Maps every row anew (a layout change: views keep their current, selected and expanded
  /// rows).
  void invalidate();

protected:
  /// Filters every mapped row again, inserting and removing only the rows whose answer changed.
  void invalidateFilter();

  virtual bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const;
  virtual bool lessThan(const QModelIndex& sourceLeft, const QModelIndex& sourceRight) const;

private:
  QScopedPointer<qKivoFilterProxyModelPrivate> d_ptr;
  Q_DECLARE_PRIVATE(qKivoFilterProxyModel);
  Q_DISABLE_COPY(qKivoFilterProxyModel);
};

#endif
