#ifndef qOrvexLightStyle_h
#define qOrvexLightStyle_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexStyle.h"

/// The application style with the light palette as its standard palette.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexLightStyle : public qOrvexStyle
{
  Q_OBJECT

public:
  typedef qOrvexStyle Superclass;
  qOrvexLightStyle();
  ~qOrvexLightStyle() override;

  QPalette standardPalette() const override;

private:
  Q_DISABLE_COPY(qOrvexLightStyle);
};

#endif
