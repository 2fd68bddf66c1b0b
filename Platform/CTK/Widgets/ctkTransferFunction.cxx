/*
 * Only construction and destruction live here; subclasses supply the data.
 */
#include "ctkTransferFunction.h"

ctkTransferFunction::ctkTransferFunction(QObject* parent)
  : QObject(parent)
{
}

ctkTransferFunction::~ctkTransferFunction() = default;

#include "moc_ctkTransferFunction.cpp"
