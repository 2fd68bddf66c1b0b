// The option menus of the slice controller's pop-up: light box, slice spacing and field of
// view, slice model, orientation marker, ruler and thick slab reconstruction, with their
// refresh from the slice node and their commands.

#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceControllerWidget_p.h"

#include "ctkDoubleSpinBox.h"
#include "ctkMessageBox.h"
#include "ctkPopupWidget.h"
#include "ctkSignalMapper.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QWidgetAction>

#include <vtkCollection.h>
#include <vtkKivoApplicationLogic.h>
#include <vtkKivoScene.h>
#include <vtkKivoSliceCompositeNode.h>
#include <vtkKivoSliceDisplayNode.h>
#include <vtkKivoSliceLogic.h>
#include <vtkKivoSliceNode.h>

#include <algorithm>
#include <cmath>
#include <limits>

//----------------------------------------------------------------------------
namespace
{
/// The largest single-precision value, the upper bound of the spacing and thickness boxes.
const double LargestSpinBoxValue = double(std::numeric_limits<float>::max());

// The box comes back with its start value already in place and nothing connected to it. The
// callers connect their slots afterwards, so building a menu never writes a value into a slice
// node.
ctkDoubleSpinBox* newDoubleSpinBox(QWidget* parent, double minimum, double maximum, double value)
{
  ctkDoubleSpinBox* spinBox = new ctkDoubleSpinBox(parent);
  // The range has to be set before the value, because a spin box clips a value to the range it has
  // at that moment. With the usual upper limit of 99.99 still in force, the field of view's start
  // value of 250 would be cut to 99.99.
  spinBox->setRange(minimum, maximum);
  spinBox->setValue(value);
  return spinBox;
}

// The whole-number counterpart of newDoubleSpinBox, used for the light box grid and the slice
// model dimensions. As there, a start value outside the range is clipped to the nearer limit and
// no slot runs yet.
QSpinBox* newSpinBox(QWidget* parent, int minimum, int maximum, int value)
{
  QSpinBox* spinBox = new QSpinBox(parent);
  // The range comes before the value here too: QSpinBox starts with the range 0 to 99, so a
  // dimension of 256 would become 99 if it were set first.
  spinBox->setRange(minimum, maximum);
  spinBox->setSingleStep(1);
  spinBox->setValue(value);
  return spinBox;
}

/// Puts \a widgets side by side in a new submenu entry of \a menu.
QWidgetAction* addWidgetsAction(QMenu* menu, const QList<QWidget*>& widgets, bool noMargins = false)
{
  // A menu takes actions, not widgets, so the widgets are laid out in a holder and the holder is
  // wrapped in a QWidgetAction that the menu can show as one entry.
  QWidget* holder = new QWidget(menu);
  QHBoxLayout* layout = new QHBoxLayout(holder);
  if (noMargins)
  {
    layout->setContentsMargins(0, 0, 0, 0);
  }
  for (QWidget* widget : widgets)
  {
    // The layout already belongs to the holder, so adding a widget makes the holder its parent.
    // The callers create the widgets as children of the menu, and from here on they live and die
    // with the holder instead.
    layout->addWidget(widget);
  }
  QWidgetAction* action = new QWidgetAction(menu);
  // The action takes ownership of the holder, and the menu owns the action, so the whole entry is
  // deleted together with the menu.
  action->setDefaultWidget(holder);
  menu->addAction(action);
  return action;
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupLightboxMenu()
{
  this->OptionMenus.LightboxMenu = new QMenu(tr("Lightbox view"), this->LightBoxToolButton);
  this->OptionMenus.LightboxMenu->setObjectName("LightboxMenu");
  this->OptionMenus.LightboxMenu->setIcon(QIcon(":/Icons/LayoutLightboxView.png"));
  QActionGroup* group = new QActionGroup(this->OptionMenus.LightboxMenu);
  // In an exclusive group, checking one preset unchecks the one checked before. A user cannot
  // uncheck the current preset by clicking it again, but updateMenusFromKivoSliceNode still can
  // through setChecked(false), which it needs for a grid without a preset.
  group->setExclusive(true);
  for (QAction* preset :
       { this->actionLightbox1x1_view, this->actionLightbox1x2_view, this->actionLightbox1x3_view,
         this->actionLightbox1x4_view, this->actionLightbox1x6_view, this->actionLightbox1x8_view,
         this->actionLightbox2x2_view, this->actionLightbox3x3_view, this->actionLightbox6x6_view })
  {
    this->OptionMenus.LightboxMenu->addAction(preset);
    group->addAction(preset);
  }

  QMenu* customMenu = new QMenu(tr("Custom"), this->OptionMenus.LightboxMenu);
  customMenu->setObjectName("customLightboxMenu");
  // Rows and columns are each limited to 1 to 100, so applyCustomLightbox never passes a zero or
  // negative count to setLightbox.
  this->OptionMenus.LightBoxRowsSpinBox = newSpinBox(customMenu, 1, 100, 1);
  this->OptionMenus.LightBoxRowsSpinBox->setObjectName("LightBoxRowsSpinBox");
  this->OptionMenus.LightBoxColumnsSpinBox = newSpinBox(customMenu, 1, 100, 1);
  this->OptionMenus.LightBoxColumnsSpinBox->setObjectName("LightBoxColumnsSpinBox");
  QPushButton* applyButton = new QPushButton(tr("Apply"), customMenu);
  applyButton->setObjectName("LightBoxApplyButton");
  // Only the button is connected. Changing the row or column box has no effect until Apply is
  // clicked, which lets the user set both numbers before the grid changes once.
  QObject::connect(applyButton, SIGNAL(clicked()), this, SLOT(applyCustomLightbox()));
  group->addAction(
    addWidgetsAction(customMenu, { this->OptionMenus.LightBoxRowsSpinBox,
                                   this->OptionMenus.LightBoxColumnsSpinBox, applyButton }));
  this->OptionMenus.LightboxMenu->addMenu(customMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::applyCustomLightbox()
{
  Q_Q(qKivoSliceControllerWidget);
  // A custom grid takes the same path as the presets, so it also brings up the question about
  // fiducials, unless both boxes are at 1.
  q->setLightbox(this->OptionMenus.LightBoxRowsSpinBox->value(),
                 this->OptionMenus.LightBoxColumnsSpinBox->value());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSliceSpacingMenu()
{
  Q_Q(qKivoSliceControllerWidget);
  this->OptionMenus.SliceSpacingMenu =
    new QMenu(tr("Slice spacing mode"), this->SliceSpacingButton);
  this->OptionMenus.SliceSpacingMenu->setObjectName("OrvexSpacingMenu");
  this->OptionMenus.SliceSpacingMenu->setIcon(QIcon(":/Icons/OrvexAutomaticSliceSpacing.png"));
  this->OptionMenus.SliceSpacingMenu->addAction(this->actionSliceSpacingModeAutomatic);

  QMenu* manualMenu = new QMenu(tr("Manual spacing"), this->OptionMenus.SliceSpacingMenu);
  manualMenu->setObjectName("orvexSpacingManualMode");
  manualMenu->setIcon(QIcon(":/Icons/OrvexManualSliceSpacing.png"));
  this->OptionMenus.SliceSpacingSpinBox =
    newDoubleSpinBox(manualMenu, 0.001, LargestSpinBoxValue, 1.0);
  this->OptionMenus.SliceSpacingSpinBox->setObjectName("SliceSpacingSpinBox");
  // Three decimals are needed for the lower limit of 0.001 to be shown and entered; with two it
  // would be rounded to 0.00.
  this->OptionMenus.SliceSpacingSpinBox->setDecimals(3);
  this->OptionMenus.SliceSpacingSpinBox->setSingleStep(0.1);
  this->OptionMenus.SliceSpacingSpinBox->setValue(1.0);
  // The connection comes after the start value, so that the 1.0 above does not reach the node.
  // Each later change of the box runs setSliceSpacing, which also moves the node from automatic to
  // prescribed spacing.
  QObject::connect(this->OptionMenus.SliceSpacingSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceSpacing(double)));
  addWidgetsAction(manualMenu, { this->OptionMenus.SliceSpacingSpinBox });
  this->OptionMenus.SliceSpacingMenu->addMenu(manualMenu);

  QMenu* fovMenu = new QMenu(tr("Field of view"), this->OptionMenus.SliceSpacingMenu);
  fovMenu->setObjectName("orvexFOVMenu");
  fovMenu->setIcon(QIcon(":/Icons/SlicesFieldOfView.png"));
  this->OptionMenus.SliceFOVSpinBox = newDoubleSpinBox(fovMenu, 0.01, 10000.0, 250.0);
  this->OptionMenus.SliceFOVSpinBox->setObjectName("SliceFOVSpinBox");
  // One number stands for the whole field of view: the box shows the smaller of the two in-plane
  // sizes, and setSliceFOV compares a new number with that same size.
  QObject::connect(this->OptionMenus.SliceFOVSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceFOV(double)));
  // The last argument removes the layout margins around the box, unlike in the other submenus.
  addWidgetsAction(fovMenu, { this->OptionMenus.SliceFOVSpinBox }, true);
  this->OptionMenus.SliceSpacingMenu->addMenu(fovMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSliceModelMenu()
{
  Q_Q(qKivoSliceControllerWidget);
  this->OptionMenus.SliceModelMenu = new QMenu(tr("Slice model mode"), this->SliceVisibilityButton);
  this->OptionMenus.SliceModelMenu->setIcon(QIcon(":/Icons/OrvexAutomaticSliceSpacing.png"));
  // The modes are added in the same order as in the list in updateMenusFromKivoSliceNode. There
  // the position decides which mode number an action stands for; here the order only decides how
  // the menu looks.
  for (QAction* mode :
       { this->actionSliceModelModeVolumes, this->actionSliceModelMode2D,
         this->actionSliceModelMode2D_Volumes, this->actionSliceModelModeVolumes_2D })
  {
    this->OptionMenus.SliceModelMenu->addAction(mode);
  }

  // Start values from the slice node when there already is one.
  vtkKivoSliceNode* sliceNode = q->kivoSliceNode();
  // These values serve when the menu is built before a slice node is set. Only the first two
  // components get a box; the third is there because the node's getters fill three.
  double extents[3] = { 256.0, 256.0, 0.0 };
  int dimensions[3] = { 256, 256, 0 };
  double origin[3] = { 0.0, 0.0, 0.0 };
  if (sliceNode)
  {
    sliceNode->GetUVWExtents(extents);
    sliceNode->GetUVWDimensions(dimensions);
    sliceNode->GetUVWOrigin(origin);
  }

  QMenu* fovMenu = new QMenu(tr("Manual FOV"), this->OptionMenus.SliceModelMenu);
  // The boxes clip what they are given, so an extent of 12000 would show as 10000. As the slots
  // are connected only after both boxes are filled, the clipped number is not written back to the
  // node.
  this->OptionMenus.SliceModelFOVXSpinBox = newDoubleSpinBox(fovMenu, 0.01, 10000.0, extents[0]);
  this->OptionMenus.SliceModelFOVXSpinBox->setObjectName("SliceModelFOVXSpinBox");
  this->OptionMenus.SliceModelFOVYSpinBox = newDoubleSpinBox(fovMenu, 0.01, 10000.0, extents[1]);
  this->OptionMenus.SliceModelFOVYSpinBox->setObjectName("SliceModelFOVYSpinBox");
  QObject::connect(this->OptionMenus.SliceModelFOVXSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelFOVX(double)));
  QObject::connect(this->OptionMenus.SliceModelFOVYSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelFOVY(double)));
  addWidgetsAction(
    fovMenu, { this->OptionMenus.SliceModelFOVXSpinBox, this->OptionMenus.SliceModelFOVYSpinBox });

  QMenu* dimensionsMenu = new QMenu(tr("Manual Dimensions"), this->OptionMenus.SliceModelMenu);
  // A dimension box holds 1 to 2000. A larger dimension in the node is shown as 2000 but stays as
  // it is in the node until the user changes the box.
  this->OptionMenus.SliceModelDimensionXSpinBox =
    newSpinBox(dimensionsMenu, 1, 2000, dimensions[0]);
  this->OptionMenus.SliceModelDimensionXSpinBox->setObjectName("SliceModelDimensionXSpinBox");
  this->OptionMenus.SliceModelDimensionYSpinBox =
    newSpinBox(dimensionsMenu, 1, 2000, dimensions[1]);
  this->OptionMenus.SliceModelDimensionYSpinBox->setObjectName("SliceModelDimensionYSpinBox");
  QObject::connect(this->OptionMenus.SliceModelDimensionXSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setSliceModelDimensionX(int)));
  QObject::connect(this->OptionMenus.SliceModelDimensionYSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setSliceModelDimensionY(int)));
  addWidgetsAction(dimensionsMenu, { this->OptionMenus.SliceModelDimensionXSpinBox,
                                     this->OptionMenus.SliceModelDimensionYSpinBox });

  QMenu* originMenu = new QMenu(tr("Manual Origin"), this->OptionMenus.SliceModelMenu);
  // The origin may be negative, so its range runs from -1000 to 1000, while the extents and
  // dimensions must stay above zero.
  this->OptionMenus.SliceModelOriginXSpinBox =
    newDoubleSpinBox(originMenu, -1000.0, 1000.0, origin[0]);
  this->OptionMenus.SliceModelOriginXSpinBox->setObjectName("SliceModelOriginXSpinBox");
  this->OptionMenus.SliceModelOriginYSpinBox =
    newDoubleSpinBox(originMenu, -1000.0, 1000.0, origin[1]);
  this->OptionMenus.SliceModelOriginYSpinBox->setObjectName("SliceModelOriginYSpinBox");
  QObject::connect(this->OptionMenus.SliceModelOriginXSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelOriginX(double)));
  QObject::connect(this->OptionMenus.SliceModelOriginYSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceModelOriginY(double)));
  addWidgetsAction(originMenu, { this->OptionMenus.SliceModelOriginXSpinBox,
                                 this->OptionMenus.SliceModelOriginYSpinBox });

  // The submenus are added last and so appear below the four modes, in the order field of view,
  // dimensions, origin.
  for (QMenu* submenu : { fovMenu, dimensionsMenu, originMenu })
  {
    this->OptionMenus.SliceModelMenu->addMenu(submenu);
  }
}

