/*
 * Wraps a QDoubleSpinBox and keeps the real value apart from the number displayed, which may be
 * converted by a ctkValueProxy. Value, Minimum and Maximum are in the caller's units;
 * updateInner() converts them and writes them to the box, and onInnerValueChanged() converts back
 * what the user typed or stepped. UpdatingInner is set during such a write, so the box's signals
 * do not change the stored value. Key presses pass through eventFilter() first, where they can
 * change the number of decimals within the bounds given by the options.
 */
#include "ctkDoubleSpinBox.h"

#include "ctkValueProxy.h"
#include "ctkWidgetsInternals_p.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <cfloat>
#include <cmath>

namespace
{
/// The box shown to the user; only opens up its line edit.
class ctkDoubleSpinBoxInner : public QDoubleSpinBox
{
public:
  explicit ctkDoubleSpinBoxInner(QWidget* parent)
    : QDoubleSpinBox(parent)
  {
  }
  // QAbstractSpinBox keeps lineEdit() protected, while the key handling below needs the text and
  // the cursor.
  QLineEdit* publicLineEdit() const { return this->lineEdit(); }
};

// Decimals beyond this add nothing a double can hold.
constexpr int MaximumUserDecimals = 16;
// With IEEE doubles this is 308 + 15 = 323, the limit QDoubleSpinBox itself has. It bounds
// decimals set from code; the user's own changes stop at MaximumUserDecimals.
constexpr int MaximumDecimals = DBL_MAX_10_EXP + DBL_DIG;

// Keeps NaN and infinity away from the box: NaN becomes 0 and an infinity the largest finite
// double of its sign. Only the display is affected; an infinite limit stays infinite in the stored
// range.
double finiteOrMax(double value)
{
  if (std::isnan(value))
  {
    return 0.;
  }
  if (std::isinf(value))
  {
    return value > 0 ? DBL_MAX : -DBL_MAX;
  }
  return value;
}
} // namespace

class ctkDoubleSpinBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkDoubleSpinBox);

public:
  explicit ctkDoubleSpinBoxPrivate(ctkDoubleSpinBox& object)
    : q_ptr(&object)
  {
  }

  void init();
  double toDisplay(double value) const
  {
    return finiteOrMax(this->Proxy ? this->Proxy->proxyValueFromValue(value) : value);
  }
  // Not made finite as in toDisplay(); the caller clamps the result to the stored range.
  double fromDisplay(double value) const
  {
    return this->Proxy ? this->Proxy->valueFromProxyValue(value) : value;
  }
  void updateInner();
  void setDecimalsInternal(int decimals);
  /// A decimals change asked for by the user, within the bounds the options allow.
  bool setDecimalsByUser(int decimals);
  bool insertDigitWithNewDecimal(QKeyEvent* event);

  ctkDoubleSpinBox* q_ptr;
  ctkDoubleSpinBoxInner* SpinBox = nullptr;
  // The value and its limits are in the caller's units, before any proxy.
  double Value = 0.;
  double Minimum = 0.;
  double Maximum = 99.99;
  // The decimals in use now, which the user's keys may move away from DefaultDecimals.
  int Decimals = 2;
  /// The decimals set from code: the bound of DecimalsAsMin/DecimalsAsMax.
  int DefaultDecimals = 2;
  ctkDoubleSpinBox::DecimalsOptions Options = ctkDoubleSpinBox::DecimalsByShortcuts;
  // Turns null by itself when the proxy is destroyed, after which values are displayed
  // unconverted.
  QPointer<ctkValueProxy> Proxy;
  bool UpdatingInner = false;
};

void ctkDoubleSpinBoxPrivate::init()
{
  Q_Q(ctkDoubleSpinBox);
  this->SpinBox = new ctkDoubleSpinBoxInner(q);
  this->SpinBox->setObjectName("SpinBox");
  // Typing reports a new value at each valid keystroke, not just when editing ends.
  this->SpinBox->setKeyboardTracking(true);
  QSizePolicy innerPolicy = this->SpinBox->sizePolicy();
  // The wrapper takes over the box's own policy, and the box then expands to fill whatever width
  // the wrapper gets.
  q->setSizePolicy(innerPolicy);
  innerPolicy.setHorizontalPolicy(QSizePolicy::Expanding);
  this->SpinBox->setSizePolicy(innerPolicy);

  QHBoxLayout* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(this->SpinBox);
  q->setFocusProxy(this->SpinBox);

  // Range, decimals and value are in place before the connections below, so the defaults emit
  // nothing.
  this->updateInner();
  this->SpinBox->setSingleStep(1.);
  // Lets eventFilter() see each key before the box acts on it.
  this->SpinBox->installEventFilter(q);

  QObject::connect(this->SpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(onInnerValueChanged(double)));
  QObject::connect(this->SpinBox, SIGNAL(editingFinished()), q, SIGNAL(editingFinished()));
}

