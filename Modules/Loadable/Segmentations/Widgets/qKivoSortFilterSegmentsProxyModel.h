#ifndef qKivoSortFilterSegmentsProxyModel_h
#define qKivoSortFilterSegmentsProxyModel_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include <QSortFilterProxyModel>

class QStandardItem;
class qKivoSortFilterSegmentsProxyModelPrivate;
class vtkKivoSegmentationNode;

/// Filters the rows of a segments model: segments on the hidden list are never shown; while
/// filtering is enabled (off at first) only segments whose name contains the name filter (any
/// case), whose name (any case) or a tag value (same case) contains the text filter, and whose
/// status is among the shown statuses (none chosen: every status) are shown.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSortFilterSegmentsProxyModel
  : public QSortFilterProxyModel
{
  Q_OBJECT
  Q_PROPERTY(bool filterEnabled READ filterEnabled WRITE setFilterEnabled)
  Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter)
  Q_PROPERTY(QString textFilter READ textFilter WRITE setTextFilter)

public:
  typedef QSortFilterProxyModel Superclass;
  Q_INVOKABLE explicit qKivoSortFilterSegmentsProxyModel(QObject* parent = nullptr);
  ~qKivoSortFilterSegmentsProxyModel() override;

  Q_INVOKABLE vtkKivoSegmentationNode* segmentationNode() const;

  bool filterEnabled() const;
  QString nameFilter() const;
  QString textFilter() const;

  /// Statuses 0..3; others give false and are not stored.
  Q_INVOKABLE bool showStatus(int status) const;
  Q_INVOKABLE void setShowStatus(int status, bool shown);

  /// Set even when unchanged (and filterModified emitted).
  Q_INVOKABLE void setHideSegments(const QStringList& segmentIDs);
  Q_INVOKABLE QStringList hideSegments() const;

  Q_INVOKABLE QString segmentIDFromIndex(const QModelIndex& index) const;
  Q_INVOKABLE QModelIndex indexFromSegmentID(QString segmentID, int column = 0) const;

  /// The source model's item at a source index (its root for an invalid one); null when the
  /// source model is not a segments model.
  QStandardItem* sourceItem(const QModelIndex& sourceIndex) const;

  Qt::ItemFlags flags(const QModelIndex& index) const override;

public Q_SLOTS:
  void setFilterEnabled(bool filterEnabled);
  void setNameFilter(QString filter);
  void setTextFilter(QString filter);

Q_SIGNALS:
  void filterModified();

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  virtual bool filterAcceptsItem(QString segmentID) const;

  QScopedPointer<qKivoSortFilterSegmentsProxyModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSortFilterSegmentsProxyModel);
  Q_DISABLE_COPY(qKivoSortFilterSegmentsProxyModel);
};

#endif
