/*
 * Binds a form of check boxes, sliders and combo boxes to one display node. A change of the node
 * reaches updateWidgetFromKivo() through the observer and refreshes the form with signals blocked,
 * while a user edit reaches a slot that calls one setter on the node. Blocking the signals keeps
 * these two directions from feeding each other. The per-segment controls also need a current
 * segment ID, which comes from setCurrentSegmentID() or from the selection in a segments table.
 * The node is held weakly, so the slots test it before they write.
 */
#include "qKivoSegmentationDisplayNodeWidget.h"

#include "ui_qKivoSegmentationDisplayNodeWidget.h"

#include "qKivoSegmentsTableView.h"

#include "ctkVTKObjectEventsObserver.h"

#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include <QDebug>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <set>
#include <string>

namespace
{
// Prefix of the errors logged by updateSelectedSegmentSection(). It names the public class
// although the method belongs to the private one, so a search through a log must use this
// spelling.
const char* const SectionSignature =
  "void qKivoSegmentationDisplayNodeWidget::updateSelectedSegmentSection()";

// A real change of the box would emit stateChanged, which init() connects to a slot that writes
// into the node. The blocker mutes the box until this function returns.
void showChecked(QCheckBox* box, bool checked)
{
  const QSignalBlocker blocker(box);
  box->setChecked(checked);
}

void showValue(ctkSliderWidget* slider, double value)
{
  const QSignalBlocker blocker(slider);
  slider->setValue(value);
}

/// The item whose text is \a name becomes current (none when no item has it); a refresh, so
/// nothing is written back.
void showRepresentation(QComboBox* combo, const std::string& name)
{
  if (name.empty())
  {
    return;
  }
  const QSignalBlocker blocker(combo);
  // The match is on the full text and is case sensitive. findText() gives -1 when nothing matches,
  // and index -1 clears the choice.
  combo->setCurrentIndex(combo->findText(QString::fromStdString(name), Qt::MatchExactly));
}

/// Replaces the items with \a names (a std::set, so in ascending byte order).
void fill(QComboBox* combo, const std::set<std::string>& names)
{
  // clear() and the first addItem() both move the current index. Unblocked, they would run the
  // representation slots and overwrite the node's preferred name with whatever item came first.
  const QSignalBlocker blocker(combo);
  combo->clear();
  for (const std::string& name : names)
  {
    combo->addItem(QString::fromStdString(name));
  }
}

// Null covers three cases: no display node, a display node without a displayable node, and a
// displayable node of another type.
vtkKivoSegmentationNode* segmentationNodeOf(vtkKivoSegmentationDisplayNode* displayNode)
{
  return displayNode ? vtkKivoSegmentationNode::SafeDownCast(displayNode->GetDisplayableNode())
                     : nullptr;
}
} // namespace

//-----------------------------------------------------------------------------
class qKivoSegmentationDisplayNodeWidgetPrivate : public Ui_qKivoSegmentationDisplayNodeWidget
{
  Q_DECLARE_PUBLIC(qKivoSegmentationDisplayNodeWidget);

protected:
  // The widget that owns this object through its d_ptr, so it is never deleted from here.
  qKivoSegmentationDisplayNodeWidget* const q_ptr;

public:
  // The widget is still being constructed at this point, so only its address is stored. Work that
  // uses it waits for init().
  explicit qKivoSegmentationDisplayNodeWidgetPrivate(qKivoSegmentationDisplayNodeWidget& object)
    : q_ptr(&object)
  {
  }
  void init();
  void updateSelectedSegmentSection();

  // Does not keep the node alive: it turns null when the node is deleted.
  vtkWeakPointer<vtkKivoSegmentationDisplayNode> DisplayNode;
  // Empty means no segment. The ID is not checked when it is stored, so it may name a segment the
  // node does not have.
  QString CurrentSegmentID;
  // Null until init(), then a child of the widget, which deletes it.
  ctkVTKObjectEventsObserver* Observer = nullptr;
};

