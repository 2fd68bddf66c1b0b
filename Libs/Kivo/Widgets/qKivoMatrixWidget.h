#ifndef qKivoMatrixWidget_h
#define qKivoMatrixWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKAbstractMatrixWidget.h>

class vtkKivoNode;
class vtkKivoTransformNode;
class qKivoMatrixWidgetPrivate;

/// The 4 x 4 matrix to parent of a linear transform node as an editable grid: the grid follows
/// the node, and an edited cell writes the whole matrix back in one change. A matrix that is
/// not an affine transform (a bottom row other than 0, 0, 0, 1, a value that is not finite, or
/// a singular upper 3 x 3) is refused with a warning and the grid shows the node again.
/// Defaults: GLOBAL, no node (identity shown, disabled).
class QKIVOWIDGETS_EXPORT qKivoMatrixWidget : public ctkVTKAbstractMatrixWidget
{
  Q_OBJECT
  Q_PROPERTY(CoordinateReferenceType coordinateReference READ coordinateReference WRITE
               setCoordinateReference)

public:
  typedef ctkVTKAbstractMatrixWidget Superclass;

  enum CoordinateReferenceType
  {
    GLOBAL = 0,
    LOCAL = 1
  };
  Q_ENUM(CoordinateReferenceType)

  explicit qKivoMatrixWidget(QWidget* parent = nullptr);
  ~qKivoMatrixWidget() override;

  CoordinateReferenceType coordinateReference() const;
  /// Reloads the grid; the values shown are the node's matrix in either reference.
  void setCoordinateReference(CoordinateReferenceType reference);

  vtkKivoTransformNode* kivoTransformNode() const;

public Q_SLOTS:
  /// Follows \a transformNode (held weakly); enabled exactly when it is set and linear.
  void setKivoTransformNode(vtkKivoTransformNode* transformNode);
  /// Null for a node that is not a transform node.
  void setKivoTransformNode(vtkKivoNode* node);

protected Q_SLOTS:
  /// Shows the node's matrix; a node that is not linear keeps the values shown and disables
  /// the grid.
  void updateMatrix();
  /// Writes the grid into the node, unless the grid is being loaded.
  void updateTransformNode();

protected:
  QScopedPointer<qKivoMatrixWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMatrixWidget);
  Q_DISABLE_COPY(qKivoMatrixWidget);
};

#endif
