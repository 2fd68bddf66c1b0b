// The GUI application: construction and start-up order, accessors, layout and rendering,
// dialogs, the command line, the echo of log entries into the Python console and the handling
// of exceptions that escape event handlers. Its log files and the information block that opens
// each of them are in qOrvexApplicationLogFiles.cxx.

#include "qOrvexApplication.h"
#include "qOrvexApplication_p.h"

#include "ctkOrvexPythonConsoleCompleter.h"
#include "qOrvexCommandOptions.h"
#include "qOrvexDataDialog.h"
#include "qOrvexExportNodeDialog.h"
#include "qOrvexIOManager.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexModelsDialog.h"
#include "qOrvexPythonManager.h"
#include "qOrvexSaveDataDialog.h"
#include "qOrvexSettingsCachePanel.h"
#include "qOrvexSettingsDeveloperPanel.h"
#include "qOrvexSettingsGeneralPanel.h"
#include "qOrvexSettingsInternationalizationPanel.h"
#include "qOrvexSettingsModulesPanel.h"
#include "qOrvexSettingsPythonPanel.h"
#include "qOrvexSettingsStylesPanel.h"
#include "qOrvexSettingsUserInformationPanel.h"
#include "qOrvexSettingsViewsPanel.h"

#include "qKivoConnectionFactory.h"

#include "ctkDICOMBrowser.h"
#include "ctkErrorLogFDMessageHandler.h"
#include "ctkErrorLogModel.h"
#include "ctkErrorLogQtMessageHandler.h"
#include "ctkErrorLogStreamMessageHandler.h"
#include "ctkITKErrorLogMessageHandler.h"
#include "ctkMessageBox.h"
#include "ctkPythonConsole.h"
#include "ctkSettings.h"
#include "ctkSettingsDialog.h"
#include "ctkSettingsPanel.h"
#include "ctkToolTipTrapper.h"
#include "ctkVTKErrorLogMessageHandler.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkOrvexApplicationLogic.h"

#include <vtkCollection.h>
#include <vtkSmartPointer.h>

#include <QAction>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryFile>
#include <QDebug>
#include <QMainWindow>
#include <QMessageBox>
#include <QPalette>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>

#include <exception>
#include <new>

#include <unistd.h>

namespace
{
/// Where users find how to report a problem.
const char* const SupportWebSite = "https://halvane.brenholt-clinic.org";

/// What may free memory on the running system's kind.
QString outOfMemoryHint()
{
  const QString kernel = QSysInfo::kernelType();
  if (kernel == qOrvexApplication::tr("winnt"))
  {
    return qOrvexApplication::tr("Increasing virtual memory size in system settings or adding "
                                 "more RAM may fix this issue.\n\n");
  }
  if (kernel == qOrvexApplication::tr("linux"))
  {
    return qOrvexApplication::tr(
      "Increasing swap size in system settings or adding more RAM may fix this issue.\n\n");
  }
  if (kernel == qOrvexApplication::tr("darwin"))
  {
    return qOrvexApplication::tr(
      "Increasing free disk space or adding more RAM may fix this issue.\n\n");
  }
  return qOrvexApplication::tr("Adding more RAM may fix this issue.\n\n");
}
} // namespace

//-----------------------------------------------------------------------------
// qOrvexApplicationPrivate

qOrvexApplicationPrivate::qOrvexApplicationPrivate(qOrvexApplication& object,
                                                   qOrvexCommandOptions* commandOptions,
                                                   qOrvexCoreIOManager* ioManager)
  : Superclass(object, commandOptions, ioManager)
{
  qRegisterMetaType<qOrvexCommandOptions*>();
  qRegisterMetaType<qOrvexIOManager*>();
  qRegisterMetaType<qOrvexPythonManager*>();
  qRegisterMetaType<qOrvexLayoutManager*>();
  qRegisterMetaType<ctkSettingsDialog*>();
  qRegisterMetaType<ctkDICOMBrowser*>();
  // entryAdded carries both types. An entry logged on another thread is delivered queued, and Qt
  // copies the arguments by their registered type names; unregistered, such entries would be
  // dropped with a warning instead of reaching the console.
  qRegisterMetaType<ctkErrorLogLevel::LogLevel>("ctkErrorLogLevel::LogLevel");
  qRegisterMetaType<ctkErrorLogContext>("ctkErrorLogContext");
}

