// Not part of the library's API: shared by the managers that draw nodes of one class.

#ifndef vtkKivoFollowedNodes_p_h
#define vtkKivoFollowedNodes_p_h

#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoTransformableNode.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <functional>
#include <vector>

/// The nodes of one class a manager draws, kept by weak reference.
template<class Node>
class vtkKivoFollowedNodes
{
public:
  /// Drops, through `forget`, the followed nodes that are gone or no longer in the scene, and
  /// returns the scene's nodes of the class (none without scene).
  std::vector<Node*> Synchronize(vtkKivoScene* scene, const char* className,
                                 const std::function<void(Node*)>& forget)
  {
    std::vector<vtkKivoNode*> found;
    if (scene)
    {
      scene->GetNodesByClass(className, found);
    }
    const auto previous = this->Nodes;
    for (const auto& node : previous)
    {
      if (!node || std::find(found.begin(), found.end(), node.GetPointer()) == found.end())
      {
        forget(node);
      }
    }
    std::vector<Node*> nodes;
    for (vtkKivoNode* node : found)
    {
      if (auto* typed = Node::SafeDownCast(node))
      {
        nodes.push_back(typed);
      }
    }
    return nodes;
  }

  /// Starts following a node; true when it was not followed yet.
  bool Follow(Node* node)
  {
    if (!node || std::find(this->Nodes.begin(), this->Nodes.end(), node) != this->Nodes.end())
    {
      return false;
    }
    this->Nodes.emplace_back(node);
    return true;
  }

  /// Stops following a node, and the nodes that are gone.
  void Forget(Node* node)
  {
    this->Nodes.erase(std::remove_if(this->Nodes.begin(), this->Nodes.end(),
                                     [node](const vtkWeakPointer<Node>& followed)
                                     { return !followed || followed.GetPointer() == node; }),
                      this->Nodes.end());
  }

  const std::vector<vtkWeakPointer<Node>>& Get() const { return this->Nodes; }

private:
  std::vector<vtkWeakPointer<Node>> Nodes;
};

/// The events of a model node that change what views show of it.
const unsigned long vtkKivoModelNodeEvents[] = { vtkCommand::ModifiedEvent,
                                                 vtkKivoDisplayableNode::DisplayModifiedEvent,
                                                 vtkKivoTransformableNode::TransformModifiedEvent };

/// The display nodes of a displayable node that views show, leaving out the display of a slice
/// view's plane model, which is the slice itself.
inline std::vector<vtkKivoDisplayNode*> vtkKivoShownDisplayNodes(vtkKivoDisplayableNode* node)
{
  std::vector<vtkKivoDisplayNode*> displays;
  for (int i = 0; node && i < node->GetNumberOfDisplayNodes(); ++i)
  {
    vtkKivoDisplayNode* display = node->GetNthDisplayNode(i);
    if (display && !vtkKivoSliceDisplayNode::SafeDownCast(display))
    {
      displays.push_back(display);
    }
  }
  return displays;
}

#endif
