/*
 * Starts the CPython interpreter, or joins one already running, and lets the application run
 * scripts, exchange variables with them and receive their output and errors. init creates the one
 * PythonQt object, whose constructor builds the Python module, redirects the streams on request
 * and sets up the wrapper types. Methods that work on Python objects hold the GIL through
 * PythonQtGILScope. Failures go to handleError, which records them in the shared state(), or are
 * cleared where a miss is an ordinary result. Script output travels from the stream objects to the
 * pythonStdOut and pythonStdErr signals.
 */
#include "PythonQtInternals_p.h"

#include "PythonQt.h"
#include "PythonQtConv.h"
#include "PythonQtForeignWrapperFactory.h"

#include <QDebug>
#include <QFile>

#include <cstdio>

// evalScript hands its start argument unchanged to PyRun_String, so the numbers callers use must
// be CPython's.
static_assert(Py_file_input == 257 && Py_eval_input == 258 && Py_single_input == 256,
              "the start tokens of PythonQt's API are CPython's");

namespace
{
// Null until init has succeeded; the stream writers and reportError test it before use.
PythonQt* Self = nullptr;
PythonQtPrivate* Priv = nullptr;

// --- Writers that replace sys.stdout and sys.stderr --------------------------

struct StdStream
{
  // Must stay the first member: Python handles the object as a PyObject*, and streamWrite casts
  // that pointer back to StdStream*.
  PyObject ob_base; // what PyObject_HEAD declares
  int IsError;
};

// Takes str or bytes and returns the length in the argument's own units, as Python expects of
// write: for "é" that is 1 character, although its UTF-8 form has 2 bytes. A str with no UTF-8
// form, such as a lone surrogate, fails with Python's own exception.
PyObject* streamWrite(PyObject* self, PyObject* args)
{
  PyObject* text = nullptr;
  if (!PyArg_ParseTuple(args, "O:write", &text))
  {
    return nullptr;
  }
  QString value;
  Py_ssize_t length = 0;
  if (PyUnicode_Check(text))
  {
    length = PyUnicode_GetLength(text);
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size);
    if (!utf8)
    {
      return nullptr;
    }
    value = QString::fromUtf8(utf8, int(size));
  }
  else if (PyBytes_Check(text))
  {
    length = PyBytes_Size(text);
    value = QString::fromUtf8(PyBytes_AsString(text), int(length));
  }
  else
  {
    PyErr_Format(PyExc_TypeError, "write() argument must be str, not %.100s",
                 Py_TYPE(text)->tp_name);
    return nullptr;
  }
  // Empty text emits no signal, and neither does text written while Self is null; the length is
  // still returned as written.
  if (Self && !value.isEmpty())
  {
    // The signal is emitted with the GIL held, so a directly connected slot runs inside the
    // script's write call and delays it.
    if (reinterpret_cast<StdStream*>(self)->IsError)
    {
      emit Self->pythonStdErr(value);
    }
    else
    {
      emit Self->pythonStdOut(value);
    }
  }
  return PyLong_FromSsize_t(length);
}

PyObject* streamFlush(PyObject*, PyObject*)
{
  Py_RETURN_NONE;
}

PyObject* streamFalse(PyObject*, PyObject*)
{
  Py_RETURN_FALSE;
}

PyObject* streamTrue(PyObject*, PyObject*)
{
  Py_RETURN_TRUE;
}

PyObject* streamEncoding(PyObject*, void*)
{
  return PyUnicode_FromString("utf-8");
}

PyObject* streamErrors(PyObject*, void*)
{
  return PyUnicode_FromString("strict");
}

PyObject* streamClosed(PyObject*, void*)
{
  Py_RETURN_FALSE;
}

// What print and code probing a stream look for. Text is passed on at once in write, so flush has
// nothing to do, and isatty answers False because no terminal is behind the stream.
PyMethodDef streamMethods[] = {
  { "write", streamWrite, METH_VARARGS, "Writes text to the binding's stream signal." },
  { "flush", streamFlush, METH_NOARGS, nullptr },
  { "isatty", streamFalse, METH_NOARGS, nullptr },
  { "readable", streamFalse, METH_NOARGS, nullptr },
  { "writable", streamTrue, METH_NOARGS, nullptr },
  { nullptr, nullptr, 0, nullptr },
};

