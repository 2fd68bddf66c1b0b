/*
 * Edits the type, size, bounds and normal display of a markups plane. The base class stores the
 * node, which may be any markups node: kivoPlaneNode() returns it only if it is a plane, and the
 * widget hides itself otherwise. Each control's slot writes its value to the plane node, or to the
 * plane's display node for the normal, and the plane node's ModifiedEvent brings
 * updateWidgetFromKivo() to refill the controls with their signals blocked.
 */
#include "qKivoMarkupsPlaneWidget.h"

#include "ui_qKivoMarkupsPlaneWidget.h"

#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsPlaneNode.h"

#include <QSignalBlocker>

#include <vtkCommand.h>

#include <algorithm>

namespace
{
// The label for a plane type in the combo box. A type other than 0, 1 or 2 yields an empty label,
// though its entry would still carry the type number as data.
QString getPlaneTypeName(int planeType)
{
  switch (planeType)
  {
    case 0:
      return "Three points";
    case 1:
      return "Point normal";
    case 2:
      return "Plane fit";
    default:
      return QString();
  }
}
} // namespace

//----------------------------------------------------------------------------
class qKivoMarkupsPlaneWidgetPrivate : public Ui_qKivoMarkupsPlaneWidget
{
public:
  explicit qKivoMarkupsPlaneWidgetPrivate(qKivoMarkupsPlaneWidget& object)
    : q_ptr(&object)
  {
  }
  QList<QDoubleSpinBox*> sizeAndBoundsSpinBoxes() const
  {
    // The order must match the values array in updateWidgetFromKivo(), which pairs the two by
    // index: index 3 is the X maximum box and receives bounds[1], index 4 the Y minimum box and
    // receives bounds[2].
    return { this->sizeXSpinBox,      this->sizeYSpinBox,      this->boundsXMinSpinBox,
             this->boundsXMaxSpinBox, this->boundsYMinSpinBox, this->boundsYMaxSpinBox };
  }
  /// The plane display node of \a node, or null.
  static vtkKivoMarkupsPlaneDisplayNode* displayNode(vtkKivoMarkupsPlaneNode* node)
  {
    // IsA() compares class names along the inheritance chain and so also accepts subclasses; it is
    // what makes the static_cast valid.
    vtkKivoDisplayNode* display = node ? node->GetDisplayNode() : nullptr;
    return display && display->IsA("vtkKivoMarkupsPlaneDisplayNode")
             ? static_cast<vtkKivoMarkupsPlaneDisplayNode*>(display)
             : nullptr;
  }

  qKivoMarkupsPlaneWidget* const q_ptr;
};

//----------------------------------------------------------------------------
qKivoMarkupsPlaneWidget::qKivoMarkupsPlaneWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsPlaneWidgetPrivate(*this))
{
  this->setup();
}

qKivoMarkupsPlaneWidget::~qKivoMarkupsPlaneWidget() = default;

