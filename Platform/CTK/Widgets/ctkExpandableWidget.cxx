/*
 * Lets the user resize a frame by dragging a grip in its bottom corner. The grip's mouse handlers
 * record the start of the drag in the frame's private object and pass the total offset to
 * dragTo(), which limits the size, stores it for sizeHint() and resizes the frame. The resize
 * event then moves the grip back into its corner. The grip is a plain child outside any layout, so
 * placeGrip() has to run whenever the frame's size changes.
 */
#include "ctkExpandableWidget.h"

#include <QMouseEvent>
#include <QStyleOptionSizeGrip>
#include <QStylePainter>

namespace
{
/// The grip at the frame's bottom-right corner; dragging it resizes the frame.
class ctkExpandableWidgetGrip : public QWidget
{
public:
  explicit ctkExpandableWidgetGrip(ctkExpandableWidgetPrivate* owner, QWidget* parent)
    : QWidget(parent)
    , Owner(owner)
  {
  }

  QSize sizeHint() const override
  {
    QStyleOption option;
    option.initFrom(this);
    return this->style()->sizeFromContents(QStyle::CT_SizeGrip, &option, QSize(13, 13), this);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QStylePainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.corner = this->isRightToLeft() ? Qt::BottomLeftCorner : Qt::BottomRightCorner;
    painter.drawControl(QStyle::CE_SizeGrip, option);
  }
  // The mouse handlers are defined further down because they need the complete private class.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  ctkExpandableWidgetPrivate* Owner;
};
} // namespace

class ctkExpandableWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkExpandableWidget);

public:
  explicit ctkExpandableWidgetPrivate(ctkExpandableWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  void placeGrip();
  void updateGripCursor();
  /// Resizes the frame by \a offset from the size it had when the drag
  /// started, in the directions allowed, and keeps the size as size hint.
  void dragTo(const QPoint& offset);

  ctkExpandableWidget* q_ptr;
  ctkExpandableWidgetGrip* Grip = nullptr;
  Qt::Orientations Orientations = Qt::Horizontal | Qt::Vertical;
  bool SizeGripInside = true;
  /// The room added below the contents for a grip outside them.
  int GripMargin = 0;
  /// The size set with the grip; -1 in a direction not set.
  QSize SizeHint = QSize(-1, -1);
  bool Dragging = false;
  QPoint DragStart;
  QSize SizeAtDragStart;
};

void ctkExpandableWidgetGrip::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    QWidget::mousePressEvent(event);
    return;
  }
  this->Owner->Dragging = true;
  // Global coordinates are needed: the grip moves with the corner during the drag, so positions
  // relative to it would shift under the pointer.
  this->Owner->DragStart = event->globalPos();
  this->Owner->SizeAtDragStart = this->parentWidget()->size();
  event->accept();
}

void ctkExpandableWidgetGrip::mouseMoveEvent(QMouseEvent* event)
{
  if (!this->Owner->Dragging)
  {
    QWidget::mouseMoveEvent(event);
    return;
  }
  QPoint offset = event->globalPos() - this->Owner->DragStart;
  if (this->isRightToLeft())
  {
    // In a right-to-left layout the grip sits at the left, so a move of -10 to the left must widen
    // the frame by 10.
    offset.setX(-offset.x());
  }
  this->Owner->dragTo(offset);
  event->accept();
}

