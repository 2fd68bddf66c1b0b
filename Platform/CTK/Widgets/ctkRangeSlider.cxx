/*
 * Implements an integer slider with two handles on top of QSlider, which supplies the range, the
 * steps and the style but whose own single value is not used for the pair. Two pairs are kept:
 * positions, which follow a drag, and values, which are the committed result. Input from mouse,
 * keyboard and setters is turned into a new pair, then ordered and clamped, stored, and only then
 * announced by signals. A press records which handle is held, moves act on that record, and the
 * release clears it and commits the positions as values. With tracking on, each move commits at
 * once.
 */
#include "ctkRangeSlider.h"

#include "ctkWidgetsInternals_p.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QToolTip>

namespace
{
// Bit flags, so that testing Pressed against one handle also succeeds while the whole span is
// dragged. UndecidedHandle has a bit of its own, so neither handle counts as held until the first
// move settles it.
enum Handle
{
  NoHandle = 0,
  MinimumHandle = 0x1,
  MaximumHandle = 0x2,
  SpanHandle = MinimumHandle | MaximumHandle,
  UndecidedHandle = 0x4 ///< both handles under the pointer: the first move decides
};
} // namespace

class ctkRangeSliderPrivate
{
  Q_DECLARE_PUBLIC(ctkRangeSlider);

public:
  explicit ctkRangeSliderPrivate(ctkRangeSlider& object)
    : q_ptr(&object)
  {
  }

  QStyleOptionSlider handleOption(int handle) const;
  QRect handleRect(int handle) const;
  int pick(const QPoint& point) const
  {
    Q_Q(const ctkRangeSlider);
    return q->orientation() == Qt::Horizontal ? point.x() : point.y();
  }
  /// The range value under a pixel position along the groove (of a handle's start).
  int valueAtPixel(int pixel) const;
  /// The pair after moving one handle, taking symmetric moves into account.
  void moved(int handle, int value, int& minimum, int& maximum) const;
  /// Moves one handle's value (and the other one's with symmetric moves).
  void moveValue(int handle, int value);
  /// Moves one handle's position (and the other one's with symmetric moves).
  void movePosition(int handle, int position);
  /// The pair within the range, ordered.
  void bound(int minimum, int maximum, int& low, int& high) const;
  /// Takes new positions and emits what changed.
  void setPositions(int low, int high);
  void stepSelectedHandle(int steps);

  ctkRangeSlider* q_ptr;
  int MinimumValue = 0;
  int MaximumValue = 99;
  // Positions differ from the values only during a drag without tracking; setValues() brings them
  // together again.
  int MinimumPosition = 0;
  int MaximumPosition = 99;
  // What the mouse holds, as Handle flags; NoHandle outside a drag.
  int Pressed = NoHandle;
  // The handle that keyboard and page steps move. It is always exactly one of the two, never the
  // span or the undecided state.
  int Selected = MinimumHandle;
  int PressOffset = 0;
  // The pointer and both positions at the start of a span drag. Moves are measured from here and
  // not from the previous move, so rounding from pixels to values does not add up.
  int PressPixel = 0;
  int PressMinimum = 0;
  int PressMaximum = 0;
  bool Symmetric = false;
  QString HandleToolTip;
};

QStyleOptionSlider ctkRangeSliderPrivate::handleOption(int handle) const
{
  Q_Q(const ctkRangeSlider);
  QStyleOptionSlider option;
  if (handle == MinimumHandle)
  {
    q->initMinimumSliderStyleOption(&option);
    // Set after the virtual hook has run: a subclass can change how the handle looks, but not
    // where it is.
    option.sliderPosition = this->MinimumPosition;
    option.sliderValue = this->MinimumValue;
  }
  else
  {
    q->initMaximumSliderStyleOption(&option);
    option.sliderPosition = this->MaximumPosition;
    option.sliderValue = this->MaximumValue;
  }
  return option;
}

// The style sees an ordinary slider standing at this handle's position, so the rectangle fits
// whatever style is in use.
QRect ctkRangeSliderPrivate::handleRect(int handle) const
{
  Q_Q(const ctkRangeSlider);
  QStyleOptionSlider option = this->handleOption(handle);
  return q->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, q);
}

