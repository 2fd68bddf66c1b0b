/*
 * Remembers the process's current directory, switches to another one and switches back on
 * destruction.
 */
#include "ctkScopedCurrentDir.h"

#include <QDebug>
#include <QDir>

class ctkScopedCurrentDirPrivate
{
public:
  QString SavedCurrentPath;
};

ctkScopedCurrentDir::ctkScopedCurrentDir(const QString& path)
  : d_ptr(new ctkScopedCurrentDirPrivate)
{
  Q_D(ctkScopedCurrentDir);
  // Read before the switch; if the switch fails, the destructor merely sets the directory that was
  // already current.
  d->SavedCurrentPath = QDir::currentPath();
  if (!QDir::setCurrent(path))
  {
    qWarning() << Q_FUNC_INFO << "failed: cannot change the current directory to" << path;
  }
}

ctkScopedCurrentDir::~ctkScopedCurrentDir()
{
  Q_D(ctkScopedCurrentDir);
  QDir::setCurrent(d->SavedCurrentPath);
}

QString ctkScopedCurrentDir::currentPath() const
{
  return QDir::currentPath();
}
