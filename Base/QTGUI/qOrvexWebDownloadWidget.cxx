/*
 * Takes one web engine download from the user's choice to its end. Until the transfer starts
 * everything runs in sequence inside handleDownload, with modal boxes that block. After that,
 * control returns to the event loop, and signals of the download item and the Cancel button drive
 * the rest. The folder and file name are kept in the download item itself, which is asked for them
 * again when the finished file is opened.
 */
#include "qOrvexWebDownloadWidget.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexDataDialog.h"
#include "qOrvexWebWidget_p.h"

#include "ctkMessageBox.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadItem>

namespace
{
// The user's answer, which has to outlive the message box because the handler for the end of the
// download still branches on it.
enum class Choice
{
  Load,
  Save,
  Cancel
};

/// Whether \a path names anything, a link to nothing included.
bool isTaken(const QString& path)
{
  const QFileInfo info(path);
  // exists() follows links and is false for a link whose target is gone, so isSymLink() is needed
  // to count such a name as taken.
  return info.exists() || info.isSymLink();
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexWebDownloadWidget::qOrvexWebDownloadWidget(QWidget* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexWebDownloadWidget::~qOrvexWebDownloadWidget() = default;

//-----------------------------------------------------------------------------
QString qOrvexWebDownloadWidget::uniqueFileName(const QString& directory,
                                                const QString& suggestedName)
{
  // The page chooses the name: only its last part counts, whatever separators it holds.
  QString name = suggestedName;
  name.replace('\\', '/');
  // Backslashes have become slashes by now, so one split handles both styles: "..\scans/ct.nrrd"
  // gives "ct.nrrd". A name ending in a separator gives an empty string, caught below.
  name = name.section('/', -1).trimmed();
  if (name.isEmpty() || name == "." || name == "..")
  {
    name = "download";
  }
  const QDir folder(directory);
  if (!isTaken(folder.filePath(name)))
  {
    return name;
  }
  // "data.nii.gz" becomes "data (1).nii.gz": readers go by the whole extension.
  const int dot = name.indexOf('.', 1);
  // The search for the dot starts at index 1, so a leading dot is not taken for an extension:
  // ".config" has no other dot and becomes ".config (1)".
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  // Has no upper limit; it ends at the first free number, so gaps left by deleted files are
  // reused.
  for (int number = 1;; ++number)
  {
    const QString candidate = QString("%1 (%2)%3").arg(base).arg(number).arg(extension);
    if (!isTaken(folder.filePath(candidate)))
    {
      return candidate;
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexWebDownloadWidget::handleDownload(QWebEngineDownloadItem* download)
{
  if (!download)
  {
    return;
  }
  // The questions are modal so that the answer is known before this slot returns: Qt WebEngine
  // cancels a requested download that no handler of its signal has accepted.
  ctkMessageBox choiceBox(this);
  choiceBox.setWindowTitle(tr("Web download"));
  choiceBox.setText(tr("Load data into Orvex or download to separate location."));
  QPushButton* loadButton = choiceBox.addButton(tr("Load..."), QMessageBox::AcceptRole);
  loadButton->setToolTip(tr("Download the data and open in Orvex"));
  QPushButton* saveButton = choiceBox.addButton(tr("Save..."), QMessageBox::AcceptRole);
  saveButton->setToolTip(tr("Save to an arbitrary location"));
  choiceBox.addButton(tr("Cancel"), QMessageBox::AcceptRole);
  choiceBox.setDefaultButton(loadButton);

  this->hide();
  choiceBox.exec();
  const QAbstractButton* clicked = choiceBox.clickedButton();
  // All three buttons share one role, so the button pointer tells them apart. Anything other than
  // Load or Save, a null pointer included, counts as Cancel.
  const Choice choice =
    clicked == loadButton ? Choice::Load : (clicked == saveButton ? Choice::Save : Choice::Cancel);

  if (choice == Choice::Load)
  {
    qDebug() << "Load...";
    // The temporary folder also holds the log files: nothing there is replaced.
    const qOrvexCoreApplication* application = qOrvexCoreApplication::application();
    const QString directory =
      QDir(application ? application->temporaryPath() : QDir::tempPath()).absolutePath();
    download->setDownloadDirectory(directory);
    download->setDownloadFileName(uniqueFileName(directory, download->downloadFileName()));
  }
  else if (choice == Choice::Save)
  {
    qDebug() << "Save...";
    const QString suggested =
      QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    // The file dialog asks before it lets the user pick an existing file.
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save File"), suggested);
    // An empty name means the file dialog was dismissed, which is treated like Cancel in the first
    // box.
    if (fileName.isEmpty())
    {
      download->cancel();
      this->close();
      return;
    }
    const QFileInfo chosen(fileName);
    download->setDownloadFileName(chosen.fileName());
    download->setDownloadDirectory(chosen.absolutePath());
    this->show();
  }
  else
  {
    qDebug() << "Cancel download...";
    download->cancel();
    this->close();
    return;
  }

  qDebug() << "Saving to "
           << QDir(download->downloadDirectory()).filePath(download->downloadFileName());
  // The folder and name must be settled before this call, as Qt ignores changes to them once the
  // download is accepted.
  download->accept();
  this->show();

  // The layout is installed on the dialog itself and a widget can have only one, so each widget
  // serves a single accepted download.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Downloading %1").arg(download->downloadFileName()), this));
  auto* progressBar = new QProgressBar(this);
  layout->addWidget(progressBar);
  auto* buttons = new QWidget(this);
  auto* buttonsLayout = new QHBoxLayout(buttons);
  auto* cancelButton = new QPushButton(tr("Cancel"), buttons);
  buttonsLayout->addWidget(cancelButton);
  layout->addWidget(buttons);

  QObject::connect(download, &QWebEngineDownloadItem::downloadProgress, progressBar,
                   [progressBar](qint64 bytesReceived, qint64 bytesTotal)
                   { qOrvexWebWidgetPrivate::showBytes(progressBar, bytesReceived, bytesTotal); });
  // The widget does not own the item. This guarded pointer turns null if the item is deleted, and
  // both handlers below test it before use.
  QPointer<QWebEngineDownloadItem> item(download);
  QObject::connect(cancelButton, &QPushButton::clicked, this,
                   [this, item]()
                   {
                     qDebug() << "Download canceled";
                     if (item)
                     {
                       item->cancel();
                     }
                     // Only hides the dialog; closing is left to the handler of "finished", which
                     // the cancelled item leads to.
                     this->hide();
                   });
  // The choice is captured by value, since handleDownload has returned by the time this runs. A
  // cancelled item matches neither state tested below and closes without a message.
  QObject::connect(
    download, &QWebEngineDownloadItem::finished, this,
    [this, item, choice]()
    {
      this->hide();
      if (!item)
      {
        this->close();
        return;
      }
      // "finished" also ends cancelled and broken downloads: only a complete file is
      // loaded or announced.
      if (item->state() == QWebEngineDownloadItem::DownloadInterrupted)
      {
        ctkMessageBox failedBox(QMessageBox::Warning, tr("Web download"),
                                tr("Download failed: %1").arg(item->interruptReasonString()),
                                QMessageBox::Ok, this);
        failedBox.exec();
      }
      else if (item->state() == QWebEngineDownloadItem::DownloadCompleted)
      {
        const QString filePath = QDir(item->downloadDirectory()).filePath(item->downloadFileName());
        if (choice == Choice::Load)
        {
          // exec() runs its own event loop, during which the parent could be destroyed along with
          // this dialog. The guarded pointer is then null, and deleting null does nothing.
          QPointer<qOrvexDataDialog> dataDialog = new qOrvexDataDialog(this->parentWidget());
          dataDialog->addFile(filePath);
          dataDialog->exec(qOrvexIO::IOProperties());
          delete dataDialog.data();
        }
        else
        {
          ctkMessageBox completeBox(QMessageBox::Information, tr("Web download"),
                                    tr("Download complete"), QMessageBox::Ok, this);
          completeBox.exec();
        }
      }
      this->close();
    });
}

#include "moc_qOrvexWebDownloadWidget.cpp"
