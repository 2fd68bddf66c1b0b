/*
 * Keeps a box-shaped region in one of two forms: a centre point with a stored radius, or the
 * extent of a list of points. GetLocalBox turns either form into a centre and radius in the node's
 * coordinates, and validity, SetXYZ, SetRadiusXYZ and the type change build on it. For the
 * point-based form the setters work backwards: they rewrite the control points so that GetLocalBox
 * then yields the wanted box. World coordinates appear only in GetXYZ, SetXYZ and WriteCLI.
 */
#include "vtkKivoMarkupsROINode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMeasurementVolume.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

vtkStandardNewMacro(vtkKivoMarkupsROINode);

namespace
{
// Indexed by the ROIType enum, so the order must match it; WriteXML stores these names and
// ReadXMLAttributes looks them up.
const char* const ROITypeNames[] = { "Box", "BoundingBox" };

bool AllFinite(const double* values, int count)
{
  return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoMarkupsROINode::vtkKivoMarkupsROINode()
{
  this->MaximumNumberOfControlPoints = 1;
  this->RequiredNumberOfControlPoints = 1;
  vtkNew<vtkKivoMeasurementVolume> volume;
  volume->SetEnabled(false);
  this->AddMeasurement(volume);
}

vtkKivoMarkupsROINode::~vtkKivoMarkupsROINode() = default;

void vtkKivoMarkupsROINode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ROIType: " << GetROITypeAsString(this->ROIType) << "\n";
  os << indent << "InsideOut: " << this->InsideOut << "\n";
  os << indent << "Radius: " << this->Radius[0] << " " << this->Radius[1] << " " << this->Radius[2]
     << "\n";
}

vtkKivoNode* vtkKivoMarkupsROINode::CreateNodeInstance()
{
  return vtkKivoMarkupsROINode::New();
}

std::string vtkKivoMarkupsROINode::GetTypeDisplayName()
{
  return vtkKivoTr("vtkKivoMarkupsROINode", "ROI");
}

const char* vtkKivoMarkupsROINode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoMarkupsROIDisplayNode";
}

//----------------------------------------------------------------------------
const char* vtkKivoMarkupsROINode::GetROITypeAsString(int roiType)
{
  return roiType >= ROITypeBox && roiType < ROIType_Last ? ROITypeNames[roiType] : "";
}

