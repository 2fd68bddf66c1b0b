#ifndef ctkControlPoint_h
#define ctkControlPoint_h

#include "CTKWidgetsExport.h"

#include <QVariant>

/// One point of a transfer function: a position on the function's axis and
/// the value there (a colour for colour functions, a count for histogram
/// bins). Functions hand out new points that the caller deletes; functions
/// with more to say about a point derive from it.
class CTKWIDGETS_EXPORT ctkControlPoint
{
public:
  ctkControlPoint() = default;
  ctkControlPoint(qreal x, const QVariant& value);
  virtual ~ctkControlPoint();

  qreal x() const { return this->X; }
  void setX(qreal x) { this->X = x; }
  QVariant value() const { return this->Value; }
  void setValue(const QVariant& value) { this->Value = value; }

private:
  qreal X = 0.;
  QVariant Value;
};

#endif
