// The GUI application's part in the modules: the election of the module that edits a node,
// the opening of that module on the node, and the publishing of loaded modules in Python.

#include "qOrvexApplication.h"
#include "qOrvexApplication_p.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexAbstractModuleRepresentation.h"
#include "qOrvexLoadableModule.h"
#include "qOrvexModuleManager.h"
#include "qOrvexPythonManager.h"

#include "vtkKivoNode.h"

#include <QAction>
#include <QDebug>

namespace
{
/// How the warnings of openNodeModule begin.
const char* const OpenNodeModuleFunction =
  "void qOrvexApplication::openNodeModule(vtkKivoNode *, QString, QString)";

void warnOpenNodeModule(const QString& reason)
{
  // Without noquote() the stream would put the string in quotes and escape characters in it.
  qWarning().noquote() << QString(OpenNodeModuleFunction) + " failed: " + reason;
}
} // namespace

//-----------------------------------------------------------------------------
void qOrvexApplicationPrivate::initModulePublishing()
{
  Q_Q(qOrvexApplication);
  qOrvexModuleManager* moduleManager = q->moduleManager();
  if (!moduleManager)
  {
    return;
  }
  // Passing the application as context ends the connection when either it or the module manager is
  // destroyed, so the captured pointers are not used after that.
  QObject::connect(moduleManager, &qOrvexModuleManager::moduleLoaded, q,
                   [q, moduleManager](const QString& moduleName)
                   {
                     // The Python manager is fetched at each load, not once at connection; while
                     // it is null, modules load without being published.
                     qOrvexPythonManager* python = q->pythonManager();
                     auto* module =
                       qobject_cast<qOrvexAbstractModule*>(moduleManager->module(moduleName));
                     if (python && module)
                     {
                       qOrvexLoadableModule::addModuleToOrvexModules(python, module, moduleName);
                       qOrvexLoadableModule::addModuleNameToOrvexModuleNames(python, moduleName);
                     }
                   });
}

//-----------------------------------------------------------------------------
QString qOrvexApplication::nodeModule(vtkKivoNode* node, double* confidence) const
{
  QString bestModule = "Data";
  double bestConfidence = 0.0;
  qOrvexModuleManager* moduleManager = this->moduleManager();
  if (node && moduleManager)
  {
    const QString className = node->GetClassName();
    // Modules of the node's own class come first, so that they win ties.
    QStringList candidates = this->modulesAssociatedWithNodeType(className);
    // IsA() is also true for the node's own class, so its modules can be listed twice. That does
    // no harm: a repeated module with the same confidence cannot replace the current best.
    for (const QString& nodeType : this->allModuleAssociatedNodeTypes())
    {
      if (node->IsA(nodeType.toUtf8().constData()))
      {
        candidates << this->modulesAssociatedWithNodeType(nodeType);
      }
    }
    for (const QString& moduleName : qAsConst(candidates))
    {
      qOrvexAbstractCoreModule* module = moduleManager->module(moduleName);
      if (!module)
      {
        qWarning().noquote() << "Module " + moduleName + " associated with node class " +
                                  className + " was not found";
        continue;
      }
      qOrvexAbstractModuleRepresentation* representation = module->widgetRepresentation();
      if (!representation)
      {
        qWarning().noquote() << "Module " + moduleName + " associated with node class " +
                                  className + " does not have widget";
        continue;
      }
      const double moduleConfidence = representation->nodeEditable(node);
      // The strict comparison keeps the earlier candidate on a tie and rules out 0. Confidences
      // 0.5, 0.5 and 0.9 elect the first module, keep it, then elect the third; with only zeros
      // "Data" remains.
      if (moduleConfidence > bestConfidence)
      {
        bestConfidence = moduleConfidence;
        bestModule = moduleName;
      }
    }
  }
  // This is reached for a null node or a missing module manager too, so the caller's variable is
  // set in each case, then to 0.
  if (confidence)
  {
    *confidence = bestConfidence;
  }
  return bestModule;
}

//-----------------------------------------------------------------------------
void qOrvexApplication::openNodeModule(vtkKivoNode* node, QString role, QString context)
{
  if (!node)
  {
    warnOpenNodeModule("node is invalid");
    return;
  }
  qOrvexModuleManager* moduleManager = this->moduleManager();
  const QString moduleName = this->nodeModule(node);
  auto* module = qobject_cast<qOrvexAbstractModule*>(
    moduleManager ? moduleManager->module(moduleName) : nullptr);
  // nodeModule() returns "Data" without checking that such a module is loaded, so the lookup can
  // still fail here. The cast also gives null for a module that is not a qOrvexAbstractModule and
  // so has no action to trigger below.
  if (!module)
  {
    warnOpenNodeModule("suitable module was not found");
    return;
  }
  qOrvexAbstractModuleRepresentation* representation = module->widgetRepresentation();
  if (!representation)
  {
    warnOpenNodeModule("suitable module widget was not found");
    return;
  }
  // The node is handed over before the action is triggered, so the panel already has it when its
  // module becomes current. A refusal is only logged, and the module still opens.
  if (!representation->setEditedNode(node, role, context))
  {
    warnOpenNodeModule(QString("setEditedNode failed for node type ") + node->GetClassName());
  }
  // The modules menu makes the module of a triggered action current.
  module->action()->trigger();
}

//-----------------------------------------------------------------------------
void qOrvexApplication::editNode(vtkObject* caller, void* callData, unsigned long eventId)
{
  Q_UNUSED(caller);
  Q_UNUSED(eventId);
  if (!callData)
  {
    return;
  }
  // The cast requires that the event's data point to a vtkObject. An object that is not a
  // vtkKivoNode becomes null, which openNodeModule() reports as an invalid node.
  this->openNodeModule(vtkKivoNode::SafeDownCast(static_cast<vtkObject*>(callData)));
}
