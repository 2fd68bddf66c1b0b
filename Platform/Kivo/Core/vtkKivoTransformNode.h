/**
 * @class vtkKivoTransformNode
 * @brief A transform from the node's own coordinates to its parent's (the transform node it
 * sits under, or world).
 *
 * The node stores one transform object, either as "to parent" or as "from parent" (whichever
 * was set last); the other direction is its live inverse. A linear transform is a
 * vtkTransform (identity by default); non-linear ones are any vtkAbstractTransform (a
 * vtkBSplineTransform, a vtkGridTransform or a vtkGeneralTransform composed of them).
 *
 * Fires TransformModifiedEvent (call data: this node) and ModifiedEvent when its own
 * transform changes or the stored transform object is modified, and relays
 * TransformModifiedEvent when any ancestor transform changes; transformable nodes under it
 * relay it further down. Default display node vtkKivoTransformDisplayNode, default storage
 * node vtkKivoTransformStorageNode.
 */

#ifndef vtkKivoTransformNode_h
#define vtkKivoTransformNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoDisplayableNode.h"

#include "vtkSmartPointer.h" // For the stored transform

class vtkAbstractTransform;
class vtkGeneralTransform;
class vtkMatrix4x4;

class KIVOCORE_EXPORT vtkKivoTransformNode : public vtkKivoDisplayableNode
{
public:
  static vtkKivoTransformNode* New();
  vtkTypeMacro(vtkKivoTransformNode, vtkKivoDisplayableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Transform"; }

  ///@{
  /// Whether the node's own transform to parent is linear; whether it and every ancestor are;
  /// whether the transform from this node to the target (null: world) is.
  int IsLinear();
  int IsTransformToWorldLinear();
  int IsTransformToNodeLinear(vtkKivoTransformNode* targetNode);
  ///@}

  ///@{
  /// The 4x4 matrix of the own transform; 1 on success, 0 (matrix untouched) when it is not
  /// linear. The setters copy the values (the caller keeps its matrix) and fire
  /// TransformModifiedEvent and ModifiedEvent only when the matrix changes.
  int GetMatrixTransformToParent(vtkMatrix4x4* matrix);
  int GetMatrixTransformFromParent(vtkMatrix4x4* matrix);
  void SetMatrixTransformToParent(vtkMatrix4x4* matrix);
  void SetMatrixTransformFromParent(vtkMatrix4x4* matrix);
  ///@}

  ///@{
  /// The chain to or from world; 0 (matrix untouched) when it is not linear.
  int GetMatrixTransformToWorld(vtkMatrix4x4* matrix);
  int GetMatrixTransformFromWorld(vtkMatrix4x4* matrix);
  ///@}

  ///@{
  /// The full chain to or from world (linear or not) as a concatenation that follows later
  /// changes of the stored transforms.
  void GetTransformToWorld(vtkGeneralTransform* transformToWorld);
  void GetTransformFromWorld(vtkGeneralTransform* transformFromWorld);
  ///@}

  ///@{
  /// The transform objects of both directions (one stored, the other its live inverse).
  vtkAbstractTransform* GetTransformToParent();
  vtkAbstractTransform* GetTransformFromParent();
  ///@}

  ///@{
  /// Store the given transform (null: identity) as this direction and observe it: a later
  /// change of the object fires TransformModifiedEvent and ModifiedEvent too.
  void SetAndObserveTransformToParent(vtkAbstractTransform* transform);
  void SetAndObserveTransformFromParent(vtkAbstractTransform* transform);
  ///@}

  /// Whether the stored transform object is the one to parent (else: from parent).
  bool IsTransformToParentStored() { return this->TransformToParentStored; }

  ///@{
  /// Transform between two nodes; a null node stands for world. The matrix form returns 0
  /// (matrix untouched) when the path between the nodes is not linear.
  static void GetTransformBetweenNodes(vtkKivoTransformNode* sourceNode,
                                       vtkKivoTransformNode* targetNode,
                                       vtkGeneralTransform* sourceToTarget);
  static int GetMatrixTransformBetweenNodes(vtkKivoTransformNode* sourceNode,
                                            vtkKivoTransformNode* targetNode,
                                            vtkMatrix4x4* sourceToTarget);
  ///@}

  ///@{
  /// Whether the given node is an ancestor (parent, grandparent, ...) or a descendant of this
  /// node in the transform tree.
  bool IsTransformNodeMyParent(vtkKivoTransformNode* node);
  bool IsTransformNodeMyChild(vtkKivoTransformNode* node);
  ///@}

  /// Whether a transform object is linear (a linear transform or a concatenation of linear
  /// ones).
  static bool IsAbstractTransformLinear(vtkAbstractTransform* transform);
  /// The matrix of a linear transform object; false (matrix untouched) when it is not linear.
  static bool GetMatrixOfLinearTransform(vtkAbstractTransform* transform, vtkMatrix4x4* matrix);

  /// Puts the transform in front of the own transform to parent (used when hardening a
  /// parent transform onto this node).
  void ApplyTransform(vtkAbstractTransform* transform) override;
  void ApplyTransformMatrix(vtkMatrix4x4* transformMatrix) override;
  bool CanApplyNonLinearTransforms() const override;

  void CreateDefaultDisplayNodes() override;
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoTransformNode();
  ~vtkKivoTransformNode() override;

  /// Stores the transform object in the given direction (no event when it is the same).
  void SetStoredTransform(vtkAbstractTransform* transform, bool toParent);

private:
  vtkKivoTransformNode(const vtkKivoTransformNode&) = delete;
  void operator=(const vtkKivoTransformNode&) = delete;

  static void OnTransformModified(vtkObject*, unsigned long, void* clientData, void*);
  void TransformChanged();

  vtkSmartPointer<vtkAbstractTransform> StoredTransform;
  bool TransformToParentStored = true;
  unsigned long TransformObserverTag = 0;
};

#endif
