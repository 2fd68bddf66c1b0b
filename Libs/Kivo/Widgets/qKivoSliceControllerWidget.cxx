#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceControllerWidget_p.h"

#include "qKivoSliderWidget.h"

#include "ctkDoubleSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkDynamicSpacer.h"
#include "ctkMessageBox.h"
#include "ctkPopupWidget.h"
#include "ctkSignalMapper.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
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
#include <vtkKivoSliceDisplayNode.h>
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
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
/// The application logic shared by the slice views; may be null.
vtkKivoApplicationLogic* sliceViewsApplicationLogic()
{
  return vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->GetKivoApplicationLogic();
}

/// Whether the layout name of \a sliceNode starts with "Compare"; false without a node.
bool isCompareNode(vtkKivoSliceNode* sliceNode)
{
  const char* name = sliceNode ? sliceNode->GetLayoutName() : nullptr;
  return name && QString::fromUtf8(name).startsWith(QLatin1String("Compare"));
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
  this->SliceVisibilityButton->setMenu(this->SliceModelMenu);
  this->LightBoxToolButton->setMenu(this->LightboxMenu);
  this->ShowReformatWidgetToolButton->setDefaultAction(this->actionShow_reformat_widget);
  this->EnableSlabReconstructionButton->setMenu(this->SlabReconstructionMenu);
  this->SliceCompositeButton->setMenu(this->CompositingMenu);
  this->SliceSpacingButton->setMenu(this->SliceSpacingMenu);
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
namespace
{
/// The largest single-precision value, the upper bound of the spacing and thickness boxes.
const double LargestSpinBoxValue = double(std::numeric_limits<float>::max());

ctkDoubleSpinBox* newDoubleSpinBox(QWidget* parent, double minimum, double maximum, double value)
{
  ctkDoubleSpinBox* spinBox = new ctkDoubleSpinBox(parent);
  spinBox->setRange(minimum, maximum);
  spinBox->setValue(value);
  return spinBox;
}

QSpinBox* newSpinBox(QWidget* parent, int minimum, int maximum, int value)
{
  QSpinBox* spinBox = new QSpinBox(parent);
  spinBox->setRange(minimum, maximum);
  spinBox->setSingleStep(1);
  spinBox->setValue(value);
  return spinBox;
}

/// Puts \a widgets side by side in a new submenu entry of \a menu.
QWidgetAction* addWidgetsAction(QMenu* menu, const QList<QWidget*>& widgets, bool noMargins = false)
{
  QWidget* holder = new QWidget(menu);
  QHBoxLayout* layout = new QHBoxLayout(holder);
  if (noMargins)
  {
    layout->setContentsMargins(0, 0, 0, 0);
  }
  for (QWidget* widget : widgets)
  {
    layout->addWidget(widget);
  }
  QWidgetAction* action = new QWidgetAction(menu);
  action->setDefaultWidget(holder);
  menu->addAction(action);
  return action;
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupLightboxMenu()
{
  this->LightboxMenu = new QMenu(tr("Lightbox view"), this->LightBoxToolButton);
  this->LightboxMenu->setObjectName("LightboxMenu");
  this->LightboxMenu->setIcon(QIcon(":/Icons/LayoutLightboxView.png"));
  QActionGroup* group = new QActionGroup(this->LightboxMenu);
  group->setExclusive(true);
  for (QAction* preset :
       { this->actionLightbox1x1_view, this->actionLightbox1x2_view, this->actionLightbox1x3_view,
         this->actionLightbox1x4_view, this->actionLightbox1x6_view, this->actionLightbox1x8_view,
         this->actionLightbox2x2_view, this->actionLightbox3x3_view, this->actionLightbox6x6_view })
  {
    this->LightboxMenu->addAction(preset);
    group->addAction(preset);
  }

  QMenu* customMenu = new QMenu(tr("Custom"), this->LightboxMenu);
  customMenu->setObjectName("customLightboxMenu");
  this->LightBoxRowsSpinBox = newSpinBox(customMenu, 1, 100, 1);
  this->LightBoxRowsSpinBox->setObjectName("LightBoxRowsSpinBox");
  this->LightBoxColumnsSpinBox = newSpinBox(customMenu, 1, 100, 1);
  this->LightBoxColumnsSpinBox->setObjectName("LightBoxColumnsSpinBox");
  QPushButton* applyButton = new QPushButton(tr("Apply"), customMenu);
  applyButton->setObjectName("LightBoxApplyButton");
  QObject::connect(applyButton, SIGNAL(clicked()), this, SLOT(applyCustomLightbox()));
  group->addAction(addWidgetsAction(
    customMenu, { this->LightBoxRowsSpinBox, this->LightBoxColumnsSpinBox, applyButton }));
  this->LightboxMenu->addMenu(customMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::applyCustomLightbox()
{
  Q_Q(qKivoSliceControllerWidget);
  q->setLightbox(this->LightBoxRowsSpinBox->value(), this->LightBoxColumnsSpinBox->value());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSliceSpacingMenu()
{
  Q_Q(qKivoSliceControllerWidget);
  this->SliceSpacingMenu = new QMenu(tr("Slice spacing mode"), this->SliceSpacingButton);
  this->SliceSpacingMenu->setObjectName("OrvexSpacingMenu");
  this->SliceSpacingMenu->setIcon(QIcon(":/Icons/OrvexAutomaticSliceSpacing.png"));
  this->SliceSpacingMenu->addAction(this->actionSliceSpacingModeAutomatic);

  QMenu* manualMenu = new QMenu(tr("Manual spacing"), this->SliceSpacingMenu);
  manualMenu->setObjectName("orvexSpacingManualMode");
  manualMenu->setIcon(QIcon(":/Icons/OrvexManualSliceSpacing.png"));
  this->SliceSpacingSpinBox = newDoubleSpinBox(manualMenu, 0.001, LargestSpinBoxValue, 1.0);
  this->SliceSpacingSpinBox->setObjectName("SliceSpacingSpinBox");
  this->SliceSpacingSpinBox->setDecimals(3);
  this->SliceSpacingSpinBox->setSingleStep(0.1);
  this->SliceSpacingSpinBox->setValue(1.0);
  QObject::connect(this->SliceSpacingSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceSpacing(double)));
  addWidgetsAction(manualMenu, { this->SliceSpacingSpinBox });
  this->SliceSpacingMenu->addMenu(manualMenu);

  QMenu* fovMenu = new QMenu(tr("Field of view"), this->SliceSpacingMenu);
  fovMenu->setObjectName("orvexFOVMenu");
  fovMenu->setIcon(QIcon(":/Icons/SlicesFieldOfView.png"));
  this->SliceFOVSpinBox = newDoubleSpinBox(fovMenu, 0.01, 10000.0, 250.0);
  this->SliceFOVSpinBox->setObjectName("SliceFOVSpinBox");
  QObject::connect(this->SliceFOVSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceFOV(double)));
  addWidgetsAction(fovMenu, { this->SliceFOVSpinBox }, true);
  this->SliceSpacingMenu->addMenu(fovMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSliceModelMenu()
{
  Q_Q(qKivoSliceControllerWidget);
  this->SliceModelMenu = new QMenu(tr("Slice model mode"), this->SliceVisibilityButton);
  this->SliceModelMenu->setIcon(QIcon(":/Icons/OrvexAutomaticSliceSpacing.png"));
  for (QAction* mode :
       { this->actionSliceModelModeVolumes, this->actionSliceModelMode2D,
         this->actionSliceModelMode2D_Volumes, this->actionSliceModelModeVolumes_2D })
  {
    this->SliceModelMenu->addAction(mode);
  }

  // Start values from the slice node when there already is one.
  vtkKivoSliceNode* sliceNode = q->kivoSliceNode();
  double extents[3] = { 256.0, 256.0, 0.0 };
  int dimensions[3] = { 256, 256, 0 };
  double origin[3] = { 0.0, 0.0, 0.0 };
  if (sliceNode)
  {
    sliceNode->GetUVWExtents(extents);
    sliceNode->GetUVWDimensions(dimensions);
    sliceNode->GetUVWOrigin(origin);
  }

  QMenu* fovMenu = new QMenu(tr("Manual FOV"), this->SliceModelMenu);
  this->SliceModelFOVXSpinBox = newDoubleSpinBox(fovMenu, 0.01, 10000.0, extents[0]);
  this->SliceModelFOVXSpinBox->setObjectName("SliceModelFOVXSpinBox");
  this->SliceModelFOVYSpinBox = newDoubleSpinBox(fovMenu, 0.01, 10000.0, extents[1]);
  this->SliceModelFOVYSpinBox->setObjectName("SliceModelFOVYSpinBox");
  QObject::connect(this->SliceModelFOVXSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelFOVX(double)));
  QObject::connect(this->SliceModelFOVYSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelFOVY(double)));
  addWidgetsAction(fovMenu, { this->SliceModelFOVXSpinBox, this->SliceModelFOVYSpinBox });

  QMenu* dimensionsMenu = new QMenu(tr("Manual Dimensions"), this->SliceModelMenu);
  this->SliceModelDimensionXSpinBox = newSpinBox(dimensionsMenu, 1, 2000, dimensions[0]);
  this->SliceModelDimensionXSpinBox->setObjectName("SliceModelDimensionXSpinBox");
  this->SliceModelDimensionYSpinBox = newSpinBox(dimensionsMenu, 1, 2000, dimensions[1]);
  this->SliceModelDimensionYSpinBox->setObjectName("SliceModelDimensionYSpinBox");
  QObject::connect(this->SliceModelDimensionXSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setSliceModelDimensionX(int)));
  QObject::connect(this->SliceModelDimensionYSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setSliceModelDimensionY(int)));
  addWidgetsAction(dimensionsMenu,
                   { this->SliceModelDimensionXSpinBox, this->SliceModelDimensionYSpinBox });

  QMenu* originMenu = new QMenu(tr("Manual Origin"), this->SliceModelMenu);
  this->SliceModelOriginXSpinBox = newDoubleSpinBox(originMenu, -1000.0, 1000.0, origin[0]);
  this->SliceModelOriginXSpinBox->setObjectName("SliceModelOriginXSpinBox");
  this->SliceModelOriginYSpinBox = newDoubleSpinBox(originMenu, -1000.0, 1000.0, origin[1]);
  this->SliceModelOriginYSpinBox->setObjectName("SliceModelOriginYSpinBox");
  QObject::connect(this->SliceModelOriginXSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelOriginX(double)));
  QObject::connect(this->SliceModelOriginYSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelOriginY(double)));
  addWidgetsAction(originMenu, { this->SliceModelOriginXSpinBox, this->SliceModelOriginYSpinBox });

  for (QMenu* submenu : { fovMenu, dimensionsMenu, originMenu })
  {
    this->SliceModelMenu->addMenu(submenu);
  }
}

