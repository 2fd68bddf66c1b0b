// The applications the tests of the module widgets run in, each with a home of its own and
// without Python. Tests that include this header link qOrvexBaseQTGUI.

#ifndef qOrvexTestingApplications_h
#define qOrvexTestingApplications_h

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexLoadableModuleFactory.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

/// Runs the test in the GUI application.
template<class Test>
int qOrvexTestingExecInGUIApplication(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

/// Runs the test outside the GUI application: in the core application (which has no settings
/// dialog) when the test is built with HALVANE_WITH_CORE_APPLICATION, else in a plain Qt
/// application (no core application at all).
template<class Test>
int qOrvexTestingExecOutsideGUIApplication(int argc, char* argv[])
{
#ifdef HALVANE_WITH_CORE_APPLICATION
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication app(argc, argv);
#else
  QApplication app(argc, argv);
#endif
  Test test;
  return QTest::qExec(&test, argc, argv);
}

/// Loads the named modules as the application shell does: the loadable-module factory over the
/// module folders under the application home (the build tree for module tests). False when one
/// of them is not loaded.
inline bool qOrvexTestingLoadModulesFromHome(const QStringList& names)
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (!application || !application->moduleManager())
  {
    return false;
  }
  qOrvexModuleFactoryManager* manager = application->moduleManager()->factoryManager();
  manager->registerFactory(new qOrvexLoadableModuleFactory);
  manager->setSearchPaths(qOrvexModuleFactoryManager::modulePaths(application->orvexHome()));
  manager->registerModules();
  manager->instantiateModules();
  return manager->loadModules(names);
}

#endif
