/*
 * Looks up two things the terminology widgets share: the module logic and the settings that
 * remember the last contexts. Both lookups start from the application object and report failure as
 * null, so callers test the result before they use it.
 */
#include "qOrvexTerminologiesLogicLookup.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication.h"

#include "ctkSettingsDialog.h"

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QDebug>

//-----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic* qOrvexTerminologiesLogic(const char* caller)
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (!application)
  {
    qCritical().noquote().nospace()
      << caller << ": Terminologies logic is not found (not a Orvex core application instance)";
    return nullptr;
  }
  vtkOrvexTerminologiesModuleLogic* logic =
    vtkOrvexTerminologiesModuleLogic::SafeDownCast(application->moduleLogic("Terminologies"));
  // SafeDownCast gives null both for a missing logic and for one of another class, so one test and
  // one message cover both cases.
  if (!logic)
  {
    qCritical().noquote().nospace() << caller << ": Terminologies logic is not found";
  }
  return logic;
}

//-----------------------------------------------------------------------------
QSettings* qOrvexTerminologiesLastContextSettings()
{
  qOrvexApplication* guiApplication = qOrvexApplication::application();
  if (guiApplication && guiApplication->settingsDialog())
  {
    return guiApplication->settingsDialog()->settings();
  }
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->userSettings() : nullptr;
}
