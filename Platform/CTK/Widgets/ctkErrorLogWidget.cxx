/*
 * Connects filter buttons, a table and a text pane to a log model that is owned elsewhere. A click
 * on a filter button ends in applyFilter(), which turns the checked buttons into a level mask for
 * the model. A change of the current row travels from the table's selection model to
 * onCurrentRowChanged(), which builds the text. The filter is stored in the button states
 * themselves, so it can be set before there is a model and takes effect once setErrorLogModel()
 * installs one.
 */
#include "ctkErrorLogWidget.h"

#include "ctkErrorLogAbstractModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// The three masks share no level, so each button switches its own group without affecting the
// others.
const ctkErrorLogLevel::LogLevels ErrorLevels =
  ctkErrorLogLevel::Error | ctkErrorLogLevel::Critical | ctkErrorLogLevel::Fatal;
const ctkErrorLogLevel::LogLevels WarningLevels = ctkErrorLogLevel::Warning;
// Unknown belongs to this group, so entries of that level come and go with the Infos button.
const ctkErrorLogLevel::LogLevels InfoLevels = ctkErrorLogLevel::Unknown |
                                               ctkErrorLogLevel::Status | ctkErrorLogLevel::Trace |
                                               ctkErrorLogLevel::Debug | ctkErrorLogLevel::Info;
} // namespace

class ctkErrorLogWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkErrorLogWidget);

public:
  explicit ctkErrorLogWidgetPrivate(ctkErrorLogWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  QPushButton* addFilterButton(const QString& text, const char* objectName);
  void applyFilter();

  ctkErrorLogWidget* q_ptr;
  // Becomes null by itself when the model is deleted elsewhere, hence the tests before it is used.
  QPointer<ctkErrorLogAbstractModel> Model;
  QSplitter* Splitter = nullptr;
  QTableView* Table = nullptr;
  QPlainTextEdit* Description = nullptr;
  QHBoxLayout* ButtonLayout = nullptr;
  QPushButton* AllButton = nullptr;
  QPushButton* ErrorButton = nullptr;
  QPushButton* WarningButton = nullptr;
  QPushButton* InfoButton = nullptr;
  QPushButton* ClearButton = nullptr;
};

// Appends to ButtonLayout, which must already exist; the order of calls is the order on screen.
// Buttons start checked, so the initial filter lets all three groups through.
QPushButton* ctkErrorLogWidgetPrivate::addFilterButton(const QString& text, const char* objectName)
{
  Q_Q(ctkErrorLogWidget);
  QPushButton* button = new QPushButton(text, q);
  button->setObjectName(objectName);
  button->setCheckable(true);
  button->setChecked(true);
  this->ButtonLayout->addWidget(button);
  return button;
}

