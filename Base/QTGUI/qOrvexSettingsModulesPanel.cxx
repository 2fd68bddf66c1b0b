/*
 * Ties the widgets of a settings page to stored keys and to the running application. The
 * constructor hands all the work to init(), which sets the defaults in code and then calls
 * registerProperty(), which loads a stored value over them. Whether a slot is connected before or
 * after that call decides whether the loaded value reaches it, so the order of statements in
 * init() matters. The ignore list moves both ways between the page, its setting and the factory
 * manager, and ModulesToAlwaysIgnore is the page's own copy. Folders pass through path mappers, so
 * the settings hold them in relative form.
 */
#include "qOrvexSettingsModulesPanel.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexModuleFactoryFilterModel.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexModuleSelectorToolBar.h"
#include "qOrvexModulesMenu.h"
#include "qOrvexRelativePathMapper.h"
#include "ui_qOrvexSettingsModulesPanel.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QSettings>

//-----------------------------------------------------------------------------
class qOrvexSettingsModulesPanelPrivate : public Ui_qOrvexSettingsModulesPanel
{
  Q_DECLARE_PUBLIC(qOrvexSettingsModulesPanel);

public:
  // The reference is only stored here: the panel is still under construction at this point, so its
  // widgets and properties must wait for init().
  explicit qOrvexSettingsModulesPanelPrivate(qOrvexSettingsModulesPanel& object)
    : q_ptr(&object)
  {
  }
  void init();
  void initFilters();
  void initFavorites();

  // Created in init() as a child of the panel, which deletes it; the null value lasts only until
  // then.
  qOrvexModulesMenu* ModulesMenu = nullptr;
  // The ignore list as it is kept in the setting. The setter compares against it to tell a real
  // change from an echo, so every new value has to pass through there once the page is built.
  QStringList ModulesToAlwaysIgnore;

protected:
  qOrvexSettingsModulesPanel* const q_ptr;
};

