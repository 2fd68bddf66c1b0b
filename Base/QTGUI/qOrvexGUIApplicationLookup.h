#ifndef qOrvexGUIApplicationLookup_h
#define qOrvexGUIApplicationLookup_h

// Not part of the library's API: what the dialogs of this library need of the GUI
// application; each is null while the running application is not the GUI application (tests
// of the dialogs run them in a core application holding a GUI IO manager).

class QMainWindow;
class QObject;
class QWidget;
class qOrvexIOManager;

namespace qOrvexGUIApplicationLookup
{
/// The running application when it is the GUI application, else null.
QObject* guiApplication();
/// The GUI application's first top-level main window; null without GUI application or window.
QMainWindow* mainWindow();
/// The viewport of the GUI application's layout manager; null while there is none.
QWidget* layoutManagerViewport();
/// The application's IO manager when it is the GUI IO manager, else null.
qOrvexIOManager* ioManager();
} // namespace qOrvexGUIApplicationLookup

#endif
