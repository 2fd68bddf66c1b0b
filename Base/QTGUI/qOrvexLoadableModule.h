#ifndef qOrvexLoadableModule_h
#define qOrvexLoadableModule_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexAbstractModule.h"

class qOrvexCorePythonManager;

/// Base of every module delivered as a compiled plug-in library, and of the scripted module.
///
/// A module that gives no help or acknowledgement text contributes empty texts (and says so in
/// the debug log each time one is asked for). The static functions publish modules in the
/// embedded Python interpreter: `orvex.modules.<lower-case name>` is the module object and
/// `orvex.moduleNames.<lower-case name>` its name.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexLoadableModule : public qOrvexAbstractModule
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModule Superclass;
  explicit qOrvexLoadableModule(QObject* parent = nullptr);
  ~qOrvexLoadableModule() override;

  QString helpText() const override;
  QString acknowledgementText() const override;

  /// Imports the Python wrappers built beside the module at \a modulePath into `orvex`; see
  /// qOrvexScriptedUtils::importModulePythonExtensions.
  static bool importModulePythonExtensions(qOrvexCorePythonManager* pythonManager,
                                           const QString& intDir, const QString& modulePath,
                                           bool isEmbedded);

  /// Makes \a module the attribute of `orvex.modules` named by \a moduleName in lower case.
  /// False, with nothing run, without manager, module or name, and when Python raised.
  static bool addModuleToOrvexModules(qOrvexCorePythonManager* pythonManager,
                                      qOrvexAbstractModule* module, const QString& moduleName);
  /// Sets the attribute of `orvex.moduleNames` named by \a moduleName in lower case to
  /// \a moduleName. False, with nothing run, without manager or name, and when Python raised.
  static bool addModuleNameToOrvexModuleNames(qOrvexCorePythonManager* pythonManager,
                                              const QString& moduleName);

protected:
  /// Nothing; module libraries override it and call this base.
  void setup() override;

private:
  Q_DISABLE_COPY(qOrvexLoadableModule);
};

#endif
