/*
 * Holds one mesh and forwards its changes: an observer on the mesh calls OnMeshModified, which
 * marks the node's storable data and the node itself as modified. Replacing the mesh goes through
 * SetAndObserveMesh, which moves the observer along, so the tag belongs to the mesh currently
 * held. Transforming edits the held mesh and lets that observer report the change. Copying either
 * clones the mesh or shares it between two nodes.
 */
#include "vtkKivoModelNode.h"

#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoScene.h"

#include "vtkAbstractTransform.h"
#include "vtkCallbackCommand.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkUnstructuredGrid.h"

vtkStandardNewMacro(vtkKivoModelNode);

vtkKivoNode* vtkKivoModelNode::CreateNodeInstance()
{
  return vtkKivoModelNode::New();
}

//----------------------------------------------------------------------------
vtkKivoModelNode::vtkKivoModelNode() = default;

vtkKivoModelNode::~vtkKivoModelNode()
{
  if (this->Mesh)
  {
    // The mesh can live on in another node after a shallow copy, and its observer holds a raw
    // pointer to this node.
    this->Mesh->RemoveObserver(this->MeshObserverTag);
  }
}

void vtkKivoModelNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Mesh: " << (this->Mesh ? this->Mesh->GetClassName() : "(none)") << "\n";
  if (this->Mesh)
  {
    os << indent << "NumberOfPoints: " << this->Mesh->GetNumberOfPoints() << "\n";
    os << indent << "NumberOfCells: " << this->Mesh->GetNumberOfCells() << "\n";
  }
}

//----------------------------------------------------------------------------
vtkPointSet* vtkKivoModelNode::GetMesh()
{
  return this->Mesh;
}

vtkPolyData* vtkKivoModelNode::GetPolyData()
{
  return vtkPolyData::SafeDownCast(this->Mesh);
}

vtkUnstructuredGrid* vtkKivoModelNode::GetUnstructuredGrid()
{
  return vtkUnstructuredGrid::SafeDownCast(this->Mesh);
}

int vtkKivoModelNode::GetMeshType()
{
  // The cast of a missing mesh is null too, so an empty node counts as a surface.
  return vtkUnstructuredGrid::SafeDownCast(this->Mesh) ? VolumetricMeshType : SurfaceMeshType;
}

void vtkKivoModelNode::OnMeshModified(vtkObject*, unsigned long, void* clientData, void*)
{
  auto* self = static_cast<vtkKivoModelNode*>(clientData);
  self->StorableModified();
  self->Modified();
}

void vtkKivoModelNode::SetAndObserveMesh(vtkPointSet* mesh)
{
  if (mesh == this->Mesh)
  {
    return;
  }
  // Null passes, as it clears the mesh. A refused type leaves the current mesh and its observer in
  // place.
  if (mesh && !vtkPolyData::SafeDownCast(mesh) && !vtkUnstructuredGrid::SafeDownCast(mesh))
  {
    vtkErrorMacro("SetAndObserveMesh: a model holds a vtkPolyData or a vtkUnstructuredGrid, not a "
                  << mesh->GetClassName());
    return;
  }
  if (this->Mesh)
  {
    // Must come before the assignment below, which may release the last reference to the old mesh.
    this->Mesh->RemoveObserver(this->MeshObserverTag);
  }
  this->Mesh = mesh;
  if (this->Mesh)
  {
    vtkNew<vtkCallbackCommand> command;
    command->SetClientData(this);
    command->SetCallback(&vtkKivoModelNode::OnMeshModified);
    // The mesh keeps its own reference to the command, so it survives the end of this block.
    this->MeshObserverTag = this->Mesh->AddObserver(vtkCommand::ModifiedEvent, command);
  }
  this->StorableModified();
  this->Modified();
}

void vtkKivoModelNode::SetAndObservePolyData(vtkPolyData* polyData)
{
  this->SetAndObserveMesh(polyData);
}

vtkKivoModelDisplayNode* vtkKivoModelNode::GetModelDisplayNode()
{
  // Display nodes of other types are skipped; the first model display node in list order wins.
  for (int i = 0; i < this->GetNumberOfDisplayNodes(); ++i)
  {
    if (auto* display = vtkKivoModelDisplayNode::SafeDownCast(this->GetNthDisplayNode(i)))
    {
      return display;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
bool vtkKivoModelNode::CanApplyNonLinearTransforms() const
{
  return true;
}

void vtkKivoModelNode::ApplyTransform(vtkAbstractTransform* transform)
{
  if (!transform || !this->Mesh || !this->Mesh->GetPoints())
  {
    return;
  }
  vtkPoints* points = this->Mesh->GetPoints();
  // The moved points go into a new object, since the old one may be shared with a shallow copy of
  // the mesh. The transform appends its results, so the output has to start empty.
  vtkNew<vtkPoints> moved;
  // New vtkPoints default to float; without this, double coordinates would lose precision.
  moved->SetDataType(points->GetDataType());
  vtkDataArray* normals = this->Mesh->GetPointData()->GetNormals();
  vtkSmartPointer<vtkDataArray> turned;
  if (normals)
  {
    turned.TakeReference(normals->NewInstance());
    turned->SetNumberOfComponents(3);
    turned->SetName(normals->GetName());
  }
  // Without normals both normal arguments are null and points alone are moved. No vector arrays
  // are passed, so point vectors keep their values.
  transform->TransformPointsNormalsVectors(points, moved, normals, turned, nullptr, nullptr, 0,
                                           nullptr, nullptr);
  this->Mesh->SetPoints(moved);
  if (normals)
  {
    this->Mesh->GetPointData()->SetNormals(turned);
  }
  // Cell normals cannot be turned without the cells' geometry; they would be wrong now.
  this->Mesh->GetCellData()->SetNormals(nullptr);
  // Reaches the node through OnMeshModified, as well as any other node that shares this mesh.
  this->Mesh->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoModelNode::CreateDefaultDisplayNodes()
{
  vtkKivoScene* scene = this->GetScene();
  if (!scene || this->GetDisplayNode())
  {
    return;
  }
  vtkSmartPointer<vtkKivoNode> created;
  created.TakeReference(scene->CreateNodeByClass("vtkKivoModelDisplayNode"));
  if (!created)
  {
    // Used when the scene creates nothing for this class name.
    created = vtkSmartPointer<vtkKivoModelDisplayNode>::New();
  }
  if (vtkKivoNode* added = scene->AddNode(created))
  {
    // The ID comes from the node AddNode returned, which is the one the scene holds.
    this->SetAndObserveDisplayNodeID(added->GetID());
  }
}

std::string vtkKivoModelNode::GetDefaultStorageNodeClassName(const char*)
{
  return "vtkKivoModelStorageNode";
}

//----------------------------------------------------------------------------
void vtkKivoModelNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoModelNode::SafeDownCast(anode);
  if (source && source != this)
  {
    // A deep copy from a node without a mesh takes the else branch, which clears this node's mesh
    // too.
    if (deepCopy && source->Mesh)
    {
      vtkSmartPointer<vtkPointSet> copy;
      // NewInstance keeps the concrete type, so a surface stays a vtkPolyData and a grid a
      // vtkUnstructuredGrid.
      copy.TakeReference(source->Mesh->NewInstance());
      copy->DeepCopy(source->Mesh);
      this->SetAndObserveMesh(copy);
    }
    else
    {
      // Both nodes now hold and observe the same mesh, so a change made through one is reported by
      // both.
      this->SetAndObserveMesh(source->Mesh);
    }
  }
  this->EndModify(wasModifying);
}
