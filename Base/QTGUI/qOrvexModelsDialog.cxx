/*
 * Lets the user pick model files or a folder of them, then loads each file through the
 * application's IO manager. The private class is itself the window: its two buttons fill
 * SelectedFiles and accept it, and the public exec runs it modally and then works through that
 * list. The file type returned by fileType() steers both the name filters offered and the reader
 * asked for. IDs of loaded nodes gather in LoadedNodeIDs until the next exec.
 */
#include "qOrvexModelsDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexIOManager.h"
#include "ui_qOrvexModelsDialog.h"

#include "ctkUtils.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoNode.h"

#include <vtkCollection.h>
#include <vtkNew.h>

#include <QDebug>
#include <QFileDialog>
#include <QStyle>

//-----------------------------------------------------------------------------
class qOrvexModelsDialogPrivate
  : public QDialog
  , public Ui_qOrvexModelsDialog
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexModelsDialog);

protected:
  // The public dialog, which owns this object through d_ptr; the slots reach it through Q_Q to ask
  // for the file type.
  qOrvexModelsDialog* const q_ptr;

public:
  explicit qOrvexModelsDialogPrivate(qOrvexModelsDialog& object);
  void init();

  /// The files of the folder that the name filters of the file type match, by name.
  QStringList modelFiles(const QString& directory) const;

  // Replaced as a whole by each successful choice, just before the window is accepted; exec reads
  // it only after acceptance.
  QStringList SelectedFiles;
  QStringList LoadedNodeIDs;

public Q_SLOTS:
  void openAddModelFileDialog();
  void openAddModelDirectoryDialog();
};

//-----------------------------------------------------------------------------
qOrvexModelsDialogPrivate::qOrvexModelsDialogPrivate(qOrvexModelsDialog& object)
  : q_ptr(&object)
{
}

void qOrvexModelsDialogPrivate::init()
{
  // Creates the buttons, so it has to come before the icons and connections that use them.
  this->setupUi(this);
  this->AddModelToolButton->setIcon(this->style()->standardIcon(QStyle::SP_FileIcon));
  this->AddModelDirectoryToolButton->setIcon(this->style()->standardIcon(QStyle::SP_DirIcon));
  connect(this->AddModelToolButton, SIGNAL(clicked()), this, SLOT(openAddModelFileDialog()));
  connect(this->AddModelDirectoryToolButton, SIGNAL(clicked()), this,
          SLOT(openAddModelDirectoryDialog()));
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogPrivate::openAddModelFileDialog()
{
  Q_Q(qOrvexModelsDialog);
  const QStringList nameFilters = qOrvexFileDialog::nameFilters(q->fileType());
  const QStringList files = QFileDialog::getOpenFileNames(
    this, qOrvexModelsDialog::tr("Select Model file(s)"), QString(), nameFilters.join(";;"));
  // A cancelled chooser keeps the earlier choice and the dialog open.
  if (!files.isEmpty())
  {
    this->SelectedFiles = files;
    this->accept();
  }
}

void qOrvexModelsDialogPrivate::openAddModelDirectoryDialog()
{
  const QString directory = QFileDialog::getExistingDirectory(
    this, qOrvexModelsDialog::tr("Select a Model directory"), QString(), QFileDialog::ReadOnly);
  if (directory.isEmpty())
  {
    return;
  }
  // A folder without matching files still closes the window as accepted; exec then has nothing to
  // load, returns false and shows no result box.
  this->SelectedFiles = this->modelFiles(directory);
  this->accept();
}

QStringList qOrvexModelsDialogPrivate::modelFiles(const QString& directory) const
{
  Q_Q(const qOrvexModelsDialog);
  // The first filter unites the patterns of every model reader.
  const QStringList patterns =
    ctk::nameFilterToExtensions(qOrvexFileDialog::nameFilters(q->fileType()).value(0));
  QStringList files;
  // QDir takes an empty pattern list as "no restriction", so without this return every file in the
  // folder would be offered for loading.
  if (patterns.isEmpty())
  {
    return files;
  }
  const QDir folder(directory);
  // Lists the folder itself only; files in subfolders are not searched.
  for (const QFileInfo& file : folder.entryInfoList(patterns, QDir::Files, QDir::Name))
  {
    files << file.absoluteFilePath();
  }
  return files;
}

//-----------------------------------------------------------------------------
// qOrvexModelsDialog

qOrvexModelsDialog::qOrvexModelsDialog(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexModelsDialogPrivate(*this))
{
  Q_D(qOrvexModelsDialog);
  d->init();
}

qOrvexModelsDialog::~qOrvexModelsDialog() = default;

qOrvexIO::IOFileType qOrvexModelsDialog::fileType() const
{
  return QString("ModelFile");
}

QString qOrvexModelsDialog::description() const
{
  return tr("Models");
}

qOrvexFileDialog::IOAction qOrvexModelsDialog::action() const
{
  return qOrvexFileDialog::Read;
}

QStringList qOrvexModelsDialog::loadedNodes() const
{
  Q_D(const qOrvexModelsDialog);
  return d->LoadedNodeIDs;
}

//-----------------------------------------------------------------------------
bool qOrvexModelsDialog::exec(const qOrvexIO::IOProperties& ioProperties)
{
  Q_D(qOrvexModelsDialog);
  // Cleared before the window opens, so a cancelled run reports no nodes from an earlier one.
  d->LoadedNodeIDs.clear();
  if (d->exec() != QDialog::Accepted)
  {
    return false;
  }
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexCoreIOManager* ioManager = application ? application->coreIOManager() : nullptr;
  if (!ioManager)
  {
    qWarning() << Q_FUNC_INFO << " failed: there is no IO manager to load with";
    return false;
  }
  vtkNew<vtkKivoMessageCollection> messages;
  bool anyLoaded = false;
  bool allLoaded = true;
  for (const QString& file : d->SelectedFiles)
  {
    // A fresh copy for each file: the caller's other properties apply to all of them, while a
    // "fileName" given by the caller is overwritten.
    qOrvexIO::IOProperties properties = ioProperties;
    properties["fileName"] = file;
    vtkNew<vtkCollection> loadedNodes;
    // The collection is shared by all files, so the count taken before loading shows whether this
    // file added messages; a separator follows only then.
    const int messageCountBefore = messages->GetNumberOfMessages();
    const bool loaded = ioManager->loadNodes(this->fileType(), properties, loadedNodes, messages);
    if (messages->GetNumberOfMessages() > messageCountBefore)
    {
      messages->AddSeparator();
    }
    // IDs are collected whatever loadNodes returned, so nodes a failed load left in the collection
    // are listed too.
    for (int i = 0; i < loadedNodes->GetNumberOfItems(); ++i)
    {
      if (auto* node = vtkKivoNode::SafeDownCast(loadedNodes->GetItemAsObject(i)))
      {
        d->LoadedNodeIDs << QString::fromUtf8(node->GetID());
      }
    }
    // With three files of which the second fails, anyLoaded ends true and allLoaded false: exec
    // reports success while the result box is told that not everything loaded.
    anyLoaded = anyLoaded || loaded;
    allLoaded = allLoaded && loaded;
  }
  // The files that failed are told to the user; the result still counts any success.
  if (!d->SelectedFiles.isEmpty())
  {
    qOrvexIOManager::showLoadNodesResultDialog(allLoaded, messages);
  }
  return anyLoaded;
}

#include "moc_qOrvexModelsDialog.cpp"
#include "qOrvexModelsDialog.moc"
