#ifndef qOrvexCoreCommandOptions_h
#define qOrvexCoreCommandOptions_h

#include "qOrvexBaseQTCoreExport.h"

#include "ctkCommandLineParser.h"

class qOrvexCoreCommandOptionsPrivate;

/// The command-line options the core application understands and what they imply.
///
/// `parse` declares the options (through the virtual `addArguments`, which subclasses extend
/// after calling the base), parses the application's argument list once and derives the
/// extra Python script (a leading "x.py" or "-I x.py" among the unparsed arguments) and the
/// run-Python-and-exit flag. Options not given read as false, an empty string or an empty list.
/// Settings support is on: options not given are read from the user settings unless
/// "--disable-settings" is on the command line.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexCoreCommandOptions : public ctkCommandLineParser
{
  Q_OBJECT
  Q_PROPERTY(bool displayHelpAndExit READ displayHelpAndExit CONSTANT)
  Q_PROPERTY(bool ignoreOrvexRC READ ignoreOrvexRC CONSTANT)
  Q_PROPERTY(QString pythonScript READ pythonScript CONSTANT)
  Q_PROPERTY(QString extraPythonScript READ extraPythonScript CONSTANT)
  Q_PROPERTY(int extraPythonScriptProcessedArgumentsCount READ
               extraPythonScriptProcessedArgumentsCount CONSTANT)
  Q_PROPERTY(QString pythonCode READ pythonCode CONSTANT)
  Q_PROPERTY(bool runPythonAndExit READ runPythonAndExit WRITE setRunPythonAndExit)
  Q_PROPERTY(bool disableCLIModules READ disableCLIModules CONSTANT)
  Q_PROPERTY(bool disableLoadableModules READ disableLoadableModules CONSTANT)
  Q_PROPERTY(bool disableScriptedLoadableModules READ disableScriptedLoadableModules CONSTANT)
  Q_PROPERTY(bool disableBuiltInCLIModules READ disableBuiltInCLIModules CONSTANT)
  Q_PROPERTY(bool disableBuiltInLoadableModules READ disableBuiltInLoadableModules CONSTANT)
  Q_PROPERTY(
    bool disableBuiltInScriptedLoadableModules READ disableBuiltInScriptedLoadableModules CONSTANT)
  Q_PROPERTY(bool displayApplicationInformation READ displayApplicationInformation CONSTANT)
  Q_PROPERTY(bool displayVersionAndExit READ displayVersionAndExit CONSTANT)
  Q_PROPERTY(bool displayProgramPathAndExit READ displayProgramPathAndExit CONSTANT)
  Q_PROPERTY(bool displayHomePathAndExit READ displayHomePathAndExit CONSTANT)
  Q_PROPERTY(bool displaySettingsPathAndExit READ displaySettingsPathAndExit CONSTANT)
  Q_PROPERTY(bool displayTemporaryPathAndExit READ displayTemporaryPathAndExit CONSTANT)
  Q_PROPERTY(bool displayMessageAndExit READ displayMessageAndExit STORED false)
  Q_PROPERTY(bool verboseModuleDiscovery READ verboseModuleDiscovery CONSTANT)
  Q_PROPERTY(bool disableMessageHandlers READ disableMessageHandlers CONSTANT)
  Q_PROPERTY(bool testingEnabled READ isTestingEnabled CONSTANT)
  Q_PROPERTY(bool pythonDisabled READ isPythonDisabled CONSTANT)
  Q_PROPERTY(QStringList additionalModulePaths READ additionalModulePaths CONSTANT)
  Q_PROPERTY(QStringList modulesToIgnore READ modulesToIgnore CONSTANT)

public:
  qOrvexCoreCommandOptions();
  ~qOrvexCoreCommandOptions() override;

  /// Declares the options and parses \a arguments (program path first). False when the
  /// parser refuses the line; the derived values then keep what they had.
  bool parse(const QStringList& arguments);

  bool displayHelpAndExit() const;
  bool ignoreRest() const;
  /// Also true in testing mode.
  bool ignoreOrvexRC() const;
  bool isTestingEnabled() const;
  bool isPythonDisabled() const;
  /// With "/" as separator.
  QString pythonScript() const;
  /// "--python-code" when given, else "-c".
  QString pythonCode() const;

  QString extraPythonScript() const;
  void setExtraPythonScript(const QString& script);
  /// 1 for "x.py", 2 for "-I x.py"; 0 without extra script.
  int extraPythonScriptProcessedArgumentsCount() const;
  void setExtraPythonScriptProcessedArgumentsCount(int count);
  bool runPythonAndExit() const;
  void setRunPythonAndExit(bool value);
  /// Not runPythonAndExit().
  bool verbose() const;

  /// "--additional-module-path" (when not empty), then "--additional-module-paths".
  QStringList additionalModulePaths() const;
  /// "--modules-to-ignore" split at every comma; empty parts are kept.
  QStringList modulesToIgnore() const;

  bool disableModules() const;
  bool disableBuiltInModules() const;
  bool disableCLIModules() const;
  bool disableBuiltInCLIModules() const;
  bool disableLoadableModules() const;
  bool disableBuiltInLoadableModules() const;
  bool disableScriptedLoadableModules() const;
  bool disableBuiltInScriptedLoadableModules() const;

  bool displayVersionAndExit() const;
  bool displayProgramPathAndExit() const;
  bool displayHomePathAndExit() const;
  bool displaySettingsPathAndExit() const;
  bool displayTemporaryPathAndExit() const;
  bool displayApplicationInformation() const;
  /// Whether one of the options that print something and exit is set.
  virtual bool displayMessageAndExit() const;

  bool verboseModuleDiscovery() const;
  bool disableMessageHandlers() const;
  bool disableTerminalOutputs() const;
  /// Also true in testing mode.
  bool settingsDisabled() const;
  bool keepTemporarySettings() const;

protected:
  /// Declares the core options; subclasses call the base first, so the core options come first.
  virtual void addArguments();

  /// The map of the last parse, keyed by long name ("c" for "-c").
  QHash<QString, QVariant> parsedArgs() const;

  QScopedPointer<qOrvexCoreCommandOptionsPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCoreCommandOptions);
  Q_DISABLE_COPY(qOrvexCoreCommandOptions);
};

#endif
