#ifndef qOrvexScriptedFileWriter_h
#define qOrvexScriptedFileWriter_h

#include "qOrvexFileWriter.h"

#include "PythonQtObjectPtr.h"

class qOrvexScriptedFileWriterPrivate;

/// A file writer whose behaviour is written in Python.
///
/// `setPythonSource` finds the Python class in the module that the caller loaded from the
/// file (named after the file's base name) and instantiates it with this writer as its only
/// argument. The Python class may define `description`, `fileType`, `canWriteObject(object)`,
/// `canWriteObjectConfidence(object)`, `extensions(object)` and `write(properties)`, the last
/// setting the writer's `writtenNodes` before returning True; scene objects arrive as VTK
/// Python objects. A method that is missing or raises leaves the compiled behaviour; one that
/// returns a value of the wrong type is logged.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexScriptedFileWriter : public qOrvexFileWriter
{
  Q_OBJECT
  Q_PROPERTY(QStringList writtenNodes READ writtenNodes WRITE setWrittenNodes)

public:
  typedef qOrvexFileWriter Superclass;
  explicit qOrvexScriptedFileWriter(QObject* parent = nullptr);
  ~qOrvexScriptedFileWriter() override;

  /// The Python file, once `setPythonSource` succeeded.
  QString pythonSource() const;

  /// Uses the class \a className (by default the module name followed by "FileWriter") of the
  /// module loaded from \a newPythonSource (a ".py" or ".pyc" file). A missing class is
  /// reported as a Python error unless \a missingClassIsExpected.
  bool setPythonSource(const QString& newPythonSource, const QString& className = QString(),
                       bool missingClassIsExpected = true);

  /// The Python instance with a new reference, or null.
  Q_INVOKABLE PyObject* self() const;

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  bool canWriteObject(vtkObject* object) const override;
  double canWriteObjectConfidence(vtkObject* object) const override;
  QStringList extensions(vtkObject* object) const override;
  /// Clears the written nodes, then lets Python write.
  bool write(const qOrvexIO::IOProperties& properties) override;

  QStringList writtenNodes() const override;
  void setWrittenNodes(const QStringList& nodes) override;

private:
  Q_DECLARE_PRIVATE(qOrvexScriptedFileWriter);
  Q_DISABLE_COPY(qOrvexScriptedFileWriter);
};

#endif
