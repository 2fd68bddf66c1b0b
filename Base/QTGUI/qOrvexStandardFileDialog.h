#ifndef qOrvexStandardFileDialog_h
#define qOrvexStandardFileDialog_h

#include "qOrvexFileDialog.h"

#include <QScopedPointer>

class QFileDialog;
class QWidget;
class qOrvexIOOptions;
class qOrvexStandardFileDialogPrivate;

/// The generic file dialog: the kit's file chooser with the name filters of the file type's
/// readers, the IO manager's history and favourite places, and the options editor of the
/// reader or writer under the file list. Loads the chosen files through the GUI IO manager or
/// saves through the core IO manager. Defaults: "NoFile", no description, Read.
///
/// Every run makes a fresh chooser; the side bar as the user left it becomes the IO manager's
/// favourite places.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexStandardFileDialog : public qOrvexFileDialog
{
  Q_OBJECT
  Q_PROPERTY(QString fileType READ fileType WRITE setFileType)
  Q_PROPERTY(QString description READ description WRITE setDescription)
  Q_PROPERTY(qOrvexFileDialog::IOAction action READ action WRITE setAction)

public:
  typedef qOrvexFileDialog Superclass;
  explicit qOrvexStandardFileDialog(QObject* parent = nullptr);
  ~qOrvexStandardFileDialog() override;

  qOrvexIO::IOFileType fileType() const override;
  virtual void setFileType(qOrvexIO::IOFileType fileType);
  QString description() const override;
  virtual void setDescription(const QString& description);
  qOrvexFileDialog::IOAction action() const override;
  void setAction(qOrvexFileDialog::IOAction action);

  /// Lets the user choose files, then loads (Read) or saves (Write) them with the properties
  /// and the options chosen, "fileName" set to the chosen files. A load succeeds when the
  /// loader succeeds and made scene nodes; a cancelled chooser is no success.
  Q_INVOKABLE bool exec(
    const qOrvexIO::IOProperties& ioProperties = qOrvexIO::IOProperties()) override;
  QStringList loadedNodes() const override;

  /// A new file chooser owned by the caller, named by "objectName" (null, with a warning,
  /// without one): name filters of "fileType" when set, several existing files for
  /// "multipleFiles", a directory for "fileMode" (which wins over "multipleFiles").
  static QFileDialog* createFileDialog(const qOrvexIO::IOProperties& ioProperties,
                                       QWidget* parent = nullptr);

  /// Existing files chosen by the user, none when cancelled.
  Q_INVOKABLE static QStringList getOpenFileName(
    qOrvexIO::IOProperties ioProperties = qOrvexIO::IOProperties());
  /// A directory chosen by the user; a null string when cancelled.
  Q_INVOKABLE static QString getExistingDirectory(
    qOrvexIO::IOProperties ioProperties = qOrvexIO::IOProperties());

  /// The options of the file type's first reader (Read), or of the best writer for the node
  /// "nodeID" among the file type's writers (Write); owned by the caller, null without any.
  /// An options editor is first shown the properties.
  qOrvexIOOptions* options(const qOrvexIO::IOProperties& ioProperties) const;

protected:
  QScopedPointer<qOrvexStandardFileDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexStandardFileDialog);
  Q_DISABLE_COPY(qOrvexStandardFileDialog);
};

#endif
