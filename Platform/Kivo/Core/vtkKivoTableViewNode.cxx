/*
 * Stores which table a view shows purely as a node reference held by the base class, under the
 * role "table". The ID accessors and GetTableNode go through that one reference, so there is no
 * separate copy to keep in step.
 */
#include "vtkKivoTableViewNode.h"

#include "vtkKivoTableNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoTableViewNode);

vtkKivoNode* vtkKivoTableViewNode::CreateNodeInstance()
{
  return vtkKivoTableViewNode::New();
}

vtkKivoTableViewNode::vtkKivoTableViewNode() = default;

vtkKivoTableViewNode::~vtkKivoTableViewNode() = default;

void vtkKivoTableViewNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const char* table = this->GetTableNodeID();
  os << indent << "TableNodeID: " << (table ? table : "(none)") << "\n";
}

const char* vtkKivoTableViewNode::GetTableNodeID()
{
  return this->GetNodeReferenceID(GetTableNodeReferenceRole());
}

void vtkKivoTableViewNode::SetTableNodeID(const char* tableNodeID)
{
  this->SetNodeReferenceID(GetTableNodeReferenceRole(), tableNodeID);
}

vtkKivoTableNode* vtkKivoTableViewNode::GetTableNode()
{
  // SafeDownCast yields null when the referenced node is missing or is not a table node.
  return vtkKivoTableNode::SafeDownCast(this->GetNodeReference(GetTableNodeReferenceRole()));
}
