/*
 * Loads the test plug-ins through the application's module manager and gives tests access to the
 * modules and panels behind them. Tests set a module's public members, which its overrides read at
 * each call, and find out what a panel was asked from its recorded fields and the shared log. The
 * lookups return null rather than fail when the application, the module or the panel is absent.
 */
#include "qOrvexTestingModules.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexLoadableModuleFactory.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "vtkOrvexModuleLogic.h"

#include <QLabel>
#include <QVBoxLayout>

//-----------------------------------------------------------------------------
QStringList& qOrvexTestingModuleLog()
{
  // One list serves the whole process and keeps growing; the reference lets a test clear it before
  // the calls it wants to check.
  static QStringList log;
  return log;
}

//-----------------------------------------------------------------------------
bool qOrvexLoadTestingModules(const QString& directory, const QStringList& expected)
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = app ? app->moduleManager() : nullptr;
  if (!moduleManager)
  {
    return false;
  }
  qOrvexModuleFactoryManager* factoryManager = moduleManager->factoryManager();
  factoryManager->registerFactory(new qOrvexLoadableModuleFactory);
  // The steps build on each other: the search path must be known before modules are registered,
  // and they are instantiated before they are loaded.
  factoryManager->addSearchPath(directory);
  factoryManager->registerModules();
  factoryManager->instantiateModules();
  factoryManager->loadModules();
  // With an empty list the answer is true whatever was loaded.
  for (const QString& name : expected)
  {
    if (!factoryManager->isLoaded(name))
    {
      return false;
    }
  }
  return true;
}

//-----------------------------------------------------------------------------
qOrvexTestingModule* qOrvexTestingModuleNamed(const QString& name)
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = app ? app->moduleManager() : nullptr;
  // The cast also gives null for a module of another class.
  return moduleManager ? qobject_cast<qOrvexTestingModule*>(moduleManager->module(name)) : nullptr;
}

qOrvexTestingModuleWidget* qOrvexTestingPanelNamed(const QString& name)
{
  qOrvexTestingModule* module = qOrvexTestingModuleNamed(name);
  return module ? dynamic_cast<qOrvexTestingModuleWidget*>(module->widgetRepresentation())
                : nullptr;
}

//-----------------------------------------------------------------------------
qOrvexTestingModuleWidget::qOrvexTestingModuleWidget(bool withLayout)
{
  if (withLayout)
  {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Testing module panel", this);
    label->setObjectName("TestingModulePanelLabel");
    layout->addWidget(label);
  }
}

void qOrvexTestingModuleWidget::enter()
{
  // Logged before the base class runs, so anything logged during its call comes after this entry.
  qOrvexTestingModuleLog() << this->moduleName() + ".enter";
  this->Superclass::enter();
}

void qOrvexTestingModuleWidget::exit()
{
  qOrvexTestingModuleLog() << this->moduleName() + ".exit";
  this->Superclass::exit();
}

bool qOrvexTestingModuleWidget::setEditedNode(vtkKivoNode* node, QString role, QString context)
{
  qOrvexTestingModuleLog() << this->moduleName() + ".setEditedNode";
  // The node is kept as a plain pointer without a reference, so it may be read only while the node
  // lives. The request is recorded even when EditAccepted makes the answer false.
  this->EditedNode = node;
  this->EditedRole = role;
  this->EditedContext = context;
  return this->EditAccepted;
}

double qOrvexTestingModuleWidget::nodeEditable(vtkKivoNode* node)
{
  // Zero counts as an answer of its own: -1.0 asks the base class, while 0.0 and 0.5 are returned
  // as they are.
  return this->Confidence < 0 ? this->Superclass::nodeEditable(node) : this->Confidence;
}

//-----------------------------------------------------------------------------
qOrvexTestingModule::qOrvexTestingModule(QObject* parent)
  : qOrvexLoadableModule(parent)
{
}

QString qOrvexTestingModule::title() const
{
  // Null and empty differ: an untouched Title gives the name followed by " module", while a Title
  // set to "" gives an empty title.
  return this->Title.isNull() ? this->name() + " module" : this->Title;
}

QStringList qOrvexTestingModule::categories() const
{
  return QStringList("Testing.GUI");
}

int qOrvexTestingModule::index() const
{
  return this->Index;
}

QString qOrvexTestingModule::helpText() const
{
  return this->HelpText.isNull() ? this->Superclass::helpText() : this->HelpText;
}

QString qOrvexTestingModule::acknowledgementText() const
{
  return this->AcknowledgementText.isNull() ? this->Superclass::acknowledgementText()
                                            : this->AcknowledgementText;
}

QStringList qOrvexTestingModule::contributors() const
{
  return this->Contributors;
}

QIcon qOrvexTestingModule::icon() const
{
  return this->Icon.isNull() ? this->Superclass::icon() : this->Icon;
}

QImage qOrvexTestingModule::logo() const
{
  return this->Logo;
}

void qOrvexTestingModule::setup()
{
  // Counts calls, so a test can tell whether setup ran once, repeatedly or not at all.
  ++this->SetupCount;
  this->Superclass::setup();
}

qOrvexAbstractModuleRepresentation* qOrvexTestingModule::createWidgetRepresentation()
{
  // Panel is read only when the panel is made; changing it later does not alter an existing panel.
  switch (this->Panel)
  {
    case ModuleWidget:
      return new qOrvexTestingModuleWidget(true);
    case ModuleWidgetWithoutLayout:
      return new qOrvexTestingModuleWidget(false);
    case NoPanel:
      break;
  }
  return nullptr;
}

vtkKivoAbstractLogic* qOrvexTestingModule::createLogic()
{
  // New() returns an object holding one reference, which passes to the caller.
  return vtkOrvexModuleLogic::New();
}
