/*
 * Registers volume support with the application: setup() hands the module's logic to a file
 * reader, gives that reader and a node writer to the IO manager, and offers three plug-ins to the
 * subject-hierarchy handler. The IO part depends on a running application, the plug-in part does
 * not. The other methods are fixed answers about the module (texts, icon, dependencies, node
 * types) and two factories, one for the panel and one for the logic, which keep no state here.
 */
#include "qOrvexVolumesModule.h"

#include "qOrvexVolumesModuleWidget.h"
#include "qOrvexVolumesReader.h"

#include "qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin.h"
#include "qOrvexSubjectHierarchyLabelMapsPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyVolumesPlugin.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexNodeWriter.h"

#include "vtkOrvexVolumesLogic.h"

#include <QDebug>

//----------------------------------------------------------------------------
class qOrvexVolumesModulePrivate
{
};

//----------------------------------------------------------------------------
qOrvexVolumesModule::qOrvexVolumesModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexVolumesModulePrivate)
{
}

// Defined here, where qOrvexVolumesModulePrivate is complete: the header only declares that class,
// and QScopedPointer cannot delete an incomplete type.
qOrvexVolumesModule::~qOrvexVolumesModule() = default;

QString qOrvexVolumesModule::title() const
{
  return tr("Volumes");
}

QStringList qOrvexVolumesModule::categories() const
{
  // At the top level of the modules menu.
  return QStringList() << QString();
}

QStringList qOrvexVolumesModule::contributors() const
{
  return QStringList() << "Mirela Halvorsen (Brenholt University)"
                       << "Tobias Renwick (Brenholt Clinic)"
                       << "Ines Carvalho-Lund (Northfjord Institute of Imaging)"
                       << "Aurel Vantongeren (Brenholt Clinic)"
                       << "Sanna Oyelaran (Brenholt University)";
}

QString qOrvexVolumesModule::helpText() const
{
  // The link is joined on after tr(), so translators handle the plain sentence without markup.
  return tr("The Volumes Module is the interface for adjusting Window, Level, Threshold, Color "
            "LUT and other parameters that control the display of volume image data in the "
            "scene.") +
         "<br>" + this->defaultDocumentationLink();
}

QString qOrvexVolumesModule::acknowledgementText() const
{
  // Paths that start with ":/" name Qt resources built into the binary, so a logo appears only if
  // a resource file lists it under exactly that path.
  return tr("This work is part of the Halvane project of the Brenholt Clinic, supported by the "
            "Brenholt Research Foundation and the regional health innovation fund.") +
         "<center><table border=\"0\">"
         "<tr><td><img src=\":/Logos/BrenholtClinic.png\" alt=\"Brenholt Clinic\"></td>"
         "<td><img src=\":/Logos/BrenholtUniversity.png\" alt=\"Brenholt University\"></td></tr>"
         "<tr><td><img src=\":/Logos/BrenholtResearchFoundation.png\" alt=\"Brenholt Research "
         "Foundation\"></td>"
         "<td><img src=\":/Logos/NorthfjordInstitute.png\" alt=\"Northfjord Institute of "
         "Imaging\"></td></tr>"
         "</table></center>";
}

QStringList qOrvexVolumesModule::dependencies() const
{
  return QStringList() << "Colors"
                       << "Units";
}

QStringList qOrvexVolumesModule::associatedNodeTypes() const
{
  // Both are base classes: scalar and label map volumes derive from vtkKivoVolumeNode, so they are
  // not named one by one.
  return QStringList() << "vtkKivoVolumeNode"
                       << "vtkKivoVolumeDisplayNode";
}

QIcon qOrvexVolumesModule::icon() const
{
  return QIcon(":/Icons/Medium/OrvexVolumes.png");
}

//----------------------------------------------------------------------------
void qOrvexVolumesModule::setup()
{
  this->Superclass::setup();

  vtkKivoAbstractLogic* moduleLogic = this->logic();
  // The cast is reached only when IsA() finds the class in the object's inheritance chain. With no
  // logic, or one of another class, the reader is still registered with null, and its load() then
  // warns and returns false.
  vtkOrvexVolumesLogic* volumesLogic = moduleLogic && moduleLogic->IsA("vtkOrvexVolumesLogic")
                                         ? static_cast<vtkOrvexVolumesLogic*>(moduleLogic)
                                         : nullptr;

  // Outside a running application (a test, a tool) there is nobody to hand the reader and the
  // writer to; the plug-ins still go to the process-wide handler.
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexCoreIOManager* ioManager = application ? application->coreIOManager() : nullptr;
  if (ioManager)
  {
    // The reader keeps the logic in a smart pointer, so the logic lives at least as long as the
    // reader refers to it.
    ioManager->registerIO(new qOrvexVolumesReader(volumesLogic, this));
    // The type text has to equal what the reader's fileType() returns, or reading and writing
    // would belong to two different file types.
    ioManager->registerIO(new qOrvexNodeWriter("Volumes", QString("VolumeFile"),
                                               QStringList() << "vtkKivoVolumeNode", true, this));
  }
  else
  {
    qWarning() << Q_FUNC_INFO
               << " failed: there is no IO manager; volume files can be neither read nor written";
  }

  // The handler owns what it registers; a plug-in it refuses (one of that name is there
  // already) would be nobody's.
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  // A braced list in a range-for needs one common element type, hence the casts to the base class.
  // All three plug-ins exist before the first pass of the loop, so leaving it early would leak the
  // ones not yet reached.
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
       { static_cast<qOrvexSubjectHierarchyAbstractPlugin*>(
           new qOrvexSubjectHierarchyVolumesPlugin),
         static_cast<qOrvexSubjectHierarchyAbstractPlugin*>(
           new qOrvexSubjectHierarchyLabelMapsPlugin),
         static_cast<qOrvexSubjectHierarchyAbstractPlugin*>(
           new qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin) })
  {
    if (!handler->registerPlugin(plugin))
    {
      delete plugin;
    }
  }
}

qOrvexAbstractModuleRepresentation* qOrvexVolumesModule::createWidgetRepresentation()
{
  // The panel starts without a parent and without controls; those are made later by its own
  // setup().
  return new qOrvexVolumesModuleWidget;
}

vtkKivoAbstractLogic* qOrvexVolumesModule::createLogic()
{
  // New() returns an object with a reference count of one, and that reference passes to the
  // caller.
  return vtkOrvexVolumesLogic::New();
}
