/*
 * Shows a DICOM database as three stacked tables, where the choice in one table limits the rows of
 * the tables below it. Each table is refilled by reading the keys chosen above it, asking the
 * database for their children and handing these to fill(), which restores the earlier choice where
 * the key is still listed. Tables are therefore filled from the top down: patients, studies,
 * series. A shared flag stops the selection changes made by refilling from starting further
 * refills, and a zero-interval timer gathers bursts of database changes into one refresh.
 */
#include "ctkDICOMTableManager.h"

#include "ctkDICOMDatabase.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace
{
/// Scripts reach the tables through the browser's dicomTableManager().
struct MetaTypeRegistration
{
  MetaTypeRegistration() { qRegisterMetaType<ctkDICOMTableManager*>(); }
} registration;

// The database's key for a row is kept under this role on the item in column 0 and is not
// displayed; chosen() and fillSeries() read it back from there.
const int KeyRole = Qt::UserRole;

/// DICOM dates (yyyyMMdd) shown the way users read them; anything else as is.
QString displayDate(const QString& value)
{
  // For example "19700131" is shown as "1970-01-31", while an empty value or a bare year such as
  // "1970" does not parse and is returned unchanged.
  const QDate date = QDate::fromString(value, "yyyyMMdd");
  return date.isValid() ? date.toString(Qt::ISODate) : value;
}
} // namespace

class ctkDICOMTableManagerPrivate
{
  Q_DECLARE_PUBLIC(ctkDICOMTableManager);

public:
  explicit ctkDICOMTableManagerPrivate(ctkDICOMTableManager& object)
    : q_ptr(&object)
  {
  }

  void init();
  // Builds an empty table with its own model; the rows come later from fill().
  QTableView* addTable(QSplitter* splitter, const QString& name, const QStringList& headers);
  /// The row keys of the chosen rows, in row order.
  QStringList chosen(QTableView* table) const;
  /// Refills \a table with one row per key (values from \a rowValues), choosing
  /// the rows of \a keep that are still there.
  void fill(QTableView* table, const QStringList& keys,
            const std::function<QStringList(const QString&)>& rowValues, const QStringList& keep);
  /// The first file of a series, study or patient, whose record gives its values.
  QString seriesFile(const QString& series) const;
  QString studyFile(const QString& study) const;
  QString patientFile(const QString& patient) const;

  void fillPatients();
  void fillStudies();
  void fillSeries();

  ctkDICOMTableManager* q_ptr;
  // The database is not owned, so a guarded pointer is used: it turns null when the database is
  // destroyed, and the fill methods then list nothing.
  QPointer<ctkDICOMDatabase> Database;
  QTableView* PatientsTable = nullptr;
  QTableView* StudiesTable = nullptr;
  QTableView* SeriesTable = nullptr;
  // Started by the database's change signal and stopped by updateTableViews().
  QTimer* UpdateTimer = nullptr;
  /// Set while tables are refilled, so that their selection changes do not
  /// refill the tables below again.
  bool Filling = false;
};

void ctkDICOMTableManagerPrivate::init()
{
  Q_Q(ctkDICOMTableManager);
  QSplitter* splitter = new QSplitter(Qt::Vertical, q);
  splitter->setObjectName("TablesSplitter");
  splitter->setChildrenCollapsible(false);
  this->PatientsTable = this->addTable(
    splitter, "PatientsTable",
    { ctkDICOMTableManager::tr("Patient name"), ctkDICOMTableManager::tr("Patient ID"),
      ctkDICOMTableManager::tr("Birth date"), ctkDICOMTableManager::tr("Studies") });
  this->StudiesTable = this->addTable(splitter, "StudiesTable",
                                      { ctkDICOMTableManager::tr("Study date"),
                                        ctkDICOMTableManager::tr("Study description"),
                                        ctkDICOMTableManager::tr("Series") });
  this->SeriesTable = this->addTable(
    splitter, "SeriesTable",
    { ctkDICOMTableManager::tr("Series number"), ctkDICOMTableManager::tr("Series description"),
      ctkDICOMTableManager::tr("Modality"), ctkDICOMTableManager::tr("Files") });
  QHBoxLayout* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  // The selection models exist only once addTable() has set the models, so these connections have
  // to follow it. A new patient choice refills both lower tables here, because the selection
  // changes of the studies table are ignored while it is being refilled.
  QObject::connect(this->PatientsTable->selectionModel(), &QItemSelectionModel::selectionChanged, q,
                   [this]
                   {
                     if (!this->Filling)
                     {
                       this->fillStudies();
                       this->fillSeries();
                     }
                   });
  QObject::connect(this->StudiesTable->selectionModel(), &QItemSelectionModel::selectionChanged, q,
                   [this]
                   {
                     if (!this->Filling)
                     {
                       this->fillSeries();
                     }
                   });

  // Database changes come file by file during an import: the tables follow
  // once, when control is back in the event loop.
  this->UpdateTimer = new QTimer(q);
  // Single shot with no delay: starting it again while it is pending still leads to one timeout,
  // so a hundred changes signalled in one go cause one refresh.
  this->UpdateTimer->setSingleShot(true);
  this->UpdateTimer->setInterval(0);
  QObject::connect(this->UpdateTimer, &QTimer::timeout, q, &ctkDICOMTableManager::updateTableViews);
}

