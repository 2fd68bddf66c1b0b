/*
 * Moves a snapshot between the dialog's fields and the annotation logic. The dialog's data decides
 * the direction of accept(): loadNode() puts a node ID there, which makes accepting modify that
 * node, while reset() clears it, which makes accepting create one. setLogic() has to come first,
 * since loadNode() refuses to work without a logic and accept() then stores nothing.
 */
#include "qOrvexAnnotationModuleSnapShotDialog.h"

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "vtkOrvexAnnotationModuleLogic.h"

#include <vtkKivoNode.h>
#include <vtkKivoScene.h>

#include <vtkCollection.h>
#include <vtkWeakPointer.h>

#include <QDebug>

class qOrvexAnnotationModuleSnapShotDialogPrivate
{
public:
  /// Weak: the dialog may outlive the module that owns the logic.
  vtkWeakPointer<vtkOrvexAnnotationModuleLogic> Logic;
};

qOrvexAnnotationModuleSnapShotDialog::qOrvexAnnotationModuleSnapShotDialog(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexAnnotationModuleSnapShotDialogPrivate)
{
  // Without an application the dialog is still made, just with no layout manager set here.
  if (qOrvexApplication* application = qOrvexApplication::application())
  {
    this->setLayoutManager(application->layoutManager());
  }
  this->setWindowTitle("Annotation Screenshot");
}

qOrvexAnnotationModuleSnapShotDialog::~qOrvexAnnotationModuleSnapShotDialog() = default;

void qOrvexAnnotationModuleSnapShotDialog::setLogic(vtkOrvexAnnotationModuleLogic* logic)
{
  Q_D(qOrvexAnnotationModuleSnapShotDialog);
  // A refused null leaves the former logic in use.
  if (!logic)
  {
    qWarning("setLogic: We need the Annotation module logic here!");
    return;
  }
  d->Logic = logic;
}

vtkOrvexAnnotationModuleLogic* qOrvexAnnotationModuleSnapShotDialog::logic() const
{
  Q_D(const qOrvexAnnotationModuleSnapShotDialog);
  // The weak pointer becomes null when the logic is deleted, so callers have to check the result
  // even after a successful setLogic().
  return d->Logic;
}

void qOrvexAnnotationModuleSnapShotDialog::loadNode(const char* nodeId)
{
  Q_D(qOrvexAnnotationModuleSnapShotDialog);
  if (!nodeId || !d->Logic)
  {
    qWarning("initialize: We need a logic and a valid node here!");
    return;
  }
  // accept() reads this ID back to find the node to modify.
  this->setData(QVariant(QString::fromUtf8(nodeId)));

  vtkKivoScene* scene = d->Logic->GetKivoScene();
  // A missing scene or node gives an empty name instead of a crash; the remaining values are still
  // asked from the logic by ID.
  vtkKivoNode* node = scene ? scene->GetNodeByID(nodeId) : nullptr;
  const char* name = node ? node->GetName() : nullptr;
  this->setNameEdit(name ? QString::fromUtf8(name) : QString());
  this->setDescription(QString::fromUtf8(d->Logic->GetSnapShotDescription(nodeId)));

  // For example 2 passes as it is, while 7 and -1, which reads as 4294967295, exceed FullLayout,
  // which is 4.
  const int type = d->Logic->GetSnapShotScreenshotType(nodeId);
  // Compared unsigned, so a negative type is out of range too.
  if (static_cast<unsigned int>(type) > static_cast<unsigned int>(FullLayout))
  {
    qWarning("Screen shot type is out of range, resetting to full layout");
    this->setWidgetType(FullLayout);
  }
  else
  {
    this->setWidgetType(static_cast<WidgetType>(type));
  }
  this->setScaleFactor(d->Logic->GetSnapShotScaleFactor(nodeId));
  this->setImageData(d->Logic->GetSnapShotScreenshot(nodeId));
}

void qOrvexAnnotationModuleSnapShotDialog::reset()
{
  Q_D(qOrvexAnnotationModuleSnapShotDialog);
  QString name = "Screenshot";
  vtkKivoScene* scene = d->Logic ? d->Logic->GetKivoScene() : nullptr;
  if (scene)
  {
    // The collection belongs to this method, which has to delete it below, even when it is empty.
    vtkCollection* sameName = scene->GetNodesByName("Screenshot");
    if (sameName && sameName->GetNumberOfItems() > 0)
    {
      // Asked just when the plain name is taken, so a free "Screenshot" is proposed unchanged.
      name = QString::fromUtf8(scene->GetUniqueNameByString("Screenshot").c_str());
    }
    if (sameName)
    {
      sameName->RemoveAllItems();
      sameName->Delete();
    }
  }
  this->resetDialog();
  // Set after resetDialog(), so the proposal is what remains in the field whatever the reset does
  // to it.
  this->setNameEdit(name);
}

void qOrvexAnnotationModuleSnapShotDialog::accept()
{
  Q_D(qOrvexAnnotationModuleSnapShotDialog);
  if (d->Logic)
  {
    // Kept in local variables because the logic receives bare char pointers, which are valid just
    // as long as these arrays live.
    const QByteArray name = this->nameEdit().toUtf8();
    const QByteArray description = this->description().toUtf8();
    const int type = this->widgetType();
    const double scaleFactor = this->scaleFactor();
    const QString nodeId = this->data().toString();
    if (!nodeId.isEmpty())
    {
      // The temporary array with the ID lives until the end of this statement, so its pointer
      // holds during the call.
      d->Logic->ModifySnapShot(nodeId.toUtf8().constData(), name.constData(),
                               description.constData(), type, scaleFactor, this->imageData());
    }
    else
    {
      d->Logic->CreateSnapShot(name.constData(), description.constData(), type, scaleFactor,
                               this->imageData());
    }
  }
  else
  {
    qWarning() << Q_FUNC_INFO << " failed: no Annotations module logic to keep the screenshot";
  }
  // Reached on the failing path too: the dialog closes even when the capture could not be kept.
  this->Superclass::accept();
}
