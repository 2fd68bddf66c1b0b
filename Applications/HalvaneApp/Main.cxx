// The Halvane program: the product style, the start-up helper around the GUI application, the
// main window titled with the product's name and version, and the event loop.

#include "qAppStyle.h"
#include "qHalvaneAppMainWindow.h"

#include "qOrvexApplication.h"
#include "qOrvexApplicationHelper.h"

#include <QScopedPointer>
#include <QSplashScreen>

namespace
{
int run(qOrvexApplication& app)
{
  // Destroyed in the reverse order: splash screen, then window, then (in main) the application.
  QScopedPointer<qHalvaneAppMainWindow> window;
  QScopedPointer<QSplashScreen> splashScreen;

  const int startup = qOrvexApplicationHelper::postInitializeApplication<qHalvaneAppMainWindow>(
    app, splashScreen, window);
  if (startup != 0)
  {
    // Modules failed to instantiate in testing mode: nothing was scheduled that would end an
    // event loop, so the run ends here with the failure.
    return startup;
  }
  if (window)
  {
    window->setWindowTitle(QString("%1 %2").arg("Halvane", "1.0.0-"));
  }
  return qOrvexApplication::exec();
}
} // namespace

int main(int argc, char* argv[])
{
  // The application takes the style over once the helper installs it.
  qOrvexApplicationHelper::preInitializeApplication(argv[0], new qAppStyle);
  qOrvexApplication app(argc, argv);
  if (app.returnCode() != -1)
  {
    return app.returnCode();
  }
  return run(app);
}
