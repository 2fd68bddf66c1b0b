/*
 * Makes a Python class act as a file reader. setPythonSource() has to succeed first: it
 * instantiates the class found in the already loaded module of the source file. After that the
 * queries and load() call the Python method of the same name by its number, and the
 * qOrvexScriptedFileIO helpers release the result and check its type. canLoadFile() and
 * canLoadFileConfidence() fall back on the base class when Python gives no result; the others then
 * give an empty or false value.
 */
#include "qOrvexScriptedFileReader.h"

#include "qOrvexScriptedFileIO_p.h"

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

//-----------------------------------------------------------------------------
class qOrvexScriptedFileReaderPrivate : public qOrvexFileReaderPrivate
{
public:
  // These numbers tie the names declared in the constructor to the call() made in each reader
  // method, so a new method needs an entry in both places.
  enum
  {
    DescriptionMethod = 0,
    FileTypeMethod,
    ExtensionsMethod,
    CanLoadFileMethod,
    CanLoadFileConfidenceMethod,
    LoadMethod
  };

  qOrvexScriptedFileReaderPrivate()
  {
    this->Python.PythonCppAPI.declareMethod(DescriptionMethod, "description");
    this->Python.PythonCppAPI.declareMethod(FileTypeMethod, "fileType");
    this->Python.PythonCppAPI.declareMethod(ExtensionsMethod, "extensions");
    this->Python.PythonCppAPI.declareMethod(CanLoadFileMethod, "canLoadFile");
    this->Python.PythonCppAPI.declareMethod(CanLoadFileConfidenceMethod, "canLoadFileConfidence");
    this->Python.PythonCppAPI.declareMethod(LoadMethod, "load");
  }

  // Its PythonCppAPI is mutable, which lets the const queries below call Python.
  qOrvexScriptedFileIO::Source Python;
};

//-----------------------------------------------------------------------------
qOrvexScriptedFileReader::qOrvexScriptedFileReader(QObject* parent)
  : Superclass(new qOrvexScriptedFileReaderPrivate, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexScriptedFileReader::~qOrvexScriptedFileReader() = default;

//-----------------------------------------------------------------------------
QString qOrvexScriptedFileReader::pythonSource() const
{
  Q_D(const qOrvexScriptedFileReader);
  return d->Python.PythonSource;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileReader::setPythonSource(const QString& newPythonSource,
                                               const QString& className,
                                               bool missingClassIsExpected)
{
  Q_D(qOrvexScriptedFileReader);
  // With an empty className, "Foo.py" and "FooFileReader.py" both look for FooFileReader. The file
  // is not loaded here, since loadSource stays false: its module must already hold the class. On
  // failure pythonSource() keeps its earlier value.
  return qOrvexScriptedFileIO::setPythonSource(
    d->Python, this, newPythonSource, className, "FileReader", missingClassIsExpected,
    "qOrvexScriptedFileReader::setPythonSource - Failed to load scripted file Reader: class %1 "
    "was not found in file %2");
}

//-----------------------------------------------------------------------------
PyObject* qOrvexScriptedFileReader::self() const
{
  Q_D(const qOrvexScriptedFileReader);
  return d->Python.PythonCppAPI.pythonSelf();
}

//-----------------------------------------------------------------------------
QString qOrvexScriptedFileReader::description() const
{
  Q_D(const qOrvexScriptedFileReader);
  bool returned = false;
  // No result and a result that is not a str both give an empty string, the latter with a warning,
  // so returned is not looked at.
  return qOrvexScriptedFileIO::toString(d->Python.call(d->DescriptionMethod), returned, d->Python,
                                        "class, function 'description' ");
}

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexScriptedFileReader::fileType() const
{
  Q_D(const qOrvexScriptedFileReader);
  bool returned = false;
  return qOrvexScriptedFileIO::toString(d->Python.call(d->FileTypeMethod), returned, d->Python,
                                        "class, function 'fileType' ");
}

//-----------------------------------------------------------------------------
QStringList qOrvexScriptedFileReader::extensions() const
{
  Q_D(const qOrvexScriptedFileReader);
  bool returned = false;
  // A list such as ["A (.a)", 3, "B (.b)"] gives just "A (.a)".
  return qOrvexScriptedFileIO::toStringList(d->Python.call(d->ExtensionsMethod), returned,
                                            d->Python, "class, function 'extensions' ");
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileReader::canLoadFile(const QString& file) const
{
  Q_D(const qOrvexScriptedFileReader);
  bool returned = false;
  // A wrong type still counts as a result: if Python returns 1 instead of True, a warning is
  // logged and the answer is false without asking the base class.
  const bool result = qOrvexScriptedFileIO::toBool(
    d->Python.call(d->CanLoadFileMethod, qOrvexScriptedFileIO::textArguments(file)), returned,
    d->Python, "class, function 'canLoadFile' ", "is expected to return a boolean!");
  return returned ? result : this->Superclass::canLoadFile(file);
}

//-----------------------------------------------------------------------------
double qOrvexScriptedFileReader::canLoadFileConfidence(const QString& file) const
{
  Q_D(const qOrvexScriptedFileReader);
  bool returned = false;
  // An int is not accepted: 1 gives 0.0 and a warning, while 1.0 gives 1.0. Both set returned, so
  // neither reaches the base class.
  const double result = qOrvexScriptedFileIO::toDouble(
    d->Python.call(d->CanLoadFileConfidenceMethod, qOrvexScriptedFileIO::textArguments(file)),
    returned, d->Python, "class, function 'canLoadFileConfidence' ");
  return returned ? result : this->Superclass::canLoadFileConfidence(file);
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileReader::load(const qOrvexIO::IOProperties& properties)
{
  Q_D(qOrvexScriptedFileReader);
  // Nodes of an earlier load must not be reported for this one.
  this->setLoadedNodes(QStringList());
  bool returned = false;
  // A Python load that returns None is logged and counts as failed, since only True gives true.
  // The result says nothing about nodes: the list emptied above is not filled from it.
  return qOrvexScriptedFileIO::toBool(
    d->Python.call(d->LoadMethod, qOrvexScriptedFileIO::propertiesArguments(properties)), returned,
    d->Python, "class, function 'load' ", "is expected to return a boolean!");
}

//-----------------------------------------------------------------------------
QStringList qOrvexScriptedFileReader::loadedNodes() const
{
  return this->Superclass::loadedNodes();
}

//-----------------------------------------------------------------------------
void qOrvexScriptedFileReader::setLoadedNodes(const QStringList& nodes)
{
  this->Superclass::setLoadedNodes(nodes);
}

#include "moc_qOrvexScriptedFileReader.cpp"