// Called once, by the constructor. A second call would connect each control twice and so write
// each edit twice. setupUi() has to come before the connections because it creates the controls
// they refer to.
void qKivoSegmentationDisplayNodeWidgetPrivate::init()
{
  Q_Q(qKivoSegmentationDisplayNodeWidget);
  this->Observer = new ctkVTKObjectEventsObserver(q);
  this->setupUi(q);

  using Widget = qKivoSegmentationDisplayNodeWidget;
  QObject::connect(this->checkBox_Visible, &QCheckBox::stateChanged, q,
                   &Widget::onVisibilityChanged);
  QObject::connect(this->SliderWidget_Opacity, &ctkSliderWidget::valueChanged, q,
                   &Widget::onOpacityChanged);
  QObject::connect(this->checkBox_VisibilitySliceFill, &QCheckBox::stateChanged, q,
                   &Widget::onVisibilitySliceFillChanged);
  QObject::connect(this->checkBox_VisibilitySliceOutline, &QCheckBox::stateChanged, q,
                   &Widget::onVisibilitySliceOutlineChanged);
  QObject::connect(this->checkBox_Visibility3D, &QCheckBox::stateChanged, q,
                   &Widget::onVisibility3DChanged);
  QObject::connect(this->SliderWidget_OpacitySliceFill, &ctkSliderWidget::valueChanged, q,
                   &Widget::onOpacitySliceFillChanged);
  QObject::connect(this->SliderWidget_OpacitySliceOutline, &ctkSliderWidget::valueChanged, q,
                   &Widget::onOpacitySliceOutlineChanged);
  QObject::connect(this->SliderWidget_Opacity3D, &ctkSliderWidget::valueChanged, q,
                   &Widget::onOpacity3DChanged);
  // The int form is named explicitly, because the bare address is ambiguous where Qt also offers a
  // QString overload of this signal. The same holds for the combo boxes below.
  QObject::connect(this->spinBox_SliceIntersectionThickness,
                   QOverload<int>::of(&QSpinBox::valueChanged), q,
                   &Widget::onSliceIntersectionThicknessChanged);
  QObject::connect(this->comboBox_DisplayedRepresentation3D,
                   QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   &Widget::onRepresentation3DChanged);
  QObject::connect(this->comboBox_DisplayedRepresentation2D,
                   QOverload<int>::of(&QComboBox::currentIndexChanged), q,
                   &Widget::onRepresentation2DChanged);

  // The controls of the selected segment have slots of their own, which pass the current segment
  // ID along with the value.
  QObject::connect(this->checkBox_VisibilitySliceFill_SelectedSegment, &QCheckBox::stateChanged, q,
                   &Widget::onSegmentVisibilitySliceFillChanged);
  QObject::connect(this->checkBox_VisibilitySliceOutline_SelectedSegment, &QCheckBox::stateChanged,
                   q, &Widget::onSegmentVisibilitySliceOutlineChanged);
  QObject::connect(this->checkBox_Visibility3D_SelectedSegment, &QCheckBox::stateChanged, q,
                   &Widget::onSegmentVisibility3DChanged);
  QObject::connect(this->SliderWidget_OpacitySliceFill_SelectedSegment,
                   &ctkSliderWidget::valueChanged, q, &Widget::onSegmentOpacitySliceFillChanged);
  QObject::connect(this->SliderWidget_OpacitySliceOutline_SelectedSegment,
                   &ctkSliderWidget::valueChanged, q, &Widget::onSegmentOpacitySliceOutlineChanged);
  QObject::connect(this->SliderWidget_Opacity3D_SelectedSegment, &ctkSliderWidget::valueChanged, q,
                   &Widget::onSegmentOpacity3DChanged);

  q->setEnabled(false);
  // Needed here because updateWidgetFromKivo() returns early without a node and would not reach
  // this section. The call gives it the title "Selected segment: none" and disables it from the
  // start.
  this->updateSelectedSegmentSection();
}

