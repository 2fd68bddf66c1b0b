#include "ctkVTKHistogram.h"

#include "ctkControlPoint.h"

#include <QDebug>

#include <vtkArrayDispatch.h>
#include <vtkDataArray.h>
#include <vtkDataArrayRange.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/// The bin of a value of the range [minimum, maximum]: the maximum closes the last bin.
inline int binOf(double value, double minimum, double binsPerUnit, int last)
{
  return std::min(static_cast<int>((value - minimum) * binsPerUnit), last);
}

/// Counts the finite values of one component into bins.
struct ctkCountWorker
{
  int Component;
  double Minimum;
  double BinsPerUnit;
  std::vector<qlonglong>& Counts;

  void count(double value)
  {
    if (std::isfinite(value))
    {
      const int last = static_cast<int>(this->Counts.size()) - 1;
      ++this->Counts[binOf(value, this->Minimum, this->BinsPerUnit, last)];
    }
  }

  template<class Array>
  void operator()(Array* array)
  {
    for (const auto tuple : vtk::DataArrayTupleRange(array))
    {
      this->count(static_cast<double>(tuple[this->Component]));
    }
  }
};

bool isIntegerType(int type)
{
  return type != VTK_FLOAT && type != VTK_DOUBLE;
}
} // namespace

class ctkVTKHistogramPrivate
{
public:
  /// The bin of a position; -1 outside the bins.
  int bin(double position) const;

  vtkSmartPointer<vtkDataArray> DataArray;
  int Component = 0;
  int NumberOfBins = 256;

  std::vector<qlonglong> Counts;
  double Minimum = 0.;
  double Maximum = 0.;
  double BinWidth = 1.;
  double BinsPerUnit = 1.;
};

int ctkVTKHistogramPrivate::bin(double position) const
{
  // Written so that NaN is in no bin.
  if (this->Counts.empty() || !(position >= this->Minimum))
  {
    return -1;
  }
  const int last = static_cast<int>(this->Counts.size()) - 1;
  if ((position - this->Minimum) * this->BinsPerUnit < this->Counts.size())
  {
    return binOf(position, this->Minimum, this->BinsPerUnit, last);
  }
  // The maximum of a floating-point array closes the last bin.
  return position <= this->Maximum ? last : -1;
}

//----------------------------------------------------------------------------
ctkVTKHistogram::ctkVTKHistogram(QObject* parent)
  : ctkHistogram(parent)
  , d_ptr(new ctkVTKHistogramPrivate)
{
}

ctkVTKHistogram::~ctkVTKHistogram() = default;

void ctkVTKHistogram::setDataArray(vtkDataArray* array)
{
  Q_D(ctkVTKHistogram);
  if (d->DataArray == array)
  {
    return;
  }
  d->DataArray = array;
  // Counts of another array must not be shown as this one's.
  if (!d->Counts.empty())
  {
    d->Counts.clear();
    d->Minimum = d->Maximum = 0.;
    Q_EMIT this->changed();
  }
}

vtkDataArray* ctkVTKHistogram::dataArray() const
{
  Q_D(const ctkVTKHistogram);
  return d->DataArray;
}

void ctkVTKHistogram::setComponent(int component)
{
  Q_D(ctkVTKHistogram);
  d->Component = component;
}

int ctkVTKHistogram::component() const
{
  Q_D(const ctkVTKHistogram);
  return d->Component;
}

void ctkVTKHistogram::setNumberOfBins(int count)
{
  Q_D(ctkVTKHistogram);
  d->NumberOfBins = std::max(1, count);
}

int ctkVTKHistogram::numberOfBins() const
{
  Q_D(const ctkVTKHistogram);
  return d->NumberOfBins;
}

void ctkVTKHistogram::build()
{
  Q_D(ctkVTKHistogram);
  d->Counts.clear();
  d->Minimum = d->Maximum = 0.;
  d->BinWidth = d->BinsPerUnit = 1.;
  vtkDataArray* array = d->DataArray;
  if (array && (d->Component < 0 || d->Component >= array->GetNumberOfComponents()))
  {
    qWarning() << Q_FUNC_INFO << " failed: no component" << d->Component << "in an array of"
               << array->GetNumberOfComponents();
    array = nullptr;
  }
  // VTK keeps the range until the array is modified; NaN and infinities are left out of it.
  double range[2] = { 1., 0. };
  if (array && array->GetNumberOfTuples() > 0)
  {
    array->GetFiniteRange(range, d->Component);
  }
  if (range[0] <= range[1])
  {
    int bins = d->NumberOfBins;
    double span = range[1] - range[0];
    if (isIntegerType(array->GetDataType()))
    {
      // Each integer covers a unit, the maximum included.
      span += 1.;
      bins = static_cast<int>(std::min<double>(bins, span));
    }
    else if (span <= 0.)
    {
      // All values equal: one bin holds them, and nothing divides by the empty span.
      span = 1.;
      bins = 1;
    }
    d->Minimum = range[0];
    d->Maximum = range[1];
    d->BinWidth = span / bins;
    d->BinsPerUnit = bins / span;
    d->Counts.assign(bins, 0);
    ctkCountWorker worker{ d->Component, d->Minimum, d->BinsPerUnit, d->Counts };
    if (!vtkArrayDispatch::Dispatch::Execute(array, worker))
    {
      // An array type the dispatcher does not know: the slow, generic way.
      for (vtkIdType i = 0; i < array->GetNumberOfTuples(); ++i)
      {
        worker.count(array->GetComponent(i, d->Component));
      }
    }
  }
  Q_EMIT this->changed();
}

int ctkVTKHistogram::count() const
{
  Q_D(const ctkVTKHistogram);
  return static_cast<int>(d->Counts.size());
}

void ctkVTKHistogram::range(qreal& minRange, qreal& maxRange) const
{
  Q_D(const ctkVTKHistogram);
  minRange = d->Minimum;
  maxRange = d->Maximum;
}

QVariant ctkVTKHistogram::minValue() const
{
  Q_D(const ctkVTKHistogram);
  return d->Counts.empty() ? 0LL : *std::min_element(d->Counts.begin(), d->Counts.end());
}

QVariant ctkVTKHistogram::maxValue() const
{
  Q_D(const ctkVTKHistogram);
  return d->Counts.empty() ? 0LL : *std::max_element(d->Counts.begin(), d->Counts.end());
}

ctkControlPoint* ctkVTKHistogram::controlPoint(int index) const
{
  Q_D(const ctkVTKHistogram);
  if (index < 0 || index >= this->count())
  {
    return nullptr;
  }
  return new ctkControlPoint(d->Minimum + index * d->BinWidth, d->Counts[index]);
}

QVariant ctkVTKHistogram::value(qreal position) const
{
  Q_D(const ctkVTKHistogram);
  const int bin = d->bin(position);
  return bin < 0 ? 0LL : d->Counts[bin];
}

#include "moc_ctkVTKHistogram.cpp"
