#include "vtkKivoMarkupsPlaneNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMeasurementArea.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkKivoMarkupsPlaneNode);

namespace
{
using Vector = std::array<double, 3>;

const char* const PlaneTypeNames[] = { "threePoints", "pointNormal", "planeFit" };
const char* const SizeModeNames[] = { "auto", "absolute" };

template<size_t Count>
const char* NameOf(const char* const (&names)[Count], int value)
{
  return value >= 0 && value < static_cast<int>(Count) ? names[value] : "";
}

template<size_t Count>
int ValueOf(const char* const (&names)[Count], const char* name)
{
  for (int value = 0; name && value < static_cast<int>(Count); ++value)
  {
    if (std::strcmp(name, names[value]) == 0)
    {
      return value;
    }
  }
  return -1;
}

bool AllFinite(std::initializer_list<double> values)
{
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

Vector Difference(const Vector& a, const Vector& b)
{
  return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoMarkupsPlaneNode::vtkKivoMarkupsPlaneNode()
{
  this->MaximumNumberOfControlPoints = 3;
  this->RequiredNumberOfControlPoints = 3;
  vtkNew<vtkKivoMeasurementArea> area;
  area->SetEnabled(false);
  this->AddMeasurement(area);
}

vtkKivoMarkupsPlaneNode::~vtkKivoMarkupsPlaneNode() = default;

void vtkKivoMarkupsPlaneNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "PlaneType: " << GetPlaneTypeAsString(this->PlaneType) << "\n";
  os << indent << "SizeMode: " << GetSizeModeAsString(this->SizeMode) << "\n";
  os << indent << "AbsoluteBounds: " << this->AbsoluteBounds[0] << " " << this->AbsoluteBounds[1]
     << " " << this->AbsoluteBounds[2] << " " << this->AbsoluteBounds[3] << "\n";
  os << indent << "Valid: " << this->GetPlaneValid() << "\n";
}

vtkKivoNode* vtkKivoMarkupsPlaneNode::CreateNodeInstance()
{
  return vtkKivoMarkupsPlaneNode::New();
}

std::string vtkKivoMarkupsPlaneNode::GetTypeDisplayName()
{
  return vtkKivoTr("vtkKivoMarkupsPlaneNode", "Plane");
}

const char* vtkKivoMarkupsPlaneNode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoMarkupsPlaneDisplayNode";
}

//----------------------------------------------------------------------------
const char* vtkKivoMarkupsPlaneNode::GetPlaneTypeAsString(int planeType)
{
  return NameOf(PlaneTypeNames, planeType);
}

int vtkKivoMarkupsPlaneNode::GetPlaneTypeFromString(const char* name)
{
  return ValueOf(PlaneTypeNames, name);
}

const char* vtkKivoMarkupsPlaneNode::GetSizeModeAsString(int sizeMode)
{
  return NameOf(SizeModeNames, sizeMode);
}

int vtkKivoMarkupsPlaneNode::GetSizeModeFromString(const char* name)
{
  return ValueOf(SizeModeNames, name);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsPlaneNode::PlaneSettingsModified()
{
  this->PlaneUpToDate = false;
  this->UpdateAllMeasurements();
  this->Modified();
}

void vtkKivoMarkupsPlaneNode::OnControlPointsModified()
{
  this->PlaneUpToDate = false;
  this->Superclass::OnControlPointsModified();
}

void vtkKivoMarkupsPlaneNode::SetPlaneType(int planeType)
{
  if (planeType < PlaneType3Points || planeType >= PlaneType_Last)
  {
    vtkWarningMacro("SetPlaneType: unknown plane type " << planeType);
    return;
  }
  if (planeType == this->PlaneType)
  {
    return;
  }
  this->PlaneType = planeType;
  this->RequiredNumberOfControlPoints = planeType == PlaneTypePointNormal ? 1 : 3;
  this->MaximumNumberOfControlPoints =
    planeType == PlaneTypePlaneFit ? -1 : this->RequiredNumberOfControlPoints;
  this->PlaneSettingsModified();
}

void vtkKivoMarkupsPlaneNode::SetSizeMode(int sizeMode)
{
  if (sizeMode < SizeModeAuto || sizeMode >= SizeMode_Last)
  {
    vtkWarningMacro("SetSizeMode: unknown size mode " << sizeMode);
    return;
  }
  if (sizeMode != this->SizeMode)
  {
    this->SizeMode = sizeMode;
    this->PlaneSettingsModified();
  }
}

//----------------------------------------------------------------------------
double* vtkKivoMarkupsPlaneNode::GetSize()
{
  double bounds[4];
  this->GetPlaneBounds(bounds);
  this->Size[0] = bounds[1] - bounds[0];
  this->Size[1] = bounds[3] - bounds[2];
  return this->Size;
}

void vtkKivoMarkupsPlaneNode::GetSize(double size[2])
{
  const double* current = this->GetSize();
  size[0] = current[0];
  size[1] = current[1];
}

void vtkKivoMarkupsPlaneNode::SetSize(double x, double y)
{
  if (!AllFinite({ x, y }) || x < 0.0 || y < 0.0)
  {
    vtkWarningMacro("SetSize: (" << x << ", " << y << ") is refused");
    return;
  }
  this->SetPlaneBounds(-0.5 * x, 0.5 * x, -0.5 * y, 0.5 * y);
}

void vtkKivoMarkupsPlaneNode::GetPlaneBounds(double bounds[4])
{
  this->UpdatePlane();
  const double* source = this->SizeMode == SizeModeAuto ? this->AutoBounds : this->AbsoluteBounds;
  std::copy(source, source + 4, bounds);
}

void vtkKivoMarkupsPlaneNode::GetAbsolutePlaneBounds(double bounds[4])
{
  std::copy(this->AbsoluteBounds, this->AbsoluteBounds + 4, bounds);
}

void vtkKivoMarkupsPlaneNode::SetPlaneBounds(double xMin, double xMax, double yMin, double yMax)
{
  if (!AllFinite({ xMin, xMax, yMin, yMax }) || xMin > xMax || yMin > yMax)
  {
    vtkWarningMacro("SetPlaneBounds: (" << xMin << ", " << xMax << ", " << yMin << ", " << yMax
                                        << ") is refused");
    return;
  }
  const double bounds[4] = { xMin, xMax, yMin, yMax };
  if (std::equal(bounds, bounds + 4, this->AbsoluteBounds))
  {
    return;
  }
  std::copy(bounds, bounds + 4, this->AbsoluteBounds);
  this->PlaneSettingsModified();
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsPlaneNode::GetPlaneValid()
{
  this->UpdatePlane();
  return this->Valid;
}

void vtkKivoMarkupsPlaneNode::GetOriginWorld(double origin[3])
{
  this->UpdatePlane();
  std::copy(this->Origin, this->Origin + 3, origin);
}

void vtkKivoMarkupsPlaneNode::GetNormalWorld(double normal[3])
{
  this->UpdatePlane();
  std::copy(this->Axes[2], this->Axes[2] + 3, normal);
}

void vtkKivoMarkupsPlaneNode::GetAxesWorld(double x[3], double y[3], double z[3])
{
  this->UpdatePlane();
  std::copy(this->Axes[0], this->Axes[0] + 3, x);
  std::copy(this->Axes[1], this->Axes[1] + 3, y);
  std::copy(this->Axes[2], this->Axes[2] + 3, z);
}

void vtkKivoMarkupsPlaneNode::SetNormalWorld(double x, double y, double z)
{
  double normal[3] = { x, y, z };
  if (!AllFinite({ x, y, z }) || vtkMath::Normalize(normal) == 0.0)
  {
    vtkWarningMacro("SetNormalWorld: (" << x << ", " << y << ", " << z << ") is no direction");
    return;
  }
  int first = -1;
  for (int n = 0; n < this->GetNumberOfControlPoints() && first < 0; ++n)
  {
    if (this->GetNthControlPointPositionStatus(n) == PositionDefined)
    {
      first = n;
    }
  }
  if (first < 0)
  {
    vtkWarningMacro("SetNormalWorld: the plane has no defined point");
    return;
  }
  // World directions back into the node's coordinates, through the point.
  double world[3];
  this->GetNthControlPointPositionWorld(first, world);
  double local[3];
  this->GetNthControlPointPosition(first, local);
  auto toLocal = [this, &world, &local](const double direction[3], double result[3])
  {
    const double tip[3] = { world[0] + direction[0], world[1] + direction[1],
                            world[2] + direction[2] };
    double localTip[3];
    this->TransformPointFromWorld(tip, localTip);
    vtkMath::Subtract(localTip, local, result);
    vtkMath::Normalize(result);
  };
  double zAxis[3];
  toLocal(normal, zAxis);
  // Keep the X axis as near to the current one as the new normal allows.
  double orientation[9];
  this->GetNthControlPointOrientationMatrix(first, orientation);
  double xAxis[3] = { orientation[0], orientation[3], orientation[6] };
  const double along = vtkMath::Dot(xAxis, zAxis);
  for (int c = 0; c < 3; ++c)
  {
    xAxis[c] -= along * zAxis[c];
  }
  if (vtkMath::Normalize(xAxis) < 1e-9)
  {
    double unused[3];
    vtkMath::Perpendiculars(zAxis, xAxis, unused, 0.0);
  }
  double yAxis[3];
  vtkMath::Cross(zAxis, xAxis, yAxis);
  for (int row = 0; row < 3; ++row)
  {
    orientation[3 * row + 0] = xAxis[row];
    orientation[3 * row + 1] = yAxis[row];
    orientation[3 * row + 2] = zAxis[row];
  }
  this->SetNthControlPointOrientationMatrix(first, orientation);
  this->PlaneSettingsModified();
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsPlaneNode::UpdatePlane()
{
  if (this->PlaneUpToDate)
  {
    return;
  }
  this->PlaneUpToDate = true;
  std::vector<Vector> points;
  std::vector<int> indices;
  for (int n = 0; n < this->GetNumberOfControlPoints(); ++n)
  {
    if (this->GetNthControlPointPositionStatus(n) == PositionDefined)
    {
      Vector world;
      this->GetNthControlPointPositionWorld(n, world.data());
      points.push_back(world);
      indices.push_back(n);
    }
  }
  Vector origin = { 0.0, 0.0, 0.0 };
  Vector axes[3] = { { 1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 }, { 0.0, 0.0, 1.0 } };
  bool valid = false;
  if (this->PlaneType == PlaneType3Points && points.size() >= 3)
  {
    origin = points[0];
    axes[0] = Difference(points[1], points[0]);
    const Vector third = Difference(points[2], points[0]);
    vtkMath::Cross(axes[0].data(), third.data(), axes[2].data());
    valid = vtkMath::Normalize(axes[0].data()) > 0.0 && vtkMath::Normalize(axes[2].data()) > 0.0;
  }
  else if (this->PlaneType == PlaneTypePointNormal && !points.empty())
  {
    origin = points[0];
    double orientation[9];
    this->GetNthControlPointOrientationMatrix(indices[0], orientation);
    double local[3];
    this->GetNthControlPointPosition(indices[0], local);
    for (int column : { 0, 2 })
    {
      const double tip[3] = { local[0] + orientation[column], local[1] + orientation[3 + column],
                              local[2] + orientation[6 + column] };
      double worldTip[3];
      this->TransformPointToWorld(tip, worldTip);
      axes[column] = Difference({ worldTip[0], worldTip[1], worldTip[2] }, origin);
    }
    valid = vtkMath::Normalize(axes[2].data()) > 0.0;
    // X in the plane, whatever the transform did to the right angle.
    const double along = vtkMath::Dot(axes[0].data(), axes[2].data());
    for (int c = 0; c < 3; ++c)
    {
      axes[0][static_cast<size_t>(c)] -= along * axes[2][static_cast<size_t>(c)];
    }
    if (vtkMath::Normalize(axes[0].data()) < 1e-9)
    {
      double unused[3];
      vtkMath::Perpendiculars(axes[2].data(), axes[0].data(), unused, 0.0);
    }
  }
  else if (this->PlaneType == PlaneTypePlaneFit && points.size() >= 3)
  {
    for (const Vector& point : points)
    {
      for (size_t c = 0; c < 3; ++c)
      {
        origin[c] += point[c] / static_cast<double>(points.size());
      }
    }
    double covariance[3][3] = {};
    for (const Vector& point : points)
    {
      const Vector d = Difference(point, origin);
      for (size_t i = 0; i < 3; ++i)
      {
        for (size_t j = 0; j < 3; ++j)
        {
          covariance[i][j] += d[i] * d[j];
        }
      }
    }
    double* rows[3] = { covariance[0], covariance[1], covariance[2] };
    double eigenvalues[3];
    double vectorRows[3][3];
    double* vectors[3] = { vectorRows[0], vectorRows[1], vectorRows[2] };
    // Eigenvalues in decreasing order, eigenvectors in the columns.
    vtkMath::Jacobi(rows, eigenvalues, vectors);
    for (int c = 0; c < 3; ++c)
    {
      axes[0][static_cast<size_t>(c)] = vectors[c][0];
      axes[2][static_cast<size_t>(c)] = vectors[c][2];
    }
    valid = eigenvalues[0] > 0.0;
    const Vector firstSide = Difference(points[1], points[0]);
    const Vector secondSide = Difference(points[2], points[0]);
    double turn[3];
    vtkMath::Cross(firstSide.data(), secondSide.data(), turn);
    if (vtkMath::Dot(turn, axes[2].data()) < 0.0)
    {
      vtkMath::MultiplyScalar(axes[2].data(), -1.0);
    }
    if (vtkMath::Dot(firstSide.data(), axes[0].data()) < 0.0)
    {
      vtkMath::MultiplyScalar(axes[0].data(), -1.0);
    }
  }
  if (valid)
  {
    vtkMath::Cross(axes[2].data(), axes[0].data(), axes[1].data());
    vtkMath::Normalize(axes[1].data());
  }
  else
  {
    origin = { 0.0, 0.0, 0.0 };
    axes[0] = { 1.0, 0.0, 0.0 };
    axes[1] = { 0.0, 1.0, 0.0 };
    axes[2] = { 0.0, 0.0, 1.0 };
  }
  std::copy(origin.begin(), origin.end(), this->Origin);
  for (int a = 0; a < 3; ++a)
  {
    std::copy(axes[a].begin(), axes[a].end(), this->Axes[a]);
  }

  // Automatic size: around the points used, grown by half the larger side.
  std::copy(this->AbsoluteBounds, this->AbsoluteBounds + 4, this->AutoBounds);
  const size_t used =
    this->PlaneType == PlaneTypePlaneFit
      ? points.size()
      : std::min<size_t>(points.size(), static_cast<size_t>(this->RequiredNumberOfControlPoints));
  if (valid && used > 1)
  {
    double bounds[4] = { 0.0, 0.0, 0.0, 0.0 };
    for (size_t i = 0; i < used; ++i)
    {
      const Vector d = Difference(points[i], origin);
      const double u = vtkMath::Dot(d.data(), axes[0].data());
      const double v = vtkMath::Dot(d.data(), axes[1].data());
      if (i == 0)
      {
        bounds[0] = bounds[1] = u;
        bounds[2] = bounds[3] = v;
      }
      bounds[0] = std::min(bounds[0], u);
      bounds[1] = std::max(bounds[1], u);
      bounds[2] = std::min(bounds[2], v);
      bounds[3] = std::max(bounds[3], v);
    }
    const double margin = 0.5 * std::max(bounds[1] - bounds[0], bounds[3] - bounds[2]);
    if (margin > 0.0)
    {
      this->AutoBounds[0] = bounds[0] - margin;
      this->AutoBounds[1] = bounds[1] + margin;
      this->AutoBounds[2] = bounds[2] - margin;
      this->AutoBounds[3] = bounds[3] + margin;
    }
  }
  this->Valid = valid;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsPlaneNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoMarkupsPlaneNode::SafeDownCast(anode))
  {
    this->SetPlaneType(source->PlaneType);
    this->SetSizeMode(source->SizeMode);
    const double* bounds = source->AbsoluteBounds;
    this->SetPlaneBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsPlaneNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("planeType", GetPlaneTypeAsString(this->PlaneType));
  xml.Write("sizeMode", GetSizeModeAsString(this->SizeMode));
  xml.Write("planeBounds", this->AbsoluteBounds, 4);
}

void vtkKivoMarkupsPlaneNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  // The type first: it sets the number of points the list may hold.
  vtkKivoXMLAttributes xml(element);
  std::string text;
  if (xml.Read("planeType", text) && GetPlaneTypeFromString(text.c_str()) >= 0)
  {
    this->SetPlaneType(GetPlaneTypeFromString(text.c_str()));
  }
  this->Superclass::ReadXMLAttributes(element);
  if (xml.Read("sizeMode", text) && GetSizeModeFromString(text.c_str()) >= 0)
  {
    this->SetSizeMode(GetSizeModeFromString(text.c_str()));
  }
  double bounds[4];
  if (xml.Read("planeBounds", bounds, 4))
  {
    this->SetPlaneBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  }
  this->EndModify(wasModifying);
}
