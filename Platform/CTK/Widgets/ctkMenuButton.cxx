/*
 * A push button with a separate arrow part that opens a menu, while the rest clicks as usual. The
 * menu is kept here and not handed to QPushButton, which would open it from the whole button.
 * Painting, mouse presses and hit testing share arrowRect(), which is empty without a menu and so
 * leaves a plain button. showMenu() sets the open state and the menu's aboutToHide clears it.
 */
#include "ctkMenuButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace
{
/// The width of the arrow part.
constexpr int ArrowWidth = 15;
} // namespace

class ctkMenuButtonPrivate
{
  Q_DECLARE_PUBLIC(ctkMenuButton);

public:
  explicit ctkMenuButtonPrivate(ctkMenuButton& object)
    : q_ptr(&object)
  {
  }

  ctkMenuButton* q_ptr;
  // Not owned; when the menu is deleted elsewhere this reads as null and the arrow part goes away.
  QPointer<QMenu> Menu;
  bool MenuOpened = false;
};

ctkMenuButton::ctkMenuButton(QWidget* parent)
  : QPushButton(parent)
  , d_ptr(new ctkMenuButtonPrivate(*this))
{
}

ctkMenuButton::ctkMenuButton(const QString& text, QWidget* parent)
  : QPushButton(text, parent)
  , d_ptr(new ctkMenuButtonPrivate(*this))
{
}

ctkMenuButton::~ctkMenuButton() = default;

void ctkMenuButton::setMenu(QMenu* menu)
{
  Q_D(ctkMenuButton);
  if (menu == d->Menu)
  {
    return;
  }
  if (d->Menu)
  {
    // Otherwise the old menu's hiding would reset the state kept for the new one.
    QObject::disconnect(d->Menu, nullptr, this, nullptr);
  }
  d->Menu = menu;
  d->MenuOpened = false;
  if (menu)
  {
    QObject::connect(menu, SIGNAL(aboutToHide()), this, SLOT(onMenuAboutToHide()));
  }
  this->updateGeometry();
  this->update();
}

QMenu* ctkMenuButton::menu() const
{
  Q_D(const ctkMenuButton);
  return d->Menu;
}

bool ctkMenuButton::isMenuOpened() const
{
  Q_D(const ctkMenuButton);
  return d->MenuOpened;
}

QRect ctkMenuButton::arrowRect() const
{
  Q_D(const ctkMenuButton);
  if (!d->Menu)
  {
    return QRect();
  }
  const QRect area = this->rect();
  // QRect::right() is the last column inside, hence the + 1: a button 100 wide has its arrow in
  // columns 85 to 99.
  return this->isRightToLeft()
           ? QRect(area.left(), area.top(), ArrowWidth, area.height())
           : QRect(area.right() - ArrowWidth + 1, area.top(), ArrowWidth, area.height());
}

QSize ctkMenuButton::sizeHint() const
{
  Q_D(const ctkMenuButton);
  QSize hint = QPushButton::sizeHint();
  if (d->Menu)
  {
    hint.rwidth() += ArrowWidth;
  }
  return hint;
}

QSize ctkMenuButton::minimumSizeHint() const
{
  Q_D(const ctkMenuButton);
  QSize hint = QPushButton::minimumSizeHint();
  if (d->Menu)
  {
    hint.rwidth() += ArrowWidth;
  }
  return hint;
}

void ctkMenuButton::showMenu()
{
  Q_D(ctkMenuButton);
  if (!d->Menu || d->MenuOpened)
  {
    return;
  }
  d->MenuOpened = true;
  this->update();
  // Not exec(): the caller's event handling goes on while the menu is open.
  d->Menu->popup(this->mapToGlobal(this->rect().bottomLeft() + QPoint(0, 1)));
}

void ctkMenuButton::onMenuAboutToHide()
{
  Q_D(ctkMenuButton);
  d->MenuOpened = false;
  this->update();
}

void ctkMenuButton::paintEvent(QPaintEvent*)
{
  Q_D(ctkMenuButton);
  QStylePainter painter(this);
  QStyleOptionButton option;
  this->initStyleOption(&option);
  if (d->MenuOpened)
  {
    option.state |= QStyle::State_Sunken;
  }
  // Bevel and label are drawn apart so that the label can be centred in the space beside the
  // arrow.
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  const QRect arrow = this->arrowRect();
  QStyleOptionButton label = option;
  if (!arrow.isEmpty())
  {
    label.rect = this->isRightToLeft() ? option.rect.adjusted(ArrowWidth, 0, 0, 0)
                                       : option.rect.adjusted(0, 0, -ArrowWidth, 0);
  }
  painter.drawControl(QStyle::CE_PushButtonLabel, label);
  if (arrow.isEmpty())
  {
    return;
  }

  // A separator between the two parts, then the arrow.
  const int inset = qMax(3, arrow.height() / 5);
  // The edge of the arrow part that faces the label.
  const int separatorX = this->isRightToLeft() ? arrow.right() : arrow.left();
  painter.setPen(this->palette().color(QPalette::Mid));
  painter.drawLine(separatorX, arrow.top() + inset, separatorX, arrow.bottom() - inset);
  QStyleOption arrowOption = option;
  arrowOption.rect = QRect(0, 0, 9, 9);
  arrowOption.rect.moveCenter(arrow.center());
  painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
}

void ctkMenuButton::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton && this->arrowRect().contains(event->pos()))
  {
    // The base class does not see this press, so the button neither goes down nor emits clicked().
    this->showMenu();
    event->accept();
    return;
  }
  QPushButton::mousePressEvent(event);
}

bool ctkMenuButton::hitButton(const QPoint& pos) const
{
  // The base class also asks this on release, so a press on the label that is released over the
  // arrow gives no click.
  return QPushButton::hitButton(pos) && !this->arrowRect().contains(pos);
}

#include "moc_ctkMenuButton.cpp"
