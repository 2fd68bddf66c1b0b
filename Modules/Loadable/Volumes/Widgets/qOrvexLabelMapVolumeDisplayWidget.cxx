/*
 * Shows and edits the colour table and outline thickness held by a label map display node.
 * setKivoVolumeNode moves the observer to the new display node and refreshes once; later modified
 * events repeat the refresh. The two set slots write user changes to the node looked up at that
 * moment, and the refresh blocks the controls' signals so that the two directions do not feed each
 * other.
 */
#include "qOrvexLabelMapVolumeDisplayWidget.h"

#include "ui_qOrvexLabelMapVolumeDisplayWidget.h"

#include <vtkKivoColorNode.h>
#include <vtkKivoLabelMapVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeNode.h>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <QSignalBlocker>

//-----------------------------------------------------------------------------
class qOrvexLabelMapVolumeDisplayWidgetPrivate : public Ui_qOrvexLabelMapVolumeDisplayWidget
{
public:
  // Weak, so it reads as null once the volume is deleted, and volumeDisplayNode() then gives null
  // too.
  vtkWeakPointer<vtkKivoScalarVolumeNode> VolumeNode;
  /// The display node whose modified event is observed, whatever its class.
  vtkWeakPointer<vtkKivoDisplayNode> ObservedDisplayNode;
};

//-----------------------------------------------------------------------------
qOrvexLabelMapVolumeDisplayWidget::qOrvexLabelMapVolumeDisplayWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexLabelMapVolumeDisplayWidgetPrivate)
{
  Q_D(qOrvexLabelMapVolumeDisplayWidget);
  // Creates the controls that the connections below refer to.
  d->setupUi(this);
  connect(d->ColorTableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
          SLOT(setColorNode(vtkKivoNode*)));
  connect(d->SliceIntersectionThicknessSpinBox, SIGNAL(valueChanged(int)), this,
          SLOT(setSliceIntersectionThickness(int)));
  // Lifted by setKivoVolumeNode when it is given a volume.
  this->setEnabled(false);
}

//-----------------------------------------------------------------------------
qOrvexLabelMapVolumeDisplayWidget::~qOrvexLabelMapVolumeDisplayWidget() = default;

//-----------------------------------------------------------------------------
vtkKivoScalarVolumeNode* qOrvexLabelMapVolumeDisplayWidget::volumeNode() const
{
  Q_D(const qOrvexLabelMapVolumeDisplayWidget);
  return d->VolumeNode;
}

//-----------------------------------------------------------------------------
vtkKivoLabelMapVolumeDisplayNode* qOrvexLabelMapVolumeDisplayWidget::volumeDisplayNode() const
{
  Q_D(const qOrvexLabelMapVolumeDisplayWidget);
  return d->VolumeNode
           ? vtkKivoLabelMapVolumeDisplayNode::SafeDownCast(d->VolumeNode->GetDisplayNode())
           : nullptr;
}

//-----------------------------------------------------------------------------
int qOrvexLabelMapVolumeDisplayWidget::sliceIntersectionThickness() const
{
  Q_D(const qOrvexLabelMapVolumeDisplayWidget);
  // The value on screen, which can differ from the node's: with 30 stored on the node this returns
  // 20.
  return d->SliceIntersectionThicknessSpinBox->value();
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidget::setKivoVolumeNode(vtkKivoNode* node)
{
  // The cast's static type selects the typed overload, so this does not call itself.
  this->setKivoVolumeNode(vtkKivoScalarVolumeNode::SafeDownCast(node));
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidget::setKivoVolumeNode(vtkKivoScalarVolumeNode* volumeNode)
{
  Q_D(qOrvexLabelMapVolumeDisplayWidget);
  vtkKivoDisplayNode* displayNode = volumeNode ? volumeNode->GetDisplayNode() : nullptr;
  // Still needs the former node in ObservedDisplayNode to disconnect from it, so the member is
  // updated afterwards.
  this->qvtkReconnect(d->ObservedDisplayNode, displayNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->ObservedDisplayNode = displayNode;
  // Must be set before the refresh below, which finds the display node through it.
  d->VolumeNode = volumeNode;
  this->setEnabled(volumeNode != nullptr);
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidget::setColorNode(vtkKivoNode* colorNode)
{
  vtkKivoLabelMapVolumeDisplayNode* displayNode = this->volumeDisplayNode();
  // The combo box reports null when no table is selected; returning here keeps the node's present
  // table and avoids asking null for its ID.
  if (!displayNode || !colorNode)
  {
    return;
  }
  // The node is referenced by ID, and the resulting modified event brings the choice back through
  // updateWidgetFromKivo.
  displayNode->SetAndObserveColorNodeID(colorNode->GetID());
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidget::setSliceIntersectionThickness(int thickness)
{
  if (vtkKivoLabelMapVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    displayNode->SetSliceIntersectionThickness(thickness);
  }
}

//-----------------------------------------------------------------------------
void qOrvexLabelMapVolumeDisplayWidget::updateWidgetFromKivo()
{
  Q_D(qOrvexLabelMapVolumeDisplayWidget);
  vtkKivoLabelMapVolumeDisplayNode* displayNode = this->volumeDisplayNode();
  // The controls then keep what they last showed, and the set slots find no node to write to.
  if (!displayNode)
  {
    return;
  }
  // The spin box clamps what it shows to 1..20; the node keeps a wider value it was given.
  const QSignalBlocker blockColors(d->ColorTableComboBox);
  // Both blockers hold to the end of the method. Unblocked, a stored thickness of 30 would be
  // shown as 20, signalled as a change and written over the 30.
  const QSignalBlocker blockThickness(d->SliceIntersectionThicknessSpinBox);
  d->ColorTableComboBox->setCurrentNode(displayNode->GetColorNode());
  d->SliceIntersectionThicknessSpinBox->setValue(displayNode->GetSliceIntersectionThickness());
}

#include "moc_qOrvexLabelMapVolumeDisplayWidget.cpp"
