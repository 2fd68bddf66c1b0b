/*
 * Keeps a slider and a spin box in step with the component stored on a diffusion-weighted display
 * node. The typed setKivoVolumeNode observes both the volume, whose image sets the range of the
 * controls, and its display node, which holds the component. Both refresh slots end in
 * showComponent, which clamps the value, shows it with signals blocked and corrects the node if
 * needed. Slider moves go the other way, through setDWIComponent to the node, whose modified event
 * then updates the spin box as well.
 */
#include "qOrvexDiffusionWeightedVolumeDisplayWidget.h"

#include "ui_qOrvexDiffusionWeightedVolumeDisplayWidget.h"

#include <vtkKivoDiffusionWeightedVolumeDisplayNode.h>
#include <vtkKivoDiffusionWeightedVolumeNode.h>

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkWeakPointer.h>

#include <QSignalBlocker>

#include <algorithm>

//-----------------------------------------------------------------------------
class qOrvexDiffusionWeightedVolumeDisplayWidgetPrivate
  : public Ui_qOrvexDiffusionWeightedVolumeDisplayWidget
{
  Q_DECLARE_PUBLIC(qOrvexDiffusionWeightedVolumeDisplayWidget);

protected:
  qOrvexDiffusionWeightedVolumeDisplayWidget* const q_ptr;

public:
  explicit qOrvexDiffusionWeightedVolumeDisplayWidgetPrivate(
    qOrvexDiffusionWeightedVolumeDisplayWidget& object)
    : q_ptr(&object)
  {
  }
  /// Shows \a component clamped to the controls' range, without signals; a stored component
  /// out of the image's range is repaired on the display node.
  void showComponent(int component);

  // Observed too, unlike a plain back reference: a new image can change the number of components.
  vtkWeakPointer<vtkKivoDiffusionWeightedVolumeNode> VolumeNode;
  /// The display node whose modified event is observed, whatever its class.
  vtkWeakPointer<vtkKivoDisplayNode> ObservedDisplayNode;
};

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidgetPrivate::showComponent(int component)
{
  Q_Q(qOrvexDiffusionWeightedVolumeDisplayWidget);
  // With controls ranging over 0..6, a stored 9 is shown as 6 and a stored -1 as 0. The range must
  // therefore be up to date before this is called.
  const int shown =
    std::clamp(component, this->DWIComponentSlider->minimum(), this->DWIComponentSlider->maximum());
  {
    // The slider's signal would call setDWIComponent. With both controls blocked neither can pass
    // its value on to the other, so both are set explicitly.
    const QSignalBlocker blockSlider(this->DWIComponentSlider);
    const QSignalBlocker blockSpinBox(this->DWIComponentSpinBox);
    this->DWIComponentSlider->setValue(shown);
    this->DWIComponentSpinBox->setValue(shown);
  }
  // Without image data the range 0..0 says nothing about the components: keep what is stored.
  vtkKivoDiffusionWeightedVolumeDisplayNode* displayNode = q->volumeDisplayNode();
  // The order of the tests matters: a display node implies a volume, which makes the access to
  // VolumeNode valid. The inequality ends the recursion: writing 6 over 9 raises a modified event,
  // and the refresh it causes finds 6 equal to 6.
  if (displayNode && this->VolumeNode->GetImageData() &&
      displayNode->GetDiffusionComponent() != shown)
  {
    displayNode->SetDiffusionComponent(shown);
  }
}

//-----------------------------------------------------------------------------
qOrvexDiffusionWeightedVolumeDisplayWidget::qOrvexDiffusionWeightedVolumeDisplayWidget(
  QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDiffusionWeightedVolumeDisplayWidgetPrivate(*this))
{
  Q_D(qOrvexDiffusionWeightedVolumeDisplayWidget);
  d->setupUi(this);
  // The slider is the control wired to the node here.
  connect(d->DWIComponentSlider, SIGNAL(valueChanged(int)), this, SLOT(setDWIComponent(int)));
  this->setEnabled(false);
}

//-----------------------------------------------------------------------------
qOrvexDiffusionWeightedVolumeDisplayWidget::~qOrvexDiffusionWeightedVolumeDisplayWidget() = default;

