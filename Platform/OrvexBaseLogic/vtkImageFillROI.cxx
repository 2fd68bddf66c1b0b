#include "vtkImageFillROI.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkInformation.h"
#include "vtkInformationVector.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"

#include <algorithm>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkImageFillROI);
vtkCxxSetObjectMacro(vtkImageFillROI, Points, vtkPoints);

namespace
{
/// Sets \a count consecutive values of a row (pixels times components) to the value.
template<class T>
void FillRun(T* row, vtkIdType count, T value)
{
  std::fill(row, row + count, value);
}

/// Where the polygon's edges cross the row through pixel centres at height y, sorted. An edge
/// counts when y lies in [lower end, upper end): horizontal edges never count, and a vertex
/// shared by an edge going up and one going down counts twice or not at all, as even-odd needs.
void RowCrossings(const std::vector<double>& xs, const std::vector<double>& ys, double y,
                  std::vector<double>& crossings)
{
  crossings.clear();
  const size_t count = xs.size();
  for (size_t a = 0, b = count - 1; a < count; b = a++)
  {
    const double ya = ys[a];
    const double yb = ys[b];
    if ((ya <= y && y < yb) || (yb <= y && y < ya))
    {
      crossings.push_back(xs[a] + (y - ya) * (xs[b] - xs[a]) / (yb - ya));
    }
  }
  std::sort(crossings.begin(), crossings.end());
}
} // namespace

//----------------------------------------------------------------------------
vtkImageFillROI::vtkImageFillROI() = default;

//----------------------------------------------------------------------------
vtkImageFillROI::~vtkImageFillROI()
{
  this->SetPoints(nullptr);
}

//----------------------------------------------------------------------------
void vtkImageFillROI::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Value: " << this->Value << "\n";
  os << indent << "Points: " << this->Points << "\n";
  os << indent << "Shape: " << this->Shape << "\n";
  os << indent << "Radius: " << this->Radius << "\n";
}

//----------------------------------------------------------------------------
vtkMTimeType vtkImageFillROI::GetMTime()
{
  vtkMTimeType time = this->Superclass::GetMTime();
  if (this->Points)
  {
    time = std::max(time, this->Points->GetMTime());
  }
  return time;
}

//----------------------------------------------------------------------------
int vtkImageFillROI::RequestData(vtkInformation*, vtkInformationVector** inputVector,
                                 vtkInformationVector* outputVector)
{
  vtkImageData* input = vtkImageData::GetData(inputVector[0]);
  vtkImageData* output = vtkImageData::GetData(outputVector);
  if (!input || !output)
  {
    vtkErrorMacro("RequestData: no input image");
    return 0;
  }
  output->DeepCopy(input);
  vtkDataArray* scalars = output->GetPointData()->GetScalars();
  if (!scalars)
  {
    vtkErrorMacro("RequestData: the input image has no scalars");
    return 0;
  }
  if (this->Shape != SHAPE_POLYGON)
  {
    vtkErrorMacro("RequestData: shape " << this->Shape << " is not supported, only polygons");
    return 1;
  }
  if (!this->Points || this->Points->GetNumberOfPoints() < 3)
  {
    // Fewer than three points enclose no pixel centre.
    return 1;
  }

  const vtkIdType pointCount = this->Points->GetNumberOfPoints();
  std::vector<double> xs(pointCount);
  std::vector<double> ys(pointCount);
  for (vtkIdType p = 0; p < pointCount; ++p)
  {
    double point[3];
    this->Points->GetPoint(p, point);
    xs[p] = point[0];
    ys[p] = point[1];
  }

  // A double out of the type's range would make the cast undefined.
  const double value =
    std::min(std::max(this->Value, output->GetScalarTypeMin()), output->GetScalarTypeMax());
  int extent[6];
  output->GetExtent(extent);
  const int components = output->GetNumberOfScalarComponents();
  std::vector<double> crossings;
  for (int j = extent[2]; j <= extent[3]; ++j)
  {
    RowCrossings(xs, ys, j, crossings);
    // Even-odd: pixel centres from each crossing (included) to the next (excluded) are inside.
    for (size_t c = 0; c + 1 < crossings.size(); c += 2)
    {
      const double first = std::max<double>(std::ceil(crossings[c]), extent[0]);
      const double last = std::min<double>(std::ceil(crossings[c + 1]) - 1, extent[1]);
      if (first > last)
      {
        continue;
      }
      const int i0 = static_cast<int>(first);
      const vtkIdType count = (static_cast<vtkIdType>(last) - i0 + 1) * components;
      for (int k = extent[4]; k <= extent[5]; ++k)
      {
        void* row = output->GetScalarPointer(i0, j, k);
        switch (output->GetScalarType())
        {
          vtkTemplateMacro(FillRun(static_cast<VTK_TT*>(row), count, static_cast<VTK_TT>(value)));
          default:
            vtkErrorMacro("RequestData: unsupported scalar type " << output->GetScalarType());
            return 0;
        }
      }
    }
  }
  return 1;
}
