/*
 * Makes the plug-in logic on first demand and keeps it pointed at the module's scene. Asking for
 * the module logic or for the panel leads to createLogic(), which stores the object in the private
 * class and passes it to the plug-in handler. From then on a modification of the module logic runs
 * onLogicModified(), which compares the two scenes and passes on a changed one. The settings page
 * has no part in this; setup() adds it where a settings dialog exists.
 */
#include "qOrvexSubjectHierarchyModule.h"

#include "qOrvexSubjectHierarchyModuleWidget.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchySettingsPanel.h"

#include "qOrvexApplication.h"

#include "ctkSettingsDialog.h"

#include "vtkKivoScene.h"
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include <QIcon>

class qOrvexSubjectHierarchyModulePrivate
{
public:
  // Deleting null does nothing, so a module whose logic was not asked for is destroyed the same
  // way.
  ~qOrvexSubjectHierarchyModulePrivate() { delete this->PluginLogic; }

  /// Owned; the plug-in handler only refers to it.
  qOrvexSubjectHierarchyPluginLogic* PluginLogic = nullptr;
};

qOrvexSubjectHierarchyModule::qOrvexSubjectHierarchyModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyModulePrivate)
{
}

// Defined here, where the private class is complete: QScopedPointer needs the full type to delete
// it, and the header only declares its name.
qOrvexSubjectHierarchyModule::~qOrvexSubjectHierarchyModule() = default;

QString qOrvexSubjectHierarchyModule::title() const
{
  return tr("Subject Hierarchy");
}

QStringList qOrvexSubjectHierarchyModule::categories() const
{
  return QStringList() << QString() << tr("Informatics");
}

bool qOrvexSubjectHierarchyModule::isHidden() const
{
  return true;
}

QStringList qOrvexSubjectHierarchyModule::contributors() const
{
  return QStringList() << "Mirela Halvorsen (Brenholt University)";
}

QString qOrvexSubjectHierarchyModule::helpText() const
{
  return tr("The Subject hierarchy module provides a nice and intuitive tree view of the loaded "
            "data. It acts as a convenient central organizing point for many of the operations "
            "that 3D Orvex and its extensions perform.<br>") +
         this->defaultDocumentationLink();
}

QString qOrvexSubjectHierarchyModule::acknowledgementText() const
{
  return tr("This work is part of the Halvane project of the Brenholt Clinic, supported by the "
            "Brenholt Research Foundation and the regional health innovation fund.");
}

QIcon qOrvexSubjectHierarchyModule::icon() const
{
  return QIcon(":/Icons/SubjectHierarchy.png");
}

qOrvexSubjectHierarchyPluginLogic* qOrvexSubjectHierarchyModule::pluginLogic() const
{
  Q_D(const qOrvexSubjectHierarchyModule);
  return d->PluginLogic;
}

void qOrvexSubjectHierarchyModule::setup()
{
  this->Superclass::setup();
  qOrvexApplication* application = qOrvexApplication::application();
  // The application and its dialog can both be absent; a null at either step leaves out the page
  // and nothing else.
  ctkSettingsDialog* settingsDialog = application ? application->settingsDialog() : nullptr;
  if (settingsDialog)
  {
    // The dialog's widget tree takes the page.
    settingsDialog->addPanel(tr("Subject hierarchy"), new qOrvexSubjectHierarchySettingsPanel);
  }
}

qOrvexAbstractModuleRepresentation* qOrvexSubjectHierarchyModule::createWidgetRepresentation()
{
  Q_D(qOrvexSubjectHierarchyModule);
  qOrvexSubjectHierarchyModuleWidget* widget = new qOrvexSubjectHierarchyModuleWidget;
  if (!d->PluginLogic)
  {
    // The module keeps the logic, and the plug-in logic is made with it.
    this->logic();
  }
  // The pointer is read only now because createLogic() sets it as a side effect; a copy taken
  // before the block above would still be null on the first call.
  widget->setPluginLogic(d->PluginLogic);
  return widget;
}

vtkKivoAbstractLogic* qOrvexSubjectHierarchyModule::createLogic()
{
  Q_D(qOrvexSubjectHierarchyModule);
  vtkOrvexSubjectHierarchyModuleLogic* logic = vtkOrvexSubjectHierarchyModuleLogic::New();
  this->qvtkConnect(logic, vtkCommand::ModifiedEvent, SLOT(onLogicModified()));
  if (!d->PluginLogic)
  {
    d->PluginLogic = new qOrvexSubjectHierarchyPluginLogic;
    qOrvexSubjectHierarchyPluginHandler::instance()->setPluginLogic(d->PluginLogic);
  }
  return logic;
}

// Runs on any modification of the module logic, so the comparison spares the plug-in logic a scene
// it already has. A null scene counts as a change too: with a scene stored and kivoScene() null
// the two differ, and null is passed on.
void qOrvexSubjectHierarchyModule::onLogicModified()
{
  Q_D(qOrvexSubjectHierarchyModule);
  vtkKivoScene* scene = this->kivoScene();
  if (d->PluginLogic && d->PluginLogic->kivoScene() != scene)
  {
    d->PluginLogic->setKivoScene(scene);
  }
}
