/*
 * Converts the control points of an annotation node to comma-separated text and back. Reading
 * strips and splits each line, checks its fields with ParseNumber and ParseFlag and collects the
 * results, then replaces the node's points in one step after the last line. Writing goes through
 * the points by index and formats coordinates with FormatNumber, so that finite values come back
 * exactly. Both directions return 1 on success, or report an error and return 0, and both need a
 * vtkKivoAnnotationNode as their argument.
 */
#include "vtkKivoAnnotationStorageNode.h"

#include "vtkKivoAnnotationNode.h"
#include "vtkKivoI18N.h"

#include "vtkObjectFactory.h"
#include "vtkStringArray.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoAnnotationStorageNode);

namespace
{
// First field of a point line. Writing puts it out and reading compares with it, case-sensitively,
// so changing it makes existing files unreadable.
const char* const PointRecord = "point";
const int FieldsPerPoint = 6;

// Values of one point line, held apart from the node until the whole file has been accepted.
struct ParsedPoint
{
  double Position[3];
  int Selected;
  int Visible;
};

// Gives one field more than there are commas, keeping empty ones: "point, 1.5,,0" becomes "point",
// "1.5", "" and "0". A trailing comma therefore adds an empty last field, and the field count
// check can notice it.
std::vector<std::string> SplitFields(const std::string& line)
{
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma = line.find(','); comma != std::string::npos; comma = line.find(',', start))
  {
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(line.substr(start));
  // Blanks around a field are removed here because from_chars does not skip leading white space
  // and the callers require the number to fill the field.
  for (std::string& field : fields)
  {
    size_t first = field.find_first_not_of(" \t");
    size_t last = field.find_last_not_of(" \t");
    field = first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
  }
  return fields;
}

// Whole-field numbers only, independent of the process locale.
bool ParseNumber(const std::string& text, double& value)
{
  const char* end = text.data() + text.size();
  // "1.5x" stops at the x, so the end test refuses it; an empty field or "1e999" sets an error
  // code. "inf" and "nan" do parse, and isfinite turns them down.
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Accepts a whole field with the value 0 or 1. "2" parses but is out of range, and "1.0" stops at
// the dot; both give false.
bool ParseFlag(const std::string& text, int& value)
{
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && (value == 0 || value == 1);
}

// Shortest text that reads back as the same double, independent of the process locale.
std::string FormatNumber(double value)
{
  // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so 32
  // are enough. to_chars adds no terminating null, hence the string is built from the start and
  // end pointers.
  std::array<char, 32> buffer;
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoAnnotationStorageNode::CreateNodeInstance()
{
  return vtkKivoAnnotationStorageNode::New();
}

//----------------------------------------------------------------------------
vtkKivoAnnotationStorageNode::vtkKivoAnnotationStorageNode()
{
  this->UseCompression = 0;
  this->SetDefaultWriteFileExtension("acsv");
}

//----------------------------------------------------------------------------
vtkKivoAnnotationStorageNode::~vtkKivoAnnotationStorageNode() = default;

//----------------------------------------------------------------------------
void vtkKivoAnnotationStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
bool vtkKivoAnnotationStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  return vtkKivoAnnotationNode::SafeDownCast(refNode) != nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationStorageNode::InitializeSupportedReadFileTypes()
{
  this->SupportedReadFileTypes->InsertNextValue("Annotation CSV (.acsv)");
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationStorageNode::InitializeSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->InsertNextValue("Annotation CSV (.acsv)");
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoAnnotationNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  // The name is taken as UTF-8 on every platform. Binary mode leaves line ends as they are in the
  // file, and the loop removes a carriage return itself.
  std::ifstream file(std::filesystem::u8path(fullName), std::ios::binary);
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoAnnotationStorageNode", "Reading failed: cannot open ") +
                      fullName);
    return 0;
  }

  // Everything is parsed before the node changes, so a bad line leaves the node as it was.
  std::vector<ParsedPoint> points;
  std::string line;
  // Comment and blank lines are counted too, so the number in a message matches the one a text
  // editor shows.
  for (int lineNumber = 1; std::getline(file, line); ++lineNumber)
  {
    // Removes a UTF-8 byte order mark, which would otherwise sit before the first "#" or "point"
    // and make that line fail.
    if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
      line.erase(0, 3);
    }
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    // The blank test comes first, so line[0] is read only from a line with content. A "#" counts
    // as a comment mark in the first column alone; after a space, the line is parsed as a record.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
    {
      continue;
    }
    std::string where = fullName + vtkKivoTr("vtkKivoAnnotationStorageNode", ", line ") +
                        std::to_string(lineNumber) + ": ";
    std::vector<std::string> fields = SplitFields(line);
    if (static_cast<int>(fields.size()) != FieldsPerPoint)
    {
      this->ReportError(vtkKivoTr("vtkKivoAnnotationStorageNode", "Reading failed: ") + where +
                        vtkKivoTr("vtkKivoAnnotationStorageNode",
                                  "expected 6 fields (point,x,y,z,selected,visible), found ") +
                        std::to_string(fields.size()));
      return 0;
    }
    if (fields[0] != PointRecord)
    {
      this->ReportError(vtkKivoTr("vtkKivoAnnotationStorageNode", "Reading failed: ") + where +
                        vtkKivoTr("vtkKivoAnnotationStorageNode", "unknown record \"") + fields[0] +
                        "\"");
      return 0;
    }
    ParsedPoint point;
    for (int i = 0; i < 3; ++i)
    {
      if (!ParseNumber(fields[1 + i], point.Position[i]))
      {
        this->ReportError(vtkKivoTr("vtkKivoAnnotationStorageNode", "Reading failed: ") + where +
                          vtkKivoTr("vtkKivoAnnotationStorageNode", "not a number: \"") +
                          fields[1 + i] + "\"");
        return 0;
      }
    }
    if (!ParseFlag(fields[4], point.Selected) || !ParseFlag(fields[5], point.Visible))
    {
      this->ReportError(
        vtkKivoTr("vtkKivoAnnotationStorageNode", "Reading failed: ") + where +
        vtkKivoTr("vtkKivoAnnotationStorageNode", "the selected and visible flags must be 0 or 1"));
      return 0;
    }
    points.push_back(point);
  }
  // getline stops both at the end of the file and on a read error. A normal end does not set bad,
  // so this test keeps a partly read file from replacing the node's points.
  if (file.bad())
  {
    this->ReportError(vtkKivoTr("vtkKivoAnnotationStorageNode", "Reading failed: cannot read ") +
                      fullName);
    return 0;
  }

