/*
 * Shows a markups display node's slice projection settings in a form and writes the user's edits
 * back. Data runs in a loop: a control's signal calls a setter, the setter writes the node, and
 * the node's ModifiedEvent calls updateWidgetFromDisplayNode(), which fills the controls again.
 * That refresh blocks the signals of the controls it fills, which keeps the loop from feeding
 * itself. The private class holds the generated form and a weak pointer to the node; without a
 * node the setters write nothing and the refresh leaves the form disabled.
 */
#include "qKivoMarkupsFiducialProjectionPropertyWidget.h"

#include "ui_qKivoMarkupsFiducialProjectionPropertyWidget.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"

#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoMarkupsFiducialProjectionPropertyWidgetPrivate
  : public Ui_qKivoMarkupsFiducialProjectionPropertyWidget
{
  Q_DECLARE_PUBLIC(qKivoMarkupsFiducialProjectionPropertyWidget);

protected:
  qKivoMarkupsFiducialProjectionPropertyWidget* const q_ptr;

public:
  explicit qKivoMarkupsFiducialProjectionPropertyWidgetPrivate(
    qKivoMarkupsFiducialProjectionPropertyWidget& object)
    : q_ptr(&object)
  {
  }
  void init();
  void showUseFiducialColor(bool useFiducialColor);

  // Weak, so the widget does not keep the node alive: the pointer turns null when the node is
  // deleted, and the setters and the refresh test it before use.
  vtkWeakPointer<vtkKivoMarkupsDisplayNode> DisplayNode;
};

void qKivoMarkupsFiducialProjectionPropertyWidgetPrivate::init()
{
  Q_Q(qKivoMarkupsFiducialProjectionPropertyWidget);
  this->setupUi(q);
  this->pointProjectionColorPickerButton->setDialogOptions(
    ctkColorPickerButton::ColorDialogOptions(12));
  // The signals connected here also fire when code changes a control, not just on a user's click,
  // so code that fills the controls has to block them first.
  QObject::connect(this->point2DProjectionCheckBox, &QCheckBox::toggled, q,
                   &qKivoMarkupsFiducialProjectionPropertyWidget::setProjectionVisibility);
  QObject::connect(this->pointProjectionColorPickerButton, &ctkColorPickerButton::colorChanged, q,
                   &qKivoMarkupsFiducialProjectionPropertyWidget::setProjectionColor);
  QObject::connect(this->pointUseFiducialColorCheckBox, &QCheckBox::toggled, q,
                   &qKivoMarkupsFiducialProjectionPropertyWidget::setUseFiducialColor);
  QObject::connect(this->pointOutlinedBehindSlicePlaneCheckBox, &QCheckBox::toggled, q,
                   &qKivoMarkupsFiducialProjectionPropertyWidget::setOutlinedBehindSlicePlane);
  QObject::connect(this->projectionOpacitySliderWidget, &ctkSliderWidget::valueChanged, q,
                   &qKivoMarkupsFiducialProjectionPropertyWidget::setProjectionOpacity);
  // No node is set yet, so this call disables the form until setKivoMarkupsDisplayNode() supplies
  // one.
  q->updateWidgetFromDisplayNode();
}

void qKivoMarkupsFiducialProjectionPropertyWidgetPrivate::showUseFiducialColor(
  bool useFiducialColor)
{
  // The projection colour only applies when the points' own colour is not used.
  this->pointProjectionColorLabel->setEnabled(!useFiducialColor);
  this->pointProjectionColorPickerButton->setEnabled(!useFiducialColor);
}

//----------------------------------------------------------------------------
qKivoMarkupsFiducialProjectionPropertyWidget::qKivoMarkupsFiducialProjectionPropertyWidget(
  QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsFiducialProjectionPropertyWidgetPrivate(*this))
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  d->init();
}

// Defined here rather than in the header because QScopedPointer needs the complete private class
// to delete it.
qKivoMarkupsFiducialProjectionPropertyWidget::~qKivoMarkupsFiducialProjectionPropertyWidget() =
  default;

vtkKivoMarkupsDisplayNode* qKivoMarkupsFiducialProjectionPropertyWidget::kivoMarkupsDisplayNode()
  const
{
  Q_D(const qKivoMarkupsFiducialProjectionPropertyWidget);
  return d->DisplayNode;
}

