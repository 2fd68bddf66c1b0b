/*
 * Holds the transform between a node's own coordinates and its parent's, and composes such
 * transforms along the parent links to reach world or another node. One transform object is kept
 * together with a flag for the direction it maps; the opposite direction is derived by inversion.
 * Setters either edit that object in place or replace it through SetStoredTransform, and its
 * ModifiedEvent is observed, so edits made by other holders of the object also reach
 * TransformChanged. Queries across nodes first reduce the two parent chains to the path between
 * them, then combine its steps. Matrix getters succeed only when the transforms they combine are
 * linear.
 */
#include "vtkKivoTransformNode.h"

#include "vtkKivoScene.h"
#include "vtkKivoTransformDisplayNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkAbstractTransform.h"
#include "vtkCallbackCommand.h"
#include "vtkGeneralTransform.h"
#include "vtkLinearTransform.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkTransform.h"

#include <algorithm>
#include <set>
#include <vector>

vtkStandardNewMacro(vtkKivoTransformNode);

vtkKivoNode* vtkKivoTransformNode::CreateNodeInstance()
{
  return vtkKivoTransformNode::New();
}

namespace
{
// This node, then its parent, grandparent, ... (each once, so a cycle read from a damaged
// scene file cannot loop).
std::vector<vtkKivoTransformNode*> ChainToWorld(vtkKivoTransformNode* node)
{
  std::vector<vtkKivoTransformNode*> chain;
  std::set<vtkKivoTransformNode*> seen;
  // insert().second is false for a node already visited, which ends the walk at the first repeat.
  // A null node gives an empty chain, and that is how world is represented in the path functions.
  for (; node && seen.insert(node).second; node = node->GetParentTransformNode())
  {
    chain.push_back(node);
  }
  return chain;
}

// The nodes between source and target: those of the source's chain below the closest common
// ancestor (bottom-up) and those of the target's chain below it (bottom-up).
void PathBetween(vtkKivoTransformNode* source, vtkKivoTransformNode* target,
                 std::vector<vtkKivoTransformNode*>& sourcePart,
                 std::vector<vtkKivoTransformNode*>& targetPart)
{
  sourcePart = ChainToWorld(source);
  targetPart = ChainToWorld(target);
  // Scanning the source chain bottom-up makes the first match the closest common ancestor. With
  // chains A, P, R and B, P, R the match comes at i = 1, leaving only A and only B, since the
  // steps through P and R would cancel. If nothing matches, as when one side is null, both chains
  // stay whole.
  for (size_t i = 0; i < sourcePart.size(); ++i)
  {
    auto common = std::find(targetPart.begin(), targetPart.end(), sourcePart[i]);
    if (common != targetPart.end())
    {
      targetPart.erase(common, targetPart.end());
      sourcePart.resize(i);
      return;
    }
  }
}

// Compares the 16 contiguous elements exactly, without a tolerance: a difference in the last bit
// counts as a change, and a matrix holding NaN never equals itself.
bool SameMatrix(vtkMatrix4x4* a, vtkMatrix4x4* b)
{
  return std::equal(&a->Element[0][0], &a->Element[0][0] + 16, &b->Element[0][0]);
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoTransformNode::vtkKivoTransformNode()
{
  // Starts as the identity. SetStoredTransform also turns null into an identity, so after
  // construction StoredTransform is non-null and the getters can use it without a check.
  this->SetStoredTransform(vtkSmartPointer<vtkTransform>::New(), true);
}

vtkKivoTransformNode::~vtkKivoTransformNode()
{
  if (this->StoredTransform)
  {
    // The transform is reference counted and may outlive this node, while the callback holds a raw
    // pointer to the node. Without the removal, a later edit of the transform would call into a
    // destroyed object.
    this->StoredTransform->RemoveObserver(this->TransformObserverTag);
  }
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "TransformToParentStored: " << this->TransformToParentStored << "\n";
  os << indent << "StoredTransform: "
     << (this->StoredTransform ? this->StoredTransform->GetClassName() : "(none)") << "\n";
  os << indent << "IsLinear: " << this->IsLinear() << "\n";
  vtkNew<vtkMatrix4x4> matrix;
  if (this->GetMatrixTransformToParent(matrix))
  {
    os << indent << "MatrixTransformToParent:\n";
    matrix->PrintSelf(os, indent.GetNextIndent());
  }
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::OnTransformModified(vtkObject*, unsigned long, void* clientData, void*)
{
  // clientData is the node pointer registered in SetStoredTransform.
  static_cast<vtkKivoTransformNode*>(clientData)->TransformChanged();
}

// Common end point for a replaced transform and for one edited in place. Besides the general
// Modified(), it raises TransformModifiedEvent, so observers can tell a changed transform from
// other changes of the node.
void vtkKivoTransformNode::TransformChanged()
{
  this->StorableModified();
  this->Modified();
  this->InvokeCustomModifiedEvent(TransformModifiedEvent, this);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::SetStoredTransform(vtkAbstractTransform* transform, bool toParent)
{
  // Takes a reference of its own before the old transform is released, since the argument may be
  // kept alive only by the old one, as an inverse obtained from it can be.
  vtkSmartPointer<vtkAbstractTransform> stored = transform;
  if (!stored)
  {
    stored = vtkSmartPointer<vtkTransform>::New();
  }
  // Setting the same object in the same direction leaves the observer in place and raises no
  // event. The same object with the other direction is a real change and goes on.
  if (stored == this->StoredTransform && toParent == this->TransformToParentStored)
  {
    return;
  }
  // Must come before StoredTransform and the tag are overwritten, because the tag is meaningful
  // only for the object that issued it.
  if (this->StoredTransform)
  {
    this->StoredTransform->RemoveObserver(this->TransformObserverTag);
  }
  this->StoredTransform = stored;
  this->TransformToParentStored = toParent;
  // AddObserver keeps its own reference to the command, so the local one may go out of scope.
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(this);
  command->SetCallback(&vtkKivoTransformNode::OnTransformModified);
  this->TransformObserverTag =
    this->StoredTransform->AddObserver(vtkCommand::ModifiedEvent, command);
  // Comes last, so observers already see the new transform, direction and observer tag.
  this->TransformChanged();
}

//----------------------------------------------------------------------------
vtkAbstractTransform* vtkKivoTransformNode::GetTransformToParent()
{
  // GetInverse() returns an object owned by the stored transform that follows its later changes,
  // so the caller must not delete it in either case.
  return this->TransformToParentStored ? this->StoredTransform.GetPointer()
                                       : this->StoredTransform->GetInverse();
}

vtkAbstractTransform* vtkKivoTransformNode::GetTransformFromParent()
{
  return this->TransformToParentStored ? this->StoredTransform->GetInverse()
                                       : this->StoredTransform.GetPointer();
}

void vtkKivoTransformNode::SetAndObserveTransformToParent(vtkAbstractTransform* transform)
{
  int wasModifying = this->StartModify();
  this->SetStoredTransform(transform, true);
  this->EndModify(wasModifying);
}

void vtkKivoTransformNode::SetAndObserveTransformFromParent(vtkAbstractTransform* transform)
{
  int wasModifying = this->StartModify();
  // The transform is kept as given and only the flag records its direction, so no inversion is
  // needed here, which matters for non-linear transforms whose inverse is computed iteratively.
  this->SetStoredTransform(transform, false);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
bool vtkKivoTransformNode::IsAbstractTransformLinear(vtkAbstractTransform* transform)
{
  if (!transform)
  {
    return true; // no transform is the identity
  }
  if (vtkLinearTransform::SafeDownCast(transform))
  {
    return true;
  }
  // A vtkGeneralTransform is not a vtkLinearTransform even when all its parts are, so the parts
  // are checked one by one, recursively for nested concatenations. An empty concatenation is the
  // identity and counts as linear.
  auto* general = vtkGeneralTransform::SafeDownCast(transform);
  if (!general)
  {
    return false;
  }
  // An inverse made by GetInverse() fills its concatenation on update.
  general->Update();
  for (int i = 0; i < general->GetNumberOfConcatenatedTransforms(); ++i)
  {
    if (!IsAbstractTransformLinear(general->GetConcatenatedTransform(i)))
    {
      return false;
    }
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoTransformNode::GetMatrixOfLinearTransform(vtkAbstractTransform* transform,
                                                      vtkMatrix4x4* matrix)
{
  // On failure the caller's matrix is left untouched.
  if (!matrix || !IsAbstractTransformLinear(transform))
  {
    return false;
  }
  if (!transform)
  {
    matrix->Identity();
    return true;
  }
  if (auto* linear = vtkLinearTransform::SafeDownCast(transform))
  {
    linear->Update();
    matrix->DeepCopy(linear->GetMatrix());
    return true;
  }
  // A concatenation of linear transforms is affine: its columns are the images of the unit
  // vectors relative to the image of the origin.
  double origin[3] = { 0.0, 0.0, 0.0 };
  double mappedOrigin[3];
  transform->TransformPoint(origin, mappedOrigin);
  // Starts as the identity, so the bottom row stays 0 0 0 1 and only the upper three rows are
  // filled. For a scaling by 2 followed by a shift of 5 along x, the origin maps to x = 5 and the
  // unit x vector to x = 7, giving 7 - 5 = 2 in the first column and 5 in the last.
  vtkNew<vtkMatrix4x4> result;
  for (int column = 0; column < 3; ++column)
  {
    double unit[3] = { 0.0, 0.0, 0.0 };
    unit[column] = 1.0;
    double mapped[3];
    transform->TransformPoint(unit, mapped);
    for (int row = 0; row < 3; ++row)
    {
      result->SetElement(row, column, mapped[row] - mappedOrigin[row]);
    }
  }
  for (int row = 0; row < 3; ++row)
  {
    result->SetElement(row, 3, mappedOrigin[row]);
  }
  matrix->DeepCopy(result);
  return true;
}

//----------------------------------------------------------------------------
int vtkKivoTransformNode::IsLinear()
{
  // The stored direction does not matter, because the inverse of a linear transform is linear too.
  return IsAbstractTransformLinear(this->StoredTransform) ? 1 : 0;
}

int vtkKivoTransformNode::IsTransformToWorldLinear()
{
  for (vtkKivoTransformNode* node : ChainToWorld(this))
  {
    if (!node->IsLinear())
    {
      return 0;
    }
  }
  return 1;
}

int vtkKivoTransformNode::IsTransformToNodeLinear(vtkKivoTransformNode* targetNode)
{
  std::vector<vtkKivoTransformNode*> sourcePart, targetPart;
  // Ancestors shared by both nodes are not on the path, so a non-linear common parent does not
  // make the result 0.
  PathBetween(this, targetNode, sourcePart, targetPart);
  for (const auto* part : { &sourcePart, &targetPart })
  {
    for (vtkKivoTransformNode* node : *part)
    {
      if (!node->IsLinear())
      {
        return 0;
      }
    }
  }
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoTransformNode::GetMatrixTransformToParent(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    vtkErrorMacro("GetMatrixTransformToParent: no matrix given");
    return 0;
  }
  vtkNew<vtkMatrix4x4> stored;
  if (!GetMatrixOfLinearTransform(this->StoredTransform, stored))
  {
    return 0;
  }
  // The matrix describes the stored direction, so it is inverted when the object maps from the
  // parent. The work is done on a local matrix, so the argument changes only on success.
  if (!this->TransformToParentStored)
  {
    stored->Invert();
  }
  matrix->DeepCopy(stored);
  return 1;
}

int vtkKivoTransformNode::GetMatrixTransformFromParent(vtkMatrix4x4* matrix)
{
  vtkNew<vtkMatrix4x4> toParent;
  if (!matrix || !this->GetMatrixTransformToParent(toParent))
  {
    return 0;
  }
  toParent->Invert();
  matrix->DeepCopy(toParent);
  return 1;
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::SetMatrixTransformToParent(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    vtkErrorMacro("SetMatrixTransformToParent: no matrix given");
    return;
  }
  vtkNew<vtkMatrix4x4> current;
  // Skips equal values so that no event is raised. This return comes before StartModify, which
  // would otherwise be left without its EndModify.
  if (this->GetMatrixTransformToParent(current) && SameMatrix(current, matrix))
  {
    return;
  }
  int wasModifying = this->StartModify();
  // Edit the stored linear transform in place, so that concatenations handed out earlier
  // (GetTransformToWorld) follow the change.
  auto* stored = vtkTransform::SafeDownCast(this->StoredTransform);
  if (stored)
  {
    // The direction flag is kept and the value adapted to it: if the object maps from the parent,
    // a shift of +5 to the parent is stored as -5.
    if (this->TransformToParentStored)
    {
      stored->SetMatrix(matrix);
    }
    else
    {
      vtkNew<vtkMatrix4x4> inverse;
      vtkMatrix4x4::Invert(matrix, inverse);
      stored->SetMatrix(inverse);
    }
    // SetMatrix changes the concatenation without firing ModifiedEvent.
    stored->Modified();
  }
  else
  {
    // Other transform classes cannot take a matrix in place, so the object is replaced.
    // Concatenations handed out earlier still refer to the old object and do not follow this
    // change.
    vtkNew<vtkTransform> linear;
    linear->SetMatrix(matrix);
    this->SetStoredTransform(linear, true);
  }
  this->EndModify(wasModifying);
}

void vtkKivoTransformNode::SetMatrixTransformFromParent(vtkMatrix4x4* matrix)
{
  if (!matrix)
  {
    vtkErrorMacro("SetMatrixTransformFromParent: no matrix given");
    return;
  }
  vtkNew<vtkMatrix4x4> toParent;
  vtkMatrix4x4::Invert(matrix, toParent);
  vtkNew<vtkMatrix4x4> current;
  if (this->GetMatrixTransformFromParent(current) && SameMatrix(current, matrix))
  {
    return;
  }
  int wasModifying = this->StartModify();
  auto* stored = vtkTransform::SafeDownCast(this->StoredTransform);
  if (stored)
  {
    // Mirrors the to-parent setter: the inverse goes into an object that maps to the parent, the
    // given matrix into one that maps from it.
    stored->SetMatrix(this->TransformToParentStored ? toParent.GetPointer() : matrix);
    stored->Modified();
  }
  else
  {
    vtkNew<vtkTransform> linear;
    linear->SetMatrix(matrix);
    this->SetStoredTransform(linear, false);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
int vtkKivoTransformNode::GetMatrixTransformToWorld(vtkMatrix4x4* matrix)
{
  // A null node stands for world in the static functions that take two nodes.
  return GetMatrixTransformBetweenNodes(this, nullptr, matrix);
}

int vtkKivoTransformNode::GetMatrixTransformFromWorld(vtkMatrix4x4* matrix)
{
  return GetMatrixTransformBetweenNodes(nullptr, this, matrix);
}

void vtkKivoTransformNode::GetTransformToWorld(vtkGeneralTransform* transformToWorld)
{
  GetTransformBetweenNodes(this, nullptr, transformToWorld);
}

void vtkKivoTransformNode::GetTransformFromWorld(vtkGeneralTransform* transformFromWorld)
{
  GetTransformBetweenNodes(nullptr, this, transformFromWorld);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::GetTransformBetweenNodes(vtkKivoTransformNode* sourceNode,
                                                    vtkKivoTransformNode* targetNode,
                                                    vtkGeneralTransform* sourceToTarget)
{
  if (!sourceToTarget)
  {
    return;
  }
  std::vector<vtkKivoTransformNode*> sourcePart, targetPart;
  PathBetween(sourceNode, targetNode, sourcePart, targetPart);
  sourceToTarget->Identity();
  // With PostMultiply each added transform is applied after those already present, so the order of
  // the Concatenate calls is the order in which a point passes through them.
  sourceToTarget->PostMultiply();
  for (vtkKivoTransformNode* node : sourcePart)
  {
    sourceToTarget->Concatenate(node->GetTransformToParent());
  }
  // The target part is listed bottom-up, but the way down starts just below the common ancestor,
  // hence the reverse iteration with from-parent transforms.
  for (auto it = targetPart.rbegin(); it != targetPart.rend(); ++it)
  {
    // Concatenate refers to the node's transform object instead of copying its values, so in-place
    // edits show up in the result. A changed parent link does not, as the path was fixed above.
    sourceToTarget->Concatenate((*it)->GetTransformFromParent());
  }
}

int vtkKivoTransformNode::GetMatrixTransformBetweenNodes(vtkKivoTransformNode* sourceNode,
                                                         vtkKivoTransformNode* targetNode,
                                                         vtkMatrix4x4* sourceToTarget)
{
  if (!sourceToTarget)
  {
    return 0;
  }
  std::vector<vtkKivoTransformNode*> sourcePart, targetPart;
  PathBetween(sourceNode, targetNode, sourcePart, targetPart);
  vtkNew<vtkMatrix4x4> result;
  vtkNew<vtkMatrix4x4> step;
  for (vtkKivoTransformNode* node : sourcePart)
  {
    if (!node->GetMatrixTransformToParent(step))
    {
      return 0;
    }
    // Multiplying on the left applies the step after those collected so far. If the node scales by
    // 2 and its parent shifts by 5, x = 1 becomes 2 and then 7. Multiply4x4 allows its output to
    // be one of its inputs.
    vtkMatrix4x4::Multiply4x4(step, result, result);
  }
  for (auto it = targetPart.rbegin(); it != targetPart.rend(); ++it)
  {
    if (!(*it)->GetMatrixTransformFromParent(step))
    {
      return 0;
    }
    vtkMatrix4x4::Multiply4x4(step, result, result);
  }
  // Written only once every step has succeeded, so a non-linear node on the path leaves the
  // caller's matrix unchanged.
  sourceToTarget->DeepCopy(result);
  return 1;
}

//----------------------------------------------------------------------------
bool vtkKivoTransformNode::IsTransformNodeMyParent(vtkKivoTransformNode* node)
{
  std::vector<vtkKivoTransformNode*> chain = ChainToWorld(this);
  // True for any ancestor, not just the direct parent. The node itself is excluded explicitly
  // because the chain starts with it.
  return node && node != this && std::find(chain.begin(), chain.end(), node) != chain.end();
}

bool vtkKivoTransformNode::IsTransformNodeMyChild(vtkKivoTransformNode* node)
{
  return node && node->IsTransformNodeMyParent(this);
}

//----------------------------------------------------------------------------
bool vtkKivoTransformNode::CanApplyNonLinearTransforms() const
{
  return true;
}

void vtkKivoTransformNode::ApplyTransformMatrix(vtkMatrix4x4* transformMatrix)
{
  vtkNew<vtkMatrix4x4> toParent;
  // A node whose own transform is non-linear has no matrix to multiply, so it is left to the
  // superclass, as is a null argument.
  if (!transformMatrix || !this->GetMatrixTransformToParent(toParent))
  {
    this->Superclass::ApplyTransformMatrix(transformMatrix);
    return;
  }
  // The applied matrix stands on the left and therefore acts after the present transform, in the
  // parent's coordinates.
  vtkMatrix4x4::Multiply4x4(transformMatrix, toParent, toParent);
  this->SetMatrixTransformToParent(toParent);
}

void vtkKivoTransformNode::ApplyTransform(vtkAbstractTransform* transform)
{
  if (!transform)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> matrix;
  // When both sides are linear the result stays a plain matrix, instead of growing a longer
  // concatenation with every applied transform.
  if (GetMatrixOfLinearTransform(transform, matrix) && this->IsLinear())
  {
    this->ApplyTransformMatrix(matrix);
    return;
  }
  // Keep independent copies, so that later edits of the applied transform (for example of
  // the parent that was just hardened) do not move this node.
  vtkSmartPointer<vtkAbstractTransform> own;
  // MakeTransform returns an object whose reference belongs to the caller. TakeReference adopts it
  // without adding another, which would leak the object.
  own.TakeReference(this->GetTransformToParent()->MakeTransform());
  own->DeepCopy(this->GetTransformToParent());
  vtkSmartPointer<vtkAbstractTransform> applied;
  applied.TakeReference(transform->MakeTransform());
  applied->DeepCopy(transform);
  vtkNew<vtkGeneralTransform> combined;
  // Must be set before the Concatenate calls, so that the node's own transform acts first and the
  // applied one second.
  combined->PostMultiply();
  combined->Concatenate(own);
  combined->Concatenate(applied);
  this->SetAndObserveTransformToParent(combined);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::CreateDefaultDisplayNodes()
{
  vtkKivoScene* scene = this->GetScene();
  // Repeated calls are harmless: an existing display node is kept. Without a scene there is
  // nothing to add one to.
  if (!scene || this->GetDisplayNode())
  {
    return;
  }
  vtkNew<vtkKivoTransformDisplayNode> display;
  if (vtkKivoNode* added = scene->AddNode(display))
  {
    // The ID is taken from the node AddNode returns, not from the local object.
    this->SetAndObserveDisplayNodeID(added->GetID());
  }
}

std::string vtkKivoTransformNode::GetDefaultStorageNodeClassName(const char*)
{
  return "vtkKivoTransformStorageNode";
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoTransformNode::SafeDownCast(anode);
  if (source && source != this)
  {
    vtkNew<vtkMatrix4x4> sourceMatrix;
    vtkNew<vtkMatrix4x4> ownMatrix;
    // Equal linear transforms are left alone, so the copy raises no transform event and this
    // node's object, which others may refer to, is not replaced. If either side is non-linear no
    // matrices can be compared and the transform is copied.
    bool sameLinear = source->GetMatrixTransformToParent(sourceMatrix) &&
                      this->GetMatrixTransformToParent(ownMatrix) &&
                      SameMatrix(sourceMatrix, ownMatrix);
    if (!sameLinear)
    {
      if (deepCopy)
      {
        vtkSmartPointer<vtkAbstractTransform> copy;
        copy.TakeReference(source->StoredTransform->MakeTransform());
        copy->DeepCopy(source->StoredTransform);
        this->SetStoredTransform(copy, source->TransformToParentStored);
      }
      else
      {
        // A shallow copy shares the object, so from then on an in-place edit through either node
        // changes and notifies both.
        this->SetStoredTransform(source->StoredTransform, source->TransformToParentStored);
      }
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // Linear transforms are small enough to travel in the scene file as well; non-linear ones
  // live only in the storage node's file.
  vtkNew<vtkMatrix4x4> matrix;
  if (this->GetMatrixTransformToParent(matrix))
  {
    // The value is always the to-parent matrix, whichever direction is stored, as 16 numbers row
    // by row.
    xml.Write("matrixTransformToParent", &matrix->Element[0][0], 16);
  }
}

void vtkKivoTransformNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  double values[16];
  // Without the attribute, as for a node that was non-linear when written, the current transform
  // stays as it is.
  if (xml.Read("matrixTransformToParent", values, 16))
  {
    vtkNew<vtkMatrix4x4> matrix;
    // Reads the 16 values in the same row-by-row order in which WriteXML passes them.
    matrix->DeepCopy(values);
    this->SetMatrixTransformToParent(matrix);
  }
  this->EndModify(wasModifying);
}
