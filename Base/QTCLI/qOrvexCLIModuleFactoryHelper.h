#ifndef qOrvexCLIModuleFactoryHelper_h
#define qOrvexCLIModuleFactoryHelper_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include <QStringList>

/// Where the command-line module factories look for modules, and whether a module file is
/// installed and built into the application; every answer comes from the core application.
class QORVEXBASEQTCLI_EXPORT qOrvexCLIModuleFactoryHelper
{
public:
  /// The folders of "Modules/AdditionalPaths" (relative ones taken against the home), then
  /// the application's command-line module folder and its intermediate build folder when the
  /// former exists. Each is also put on Qt's library search paths.
  static QStringList modulePaths();
  /// False without a core application.
  static bool isInstalled(const QString& filePath);
  /// True without a core application.
  static bool isBuiltIn(const QString& filePath);
};

#endif
