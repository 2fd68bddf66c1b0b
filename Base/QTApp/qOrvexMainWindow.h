#ifndef qOrvexMainWindow_h
#define qOrvexMainWindow_h

#include "qOrvexBaseQTAppExport.h"

#include "qOrvexIO.h"

#include "ctkErrorLogLevel.h"

#include <QMainWindow>
#include <QScopedPointer>

class ctkErrorLogWidget;
class ctkPythonConsole;
class QDockWidget;
class qOrvexMainWindowPrivate;
class qOrvexModuleSelectorToolBar;
class vtkObject;

/// The framework's application window: the module panel in a dock on the left, the view
/// layouts in the centre, the load/save, module, favourite-module, layout, mouse-mode, capture,
/// crosshair and extensions tool bars at the top, the error log in a dock, the Python console
/// (docked at the bottom or a window of its own), a status bar with the error-log button, and
/// the File, Edit, View and Help menus.
///
/// Constructing it builds the window and restores its state from the settings; it is shown by
/// the caller. A derived window passes its own private object to the protected constructor and
/// runs the private `init()` itself, so that its overrides of `init` and `setupUi` run.
class Q_ORVEX_BASE_QTAPP_EXPORT qOrvexMainWindow : public QMainWindow
{
  Q_OBJECT

public:
  typedef QMainWindow Superclass;
  explicit qOrvexMainWindow(QWidget* parent = nullptr);
  ~qOrvexMainWindow() override;

  Q_INVOKABLE qOrvexModuleSelectorToolBar* moduleSelector() const;
  /// The application's console; null when Python is disabled.
  Q_INVOKABLE ctkPythonConsole* pythonConsole() const;
  Q_INVOKABLE ctkErrorLogWidget* errorLogWidget() const;
  Q_INVOKABLE QDockWidget* errorLogDockWidget() const;

public Q_SLOTS:
  /// Selects the module named by "Modules/HomeModule".
  virtual void setHomeModuleCurrent();
  /// Puts tool bars and docks back where they were at the end of the set-up.
  virtual void restoreToolbars();

  virtual void on_FileFavoriteModulesAction_triggered();
  virtual void on_FileAddDataAction_triggered();
  virtual void on_FileLoadDataAction_triggered();
  virtual void on_FileImportSceneAction_triggered();
  virtual void on_FileLoadSceneAction_triggered();
  virtual void on_FileAddVolumeAction_triggered();
  virtual void on_FileAddTransformAction_triggered();
  virtual void on_FileSaveSceneAction_triggered();
  virtual void on_FileExitAction_triggered();
  virtual void onFileRecentLoadedActionTriggered();
  virtual void on_ODBSaveToDirectoryAction_triggered();
  virtual void on_ODBSaveToKVBAction_triggered();
  virtual void on_FileCloseSceneAction_triggered();
  virtual void on_LoadDICOMAction_triggered();
  virtual void on_EditRecordMacroAction_triggered();
  virtual void on_EditPlayMacroAction_triggered();
  virtual void on_EditUndoAction_triggered();
  virtual void on_EditRedoAction_triggered();
  virtual void on_ModuleHomeAction_triggered();

  virtual void onLayoutActionTriggered(QAction* action);
  virtual void onLayoutCompareActionTriggered(QAction* action);
  virtual void onLayoutCompareWidescreenActionTriggered(QAction* action);
  virtual void onLayoutCompareGridActionTriggered(QAction* action);
  /// The four layout requests do nothing while there is no layout manager.
  virtual void setLayout(int);
  virtual void removeAllMaximizedViewNodes();
  virtual void setLayoutNumberOfCompareViewRows(int);
  virtual void setLayoutNumberOfCompareViewColumns(int);

  virtual void onPythonConsoleToggled(bool);
  virtual void onErrorLogToggled(bool);
  virtual void on_WindowToolbarsResetToDefaultAction_triggered();
  virtual void on_EditApplicationSettingsAction_triggered();
  virtual void on_CutAction_triggered();
  virtual void on_CopyAction_triggered();
  virtual void on_PasteAction_triggered();
  virtual void on_ViewExtensionsManagerAction_triggered();
  virtual void on_ShowStatusBarAction_triggered(bool);

  /// Geometry, tool bar state and layout are written when "MainWindow/RestoreGeometry" is set or
  /// \a force is; the recent files always.
  virtual void saveGUIState(bool force = false);
  /// Reads what saveGUIState() writes, and the favourite modules and recent files.
  virtual void restoreGUIState(bool force = false);

  /// Puts the file first in the recent files (once per file location), keeps at most
  /// "RecentlyLoadedFiles/NumberToKeep" of them and stores the list.
  virtual void addFileToRecentFiles(const qOrvexIO::IOProperties& fileProperties);

  /// Rebuilds the favourite modules tool bar from "Modules/FavoriteModules".
  virtual void on_FavoriteModulesChanged();

Q_SIGNALS:
  /// Once, at the end of the first show.
  void initialWindowShown();

protected Q_SLOTS:
  virtual void onModuleLoaded(const QString& moduleName);
  virtual void onModuleAboutToBeUnloaded(const QString& moduleName);
  virtual void onNewFileLoaded(const qOrvexIO::IOProperties& fileProperties);
  virtual void onFileSaved(const qOrvexIO::IOProperties& fileProperties);
  virtual void onKivoSceneModified(vtkObject*);
  virtual void onLayoutChanged(int);
  virtual void onWarningsOrErrorsOccurred(ctkErrorLogLevel::LogLevel logLevel);
  virtual void onPythonConsoleUserInput(const QString&);
  virtual void onErrorLogDockWidgetAreaChanged(Qt::DockWidgetArea);

  void setExtensionUpdatesAvailable(bool updateAvailable);
  void onUserViewedErrorLog();

protected:
  qOrvexMainWindow(qOrvexMainWindowPrivate* pimpl, QWidget* parent);

  virtual void setupMenuActions();
  virtual void pythonConsoleInitialDisplay();
  virtual void disclaimer();

  bool eventFilter(QObject* object, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  QScopedPointer<qOrvexMainWindowPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexMainWindow);
  Q_DISABLE_COPY(qOrvexMainWindow);
};

#endif
