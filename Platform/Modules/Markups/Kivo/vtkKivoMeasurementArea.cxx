/*
 * Computes an area in square centimetres from the input node. Compute() tries a plane first and
 * multiplies the sides of its bounds, then a closed curve, whose outline it sums as a fan of
 * triangles from the first curve point. Other input clears the value with InsufficientInput.
 */
#include "vtkKivoMeasurementArea.h"

#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMarkupsPlaneNode.h"

#include "vtkMath.h"
#include "vtkObjectFactory.h"
#include "vtkPoints.h"

#include <cmath>

vtkStandardNewMacro(vtkKivoMeasurementArea);

namespace
{
/// Square millimetres per square centimetre.
const double SquareMillimetresPerSquareCentimetre = 100.0;
} // namespace

//----------------------------------------------------------------------------
vtkKivoMeasurementArea::vtkKivoMeasurementArea()
{
  this->SetName("area");
  this->SetUnits("cm2");
}

vtkKivoMeasurementArea::~vtkKivoMeasurementArea() = default;

void vtkKivoMeasurementArea::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
void vtkKivoMeasurementArea::Compute()
{
  vtkKivoNode* input = this->GetInputKivoNode();
  if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(input))
  {
    if (!plane->GetPlaneValid())
    {
      this->ClearValue(InsufficientInput);
      return;
    }
    double bounds[4];
    plane->GetPlaneBounds(bounds);
    // The bounds are two pairs of limits in millimetres: sides of 20 and 50 give 1000 / 100 = 10
    // cm2.
    this->SetValue((bounds[1] - bounds[0]) * (bounds[3] - bounds[2]) /
                   SquareMillimetresPerSquareCentimetre);
    this->SetLastComputationResult(OK);
    return;
  }
  auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(input);
  if (!curve || !curve->GetCurveClosed() || curve->GetNumberOfDefinedControlPoints() < 3)
  {
    this->ClearValue(InsufficientInput);
    return;
  }
  // Half the length of the summed cross products: the vector area of the closed outline,
  // which for a flat outline is its area.
  vtkPoints* points = curve->GetCurvePointsWorld();
  double sum[3] = { 0.0, 0.0, 0.0 };
  double origin[3];
  points->GetPoint(0, origin);
  // The last point needs no edge back to the first, because the first is the fan's origin and that
  // triangle is zero. A 10 mm square gives cross products of 0, 100 and 100, so 0.5 * 200 / 100 =
  // 1 cm2.
  for (vtkIdType i = 0; i + 1 < points->GetNumberOfPoints(); ++i)
  {
    double a[3];
    double b[3];
    points->GetPoint(i, a);
    points->GetPoint(i + 1, b);
    vtkMath::Subtract(a, origin, a);
    vtkMath::Subtract(b, origin, b);
    double cross[3];
    vtkMath::Cross(a, b, cross);
    vtkMath::Add(sum, cross, sum);
  }
  this->SetValue(0.5 * vtkMath::Norm(sum) / SquareMillimetresPerSquareCentimetre);
  this->SetLastComputationResult(OK);
}