qOrvexApplicationPrivate::~qOrvexApplicationPrivate()
{
  // The main window may have adopted the dialog; it is ours all the same.
  if (this->SettingsDialog)
  {
    this->SettingsDialog->setParent(nullptr);
    delete this->SettingsDialog;
  }
}

// Runs the start-up steps in an order the later ones rely on: environment variables before a web
// view starts Chromium, the Python objects before the base initialisation, the error log before
// the warnings and the information block that go through it, and the settings dialog last, because
// its panels apply stored settings to objects made above. The constructor calls it once.
void qOrvexApplicationPrivate::init()
{
  Q_Q(qOrvexApplication);

  // Chromium refuses to run as root with its sandbox, and the virtual displays root runs under
  // (CI, Xvfb) have no GPU for it.
  if (::geteuid() == 0)
  {
    // Each variable is set only when it is unset or empty, so a value the user gave stays in
    // force.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    {
      q->setEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    {
      q->setEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
  }

  // Every later observation of VTK objects by Qt objects goes through the scene's event broker.
  ctkVTKConnectionFactory::setInstance(new qKivoConnectionFactory);

  // At this point only an attribute set before construction counts, since the command line is not
  // read yet.
  if (!qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    q->setCorePythonManager(new qOrvexPythonManager);
    q->setPythonConsole(new ctkPythonConsole);
  }

  this->Superclass::init();

  const bool pythonDisabled =
    qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  if (pythonDisabled)
  {
    // "--disable-python" is read by the core initialisation, after the console and the manager
    // were made: without Python neither may show or run.
    // The application's own accessor hides the console once Python is disabled.
    delete q->qOrvexCoreApplication::pythonConsole();
    // The application's destructor deletes a console without a parent that the base still holds,
    // so the pointer must be cleared or the console would be freed twice.
    q->setPythonConsole(nullptr);
    q->setCorePythonManager(nullptr);
  }
  else
  {
    this->initPythonConsole();
    this->initModulePublishing();
  }

  // Menus show their icons.
  QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);

  // setToolTipsEnabled() does nothing without a trapper, so it is made before the settings panels,
  // one of which applies the stored tool-tip setting while it is built.
  this->ToolTipTrapper = new ctkToolTipTrapper(q);
  this->ToolTipTrapper->setToolTipsTrapped(false);
  this->ToolTipTrapper->setToolTipsWordWrapped(true);

  this->initErrorLog();
  this->warnIfSettingsAreNotSaved();

  q->setupFileLogging();
  q->logApplicationInformation();
  if (pythonDisabled)
  {
    qInfo() << "Python is disabled (--disable-python): no Python console, no Python scripts and "
               "no scripted modules in this run.";
  }

  this->initSettingsDialog();
  this->logStartupPhase("application");
}

void qOrvexApplicationPrivate::warnIfSettingsAreNotSaved()
{
  Q_Q(qOrvexApplication);
  // Settings that cannot be written are lost at exit without a word otherwise. A file written
  // there is the only test that holds for every user, the superuser included.
  const QString folder = QFileInfo(q->orvexUserSettingsFilePath()).absolutePath();
  // Constructing the probe creates nothing: open() replaces XXXXXX with characters that make the
  // name unique and creates the file, and the destructor removes it again, on the early return
  // too.
  QTemporaryFile probe(QDir(folder).filePath("XXXXXX.write-test"));
  // mkpath() also succeeds for a folder that exists. It has to run first, since open() cannot
  // create a file in a missing folder, as on a user's first start.
  if (QDir().mkpath(folder) && probe.open())
  {
    return;
  }
  qWarning().noquote() << qOrvexApplication::tr(
                            "Settings are not saved: the settings folder \"%1\" cannot be written.")
                            .arg(QDir::toNativeSeparators(folder));
}

QSettings* qOrvexApplicationPrivate::newSettings()
{
  Q_Q(qOrvexApplication);
  return new ctkSettings(q);
}

