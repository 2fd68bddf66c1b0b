#ifndef ctkScopedCurrentDir_h
#define ctkScopedCurrentDir_h

#include "CTKCoreExport.h"

#include <QScopedPointer>

class QString;
class ctkScopedCurrentDirPrivate;

/// Makes \a path the process's current directory for the object's lifetime
/// and restores the previous one on destruction. GUI thread only: the whole
/// process sees the change.
class CTKCORE_EXPORT ctkScopedCurrentDir
{
public:
  explicit ctkScopedCurrentDir(const QString& path);
  ~ctkScopedCurrentDir();

  QString currentPath() const;

protected:
  QScopedPointer<ctkScopedCurrentDirPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkScopedCurrentDir);
  Q_DISABLE_COPY(ctkScopedCurrentDir);
};

#endif
