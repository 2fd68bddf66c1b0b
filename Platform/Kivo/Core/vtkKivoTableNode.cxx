/*
 * Keeps a vtkTable together with column facts the table does not carry itself, and turns changes
 * of either into node events and scene attributes. The node holds one reference to the table and
 * one observer on it, so a Modified call on the table ends in OnTableModified. Editing methods
 * change the arrays between StartModify and EndModify and call Modified on the table themselves.
 * Properties and type hints live in maps keyed by column name, not by index, so renaming or
 * removing a column must look after the property map too.
 */
#include "vtkKivoTableNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkBitArray.h"
#include "vtkCallbackCommand.h"
#include "vtkDataArray.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkStringArray.h"
#include "vtkTable.h"
#include "vtkVariant.h"
#include "vtkVariantArray.h"

#include <map>
#include <vector>

vtkStandardNewMacro(vtkKivoTableNode);

vtkKivoNode* vtkKivoTableNode::CreateNodeInstance()
{
  return vtkKivoTableNode::New();
}

// Table is a raw pointer whose reference is counted by hand: SetAndObserveTable registers and
// unregisters it, and the destructor gives back the last one. TableObserverTag has a meaning only
// while Table is set.
class vtkKivoTableNode::vtkInternals
{
public:
  vtkTable* Table = nullptr;
  unsigned long TableObserverTag = 0;
  // Column name -> property name -> value.
  std::map<std::string, std::map<std::string, std::string>> ColumnProperties;
  // Column name -> VTK type name, as written in the scene file.
  std::map<std::string, std::string> ColumnTypeHints;
};