void qOrvexApplicationPrivate::initPythonConsole()
{
  Q_Q(qOrvexApplication);
  ctkPythonConsole* console = q->pythonConsole();
  qOrvexPythonManager* pythonManager = q->pythonManager();
  if (!console || !pythonManager)
  {
    return;
  }
  const QPalette palette = QGuiApplication::palette();
  console->setWelcomeTextColor(palette.color(QPalette::Disabled, QPalette::WindowText));
  console->setPromptColor(palette.color(QPalette::Highlight));
  console->initialize(pythonManager);

  // Takes the manager by reference, so the manager must live as long as the completer uses it. The
  // completer gets the application as well, because silencing the error log during completion
  // needs it; without one setLoggingEnabled() changes nothing.
  auto* completer = new ctkOrvexPythonConsoleCompleter(*pythonManager);
  completer->setApplication(q);
  completer->setAutocompletePreferenceList(
    QStringList{ "orvex", "orvex.kivoScene", "qt.QPushButton" });
  console->setCompleter(completer);

  // Ctrl+H belongs to the main window's Home action.
  const QKeySequence homeShortcut("Ctrl+H");
  // actions() returns a list of its own, so removing an action does not disturb the loop. Only the
  // first match is removed, and it is taken off the console before it is deleted.
  for (QAction* action : console->actions())
  {
    if (action->shortcut() == homeShortcut)
    {
      console->removeAction(action);
      delete action;
      break;
    }
  }
}

void qOrvexApplicationPrivate::initErrorLog()
{
  Q_Q(qOrvexApplication);
  auto* errorLog = new ctkErrorLogModel;
  this->ErrorLogModel = QSharedPointer<ctkErrorLogAbstractModel>(errorLog);
  errorLog->setLogEntryGrouping(true);
  const qOrvexCommandOptions* options = q->commandOptions();
  errorLog->setTerminalOutputs(options && options->disableTerminalOutputs()
                                 ? ctkErrorLogTerminalOutput::None
                                 : ctkErrorLogTerminalOutput::All);
  // The handlers catch what is written to the process's file descriptors, Qt messages, C++
  // streams, and ITK and VTK messages. They are registered first and then switched on together.
  errorLog->registerMsgHandler(new ctkErrorLogFDMessageHandler);
  errorLog->registerMsgHandler(new ctkErrorLogQtMessageHandler);
  errorLog->registerMsgHandler(new ctkErrorLogStreamMessageHandler);
  errorLog->registerMsgHandler(new ctkITKErrorLogMessageHandler);
  errorLog->registerMsgHandler(new ctkVTKErrorLogMessageHandler);
  errorLog->setAllMsgHandlerEnabled(true);

  // Read before the connection below, so that the first echoed entry is already filtered by the
  // stored level. A negative result stands for no known level, and the level the member started
  // with then stays.
  const ctkErrorLogLevel::LogLevel level = ctkErrorLogLevel::logLevelFromString(
    q->userSettings()->value("Python/ConsoleLogLevel").toString());
  if (static_cast<int>(level) >= 0)
  {
    this->PythonConsoleLogLevel = level;
  }

  // Entries come from any thread; the echo runs on the GUI thread.
  QObject::connect(
    errorLog,
    QOverload<const QDateTime&, const QString&, ctkErrorLogLevel::LogLevel, const QString&,
              const ctkErrorLogContext&, const QString&>::of(&ctkErrorLogModel::entryAdded),
    q, &qOrvexApplication::logToPythonConsole, Qt::AutoConnection);
}

// Builds the dialog without a parent; openSettingsDialog() gives it to the main window later. The
// General page has to be added before the Views page, which looks it up in the dialog to use it as
// parent.
void qOrvexApplicationPrivate::initSettingsDialog()
{
  Q_Q(qOrvexApplication);
  this->SettingsDialog = new ctkSettingsDialog;
  this->SettingsDialog->setResetButton(true);
  this->SettingsDialog->setWindowFlags(this->SettingsDialog->windowFlags() |
                                       Qt::WindowMaximizeButtonHint);
  // Goes straight to restart(), without the question confirmRestart() asks.
  QObject::connect(this->SettingsDialog.data(), &ctkSettingsDialog::restartRequested, q,
                   &qOrvexCoreApplication::restart);

  auto* generalPanel = new qOrvexSettingsGeneralPanel;
  this->SettingsDialog->addPanel(qOrvexApplication::tr("General"), generalPanel);
  this->SettingsDialog->addPanel(qOrvexApplication::tr("Modules"), new qOrvexSettingsModulesPanel);
  // Built with the General page as parent: registration then already reads the dialog's
  // settings, so the stored style, font and tool-tip setting are applied here.
  this->SettingsDialog->addPanel(qOrvexApplication::tr("Appearance"),
                                 new qOrvexSettingsStylesPanel(generalPanel));
  this->addSettingsPanels();
}

