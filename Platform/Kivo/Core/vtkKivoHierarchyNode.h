/**
 * @class vtkKivoHierarchyNode
 * @brief A node of a tree of hierarchy nodes, optionally associated with one data node.
 *
 * The parent (role "parentHierarchy") and the associated node (role "associatedNode") are
 * references, so they follow ID changes. HierarchyModifiedEvent fires on this node when its
 * parent or associated node changes, and on the old and new parents when their children
 * change. Default: multiple children allowed.
 */

#ifndef vtkKivoHierarchyNode_h
#define vtkKivoHierarchyNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <vector> // For std::vector

class KIVOCORE_EXPORT vtkKivoHierarchyNode : public vtkKivoNode
{
public:
  static vtkKivoHierarchyNode* New();
  vtkTypeMacro(vtkKivoHierarchyNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Hierarchy"; }

  ///@{
  /// Null parent: top level. Refuses (false, warning) a parent that would make a cycle.
  const char* GetParentNodeID();
  bool SetParentNodeID(const char* parentNodeID);
  vtkKivoHierarchyNode* GetParentNode();
  ///@}

  ///@{
  /// Direct children in scene order; all descendants depth first, parents before children.
  std::vector<vtkKivoHierarchyNode*> GetChildrenNodes();
  int GetNumberOfChildrenNodes();
  vtkKivoHierarchyNode* GetNthChildNode(int n);
  std::vector<vtkKivoHierarchyNode*> GetAllChildrenNodes();
  ///@}

  ///@{
  const char* GetAssociatedNodeID();
  void SetAssociatedNodeID(const char* associatedNodeID);
  vtkKivoNode* GetAssociatedNode();
  ///@}

  /// The hierarchy node of the scene associated with the node ID, or null.
  static vtkKivoHierarchyNode* GetAssociatedHierarchyNode(vtkKivoScene* scene,
                                                          const char* associatedNodeID);

  ///@{
  vtkGetMacro(AllowMultipleChildren, int);
  vtkSetMacro(AllowMultipleChildren, int);
  vtkBooleanMacro(AllowMultipleChildren, int);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoHierarchyNode();
  ~vtkKivoHierarchyNode() override;

  int AllowMultipleChildren = 1;

private:
  vtkKivoHierarchyNode(const vtkKivoHierarchyNode&) = delete;
  void operator=(const vtkKivoHierarchyNode&) = delete;
};

#endif
