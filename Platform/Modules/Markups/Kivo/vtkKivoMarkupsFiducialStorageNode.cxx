/*
 * Converts control points to and from delimited text, one record per point, for whole files and
 * for single points. On reading, RecordReader splits the text into fields, RecordToPoint maps them
 * through a column list to a point, and ReadDataInternal hands the finished list to the node in
 * one call, so a bad record stops the read before the node is changed. Writing goes the other way
 * through PointLine and FieldText. Both directions share the Column order, ToSystem and
 * FieldDelimiterCharacters, so a change to one side needs its counterpart on the other.
 */
#include "vtkKivoMarkupsFiducialStorageNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkObjectFactory.h"
#include "vtkStringArray.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkKivoMarkupsFiducialStorageNode);

namespace
{
using Node = vtkKivoMarkupsNode;

// The values index ColumnNames and the array in PointLine, so all three must keep the same order.
// X, Y and Z must stay consecutive because column - ColumnX is used as the position index, and
// ColumnCount must stay last because it ends the loops.
enum Column
{
  ColumnSkipped = -1,
  ColumnID = 0,
  ColumnX,
  ColumnY,
  ColumnZ,
  ColumnVisible,
  ColumnSelected,
  ColumnLocked,
  ColumnLabel,
  ColumnDescription,
  ColumnAssociatedNodeID,
  ColumnPositionStatus,
  ColumnCount
};

const char* const ColumnNames[] = { "id",
                                    "x",
                                    "y",
                                    "z",
                                    "visible",
                                    "selected",
                                    "locked",
                                    "label",
                                    "description",
                                    "associatedNodeID",
                                    "positionStatus" };

std::vector<int> DefaultColumns()
{
  std::vector<int> columns;
  for (int column = ColumnID; column < ColumnCount; ++column)
  {
    columns.push_back(column);
  }
  return columns;
}

std::string Trimmed(const std::string& text)
{
  // Only spaces and tabs are stripped, not line breaks. For "  a b " the start is 2 and the last
  // character kept is at 4, which gives the length 3 and the text "a b".
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos)
  {
    return std::string();
  }
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string Lowercase(std::string text)
{
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // the bytes of non-ASCII UTF-8 text can have where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Matches without regard to case or outer blanks, after turning a short form into its full name: "
// Vis" becomes "vis", then "visible", and yields ColumnVisible. An unknown name is no error; it
// gives ColumnSkipped, so files with extra columns still read.
int ColumnOfName(const std::string& name)
{
  const std::string lower = Lowercase(Trimmed(name));
  static const char* const aliases[][2] = {
    { "vis", "visible" }, { "sel", "selected" }, { "lock", "locked" }, { "desc", "description" }
  };
  std::string canonical = lower;
  for (const auto& alias : aliases)
  {
    if (lower == alias[0])
    {
      canonical = alias[1];
    }
  }
  for (int column = ColumnID; column < ColumnCount; ++column)
  {
    if (canonical == Lowercase(ColumnNames[column]))
    {
      return column;
    }
  }
  return ColumnSkipped;
}

/// Reads CSV records: quoted fields may hold delimiters, doubled quotes and line breaks.
class RecordReader
{
public:
  enum Result
  {
    Record,
    Comment,
    End,
    Malformed
  };

  // Text is kept by reference, so the string passed in must outlive the reader; the delimiters are
  // copied. Each character of the delimiters separates fields by itself.
  RecordReader(const std::string& text, const std::string& delimiters)
    : Text(text)
    , Delimiters(delimiters)
  {
  }

  /// The next record (or comment line, whose text after "#" is the one field); the line it
  /// starts on.
  Result Next(std::vector<std::string>& fields, size_t& line)
  {
    const size_t size = this->Text.size();
    fields.clear();
    // Blank lines before a record are passed over but still counted, so the line numbers in
    // messages match the file.
    while (this->Position < size &&
           (this->Text[this->Position] == '\n' || this->Text[this->Position] == '\r'))
    {
      this->EndOfLine();
    }
    if (this->Position >= size)
    {
      return End;
    }
    // Taken before any field is read, so a record whose quoted field spans several lines is
    // reported by its first line.
    line = this->Line;
    // A "#" marks a comment only as the very first character of a record. A quoted first field
    // such as "#1" starts with the quote instead and is read as data.
    if (this->Comments && this->Text[this->Position] == '#')
    {
      const size_t end = this->Text.find_first_of("\r\n", this->Position);
      fields.push_back(this->Text.substr(this->Position + 1, end == std::string::npos
                                                               ? std::string::npos
                                                               : end - this->Position - 1));
      // Stops at the line end without stepping over it; the loop at the start of the next call
      // does that and counts the line.
      this->Position = end == std::string::npos ? size : end;
      return Comment;
    }
    // One field per turn. After a delimiter the loop runs again even at the end of the text, so
    // "a," gives two fields, "a" and an empty one.
    while (true)
    {
      std::string field;
      if (this->Position < size && this->Text[this->Position] == '"')
      {
        ++this->Position;
        bool closed = false;
        while (this->Position < size)
        {
          const char c = this->Text[this->Position];
          if (c == '"')
          {
            // Two quotes in a row stand for one quote inside the field, so this test must come
            // before the one quote is taken as the closing one.
            if (this->Position + 1 < size && this->Text[this->Position + 1] == '"')
            {
              field += '"';
              this->Position += 2;
              continue;
            }
            closed = true;
            ++this->Position;
            break;
          }
          // Line breaks inside quotes bypass EndOfLine, so they are counted here to keep later
          // line numbers right.
          if (c == '\n')
          {
            ++this->Line;
          }
          field += c;
          ++this->Position;
        }
        if (!closed)
        {
          this->Error = "a quoted field is not closed";
          return Malformed;
        }
        // After the closing quote only a delimiter, a line end or the end of the text may follow;
        // "ab"c is rejected rather than joined to abc.
        if (this->Position < size && !this->IsDelimiter(this->Text[this->Position]) &&
            this->Text[this->Position] != '\n' && this->Text[this->Position] != '\r')
        {
          this->Error = "text follows a closing quote";
          return Malformed;
        }
      }
      else
      {
        while (this->Position < size && !this->IsDelimiter(this->Text[this->Position]) &&
               this->Text[this->Position] != '\n' && this->Text[this->Position] != '\r')
        {
          if (this->Text[this->Position] == '"')
          {
            this->Error = "a double quote inside a field that is not quoted";
            return Malformed;
          }
          field += this->Text[this->Position++];
        }
      }
      fields.push_back(std::move(field));
      if (this->Position < size && this->IsDelimiter(this->Text[this->Position]))
      {
        ++this->Position;
        continue;
      }
      // At the end of the text there is no line end to step over, so a last line without one is
      // still a full record.
      if (this->Position < size)
      {
        this->EndOfLine();
      }
      return Record;
    }
  }

  // Set to false when the text is known to be a point, so that a leading "#" belongs to the first
  // field.
  bool Comments = true;
  std::string Error;

private:
  bool IsDelimiter(char c) const { return this->Delimiters.find(c) != std::string::npos; }

  /// Steps over one line end ("\n", "\r\n" or "\r").
  void EndOfLine()
  {
    // "\r\n" is consumed as one line end, so it raises the line number by one and not by two.
    if (this->Text[this->Position] == '\r')
    {
      ++this->Position;
      if (this->Position < this->Text.size() && this->Text[this->Position] == '\n')
      {
        ++this->Position;
      }
    }
    else
    {
      ++this->Position;
    }
    ++this->Line;
  }

  const std::string& Text;
  std::string Delimiters;
  size_t Position = 0;
  size_t Line = 1;
};

// Returns false for anything other than 1, 0, true or false, an empty field included, and then
// leaves value as it was.
bool ParseFlag(const std::string& text, bool& value)
{
  const std::string trimmed = Lowercase(Trimmed(text));
  if (trimmed == "1" || trimmed == "true")
  {
    value = true;
    return true;
  }
  if (trimmed == "0" || trimmed == "false")
  {
    value = false;
    return true;
  }
  return false;
}

// Changes the signs of x and y for LPS and does nothing for other systems. The operation is its
// own inverse, so reading and writing share it: (10, -5, 3) becomes (-10, 5, 3), and a second call
// restores it.
void ToSystem(double position[3], int coordinateSystem)
{
  // Zero stays +0 both ways: the JSON parser reads "-0" as the integer 0.
  if (coordinateSystem == vtkKivoMarkupsStorageNode::CoordinateSystemLPS)
  {
    position[0] = position[0] != 0.0 ? -position[0] : 0.0;
    position[1] = position[1] != 0.0 ? -position[1] : 0.0;
  }
}

/// One point from the fields of a record; the error says which field did not read.
bool RecordToPoint(const std::vector<std::string>& fields, const std::vector<int>& columns,
                   int coordinateSystem, Node::ControlPointData& point, std::string& error)
{
  // Surplus fields are an error, but a short record is accepted as long as x, y and z are present;
  // the fields it leaves out keep the defaults of ControlPointData.
  if (fields.size() > columns.size())
  {
    error = std::to_string(fields.size()) + " fields, more than the " +
            std::to_string(columns.size()) + " columns";
    return false;
  }
  bool has[3] = { false, false, false };
  for (size_t i = 0; i < fields.size(); ++i)
  {
    const std::string& field = fields[i];
    const int column = columns[i];
    // ColumnSkipped is -1 and no valid index into ColumnNames, hence the empty name; fields of
    // such columns fall through to the default case and are dropped.
    const char* name = column >= 0 ? ColumnNames[column] : "";
    switch (column)
    {
      case ColumnX:
      case ColumnY:
      case ColumnZ:
        // The subtraction turns the column into an axis: ColumnX gives 0 and ColumnZ gives 2. The
        // has flags use the same index to show later which coordinates were read.
        if (!vtkKivoMarkupsStorageNode::StringToNumber(field, point.Position[column - ColumnX]))
        {
          error = std::string(name) + " is not a finite number: \"" + field + "\"";
          return false;
        }
        has[column - ColumnX] = true;
        break;
      case ColumnVisible:
      case ColumnSelected:
      case ColumnLocked:
      {
        bool flag = false;
        if (!ParseFlag(field, flag))
        {
          error = std::string(name) + " is neither 0 nor 1: \"" + field + "\"";
          return false;
        }
        (column == ColumnVisible ? point.Visibility
                                 : (column == ColumnSelected ? point.Selected : point.Locked)) =
          flag;
        break;
      }
      case ColumnID:
        point.ID = field;
        break;
      case ColumnLabel:
        point.Label = field;
        break;
      case ColumnDescription:
        point.Description = field;
        break;
      case ColumnAssociatedNodeID:
        point.AssociatedNodeID = field;
        break;
      case ColumnPositionStatus:
      {
        const std::string status = Trimmed(field);
        // An empty status counts as defined, while a status that is present but not recognized
        // comes back negative and fails the record.
        point.PositionStatus = status.empty() ? Node::PositionDefined
                                              : Node::GetPositionStatusFromString(status.c_str());
        if (point.PositionStatus < 0)
        {
          error = "unknown position status \"" + field + "\"";
          return false;
        }
        break;
      }
      default:
        break;
    }
  }
  if (!has[0] || !has[1] || !has[2])
  {
    error = "x, y and z are needed";
    return false;
  }
  // Converted once, after all fields are in, because the column list may name x, y and z in any
  // order.
  ToSystem(point.Position, coordinateSystem);
  return true;
}

/// A field as it stands in a line: quoted when it would otherwise not read back.
std::string FieldText(const std::string& value, const std::string& delimiters, bool first)
{
  // Every delimiter forces quotes, not only the one used for writing, because the reader splits at
  // each of them. A leading "#" matters only in the first field, where it would turn the line into
  // a comment. The value say "hi" is written as "say ""hi""".
  bool quote = value.find_first_of(delimiters + "\"\r\n") != std::string::npos ||
               (first && !value.empty() && value[0] == '#');
  if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                         value.back() == '\t'))
  {
    quote = true;
  }
  if (!quote)
  {
    return value;
  }
  std::string text = "\"";
  for (char c : value)
  {
    text += c;
    if (c == '"')
    {
      text += '"';
    }
  }
  return text + "\"";
}