void qOrvexApplicationPrivate::addSettingsPanels()
{
  Q_Q(qOrvexApplication);
  ctkSettingsDialog* dialog = this->SettingsDialog;

  // Built with the General page as parent when there is one: registration then already reads
  // the dialog's settings.
  dialog->addPanel(qOrvexApplication::tr("Views"),
                   new qOrvexSettingsViewsPanel(dialog->panel(qOrvexApplication::tr("General"))));

  auto* userPanel = new qOrvexSettingsUserInformationPanel;
  vtkOrvexApplicationLogic* appLogic = q->applicationLogic();
  userPanel->setUserInformation(appLogic ? appLogic->GetUserInformation() : nullptr);
  dialog->addPanel(qOrvexApplication::tr("User"), userPanel);

  auto* cachePanel = new qOrvexSettingsCachePanel;
  vtkKivoScene* scene = q->kivoScene();
  cachePanel->setCacheManager(scene ? scene->GetCacheManager() : nullptr);
  dialog->addPanel(qOrvexApplication::tr("Cache"), cachePanel);

  dialog->addPanel(qOrvexApplication::tr("Internationalization"),
                   new qOrvexSettingsInternationalizationPanel);
  if (!qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    dialog->addPanel(qOrvexApplication::tr("Python"), new qOrvexSettingsPythonPanel);
  }
  dialog->addPanel(qOrvexApplication::tr("Developer"), new qOrvexSettingsDeveloperPanel);
}

void qOrvexApplicationPrivate::reportEventException(const QString& message)
{
  Q_Q(qOrvexApplication);
  qCritical().noquote() << message;
  // A test run has nobody to close a box, so it ends with a failing exit code instead of blocking
  // in the dialog.
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute))
  {
    QCoreApplication::exit(EXIT_FAILURE);
    return;
  }
  // The box runs an event loop of its own, where the failing handler may throw again: one box
  // at a time, the rest is in the log.
  if (this->ApplicationErrorBoxShown)
  {
    return;
  }
  // Set around the blocking call. If a handler throws once and then five times more while the box
  // is open, six messages are logged and one box is shown. After it closes, the next exception
  // opens a box again.
  this->ApplicationErrorBoxShown = true;
  QMessageBox::critical(q->mainWindow(), qOrvexApplication::tr("Application Error"), message,
                        QMessageBox::Ok);
  this->ApplicationErrorBoxShown = false;
}

//-----------------------------------------------------------------------------
// qOrvexApplication

qOrvexApplication::qOrvexApplication(int& argc, char** argv)
  : Superclass(new qOrvexApplicationPrivate(*this, new qOrvexCommandOptions, nullptr), argc, argv)
{
  // init() runs here and not in a base constructor: only now is the object a qOrvexApplication, so
  // that the casts and overridden methods init() relies on work.
  Q_D(qOrvexApplication);
  d->init();
  // Made once start-up is over; readers and writers join it as modules are set up.
  auto* ioManager = new qOrvexIOManager;
  // Filled as a local object first and handed over complete; until setCoreIOManager() runs,
  // ioManager() has no qOrvexIOManager to return.
  qOrvexCoreApplicationPrivate::registerSceneIO(ioManager);
  ioManager->registerDialog(new qOrvexDataDialog);
  ioManager->registerDialog(new qOrvexModelsDialog);
  ioManager->registerDialog(new qOrvexSaveDataDialog);
  ioManager->registerDialog(new qOrvexExportNodeDialog);
  this->setCoreIOManager(ioManager);
}

qOrvexApplication::~qOrvexApplication()
{
  // A console no window adopted is ours, also when Python was disabled after it was made.
  ctkPythonConsole* console = this->Superclass::pythonConsole();
  // A console with a parent is deleted by Qt together with that parent.
  if (console && !console->parent())
  {
    delete console;
  }
}

qOrvexApplication* qOrvexApplication::application()
{
  return qobject_cast<qOrvexApplication*>(QCoreApplication::instance());
}

