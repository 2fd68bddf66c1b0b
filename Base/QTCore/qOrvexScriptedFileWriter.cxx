/*
 * Passes the questions and the work of a file writer on to a Python object. The private class
 * pairs method ids with Python names when it is built, and setPythonSource then attaches the
 * Python class that answers under those names. A virtual call goes through Python.call, and a
 * converter from qOrvexScriptedFileIO turns the Python result into a C++ value and sets a flag
 * that tells whether the script gave a usable one. The two canWriteObject queries use the flag to
 * fall back on the base class; the others return what the converter gives. The list of written
 * nodes lives in the base class.
 */
#include "qOrvexScriptedFileWriter.h"

#include "qOrvexScriptedFileIO_p.h"

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

//-----------------------------------------------------------------------------
class qOrvexScriptedFileWriterPrivate : public qOrvexFileWriterPrivate
{
public:
  // Ids that tie a C++ override to its Python method. An id must be declared in the constructor
  // before Python.call uses it, so a new scriptable method needs an entry here, a declareMethod
  // line and an override that calls it.
  enum
  {
    DescriptionMethod = 0,
    FileTypeMethod,
    CanWriteObjectMethod,
    CanWriteObjectConfidenceMethod,
    ExtensionsMethod,
    WriteMethod
  };

  qOrvexScriptedFileWriterPrivate()
  {
    // The strings are the names looked up in the Python class, so changing one breaks the scripts
    // that define it. Declaring needs no Python object yet; that comes with setPythonSource.
    this->Python.PythonCppAPI.declareMethod(DescriptionMethod, "description");
    this->Python.PythonCppAPI.declareMethod(FileTypeMethod, "fileType");
    this->Python.PythonCppAPI.declareMethod(CanWriteObjectMethod, "canWriteObject");
    this->Python.PythonCppAPI.declareMethod(CanWriteObjectConfidenceMethod,
                                            "canWriteObjectConfidence");
    this->Python.PythonCppAPI.declareMethod(ExtensionsMethod, "extensions");
    this->Python.PythonCppAPI.declareMethod(WriteMethod, "write");
  }

  // Shared state of the overrides: the path of the script and the Python object with its declared
  // methods.
  qOrvexScriptedFileIO::Source Python;
};

//-----------------------------------------------------------------------------
qOrvexScriptedFileWriter::qOrvexScriptedFileWriter(QObject* parent)
  : Superclass(new qOrvexScriptedFileWriterPrivate, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexScriptedFileWriter::~qOrvexScriptedFileWriter() = default;

//-----------------------------------------------------------------------------
QString qOrvexScriptedFileWriter::pythonSource() const
{
  Q_D(const qOrvexScriptedFileWriter);
  return d->Python.PythonSource;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileWriter::setPythonSource(const QString& newPythonSource,
                                               const QString& className,
                                               bool missingClassIsExpected)
{
  Q_D(qOrvexScriptedFileWriter);
  // "FileWriter" is the suffix of the default class name: for "Foo.py" with no className given,
  // the module is Foo and the class sought is FooFileWriter. In the message, %1 is for the class
  // and %2 for the file.
  return qOrvexScriptedFileIO::setPythonSource(
    d->Python, this, newPythonSource, className, "FileWriter", missingClassIsExpected,
    "qOrvexScriptedFileWriter::setPythonSource - Failed to load scripted file writer: class %1 "
    "was not found in file %2");
}

//-----------------------------------------------------------------------------
PyObject* qOrvexScriptedFileWriter::self() const
{
  Q_D(const qOrvexScriptedFileWriter);
  // The caller owns the returned reference and has to release it, or the Python writer is kept
  // alive.
  return d->Python.PythonCppAPI.pythonSelf();
}

//-----------------------------------------------------------------------------
QString qOrvexScriptedFileWriter::description() const
{
  Q_D(const qOrvexScriptedFileWriter);
  bool returned = false;
  // The flag is required by the converter but not read here: there is no call to the base class,
  // so the converter's result stands even when the script gives no answer.
  return qOrvexScriptedFileIO::toString(d->Python.call(d->DescriptionMethod), returned, d->Python,
                                        "class, function 'description' ");
}

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexScriptedFileWriter::fileType() const
{
  Q_D(const qOrvexScriptedFileWriter);
  bool returned = false;
  return qOrvexScriptedFileIO::toString(d->Python.call(d->FileTypeMethod), returned, d->Python,
                                        "class, function 'fileType' ");
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileWriter::canWriteObject(vtkObject* object) const
{
  Q_D(const qOrvexScriptedFileWriter);
  bool returned = false;
  // The VTK object has to be wrapped in a Python argument tuple first, which objectArguments does.
  const bool result = qOrvexScriptedFileIO::toBool(
    d->Python.call(d->CanWriteObjectMethod, qOrvexScriptedFileIO::objectArguments(object)),
    returned, d->Python, "class, function 'canWriteObject' ", "is expected to return a boolean !");
  // The flag separates a script that answered False from one that gave no answer. In the first
  // case false is returned; in the second the base class decides. Testing result alone would mix
  // the two.
  return returned ? result : this->Superclass::canWriteObject(object);
}

//-----------------------------------------------------------------------------
double qOrvexScriptedFileWriter::canWriteObjectConfidence(vtkObject* object) const
{
  Q_D(const qOrvexScriptedFileWriter);
  bool returned = false;
  const double result = qOrvexScriptedFileIO::toDouble(
    d->Python.call(d->CanWriteObjectConfidenceMethod,
                   qOrvexScriptedFileIO::objectArguments(object)),
    returned, d->Python, "class, function 'canWriteObjectConfidence' ");
  // A confidence of 0.0 from the script is a real answer and is kept, because the choice depends
  // on the flag and not on the number.
  return returned ? result : this->Superclass::canWriteObjectConfidence(object);
}

//-----------------------------------------------------------------------------
QStringList qOrvexScriptedFileWriter::extensions(vtkObject* object) const
{
  Q_D(const qOrvexScriptedFileWriter);
  bool returned = false;
  // The object is passed along so that a script can offer different extensions for different
  // objects. As in description, the base class is not asked.
  return qOrvexScriptedFileIO::toStringList(
    d->Python.call(d->ExtensionsMethod, qOrvexScriptedFileIO::objectArguments(object)), returned,
    d->Python, "class, function 'extensions' ");
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedFileWriter::write(const qOrvexIO::IOProperties& properties)
{
  Q_D(qOrvexScriptedFileWriter);
  // Nodes of an earlier write must not be reported for this one.
  this->setWrittenNodes(QStringList());
  bool returned = false;
  // The script sets writtenNodes while this call runs, which is why the list is emptied before it
  // and not after. The base class's write is not used as a fallback; the converted return value is
  // the outcome.
  return qOrvexScriptedFileIO::toBool(
    d->Python.call(d->WriteMethod, qOrvexScriptedFileIO::propertiesArguments(properties)), returned,
    d->Python, "class, function 'write' ", "is expected to return a string boolean !");
}

//-----------------------------------------------------------------------------
QStringList qOrvexScriptedFileWriter::writtenNodes() const
{
  return this->Superclass::writtenNodes();
}

//-----------------------------------------------------------------------------
void qOrvexScriptedFileWriter::setWrittenNodes(const QStringList& nodes)
{
  // Write accessor of the writtenNodes property, so an assignment made in Python lands in the same
  // base class list that writtenNodes() reads.
  this->Superclass::setWrittenNodes(nodes);
}

#include "moc_qOrvexScriptedFileWriter.cpp"
