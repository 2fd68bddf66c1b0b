/**
 * @class vtkKivoTableViewNode
 * @brief State of one table view: the table node it shows (role "table"). Tag "TableView".
 */

#ifndef vtkKivoTableViewNode_h
#define vtkKivoTableViewNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoAbstractViewNode.h"

class vtkKivoTableNode;

class KIVOCORE_EXPORT vtkKivoTableViewNode : public vtkKivoAbstractViewNode
{
public:
  static vtkKivoTableViewNode* New();
  vtkTypeMacro(vtkKivoTableViewNode, vtkKivoAbstractViewNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "TableView"; }

  /// Reference role of the table node.
  static const char* GetTableNodeReferenceRole() { return "table"; }

  ///@{
  const char* GetTableNodeID();
  void SetTableNodeID(const char* tableNodeID);
  vtkKivoTableNode* GetTableNode();
  ///@}

protected:
  vtkKivoTableViewNode();
  ~vtkKivoTableViewNode() override;

private:
  vtkKivoTableViewNode(const vtkKivoTableViewNode&) = delete;
  void operator=(const vtkKivoTableViewNode&) = delete;
};

#endif
