/*
 * Passes a caller's matrix straight on to the abstract base class, adding no state of its own.
 */
#include "ctkVTKMatrixWidget.h"

ctkVTKMatrixWidget::ctkVTKMatrixWidget(QWidget* parent)
  : ctkVTKAbstractMatrixWidget(parent)
{
}

ctkVTKMatrixWidget::~ctkVTKMatrixWidget() = default;

void ctkVTKMatrixWidget::setMatrix(vtkMatrix4x4* matrix)
{
  this->setMatrixInternal(matrix);
}

#include "moc_ctkVTKMatrixWidget.cpp"
