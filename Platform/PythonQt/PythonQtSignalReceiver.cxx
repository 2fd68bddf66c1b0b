// Signals connected to Python callables: one receiver per sender, whose
// meta-call dispatches each connection to its callable with the signal's
// arguments converted.
#include "PythonQtInternals_p.h"

#include "PythonQt.h"

#include <QMetaMethod>
#include <QObject>
#include <QVector>

using namespace PythonQtInternal;

namespace
{
/// How many positional arguments \a callable takes; -1 when it takes any.
int acceptedArguments(PyObject* callable)
{
  PyObject* function = callable;
  int bound = 0;
  if (PyMethod_Check(function))
  {
    // The code object of a method counts self, which the binding already supplies: "def f(self, a,
    // b)" has co_argcount 3 and takes 2 arguments from the signal.
    function = PyMethod_GET_FUNCTION(function);
    bound = 1;
  }
  if (!PyFunction_Check(function) && !PyMethod_Check(function) && !PyCFunction_Check(function) &&
      !PyType_Check(function))
  {
    // A callable object: its __call__ says.
    PyObject* call = PyObject_GetAttrString(function, "__call__");
    if (!call)
    {
      PyErr_Clear();
      return -1;
    }
    int count = -1;
    if (PyMethod_Check(call))
    {
      // A __call__ written in Python arrives as a bound method, so the recursion leaves out its
      // self. Other kinds keep -1.
      count = acceptedArguments(call);
    }
    Py_DECREF(call);
    return count;
  }
  // Built-in functions and types have no Python code object to read a count from, so they get all
  // arguments.
  if (!PyFunction_Check(function))
  {
    return -1;
  }
  PyCodeObject* code = reinterpret_cast<PyCodeObject*>(PyFunction_GET_CODE(function));
  if (code->co_flags & CO_VARARGS)
  {
    return -1;
  }
  // Parameters with defaults are counted: "def f(a, b=1)" gives 2. The lower bound covers a method
  // declared without even self, where 0 - 1 would read as "takes any".
  return qMax(0, code->co_argcount - bound);
}
} // namespace

// Its slots exist only as numbers, not in a meta-object: add() connects a signal to an index past
// QObject's own methods, and qt_metacall maps that index back to an entry of Connections. Each
// entry holds a strong reference to its callable, released by remove() or the destructor.
class PythonQtSignalReceiver : public QObject
{
public:
  explicit PythonQtSignalReceiver(QObject* sender)
    : Sender(sender)
  {
  }

  ~PythonQtSignalReceiver() override
  {
    // Also run when the sender is deleted in C++, whoever holds the lock then.
    const PythonQtGILScope lock;
    for (const Connection& connection : this->Connections)
    {
      QObject::disconnect(connection.Handle);
      if (Py_IsInitialized())
      {
        Py_XDECREF(connection.Callable);
      }
    }
  }

  bool add(int signalIndex, PyObject* callable)
  {
    const PythonQtGILScope lock;
    // Numbers are not reused, so a queued call whose connection has been removed finds no entry
    // instead of reaching another callable.
    const int slot = this->NextSlot++;
    QMetaObject::Connection handle =
      QMetaObject::connect(this->Sender, signalIndex, this,
                           this->metaObject()->methodCount() + slot, Qt::AutoConnection);
    // Nothing has been referenced or stored yet, so a failed connection needs no cleanup.
    if (!handle)
    {
      return false;
    }
    Py_INCREF(callable);
    this->Connections.append({ signalIndex, slot, callable, acceptedArguments(callable), handle });
    return true;
  }

  /// Removes the connections of \a signalIndex to \a callable (or all of
  /// them for a null callable).
  bool remove(int signalIndex, PyObject* callable)
  {
    const PythonQtGILScope lock;
    bool removed = false;
    // Runs backwards so that removeAt does not shift entries still to be visited. All matches go,
    // so a callable connected twice is removed twice.
    for (int i = this->Connections.size() - 1; i >= 0; --i)
    {
      // A copy, because the callable is still needed after its entry has left the list.
      Connection connection = this->Connections.at(i);
      if (connection.SignalIndex != signalIndex)
      {
        continue;
      }
      if (callable)
      {
        // Compares by equality, not identity: Python makes a new bound method object at each
        // access to obj.method, and two of them are equal when self and function agree.
        const int same = PyObject_RichCompareBool(connection.Callable, callable, Py_EQ);
        if (same < 0)
        {
          PyErr_Clear();
        }
        if (same != 1)
        {
          continue;
        }
      }
      QObject::disconnect(connection.Handle);
      this->Connections.removeAt(i);
      // Released after the entry is gone, since deallocation can run Python code that comes back
      // to this receiver.
      Py_DECREF(connection.Callable);
      removed = true;
    }
    return removed;
  }

