/*
 * Shows which interaction handles a markups display node offers, and at what size, and writes the
 * form back as a whole. Any click on a check box or move of the slider calls
 * updateKivoFromWidget(), which copies the controls to the node in one go rather than just the one
 * that changed. The node's ModifiedEvent runs the opposite way through updateWidgetFromKivo().
 * Because one edit writes the other settings too, the controls must match the node before the user
 * touches them; the scaling row and the rotation's view-plane component, which may not match or
 * have no control, are treated apart.
 */
#include "qKivoMarkupsInteractionHandleWidget.h"

#include "ui_qKivoMarkupsInteractionHandleWidget.h"

#include "vtkKivoMarkupsDisplayNode.h"

#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoMarkupsInteractionHandleWidgetPrivate : public Ui_qKivoMarkupsInteractionHandleWidget
{
  Q_DECLARE_PUBLIC(qKivoMarkupsInteractionHandleWidget);

protected:
  qKivoMarkupsInteractionHandleWidget* const q_ptr;

public:
  explicit qKivoMarkupsInteractionHandleWidgetPrivate(qKivoMarkupsInteractionHandleWidget& object)
    : q_ptr(&object)
  {
  }
  void init();
  // The boxes that write the node when clicked and that are enabled only while there is a node. A
  // new check box has to be added here for both to work.
  QList<QCheckBox*> checkBoxes() const;
  /// The per-component boxes and their column labels, shown by "More options...".
  QList<QWidget*> detailWidgets() const;
  // The scaling boxes and their label, enabled only where the node can display scale handles.
  QList<QWidget*> scaleRow() const;

  // Becomes null by itself when the node is deleted; the widget does not own it.
  vtkWeakPointer<vtkKivoMarkupsDisplayNode> DisplayNode;
};

QList<QCheckBox*> qKivoMarkupsInteractionHandleWidgetPrivate::checkBoxes() const
{
  return { this->overallVisibilityCheckBox,
           this->translateVisibilityCheckBox,
           this->rotateVisibilityCheckBox,
           this->scaleVisibilityCheckBox,
           this->translateXCheckBox,
           this->translateYCheckBox,
           this->translateZCheckBox,
           this->translateViewPlaneCheckBox,
           this->rotateXCheckBox,
           this->rotateYCheckBox,
           this->rotateZCheckBox,
           this->scaleXCheckBox,
           this->scaleYCheckBox,
           this->scaleZCheckBox,
           this->scaleViewPlaneCheckBox };
}

QList<QWidget*> qKivoMarkupsInteractionHandleWidgetPrivate::detailWidgets() const
{
  return { this->translateXCheckBox,
           this->translateYCheckBox,
           this->translateZCheckBox,
           this->translateViewPlaneCheckBox,
           this->rotateXCheckBox,
           this->rotateYCheckBox,
           this->rotateZCheckBox,
           this->scaleXCheckBox,
           this->scaleYCheckBox,
           this->scaleZCheckBox,
           this->scaleViewPlaneCheckBox,
           this->xLabel,
           this->yLabel,
           this->zLabel,
           this->viewPlaneLabel };
}

QList<QWidget*> qKivoMarkupsInteractionHandleWidgetPrivate::scaleRow() const
{
  return { this->scaleVisibilityCheckBox, this->scaleXCheckBox,         this->scaleYCheckBox,
           this->scaleZCheckBox,          this->scaleViewPlaneCheckBox, this->scaleEnableLabel };
}

void qKivoMarkupsInteractionHandleWidgetPrivate::init()
{
  Q_Q(qKivoMarkupsInteractionHandleWidget);
  this->setupUi(q);
  q->setEnabled(this->DisplayNode != nullptr);
  // clicked(), not toggled(): only the user's clicks write the node.
  for (QCheckBox* box : this->checkBoxes())
  {
    QObject::connect(box, &QCheckBox::clicked, q,
                     &qKivoMarkupsInteractionHandleWidget::updateKivoFromWidget);
  }
  // Unlike clicked(), valueChanged() also fires when code moves the slider, so the refresh has to
  // block it.
  QObject::connect(this->interactionHandleScaleSlider, &ctkSliderWidget::valueChanged, q,
                   &qKivoMarkupsInteractionHandleWidget::updateKivoFromWidget);
  for (QWidget* widget : this->detailWidgets())
  {
    widget->setVisible(false);
  }
}

//----------------------------------------------------------------------------
qKivoMarkupsInteractionHandleWidget::qKivoMarkupsInteractionHandleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsInteractionHandleWidgetPrivate(*this))
{
  Q_D(qKivoMarkupsInteractionHandleWidget);
  d->init();
}

// Placed where the private class is complete, as QScopedPointer requires for deleting it.
qKivoMarkupsInteractionHandleWidget::~qKivoMarkupsInteractionHandleWidget() = default;

vtkKivoMarkupsDisplayNode* qKivoMarkupsInteractionHandleWidget::kivoDisplayNode() const
{
  Q_D(const qKivoMarkupsInteractionHandleWidget);
  return d->DisplayNode;
}

