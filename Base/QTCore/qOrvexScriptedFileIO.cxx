#include "qOrvexScriptedFileIO_p.h"

#include "qOrvexScriptedUtils.h"

#include "ctkVTKConnection.h" // vtkObject* as a Qt meta type

#include "PythonQt.h"
#include "PythonQtConv.h"

#include <QDebug>
#include <QFileInfo>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
/// The text of a str; a str that cannot be encoded (lone surrogates) gives what Qt makes of
/// its replacement characters and leaves no Python error behind.
QString textOf(PyObject* text)
{
  const PythonQtGILScope lock;
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size);
  if (!utf8)
  {
    PyErr_Clear();
    PythonQtObjectPtr replaced;
    replaced.setNewRef(PyUnicode_AsEncodedString(text, "utf-8", "replace"));
    if (replaced.isNull())
    {
      PyErr_Clear();
      return QString();
    }
    return QString::fromUtf8(PyBytes_AsString(replaced));
  }
  return QString::fromUtf8(utf8, int(size));
}
} // namespace

namespace
{
/// The attribute \a attribute of the Python module \a moduleName (made empty when there is
/// none yet); null when it has no such attribute.
PythonQtObjectPtr findClass(const QString& moduleName, const QByteArray& attribute)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr found;
  PyObject* module = PyImport_AddModule(moduleName.toUtf8().constData());
  if (module && PyObject_HasAttrString(module, attribute.constData()))
  {
    found.setNewRef(PyObject_GetAttrString(module, attribute.constData()));
  }
  return found;
}

/// The file a module was loaded from: the origin of its import spec; empty for a module made
/// empty by the interpreter, "built-in" or the like for modules without file.
QString moduleOrigin(PyObject* module)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr spec;
  spec.setNewRef(PyObject_GetAttrString(module, "__spec__"));
  if (spec.isNull() || spec.object() == Py_None)
  {
    PyErr_Clear();
    return QString();
  }
  PythonQtObjectPtr origin;
  origin.setNewRef(PyObject_GetAttrString(spec, "origin"));
  if (origin.isNull() || !PyUnicode_Check(origin.object()))
  {
    PyErr_Clear();
    // A spec without file origin belongs to some other module all the same.
    return QString("<no file>");
  }
  return textOf(origin);
}

/// Loads \a path as the Python module \a moduleName. A module of that name that was loaded
/// from another file (a standard module named like the file, say) is not executed over: every
/// importer of it would see the file's definitions instead.
bool loadModule(const QString& moduleName, const QString& path)
{
  const PythonQtGILScope lock;
  PyObject* existing =
    PyDict_GetItemString(PyImport_GetModuleDict(), moduleName.toUtf8().constData());
  if (existing)
  {
    const QString origin = moduleOrigin(existing);
    if (!origin.isEmpty() &&
        QFileInfo(origin).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
    {
      qCritical().noquote() << "loadSourceAsModule - Failed to load file" << path << "as module"
                            << moduleName << ": a module of that name is loaded from" << origin;
      return false;
    }
  }
  PythonQtObjectPtr localDict;
  localDict.setNewRef(PyDict_New());
  return qOrvexScriptedUtils::loadSourceAsModule(
    moduleName, path, PyModule_GetDict(PyImport_AddModule("__main__")), localDict);
}
} // namespace

