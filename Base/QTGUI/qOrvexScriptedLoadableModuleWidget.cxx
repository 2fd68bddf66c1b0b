/*
 * Hands a module panel's life cycle and its node-editing questions over to a Python object. The
 * private part pairs method ids with Python names when it is built; `setPythonSource` then binds a
 * class from a file, and from there on the virtual methods call into Python by id. Calls that need
 * no answer drop the result, while the two that do check its Python type before converting it.
 */
#include "qOrvexScriptedLoadableModuleWidget.h"

#include "qOrvexScriptedFileIO_p.h"
#include "qOrvexScriptedUtils.h"

#include "ctkVTKConnection.h" // vtkObject* as a Qt meta type

#include "vtkKivoNode.h"

#include "PythonQt.h"
#include "PythonQtConv.h"

#include <QDebug>
#include <QFileInfo>
#include <QVBoxLayout>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
// Each id has to be declared with its Python name in the private constructor, and the same id is
// what `Python.call` receives.
enum
{
  SetupMethod = 0,
  EnterMethod,
  ExitMethod,
  SetEditedNodeMethod,
  NodeEditableMethod
};
} // namespace

class qOrvexScriptedLoadableModuleWidgetPrivate
{
public:
  qOrvexScriptedLoadableModuleWidgetPrivate();

  /// Calls the Python method \a id without arguments and drops its result.
  void callWithoutResult(int id)
  {
    // `setNewRef` takes over the returned reference without adding one, so the result is released
    // when this holder goes out of scope.
    PythonQtObjectPtr result;
    result.setNewRef(this->Python.call(id));
  }
  /// Warns that the Python \a function returned something other than \a expectation.
  void warnUnexpectedResult(const char* function, const char* expectation) const
  {
    // `arg` binds before `+`, so only the literal is filled in; a "%1" within the file path is
    // left as it is.
    qWarning().noquote() << this->Python.PythonSource +
                              QString(": qOrvexScriptedLoadableModuleWidget: Function '%1' is "
                                      "expected to return %2")
                                .arg(function, expectation);
  }

  qOrvexScriptedFileIO::Source Python;
};

//-----------------------------------------------------------------------------
qOrvexScriptedLoadableModuleWidgetPrivate::qOrvexScriptedLoadableModuleWidgetPrivate()
{
  // The names do not depend on any file, so they are declared before a source is bound.
  qOrvexPythonCppAPI& api = this->Python.PythonCppAPI;
  api.declareMethod(SetupMethod, "setup");
  api.declareMethod(EnterMethod, "enter");
  api.declareMethod(ExitMethod, "exit");
  api.declareMethod(SetEditedNodeMethod, "setEditedNode");
  api.declareMethod(NodeEditableMethod, "nodeEditable");
}

//-----------------------------------------------------------------------------
qOrvexScriptedLoadableModuleWidget::qOrvexScriptedLoadableModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexScriptedLoadableModuleWidgetPrivate)
{
  // Passing the widget to the layout installs it and gives the widget ownership, which is why the
  // pointer is not kept.
  new QVBoxLayout(this);
}

//-----------------------------------------------------------------------------
qOrvexScriptedLoadableModuleWidget::~qOrvexScriptedLoadableModuleWidget() = default;

