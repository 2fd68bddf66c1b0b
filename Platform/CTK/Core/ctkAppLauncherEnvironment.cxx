/*
 * Saves variables under names that carry a launcher level, and rebuilds the environment of a given
 * level from them. Saving and lookup build their names with the same helper, so the two sides must
 * change together. Nothing is cached, as each call reads the process environment afresh.
 */
#include "ctkAppLauncherEnvironment.h"

#include <QDebug>

namespace
{
const QString LauncherPrefix = "APPLAUNCHER_";
const QString LevelVariable = "APPLAUNCHER_LEVEL";

QString savedPrefix(int level)
{
  return QString("%1%2_").arg(LauncherPrefix).arg(level);
}
} // namespace

int ctkAppLauncherEnvironment::currentLevel()
{
  bool ok = false;
  const int level = QProcessEnvironment::systemEnvironment().value(LevelVariable).toInt(&ok);
  return ok ? level : 0;
}

void ctkAppLauncherEnvironment::saveEnvironment(const QProcessEnvironment& systemEnvironment,
                                                const QStringList& variables,
                                                QProcessEnvironment& env)
{
  const QString prefix = savedPrefix(ctkAppLauncherEnvironment::currentLevel());
  for (const QString& name : variables)
  {
    if (name.startsWith(LauncherPrefix) || !systemEnvironment.contains(name))
    {
      continue;
    }
    env.insert(prefix + name, systemEnvironment.value(name));
  }
}

QProcessEnvironment ctkAppLauncherEnvironment::environment(int requestedLevel)
{
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  const QString prefix = savedPrefix(requestedLevel);
  QProcessEnvironment saved;
  bool found = false;
  for (const QString& name : system.keys())
  {
    // For level 1 the prefix is APPLAUNCHER_1_, so APPLAUNCHER_1_PATH comes back as PATH. The
    // closing underscore keeps level 1 from picking up names of level 10, and the size test drops
    // a name that would come back empty.
    if (name.startsWith(prefix) && name.size() > prefix.size())
    {
      saved.insert(name.mid(prefix.size()), system.value(name));
      found = true;
    }
  }
  if (found)
  {
    return saved;
  }
  // Reached only without a saved copy, so a copy saved for the current level wins over the live
  // variables.
  if (requestedLevel == ctkAppLauncherEnvironment::currentLevel())
  {
    QProcessEnvironment current;
    for (const QString& name : system.keys())
    {
      if (!name.startsWith(LauncherPrefix))
      {
        current.insert(name, system.value(name));
      }
    }
    return current;
  }
  qWarning() << Q_FUNC_INFO << "failed: no environment saved for level" << requestedLevel;
  return QProcessEnvironment();
}