void ctkErrorLogWidgetPrivate::init()
{
  Q_Q(ctkErrorLogWidget);
  this->ButtonLayout = new QHBoxLayout;
  this->AllButton = this->addFilterButton(ctkErrorLogWidget::tr("All"), "ShowAllEntryButton");
  this->ErrorButton =
    this->addFilterButton(ctkErrorLogWidget::tr("Errors"), "ShowErrorEntryButton");
  this->WarningButton =
    this->addFilterButton(ctkErrorLogWidget::tr("Warnings"), "ShowWarningEntryButton");
  this->InfoButton = this->addFilterButton(ctkErrorLogWidget::tr("Infos"), "ShowInfoEntryButton");
  this->ButtonLayout->addStretch(1);
  this->ClearButton = new QPushButton(ctkErrorLogWidget::tr("Clear"), q);
  this->ClearButton->setObjectName("ClearButton");
  this->ButtonLayout->addWidget(this->ClearButton);

  this->Table = new QTableView(q);
  this->Table->setObjectName("ErrorLogTableView");
  this->Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  this->Table->setSelectionMode(QAbstractItemView::SingleSelection);
  this->Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  this->Table->setWordWrap(false);
  this->Table->verticalHeader()->hide();
  this->Table->horizontalHeader()->setStretchLastSection(true);
  // Mouse presses in an item view arrive at its viewport and key presses at the view itself, so
  // eventFilter() has to watch both objects.
  this->Table->viewport()->installEventFilter(q);
  this->Table->installEventFilter(q);

  this->Description = new QPlainTextEdit(q);
  this->Description->setObjectName("ErrorLogDescription");
  this->Description->setReadOnly(true);

  this->Splitter = new QSplitter(Qt::Horizontal, q);
  this->Splitter->addWidget(this->Table);
  this->Splitter->addWidget(this->Description);
  // Extra room is shared about 2 to 1 between table and text.
  this->Splitter->setStretchFactor(0, 2);
  this->Splitter->setStretchFactor(1, 1);

  QVBoxLayout* layout = new QVBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(this->ButtonLayout);
  layout->addWidget(this->Splitter, 1);

  // The connections use clicked, not toggled: setChecked() emits toggled but not clicked, so the
  // slots and applyFilter() can change the buttons without calling themselves again.
  QObject::connect(this->AllButton, SIGNAL(clicked(bool)), q, SLOT(setAllEntriesVisible(bool)));
  QObject::connect(this->ErrorButton, SIGNAL(clicked(bool)), q, SLOT(setErrorEntriesVisible(bool)));
  QObject::connect(this->WarningButton, SIGNAL(clicked(bool)), q,
                   SLOT(setWarningEntriesVisible(bool)));
  QObject::connect(this->InfoButton, SIGNAL(clicked(bool)), q, SLOT(setInfoEntriesVisible(bool)));
  QObject::connect(this->ClearButton, SIGNAL(clicked()), q, SLOT(removeEntries()));
}

// Builds the mask from the buttons. With Errors and Warnings checked and Infos not, it holds
// Error, Critical, Fatal and Warning, and the All button becomes unchecked.
void ctkErrorLogWidgetPrivate::applyFilter()
{
  ctkErrorLogLevel::LogLevels levels;
  if (this->ErrorButton->isChecked())
  {
    levels |= ErrorLevels;
  }
  if (this->WarningButton->isChecked())
  {
    levels |= WarningLevels;
  }
  if (this->InfoButton->isChecked())
  {
    levels |= InfoLevels;
  }
  // The All button is derived from the other three and adds nothing to the mask. Checking the last
  // missing group by hand therefore checks All as well.
  this->AllButton->setChecked(this->ErrorButton->isChecked() && this->WarningButton->isChecked() &&
                              this->InfoButton->isChecked());
  if (this->Model)
  {
    this->Model->filterEntry(levels);
  }
}

ctkErrorLogWidget::ctkErrorLogWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkErrorLogWidgetPrivate(*this))
{
  Q_D(ctkErrorLogWidget);
  d->init();
}

ctkErrorLogWidget::~ctkErrorLogWidget() = default;

ctkErrorLogAbstractModel* ctkErrorLogWidget::errorLogModel() const
{
  Q_D(const ctkErrorLogWidget);
  return d->Model;
}

void ctkErrorLogWidget::setErrorLogModel(ctkErrorLogAbstractModel* model)
{
  Q_D(ctkErrorLogWidget);
  if (model == d->Model)
  {
    return;
  }
  if (d->Model)
  {
    // Stops the old model's rowsInserted from scrolling a table that no longer shows it.
    disconnect(d->Model, nullptr, this, nullptr);
  }
  d->Model = model;
  // Must come before the column setup and the currentRowChanged connection below: the header
  // sections come from the model, and setModel() gives the table a new selection model.
  d->Table->setModel(model);
  d->Description->clear();
  // A null model leaves an empty table and text; the button states stay and apply to the next
  // model.
  if (!model)
  {
    return;
  }
  d->Table->setColumnHidden(ctkErrorLogAbstractModel::ThreadIdColumn, true);
  d->Table->horizontalHeader()->setSectionResizeMode(ctkErrorLogAbstractModel::TimeColumn,
                                                     QHeaderView::ResizeToContents);
  // The new model may have been filtered differently before, so it gets the mask the buttons show
  // now.
  d->applyFilter();
  connect(d->Table->selectionModel(), SIGNAL(currentRowChanged(QModelIndex, QModelIndex)), this,
          SLOT(onCurrentRowChanged(QModelIndex)));
  connect(model, SIGNAL(rowsInserted(QModelIndex, int, int)), this, SLOT(onRowsInserted()));
}

