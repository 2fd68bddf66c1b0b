/**
 * @class vtkKivoColorTableNode
 * @brief A discrete colour table: named RGBA entries held in a vtkLookupTable.
 *
 * The node observes its lookup table, so changes made directly on the table (for example its
 * range) fire the node's ModifiedEvent too. Changing the number of colours sets the table range
 * to [0, n-1] so that value i maps to entry i; new entries are opaque black and unnamed.
 * Default storage: vtkKivoColorTableStorageNode (colour table text files). Tag "ColorTable".
 */

#ifndef vtkKivoColorTableNode_h
#define vtkKivoColorTableNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoColorNode.h"

class KIVOCORE_EXPORT vtkKivoColorTableNode : public vtkKivoColorNode
{
public:
  static vtkKivoColorTableNode* New();
  vtkTypeMacro(vtkKivoColorTableNode, vtkKivoColorNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ColorTable"; }

  int GetNumberOfColors() override;
  bool GetColor(int entry, double color[4]) override;

  /// Keeps the first entries; new entries are opaque black and unnamed.
  void SetNumberOfColors(int n);

  ///@{
  /// Set the colour of an entry (components 0..1); an entry equal to the number of colours
  /// appends one. 1 on success, 0 for an entry out of range. Without an opacity the entry keeps
  /// its opacity (a new entry is opaque).
  int SetColor(int entry, double r, double g, double b);
  int SetColor(int entry, double r, double g, double b, double a);
  int SetColor(int entry, const char* name, double r, double g, double b, double a = 1.0);
  ///@}

  /// 1 on success, 0 for an entry out of range.
  int SetOpacity(int entry, double opacity);

  vtkLookupTable* GetLookupTable() override;

  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;

protected:
  vtkKivoColorTableNode();
  ~vtkKivoColorTableNode() override;

  /// Uses the given table (shared) and observes it.
  void SetAndObserveLookupTable(vtkLookupTable* table);

private:
  vtkKivoColorTableNode(const vtkKivoColorTableNode&) = delete;
  void operator=(const vtkKivoColorTableNode&) = delete;

  vtkLookupTable* LookupTable = nullptr;
  unsigned long LookupTableObserverTag = 0;
};

#endif
