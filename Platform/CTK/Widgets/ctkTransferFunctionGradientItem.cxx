/*
 * Painting samples the function at even steps across its range and turns the samples into the
 * stops of a gradient filling the item's rectangle. Nothing is cached: function and rectangle are
 * fetched from the base item on each paint, and the base requests a repaint when either changes.
 */
#include "ctkTransferFunctionGradientItem.h"

#include "ctkTransferFunction.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace
{
/// Enough samples for a stop per pixel of any ordinary view.
constexpr int MaximumSamples = 2048;
} // namespace

ctkTransferFunctionGradientItem::ctkTransferFunctionGradientItem(QGraphicsItem* parent)
  : ctkTransferFunctionItem(parent)
{
}

ctkTransferFunctionGradientItem::ctkTransferFunctionGradientItem(ctkTransferFunction* function,
                                                                 QGraphicsItem* parent)
  : ctkTransferFunctionItem(function, parent)
{
}

ctkTransferFunctionGradientItem::~ctkTransferFunctionGradientItem() = default;

void ctkTransferFunctionGradientItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                            QWidget*)
{
  ctkTransferFunction* function = this->transferFunction();
  const QRectF area = this->rect();
  if (!function || function->count() <= 0 || area.isEmpty())
  {
    return;
  }
  qreal minimum = 0.;
  qreal maximum = 0.;
  function->range(minimum, maximum);
  // An infinite bound would make sample positions below infinite or NaN.
  if (!std::isfinite(minimum) || !std::isfinite(maximum))
  {
    return;
  }
  // Sampling the function itself (rather than blending its points) keeps
  // whatever it does between points: steps, mid-points, sharpness.
  const int samples = qBound(2, static_cast<int>(std::ceil(area.width())) + 1, MaximumSamples);
  QLinearGradient gradient(area.topLeft(), area.topRight());
  for (int i = 0; i < samples; ++i)
  {
    // At least 2 samples keep the divisor above 0. A width of 100 gives 101 samples; over a range
    // of 0 to 50, sample 25 has t = 0.25 and reads position 12.5.
    const qreal t = static_cast<qreal>(i) / (samples - 1);
    gradient.setColorAt(t, function->value(minimum + t * (maximum - minimum)).value<QColor>());
  }
  painter->fillRect(area, gradient);
}

#include "moc_ctkTransferFunctionGradientItem.cpp"
