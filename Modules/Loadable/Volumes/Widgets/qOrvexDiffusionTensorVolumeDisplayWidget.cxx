/*
 * Ties the controls of one panel to a tensor volume's display node and to its slice glyph nodes.
 * The typed setKivoVolumeNode is the entry: it moves the observers to the new nodes, hands the
 * volume to the embedded editors, makes glyph nodes where there are none and then runs both
 * refresh slots once by hand. From then on the set slots write to the nodes, and modified events
 * come back through updateWidgetFromKivo and synchronizeSliceDisplayNodes. The volume is held
 * weakly and the nodes are looked up again on each call, so the slots have nothing to write to
 * once it is gone.
 */
#include "qOrvexDiffusionTensorVolumeDisplayWidget.h"

#include "ui_qOrvexDiffusionTensorVolumeDisplayWidget.h"

#include <vtkKivoDiffusionTensorVolumeDisplayNode.h>
#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoGlyphableVolumeSliceDisplayNode.h>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <QSignalBlocker>

//-----------------------------------------------------------------------------
class qOrvexDiffusionTensorVolumeDisplayWidgetPrivate
  : public Ui_qOrvexDiffusionTensorVolumeDisplayWidget
{
  Q_DECLARE_PUBLIC(qOrvexDiffusionTensorVolumeDisplayWidget);

protected:
  qOrvexDiffusionTensorVolumeDisplayWidget* const q_ptr;

public:
  explicit qOrvexDiffusionTensorVolumeDisplayWidgetPrivate(
    qOrvexDiffusionTensorVolumeDisplayWidget& object)
    : q_ptr(&object)
  {
  }
  /// Visibility of the glyphs of slice \a index (0 Red, 1 Yellow, 2 Green).
  void setSliceVisible(int index, bool visible);

  // Turns null by itself when the volume is deleted, so it is tested before each use.
  vtkWeakPointer<vtkKivoDiffusionTensorVolumeNode> VolumeNode;
  /// The display node whose modified event is observed, whatever its class.
  vtkWeakPointer<vtkKivoDisplayNode> ObservedDisplayNode;
  /// The invariant the last refresh showed: a change to an orientation colour is what switches
  /// the automatic scalar range on.
  int ShownScalarInvariant = -1;
};

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidgetPrivate::setSliceVisible(int index, bool visible)
{
  Q_Q(qOrvexDiffusionTensorVolumeDisplayWidget);
  // The slices are known by their positions only when all three are there.
  const QList<vtkKivoGlyphableVolumeSliceDisplayNode*> nodes = q->sliceDisplayNodes();
  // This also keeps the index in bounds: the callers pass 0, 1 or 2, which a shorter list might
  // not hold.
  if (nodes.size() == 3)
  {
    nodes[index]->SetVisibility(visible);
  }
}

//-----------------------------------------------------------------------------
qOrvexDiffusionTensorVolumeDisplayWidget::qOrvexDiffusionTensorVolumeDisplayWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDiffusionTensorVolumeDisplayWidgetPrivate(*this))
{
  Q_D(qOrvexDiffusionTensorVolumeDisplayWidget);
  // The controls exist only from here on, so the connections below must follow.
  d->setupUi(this);
  // One visibility box per slice here instead.
  d->DTISliceDisplayWidget->setVisibilityHidden(true);
  connect(d->ScalarInvariantComboBox, SIGNAL(scalarInvariantChanged(int)), this,
          SLOT(setVolumeScalarInvariant(int)));
  connect(d->RedSliceCheckBox, SIGNAL(toggled(bool)), this, SLOT(setRedSliceVisible(bool)));
  connect(d->YellowSliceCheckBox, SIGNAL(toggled(bool)), this, SLOT(setYellowSliceVisible(bool)));
  connect(d->GreenSliceCheckBox, SIGNAL(toggled(bool)), this, SLOT(setGreenSliceVisible(bool)));
  // Stays so until updateWidgetFromKivo finds a volume.
  this->setEnabled(false);
}

//-----------------------------------------------------------------------------
qOrvexDiffusionTensorVolumeDisplayWidget::~qOrvexDiffusionTensorVolumeDisplayWidget() = default;

//-----------------------------------------------------------------------------
vtkKivoDiffusionTensorVolumeNode* qOrvexDiffusionTensorVolumeDisplayWidget::volumeNode() const
{
  Q_D(const qOrvexDiffusionTensorVolumeDisplayWidget);
  return d->VolumeNode;
}

