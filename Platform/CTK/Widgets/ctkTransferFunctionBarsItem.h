#ifndef ctkTransferFunctionBarsItem_h
#define ctkTransferFunctionBarsItem_h

#include "CTKWidgetsExport.h"

#include "ctkTransferFunctionItem.h"

#include <QColor>

class ctkTransferFunctionBarsItemPrivate;

/// Paints a histogram (or any function whose points are counts) as one bar
/// per point side by side across the scene, each as high as its count
/// relative to the function's maxValue(). barWidth is the part of its bin a
/// bar covers, centred in it (1.0: bars touch). Nothing is painted without
/// points or when every count is zero.
/// Defaults: bar width 1.0, bar colour translucent steel blue.
class CTKWIDGETS_EXPORT ctkTransferFunctionBarsItem : public ctkTransferFunctionItem
{
  Q_OBJECT
  Q_PROPERTY(qreal barWidth READ barWidth WRITE setBarWidth)
  Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor)

public:
  explicit ctkTransferFunctionBarsItem(QGraphicsItem* parent = nullptr);
  explicit ctkTransferFunctionBarsItem(ctkTransferFunction* histogram,
                                       QGraphicsItem* parent = nullptr);
  ~ctkTransferFunctionBarsItem() override;

  qreal barWidth() const;
  /// A negative width counts as 0.
  void setBarWidth(qreal width);
  QColor barColor() const;
  void setBarColor(const QColor& color);

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
             QWidget* widget = nullptr) override;

private:
  Q_DECLARE_PRIVATE(ctkTransferFunctionBarsItem);
  Q_DISABLE_COPY(ctkTransferFunctionBarsItem);
};

#endif
