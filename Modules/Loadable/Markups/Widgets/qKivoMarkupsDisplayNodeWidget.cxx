/*
 * Two-way binding between a form of controls and one markups display node. A control's signal runs
 * a slot that writes the matching property to the node; the node's modified event then runs
 * updateWidgetFromKivo(), which reloads the controls with their signals blocked, so the loop ends
 * there. The setters that take a markups node or a generic node all end in
 * setKivoMarkupsDisplayNode(), which moves the observer and hands the node to the nested widgets.
 * The private class builds the form and its connections once in init(), while no node is set, and
 * the widget stays disabled until a node arrives.
 */
#include "qKivoMarkupsDisplayNodeWidget.h"

#include "ui_qKivoMarkupsDisplayNodeWidget.h"

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"

#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkWeakPointer.h>

namespace
{
/// Sets a slider with its signals blocked, first raising its maximum to the value.
void showRaisingMaximum(ctkSliderWidget* slider, double value)
{
  // The blocker covers the range change as well as the value, since either can emit valueChanged
  // and would write to the node.
  const QSignalBlocker blocker(slider);
  // Without the raise the slider would clamp: with a maximum of 10, a value of 15 would be shown
  // as 10. Here the maximum becomes 15 first. It is not lowered again for a later node with
  // smaller values.
  if (value > slider->maximum())
  {
    slider->setMaximum(value);
  }
  slider->setValue(value);
}

// Fits check boxes and checkable push buttons alike, and takes int or bool flags. As toggled() is
// not emitted, a caller whose layout depends on the button has to update that layout itself.
template<class Control, class Value>
void showChecked(Control* control, Value checked)
{
  const QSignalBlocker blocker(control);
  control->setChecked(checked);
}

// Expects three components from 0 to 1. Alpha is fixed at 1, as opacity has its own control.
void showColor(ctkColorPickerButton* button, const double* rgb)
{
  const QSignalBlocker blocker(button);
  button->setColor(QColor::fromRgbF(rgb[0], rgb[1], rgb[2], 1.0));
}

/// The item whose data equals \a data becomes current; none when no item matches.
void showItemWithData(QComboBox* combo, const QVariant& data)
{
  // findData() gives -1 when nothing matches, and index -1 is what leaves the box without a
  // current item.
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(combo->findData(data));
}
} // namespace

//----------------------------------------------------------------------------
class qKivoMarkupsDisplayNodeWidgetPrivate : public Ui_qKivoMarkupsDisplayNodeWidget
{
  Q_DECLARE_PUBLIC(qKivoMarkupsDisplayNodeWidget);

protected:
  // Back pointer to the public widget, which owns this object through d_ptr; Q_Q reads it.
  qKivoMarkupsDisplayNodeWidget* const q_ptr;

public:
  // Only stores the reference. The form is built later in init(), because the slots connected
  // there reach this object through d_ptr, which is not set until this constructor has returned.
  explicit qKivoMarkupsDisplayNodeWidgetPrivate(qKivoMarkupsDisplayNodeWidget& object)
    : q_ptr(&object)
  {
  }
  void init();
  void showGlyphSizeIsAbsolute(bool absolute);
  void showCurveLineSizeIsAbsolute(bool absolute);

  // Weak, so the widget does not keep the node alive. The pointer turns null when the node is
  // deleted, which is why the slots test it before each write.
  vtkWeakPointer<vtkKivoMarkupsDisplayNode> DisplayNode;
};

