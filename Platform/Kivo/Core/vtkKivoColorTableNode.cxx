/*
 * Holds the colours in a vtkLookupTable that the node references and observes. Colour setters
 * write to the table, whose ModifiedEvent comes back through OnColorsModified and marks the node
 * and its stored data as modified. Appending goes through SetNumberOfColors, which keeps the table
 * range and the names in step with the size. The constructor installs an empty table and the
 * accessors use it without a null check, so one must stay set until destruction.
 */
#include "vtkKivoColorTableNode.h"

#include "vtkCallbackCommand.h"
#include "vtkLookupTable.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <algorithm>

vtkStandardNewMacro(vtkKivoColorTableNode);

vtkKivoNode* vtkKivoColorTableNode::CreateNodeInstance()
{
  return vtkKivoColorTableNode::New();
}

//----------------------------------------------------------------------------
vtkKivoColorTableNode::vtkKivoColorTableNode()
{
  vtkNew<vtkLookupTable> table;
  // A new vtkLookupTable has 256 values, so the size is set to 0 explicitly.
  table->SetNumberOfTableValues(0);
  table->SetTableRange(0.0, 0.0);
  this->SetAndObserveLookupTable(table);
}

vtkKivoColorTableNode::~vtkKivoColorTableNode()
{
  // The table may be shared and outlive this node, and its observer holds a plain pointer to the
  // node, so it must be removed here.
  this->SetAndObserveLookupTable(nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoColorTableNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const double* range = this->LookupTable->GetTableRange();
  os << indent << "TableRange: " << range[0] << " " << range[1] << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoColorTableNode::SetAndObserveLookupTable(vtkLookupTable* table)
{
  // Setting the same table again must not release it or add a second observer.
  if (table == this->LookupTable)
  {
    return;
  }
  if (this->LookupTable)
  {
    // The observer goes first, because UnRegister may delete the table.
    this->LookupTable->RemoveObserver(this->LookupTableObserverTag);
    this->LookupTable->UnRegister(this);
  }
  this->LookupTable = table;
  if (table)
  {
    table->Register(this);
    vtkNew<vtkCallbackCommand> command;
    command->SetClientData(this);
    command->SetCallback(&vtkKivoColorNode::OnColorsModified);
    this->LookupTableObserverTag = table->AddObserver(vtkCommand::ModifiedEvent, command);
  }
  // Modified is left to the caller; CopyContent calls it after swapping tables.
  this->StorableModified();
}

vtkLookupTable* vtkKivoColorTableNode::GetLookupTable()
{
  return this->LookupTable;
}

//----------------------------------------------------------------------------
int vtkKivoColorTableNode::GetNumberOfColors()
{
  return static_cast<int>(this->LookupTable->GetNumberOfTableValues());
}

bool vtkKivoColorTableNode::GetColor(int entry, double color[4])
{
  // vtkLookupTable clamps an index instead of refusing it, so without this test a bad entry would
  // return the colour of a neighbour.
  if (entry < 0 || entry >= this->GetNumberOfColors())
  {
    return false;
  }
  this->LookupTable->GetTableValue(entry, color);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoColorTableNode::SetNumberOfColors(int n)
{
  if (n < 0)
  {
    vtkErrorMacro("SetNumberOfColors: a table cannot have " << n << " colours");
    return;
  }
  int old = this->GetNumberOfColors();
  // Returning here also preserves a custom table range, which a real resize overwrites.
  if (n == old)
  {
    return;
  }
  int wasModifying = this->StartModify();
  // vtkLookupTable leaves the values of a resized table undefined: keep the first entries
  // explicitly and make the new ones opaque black.
  std::vector<double> kept(static_cast<size_t>(std::min(old, n)) * 4);
  for (int i = 0; i < std::min(old, n); ++i)
  {
    this->LookupTable->GetTableValue(i, &kept[static_cast<size_t>(i) * 4]);
  }
  this->LookupTable->SetNumberOfTableValues(n);
  for (int i = 0; i < n; ++i)
  {
    if (i < old)
    {
      this->LookupTable->SetTableValue(i, &kept[static_cast<size_t>(i) * 4]);
    }
    else
    {
      this->LookupTable->SetTableValue(i, 0.0, 0.0, 0.0, 1.0);
    }
  }
  // Five entries give the range [0, 4]; one entry or none gives [0, 0].
  this->LookupTable->SetTableRange(0.0, n > 0 ? n - 1.0 : 0.0);
  // Names at n and above are dropped, so growing the table again later does not bring them back.
  this->ResizeColorNames(n);
  this->Modified();
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
int vtkKivoColorTableNode::SetColor(int entry, double r, double g, double b)
{
  // Stays 1 for an entry being appended. An invalid entry is passed on too, and the overload below
  // reports it.
  double opacity = 1.0;
  if (entry >= 0 && entry < this->GetNumberOfColors())
  {
    double rgba[4];
    this->LookupTable->GetTableValue(entry, rgba);
    opacity = rgba[3];
  }
  return this->SetColor(entry, r, g, b, opacity);
}

int vtkKivoColorTableNode::SetColor(int entry, double r, double g, double b, double a)
{
  int count = this->GetNumberOfColors();
  if (entry < 0 || entry > count)
  {
    vtkErrorMacro("SetColor: entry " << entry << " is out of range [0, " << count << "]");
    return 0;
  }
  int wasModifying = this->StartModify();
  // Appending to three entries moves the range from [0, 2] to [0, 3]. The new entry starts opaque
  // black, which is what the comparison below then sees.
  if (entry == count)
  {
    this->SetNumberOfColors(count + 1);
  }
  double current[4];
  this->LookupTable->GetTableValue(entry, current);
  double rgba[4] = { r, g, b, a };
  for (double& component : rgba)
  {
    // NaN ends up as 0, since std::max returns its first argument when the comparison is false.
    component = std::min(1.0, std::max(0.0, component));
  }
  // The lookup table keeps 8 bits per component: compare at that resolution, so that writing
  // back what was read changes nothing.
  bool changed = false;
  // For example, 0.5 is stored as 128 and read back as about 0.502; both round to 128, so writing
  // either one again fires no event.
  for (int i = 0; i < 4; ++i)
  {
    changed = changed ||
              static_cast<int>(current[i] * 255.0 + 0.5) != static_cast<int>(rgba[i] * 255.0 + 0.5);
  }
  if (changed)
  {
    this->LookupTable->SetTableValue(entry, rgba);
  }
  this->EndModify(wasModifying);
  return 1;
}

int vtkKivoColorTableNode::SetColor(int entry, const char* name, double r, double g, double b,
                                    double a)
{
  int wasModifying = this->StartModify();
  int success = this->SetColor(entry, r, g, b, a);
  if (success)
  {
    // The colour comes first, because SetColorName rejects an entry that has not been appended
    // yet. A null name removes the existing one.
    this->SetColorName(entry, name);
  }
  this->EndModify(wasModifying);
  return success;
}

int vtkKivoColorTableNode::SetOpacity(int entry, double opacity)
{
  double rgba[4];
  // Unlike SetColor, an entry equal to the number of colours is an error here and appends nothing.
  if (!this->GetColor(entry, rgba))
  {
    vtkErrorMacro("SetOpacity: entry " << entry << " is out of range [0, "
                                       << this->GetNumberOfColors() << ")");
    return 0;
  }
  return this->SetColor(entry, rgba[0], rgba[1], rgba[2], opacity);
}

//----------------------------------------------------------------------------
std::string vtkKivoColorTableNode::GetDefaultStorageNodeClassName(const char*)
{
  return "vtkKivoColorTableStorageNode";
}

//----------------------------------------------------------------------------
void vtkKivoColorTableNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  // The names are copied before the table. They are assigned to the map directly, so those beyond
  // the present size are not rejected.
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoColorTableNode::SafeDownCast(anode);
  if (source && source->LookupTable != this->LookupTable)
  {
    if (deepCopy)
    {
      this->LookupTable->DeepCopy(source->LookupTable);
    }
    else
    {
      // Both nodes now observe one table, so a later colour edit through either of them notifies
      // both.
      this->SetAndObserveLookupTable(source->LookupTable);
    }
    this->Modified();
  }
  this->EndModify(wasModifying);
}
