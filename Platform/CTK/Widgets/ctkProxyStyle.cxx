/*
 * Implements a style that hands its work to another style. Each override passes its arguments
 * unchanged to baseStyle() and returns what comes back, so a subclass can call up to this class
 * for whatever it does not change. QProxyStyle holds the base style and makes a default one when
 * baseStyle() finds none, so the forwarding needs no null check. It also registers this object as
 * the base style's proxy, which lets calls the base style makes through proxy() reach a subclass's
 * overrides.
 */
#include "ctkProxyStyle.h"

#include <QApplication>
#include <QWidget>

ctkProxyStyle::ctkProxyStyle(QStyle* baseStyle, QObject* parent)
  : QProxyStyle(baseStyle)
{
  // QProxyStyle's constructor takes no parent, so it is set afterwards. With a null parent the
  // style has no QObject owner yet.
  this->setParent(parent);
}

ctkProxyStyle::~ctkProxyStyle() = default;

void ctkProxyStyle::ensureBaseStyle() const
{
  // QProxyStyle makes the default base style on first access.
  this->baseStyle();
}

void ctkProxyStyle::setBaseStyle(QStyle* style)
{
  // The qualified name is required, since this method hides the inherited one and a plain call
  // would recurse forever. After a null style the next baseStyle() call makes the default again.
  QProxyStyle::setBaseStyle(style);
}

void ctkProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const
{
  this->baseStyle()->drawPrimitive(element, option, painter, widget);
}

void ctkProxyStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
  this->baseStyle()->drawControl(element, option, painter, widget);
}

void ctkProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const
{
  // A subclass that draws sub-controls elsewhere must change subControlRect() and
  // hitTestComplexControl() to match, or clicks will miss what is drawn.
  this->baseStyle()->drawComplexControl(control, option, painter, widget);
}

void ctkProxyStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                 const QPalette& palette, bool enabled, const QString& text,
                                 QPalette::ColorRole textRole) const
{
  this->baseStyle()->drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void ctkProxyStyle::drawItemPixmap(QPainter* painter, const QRect& rect, int alignment,
                                   const QPixmap& pixmap) const
{
  this->baseStyle()->drawItemPixmap(painter, rect, alignment, pixmap);
}

QSize ctkProxyStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const
{
  // The size must leave room for what the drawing methods paint, so an override that adds
  // decoration there has to enlarge the result here as well.
  return this->baseStyle()->sizeFromContents(type, option, size, widget);
}

QRect ctkProxyStyle::subElementRect(SubElement element, const QStyleOption* option,
                                    const QWidget* widget) const
{
  return this->baseStyle()->subElementRect(element, option, widget);
}

QRect ctkProxyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl subControl, const QWidget* widget) const
{
  return this->baseStyle()->subControlRect(control, option, subControl, widget);
}

QRect ctkProxyStyle::itemTextRect(const QFontMetrics& metrics, const QRect& rect, int flags,
                                  bool enabled, const QString& text) const
{
  // Gives the rectangle the text will occupy inside rect, so it should agree with how
  // drawItemText() places it.
  return this->baseStyle()->itemTextRect(metrics, rect, flags, enabled, text);
}

QRect ctkProxyStyle::itemPixmapRect(const QRect& rect, int flags, const QPixmap& pixmap) const
{
  return this->baseStyle()->itemPixmapRect(rect, flags, pixmap);
}

QStyle::SubControl ctkProxyStyle::hitTestComplexControl(ComplexControl control,
                                                        const QStyleOptionComplex* option,
                                                        const QPoint& pos,
                                                        const QWidget* widget) const
{
  return this->baseStyle()->hitTestComplexControl(control, option, pos, widget);
}

int ctkProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
  // The option, widget and returnData may be null, as the defaults in the declaration show; an
  // override must test them before reading or writing. The base style fills returnData for hints
  // that give more than an int.
  return this->baseStyle()->styleHint(hint, option, widget, returnData);
}

int ctkProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const
{
  return this->baseStyle()->pixelMetric(metric, option, widget);
}

int ctkProxyStyle::layoutSpacing(QSizePolicy::ControlType control1,
                                 QSizePolicy::ControlType control2, Qt::Orientation orientation,
                                 const QStyleOption* option, const QWidget* widget) const
{
  // Layouts ask for this only when pixelMetric() returns a negative value for the layout spacing,
  // so an override of that metric can keep this method from being used.
  return this->baseStyle()->layoutSpacing(control1, control2, orientation, option, widget);
}

QIcon ctkProxyStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                  const QWidget* widget) const
{
  return this->baseStyle()->standardIcon(standardIcon, option, widget);
}

QPixmap ctkProxyStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                                      const QWidget* widget) const
{
  return this->baseStyle()->standardPixmap(standardPixmap, option, widget);
}

QPixmap ctkProxyStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                           const QStyleOption* option) const
{
  return this->baseStyle()->generatedIconPixmap(iconMode, pixmap, option);
}

QPalette ctkProxyStyle::standardPalette() const
{
  return this->baseStyle()->standardPalette();
}

void ctkProxyStyle::polish(QWidget* widget)
{
  // Overriding one polish() overload in a subclass hides the other two from calls through that
  // subclass unless they are brought in with a using declaration. The same goes for unpolish().
  this->baseStyle()->polish(widget);
}

void ctkProxyStyle::polish(QPalette& palette)
{
  // The palette is changed in place, so a subclass that wants the last word on a colour sets it
  // after calling up.
  this->baseStyle()->polish(palette);
}

void ctkProxyStyle::polish(QApplication* application)
{
  this->baseStyle()->polish(application);
}

void ctkProxyStyle::unpolish(QWidget* widget)
{
  // Undoes polish() for the same widget. Both must reach the same base style, or changes it made
  // to the widget would remain after a switch of style.
  this->baseStyle()->unpolish(widget);
}

void ctkProxyStyle::unpolish(QApplication* application)
{
  this->baseStyle()->unpolish(application);
}

#include "moc_ctkProxyStyle.cpp"
