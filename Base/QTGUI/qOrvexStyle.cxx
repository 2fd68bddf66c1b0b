/*
 * Adjusts Qt's fusion style through a proxy and leaves what it does not handle to the superclass.
 * Both palettes come from one colour table laid over the superclass's palette. For sliders,
 * subControlRect() places the handle with sizes from this class's pixelMetric(), so a new slider
 * length there changes the handle as well, and hitTestComplexControl() decides which part a press
 * belongs to. The wheel handling in eventFilter() takes effect only for objects on which the style
 * has been installed as an event filter.
 */
#include "qOrvexStyle.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWidget>

namespace
{
/// One colour of the standard palettes; the disabled rows follow the row that sets the role in
/// every group, so they override it there.
struct PaletteEntry
{
  QPalette::ColorRole Role;
  // True writes the colour to the Disabled group alone, false to the Active, Inactive and Disabled
  // groups together.
  bool DisabledOnly;
  QColor Light;
  QColor Dark;
};

// The palette passed in supplies the roles that the table does not list, such as LinkVisited.
QPalette standardPaletteOf(QPalette palette, bool dark)
{
  // Row order matters. Light WindowText is first black in all groups, then #bebebe in Disabled;
  // with the two rows swapped, black would overwrite the grey and disabled labels would look
  // enabled.
  const PaletteEntry entries[] = {
    { QPalette::Window, false, Qt::white, QColor("#323232") },
    { QPalette::WindowText, false, Qt::black, Qt::white },
    { QPalette::WindowText, true, QColor("#bebebe"), QColor("#6d6d6d") },
    { QPalette::Base, false, Qt::white, QColor("#1e1e1e") },
    { QPalette::Base, true, Qt::white, QColor("#1e1e1e") },
    { QPalette::AlternateBase, false, QColor("#e4e4fe"), QColor("#323232") },
    { QPalette::ToolTipBase, false, QColor("#ffffdc"), Qt::white },
    { QPalette::ToolTipText, false, Qt::black, QColor("#323232") },
    { QPalette::Text, false, Qt::black, Qt::white },
    { QPalette::Text, true, QColor("#bebebe"), QColor("#6d6d6d") },
    { QPalette::Button, false, QColor("#fcfcfc"), QColor("#323232") },
    { QPalette::ButtonText, false, Qt::black, Qt::white },
    { QPalette::ButtonText, true, QColor("#bebebe"), QColor("#b4b4b4") },
    { QPalette::BrightText, false, Qt::red, QColor("#ff4444") },
    { QPalette::Light, false, QColor("#c8c8c8"), QColor("#828284") },
    { QPalette::Midlight, false, QColor("#e6e6e6"), QColor("#5a5a5b") },
    { QPalette::Dark, false, QColor("#aaaaaa"), QColor("#232323") },
    { QPalette::Mid, false, QColor("#c8c8c8"), QColor("#2b2b2b") },
    { QPalette::Shadow, false, QColor("#5a5a5a"), QColor("#141414") },
    { QPalette::Highlight, false, QColor("#308cc6"), QColor("#3ca4ff") },
    { QPalette::Highlight, true, QColor("#919191"), QColor("#505050") },
    { QPalette::HighlightedText, false, Qt::white, Qt::white },
    { QPalette::HighlightedText, true, Qt::white, QColor("#6d6d6d") },
    { QPalette::Link, false, QColor("#0000ff"), QColor("#3ca4ff") },
  };
  for (const PaletteEntry& entry : entries)
  {
    const QBrush brush(dark ? entry.Dark : entry.Light, Qt::SolidPattern);
    if (entry.DisabledOnly)
    {
      palette.setBrush(QPalette::Disabled, entry.Role, brush);
    }
    else
    {
      palette.setBrush(entry.Role, brush);
    }
  }
  return palette;
}

const QStyleOptionSlider* sliderOption(const QStyleOptionComplex* option)
{
  // The cast gives null for a null option as well as for one of another type, so callers need a
  // single test.
  return qstyleoption_cast<const QStyleOptionSlider*>(option);
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexStyle::qOrvexStyle()
  : Superclass(QStyleFactory::create("fusion"))
{
}

//-----------------------------------------------------------------------------
qOrvexStyle::~qOrvexStyle() = default;

//-----------------------------------------------------------------------------
QPalette qOrvexStyle::standardPalette() const
{
  return this->standardLightPalette();
}

//-----------------------------------------------------------------------------
QPalette qOrvexStyle::standardLightPalette() const
{
  // The superclass must be named here: this class's own standardPalette() calls this method, and
  // the two would recurse without end.
  return standardPaletteOf(this->Superclass::standardPalette(), false);
}

//-----------------------------------------------------------------------------
QPalette qOrvexStyle::standardDarkPalette() const
{
  return standardPaletteOf(this->Superclass::standardPalette(), true);
}

//-----------------------------------------------------------------------------
int qOrvexStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const
{
  switch (metric)
  {
    case QStyle::PM_SliderLength:
      // Also the handle's extent along the groove in subControlRect().
      return 12;
    case QStyle::PM_ButtonIconSize:
      return 24;
    case QStyle::PM_LayoutLeftMargin:
    case QStyle::PM_LayoutTopMargin:
    case QStyle::PM_LayoutRightMargin:
    case QStyle::PM_LayoutBottomMargin:
      // Collapsible buttons draw a frame of their own around their contents.
      return widget && widget->inherits("ctkCollapsibleButton") ? 4 : 6;
    case QStyle::PM_LayoutHorizontalSpacing:
    case QStyle::PM_LayoutVerticalSpacing:
      return 3;
    default:
      return this->Superclass::pixelMetric(metric, option, widget);
  }
}

//-----------------------------------------------------------------------------
int qOrvexStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
  switch (hint)
  {
    // Zero asks for a plain drop-down list instead of a menu-like popup laid over the box.
    case QStyle::SH_ComboBox_Popup:
      return 0;
    case QStyle::SH_ItemView_ActivateItemOnSingleClick:
    {
      // Views activate on double click unless they ask for single click by this property.
      const QVariant singleClick =
        widget ? widget->property("SH_ItemView_ActivateItemOnSingleClick") : QVariant();
      // Unset and false both give 0, true gives 1; the base style is not asked.
      return singleClick.isValid() ? singleClick.toBool() : 0;
    }
    default:
      return this->Superclass::styleHint(hint, option, widget, returnData);
  }
}

//-----------------------------------------------------------------------------
QRect qOrvexStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl subControl, const QWidget* widget) const
{
  // Naming QCommonStyle bypasses the proxied fusion style. Only the handle's position along the
  // groove is taken from this rectangle; its place across the groove is worked out below.
  const QRect commonRect = this->QCommonStyle::subControlRect(control, option, subControl, widget);
  const QStyleOptionSlider* slider = sliderOption(option);
  if (control != QStyle::CC_Slider || !slider || subControl != QStyle::SC_SliderHandle)
  {
    return this->Superclass::subControlRect(control, option, subControl, widget);
  }
  const int offset = this->Superclass::pixelMetric(QStyle::PM_SliderTickmarkOffset, option, widget);
  const int thickness = this->pixelMetric(QStyle::PM_SliderThickness);
  const int length = this->pixelMetric(QStyle::PM_SliderLength);
  // Ticks on one side push the handle away from them; ticks on both sides leave it centred.
  int shift = 0;
  // TicksLeft and TicksRight share the values of TicksAbove and TicksBelow, so these tests serve
  // vertical sliders too. With an offset of 5, ticks above give +5, ticks below -5, and both sides
  // 5 - 5 = 0.
  if (slider->tickPosition & QSlider::TicksAbove)
  {
    shift += offset;
  }
  if (slider->tickPosition & QSlider::TicksBelow)
  {
    shift -= offset;
  }
  QRect handle;
  if (slider->orientation == Qt::Horizontal)
  {
    // QRect::bottom() is top + height - 1. For a rectangle with top 0 and height 20 the centre is
    // (0 + 19) / 2 = 9; a thickness of 14 puts the handle's top at 9 - 7 = 2, or at 7 with a shift
    // of 5.
    const int centre = (slider->rect.top() + slider->rect.bottom()) / 2;
    handle.setRect(commonRect.left(), centre - thickness / 2 + shift, length, thickness);
  }
  else
  {
    // The same sum with the axes swapped: thickness becomes the width and length the height.
    const int centre = (slider->rect.left() + slider->rect.right()) / 2;
    handle.setRect(centre - thickness / 2 + shift, commonRect.top(), thickness, length);
  }
  return handle;
}

