/*
 * Joins a range slider and two spin boxes into one editor for a pair of doubles. Whichever part
 * the user changes, the new pair goes through commit(), which lets the spin boxes limit and round
 * it, stores it, updates the slider and then emits the signals. The parts are written with their
 * signals blocked, so an update does not come back as new input. The range is held by the spin
 * boxes and has no copy here. With a value proxy, the slider works in proxy values while the
 * stored pair stays in plain ones.
 */
#include "ctkRangeWidget.h"

#include "ctkDoubleRangeSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkValueProxy.h"
#include "ctkWidgetsInternals_p.h"

#include <QGridLayout>
#include <QPointer>
#include <QSignalBlocker>

class ctkRangeWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkRangeWidget);

public:
  explicit ctkRangeWidgetPrivate(ctkRangeWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  void connectSlider();
  void relayout();
  // The slider's scale is the proxy's; without a proxy, values pass unchanged.
  double toSlider(double value) const
  {
    return this->Proxy ? this->Proxy->proxyValueFromValue(value) : value;
  }
  double fromSlider(double value) const
  {
    return this->Proxy ? this->Proxy->valueFromProxyValue(value) : value;
  }
  /// Puts the pair (ordered, clamped and rounded by the spin boxes) in all
  /// parts and emits the value signals for what changed.
  void commit(double minimumValue, double maximumValue);
  void updateSlider();
  void showInSpinBoxes(double minimumValue, double maximumValue);

  ctkRangeWidget* q_ptr;
  QGridLayout* Layout = nullptr;
  ctkDoubleRangeSlider* Slider = nullptr;
  ctkDoubleSpinBox* MinimumSpinBox = nullptr;
  ctkDoubleSpinBox* MaximumSpinBox = nullptr;
  // The committed pair. The spin boxes can show something else while the slider is dragged without
  // tracking.
  double MinimumValue = 0.;
  double MaximumValue = 99.;
  Qt::Alignment SpinBoxAlignment = Qt::AlignVCenter;
  // A QPointer turns null when the proxy is deleted, and the conversions then fall back to plain
  // values.
  QPointer<ctkValueProxy> Proxy;
};

void ctkRangeWidgetPrivate::init()
{
  Q_Q(ctkRangeWidget);
  // The three parts are children of the widget, which deletes them, so this class holds plain
  // pointers.
  this->Slider = new ctkDoubleRangeSlider(Qt::Horizontal, q);
  this->Slider->setObjectName("Slider");
  this->MinimumSpinBox = new ctkDoubleSpinBox(q);
  this->MinimumSpinBox->setObjectName("MinimumSpinBox");
  this->MaximumSpinBox = new ctkDoubleSpinBox(q);
  this->MaximumSpinBox->setObjectName("MaximumSpinBox");
  for (ctkDoubleSpinBox* spinBox : { this->MinimumSpinBox, this->MaximumSpinBox })
  {
    spinBox->setRange(0., 99.);
  }
  this->MinimumSpinBox->setValue(0.);
  this->MaximumSpinBox->setValue(99.);
  this->Slider->setRange(0., 99.);
  this->Slider->setValues(0., 99.);

  this->Layout = new QGridLayout(q);
  this->Layout->setContentsMargins(0, 0, 0, 0);
  // The middle column takes the spare width: for the slider between the boxes or, with the slider
  // on a row of its own, as the gap that keeps the boxes at the edges.
  this->Layout->setColumnStretch(1, 1);
  this->relayout();
  q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  // Connected last, so that setting the initial range and values above calls no slot on a
  // half-built widget.
  this->connectSlider();
  QObject::connect(this->MinimumSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(onMinimumSpinBoxValueChanged(double)));
  QObject::connect(this->MaximumSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(onMaximumSpinBoxValueChanged(double)));
}

// Kept apart from init() because setSlider() has to connect each new slider as well.
void ctkRangeWidgetPrivate::connectSlider()
{
  Q_Q(ctkRangeWidget);
  QObject::connect(this->Slider, SIGNAL(valuesChanged(double, double)), q,
                   SLOT(onSliderValuesChanged(double, double)));
  QObject::connect(this->Slider, SIGNAL(positionsChanged(double, double)), q,
                   SLOT(onSliderPositionsChanged(double, double)));
  QObject::connect(this->Slider, SIGNAL(sliderReleased()), q, SLOT(onSliderReleased()));
}

