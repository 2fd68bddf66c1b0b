/*
 * Puts an import button above the patient, study and series tables of one shared DICOM database. A
 * chosen folder goes through importDirectory(), which tries to open a closed database, runs an
 * indexer over the folder and then refreshes the tables. Opening is put off until the first show
 * or an import, so a closed database needs its base directory set before then. The state sits in
 * the private class, which the constructor gives the database before init() builds the widgets
 * around it.
 */
#include "ctkDICOMBrowser.h"

#include "ctkDICOMDatabase.h"
#include "ctkDICOMIndexer.h"
#include "ctkDICOMTableManager.h"
#include "ctkDirectoryButton.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

class ctkDICOMBrowserPrivate
{
  Q_DECLARE_PUBLIC(ctkDICOMBrowser);

public:
  explicit ctkDICOMBrowserPrivate(ctkDICOMBrowser& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// Opens the default database file under the base when the database is closed.
  void openDefaultDatabase();

  ctkDICOMBrowser* q_ptr;
  // Holding a share keeps the database alive for the table manager, which gets only a plain
  // pointer to it.
  QSharedPointer<ctkDICOMDatabase> Database;
  QString DatabaseDirectoryBase;
  ctkDirectoryButton* ImportButton = nullptr;
  ctkDICOMTableManager* TableManager = nullptr;
  // Set by the first show event, so hiding and showing the widget again does not reopen a database
  // that was closed meanwhile.
  bool Shown = false;
};

void ctkDICOMBrowserPrivate::init()
{
  Q_Q(ctkDICOMBrowser);
  this->ImportButton = new ctkDirectoryButton(q);
  this->ImportButton->setObjectName("ImportButton");
  this->ImportButton->setText(ctkDICOMBrowser::tr("Import"));
  this->ImportButton->setCaption(ctkDICOMBrowser::tr("Import DICOM files from a folder"));
  this->ImportButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  this->TableManager = new ctkDICOMTableManager(q);
  this->TableManager->setObjectName("TableManager");
  this->TableManager->setDatabase(this->Database.data());

  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->addWidget(this->ImportButton);
  buttons->addStretch(1);
  QVBoxLayout* layout = new QVBoxLayout(q);
  layout->addLayout(buttons);
  layout->addWidget(this->TableManager, 1);

  // A folder set on the button imports it; one chosen again in the dialog
  // too, while a new choice is imported once, through its change.
  QObject::connect(this->ImportButton, &ctkDirectoryButton::directoryChanged, q,
                   &ctkDICOMBrowser::importDirectory);
  QObject::connect(this->ImportButton, &ctkDirectoryButton::directorySelected, q,
                   [this](const QString& directory)
                   {
                     if (directory == this->ImportButton->directory())
                     {
                       this->q_func()->importDirectory(directory);
                     }
                   });
}

void ctkDICOMBrowserPrivate::openDefaultDatabase()
{
  // A database that the caller has already opened stays at its own file, and the base directory is
  // not used.
  if (!this->Database || this->Database->isOpen())
  {
    return;
  }
  if (this->DatabaseDirectoryBase.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << " failed: no database directory base is set";
    return;
  }
  this->Database->openDatabase(
    QDir(this->DatabaseDirectoryBase).filePath("DICOMDatabase/ctkDICOM.json"));
}

ctkDICOMBrowser::ctkDICOMBrowser(QSharedPointer<ctkDICOMDatabase> database, QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkDICOMBrowserPrivate(*this))
{
  Q_D(ctkDICOMBrowser);
  d->Database = database;
  d->init();
}

ctkDICOMBrowser::~ctkDICOMBrowser() = default;

void ctkDICOMBrowser::setDatabaseDirectoryBase(const QString& base)
{
  Q_D(ctkDICOMBrowser);
  // Takes effect the next time a closed database is opened here; one that is already open stays
  // where it is.
  d->DatabaseDirectoryBase = base;
}

QString ctkDICOMBrowser::databaseDirectoryBase() const
{
  Q_D(const ctkDICOMBrowser);
  return d->DatabaseDirectoryBase;
}

ctkDICOMDatabase* ctkDICOMBrowser::database() const
{
  Q_D(const ctkDICOMBrowser);
  return d->Database.data();
}

ctkDICOMTableManager* ctkDICOMBrowser::dicomTableManager() const
{
  Q_D(const ctkDICOMBrowser);
  return d->TableManager;
}

void ctkDICOMBrowser::importDirectory(const QString& directory)
{
  Q_D(ctkDICOMBrowser);
  // Tried again on each import, since the database may have been closed after the first show, or
  // may not have opened then.
  d->openDefaultDatabase();
  ctkDICOMIndexer indexer;
  indexer.setDatabase(d->Database.data());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  indexer.addDirectory(directory, true, true);
  QApplication::restoreOverrideCursor();
  // Refreshes at once and cancels a refresh still waiting on the table manager's timer, so that
  // the tables are not filled a second time for the same import.
  d->TableManager->updateTableViews();
}

void ctkDICOMBrowser::showEvent(QShowEvent* event)
{
  Q_D(ctkDICOMBrowser);
  if (!d->Shown)
  {
    d->Shown = true;
    d->openDefaultDatabase();
  }
  QWidget::showEvent(event);
}

#include "moc_ctkDICOMBrowser.cpp"
