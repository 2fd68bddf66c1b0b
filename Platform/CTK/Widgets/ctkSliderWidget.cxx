/*
 * Keeps one number in step between a slider and a spin box. Input on either part reaches a slot
 * and ends in commit(), which lets the spin box clamp and round, moves the slider to match, stores
 * the result and emits valueChanged if it differs. commit() writes both parts with their signals
 * blocked, so its own updates do not come back as input. The slider works in the units of the
 * value proxy, the stored value in plain ones. Widgets under one parent can also share spin box
 * width and decimals.
 */
#include "ctkSliderWidget.h"

#include "ctkDoubleSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkPopupWidget.h"
#include "ctkValueProxy.h"
#include "ctkWidgetsInternals_p.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSignalBlocker>

class ctkSliderWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkSliderWidget);

public:
  explicit ctkSliderWidgetPrivate(ctkSliderWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  // With a proxy that doubles, 30 becomes 60 here and fromSlider turns 60 back into 30. Without a
  // proxy, or once it is deleted and the QPointer reads null, both return their input.
  double toSlider(double value) const
  {
    return this->Proxy ? this->Proxy->proxyValueFromValue(value) : value;
  }
  double fromSlider(double value) const
  {
    return this->Proxy ? this->Proxy->valueFromProxyValue(value) : value;
  }
  /// Puts \a value (clamped and rounded by the spin box) in both parts and
  /// emits valueChanged when the widget's value changed.
  void commit(double value);
  void updateSlider();
  void setRange(double minimum, double maximum);
  QList<ctkSliderWidget*> siblings(ctkSliderWidget::SynchronizeSibling flag) const;
  void synchronizeWidths();

  ctkSliderWidget* q_ptr;
  ctkDoubleSlider* Slider = nullptr;
  ctkDoubleSpinBox* SpinBox = nullptr;
  ctkPopupWidget* Popup = nullptr;
  QHBoxLayout* Layout = nullptr;
  // The last committed value; during a drag without tracking the spin box may show another number.
  double Value = 0.;
  // Kept separately because a child's isVisible() is false as long as its parent is hidden.
  bool SpinBoxVisible = true;
  QPointer<ctkValueProxy> Proxy;
  ctkSliderWidget::SynchronizeSiblings Synchronize = ctkSliderWidget::NoSynchronize;
  bool Synchronizing = false;
};

void ctkSliderWidgetPrivate::init()
{
  Q_Q(ctkSliderWidget);
  this->Slider = new ctkDoubleSlider(Qt::Horizontal, q);
  this->Slider->setObjectName("Slider");
  this->SpinBox = new ctkDoubleSpinBox(q);
  this->SpinBox->setObjectName("SpinBox");
  // Both ranges are set before the signals are connected, so no slot runs during construction.
  this->SpinBox->setRange(0., 99.);
  this->Slider->setRange(0., 99.);

  this->Layout = new QHBoxLayout(q);
  this->Layout->setContentsMargins(0, 0, 0, 0);
  this->Layout->addWidget(this->Slider);
  this->Layout->addWidget(this->SpinBox);
  q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  QObject::connect(this->Slider, SIGNAL(valueChanged(double)), q,
                   SLOT(onSliderValueChanged(double)));
  QObject::connect(this->Slider, SIGNAL(sliderMoved(double)), q, SLOT(onSliderMoved(double)));
  QObject::connect(this->Slider, &ctkDoubleSlider::sliderReleased, q,
                   [this]()
                   {
                     // A drag without tracking that ends where it started commits nothing:
                     // show the value again.
                     QSignalBlocker blocker(this->SpinBox);
                     // Value is still what commit() stored last, since the previews of
                     // onSliderMoved do not touch it.
                     this->SpinBox->setValue(this->Value);
                   });
  QObject::connect(this->SpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(onSpinBoxValueChanged(double)));
  QObject::connect(this->SpinBox, SIGNAL(decimalsChanged(int)), q,
                   SLOT(onSpinBoxDecimalsChanged(int)));
}