// A handle's start can travel over the groove less the handle's own length. A groove from 0 to 109
// with a 10 pixel handle gives start 0 and end 100, so in a range of 0 to 100 pixel 50 means 50.
// Pixels beyond either end give the range's limits.
int ctkRangeSliderPrivate::valueAtPixel(int pixel) const
{
  Q_Q(const ctkRangeSlider);
  QStyleOptionSlider option;
  q->initStyleOption(&option);
  const QRect groove =
    q->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, q);
  const QRect handle = this->handleRect(MinimumHandle);
  int length = 0;
  int start = 0;
  int end = 0;
  if (q->orientation() == Qt::Horizontal)
  {
    length = handle.width();
    start = groove.x();
    end = groove.right() - length + 1;
  }
  else
  {
    length = handle.height();
    start = groove.y();
    end = groove.bottom() - length + 1;
  }
  return QStyle::sliderValueFromPosition(q->minimum(), q->maximum(), pixel - start, end - start,
                                         option.upsideDown);
}

// Works from the current positions and does not clamp to the range; callers pass the result on to
// setValues() or setPositions(), which do. With symmetric moves, 20 and 80 become 30 and 70 when
// the minimum goes to 30.
void ctkRangeSliderPrivate::moved(int handle, int value, int& minimum, int& maximum) const
{
  minimum = this->MinimumPosition;
  maximum = this->MaximumPosition;
  if (handle == MinimumHandle)
  {
    minimum = value;
    if (this->Symmetric)
    {
      maximum = this->MaximumPosition - (value - this->MinimumPosition);
    }
  }
  else
  {
    maximum = value;
    if (this->Symmetric)
    {
      minimum = this->MinimumPosition - (value - this->MaximumPosition);
    }
  }
  if (minimum > maximum)
  {
    // A handle stops where it meets the other one.
    int meeting = this->Symmetric ? (this->MinimumPosition + this->MaximumPosition) / 2
                                  : (handle == MinimumHandle ? maximum : minimum);
    minimum = maximum = meeting;
  }
}

void ctkRangeSliderPrivate::moveValue(int handle, int value)
{
  Q_Q(ctkRangeSlider);
  int low = 0;
  int high = 0;
  // moved() computes from positions, so these are first set back to the values; otherwise a drag
  // in progress without tracking would shift the result.
  this->MinimumPosition = this->MinimumValue;
  this->MaximumPosition = this->MaximumValue;
  this->moved(handle, value, low, high);
  q->setValues(low, high);
}

void ctkRangeSliderPrivate::movePosition(int handle, int position)
{
  Q_Q(ctkRangeSlider);
  int low = 0;
  int high = 0;
  this->moved(handle, position, low, high);
  q->setPositions(low, high);
}

// Orders first, then clamps each end by itself: 70 and 20 in a range of 0 to 50 become 20 and 50.
void ctkRangeSliderPrivate::bound(int minimum, int maximum, int& low, int& high) const
{
  Q_Q(const ctkRangeSlider);
  low = qBound(q->minimum(), qMin(minimum, maximum), q->maximum());
  high = qBound(q->minimum(), qMax(minimum, maximum), q->maximum());
}

// Expects a pair that has been through bound(). Both members are stored before any signal goes
// out, so a connected slot reads the new pair and not a mix.
void ctkRangeSliderPrivate::setPositions(int low, int high)
{
  Q_Q(ctkRangeSlider);
  const int oldMinimum = this->MinimumPosition;
  const int oldMaximum = this->MaximumPosition;
  this->MinimumPosition = low;
  this->MaximumPosition = high;
  ctkEmitRangeChanges(q, oldMinimum, oldMaximum, low, high, &ctkRangeSlider::minimumPositionChanged,
                      &ctkRangeSlider::maximumPositionChanged, &ctkRangeSlider::positionsChanged);
}

