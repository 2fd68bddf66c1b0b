// Qt's own classes in Python through PySide2: the module `qt`, value types
// copied across with shiboken2's wrapInstance/getCppPointer, and PySide2
// views of wrapped QObjects for the Qt API the dynamic wrapper lacks.
#include "PythonQtInternals_p.h"

#include "PythonQt.h"

#include <QDebug>
#include <QObject>

using namespace PythonQtInternal;

namespace
{
// Entries are added by qtClass and not removed here, which is why the borrowed pointers it returns
// stay valid.
QHash<QByteArray, PyObject*>& classCache()
{
  static QHash<QByteArray, PyObject*> cache; // strong references, null for "not a class"
  return cache;
}

// Returns a new reference, or null with the error cleared, so a missing name can be tested for
// like any null pointer.
PyObject* attribute(PyObject* module, const char* name)
{
  PyObject* value = PyObject_GetAttrString(module, name);
  if (!value)
  {
    PyErr_Clear();
  }
  return value;
}

// A null function, an exception and a result without a truth value all count as false. This lets
// callers pass shiboken2 functions that were not found.
bool isTrue(PyObject* function, PyObject* object)
{
  PyObject* result = function ? PyObject_CallOneArg(function, object) : nullptr;
  const bool value = result && PyObject_IsTrue(result) == 1;
  Py_XDECREF(result);
  PyErr_Clear();
  return value;
}

// Gives a new reference to a Python object of type cls standing for the C++ object at the address;
// nothing is copied. Null means that an error is set.
PyObject* wrapInstance(const void* pointer, PyObject* cls)
{
  PyObject* address = PyLong_FromVoidPtr(const_cast<void*>(pointer));
  PyObject* object = PyObject_CallFunctionObjArgs(state().WrapInstance, address, cls, nullptr);
  Py_DECREF(address);
  return object;
}
} // namespace