void qKivoMarkupsPlaneWidget::setup()
{
  Q_D(qKivoMarkupsPlaneWidget);
  d->setupUi(this);
  // Both lists are filled before the signals are connected, because the first item added moves the
  // current index from -1 to 0 and emits currentIndexChanged().
  for (int type = vtkKivoMarkupsPlaneNode::PlaneType3Points;
       type < vtkKivoMarkupsPlaneNode::PlaneType_Last; ++type)
  {
    // The type number travels as item data, and the slots and the refresh use that data, so the
    // code does not depend on an entry's position.
    d->planeTypeComboBox->addItem(getPlaneTypeName(type), type);
  }
  for (int mode = vtkKivoMarkupsPlaneNode::SizeModeAuto;
       mode < vtkKivoMarkupsPlaneNode::SizeMode_Last; ++mode)
  {
    d->planeSizeModeComboBox->addItem(vtkKivoMarkupsPlaneNode::GetSizeModeAsString(mode), mode);
  }
  using Widget = qKivoMarkupsPlaneWidget;
  // The slots take no arguments: they ignore the value a signal carries and read the controls
  // themselves.
  QObject::connect(d->planeTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &Widget::onPlaneTypeIndexChanged);
  QObject::connect(d->planeSizeModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
                   this, &Widget::onPlaneSizeModeIndexChanged);
  for (QDoubleSpinBox* box : { d->sizeXSpinBox, d->sizeYSpinBox })
  {
    QObject::connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                     &Widget::onPlaneSizeSpinBoxChanged);
  }
  for (QDoubleSpinBox* box :
       { d->boundsXMinSpinBox, d->boundsXMaxSpinBox, d->boundsYMinSpinBox, d->boundsYMaxSpinBox })
  {
    QObject::connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                     &Widget::onPlaneBoundsSpinBoxChanged);
  }
  QObject::connect(d->normalVisibilityCheckBox, &QCheckBox::stateChanged, this,
                   &Widget::onNormalVisibilityCheckBoxChanged);
  QObject::connect(d->normalOpacitySlider, &ctkSliderWidget::valueChanged, this,
                   &Widget::onNormalOpacitySliderChanged);
  // Keeps the widget hidden and disabled until a plane node is set.
  const bool plane = this->kivoPlaneNode() != nullptr;
  this->setEnabled(plane);
  this->setVisible(plane);
}

bool qKivoMarkupsPlaneWidget::canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const
{
  return node && node->IsA("vtkKivoMarkupsPlaneNode");
}

vtkKivoMarkupsPlaneNode* qKivoMarkupsPlaneWidget::kivoPlaneNode() const
{
  vtkKivoMarkupsNode* node = this->kivoMarkupsNode();
  // The cast relies on canManageKivoMarkupsNode() accepting nothing but plane nodes; if that test
  // were widened, this would need its own check.
  return this->canManageKivoMarkupsNode(node) ? static_cast<vtkKivoMarkupsPlaneNode*>(node)
                                              : nullptr;
}

