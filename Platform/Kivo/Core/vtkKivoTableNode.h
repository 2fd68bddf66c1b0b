/**
 * @class vtkKivoTableNode
 * @brief A table of data (a vtkTable whose columns are named arrays) with per-column
 * properties such as long name, description and unit label.
 *
 * The node observes its table: any change of the table fires the node's ModifiedEvent, and
 * each editing method fires it once. Column properties are kept by column name and follow
 * renames. Defaults: an empty table, not locked, column names not used as column header,
 * first column not used as row header. Default storage: vtkKivoTableStorageNode (CSV, TSV).
 * Tag "Table".
 */

#ifndef vtkKivoTableNode_h
#define vtkKivoTableNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorableNode.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkAbstractArray;
class vtkTable;

class KIVOCORE_EXPORT vtkKivoTableNode : public vtkKivoStorableNode
{
public:
  static vtkKivoTableNode* New();
  vtkTypeMacro(vtkKivoTableNode, vtkKivoStorableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Table"; }

  ///@{
  /// The data table. Setting a table shares and observes it; null leaves the node without one.
  vtkTable* GetTable();
  void SetAndObserveTable(vtkTable* table);
  ///@}

  ///@{
  /// A locked table refuses edits from the user interface.
  vtkGetMacro(Locked, bool);
  vtkSetMacro(Locked, bool);
  vtkBooleanMacro(Locked, bool);
  ///@}

  ///@{
  /// Whether the column names are shown as column header (else as a first row), and whether
  /// the first column is shown as row header.
  vtkGetMacro(UseColumnNameAsColumnHeader, bool);
  vtkSetMacro(UseColumnNameAsColumnHeader, bool);
  vtkBooleanMacro(UseColumnNameAsColumnHeader, bool);
  vtkGetMacro(UseFirstColumnAsRowHeader, bool);
  vtkSetMacro(UseFirstColumnAsRowHeader, bool);
  vtkBooleanMacro(UseFirstColumnAsRowHeader, bool);
  ///@}

  int GetNumberOfColumns();
  int GetNumberOfRows();

  /// The name of the column; empty for a column without name or out of range.
  std::string GetColumnName(int column);
  /// The index of the first column with the name, -1 when none.
  int GetColumnIndex(const char* name);

  ///@{
  /// Column properties by column name; an empty value removes the property.
  std::string GetColumnProperty(const std::string& columnName, const std::string& property);
  void SetColumnProperty(const std::string& columnName, const std::string& property,
                         const std::string& value);
  std::string GetColumnLongName(const std::string& columnName);
  void SetColumnLongName(const std::string& columnName, const std::string& longName);
  std::string GetColumnDescription(const std::string& columnName);
  void SetColumnDescription(const std::string& columnName, const std::string& description);
  std::string GetColumnUnitLabel(const std::string& columnName);
  void SetColumnUnitLabel(const std::string& columnName, const std::string& unitLabel);
  ///@}

  ///@{
  /// Editing. Each returns false (and changes nothing) for an index out of range.
  bool RenameColumn(int column, const char* newName);
  bool RemoveRow(int row);
  bool RemoveColumn(int column);
  ///@}

  /// Appends a row (empty text in text columns, 0 in numeric ones); returns its index.
  int AddEmptyRow();

  /// Appends the given column, resized to the number of rows (unless the table has no column
  /// yet), or a new empty text column named "Column <n>". Returns the added column.
  vtkAbstractArray* AddColumn(vtkAbstractArray* column = nullptr);

  ///@{
  /// Cell values as text. SetCellText refuses (false) a text that a numeric column cannot
  /// take.
  std::string GetCellText(int row, int column);
  bool SetCellText(int row, int column, const char* text);
  ///@}

  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

  /// The value type a column had when the node was written to a scene file (a VTK type name
  /// such as "double" or "string"); empty when unknown. The table reader restores column types
  /// from it.
  std::string GetColumnTypeHint(const std::string& columnName);

protected:
  vtkKivoTableNode();
  ~vtkKivoTableNode() override;

  static void OnTableModified(vtkObject* caller, unsigned long event, void* clientData,
                              void* callData);

  bool Locked = false;
  bool UseColumnNameAsColumnHeader = false;
  bool UseFirstColumnAsRowHeader = false;

private:
  vtkKivoTableNode(const vtkKivoTableNode&) = delete;
  void operator=(const vtkKivoTableNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
