// The slice controller's bar, its binding to the slice logic, the scene and the slice node,
// the slice offset slider and the slice commands. The layer rows and the option menus of its
// pop-up have files of their own.

#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceControllerWidget_p.h"

#include "qKivoSliderWidget.h"

#include "ctkDoubleSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkDynamicSpacer.h"
#include "ctkPopupWidget.h"

#include <QButtonGroup>
#include <QDebug>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <vtkAlgorithmOutput.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkKivoApplicationLogic.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceCompositeNode.h>
#include <vtkKivoSliceLogic.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoSliceViewDisplayableManagerFactory.h>
#include <vtkKivoUnitNode.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkStringArray.h>

#include <algorithm>
#include <string>

//----------------------------------------------------------------------------
qKivoSliceControllerWidgetPrivate::qKivoSliceControllerWidgetPrivate(
  qKivoSliceControllerWidget& object)
  : Superclass(object)
{
}

//----------------------------------------------------------------------------
qKivoSliceControllerWidgetPrivate::~qKivoSliceControllerWidgetPrivate() = default;

//----------------------------------------------------------------------------
vtkKivoApplicationLogic* qKivoSliceControllerWidgetPrivate::sliceViewsApplicationLogic()
{
  // Every slice view gets the same application logic from this singleton factory, so pausing
  // rendering on it in moveSlice holds back more than this one view. The result can be null, and
  // moveSlice tests for that.
  return vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->GetKivoApplicationLogic();
}

