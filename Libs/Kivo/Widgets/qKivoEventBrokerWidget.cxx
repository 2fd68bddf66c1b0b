/*
 * Shows the event broker's observations as a tree of subjects, their events and the observations
 * of each event, with the times spent and a comment. refresh() rebuilds the whole tree as a
 * snapshot and fills the hashes through which expandElapsedTimeItems() finds rows again. Rows hold
 * objects as bare addresses without a reference, so the two slots check an address against the
 * broker before they use what it points to. An edited time is written back to its observation, and
 * a newly selected row is announced through currentObjectChanged().
 */
#include "qKivoEventBrokerWidget.h"

#include <QHash>
#include <QPair>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <ctkVTKConnection.h>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkEventBroker.h>
#include <vtkKivoNode.h>
#include <vtkObservation.h>

namespace
{
// Column numbers of the tree, in the order of the header labels set in the constructor; the two
// have to change together.
enum Column
{
  ObjectColumn = 0,
  ElapsedColumn,
  TotalColumn,
  CommentColumn
};

/// Level-3 rows also keep their observation, so that an edit reaches that
/// very observation even when others share its object, event and observer.
const int ObservationRole = Qt::UserRole + 1;

// An integer fits into a QVariant, which is how a row stores a pointer; objectOf() reverses the
// conversion.
qulonglong addressKey(const void* pointer)
{
  return static_cast<qulonglong>(reinterpret_cast<quintptr>(pointer));
}

QString addressText(const void* pointer)
{
  return QString("0x") + QString::number(addressKey(pointer), 16);
}

// Gives null where the role holds 0 or nothing, as on event rows. The address does not show
// whether the object still exists, so after a refresh the result may only be compared until the
// broker confirms it.
vtkObject* objectOf(const QTreeWidgetItem* item, int role = Qt::UserRole)
{
  return reinterpret_cast<vtkObject*>(static_cast<quintptr>(item->data(0, role).toULongLong()));
}

/// Node name (else class name) as text, node ID (else address) as tooltip,
/// the object itself in the user role.
void describeObject(QTreeWidgetItem* item, vtkObject* object)
{
  vtkKivoNode* node = object->IsA("vtkKivoNode") ? static_cast<vtkKivoNode*>(object) : nullptr;
  // Tests for an empty name as well as a null one; an empty name would leave the row blank.
  const bool named = node && node->GetName() && node->GetName()[0];
  item->setText(ObjectColumn, QString::fromUtf8(named ? node->GetName() : object->GetClassName()));
  item->setToolTip(ObjectColumn,
                   node && node->GetID() ? QString::fromUtf8(node->GetID()) : addressText(object));
  item->setData(ObjectColumn, Qt::UserRole, addressKey(object));
}

void setTime(QTreeWidgetItem* item, int column, double seconds)
{
  // 0.04 seconds reads "0.04 s" with the tooltip "25 fps"; zero seconds gives "inf fps".
  // onItemChanged() strips the trailing s again when it parses an edited time.
  item->setText(column, QString::number(seconds, 'g', 6) + " s");
  item->setToolTip(column, QString::number(1.0 / seconds, 'g', 6) + " fps");
}

} // namespace

class qKivoEventBrokerWidgetPrivate
{
public:
  QTreeWidget* Tree = nullptr;

  /// The rows of the last refresh by what finds them, so that neither building the tree nor
  /// finding an observation's row walks it.
  struct EventRows
  {
    QTreeWidgetItem* Item = nullptr;
    /// First observation row of each observer object.
    QHash<vtkObject*, QTreeWidgetItem*> ByObserver;
    /// First observation row without observer object of each tooltip.
    QHash<QString, QTreeWidgetItem*> WithoutObserverByToolTip;
  };
  // These hashes point to rows the tree owns and are keyed by addresses, so they are valid only
  // until the tree is cleared.
  QHash<vtkObject*, QTreeWidgetItem*> SubjectRows;
  QHash<QPair<vtkObject*, unsigned long>, EventRows> EventRowsOf;

  /// Builds the observation's rows; subject rows new to the tree go to \a newSubjects.
  void addObservation(vtkObservation* observation, QList<QTreeWidgetItem*>& newSubjects);
  QTreeWidgetItem* observationItem(vtkObservation* observation) const;
};