std::string PointLine(const Node::ControlPointData& source, int coordinateSystem,
                      const std::string& delimiters)
{
  // Works on a copy, so the conversion leaves the caller's point unchanged.
  double position[3] = { source.Position[0], source.Position[1], source.Position[2] };
  ToSystem(position, coordinateSystem);
  // Listed in the order of Column; the loop below picks each entry by that index, and
  // DefaultColumns reads the line back in the same order.
  const std::string fields[ColumnCount] = {
    source.ID,
    vtkKivoMarkupsStorageNode::NumberToString(position[0]),
    vtkKivoMarkupsStorageNode::NumberToString(position[1]),
    vtkKivoMarkupsStorageNode::NumberToString(position[2]),
    source.Visibility ? "1" : "0",
    source.Selected ? "1" : "0",
    source.Locked ? "1" : "0",
    source.Label,
    source.Description,
    source.AssociatedNodeID,
    Node::GetPositionStatusAsString(source.PositionStatus),
  };
  std::string line;
  for (int column = ColumnID; column < ColumnCount; ++column)
  {
    if (column > ColumnID)
    {
      // Writing uses only the first delimiter character. Indexing it relies on the set not being
      // empty, which SetFieldDelimiterCharacters ensures by refusing an empty string.
      line += delimiters[0];
    }
    line += FieldText(fields[column], delimiters, column == ColumnID);
  }
  return line;
}

