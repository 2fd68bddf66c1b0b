#ifndef ctkProxyStyle_h
#define ctkProxyStyle_h

#include "CTKWidgetsExport.h"

#include <QProxyStyle>

/// A style that forwards every operation (drawing, hit tests, metrics, hints,
/// polishing, palettes) to a base style, so that subclasses override only
/// what they change and call up for the rest. The proxy owns its base style.
/// Without a base style given, one of the application style's kind is made
/// when first needed.
class CTKWIDGETS_EXPORT ctkProxyStyle : public QProxyStyle
{
  Q_OBJECT
public:
  explicit ctkProxyStyle(QStyle* baseStyle = nullptr, QObject* parent = nullptr);
  ~ctkProxyStyle() override;

  /// Makes sure a base style exists (creating the default one if needed).
  void ensureBaseStyle() const;

  /// Takes ownership of \a style (it becomes a child of the proxy); the
  /// previous base style is deleted.
  void setBaseStyle(QStyle* style);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                    bool enabled, const QString& text,
                    QPalette::ColorRole textRole = QPalette::NoRole) const override;
  void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment,
                      const QPixmap& pixmap) const override;

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget) const override;
  QRect itemTextRect(const QFontMetrics& metrics, const QRect& rect, int flags, bool enabled,
                     const QString& text) const override;
  QRect itemPixmapRect(const QRect& rect, int flags, const QPixmap& pixmap) const override;
  SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   const QPoint& pos,
                                   const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                    Qt::Orientation orientation, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option = nullptr,
                         const QWidget* widget = nullptr) const override;
  QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                              const QStyleOption* option) const override;
  QPalette standardPalette() const override;

  void polish(QWidget* widget) override;
  void polish(QPalette& palette) override;
  void polish(QApplication* application) override;
  void unpolish(QWidget* widget) override;
  void unpolish(QApplication* application) override;

private:
  Q_DISABLE_COPY(ctkProxyStyle);
};

#endif
