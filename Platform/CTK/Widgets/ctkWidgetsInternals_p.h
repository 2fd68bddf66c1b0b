#ifndef ctkWidgetsInternals_p_h
#define ctkWidgetsInternals_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the CTKWidgets API. It holds small helpers shared
// by several widgets of the library and may change without notice.
//

#include <QIcon>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cmath>

/// Maps a double range onto the integer positions of a Qt slider. Values keep
/// their full precision elsewhere; only the slider handle moves on this grid.
/// Ranges of any size (up to +-DBL_MAX) map onto at most MaximumTicks positions.
class ctkDoubleToIntMapping
{
public:
  static constexpr int MaximumTicks = 1000000000;

  double Minimum = 0.;
  double Maximum = 99.;
  double SingleStep = 1.;
  int Ticks = 99;

  void update()
  {
    double span = this->span();
    double count = this->SingleStep > 0. ? span / this->SingleStep : 1000.;
    if (!std::isfinite(count) || count > MaximumTicks)
    {
      count = MaximumTicks;
    }
    // Tolerate the rounding of spans like 1 / 0.1.
    double rounded = std::round(count);
    this->Ticks = static_cast<int>(std::abs(count - rounded) < 1e-6 ? rounded : std::ceil(count));
    if (this->Ticks < 0)
    {
      this->Ticks = 0;
    }
  }

  /// Maximum - Minimum, infinite when it overflows.
  double span() const { return this->Maximum - this->Minimum; }

  double fraction(double value) const
  {
    double span = this->span();
    double f = 0.;
    if (std::isfinite(span))
    {
      f = span > 0. ? (value - this->Minimum) / span : 0.;
    }
    else
    {
      f = (value / 2. - this->Minimum / 2.) / (this->Maximum / 2. - this->Minimum / 2.);
    }
    return f < 0. ? 0. : (f > 1. ? 1. : f);
  }

  int position(double value) const
  {
    return static_cast<int>(std::round(this->fraction(value) * this->Ticks));
  }

  double value(int position) const
  {
    if (this->Ticks <= 0 || position <= 0)
    {
      return this->Minimum;
    }
    if (position >= this->Ticks)
    {
      return this->Maximum;
    }
    double t = static_cast<double>(position) / this->Ticks;
    double span = this->span();
    return std::isfinite(span) ? this->Minimum + t * span
                               : this->Minimum * (1. - t) + this->Maximum * t;
  }

  /// A distance along the range (a step, a tick interval) in positions.
  int steps(double distance, int atLeast) const
  {
    double span = this->span();
    double n = std::isfinite(span) && span > 0. ? distance / span * this->Ticks : 0.;
    if (!std::isfinite(n) || n > MaximumTicks)
    {
      n = MaximumTicks;
    }
    int result = static_cast<int>(std::round(n));
    return result < atLeast ? atLeast : result;
  }
};

/// Hides the child widgets of a collapsed container and shows again exactly
/// those it hid: children a caller hid himself stay hidden on expansion.
class ctkCollapsedChildren
{
public:
  void collapse(QWidget* container)
  {
    for (QObject* child : container->children())
    {
      this->hideChild(child);
    }
  }

  /// Children added while collapsed are hidden at once.
  void hideChild(QObject* object)
  {
    QWidget* child = qobject_cast<QWidget*>(object);
    // A widget not shown yet is hidden too, but not on purpose: only an
    // explicit hide is the caller's.
    if (!child || child->isWindow() ||
        (child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
    {
      return;
    }
    child->hide();
    this->Hidden.append(child);
  }

  void expand(QWidget* container)
  {
    const QList<QPointer<QWidget>> hidden = this->Hidden;
    this->Hidden.clear();
    for (const QPointer<QWidget>& child : hidden)
    {
      if (child && child->parentWidget() == container)
      {
        child->show();
      }
    }
  }

  void forget(QObject* object)
  {
    this->Hidden.removeAll(QPointer<QWidget>(qobject_cast<QWidget*>(object)));
  }

private:
  QList<QPointer<QWidget>> Hidden;
};

/// A magnifying glass drawn in the widget's text colour (no theme icon is
/// guaranteed on every desktop).
inline QIcon ctkSearchIcon(const QWidget* widget)
{
  const int extent = 16;
  QPixmap pixmap(extent, extent);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(widget->palette().color(QPalette::Text), 1.6);
  painter.setPen(pen);
  painter.drawEllipse(QRectF(2.5, 2.5, 8., 8.));
  pen.setWidthF(2.2);
  painter.setPen(pen);
  painter.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
  painter.end();
  return QIcon(pixmap);
}

#endif