//-----------------------------------------------------------------------------
QStyle::SubControl qOrvexStyle::hitTestComplexControl(ComplexControl control,
                                                      const QStyleOptionComplex* option,
                                                      const QPoint& pos,
                                                      const QWidget* widget) const
{
  if (control != QStyle::CC_Slider)
  {
    return this->Superclass::hitTestComplexControl(control, option, pos, widget);
  }
  const QStyleOptionSlider* slider = sliderOption(option);
  if (!slider)
  {
    return QStyle::SC_None;
  }
  // The handle is tested before the groove because it lies on top of it; the other way round, a
  // press on the handle would count as a groove press.
  const QRect handle =
    this->Superclass::subControlRect(control, option, QStyle::SC_SliderHandle, widget);
  if (handle.isValid() && handle.contains(pos))
  {
    return QStyle::SC_SliderHandle;
  }
  // The groove is drawn as a thin line; a press anywhere across the slider's thickness is meant
  // for it.
  QRect groove = this->Superclass::subControlRect(control, option, QStyle::SC_SliderGroove, widget);
  // Kept because setHeight() and setWidth() hold the top left corner fixed and so move the centre.
  // A groove at y 10 to 13 has its centre at 11; grown to height 24 it spans 10 to 33, and
  // moveCenter() brings it back to 0 to 23.
  const QPoint centre = groove.center();
  if (slider->orientation == Qt::Horizontal)
  {
    groove.setHeight(widget ? widget->height() : this->pixelMetric(QStyle::PM_SliderThickness));
  }
  else
  {
    groove.setWidth(widget ? widget->width() : this->pixelMetric(QStyle::PM_SliderThickness));
  }
  groove.moveCenter(centre);
  // A groove without length cannot be hit, whatever its thickness.
  if (groove.isEmpty())
  {
    return QStyle::SC_None;
  }
  return groove.contains(pos) ? QStyle::SC_SliderGroove : QStyle::SC_None;
}

