/*
 * Shows a transform node's matrix in an editable grid and writes edits back. updateMatrix()
 * carries the node to the grid, on the node's event or when the node or frame changes;
 * updateTransformNode() carries the grid to the node on matrixChanged(), after checking that the
 * matrix is a usable affine one. UserUpdates keeps the first path from starting the second, and
 * Transform keeps the matrix behind the grid alive between loads.
 */
#include "qKivoMatrixWidget.h"

#include "qKivoUtils.h"

#include <QDebug>

#include <vtkKivoTransformNode.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkWeakPointer.h>

#include <cmath>

namespace
{
/// Why \a matrix cannot be a linear transform to parent; empty when it can.
QString affineMatrixProblem(vtkMatrix4x4* matrix)
{
  // Checked first, so that a NaN or an infinity is reported as such and the later tests compare
  // ordinary numbers.
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      if (!std::isfinite(matrix->GetElement(i, j)))
      {
        return QStringLiteral("a value is not a finite number");
      }
    }
  }
  // Compared exactly, with no tolerance: even a tiny nonzero value in the first three places is
  // refused.
  if (matrix->GetElement(3, 0) != 0.0 || matrix->GetElement(3, 1) != 0.0 ||
      matrix->GetElement(3, 2) != 0.0 || matrix->GetElement(3, 3) != 1.0)
  {
    return QStringLiteral("the bottom row is not 0, 0, 0, 1");
  }
  // The determinant relative to the rows' lengths: 0 for a flat frame whatever its scale.
  double rows[3][3];
  double lengths = 1.0;
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      rows[i][j] = matrix->GetElement(i, j);
    }
    lengths *= vtkMath::Norm(rows[i]);
  }
  // A uniform scale of 0.001 gives a determinant of 1e-9 and a length product of 1e-9, so the
  // ratio is 1 and the matrix passes. Rows (1, 0, 0), (0, 1, 0) and (1, 1, 0) give 0 and are
  // refused.
  const double determinant = vtkMath::Determinant3x3(rows);
  // The zero test comes first because it guards the division. Finite entries can still overflow in
  // the products, for instance at 1e200, which the two isfinite() tests catch.
  if (lengths == 0.0 || !std::isfinite(determinant) || !std::isfinite(lengths) ||
      std::fabs(determinant / lengths) < 1e-12)
  {
    return QStringLiteral("the rotation and scaling part is singular");
  }
  return QString();
}
} // namespace

//----------------------------------------------------------------------------
class qKivoMatrixWidgetPrivate
{
public:
  qKivoMatrixWidget::CoordinateReferenceType CoordinateReference = qKivoMatrixWidget::GLOBAL;
  vtkWeakPointer<vtkKivoTransformNode> TransformNode;
  /// Keeps the matrix the grid is bound to alive.
  vtkSmartPointer<vtkTransform> Transform;
  /// False while the widget itself loads the grid.
  bool UserUpdates = true;
};

//----------------------------------------------------------------------------
qKivoMatrixWidget::qKivoMatrixWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMatrixWidgetPrivate)
{
  // The slot hears of each matrixChanged(), whether from typing or from a load, and tells them
  // apart by UserUpdates.
  QObject::connect(this, SIGNAL(matrixChanged()), this, SLOT(updateTransformNode()));
}

//----------------------------------------------------------------------------
qKivoMatrixWidget::~qKivoMatrixWidget() = default;

//----------------------------------------------------------------------------
qKivoMatrixWidget::CoordinateReferenceType qKivoMatrixWidget::coordinateReference() const
{
  Q_D(const qKivoMatrixWidget);
  return d->CoordinateReference;
}

//----------------------------------------------------------------------------
void qKivoMatrixWidget::setCoordinateReference(CoordinateReferenceType reference)
{
  Q_D(qKivoMatrixWidget);
  if (d->CoordinateReference == reference)
  {
    return;
  }
  d->CoordinateReference = reference;
  // Loads the grid in the new frame; UserUpdates is false meanwhile, so the node is not written.
  this->updateMatrix();
}

//----------------------------------------------------------------------------
vtkKivoTransformNode* qKivoMatrixWidget::kivoTransformNode() const
{
  Q_D(const qKivoMatrixWidget);
  return d->TransformNode;
}

//----------------------------------------------------------------------------
void qKivoMatrixWidget::setKivoTransformNode(vtkKivoNode* node)
{
  // A node of another class casts to null and so clears the widget, just as null does.
  this->setKivoTransformNode(vtkKivoTransformNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoMatrixWidget::setKivoTransformNode(vtkKivoTransformNode* transformNode)
{
  Q_D(qKivoMatrixWidget);
  if (d->TransformNode == transformNode)
  {
    return;
  }
  this->qvtkReconnect(d->TransformNode, transformNode, vtkKivoTransformNode::TransformModifiedEvent,
                      SLOT(updateMatrix()));
  d->TransformNode = transformNode;
  // Needed for null, where updateMatrix() clears the grid but leaves the enabled state alone.
  this->setEnabled(transformNode && transformNode->IsLinear());
  this->updateMatrix();
}

//----------------------------------------------------------------------------
void qKivoMatrixWidget::updateMatrix()
{
  Q_D(qKivoMatrixWidget);
  vtkKivoTransformNode* node = d->TransformNode;
  if (!node)
  {
    // The grid lets go of the matrix before the transform that owns it is released.
    this->setMatrixInternal(nullptr);
    d->Transform = nullptr;
    return;
  }
  const bool linear = node->IsLinear();
  this->setEnabled(linear);
  if (!linear)
  {
    // The disabled grid keeps the last matrix it showed, as a nonlinear transform has no single
    // matrix to load.
    return;
  }
  vtkSmartPointer<vtkTransform> transform = vtkSmartPointer<vtkTransform>::New();
  qKivoUtils::getTransformInCoordinateSystem(node, d->CoordinateReference == GLOBAL, transform);
  // Saved and restored rather than set to true, so that a load nested in another does not allow
  // writes again before the outer one ends.
  const bool wasUserUpdates = d->UserUpdates;
  d->UserUpdates = false;
  transform->Update();
  this->setMatrixInternal(transform->GetMatrix());
  d->UserUpdates = wasUserUpdates;
  // Replaced only after the grid is bound to the new matrix; done earlier, it could free the
  // matrix the grid still points to.
  d->Transform = transform;
}

//----------------------------------------------------------------------------
void qKivoMatrixWidget::updateTransformNode()
{
  Q_D(qKivoMatrixWidget);
  vtkKivoTransformNode* node = d->TransformNode;
  // Held: the node's event rebinds the grid to a new matrix while the write runs.
  vtkSmartPointer<vtkMatrix4x4> edited = this->matrix();
  // Skips loads made by the widget itself, an empty grid and a node that is missing or no longer
  // linear.
  if (!node || !d->UserUpdates || !edited || !node->IsLinear())
  {
    return;
  }
  const QString problem = affineMatrixProblem(edited);
  if (!problem.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << " failed: the matrix is not written into"
               << (node->GetID() ? node->GetID() : "the transform node") << "because" << problem;
    // The grid and its bound matrix show the node's own matrix again.
    this->updateMatrix();
    return;
  }
  // The edited matrix is written as it stands in either frame. The node's event then runs
  // updateMatrix(), which binds the grid to a fresh copy.
  node->SetMatrixTransformToParent(edited);
}

#include "moc_qKivoMatrixWidget.cpp"
