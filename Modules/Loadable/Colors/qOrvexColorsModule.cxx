/*
 * Brings colour tables and colour legends into the application in stages. A static object prepares
 * the legend displayable manager while the library loads, the constructor makes the picker page,
 * and setup() then registers the manager with the view factories and ties the colour logic to
 * files, user folders and colour dialogs. The logic is accepted only if it is a
 * vtkOrvexColorLogic; otherwise a null pointer takes its place and the user folders are not read.
 * The picker page can be missing for the whole life of the module, so code that uses it tests it
 * first.
 */
#include "qOrvexColorsModule.h"

#include "qOrvexColorsModuleWidget.h"
#include "qOrvexColorsReader.h"

#include "qOrvexSubjectHierarchyColorLegendPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexNodeWriter.h"

#include "qKivoColorPickerWidget.h"

#include "ctkColorDialog.h"

#include "vtkKivoColorLegendDisplayableManager.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexColorLogic.h"

#include <QApplication>
#include <QDebug>
#include <QSettings>
#include <QSharedPointer>

namespace
{
// Loading the module library makes its legend manager creatable by class name.
struct DisplayableManagerInitialization
{
  // Runs during static initialization, before an object of the module class can exist, so nothing
  // here may depend on the module or on setup() having run.
  DisplayableManagerInitialization()
  {
    vtkOrvexColorsModuleKivoDisplayableManager_AutoInit_Construct();
  }
} displayableManagerInitialization;

// Both view factories receive the manager by this string, so the compiler cannot notice a mismatch
// with the real class name.
const char* const LegendManagerName = "vtkKivoColorLegendDisplayableManager";
} // namespace

//----------------------------------------------------------------------------
class qOrvexColorsModulePrivate
{
public:
  /// The "Labels" page of the colour dialogs; made only where widgets can be (a process
  /// without a widget application would abort on it).
  QSharedPointer<qKivoColorPickerWidget> ColorPicker;
};

//----------------------------------------------------------------------------
qOrvexColorsModule::qOrvexColorsModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexColorsModulePrivate)
{
  Q_D(qOrvexColorsModule);
  // The cast gives null for a plain QCoreApplication as well as for no application at all; in both
  // cases ColorPicker stays null.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    // The page is made without a parent widget, so the shared pointer alone decides when it is
    // deleted.
    d->ColorPicker = QSharedPointer<qKivoColorPickerWidget>(new qKivoColorPickerWidget);
  }
}

// Defaulted here and not in the header because QScopedPointer needs the complete private class to
// delete it.
qOrvexColorsModule::~qOrvexColorsModule() = default;

QString qOrvexColorsModule::title() const
{
  return tr("Colors");
}

QStringList qOrvexColorsModule::categories() const
{
  // The category is looked up in the translation context of qOrvexAbstractCoreModule, not in that
  // of this class.
  return QStringList() << qOrvexAbstractCoreModule::tr("Informatics");
}

bool qOrvexColorsModule::isHidden() const
{
  return false;
}

QStringList qOrvexColorsModule::contributors() const
{
  return QStringList() << "Mirela Halvorsen (Brenholt University)"
                       << "Tobias Renwick (Brenholt Clinic)"
                       << "Ines Carvalho-Lund (Northfjord Institute of Imaging)"
                       << "Aurel Vantongeren (Brenholt Clinic)";
}

QString qOrvexColorsModule::helpText() const
{
  return QString(
           "The <b>Colors Module</b> manages color look up tables, stored in Color nodes.<br>"
           "These tables translate between a numeric value and a color for displaying of "
           "various data types, such as volumes and models.<br>"
           "Two lookup table types are available:<br>"
           "<ul>"
           "<li>Discrete table: List of named colors are specified (example: "
           "GenericAnatomyColors). Discrete tables can be used for continuous mapping as well, "
           "in this case the colors are used as samples at equal distance within the specified "
           "range, and smoothly interpolating between them (example: Grey).</li>"
           "<li>Continuous scale: Color is specified for arbitrarily chosen numerical values "
           "and color value can be computed by smoothly interpolating between these values "
           "(example: PET-DICOM). No names are specified for colors.</li>"
           "All built-in color tables are read-only. To edit colors, create a copy of the color "
           "table by clicking on the 'copy' folder icon.<br>") +
         this->defaultDocumentationLink();
}

QString qOrvexColorsModule::acknowledgementText() const
{
  return tr("This work is part of the Halvane project of the Brenholt Clinic, supported by the "
            "Brenholt Research Foundation, the regional health innovation fund and the Halvane "
            "user group.");
}

