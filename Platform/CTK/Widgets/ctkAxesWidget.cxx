/*
 * Draws six labelled axis ends around the centre of the widget and lets the user choose one by
 * clicking it. Painting and hit testing both take their positions from axisEnd(), so what is
 * clicked agrees with what is drawn. The geometry is computed from the current size and font on
 * each use, and nothing has to be refreshed on resize. A left press sets the current axis and
 * emits the signal; with automatic reset on, the release clears the axis silently.
 */
#include "ctkAxesWidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace
{
/// Directions of the six axis ends on screen (y down), in enumeration order from Right. The
/// anterior-posterior axis is drawn obliquely so that the glyph reads as three dimensions.
const QPointF Directions[6] = {
  QPointF(-1.0, 0.0), QPointF(1.0, 0.0),    QPointF(0.0, -1.0),
  QPointF(0.0, 1.0),  QPointF(-0.55, 0.55), QPointF(0.55, -0.55),
};
} // namespace

class ctkAxesWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkAxesWidget);

public:
  explicit ctkAxesWidgetPrivate(ctkAxesWidget& object)
    : q_ptr(&object)
  {
  }

  /// Radius of the disc drawn at each axis end, sized for the labels.
  qreal endRadius() const;
  /// Distance from the centre to the axis ends.
  qreal axisLength() const;

  ctkAxesWidget* q_ptr;
  ctkAxesWidget::Axis CurrentAxis = ctkAxesWidget::None;
  bool AutoReset = false;
  // Indexed by the axis value minus one, since None is 0. setAxesLabels() keeps exactly six
  // entries.
  QStringList AxesLabels = { "R", "L", "S", "I", "A", "P" };
};

qreal ctkAxesWidgetPrivate::endRadius() const
{
  Q_Q(const ctkAxesWidget);
  // A font height of 15 gives 9; a height of 8 would give 4.8 and is raised to 6.
  return qMax(6.0, q->fontMetrics().height() * 0.6);
}

qreal ctkAxesWidgetPrivate::axisLength() const
{
  Q_Q(const ctkAxesWidget);
  // Leaves room for the disc and a margin of one pixel: a 100 by 100 widget with radius 9 gives 50
  // - 9 - 1 = 40. The lower bound keeps the length positive in very small widgets.
  return qMax(1.0, qMin(q->width(), q->height()) / 2.0 - this->endRadius() - 1.0);
}

//----------------------------------------------------------------------------
ctkAxesWidget::ctkAxesWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkAxesWidgetPrivate(*this))
{
  // For queued connections and signal spies of currentAxisChanged.
  qRegisterMetaType<ctkAxesWidget::Axis>("ctkAxesWidget::Axis");
}

ctkAxesWidget::~ctkAxesWidget() = default;

ctkAxesWidget::Axis ctkAxesWidget::currentAxis() const
{
  Q_D(const ctkAxesWidget);
  return d->CurrentAxis;
}

void ctkAxesWidget::setCurrentAxis(ctkAxesWidget::Axis axis)
{
  Q_D(ctkAxesWidget);
  // Setting the same axis again neither repaints nor emits, which also ends loops between widgets
  // that set each other.
  if (axis == d->CurrentAxis)
  {
    return;
  }
  d->CurrentAxis = axis;
  this->update();
  emit this->currentAxisChanged(axis);
}

void ctkAxesWidget::setCurrentAxisToNone()
{
  this->setCurrentAxis(None);
}

bool ctkAxesWidget::autoReset() const
{
  Q_D(const ctkAxesWidget);
  return d->AutoReset;
}

void ctkAxesWidget::setAutoReset(bool reset)
{
  Q_D(ctkAxesWidget);
  // Leaves the current axis as it is; the new value counts from the next left release.
  d->AutoReset = reset;
}

QStringList ctkAxesWidget::axesLabels() const
{
  Q_D(const ctkAxesWidget);
  return d->AxesLabels;
}

void ctkAxesWidget::setAxesLabels(const QStringList& labels)
{
  Q_D(ctkAxesWidget);
  if (labels.size() < 6)
  {
    qWarning() << Q_FUNC_INFO << " failed: six labels are needed, got" << labels.size();
    return;
  }
  // Labels beyond the sixth are dropped.
  d->AxesLabels = labels.mid(0, 6);
  this->update();
}

