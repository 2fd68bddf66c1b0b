#ifndef qOrvexDataDialog_h
#define qOrvexDataDialog_h

#include "qOrvexFileDialog.h"

#include <QScopedPointer>

class qOrvexDataDialogPrivate;

/// The add-data dialog ("NoFile", Read): any number of files and folders in one table, each
/// file with the reader chosen by its description and that reader's options, loaded together.
///
/// Rows come from its two buttons, from drops on the dialog or, through the IO manager, on
/// the main window, from "fileNames" given to `exec` and from `addFile` and `addDirectory`;
/// they stay until the next `exec` ends. A folder's files that a reader claims as a group
/// (a DICOM series) give one row. A zip archive is, when the user agrees, unpacked into a
/// temporary folder that lives as long as the dialog, and its content is listed instead.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexDataDialog : public qOrvexFileDialog
{
  Q_OBJECT

public:
  typedef qOrvexFileDialog Superclass;
  explicit qOrvexDataDialog(QObject* parent = nullptr);
  ~qOrvexDataDialog() override;

  qOrvexIO::IOFileType fileType() const override;
  QString description() const override;
  qOrvexFileDialog::IOAction action() const override;

  /// Shows the table (with the files of "fileNames" added first) and loads the ticked rows
  /// in one request, showing the IO manager's result box; the table is cleared afterwards.
  /// Every key of \a readerProperties reaches every row that has no value of its own for it.
  /// Returns the loader's result; false when cancelled.
  Q_INVOKABLE bool exec(
    const qOrvexIO::IOProperties& readerProperties = qOrvexIO::IOProperties()) override;

  /// Whether the data holds URLs ("text/uri-list").
  bool isMimeDataAccepted(const QMimeData* mimeData) const override;
  /// Adds the dropped local files and folders; accepts the drop when any was handed on.
  void dropEvent(QDropEvent* event) override;

public Q_SLOTS:
  /// Adds a readable file that some reader accepts, unless it is listed already.
  virtual void addFile(const QString& filePath);
  /// Adds the files of the folder and of its sub-folders.
  virtual void addDirectory(const QString& directoryPath);

protected:
  QScopedPointer<qOrvexDataDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDataDialog);
  Q_DISABLE_COPY(qOrvexDataDialog);
};

#endif
