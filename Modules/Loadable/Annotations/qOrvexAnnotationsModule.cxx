/*
 * Describes the legacy annotation module, creates its logic and manages one screenshot dialog that
 * is reused between requests. showScreenshotDialog() fetches the logic, makes the dialog if there
 * is none, then hands it the logic, resets it and opens it, in that order. The dialog is shared
 * with the main window through Qt's parent ownership, so a guarded pointer tracks whether it still
 * exists.
 */
#include "qOrvexAnnotationsModule.h"

#include "qOrvexAnnotationModuleSnapShotDialog.h"

#include "qOrvexApplication.h"

#include "vtkOrvexAnnotationModuleLogic.h"

#include <QDebug>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

class qOrvexAnnotationsModulePrivate
{
public:
  /// Guarded: a main window that goes first takes its child dialog along.
  QPointer<qOrvexAnnotationModuleSnapShotDialog> ScreenshotDialog;
};

qOrvexAnnotationsModule::qOrvexAnnotationsModule(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexAnnotationsModulePrivate)
{
  // Stops the creation of a panel from the start; createWidgetRepresentation() returning null
  // agrees with that.
  this->setWidgetRepresentationCreationEnabled(false);
}

qOrvexAnnotationsModule::~qOrvexAnnotationsModule()
{
  Q_D(qOrvexAnnotationsModule);
  // With a parent, the dialog is deleted by that parent. Without one nobody else would do it. The
  // first check covers a dialog that has already gone with its window.
  if (d->ScreenshotDialog && !d->ScreenshotDialog->parent())
  {
    delete d->ScreenshotDialog;
  }
}

QString qOrvexAnnotationsModule::title() const
{
  return tr("Annotations");
}

QStringList qOrvexAnnotationsModule::categories() const
{
  return QStringList() << "Legacy";
}

QStringList qOrvexAnnotationsModule::contributors() const
{
  return QStringList() << "Aksel Vindholm (Brenholt Clinic)"
                       << "Mirela Halvorsen (Brenholt University)"
                       << "Tove Lindqvist (Brenholt University)"
                       << "Jonas Markeby (Brenholt Clinic)"
                       << "Ingrid Solheim (Brenholt Research Foundation)";
}

QString qOrvexAnnotationsModule::helpText() const
{
  return QString(
           "Legacy Annotations module, replaced by Markups module.The module class is only "
           "preserved to be able to load old scenes and manage screenshots (snapshots).<br>") +
         this->defaultDocumentationLink();
}

QString qOrvexAnnotationsModule::acknowledgementText() const
{
  return tr("<p>The Annotations module was developed by Aksel Vindholm and Mirela Halvorsen. "
            "Thanks to Tove Lindqvist, Jonas Markeby and the Brenholt Clinic imaging group for "
            "their help. This work was funded by the Brenholt Research Foundation, grant "
            "BRF-2041.</p>");
}

QStringList qOrvexAnnotationsModule::dependencies() const
{
  // Names the module that has to be loaded before this one.
  return QStringList() << "SubjectHierarchy";
}

QStringList qOrvexAnnotationsModule::associatedNodeTypes() const
{
  // Class names as text, so a renamed node class has to be changed here by hand.
  return QStringList() << "vtkKivoAnnotationNode"
                       << "vtkKivoAnnotationDisplayNode"
                       << "vtkKivoAnnotationStorageNode"
                       << "vtkKivoAnnotationHierarchyNode";
}

QIcon qOrvexAnnotationsModule::icon() const
{
  return QIcon(":/Icons/Annotation.png");
}

// There is nothing to prepare: the logic comes from createLogic() and the dialog is made on
// demand.
void qOrvexAnnotationsModule::setup() {}

qOrvexAbstractModuleRepresentation* qOrvexAnnotationsModule::createWidgetRepresentation()
{
  return nullptr;
}

vtkKivoAbstractLogic* qOrvexAnnotationsModule::createLogic()
{
  // New() returns an object with one reference, which passes to the caller.
  return vtkOrvexAnnotationModuleLogic::New();
}

void qOrvexAnnotationsModule::showScreenshotDialog()
{
  Q_D(qOrvexAnnotationsModule);
  vtkOrvexAnnotationModuleLogic* annotationLogic =
    vtkOrvexAnnotationModuleLogic::SafeDownCast(this->logic());
  if (!annotationLogic)
  {
    // The dialog stores captures through the logic: without one it could only lose them.
    qWarning() << Q_FUNC_INFO << " failed: the Annotations module has no logic";
    return;
  }
  // True on the first call, and again if the main window has deleted the earlier dialog, since the
  // guarded pointer is then null.
  if (!d->ScreenshotDialog)
  {
    qOrvexApplication* application = qOrvexApplication::application();
    // Without an application or main window the dialog has no parent, and the destructor of this
    // module deletes it.
    d->ScreenshotDialog =
      new qOrvexAnnotationModuleSnapShotDialog(application ? application->mainWindow() : nullptr);
  }
  // Passed on each call and before reset(), which looks for used names in the scene of this logic.
  // In the other order the first request would propose "Screenshot" even if a node had that name.
  d->ScreenshotDialog->setLogic(annotationLogic);
  d->ScreenshotDialog->reset();
  // open() does not wait for the user, so the capture is stored later, when the dialog's accept()
  // runs.
  d->ScreenshotDialog->open();
}
