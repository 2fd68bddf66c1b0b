#ifndef qKivoSegmentsModel_h
#define qKivoSegmentsModel_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include <QStandardItemModel>

class qKivoSegmentsModelPrivate;
class vtkKivoSegmentationNode;
class vtkObject;
class vtkSegment;

/// The rows of a segments table: one row per segment of a segmentation node, in the
/// segmentation's order, with visibility, colour, opacity, name, layer and status columns at
/// settable positions (defaults 0, 1, 2, 3, 4, 5). The model follows the node's segment and
/// display events; edits made in its items are written to the segment, its display properties
/// or its status. Refreshes of the model itself write nothing back.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSegmentsModel : public QStandardItemModel
{
  Q_OBJECT
  Q_PROPERTY(int nameColumn READ nameColumn WRITE setNameColumn)
  Q_PROPERTY(int visibilityColumn READ visibilityColumn WRITE setVisibilityColumn)
  Q_PROPERTY(int colorColumn READ colorColumn WRITE setColorColumn)
  Q_PROPERTY(int opacityColumn READ opacityColumn WRITE setOpacityColumn)
  Q_PROPERTY(int statusColumn READ statusColumn WRITE setStatusColumn)
  Q_PROPERTY(int layerColumn READ layerColumn WRITE setLayerColumn)

public:
  typedef QStandardItemModel Superclass;

  enum SegmentTableItemDataRole
  {
    SegmentIDRole = Qt::UserRole + 1,
    SegmentIndexRole,
    VisibilityRole,
    StatusRole,
    LastRole
  };

  Q_INVOKABLE explicit qKivoSegmentsModel(QObject* parent = nullptr);
  ~qKivoSegmentsModel() override;

  virtual void setSegmentationNode(vtkKivoSegmentationNode* node);
  vtkKivoSegmentationNode* segmentationNode() const;

  QString segmentIDFromIndex(const QModelIndex& index) const;
  QString segmentIDFromItem(QStandardItem* item) const;
  QModelIndex indexFromSegmentID(QString segmentID, int column = 0) const;
  QStandardItem* itemFromSegmentID(QString segmentID, int column = 0) const;
  /// Every index of the segment's row; empty when it has none.
  QModelIndexList indexes(QString segmentID) const;

  int nameColumn() const;
  void setNameColumn(int column);
  int visibilityColumn() const;
  void setVisibilityColumn(int column);
  int colorColumn() const;
  void setColorColumn(int column);
  int opacityColumn() const;
  void setOpacityColumn(int column);
  int statusColumn() const;
  void setStatusColumn(int column);
  int layerColumn() const;
  void setLayerColumn(int column);

  /// The terminology tooltip of a segment ("No terminology information" without one).
  Q_INVOKABLE static QString terminologyTooltipForSegment(vtkSegment* segment);

  /// Observer callback of the segmentation node; client data is the model.
  static void onEvent(vtkObject* caller, unsigned long event, void* clientData, void* callData);

  virtual void rebuildFromSegments();
  virtual void updateFromSegments();
  virtual Qt::ItemFlags segmentFlags(QString segmentID, int column) const;
  virtual void updateItemFromSegment(QStandardItem* item, QString segmentID, int column);
  virtual void updateItemDataFromSegment(QStandardItem* item, QString segmentID, int column);
  virtual void updateSegmentFromItem(QString segmentID, QStandardItem* item);
  virtual void updateSegmentFromItemData(QString segmentID, QStandardItem* item);
  virtual int maxColumnId() const;

  virtual void onSegmentAdded(QString segmentID);
  virtual void onSegmentRemoved(QString segmentID);
  virtual void onSegmentModified(QString segmentID);
  virtual void onSegmentOrderModified();
  virtual void onDisplayNodeModified();

  void updateItemsFromSegmentID(QString segmentID);
  void updateItemsFromColumnIndex(int column);
  void reorderItems();

Q_SIGNALS:
  /// Before a user's edit changes the segment (the segment editor saves an undo state here).
  void segmentAboutToBeModified(const QString& segmentID);

protected Q_SLOTS:
  virtual void onItemChanged(QStandardItem* item);
  void updateColumnCount();

protected:
  qKivoSegmentsModel(qKivoSegmentsModelPrivate* pimpl, QObject* parent);
  QScopedPointer<qKivoSegmentsModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSegmentsModel);
  Q_DISABLE_COPY(qKivoSegmentsModel);
};

#endif
