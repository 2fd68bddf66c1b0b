/*
 * Links a data node to the storage nodes that read and write its files, and works out whether its
 * data has unsaved changes. The storage nodes are references held under one role, so the accessors
 * pass through to the base class's reference methods, and the first reference serves as the main
 * storage node. A subclass supplies a class name, from which a default storage node is created.
 * Two time stamps carry the saved state: data changes advance one, and a successful read or write
 * by a storage node advances the other.
 */
#include "vtkKivoStorableNode.h"

#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"

#include "vtkSmartPointer.h"

//----------------------------------------------------------------------------
vtkKivoStorableNode::vtkKivoStorableNode()
{
  this->AddNodeReferenceRole(GetStorageNodeReferenceRole(), {});
}

//----------------------------------------------------------------------------
vtkKivoStorableNode::~vtkKivoStorableNode() = default;

//----------------------------------------------------------------------------
void vtkKivoStorableNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfStorageNodes: " << this->GetNumberOfStorageNodes() << "\n";
  os << indent << "ModifiedSinceRead: " << this->GetModifiedSinceRead() << "\n";
}

//----------------------------------------------------------------------------
vtkKivoStorageNode* vtkKivoStorableNode::GetStorageNode()
{
  return this->GetNthStorageNode(0);
}

const char* vtkKivoStorableNode::GetStorageNodeID()
{
  return this->GetNodeReferenceID(GetStorageNodeReferenceRole());
}

void vtkKivoStorableNode::SetAndObserveStorageNodeID(const char* id)
{
  this->SetAndObserveNodeReferenceID(GetStorageNodeReferenceRole(), id);
}

void vtkKivoStorableNode::AddAndObserveStorageNodeID(const char* id)
{
  this->AddAndObserveNodeReferenceID(GetStorageNodeReferenceRole(), id);
}

int vtkKivoStorableNode::GetNumberOfStorageNodes()
{
  return this->GetNumberOfNodeReferences(GetStorageNodeReferenceRole());
}

vtkKivoStorageNode* vtkKivoStorableNode::GetNthStorageNode(int n)
{
  // The result is null when the reference at n is not a storage node, since SafeDownCast gives
  // null for another type.
  return vtkKivoStorageNode::SafeDownCast(
    this->GetNthNodeReference(GetStorageNodeReferenceRole(), n));
}

//----------------------------------------------------------------------------
std::string vtkKivoStorableNode::GetDefaultStorageNodeClassName(const char*)
{
  // An empty name means that the class keeps no data in files; AddDefaultStorageNode and
  // GetModifiedSinceRead both rely on that meaning.
  return std::string();
}

//----------------------------------------------------------------------------
vtkKivoStorageNode* vtkKivoStorableNode::CreateDefaultStorageNode()
{
  std::string className = this->GetDefaultStorageNodeClassName();
  if (className.empty())
  {
    return nullptr;
  }
  // The smart pointer keeps a scene made only for this call alive until the node is created, then
  // releases it on return.
  vtkSmartPointer<vtkKivoScene> scene = this->GetScene();
  if (!scene)
  {
    // Every storage class of this library is registered with a new scene.
    scene = vtkSmartPointer<vtkKivoScene>::New();
  }
  vtkKivoNode* node = scene->CreateNodeByClass(className.c_str());
  vtkKivoStorageNode* storageNode = vtkKivoStorageNode::SafeDownCast(node);
  // CreateNodeByClass hands its reference to the caller, so a node of another type must be
  // released here or it would leak.
  if (!storageNode && node)
  {
    node->Delete();
  }
  return storageNode;
}

//----------------------------------------------------------------------------
bool vtkKivoStorableNode::AddDefaultStorageNode(const char* fileName)
{
  if (this->GetStorageNode())
  {
    // The existing storage node stays as it is; fileName is not applied to it.
    return true;
  }
  std::string className = this->GetDefaultStorageNodeClassName(fileName);
  if (className.empty())
  {
    return true; // no data files for this class
  }
  vtkKivoScene* scene = this->GetScene();
  if (!scene)
  {
    vtkWarningMacro("AddDefaultStorageNode: the node is not in a scene");
    return false;
  }
  vtkSmartPointer<vtkKivoNode> created;
  // TakeReference adopts the reference without adding one, so the early returns below release the
  // node.
  created.TakeReference(scene->CreateNodeByClass(className.c_str()));
  vtkKivoStorageNode* storageNode = vtkKivoStorageNode::SafeDownCast(created);
  if (!storageNode)
  {
    vtkWarningMacro("AddDefaultStorageNode: cannot create a storage node of class " << className);
    return false;
  }
  if (fileName)
  {
    storageNode->SetFileName(fileName);
  }
  vtkKivoNode* added = scene->AddNode(storageNode);
  if (!added)
  {
    vtkWarningMacro("AddDefaultStorageNode: cannot add the storage node to the scene");
    return false;
  }
  // The reference is made by ID, so it is set only after adding, from the node that AddNode
  // returned.
  this->SetAndObserveStorageNodeID(added->GetID());
  return true;
}

//----------------------------------------------------------------------------
std::string vtkKivoStorableNode::GetUnwrittenDataWarning()
{
  return std::string();
}

//----------------------------------------------------------------------------
bool vtkKivoStorableNode::GetModifiedSinceRead()
{
  // Only the data: the node's other changes (display, references, a new storage node) leave
  // its files as good as they were.
  if (this->StorableModifiedTime > this->DataStoredTime)
  {
    // vtkTimeStamp draws its values from one rising counter, so the later call wins: stored at 120
    // and changed at 135 counts as modified, stored again at 150 does not.
    return true;
  }
  // Data never read nor written is unsaved, unless the class keeps no data in files (a camera).
  return this->DataStoredTime.GetMTime() == 0 &&
         (this->GetStorageNode() || !this->GetDefaultStorageNodeClassName().empty());
}

//----------------------------------------------------------------------------
void vtkKivoStorableNode::StorableModified()
{
  this->StorableModifiedTime.Modified();
}

//----------------------------------------------------------------------------
void vtkKivoStorableNode::DataStoredTimeModified()
{
  // This must follow the read itself: if filling the node calls StorableModified, only a later
  // stamp here makes the data count as unchanged.
  this->DataStoredTime.Modified();
}