// Events that Qt delivers to objects pass through here. Qt does not support exceptions thrown out
// of event handlers, so those derived from std::exception are caught and reported; other types
// pass on.
bool qOrvexApplication::notify(QObject* receiver, QEvent* event)
{
  Q_D(qOrvexApplication);
  QString memoryAdvice;
  QString what;
  try
  {
    return this->Superclass::notify(receiver, event);
  }
  catch (const std::bad_alloc& exception)
  {
    // std::bad_alloc derives from std::exception, so its clause has to come first; otherwise the
    // general one would take it and the memory advice would be lost.
    memoryAdvice = tr("The application has run out of memory. ") + outOfMemoryHint();
    what = exception.what();
  }
  catch (const std::exception& exception)
  {
    what = exception.what();
  }
  // Reached only after an exception. For a std::runtime_error("x") the advice is empty and the
  // text ends in "Exception thrown in event: x"; for std::bad_alloc the advice sits between the
  // restart request and the reporting instructions.
  d->reportEventException(
    tr("%1 has caught an application error, ").arg(this->applicationName()) +
    tr("please save your work and restart.\n\n") + memoryAdvice +
    tr("If you have a repeatable sequence of steps that causes this message, ") +
    tr("please report the issue following instructions available at ") + SupportWebSite + "\n\n\n" +
    tr("The message detail is:\n\n") + tr("Exception thrown in event: ") + what);
  return false;
}

qOrvexCommandOptions* qOrvexApplication::commandOptions() const
{
  return qobject_cast<qOrvexCommandOptions*>(this->coreCommandOptions());
}

qOrvexIOManager* qOrvexApplication::ioManager()
{
  return qobject_cast<qOrvexIOManager*>(this->coreIOManager());
}

qOrvexPythonManager* qOrvexApplication::pythonManager()
{
  // Python counts as absent once the attribute is set, even while a manager is still held, so
  // callers have to check for null.
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    return nullptr;
  }
  return qobject_cast<qOrvexPythonManager*>(this->corePythonManager());
}

ctkPythonConsole* qOrvexApplication::pythonConsole()
{
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    return nullptr;
  }
  return this->Superclass::pythonConsole();
}

ctkErrorLogLevel::LogLevel qOrvexApplication::pythonConsoleLogLevel() const
{
  Q_D(const qOrvexApplication);
  return d->PythonConsoleLogLevel;
}

void qOrvexApplication::setPythonConsoleLogLevel(ctkErrorLogLevel::LogLevel logLevel)
{
  Q_D(qOrvexApplication);
  d->PythonConsoleLogLevel = logLevel;
}

QMainWindow* qOrvexApplication::mainWindow() const
{
  // Takes the first QMainWindow among the top-level widgets; with several, Qt's list order
  // decides. Null before one is made, which confirmRestart() and the error box pass on as no
  // parent.
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (QMainWindow* window = qobject_cast<QMainWindow*>(widget))
    {
      return window;
    }
  }
  return nullptr;
}

qOrvexLayoutManager* qOrvexApplication::layoutManager() const
{
  Q_D(const qOrvexApplication);
  return d->LayoutManager.data();
}

void qOrvexApplication::setLayoutManager(qOrvexLayoutManager* layoutManager)
{
  Q_D(qOrvexApplication);
  d->LayoutManager = layoutManager;
  // The layout manager is kept even when there is no application logic; only the wiring is skipped
  // then.
  vtkOrvexApplicationLogic* logic = this->applicationLogic();
  if (!logic)
  {
    return;
  }
  // A null layout manager clears both, so the logic is not left with the views of a layout that is
  // gone.
  logic->SetSliceLogics(layoutManager ? layoutManager->kivoSliceLogics() : nullptr);
  logic->SetViewLogics(layoutManager ? layoutManager->kivoViewLogics() : nullptr);
  if (layoutManager)
  {
    layoutManager->setKivoColorLogic(logic->GetColorLogic());
  }
}

void qOrvexApplication::onOrvexApplicationLogicModified()
{
  Q_D(qOrvexApplication);
  vtkOrvexApplicationLogic* logic = this->applicationLogic();
  if (d->LayoutManager && logic)
  {
    d->LayoutManager->setKivoColorLogic(logic->GetColorLogic());
  }
}