// The null setters make these attributes read-only for scripts.
PyGetSetDef streamGetSet[] = {
  { "encoding", streamEncoding, nullptr, nullptr, nullptr },
  { "errors", streamErrors, nullptr, nullptr, nullptr },
  { "closed", streamClosed, nullptr, nullptr, nullptr },
  { nullptr, nullptr, nullptr, nullptr, nullptr },
};

// An instance of a type made by PyType_FromSpec owns a reference to that type. The type pointer is
// fetched first, because self is gone after tp_free, and the reference is dropped last.
void streamDealloc(PyObject* self)
{
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

PyType_Slot streamSlots[] = {
  { Py_tp_dealloc, reinterpret_cast<void*>(streamDealloc) },
  { Py_tp_methods, streamMethods },
  { Py_tp_getset, streamGetSet },
  { 0, nullptr },
};

PyType_Spec streamSpec = { "PythonQt.StdStream", sizeof(StdStream), 0, Py_TPFLAGS_DEFAULT,
                           streamSlots };

bool redirectStreams(PyObject* module)
{
  PyObject* type = PyType_FromSpec(&streamSpec);
  if (!type)
  {
    return false;
  }
  PyModule_AddObjectRef(module, "StdStream", type);
  bool ok = true;
  for (int isError = 0; isError < 2; ++isError)
  {
    StdStream* stream = PyObject_New(StdStream, reinterpret_cast<PyTypeObject*>(type));
    if (!stream)
    {
      ok = false;
      break;
    }
    // PyObject_New does not initialise fields beyond the header, so this must be set before the
    // stream is handed to sys.
    stream->IsError = isError;
    // The call stands before "&& ok" so that stderr is still replaced when stdout failed. sys
    // takes its own reference, which is why the local one is released below.
    ok = PySys_SetObject(isError ? "stderr" : "stdout", reinterpret_cast<PyObject*>(stream)) == 0 &&
         ok;
    Py_DECREF(stream);
  }
  Py_DECREF(type);
  return ok;
}

// --- Functions of the PythonQt module ---------------------------------------

PyObject* moduleToQt(PyObject*, PyObject* object)
{
  // A wrapper outlives its C++ object, so a deleted object is reported before PySide is asked for.
  if (PythonQtInternal::isWrapper(object))
  {
    QObject* qobject = PythonQtInternal::wrappedObject(object);
    if (!qobject)
    {
      PyErr_SetString(PyExc_RuntimeError, "the wrapped C++ object was deleted");
      return nullptr;
    }
    if (!PythonQtInternal::hasPySide())
    {
      PyErr_SetString(PyExc_RuntimeError, "PySide2 is not available");
      return nullptr;
    }
    return PythonQtInternal::qtView(qobject);
  }
  // Anything that is not a wrapper is handed back as it came. The argument is borrowed but a
  // result must be a new reference, hence the increment.
  Py_INCREF(object);
  return object;
}

PyObject* moduleFromQt(PyObject*, PyObject* object)
{
  // Two answers are needed: whether the argument is a PySide object at all, and which QObject is
  // behind it. Another kind of argument, including one of our own wrappers, leaves the flag false
  // and raises TypeError; a PySide object without a QObject raises RuntimeError.
  bool isPySide = false;
  QObject* qobject = PythonQtInternal::isWrapper(object)
                       ? nullptr
                       : PythonQtInternal::qobjectFromPython(object, &isPySide);
  if (!isPySide)
  {
    PyErr_Format(PyExc_TypeError, "fromQt(obj): obj must be a PySide2 QObject, not '%s'",
                 Py_TYPE(object)->tp_name);
    return nullptr;
  }
  if (!qobject)
  {
    PyErr_SetString(PyExc_RuntimeError, "fromQt(obj): the C++ object of obj was deleted");
    return nullptr;
  }
  return PythonQtInternal::wrapQObject(qobject);
}

PyMethodDef moduleMethods[] = {
  { "toQt", moduleToQt, METH_O,
    "toQt(obj): the PySide2 object of a wrapped QObject, typed as its nearest Qt class." },
  { "fromQt", moduleFromQt, METH_O,
    "fromQt(obj): the wrapper of the C++ object of a PySide2 QObject, with its own class's "
    "properties, slots and invokables." },
  { nullptr, nullptr, 0, nullptr },
};

// Gives the namespace in which scripts run as a borrowed reference, null for anything but a
// dictionary or a module. It sets no Python error, so callers report the failure themselves.
PyObject* dictOf(PyObject* object)
{
  if (!object)
  {
    return nullptr;
  }
  if (PyDict_Check(object))
  {
    return object;
  }
  if (PyModule_Check(object))
  {
    return PyModule_GetDict(object);
  }
  return nullptr;
}

/// New reference to the attribute (or item of a dictionary), null without
/// a pending error when it is missing.
PyObject* getMember(PyObject* object, const QByteArray& name)
{
  if (PyDict_Check(object))
  {
    // The dictionary lends its item while PyObject_GetAttrString gives a new reference; the
    // increment makes both branches return an owned one.
    PyObject* item = PyDict_GetItemString(object, name.constData());
    Py_XINCREF(item);
    return item;
  }
  PyObject* value = PyObject_GetAttrString(object, name.constData());
  if (!value)
  {
    PyErr_Clear();
  }
  return value;
}

/// The keys of \a dict, or the dir() of \a object; callables with "()"
/// appended when asked.
QStringList namesOf(PyObject* dict, PyObject* object, bool appendParenthesis)
{
  QStringList names;
  PyObject* list = dict ? PyDict_Keys(dict) : PyObject_Dir(object);
  if (!list)
  {
    PyErr_Clear();
    return names;
  }
  for (Py_ssize_t i = 0; i < PyList_Size(list); ++i)
  {
    PyObject* key = PyList_GET_ITEM(list, i);
    bool ok = false;
    QString name = PythonQtConv::PyObjGetString(key, true, ok);
    // Keys that cannot be taken as text are left out of the result.
    if (!ok)
    {
      continue;
    }
    if (appendParenthesis)
    {
      // Reading an attribute may run a property's code. If that raises, the name stays in the list
      // without parentheses and the error is cleared below.
      PyObject* value = dict ? PyDict_GetItem(dict, key) : PyObject_GetAttr(object, key);
      if (value && PyCallable_Check(value))
      {
        name += QLatin1String("()");
      }
      // PyDict_GetItem lends the value, PyObject_GetAttr gives it away, so the second kind alone
      // is released.
      if (!dict)
      {
        Py_XDECREF(value);
      }
      PyErr_Clear();
    }
    names << name;
  }
  Py_DECREF(list);
  return names;
}

// On false the Python error is left pending for the caller to report.
bool setMember(PyObject* object, const QString& name, PyObject* value)
{
  const QByteArray key = name.toUtf8();
  if (PyDict_Check(object))
  {
    return PyDict_SetItemString(object, key.constData(), value) == 0;
  }
  return PyObject_SetAttrString(object, key.constData(), value) == 0;
}
} // namespace

