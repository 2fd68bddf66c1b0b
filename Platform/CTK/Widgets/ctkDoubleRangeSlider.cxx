/*
 * Shows a pair of doubles on a slider that works in integer positions. The exact doubles are held
 * in the private object. Changes from code are stored there first and then pushed down as
 * positions by updateSlider(), while handle moves come back through onValuesChanged() and
 * onPositionsChanged() and are turned into doubles. The SettingSlider flag separates the two
 * directions, so a push is not mistaken for a move by the user. Range, step and tick changes push
 * again too, because they alter how doubles map to positions.
 */
#include "ctkDoubleRangeSlider.h"

#include "ctkRangeSlider.h"
#include "ctkWidgetsInternals_p.h"

#include <QDebug>
#include <QHBoxLayout>

#include <cmath>

class ctkDoubleRangeSliderPrivate
{
  Q_DECLARE_PUBLIC(ctkDoubleRangeSlider);

public:
  explicit ctkDoubleRangeSliderPrivate(ctkDoubleRangeSlider& object)
    : q_ptr(&object)
  {
  }

  void connectSlider();
  void updateSlider();
  /// Takes new values and emits what changed.
  void setValues(double low, double high, bool updateSlider);
  /// The double of an integer position; a handle that did not move keeps its exact value.
  double valueOf(int position, double current) const
  {
    // Suppose 2.3 was set from code and shares its position with 2: while the handle reports that
    // position, 2.3 is returned. Without this test, dragging one handle would also snap the other
    // one's value to the grid.
    return position == this->Mapping.position(current) ? current : this->Mapping.value(position);
  }

  ctkDoubleRangeSlider* q_ptr;
  ctkRangeSlider* Slider = nullptr;
  QHBoxLayout* Layout = nullptr;
  ctkDoubleToIntMapping Mapping;
  double MinimumValue = 0.;
  double MaximumValue = 99.;
  // In value units, not positions; the setter keeps it at zero or above.
  double TickInterval = 0.;
  // True while updateSlider() writes to the inner slider; both slots return at once when it is
  // set.
  bool SettingSlider = false;
};

// Needed once for each inner slider, so the constructor and setSlider() both call it. Press and
// release carry no numbers and are forwarded signal to signal.
void ctkDoubleRangeSliderPrivate::connectSlider()
{
  Q_Q(ctkDoubleRangeSlider);
  QObject::connect(this->Slider, SIGNAL(valuesChanged(int, int)), q,
                   SLOT(onValuesChanged(int, int)));
  QObject::connect(this->Slider, SIGNAL(positionsChanged(int, int)), q,
                   SLOT(onPositionsChanged(int, int)));
  QObject::connect(this->Slider, SIGNAL(sliderPressed()), q, SIGNAL(sliderPressed()));
  QObject::connect(this->Slider, SIGNAL(sliderReleased()), q, SIGNAL(sliderReleased()));
}

void ctkDoubleRangeSliderPrivate::updateSlider()
{
  // The former state is restored rather than cleared, so a nested call cannot drop the guard of
  // the outer one.
  bool wasSetting = this->SettingSlider;
  this->SettingSlider = true;
  // There is no page step property here: it follows the single step, so a step of 0.5 gives a page
  // of 5. The mapping is applied before the positions, which are computed for it.
  this->Mapping.applyTo(this->Slider, 10. * this->Mapping.SingleStep, this->TickInterval);
  this->Slider->setValues(this->Mapping.position(this->MinimumValue),
                          this->Mapping.position(this->MaximumValue));
  this->SettingSlider = wasSetting;
}

void ctkDoubleRangeSliderPrivate::setValues(double low, double high, bool updateSlider)
{
  Q_Q(ctkDoubleRangeSlider);
  const double oldMinimum = this->MinimumValue;
  const double oldMaximum = this->MaximumValue;
  this->MinimumValue = low;
  this->MaximumValue = high;
  // False when the change came from the slider itself, which already stands at the new positions.
  if (updateSlider)
  {
    this->updateSlider();
  }
  // Both fields are stored by now, so a slot that reads the values back gets the new pair.
  ctkEmitRangeChanges(
    q, oldMinimum, oldMaximum, low, high, &ctkDoubleRangeSlider::minimumValueChanged,
    &ctkDoubleRangeSlider::maximumValueChanged, &ctkDoubleRangeSlider::valuesChanged);
}

ctkDoubleRangeSlider::ctkDoubleRangeSlider(QWidget* parent)
  : ctkDoubleRangeSlider(Qt::Horizontal, parent)
{
}