void qKivoMarkupsFiducialProjectionPropertyWidget::setKivoMarkupsNode(
  vtkKivoMarkupsNode* markupsNode)
{
  // Only the display node is kept and observed. If the markups node later gets another display
  // node, this has to be called again to follow it.
  this->setKivoMarkupsDisplayNode(markupsNode ? markupsNode->GetMarkupsDisplayNode() : nullptr);
}

void qKivoMarkupsFiducialProjectionPropertyWidget::setKivoMarkupsDisplayNode(
  vtkKivoMarkupsDisplayNode* markupsDisplayNode)
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  if (d->DisplayNode == markupsDisplayNode)
  {
    return;
  }
  // Must run before the assignment below: it needs the old pointer to drop the old observation
  // while it adds the new one.
  this->qvtkReconnect(d->DisplayNode, markupsDisplayNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromDisplayNode()));
  d->DisplayNode = markupsDisplayNode;
  this->updateWidgetFromDisplayNode();
}

void qKivoMarkupsFiducialProjectionPropertyWidget::updateWidgetFromDisplayNode()
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  vtkKivoMarkupsDisplayNode* node = d->DisplayNode;
  this->setEnabled(node != nullptr);
  if (!node)
  {
    return;
  }
  // Showing a node must not write it: controls are set with their signals blocked.
  {
    const QSignalBlocker blocker(d->point2DProjectionCheckBox);
    d->point2DProjectionCheckBox->setChecked(node->GetSliceProjection());
  }
  {
    // Components from 0 to 1 become 0 to 255 by truncation: 0.5 * 255 = 127.5 gives 127. Reading
    // that back yields 127 / 255, about 0.498, so without the blocker merely showing a node would
    // shift its stored colour.
    const double* color = node->GetSliceProjectionColor();
    const QSignalBlocker blocker(d->pointProjectionColorPickerButton);
    d->pointProjectionColorPickerButton->setColor(QColor(static_cast<int>(color[0] * 255.0),
                                                         static_cast<int>(color[1] * 255.0),
                                                         static_cast<int>(color[2] * 255.0)));
  }
  {
    const QSignalBlocker blocker(d->pointUseFiducialColorCheckBox);
    d->pointUseFiducialColorCheckBox->setChecked(node->GetSliceProjectionUseFiducialColor());
  }
  // The blocked check box does not reach setUseFiducialColor(), so the colour button and its label
  // are enabled or disabled here.
  d->showUseFiducialColor(node->GetSliceProjectionUseFiducialColor());
  {
    const QSignalBlocker blocker(d->pointOutlinedBehindSlicePlaneCheckBox);
    d->pointOutlinedBehindSlicePlaneCheckBox->setChecked(
      node->GetSliceProjectionOutlinedBehindSlicePlane());
  }
  {
    const QSignalBlocker blocker(d->projectionOpacitySliderWidget);
    d->projectionOpacitySliderWidget->setValue(node->GetSliceProjectionOpacity());
  }
}

//----------------------------------------------------------------------------
void qKivoMarkupsFiducialProjectionPropertyWidget::setProjectionVisibility(bool showProjection)
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetSliceProjection(showProjection);
  }
}

void qKivoMarkupsFiducialProjectionPropertyWidget::setProjectionColor(QColor newColor)
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  if (d->DisplayNode)
  {
    // The F accessors return 0 to 1, the scale the refresh above multiplies by 255; a red of 51 is
    // written as 0.2.
    d->DisplayNode->SetSliceProjectionColor(newColor.redF(), newColor.greenF(), newColor.blueF());
  }
}

void qKivoMarkupsFiducialProjectionPropertyWidget::setUseFiducialColor(bool useFiducialColor)
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  if (!d->DisplayNode)
  {
    return;
  }
  d->DisplayNode->SetSliceProjectionUseFiducialColor(useFiducialColor);
  // Done directly so that the colour controls match the check box even if the write above triggers
  // no refresh.
  d->showUseFiducialColor(useFiducialColor);
}

void qKivoMarkupsFiducialProjectionPropertyWidget::setOutlinedBehindSlicePlane(bool outlinedBehind)
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetSliceProjectionOutlinedBehindSlicePlane(outlinedBehind);
  }
}

void qKivoMarkupsFiducialProjectionPropertyWidget::setProjectionOpacity(double opacity)
{
  Q_D(qKivoMarkupsFiducialProjectionPropertyWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetSliceProjectionOpacity(opacity);
  }
}

#include "moc_qKivoMarkupsFiducialProjectionPropertyWidget.cpp"
