/*
 * Binds Python methods to integer ids and calls them for a compiled object. Names are first
 * declared per id, then instantiating the class looks each one up on the new instance, and calls
 * go through the resulting table of bound methods. A name declared after instantiation therefore
 * has no effect until the next instantiation.
 */
#include "qOrvexPythonCppAPI.h"

#include "PythonQt.h"

#include <QDebug>
#include <QObject>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

//-----------------------------------------------------------------------------
qOrvexPythonCppAPI::qOrvexPythonCppAPI() = default;

//-----------------------------------------------------------------------------
qOrvexPythonCppAPI::~qOrvexPythonCppAPI() = default;

//-----------------------------------------------------------------------------
QString qOrvexPythonCppAPI::objectName() const
{
  return this->ObjectName;
}

//-----------------------------------------------------------------------------
void qOrvexPythonCppAPI::setObjectName(const QString& name)
{
  this->ObjectName = name;
}

//-----------------------------------------------------------------------------
void qOrvexPythonCppAPI::declareMethod(int id, const char* name)
{
  if (!name)
  {
    return;
  }
  this->DeclaredMethods.insert(id, QString::fromUtf8(name));
}

//-----------------------------------------------------------------------------
PyObject* qOrvexPythonCppAPI::instantiateClass(QObject* object, const QString& className,
                                               PyObject* classToInstantiate)
{
  // Declared before the Python pointers so that it is destroyed after them: their references are
  // released while the interpreter lock is still held.
  const PythonQtGILScope lock;
  PythonQtObjectPtr wrapper;
  if (object && PythonQt::priv())
  {
    wrapper.setNewRef(PythonQt::priv()->wrapQObject(object));
  }
  // A null object also ends here, because the wrapper was never set.
  if (wrapper.isNull() || wrapper.object() == Py_None)
  {
    if (PythonQt::self())
    {
      PythonQt::self()->handleError();
    }
    qCritical() << "qOrvexPythonCppAPI::instantiateClass"
                << " - [" << this->ObjectName << "]"
                << " - Failed to wrap" << (object ? object->metaObject()->className() : "null")
                << "associated with " << className;
    return nullptr;
  }

  PythonQtObjectPtr instance;
  if (classToInstantiate)
  {
    PythonQtObjectPtr arguments;
    arguments.setNewRef(PyTuple_Pack(1, wrapper.object()));
    if (!arguments.isNull())
    {
      instance.setNewRef(PyObject_Call(classToInstantiate, arguments, nullptr));
    }
  }
  // One check covers a null class, a failed argument tuple and a constructor that raised. Nothing
  // has been stored yet, so the earlier instance keeps working.
  if (instance.isNull())
  {
    PythonQt::self()->handleError();
    qCritical() << "qOrvexPythonCppAPI::instantiateClass"
                << " - [" << this->ObjectName << "]"
                << "- Failed to instantiate scripted pythonqt class" << className
                << static_cast<void*>(classToInstantiate);
    return nullptr;
  }

  // Methods of an earlier instance must not be called on behalf of the new one.
  this->BoundMethods.clear();
  // Binding starts only after the Python constructor has returned; an operation forwarded while it
  // runs still meets the earlier bindings, or none. With ids 1 and 2 declared and only the method
  // of 2 present, the table ends up holding just 2.
  for (auto it = this->DeclaredMethods.cbegin(); it != this->DeclaredMethods.cend(); ++it)
  {
    const QByteArray name = it.value().toUtf8();
    if (!PyObject_HasAttrString(instance, name.constData()))
    {
      continue;
    }
    PythonQtObjectPtr method;
    method.setNewRef(PyObject_GetAttrString(instance, name.constData()));
    if (method.isNull())
    {
      PyErr_Clear();
      continue;
    }
    this->BoundMethods.insert(it.key(), method);
  }
  // The member takes its own reference, which keeps the returned pointer valid after the local one
  // is released.
  this->Instance = instance;
  return this->Instance.object();
}

//-----------------------------------------------------------------------------
PyObject* qOrvexPythonCppAPI::callMethod(int id, PyObject* arguments)
{
  const PythonQtGILScope lock;
  const auto bound = this->BoundMethods.constFind(id);
  if (bound == this->BoundMethods.cend())
  {
    return nullptr;
  }
  PythonQt* python = PythonQt::self();
  if (!python)
  {
    return nullptr;
  }
  // Drops an error left by earlier code, which the check after the call would otherwise blame on
  // this method.
  python->clearError();
  PyObject* result = arguments ? PyObject_Call(bound.value(), arguments, nullptr)
                               : PyObject_CallNoArgs(bound.value());
  if (python->handleError())
  {
    Py_XDECREF(result);
    return nullptr;
  }
  // Python's None is a non-null result, so a method returning nothing still counts as having
  // handled the operation.
  return result;
}

//-----------------------------------------------------------------------------
PyObject* qOrvexPythonCppAPI::pythonSelf() const
{
  const PythonQtGILScope lock;
  PyObject* instance = this->Instance.object();
  Py_XINCREF(instance);
  return instance;
}
