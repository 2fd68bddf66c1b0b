/**
 * @class vtkKivoColorNode
 * @brief Abstract table of named colours (entries 0..n-1) with a VTK colour map.
 *
 * Subclasses hold the colours (a lookup table or a colour transfer function); this class holds
 * the entry names and the type. Type 13 (User) marks an editable user table, 14 (File) a table
 * read from a file; other values are the built-in tables of the colour logic. The attribute
 * "Category" groups colour nodes in colour selectors. Any change of an entry fires
 * ModifiedEvent.
 *
 * Defaults: type User, names not initialised, no names.
 */

#ifndef vtkKivoColorNode_h
#define vtkKivoColorNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorableNode.h"

#include <memory> // For std::unique_ptr

class vtkLookupTable;
class vtkScalarsToColors;

class KIVOCORE_EXPORT vtkKivoColorNode : public vtkKivoStorableNode
{
public:
  vtkTypeMacro(vtkKivoColorNode, vtkKivoStorableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    User = 13,
    File = 14
  };

  ///@{
  /// The kind of table: User (13, editable), File (14, read from a file) or a built-in type.
  vtkGetMacro(Type, int);
  virtual void SetType(int type);
  void SetTypeToUser() { this->SetType(User); }
  void SetTypeToFile() { this->SetType(File); }
  /// "User", "File", else "Built-in".
  virtual const char* GetTypeAsString();
  ///@}

  virtual int GetNumberOfColors() = 0;

  /// RGBA of the entry, components 0..1; false for an entry out of range.
  virtual bool GetColor(int entry, double color[4]) = 0;

  ///@{
  /// Entry names. GetColorName is null for an entry without name (or out of range);
  /// GetColorIndexByName is the first entry with exactly that name, -1 when none.
  /// SetColorName returns 1 on success, 0 for an entry out of range; a null name removes it.
  const char* GetColorName(int entry);
  int GetColorIndexByName(const char* name);
  int SetColorName(int entry, const char* name);
  ///@}

  ///@{
  /// Whether the entry names have been set up (a named table, or one read from a file).
  bool GetNamesInitialised();
  void SetNamesInitialised(bool initialised);
  ///@}

  /// Text shown for entries without name.
  const char* GetNoName() { return "(none)"; }

  /// The lookup table of discrete tables; null for procedural nodes.
  virtual vtkLookupTable* GetLookupTable();
  /// The colour map: the lookup table, or the colour transfer function of procedural nodes.
  virtual vtkScalarsToColors* GetScalarsToColors();

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoColorNode();
  ~vtkKivoColorNode() override;

  /// Keeps the name list at n entries (new entries unnamed).
  void ResizeColorNames(int n);
  /// Removes every name.
  void ClearColorNames();

  /// Callback for the observed colour objects: fires the node's ModifiedEvent.
  static void OnColorsModified(vtkObject* caller, unsigned long event, void* clientData,
                               void* callData);

  /// Set while a user table restored from a scene file waits for its data: reading the data
  /// file then keeps the User type instead of switching to File.
  bool KeepUserTypeOnRead = false;
  friend class vtkKivoColorTableStorageNode;

  int Type = User;

private:
  vtkKivoColorNode(const vtkKivoColorNode&) = delete;
  void operator=(const vtkKivoColorNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
