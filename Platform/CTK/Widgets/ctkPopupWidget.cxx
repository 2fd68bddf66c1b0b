/*
 * Places a frame next to a base widget and opens or closes it as the pointer moves. An event
 * filter on the base widget and the frame's own enter and leave events start and stop two
 * single-shot timers; their timeouts lead to showPopup() and onHideTimeout(). Both showPopup() and
 * hidePopup() stop the two timers first, so a pending timeout cannot undo an explicit call. The
 * flags Active, AutoShow, AutoHide and Pinned decide which events count, and desiredOpenGeometry()
 * computes the place afresh from the base widget at each opening.
 */
#include "ctkPopupWidget.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

class ctkPopupWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkPopupWidget);

public:
  explicit ctkPopupWidgetPrivate(ctkPopupWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  // Moves the event filter and the destroyed() connection from the old base widget to the new one;
  // null just stops watching.
  void watchBaseWidget(QWidget* widget);
  bool isPointerOver() const;
  QRect globalRect(const QWidget* widget) const;

  ctkPopupWidget* q_ptr;
  // Not owned. The QPointer turns null when the widget is deleted, so it is tested before use.
  QPointer<QWidget> BaseWidget;
  bool Active = true;
  bool AutoShow = true;
  bool AutoHide = true;
  // Set by pinPopup() alone; hidePopup() leaves it as it is, so a hidden pop-up can still be
  // pinned.
  bool Pinned = false;
  Qt::Alignment Alignment = Qt::AlignJustify | Qt::AlignBottom;
  Qt::Orientations Orientation = Qt::Vertical;
  ctkPopupWidget::VerticalDirection VerticalDirection = ctkPopupWidget::TopToBottom;
  Qt::LayoutDirection HorizontalDirection = Qt::LeftToRight;
  // Both timers are created in init() as children of the pop-up, and their intervals are the
  // storage for showDelay and hideDelay.
  QTimer* ShowTimer = nullptr;
  QTimer* HideTimer = nullptr;
};

void ctkPopupWidgetPrivate::init()
{
  Q_Q(ctkPopupWidget);
  this->ShowTimer = new QTimer(q);
  this->ShowTimer->setSingleShot(true);
  this->ShowTimer->setInterval(20);
  QObject::connect(this->ShowTimer, SIGNAL(timeout()), q, SLOT(showPopup()));
  this->HideTimer = new QTimer(q);
  this->HideTimer->setSingleShot(true);
  this->HideTimer->setInterval(200);
  QObject::connect(this->HideTimer, SIGNAL(timeout()), q, SLOT(onHideTimeout()));

  q->setAutoFillBackground(true);
  q->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  q->setWindowFlags(q->windowFlags() | Qt::ToolTip | Qt::FramelessWindowHint);
  // Goes through watchBaseWidget() so that the parent gets the filter and the connection like any
  // later base widget.
  this->watchBaseWidget(q->parentWidget());
}

void ctkPopupWidgetPrivate::watchBaseWidget(QWidget* widget)
{
  Q_Q(ctkPopupWidget);
  if (this->BaseWidget)
  {
    // Without this the old base widget would keep sending its events here, and its destruction
    // would clear the pointer to the new one.
    this->BaseWidget->removeEventFilter(q);
    QObject::disconnect(this->BaseWidget, SIGNAL(destroyed()), q, SLOT(onBaseWidgetDestroyed()));
  }
  this->BaseWidget = widget;
  if (widget)
  {
    widget->installEventFilter(q);
    QObject::connect(widget, SIGNAL(destroyed()), q, SLOT(onBaseWidgetDestroyed()));
  }
}

