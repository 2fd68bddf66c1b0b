// The main window in the GUI application of this process, with settings of the test's own: its
// menus and tool bars, the Python console and error log docks, the GUI state it writes, the
// first show, closing with its questions, the recent files and the direct scene saves, the
// favourite modules and the layout menu. Most questions are answered through the message box's
// automatic answer; one case per question box clicks the shown box's button, one of them after a
// real save of the scene. The save-data dialog is a registered dialog of the test, and file
// choosers are answered by timers. Run a second time with "-no-python": the application started
// with "--disable-python" and Python code on its command line.

#include "qOrvexMainWindow.h"
#include "qOrvexMainWindow_p.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileDialog.h"
#include "qOrvexIOManager.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexModuleSelectorToolBar.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexTestingModuleSystem.h"

#include "halvaneWarningCollector.h"

#include "ctkErrorLogAbstractModel.h"
#include "ctkErrorLogWidget.h"
#include "ctkMessageBox.h"
#include "ctkPythonConsole.h"

#include "qKivoCaptureToolBar.h"
#include "qOrvexMouseModeToolBar.h"
#include "qOrvexViewersToolBar.h"

#include "vtkKivoLayoutLogic.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace
{
// main() constructs this application before the test object, so the pointer is there for the
// length of each case. Scene, layout manager, Python console and IO manager are reached through
// it.
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

// The scene belongs to the application and not to a window. It outlives newWindow() and the end of
// a case, which is why init() has to empty it.
vtkKivoScene* scene()
{
  return app()->kivoScene();
}

// Asks the application's attribute and not the command line, as main() takes "-no-python" out of
// the arguments it hands on to QtTest.
bool pythonEnabled()
{
  return !qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
}

/// The texts of a menu's or tool bar's entries, separators as "-".
QStringList texts(const QList<QAction*>& actions, bool visibleOnly = false)
{
  QStringList result;
  for (QAction* action : actions)
  {
    // Hidden entries count unless visibleOnly is set. The texts keep their "&" marks, so the
    // expected lists must spell them, as in "E&xit".
    if (!visibleOnly || action->isVisible())
    {
      result << (action->isSeparator() ? QString("-") : action->text());
    }
  }
  return result;
}

// Reads each name from the action's data and not from its text. The order is that of the tool bar,
// so a comparison checks the order of the favourites too.
QStringList moduleNames(QToolBar* toolBar)
{
  QStringList names;
  for (QAction* action : toolBar->actions())
  {
    names << action->data().toString();
  }
  return names;
}

// QIcon has no comparison of its own. Both sides are drawn at one size and turned into one pixel
// format, because QImage's comparison goes by content and format.
QImage imageOf(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
  return icon.pixmap(QSize(32, 32), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

/// The application's scene changed as a user would change it: a model with data.
void addModifiedModel(const char* name = "Probe")
{
  vtkNew<vtkSphereSource> sphere;
  // GetOutput() does not run the pipeline. Without this update the model would be given an empty
  // surface.
  sphere->Update();
  vtkNew<vtkKivoModelNode> model;
  model->SetName(name);
  model->SetAndObservePolyData(sphere->GetOutput());
  // The local vtkNew lets go of its reference when this function returns, and from then on the
  // scene keeps the node. Cases find it again by its name.
  scene()->AddNode(model);
}

/// The application's scene as right after it was saved. The views adjust their slice and camera
/// nodes once a save has ended; they are marked stored after that.
void markSceneSaved()
{
  // Removed together with the saved file when this function returns. Only the effect of the save
  // on the scene is wanted. A failing QVERIFY leaves this helper alone, and the calling case runs
  // on with the failure recorded.
  QTemporaryDir folder;
  QVERIFY(scene()->Commit(folder.filePath("saved.kivo").toUtf8().constData()));
  std::vector<vtkKivoNode*> nodes;
  scene()->GetNodesByClass("vtkKivoNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    // Needed for each node, while the data's own stored time below exists for storable nodes only.
    // With one of the two left out, one of the two checks at the end could still report a change.
    node->StoredTimeModified();
    if (auto* storable = vtkKivoStorableNode::SafeDownCast(node))
    {
      storable->DataStoredTimeModified();
    }
  }
  QVERIFY(!scene()->GetModifiedSinceRead() && !scene()->GetStorableNodesModifiedSinceRead());
}

/// Clicks the button showing \a buttonText on the next message box once it is shown, as a user
/// does, and records the box's title.
void clickInNextMessageBox(const QString& buttonText, QString* title)
{
  // Call this before the command that opens the box: a modal box holds up the caller, so nothing
  // placed after the command could answer it. The text is captured by value, but title is a plain
  // pointer that must stay valid until the box has been answered.
  qOrvexTestingAnswerNextModal<QMessageBox>(
    [buttonText, title](QMessageBox* box)
    {
      *title = box->windowTitle();
      for (QAbstractButton* button : box->buttons())
      {
        // The mark for the keyboard shortcut is taken out first, so "&Save" matches "Save". The
        // whole text must match, not just a part of it.
        if (button->isVisible() && button->text().remove('&') == buttonText)
        {
          QTest::mouseClick(button, Qt::LeftButton);
          // Leaves before the reject() below, which is meant only for a box without the wanted
          // button.
          return;
        }
      }
      // No button matched. The box is dismissed so that the modal loop ends and the case can fail
      // in its comparisons instead of hanging.
      box->reject();
    });
}

// allKeys() gives full paths with their groups, such as "RecentlyLoadedFiles/RecentFiles/size", so
// two snapshots can be compared key by key.
QStringList settingsKeys()
{
  return QSettings().allKeys();
}

// One byte is enough: the cases that announce these files only need them to exist, as the recent
// menu disables entries whose file is gone.
QString writeFile(const QString& path)
{
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("x");
  return QFileInfo(path).absoluteFilePath();
}

/// The save-data dialog of the test: it records that it ran and answers as told.
class qTestSaveDataDialog : public qOrvexFileDialog
{
public:
  qOrvexIO::IOFileType fileType() const override { return QString("NoFile"); }
  QString description() const override { return "Save data of the test"; }
  qOrvexFileDialog::IOAction action() const override { return qOrvexFileDialog::Write; }
  // Returning false stands for a user who cancels the save. closeScene() relies on this to see
  // that the scene is then kept.
  bool exec(const qOrvexIO::IOProperties&) override
  {
    ++Runs;
    return Accept;
  }
  // Static because the registered instance is given away in initTestCase() and the cases hold no
  // pointer to it. init() sets both values back before each row.
  static int Runs;
  static bool Accept;
};
int qTestSaveDataDialog::Runs = 0;
bool qTestSaveDataDialog::Accept = false;

/// A window that records the console slot's runs.
class qTestMainWindow : public qOrvexMainWindow
{
public:
  // Counts first and then runs the real slot, so the console still opens and closes.
  // freeConsoleWindow() uses the count to see that a change of the entry did not come through this
  // slot.
  void onPythonConsoleToggled(bool toggled) override
  {
    ++ConsoleToggles;
    qOrvexMainWindow::onPythonConsoleToggled(toggled);
  }
  // Makes the window's private object reachable, so the cases can trigger its actions and inspect
  // its menus directly.
  qOrvexMainWindowPrivate* d() const { return this->d_ptr.data(); }
  int ConsoleToggles = 0;
};
} // namespace

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each data row. A slot ending in "_data" supplies the rows of the slot it is named after.
// Window and Folder belong to one row, while Modules lasts for the whole run.
class qOrvexMainWindowTest : public QObject
{
  Q_OBJECT

  std::unique_ptr<qTestMainWindow> Window;
  // Made once in initTestCase(). Between rows only the loaded modules are dropped, the
  // descriptions stay.
  std::unique_ptr<qOrvexTestingModuleSystem> Modules;
  // Replaced in init(), which deletes the folder of the row before along with its files.
  QScopedPointer<QTemporaryDir> Folder;

  qOrvexMainWindowPrivate* d() const { return this->Window->d(); }
  // The new window is constructed before reset() deletes the old one, so for a moment both exist.
  // Settings a case wants the window to start with must be written before this call.
  void newWindow() { this->Window.reset(new qTestMainWindow); }
  QAction* layoutEntry(const QString& text) const
  {
    for (QAction* action : this->d()->LayoutMenu->actions())
    {
      // Compares the whole text, so "Four-Up" does not pick "Dual-monitor Four-Up". Without a
      // match the result is null, and a caller that triggers it at once must name an entry that
      // exists.
      if (action->text() == text)
      {
        return action;
      }
    }
    return nullptr;
  }
  int layoutNodeValue(int (vtkKivoLayoutNode::*get)()) const
  {
    vtkKivoLayoutNode* node = app()->layoutManager()->layoutLogic()->GetLayoutNode();
    return node ? (node->*get)() : -1;
  }
  // Holds the separator and "Clear History" as well, so a menu without files still gives two
  // texts, and the number of files is the size less two.
  QStringList recentMenu() const { return texts(this->d()->RecentlyLoadedMenu->actions()); }
  void announceLoad(const QString& fileName, const QString& fileType = "VolumeFile")
  {
    // Sends the signal of a finished load without loading anything. The window then updates its
    // recent files as after a real load, whatever the file holds.
    app()->coreIOManager()->emitNewFileLoaded(
      QVariantMap{ { "fileName", fileName }, { "fileType", fileType } });
  }

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void menusAndToolBars();
  void withoutPython();
  void themeIcons();
  void freeConsoleWindow();
  void dockedConsole();
  void selectingModuleShowsThePanel();
  void errorLogIcon();
  void errorLogOrientation_data();
  void errorLogOrientation();

  void freshSettingsCloseWritesOnlyRecentFiles();
  void forcedSaveWritesGeometryStateAndLayout();
  void initialWindowShownOnce();
  void disclaimer();
  void saveBeforeExit_data();
  void saveBeforeExit();
  void unmodifiedSceneConfirmsExit();
  void closeScene_data();
  void closeScene();
  void questionsAnsweredByClicks_data();
  void questionsAnsweredByClicks();

  void recentFilesKeepTheNewest_data();
  void recentFilesKeepTheNewest();
  void recentFileUnderTwoPathForms();
  void recentFileUnderHome();
  void savedScenesAreRecorded_data();
  void savedScenesAreRecorded();
  void recentEntryLoadsAgain();
  void clearHistory();
  void bundleSave_data();
  void bundleSave();
  void directorySave();
  void directorySaveFailureIsReported();

  void compareLayouts_data();
  void compareLayouts();
  void layoutButtonFollowsLayouts();
  void favoriteModules();
  void unloadingCurrentModule();
  void pictureOfTheWindow();
};

//-----------------------------------------------------------------------------
void qOrvexMainWindowTest::initTestCase()
{
  // Registered once and before any window. Counting its runs shows whether a command went on to
  // save data.
  app()->ioManager()->registerDialog(new qTestSaveDataDialog);
  this->Modules.reset(new qOrvexTestingModuleSystem(app()->moduleManager()));
  const QIcon icon(":/Icons/Medium/OrvexHome.png");
  for (const char* name : { "Alpha", "Beta", "Current" })
  {
    // Describing does not load: each case loads the modules it needs. These three have an icon,
    // and "Plain" below has none, which favoriteModules() uses to see it left out of the tool bar.
    this->Modules->describe(name, { { "icon", icon } });
  }
  this->Modules->describe("Plain", { { "icon", QIcon() } });
}

void qOrvexMainWindowTest::init()
{
  // Cleared before a case builds its window, or a layout, recent file or favourite stored by an
  // earlier case would show up in this one.
  QSettings().clear();
  ctkMessageBox::clearAutoAnswer();
  qTestSaveDataDialog::Runs = 0;
  qTestSaveDataDialog::Accept = false;
  this->Folder.reset(new QTemporaryDir);
  // Removes nodes left by the previous row, which would otherwise count as modified data when a
  // window closes.
  scene()->Clear(0);
}

void qOrvexMainWindowTest::cleanup()
{
  // An accepted close closes all windows from the event loop.
  QCoreApplication::processEvents();
  // Comes after the pending events and before the modules are unloaded, so the window does not
  // have to follow the unloading, which has its own case in unloadingCurrentModule().
  this->Window.reset();
  ctkMessageBox::clearAutoAnswer();
  this->Modules->factoryManager()->unloadModules();
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowTest::menusAndToolBars()
{
  this->newWindow();
  QCOMPARE(
    texts(this->d()->WindowToolBarsMenu->actions()),
    QStringList({ "Load/Save", "Module Selection", "Favorite Modules", "Layout Selection",
                  "Mouse Interaction", "Capture/Restore", "Crosshair Selection", "Extensions" }));
  QStringList topToolBars;
  // The search goes through all levels and also meets tool bars nested inside panels. For those
  // toolBarArea() gives no area, so the test below leaves them out.
  for (QToolBar* toolBar : this->Window->findChildren<QToolBar*>())
  {
    if (this->Window->toolBarArea(toolBar) == Qt::TopToolBarArea)
    {
      topToolBars << toolBar->windowTitle();
    }
  }
  // Agrees with the eight entries of the tool bar menu checked above.
  QCOMPARE(topToolBars.size(), 8);
  QVERIFY(!this->d()->UndoRedoToolBar && !this->d()->LayoutToolBar);

  const QList<QAction*> layouts = this->d()->LayoutMenu->actions();
  QCOMPARE(layouts.size(), 29);
  QCOMPARE(layouts.first()->text(), QString("Conventional"));
  QCOMPARE(layouts.last()->text(), QString("Dual-monitor Four-Up"));
  // This layout has its action and its number, but the loop below checks that no menu offers it.
  QCOMPARE(this->d()->ViewLayoutFiveByTwoSliceAction->data().toInt(), 32);
  for (QMenu* menu : this->Window->findChildren<QMenu*>())
  {
    QVERIFY2(!menu->actions().contains(this->d()->ViewLayoutFiveByTwoSliceAction),
             qPrintable(menu->objectName()));
  }
  QCOMPARE(texts(this->d()->ViewLayoutCompareAction->menu()->actions()).join(","),
           QString("2 viewers,3 viewers,4 viewers,5 viewers,6 viewers,7 viewers,8 viewers"));
  QCOMPARE(texts(this->d()->ViewLayoutCompareGridAction->menu()->actions()),
           QStringList({ "2x2 viewers", "3x3 viewers", "4x4 viewers" }));

  QCOMPARE(
    texts(this->d()->FileMenu->actions()),
    QStringList({ "&Add Data", "Recent", "-", "Save Data", "-", "Close Scene", "-", "E&xit" }));
  QCOMPARE(texts(this->d()->AppearanceMenu->actions()),
           QStringList({ "Show &Module Panel", "Show Status Bar", "-", "Reset to default" }));
  // Only visible entries are compared here, so hidden actions in this tool bar do not matter.
  QCOMPARE(texts(this->d()->MainToolBar->actions(), true),
           QStringList({ "Load Data", "Save Data" }));
  // The settings were cleared in init(), so there is no recent file, and a menu with only "Clear
  // History" stays disabled.
  QVERIFY(!this->d()->RecentlyLoadedMenu->isEnabled());
  QCOMPARE(this->Window->findChild<QMenu*>("ViewMenu"), this->d()->ViewMenu);
  QVERIFY(this->Window->findChild<QFrame*>("CentralWidgetLayoutFrame"));
  // Building a window makes its layout manager the application's, which is why other cases can
  // reach it through app().
  QCOMPARE(app()->layoutManager(), this->d()->LayoutManager.data());
  QCOMPARE(this->Window->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // The capture tool bar has the scene, and its pop-ups close by themselves in testing mode.
  QVERIFY(this->d()->CaptureToolBar->isEnabled());
  QVERIFY(this->d()->CaptureToolBar->popupsTimeOut());
  QVERIFY(this->d()->MouseModeToolBar->isEnabled());
  QCOMPARE(this->d()->MouseModeToolBar->objectName(), QString("MouseModeToolBar"));
  QCOMPARE(this->d()->ViewersToolBar->objectName(), QString("ViewersToolBar"));
}

void qOrvexMainWindowTest::withoutPython()
{
  if (pythonEnabled())
  {
    QSKIP("the run without Python checks this");
  }
  // Must exist before the window, because the warning is given while the window sets up its
  // widgets.
  halvaneWarningCollector warnings;
  this->newWindow();
  QVERIFY(warnings.warnings().contains(
    "qOrvexMainWindowPrivate::setupUi: Failed to create Python console"));
  const QStringList view = texts(this->d()->ViewMenu->actions());
  // The entry just before "Home" is the error log. With Python the console entry stands between
  // the two, as freeConsoleWindow() checks.
  QCOMPARE(view.at(view.indexOf("Home") - 1), QString("&Error Log"));
  QVERIFY(!view.contains("&Python Console"));
  // The tool bar itself stays, but without a console it has nothing visible to offer.
  QVERIFY(texts(this->d()->DialogToolBar->actions(), true).isEmpty());
  QVERIFY(!this->Window->pythonConsole());
  QVERIFY(!this->d()->PythonConsoleToggleViewAction);
}

void qOrvexMainWindowTest::themeIcons()
{
  // Without a desktop theme (a bare X server) the form's icons stay; "E&xit" has none of its own.
  const QString themeName = QIcon::themeName();
  // Set before the window is built, since the window takes its icons then. The theme name holds
  // for the whole process, so it is put back at the end.
  QIcon::setThemeName(QString());
  this->newWindow();
  QVERIFY(this->d()->FileExitAction->icon().isNull());
  // Compared as drawn images, so this passes only if the form's own picture is still in use.
  QCOMPARE(imageOf(this->d()->CutAction->icon()), imageOf(QIcon(":/Icons/Small/OrvexEditCut.png")));
  QIcon::setThemeName(themeName);
}

void qOrvexMainWindowTest::freeConsoleWindow()
{
  if (!pythonEnabled())
  {
    QSKIP("needs Python");
  }
  this->newWindow();
  ctkPythonConsole* console = this->Window->pythonConsole();
  QVERIFY(console);
  // init() has removed "Python/DockableWindow", and without that setting the console is a window
  // of its own. dockedConsole() covers the other choice.
  QVERIFY(!this->d()->PythonConsoleDockWidget);
  QVERIFY(console->isWindow());
  QVERIFY(console->isHidden());
  QCOMPARE(console->windowTitle(), QString("Orvex Python Console"));
  QCOMPARE(console->size(), QSize(600, 280));
  QAction* toggle = this->d()->PythonConsoleToggleViewAction;
  const QStringList view = texts(this->d()->ViewMenu->actions());
  // Takes three entries starting at the error log, which fixes the place of the console entry
  // between its neighbours.
  QCOMPARE(view.mid(view.indexOf("&Error Log"), 3),
           QStringList({ "&Error Log", "&Python Console", "Home" }));
  QVERIFY(toggle->isCheckable() && !toggle->isChecked());
  QCOMPARE(toggle->shortcuts(),
           QList<QKeySequence>({ QKeySequence("Ctrl+3"), QKeySequence("Ctrl+`") }));
  QCOMPARE(texts(this->d()->DialogToolBar->actions(), true), QStringList("&Python Console"));

  toggle->trigger();
  QVERIFY(console->isVisible());
  // The first trigger runs the slot once. Closing the console afterwards must uncheck the entry
  // and leave the count at 1, and the next two triggers show and hide it again.
  QCOMPARE(this->Window->ConsoleToggles, 1);
  // Closed by its own title bar: the entry follows without running the slot again.
  console->close();
  QVERIFY(!toggle->isChecked());
  QCOMPARE(this->Window->ConsoleToggles, 1);
  toggle->trigger();
  QVERIFY(console->isVisible());
  toggle->trigger();
  QVERIFY(console->isHidden());
}

void qOrvexMainWindowTest::dockedConsole()
{
  if (!pythonEnabled())
  {
    QSKIP("needs Python");
  }
  // Must be written before the window is built, as the choice between dock and free window is made
  // there.
  QSettings().setValue("Python/DockableWindow", true);
  this->newWindow();
  QDockWidget* dock = this->d()->PythonConsoleDockWidget;
  QVERIFY(dock);
  QCOMPARE(dock->objectName(), QString("PythonConsoleDockWidget"));
  QCOMPARE(dock->widget(), this->Window->pythonConsole());
  QCOMPARE(this->Window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
  QVERIFY(dock->isHidden());
  // A docked console uses the dock's own toggle action, so entry and dock cannot get out of step.
  QCOMPARE(this->d()->PythonConsoleToggleViewAction, dock->toggleViewAction());

  // The console is the application's: it outlives the window that docked it.
  QPointer<ctkPythonConsole> console = this->Window->pythonConsole();
  // The QPointer turns null if the console is deleted along with the window, so the check below
  // would catch that.
  this->Window.reset();
  QVERIFY(console);
  QCOMPARE(app()->pythonConsole(), console.data());
  // A parent left over from the dock would be a dangling owner, so the console has to be let go
  // before its dock dies.
  QVERIFY(!console->parent());
}

void qOrvexMainWindowTest::selectingModuleShowsThePanel()
{
  // Loaded before the window exists, unlike in favoriteModules(), so the selector has to take up a
  // module that was already there.
  QVERIFY(this->Modules->load({ "Alpha" }));
  this->newWindow();
  // isVisible() is true only when the parents are shown too, so without this the last check could
  // not pass.
  this->Window->show();
  this->d()->PanelDockWidget->close();
  QVERIFY(this->d()->PanelDockWidget->isHidden());
  this->Window->moduleSelector()->selectModule("Alpha");
  QVERIFY(this->d()->PanelDockWidget->isVisible());
}

void qOrvexMainWindowTest::errorLogIcon()
{
  this->newWindow();
  const QIcon critical = this->Window->style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QImage greyed = imageOf(critical, QIcon::Disabled);
  const QImage full = imageOf(critical);
  // Guards the case itself: if the style drew both states alike, the comparisons below would prove
  // nothing.
  QVERIFY(greyed != full);
  QAction* toggle = this->d()->ErrorLogToggleViewAction;
  QCOMPARE(this->d()->ErrorLogToolButton->defaultAction(), toggle);
  QVERIFY(this->Window->statusBar()->isAncestorOf(this->d()->ErrorLogToolButton));
  // Grey means that nothing needs attention. An Info entry leaves it so, a Warning brings the full
  // colours, and opening the log greys it again.
  QCOMPARE(imageOf(toggle->icon()), greyed);

  ctkErrorLogAbstractModel* model = app()->errorLogModel();
  const auto log = [model](ctkErrorLogLevel::LogLevel level)
  {
    model->addEntry(QDateTime::currentDateTime(), "main", level, "test", ctkErrorLogContext(),
                    "entry of the test");
    // Runs the event loop, so that whatever the new entry has queued reaches the window before the
    // icon is compared.
    QCoreApplication::processEvents();
  };
  log(ctkErrorLogLevel::Info);
  QCOMPARE(imageOf(toggle->icon()), greyed);
  log(ctkErrorLogLevel::Warning);
  QCOMPARE(imageOf(toggle->icon()), full);
  QCOMPARE(toggle->shortcuts(), QList<QKeySequence>({ QKeySequence("Ctrl+0") }));
  toggle->trigger();
  QVERIFY(this->d()->ErrorLogDockWidget->isVisible() || !this->Window->isVisible());
  // The Warning is still in the log. Triggering the entry is what takes the colours away, not an
  // emptied log.
  QCOMPARE(imageOf(toggle->icon()), greyed);
}

void qOrvexMainWindowTest::errorLogOrientation_data()
{
  QTest::addColumn<Qt::DockWidgetArea>("area");
  QTest::addColumn<Qt::Orientation>("orientation");
  QTest::newRow("bottom lays the log out side by side")
    << Qt::BottomDockWidgetArea << Qt::Horizontal;
  QTest::newRow("left lays it out one above the other") << Qt::LeftDockWidgetArea << Qt::Vertical;
  QTest::newRow("top: side by side") << Qt::TopDockWidgetArea << Qt::Horizontal;
}

void qOrvexMainWindowTest::errorLogOrientation()
{
  QFETCH(Qt::DockWidgetArea, area);
  QFETCH(Qt::Orientation, orientation);
  this->newWindow();
  QDockWidget* dock = this->Window->errorLogDockWidget();
  QCOMPARE(this->Window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
  // Start from the other orientation, so the move is what sets it.
  this->Window->errorLogWidget()->setLayoutOrientation(
    orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
  // The dock is already in the window, so this moves it from the right side to the new area, and
  // the log has to follow without being told.
  this->Window->addDockWidget(area, dock);
  QCOMPARE(this->Window->errorLogWidget()->layoutOrientation(), orientation);
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowTest::freshSettingsCloseWritesOnlyRecentFiles()
{
  this->newWindow();
  this->Window->show();
  markSceneSaved();
  // Taken after the window is built and the scene saved, so keys written by those steps do not
  // count as written by the close.
  const QStringList before = settingsKeys();
  // Answers the exit confirmation. The scene is unmodified, so no question about saving comes
  // before it.
  ctkMessageBox::setAutoAnswer(QMessageBox::Ok);
  QVERIFY(this->Window->close());
  QStringList written;
  for (const QString& key : settingsKeys())
  {
    if (!before.contains(key))
    {
      written << key;
    }
  }
  // Even an empty list writes its size. Geometry, window state and layout, which a forced save
  // writes, are not among the new keys.
  QCOMPARE(written, QStringList("RecentlyLoadedFiles/RecentFiles/size"));
  QVERIFY(!this->Window->isVisible());
}

void qOrvexMainWindowTest::forcedSaveWritesGeometryStateAndLayout()
{
  this->newWindow();
  this->Window->show();
  // Layout 3 is "Four-Up", see layoutButtonFollowsLayouts().
  this->Window->setLayout(3);
  this->Window->saveGUIState(true);
  QSettings settings;
  QVERIFY(!settings.value("MainWindow/geometry").toByteArray().isEmpty());
  QVERIFY(!settings.value("MainWindow/windowState").toByteArray().isEmpty());
  QCOMPARE(settings.value("MainWindow/layout").toInt(), 3);

  // A forced restore reads them back whatever "RestoreGeometry" says.
  this->Window->setLayout(2);
  // Layout and tool bar are both changed, so the restore has something to undo in each: the layout
  // must go from 2 back to 3 and the tool bar must come out of hiding.
  this->d()->ModuleToolBar->hide();
  this->Window->restoreGUIState(true);
  QCOMPARE(app()->layoutManager()->layout(), 3);
  QVERIFY(!this->d()->ModuleToolBar->isHidden());
}

void qOrvexMainWindowTest::initialWindowShownOnce()
{
  this->newWindow();
  QSignalSpy shown(this->Window.get(), SIGNAL(initialWindowShown()));
  QVERIFY(!app()->layoutManager()->isEnabled());
  this->Window->show();
  // The signal comes from within show(), so no event loop has to run before it is counted.
  QCOMPARE(shown.count(), 1);
  QVERIFY(app()->layoutManager()->isEnabled());
  this->Window->hide();
  this->Window->show();
  // Showing the same window again does not count as a first show.
  QCOMPARE(shown.count(), 1);
}

void qOrvexMainWindowTest::disclaimer()
{
  this->newWindow();
  const auto disclaimers = [this]()
  {
    int count = 0;
    for (QMessageBox* box : this->Window->findChildren<QMessageBox*>())
    {
      // Recognised by the start of the text, so other message boxes in the window are not counted.
      count += box->text().startsWith("Thank you for using") ? 1 : 0;
    }
    return count;
  };
  // The tests run in testing mode: no disclaimer.
  QVERIFY(qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute));
  this->Window->show();
  QCOMPARE(disclaimers(), 0);

  // Outside testing mode it is shown from the event loop, unless Python code was given.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, false);
  // A new window is needed, since the first one has already had its first show.
  this->newWindow();
  ctkMessageBox::setAutoAnswer(QMessageBox::Ok);
  this->Window->show();
  // Switched back before the checks, so a failure among them cannot leave the later cases outside
  // testing mode.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, true);
  const bool pythonCodeGiven = !app()->coreCommandOptions()->pythonCode().isEmpty();
  // The normal run gives no Python code and expects one disclaimer. The "-no-python" run starts
  // with "--python-code" and expects none.
  QCOMPARE(disclaimers(), pythonCodeGiven ? 0 : 1);
  if (!pythonCodeGiven)
  {
    QMessageBox* box = this->Window->findChild<QMessageBox*>();
    QCOMPARE(box->text(), QString("Thank you for using %1 %2!<br><br>This software is not "
                                  "intended for clinical use.")
                            .arg(QCoreApplication::applicationName())
                            .arg(QCoreApplication::applicationVersion()));
    QCOMPARE(box->property("dontShowAgainSettingsKey").toString(),
             QString("MainWindow/DontShowDisclaimerMessage"));
    // Keeps the event loop running until the box has been answered and is gone from the window.
    QTRY_COMPARE(disclaimers(), 0);
  }
}

void qOrvexMainWindowTest::saveBeforeExit_data()
{
  // In this question 0 is Save, 1 is Exit and 2 is Cancel. The numbers belong to the question: in
  // closeScene_data() 0 discards and 1 saves.
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<int>("saveDialogRuns");
  // The save dialog runs once, and the window stays open afterwards whatever the dialog returned
  // here, which is a cancelled save.
  QTest::newRow("Save opens the save dialog and keeps running") << 0 << false << 1;
  QTest::newRow("Exit discards the modifications") << 1 << true << 0;
  QTest::newRow("Cancel exit keeps running") << 2 << false << 0;
}

void qOrvexMainWindowTest::saveBeforeExit()
{
  QFETCH(int, answer);
  QFETCH(bool, closed);
  QFETCH(int, saveDialogRuns);
  this->newWindow();
  this->Window->show();
  addModifiedModel();
  // Makes sure that the case really starts from modified data, or the close would only ask the
  // plain confirmation.
  QVERIFY(scene()->GetStorableNodesModifiedSinceRead());
  ctkMessageBox::setAutoAnswer(answer);
  QCOMPARE(this->Window->close(), closed);
  QCOMPARE(qTestSaveDataDialog::Runs, saveDialogRuns);
  // The answered box is still a child of the window, so its texts and buttons can be read after
  // close() has returned.
  QMessageBox* box = this->Window->findChild<QMessageBox*>();
  QVERIFY(box);
  QCOMPARE(box->windowTitle(), QString("Save before exit?"));
  QCOMPARE(box->text(),
           QString("Some data have been modified. Do you want to save them before exit?"));
  QCOMPARE(box->icon(), QMessageBox::Warning);
  QStringList buttons;
  for (QAbstractButton* button : box->buttons())
  {
    buttons << button->text();
  }
  // Sorted because the order in which a box lists its buttons is not part of what is checked.
  buttons.sort();
  QCOMPARE(buttons, QStringList({ "Cancel exit", "Exit (discard modifications)", "Save" }));
  QCOMPARE(this->Window->isVisible(), !closed);
  if (!closed)
  {
    // A refused close asks again next time.
    ctkMessageBox::setAutoAnswer(1);
    // Answer 1 is Exit, so this second question lets the window go.
    QVERIFY(this->Window->close());
  }
}

void qOrvexMainWindowTest::unmodifiedSceneConfirmsExit()
{
  this->newWindow();
  markSceneSaved();
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  QVERIFY(!this->Window->close());
  // The question about saving leaves its box in the window, as saveBeforeExit() sees. None here
  // means that question was not asked.
  QVERIFY(!this->Window->findChild<QMessageBox*>());
  // The confirmation answers from its key without asking.
  QSettings().setValue("MainWindow/DontConfirmExit", int(QMessageBox::Ok));
  // The key holds the code of the button to answer with, not a yes or no. The automatic answer is
  // still Cancel, so a close that succeeds shows that the key decided.
  QVERIFY(this->Window->close());
  QCOMPARE(qTestSaveDataDialog::Runs, 0);
}

void qOrvexMainWindowTest::closeScene_data()
{
  // For this question 0 discards and 1 saves, the reverse of saveBeforeExit_data(). Cancel goes by
  // its standard button code.
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("saveAccepted");
  QTest::addColumn<bool>("cleared");
  QTest::addColumn<int>("saveDialogRuns");
  QTest::newRow("discard closes the scene") << 0 << false << true << 0;
  // Differs from the next row only in the dialog's answer: the same choice keeps the scene when
  // the save is cancelled and closes it when the save is accepted.
  QTest::newRow("save, then cancel the save, keeps the scene") << 1 << false << false << 1;
  QTest::newRow("save, then save, closes the scene") << 1 << true << true << 1;
  QTest::newRow("cancel keeps the scene") << int(QMessageBox::Cancel) << false << false << 0;
}

void qOrvexMainWindowTest::closeScene()
{
  QFETCH(int, answer);
  QFETCH(bool, saveAccepted);
  QFETCH(bool, cleared);
  QFETCH(int, saveDialogRuns);
  this->newWindow();
  addModifiedModel();
  // Never opened. It only has to be non-empty, so that an emptied URL shows that the scene was
  // closed.
  scene()->SetURL("/nowhere/scene.kivo");
  qTestSaveDataDialog::Accept = saveAccepted;
  ctkMessageBox::setAutoAnswer(answer);
  this->d()->FileCloseSceneAction->trigger();
  QCOMPARE(qTestSaveDataDialog::Runs, saveDialogRuns);
  // Name, URL and expected result go together: a refused close has to leave both the node and the
  // URL untouched.
  QCOMPARE(!scene()->GetFirstNodeByName("Probe"), cleared);
  QCOMPARE(QString(scene()->GetURL()).isEmpty(), cleared);
  if (cleared)
  {
    // Closing also puts back the default type for the next scene save.
    QCOMPARE(app()->coreIOManager()->defaultSceneFileType(), QString("Kivo Scene (.kivo)"));
  }
  // An unmodified scene closes without a question: the answer would keep it.
  markSceneSaved();
  scene()->SetURL("/nowhere/saved.kivo");
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  this->d()->FileCloseSceneAction->trigger();
  QVERIFY(QString(scene()->GetURL()).isEmpty());
  // The same number as before, so the second close did not open the save dialog either.
  QCOMPARE(qTestSaveDataDialog::Runs, saveDialogRuns);
}

// The questions as a user meets them: the real box is shown and its button clicked. The exit
// confirmation follows a real save of the scene, with the views shown.
void qOrvexMainWindowTest::questionsAnsweredByClicks_data()
{
  // "done" depends on the command: for "exit" it means the window has closed, for "close scene"
  // that the node "Probe" is gone.
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("saved");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("done");
  QTest::addColumn<int>("saveDialogRuns");
  QTest::newRow("modified, exit: Save runs Save Data and keeps running")
    << "exit" << false << "Save"
    << "Save before exit?" << false << 1;
  QTest::newRow("modified, exit: Exit discards and closes")
    << "exit" << false << "Exit (discard modifications)"
    << "Save before exit?" << true << 0;
  QTest::newRow("modified, exit: Cancel exit keeps running") << "exit" << false << "Cancel exit"
                                                             << "Save before exit?" << false << 0;
  // After a save the title must be "Exit" and not "Save before exit?", so the saved rows also
  // prove that the scene counts as unmodified.
  QTest::newRow("saved, exit: only the confirmation, OK closes") << "exit" << true << "OK"
                                                                 << "Exit" << true << 0;
  QTest::newRow("saved, exit: only the confirmation, Cancel keeps running")
    << "exit" << true << "Cancel"
    << "Exit" << false << 0;
  QTest::newRow("modified, close scene: Close scene discards")
    << "close scene" << false << "Close scene (discard modifications)"
    << "Save before closing scene?" << true << 0;
  // init() has set the save dialog to refuse, so Save Data runs once and the scene stays.
  QTest::newRow("modified, close scene: Save scene runs Save Data")
    << "close scene" << false << "Save scene"
    << "Save before closing scene?" << false << 1;
  QTest::newRow("modified, close scene: Cancel keeps the scene")
    << "close scene" << false << "Cancel"
    << "Save before closing scene?" << false << 0;
}

void qOrvexMainWindowTest::questionsAnsweredByClicks()
{
  QFETCH(QString, command);
  QFETCH(bool, saved);
  QFETCH(QString, button);
  QFETCH(QString, title);
  QFETCH(bool, done);
  QFETCH(int, saveDialogRuns);
  this->newWindow();
  this->Window->show();
  // The saved rows are about a window whose views are up, as these may touch their nodes around a
  // save.
  QVERIFY(QTest::qWaitForWindowExposed(this->Window.get()));
  addModifiedModel();
  if (saved)
  {
    // A real save through the IO manager. markSceneSaved() would mark the nodes by hand and hide a
    // change that a view makes afterwards.
    QVERIFY(app()->coreIOManager()->saveNodes(
      "SceneFile", { { "fileName", this->Folder->filePath("saved.kivo") } }));
  }
  // Stays empty if no box appears, so the comparison with the expected title fails in that case
  // too.
  QString shownTitle;
  clickInNextMessageBox(button, &shownTitle);
  if (command == "exit")
  {
    QCOMPARE(this->Window->close(), done);
    QCOMPARE(this->Window->isVisible(), !done);
  }
  else
  {
    this->d()->FileCloseSceneAction->trigger();
    // The look-up gives null once the node is gone, so the negation is true exactly when the scene
    // was closed.
    QCOMPARE(!scene()->GetFirstNodeByName("Probe"), done);
  }
  QCOMPARE(shownTitle, title);
  QCOMPARE(qTestSaveDataDialog::Runs, saveDialogRuns);
  if (this->Window->isVisible())
  {
    // Nothing is left open: the next close asks again and goes.
    QSettings().setValue("MainWindow/DontConfirmExit", int(QMessageBox::Ok));
    // The key above answers the plain confirmation, and this 1 picks Exit if the data are still
    // modified. Between them they cover whichever question the row left behind.
    ctkMessageBox::setAutoAnswer(1);
    QVERIFY(this->Window->close());
  }
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowTest::recentFilesKeepTheNewest_data()
{
  // An invalid QVariant means that the setting is not written at all, which is not the same as
  // writing 0.
  QTest::addColumn<QVariant>("numberToKeep");
  QTest::addColumn<QStringList>("menu");
  QTest::newRow("three kept, newest first")
    << QVariant(3) << QStringList({ "f5", "f4", "f3", "-", "Clear History" });
  QTest::newRow("no setting keeps ten")
    << QVariant() << QStringList({ "f5", "f4", "f3", "f2", "f1", "-", "Clear History" });
  // All five loads are dropped, so only the two fixed entries remain and the menu ends up
  // disabled.
  QTest::newRow("a negative number keeps none")
    << QVariant(-2) << QStringList({ "-", "Clear History" });
}

void qOrvexMainWindowTest::recentFilesKeepTheNewest()
{
  QFETCH(QVariant, numberToKeep);
  QFETCH(QStringList, menu);
  if (numberToKeep.isValid())
  {
    QSettings().setValue("RecentlyLoadedFiles/NumberToKeep", numberToKeep);
  }
  this->newWindow();
  QStringList expected;
  // Announced from f1 to f5, so f5 is the newest. With three kept the menu has five entries: f5,
  // f4, f3, the separator and "Clear History".
  for (int i = 1; i <= 5; ++i)
  {
    const QString path = writeFile(this->Folder->filePath(QString("f%1").arg(i)));
    this->announceLoad(path);
  }
  for (const QString& text : menu)
  {
    // The data rows give bare names, while the menu shows full paths. The fixed entries are taken
    // as they are.
    expected << (text.startsWith("f") ? this->Folder->filePath(text) : text);
  }
  QCOMPARE(this->recentMenu(), expected);
  QCOMPARE(this->d()->RecentlyLoadedMenu->isEnabled(), menu.size() > 2);
  // The settings already hold the list after the loads, without a close of the window. Five
  // entries less the two fixed ones give a stored size of 3.
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/RecentFiles/size").toInt(), menu.size() - 2);
  for (QAction* action : this->d()->RecentlyLoadedMenu->actions())
  {
    QVERIFY(action->shortcut().isEmpty());
    if (!action->isSeparator() && action->text() != "Clear History")
    {
      QVERIFY(action->isEnabled());
      // Each entry carries the full properties of its file, not only the path, so that triggering
      // it can load the file as the same type again.
      QCOMPARE(action->property("fileParameters").toMap().value("fileType").toString(),
               QString("VolumeFile"));
    }
  }
}

void qOrvexMainWindowTest::recentFileUnderTwoPathForms()
{
  this->newWindow();
  QVERIFY(QDir(this->Folder->path()).mkdir("sub"));
  const QString path = writeFile(this->Folder->filePath("sub/file.nrrd"));
  const QString other = writeFile(this->Folder->filePath("other.nrrd"));
  this->announceLoad(path);
  this->announceLoad(other);
  // The same file written another way. It must replace the first entry and move to the top, so the
  // menu shows two files and not three, in the spelling announced last.
  this->announceLoad(this->Folder->path() + "/sub/../sub/file.nrrd");
  QCOMPARE(this->recentMenu(), QStringList({ this->Folder->path() + "/sub/../sub/file.nrrd", other,
                                             "-", "Clear History" }));
  // A file that is gone shows disabled once the menu is rebuilt.
  QFile::remove(other);
  // Announcing a file again is what rebuilds the menu. It also brings back the plain spelling of
  // this path.
  this->announceLoad(path);
  QCOMPARE(this->recentMenu(), QStringList({ path, other, "-", "Clear History" }));
  QVERIFY(!this->d()->RecentlyLoadedMenu->actions().at(1)->isEnabled());
  // An empty file name is neither added nor shown.
  this->announceLoad(QString());
  // Still the two files, the separator and "Clear History".
  QCOMPARE(this->recentMenu().size(), 4);
}

void qOrvexMainWindowTest::recentFileUnderHome()
{
  const QString home = app()->orvexHome();
  // A precondition of the case: temporary folders must lie below the application's home, since
  // only then can a path be stored relative to it.
  QVERIFY(this->Folder->path().startsWith(home + "/"));
  this->newWindow();
  const QString path = writeFile(this->Folder->filePath("home.nrrd"));
  this->announceLoad(path);
  QSettings settings;
  // QSettings numbers the elements of an array from 1, so this is the first and only file.
  const QString stored =
    settings.value("RecentlyLoadedFiles/RecentFiles/1/file").toMap().value("fileName").toString();
  QCOMPARE(QDir(home).absoluteFilePath(stored), path);
  QVERIFY(QDir::isRelativePath(stored));
  // A new window reads it back absolute.
  this->newWindow();
  QCOMPARE(this->recentMenu(), QStringList({ path, "-", "Clear History" }));
}

void qOrvexMainWindowTest::savedScenesAreRecorded_data()
{
  // The ending of the name decides, in capitals or not. The type sent with the signal is "Other"
  // in all rows and has no say.
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("recorded");
  QTest::newRow("scene bundle in capitals") << "x.KVB" << true;
  QTest::newRow("scene file") << "y.kivo" << true;
  QTest::newRow("volume") << "v.nrrd" << false;
  QTest::newRow("scene directory") << "folder" << false;
}

void qOrvexMainWindowTest::savedScenesAreRecorded()
{
  QFETCH(QString, fileName);
  QFETCH(bool, recorded);
  this->newWindow();
  const QString path = this->Folder->filePath(fileName);
  // Only the signal is sent, nothing is saved. The type and the extra entry are there to be
  // replaced and dropped: the record holds just the path and "SceneFile".
  app()->coreIOManager()->emitFileSaved(
    QVariantMap{ { "fileName", path }, { "fileType", "Other" }, { "extra", 1 } });
  const QList<qOrvexIO::IOProperties> recent = this->d()->RecentlyLoadedFileProperties;
  QCOMPARE(recent.size(), recorded ? 1 : 0);
  if (recorded)
  {
    QCOMPARE(recent.first(),
             qOrvexIO::IOProperties({ { "fileName", path }, { "fileType", "SceneFile" } }));
  }
}

void qOrvexMainWindowTest::recentEntryLoadsAgain()
{
  this->newWindow();
  addModifiedModel("Kept");
  const QString path = this->Folder->filePath("again.kivo");
  // A real save, whose own signal puts the scene into the recent files. The case does not announce
  // it.
  QVERIFY(app()->coreIOManager()->saveNodes("SceneFile", { { "fileName", path } }));
  QCOMPARE(this->recentMenu(), QStringList({ path, "-", "Clear History" }));
  scene()->Clear(0);
  QVERIFY(!scene()->GetFirstNodeByName("Kept"));
  // The newest file comes first, so this loads the scene just saved.
  this->d()->RecentlyLoadedMenu->actions().first()->trigger();
  QVERIFY(scene()->GetFirstNodeByName("Kept"));
  // Loading announces the file once more, and it must still be listed only once.
  QCOMPARE(this->recentMenu(), QStringList({ path, "-", "Clear History" }));
}

void qOrvexMainWindowTest::clearHistory()
{
  this->newWindow();
  this->announceLoad(writeFile(this->Folder->filePath("a.nrrd")));
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/RecentFiles/size").toInt(), 1);
  // "Clear History" is the last entry of the menu.
  this->d()->RecentlyLoadedMenu->actions().last()->trigger();
  QCOMPARE(this->recentMenu(), QStringList({ "-", "Clear History" }));
  QVERIFY(!this->d()->RecentlyLoadedMenu->isEnabled());
  // The stored list stays until the state is saved.
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/RecentFiles/size").toInt(), 1);
  // Not forced, and still enough: the recent files are written in both kinds of save.
  this->Window->saveGUIState();
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/RecentFiles/size").toInt(), 0);
}

void qOrvexMainWindowTest::bundleSave_data()
{
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("written");
  QTest::newRow("ending in capitals is kept") << "x.KVB"
                                              << "x.KVB";
  QTest::newRow("ending added") << "bundle"
                                << "bundle.kvb";
  QTest::newRow("ending kept") << "y.kvb"
                               << "y.kvb";
}

void qOrvexMainWindowTest::bundleSave()
{
  QFETCH(QString, chosen);
  QFETCH(QString, written);
  this->newWindow();
  addModifiedModel();
  // Set up before the command, because the file dialog is modal and blocks until it is answered.
  // The checks in the function run while the dialog is open.
  qOrvexTestingChooseInNextFileDialog(
    { this->Folder->filePath(chosen) },
    [](QFileDialog* dialog)
    {
      QCOMPARE(dialog->windowTitle(), QString("Save Data Bundle File"));
      QCOMPARE(dialog->nameFilters(), QStringList("Kivo Bundle (*.kvb)"));
    });
  this->d()->ODBSaveToKVBAction->trigger();
  const QString path = this->Folder->filePath(written);
  QVERIFY(QFileInfo(path).isFile());
  // Exactly one file: an ending added to "x.KVB" would show here as another name.
  QCOMPARE(QDir(this->Folder->path()).entryList(QDir::Files), QStringList(written));
  QCOMPARE(this->recentMenu(), QStringList({ path, "-", "Clear History" }));
}

void qOrvexMainWindowTest::directorySave()
{
  this->newWindow();
  this->Window->show();
  addModifiedModel();
  const QString empty = this->Folder->filePath("empty");
  QVERIFY(QDir().mkpath(empty));
  // An empty folder is written without a question: the answer would refuse.
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  qOrvexTestingChooseInNextFileDialog({ empty },
                                      [](QFileDialog* dialog)
                                      {
                                        QCOMPARE(dialog->windowTitle(),
                                                 QString("Orvex Data Bundle Directory (Select "
                                                         "Empty Directory)"));
                                        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
                                      });
  this->d()->ODBSaveToDirectoryAction->trigger();
  // The scene file takes the name of the folder, so "empty" gives "empty/empty.kivo", and the node
  // data go into "Data" beside it.
  QVERIFY(QFileInfo(empty + "/empty.kivo").isFile());
  QVERIFY(!QDir(empty + "/Data").isEmpty());
  // A save into a directory is not recorded, although it writes a ".kivo" file inside.
  QVERIFY(this->d()->RecentlyLoadedFileProperties.isEmpty());

  // A folder that holds something asks first.
  const QString full = this->Folder->filePath("full");
  QVERIFY(QDir().mkpath(full));
  writeFile(full + "/notes.txt");
  qOrvexTestingChooseInNextFileDialog({ full });
  this->d()->ODBSaveToDirectoryAction->trigger();
  // The automatic answer is still Cancel, so the question about the filled folder is refused and
  // nothing is written.
  QVERIFY(!QFileInfo(full + "/full.kivo").exists());
  ctkMessageBox::setAutoAnswer(QMessageBox::Save);
  qOrvexTestingChooseInNextFileDialog({ full });
  this->d()->ODBSaveToDirectoryAction->trigger();
  QVERIFY(QFileInfo(full + "/full.kivo").isFile());
  // Saving into a filled folder adds to it and leaves the files already there.
  QVERIFY(QFileInfo(full + "/notes.txt").isFile());
}

void qOrvexMainWindowTest::directorySaveFailureIsReported()
{
  this->newWindow();
  addModifiedModel();
  const QString target = this->Folder->filePath("blocked");
  QVERIFY(QDir().mkpath(target));
  // A file where the data folder must go: the data cannot be written.
  writeFile(target + "/Data");
  // The blocking file makes the folder non-empty, so the question comes first and has to be
  // accepted before the save can fail.
  ctkMessageBox::setAutoAnswer(QMessageBox::Save);
  halvaneWarningCollector warnings;
  qOrvexTestingChooseInNextFileDialog({ target });
  this->d()->ODBSaveToDirectoryAction->trigger();
  // Exactly one report. If the number differs, the collected warnings are printed with the
  // failure.
  QVERIFY2(warnings.warnings().filter("failed to save the scene to").size() == 1,
           qPrintable(warnings.warnings().join("\n")));
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowTest::compareLayouts_data()
{
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<int>("layout");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  // Starting from 2 rows and 2 columns, "3 viewers" gives 3 rows and leaves the columns at 2. The
  // widescreen row is the mirror of this, and "3x3 viewers" sets both.
  QTest::newRow("compare takes rows") << "CompareMenuView"
                                      << "3 viewers" << 12 << 3 << 2;
  QTest::newRow("widescreen compare takes columns") << "CompareMenuWideScreen"
                                                    << "3 viewers" << 17 << 2 << 3;
  QTest::newRow("compare grid takes both") << "CompareMenuGrid"
                                           << "3x3 viewers" << 23 << 3 << 3;
}

void qOrvexMainWindowTest::compareLayouts()
{
  QFETCH(QString, menu);
  QFETCH(QString, entry);
  QFETCH(int, layout);
  QFETCH(int, rows);
  QFETCH(int, columns);
  this->newWindow();
  this->Window->show();
  vtkKivoLayoutNode* node = app()->layoutManager()->layoutLogic()->GetLayoutNode();
  QVERIFY(node);
  // A known start that differs from the expected 3, so a side the entry does not touch reads back
  // as 2.
  node->SetNumberOfCompareViewRows(2);
  node->SetNumberOfCompareViewColumns(2);
  auto* subMenu = this->Window->findChild<QMenu*>(menu);
  QVERIFY(subMenu);
  QAction* chosen = nullptr;
  for (QAction* action : subMenu->actions())
  {
    // Keeps the match found so far. Without one the pointer stays null and the check below ends
    // the case.
    chosen = action->text() == entry ? action : chosen;
  }
  QVERIFY(chosen);
  chosen->trigger();
  QCOMPARE(app()->layoutManager()->layout(), layout);
  QCOMPARE(node->GetNumberOfCompareViewRows(), rows);
  QCOMPARE(node->GetNumberOfCompareViewColumns(), columns);
}

void qOrvexMainWindowTest::layoutButtonFollowsLayouts()
{
  this->newWindow();
  this->Window->show();
  QToolButton* button = this->d()->LayoutButton;
  QCOMPARE(button->text(), QString("Conventional"));
  QVERIFY(this->d()->ViewToolBar->actions().size() == 1);
  QCOMPARE(button->popupMode(), QToolButton::InstantPopup);

  this->layoutEntry("Four-Up")->trigger();
  QCOMPARE(app()->layoutManager()->layout(), 3);
  QCOMPARE(button->defaultAction(), this->d()->ViewLayoutFourUpAction);
  // A compare layout keeps the face of the layout shown before.
  app()->layoutManager()->setLayout(12);
  QCOMPARE(app()->layoutManager()->layout(), 12);
  QCOMPARE(button->defaultAction(), this->d()->ViewLayoutFourUpAction);
  app()->layoutManager()->setLayout(6);
  // Layout 6 has an entry of its own, so the button's face changes again.
  QCOMPARE(button->defaultAction(), this->d()->ViewLayoutOneUpRedSliceAction);
  // Without a layout manager the requests are dropped.
  QPointer<qOrvexLayoutManager> manager = app()->layoutManager();
  // The window must cope with an application that has no layout manager. The pointer kept above
  // allows it to be put back before the last check.
  app()->setLayoutManager(nullptr);
  this->Window->setLayout(3);
  this->d()->LoadDICOMAction->trigger();
  app()->setLayoutManager(manager);
  // Still the layout set before the manager was taken away: neither the request for 3 nor the
  // DICOM command got through.
  QCOMPARE(manager->layout(), 6);
}

void qOrvexMainWindowTest::favoriteModules()
{
  // In the order wanted, with two names that must not show: "Plain" has no icon and "Missing" is
  // never described or loaded.
  QSettings().setValue("Modules/FavoriteModules",
                       QStringList({ "Beta", "Plain", "Missing", "Alpha" }));
  this->newWindow();
  QToolBar* favorites = this->d()->ModuleToolBar;
  // Alpha is loaded ahead of Beta on purpose, so a tool bar that merely added modules as they came
  // would show the wrong order.
  QVERIFY(this->Modules->load({ "Alpha" }));
  QVERIFY(this->Modules->load({ "Beta", "Plain" }));
  // Favourite order, whatever the loading order; a module without icon never shows.
  QCOMPARE(moduleNames(favorites), QStringList({ "Beta", "Alpha" }));
  for (QAction* action : favorites->actions())
  {
    QVERIFY(action->parent() != favorites);
  }

  QSettings().setValue("Modules/FavoriteModules", QStringList({ "Alpha", "Beta", "Current" }));
  // Called by hand after the setting was written. "Current" is a favourite now but not loaded, so
  // it appears only after the load below, in its place at the end.
  this->Window->on_FavoriteModulesChanged();
  QCOMPARE(moduleNames(favorites), QStringList({ "Alpha", "Beta" }));
  QVERIFY(this->Modules->load({ "Current" }));
  QCOMPARE(moduleNames(favorites), QStringList({ "Alpha", "Beta", "Current" }));

  // The tool bar shows the modules' own actions: they outlive the window.
  QPointer<QAction> alpha = favorites->actions().first();
  this->Window.reset();
  // The QPointer would be null if the window had deleted the action along with its tool bar.
  QVERIFY(alpha);
}

void qOrvexMainWindowTest::unloadingCurrentModule()
{
  QSettings().setValue("Modules/FavoriteModules", QStringList({ "Current", "Alpha" }));
  QSettings().setValue("Modules/HomeModule", "Alpha");
  this->newWindow();
  QVERIFY(this->Modules->load({ "Current", "Alpha" }));
  this->d()->ModuleHomeAction->trigger();
  // The Home entry selects the module named in "Modules/HomeModule".
  QCOMPARE(this->Window->moduleSelector()->selectedModule(), QString("Alpha"));
  this->Window->moduleSelector()->selectModule("Current");
  this->Modules->factoryManager()->unloadModule("Current");
  // Unloading the shown module leaves the selection empty and does not fall back to the home
  // module, although Alpha is still loaded.
  QVERIFY(this->Window->moduleSelector()->selectedModule().isEmpty());
  QCOMPARE(moduleNames(this->d()->ModuleToolBar), QStringList("Alpha"));
}

//-----------------------------------------------------------------------------
void qOrvexMainWindowTest::pictureOfTheWindow()
{
  QSettings().setValue("Modules/FavoriteModules", QStringList({ "Alpha", "Beta" }));
  this->newWindow();
  QVERIFY(this->Modules->load({ "Alpha", "Beta" }));
  this->Window->resize(1100, 700);
  this->Window->show();
  this->Window->setLayout(3);
  this->d()->ErrorLogToggleViewAction->trigger();
  QVERIFY(QTest::qWaitForWindowExposed(this->Window.get()));
  QCoreApplication::processEvents();
  const QImage picture = this->Window->grab().toImage();
  // Written to the working directory. The two names keep the run without Python from overwriting
  // the picture of the normal run.
  QVERIFY(picture.save(pythonEnabled() ? "qOrvexMainWindow.png" : "qOrvexMainWindowNoPython.png"));
  // The layout area shows four views: not a blank central widget.
  const QImage central =
    this->Window->centralWidget()->grab().toImage().scaled(8, 8, Qt::IgnoreAspectRatio);
  QSet<QRgb> colours;
  for (int y = 0; y < central.height(); ++y)
  {
    for (int x = 0; x < central.width(); ++x)
    {
      // The picture was reduced to 8 by 8, so at most 64 colours are collected. A widget of one
      // flat colour gives a single one and fails the check below.
      colours.insert(central.pixel(x, y));
    }
  }
  QVERIFY(colours.size() > 1);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The arguments are split in two: QtTest gets all but "-no-python", which it does not know, and
  // the application gets a list put together below.
  std::vector<char*> arguments(argv, argv + argc);
  std::vector<char*> testArguments;
  bool withoutPython = false;
  for (char* argument : arguments)
  {
    if (qstrcmp(argument, "-no-python") == 0)
    {
      withoutPython = true;
    }
    else
    {
      testArguments.push_back(argument);
    }
  }
  // Arrays and not literals, because argv is made of writable char pointers. They are local to
  // main() and so outlive the application, which keeps using them.
  char testing[] = "--testing";
  char pythonCode[] = "--python-code";
  char code[] = "pass";
  std::vector<char*> applicationArguments = { argv[0], testing };
  char disablePython[] = "--disable-python";
  if (withoutPython)
  {
    // The option as a user gives it.
    applicationArguments.push_back(disablePython);
    // The code does nothing when run. Its being given is what matters: disclaimer() expects no box
    // in this run because of it.
    applicationArguments.push_back(pythonCode);
    applicationArguments.push_back(code);
  }
  // Kept in a variable that lives as long as the application, since Qt holds on to the count by
  // reference as well as to the argument list.
  int applicationArgc = int(applicationArguments.size());
  qOrvexApplication application(applicationArgc, applicationArguments.data());
  qOrvexMainWindowTest test;
  return QTest::qExec(&test, int(testArguments.size()), testArguments.data());
}

#include "qOrvexMainWindowTest.moc"
