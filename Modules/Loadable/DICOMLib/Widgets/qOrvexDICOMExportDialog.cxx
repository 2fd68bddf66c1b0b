/*
 * Runs a modal dialog that turns subject hierarchy items into DICOM files through Python plug-ins.
 * The scene must be set before exec() is called, since each run passes it to the tree view. A
 * change of tree item makes the plug-ins examine it and fills a list with one row per plug-in
 * class; the chosen row's exportables go to the tag editor, and the export reads them back from
 * there. C++ and Python exchange data through variables in the interpreter's main module. Files go
 * either to a folder the user picks or to a temporary one that is then imported into the
 * application's database.
 */
#include "qOrvexDICOMExportDialog.h"
#include "ui_qOrvexDICOMExportDialog.h"

#include "qOrvexDICOMExportable.h"

#include "qKivoSubjectHierarchyModel.h"
#include "qOrvexApplication.h"
#include "qOrvexCorePythonManager.h"

#include "ctkDICOMDatabase.h"
#include "ctkDICOMHeader.h"
#include "ctkDICOMIndexer.h"
#include "ctkSettingsDialog.h"

#include "vtkKivoSubjectHierarchyConstants.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include "PythonQt.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QMultiMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace
{
// Written whenever the export-to-folder box is toggled and read back by makeDialogSelections();
// while the key is absent, the box keeps the state it already has.
const char* const ExportToFolderKey = "DICOM/ExportToFolder";

// Creating a plug-in lies inside the guard, so that one that cannot be made is logged like one
// that fails; logging is imported here rather than expected in the main module.
const char* const ExamineScript = R"(import logging
import traceback
import orvex.modules
exportables = []
for pluginClass in list(orvex.modules.dicomPlugins):
    plugin = None
    try:
        plugin = orvex.modules.dicomPlugins[pluginClass]()
        exportables.extend(plugin.examineForExport(%1))
    except Exception:
        logging.error('Failed to get exportables from plugin ' + (
            type(plugin).__name__ if plugin is not None else str(pluginClass)))
        traceback.print_exc()
)";

// %1 is a Python string literal. errorMessage starts as None, so that only the plug-in's own
// answer can read as success.
const char* const ExportScript = R"(import logging
import traceback
import orvex.modules
errorMessage = None
plugin = None
try:
    plugin = orvex.modules.dicomPlugins[%1]()
    errorMessage = plugin.export(exportables)
except Exception:
    errorMessage = 'DICOM export failed. See application log for details'
    logging.error('Failed to export using plugin ' + (
        type(plugin).__name__ if plugin is not None else %1))
    traceback.print_exc()
)";

const char* const BrowserScript =
  "import orvex.util\n"
  "orvex.util.selectModule('DICOM')\n"
  "orvex.modules.DICOMInstance.browserWidget.dicomBrowser.dicomTableManager()."
  "updateTableViews()\n";

/// The main module of the embedded interpreter, initialised when it was not yet.
PythonQtObjectPtr mainModule()
{
  // Calling init() again is harmless. Every script runs in this one namespace, so the name
  // "exportables" is the output of ExamineScript and also the input of ExportScript, and each
  // caller has to set it before its own run.
  PythonQt::init();
  return PythonQt::self()->getMainModule();
}

/// The user settings, as the settings dialog holds them; null without a GUI application.
QSettings* userSettings()
{
  qOrvexApplication* app = qOrvexApplication::application();
  ctkSettingsDialog* settingsDialog = app ? app->settingsDialog() : nullptr;
  return settingsDialog ? settingsDialog->settings() : nullptr;
}

/// The application's DICOM database when it is open; a closed one can import nothing.
ctkDICOMDatabase* openDICOMDatabase()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  ctkDICOMDatabase* database = app ? app->dicomDatabase() : nullptr;
  return database && database->isOpen() ? database : nullptr;
}