QRect ctkPopupWidgetPrivate::globalRect(const QWidget* widget) const
{
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Compares the cursor position with the global rectangles of the pop-up and the base widget,
// skipping hidden ones, then looks at open menus and lists.
bool ctkPopupWidgetPrivate::isPointerOver() const
{
  Q_Q(const ctkPopupWidget);
  const QPoint pointer = QCursor::pos();
  if (q->isVisible() && this->globalRect(q).contains(pointer))
  {
    return true;
  }
  if (this->BaseWidget && this->BaseWidget->isVisible() &&
      this->globalRect(this->BaseWidget).contains(pointer))
  {
    return true;
  }
  // A menu or combo box list opened from inside the pop-up belongs to it.
  for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = popup->parentWidget())
  {
    if (popup == q)
    {
      return true;
    }
  }
  return false;
}

ctkPopupWidget::ctkPopupWidget(QWidget* parent)
  : QFrame(parent)
  , d_ptr(new ctkPopupWidgetPrivate(*this))
{
  Q_D(ctkPopupWidget);
  d->init();
}

ctkPopupWidget::~ctkPopupWidget()
{
  Q_D(ctkPopupWidget);
  if (d->BaseWidget)
  {
    // Done while the private object still exists; d_ptr is released after this body.
    d->BaseWidget->removeEventFilter(this);
  }
}

bool ctkPopupWidget::isActive() const
{
  Q_D(const ctkPopupWidget);
  return d->Active;
}

void ctkPopupWidget::setActive(bool active)
{
  Q_D(ctkPopupWidget);
  if (active == d->Active)
  {
    return;
  }
  d->Active = active;
  // A timeout left over from the previous mode must not show or hide the widget in the new one.
  d->ShowTimer->stop();
  d->HideTimer->stop();
  if (active)
  {
    Qt::WindowFlags flags = this->windowFlags() | Qt::ToolTip | Qt::FramelessWindowHint;
    if (flags != this->windowFlags())
    {
      this->setWindowFlags(flags);
    }
    // Changing the window flags hides a widget, and the pin may date from the inactive time, so a
    // pinned pop-up is shown again.
    if (d->Pinned)
    {
      this->showPopup();
    }
  }
}

bool ctkPopupWidget::autoShow() const
{
  Q_D(const ctkPopupWidget);
  return d->AutoShow;
}

void ctkPopupWidget::setAutoShow(bool autoShow)
{
  Q_D(ctkPopupWidget);
  d->AutoShow = autoShow;
  if (!autoShow)
  {
    // Cancels an opening that is already pending; one that is already open stays open.
    d->ShowTimer->stop();
  }
}

bool ctkPopupWidget::autoHide() const
{
  Q_D(const ctkPopupWidget);
  return d->AutoHide;
}

void ctkPopupWidget::setAutoHide(bool autoHide)
{
  Q_D(ctkPopupWidget);
  d->AutoHide = autoHide;
  if (!autoHide)
  {
    d->HideTimer->stop();
  }
}

int ctkPopupWidget::showDelay() const
{
  Q_D(const ctkPopupWidget);
  return d->ShowTimer->interval();
}

void ctkPopupWidget::setShowDelay(int milliseconds)
{
  Q_D(ctkPopupWidget);
  // Negative delays become 0, which fires as soon as the event loop is idle.
  d->ShowTimer->setInterval(qMax(0, milliseconds));
}

int ctkPopupWidget::hideDelay() const
{
  Q_D(const ctkPopupWidget);
  return d->HideTimer->interval();
}

void ctkPopupWidget::setHideDelay(int milliseconds)
{
  Q_D(ctkPopupWidget);
  d->HideTimer->setInterval(qMax(0, milliseconds));
}

Qt::Alignment ctkPopupWidget::alignment() const
{
  Q_D(const ctkPopupWidget);
  return d->Alignment;
}

void ctkPopupWidget::setAlignment(Qt::Alignment alignment)
{
  Q_D(ctkPopupWidget);
  // An open pop-up does not move at once; the value is read at the next showPopup() or when the
  // base widget moves or resizes.
  d->Alignment = alignment;
}

Qt::Orientations ctkPopupWidget::orientation() const
{
  Q_D(const ctkPopupWidget);
  return d->Orientation;
}

