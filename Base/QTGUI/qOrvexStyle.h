#ifndef qOrvexStyle_h
#define qOrvexStyle_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkProxyStyle.h"

/// The application's look: Qt's "fusion" style with compact layout metrics (margins 6, 4 inside
/// collapsible buttons, spacing 3), sliders that take a press anywhere across their thickness,
/// a fixed light palette, and mouse wheels that scroll the panel instead of the control under
/// them while the panel can scroll (install the style as the application's event filter).
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexStyle : public ctkProxyStyle
{
  Q_OBJECT

public:
  typedef ctkProxyStyle Superclass;
  qOrvexStyle();
  ~qOrvexStyle() override;

  bool eventFilter(QObject* object, QEvent* event) override;

  QPalette standardPalette() const override;
  SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   const QPoint& pos,
                                   const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

  QPalette standardLightPalette() const;
  QPalette standardDarkPalette() const;

private:
  Q_DISABLE_COPY(qOrvexStyle);
};

#endif
