#ifndef qOrvexCommandOptions_h
#define qOrvexCommandOptions_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexCoreCommandOptions.h"

/// The command line of the graphical program: the core options followed by the switches that
/// only make sense with a user interface (tool tips, splash screen, main window, Python console
/// at start-up, exit after start-up). Every switch not given reads as false.
///
/// The Python console switches are declared only while Python is enabled (application
/// attribute 1000 unset when the options are declared).
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexCommandOptions : public qOrvexCoreCommandOptions
{
  Q_OBJECT
  Q_PROPERTY(bool noSplash READ noSplash CONSTANT)
  Q_PROPERTY(bool disableToolTips READ disableToolTips CONSTANT)
  Q_PROPERTY(bool noMainWindow READ noMainWindow CONSTANT)
  Q_PROPERTY(bool showPythonConsole READ showPythonConsole CONSTANT)
  Q_PROPERTY(bool enableQtTesting READ enableQtTesting CONSTANT)
  Q_PROPERTY(bool exitAfterStartup READ exitAfterStartup CONSTANT)

public:
  typedef qOrvexCoreCommandOptions Superclass;
  qOrvexCommandOptions();
  ~qOrvexCommandOptions() override;

  bool disableToolTips() const;
  bool noSplash() const;
  bool noMainWindow() const;
  /// Also true, with a deprecation warning at every call, when the deprecated
  /// "show-python-interactor" was given.
  bool showPythonConsole() const;
  /// Deprecated: use showPythonConsole().
  bool showPythonInteractor() const;
  /// Always false: this build has no Qt GUI testing option.
  bool enableQtTesting() const;
  bool exitAfterStartup() const;

protected:
  void addArguments() override;

private:
  Q_DISABLE_COPY(qOrvexCommandOptions);
};

#endif
