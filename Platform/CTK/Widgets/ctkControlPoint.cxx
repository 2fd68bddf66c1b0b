#include "ctkControlPoint.h"

ctkControlPoint::ctkControlPoint(qreal x, const QVariant& value)
  : X(x)
  , Value(value)
{
}

// Defined here so that the class has one home for its type information.
ctkControlPoint::~ctkControlPoint() = default;