void ctkDoubleSpinBoxPrivate::updateInner()
{
  bool wasUpdating = this->UpdatingInner;
  this->UpdatingInner = true;
  double low = this->toDisplay(this->Minimum);
  double high = this->toDisplay(this->Maximum);
  // A proxy that reverses the order swaps the limits: one that negates turns 0..99.99 into
  // 0..-99.99, which the box needs as -99.99..0.
  if (low > high)
  {
    std::swap(low, high);
  }
  // The order matters: the box rounds limits and value to the decimals it has at that moment and
  // clamps the value to its current range. With the old 2 decimals still set, 1.234 would be shown
  // as 1.230 after a change to 3.
  this->SpinBox->setDecimals(this->Decimals);
  this->SpinBox->setRange(low, high);
  this->SpinBox->setValue(this->toDisplay(this->Value));
  this->UpdatingInner = wasUpdating;
}

// Changes only the display; callers that need the stored value rounded call setValue() afterwards.
void ctkDoubleSpinBoxPrivate::setDecimalsInternal(int decimals)
{
  Q_Q(ctkDoubleSpinBox);
  decimals = qBound(0, decimals, MaximumDecimals);
  if (decimals == this->Decimals)
  {
    return;
  }
  this->Decimals = decimals;
  this->updateInner();
  emit q->decimalsChanged(decimals);
}

bool ctkDoubleSpinBoxPrivate::setDecimalsByUser(int decimals)
{
  // With a default of 2, DecimalsAsMin allows 2 to 16 and DecimalsAsMax 0 to 2; both together
  // leave only 2, so nothing can change. The default itself is not moved here, which keeps the
  // bounds fixed however often the user presses a key.
  int lowest = (this->Options & ctkDoubleSpinBox::DecimalsAsMin) ? this->DefaultDecimals : 0;
  int highest =
    (this->Options & ctkDoubleSpinBox::DecimalsAsMax) ? this->DefaultDecimals : MaximumUserDecimals;
  if (decimals < lowest || decimals > highest || decimals == this->Decimals)
  {
    return false;
  }
  this->setDecimalsInternal(decimals);
  return true;
}

// Handles a digit typed among decimals that are already full. With 2 decimals and 7 typed at the
// end of "1.25", the point is at 1 and the number ends at 4, so both decimals are used; a third is
// allowed and the text becomes "1.257". Returning false leaves the key to the box.
bool ctkDoubleSpinBoxPrivate::insertDigitWithNewDecimal(QKeyEvent* event)
{
  QLineEdit* edit = this->SpinBox->publicLineEdit();
  // A typed digit would replace the selection, which the box does itself.
  if (edit->hasSelectedText())
  {
    return false;
  }
  const QString text = edit->text();
  const QString prefix = this->SpinBox->prefix();
  const int numberEnd = text.length() - this->SpinBox->suffix().length();
  // The search starts after the prefix, so a point inside the prefix is not taken for the decimal
  // one.
  const int point = text.indexOf(this->SpinBox->locale().decimalPoint(), prefix.length());
  const int cursor = edit->cursorPosition();
  // Digits before the point need no new decimal, and a cursor within the suffix is not in the
  // number.
  if (point < 0 || cursor <= point || cursor > numberEnd)
  {
    return false;
  }
  // Only a digit that would not fit in the decimals shown needs a new one.
  if (numberEnd - point - 1 < this->Decimals)
  {
    return false;
  }
  if (!this->setDecimalsByUser(this->Decimals + 1))
  {
    return false;
  }
  // Built from the text read at the start, because adding a decimal has meanwhile rewritten the
  // edit, for example to "1.250".
  QString typed = text;
  typed.insert(cursor, event->text());
  edit->setText(typed);
  // setText() puts the cursor at the end, so it is placed behind the new digit again.
  edit->setCursorPosition(cursor + 1);
  return true;
}

ctkDoubleSpinBox::ctkDoubleSpinBox(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkDoubleSpinBoxPrivate(*this))
{
  Q_D(ctkDoubleSpinBox);
  d->init();
}

ctkDoubleSpinBox::~ctkDoubleSpinBox() = default;

double ctkDoubleSpinBox::value() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->Value;
}

// The number in the box, after the proxy and after rounding, so it can differ from value().
double ctkDoubleSpinBox::displayedValue() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->value();
}