/// How many DICOM instances found under \a folder the database lists, matched by their UIDs,
/// so that instances it held before count as well.
int instancesInDatabase(ctkDICOMDatabase* database, const QString& folder)
{
  int found = 0;
  // Subfolders are searched as well, since a plug-in is free to arrange its output in them.
  // Directories themselves are not returned, only the files in them.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const ctkDICOMHeader header = ctkDICOMHeader::read(it.next());
    // Files that are not readable as DICOM are left out of the count and do not end the search.
    if (!header.isValid())
    {
      continue;
    }
    const QString instanceUID = header.value("SOPInstanceUID");
    const QStringList files = database->filesForSeries(header.value("SeriesInstanceUID"));
    for (const QString& file : files)
    {
      // The series only narrows the search; the instance UID decides. With three DICOM files in
      // the folder of which the database lists two, the result is 2. The break keeps one exported
      // file from counting twice when its series lists the same instance under several paths.
      if (database->fileValue(file, "SOPInstanceUID") == instanceUID)
      {
        ++found;
        break;
      }
    }
  }
  return found;
}

/// The busy cursor for as long as it lives.
class BusyCursor
{
public:
  // Qt keeps override cursors on a stack, so these objects can nest: the one in exportSeries()
  // lives inside the one in onExport(), and each must pop exactly once.
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::BusyCursor)); }
  ~BusyCursor() { this->restore(); }
  void restore()
  {
    // The flag makes a second call do nothing. Without it, the destructor would pop another
    // owner's cursor after an early restore().
    if (this->Active)
    {
      QApplication::restoreOverrideCursor();
      this->Active = false;
    }
  }

private:
  bool Active = true;
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexDICOMExportDialogPrivate
  : public QDialog
  , public Ui_qOrvexDICOMExportDialog
{
  Q_DECLARE_PUBLIC(qOrvexDICOMExportDialog);

protected:
  // Not owned; the public object holds this one through d_ptr. The constructor receives it while
  // the public object is still being built, so it may store the address but must not call into it.
  qOrvexDICOMExportDialog* const q_ptr;

public:
  explicit qOrvexDICOMExportDialogPrivate(qOrvexDICOMExportDialog& object);
  void init();
  /// Hands the shown exportables to their plug-in, writing into \a outputFolder.
  bool exportSeries(const QDir& outputFolder);
  /// A new folder of its own under the application's temporary directory; empty (with the
  /// reason in the error label) when it cannot be made.
  QString makeTemporaryExportFolder();
  /// Removes \a folder and what it holds, refusing anything but a folder directly under the
  /// application's temporary directory.
  static void removeTemporaryExportFolder(const QString& folder);

  // Borrowed: nothing here deletes it or takes a reference, so it has to stay alive while the
  // dialog is in use.
  vtkKivoScene* Scene = nullptr;
  // Kept here because the selection is made later, from a timer, when the argument of exec() is
  // out of reach. The invalid ID means that the tree's current item is left alone.
  vtkIdType ItemToSelect = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
};