void ctkSliderWidgetPrivate::commit(double value)
{
  Q_Q(ctkSliderWidget);
  {
    QSignalBlocker blocker(this->SpinBox);
    this->SpinBox->setValue(value);
  }
  // With range 0..99 and 2 decimals, 150 is read back as 99 and 12.346 as 12.35; the slider and
  // Value take this number, not the argument.
  double newValue = this->SpinBox->value();
  {
    QSignalBlocker blocker(this->Slider);
    this->Slider->setValue(this->toSlider(newValue));
  }
  if (newValue != this->Value)
  {
    // Stored before the signal, so a slot that reads value() gets the new number, and one that
    // sets the same number again causes no second signal.
    this->Value = newValue;
    emit q->valueChanged(newValue);
  }
}

void ctkSliderWidgetPrivate::updateSlider()
{
  double low = this->toSlider(this->SpinBox->minimum());
  double high = this->toSlider(this->SpinBox->maximum());
  // A proxy may reverse the order: with a factor of -1, 0..99 maps to 0 and -99, which is set as
  // -99..0.
  if (low > high)
  {
    std::swap(low, high);
  }
  // Unblocked, a range change that shifts the slider would reach commit() through
  // onSliderValueChanged and could alter the value.
  QSignalBlocker blocker(this->Slider);
  this->Slider->setRange(low, high);
  this->Slider->setValue(this->toSlider(this->Value));
}

void ctkSliderWidgetPrivate::setRange(double minimum, double maximum)
{
  {
    QSignalBlocker blocker(this->SpinBox);
    this->SpinBox->setRange(minimum, maximum);
  }
  // The slider needs its new range before commit() positions it, or the old limits would cut the
  // position off. With value 80 and a new range 0..50, the spin box already holds 50; commit(50)
  // then stores it and emits valueChanged.
  this->updateSlider();
  this->commit(this->SpinBox->value());
  this->synchronizeWidths();
}

// The result includes this widget itself when it has the flag, so callers that must not act on
// themselves have to skip it. Without a parent the list is empty.
QList<ctkSliderWidget*> ctkSliderWidgetPrivate::siblings(
  ctkSliderWidget::SynchronizeSibling flag) const
{
  Q_Q(const ctkSliderWidget);
  QList<ctkSliderWidget*> result;
  if (!q->parentWidget())
  {
    return result;
  }
  const QList<ctkSliderWidget*> children =
    q->parentWidget()->findChildren<ctkSliderWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (ctkSliderWidget* sibling : children)
  {
    if (sibling->synchronizeSiblings() & flag)
    {
      result << sibling;
    }
  }
  return result;
}

// Finds the widest size hint first, then makes it the minimum width of each spin box in the group:
// hints of 60, 75 and 70 give 75 to all three.
void ctkSliderWidgetPrivate::synchronizeWidths()
{
  if (!(this->Synchronize & ctkSliderWidget::SynchronizeWidth))
  {
    return;
  }
  const QList<ctkSliderWidget*> siblings = this->siblings(ctkSliderWidget::SynchronizeWidth);
  int width = 0;
  for (ctkSliderWidget* sibling : siblings)
  {
    width = qMax(width, sibling->spinBox()->sizeHint().width());
  }
  for (ctkSliderWidget* sibling : siblings)
  {
    sibling->spinBox()->setMinimumWidth(width);
  }
}

ctkSliderWidget::ctkSliderWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkSliderWidgetPrivate(*this))
{
  Q_D(ctkSliderWidget);
  d->init();
}

ctkSliderWidget::~ctkSliderWidget() = default;

double ctkSliderWidget::value() const
{
  Q_D(const ctkSliderWidget);
  return d->Value;
}

void ctkSliderWidget::setValue(double value)
{
  Q_D(ctkSliderWidget);
  d->commit(value);
}

void ctkSliderWidget::reset()
{
  this->setValue(0.);
}

void ctkSliderWidget::onSliderValueChanged(double sliderValue)
{
  Q_D(ctkSliderWidget);
  d->commit(d->fromSlider(sliderValue));
}

// Without tracking this is only a preview: the spin box shows the rounded number while Value
// stays, until the slider's valueChanged leads to commit(). valueIsChanging carries that rounded
// number in plain units, not the slider's.
void ctkSliderWidget::onSliderMoved(double sliderValue)
{
  Q_D(ctkSliderWidget);
  if (d->Slider->hasTracking())
  {
    // valueChanged follows from the slider itself.
    return;
  }
  {
    QSignalBlocker blocker(d->SpinBox);
    d->SpinBox->setValue(d->fromSlider(sliderValue));
  }
  emit valueIsChanging(d->SpinBox->value());
}