namespace PythonQtInternal
{
// Built on first use; error flags, wrapper factories and registered classes live in this one
// object, shared by whatever calls state().
State& state()
{
  static State theState;
  return theState;
}

void discardError()
{
  PyErr_Clear();
}

void reportError()
{
  if (Self)
  {
    Self->handleError();
  }
  else
  {
    PyErr_Print();
  }
}
} // namespace PythonQtInternal

using namespace PythonQtInternal;

//----------------------------------------------------------------------------
PythonQtGILScope::PythonQtGILScope()
{
  // PyGILState_Ensure needs a running interpreter; without one the scope holds nothing and its
  // destructor does nothing. Scopes may nest, as when evalScript calls handleError: each release
  // restores the state its own Ensure found.
  if (Py_IsInitialized())
  {
    this->State = static_cast<int>(PyGILState_Ensure());
    this->Held = true;
  }
}

//----------------------------------------------------------------------------
PythonQtGILScope::~PythonQtGILScope()
{
  if (this->Held)
  {
    PyGILState_Release(static_cast<PyGILState_STATE>(this->State));
  }
}

//----------------------------------------------------------------------------
PythonQtForeignWrapperFactory::~PythonQtForeignWrapperFactory() = default;

//----------------------------------------------------------------------------
void PythonQt::init(int flags, const QByteArray& pythonQtModuleName)
{
  // A second call is ignored, even when its flags or module name differ.
  if (Self)
  {
    return;
  }
  if (!Py_IsInitialized())
  {
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    // Signals such as Ctrl+C stay with the host application, and the argument list below is not
    // read as interpreter options.
    config.install_signal_handlers = 0;
    config.parse_argv = 0;
    config.site_import = (flags & IgnoreSiteModule) ? 0 : 1;
    // The global flag is carried over by hand, because this kind of configuration does not take it
    // from there.
    if (Py_NoUserSiteDirectory)
    {
      config.user_site_directory = 0;
    }
    // The interpreter whose headers we were built against, whatever other
    // python3 comes first on PATH.
    PyConfig_SetBytesString(&config, &config.program_name, PYTHONQT_PYTHON_EXECUTABLE);
    PyConfig_SetBytesString(&config, &config.home, PYTHONQT_PYTHON_HOME);
    // sys.argv becomes a list with one empty string, so scripts that read sys.argv[0] find an
    // item.
    wchar_t empty[] = L"";
    wchar_t* argv[] = { empty };
    PyConfig_SetArgv(&config, 1, argv);
    PyStatus status = Py_InitializeFromConfig(&config);
    // The configuration owns copies of its strings, so it is cleared before the status is tested
    // and on both outcomes.
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
    {
      qCritical() << Q_FUNC_INFO << "failed: the Python interpreter did not start:"
                  << (status.err_msg ? status.err_msg : "");
      // Self stays null, so self() returns null after a failed start and a later init tries again.
      return;
    }
  }
  else
  {
    const PythonQtGILScope lock;
    // A host that started Python itself may have left sys.argv unset; it then gets the same single
    // empty string.
    if (!PySys_GetObject("argv"))
    {
      PyObject* argv = Py_BuildValue("[s]", "");
      PySys_SetObject("argv", argv);
      Py_XDECREF(argv);
    }
  }
  Priv = new PythonQtPrivate;
  // Self is assigned after the constructor returns, so code called from the constructor still gets
  // null from self().
  Self = new PythonQt(flags, pythonQtModuleName);
}