//----------------------------------------------------------------------------
ctkSignalMapper* qKivoSliceControllerWidgetPrivate::mapChoices(QObject* parent,
                                                               const QList<QAction*>& actions,
                                                               const QList<int>& values,
                                                               const char* slot)
{
  // Turns a set of actions into one choice among numbers. A click travels from the group's
  // triggered signal to the mapper, which looks up the number of the action and emits mapped(int),
  // which runs the given slot of the public widget. The mapper and the group belong to the given
  // parent, and showChoice uses the same mapper in the other direction, from number to action.
  Q_Q(qKivoSliceControllerWidget);
  ctkSignalMapper* mapper = new ctkSignalMapper(parent);
  QActionGroup* group = new QActionGroup(parent);
  group->setExclusive(true);
  // Action and value are paired by position. The loop ends with the shorter list, so an action
  // without a value gets neither a mapping nor a place in the group, and a click on it does not
  // reach the slot.
  for (int i = 0; i < actions.size() && i < values.size(); ++i)
  {
    mapper->setMapping(actions[i], values[i]);
    group->addAction(actions[i]);
  }
  // The group's triggered signal comes from a click or a trigger() call, not from setChecked. That
  // is why showChoice can check an action to show the node's value without running the slot and
  // writing the value back.
  QObject::connect(group, SIGNAL(triggered(QAction*)), mapper, SLOT(map(QAction*)));
  QObject::connect(mapper, SIGNAL(mapped(int)), q, slot);
  // The mapper has no knowledge of the group, so the pair is kept here. showChoice needs the group
  // to find the checked action when a value has no action of its own.
  this->OptionMenus.ChoiceGroups.insert(mapper, group);
  return mapper;
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::showChoice(ctkSignalMapper* mapper, int value)
{
  // Looks up the action by its number, the reverse of what a click does. Checking it unchecks the
  // earlier choice through the exclusive group. The mapper must exist, so the menu's set-up
  // function has to run before the first refresh.
  if (QAction* action = qobject_cast<QAction*>(mapper->mapping(value)))
  {
    action->setChecked(true);
    return;
  }
  // A value no action stands for leaves no earlier choice checked.
  QActionGroup* group = this->OptionMenus.ChoiceGroups.value(mapper);
  // The group may be missing from the table or may have nothing checked; in both cases there is
  // nothing to clear.
  if (QAction* checked = group ? group->checkedAction() : nullptr)
  {
    // An exclusive group keeps a user from unchecking the current action, but a direct
    // setChecked(false) does work and leaves the group without a checked action.
    checked->setChecked(false);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupOrientationMarkerMenu()
{
  this->OptionMenus.OrientationMarkerMenu = new QMenu(tr("Orientation marker"), this->PopupWidget);
  this->OptionMenus.OrientationMarkerMenu->setObjectName("orientationMarkerMenu");
  // Type and size are two separate choices in one menu. Each list gets its own mapper and
  // exclusive group, so picking a size leaves the checked type alone.
  const QList<QAction*> types = { this->actionOrientationMarkerTypeNone,
                                  this->actionOrientationMarkerTypeCube,
                                  this->actionOrientationMarkerTypeHuman,
                                  this->actionOrientationMarkerTypeAxes };
  const QList<QAction*> sizes = { this->actionOrientationMarkerSizeSmall,
                                  this->actionOrientationMarkerSizeMedium,
                                  this->actionOrientationMarkerSizeLarge };
  // The numbers are handed to the slice node unchanged when an action is picked and are compared
  // with the node's value on refresh. Each must therefore equal the node's number for that type:
  // the second action, the cube, stands for 1.
  this->OptionMenus.OrientationMarkerTypesMapper =
    this->mapChoices(this->PopupWidget, types, { 0, 1, 2, 3 }, SLOT(setOrientationMarkerType(int)));
  this->OptionMenus.OrientationMarkerSizesMapper =
    this->mapChoices(this->PopupWidget, sizes, { 0, 1, 2 }, SLOT(setOrientationMarkerSize(int)));
  this->OptionMenus.OrientationMarkerMenu->addActions(types);
  this->OptionMenus.OrientationMarkerMenu->addSeparator();
  this->OptionMenus.OrientationMarkerMenu->addActions(sizes);
  // The button only shows the menu and does not take ownership of it. The menu is deleted with the
  // pop-up widget, its parent.
  this->OrientationMarkerButton->setMenu(this->OptionMenus.OrientationMarkerMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupRulerMenu()
{
  this->OptionMenus.RulerMenu = new QMenu(tr("Ruler"), this->PopupWidget);
  this->OptionMenus.RulerMenu->setObjectName("rulerMenu");
  const QList<QAction*> types = { this->actionRulerTypeNone, this->actionRulerTypeThin,
                                  this->actionRulerTypeThick };
  const QList<QAction*> colors = { this->actionRulerColorWhite, this->actionRulerColorBlack,
                                   this->actionRulerColorYellow };
  // As with the orientation marker, type and color are independent groups, and the position of
  // each action in its list fixes the number that goes to the node: the thick ruler is third and
  // stands for 2.
  this->OptionMenus.RulerTypesMapper =
    this->mapChoices(this->PopupWidget, types, { 0, 1, 2 }, SLOT(setRulerType(int)));
  this->OptionMenus.RulerColorMapper =
    this->mapChoices(this->PopupWidget, colors, { 0, 1, 2 }, SLOT(setRulerColor(int)));
  this->OptionMenus.RulerMenu->addActions(types);
  this->OptionMenus.RulerMenu->addSeparator();
  this->OptionMenus.RulerMenu->addActions(colors);
  this->RulerButton->setMenu(this->OptionMenus.RulerMenu);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidgetPrivate::setupSlabReconstructionMenu()
{
  Q_Q(qKivoSliceControllerWidget);
  this->OptionMenus.SlabReconstructionMenu =
    new QMenu(tr("Thick slab reconstruction"), this->EnableSlabReconstructionButton);
  this->OptionMenus.SlabReconstructionMenu->setObjectName("slabReconstructionMenu");
  this->OptionMenus.SlabReconstructionMenu->addAction(
    this->actionEnable_slab_reconstruction_widget);
  this->OptionMenus.SlabReconstructionMenu->addAction(this->actionSlabReconstructionInteractive);
  this->OptionMenus.SlabReconstructionMenu->addSeparator();

  // The thickness has a submenu of its own, kept as a member because the refresh enables and
  // disables it together with the spin box inside.
  this->OptionMenus.SlabReconstructionThicknessMenu =
    new QMenu(tr("Slab thickness"), this->EnableSlabReconstructionButton);
  this->OptionMenus.SlabReconstructionThicknessMenu->setObjectName("orvexSpacingManualMode");
  // The thickness cannot go below 1.0 in this box. A thinner slab in the node is shown as 1.0, and
  // the node keeps its value because the refresh runs with the box's signals blocked.
  this->OptionMenus.SlabReconstructionThicknessSpinBox = newDoubleSpinBox(
    this->OptionMenus.SlabReconstructionThicknessMenu, 1.0, LargestSpinBoxValue, 1.0);
  this->OptionMenus.SlabReconstructionThicknessSpinBox->setObjectName(
    "SlabReconstructionThicknessSpinBox");
  this->OptionMenus.SlabReconstructionThicknessSpinBox->setDecimals(3);
  this->OptionMenus.SlabReconstructionThicknessSpinBox->setSingleStep(0.1);
  this->OptionMenus.SlabReconstructionThicknessSpinBox->setValue(1.0);
  // The slot is connected after the start value of 1.0 is in place, so setting up the menu does
  // not change the thickness stored in the node.
  QObject::connect(this->OptionMenus.SlabReconstructionThicknessSpinBox,
                   SIGNAL(valueChanged(double)), q, SLOT(setSlabReconstructionThickness(double)));
  addWidgetsAction(this->OptionMenus.SlabReconstructionThicknessMenu,
                   { this->OptionMenus.SlabReconstructionThicknessSpinBox });
  this->OptionMenus.SlabReconstructionMenu->addMenu(
    this->OptionMenus.SlabReconstructionThicknessMenu);
  this->OptionMenus.SlabReconstructionMenu->addSeparator();

  const QList<QAction*> types = { this->actionSlabReconstructionMax,
                                  this->actionSlabReconstructionMin,
                                  this->actionSlabReconstructionMean,
                                  this->actionSlabReconstructionSum };
  // The menu order differs from the node's numbering here: maximum comes first but stands for 1,
  // and minimum comes second and stands for 0. Picking the first entry thus calls
  // setSlabReconstructionType(1). When an entry is moved or added, both lists must change in step.
  this->OptionMenus.SlabReconstructionTypesMapper =
    this->mapChoices(this->OptionMenus.SlabReconstructionMenu, types, { 1, 0, 2, 3 },
                     SLOT(setSlabReconstructionType(int)));
  // mapChoices returns the mapper, not the group, so the group is fetched through one of its
  // actions. This has to follow the mapChoices call, which puts the actions into the group. The
  // refresh uses it to enable or disable all four types with one call.
  this->OptionMenus.SlabReconstructionTypesGroup = types.first()->actionGroup();
  this->OptionMenus.SlabReconstructionMenu->addActions(types);
}

//----------------------------------------------------------------------------
namespace
{
/// Sets \a value into \a control without running the slots of its signals.
template<class Control, class Value>
void showValue(Control* control, void (Control::*set)(Value), Value value)
{
  // The blocker lasts until the function returns and then puts back the earlier blocking state, so
  // nested use is possible. The type arguments are written out at the calls because the setter and
  // the value would otherwise each have to yield the same type.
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
  // The slice node is used without a null check, and so are the menus, boxes and mappers. A caller
  // must pass a valid node and must have run the set-up functions first. The display node, by
  // contrast, may be missing, for example while there is no slice logic.
  vtkKivoSliceDisplayNode* displayNode =
    this->SliceLogic ? this->SliceLogic->GetSliceDisplayNode() : nullptr;
  showValue<QAction, bool>(this->actionEnable_slab_reconstruction_widget, &QAction::setChecked,
                           slab);
  // Interaction, thickness and reconstruction type make sense only for an enabled slab, so they
  // are greyed out otherwise. They still show the node's values while they are disabled.
  this->actionSlabReconstructionInteractive->setEnabled(slab);
  // Without a display node the expression is false and the action is shown unchecked.
  showValue<QAction, bool>(this->actionSlabReconstructionInteractive, &QAction::setChecked,
                           displayNode && displayNode->GetIntersectingThickSlabInteractive());
  this->OptionMenus.SlabReconstructionThicknessMenu->setEnabled(slab);
  this->OptionMenus.SlabReconstructionThicknessSpinBox->setEnabled(slab);
  showValue<ctkDoubleSpinBox, double>(this->OptionMenus.SlabReconstructionThicknessSpinBox,
                                      &ctkDoubleSpinBox::setValue,
                                      sliceNode->GetSlabReconstructionThickness());
  this->OptionMenus.SlabReconstructionTypesGroup->setEnabled(slab);

  // Spacing and field of view.
  const bool automatic =
    sliceNode->GetSliceSpacingMode() == vtkKivoSliceNode::AutomaticSliceSpacingMode;
  this->SliceSpacingButton->setIcon(QIcon(automatic ? ":/Icons/OrvexAutomaticSliceSpacing.png"
                                                    : ":/Icons/OrvexManualSliceSpacing.png"));
  showValue<QAction, bool>(this->actionSliceSpacingModeAutomatic, &QAction::setChecked, automatic);
  // Component 2 is the spacing between slices, the same component that setSliceSpacing writes.
  // Without the blocked signals, showing it would run that slot and turn automatic spacing into
  // prescribed spacing.
  showValue<ctkDoubleSpinBox, double>(this->OptionMenus.SliceSpacingSpinBox,
                                      &ctkDoubleSpinBox::setValue,
                                      sliceNode->GetPrescribedSliceSpacing()[2]);
  const double* fieldOfView = sliceNode->GetFieldOfView();
  // The box shows the smaller in-plane size: a field of view of 300 by 250 gives 250. setSliceFOV
  // uses the same minimum, so entering the shown number again changes nothing.
  showValue<ctkDoubleSpinBox, double>(this->OptionMenus.SliceFOVSpinBox,
                                      &ctkDoubleSpinBox::setValue,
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
  // Rows and columns must both match. A grid of 2 by 2 checks only its own preset, while 2 by 3 or
  // 6 by 1 leaves all nine unchecked.
  for (const auto& preset : presets)
  {
    preset.Action->setChecked(preset.Rows == rows && preset.Columns == columns);
  }

  // Slice model.
  const int mode = sliceNode->GetSliceResolutionMode();
  const QList<QAction*> modes = { this->actionSliceModelModeVolumes, this->actionSliceModelMode2D,
                                  this->actionSliceModelMode2D_Volumes,
                                  this->actionSliceModelModeVolumes_2D };
  // The position in the list is compared with the node's mode number, so the list must follow the
  // numbering of the modes. A mode outside 0 to 3 leaves all four actions unchecked.
  for (int i = 0; i < modes.size(); ++i)
  {
    modes[i]->setChecked(i == mode);
  }
  const double* extents = sliceNode->GetUVWExtents();
  const int* dimensions = sliceNode->GetUVWDimensions();
  const double* origin = sliceNode->GetUVWOrigin();
  // Blocking matters most where the box clips. An extent of 12000 is shown as 10000; if the slot
  // ran, setSliceModelFOVX would find a difference of 2000, write 10000 to the node and make the
  // slice model custom just because the menu was refreshed.
  showValue<ctkDoubleSpinBox, double>(this->OptionMenus.SliceModelFOVXSpinBox,
                                      &ctkDoubleSpinBox::setValue, extents[0]);
  showValue<ctkDoubleSpinBox, double>(this->OptionMenus.SliceModelFOVYSpinBox,
                                      &ctkDoubleSpinBox::setValue, extents[1]);
  // The dimension boxes clip to 1 to 2000, and their slots would also make the slice model custom,
  // so they are filled with signals blocked as well.
  showValue<QSpinBox, int>(this->OptionMenus.SliceModelDimensionXSpinBox, &QSpinBox::setValue,
                           dimensions[0]);
  showValue<QSpinBox, int>(this->OptionMenus.SliceModelDimensionYSpinBox, &QSpinBox::setValue,
                           dimensions[1]);
  showValue<ctkDoubleSpinBox, double>(this->OptionMenus.SliceModelOriginXSpinBox,
                                      &ctkDoubleSpinBox::setValue, origin[0]);
  showValue<ctkDoubleSpinBox, double>(this->OptionMenus.SliceModelOriginYSpinBox,
                                      &ctkDoubleSpinBox::setValue, origin[1]);

  // Choices.
  this->showChoice(this->OptionMenus.OrientationMarkerTypesMapper,
                   sliceNode->GetOrientationMarkerType());
  this->showChoice(this->OptionMenus.OrientationMarkerSizesMapper,
                   sliceNode->GetOrientationMarkerSize());
  this->showChoice(this->OptionMenus.RulerTypesMapper, sliceNode->GetRulerType());
  this->showChoice(this->OptionMenus.RulerColorMapper, sliceNode->GetRulerColor());
  // The mapper translates the node's number back to its action, so a type of 1 checks the maximum
  // entry although it is the first in the menu.
  this->showChoice(this->OptionMenus.SlabReconstructionTypesMapper,
                   sliceNode->GetSlabReconstructionType());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::askLightboxQuestion(ctkMessageBox& box)
{
  // Runs the box modally and returns no answer. setLightbox keeps the box and reads from it which
  // button was clicked.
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
  // Before the application object exists, or when the property was never set, the result is false.
  // setLightbox then treats the run as a normal one and asks its question.
  return application && application->property("TestingAttribute").toBool();
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setLightbox(int rows, int columns)
{
  Q_D(qKivoSliceControllerWidget);
  // The question is asked only for more than one pane: 1 by 1 gives a product of 1 and goes
  // straight on. In a test run it is skipped, since nobody would be there to close a modal box.
  if (rows * columns != 1 && !isTestingApplication())
  {
    ctkMessageBox box;
    box.setWindowTitle(tr("Disable fiducials?"));
    box.setText(tr("Fiducials are disabled in light box mode. Press Continue to enter light box "
                   "mode without fiducials."));
    // The box owns the button. The pointer is kept only to compare it with the clicked button
    // while the box is still alive.
    QPushButton* continueButton = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setIcon(QMessageBox::Question);
    box.setDontShowAgainVisible(true);
    // The answer to "don't show again" is stored in the settings under this key, so a different
    // key would bring the question back for users who had turned it off.
    box.setDontShowAgainSettingsKey("SliceController/AlwaysEnterLightBoxWithDisabledFiducials");
    this->askLightboxQuestion(box);
    // Anything other than Continue, including Cancel and the Escape key, leaves here. No undo
    // state has been saved and no node has been touched at this point.
    if (box.clickedButton() != continueButton)
    {
      d->actionLightbox1x1_view->setChecked(true);
      return;
    }
  }

  // The undo state is saved after the question, so a cancelled change leaves none behind, and
  // before the first node is changed, so that undo brings back the old grid.
  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoSliceNode* ownNode = this->kivoSliceNode();
  // Linking alone does not spread the grid. This view must be linked and be a compare view as
  // well, and then only other compare nodes follow.
  const bool linkedCompare = this->isLinked() && this->isCompareView();
  qKivoSliceControllerWidgetPrivate::forEachNode<vtkKivoSliceNode>(
    nodes,
    [&](vtkKivoSliceNode* node)
    {
      // Skips each node that is neither this widget's own nor a compare node reached through the
      // link. In an unlinked view this leaves just the own node.
      if (node != ownNode &&
          !(linkedCompare && qKivoSliceControllerWidgetPrivate::isCompareNode(node)))
      {
        return;
      }
      // The grid is set before the resize below, because the size of a pane depends on how many
      // panes share the view.
      node->SetLayoutGrid(rows, columns);
      // The node's own logic sizes its panes for the view.
      for (int i = 0; d->SliceLogics && i < d->SliceLogics->GetNumberOfItems(); ++i)
      {
        // The logic is found by comparing slice nodes, and the search stops at the first match. A
        // node without a logic in the list, or a missing list, still gets its new grid but is not
        // resized here. The size passed is this widget's view size, also for linked compare nodes.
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
  // The preset slots take no arguments and differ only in the grid they pass. This is the one
  // preset that never brings up the question, as its product of rows and columns is 1.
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
  // The composite node and the logic are required as well as the slice node. If one is missing,
  // nothing changes, rather than the mode being set outside an interaction.
  if (!sliceNode || !d->SliceCompositeNode || !d->SliceLogic)
  {
    return;
  }
  // The change has to lie between the start and end calls, with a flag that tells the logic which
  // property of the slice node is changing.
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
  // Entering a spacing by hand also selects prescribed mode, so the number takes effect even if
  // the node was in automatic mode.
  sliceNode->SetSliceSpacingModeToPrescribed();
  double prescribed[3];
  // All three components are read first so that the in-plane ones survive. With a stored spacing
  // of 1, 1, 1 and a new value of 2.5, the node gets 1, 1, 2.5.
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
  // Differences below 0.01 count as no change. With a field of view of 250.004 and a box showing
  // 250.00, the difference is 0.004 and the view is not fitted again because of rounding.
  if (std::fabs(std::min(fieldOfView[0], fieldOfView[1]) - fov) < 0.01)
  {
    return;
  }
  // The early return above looks only at the own node. Once the value differs there, it is applied
  // through each logic in the list, whether its own field of view already matches or not. Empty
  // entries are skipped.
  for (vtkKivoSliceLogic* logic : d->ownOrLinkedLogics())
  {
    if (logic)
    {
      logic->FitFOVToBackground(fov);
    }
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelMode(int mode)
{
  // Only the widget's own node is changed. Unlike setSliceNodesField, this saves no undo state and
  // does not reach linked views, and without a node it does nothing.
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
  // Selects the mode that setSliceModelComponent also sets when a field of view, dimension or
  // origin is entered by hand.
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
  // A missing node or an index outside 0 to 2 is ignored, which also keeps the array access below
  // within bounds.
  if (!sliceNode || index < 0 || index > 2)
  {
    return;
  }
  // A local copy is read, changed in one place and written back whole, so the other two components
  // keep their values. With extents of 256, 256, 0, index 0 and a value of 300, the node receives
  // 300, 256, 0.
  T components[3];
  (sliceNode->*get)(components);
  // The comparison is made in double precision for both element types. This return comes before
  // the mode is touched, so entering the value already stored does not turn the slice model into a
  // custom one.
  if (std::fabs(double(components[index]) - double(value)) < tolerance)
  {
    return;
  }
  components[index] = value;
  // The mode is switched before the new components are written, so the node is already in custom
  // mode when they arrive.
  sliceNode->SetSliceResolutionMode(vtkKivoSliceNode::SliceResolutionCustom);
  (sliceNode->*set)(components);
}
} // namespace

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::setSliceModelFOV(int index, double fov)
{
  // The component is an extent of the slice model, not the field of view that setSliceFOV handles.
  // An extent of 256.004 and an entered 256.00 differ by less than the tolerance of 0.01, so the
  // node and its mode stay unchanged.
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
  // Despite its name, the argument is an origin coordinate here and may be negative. The same
  // tolerance of 0.01 applies as for the extents.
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
  // Index 0 replaces the first dimension only. A step of the box from 256 to 257 is a difference
  // of 1, above the tolerance of 0.5, so it is written and makes the slice model custom.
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
  // The undo state is saved before the first setter runs, so that undo returns to the values from
  // before the click. The returned collection is also what the loop goes through.
  vtkSmartPointer<vtkCollection> nodes = this->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoSliceNode* ownNode = q->kivoSliceNode();
  qKivoSliceControllerWidgetPrivate::forEachNode<vtkKivoSliceNode>(
    nodes,
    [&](vtkKivoSliceNode* node)
    {
      // Of the slice nodes in the collection, only the own node and those linked to it get the
      // value. The setter is passed in as a member pointer, so the orientation marker, ruler and
      // slab type commands share this one rule.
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
  // The number arrives from the menu through mapChoices, or from another caller, and goes to the
  // node without a range check here.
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
  // The numbers are those given to mapChoices for this menu: 0 for minimum, 1 for maximum, 2 for
  // mean and 3 for sum.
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
  // The thickness goes through the slice logic's interaction with its own flag, as the slice
  // spacing does, and not through setSliceNodesField. No undo state is saved here, although the
  // box calls this for each change of its value.
  d->SliceLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::SlabReconstructionThicknessFlag);
  sliceNode->SetSlabReconstructionThickness(thickness);
  d->SliceLogic->EndSliceNodeInteraction();
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::showSlabReconstructionWidget(bool show)
{
  Q_D(qKivoSliceControllerWidget);
  vtkSmartPointer<vtkCollection> nodes = d->saveNodesForUndo("vtkKivoSliceNode");
  vtkKivoApplicationLogic* applicationLogic =
    qKivoSliceControllerWidgetPrivate::sliceViewsApplicationLogic();
  // Without the application logic there is no way to reach the display nodes, so no slab is
  // switched, although the undo state has already been saved.
  if (!applicationLogic)
  {
    return;
  }
  vtkKivoSliceNode* ownNode = this->kivoSliceNode();
  qKivoSliceControllerWidgetPrivate::forEachNode<vtkKivoSliceNode>(
    nodes,
    [&](vtkKivoSliceNode* node)
    {
      if (!d->isOwnOrLinked(node, ownNode))
      {
        return;
      }
      // The logic is looked up per node in the application logic, since a linked node belongs to
      // another view with its own logic and display node.
      vtkKivoSliceLogic* logic = applicationLogic->GetSliceLogic(node);
      vtkKivoSliceDisplayNode* displayNode = logic ? logic->GetSliceDisplayNode() : nullptr;
      if (displayNode)
      {
        // Slab display and reconstruction are switched together. A node without a logic or display
        // node gets neither, so the two settings are not set apart from each other here. The menu
        // later reads its check from the reconstruction flag of the slice node.
        displayNode->SetIntersectingThickSlabVisibility(show);
        node->SetSlabReconstructionEnabled(show);
      }
    });
}

//----------------------------------------------------------------------------
void qKivoSliceControllerWidget::toggleSlabReconstructionInteractive(bool interactive)
{
  // This setting goes to the application logic and not to a slice node, so it is not limited to
  // the own or linked views and saves no undo state. Without an application logic the call does
  // nothing.
  if (vtkKivoApplicationLogic* applicationLogic =
        qKivoSliceControllerWidgetPrivate::sliceViewsApplicationLogic())
  {
    applicationLogic->SetIntersectingSlicesEnabled(
      vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive, interactive);
  }
}
