#ifndef qOrvexScriptedFileDialog_h
#define qOrvexScriptedFileDialog_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexStandardFileDialog.h"

#include "PythonQtObjectPtr.h"

class qOrvexScriptedFileDialogPrivate;

/// A file dialog written in Python: the class <Name>FileDialog of a scripted module file,
/// instantiated with this dialog as the only argument.
///
/// The Python class sets the dialog's `fileType`, `description` and `action` and may define
/// `execDialog()` returning a bool, `isMimeDataAccepted()`, which answers by calling the
/// dialog's `acceptMimeData(True)`, and `dropEvent()`. Inside them it reads the dialog's
/// `ioProperties()`, `mimeData()` and `dropEvent()`, which hold what the current call was
/// given. A method that is missing or raises makes the dialog answer false.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexScriptedFileDialog : public qOrvexStandardFileDialog
{
  Q_OBJECT

public:
  typedef qOrvexStandardFileDialog Superclass;
  explicit qOrvexScriptedFileDialog(QObject* parent = nullptr);
  ~qOrvexScriptedFileDialog() override;

  /// The bound file; empty until `setPythonSource` succeeded.
  QString pythonSource() const;
  /// Binds the dialog to the class \a className, by default the module name followed by
  /// "FileDialog", of the Python module already loaded from \a filePath. A missing class is
  /// reported as a Python error unless \a missingClassIsExpected; either way the answer is
  /// false.
  bool setPythonSource(const QString& filePath, const QString& className = QString(),
                       bool missingClassIsExpected = true);

  /// The Python instance with a new reference, or null before binding.
  Q_INVOKABLE PyObject* self() const;
  /// The properties of the current `exec`.
  Q_INVOKABLE qOrvexIO::IOProperties ioProperties() const;
  /// The data of the current acceptance question or drop; only valid during that call.
  Q_INVOKABLE const QMimeData* mimeData() const;
  /// The event of the current drop; only valid during that call.
  Q_INVOKABLE QDropEvent* dropEvent() const;

  /// Python's `execDialog()` when it returns a bool; false otherwise.
  bool exec(const qOrvexIO::IOProperties& ioProperties = qOrvexIO::IOProperties()) override;
  /// True when Python's `isMimeDataAccepted()` ran through and called `acceptMimeData(True)`.
  bool isMimeDataAccepted(const QMimeData* mimeData) const override;
  /// Hands the drop to Python's `dropEvent()`.
  void dropEvent(QDropEvent* event) override;

public Q_SLOTS:
  /// Python's answer to the current acceptance question.
  void acceptMimeData(bool accept);

protected:
  QScopedPointer<qOrvexScriptedFileDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexScriptedFileDialog);
  Q_DISABLE_COPY(qOrvexScriptedFileDialog);
};

#endif
