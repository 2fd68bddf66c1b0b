/*
 * Keeps a slider and one degree of freedom of a transform node in step, in both directions. A
 * slider move, once connected, reaches applyTransformation(), which composes the step with the
 * matrix and writes the node; the node's TransformModifiedEvent leads to
 * onKivoTransformNodeModified(), which shows the node again or takes the position as the new
 * start. Both halves share PreviousValue, the start of offset steps, and ShowingNode, which stops
 * a shown value from being written back. Changing the type or the frame runs the same refresh.
 */
#include "qKivoLinearTransformSlider.h"

#include "qKivoUtils.h"

#include <QSignalBlocker>

#include <vtkKivoTransformNode.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>
#include <vtkWeakPointer.h>

#include <cmath>

namespace
{
/// Prefix, Suffix, Precision and Scaling: a translation takes all but the bounds from the unit.
const qKivoSliderWidget::UnitAwareProperties TranslationUnitProperties =
  qKivoSliderWidget::Prefix | qKivoSliderWidget::Suffix | qKivoSliderWidget::Precision |
  qKivoSliderWidget::Scaling;

/// Changes this small are left out, so that a slider that shows a value the node already
/// holds does not write it again.
const double SmallestAppliedChange = 1e-5;
} // namespace

//----------------------------------------------------------------------------
class qKivoLinearTransformSliderPrivate
{
public:
  // The enum's numbers are used in arithmetic: 0 to 2 are the matrix row and axis of a
  // translation, and 3 to 5 less ROTATION_LR give the axis of a rotation. Renumbering the enum
  // breaks both uses.
  qKivoLinearTransformSlider::TransformType TypeOfTransform =
    qKivoLinearTransformSlider::TRANSLATION_LR;
  qKivoLinearTransformSlider::CoordinateReferenceType CoordinateReference =
    qKivoLinearTransformSlider::GLOBAL;
  vtkWeakPointer<vtkKivoTransformNode> TransformNode;
  /// The position last applied to the node or taken over from it; deltas start here.
  double PreviousValue = 0.0;
  /// Set while the slider moves to show the node's translation.
  bool ShowingNode = false;
};

//----------------------------------------------------------------------------
qKivoLinearTransformSlider::qKivoLinearTransformSlider(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoLinearTransformSliderPrivate)
{
  this->setQuantity("length");
  // The default type is a translation, so this is the same property set that setTypeOfTransform()
  // gives one.
  this->setUnitAwareProperties(TranslationUnitProperties);
}

//----------------------------------------------------------------------------
qKivoLinearTransformSlider::~qKivoLinearTransformSlider() = default;

//----------------------------------------------------------------------------
qKivoLinearTransformSlider::TransformType qKivoLinearTransformSlider::typeOfTransform() const
{
  Q_D(const qKivoLinearTransformSlider);
  return d->TypeOfTransform;
}

//----------------------------------------------------------------------------
void qKivoLinearTransformSlider::setTypeOfTransform(TransformType type)
{
  Q_D(qKivoLinearTransformSlider);
  d->TypeOfTransform = type;
  if (this->isRotation())
  {
    // The unit lets go of the suffix before the degree sign is set, so that a unit refresh does
    // not replace it.
    this->setUnitAwareProperties(None);
    this->setSuffix(QString(QChar(0x00B0)));
  }
  else
  {
    // The suffix comes back with the next unit refresh.
    this->setUnitAwareProperties(TranslationUnitProperties);
  }
  // Takes the current position as the start for a rotation or a LOCAL slider, or shows the
  // component for a GLOBAL translation. Without a node the cast in the handler gives null and
  // nothing happens.
  this->onKivoTransformNodeModified(d->TransformNode);
}

//----------------------------------------------------------------------------
bool qKivoLinearTransformSlider::isTranslation() const
{
  Q_D(const qKivoLinearTransformSlider);
  // A range test that relies on the three translations being consecutive in the enum.
  return d->TypeOfTransform >= TRANSLATION_LR && d->TypeOfTransform <= TRANSLATION_IS;
}

//----------------------------------------------------------------------------
bool qKivoLinearTransformSlider::isRotation() const
{
  Q_D(const qKivoLinearTransformSlider);
  return d->TypeOfTransform >= ROTATION_LR && d->TypeOfTransform <= ROTATION_IS;
}

//----------------------------------------------------------------------------
qKivoLinearTransformSlider::CoordinateReferenceType
qKivoLinearTransformSlider::coordinateReference() const
{
  Q_D(const qKivoLinearTransformSlider);
  return d->CoordinateReference;
}

//----------------------------------------------------------------------------
void qKivoLinearTransformSlider::setCoordinateReference(CoordinateReferenceType reference)
{
  Q_D(qKivoLinearTransformSlider);
  d->CoordinateReference = reference;
  // Going to LOCAL makes the position shown the new start, so the switch causes no jump: with the
  // slider at 30, a later move to 35 applies 5, not 35.
  this->onKivoTransformNodeModified(d->TransformNode);
}

