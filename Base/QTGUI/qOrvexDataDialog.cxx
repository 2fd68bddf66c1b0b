/*
 * Lists files and folders in a table and loads the ticked rows in one request. The private class
 * is the real QDialog and holds the table, while the public class is the interface that callers
 * see and that forwards to it. A path passes the checks in addFile(), may be unpacked as an
 * archive, and becomes a row with the path in column 0, a combo box of reader descriptions in
 * column 1 and that reader's options in column 2. Choosing a description rebuilds column 2, so the
 * combo box has to be in its cell before its current entry changes. exec() turns the rows into
 * property maps, hands them to the IO manager and then clears the table.
 */
#include "qOrvexDataDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexGUIApplicationLookup.h"
#include "qOrvexIOManager.h"
#include "qOrvexIOOptionsWidget.h"
#include "qOrvexStandardFileDialog.h"
#include "ui_qOrvexDataDialog.h"

#include "ctkCheckableHeaderView.h"
#include "ctkCheckableModelHelper.h"

#include "vtkArchive.h"
#include "vtkKivoMessageCollection.h"

#include <vtkNew.h>

#include <QComboBox>
#include <QDebug>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace
{
// Null when there is no application object, so callers test the result before using it.
qOrvexCoreIOManager* coreIOManager()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->coreIOManager() : nullptr;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexDataDialogPrivate
  : public QDialog
  , public Ui_qOrvexDataDialog
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexDataDialog);

protected:
  // Back pointer for Q_Q in the drag and drop handlers. The public object owns this one through
  // its d_ptr, so the pointer stays valid for the dialog's whole life.
  qOrvexDataDialog* const q_ptr;

public:
  explicit qOrvexDataDialogPrivate(qOrvexDataDialog& object);

  void addDirectory(const QDir& directory);
  // A non-empty description makes that reader the row's single choice; otherwise the IO manager is
  // asked which readers take the file. The properties, which may be null, are applied to the row's
  // options only together with a description.
  void addFile(const QFileInfo& file, const QString& readerDescription,
               qOrvexIO::IOProperties* ioProperties);
  // True means that the archive's content was handed to the listing and the archive itself gets no
  // row. False means that the caller goes on and treats it as an ordinary file.
  bool checkAndHandleArchive(const QFileInfo& file);
  QList<qOrvexIO::IOProperties> selectedFiles() const;
  // Row of the combo box whose signal is being handled, or -1. It has a meaning only inside a slot
  // called by such a signal.
  int senderRow() const;
  void setFileOptions(int row, const QString& filePath, const QString& readerDescription);
  // True when both rows offer the same descriptions in the same order.
  bool haveSameTypeOption(int row1, int row2) const;

public Q_SLOTS:
  void addDirectory();
  void addFiles();
  void reset();
  void showOptions(bool show);
  void resetColumnWidths(bool forceFileColumnStretch = false);
  void onFileTypeChanged(const QString& description);
  void onFileTypeActivated(const QString& description);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // The recursive step. The set of folders already walked is shared by the whole walk, while the
  // overload without it starts a new one.
  void addDirectory(const QDir& directory, QSet<QString>& visited);

  // Every archive opened here stays unpacked while the dialog lives: its rows, and the nodes
  // loaded from them, may still point into it.
  std::vector<std::unique_ptr<QTemporaryDir>> ArchiveFolders;
};