void ctkPopupWidget::setOrientation(Qt::Orientations orientation)
{
  Q_D(ctkPopupWidget);
  d->Orientation = orientation;
}

ctkPopupWidget::VerticalDirection ctkPopupWidget::verticalDirection() const
{
  Q_D(const ctkPopupWidget);
  return d->VerticalDirection;
}

void ctkPopupWidget::setVerticalDirection(VerticalDirection direction)
{
  Q_D(ctkPopupWidget);
  d->VerticalDirection = direction;
}

Qt::LayoutDirection ctkPopupWidget::horizontalDirection() const
{
  Q_D(const ctkPopupWidget);
  return d->HorizontalDirection;
}

void ctkPopupWidget::setHorizontalDirection(Qt::LayoutDirection direction)
{
  Q_D(ctkPopupWidget);
  d->HorizontalDirection = direction;
}

QWidget* ctkPopupWidget::baseWidget() const
{
  Q_D(const ctkPopupWidget);
  return d->BaseWidget;
}

void ctkPopupWidget::setBaseWidget(QWidget* widget)
{
  Q_D(ctkPopupWidget);
  if (widget == d->BaseWidget)
  {
    return;
  }
  d->watchBaseWidget(widget);
}

void ctkPopupWidget::onBaseWidgetDestroyed()
{
  Q_D(ctkPopupWidget);
  d->BaseWidget = nullptr;
  if (d->Active)
  {
    this->hidePopup();
  }
}

bool ctkPopupWidget::isOpen() const
{
  return this->isVisible();
}

bool ctkPopupWidget::isPinned() const
{
  Q_D(const ctkPopupWidget);
  return d->Pinned;
}

// Starts from the preferred size, aligns it horizontally, then vertically, and finally pushes it
// back onto the screen. Without a base widget the current position is kept.
QRect ctkPopupWidget::desiredOpenGeometry() const
{
  Q_D(const ctkPopupWidget);
  QSize size = this->sizeHint().expandedTo(this->minimumSizeHint()).expandedTo(this->minimumSize());
  if (!d->BaseWidget)
  {
    return QRect(this->isWindow() ? this->pos() : this->mapToGlobal(QPoint(0, 0)), size);
  }
  const QRect base = d->globalRect(d->BaseWidget);
  QRect geometry(QPoint(0, 0), size);

  if (d->Alignment & Qt::AlignJustify)
  {
    // As wide as the base widget but not below the minimum hint: a base of 200 and a hint of 240
    // give 240, starting at the base's left edge.
    geometry.setWidth(qMax(base.width(), this->minimumSizeHint().width()));
    geometry.moveLeft(base.left());
  }
  else if (d->Alignment & Qt::AlignRight)
  {
    geometry.moveRight(base.right());
  }
  else if (d->Alignment & Qt::AlignHCenter)
  {
    // A base at x 100 with width 200 has its centre at 199; a pop-up 120 wide then starts at 139.
    geometry.moveLeft(base.center().x() - geometry.width() / 2);
  }
  else
  {
    geometry.moveLeft(base.left());
  }

  if (d->Alignment & Qt::AlignTop)
  {
    // QRect's bottom is top + height - 1, so the offset of 1 makes the two touch without
    // overlapping: a base with top 100 and height 20 ends at 119, and the pop-up ends at 99 above
    // it or starts at 120 below it.
    geometry.moveBottom(base.top() - 1);
  }
  else if (d->Alignment & Qt::AlignVCenter)
  {
    geometry.moveTop(base.center().y() - geometry.height() / 2);
  }
  else
  {
    geometry.moveTop(base.bottom() + 1);
  }

  // Stay on the screen of the base widget.
  QScreen* screen = QGuiApplication::screenAt(base.center());
  // Null when the centre of the base widget lies on no screen; the rectangle is then left
  // unclamped.
  if (screen)
  {
    const QRect available = screen->availableGeometry();
    // Right is corrected before left, and bottom before top, so an oversized pop-up keeps its top
    // left corner visible. On a screen spanning 0 to 1919, a width of 2000 is first moved to left
    // -80 and then to 0.
    if (geometry.right() > available.right())
    {
      geometry.moveRight(available.right());
    }
    if (geometry.left() < available.left())
    {
      geometry.moveLeft(available.left());
    }
    if (geometry.bottom() > available.bottom())
    {
      geometry.moveBottom(available.bottom());
    }
    if (geometry.top() < available.top())
    {
      geometry.moveTop(available.top());
    }
  }
  return geometry;
}

