#ifndef qOrvexModelsDialog_h
#define qOrvexModelsDialog_h

#include "qOrvexFileDialog.h"

#include <QScopedPointer>

class qOrvexModelsDialogPrivate;

/// The add-models dialog ("ModelFile", Read): two large buttons, one choosing model files and
/// one choosing a folder whose model files (those the "ModelFile" name filters match) are
/// taken. A successful choice closes the dialog; `exec` then loads each file by itself.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexModelsDialog : public qOrvexFileDialog
{
  Q_OBJECT

public:
  typedef qOrvexFileDialog Superclass;
  explicit qOrvexModelsDialog(QObject* parent = nullptr);
  ~qOrvexModelsDialog() override;

  qOrvexIO::IOFileType fileType() const override;
  QString description() const override;
  qOrvexFileDialog::IOAction action() const override;

  /// Loads every chosen file with the properties, "fileName" set to the file. True when at
  /// least one file loaded; false when the dialog was closed or nothing was chosen. Files
  /// that failed are told in the IO manager's result box.
  Q_INVOKABLE bool exec(
    const qOrvexIO::IOProperties& ioProperties = qOrvexIO::IOProperties()) override;
  /// The IDs of the nodes the last `exec` loaded, in load order.
  QStringList loadedNodes() const override;

protected:
  QScopedPointer<qOrvexModelsDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModelsDialog);
  Q_DISABLE_COPY(qOrvexModelsDialog);
};

#endif
