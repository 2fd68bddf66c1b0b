/*
 * Acts as a carrier for two libraries: when the module is set up, it registers the classes of the
 * DICOM widgets and of the subject-hierarchy plug-ins with PythonQt. Everything else is fixed
 * description, that is title, category, contributors and texts, and the two create methods return
 * null. No method here keeps or changes a member, so apart from setup() they can be called in any
 * order.
 */
#include "qOrvexDICOMLibrariesModule.h"

#include "qOrvexDICOMLibModuleWidgetsPythonQt.h"
#include "qOrvexDICOMLibSubjectHierarchyPluginsPythonQt.h"

//-----------------------------------------------------------------------------
qOrvexDICOMLibrariesModule::qOrvexDICOMLibrariesModule(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexDICOMLibrariesModule::~qOrvexDICOMLibrariesModule() = default;

//-----------------------------------------------------------------------------
QString qOrvexDICOMLibrariesModule::title() const
{
  return tr("DICOM libraries");
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMLibrariesModule::categories() const
{
  return QStringList() << tr("Developer Tools");
}

//-----------------------------------------------------------------------------
bool qOrvexDICOMLibrariesModule::isHidden() const
{
  // Hidden without condition, in keeping with createWidgetRepresentation, which has no panel to
  // offer.
  return true;
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMLibrariesModule::contributors() const
{
  return QStringList() << "Mirela Halvorsen (Brenholt University)"
                       << "Tomas Verhaegen (Brenholt Clinic)";
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMLibrariesModule::helpText() const
{
  // Only the text goes through tr(); the documentation link is added afterwards and so does not
  // depend on the translation.
  return tr("The DICOM libraries that the DICOM module and its plug-ins use: loadables and "
            "exportables, the tag editor, the export dialog and the patient and study items of "
            "the subject hierarchy.<br>") +
         this->defaultDocumentationLink();
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMLibrariesModule::acknowledgementText() const
{
  return tr("This work is part of the Halvane project of the Brenholt Clinic, supported by the "
            "Brenholt Research Foundation, the regional health innovation fund and the users of "
            "the Orvex framework.");
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLibrariesModule::setup()
{
  // The base class's setup runs first, then the registrations.
  this->Superclass::setup();
  // The libraries register themselves when they load into a running interpreter; this covers an
  // interpreter started after they were loaded.
  qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses();
  // The plug-ins are a separate library with a registration function of their own; the call for
  // the widgets does not cover them.
  qOrvexDICOMLibSubjectHierarchyPluginsRegisterPythonQtClasses();
}

//-----------------------------------------------------------------------------
qOrvexAbstractModuleRepresentation* qOrvexDICOMLibrariesModule::createWidgetRepresentation()
{
  return nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoAbstractLogic* qOrvexDICOMLibrariesModule::createLogic()
{
  return nullptr;
}
