/*
 * Fills the general settings page and ties its controls to settings keys, partly through mappers
 * that store another form of the value than the widget shows. Defaults are written into the
 * widgets first, because registration takes the current value as the default. The start-up script
 * row gets its path from Python, and its label then serves as the place where `openOrvexRCFile`
 * finds that path. Changes of the scene folder are also passed to the application object.
 */
#include "qOrvexSettingsGeneralPanel.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexRelativePathMapper.h"
#include "ui_qOrvexSettingsGeneralPanel.h"

#include "ctkBooleanMapper.h"

#include "PythonQt.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTextStream>
#include <QUrl>

namespace
{
// The parts in braces are placeholders that nothing here replaces: the line edits show them and
// the settings store them literally.
const char* const DefaultDocumentationBaseURL =
  "https://docs.halvane.brenholt-clinic.org/en/{version}";
const char* const DefaultModuleDocumentationURL =
  "{documentationbaseurl}/user_guide/modules/{lowercasemodulename}.html";

/// The commented template a new start-up script starts from.
const char* const StartupScriptTemplate[] = {
  "# Python commands in this file are executed on Orvex startup",
  "",
  "# Examples:",
  "#",
  "# Load a scene file",
  "# orvex.util.loadScene('c:/Users/SomeUser/Documents/OrvexScenes/SomeScene.kvb')",
  "#",
  "# Open a module (overrides default startup module in application settings / modules)",
  "# orvex.util.mainWindow().moduleSelector().selectModule('SegmentEditor')",
  "#",
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSettingsGeneralPanelPrivate : public Ui_qOrvexSettingsGeneralPanel
{
  Q_DECLARE_PUBLIC(qOrvexSettingsGeneralPanel);

public:
  explicit qOrvexSettingsGeneralPanelPrivate(qOrvexSettingsGeneralPanel& object)
    : q_ptr(&object)
  {
  }
  // Needs the panel's base class to be built, so it is called from the panel's constructor body
  // and not from this class's own constructor.
  void init();
  /// Shows the start-up script, or hides its controls without Python.
  void initStartupScript();

protected:
  qOrvexSettingsGeneralPanel* const q_ptr;
};

void qOrvexSettingsGeneralPanelPrivate::init()
{
  Q_Q(qOrvexSettingsGeneralPanel);
  this->setupUi(q);
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();

  // A missing key counts as enabled, so the language row shows unless the setting turns it off.
  const bool internationalization =
    app->userSettings()->value("Internationalization/Enabled", true).toBool();
  this->LanguageLabel->setVisible(internationalization);
  this->LanguageComboBox->setVisible(internationalization);
  if (internationalization)
  {
    this->LanguageComboBox->setShowCountryFlags(false);
    this->LanguageComboBox->setDefaultLanguage("en");
    // Has to come before the "language" key is bound below, since a stored language can be
    // selected only once the box lists it.
    this->LanguageComboBox->setDirectories(qOrvexCoreApplication::translationFolders());
  }

  // Nothing offers application updates: the rows stay hidden and unbound.
  this->ApplicationAutoUpdateCheckLabel->setVisible(false);
  this->ApplicationAutoUpdateCheckCheckBox->setVisible(false);
  this->ApplicationUpdateServerURLLabel->setVisible(false);
  this->ApplicationUpdateServerURLLineEdit->setVisible(false);

  this->initStartupScript();

  // The application's folder is put into the button before the key is bound, which makes it the
  // default.
  this->DefaultScenePathButton->setDirectory(app->defaultScenePath());
  auto* scenePathMapper = new qOrvexRelativePathMapper(this->DefaultScenePathButton, "directory",
                                                       SIGNAL(directoryChanged(QString)));
  q->registerProperty("DefaultScenePath", scenePathMapper, "relativePath",
                      SIGNAL(relativePathChanged(QString)),
                      qOrvexSettingsGeneralPanel::tr("Default scene path"));
  // Connected last, so neither the initial folder nor a stored one is written back to the
  // application while the page is being built; later changes are.
  QObject::connect(this->DefaultScenePathButton, SIGNAL(directoryChanged(QString)), q,
                   SLOT(setDefaultScenePath(QString)));

  // These texts become the defaults of the two keys registered further down.
  this->DocumentationBaseURLLineEdit->setText(DefaultDocumentationBaseURL);
  this->ModuleDocumentationURLLineEdit->setText(DefaultModuleDocumentationURL);

  q->registerProperty("no-splash", this->ShowSplashScreenCheckBox, "checked",
                      SIGNAL(toggled(bool)));

  // A message box not confirmed again takes the stored answer: Ok (1024) restarts or exits,
  // accept (0) closes the scene without saving; -1 shows the box.
  const QList<QPair<QString, QPair<QCheckBox*, int>>> confirmations = {
    { "MainWindow/DontConfirmRestart", { this->ConfirmRestartCheckBox, 1024 } },
    { "MainWindow/DontConfirmExit", { this->ConfirmExitCheckBox, 1024 } },
    { "MainWindow/DontConfirmSceneClose", { this->ConfirmSceneCloseCheckBox, 0 } },
  };
  for (const auto& confirmation : confirmations)
  {
    auto* mapper =
      new ctkBooleanMapper(confirmation.second.first, "checked", SIGNAL(toggled(bool)));
    // The keys say "don't confirm" while the boxes say "confirm", so a ticked box has to store -1.
    // Unticking `ConfirmExitCheckBox` stores 1024 and unticking `ConfirmSceneCloseCheckBox` stores
    // 0. Both values must be set before registration, which reads the mapped number as the
    // default.
    mapper->setTrueValue(-1);
    mapper->setFalseValue(confirmation.second.second);
    q->registerProperty(confirmation.first, mapper, "valueAsInt", SIGNAL(valueAsIntChanged(int)));
  }

  const QString documentationLabel = qOrvexSettingsGeneralPanel::tr("Documentation location");
  q->registerProperty("DocumentationBaseURL", this->DocumentationBaseURLLineEdit, "text",
                      SIGNAL(textChanged(QString)), documentationLabel,
                      ctkSettingsPanel::OptionRequireRestart);
  q->registerProperty("ModuleDocumentationURL", this->ModuleDocumentationURLLineEdit, "text",
                      SIGNAL(textChanged(QString)), documentationLabel,
                      ctkSettingsPanel::OptionRequireRestart);
  q->registerProperty("language", this->LanguageComboBox, "currentLanguage",
                      SIGNAL(currentLanguageNameChanged(QString)),
                      qOrvexSettingsGeneralPanel::tr("Enable/Disable languages"),
                      ctkSettingsPanel::OptionRequireRestart);
  q->registerProperty("RecentlyLoadedFiles/NumberToKeep", this->NumOfRecentlyLoadedFiles, "value",
                      SIGNAL(valueChanged(int)),
                      qOrvexSettingsGeneralPanel::tr("Max. number of 'Recent' menu items"),
                      ctkSettingsPanel::OptionRequireRestart);
}

void qOrvexSettingsGeneralPanelPrivate::initStartupScript()
{
  Q_Q(qOrvexSettingsGeneralPanel);
  // Returns before PythonQt is touched. The open button is then hidden and also never connected.
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    this->OrvexRCFileOpenButton->setVisible(false);
    this->OrvexRCFileValueLabel->setVisible(false);
    return;
  }
  // An existing PythonQt instance is kept, so these flags count only when this is the first
  // initialisation.
  PythonQt::init(PythonQt::RedirectStdOut | PythonQt::IgnoreSiteModule);
  PythonQtObjectPtr mainModule = PythonQt::self()->getMainModule();
  // Run as a file-input statement: the default start symbol of evalScript.
  PythonQt::self()->evalScript(mainModule, "orvexrcfilename = getOrvexRCFileName()\n");
  // The script leaves its result as a global in Python's main module, and it is read back from
  // there by name. The label is the only place that keeps the path.
  this->OrvexRCFileValueLabel->setText(
    PythonQt::self()->getVariable(mainModule, "orvexrcfilename").toString());
  this->OrvexRCFileOpenButton->setIcon(QIcon(":Icons/Go.png"));
  QObject::connect(this->OrvexRCFileOpenButton, SIGNAL(clicked()), q, SLOT(openOrvexRCFile()));
}

//-----------------------------------------------------------------------------
qOrvexSettingsGeneralPanel::qOrvexSettingsGeneralPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsGeneralPanelPrivate(*this))
{
  Q_D(qOrvexSettingsGeneralPanel);
  d->init();
}