void ctkRangeWidgetPrivate::relayout()
{
  for (QWidget* widget :
       { static_cast<QWidget*>(this->MinimumSpinBox), static_cast<QWidget*>(this->Slider),
         static_cast<QWidget*>(this->MaximumSpinBox) })
  {
    this->Layout->removeWidget(widget);
  }
  // Top is tested before bottom, and an alignment with neither puts everything on one row.
  if (this->SpinBoxAlignment & Qt::AlignTop)
  {
    this->Layout->addWidget(this->MinimumSpinBox, 0, 0);
    this->Layout->addWidget(this->MaximumSpinBox, 0, 2);
    this->Layout->addWidget(this->Slider, 1, 0, 1, 3);
  }
  else if (this->SpinBoxAlignment & Qt::AlignBottom)
  {
    this->Layout->addWidget(this->Slider, 0, 0, 1, 3);
    this->Layout->addWidget(this->MinimumSpinBox, 1, 0);
    this->Layout->addWidget(this->MaximumSpinBox, 1, 2);
  }
  else
  {
    this->Layout->addWidget(this->MinimumSpinBox, 0, 0);
    this->Layout->addWidget(this->Slider, 0, 1);
    this->Layout->addWidget(this->MaximumSpinBox, 0, 2);
  }
}

void ctkRangeWidgetPrivate::showInSpinBoxes(double minimumValue, double maximumValue)
{
  // Unblocked, the first setValue() would call setMinimumValue() and commit a pair made of one new
  // and one old value.
  QSignalBlocker minimumBlocker(this->MinimumSpinBox);
  QSignalBlocker maximumBlocker(this->MaximumSpinBox);
  this->MinimumSpinBox->setValue(minimumValue);
  this->MaximumSpinBox->setValue(maximumValue);
}

void ctkRangeWidgetPrivate::commit(double minimumValue, double maximumValue)
{
  Q_Q(ctkRangeWidget);
  this->showInSpinBoxes(qMin(minimumValue, maximumValue), qMax(minimumValue, maximumValue));
  // Reading the boxes back gives what they accepted. In a range of 0 to 99, a request for 120 and
  // 20 is ordered and limited to 20 and 99.
  const double low = this->MinimumSpinBox->value();
  const double high = this->MaximumSpinBox->value();
  const double oldMinimum = this->MinimumValue;
  const double oldMaximum = this->MaximumValue;
  this->MinimumValue = low;
  this->MaximumValue = high;
  // Reads the members just stored, so it has to follow them. The signals come last, when all parts
  // agree.
  this->updateSlider();
  ctkEmitRangeChanges(q, oldMinimum, oldMaximum, low, high, &ctkRangeWidget::minimumValueChanged,
                      &ctkRangeWidget::maximumValueChanged, &ctkRangeWidget::valuesChanged);
}

void ctkRangeWidgetPrivate::updateSlider()
{
  double low = this->toSlider(this->MinimumSpinBox->minimum());
  double high = this->toSlider(this->MinimumSpinBox->maximum());
  double minimumValue = this->toSlider(this->MinimumValue);
  double maximumValue = this->toSlider(this->MaximumValue);
  // A decreasing proxy turns the ends around. If it negates, 0 to 99 arrives as 0 and -99 and is
  // swapped to -99 and 0; the values 20 and 80 become -80 and -20 in the same way.
  if (low > high)
  {
    std::swap(low, high);
    std::swap(minimumValue, maximumValue);
  }
  QSignalBlocker blocker(this->Slider);
  // The range goes first, so that the values are not held back by the previous one.
  this->Slider->setRange(low, high);
  this->Slider->setValues(minimumValue, maximumValue);
}

ctkRangeWidget::ctkRangeWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkRangeWidgetPrivate(*this))
{
  Q_D(ctkRangeWidget);
  d->init();
}

ctkRangeWidget::~ctkRangeWidget() = default;

double ctkRangeWidget::minimum() const
{
  Q_D(const ctkRangeWidget);
  return d->MinimumSpinBox->minimum();
}

double ctkRangeWidget::maximum() const
{
  Q_D(const ctkRangeWidget);
  return d->MinimumSpinBox->maximum();
}

void ctkRangeWidget::setMinimum(double minimum)
{
  // Pushes the maximum up if needed: a minimum of 120 on 0 to 99 gives 120 to 120.
  this->setRange(minimum, qMax(minimum, this->maximum()));
}

void ctkRangeWidget::setMaximum(double maximum)
{
  this->setRange(qMin(this->minimum(), maximum), maximum);
}

void ctkRangeWidget::setRange(double minimum, double maximum)
{
  Q_D(ctkRangeWidget);
  if (maximum < minimum)
  {
    // A reversed range collapses onto its minimum: 10 and 5 become 10 to 10.
    maximum = minimum;
  }
  // Has to be worked out before the loop, since minimum() and maximum() read the spin boxes that
  // the loop changes.
  const bool changing = minimum != this->minimum() || maximum != this->maximum();
  for (ctkDoubleSpinBox* spinBox : { d->MinimumSpinBox, d->MaximumSpinBox })
  {
    QSignalBlocker blocker(spinBox);
    spinBox->setRange(minimum, maximum);
  }
  // Fits the old values into the new range, so value signals go out before rangeChanged().
  d->commit(d->MinimumValue, d->MaximumValue);
  if (changing)
  {
    emit rangeChanged(this->minimum(), this->maximum());
  }
}