//----------------------------------------------------------------------------
PythonQt::PythonQt(int flags, const QByteArray& pythonQtModuleName)
{
  const PythonQtGILScope lock;
  State& s = state();
  s.Flags = flags;
  s.ModuleName = pythonQtModuleName.isEmpty() ? QByteArray("PythonQt") : pythonQtModuleName;
  s.Module = PyModule_New(s.ModuleName.constData());
  PyModule_AddFunctions(s.Module, moduleMethods);
  // With this entry in sys.modules an import statement finds the module although no file exists
  // for it.
  PyDict_SetItemString(PyImport_GetModuleDict(), s.ModuleName.constData(), s.Module);
  if ((flags & RedirectStdOut) && !redirectStreams(s.Module))
  {
    this->handleError();
  }
  if (!initWrapperTypes(s.Module))
  {
    this->handleError();
  }
  initPySide();
}

//----------------------------------------------------------------------------
PythonQt::~PythonQt() = default;

//----------------------------------------------------------------------------
PythonQt* PythonQt::self()
{
  return Self;
}

//----------------------------------------------------------------------------
PythonQtPrivate* PythonQt::priv()
{
  return Priv;
}

//----------------------------------------------------------------------------
void PythonQt::cleanup()
{
  const PythonQtGILScope lock;
  // Flushes the streams and nothing more: the interpreter keeps running and Self stays valid. The
  // streams are looked up in sys because scripts may have put others there; an exception from
  // their flush is dropped.
  if (!Self || !Py_IsInitialized())
  {
    return;
  }
  for (const char* name : { "stdout", "stderr" })
  {
    PyObject* stream = PySys_GetObject(name);
    if (stream)
    {
      PyObject* result = PyObject_CallMethod(stream, "flush", nullptr);
      Py_XDECREF(result);
      PyErr_Clear();
    }
  }
}

