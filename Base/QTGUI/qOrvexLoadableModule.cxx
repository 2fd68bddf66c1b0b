/*
 * Gives loadable modules their default texts and an empty setup, and publishes modules to Python
 * as attributes of orvex.modules and orvex.moduleNames. Both registration methods refuse a null
 * pointer or an empty name, build a line of Python and pass it to runStatements(), which reports
 * whether it raised. They use the lower-case module name as the attribute, so one key finds both
 * the object and its properly cased name. The name orvex must already be known in Python's main
 * module, otherwise the line raises and the result is false.
 */
#include "qOrvexLoadableModule.h"

#include "qOrvexCorePythonManager.h"
#include "qOrvexScriptedUtils.h"

#include "PythonQt.h"

#include <QDebug>

namespace
{
/// Runs \a statements in the main module; false when they raised. Judged by this run alone:
/// the manager's own error flag stays set once any Python code has failed.
bool runStatements(qOrvexCorePythonManager* pythonManager, const QString& statements)
{
  PythonQt* python = PythonQt::self();
  // The count is compared before and after the run: 3 and 3 means success, 3 and 4 means these
  // statements failed. Without a PythonQt instance the result is false.
  const quint64 errorsBefore = python ? python->errorCount() : 0;
  // FileInput accepts a sequence of statements, which the callers need; evaluation as an
  // expression would reject import and del.
  pythonManager->executeString(statements, ctkAbstractPythonManager::FileInput);
  return python && python->errorCount() == errorsBefore;
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexLoadableModule::qOrvexLoadableModule(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexLoadableModule::~qOrvexLoadableModule() = default;

//-----------------------------------------------------------------------------
QString qOrvexLoadableModule::helpText() const
{
  // The class name comes from the virtual metaObject(), so the message names the derived module
  // that has no override.
  qDebug() << "WARNING: " << this->metaObject()->className() << "::helpText() is not implemented";
  return QString();
}

//-----------------------------------------------------------------------------
QString qOrvexLoadableModule::acknowledgementText() const
{
  qDebug() << "WARNING: " << this->metaObject()->className()
           << "::acknowledgementText - Not implemented";
  return QString();
}

//-----------------------------------------------------------------------------
void qOrvexLoadableModule::setup() {}

//-----------------------------------------------------------------------------
bool qOrvexLoadableModule::importModulePythonExtensions(qOrvexCorePythonManager* pythonManager,
                                                        const QString& intDir,
                                                        const QString& modulePath, bool isEmbedded)
{
  return qOrvexScriptedUtils::importModulePythonExtensions(pythonManager, intDir, modulePath,
                                                           isEmbedded);
}

//-----------------------------------------------------------------------------
bool qOrvexLoadableModule::addModuleToOrvexModules(qOrvexCorePythonManager* pythonManager,
                                                   qOrvexAbstractModule* module,
                                                   const QString& moduleName)
{
  if (!pythonManager || !module || moduleName.isEmpty())
  {
    return false;
  }
  // A C++ object cannot be written into the statement text, so it travels through a temporary
  // global that the statements read and then delete.
  pythonManager->addObjectToPythonMain("_tmp_module_variable", module);
  const QString statements =
    QString("import __main__;setattr( orvex.modules, %1, __main__._tmp_module_variable);"
            "del __main__._tmp_module_variable")
      .arg(qOrvexCorePythonManager::toPythonStringLiteral(moduleName.toLower()));
  return runStatements(pythonManager, statements);
}

//-----------------------------------------------------------------------------
bool qOrvexLoadableModule::addModuleNameToOrvexModuleNames(qOrvexCorePythonManager* pythonManager,
                                                           const QString& moduleName)
{
  if (!pythonManager || moduleName.isEmpty())
  {
    return false;
  }
  // For "Volumes" this sets the attribute volumes to the string "Volumes". The two-argument arg()
  // fills both places in one pass, so a "%2" inside the first value would not be replaced.
  const QString statements =
    QString("import __main__;setattr( orvex.moduleNames, %1, %2)")
      .arg(qOrvexCorePythonManager::toPythonStringLiteral(moduleName.toLower()),
           qOrvexCorePythonManager::toPythonStringLiteral(moduleName));
  return runStatements(pythonManager, statements);
}

#include "moc_qOrvexLoadableModule.cpp"
