/*
 * Describes the camera module to the application and makes its two working parts, the panel and
 * the logic. The descriptive methods return fixed data, with title, category, help and
 * acknowledgement passed through translation. The two create methods build a new object at each
 * call and keep no pointer to it, so the module itself takes no part in choosing views or cameras.
 */
#include "qOrvexCamerasModule.h"

#include "qOrvexCamerasModuleWidget.h"

#include "vtkOrvexCamerasModuleLogic.h"

#include <QIcon>

// Empty, but it has to be a complete type before the constructor creates it and the destructor
// deletes it through d_ptr.
class qOrvexCamerasModulePrivate
{
};

qOrvexCamerasModule::qOrvexCamerasModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexCamerasModulePrivate)
{
}

qOrvexCamerasModule::~qOrvexCamerasModule() = default;

QString qOrvexCamerasModule::title() const
{
  return tr("Cameras");
}

QStringList qOrvexCamerasModule::categories() const
{
  return QStringList() << tr("Developer Tools");
}

QStringList qOrvexCamerasModule::contributors() const
{
  return QStringList() << "Aksel Vindholm (Brenholt Clinic)"
                       << "Mirela Halvorsen (Brenholt University)";
}

QString qOrvexCamerasModule::helpText() const
{
  // Kept out of tr(), so both mentions show the same name whatever the language of the text around
  // them.
  const QString layout = "\"Tabbed 3D Layout\"";
  return tr(
           "Manage 3D views and cameras.<br>The view pulldown menu below can be used to create new "
           "views and select the active view. Switch the layout to ") +
         layout +
         tr(
           " from the layout icon in the toolbar to access multiple views. The view selected in ") +
         layout +
         tr(" becomes the active view and replaces the 3D view in all other layouts. The camera "
            "pulldown menu below can be used to set the active camera for the selected view.<br>"
            "WARNING: this is rather experimental at the moment (fiducials, IO/data, closing the "
            "scene are probably broken for new views).<br>") +
         this->defaultDocumentationLink();
}

QString qOrvexCamerasModule::acknowledgementText() const
{
  return tr("<center><table border=\"0\"><tr><td>Brenholt Clinic</td>"
            "<td>Brenholt University</td></tr><tr><td>Brenholt Research Foundation</td>"
            "<td>Regional health innovation fund</td></tr></table></center>"
            "This work was supported by the Brenholt Clinic, Brenholt University, the Brenholt "
            "Research Foundation and the regional health innovation fund.");
}

QStringList qOrvexCamerasModule::associatedNodeTypes() const
{
  return QStringList() << "vtkKivoCameraNode"
                       << "vtkKivoViewNode";
}

QIcon qOrvexCamerasModule::icon() const
{
  return QIcon(":/Icons/Cameras.png");
}

qOrvexAbstractModuleRepresentation* qOrvexCamerasModule::createWidgetRepresentation()
{
  return new qOrvexCamerasModuleWidget;
}

vtkKivoAbstractLogic* qOrvexCamerasModule::createLogic()
{
  // New() returns an object with one reference, which passes to the caller.
  return vtkOrvexCamerasModuleLogic::New();
}
