#ifndef qOrvexMainWindow_p_h
#define qOrvexMainWindow_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the API. It is shared by the main window and the windows derived
// from it, whose private classes derive from this one.
//

#include "qOrvexBaseQTAppExport.h"

#include "qOrvexMainWindow.h"

#include "ui_qOrvexMainWindow.h"

#include <QPointer>

class QToolButton;
class qOrvexLayoutManager;
class vtkKivoMessageCollection;

/// The form's members, the window's own pieces and its state. A derived window's private
/// class may replace `init`, `setupUi` and the other virtual steps.
class Q_ORVEX_BASE_QTAPP_EXPORT qOrvexMainWindowPrivate : public Ui_qOrvexMainWindow
{
  Q_DECLARE_PUBLIC(qOrvexMainWindow);

protected:
  qOrvexMainWindow* const q_ptr;

public:
  typedef qOrvexMainWindowPrivate Self;
  explicit qOrvexMainWindowPrivate(qOrvexMainWindow& object);
  virtual ~qOrvexMainWindowPrivate();

  /// Builds the window (form and extras, status bar, menu actions), captures the default tool
  /// bar state and restores the GUI state from the settings.
  virtual void init();
  virtual void setupUi(QMainWindow* mainWindow);
  virtual void setupStatusBar();

  /// The Recent menu for \a fileProperties (oldest first): newest entry on top, each enabled
  /// while its file exists, then "Clear History".
  virtual void setupRecentlyLoadedMenu(const QList<qOrvexIO::IOProperties>& fileProperties);
  /// Keeps the newest "RecentlyLoadedFiles/NumberToKeep" entries.
  virtual void filterRecentlyLoadedFileProperties();

  /// Asks before the window closes; true when it may close.
  virtual bool confirmCloseApplication();
  /// Asks before the scene is cleared; true when it may be.
  virtual bool confirmCloseScene();

  void updatePythonConsolePalette();
  void setErrorLogIconHighlighted(bool highlighted);

  void addFavoriteModule(const QString& moduleName);
  /// The stored recent files, oldest first, with absolute file names.
  static QList<qOrvexIO::IOProperties> readRecentlyLoadedFiles();
  /// Stores \a fileProperties, file names under the application home relative to it.
  static void writeRecentlyLoadedFiles(const QList<qOrvexIO::IOProperties>& fileProperties);

  /// The mouse-mode, capture and viewers tool bars get the application's logic and scene, and
  /// follow the scene; the capture tool bar also follows the active 3D view.
  void setupMouseModeToolBar();
  void setupCaptureToolBar();
  void connectCaptureToolBarToLayoutManager();
  void setupViewersToolBar();

  /// Logs why the scene could not be saved to \a fileName and, unless the application runs
  /// its tests, tells the user.
  void reportSaveFailure(const QString& fileName, vtkKivoMessageCollection* messages);

  QDockWidget* PythonConsoleDockWidget = nullptr;
  QAction* PythonConsoleToggleViewAction = nullptr;
  QDockWidget* ErrorLogDockWidget = nullptr;
  QAction* ErrorLogToggleViewAction = nullptr;
  ctkErrorLogWidget* ErrorLogWidget = nullptr;
  QToolButton* ErrorLogToolButton = nullptr;
  QToolButton* LayoutButton = nullptr;
  qOrvexModuleSelectorToolBar* ModuleSelectorToolBar = nullptr;
  QStringList FavoriteModules;
  QPointer<qOrvexLayoutManager> LayoutManager;
  QList<qOrvexIO::IOProperties> RecentlyLoadedFileProperties;
  QByteArray DefaultWindowState;
  bool WindowInitialShowCompleted = false;
  bool IsClosing = false;

private:
  Q_DISABLE_COPY(qOrvexMainWindowPrivate);
};

#endif
