/**
 * @class vtkKivoModelNode
 * @brief A mesh in RAS space: a vtkPolyData surface or a vtkUnstructuredGrid volumetric
 * mesh (none by default).
 *
 * Setting the mesh, or a modification of the mesh object, fires ModifiedEvent. Transforms
 * move the points (and turn the normals). Default display node vtkKivoModelDisplayNode,
 * default storage node vtkKivoModelStorageNode.
 */

#ifndef vtkKivoModelNode_h
#define vtkKivoModelNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayableNode.h"

#include "vtkSmartPointer.h" // For the mesh

class vtkKivoModelDisplayNode;
class vtkPointSet;
class vtkPolyData;
class vtkUnstructuredGrid;

class KIVOCORE_EXPORT vtkKivoModelNode : public vtkKivoDisplayableNode
{
public:
  static vtkKivoModelNode* New();
  vtkTypeMacro(vtkKivoModelNode, vtkKivoDisplayableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Model"; }

  enum MeshTypeHint
  {
    SurfaceMeshType = 0,
    VolumetricMeshType = 1
  };

  ///@{
  /// The mesh; GetPolyData is null for a volumetric mesh, GetUnstructuredGrid for a surface.
  vtkPointSet* GetMesh();
  vtkPolyData* GetPolyData();
  vtkUnstructuredGrid* GetUnstructuredGrid();
  void SetAndObserveMesh(vtkPointSet* mesh);
  void SetAndObservePolyData(vtkPolyData* polyData);
  /// SurfaceMeshType (also without a mesh) or VolumetricMeshType.
  int GetMeshType();
  ///@}

  vtkKivoModelDisplayNode* GetModelDisplayNode();

  void ApplyTransform(vtkAbstractTransform* transform) override;
  bool CanApplyNonLinearTransforms() const override;

  void CreateDefaultDisplayNodes() override;
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;

protected:
  vtkKivoModelNode();
  ~vtkKivoModelNode() override;

private:
  vtkKivoModelNode(const vtkKivoModelNode&) = delete;
  void operator=(const vtkKivoModelNode&) = delete;

  static void OnMeshModified(vtkObject*, unsigned long, void* clientData, void*);

  vtkSmartPointer<vtkPointSet> Mesh;
  unsigned long MeshObserverTag = 0;
};

#endif
