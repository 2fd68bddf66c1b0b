/*
 * Shows the segments of one segmentation node in a table with a filter bar, a context menu and
 * click handling, and keeps that view in step with the node. Data flows from the node through a
 * segments model and a sort/filter proxy to the table; clicks, menu actions and key presses go
 * back as calls on the segment, the segmentation or the display node. Row numbers are those of the
 * proxy, while column numbers come from the model. The filter lives in the proxy while it is being
 * changed, and a timer writes it to the node as one string, which is read back whenever the node
 * reports a modification. The node is held by a weak pointer, so the methods test it for null
 * before using it.
 */
#include "qKivoSegmentsTableView.h"

#include "ui_qKivoSegmentsTableView.h"

#include "qKivoItemDelegate.h"
#include "qOrvexLayoutManager.h"
#include "qKivoSegmentsModel.h"
#include "qKivoSliceWidget.h"
#include "qKivoSortFilterSegmentsProxyModel.h"
#include "qOrvexApplication.h"
#include "qOrvexTerminologyItemDelegate.h"

#include "ctkVTKObjectEventsObserver.h"

#include "vtkOrvexApplicationLogic.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QDebug>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItem>
#include <QTimer>

#include <vtkWeakPointer.h>

#include <algorithm>

namespace
{
// Name of the dynamic property that carries a status number, 0 to 3, on the filter bar's buttons
// and on the context menu's status actions. Their shared slots read it back from the sender to
// learn which status was meant.
const char* const StatusProperty = "Status";

/// The segment list filter as each segmentation node keeps it:
/// "text:<text filter>;status:<shown statuses' names joined by ','>".
struct SegmentListFilterParameters
{
  // Indexed by status number: 0 not started, 1 in progress, 2 completed, 3 flagged. The icon and
  // button arrays of the private class use the same order, so a new status has to be added to all
  // of them and to the 0 to 3 range checks.
  bool ShowStatus[4] = { false, false, false, false };
  // Holds the filter as the user typed it; escapes exist only in the serialized text.
  QString TextFilter;
  // The separators and keys define the format stored in the nodes. Changing one makes filters that
  // are already stored unreadable, and a new separator must also be added to needsEncoding(),
  // encode() and decode().
  const QChar ItemSeparator = ';';
  const QChar KeyValueSeparator = ':';
  const QChar ListSeparator = ',';
  const QString TextKey = "text";
  const QString StatusKey = "status";

  /// Characters that would break the text into items or pieces; "%" itself so that a "%" typed
  /// by the user reads back as typed. Other texts are stored as they are.
  bool needsEncoding(const QString& text) const
  {
    return text.contains(ItemSeparator) || text.contains(KeyValueSeparator) ||
           text.contains(ListSeparator) || text.contains('%');
  }
  QString encode(const QString& text) const
  {
    // A text without special characters is returned untouched, so "liver" is stored as "liver".
    if (!this->needsEncoding(text))
    {
      return text;
    }
    QString encoded;
    for (const QChar character : text)
    {
      if (character == '%' || character == ItemSeparator || character == KeyValueSeparator ||
          character == ListSeparator)
      {
        // Writes "%" followed by two uppercase hex digits. In the pattern "%%1" the first percent
        // sign stays as text and "%1" is the placeholder, so ";" (hex 3b) gives "%3b" and then
        // "%3B". decode() reads these exact three-character forms.
        encoded += QString("%%1").arg(character.unicode(), 2, 16, QChar('0')).toUpper();
      }
      else
      {
        encoded += character;
      }
    }
    return encoded;
  }
  /// Undoes encode(): only the four escapes it writes are read back.
  QString decode(const QString& text) const
  {
    if (!text.contains('%'))
    {
      return text;
    }
    QString decoded;
    for (int i = 0; i < text.size(); ++i)
    {
      // Takes up to three characters from this position. Near the end the piece is shorter and
      // matches none of the escapes, so a trailing "%" is copied as it is. The upper-casing lets
      // "%3b" be read like "%3B".
      const QString escape = text.mid(i, 3).toUpper();
      if (escape == "%25" || escape == "%3B" || escape == "%3A" || escape == "%2C")
      {
        // The digits after "%" are read as hexadecimal: "3A" gives 58, which is ":".
        decoded += QChar(escape.mid(1).toInt(nullptr, 16));
        // Together with the loop's own increment this steps over all three characters of the
        // escape. The text "%2525" therefore decodes to "%25" and not to "%", because the decoded
        // percent sign is not looked at again.
        i += 2;
      }
      else
      {
        // A percent sign that starts none of the four escapes is ordinary text, so "%41" stays
        // "%41".
        decoded += text[i];
      }
    }
    return decoded;
  }

  QString serializeStatusFilter() const
  {
    // Collects the names of the shown statuses in status order, so equal filters give equal
    // strings. With the text "a;b" and no status shown the result is "text:a%3Bb;status:".
    QStringList statuses;
    for (int status = 0; status < 4; ++status)
    {
      if (this->ShowStatus[status])
      {
        statuses << QString::fromStdString(
          vtkOrvexSegmentationsModuleLogic::GetSegmentStatusAsMachineReadableString(status));
      }
    }
    // Only the user's text is encoded. The keys and status names are written raw, which requires
    // that they contain none of the separators.
    return TextKey + KeyValueSeparator + this->encode(this->TextFilter) + ItemSeparator +
           StatusKey + KeyValueSeparator + statuses.join(ListSeparator);
  }

  void deserializeStatusFilter(const QString& text)
  {
    // Everything is reset first, so an item missing from the stored text means no text filter or
    // no shown status, and nothing remains from an earlier state.
    this->TextFilter.clear();
    for (bool& shown : this->ShowStatus)
    {
      shown = false;
    }
    // Splitting comes before decoding. Decoding first would turn an escaped ";" or ":" of the
    // user's text back into a separator and cut the text apart.
    for (const QString& item : text.split(ItemSeparator))
    {
      const QStringList pieces = item.split(KeyValueSeparator);
      if (pieces.size() != 2)
      {
        // Items that are not exactly one key and one value are ignored. This also covers a node
        // with no stored filter: splitting an empty string gives one empty item with a single
        // piece.
        continue;
      }
      if (pieces[0] == TextKey)
      {
        this->TextFilter = this->decode(pieces[1]);
      }
      else if (pieces[0] == StatusKey)
      {
        for (const QString& name : pieces[1].split(ListSeparator))
        {
          const int status =
            vtkOrvexSegmentationsModuleLogic::GetSegmentStatusFromMachineReadableString(
              name.toStdString());
          // A name whose number falls outside the array is dropped, which keeps the index below
          // within bounds.
          if (status >= 0 && status <= 3)
          {
            this->ShowStatus[status] = true;
          }
        }
      }
    }
  }
};

/// Display properties with the class defaults, then the segment's own where it has them.
vtkKivoSegmentationDisplayNode::SegmentDisplayProperties displayProperties(
  vtkKivoSegmentationDisplayNode* displayNode, const QString& segmentID)
{
  // The caller changes single fields and hands the whole structure back to the display node, so
  // each field needs a meaningful value even when the segment has no properties of its own yet.
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
  for (double& component : properties.OverrideColor)
  {
    component = vtkKivoSegmentationDisplayNode::SEGMENT_COLOR_NO_OVERRIDE;
  }
  properties.Visible = properties.Visible3D = properties.Visible2DFill =
    properties.Visible2DOutline = true;
  properties.Opacity3D = properties.Opacity2DFill = properties.Opacity2DOutline = 1.0;
  // Comes last so that the segment's own values replace the defaults set above.
  displayNode->GetSegmentDisplayProperties(segmentID.toStdString(), properties);
  return properties;
}
} // namespace

