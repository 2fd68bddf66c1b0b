// A copy of a node as the scene keeps it for undo and in scene views. Not part of the
// library's public headers: only .cxx files include this one.

#ifndef vtkKivoNodeSnapshot_p_h
#define vtkKivoNodeSnapshot_p_h

#include "vtkKivoNode.h"

#include "vtkSmartPointer.h"

/// A new node of the same class with the node's properties and content (shared, not
/// duplicated) and its ID.
inline vtkSmartPointer<vtkKivoNode> vtkKivoShallowCopyWithID(vtkKivoNode* node)
{
  vtkSmartPointer<vtkKivoNode> copy;
  copy.TakeReference(node->CreateNodeInstance());
  copy->CopyWithContent(node, false);
  copy->SetID(node->GetID());
  return copy;
}

#endif
