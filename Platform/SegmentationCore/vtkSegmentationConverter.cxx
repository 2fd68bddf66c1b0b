/*
 * Finds the ways to convert one segmentation representation into another and keeps the parameters
 * that steer the rules. The constructor takes its rules from the factory and gives them all one
 * shared parameter list. Conversion queries treat the rules as edges between representation names,
 * search for every chain without a repeated representation, and return the chains as sorted paths.
 * The parameters for a chosen path can then be collected, edited and handed back. Image geometry
 * travels as text too: it is written as a matrix and an extent, and read back through one strict
 * parser before any output is touched.
 */
#include "vtkSegmentationConverter.h"

#include "vtkOrientedImageData.h"
#include "vtkSegmentationConversionParameters.h"
#include "vtkSegmentationConversionPath.h"
#include "vtkSegmentationConversionPaths.h"
#include "vtkSegmentationConverterFactory.h"
#include "vtkSegmentationConverterRule.h"

#include "vtkDataArray.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"

#include <algorithm>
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
// Sixteen matrix values followed by six extent values.
constexpr int GeometryFieldCount = 22;

/// A geometry read from text and checked, not yet applied to anything.
struct ParsedGeometry
{
  // Indexed [row][column] without gaps, so the address of the first element can be passed on as
  // sixteen values in row order.
  double Matrix[4][4];
  // Lowest and highest index per axis, both inclusive: axis a uses entries 2a and 2a + 1.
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
  // For "  12 " the first kept character is at 2 and the last at 3, so the length is 3 - 2 + 1 =
  // 2.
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
  // from_chars does not accept a leading plus sign, so it is stepped over: "+5" reads as 5.
  if (*begin == '+')
  {
    ++begin;
  }
  auto result = std::from_chars(begin, end, value);
  // Both tests are needed. "1.5x" parses without an error but stops before the end, and a number
  // too large for T reports an error. Read as an integer, "3.0" stops at the point and is refused.
  return result.ec == std::errc() && result.ptr == end;
}