void ctkRangeWidget::range(double range[2]) const
{
  range[0] = this->minimum();
  range[1] = this->maximum();
}

double ctkRangeWidget::minimumValue() const
{
  Q_D(const ctkRangeWidget);
  return d->MinimumValue;
}

double ctkRangeWidget::maximumValue() const
{
  Q_D(const ctkRangeWidget);
  return d->MaximumValue;
}

void ctkRangeWidget::values(double& minimumValue, double& maximumValue) const
{
  Q_D(const ctkRangeWidget);
  minimumValue = d->MinimumValue;
  maximumValue = d->MaximumValue;
}

void ctkRangeWidget::setMinimumValue(double value)
{
  Q_D(ctkRangeWidget);
  if (this->symmetricMoves())
  {
    // With 20 and 80 the centre is 50. A minimum of 30 gives 30 and 70, while 60 would cross over
    // to 60 and 40, so both are held at 50.
    double center = (d->MinimumValue + d->MaximumValue) / 2.;
    double high = d->MaximumValue - (value - d->MinimumValue);
    d->commit(qMin(value, center), qMax(high, center));
    return;
  }
  d->commit(value, qMax(value, d->MaximumValue));
}

void ctkRangeWidget::setMaximumValue(double value)
{
  Q_D(ctkRangeWidget);
  if (this->symmetricMoves())
  {
    double center = (d->MinimumValue + d->MaximumValue) / 2.;
    // Mirrors setMinimumValue(): with 20 and 80, a maximum of 90 moves the minimum to 10.
    double low = d->MinimumValue - (value - d->MaximumValue);
    d->commit(qMin(low, center), qMax(value, center));
    return;
  }
  d->commit(qMin(d->MinimumValue, value), value);
}

void ctkRangeWidget::setValues(double minimumValue, double maximumValue)
{
  Q_D(ctkRangeWidget);
  d->commit(minimumValue, maximumValue);
}

void ctkRangeWidget::onSliderValuesChanged(double minimum, double maximum)
{
  Q_D(ctkRangeWidget);
  double low = d->fromSlider(minimum);
  double high = d->fromSlider(maximum);
  // With a decreasing proxy the slider's lower end is the larger value, so the pair is ordered
  // after conversion. commit() then puts the rounded values back on the slider.
  d->commit(qMin(low, high), qMax(low, high));
}

void ctkRangeWidget::onSliderPositionsChanged(double minimum, double maximum)
{
  Q_D(ctkRangeWidget);
  // With tracking on, onSliderValuesChanged() does the work. Otherwise this is only a preview in
  // the spin boxes: nothing is stored and no value signal is sent.
  if (d->Slider->hasTracking())
  {
    return;
  }
  double low = d->fromSlider(minimum);
  double high = d->fromSlider(maximum);
  d->showInSpinBoxes(qMin(low, high), qMax(low, high));
}

void ctkRangeWidget::onSliderReleased()
{
  Q_D(ctkRangeWidget);
  // A drag that ends where it started commits nothing: show the values again.
  d->showInSpinBoxes(d->MinimumValue, d->MaximumValue);
}

void ctkRangeWidget::onMinimumSpinBoxValueChanged(double value)
{
  // The box already shows the new number while MinimumValue holds the old one, and symmetric moves
  // need that difference.
  this->setMinimumValue(value);
}

void ctkRangeWidget::onMaximumSpinBoxValueChanged(double value)
{
  this->setMaximumValue(value);
}

void ctkRangeWidget::onValueProxyModified()
{
  Q_D(ctkRangeWidget);
  // The stored pair does not change with the proxy's parameters, only its place on the slider, so
  // no value signal is sent.
  d->updateSlider();
}

double ctkRangeWidget::singleStep() const
{
  Q_D(const ctkRangeWidget);
  return d->Slider->singleStep();
}

void ctkRangeWidget::setSingleStep(double step)
{
  Q_D(ctkRangeWidget);
  d->Slider->setSingleStep(step);
  // The slider may refuse a step. The boxes take it only if the slider did, so that all three keep
  // the same one.
  if (d->Slider->singleStep() == step)
  {
    d->MinimumSpinBox->setSingleStep(step);
    d->MaximumSpinBox->setSingleStep(step);
  }
}

int ctkRangeWidget::decimals() const
{
  Q_D(const ctkRangeWidget);
  return d->MinimumSpinBox->decimals();
}

