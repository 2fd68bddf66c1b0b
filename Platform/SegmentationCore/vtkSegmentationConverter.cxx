#include "vtkSegmentationConverter.h"

#include "vtkOrientedImageData.h"

#include "vtkDataArray.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <map>
#include <sstream>

vtkStandardNewMacro(vtkSegmentationConverter);

namespace
{
constexpr int GeometryFieldCount = 22;

/// A geometry read from text and checked, not yet applied to anything.
struct ParsedGeometry
{
  double Matrix[4][4];
  int Extent[6];
};

std::string Trimmed(const std::string& text)
{
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

template<typename T>
bool ParseNumber(const std::string& field, T& value)
{
  const std::string text = Trimmed(field);
  if (text.empty())
  {
    return false;
  }
  // from_chars reads the same in every locale; the whole field must be the number.
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  if (*begin == '+')
  {
    ++begin;
  }
  auto result = std::from_chars(begin, end, value);
  return result.ec == std::errc() && result.ptr == end;
}

/// Parses and checks the text; false with a reason when it is not a usable geometry.
bool ParseGeometry(const std::string& geometry, ParsedGeometry& parsed, std::string& reason)
{
  std::vector<std::string> fields;
  size_t start = 0;
  while (start <= geometry.size())
  {
    const size_t separator = geometry.find(';', start);
    if (separator == std::string::npos)
    {
      // What follows the last separator may only be blank.
      if (!Trimmed(geometry.substr(start)).empty())
      {
        fields.push_back(geometry.substr(start));
      }
      break;
    }
    fields.push_back(geometry.substr(start, separator - start));
    start = separator + 1;
  }
  if (fields.size() != GeometryFieldCount)
  {
    reason = "expected " + std::to_string(GeometryFieldCount) + " fields, found " +
             std::to_string(fields.size());
    return false;
  }
  for (int i = 0; i < 16; ++i)
  {
    double value = 0;
    if (!ParseNumber(fields[size_t(i)], value) || !std::isfinite(value))
    {
      reason = "matrix value " + std::to_string(i + 1) + " is not a finite number";
      return false;
    }
    parsed.Matrix[i / 4][i % 4] = value;
  }
  if (parsed.Matrix[3][0] != 0 || parsed.Matrix[3][1] != 0 || parsed.Matrix[3][2] != 0 ||
      parsed.Matrix[3][3] != 1)
  {
    reason = "the last matrix row is not 0 0 0 1";
    return false;
  }
  double columns[3][3];
  for (int column = 0; column < 3; ++column)
  {
    for (int row = 0; row < 3; ++row)
    {
      columns[column][row] = parsed.Matrix[row][column];
    }
    const double length = vtkMath::Norm(columns[column]);
    if (!std::isfinite(length) || length == 0)
    {
      reason = "voxel axis " + std::to_string(column) + " has zero spacing";
      return false;
    }
  }
  // Axes that lie in one plane map no volume and cannot be inverted.
  const double volume = std::fabs(vtkMath::Determinant3x3(columns));
  const double scale =
    vtkMath::Norm(columns[0]) * vtkMath::Norm(columns[1]) * vtkMath::Norm(columns[2]);
  if (!(volume > 1e-12 * scale))
  {
    reason = "the voxel axes span no volume";
    return false;
  }
  for (int i = 0; i < 6; ++i)
  {
    long long value = 0;
    if (!ParseNumber(fields[size_t(16 + i)], value) || value < VTK_INT_MIN || value > VTK_INT_MAX)
    {
      reason = "extent value " + std::to_string(i + 1) + " is not an integer";
      return false;
    }
    parsed.Extent[i] = int(value);
  }
  // Counted in doubles: three spans of up to 2^32 voxels each overflow every integer type.
  double voxels = 1;
  bool empty = false;
  for (int axis = 0; axis < 3; ++axis)
  {
    const double span = double(parsed.Extent[2 * axis + 1]) - parsed.Extent[2 * axis] + 1;
    empty = empty || span <= 0;
    voxels *= span;
  }
  if (!empty && voxels > double(std::numeric_limits<vtkIdType>::max()))
  {
    reason = "the extent holds more voxels than can be counted";
    return false;
  }
  return true;
}

bool IsKnownScalarType(int type)
{
  switch (type)
  {
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
    case VTK_UNSIGNED_CHAR:
    case VTK_SHORT:
    case VTK_UNSIGNED_SHORT:
    case VTK_INT:
    case VTK_UNSIGNED_INT:
    case VTK_LONG:
    case VTK_UNSIGNED_LONG:
    case VTK_LONG_LONG:
    case VTK_UNSIGNED_LONG_LONG:
    case VTK_ID_TYPE:
    case VTK_FLOAT:
    case VTK_DOUBLE:
      return true;
    default:
      return false;
  }
}
} // namespace

class vtkSegmentationConverter::vtkInternals
{
public:
  struct Parameter
  {
    std::string Value;
    std::string Description;
  };
  std::map<std::string, Parameter> Parameters;
};

//----------------------------------------------------------------------------
vtkSegmentationConverter::vtkSegmentationConverter()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkSegmentationConverter::~vtkSegmentationConverter() = default;

//----------------------------------------------------------------------------
void vtkSegmentationConverter::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ConversionParameters:\n";
  for (const auto& parameter : this->Internals->Parameters)
  {
    os << indent.GetNextIndent() << parameter.first << " = " << parameter.second.Value << " ("
       << parameter.second.Description << ")\n";
  }
}