void qKivoMarkupsDisplayNodeWidgetPrivate::init()
{
  Q_Q(qKivoMarkupsDisplayNodeWidget);
  this->setupUi(q);

  for (ctkColorPickerButton* button :
       { this->selectedColorPickerButton, this->unselectedColorPickerButton,
         this->activeColorPickerButton })
  {
    button->setDialogOptions(ctkColorPickerButton::ColorDialogOptions(12));
  }

  using Widget = qKivoMarkupsDisplayNodeWidget;
  // Signals that fire during the rest of init() find DisplayNode null, so the connected slots
  // write nothing.
  QObject::connect(this->VisibilityCheckBox, &QCheckBox::toggled, q, &Widget::setVisibility);
  QObject::connect(this->opacitySliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onOpacitySliderWidgetChanged);
  QObject::connect(this->selectedColorPickerButton, &ctkColorPickerButton::colorChanged, q,
                   &Widget::onSelectedColorPickerButtonChanged);
  QObject::connect(this->unselectedColorPickerButton, &ctkColorPickerButton::colorChanged, q,
                   &Widget::onUnselectedColorPickerButtonChanged);
  QObject::connect(this->activeColorPickerButton, &ctkColorPickerButton::colorChanged, q,
                   &Widget::onActiveColorPickerButtonChanged);
  QObject::connect(this->glyphTypeComboBox, &QComboBox::currentTextChanged, q,
                   &Widget::onGlyphTypeComboBoxChanged);
  // The slot writes only the node. The swap between the scale and the size slider follows when the
  // node's modified event refreshes the widget.
  QObject::connect(this->glyphSizeIsAbsoluteButton, &QPushButton::toggled, q,
                   &Widget::setGlyphSizeIsAbsolute);
  QObject::connect(this->glyphScaleSliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onGlyphScaleSliderWidgetChanged);
  QObject::connect(this->glyphSizeSliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onGlyphSizeSliderWidgetChanged);
  QObject::connect(this->curveLineSizeIsAbsoluteButton, &QPushButton::toggled, q,
                   &Widget::setCurveLineSizeIsAbsolute);
  QObject::connect(this->curveLineThicknessSliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onCurveLineThicknessSliderWidgetChanged);
  QObject::connect(this->curveLineDiameterSliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onCurveLineDiameterSliderWidgetChanged);
  QObject::connect(this->textScaleSliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onTextScaleSliderWidgetChanged);
  QObject::connect(this->PropertiesLabelVisibilityCheckBox, &QCheckBox::toggled, q,
                   &Widget::setPropertiesLabelVisibility);
  QObject::connect(this->PointLabelsVisibilityCheckBox, &QCheckBox::toggled, q,
                   &Widget::setPointLabelsVisibility);
  QObject::connect(this->FillVisibilityCheckBox, &QCheckBox::toggled, q,
                   &Widget::setFillVisibility);
  QObject::connect(this->OutlineVisibilityCheckBox, &QCheckBox::toggled, q,
                   &Widget::setOutlineVisibility);
  QObject::connect(this->FillOpacitySliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onFillOpacitySliderWidgetChanged);
  QObject::connect(this->OutlineOpacitySliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::onOutlineOpacitySliderWidgetChanged);
  QObject::connect(this->OccludedVisibilityCheckBox, &QCheckBox::toggled, q,
                   &Widget::setOccludedVisibility);
  QObject::connect(this->OccludedOpacitySliderWidget, &ctkSliderWidget::valueChanged, q,
                   &Widget::setOccludedOpacity);

  // The items go in before the connection is made, because adding the first one moves the current
  // index from -1 to 0. The item data holds the mode value that the refresh searches for and the
  // slot writes.
  this->SnapModeComboBox->addItem(qKivoMarkupsDisplayNodeWidget::tr("unconstrained"),
                                  vtkKivoMarkupsDisplayNode::SnapModeUnconstrained);
  this->SnapModeComboBox->addItem(qKivoMarkupsDisplayNodeWidget::tr("snap to visible surface"),
                                  vtkKivoMarkupsDisplayNode::SnapModeToVisibleSurface);
  QObject::connect(this->SnapModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   &Widget::onSnapModeWidgetChanged);

  // VTK's numeric family constants are the item data; the refresh and the slot convert between
  // them and the family names used by the text property.
  this->TextFontFamilyComboBox->addItem("Arial", VTK_ARIAL);
  this->TextFontFamilyComboBox->addItem("Courier", VTK_COURIER);
  this->TextFontFamilyComboBox->addItem("Times", VTK_TIMES);
  QObject::connect(this->TextFontFamilyComboBox,
                   QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   &Widget::onTextPropertyWidgetsChanged);
  // The text controls share one slot that takes no argument: it rereads all of them and writes the
  // whole text property.
  for (QCheckBox* box :
       { this->TextBoldCheckBox, this->TextItalicCheckBox, this->TextShadowCheckBox })
  {
    QObject::connect(box, &QCheckBox::toggled, q, &Widget::onTextPropertyWidgetsChanged);
  }
  QObject::connect(this->TextBackgroundColorPickerButton, &ctkColorPickerButton::colorChanged, q,
                   &Widget::onTextPropertyWidgetsChanged);
  QObject::connect(this->TextBackgroundOpacitySlider, &ctkSliderWidget::valueChanged, q,
                   &Widget::onTextPropertyWidgetsChanged);

  // Filled only when the form brings no items of its own.
  if (this->glyphTypeComboBox->count() == 0)
  {
    this->glyphTypeComboBox->setEnabled(false);
    // The upper bound is exclusive: GlyphType_Last itself gets no item.
    for (int type = vtkKivoMarkupsDisplayNode::StarBurst2D;
         type < vtkKivoMarkupsDisplayNode::GlyphType_Last; ++type)
    {
      const QString name = vtkKivoMarkupsDisplayNode::GetGlyphTypeAsString(type);
      // The name serves as both text and data. The refresh finds the item by its data, while the
      // slot receives the text and passes it to the node, so the two must stay equal.
      this->glyphTypeComboBox->addItem(name, name);
    }
    this->glyphTypeComboBox->setEnabled(true);
  }
  // Index 0 is where a freshly filled box stands. A form that already selects a later item keeps
  // its choice.
  if (this->glyphTypeComboBox->currentIndex() == 0)
  {
    // Start on the class's default glyph type.
    vtkNew<vtkKivoMarkupsDisplayNode> defaults;
    const QSignalBlocker blocker(this->glyphTypeComboBox);
    int index = this->glyphTypeComboBox->findData(QString(defaults->GetGlyphTypeAsString()));
    if (index < 0)
    {
      // Fallback when the items carry no matching data: it takes the row from the type number,
      // assuming the first item is type 1. Type 3 would select row 2.
      index = defaults->GetGlyphType() - 1;
    }
    this->glyphTypeComboBox->setCurrentIndex(index);
  }

  // The toggled slots do not touch slider visibility, so the starting layout is taken from the
  // buttons here.
  this->showGlyphSizeIsAbsolute(this->glyphSizeIsAbsoluteButton->isChecked());
  this->showCurveLineSizeIsAbsolute(this->curveLineSizeIsAbsoluteButton->isChecked());

  // Signals of the nested scalars widget are passed on as this widget's own, so a host needs to
  // connect only to this widget.
  QObject::connect(this->ScalarsDisplayWidget,
                   &qKivoScalarsDisplayWidget::scalarRangeModeValueChanged, q,
                   &Widget::scalarRangeModeValueChanged);
  QObject::connect(this->ScalarsDisplayWidget, &qKivoScalarsDisplayWidget::displayNodeChanged, q,
                   &Widget::displayNodeChanged);
  q->setEnabled(false);
}

