#ifndef qKivoSegmentsTableView_h
#define qKivoSegmentsTableView_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include "qKivoWidget.h"

#include <QItemSelection>

class QAbstractButton;
class QMessageBox;
class QTableView;
class ctkVTKObjectEventsObserver;
class qKivoSegmentsModel;
class qKivoSegmentsTableViewPrivate;
class qKivoSortFilterSegmentsProxyModel;
class vtkKivoNode;
class vtkSegment;

/// The list of the segments of one segmentation: a table (visibility, colour, opacity, name,
/// layer and status columns; the layer column hidden at first) over a segments model and its
/// filter proxy, a message line and a filter bar (hidden at first) whose state each
/// segmentation node keeps. Clicks on the eye and status cells act at once; the context menu
/// offers the segment actions, which are also slots.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSegmentsTableView : public qKivoWidget
{
  Q_OBJECT
  Q_PROPERTY(int selectionMode READ selectionMode WRITE setSelectionMode)
  Q_PROPERTY(bool headerVisible READ headerVisible WRITE setHeaderVisible)
  Q_PROPERTY(
    bool visibilityColumnVisible READ visibilityColumnVisible WRITE setVisibilityColumnVisible)
  Q_PROPERTY(bool colorColumnVisible READ colorColumnVisible WRITE setColorColumnVisible)
  Q_PROPERTY(bool opacityColumnVisible READ opacityColumnVisible WRITE setOpacityColumnVisible)
  Q_PROPERTY(bool statusColumnVisible READ statusColumnVisible WRITE setStatusColumnVisible)
  Q_PROPERTY(bool layerColumnVisible READ layerColumnVisible WRITE setLayerColumnVisible)
  Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
  Q_PROPERTY(bool filterBarVisible READ filterBarVisible WRITE setFilterBarVisible)
  Q_PROPERTY(QString textFilter READ textFilter WRITE setTextFilter)
  Q_PROPERTY(bool jumpToSelectedSegmentEnabled READ jumpToSelectedSegmentEnabled WRITE
               setJumpToSelectedSegmentEnabled)

public:
  typedef qKivoWidget Superclass;
  Q_INVOKABLE explicit qKivoSegmentsTableView(QWidget* parent = nullptr);
  ~qKivoSegmentsTableView() override;

  Q_INVOKABLE vtkKivoNode* segmentationNode();
  Q_INVOKABLE QTableView* tableWidget();

  /// Segment IDs of the selected rows, top to bottom.
  Q_INVOKABLE QStringList selectedSegmentIDs();
  /// Selects exactly the shown rows of these segments; the same list again does nothing.
  Q_INVOKABLE void setSelectedSegmentIDs(QStringList segmentIDs);
  Q_INVOKABLE void clearSelection();

  Q_INVOKABLE static QString terminologyTooltipForSegment(vtkSegment* segment);

  Q_INVOKABLE void setHideSegments(const QStringList& segmentIDs);
  Q_INVOKABLE QStringList hideSegments() const;
  /// Segment IDs of every row the proxy shows, top to bottom.
  Q_INVOKABLE QStringList displayedSegmentIDs();

  Q_INVOKABLE qKivoSortFilterSegmentsProxyModel* sortFilterProxyModel() const;
  Q_INVOKABLE qKivoSegmentsModel* model() const;

  /// Whether the button of status 0..3 is checked; false for other statuses.
  Q_INVOKABLE bool statusShown(int status);

  /// Rows of the model: every segment, shown or not.
  int segmentCount() const;
  /// The shown row of the segment, -1 when it is not shown.
  int rowForSegmentID(QString segmentID);
  QString segmentIDForRow(int row);

  int selectionMode();
  bool headerVisible();
  bool visibilityColumnVisible();
  bool colorColumnVisible();
  bool opacityColumnVisible();
  bool statusColumnVisible();
  bool layerColumnVisible();
  bool readOnly();
  bool filterBarVisible();
  QString textFilter();

  /// Each of the four values is 0 (off), 1 (on) or anything else (unchanged). Switching the
  /// overall visibility on while the 3D, fill and outline views are all off switches those on.
  void setSegmentVisibility(QString segmentID, int visible, int visible3D, int visible2DFill,
                            int visible2DOutline);
  /// The same for the segment named by the sender's "ID" property.
  void setSegmentVisibility(QObject* senderObject, int visible, int visible3D, int visible2DFill,
                            int visible2DOutline);

  bool eventFilter(QObject* target, QEvent* event) override;

public Q_SLOTS:
  void setSegmentationNode(vtkKivoNode* node);
  void setKivoScene(vtkKivoScene* newScene) override;

  void setSelectionMode(int mode);
  void setHeaderVisible(bool visible);
  void setVisibilityColumnVisible(bool visible);
  void setColorColumnVisible(bool visible);
  void setOpacityColumnVisible(bool visible);
  void setStatusColumnVisible(bool visible);
  void setLayerColumnVisible(bool visible);
  void setReadOnly(bool readOnly);

  void setJumpToSelectedSegmentEnabled(bool enable);
  bool jumpToSelectedSegmentEnabled() const;

  void setFilterBarVisible(bool visible);
  void setTextFilter(QString textFilter);
  /// Checks or unchecks the status button only; the proxy follows a user's click.
  void setStatusShown(int status, bool shown);

  void showOnlySelectedSegments();
  void jumpSlices();
  /// -1: the status is the sending action's "Status" property.
  void setSelectedSegmentsStatus(int status = -1);
  void clearSelectedSegments();
  void moveSelectedSegmentsUp();
  void moveSelectedSegmentsDown();

Q_SIGNALS:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void segmentAboutToBeModified(const QString& segmentID);

protected Q_SLOTS:
  void onSegmentSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void onSegmentsTableClicked(const QModelIndex& modelIndex);
  void onSegmentAddedOrRemoved();
  void modelAboutToBeReset();
  void modelReset();
  void endProcessing();

  void onVisibility3DActionToggled(bool visible);
  void onVisibility2DFillActionToggled(bool visible);
  void onVisibility2DOutlineActionToggled(bool visible);
  void onSegmentsFilterModified();
  void onShowStatusButtonClicked();
  void updateWidgetFromKivo();
  void updateKivoFromFilterParameters();

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

  /// Asks the clear question in \a box (modal, no parent) and returns the button clicked; tests
  /// click the shown box's buttons instead of running its event loop.
  virtual QAbstractButton* askToClear(QMessageBox* box);

  QScopedPointer<qKivoSegmentsTableViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSegmentsTableView);
  Q_DISABLE_COPY(qKivoSegmentsTableView);
};

#endif
