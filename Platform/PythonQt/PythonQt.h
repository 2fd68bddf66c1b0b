#ifndef PythonQt_h
#define PythonQt_h

#include "PythonQtExport.h"
#include "PythonQtObjectPtr.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

class PythonQtForeignWrapperFactory;
class PythonQtPrivate;

/// The binding between Qt and the embedded CPython: one per process.
///
/// `init` starts the interpreter (unless the process already did), redirects
/// Python's standard streams to the `pythonStdOut`/`pythonStdErr` signals,
/// creates the module `PythonQt` and, when PySide2 is importable, the module
/// `qt` with Qt's own classes. QObjects reach Python as dynamic wrappers of
/// their meta-object; other pointers through the registered foreign-wrapper
/// factories. Errors never reach C++ as exceptions: they are printed with
/// their traceback, counted and cleared by `handleError`.
///
/// The interpreter lives until the process ends: `cleanup` only flushes.
class PYTHONQT_EXPORT PythonQt : public QObject
{
  Q_OBJECT
public:
  enum InitFlags
  {
    RedirectStdOut = 1,
    IgnoreSiteModule = 2
  };

  static void init(int flags = IgnoreSiteModule | RedirectStdOut,
                   const QByteArray& pythonQtModuleName = QByteArray());
  static PythonQt* self();
  static PythonQtPrivate* priv();
  static void cleanup();

  PythonQtObjectPtr getMainModule();
  PythonQtObjectPtr importModule(const QString& name);

  /// \a object is a module or a dictionary; \a start is a Python start token
  /// (257 statements, 258 an expression, 256 one interactive statement).
  QVariant evalScript(PyObject* object, const QString& script, int start = 257);
  QVariant evalFile(PyObject* module, const QString& filename);

  QVariant getVariable(PyObject* object, const QString& name);
  void addVariable(PyObject* object, const QString& name, const QVariant& v);
  void addObject(PyObject* object, const QString& name, QObject* qObject);
  void removeVariable(PyObject* object, const QString& name);
  PythonQtObjectPtr lookupObject(PyObject* module, const QString& dottedName);
  void addSysPath(const QString& path);

  /// Attribute names of the dotted expression \a objectName in \a module
  /// (module-level names and builtins when it is empty), for completion;
  /// with \a appendParenthesis callables end in "()".
  QStringList attributeNames(PyObject* module, const QString& objectName,
                             bool appendParenthesis = false);
  /// The object the dotted expression \a expression, as typed at a console, names in
  /// \a module (a module or a dictionary): the first part a name there or a builtin, each
  /// further part an attribute; a part written "name()" is called without arguments.
  /// Null when a part is missing or a call fails.
  PythonQtObjectPtr evaluateDottedExpression(PyObject* module, const QString& expression);

  bool handleError();
  void clearError();
  bool hadError() const;
  quint64 errorCount() const;

  void setSystemExitExceptionHandlerEnabled(bool value);
  bool systemExitExceptionHandlerEnabled() const;

  /// Factories are consulted latest first; they are not owned.
  void addWrapperFactory(PythonQtForeignWrapperFactory* factory);
  /// Stops consulting \a factory; its owner calls this before deleting it, since the
  /// interpreter lives on.
  void removeWrapperFactory(PythonQtForeignWrapperFactory* factory);

  /// Makes \a metaObject's class reachable as PythonQt.<package>.<ClassName>
  /// (package "private" by default): constructible through a Q_INVOKABLE
  /// constructor or \a creator. \a staticMethods names its static invokable
  /// methods (a meta-object cannot tell them apart), which are then callable
  /// on the class without an object.
  void registerClass(const QMetaObject* metaObject, const char* package = nullptr,
                     std::function<QObject*()> creator = {},
                     const QList<QByteArray>& staticMethods = {});

Q_SIGNALS:
  void pythonStdOut(const QString& text);
  void pythonStdErr(const QString& text);
  void systemExitExceptionRaised(int exitCode);

private:
  PythonQt(int flags, const QByteArray& pythonQtModuleName);
  ~PythonQt() override;
  Q_DISABLE_COPY(PythonQt);
};

/// Holds the interpreter lock while it lives; scopes nest. C++ code takes one before it calls
/// into Python: it may run inside Python code that let the lock go around a call into Qt (PySide
/// does), and Python must never run without the lock. Does nothing while no interpreter runs.
class PYTHONQT_EXPORT PythonQtGILScope
{
public:
  PythonQtGILScope();
  ~PythonQtGILScope();

private:
  int State = 0; // a PyGILState_STATE, kept without Python.h
  bool Held = false;
  Q_DISABLE_COPY(PythonQtGILScope);
};

/// The binding's inner side; its public part wraps objects for the
/// scripting bridge.
class PYTHONQT_EXPORT PythonQtPrivate
{
public:
  /// New reference to the one Python wrapper of \a obj (the same Python
  /// object while it lives); None for null; null with a Python error set
  /// on failure.
  PyObject* wrapQObject(QObject* obj);

private:
  friend class PythonQt;
  PythonQtPrivate() = default;
};

#endif