//----------------------------------------------------------------------------
PythonQtObjectPtr PythonQt::getMainModule()
{
  const PythonQtGILScope lock;
  return PythonQtObjectPtr(PyImport_AddModule("__main__"));
}

//----------------------------------------------------------------------------
PythonQtObjectPtr PythonQt::importModule(const QString& name)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr module;
  // The import returns a new reference, which setNewRef takes over; the borrowed one from
  // PyImport_AddModule above goes through the constructor instead.
  module.setNewRef(PyImport_ImportModule(name.toUtf8().constData()));
  if (module.isNull())
  {
    this->handleError();
  }
  return module;
}

//----------------------------------------------------------------------------
QVariant PythonQt::evalScript(PyObject* object, const QString& script, int start)
{
  const PythonQtGILScope lock;
  PyObject* dict = dictOf(object);
  if (!dict)
  {
    qWarning() << Q_FUNC_INFO << "failed: the context is neither a module nor a dictionary";
    return QVariant();
  }
  // One dictionary serves as globals and locals, so names a script defines stay in the context and
  // its functions can see them. The start token decides the result: "1+1" gives 2 with
  // Py_eval_input but None with Py_file_input.
  PyObject* result = PyRun_String(script.toUtf8().constData(), start, dict, dict);
  if (!result)
  {
    this->handleError();
    return QVariant();
  }
  QVariant value = naturalVariant(result);
  Py_DECREF(result);
  return value;
}

//----------------------------------------------------------------------------
QVariant PythonQt::evalFile(PyObject* module, const QString& filename)
{
  const PythonQtGILScope lock;
  PyObject* dict = dictOf(module);
  if (!dict)
  {
    qWarning() << Q_FUNC_INFO << "failed: the context is neither a module nor a dictionary";
    return QVariant();
  }
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly))
  {
    qWarning() << Q_FUNC_INFO << "failed: cannot read" << filename;
    return QVariant();
  }
  const QByteArray source = file.readAll();
  // Compiling apart from running attaches the file name to the code, so tracebacks name the file.
  // A syntax error ends here, before __file__ is touched.
  PyObject* code =
    Py_CompileString(source.constData(), filename.toUtf8().constData(), Py_file_input);
  if (!code)
  {
    this->handleError();
    return QVariant();
  }
  // The reference is borrowed and storing the new __file__ may free the old value, so it is kept
  // alive until it is put back.
  PyObject* previousFile = PyDict_GetItemString(dict, "__file__");
  Py_XINCREF(previousFile);
  PyObject* fileName = PythonQtConv::QStringToPyObject(filename);
  PyDict_SetItemString(dict, "__file__", fileName);
  Py_DECREF(fileName);
  PyObject* result = PyEval_EvalCode(code, dict, dict);
  Py_DECREF(code);

  // Keep the error while __file__ is restored.
  PyObject *type, *value, *traceback;
  // Without a pending error this yields three nulls, and restoring them below leaves no error set.
  PyErr_Fetch(&type, &value, &traceback);
  if (previousFile)
  {
    PyDict_SetItemString(dict, "__file__", previousFile);
    Py_DECREF(previousFile);
  }
  else if (PyDict_DelItemString(dict, "__file__") != 0)
  {
    // The script may have deleted __file__ itself; that is no failure.
    PyErr_Clear();
  }
  PyErr_Restore(type, value, traceback);

  if (!result)
  {
    this->handleError();
    return QVariant();
  }
  QVariant converted = naturalVariant(result);
  Py_DECREF(result);
  return converted;
}