//----------------------------------------------------------------------------
vtkKivoTransformNode* qKivoLinearTransformSlider::kivoTransformNode() const
{
  Q_D(const qKivoLinearTransformSlider);
  return d->TransformNode;
}

//----------------------------------------------------------------------------
void qKivoLinearTransformSlider::setKivoTransformNode(vtkKivoTransformNode* transformNode)
{
  Q_D(qKivoLinearTransformSlider);
  if (d->TransformNode == transformNode)
  {
    return;
  }
  this->qvtkReconnect(d->TransformNode, transformNode, vtkKivoTransformNode::TransformModifiedEvent,
                      SLOT(onKivoTransformNodeModified(vtkObject*)));
  // Stored before the refresh, because the handler reads the matrix from this member and not from
  // its argument.
  d->TransformNode = transformNode;
  this->onKivoTransformNodeModified(transformNode);
  // The handler returns early on null without touching the enabled state, so clearing the node has
  // to disable the slider here.
  this->setEnabled(transformNode && transformNode->IsLinear());
}

//----------------------------------------------------------------------------
void qKivoLinearTransformSlider::onKivoTransformNodeModified(vtkObject* caller)
{
  Q_D(qKivoLinearTransformSlider);
  vtkKivoTransformNode* node = vtkKivoTransformNode::SafeDownCast(caller);
  if (!node)
  {
    return;
  }
  // Tested at each event, since a node can gain or lose a linear transform while it is being
  // followed.
  const bool linear = node->IsLinear();
  this->setEnabled(linear);
  if (!linear)
  {
    return;
  }
  if (this->isRotation() || d->CoordinateReference == LOCAL)
  {
    // The position is an offset: what it shows now is the start of the next change.
    d->PreviousValue = this->value();
    return;
  }
  vtkNew<vtkTransform> transform;
  qKivoUtils::getTransformInCoordinateSystem(d->TransformNode, true, transform);
  transform->Update();
  // The type is the row and column 3 holds the translation: TRANSLATION_PA, which is 1, reads
  // element (1, 3).
  const double component = transform->GetMatrix()->GetElement(d->TypeOfTransform, 3);
  d->PreviousValue = component;
  if (component < this->minimum() || component > this->maximum())
  {
    // Shown at the nearer bound; the next move sets the component to its position.
    const QSignalBlocker blocker(this);
    this->setValue(component < this->minimum() ? this->minimum() : this->maximum());
  }
  else
  {
    // The position is rounded to the slider's decimals: applied back while it is being shown,
    // it would move the node by the rounding.
    d->ShowingNode = true;
    this->setValue(component);
    d->ShowingNode = false;
  }
}

//----------------------------------------------------------------------------
void qKivoLinearTransformSlider::applyTransformation(double sliderPosition)
{
  Q_D(qKivoLinearTransformSlider);
  vtkKivoTransformNode* node = d->TransformNode;
  if (!node || !node->IsLinear() || d->ShowingNode)
  {
    return;
  }
  vtkNew<vtkTransform> transform;
  qKivoUtils::getTransformInCoordinateSystem(node, d->CoordinateReference == GLOBAL, transform);
  // GetMatrix() returns the transform's internal matrix, which is current only after an update.
  transform->Update();
  vtkMatrix4x4* matrix = transform->GetMatrix();
  if (!matrix)
  {
    return;
  }
  // For offset kinds the step is the distance from the last position: a rotation slider going from
  // 10 to 25 turns the node by 15 degrees.
  double delta = sliderPosition - d->PreviousValue;
  double axis[3] = { 0.0, 0.0, 0.0 };
  switch (d->TypeOfTransform)
  {
    case TRANSLATION_LR:
    case TRANSLATION_PA:
    case TRANSLATION_IS:
      if (d->CoordinateReference == GLOBAL)
      {
        // The position is the wanted component itself, so the step is measured from the matrix and
        // not from PreviousValue: position 40 with a component of 12 gives 28.
        delta = sliderPosition - matrix->GetElement(d->TypeOfTransform, 3);
      }
      axis[d->TypeOfTransform] = delta;
      transform->Translate(axis);
      break;
    case ROTATION_LR:
    case ROTATION_PA:
    case ROTATION_IS:
      // Picks the unit axis to turn about: ROTATION_PA gives 4 - 3 = 1, the axis (0, 1, 0).
      axis[d->TypeOfTransform - ROTATION_LR] = 1.0;
      transform->RotateWXYZ(delta, axis);
      break;
    default:
      // A type outside the six enum values writes nothing, but the position still becomes the
      // start of the next step.
      d->PreviousValue = sliderPosition;
      return;
  }
  // Recorded before the write, because the node's event can run onKivoTransformNodeModified()
  // inside it, and that sets PreviousValue itself.
  d->PreviousValue = sliderPosition;
  if (std::fabs(delta) > SmallestAppliedChange)
  {
    // Translate() and RotateWXYZ() only add to the concatenation; the matrix holds the result
    // after this update.
    transform->Update();
    node->SetMatrixTransformToParent(transform->GetMatrix());
  }
}

#include "moc_qKivoLinearTransformSlider.cpp"
