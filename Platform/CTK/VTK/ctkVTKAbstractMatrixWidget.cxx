/*
 * Keeps a grid of numbers and a VTK matrix equal in both directions. A ModifiedEvent of the matrix
 * refills the grid, and matrixChanged() from the grid writes the matrix. A flag, blocked signals
 * and a comparison of values keep one direction from setting off the other without end.
 */
#include "ctkVTKAbstractMatrixWidget.h"

#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <limits>

class ctkVTKAbstractMatrixWidgetPrivate
{
public:
  // Holds a reference, so the matrix lives at least as long as it is bound.
  vtkSmartPointer<vtkMatrix4x4> Matrix;
  /// Set while the grid is filled from the matrix, which must not be written back.
  bool UpdatingGrid = false;
};

ctkVTKAbstractMatrixWidget::ctkVTKAbstractMatrixWidget(QWidget* parent)
  : ctkMatrixWidget(4, 4, parent)
  , d_ptr(new ctkVTKAbstractMatrixWidgetPrivate)
{
  this->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
  // Before any subclass connects: receivers of matrixChanged() find the matrix up to date.
  QObject::connect(this, SIGNAL(matrixChanged()), this, SLOT(updateVTKMatrixFromGrid()));
  this->setEnabled(false);
}

ctkVTKAbstractMatrixWidget::~ctkVTKAbstractMatrixWidget() = default;

vtkMatrix4x4* ctkVTKAbstractMatrixWidget::matrix() const
{
  Q_D(const ctkVTKAbstractMatrixWidget);
  return d->Matrix;
}

void ctkVTKAbstractMatrixWidget::setMatrixInternal(vtkMatrix4x4* matrix)
{
  Q_D(ctkVTKAbstractMatrixWidget);
  // Has to run while d->Matrix still names the old matrix, whose observer is removed here.
  this->qvtkReconnect(d->Matrix, matrix, vtkCommand::ModifiedEvent,
                      SLOT(updateGridFromVTKMatrix()));
  d->Matrix = matrix;
  this->setEnabled(matrix != nullptr);
  this->updateGridFromVTKMatrix();
}

void ctkVTKAbstractMatrixWidget::updateGridFromVTKMatrix()
{
  Q_D(ctkVTKAbstractMatrixWidget);
  // The former value is put back at the end, so a nested refresh does not clear the flag for the
  // outer one.
  const bool wasUpdating = d->UpdatingGrid;
  d->UpdatingGrid = true;
  {
    const QSignalBlocker blocker(this);
    if (d->Matrix && this->rowCount() == 4 && this->columnCount() == 4)
    {
      // VTK stores the 16 elements row by row, the order in which the grid is filled.
      const double* elements = d->Matrix->GetData();
      this->setValues(QVector<double>(elements, elements + 16));
    }
    else if (d->Matrix)
    {
      for (int i = 0; i < std::min(4, this->rowCount()); ++i)
      {
        for (int j = 0; j < std::min(4, this->columnCount()); ++j)
        {
          this->setValue(i, j, d->Matrix->GetElement(i, j));
        }
      }
    }
    else
    {
      this->identity();
    }
  }
  d->UpdatingGrid = wasUpdating;
}

void ctkVTKAbstractMatrixWidget::updateVTKMatrixFromGrid()
{
  Q_D(ctkVTKAbstractMatrixWidget);
  if (d->UpdatingGrid || !d->Matrix)
  {
    return;
  }
  double elements[16];
  // Starting from the matrix keeps the elements that a grid smaller than 4 x 4 does not show.
  std::copy(d->Matrix->GetData(), d->Matrix->GetData() + 16, elements);
  for (int i = 0; i < std::min(4, this->rowCount()); ++i)
  {
    for (int j = 0; j < std::min(4, this->columnCount()); ++j)
    {
      elements[i * 4 + j] = this->value(i, j);
    }
  }
  // Equal values leave the matrix unmodified, so its observers are not woken for nothing.
  if (std::equal(elements, elements + 16, d->Matrix->GetData()))
  {
    return;
  }
  // One Modified() for the whole grid; the refresh it causes finds the grid as it is.
  d->Matrix->DeepCopy(elements);
}

#include "moc_ctkVTKAbstractMatrixWidget.cpp"
