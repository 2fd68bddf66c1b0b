/*
 * Lists the recent log files in a table, one row per file with cells parsed from the file name,
 * and shows the text of the current row's file. The full path travels in the first cell's
 * Qt::UserRole data, and currentLogFile() reads it back for the slots that open or load a file.
 * The constructor fills the table and picks the first row before it connects the selection signal,
 * then calls the selection slot itself so that the text area starts in step with the table.
 */
#include "qOrvexErrorReportDialog.h"
#include "ui_qOrvexErrorReportDialog.h"

#include "qOrvexApplication.h"

#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QUrl>

namespace
{
// The values are positions in two lists that must keep this order: the header labels set in the
// constructor and the cells returned by logFileCells().
enum Column
{
  AppNameColumn,
  VersionColumn,
  RevisionColumn,
  DateColumn,
  TimeColumn,
  FilePathColumn
};

/// The table cells of one log file, from its name: application, version, revision, date and
/// time separated by "_" (the version is missing from names of fewer than six parts).
QStringList logFileCells(const QString& path, const QLocale& locale)
{
  const QStringList parts = QFileInfo(path).fileName().split('_', Qt::SkipEmptyParts);
  // With six parts, A_B_C_D_E_F, B is the version, C the revision, D the date and E the time. With
  // five, A_C_D_E_F, the revision moves to index 1 and the date and time follow it. Empty parts
  // are skipped, so a doubled "_" does not shift the rest.
  const bool withVersion = parts.size() >= 6;
  const int revisionPart = withVersion ? 2 : 1;
  // value() gives an empty string past the end of the list, so a short name leads to an invalid
  // date or time and a blank cell.
  const QDate date = QDate::fromString(parts.value(revisionPart + 1), "yyyyMMdd");
  const QTime time = QTime::fromString(parts.value(revisionPart + 2), "hhmmss");
  return { parts.value(0),
           withVersion ? parts.value(1) : QString("unknown"),
           parts.value(revisionPart),
           date.isValid() ? locale.toString(date, "ddd yyyy-MM-dd") : QString(),
           time.isValid() ? time.toString("hh:mm:ss") : QString(),
           path };
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexErrorReportDialogPrivate : public Ui_qOrvexErrorReportDialog
{
public:
  /// The file of the current row; empty without one.
  QString currentLogFile() const
  {
    // An empty table has current row -1, for which item() returns null and the path comes back
    // empty.
    const int row = this->RecentLogFilesComboBox->currentRow();
    QTableWidgetItem* item = this->RecentLogFilesComboBox->item(row, AppNameColumn);
    return item ? item->data(Qt::UserRole).toString() : QString();
  }
};

//-----------------------------------------------------------------------------
qOrvexErrorReportDialog::qOrvexErrorReportDialog(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexErrorReportDialogPrivate)
{
  Q_D(qOrvexErrorReportDialog);
  d->setupUi(this);

  qOrvexApplication* app = qOrvexApplication::application();
  const QString product =
    QString("%1 %2 %3")
      .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
           app ? app->platform() : QString());
  // Percent-encoding turns spaces and other special characters into ASCII, so the text fits inside
  // the link and fromLatin1() loses nothing.
  d->InstructionsLabel->setText(d->InstructionsLabel->text().replace(
    "[appname-version-platform]", QString::fromLatin1(QUrl::toPercentEncoding(product))));

  QTableWidget* table = d->RecentLogFilesComboBox;
  table->setHorizontalHeaderLabels(
    { "App Name", "Version", "Revision", "Date", "Time", "File Path" });
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  const QLocale locale = app ? app->applicationLocale() : QLocale();
  for (const QString& path : app ? app->recentLogFiles() : QStringList())
  {
    const QStringList cells = logFileCells(path, locale);
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
    {
      auto* item = new QTableWidgetItem(cells.at(column));
      if (column != FilePathColumn)
      {
        item->setToolTip(path);
      }
      table->setItem(row, column, item);
    }
    // Stored on the first column because currentLogFile() looks there, whichever column the user
    // clicked.
    table->item(row, AppNameColumn)->setData(Qt::UserRole, path);
  }
  if (table->rowCount() > 0)
  {
    table->setCurrentCell(0, 0);
  }

  connect(table, SIGNAL(currentItemChanged(QTableWidgetItem*, QTableWidgetItem*)), this,
          SLOT(onLogFileSelectionChanged()));
  connect(d->LogCopyToClipboardPushButton, SIGNAL(clicked()), this, SLOT(onLogCopy()));
  connect(d->LogOpenFileLocationPushButton, SIGNAL(clicked()), this, SLOT(onLogFileLocationOpen()));
  connect(d->LogFileOpenPushButton, SIGNAL(clicked()), this, SLOT(onLogFileOpen()));
  connect(d->LogFileEditCheckBox, SIGNAL(clicked(bool)), this, SLOT(onLogFileEditClicked(bool)));
  connect(d->ButtonBox, SIGNAL(rejected()), this, SLOT(close()));

  // Also covers an empty table, where no selection signal would come.
  this->onLogFileSelectionChanged();
}

//-----------------------------------------------------------------------------
qOrvexErrorReportDialog::~qOrvexErrorReportDialog() = default;

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialog::onLogFileOpen()
{
  Q_D(qOrvexErrorReportDialog);
  const QString path = d->currentLogFile();
  if (!path.isEmpty())
  {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialog::onLogFileLocationOpen()
{
  Q_D(qOrvexErrorReportDialog);
  const QString path = d->currentLogFile();
  if (!path.isEmpty())
  {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
  }
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialog::onLogCopy()
{
  Q_D(qOrvexErrorReportDialog);
  // Takes the text as shown, including edits made in the text area.
  QApplication::clipboard()->setText(d->LogText->toPlainText());
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialog::onLogFileSelectionChanged()
{
  Q_D(qOrvexErrorReportDialog);
  QFile file(d->currentLogFile());
  // A file that cannot be read clears the text, so the previous log is not left standing beside
  // the new row.
  if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
  {
    d->LogText->clear();
    return;
  }
  // Replaces the whole text, so edits made to the log shown before are dropped.
  d->LogText->setPlainText(QString::fromUtf8(file.readAll()));
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialog::onLogFileEditClicked(bool editable)
{
  Q_D(qOrvexErrorReportDialog);
  d->LogText->setReadOnly(!editable);
}

#include "moc_qOrvexErrorReportDialog.cpp"