void qOrvexApplication::setRenderPaused(bool pause)
{
  Q_D(qOrvexApplication);
  if (d->LayoutManager)
  {
    d->LayoutManager->setRenderPaused(pause);
  }
  // Sent without a layout manager as well, and on every call, even if the state stays the same.
  emit this->renderPaused(pause);
}

void qOrvexApplication::pauseRender()
{
  this->setRenderPaused(true);
}

void qOrvexApplication::resumeRender()
{
  this->setRenderPaused(false);
}

bool qOrvexApplication::loadFiles(const QStringList& filePaths,
                                  vtkKivoMessageCollection* userMessages)
{
  // The smart pointer shares the caller's collection, so the caller can read the messages as well;
  // without one a temporary collection serves the result dialog.
  vtkSmartPointer<vtkKivoMessageCollection> messages = userMessages;
  if (!messages)
  {
    messages = vtkSmartPointer<vtkKivoMessageCollection>::New();
  }
  vtkOrvexApplicationLogic* logic = this->applicationLogic();
  vtkKivoSelectionNode* selection = logic ? logic->GetSelectionNode() : nullptr;
  // Joins the two active IDs for comparison. V1 with no label volume gives "V1 ", and a label
  // volume L1 loaded on top gives "V1 L1", which differs. Without a selection node the text is
  // empty before and after, so no view reset follows.
  const auto shownVolumes = [selection]()
  {
    return selection ? QString("%1 %2").arg(selection->GetActiveVolumeID(),
                                            selection->GetActiveLabelVolumeID())
                     : QString();
  };
  const QString volumesBefore = shownVolumes();
  const bool success = this->Superclass::loadFiles(filePaths, messages);
  // A volume the files brought into the views fills them, as one added through Add Data does.
  Q_D(qOrvexApplication);
  // Files that leave the shown volumes alone keep the user's view. The pending call is dropped if
  // the layout manager, its receiver, is destroyed first.
  if (d->LayoutManager && shownVolumes() != volumesBefore)
  {
    // From the event loop: the views of a window shown just before have their size then.
    QTimer::singleShot(0, d->LayoutManager.data(), SLOT(resetSliceViews()));
  }
  qOrvexIOManager::showLoadNodesResultDialog(success, messages);
  return success;
}

ctkSettingsDialog* qOrvexApplication::settingsDialog() const
{
  Q_D(const qOrvexApplication);
  return d->SettingsDialog.data();
}

void qOrvexApplication::openSettingsDialog(const QString& settingsPanel)
{
  Q_D(qOrvexApplication);
  ctkSettingsDialog* dialog = d->SettingsDialog.data();
  if (!dialog)
  {
    return;
  }
  QMainWindow* window = this->mainWindow();
  // Once adopted, the dialog has a parent, so the connection to the favourites slot is not made
  // twice. Without a main window the dialog opens on its own and can be adopted by a later call.
  if (!dialog->parent() && window)
  {
    // A new parent would make it a child widget: it stays a window with its buttons.
    const Qt::WindowFlags flags = dialog->windowFlags();
    dialog->setParent(window);
    dialog->setWindowFlags(flags);
    if (ctkSettingsPanel* modulesPanel = dialog->panel(tr("Modules")))
    {
      // Connected by name, because QMainWindow itself does not declare the slot; a window lacking
      // it costs only a warning at run time.
      QObject::connect(modulesPanel, SIGNAL(favoriteModulesChanged()), window,
                       SLOT(on_FavoriteModulesChanged()));
    }
  }
  dialog->reloadSettings();
  // A null name keeps the page shown last.
  if (!settingsPanel.isNull())
  {
    dialog->setCurrentPanel(settingsPanel);
  }
  dialog->exec();
}

void qOrvexApplication::setToolTipsEnabled(bool enable)
{
  Q_D(qOrvexApplication);
  if (d->ToolTipTrapper)
  {
    // A trapped tool tip is not shown, hence the inversion.
    d->ToolTipTrapper->setToolTipsTrapped(!enable);
  }
}

void qOrvexApplication::confirmRestart(QString reason)
{
  if (reason.isEmpty())
  {
    reason = tr("Are you sure you want to restart?");
  }
  auto* box = new ctkMessageBox(this->mainWindow());
  box->setIcon(QMessageBox::Question);
  box->setText(reason);
  box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  box->setDontShowAgainSettingsKey("MainWindow/DontConfirmRestart");
  const int answer = box->exec();
  box->deleteLater();
  if (answer == QMessageBox::Ok)
  {
    this->restart();
  }
}