//-----------------------------------------------------------------------------
qOrvexDataDialogPrivate::qOrvexDataDialogPrivate(qOrvexDataDialog& object)
  : q_ptr(&object)
{
  this->setupUi(this);
  // Column 0 gets a check state in the header data, which is what makes that section checkable in
  // the header view installed below.
  this->FileWidget->model()->setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);

  // The check box in the "File" header ticks or unticks every row.
  QHeaderView* previousHeader = this->FileWidget->horizontalHeader();
  // The settings are copied before setHorizontalHeader(), because the table deletes the header it
  // replaces and the old pointer must not be used after that.
  auto* header = new ctkCheckableHeaderView(Qt::Horizontal, this->FileWidget);
  header->setSectionsClickable(previousHeader->sectionsClickable());
  header->setSectionsMovable(previousHeader->sectionsMovable());
  header->setHighlightSections(previousHeader->highlightSections());
  header->setStretchLastSection(previousHeader->stretchLastSection());
  header->setSortIndicatorShown(previousHeader->isSortIndicatorShown());
  header->checkableModelHelper()->setPropagateDepth(1);
  this->FileWidget->setHorizontalHeader(header);
  // Overrides the value copied above: spare width goes to the path column, not to the last one.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(2, QHeaderView::ResizeToContents);

  // Sorting stays available to the user, but rows first come in the order they were added.
  this->FileWidget->sortItems(-1);
  header->setSortIndicator(-1, Qt::AscendingOrder);

  // The toggled signal comes only when the state changes. If the box is already unticked, the
  // setChecked() below emits nothing, so column 2 is hidden and the widths are set explicitly as
  // well.
  connect(this->ShowOptionsCheckBox, SIGNAL(toggled(bool)), this, SLOT(showOptions(bool)));
  this->ShowOptionsCheckBox->setChecked(false);
  this->FileWidget->setColumnHidden(2, true);
  this->resetColumnWidths(false);

  connect(this->AddDirectoryButton, SIGNAL(clicked()), this, SLOT(addDirectory()));
  connect(this->AddFilesButton, SIGNAL(clicked()), this, SLOT(addFiles()));
  QPushButton* resetButton = this->ButtonBox->button(QDialogButtonBox::Reset);
  connect(resetButton, SIGNAL(clicked()), this, SLOT(reset()));

  this->setAcceptDrops(true);
  // Without this, pressing Enter in the dialog could trigger one of these buttons, for example
  // clearing the table instead of accepting it.
  for (QPushButton* button : { resetButton, this->AddDirectoryButton, this->AddFilesButton })
  {
    button->setDefault(false);
    button->setAutoDefault(false);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::addDirectory()
{
  const QString directory =
    qOrvexStandardFileDialog::getExistingDirectory(qOrvexIO::IOProperties());
  // A null path is taken as a cancelled choice and leaves the table as it was.
  if (directory.isNull())
  {
    return;
  }
  const bool sortingEnabled = this->FileWidget->isSortingEnabled();
  // Sorting is off for the whole walk. addFile() saves and restores the flag itself, so it finds
  // it off and leaves it off, and the table is sorted once when the flag comes back below instead
  // of after each new row.
  this->FileWidget->setSortingEnabled(false);
  this->addDirectory(QDir(directory));
  this->FileWidget->setSortingEnabled(sortingEnabled);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::addFiles()
{
  const QStringList files = qOrvexStandardFileDialog::getOpenFileName(qOrvexIO::IOProperties());
  for (const QString& file : files)
  {
    // With no description given, addFile() asks the IO manager for the readers. An empty selection
    // makes the loop do nothing.
    this->addFile(QFileInfo(file), QString(), nullptr);
  }
  this->resetColumnWidths(false);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::addDirectory(const QDir& directory)
{
  // The set lasts for one call, so a folder can be walked again later, for instance after new
  // files were written to it. Files still listed are then skipped by the path test in addFile().
  QSet<QString> visited;
  this->addDirectory(directory, visited);
  this->resetColumnWidths(false);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::addDirectory(const QDir& directory, QSet<QString>& visited)
{
  // A link back to a folder above would otherwise never end the walk.
  const QString canonicalPath = directory.canonicalPath();
  // The canonical path has links resolved and is empty for a folder that does not exist. If /a/b
  // is a link to /a, the walk enters /a, finds /a again as the canonical path of /a/b, and turns
  // back there.
  if (canonicalPath.isEmpty() || visited.contains(canonicalPath))
  {
    return;
  }
  // Has to come before the recursion below, otherwise a link to this same folder would not be
  // recognised.
  visited.insert(canonicalPath);

  // In name order: the first file of a numbered series is the one the series is loaded and
  // named by, whatever order the file system lists them in.
  QFileInfoList entries =
    directory.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  qOrvexCoreIOManager* ioManager = coreIOManager();
  QFileInfo archetype;
  QString readerDescription;
  qOrvexIO::IOProperties ioProperties;
  // One claimed group per folder: the reader may take the other members out of the list.
  if (ioManager &&
      ioManager->examineFileInfoList(entries, archetype, readerDescription, ioProperties))
  {
    // The claimed group is added before the loop so that its first file gets the reader's
    // description and properties. If that file is still among the entries, the loop meets it again
    // and addFile() drops it as already listed.
    this->addFile(archetype, readerDescription, &ioProperties);
  }
  // Runs over what the reader left in the list, so members it did not take out are offered as
  // files of their own.
  for (const QFileInfo& entry : entries)
  {
    if (entry.isDir())
    {
      this->addDirectory(QDir(entry.absoluteFilePath()), visited);
    }
    else
    {
      this->addFile(entry, QString(), nullptr);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::addFile(const QFileInfo& file, const QString& readerDescription,
                                      qOrvexIO::IOProperties* ioProperties)
{
  // A folder, a missing file or an unreadable one is skipped without a message, so callers need
  // not check beforehand.
  if (!file.isFile() || !file.exists() || !file.isReadable())
  {
    return;
  }
  const QString path = file.absoluteFilePath();
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    QTableWidgetItem* item = this->FileWidget->item(row, 0);
    // Absolute paths are compared as text and links are not resolved: a file reached both directly
    // and through a link gives two rows.
    if (item && item->text() == path)
    {
      return;
    }
  }
  // Comes after the duplicate test and before the search for readers. An unpacked archive has no
  // row of its own, so adding it a second time asks the question again.
  if (this->checkAndHandleArchive(file))
  {
    return;
  }
  qOrvexCoreIOManager* ioManager = coreIOManager();
  QStringList descriptions;
  if (!readerDescription.isEmpty())
  {
    // The description found by the folder examination is the only one offered, so such a row
    // cannot be switched to another reader.
    descriptions << readerDescription;
  }
  else if (ioManager)
  {
    descriptions = ioManager->fileDescriptions(path);
  }
  // No reader accepts the file, or there is no IO manager to ask: the file gets no row.
  if (descriptions.isEmpty())
  {
    return;
  }

  const bool sortingEnabled = this->FileWidget->isSortingEnabled();
  // With sorting on, setting the path could move the new row at once, and the widgets set below
  // under the same index would land in another file's row.
  this->FileWidget->setSortingEnabled(false);
  const int row = this->FileWidget->rowCount();
  this->FileWidget->insertRow(row);
  auto* item = new QTableWidgetItem(path);
  // The path is not editable because it identifies the row: the duplicate test and the options
  // both take it from here.
  item->setFlags((item->flags() & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
  this->FileWidget->setItem(row, 0, item);

  auto* descriptionComboBox = new QComboBox(this->FileWidget);
  for (const QString& description : descriptions)
  {
    // The description is the visible text and the file type is the entry's data, which
    // selectedFiles() reads back.
    descriptionComboBox->addItem(
      description, ioManager ? ioManager->fileTypeFromDescription(description) : QString("NoFile"));
  }
  // Connected with no entry current, so that making the first one current below gives the
  // row its options through the handler, which finds the row by its combo box.
  descriptionComboBox->setCurrentIndex(-1);
  connect(descriptionComboBox, &QComboBox::currentTextChanged, this,
          &qOrvexDataDialogPrivate::onFileTypeChanged);
  // textActivated is emitted for a choice made by the user, not for setCurrentIndex(). The changes
  // that onFileTypeActivated() makes in other rows therefore give those rows their new options but
  // do not spread further.
  connect(descriptionComboBox, &QComboBox::textActivated, this,
          &qOrvexDataDialogPrivate::onFileTypeActivated);
  this->FileWidget->setCellWidget(row, 1, descriptionComboBox);
  descriptionComboBox->setCurrentIndex(0);

  if (ioProperties && !readerDescription.isEmpty())
  {
    // The options widget already exists here, because making the first entry current ran
    // onFileTypeChanged() directly. The properties found for the group then replace its defaults.
    if (auto* options = qobject_cast<qOrvexIOOptionsWidget*>(this->FileWidget->cellWidget(row, 2)))
    {
      options->updateGUI(*ioProperties);
    }
  }
  // Turning sorting on again may move the row at once, so the row index must not be used after
  // this.
  this->FileWidget->setSortingEnabled(sortingEnabled);
}

//-----------------------------------------------------------------------------
bool qOrvexDataDialogPrivate::checkAndHandleArchive(const QFileInfo& file)
{
  // Only the part after the last dot counts, in either case: "scan.ZIP" is taken as an archive,
  // "scan.zip.gz" is not.
  if (file.suffix().toLower() != "zip")
  {
    return false;
  }
  const QMessageBox::StandardButton answer =
    QMessageBox::question(this, tr("Open archive?"),
                          tr("The selected file is a .zip archive, open it and load contents?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
  // Any other answer leaves the archive to the readers, and it gets a row only if one of them
  // accepts it.
  if (answer != QMessageBox::Yes)
  {
    return false;
  }
  // Until it is moved into ArchiveFolders the folder belongs to this function, so the failure
  // returns below remove it together with whatever was extracted.
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid())
  {
    qWarning() << Q_FUNC_INFO << " failed: no temporary folder to open" << file.absoluteFilePath()
               << "in:" << folder->errorString();
    return false;
  }
  const QByteArray archive = file.absoluteFilePath().toUtf8();
  // Extraction refuses the whole archive when an entry would land outside the folder.
  if (!vtkArchive::UnZip(archive.constData(), folder->path().toUtf8().constData()))
  {
    // The entry's name, if there is one, tells a refused archive from one that could not be
    // extracted, and decides which warning is logged.
    const QString unsafeEntry = QString::fromStdString(vtkArchive::GetUnsafeEntry(archive));
    if (unsafeEntry.isEmpty())
    {
      qWarning() << Q_FUNC_INFO << " failed: cannot extract" << file.absoluteFilePath()
                 << "- it is listed as a file";
    }
    else
    {
      qWarning() << Q_FUNC_INFO << " failed: refused" << file.absoluteFilePath()
                 << "for its unsafe entry" << unsafeEntry << "- it is listed as a file";
    }
    return false;
  }
  const QDir contents(folder->path());
  // The folder is stored before its content is listed, since the new rows point into it. Its path
  // was read beforehand because the pointer is null after the move. An archive inside this one
  // comes back here through addFile() and asks its own question.
  this->ArchiveFolders.push_back(std::move(folder));
  this->addDirectory(contents);
  return true;
}

//-----------------------------------------------------------------------------
QList<qOrvexIO::IOProperties> qOrvexDataDialogPrivate::selectedFiles() const
{
  // Builds one property map per ticked row, in the order the table shows at that moment. The maps
  // are copies, so they stay usable after the rows are removed.
  QList<qOrvexIO::IOProperties> files;
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    QTableWidgetItem* item = this->FileWidget->item(row, 0);
    auto* descriptionComboBox = qobject_cast<QComboBox*>(this->FileWidget->cellWidget(row, 1));
    // Unticked rows are left out, and so is a row without its combo box, since it has no file type
    // to report.
    if (!item || item->checkState() != Qt::Checked || !descriptionComboBox)
    {
      continue;
    }
    qOrvexIO::IOProperties properties;
    // Set first, so that a "fileType" among the options, if there is one, replaces it in the copy
    // below.
    properties["fileType"] = descriptionComboBox->currentData().toString();
    if (auto* options = qobject_cast<qOrvexIOOptionsWidget*>(this->FileWidget->cellWidget(row, 2)))
    {
      // The options hold "fileName", set from the row's path, and the reader's choices.
      const qOrvexIO::IOProperties& optionProperties = options->properties();
      for (auto it = optionProperties.cbegin(); it != optionProperties.cend(); ++it)
      {
        properties.insert(it.key(), it.value());
      }
    }
    else
    {
      // Without an options widget the path comes straight from the row, so both branches supply a
      // file name.
      properties["fileName"] = item->text();
    }
    files << properties;
  }
  return files;
}

//-----------------------------------------------------------------------------
int qOrvexDataDialogPrivate::senderRow() const
{
  // sender() is null unless a signal is being delivered, so a direct call of one of the two slots
  // ends here with -1.
  auto* descriptionComboBox = qobject_cast<QComboBox*>(this->sender());
  if (!descriptionComboBox)
  {
    qCritical() << "qOrvexDataDialogPrivate::onFileTypeChanged must be called"
                << "by a QComboBox signal";
    return -1;
  }
  for (int row = 0; row < this->FileWidget->rowCount(); ++row)
  {
    // The row is searched for at each signal instead of being stored with the combo box, because
    // sorting and new rows change the row numbers.
    if (this->FileWidget->cellWidget(row, 1) == descriptionComboBox)
    {
      return row;
    }
  }
  qCritical() << "Can't find the item to update";
  return -1;
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::onFileTypeChanged(const QString& description)
{
  const int row = this->senderRow();
  if (row < 0)
  {
    return;
  }
  QTableWidgetItem* item = this->FileWidget->item(row, 0);
  // Runs for changes made by the user and by code alike, so column 2 follows the combo box in both
  // cases.
  this->setFileOptions(row, item ? item->text() : QString(), description);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::setFileOptions(int row, const QString& filePath,
                                             const QString& readerDescription)
{
  qOrvexCoreIOManager* ioManager = coreIOManager();
  // The object returned is disposed of here: either the table takes it over as a cell widget, or
  // it is deleted below.
  qOrvexIOOptions* options = ioManager ? ioManager->fileOptions(readerDescription) : nullptr;
  if (auto* optionsWidget = dynamic_cast<qOrvexIOOptionsWidget*>(options))
  {
    // Keeps the options from being squeezed below the width they ask for.
    optionsWidget->setMinimumWidth(optionsWidget->sizeHint().width());
    optionsWidget->setFileName(filePath);
    this->FileWidget->setCellWidget(row, 2, optionsWidget);
  }
  else
  {
    // Options that are not a widget cannot be shown in the table; deleting null does nothing.
    // Removing the old cell widget matters too, otherwise selectedFiles() would merge the previous
    // reader's options into this row.
    delete options;
    this->FileWidget->removeCellWidget(row, 2);
  }
  this->FileWidget->resizeColumnToContents(2);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::onFileTypeActivated(const QString& description)
{
  // The chosen row itself gets its options from onFileTypeChanged(); this slot only carries the
  // choice to other rows.
  const int row = this->senderRow();
  if (row < 0)
  {
    return;
  }
  QTableWidgetItem* item = this->FileWidget->item(row, 0);
  // An unticked row does not pass its choice on. The rows that receive it are not tested for their
  // tick, so unticked ones change as well.
  if (!item || item->checkState() == Qt::Unchecked)
  {
    return;
  }
  if (!QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
  {
    return;
  }
  // Shift spreads the choice to the rows offered exactly the same readers.
  for (int otherRow = 0; otherRow < this->FileWidget->rowCount(); ++otherRow)
  {
    // The row compared with itself passes too, but its entry is already current, so setting it
    // again has no effect. A true result also guarantees that the combo box fetched below is not
    // null.
    if (!this->haveSameTypeOption(row, otherRow))
    {
      continue;
    }
    auto* descriptionComboBox = qobject_cast<QComboBox*>(this->FileWidget->cellWidget(otherRow, 1));
    const int index = descriptionComboBox->findText(description);
    if (index >= 0)
    {
      // Triggers onFileTypeChanged() for the other row if its text changes, which replaces that
      // row's options.
      descriptionComboBox->setCurrentIndex(index);
    }
  }
}

//-----------------------------------------------------------------------------
bool qOrvexDataDialogPrivate::haveSameTypeOption(int row1, int row2) const
{
  auto* comboBox1 = qobject_cast<QComboBox*>(this->FileWidget->cellWidget(row1, 1));
  auto* comboBox2 = qobject_cast<QComboBox*>(this->FileWidget->cellWidget(row2, 1));
  // A row without a combo box matches nothing. The order counts as well: a row offering A, B does
  // not match one offering B, A.
  if (!comboBox1 || !comboBox2 || comboBox1->count() != comboBox2->count())
  {
    return false;
  }
  for (int i = 0; i < comboBox1->count(); ++i)
  {
    if (comboBox1->itemText(i) != comboBox2->itemText(i))
    {
      return false;
    }
  }
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::reset()
{
  // Removes the rows with their combo boxes and options widgets. The unpacked archive folders are
  // kept, since loaded data may still refer to them.
  this->FileWidget->setRowCount(0);
  // The path column may have been left in interactive mode while the options were shown.
  this->FileWidget->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::showOptions(bool show)
{
  // When called by the check box this changes nothing. When called directly it emits toggled,
  // which runs this function once more; that inner call finds the box already set and goes no
  // deeper.
  this->ShowOptionsCheckBox->setChecked(show);
  this->FileWidget->setColumnHidden(2, !show);
  this->resetColumnWidths(false);
  if (show)
  {
    // The columns get their widths first, then the options come into view on the right.
    if (QCoreApplication::instance())
    {
      // Lets the pending layout run, so that the scroll bar's maximum below belongs to the new
      // widths. User input is held back so that no click can act on the dialog in the middle of
      // this function.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QScrollBar* scrollBar = this->FileWidget->horizontalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
  }
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::resetColumnWidths(bool forceFileColumnStretch)
{
  QHeaderView* header = this->FileWidget->horizontalHeader();
  // With the options hidden there is nothing to share the width with, so the path column simply
  // fills the table.
  if (this->FileWidget->isColumnHidden(2) || forceFileColumnStretch)
  {
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    return;
  }
  // Interactive first: a stretched column does not take the width of its contents.
  header->setSectionResizeMode(0, QHeaderView::Interactive);
  this->FileWidget->resizeColumnToContents(0);
  this->FileWidget->resizeColumnToContents(2);
  // Long paths give way, so that the descriptions and a part of the options stay in view.
  const int available = this->FileWidget->width() - this->FileWidget->columnWidth(1) -
                        qMin(this->FileWidget->columnWidth(2), 60);
  // For a table 600 wide with descriptions of 150 and options of 200, 600 - 150 - 60 = 390 is
  // left, so a path column of 500 is cut to 390. If the options need only 40, the limit is 410.
  if (this->FileWidget->columnWidth(0) > available)
  {
    this->FileWidget->setColumnWidth(0, available);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogPrivate::dragEnterEvent(QDragEnterEvent* event)
{
  // The public object decides, so an override of isMimeDataAccepted() in a subclass applies here
  // too.
  Q_Q(qOrvexDataDialog);
  if (q->isMimeDataAccepted(event->mimeData()))
  {
    event->acceptProposedAction();
  }
}

// Qt delivers the drop to this widget; passing it on gives it the same handling as a drop
// forwarded to the public object from elsewhere.
void qOrvexDataDialogPrivate::dropEvent(QDropEvent* event)
{
  Q_Q(qOrvexDataDialog);
  q->dropEvent(event);
}

//-----------------------------------------------------------------------------
// qOrvexDataDialog

qOrvexDataDialog::qOrvexDataDialog(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDataDialogPrivate(*this))
{
}

// Defined here because the scoped pointer needs the complete private class to delete it. Its end
// also removes the folders of unpacked archives.
qOrvexDataDialog::~qOrvexDataDialog() = default;

qOrvexIO::IOFileType qOrvexDataDialog::fileType() const
{
  return QString("NoFile");
}

QString qOrvexDataDialog::description() const
{
  return tr("Any Data");
}

qOrvexFileDialog::IOAction qOrvexDataDialog::action() const
{
  return qOrvexFileDialog::Read;
}

//-----------------------------------------------------------------------------
void qOrvexDataDialog::addFile(const QString& filePath)
{
  // A relative path is resolved against the current directory. The widths are adjusted here
  // because the private addFile() leaves that to its callers, which may add many files in a row.
  Q_D(qOrvexDataDialog);
  d->addFile(QFileInfo(filePath), QString(), nullptr);
  d->resetColumnWidths(false);
}

void qOrvexDataDialog::addDirectory(const QString& directoryPath)
{
  Q_D(qOrvexDataDialog);
  d->addDirectory(QDir(directoryPath));
}

//-----------------------------------------------------------------------------
bool qOrvexDataDialog::isMimeDataAccepted(const QMimeData* mimeData) const
{
  // Null data is refused. Only the format is tested; whether the URLs name local files is decided
  // at the drop.
  return mimeData && mimeData->hasFormat("text/uri-list");
}

void qOrvexDataDialog::dropEvent(QDropEvent* event)
{
  Q_D(qOrvexDataDialog);
  // Set once a local path was passed to the adding functions, whether or not it gave a row, so the
  // drop also counts as accepted when the file was already listed.
  bool handedOn = false;
  for (const QUrl& url : event->mimeData()->urls())
  {
    // Only files of this machine can be listed.
    if (!url.isValid() || url.isEmpty() || !url.isLocalFile() || url.toLocalFile().isEmpty())
    {
      continue;
    }
    const QFileInfo file(url.toLocalFile());
    if (file.isDir())
    {
      d->addDirectory(QDir(file.absoluteFilePath()));
    }
    else
    {
      d->addFile(file, QString(), nullptr);
    }
    handedOn = true;
  }
  if (handedOn)
  {
    d->resetColumnWidths(false);
    event->acceptProposedAction();
  }
}

//-----------------------------------------------------------------------------
bool qOrvexDataDialog::exec(const qOrvexIO::IOProperties& readerProperties)
{
  Q_D(qOrvexDataDialog);
  // Without the key the list is empty, and the dialog opens with whatever rows were added before.
  for (const QString& fileName : readerProperties.value("fileNames").toStringList())
  {
    d->addFile(QFileInfo(fileName), QString(), nullptr);
  }
  d->resetColumnWidths(false);

  // setParent() would reset the window flags, so they are kept here and passed along at both
  // changes of parent. Without them the dialog would become an embedded child of the main window.
  const Qt::WindowFlags windowFlags = d->windowFlags();
  QMainWindow* mainWindow = qOrvexGUIApplicationLookup::mainWindow();
  if (mainWindow)
  {
    d->setParent(mainWindow, windowFlags);
  }
  // Changing the flags hides a widget, so this has to happen before exec() shows the dialog.
  d->setWindowFlags(windowFlags | Qt::WindowMaximizeButtonHint);
  const int result = d->exec();
  if (mainWindow)
  {
    // Ends the main window's ownership again. The dialog belongs to d_ptr, and a parent destroyed
    // first would delete it a second time.
    d->setParent(nullptr, windowFlags);
  }

  if (result != QDialog::Accepted)
  {
    // Cancelling discards the rows too, so the next call starts with an empty table.
    d->reset();
    return false;
  }
  // Has to be read before reset(), which deletes the combo boxes and the options.
  QList<qOrvexIO::IOProperties> files = d->selectedFiles();
  // A row's own file, type and options win; the caller's keys add what the rows lack.
  for (qOrvexIO::IOProperties& file : files)
  {
    for (auto it = readerProperties.cbegin(); it != readerProperties.cend(); ++it)
    {
      // If the caller passes "fileType" and "fileNames", a row keeps its own "fileType" and
      // receives "fileNames" only if its options do not hold that key.
      if (!file.contains(it.key()))
      {
        file.insert(it.key(), it.value());
      }
    }
  }
  vtkNew<vtkKivoMessageCollection> messages;
  qOrvexCoreIOManager* ioManager = coreIOManager();
  bool success = false;
  if (ioManager)
  {
    // One call for all rows, also when none is ticked and the list is empty. The messages gathered
    // here go to the result dialog below.
    success = ioManager->loadNodes(files, nullptr, messages);
  }
  else
  {
    qWarning() << Q_FUNC_INFO << " failed: there is no IO manager to load with";
  }
  // Reached after success and failure alike, and also without an IO manager, where success is
  // still false.
  qOrvexIOManager::showLoadNodesResultDialog(success, messages);
  d->reset();
  return success;
}

#include "moc_qOrvexDataDialog.cpp"
#include "qOrvexDataDialog.moc"