//-----------------------------------------------------------------------------
vtkKivoDiffusionWeightedVolumeNode* qOrvexDiffusionWeightedVolumeDisplayWidget::volumeNode() const
{
  Q_D(const qOrvexDiffusionWeightedVolumeDisplayWidget);
  return d->VolumeNode;
}

//-----------------------------------------------------------------------------
vtkKivoDiffusionWeightedVolumeDisplayNode*
qOrvexDiffusionWeightedVolumeDisplayWidget::volumeDisplayNode() const
{
  Q_D(const qOrvexDiffusionWeightedVolumeDisplayWidget);
  return d->VolumeNode ? vtkKivoDiffusionWeightedVolumeDisplayNode::SafeDownCast(
                           d->VolumeNode->GetDisplayNode())
                       : nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidget::setKivoVolumeNode(vtkKivoNode* node)
{
  // The cast's static type selects the typed overload; a null node passes through as null.
  this->setKivoVolumeNode(vtkKivoDiffusionWeightedVolumeNode::SafeDownCast(node));
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidget::setKivoVolumeNode(
  vtkKivoDiffusionWeightedVolumeNode* volumeNode)
{
  Q_D(qOrvexDiffusionWeightedVolumeDisplayWidget);
  vtkKivoDisplayNode* displayNode = volumeNode ? volumeNode->GetDisplayNode() : nullptr;
  // Each reconnection comes before its member is overwritten, because the member still names the
  // node to disconnect from.
  this->qvtkReconnect(d->ObservedDisplayNode, displayNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromDisplayNode()));
  d->ObservedDisplayNode = displayNode;
  this->qvtkReconnect(d->VolumeNode, volumeNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromVolumeNode()));
  d->VolumeNode = volumeNode;
  d->ScalarVolumeDisplayWidget->setKivoVolumeNode(
    static_cast<vtkKivoScalarVolumeNode*>(volumeNode));
  // Enough for the display node too, since this slot reads the stored component after fetching the
  // image.
  this->updateWidgetFromVolumeNode();
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidget::setDWIComponent(int component)
{
  if (vtkKivoDiffusionWeightedVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    displayNode->SetDiffusionComponent(component);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidget::updateWidgetFromVolumeNode()
{
  Q_D(qOrvexDiffusionWeightedVolumeDisplayWidget);
  // Without a volume the panel is only disabled; the controls keep their last range and value.
  this->setEnabled(d->VolumeNode != nullptr);
  if (!d->VolumeNode)
  {
    return;
  }
  vtkImageData* image = d->VolumeNode->GetImageData();
  // Components count from 0, so seven of them give a maximum of 6. The outer max keeps an image
  // that reports none from giving -1.
  const int maximum = image ? std::max(image->GetNumberOfScalarComponents() - 1, 0) : 0;
  vtkKivoDiffusionWeightedVolumeDisplayNode* displayNode = this->volumeDisplayNode();
  // Read before the range changes, because the fallback is the slider's own position and setRange
  // may move it.
  const int component =
    displayNode ? displayNode->GetDiffusionComponent() : d->DWIComponentSlider->value();
  {
    // setRange pulls a value outside the new range in and signals it. With the slider at 6 from a
    // former volume and a new one of three components, it would emit 2 and overwrite the component
    // stored on the new node.
    const QSignalBlocker blockSlider(d->DWIComponentSlider);
    const QSignalBlocker blockSpinBox(d->DWIComponentSpinBox);
    d->DWIComponentSlider->setRange(0, maximum);
    d->DWIComponentSpinBox->setRange(0, maximum);
  }
  // Runs after the new range is in place, since it clamps to that range.
  d->showComponent(component);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionWeightedVolumeDisplayWidget::updateWidgetFromDisplayNode()
{
  Q_D(qOrvexDiffusionWeightedVolumeDisplayWidget);
  // The range is left alone here: it depends on the image, which the volume's own event reports.
  if (vtkKivoDiffusionWeightedVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    d->showComponent(displayNode->GetDiffusionComponent());
  }
}

#include "moc_qOrvexDiffusionWeightedVolumeDisplayWidget.cpp"