ctkDICOMBrowser* qOrvexApplication::createDICOMBrowserForMainDatabase()
{
  // Works on the application's shared database. No parent is given, so the caller owns the
  // browser.
  auto* browser = new ctkDICOMBrowser(this->dicomDatabaseShared());
  browser->setDatabaseDirectoryBase(this->orvexHome());
  return browser;
}

bool qOrvexApplication::launchDesigner(const QStringList& args)
{
  QProcess designer;
  designer.setProgram(this->orvexHome() + "/bin/OrvexDesigner");
  designer.setArguments(args);
  // Passed explicitly, because a child otherwise inherits the current environment, to which init()
  // may have added variables.
  designer.setProcessEnvironment(this->startupEnvironment());
  // The detached process can outlive the application; true only says that it was started.
  return designer.startDetached();
}

bool qOrvexApplication::isCodePageUtf8()
{
  return true;
}

void qOrvexApplication::setHasBorderInFullScreen(bool hasBorder)
{
  Q_UNUSED(hasBorder);
}

void qOrvexApplication::handleCommandLineArguments()
{
  qOrvexCommandOptions* options = this->commandOptions();
  ctkErrorLogAbstractModel* errorLog = this->errorLogModel();
  if (options && options->disableMessageHandlers() && errorLog)
  {
    // Done before the base runs the command line's code, whose messages would otherwise still be
    // caught.
    errorLog->disableAllMsgHandler();
  }

  // Only the option traps tool tips here, before the command line's Python code runs: without
  // it they stay as the stored "Disable tooltips" setting made them when the Appearance panel
  // was built.
  if (options && options->disableToolTips())
  {
    this->setToolTipsEnabled(false);
  }

  this->Superclass::handleCommandLineArguments();

  if (!options)
  {
    return;
  }
  // Evaluated after the base has handled the command line, since the exit code depends on how its
  // Python code went. exit() and quit() act only on a running event loop, so this method has to be
  // called from inside it to end the program.
  if (options->exitAfterStartup())
  {
    Q_D(qOrvexApplication);
    qOrvexPythonManager* python = this->pythonManager();
    if (!python)
    {
      QCoreApplication::quit();
      return;
    }
    // Fails if either the script is missing or Python recorded an error; || binds tighter than the
    // conditional operator.
    QCoreApplication::exit(
      d->CommandLineScriptMissing || python->pythonErrorOccured() ? EXIT_FAILURE : EXIT_SUCCESS);
  }
}

void qOrvexApplication::logToPythonConsole(const QDateTime& currentDateTime,
                                           const QString& threadId,
                                           ctkErrorLogLevel::LogLevel logLevel,
                                           const QString& origin, const ctkErrorLogContext& context,
                                           const QString& text)
{
  // Runs for each new log entry. With the level at Warning, an Info entry is dropped and an Error
  // entry goes on; None drops everything, so it is tested on its own.
  Q_D(qOrvexApplication);
  Q_UNUSED(currentDateTime);
  Q_UNUSED(threadId);
  Q_UNUSED(context);
  // What the standard streams carried is in the console already.
  if (d->PythonConsoleLogLevel == ctkErrorLogLevel::None || logLevel < d->PythonConsoleLogLevel ||
      origin == ctkErrorLogStreamMessageHandler::HandlerName)
  {
    return;
  }
  ctkPythonConsole* console = this->pythonConsole();
  // With Python disabled the accessor gives null, and the entry is not echoed.
  if (!console)
  {
    return;
  }
  // Each non-empty line gets the origin as prefix: with origin Qt, the text "a", a blank line and
  // "b" becomes "[Qt] a" and "[Qt] b", each ending in a line break.
  QString message;
  for (const QString& line : text.split('\n'))
  {
    if (!line.isEmpty())
    {
      message += "[" + origin + "] " + line + "\n";
    }
  }
  if (logLevel >= ctkErrorLogLevel::Warning)
  {
    console->printErrorMessage(message);
  }
  else
  {
    console->printOutputMessage(message);
  }
}

#include "moc_qOrvexApplication.cpp"