//----------------------------------------------------------------------------
void qKivoEventBrokerWidgetPrivate::addObservation(vtkObservation* observation,
                                                   QList<QTreeWidgetItem*>& newSubjects)
{
  QTreeWidgetItem* item = new QTreeWidgetItem;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  if (observation->GetScript())
  {
    item->setText(ObjectColumn, "Script");
    item->setToolTip(ObjectColumn, QString::fromUtf8(observation->GetScript()));
    // Zero marks a row without an observer object: objectOf() then returns null and the row is
    // filed by its tooltip, here the script text.
    item->setData(ObjectColumn, Qt::UserRole, 0);
  }
  else if (!observation->GetObserver())
  {
    // The user interface's observations: name the Qt object that receives them.
    ctkVTKConnection* connection =
      ctkVTKConnection::connectionFromCallback(observation->GetCallbackCommand());
    const QObject* receiver = connection ? connection->object() : nullptr;
    if (receiver)
    {
      item->setText(ObjectColumn, QString::fromUtf8(receiver->metaObject()->className()));
      item->setToolTip(ObjectColumn, addressText(receiver));
    }
    else
    {
      vtkCallbackCommand* callback = observation->GetCallbackCommand();
      item->setText(ObjectColumn, callback ? callback->GetClassName() : "");
      item->setToolTip(ObjectColumn, addressText(callback));
    }
    item->setData(ObjectColumn, Qt::UserRole, 0);
  }
  else
  {
    describeObject(item, observation->GetObserver());
  }
  item->setData(ObjectColumn, ObservationRole, addressKey(observation));
  setTime(item, ElapsedColumn, observation->GetLastElapsedTime());
  setTime(item, TotalColumn, observation->GetTotalElapsedTime());
  item->setText(CommentColumn,
                QString::fromUtf8(observation->GetComment() ? observation->GetComment() : ""));

  // operator[] adds a null entry for a new subject, and the reference lets the assignment below
  // fill it. Nothing may be inserted into this hash while the reference is in use, as that could
  // move the entry.
  QTreeWidgetItem*& subject = this->SubjectRows[observation->GetSubject()];
  if (!subject)
  {
    subject = new QTreeWidgetItem;
    describeObject(subject, observation->GetSubject());
    newSubjects << subject;
  }
  EventRows& event =
    this->EventRowsOf[qMakePair(observation->GetSubject(), observation->GetEvent())];
  if (!event.Item)
  {
    event.Item = new QTreeWidgetItem;
    // onItemChanged() parses this text back into the event number, so it has to stay a plain
    // decimal: event 1000 is stored as "1000".
    event.Item->setText(ObjectColumn, QString::number(observation->GetEvent()));
    event.Item->setToolTip(
      ObjectColumn, QString::fromUtf8(vtkCommand::GetStringFromEventId(observation->GetEvent())));
    subject->addChild(event.Item);
  }
  event.Item->addChild(item);
  if (vtkObject* observer = objectOf(item))
  {
    // Keeps the first row when several observations share an observer; observationItem() depends
    // on that order.
    if (!event.ByObserver.contains(observer))
    {
      event.ByObserver.insert(observer, item);
    }
  }
  else if (!event.WithoutObserverByToolTip.contains(item->toolTip(ObjectColumn)))
  {
    event.WithoutObserverByToolTip.insert(item->toolTip(ObjectColumn), item);
  }
}

//----------------------------------------------------------------------------
QTreeWidgetItem* qKivoEventBrokerWidgetPrivate::observationItem(vtkObservation* observation) const
{
  // The row found may be that of another observation: two that share subject, event and observer
  // both lead to the first one's row. That is enough to open the branch, as both rows have the
  // same parent.
  auto event =
    this->EventRowsOf.constFind(qMakePair(observation->GetSubject(), observation->GetEvent()));
  if (event == this->EventRowsOf.constEnd())
  {
    return nullptr;
  }
  // The first row that either test accepts.
  const char* script = observation->GetScript();
  vtkObject* observer = observation->GetObserver();
  QTreeWidgetItem* byScript =
    script ? event->WithoutObserverByToolTip.value(QString::fromUtf8(script)) : nullptr;
  QTreeWidgetItem* byObserver = observer ? event->ByObserver.value(observer) : nullptr;
  if (!byScript || !byObserver)
  {
    return byScript ? byScript : byObserver;
  }
  // With a hit in both hashes, the position among the event's children decides.
  return event->Item->indexOfChild(byScript) < event->Item->indexOfChild(byObserver) ? byScript
                                                                                     : byObserver;
}

//----------------------------------------------------------------------------
qKivoEventBrokerWidget::qKivoEventBrokerWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoEventBrokerWidgetPrivate)
{
  Q_D(qKivoEventBrokerWidget);
  d->Tree = new QTreeWidget(this);
  d->Tree->setHeaderLabels(QStringList() << "Object/Type"
                                         << "Elapsed"
                                         << "Total"
                                         << "Comment");
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(d->Tree);
  // Filling rows does not trigger this slot, because addObservation() completes each row before it
  // joins the tree.
  connect(d->Tree, SIGNAL(itemChanged(QTreeWidgetItem*, int)), this,
          SLOT(onItemChanged(QTreeWidgetItem*, int)));
  connect(d->Tree, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
          SLOT(onCurrentItemChanged(QTreeWidgetItem*)));
}

//----------------------------------------------------------------------------
qKivoEventBrokerWidget::~qKivoEventBrokerWidget() = default;