namespace qOrvexScriptedFileIO
{
//-----------------------------------------------------------------------------
PyObject* Source::call(int id, PyObject* arguments) const
{
  PythonQtObjectPtr heldArguments;
  heldArguments.setNewRef(arguments);
  return this->PythonCppAPI.callMethod(id, heldArguments);
}

//-----------------------------------------------------------------------------
bool setPythonSource(Source& source, QObject* owner, const QString& newPythonSource,
                     const QString& className, const QString& suffix, bool missingClassIsExpected,
                     const char* missingClassText, bool loadSource)
{
  const PythonQtGILScope lock;
  PythonQt* python = PythonQt::self();
  if (!Py_IsInitialized() || !python)
  {
    return false;
  }
  if (!newPythonSource.endsWith(".py") && !newPythonSource.endsWith(".pyc"))
  {
    return false;
  }
  // The owner has loaded the file as the module named after its base name.
  const QString moduleName = QFileInfo(newPythonSource).baseName();
  QString name = className;
  if (name.isEmpty())
  {
    name = moduleName.endsWith(suffix) ? moduleName : moduleName + suffix;
  }
  source.PythonClassName = name;
  source.PythonCppAPI.setObjectName(name);

  const QByteArray attribute = name.toUtf8();
  PythonQtObjectPtr classToInstantiate = findClass(moduleName, attribute);
  if (classToInstantiate.isNull() && loadSource)
  {
    if (!loadModule(moduleName, newPythonSource))
    {
      return false;
    }
    classToInstantiate = findClass(moduleName, attribute);
  }
  if (classToInstantiate.isNull())
  {
    if (missingClassIsExpected)
    {
      PyErr_Clear();
      return false;
    }
    python->handleError();
    // Reported at once rather than left pending, where it would surface in whatever Python
    // code runs next.
    PyErr_SetString(PyExc_RuntimeError,
                    QString(missingClassText).arg(name, newPythonSource).toUtf8().constData());
    python->handleError();
    return false;
  }
  if (!source.PythonCppAPI.instantiateClass(owner, name, classToInstantiate))
  {
    return false;
  }
  source.PythonSource = newPythonSource;
  return true;
}

//-----------------------------------------------------------------------------
void warnUnexpectedResult(const Source& source, const char* function, const char* expectation)
{
  qWarning() << source.PythonSource << " - In" << source.PythonClassName << function << expectation;
}

//-----------------------------------------------------------------------------
QString toString(PyObject* result, bool& returned, const Source& source, const char* function)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr value;
  value.setNewRef(result);
  returned = !value.isNull();
  if (!returned)
  {
    return QString();
  }
  if (!PyUnicode_Check(value.object()))
  {
    warnUnexpectedResult(source, function, "is expected to return a string !");
    return QString();
  }
  return textOf(value);
}

//-----------------------------------------------------------------------------
QStringList toStringList(PyObject* result, bool& returned, const Source& source,
                         const char* function)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr value;
  value.setNewRef(result);
  returned = !value.isNull();
  QStringList list;
  if (!returned)
  {
    return list;
  }
  if (!PyList_Check(value.object()))
  {
    warnUnexpectedResult(source, function, "is expected to return a string list !");
    return list;
  }
  // A copy, so that the items stay put whatever Python code runs meanwhile.
  PythonQtObjectPtr items;
  items.setNewRef(PyList_AsTuple(value));
  for (Py_ssize_t i = 0; i < PyTuple_Size(items); ++i)
  {
    PyObject* item = PyTuple_GetItem(items, i);
    if (!PyUnicode_Check(item))
    {
      warnUnexpectedResult(source, function, "is expected to return a string list !");
      break;
    }
    list << textOf(item);
  }
  return list;
}

//-----------------------------------------------------------------------------
bool toBool(PyObject* result, bool& returned, const Source& source, const char* function,
            const char* expectation)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr value;
  value.setNewRef(result);
  returned = !value.isNull();
  if (!returned)
  {
    return false;
  }
  if (!PyBool_Check(value.object()))
  {
    warnUnexpectedResult(source, function, expectation);
    return false;
  }
  return value.object() == Py_True;
}

//-----------------------------------------------------------------------------
double toDouble(PyObject* result, bool& returned, const Source& source, const char* function)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr value;
  value.setNewRef(result);
  returned = !value.isNull();
  if (!returned)
  {
    return 0.0;
  }
  if (!PyFloat_Check(value.object()))
  {
    warnUnexpectedResult(source, function, "is expected to return a float!");
    return 0.0;
  }
  return PyFloat_AsDouble(value);
}

//-----------------------------------------------------------------------------
namespace
{
/// A tuple of one item; takes over the reference of \a item.
PyObject* tupleOf(PyObject* item)
{
  const PythonQtGILScope lock;
  if (!item)
  {
    return nullptr;
  }
  PyObject* tuple = PyTuple_Pack(1, item);
  Py_DECREF(item);
  return tuple;
}
} // namespace

PyObject* textArguments(const QString& text)
{
  return tupleOf(PythonQtConv::QStringToPyObject(text));
}

PyObject* propertiesArguments(const QVariantMap& properties)
{
  return tupleOf(PythonQtConv::QVariantMapToPyObject(properties));
}

PyObject* objectArguments(vtkObject* object)
{
  return tupleOf(PythonQtConv::QVariantToPyObject(QVariant::fromValue(object)));
}
} // namespace qOrvexScriptedFileIO
