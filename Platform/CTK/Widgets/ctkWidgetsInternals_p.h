#ifndef ctkWidgetsInternals_p_h
#define ctkWidgetsInternals_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the CTKWidgets API. It holds small helpers shared
// by several widgets of the library and may change without notice.
//

#include "ctkValueProxy.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSlider>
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

  /// Takes a new range, a maximum below the minimum being raised to it.
  /// Returns whether the range differs from the one before.
  bool setRange(double minimum, double maximum)
  {
    if (maximum < minimum)
    {
      maximum = minimum;
    }
    const bool changed = minimum != this->Minimum || maximum != this->Maximum;
    this->Minimum = minimum;
    this->Maximum = maximum;
    this->update();
    return changed;
  }

  /// Takes a new single step; a step that is not a positive finite number is
  /// refused (false) and changes nothing.
  bool setSingleStep(double step)
  {
    if (!(step > 0.) || !std::isfinite(step))
    {
      return false;
    }
    this->SingleStep = step;
    this->update();
    return true;
  }

  /// Lays the grid onto the integer slider: its range, single and page steps
  /// and tick interval (no ticks for an interval of 0). The handles are the
  /// caller's.
  void applyTo(QSlider* slider, double pageStep, double tickInterval) const
  {
    slider->setRange(0, this->Ticks);
    slider->setSingleStep(this->steps(this->SingleStep, 1));
    slider->setPageStep(this->steps(pageStep, 1));
    slider->setTickInterval(tickInterval > 0. ? this->steps(tickInterval, 1) : 0);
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

/// Emits what changed when the two values of a range went from (oldLow,
/// oldHigh) to (low, high): the signal of each value that moved, then the one
/// of the pair.
template<class Emitter, class T>
void ctkEmitRangeChanges(Emitter* emitter, T oldLow, T oldHigh, T low, T high,
                         void (Emitter::*lowChanged)(T), void (Emitter::*highChanged)(T),
                         void (Emitter::*bothChanged)(T, T))
{
  if (low != oldLow)
  {
    emit(emitter->*lowChanged)(low);
  }
  if (high != oldHigh)
  {
    emit(emitter->*highChanged)(high);
  }
  if (low != oldLow || high != oldHigh)
  {
    emit(emitter->*bothChanged)(low, high);
  }
}

/// Makes \a proxy the value proxy \a widget follows: the widget's onValueProxyModified()
/// slot runs when the proxy changes or goes away, and the old proxy is no longer followed.
/// Returns false (nothing done) when \a proxy already is the current one.
inline bool ctkFollowValueProxy(QWidget* widget, QPointer<ctkValueProxy>& current,
                                ctkValueProxy* proxy)
{
  if (proxy == current)
  {
    return false;
  }
  if (current)
  {
    QObject::disconnect(current, nullptr, widget, nullptr);
  }
  current = proxy;
  if (proxy)
  {
    QObject::connect(proxy, SIGNAL(proxyModified()), widget, SLOT(onValueProxyModified()));
    QObject::connect(proxy, SIGNAL(destroyed()), widget, SLOT(onValueProxyModified()));
  }
  return true;
}

/// Fills a widget with the one widget it wraps (a slider inside a slider
/// widget): no margins, and the focus goes to the inner widget.
inline QHBoxLayout* ctkWrapWidget(QWidget* outer, QWidget* inner)
{
  QHBoxLayout* layout = new QHBoxLayout(outer);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(inner);
  outer->setFocusProxy(inner);
  return layout;
}

/// Lets a wrapping widget follow the size policy of the slider inside (which
/// follows its orientation, as QSlider does), unless a size policy was set on
/// the wrapping widget explicitly.
inline void ctkFollowSizePolicy(QWidget* outer, const QWidget* inner)
{
  if (!outer->testAttribute(Qt::WA_WState_OwnSizePolicy))
  {
    outer->setSizePolicy(inner->sizePolicy());
    outer->setAttribute(Qt::WA_WState_OwnSizePolicy, false);
  }
}

/// Turns the slider inside a wrapping widget; the wrapping widget follows its
/// size policy and asks for a new layout.
inline void ctkSetWrappedOrientation(QWidget* outer, QSlider* inner, Qt::Orientation orientation)
{
  if (orientation == inner->orientation())
  {
    return;
  }
  inner->setOrientation(orientation);
  ctkFollowSizePolicy(outer, inner);
  outer->updateGeometry();
}

/// Hides the child widgets of a collapsed container and shows again exactly
/// those it hid: children a caller hid himself stay hidden on expansion. A
/// child a caller shows while the container is collapsed is hidden again and
/// shown on expansion, so nothing squeezes into the header.
class ctkCollapsedChildren
{
public:
  ctkCollapsedChildren()
    : Watcher(*this)
  {
  }

  void collapse(QWidget* container)
  {
    this->Collapsed = true;
    for (QObject* child : container->children())
    {
      this->hideChild(child);
    }
  }

  /// Children added while collapsed are hidden at once.
  void hideChild(QObject* object)
  {
    QWidget* child = qobject_cast<QWidget*>(object);
    if (!child || child->isWindow())
    {
      return;
    }
    child->installEventFilter(&this->Watcher);
    // A widget not shown yet is hidden too, but not on purpose: only an
    // explicit hide is the caller's.
    if (child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide))
    {
      return;
    }
    this->hideAsCollapsed(child);
  }

  void expand(QWidget* container)
  {
    this->Collapsed = false;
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

  /// A child that left the container is no longer watched.
  void removeChild(QObject* object)
  {
    this->forget(object);
    object->removeEventFilter(&this->Watcher);
  }

private:
  /// Sees the callers' show and hide calls on the children.
  class ChildWatcher : public QObject
  {
  public:
    explicit ChildWatcher(ctkCollapsedChildren& owner)
      : Owner(owner)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
      this->Owner.childVisibilityChanged(watched, event->type());
      return false;
    }
    ctkCollapsedChildren& Owner;
  };

  void hideAsCollapsed(QWidget* child)
  {
    this->Hiding = true;
    child->hide();
    // Not the caller's hide: a hide the caller asks for later still reaches the child (and the
    // watcher), which Qt would skip for a child hidden on purpose.
    child->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    this->Hiding = false;
    if (!this->Hidden.contains(child))
    {
      this->Hidden.append(child);
    }
  }

  void childVisibilityChanged(QObject* watched, QEvent::Type type)
  {
    QWidget* child = qobject_cast<QWidget*>(watched);
    if (!this->Collapsed || this->Hiding || !child || child->isWindow())
    {
      return;
    }
    if (type == QEvent::ShowToParent)
    {
      this->hideAsCollapsed(child);
    }
    else if (type == QEvent::HideToParent)
    {
      // The caller's own hide: the child stays hidden on expansion.
      this->forget(child);
    }
  }

  QList<QPointer<QWidget>> Hidden;
  bool Collapsed = false;
  bool Hiding = false;
  ChildWatcher Watcher;
};