double ctkDoubleSpinBox::round(double value) const
{
  Q_D(const ctkDoubleSpinBox);
  // Huge values have no decimals worth rounding; the text form would be enormous.
  if (!std::isfinite(value) || std::abs(value) >= 1e15)
  {
    return value;
  }
  // Going through text gives the double nearest to the decimal number: 1.239 with 2 decimals
  // becomes 1.24.
  return QString::number(value, 'f', d->Decimals).toDouble();
}

void ctkDoubleSpinBox::setValue(double value)
{
  Q_D(ctkDoubleSpinBox);
  if (std::isnan(value))
  {
    qWarning() << Q_FUNC_INFO << "failed: the value is not a number";
    return;
  }
  double newValue = qBound(d->Minimum, value, d->Maximum);
  // The decimals describe the displayed number, so with a proxy the stored value is not rounded.
  // Without one, rounding can leave the range and needs a second clamp: with 1 decimal and a
  // maximum of 0.96, the value 0.96 rounds to 1.0 and is brought back to 0.96.
  if (!d->Proxy)
  {
    newValue = qBound(d->Minimum, this->round(newValue), d->Maximum);
  }
  if (newValue == d->Value)
  {
    return;
  }
  d->Value = newValue;
  // Must precede the signals, since the second one sends text(), which is read from the box.
  d->updateInner();
  emit valueChanged(newValue);
  emit valueChanged(this->text());
}

void ctkDoubleSpinBox::onInnerValueChanged(double displayedValue)
{
  Q_D(ctkDoubleSpinBox);
  // Within updateInner(), setRange() alone can make the box clamp its old number and emit; without
  // this check that number would overwrite Value before it is displayed.
  if (d->UpdatingInner)
  {
    return;
  }
  // The user typed or stepped: keep the box's text as it is, only take the value.
  double newValue = qBound(d->Minimum, d->fromDisplay(displayedValue), d->Maximum);
  if (newValue == d->Value)
  {
    return;
  }
  d->Value = newValue;
  emit valueChanged(newValue);
  emit valueChanged(this->text());
}

double ctkDoubleSpinBox::minimum() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->Minimum;
}

double ctkDoubleSpinBox::maximum() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->Maximum;
}

void ctkDoubleSpinBox::setMinimum(double minimum)
{
  Q_D(ctkDoubleSpinBox);
  this->setRange(minimum, qMax(minimum, d->Maximum));
}

// A maximum below the current minimum takes the minimum with it.
void ctkDoubleSpinBox::setMaximum(double maximum)
{
  Q_D(ctkDoubleSpinBox);
  this->setRange(qMin(d->Minimum, maximum), maximum);
}

void ctkDoubleSpinBox::setRange(double minimum, double maximum)
{
  Q_D(ctkDoubleSpinBox);
  if (std::isnan(minimum) || std::isnan(maximum))
  {
    qWarning() << Q_FUNC_INFO << "failed: the range is not a number";
    return;
  }
  // A reversed range collapses onto its minimum: 10 and 5 give 10..10.
  if (maximum < minimum)
  {
    maximum = minimum;
  }
  d->Minimum = minimum;
  d->Maximum = maximum;
  double oldValue = d->Value;
  double clamped = qBound(minimum, oldValue, maximum);
  d->Value = clamped;
  // The box is refreshed even if the value stays, because its limits have changed, and before
  // text() is emitted.
  d->updateInner();
  if (clamped != oldValue)
  {
    emit valueChanged(clamped);
    emit valueChanged(this->text());
  }
}

int ctkDoubleSpinBox::decimals() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->Decimals;
}

void ctkDoubleSpinBox::setDecimals(int decimals)
{
  Q_D(ctkDoubleSpinBox);
  decimals = qBound(0, decimals, MaximumDecimals);
  // Moves the bound for the user's changes as well, which setDecimalsInternal() leaves alone.
  d->DefaultDecimals = decimals;
  d->setDecimalsInternal(decimals);
  // Fewer decimals round the stored value.
  this->setValue(d->Value);
}

double ctkDoubleSpinBox::singleStep() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->singleStep();
}

void ctkDoubleSpinBox::setSingleStep(double step)
{
  Q_D(ctkDoubleSpinBox);
  // Kept by the box alone, so with a proxy the step counts in displayed units.
  d->SpinBox->setSingleStep(step);
}

QString ctkDoubleSpinBox::prefix() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->prefix();
}

void ctkDoubleSpinBox::setPrefix(const QString& prefix)
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->setPrefix(prefix);
  // The size hint comes from the box and changes with the prefix, so the layout around this widget
  // has to ask again.
  this->updateGeometry();
}

QString ctkDoubleSpinBox::suffix() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->suffix();
}

void ctkDoubleSpinBox::setSuffix(const QString& suffix)
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->setSuffix(suffix);
  this->updateGeometry();
}