void ctkExpandableWidgetGrip::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton && this->Owner->Dragging)
  {
    this->Owner->Dragging = false;
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void ctkExpandableWidgetPrivate::init()
{
  Q_Q(ctkExpandableWidget);
  this->Grip = new ctkExpandableWidgetGrip(this, q);
  this->Grip->setObjectName("SizeGrip");
  // No layout sizes the grip, so it takes its own hint here, before placeGrip() uses its size.
  this->Grip->resize(this->Grip->sizeHint());
  this->updateGripCursor();
  this->placeGrip();
}

void ctkExpandableWidgetPrivate::placeGrip()
{
  Q_Q(ctkExpandableWidget);
  const int frame = q->frameWidth();
  const QSize size = this->Grip->size();
  // With a width of 200, a frame of 1 and a grip 13 wide, x is 186, or 1 in a right-to-left
  // layout.
  const int x = q->isRightToLeft() ? frame : q->width() - frame - size.width();
  this->Grip->move(x, q->height() - frame - size.height());
  // Over the contents, which may have been added after it.
  this->Grip->raise();
}

void ctkExpandableWidgetPrivate::updateGripCursor()
{
  const bool horizontal = this->Orientations & Qt::Horizontal;
  const bool vertical = this->Orientations & Qt::Vertical;
  // With no orientation allowed the grip is hidden, and the cursor chosen below does not matter.
  this->Grip->setVisible(horizontal || vertical);
  if (horizontal && vertical)
  {
    this->Grip->setCursor(this->Grip->isRightToLeft() ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
  }
  else
  {
    this->Grip->setCursor(vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  }
}

void ctkExpandableWidgetPrivate::dragTo(const QPoint& offset)
{
  Q_Q(ctkExpandableWidget);
  // The larger of the explicit minimum and the minimum size hint applies in each direction.
  const QSize minimum = q->minimumSize().expandedTo(q->minimumSizeHint());
  const QSize maximum = q->maximumSize();
  // Starts from the current size, so a direction that is not allowed stays as it is.
  QSize size = q->size();
  if (this->Orientations & Qt::Horizontal)
  {
    // The offset counts from the start of the drag, not from the last move, so going past a limit
    // adds no error. From 200 with a minimum of 100, an offset of -150 gives 100, and coming back
    // to -50 gives 150.
    size.setWidth(
      qBound(minimum.width(), this->SizeAtDragStart.width() + offset.x(), maximum.width()));
    this->SizeHint.setWidth(size.width());
  }
  if (this->Orientations & Qt::Vertical)
  {
    size.setHeight(
      qBound(minimum.height(), this->SizeAtDragStart.height() + offset.y(), maximum.height()));
    this->SizeHint.setHeight(size.height());
  }
  q->updateGeometry();
  // A layout around places the frame from its new size hint; without one
  // the frame takes the size itself.
  q->resize(size);
}

ctkExpandableWidget::ctkExpandableWidget(QWidget* parent)
  : QFrame(parent)
  , d_ptr(new ctkExpandableWidgetPrivate(*this))
{
  Q_D(ctkExpandableWidget);
  d->init();
}

ctkExpandableWidget::~ctkExpandableWidget() = default;

Qt::Orientations ctkExpandableWidget::orientations() const
{
  Q_D(const ctkExpandableWidget);
  return d->Orientations;
}

void ctkExpandableWidget::setOrientations(Qt::Orientations orientations)
{
  Q_D(ctkExpandableWidget);
  d->Orientations = orientations;
  d->updateGripCursor();
}

bool ctkExpandableWidget::isSizeGripInside() const
{
  Q_D(const ctkExpandableWidget);
  return d->SizeGripInside;
}

void ctkExpandableWidget::setSizeGripInside(bool inside)
{
  Q_D(ctkExpandableWidget);
  if (inside == d->SizeGripInside)
  {
    return;
  }
  d->SizeGripInside = inside;
  // Outside: a strip below the contents, as high as the grip, holds it.
  QMargins margins = this->contentsMargins();
  // Takes out the strip added earlier before adding the new one, so a bottom margin set by the
  // caller survives. With a margin of 5 and a grip 13 high, outside gives 18 and inside gives 5
  // again.
  margins.setBottom(margins.bottom() - d->GripMargin);
  d->GripMargin = inside ? 0 : d->Grip->height();
  margins.setBottom(margins.bottom() + d->GripMargin);
  this->setContentsMargins(margins);
  d->placeGrip();
}

QWidget* ctkExpandableWidget::sizeGrip() const
{
  Q_D(const ctkExpandableWidget);
  return d->Grip;
}

QSize ctkExpandableWidget::sizeHint() const
{
  Q_D(const ctkExpandableWidget);
  QSize hint = QFrame::sizeHint();
  // A direction that was never dragged keeps the hint of QFrame; a dragged one keeps its size even
  // if its orientation is later disallowed.
  if (d->SizeHint.width() >= 0)
  {
    hint.setWidth(d->SizeHint.width());
  }
  if (d->SizeHint.height() >= 0)
  {
    hint.setHeight(d->SizeHint.height());
  }
  return hint;
}

void ctkExpandableWidget::resizeEvent(QResizeEvent* event)
{
  Q_D(ctkExpandableWidget);
  QFrame::resizeEvent(event);
  d->placeGrip();
}

#include "moc_ctkExpandableWidget.cpp"