//----------------------------------------------------------------------------
ctkSignalMapper* qKivoSliceControllerWidgetPrivate::mapChoices(QObject* parent,
                                                               const QList<QAction*>& actions,
                                                               const QList<int>& values,
                                                               const char* slot)
{
  Q_Q(qKivoSliceControllerWidget);
  ctkSignalMapper* mapper = new ctkSignalMapper(parent);
  QActionGroup* group = new QActionGroup(parent);
  group->setExclusive(true);
  for (int i = 0; i < actions.size() && i < values.size(); ++i)
  {
    mapper->setMapping(actions[i], values[i]);
    group->addAction(actions[i]);
  }
  QObject::connect(group, SIGNAL(triggered(QAction*)), mapper, SLOT(map(QAction*)));
  QObject::connect(mapper, SIGNAL(mapped(int)), q, slot);
  this->ChoiceGroups.insert(mapper, group);
  return mapper;
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::showChoice(ctkSignalMapper* mapper, int value)
{
  if (QAction* action = qobject_cast<QAction*>(mapper->mapping(value)))
  {
    action->setChecked(true);
    return;
  }
  // A value no action stands for leaves no earlier choice checked.
  QActionGroup* group = this->ChoiceGroups.value(mapper);
  if (QAction* checked = group ? group->checkedAction() : nullptr)
  {
    checked->setChecked(false);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupOrientationMarkerMenu()
{
  this->OrientationMarkerMenu = new QMenu(tr("Orientation marker"), this->PopupWidget);
  this->OrientationMarkerMenu->setObjectName("orientationMarkerMenu");
  const QList<QAction*> types = { this->actionOrientationMarkerTypeNone,
                                  this->actionOrientationMarkerTypeCube,
                                  this->actionOrientationMarkerTypeHuman,
                                  this->actionOrientationMarkerTypeAxes };
  const QList<QAction*> sizes = { this->actionOrientationMarkerSizeSmall,
                                  this->actionOrientationMarkerSizeMedium,
                                  this->actionOrientationMarkerSizeLarge };
  this->OrientationMarkerTypesMapper =
    this->mapChoices(this->PopupWidget, types, { 0, 1, 2, 3 }, SLOT(setOrientationMarkerType(int)));
  this->OrientationMarkerSizesMapper =
    this->mapChoices(this->PopupWidget, sizes, { 0, 1, 2 }, SLOT(setOrientationMarkerSize(int)));
  this->OrientationMarkerMenu->addActions(types);
  this->OrientationMarkerMenu->addSeparator();
  this->OrientationMarkerMenu->addActions(sizes);
  this->OrientationMarkerButton->setMenu(this->OrientationMarkerMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupRulerMenu()
{
  this->RulerMenu = new QMenu(tr("Ruler"), this->PopupWidget);
  this->RulerMenu->setObjectName("rulerMenu");
  const QList<QAction*> types = { this->actionRulerTypeNone, this->actionRulerTypeThin,
                                  this->actionRulerTypeThick };
  const QList<QAction*> colors = { this->actionRulerColorWhite, this->actionRulerColorBlack,
                                   this->actionRulerColorYellow };
  this->RulerTypesMapper =
    this->mapChoices(this->PopupWidget, types, { 0, 1, 2 }, SLOT(setRulerType(int)));
  this->RulerColorMapper =
    this->mapChoices(this->PopupWidget, colors, { 0, 1, 2 }, SLOT(setRulerColor(int)));
  this->RulerMenu->addActions(types);
  this->RulerMenu->addSeparator();
  this->RulerMenu->addActions(colors);
  this->RulerButton->setMenu(this->RulerMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSlabReconstructionMenu()
{
  Q_Q(qKivoSliceControllerWidget);
  this->SlabReconstructionMenu =
    new QMenu(tr("Thick slab reconstruction"), this->EnableSlabReconstructionButton);
  this->SlabReconstructionMenu->setObjectName("slabReconstructionMenu");
  this->SlabReconstructionMenu->addAction(this->actionEnable_slab_reconstruction_widget);
  this->SlabReconstructionMenu->addAction(this->actionSlabReconstructionInteractive);
  this->SlabReconstructionMenu->addSeparator();

  this->SlabReconstructionThicknessMenu =
    new QMenu(tr("Slab thickness"), this->EnableSlabReconstructionButton);
  this->SlabReconstructionThicknessMenu->setObjectName("orvexSpacingManualMode");
  this->SlabReconstructionThicknessSpinBox =
    newDoubleSpinBox(this->SlabReconstructionThicknessMenu, 1.0, LargestSpinBoxValue, 1.0);
  this->SlabReconstructionThicknessSpinBox->setObjectName("SlabReconstructionThicknessSpinBox");
  this->SlabReconstructionThicknessSpinBox->setDecimals(3);
  this->SlabReconstructionThicknessSpinBox->setSingleStep(0.1);
  this->SlabReconstructionThicknessSpinBox->setValue(1.0);
  QObject::connect(this->SlabReconstructionThicknessSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSlabReconstructionThickness(double)));
  addWidgetsAction(this->SlabReconstructionThicknessMenu,
                   { this->SlabReconstructionThicknessSpinBox });
  this->SlabReconstructionMenu->addMenu(this->SlabReconstructionThicknessMenu);
  this->SlabReconstructionMenu->addSeparator();

  const QList<QAction*> types = { this->actionSlabReconstructionMax,
                                  this->actionSlabReconstructionMin,
                                  this->actionSlabReconstructionMean,
                                  this->actionSlabReconstructionSum };
  this->SlabReconstructionTypesMapper = this->mapChoices(
    this->SlabReconstructionMenu, types, { 1, 0, 2, 3 }, SLOT(setSlabReconstructionType(int)));
  this->SlabReconstructionTypesGroup = types.first()->actionGroup();
  this->SlabReconstructionMenu->addActions(types);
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
  vtkKivoScene* scene = q->kivoScene();
  const char* unitID =
    this->SelectionNode && scene ? this->SelectionNode->GetUnitNodeID("length") : nullptr;
  vtkKivoUnitNode* unitNode =
    vtkKivoUnitNode::SafeDownCast(unitID ? scene->GetNodeByID(unitID) : nullptr);
  if (unitNode && this->SlabReconstructionThicknessSpinBox)
  {
    this->SlabReconstructionThicknessSpinBox->setSuffix(QString::fromLatin1(unitNode->GetSuffix()));
  }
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
  this->updateMenusFromKivoSliceNode(sliceNode);
}

//----------------------------------------------------------------------------
namespace
{
/// Sets \a value into \a control without running the slots of its signals.
template<class Control, class Value>
void showValue(Control* control, void (Control::*set)(Value), Value value)
{
  const QSignalBlocker blocker(control);
  (control->*set)(value);
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::updateMenusFromKivoSliceNode(vtkKivoSliceNode* sliceNode)
{
  // Thick slab. The checks and the thickness only show the node: their slots would save undo
  // states, reach the linked views and switch the application's thick slab interaction.
  const bool slab = sliceNode->GetSlabReconstructionEnabled();
  vtkKivoSliceDisplayNode* displayNode =
    this->SliceLogic ? this->SliceLogic->GetSliceDisplayNode() : nullptr;
  showValue<QAction, bool>(this->actionEnable_slab_reconstruction_widget, &QAction::setChecked,
                           slab);
  this->actionSlabReconstructionInteractive->setEnabled(slab);
  showValue<QAction, bool>(this->actionSlabReconstructionInteractive, &QAction::setChecked,
                           displayNode && displayNode->GetIntersectingThickSlabInteractive());
  this->SlabReconstructionThicknessMenu->setEnabled(slab);
  this->SlabReconstructionThicknessSpinBox->setEnabled(slab);
  showValue<ctkDoubleSpinBox, double>(this->SlabReconstructionThicknessSpinBox,
                                      &ctkDoubleSpinBox::setValue,
                                      sliceNode->GetSlabReconstructionThickness());
  this->SlabReconstructionTypesGroup->setEnabled(slab);

  // Spacing and field of view.
  const bool automatic =
    sliceNode->GetSliceSpacingMode() == vtkKivoSliceNode::AutomaticSliceSpacingMode;
  this->SliceSpacingButton->setIcon(QIcon(automatic ? ":/Icons/OrvexAutomaticSliceSpacing.png"
                                                    : ":/Icons/OrvexManualSliceSpacing.png"));
  showValue<QAction, bool>(this->actionSliceSpacingModeAutomatic, &QAction::setChecked, automatic);
  showValue<ctkDoubleSpinBox, double>(this->SliceSpacingSpinBox, &ctkDoubleSpinBox::setValue,
                                      sliceNode->GetPrescribedSliceSpacing()[2]);
  const double* fieldOfView = sliceNode->GetFieldOfView();
  showValue<ctkDoubleSpinBox, double>(this->SliceFOVSpinBox, &ctkDoubleSpinBox::setValue,
                                      std::min(fieldOfView[0], fieldOfView[1]));

  // Light box: the preset of the grid, none for another grid.
  const int rows = sliceNode->GetLayoutGridRows();
  const int columns = sliceNode->GetLayoutGridColumns();
  const struct
  {
    QAction* Action;
    int Rows;
    int Columns;
  } presets[] = { { this->actionLightbox1x1_view, 1, 1 }, { this->actionLightbox1x2_view, 1, 2 },
                  { this->actionLightbox1x3_view, 1, 3 }, { this->actionLightbox1x4_view, 1, 4 },
                  { this->actionLightbox1x6_view, 1, 6 }, { this->actionLightbox1x8_view, 1, 8 },
                  { this->actionLightbox2x2_view, 2, 2 }, { this->actionLightbox3x3_view, 3, 3 },
                  { this->actionLightbox6x6_view, 6, 6 } };
  for (const auto& preset : presets)
  {
    preset.Action->setChecked(preset.Rows == rows && preset.Columns == columns);
  }

  // Slice model.
  const int mode = sliceNode->GetSliceResolutionMode();
  const QList<QAction*> modes = { this->actionSliceModelModeVolumes, this->actionSliceModelMode2D,
                                  this->actionSliceModelMode2D_Volumes,
                                  this->actionSliceModelModeVolumes_2D };
  for (int i = 0; i < modes.size(); ++i)
  {
    modes[i]->setChecked(i == mode);
  }
  const double* extents = sliceNode->GetUVWExtents();
  const int* dimensions = sliceNode->GetUVWDimensions();
  const double* origin = sliceNode->GetUVWOrigin();
  showValue<ctkDoubleSpinBox, double>(this->SliceModelFOVXSpinBox, &ctkDoubleSpinBox::setValue,
                                      extents[0]);
  showValue<ctkDoubleSpinBox, double>(this->SliceModelFOVYSpinBox, &ctkDoubleSpinBox::setValue,
                                      extents[1]);
  showValue<QSpinBox, int>(this->SliceModelDimensionXSpinBox, &QSpinBox::setValue, dimensions[0]);
  showValue<QSpinBox, int>(this->SliceModelDimensionYSpinBox, &QSpinBox::setValue, dimensions[1]);
  showValue<ctkDoubleSpinBox, double>(this->SliceModelOriginXSpinBox, &ctkDoubleSpinBox::setValue,
                                      origin[0]);
  showValue<ctkDoubleSpinBox, double>(this->SliceModelOriginYSpinBox, &ctkDoubleSpinBox::setValue,
                                      origin[1]);

  // Choices.
  this->showChoice(this->OrientationMarkerTypesMapper, sliceNode->GetOrientationMarkerType());
  this->showChoice(this->OrientationMarkerSizesMapper, sliceNode->GetOrientationMarkerSize());
  this->showChoice(this->RulerTypesMapper, sliceNode->GetRulerType());
  this->showChoice(this->RulerColorMapper, sliceNode->GetRulerColor());
  this->showChoice(this->SlabReconstructionTypesMapper, sliceNode->GetSlabReconstructionType());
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
  return isCompareNode(this->kivoSliceNode());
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

//----------------------------------------------------------------------------
// Option menus

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::askLightboxQuestion(ctkMessageBox& box)
{
  box.exec();
}

//----------------------------------------------------------------------------
namespace
{
/// Whether the application runs its tests (application attribute 1001). The core application
/// keeps its attributes apart from Qt's own, whose store cannot hold that number, and shows
/// them on the application object as the dynamic property "TestingAttribute".
bool isTestingApplication()
{
  const QCoreApplication* application = QCoreApplication::instance();
  return application && application->property("TestingAttribute").toBool();
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightbox(int rows, int columns)
{
  Q_D(qKivoSliceControllerWidget);
  if (rows * columns != 1 && !isTestingApplication())
  {
    ctkMessageBox box;
    box.setWindowTitle(tr("Disable fiducials?"));
    box.setText(tr("Fiducials are disabled in light box mode. Press Continue to enter light box "
                   "mode without fiducials."));
    QPushButton* continueButton = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setIcon(QMessageBox::Question);
    box.setDontShowAgainVisible(true);
    box.setDontShowAgainSettingsKey("SliceController/AlwaysEnterLightBoxWithDisabledFiducials");
    this->askLightboxQuestion(box);
    if (box.clickedButton() != continueButton)
    {
      d->actionLightbox1x1_view->setChecked(true);
      return;
    }
  }

  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoSliceNode* ownNode = this->kivoSliceNode();
  const bool linkedCompare = this->isLinked() && this->isCompareView();
  forEachNode<vtkKivoSliceNode>(
    nodes,
    [&](vtkKivoSliceNode* node)
    {
      if (node != ownNode && !(linkedCompare && isCompareNode(node)))
      {
        return;
      }
      node->SetLayoutGrid(rows, columns);
      // The node's own logic sizes its panes for the view.
      for (int i = 0; d->SliceLogics && i < d->SliceLogics->GetNumberOfItems(); ++i)
      {
        vtkKivoSliceLogic* logic =
          vtkKivoSliceLogic::SafeDownCast(d->SliceLogics->GetItemAsObject(i));
        if (logic && logic->GetSliceNode() == node)
        {
          logic->ResizeSliceNode(d->ViewSize.width(), d->ViewSize.height());
          break;
        }
      }
    });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo1x1()
{
  this->setLightbox(1, 1);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo1x2()
{
  this->setLightbox(1, 2);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo1x3()
{
  this->setLightbox(1, 3);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo1x4()
{
  this->setLightbox(1, 4);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo1x6()
{
  this->setLightbox(1, 6);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo1x8()
{
  this->setLightbox(1, 8);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo2x2()
{
  this->setLightbox(2, 2);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo3x3()
{
  this->setLightbox(3, 3);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightboxTo6x6()
{
  this->setLightbox(6, 6);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceSpacingMode(bool automatic)
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode || !d->SliceCompositeNode || !d->SliceLogic)
  {
    return;
  }
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::SliceSpacingFlag);
  if (automatic)
  {
    sliceNode->SetSliceSpacingModeToAutomatic();
  }
  else
  {
    sliceNode->SetSliceSpacingModeToPrescribed();
  }
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceSpacing(double spacing)
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode || !d->SliceCompositeNode || !d->SliceLogic)
  {
    return;
  }
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::SliceSpacingFlag);
  sliceNode->SetSliceSpacingModeToPrescribed();
  double prescribed[3];
  sliceNode->GetPrescribedSliceSpacing(prescribed);
  prescribed[2] = spacing;
  sliceNode->SetPrescribedSliceSpacing(prescribed);
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceFOV(double fov)
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode)
  {
    return;
  }
  const double* fieldOfView = sliceNode->GetFieldOfView();
  if (std::fabs(std::min(fieldOfView[0], fieldOfView[1]) - fov) < 0.01)
  {
    return;
  }
  forOwnOrLinkedLogics(d->SliceLogic, d->SliceLogics, this->isLinked(),
                       [fov](vtkKivoSliceLogic* logic)
                       {
                         if (logic)
                         {
                           logic->FitFOVToBackground(fov);
                         }
                       });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelMode(int mode)
{
  if (vtkKivoSliceNode* sliceNode = this->kivoSliceNode())
  {
    sliceNode->SetSliceResolutionMode(mode);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelModeVolumes()
{
  this->setSliceModelMode(vtkKivoSliceNode::SliceResolutionMatchVolumes);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelMode2D()
{
  this->setSliceModelMode(vtkKivoSliceNode::SliceResolutionMatch2DView);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelMode2D_Volumes()
{
  this->setSliceModelMode(vtkKivoSliceNode::SliceFOVMatch2DViewSpacingMatchVolumes);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelModeVolumes_2D()
{
  this->setSliceModelMode(vtkKivoSliceNode::SliceFOVMatchVolumesSpacingMatch2DView);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelModeCustom()
{
  this->setSliceModelMode(vtkKivoSliceNode::SliceResolutionCustom);
}

//----------------------------------------------------------------------------
namespace
{
/// Replaces component \a index of a three-component field of \a sliceNode by \a value and
/// makes the slice model custom, unless the component is already within \a tolerance of it.
template<class T>
void setSliceModelComponent(vtkKivoSliceNode* sliceNode, void (vtkKivoSliceNode::*get)(T[3]),
                            void (vtkKivoSliceNode::*set)(const T*), int index, T value,
                            double tolerance)
{
  if (!sliceNode || index < 0 || index > 2)
  {
    return;
  }
  T components[3];
  (sliceNode->*get)(components);
  if (std::fabs(double(components[index]) - double(value)) < tolerance)
  {
    return;
  }
  components[index] = value;
  sliceNode->SetSliceResolutionMode(vtkKivoSliceNode::SliceResolutionCustom);
  (sliceNode->*set)(components);
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelFOV(int index, double fov)
{
  setSliceModelComponent<double>(this->kivoSliceNode(), &vtkKivoSliceNode::GetUVWExtents,
                                 &vtkKivoSliceNode::SetUVWExtents, index, fov, 0.01);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelFOVX(double fov)
{
  this->setSliceModelFOV(0, fov);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelFOVY(double fov)
{
  this->setSliceModelFOV(1, fov);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelOrigin(int index, double fov)
{
  setSliceModelComponent<double>(this->kivoSliceNode(), &vtkKivoSliceNode::GetUVWOrigin,
                                 &vtkKivoSliceNode::SetUVWOrigin, index, fov, 0.01);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelOriginX(double fov)
{
  this->setSliceModelOrigin(0, fov);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelOriginY(double fov)
{
  this->setSliceModelOrigin(1, fov);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelDimension(int index, int dim)
{
  // Whole numbers: only an equal value is already there.
  setSliceModelComponent<int>(this->kivoSliceNode(), &vtkKivoSliceNode::GetUVWDimensions,
                              &vtkKivoSliceNode::SetUVWDimensions, index, dim, 0.5);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelDimensionX(int dim)
{
  this->setSliceModelDimension(0, dim);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelDimensionY(int dim)
{
  this->setSliceModelDimension(1, dim);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setSliceNodesField(void (vtkKivoSliceNode::*set)(int),
                                                           int value)
{
  Q_Q(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes = this->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoSliceNode* ownNode = q->kivoSliceNode();
  forEachNode<vtkKivoSliceNode>(nodes,
                                [&](vtkKivoSliceNode* node)
                                {
                                  if (this->isOwnOrLinked(node, ownNode))
                                  {
                                    (node->*set)(value);
                                  }
                                });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setOrientationMarkerType(int type)
{
  Q_D(qKivoSliceControllerWidget);
  d->setSliceNodesField(&vtkKivoSliceNode::SetOrientationMarkerType, type);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setOrientationMarkerSize(int size)
{
  Q_D(qKivoSliceControllerWidget);
  d->setSliceNodesField(&vtkKivoSliceNode::SetOrientationMarkerSize, size);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setRulerType(int type)
{
  Q_D(qKivoSliceControllerWidget);
  d->setSliceNodesField(&vtkKivoSliceNode::SetRulerType, type);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setRulerColor(int color)
{
  Q_D(qKivoSliceControllerWidget);
  d->setSliceNodesField(&vtkKivoSliceNode::SetRulerColor, color);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSlabReconstructionType(int type)
{
  Q_D(qKivoSliceControllerWidget);
  d->setSliceNodesField(&vtkKivoSliceNode::SetSlabReconstructionType, type);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSlabReconstructionThickness(double thickness)
{
  Q_D(qKivoSliceControllerWidget);
  vtkKivoSliceNode* sliceNode = this->kivoSliceNode();
  if (!sliceNode || !d->SliceCompositeNode || !d->SliceLogic)
  {
    return;
  }
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::SlabReconstructionThicknessFlag);
  sliceNode->SetSlabReconstructionThickness(thickness);
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::showSlabReconstructionWidget(bool show)
{
  Q_D(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoApplicationLogic* applicationLogic = sliceViewsApplicationLogic();
  if (!applicationLogic)
  {
    return;
  }
  vtkKivoSliceNode* ownNode = this->kivoSliceNode();
  forEachNode<vtkKivoSliceNode>(nodes,
                                [&](vtkKivoSliceNode* node)
                                {
                                  if (!d->isOwnOrLinked(node, ownNode))
                                  {
                                    return;
                                  }
                                  vtkKivoSliceLogic* logic = applicationLogic->GetSliceLogic(node);
                                  vtkKivoSliceDisplayNode* displayNode =
                                    logic ? logic->GetSliceDisplayNode() : nullptr;
                                  if (displayNode)
                                  {
                                    displayNode->SetIntersectingThickSlabVisibility(show);
                                    node->SetSlabReconstructionEnabled(show);
                                  }
                                });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::toggleSlabReconstructionInteractive(bool interactive)
{
  if (vtkKivoApplicationLogic* applicationLogic = sliceViewsApplicationLogic())
  {
    applicationLogic->SetIntersectingSlicesEnabled(
      vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive, interactive);
  }
}

#include "moc_qKivoSliceControllerWidget.cpp"