namespace
{
// These keys are stored in ColumnProperties and written to the scene by WriteXML. With a changed
// key, the named getters would no longer find the properties of scenes saved before.
const char LongNameProperty[] = "longName";
const char DescriptionProperty[] = "description";
const char UnitLabelProperty[] = "unitLabel";

// Picks out the one-byte integer types, which GetCellText writes as numbers: a stored 65 gives
// "65", not a letter.
bool IsCharacterType(int type)
{
  return type == VTK_CHAR || type == VTK_SIGNED_CHAR || type == VTK_UNSIGNED_CHAR;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoTableNode::vtkKivoTableNode()
  : Internals(new vtkInternals)
{
  // This vtkNew gives up its reference when the constructor ends; the table lives on through the
  // Register call in SetAndObserveTable.
  vtkNew<vtkTable> table;
  this->SetAndObserveTable(table);
}

vtkKivoTableNode::~vtkKivoTableNode()
{
  // No ModifiedEvent from a node being destroyed.
  if (vtkTable* table = this->Internals->Table)
  {
    // The observer must go first: its client data is this node, and a table shared with others can
    // outlive the node and would call back into freed memory.
    table->RemoveObserver(this->Internals->TableObserverTag);
    table->UnRegister(this);
  }
}

//----------------------------------------------------------------------------
void vtkKivoTableNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Locked: " << this->Locked << "\n";
  os << indent << "UseColumnNameAsColumnHeader: " << this->UseColumnNameAsColumnHeader << "\n";
  os << indent << "UseFirstColumnAsRowHeader: " << this->UseFirstColumnAsRowHeader << "\n";
  os << indent << "NumberOfColumns: " << this->GetNumberOfColumns() << "\n";
  os << indent << "NumberOfRows: " << this->GetNumberOfRows() << "\n";
  os << indent << "ColumnsWithProperties: " << this->Internals->ColumnProperties.size() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoTableNode::OnTableModified(vtkObject*, unsigned long, void* clientData, void*)
{
  // The table is the data the node's file holds.
  auto* self = static_cast<vtkKivoTableNode*>(clientData);
  // Runs before Modified, so the storable change is already noted when the observers of the node
  // are called.
  self->StorableModified();
  self->Modified();
}

vtkTable* vtkKivoTableNode::GetTable()
{
  return this->Internals->Table;
}

// Swaps the table and keeps the reference and the observer in step with it. Setting the current
// table again does nothing and fires no event. After a null table the row and column counts are 0.
void vtkKivoTableNode::SetAndObserveTable(vtkTable* table)
{
  vtkInternals& internals = *this->Internals;
  if (table == internals.Table)
  {
    return;
  }
  if (internals.Table)
  {
    // The tag was issued by the old table, so it has to be used before the pointer and the tag are
    // overwritten below.
    internals.Table->RemoveObserver(internals.TableObserverTag);
    internals.Table->UnRegister(this);
  }
  internals.Table = table;
  if (table)
  {
    table->Register(this);
    // The table keeps its own reference to the command after AddObserver, so the command outlives
    // this block and goes when the observer is removed.
    vtkNew<vtkCallbackCommand> command;
    command->SetClientData(this);
    command->SetCallback(&vtkKivoTableNode::OnTableModified);
    internals.TableObserverTag = table->AddObserver(vtkCommand::ModifiedEvent, command);
  }
  // Called directly, because exchanging the table raises no ModifiedEvent on the table that
  // OnTableModified could pass on.
  this->StorableModified();
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkKivoTableNode::GetNumberOfColumns()
{
  // The count is 0 without a table, so the range checks of the other methods also cover the case
  // of a null table.
  return this->Internals->Table ? static_cast<int>(this->Internals->Table->GetNumberOfColumns())
                                : 0;
}

int vtkKivoTableNode::GetNumberOfRows()
{
  return this->Internals->Table ? static_cast<int>(this->Internals->Table->GetNumberOfRows()) : 0;
}

std::string vtkKivoTableNode::GetColumnName(int column)
{
  if (column < 0 || column >= this->GetNumberOfColumns())
  {
    return std::string();
  }
  // An array without a name returns null here, and a std::string must not be built from null.
  const char* name = this->Internals->Table->GetColumnName(column);
  return name ? name : "";
}

// A linear search, so the lowest index wins among equal names. A column without a name counts as
// "", so a search for "" finds the first of those.
int vtkKivoTableNode::GetColumnIndex(const char* name)
{
  if (!name)
  {
    return -1;
  }
  for (int i = 0; i < this->GetNumberOfColumns(); ++i)
  {
    if (this->GetColumnName(i) == name)
    {
      return i;
    }
  }
  return -1;
}

//----------------------------------------------------------------------------
std::string vtkKivoTableNode::GetColumnProperty(const std::string& columnName,
                                                const std::string& property)
{
  const auto& columns = this->Internals->ColumnProperties;
  // Uses find instead of operator[], so that asking for a property does not add an empty entry.
  // Such entries would raise the count in PrintSelf and make equal maps compare as different in
  // CopyContent.
  auto column = columns.find(columnName);
  if (column == columns.end())
  {
    return std::string();
  }
  auto value = column->second.find(property);
  return value == column->second.end() ? std::string() : value->second;
}

void vtkKivoTableNode::SetColumnProperty(const std::string& columnName, const std::string& property,
                                         const std::string& value)
{
  if (property.empty())
  {
    vtkWarningMacro("SetColumnProperty: a property needs a name");
    return;
  }
  auto& columns = this->Internals->ColumnProperties;
  // A missing property reads as empty, so removing one that is not there also ends here without an
  // event. A removal that gets further therefore has an entry to erase.
  if (this->GetColumnProperty(columnName, property) == value)
  {
    return;
  }
  if (value.empty())
  {
    columns[columnName].erase(property);
    // A column without properties keeps no entry, so it goes from the map together with its last
    // property.
    if (columns[columnName].empty())
    {
      columns.erase(columnName);
    }
  }
  else
  {
    columns[columnName][property] = value;
  }
  // Column properties are written with the table.
  this->StorableModified();
  this->Modified();
}

std::string vtkKivoTableNode::GetColumnLongName(const std::string& columnName)
{
  return this->GetColumnProperty(columnName, LongNameProperty);
}

void vtkKivoTableNode::SetColumnLongName(const std::string& columnName, const std::string& longName)
{
  this->SetColumnProperty(columnName, LongNameProperty, longName);
}

std::string vtkKivoTableNode::GetColumnDescription(const std::string& columnName)
{
  return this->GetColumnProperty(columnName, DescriptionProperty);
}

void vtkKivoTableNode::SetColumnDescription(const std::string& columnName,
                                            const std::string& description)
{
  this->SetColumnProperty(columnName, DescriptionProperty, description);
}

std::string vtkKivoTableNode::GetColumnUnitLabel(const std::string& columnName)
{
  return this->GetColumnProperty(columnName, UnitLabelProperty);
}

void vtkKivoTableNode::SetColumnUnitLabel(const std::string& columnName,
                                          const std::string& unitLabel)
{
  this->SetColumnProperty(columnName, UnitLabelProperty, unitLabel);
}

// Hints are filled by ReadXMLAttributes and CopyContent. They tell what the scene recorded for a
// name, not the type of the array now in the table.
std::string vtkKivoTableNode::GetColumnTypeHint(const std::string& columnName)
{
  auto found = this->Internals->ColumnTypeHints.find(columnName);
  return found == this->Internals->ColumnTypeHints.end() ? std::string() : found->second;
}

//----------------------------------------------------------------------------
bool vtkKivoTableNode::RenameColumn(int column, const char* newName)
{
  if (column < 0 || column >= this->GetNumberOfColumns() || !newName)
  {
    vtkErrorMacro("RenameColumn: invalid column " << column << " or name");
    return false;
  }
  // A copy taken before SetName, because the old name is still needed to find the properties.
  std::string oldName = this->GetColumnName(column);
  if (oldName == newName)
  {
    return true;
  }
  // Holds the node's event back until EndModify, so the steps below reach observers as one change.
  int wasModifying = this->StartModify();
  vtkAbstractArray* array = this->Internals->Table->GetColumn(column);
  array->SetName(newName);
  auto& columns = this->Internals->ColumnProperties;
  auto properties = columns.find(oldName);
  // The array already has its new name, so the search finds the old one only on another column.
  // With two columns "A", renaming one to "B" leaves the properties with the other "A"; with a
  // single "A" they move to "B".
  if (properties != columns.end() && this->GetColumnIndex(oldName.c_str()) < 0)
  {
    // The moved set replaces whatever was stored under the new name.
    columns[newName] = properties->second;
    columns.erase(oldName);
  }
  array->Modified();
  // The node observes the table and not its arrays, so without this call OnTableModified would not
  // run for the rename.
  this->Internals->Table->Modified();
  this->EndModify(wasModifying);
  return true;
}

bool vtkKivoTableNode::RemoveRow(int row)
{
  // With no table the row count is 0, so each index is refused here before the table is used.
  if (row < 0 || row >= this->GetNumberOfRows())
  {
    vtkErrorMacro("RemoveRow: row " << row << " is out of range");
    return false;
  }
  int wasModifying = this->StartModify();
  this->Internals->Table->RemoveRow(row);
  this->Internals->Table->Modified();
  this->EndModify(wasModifying);
  return true;
}

bool vtkKivoTableNode::RemoveColumn(int column)
{
  if (column < 0 || column >= this->GetNumberOfColumns())
  {
    vtkErrorMacro("RemoveColumn: column " << column << " is out of range");
    return false;
  }
  int wasModifying = this->StartModify();
  // Taken before the removal, since afterwards the index no longer refers to this column.
  std::string name = this->GetColumnName(column);
  this->Internals->Table->RemoveColumn(column);
  // Properties go only with the last column of that name. Of two columns "A", removing one keeps
  // them for the other.
  if (this->GetColumnIndex(name.c_str()) < 0)
  {
    this->Internals->ColumnProperties.erase(name);
  }
  this->Internals->Table->Modified();
  this->EndModify(wasModifying);
  return true;
}

//----------------------------------------------------------------------------
int vtkKivoTableNode::AddEmptyRow()
{
  // No index is checked in this method, so a missing table needs a test of its own.
  if (!this->Internals->Table)
  {
    vtkErrorMacro("AddEmptyRow: the node has no table");
    return -1;
  }
  int wasModifying = this->StartModify();
  vtkIdType row = this->Internals->Table->InsertNextBlankRow(0.0);
  this->Internals->Table->Modified();
  this->EndModify(wasModifying);
  return static_cast<int>(row);
}

// Fits the column to the table before adding it, because vtkTable refuses a column whose tuple
// count differs from its row count. The given array itself is resized and added, not a copy, so
// one longer than the table loses its extra values.
vtkAbstractArray* vtkKivoTableNode::AddColumn(vtkAbstractArray* column)
{
  if (!this->Internals->Table)
  {
    vtkErrorMacro("AddColumn: the node has no table");
    return nullptr;
  }
  vtkTable* table = this->Internals->Table;
  int wasModifying = this->StartModify();
  // Keeps a newly made array alive until the table has taken its own reference. The raw pointer
  // returned at the end relies on that reference of the table.
  vtkSmartPointer<vtkAbstractArray> added = column;
  if (!added)
  {
    added = vtkSmartPointer<vtkStringArray>::New();
    // Counting starts after the present columns and goes on past names in use. With columns "A"
    // and "Column 3", n starts at 3, "Column 3" is taken, and the new column becomes "Column 4".
    int n = this->GetNumberOfColumns() + 1;
    std::string name;
    do
    {
      name = "Column " + std::to_string(n++);
    } while (this->GetColumnIndex(name.c_str()) >= 0);
    added->SetName(name.c_str());
  }
  // The first column sets the number of rows, so it keeps its own length.
  if (table->GetNumberOfColumns() > 0)
  {
    vtkIdType rows = table->GetNumberOfRows();
    vtkIdType old = added->GetNumberOfTuples();
    added->SetNumberOfTuples(rows);
    // Resized arrays leave new values undefined: numbers start at 0, texts empty.
    if (auto* data = vtkDataArray::SafeDownCast(added))
    {
      // Only the added tail is filled. With 3 values given and 5 rows, tuples 3 and 4 become 0; a
      // column at least as long as the table skips the loop.
      for (vtkIdType t = old; t < rows; ++t)
      {
        for (int c = 0; c < data->GetNumberOfComponents(); ++c)
        {
          data->SetComponent(t, c, 0.0);
        }
      }
    }
    else if (auto* variants = vtkVariantArray::SafeDownCast(added))
    {
      // Values are counted over all components: 3 old tuples of 2 components put the first new
      // value at index 6.
      for (vtkIdType i = old * variants->GetNumberOfComponents(); i < variants->GetNumberOfValues();
           ++i)
      {
        variants->SetValue(i, vtkVariant(""));
      }
    }
  }
  table->AddColumn(added);
  table->Modified();
  this->EndModify(wasModifying);
  return added;
}

//----------------------------------------------------------------------------
std::string vtkKivoTableNode::GetCellText(int row, int column)
{
  if (row < 0 || row >= this->GetNumberOfRows() || column < 0 ||
      column >= this->GetNumberOfColumns())
  {
    return std::string();
  }
  vtkAbstractArray* array = this->Internals->Table->GetColumn(column);
  if (auto* strings = vtkStringArray::SafeDownCast(array))
  {
    return strings->GetValue(row);
  }
  auto* data = vtkDataArray::SafeDownCast(array);
  if (data && data->GetNumberOfComponents() == 1)
  {
    int type = data->GetDataType();
    if (type == VTK_FLOAT || type == VTK_DOUBLE)
    {
      // The storage node formats floating values with the same function, so a cell shows the text
      // that is saved to the file.
      return vtkKivoXMLAttributes::FormatDouble(data->GetTuple1(row));
    }
    if (IsCharacterType(type))
    {
      return std::to_string(static_cast<int>(data->GetTuple1(row)));
    }
    if (type == VTK_BIT) // its variant values do not convert to text
    {
      return std::to_string(static_cast<vtkBitArray*>(data)->GetValue(row));
    }
    return data->GetVariantValue(row).ToString();
  }
  // Reached by arrays with several components and by those that are neither text nor numeric, such
  // as variant arrays.
  return this->Internals->Table->GetValue(row, column).ToString();
}

bool vtkKivoTableNode::SetCellText(int row, int column, const char* text)
{
  if (row < 0 || row >= this->GetNumberOfRows() || column < 0 ||
      column >= this->GetNumberOfColumns() || !text)
  {
    vtkErrorMacro("SetCellText: cell (" << row << ", " << column << ") is out of range");
    return false;
  }
  vtkAbstractArray* array = this->Internals->Table->GetColumn(column);
  // The comparison is between texts. Setting what the cell already shows counts as success and
  // fires no event.
  if (this->GetCellText(row, column) == text)
  {
    return true;
  }
  if (auto* strings = vtkStringArray::SafeDownCast(array))
  {
    strings->SetValue(row, text);
  }
  else if (auto* data = vtkDataArray::SafeDownCast(array))
  {
    if (data->GetNumberOfComponents() != 1)
    {
      vtkErrorMacro("SetCellText: column " << column << " has several components");
      return false;
    }
    vtkVariant value(text);
    bool valid = false;
    // A numeric column needs a text that converts to a number; an integer column must then also
    // pass the conversion to a 64-bit integer. The second test overwrites valid, so the last one
    // that ran decides.
    value.ToDouble(&valid);
    if (valid && data->GetDataType() != VTK_FLOAT && data->GetDataType() != VTK_DOUBLE)
    {
      value.ToLongLong(&valid);
    }
    if (!valid)
    {
      vtkWarningMacro("SetCellText: \"" << text << "\" is not a value of column " << column);
      return false;
    }
    data->SetVariantValue(row, value);
  }
  else if (auto* variants = vtkVariantArray::SafeDownCast(array))
  {
    variants->SetValue(row, vtkVariant(text));
  }
  else
  {
    return false;
  }
  // Reached only once the value is stored. The refusals above return before StartModify, so they
  // leave no modify block open.
  int wasModifying = this->StartModify();
  array->Modified();
  this->Internals->Table->Modified();
  this->EndModify(wasModifying);
  return true;
}

//----------------------------------------------------------------------------
std::string vtkKivoTableNode::GetDefaultStorageNodeClassName(const char*)
{
  // One class serves all table files, so the file name is not looked at.
  return "vtkKivoTableStorageNode";
}

//----------------------------------------------------------------------------
void vtkKivoTableNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoTableNode::SafeDownCast(anode))
  {
    this->SetLocked(source->Locked);
    this->SetUseColumnNameAsColumnHeader(source->UseColumnNameAsColumnHeader);
    this->SetUseFirstColumnAsRowHeader(source->UseFirstColumnAsRowHeader);
    // Compared first, so that copying equal properties raises no event.
    if (this->Internals->ColumnProperties != source->Internals->ColumnProperties)
    {
      this->Internals->ColumnProperties = source->Internals->ColumnProperties;
      this->Modified();
    }
    // Copied without a Modified call, so a difference in the hints alone raises no event.
    this->Internals->ColumnTypeHints = source->Internals->ColumnTypeHints;
    vtkTable* sourceTable = source->Internals->Table;
    if (sourceTable != this->Internals->Table)
    {
      if (deepCopy && sourceTable)
      {
        vtkNew<vtkTable> table;
        // The copy goes into a new table, so later edits of one node do not show in the other.
        table->DeepCopy(sourceTable);
        this->SetAndObserveTable(table);
      }
      else
      {
        // Both nodes now observe one table, so an edit through either fires both. A source without
        // a table also comes here and leaves this node without one.
        this->SetAndObserveTable(sourceTable);
      }
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoTableNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("locked", this->Locked);
  xml.Write("useColumnNameAsColumnHeader", this->UseColumnNameAsColumnHeader);
  xml.Write("useFirstColumnAsRowHeader", this->UseFirstColumnAsRowHeader);
  // Column, property, value triples.
  std::vector<std::string> properties;
  // The maps are sorted, so equal contents give the same list. A unitLabel "mm" on column "Length"
  // becomes the three items Length, unitLabel, mm.
  for (const auto& column : this->Internals->ColumnProperties)
  {
    for (const auto& property : column.second)
    {
      properties.insert(properties.end(), { column.first, property.first, property.second });
    }
  }
  // With no properties the attribute is left out, and ReadXMLAttributes then keeps those the node
  // already has.
  if (!properties.empty())
  {
    xml.Write("columnProperties", properties);
  }
  // Column, type pairs: the data file holds only texts.
  std::vector<std::string> types;
  for (int i = 0; i < this->GetNumberOfColumns(); ++i)
  {
    // The type is taken from the present array, not from the hints. Without a table the column
    // count is 0 and the loop is not entered.
    vtkAbstractArray* array = this->Internals->Table->GetColumn(i);
    types.insert(types.end(), { this->GetColumnName(i), array->GetDataTypeAsString() });
  }
  if (!types.empty())
  {
    xml.Write("columnTypes", types);
  }
}

void vtkKivoTableNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  bool flag;
  // Each setting changes only when Read returns true; otherwise the node keeps its current value.
  if (xml.Read("locked", flag))
  {
    this->SetLocked(flag);
  }
  if (xml.Read("useColumnNameAsColumnHeader", flag))
  {
    this->SetUseColumnNameAsColumnHeader(flag);
  }
  if (xml.Read("useFirstColumnAsRowHeader", flag))
  {
    this->SetUseFirstColumnAsRowHeader(flag);
  }
  std::vector<std::string> items;
  if (xml.Read("columnProperties", items))
  {
    // Built aside and compared before it replaces the map, so old properties do not mix with the
    // new ones and an equal set raises no event.
    decltype(this->Internals->ColumnProperties) properties;
    // Takes whole triples only: 7 items give two triples and the seventh is ignored. If a column
    // and property pair is repeated, the last value stays.
    for (size_t i = 0; i + 2 < items.size(); i += 3)
    {
      properties[items[i]][items[i + 1]] = items[i + 2];
    }
    if (properties != this->Internals->ColumnProperties)
    {
      this->Internals->ColumnProperties = properties;
      this->Modified();
    }
  }
  if (xml.Read("columnTypes", items))
  {
    // Without this, hints from an earlier read would survive for columns that the new list does
    // not name.
    this->Internals->ColumnTypeHints.clear();
    for (size_t i = 0; i + 1 < items.size(); i += 2)
    {
      this->Internals->ColumnTypeHints[items[i]] = items[i + 1];
    }
  }
  this->EndModify(wasModifying);
}
