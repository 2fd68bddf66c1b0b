/*
 * Runs small Python scripts and C API calls that load a file as a module, set an attribute on a
 * module and import the wrapper libraries beside a module. File names and module names enter the
 * script text as Python string literals made by the Python manager, never as raw text. The two
 * functions that use the C API directly hold the interpreter lock for their whole run and send
 * failures to reportPythonError. The extension import goes through the manager instead and judges
 * success by PythonQt's error count.
 */
#include "qOrvexScriptedUtils.h"

#include "qOrvexCorePythonManager.h"

#include "ctkScopedCurrentDir.h"

#include "PythonQt.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
// Loads a file as a named module through importlib. A module already registered under the
// name is executed again in place, so that holders of it see the new definitions; a new
// module that fails to execute is not left registered.
const char* const LoadModuleScript = R"(def ___load_module(name, path, compiled):
  import importlib.machinery, importlib.util, sys
  if compiled:
    loader = importlib.machinery.SourcelessFileLoader(name, path)
  else:
    loader = importlib.machinery.SourceFileLoader(name, path)
  spec = importlib.util.spec_from_file_location(name, path, loader=loader)
  module = sys.modules.get(name)
  if module is not None:
    module.__spec__ = spec
    module.__loader__ = loader
    module.__file__ = path
    loader.exec_module(module)
    return
  module = importlib.util.module_from_spec(spec)
  sys.modules[name] = module
  try:
    loader.exec_module(module)
  except BaseException:
    if sys.modules.get(name) is module:
      del sys.modules[name]
    raise
try:
  ___load_module(%2, %1, %3)
finally:
  del ___load_module
)";

// The marker %1 occurs several times, and a single arg() call fills them all with the same folder
// literal. The file patterns select the wrappers by the ending of their library names.
const char* const ImportVTKClassesScript =
  "from orvex.util import importVTKClassesFromDirectory;"
  "importVTKClassesFromDirectory(%1, 'orvex', filematch='vtkOrvex*ModuleLogicPython.*');"
  "importVTKClassesFromDirectory(%1, 'orvex', filematch='vtkOrvex*ModuleKivoPython.*');"
  "importVTKClassesFromDirectory(%1, 'orvex', "
  "filematch='vtkOrvex*ModuleKivoDisplayableManagerPython.*');"
  "importVTKClassesFromDirectory(%1, 'orvex', filematch='vtkOrvex*ModuleVTKWidgetsPython.*');";

const char* const ImportQtClassesScript =
  "from orvex.util import importQtClassesFromDirectory;"
  "importQtClassesFromDirectory(%1, 'orvex', filematch='qOrvex*PythonQt.*');";

// Takes the lock itself although its callers already hold it, which works because the lock can be
// nested. PythonQt handles the error when it is initialised; otherwise Python prints the error and
// clears it.
void reportPythonError()
{
  const PythonQtGILScope lock;
  if (PythonQt::self())
  {
    PythonQt::self()->handleError();
  }
  else
  {
    PyErr_Print();
  }
}
} // namespace

//-----------------------------------------------------------------------------
bool qOrvexScriptedUtils::loadSourceAsModule(const QString& moduleName, const QString& fileName,
                                             PyObject* globalDict, PyObject* localDict)
{
  const PythonQtGILScope lock;
  // The suffix test is case-sensitive, so "Foo.PY" is refused. A ".pyc" name does not end with
  // ".py", so the two flags cannot both be true.
  const bool source = fileName.endsWith(".py");
  const bool compiled = !source && fileName.endsWith(".pyc");
  if ((source || compiled) && globalDict && localDict)
  {
    // All three values go into one arg() call, which substitutes in a single pass. With chained
    // calls, a path that contains "%2" would have the module name written into it. For "/m/Foo.py"
    // and module Foo, the script calls the loader with name Foo, that path and False.
    const QString script = QString(LoadModuleScript)
                             .arg(qOrvexCorePythonManager::toPythonStringLiteral(fileName),
                                  qOrvexCorePythonManager::toPythonStringLiteral(moduleName),
                                  compiled ? "True" : "False");
    // Py_file_input accepts a sequence of statements. The result is then a new reference to None,
    // released below, or null when the script raised an exception.
    PyObject* result =
      PyRun_String(script.toUtf8().constData(), Py_file_input, globalDict, localDict);
    if (result)
    {
      Py_DECREF(result);
      return true;
    }
  }
  // Shared exit for an unsupported suffix, a null dictionary and a script that raised.
  reportPythonError();
  qCritical() << "loadSourceAsModule - Failed to load file" << fileName << " as module"
              << moduleName << "!";
  return false;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedUtils::setModuleAttribute(const QString& moduleName,
                                             const QString& attributeName, PyObject* attributeValue)
{
  const PythonQtGILScope lock;
  if (!attributeValue)
  {
    return false;
  }
  PythonQtObjectPtr module;
  if (moduleName.isEmpty())
  {
    // PyImport_AddModule returns a borrowed reference, so plain assignment lets the pointer take
    // its own. PyImport_ImportModule below returns a new one, which setNewRef takes over. Swapping
    // the two would leak a reference or release one too many.
    module = PyImport_AddModule("__main__");
  }
  else
  {
    // For a dotted name such as "a.b" this returns the module b, not the package a, so the
    // attribute lands on the innermost module.
    module.setNewRef(PyImport_ImportModule(moduleName.toUtf8().constData()));
  }
  if (module.isNull())
  {
    reportPythonError();
    return false;
  }
  // The module takes its own reference to the value; the caller keeps and still has to release the
  // one it holds.
  if (PyObject_SetAttrString(module, attributeName.toUtf8().constData(), attributeValue) != 0)
  {
    reportPythonError();
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
bool qOrvexScriptedUtils::importModulePythonExtensions(qOrvexCorePythonManager* pythonManager,
                                                       const QString& intDir,
                                                       const QString& modulePath, bool isEmbedded)
{
  Q_UNUSED(intDir);
  if (!pythonManager)
  {
    return false;
  }
  // A library path is reduced to its folder: "/opt/lib/libqOrvexVolumesModule.so" gives
  // "/opt/lib". A path that is already a folder is kept.
  QString moduleDirectory = QFileInfo(modulePath).absoluteFilePath();
  if (!QFileInfo(moduleDirectory).isDir())
  {
    moduleDirectory = QFileInfo(moduleDirectory).absolutePath();
  }
  // Changes the current directory of the whole process until this function returns, then restores
  // it. It must stay a named variable, as a temporary would restore it at once.
  ctkScopedCurrentDir scopedCurrentDir(moduleDirectory);
  const QString path = QDir::currentPath();
  if (!isEmbedded)
  {
    pythonManager->appendPythonPaths(QStringList(path));
  }
  const QString literal = qOrvexCorePythonManager::toPythonStringLiteral(path);
  // The manager's error flag stays set after any earlier error: judge these imports alone.
  const quint64 errorsBefore = PythonQt::self() ? PythonQt::self()->errorCount() : 0;
  pythonManager->executeString(QString(ImportVTKClassesScript).arg(literal),
                               ctkAbstractPythonManager::FileInput);
  pythonManager->executeString(QString(ImportQtClassesScript).arg(literal),
                               ctkAbstractPythonManager::FileInput);
  // Both scripts run even if the first one fails, and an error in either makes the result false.
  // Wrappers imported before the error stay imported.
  return PythonQt::self() && PythonQt::self()->errorCount() == errorsBefore;
}
