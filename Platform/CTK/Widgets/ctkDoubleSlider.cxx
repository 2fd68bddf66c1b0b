/*
 * Shows a single double on a QSlider, which only knows integers. The private object holds the
 * exact value: setValue() and setRange() store it and then push a position through updateSlider(),
 * while moves of the handle come back through onSliderValueChanged() and replace it with the value
 * of the new position. SettingSlider is set during a push, so the slider's own signal does not
 * overwrite the exact value with a grid value. Settings that do not depend on the mapping, such as
 * tracking or inversion, are kept by the QSlider alone.
 */
#include "ctkDoubleSlider.h"

#include "ctkWidgetsInternals_p.h"

#include <QDebug>

#include <cmath>

class ctkDoubleSliderPrivate
{
  Q_DECLARE_PUBLIC(ctkDoubleSlider);

public:
  explicit ctkDoubleSliderPrivate(ctkDoubleSlider& object)
    : q_ptr(&object)
  {
  }

  void init(Qt::Orientation orientation);
  void updateSlider();

  ctkDoubleSlider* q_ptr;
  QSlider* Slider = nullptr;
  ctkDoubleToIntMapping Mapping;
  double Value = 0.;
  // In value units, like the tick interval; updateSlider() hands both to the mapping.
  double PageStep = 10.;
  double TickInterval = 0.;
  // True while updateSlider() writes to the slider, which makes onSliderValueChanged() ignore the
  // echo.
  bool SettingSlider = false;
};

void ctkDoubleSliderPrivate::init(Qt::Orientation orientation)
{
  Q_Q(ctkDoubleSlider);
  this->Slider = new QSlider(orientation, q);
  this->Slider->setObjectName("Slider");
  ctkWrapWidget(q, this->Slider);
  this->Mapping.update();
  // The first push comes before the connections below, so setting up the defaults emits nothing.
  this->updateSlider();
  ctkFollowSizePolicy(q, this->Slider);

  QObject::connect(this->Slider, SIGNAL(valueChanged(int)), q, SLOT(onSliderValueChanged(int)));
  QObject::connect(this->Slider, SIGNAL(sliderMoved(int)), q, SLOT(onSliderMoved(int)));
  QObject::connect(this->Slider, SIGNAL(sliderPressed()), q, SIGNAL(sliderPressed()));
  QObject::connect(this->Slider, SIGNAL(sliderReleased()), q, SIGNAL(sliderReleased()));
}

void ctkDoubleSliderPrivate::updateSlider()
{
  // Restored instead of cleared, so that a nested push leaves an outer one guarded.
  bool wasSetting = this->SettingSlider;
  this->SettingSlider = true;
  this->Mapping.applyTo(this->Slider, this->PageStep, this->TickInterval);
  // Has to follow applyTo(): QSlider clamps a value to the range it has at that moment.
  this->Slider->setValue(this->Mapping.position(this->Value));
  this->SettingSlider = wasSetting;
}

ctkDoubleSlider::ctkDoubleSlider(QWidget* parent)
  : ctkDoubleSlider(Qt::Horizontal, parent)
{
}

ctkDoubleSlider::ctkDoubleSlider(Qt::Orientation orientation, QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkDoubleSliderPrivate(*this))
{
  Q_D(ctkDoubleSlider);
  d->init(orientation);
}

ctkDoubleSlider::~ctkDoubleSlider() = default;

double ctkDoubleSlider::value() const
{
  Q_D(const ctkDoubleSlider);
  return d->Value;
}

void ctkDoubleSlider::setValue(double value)
{
  Q_D(ctkDoubleSlider);
  if (std::isnan(value))
  {
    qWarning() << Q_FUNC_INFO << "failed: the value is not a number";
    return;
  }
  // Clamped but not snapped: on the range 0..99, 2.3 stays 2.3 and 150 becomes 99. The comparison
  // comes after clamping, so setting 150 twice emits only once.
  double newValue = qBound(d->Mapping.Minimum, value, d->Mapping.Maximum);
  if (newValue == d->Value)
  {
    return;
  }
  // Stored before the push and the signal, so slots reading value() already see the new number.
  d->Value = newValue;
  d->updateSlider();
  emit valueChanged(newValue);
}

double ctkDoubleSlider::sliderPosition() const
{
  Q_D(const ctkDoubleSlider);
  // During a drag the handle may be ahead of the value, so its position is converted. At rest the
  // exact value is returned, which need not lie on the grid.
  if (d->Slider->isSliderDown())
  {
    return d->Mapping.value(d->Slider->sliderPosition());
  }
  return d->Value;
}

// Unlike setValue(), this moves the handle, so value() changes only by way of
// onSliderValueChanged() and takes the value of a position.
void ctkDoubleSlider::setSliderPosition(double position)
{
  Q_D(ctkDoubleSlider);
  d->Slider->setSliderPosition(d->Mapping.position(position));
}

bool ctkDoubleSlider::isSliderDown() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->isSliderDown();
}

// QSlider emits this only when its integer changes, so an exact value set from code survives until
// the handle really leaves its position. Nothing is pushed back, as the slider already stands
// there.
void ctkDoubleSlider::onSliderValueChanged(int position)
{
  Q_D(ctkDoubleSlider);
  if (d->SettingSlider)
  {
    return;
  }
  double newValue = d->Mapping.value(position);
  if (newValue == d->Value)
  {
    return;
  }
  d->Value = newValue;
  emit valueChanged(newValue);
}