void qOrvexSettingsModulesPanelPrivate::init()
{
  Q_Q(qOrvexSettingsModulesPanel);
  this->setupUi(q);
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = app->moduleManager();
  // Stays null without a module manager. The two list views are then given a null factory manager,
  // and the connection that follows its ignore list is left out below.
  qOrvexAbstractModuleFactoryManager* factoryManager =
    moduleManager ? moduleManager->factoryManager() : nullptr;

  // Connected ahead of the registration of "Modules/ShowHiddenModules", so a stored value that
  // changes the box also updates the menus of the main window while the page is being built.
  QObject::connect(this->ShowHiddenModulesCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(onShowHiddenModulesChanged(bool)));

  QObject::connect(this->AdditionalModulePathMoreButton, SIGNAL(toggled(bool)), this->groupBox,
                   SLOT(setVisible(bool)));
  // A button emits toggled() only when its state changes, so this call hides the group box through
  // the connection above if the form starts the button as checked.
  this->AdditionalModulePathMoreButton->setChecked(false);

  this->initFilters();

  this->ModulesMenu = new qOrvexModulesMenu(q);
  this->ModulesMenu->setDuplicateActions(true);
  this->HomeModuleButton->setMenu(this->ModulesMenu);
  // Has to precede both the default module and the stored one set further down, since the button's
  // text and icon come only from this slot.
  QObject::connect(this->ModulesMenu, SIGNAL(currentModuleChanged(QString)), q,
                   SLOT(onHomeModuleChanged(QString)));
  this->ModulesMenu->setModuleManager(moduleManager);

  this->initFavorites();

  this->TemporaryDirectoryButton->setDirectory(app->defaultTemporaryPath());
  this->DisableModulesListView->setFactoryManager(factoryManager);
  this->FavoritesModulesListView->setFactoryManager(factoryManager);

  this->ModulesMenu->setCurrentModule("DICOM");
  qOrvexModuleFactoryFilterModel* favorites = this->FavoritesModulesListView->filterModel();
  // Turns off the proxy's automatic sorting and filtering on source changes, as the favourites
  // have an order of their own that the user sets with the arrow buttons.
  favorites->setDynamicSortFilter(false);
  QStringList defaultFavorites;
  // Splitting at the commas gives "DICOM" and " Halvane_Main"; trimming removes the leading space,
  // which would otherwise be part of the module name.
  for (const QString& name : QString("DICOM, Halvane_Main").split(",", Qt::SkipEmptyParts))
  {
    defaultFavorites << name.trimmed();
  }
  favorites->setShowModules(defaultFavorites);

  // The checked state is stored as it is under a "disable-..." key: a ticked box writes true,
  // which means that kind of module is skipped, although the widget names begin with "Load".
  const QList<QPair<QString, QCheckBox*>> skipSwitches = {
    { "disable-loadable-modules", this->LoadLoadableModulesCheckBox },
    { "disable-scripted-loadable-modules", this->LoadScriptedLoadableModulesCheckBox },
    { "disable-cli-modules", this->LoadCommandLineModulesCheckBox },
    { "disable-builtin-loadable-modules", this->LoadBuiltInLoadableModulesCheckBox },
    { "disable-builtin-scripted-loadable-modules",
      this->LoadBuiltInScriptedLoadableModulesCheckBox },
    { "disable-builtin-cli-modules", this->LoadBuiltInCommandLineModulesCheckBox },
  };
  for (const auto& skipSwitch : skipSwitches)
  {
    q->registerProperty(skipSwitch.first, skipSwitch.second, "checked", SIGNAL(toggled(bool)));
  }
  // Loading a stored name goes through the menu, whose change signal updates the button; without a
  // stored name, "DICOM" set above remains.
  q->registerProperty("Modules/HomeModule", this->ModulesMenu, "currentModule",
                      SIGNAL(currentModuleChanged(QString)));
  q->registerProperty("Modules/FavoriteModules", favorites, "showModules",
                      SIGNAL(showModulesChanged(QStringList)));
  // Comes after the registration, so loading the stored favourites does not emit
  // favoriteModulesChanged(); later edits do.
  QObject::connect(favorites, SIGNAL(showModulesChanged(QStringList)), q,
                   SIGNAL(favoriteModulesChanged()));

  // The mapper stands between the button, which holds a directory, and the setting, which receives
  // the mapper's "relativePath" instead. The registered object is therefore the mapper and not the
  // button.
  auto* temporaryPathMapper = new qOrvexRelativePathMapper(
    this->TemporaryDirectoryButton, "directory", SIGNAL(directoryChanged(QString)));
  q->registerProperty("TemporaryPath", temporaryPathMapper, "relativePath",
                      SIGNAL(relativePathChanged(QString)));
  q->registerProperty("Modules/ShowHiddenModules", this->ShowHiddenModulesCheckBox, "checked",
                      SIGNAL(toggled(bool)));

  QSettings* revisionSettings = app->revisionUserSettings();
  auto* additionalPathsMapper = new qOrvexRelativePathMapper(
    this->AdditionalModulePathsView, "directoryList", SIGNAL(directoryListChanged()));
  q->registerProperty("Modules/AdditionalPaths", additionalPathsMapper, "relativePaths",
                      SIGNAL(relativePathsChanged(QStringList)),
                      qOrvexSettingsModulesPanel::tr("Additional module paths"),
                      ctkSettingsPanel::OptionRequireRestart, revisionSettings);

  // Filled directly and before the registration below. When registration writes the same stored
  // list back through setModulesToAlwaysIgnore(), the setter finds it equal and returns, so
  // building the page does not push the list into the factory manager. An absent key gives an
  // empty list.
  this->ModulesToAlwaysIgnore = revisionSettings->value("Modules/IgnoreModules").toStringList();
  emit q->modulesToAlwaysIgnoreChanged(this->ModulesToAlwaysIgnore);
  q->registerProperty("Modules/IgnoreModules", q, "modulesToAlwaysIgnore",
                      SIGNAL(modulesToAlwaysIgnoreChanged(QStringList)),
                      qOrvexSettingsModulesPanel::tr("Modules to ignore"),
                      ctkSettingsPanel::OptionRequireRestart, revisionSettings);

  // Brings changes made elsewhere, such as in the list of modules, back to the page. The setter in
  // turn calls the factory manager, and its comparisons with the kept list are what end the
  // exchange.
  if (factoryManager)
  {
    QObject::connect(factoryManager, SIGNAL(modulesToIgnoreChanged(QStringList)), q,
                     SLOT(setModulesToAlwaysIgnore(QStringList)));
  }
  // Connected after "TemporaryPath" was registered, so the folder loaded from the settings is not
  // passed to setTemporaryPath() here; only later changes of the button are.
  QObject::connect(this->TemporaryDirectoryButton, SIGNAL(directoryChanged(QString)), q,
                   SLOT(onTemporaryPathChanged(QString)));
  QObject::connect(this->AdditionalModulePathsView, SIGNAL(directoryListChanged()), q,
                   SLOT(onAdditionalModulePathsChanged()));
  QObject::connect(this->AddAdditionalModulePathButton, SIGNAL(clicked()), q,
                   SLOT(onAddModulesAdditionalPathClicked()));
  QObject::connect(this->RemoveAdditionalModulePathButton, SIGNAL(clicked()), q,
                   SLOT(onRemoveModulesAdditionalPathClicked()));
  // The stored paths were loaded before the button followed the list.
  q->onAdditionalModulePathsChanged();
}

