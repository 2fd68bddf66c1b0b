#include "ctkTransferFunctionScene.h"

ctkTransferFunctionScene::ctkTransferFunctionScene(QObject* parent)
  : QGraphicsScene(parent)
{
  // The items cover the whole scene and change with it: an index of their
  // positions would only cost time.
  this->setItemIndexMethod(QGraphicsScene::NoIndex);
}

ctkTransferFunctionScene::~ctkTransferFunctionScene() = default;

#include "moc_ctkTransferFunctionScene.cpp"
