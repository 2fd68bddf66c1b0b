/*
 * Forwards the operations of a subject-hierarchy plug-in to a Python object and falls back on the
 * compiled base class when Python gives no usable answer. setPythonSource has to succeed first,
 * because it loads the class and creates the instance that later calls reach. An override packs
 * its arguments into a Python tuple, names the method by an enum ID and mostly leaves the call,
 * the type check and the conversion to a helper of the private class. The lists of menu actions
 * and the calls that show them have no fallback to the base.
 */
#include "qOrvexSubjectHierarchyScriptedPlugin.h"

#include "qOrvexScriptedFileIO_p.h"
#include "qOrvexScriptedUtils.h"

#include "ctkVTKConnection.h" // vtkObject* as a Qt meta type

#include "vtkKivoNode.h"

#include "PythonQt.h"
#include "PythonQtConv.h"

#include <QAction>
#include <QDebug>

#include <functional>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyScriptedPluginPrivate
{
public:
  // These IDs link the overrides to the table of Python names that the constructor fills. A new
  // operation needs an entry here, a declareMethod line there and an override that passes the ID
  // to call or to one of the typed helpers. The IDs must stay distinct, which counting up from 0
  // gives.
  enum
  {
    CanOwnSubjectHierarchyItemMethod = 0,
    RoleForPluginMethod,
    HelpTextMethod,
    IconMethod,
    VisibilityIconMethod,
    EditPropertiesMethod,
    DisplayedItemNameMethod,
    TooltipMethod,
    SetDisplayVisibilityMethod,
    GetDisplayVisibilityMethod,
    ItemContextMenuActionsMethod,
    ViewContextMenuActionsMethod,
    SceneContextMenuActionsMethod,
    ShowContextMenuActionsForItemMethod,
    ShowViewContextMenuActionsForItemMethod,
    CanAddNodeToSubjectHierarchyMethod,
    CanReparentItemInsideSubjectHierarchyMethod,
    ReparentItemInsideSubjectHierarchyMethod
  };

  qOrvexSubjectHierarchyScriptedPluginPrivate();

  /// Calls the Python method \a id with the tuple \a arguments (taken over); null when the
  /// class lacks the method or the call raised.
  PythonQtObjectPtr call(int id, PyObject* arguments = nullptr) const;

  /// Whether \a result passes \a check; a result that does not is logged as the wrong type for
  /// the Python \a function of the plug-in operation \a signature.
  bool accepts(const PythonQtObjectPtr& result, int (*check)(PyObject*), const char* signature,
               const char* function, const char* expectation) const;
  /// A float result of \a id, or what the base's \a fallback gives.
  double confidence(int id, PyObject* arguments, const char* signature, const char* function,
                    const std::function<double()>& fallback) const;
  /// A str result of \a id as UTF-8 text, or what the base's \a fallback gives.
  QString text(int id, PyObject* arguments, const char* signature, const char* function,
               const std::function<QString()>& fallback) const;
  /// An icon result of \a id; null without one.
  QIcon icon(int id, PyObject* arguments) const;
  /// The QActions of a sequence result of \a id, in order; other items are dropped.
  QList<QAction*> actions(int id) const;

  // Holds the path of the source, the method table and the Python instance; every call into the
  // script goes through it.
  qOrvexScriptedFileIO::Source Python;
};

