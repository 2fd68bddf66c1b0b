#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceControllerWidget_p.h"

#include "qKivoSliderWidget.h"

#include "ctkDoubleSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkDynamicSpacer.h"
#include "ctkPopupWidget.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidgetAction>

#include <vtkAlgorithmOutput.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkKivoApplicationLogic.h>
#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSegmentationDisplayNode.h>
#include <vtkKivoSegmentationNode.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceCompositeNode.h>
#include <vtkKivoSliceLayerLogic.h>
#include <vtkKivoSliceLogic.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoSliceViewDisplayableManagerFactory.h>
#include <vtkKivoUnitNode.h>
#include <vtkKivoVolumeNode.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSegmentation.h>
#include <vtkStringArray.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// The application logic shared by the slice views; may be null.
vtkKivoApplicationLogic* sliceViewsApplicationLogic()
{
  return vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->GetKivoApplicationLogic();
}

/// Calls \a edit with every node of \a nodes of type T, in collection order.
template<class T, class Edit>
void forEachNode(vtkCollection* nodes, Edit edit)
{
  for (int i = 0; nodes && i < nodes->GetNumberOfItems(); ++i)
  {
    if (T* node = T::SafeDownCast(nodes->GetItemAsObject(i)))
    {
      edit(node);
    }
  }
}
} // namespace

//----------------------------------------------------------------------------
qKivoSliceControllerWidgetPrivate::qKivoSliceControllerWidgetPrivate(
  qKivoSliceControllerWidget& object)
  : Superclass(object)
{
}

