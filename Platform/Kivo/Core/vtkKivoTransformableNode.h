/**
 * @class vtkKivoTransformableNode
 * @brief A storable node that can sit under a transform node (role "transform").
 *
 * Fires TransformModifiedEvent (call data: this node) when its parent transform changes and
 * relays it whenever the parent or any ancestor transform changes.
 */

#ifndef vtkKivoTransformableNode_h
#define vtkKivoTransformableNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorableNode.h"

class vtkAbstractTransform;
class vtkKivoTransformNode;
class vtkMatrix4x4;

class KIVOCORE_EXPORT vtkKivoTransformableNode : public vtkKivoStorableNode
{
public:
  vtkTypeMacro(vtkKivoTransformableNode, vtkKivoStorableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    TransformModifiedEvent = 15000
  };

  /// Reference role of the parent transform.
  static const char* GetTransformNodeReferenceRole() { return "transform"; }

  vtkKivoTransformNode* GetParentTransformNode();
  const char* GetTransformNodeID();
  /// Null removes the transform. Refuses (false, warning) a node that is not a transform or
  /// would make a cycle.
  bool SetAndObserveTransformNodeID(const char* transformNodeID);

  /// Whether the node's data can follow a non-linear transform.
  virtual bool CanApplyNonLinearTransforms() const;

  ///@{
  /// Change the node's data by the transform (base: no data, nothing changes).
  virtual void ApplyTransform(vtkAbstractTransform* transform);
  virtual void ApplyTransformMatrix(vtkMatrix4x4* transformMatrix);
  ///@}

  /// Applies the full transform to world to the data and removes the parent transform. False
  /// (nothing changed) when the class cannot follow the transform.
  virtual bool HardenTransform();

  ///@{
  void TransformPointToWorld(const double in[3], double out[3]);
  void TransformPointFromWorld(const double in[3], double out[3]);
  ///@}

  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoTransformableNode();
  ~vtkKivoTransformableNode() override;

  void OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode) override;

private:
  /// Set while a parent's transform change is passed on, so that parents read in a cycle from
  /// a damaged scene file pass it round once instead of for ever.
  bool PassingOnTransformChange = false;

  vtkKivoTransformableNode(const vtkKivoTransformableNode&) = delete;
  void operator=(const vtkKivoTransformableNode&) = delete;
};

#endif