QTableView* ctkDICOMTableManagerPrivate::addTable(QSplitter* splitter, const QString& name,
                                                  const QStringList& headers)
{
  QTableView* table = new QTableView(splitter);
  table->setObjectName(name);
  // The table is the model's parent, so the model is deleted along with it.
  QStandardItemModel* model = new QStandardItemModel(0, headers.size(), table);
  model->setHorizontalHeaderLabels(headers);
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  QHeaderView* header = table->horizontalHeader();
  header->setStretchLastSection(true);
  // Titles are read whole; users widen columns for longer values.
  for (int column = 0; column < headers.size(); ++column)
  {
    // The wider of the title's own width and the default width is used, which needs the header
    // labels to be set already.
    header->resizeSection(column,
                          qMax(header->sectionSizeHint(column), header->defaultSectionSize()));
  }
  table->setAlternatingRowColors(true);
  splitter->addWidget(table);
  return table;
}

QStringList ctkDICOMTableManagerPrivate::chosen(QTableView* table) const
{
  // Returns the column 0 index of each fully selected row, which is the item that carries the key.
  // The order of a selection is not that of the rows, hence the sort.
  QModelIndexList rows = table->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end());
  QStringList keys;
  for (const QModelIndex& row : rows)
  {
    keys.append(row.data(KeyRole).toString());
  }
  return keys;
}

