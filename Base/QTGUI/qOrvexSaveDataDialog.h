#ifndef qOrvexSaveDataDialog_h
#define qOrvexSaveDataDialog_h

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexFileDialog.h"

#include <QMessageBox> // For the answer of the overwrite question
#include <QScopedPointer>

class qOrvexSaveDataDialogPrivate;

/// The dialog that saves the scene and its storable nodes ("NoFile", write): one row for the
/// scene and one per node that some writer can write, each with file name, format, folder,
/// writer options and whether it changed since it was read or written. The user ticks rows,
/// adjusts them and presses Save: the ticked nodes are written, then the scene.
///
/// Names and folders the dialog proposes stay in the table until a row is saved, so closing
/// the dialog without saving leaves the scene as it was.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSaveDataDialog : public qOrvexFileDialog
{
  Q_OBJECT

public:
  typedef qOrvexFileDialog Superclass;
  explicit qOrvexSaveDataDialog(QObject* parent = nullptr);
  ~qOrvexSaveDataDialog() override;

  /// "NoFile".
  qOrvexIO::IOFileType fileType() const override;
  /// "Any Data".
  QString description() const override;
  qOrvexFileDialog::IOAction action() const override;

  /// Lists the application's scene and nodes and runs the dialog; true when the user saved and
  /// everything was written. The properties are not used.
  bool exec(const qOrvexIO::IOProperties& properties = qOrvexIO::IOProperties()) override;

protected:
  /// Asks whether the existing file may be replaced, with the buttons Yes, Yes to All, No,
  /// No to All and Cancel; returns the button pressed. Tests answer it here.
  virtual QMessageBox::StandardButton askOverwrite(QWidget* parent, const QString& filePath);

  QScopedPointer<qOrvexSaveDataDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSaveDataDialog);
  Q_DISABLE_COPY(qOrvexSaveDataDialog);
};

#endif