// Starts from the position and commits through setValues(), so a step changes the values at once,
// even with tracking off.
void ctkRangeSliderPrivate::stepSelectedHandle(int steps)
{
  Q_Q(ctkRangeSlider);
  int handle = this->Selected == MaximumHandle ? MaximumHandle : MinimumHandle;
  int current = handle == MinimumHandle ? this->MinimumPosition : this->MaximumPosition;
  int minimum = 0;
  int maximum = 0;
  this->moved(handle, current + steps, minimum, maximum);
  q->setValues(minimum, maximum);
}

ctkRangeSlider::ctkRangeSlider(QWidget* parent)
  : ctkRangeSlider(Qt::Horizontal, parent)
{
}

ctkRangeSlider::ctkRangeSlider(Qt::Orientation orientation, QWidget* parent)
  : QSlider(orientation, parent)
  , d_ptr(new ctkRangeSliderPrivate(*this))
{
  Q_D(ctkRangeSlider);
  d->MinimumValue = d->MinimumPosition = this->minimum();
  d->MaximumValue = d->MaximumPosition = this->maximum();
  // QSlider can change the range without passing through this class, so the pair is fitted again
  // on its signal.
  connect(this, SIGNAL(rangeChanged(int, int)), this, SLOT(onRangeChanged(int, int)));
}

ctkRangeSlider::~ctkRangeSlider() = default;

int ctkRangeSlider::minimumValue() const
{
  Q_D(const ctkRangeSlider);
  return d->MinimumValue;
}

int ctkRangeSlider::maximumValue() const
{
  Q_D(const ctkRangeSlider);
  return d->MaximumValue;
}

int ctkRangeSlider::minimumPosition() const
{
  Q_D(const ctkRangeSlider);
  return d->MinimumPosition;
}

int ctkRangeSlider::maximumPosition() const
{
  Q_D(const ctkRangeSlider);
  return d->MaximumPosition;
}

void ctkRangeSlider::setMinimumValue(int minimum)
{
  Q_D(ctkRangeSlider);
  if (d->Symmetric)
  {
    d->moveValue(MinimumHandle, minimum);
    return;
  }
  // Unlike a dragged handle, a value set from code pushes the other one along: with 20 and 80, a
  // minimum of 90 gives 90 and 90.
  this->setValues(minimum, qMax(minimum, d->MaximumValue));
}

void ctkRangeSlider::setMaximumValue(int maximum)
{
  Q_D(ctkRangeSlider);
  if (d->Symmetric)
  {
    d->moveValue(MaximumHandle, maximum);
    return;
  }
  this->setValues(qMin(d->MinimumValue, maximum), maximum);
}

// The one place where values are stored. Positions are updated and announced before the value
// signals, and both pairs are already in place when a slot connected to valuesChanged() runs.
void ctkRangeSlider::setValues(int minimum, int maximum)
{
  Q_D(ctkRangeSlider);
  int low = 0;
  int high = 0;
  d->bound(minimum, maximum, low, high);
  const int oldMinimum = d->MinimumValue;
  const int oldMaximum = d->MaximumValue;
  d->MinimumValue = low;
  d->MaximumValue = high;
  // Positions follow values, as QSlider's position follows its value.
  d->setPositions(low, high);
  ctkEmitRangeChanges(this, oldMinimum, oldMaximum, low, high, &ctkRangeSlider::minimumValueChanged,
                      &ctkRangeSlider::maximumValueChanged, &ctkRangeSlider::valuesChanged);
  this->update();
}

void ctkRangeSlider::setMinimumPosition(int position)
{
  Q_D(ctkRangeSlider);
  d->movePosition(MinimumHandle, position);
}

void ctkRangeSlider::setMaximumPosition(int position)
{
  Q_D(ctkRangeSlider);
  d->movePosition(MaximumHandle, position);
}

void ctkRangeSlider::setPositions(int minimum, int maximum)
{
  Q_D(ctkRangeSlider);
  int low = 0;
  int high = 0;
  d->bound(minimum, maximum, low, high);
  d->setPositions(low, high);
  // Without tracking, a drag changes only the positions here and the values wait for
  // mouseReleaseEvent(). When nothing is pressed no release would follow, so the values are set at
  // once.
  if (this->hasTracking() || d->Pressed == NoHandle)
  {
    this->setValues(low, high);
  }
  this->update();
}

