/*
 * Translates between a colour table node and its text file, with components 0 to 255 in the file
 * and 0 to 1 in the node. Reading collects the entries in a map sorted by index, then rebuilds the
 * names, colours, range and type of the node inside one modification bracket. Writing walks the
 * node's entries and leaves out what reading would recreate by itself. Both directions return 1 on
 * success, or report an error and return 0.
 */
#include "vtkKivoColorTableStorageNode.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoI18N.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkLookupTable.h"
#include "vtkObjectFactory.h"
#include "vtkStringArray.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoColorTableStorageNode);

vtkKivoNode* vtkKivoColorTableStorageNode::CreateNodeInstance()
{
  return vtkKivoColorTableStorageNode::New();
}

//----------------------------------------------------------------------------
vtkKivoColorTableStorageNode::vtkKivoColorTableStorageNode()
{
  this->UseCompression = 0;
  this->SetDefaultWriteFileExtension("txt");
}

vtkKivoColorTableStorageNode::~vtkKivoColorTableStorageNode() = default;

void vtkKivoColorTableStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
bool vtkKivoColorTableStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  return vtkKivoColorTableNode::SafeDownCast(refNode) != nullptr;
}

void vtkKivoColorTableStorageNode::InitializeSupportedReadFileTypes()
{
  this->SupportedReadFileTypes->InsertNextValue("Color table (.txt)");
  this->SupportedReadFileTypes->InsertNextValue("Color table (.ctbl)");
}

void vtkKivoColorTableStorageNode::InitializeSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->InsertNextValue("Color table (.txt)");
  this->SupportedWriteFileTypes->InsertNextValue("Color table (.ctbl)");
}