void qOrvexSettingsModulesPanelPrivate::initFilters()
{
  // The filter model belongs to the view, and the buttons drive it directly. These connections
  // carry changes only: the initial state of a button is not sent to the model, so the form and
  // the model have to start out in agreement.
  qOrvexModuleFactoryFilterModel* filter = this->DisableModulesListView->filterModel();
  this->DisableModulesListView->setCheckBoxVisible(true);
  QObject::connect(this->FilterToLoadPushButton, SIGNAL(toggled(bool)), filter,
                   SLOT(setShowToLoad(bool)));
  QObject::connect(this->FilterToIgnorePushButton, SIGNAL(toggled(bool)), filter,
                   SLOT(setShowToIgnore(bool)));
  QObject::connect(this->FilterLoadedPushButton, SIGNAL(toggled(bool)), filter,
                   SLOT(setShowLoaded(bool)));
  QObject::connect(this->FilterIgnoredPushButton, SIGNAL(toggled(bool)), filter,
                   SLOT(setShowIgnored(bool)));
  QObject::connect(this->FilterFailedPushButton, SIGNAL(toggled(bool)), filter,
                   SLOT(setShowFailed(bool)));
  // The text is matched literally, so characters such as "*" or "." typed in the search box have
  // no special meaning.
  QObject::connect(this->FilterTitleSearchBox, SIGNAL(textChanged(QString)), filter,
                   SLOT(setFilterFixedString(QString)));

  const QColor grey(106, 104, 100);
  // palette() returns a constant reference, so a copy is changed and set again; the colour roles
  // not named here keep their values.
  QPalette ignored = this->FilterIgnoredPushButton->palette();
  ignored.setColor(QPalette::Active, QPalette::ButtonText, grey);
  ignored.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
  ignored.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
  this->FilterIgnoredPushButton->setPalette(ignored);
  QPalette failed = this->FilterFailedPushButton->palette();
  failed.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
  failed.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
  // Red applies while the button is enabled, whether its window is active or not, and grey takes
  // over once it is disabled.
  failed.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
  this->FilterFailedPushButton->setPalette(failed);

  QObject::connect(this->FilterMoreButton, SIGNAL(toggled(bool)), this->FilterGroupBox,
                   SLOT(setVisible(bool)));
  this->FilterMoreButton->setChecked(false);
}

void qOrvexSettingsModulesPanelPrivate::initFavorites()
{
  Q_Q(qOrvexSettingsModulesPanel);
  // Asks for an empty favourites list to show no module at all, since an empty list could
  // otherwise be read as no restriction. It is set before init() fills in the default favourites.
  this->FavoritesModulesListView->filterModel()->setHideAllWhenShowModulesIsEmpty(true);
  this->FavoritesMoveLeftButton->setIcon(q->style()->standardIcon(QStyle::SP_ArrowLeft));
  this->FavoritesMoveRightButton->setIcon(q->style()->standardIcon(QStyle::SP_ArrowRight));
  QObject::connect(this->FavoritesRemoveButton, SIGNAL(clicked()), this->FavoritesModulesListView,
                   SLOT(hideSelectedModules()));
  QObject::connect(this->FavoritesMoveLeftButton, SIGNAL(clicked()), this->FavoritesModulesListView,
                   SLOT(moveLeftSelectedModules()));
  QObject::connect(this->FavoritesMoveRightButton, SIGNAL(clicked()),
                   this->FavoritesModulesListView, SLOT(moveRightSelectedModules()));
  // Slots run in the order of their connection, so the view scrolls to the selection before the
  // group box below is shown or hidden. Both happen on opening and on closing.
  QObject::connect(this->FavoritesMoreButton, SIGNAL(toggled(bool)), this->FavoritesModulesListView,
                   SLOT(scrollToSelectedModules()));
  QObject::connect(this->FavoritesMoreButton, SIGNAL(toggled(bool)), this->FavoritesMoreGroupBox,
                   SLOT(setVisible(bool)));
  this->FavoritesMoreButton->setChecked(false);
}

//-----------------------------------------------------------------------------
qOrvexSettingsModulesPanel::qOrvexSettingsModulesPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsModulesPanelPrivate(*this))
{
  Q_D(qOrvexSettingsModulesPanel);
  // Must run in the body, once d_ptr is set: init() registers the panel itself as a property
  // object, and reading or writing that property goes through d_ptr.
  d->init();
}

// Defined here and not in the header because QScopedPointer needs the complete private class to
// delete it.
qOrvexSettingsModulesPanel::~qOrvexSettingsModulesPanel() = default;

QStringList qOrvexSettingsModulesPanel::modulesToAlwaysIgnore() const
{
  Q_D(const qOrvexSettingsModulesPanel);
  return d->ModulesToAlwaysIgnore;
}

