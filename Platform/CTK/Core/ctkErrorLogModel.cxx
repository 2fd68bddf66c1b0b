/*
 * Adds only construction and destruction to the behaviour inherited from ctkErrorLogAbstractModel.
 */
#include "ctkErrorLogModel.h"

ctkErrorLogModel::ctkErrorLogModel(QObject* parent)
  : ctkErrorLogAbstractModel(parent)
{
}

ctkErrorLogModel::~ctkErrorLogModel() = default;

#include "moc_ctkErrorLogModel.cpp"
