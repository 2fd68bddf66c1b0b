/*
 * The scene rectangle is set to the viewport's size at construction and on each resize; the
 * scene's sceneRectChanged() signal then passes it on to the items.
 */
#include "ctkTransferFunctionView.h"

#include "ctkTransferFunctionScene.h"

#include <QResizeEvent>

ctkTransferFunctionView::ctkTransferFunctionView(QWidget* parent)
  : QGraphicsView(parent)
{
  // setScene() does not take ownership; as the scene's parent, the view deletes it.
  this->setScene(new ctkTransferFunctionScene(this));
  this->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  this->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  this->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  this->scene()->setSceneRect(QRectF(QPointF(0., 0.), this->viewport()->size()));
}

ctkTransferFunctionView::~ctkTransferFunctionView() = default;

void ctkTransferFunctionView::resizeEvent(QResizeEvent* event)
{
  // One scene unit per pixel, so that items draw at the viewport's size.
  this->scene()->setSceneRect(QRectF(QPointF(0., 0.), this->viewport()->size()));
  QGraphicsView::resizeEvent(event);
}

#include "moc_ctkTransferFunctionView.cpp"