//-----------------------------------------------------------------------------
bool qOrvexStyle::eventFilter(QObject* object, QEvent* event)
{
  QWidget* widget = qobject_cast<QWidget*>(object);
  // Scroll areas, scroll bars and direct children of a scroll area, such as its viewport, must
  // still receive the wheel, or the panel itself could not scroll.
  if (!widget || event->type() != QEvent::Wheel || qobject_cast<QAbstractScrollArea*>(widget) ||
      qobject_cast<QScrollBar*>(widget) ||
      qobject_cast<QAbstractScrollArea*>(widget->parentWidget()))
  {
    return this->QObject::eventFilter(object, event);
  }
  // Controls inside a panel that can scroll leave the wheel to the panel: the ignored event
  // travels up to the scroll area's viewport.
  for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
  {
    auto* scrollArea = qobject_cast<QAbstractScrollArea*>(ancestor);
    // Equal minimum and maximum mean that nothing can scroll vertically. The walk then goes on, so
    // an outer panel that can scroll still gets the wheel.
    if (scrollArea &&
        scrollArea->verticalScrollBar()->minimum() != scrollArea->verticalScrollBar()->maximum())
    {
      // Both lines are needed. Returning true keeps the event from the control, and the ignored
      // state makes Qt offer it to the parent widget next, until it reaches the viewport, which
      // the first test lets through.
      event->ignore();
      return true;
    }
  }
  // No ancestor can scroll, so the control handles the wheel as usual.
  return this->QObject::eventFilter(object, event);
}
