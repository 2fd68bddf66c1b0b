/**
 * @class vtkKivoFolderDisplayNode
 * @brief The display node of a subject-hierarchy folder item: colour, opacity and visibility
 * that the folder may apply to every item of its branch.
 *
 * Defaults: properties not applied on the branch, hidden from editors. Tag "FolderDisplay".
 */

#ifndef vtkKivoFolderDisplayNode_h
#define vtkKivoFolderDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayNode.h"

class KIVOCORE_EXPORT vtkKivoFolderDisplayNode : public vtkKivoDisplayNode
{
public:
  static vtkKivoFolderDisplayNode* New();
  vtkTypeMacro(vtkKivoFolderDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "FolderDisplay"; }

  ///@{
  /// Whether the folder's colour, opacity and visibility apply to the items of its branch.
  vtkGetMacro(ApplyDisplayPropertiesOnBranch, bool);
  vtkSetMacro(ApplyDisplayPropertiesOnBranch, bool);
  vtkBooleanMacro(ApplyDisplayPropertiesOnBranch, bool);
  ///@}

  /// The folder display node nearest above the node's subject-hierarchy item that applies its
  /// properties on its branch; null when there is none (or the node has no item).
  static vtkKivoDisplayNode* GetOverridingHierarchyDisplayNode(vtkKivoNode* node);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoFolderDisplayNode();
  ~vtkKivoFolderDisplayNode() override;

  bool ApplyDisplayPropertiesOnBranch = false;

private:
  vtkKivoFolderDisplayNode(const vtkKivoFolderDisplayNode&) = delete;
  void operator=(const vtkKivoFolderDisplayNode&) = delete;
};

#endif
