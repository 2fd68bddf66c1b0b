#ifndef ctkVTKMatrixWidget_h
#define ctkVTKMatrixWidget_h

#include "CTKVTKWidgetsExport.h"

#include "ctkVTKAbstractMatrixWidget.h"

/// The matrix grid for any vtkMatrix4x4 the caller gives it.
class CTKVTKWIDGETS_EXPORT ctkVTKMatrixWidget : public ctkVTKAbstractMatrixWidget
{
  Q_OBJECT

public:
  explicit ctkVTKMatrixWidget(QWidget* parent = nullptr);
  ~ctkVTKMatrixWidget() override;

public Q_SLOTS:
  /// Null shows the identity, disabled.
  void setMatrix(vtkMatrix4x4* matrix);

private:
  Q_DISABLE_COPY(ctkVTKMatrixWidget);
};

#endif
