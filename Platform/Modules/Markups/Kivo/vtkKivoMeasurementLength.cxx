/*
 * Measures the length of the input node in millimetres. Compute() sums the straight distances
 * between consecutive defined control points and counts those points; the count decides whether
 * there is a value at all, and for a curve the sum then gives way to the curve's own length.
 */
#include "vtkKivoMeasurementLength.h"

#include "vtkKivoMarkupsCurveNode.h"

#include "vtkMath.h"
#include "vtkObjectFactory.h"

#include <cmath>

vtkStandardNewMacro(vtkKivoMeasurementLength);

//----------------------------------------------------------------------------
vtkKivoMeasurementLength::vtkKivoMeasurementLength()
{
  this->SetName("length");
  this->SetUnits("mm");
}

vtkKivoMeasurementLength::~vtkKivoMeasurementLength() = default;

void vtkKivoMeasurementLength::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
void vtkKivoMeasurementLength::Compute()
{
  auto* node = vtkKivoMarkupsNode::SafeDownCast(this->GetInputKivoNode());
  double length = 0.0;
  int defined = 0;
  double previous[3] = { 0.0, 0.0, 0.0 };
  for (int n = 0; node && n < node->GetNumberOfControlPoints(); ++n)
  {
    if (node->GetNthControlPointPositionStatus(n) != vtkKivoMarkupsNode::PositionDefined)
    {
      continue;
    }
    double position[3];
    node->GetNthControlPointPositionWorld(n, position);
    // The first defined point has no predecessor and adds nothing. An undefined point between two
    // defined ones is bridged by one straight distance: (0,0,0), undefined, (3,4,0) gives 5.
    if (defined++ > 0)
    {
      length += std::sqrt(vtkMath::Distance2BetweenPoints(previous, position));
    }
    previous[0] = position[0];
    previous[1] = position[1];
    previous[2] = position[2];
  }
  if (defined < 2)
  {
    this->ClearValue(InsufficientInput);
    return;
  }
  // A curve is measured along its interpolated points, closing part included.
  if (auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(node))
  {
    length = curve->GetCurveLengthWorld();
  }
  this->SetValue(length);
  this->SetLastComputationResult(OK);
}