void ctkRangeSlider::onRangeChanged(int, int)
{
  Q_D(ctkRangeSlider);
  // Setting the same values again clamps them: 20 and 80 become 20 and 50 when the range shrinks
  // to 0 to 50. Widening the range later does not bring 80 back.
  this->setValues(d->MinimumValue, d->MaximumValue);
}

bool ctkRangeSlider::symmetricMoves() const
{
  Q_D(const ctkRangeSlider);
  return d->Symmetric;
}

void ctkRangeSlider::setSymmetricMoves(bool symmetry)
{
  Q_D(ctkRangeSlider);
  d->Symmetric = symmetry;
}

QString ctkRangeSlider::handleToolTip() const
{
  Q_D(const ctkRangeSlider);
  return d->HandleToolTip;
}

void ctkRangeSlider::setHandleToolTip(const QString& toolTip)
{
  Q_D(ctkRangeSlider);
  d->HandleToolTip = toolTip;
}

// Reads Pressed, which is set by the mouse handlers alone. Both handles are down while the span is
// dragged, and neither is while the choice between them is open.
bool ctkRangeSlider::isMinimumSliderDown() const
{
  Q_D(const ctkRangeSlider);
  return d->Pressed & MinimumHandle;
}

bool ctkRangeSlider::isMaximumSliderDown() const
{
  Q_D(const ctkRangeSlider);
  return d->Pressed & MaximumHandle;
}

void ctkRangeSlider::initMinimumSliderStyleOption(QStyleOptionSlider* option) const
{
  this->initStyleOption(option);
}

void ctkRangeSlider::initMaximumSliderStyleOption(QStyleOptionSlider* option) const
{
  this->initStyleOption(option);
}

void ctkRangeSlider::paintEvent(QPaintEvent*)
{
  Q_D(ctkRangeSlider);
  QStylePainter painter(this);

  QStyleOptionSlider option;
  this->initStyleOption(&option);
  // The groove is drawn as if the slider stood at its minimum, so a style that fills it up to the
  // handle has nothing to fill; the span below takes that role.
  option.sliderPosition = this->minimum();
  option.sliderValue = this->minimum();
  option.subControls = QStyle::SC_SliderGroove;
  if (this->tickPosition() != QSlider::NoTicks)
  {
    option.subControls |= QStyle::SC_SliderTickmarks;
  }
  painter.drawComplexControl(QStyle::CC_Slider, option);

  // The selected span, between the handle centres.
  const QRect groove =
    this->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect minimumRect = d->handleRect(MinimumHandle);
  const QRect maximumRect = d->handleRect(MaximumHandle);
  QRect span;
  if (this->orientation() == Qt::Horizontal)
  {
    int thickness = qMax(2, groove.height() / 2);
    // An inverted slider has its minimum handle on the far side, hence qMin and qMax on the
    // centres. Corners given to QRect are inclusive: a thickness of 4 runs from 2 above the centre
    // line to 1 below it.
    span = QRect(QPoint(qMin(minimumRect.center().x(), maximumRect.center().x()),
                        groove.center().y() - thickness / 2),
                 QPoint(qMax(minimumRect.center().x(), maximumRect.center().x()),
                        groove.center().y() + (thickness - 1) / 2));
  }
  else
  {
    int thickness = qMax(2, groove.width() / 2);
    span = QRect(QPoint(groove.center().x() - thickness / 2,
                        qMin(minimumRect.center().y(), maximumRect.center().y())),
                 QPoint(groove.center().x() + (thickness - 1) / 2,
                        qMax(minimumRect.center().y(), maximumRect.center().y())));
  }
  QColor highlight = this->palette().color(
    this->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight);
  painter.fillRect(span, highlight);

  // The handle being dragged is drawn last, on top.
  const int first = (d->Pressed & MinimumHandle) ? MaximumHandle : MinimumHandle;
  const int second = first == MinimumHandle ? MaximumHandle : MinimumHandle;
  for (int handle : { first, second })
  {
    QStyleOptionSlider handleOption = d->handleOption(handle);
    handleOption.subControls = QStyle::SC_SliderHandle;
    if (d->Pressed & handle)
    {
      handleOption.activeSubControls = QStyle::SC_SliderHandle;
      handleOption.state |= QStyle::State_Sunken;
    }
    else
    {
      handleOption.activeSubControls = QStyle::SC_None;
      handleOption.state &= ~QStyle::State_Sunken;
    }
    painter.drawComplexControl(QStyle::CC_Slider, handleOption);
  }
}

