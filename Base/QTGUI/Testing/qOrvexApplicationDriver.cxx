// The graphical program as the tests run it: the real GUI application, started the way the
// product starts it, without a main window unless QORVEX_DRIVER_WINDOW is set. It lives in the
// tree's bin folder, so it finds the home directory, the launcher settings and the Python
// package as a build-tree run of the product does, with no environment of its own.
//
// QORVEX_DRIVER_ACTION tells what it does once constructed:
//   startup  handle the command line from a zero-delay timer, as the start-up does, and run
//            the event loop; a run the command line does not end exits with 42 (the default)
//   throw    run the event loop and throw QORVEX_DRIVER_EXCEPTION ("bad_alloc" or "runtime")
//            from an event handler
// With QORVEX_DRIVER_WINDOW set, a main window with the GUI layout manager is made first; the
// modules the layout manager is asked for are printed ("selectModule=<name>").
// The exit status is the one the product's main would return.

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace
{
/// Throws from its event handler.
class Thrower : public QObject
{
public:
  explicit Thrower(const QString& kind)
    : Kind(kind)
  {
  }

  bool event(QEvent* event) override
  {
    if (event->type() != QEvent::User)
    {
      return QObject::event(event);
    }
    if (this->Kind == "bad_alloc")
    {
      throw std::bad_alloc();
    }
    throw std::runtime_error("probe failure");
  }

private:
  QString Kind;
};
} // namespace

int main(int argc, char* argv[])
{
  // As the product's pre-initialisation does.
  QCoreApplication::setApplicationVersion("1.0.0-");
  qOrvexApplication app(argc, argv);

  QScopedPointer<QMainWindow> window;
  if (qEnvironmentVariableIsSet("QORVEX_DRIVER_WINDOW"))
  {
    window.reset(new QMainWindow);
    window->setObjectName("DriverMainWindow");
    auto* layoutManager = new qOrvexLayoutManager(new QWidget(window.data()));
    QObject::connect(layoutManager, &qOrvexLayoutManager::selectModule,
                     [](const QString& name)
                     {
                       printf("selectModule=%s\n", qPrintable(name));
                       fflush(stdout);
                     });
    app.setLayoutManager(layoutManager);
  }

  const QString action = qEnvironmentVariable("QORVEX_DRIVER_ACTION", "startup");
  if (action == "startup")
  {
    QTimer::singleShot(0, &app,
                       [&app]()
                       {
                         QMetaObject::invokeMethod(&app, "handleCommandLineArguments");
                         // Reached only when the command line did not end the run.
                         QTimer::singleShot(500, &app, []() { QCoreApplication::exit(42); });
                       });
    return qOrvexApplication::exec();
  }
  if (action == "throw")
  {
    Thrower thrower(qEnvironmentVariable("QORVEX_DRIVER_EXCEPTION"));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    // Reached only when the exception did not end the run.
    QTimer::singleShot(2000, &app, []() { QCoreApplication::exit(42); });
    return qOrvexApplication::exec();
  }
  fprintf(stderr, "unknown action %s\n", qPrintable(action));
  return EXIT_FAILURE;
}
