/*
 * Adapts a vtkColorTransferFunction to the ctkTransferFunction interface, turning VTK nodes into
 * control points and colours into variants. Nothing is cached: queries read the VTK function
 * afresh, and its ModifiedEvent is relayed as changed() so that users know to query again. Without
 * a function, queries answer with zero, null or an invalid variant.
 */
#include "ctkVTKColorTransferFunction.h"
#include "ctkVTKWidgetsInternals_p.h"

#include "ctkControlPoint.h"

#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include <algorithm>

class ctkVTKColorTransferFunctionPrivate
{
public:
  /// Each channel's lowest (or highest) value over the nodes; invalid without nodes.
  QVariant extremeColor(bool highest) const;

  // The reference held here keeps the function alive for as long as it is adapted.
  vtkSmartPointer<vtkColorTransferFunction> Function;
};

QVariant ctkVTKColorTransferFunctionPrivate::extremeColor(bool highest) const
{
  const int size = this->Function ? this->Function->GetSize() : 0;
  if (size <= 0)
  {
    return QVariant();
  }
  // Starts at the opposite end of the 0 to 1 channel range so that node values replace it. Nodes
  // (0.2, 0.8, 0) and (0.6, 0.1, 0) give a highest of (0.6, 0.8, 0), a colour neither node has.
  double extreme[3] = { highest ? 0. : 1., highest ? 0. : 1., highest ? 0. : 1. };
  for (int i = 0; i < size; ++i)
  {
    double node[6];
    this->Function->GetNodeValue(i, node);
    for (int c = 0; c < 3; ++c)
    {
      // node[0] is the position, so channel c sits at c + 1.
      extreme[c] = highest ? std::max(extreme[c], node[c + 1]) : std::min(extreme[c], node[c + 1]);
    }
  }
  return ctkVTKColor(extreme);
}

//----------------------------------------------------------------------------
ctkVTKColorTransferFunction::ctkVTKColorTransferFunction(QObject* parent)
  : ctkVTKColorTransferFunction(nullptr, parent)
{
}

ctkVTKColorTransferFunction::ctkVTKColorTransferFunction(vtkColorTransferFunction* function,
                                                         QObject* parent)
  : ctkTransferFunction(parent)
  , d_ptr(new ctkVTKColorTransferFunctionPrivate)
{
  this->setColorTransferFunction(function);
}

ctkVTKColorTransferFunction::~ctkVTKColorTransferFunction() = default;

void ctkVTKColorTransferFunction::setColorTransferFunction(vtkColorTransferFunction* function)
{
  Q_D(ctkVTKColorTransferFunction);
  // Must come before the assignment below, while d->Function still names the old object whose
  // observer is to be dropped.
  this->qvtkReconnect(d->Function, function, vtkCommand::ModifiedEvent, SIGNAL(changed()));
  d->Function = function;
  // Emitted even when the same function is set again.
  Q_EMIT this->changed();
}

vtkColorTransferFunction* ctkVTKColorTransferFunction::colorTransferFunction() const
{
  Q_D(const ctkVTKColorTransferFunction);
  return d->Function;
}

int ctkVTKColorTransferFunction::count() const
{
  Q_D(const ctkVTKColorTransferFunction);
  return d->Function ? d->Function->GetSize() : 0;
}

bool ctkVTKColorTransferFunction::isDiscrete() const
{
  return false;
}

bool ctkVTKColorTransferFunction::isEditable() const
{
  return true;
}

void ctkVTKColorTransferFunction::range(qreal& minRange, qreal& maxRange) const
{
  Q_D(const ctkVTKColorTransferFunction);
  minRange = maxRange = 0.;
  if (d->Function && d->Function->GetSize() > 0)
  {
    const double* range = d->Function->GetRange();
    minRange = range[0];
    maxRange = range[1];
  }
}

QVariant ctkVTKColorTransferFunction::minValue() const
{
  Q_D(const ctkVTKColorTransferFunction);
  return d->extremeColor(false);
}

QVariant ctkVTKColorTransferFunction::maxValue() const
{
  Q_D(const ctkVTKColorTransferFunction);
  return d->extremeColor(true);
}

ctkControlPoint* ctkVTKColorTransferFunction::controlPoint(int index) const
{
  Q_D(const ctkVTKColorTransferFunction);
  // count() is 0 without a function, so this test also guards the dereference below.
  if (index < 0 || index >= this->count())
  {
    return nullptr;
  }
  double node[6];
  d->Function->GetNodeValue(index, node);
  // A new object on each call, to which no pointer is kept here: the caller has to delete it.
  return new ctkControlPoint(node[0], ctkVTKColor(node + 1));
}

QVariant ctkVTKColorTransferFunction::value(qreal position) const
{
  Q_D(const ctkVTKColorTransferFunction);
  // Only a missing function is caught; one without nodes is still asked, and VTK decides the
  // colour.
  if (!d->Function)
  {
    return QVariant();
  }
  double rgb[3];
  d->Function->GetColor(position, rgb);
  return ctkVTKColor(rgb);
}

#include "moc_ctkVTKColorTransferFunction.cpp"
