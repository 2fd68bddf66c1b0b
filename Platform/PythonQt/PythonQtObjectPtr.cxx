/*
 * Keeps one counted reference to a Python object and takes the interpreter lock around every count
 * change, so holders can be copied and dropped from plain C++ code. Assignments from a pointer or
 * by copy run through setObject, which adds a reference and passes it to setNewRef, where the
 * previous one is released; moves hand the pointer over without touching the new object's count.
 * The script and variable conveniences pass the held object to the PythonQt singleton and only
 * warn when that does not exist. A call by name is done here, from the lookup to the conversion of
 * the result.
 */
#include "PythonQtInternals_p.h"

#include "PythonQtObjectPtr.h"
#include "PythonQt.h"
#include "PythonQtConv.h"

#include <QDebug>

//----------------------------------------------------------------------------
PythonQtObjectPtr::PythonQtObjectPtr(PyObject* object)
  : Object(object)
{
  const PythonQtGILScope lock;
  Py_XINCREF(this->Object);
}

//----------------------------------------------------------------------------
PythonQtObjectPtr::PythonQtObjectPtr(const PythonQtObjectPtr& other)
  : Object(other.Object)
{
  const PythonQtGILScope lock;
  Py_XINCREF(this->Object);
}

//----------------------------------------------------------------------------
PythonQtObjectPtr::PythonQtObjectPtr(PythonQtObjectPtr&& other) noexcept
  : Object(other.Object)
{
  // The reference changes hands without a count change, so no lock is needed; the emptied source
  // then releases nothing in its destructor.
  other.Object = nullptr;
}

//----------------------------------------------------------------------------
PythonQtObjectPtr::~PythonQtObjectPtr()
{
  // A holder may outlive the interpreter in a static; do not touch it then.
  if (this->Object && Py_IsInitialized())
  {
    const PythonQtGILScope lock;
    Py_DECREF(this->Object);
  }
}

//----------------------------------------------------------------------------
PythonQtObjectPtr& PythonQtObjectPtr::operator=(const PythonQtObjectPtr& other)
{
  this->setObject(other.Object);
  return *this;
}

//----------------------------------------------------------------------------
PythonQtObjectPtr& PythonQtObjectPtr::operator=(PythonQtObjectPtr&& other) noexcept
{
  // Without this test a self-move would null the pointer and release the reference still wanted.
  if (this != &other)
  {
    PyObject* old = this->Object;
    this->Object = other.Object;
    other.Object = nullptr;
    if (old)
    {
      // The lock is taken only when there is something to release, after both holders have their
      // final values.
      const PythonQtGILScope lock;
      Py_DECREF(old);
    }
  }
  return *this;
}

//----------------------------------------------------------------------------
PythonQtObjectPtr& PythonQtObjectPtr::operator=(PyObject* object)
{
  this->setObject(object);
  return *this;
}

//----------------------------------------------------------------------------
void PythonQtObjectPtr::setNewRef(PyObject* object)
{
  const PythonQtGILScope lock;
  // The old object is released last: its deallocation can run Python code, which must find this
  // holder already pointing at the new object.
  PyObject* old = this->Object;
  this->Object = object;
  Py_XDECREF(old);
}

//----------------------------------------------------------------------------
void PythonQtObjectPtr::setObject(PyObject* object)
{
  const PythonQtGILScope lock;
  // Adding before releasing matters when the same object is set again: a count of 1 goes to 2 and
  // back to 1, while the reverse order would free it at 0.
  Py_XINCREF(object);
  this->setNewRef(object);
}

//----------------------------------------------------------------------------
QVariant PythonQtObjectPtr::evalScript(const QString& script, int start)
{
  if (!PythonQt::self())
  {
    qWarning() << Q_FUNC_INFO << "failed: PythonQt is not initialised";
    return QVariant();
  }
  return PythonQt::self()->evalScript(this->Object, script, start);
}

//----------------------------------------------------------------------------
QVariant PythonQtObjectPtr::getVariable(const QString& name)
{
  if (!PythonQt::self())
  {
    qWarning() << Q_FUNC_INFO << "failed: PythonQt is not initialised";
    return QVariant();
  }
  return PythonQt::self()->getVariable(this->Object, name);
}

//----------------------------------------------------------------------------
void PythonQtObjectPtr::addVariable(const QString& name, const QVariant& value)
{
  if (!PythonQt::self())
  {
    qWarning() << Q_FUNC_INFO << "failed: PythonQt is not initialised";
    return;
  }
  PythonQt::self()->addVariable(this->Object, name, value);
}

//----------------------------------------------------------------------------
void PythonQtObjectPtr::addObject(const QString& name, QObject* object)
{
  if (!PythonQt::self())
  {
    qWarning() << Q_FUNC_INFO << "failed: PythonQt is not initialised";
    return;
  }
  PythonQt::self()->addObject(this->Object, name, object);
}

//----------------------------------------------------------------------------
QVariant PythonQtObjectPtr::call(const QString& callable, const QVariantList& args)
{
  if (!PythonQt::self() || !this->Object)
  {
    qWarning() << Q_FUNC_INFO << "failed: no object or PythonQt is not initialised";
    return QVariant();
  }
  // Declared before the holders below, so it is destroyed after them and their references are
  // released under the lock.
  const PythonQtGILScope lock;
  const QByteArray name = callable.toUtf8();
  PythonQtObjectPtr function;
  if (PyDict_Check(this->Object))
  {
    // A dictionary lookup gives a borrowed reference, so setObject adds one; the attribute lookup
    // below gives a new one, which setNewRef takes over.
    function.setObject(PyDict_GetItemString(this->Object, name.constData()));
    if (function.isNull())
    {
      // PyDict_GetItemString sets no exception for a missing key, so one is raised here for
      // handleError to report.
      PyErr_Format(PyExc_KeyError, "%s", name.constData());
    }
  }
  else
  {
    function.setNewRef(PyObject_GetAttrString(this->Object, name.constData()));
  }
  if (function.isNull())
  {
    PythonQt::self()->handleError();
    return QVariant();
  }
  PythonQtObjectPtr arguments;
  arguments.setNewRef(PyTuple_New(args.size()));
  for (int i = 0; i < args.size(); ++i)
  {
    // The tuple takes over the new reference of each converted argument. Without arguments it is
    // an empty tuple, which PyObject_Call still requires.
    PyTuple_SET_ITEM(arguments.object(), i, PythonQtConv::QVariantToPyObject(args.at(i)));
  }
  PythonQtObjectPtr result;
  result.setNewRef(PyObject_Call(function, arguments, nullptr));
  if (result.isNull())
  {
    PythonQt::self()->handleError();
    return QVariant();
  }
  return PythonQtConv::PyObjToQVariant(result);
}
