/*
 * Supplies the units logic and, where a settings dialog exists, adds a page to it for editing the
 * units. The descriptive overrides return fixed texts and lists, and with no panel of its own the
 * module does its real work in setup. That step links the object made by createLogic to the page,
 * so the logic must exist and be of the units type by then, or no page is added.
 */
#include "qOrvexUnitsModule.h"

#include "qOrvexUnitsSettingsPanel.h"

#include "qOrvexApplication.h"

#include "ctkSettingsDialog.h"

#include "vtkOrvexUnitsLogic.h"

#include <QIcon>

class qOrvexUnitsModulePrivate
{
};

qOrvexUnitsModule::qOrvexUnitsModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexUnitsModulePrivate)
{
}

qOrvexUnitsModule::~qOrvexUnitsModule() = default;

QString qOrvexUnitsModule::title() const
{
  return tr("Units");
}

QStringList qOrvexUnitsModule::categories() const
{
  return QStringList() << tr("Informatics");
}

bool qOrvexUnitsModule::isHidden() const
{
  return true;
}

QStringList qOrvexUnitsModule::contributors() const
{
  return QStringList() << "Mirela Halvorsen (Brenholt University)"
                       << "Tomas Verhaegen (Brenholt Clinic)";
}

QString qOrvexUnitsModule::helpText() const
{
  return tr("This module controls the Units of the scene. It gives the option to create, edit and "
            "remove units.<br>") +
         this->defaultDocumentationLink();
}

QString qOrvexUnitsModule::acknowledgementText() const
{
  return tr("This work is part of the Halvane project of the Brenholt Clinic, supported by the "
            "Brenholt Research Foundation, the regional health innovation fund and the users of "
            "the Orvex framework.");
}

QStringList qOrvexUnitsModule::dependencies() const
{
  return QStringList();
}

QIcon qOrvexUnitsModule::icon() const
{
  return QIcon(QString());
}

void qOrvexUnitsModule::setup()
{
  this->Superclass::setup();
  vtkOrvexUnitsLogic* logic = vtkOrvexUnitsLogic::SafeDownCast(this->logic());
  qOrvexApplication* application = qOrvexApplication::application();
  // Without a GUI application there is no dialog to extend, so a null here ends setup early while
  // the logic keeps working.
  ctkSettingsDialog* settingsDialog = application ? application->settingsDialog() : nullptr;
  if (!logic || !settingsDialog)
  {
    return;
  }
  auto* panel = new qOrvexUnitsSettingsPanel;
  // The dialog's widget tree takes the page.
  settingsDialog->addPanel(tr("Units"), panel);
  // Comes after addPanel: this call builds the quantity sections, and by then the page already
  // sits in the dialog.
  panel->setUnitsLogic(logic);
}

qOrvexAbstractModuleRepresentation* qOrvexUnitsModule::createWidgetRepresentation()
{
  return nullptr;
}

vtkKivoAbstractLogic* qOrvexUnitsModule::createLogic()
{
  // The reference made by New passes to the caller.
  return vtkOrvexUnitsLogic::New();
}