//-----------------------------------------------------------------------------
qOrvexDICOMExportDialogPrivate::qOrvexDICOMExportDialogPrivate(qOrvexDICOMExportDialog& object)
  : QDialog(nullptr)
  , q_ptr(&object)
{
  // Builds the widgets once, in the constructor; init() then works on these same widgets at every
  // run.
  this->setupUi(this);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogPrivate::init()
{
  Q_Q(qOrvexDICOMExportDialog);
  this->SubjectHierarchyTreeView->setKivoScene(this->Scene);
  this->SubjectHierarchyTreeView->expandToDepth(4);
  this->SubjectHierarchyTreeView->setEditTriggers(QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::EditKeyPressed);
  // The column positions come from the model, so they are asked for here instead of being fixed
  // numbers.
  if (qKivoSubjectHierarchyModel* model = this->SubjectHierarchyTreeView->model())
  {
    this->SubjectHierarchyTreeView->hideColumn(model->idColumn());
    this->SubjectHierarchyTreeView->hideColumn(model->visibilityColumn());
    this->SubjectHierarchyTreeView->hideColumn(model->transformColumn());
  }
  this->ErrorLabel->setText(QString());

  // Unique, so that running the dialog again does not call every slot twice.
  const auto unique = Qt::UniqueConnection;
  QObject::connect(this->SubjectHierarchyTreeView,
                   &qKivoSubjectHierarchyTreeView::currentItemChanged, q,
                   &qOrvexDICOMExportDialog::onCurrentItemChanged, unique);
  QObject::connect(this->ExportablesListWidget, &QListWidget::currentRowChanged, q,
                   &qOrvexDICOMExportDialog::onExportableSelectedAtRow, unique);
  QObject::connect(this->DICOMTagEditorWidget, &qOrvexDICOMTagEditorWidget::tagEdited, q,
                   &qOrvexDICOMExportDialog::onTagEdited, unique);
  QObject::connect(this->ExportButton, &QPushButton::clicked, q, &qOrvexDICOMExportDialog::onExport,
                   unique);
  QObject::connect(this->SaveTagsCheckBox, &QCheckBox::toggled, q,
                   &qOrvexDICOMExportDialog::onSaveTagsCheckBoxToggled, unique);
  QObject::connect(this->ExportToFolderCheckBox, &QCheckBox::toggled, q,
                   &qOrvexDICOMExportDialog::onExportToFolderCheckBoxToggled, unique);
}

//-----------------------------------------------------------------------------
bool qOrvexDICOMExportDialogPrivate::exportSeries(const QDir& outputFolder)
{
  // Edits are committed before the exportables are fetched and handed over, so what is still
  // pending in the editor reaches the items first.
  if (this->SaveTagsCheckBox->isChecked())
  {
    this->DICOMTagEditorWidget->commitChangesToItems();
  }
  // The tag editor, not the list widget, is the source here; onExportableSelectedAtRow() put the
  // selected row's group into it.
  const QList<qOrvexDICOMExportable*> exportables = this->DICOMTagEditorWidget->exportables();
  if (exportables.isEmpty())
  {
    return false;
  }
  QVariantList exportableList;
  for (qOrvexDICOMExportable* exportable : exportables)
  {
    // The whole group writes into the same folder. The plug-in learns it from the exportable, as
    // the script passes no path of its own.
    exportable->setDirectory(outputFolder.absolutePath());
    // Wrapped as QObject pointers, so that Python works on these very objects, with the directory
    // just set, and not on copies.
    exportableList << QVariant::fromValue<QObject*>(exportable);
  }

  QVariant errorMessage;
  {
    BusyCursor busy;
    PythonQtObjectPtr context = mainModule();
    PythonQt::self()->addVariable(context, "exportables", exportableList);
    // A message left from an earlier run must not survive a script that stops early.
    PythonQt::self()->addVariable(context, "errorMessage", QVariant());
    // The first exportable can speak for all, because examineSelectedItem() builds each row from a
    // single plug-in class. The literal brings its own quotes, which is why %1 stands bare in the
    // script; arg() fills both places where it occurs.
    const QString pluginClass =
      qOrvexCorePythonManager::toPythonStringLiteral(exportables.first()->pluginClass());
    PythonQt::self()->evalScript(context, QString::fromUtf8(ExportScript).arg(pluginClass));
    errorMessage = PythonQt::self()->getVariable(context, "errorMessage");
  }

  const QString message = errorMessage.toString();
  // Three outcomes are told apart. None arrives as an invalid variant, whose string is null, and
  // means that the plug-in gave no answer; a text is the plug-in's or the script's error message;
  // a string that is empty but not null is success. Testing isEmpty() first would mix up the first
  // and the last, as a null string is empty too.
  if (message.isNull())
  {
    this->ErrorLabel->setText(qOrvexDICOMExportDialog::tr("Error occurred in exporter"));
    return false;
  }
  if (!message.isEmpty())
  {
    this->ErrorLabel->setText(message);
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMExportDialogPrivate::makeTemporaryExportFolder()
{
  // The base path, its fallback and the name prefix used here must stay in step with
  // removeTemporaryExportFolder(), which refuses to delete a folder that does not match them.
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QString temporaryPath = app ? app->temporaryPath() : QDir::tempPath();
  // The time stamp names the folder; the random tail keeps two exports of one second apart.
  QTemporaryDir folder(
    QDir(temporaryPath)
      .filePath(QString("DICOMExportTemp_%1_XXXXXX")
                  .arg(QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss"))));
  if (!folder.isValid())
  {
    qWarning() << Q_FUNC_INFO << " failed: cannot create a folder in" << temporaryPath << ":"
               << folder.errorString();
    this->ErrorLabel->setText(
      qOrvexDICOMExportDialog::tr("Could not create a temporary folder for the export in %1")
        .arg(temporaryPath));
    return QString();
  }
  // QTemporaryDir would otherwise delete the folder when it goes out of scope at the return. From
  // here on the caller is responsible for it.
  folder.setAutoRemove(false);
  return folder.path();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogPrivate::removeTemporaryExportFolder(const QString& folder)
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  // Both sides of the comparison below are canonical, so that a temporary path reached through a
  // symbolic link still matches. If /tmp links to /private/tmp, a folder in /tmp has the canonical
  // parent /private/tmp, and so does the application's path.
  const QString temporaryPath = QDir(app ? app->temporaryPath() : QDir::tempPath()).canonicalPath();
  const QFileInfo info(folder);
  // The deletion is recursive, so every test has to pass first: an existing real directory, not a
  // link, whose immediate parent is the temporary path and whose name has the export prefix. With
  // /tmp as that path, /tmp/a/DICOMExportTemp_x is refused because its parent is /tmp/a.
  if (folder.isEmpty() || !info.isDir() || info.isSymLink() ||
      QFileInfo(info.absolutePath()).canonicalFilePath() != temporaryPath ||
      !info.fileName().startsWith("DICOMExportTemp_"))
  {
    qWarning() << Q_FUNC_INFO << " failed: not a temporary export folder:" << folder;
    return;
  }
  // Qt removes as much as it can and returns false if something stayed behind. That is only
  // logged, so leftovers do not turn a finished export into a failed one.
  if (!QDir(folder).removeRecursively())
  {
    qWarning() << Q_FUNC_INFO << " failed: could not remove" << folder;
  }
}

//-----------------------------------------------------------------------------
// qOrvexDICOMExportDialog methods

//-----------------------------------------------------------------------------
qOrvexDICOMExportDialog::qOrvexDICOMExportDialog(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDICOMExportDialogPrivate(*this))
{
}

//-----------------------------------------------------------------------------
qOrvexDICOMExportDialog::~qOrvexDICOMExportDialog() = default;

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexDICOMExportDialog);
  // Only stored here; the tree view gets it in init(), at the next exec().
  d->Scene = scene;
}

//-----------------------------------------------------------------------------
bool qOrvexDICOMExportDialog::exec(vtkIdType itemToSelect)
{
  Q_D(qOrvexDICOMExportDialog);
  // Done at every run, so that a scene set since the last one reaches the tree view.
  d->init();
  d->ItemToSelect = itemToSelect;
  // Runs once the modal loop has started.
  QTimer::singleShot(0, this, &qOrvexDICOMExportDialog::makeDialogSelections);
  return this->runModal(d) == QDialog::Accepted;
}

//-----------------------------------------------------------------------------
bool qOrvexDICOMExportDialog::execDialog(vtkIdType itemToSelect)
{
  return this->exec(itemToSelect);
}

//-----------------------------------------------------------------------------
int qOrvexDICOMExportDialog::runModal(QDialog* dialog)
{
  // Blocks until the dialog closes. The deferred selection and all the slots run inside this
  // nested event loop.
  return dialog->exec();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::showExportSuccessful(const QString& message)
{
  // Modal, so onExport() does not go on to the browser and to closing the dialog until the user
  // has dismissed the message.
  QMessageBox::information(nullptr, tr("Export successful"), message);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::makeDialogSelections()
{
  Q_D(qOrvexDICOMExportDialog);
  if (d->ItemToSelect != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    // When this changes the tree's current item, the tree's signal leads to
    // onCurrentItemChanged(), which starts the examination; there is no direct call for it here.
    d->SubjectHierarchyTreeView->setCurrentItem(d->ItemToSelect);
  }
  QSettings* settings = userSettings();
  if (settings && settings->contains(ExportToFolderKey))
  {
    // If this flips the box, the toggled slot writes the same value back to the settings, which
    // changes nothing.
    d->ExportToFolderCheckBox->setChecked(settings->value(ExportToFolderKey).toBool());
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::onCurrentItemChanged(vtkIdType itemID)
{
  Q_D(qOrvexDICOMExportDialog);
  Q_UNUSED(itemID);
  d->ErrorLabel->setText(QString());
  // The item is read again from the tree view, so the argument of the signal is not needed.
  this->examineSelectedItem();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::examineSelectedItem()
{
  Q_D(qOrvexDICOMExportDialog);
  const vtkIdType currentItem = d->SubjectHierarchyTreeView->currentItem();
  if (currentItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Unable to get current subject hierarchy item";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = d->SubjectHierarchyTreeView->subjectHierarchyNode();
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get subject hierarchy node";
    return;
  }

  // The place of this matters: the returns above leave the former rows standing, while an item
  // that is refused below ends up with an empty list and an empty tag editor.
  d->ExportablesListWidget->clear();
  d->DICOMTagEditorWidget->clear();

  std::vector<vtkIdType> itemsToExamine;
  // A study is examined child by child, so three children mean three runs of the script. Any other
  // item needs a data node and is examined alone.
  if (shNode->IsItemLevel(currentItem, vtkKivoSubjectHierarchyConstants::GetDICOMLevelStudy()))
  {
    shNode->GetItemChildren(currentItem, itemsToExamine, false);
  }
  else if (shNode->GetItemDataNode(currentItem))
  {
    itemsToExamine.push_back(currentItem);
  }
  else
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Can only export data node or study item";
    return;
  }

  // Exportables by plug-in class; values() lists the most recently filed first.
  QMultiMap<QString, qOrvexDICOMExportable*> exportablesByPlugin;
  PythonQtObjectPtr context = mainModule();
  for (vtkIdType itemID : itemsToExamine)
  {
    // Nothing from an earlier examination may be read as this item's.
    PythonQt::self()->addVariable(context, "exportables", QVariantList());
    // The ID goes into the script as a plain decimal number, for example examineForExport(12). The
    // script catches exceptions plug-in by plug-in, so one that fails does not cost the results of
    // the others.
    PythonQt::self()->evalScript(context, QString::fromUtf8(ExamineScript).arg(itemID));
    const QVariantList returned = PythonQt::self()->getVariable(context, "exportables").toList();
    for (const QVariant& value : returned)
    {
      auto* exportable = qobject_cast<qOrvexDICOMExportable*>(value.value<QObject*>());
      // The cast gives null for anything that is not an exportable. Only that entry is dropped,
      // and the rest of the plug-in's answer is still used.
      if (!exportable)
      {
        qCritical().noquote().nospace()
          << Q_FUNC_INFO << ": Invalid exportable returned by DICOM plugin for "
          << QString::fromStdString(shNode->GetItemName(itemID));
        continue;
      }
      // Ownership passes to this object through the Qt parent. The list rows and the tag editor
      // hold plain pointers to the exportables, which would dangle if they went away with the
      // Python variable.
      exportable->setParent(this);
      // Exportables of all the examined items are pooled, so a plug-in that answers for several
      // children of a study gets one group with all of them.
      exportablesByPlugin.insert(exportable->pluginClass(), exportable);
    }
  }

  // Groups by 1 - mean confidence, so that ascending keys put the most confident first.
  QMultiMap<double, QList<qOrvexDICOMExportable*>> groupsByKey;
  // Each class once, in sorted order; keys() would repeat a class for each of its exportables and
  // produce duplicate rows.
  const QStringList pluginClasses = exportablesByPlugin.uniqueKeys();
  for (const QString& pluginClass : pluginClasses)
  {
    const QList<qOrvexDICOMExportable*> group = exportablesByPlugin.values(pluginClass);
    double confidenceSum = 0.0;
    for (qOrvexDICOMExportable* exportable : group)
    {
      confidenceSum += exportable->confidence();
    }
    // Confidences of 0.9 and 0.5 have the mean 0.7 and are filed under 0.3, ahead of a group with
    // the mean 0.4 under 0.6. The size is never zero, as each class came from at least one
    // exportable.
    groupsByKey.insert(1.0 - confidenceSum / group.size(), group);
  }

  const QList<double> keys = groupsByKey.uniqueKeys();
  for (double key : keys)
  {
    // Groups with equal confidence share a key, so all of them are fetched here and none is lost.
    const QList<QList<qOrvexDICOMExportable*>> groups = groupsByKey.values(key);
    for (const QList<qOrvexDICOMExportable*>& group : groups)
    {
      // The name and tooltip of this one stand for the whole row.
      qOrvexDICOMExportable* first = group.first();
      QVariantList groupData;
      for (qOrvexDICOMExportable* exportable : group)
      {
        groupData << QVariant::fromValue<QObject*>(exportable);
      }
      // The key is turned back into a percentage: 0.3 shows as 70. All four strings go into one
      // arg() call, which substitutes them in a single pass, so that a name that happens to
      // contain %2 is not expanded again.
      auto* row =
        new QListWidgetItem(tr("%1 (%2%, %3 series) (%4)")
                              .arg(first->name(), QString::number(100.0 * (1.0 - key), 'f', 0),
                                   QString::number(group.size()), first->pluginClass()));
      row->setData(Qt::ToolTipRole, first->tooltip());
      // The row carries its whole group, which onExportableSelectedAtRow() unpacks again.
      row->setData(Qt::UserRole, groupData);
      d->ExportablesListWidget->addItem(row);
    }
  }

  // Selecting the most confident row emits currentRowChanged, and that fills the tag editor. With
  // an empty list there is no row to select, and the editor stays cleared.
  d->ExportablesListWidget->setCurrentRow(0);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::onExportableSelectedAtRow(int row)
{
  Q_D(qOrvexDICOMExportDialog);
  d->ErrorLabel->setText(QString());
  QListWidgetItem* item = d->ExportablesListWidget->item(row);
  // The row is -1 when the list has no current one, for instance after it was cleared; item() then
  // returns null.
  if (!item)
  {
    return;
  }
  QList<qOrvexDICOMExportable*> exportables;
  const QVariantList groupData = item->data(Qt::UserRole).toList();
  for (const QVariant& value : groupData)
  {
    auto* exportable = qobject_cast<qOrvexDICOMExportable*>(value.value<QObject*>());
    // Unlike in the examination, one bad entry rejects the whole row, so the tag editor never
    // receives part of a group.
    if (!exportable)
    {
      const QString message = tr("Unable to extract exportable");
      qCritical().noquote().nospace() << Q_FUNC_INFO << ": " << message;
      d->ErrorLabel->setText(message);
      return;
    }
    exportables << exportable;
  }
  d->DICOMTagEditorWidget->setKivoScene(d->Scene);
  const QString error = d->DICOMTagEditorWidget->setExportables(exportables);
  if (!error.isEmpty())
  {
    d->ErrorLabel->setText(error);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::onTagEdited()
{
  Q_D(qOrvexDICOMExportDialog);
  if (d->SaveTagsCheckBox->isChecked())
  {
    d->DICOMTagEditorWidget->commitChangesToItems();
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::onSaveTagsCheckBoxToggled(bool on)
{
  Q_D(qOrvexDICOMExportDialog);
  // Ticking the box also commits edits made while it was off; from then on onTagEdited() commits
  // each new one. Clearing the box does not undo what was committed.
  if (on)
  {
    d->DICOMTagEditorWidget->commitChangesToItems();
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::onExportToFolderCheckBoxToggled(bool on)
{
  if (QSettings* settings = userSettings())
  {
    settings->setValue(ExportToFolderKey, on);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::onExport()
{
  Q_D(qOrvexDICOMExportDialog);
  // Covers the early returns too, since the destructor restores the cursor.
  BusyCursor busy;
  const bool toFolder = d->ExportToFolderCheckBox->isChecked();
  d->ErrorLabel->setText(QString());

  QDir outputFolder;
  QString temporaryFolder;
  if (toFolder)
  {
    // An empty path would write into the working directory.
    const QString path = d->PathLineEdit_OutputFolder->currentPath();
    if (path.isEmpty())
    {
      d->ErrorLabel->setText(tr("Output folder is not set"));
      return;
    }
    d->PathLineEdit_OutputFolder->addCurrentPathToHistory();
    // Creates missing parent folders as well, and also succeeds when the folder already exists.
    if (!QDir().mkpath(path))
    {
      d->ErrorLabel->setText(tr("Output folder %1 could not be created").arg(path));
      return;
    }
    outputFolder = QDir(path);
  }
  else
  {
    temporaryFolder = d->makeTemporaryExportFolder();
    if (temporaryFolder.isEmpty())
    {
      return;
    }
    outputFolder = QDir(temporaryFolder);
  }

  bool success = d->exportSeries(outputFolder);

  if (!toFolder)
  {
    if (success)
    {
      // Looked up only after the export, so a database that is closed or absent does not keep the
      // files from being written.
      ctkDICOMDatabase* database = openDICOMDatabase();
      if (!database)
      {
        // The exported files stay, so that they are not lost.
        d->ErrorLabel->setText(tr("No DICOM database is set, so the data (that was successfully "
                                  "exported) cannot be imported back"));
        return;
      }
      ctkDICOMIndexer indexer;
      indexer.setDatabase(database);
      // The first true asks CTK to copy the files into the database's own storage. This is needed
      // because the folder they come from is deleted below.
      indexer.addDirectory(outputFolder.absolutePath(), true, true);
      // Zero is the only count treated as failure. Instances that the database held before are
      // counted too, so exporting the same data again is not reported as a failed import.
      if (instancesInDatabase(database, outputFolder.absolutePath()) == 0)
      {
        d->ErrorLabel->setText(
          tr("The exported data could not be imported into the DICOM database"));
        success = false;
      }
    }
    // Reached after a failed export and a failed import as well as after success, so the folder is
    // removed in all three cases; only the return for a missing database skips this.
    d->removeTemporaryExportFolder(temporaryFolder);
  }

  // Restored before the message box opens, which would otherwise show the busy cursor while it
  // waits for the user.
  busy.restore();
  // The reason stays in the error label, and the dialog remains open for another try.
  if (!success)
  {
    return;
  }
  this->showExportSuccessful(tr("DICOM dataset successfully exported to ") +
                             (toFolder ? outputFolder.absolutePath() : tr("the DICOM database")));
  if (!toFolder)
  {
    qOrvexDICOMExportDialog::showUpdatedDICOMBrowser();
  }
  d->done(0);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialog::showUpdatedDICOMBrowser()
{
  // Tested here again, so that a call from elsewhere than onExport() does not switch modules when
  // there is no open database to show.
  if (!openDICOMDatabase())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": No DICOM database is set";
    return;
  }
  PythonQtObjectPtr context = mainModule();
  PythonQt::self()->evalScript(context, QString::fromUtf8(BrowserScript));
}

#include "moc_qOrvexDICOMExportDialog.cpp"