//----------------------------------------------------------------------------
void qKivoEventBrokerWidget::refresh()
{
  Q_D(qKivoEventBrokerWidget);
  d->Tree->clear();
  // Tree->clear() has deleted the rows, so the hashes must not keep pointers to them, even when
  // there is no broker and the method returns early.
  d->SubjectRows.clear();
  d->EventRowsOf.clear();
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  if (!broker)
  {
    return;
  }
  const bool sorting = d->Tree->isSortingEnabled();
  // With sorting on, the tree would place the rows by their values during insertion; the previous
  // setting is restored afterwards.
  d->Tree->setSortingEnabled(false);
  // Built aside and added at once: the tree takes its rows in one insertion.
  QList<QTreeWidgetItem*> subjects;
  for (int i = 0; i < broker->GetNumberOfObservations(); ++i)
  {
    d->addObservation(broker->GetNthObservation(i), subjects);
  }
  d->Tree->addTopLevelItems(subjects);
  d->Tree->setSortingEnabled(sorting);
  d->Tree->resizeColumnToContents(ObjectColumn);
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidget::resetElapsedTimes()
{
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  for (int i = 0; broker && i < broker->GetNumberOfObservations(); ++i)
  {
    vtkObservation* observation = broker->GetNthObservation(i);
    observation->SetTotalElapsedTime(0.0);
    observation->SetLastElapsedTime(0.0);
  }
  // The rows hold copies of the times, so they show the zeros only after a rebuild.
  this->refresh();
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidget::expandElapsedTimeItems()
{
  Q_D(qKivoEventBrokerWidget);
  this->refresh();
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  for (int i = 0; broker && i < broker->GetNumberOfObservations(); ++i)
  {
    vtkObservation* observation = broker->GetNthObservation(i);
    if (observation->GetTotalElapsedTime() <= 0.0)
    {
      continue;
    }
    // Climbs from the observation's row to its event and its subject; a row can be seen only when
    // all its ancestors are expanded.
    for (QTreeWidgetItem* item = d->observationItem(observation); item; item = item->parent())
    {
      item->setExpanded(true);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidget::onItemChanged(QTreeWidgetItem* item, int column)
{
  if (column != ElapsedColumn && column != TotalColumn)
  {
    return;
  }
  QTreeWidgetItem* event = item->parent();
  // Only an observation row has a grandparent, so edits to subject and event rows end here.
  QTreeWidgetItem* subject = event ? event->parent() : nullptr;
  if (!subject)
  {
    return;
  }
  // Only pointers are compared here: the row's observation may be gone since
  // the last refresh, and then none of the broker's matches equals it.
  const std::vector<vtkObservation*> observations = vtkEventBroker::GetInstance()->GetObservations(
    objectOf(subject), event->text(ObjectColumn).toULong(), objectOf(item), nullptr);
  // A row without an observer searches with null, which matches any observer; the stored address
  // then picks the one observation among the matches.
  vtkObject* rowObservation = objectOf(item, ObservationRole);
  vtkObservation* observation = nullptr;
  for (vtkObservation* candidate : observations)
  {
    if (candidate == rowObservation)
    {
      observation = candidate;
    }
  }
  if (!observation)
  {
    return;
  }
  QString text = item->text(column);
  // "0.5 s" and "0.5" both give 0.5, while "2 ms" becomes "2 m" and is rejected, leaving the
  // observation unchanged.
  if (text.endsWith("s"))
  {
    text.chop(1);
  }
  bool ok = false;
  const double seconds = text.trimmed().toDouble(&ok);
  if (!ok)
  {
    return;
  }
  if (column == ElapsedColumn)
  {
    observation->SetLastElapsedTime(seconds);
  }
  else
  {
    observation->SetTotalElapsedTime(seconds);
  }
}

//----------------------------------------------------------------------------
void qKivoEventBrokerWidget::onCurrentItemChanged(QTreeWidgetItem* currentItem)
{
  vtkObject* object = currentItem ? objectOf(currentItem) : nullptr;
  // The tree is a snapshot: an object deleted since the last refresh has left
  // the broker, which drops the observations of deleted subjects and
  // observers; its address must not be handed on.
  vtkEventBroker* broker = vtkEventBroker::GetInstance();
  // The object counts as present if it is the subject or the observer of at least one observation.
  // Event 0 and null arguments leave a field open, and the final 1 asks for a single match, which
  // is enough here.
  if (object && (!broker || (broker->GetObservations(object, 0, nullptr, nullptr, 1).empty() &&
                             broker->GetObservations(nullptr, 0, object, nullptr, 1).empty())))
  {
    object = nullptr;
  }
  // Null is sent too: for event rows, for rows without an observer object and for objects the
  // broker no longer knows.
  emit this->currentObjectChanged(object);
}

#include "moc_qKivoEventBrokerWidget.cpp"