void qKivoMarkupsInteractionHandleWidget::setKivoDisplayNode(vtkKivoMarkupsDisplayNode* node)
{
  Q_D(qKivoMarkupsInteractionHandleWidget);
  // The old node is still needed here to end its observation, so the member is replaced only
  // afterwards.
  this->qvtkReconnect(d->DisplayNode, node, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->DisplayNode = node;
  this->updateWidgetFromKivo();
}

void qKivoMarkupsInteractionHandleWidget::updateWidgetFromKivo()
{
  Q_D(qKivoMarkupsInteractionHandleWidget);
  vtkKivoMarkupsDisplayNode* node = d->DisplayNode;
  this->setEnabled(node != nullptr);
  // Enables the scaling boxes as well; the scaleRow() loop below then disables them again if scale
  // handles are unavailable. Swapping the two loops would leave them clickable.
  for (QCheckBox* box : d->checkBoxes())
  {
    box->setEnabled(node != nullptr);
  }
  d->interactionHandleScaleSlider->setEnabled(node != nullptr);
  if (!node)
  {
    return;
  }
  const bool canScale = node->GetCanDisplayScaleHandle();
  for (QWidget* widget : d->scaleRow())
  {
    widget->setEnabled(canScale);
  }
  // setChecked() emits toggled() but not clicked(), so it would not reach updateKivoFromWidget()
  // in any case; the blocker also keeps the refresh from other listeners.
  auto show = [](QCheckBox* box, bool checked)
  {
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
  };
  show(d->overallVisibilityCheckBox, node->GetHandlesInteractive());
  show(d->translateVisibilityCheckBox, node->GetTranslationHandleVisibility());
  // The component arrays are indexed 0 to 3 as X, Y, Z and view plane, the same order in which
  // updateKivoFromWidget() passes them.
  const bool* translation = node->GetTranslationHandleComponentVisibility();
  show(d->translateXCheckBox, translation[0]);
  show(d->translateYCheckBox, translation[1]);
  show(d->translateZCheckBox, translation[2]);
  show(d->translateViewPlaneCheckBox, translation[3]);
  show(d->rotateVisibilityCheckBox, node->GetRotationHandleVisibility());
  const bool* rotation = node->GetRotationHandleComponentVisibility();
  show(d->rotateXCheckBox, rotation[0]);
  show(d->rotateYCheckBox, rotation[1]);
  show(d->rotateZCheckBox, rotation[2]);
  // A scaling box is checked only if the node has the handle on and can display it: a stored true
  // with canScale false shows as unchecked, while the node keeps its true.
  show(d->scaleVisibilityCheckBox, node->GetScaleHandleVisibility() && canScale);
  const bool* scale = node->GetScaleHandleComponentVisibility();
  show(d->scaleXCheckBox, scale[0] && canScale);
  show(d->scaleYCheckBox, scale[1] && canScale);
  show(d->scaleZCheckBox, scale[2] && canScale);
  show(d->scaleViewPlaneCheckBox, scale[3] && canScale);
  {
    const QSignalBlocker blocker(d->interactionHandleScaleSlider);
    const double handleScale = node->GetInteractionHandleScale();
    // The slider would cut a larger value down to its maximum, and the next click on any box would
    // write the reduced value to the node. With a maximum of 10 and a node scale of 12, the
    // maximum becomes 12 and 12 is shown. The maximum is not lowered again for smaller values.
    if (handleScale > d->interactionHandleScaleSlider->maximum())
    {
      d->interactionHandleScaleSlider->setMaximum(handleScale);
    }
    d->interactionHandleScaleSlider->setValue(handleScale);
  }
}

void qKivoMarkupsInteractionHandleWidget::updateKivoFromWidget()
{
  Q_D(qKivoMarkupsInteractionHandleWidget);
  vtkKivoMarkupsDisplayNode* node = d->DisplayNode;
  if (!node)
  {
    return;
  }
  // Holds back the node's ModifiedEvent until EndModify(). If it came after the first setter,
  // updateWidgetFromKivo() would reset the remaining controls to the node's old values before they
  // were read, and the user's edit would be lost.
  const int wasModifying = node->StartModify();
  node->SetHandlesInteractive(d->overallVisibilityCheckBox->isChecked());
  node->SetTranslationHandleComponentVisibility(
    d->translateXCheckBox->isChecked(), d->translateYCheckBox->isChecked(),
    d->translateZCheckBox->isChecked(), d->translateViewPlaneCheckBox->isChecked());
  node->SetTranslationHandleVisibility(d->translateVisibilityCheckBox->isChecked());
  // The rotation's view-plane component has no control: it keeps the node's value.
  const bool rotationViewPlane = node->GetRotationHandleComponentVisibility()[3];
  node->SetRotationHandleComponentVisibility(d->rotateXCheckBox->isChecked(),
                                             d->rotateYCheckBox->isChecked(),
                                             d->rotateZCheckBox->isChecked(), rotationViewPlane);
  node->SetRotationHandleVisibility(d->rotateVisibilityCheckBox->isChecked());
  // Where scale handles are unavailable the scaling row shows unchecked boxes, not the node's
  // values, so it must not overwrite them.
  if (node->GetCanDisplayScaleHandle())
  {
    node->SetScaleHandleComponentVisibility(
      d->scaleXCheckBox->isChecked(), d->scaleYCheckBox->isChecked(),
      d->scaleZCheckBox->isChecked(), d->scaleViewPlaneCheckBox->isChecked());
    node->SetScaleHandleVisibility(d->scaleVisibilityCheckBox->isChecked());
  }
  node->SetInteractionHandleScale(d->interactionHandleScaleSlider->value());
  // Takes the earlier state back, so that if a caller had already started a modification, the
  // event waits for that caller's own EndModify().
  node->EndModify(wasModifying);
}

#include "moc_qKivoMarkupsInteractionHandleWidget.cpp"