// Exactly one of the two sliders is shown: the relative scale or the absolute size. This changes
// the layout only, not the node.
void qKivoMarkupsDisplayNodeWidgetPrivate::showGlyphSizeIsAbsolute(bool absolute)
{
  this->glyphScaleSliderWidget->setVisible(!absolute);
  this->glyphSizeSliderWidget->setVisible(absolute);
}

// Same exchange for lines: thickness in percent when relative, diameter when absolute.
void qKivoMarkupsDisplayNodeWidgetPrivate::showCurveLineSizeIsAbsolute(bool absolute)
{
  this->curveLineThicknessSliderWidget->setVisible(!absolute);
  this->curveLineDiameterSliderWidget->setVisible(absolute);
}

//----------------------------------------------------------------------------
qKivoMarkupsDisplayNodeWidget::qKivoMarkupsDisplayNodeWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsDisplayNodeWidgetPrivate(*this))
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  // Runs after d_ptr is set, as the slots that init() connects depend on it.
  d->init();
}

qKivoMarkupsDisplayNodeWidget::~qKivoMarkupsDisplayNodeWidget()
{
  // Ends the observation and takes the node from the nested widgets while the private object still
  // exists. If a node was set, this also runs a last refresh, which emits displayNodeChanged().
  // The cast picks the overload, since a bare nullptr would fit both.
  this->setKivoMarkupsDisplayNode(static_cast<vtkKivoMarkupsDisplayNode*>(nullptr));
}

vtkKivoMarkupsDisplayNode* qKivoMarkupsDisplayNodeWidget::kivoMarkupsDisplayNode() const
{
  Q_D(const qKivoMarkupsDisplayNodeWidget);
  // Null when no node was set or when it has since been deleted. The caller gets no ownership.
  return d->DisplayNode;
}