  // From here on nothing is refused. The points are added in file order, so indices follow the
  // lines, and a file with no point lines leaves the node empty and still counts as a success.
  int wasModifying = node->StartModify();
  node->RemoveAllControlPoints();
  for (const ParsedPoint& point : points)
  {
    node->AddControlPoint(point.Position, point.Selected, point.Visible);
  }
  node->EndModify(wasModifying);
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoAnnotationNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  // Opening empties an existing file. Binary mode keeps "\n" as the line end on every platform.
  std::ofstream file(std::filesystem::u8path(fullName), std::ios::binary | std::ios::trunc);
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoAnnotationStorageNode", "Writing failed: cannot open ") +
                      fullName);
    return 0;
  }
  file << "# Annotation control points\n";
  file << "# columns = point,x,y,z,selected,visible\n";
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    const double* position = node->GetControlPointCoordinates(i);
    // Any nonzero flag is written as 1, because ParseFlag refuses other values. A visible,
    // unselected point at (1.5, -20, 0.1) gives "point,1.5,-20,0.1,0,1".
    file << PointRecord << "," << FormatNumber(position[0]) << "," << FormatNumber(position[1])
         << "," << FormatNumber(position[2]) << "," << (node->GetControlPointSelected(i) ? 1 : 0)
         << "," << (node->GetControlPointVisible(i) ? 1 : 0) << "\n";
  }
  // Closing flushes the buffer, so a full disk may show up only now. Stream errors persist, so the
  // single test below covers the earlier writes as well.
  file.close();
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoAnnotationStorageNode", "Writing failed: cannot write ") +
                      fullName);
    return 0;
  }
  return 1;
}