void qKivoMarkupsPlaneWidget::setKivoMarkupsNode(vtkKivoMarkupsNode* node)
{
  // Has to come before the new node is stored, as kivoMarkupsNode() must still return the old one
  // for its observation to end.
  this->qvtkReconnect(this->kivoMarkupsNode(), node, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  this->setStoredKivoMarkupsNode(node);
  this->updateWidgetFromKivo();
}

void qKivoMarkupsPlaneWidget::updateWidgetFromKivo()
{
  Q_D(qKivoMarkupsPlaneWidget);
  const bool manageable = this->canManageKivoMarkupsNode(this->kivoMarkupsNode());
  this->setEnabled(manageable);
  this->setVisible(manageable);
  vtkKivoMarkupsPlaneNode* node = this->kivoPlaneNode();
  if (!node)
  {
    return;
  }
  {
    const QSignalBlocker blocker(d->planeTypeComboBox);
    // findData() returns -1 for a value that is not in the list, which leaves the combo box
    // without a selection.
    d->planeTypeComboBox->setCurrentIndex(d->planeTypeComboBox->findData(node->GetPlaneType()));
  }
  {
    const QSignalBlocker blocker(d->planeSizeModeComboBox);
    d->planeSizeModeComboBox->setCurrentIndex(
      d->planeSizeModeComboBox->findData(node->GetSizeMode()));
  }
  double size[2] = { 0.0, 0.0 };
  node->GetSize(size);
  double bounds[4] = { 0.0, 0.0, 0.0, 0.0 };
  node->GetPlaneBounds(bounds);
  const double values[6] = { size[0], size[1], bounds[0], bounds[1], bounds[2], bounds[3] };
  // In automatic mode the size and bounds are shown but cannot be edited.
  const bool editable = node->GetSizeMode() != vtkKivoMarkupsPlaneNode::SizeModeAuto;
  const QList<QDoubleSpinBox*> boxes = d->sizeAndBoundsSpinBoxes();
  for (int i = 0; i < boxes.size(); ++i)
  {
    // Without the blocker the boxes would write the node one at a time. If the node went from 10 x
    // 20 to 30 x 40, setting the X box to 30 would call SetSize(30, 20) and overwrite the new Y
    // size before its box was filled.
    const QSignalBlocker blocker(boxes[i]);
    boxes[i]->setValue(values[i]);
    boxes[i]->setEnabled(editable);
  }
  vtkKivoMarkupsPlaneDisplayNode* display = d->displayNode(node);
  if (!display)
  {
    return;
  }
  {
    const QSignalBlocker blocker(d->normalVisibilityCheckBox);
    d->normalVisibilityCheckBox->setChecked(display->GetNormalVisibility());
  }
  // Stays in force to the end of the function, so the slider's new value is not written back to
  // the display node.
  const QSignalBlocker blocker(d->normalOpacitySlider);
  d->normalOpacitySlider->setValue(display->GetNormalOpacity());
}

//----------------------------------------------------------------------------
void qKivoMarkupsPlaneWidget::onPlaneTypeIndexChanged()
{
  Q_D(qKivoMarkupsPlaneWidget);
  if (vtkKivoMarkupsPlaneNode* node = this->kivoPlaneNode())
  {
    // Reads the type stored with the entry, not its index or label.
    node->SetPlaneType(d->planeTypeComboBox->currentData().toInt());
  }
}

void qKivoMarkupsPlaneWidget::onPlaneSizeModeIndexChanged()
{
  Q_D(qKivoMarkupsPlaneWidget);
  if (vtkKivoMarkupsPlaneNode* node = this->kivoPlaneNode())
  {
    node->SetSizeMode(d->planeSizeModeComboBox->currentData().toInt());
  }
}

void qKivoMarkupsPlaneWidget::onPlaneSizeSpinBoxChanged()
{
  Q_D(qKivoMarkupsPlaneWidget);
  if (vtkKivoMarkupsPlaneNode* node = this->kivoPlaneNode())
  {
    // The node takes both sizes together, so a change in either box sends the pair.
    node->SetSize(d->sizeXSpinBox->value(), d->sizeYSpinBox->value());
  }
}

void qKivoMarkupsPlaneWidget::onPlaneBoundsSpinBoxChanged()
{
  Q_D(qKivoMarkupsPlaneWidget);
  if (vtkKivoMarkupsPlaneNode* node = this->kivoPlaneNode())
  {
    const double x1 = d->boundsXMinSpinBox->value(), x2 = d->boundsXMaxSpinBox->value();
    const double y1 = d->boundsYMinSpinBox->value(), y2 = d->boundsYMaxSpinBox->value();
    // Each pair is sorted, so the user may enter the limits in either order: with an X minimum of
    // 5 and an X maximum of -5 the node receives -5 and 5.
    node->SetPlaneBounds(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
  }
}

void qKivoMarkupsPlaneWidget::onNormalVisibilityCheckBoxChanged()
{
  Q_D(qKivoMarkupsPlaneWidget);
  // Null both when the node is not a plane and when the plane has no plane display node; nothing
  // is written then.
  if (vtkKivoMarkupsPlaneDisplayNode* display = d->displayNode(this->kivoPlaneNode()))
  {
    display->SetNormalVisibility(d->normalVisibilityCheckBox->checkState() == Qt::Checked);
  }
}

void qKivoMarkupsPlaneWidget::onNormalOpacitySliderChanged()
{
  Q_D(qKivoMarkupsPlaneWidget);
  if (vtkKivoMarkupsPlaneDisplayNode* display = d->displayNode(this->kivoPlaneNode()))
  {
    display->SetNormalOpacity(d->normalOpacitySlider->value());
  }
}

#include "moc_qKivoMarkupsPlaneWidget.cpp"