void ctkDICOMTableManagerPrivate::fill(QTableView* table, const QStringList& keys,
                                       const std::function<QStringList(const QString&)>& rowValues,
                                       const QStringList& keep)
{
  // The cast relies on addTable(), which gives its tables a QStandardItemModel.
  QStandardItemModel* model = static_cast<QStandardItemModel*>(table->model());
  // The earlier value is put back at the end instead of false, because updateTableViews() sets the
  // flag around three calls of this method and needs it to stay set between them.
  const bool wasFilling = this->Filling;
  this->Filling = true;
  // Removing the rows also clears their selection, so callers have to read the chosen keys before
  // they call this method.
  model->removeRows(0, model->rowCount());
  for (const QString& key : keys)
  {
    QList<QStandardItem*> items;
    for (const QString& value : rowValues(key))
    {
      items.append(new QStandardItem(value));
    }
    // Needs at least one value per row; the callers' functions return three or four.
    items.first()->setData(key, KeyRole);
    model->appendRow(items);
    if (keep.contains(key))
    {
      // Rows extends the selection over the whole row. With only the first cell selected,
      // selectedRows() would leave the row out and chosen() would miss it.
      table->selectionModel()->select(model->index(model->rowCount() - 1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  this->Filling = wasFilling;
}

QString ctkDICOMTableManagerPrivate::seriesFile(const QString& series) const
{
  // value(0) gives an empty string for an empty list, so a series without files leads to an empty
  // path instead of an access out of range. The two methods below pass an empty key on in the same
  // way.
  return this->Database->filesForSeries(series).value(0);
}

QString ctkDICOMTableManagerPrivate::studyFile(const QString& study) const
{
  // A study is described by the first file of its first series, and a patient by that of the first
  // study, so values that differ between files are shown as the first file has them.
  return this->seriesFile(this->Database->seriesForStudy(study).value(0));
}

QString ctkDICOMTableManagerPrivate::patientFile(const QString& patient) const
{
  return this->studyFile(this->Database->studiesForPatient(patient).value(0));
}

void ctkDICOMTableManagerPrivate::fillPatients()
{
  const QStringList keep = this->chosen(this->PatientsTable);
  // Without a database there are no keys, so the function below, which uses the database
  // unchecked, is never called.
  const QStringList patients = this->Database ? this->Database->patients() : QStringList();
  this->fill(
    this->PatientsTable, patients,
    [this](const QString& patient)
    {
      const QString file = this->patientFile(patient);
      return QStringList{ this->Database->fileValue(file, "PatientName"),
                          this->Database->fileValue(file, "PatientID"),
                          displayDate(this->Database->fileValue(file, "PatientBirthDate")),
                          QString::number(this->Database->studiesForPatient(patient).size()) };
    },
    keep);
}

void ctkDICOMTableManagerPrivate::fillStudies()
{
  // Read before the refill. A study chosen earlier stays chosen only if it is among the studies
  // now listed.
  const QStringList keep = this->chosen(this->StudiesTable);
  QStringList studies;
  if (this->Database)
  {
    QStringList patients = this->chosen(this->PatientsTable);
    // No chosen patient means no restriction, so the studies of all patients are listed, in the
    // order of the patients.
    if (patients.isEmpty())
    {
      patients = this->Database->patients();
    }
    for (const QString& patient : patients)
    {
      studies += this->Database->studiesForPatient(patient);
    }
  }
  this->fill(
    this->StudiesTable, studies,
    [this](const QString& study)
    {
      const QString file = this->studyFile(study);
      return QStringList{ displayDate(this->Database->fileValue(file, "StudyDate")),
                          this->Database->fileValue(file, "StudyDescription"),
                          QString::number(this->Database->seriesForStudy(study).size()) };
    },
    keep);
}

void ctkDICOMTableManagerPrivate::fillSeries()
{
  const QStringList keep = this->chosen(this->SeriesTable);
  QStringList seriesList;
  if (this->Database)
  {
    QStringList studies = this->chosen(this->StudiesTable);
    // Falls back to the studies listed in the table above, not to those of the whole database, so
    // that a chosen patient still limits the series. With a patient of two studies and neither
    // chosen, the series of both appear. This is why the studies table has to be filled first.
    if (studies.isEmpty())
    {
      const QAbstractItemModel* model = this->StudiesTable->model();
      for (int row = 0; row < model->rowCount(); ++row)
      {
        studies.append(model->index(row, 0).data(KeyRole).toString());
      }
    }
    for (const QString& study : studies)
    {
      seriesList += this->Database->seriesForStudy(study);
    }
  }
  this->fill(
    this->SeriesTable, seriesList,
    [this](const QString& series)
    {
      const QString file = this->seriesFile(series);
      return QStringList{ this->Database->fileValue(file, "SeriesNumber"),
                          this->Database->fileValue(file, "SeriesDescription"),
                          this->Database->fileValue(file, "Modality"),
                          QString::number(this->Database->filesForSeries(series).size()) };
    },
    keep);
}

ctkDICOMTableManager::ctkDICOMTableManager(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkDICOMTableManagerPrivate(*this))
{
  Q_D(ctkDICOMTableManager);
  d->init();
}

ctkDICOMTableManager::~ctkDICOMTableManager() = default;

void ctkDICOMTableManager::setDatabase(ctkDICOMDatabase* database)
{
  Q_D(ctkDICOMTableManager);
  // Setting the same database again must not connect it a second time or reload the tables.
  if (d->Database == database)
  {
    return;
  }
  if (d->Database)
  {
    // Cuts only the connections from the old database to the timer; other listeners of that
    // database keep theirs.
    disconnect(d->Database, nullptr, d->UpdateTimer, nullptr);
  }
  d->Database = database;
  if (database)
  {
    // QTimer::start() is overloaded, and the version without arguments is picked to keep the
    // interval set in init().
    connect(database, &ctkDICOMDatabase::databaseChanged, d->UpdateTimer,
            QOverload<>::of(&QTimer::start));
  }
  this->updateTableViews();
}

ctkDICOMDatabase* ctkDICOMTableManager::database() const
{
  Q_D(const ctkDICOMTableManager);
  return d->Database;
}

QString ctkDICOMTableManager::currentPatient() const
{
  Q_D(const ctkDICOMTableManager);
  // The table allows a single chosen row, so the first key is the only one; with none chosen,
  // value(0) gives an empty string.
  return d->chosen(d->PatientsTable).value(0);
}

QString ctkDICOMTableManager::currentStudy() const
{
  Q_D(const ctkDICOMTableManager);
  return d->chosen(d->StudiesTable).value(0);
}

QString ctkDICOMTableManager::currentSeries() const
{
  Q_D(const ctkDICOMTableManager);
  return d->chosen(d->SeriesTable).value(0);
}

void ctkDICOMTableManager::updateTableViews()
{
  Q_D(ctkDICOMTableManager);
  // A refresh still waiting on the timer would only repeat what is done now.
  d->UpdateTimer->stop();
  // With the flag set, restoring the chosen patient does not refill the lower tables from its
  // selection signal. They are filled once each below, in an order where each table finds the
  // choice above it already restored.
  d->Filling = true;
  d->fillPatients();
  d->fillStudies();
  d->fillSeries();
  d->Filling = false;
}

#include "moc_ctkDICOMTableManager.cpp"
