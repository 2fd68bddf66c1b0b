// Internal to the terminology widgets: not part of the library's interface.

#ifndef qOrvexTerminologiesLogicLookup_h
#define qOrvexTerminologiesLogicLookup_h

class QSettings;
class vtkOrvexTerminologiesModuleLogic;

/// The Terminologies module logic of the running core application, asked afresh on every call.
/// Null, after a critical message that starts with \a caller, when no core application runs or
/// no logic of that class is registered under "Terminologies".
vtkOrvexTerminologiesModuleLogic* qOrvexTerminologiesLogic(const char* caller);

/// Where the last used terminology and anatomic contexts are kept: the settings of the GUI
/// application's settings dialog, else the core application's user settings; null without a
/// core application.
QSettings* qOrvexTerminologiesLastContextSettings();

#endif
