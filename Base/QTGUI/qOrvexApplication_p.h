#ifndef qOrvexApplication_p_h
#define qOrvexApplication_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the files of the GUI
// application.
//

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication_p.h"

#include <QPointer>

class ctkToolTipTrapper;

class qOrvexApplicationPrivate : public qOrvexCoreApplicationPrivate
{
  Q_DECLARE_PUBLIC(qOrvexApplication);

public:
  typedef qOrvexCoreApplicationPrivate Superclass;
  qOrvexApplicationPrivate(qOrvexApplication& object, qOrvexCommandOptions* commandOptions,
                           qOrvexCoreIOManager* ioManager);
  ~qOrvexApplicationPrivate() override;

  void init() override;
  /// A ctkSettings, child of the application.
  QSettings* newSettings() override;

  /// Colours, interpreter, completer of the Python console.
  void initPythonConsole();
  /// The error log with its message handlers and the echo into the Python console.
  void initErrorLog();
  /// One warning in the error log when the settings folder cannot be written.
  void warnIfSettingsAreNotSaved();
  void initSettingsDialog();
  /// The pages of the settings dialog, in the order the dialog lists them.
  void addSettingsPanels();
  /// Publishes each module in `orvex.modules` and `orvex.moduleNames` once it is loaded.
  void initModulePublishing();

  /// A new name for this run's log file: one that no file has yet whenever possible.
  QString newLogFilePath() const;
  /// Whether \a filePath is one of this application's log files in the temporary folder, the
  /// only files the pruning of old logs may delete.
  bool isLogFileOfThisApplication(const QString& filePath) const;

  /// Logs \a message, then ends the event loop (testing mode) or shows it in a box; while the
  /// box is up, further exceptions are only logged.
  void reportEventException(const QString& message);

  QPointer<qOrvexLayoutManager> LayoutManager;
  ctkToolTipTrapper* ToolTipTrapper = nullptr;
  QPointer<ctkSettingsDialog> SettingsDialog;
  ctkErrorLogLevel::LogLevel PythonConsoleLogLevel = ctkErrorLogLevel::Warning;
  bool ApplicationErrorBoxShown = false;
};

#endif