namespace PythonQtInternal
{
//----------------------------------------------------------------------------
bool initPySide()
{
  State& s = state();
  if (s.QtModule)
  {
    return true;
  }
  PyObject* shiboken = PyImport_ImportModule("shiboken2");
  PyObject* modules[3] = { nullptr, nullptr, nullptr };
  const char* names[3] = { "PySide2.QtCore", "PySide2.QtGui", "PySide2.QtWidgets" };
  bool ok = shiboken != nullptr;
  // The first failure ends the loop, leaving later entries null and the exception pending for the
  // warning below.
  for (int i = 0; i < 3 && ok; ++i)
  {
    modules[i] = PyImport_ImportModule(names[i]);
    ok = modules[i] != nullptr;
  }
  if (!ok)
  {
    QString reason;
    PyObject *type, *value, *traceback;
    // Fetching clears the error and hands over three references, which may be null, hence the
    // XDECREFs. The text has to be taken before they are released.
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* text = value ? PyObject_Str(value) : nullptr;
    if (text)
    {
      reason = QString::fromUtf8(PyUnicode_AsUTF8(text));
    }
    Py_XDECREF(text);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    // Turning the exception into text can itself raise, and that error must not stay pending.
    PyErr_Clear();
    qWarning() << "PythonQt: PySide2 cannot be imported, so the module qt is not available:"
               << reason;
    Py_XDECREF(shiboken);
    for (PyObject* module : modules)
    {
      Py_XDECREF(module);
    }
    return false;
  }

  PyObject* qt = PyModule_New("qt");
  PyModule_AddStringConstant(qt, "__doc__", "Qt's classes: PySide2's QtCore, QtGui and QtWidgets.");
  for (PyObject* module : modules)
  {
    PyObject* dict = PyModule_GetDict(module);
    PyObject *key, *value;
    Py_ssize_t position = 0;
    while (PyDict_Next(dict, &position, &key, &value))
    {
      // Names with a leading underscore are skipped so that the module's own __name__ and __doc__
      // are not overwritten. When two modules share a public name, the later one in the list wins.
      if (PyUnicode_Check(key) && PyUnicode_READ_CHAR(key, 0) != '_')
      {
        PyObject_SetAttr(qt, key, value);
      }
    }
  }
  // The entry in sys.modules is what makes "import qt" work. It adds its own reference, so the one
  // from PyModule_New stays with the state.
  PyDict_SetItemString(PyImport_GetModuleDict(), "qt", qt);
  s.QtModule = qt;
  s.QObjectClass = attribute(modules[0], "QObject");
  s.WrapInstance = attribute(shiboken, "wrapInstance");
  s.GetCppPointer = attribute(shiboken, "getCppPointer");
  s.Invalidate = attribute(shiboken, "invalidate");
  s.OwnedByPython = attribute(shiboken, "ownedByPython");
  s.CreatedByPython = attribute(shiboken, "createdByPython");
  // The functions fetched above are held by references of their own, so the modules can be let go.
  Py_DECREF(shiboken);
  for (PyObject* module : modules)
  {
    Py_DECREF(module);
  }
  // OwnedByPython and CreatedByPython are left out of the test because they are only called
  // through isTrue, which accepts null.
  return s.QObjectClass && s.WrapInstance && s.GetCppPointer && s.Invalidate;
}

//----------------------------------------------------------------------------
bool hasPySide()
{
  return state().QtModule != nullptr;
}

//----------------------------------------------------------------------------
PyObject* qtClass(const QByteArray& name)
{
  State& s = state();
  if (!s.QtModule || name.isEmpty())
  {
    return nullptr;
  }
  QHash<QByteArray, PyObject*>& cache = classCache();
  // An iterator tells a cached null, a name known not to be a class, from a name not looked up
  // yet; value() would give null for both.
  auto known = cache.constFind(name);
  if (known != cache.constEnd())
  {
    return known.value();
  }
  PyObject* value = attribute(s.QtModule, name.constData());
  // The module also holds functions and constants, qVersion for one, which must not be taken for a
  // class.
  if (value && !PyType_Check(value))
  {
    Py_DECREF(value);
    value = nullptr;
  }
  // The reference from the lookup moves into the cache, so the caller gets a borrowed one and must
  // not release it.
  cache.insert(name, value);
  return value;
}

//----------------------------------------------------------------------------
bool isQtObjectClass(PyObject* cls)
{
  if (!cls || !state().QObjectClass)
  {
    return false;
  }
  // The result is 1, 0 or, with an error set, -1; an error counts as "not a subclass".
  const int result = PyObject_IsSubclass(cls, state().QObjectClass);
  if (result < 0)
  {
    PyErr_Clear();
  }
  return result > 0;
}

//----------------------------------------------------------------------------
PyObject* valueToPySide(int typeId, const void* data, PyObject* cls)
{
  if (!state().WrapInstance)
  {
    Py_RETURN_NONE;
  }
  PyObject* borrowed = wrapInstance(data, cls);
  if (!borrowed || typeId == QMetaType::UnknownType)
  {
    // A pointer (an event, say): Python sees the C++ object, not a copy.
    return borrowed;
  }
  // A value: Python gets its own copy, the view of our storage is dropped.
  PyObject* copy = PyObject_CallOneArg(cls, borrowed);
  // The view points into storage that belongs to the caller and may soon be gone. Invalidating it
  // stops any Python code that kept it from reaching through it.
  PyObject* done = PyObject_CallOneArg(state().Invalidate, borrowed);
  Py_XDECREF(done);
  Py_DECREF(borrowed);
  return copy;
}

//----------------------------------------------------------------------------
bool valueFromPySide(PyObject* object, int typeId, QVariant& out)
{
  // The registered type name doubles as the class name: the id of QColor looks up "QColor". An id
  // without a name gives an empty string, for which qtClass returns null.
  PyObject* cls = qtClass(QMetaType::typeName(typeId));
  if (!cls)
  {
    return false;
  }
  // Instances of subclasses match too. A failing check gives -1 and is treated as no match.
  const int matches = PyObject_IsInstance(object, cls);
  if (matches <= 0)
  {
    PyErr_Clear();
    return false;
  }
  void* pointer = cppPointer(object);
  if (!pointer)
  {
    return false;
  }
  // QVariant copies the value behind the pointer, so the result does not depend on the Python
  // object staying alive.
  out = QVariant(typeId, pointer);
  return true;
}

//----------------------------------------------------------------------------
void* cppPointer(PyObject* pySideObject)
{
  if (!state().GetCppPointer)
  {
    return nullptr;
  }
  PyObject* addresses = PyObject_CallOneArg(state().GetCppPointer, pySideObject);
  void* pointer = nullptr;
  // getCppPointer returns a tuple of addresses, and the first is used. Any failure on the way ends
  // in null with the error cleared, so callers need only test the pointer.
  if (addresses && PyTuple_Check(addresses) && PyTuple_GET_SIZE(addresses) > 0)
  {
    pointer = PyLong_AsVoidPtr(PyTuple_GET_ITEM(addresses, 0));
  }
  Py_XDECREF(addresses);
  PyErr_Clear();
  return pointer;
}

//----------------------------------------------------------------------------
PyObject* qtView(QObject* object)
{
  State& s = state();
  if (!object || !s.QtModule)
  {
    Py_RETURN_NONE;
  }
  // The cache keeps its own reference, so the caller's has to be added. A hit also means that the
  // destroyed connection below is made just once per cached object.
  if (PyObject* known = s.QtViews.value(object))
  {
    Py_INCREF(known);
    return known;
  }
  PyObject* cls = nullptr;
  // Climbs from the object's own class to the first one that qt knows as a QObject class. For a
  // C++ class derived from QPushButton and unknown to PySide2, the first lookup gives null and the
  // second finds QPushButton.
  for (const QMetaObject* mo = object->metaObject(); mo && !cls; mo = mo->superClass())
  {
    cls = qtClass(mo->className());
    if (cls && !isQtObjectClass(cls))
    {
      cls = nullptr;
    }
  }
  if (!cls)
  {
    cls = s.QObjectClass;
  }
  PyObject* view = wrapInstance(object, cls);
  if (!view)
  {
    return nullptr;
  }
  // An object created by Python is not cached, since the strong reference would keep its Python
  // object alive until the C++ one is destroyed. With CreatedByPython missing, isTrue gives false
  // and every view is cached.
  if (!isTrue(s.CreatedByPython, view))
  {
    // A view of an object made in C++: PySide2 does not learn of its
    // deletion, so the view is invalidated then.
    Py_INCREF(view);
    s.QtViews.insert(object, view);
    // The lambda uses the pointer only as a key, because the object is already being destroyed
    // when the signal arrives.
    QObject::connect(object, &QObject::destroyed, [object]() { forgetQtView(object); });
  }
  return view;
}

//----------------------------------------------------------------------------
void forgetQtView(QObject* object)
{
  // The entry goes first, so a later object at the same address cannot find the old view. Once the
  // interpreter is gone, the reference is simply abandoned.
  PyObject* view = state().QtViews.take(object);
  if (view && Py_IsInitialized())
  {
    // Objects are deleted in C++, also inside Python code that let the lock go.
    const PythonQtGILScope lock;
    PyObject* done = PyObject_CallOneArg(state().Invalidate, view);
    Py_XDECREF(done);
    PyErr_Clear();
    Py_DECREF(view);
  }
}

//----------------------------------------------------------------------------
void followQtParent(PyObject* pySideObject)
{
  State& s = state();
  // Once the parent has taken over, Python no longer owns the object, so a repeated call ends
  // here.
  if (!isTrue(s.OwnedByPython, pySideObject))
  {
    return;
  }
  // The cast from void* adjusts nothing, so pySideObject must be a QObject whose first address is
  // that of its QObject part.
  QObject* object = static_cast<QObject*>(cppPointer(pySideObject));
  if (!object || !object->parent())
  {
    return;
  }
  // QObject.setParent with the parent it already has changes nothing in Qt
  // and makes PySide2 hand the object to that parent.
  PyObject* parent = qtView(object->parent());
  // The method is looked up on QObject itself and given the object as self, so a setParent defined
  // by a subclass is not the one called.
  PyObject* result =
    parent ? PyObject_CallMethod(s.QObjectClass, "setParent", "OO", pySideObject, parent) : nullptr;
  Py_XDECREF(result);
  Py_XDECREF(parent);
  PyErr_Clear();
}
//----------------------------------------------------------------------------
void keepForCpp(PyObject* pySideObject, QObject* object)
{
  State& s = state();
  // The lookup in KeptForCpp keeps this to one extra reference and one destroyed connection per
  // object, however often it is handed over.
  if (!object || s.KeptForCpp.contains(object) || !isTrue(s.OwnedByPython, pySideObject))
  {
    return;
  }
  Py_INCREF(pySideObject);
  s.KeptForCpp.insert(object, pySideObject);
  QObject::connect(object, &QObject::destroyed,
                   [object]()
                   {
                     PyObject* kept = state().KeptForCpp.take(object);
                     if (!kept || !Py_IsInitialized())
                     {
                       return;
                     }
                     const PythonQtGILScope lock;
                     // Deleted in C++ (possibly while Python code runs): the Python object
                     // must not delete it again, nor disturb an error being raised.
                     PyObject *type, *value, *traceback;
                     // A pending exception is set aside before Python is called and put back at
                     // the end; the clear before the restore drops only what invalidate raised.
                     PyErr_Fetch(&type, &value, &traceback);
                     // Invalidation has to come before the release: the release may drop the last
                     // reference, and a still valid owner would then delete the C++ object a
                     // second time.
                     PyObject* done = PyObject_CallOneArg(state().Invalidate, kept);
                     Py_XDECREF(done);
                     Py_DECREF(kept);
                     PyErr_Clear();
                     PyErr_Restore(type, value, traceback);
                   });
}
} // namespace PythonQtInternal
