/*
 * Recolours the framework's style by handing the base style another palette; apart from the tool
 * bar fill, the drawing itself is left to the base. Each draw override passes the option's palette
 * and the widget through tweakWidgetPalette(), lends the result to the option and calls the base,
 * after which the option gets its own palette back. Push buttons and menu bars look their colours
 * up in standardPalette(), so a change to its Dark, Light or Highlight role reaches them too.
 */
#include "qAppStyle.h"

#include "ctkCollapsibleButton.h"

#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

namespace
{
/// Lends an option another palette while the base style draws with it. The option keeps its
/// own type and fields (a copy through the base class would lose them); callers build their
/// options as locals, so the palette is written to their object and put back afterwards.
class PaletteLoan
{
public:
  // The option must not be null and must outlive the loan. Original is filled in the initialiser
  // list, before the body overwrites the palette; saved any later, it would hold the lent one.
  PaletteLoan(const QStyleOption* option, const QPalette& palette)
    : Option(const_cast<QStyleOption*>(option))
    , Original(option->palette)
  {
    this->Option->palette = palette;
  }
  ~PaletteLoan() { this->Option->palette = this->Original; }

private:
  Q_DISABLE_COPY(PaletteLoan);
  QStyleOption* Option;
  const QPalette Original;
};
} // namespace

//-----------------------------------------------------------------------------
qAppStyle::qAppStyle()
{
  // A plain proxy in between: fusion's own nested drawing stays below this style, which has
  // already chosen the palette.
  this->setBaseStyle(new QProxyStyle(QStyleFactory::create("fusion")));
}

//-----------------------------------------------------------------------------
qAppStyle::~qAppStyle() = default;

//-----------------------------------------------------------------------------
QPalette qAppStyle::standardPalette() const
{
  QPalette palette = this->Superclass::standardPalette();
  // A null disabled colour means the enabled one again: Highlight stays #009d49 in all three
  // groups, while Window goes from #eaebee to #dedfe1 when disabled.
  const auto set = [&palette](QPalette::ColorRole role, const char* enabled, const char* disabled)
  {
    palette.setBrush(QPalette::Active, role, QColor(enabled));
    palette.setBrush(QPalette::Inactive, role, QColor(enabled));
    palette.setBrush(QPalette::Disabled, role, QColor(disabled ? disabled : enabled));
  };
  set(QPalette::Window, "#eaebee", "#dedfe1");
  set(QPalette::WindowText, "#002f4f", "#2a404f");
  set(QPalette::Text, "#002f4f", "#2a404f");
  set(QPalette::Base, "#ffffff", "#eaebee");
  set(QPalette::Light, "#ffffff", nullptr);
  set(QPalette::Button, "#dedfe1", nullptr);
  set(QPalette::Mid, "#005f9e", nullptr);
  set(QPalette::Dark, "#005f9e", nullptr);
  set(QPalette::ButtonText, "#005f9e", "#003050");
  set(QPalette::Shadow, "#002f4f", nullptr);
  set(QPalette::Highlight, "#009d49", nullptr);
  set(QPalette::HighlightedText, "#ffffff", nullptr);
  return palette;
}

//-----------------------------------------------------------------------------
QPalette qAppStyle::tweakWidgetPalette(QPalette palette, const QWidget* widget) const
{
  if (!widget)
  {
    return palette;
  }
  // The new colours come from this palette and not from the one passed in, so applying the method
  // to its own result changes nothing.
  const QPalette standard = this->standardPalette();
  const auto* pushButton = qobject_cast<const QPushButton*>(widget);
  // A button without text, such as one with only an icon, keeps the palette it came with.
  if (pushButton && !pushButton->text().isEmpty())
  {
    const QColor button = standard.color(QPalette::Dark);
    // Duller and darker than the enabled blue: #005f9e has saturation 1 and value 158/255, about
    // 0.62, so this gets 0.8 and about 0.56, roughly #1c618e.
    const QColor disabledButton =
      QColor::fromHsvF(button.hsvHueF(), button.hsvSaturationF() * 0.8, button.valueF() * 0.9, 1.0);
    const QColor buttonText = standard.color(QPalette::Light);
    // White has saturation 0, which the factor 0.3 leaves at 0, so the borrowed hue does not show;
    // value 1 becomes 0.8, a grey of about #cccccc.
    const QColor disabledButtonText = QColor::fromHsvF(
      button.hsvHueF(), buttonText.hsvSaturationF() * 0.3, buttonText.valueF() * 0.8, 1.0);
    palette.setColor(QPalette::Active, QPalette::Button, button);
    palette.setColor(QPalette::Inactive, QPalette::Button, button);
    palette.setColor(QPalette::Disabled, QPalette::Button, disabledButton);
    palette.setColor(QPalette::Active, QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledButtonText);
  }
  else if (qobject_cast<const QMenuBar*>(widget))
  {
    const QColor background = standard.color(QPalette::Dark);
    const QBrush text = standard.brush(QPalette::Light);
    const QColor highlight = standard.color(QPalette::Highlight);
    const QColor highlightedText = standard.color(QPalette::HighlightedText);
    // The end points span a unit square that ObjectBoundingMode stretches over the filled shape,
    // so the bar's height need not be known here. At the bottom darker(120) divides the value by
    // 1.2, taking #005f9e to about #004f84.
    QLinearGradient gradient(QPointF(0., 0.), QPointF(0., 1.));
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0., background);
    gradient.setColorAt(1., background.darker(120));
    const QBrush gradientBrush(gradient);
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
    {
      palette.setColor(group, QPalette::Highlight, highlight);
      palette.setColor(group, QPalette::HighlightedText, highlightedText);
      for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button })
      {
        palette.setBrush(group, role, gradientBrush);
      }
      for (QPalette::ColorRole role :
           { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
      {
        palette.setBrush(group, role, text);
      }
    }
  }
  return palette;
}

//-----------------------------------------------------------------------------
void qAppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const
{
  const PaletteLoan loan(option, this->tweakWidgetPalette(option->palette, widget));
  this->Superclass::drawPrimitive(element, option, painter, widget);
}

//-----------------------------------------------------------------------------
void qAppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
  const PaletteLoan loan(option, this->tweakWidgetPalette(option->palette, widget));
  // The fill comes before the base call, as it would otherwise cover what the base draws. Without
  // a widget the cast gives null and nothing is filled.
  if (element == QStyle::CE_ToolBar && qobject_cast<const QToolBar*>(widget))
  {
    painter->fillRect(option->rect, option->palette.brush(QPalette::Window));
  }
  this->Superclass::drawControl(element, option, painter, widget);
}

//-----------------------------------------------------------------------------
void qAppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const
{
  const PaletteLoan loan(option, this->tweakWidgetPalette(option->palette, widget));
  this->Superclass::drawComplexControl(control, option, painter, widget);
}

//-----------------------------------------------------------------------------
void qAppStyle::polish(QWidget* widget)
{
  // The base polishes first, so the two settings below have the last word.
  this->Superclass::polish(widget);
  if (auto* collapsibleButton = qobject_cast<ctkCollapsibleButton*>(widget))
  {
    collapsibleButton->setFlat(true);
    collapsibleButton->setContentsFrameShadow(QFrame::Sunken);
  }
}

#include "moc_qAppStyle.cpp"