//----------------------------------------------------------------------------
std::vector<vtkKivoSliceLogic*> qKivoSliceControllerWidgetPrivate::ownOrLinkedLogics() const
{
  Q_Q(const qKivoSliceControllerWidget);
  // Without a collection of logics there is nothing to look through for linked views, so the list
  // holds just this controller's logic. That single entry is null when no logic is set.
  if (!this->SliceLogics)
  {
    return { this->SliceLogic };
  }
  std::vector<vtkKivoSliceLogic*> logics;
  // Read once before the loop, so that one link state decides for the whole collection.
  const bool linked = q->isLinked();
  forEachNode<vtkKivoSliceLogic>(this->SliceLogics,
                                 [&](vtkKivoSliceLogic* logic)
                                 {
                                   // Unlinked, the list holds at most this controller's own logic,
                                   // and stays empty if that logic is not in the collection.
                                   // Linked, it holds the whole collection in its own order. With
                                   // logics A, B and C and this controller on B, the result is B
                                   // alone or A, B, C.
                                   if (logic == this->SliceLogic || linked)
                                   {
                                     logics.push_back(logic);
                                   }
                                 });
  return logics;
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidgetPrivate::isCompareNode(vtkKivoSliceNode* sliceNode)
{
  // Compare views are told by their layout name: "Compare1" matches, while "compare1" does not,
  // because the test is case-sensitive. A null node or a node without a name counts as no compare
  // view.
  const char* name = sliceNode ? sliceNode->GetLayoutName() : nullptr;
  return name && QString::fromUtf8(name).startsWith(QLatin1String("Compare"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::init()
{
  Q_Q(qKivoSliceControllerWidget);
  this->Superclass::init();

  this->FitToWindowToolButton = new QToolButton(q);
  this->FitToWindowToolButton->setObjectName("FitToWindowToolButton");
  this->FitToWindowToolButton->setAutoRaise(true);
  // The button shows the same action that setupPopupUi connects to fitSliceToBackground, so it
  // needs no connection of its own. The action must therefore exist before this line.
  this->FitToWindowToolButton->setDefaultAction(this->actionFit_to_window);
  // After the pin button and the view label.
  this->BarLayout->insertWidget(2, this->FitToWindowToolButton);

  this->BarSpacer = new ctkDynamicSpacer(q);
  this->BarSpacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Ignored);
  this->BarLayout->addWidget(this->BarSpacer);

  this->SliceOffsetSlider = new qKivoSliderWidget(q);
  // Three views side by side beside the module panel and a docked error log fit a 1366 px
  // screen: the offset slider gives way down to a short slider and a narrow value.
  this->SliceOffsetSlider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  this->SliceOffsetSlider->setObjectName("SliceOffsetSlider");
  // With tracking off, the slider reports valueIsChanging during a drag and valueChanged once the
  // value is settled. The two connections below rely on this split to tell an ongoing move from a
  // finished one.
  this->SliceOffsetSlider->setTracking(false);
  this->SliceOffsetSlider->setToolTip(
    qKivoSliceControllerWidget::tr("Slice distance from RAS origin"));
  // The slider takes its suffix, precision and scaling from the length unit. Because the displayed
  // values are scaled, the step has to be scaled as well, which setSliderStep does.
  this->SliceOffsetSlider->setQuantity("length");
  this->SliceOffsetSlider->setUnitAwareProperties(
    qKivoSliderWidget::Suffix | qKivoSliderWidget::Precision | qKivoSliderWidget::Scaling);
  ctkDoubleSpinBox* spinBox = this->SliceOffsetSlider->spinBox();
  spinBox->setDecimalsOption(ctkDoubleSpinBox::DecimalsByShortcuts |
                             ctkDoubleSpinBox::DecimalsByKey | ctkDoubleSpinBox::DecimalsAsMin);
  spinBox->setStyleSheet("color: black; background-color: transparent;");
  spinBox->setFrame(false);
  spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spinBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Ignored);
  // The narrowest the value may become is the width of a sign and three digits in the current
  // font. It is measured before the font is possibly reduced below, so the smaller font fits in it
  // too.
  spinBox->setMinimumWidth(spinBox->fontMetrics().horizontalAdvance("-000"));
  // The value must fit in the height of the bar.
  const QFontMetrics metrics(spinBox->font());
  // The height available to the text is the slider's hint less 2 pixels. With a hint of 20 and a
  // font 24 pixels high, the ratio is 18 / 24 = 0.75 and a 12 point font becomes 9 points. A ratio
  // of 1 or more leaves the font alone, so it is never enlarged.
  const double ratio =
    (this->SliceOffsetSlider->layout()->sizeHint().height() - 2) / double(metrics.height());
  if (ratio < 1.0)
  {
    QFont font = spinBox->font();
    font.setPointSizeF(font.pointSizeF() * ratio);
    spinBox->setFont(font);
  }
  this->updateSliceOffsetSliderVisibility();
  // Queued: the offset reaches the logic once the slider has finished its own handling.
  QObject::connect(this->SliceOffsetSlider, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceOffsetValue(double)), Qt::QueuedConnection);
  QObject::connect(this->SliceOffsetSlider, SIGNAL(valueIsChanging(double)), q,
                   SLOT(trackSliceOffsetValue(double)), Qt::QueuedConnection);
  // The slider needs the scene to find its unit. This connection is made before the first logic is
  // set at the end of init, so no scene change from that point on escapes the slider.
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->SliceOffsetSlider,
                   SLOT(setKivoScene(vtkKivoScene*)));
  this->BarLayout->addWidget(this->SliceOffsetSlider);

  // A new controller starts collapsed.
  this->MoreButton->setChecked(false);

  // Setting the logic comes last because it runs onSliceLogicModifiedEvent at once, which uses the
  // offset slider and the controls created above. The application logic is given first, so the
  // slice logic already has it when the controller starts to observe it.
  vtkSmartPointer<vtkKivoSliceLogic> logic = vtkSmartPointer<vtkKivoSliceLogic>::New();
  logic->SetKivoApplicationLogic(sliceViewsApplicationLogic());
  q->setSliceLogic(logic);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setColor(QColor barColor)
{
  this->Superclass::setColor(barColor);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupPopupUi()
{
  Q_Q(qKivoSliceControllerWidget);
  this->Superclass::setupPopupUi();
  // This creates the pop-up's widgets and actions, so it has to run before any of the connections
  // and menus below, which use them.
  this->setupUi(this->PopupWidget);

  this->adjustLayerRows();

  this->setupLinkedMenu();
  this->setupReformatMenu();
  // Note the choice of signal in these connections. An action's toggled fires on every change of
  // its check, also from code, while triggered fires only when the action is activated. Code that
  // sets a check wired through toggled just to show a state must block the action's signals, as
  // updateWidgetFromKivoSliceNode does.
  QObject::connect(this->actionHotLinked, SIGNAL(toggled(bool)), q, SLOT(setHotLinked(bool)));
  QObject::connect(this->actionLockNormalToCamera, SIGNAL(triggered(bool)), q,
                   SLOT(lockReformatWidgetToCamera(bool)));

  // Opening or closing the pop-up has two effects, and Qt calls the slots in the order they were
  // connected: the background selector changes place first, then the segmentation controls are
  // updated.
  QObject::connect(this->MoreButton, SIGNAL(toggled(bool)), q, SLOT(moveBackgroundComboBox(bool)));
  QObject::connect(this->MoreButton, SIGNAL(toggled(bool)), q,
                   SLOT(updateSegmentationControlsVisibility()));
  // The clicked signal answers the user only, so checking the button from code to show the link
  // state does not write that state back to the scene.
  QObject::connect(this->SliceLinkButton, SIGNAL(clicked(bool)), q, SLOT(setSliceLink(bool)));
  // The index signal, whose text overload Qt deprecates; the slot reads the item's text.
  QObject::connect(this->SliceOrientationSelector, SIGNAL(currentIndexChanged(int)), this,
                   SLOT(onSliceOrientationIndexChanged(int)));
  QObject::connect(this->actionShow_in_3D, SIGNAL(toggled(bool)), q, SLOT(setSliceVisible(bool)));
  QObject::connect(this->actionFit_to_window, SIGNAL(triggered()), q, SLOT(fitSliceToBackground()));
  QObject::connect(this->actionRotate_to_volume_plane, SIGNAL(triggered()), q,
                   SLOT(rotateSliceToLowestVolumeAxes()));
  QObject::connect(this->actionShow_reformat_widget, SIGNAL(triggered(bool)), q,
                   SLOT(showReformatWidget(bool)));
  QObject::connect(this->actionCompositingAlpha_blend, SIGNAL(triggered()), q,
                   SLOT(setCompositingToAlphaBlend()));
  QObject::connect(this->actionCompositingReverse_alpha_blend, SIGNAL(triggered()), q,
                   SLOT(setCompositingToReverseAlphaBlend()));
  QObject::connect(this->actionCompositingAdd, SIGNAL(triggered()), q, SLOT(setCompositingToAdd()));
  QObject::connect(this->actionCompositingSubtract, SIGNAL(triggered()), q,
                   SLOT(setCompositingToSubtract()));
  QObject::connect(this->actionSliceSpacingModeAutomatic, SIGNAL(toggled(bool)), q,
                   SLOT(setSliceSpacingMode(bool)));
  QObject::connect(this->actionSliceModelModeVolumes, SIGNAL(triggered()), q,
                   SLOT(setSliceModelModeVolumes()));
  QObject::connect(this->actionSliceModelMode2D, SIGNAL(triggered()), q,
                   SLOT(setSliceModelMode2D()));
  QObject::connect(this->actionSliceModelMode2D_Volumes, SIGNAL(triggered()), q,
                   SLOT(setSliceModelMode2D_Volumes()));
  QObject::connect(this->actionSliceModelModeVolumes_2D, SIGNAL(triggered()), q,
                   SLOT(setSliceModelModeVolumes_2D()));
  // Each preset pairs an action with the name of a slot. SLOT() turns the slot into text, so a
  // wrong name compiles and only shows up as a warning when the connection is made. A new preset
  // needs its action, a slot and a row here.
  const std::pair<QAction*, const char*> lightboxPresets[] = {
    { this->actionLightbox1x1_view, SLOT(setLightboxTo1x1()) },
    { this->actionLightbox1x2_view, SLOT(setLightboxTo1x2()) },
    { this->actionLightbox1x3_view, SLOT(setLightboxTo1x3()) },
    { this->actionLightbox1x4_view, SLOT(setLightboxTo1x4()) },
    { this->actionLightbox1x6_view, SLOT(setLightboxTo1x6()) },
    { this->actionLightbox1x8_view, SLOT(setLightboxTo1x8()) },
    { this->actionLightbox2x2_view, SLOT(setLightboxTo2x2()) },
    { this->actionLightbox3x3_view, SLOT(setLightboxTo3x3()) },
    { this->actionLightbox6x6_view, SLOT(setLightboxTo6x6()) }
  };
  for (const auto& preset : lightboxPresets)
  {
    QObject::connect(preset.first, SIGNAL(triggered()), q, preset.second);
  }
  QObject::connect(this->actionEnable_slab_reconstruction_widget, SIGNAL(toggled(bool)), q,
                   SLOT(showSlabReconstructionWidget(bool)));
  QObject::connect(this->actionSlabReconstructionInteractive, SIGNAL(toggled(bool)), q,
                   SLOT(toggleSlabReconstructionInteractive(bool)));

  this->setupLightboxMenu();
  this->setupCompositingMenu();
  this->setupSliceSpacingMenu();
  this->setupSliceModelMenu();
  this->setupSegmentationMenu();
  this->setupLabelMapMenu();
  this->setupOrientationMarkerMenu();
  this->setupRulerMenu();
  this->setupSlabReconstructionMenu();

  this->wireLayerRows();

  // The buttons get their menus only after the setup calls above, since the pointers in
  // OptionMenus and LayerRows are read here once and a later change would not reach the buttons.
  this->SliceVisibilityButton->setDefaultAction(this->actionShow_in_3D);
  this->SliceVisibilityButton->setMenu(this->OptionMenus.SliceModelMenu);
  this->LightBoxToolButton->setMenu(this->OptionMenus.LightboxMenu);
  this->ShowReformatWidgetToolButton->setDefaultAction(this->actionShow_reformat_widget);
  this->EnableSlabReconstructionButton->setMenu(this->OptionMenus.SlabReconstructionMenu);
  this->SliceCompositeButton->setMenu(this->LayerRows.CompositingMenu);
  this->SliceSpacingButton->setMenu(this->OptionMenus.SliceSpacingMenu);
  this->SliceRotateToVolumePlaneButton->setDefaultAction(this->actionRotate_to_volume_plane);
  this->SliceMoreOptionButton->hide();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupLinkedMenu()
{
  // The button is the menu's parent and deletes it; setMenu alone would not take ownership.
  this->LinkedMenu = new QMenu(tr("Linked"), this->SliceLinkButton);
  this->LinkedMenu->setObjectName("linkedMenu");
  this->LinkedMenu->addAction(this->actionHotLinked);
  this->SliceLinkButton->setMenu(this->LinkedMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupReformatMenu()
{
  // As with the linked menu, the button owns this one through the parent argument. The button
  // itself switches the widget on and off, and the menu adds the lock to the camera.
  this->ReformatMenu = new QMenu(tr("Reformat"), this->ShowReformatWidgetToolButton);
  this->ReformatMenu->setObjectName("reformatMenu");
  this->ReformatMenu->addAction(this->actionLockNormalToCamera);
  this->ShowReformatWidgetToolButton->setMenu(this->ReformatMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateSliceOrientationSelector(vtkKivoSliceNode* sliceNode,
                                                                       QComboBox* selector)
{
  if (!sliceNode || !selector)
  {
    return;
  }
  // The list is rebuilt from the node's presets each time, so presets added or removed on the node
  // show up at the next update.
  vtkNew<vtkStringArray> presets;
  sliceNode->GetSliceOrientationPresetNames(presets);
  // Clearing and refilling changes the current index several times. Without the blocker each
  // change would reach onSliceOrientationIndexChanged and write a passing orientation, such as the
  // first preset, back to the node.
  const QSignalBlocker blocker(selector);
  selector->clear();
  for (vtkIdType i = 0; i < presets->GetNumberOfValues(); ++i)
  {
    selector->addItem(QString::fromStdString(presets->GetValue(i)));
  }
  const QString orientation = QString::fromStdString(sliceNode->GetOrientation());
  // "Reformat" stands for an orientation that matches no preset, so it is listed only while the
  // node is in that state. Once the node is back on a preset, the next rebuild drops the entry.
  if (orientation == QLatin1String("Reformat"))
  {
    selector->addItem(orientation);
  }
  // If the orientation is not in the list, findText returns -1 and the selector shows no choice
  // instead of a wrong one.
  selector->setCurrentIndex(
    selector->findText(orientation, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

//----------------------------------------------------------------------------
vtkSmartPointer<vtkCollection> qKivoSliceControllerWidgetPrivate::saveNodesForUndo(
  const QString& className, bool saveState)
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoScene* scene = q->kivoScene();
  if (!scene)
  {
    return nullptr;
  }
  // GetNodesByClass hands over a collection that the caller must release, so Take adopts it
  // without adding a reference. Using plain assignment would leak it.
  vtkSmartPointer<vtkCollection> nodes =
    vtkSmartPointer<vtkCollection>::Take(scene->GetNodesByClass(className.toUtf8().constData()));
  // The state has to be saved before the caller changes a node, or undo would return to the
  // changed state. Callers therefore fetch their nodes here first and edit them afterwards.
  if (saveState)
  {
    scene->SaveStateForUndo();
  }
  return nodes;
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidgetPrivate::isOwnOrLinked(vtkObject* node, vtkObject* ownNode) const
{
  Q_Q(const qKivoSliceControllerWidget);
  // While the views are linked this accepts whatever node it is given, so callers have to pass
  // nodes of the right class only. Unlinked, only the controller's own node passes.
  return node == ownNode || q->isLinked();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onSliceLogicModifiedEvent()
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoSliceLogic* logic = this->SliceLogic;
  vtkKivoSliceNode* sliceNode = logic ? logic->GetSliceNode() : nullptr;
  // The logic decides which slice node is shown. Comparing first keeps the frequent modified
  // events from setting the same node again and refreshing the whole bar each time.
  if (sliceNode != q->kivoSliceNode())
  {
    q->setKivoViewNode(sliceNode);
  }
  // Without a slice node the commands have nothing to act on, so the whole controller is disabled
  // until the logic has one.
  q->setEnabled(sliceNode != nullptr);

  vtkKivoSliceCompositeNode* compositeNode = logic ? logic->GetSliceCompositeNode() : nullptr;
  if (compositeNode != this->SliceCompositeNode)
  {
    // The observer moves from the old composite node to the new one, and a null on either side
    // just drops that half. The widgets are then filled at once, because the new node sends no
    // event until it next changes.
    this->qvtkReconnect(this->SliceCompositeNode, compositeNode, vtkCommand::ModifiedEvent,
                        SLOT(updateWidgetFromKivoSliceCompositeNode()));
    this->SliceCompositeNode = compositeNode;
    if (compositeNode)
    {
      this->updateWidgetFromKivoSliceCompositeNode();
    }
  }

  vtkAlgorithmOutput* connection = logic ? logic->GetImageDataConnection() : nullptr;
  // Listeners are told only when the pipeline connection really differs. The new value is stored
  // before the signal goes out, so a slot that asks imageDataConnection gets the new one.
  if (connection != this->ImageDataConnection)
  {
    this->ImageDataConnection = connection;
    emit q->imageDataConnectionChanged(connection);
  }

  double range[2] = { 0.0, 0.0 };
  double resolution = 1.0;
  // Without a logic, or when the logic cannot give a range, the slider keeps its last range and
  // value and no rendering is requested.
  if (!logic || !logic->GetSliceOffsetRangeResolution(range, resolution))
  {
    return;
  }
  {
    // These values come from the logic, so they must not be sent back to it through
    // setSliceOffsetValue, which would start another round of modified events.
    const QSignalBlocker blocker(this->SliceOffsetSlider);
    // The range has to be set before the value, because the slider clamps a value to its current
    // range. Going from -100..100 to 0..300 with an offset of 250, setting the value first would
    // leave it at 100.
    this->SliceOffsetSlider->setRange(range[0], range[1]);
    q->setSliceOffsetResolution(resolution);
    this->SliceOffsetSlider->setValue(logic->GetSliceOffset());
  }
  emit q->renderRequested();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateFromKivoScene()
{
  Q_Q(qKivoSliceControllerWidget);
  // The composite node is shown again because the layers it names may have been added to or
  // removed from the scene since the last update.
  this->updateWidgetFromKivoSliceCompositeNode();
  q->updateSegmentationControlsVisibility();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setAndObserveSelectionNode()
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoScene* scene = q->kivoScene();
  // Without a scene the lookup gives null, and the reconnect below then only lets go of the old
  // selection node.
  vtkKivoSelectionNode* selectionNode = vtkKivoSelectionNode::SafeDownCast(
    scene ? scene->GetNodeByID("vtkKivoSelectionNodeSingleton") : nullptr);
  this->qvtkReconnect(this->SelectionNode, selectionNode, vtkKivoSelectionNode::UnitModifiedEvent,
                      SLOT(updateWidgetFromUnitNode()));
  // The member is replaced only after the reconnect, which needs the old node to remove its
  // observer. The direct call that follows picks up the unit already in force, as the event
  // announces later changes only.
  this->SelectionNode = selectionNode;
  this->updateWidgetFromUnitNode();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateWidgetFromUnitNode()
{
  Q_Q(qKivoSliceControllerWidget);
  // A new display coefficient changes the slider's step.
  q->setSliceOffsetResolution(this->SliceOffsetResolution);
  vtkKivoScene* scene = q->kivoScene();
  // The scene is tested here together with the selection node, so a non-null ID below also means
  // that there is a scene to look it up in.
  const char* unitID =
    this->SelectionNode && scene ? this->SelectionNode->GetUnitNodeID("length") : nullptr;
  vtkKivoUnitNode* unitNode =
    vtkKivoUnitNode::SafeDownCast(unitID ? scene->GetNodeByID(unitID) : nullptr);
  // The thickness box takes its suffix from the unit node by hand. Without a length unit, it keeps
  // the suffix it had.
  if (unitNode && this->OptionMenus.SlabReconstructionThicknessSpinBox)
  {
    this->OptionMenus.SlabReconstructionThicknessSpinBox->setSuffix(
      QString::fromLatin1(unitNode->GetSuffix()));
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateSliceOffsetSliderVisibility()
{
  // The spacer and the slider take turns: when the slider is hidden, the spacer fills the free
  // width of the bar. Only the inner slider is hidden, so the spin box with the offset stays in
  // view.
  this->BarSpacer->setVisible(!this->ShowSliceOffsetSlider);
  this->SliceOffsetSlider->slider()->setVisible(this->ShowSliceOffsetSlider);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateWidgetFromKivoSliceNode()
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = q->kivoSliceNode();
  // Without a node the controls keep what they last showed; onSliceLogicModifiedEvent disables the
  // controller in that case.
  if (!sliceNode)
  {
    return;
  }
  const double* color = sliceNode->GetLayoutColor();
  this->setColor(QColor::fromRgbF(color[0], color[1], color[2], 1.0));
  // Read as the label accessors write it.
  this->ViewLabel->setText(QString::fromUtf8(sliceNode->GetLayoutLabel()));
  updateSliceOrientationSelector(sliceNode, this->SliceOrientationSelector);

  double normal[3];
  vtkMatrix4x4* sliceToRAS = sliceNode->GetSliceToRAS();
  for (int row = 0; row < 3; ++row)
  {
    // The third column of the slice-to-RAS matrix is the slice's normal in patient space, the
    // direction in which the offset grows.
    normal[row] = sliceToRAS->GetElement(row, 2);
  }
  const QString positive = QString::fromStdString(sliceNode->GetDirectionLabel(normal, true, 1.0));
  const QString negative = QString::fromStdString(sliceNode->GetDirectionLabel(normal, false, 1.0));
  this->SliceOffsetSlider->setToolTip(
    qKivoSliceControllerWidget::tr("%1 <-----> %2").arg(negative).arg(positive));
  this->SliceOffsetSlider->setPrefix(qKivoSliceControllerWidget::tr("%1: ").arg(positive));

  // Checks only show the node: their slots must not write it back.
  {
    const QSignalBlocker blocker(this->actionShow_in_3D);
    this->actionShow_in_3D->setChecked(sliceNode->GetSliceVisible());
  }
  {
    const QSignalBlocker blocker(this->actionLockNormalToCamera);
    this->actionLockNormalToCamera->setChecked(sliceNode->GetWidgetNormalLockedToCamera());
  }
  const bool outline = sliceNode->GetUseLabelOutline();
  {
    const QSignalBlocker blocker(this->actionLabelMapOutline);
    this->actionLabelMapOutline->setChecked(outline);
  }
  // The text names what a click will do next, not the current state, so it follows the check in
  // both directions. It is set outside the blocker's scope, which lets the buttons and menus
  // showing the action notice the new text.
  this->actionLabelMapOutline->setText(outline ? tr("Hide label volume outlines")
                                               : tr("Show label volume outlines"));
  const bool reformat = sliceNode->GetWidgetVisible();
  {
    const QSignalBlocker blocker(this->actionShow_reformat_widget);
    this->actionShow_reformat_widget->setChecked(reformat);
  }
  this->actionShow_reformat_widget->setText(reformat ? tr("Hide reformat widget")
                                                     : tr("Show reformat widget"));
  this->updateMenusFromKivoSliceNode(sliceNode);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onSliceOrientationIndexChanged(int index)
{
  Q_Q(qKivoSliceControllerWidget);
  // An index of -1 means that nothing is selected, so there is no orientation to apply.
  if (index < 0)
  {
    return;
  }
  q->setSliceOrientation(this->SliceOrientationSelector->itemText(index));
}

//----------------------------------------------------------------------------
qKivoSliceControllerWidget::qKivoSliceControllerWidget(QWidget* parent)
  : Superclass(new qKivoSliceControllerWidgetPrivate(*this), parent)
{
  Q_D(qKivoSliceControllerWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoSliceControllerWidget::qKivoSliceControllerWidget(qKivoSliceControllerWidgetPrivate* pimpl,
                                                       QWidget* parent)
  : Superclass(pimpl, parent)
{
}

//----------------------------------------------------------------------------
qKivoSliceControllerWidget::~qKivoSliceControllerWidget()
{
  Q_D(qKivoSliceControllerWidget);
  // The pop-up's controls are deleted with the bar's base part, when this controller's slots
  // can no longer run: nothing they emit then may reach them.
  if (d->PopupWidget)
  {
    // The search covers nested children too, so menus and actions deep inside the pop-up are
    // included. Both receivers have to be cut off, because setupPopupUi connects some controls to
    // the public widget and the orientation selector to the private object.
    for (QObject* child : d->PopupWidget->findChildren<QObject*>())
    {
      QObject::disconnect(child, nullptr, this, nullptr);
      QObject::disconnect(child, nullptr, d, nullptr);
    }
  }
  // The observed nodes and logic can outlive the widget, so their observers are removed while the
  // private object still exists to receive events.
  d->qvtkDisconnectAll();
}

//----------------------------------------------------------------------------
vtkAlgorithmOutput* qKivoSliceControllerWidget::imageDataConnection() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->ImageDataConnection;
}

//----------------------------------------------------------------------------
vtkKivoSliceNode* qKivoSliceControllerWidget::kivoSliceNode() const
{
  // The base class holds the view node with its general type. The cast gives null both for no node
  // and for a node that is not a slice node.
  return vtkKivoSliceNode::SafeDownCast(this->kivoViewNode());
}

//----------------------------------------------------------------------------
vtkKivoSliceCompositeNode* qKivoSliceControllerWidget::kivoSliceCompositeNode() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->SliceCompositeNode;
}

//----------------------------------------------------------------------------
vtkKivoSliceLogic* qKivoSliceControllerWidget::sliceLogic() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->SliceLogic;
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceLogic(vtkKivoSliceLogic* newSliceLogic)
{
  Q_D(qKivoSliceControllerWidget);
  if (newSliceLogic == d->SliceLogic)
  {
    return;
  }
  // The observer is moved while the member still holds the old logic. A null logic is allowed and
  // leaves the controller without anything to observe.
  d->qvtkReconnect(d->SliceLogic, newSliceLogic, vtkCommand::ModifiedEvent,
                   SLOT(onSliceLogicModifiedEvent()));
  d->SliceLogic = newSliceLogic;
  // The logic is stored first, because setKivoScene passes the scene on to the stored logic. A
  // logic without a scene leaves the controller's own scene unchanged.
  if (newSliceLogic && newSliceLogic->GetKivoScene())
  {
    this->setKivoScene(newSliceLogic->GetKivoScene());
  }
  // A first pass by hand, since the observer only hears of changes made after it was added. With a
  // null logic this is what disables the controller.
  d->onSliceLogicModifiedEvent();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoSliceControllerWidget);
  // The base part takes the scene and passes it to the layer selectors. When it returns false,
  // nothing below runs, so neither the logic nor the selection node is touched.
  if (!d->takeKivoScene(newScene, SLOT(updateFromKivoScene()),
                        { d->BackgroundComboBox, d->ForegroundComboBox, d->LabelMapComboBox }))
  {
    return;
  }
  if (d->SliceLogic)
  {
    // The logic gets the scene before the selection node and the layer controls are updated, so
    // those updates find the controller and its logic in the same scene.
    d->SliceLogic->SetKivoScene(newScene);
  }
  d->setAndObserveSelectionNode();
  if (newScene)
  {
    d->updateFromKivoScene();
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setKivoSliceNode(vtkKivoSliceNode* newSliceNode)
{
  Q_D(qKivoSliceControllerWidget);
  // The node is not stored here. It goes to the logic, and the controller takes it from there when
  // onSliceLogicModifiedEvent runs. Without a logic, the node is not shown and only its scene is
  // used.
  if (d->SliceLogic)
  {
    d->SliceLogic->SetSliceNode(newSliceNode);
  }
  if (newSliceNode && newSliceNode->GetScene())
  {
    this->setKivoScene(newSliceNode->GetScene());
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setImageDataConnection(vtkAlgorithmOutput* newImageDataConnection)
{
  Q_D(qKivoSliceControllerWidget);
  // A connection set here lasts until the next modified event of the logic, which replaces it if
  // the logic's own connection is different.
  if (newImageDataConnection == d->ImageDataConnection)
  {
    return;
  }
  d->ImageDataConnection = newImageDataConnection;
  emit imageDataConnectionChanged(newImageDataConnection);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceViewSize(const QSize& newSize)
{
  Q_D(qKivoSliceControllerWidget);
  d->ViewSize = newSize;
  if (d->SliceLogic)
  {
    d->SliceLogic->ResizeSliceNode(newSize.width(), newSize.height());
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceLogics(vtkCollection* logics)
{
  Q_D(qKivoSliceControllerWidget);
  // The collection is what lets ownOrLinkedLogics reach other views. Null is allowed and limits it
  // to this controller's logic.
  d->SliceLogics = logics;
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setControllerButtonGroup(QButtonGroup* group)
{
  Q_D(qKivoSliceControllerWidget);
  if (group == d->ControllerButtonGroup)
  {
    return;
  }
  // An exclusive group allows one checked button at a time, so opening one controller would close
  // the others. Such a group is reported on the error log but still stored.
  if (group && group->exclusive())
  {
    qCritical() << "qKivoSliceControllerWidget::setControllerButtonGroup - newButtonGroup "
                   "shouldn't be exclusive - See QButtonGroup::setExclusive()";
  }
  d->ControllerButtonGroup = group;
}

//----------------------------------------------------------------------------
qKivoSliderWidget* qKivoSliceControllerWidget::sliceOffsetSlider() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->SliceOffsetSlider;
}

//----------------------------------------------------------------------------
QToolButton* qKivoSliceControllerWidget::fitToWindowToolButton() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->FitToWindowToolButton;
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidget::isLinked() const
{
  Q_D(const qKivoSliceControllerWidget);
  // The composite node holds the real link state. The button's check counts only while there is no
  // such node to ask.
  return d->SliceCompositeNode ? d->SliceCompositeNode->GetLinkedControl() != 0
                               : d->SliceLinkButton->isChecked();
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidget::isCompareView() const
{
  return qKivoSliceControllerWidgetPrivate::isCompareNode(this->kivoSliceNode());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceViewName(const QString& newSliceViewName)
{
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode)
  {
    qCritical() << "qKivoSliceControllerWidget::setSliceViewName failed: KivoSliceNode is invalid";
    return;
  }
  sliceNode->SetLayoutName(newSliceViewName.toUtf8().constData());
}

//----------------------------------------------------------------------------
QString qKivoSliceControllerWidget::sliceViewName() const
{
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode)
  {
    qCritical() << Q_FUNC_INFO << " failed: KivoSliceNode is invalid";
    return QString();
  }
  // A node without a name gives an empty string here, as fromUtf8 accepts null.
  return QString::fromUtf8(sliceNode->GetLayoutName());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceViewLabel(const QString& newSliceViewLabel)
{
  qKivoSliceControllerWidgetPrivate::setLayoutLabel(
    this->kivoSliceNode(), newSliceViewLabel,
    "void qKivoSliceControllerWidget::setSliceViewLabel(const QString &)");
}

//----------------------------------------------------------------------------
QString qKivoSliceControllerWidget::sliceViewLabel() const
{
  return qKivoSliceControllerWidgetPrivate::layoutLabel(
    this->kivoSliceNode(), "QString qKivoSliceControllerWidget::sliceViewLabel() const");
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceViewColor(const QColor& newSliceViewColor)
{
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode)
  {
    qCritical() << Q_FUNC_INFO << " failed: must set view node first";
    return;
  }
  // Only the node is changed, with each part between 0 and 1: a red of 255 becomes 1.0. The bar
  // follows when updateWidgetFromKivoSliceNode reads the colour back, and sliceViewColor returns
  // the colour of the bar.
  sliceNode->SetLayoutColor(newSliceViewColor.redF(), newSliceViewColor.greenF(),
                            newSliceViewColor.blueF());
}

//----------------------------------------------------------------------------
QColor qKivoSliceControllerWidget::sliceViewColor() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->color();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceOffsetRange(double min, double max)
{
  Q_D(qKivoSliceControllerWidget);
  // The logic has the last word on the range: its next modified event sets the range again if it
  // can provide one.
  d->SliceOffsetSlider->setRange(min, max);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceOffsetResolution(double resolution)
{
  Q_D(qKivoSliceControllerWidget);
  // The resolution is kept unscaled, so updateWidgetFromUnitNode can apply it again with a new
  // unit. Storing the scaled step instead would multiply the coefficient in once more at each
  // change of unit.
  d->SliceOffsetResolution = resolution;
  d->setSliderStep(d->SliceOffsetSlider, this->kivoScene(), d->SelectionNode, resolution);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setSliderStep(qKivoSliderWidget* slider,
                                                      vtkKivoScene* scene,
                                                      vtkKivoSelectionNode* selectionNode,
                                                      double resolution)
{
  double factor = 1.0;
  // The step is left unscaled when there is no selection node, scene, unit ID or length unit node.
  const char* unitID = selectionNode ? selectionNode->GetUnitNodeID("length") : nullptr;
  if (scene && unitID)
  {
    if (vtkKivoUnitNode* unitNode = vtkKivoUnitNode::SafeDownCast(scene->GetNodeByID(unitID)))
    {
      factor = unitNode->GetDisplayCoefficient();
    }
  }
  // A step of 0 would freeze the slider.
  const double step = std::max(resolution, 1e-8) * factor;
  slider->setSingleStep(step);
  slider->setPageStep(step);
}

//----------------------------------------------------------------------------
double qKivoSliceControllerWidget::sliceOffsetResolution() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->SliceOffsetResolution;
}

//----------------------------------------------------------------------------
QString qKivoSliceControllerWidget::sliceOrientation() const
{
  Q_D(const qKivoSliceControllerWidget);
  // This is the text on show, not the node's orientation, and it is empty when nothing is
  // selected.
  return d->SliceOrientationSelector->currentText();
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidget::showSliceOffsetSlider() const
{
  Q_D(const qKivoSliceControllerWidget);
  return d->ShowSliceOffsetSlider;
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setShowSliceOffsetSlider(bool show)
{
  Q_D(qKivoSliceControllerWidget);
  d->ShowSliceOffsetSlider = show;
  d->updateSliceOffsetSliderVisibility();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::moveSlice(vtkKivoSliceLogic* logic, double offset, bool end)
{
  if (!logic)
  {
    return;
  }
  vtkKivoApplicationLogic* applicationLogic = sliceViewsApplicationLogic();
  if (applicationLogic)
  {
    // Rendering is held while the offset changes, so the views are drawn once it is complete. Each
    // pause needs its resume, so there must be no return between here and the end of the method.
    applicationLogic->PauseRender();
  }
  logic->StartSliceOffsetInteraction();
  logic->SetSliceOffset(offset);
  // During a drag the interaction is left open, and the settled value closes it. A drag over 10
  // and 12 that ends at 15 calls this with end false for the first two and with end true for 15.
  if (end)
  {
    logic->EndSliceOffsetInteraction();
  }
  if (applicationLogic)
  {
    applicationLogic->ResumeRender();
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceOffsetValue(double offset)
{
  Q_D(qKivoSliceControllerWidget);
  d->moveSlice(d->SliceLogic, offset, true);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::trackSliceOffsetValue(double offset)
{
  Q_D(qKivoSliceControllerWidget);
  d->moveSlice(d->SliceLogic, offset, false);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setMoreButtonVisible(bool visible)
{
  Q_D(qKivoSliceControllerWidget);
  d->MoreButton->setVisible(visible);
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidget::isMoreButtonVisible() const
{
  Q_D(const qKivoSliceControllerWidget);
  // Visibility is asked relative to this widget, so the answer is right even while the controller
  // itself is not on screen, when isVisible would be false.
  return d->MoreButton->isVisibleTo(this);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::moveBackgroundComboBox(bool move)
{
  Q_D(qKivoSliceControllerWidget);
  // The selector exists only once. It is moved between the two places instead of being duplicated,
  // so its selection and connections stay as they are.
  QWidget* selector = d->BackgroundComboBox;
  if (QWidget* parent = selector->parentWidget())
  {
    if (QLayout* layout = parent->layout())
    {
      layout->removeWidget(selector);
    }
  }
  if (move)
  {
    // Adding the selector to a layout also gives it the parent widget of that layout when needed.
    d->gridLayout->addWidget(selector, 4, 4);
  }
  else
  {
    d->horizontalLayout_2->addWidget(selector);
  }
  // Qt hides a widget when its parent changes, so the selector has to be shown again after the
  // move.
  selector->show();
  // The pop-up is resized last, as its preferred height depends on where the selector now is. Its
  // width follows the bar.
  d->PopupWidget->resize(this->width(), d->PopupWidget->sizeHint().height());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::updateWidgetFromKivoView()
{
  Q_D(qKivoSliceControllerWidget);
  // The base class updates the general view controls first, and the slice part then adds to them
  // or replaces what it sets.
  this->Superclass::updateWidgetFromKivoView();
  d->updateWidgetFromKivoSliceNode();
}

//----------------------------------------------------------------------------
// Slice commands

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceOrientation(const QString& orientation)
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode || !d->SliceCompositeNode || !d->SliceLogic)
  {
    return;
  }
  // The change to the node has to lie between the start and the end of an interaction. The flag
  // tells the logic which kind of change is under way, so each command passes the one that belongs
  // to it.
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::OrientationFlag);
  sliceNode->SetOrientation(orientation.toUtf8().constData());
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::fitSliceToBackground()
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode || !d->SliceLogic)
  {
    return;
  }
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::ResetFieldOfViewFlag);
  d->SliceLogic->FitSliceToAll(-1, -1);
  // The matrices are brought up to date before the interaction ends, so whatever the end sets off
  // works with the fitted field of view.
  sliceNode->UpdateMatrices();
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::rotateSliceToLowestVolumeAxes()
{
  Q_D(qKivoSliceControllerWidget);
  // The returned nodes are not used. The call saves the state for undo before the slice is turned,
  // and its null result means that there is no scene. An empty collection is not null and does not
  // stop the command.
  if (!d->saveNodesForUndo("vtkKivoSliceNode") || !d->SliceLogic)
  {
    return;
  }
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::RotateToBackgroundVolumePlaneFlag);
  d->SliceLogic->RotateSliceToLowestVolumeAxes(true);
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceVisible(bool visible)
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode || !d->SliceCompositeNode || !this->kivoScene() || !d->SliceLogic)
  {
    return;
  }
  // This changes only the controller's own slice node directly; the interaction around it tells
  // the logic that visibility is what changed.
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::SliceVisibleFlag);
  sliceNode->SetSliceVisible(visible);
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::showReformatWidget(bool show)
{
  Q_D(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoSliceNode* ownNode = this->kivoSliceNode();
  qKivoSliceControllerWidgetPrivate::forEachNode<vtkKivoSliceNode>(
    nodes,
    [&](vtkKivoSliceNode* node)
    {
      // When the views are linked, the widget is switched in all slice nodes of the scene,
      // otherwise in this controller's node alone.
      if (d->isOwnOrLinked(node, ownNode))
      {
        node->SetWidgetVisible(show);
      }
    });
  // The reformat widget is of use only with its slice in the 3D view, so showing it shows the
  // slice too. Hiding it leaves the slice as it is.
  if (show)
  {
    this->setSliceVisible(true);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::lockReformatWidgetToCamera(bool lock)
{
  Q_D(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoSliceNode* ownNode = this->kivoSliceNode();
  qKivoSliceControllerWidgetPrivate::forEachNode<vtkKivoSliceNode>(
    nodes,
    [&](vtkKivoSliceNode* node)
    {
      // Unlike showReformatWidget, the lock applies to this controller's node alone, even when the
      // views are linked.
      if (node == ownNode)
      {
        node->SetWidgetNormalLockedToCamera(lock);
      }
    });
}

//----------------------------------------------------------------------------
namespace
{
/// Sets a link flag of every composite node of the scene, shown in a view or not.
void setCompositeLinkFlag(vtkKivoScene* scene, void (vtkKivoSliceCompositeNode::*set)(int),
                          bool value)
{
  if (!scene)
  {
    return;
  }
  // The collection comes with a reference for the caller, which Take adopts and releases at the
  // end. The setter is passed as a member pointer, so both link flags share this loop; a bool
  // arrives there as 0 or 1.
  vtkSmartPointer<vtkCollection> nodes =
    vtkSmartPointer<vtkCollection>::Take(scene->GetNodesByClass("vtkKivoSliceCompositeNode"));
  for (int i = 0; i < nodes->GetNumberOfItems(); ++i)
  {
    vtkKivoSliceCompositeNode* node =
      vtkKivoSliceCompositeNode::SafeDownCast(nodes->GetItemAsObject(i));
    if (!node)
    {
      break;
    }
    (node->*set)(value);
  }
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceLink(bool linked)
{
  // All composite nodes get the same value, so each controller's isLinked, which reads only its
  // own node, gives the same answer in every view.
  setCompositeLinkFlag(this->kivoScene(), &vtkKivoSliceCompositeNode::SetLinkedControl, linked);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setHotLinked(bool hot)
{
  // Hot linking is a flag of its own beside the link. Setting it does not change the link state
  // that isLinked reports.
  setCompositeLinkFlag(this->kivoScene(), &vtkKivoSliceCompositeNode::SetHotLinkedControl, hot);
}

#include "moc_qKivoSliceControllerWidget.cpp"
