/*
 * Reads and writes the table of a table node as delimited text whose first row holds the column
 * names. Reading loads the whole file, splits it into rows, picks a type for each column and hands
 * the finished table to the node last, so a failed read leaves the old table in place. A type hint
 * from the node is tried first; if the texts do not fit it, the column becomes double when all its
 * values parse as numbers, else text. Writing turns each value into text with ValueText and
 * escapes it with QuoteField, following the quoting that ParseDelimited undoes.
 */
#include "vtkKivoTableStorageNode.h"

#include "vtkDataFileFormatHelper.h"
#include "vtkKivoI18N.h"
#include "vtkKivoTableNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkAbstractArray.h"
#include "vtkBitArray.h"
#include "vtkDataArray.h"
#include "vtkDoubleArray.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkTable.h"
#include "vtkVariant.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoTableStorageNode);

vtkKivoNode* vtkKivoTableStorageNode::CreateNodeInstance()
{
  return vtkKivoTableStorageNode::New();
}

//----------------------------------------------------------------------------
vtkKivoTableStorageNode::vtkKivoTableStorageNode()
{
  this->UseCompression = 0;
  this->SetDefaultWriteFileExtension("csv");
}

vtkKivoTableStorageNode::~vtkKivoTableStorageNode() = default;

void vtkKivoTableStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
bool vtkKivoTableStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  // ReadDataInternal and WriteDataInternal cast to this class and count on the cast to succeed.
  return vtkKivoTableNode::SafeDownCast(refNode) != nullptr;
}

void vtkKivoTableStorageNode::InitializeSupportedReadFileTypes()
{
  this->SupportedReadFileTypes->InsertNextValue("CSV (.csv)");
  this->SupportedReadFileTypes->InsertNextValue("TSV (.tsv)");
  this->SupportedReadFileTypes->InsertNextValue("Text (.txt)");
}

// The .txt extension is not offered here, yet WriteDataInternal accepts such a file name and
// separates its fields with tabs.
void vtkKivoTableStorageNode::InitializeSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->InsertNextValue("CSV (.csv)");
  this->SupportedWriteFileTypes->InsertNextValue("TSV (.tsv)");
}

