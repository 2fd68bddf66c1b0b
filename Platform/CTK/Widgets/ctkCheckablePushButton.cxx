/*
 * Adds a check box to a push button, with two flags that decide whether the box governs the button
 * and whether the user may click it. The box has its own state and signals, separate from the
 * click of the button. Mouse events on the box are handled here and kept from the base class,
 * while other events go on to ctkPushButton. When the box governs the button, hitButton and the
 * painting treat the body as inactive until the state is checked.
 */
#include "ctkCheckablePushButton.h"

#include "ctkPushButton_p.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace
{
// Used by both the size hint and the painting, so the contents get the room that was asked for.
const int BoxSpacing = 4;
} // namespace

class ctkCheckablePushButtonPrivate : public ctkPushButtonPrivate
{
  Q_DECLARE_PUBLIC(ctkCheckablePushButton);

public:
  explicit ctkCheckablePushButtonPrivate(ctkCheckablePushButton& object)
    : ctkPushButtonPrivate(object)
  {
  }

  // The box disappears when both flags are off. A box that governs the button but can't be clicked
  // still shows, as an indicator set from code.
  bool showsBox() const { return this->ControlsButton || this->UserCheckable; }
  /// An unchecked box that controls the button leaves its body inactive.
  bool bodyActive() const { return !this->ControlsButton || this->State == Qt::Checked; }
  QSize boxSize() const
  {
    Q_Q(const ctkCheckablePushButton);
    return QSize(q->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, q),
                 q->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, q));
  }

  // While this is set, a partially checked box leaves the body inactive, just as an unchecked one
  // does.
  bool ControlsButton = true;
  bool UserCheckable = true;
  Qt::CheckState State = Qt::Unchecked;
  bool BoxPressed = false;
};

ctkCheckablePushButton::ctkCheckablePushButton(QWidget* parent)
  : ctkPushButton(*new ctkCheckablePushButtonPrivate(*this), parent)
{
}

ctkCheckablePushButton::ctkCheckablePushButton(const QString& text, QWidget* parent)
  : ctkCheckablePushButton(parent)
{
  this->setText(text);
}

ctkCheckablePushButton::~ctkCheckablePushButton() = default;

bool ctkCheckablePushButton::checkBoxControlsButton() const
{
  Q_D(const ctkCheckablePushButton);
  return d->ControlsButton;
}

void ctkCheckablePushButton::setCheckBoxControlsButton(bool controls)
{
  Q_D(ctkCheckablePushButton);
  d->ControlsButton = controls;
  // The flag can make the box appear or vanish, which changes the size hint, so the layout has to
  // ask again.
  this->updateGeometry();
  this->update();
}

bool ctkCheckablePushButton::isCheckBoxUserCheckable() const
{
  Q_D(const ctkCheckablePushButton);
  return d->UserCheckable;
}

void ctkCheckablePushButton::setCheckBoxUserCheckable(bool userCheckable)
{
  Q_D(ctkCheckablePushButton);
  d->UserCheckable = userCheckable;
  this->updateGeometry();
  this->update();
}

Qt::CheckState ctkCheckablePushButton::checkState() const
{
  Q_D(const ctkCheckablePushButton);
  return d->State;
}

void ctkCheckablePushButton::setCheckState(Qt::CheckState state)
{
  Q_D(ctkCheckablePushButton);
  if (state == d->State)
  {
    return;
  }
  const bool wasChecked = d->State == Qt::Checked;
  // Stored before the signals, so that their slots read the new state.
  d->State = state;
  this->update();
  emit checkStateChanged(state);
  // Going from unchecked to partially checked emits checkStateChanged alone; checkBoxToggled is
  // for moves into or out of checked.
  if (wasChecked != (state == Qt::Checked))
  {
    emit checkBoxToggled(state == Qt::Checked);
  }
}

QRect ctkCheckablePushButton::checkBoxRect() const
{
  Q_D(const ctkCheckablePushButton);
  if (!d->showsBox())
  {
    return QRect();
  }
  const QRect area = this->contentsArea();
  return QStyle::alignedRect(this->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                             d->boxSize(), area);
}

QSize ctkCheckablePushButton::sizeHint() const
{
  Q_D(const ctkCheckablePushButton);
  QSize hint = ctkPushButton::sizeHint();
  if (d->showsBox())
  {
    // A base hint of 80 by 20 with a box of 16 by 16 becomes 80 + 16 + 4 = 100 wide, and the
    // height stays at max(20, 16 + 4) = 20.
    hint.rwidth() += d->boxSize().width() + BoxSpacing;
    hint.setHeight(qMax(hint.height(), d->boxSize().height() + 4));
  }
  return hint;
}

void ctkCheckablePushButton::paintEvent(QPaintEvent* event)
{
  Q_D(ctkCheckablePushButton);
  if (!d->showsBox())
  {
    ctkPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton button;
  this->initStyleOption(&button);
  // Text and icon are emptied so that the style draws the bare button; paintContents adds them
  // later, beside the box.
  button.text.clear();
  button.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButton, button);

  QStyleOptionButton box;
  box.initFrom(this);
  box.rect = this->checkBoxRect();
  box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
  box.state |= d->State == Qt::Checked     ? QStyle::State_On
               : d->State == Qt::Unchecked ? QStyle::State_Off
                                           : QStyle::State_NoChange;
  if (!d->UserCheckable)
  {
    // The box looks disabled when the user can't change it, even if the button itself is enabled.
    box.state &= ~QStyle::State_Enabled;
  }
  if (d->BoxPressed)
  {
    box.state |= QStyle::State_Sunken;
  }
  painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

  QRect area = this->contentsArea();
  // QRect::right() is the last pixel inside, hence the + 1. A box at x 6 and 16 wide ends at 21,
  // so the contents start at 21 + 1 + 4 = 26.
  area.setLeft(box.rect.right() + 1 + BoxSpacing);
  this->paintContents(&painter, area, this->isEnabled() && d->bodyActive());
}

void ctkCheckablePushButton::mousePressEvent(QMouseEvent* event)
{
  Q_D(ctkCheckablePushButton);
  if (event->button() == Qt::LeftButton && d->UserCheckable &&
      this->checkBoxRect().contains(event->pos()))
  {
    // The base class isn't told of this press, so the button neither goes down nor emits a click.
    d->BoxPressed = true;
    this->update();
    event->accept();
    return;
  }
  ctkPushButton::mousePressEvent(event);
}

void ctkCheckablePushButton::mouseReleaseEvent(QMouseEvent* event)
{
  Q_D(ctkCheckablePushButton);
  if (d->BoxPressed)
  {
    d->BoxPressed = false;
    // Releasing away from the box cancels the toggle. A partially checked box becomes checked.
    if (this->checkBoxRect().contains(event->pos()))
    {
      this->setCheckState(d->State == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Needed for the cancelled case too, where the state is unchanged but the box must lose its
    // pressed look.
    this->update();
    event->accept();
    return;
  }
  ctkPushButton::mouseReleaseEvent(event);
}

bool ctkCheckablePushButton::hitButton(const QPoint& pos) const
{
  Q_D(const ctkCheckablePushButton);
  // The base class asks this to tell whether a point belongs to the button. A visible box is
  // excluded even when the user can't toggle it; without a box the rectangle is empty and excludes
  // nothing.
  if (this->checkBoxRect().contains(pos) || !d->bodyActive())
  {
    return false;
  }
  return ctkPushButton::hitButton(pos);
}

#include "moc_ctkCheckablePushButton.cpp"
