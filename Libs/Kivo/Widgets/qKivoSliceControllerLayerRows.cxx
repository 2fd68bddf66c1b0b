// The layer rows of the slice controller's pop-up (segmentation, label map, foreground and
// background) and the compositing menu: what the composite node and the layers' display nodes
// show, and their edits.

#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceControllerWidget_p.h"

#include "ctkDoubleSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkPopupWidget.h"

#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidgetAction>

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSegmentationDisplayNode.h>
#include <vtkKivoSegmentationNode.h>
#include <vtkKivoSliceCompositeNode.h>
#include <vtkKivoSliceLayerLogic.h>
#include <vtkKivoSliceLogic.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoVolumeNode.h>
#include <vtkSegmentation.h>

#include <string>
#include <vector>

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::adjustLayerRows()
{
  // Layer rows: compact value boxes, vertical foreground and background sliders.
  for (ctkSliderWidget* slider : { this->SegmentationOpacitySlider, this->LabelMapOpacitySlider,
                                   this->ForegroundOpacitySlider, this->BackgroundOpacitySlider })
  {
    // The value box takes its size hint as the minimum but may still grow, so the four rows stay
    // narrow without cutting off digits.
    slider->spinBox()->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  }
  this->ForegroundOpacitySlider->slider()->setOrientation(Qt::Vertical);
  this->BackgroundOpacitySlider->slider()->setOrientation(Qt::Vertical);
  // The pop-up exists only for sliders that have one, hence the test. Its height is fixed once,
  // from the size hint the controller's pop-up has at this call: a hint of 240 pixels gives 120.
  // Rows added later do not change it.
  if (ctkPopupWidget* popup = this->BackgroundOpacitySlider->popup())
  {
    popup->setHideDelay(400);
    popup->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    popup->setFixedHeight(this->PopupWidget->sizeHint().height() / 2);
  }
  // The vertical foreground slider spans the foreground and background rows; its value sits
  // beside it in the foreground row.
  QWidget* foregroundSpinBox = this->ForegroundOpacitySlider->spinBox();
  // Adding the box to the grid (row 3, column 2) takes it out of the slider widget's own layout
  // and parent. From here on it no longer follows the slider widget's visibility or enabled state,
  // so the two connections below and updateWidgetFromKivoSliceCompositeNode must set them.
  this->gridLayout->addWidget(foregroundSpinBox, 3, 2);
  // Disabled until a foreground volume is current; the combo box's bool signal, connected below,
  // or the composite node update enables it.
  foregroundSpinBox->setEnabled(false);
  QObject::connect(this->MoreButton, SIGNAL(toggled(bool)), foregroundSpinBox,
                   SLOT(setVisible(bool)));
  QObject::connect(this->ForegroundComboBox, SIGNAL(currentNodeChanged(bool)), foregroundSpinBox,
                   SLOT(setEnabled(bool)));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::wireLayerRows()
{
  Q_Q(qKivoSliceControllerWidget);
  // The four visibility actions are connected through triggered, which Qt emits for a user's click
  // but not for setChecked. The update methods can therefore set their check from a node without
  // hiding or showing the layer again. A change to toggled would make those updates write back.
  QObject::connect(this->actionSegmentationVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setSegmentationHidden(bool)));
  QObject::connect(this->actionLabelMapVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setLabelMapHidden(bool)));
  QObject::connect(this->actionForegroundVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setForegroundHidden(bool)));
  QObject::connect(this->actionBackgroundVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setBackgroundHidden(bool)));
  // An opacity slot also runs for setValue calls from code. The hide and show slots rely on this:
  // they move a slider and leave the write to the slot connected here. Updates that come from a
  // node must block the slider's signals instead.
  QObject::connect(this->SegmentationOpacitySlider, SIGNAL(valueChanged(double)), q,
                   SLOT(setSegmentationOpacity(double)));
  QObject::connect(this->LabelMapOpacitySlider, SIGNAL(valueChanged(double)), q,
                   SLOT(setLabelMapOpacity(double)));
  QObject::connect(this->ForegroundOpacitySlider, SIGNAL(valueChanged(double)), q,
                   SLOT(setForegroundOpacity(double)));
  QObject::connect(this->BackgroundOpacitySlider, SIGNAL(valueChanged(double)), q,
                   SLOT(setBackgroundOpacity(double)));
  // A drag of a composite node's opacity is one gesture: its start saves the undo state.
  QObject::connect(this->LabelMapOpacitySlider->slider(), SIGNAL(sliderPressed()), this,
                   SLOT(onCompositeOpacityDragStarted()));
  QObject::connect(this->ForegroundOpacitySlider->slider(), SIGNAL(sliderPressed()), this,
                   SLOT(onCompositeOpacityDragStarted()));
  // No state is passed along: the next outline and fill combination is worked out from the display
  // node, not from the action's check.
  QObject::connect(this->actionSegmentationOutlineFill, SIGNAL(triggered()), q,
                   SLOT(toggleSegmentationOutlineFill()));
  // Unlike triggered, toggled is also emitted by setChecked. Code that shows a node's state in one
  // of these three actions must block the action's signals, as showInterpolation does, or the slot
  // writes to the nodes.
  QObject::connect(this->actionLabelMapOutline, SIGNAL(toggled(bool)), q,
                   SLOT(showLabelOutline(bool)));
  QObject::connect(this->actionForegroundInterpolation, SIGNAL(toggled(bool)), q,
                   SLOT(setForegroundInterpolation(bool)));
  QObject::connect(this->actionBackgroundInterpolation, SIGNAL(toggled(bool)), q,
                   SLOT(setBackgroundInterpolation(bool)));
  // The selector has two overloads of currentNodeChanged: the one with the node leads to the
  // display node's state, the one with a bool enables the outline action while a node is current.
  QObject::connect(this->SegmentSelectorWidget, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
                   SLOT(onSegmentationNodeSelected(vtkKivoNode*)));
  QObject::connect(this->SegmentSelectorWidget, SIGNAL(currentNodeChanged(bool)),
                   this->actionSegmentationOutlineFill, SLOT(setEnabled(bool)));
  QObject::connect(this->SegmentSelectorWidget, SIGNAL(segmentSelectionChanged(QStringList)), this,
                   SLOT(onSegmentVisibilitySelectionChanged(QStringList)));
  // Both signals lead to the same slot, so it may run twice in a row with the same node. The slot
  // has to stand that: a second run writes the same volume ID again.
  for (const char* signal :
       { SIGNAL(currentNodeChanged(vtkKivoNode*)), SIGNAL(nodeActivated(vtkKivoNode*)) })
  {
    QObject::connect(this->LabelMapComboBox, signal, this,
                     SLOT(onLabelMapNodeSelected(vtkKivoNode*)));
  }
  QObject::connect(this->LabelMapComboBox, SIGNAL(currentNodeChanged(bool)),
                   this->actionLabelMapOutline, SLOT(setEnabled(bool)));
  for (const char* signal :
       { SIGNAL(currentNodeChanged(vtkKivoNode*)), SIGNAL(nodeActivated(vtkKivoNode*)) })
  {
    QObject::connect(this->ForegroundComboBox, signal, this,
                     SLOT(onForegroundLayerNodeSelected(vtkKivoNode*)));
  }
  QObject::connect(this->ForegroundComboBox, SIGNAL(currentNodeChanged(bool)),
                   this->actionForegroundInterpolation, SLOT(setEnabled(bool)));
  for (const char* signal :
       { SIGNAL(currentNodeChanged(vtkKivoNode*)), SIGNAL(nodeActivated(vtkKivoNode*)) })
  {
    QObject::connect(this->BackgroundComboBox, signal, this,
                     SLOT(onBackgroundLayerNodeSelected(vtkKivoNode*)));
  }
  QObject::connect(this->BackgroundComboBox, SIGNAL(currentNodeChanged(bool)),
                   this->actionBackgroundInterpolation, SLOT(setEnabled(bool)));

  // The list type is spelled out because the selectors differ in class, and a plain braced list
  // could not deduce a common type. A scene set before this connection is made does not reach the
  // selectors through it.
  for (QWidget* selector :
       std::initializer_list<QWidget*>{ this->SegmentSelectorWidget, this->LabelMapComboBox,
                                        this->ForegroundComboBox, this->BackgroundComboBox })
  {
    QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), selector,
                     SLOT(setKivoScene(vtkKivoScene*)));
  }

  // Each button follows its action's enabled state, check and icon.
  this->SegmentationVisibilityButton->setDefaultAction(this->actionSegmentationVisibility);
  // The menus are read here, so setupSegmentationMenu and setupLabelMapMenu have to run before
  // this method; otherwise the buttons get no drop-down.
  this->SegmentationVisibilityButton->setMenu(this->LayerRows.SegmentationMenu);
  this->LabelMapVisibilityButton->setDefaultAction(this->actionLabelMapVisibility);
  this->LabelMapVisibilityButton->setMenu(this->LayerRows.LabelMapMenu);
  this->SegmentationOutlineButton->setDefaultAction(this->actionSegmentationOutlineFill);
  this->LabelMapOutlineButton->setDefaultAction(this->actionLabelMapOutline);
  this->ForegroundInterpolationButton->setDefaultAction(this->actionForegroundInterpolation);
  this->BackgroundInterpolationButton->setDefaultAction(this->actionBackgroundInterpolation);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupCompositingMenu()
{
  this->LayerRows.CompositingMenu = new QMenu(tr("Compositing"), this->SliceCompositeButton);
  this->LayerRows.CompositingMenu->setObjectName("CompositingMenu");
  this->LayerRows.CompositingMenu->setIcon(QIcon(":/Icons/SlicesComposite.png"));
  // In the exclusive group, checking one action unchecks the one before it. The update from the
  // composite node depends on this, as it checks the current mode's action and leaves the others
  // alone.
  this->LayerRows.CompositingGroup = new QActionGroup(this->LayerRows.CompositingMenu);
  this->LayerRows.CompositingGroup->setExclusive(true);
  for (QAction* action :
       { this->actionCompositingAlpha_blend, this->actionCompositingReverse_alpha_blend,
         this->actionCompositingAdd, this->actionCompositingSubtract })
  {
    this->LayerRows.CompositingMenu->addAction(action);
    this->LayerRows.CompositingGroup->addAction(action);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSegmentationMenu()
{
  this->LayerRows.SegmentationMenu =
    new QMenu(tr("Segmentation"), this->SegmentationVisibilityButton);
  // The slider drops down from the visibility button; its value box stays in the row.
  QWidgetAction* sliderAction = new QWidgetAction(this->SegmentationOpacitySlider);
  // The widget action takes ownership of the inner slider and moves it into the menu. The slider
  // widget still drives it, so its value, signals and the value box keep working together.
  sliderAction->setDefaultWidget(this->SegmentationOpacitySlider->slider());
  this->LayerRows.SegmentationMenu->addAction(sliderAction);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupLabelMapMenu()
{
  this->LayerRows.LabelMapMenu = new QMenu(tr("LabelMap"), this->LabelMapVisibilityButton);
  QWidgetAction* sliderAction = new QWidgetAction(this->LabelMapOpacitySlider);
  sliderAction->setDefaultWidget(this->LabelMapOpacitySlider->slider());
  this->LayerRows.LabelMapMenu->addAction(sliderAction);
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidgetPrivate::isDragging(ctkSliderWidget* slider)
{
  // True while the mouse holds the slider handle. Edits typed in the value box or made from code
  // count as separate steps, so the opacity slots request an undo state for them.
  return slider && slider->slider() && slider->slider()->isSliderDown();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onCompositeOpacityDragStarted()
{
  // The state is saved before the first value of the drag is written. While the handle is down,
  // the opacity slots pass false to saveNodesForUndo: a drag from 1.0 to 0.4 in twenty steps is
  // undone at once, not in twenty parts.
  this->saveNodesForUndo("vtkKivoSliceCompositeNode");
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::showLabelMapOpacity(double opacity)
{
  {
    // Without the blocker, setValue would run setLabelMapOpacity, which writes the value just read
    // back to the composite node and asks for an undo state.
    const QSignalBlocker blocker(this->LabelMapOpacitySlider);
    this->LabelMapOpacitySlider->setValue(opacity);
  }
  // Checked means hidden. Setting the check does not emit triggered, so setLabelMapHidden does not
  // run from here.
  this->actionLabelMapVisibility->setChecked(opacity == 0.0);
  // Zero is not remembered, so that showing the label map again has a visible opacity to return
  // to. With 0.6 and then 0 coming from the node, 0.6 is kept and setLabelMapHidden(false)
  // restores it.
  if (opacity != 0.0)
  {
    this->LayerRows.LastLabelMapOpacity = opacity;
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::showForegroundOpacity(double opacity)
{
  {
    // The same guard as for the label map: an unblocked setValue would reach setForegroundOpacity
    // and write to the composite node. The opacity to restore is not recorded here, since
    // setLayerHidden takes it from the slider at the moment of hiding.
    const QSignalBlocker blocker(this->ForegroundOpacitySlider);
    this->ForegroundOpacitySlider->setValue(opacity);
  }
  this->actionForegroundVisibility->setChecked(opacity == 0.0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateWidgetFromKivoSliceCompositeNode()
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoScene* scene = q->kivoScene();
  vtkKivoSliceCompositeNode* compositeNode = this->SliceCompositeNode;
  // While the scene is processing a batch, the widgets keep what they show until this method is
  // called again outside the batch.
  if (!scene || scene->IsBatchProcessing() || !compositeNode)
  {
    return;
  }

  const bool linked = compositeNode->GetLinkedControl();
  const bool hotLinked = compositeNode->GetHotLinkedControl();
  this->SliceLinkButton->setChecked(linked);
  {
    const QSignalBlocker blocker(this->actionHotLinked);
    this->actionHotLinked->setChecked(hotLinked);
  }
  // Hot linking shows only together with linking: with linked false and hot-linked true, the icon
  // is still the unlinked one.
  this->SliceLinkButton->setIcon(QIcon(linked && hotLinked ? ":Icons/HotLinkOn.png"
                                       : linked            ? ":Icons/LinkOn.png"
                                                           : ":Icons/LinkOff.png"));

  // An unset layer has a null ID; it becomes a null node, which clears the layer's selector.
  auto nodeOf = [scene](const char* id) { return id ? scene->GetNodeByID(id) : nullptr; };
  // The selectors' signals are blocked: what their picks keep in step follows here.
  vtkKivoNode* foreground = nodeOf(compositeNode->GetForegroundVolumeID());
  {
    const QSignalBlocker blocker(this->ForegroundComboBox);
    this->ForegroundComboBox->setCurrentNode(foreground);
  }
  // The enabled state is taken from the combo box after the change, not from the node looked up,
  // so it matches what the row really displays.
  this->ForegroundIconLabel->setEnabled(this->ForegroundComboBox->currentNode());
  // The blocked combo box does not emit the signal that normally enables this box, and the box
  // sits outside the slider widget, so it is set by hand.
  this->ForegroundOpacitySlider->spinBox()->setEnabled(this->ForegroundComboBox->currentNode());
  // Stands in for the second half of onForegroundLayerNodeSelected, which the blocker kept from
  // running: it moves the observation to the new volume's display node and shows its
  // interpolation.
  this->updateFromForegroundVolumeNode(foreground);
  vtkKivoNode* background = nodeOf(compositeNode->GetBackgroundVolumeID());
  {
    const QSignalBlocker blocker(this->BackgroundComboBox);
    this->BackgroundComboBox->setCurrentNode(background);
  }
  this->BackgroundIconLabel->setEnabled(this->BackgroundComboBox->currentNode());
  this->updateFromBackgroundVolumeNode(background);
  {
    const QSignalBlocker blocker(this->LabelMapComboBox);
    this->LabelMapComboBox->setCurrentNode(nodeOf(compositeNode->GetLabelVolumeID()));
  }
  this->LabelMapIconLabel->setEnabled(this->LabelMapComboBox->currentNode());

  this->showLabelMapOpacity(compositeNode->GetLabelOpacity());
  this->showForegroundOpacity(compositeNode->GetForegroundOpacity());

  // The position in this list is the compositing mode, so the order has to match the numbers the
  // setCompositingTo methods pass: 0 alpha blend, 1 reverse alpha blend, 2 add, 3 subtract.
  const QList<QAction*> compositing = { this->actionCompositingAlpha_blend,
                                        this->actionCompositingReverse_alpha_blend,
                                        this->actionCompositingAdd,
                                        this->actionCompositingSubtract };
  const int mode = compositeNode->GetCompositing();
  // A mode without an action here, such as 4 or a negative one, leaves the menu's check as it was
  // instead of reading past the list.
  if (mode >= 0 && mode < compositing.size())
  {
    compositing[mode]->setChecked(true);
  }

  // Makes up for the enabling signals that were blocked above, and covers the rule that depends on
  // how many layers are set.
  this->enableLayerWidgets();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::enableLayerWidgets()
{
  vtkKivoSliceCompositeNode* compositeNode = this->SliceCompositeNode;
  const bool foreground = compositeNode && compositeNode->GetForegroundVolumeID();
  const bool background = compositeNode && compositeNode->GetBackgroundVolumeID();
  const bool label = compositeNode && compositeNode->GetLabelVolumeID();
  // Opacity and visibility matter only when another layer can show through. A foreground alone
  // gives 1 and its controls stay off; foreground and background give 2 and the foreground's come
  // on. With a label map alone, its opacity is off but its outline stays available.
  const int layers = int(foreground) + int(background) + int(label);

  // The background is the bottom layer: there is nothing to see through it.
  this->actionBackgroundVisibility->setEnabled(false);
  this->BackgroundOpacitySlider->setEnabled(false);
  this->actionForegroundVisibility->setEnabled(foreground && layers > 1);
  this->ForegroundOpacitySlider->setEnabled(foreground && layers > 1);
  this->actionLabelMapVisibility->setEnabled(label && layers > 1);
  this->LabelMapOpacitySlider->setEnabled(label && layers > 1);
  this->actionLabelMapOutline->setEnabled(label);
  this->actionBackgroundInterpolation->setEnabled(background);
  this->actionForegroundInterpolation->setEnabled(foreground);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setLayerVolume(
  unsigned int flag, void (vtkKivoSliceCompositeNode::*setVolumeID)(const char*), vtkKivoNode* node)
{
  if (!this->SliceCompositeNode || !this->SliceLogic)
  {
    return;
  }
  // The setter has to stay between the start and end calls, and the flag has to name the same
  // property as the setter: ForegroundVolumeFlag goes with SetForegroundVolumeID. A null node
  // clears the layer's volume.
  this->SliceLogic->StartSliceCompositeNodeInteraction(flag);
  (this->SliceCompositeNode->*setVolumeID)(node ? node->GetID() : nullptr);
  this->SliceLogic->EndSliceCompositeNodeInteraction();
  // Comes after the write because it counts the layers from the composite node's volume IDs.
  this->enableLayerWidgets();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onForegroundLayerNodeSelected(vtkKivoNode* node)
{
  // Tested here as well as in setLayerVolume, which returns without telling the caller. Without
  // this test, the interpolation button would switch to a volume that was not written to the
  // composite node.
  if (!this->SliceCompositeNode || !this->SliceLogic)
  {
    return;
  }
  this->setLayerVolume(vtkKivoSliceLogic::ForegroundVolumeFlag,
                       &vtkKivoSliceCompositeNode::SetForegroundVolumeID, node);
  this->updateFromForegroundVolumeNode(node);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onBackgroundLayerNodeSelected(vtkKivoNode* node)
{
  if (!this->SliceCompositeNode || !this->SliceLogic)
  {
    return;
  }
  // Writes the volume first; the next call then follows its display node, as for the foreground.
  this->setLayerVolume(vtkKivoSliceLogic::BackgroundVolumeFlag,
                       &vtkKivoSliceCompositeNode::SetBackgroundVolumeID, node);
  this->updateFromBackgroundVolumeNode(node);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onLabelMapNodeSelected(vtkKivoNode* node)
{
  // The label map row has no interpolation control, so there is no display node to follow
  // afterwards, and the null checks in setLayerVolume are enough.
  this->setLayerVolume(vtkKivoSliceLogic::LabelVolumeFlag,
                       &vtkKivoSliceCompositeNode::SetLabelVolumeID, node);
}

//----------------------------------------------------------------------------
namespace
{
/// The scalar display node of a volume node, or null.
vtkKivoScalarVolumeDisplayNode* scalarDisplayNode(vtkObject* volumeNode)
{
  // SafeDownCast gives null for a null pointer or another class, so callers may pass anything, an
  // empty layer included. A volume without a display node, or with one that is not scalar, also
  // yields null.
  vtkKivoVolumeNode* volume = vtkKivoVolumeNode::SafeDownCast(volumeNode);
  return volume ? vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetVolumeDisplayNode())
                : nullptr;
}

/// Shows the display node's interpolate flag in \a action without running its slot.
void showInterpolation(QAction* action, vtkObject* displayNode)
{
  vtkKivoScalarVolumeDisplayNode* display =
    vtkKivoScalarVolumeDisplayNode::SafeDownCast(displayNode);
  // Without a scalar display node the action keeps its last check; whether it can be clicked is
  // decided by enableLayerWidgets and the selectors' signals.
  if (display)
  {
    // The action's toggled signal is connected to a slot that saves an undo state and writes the
    // flag to the display nodes; it must not run for a change that came from such a node. The tool
    // button still follows, as QAction informs its widgets by an event rather than a signal.
    const QSignalBlocker blocker(action);
    action->setChecked(display->GetInterpolate());
  }
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateFromForegroundVolumeNode(vtkObject* volumeNode)
{
  vtkKivoScalarVolumeDisplayNode* display = scalarDisplayNode(volumeNode);
  // The member still holds the display node observed so far, which is what the reconnect has to
  // let go of. Assigning the new one first would leave the old node connected, and its changes
  // would go on altering the button. The new node may be null, which leaves nothing observed.
  this->qvtkReconnect(this->LayerRows.ForegroundDisplayNode, display, vtkCommand::ModifiedEvent,
                      SLOT(updateFromForegroundDisplayNode(vtkObject*)));
  this->LayerRows.ForegroundDisplayNode = display;
  // The observer reports later changes only, so the present flag is shown once here.
  showInterpolation(this->actionForegroundInterpolation, display);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateFromBackgroundVolumeNode(vtkObject* volumeNode)
{
  vtkKivoScalarVolumeDisplayNode* display = scalarDisplayNode(volumeNode);
  // Same order as for the foreground: reconnect while the member still names the old display node,
  // then store the new one.
  this->qvtkReconnect(this->LayerRows.BackgroundDisplayNode, display, vtkCommand::ModifiedEvent,
                      SLOT(updateFromBackgroundDisplayNode(vtkObject*)));
  this->LayerRows.BackgroundDisplayNode = display;
  showInterpolation(this->actionBackgroundInterpolation, display);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateFromForegroundDisplayNode(vtkObject* displayNode)
{
  showInterpolation(this->actionForegroundInterpolation, displayNode);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateFromBackgroundDisplayNode(vtkObject* displayNode)
{
  showInterpolation(this->actionBackgroundInterpolation, displayNode);
}

//----------------------------------------------------------------------------
namespace
{
/// Writes the interpolate flag of the display node of \a layer's volume; one undo state per
/// display node written.
void setLayerInterpolation(vtkKivoScene* scene, vtkKivoSliceLayerLogic* layer, bool interpolate)
{
  vtkKivoScalarVolumeDisplayNode* display =
    scalarDisplayNode(layer ? layer->GetVolumeNode() : nullptr);
  // A null layer, an empty one or one without a scalar display node ends here, before an undo
  // state is saved for an edit that does not happen.
  if (!display)
  {
    return;
  }
  // The undo state has to be saved before the write, so that it holds the old flag. Without a
  // scene the flag is still written, but cannot be undone through it.
  if (scene)
  {
    scene->SaveStateForUndo();
  }
  display->SetInterpolate(interpolate);
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setForegroundInterpolation(vtkKivoSliceLogic* logic,
                                                                   bool interpolate)
{
  Q_Q(qKivoSliceControllerWidget);
  // This overload handles one slice logic; the public slot of the same name calls it for its own
  // and the linked ones. A null logic is passed on as a null layer and changes nothing.
  setLayerInterpolation(q->kivoScene(), logic ? logic->GetForegroundLayer() : nullptr, interpolate);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setBackgroundInterpolation(vtkKivoSliceLogic* logic,
                                                                   bool interpolate)
{
  Q_Q(qKivoSliceControllerWidget);
  setLayerInterpolation(q->kivoScene(), logic ? logic->GetBackgroundLayer() : nullptr, interpolate);
}

//----------------------------------------------------------------------------
vtkKivoSegmentationDisplayNode* qKivoSliceControllerWidgetPrivate::currentSegmentationDisplayNode()
{
  vtkKivoSegmentationNode* segmentationNode =
    vtkKivoSegmentationNode::SafeDownCast(this->SegmentSelectorWidget->currentNode());
  // Null when no segmentation is current or it has no segmentation display node; the callers test
  // for it and then do nothing.
  return segmentationNode
           ? vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode())
           : nullptr;
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onSegmentationNodeSelected(vtkKivoNode* node)
{
  vtkKivoSegmentationNode* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node);
  if (!segmentationNode)
  {
    // With no segmentation the row keeps its last values but cannot be used. The outline action is
    // switched off separately, by the selector's bool signal.
    this->actionSegmentationVisibility->setEnabled(false);
    this->SegmentationOpacitySlider->setEnabled(false);
    return;
  }
  const bool hasDisplayNode = segmentationNode->GetDisplayNodeID() != nullptr;
  this->actionSegmentationVisibility->setEnabled(hasDisplayNode);
  this->SegmentationOpacitySlider->setEnabled(hasDisplayNode);
  // Fills the row at once from the node's present state; the connections below only report later
  // changes.
  this->onSegmentationNodeDisplayModifiedEvent(segmentationNode);
  // The events come from different classes' enumerations, so they are cast to one type to share a
  // list.
  for (unsigned long event :
       { static_cast<unsigned long>(vtkKivoDisplayableNode::DisplayModifiedEvent),
         static_cast<unsigned long>(vtkSegmentation::SegmentAdded),
         static_cast<unsigned long>(vtkSegmentation::SegmentRemoved) })
  {
    // A node picked earlier is still connected, as nothing here disconnects it on a change.
    // Without this test, going from segmentation A to B and back to A would connect A twice and
    // handle each of its events twice.
    if (!this->qvtkIsConnected(segmentationNode, event,
                               SLOT(onSegmentationNodeDisplayModifiedEvent(vtkObject*))))
    {
      this->qvtkConnect(segmentationNode, event,
                        SLOT(onSegmentationNodeDisplayModifiedEvent(vtkObject*)));
    }
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onSegmentationNodeDisplayModifiedEvent(
  vtkObject* nodeObject)
{
  vtkKivoSegmentationNode* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(nodeObject);
  // Segmentations picked before stay connected, so their events arrive here too. They are dropped,
  // or the row would show a segmentation that is not the current one.
  if (!segmentationNode || segmentationNode != this->SegmentSelectorWidget->currentNode())
  {
    return;
  }
  vtkKivoSegmentationDisplayNode* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  this->actionSegmentationVisibility->setEnabled(displayNode != nullptr);
  this->SegmentationOpacitySlider->setEnabled(displayNode != nullptr);
  if (!displayNode)
  {
    return;
  }
  {
    // The visibility button follows its action.
    const QSignalBlocker blocker(this->actionSegmentationVisibility);
    // The action is checked when hidden, the reverse of the node's visibility flag.
    this->actionSegmentationVisibility->setChecked(!displayNode->GetVisibility());
  }
  {
    // Without the blocker, setSegmentationOpacity would write the value straight back to the
    // display node while its own change is being handled.
    const QSignalBlocker blocker(this->SegmentationOpacitySlider);
    this->SegmentationOpacitySlider->setValue(displayNode->GetOpacity());
  }
  this->updateSegmentationOutlineFillButton();

  std::vector<std::string> visibleIDs;
  displayNode->GetVisibleSegmentIDs(visibleIDs);
  QStringList selected;
  for (const std::string& id : visibleIDs)
  {
    selected << QString::fromStdString(id);
  }
  // If this makes the selector emit segmentSelectionChanged, the slot compares the selection with
  // the visibilities it was just built from and writes only differences, so the update does not go
  // round in a loop.
  this->SegmentSelectorWidget->setSelectedSegmentIDs(selected);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateSegmentationOutlineFillButton()
{
  vtkKivoSegmentationDisplayNode* displayNode = this->currentSegmentationDisplayNode();
  if (!displayNode)
  {
    return;
  }
  const bool outline = displayNode->GetVisibility2DOutline();
  const bool fill = displayNode->GetVisibility2DFill();
  // The toggle turns one mode on before or together with leaving the other, so this state has to
  // come from elsewhere. The icon is left as it was, since none stands for it.
  if (!outline && !fill)
  {
    qWarning() << Q_FUNC_INFO << ": Invalid segmentation outline/fill state: neither are on";
    return;
  }
  // The outline button follows its action.
  this->actionSegmentationOutlineFill->setIcon(QIcon(outline && fill
                                                       ? ":/Icons/SlicesLabelOutlineAndFill.png"
                                                     : fill ? ":/Icons/SlicesLabelFill.png"
                                                            : ":/Icons/SlicesLabelOutline.png"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onSegmentVisibilitySelectionChanged(
  QStringList selectedSegmentIDs)
{
  vtkKivoSegmentationNode* segmentationNode =
    vtkKivoSegmentationNode::SafeDownCast(this->SegmentSelectorWidget->currentNode());
  // A selection cannot be applied without a segmentation that holds segments, so this is reported;
  // a missing display node, below, is passed over silently.
  if (!segmentationNode || !segmentationNode->GetSegmentation())
  {
    qCritical() << Q_FUNC_INFO << ": Invalid segmentation node";
    return;
  }
  vtkKivoSegmentationDisplayNode* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  if (!displayNode)
  {
    return;
  }
  // Every segment whose visibility differs from the selection, in one modification.
  const QStringList listed = this->SegmentSelectorWidget->segmentIDs();
  const int wasModifying = displayNode->StartModify();
  for (const std::string& id : segmentationNode->GetSegmentation()->GetSegmentIDs())
  {
    const QString segmentID = QString::fromStdString(id);
    if (!listed.contains(segmentID))
    {
      continue;
    }
    const bool selected = selectedSegmentIDs.contains(segmentID);
    // Writing differences only keeps the display node unchanged when the selection already
    // matches, which is the case when it came from the node itself.
    if (displayNode->GetSegmentVisibility(id) != selected)
    {
      displayNode->SetSegmentVisibility(id, selected);
    }
  }
  // Passing back the earlier state lets this pair nest inside a caller's own StartModify; the
  // modification is then reported when the outermost pair ends.
  displayNode->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::updateSegmentationControlsVisibility()
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoScene* scene = this->kivoScene();
  if (!scene)
  {
    return;
  }
  const bool more = d->MoreButton->isChecked();
  // With no current segmentation, the scene's first one is picked, even while the extra rows are
  // folded away. The selector's signals are not blocked, so the pick fills the row through
  // onSegmentationNodeSelected.
  if (!d->SegmentSelectorWidget->currentNode())
  {
    if (vtkKivoNode* first = scene->GetFirstNode(nullptr, "vtkKivoSegmentationNode"))
    {
      d->SegmentSelectorWidget->setCurrentNode(first);
    }
  }
  // The current node is read again because the pick above may have changed it. With no
  // segmentation in the scene, the row stays hidden even when the button is checked.
  const bool visible = more && d->SegmentSelectorWidget->currentNode();
  for (QWidget* widget : std::initializer_list<QWidget*>{
         d->SegmentationIconLabel, d->SegmentationVisibilityButton, d->SegmentationOpacitySlider,
         d->SegmentationOutlineButton, d->SegmentSelectorWidget })
  {
    widget->setVisible(visible);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSegmentationHidden(bool hide)
{
  Q_D(qKivoSliceControllerWidget);
  if (vtkKivoSegmentationDisplayNode* displayNode = d->currentSegmentationDisplayNode())
  {
    // Only the display node is written. Its change comes back through
    // onSegmentationNodeDisplayModifiedEvent, which updates the action and the rest of the row.
    displayNode->SetVisibility(!hide);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSegmentationOpacity(double opacity)
{
  Q_D(qKivoSliceControllerWidget);
  if (vtkKivoSegmentationDisplayNode* displayNode = d->currentSegmentationDisplayNode())
  {
    // Reached from the slider and its value box. When the node reports the change, the row sets
    // the slider again with its signals blocked, so the write does not repeat.
    displayNode->SetOpacity(opacity);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::toggleSegmentationOutlineFill()
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSegmentationDisplayNode* displayNode = d->currentSegmentationDisplayNode();
  if (!displayNode)
  {
    return;
  }
  const bool outline = displayNode->GetVisibility2DOutline();
  const bool fill = displayNode->GetVisibility2DFill();
  // One modification: the views never see the state between two steps.
  const int wasModifying = displayNode->StartModify();
  // The button steps through three states: outline and fill, outline only, fill only, then both
  // again. A node with neither on goes to both, so one click brings it back into the cycle.
  if (outline && fill)
  {
    displayNode->SetVisibility2DFill(false);
  }
  else if (outline)
  {
    // Fill goes on before outline goes off, so at least one of them is on throughout.
    displayNode->SetVisibility2DFill(true);
    displayNode->SetVisibility2DOutline(false);
  }
  else
  {
    displayNode->SetVisibility2DFill(true);
    displayNode->SetVisibility2DOutline(true);
  }
  displayNode->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLabelMapHidden(bool hide)
{
  Q_D(qKivoSliceControllerWidget);
  // The slider's valueChanged signal carries the change to setLabelMapOpacity, which writes the
  // node. Nothing has to be remembered here: the last opacity above zero is recorded whenever one
  // is set or shown, so hiding at 0.6 and showing again gives 0.6.
  d->LabelMapOpacitySlider->setValue(hide ? 0.0 : d->LayerRows.LastLabelMapOpacity);
}

//----------------------------------------------------------------------------
namespace
{
/// Hides a layer by setting its opacity slider to 0, remembering the opacity it had, or shows
/// the remembered opacity again.
void setLayerHidden(ctkSliderWidget* opacitySlider, double& lastOpacity, bool hide)
{
  if (!hide)
  {
    // Moving the slider is the whole edit: its signal runs the layer's opacity slot, which updates
    // the action and, for the foreground, the composite node.
    opacitySlider->setValue(lastOpacity);
    return;
  }
  // The value has to be taken before the slider goes to 0. A layer already at 0 keeps the earlier
  // value: hidden at 0.4 and then hidden once more, it still comes back at 0.4.
  if (opacitySlider->value() != 0.0)
  {
    lastOpacity = opacitySlider->value();
  }
  opacitySlider->setValue(0.0);
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setForegroundHidden(bool hide)
{
  Q_D(qKivoSliceControllerWidget);
  // The remembered opacity is passed by reference, so hiding stores it in the layer rows for the
  // next show.
  setLayerHidden(d->ForegroundOpacitySlider, d->LayerRows.LastForegroundOpacity, hide);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setBackgroundHidden(bool hide)
{
  Q_D(qKivoSliceControllerWidget);
  // As the foreground: the opacity before hiding comes back.
  setLayerHidden(d->BackgroundOpacitySlider, d->LayerRows.LastBackgroundOpacity, hide);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLabelMapOpacity(double opacity)
{
  Q_D(qKivoSliceControllerWidget);
  // A drag saved its undo state when it started.
  vtkSmartPointer<vtkCollection> nodes =
    d->saveNodesForUndo("vtkKivoSliceCompositeNode", !d->isDragging(d->LabelMapOpacitySlider));
  // A null result from saveNodesForUndo means the edit is not made. The write goes between the
  // interaction's start and end with the label opacity flag, as for the layers' volumes.
  if (nodes && d->SliceCompositeNode && d->SliceLogic)
  {
    d->SliceLogic->StartSliceCompositeNodeInteraction(vtkKivoSliceLogic::LabelOpacityFlag);
    d->SliceCompositeNode->SetLabelOpacity(opacity);
    d->SliceLogic->EndSliceCompositeNodeInteraction();
  }
  // The check and the remembered opacity follow the slider even when no node was written, so the
  // row agrees with itself. The action's triggered signal is not emitted by this.
  d->actionLabelMapVisibility->setChecked(opacity == 0.0);
  if (opacity != 0.0)
  {
    d->LayerRows.LastLabelMapOpacity = opacity;
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setForegroundOpacity(double opacity)
{
  Q_D(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes =
    d->saveNodesForUndo("vtkKivoSliceCompositeNode", !d->isDragging(d->ForegroundOpacitySlider));
  // Same conditions and order as the label map's opacity, with the foreground's own flag. During a
  // drag the undo state is the one taken when the handle was pressed.
  if (nodes && d->SliceCompositeNode && d->SliceLogic)
  {
    d->SliceLogic->StartSliceCompositeNodeInteraction(vtkKivoSliceLogic::ForegroundOpacityFlag);
    d->SliceCompositeNode->SetForegroundOpacity(opacity);
    d->SliceLogic->EndSliceCompositeNodeInteraction();
  }
  // Reaching 0 with the slider marks the layer as hidden, and leaving 0 marks it as shown, without
  // a click on the button.
  d->actionForegroundVisibility->setChecked(opacity == 0.0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setBackgroundOpacity(double opacity)
{
  Q_D(qKivoSliceControllerWidget);
  // Checked means hidden, as for the other layers.
  d->actionBackgroundVisibility->setChecked(opacity == 0.0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::showLabelOutline(bool show)
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  // The save is called first in the condition, so the undo state is requested before the outline
  // flag changes. The edit is dropped if that call returns null or the slice node or logic is
  // missing.
  if (!d->saveNodesForUndo("vtkKivoSliceNode") || !sliceNode || !d->SliceLogic)
  {
    return;
  }
  // The outline flag belongs to the slice node, not to the composite node, so this uses the slice
  // node's pair of interaction calls.
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::LabelOutlineFlag);
  sliceNode->SetUseLabelOutline(show);
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setCompositing(int mode)
{
  Q_D(qKivoSliceControllerWidget);
  // The undo state is requested before the mode is written, and the returned collection is then
  // the list of composite nodes to go through.
  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceCompositeNode");
  qKivoSliceControllerWidgetPrivate::forEachNode<vtkKivoSliceCompositeNode>(
    nodes,
    [&](vtkKivoSliceCompositeNode* node)
    {
      // Of the saved nodes, only this widget's own composite node and those linked to it take the
      // mode; the other views keep theirs.
      if (d->isOwnOrLinked(node, d->SliceCompositeNode))
      {
        node->SetCompositing(mode);
      }
    });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setCompositingToAlphaBlend()
{
  // The numbers passed by these four slots are the positions of the actions in
  // updateWidgetFromKivoSliceCompositeNode; a change to one place needs the same change in the
  // other, or the menu marks the wrong mode.
  this->setCompositing(0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setCompositingToReverseAlphaBlend()
{
  this->setCompositing(1);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setCompositingToAdd()
{
  this->setCompositing(2);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setCompositingToSubtract()
{
  this->setCompositing(3);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setForegroundInterpolation(bool nearestNeighbor)
{
  Q_D(qKivoSliceControllerWidget);
  // The flag is handed on unchanged to the display node's interpolate flag, so true turns
  // interpolation on. The flag lives on the volume's display node, so other views that show the
  // same volume are affected as well.
  for (vtkKivoSliceLogic* logic : d->ownOrLinkedLogics())
  {
    d->setForegroundInterpolation(logic, nearestNeighbor);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setBackgroundInterpolation(bool nearestNeighbor)
{
  Q_D(qKivoSliceControllerWidget);
  // Works as for the foreground, through each logic's background layer; a view without a
  // background volume is skipped.
  for (vtkKivoSliceLogic* logic : d->ownOrLinkedLogics())
  {
    d->setBackgroundInterpolation(logic, nearestNeighbor);
  }
}