//----------------------------------------------------------------------------
namespace
{
using Rows = std::vector<std::vector<std::string>>;

// Splits delimited text into rows of fields (RFC 4180 quoting; CRLF, LF or CR line ends).
// A line holding nothing at all is skipped. False for a quoted field that never ends.
bool ParseDelimited(const std::string& text, char delimiter, Rows& rows)
{
  std::vector<std::string> row;
  std::string field;
  bool inQuotes = false;
  bool fieldQuoted = false;
  auto endRow = [&]()
  {
    // fieldQuoted tells a line holding only "" from an empty line: the first gives a row with one
    // empty field, the second gives no row. A line with a lone delimiter gives two empty fields.
    if (!(row.empty() && field.empty() && !fieldQuoted))
    {
      row.push_back(field);
      rows.push_back(row);
    }
    row.clear();
    field.clear();
    fieldQuoted = false;
  };
  for (size_t i = 0; i < text.size(); ++i)
  {
    char c = text[i];
    if (inQuotes)
    {
      if (c == '"')
      {
        // A doubled quote stands for one quote character, and the second is stepped over. The
        // quoted text "a""b" yields a"b.
        if (i + 1 < text.size() && text[i + 1] == '"')
        {
          field += '"';
          ++i;
        }
        else
        {
          inQuotes = false;
        }
      }
      else
      {
        field += c;
      }
    }
    else if (c == '"' && field.empty() && !fieldQuoted)
    {
      // Only a quote at the very start of a field opens quoting. In 5" the field already holds the
      // 5, so the quote is kept as an ordinary character.
      inQuotes = true;
      fieldQuoted = true;
    }
    else if (c == delimiter)
    {
      row.push_back(field);
      field.clear();
      fieldQuoted = false;
    }
    else if (c == '\r')
    {
      if (i + 1 < text.size() && text[i + 1] == '\n')
      {
        // Takes CR and LF together as one line end.
        ++i;
      }
      endRow();
    }
    else if (c == '\n')
    {
      endRow();
    }
    else
    {
      field += c;
    }
  }
  if (inQuotes)
  {
    return false;
  }
  // Stores a last line that has no line end. If the text ended with one, row and field are empty
  // and nothing is added.
  endRow();
  return true;
}

std::string QuoteField(const std::string& field, char delimiter, bool quoteEmpty)
{
  if (field.empty())
  {
    return quoteEmpty ? "\"\"" : "";
  }
  // The delimiter in use decides: a,b is quoted in a comma file but stays bare in a tab file. Line
  // ends need quotes too, or the reader would start a new row there.
  if (field.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos)
  {
    return field;
  }
  std::string quoted = "\"";
  for (char c : field)
  {
    quoted += c;
    if (c == '"')
    {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

// True only if the whole text is a number as strtod reads it, so 1e3 passes and 12x does not.
// strtod skips leading white space, hence the separate test of the first character, which makes "
// 5" a text.
bool ParsesAsNumber(const std::string& text)
{
  if (text.empty())
  {
    return false;
  }
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

// The VTK type whose name is given (as vtkAbstractArray::GetDataTypeAsString writes it).
int DataTypeFromName(const std::string& name)
{
  // Finds the type by creating an array of each and comparing the names, so no table of names has
  // to be kept in step with VTK. Names of types outside this list, such as "variant", give 0,
  // which the reader takes as no hint.
  static const int types[] = { VTK_BIT,           VTK_CHAR,         VTK_SIGNED_CHAR,
                               VTK_UNSIGNED_CHAR, VTK_SHORT,        VTK_UNSIGNED_SHORT,
                               VTK_INT,           VTK_UNSIGNED_INT, VTK_LONG,
                               VTK_UNSIGNED_LONG, VTK_LONG_LONG,    VTK_UNSIGNED_LONG_LONG,
                               VTK_ID_TYPE,       VTK_FLOAT,        VTK_DOUBLE,
                               VTK_STRING };
  for (int type : types)
  {
    vtkSmartPointer<vtkAbstractArray> array;
    // CreateArray returns a new reference; TakeReference adopts it without adding another, which
    // would leak the array.
    array.TakeReference(vtkAbstractArray::CreateArray(type));
    if (array && name == array->GetDataTypeAsString())
    {
      return type;
    }
  }
  return 0;
}

// A column of the given type holding the texts; null when a text is not a value of the type.
vtkSmartPointer<vtkAbstractArray> MakeColumn(int type, const std::vector<std::string>& values)
{
  vtkSmartPointer<vtkAbstractArray> array;
  array.TakeReference(vtkAbstractArray::CreateArray(type));
  if (!array)
  {
    return nullptr;
  }
  // Sized up front, because the calls below store by index and do not extend the array.
  array->SetNumberOfValues(static_cast<vtkIdType>(values.size()));
  auto* strings = vtkStringArray::SafeDownCast(array);
  auto* data = vtkDataArray::SafeDownCast(array);
  bool floating = type == VTK_FLOAT || type == VTK_DOUBLE;
  for (size_t i = 0; i < values.size(); ++i)
  {
    vtkIdType index = static_cast<vtkIdType>(i);
    if (strings)
    {
      strings->SetValue(index, values[i]);
      continue;
    }
    if (!data)
    {
      return nullptr;
    }
    if (floating)
    {
      // An empty text is no number, so one missing value is enough to refuse a floating type for
      // the whole column.
      if (!ParsesAsNumber(values[i]))
      {
        return nullptr;
      }
      data->SetTuple1(index, std::strtod(values[i].c_str(), nullptr));
      continue;
    }
    bool valid = false;
    vtkVariant value(values[i]);
    long long number = value.ToLongLong(&valid);
    // The number must print back to exactly the same text, which keeps an integer column from
    // changing what it read. "2.5" fails for an int column, and the reader then falls back to
    // double or text.
    if (!valid || std::to_string(number) != values[i])
    {
      // Unsigned 64-bit values above the signed range.
      unsigned long long unsignedNumber = value.ToUnsignedLongLong(&valid);
      if (!valid || type != VTK_UNSIGNED_LONG_LONG)
      {
        return nullptr;
      }
      // For example, 18446744073709551615 does not fit a signed 64-bit integer but is the largest
      // unsigned one, so only an unsigned 64-bit column takes it.
      data->SetVariantValue(index, vtkVariant(unsignedNumber));
      continue;
    }
    data->SetVariantValue(index, vtkVariant(number));
  }
  return array;
}

// Gives the text that goes into the file. Single numbers follow the same cases as GetCellText in
// the node, so that the file and the cells agree.
std::string ValueText(vtkAbstractArray* array, vtkIdType row)
{
  if (auto* strings = vtkStringArray::SafeDownCast(array))
  {
    return strings->GetValue(row);
  }
  auto* data = vtkDataArray::SafeDownCast(array);
  if (data && data->GetNumberOfComponents() == 1)
  {
    switch (data->GetDataType())
    {
      case VTK_FLOAT:
      case VTK_DOUBLE:
        return vtkKivoXMLAttributes::FormatDouble(data->GetTuple1(row));
      case VTK_CHAR:
      case VTK_SIGNED_CHAR:
      case VTK_UNSIGNED_CHAR:
        return std::to_string(static_cast<int>(data->GetTuple1(row)));
      case VTK_BIT: // its variant values do not convert to text
        return std::to_string(static_cast<vtkBitArray*>(data)->GetValue(row));
      default:
        return data->GetVariantValue(row).ToString();
    }
  }
  // Several components: the values of the row, separated by spaces.
  std::string text;
  int components = array->GetNumberOfComponents();
  for (int c = 0; c < components; ++c)
  {
    // Values of a row lie next to each other: with 3 components, row 2 uses the values 6, 7 and 8.
    // The joined text does not parse as one number, so without a fitting hint it is read back as
    // text.
    text += (c ? " " : "") + array->GetVariantValue(row * components + c).ToString();
  }
  return text;
}
} // namespace

//----------------------------------------------------------------------------
int vtkKivoTableStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoTableNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  // Binary mode leaves line ends as they are for ParseDelimited, which handles each kind itself.
  std::ifstream file(std::filesystem::u8path(fullName), std::ios::binary);
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoTableStorageNode", "Reading failed: cannot open ") +
                      fullName);
    return 0;
  }
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad())
  {
    this->ReportError(vtkKivoTr("vtkKivoTableStorageNode", "Reading failed: cannot read ") +
                      fullName);
    return 0;
  }
  // Removes a UTF-8 byte order mark, which would otherwise become part of the first column name
  // and keep its properties and type hint from matching.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
  {
    text.erase(0, 3);
  }
  std::string extension = GetLowercaseExtensionFromFileName(fullName);
  char delimiter = ',';
  if (extension == ".tsv")
  {
    delimiter = '\t';
  }
  else if (extension != ".csv")
  {
    // For other extensions the first line decides: one tab anywhere in it selects tabs, otherwise
    // commas are used.
    std::string header = text.substr(0, text.find_first_of("\r\n"));
    delimiter = header.find('\t') != std::string::npos ? '\t' : ',';
  }