QString ctkDoubleSpinBox::cleanText() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->cleanText();
}

QString ctkDoubleSpinBox::text() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->text();
}

Qt::Alignment ctkDoubleSpinBox::alignment() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->alignment();
}

void ctkDoubleSpinBox::setAlignment(Qt::Alignment alignment)
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->setAlignment(alignment);
}

bool ctkDoubleSpinBox::hasFrame() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->hasFrame();
}

void ctkDoubleSpinBox::setFrame(bool frame)
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->setFrame(frame);
}

bool ctkDoubleSpinBox::isReadOnly() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->isReadOnly();
}

void ctkDoubleSpinBox::setReadOnly(bool readOnly)
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->setReadOnly(readOnly);
}

QAbstractSpinBox::ButtonSymbols ctkDoubleSpinBox::buttonSymbols() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->buttonSymbols();
}

void ctkDoubleSpinBox::setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols)
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->setButtonSymbols(symbols);
  this->updateGeometry();
}

ctkDoubleSpinBox::DecimalsOptions ctkDoubleSpinBox::decimalsOption() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->Options;
}

void ctkDoubleSpinBox::setDecimalsOption(DecimalsOptions options)
{
  Q_D(ctkDoubleSpinBox);
  // Applies to later key presses; the decimals in use now are not adjusted.
  d->Options = options;
}

void ctkDoubleSpinBox::setValueProxy(ctkValueProxy* proxy)
{
  Q_D(ctkDoubleSpinBox);
  if (!ctkFollowValueProxy(this, d->Proxy, proxy))
  {
    return;
  }
  if (proxy)
  {
    connect(proxy, SIGNAL(proxyAboutToBeModified()), this, SLOT(onValueProxyAboutToBeModified()));
  }
  // The stored value and range stay the same; only their displayed form is computed again.
  d->updateInner();
}

ctkValueProxy* ctkDoubleSpinBox::valueProxy() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->Proxy;
}

void ctkDoubleSpinBox::onValueProxyAboutToBeModified()
{
  // The stored value does not depend on the proxy: nothing to keep.
}

// Limits and value are displayed anew through the changed proxy; valueChanged is not emitted, as
// the stored value is the same.
void ctkDoubleSpinBox::onValueProxyModified()
{
  Q_D(ctkDoubleSpinBox);
  d->updateInner();
}

QDoubleSpinBox* ctkDoubleSpinBox::spinBox() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox;
}

QLineEdit* ctkDoubleSpinBox::lineEdit() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->publicLineEdit();
}

QSize ctkDoubleSpinBox::sizeHint() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->sizeHint();
}

QSize ctkDoubleSpinBox::minimumSizeHint() const
{
  Q_D(const ctkDoubleSpinBox);
  return d->SpinBox->minimumSizeHint();
}

// Steps the displayed number; the result is converted and stored by onInnerValueChanged().
void ctkDoubleSpinBox::stepUp()
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->stepUp();
}

void ctkDoubleSpinBox::stepDown()
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->stepDown();
}

void ctkDoubleSpinBox::selectAll()
{
  Q_D(ctkDoubleSpinBox);
  d->SpinBox->selectAll();
}

// Returning true keeps the key from the box. Read-only boxes skip both ways of changing decimals.
bool ctkDoubleSpinBox::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkDoubleSpinBox);
  if (watched == d->SpinBox && event->type() == QEvent::KeyPress && !d->SpinBox->isReadOnly())
  {
    QKeyEvent* keyEvent = static_cast<QKeyEvent*>(event);
    if ((d->Options & DecimalsByShortcuts) && (keyEvent->modifiers() & Qt::ControlModifier))
    {
      switch (keyEvent->key())
      {
        case Qt::Key_Plus:
        // On many keyboards plus is typed as Shift and the equal key, so either key counts; minus
        // and underscore are paired likewise.
        case Qt::Key_Equal:
          d->setDecimalsByUser(d->Decimals + 1);
          // Consumed even when the bounds refuse the change, so the shortcut does not reach the
          // box as input.
          return true;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
          d->setDecimalsByUser(d->Decimals - 1);
          // Fewer decimals round the value, as setDecimals() does.
          this->setValue(d->Value);
          return true;
        default:
          break;
      }
    }
    // Limited to a single digit without Ctrl; other keys, and digits that need no new decimal, are
    // handled by the box as usual.
    if ((d->Options & DecimalsByKey) && !(keyEvent->modifiers() & Qt::ControlModifier) &&
        keyEvent->text().size() == 1 && keyEvent->text().at(0).isDigit())
    {
      if (d->insertDigitWithNewDecimal(keyEvent))
      {
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

#include "moc_ctkDoubleSpinBox.cpp"