bool qKivoMarkupsDisplayNodeWidget::visibility() const
{
  Q_D(const qKivoMarkupsDisplayNodeWidget);
  // This and the getters below answer from the control, not from the node, so they report what was
  // last shown or clicked.
  return d->VisibilityCheckBox->isChecked();
}

bool qKivoMarkupsDisplayNodeWidget::propertiesLabelVisibility() const
{
  Q_D(const qKivoMarkupsDisplayNodeWidget);
  return d->PropertiesLabelVisibilityCheckBox->isChecked();
}

bool qKivoMarkupsDisplayNodeWidget::pointLabelsVisibility() const
{
  Q_D(const qKivoMarkupsDisplayNodeWidget);
  return d->PointLabelsVisibilityCheckBox->isChecked();
}

bool qKivoMarkupsDisplayNodeWidget::glyphSizeIsAbsolute() const
{
  Q_D(const qKivoMarkupsDisplayNodeWidget);
  return d->glyphSizeIsAbsoluteButton->isChecked();
}

bool qKivoMarkupsDisplayNodeWidget::curveLineSizeIsAbsolute() const
{
  Q_D(const qKivoMarkupsDisplayNodeWidget);
  return d->curveLineSizeIsAbsoluteButton->isChecked();
}

//----------------------------------------------------------------------------
void qKivoMarkupsDisplayNodeWidget::setKivoMarkupsDisplayNode(vtkKivoMarkupsDisplayNode* node)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  // Setting the node already shown does nothing: no refresh and no signal.
  if (d->DisplayNode == node)
  {
    return;
  }
  // Has to come before the assignment below, because the old node is needed to remove its
  // observer. Either side may be null.
  this->qvtkReconnect(d->DisplayNode, node, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  // Stored before the refresh at the end, which reads the node from here.
  d->DisplayNode = node;
  d->ScalarsDisplayWidget->setKivoDisplayNode(static_cast<vtkKivoDisplayNode*>(node));
  d->InteractionHandleWidget->setKivoDisplayNode(node);
  this->updateWidgetFromKivo();
}

void qKivoMarkupsDisplayNodeWidget::setKivoMarkupsDisplayNode(vtkKivoNode* node)
{
  // A node of another class casts to null and so clears and disables the widget.
  this->setKivoMarkupsDisplayNode(vtkKivoMarkupsDisplayNode::SafeDownCast(node));
}

void qKivoMarkupsDisplayNodeWidget::setKivoMarkupsNode(vtkKivoMarkupsNode* node)
{
  // The display node is looked up once, at this call, and only that node is observed. If the
  // markups node gets another display node later, this has to be called again.
  this->setKivoMarkupsDisplayNode(
    node ? vtkKivoMarkupsDisplayNode::SafeDownCast(node->GetDisplayNode()) : nullptr);
}

void qKivoMarkupsDisplayNodeWidget::setKivoMarkupsNode(vtkKivoNode* node)
{
  this->setKivoMarkupsNode(vtkKivoMarkupsNode::SafeDownCast(node));
}

vtkKivoSelectionNode* qKivoMarkupsDisplayNodeWidget::getSelectionNode(vtkKivoScene* kivoScene)
{
  // The selection node is looked up by its fixed singleton ID. The result is null without a scene
  // or when the ID belongs to no selection node.
  return kivoScene ? vtkKivoSelectionNode::SafeDownCast(
                       kivoScene->GetNodeByID("vtkKivoSelectionNodeSingleton"))
                   : nullptr;
}