// Draws on two sources: the display node gives the six control values, and the segmentation gives
// the segment's name for the title. A failed lookup is logged and ends the refresh at that point.
void qKivoSegmentationDisplayNodeWidgetPrivate::updateSelectedSegmentSection()
{
  // This flag follows the ID alone. Without a display node, updateWidgetFromKivo() disables the
  // whole widget, and the group with it.
  this->groupBox_SelectedSegment->setEnabled(!this->CurrentSegmentID.isEmpty());
  if (!this->DisplayNode || this->CurrentSegmentID.isEmpty())
  {
    // The private class is not a QObject, so tr() is taken from the widget class, which also sets
    // the translation context.
    this->groupBox_SelectedSegment->setTitle(
      qKivoSegmentationDisplayNodeWidget::tr("Selected segment: none"));
    return;
  }
  const std::string segmentID = this->CurrentSegmentID.toStdString();
  vtkKivoSegmentationDisplayNode::SegmentDisplayProperties properties;
  // False means the display node has no entry for this ID, and properties is then not used.
  if (!this->DisplayNode->GetSegmentDisplayProperties(segmentID, properties))
  {
    qCritical().noquote() << QString("%1: No display properties found for segment ID %2")
                               .arg(SectionSignature, this->CurrentSegmentID);
    return;
  }
  showChecked(this->checkBox_VisibilitySliceFill_SelectedSegment, properties.Visible2DFill);
  showChecked(this->checkBox_VisibilitySliceOutline_SelectedSegment, properties.Visible2DOutline);
  showChecked(this->checkBox_Visibility3D_SelectedSegment, properties.Visible3D);
  showValue(this->SliderWidget_OpacitySliceFill_SelectedSegment, properties.Opacity2DFill);
  showValue(this->SliderWidget_OpacitySliceOutline_SelectedSegment, properties.Opacity2DOutline);
  showValue(this->SliderWidget_Opacity3D_SelectedSegment, properties.Opacity3D);

  vtkKivoSegmentationNode* segmentationNode = segmentationNodeOf(this->DisplayNode);
  if (!segmentationNode || !segmentationNode->GetSegmentation())
  {
    qCritical().noquote() << QString("%1: Invalid segmentation node!").arg(SectionSignature);
    return;
  }
  vtkSegment* segment = segmentationNode->GetSegmentation()->GetSegment(segmentID);
  if (!segment)
  {
    // fromUtf8() turns a null name into an empty string, so an unnamed segmentation can still be
    // logged.
    qCritical().noquote() << QString("%1: Unable to access segment %2 in segmentation %3")
                               .arg(SectionSignature, this->CurrentSegmentID,
                                    QString::fromUtf8(segmentationNode->GetName()));
    return;
  }
  this->groupBox_SelectedSegment->setTitle(
    qKivoSegmentationDisplayNodeWidget::tr("Selected segment: %1")
      .arg(QString::fromStdString(segment->GetName())));
}

//-----------------------------------------------------------------------------
qKivoSegmentationDisplayNodeWidget::qKivoSegmentationDisplayNodeWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSegmentationDisplayNodeWidgetPrivate(*this))
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  // Creates the controls and the observer, both of which the refresh below and the setters rely
  // on.
  d->init();
  this->updateWidgetFromKivo();
}

// Defaulted here and not in the header, because QScopedPointer needs the complete private class to
// delete it.
qKivoSegmentationDisplayNodeWidget::~qKivoSegmentationDisplayNodeWidget() = default;

vtkKivoSegmentationDisplayNode* qKivoSegmentationDisplayNodeWidget::segmentationDisplayNode()
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  return d->DisplayNode;
}

QString qKivoSegmentationDisplayNodeWidget::segmentationDisplayNodeID()
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  // A node that has no ID yet also gives an empty string.
  return d->DisplayNode && d->DisplayNode->GetID() ? QString(d->DisplayNode->GetID()) : QString();
}

QString qKivoSegmentationDisplayNodeWidget::currentSegmentID()
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  return d->CurrentSegmentID;
}

//-----------------------------------------------------------------------------
void qKivoSegmentationDisplayNodeWidget::setSegmentationDisplayNode(
  vtkKivoSegmentationDisplayNode* node)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  // Setting the same node again does nothing, not even a refresh.
  if (d->DisplayNode == node)
  {
    return;
  }
  // Moves the observation from the old node to the new one, so it must run before DisplayNode is
  // overwritten. Otherwise the old node would keep refreshing this widget.
  d->Observer->addConnection(d->DisplayNode, node, vtkCommand::ModifiedEvent, this,
                             SLOT(updateWidgetFromKivo()));
  d->DisplayNode = node;
  this->updateWidgetFromKivo();
}

// The display node is looked up once, during this call. A caller that later gives the segmentation
// another display node has to call this again.
void qKivoSegmentationDisplayNodeWidget::setSegmentationNode(vtkKivoSegmentationNode* node)
{
  this->setSegmentationDisplayNode(
    node ? vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode()) : nullptr);
}

// There is no early return for an unchanged ID, so passing the same ID again refreshes the
// section. An ID unknown to the display node is logged as an error.
void qKivoSegmentationDisplayNodeWidget::setCurrentSegmentID(QString segmentID)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  d->CurrentSegmentID = segmentID;
  d->updateSelectedSegmentSection();
}