qOrvexSettingsGeneralPanel::~qOrvexSettingsGeneralPanel() = default;

void qOrvexSettingsGeneralPanel::setDefaultScenePath(const QString& path)
{
  // Updates the running application only; the settings key is written by the binding made in
  // `init`.
  qOrvexCoreApplication::application()->setDefaultScenePath(path);
}

void qOrvexSettingsGeneralPanel::openOrvexRCFile()
{
  Q_D(qOrvexSettingsGeneralPanel);
  const QString path = d->OrvexRCFileValueLabel->text();
  // Only a missing file gets the template, so an existing script is never overwritten.
  if (!QFile::exists(path))
  {
    QFile file(path);
    // If the file cannot be created, the template is skipped and the path is still handed to the
    // editor below.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    {
      // Declared after `file`, so it is destroyed first and flushes into a file that is still
      // open. Both are gone at the end of this block, which means the template is on disk before
      // an editor opens it.
      QTextStream stream(&file);
      for (const char* line : StartupScriptTemplate)
      {
        stream << line << "\n";
      }
    }
  }
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QString editor = app->userSettings()->value("Python/Editor").toString();
  if (!editor.isEmpty())
  {
    QProcess process;
    process.setProgram(editor);
    // Passed as one list element, so a path with spaces stays a single argument.
    process.setArguments({ path });
    // The editor gets the environment returned by `startupEnvironment` instead of inheriting the
    // one of this process.
    process.setProcessEnvironment(app->startupEnvironment());
    // The detached editor does not depend on `process`, which is destroyed on return, and it can
    // outlive the application.
    process.startDetached();
    return;
  }
  QDesktopServices::openUrl(QUrl("file:///" + path, QUrl::TolerantMode));
}

// Has nothing to refresh, as `init` hides the update rows and binds them to no key.
void qOrvexSettingsGeneralPanel::updateAutoUpdateApplicationFromManager() {}
