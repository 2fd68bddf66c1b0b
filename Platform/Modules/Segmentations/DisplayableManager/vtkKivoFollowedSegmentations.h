// The segmentation nodes of its scene that a segmentations displayable manager draws, with the
// events it observes on each; the slice-view and 3D-view managers share it.

#ifndef vtkKivoFollowedSegmentations_h
#define vtkKivoFollowedSegmentations_h

#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoTransformableNode.h"
#include "vtkSegmentation.h"

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <functional>
#include <vector>

class vtkKivoFollowedSegmentations
{
public:
  using Nodes = std::vector<vtkWeakPointer<vtkKivoSegmentationNode>>;

  /// \a observe and \a unobserve are the manager's own node observation calls.
  vtkKivoFollowedSegmentations(std::function<void(vtkObject*, unsigned long)> observe,
                               std::function<void(vtkObject*)> unobserve)
    : Observe(std::move(observe))
    , Unobserve(std::move(unobserve))
  {
  }

  const Nodes& nodes() const { return this->Followed; }

  /// Follows every segmentation node of \a scene (none for a null scene) in place of the ones
  /// followed so far.
  void reset(vtkKivoScene* scene)
  {
    for (const auto& node : this->Followed)
    {
      if (node)
      {
        this->Unobserve(node);
      }
    }
    this->Followed.clear();
    std::vector<vtkKivoNode*> nodes;
    if (scene)
    {
      scene->GetNodesByClass("vtkKivoSegmentationNode", nodes);
    }
    for (vtkKivoNode* node : nodes)
    {
      this->add(node);
    }
  }

  /// Follows \a node when it is a segmentation node not followed yet; whether it is a
  /// segmentation node.
  bool add(vtkKivoNode* node)
  {
    auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node);
    if (!segmentationNode)
    {
      return false;
    }
    if (std::find(this->Followed.begin(), this->Followed.end(), segmentationNode) ==
        this->Followed.end())
    {
      this->Followed.emplace_back(segmentationNode);
      for (unsigned long event : Events)
      {
        this->Observe(segmentationNode, event);
      }
    }
    return true;
  }

  /// Stops following \a node (and forgets deleted nodes); whether it is a segmentation node.
  bool remove(vtkKivoNode* node)
  {
    auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node);
    if (!segmentationNode)
    {
      return false;
    }
    this->Unobserve(segmentationNode);
    this->Followed.erase(std::remove_if(this->Followed.begin(), this->Followed.end(),
                                        [segmentationNode](const auto& followed)
                                        { return !followed || followed == segmentationNode; }),
                         this->Followed.end());
    return true;
  }

private:
  static constexpr unsigned long Events[] = { vtkCommand::ModifiedEvent,
                                              vtkKivoDisplayableNode::DisplayModifiedEvent,
                                              vtkKivoTransformableNode::TransformModifiedEvent,
                                              vtkKivoSegmentationNode::SegmentationChangedEvent,
                                              vtkSegmentation::SegmentAdded,
                                              vtkSegmentation::SegmentRemoved,
                                              vtkSegmentation::SegmentModified,
                                              vtkSegmentation::SourceRepresentationModified,
                                              vtkSegmentation::RepresentationModified,
                                              vtkSegmentation::ContainedRepresentationNamesModified,
                                              vtkSegmentation::SegmentsOrderModified };

  std::function<void(vtkObject*, unsigned long)> Observe;
  std::function<void(vtkObject*)> Unobserve;
  Nodes Followed;
};

#endif