/// Parses and checks the text; false with a reason when it is not a usable geometry.
bool ParseGeometry(const std::string& geometry, ParsedGeometry& parsed, std::string& reason)
{
  std::vector<std::string> fields;
  size_t start = 0;
  // The start may equal the size: after "1;2;" it is 4, the remaining text is empty, and the loop
  // ends with two fields. "1;2" gives the same two, so the closing separator is optional.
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
    // Empty fields are kept, so "1;;2" counts as three and the empty one fails later as a number
    // instead of shifting its neighbours.
    fields.push_back(geometry.substr(start, separator - start));
    start = separator + 1;
  }
  // Checked before the loops below, which index the fields without further bounds tests.
  if (fields.size() != GeometryFieldCount)
  {
    reason = "expected " + std::to_string(GeometryFieldCount) + " fields, found " +
             std::to_string(fields.size());
    return false;
  }
  for (int i = 0; i < 16; ++i)
  {
    double value = 0;
    // from_chars also reads "inf" and "nan", hence the separate test for a finite value.
    if (!ParseNumber(fields[size_t(i)], value) || !std::isfinite(value))
    {
      reason = "matrix value " + std::to_string(i + 1) + " is not a finite number";
      return false;
    }
    // Row by row: value 7 goes to row 1, column 3.
    parsed.Matrix[i / 4][i % 4] = value;
  }
  // Only this last row makes the matrix affine. The comparison is exact.
  if (parsed.Matrix[3][0] != 0 || parsed.Matrix[3][1] != 0 || parsed.Matrix[3][2] != 0 ||
      parsed.Matrix[3][3] != 1)
  {
    reason = "the last matrix row is not 0 0 0 1";
    return false;
  }
  // Holds the matrix transposed, so that each voxel axis lies contiguous for Norm; the determinant
  // is the same either way. The translation in the fourth column plays no part.
  double columns[3][3];
  for (int column = 0; column < 3; ++column)
  {
    for (int row = 0; row < 3; ++row)
    {
      columns[column][row] = parsed.Matrix[row][column];
    }
    const double length = vtkMath::Norm(columns[column]);
    // Finite components can still give an infinite length, because their squares may overflow.
    if (!std::isfinite(length) || length == 0)
    {
      reason = "voxel axis " + std::to_string(column) + " has zero spacing";
      return false;
    }
  }
  // Axes that lie in one plane map no volume and cannot be inverted.
  const double volume = std::fabs(vtkMath::Determinant3x3(columns));
  // Dividing out the axis lengths makes the test independent of spacing. Three perpendicular axes
  // of length 0.001 have volume 1e-9 and scale 1e-9, a ratio of 1, and pass as well as axes of
  // length 1.
  const double scale =
    vtkMath::Norm(columns[0]) * vtkMath::Norm(columns[1]) * vtkMath::Norm(columns[2]);
  // Written as a negated "greater than" so that a NaN from overflowing products is refused too.
  if (!(volume > 1e-12 * scale))
  {
    reason = "the voxel axes span no volume";
    return false;
  }
  for (int i = 0; i < 6; ++i)
  {
    long long value = 0;
    // Read in a wider type and compared with the int limits, so narrowing below cannot change the
    // value.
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
    // Both ends are inclusive: 0 to 9 spans 10 voxels, and 5 to 4 spans 0, which is an empty axis.
    const double span = double(parsed.Extent[2 * axis + 1]) - parsed.Extent[2 * axis] + 1;
    // Remembered apart from the product, since two negative spans would multiply to a positive
    // count. An empty extent is accepted.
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

// Admits numeric types stored in whole bytes, which DeserializeImageGeometry can measure with
// GetDataTypeSize and clear bytewise. Others, such as bit or string arrays, are turned away.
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
  using Chain = std::vector<vtkSegmentationConverterRule*>;

  /// Extends \a chain by every rule leaving \a current for a representation not yet passed,
  /// collecting the chains that reach \a target.
  void Search(const std::string& current, const std::string& target, std::set<std::string>& passed,
              Chain& chain, std::vector<Chain>& found)
  {
    // Depth-first search with backtracking. With rules A to B, B to C and A to C in that order, a
    // search from A to C finds the chain of two first, then the direct one. Since no
    // representation is passed twice, the depth is bounded and loops of rules end.
    for (const auto& rule : this->Rules)
    {
      const std::string next = rule->GetTargetRepresentationName();
      // The passed set holds the representations of the current chain, including the start, so a
      // rule leading back to one of them is skipped.
      if (current != rule->GetSourceRepresentationName() || passed.count(next))
      {
        continue;
      }
      chain.push_back(rule);
      if (next == target)
      {
        // Stores a copy, because the working chain goes on changing. The target ends the chain and
        // is not marked as passed, which leaves it reachable by other chains.
        found.push_back(chain);
      }
      else
      {
        // Marked only for the recursion and released after it: another chain may go through the
        // same representation.
        passed.insert(next);
        this->Search(next, target, passed, chain, found);
        passed.erase(next);
      }
      // Undoes the push above, so each rule in the loop starts from the same chain.
      chain.pop_back();
    }
  }

  vtkSegmentationConverterFactory::RuleList Rules;
  // The constructor hands this very object to the rules, so later changes must alter its content
  // and not replace the object.
  vtkNew<vtkSegmentationConversionParameters> Parameters;
};

//----------------------------------------------------------------------------
vtkSegmentationConverter::vtkSegmentationConverter()
  : Internals(new vtkInternals)
{
  vtkSegmentationConverterFactory::GetInstance()->CopyConverterRules(this->Internals->Rules);
  for (const auto& rule : this->Internals->Rules)
  {
    // Every rule gets the same list, so a value set later on the converter lands in the object
    // that each rule was given.
    rule->SetConversionParameters(this->Internals->Parameters);
    rule->GetRuleConversionParameters(this->Internals->Parameters);
  }
}

//----------------------------------------------------------------------------
vtkSegmentationConverter::~vtkSegmentationConverter() = default;