QPointF ctkAxesWidget::axisEnd(Axis axis) const
{
  Q_D(const ctkAxesWidget);
  // Converted to QRectF first, because the integer centre of a 100 pixel wide rectangle is 49, not
  // 50.
  const QPointF centre = QRectF(this->rect()).center();
  if (axis == None)
  {
    return centre;
  }
  // With centre (50, 50) and length 40, Right ends at (10, 50) and Anterior at (50 - 22, 50 + 22)
  // = (28, 72).
  return centre + Directions[axis - 1] * d->axisLength();
}

ctkAxesWidget::Axis ctkAxesWidget::axisAt(const QPoint& position) const
{
  Q_D(const ctkAxesWidget);
  Axis nearest = None;
  // Starts at the largest distance that still counts as a hit: for radius 9, up to 13.5 pixels
  // from the centre of a disc. It then shrinks to the best distance found; on a tie the axis later
  // in the enumeration wins.
  qreal nearestDistance = d->endRadius() * 1.5;
  for (int axis = Right; axis <= Posterior; ++axis)
  {
    const QPointF offset = this->axisEnd(static_cast<Axis>(axis)) - QPointF(position);
    const qreal distance = qSqrt(QPointF::dotProduct(offset, offset));
    if (distance <= nearestDistance)
    {
      nearest = static_cast<Axis>(axis);
      nearestDistance = distance;
    }
  }
  return nearest;
}

QSize ctkAxesWidget::sizeHint() const
{
  return QSize(100, 100);
}

QSize ctkAxesWidget::minimumSizeHint() const
{
  return QSize(40, 40);
}

bool ctkAxesWidget::hasHeightForWidth() const
{
  return true;
}

int ctkAxesWidget::heightForWidth(int width) const
{
  // Asks layouts for a square, matching the glyph, whose size follows the shorter side.
  return width;
}

//----------------------------------------------------------------------------
void ctkAxesWidget::paintEvent(QPaintEvent*)
{
  Q_D(ctkAxesWidget);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(this->rect()).center();
  const qreal radius = d->endRadius();
  const QPalette& palette = this->palette();

  // Axes pointing away from the viewer (Left, Inferior, Posterior) first, so the others
  // are drawn over them.
  const Axis order[6] = { Posterior, Left, Inferior, Right, Superior, Anterior };
  for (Axis axis : order)
  {
    const QPointF end = this->axisEnd(axis);
    const bool current = axis == d->CurrentAxis;
    painter.setPen(QPen(palette.color(QPalette::WindowText), 1.5));
    painter.drawLine(centre, end);
    painter.setBrush(palette.color(current ? QPalette::Highlight : QPalette::Button));
    // Drawn after the line so that the disc covers its outer end, and before the label that goes
    // on top.
    painter.drawEllipse(end, radius, radius);
    painter.setPen(palette.color(current ? QPalette::HighlightedText : QPalette::ButtonText));
    const QRectF labelArea(end.x() - radius, end.y() - radius, 2 * radius, 2 * radius);
    painter.drawText(labelArea, Qt::AlignCenter, d->AxesLabels.value(axis - 1));
  }
}

void ctkAxesWidget::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    this->QWidget::mousePressEvent(event);
    return;
  }
  const Axis axis = this->axisAt(event->pos());
  // A click away from the ends leaves the current axis unchanged.
  if (axis != None)
  {
    this->setCurrentAxis(axis);
  }
}

void ctkAxesWidget::mouseReleaseEvent(QMouseEvent* event)
{
  Q_D(ctkAxesWidget);
  if (event->button() == Qt::LeftButton && d->AutoReset && d->CurrentAxis != None)
  {
    // Set directly instead of through setCurrentAxis(), so that no signal is emitted. With the
    // axis back at None, the next click on the same end differs from the current value and is
    // signalled again.
    d->CurrentAxis = None;
    this->update();
  }
  this->QWidget::mouseReleaseEvent(event);
}
