/*
 * Computes the angle in degrees at the second defined control point of the input node, between the
 * arms to the first and the third. Compute() collects three defined points, takes an unsigned
 * angle from 0 to 180, and for an angle node in an oriented mode gives it a sign from the rotation
 * axis. Each path ends either by clearing the value with InsufficientInput or by setting it with
 * the result OK.
 */
#include "vtkKivoMeasurementAngle.h"

#include "vtkKivoMarkupsAngleNode.h"

#include "vtkMath.h"
#include "vtkObjectFactory.h"

#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkKivoMeasurementAngle);

//----------------------------------------------------------------------------
vtkKivoMeasurementAngle::vtkKivoMeasurementAngle()
{
  this->SetName("angle");
  this->SetUnits("deg");
  this->SetPrintFormat("%3.1f%s");
}

vtkKivoMeasurementAngle::~vtkKivoMeasurementAngle() = default;

void vtkKivoMeasurementAngle::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
void vtkKivoMeasurementAngle::Compute()
{
  auto* node = vtkKivoMarkupsNode::SafeDownCast(this->GetInputKivoNode());
  std::vector<int> defined;
  // Undefined points are skipped: with points 0, 2 and 3 defined, point 2 is the vertex. A null
  // node leaves the list empty.
  for (int n = 0; node && n < node->GetNumberOfControlPoints() && defined.size() < 3; ++n)
  {
    if (node->GetNthControlPointPositionStatus(n) == vtkKivoMarkupsNode::PositionDefined)
    {
      defined.push_back(n);
    }
  }
  if (defined.size() < 3)
  {
    this->ClearValue(InsufficientInput);
    return;
  }
  double first[3];
  double vertex[3];
  double third[3];
  node->GetNthControlPointPositionWorld(defined[0], first);
  node->GetNthControlPointPositionWorld(defined[1], vertex);
  node->GetNthControlPointPositionWorld(defined[2], third);
  double arm1[3];
  double arm2[3];
  vtkMath::Subtract(first, vertex, arm1);
  vtkMath::Subtract(third, vertex, arm2);
  if (vtkMath::Norm(arm1) == 0.0 || vtkMath::Norm(arm2) == 0.0)
  {
    this->ClearValue(InsufficientInput);
    return;
  }
  double normal[3];
  vtkMath::Cross(arm1, arm2, normal);
  // atan2 keeps its precision near 0 and 180 degrees, where acos of the cosine does not.
  double angle =
    vtkMath::DegreesFromRadians(std::atan2(vtkMath::Norm(normal), vtkMath::Dot(arm1, arm2)));

  auto* angleNode = vtkKivoMarkupsAngleNode::SafeDownCast(node);
  const int mode =
    angleNode ? angleNode->GetAngleMeasurementMode() : vtkKivoMarkupsAngleNode::Minimal;
  // A mode other than Minimal can come only from a non-null angleNode, so it may be dereferenced
  // here.
  if (mode != vtkKivoMarkupsAngleNode::Minimal)
  {
    double axis[3];
    angleNode->GetOrientationRotationAxis(axis);
    if (vtkMath::Dot(normal, axis) < 0.0)
    {
      angle = -angle;
    }
    // Only exactly 180 gets here and becomes -180, so signed angles lie in [-180, 180).
    // OrientedPositive then turns -180 back into 180 and -90 into 270.
    if (angle >= 180.0)
    {
      angle -= 360.0;
    }
    if (mode == vtkKivoMarkupsAngleNode::OrientedPositive && angle < 0.0)
    {
      angle += 360.0;
    }
  }
  this->SetValue(angle);
  this->SetLastComputationResult(OK);
}