//----------------------------------------------------------------------------
QVariant PythonQt::getVariable(PyObject* object, const QString& name)
{
  const PythonQtGILScope lock;
  // A dotted name is first walked part by part. If that finds nothing, or there is no dot, the
  // whole name is tried as one member, so a dictionary key spelled "a.b" is still found.
  PythonQtObjectPtr value =
    name.contains('.') ? this->lookupObject(object, name) : PythonQtObjectPtr();
  if (value.isNull() && object)
  {
    value.setNewRef(getMember(object, name.toUtf8()));
  }
  // A missing variable and one holding None give the same invalid QVariant.
  if (value.isNull() || value.object() == Py_None)
  {
    return QVariant();
  }
  return naturalVariant(value);
}

//----------------------------------------------------------------------------
void PythonQt::addVariable(PyObject* object, const QString& name, const QVariant& v)
{
  const PythonQtGILScope lock;
  if (!object)
  {
    return;
  }
  PyObject* value = PythonQtConv::QVariantToPyObject(v);
  if (!value || !setMember(object, name, value))
  {
    this->handleError();
  }
  // The container holds its own reference by now; the local one is released on success and failure
  // alike, and may be null.
  Py_XDECREF(value);
}

//----------------------------------------------------------------------------
void PythonQt::addObject(PyObject* object, const QString& name, QObject* qObject)
{
  const PythonQtGILScope lock;
  if (!object)
  {
    return;
  }
  PyObject* wrapper = wrapQObject(qObject);
  if (!wrapper || !setMember(object, name, wrapper))
  {
    this->handleError();
  }
  Py_XDECREF(wrapper);
}

//----------------------------------------------------------------------------
void PythonQt::removeVariable(PyObject* object, const QString& name)
{
  const PythonQtGILScope lock;
  if (!object)
  {
    return;
  }
  const QByteArray key = name.toUtf8();
  const int status = PyDict_Check(object) ? PyDict_DelItemString(object, key.constData())
                                          : PyObject_DelAttrString(object, key.constData());
  // Removing a name that does not exist is accepted silently.
  if (status != 0)
  {
    PyErr_Clear();
  }
}

//----------------------------------------------------------------------------
PythonQtObjectPtr PythonQt::lookupObject(PyObject* module, const QString& dottedName)
{
  const PythonQtGILScope lock;
  // Empty parts are dropped, so "a..b" is read as "a.b"; a name with no parts at all gives null at
  // the end.
  const QStringList parts = dottedName.split('.', Qt::SkipEmptyParts);
  PythonQtObjectPtr current(module);
  QString path;
  for (const QString& part : parts)
  {
    if (current.isNull())
    {
      break;
    }
    path = path.isEmpty() ? part : path + '.' + part;
    PythonQtObjectPtr next;
    next.setNewRef(getMember(current, part.toUtf8()));
    // Importing is tried at the starting object or inside a module, not on ordinary objects. For
    // "xml.dom" with neither loaded, "xml" is imported first; it has no member "dom" yet, so
    // "xml.dom" is imported, which returns the inner module. An import runs that module's code.
    if (next.isNull() && (current.object() == module || PyModule_Check(current.object())))
    {
      // A module not imported yet (a submodule, or a top-level one).
      next.setNewRef(PyImport_ImportModule(path.toUtf8().constData()));
      if (next.isNull() && current.object() == module)
      {
        PyErr_Clear();
        next.setNewRef(PyImport_ImportModule(part.toUtf8().constData()));
      }
      PyErr_Clear();
    }
    // A part that was not found makes this null; the loop then stops and null is returned.
    current = next;
  }
  return parts.isEmpty() ? PythonQtObjectPtr() : current;
}

//----------------------------------------------------------------------------
void PythonQt::addSysPath(const QString& path)
{
  const PythonQtGILScope lock;
  PyObject* sysPath = PySys_GetObject("path");
  if (!sysPath || !PyList_Check(sysPath))
  {
    return;
  }
  PyObject* item = PythonQtConv::QStringToPyObject(path);
  // Gives 1, 0 or -1 for an error. A new path goes to the end, so folders already listed keep
  // precedence, and repeated calls add no duplicates.
  const int present = PySequence_Contains(sysPath, item);
  if (present == 0)
  {
    PyList_Append(sysPath, item);
  }
  else if (present < 0)
  {
    PyErr_Clear();
  }
  Py_DECREF(item);
}