//----------------------------------------------------------------------------
const char* vtkSegmentationConverter::GetBinaryLabelmapRepresentationName()
{
  return "Binary labelmap";
}

//----------------------------------------------------------------------------
const char* vtkSegmentationConverter::GetClosedSurfaceRepresentationName()
{
  return "Closed surface";
}

//----------------------------------------------------------------------------
const char* vtkSegmentationConverter::GetReferenceImageGeometryParameterName()
{
  return "Reference image geometry";
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConverter::GetConversionParameter(const std::string& name)
{
  auto it = this->Internals->Parameters.find(name);
  return it == this->Internals->Parameters.end() ? std::string() : it->second.Value;
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::SetConversionParameter(const std::string& name,
                                                      const std::string& value,
                                                      const std::string& description)
{
  vtkInternals::Parameter& parameter = this->Internals->Parameters[name];
  bool changed = parameter.Value != value;
  parameter.Value = value;
  if (!description.empty() && parameter.Description != description)
  {
    parameter.Description = description;
    changed = true;
  }
  if (changed)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConverter::GetConversionParameterDescription(const std::string& name)
{
  auto it = this->Internals->Parameters.find(name);
  return it == this->Internals->Parameters.end() ? std::string() : it->second.Description;
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::GetConversionParameterNames(std::vector<std::string>& names)
{
  names.clear();
  for (const auto& parameter : this->Internals->Parameters)
  {
    names.push_back(parameter.first);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::DeepCopy(vtkSegmentationConverter* source)
{
  if (!source || source == this)
  {
    return;
  }
  bool changed = false;
  for (const auto& parameter : source->Internals->Parameters)
  {
    vtkInternals::Parameter& own = this->Internals->Parameters[parameter.first];
    changed = changed || own.Value != parameter.second.Value ||
              own.Description != parameter.second.Description;
    own = parameter.second;
  }
  for (auto it = this->Internals->Parameters.begin(); it != this->Internals->Parameters.end();)
  {
    if (source->Internals->Parameters.count(it->first) == 0)
    {
      it = this->Internals->Parameters.erase(it);
      changed = true;
    }
    else
    {
      ++it;
    }
  }
  if (changed)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConverter::SerializeImageGeometry(vtkOrientedImageData* image)
{
  if (!image)
  {
    return std::string();
  }
  vtkNew<vtkMatrix4x4> imageToWorld;
  image->GetImageToWorldMatrix(imageToWorld);
  return SerializeImageGeometry(imageToWorld, image->GetExtent());
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConverter::SerializeImageGeometry(vtkMatrix4x4* imageToWorldMatrix,
                                                             int extent[6])
{
  if (!imageToWorldMatrix || !extent)
  {
    return std::string();
  }
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(17);
  for (int row = 0; row < 4; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      text << imageToWorldMatrix->GetElement(row, column) << ";";
    }
  }
  for (int i = 0; i < 6; ++i)
  {
    text << extent[i] << ";";
  }
  return text.str();
}

//----------------------------------------------------------------------------
bool vtkSegmentationConverter::DeserializeImageGeometry(std::string geometry,
                                                        vtkOrientedImageData* image,
                                                        bool allocateScalars, int scalarType,
                                                        int numberOfScalarComponents)
{
  if (!image || geometry.empty())
  {
    return false;
  }
  ParsedGeometry parsed;
  std::string reason;
  if (!ParseGeometry(geometry, parsed, reason))
  {
    vtkGenericWarningMacro("DeserializeImageGeometry: refused: " << reason);
    return false;
  }
  vtkIdType voxels = 1;
  for (int axis = 0; axis < 3; ++axis)
  {
    voxels *= std::max(0, parsed.Extent[2 * axis + 1] - parsed.Extent[2 * axis] + 1);
  }
  if (allocateScalars)
  {
    if (!IsKnownScalarType(scalarType) || numberOfScalarComponents < 1)
    {
      vtkGenericWarningMacro("DeserializeImageGeometry: refused: scalar type "
                             << scalarType << " with " << numberOfScalarComponents
                             << " components cannot be allocated");
      return false;
    }
    const double bytes =
      double(voxels) * numberOfScalarComponents * vtkDataArray::GetDataTypeSize(scalarType);
    if (double(voxels) * numberOfScalarComponents > double(std::numeric_limits<vtkIdType>::max()) ||
        bytes > double(std::numeric_limits<size_t>::max() / 2))
    {
      vtkGenericWarningMacro("DeserializeImageGeometry: refused: the scalars would not fit "
                             "in memory");
      return false;
    }
  }

  vtkNew<vtkMatrix4x4> imageToWorld;
  imageToWorld->DeepCopy(&parsed.Matrix[0][0]);
  image->SetImageToWorldMatrix(imageToWorld);
  image->SetExtent(parsed.Extent);
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  if (!allocateScalars)
  {
    if (scalars && scalars->GetNumberOfTuples() != voxels)
    {
      image->GetPointData()->SetScalars(nullptr);
    }
    return true;
  }
  vtkSmartPointer<vtkDataArray> allocated;
  allocated.TakeReference(vtkDataArray::CreateDataArray(scalarType));
  allocated->SetNumberOfComponents(numberOfScalarComponents);
  if (voxels > 0 && !allocated->Allocate(voxels * numberOfScalarComponents))
  {
    vtkGenericWarningMacro("DeserializeImageGeometry: the scalars could not be allocated");
    return false;
  }
  allocated->SetNumberOfTuples(voxels);
  if (voxels > 0)
  {
    std::memset(allocated->GetVoidPointer(0), 0,
                size_t(voxels) * size_t(numberOfScalarComponents) *
                  size_t(allocated->GetDataTypeSize()));
  }
  image->GetPointData()->SetScalars(allocated);
  return true;
}

//----------------------------------------------------------------------------
bool vtkSegmentationConverter::DeserializeImageGeometry(std::string geometry,
                                                        vtkMatrix4x4* imageToWorldMatrix,
                                                        int extent[6])
{
  if (!imageToWorldMatrix || !extent || geometry.empty())
  {
    return false;
  }
  ParsedGeometry parsed;
  std::string reason;
  if (!ParseGeometry(geometry, parsed, reason))
  {
    vtkGenericWarningMacro("DeserializeImageGeometry: refused: " << reason);
    return false;
  }
  imageToWorldMatrix->DeepCopy(&parsed.Matrix[0][0]);
  std::copy(parsed.Extent, parsed.Extent + 6, extent);
  return true;
}