ctkDoubleRangeSlider::ctkDoubleRangeSlider(Qt::Orientation orientation, QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkDoubleRangeSliderPrivate(*this))
{
  Q_D(ctkDoubleRangeSlider);
  d->Slider = new ctkRangeSlider(orientation, this);
  d->Slider->setObjectName("RangeSlider");
  d->Layout = ctkWrapWidget(this, d->Slider);
  d->Mapping.update();
  d->updateSlider();
  ctkFollowSizePolicy(this, d->Slider);
  // Connected last, so the initial range and positions do not reach the slots.
  d->connectSlider();
}

// Defined here because QScopedPointer needs the complete private class to delete it.
ctkDoubleRangeSlider::~ctkDoubleRangeSlider() = default;

double ctkDoubleRangeSlider::minimum() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Mapping.Minimum;
}

double ctkDoubleRangeSlider::maximum() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Mapping.Maximum;
}

// A minimum above the current maximum drags the maximum along: 120 on the range 0..99 gives
// 120..120.
void ctkDoubleRangeSlider::setMinimum(double minimum)
{
  Q_D(ctkDoubleRangeSlider);
  this->setRange(minimum, qMax(minimum, d->Mapping.Maximum));
}

void ctkDoubleRangeSlider::setMaximum(double maximum)
{
  Q_D(ctkDoubleRangeSlider);
  this->setRange(qMin(d->Mapping.Minimum, maximum), maximum);
}

void ctkDoubleRangeSlider::setRange(double minimum, double maximum)
{
  Q_D(ctkDoubleRangeSlider);
  // Rejected before the mapping is touched, so a failed call leaves range and values as they were.
  if (std::isnan(minimum) || std::isnan(maximum))
  {
    qWarning() << Q_FUNC_INFO << "failed: the range is not a number";
    return;
  }
  const bool rangeChanging = d->Mapping.setRange(minimum, maximum);
  const double oldMinimum = d->MinimumValue;
  const double oldMaximum = d->MaximumValue;
  // Clamped to the limits the mapping holds after the change: values 0 and 99 become 10 and 50
  // when the range becomes 10..50.
  d->MinimumValue = qBound(d->Mapping.Minimum, oldMinimum, d->Mapping.Maximum);
  d->MaximumValue = qBound(d->Mapping.Minimum, oldMaximum, d->Mapping.Maximum);
  d->updateSlider();
  // Range, values and handles all agree before the first signal goes out; the range is announced
  // before the values.
  if (rangeChanging)
  {
    emit rangeChanged(d->Mapping.Minimum, d->Mapping.Maximum);
  }
  ctkEmitRangeChanges(this, oldMinimum, oldMaximum, d->MinimumValue, d->MaximumValue,
                      &ctkDoubleRangeSlider::minimumValueChanged,
                      &ctkDoubleRangeSlider::maximumValueChanged,
                      &ctkDoubleRangeSlider::valuesChanged);
}

double ctkDoubleRangeSlider::minimumValue() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->MinimumValue;
}

double ctkDoubleRangeSlider::maximumValue() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->MaximumValue;
}

double ctkDoubleRangeSlider::minimumPosition() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->valueOf(d->Slider->minimumPosition(), d->MinimumValue);
}

double ctkDoubleRangeSlider::maximumPosition() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->valueOf(d->Slider->maximumPosition(), d->MaximumValue);
}

// With symmetric moves the other value goes the opposite way by the same amount: from 20 and 60, a
// minimum of 30 gives a delta of 10 and a maximum of 50. The two meet at the centre instead of
// crossing, so a minimum of 50 gives 40 and 40.
void ctkDoubleRangeSlider::setMinimumValue(double minimum)
{
  Q_D(ctkDoubleRangeSlider);
  if (d->Slider->symmetricMoves())
  {
    double delta = minimum - d->MinimumValue;
    double center = (d->MinimumValue + d->MaximumValue) / 2.;
    double high = d->MaximumValue - delta;
    this->setValues(qMin(minimum, center), qMax(high, center));
    return;
  }
  // Without symmetry the other value moves only when pushed: from 20 and 60, a minimum of 70 gives
  // 70 and 70.
  this->setValues(minimum, qMax(minimum, d->MaximumValue));
}

// Mirror of setMinimumValue(): with symmetric moves, 20 and 60 with a new maximum of 50 give 30
// and 50.
void ctkDoubleRangeSlider::setMaximumValue(double maximum)
{
  Q_D(ctkDoubleRangeSlider);
  if (d->Slider->symmetricMoves())
  {
    double delta = maximum - d->MaximumValue;
    double center = (d->MinimumValue + d->MaximumValue) / 2.;
    double low = d->MinimumValue - delta;
    this->setValues(qMin(low, center), qMax(maximum, center));
    return;
  }
  this->setValues(qMin(d->MinimumValue, maximum), maximum);
}

