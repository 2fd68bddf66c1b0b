/*
 * Holds the two settings that say how the angle is read, the measurement mode and the rotation
 * axis, and keeps the angle in step with them. Both setters work alike: they refuse a bad value,
 * return early for an unchanged one, and otherwise store it, recompute the measurements and report
 * the change. Copying and reading from XML go through the same setters, so values from another
 * node or a file meet the same checks. The points themselves are left to the superclass.
 */
#include "vtkKivoMarkupsAngleNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMeasurementAngle.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <cmath>

vtkStandardNewMacro(vtkKivoMarkupsAngleNode);

//----------------------------------------------------------------------------
vtkKivoMarkupsAngleNode::vtkKivoMarkupsAngleNode()
{
  this->MaximumNumberOfControlPoints = 3;
  this->RequiredNumberOfControlPoints = 3;
  // vtkNew gives up its reference when the constructor ends, so from then on the measurement lives
  // through the reference held by the node.
  vtkNew<vtkKivoMeasurementAngle> angle;
  this->AddMeasurement(angle);
}

vtkKivoMarkupsAngleNode::~vtkKivoMarkupsAngleNode() = default;

void vtkKivoMarkupsAngleNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "AngleMeasurementMode: " << this->AngleMeasurementMode << "\n";
  os << indent << "OrientationRotationAxis: " << this->OrientationRotationAxis[0] << " "
     << this->OrientationRotationAxis[1] << " " << this->OrientationRotationAxis[2] << "\n";
}

vtkKivoNode* vtkKivoMarkupsAngleNode::CreateNodeInstance()
{
  // The caller owns the returned reference and must release it or adopt it, as with TakeReference.
  return vtkKivoMarkupsAngleNode::New();
}

std::string vtkKivoMarkupsAngleNode::GetTypeDisplayName()
{
  return vtkKivoTr("vtkKivoMarkupsAngleNode", "Angle");
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsAngleNode::SetAngleMeasurementMode(int mode)
{
  // Accepts 0, 1 and 2; AngleMeasurementMode_Last is 3 and is itself refused. A refused mode
  // leaves the current one in place.
  if (mode < Minimal || mode >= AngleMeasurementMode_Last)
  {
    vtkWarningMacro("SetAngleMeasurementMode: unknown mode " << mode);
    return;
  }
  if (mode == this->AngleMeasurementMode)
  {
    return;
  }
  this->AngleMeasurementMode = mode;
  // Recomputed before Modified, so that observers called by it find the new angle.
  this->UpdateAllMeasurements();
  this->Modified();
}

void vtkKivoMarkupsAngleNode::GetOrientationRotationAxis(double axis[3])
{
  axis[0] = this->OrientationRotationAxis[0];
  axis[1] = this->OrientationRotationAxis[1];
  axis[2] = this->OrientationRotationAxis[2];
}

void vtkKivoMarkupsAngleNode::SetOrientationRotationAxis(double x, double y, double z)
{
  // Not finite values must be stopped before the comparison below: nan is unequal to itself, so it
  // would count as a change each time. The axis is not normalized, so (0, 0, 2) after (0, 0, 1) is
  // stored as a change although the direction is the same.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) ||
      (x == 0.0 && y == 0.0 && z == 0.0))
  {
    vtkWarningMacro("SetOrientationRotationAxis: (" << x << ", " << y << ", " << z
                                                    << ") is no direction, refused");
    return;
  }
  if (x == this->OrientationRotationAxis[0] && y == this->OrientationRotationAxis[1] &&
      z == this->OrientationRotationAxis[2])
  {
    return;
  }
  this->OrientationRotationAxis[0] = x;
  this->OrientationRotationAxis[1] = y;
  this->OrientationRotationAxis[2] = z;
  this->UpdateAllMeasurements();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsAngleNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Groups the changes made by the superclass and the two setters. The former state is handed back
  // to EndModify, so the call can be nested in another group.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // A source of another class gives null here; mode and axis then stay as they are.
  if (auto* source = vtkKivoMarkupsAngleNode::SafeDownCast(anode))
  {
    this->SetAngleMeasurementMode(source->AngleMeasurementMode);
    const double* axis = source->OrientationRotationAxis;
    this->SetOrientationRotationAxis(axis[0], axis[1], axis[2]);
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsAngleNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("angleMeasurementMode", this->AngleMeasurementMode);
  xml.Write("orientationRotationAxis", this->OrientationRotationAxis, 3);
}

void vtkKivoMarkupsAngleNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // An attribute that is absent leaves the current value alone. The start value here, like the
  // unset axis below, is not used unless Read succeeds.
  int mode = Minimal;
  if (xml.Read("angleMeasurementMode", mode))
  {
    this->SetAngleMeasurementMode(mode);
  }
  double axis[3];
  if (xml.Read("orientationRotationAxis", axis, 3))
  {
    this->SetOrientationRotationAxis(axis[0], axis[1], axis[2]);
  }
  this->EndModify(wasModifying);
}
