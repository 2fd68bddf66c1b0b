/*
 * Drives one linear transform node from three sliders and two spin boxes that set the sliders'
 * shared range. A slider move enters at onSliderPositionChanged(), which in the relative modes
 * first puts the other sliders back to 0 and then lets the moved one apply its position. In the
 * other direction, a change of the node enables or disables the panel and, for a GLOBAL
 * translation, widens the range through the spin boxes, whose signals carry the new limits to the
 * sliders. The transform type is kept in the private class, while the coordinate reference is read
 * back from the LR slider.
 */
#include "qKivoTransformSliders.h"

#include "qKivoUtils.h"
#include "ui_qKivoTransformSliders.h"

#include <QSet>
#include <QSignalBlocker>

#include <ctkDoubleSpinBox.h>

#include <vtkKivoTransformNode.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <cmath>

//----------------------------------------------------------------------------
class qKivoTransformSlidersPrivate : public Ui_qKivoTransformSliders
{
  Q_DECLARE_PUBLIC(qKivoTransformSliders);

protected:
  qKivoTransformSliders* const q_ptr;

public:
  explicit qKivoTransformSlidersPrivate(qKivoTransformSliders& object)
    : q_ptr(&object)
  {
  }

  void init();
  QList<qKivoLinearTransformSlider*> sliders() const
  {
    // The pointers are filled in by setupUi(), so this must not be called before init() has run
    // it.
    return { this->LRSlider, this->PASlider, this->ISSlider };
  }
  /// The three sliders at 0 without applying anything.
  void resetSlidersSilently();
  /// Rotations and LOCAL translations: the positions are offsets from where the move began.
  bool isRelative() const
  {
    // The LR slider answers for all three, because setCoordinateReference() changes them together.
    return this->TypeOfTransform == qKivoTransformSliders::ROTATION ||
           this->LRSlider->coordinateReference() == qKivoLinearTransformSlider::LOCAL;
  }
  bool followsTranslation() const
  {
    // The one mode in which the positions are the node's own translation, and so the one in which
    // the range has to reach it. Once a type is set, this is the opposite of isRelative().
    return this->TypeOfTransform == qKivoTransformSliders::TRANSLATION &&
           this->LRSlider->coordinateReference() == qKivoLinearTransformSlider::GLOBAL;
  }

  /// -1 until the constructor makes the panel a translation panel.
  int TypeOfTransform = -1;
  // Weak: the panel does not keep the node alive, and the pointer reads null once the node is
  // deleted.
  vtkWeakPointer<vtkKivoTransformNode> TransformNode;
  /// The slider whose position is being applied.
  QSet<qKivoLinearTransformSlider*> ActiveSliders;
};

//----------------------------------------------------------------------------
void qKivoTransformSlidersPrivate::init()
{
  Q_Q(qKivoTransformSliders);
  // Creates the sliders, labels and spin boxes. The steps below reach into them, so it comes
  // first.
  this->setupUi(q);

  const ctkDoubleSpinBox::DecimalsOptions sliderDecimals =
    ctkDoubleSpinBox::DecimalsByShortcuts | ctkDoubleSpinBox::DecimalsByKey |
    ctkDoubleSpinBox::InsertDecimals | ctkDoubleSpinBox::DecimalsAsMin;
  for (qKivoLinearTransformSlider* slider : this->sliders())
  {
    slider->spinBox()->setDecimalsOption(sliderDecimals);
    // A change of decimals on one slider is passed on to its siblings, which is why setDecimals()
    // can write to the LR slider alone.
    slider->setSynchronizeSiblings(ctkSliderWidget::SynchronizeDecimals);
  }

  q->setCoordinateReference(qKivoTransformSliders::GLOBAL);
  // TypeOfTransform is still -1, equal to neither ROTATION (0) nor TRANSLATION (1), so the
  // setter's equality test does not skip this call and the sliders are really configured.
  q->setTypeOfTransform(qKivoTransformSliders::TRANSLATION);

  // Connected after the reference and the type are set, so that configuring the sliders does not
  // run onSliderPositionChanged().
  for (qKivoLinearTransformSlider* slider : this->sliders())
  {
    QObject::connect(slider, SIGNAL(valueChanged(double)), q,
                     SLOT(onSliderPositionChanged(double)));
  }
  QObject::connect(this->MinValueSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(onMinimumChanged(double)));
  QObject::connect(this->MaxValueSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(onMaximumChanged(double)));
  // The spin boxes had their starting values before the connections existed, so the range is
  // pushed to the sliders by hand.
  q->onMinimumChanged(this->MinValueSpinBox->value());
  q->onMaximumChanged(this->MaxValueSpinBox->value());

  // One slider is enough as the source: the siblings follow one another, and forwarding from all
  // three could repeat the signal for a single change.
  QObject::connect(this->LRSlider, SIGNAL(decimalsChanged(int)), q, SIGNAL(decimalsChanged(int)));
  // There is no node yet; setKivoTransformNode() enables the panel when it is given a linear one.
  q->setEnabled(false);
}

