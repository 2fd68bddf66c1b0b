// The start-up of the application's program as the tests run it, one step per child process.
// It lives in the tree's bin folder, so it finds the home directory, the launcher settings and
// the Python package as a build-tree run of the product does.
//
// QORVEX_DRIVER_ACTION tells what it does; it prints what it finds as "key=value" lines:
//   name       pre-initialises with its invocation path (a null one when QORVEX_DRIVER_NULL_PATH
//              is set) and a proxy style when QORVEX_DRIVER_STYLE is set, then constructs a
//              plain Qt application: name, version, style and desktop-settings awareness
//   setup      pre-initialises, constructs the GUI application with the command line, writes the
//              ";"-separated lists of QORVEX_DRIVER_ADDITIONAL_PATHS and QORVEX_DRIVER_IGNORE
//              (when set) to the module settings, puts QORVEX_DRIVER_PRESET_PATHS on the search
//              paths and sets the module factories up: home, search paths, ignore list and
//              verbose flag; QORVEX_DRIVER_MODULES "register" then registers the modules,
//              "load" also instantiates and loads them, and prints which (and, for command-line
//              modules, their type and temporary folder); last, the classes of
//              ITK's registered object factories, one "itkFactory" line each, in ITK's order
//   rendering  constructs the GUI application with the command line and runs the rendering
//              check; a warning box is answered with the button QORVEX_DRIVER_ANSWER names
//              after its texts are printed

#include "qOrvexApplicationHelper.h"

#include "qOrvexApplication.h"
#include "qOrvexCLIModule.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "ctkMessageBox.h"
#include "ctkProxyStyle.h"

#include <itkObjectFactoryBase.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include <cstdio>

namespace
{
void print(const QString& key, const QString& value)
{
  printf("%s=%s\n", qPrintable(key), value.toUtf8().constData());
  fflush(stdout);
}

/// The ";"-separated list of \a name; empty entries are kept out.
QStringList listOf(const char* name)
{
  return qEnvironmentVariable(name).split(';', Qt::SkipEmptyParts);
}

int name(int argc, char* argv[])
{
  const bool nullPath = qEnvironmentVariableIsSet("QORVEX_DRIVER_NULL_PATH");
  ctkProxyStyle* style =
    qEnvironmentVariableIsSet("QORVEX_DRIVER_STYLE") ? new ctkProxyStyle : nullptr;
  qOrvexApplicationHelper::preInitializeApplication(nullPath ? nullptr : argv[0], style);
  QApplication app(argc, argv);
  print("name", QCoreApplication::applicationName());
  print("version", QCoreApplication::applicationVersion());
  print("style", QApplication::style()->metaObject()->className());
  print("desktopSettingsAware", QString::number(QGuiApplication::desktopSettingsAware()));
  print("sharedOpenGLContexts",
        QString::number(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)));
  return EXIT_SUCCESS;
}

int setup(int argc, char* argv[])
{
  qOrvexApplicationHelper::preInitializeApplication(argv[0], nullptr);
  qOrvexApplication app(argc, argv);
  if (app.returnCode() != -1)
  {
    return app.returnCode();
  }
  QSettings* settings = app.revisionUserSettings();
  if (qEnvironmentVariableIsSet("QORVEX_DRIVER_ADDITIONAL_PATHS"))
  {
    settings->setValue("Modules/AdditionalPaths", listOf("QORVEX_DRIVER_ADDITIONAL_PATHS"));
  }
  if (qEnvironmentVariableIsSet("QORVEX_DRIVER_IGNORE"))
  {
    settings->setValue("Modules/IgnoreModules", listOf("QORVEX_DRIVER_IGNORE"));
  }
  qOrvexModuleFactoryManager* manager = app.moduleManager()->factoryManager();
  for (const QString& path : listOf("QORVEX_DRIVER_PRESET_PATHS"))
  {
    manager->addSearchPath(path);
  }

  qOrvexApplicationHelper::setupModuleFactoryManager(manager);

  print("home", app.orvexHome());
  for (const QString& path : manager->searchPaths())
  {
    print("searchPath", path);
  }
  print("modulesToIgnore", manager->modulesToIgnore().join(','));
  print("verbose", QString::number(manager->isVerbose()));
  const QString steps = qEnvironmentVariable("QORVEX_DRIVER_MODULES");
  if (steps == "register" || steps == "load")
  {
    manager->registerModules();
    print("registered", manager->registeredModuleNames().join(','));
  }
  if (steps == "load")
  {
    manager->instantiateModules();
    manager->loadModules();
    print("loaded", manager->loadedModuleNames().join(','));
    // What the command-line module factories made, and from which temporary folder.
    print("temporaryPath", app.temporaryPath());
    for (const QString& name : manager->loadedModuleNames())
    {
      if (auto* module = qobject_cast<qOrvexCLIModule*>(manager->moduleInstance(name)))
      {
        print("cliModule",
              QStringList{ name, module->moduleType(), module->tempDirectory() }.join(','));
      }
    }
  }
  for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
  {
    print("itkFactory", factory->GetNameOfClass());
  }
  return EXIT_SUCCESS;
}

int rendering(int argc, char* argv[])
{
  qOrvexApplication app(argc, argv);
  if (app.returnCode() != -1)
  {
    return app.returnCode();
  }
  const QString answer = qEnvironmentVariable("QORVEX_DRIVER_ANSWER");
  // Looks for the box while it runs modally.
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout,
                   [&answer]()
                   {
                     for (QWidget* widget : QApplication::topLevelWidgets())
                     {
                       auto* box = qobject_cast<ctkMessageBox*>(widget);
                       if (!box || !box->isVisible())
                       {
                         continue;
                       }
                       print("title", box->windowTitle());
                       print("text", box->text());
                       for (const QString& line : box->detailedText().split('\n').mid(0, 3))
                       {
                         print("details", line);
                       }
                       print("icon", QString::number(box->icon()));
                       print("default", box->defaultButton()->text());
                       QAbstractButton* button =
                         box->button(answer == "Ignore" ? QMessageBox::Ignore : QMessageBox::Close);
                       if (button)
                       {
                         button->click();
                       }
                     }
                   });
  timer.start();
  print("capable", QString::number(qOrvexApplicationHelper::checkRenderingCapabilities()));
  return EXIT_SUCCESS;
}
} // namespace

int main(int argc, char* argv[])
{
  const QString action = qEnvironmentVariable("QORVEX_DRIVER_ACTION");
  if (action == "name")
  {
    return name(argc, argv);
  }
  if (action == "setup")
  {
    return setup(argc, argv);
  }
  if (action == "rendering")
  {
    return rendering(argc, argv);
  }
  fprintf(stderr, "unknown action %s\n", qPrintable(action));
  return EXIT_FAILURE;
}