  int qt_metacall(QMetaObject::Call call, int id, void** arguments) override
  {
    // QObject handles its own methods and returns the id less their number, or a negative value
    // when it took the call. With n such methods, the index n + 2 made by add() comes back as slot
    // 2.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
    {
      return id;
    }
    for (const Connection& connection : this->Connections)
    {
      if (connection.Slot == id)
      {
        this->dispatch(connection, arguments);
        // Leaving at once is necessary: the callable may have connected or disconnected something,
        // so the iteration must not go on over a changed list.
        break;
      }
    }
    return -1;
  }

private:
  struct Connection
  {
    int SignalIndex;
    int Slot;
    PyObject* Callable;
    // Result of acceptedArguments, worked out once on connecting; -1 passes every signal argument.
    int Accepted;
    QMetaObject::Connection Handle;
  };

  // Takes the connection by value, because the callable may remove the entry in the list while it
  // runs.
  void dispatch(Connection connection, void** arguments)
  {
    if (!Py_IsInitialized() || !this->Sender)
    {
      return;
    }
    // Signals are emitted from C++, also inside Python code that let the lock go.
    const PythonQtGILScope lock;
    const QMetaObject* metaObject = this->Sender->metaObject();
    const QMetaMethod signal = metaObject->method(connection.SignalIndex);
    int count = signal.parameterCount();
    if (connection.Accepted >= 0)
    {
      // Surplus trailing arguments are dropped: a signal with two parameters calls a one-argument
      // function with the first only. A callable that needs more than the signal has raises a
      // TypeError, reported below.
      count = qMin(count, connection.Accepted);
    }
    const QList<QByteArray> typeNames = signal.parameterTypes();
    PyObject* callable = connection.Callable;
    Py_INCREF(callable); // it may be disconnected while it runs
    PyObject* args = PyTuple_New(count);
    for (int i = 0; i < count; ++i)
    {
      // Entry 0 of the array is the place for a return value, so parameter i is at i + 1. The
      // tuple takes over each new reference.
      PyTuple_SET_ITEM(
        args, i,
        argumentToPython(signal.parameterType(i), typeNames.at(i), arguments[i + 1], metaObject));
    }
    PyObject* result = PyObject_Call(callable, args, nullptr);
    Py_DECREF(args);
    Py_DECREF(callable);
    if (!result)
    {
      // An exception cannot travel through the C++ code that emitted the signal, so it ends here.
      reportError();
    }
    Py_XDECREF(result);
  }

  QPointer<QObject> Sender;
  QVector<Connection> Connections;
  int NextSlot = 0;
};

namespace PythonQtInternal
{
//----------------------------------------------------------------------------
bool connectSignal(QObject* sender, int signalIndex, PyObject* callable)
{
  if (!sender || signalIndex < 0)
  {
    return false;
  }
  State& s = state();
  PythonQtSignalReceiver* receiver = s.Receivers.value(sender);
  if (!receiver)
  {
    // The receiver has no Qt parent; the Receivers table owns it until dropReceiver deletes it. It
    // stays there even when its last connection is removed.
    receiver = new PythonQtSignalReceiver(sender);
    s.Receivers.insert(sender, receiver);
    QObject::connect(sender, &QObject::destroyed, receiver, [sender]() { dropReceiver(sender); });
  }
  return receiver->add(signalIndex, callable);
}

//----------------------------------------------------------------------------
bool disconnectSignal(QObject* sender, int signalIndex, PyObject* callable)
{
  PythonQtSignalReceiver* receiver = state().Receivers.value(sender);
  return receiver && receiver->remove(signalIndex, callable);
}

//----------------------------------------------------------------------------
void dropReceiver(QObject* sender)
{
  // Taken out of the table before deletion, because releasing the callables can run Python code
  // that looks there. For an unknown sender this deletes null, which does nothing.
  delete state().Receivers.take(sender);
}
} // namespace PythonQtInternal
