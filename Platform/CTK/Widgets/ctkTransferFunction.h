#ifndef ctkTransferFunction_h
#define ctkTransferFunction_h

#include "CTKWidgetsExport.h"

#include <QObject>
#include <QVariant>

class ctkControlPoint;

/// A function over a range of positions that the transfer-function view
/// draws: a colour map, an opacity map or a histogram. Concrete functions
/// wrap their data (a VTK colour transfer function, a histogram of an
/// array) and emit changed() whenever what they return changes.
class CTKWIDGETS_EXPORT ctkTransferFunction : public QObject
{
  Q_OBJECT

public:
  explicit ctkTransferFunction(QObject* parent = nullptr);
  ~ctkTransferFunction() override;

  /// The number of control points (or bins).
  virtual int count() const = 0;
  /// Whether the function steps from point to point instead of blending.
  virtual bool isDiscrete() const = 0;
  /// Whether users may move and add points.
  virtual bool isEditable() const = 0;

  /// The positions the function covers; equal bounds for an empty function.
  virtual void range(qreal& minRange, qreal& maxRange) const = 0;
  /// The smallest and the largest value the function returns.
  virtual QVariant minValue() const = 0;
  virtual QVariant maxValue() const = 0;

  /// A new point the caller deletes, or null when \a index is not between
  /// 0 and count() - 1.
  virtual ctkControlPoint* controlPoint(int index) const = 0;
  /// The function's value at \a position.
  virtual QVariant value(qreal position) const = 0;

Q_SIGNALS:
  void changed();

private:
  Q_DISABLE_COPY(ctkTransferFunction);
};

#endif