// Reports the drag without storing anything, so it also works with tracking off, when the value
// waits for the release.
void ctkDoubleSlider::onSliderMoved(int position)
{
  Q_D(ctkDoubleSlider);
  emit sliderMoved(d->Mapping.value(position));
}

double ctkDoubleSlider::minimum() const
{
  Q_D(const ctkDoubleSlider);
  return d->Mapping.Minimum;
}

double ctkDoubleSlider::maximum() const
{
  Q_D(const ctkDoubleSlider);
  return d->Mapping.Maximum;
}

void ctkDoubleSlider::setMinimum(double minimum)
{
  Q_D(ctkDoubleSlider);
  this->setRange(minimum, qMax(minimum, d->Mapping.Maximum));
}

// A maximum below the current minimum pulls the minimum down: -5 on the range 0..99 gives -5..-5.
void ctkDoubleSlider::setMaximum(double maximum)
{
  Q_D(ctkDoubleSlider);
  this->setRange(qMin(d->Mapping.Minimum, maximum), maximum);
}

void ctkDoubleSlider::setRange(double minimum, double maximum)
{
  Q_D(ctkDoubleSlider);
  if (std::isnan(minimum) || std::isnan(maximum))
  {
    qWarning() << Q_FUNC_INFO << "failed: the range is not a number";
    return;
  }
  const bool rangeChanging = d->Mapping.setRange(minimum, maximum);
  double oldValue = d->Value;
  // With a value of 0, the new range 10..50 moves it to 10; rangeChanged is then emitted first and
  // valueChanged(10) after it.
  d->Value = qBound(d->Mapping.Minimum, oldValue, d->Mapping.Maximum);
  d->updateSlider();
  if (rangeChanging)
  {
    emit rangeChanged(d->Mapping.Minimum, d->Mapping.Maximum);
  }
  if (d->Value != oldValue)
  {
    emit valueChanged(d->Value);
  }
}

double ctkDoubleSlider::singleStep() const
{
  Q_D(const ctkDoubleSlider);
  return d->Mapping.SingleStep;
}

void ctkDoubleSlider::setSingleStep(double step)
{
  Q_D(ctkDoubleSlider);
  if (!d->Mapping.setSingleStep(step))
  {
    qWarning() << Q_FUNC_INFO << "failed: the step must be a positive number, not" << step;
    return;
  }
  // Moves the handle to the position on the new grid; the stored value stays as it is and no
  // signal follows.
  d->updateSlider();
}

double ctkDoubleSlider::pageStep() const
{
  Q_D(const ctkDoubleSlider);
  return d->PageStep;
}

void ctkDoubleSlider::setPageStep(double step)
{
  Q_D(ctkDoubleSlider);
  d->PageStep = step;
  d->updateSlider();
}

Qt::Orientation ctkDoubleSlider::orientation() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->orientation();
}

void ctkDoubleSlider::setOrientation(Qt::Orientation orientation)
{
  Q_D(ctkDoubleSlider);
  ctkSetWrappedOrientation(this, d->Slider, orientation);
}

bool ctkDoubleSlider::hasTracking() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->hasTracking();
}

void ctkDoubleSlider::setTracking(bool enable)
{
  Q_D(ctkDoubleSlider);
  d->Slider->setTracking(enable);
}

double ctkDoubleSlider::tickInterval() const
{
  Q_D(const ctkDoubleSlider);
  return d->TickInterval;
}

void ctkDoubleSlider::setTickInterval(double interval)
{
  Q_D(ctkDoubleSlider);
  // Negative intervals and NaN both end up as 0.
  d->TickInterval = qMax(0., interval);
  d->updateSlider();
}

QSlider::TickPosition ctkDoubleSlider::tickPosition() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->tickPosition();
}

void ctkDoubleSlider::setTickPosition(QSlider::TickPosition position)
{
  Q_D(ctkDoubleSlider);
  d->Slider->setTickPosition(position);
}

bool ctkDoubleSlider::invertedAppearance() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->invertedAppearance();
}

void ctkDoubleSlider::setInvertedAppearance(bool inverted)
{
  Q_D(ctkDoubleSlider);
  d->Slider->setInvertedAppearance(inverted);
}

bool ctkDoubleSlider::invertedControls() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->invertedControls();
}

void ctkDoubleSlider::setInvertedControls(bool inverted)
{
  Q_D(ctkDoubleSlider);
  d->Slider->setInvertedControls(inverted);
}

// Acts on the integer slider, so the result returns through onSliderValueChanged() like a move by
// the user.
void ctkDoubleSlider::triggerAction(QAbstractSlider::SliderAction action)
{
  Q_D(ctkDoubleSlider);
  d->Slider->triggerAction(action);
}

QSlider* ctkDoubleSlider::slider() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider;
}

QSize ctkDoubleSlider::sizeHint() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->sizeHint();
}

QSize ctkDoubleSlider::minimumSizeHint() const
{
  Q_D(const ctkDoubleSlider);
  return d->Slider->minimumSizeHint();
}

#include "moc_ctkDoubleSlider.cpp"
