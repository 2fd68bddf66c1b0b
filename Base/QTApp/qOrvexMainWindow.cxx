/*
 * Builds the application's main window on top of a generated form and routes its menus, tool bars
 * and docks to the application's managers. init() creates the widgets, fills in the menu data,
 * records the default window state and last applies the saved one. Layout choices travel as
 * numbers in QAction data, which the layout slots read back. Loaded and saved files go through one
 * recent-files list that feeds both the menu and QSettings. The first show enables the views, and
 * closing asks about unsaved changes before the window state is stored.
 */
#include "qOrvexMainWindow.h"
#include "qOrvexMainWindow_p.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexApplication.h"
#include "qOrvexCommandOptions.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexIOManager.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexModuleSelectorToolBar.h"

#include "ctkErrorLogAbstractModel.h"
#include "ctkErrorLogWidget.h"
#include "ctkMessageBox.h"
#include "ctkPythonConsole.h"
#include "ctkVTKWidgetsUtils.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogic.h"

#include <vtkCollection.h>
#include <vtkNew.h>

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDockWidget>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <iostream>

namespace
{
// Gives access to the scene, the console and the file I/O, while guiApp() adds what needs the GUI
// class, such as the layout manager and the dialogs. setupUi() uses the result without a null
// test, so the application object must exist before the window is constructed.
qOrvexCoreApplication* coreApp()
{
  return qOrvexCoreApplication::application();
}

qOrvexApplication* guiApp()
{
  return qOrvexApplication::application();
}

// setupUi() registers the manager that is returned here. Callers test the result, so a layout
// request made without a manager does nothing.
qOrvexLayoutManager* applicationLayoutManager()
{
  return guiApp() ? guiApp()->layoutManager() : nullptr;
}

vtkKivoScene* applicationScene()
{
  return coreApp() ? coreApp()->kivoScene() : nullptr;
}

/// The form names the favourites slot like a by-name slot, although the application connects it
/// to the Modules settings page: the by-name step has no signal for it and says so. Only that
/// one message is kept quiet while the form connects its slots.
QtMessageHandler& previousHandler()
{
  // A Qt message handler receives no user data, so the replaced handler is kept in a static that
  // quietAboutFavoritesSlot() can reach. It stays null until setupUi() stores one.
  static QtMessageHandler handler = nullptr;
  return handler;
}

void quietAboutFavoritesSlot(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
{
  // Both texts must be present, so warnings about other by-name slots still get through. The slot
  // name is matched as plain text and has to be changed here if the slot is renamed.
  if (type == QtWarningMsg && message.contains("connectSlotsByName") &&
      message.contains("on_FavoriteModulesChanged()"))
  {
    return;
  }
  if (previousHandler())
  {
    previousHandler()(type, context, message);
  }
}

/// Presses and releases Ctrl (Command on macOS) with \a key in the focus widget, so that it
/// cuts, copies or pastes as if the user had typed the shortcut.
void postShortcutToFocusWidget(Qt::Key key)
{
  // Without a focus widget there is no target, and the request is dropped.
  QWidget* focused = QApplication::focusWidget();
  if (!focused)
  {
    return;
  }
  // Posted events wait in the event queue and reach the widget after the calling slot has
  // returned. The queue takes ownership of them, so nothing here deletes them.
  QApplication::postEvent(focused,
                          new QKeyEvent(QEvent::KeyPress, key, Qt::ControlModifier, QString()));
  QApplication::postEvent(focused,
                          new QKeyEvent(QEvent::KeyRelease, key, Qt::ControlModifier, QString()));
}

/// Two paths name one file when they are the same text or resolve to the same existing file.
bool sameFileLocation(const QString& first, const QString& second)
{
  return first == second || QFileInfo(first) == QFileInfo(second);
}

/// The question to ask before the scene's modifications are lost: \a dataQuestion when data of
/// storable nodes changed (whether or not the scene did too), \a sceneQuestion when only the
/// scene did, nothing when neither changed since they were read or saved.
QString modificationQuestion(const QString& dataQuestion, const QString& sceneQuestion)
{
  // Callers read an empty result as nothing to lose: confirmCloseScene() then agrees without
  // asking, and confirmCloseApplication() moves on to the plain exit question. A missing scene
  // gives the empty result too.
  vtkKivoScene* scene = applicationScene();
  if (scene && scene->GetStorableNodesModifiedSinceRead())
  {
    return dataQuestion;
  }
  if (scene && scene->GetModifiedSinceRead())
  {
    return sceneQuestion;
  }
  return QString();
}

/// The most recent files kept, whatever the settings file says: each is read at every start.
const int MaximumNumberOfRecentFiles = 1000;

// The settings are read at each call, so a changed limit applies at the next trim without a
// restart.
int numberOfRecentFilesToKeep()
{
  // An absent value means the General page's default; a negative one keeps nothing.
  const QVariant value = QSettings().value("RecentlyLoadedFiles/NumberToKeep");
  // An absent value gives 10, 25 gives 25, -3 gives 0 and 5000 gives 1000. Text that is not a
  // number converts to 0 and so keeps nothing either.
  return value.isValid() ? qBound(0, value.toInt(), MaximumNumberOfRecentFiles) : 10;
}
} // namespace

//-----------------------------------------------------------------------------
// qOrvexMainWindowPrivate

//-----------------------------------------------------------------------------
qOrvexMainWindowPrivate::qOrvexMainWindowPrivate(qOrvexMainWindow& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
qOrvexMainWindowPrivate::~qOrvexMainWindowPrivate() = default;

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::init()
{
  Q_Q(qOrvexMainWindow);
  this->setupUi(q);
  // Needs the error log action that setupUi() creates, so it cannot run earlier.
  // setupMenuActions() depends on setupUi() in the same way, for the icon of that action.
  this->setupStatusBar();
  q->setupMenuActions();
  // Taken once the tool bars and docks exist but before the saved state is applied, so that
  // restoreToolbars() can return to the built-in arrangement. A tool bar or dock added after this
  // point is not part of the default.
  this->DefaultWindowState = q->saveState();
  q->restoreGUIState();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::setupUi(QMainWindow* mainWindow)
{
  Q_Q(qOrvexMainWindow);

  // The filter is installed just around the form's own setup, which connects slots by name, and
  // the replaced handler is put back right after it.
  previousHandler() = qInstallMessageHandler(quietAboutFavoritesSlot);
  // The call is qualified because this class's setupUi() hides the form's. Without the
  // qualification the method would call itself without end.
  this->Ui_qOrvexMainWindow::setupUi(mainWindow);
  qInstallMessageHandler(previousHandler());

  qOrvexCoreApplication* app = coreApp();
  // These two signals feed the recent-files list. onNewFileLoaded() passes the properties on as
  // they come, while onFileSaved() picks out scene files and builds new properties for them.
  QObject::connect(app->coreIOManager(), SIGNAL(newFileLoaded(qOrvexIO::IOProperties)), q,
                   SLOT(onNewFileLoaded(qOrvexIO::IOProperties)));
  QObject::connect(app->coreIOManager(), SIGNAL(fileSaved(qOrvexIO::IOProperties)), q,
                   SLOT(onFileSaved(qOrvexIO::IOProperties)));

  // A dock's toggle action shows and hides the dock and follows its visibility by itself, so it
  // needs no slot here, just a text, a tip, a shortcut and a place in the menu.
  QAction* panelToggle = this->PanelDockWidget->toggleViewAction();
  panelToggle->setText(qOrvexMainWindow::tr("Show &Module Panel"));
  panelToggle->setToolTip(qOrvexMainWindow::tr(
    "Collapse/Expand the GUI panel and allows Orvex's viewers to occupy the entire "
    "application window"));
  panelToggle->setShortcut(QKeySequence(qOrvexMainWindow::tr("Ctrl+5")));
  this->AppearanceMenu->insertAction(this->ShowStatusBarAction, panelToggle);

  qOrvexModuleManager* moduleManager = app->moduleManager();
  if (moduleManager)
  {
    // Favourite buttons come and go with their modules: one slot adds the button once a module has
    // loaded, the other takes it away before the module is unloaded.
    QObject::connect(moduleManager, SIGNAL(moduleLoaded(QString)), q,
                     SLOT(onModuleLoaded(QString)));
    QObject::connect(moduleManager, SIGNAL(moduleAboutToBeUnloaded(QString)), q,
                     SLOT(onModuleAboutToBeUnloaded(QString)));
  }
  else
  {
    qWarning() << "No module manager is created.";
  }

  this->ModuleSelectorToolBar =
    new qOrvexModuleSelectorToolBar(qOrvexMainWindow::tr("Module Selection"), q);
  // saveState() and restoreState() recognise tool bars and docks by object name. If this name or
  // that of a dock below changes, a state saved earlier no longer applies to that widget.
  this->ModuleSelectorToolBar->setObjectName("ModuleSelectorToolBar");
  this->ModuleSelectorToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  this->ModuleSelectorToolBar->setModuleManager(moduleManager);
  q->insertToolBar(this->ModuleToolBar, this->ModuleSelectorToolBar);
  this->ModuleSelectorToolBar->stackUnder(this->ModuleToolBar);
  this->ModulePanel->setModuleManager(moduleManager);
  // Selecting a module has two effects: the panel switches to it, and the dock around the panel is
  // shown again in case the user had hidden it.
  QObject::connect(this->ModuleSelectorToolBar, SIGNAL(moduleSelected(QString)), this->ModulePanel,
                   SLOT(setModule(QString)));
  QObject::connect(this->ModuleSelectorToolBar, SIGNAL(moduleSelected(QString)),
                   this->PanelDockWidget, SLOT(show()));

  // The capture tool bar receives its scene and dialogs here. Its active 3D view has to wait for
  // connectCaptureToolBarToLayoutManager(), because the layout manager does not exist yet.
  this->setupMouseModeToolBar();
  this->setupCaptureToolBar();

  // The casts give the braced list a single element type, without which the loop could not deduce
  // it. The two tool bars deleted just below are left out of the menu.
  for (QToolBar* toolBar :
       { this->MainToolBar, static_cast<QToolBar*>(this->ModuleSelectorToolBar),
         this->ModuleToolBar, this->ViewToolBar, static_cast<QToolBar*>(this->MouseModeToolBar),
         static_cast<QToolBar*>(this->CaptureToolBar), static_cast<QToolBar*>(this->ViewersToolBar),
         this->DialogToolBar })
  {
    this->WindowToolBarsMenu->addAction(toolBar->toggleViewAction());
  }

  // The form keeps these two for designers; the running window has neither.
  for (QToolBar** toolBar : { &this->UndoRedoToolBar, &this->LayoutToolBar })
  {
    (*toolBar)->toggleViewAction()->trigger();
    // Deleted before init() records the default state, so a reset of the tool bars cannot bring
    // them back. The pointers are then cleared because the form class still declares them as
    // members.
    delete *toolBar;
    *toolBar = nullptr;
  }

  // The layout manager works inside this inner frame. The surrounding layout has zero margins, so
  // the views reach the edges of the central widget.
  auto* layoutFrame = new QFrame(this->CentralWidget);
  layoutFrame->setObjectName("CentralWidgetLayoutFrame");
  auto* centralLayout = new QHBoxLayout(this->CentralWidget);
  centralLayout->setContentsMargins(0, 0, 0, 0);
  centralLayout->addWidget(layoutFrame);
  this->LayoutManager = new qOrvexLayoutManager(layoutFrame);
  // Views are laid out once the window shows (showEvent).
  this->LayoutManager->setEnabled(false);
  this->LayoutManager->setScriptedDisplayableManagerDirectory(app->orvexHome() +
                                                              "/bin/Python/kivoDisplayableManager");
  if (qOrvexApplication* gui = guiApp())
  {
    // From here on applicationLayoutManager() can return this manager, which the layout slots,
    // showEvent() and the methods that save and restore the window state rely on.
    gui->setLayoutManager(this->LayoutManager);
  }
  // The signal reports later scene changes, so the scene that exists now is handed over directly
  // as well. The tool bar setup methods follow the same pattern.
  this->LayoutManager->setKivoScene(app->kivoScene());
  QObject::connect(app, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->LayoutManager,
                   SLOT(setKivoScene(vtkKivoScene*)));
  // Keeps the face of the layout button right however the layout was changed, from the menu, from
  // restored settings or from elsewhere.
  QObject::connect(this->LayoutManager, SIGNAL(layoutChanged(int)), q, SLOT(onLayoutChanged(int)));
  QObject::connect(this->LayoutManager, SIGNAL(selectModule(QString)), this->ModuleSelectorToolBar,
                   SLOT(selectModule(QString)));

  // Ties together what one compare layout needs: the layout action that receives the sub-menu, the
  // entries to put into it and the slot that applies the entry chosen.
  struct CompareMenu
  {
    const char* Name;
    QAction* Owner;
    QList<QAction*> Entries;
    // Holds the text made by the SLOT() macro. A misspelt slot therefore shows up as a warning at
    // run time, not as a compile error.
    const char* Slot;
  };
  const CompareMenu compareMenus[] = {
    { "CompareMenuView",
      this->ViewLayoutCompareAction,
      { this->ViewLayoutCompare_2_viewersAction, this->ViewLayoutCompare_3_viewersAction,
        this->ViewLayoutCompare_4_viewersAction, this->ViewLayoutCompare_5_viewersAction,
        this->ViewLayoutCompare_6_viewersAction, this->ViewLayoutCompare_7_viewersAction,
        this->ViewLayoutCompare_8_viewersAction },
      SLOT(onLayoutCompareActionTriggered(QAction*)) },
    { "CompareMenuWideScreen",
      this->ViewLayoutCompareWidescreenAction,
      { this->ViewLayoutCompareWidescreen_2_viewersAction,
        this->ViewLayoutCompareWidescreen_3_viewersAction,
        this->ViewLayoutCompareWidescreen_4_viewersAction,
        this->ViewLayoutCompareWidescreen_5_viewersAction,
        this->ViewLayoutCompareWidescreen_6_viewersAction,
        this->ViewLayoutCompareWidescreen_7_viewersAction,
        this->ViewLayoutCompareWidescreen_8_viewersAction },
      SLOT(onLayoutCompareWidescreenActionTriggered(QAction*)) },
    { "CompareMenuGrid",
      this->ViewLayoutCompareGridAction,
      { this->ViewLayoutCompareGrid_2x2_viewersAction,
        this->ViewLayoutCompareGrid_3x3_viewersAction,
        this->ViewLayoutCompareGrid_4x4_viewersAction },
      SLOT(onLayoutCompareGridActionTriggered(QAction*)) },
  };
  for (const CompareMenu& compare : compareMenus)
  {
    auto* menu = new QMenu(qOrvexMainWindow::tr("Select number of viewers..."), q);
    menu->setObjectName(compare.Name);
    menu->addActions(compare.Entries);
    // Having a menu also marks the action as a compare layout for onLayoutChanged(), which passes
    // over such actions.
    compare.Owner->setMenu(menu);
    // The signal hands over the chosen entry, whose data is the number of viewers stored by
    // setupMenuActions().
    QObject::connect(menu, SIGNAL(triggered(QAction*)), q, compare.Slot);
  }

  this->connectCaptureToolBarToLayoutManager();

  q->setAcceptDrops(true);

  this->LayoutButton = new QToolButton(q);
  this->LayoutButton->setText(qOrvexMainWindow::tr("Layout"));
  this->LayoutButton->setMenu(this->LayoutMenu);
  // A press opens the menu at once and does not trigger the button's own action. The default
  // action set next just lends the button its icon and text until onLayoutChanged() replaces it.
  this->LayoutButton->setPopupMode(QToolButton::InstantPopup);
  this->LayoutButton->setDefaultAction(this->ViewLayoutConventionalAction);
  QObject::connect(this->LayoutMenu, SIGNAL(triggered(QAction*)), q,
                   SLOT(onLayoutActionTriggered(QAction*)));
  this->ViewToolBar->addWidget(this->LayoutButton);
  // A tool button added through addWidget() does not follow the tool bar's button style by itself,
  // so the style signal has to be passed on to it.
  QObject::connect(this->ViewToolBar, SIGNAL(toolButtonStyleChanged(Qt::ToolButtonStyle)),
                   this->LayoutButton, SLOT(setToolButtonStyle(Qt::ToolButtonStyle)));

  this->setupViewersToolBar();

  // With application-wide shortcuts these actions also fire while another window of the
  // application is active. postShortcutToFocusWidget() fits this, since it asks the application,
  // not this window, for the focus widget.
  for (QAction* action : { this->CutAction, this->CopyAction, this->PasteAction })
  {
    action->setShortcutContext(Qt::ApplicationShortcut);
  }

  const QPair<QAction*, const char*> themeIcons[] = {
    { this->FileExitAction, "application-exit" },
    { this->EditUndoAction, "edit-undo" },
    { this->EditRedoAction, "edit-redo" },
    { this->CutAction, "edit-cut" },
    { this->CopyAction, "edit-copy" },
    { this->PasteAction, "edit-paste" },
    { this->EditApplicationSettingsAction, "preferences-system" },
    { this->ModuleHomeAction, "go-home" },
  };
  for (const auto& themeIcon : themeIcons)
  {
    // The icon from the form serves as the fallback where the desktop theme has none of that name.
    themeIcon.first->setIcon(QIcon::fromTheme(themeIcon.second, themeIcon.first->icon()));
  }

  this->ErrorLogWidget = new ctkErrorLogWidget;
  this->ErrorLogWidget->setErrorLogModel(app->errorLogModel());
  this->ErrorLogDockWidget = new QDockWidget(qOrvexMainWindow::tr("Error Log"));
  this->ErrorLogDockWidget->setObjectName("ErrorLogDockWidget");
  this->ErrorLogDockWidget->setAllowedAreas(Qt::AllDockWidgetAreas);
  this->ErrorLogDockWidget->setWidget(this->ErrorLogWidget);
  // The dock is added and then hidden, so the log starts closed unless a restored window state
  // opens it. Its toggle action is shared by the View menu, the status bar button and the
  // highlighting of the icon.
  q->addDockWidget(Qt::RightDockWidgetArea, this->ErrorLogDockWidget);
  this->ErrorLogDockWidget->hide();
  this->ErrorLogToggleViewAction = this->ErrorLogDockWidget->toggleViewAction();
  this->ErrorLogToggleViewAction->setText(qOrvexMainWindow::tr("&Error Log"));
  this->ErrorLogToggleViewAction->setToolTip(qOrvexMainWindow::tr("Show/hide Error Log window"));
  this->ErrorLogToggleViewAction->setShortcuts({ QKeySequence(qOrvexMainWindow::tr("Ctrl+0")) });
  QObject::connect(this->ErrorLogToggleViewAction, SIGNAL(toggled(bool)), q,
                   SLOT(onErrorLogToggled(bool)));
  this->ViewMenu->insertAction(this->ModuleHomeAction, this->ErrorLogToggleViewAction);
  QObject::connect(this->ErrorLogDockWidget, SIGNAL(dockLocationChanged(Qt::DockWidgetArea)), q,
                   SLOT(onErrorLogDockWidgetAreaChanged(Qt::DockWidgetArea)));
  QObject::connect(this->ErrorLogWidget, SIGNAL(userViewed()), q, SLOT(onUserViewedErrorLog()));

  ctkPythonConsole* console = app->pythonConsole();
  if (console)
  {
    // Read while the window is being built, so a change of this setting takes effect at the next
    // start. Both branches must set PythonConsoleToggleViewAction, which the common code below
    // uses without a test.
    if (QSettings().value("Python/DockableWindow", false).toBool())
    {
      this->PythonConsoleDockWidget = new QDockWidget(qOrvexMainWindow::tr("Python Console"));
      this->PythonConsoleDockWidget->setObjectName("PythonConsoleDockWidget");
      this->PythonConsoleDockWidget->setAllowedAreas(Qt::AllDockWidgetAreas);
      this->PythonConsoleDockWidget->setWidget(console);
      this->PythonConsoleToggleViewAction = this->PythonConsoleDockWidget->toggleViewAction();
      q->addDockWidget(Qt::BottomDockWidgetArea, this->PythonConsoleDockWidget);
      this->PythonConsoleDockWidget->hide();
    }
    else
    {
      console->setWindowTitle(qOrvexMainWindow::tr("Orvex Python Console"));
      console->resize(600, 280);
      console->hide();
      // A floating console has no dock to supply an action, so one is made here. It merely holds
      // the checked state: onPythonConsoleToggled() does the showing and hiding, and eventFilter()
      // unchecks the action when the console is hidden some other way.
      this->PythonConsoleToggleViewAction = new QAction("", this->ViewMenu);
      this->PythonConsoleToggleViewAction->setCheckable(true);
    }
    console->setScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sets the colours for the palette in use now. changeEvent() repeats this when the palette
    // changes.
    this->updatePythonConsolePalette();
    QObject::connect(console, SIGNAL(aboutToExecute(QString)), q,
                     SLOT(onPythonConsoleUserInput(QString)));
    QAction* toggle = this->PythonConsoleToggleViewAction;
    toggle->setText(qOrvexMainWindow::tr("&Python Console"));
    toggle->setToolTip(qOrvexMainWindow::tr("Show Python Console window for controlling the "
                                            "application's data, user interface, and internals"));
    toggle->setShortcuts({ QKeySequence(qOrvexMainWindow::tr("Ctrl+3")),
                           QKeySequence(qOrvexMainWindow::tr("Ctrl+`")) });
    toggle->setIcon(QIcon(":/python-icon.png"));
    QObject::connect(toggle, SIGNAL(toggled(bool)), q, SLOT(onPythonConsoleToggled(bool)));
    this->ViewMenu->insertAction(this->ModuleHomeAction, toggle);
    this->DialogToolBar->addAction(toggle);
  }
  else
  {
    qWarning("qOrvexMainWindowPrivate::setupUi: Failed to create Python console");
  }

  // By default the bottom dock area owns both lower corners. Giving them to the side areas lets
  // left and right docks reach down to the bottom, with bottom docks fitting between them.
  q->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  q->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::setupStatusBar()
{
  Q_Q(qOrvexMainWindow);
  this->ErrorLogToolButton = new QToolButton;
  // The button takes its icon, tip and checked state from the action and follows its changes, so
  // setErrorLogIconHighlighted() needs to touch the action alone.
  this->ErrorLogToolButton->setDefaultAction(this->ErrorLogToggleViewAction);
  q->statusBar()->addPermanentWidget(this->ErrorLogToolButton);
  QObject::connect(coreApp()->errorLogModel(), SIGNAL(entryAdded(ctkErrorLogLevel::LogLevel)), q,
                   SLOT(onWarningsOrErrorsOccurred(ctkErrorLogLevel::LogLevel)));
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::setupRecentlyLoadedMenu(
  const QList<qOrvexIO::IOProperties>& fileProperties)
{
  Q_Q(qOrvexMainWindow);
  // The menu is rebuilt completely. clear() deletes the old entries that the menu owns, so a
  // QAction taken from it must not be used after a call of this method.
  this->RecentlyLoadedMenu->setEnabled(!fileProperties.isEmpty());
  this->RecentlyLoadedMenu->clear();
  // The list runs from oldest to newest, and walking it backwards puts the newest file at the top
  // of the menu.
  for (auto it = fileProperties.crbegin(); it != fileProperties.crend(); ++it)
  {
    const QString fileName = it->value("fileName").toString();
    if (fileName.isEmpty())
    {
      continue;
    }
    QAction* action =
      this->RecentlyLoadedMenu->addAction(fileName, q, SLOT(onFileRecentLoadedActionTriggered()));
    // The full properties travel with the entry, so that onFileRecentLoadedActionTriggered() can
    // load the file again in the same way. A file that no longer exists stays listed but disabled,
    // and the test is repeated at the next rebuild.
    action->setProperty("fileParameters", *it);
    action->setEnabled(QFile::exists(fileName));
  }
  this->RecentlyLoadedMenu->addSeparator();
  QAction* clearAction = this->RecentlyLoadedMenu->addAction(
    qOrvexMainWindow::tr("Clear History"), q, SLOT(onFileRecentLoadedActionTriggered()));
  // File entries and this one share a slot, which tells them apart by the presence of this
  // property, not by its value.
  clearAction->setProperty("clearMenu", true);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::filterRecentlyLoadedFileProperties()
{
  // The oldest entries stand at the front and go first. With 12 entries and a limit of 10 the
  // first two are removed, and a limit of 0 empties the list.
  const int numberToKeep = numberOfRecentFilesToKeep();
  while (this->RecentlyLoadedFileProperties.size() > numberToKeep)
  {
    this->RecentlyLoadedFileProperties.removeFirst();
  }
}

//-----------------------------------------------------------------------------
QList<qOrvexIO::IOProperties> qOrvexMainWindowPrivate::readRecentlyLoadedFiles()
{
  QList<qOrvexIO::IOProperties> fileProperties;
  QSettings settings;
  // Returns the stored size, which is 0 when nothing has been saved yet, and the loop then does
  // not run.
  const int count = settings.beginReadArray("RecentlyLoadedFiles/RecentFiles");
  // Only the newest entries survive the trimming that follows: an edited size in the settings
  // file must not make every start read millions of entries.
  for (int i = qMax(0, count - numberOfRecentFilesToKeep()); i < count; ++i)
  {
    // With 50 stored entries and a limit of 10, i runs from 40 to 49, which keeps the order from
    // oldest to newest.
    settings.setArrayIndex(i);
    qOrvexIO::IOProperties properties = settings.value("file").toMap();
    // Undoes the conversion made by writeRecentlyLoadedFiles(). The two must stay a pair, because
    // the menu tests and loads files by the paths produced here.
    properties["fileName"] =
      coreApp()->toOrvexHomeAbsolutePath(properties.value("fileName").toString());
    fileProperties << properties;
  }
  settings.endArray();
  return fileProperties;
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::writeRecentlyLoadedFiles(
  const QList<qOrvexIO::IOProperties>& fileProperties)
{
  QSettings settings;
  // Passing the size stores it right away, so an empty list is written as size 0 and reads back as
  // empty. Entries of an earlier, longer list can remain in the settings beyond that size, where
  // readRecentlyLoadedFiles() does not look.
  settings.beginWriteArray("RecentlyLoadedFiles/RecentFiles", fileProperties.size());
  for (int i = 0; i < fileProperties.size(); ++i)
  {
    settings.setArrayIndex(i);
    // The path is changed in a copy, so the list in memory keeps the paths that the menu and the
    // duplicate test in addFileToRecentFiles() work with.
    qOrvexIO::IOProperties properties = fileProperties.at(i);
    properties["fileName"] =
      coreApp()->toOrvexHomeRelativePath(properties.value("fileName").toString());
    settings.setValue("file", properties);
  }
  settings.endArray();
}

//-----------------------------------------------------------------------------
bool qOrvexMainWindowPrivate::confirmCloseApplication()
{
  Q_Q(qOrvexMainWindow);
  const QString question = modificationQuestion(
    qOrvexMainWindow::tr("Some data have been modified. Do you want to save them before exit?"),
    qOrvexMainWindow::tr("The scene has been modified. Do you want to save it before exit?"));
  // With nothing modified there is no save to offer, and the answer of confirmExit() decides
  // alone.
  if (question.isEmpty())
  {
    return ctkMessageBox::confirmExit("MainWindow/DontConfirmExit", q);
  }
  // Without a don't-ask key the box always shows; tests answer it through the box's seam.
  auto* box = new ctkMessageBox(QMessageBox::Warning, qOrvexMainWindow::tr("Save before exit?"),
                                question, QMessageBox::NoButton, q);
  QPushButton* saveButton = box->addButton(qOrvexMainWindow::tr("Save"), QMessageBox::ActionRole);
  QPushButton* exitButton =
    box->addButton(qOrvexMainWindow::tr("Exit (discard modifications)"), QMessageBox::ActionRole);
  box->addButton(qOrvexMainWindow::tr("Cancel exit"), QMessageBox::RejectRole);
  box->exec();
  // The box has no delete-on-close attribute, so it can still be asked which button was clicked.
  // deleteLater() then frees it once control is back in the event loop.
  QAbstractButton* clicked = box->clickedButton();
  box->deleteLater();
  if (clicked == saveButton)
  {
    // Choosing Save does not lead on to the exit. The save action runs and false keeps the window
    // open, so a cancelled save cannot end in a lost scene. The user closes the window again
    // afterwards.
    this->FileSaveSceneAction->trigger();
    return false;
  }
  // Cancel exit gives false here, and so does Escape, which Qt assigns to the single button with
  // the reject role.
  return clicked == exitButton;
}

//-----------------------------------------------------------------------------
bool qOrvexMainWindowPrivate::confirmCloseScene()
{
  Q_Q(qOrvexMainWindow);
  const QString question = modificationQuestion(
    qOrvexMainWindow::tr(
      "Some data have been modified. Do you want to save them before closing the scene?"),
    qOrvexMainWindow::tr(
      "The scene has been modified. Do you want to save it before closing the scene?"));
  if (question.isEmpty())
  {
    return true;
  }
  auto* box = new ctkMessageBox(q);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(qOrvexMainWindow::tr("Save before closing scene?"));
  box->setText(question);
  // The code below reads the answer 0 as this button, so it has to remain the first custom button
  // added. With Save scene in its place, a wish to save would discard the scene.
  box->addButton(qOrvexMainWindow::tr("Close scene (discard modifications)"),
                 QMessageBox::AcceptRole);
  box->addButton(qOrvexMainWindow::tr("Save scene"), QMessageBox::RejectRole);
  box->addButton(QMessageBox::Cancel);
  box->setDontShowAgainVisible(true);
  box->setDontShowAgainSettingsKey("MainWindow/DontConfirmSceneClose");
  box->setIcon(QMessageBox::Question);
  // The box deletes itself when it closes, so the answer is kept as a plain number and the box is
  // not touched again.
  const int answer = box->exec();
  if (answer == 0)
  {
    return true;
  }
  if (answer == QMessageBox::Cancel)
  {
    return false;
  }
  // What remains is Save scene. The result of the dialog becomes the result of this method, so the
  // scene is closed after a save that returned true and kept otherwise.
  return guiApp()->ioManager()->openSaveDataDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::updatePythonConsolePalette()
{
  Q_Q(qOrvexMainWindow);
  ctkPythonConsole* console = coreApp()->pythonConsole();
  // A palette change can arrive in an application that has no console, so the method has to cope
  // with null.
  if (!console)
  {
    return;
  }
  const QPalette palette = QApplication::palette();
  console->setPromptColor(palette.color(QPalette::Highlight));
  console->setCommandTextColor(palette.color(QPalette::Link));
  console->setOutputTextColor(palette.color(QPalette::WindowText));
  // Red that stays readable on dark backgrounds too.
  const QColor windowText = q->palette().color(QPalette::Active, QPalette::WindowText);
  // Dark text implies a light background and gets the deeper red. Black text has lightness 0 and
  // gives (240, 0, 0), while white text has lightness 1 and gives the paler (255, 68, 68).
  console->setErrorTextColor(windowText.lightnessF() < 0.5 ? QColor(240, 0, 0)
                                                           : QColor(255, 68, 68));
  const QColor disabledText = palette.color(QPalette::Disabled, QPalette::WindowText);
  console->setStdinTextColor(disabledText);
  console->setWelcomeTextColor(disabledText);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::setErrorLogIconHighlighted(bool highlighted)
{
  Q_Q(qOrvexMainWindow);
  const QIcon critical = q->style()->standardIcon(QStyle::SP_MessageBoxCritical);
  if (highlighted)
  {
    this->ErrorLogToggleViewAction->setIcon(critical);
    return;
  }
  // The disabled look of the critical icon is placed into a new icon as its active pixmap, which
  // Qt also uses for the normal mode when that has none. The action thus looks grey but stays
  // enabled and can be clicked.
  QIcon greyed;
  greyed.addPixmap(critical.pixmap(QSize(32, 32), QIcon::Disabled), QIcon::Active);
  this->ErrorLogToggleViewAction->setIcon(greyed);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::addFavoriteModule(const QString& moduleName)
{
  // The position in FavoriteModules decides where the button goes, whatever the order in which
  // modules load. A name that is not in the list gives -1 and adds nothing.
  const int index = this->FavoriteModules.indexOf(moduleName);
  if (index < 0)
  {
    return;
  }
  qOrvexModuleManager* moduleManager = coreApp()->moduleManager();
  auto* module = moduleManager
                   ? qobject_cast<qOrvexAbstractModule*>(moduleManager->module(moduleName))
                   : nullptr;
  QAction* action = module ? module->action() : nullptr;
  // A module that is not loaded, or that has no action or icon, gets no button.
  // on_FavoriteModulesChanged() counts on this, as it passes names without checking that their
  // modules are there.
  if (!action || action->icon().isNull())
  {
    return;
  }
  QAction* before = nullptr;
  // Finds the first button that belongs behind the new one. With favourites A, B, C and buttons A
  // and C present, B has index 1: A gives 0 and is passed over, C gives 2, so B goes in front of
  // C. A button whose data names no favourite gives -1 and is passed over too. If none is found,
  // before stays null and insertAction() appends.
  for (QAction* present : this->ModuleToolBar->actions())
  {
    if (this->FavoriteModules.indexOf(present->data().toString()) > index)
    {
      before = present;
      break;
    }
  }
  // The action stays the module's: menus and history share it, and it must not die with the
  // tool bar.
  this->ModuleToolBar->insertAction(before, action);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::setupMouseModeToolBar()
{
  qOrvexCoreApplication* app = coreApp();
  this->MouseModeToolBar->setApplicationLogic(app->applicationLogic());
  this->MouseModeToolBar->setKivoScene(app->kivoScene());
  QObject::connect(app, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->MouseModeToolBar,
                   SLOT(setKivoScene(vtkKivoScene*)));
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::setupCaptureToolBar()
{
  qOrvexCoreApplication* app = coreApp();
  this->CaptureToolBar->setKivoScene(app->kivoScene());
  QObject::connect(app, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->CaptureToolBar,
                   SLOT(setKivoScene(vtkKivoScene*)));
  // The dialogs are opened by the GUI application's I/O manager, so without a GUI application the
  // two buttons stay unconnected.
  if (qOrvexApplication* gui = guiApp())
  {
    QObject::connect(this->CaptureToolBar, SIGNAL(screenshotButtonClicked()), gui->ioManager(),
                     SLOT(openScreenshotDialog()));
    QObject::connect(this->CaptureToolBar, SIGNAL(sceneViewButtonClicked()), gui->ioManager(),
                     SLOT(openSceneViewsDialog()));
  }
  // In a test run nobody closes popups, so they are told to time out.
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute))
  {
    this->CaptureToolBar->setPopupsTimeOut(true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::connectCaptureToolBarToLayoutManager()
{
  // Kept apart from setupCaptureToolBar() because it needs the layout manager, which setupUi()
  // creates after that call.
  QObject::connect(this->LayoutManager, SIGNAL(activeKivoThreeDViewNodeChanged(vtkKivoViewNode*)),
                   this->CaptureToolBar, SLOT(setActiveKivoThreeDViewNode(vtkKivoViewNode*)));
  this->CaptureToolBar->setActiveKivoThreeDViewNode(
    this->LayoutManager->activeKivoThreeDViewNode());
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::setupViewersToolBar()
{
  qOrvexCoreApplication* app = coreApp();
  this->ViewersToolBar->setApplicationLogic(app->applicationLogic());
  this->ViewersToolBar->setKivoScene(app->kivoScene());
  QObject::connect(app, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->ViewersToolBar,
                   SLOT(setKivoScene(vtkKivoScene*)));
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowPrivate::reportSaveFailure(const QString& fileName,
                                                vtkKivoMessageCollection* messages)
{
  Q_Q(qOrvexMainWindow);
  const QString details = QString::fromStdString(messages->GetAllMessagesAsText());
  // Logged before the test below, so that the failure is recorded in test runs too, where a modal
  // box would wait for an answer that does not come.
  qWarning() << "qOrvexMainWindow: failed to save the scene to" << fileName << details;
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute))
  {
    return;
  }
  auto* box = new ctkMessageBox(QMessageBox::Critical, qOrvexMainWindow::tr("Saving failed"),
                                qOrvexMainWindow::tr("The scene could not be saved to \"%1\".")
                                  .arg(QDir::toNativeSeparators(fileName)),
                                QMessageBox::Ok, q);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setDetailedText(details);
  box->exec();
}

//-----------------------------------------------------------------------------
// qOrvexMainWindow

//-----------------------------------------------------------------------------
qOrvexMainWindow::qOrvexMainWindow(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexMainWindowPrivate(*this))
{
  Q_D(qOrvexMainWindow);
  // Called from here and not from the private object's constructor, because the setup calls back
  // into window methods that need d_ptr to be set. The constructor that takes a ready private
  // object does not call init(), so a class that uses it has to do this itself.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexMainWindow::qOrvexMainWindow(qOrvexMainWindowPrivate* pimpl, QWidget* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
}

//-----------------------------------------------------------------------------
qOrvexMainWindow::~qOrvexMainWindow()
{
  Q_D(qOrvexMainWindow);
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    // Clears the background, foreground and label volume of the slice views, so their composite
    // nodes do not go on naming volumes after the window has gone. The tests cover a missing list,
    // an item of another type and a logic without a composite node.
    vtkCollection* sliceLogics = layoutManager->kivoSliceLogics();
    for (int i = 0; sliceLogics && i < sliceLogics->GetNumberOfItems(); ++i)
    {
      auto* sliceLogic = vtkKivoSliceLogic::SafeDownCast(sliceLogics->GetItemAsObject(i));
      vtkKivoSliceCompositeNode* composite =
        sliceLogic ? sliceLogic->GetSliceCompositeNode() : nullptr;
      if (composite)
      {
        composite->SetBackgroundVolumeID(nullptr);
        composite->SetForegroundVolumeID(nullptr);
        composite->SetLabelVolumeID(nullptr);
      }
    }
  }
  // The console is the application's: a docked one leaves the dock before the window goes.
  if (d->PythonConsoleDockWidget && d->PythonConsoleDockWidget->widget())
  {
    // A dock deletes its child widgets along with itself, so the console must lose its parent
    // here, or the application would be left with a deleted widget. A floating console has no dock
    // and does not come this way.
    QWidget* console = d->PythonConsoleDockWidget->widget();
    console->hide();
    console->setParent(nullptr);
  }
}

//-----------------------------------------------------------------------------
qOrvexModuleSelectorToolBar* qOrvexMainWindow::moduleSelector() const
{
  Q_D(const qOrvexMainWindow);
  return d->ModuleSelectorToolBar;
}

//-----------------------------------------------------------------------------
ctkPythonConsole* qOrvexMainWindow::pythonConsole() const
{
  return coreApp()->pythonConsole();
}

//-----------------------------------------------------------------------------
ctkErrorLogWidget* qOrvexMainWindow::errorLogWidget() const
{
  Q_D(const qOrvexMainWindow);
  return d->ErrorLogWidget;
}

//-----------------------------------------------------------------------------
QDockWidget* qOrvexMainWindow::errorLogDockWidget() const
{
  Q_D(const qOrvexMainWindow);
  return d->ErrorLogDockWidget;
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::setupMenuActions()
{
  Q_D(qOrvexMainWindow);
  // Each action carries the number that setLayout() hands to the layout manager.
  // onLayoutActionTriggered() reads it to switch the layout, and onLayoutChanged() compares it to
  // find the action of a reported layout, so a number must not appear twice in this table.
  const QPair<QAction*, int> layouts[] = {
    { d->ViewLayoutConventionalAction, 2 },
    { d->ViewLayoutFourUpAction, 3 },
    { d->ViewLayoutDual3DAction, 15 },
    { d->ViewLayoutOneUp3DAction, 4 },
    { d->ViewLayout3DTableAction, 35 },
    { d->ViewLayoutOneUpRedSliceAction, 6 },
    { d->ViewLayoutOneUpYellowSliceAction, 7 },
    { d->ViewLayoutOneUpGreenSliceAction, 8 },
    { d->ViewLayoutTabbed3DAction, 9 },
    { d->ViewLayoutTabbedSliceAction, 10 },
    { d->ViewLayoutCompareAction, 12 },
    { d->ViewLayoutCompareWidescreenAction, 17 },
    { d->ViewLayoutTwoOverTwoAction, 27 },
    { d->ViewLayoutConventionalWidescreenAction, 16 },
    { d->ViewLayoutTriple3DAction, 19 },
    { d->ViewLayoutThreeOverThreeAction, 21 },
    { d->ViewLayoutFourOverFourAction, 22 },
    { d->ViewLayoutCompareGridAction, 23 },
    { d->ViewLayoutSideBySideAction, 29 },
    { d->ViewLayoutFourByThreeSliceAction, 30 },
    { d->ViewLayoutFourByTwoSliceAction, 31 },
    { d->ViewLayoutFiveByTwoSliceAction, 32 },
    { d->ViewLayoutThreeByThreeSliceAction, 33 },
    { d->ViewLayoutDualMonitorFourUpViewAction, 42 },
    { d->ViewLayoutOneUpPlotAction, 39 },
    { d->ViewLayoutFourUpPlotAction, 37 },
    { d->ViewLayoutConventionalPlotAction, 36 },
    { d->ViewLayoutThreeOverThreePlotAction, 40 },
    { d->ViewLayoutFourUpTableAction, 34 },
    { d->ViewLayoutFourUpPlotTableAction, 38 },
  };
  for (const auto& layout : layouts)
  {
    layout.first->setData(layout.second);
  }
  const QList<QAction*> compareViewers[] = {
    { d->ViewLayoutCompare_2_viewersAction, d->ViewLayoutCompare_3_viewersAction,
      d->ViewLayoutCompare_4_viewersAction, d->ViewLayoutCompare_5_viewersAction,
      d->ViewLayoutCompare_6_viewersAction, d->ViewLayoutCompare_7_viewersAction,
      d->ViewLayoutCompare_8_viewersAction },
    { d->ViewLayoutCompareWidescreen_2_viewersAction,
      d->ViewLayoutCompareWidescreen_3_viewersAction,
      d->ViewLayoutCompareWidescreen_4_viewersAction,
      d->ViewLayoutCompareWidescreen_5_viewersAction,
      d->ViewLayoutCompareWidescreen_6_viewersAction,
      d->ViewLayoutCompareWidescreen_7_viewersAction,
      d->ViewLayoutCompareWidescreen_8_viewersAction },
  };
  for (const QList<QAction*>& viewers : compareViewers)
  {
    for (int i = 0; i < viewers.size(); ++i)
    {
      // The lists are in ascending order, so the index gives the number of viewers: i = 0 is the
      // entry for 2 and i = 6 the entry for 8. Reordering a list would make its entries open the
      // wrong number of views.
      viewers.at(i)->setData(i + 2);
    }
  }
  // In the grid menu one number stands for both rows and columns, so 3 means three by three.
  d->ViewLayoutCompareGrid_2x2_viewersAction->setData(2);
  d->ViewLayoutCompareGrid_3x3_viewersAction->setData(3);
  d->ViewLayoutCompareGrid_4x4_viewersAction->setData(4);

  d->setErrorLogIconHighlighted(false);
  if (ctkPythonConsole* console = this->pythonConsole())
  {
    // Lets eventFilter() notice that the console was hidden without the use of its menu entry.
    console->installEventFilter(this);
  }
  d->ViewExtensionsManagerAction->setVisible(false);
}

//-----------------------------------------------------------------------------
// GUI state, first show and closing

//-----------------------------------------------------------------------------
void qOrvexMainWindow::restoreGUIState(bool force)
{
  Q_D(qOrvexMainWindow);
  QSettings settings;
  settings.beginGroup("MainWindow");
  this->setToolButtonStyle(settings.value("ShowToolButtonText").toBool()
                             ? Qt::ToolButtonTextUnderIcon
                             : Qt::ToolButtonIconOnly);
  // Geometry, tool bar arrangement and layout return if the setting asks for it or the caller
  // forces it. Button style, favourites and recent files are read in either case.
  if (settings.value("RestoreGeometry", false).toBool() || force)
  {
    this->restoreGeometry(settings.value("geometry").toByteArray());
    this->restoreState(settings.value("windowState").toByteArray());
    if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
    {
      layoutManager->setLayout(settings.value("layout").toInt());
    }
  }
  // The keys read after this are complete ones. With the group still open, the favourites would be
  // looked up below MainWindow/ and not be found.
  settings.endGroup();
  // Just the names are read at this point. The buttons follow from onModuleLoaded() as the modules
  // arrive.
  d->FavoriteModules << settings.value("Modules/FavoriteModules").toStringList();

  d->RecentlyLoadedFileProperties << d->readRecentlyLoadedFiles();
  d->filterRecentlyLoadedFileProperties();
  d->setupRecentlyLoadedMenu(d->RecentlyLoadedFileProperties);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::saveGUIState(bool force)
{
  Q_D(qOrvexMainWindow);
  QSettings settings;
  settings.beginGroup("MainWindow");
  // The same condition as in restoreGUIState(). When it does not hold, the geometry stored earlier
  // is left as it is.
  if (settings.value("RestoreGeometry", false).toBool() || force)
  {
    settings.setValue("geometry", this->saveGeometry());
    settings.setValue("windowState", this->saveState());
    if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
    {
      settings.setValue("layout", layoutManager->layout());
    }
  }
  settings.endGroup();
  // Runs whether or not the geometry was stored, so the recent files, including a list that was
  // just cleared, are kept for the next start.
  d->writeRecentlyLoadedFiles(d->RecentlyLoadedFileProperties);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::restoreToolbars()
{
  Q_D(qOrvexMainWindow);
  // Goes back to the state recorded by init(). That state covers docks as well as tool bars, so
  // the positions and visibility of the docks are reset too.
  this->restoreState(d->DefaultWindowState);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_WindowToolbarsResetToDefaultAction_triggered()
{
  this->restoreToolbars();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::setHomeModuleCurrent()
{
  Q_D(qOrvexMainWindow);
  d->ModuleSelectorToolBar->selectModule(QSettings().value("Modules/HomeModule").toString());
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_ShowStatusBarAction_triggered(bool toggled)
{
  this->statusBar()->setVisible(toggled);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onPythonConsoleToggled(bool toggled)
{
  Q_D(qOrvexMainWindow);
  ctkPythonConsole* console = this->pythonConsole();
  if (!console)
  {
    qCritical().noquote() << QString(Q_FUNC_INFO) + " failed: python console is not available";
    return;
  }
  // A docked console uses the dock's own toggle action, which already hides the dock. Just opening
  // it needs work here: the dock comes to the front and the text area takes the focus, so the user
  // can type at once.
  if (d->PythonConsoleDockWidget)
  {
    if (toggled)
    {
      d->PythonConsoleDockWidget->show();
      d->PythonConsoleDockWidget->activateWindow();
      d->PythonConsoleDockWidget->raise();
      if (auto* textEdit = console->findChild<QTextEdit*>())
      {
        textEdit->setFocus(Qt::OtherFocusReason);
      }
    }
    return;
  }
  // The floating console's action does nothing by itself, so this slot handles both directions.
  if (toggled)
  {
    console->show();
    console->activateWindow();
    console->raise();
  }
  else
  {
    console->hide();
  }
}

//-----------------------------------------------------------------------------
bool qOrvexMainWindow::eventFilter(QObject* object, QEvent* event)
{
  Q_D(qOrvexMainWindow);
  if (object == this->pythonConsole() && event->type() == QEvent::Hide &&
      d->PythonConsoleToggleViewAction)
  {
    // The console was closed some other way (its title bar): only the entry follows.
    const bool wasBlocked = d->PythonConsoleToggleViewAction->blockSignals(true);
    // Signals are blocked so that the change does not run onPythonConsoleToggled() for a console
    // that is already being hidden. Afterwards the former blocking state returns, in case signals
    // were blocked before.
    d->PythonConsoleToggleViewAction->setChecked(false);
    d->PythonConsoleToggleViewAction->blockSignals(wasBlocked);
  }
  // The event is handed on, so the filter watches the console without swallowing what it receives.
  return this->Superclass::eventFilter(object, event);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::pythonConsoleInitialDisplay()
{
  Q_D(qOrvexMainWindow);
  qOrvexApplication* app = guiApp();
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute) ||
      !app || !app->commandOptions()->showPythonConsole())
  {
    return;
  }
  if (d->PythonConsoleDockWidget)
  {
    d->PythonConsoleDockWidget->show();
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onPythonConsoleUserInput(const QString& input)
{
  if (!input.isEmpty())
  {
    // The input is an argument and not the format, so percent signs in Python code are printed as
    // they are. The temporary byte array lives until the call has returned, which keeps
    // constData() valid.
    qDebug("Python console user input: %s", input.toLocal8Bit().constData());
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::changeEvent(QEvent* event)
{
  Q_D(qOrvexMainWindow);
  if (event->type() == QEvent::PaletteChange)
  {
    // The console's colours are computed from the palette and set one by one, so they have to be
    // worked out again when a theme switch changes the palette.
    d->updatePythonConsolePalette();
  }
  // The base class keeps the window's own state (title, activation, style) in step too.
  this->Superclass::changeEvent(event);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onErrorLogToggled(bool toggled)
{
  Q_D(qOrvexMainWindow);
  // Hiding is left to the dock's own toggle action. Opening counts as having seen the log: the
  // dock comes to the front, the table takes the focus and the highlight is cleared.
  if (!toggled)
  {
    return;
  }
  d->ErrorLogDockWidget->show();
  d->ErrorLogDockWidget->activateWindow();
  d->ErrorLogDockWidget->raise();
  if (auto* table = d->ErrorLogDockWidget->findChild<QTableView*>())
  {
    table->setFocus(Qt::OtherFocusReason);
  }
  d->setErrorLogIconHighlighted(false);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onErrorLogDockWidgetAreaChanged(Qt::DockWidgetArea area)
{
  Q_D(qOrvexMainWindow);
  // Side areas are narrow and tall, so the log is laid out vertically there, and horizontally in
  // the wide top and bottom areas. With another value, the orientation stays as it was.
  switch (area)
  {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
      d->ErrorLogWidget->setLayoutOrientation(Qt::Vertical);
      break;
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
      d->ErrorLogWidget->setLayoutOrientation(Qt::Horizontal);
      break;
    default:
      break;
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onWarningsOrErrorsOccurred(ctkErrorLogLevel::LogLevel logLevel)
{
  Q_D(qOrvexMainWindow);
  // Entries up to the Info level leave the icon alone. A highlight stays until the log is opened
  // or the log widget reports that the user has viewed it.
  if (logLevel > ctkErrorLogLevel::Info)
  {
    d->setErrorLogIconHighlighted(true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onUserViewedErrorLog()
{
  Q_D(qOrvexMainWindow);
  d->setErrorLogIconHighlighted(false);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::setExtensionUpdatesAvailable(bool updateAvailable)
{
  Q_UNUSED(updateAvailable);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::showEvent(QShowEvent* event)
{
  Q_D(qOrvexMainWindow);
  this->Superclass::showEvent(event);
  // A window that was hidden gets a further show event when it returns, but the steps below belong
  // to the first one. The flag is set before they run, so a show event that arrives meanwhile does
  // not start them again.
  if (d->WindowInitialShowCompleted)
  {
    return;
  }
  d->WindowInitialShowCompleted = true;
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    layoutManager->setEnabled(true);
    layoutManager->refresh();
  }
  this->disclaimer();
  this->pythonConsoleInitialDisplay();
  // Sent after the views have been refreshed and a requested console has been opened. The
  // disclaimer has merely been queued by then and is not on screen yet.
  emit this->initialWindowShown();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::disclaimer()
{
  qOrvexCoreApplication* app = coreApp();
  // A run driven by tests, by Python code or by a script would stop at a modal box, so none is
  // created for it.
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute) ||
      !app->coreCommandOptions()->pythonCode().isEmpty() ||
      !app->coreCommandOptions()->pythonScript().isEmpty())
  {
    return;
  }
  const QString message =
    QString("Thank you for using %1!<br><br>This software is not intended for clinical use.")
      .arg(QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion());
  auto* box = new ctkMessageBox(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setText(message);
  box->setIcon(QMessageBox::Information);
  box->setDontShowAgainSettingsKey("MainWindow/DontShowDisclaimerMessage");
  // exec() does not return until the box is closed. The zero timer starts it from the event loop,
  // after the show event has been dealt with, so showEvent() is not held up. If the window is
  // destroyed first, the box goes with it as its child and the call is dropped.
  QTimer::singleShot(0, box, SLOT(exec()));
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::closeEvent(QCloseEvent* event)
{
  Q_D(qOrvexMainWindow);
  if (d->IsClosing)
  {
    // The windows closed by an accepted close pass without a second question.
    return;
  }
  d->IsClosing = true;
  if (!d->confirmCloseApplication())
  {
    // ignore() keeps the window open. The flag is reset so that the next attempt asks again,
    // whereas after an accepted close it stays set.
    event->ignore();
    d->IsClosing = false;
    return;
  }
  // The current module runs its exit steps before anything closes.
  d->ModuleSelectorToolBar->selectModule(QString());
  // Saved while the window and its docks are still open, so the stored state is the arrangement
  // the user had.
  this->saveGUIState();
  event->accept();
  // Delayed until this close event is finished, so that the other windows close from the event
  // loop and not from inside the handler.
  QTimer::singleShot(0, qApp, []() { QApplication::closeAllWindows(); });
}

//-----------------------------------------------------------------------------
// File and edit actions

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileAddDataAction_triggered()
{
  // The form connects slots of this kind by name: "on_", the object name of the action, then the
  // signal. Renaming the slot or the action breaks the link without a compile error.
  guiApp()->ioManager()->openAddDataDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileLoadDataAction_triggered()
{
  guiApp()->ioManager()->openAddDataDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileImportSceneAction_triggered()
{
  guiApp()->ioManager()->openAddSceneDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileLoadSceneAction_triggered()
{
  guiApp()->ioManager()->openLoadSceneDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileAddVolumeAction_triggered()
{
  guiApp()->ioManager()->openAddVolumesDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileAddTransformAction_triggered()
{
  guiApp()->ioManager()->openAddTransformDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileSaveSceneAction_triggered()
{
  // Also reached from confirmCloseApplication(), which triggers the action when the user chooses
  // to save before the exit.
  guiApp()->ioManager()->openSaveDataDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileExitAction_triggered()
{
  // Goes through closeEvent(), so leaving by the menu asks the same questions as closing the
  // window.
  this->close();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onFileRecentLoadedActionTriggered()
{
  Q_D(qOrvexMainWindow);
  auto* action = qobject_cast<QAction*>(this->sender());
  if (!action)
  {
    return;
  }
  if (action->property("clearMenu").isValid())
  {
    d->RecentlyLoadedFileProperties.clear();
    // Rebuilding the menu deletes its old entries, the one that was clicked included, so action
    // must not be used after this. The settings still hold the old list until the next write, when
    // a file is added or the window state is saved.
    d->setupRecentlyLoadedMenu(d->RecentlyLoadedFileProperties);
    return;
  }
  // Copied out of the entry before the load starts. If newFileLoaded arrives during loadNodes(),
  // the menu is rebuilt and the entry deleted, while this copy stays valid.
  const qOrvexIO::IOProperties properties = action->property("fileParameters").toMap();
  const QString fileType = properties.value("fileType").toString();
  vtkNew<vtkKivoMessageCollection> messages;
  const bool success =
    coreApp()->coreIOManager()->loadNodes(fileType, properties, nullptr, messages);
  qOrvexIOManager::showLoadNodesResultDialog(success, messages);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_ODBSaveToDirectoryAction_triggered()
{
  Q_D(qOrvexMainWindow);
  qOrvexCoreApplication* app = coreApp();
  const QString directory = QFileDialog::getExistingDirectory(
    this, tr("Orvex Data Bundle Directory (Select Empty Directory)"), app->temporaryPath(),
    QFileDialog::ShowDirsOnly);
  if (directory.isEmpty())
  {
    std::cout << "No directory name chosen!" << std::endl;
    return;
  }
  // Writing into a folder that holds other files mixes the scene with them; ask first.
  if (!QDir(directory).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
  {
    // Hidden files count as content as well. An answer other than Save, closing the box included,
    // returns before anything is written.
    ctkMessageBox box(QMessageBox::Question, tr("Save Scene To Directory"),
                      tr("The directory \"%1\" is not empty. Save the scene into it anyway?")
                        .arg(QDir::toNativeSeparators(directory)),
                      QMessageBox::Save | QMessageBox::Cancel, this);
    if (box.exec() != QMessageBox::Save)
    {
      return;
    }
  }
  qOrvexIO::IOProperties properties;
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    // A picture of the view area goes along with the scene. Without a layout manager the property
    // is simply left out.
    properties["screenShot"] = ctk::grabVTKWidget(layoutManager->viewport());
  }
  properties["fileName"] = directory;
  vtkNew<vtkKivoMessageCollection> messages;
  // A directory and a .kvb file are both saved as "SceneFile", and it is the path in fileName that
  // differs between the two actions.
  if (!app->coreIOManager()->saveNodes("SceneFile", properties, messages, app->kivoScene()))
  {
    d->reportSaveFailure(directory, messages);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_ODBSaveToKVBAction_triggered()
{
  Q_D(qOrvexMainWindow);
  qOrvexCoreApplication* app = coreApp();
  QString fileName = QFileDialog::getSaveFileName(this, tr("Save Data Bundle File"), QString(),
                                                  tr("Kivo Bundle (*.kvb)"));
  if (fileName.isEmpty())
  {
    return;
  }
  if (!fileName.endsWith(".kvb", Qt::CaseInsensitive))
  {
    // A name typed without the ending receives it, so scan becomes scan.kvb. The test ignores
    // case, so scan.KVB stays as typed.
    fileName += ".kvb";
  }
  qOrvexIO::IOProperties properties;
  properties["fileName"] = fileName;
  vtkNew<vtkKivoMessageCollection> messages;
  if (!app->coreIOManager()->saveNodes("SceneFile", properties, messages, app->kivoScene()))
  {
    d->reportSaveFailure(fileName, messages);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileCloseSceneAction_triggered()
{
  Q_D(qOrvexMainWindow);
  // False covers both a cancelled question and a save dialog that did not return true. In either
  // case the scene stays as it is.
  if (!d->confirmCloseScene())
  {
    return;
  }
  qDebug() << "Close main Kivo scene";
  vtkKivoScene* scene = applicationScene();
  scene->Clear(0);
  // Clears the location too, so the emptied scene does not go on carrying that of the scene just
  // closed.
  scene->SetURL("");
  coreApp()->coreIOManager()->setDefaultSceneFileType(tr("Kivo Scene") + " (.kivo)");
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_EditRecordMacroAction_triggered() {}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_EditPlayMacroAction_triggered() {}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_ViewExtensionsManagerAction_triggered() {}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onKivoSceneModified(vtkObject*) {}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_EditUndoAction_triggered()
{
  applicationScene()->Undo();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_EditRedoAction_triggered()
{
  applicationScene()->Redo();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_CutAction_triggered()
{
  // The action knows nothing about text or selections. The focus widget receives the key press and
  // cuts in its own way, and copy and paste work alike.
  postShortcutToFocusWidget(Qt::Key_X);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_CopyAction_triggered()
{
  postShortcutToFocusWidget(Qt::Key_C);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_PasteAction_triggered()
{
  postShortcutToFocusWidget(Qt::Key_V);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_EditApplicationSettingsAction_triggered()
{
  guiApp()->openSettingsDialog();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::addFileToRecentFiles(const qOrvexIO::IOProperties& fileProperties)
{
  Q_D(qOrvexMainWindow);
  const QString fileName = fileProperties.value("fileName").toString();
  if (fileName.isEmpty())
  {
    return;
  }
  QMutableListIterator<qOrvexIO::IOProperties> it(d->RecentlyLoadedFileProperties);
  while (it.hasNext())
  {
    // The old entry is removed and the new one appended, so a file opened again moves to the
    // newest place: a, b, c followed by a becomes b, c, a. The entry then also carries the
    // properties of the latest load.
    if (sameFileLocation(it.next().value("fileName").toString(), fileName))
    {
      it.remove();
    }
  }
  d->RecentlyLoadedFileProperties << fileProperties;
  d->filterRecentlyLoadedFileProperties();
  d->setupRecentlyLoadedMenu(d->RecentlyLoadedFileProperties);
  // Written at once and not just when the window closes, so the stored list does not depend on a
  // regular exit.
  d->writeRecentlyLoadedFiles(d->RecentlyLoadedFileProperties);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onNewFileLoaded(const qOrvexIO::IOProperties& fileProperties)
{
  this->addFileToRecentFiles(fileProperties);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onFileSaved(const qOrvexIO::IOProperties& fileProperties)
{
  const QString fileName = fileProperties.value("fileName").toString();
  if (fileName.isEmpty())
  {
    return;
  }
  // Only scene files and bundles are remembered after a save. Other paths, such as a data file or
  // a directory without one of these endings, are passed over.
  if (fileName.endsWith(".kivo", Qt::CaseInsensitive) ||
      fileName.endsWith(".kvb", Qt::CaseInsensitive))
  {
    // Starts from an empty map, so options that applied to the save are not carried over. The
    // scene file type is what loadNodes() receives when the entry is chosen later.
    qOrvexIO::IOProperties properties;
    properties["fileName"] = fileName;
    properties["fileType"] = QString("SceneFile");
    this->addFileToRecentFiles(properties);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
  // The I/O manager decides what may be dropped. Qt delivers this event and the drop itself
  // because setupUi() switched on setAcceptDrops().
  guiApp()->ioManager()->dragEnterEvent(event);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::dropEvent(QDropEvent* event)
{
  guiApp()->ioManager()->dropEvent(event);
}

//-----------------------------------------------------------------------------
// Modules and layouts

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FileFavoriteModulesAction_triggered()
{
  // The page name is translated in the context of qOrvexApplication. tr() would search the context
  // of this window and could yield a different text in a translated interface.
  guiApp()->openSettingsDialog(QCoreApplication::translate("qOrvexApplication", "Modules"));
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_ModuleHomeAction_triggered()
{
  this->setHomeModuleCurrent();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_LoadDICOMAction_triggered()
{
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    layoutManager->setCurrentModule("DICOM");
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::setLayout(int layout)
{
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    // Without a layout manager the call does nothing. The three methods that follow keep the same
    // rule, so the slots need no test of their own.
    layoutManager->setLayout(layout);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::removeAllMaximizedViewNodes()
{
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    layoutManager->removeAllMaximizedViewNodes();
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::setLayoutNumberOfCompareViewRows(int count)
{
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    layoutManager->setLayoutNumberOfCompareViewRows(count);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::setLayoutNumberOfCompareViewColumns(int count)
{
  if (qOrvexLayoutManager* layoutManager = applicationLayoutManager())
  {
    layoutManager->setLayoutNumberOfCompareViewColumns(count);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onLayoutActionTriggered(QAction* action)
{
  Q_D(qOrvexMainWindow);
  bool topLevel = false;
  for (QAction* entry : d->LayoutMenu->actions())
  {
    if (entry->text() == action->text())
    {
      topLevel = true;
      break;
    }
  }
  // The menu also reports the entries of its compare sub-menus, handled by their own slots.
  if (!topLevel || action->data().isNull())
  {
    // Without this return, the number of viewers in a sub-menu entry would be taken for a layout
    // number: the entry for 3 viewers carries 3, which is also the number of the four-up layout.
    return;
  }
  this->setLayout(action->data().toInt());
  this->removeAllMaximizedViewNodes();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onLayoutCompareActionTriggered(QAction* action)
{
  Q_D(qOrvexMainWindow);
  // The layout number comes from the action that owns the sub-menu, the number of viewers from the
  // entry clicked. The layout is switched first and the count applied to it afterwards, here as
  // rows.
  this->setLayout(d->ViewLayoutCompareAction->data().toInt());
  this->removeAllMaximizedViewNodes();
  this->setLayoutNumberOfCompareViewRows(action->data().toInt());
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onLayoutCompareWidescreenActionTriggered(QAction* action)
{
  Q_D(qOrvexMainWindow);
  this->setLayout(d->ViewLayoutCompareWidescreenAction->data().toInt());
  this->removeAllMaximizedViewNodes();
  // In the widescreen layout the viewers are counted as columns, so this is the step that differs
  // from the slot above.
  this->setLayoutNumberOfCompareViewColumns(action->data().toInt());
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onLayoutCompareGridActionTriggered(QAction* action)
{
  Q_D(qOrvexMainWindow);
  this->setLayout(d->ViewLayoutCompareGridAction->data().toInt());
  this->removeAllMaximizedViewNodes();
  // The same number goes to rows and columns, so the entry with 3 gives a grid of nine cells.
  this->setLayoutNumberOfCompareViewRows(action->data().toInt());
  this->setLayoutNumberOfCompareViewColumns(action->data().toInt());
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onLayoutChanged(int layout)
{
  Q_D(qOrvexMainWindow);
  for (QAction* action : d->LayoutMenu->actions())
  {
    // Compare layouts own sub-menus: the button keeps the face of the layout shown before.
    if (!action->menu() && !action->data().isNull() && action->data().toInt() == layout)
    {
      // Changes the icon and text of the button without triggering the action, so no layout
      // request goes back to the manager that has just reported the change.
      d->LayoutButton->setDefaultAction(action);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::on_FavoriteModulesChanged()
{
  Q_D(qOrvexMainWindow);
  // Read from the settings again, so the new list has to be stored there before this slot is
  // called.
  d->FavoriteModules = QSettings().value("Modules/FavoriteModules").toStringList();
  // Takes the actions off the bar without deleting them, as they belong to their modules. Adding
  // them again one by one gives the new order, and a favourite whose module is not loaded yet
  // follows through onModuleLoaded().
  d->ModuleToolBar->clear();
  for (const QString& name : d->FavoriteModules)
  {
    d->addFavoriteModule(name);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onModuleLoaded(const QString& moduleName)
{
  Q_D(qOrvexMainWindow);
  if (d->FavoriteModules.contains(moduleName))
  {
    d->addFavoriteModule(moduleName);
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindow::onModuleAboutToBeUnloaded(const QString& moduleName)
{
  Q_D(qOrvexMainWindow);
  if (d->ModuleSelectorToolBar->selectedModule() == moduleName)
  {
    // The module is deselected while it is still loaded, so it is no longer the current one when
    // it goes.
    d->ModuleSelectorToolBar->selectModule(QString());
  }
  // actions() returns a list of its own and the loop ends at the first match, so removing a button
  // does not disturb the iteration. removeAction() leaves the action itself alive.
  for (QAction* action : d->ModuleToolBar->actions())
  {
    if (action->data().toString() == moduleName)
    {
      d->ModuleToolBar->removeAction(action);
      break;
    }
  }
}

#include "moc_qOrvexMainWindow.cpp"