void ctkRangeWidget::setDecimals(int decimals)
{
  Q_D(ctkRangeWidget);
  for (ctkDoubleSpinBox* spinBox : { d->MinimumSpinBox, d->MaximumSpinBox })
  {
    // Blocked so that rounding reaches the rest through the one commit() below, for both values
    // together, and not box by box.
    QSignalBlocker blocker(spinBox);
    spinBox->setDecimals(decimals);
  }
  d->commit(d->MinimumSpinBox->value(), d->MaximumSpinBox->value());
}

QString ctkRangeWidget::prefix() const
{
  Q_D(const ctkRangeWidget);
  return d->MinimumSpinBox->prefix();
}

void ctkRangeWidget::setPrefix(const QString& prefix)
{
  Q_D(ctkRangeWidget);
  d->MinimumSpinBox->setPrefix(prefix);
  d->MaximumSpinBox->setPrefix(prefix);
}

QString ctkRangeWidget::suffix() const
{
  Q_D(const ctkRangeWidget);
  return d->MinimumSpinBox->suffix();
}

void ctkRangeWidget::setSuffix(const QString& suffix)
{
  Q_D(ctkRangeWidget);
  d->MinimumSpinBox->setSuffix(suffix);
  d->MaximumSpinBox->setSuffix(suffix);
}

double ctkRangeWidget::tickInterval() const
{
  Q_D(const ctkRangeWidget);
  return d->Slider->tickInterval();
}

void ctkRangeWidget::setTickInterval(double interval)
{
  Q_D(ctkRangeWidget);
  d->Slider->setTickInterval(interval);
}

bool ctkRangeWidget::hasTracking() const
{
  Q_D(const ctkRangeWidget);
  return d->Slider->hasTracking();
}

void ctkRangeWidget::setTracking(bool enable)
{
  Q_D(ctkRangeWidget);
  d->Slider->setTracking(enable);
}

bool ctkRangeWidget::symmetricMoves() const
{
  Q_D(const ctkRangeWidget);
  return d->Slider->symmetricMoves();
}

void ctkRangeWidget::setSymmetricMoves(bool symmetry)
{
  Q_D(ctkRangeWidget);
  d->Slider->setSymmetricMoves(symmetry);
}

Qt::Alignment ctkRangeWidget::spinBoxAlignment() const
{
  Q_D(const ctkRangeWidget);
  return d->SpinBoxAlignment;
}

void ctkRangeWidget::setSpinBoxAlignment(Qt::Alignment alignment)
{
  Q_D(ctkRangeWidget);
  if (alignment == d->SpinBoxAlignment)
  {
    return;
  }
  d->SpinBoxAlignment = alignment;
  d->relayout();
}

ctkDoubleRangeSlider* ctkRangeWidget::slider() const
{
  Q_D(const ctkRangeWidget);
  return d->Slider;
}

// Takes ownership of the new slider and deletes the old one, so pointers obtained earlier from
// slider() become invalid. Null or the current slider changes nothing.
void ctkRangeWidget::setSlider(ctkDoubleRangeSlider* slider)
{
  Q_D(ctkRangeWidget);
  if (!slider || slider == d->Slider)
  {
    return;
  }
  ctkDoubleRangeSlider* old = d->Slider;
  // Settings that live only in the slider are copied while the old one still exists; range and
  // values come from updateSlider() at the end.
  slider->setOrientation(old->orientation());
  slider->setSingleStep(old->singleStep());
  slider->setTickInterval(old->tickInterval());
  slider->setTracking(old->hasTracking());
  slider->setSymmetricMoves(old->symmetricMoves());
  d->Layout->replaceWidget(old, slider);
  slider->setParent(this);
  // A widget is hidden when its parent changes, so it has to be shown again.
  slider->show();
  // connectSlider() and updateSlider() work on this member, so it is switched before they run.
  d->Slider = slider;
  delete old;
  d->connectSlider();
  d->updateSlider();
}

ctkDoubleSpinBox* ctkRangeWidget::minimumSpinBox() const
{
  Q_D(const ctkRangeWidget);
  return d->MinimumSpinBox;
}

ctkDoubleSpinBox* ctkRangeWidget::maximumSpinBox() const
{
  Q_D(const ctkRangeWidget);
  return d->MaximumSpinBox;
}

void ctkRangeWidget::setValueProxy(ctkValueProxy* proxy)
{
  Q_D(ctkRangeWidget);
  if (!ctkFollowValueProxy(this, d->Proxy, proxy))
  {
    return;
  }
  // The boxes get the proxy itself, the slider gets converted numbers; they have to change
  // together or they would disagree about the same pair.
  d->MinimumSpinBox->setValueProxy(proxy);
  d->MaximumSpinBox->setValueProxy(proxy);
  d->updateSlider();
}

ctkValueProxy* ctkRangeWidget::valueProxy() const
{
  Q_D(const ctkRangeWidget);
  return d->Proxy;
}

#include "moc_ctkRangeWidget.cpp"
