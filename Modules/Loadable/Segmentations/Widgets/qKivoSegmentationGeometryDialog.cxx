/*
 * Wraps one segmentation's geometry widget in a modal window and writes the result back only after
 * the user accepts it. The private class is the window itself; its constructor only stores
 * pointers, and init() must follow before anything else, since the public methods use the child
 * widgets without checking them. While the window is open, the geometry widget reports validity
 * changes, which decide whether OK can be pressed. After acceptance exec() has the geometry widget
 * store its geometry first and then, on request, resample.
 */
#include "qKivoSegmentationGeometryDialog.h"

#include "qKivoSegmentationGeometryWidget.h"
#include "qOrvexApplication.h"

#include "vtkKivoSegmentationNode.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <vtkWeakPointer.h>

//-----------------------------------------------------------------------------
class qKivoSegmentationGeometryDialogPrivate : public QDialog
{
  Q_DECLARE_PUBLIC(qKivoSegmentationGeometryDialog);

protected:
  qKivoSegmentationGeometryDialog* const q_ptr;

public:
  qKivoSegmentationGeometryDialogPrivate(qKivoSegmentationGeometryDialog& object,
                                         vtkKivoSegmentationNode* node)
    : q_ptr(&object)
    , SegmentationNode(node)
  {
  }
  void init();
  void updateOKButton();

  // Weak, so it turns null if the node is deleted while the window is open; exec() tests it again
  // after the window closes.
  vtkWeakPointer<vtkKivoSegmentationNode> SegmentationNode;
  // Read only after OK was pressed, so it can be changed at any time before that.
  bool ResampleLabelmaps = false;
  qKivoSegmentationGeometryWidget* GeometryWidget = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
};

void qKivoSegmentationGeometryDialogPrivate::init()
{
  this->setWindowTitle(qKivoSegmentationGeometryDialog::tr("Segmentation geometry"));
  this->setObjectName("SegmentationGeometryDialog");
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->setContentsMargins(4, 4, 4, 6);

  this->GeometryWidget = new qKivoSegmentationGeometryWidget(this);
  this->GeometryWidget->setObjectName("SegmentationGeometryWidget");
  // The node is set before geometryValidChanged is connected below, so a change of validity caused
  // here does not reach the OK button; the updateOKButton() call at the end of init() makes up for
  // that.
  this->GeometryWidget->setSegmentationNode(this->SegmentationNode);
  layout->addWidget(this->GeometryWidget);

  QHBoxLayout* buttons = new QHBoxLayout();
  buttons->setSpacing(4);
  buttons->setContentsMargins(4, 0, 4, 0);
  this->OKButton = new QPushButton(qKivoSegmentationGeometryDialog::tr("OK"), this);
  this->OKButton->setObjectName("OKButton");
  this->CancelButton = new QPushButton(qKivoSegmentationGeometryDialog::tr("Cancel"), this);
  this->CancelButton->setObjectName("CancelButton");
  buttons->addWidget(this->OKButton);
  buttons->addWidget(this->CancelButton);
  layout->addLayout(buttons);

  QObject::connect(this->OKButton, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(this->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(this->GeometryWidget, &qKivoSegmentationGeometryWidget::geometryValidChanged,
                   this, [this] { this->updateOKButton(); });
  // With editing off nothing gets stored, so OK alone is enough to close the window.
  this->CancelButton->setVisible(this->GeometryWidget->editEnabled());
  this->updateOKButton();
}

// Only one combination disables OK: editing on and geometry invalid. With editing off, a
// segmentation without any stored geometry still leaves OK enabled, because the window must remain
// closable with it.
void qKivoSegmentationGeometryDialogPrivate::updateOKButton()
{
  // An editable geometry that failed or is empty must not be stored: resampling onto it would
  // erase every segment.
  this->OKButton->setEnabled(!this->GeometryWidget->editEnabled() ||
                             this->GeometryWidget->isGeometryValid());
}

//-----------------------------------------------------------------------------
qKivoSegmentationGeometryDialog::qKivoSegmentationGeometryDialog(
  vtkKivoSegmentationNode* segmentationNode, QObject* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSegmentationGeometryDialogPrivate(*this, segmentationNode))
{
  Q_D(qKivoSegmentationGeometryDialog);
  d->init();
}

qKivoSegmentationGeometryDialog::~qKivoSegmentationGeometryDialog() = default;

bool qKivoSegmentationGeometryDialog::editEnabled() const
{
  Q_D(const qKivoSegmentationGeometryDialog);
  return d->GeometryWidget->editEnabled();
}

void qKivoSegmentationGeometryDialog::setEditEnabled(bool enabled)
{
  Q_D(qKivoSegmentationGeometryDialog);
  // The geometry widget recomputes its geometry inside this call, so it has to come before
  // updateOKButton(), which reads the new validity. That explicit update is needed because
  // geometryValidChanged is emitted only when validity changes, not when the edit mode does.
  d->GeometryWidget->setEditEnabled(enabled);
  d->CancelButton->setVisible(enabled);
  d->updateOKButton();
}

bool qKivoSegmentationGeometryDialog::resampleLabelmaps() const
{
  Q_D(const qKivoSegmentationGeometryDialog);
  return d->ResampleLabelmaps;
}

void qKivoSegmentationGeometryDialog::setResampleLabelmaps(bool resample)
{
  Q_D(qKivoSegmentationGeometryDialog);
  d->ResampleLabelmaps = resample;
  d->OKButton->setToolTip(resample
                            ? tr("Set reference image geometry and resample all segment labelmaps")
                            : tr("Set reference image geometry (do not resample)"));
}

bool qKivoSegmentationGeometryDialog::execDialog()
{
  return this->exec();
}

int qKivoSegmentationGeometryDialog::runModal(QDialog* window)
{
  return window->exec();
}

bool qKivoSegmentationGeometryDialog::exec()
{
  Q_D(qKivoSegmentationGeometryDialog);
  // Does nothing when the widget already has this node, which is the usual case after init().
  d->GeometryWidget->setSegmentationNode(d->SegmentationNode);
  qOrvexApplication* app = qOrvexApplication::application();
  if (QMainWindow* mainWindow = app ? app->mainWindow() : nullptr)
  {
    // The flags are passed along because setParent() with a parent alone resets them, and the
    // dialog would become a plain child embedded in the main window.
    d->setParent(mainWindow, d->windowFlags());
  }
  if (this->runModal(d) != QDialog::Accepted)
  {
    return false;
  }
  // OK on a read-only window, or after the node was deleted meanwhile, still returns true but
  // changes nothing.
  if (!d->SegmentationNode || !d->GeometryWidget->editEnabled())
  {
    return true;
  }
  // Observers see one modification of the segmentation node.
  const int wasModifying = d->SegmentationNode->StartModify();
  // Both this call and the resampling check the widget's validity themselves and do nothing but
  // log a warning without it.
  d->GeometryWidget->setReferenceImageGeometryForSegmentationNode();
  if (d->ResampleLabelmaps)
  {
    d->GeometryWidget->resampleLabelmapsInSegmentationNode();
  }
  // Hands back the state StartModify() returned, so that an enclosing modification by the caller
  // is respected. Any return added between the two calls must also pass through here.
  d->SegmentationNode->EndModify(wasModifying);
  return true;
}

#include "moc_qKivoSegmentationGeometryDialog.cpp"
