#ifndef qOrvexScriptedFileReader_h
#define qOrvexScriptedFileReader_h

#include "qOrvexFileReader.h"

#include "PythonQtObjectPtr.h"

class qOrvexScriptedFileReaderPrivate;

/// A file reader whose behaviour is written in Python.
///
/// `setPythonSource` finds the Python class in the module that the caller loaded from the
/// file (named after the file's base name) and instantiates it with this reader as its only
/// argument. The Python class may define `description`, `fileType`, `extensions`,
/// `canLoadFile(fileName)`, `canLoadFileConfidence(fileName)` and `load(properties)`, the
/// last setting the reader's `loadedNodes` before returning True. A method that is missing or
/// raises leaves the compiled behaviour; one that returns a value of the wrong type is logged.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexScriptedFileReader : public qOrvexFileReader
{
  Q_OBJECT
  Q_PROPERTY(QStringList loadedNodes READ loadedNodes WRITE setLoadedNodes)

public:
  typedef qOrvexFileReader Superclass;
  explicit qOrvexScriptedFileReader(QObject* parent = nullptr);
  ~qOrvexScriptedFileReader() override;

  /// The Python file, once `setPythonSource` succeeded.
  QString pythonSource() const;

  /// Uses the class \a className (by default the module name followed by "FileReader") of the
  /// module loaded from \a newPythonSource (a ".py" or ".pyc" file). A missing class is
  /// reported as a Python error unless \a missingClassIsExpected.
  bool setPythonSource(const QString& newPythonSource, const QString& className = QString(),
                       bool missingClassIsExpected = true);

  /// The Python instance with a new reference, or null.
  Q_INVOKABLE PyObject* self() const;

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  QStringList extensions() const override;
  bool canLoadFile(const QString& file) const override;
  double canLoadFileConfidence(const QString& file) const override;
  /// Clears the loaded nodes, then lets Python load.
  bool load(const qOrvexIO::IOProperties& properties) override;

  QStringList loadedNodes() const override;
  void setLoadedNodes(const QStringList& nodes) override;

private:
  Q_DECLARE_PRIVATE(qOrvexScriptedFileReader);
  Q_DISABLE_COPY(qOrvexScriptedFileReader);
};

#endif