void ctkRangeSlider::mousePressEvent(QMouseEvent* event)
{
  Q_D(ctkRangeSlider);
  // With an empty range there is nowhere to move, so the event goes on to the parent.
  if (this->minimum() == this->maximum() || event->button() != Qt::LeftButton)
  {
    event->ignore();
    return;
  }
  const QPoint pos = event->pos();
  const QRect minimumRect = d->handleRect(MinimumHandle);
  const QRect maximumRect = d->handleRect(MaximumHandle);
  const bool onMinimum = minimumRect.contains(pos);
  const bool onMaximum = maximumRect.contains(pos);
  if (onMinimum && onMaximum)
  {
    // Handles at the same position cannot be told apart by the click, so the choice is left to
    // mouseMoveEvent().
    d->Pressed = d->MinimumPosition == d->MaximumPosition       ? UndecidedHandle
                 : d->pick(pos) < d->pick(maximumRect.center()) ? MinimumHandle
                                                                : MaximumHandle;
    d->PressOffset = d->pick(pos) - d->pick(minimumRect.topLeft());
  }
  else if (onMinimum || onMaximum)
  {
    d->Pressed = onMinimum ? MinimumHandle : MaximumHandle;
    d->PressOffset = d->pick(pos) - d->pick((onMinimum ? minimumRect : maximumRect).topLeft());
  }
  else
  {
    const int pixel = d->pick(pos);
    const int low = qMin(d->pick(minimumRect.center()), d->pick(maximumRect.center()));
    const int high = qMax(d->pick(minimumRect.center()), d->pick(maximumRect.center()));
    if (pixel > low && pixel < high)
    {
      d->Pressed = SpanHandle;
      d->PressPixel = pixel;
      d->PressMinimum = d->MinimumPosition;
      d->PressMaximum = d->MaximumPosition;
    }
    else
    {
      // Outside the span: the nearer handle jumps a page towards the click.
      const bool beforeSpan = this->orientation() == Qt::Horizontal
                                ? (pixel <= low) != this->invertedAppearance()
                                : (pixel <= low) == this->invertedAppearance();
      d->Selected = beforeSpan ? MinimumHandle : MaximumHandle;
      d->stepSelectedHandle(beforeSpan ? -this->pageStep() : this->pageStep());
      event->accept();
      // Pressed stays NoHandle, so moves after a page jump are ignored and no sliderPressed() is
      // sent.
      return;
    }
  }
  if (d->Pressed & (MinimumHandle | MaximumHandle))
  {
    // Dragging the span keeps the earlier selection, so the keyboard goes on moving the handle
    // last used.
    d->Selected = d->Pressed == SpanHandle ? d->Selected : d->Pressed;
  }
  emit sliderPressed();
  this->update();
  event->accept();
}

void ctkRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
  Q_D(ctkRangeSlider);
  if (d->Pressed == NoHandle)
  {
    event->ignore();
    return;
  }
  const int pixel = d->pick(event->pos());
  if (d->Pressed == SpanHandle)
  {
    int delta = d->valueAtPixel(pixel) - d->valueAtPixel(d->PressPixel);
    // The span keeps its length at the ends of the range.
    delta = qBound(this->minimum() - d->PressMinimum, delta, this->maximum() - d->PressMaximum);
    this->setPositions(d->PressMinimum + delta, d->PressMaximum + delta);
    emit sliderMoved(d->MinimumPosition);
    event->accept();
    return;
  }
  // valueAtPixel() wants the start of the handle, not the pointer. A handle that starts at 40 and
  // is pressed at 44 has an offset of 4, so the pointer at 54 gives pixel 50.
  const int value = d->valueAtPixel(pixel - d->PressOffset);
  if (d->Pressed == UndecidedHandle)
  {
    // Still on the shared value, so there is no direction yet and the next move decides.
    if (value == d->MinimumPosition)
    {
      event->accept();
      return;
    }
    d->Pressed = value < d->MinimumPosition ? MinimumHandle : MaximumHandle;
    d->Selected = d->Pressed;
  }
  if (d->Pressed == MinimumHandle)
  {
    this->setMinimumPosition(value);
    emit sliderMoved(d->MinimumPosition);
  }
  else
  {
    this->setMaximumPosition(value);
    emit sliderMoved(d->MaximumPosition);
  }
  event->accept();
}

void ctkRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
  Q_D(ctkRangeSlider);
  if (d->Pressed == NoHandle)
  {
    event->ignore();
    return;
  }
  d->Pressed = NoHandle;
  // Sent before the values are committed: with tracking off, a slot connected here still reads the
  // values from before the drag.
  emit sliderReleased();
  this->setValues(d->MinimumPosition, d->MaximumPosition);
  this->update();
  event->accept();
}

void ctkRangeSlider::keyPressEvent(QKeyEvent* event)
{
  Q_D(ctkRangeSlider);
  const bool horizontal = this->orientation() == Qt::Horizontal;
  // Up on a vertical slider increases, like QSlider; inverted controls flip it.
  int direction = this->invertedControls() ? -1 : 1;
  int steps = 0;
  switch (event->key())
  {
    case Qt::Key_Left:
      // Arrows across the slider's direction give 0 steps and are ignored below, which leaves them
      // to the parent widget.
      steps = horizontal ? -this->singleStep() : 0;
      break;
    case Qt::Key_Right:
      steps = horizontal ? this->singleStep() : 0;
      break;
    case Qt::Key_Up:
      steps = horizontal ? 0 : this->singleStep();
      break;
    case Qt::Key_Down:
      steps = horizontal ? 0 : -this->singleStep();
      break;
    case Qt::Key_PageUp:
      steps = this->pageStep();
      break;
    case Qt::Key_PageDown:
      steps = -this->pageStep();
      break;
    case Qt::Key_Home:
      // A step over the full range reaches the end from anywhere, since the result is clamped. The
      // selected handle still stops at the other one: with 20 and 80, Home on the maximum gives 20
      // and 20. Inverted controls do not affect Home and End.
      steps = this->minimum() - this->maximum();
      direction = 1;
      break;
    case Qt::Key_End:
      steps = this->maximum() - this->minimum();
      direction = 1;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      QSlider::keyPressEvent(event);
      return;
    default:
      event->ignore();
      return;
  }
  if (steps == 0)
  {
    event->ignore();
    return;
  }
  d->stepSelectedHandle(direction * steps);
  event->accept();
}

void ctkRangeSlider::wheelEvent(QWheelEvent* event)
{
  // The wheel belongs to the scroll area around: two handles make it ambiguous.
  event->ignore();
}

bool ctkRangeSlider::event(QEvent* event)
{
  Q_D(ctkRangeSlider);
  if (event->type() == QEvent::ToolTip && !d->HandleToolTip.isEmpty())
  {
    QHelpEvent* helpEvent = static_cast<QHelpEvent*>(event);
    // The maximum is tested first because it is painted on top when the handles overlap at rest.
    // The tip shows the committed value, not the position of a running drag.
    for (int handle : { MaximumHandle, MinimumHandle })
    {
      if (d->handleRect(handle).contains(helpEvent->pos()))
      {
        int value = handle == MinimumHandle ? d->MinimumValue : d->MaximumValue;
        QToolTip::showText(helpEvent->globalPos(), d->HandleToolTip.arg(value), this);
        return true;
      }
    }
  }
  return QSlider::event(event);
}

#include "moc_ctkRangeSlider.cpp"
