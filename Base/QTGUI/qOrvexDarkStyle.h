#ifndef qOrvexDarkStyle_h
#define qOrvexDarkStyle_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexStyle.h"

/// The application style with the dark palette as its standard palette.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexDarkStyle : public qOrvexStyle
{
  Q_OBJECT

public:
  typedef qOrvexStyle Superclass;
  qOrvexDarkStyle();
  ~qOrvexDarkStyle() override;

  QPalette standardPalette() const override;

private:
  Q_DISABLE_COPY(qOrvexDarkStyle);
};

#endif
