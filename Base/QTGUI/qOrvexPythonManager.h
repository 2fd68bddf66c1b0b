#ifndef qOrvexPythonManager_h
#define qOrvexPythonManager_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexCorePythonManager.h"

/// The Python manager of the graphical program. Once the interpreter has started it runs the
/// application's start-up script "<home>/bin/Python/orvex/orvexqt.py", which publishes the
/// application and its scene in the `orvex` package; outside a GUI application it runs nothing.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexPythonManager : public qOrvexCorePythonManager
{
  Q_OBJECT

public:
  typedef qOrvexCorePythonManager Superclass;
  explicit qOrvexPythonManager(QObject* parent = nullptr);
  ~qOrvexPythonManager() override;

  /// Scene events reach Python through Qt connections; kept for callers of the event broker's
  /// script hook, it does nothing.
  static void eventBrokerScriptHandler(const char* script, void* callData);

protected:
  void executeInitializationScripts() override;

private:
  Q_DISABLE_COPY(qOrvexPythonManager);
};

#endif