//-----------------------------------------------------------------------------
vtkKivoDiffusionTensorVolumeDisplayNode*
qOrvexDiffusionTensorVolumeDisplayWidget::volumeDisplayNode() const
{
  Q_D(const qOrvexDiffusionTensorVolumeDisplayWidget);
  // The cast gives null for a missing display node and for one of another class, so callers need a
  // single null test.
  return d->VolumeNode
           ? vtkKivoDiffusionTensorVolumeDisplayNode::SafeDownCast(d->VolumeNode->GetDisplayNode())
           : nullptr;
}

//-----------------------------------------------------------------------------
QList<vtkKivoGlyphableVolumeSliceDisplayNode*>
qOrvexDiffusionTensorVolumeDisplayWidget::sliceDisplayNodes() const
{
  Q_D(const qOrvexDiffusionTensorVolumeDisplayWidget);
  QList<vtkKivoGlyphableVolumeSliceDisplayNode*> nodes;
  // A tensor display node implies a volume, since volumeDisplayNode() returns null without one;
  // d->VolumeNode can therefore be passed on unchecked.
  if (vtkKivoDiffusionTensorVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    for (vtkKivoGlyphableVolumeSliceDisplayNode* node :
         displayNode->GetSliceGlyphDisplayNodes(d->VolumeNode))
    {
      nodes << node;
    }
  }
  return nodes;
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::setKivoVolumeNode(vtkKivoNode* node)
{
  // The cast's static type selects the typed overload, so this does not call itself.
  this->setKivoVolumeNode(vtkKivoDiffusionTensorVolumeNode::SafeDownCast(node));
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::setKivoVolumeNode(
  vtkKivoDiffusionTensorVolumeNode* volumeNode)
{
  Q_D(qOrvexDiffusionTensorVolumeDisplayWidget);
  vtkKivoDisplayNode* displayNode = volumeNode ? volumeNode->GetDisplayNode() : nullptr;
  // Below the embedded editors' own observers: the window/level editor enables itself when it
  // refreshes, and an orientation-colour invariant must leave it disabled.
  this->qvtkReconnect(d->ObservedDisplayNode, displayNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()), -1.0);
  // Follows the reconnection, which needs the former node to take the observer off it.
  d->ObservedDisplayNode = displayNode;
  // Must precede the calls to volumeDisplayNode() and sliceDisplayNodes() below, which start from
  // this pointer.
  d->VolumeNode = volumeNode;
  // A null volume stays null through the cast, so the embedded panel is cleared together with this
  // one.
  d->ScalarVolumeDisplayWidget->setKivoVolumeNode(
    static_cast<vtkKivoScalarVolumeNode*>(volumeNode));

  vtkKivoDiffusionTensorVolumeDisplayNode* tensorDisplayNode = this->volumeDisplayNode();
  // Starts from the new node's own invariant, so that merely showing a volume does not count as a
  // change. A node already at 24 with its automatic range on gives 24 here, and the refresh at the
  // end writes nothing to it.
  d->ShownScalarInvariant = tensorDisplayNode ? tensorDisplayNode->GetScalarInvariant() : -1;
  vtkKivoGlyphableVolumeSliceDisplayNode* sourceNode = nullptr;
  if (tensorDisplayNode)
  {
    QList<vtkKivoGlyphableVolumeSliceDisplayNode*> nodes = this->sliceDisplayNodes();
    // Nodes are added only to an empty list; a list of one or two is left as it is. The list is a
    // copy, so it has to be fetched again after the addition.
    if (nodes.isEmpty())
    {
      tensorDisplayNode->AddSliceGlyphDisplayNodes(volumeNode);
      nodes = this->sliceDisplayNodes();
    }
    // In the order of sliceDisplayNodes(), because box and node are paired by index.
    QCheckBox* const checkBoxes[3] = { d->RedSliceCheckBox, d->YellowSliceCheckBox,
                                       d->GreenSliceCheckBox };
    // Bounded by the list as well: with two nodes the Green box keeps its former state.
    for (int slice = 0; slice < 3 && slice < nodes.size(); ++slice)
    {
      // Unblocked, the toggled signal would send the value just read back to the node through the
      // visibility slot.
      const QSignalBlocker blocker(checkBoxes[slice]);
      checkBoxes[slice]->setChecked(nodes[slice]->GetVisibility() != 0);
    }
    // Yields null for an empty list, where indexing would be out of range.
    sourceNode = nodes.value(0, nullptr);
  }
  d->DTISliceDisplayWidget->setKivoDTISliceDisplayNode(sourceNode);
  // Whatever node was the source before, only this one is copied from now on.
  this->qvtkReconnect(sourceNode, vtkCommand::ModifiedEvent, SLOT(synchronizeSliceDisplayNodes()));
  // Connecting raises no event, so the first copy is made here: the Yellow and Green nodes take
  // the Red one's settings as soon as the volume is shown.
  this->synchronizeSliceDisplayNodes();
  // Comes after the scalar panel has received its volume, because it decides which of that panel's
  // editors stay enabled.
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::setVolumeScalarInvariant(int scalarInvariant)
{
  // The invariant shown is not recorded here. The refresh compares the node's new value with
  // ShownScalarInvariant to detect the switch to an orientation colour, and updating it now would
  // hide that switch.
  if (vtkKivoDiffusionTensorVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    displayNode->SetScalarInvariant(scalarInvariant);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::setRedSliceVisible(bool visible)
{
  Q_D(qOrvexDiffusionTensorVolumeDisplayWidget);
  d->setSliceVisible(0, visible);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::setYellowSliceVisible(bool visible)
{
  Q_D(qOrvexDiffusionTensorVolumeDisplayWidget);
  d->setSliceVisible(1, visible);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::setGreenSliceVisible(bool visible)
{
  Q_D(qOrvexDiffusionTensorVolumeDisplayWidget);
  d->setSliceVisible(2, visible);
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::synchronizeSliceDisplayNodes()
{
  const QList<vtkKivoGlyphableVolumeSliceDisplayNode*> nodes = this->sliceDisplayNodes();
  if (nodes.size() != 3)
  {
    return;
  }
  // Only this node is observed for copying, so the writes to the other two do not start this slot
  // again.
  vtkKivoGlyphableVolumeSliceDisplayNode* source = nodes[0];
  double scalarRange[2];
  source->GetScalarRange(scalarRange);
  // Visibility stays each slice's own.
  for (vtkKivoGlyphableVolumeSliceDisplayNode* target : { nodes[1], nodes[2] })
  {
    // Groups the five writes into one modification. The value returned has to be handed to the
    // matching EndModify, which restores the state found here.
    const int wasModifying = target->StartModify();
    target->SetColorMode(source->GetColorMode());
    target->SetOpacity(source->GetOpacity());
    target->SetAndObserveColorNodeID(source->GetColorNodeID());
    target->SetAutoScalarRange(source->GetAutoScalarRange());
    target->SetScalarRange(scalarRange[0], scalarRange[1]);
    target->EndModify(wasModifying);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDiffusionTensorVolumeDisplayWidget::updateWidgetFromKivo()
{
  Q_D(qOrvexDiffusionTensorVolumeDisplayWidget);
  // Follows the volume and not its display node: with a display node of another class the panel
  // stays enabled while the lines below are skipped.
  this->setEnabled(d->VolumeNode != nullptr);
  vtkKivoDiffusionTensorVolumeDisplayNode* displayNode = this->volumeDisplayNode();
  if (!displayNode)
  {
    return;
  }
  const int scalarInvariant = displayNode->GetScalarInvariant();
  {
    // Unblocked, a changed selection would call setVolumeScalarInvariant and write to the node
    // during a refresh.
    const QSignalBlocker blocker(d->ScalarInvariantComboBox);
    d->ScalarInvariantComboBox->setScalarInvariant(scalarInvariant);
  }
  // Orientation colours are RGB: no colour table and no window/level apply to them.
  const bool orientationColor =
    vtkKivoDiffusionTensorVolumeDisplayNode::IsColorOrientationInvariant(scalarInvariant);
  // Set on every refresh in both directions, so that leaving an orientation colour gives the two
  // editors back.
  d->ScalarVolumeDisplayWidget->setColorTableComboBoxEnabled(!orientationColor);
  d->ScalarVolumeDisplayWidget->setKivoWindowLevelWidgetEnabled(!orientationColor);
  // Must be worked out before the next statement overwrites the former invariant. Going from 0 to
  // 24 gives true and stores 24; the refresh caused by the writes below then compares 24 with 24,
  // finds the automatic range on and stops.
  const bool becameOrientationColor =
    orientationColor && scalarInvariant != d->ShownScalarInvariant;
  d->ShownScalarInvariant = scalarInvariant;
  // Only on a change, so that the modified events of these writes end in a refresh that writes
  // nothing.
  if (becameOrientationColor || (orientationColor && !displayNode->GetAutoScalarRange()))
  {
    // The flag and the pipeline update form one modification, so observers do not see the first
    // without the second.
    const int wasModifying = displayNode->StartModify();
    displayNode->SetAutoScalarRange(1);
    displayNode->UpdateImageDataPipeline();
    displayNode->EndModify(wasModifying);
  }
}

#include "moc_qOrvexDiffusionTensorVolumeDisplayWidget.cpp"