//----------------------------------------------------------------------------
qKivoSliceControllerWidgetPrivate::~qKivoSliceControllerWidgetPrivate() = default;

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::init()
{
  Q_Q(qKivoSliceControllerWidget);
  this->Superclass::init();

  this->FitToWindowToolButton = new QToolButton(q);
  this->FitToWindowToolButton->setObjectName("FitToWindowToolButton");
  this->FitToWindowToolButton->setAutoRaise(true);
  this->FitToWindowToolButton->setDefaultAction(this->actionFit_to_window);
  // After the pin button and the view label.
  this->BarLayout->insertWidget(2, this->FitToWindowToolButton);

  this->BarSpacer = new ctkDynamicSpacer(q);
  this->BarSpacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Ignored);
  this->BarLayout->addWidget(this->BarSpacer);

  this->SliceOffsetSlider = new qKivoSliderWidget(q);
  this->SliceOffsetSlider->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  this->SliceOffsetSlider->setObjectName("SliceOffsetSlider");
  this->SliceOffsetSlider->setTracking(false);
  this->SliceOffsetSlider->setToolTip(
    qKivoSliceControllerWidget::tr("Slice distance from RAS origin"));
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
  // The value must fit in the height of the bar.
  const QFontMetrics metrics(spinBox->font());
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
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->SliceOffsetSlider,
                   SLOT(setKivoScene(vtkKivoScene*)));
  this->BarLayout->addWidget(this->SliceOffsetSlider);

  // A new controller starts collapsed.
  this->MoreButton->setChecked(false);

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
  this->setupUi(this->PopupWidget);

  // Layer rows: compact value boxes, vertical foreground and background sliders.
  for (ctkSliderWidget* slider : { this->SegmentationOpacitySlider, this->LabelMapOpacitySlider,
                                   this->ForegroundOpacitySlider, this->BackgroundOpacitySlider })
  {
    slider->spinBox()->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  }
  this->ForegroundOpacitySlider->slider()->setOrientation(Qt::Vertical);
  this->BackgroundOpacitySlider->slider()->setOrientation(Qt::Vertical);
  if (ctkPopupWidget* popup = this->BackgroundOpacitySlider->popup())
  {
    popup->setHideDelay(400);
    popup->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    popup->setFixedHeight(this->PopupWidget->sizeHint().height() / 2);
  }
  // The vertical foreground slider spans the foreground and background rows; its value sits
  // beside it in the foreground row.
  QWidget* foregroundSpinBox = this->ForegroundOpacitySlider->spinBox();
  this->gridLayout->addWidget(foregroundSpinBox, 3, 2);
  foregroundSpinBox->setEnabled(false);
  QObject::connect(this->MoreButton, SIGNAL(toggled(bool)), foregroundSpinBox,
                   SLOT(setVisible(bool)));
  QObject::connect(this->ForegroundComboBox, SIGNAL(currentNodeChanged(bool)), foregroundSpinBox,
                   SLOT(setEnabled(bool)));

  this->setupLinkedMenu();
  this->setupReformatMenu();
  QObject::connect(this->actionHotLinked, SIGNAL(toggled(bool)), q, SLOT(setHotLinked(bool)));
  QObject::connect(this->actionLockNormalToCamera, SIGNAL(triggered(bool)), q,
                   SLOT(lockReformatWidgetToCamera(bool)));

  QObject::connect(this->MoreButton, SIGNAL(toggled(bool)), q, SLOT(moveBackgroundComboBox(bool)));
  QObject::connect(this->MoreButton, SIGNAL(toggled(bool)), q,
                   SLOT(updateSegmentationControlsVisibility()));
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

  this->setupCompositingMenu();
  this->setupSegmentationMenu();
  this->setupLabelMapMenu();

  QObject::connect(this->actionSegmentationVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setSegmentationHidden(bool)));
  QObject::connect(this->actionLabelMapVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setLabelMapHidden(bool)));
  QObject::connect(this->actionForegroundVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setForegroundHidden(bool)));
  QObject::connect(this->actionBackgroundVisibility, SIGNAL(triggered(bool)), q,
                   SLOT(setBackgroundHidden(bool)));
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
  QObject::connect(this->actionSegmentationOutlineFill, SIGNAL(triggered()), q,
                   SLOT(toggleSegmentationOutlineFill()));
  QObject::connect(this->actionLabelMapOutline, SIGNAL(toggled(bool)), q,
                   SLOT(showLabelOutline(bool)));
  QObject::connect(this->actionForegroundInterpolation, SIGNAL(toggled(bool)), q,
                   SLOT(setForegroundInterpolation(bool)));
  QObject::connect(this->actionBackgroundInterpolation, SIGNAL(toggled(bool)), q,
                   SLOT(setBackgroundInterpolation(bool)));
  QObject::connect(this->SegmentSelectorWidget, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
                   SLOT(onSegmentationNodeSelected(vtkKivoNode*)));
  QObject::connect(this->SegmentSelectorWidget, SIGNAL(currentNodeChanged(bool)),
                   this->actionSegmentationOutlineFill, SLOT(setEnabled(bool)));
  QObject::connect(this->SegmentSelectorWidget, SIGNAL(segmentSelectionChanged(QStringList)), this,
                   SLOT(onSegmentVisibilitySelectionChanged(QStringList)));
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

  for (QWidget* selector :
       std::initializer_list<QWidget*>{ this->SegmentSelectorWidget, this->LabelMapComboBox,
                                        this->ForegroundComboBox, this->BackgroundComboBox })
  {
    QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), selector,
                     SLOT(setKivoScene(vtkKivoScene*)));
  }

  this->SliceVisibilityButton->setDefaultAction(this->actionShow_in_3D);
  this->ShowReformatWidgetToolButton->setDefaultAction(this->actionShow_reformat_widget);
  this->SliceCompositeButton->setMenu(this->CompositingMenu);
  this->SliceRotateToVolumePlaneButton->setDefaultAction(this->actionRotate_to_volume_plane);
  this->SliceMoreOptionButton->hide();
  this->SegmentationVisibilityButton->setDefaultAction(this->actionSegmentationVisibility);
  this->SegmentationVisibilityButton->setMenu(this->SegmentationMenu);
  this->LabelMapVisibilityButton->setDefaultAction(this->actionLabelMapVisibility);
  this->LabelMapVisibilityButton->setMenu(this->LabelMapMenu);
  this->SegmentationOutlineButton->setDefaultAction(this->actionSegmentationOutlineFill);
  this->LabelMapOutlineButton->setDefaultAction(this->actionLabelMapOutline);
  this->ForegroundInterpolationButton->setDefaultAction(this->actionForegroundInterpolation);
  this->BackgroundInterpolationButton->setDefaultAction(this->actionBackgroundInterpolation);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupLinkedMenu()
{
  this->LinkedMenu = new QMenu(tr("Linked"), this->SliceLinkButton);
  this->LinkedMenu->setObjectName("linkedMenu");
  this->LinkedMenu->addAction(this->actionHotLinked);
  this->SliceLinkButton->setMenu(this->LinkedMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupReformatMenu()
{
  this->ReformatMenu = new QMenu(tr("Reformat"), this->ShowReformatWidgetToolButton);
  this->ReformatMenu->setObjectName("reformatMenu");
  this->ReformatMenu->addAction(this->actionLockNormalToCamera);
  this->ShowReformatWidgetToolButton->setMenu(this->ReformatMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupCompositingMenu()
{
  this->CompositingMenu = new QMenu(tr("Compositing"), this->SliceCompositeButton);
  this->CompositingMenu->setObjectName("CompositingMenu");
  this->CompositingMenu->setIcon(QIcon(":/Icons/SlicesComposite.png"));
  this->CompositingGroup = new QActionGroup(this->CompositingMenu);
  this->CompositingGroup->setExclusive(true);
  for (QAction* action :
       { this->actionCompositingAlpha_blend, this->actionCompositingReverse_alpha_blend,
         this->actionCompositingAdd, this->actionCompositingSubtract })
  {
    this->CompositingMenu->addAction(action);
    this->CompositingGroup->addAction(action);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSegmentationMenu()
{
  this->SegmentationMenu = new QMenu(tr("Segmentation"), this->SegmentationVisibilityButton);
  // The slider drops down from the visibility button; its value box stays in the row.
  QWidgetAction* sliderAction = new QWidgetAction(this->SegmentationOpacitySlider);
  sliderAction->setDefaultWidget(this->SegmentationOpacitySlider->slider());
  this->SegmentationMenu->addAction(sliderAction);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupLabelMapMenu()
{
  this->LabelMapMenu = new QMenu(tr("LabelMap"), this->LabelMapVisibilityButton);
  QWidgetAction* sliderAction = new QWidgetAction(this->LabelMapOpacitySlider);
  sliderAction->setDefaultWidget(this->LabelMapOpacitySlider->slider());
  this->LabelMapMenu->addAction(sliderAction);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateSliceOrientationSelector(vtkKivoSliceNode* sliceNode,
                                                                       QComboBox* selector)
{
  if (!sliceNode || !selector)
  {
    return;
  }
  vtkNew<vtkStringArray> presets;
  sliceNode->GetSliceOrientationPresetNames(presets);
  const QSignalBlocker blocker(selector);
  selector->clear();
  for (vtkIdType i = 0; i < presets->GetNumberOfValues(); ++i)
  {
    selector->addItem(QString::fromStdString(presets->GetValue(i)));
  }
  const QString orientation = QString::fromStdString(sliceNode->GetOrientation());
  if (orientation == QLatin1String("Reformat"))
  {
    selector->addItem(orientation);
  }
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
  vtkSmartPointer<vtkCollection> nodes =
    vtkSmartPointer<vtkCollection>::Take(scene->GetNodesByClass(className.toUtf8().constData()));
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
  return node == ownNode || q->isLinked();
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidgetPrivate::isDragging(ctkSliderWidget* slider)
{
  return slider && slider->slider() && slider->slider()->isSliderDown();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onCompositeOpacityDragStarted()
{
  this->saveNodesForUndo("vtkKivoSliceCompositeNode");
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onSliceLogicModifiedEvent()
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoSliceLogic* logic = this->SliceLogic;
  vtkKivoSliceNode* sliceNode = logic ? logic->GetSliceNode() : nullptr;
  if (sliceNode != q->kivoSliceNode())
  {
    q->setKivoViewNode(sliceNode);
  }
  q->setEnabled(sliceNode != nullptr);

  vtkKivoSliceCompositeNode* compositeNode = logic ? logic->GetSliceCompositeNode() : nullptr;
  if (compositeNode != this->SliceCompositeNode)
  {
    this->qvtkReconnect(this->SliceCompositeNode, compositeNode, vtkCommand::ModifiedEvent,
                        SLOT(updateWidgetFromKivoSliceCompositeNode()));
    this->SliceCompositeNode = compositeNode;
    if (compositeNode)
    {
      this->updateWidgetFromKivoSliceCompositeNode();
    }
  }

  vtkAlgorithmOutput* connection = logic ? logic->GetImageDataConnection() : nullptr;
  if (connection != this->ImageDataConnection)
  {
    this->ImageDataConnection = connection;
    emit q->imageDataConnectionChanged(connection);
  }

  double range[2] = { 0.0, 0.0 };
  double resolution = 1.0;
  if (!logic || !logic->GetSliceOffsetRangeResolution(range, resolution))
  {
    return;
  }
  {
    const QSignalBlocker blocker(this->SliceOffsetSlider);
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
  this->updateWidgetFromKivoSliceCompositeNode();
  q->updateSegmentationControlsVisibility();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setAndObserveSelectionNode()
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoScene* scene = q->kivoScene();
  vtkKivoSelectionNode* selectionNode = vtkKivoSelectionNode::SafeDownCast(
    scene ? scene->GetNodeByID("vtkKivoSelectionNodeSingleton") : nullptr);
  this->qvtkReconnect(this->SelectionNode, selectionNode, vtkKivoSelectionNode::UnitModifiedEvent,
                      SLOT(updateWidgetFromUnitNode()));
  this->SelectionNode = selectionNode;
  this->updateWidgetFromUnitNode();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateWidgetFromUnitNode()
{
  Q_Q(qKivoSliceControllerWidget);
  // A new display coefficient changes the slider's step.
  q->setSliceOffsetResolution(this->SliceOffsetResolution);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateSliceOffsetSliderVisibility()
{
  this->BarSpacer->setVisible(!this->ShowSliceOffsetSlider);
  this->SliceOffsetSlider->slider()->setVisible(this->ShowSliceOffsetSlider);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateWidgetFromKivoSliceNode()
{
  Q_Q(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = q->kivoSliceNode();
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
  this->actionLabelMapOutline->setText(outline ? tr("Hide label volume outlines")
                                               : tr("Show label volume outlines"));
  const bool reformat = sliceNode->GetWidgetVisible();
  {
    const QSignalBlocker blocker(this->actionShow_reformat_widget);
    this->actionShow_reformat_widget->setChecked(reformat);
  }
  this->actionShow_reformat_widget->setText(reformat ? tr("Hide reformat widget")
                                                     : tr("Show reformat widget"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onSliceOrientationIndexChanged(int index)
{
  Q_Q(qKivoSliceControllerWidget);
  if (index < 0)
  {
    return;
  }
  q->setSliceOrientation(this->SliceOrientationSelector->itemText(index));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::showLabelMapOpacity(double opacity)
{
  {
    const QSignalBlocker blocker(this->LabelMapOpacitySlider);
    this->LabelMapOpacitySlider->setValue(opacity);
  }
  this->actionLabelMapVisibility->setChecked(opacity == 0.0);
  if (opacity != 0.0)
  {
    this->LastLabelMapOpacity = opacity;
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::showForegroundOpacity(double opacity)
{
  {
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
  this->SliceLinkButton->setIcon(QIcon(linked && hotLinked ? ":Icons/HotLinkOn.png"
                                       : linked            ? ":Icons/LinkOn.png"
                                                           : ":Icons/LinkOff.png"));

  auto nodeOf = [scene](const char* id) { return id ? scene->GetNodeByID(id) : nullptr; };
  // The selectors' signals are blocked: what their picks keep in step follows here.
  vtkKivoNode* foreground = nodeOf(compositeNode->GetForegroundVolumeID());
  {
    const QSignalBlocker blocker(this->ForegroundComboBox);
    this->ForegroundComboBox->setCurrentNode(foreground);
  }
  this->ForegroundIconLabel->setEnabled(this->ForegroundComboBox->currentNode());
  this->ForegroundOpacitySlider->spinBox()->setEnabled(this->ForegroundComboBox->currentNode());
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

  const QList<QAction*> compositing = { this->actionCompositingAlpha_blend,
                                        this->actionCompositingReverse_alpha_blend,
                                        this->actionCompositingAdd,
                                        this->actionCompositingSubtract };
  const int mode = compositeNode->GetCompositing();
  if (mode >= 0 && mode < compositing.size())
  {
    compositing[mode]->setChecked(true);
  }

  this->enableLayerWidgets();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::enableLayerWidgets()
{
  vtkKivoSliceCompositeNode* compositeNode = this->SliceCompositeNode;
  const bool foreground = compositeNode && compositeNode->GetForegroundVolumeID();
  const bool background = compositeNode && compositeNode->GetBackgroundVolumeID();
  const bool label = compositeNode && compositeNode->GetLabelVolumeID();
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
  this->SliceLogic->StartSliceCompositeNodeInteraction(flag);
  (this->SliceCompositeNode->*setVolumeID)(node ? node->GetID() : nullptr);
  this->SliceLogic->EndSliceCompositeNodeInteraction();
  this->enableLayerWidgets();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onForegroundLayerNodeSelected(vtkKivoNode* node)
{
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
  this->setLayerVolume(vtkKivoSliceLogic::BackgroundVolumeFlag,
                       &vtkKivoSliceCompositeNode::SetBackgroundVolumeID, node);
  this->updateFromBackgroundVolumeNode(node);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::onLabelMapNodeSelected(vtkKivoNode* node)
{
  this->setLayerVolume(vtkKivoSliceLogic::LabelVolumeFlag,
                       &vtkKivoSliceCompositeNode::SetLabelVolumeID, node);
}

//----------------------------------------------------------------------------
namespace
{
/// The scalar display node of a volume node, or null.
vtkKivoScalarVolumeDisplayNode* scalarDisplayNode(vtkObject* volumeNode)
{
  vtkKivoVolumeNode* volume = vtkKivoVolumeNode::SafeDownCast(volumeNode);
  return volume ? vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetVolumeDisplayNode())
                : nullptr;
}

/// Shows the display node's interpolate flag in \a action without running its slot.
void showInterpolation(QAction* action, vtkObject* displayNode)
{
  vtkKivoScalarVolumeDisplayNode* display =
    vtkKivoScalarVolumeDisplayNode::SafeDownCast(displayNode);
  if (display)
  {
    const QSignalBlocker blocker(action);
    action->setChecked(display->GetInterpolate());
  }
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateFromForegroundVolumeNode(vtkObject* volumeNode)
{
  vtkKivoScalarVolumeDisplayNode* display = scalarDisplayNode(volumeNode);
  this->qvtkReconnect(this->ForegroundDisplayNode, display, vtkCommand::ModifiedEvent,
                      SLOT(updateFromForegroundDisplayNode(vtkObject*)));
  this->ForegroundDisplayNode = display;
  showInterpolation(this->actionForegroundInterpolation, display);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateFromBackgroundVolumeNode(vtkObject* volumeNode)
{
  vtkKivoScalarVolumeDisplayNode* display = scalarDisplayNode(volumeNode);
  this->qvtkReconnect(this->BackgroundDisplayNode, display, vtkCommand::ModifiedEvent,
                      SLOT(updateFromBackgroundDisplayNode(vtkObject*)));
  this->BackgroundDisplayNode = display;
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
  if (!display)
  {
    return;
  }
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
    this->actionSegmentationVisibility->setEnabled(false);
    this->SegmentationOpacitySlider->setEnabled(false);
    return;
  }
  const bool hasDisplayNode = segmentationNode->GetDisplayNodeID() != nullptr;
  this->actionSegmentationVisibility->setEnabled(hasDisplayNode);
  this->SegmentationOpacitySlider->setEnabled(hasDisplayNode);
  this->onSegmentationNodeDisplayModifiedEvent(segmentationNode);
  for (unsigned long event :
       { static_cast<unsigned long>(vtkKivoDisplayableNode::DisplayModifiedEvent),
         static_cast<unsigned long>(vtkSegmentation::SegmentAdded),
         static_cast<unsigned long>(vtkSegmentation::SegmentRemoved) })
  {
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
    this->actionSegmentationVisibility->setChecked(!displayNode->GetVisibility());
  }
  {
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
    if (displayNode->GetSegmentVisibility(id) != selected)
    {
      displayNode->SetSegmentVisibility(id, selected);
    }
  }
  displayNode->EndModify(wasModifying);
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
    for (QObject* child : d->PopupWidget->findChildren<QObject*>())
    {
      QObject::disconnect(child, nullptr, this, nullptr);
      QObject::disconnect(child, nullptr, d, nullptr);
    }
  }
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
  d->qvtkReconnect(d->SliceLogic, newSliceLogic, vtkCommand::ModifiedEvent,
                   SLOT(onSliceLogicModifiedEvent()));
  d->SliceLogic = newSliceLogic;
  if (newSliceLogic && newSliceLogic->GetKivoScene())
  {
    this->setKivoScene(newSliceLogic->GetKivoScene());
  }
  d->onSliceLogicModifiedEvent();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoSliceControllerWidget);
  if (!d->takeKivoScene(newScene, SLOT(updateFromKivoScene()),
                        { d->BackgroundComboBox, d->ForegroundComboBox, d->LabelMapComboBox }))
  {
    return;
  }
  if (d->SliceLogic)
  {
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
  return d->SliceCompositeNode ? d->SliceCompositeNode->GetLinkedControl() != 0
                               : d->SliceLinkButton->isChecked();
}

//----------------------------------------------------------------------------
bool qKivoSliceControllerWidget::isCompareView() const
{
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  const char* name = sliceNode ? sliceNode->GetLayoutName() : nullptr;
  return name && QString::fromUtf8(name).startsWith(QLatin1String("Compare"));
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
  d->SliceOffsetSlider->setRange(min, max);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceOffsetResolution(double resolution)
{
  Q_D(qKivoSliceControllerWidget);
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
    applicationLogic->PauseRender();
  }
  logic->StartSliceOffsetInteraction();
  logic->SetSliceOffset(offset);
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
  return d->MoreButton->isVisibleTo(this);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::moveBackgroundComboBox(bool move)
{
  Q_D(qKivoSliceControllerWidget);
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
    d->gridLayout->addWidget(selector, 4, 4);
  }
  else
  {
    d->horizontalLayout_2->addWidget(selector);
  }
  selector->show();
  d->PopupWidget->resize(this->width(), d->PopupWidget->sizeHint().height());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::updateWidgetFromKivoView()
{
  Q_D(qKivoSliceControllerWidget);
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
  sliceNode->UpdateMatrices();
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::rotateSliceToLowestVolumeAxes()
{
  Q_D(qKivoSliceControllerWidget);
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
  forEachNode<vtkKivoSliceNode>(nodes,
                                [&](vtkKivoSliceNode* node)
                                {
                                  if (d->isOwnOrLinked(node, ownNode))
                                  {
                                    node->SetWidgetVisible(show);
                                  }
                                });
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
  forEachNode<vtkKivoSliceNode>(nodes,
                                [&](vtkKivoSliceNode* node)
                                {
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
  setCompositeLinkFlag(this->kivoScene(), &vtkKivoSliceCompositeNode::SetLinkedControl, linked);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setHotLinked(bool hot)
{
  setCompositeLinkFlag(this->kivoScene(), &vtkKivoSliceCompositeNode::SetHotLinkedControl, hot);
}

//----------------------------------------------------------------------------
// Layers and compositing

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
  if (!d->SegmentSelectorWidget->currentNode())
  {
    if (vtkKivoNode* first = scene->GetFirstNode(nullptr, "vtkKivoSegmentationNode"))
    {
      d->SegmentSelectorWidget->setCurrentNode(first);
    }
  }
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
    displayNode->SetVisibility(!hide);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSegmentationOpacity(double opacity)
{
  Q_D(qKivoSliceControllerWidget);
  if (vtkKivoSegmentationDisplayNode* displayNode = d->currentSegmentationDisplayNode())
  {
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
  if (outline && fill)
  {
    displayNode->SetVisibility2DFill(false);
  }
  else if (outline)
  {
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
  d->LabelMapOpacitySlider->setValue(hide ? 0.0 : d->LastLabelMapOpacity);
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
    opacitySlider->setValue(lastOpacity);
    return;
  }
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
  setLayerHidden(d->ForegroundOpacitySlider, d->LastForegroundOpacity, hide);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setBackgroundHidden(bool hide)
{
  Q_D(qKivoSliceControllerWidget);
  // As the foreground: the opacity before hiding comes back.
  setLayerHidden(d->BackgroundOpacitySlider, d->LastBackgroundOpacity, hide);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLabelMapOpacity(double opacity)
{
  Q_D(qKivoSliceControllerWidget);
  // A drag saved its undo state when it started.
  vtkSmartPointer<vtkCollection> nodes =
    d->saveNodesForUndo("vtkKivoSliceCompositeNode", !d->isDragging(d->LabelMapOpacitySlider));
  if (nodes && d->SliceCompositeNode && d->SliceLogic)
  {
    d->SliceLogic->StartSliceCompositeNodeInteraction(vtkKivoSliceLogic::LabelOpacityFlag);
    d->SliceCompositeNode->SetLabelOpacity(opacity);
    d->SliceLogic->EndSliceCompositeNodeInteraction();
  }
  d->actionLabelMapVisibility->setChecked(opacity == 0.0);
  if (opacity != 0.0)
  {
    d->LastLabelMapOpacity = opacity;
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setForegroundOpacity(double opacity)
{
  Q_D(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes =
    d->saveNodesForUndo("vtkKivoSliceCompositeNode", !d->isDragging(d->ForegroundOpacitySlider));
  if (nodes && d->SliceCompositeNode && d->SliceLogic)
  {
    d->SliceLogic->StartSliceCompositeNodeInteraction(vtkKivoSliceLogic::ForegroundOpacityFlag);
    d->SliceCompositeNode->SetForegroundOpacity(opacity);
    d->SliceLogic->EndSliceCompositeNodeInteraction();
  }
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
  if (!d->saveNodesForUndo("vtkKivoSliceNode") || !sliceNode || !d->SliceLogic)
  {
    return;
  }
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::LabelOutlineFlag);
  sliceNode->SetUseLabelOutline(show);
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setCompositing(int mode)
{
  Q_D(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceCompositeNode");
  forEachNode<vtkKivoSliceCompositeNode>(nodes,
                                         [&](vtkKivoSliceCompositeNode* node)
                                         {
                                           if (d->isOwnOrLinked(node, d->SliceCompositeNode))
                                           {
                                             node->SetCompositing(mode);
                                           }
                                         });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setCompositingToAlphaBlend()
{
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
namespace
{
/// Calls \a set with the controller's own logic, or with every logic of \a logics that is its
/// own or, while \a linked, any other.
template<class Set>
void forOwnOrLinkedLogics(vtkKivoSliceLogic* ownLogic, vtkCollection* logics, bool linked, Set set)
{
  if (!logics)
  {
    set(ownLogic);
    return;
  }
  forEachNode<vtkKivoSliceLogic>(logics,
                                 [&](vtkKivoSliceLogic* logic)
                                 {
                                   if (logic == ownLogic || linked)
                                   {
                                     set(logic);
                                   }
                                 });
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setForegroundInterpolation(bool nearestNeighbor)
{
  Q_D(qKivoSliceControllerWidget);
  forOwnOrLinkedLogics(d->SliceLogic, d->SliceLogics, this->isLinked(),
                       [&](vtkKivoSliceLogic* logic)
                       { d->setForegroundInterpolation(logic, nearestNeighbor); });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setBackgroundInterpolation(bool nearestNeighbor)
{
  Q_D(qKivoSliceControllerWidget);
  forOwnOrLinkedLogics(d->SliceLogic, d->SliceLogics, this->isLinked(),
                       [&](vtkKivoSliceLogic* logic)
                       { d->setBackgroundInterpolation(logic, nearestNeighbor); });
}

#include "moc_qKivoSliceControllerWidget.cpp"
