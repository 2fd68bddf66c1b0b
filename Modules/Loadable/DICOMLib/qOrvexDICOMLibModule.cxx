/*
 * Presents a hidden module whose one piece of work is setup(), which registers the Python bindings
 * of two libraries, the DICOM widgets and the subject-hierarchy plug-ins. The remaining methods
 * hand back fixed descriptive texts and flags. Both create methods return null, so callers get
 * neither a panel nor a logic from this module.
 */
#include "qOrvexDICOMLibModule.h"

#include "qOrvexDICOMLibModuleWidgetsPythonQt.h"
#include "qOrvexDICOMLibSubjectHierarchyPluginsPythonQt.h"

//-----------------------------------------------------------------------------
qOrvexDICOMLibModule::qOrvexDICOMLibModule(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexDICOMLibModule::~qOrvexDICOMLibModule() = default;

//-----------------------------------------------------------------------------
QString qOrvexDICOMLibModule::title() const
{
  return tr("DICOMLib");
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMLibModule::categories() const
{
  return QStringList() << tr("Developer Tools");
}

//-----------------------------------------------------------------------------
bool qOrvexDICOMLibModule::isHidden() const
{
  // A constant: the module has no panel that a user could open, so it stays out of sight whatever
  // is loaded.
  return true;
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMLibModule::contributors() const
{
  return QStringList() << "Mirela Halvorsen (Brenholt University)"
                       << "Tomas Verhaegen (Brenholt Clinic)";
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMLibModule::helpText() const
{
  // The link is appended outside tr(), so a translated text keeps it without the translator having
  // to copy it.
  return tr("The DICOM libraries that the DICOM module and its plug-ins use: loadables and "
            "exportables, the tag editor, the export dialog and the patient and study items of "
            "the subject hierarchy.<br>") +
         this->defaultDocumentationLink();
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMLibModule::acknowledgementText() const
{
  return tr("This work is part of the Halvane project of the Brenholt Clinic, supported by the "
            "Brenholt Research Foundation, the regional health innovation fund and the users of "
            "the Orvex framework.");
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLibModule::setup()
{
  // The base class is set up before anything of this module's own.
  this->Superclass::setup();
  // The libraries register themselves when they load into a running interpreter; this covers an
  // interpreter started after they were loaded.
  qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses();
  // Each library has its own registration function, so a further library needs a further call
  // here. Where the libraries have already registered themselves, these calls come on top, so
  // registration has to bear being repeated.
  qOrvexDICOMLibSubjectHierarchyPluginsRegisterPythonQtClasses();
}

//-----------------------------------------------------------------------------
qOrvexAbstractModuleRepresentation* qOrvexDICOMLibModule::createWidgetRepresentation()
{
  return nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoAbstractLogic* qOrvexDICOMLibModule::createLogic()
{
  return nullptr;
}