namespace
{
/// A tuple of one item ID.
PyObject* itemArguments(vtkIdType itemID)
{
  // An override builds this tuple before the helper it calls has taken the interpreter lock, so
  // the tuple needs a lock of its own. Where the caller holds one already, as getDisplayVisibility
  // does, the scopes nest.
  const PythonQtGILScope lock;
  // The parentheses in the format make a tuple of one element, so item 42 becomes (42,) and not
  // the bare int 42. The cast is needed because L reads a long long from the variable arguments,
  // whatever the width of vtkIdType is.
  return Py_BuildValue("(L)", static_cast<long long>(itemID));
}

/// A tuple of an item ID and a parent item ID.
PyObject* itemParentArguments(vtkIdType itemID, vtkIdType parentItemID)
{
  const PythonQtGILScope lock;
  // Item 42 and parent 7 become (42, 7), so the Python methods receive the item first and the
  // parent second.
  return Py_BuildValue("(LL)", static_cast<long long>(itemID),
                       static_cast<long long>(parentItemID));
}

// The type checks as functions (the Python ones are macros).
int isFloat(PyObject* object)
{
  // An int does not pass: a Python method that returns 1 where 1.0 is wanted gets logged and the
  // base answers instead.
  const PythonQtGILScope lock;
  return PyFloat_Check(object);
}
int isText(PyObject* object)
{
  const PythonQtGILScope lock;
  return PyUnicode_Check(object);
}
int isInteger(PyObject* object)
{
  // Python's bool is a subclass of int, so True and False pass as well and are later read as 1 and
  // 0.
  const PythonQtGILScope lock;
  return PyLong_Check(object);
}
int isBool(PyObject* object)
{
  // Stricter than isInteger: 0, 1 and None are refused, so a method that ends without a return
  // statement counts as giving the wrong type.
  const PythonQtGILScope lock;
  return PyBool_Check(object);
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyScriptedPluginPrivate::qOrvexSubjectHierarchyScriptedPluginPrivate()
{
  // The strings are the method names a script has to define. A changed spelling here detaches
  // existing scripts without any message, since a method that is not found is taken as left out
  // and not as an error.
  qOrvexPythonCppAPI& api = this->Python.PythonCppAPI;
  api.declareMethod(CanOwnSubjectHierarchyItemMethod, "canOwnSubjectHierarchyItem");
  api.declareMethod(RoleForPluginMethod, "roleForPlugin");
  api.declareMethod(HelpTextMethod, "helpText");
  api.declareMethod(IconMethod, "icon");
  api.declareMethod(VisibilityIconMethod, "visibilityIcon");
  api.declareMethod(EditPropertiesMethod, "editProperties");
  api.declareMethod(DisplayedItemNameMethod, "displayedItemName");
  api.declareMethod(TooltipMethod, "tooltip");
  api.declareMethod(SetDisplayVisibilityMethod, "setDisplayVisibility");
  api.declareMethod(GetDisplayVisibilityMethod, "getDisplayVisibility");
  api.declareMethod(ItemContextMenuActionsMethod, "itemContextMenuActions");
  api.declareMethod(ViewContextMenuActionsMethod, "viewContextMenuActions");
  api.declareMethod(SceneContextMenuActionsMethod, "sceneContextMenuActions");
  api.declareMethod(ShowContextMenuActionsForItemMethod, "showContextMenuActionsForItem");
  api.declareMethod(ShowViewContextMenuActionsForItemMethod, "showViewContextMenuActionsForItem");
  api.declareMethod(CanAddNodeToSubjectHierarchyMethod, "canAddNodeToSubjectHierarchy");
  api.declareMethod(CanReparentItemInsideSubjectHierarchyMethod,
                    "canReparentItemInsideSubjectHierarchy");
  api.declareMethod(ReparentItemInsideSubjectHierarchyMethod, "reparentItemInsideSubjectHierarchy");
}

//-----------------------------------------------------------------------------
PythonQtObjectPtr qOrvexSubjectHierarchyScriptedPluginPrivate::call(int id,
                                                                    PyObject* arguments) const
{
  PythonQtObjectPtr result;
  // setNewRef takes over the reference without adding one, so the result is released once, when
  // the last pointer to it goes. A method that returns None still gives a non-null pointer;
  // callers rely on that to tell "handled" from "no answer".
  result.setNewRef(this->Python.call(id, arguments));
  return result;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyScriptedPluginPrivate::accepts(const PythonQtObjectPtr& result,
                                                          int (*check)(PyObject*),
                                                          const char* signature,
                                                          const char* function,
                                                          const char* expectation) const
{
  // Leaving out an operation is normal for a script, so a null result is refused without a log
  // entry.
  if (result.isNull())
  {
    return false;
  }
  if (!check(result.object()))
  {
    // All four texts go in through one arg call, which substitutes them in a single pass. With
    // chained calls, a percent sequence inside the path could be taken for a place marker by the
    // next call.
    qWarning().noquote() << QString("%1: %2: Function '%3' is expected to return %4!")
                              .arg(this->Python.PythonSource, signature, function, expectation);
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyScriptedPluginPrivate::confidence(
  int id, PyObject* arguments, const char* signature, const char* function,
  const std::function<double()>& fallback) const
{
  // The lock is declared before the result and so destroyed after it: the reference is dropped
  // while the interpreter is still held. The helpers text, icon and actions depend on the same
  // order.
  const PythonQtGILScope lock;
  const PythonQtObjectPtr result = this->call(id, arguments);
  if (!this->accepts(result, isFloat, signature, function, "a floating point number"))
  {
    // The fallback runs before this method returns, which is why the overrides may let their
    // lambdas capture arguments by reference.
    return fallback();
  }
  return PyFloat_AsDouble(result);
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyScriptedPluginPrivate::text(
  int id, PyObject* arguments, const char* signature, const char* function,
  const std::function<QString()>& fallback) const
{
  const PythonQtGILScope lock;
  const PythonQtObjectPtr result = this->call(id, arguments);
  if (!this->accepts(result, isText, signature, function, "a string"))
  {
    return fallback();
  }
  bool ok = false;
  // An empty str is a valid answer and is returned as it is, so a script can blank a text on
  // purpose. Only a failed conversion leads to the base.
  const QString text = PythonQtConv::PyObjGetString(result, true, ok);
  return ok ? text : fallback();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyScriptedPluginPrivate::icon(int id, PyObject* arguments) const
{
  const PythonQtGILScope lock;
  const PythonQtObjectPtr result = this->call(id, arguments);
  if (result.isNull())
  {
    return QIcon();
  }
  // A result that does not convert to a QIcon gives a null icon, and unlike in the typed helpers
  // nothing is logged. The callers take a null icon as the cue to use the base's.
  const QVariant converted = PythonQtConv::PyObjToQVariant(result, QMetaType::QIcon);
  return converted.canConvert<QIcon>() ? converted.value<QIcon>() : QIcon();
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyScriptedPluginPrivate::actions(int id) const
{
  const PythonQtGILScope lock;
  QList<QAction*> actions;
  const PythonQtObjectPtr result = this->call(id);
  if (result.isNull())
  {
    return actions;
  }
  const QVariantList items =
    PythonQtConv::PyObjToQVariant(result, QMetaType::QVariantList).toList();
  for (const QVariant& item : items)
  {
    // An entry without a QObject gives null, which qobject_cast accepts, so one test sorts out
    // plain values and QObjects of other classes alike. A Python list [a, "x", b] with the actions
    // a and b gives a and b.
    if (auto* action = qobject_cast<QAction*>(item.value<QObject*>()))
    {
      actions << action;
    }
  }
  // The list holds plain pointers and the Python result is released on return. The actions
  // therefore have to be kept alive elsewhere, by a Qt parent or by the Python instance.
  return actions;
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyScriptedPlugin::qOrvexSubjectHierarchyScriptedPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyScriptedPluginPrivate)
{
  // Applies until setName replaces it.
  this->m_Name = "UnnamedScriptedPlugin";
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyScriptedPlugin::~qOrvexSubjectHierarchyScriptedPlugin() = default;

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyScriptedPlugin::pythonSource() const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->Python.PythonSource;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyScriptedPlugin::setPythonSource(const QString& newPythonSource)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  // The file is loaded through importlib with its path and module name as plain Python
  // strings, once per module: a class already defined there is instantiated again as it is.
  if (!qOrvexScriptedFileIO::setPythonSource(
        d->Python, this, newPythonSource, QString(), "SubjectHierarchyPlugin", false,
        "qOrvexSubjectHierarchyScriptedPlugin::setPythonSource - Failed to load subject "
        "hierarchy scripted plugin: class %1 was not found in %2",
        true))
  {
    return false;
  }
  // The plug-in works without it; only Python code that looks it up there misses it.
  const QString className = d->Python.PythonCppAPI.objectName();
  // The instance comes as a new reference, which the pointer takes over and drops at the end of
  // this function. Both it and the class name can be read only now, after loading has succeeded.
  PythonQtObjectPtr instance;
  instance.setNewRef(d->Python.PythonCppAPI.pythonSelf());
  // A file Foo.py whose class is FooSubjectHierarchyPlugin is published as
  // orvex.FooSubjectHierarchyPlugin. A failure is logged but does not change the return value.
  if (!qOrvexScriptedUtils::setModuleAttribute("orvex", className, instance))
  {
    qCritical().noquote() << Q_FUNC_INFO << ": Failed to set"
                          << "orvex." + className;
  }
  return true;
}

//-----------------------------------------------------------------------------
PyObject* qOrvexSubjectHierarchyScriptedPlugin::self() const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->Python.PythonCppAPI.pythonSelf();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyScriptedPlugin::setName(QString name)
{
  this->m_Name = name;
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyScriptedPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  // Q_FUNC_INFO is taken here and not in the helper, so that a result of the wrong type is logged
  // under the operation that was asked.
  return d->confidence(d->CanOwnSubjectHierarchyItemMethod, itemArguments(itemID), Q_FUNC_INFO,
                       "canOwnSubjectHierarchyItem",
                       [&] { return this->Superclass::canOwnSubjectHierarchyItem(itemID); });
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyScriptedPlugin::roleForPlugin() const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  // The null in place of a tuple calls the Python method without arguments.
  return d->text(d->RoleForPluginMethod, nullptr, Q_FUNC_INFO, "roleForPlugin",
                 [&] { return this->Superclass::roleForPlugin(); });
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyScriptedPlugin::helpText() const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->text(d->HelpTextMethod, nullptr, Q_FUNC_INFO, "helpText",
                 [this] { return this->Superclass::helpText(); });
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyScriptedPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  const QIcon icon = d->icon(d->IconMethod, itemArguments(itemID));
  // A script can leave single items to the base by returning None or a null QIcon for them.
  return icon.isNull() ? this->Superclass::icon(itemID) : icon;
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyScriptedPlugin::visibilityIcon(int visible)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  // Py_BuildValue is called directly here, without one of the tuple helpers that lock for
  // themselves.
  const PythonQtGILScope lock;
  const QIcon icon = d->icon(d->VisibilityIconMethod, Py_BuildValue("(i)", visible));
  return icon.isNull() ? this->Superclass::visibilityIcon(visible) : icon;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyScriptedPlugin::editProperties(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  // Whatever Python returns, None included, means it handled the call.
  if (d->call(d->EditPropertiesMethod, itemArguments(itemID)).isNull())
  {
    this->Superclass::editProperties(itemID);
  }
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyScriptedPlugin::displayedItemName(vtkIdType itemID) const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->text(d->DisplayedItemNameMethod, itemArguments(itemID), Q_FUNC_INFO,
                 "displayedItemName", [&] { return this->Superclass::displayedItemName(itemID); });
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyScriptedPlugin::tooltip(vtkIdType itemID) const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->text(d->TooltipMethod, itemArguments(itemID), Q_FUNC_INFO, "tooltip",
                 [&] { return this->Superclass::tooltip(itemID); });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyScriptedPlugin::setDisplayVisibility(vtkIdType itemID, int visible)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  const PythonQtGILScope lock;
  // A Python method that runs to its end replaces the base call even when it returns None. The
  // script then has to apply the visibility itself, since the base is not called in addition.
  if (d->call(d->SetDisplayVisibilityMethod,
              Py_BuildValue("(Li)", static_cast<long long>(itemID), visible))
        .isNull())
  {
    this->Superclass::setDisplayVisibility(itemID, visible);
  }
}

//-----------------------------------------------------------------------------
int qOrvexSubjectHierarchyScriptedPlugin::getDisplayVisibility(vtkIdType itemID) const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  const PythonQtGILScope lock;
  const PythonQtObjectPtr result = d->call(d->GetDisplayVisibilityMethod, itemArguments(itemID));
  if (!d->accepts(result, isInteger, Q_FUNC_INFO, "getDisplayVisibility", "an integer"))
  {
    return this->Superclass::getDisplayVisibility(itemID);
  }
  // PyLong_AsLong returns -1 both for the number -1 and on overflow, so only the error indicator
  // tells the two apart. It has to be cleared before going on, or the exception would surface in a
  // later, unrelated Python call.
  const long value = PyLong_AsLong(result);
  if (PyErr_Occurred())
  {
    // Too large for a visibility value.
    PyErr_Clear();
    return this->Superclass::getDisplayVisibility(itemID);
  }
  return int(value);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyScriptedPlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  // A class without this method contributes no actions: the list is then empty and the base is not
  // asked. The scene and view variants work the same way.
  return d->actions(d->ItemContextMenuActionsMethod);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyScriptedPlugin::sceneContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->actions(d->SceneContextMenuActionsMethod);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyScriptedPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  // The return value is dropped, and without the Python method nothing happens. The script is
  // expected to show or hide the actions it handed out through itemContextMenuActions.
  d->call(d->ShowContextMenuActionsForItemMethod, itemArguments(itemID));
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyScriptedPlugin::viewContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->actions(d->ViewContextMenuActionsMethod);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyScriptedPlugin::showViewContextMenuActionsForItem(vtkIdType itemID,
                                                                             QVariantMap eventData)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  const PythonQtGILScope lock;
  // N gives the new reference of the converted map to the tuple. The O format would add a
  // reference of its own and leave this one unreleased.
  d->call(d->ShowViewContextMenuActionsForItemMethod,
          Py_BuildValue("(LN)", static_cast<long long>(itemID),
                        PythonQtConv::QVariantMapToPyObject(eventData)));
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyScriptedPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  const PythonQtGILScope lock;
  // The node is wrapped under the type vtkObject*, the one that the ctkVTKConnection include makes
  // known to Qt's meta type system.
  PyObject* pythonNode = PythonQtConv::QVariantToPyObject(QVariant::fromValue<vtkObject*>(node));
  // The script gets the node first and the parent ID second. N again passes the only reference on,
  // so pythonNode must not be released here.
  return d->confidence(
    d->CanAddNodeToSubjectHierarchyMethod,
    Py_BuildValue("(NL)", pythonNode, static_cast<long long>(parentItemID)), Q_FUNC_INFO,
    "canAddNodeToSubjectHierarchy",
    [&] { return this->Superclass::canAddNodeToSubjectHierarchy(node, parentItemID); });
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyScriptedPlugin::canReparentItemInsideSubjectHierarchy(
  vtkIdType itemID, vtkIdType parentItemID) const
{
  Q_D(const qOrvexSubjectHierarchyScriptedPlugin);
  return d->confidence(
    d->CanReparentItemInsideSubjectHierarchyMethod, itemParentArguments(itemID, parentItemID),
    Q_FUNC_INFO, "canReparentItemInsideSubjectHierarchy",
    [&] { return this->Superclass::canReparentItemInsideSubjectHierarchy(itemID, parentItemID); });
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyScriptedPlugin::reparentItemInsideSubjectHierarchy(
  vtkIdType itemID, vtkIdType parentItemID)
{
  Q_D(qOrvexSubjectHierarchyScriptedPlugin);
  const PythonQtObjectPtr result =
    d->call(d->ReparentItemInsideSubjectHierarchyMethod, itemParentArguments(itemID, parentItemID));
  // False from Python is a real answer and is returned as such; the base moves the item only when
  // the script gave no boolean at all.
  if (!d->accepts(result, isBool, Q_FUNC_INFO, "reparentItemInsideSubjectHierarchy", "a boolean"))
  {
    return this->Superclass::reparentItemInsideSubjectHierarchy(itemID, parentItemID);
  }
  // Py_True is a single object, so comparing pointers reads the value once the type is known to be
  // bool.
  return result.object() == Py_True;
}