//-----------------------------------------------------------------------------
QString qOrvexScriptedLoadableModuleWidget::pythonSource() const
{
  Q_D(const qOrvexScriptedLoadableModuleWidget);
  return d->Python.PythonSource;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedLoadableModuleWidget::setPythonSource(const QString& filePath,
                                                         const QString& className)
{
  Q_D(qOrvexScriptedLoadableModuleWidget);
  // The text keeps its %1 and %2 for the helper to fill. On failure nothing is published under
  // `orvex.modules`.
  if (!qOrvexScriptedFileIO::setPythonSource(
        d->Python, this, filePath, className, "Widget", false,
        "qOrvexScriptedLoadableModuleWidget::setPythonSource - Failed to load scripted loadable "
        "module widget: class %1 was not found in %2",
        true))
  {
    return false;
  }
  PythonQtObjectPtr instance;
  instance.setNewRef(d->Python.PythonCppAPI.pythonSelf());
  // Runs only after a successful bind, because it needs the instance and the resolved class name.
  // A failure here is logged but the bind stands and the method still returns true.
  if (!qOrvexScriptedUtils::setModuleAttribute("orvex.modules", d->Python.PythonClassName,
                                               instance))
  {
    qCritical() << "Failed to set" << ("orvex.modules." + d->Python.PythonClassName);
  }
  return true;
}

//-----------------------------------------------------------------------------
PyObject* qOrvexScriptedLoadableModuleWidget::self() const
{
  Q_D(const qOrvexScriptedLoadableModuleWidget);
  return d->Python.PythonCppAPI.pythonSelf();
}

//-----------------------------------------------------------------------------
void qOrvexScriptedLoadableModuleWidget::setup()
{
  Q_D(qOrvexScriptedLoadableModuleWidget);
  this->Superclass::setup();
  d->callWithoutResult(SetupMethod);
}

//-----------------------------------------------------------------------------
void qOrvexScriptedLoadableModuleWidget::enter()
{
  Q_D(qOrvexScriptedLoadableModuleWidget);
  this->Superclass::enter();
  d->callWithoutResult(EnterMethod);
}

//-----------------------------------------------------------------------------
void qOrvexScriptedLoadableModuleWidget::exit()
{
  Q_D(qOrvexScriptedLoadableModuleWidget);
  this->Superclass::exit();
  d->callWithoutResult(ExitMethod);
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedLoadableModuleWidget::setEditedNode(vtkKivoNode* node, QString role,
                                                       QString context)
{
  Q_D(qOrvexScriptedLoadableModuleWidget);
  // Held for the whole method, since the tuple and the result are handled directly through
  // Python's C API. It is declared before `result`, so the result's reference is released while
  // the lock is still held.
  const PythonQtGILScope lock;
  PyObject* arguments = PyTuple_New(3);
  // `PyTuple_SET_ITEM` steals the reference of each converted object, so none of the three is
  // released here. The node travels as `vtkObject*`, the type registered with Qt, and not as its
  // own class.
  PyTuple_SET_ITEM(arguments, 0,
                   PythonQtConv::QVariantToPyObject(QVariant::fromValue<vtkObject*>(node)));
  PyTuple_SET_ITEM(arguments, 1, PythonQtConv::QStringToPyObject(role));
  PyTuple_SET_ITEM(arguments, 2, PythonQtConv::QStringToPyObject(context));
  PythonQtObjectPtr result;
  result.setNewRef(d->Python.call(SetEditedNodeMethod, arguments));
  // Null is the only case that falls back to the base class. Python's None is an object, so it
  // goes on to the type check below and ends in the warning and false.
  if (result.isNull())
  {
    return this->Superclass::setEditedNode(node, role, context);
  }
  // Only True and False pass; an integer 1 is warned about and gives false.
  if (!PyBool_Check(result.object()))
  {
    d->warnUnexpectedResult("setEditedNode", "a boolean");
    return false;
  }
  // True is a single object in Python, so comparing pointers is enough.
  return result.object() == Py_True;
}

//-----------------------------------------------------------------------------
double qOrvexScriptedLoadableModuleWidget::nodeEditable(vtkKivoNode* node)
{
  Q_D(qOrvexScriptedLoadableModuleWidget);
  const PythonQtGILScope lock;
  PythonQtObjectPtr result;
  result.setNewRef(d->Python.call(NodeEditableMethod, qOrvexScriptedFileIO::objectArguments(node)));
  if (result.isNull())
  {
    return this->Superclass::nodeEditable(node);
  }
  // Python integers fail this check: a method returning 1 causes the warning and 0.0, while one
  // returning 1.0 gives 1.0.
  if (!PyFloat_Check(result.object()))
  {
    d->warnUnexpectedResult("nodeEditable", "a floating point number!");
    return 0.0;
  }
  return PyFloat_AsDouble(result);
}

#include "moc_qOrvexScriptedLoadableModuleWidget.cpp"
