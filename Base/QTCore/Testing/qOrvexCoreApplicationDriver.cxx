// A core-only program for the core application's tests. It builds the application from its
// command line the way the GUI application does (its own private object, a core Python manager
// set before start-up when QORVEX_DRIVER_PYTHON is set), sets the variable QORVEX_DRIVER_SETENV
// ("NAME=value") through the application, runs the Python code QORVEX_DRIVER_EXECUTE, prints
// the URLs it receives ("url=...") and then does what QORVEX_DRIVER_ACTION asks. With
// QORVEX_DRIVER_IO set it is given an IO manager that reads scenes once start-up is over,
// as the GUI application does, and prints the scene's file at the end ("sceneURL=...").
//   report         print start-up results as "key=value" lines (the default)
//   exec-quit      run the event loop and quit it normally
//   exec-terminate run the event loop and end it with terminate(QORVEX_DRIVER_CODE)
//   command-line   run the event loop and handle the command line in it, as the shell does
//   restart        restart once; the restarted process (QORVEX_DRIVER_RESTARTED set) writes
//                  its arguments to QORVEX_DRIVER_OUTPUT
// The exit status is the one main would return.

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexSceneReader.h"

#include "qOrvexCorePythonManager.h"

#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkPersonInformation.h"

#include <QFile>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace
{
class qOrvexCoreApplicationDriverPrivate : public qOrvexCoreApplicationPrivate
{
public:
  using qOrvexCoreApplicationPrivate::qOrvexCoreApplicationPrivate;

  void init() override
  {
    if (qEnvironmentVariableIsSet("QORVEX_DRIVER_PYTHON"))
    {
      this->q_ptr->setCorePythonManager(new qOrvexCorePythonManager);
    }
    qOrvexCoreApplicationPrivate::init();
  }
};

class qOrvexCoreApplicationDriver : public qOrvexCoreApplication
{
public:
  qOrvexCoreApplicationDriver(int& argc, char** argv)
    : qOrvexCoreApplication(
        new qOrvexCoreApplicationDriverPrivate(*this, new qOrvexCoreCommandOptions), argc, argv)
  {
    this->d_ptr->init();
  }

  /// Runs \a code in the application's Python manager, when it has one.
  void executePython(const QString& code)
  {
    if (qOrvexCorePythonManager* pythonManager = this->corePythonManager())
    {
      pythonManager->executeString(code);
    }
  }
};

void print(const QString& key, const QString& value)
{
  printf("%s=%s\n", qPrintable(key), qPrintable(value));
}

int report(qOrvexCoreApplication& app)
{
  print("returnCode", QString::number(app.returnCode()));
  print("name", app.applicationName());
  print("home", app.orvexHome());
  print("installed", QString::number(app.isInstalled()));
  print("userSettings", app.userSettings()->fileName());
  print("revisionSettings", app.revisionUserSettings()->fileName());
  print("defaultSettings", app.defaultSettings() ? app.defaultSettings()->fileName() : QString());
  print("temporaryPath", app.temporaryPath());
  print("cachePath", app.cachePath());
  for (int family = 0; family < 3; ++family)
  {
    const char* fontFile = app.applicationLogic()->GetFontFileName(family);
    print("font" + QString::number(family), fontFile ? fontFile : "");
  }
  print("userInformation",
        QString::fromStdString(app.applicationLogic()->GetUserInformation()->GetAsString()));
  print("testing", QString::number(app.testAttribute(qOrvexCoreApplication::TestingAttribute)));
  print("pythonDisabled",
        QString::number(app.testAttribute(qOrvexCoreApplication::PythonDisabledAttribute)));
  for (const QString& name :
       qEnvironmentVariable("QORVEX_DRIVER_ENV").split(',', Qt::SkipEmptyParts))
  {
    print("env:" + name, qEnvironmentVariable(name.toUtf8()));
  }
  // A value written now shows in the next run unless the settings are temporary.
  const QString setting = qEnvironmentVariable("QORVEX_DRIVER_SET");
  if (!setting.isEmpty())
  {
    print("previous", app.userSettings()->value(setting).toString() + "|" +
                        app.revisionUserSettings()->value(setting).toString());
    app.userSettings()->setValue(setting, "written");
    app.revisionUserSettings()->setValue(setting, "written");
    app.userSettings()->sync();
    app.revisionUserSettings()->sync();
    const QString path = app.orvexRevisionUserSettingsFilePath();
    print("afterAskingAgain", QSettings(path, QSettings::IniFormat).value(setting).toString());
  }
  return EXIT_SUCCESS;
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication::setApplicationVersion("5.5.0-driver");
  qOrvexCoreApplicationDriver app(argc, argv);
  if (qEnvironmentVariableIsSet("QORVEX_DRIVER_IO"))
  {
    auto* manager = new qOrvexCoreIOManager;
    manager->registerIO(new qOrvexSceneReader);
    app.setCoreIOManager(manager);
  }
  // A variable set once start-up is over, as a module would.
  const QString late = qEnvironmentVariable("QORVEX_DRIVER_SETENV");
  if (!late.isEmpty())
  {
    app.setEnvironmentVariable(late.section('=', 0, 0), late.section('=', 1));
  }
  const QString code = qEnvironmentVariable("QORVEX_DRIVER_EXECUTE");
  if (!code.isEmpty())
  {
    app.executePython(code);
  }
  QObject::connect(&app, &qOrvexCoreApplication::urlReceived,
                   [](const QString& url) { print("url", url); });
  const QString action = qEnvironmentVariable("QORVEX_DRIVER_ACTION", "report");
  if (action == "report")
  {
    return report(app);
  }
  if (action == "exec-quit")
  {
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return qOrvexCoreApplication::exec();
  }
  if (action == "exec-terminate")
  {
    const int code = qEnvironmentVariableIntValue("QORVEX_DRIVER_CODE");
    QTimer::singleShot(
      0, &app, [&app, code]() { QMetaObject::invokeMethod(&app, "terminate", Q_ARG(int, code)); });
    return qOrvexCoreApplication::exec();
  }
  if (action == "command-line")
  {
    QTimer::singleShot(0, &app,
                       [&app]() { QMetaObject::invokeMethod(&app, "handleCommandLineArguments"); });
    // Reached only when the command line did not end the run.
    QTimer::singleShot(500, &app, []() { QCoreApplication::exit(42); });
    const int status = qOrvexCoreApplication::exec();
    if (app.coreIOManager())
    {
      const char* url = app.kivoScene()->GetURL();
      print("sceneURL", url ? url : "");
    }
    return status;
  }
  if (action == "restart")
  {
    if (qEnvironmentVariableIsSet("QORVEX_DRIVER_RESTARTED"))
    {
      QFile output(qEnvironmentVariable("QORVEX_DRIVER_OUTPUT"));
      if (!output.open(QIODevice::WriteOnly))
      {
        return EXIT_FAILURE;
      }
      output.write(QCoreApplication::arguments().mid(1).join('\n').toUtf8());
      return EXIT_SUCCESS;
    }
    qputenv("QORVEX_DRIVER_RESTARTED", "1");
    QTimer::singleShot(0, &app, &qOrvexCoreApplication::restart);
    // Reached only when the restart did not quit this process.
    QTimer::singleShot(2000, &app, []() { QCoreApplication::exit(3); });
    return qOrvexCoreApplication::exec();
  }
  fprintf(stderr, "unknown action %s\n", qPrintable(action));
  return EXIT_FAILURE;
}