  Rows rows;
  if (!ParseDelimited(text, delimiter, rows))
  {
    this->ReportError(vtkKivoTr("vtkKivoTableStorageNode", "Reading failed: ") + fullName +
                      vtkKivoTr("vtkKivoTableStorageNode",
                                " ends inside a quoted field (a closing quote is missing)"));
    return 0;
  }

  vtkNew<vtkTable> table;
  if (!rows.empty())
  {
    std::vector<std::string> names = rows.front();
    size_t columns = names.size();
    for (size_t r = 1; r < rows.size(); ++r)
    {
      // The longest row sets the column count, so no value is dropped. A header with 2 names and a
      // row with 4 fields add "Column 3" and "Column 4".
      columns = std::max(columns, rows[r].size());
    }
    for (size_t c = names.size(); c < columns; ++c)
    {
      names.push_back("Column " + std::to_string(c + 1));
    }
    for (size_t c = 0; c < columns; ++c)
    {
      std::vector<std::string> values;
      values.reserve(rows.size() - 1);
      // With a header and no data rows there is nothing to judge by, so a column without a hint
      // becomes text.
      bool numeric = rows.size() > 1;
      for (size_t r = 1; r < rows.size(); ++r)
      {
        // Rows shorter than the table are filled up with empty texts, which also rule out a number
        // type for that column.
        values.push_back(c < rows[r].size() ? rows[r][c] : std::string());
        numeric = numeric && ParsesAsNumber(values.back());
      }
      vtkSmartPointer<vtkAbstractArray> column;
      // Hints are found by column name, so they must already be on the node when the data file is
      // read.
      int hint = DataTypeFromName(node->GetColumnTypeHint(names[c]));
      if (hint)
      {
        column = MakeColumn(hint, values);
      }
      if (!column)
      {
        // This second attempt gives a column in either case: double is chosen only if all values
        // parsed, and text takes anything. SetName below relies on that.
        column = MakeColumn(numeric ? VTK_DOUBLE : VTK_STRING, values);
      }
      column->SetName(names[c].c_str());
      table->AddColumn(column);
    }
  }
  // An empty file arrives here as well and gives the node a table without columns.
  node->SetAndObserveTable(table);
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoTableStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoTableNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  std::string extension = GetLowercaseExtensionFromFileName(fullName);
  // A format that is set takes precedence over the extension of the file name.
  if (this->WriteFileFormat && *this->WriteFileFormat)
  {
    extension = vtkDataFileFormatHelper::GetFileExtensionFromFormatString(this->WriteFileFormat);
  }
  char delimiter;
  if (extension == ".csv")
  {
    delimiter = ',';
  }
  else if (extension == ".tsv" || extension == ".txt")
  {
    delimiter = '\t';
  }
  else
  {
    this->ReportError(vtkKivoTr("vtkKivoTableStorageNode",
                                "Writing failed: tables are written as .csv or .tsv, not ") +
                      fullName);
    return 0;
  }
  vtkTable* table = node->GetTable();
  if (!table)
  {
    this->ReportError(
      vtkKivoTr("vtkKivoTableStorageNode", "Writing failed: the node has no table"));
    return 0;
  }
  // Opened only after the delimiter and the table have been checked, because trunc empties an
  // existing file at once.
  std::ofstream file(std::filesystem::u8path(fullName), std::ios::binary | std::ios::trunc);
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoTableStorageNode", "Writing failed: cannot open ") +
                      fullName);
    return 0;
  }
  vtkIdType columns = table->GetNumberOfColumns();
  // With one column an empty value would make an empty line, which readers skip.
  bool quoteEmpty = columns == 1;
  for (vtkIdType c = 0; c < columns; ++c)
  {
    const char* name = table->GetColumn(c)->GetName();
    file << (c ? std::string(1, delimiter) : std::string())
         << QuoteField(name ? name : "", delimiter, quoteEmpty);
  }
  // A table without columns writes an empty file, which reads back as a table without columns.
  if (columns > 0)
  {
    file << "\n";
  }
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    for (vtkIdType c = 0; c < columns; ++c)
    {
      file << (c ? std::string(1, delimiter) : std::string())
           << QuoteField(ValueText(table->GetColumn(c), r), delimiter, quoteEmpty);
    }
    file << "\n";
  }
  // Closing flushes what is still buffered, so an error such as a full disk shows in the test that
  // follows rather than being lost in the destructor.
  file.close();
  if (!file)
  {
    this->ReportError(vtkKivoTr("vtkKivoTableStorageNode", "Writing failed: cannot write ") +
                      fullName);
    return 0;
  }
  return 1;
}
