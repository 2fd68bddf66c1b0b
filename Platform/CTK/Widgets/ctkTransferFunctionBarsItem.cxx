/*
 * Painting splits the item's rectangle into equal bins, one per control point, and fills a bar up
 * from the bottom of each bin whose value is positive. The function and the rectangle come from
 * the base item, whose private pointer also holds the bar settings. Changes of function and
 * rectangle repaint through the base, changes of the settings through the setters here.
 */
#include "ctkTransferFunctionBarsItem.h"

#include "ctkControlPoint.h"
#include "ctkTransferFunction.h"
#include "ctkTransferFunctionItem_p.h"

#include <QPainter>

#include <cmath>
#include <memory>

class ctkTransferFunctionBarsItemPrivate : public ctkTransferFunctionItemPrivate
{
public:
  explicit ctkTransferFunctionBarsItemPrivate(ctkTransferFunctionBarsItem& object)
    : ctkTransferFunctionItemPrivate(object)
  {
  }

  qreal BarWidth = 1.;
  QColor BarColor = QColor(70, 130, 180, 200);
};

ctkTransferFunctionBarsItem::ctkTransferFunctionBarsItem(QGraphicsItem* parent)
  : ctkTransferFunctionItem(*new ctkTransferFunctionBarsItemPrivate(*this), nullptr, parent)
{
}

ctkTransferFunctionBarsItem::ctkTransferFunctionBarsItem(ctkTransferFunction* histogram,
                                                         QGraphicsItem* parent)
  : ctkTransferFunctionItem(*new ctkTransferFunctionBarsItemPrivate(*this), histogram, parent)
{
}

ctkTransferFunctionBarsItem::~ctkTransferFunctionBarsItem() = default;

qreal ctkTransferFunctionBarsItem::barWidth() const
{
  Q_D(const ctkTransferFunctionBarsItem);
  return d->BarWidth;
}

void ctkTransferFunctionBarsItem::setBarWidth(qreal width)
{
  Q_D(ctkTransferFunctionBarsItem);
  // NaN and infinities fall back to 1, -0.5 becomes 0, and 1.5 is kept, so that bars overlap their
  // neighbours.
  d->BarWidth = std::isfinite(width) ? qMax(0., width) : 1.;
  this->update();
}

QColor ctkTransferFunctionBarsItem::barColor() const
{
  Q_D(const ctkTransferFunctionBarsItem);
  return d->BarColor;
}

void ctkTransferFunctionBarsItem::setBarColor(const QColor& color)
{
  Q_D(ctkTransferFunctionBarsItem);
  d->BarColor = color;
  this->update();
}

void ctkTransferFunctionBarsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
  Q_D(ctkTransferFunctionBarsItem);
  ctkTransferFunction* function = this->transferFunction();
  const QRectF area = this->rect();
  if (!function || area.isEmpty())
  {
    return;
  }
  const int count = function->count();
  const qreal highest = function->maxValue().toReal();
  // No bins, or only empty ones: there is no height to scale to.
  if (count <= 0 || !(highest > 0.) || !std::isfinite(highest))
  {
    return;
  }
  const qreal binWidth = area.width() / count;
  const qreal barWidth = binWidth * d->BarWidth;
  for (int i = 0; i < count; ++i)
  {
    // controlPoint() hands over a new object; the smart pointer deletes it on each pass, skipped
    // bins included.
    const std::unique_ptr<ctkControlPoint> point(function->controlPoint(i));
    const qreal value = point ? point->value().toReal() : 0.;
    // Written as a negation so that NaN is skipped too.
    if (!(value > 0.))
    {
      continue;
    }
    const qreal height = area.height() * qMin(value / highest, 1.);
    // With 4 bins over 200 units and a bar width of 0.5, bins are 50 and bars 25 wide: bar 1
    // starts 50 + 12.5 = 62.5 from the left edge.
    const qreal left = area.left() + i * binWidth + (binWidth - barWidth) / 2.;
    painter->fillRect(QRectF(left, area.bottom() - height, barWidth, height), d->BarColor);
  }
}

#include "moc_ctkTransferFunctionBarsItem.cpp"