Qt::Orientation ctkErrorLogWidget::layoutOrientation() const
{
  Q_D(const ctkErrorLogWidget);
  return d->Splitter->orientation();
}

void ctkErrorLogWidget::setLayoutOrientation(Qt::Orientation orientation)
{
  Q_D(ctkErrorLogWidget);
  d->Splitter->setOrientation(orientation);
}

// The All button passes its new state here: true checks the three groups, false unchecks them and
// leaves an empty mask. applyFilter() runs once, after the three buttons are set, so the model
// sees no intermediate filter.
void ctkErrorLogWidget::setAllEntriesVisible(bool visible)
{
  Q_D(ctkErrorLogWidget);
  d->ErrorButton->setChecked(visible);
  d->WarningButton->setChecked(visible);
  d->InfoButton->setChecked(visible);
  d->applyFilter();
}

void ctkErrorLogWidget::setErrorEntriesVisible(bool visible)
{
  Q_D(ctkErrorLogWidget);
  d->ErrorButton->setChecked(visible);
  d->applyFilter();
}

void ctkErrorLogWidget::setWarningEntriesVisible(bool visible)
{
  Q_D(ctkErrorLogWidget);
  d->WarningButton->setChecked(visible);
  d->applyFilter();
}

void ctkErrorLogWidget::setInfoEntriesVisible(bool visible)
{
  Q_D(ctkErrorLogWidget);
  d->InfoButton->setChecked(visible);
  d->applyFilter();
}

void ctkErrorLogWidget::removeEntries()
{
  Q_D(ctkErrorLogWidget);
  if (d->Model)
  {
    d->Model->clear();
  }
  // The text is a copy taken when the row became current, so clearing the model does not by itself
  // empty it.
  d->Description->clear();
}

void ctkErrorLogWidget::onCurrentRowChanged(const QModelIndex& current)
{
  Q_D(ctkErrorLogWidget);
  // The current index is invalid when no row is current, for example after the table was emptied.
  if (!d->Model || !current.isValid())
  {
    d->Description->clear();
    return;
  }
  const int row = current.row();
  // The arg() overload taking several strings replaces the markers in one pass, so a "%1" inside
  // an origin text is not replaced in turn. The description is appended afterwards for the same
  // reason: it never goes through arg().
  const QString heading =
    QString("%1  %2  %3")
      .arg(d->Model->logEntryData(row, ctkErrorLogAbstractModel::TimeColumn).toString(),
           d->Model->logEntryData(row, ctkErrorLogAbstractModel::LogLevelColumn).toString(),
           d->Model->logEntryData(row, ctkErrorLogAbstractModel::OriginColumn).toString());
  d->Description->setPlainText(
    heading + "\n\n" +
    d->Model->logEntryData(row, ctkErrorLogAbstractModel::DescriptionColumn).toString());
}

void ctkErrorLogWidget::onRowsInserted()
{
  Q_D(ctkErrorLogWidget);
  // Follow new entries unless the user looks at an older one.
  if (!d->Table->selectionModel() || !d->Table->selectionModel()->hasSelection())
  {
    d->Table->scrollToBottom();
  }
}

bool ctkErrorLogWidget::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkErrorLogWidget);
  const bool userAction =
    (watched == d->Table->viewport() && event->type() == QEvent::MouseButtonPress) ||
    (watched == d->Table && event->type() == QEvent::KeyPress);
  if (userAction)
  {
    // The base filter returns false, so the press or key still reaches the table. userViewed() is
    // thus emitted before the table has handled the event, and a receiver still finds the previous
    // current row.
    const bool result = QWidget::eventFilter(watched, event);
    emit userViewed();
    return result;
  }
  return QWidget::eventFilter(watched, event);
}

#include "moc_ctkErrorLogWidget.cpp"
