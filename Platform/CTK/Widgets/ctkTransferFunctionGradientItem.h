#ifndef ctkTransferFunctionGradientItem_h
#define ctkTransferFunctionGradientItem_h

#include "CTKWidgetsExport.h"

#include "ctkTransferFunctionItem.h"

/// Paints the colours of a colour transfer function as a horizontal
/// gradient: the left edge of the scene is the start of the function's
/// range, the right edge its end. A function without points paints nothing.
class CTKWIDGETS_EXPORT ctkTransferFunctionGradientItem : public ctkTransferFunctionItem
{
  Q_OBJECT

public:
  explicit ctkTransferFunctionGradientItem(QGraphicsItem* parent = nullptr);
  explicit ctkTransferFunctionGradientItem(ctkTransferFunction* function,
                                           QGraphicsItem* parent = nullptr);
  ~ctkTransferFunctionGradientItem() override;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
             QWidget* widget = nullptr) override;

private:
  Q_DISABLE_COPY(ctkTransferFunctionGradientItem);
};

#endif