//-----------------------------------------------------------------------------
class qKivoSegmentsTableViewPrivate : public Ui_qKivoSegmentsTableView
{
  Q_DECLARE_PUBLIC(qKivoSegmentsTableView);

protected:
  qKivoSegmentsTableView* const q_ptr;

public:
  qKivoSegmentsTableViewPrivate(qKivoSegmentsTableView& object);
  void init();
  // An empty message hides the label.
  void setMessage(const QString& message);
  /// Hides or shows a model column; a negative column does nothing.
  void setColumnHidden(int column, bool hidden);
  // Reports a negative column, meaning one the model does not have, as hidden.
  bool columnHidden(int column) const;

  // Becomes null by itself when the node is deleted, and does not keep the node alive.
  vtkWeakPointer<vtkKivoSegmentationNode> SegmentationNode;
  // True while updateWidgetFromKivo() copies the node's filter into the widgets.
  // onSegmentsFilterModified() then does not start the timer, so values just read from the node
  // are not written back to it.
  bool IsUpdatingWidgetFromKivo = false;
  // The requested state of the filter bar. It is kept apart from the widget's isVisible(), which
  // is also false while a parent widget is hidden, and it is the value saved to the node.
  bool FilterBarVisible = false;
  qKivoSegmentsModel* Model = nullptr;
  qKivoSortFilterSegmentsProxyModel* SortFilterModel = nullptr;
  QIcon StatusIcons[4];
  QPushButton* ShowStatusButtons[4] = { nullptr, nullptr, nullptr, nullptr };
  // Delays writing the filter to the node until the changes have paused.
  QTimer FilterParameterChangedTimer;
  bool JumpToSelectedSegmentEnabled = false;
  // The table's signal blocking as it was before a model reset, restored by modelReset() so that
  // blocking set up by a caller survives the reset.
  bool WasBlockingTableSignalsBeforeReset = false;
  // Selected segments remembered by ID between the two reset signals, because row numbers and
  // indexes do not stay valid across a reset.
  QStringList SelectedSegmentIDsBeforeReset;

  ctkVTKObjectEventsObserver* Observer = nullptr;
};