/// Line number of a byte offset, for messages.
size_t LineOfOffset(const std::string& text, size_t offset)
{
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoMarkupsFiducialStorageNode::vtkKivoMarkupsFiducialStorageNode()
  : FieldDelimiterCharacters(",")
{
  this->SetDefaultWriteFileExtension("fcsv");
}

vtkKivoMarkupsFiducialStorageNode::~vtkKivoMarkupsFiducialStorageNode() = default;

void vtkKivoMarkupsFiducialStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "FieldDelimiterCharacters: \"" << this->FieldDelimiterCharacters << "\"\n";
}

vtkKivoNode* vtkKivoMarkupsFiducialStorageNode::CreateNodeInstance()
{
  return vtkKivoMarkupsFiducialStorageNode::New();
}

void vtkKivoMarkupsFiducialStorageNode::InitializeSupportedReadFileTypes()
{
  this->SupportedReadFileTypes->InsertNextValue("Markups Fiducial CSV (*.fcsv)");
}

void vtkKivoMarkupsFiducialStorageNode::InitializeSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->InsertNextValue("Markups Fiducial CSV (*.fcsv)");
}

// Returns the superclass's extension only if the file name really ends in it, ignoring the case of
// the name, and an empty string otherwise. A null fileName falls back to the node's own FileName;
// with no name at all the superclass's answer is passed on unchecked.
std::string vtkKivoMarkupsFiducialStorageNode::GetSupportedFileExtension(const char* fileName,
                                                                         bool includeReadable,
                                                                         bool includeWriteable)
{
  const std::string name = fileName ? fileName : (this->FileName ? this->FileName : "");
  const std::string extension =
    this->Superclass::GetSupportedFileExtension(fileName, includeReadable, includeWriteable);
  if (name.empty())
  {
    return extension;
  }
  const std::string lower = Lowercase(name);
  const bool matches =
    !extension.empty() && lower.size() >= extension.size() &&
    lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0;
  return matches ? extension : std::string();
}