//-----------------------------------------------------------------------------
void qKivoSegmentationDisplayNodeWidget::updateWidgetFromKivo()
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  this->setEnabled(d->DisplayNode != nullptr);
  if (!d->DisplayNode || !segmentationNodeOf(d->DisplayNode))
  {
    return;
  }
  vtkKivoSegmentationDisplayNode* node = d->DisplayNode;
  // Every control is set with its signals blocked: a refresh writes nothing into the node.
  showChecked(d->checkBox_Visible, node->GetVisibility() != 0);
  showValue(d->SliderWidget_Opacity, node->GetOpacity());
  showChecked(d->checkBox_VisibilitySliceFill, node->GetVisibility2DFill());
  showChecked(d->checkBox_VisibilitySliceOutline, node->GetVisibility2DOutline());
  showChecked(d->checkBox_Visibility3D, node->GetVisibility3D() != 0);
  showValue(d->SliderWidget_OpacitySliceFill, node->GetOpacity2DFill());
  showValue(d->SliderWidget_OpacitySliceOutline, node->GetOpacity2DOutline());
  showValue(d->SliderWidget_Opacity3D, node->GetOpacity3D());
  {
    // A spin box has no helper above, so the same blocking is done in a scope that ends right
    // after the value is set.
    const QSignalBlocker blocker(d->spinBox_SliceIntersectionThickness);
    d->spinBox_SliceIntersectionThickness->setValue(node->GetSliceIntersectionThickness());
  }
  // The lists are rebuilt on each refresh because the available names can change along with the
  // node.
  this->populate3DRepresentationsCombobox();
  this->populate2DRepresentationsCombobox();
  d->DisplayNodeViewComboBox->setKivoDisplayNode(static_cast<vtkKivoDisplayNode*>(node));
  // The per-segment values come from the same display node, so they may have changed too.
  d->updateSelectedSegmentSection();
}

// Offers the names that the display node reports as poly data representations, unlike the 2D list,
// which is taken from the converter. The list is filled before the choice is made, since the
// choice is looked up by text.
void qKivoSegmentationDisplayNodeWidget::populate3DRepresentationsCombobox()
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (!d->DisplayNode)
  {
    return;
  }
  std::set<std::string> names;
  d->DisplayNode->GetPolyDataRepresentationNames(names);
  fill(d->comboBox_DisplayedRepresentation3D, names);
  showRepresentation(d->comboBox_DisplayedRepresentation3D,
                     d->DisplayNode->GetDisplayRepresentationName3D());
}

void qKivoSegmentationDisplayNodeWidget::populate2DRepresentationsCombobox()
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (!d->DisplayNode)
  {
    return;
  }
  // Without a segmentation the names stay empty and the box is simply cleared.
  vtkKivoSegmentationNode* segmentationNode = segmentationNodeOf(d->DisplayNode);
  std::set<std::string> names;
  if (segmentationNode && segmentationNode->GetSegmentation())
  {
    // Every representation the converter knows, held by the segmentation or not.
    segmentationNode->GetSegmentation()->GetConverter()->GetAvailableRepresentationNames(names);
  }
  fill(d->comboBox_DisplayedRepresentation2D, names);
  if (segmentationNode)
  {
    showRepresentation(d->comboBox_DisplayedRepresentation2D,
                       d->DisplayNode->GetDisplayRepresentationName2D());
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentationDisplayNodeWidget::onVisibilityChanged(int state)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    // Qt sends 0 for unchecked, 1 for partially checked and 2 for checked, so both 1 and 2 become
    // 1. If the setter raises ModifiedEvent, updateWidgetFromKivo() runs inside this call, and the
    // blocked signals there prevent a second write.
    d->DisplayNode->SetVisibility(state > 0 ? 1 : 0);
  }
}

void qKivoSegmentationDisplayNodeWidget::onVisibilitySliceFillChanged(int state)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetVisibility2DFill(state != 0);
  }
}

void qKivoSegmentationDisplayNodeWidget::onVisibilitySliceOutlineChanged(int state)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetVisibility2DOutline(state != 0);
  }
}

void qKivoSegmentationDisplayNodeWidget::onVisibility3DChanged(int state)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetVisibility3D(state != 0 ? 1 : 0);
  }
}