// Receives lists from both the settings and the factory manager. A list equal to the kept one ends
// here, before the factory manager is called.
void qOrvexSettingsModulesPanel::setModulesToAlwaysIgnore(const QStringList& modulesNames)
{
  Q_D(qOrvexSettingsModulesPanel);
  if (modulesNames == d->ModulesToAlwaysIgnore)
  {
    return;
  }
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = app->moduleManager();
  if (moduleManager && moduleManager->factoryManager())
  {
    // The factory manager gets the full list, before the names from the command line are taken
    // out. With "A, B, C" passed in and "B" on the command line, it receives all three while the
    // setting keeps "A, C".
    moduleManager->factoryManager()->setModulesToIgnore(modulesNames);
  }
  // Names only the command line asked to ignore are not the user's choice: they stay out of
  // the setting.
  const QStringList commandLineIgnored =
    app->coreCommandOptions() ? app->coreCommandOptions()->modulesToIgnore() : QStringList();
  // Built by appending, so the remaining names keep the order in which they were passed.
  QStringList alwaysIgnore;
  for (const QString& name : modulesNames)
  {
    if (!commandLineIgnored.contains(name, Qt::CaseSensitive))
    {
      alwaysIgnore << name;
    }
  }
  // The second comparison is needed because the first one sees unfiltered names: "A, B, C" differs
  // from a kept "A, C", yet filtering out "B" leaves nothing new to store or announce.
  if (alwaysIgnore == d->ModulesToAlwaysIgnore)
  {
    return;
  }
  // Assigned before the signal, so a listener that reads the property, or calls the setter again
  // with this list, meets the new value.
  d->ModulesToAlwaysIgnore = alwaysIgnore;
  emit this->modulesToAlwaysIgnoreChanged(alwaysIgnore);
}

void qOrvexSettingsModulesPanel::onHomeModuleChanged(const QString& moduleName)
{
  Q_D(qOrvexSettingsModulesPanel);
  // The menu may name a module it holds no action for: the name then shows without icon.
  QAction* action = d->ModulesMenu->moduleAction(moduleName);
  d->HomeModuleButton->setText(action ? action->text() : moduleName);
  d->HomeModuleButton->setIcon(action ? action->icon() : QIcon());
}

void qOrvexSettingsModulesPanel::onTemporaryPathChanged(const QString& path)
{
  qOrvexCoreApplication::application()->setTemporaryPath(path);
}

void qOrvexSettingsModulesPanel::onShowHiddenModulesChanged(bool show)
{
  qOrvexApplication* app = qOrvexApplication::application();
  QMainWindow* mainWindow = app ? app->mainWindow() : nullptr;
  if (!mainWindow)
  {
    // Without a main window there are no selectors to update, and the setting alone carries the
    // choice.
    return;
  }
  // The search goes through all descendants of the main window. The page's own menu for the home
  // module is not among these selectors, so it is left as it is.
  for (qOrvexModuleSelectorToolBar* toolBar :
       mainWindow->findChildren<qOrvexModuleSelectorToolBar*>())
  {
    qOrvexModulesMenu* menu = toolBar->modulesMenu();
    menu->setShowHiddenModules(show);
    // Handing the menu the manager it already has makes it build its entries again, this time
    // under the flag set just above.
    menu->setModuleManager(menu->moduleManager());
  }
}

void qOrvexSettingsModulesPanel::onAdditionalModulePathsChanged()
{
  Q_D(qOrvexSettingsModulesPanel);
  // Depends on the list having entries, not on one being selected.
  d->RemoveAdditionalModulePathButton->setEnabled(
    !d->AdditionalModulePathsView->directoryList().isEmpty());
}

void qOrvexSettingsModulesPanel::onAddModulesAdditionalPathClicked()
{
  Q_D(qOrvexSettingsModulesPanel);
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  QSettings* revisionSettings = app->revisionUserSettings();
  // The remembered folder is kept relative to the application home, so it is made absolute for the
  // dialog and relative again when it is saved below.
  const QString startFolder = app->toOrvexHomeAbsolutePath(
    revisionSettings->value("Modules/MostRecentlySelectedPath").toString());
  const QString path = QFileDialog::getExistingDirectory(this, tr("Select folder"), startFolder);
  // The dialog returns an empty string when it is cancelled; both the list and the remembered
  // folder then stay unchanged.
  if (path.isEmpty())
  {
    return;
  }
  d->AdditionalModulePathsView->addDirectory(path);
  // Written straight to the settings. It is not a registered property, so undoing the changes on
  // the page does not bring the previous folder back.
  revisionSettings->setValue("Modules/MostRecentlySelectedPath",
                             app->toOrvexHomeRelativePath(path));
}

void qOrvexSettingsModulesPanel::onRemoveModulesAdditionalPathClicked()
{
  Q_D(qOrvexSettingsModulesPanel);
  // The setting and the state of the remove button are not touched here: both follow from the
  // list's change signal.
  d->AdditionalModulePathsView->removeSelectedDirectories();
}
