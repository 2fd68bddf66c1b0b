#ifndef ctkVTKColorTransferFunction_h
#define ctkVTKColorTransferFunction_h

#include "CTKVTKWidgetsExport.h"

#include "ctkTransferFunction.h"
#include "ctkVTKObject.h"

class ctkVTKColorTransferFunctionPrivate;
class vtkColorTransferFunction;

/// A vtkColorTransferFunction seen as a transfer function: its nodes are the control points
/// (position and colour), value() its colour at a position. Follows the function's
/// ModifiedEvent with changed(), so items drawing it repaint. Without a function it has no
/// point and an empty range.
class CTKVTKWIDGETS_EXPORT ctkVTKColorTransferFunction : public ctkTransferFunction
{
  Q_OBJECT
  QVTK_OBJECT

public:
  explicit ctkVTKColorTransferFunction(QObject* parent = nullptr);
  explicit ctkVTKColorTransferFunction(vtkColorTransferFunction* function,
                                       QObject* parent = nullptr);
  ~ctkVTKColorTransferFunction() override;

  /// Emits changed().
  void setColorTransferFunction(vtkColorTransferFunction* function);
  vtkColorTransferFunction* colorTransferFunction() const;

  int count() const override;
  /// Colours blend between the nodes.
  bool isDiscrete() const override;
  bool isEditable() const override;
  void range(qreal& minRange, qreal& maxRange) const override;
  /// The darkest and brightest colours of the nodes, channel by channel.
  QVariant minValue() const override;
  QVariant maxValue() const override;
  ctkControlPoint* controlPoint(int index) const override;
  /// A QColor; an invalid variant without a function.
  QVariant value(qreal position) const override;

protected:
  QScopedPointer<ctkVTKColorTransferFunctionPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKColorTransferFunction);
  Q_DISABLE_COPY(ctkVTKColorTransferFunction);
};

#endif