void ctkDoubleRangeSlider::setValues(double minimum, double maximum)
{
  Q_D(ctkDoubleRangeSlider);
  if (std::isnan(minimum) || std::isnan(maximum))
  {
    qWarning() << Q_FUNC_INFO << "failed: the values are not numbers";
    return;
  }
  // Sorting comes first, then clamping, so 80 and 20 are taken as 20 and 80.
  double low = qBound(d->Mapping.Minimum, qMin(minimum, maximum), d->Mapping.Maximum);
  double high = qBound(d->Mapping.Minimum, qMax(minimum, maximum), d->Mapping.Maximum);
  d->setValues(low, high, true);
}

void ctkDoubleRangeSlider::onValuesChanged(int minimum, int maximum)
{
  Q_D(ctkDoubleRangeSlider);
  if (d->SettingSlider)
  {
    return;
  }
  d->setValues(d->valueOf(minimum, d->MinimumValue), d->valueOf(maximum, d->MaximumValue), false);
}

void ctkDoubleRangeSlider::onPositionsChanged(int minimum, int maximum)
{
  Q_D(ctkDoubleRangeSlider);
  if (d->SettingSlider)
  {
    return;
  }
  // Only reported, not stored: the values change through onValuesChanged().
  emit positionsChanged(d->valueOf(minimum, d->MinimumValue), d->valueOf(maximum, d->MaximumValue));
}

double ctkDoubleRangeSlider::singleStep() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Mapping.SingleStep;
}

void ctkDoubleRangeSlider::setSingleStep(double step)
{
  Q_D(ctkDoubleRangeSlider);
  if (!d->Mapping.setSingleStep(step))
  {
    qWarning() << Q_FUNC_INFO << "failed: the step must be a positive number, not" << step;
    return;
  }
  // The stored values are not snapped to the new grid; only their positions are computed again.
  d->updateSlider();
}

double ctkDoubleRangeSlider::tickInterval() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->TickInterval;
}

void ctkDoubleRangeSlider::setTickInterval(double interval)
{
  Q_D(ctkDoubleRangeSlider);
  // A negative interval becomes 0, and so does NaN, since its comparison inside qMax is false.
  d->TickInterval = qMax(0., interval);
  d->updateSlider();
}

QSlider::TickPosition ctkDoubleRangeSlider::tickPosition() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Slider->tickPosition();
}

void ctkDoubleRangeSlider::setTickPosition(QSlider::TickPosition position)
{
  Q_D(ctkDoubleRangeSlider);
  d->Slider->setTickPosition(position);
}

Qt::Orientation ctkDoubleRangeSlider::orientation() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Slider->orientation();
}

void ctkDoubleRangeSlider::setOrientation(Qt::Orientation orientation)
{
  Q_D(ctkDoubleRangeSlider);
  ctkSetWrappedOrientation(this, d->Slider, orientation);
}

bool ctkDoubleRangeSlider::symmetricMoves() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Slider->symmetricMoves();
}

void ctkDoubleRangeSlider::setSymmetricMoves(bool symmetry)
{
  Q_D(ctkDoubleRangeSlider);
  d->Slider->setSymmetricMoves(symmetry);
}

bool ctkDoubleRangeSlider::hasTracking() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Slider->hasTracking();
}

void ctkDoubleRangeSlider::setTracking(bool enable)
{
  Q_D(ctkDoubleRangeSlider);
  d->Slider->setTracking(enable);
}

ctkRangeSlider* ctkDoubleRangeSlider::slider() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Slider;
}

void ctkDoubleRangeSlider::setSlider(ctkRangeSlider* slider)
{
  Q_D(ctkDoubleRangeSlider);
  // Passing the current slider again must stop here, or it would be deleted below while still in
  // use.
  if (!slider || slider == d->Slider)
  {
    return;
  }
  ctkRangeSlider* old = d->Slider;
  // These settings live only in the slider, so they are copied while the old one still exists.
  slider->setOrientation(old->orientation());
  slider->setTracking(old->hasTracking());
  slider->setSymmetricMoves(old->symmetricMoves());
  slider->setTickPosition(old->tickPosition());
  slider->setInvertedAppearance(old->invertedAppearance());
  slider->setInvertedControls(old->invertedControls());
  d->Layout->replaceWidget(old, slider);
  slider->setParent(this);
  // Changing the parent hides a widget, so it has to be shown again.
  slider->show();
  d->Slider = slider;
  this->setFocusProxy(slider);
  delete old;
  // Range, steps, ticks and positions come from the private object. They are pushed before
  // connecting, so the replacement emits no value change.
  d->updateSlider();
  d->connectSlider();
}

QSize ctkDoubleRangeSlider::sizeHint() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Slider->sizeHint();
}

QSize ctkDoubleRangeSlider::minimumSizeHint() const
{
  Q_D(const ctkDoubleRangeSlider);
  return d->Slider->minimumSizeHint();
}

#include "moc_ctkDoubleRangeSlider.cpp"
