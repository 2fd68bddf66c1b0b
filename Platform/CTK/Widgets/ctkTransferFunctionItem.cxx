/*
 * Ties an item to two sources of change: the function it draws and the scene it is in.
 * setTransferFunction() moves the signal connections from the old function to the new one;
 * itemChange() does so for scenes and takes over the scene's rectangle. Both paths request a
 * repaint, so subclasses can simply paint from transferFunction() and rect().
 */
#include "ctkTransferFunctionItem.h"

#include "ctkTransferFunction.h"
#include "ctkTransferFunctionItem_p.h"

#include <QGraphicsScene>

ctkTransferFunctionItem::ctkTransferFunctionItem(QGraphicsItem* parent)
  : ctkTransferFunctionItem(*new ctkTransferFunctionItemPrivate(*this), nullptr, parent)
{
}

ctkTransferFunctionItem::ctkTransferFunctionItem(ctkTransferFunction* function,
                                                 QGraphicsItem* parent)
  : ctkTransferFunctionItem(*new ctkTransferFunctionItemPrivate(*this), function, parent)
{
}

// Takes ownership of d, which lets a subclass pass an extended private object instead of
// allocating a second one.
ctkTransferFunctionItem::ctkTransferFunctionItem(ctkTransferFunctionItemPrivate& d,
                                                 ctkTransferFunction* function,
                                                 QGraphicsItem* parent)
  : QGraphicsObject(parent)
  , d_ptr(&d)
{
  this->setTransferFunction(function);
}

ctkTransferFunctionItem::~ctkTransferFunctionItem() = default;

void ctkTransferFunctionItem::setTransferFunction(ctkTransferFunction* function)
{
  Q_D(ctkTransferFunctionItem);
  // Setting the same function again must not connect it twice, or each change would be handled
  // twice.
  if (function == d->TransferFunction)
  {
    return;
  }
  if (d->TransferFunction)
  {
    QObject::disconnect(d->TransferFunction, nullptr, this, nullptr);
  }
  d->TransferFunction = function;
  if (function)
  {
    QObject::connect(function, SIGNAL(changed()), this, SLOT(onTransferFunctionChanged()));
    // A deleted function leaves nothing to draw.
    QObject::connect(function, SIGNAL(destroyed()), this, SLOT(onTransferFunctionChanged()));
  }
  this->update();
}

ctkTransferFunction* ctkTransferFunctionItem::transferFunction() const
{
  Q_D(const ctkTransferFunctionItem);
  return d->TransferFunction;
}

QRectF ctkTransferFunctionItem::rect() const
{
  Q_D(const ctkTransferFunctionItem);
  return d->Rect;
}

QRectF ctkTransferFunctionItem::boundingRect() const
{
  return this->rect();
}

void ctkTransferFunctionItem::onTransferFunctionChanged()
{
  this->update();
}

void ctkTransferFunctionItem::onSceneRectChanged(const QRectF& rect)
{
  Q_D(ctkTransferFunctionItem);
  if (rect == d->Rect)
  {
    return;
  }
  // boundingRect() returns Rect, so the scene has to be told before Rect is overwritten.
  this->prepareGeometryChange();
  d->Rect = rect;
  this->update();
}

QVariant ctkTransferFunctionItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
  // At ItemSceneChange scene() still gives the old scene, so this is the moment to disconnect from
  // it.
  if (change == ItemSceneChange && this->scene())
  {
    QObject::disconnect(this->scene(), nullptr, this, nullptr);
  }
  else if (change == ItemSceneHasChanged)
  {
    QGraphicsScene* scene = value.value<QGraphicsScene*>();
    if (scene)
    {
      QObject::connect(scene, SIGNAL(sceneRectChanged(QRectF)), this,
                       SLOT(onSceneRectChanged(QRectF)));
    }
    // The signal reports later changes only, so the current rectangle is taken over at once.
    this->onSceneRectChanged(scene ? scene->sceneRect() : QRectF());
  }
  return QGraphicsObject::itemChange(change, value);
}

#include "moc_ctkTransferFunctionItem.cpp"
