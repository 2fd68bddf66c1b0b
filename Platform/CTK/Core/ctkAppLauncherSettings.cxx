/*
 * Reads an INI file into two tables, one of plain values and one of path lists, and hands them out
 * raw or expanded. The tables keep the placeholders as written and expansion runs in the getters,
 * so the launcher's name and directory may be set before or after reading. Reading a second file
 * merges it into the same tables, where a later entry replaces the earlier one of that name.
 */
#include "ctkAppLauncherSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

class ctkAppLauncherSettingsPrivate
{
public:
  QString LauncherName;
  QString LauncherDir;
  QHash<QString, QString> EnvVars;
  QHash<QString, QStringList> PathsEnvVars;

  // The launcher placeholders go first, so an <env:NAME> inside the launcher directory is expanded
  // too. Text that comes from the environment is not searched again, and an unset variable becomes
  // an empty string.
  QString expand(const QString& value) const
  {
    QString text = value;
    text.replace("<APPLAUNCHER_DIR>", this->LauncherDir);
    text.replace("<APPLAUNCHER_NAME>", this->LauncherName);
    static const QRegularExpression envPattern("<env:([^>]+)>");
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QString expanded;
    int last = 0;
    auto matches = envPattern.globalMatch(text);
    while (matches.hasNext())
    {
      const QRegularExpressionMatch match = matches.next();
      // For "a<env:X>b" with X set to 1, the match spans positions 1 to 8, so "a" and "1" are
      // appended, last becomes 8 and the return adds "b".
      expanded += text.mid(last, match.capturedStart() - last);
      expanded += system.value(match.captured(1));
      last = match.capturedEnd();
    }
    return expanded + text.mid(last);
  }

  // The group is looked up relative to the settings' current group, so no other group may be open
  // here. A missing array has size 0 and gives an empty list.
  QStringList readPaths(QSettings& settings, const QString& group) const
  {
    QStringList paths;
    const int size = settings.beginReadArray(group);
    for (int i = 0; i < size; ++i)
    {
      settings.setArrayIndex(i);
      const QString path = settings.value("path").toString();
      if (!path.isEmpty())
      {
        paths << path;
      }
    }
    settings.endArray();
    return paths;
  }
};

ctkAppLauncherSettings::ctkAppLauncherSettings(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkAppLauncherSettingsPrivate)
{
}

ctkAppLauncherSettings::~ctkAppLauncherSettings() = default;

void ctkAppLauncherSettings::setLauncherName(const QString& name)
{
  Q_D(ctkAppLauncherSettings);
  d->LauncherName = name;
}

QString ctkAppLauncherSettings::launcherName() const
{
  Q_D(const ctkAppLauncherSettings);
  return d->LauncherName;
}

void ctkAppLauncherSettings::setLauncherDir(const QString& dir)
{
  Q_D(ctkAppLauncherSettings);
  d->LauncherDir = dir;
}

QString ctkAppLauncherSettings::launcherDir() const
{
  Q_D(const ctkAppLauncherSettings);
  return d->LauncherDir;
}

bool ctkAppLauncherSettings::readSettings(const QString& fileName)
{
  Q_D(ctkAppLauncherSettings);
  const QFileInfo info(fileName);
  // QSettings treats a missing file as an empty one without an error, so the file has to be
  // checked beforehand.
  if (!info.isFile() || !info.isReadable())
  {
    return false;
  }
  QSettings settings(fileName, QSettings::IniFormat);
  settings.beginGroup("EnvironmentVariables");
  for (const QString& name : settings.childKeys())
  {
    d->EnvVars[name] = settings.value(name).toString();
  }
  settings.endGroup();

  const QStringList paths = d->readPaths(settings, "Paths");
  // A file without paths leaves the list of an earlier file in place, while one with paths
  // replaces that list as a whole.
  if (!paths.isEmpty())
  {
    d->PathsEnvVars["PATH"] = paths;
  }
  const QStringList libraryPaths = d->readPaths(settings, "LibraryPaths");
  if (!libraryPaths.isEmpty())
  {
    d->PathsEnvVars["LD_LIBRARY_PATH"] = libraryPaths;
  }
  // Keys of the [General] section are read without a group, which is why the group above must be
  // closed by now.
  const QStringList additional = settings.value("additionalPathVariables").toStringList();
  for (const QString& name : additional)
  {
    const QString variable = name.trimmed();
    if (variable.isEmpty())
    {
      continue;
    }
    const QStringList variablePaths = d->readPaths(settings, variable);
    if (!variablePaths.isEmpty())
    {
      d->PathsEnvVars[variable] = variablePaths;
    }
  }
  return settings.status() == QSettings::NoError;
}

QHash<QString, QString> ctkAppLauncherSettings::envVars(bool expand) const
{
  Q_D(const ctkAppLauncherSettings);
  if (!expand)
  {
    return d->EnvVars;
  }
  QHash<QString, QString> expanded;
  for (auto it = d->EnvVars.cbegin(); it != d->EnvVars.cend(); ++it)
  {
    expanded.insert(it.key(), d->expand(it.value()));
  }
  return expanded;
}

QHash<QString, QStringList> ctkAppLauncherSettings::pathsEnvVars(bool expand) const
{
  Q_D(const ctkAppLauncherSettings);
  if (!expand)
  {
    return d->PathsEnvVars;
  }
  QHash<QString, QStringList> expanded;
  for (auto it = d->PathsEnvVars.cbegin(); it != d->PathsEnvVars.cend(); ++it)
  {
    QStringList paths;
    for (const QString& path : it.value())
    {
      // Each entry is expanded by itself, so a variable that holds several paths still gives one
      // entry.
      paths << d->expand(path);
    }
    expanded.insert(it.key(), paths);
  }
  return expanded;
}

QString ctkAppLauncherSettings::pathSep() const
{
  return ":";
}

QString ctkAppLauncherSettings::organizationDir() const
{
#ifdef Q_OS_MACOS
  const QString domain = QCoreApplication::organizationDomain();
  if (!domain.isEmpty())
  {
    return domain;
  }
#endif
  return QCoreApplication::organizationName();
}

#include "moc_ctkAppLauncherSettings.cpp"
