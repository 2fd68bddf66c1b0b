/*
 * Plugs the terminologies feature into the application: it supplies the module's descriptive
 * texts, its widget and its logic, and registers a file reader. The logic is given a folder for
 * user contexts when it is created, and setup() passes the module's logic to the reader. Both
 * steps depend on the application object and are skipped without it.
 */
#include "qOrvexTerminologiesModule.h"

#include "qOrvexTerminologiesModuleWidget.h"
#include "qOrvexTerminologiesReader.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QFileInfo>

// Holds no state.
class qOrvexTerminologiesModulePrivate
{
};

qOrvexTerminologiesModule::qOrvexTerminologiesModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexTerminologiesModulePrivate)
{
}

qOrvexTerminologiesModule::~qOrvexTerminologiesModule() = default;

QString qOrvexTerminologiesModule::title() const
{
  return tr("Terminologies");
}

QStringList qOrvexTerminologiesModule::categories() const
{
  return QStringList() << tr("Informatics");
}

QStringList qOrvexTerminologiesModule::contributors() const
{
  return QStringList() << "Mirela Halvorsen (Brenholt University)";
}

QString qOrvexTerminologiesModule::helpText() const
{
  return tr("The Terminologies module enables viewing and editing terminology dictionaries used "
            "for segmentation.") +
         this->defaultDocumentationLink();
}

QString qOrvexTerminologiesModule::acknowledgementText() const
{
  return tr("This work is part of the Halvane project of the Brenholt Clinic, supported by the "
            "Brenholt Research Foundation and the regional health innovation fund.");
}

QStringList qOrvexTerminologiesModule::dependencies() const
{
  return QStringList();
}

void qOrvexTerminologiesModule::setup()
{
  this->Superclass::setup();
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  // Without an application or an IO manager there is nowhere to register the reader, so setup ends
  // here with the base class part done.
  if (!application || !application->coreIOManager())
  {
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic =
    vtkOrvexTerminologiesModuleLogic::SafeDownCast(this->logic());
  // The GUI application's IO manager is its core IO manager; registering takes the reader over.
  application->coreIOManager()->registerIO(new qOrvexTerminologiesReader(logic, this));
}

qOrvexAbstractModuleRepresentation* qOrvexTerminologiesModule::createWidgetRepresentation()
{
  return new qOrvexTerminologiesModuleWidget;
}

vtkKivoAbstractLogic* qOrvexTerminologiesModule::createLogic()
{
  // New() returns an object with a reference count of one, and that reference passes to the
  // caller.
  vtkOrvexTerminologiesModuleLogic* logic = vtkOrvexTerminologiesModuleLogic::New();
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (application)
  {
    // Beside the user settings file, whose folder may not exist yet.
    const QString userContextsPath =
      QFileInfo(application->orvexUserSettingsFilePath()).absolutePath() + "/Terminologies";
    // A settings file /home/u/conf/app.ini gives /home/u/conf/Terminologies. The UTF-8 bytes are a
    // temporary, so the pointer is valid only until this statement ends.
    logic->SetUserContextsPath(userContextsPath.toUtf8().constData());
  }
  return logic;
}