//-----------------------------------------------------------------------------
qKivoSegmentsTableViewPrivate::qKivoSegmentsTableViewPrivate(qKivoSegmentsTableView& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewPrivate::init()
{
  // The steps build on each other: setupUi() creates the table, the models are children of the
  // table, and the header, selection and delegate settings need a table that already has its
  // model.
  Q_Q(qKivoSegmentsTableView);
  this->Observer = new ctkVTKObjectEventsObserver(q);
  this->setupUi(q);

  this->Model = new qKivoSegmentsModel(this->SegmentsTable);
  this->SortFilterModel = new qKivoSortFilterSegmentsProxyModel(this->SegmentsTable);
  this->SortFilterModel->setSourceModel(this->Model);
  this->SegmentsTable->setModel(this->SortFilterModel);

  this->StatusIcons[0] = QIcon(":Icons/NotStarted.png");
  this->StatusIcons[1] = QIcon(":Icons/InProgress.png");
  this->StatusIcons[2] = QIcon(":Icons/Completed.png");
  this->StatusIcons[3] = QIcon(":Icons/Flagged.png");
  this->ShowStatusButtons[0] = this->ShowNotStartedButton;
  this->ShowStatusButtons[1] = this->ShowInProgressButton;
  this->ShowStatusButtons[2] = this->ShowCompletedButton;
  this->ShowStatusButtons[3] = this->ShowFlaggedButton;
  // Gives each button its status number, which lets one slot, onShowStatusButtonClicked(), serve
  // all four.
  for (int status = 0; status < 4; ++status)
  {
    this->ShowStatusButtons[status]->setProperty(StatusProperty, status);
  }

  // The bar's visibility, the stored flag and the proxy's filter switch are set together here, as
  // they are in setFilterBarVisible() and updateWidgetFromKivo(). If they disagreed, rows could be
  // filtered out with no bar showing why.
  this->FilterBar->setVisible(false);
  this->FilterBarVisible = false;
  this->SortFilterModel->setFilterEnabled(false);

  // The layer column starts hidden; setLayerColumnVisible() or the context menu shows it.
  this->setColumnHidden(this->Model->layerColumn(), true);
  this->setMessage(QString());

  QHeaderView* header = this->SegmentsTable->horizontalHeader();
  // The call without a column sets the mode of all columns, so it has to precede the one that lets
  // the name column stretch, or it would override it.
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(this->Model->nameColumn(), QHeaderView::Stretch);
  header->setStretchLastSection(false);
  this->SegmentsTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Whole rows are selected because selectedSegmentIDs() counts a row only when all of it is
  // selected.
  this->SegmentsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  // These two triggers are also what readOnly() and setReadOnly() work with: a table with no
  // triggers is a read-only one.
  this->SegmentsTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed);

  // Each filter change restarts the single-shot timer. Changes at 0, 200 and 400 ms lead to one
  // write at about 900 ms instead of three.
  this->FilterParameterChangedTimer.setInterval(500);
  this->FilterParameterChangedTimer.setSingleShot(true);
  QObject::connect(&this->FilterParameterChangedTimer, &QTimer::timeout, q,
                   &qKivoSegmentsTableView::updateKivoFromFilterParameters);

  // setModel() gives the table a new selection model, so this connection must come after it, and
  // it would have to be made again if the table's model were replaced.
  QObject::connect(this->SegmentsTable->selectionModel(), &QItemSelectionModel::selectionChanged, q,
                   &qKivoSegmentsTableView::onSegmentSelectionChanged);
  // Passes the model's signal on as the widget's own, so users of the widget need not reach for
  // the model.
  QObject::connect(this->Model, &qKivoSegmentsModel::segmentAboutToBeModified, q,
                   &qKivoSegmentsTableView::segmentAboutToBeModified);
  QObject::connect(this->Model, &QAbstractItemModel::modelAboutToBeReset, q,
                   &qKivoSegmentsTableView::modelAboutToBeReset);
  QObject::connect(this->Model, &QAbstractItemModel::modelReset, q,
                   &qKivoSegmentsTableView::modelReset);
  QObject::connect(this->SegmentsTable, &QAbstractItemView::clicked, q,
                   &qKivoSegmentsTableView::onSegmentsTableClicked);
  // textEdited is emitted for the user's typing but not for setText(), so the text written by
  // onSegmentsFilterModified() does not come back here as a new edit.
  QObject::connect(this->FilterLineEdit, &QLineEdit::textEdited, this->SortFilterModel,
                   &qKivoSortFilterSegmentsProxyModel::setTextFilter);
  for (QPushButton* button : this->ShowStatusButtons)
  {
    QObject::connect(button, &QPushButton::clicked, q,
                     &qKivoSegmentsTableView::onShowStatusButtonClicked);
  }
  // Filter changes from typing, buttons, setTextFilter() or the node meet in this one slot, which
  // updates the widgets and decides whether the node has to be written.
  QObject::connect(this->SortFilterModel, &qKivoSortFilterSegmentsProxyModel::filterModified, q,
                   &qKivoSegmentsTableView::onSegmentsFilterModified);

  // Delegates are bound to the column numbers valid at this moment. If a column is moved in the
  // model later, the delegate, the stretch setting and the hidden state stay at the old position.
  // The view does not take ownership of a delegate, so the table is given as parent to delete it.
  this->SegmentsTable->setItemDelegateForColumn(
    this->Model->colorColumn(), new qOrvexTerminologyItemDelegate(this->SegmentsTable));
  this->SegmentsTable->setItemDelegateForColumn(this->Model->opacityColumn(),
                                                new qKivoItemDelegate(this->SegmentsTable));

  // Routes the table's key presses through eventFilter() before the table handles them.
  this->SegmentsTable->installEventFilter(q);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewPrivate::setMessage(const QString& message)
{
  this->SegmentsTableMessageLabel->setVisible(!message.isEmpty());
  this->SegmentsTableMessageLabel->setText(message);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableViewPrivate::setColumnHidden(int column, bool hidden)
{
  if (column >= 0)
  {
    this->SegmentsTable->setColumnHidden(column, hidden);
  }
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableViewPrivate::columnHidden(int column) const
{
  return column < 0 || this->SegmentsTable->isColumnHidden(column);
}

//-----------------------------------------------------------------------------
// qKivoSegmentsTableView

//-----------------------------------------------------------------------------
qKivoSegmentsTableView::qKivoSegmentsTableView(QWidget* parent)
  : qKivoWidget(parent)
  , d_ptr(new qKivoSegmentsTableViewPrivate(*this))
{
  // The setup runs here and not in the private class's constructor because the slots it connects
  // reach the private part through d_ptr, which is set only once that constructor has returned.
  Q_D(qKivoSegmentsTableView);
  d->init();
}

//-----------------------------------------------------------------------------
qKivoSegmentsTableView::~qKivoSegmentsTableView() = default;

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setSegmentationNode(vtkKivoNode* node)
{
  // Switches the view to another node, or to none when the argument is null or not a segmentation
  // node. The pending filter is saved first, then the model is switched, then the observers, and
  // finally the widgets are filled from the new node.
  Q_D(qKivoSegmentsTableView);
  vtkKivoSegmentationNode* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node);
  vtkKivoSegmentationNode* previous = d->SegmentationNode;
  // A filter change still waiting for its quiet time belongs to the node it was made on.
  if (previous && previous != segmentationNode && d->FilterParameterChangedTimer.isActive())
  {
    // The write has to happen while SegmentationNode still points to the old node and the proxy
    // still holds its filter. A later timeout would store that filter in the new node.
    d->FilterParameterChangedTimer.stop();
    this->updateKivoFromFilterParameters();
  }
  // Set before the model is switched, because modelReset() looks at this pointer to decide whether
  // a selection can be restored.
  d->SegmentationNode = segmentationNode;
  d->Model->setSegmentationNode(segmentationNode);

  // Given both nodes, the observer moves each connection from the old one to the new one, so
  // events of the old node no longer reach this widget.
  d->Observer->addConnection(previous, segmentationNode, vtkSegmentation::SegmentAdded, this,
                             SLOT(onSegmentAddedOrRemoved()));
  d->Observer->addConnection(previous, segmentationNode, vtkSegmentation::SegmentRemoved, this,
                             SLOT(onSegmentAddedOrRemoved()));
  d->Observer->addConnection(previous, segmentationNode, vtkCommand::ModifiedEvent, this,
                             SLOT(updateWidgetFromKivo()));

  // The observers report only later changes, so the present state has to be loaded once by hand.
  this->onSegmentAddedOrRemoved();
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
vtkKivoNode* qKivoSegmentsTableView::segmentationNode()
{
  Q_D(qKivoSegmentsTableView);
  // Null when no node is set or the node has been deleted.
  return d->SegmentationNode;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoSegmentsTableView);
  // Setting the same scene again must not drop the current node.
  if (newScene == this->kivoScene())
  {
    return;
  }
  // A node from another scene is released before the base class switches, so the table does not go
  // on showing segments that do not belong to the new scene.
  if (d->SegmentationNode && d->SegmentationNode->GetScene() != newScene)
  {
    this->setSegmentationNode(nullptr);
  }
  Superclass::setKivoScene(newScene);
}

//-----------------------------------------------------------------------------
QTableView* qKivoSegmentsTableView::tableWidget()
{
  Q_D(qKivoSegmentsTableView);
  return d->SegmentsTable;
}

//-----------------------------------------------------------------------------
qKivoSortFilterSegmentsProxyModel* qKivoSegmentsTableView::sortFilterProxyModel() const
{
  Q_D(const qKivoSegmentsTableView);
  if (!d->SortFilterModel)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid sort filter proxy model";
  }
  return d->SortFilterModel;
}

//-----------------------------------------------------------------------------
qKivoSegmentsModel* qKivoSegmentsTableView::model() const
{
  Q_D(const qKivoSegmentsTableView);
  if (!d->Model)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid data model";
  }
  return d->Model;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onSegmentAddedOrRemoved()
{
  // Chooses between three texts: no node, a node without segments, and an empty message that hides
  // the label once there is at least one segment.
  Q_D(qKivoSegmentsTableView);
  if (!d->SegmentationNode)
  {
    d->setMessage(tr("No node is selected"));
  }
  else if (!d->SegmentationNode->GetSegmentation() ||
           d->SegmentationNode->GetSegmentation()->GetNumberOfSegments() == 0)
  {
    d->setMessage(tr("Empty segmentation"));
  }
  else
  {
    d->setMessage(QString());
  }
}

//-----------------------------------------------------------------------------
QStringList qKivoSegmentsTableView::selectedSegmentIDs()
{
  // Walks the displayed rows from top to bottom, so the IDs come in table order and not in the
  // order they were selected. Moving segments up or down and the choice of the segment to jump to
  // depend on this. Segments without a displayed row are not included.
  Q_D(qKivoSegmentsTableView);
  QStringList selected;
  QItemSelectionModel* selection = d->SegmentsTable->selectionModel();
  if (!selection || !selection->hasSelection())
  {
    return selected;
  }
  for (int row = 0; row < d->SortFilterModel->rowCount(); ++row)
  {
    // True only if every column of the row is selected.
    if (selection->isRowSelected(row, QModelIndex()))
    {
      selected << d->SortFilterModel->segmentIDFromIndex(d->SortFilterModel->index(row, 0));
    }
  }
  return selected;
}

//-----------------------------------------------------------------------------
QStringList qKivoSegmentsTableView::displayedSegmentIDs()
{
  // Lists the segments the proxy lets through, in table order; segmentCount() in contrast counts
  // all rows of the model.
  Q_D(qKivoSegmentsTableView);
  QStringList shown;
  for (int row = 0; row < d->SortFilterModel->rowCount(); ++row)
  {
    shown << d->SortFilterModel->segmentIDFromIndex(d->SortFilterModel->index(row, 0));
  }
  return shown;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setSelectedSegmentIDs(QStringList segmentIDs)
{
  Q_D(qKivoSegmentsTableView);
  // Without a node only an empty list is accepted, which clears the selection. modelReset() uses
  // this when no node is set.
  if (!d->SegmentationNode && !segmentIDs.isEmpty())
  {
    qCritical() << Q_FUNC_INFO << " failed: segmentation node is not set";
    return;
  }
  // Avoids needless selection signals. The comparison includes the order, and the current list is
  // in table order, so the same IDs in another order are applied again.
  if (segmentIDs == this->selectedSegmentIDs())
  {
    return;
  }
  // Holds back the node's modified events until the whole selection is in place; each
  // StartModify() needs its EndModify() with the value returned here.
  const int wasModifying = d->SegmentationNode ? d->SegmentationNode->StartModify() : 0;
  QItemSelectionModel* selection = d->SegmentsTable->selectionModel();
  bool selectedAny = false;
  for (const QString& segmentID : segmentIDs)
  {
    const QModelIndex index = d->SortFilterModel->indexFromSegmentID(segmentID, 0);
    if (!index.isValid())
    {
      // IDs that have no row, such as unknown or filtered-out segments, are skipped without a
      // message.
      continue;
    }
    // The first segment found replaces the old selection and the following ones add to it. The
    // Rows flag extends the single index to the full row, which selectedSegmentIDs() requires.
    selection->select(
      index, (selectedAny ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
               QItemSelectionModel::Rows);
    selectedAny = true;
  }
  // None of the IDs had a row, so no ClearAndSelect took place and the old selection must be
  // removed explicitly.
  if (!selectedAny)
  {
    selection->clearSelection();
  }
  if (d->SegmentationNode)
  {
    d->SegmentationNode->EndModify(wasModifying);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::clearSelection()
{
  Q_D(qKivoSegmentsTableView);
  d->SegmentsTable->clearSelection();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onSegmentSelectionChanged(const QItemSelection& selected,
                                                       const QItemSelection& deselected)
{
  Q_D(qKivoSegmentsTableView);
  // The jump comes before the test for blocked signals, so blocking the table's signals silences
  // only the signal below and not the slice views.
  if (d->JumpToSelectedSegmentEnabled)
  {
    this->jumpSlices();
  }
  if (d->SegmentsTable->signalsBlocked())
  {
    return;
  }
  emit selectionChanged(selected, deselected);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::modelAboutToBeReset()
{
  // First half of keeping the selection across a model reset. It must run while the proxy still
  // maps the old rows to IDs; modelReset() completes the work.
  Q_D(qKivoSegmentsTableView);
  d->WasBlockingTableSignalsBeforeReset = d->SegmentsTable->blockSignals(true);
  d->SelectedSegmentIDsBeforeReset = this->selectedSegmentIDs();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::modelReset()
{
  Q_D(qKivoSegmentsTableView);
  // The blocking is undone before the selection is restored, so listeners are told about the
  // restored selection.
  d->SegmentsTable->blockSignals(d->WasBlockingTableSignalsBeforeReset);
  // Copied and cleared first, so the stored list is already empty when the selection signals below
  // run other code.
  const QStringList kept = d->SelectedSegmentIDsBeforeReset;
  d->SelectedSegmentIDsBeforeReset.clear();
  // Segments that no longer exist are skipped by setSelectedSegmentIDs(), so only the surviving
  // part of the selection returns.
  this->setSelectedSegmentIDs(d->SegmentationNode ? kept : QStringList());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::endProcessing() {}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onSegmentsTableClicked(const QModelIndex& modelIndex)
{
  // Handles clicks on two columns: visibility is toggled and status is moved on. Clicks elsewhere
  // only select.
  Q_D(qKivoSegmentsTableView);
  const QString segmentID = d->SortFilterModel->segmentIDFromIndex(modelIndex);
  QStandardItem* item = d->Model->itemFromSegmentID(segmentID, 0);
  // A row whose item is not selectable does not react to clicks either.
  if (!item || !d->SegmentationNode || !(item->flags() & Qt::ItemIsSelectable))
  {
    return;
  }
  vtkSegment* segment =
    d->SegmentationNode->GetSegmentation()
      ? d->SegmentationNode->GetSegmentation()->GetSegment(segmentID.toStdString())
      : nullptr;
  // The clicked index belongs to the proxy, so it is mapped to the model before its column is
  // compared with the model's column numbers.
  const int column = d->SortFilterModel->mapToSource(modelIndex).column();
  if (column == d->Model->visibilityColumn())
  {
    QStandardItem* visibilityItem = d->Model->itemFromSegmentID(segmentID, column);
    const int visible =
      visibilityItem ? visibilityItem->data(qKivoSegmentsModel::VisibilityRole).toInt() : 0;
    // Only the overall visibility is toggled; the -1 values leave the 3D, 2D fill and 2D outline
    // settings to setSegmentVisibility().
    this->setSegmentVisibility(segmentID, visible == 0 ? 1 : 0, -1, -1, -1);
  }
  else if (column == d->Model->statusColumn())
  {
    // A read-only list shows the status; only visibility stays the user's to change there.
    if (this->readOnly() || !segment)
    {
      return;
    }
    const int status = vtkOrvexSegmentationsModuleLogic::GetSegmentStatus(segment);
    // Below Flagged the status goes up by one, Flagged goes back to Completed, and a number
    // outside the known range becomes NotStarted. A new segment with status 0 therefore becomes 1
    // on the first click.
    const int newStatus = status == vtkOrvexSegmentationsModuleLogic::Flagged
                            ? vtkOrvexSegmentationsModuleLogic::Completed
                            : (status < vtkOrvexSegmentationsModuleLogic::Flagged && status >= 0
                                 ? status + 1
                                 : vtkOrvexSegmentationsModuleLogic::NotStarted);
    vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(segment, newStatus);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setSegmentVisibility(QString segmentID, int visible, int visible3D,
                                                  int visible2DFill, int visible2DOutline)
{
  // For each of the four settings 1 switches on, 0 switches off and any other value, by custom -1,
  // leaves it unchanged. The current properties are read, the requested fields changed, and the
  // whole set is written back once.
  Q_D(qKivoSegmentsTableView);
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << " failed: segmentation node is not set";
    return;
  }
  vtkKivoSegmentationDisplayNode* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(d->SegmentationNode->GetDisplayNode());
  if (!displayNode)
  {
    qCritical() << Q_FUNC_INFO << ": No display node for segmentation!";
    return;
  }
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties =
    displayProperties(displayNode, segmentID);
  bool changed = false;
  if (visible == 0 || visible == 1)
  {
    properties.Visible = visible == 1;
    // Showing a segment whose three parts are all off would leave it invisible, so all three are
    // switched on. This happens before the single settings are applied: with all parts off,
    // visible 1 and visible3D 0 give fill and outline on and 3D off.
    if (visible == 1 && !properties.Visible3D && !properties.Visible2DFill &&
        !properties.Visible2DOutline)
    {
      properties.Visible3D = properties.Visible2DFill = properties.Visible2DOutline = true;
    }
    changed = true;
  }
  if (visible3D == 0 || visible3D == 1)
  {
    properties.Visible3D = visible3D == 1;
    changed = true;
  }
  if (visible2DFill == 0 || visible2DFill == 1)
  {
    properties.Visible2DFill = visible2DFill == 1;
    changed = true;
  }
  if (visible2DOutline == 0 || visible2DOutline == 1)
  {
    properties.Visible2DOutline = visible2DOutline == 1;
    changed = true;
  }
  // With no valid setting nothing is written, so the display node is not modified without need.
  if (changed)
  {
    displayNode->SetSegmentDisplayProperties(segmentID.toStdString(), properties);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setSegmentVisibility(QObject* senderObject, int visible, int visible3D,
                                                  int visible2DFill, int visible2DOutline)
{
  Q_D(qKivoSegmentsTableView);
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << " failed: segmentation node is not set";
    return;
  }
  // The sender must carry the segment's ID in its dynamic property "ID". The three action slots
  // below depend on it, since they hand over only the action that was toggled.
  const QString segmentID = senderObject ? senderObject->property("ID").toString() : QString();
  this->setSegmentVisibility(segmentID, visible, visible3D, visible2DFill, visible2DOutline);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onVisibility3DActionToggled(bool visible)
{
  // sender() is null when this slot is called directly and not through a signal, and then nothing
  // happens.
  QAction* action = qobject_cast<QAction*>(this->sender());
  if (action)
  {
    this->setSegmentVisibility(action, -1, visible ? 1 : 0, -1, -1);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onVisibility2DFillActionToggled(bool visible)
{
  QAction* action = qobject_cast<QAction*>(this->sender());
  if (action)
  {
    this->setSegmentVisibility(action, -1, -1, visible ? 1 : 0, -1);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onVisibility2DOutlineActionToggled(bool visible)
{
  QAction* action = qobject_cast<QAction*>(this->sender());
  if (action)
  {
    this->setSegmentVisibility(action, -1, -1, -1, visible ? 1 : 0);
  }
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::eventFilter(QObject* target, QEvent* event)
{
  Q_D(qKivoSegmentsTableView);
  if (target == d->SegmentsTable && event->type() == QEvent::KeyPress && d->SegmentsTable->model())
  {
    // The cast is valid because the event type has been checked to be KeyPress.
    QKeyEvent* keyEvent = static_cast<QKeyEvent*>(event);
    QAbstractItemModel* model = d->SegmentsTable->model();
    // An invalid index has row and column -1. In a table without rows, rowCount() - 1 is also -1,
    // so the Down key is consumed there too.
    const QModelIndex current = d->SegmentsTable->currentIndex();
    // The table is often the last focusable widget of a panel: keys that cannot move the
    // current cell any further would otherwise scroll or move focus in the parents.
    if ((keyEvent->key() == Qt::Key_Right && current.column() == model->columnCount() - 1) ||
        (keyEvent->key() == Qt::Key_Left && current.column() == 0) ||
        (keyEvent->key() == Qt::Key_Up && current.row() == 0) ||
        (keyEvent->key() == Qt::Key_Down && current.row() == model->rowCount() - 1))
    {
      // Returning true ends the handling of the key here; neither the table nor its parents see
      // it.
      return true;
    }
  }
  return Superclass::eventFilter(target, event);
}

//-----------------------------------------------------------------------------
QString qKivoSegmentsTableView::terminologyTooltipForSegment(vtkSegment* segment)
{
  return qKivoSegmentsModel::terminologyTooltipForSegment(segment);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setHideSegments(const QStringList& segmentIDs)
{
  Q_D(qKivoSegmentsTableView);
  // These segments are hidden by ID, separately from the text and status filter.
  // showOnlySelectedSegments() also leaves their visibility alone.
  d->SortFilterModel->setHideSegments(segmentIDs);
}

//-----------------------------------------------------------------------------
QStringList qKivoSegmentsTableView::hideSegments() const
{
  Q_D(const qKivoSegmentsTableView);
  return d->SortFilterModel->hideSegments();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsTableView::segmentCount() const
{
  Q_D(const qKivoSegmentsTableView);
  // Counts the model's rows, including those the proxy leaves out. With 12 segments of which 3 are
  // not displayed this gives 12, while rowForSegmentID() gives rows from 0 to 8.
  return d->Model->rowCount();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsTableView::rowForSegmentID(QString segmentID)
{
  qKivoSortFilterSegmentsProxyModel* proxy = this->sortFilterProxyModel();
  if (!proxy)
  {
    return -1;
  }
  const QModelIndex index = proxy->indexFromSegmentID(segmentID, 0);
  // The row is the displayed one and changes with filtering; -1 means the segment has no displayed
  // row.
  return index.isValid() ? index.row() : -1;
}

//-----------------------------------------------------------------------------
QString qKivoSegmentsTableView::segmentIDForRow(int row)
{
  qKivoSortFilterSegmentsProxyModel* proxy = this->sortFilterProxyModel();
  return proxy ? proxy->segmentIDFromIndex(proxy->index(row, 0)) : QString();
}

//-----------------------------------------------------------------------------
int qKivoSegmentsTableView::selectionMode()
{
  Q_D(qKivoSegmentsTableView);
  return d->SegmentsTable->selectionMode();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setSelectionMode(int mode)
{
  Q_D(qKivoSegmentsTableView);
  // The number is cast without a check, so callers must pass a value of
  // QAbstractItemView::SelectionMode.
  d->SegmentsTable->setSelectionMode(static_cast<QAbstractItemView::SelectionMode>(mode));
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::headerVisible()
{
  Q_D(qKivoSegmentsTableView);
  return d->SegmentsTable->horizontalHeader()->isVisible();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setHeaderVisible(bool visible)
{
  Q_D(qKivoSegmentsTableView);
  d->SegmentsTable->horizontalHeader()->setVisible(visible);
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::visibilityColumnVisible()
{
  Q_D(qKivoSegmentsTableView);
  return !d->columnHidden(d->Model->visibilityColumn());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setVisibilityColumnVisible(bool visible)
{
  Q_D(qKivoSegmentsTableView);
  d->setColumnHidden(d->Model->visibilityColumn(), !visible);
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::colorColumnVisible()
{
  Q_D(qKivoSegmentsTableView);
  return !d->columnHidden(d->Model->colorColumn());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setColorColumnVisible(bool visible)
{
  Q_D(qKivoSegmentsTableView);
  d->setColumnHidden(d->Model->colorColumn(), !visible);
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::opacityColumnVisible()
{
  Q_D(qKivoSegmentsTableView);
  return !d->columnHidden(d->Model->opacityColumn());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setOpacityColumnVisible(bool visible)
{
  Q_D(qKivoSegmentsTableView);
  d->setColumnHidden(d->Model->opacityColumn(), !visible);
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::statusColumnVisible()
{
  Q_D(qKivoSegmentsTableView);
  return !d->columnHidden(d->Model->statusColumn());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setStatusColumnVisible(bool visible)
{
  Q_D(qKivoSegmentsTableView);
  d->setColumnHidden(d->Model->statusColumn(), !visible);
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::layerColumnVisible()
{
  Q_D(qKivoSegmentsTableView);
  return !d->columnHidden(d->Model->layerColumn());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setLayerColumnVisible(bool visible)
{
  Q_D(qKivoSegmentsTableView);
  d->setColumnHidden(d->Model->layerColumn(), !visible);
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::readOnly()
{
  Q_D(qKivoSegmentsTableView);
  // There is no separate flag: the state is read from the table's edit triggers, so changing them
  // through tableWidget() changes the answer here as well.
  return d->SegmentsTable->editTriggers() == QAbstractItemView::NoEditTriggers;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setReadOnly(bool readOnly)
{
  Q_D(qKivoSegmentsTableView);
  // Stops editing in the cells. The status click and the context menu ask readOnly() for
  // themselves, while visibility clicks keep working.
  d->SegmentsTable->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked |
                                                 QAbstractItemView::EditKeyPressed);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setJumpToSelectedSegmentEnabled(bool enable)
{
  Q_D(qKivoSegmentsTableView);
  d->JumpToSelectedSegmentEnabled = enable;
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::jumpToSelectedSegmentEnabled() const
{
  Q_D(const qKivoSegmentsTableView);
  return d->JumpToSelectedSegmentEnabled;
}

//-----------------------------------------------------------------------------
// Filter bar

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::filterBarVisible()
{
  Q_D(qKivoSegmentsTableView);
  // Tells whether the bar is really visible now, so it is also false while this widget is not
  // shown.
  return d->FilterBar->isVisible();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setFilterBarVisible(bool visible)
{
  Q_D(qKivoSegmentsTableView);
  d->FilterBar->setVisible(visible);
  d->FilterBarVisible = visible;
  // Hiding the bar also switches the filtering off, so all segments not hidden by ID can be shown
  // again; the text and statuses stay in the proxy.
  d->SortFilterModel->setFilterEnabled(visible);
}

//-----------------------------------------------------------------------------
QString qKivoSegmentsTableView::textFilter()
{
  Q_D(qKivoSegmentsTableView);
  return d->SortFilterModel->textFilter();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setTextFilter(QString textFilter)
{
  Q_D(qKivoSegmentsTableView);
  d->SortFilterModel->setTextFilter(textFilter);
}

//-----------------------------------------------------------------------------
bool qKivoSegmentsTableView::statusShown(int status)
{
  Q_D(qKivoSegmentsTableView);
  // A number outside 0 to 3 counts as not shown.
  return status >= 0 && status <= 3 ? d->ShowStatusButtons[status]->isChecked() : false;
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setStatusShown(int status, bool shown)
{
  Q_D(qKivoSegmentsTableView);
  if (status >= 0 && status <= 3)
  {
    d->ShowStatusButtons[status]->setChecked(shown);
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onShowStatusButtonClicked()
{
  Q_D(qKivoSegmentsTableView);
  QPushButton* button = qobject_cast<QPushButton*>(this->sender());
  if (!button)
  {
    return;
  }
  // Only the proxy is changed here; onSegmentsFilterModified() follows from its signal and
  // schedules the write to the node.
  d->SortFilterModel->setShowStatus(button->property(StatusProperty).toInt(), button->isChecked());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::onSegmentsFilterModified()
{
  Q_D(qKivoSegmentsTableView);
  // Text is set only when it differs, since setText() moves the cursor to the end, which would
  // disturb a user typing in the middle of the text.
  if (d->FilterLineEdit->text() != d->SortFilterModel->textFilter())
  {
    d->FilterLineEdit->setText(d->SortFilterModel->textFilter());
  }
  for (int status = 0; status < 4; ++status)
  {
    // setChecked() does not emit clicked(), so bringing the buttons in line does not call
    // onShowStatusButtonClicked().
    d->ShowStatusButtons[status]->setChecked(d->SortFilterModel->showStatus(status));
  }
  // The write is scheduled only for changes made in this widget, not while the node's own values
  // are being loaded, and only if there is a node to store them.
  if (d->SegmentationNode && !d->IsUpdatingWidgetFromKivo)
  {
    d->FilterParameterChangedTimer.start();
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::updateKivoFromFilterParameters()
{
  Q_D(qKivoSegmentsTableView);
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << "Invalid segmentation node";
    return;
  }
  // The parameters are collected from the proxy before the node is touched, because the node's
  // modified event leads to updateWidgetFromKivo(), which changes the proxy.
  SegmentListFilterParameters parameters;
  parameters.TextFilter = d->SortFilterModel->textFilter();
  for (int status = 0; status < 4; ++status)
  {
    parameters.ShowStatus[status] = d->SortFilterModel->showStatus(status);
  }
  // Both values are set under one modification. Otherwise an event after the first setter could
  // make updateWidgetFromKivo() load the old options into the proxy before the new ones are
  // stored.
  const int wasModifying = d->SegmentationNode->StartModify();
  d->SegmentationNode->SetSegmentListFilterEnabled(d->FilterBarVisible);
  d->SegmentationNode->SetSegmentListFilterOptions(
    parameters.serializeStatusFilter().toUtf8().toStdString());
  d->SegmentationNode->EndModify(wasModifying);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::updateWidgetFromKivo()
{
  Q_D(qKivoSegmentsTableView);
  // Without a node the filter bar and the proxy keep their last state.
  if (!d->SegmentationNode)
  {
    return;
  }
  // The earlier value is remembered and restored at the end, so a nested call does not clear the
  // flag while an outer one is still loading.
  const bool wasUpdating = d->IsUpdatingWidgetFromKivo;
  d->IsUpdatingWidgetFromKivo = true;

  const bool enabled = d->SegmentationNode->GetSegmentListFilterEnabled();
  d->FilterBar->setVisible(enabled);
  d->FilterBarVisible = enabled;
  d->SortFilterModel->setFilterEnabled(enabled);

  SegmentListFilterParameters parameters;
  // UTF-8 in both directions, matching the write in updateKivoFromFilterParameters(), keeps
  // non-ASCII filter texts intact.
  parameters.deserializeStatusFilter(
    QString::fromUtf8(d->SegmentationNode->GetSegmentListFilterOptions().c_str()));
  d->SortFilterModel->setTextFilter(parameters.TextFilter);
  for (int status = 0; status < 4; ++status)
  {
    d->SortFilterModel->setShowStatus(status, parameters.ShowStatus[status]);
  }

  d->IsUpdatingWidgetFromKivo = wasUpdating;
}

//-----------------------------------------------------------------------------
// Context menu and segment actions

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::contextMenuEvent(QContextMenuEvent* event)
{
  Q_D(qKivoSegmentsTableView);
  // popup() returns at once, so the menu has to outlive this method; it is allocated on the heap
  // and deletes itself when closed.
  QMenu* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QStringList selected = this->selectedSegmentIDs();
  // A read-only list changes no segment from its menu; showing and jumping stay.
  const bool editable = !this->readOnly();

  if (!selected.isEmpty())
  {
    menu->addAction(tr("Show only selected segments"), this,
                    &qKivoSegmentsTableView::showOnlySelectedSegments);
    menu->addSeparator();
    menu->addAction(tr("Jump slices"), this, &qKivoSegmentsTableView::jumpSlices);
    menu->addSeparator();
    menu
      ->addAction(tr("Move selected segments up"), this,
                  &qKivoSegmentsTableView::moveSelectedSegmentsUp)
      ->setEnabled(editable);
    menu
      ->addAction(tr("Move selected segments down"), this,
                  &qKivoSegmentsTableView::moveSelectedSegmentsDown)
      ->setEnabled(editable);
  }

  menu->addSeparator();
  QAction* filterBarAction = menu->addAction(tr("Show filter bar"));
  filterBarAction->setCheckable(true);
  filterBarAction->setChecked(this->filterBarVisible());
  // For a checkable action, triggered() passes the new checked state, which goes directly to the
  // setter as its visible argument.
  connect(filterBarAction, &QAction::triggered, this, &qKivoSegmentsTableView::setFilterBarVisible);
  QAction* layerColumnAction = menu->addAction(tr("Show layer column"));
  layerColumnAction->setCheckable(true);
  layerColumnAction->setChecked(this->layerColumnVisible());
  connect(layerColumnAction, &QAction::triggered, this,
          &qKivoSegmentsTableView::setLayerColumnVisible);

  if (!selected.isEmpty())
  {
    menu->addSeparator();
    for (int status = 0; status < 4; ++status)
    {
      QAction* statusAction = menu->addAction(
        d->StatusIcons[status],
        QString::fromLatin1(
          vtkOrvexSegmentationsModuleLogic::GetSegmentStatusAsHumanReadableString(status)));
      statusAction->setProperty(StatusProperty, status);
      statusAction->setEnabled(editable);
      // Giving this widget as the context object makes it the receiver, so sender() inside
      // setSelectedSegmentsStatus() is the chosen action, whose property holds the status.
      connect(statusAction, &QAction::triggered, this,
              [this]() { this->setSelectedSegmentsStatus(); });
    }
    menu->addSeparator();
    menu
      ->addAction(tr("Clear selected segments"), this,
                  &qKivoSegmentsTableView::clearSelectedSegments)
      ->setEnabled(editable);
  }
  menu->popup(event->globalPos());
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::showOnlySelectedSegments()
{
  Q_D(qKivoSegmentsTableView);
  // Makes the selected segments visible and the others invisible. Segments left out only by the
  // text or status filter are switched off too, since they cannot be among the selected ones.
  const QStringList selected = this->selectedSegmentIDs();
  if (selected.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << ": No segment selected";
    return;
  }
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << ": No current segmentation node";
    return;
  }
  vtkKivoSegmentationDisplayNode* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(d->SegmentationNode->GetDisplayNode());
  if (!displayNode)
  {
    qCritical() << Q_FUNC_INFO << ": No display node for segmentation"
                << d->SegmentationNode->GetName();
    return;
  }
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  if (!segmentation)
  {
    qCritical() << Q_FUNC_INFO << ": No segmentation";
    return;
  }
  const QStringList hidden = d->SortFilterModel->hideSegments();
  // Groups the changes of all segments into one modification, so observers of the display node do
  // not react once per segment.
  const int wasModifying = displayNode->StartModify();
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    const QString segmentID = QString::fromStdString(id);
    // Segments hidden by ID keep their visibility: the user cannot see them in this list and would
    // not know that they had changed.
    if (!hidden.contains(segmentID))
    {
      displayNode->SetSegmentVisibility(id, selected.contains(segmentID));
    }
  }
  displayNode->EndModify(wasModifying);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::jumpSlices()
{
  Q_D(qKivoSegmentsTableView);
  // Centres the slice views on the topmost selected segment; further selected segments are not
  // considered. Without a selection, a node or a centre nothing moves, and no message is given
  // because this also runs on selection changes.
  const QStringList selected = this->selectedSegmentIDs();
  if (selected.isEmpty() || !d->SegmentationNode)
  {
    return;
  }
  const double* center =
    d->SegmentationNode->GetSegmentCenterRAS(selected.first().toUtf8().constData());
  if (!center)
  {
    return;
  }
  // The coordinates are copied, so the loop uses fixed numbers even if the memory behind the
  // returned pointer changes during the later calls.
  const double position[3] = { center[0], center[1], center[2] };
  qOrvexApplication* application = qOrvexApplication::application();
  qKivoLayoutManager* layoutManager = application ? application->layoutManager() : nullptr;
  if (!layoutManager)
  {
    return;
  }
  for (const QString& viewName : layoutManager->sliceViewNames())
  {
    qKivoSliceWidget* sliceWidget = layoutManager->sliceWidget(viewName);
    vtkKivoSliceNode* sliceNode = sliceWidget ? sliceWidget->kivoSliceNode() : nullptr;
    if (!sliceNode || !sliceNode->GetID())
    {
      continue;
    }
    for (int n = 0; n < d->SegmentationNode->GetNumberOfDisplayNodes(); ++n)
    {
      vtkKivoDisplayNode* displayNode = d->SegmentationNode->GetNthDisplayNode(n);
      // Only slice views in which at least one of the node's display nodes can be shown are moved;
      // the others keep their position.
      if (!displayNode || !displayNode->IsDisplayableInView(sliceNode->GetID()))
      {
        continue;
      }
      sliceNode->JumpSliceByCentering(position[0], position[1], position[2]);
      vtkKivoApplicationLogic* applicationLogic = application->applicationLogic();
      vtkKivoSliceLogic* sliceLogic =
        applicationLogic ? applicationLogic->GetSliceLogic(sliceNode) : nullptr;
      if (sliceLogic)
      {
        // Runs after the jump, because it adjusts the offset that the jump has just set.
        sliceLogic->SnapSliceOffsetToIJK();
      }
      // One suitable display node is enough, and further ones would only repeat the same jump.
      break;
    }
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::moveSelectedSegmentsUp()
{
  Q_D(qKivoSegmentsTableView);
  const QStringList selected = this->selectedSegmentIDs();
  if (selected.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << ": No segment selected";
    return;
  }
  if (!d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    qCritical() << Q_FUNC_INFO << ": No current segmentation node";
    return;
  }
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  // The rows are taken once before anything moves. They stay usable because each selected segment
  // moves by exactly one displayed row, from the top down.
  QList<int> rows;
  for (const QString& segmentID : selected)
  {
    rows << d->SortFilterModel->indexFromSegmentID(segmentID, 0).row();
  }
  // If the topmost selected segment is already in row 0, the whole group stays, which keeps the
  // spacing between the selected segments.
  if (*std::min_element(rows.begin(), rows.end()) <= 0)
  {
    qDebug() << Q_FUNC_INFO << ": Cannot move top segment up";
    return;
  }
  // Works from the top row down and relies on the proxy following each move at once. With A, B, C,
  // D and B, C selected (rows 1 and 2), B takes A's index 0, giving B, A, C, D; then C finds A in
  // row 1 and takes index 1, giving B, C, A, D.
  for (int n = 0; n < selected.size(); ++n)
  {
    const QString above =
      d->SortFilterModel->segmentIDFromIndex(d->SortFilterModel->index(rows[n] - 1, 0));
    // The target is the index in the segmentation of the displayed neighbour, not the row number.
    // If A, H, B has H not displayed, moving B up goes to index 0 and past H as well, so each move
    // is visible in the table.
    const int index = segmentation->GetSegmentIndex(above.toStdString());
    segmentation->SetSegmentIndex(selected[n].toStdString(), index);
  }
  // The moves may have changed the table's selection, so the same segments are selected again and
  // a repeated move acts on them.
  this->setSelectedSegmentIDs(selected);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::moveSelectedSegmentsDown()
{
  Q_D(qKivoSegmentsTableView);
  const QStringList selected = this->selectedSegmentIDs();
  if (selected.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << ": No segment selected";
    return;
  }
  if (!d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    qCritical() << Q_FUNC_INFO << ": No current segmentation node";
    return;
  }
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  QList<int> rows;
  for (const QString& segmentID : selected)
  {
    rows << d->SortFilterModel->indexFromSegmentID(segmentID, 0).row();
  }
  // The mirror of moving up: if the lowest selected segment is in the last displayed row, nothing
  // moves.
  if (*std::max_element(rows.begin(), rows.end()) >= d->SortFilterModel->rowCount() - 1)
  {
    qDebug() << Q_FUNC_INFO << ": Cannot move bottom segment down";
    return;
  }
  // Goes from the bottom row up, so a selected segment never has to pass another selected one.
  // With A, B, C, D and B, C selected, C takes D's index 3, giving A, B, D, C; then B finds D in
  // row 2 and takes index 2, giving A, D, B, C.
  for (int n = selected.size() - 1; n >= 0; --n)
  {
    const QString below =
      d->SortFilterModel->segmentIDFromIndex(d->SortFilterModel->index(rows[n] + 1, 0));
    const int index = segmentation->GetSegmentIndex(below.toStdString());
    segmentation->SetSegmentIndex(selected[n].toStdString(), index);
  }
  this->setSelectedSegmentIDs(selected);
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::setSelectedSegmentsStatus(int status)
{
  Q_D(qKivoSegmentsTableView);
  // A status of -1 asks for the number stored on the action that triggered the call; with no such
  // action nothing is changed. Other values are used directly, so code can call this without a
  // menu.
  if (status == -1)
  {
    QAction* action = qobject_cast<QAction*>(this->sender());
    if (!action)
    {
      return;
    }
    status = action->property(StatusProperty).toInt();
  }
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << "Invalid segmentation node";
    return;
  }
  vtkSegmentation* segmentation = d->SegmentationNode->GetSegmentation();
  if (!segmentation)
  {
    qCritical() << Q_FUNC_INFO << "Invalid segmentation";
    return;
  }
  // A status the segments' list cannot show would be stored as a number nobody reads.
  if (status < vtkOrvexSegmentationsModuleLogic::NotStarted ||
      status > vtkOrvexSegmentationsModuleLogic::Flagged)
  {
    qWarning() << Q_FUNC_INFO << ": Invalid segment status" << status;
    return;
  }
  // Groups the status changes of all selected segments into one modification of the node.
  const int wasModifying = d->SegmentationNode->StartModify();
  for (const QString& segmentID : this->selectedSegmentIDs())
  {
    vtkSegment* segment = segmentation->GetSegment(segmentID.toStdString());
    if (segment)
    {
      vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(segment, status);
    }
  }
  d->SegmentationNode->EndModify(wasModifying);
}

//-----------------------------------------------------------------------------
QAbstractButton* qKivoSegmentsTableView::askToClear(QMessageBox* box)
{
  // Shows the dialog and waits for the answer; the button returned belongs to the box, so it is
  // valid only as long as the box exists.
  box->exec();
  return box->clickedButton();
}

//-----------------------------------------------------------------------------
void qKivoSegmentsTableView::clearSelectedSegments()
{
  Q_D(qKivoSegmentsTableView);
  if (!d->SegmentationNode)
  {
    qCritical() << Q_FUNC_INFO << "Invalid segmentation node";
    return;
  }
  if (!d->SegmentationNode->GetSegmentation())
  {
    qCritical() << Q_FUNC_INFO << "Invalid segmentation";
    return;
  }
  QMessageBox box;
  box.setWindowTitle(tr("Clear segments"));
  box.setText(tr("Are you sure you want to clear the contents of the selected segments?"));
  box.addButton(tr("Clear"), QMessageBox::AcceptRole);
  // Cancel is the default and the escape button, so pressing Enter or Escape, or closing the
  // dialog, does not clear anything.
  QPushButton* cancelButton = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(cancelButton);
  box.setEscapeButton(cancelButton);
  QAbstractButton* answer = this->askToClear(&box);
  // A null answer, meaning that no button was clicked, counts as a refusal.
  if (!answer || answer == cancelButton)
  {
    return;
  }
  // The contents of each selected segment are cleared one by one; the segments themselves are not
  // removed from the segmentation by this loop.
  for (const QString& segmentID : this->selectedSegmentIDs())
  {
    vtkOrvexSegmentationsModuleLogic::ClearSegment(d->SegmentationNode, segmentID.toStdString());
  }
}