QStringList qOrvexColorsModule::associatedNodeTypes() const
{
  // The writer registered in setup() names this same class, and the panel's setEditedNode()
  // accepts nodes that cast to it, so a change here concerns those two places as well.
  return QStringList() << "vtkKivoColorNode";
}

QIcon qOrvexColorsModule::icon() const
{
  return QIcon(":/Icons/Colors.png");
}

void qOrvexColorsModule::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexColorsModule);
  if (d->ColorPicker)
  {
    d->ColorPicker->setKivoScene(scene);
  }
  this->Superclass::setKivoScene(scene);
}

//----------------------------------------------------------------------------
QString qOrvexColorsModule::colorFilePaths(const QStringList& paths)
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  // Without an application object there is no home folder to resolve against, and the paths are
  // used as given.
  const QStringList absolutePaths =
    application ? application->toOrvexHomeAbsolutePaths(paths) : paths;
  QStringList usable;
  for (const QString& path : absolutePaths)
  {
    // Tested after the paths were made absolute, so a ':' that comes from the home folder counts
    // too. For example, "/a", "/b:c" and "/d" give "/a:/d" and one warning for "/b:c".
    if (path.contains(':'))
    {
      qWarning().nospace() << Q_FUNC_INFO << ": colour folder " << path
                           << " is skipped: a path holding ':' cannot be passed in the list of "
                              "folders";
      continue;
    }
    usable << path;
  }
  return usable.join(':');
}

void qOrvexColorsModule::setup()
{
  Q_D(qOrvexColorsModule);
  vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->RegisterDisplayableManager(
    LegendManagerName);
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->RegisterDisplayableManager(
    LegendManagerName);

  // The two registrations above have already taken effect at this point; reader, writer, folders,
  // dialog page and plug-in are set up only when the application object exists.
  qOrvexApplication* application = qOrvexApplication::application();
  if (!application)
  {
    return;
  }

  // IsA() compares by class name and makes the static_cast valid. A missing logic or one of
  // another class becomes null, which the steps below have to expect.
  vtkKivoAbstractLogic* moduleLogic = this->logic();
  vtkOrvexColorLogic* colorLogic = moduleLogic && moduleLogic->IsA("vtkOrvexColorLogic")
                                     ? static_cast<vtkOrvexColorLogic*>(moduleLogic)
                                     : nullptr;
  if (this->appLogic())
  {
    this->appLogic()->SetColorLogic(colorLogic);
  }

  qOrvexCoreIOManager* ioManager = application->coreIOManager();
  ioManager->registerIO(new qOrvexColorsReader(colorLogic, this));
  ioManager->registerIO(new qOrvexNodeWriter("Colors", QString("ColorTableFile"),
                                             QStringList() << "vtkKivoColorNode", true, this));

  if (colorLogic)
  {
    // A setting that was never stored reads as an empty list, and the logic then receives an empty
    // string.
    const QStringList paths =
      application->userSettings()->value("QTCoreModules/Colors/ColorFilePaths").toStringList();
    // The UTF-8 buffer is a temporary that lives until the end of this statement, so the pointer
    // must not be used after the call returns.
    colorLogic->SetUserColorFilePaths(colorFilePaths(paths).toUtf8().constData());
  }

  if (d->ColorPicker)
  {
    // The page exists since the constructor but gets its logic only here.
    d->ColorPicker->setKivoColorLogic(colorLogic);
    // The dialog receives a plain pointer while ColorPicker keeps its ownership. The two signal
    // strings name signals of the page and are matched at run time, so renaming a signal there
    // would not cause a compile error here.
    ctkColorDialog::insertDefaultTab(-1, d->ColorPicker.data(), tr("Labels"),
                                     SIGNAL(colorSelected(QColor)),
                                     SIGNAL(colorNameSelected(QString)));
    ctkColorDialog::setDefaultTab(1);
  }

  // The handler owns what it registers; a plug-in it refuses (one of that name is there
  // already) would be nobody's.
  auto* legendPlugin = new qOrvexSubjectHierarchyColorLegendPlugin;
  if (!qOrvexSubjectHierarchyPluginHandler::instance()->registerPlugin(legendPlugin))
  {
    delete legendPlugin;
  }
}

qOrvexAbstractModuleRepresentation* qOrvexColorsModule::createWidgetRepresentation()
{
  return new qOrvexColorsModuleWidget;
}

vtkKivoAbstractLogic* qOrvexColorsModule::createLogic()
{
  // New() returns an object with one reference, which passes to the caller. Both setup() and the
  // panel's colorLogic() test for this class by name.
  return vtkOrvexColorLogic::New();
}