//----------------------------------------------------------------------------
namespace
{
// Written at the top of a file but not required on reading, where it is skipped like other
// comments.
const char FileMarker[] = "# Color table file";
const char RangeMarker[] = "# Range:";

// Begin and End (one past the last character) are offsets into the line, so the name can be cut
// out with its inner spacing intact.
struct Token
{
  std::string Text;
  size_t Begin;
  size_t End;
};

std::vector<Token> Tokenize(const std::string& line)
{
  std::vector<Token> tokens;
  size_t position = 0;
  // Carriage return counts as a blank, which lets files with Windows line ends parse although they
  // are opened in binary mode.
  const char* blanks = " \t\r\v\f";
  while ((position = line.find_first_not_of(blanks, position)) != std::string::npos)
  {
    size_t end = line.find_first_of(blanks, position);
    end = end == std::string::npos ? line.size() : end;
    tokens.push_back({ line.substr(position, end - position), position, end });
    position = end;
  }
  return tokens;
}

bool ParseNumber(const std::string& text, double& value)
{
  if (text.empty())
  {
    return false;
  }
  // strtod sets errno on failure but does not clear it, so an old error has to be reset. The end
  // check rejects partly numeric text such as "12x".
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(value);
}

bool ParseIndex(const std::string& text, long& value)
{
  if (text.empty())
  {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  // Base 10 is fixed, so "010" means 10, and "1.0" is rejected.
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

std::string Trim(const std::string& text)
{
  const char* blanks = " \t\r\v\f";
  size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos)
  {
    return std::string();
  }
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

struct Entry
{
  bool Named = false;
  std::string Name;
  double RGBA[4] = { 0.0, 0.0, 0.0, 0.0 };
};
} // namespace

//----------------------------------------------------------------------------
int vtkKivoColorTableStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  // Used without a null check: refNode must be a colour table node, as CanReadInReferenceNode
  // demands.
  auto* node = vtkKivoColorTableNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  std::ifstream file(std::filesystem::u8path(fullName), std::ios::binary);
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoColorTableStorageNode", "Reading failed: cannot open ") +
                      fullName);
    return 0;
  }

  // Parse everything first, so that a bad file leaves the node as it was.
  std::map<long, Entry> entries;
  bool hasRange = false;
  double range[2] = { 0.0, 0.0 };
  std::string line;
  int lineNumber = 0;
  auto lineError = [&](const std::string& reason)
  {
    this->ReportError(vtkKivoTr("vtkKivoColorTableStorageNode", "Reading failed: ") + fullName +
                      ", " + vtkKivoTr("vtkKivoColorTableStorageNode", "line ") +
                      std::to_string(lineNumber) + ": " + reason);
  };
  while (std::getline(file, line))
  {
    ++lineNumber;
    // A UTF-8 byte order mark would otherwise hide the "#" or the index at the start of the first
    // line.
    if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
      line.erase(0, 3);
    }
    std::string trimmed = Trim(line);
    if (trimmed.empty())
    {
      continue;
    }
    if (trimmed[0] == '#')
    {
      if (trimmed.compare(0, sizeof(RangeMarker) - 1, RangeMarker) == 0)
      {
        std::istringstream values(trimmed.substr(sizeof(RangeMarker) - 1));
        // A malformed or reversed range clears hasRange, so the default range applies; with
        // several range lines the last one decides. Equal limits are accepted.
        hasRange = static_cast<bool>(values >> range[0] >> range[1]) && range[0] <= range[1];
      }
      continue;
    }
    // Splits the untrimmed line, because the token offsets are later applied to that same string.
    // The line is not blank, so tokens[0] exists.
    std::vector<Token> tokens = Tokenize(line);
    long index = -1;
    if (!ParseIndex(tokens[0].Text, index))
    {
      lineError(
        vtkKivoTr("vtkKivoColorTableStorageNode", "an entry must start with its index, found \"") +
        tokens[0].Text + "\"");
      return 0;
    }
    // The highest index decides the table size, so this limit bounds the allocation a single line
    // can cause and keeps the later cast to int in range.
    if (index < 0 || index >= GetMaximumNumberOfColors())
    {
      lineError(vtkKivoTr("vtkKivoColorTableStorageNode", "the index is out of range: ") +
                tokens[0].Text);
      return 0;
    }
    // The components are the numbers at the end of the line (four, or three without opacity);
    // whatever lies between the index and them is the name.
    size_t numeric = 0;
    double value;
    // Counts numbers backwards from the end, at most four, and leaves the index out. "5 Tumor 2
    // 255 0 0 128" yields four components and the name "Tumor 2". A name that ends in a number
    // needs the opacity present, or its number is taken as a component; WriteDataInternal writes
    // all four.
    while (numeric < 4 && numeric + 1 < tokens.size() &&
           ParseNumber(tokens[tokens.size() - 1 - numeric].Text, value))
    {
      ++numeric;
    }
    if (numeric < 3)
    {
      lineError(vtkKivoTr("vtkKivoColorTableStorageNode",
                          "expected \"index name r g b a\" with components 0 to 255"));
      return 0;
    }
    Entry entry;
    entry.RGBA[3] = 1.0;
    size_t first = tokens.size() - numeric;
    for (size_t i = 0; i < numeric; ++i)
    {
      // The result needs no check, as these tokens were already parsed in the counting loop.
      ParseNumber(tokens[first + i].Text, value);
      if (value < 0.0 || value > 255.0)
      {
        lineError(
          vtkKivoTr("vtkKivoColorTableStorageNode", "a colour component is outside 0 to 255: ") +
          tokens[first + i].Text);
        return 0;
      }
      entry.RGBA[i] = value / 255.0;
    }
    std::string name = Trim(line.substr(tokens[0].End, tokens[first].Begin - tokens[0].End));
    // The placeholder text means unnamed, so an unnamed entry survives writing and reading.
    entry.Named = !name.empty() && name != node->GetNoName();
    entry.Name = entry.Named ? name : std::string();
    // A repeated index replaces the earlier line.
    entries[index] = entry;
  }
  // The loop ends on a read error as well as at the end of the file; bad() tells them apart.
  if (file.bad())
  {
    this->ReportError(vtkKivoTr("vtkKivoColorTableStorageNode", "Reading failed: cannot read ") +
                      fullName);
    return 0;
  }
  if (entries.empty())
  {
    this->ReportError(
      vtkKivoTr("vtkKivoColorTableStorageNode", "Reading failed: no colour entries in ") +
      fullName);
    return 0;
  }

  // Indices 0, 2 and 5 give six entries, with 1, 3 and 4 filled in below. The map is not empty
  // here, which rbegin needs.
  int count = static_cast<int>(entries.rbegin()->first) + 1;
  int wasModifying = node->StartModify();
  vtkKivoColorNode* colorNode = node;
  // SetNumberOfColors keeps the names of remaining entries, so old ones would show through where
  // the file has none. Access comes from the friend declaration in vtkKivoColorNode.
  colorNode->ClearColorNames();
  node->SetNumberOfColors(count);
  vtkLookupTable* table = node->GetLookupTable();
  // Moves in step with i, since both run in ascending order.
  auto next = entries.begin();
  for (int i = 0; i < count; ++i)
  {
    if (next != entries.end() && next->first == i)
    {
      table->SetTableValue(i, next->second.RGBA);
      if (next->second.Named)
      {
        node->SetColorName(i, next->second.Name.c_str());
      }
      ++next;
    }
    else
    {
      // Needed explicitly: after the resize a gap holds either its old colour or opaque black.
      table->SetTableValue(i, 0.0, 0.0, 0.0, 0.0);
    }
  }
  if (hasRange)
  {
    table->SetTableRange(range);
  }
  else
  {
    // Set even for the default, because SetNumberOfColors leaves the range alone when the size has
    // not changed.
    table->SetTableRange(0.0, count - 1.0);
  }
  // SetColorName raises the flag just for named entries; a file without names must raise it too.
  node->SetNamesInitialised(true);
  // Evaluated before SetType, which clears KeepUserTypeOnRead. The exemption thus lasts for one
  // read, and reading again switches the node to File.
  bool keepUser = colorNode->KeepUserTypeOnRead && node->GetType() == vtkKivoColorNode::User;
  node->SetType(keepUser ? vtkKivoColorNode::User : vtkKivoColorNode::File);
  node->Modified();
  node->EndModify(wasModifying);
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoColorTableStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoColorTableNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  std::ofstream file(std::filesystem::u8path(fullName), std::ios::binary | std::ios::trunc);
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoColorTableStorageNode", "Writing failed: cannot open ") +
                      fullName);
    return 0;
  }
  int count = node->GetNumberOfColors();
  const double* range = node->GetLookupTable()->GetTableRange();
  file << FileMarker << " " << std::filesystem::u8path(fullName).filename().u8string() << "\n";
  file << "# " << count << " values\n";
  // The default range is omitted because reading restores it: five entries with [0, 4] get no
  // range line.
  if (count > 0 && (range[0] != 0.0 || range[1] != count - 1.0))
  {
    file << RangeMarker << " " << vtkKivoXMLAttributes::FormatDouble(range[0]) << " "
         << vtkKivoXMLAttributes::FormatDouble(range[1]) << "\n";
  }
  for (int i = 0; i < count; ++i)
  {
    double rgba[4];
    node->GetColor(i, rgba);
    const char* name = node->GetColorName(i);
    // With four entries of which just 1 has a colour, lines are written for 1 and 3.
    bool empty = !name && rgba[0] == 0.0 && rgba[1] == 0.0 && rgba[2] == 0.0 && rgba[3] == 0.0;
    // Unnamed transparent entries read back as such when left out; the last entry is always
    // written so that the table keeps its size.
    if (empty && i != count - 1)
    {
      continue;
    }
    std::string text = name ? name : "";
    for (char& c : text)
    {
      // A line feed in a name would split the entry. The unsigned cast keeps UTF-8 bytes from 0x80
      // up, which may be negative as char, from being replaced.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      {
        c = ' '; // one entry per line
      }
    }
    text = Trim(text);
    file << i << " " << (text.empty() ? node->GetNoName() : text);
    for (double component : rgba)
    {
      // Rounds instead of truncating, so a stored 128 cannot come out as 127 through
      // floating-point error.
      file << " " << static_cast<int>(std::lround(component * 255.0));
    }
    file << "\n";
  }
  // Closing flushes the buffer, so errors such as a full disk may appear only now; the stream is
  // tested afterwards.
  file.close();
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoColorTableStorageNode", "Writing failed: cannot write ") +
                      fullName);
    return 0;
  }
  return 1;
}