void ctkPopupWidget::showPopup()
{
  Q_D(ctkPopupWidget);
  d->ShowTimer->stop();
  d->HideTimer->stop();
  if (!d->Active)
  {
    // Inactive, the geometry is left to whoever placed the widget, and no closing is scheduled.
    this->show();
    return;
  }
  this->setGeometry(this->desiredOpenGeometry());
  this->show();
  this->raise();
  // Opened without the pointer on it (for example from a button): close again
  // unless the user comes over.
  if (d->AutoHide && !d->Pinned && !d->isPointerOver())
  {
    d->HideTimer->start();
  }
}

void ctkPopupWidget::hidePopup()
{
  Q_D(ctkPopupWidget);
  d->ShowTimer->stop();
  d->HideTimer->stop();
  this->hide();
}

void ctkPopupWidget::pinPopup(bool pin)
{
  Q_D(ctkPopupWidget);
  d->Pinned = pin;
  if (pin)
  {
    this->showPopup();
  }
  else if (!d->isPointerOver())
  {
    this->hidePopup();
  }
}

void ctkPopupWidget::onHideTimeout()
{
  Q_D(ctkPopupWidget);
  if (d->Pinned || !d->Active || !d->AutoHide)
  {
    return;
  }
  if (d->isPointerOver())
  {
    // Still in use; the next time the pointer leaves starts the delay again.
    return;
  }
  this->hidePopup();
}

// Only observes: the result comes from QFrame, so the base widget still gets its events.
bool ctkPopupWidget::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkPopupWidget);
  if (watched == d->BaseWidget && d->Active)
  {
    switch (event->type())
    {
      case QEvent::Enter:
        d->HideTimer->stop();
        if (d->AutoShow && !this->isVisible())
        {
          d->ShowTimer->start();
        }
        break;
      case QEvent::Leave:
        // A pointer that crosses the base widget faster than the show delay therefore opens
        // nothing.
        d->ShowTimer->stop();
        if (d->AutoHide && !d->Pinned && this->isVisible())
        {
          // The delay gives the pointer time to cross to the pop-up, whose enterEvent() stops the
          // timer.
          d->HideTimer->start();
        }
        break;
      case QEvent::Hide:
        // Applies to a pinned pop-up too, as it would otherwise float beside a widget that is gone
        // from view.
        this->hidePopup();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (this->isVisible())
        {
          this->setGeometry(this->desiredOpenGeometry());
        }
        break;
      default:
        break;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void ctkPopupWidget::enterEvent(QEvent* event)
{
  Q_D(ctkPopupWidget);
  d->HideTimer->stop();
  QFrame::enterEvent(event);
}

void ctkPopupWidget::leaveEvent(QEvent* event)
{
  Q_D(ctkPopupWidget);
  if (d->Active && d->AutoHide && !d->Pinned)
  {
    // Starting a running timer begins the full delay again. If the pointer goes back to the base
    // widget, its Enter event stops the timer.
    d->HideTimer->start();
  }
  QFrame::leaveEvent(event);
}

void ctkPopupWidget::hideEvent(QHideEvent* event)
{
  Q_D(ctkPopupWidget);
  // Also covers hiding that bypasses hidePopup(), such as a direct hide() or close().
  d->HideTimer->stop();
  QFrame::hideEvent(event);
}

#include "moc_ctkPopupWidget.cpp"
