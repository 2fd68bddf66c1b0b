/*
 * Edits the measurement mode and rotation axis of an angle node and follows the node's own
 * changes. A change in a control is written to the node at once; the node's ModifiedEvent then
 * leads to updateWidgetFromKivo(), which shows the node's values with the controls' signals
 * blocked, so the round trip ends there. The widget stores only nodes that
 * canManageKivoMarkupsNode() accepts, and the slots do nothing while there is none.
 */
#include "qKivoMarkupsAngleMeasurementsWidget.h"

#include "ui_qKivoMarkupsAngleMeasurementsWidget.h"

#include "vtkKivoMarkupsAngleNode.h"

#include <QSignalBlocker>

#include <vtkCommand.h>

//----------------------------------------------------------------------------
class qKivoMarkupsAngleMeasurementsWidgetPrivate : public Ui_qKivoMarkupsAngleMeasurementsWidget
{
public:
  explicit qKivoMarkupsAngleMeasurementsWidgetPrivate(qKivoMarkupsAngleMeasurementsWidget& object)
    : q_ptr(&object)
  {
  }
  qKivoMarkupsAngleMeasurementsWidget* const q_ptr;
};

//----------------------------------------------------------------------------
qKivoMarkupsAngleMeasurementsWidget::qKivoMarkupsAngleMeasurementsWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsAngleMeasurementsWidgetPrivate(*this))
{
  this->setup();
}

qKivoMarkupsAngleMeasurementsWidget::~qKivoMarkupsAngleMeasurementsWidget() = default;

void qKivoMarkupsAngleMeasurementsWidget::setup()
{
  Q_D(qKivoMarkupsAngleMeasurementsWidget);
  d->setupUi(this);
  QObject::connect(d->angleMeasurementModeComboBox,
                   QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &qKivoMarkupsAngleMeasurementsWidget::onAngleMeasurementModeChanged);
  QObject::connect(d->rotationAxisCoordinatesWidget, SIGNAL(coordinatesChanged(double*)), this,
                   SLOT(onRotationAxisChanged()));
  // No node is stored yet when the constructor runs this, so the form starts disabled.
  this->setEnabled(this->kivoMarkupsNode() != nullptr);
}

bool qKivoMarkupsAngleMeasurementsWidget::canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const
{
  return node && node->IsA("vtkKivoMarkupsAngleNode");
}

vtkKivoMarkupsAngleNode* qKivoMarkupsAngleMeasurementsWidget::angleNode() const
{
  // The stored pointer turns null when the node is deleted, so the slots ask here each time and do
  // not keep the node. The type test is what makes the static cast valid.
  vtkKivoMarkupsNode* node = this->kivoMarkupsNode();
  return this->canManageKivoMarkupsNode(node) ? static_cast<vtkKivoMarkupsAngleNode*>(node)
                                              : nullptr;
}

void qKivoMarkupsAngleMeasurementsWidget::setKivoMarkupsNode(vtkKivoMarkupsNode* node)
{
  vtkKivoMarkupsNode* angle = this->canManageKivoMarkupsNode(node) ? node : nullptr;
  // The previous node's changes no longer concern the widget, whatever replaces it.
  this->qvtkReconnect(this->kivoMarkupsNode(), angle, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  // Stored only after the reconnection above, which needs the previous node to end its
  // observation.
  this->setStoredKivoMarkupsNode(angle);
  if (!angle)
  {
    return;
  }
  this->updateWidgetFromKivo();
  this->setEnabled(true);
}

void qKivoMarkupsAngleMeasurementsWidget::updateWidgetFromKivo()
{
  Q_D(qKivoMarkupsAngleMeasurementsWidget);
  vtkKivoMarkupsAngleNode* node = this->angleNode();
  if (!node)
  {
    return;
  }
  double axis[3] = { 0.0, 0.0, 0.0 };
  node->GetOrientationRotationAxis(axis);
  {
    // Without the blocker, showing the axis would call onRotationAxisChanged() and write it back
    // to the node.
    const QSignalBlocker blocker(d->rotationAxisCoordinatesWidget);
    d->rotationAxisCoordinatesWidget->setCoordinates(axis);
  }
  const int mode = node->GetAngleMeasurementMode();
  // The axis has no effect on a minimal angle, so it can be edited only in the oriented modes.
  d->rotationAxisCoordinatesWidget->setEnabled(mode != vtkKivoMarkupsAngleNode::Minimal);
  const QSignalBlocker blocker(d->angleMeasurementModeComboBox);
  // The mode value serves directly as the index, so the items in the form must stand in the order
  // of the node's mode constants, from 0 upwards. onAngleMeasurementModeChanged() relies on the
  // same order.
  d->angleMeasurementModeComboBox->setCurrentIndex(mode);
}

void qKivoMarkupsAngleMeasurementsWidget::onAngleMeasurementModeChanged()
{
  Q_D(qKivoMarkupsAngleMeasurementsWidget);
  if (vtkKivoMarkupsAngleNode* node = this->angleNode())
  {
    node->SetAngleMeasurementMode(d->angleMeasurementModeComboBox->currentIndex());
  }
}

void qKivoMarkupsAngleMeasurementsWidget::onRotationAxisChanged()
{
  Q_D(qKivoMarkupsAngleMeasurementsWidget);
  if (vtkKivoMarkupsAngleNode* node = this->angleNode())
  {
    const double* axis = d->rotationAxisCoordinatesWidget->coordinates();
    node->SetOrientationRotationAxis(axis[0], axis[1], axis[2]);
  }
}

#include "moc_qKivoMarkupsAngleMeasurementsWidget.cpp"