//----------------------------------------------------------------------------
void qKivoMarkupsDisplayNodeWidget::updateWidgetFromKivo()
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  vtkKivoMarkupsDisplayNode* node = d->DisplayNode;
  this->setEnabled(node != nullptr);
  d->DisplayNodeViewComboBox->setKivoDisplayNode(static_cast<vtkKivoDisplayNode*>(node));
  d->pointFiducialProjectionWidget->setKivoMarkupsDisplayNode(node);
  // Tests the node itself rather than the defaults used below, so visibility shows as off when
  // there is no node.
  showChecked(d->VisibilityCheckBox, node && node->GetVisibility());

  // Without a node the controls show the class defaults.
  vtkSmartPointer<vtkKivoMarkupsDisplayNode> source = node;
  if (!source)
  {
    // The temporary node is held by the smart pointer and freed on return, so nothing below may
    // keep a pointer into it.
    source = vtkSmartPointer<vtkKivoMarkupsDisplayNode>::New();
  }

  // Every control is set with its signals blocked: showing a node never writes it back.
  showColor(d->selectedColorPickerButton, source->GetSelectedColor());
  showColor(d->unselectedColorPickerButton, source->GetUnselectedColor());
  showColor(d->activeColorPickerButton, source->GetActiveColor());
  {
    const QSignalBlocker blocker(d->opacitySliderWidget);
    d->opacitySliderWidget->setValue(source->GetOpacity());
  }
  {
    const int index = d->glyphTypeComboBox->findData(QString(source->GetGlyphTypeAsString()));
    // A type name missing from the list leaves the current item as it was, unlike
    // showItemWithData(), which would clear it.
    if (index >= 0)
    {
      const QSignalBlocker blocker(d->glyphTypeComboBox);
      d->glyphTypeComboBox->setCurrentIndex(index);
    }
  }

  // The node stores the opposite flag: UseGlyphScale on means the absolute button is up and the
  // scale slider is visible.
  const bool glyphSizeIsAbsolute = !source->GetUseGlyphScale();
  showChecked(d->glyphSizeIsAbsoluteButton, glyphSizeIsAbsolute);
  // Called directly because the blocked button does not announce its new state.
  d->showGlyphSizeIsAbsolute(glyphSizeIsAbsolute);
  showRaisingMaximum(d->glyphScaleSliderWidget, source->GetGlyphScale());
  showRaisingMaximum(d->glyphSizeSliderWidget, source->GetGlyphSize());
  d->glyphSizeSliderWidget->setKivoScene(source->GetScene());

  const bool lineSizeIsAbsolute =
    source->GetCurveLineSizeMode() == vtkKivoMarkupsDisplayNode::UseLineDiameter;
  showChecked(d->curveLineSizeIsAbsoluteButton, lineSizeIsAbsolute);
  d->showCurveLineSizeIsAbsolute(lineSizeIsAbsolute);
  // The node holds a fraction and the slider shows percent: 0.2 is shown as 20, and the slot turns
  // 20 back into 0.2.
  showRaisingMaximum(d->curveLineThicknessSliderWidget, source->GetLineThickness() * 100.0);
  showRaisingMaximum(d->curveLineDiameterSliderWidget, source->GetLineDiameter());
  // The length slider enables itself with a scene, so it gets the scene first.
  d->curveLineDiameterSliderWidget->setKivoScene(source->GetScene());
  // A point list has no lines.
  vtkKivoDisplayableNode* displayable = source->GetDisplayableNode();
  // Lines count as present when there is no displayable node, so the line controls are switched
  // off only for a point list.
  const bool hasLines = !(displayable && displayable->IsA("vtkKivoMarkupsFiducialNode"));
  d->curveLineSizeIsAbsoluteButton->setEnabled(hasLines);
  d->curveLineThicknessSliderWidget->setEnabled(hasLines);
  d->curveLineDiameterSliderWidget->setEnabled(hasLines);

  showChecked(d->PropertiesLabelVisibilityCheckBox, source->GetPropertiesLabelVisibility());
  showChecked(d->PointLabelsVisibilityCheckBox, source->GetPointLabelsVisibility());
  showRaisingMaximum(d->textScaleSliderWidget, source->GetTextScale());

  showChecked(d->FillVisibilityCheckBox, source->GetFillVisibility());
  showChecked(d->OutlineVisibilityCheckBox, source->GetOutlineVisibility());
  // These sliders keep the range set in the form: a value outside it is shown clamped, and the
  // node is left untouched.
  for (auto pair : { std::make_pair(d->FillOpacitySliderWidget, source->GetFillOpacity()),
                     std::make_pair(d->OutlineOpacitySliderWidget, source->GetOutlineOpacity()),
                     std::make_pair(d->OccludedOpacitySliderWidget, source->GetOccludedOpacity()) })
  {
    const QSignalBlocker blocker(pair.first);
    pair.first->setValue(pair.second);
  }
  showChecked(d->OccludedVisibilityCheckBox, source->GetOccludedVisibility());
  showItemWithData(d->SnapModeComboBox, source->GetSnapMode());

  vtkTextProperty* text = source->GetTextProperty();
  // Arial, Courier and Times are offered; a font file or an unknown family shows no item.
  showItemWithData(d->TextFontFamilyComboBox,
                   vtkTextProperty::GetFontFamilyFromString(text->GetFontFamilyAsString()));
  // The text property stores these flags as int, hence the comparison with 0.
  showChecked(d->TextBoldCheckBox, text->GetBold() != 0);
  showChecked(d->TextItalicCheckBox, text->GetItalic() != 0);
  showChecked(d->TextShadowCheckBox, text->GetShadow() != 0);
  {
    const QSignalBlocker blocker(d->TextBackgroundOpacitySlider);
    d->TextBackgroundOpacitySlider->setValue(text->GetBackgroundOpacity());
  }
  showColor(d->TextBackgroundColorPickerButton, text->GetBackgroundColor());

  d->ScalarsDisplayWidget->updateWidgetFromKivo();
  // Emitted at the end of each refresh, so listeners hear of property changes and of a cleared
  // node, not just of a switch to another node.
  emit this->displayNodeChanged();
}

