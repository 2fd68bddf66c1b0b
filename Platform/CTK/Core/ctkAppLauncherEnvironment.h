#ifndef ctkAppLauncherEnvironment_h
#define ctkAppLauncherEnvironment_h

#include "CTKCoreExport.h"

#include <QProcessEnvironment>
#include <QStringList>

/// The environment an application had before a launcher changed it.
///
/// A launcher started at level N saves each variable NAME it changes as
/// APPLAUNCHER_<N>_NAME and sets APPLAUNCHER_LEVEL; an application started
/// directly is at level 0 and saves its own start-up environment the same way.
class CTKCORE_EXPORT ctkAppLauncherEnvironment
{
public:
  /// APPLAUNCHER_LEVEL of the process environment; 0 when unset or not a number.
  static int currentLevel();

  /// Inserts APPLAUNCHER_<level>_<name> into \a env for every name of
  /// \a variables that \a systemEnvironment holds (launcher variables
  /// themselves are never saved again). The caller applies \a env.
  static void saveEnvironment(const QProcessEnvironment& systemEnvironment,
                              const QStringList& variables, QProcessEnvironment& env);

  /// The saved environment of \a requestedLevel; for the current level without
  /// a saved copy, the process environment without launcher variables; else an
  /// empty environment.
  static QProcessEnvironment environment(int requestedLevel);

private:
  ctkAppLauncherEnvironment() = delete;
};

#endif