//----------------------------------------------------------------------------
void qKivoTransformSlidersPrivate::resetSlidersSilently()
{
  for (qKivoLinearTransformSlider* slider : this->sliders())
  {
    // With the slider's signals blocked, valueChanged() does not reach onSliderPositionChanged(),
    // so going back to 0 leaves the node as it is. The blocker restores the earlier state at the
    // end of each pass.
    const QSignalBlocker blocker(slider);
    slider->reset();
  }
}

//----------------------------------------------------------------------------
qKivoTransformSliders::qKivoTransformSliders(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoTransformSlidersPrivate(*this))
{
  Q_D(qKivoTransformSliders);
  // Called from the constructor body, not from the private class's constructor, because init()
  // uses public methods that come back through d_ptr, which must be set by then.
  d->init();
}

//----------------------------------------------------------------------------
qKivoTransformSliders::~qKivoTransformSliders() = default;

//----------------------------------------------------------------------------
QString qKivoTransformSliders::title() const
{
  Q_D(const qKivoTransformSliders);
  return d->SlidersGroupBox->title();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setTitle(const QString& title)
{
  Q_D(qKivoTransformSliders);
  d->SlidersGroupBox->setTitle(title);
}

//----------------------------------------------------------------------------
qKivoTransformSliders::CoordinateReferenceType qKivoTransformSliders::coordinateReference() const
{
  Q_D(const qKivoTransformSliders);
  return d->LRSlider->coordinateReference() == qKivoLinearTransformSlider::GLOBAL ? GLOBAL : LOCAL;
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setCoordinateReference(CoordinateReferenceType reference)
{
  Q_D(qKivoTransformSliders);
  const qKivoLinearTransformSlider::CoordinateReferenceType sliderReference =
    reference == GLOBAL ? qKivoLinearTransformSlider::GLOBAL : qKivoLinearTransformSlider::LOCAL;
  // Returns before the reset, so that asking for the same reference again does not wipe the
  // offsets on show.
  if (d->LRSlider->coordinateReference() == sliderReference)
  {
    return;
  }
  if (d->TypeOfTransform == ROTATION || reference == LOCAL)
  {
    // Offsets counted in the old reference mean nothing in the new one. A rotation panel takes
    // this branch for either reference.
    d->resetSlidersSilently();
  }
  else
  {
    this->updateRangeFromTransform(d->TransformNode);
  }
  for (qKivoLinearTransformSlider* slider : d->sliders())
  {
    slider->setCoordinateReference(sliderReference);
  }
}

//----------------------------------------------------------------------------
qKivoTransformSliders::TransformType qKivoTransformSliders::typeOfTransform() const
{
  Q_D(const qKivoTransformSliders);
  return static_cast<TransformType>(d->TypeOfTransform);
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setTypeOfTransform(TransformType type)
{
  Q_D(qKivoTransformSliders);
  // Going on with the same type would, for ROTATION, put back -180..180 over a range chosen since.
  if (d->TypeOfTransform == type)
  {
    return;
  }
  if (type == ROTATION)
  {
    d->LRSlider->setTypeOfTransform(qKivoLinearTransformSlider::ROTATION_LR);
    d->PASlider->setTypeOfTransform(qKivoLinearTransformSlider::ROTATION_PA);
    d->ISSlider->setTypeOfTransform(qKivoLinearTransformSlider::ROTATION_IS);
    // Goes through the spin boxes so that, once init() has connected them, the sliders and the
    // listeners of rangeChanged() follow.
    d->MinValueSpinBox->setValue(-180.0);
    d->MaxValueSpinBox->setValue(180.0);
  }
  else if (type == TRANSLATION)
  {
    // The range is left as it stands: a panel that goes from ROTATION to TRANSLATION keeps the
    // limits it had until something sets or widens them.
    d->LRSlider->setTypeOfTransform(qKivoLinearTransformSlider::TRANSLATION_LR);
    d->PASlider->setTypeOfTransform(qKivoLinearTransformSlider::TRANSLATION_PA);
    d->ISSlider->setTypeOfTransform(qKivoLinearTransformSlider::TRANSLATION_IS);
  }
  d->TypeOfTransform = type;
}

//----------------------------------------------------------------------------
QString qKivoTransformSliders::lrLabel() const
{
  Q_D(const qKivoTransformSliders);
  return d->LRLabel->text();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setLRLabel(const QString& label)
{
  Q_D(qKivoTransformSliders);
  d->LRLabel->setText(label);
}

//----------------------------------------------------------------------------
QString qKivoTransformSliders::paLabel() const
{
  Q_D(const qKivoTransformSliders);
  return d->PALabel->text();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setPALabel(const QString& label)
{
  Q_D(qKivoTransformSliders);
  d->PALabel->setText(label);
}

//----------------------------------------------------------------------------
QString qKivoTransformSliders::isLabel() const
{
  Q_D(const qKivoTransformSliders);
  return d->ISLabel->text();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setISLabel(const QString& label)
{
  Q_D(qKivoTransformSliders);
  d->ISLabel->setText(label);
}

//----------------------------------------------------------------------------
double qKivoTransformSliders::singleStep() const
{
  Q_D(const qKivoTransformSliders);
  // Any of the three would do as long as steps are set through setSingleStep(), which gives them
  // the same value.
  return d->PASlider->singleStep();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setSingleStep(double step)
{
  Q_D(qKivoTransformSliders);
  for (qKivoLinearTransformSlider* slider : d->sliders())
  {
    slider->setSingleStep(step);
  }
}

//----------------------------------------------------------------------------
int qKivoTransformSliders::decimals() const
{
  Q_D(const qKivoTransformSliders);
  return d->LRSlider->decimals();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setDecimals(int decimals)
{
  Q_D(qKivoTransformSliders);
  // The sibling sliders and the spin boxes' ring carry it on.
  d->LRSlider->setDecimals(decimals);
}

//----------------------------------------------------------------------------
double qKivoTransformSliders::minimum() const
{
  Q_D(const qKivoTransformSliders);
  return d->MinValueSpinBox->value();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setMinimum(double minimum)
{
  Q_D(qKivoTransformSliders);
  // The spin box is where the limit is stored. Its valueChanged() runs onMinimumChanged(), which
  // passes the limit on; setting the value it already has emits nothing.
  d->MinValueSpinBox->setValue(minimum);
}

//----------------------------------------------------------------------------
double qKivoTransformSliders::maximum() const
{
  Q_D(const qKivoTransformSliders);
  return d->MaxValueSpinBox->value();
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setMaximum(double maximum)
{
  Q_D(qKivoTransformSliders);
  d->MaxValueSpinBox->setValue(maximum);
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setRange(double minimum, double maximum)
{
  // The limits change one after the other, so listeners can see a mixed range in between: going
  // from -200..200 to -50..50 emits rangeChanged(-50, 200) and then rangeChanged(-50, 50).
  this->setMinimum(minimum);
  this->setMaximum(maximum);
}

//----------------------------------------------------------------------------
bool qKivoTransformSliders::isMinMaxVisible() const
{
  Q_D(const qKivoTransformSliders);
  // Asked relative to this panel, so the answer does not depend on whether the panel itself is on
  // screen; isVisible() would be false in a window not yet shown.
  return d->MinMaxWidget->isVisibleTo(const_cast<qKivoTransformSliders*>(this));
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setMinMaxVisible(bool visible)
{
  Q_D(qKivoTransformSliders);
  d->MinMaxWidget->setVisible(visible);
}

//----------------------------------------------------------------------------
vtkKivoTransformNode* qKivoTransformSliders::kivoTransformNode() const
{
  Q_D(const qKivoTransformSliders);
  return d->TransformNode;
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setKivoTransformNode(vtkKivoNode* node)
{
  // A node of another kind casts to null, so it clears and disables the panel instead of leaving
  // the earlier node in place.
  this->setKivoTransformNode(vtkKivoTransformNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::setKivoTransformNode(vtkKivoTransformNode* transformNode)
{
  Q_D(qKivoTransformSliders);
  if (d->TransformNode == transformNode)
  {
    return;
  }
  // Moves the observation from the old node to the new one. A nonlinear node is observed too, so
  // that the panel can be enabled if the node becomes linear later.
  this->qvtkReconnect(d->TransformNode, transformNode, vtkKivoTransformNode::TransformModifiedEvent,
                      SLOT(onKivoTransformNodeModified(vtkObject*)));
  // Positions that belong to the old node go to 0 before the sliders receive the new one, and
  // silently, so that they are applied to neither.
  d->resetSlidersSilently();
  const bool linear = transformNode && transformNode->IsLinear();
  if (transformNode)
  {
    this->setEnabled(linear);
    if (linear && d->followsTranslation())
    {
      // Widened before the sliders take the node: with limits of -200..200, a translation of 250
      // would not fit on a slider.
      this->updateRangeFromTransform(transformNode);
    }
  }
  for (qKivoLinearTransformSlider* slider : d->sliders())
  {
    slider->setKivoTransformNode(transformNode);
  }
  // Covers null too, which the block above leaves out: without a node the panel is disabled.
  this->setEnabled(linear);
  d->TransformNode = transformNode;
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::onKivoTransformNodeModified(vtkObject* caller)
{
  Q_D(qKivoTransformSliders);
  vtkKivoTransformNode* node = vtkKivoTransformNode::SafeDownCast(caller);
  if (!node)
  {
    return;
  }
  // A modification can make the node linear or nonlinear, so this is asked anew each time.
  const bool linear = node->IsLinear();
  this->setEnabled(linear);
  // In the relative modes the sliders show offsets, so where the node lies says nothing about the
  // range they need.
  if (linear && d->followsTranslation())
  {
    this->updateRangeFromTransform(node);
  }
}

//----------------------------------------------------------------------------
QPair<double, double> qKivoTransformSliders::extractMinMaxTranslationValue(vtkMatrix4x4* matrix,
                                                                           double pad)
{
  if (!matrix)
  {
    return qMakePair(0.0, 0.0);
  }
  const double translation[3] = { matrix->GetElement(0, 3), matrix->GetElement(1, 3),
                                  matrix->GetElement(2, 3) };
  // 0 takes part on both sides, so lo <= 0 <= hi holds. For a translation of (10, -20, 5) and a
  // pad of 0.1, lo is -20, hi is 10 and the margin is 30 * 0.1 = 3, which gives (-23, 13).
  const double lo = std::min({ 0.0, translation[0], translation[1], translation[2] });
  const double hi = std::max({ 0.0, translation[0], translation[1], translation[2] });
  const double margin = (hi - lo) * pad;
  return qMakePair(lo - margin, hi + margin);
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::updateRangeFromTransform(vtkKivoTransformNode* transformNode)
{
  Q_D(qKivoTransformSliders);
  vtkNew<vtkTransform> transform;
  qKivoUtils::getTransformInCoordinateSystem(
    transformNode, d->LRSlider->coordinateReference() == qKivoLinearTransformSlider::GLOBAL,
    transform);
  transform->Update();
  vtkMatrix4x4* matrix = transform->GetMatrix();
  if (!matrix)
  {
    return;
  }
  // No pad here: the extra room is added below, and just on the side that has to move.
  const QPair<double, double> range = extractMinMaxTranslationValue(matrix, 0.0);
  if (d->MinValueSpinBox->value() > range.first)
  {
    // fabs() makes the extra room go outwards for a negative limit: with a minimum of -200 and a
    // translation of -300, the new minimum is -300 - 90 = -390.
    d->MinValueSpinBox->setValue(range.first - 0.3 * std::fabs(range.first));
  }
  // The mirror case: 250 against a maximum of 200 gives 250 + 75 = 325. A translation inside the
  // range touches neither spin box, so the range does not shrink when the node moves back towards
  // 0.
  if (range.second > d->MaxValueSpinBox->value())
  {
    d->MaxValueSpinBox->setValue(range.second + 0.3 * std::fabs(range.second));
  }
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::onSliderPositionChanged(double position)
{
  Q_D(qKivoTransformSliders);
  // sender() tells which slider's valueChanged() led here, so one slot can serve all three.
  qKivoLinearTransformSlider* slider = qobject_cast<qKivoLinearTransformSlider*>(this->sender());
  if (!slider)
  {
    // Called directly: the slider whose spin box the user is typing into.
    QWidget* focused = this->focusWidget();
    QWidget* focusedParent = focused ? focused->parentWidget() : nullptr;
    for (qKivoLinearTransformSlider* candidate : d->sliders())
    {
      if (focusedParent && focusedParent == candidate->spinBox())
      {
        slider = candidate;
        break;
      }
    }
  }
  if (!slider)
  {
    return;
  }
  // Marked before the reset below, which would otherwise put the position being applied back to 0.
  d->ActiveSliders.insert(slider);
  if (d->isRelative())
  {
    // A relative position counts from where its own move began. After a move of 10 on LR, starting
    // to move PA shows LR at 0 again, while the node keeps the 10 already applied.
    this->resetUnactiveSliders();
  }
  slider->applyTransformation(position);
  // Emitted while the slider is still marked, so a listener that calls resetUnactiveSliders() does
  // not touch it.
  emit this->valuesChanged();
  d->ActiveSliders.remove(slider);
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::resetUnactiveSliders()
{
  Q_D(qKivoTransformSliders);
  for (qKivoLinearTransformSlider* slider : d->sliders())
  {
    if (!d->ActiveSliders.contains(slider))
    {
      // Without the blocker this reset would come back through onSliderPositionChanged() and be
      // applied as a move of its own.
      const QSignalBlocker blocker(slider);
      slider->reset();
    }
  }
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::reset()
{
  Q_D(qKivoTransformSliders);
  for (qKivoLinearTransformSlider* slider : d->sliders())
  {
    // Signals are left on here, in contrast with resetSlidersSilently(): a slider that leaves a
    // nonzero position goes through onSliderPositionChanged(), and the node follows.
    slider->reset();
  }
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::onMinimumChanged(double minimum)
{
  Q_D(qKivoTransformSliders);
  for (qKivoLinearTransformSlider* slider : d->sliders())
  {
    slider->setMinimum(minimum);
  }
  // The other limit is read from its spin box, so listeners receive the full range although one
  // side changed.
  emit this->rangeChanged(minimum, d->MaxValueSpinBox->value());
}

//----------------------------------------------------------------------------
void qKivoTransformSliders::onMaximumChanged(double maximum)
{
  Q_D(qKivoTransformSliders);
  for (qKivoLinearTransformSlider* slider : d->sliders())
  {
    slider->setMaximum(maximum);
  }
  emit this->rangeChanged(d->MinValueSpinBox->value(), maximum);
}

#include "moc_qKivoTransformSliders.cpp"