void ctkSliderWidget::onSpinBoxValueChanged(double value)
{
  Q_D(ctkSliderWidget);
  d->commit(value);
}

void ctkSliderWidget::onSpinBoxDecimalsChanged(int decimals)
{
  Q_D(ctkSliderWidget);
  emit decimalsChanged(decimals);
  if ((d->Synchronize & SynchronizeDecimals) && !d->Synchronizing)
  {
    for (ctkSliderWidget* sibling : d->siblings(SynchronizeDecimals))
    {
      if (sibling != this && !sibling->d_func()->Synchronizing)
      {
        // The marks stop an echo. When A goes from 2 to 3 decimals, B.setDecimals(3) leads to this
        // slot in B, which emits B's decimalsChanged but skips the loop. Both marks are cleared
        // before the next sibling's turn.
        d->Synchronizing = true;
        sibling->d_func()->Synchronizing = true;
        sibling->setDecimals(decimals);
        sibling->d_func()->Synchronizing = false;
        d->Synchronizing = false;
      }
    }
  }
  d->synchronizeWidths();
}

// Only the slider's range and position are worked out again; the stored value stays, so
// valueChanged is not emitted.
void ctkSliderWidget::onValueProxyModified()
{
  Q_D(ctkSliderWidget);
  d->updateSlider();
}

double ctkSliderWidget::minimum() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox->minimum();
}

double ctkSliderWidget::maximum() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox->maximum();
}

// A minimum above the maximum pulls the maximum along: 120 on 0..99 gives 120..120. setMaximum
// mirrors this, so -5 gives -5..-5.
void ctkSliderWidget::setMinimum(double minimum)
{
  Q_D(ctkSliderWidget);
  d->setRange(minimum, qMax(minimum, this->maximum()));
}

void ctkSliderWidget::setMaximum(double maximum)
{
  Q_D(ctkSliderWidget);
  d->setRange(qMin(this->minimum(), maximum), maximum);
}

void ctkSliderWidget::setRange(double minimum, double maximum)
{
  Q_D(ctkSliderWidget);
  d->setRange(minimum, maximum);
}

double ctkSliderWidget::singleStep() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox->singleStep();
}

void ctkSliderWidget::setSingleStep(double step)
{
  Q_D(ctkSliderWidget);
  d->Slider->setSingleStep(step);
  // The spin box follows only if the slider reports exactly this step back; otherwise it keeps its
  // old one, which singleStep() goes on returning.
  if (d->Slider->singleStep() == step)
  {
    d->SpinBox->setSingleStep(step);
  }
}

double ctkSliderWidget::pageStep() const
{
  Q_D(const ctkSliderWidget);
  return d->Slider->pageStep();
}

void ctkSliderWidget::setPageStep(double step)
{
  Q_D(ctkSliderWidget);
  d->Slider->setPageStep(step);
}

int ctkSliderWidget::decimals() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox->decimals();
}

void ctkSliderWidget::setDecimals(int decimals)
{
  Q_D(ctkSliderWidget);
  // The spin box rounds its value and reports it: the widget follows.
  d->SpinBox->setDecimals(decimals);
}

QString ctkSliderWidget::prefix() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox->prefix();
}

void ctkSliderWidget::setPrefix(const QString& prefix)
{
  Q_D(ctkSliderWidget);
  d->SpinBox->setPrefix(prefix);
  d->synchronizeWidths();
}

QString ctkSliderWidget::suffix() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox->suffix();
}

void ctkSliderWidget::setSuffix(const QString& suffix)
{
  Q_D(ctkSliderWidget);
  d->SpinBox->setSuffix(suffix);
  d->synchronizeWidths();
}

double ctkSliderWidget::tickInterval() const
{
  Q_D(const ctkSliderWidget);
  return d->Slider->tickInterval();
}

void ctkSliderWidget::setTickInterval(double interval)
{
  Q_D(ctkSliderWidget);
  d->Slider->setTickInterval(interval);
}

QSlider::TickPosition ctkSliderWidget::tickPosition() const
{
  Q_D(const ctkSliderWidget);
  return d->Slider->tickPosition();
}

void ctkSliderWidget::setTickPosition(QSlider::TickPosition position)
{
  Q_D(ctkSliderWidget);
  d->Slider->setTickPosition(position);
}

