/*
 * Links a node selector to a single-choice and a checkable segment list, of which one is in use at
 * a time. A new node passes through onCurrentNodeChanged(), which moves the event connections and
 * calls populateSegmentCombobox(); segment events call the same rebuild. The rebuild works with
 * signals blocked and then restores the remembered IDs, which live in the private object and not
 * in the list widgets. User choices come back through onCurrentSegmentChanged() and
 * onSegmentMultiSelectionChanged(), which store the IDs and emit the public signals. The setters
 * take the same route, so storing and announcing stay together.
 */
#include "qKivoSegmentSelectorWidget.h"

#include "ui_qKivoSegmentSelectorWidget.h"

#include <QDebug>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <vtkKivoSegmentationNode.h>
#include <vtkSegment.h>
#include <vtkSegmentation.h>
#include <vtkWeakPointer.h>

#include <string>
#include <vector>

//----------------------------------------------------------------------------
class qKivoSegmentSelectorWidgetPrivate : public Ui_qKivoSegmentSelectorWidget
{
  Q_DECLARE_PUBLIC(qKivoSegmentSelectorWidget);

protected:
  qKivoSegmentSelectorWidget* const q_ptr;

public:
  explicit qKivoSegmentSelectorWidgetPrivate(qKivoSegmentSelectorWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// Shows \a message under the lists, or hides the line when it is empty.
  void setMessage(const QString& message);
  /// The segmentation of the held node, or null.
  vtkSegmentation* segmentation() const
  {
    // Null both without a node and when the node has no segmentation, so callers need a single
    // check.
    return this->SegmentationNode ? this->SegmentationNode->GetSegmentation() : nullptr;
  }

  // Weak, so the widget does not keep the node alive; it reads as null once the node is deleted.
  vtkWeakPointer<vtkKivoSegmentationNode> SegmentationNode;
  // Empty stands for no segment. Left alone when the lists are emptied, so a rebuild can look the
  // ID up again.
  QString CurrentSegmentID;
  // Filled in multi-selection only; setMultiSelection(false) clears it.
  QStringList SelectedSegmentIDs;
  bool MultiSelection = false;
};

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetPrivate::init()
{
  Q_Q(qKivoSegmentSelectorWidget);
  this->setupUi(q);

  // Qt runs slots in connection order: this one comes before the forwarding connections below, so
  // listeners of the widget's own currentNodeChanged() find the segment lists already rebuilt for
  // the new node. The signature in the string also picks between the vtkKivoNode* and bool
  // overloads.
  QObject::connect(this->KivoNodeComboBox_Segmentation, SIGNAL(currentNodeChanged(vtkKivoNode*)), q,
                   SLOT(onCurrentNodeChanged(vtkKivoNode*)));
  QObject::connect(this->KivoNodeComboBox_Segmentation, SIGNAL(currentNodeChanged(vtkKivoNode*)), q,
                   SIGNAL(currentNodeChanged(vtkKivoNode*)));
  QObject::connect(this->KivoNodeComboBox_Segmentation, SIGNAL(currentNodeChanged(bool)), q,
                   SIGNAL(currentNodeChanged(bool)));
  QObject::connect(this->KivoNodeComboBox_Segmentation, SIGNAL(nodeAboutToBeEdited(vtkKivoNode*)),
                   q, SIGNAL(nodeAboutToBeEdited(vtkKivoNode*)));
  QObject::connect(this->comboBox_Segment, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(onCurrentSegmentChanged(int)));
  QObject::connect(this->CheckableComboBox_Segment, SIGNAL(checkedIndexesChanged()), q,
                   SLOT(onSegmentMultiSelectionChanged()));
  // Matches the initial MultiSelection value of false.
  this->CheckableComboBox_Segment->hide();
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetPrivate::setMessage(const QString& message)
{
  this->label_Message->setText(message);
  this->label_Message->setVisible(!message.isEmpty());
}

//----------------------------------------------------------------------------
qKivoSegmentSelectorWidget::qKivoSegmentSelectorWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSegmentSelectorWidgetPrivate(*this))
{
  Q_D(qKivoSegmentSelectorWidget);
  d->init();
  // No node is held yet, so this hides the lists and shows the message from the start.
  this->populateSegmentCombobox();
}

//----------------------------------------------------------------------------
qKivoSegmentSelectorWidget::~qKivoSegmentSelectorWidget() = default;

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::onCurrentNodeChanged(vtkKivoNode* node)
{
  Q_D(qKivoSegmentSelectorWidget);
  // Null for a null node and for a node of another type; both are then handled as no segmentation.
  vtkKivoSegmentationNode* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node);
  if (segmentationNode == d->SegmentationNode)
  {
    return;
  }
  for (unsigned long event : { vtkSegmentation::SegmentAdded, vtkSegmentation::SegmentRemoved,
                               vtkSegmentation::SegmentModified })
  {
    // Must run before SegmentationNode is overwritten, because the old node is needed to drop its
    // connections. The events are observed on the node, not on its vtkSegmentation object.
    this->qvtkReconnect(d->SegmentationNode, segmentationNode, event,
                        SLOT(populateSegmentCombobox()));
  }
  d->SegmentationNode = segmentationNode;
  this->populateSegmentCombobox();
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::populateSegmentCombobox()
{
  // Empties both lists, then refills the one that the current mode uses. The remembered IDs decide
  // what is selected afterwards, and a signal goes out only if the outcome differs from what was
  // remembered.
  Q_D(qKivoSegmentSelectorWidget);
  {
    // Without the blockers, clear() would signal a change, and the slots would overwrite the
    // remembered IDs with nothing before they can be restored.
    QSignalBlocker singleBlocker(d->comboBox_Segment);
    d->comboBox_Segment->clear();
    QSignalBlocker multiBlocker(d->CheckableComboBox_Segment);
    d->CheckableComboBox_Segment->clear();
  }

  vtkSegmentation* segmentation = d->segmentation();
  if (!segmentation || segmentation->GetNumberOfSegments() == 0)
  {
    d->setMessage(
      (d->SegmentationNode ? tr("No segments in segmentation") : tr("No node is selected")) +
      QLatin1Char(' '));
    // The remembered choice is not touched on this path. If "A" was current, the segmentation runs
    // empty and "A" is added again, the rebuild finds "A" and selects it without a signal.
    d->label_Segment->hide();
    d->comboBox_Segment->hide();
    d->CheckableComboBox_Segment->hide();
    return;
  }
  d->label_Segment->show();
  d->setMessage(QString());

  const std::vector<std::string> ids = segmentation->GetSegmentIDs();
  // A segment without a name gets an entry with empty text; it still works, since entries are
  // identified by the ID in their item data.
  auto segmentName = [segmentation](const std::string& id)
  {
    vtkSegment* segment = segmentation->GetSegment(id);
    const char* name = segment ? segment->GetName() : nullptr;
    return name ? QString::fromUtf8(name) : QString();
  };

  if (d->MultiSelection)
  {
    d->CheckableComboBox_Segment->show();
    {
      QSignalBlocker blocker(d->CheckableComboBox_Segment);
      QStandardItemModel* model =
        qobject_cast<QStandardItemModel*>(d->CheckableComboBox_Segment->model());
      for (const std::string& id : ids)
      {
        d->CheckableComboBox_Segment->addItem(segmentName(id), QString::fromStdString(id));
        // addItem() appends, so the last row is the entry just added. It gets an explicit
        // unchecked state here; the remembered checks are put back after the loop.
        if (QStandardItem* item = model ? model->item(model->rowCount() - 1) : nullptr)
        {
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          item->setData(Qt::Unchecked, Qt::CheckStateRole);
        }
      }
    }
    // Checks the remembered IDs again and drops those this segmentation lacks. If any was dropped,
    // the shorter selection is announced from there.
    this->setSelectedSegmentIDs(QStringList(d->SelectedSegmentIDs));
    return;
  }

  d->comboBox_Segment->show();
  // One flag serves both lists: the node selector's own "None" setting also decides whether the
  // segment list gets such an entry.
  const bool noneEntry = this->noneEnabled();
  {
    QSignalBlocker blocker(d->comboBox_Segment);
    if (noneEntry)
    {
      // The item data matters here: onCurrentSegmentChanged() compares it with "None" and turns it
      // into an empty ID.
      d->comboBox_Segment->addItem(QStringLiteral("None"), QStringLiteral("None"));
    }
    for (const std::string& id : ids)
    {
      d->comboBox_Segment->addItem(segmentName(id), QString::fromStdString(id));
    }
  }
  // -1 when nothing is remembered or when the new segmentation lacks the ID.
  const int remembered =
    d->CurrentSegmentID.isEmpty() ? -1 : d->comboBox_Segment->findData(d->CurrentSegmentID);
  // Having no segment is a valid choice when there is a "None" entry, so row 0 is restored
  // silently.
  if (d->CurrentSegmentID.isEmpty() && noneEntry)
  {
    QSignalBlocker blocker(d->comboBox_Segment);
    d->comboBox_Segment->setCurrentIndex(0);
  }
  else if (remembered >= 0)
  {
    QSignalBlocker blocker(d->comboBox_Segment);
    d->comboBox_Segment->setCurrentIndex(remembered);
  }
  else
  {
    {
      // Filling an empty combo box normally makes row 0 current. Going to -1 first ensures that
      // the next call is a real change and emits its signal, even for row 0. With a "None" entry
      // the rows are 0 for "None" and 1 for the first segment, hence index 1 below; at least one
      // segment exists at this point.
      QSignalBlocker blocker(d->comboBox_Segment);
      d->comboBox_Segment->setCurrentIndex(-1);
    }
    // The first segment becomes current and is announced.
    d->comboBox_Segment->setCurrentIndex(noneEntry ? 1 : 0);
  }
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::onCurrentSegmentChanged(int index)
{
  Q_D(qKivoSegmentSelectorWidget);
  d->setMessage(QString());
  if (!d->SegmentationNode)
  {
    return;
  }
  // An index of -1 has no item data and so gives an empty ID, the same as "None".
  const QString id = d->comboBox_Segment->itemData(index).toString();
  d->CurrentSegmentID = id == QLatin1String("None") ? QString() : id;
  emit currentSegmentChanged(d->CurrentSegmentID);
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::onSegmentMultiSelectionChanged()
{
  Q_D(qKivoSegmentSelectorWidget);
  d->setMessage(QString());
  if (!d->SegmentationNode)
  {
    return;
  }
  // Rebuilt from the check marks each time, so the stored IDs follow the order of checkedIndexes()
  // and not the order in which they were checked or passed in.
  d->SelectedSegmentIDs.clear();
  for (const QModelIndex& index : d->CheckableComboBox_Segment->checkedIndexes())
  {
    d->SelectedSegmentIDs << index.data(Qt::UserRole).toString();
  }
  emit segmentSelectionChanged(d->SelectedSegmentIDs);
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setCurrentSegmentID(QString segmentID)
{
  // Stores nothing itself: moving the combo box triggers onCurrentSegmentChanged(), which keeps
  // the ID and emits the signal. Choosing the entry that is already current therefore announces
  // nothing.
  Q_D(qKivoSegmentSelectorWidget);
  if (d->MultiSelection)
  {
    qCritical() << Q_FUNC_INFO << ": Multi-selection is on, use setSelectedSegmentIDs instead";
    return;
  }
  if (segmentID.isEmpty() && this->noneEnabled())
  {
    d->comboBox_Segment->setCurrentIndex(0);
    return;
  }
  const int index = d->comboBox_Segment->findData(segmentID);
  if (index >= 0 && index != d->comboBox_Segment->currentIndex())
  {
    d->comboBox_Segment->setCurrentIndex(index);
  }
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setSelectedSegmentIDs(QStringList segmentIDList)
{
  // With segments A, B and C, a call with [A, X] keeps [A], checks A, unchecks B and C, and
  // announces the result once if [A] was not already the stored selection.
  Q_D(qKivoSegmentSelectorWidget);
  if (!d->MultiSelection)
  {
    qCritical() << Q_FUNC_INFO << ": Multi-selection is off, use setCurrentSegmentID instead";
    return;
  }
  vtkSegmentation* segmentation = d->segmentation();
  // Without a node the call returns before storing, so the remembered selection stays.
  if (!d->SegmentationNode)
  {
    return;
  }
  QStringList held;
  for (const QString& id : segmentIDList)
  {
    if (segmentation && segmentation->GetSegment(id.toUtf8().constData()))
    {
      held << id;
    }
  }
  const bool changed = held != d->SelectedSegmentIDs;
  d->SelectedSegmentIDs = held;

  ctkCheckableComboBox* list = d->CheckableComboBox_Segment;
  // Otherwise each changed row could signal, and onSegmentMultiSelectionChanged() would store a
  // half-updated selection. The earlier state is kept so that a caller's own blocking outlasts
  // this method.
  const bool wasBlocked = list->blockSignals(true);
  QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row)
  {
    const QModelIndex index = model->index(row, list->modelColumn());
    list->setCheckState(index, held.contains(index.data(Qt::UserRole).toString()) ? Qt::Checked
                                                                                  : Qt::Unchecked);
  }
  list->blockSignals(wasBlocked);
  list->update();

  // A caller that blocked the list's signals gets the new checks and stored IDs without an
  // announcement.
  if (!wasBlocked && changed)
  {
    this->onSegmentMultiSelectionChanged();
  }
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoSegmentSelectorWidget::currentNode() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  return d->KivoNodeComboBox_Segmentation->currentNode();
}

//----------------------------------------------------------------------------
QString qKivoSegmentSelectorWidget::currentNodeID() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  return d->KivoNodeComboBox_Segmentation->currentNodeID();
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setCurrentNode(vtkKivoNode* node)
{
  Q_D(qKivoSegmentSelectorWidget);
  // The selector's currentNodeChanged() leads on to onCurrentNodeChanged(), so the segment lists
  // follow without further calls.
  d->KivoNodeComboBox_Segmentation->setCurrentNode(node);
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setCurrentNodeID(const QString& nodeID)
{
  Q_D(qKivoSegmentSelectorWidget);
  d->KivoNodeComboBox_Segmentation->setCurrentNodeID(nodeID);
}

//----------------------------------------------------------------------------
QString qKivoSegmentSelectorWidget::currentSegmentID() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  if (d->MultiSelection)
  {
    qCritical() << "QString qKivoSegmentSelectorWidget::currentSegmentID()"
                << ": Multi-selection is on, use selectedSegmentIDs instead";
    return QString();
  }
  return d->CurrentSegmentID;
}

//----------------------------------------------------------------------------
QStringList qKivoSegmentSelectorWidget::selectedSegmentIDs() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  if (!d->MultiSelection)
  {
    qCritical() << "QStringList qKivoSegmentSelectorWidget::selectedSegmentIDs()"
                << ": Multi-selection is off, use currentSegmentID instead";
    return QStringList();
  }
  return d->SelectedSegmentIDs;
}

//----------------------------------------------------------------------------
QStringList qKivoSegmentSelectorWidget::segmentIDs() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  QStringList ids;
  // The checkable list is filled in multi-selection only, which is why single selection yields an
  // empty result.
  for (int row = 0; row < d->CheckableComboBox_Segment->count(); ++row)
  {
    ids << d->CheckableComboBox_Segment->itemData(row).toString();
  }
  return ids;
}

//----------------------------------------------------------------------------
bool qKivoSegmentSelectorWidget::noneEnabled() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  return d->KivoNodeComboBox_Segmentation->noneEnabled();
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setNoneEnabled(bool enable)
{
  Q_D(qKivoSegmentSelectorWidget);
  // Must precede the rebuild, which reads the flag back through noneEnabled(). Turning it off
  // while no segment is chosen makes the rebuild select and announce the first segment.
  d->KivoNodeComboBox_Segmentation->setNoneEnabled(enable);
  this->populateSegmentCombobox();
}

//----------------------------------------------------------------------------
bool qKivoSegmentSelectorWidget::editEnabled() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  return d->KivoNodeComboBox_Segmentation->editEnabled();
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setEditEnabled(bool enable)
{
  Q_D(qKivoSegmentSelectorWidget);
  d->KivoNodeComboBox_Segmentation->setEditEnabled(enable);
}

//----------------------------------------------------------------------------
bool qKivoSegmentSelectorWidget::selectNodeUponCreation() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  return d->KivoNodeComboBox_Segmentation->selectNodeUponCreation();
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setSelectNodeUponCreation(bool select)
{
  Q_D(qKivoSegmentSelectorWidget);
  d->KivoNodeComboBox_Segmentation->setSelectNodeUponCreation(select);
}

//----------------------------------------------------------------------------
bool qKivoSegmentSelectorWidget::segmentationNodeSelectorVisible() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  // isVisible() is also false while a parent is hidden, so this can read false after setting true
  // until the widget is on screen.
  return d->KivoNodeComboBox_Segmentation->isVisible();
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setSegmentationNodeSelectorVisible(bool visible)
{
  Q_D(qKivoSegmentSelectorWidget);
  d->KivoNodeComboBox_Segmentation->setVisible(visible);
}

//----------------------------------------------------------------------------
bool qKivoSegmentSelectorWidget::multiSelection() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  return d->MultiSelection;
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setMultiSelection(bool multi)
{
  Q_D(qKivoSegmentSelectorWidget);
  // Set first, because the rebuild below and setSelectedSegmentIDs() branch on it.
  d->MultiSelection = multi;
  d->CheckableComboBox_Segment->setVisible(multi);
  d->comboBox_Segment->setVisible(!multi);
  if (multi)
  {
    d->CurrentSegmentID.clear();
  }
  else
  {
    // The single choice is empty too at this point, so without a "None" entry the rebuild selects
    // the first segment and announces it.
    d->SelectedSegmentIDs.clear();
  }
  // May hide the list just shown again if there are no segments to offer.
  this->populateSegmentCombobox();
}

//----------------------------------------------------------------------------
bool qKivoSegmentSelectorWidget::horizontalLayout() const
{
  Q_D(const qKivoSegmentSelectorWidget);
  // A grid keeps its row count when a widget leaves a row, so the segment frame's place is
  // what tells the layout.
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  d->gridLayout->getItemPosition(d->gridLayout->indexOf(d->frame_Segment), &row, &column, &rowSpan,
                                 &columnSpan);
  return row == 0;
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidget::setHorizontalLayout(bool horizontal)
{
  Q_D(qKivoSegmentSelectorWidget);
  // The frame holds the cell at row 0, column 1 or at row 1, column 0; horizontalLayout() reads
  // the mode back from that row.
  d->gridLayout->removeWidget(d->frame_Segment);
  if (horizontal)
  {
    d->gridLayout->addWidget(d->frame_Segment, 0, 1);
  }
  else
  {
    d->gridLayout->addWidget(d->frame_Segment, 1, 0);
  }
  d->label_Segment->setText(horizontal ? QString() : tr("Segment: "));
  // The three selectors share one vertical policy in either layout. Horizontally the segment lists
  // expand, while the node selector keeps to its preferred width.
  const QSizePolicy::Policy listVertical = horizontal ? QSizePolicy::Preferred : QSizePolicy::Fixed;
  d->comboBox_Segment->setSizePolicy(QSizePolicy::Expanding, listVertical);
  d->CheckableComboBox_Segment->setSizePolicy(QSizePolicy::Expanding, listVertical);
  d->KivoNodeComboBox_Segmentation->setSizePolicy(QSizePolicy::Preferred, listVertical);
}

#include "moc_qKivoSegmentSelectorWidget.cpp"