//----------------------------------------------------------------------------
void qKivoMarkupsDisplayNodeWidget::setMaximumMarkupsScale(double maxScale)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  for (ctkSliderWidget* slider : { d->glyphScaleSliderWidget, d->textScaleSliderWidget })
  {
    // The limit only grows: with a maximum of 10, a request for 5 is ignored and one for 20 is
    // applied.
    if (maxScale > slider->maximum())
    {
      const QSignalBlocker blocker(slider);
      slider->setMaximum(maxScale);
    }
  }
}

void qKivoMarkupsDisplayNodeWidget::setMaximumMarkupsSize(double maxSize)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  // Also only grows, and concerns the absolute glyph size alone; the line diameter slider is not
  // affected.
  if (maxSize > d->glyphSizeSliderWidget->maximum())
  {
    const QSignalBlocker blocker(d->glyphSizeSliderWidget);
    d->glyphSizeSliderWidget->setMaximum(maxSize);
  }
}

//----------------------------------------------------------------------------
void qKivoMarkupsDisplayNodeWidget::setVisibility(bool visible)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  // Without a node the call has no effect, not even on the check box, which follows the node
  // through the refresh. The setters below work the same way.
  if (d->DisplayNode)
  {
    d->DisplayNode->SetVisibility(visible);
  }
}

void qKivoMarkupsDisplayNodeWidget::setGlyphSizeIsAbsolute(bool absolute)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    // Inverted on the way in, matching the inversion in updateWidgetFromKivo().
    d->DisplayNode->SetUseGlyphScale(!absolute);
  }
}

void qKivoMarkupsDisplayNodeWidget::setCurveLineSizeIsAbsolute(bool absolute)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    // Only the mode changes. Thickness and diameter are separate properties, so switching back
    // finds the earlier value.
    d->DisplayNode->SetCurveLineSizeMode(absolute ? vtkKivoMarkupsDisplayNode::UseLineDiameter
                                                  : vtkKivoMarkupsDisplayNode::UseLineThickness);
  }
}

void qKivoMarkupsDisplayNodeWidget::setPropertiesLabelVisibility(bool visible)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetPropertiesLabelVisibility(visible);
  }
}

void qKivoMarkupsDisplayNodeWidget::setPointLabelsVisibility(bool visible)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetPointLabelsVisibility(visible);
  }
}

void qKivoMarkupsDisplayNodeWidget::setFillVisibility(bool visibility)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetFillVisibility(visibility);
  }
}

void qKivoMarkupsDisplayNodeWidget::setOutlineVisibility(bool visibility)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOutlineVisibility(visibility);
  }
}

void qKivoMarkupsDisplayNodeWidget::onFillOpacitySliderWidgetChanged(double opacity)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetFillOpacity(opacity);
  }
}

void qKivoMarkupsDisplayNodeWidget::onOutlineOpacitySliderWidgetChanged(double opacity)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOutlineOpacity(opacity);
  }
}

void qKivoMarkupsDisplayNodeWidget::setOccludedVisibility(bool visibility)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOccludedVisibility(visibility);
  }
}

void qKivoMarkupsDisplayNodeWidget::setOccludedOpacity(double opacity)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOccludedOpacity(opacity);
  }
}

void qKivoMarkupsDisplayNodeWidget::onSelectedColorPickerButtonChanged(QColor color)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    // Only red, green and blue are passed on, as fractions from 0 to 1; the alpha of the picked
    // colour is dropped.
    d->DisplayNode->SetSelectedColor(color.redF(), color.greenF(), color.blueF());
  }
}