//----------------------------------------------------------------------------
void vtkSegmentationConverter::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Rules:\n";
  for (const auto& rule : this->Internals->Rules)
  {
    os << indent.GetNextIndent() << rule->GetName() << ": " << rule->GetSourceRepresentationName()
       << " -> " << rule->GetTargetRepresentationName() << " (cost " << rule->GetConversionCost()
       << ")\n";
  }
  os << indent << "ConversionParameters:\n";
  vtkSegmentationConversionParameters* parameters = this->Internals->Parameters;
  for (int i = 0; i < parameters->GetNumberOfParameters(); ++i)
  {
    os << indent.GetNextIndent() << parameters->GetName(i) << " = " << parameters->GetValue(i)
       << " (" << parameters->GetDescription(i) << ")\n";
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
  return this->Internals->Parameters->GetValue(name);
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::SetConversionParameter(const std::string& name,
                                                      const std::string& value,
                                                      const std::string& description)
{
  vtkSegmentationConversionParameters* parameters = this->Internals->Parameters;
  // SetParameter returns nothing, so a moved modification time is what shows that something
  // changed. The converter then marks itself modified as well.
  const vtkMTimeType before = parameters->GetMTime();
  parameters->SetParameter(name, value, description);
  if (parameters->GetMTime() != before)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
std::string vtkSegmentationConverter::GetConversionParameterDescription(const std::string& name)
{
  return this->Internals->Parameters->GetDescription(name);
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::GetConversionParameterNames(std::vector<std::string>& names)
{
  names.clear();
  vtkSegmentationConversionParameters* parameters = this->Internals->Parameters;
  for (int i = 0; i < parameters->GetNumberOfParameters(); ++i)
  {
    names.push_back(parameters->GetName(i));
  }
  // Alphabetical, so a position in this result is not an index into the parameter list.
  std::sort(names.begin(), names.end());
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::GetConversionParameters(
  vtkSegmentationConversionParameters* parameters)
{
  if (parameters)
  {
    parameters->DeepCopy(this->Internals->Parameters);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::SetConversionParameters(
  vtkSegmentationConversionParameters* parameters)
{
  if (!parameters)
  {
    return;
  }
  vtkSegmentationConversionParameters* own = this->Internals->Parameters;
  const vtkMTimeType before = own->GetMTime();
  // Merges instead of replacing: parameters held here but absent from the given list stay, and an
  // empty description keeps the present one.
  for (int i = 0; i < parameters->GetNumberOfParameters(); ++i)
  {
    own->SetParameter(parameters->GetName(i), parameters->GetValue(i),
                      parameters->GetDescription(i));
  }
  if (own->GetMTime() != before)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::DeepCopy(vtkSegmentationConverter* source)
{
  if (!source || source == this)
  {
    return;
  }
  vtkSegmentationConversionParameters* own = this->Internals->Parameters;
  const vtkMTimeType before = own->GetMTime();
  // Replaces the whole parameter list, unlike SetConversionParameters. The rules are not copied;
  // each converter keeps those it got at construction.
  own->DeepCopy(source->Internals->Parameters);
  if (own->GetMTime() != before)
  {
    this->Modified();
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::GetAvailableRepresentationNames(std::set<std::string>& names)
{
  names.clear();
  for (const auto& rule : this->Internals->Rules)
  {
    names.insert(rule->GetSourceRepresentationName());
    names.insert(rule->GetTargetRepresentationName());
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::GetAvailableRepresentationNames(vtkStringArray* names)
{
  if (!names)
  {
    return;
  }
  std::set<std::string> available;
  this->GetAvailableRepresentationNames(available);
  // Drops earlier content first. The names then arrive without duplicates and in sorted order, as
  // the set provides them.
  names->Initialize();
  for (const std::string& name : available)
  {
    names->InsertNextValue(name);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::GetPossibleConversions(const std::string& sourceRepresentationName,
                                                      const std::string& targetRepresentationName,
                                                      vtkSegmentationConversionPaths* paths)
{
  if (!paths)
  {
    return;
  }
  // Cleared before the equality test, so asking for a conversion to the same representation gives
  // an empty list and not an earlier result.
  paths->RemoveAllPaths();
  if (sourceRepresentationName == targetRepresentationName)
  {
    return;
  }
  // The source counts as passed from the start, which keeps chains from returning to it.
  std::set<std::string> passed{ sourceRepresentationName };
  vtkInternals::Chain chain;
  std::vector<vtkInternals::Chain> found;
  this->Internals->Search(sourceRepresentationName, targetRepresentationName, passed, chain, found);
  std::vector<vtkSmartPointer<vtkSegmentationConversionPath>> sorted;
  for (const auto& rules : found)
  {
    auto path = vtkSmartPointer<vtkSegmentationConversionPath>::New();
    for (vtkSegmentationConverterRule* rule : rules)
    {
      path->AddRule(rule);
    }
    sorted.push_back(path);
  }
  // Lower cost comes first, and fewer rules break a tie: of two paths costing 500, the one with
  // one rule precedes the one with two. Paths equal in both keep the order in which the search
  // found them.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](vtkSegmentationConversionPath* a, vtkSegmentationConversionPath* b)
                   {
                     return a->GetCost() != b->GetCost()
                              ? a->GetCost() < b->GetCost()
                              : a->GetNumberOfRules() < b->GetNumberOfRules();
                   });
  for (const auto& path : sorted)
  {
    paths->AddPath(path);
  }
}

//----------------------------------------------------------------------------
void vtkSegmentationConverter::GetConversionParametersForPath(
  vtkSegmentationConversionParameters* parameters, vtkSegmentationConversionPath* path)
{
  if (!parameters)
  {
    return;
  }
  // Any earlier content goes, so a null path leaves the list empty.
  parameters->RemoveAllParameters();
  vtkSegmentationConversionParameters* own = this->Internals->Parameters;
  for (int i = 0; path && i < path->GetNumberOfRules(); ++i)
  {
    vtkSegmentationConverterRule::ConversionParameterMap defaults;
    path->GetRule(i)->GetRuleConversionParameters(defaults);
    for (const auto& parameter : defaults)
    {
      const std::string& name = parameter.first;
      // When several rules of the path use the same parameter, the first one met decides and it is
      // listed once.
      if (parameters->GetIndexFromName(name) >= 0)
      {
        continue;
      }
      const bool held = own->GetIndexFromName(name) >= 0;
      // What the converter holds now takes precedence. The rule's default, a pair of value and
      // description, is used only for a name the converter lacks.
      parameters->SetParameter(name, held ? own->GetValue(name) : parameter.second.first,
                               held ? own->GetDescription(name) : parameter.second.second);
    }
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
  // Other locales may write a decimal comma or group digits, which ParseNumber would not read
  // back.
  text.imbue(std::locale::classic());
  // Seventeen significant digits are enough to restore any double exactly.
  text.precision(17);
  for (int row = 0; row < 4; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      // Row by row with a separator after every value, the order ParseGeometry expects. The first
      // row of an identity matrix becomes "1;0;0;0;".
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
  // A null image or empty text fails quietly, while text that does not parse also raises a warning
  // with the reason.
  if (!image || geometry.empty())
  {
    return false;
  }
  // Parsing goes into a local, so refused text leaves the image as it was.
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
    // Multiplied as doubles, so the size can be compared with the limits without integer overflow.
    // For 512 x 512 x 300 voxels with one component of two bytes it is 157,286,400.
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
    // Without allocation, present scalars survive only if their tuple count matches the new
    // extent. An array of 1000 tuples is kept for any extent of 1000 voxels, whatever its shape.
    if (scalars && scalars->GetNumberOfTuples() != voxels)
    {
      image->GetPointData()->SetScalars(nullptr);
    }
    return true;
  }
  vtkSmartPointer<vtkDataArray> allocated;
  // CreateDataArray returns an object the caller already owns. TakeReference adopts that
  // reference, where a plain assignment would add a second one and leak the array.
  allocated.TakeReference(vtkDataArray::CreateDataArray(scalarType));
  allocated->SetNumberOfComponents(numberOfScalarComponents);
  // Allocate counts values, not tuples, hence the factor. An extent without voxels skips this and
  // gets an array of zero tuples.
  if (voxels > 0 && !allocated->Allocate(voxels * numberOfScalarComponents))
  {
    vtkGenericWarningMacro("DeserializeImageGeometry: the scalars could not be allocated");
    return false;
  }
  allocated->SetNumberOfTuples(voxels);
  if (voxels > 0)
  {
    // The new memory has no defined content. All-zero bytes mean 0 for each type that
    // IsKnownScalarType admits.
    std::memset(allocated->GetVoidPointer(0), 0,
                size_t(voxels) * size_t(numberOfScalarComponents) *
                  size_t(allocated->GetDataTypeSize()));
  }
  // The image takes its own reference, so the array outlives the local pointer.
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
  // Both outputs are written only after the whole text has passed, so on a false return they keep
  // their former values.
  imageToWorldMatrix->DeepCopy(&parsed.Matrix[0][0]);
  std::copy(parsed.Extent, parsed.Extent + 6, extent);
  return true;
}
