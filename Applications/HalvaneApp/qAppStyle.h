#ifndef qAppStyle_h
#define qAppStyle_h

#include "qHalvaneAppExport.h"

#include "qOrvexStyle.h"

/// Halvane's look: the framework style in the product's blue and grey, with push buttons that
/// have a text drawn blue with white text, blue gradient menu bars, tool bars filled with the
/// window colour and flat collapsible buttons with sunken contents.
class Q_HALVANE_APP_EXPORT qAppStyle : public qOrvexStyle
{
  Q_OBJECT

public:
  typedef qOrvexStyle Superclass;
  qAppStyle();
  ~qAppStyle() override;

  void polish(QWidget* widget) override;
  QPalette standardPalette() const override;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;

  /// The palette \a widget is drawn with: \a palette recoloured for push buttons with a text and
  /// for menu bars from standardPalette(), unchanged for anything else or without a widget.
  virtual QPalette tweakWidgetPalette(QPalette palette, const QWidget* widget) const;

  using Superclass::polish;

private:
  Q_DISABLE_COPY(qAppStyle);
};

#endif