//----------------------------------------------------------------------------
QStringList PythonQt::attributeNames(PyObject* module, const QString& objectName,
                                     bool appendParenthesis)
{
  const PythonQtGILScope lock;
  QStringList names;
  PyObject* dict = dictOf(module);
  if (!dict)
  {
    return names;
  }
  // Without an object the list holds what a script could name directly: the context's own names
  // and the builtins. A name in both, such as a redefined print, is reduced to one entry.
  if (objectName.trimmed().isEmpty())
  {
    names = namesOf(dict, nullptr, appendParenthesis);
    if (PyObject* builtins = PyEval_GetBuiltins())
    {
      names += namesOf(builtins, nullptr, appendParenthesis);
    }
    names.removeDuplicates();
    names.sort();
    return names;
  }
  // This may call functions, since a part written with "()" is executed to learn what it returns.
  PythonQtObjectPtr object = this->evaluateDottedExpression(module, objectName);
  if (object.isNull())
  {
    return names;
  }
  names = namesOf(nullptr, object, appendParenthesis);
  names.removeDuplicates();
  names.sort();
  return names;
}

//----------------------------------------------------------------------------
PythonQtObjectPtr PythonQt::evaluateDottedExpression(PyObject* module, const QString& expression)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr object;
  PyObject* dict = dictOf(module);
  if (!dict)
  {
    return object;
  }
  // Each part is an attribute; a part written "name()" is called without
  // arguments, as the user typed it.
  const QStringList parts = expression.trimmed().split('.');
  // For "a.b().c" the loop finds a in the context, takes its attribute b, calls it, and takes c
  // from the result. Empty text, or a trailing dot as in "a.", yields an empty part that is not
  // found, so the result is null.
  for (int i = 0; i < parts.size(); ++i)
  {
    QString part = parts.at(i).trimmed();
    const bool call = part.endsWith(QLatin1String("()"));
    if (call)
    {
      part.chop(2);
    }
    const QByteArray key = part.toUtf8();
    PythonQtObjectPtr next;
    if (i == 0)
    {
      // Dictionary lookups lend their result, hence setObject here and setNewRef for the attribute
      // below. The context comes first, so its names hide builtins.
      next.setObject(PyDict_GetItemString(dict, key.constData()));
      if (next.isNull())
      {
        next.setObject(PyDict_GetItemString(PyEval_GetBuiltins(), key.constData()));
      }
    }
    else
    {
      next.setNewRef(PyObject_GetAttrString(object, key.constData()));
    }
    if (!next.isNull() && call)
    {
      PythonQtObjectPtr result;
      result.setNewRef(PyObject_CallNoArgs(next));
      next = result;
    }
    if (next.isNull())
    {
      // A missing name and an exception raised by a called function end alike: null, with nothing
      // reported or counted.
      PyErr_Clear();
      return PythonQtObjectPtr();
    }
    object = next;
  }
  return object;
}

//----------------------------------------------------------------------------
bool PythonQt::handleError()
{
  const PythonQtGILScope lock;
  // The return value tells whether an error was pending, so callers may use this as a test after a
  // Python call.
  if (!PyErr_Occurred())
  {
    return false;
  }
  State& s = state();
  if (PyErr_ExceptionMatches(PyExc_SystemExit) && s.SystemExitHandlerEnabled)
  {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    // A fetched value may still be the bare argument instead of an exception instance, and would
    // then have no "code" attribute.
    PyErr_NormalizeException(&type, &value, &traceback);
    // Follows Python's rule: exit() or exit(None) gives 0, exit(3) gives 3, and any other object,
    // such as a message text, keeps 1.
    int exitCode = 1;
    PyObject* code = value ? PyObject_GetAttrString(value, "code") : nullptr;
    if (!code || code == Py_None)
    {
      exitCode = 0;
    }
    else if (PyLong_Check(code))
    {
      exitCode = int(PyLong_AsLong(code));
    }
    Py_XDECREF(code);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    // Cleared before the signal, so that slots calling into Python do not start with a pending
    // error. An exit handled this way is not counted as an error.
    PyErr_Clear();
    emit this->systemExitExceptionRaised(exitCode);
    return true;
  }
  // The flag stays set until clearError, while the count is not reset there; comparing counts
  // before and after a call shows whether it failed.
  s.HadError = true;
  ++s.ErrorCount;
  // Python's own printing: traceback to (redirected) sys.stderr; without
  // the hook a SystemExit ends the process here.
  PyErr_Print();
  return true;
}