void qKivoMarkupsDisplayNodeWidget::onUnselectedColorPickerButtonChanged(QColor color)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetUnselectedColor(color.redF(), color.greenF(), color.blueF());
  }
}

void qKivoMarkupsDisplayNodeWidget::onActiveColorPickerButtonChanged(QColor color)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetActiveColor(color.redF(), color.greenF(), color.blueF());
  }
}

void qKivoMarkupsDisplayNodeWidget::onGlyphTypeComboBoxChanged(QString value)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  // The combo box reports an empty text when it loses its current item, and that is not a glyph
  // type.
  if (d->DisplayNode && !value.isEmpty())
  {
    d->DisplayNode->SetGlyphTypeFromString(value.toUtf8().constData());
  }
}

void qKivoMarkupsDisplayNodeWidget::onGlyphScaleSliderWidgetChanged(double value)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetGlyphScale(value);
  }
}

void qKivoMarkupsDisplayNodeWidget::onGlyphSizeSliderWidgetChanged(double value)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetGlyphSize(value);
  }
}

void qKivoMarkupsDisplayNodeWidget::onCurveLineThicknessSliderWidgetChanged(double percentValue)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    // Percent back to the fraction the node stores, the inverse of the factor 100 in the refresh:
    // 50 becomes 0.5. Both factors must change together.
    d->DisplayNode->SetLineThickness(percentValue * 0.01);
  }
}

void qKivoMarkupsDisplayNodeWidget::onCurveLineDiameterSliderWidgetChanged(double value)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetLineDiameter(value);
  }
}

void qKivoMarkupsDisplayNodeWidget::onTextScaleSliderWidgetChanged(double value)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetTextScale(value);
  }
}

void qKivoMarkupsDisplayNodeWidget::onOpacitySliderWidgetChanged(double value)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOpacity(value);
  }
}

void qKivoMarkupsDisplayNodeWidget::onSnapModeWidgetChanged()
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    // Reads the mode from the item data, not from the row, so the items can be reordered freely.
    d->DisplayNode->SetSnapMode(d->SnapModeComboBox->currentData().toInt());
  }
}

void qKivoMarkupsDisplayNodeWidget::onTextPropertyWidgetsChanged()
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  // One slot for all text controls. Those the user did not touch still hold the values of the last
  // refresh, so writing everything back changes only the edited one.
  vtkKivoMarkupsDisplayNode* node = d->DisplayNode;
  if (!node)
  {
    return;
  }
  // No item is current for a font file or an unknown family, which then stays as it is.
  const int familyIndex = d->TextFontFamilyComboBox->currentIndex();
  const int family = d->TextFontFamilyComboBox->currentData().toInt();
  // All controls are read before the first write, because a refresh triggered by a write would
  // reload them from the node and lose the user's edit.
  const bool bold = d->TextBoldCheckBox->isChecked();
  const bool italic = d->TextItalicCheckBox->isChecked();
  const bool shadow = d->TextShadowCheckBox->isChecked();
  const double backgroundOpacity = d->TextBackgroundOpacitySlider->value();
  const QColor background = d->TextBackgroundColorPickerButton->color();

  // Groups the setters into one modification of the node. The returned state has to go back to
  // EndModify(), so that a caller's own open modification stays open.
  const int wasModifying = node->StartModify();
  vtkTextProperty* text = node->GetTextProperty();
  if (familyIndex >= 0)
  {
    text->SetFontFamilyAsString(vtkTextProperty::GetFontFamilyAsString(family));
  }
  text->SetBold(bold);
  text->SetItalic(italic);
  text->SetShadow(shadow);
  text->SetBackgroundOpacity(backgroundOpacity);
  text->SetBackgroundColor(background.redF(), background.greenF(), background.blueF());
  node->EndModify(wasModifying);
}

void qKivoMarkupsDisplayNodeWidget::onInteractionCheckBoxChanged(int state)
{
  Q_D(qKivoMarkupsDisplayNodeWidget);
  if (d->DisplayNode)
  {
    // In a Qt check state only 0 means unchecked, so a partially checked box also turns the
    // handles on.
    d->DisplayNode->SetHandlesInteractive(state != 0);
  }
}

#include "moc_qKivoMarkupsDisplayNodeWidget.cpp"
