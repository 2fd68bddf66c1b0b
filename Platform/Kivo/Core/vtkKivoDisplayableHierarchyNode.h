/**
 * @class vtkKivoDisplayableHierarchyNode
 * @brief A hierarchy node associated with a displayable node, with its own display node
 * (role "display") and an expanded flag (default 1).
 */

#ifndef vtkKivoDisplayableHierarchyNode_h
#define vtkKivoDisplayableHierarchyNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoHierarchyNode.h"

class vtkCollection;
class vtkKivoDisplayNode;
class vtkKivoDisplayableNode;

class KIVOCORE_EXPORT vtkKivoDisplayableHierarchyNode : public vtkKivoHierarchyNode
{
public:
  static vtkKivoDisplayableHierarchyNode* New();
  vtkTypeMacro(vtkKivoDisplayableHierarchyNode, vtkKivoHierarchyNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "DisplayableHierarchy"; }

  ///@{
  vtkKivoDisplayNode* GetDisplayNode();
  const char* GetDisplayNodeID();
  void SetAndObserveDisplayNodeID(const char* id);
  ///@}

  ///@{
  /// The associated node.
  vtkKivoDisplayableNode* GetDisplayableNode();
  void SetDisplayableNodeID(const char* id) { this->SetAssociatedNodeID(id); }
  ///@}

  /// Appends the displayable nodes associated with all descendants.
  void GetChildrenDisplayableNodes(vtkCollection* nodes);

  ///@{
  vtkGetMacro(Expanded, int);
  vtkSetMacro(Expanded, int);
  vtkBooleanMacro(Expanded, int);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoDisplayableHierarchyNode();
  ~vtkKivoDisplayableHierarchyNode() override;

  int Expanded = 1;

private:
  vtkKivoDisplayableHierarchyNode(const vtkKivoDisplayableHierarchyNode&) = delete;
  void operator=(const vtkKivoDisplayableHierarchyNode&) = delete;
};

#endif
