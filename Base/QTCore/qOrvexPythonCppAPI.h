#ifndef qOrvexPythonCppAPI_h
#define qOrvexPythonCppAPI_h

#include "qOrvexBaseQTCoreExport.h"

#include "PythonQtObjectPtr.h"

#include <QMap>
#include <QString>

class QObject;

/// The bridge between one compiled object and the Python instance that implements some of
/// its virtual operations.
///
/// The owner declares each operation that Python may implement under a method id and a Python
/// method name, then has the bridge instantiate its Python class with the compiled object as
/// the only argument. A forwarded operation calls `callMethod` with its id and falls back to
/// its compiled behaviour when the result is null: the Python class lacks the method or the
/// call raised (the traceback is printed).
///
/// Only for the GUI thread, with the interpreter initialised.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexPythonCppAPI
{
public:
  qOrvexPythonCppAPI();
  virtual ~qOrvexPythonCppAPI();

  /// Name shown in diagnostics; owners use the Python class name.
  QString objectName() const;
  void setObjectName(const QString& name);

  /// Declares (or renames) the Python method of \a id; a null \a name is ignored.
  void declareMethod(int id, const char* name);

  /// Calls \a classToInstantiate with \a object wrapped for Python and binds the declared
  /// methods the new instance has; the bindings of an earlier instance are all dropped.
  /// Returns the instance, which the bridge keeps (do not release it), or null on failure,
  /// in which case the earlier instance and its bindings stay as they were.
  PyObject* instantiateClass(QObject* object, const QString& className,
                             PyObject* classToInstantiate);

  /// Calls the method bound to \a id with the tuple \a arguments (null for none). A new
  /// reference for the caller, or null when nothing is bound to \a id or the call raised.
  PyObject* callMethod(int id, PyObject* arguments = nullptr);

  /// The instance with a new reference for the caller, or null before any instantiation.
  PyObject* pythonSelf() const;

private:
  QString ObjectName;
  QMap<int, QString> DeclaredMethods;
  QMap<int, PythonQtObjectPtr> BoundMethods;
  PythonQtObjectPtr Instance;

  Q_DISABLE_COPY(qOrvexPythonCppAPI);
};

#endif