void qKivoSegmentationDisplayNodeWidget::onOpacityChanged(double opacity)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOpacity(opacity);
  }
}

void qKivoSegmentationDisplayNodeWidget::onOpacitySliceFillChanged(double opacity)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOpacity2DFill(opacity);
  }
}

void qKivoSegmentationDisplayNodeWidget::onOpacitySliceOutlineChanged(double opacity)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOpacity2DOutline(opacity);
  }
}

void qKivoSegmentationDisplayNodeWidget::onOpacity3DChanged(double opacity)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetOpacity3D(opacity);
  }
}

void qKivoSegmentationDisplayNodeWidget::onSliceIntersectionThicknessChanged(int pixels)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetSliceIntersectionThickness(pixels);
  }
}

// The node stores the name and not the position, because positions shift when the sorted list
// gains or loses an entry. The text is therefore read back from the box at the index the signal
// carried.
void qKivoSegmentationDisplayNodeWidget::onRepresentation3DChanged(int index)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetPreferredDisplayRepresentationName3D(
      d->comboBox_DisplayedRepresentation3D->itemText(index).toStdString());
  }
}

void qKivoSegmentationDisplayNodeWidget::onRepresentation2DChanged(int index)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode)
  {
    d->DisplayNode->SetPreferredDisplayRepresentationName2D(
      d->comboBox_DisplayedRepresentation2D->itemText(index).toStdString());
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentationDisplayNodeWidget::onSegmentVisibilitySliceFillChanged(int state)
{
  // The group is disabled while the ID is empty, but this is a public slot that can also be called
  // directly, so the ID is tested again. The other per-segment slots do the same.
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode && !d->CurrentSegmentID.isEmpty())
  {
    // toStdString() gives UTF-8, the same conversion that the refresh uses to look the segment up.
    d->DisplayNode->SetSegmentVisibility2DFill(d->CurrentSegmentID.toStdString(), state != 0);
  }
}

void qKivoSegmentationDisplayNodeWidget::onSegmentVisibilitySliceOutlineChanged(int state)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode && !d->CurrentSegmentID.isEmpty())
  {
    d->DisplayNode->SetSegmentVisibility2DOutline(d->CurrentSegmentID.toStdString(), state != 0);
  }
}

void qKivoSegmentationDisplayNodeWidget::onSegmentVisibility3DChanged(int state)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode && !d->CurrentSegmentID.isEmpty())
  {
    d->DisplayNode->SetSegmentVisibility3D(d->CurrentSegmentID.toStdString(), state != 0);
  }
}

void qKivoSegmentationDisplayNodeWidget::onSegmentOpacitySliceFillChanged(double opacity)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode && !d->CurrentSegmentID.isEmpty())
  {
    d->DisplayNode->SetSegmentOpacity2DFill(d->CurrentSegmentID.toStdString(), opacity);
  }
}

void qKivoSegmentationDisplayNodeWidget::onSegmentOpacitySliceOutlineChanged(double opacity)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode && !d->CurrentSegmentID.isEmpty())
  {
    d->DisplayNode->SetSegmentOpacity2DOutline(d->CurrentSegmentID.toStdString(), opacity);
  }
}

void qKivoSegmentationDisplayNodeWidget::onSegmentOpacity3DChanged(double opacity)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  if (d->DisplayNode && !d->CurrentSegmentID.isEmpty())
  {
    d->DisplayNode->SetSegmentOpacity3D(d->CurrentSegmentID.toStdString(), opacity);
  }
}

// Must be connected to a signal of the table itself: with its selection model as the sender, the
// cast below gives null and the call is ignored. The arguments describe only what changed, so the
// full selection is asked from the table.
void qKivoSegmentationDisplayNodeWidget::onSegmentSelectionChanged(const QItemSelection&,
                                                                   const QItemSelection&)
{
  Q_D(qKivoSegmentationDisplayNodeWidget);
  qKivoSegmentsTableView* table = qobject_cast<qKivoSegmentsTableView*>(this->sender());
  if (!table)
  {
    return;
  }
  const QStringList selected = table->selectedSegmentIDs();
  // Only one segment can be edited at a time: with several selected, the first ID in the table's
  // list wins. An empty selection clears the section.
  d->CurrentSegmentID = selected.isEmpty() ? QString() : selected.first();
  d->updateSelectedSegmentSection();
}

#include "moc_qKivoSegmentationDisplayNodeWidget.cpp"