bool ctkSliderWidget::hasTracking() const
{
  Q_D(const ctkSliderWidget);
  return d->Slider->hasTracking();
}

void ctkSliderWidget::setTracking(bool enable)
{
  Q_D(ctkSliderWidget);
  d->Slider->setTracking(enable);
}

bool ctkSliderWidget::isSpinBoxVisible() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBoxVisible;
}

void ctkSliderWidget::setSpinBoxVisible(bool visible)
{
  Q_D(ctkSliderWidget);
  d->SpinBoxVisible = visible;
  d->SpinBox->setVisible(visible);
}

Qt::Alignment ctkSliderWidget::spinBoxAlignment() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox->alignment();
}

void ctkSliderWidget::setSpinBoxAlignment(Qt::Alignment alignment)
{
  Q_D(ctkSliderWidget);
  d->SpinBox->setAlignment(alignment);
}

bool ctkSliderWidget::hasPopupSlider() const
{
  Q_D(const ctkSliderWidget);
  return d->Popup != nullptr;
}

void ctkSliderWidget::setPopupSlider(bool popup)
{
  Q_D(ctkSliderWidget);
  if (popup == this->hasPopupSlider())
  {
    return;
  }
  if (popup)
  {
    d->Popup = new ctkPopupWidget(this);
    d->Popup->setObjectName("SliderPopup");
    d->Popup->setBaseWidget(d->SpinBox);
    QHBoxLayout* popupLayout = new QHBoxLayout(d->Popup);
    popupLayout->setContentsMargins(2, 2, 2, 2);
    // Adding the slider to this layout also makes it a child of the pop-up.
    popupLayout->addWidget(d->Slider);
  }
  else
  {
    // Has to come before the delete, which would destroy the slider along with its parent. Index 0
    // restores the place ahead of the spin box, and show() is needed because a change of parent
    // hides a widget.
    d->Layout->insertWidget(0, d->Slider);
    d->Slider->show();
    delete d->Popup;
    d->Popup = nullptr;
  }
}

ctkSliderWidget::SynchronizeSiblings ctkSliderWidget::synchronizeSiblings() const
{
  Q_D(const ctkSliderWidget);
  return d->Synchronize;
}

// Widths are aligned at once, whereas decimals pass to the siblings only at the next change of
// decimals.
void ctkSliderWidget::setSynchronizeSiblings(SynchronizeSiblings flags)
{
  Q_D(ctkSliderWidget);
  d->Synchronize = flags;
  d->synchronizeWidths();
}

bool ctkSliderWidget::invertedAppearance() const
{
  Q_D(const ctkSliderWidget);
  return d->Slider->invertedAppearance();
}

void ctkSliderWidget::setInvertedAppearance(bool inverted)
{
  Q_D(ctkSliderWidget);
  d->Slider->setInvertedAppearance(inverted);
}

bool ctkSliderWidget::invertedControls() const
{
  Q_D(const ctkSliderWidget);
  return d->Slider->invertedControls();
}

void ctkSliderWidget::setInvertedControls(bool inverted)
{
  Q_D(ctkSliderWidget);
  d->Slider->setInvertedControls(inverted);
}

// When ctkFollowValueProxy returns false, nothing more happens. Otherwise the spin box gets the
// proxy and the slider's range and position are converted anew; the stored value is not touched.
void ctkSliderWidget::setValueProxy(ctkValueProxy* proxy)
{
  Q_D(ctkSliderWidget);
  if (!ctkFollowValueProxy(this, d->Proxy, proxy))
  {
    return;
  }
  d->SpinBox->setValueProxy(proxy);
  d->updateSlider();
}

ctkValueProxy* ctkSliderWidget::valueProxy() const
{
  Q_D(const ctkSliderWidget);
  return d->Proxy;
}

ctkDoubleSlider* ctkSliderWidget::slider() const
{
  Q_D(const ctkSliderWidget);
  return d->Slider;
}

ctkDoubleSpinBox* ctkSliderWidget::spinBox() const
{
  Q_D(const ctkSliderWidget);
  return d->SpinBox;
}

ctkPopupWidget* ctkSliderWidget::popup() const
{
  Q_D(const ctkSliderWidget);
  return d->Popup;
}

#include "moc_ctkSliderWidget.cpp"