/// The collapsed state of a container whose contents sit below a header (a
/// collapsible button, a collapsible group box). Collapsed, the container is
/// no higher than its header and CollapsedHeight, and its children are hidden;
/// expanded, it gets back the maximum height it had and the children it hid.
class ctkCollapsibleContents
{
public:
  explicit ctkCollapsibleContents(int collapsedHeight)
    : CollapsedHeight(collapsedHeight)
  {
  }

  /// Returns false when the container already was in that state.
  bool setCollapsed(QWidget* container, bool collapsed, int headerHeight)
  {
    if (collapsed == this->Collapsed)
    {
      return false;
    }
    this->Collapsed = collapsed;
    if (collapsed)
    {
      this->ExpandedMaximumHeight = container->maximumHeight();
      this->Children.collapse(container);
      this->updateMaximumHeight(container, headerHeight);
    }
    else
    {
      container->setMaximumHeight(this->ExpandedMaximumHeight);
      this->Children.expand(container);
    }
    container->updateGeometry();
    return true;
  }

  /// A negative height counts as 0.
  void setCollapsedHeight(QWidget* container, int height, int headerHeight)
  {
    this->CollapsedHeight = qMax(0, height);
    if (this->Collapsed)
    {
      this->updateMaximumHeight(container, headerHeight);
    }
    container->updateGeometry();
  }

  /// The maximum height of the collapsed container (nothing while expanded).
  void updateMaximumHeight(QWidget* container, int headerHeight) const
  {
    if (this->Collapsed)
    {
      container->setMaximumHeight(headerHeight + this->CollapsedHeight);
    }
  }

  /// To be called from the container's childEvent(): a widget added to a
  /// collapsed container stays hidden until it expands.
  void childEvent(QChildEvent* event)
  {
    if (event->type() == QEvent::ChildAdded && this->Collapsed)
    {
      this->Children.hideChild(event->child());
    }
    else if (event->type() == QEvent::ChildRemoved)
    {
      this->Children.removeChild(event->child());
    }
  }

  bool Collapsed = false;
  int CollapsedHeight = 0;

private:
  /// The maximum height the container had before it collapsed.
  int ExpandedMaximumHeight = QWIDGETSIZE_MAX;
  ctkCollapsedChildren Children;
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