//----------------------------------------------------------------------------
void PythonQt::clearError()
{
  state().HadError = false;
}

//----------------------------------------------------------------------------
bool PythonQt::hadError() const
{
  return state().HadError;
}

//----------------------------------------------------------------------------
quint64 PythonQt::errorCount() const
{
  return state().ErrorCount;
}

//----------------------------------------------------------------------------
void PythonQt::setSystemExitExceptionHandlerEnabled(bool value)
{
  state().SystemExitHandlerEnabled = value;
}

//----------------------------------------------------------------------------
bool PythonQt::systemExitExceptionHandlerEnabled() const
{
  return state().SystemExitHandlerEnabled;
}

//----------------------------------------------------------------------------
void PythonQt::addWrapperFactory(PythonQtForeignWrapperFactory* factory)
{
  if (factory && !state().Factories.contains(factory))
  {
    // The newest factory goes to the front of the list, and adding one twice has no effect.
    state().Factories.prepend(factory);
  }
}

//----------------------------------------------------------------------------
void PythonQt::removeWrapperFactory(PythonQtForeignWrapperFactory* factory)
{
  // Takes the factory off the list without deleting it.
  state().Factories.removeAll(factory);
}

//----------------------------------------------------------------------------
void PythonQt::registerClass(const QMetaObject* metaObject, const char* package,
                             std::function<QObject*()> creator,
                             const QList<QByteArray>& staticMethods)
{
  const PythonQtGILScope lock;
  if (!metaObject)
  {
    return;
  }
  State& s = state();
  // Registering a class again with a creator replaces the earlier one, whereas static method names
  // are added to those already recorded.
  if (creator)
  {
    s.Creators.insert(metaObject, creator);
  }
  for (const QByteArray& name : staticMethods)
  {
    s.StaticMethods[metaObject].insert(name);
  }
  PyObject* type = wrapperType(metaObject);
  if (!type)
  {
    this->handleError();
    return;
  }
  // A null or empty package name puts the class into the "private" package.
  const QByteArray packageName = package && *package ? QByteArray(package) : QByteArray("private");
  PyObject* packageModule = PyObject_GetAttrString(s.Module, packageName.constData());
  // The first class of a package creates its module, entered both as an attribute and in
  // sys.modules under its full name, for example "PythonQt.private", so that attribute access and
  // import both reach it. Later classes find it by the lookup above.
  if (!packageModule)
  {
    PyErr_Clear();
    const QByteArray fullName = s.ModuleName + '.' + packageName;
    packageModule = PyModule_New(fullName.constData());
    PyObject_SetAttrString(s.Module, packageName.constData(), packageModule);
    PyDict_SetItemString(PyImport_GetModuleDict(), fullName.constData(), packageModule);
  }
  PyObject_SetAttrString(packageModule, metaObject->className(), type);
  // Both branches leave an owned reference to the package; the parent module keeps its own.
  Py_DECREF(packageModule);
}

//----------------------------------------------------------------------------
PyObject* PythonQtPrivate::wrapQObject(QObject* obj)
{
  // Lets callers that do not hold the GIL reach the internal function of the same name.
  const PythonQtGILScope lock;
  return PythonQtInternal::wrapQObject(obj);
}

#include "moc_PythonQt.cpp"
