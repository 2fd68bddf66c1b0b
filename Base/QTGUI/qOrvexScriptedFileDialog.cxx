/*
 * Forwards the virtual calls of a file dialog to a Python object. The calls that take arguments
 * store them in the private class first and then invoke the Python method by its index; Python
 * fetches them through the getters, since nothing is passed directly. For dropped data the answer
 * comes back through acceptMimeData, which sets a flag, while execDialog answers with its return
 * value.
 */
#include "qOrvexScriptedFileDialog.h"

#include "qOrvexScriptedFileIO_p.h"

#include <QDropEvent>
#include <QMimeData>

namespace
{
enum
{
  // These values key both the declarations in the private constructor and the later calls, so a
  // new Python method needs an entry here and a matching declareMethod.
  ExecDialogMethod = 0,
  IsMimeDataAcceptedMethod,
  DropEventMethod
};
} // namespace

class qOrvexScriptedFileDialogPrivate
{
public:
  qOrvexScriptedFileDialogPrivate();

  qOrvexScriptedFileIO::Source Python;
  qOrvexIO::IOProperties IOProperties;
  // The acceptance question, though const, records what it was asked and Python's answer.
  mutable const QMimeData* MimeData = nullptr;
  mutable bool MimeDataAccepted = false;
  // Borrowed from whoever delivers the drop and replaced by the next one; the dialog never deletes
  // it.
  QDropEvent* DropEvent = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexScriptedFileDialogPrivate::qOrvexScriptedFileDialogPrivate()
{
  qOrvexPythonCppAPI& api = this->Python.PythonCppAPI;
  api.declareMethod(ExecDialogMethod, "execDialog");
  api.declareMethod(IsMimeDataAcceptedMethod, "isMimeDataAccepted");
  api.declareMethod(DropEventMethod, "dropEvent");
}

//-----------------------------------------------------------------------------
qOrvexScriptedFileDialog::qOrvexScriptedFileDialog(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexScriptedFileDialogPrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexScriptedFileDialog::~qOrvexScriptedFileDialog() = default;

//-----------------------------------------------------------------------------
QString qOrvexScriptedFileDialog::pythonSource() const
{
  Q_D(const qOrvexScriptedFileDialog);
  return d->Python.PythonSource;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileDialog::setPythonSource(const QString& filePath, const QString& className,
                                               bool missingClassIsExpected)
{
  Q_D(qOrvexScriptedFileDialog);
  // "FileDialog" completes the default class name: with an empty className, Foo.py is searched for
  // FooFileDialog.
  return qOrvexScriptedFileIO::setPythonSource(
    d->Python, this, filePath, className, "FileDialog", missingClassIsExpected,
    "qOrvexScriptedFileDialog::setPythonSource - Failed to load scripted file dialog: class %1 "
    "was not found in %2");
}

//-----------------------------------------------------------------------------
PyObject* qOrvexScriptedFileDialog::self() const
{
  Q_D(const qOrvexScriptedFileDialog);
  return d->Python.PythonCppAPI.pythonSelf();
}

//-----------------------------------------------------------------------------
qOrvexIO::IOProperties qOrvexScriptedFileDialog::ioProperties() const
{
  Q_D(const qOrvexScriptedFileDialog);
  return d->IOProperties;
}

//-----------------------------------------------------------------------------
const QMimeData* qOrvexScriptedFileDialog::mimeData() const
{
  Q_D(const qOrvexScriptedFileDialog);
  return d->MimeData;
}

//-----------------------------------------------------------------------------
QDropEvent* qOrvexScriptedFileDialog::dropEvent() const
{
  Q_D(const qOrvexScriptedFileDialog);
  return d->DropEvent;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileDialog::exec(const qOrvexIO::IOProperties& ioProperties)
{
  Q_D(qOrvexScriptedFileDialog);
  // Stored before the call because execDialog gets no arguments and reads them through
  // ioProperties().
  d->IOProperties = ioProperties;
  bool returned = false;
  return qOrvexScriptedFileIO::toBool(d->Python.call(ExecDialogMethod), returned, d->Python,
                                      "class, function 'execDialog' ",
                                      "is expected to return a boolean");
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileDialog::isMimeDataAccepted(const QMimeData* mimeData) const
{
  Q_D(const qOrvexScriptedFileDialog);
  d->MimeData = mimeData;
  // Cleared for each question, so a Python method that returns without calling acceptMimeData
  // refuses the data even when the previous question was accepted.
  d->MimeDataAccepted = false;
  PythonQtObjectPtr result;
  result.setNewRef(d->Python.call(IsMimeDataAcceptedMethod));
  // Both conditions count: a method that accepts and then raises yields a null result and is
  // refused, while one that returns None gives a valid object, so only the flag decides.
  return !result.isNull() && d->MimeDataAccepted;
}

//-----------------------------------------------------------------------------
void qOrvexScriptedFileDialog::dropEvent(QDropEvent* event)
{
  Q_D(qOrvexScriptedFileDialog);
  d->DropEvent = event;
  // Filled from the event so that mimeData() works in a drop as it does in an acceptance question.
  d->MimeData = event ? event->mimeData() : nullptr;
  PythonQtObjectPtr result;
  // The result is held only to release its reference; its value is ignored.
  result.setNewRef(d->Python.call(DropEventMethod));
}

//-----------------------------------------------------------------------------
void qOrvexScriptedFileDialog::acceptMimeData(bool accept)
{
  Q_D(qOrvexScriptedFileDialog);
  // Takes effect only when called while isMimeDataAccepted is running, as that method resets the
  // flag before asking Python.
  d->MimeDataAccepted = accept;
}

#include "moc_qOrvexScriptedFileDialog.cpp"
