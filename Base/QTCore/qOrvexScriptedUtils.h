#ifndef qOrvexScriptedUtils_h
#define qOrvexScriptedUtils_h

#include "qOrvexBaseQTCoreExport.h"

#include "PythonQtObjectPtr.h"

#include <QString>

class qOrvexCorePythonManager;

/// Python helpers shared by the classes whose behaviour comes from a Python file.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexScriptedUtils
{
public:
  /// Executes the Python source (".py") or compiled Python (".pyc") file \a fileName as the
  /// module \a moduleName and registers it under that name in `sys.modules`; a module already
  /// registered under the name is executed again in place. \a globalDict and \a localDict
  /// receive only the loader's temporaries, which it removes again.
  static bool loadSourceAsModule(const QString& moduleName, const QString& fileName,
                                 PyObject* globalDict, PyObject* localDict);

  /// Sets the attribute \a attributeName of the module \a moduleName (imported first when it
  /// is dotted or not loaded; `__main__` when empty) to \a attributeValue. A null value sets
  /// nothing.
  static bool setModuleAttribute(const QString& moduleName, const QString& attributeName,
                                 PyObject* attributeValue);

  /// Imports the VTK and Qt Python wrappers that lie beside the module library \a modulePath
  /// (or in the folder \a modulePath) into the package `orvex`; the folder is appended to the
  /// module search path first unless \a isEmbedded. False when \a pythonManager is null or a
  /// Python error has occurred.
  static bool importModulePythonExtensions(qOrvexCorePythonManager* pythonManager,
                                           const QString& intDir, const QString& modulePath,
                                           bool isEmbedded = false);

private:
  qOrvexScriptedUtils() = delete;
};

#endif