void vtkKivoMarkupsFiducialStorageNode::SetFieldDelimiterCharacters(const char* characters)
{
  const std::string text = characters ? characters : "";
  // Quotes and line breaks have a fixed meaning to RecordReader and cannot also separate fields. A
  // refused set, null included, leaves the previous one in force.
  if (text.empty() || text.find_first_of("\"\r\n") != std::string::npos)
  {
    vtkWarningMacro("SetFieldDelimiterCharacters: \"" << text << "\" cannot separate fields");
    return;
  }
  if (text != this->FieldDelimiterCharacters)
  {
    this->FieldDelimiterCharacters = text;
    this->Modified();
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoMarkupsFiducialStorageNode::GetPointAsString(vtkKivoMarkupsNode* node,
                                                                int pointIndex)
{
  if (!node || pointIndex < 0 || pointIndex >= node->GetNumberOfControlPoints())
  {
    vtkWarningMacro("GetPointAsString: no control point " << pointIndex);
    return std::string();
  }
  Node::ControlPointData point;
  point.ID = node->GetNthControlPointID(pointIndex);
  point.Label = node->GetNthControlPointLabel(pointIndex);
  point.Description = node->GetNthControlPointDescription(pointIndex);
  point.AssociatedNodeID = node->GetNthControlPointAssociatedNodeID(pointIndex);
  node->GetNthControlPointPosition(pointIndex, point.Position);
  point.Selected = node->GetNthControlPointSelected(pointIndex);
  point.Locked = node->GetNthControlPointLocked(pointIndex);
  point.Visibility = node->GetNthControlPointVisibility(pointIndex);
  point.PositionStatus = node->GetNthControlPointPositionStatus(pointIndex);
  return PointLine(point, this->CoordinateSystem, this->FieldDelimiterCharacters);
}

// An index equal to the number of points appends, a smaller one overwrites that point. The text is
// parsed and checked completely before the node is touched, so a line that does not read changes
// nothing. The ID field is parsed but not passed on to the node.
bool vtkKivoMarkupsFiducialStorageNode::SetPointFromString(vtkKivoMarkupsNode* node, int pointIndex,
                                                           const char* line)
{
  const int count = node ? node->GetNumberOfControlPoints() : 0;
  if (!node || !line || pointIndex < 0 || pointIndex > count)
  {
    vtkWarningMacro("SetPointFromString: no control point " << pointIndex << " to fill");
    return false;
  }
  const std::string text = line;
  if (!IsValidUTF8(text))
  {
    vtkWarningMacro("SetPointFromString: the line is not valid UTF-8");
    return false;
  }
  RecordReader reader(text, this->FieldDelimiterCharacters);
  reader.Comments = false;
  std::vector<std::string> fields;
  size_t lineNumber = 0;
  Node::ControlPointData point;
  std::string error;
  // Empty or blank text gives End with no reader error, hence the "no point" message.
  if (reader.Next(fields, lineNumber) != RecordReader::Record)
  {
    error = reader.Error.empty() ? "no point" : reader.Error;
  }
  else if (RecordToPoint(fields, DefaultColumns(), this->CoordinateSystem, point, error) &&
           reader.Next(fields, lineNumber) != RecordReader::End)
  {
    error = "more than one point";
  }
  if (!error.empty())
  {
    vtkWarningMacro("SetPointFromString: \"" << text << "\" does not read: " << error);
    return false;
  }
  const bool append = pointIndex == count;
  const int maximum = node->GetMaximumNumberOfControlPoints();
  // Both limits concern appending only; overwriting an existing point stays possible in a full or
  // fixed node. A negative maximum means no limit.
  if (append && (node->GetFixedNumberOfControlPoints() || (maximum >= 0 && count >= maximum)))
  {
    vtkWarningMacro("SetPointFromString: the node takes no further point");
    return false;
  }
  int wasModifying = node->StartModify();
  int n = pointIndex;
  if (append)
  {
    n = node->AddControlPoint(vtkVector3d(point.Position[0], point.Position[1], point.Position[2]),
                              point.Label);
  }
  // A negative index means that no point was added. The setters are then skipped, but EndModify
  // must still run with the value StartModify returned, so there is no early return here.
  if (n >= 0)
  {
    node->SetNthControlPointLabel(n, point.Label);
    node->SetNthControlPointDescription(n, point.Description);
    node->SetNthControlPointAssociatedNodeID(n, point.AssociatedNodeID);
    node->SetNthControlPointSelected(n, point.Selected);
    node->SetNthControlPointLocked(n, point.Locked);
    node->SetNthControlPointVisibility(n, point.Visibility);
    // AddControlPoint was given no position status, so a new point needs this call as well to
    // receive the one from the line.
    node->SetNthControlPointPosition(n, point.Position, point.PositionStatus);
  }
  node->EndModify(wasModifying);
  return n >= 0;
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsFiducialStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoMarkupsNode::SafeDownCast(refNode);
  const std::string fullName = this->GetFullNameFromFileName();
  std::string content;
  if (!node || !this->ReadFileContent(fullName, content))
  {
    return 0;
  }
  size_t bad = 0;
  if (!IsValidUTF8(content, &bad))
  {
    this->ReportReadError(fullName, "line " + std::to_string(LineOfOffset(content, bad)),
                          "the text is not valid UTF-8");
    return 0;
  }
  RecordReader reader(content, this->FieldDelimiterCharacters);
  // The column order and the LPS system hold for files without header lines. Both are local, so a
  // header changes how this file is read but not the settings of the storage node.
  std::vector<int> columns = DefaultColumns();
  int coordinateSystem = CoordinateSystemLPS;
  std::vector<Node::ControlPointData> points;
  std::vector<std::string> fields;
  size_t line = 0;
  const int limit = GetMaximumNumberOfControlPoints();
  while (true)
  {
    const RecordReader::Result result = reader.Next(fields, line);
    if (result == RecordReader::End)
    {
      break;
    }
    const std::string where = "line " + std::to_string(line);
    if (result == RecordReader::Malformed)
    {
      this->ReportReadError(fullName, where, reader.Error);
      return 0;
    }
    if (result == RecordReader::Comment)
    {
      // Header lines, "key = value"; others are plain comments.
      const std::string& comment = fields[0];
      const size_t equals = comment.find('=');
      // Without "=" the whole comment becomes the key and the value stays empty, so ordinary
      // remarks match neither key. "# CoordinateSystem = LPS" gives the key "coordinatesystem" and
      // the value "LPS".
      const std::string key = Lowercase(Trimmed(comment.substr(0, equals)));
      const std::string value =
        equals == std::string::npos ? std::string() : Trimmed(comment.substr(equals + 1));
      if (key == "coordinatesystem")
      {
        // Older files number the systems: 0 RAS, 1 LPS.
        coordinateSystem = value == "0"
                             ? int(CoordinateSystemRAS)
                             : (value == "1" ? int(CoordinateSystemLPS)
                                             : GetCoordinateSystemFromString(value.c_str()));
        if (coordinateSystem < 0)
        {
          this->ReportReadError(fullName, where, "unknown coordinate system \"" + value + "\"");
          return 0;
        }
      }
      else if (key == "columns" && points.empty())
      {
        columns.clear();
        std::string name;
        // The added delimiter closes the last name: with ",", the value "id,x,y,z" is walked as
        // "id,x,y,z," and yields four columns. The split uses the node's delimiters, so a list
        // written with ";" is a single unknown name to a node set to "," and fails the check
        // below.
        for (char c : value + this->FieldDelimiterCharacters[0])
        {
          if (this->FieldDelimiterCharacters.find(c) != std::string::npos)
          {
            columns.push_back(ColumnOfName(name));
            name.clear();
          }
          else
          {
            name += c;
          }
        }
        // Each coordinate must be named exactly once, so a doubled x is refused like a missing
        // one. Other columns may repeat, and then the last field wins.
        if (std::count(columns.begin(), columns.end(), ColumnX) != 1 ||
            std::count(columns.begin(), columns.end(), ColumnY) != 1 ||
            std::count(columns.begin(), columns.end(), ColumnZ) != 1)
        {
          this->ReportReadError(fullName, where, "the columns name no x, y and z");
          return 0;
        }
      }
      continue;
    }
    // Checked before the record is converted, so a file over the limit stops at the first surplus
    // point and the list cannot grow further.
    if (static_cast<int>(points.size()) >= limit)
    {
      this->ReportReadError(
        fullName, where, "the file holds more than " + std::to_string(limit) + " control points");
      return 0;
    }
    Node::ControlPointData point;
    std::string error;
    if (!RecordToPoint(fields, columns, coordinateSystem, point, error))
    {
      this->ReportReadError(fullName, where, error);
      return 0;
    }
    points.push_back(std::move(point));
  }
  // This is the limit of the node being filled, apart from the general one in the loop; a negative
  // value means none.
  const int maximum = node->GetMaximumNumberOfControlPoints();
  if (maximum >= 0 && static_cast<int>(points.size()) > maximum)
  {
    this->ReportReadError(fullName, "",
                          std::to_string(points.size()) + " control points, but a " +
                            node->GetMarkupType() + " holds at most " + std::to_string(maximum));
    return 0;
  }
  return node->SetControlPointsData(points) ? 1 : 0;
}

int vtkKivoMarkupsFiducialStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoMarkupsNode::SafeDownCast(refNode);
  if (!node)
  {
    return 0;
  }
  const std::string& delimiters = this->FieldDelimiterCharacters;
  // The header is made of comment lines that ReadDataInternal parses again. It does not state the
  // delimiter as a setting, so reading the file back needs a node whose set contains the one used
  // here; WriteXML keeps that set with the storage node.
  std::string content = "# Markups point list file version = 1\n# CoordinateSystem = ";
  content += GetCoordinateSystemAsString(this->CoordinateSystem);
  content += "\n# columns = ";
  // Same order as the fields in PointLine, so the columns line describes the records below it.
  for (int column = ColumnID; column < ColumnCount; ++column)
  {
    content += column > ColumnID ? std::string(1, delimiters[0]) : std::string();
    content += ColumnNames[column];
  }
  content += "\n";
  std::vector<Node::ControlPointData> points;
  node->GetControlPointsData(points);
  for (const Node::ControlPointData& point : points)
  {
    content += PointLine(point, this->CoordinateSystem, delimiters);
    content += "\n";
  }
  // The text is complete before the file is written, and a failed write is returned as 0.
  return this->WriteFileContent(this->GetFullNameFromFileName(), content) ? 1 : 0;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsFiducialStorageNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  // A source of another type supplies only what the superclass copies, and the delimiters here
  // stay as they are.
  if (auto* source = vtkKivoMarkupsFiducialStorageNode::SafeDownCast(anode))
  {
    this->SetFieldDelimiterCharacters(source->GetFieldDelimiterCharacters());
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsFiducialStorageNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("fieldDelimiterCharacters", this->FieldDelimiterCharacters);
}

void vtkKivoMarkupsFiducialStorageNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string text;
  // A missing attribute keeps the current delimiters. One that is present goes through the setter,
  // so an unusable value is refused with a warning instead of being stored.
  if (xml.Read("fieldDelimiterCharacters", text))
  {
    this->SetFieldDelimiterCharacters(text.c_str());
  }
  this->EndModify(wasModifying);
}
