#ifndef ctkVTKAbstractMatrixWidget_h
#define ctkVTKAbstractMatrixWidget_h

#include "CTKVTKWidgetsExport.h"

#include "ctkMatrixWidget.h"
#include "ctkVTKObject.h"

class ctkVTKAbstractMatrixWidgetPrivate;
class vtkMatrix4x4;
class vtkObject;

/// A 4 x 4 grid bound to a vtkMatrix4x4. The grid follows the matrix's ModifiedEvent without
/// emitting matrixChanged(); any other change of the grid (a user's edit above all) is first
/// copied whole into the matrix, in one Modified(), by a handler connected before any
/// subclass's, and only then announced by matrixChanged(). Without a matrix the grid shows the
/// identity and is disabled. Subclasses decide how the matrix is given (setMatrixInternal()).
/// The range is the whole of the doubles, so no value of a matrix is clamped.
class CTKVTKWIDGETS_EXPORT ctkVTKAbstractMatrixWidget : public ctkMatrixWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  explicit ctkVTKAbstractMatrixWidget(QWidget* parent = nullptr);
  ~ctkVTKAbstractMatrixWidget() override;

  vtkMatrix4x4* matrix() const;

protected:
  /// Binds the grid to \a matrix (kept alive while bound), or to none.
  void setMatrixInternal(vtkMatrix4x4* matrix);

  QScopedPointer<ctkVTKAbstractMatrixWidgetPrivate> d_ptr;

private Q_SLOTS:
  // Names no subclass is likely to reuse: VTK connections find slots by name.
  void updateGridFromVTKMatrix();
  void updateVTKMatrixFromGrid();

private:
  Q_DECLARE_PRIVATE(ctkVTKAbstractMatrixWidget);
  Q_DISABLE_COPY(ctkVTKAbstractMatrixWidget);
};

#endif
