#ifndef ctkAppLauncherSettings_h
#define ctkAppLauncherSettings_h

#include "CTKCoreExport.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class ctkAppLauncherSettingsPrivate;

/// Environment variables and path lists an application sets up for itself,
/// read from an INI file:
///
///   [General]
///   additionalPathVariables=PYTHONPATH,QT_PLUGIN_PATH
///   [EnvironmentVariables]
///   NAME=value
///   [Paths]               (PATH)
///   1\path=<APPLAUNCHER_DIR>/bin
///   size=1
///   [LibraryPaths]        (LD_LIBRARY_PATH), and one such group per additional
///                         path variable
///
/// Values may hold <APPLAUNCHER_DIR>, <APPLAUNCHER_NAME> and <env:NAME>
/// (the process's current value), replaced when expanded.
class CTKCORE_EXPORT ctkAppLauncherSettings : public QObject
{
  Q_OBJECT
public:
  explicit ctkAppLauncherSettings(QObject* parent = nullptr);
  ~ctkAppLauncherSettings() override;

  void setLauncherName(const QString& name);
  QString launcherName() const;
  void setLauncherDir(const QString& dir);
  QString launcherDir() const;

  /// False when the file is missing, unreadable or malformed; what could be
  /// read is kept.
  bool readSettings(const QString& fileName);

  QHash<QString, QString> envVars(bool expand = true) const;
  /// PATH, LD_LIBRARY_PATH and the additional path variables.
  QHash<QString, QStringList> pathsEnvVars(bool expand = true) const;
  QString pathSep() const;

  /// The name of the folder QSettings keeps the organisation's files in: the
  /// organisation name (on macOS the organisation domain when set, as Qt does
  /// there).
  QString organizationDir() const;

protected:
  QScopedPointer<ctkAppLauncherSettingsPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkAppLauncherSettings);
  Q_DISABLE_COPY(ctkAppLauncherSettings);
};

#endif
