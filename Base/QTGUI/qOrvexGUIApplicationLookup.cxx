/*
 * Finds the GUI application's parts anew at each call and keeps no state, so a caller sees a
 * window or layout manager made since its last call. Each step is checked for null before the next
 * one, and the callers must check the result likewise.
 */
#include "qOrvexGUIApplicationLookup.h"

#include "qOrvexApplication.h"
#include "qOrvexIOManager.h"
#include "qOrvexLayoutManager.h"

#include <QMainWindow>

//-----------------------------------------------------------------------------
QObject* qOrvexGUIApplicationLookup::guiApplication()
{
  return qOrvexApplication::application();
}

//-----------------------------------------------------------------------------
QMainWindow* qOrvexGUIApplicationLookup::mainWindow()
{
  qOrvexApplication* application = qOrvexApplication::application();
  return application ? application->mainWindow() : nullptr;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexGUIApplicationLookup::layoutManagerViewport()
{
  qOrvexApplication* application = qOrvexApplication::application();
  qOrvexLayoutManager* layoutManager = application ? application->layoutManager() : nullptr;
  return layoutManager ? layoutManager->viewport() : nullptr;
}

//-----------------------------------------------------------------------------
qOrvexIOManager* qOrvexGUIApplicationLookup::ioManager()
{
  // Asked of the core application, not the GUI one, since a core application can hold a GUI IO
  // manager too.
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? qobject_cast<qOrvexIOManager*>(application->coreIOManager()) : nullptr;
}
