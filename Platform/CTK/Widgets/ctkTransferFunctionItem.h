#ifndef ctkTransferFunctionItem_h
#define ctkTransferFunctionItem_h

#include "CTKWidgetsExport.h"

#include <QGraphicsObject>

class ctkTransferFunction;
class ctkTransferFunctionItemPrivate;

/// The base of the items that draw a transfer function: the item covers its
/// scene's rectangle and repaints whenever the function changes. The item
/// does not own the function and draws nothing once it is deleted.
class CTKWIDGETS_EXPORT ctkTransferFunctionItem : public QGraphicsObject
{
  Q_OBJECT
  Q_PROPERTY(QRectF rect READ rect)

public:
  explicit ctkTransferFunctionItem(QGraphicsItem* parent = nullptr);
  explicit ctkTransferFunctionItem(ctkTransferFunction* function, QGraphicsItem* parent = nullptr);
  ~ctkTransferFunctionItem() override;

  void setTransferFunction(ctkTransferFunction* function);
  ctkTransferFunction* transferFunction() const;

  /// The scene's rectangle; empty outside a scene.
  QRectF rect() const;
  QRectF boundingRect() const override;

protected Q_SLOTS:
  void onTransferFunctionChanged();
  void onSceneRectChanged(const QRectF& rect);

protected:
  ctkTransferFunctionItem(ctkTransferFunctionItemPrivate& d, ctkTransferFunction* function,
                          QGraphicsItem* parent);

  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

  QScopedPointer<ctkTransferFunctionItemPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkTransferFunctionItem);
  Q_DISABLE_COPY(ctkTransferFunctionItem);
};

#endif