int vtkKivoMarkupsROINode::GetROITypeFromString(const char* name)
{
  for (int roiType = ROITypeBox; name && roiType < ROIType_Last; ++roiType)
  {
    if (std::strcmp(name, ROITypeNames[roiType]) == 0)
    {
      return roiType;
    }
  }
  return -1;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsROINode::ROISettingsModified()
{
  // Measurements are recomputed before the modified event, so that observers reacting to it find
  // values matching the new radius or type.
  this->UpdateAllMeasurements();
  this->Modified();
}

bool vtkKivoMarkupsROINode::GetLocalBox(double center[3], double radius[3])
{
  // Both outputs are cleared first, so a caller that ignores the return value, as GetRadiusXYZ
  // does, still gets zeros for a box that is not placed.
  center[0] = center[1] = center[2] = 0.0;
  radius[0] = radius[1] = radius[2] = 0.0;
  if (this->ROIType == ROITypeBox)
  {
    if (this->GetNumberOfControlPoints() < 1 ||
        this->GetNthControlPointPositionStatus(0) != PositionDefined)
    {
      return false;
    }
    this->GetNthControlPointPosition(0, center);
    std::copy(this->Radius, this->Radius + 3, radius);
    return true;
  }
  double bounds[6] = { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 };
  bool placed = false;
  for (int n = 0; n < this->GetNumberOfControlPoints(); ++n)
  {
    if (this->GetNthControlPointPositionStatus(n) != PositionDefined)
    {
      continue;
    }
    double position[3];
    this->GetNthControlPointPosition(n, position);
    for (int c = 0; c < 3; ++c)
    {
      // The first defined point sets both bounds and later ones widen them; starting from the
      // zeros would pull the origin into the box. Points at 2 and 8 give centre 5 and radius 3. A
      // single point gives a placed box of radius 0.
      bounds[2 * c] = placed ? std::min(bounds[2 * c], position[c]) : position[c];
      bounds[2 * c + 1] = placed ? std::max(bounds[2 * c + 1], position[c]) : position[c];
    }
    placed = true;
  }
  for (int c = 0; placed && c < 3; ++c)
  {
    center[c] = 0.5 * (bounds[2 * c] + bounds[2 * c + 1]);
    radius[c] = 0.5 * (bounds[2 * c + 1] - bounds[2 * c]);
  }
  return placed;
}

bool vtkKivoMarkupsROINode::GetROIValid()
{
  double center[3];
  double radius[3];
  return this->GetLocalBox(center, radius);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsROINode::SetROIType(int roiType)
{
  if (roiType < ROITypeBox || roiType >= ROIType_Last)
  {
    vtkWarningMacro("SetROIType: unknown ROI type " << roiType);
    return;
  }
  if (roiType == this->ROIType)
  {
    return;
  }
  double center[3];
  double radius[3];
  // The box is measured while the old type is still set, since GetLocalBox chooses its source by
  // ROIType; after the switch the old region could no longer be obtained.
  const bool placed = this->GetLocalBox(center, radius);
  int wasModifying = this->StartModify();
  this->ROIType = roiType;
  // One centre point for a box, no limit (-1) for a bounding box. It is set before
  // SetControlPointsData so that the list can take the two corners.
  this->MaximumNumberOfControlPoints = roiType == ROITypeBox ? 1 : -1;
  // The same region under the new type.
  std::vector<ControlPointData> points;
  this->GetControlPointsData(points);
  if (placed && roiType == ROITypeBox)
  {
    // The first point becomes the centre, with only its position and status overwritten, and the
    // other points are dropped. The radius goes to the node, as one point cannot express it.
    points.resize(1);
    std::copy(center, center + 3, points[0].Position);
    points[0].PositionStatus = PositionDefined;
    std::copy(radius, radius + 3, this->Radius);
    this->SetControlPointsData(points);
  }
  else if (placed)
  {
    // Two opposite corners are enough to rebuild the same bounds: centre 10 and radius 5 along an
    // axis become 5 and 15, from which GetLocalBox gets 10 and 5 again. The stored Radius stays as
    // it was but no longer decides the box.
    points.resize(2);
    for (int c = 0; c < 3; ++c)
    {
      points[0].Position[c] = center[c] - radius[c];
      points[1].Position[c] = center[c] + radius[c];
    }
    points[0].PositionStatus = points[1].PositionStatus = PositionDefined;
    this->SetControlPointsData(points);
  }
  this->ROISettingsModified();
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsROINode::SetInsideOut(bool insideOut)
{
  if (insideOut != this->InsideOut)
  {
    this->InsideOut = insideOut;
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsROINode::GetXYZ(double center[3])
{
  double local[3];
  double radius[3];
  if (!this->GetLocalBox(local, radius))
  {
    center[0] = center[1] = center[2] = 0.0;
    return;
  }
  this->TransformPointToWorld(local, center);
}

void vtkKivoMarkupsROINode::SetXYZ(double x, double y, double z)
{
  const double world[3] = { x, y, z };
  double target[3] = { x, y, z };
  // Values that are not finite skip the transform and stay in target, so the one check below
  // refuses both bad input and a transform result that is not finite.
  if (AllFinite(world, 3))
  {
    this->TransformPointFromWorld(world, target);
  }
  if (!AllFinite(target, 3))
  {
    vtkWarningMacro("SetXYZ: (" << x << ", " << y << ", " << z << ") is not finite, refused");
    return;
  }
  double center[3];
  double radius[3];
  const bool placed = this->GetLocalBox(center, radius);
  if (this->ROIType == ROITypeBox)
  {
    // A point that exists but is not defined yet is given the position and becomes defined,
    // instead of a second point being added.
    if (this->GetNumberOfControlPoints() < 1)
    {
      this->AddControlPoint(vtkVector3d(target[0], target[1], target[2]));
      return;
    }
    this->SetNthControlPointPosition(0, target, PositionDefined);
    return;
  }
  if (!placed)
  {
    if (this->AddControlPoint(vtkVector3d(target[0], target[1], target[2])) < 0)
    {
      vtkWarningMacro("SetXYZ: the region has no point to move");
    }
    return;
  }
  std::vector<ControlPointData> points;
  this->GetControlPointsData(points);
  for (ControlPointData& point : points)
  {
    for (int c = 0; c < 3; ++c)
    {
      // Every point gets the same shift, undefined ones included, so the box keeps its size. With
      // the centre at 5 and the target at 8, points at 2 and 8 move to 5 and 11.
      point.Position[c] += target[c] - center[c];
    }
  }
  this->SetControlPointsData(points);
}

void vtkKivoMarkupsROINode::GetRadiusXYZ(double radius[3])
{
  double center[3];
  this->GetLocalBox(center, radius);
  // For the box type the set radius replaces the zeros of an unplaced box, so a radius set before
  // the centre is placed can be read back.
  if (this->ROIType == ROITypeBox)
  {
    std::copy(this->Radius, this->Radius + 3, radius);
  }
}

void vtkKivoMarkupsROINode::SetRadiusXYZ(double x, double y, double z)
{
  const double wanted[3] = { x, y, z };
  if (!AllFinite(wanted, 3) || x < 0.0 || y < 0.0 || z < 0.0)
  {
    vtkWarningMacro("SetRadiusXYZ: (" << x << ", " << y << ", " << z << ") is refused");
    return;
  }
  if (this->ROIType == ROITypeBox)
  {
    if (std::equal(wanted, wanted + 3, this->Radius))
    {
      return;
    }
    std::copy(wanted, wanted + 3, this->Radius);
    this->ROISettingsModified();
    return;
  }
  double center[3];
  double radius[3];
  if (!this->GetLocalBox(center, radius))
  {
    vtkWarningMacro("SetRadiusXYZ: the region has no points to stretch");
    return;
  }
  std::vector<ControlPointData> points;
  this->GetControlPointsData(points);
  for (int c = 0; c < 3; ++c)
  {
    // A zero radius would be the divisor below, so this axis is skipped while the others are still
    // stretched. A wanted radius of 0 is already met and needs no warning.
    if (radius[c] == 0.0)
    {
      if (wanted[c] != 0.0)
      {
        vtkWarningMacro("SetRadiusXYZ: the points have no extent along axis "
                        << c << " to stretch; that radius stays 0");
      }
      continue;
    }
    const double scale = wanted[c] / radius[c];
    for (ControlPointData& point : points)
    {
      // Distances from the centre are scaled, which keeps the centre in place. Points at 0, 4 and
      // 10 have centre 5 and radius 5; a wanted radius of 10 gives scale 2 and moves them to -5, 3
      // and 15. A wanted 0 puts them all at the centre, after which this axis cannot be stretched
      // again.
      point.Position[c] = center[c] + (point.Position[c] - center[c]) * scale;
    }
  }
  this->SetControlPointsData(points);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsROINode::WriteCLI(std::vector<std::string>& commandLine, std::string prefix,
                                     int coordinateSystem, int)
{
  double center[3];
  double radius[3];
  if (!this->GetROIValid())
  {
    return;
  }
  this->GetXYZ(center);
  this->GetRadiusXYZ(radius);
  // RAS and LPS differ in the sign of the first two axes. Radii are half sizes and keep their
  // sign: centre (10, 20, 30) with radius (1, 2, 3) is sent as -10,-20,30,1,2,3.
  if (coordinateSystem == 1)
  {
    center[0] = -center[0];
    center[1] = -center[1];
  }
  // Modules parse the numbers in the C locale, whatever the locale of this process.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << center[0] << "," << center[1] << "," << center[2] << "," << radius[0] << "," << radius[1]
       << "," << radius[2];
  if (!prefix.empty())
  {
    commandLine.push_back(prefix);
  }
  commandLine.push_back(text.str());
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsROINode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  auto* source = vtkKivoMarkupsROINode::SafeDownCast(anode);
  if (source && source->ROIType != this->ROIType)
  {
    // The type first, so that the list can take the source's points.
    this->ROIType = source->ROIType;
    this->MaximumNumberOfControlPoints = source->MaximumNumberOfControlPoints;
    this->Modified();
  }
  this->Superclass::CopyContent(anode, deepCopy);
  if (source)
  {
    this->SetInsideOut(source->InsideOut);
    // The radius of the box itself: a bounding box would stretch its points by the setter.
    if (!std::equal(source->Radius, source->Radius + 3, this->Radius))
    {
      std::copy(source->Radius, source->Radius + 3, this->Radius);
      this->ROISettingsModified();
    }
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsROINode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("roiType", GetROITypeAsString(this->ROIType));
  xml.Write("insideOut", this->InsideOut);
  xml.Write("radiusXYZ", this->Radius, 3);
}

void vtkKivoMarkupsROINode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  vtkKivoXMLAttributes xml(element);
  std::string text;
  // The type first, without converting points that the element replaces anyway.
  if (xml.Read("roiType", text) && GetROITypeFromString(text.c_str()) >= 0)
  {
    this->ROIType = GetROITypeFromString(text.c_str());
    this->MaximumNumberOfControlPoints = this->ROIType == ROITypeBox ? 1 : -1;
  }
  this->Superclass::ReadXMLAttributes(element);
  bool insideOut = false;
  if (xml.Read("insideOut", insideOut))
  {
    this->SetInsideOut(insideOut);
  }
  // Copied straight into the field, since SetRadiusXYZ would stretch the points of a bounding box.
  // Negative values and values that are not finite are ignored, the same rule as in the setter.
  double radius[3];
  if (xml.Read("radiusXYZ", radius, 3) && AllFinite(radius, 3) && radius[0] >= 0.0 &&
      radius[1] >= 0.0 && radius[2] >= 0.0)
  {
    std::copy(radius, radius + 3, this->Radius);
  }
  this->UpdateAllMeasurements();
  this->Modified();
  this->EndModify(wasModifying);
}
