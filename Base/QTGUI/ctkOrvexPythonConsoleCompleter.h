#ifndef ctkOrvexPythonConsoleCompleter_h
#define ctkOrvexPythonConsoleCompleter_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkPythonConsole.h"

class qOrvexCoreApplication;

/// The Python console's completer in the application: completion asks the live interpreter,
/// and whatever Qt reports meanwhile stays out of the error log (and so out of the console).
class Q_ORVEX_BASE_QTGUI_EXPORT ctkOrvexPythonConsoleCompleter : public ctkPythonConsoleCompleter
{
  Q_OBJECT

public:
  typedef ctkPythonConsoleCompleter Superclass;
  explicit ctkOrvexPythonConsoleCompleter(ctkAbstractPythonManager& pythonManager);
  ~ctkOrvexPythonConsoleCompleter() override;

  /// The application whose error log is silenced; not owned.
  void setApplication(qOrvexCoreApplication* application);
  qOrvexCoreApplication* application() const;

  /// Relays Qt messages into the error log (true) or holds them back (false). Returns whether
  /// they were relayed before; false, changing nothing, without an application, its error log
  /// or the log's "Qt" handler.
  bool setLoggingEnabled(bool enable);

  void updateCompletionModel(const QString& completion) override;
  int cursorOffset(const QString& completion) override;

private:
  qOrvexCoreApplication* Application = nullptr;
  Q_DISABLE_COPY(ctkOrvexPythonConsoleCompleter);
};

#endif
