/*
 * Shows the closed surfaces of segmentations in a 3D view, with one actor for each pair of display
 * node and segment drawn. Scene and node callbacks update the followed nodes and call Redraw,
 * which walks nodes, display nodes and segments, takes over matching actors from the last drawing
 * and creates the rest. Actors that no segment claimed are removed from the renderer at the end.
 * The actor list therefore mirrors what the last Redraw put in the view, and GetSegmentActor looks
 * things up in it.
 */
#include "vtkKivoSegmentationsDisplayableManager3D.h"

#include "vtkKivoFollowedSegmentations.h"

#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoViewNode.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include "vtkActor.h"
#include "vtkGeneralTransform.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <vector>

vtkStandardNewMacro(vtkKivoSegmentationsDisplayableManager3D);

namespace
{
const char* const ClosedSurface = "Closed surface";

// The display node and segment ID together form the key by which Redraw finds an actor again; one
// segment shown by two display nodes has two actors.
struct SegmentActor
{
  // Held weakly, so a deleted display node reads as null, matches no live one, and its actor is
  // dropped at the next Redraw.
  vtkWeakPointer<vtkKivoSegmentationDisplayNode> Display;
  std::string SegmentId;
  vtkSmartPointer<vtkActor> Actor;
};
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSegmentationsDisplayableManager3D::vtkInternals
{
public:
  explicit vtkInternals(vtkKivoSegmentationsDisplayableManager3D* manager)
    : Followed([manager](vtkObject* node, unsigned long event)
               { manager->ObserveKivoNode(node, event); },
               [manager](vtkObject* node) { manager->UnobserveKivoNode(node); })
  {
  }

  vtkKivoFollowedSegmentations Followed;
  // In drawing order: scene order, then display node, then segment.
  std::vector<SegmentActor> Actors;
};

//----------------------------------------------------------------------------
vtkKivoSegmentationsDisplayableManager3D::vtkKivoSegmentationsDisplayableManager3D()
  : Internals(new vtkInternals(this))
{
}

// The renderer holds its own references to the actors, so they would stay in the view if they were
// not removed here.
vtkKivoSegmentationsDisplayableManager3D::~vtkKivoSegmentationsDisplayableManager3D()
{
  if (vtkRenderer* renderer = this->GetRenderer())
  {
    for (const SegmentActor& entry : this->Internals->Actors)
    {
      renderer->RemoveActor(entry.Actor);
    }
  }
}

void vtkKivoSegmentationsDisplayableManager3D::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Segmentations: " << this->Internals->Followed.nodes().size() << "\n";
  os << indent << "Actors: " << this->Internals->Actors.size() << "\n";
}

// Searches the actors of the last Redraw and returns null when the segment was not drawn. The
// manager keeps its reference only while the segment stays drawn, so a caller holding the actor
// longer needs its own.
vtkActor* vtkKivoSegmentationsDisplayableManager3D::GetSegmentActor(
  vtkKivoSegmentationDisplayNode* displayNode, const std::string& segmentId)
{
  for (const SegmentActor& entry : this->Internals->Actors)
  {
    if (entry.Display == displayNode && entry.SegmentId == segmentId)
    {
      return entry.Actor;
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationsDisplayableManager3D::UpdateFromKivoScene()
{
  // A null scene makes reset follow nothing, so without a view node the Redraw below clears the
  // view.
  this->Internals->Followed.reset(this->GetKivoViewNode() ? this->GetKivoScene() : nullptr);
  this->Redraw();
}

void vtkKivoSegmentationsDisplayableManager3D::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (this->Internals->Followed.add(node))
  {
    this->Redraw();
  }
}

void vtkKivoSegmentationsDisplayableManager3D::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (this->Internals->Followed.remove(node))
  {
    this->Redraw();
  }
}

void vtkKivoSegmentationsDisplayableManager3D::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  this->Redraw();
}

void vtkKivoSegmentationsDisplayableManager3D::ProcessKivoNodesEvents(vtkObject* caller,
                                                                      unsigned long, void*)
{
  auto* node = vtkKivoSegmentationNode::SafeDownCast(caller);
  // Only nodes of the current scene count, and any event observed on them redraws everything.
  if (node && node->GetScene() == this->GetKivoScene())
  {
    this->Redraw();
  }
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationsDisplayableManager3D::Redraw()
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  std::vector<SegmentActor> previous;
  // The list starts empty and the old actors wait in previous; whatever is still there at the end
  // is no longer shown.
  previous.swap(internals.Actors);
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  for (const auto& node : internals.Followed.nodes())
  {
    vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
    // Without a renderer or view node each node is skipped, so no actor is claimed and the list
    // stays empty.
    if (!segmentation || !renderer || !viewNode)
    {
      continue;
    }
    vtkKivoTransformNode* parent = node->GetParentTransformNode();
    vtkNew<vtkMatrix4x4> toWorld;
    // A new vtkMatrix4x4 is the identity, which is right when there is no parent.
    const bool linear = !parent || parent->GetMatrixTransformToWorld(toWorld);
    for (int n = 0; n < node->GetNumberOfDisplayNodes(); ++n)
    {
      auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetNthDisplayNode(n));
      if (!display || !display->GetVisibility() || !display->GetVisibility3D() ||
          !display->IsDisplayableInView(viewNode->GetID()) ||
          display->GetDisplayRepresentationName3D() != ClosedSurface)
      {
        continue;
      }
      for (const std::string& id : segmentation->GetSegmentIDs())
      {
        auto* surface =
          vtkPolyData::SafeDownCast(segmentation->GetSegment(id)->GetRepresentation(ClosedSurface));
        // Skipping a hidden or empty segment is enough to make it vanish, since its old actor
        // stays unclaimed in previous.
        if (!surface || surface->GetNumberOfPoints() == 0 || !display->GetSegmentVisibility(id) ||
            !display->GetSegmentVisibility3D(id))
        {
          continue;
        }
        // An actor drawn before for the same segment is kept, so the view does not flicker.
        auto it = std::find_if(previous.begin(), previous.end(),
                               [display, &id](const SegmentActor& entry)
                               { return entry.Display == display && entry.SegmentId == id; });
        SegmentActor entry;
        if (it != previous.end())
        {
          entry = *it;
          // Erased so that the final loop does not remove an actor that is still in use.
          previous.erase(it);
        }
        else
        {
          entry.Display = display;
          entry.SegmentId = id;
          entry.Actor = vtkSmartPointer<vtkActor>::New();
          entry.Actor->SetMapper(vtkNew<vtkPolyDataMapper>());
          // Only new actors are added; a reused one is already in the renderer.
          renderer->AddActor(entry.Actor);
        }
        auto* mapper = vtkPolyDataMapper::SafeDownCast(entry.Actor->GetMapper());
        // Otherwise scalars stored on the surface could override the segment's colour.
        mapper->ScalarVisibilityOff();
        if (linear)
        {
          // The surface is used as it is and the actor's matrix moves it, so a linear transform
          // needs no copy of the points. The actors of one node share this matrix, which is made
          // anew in each Redraw.
          mapper->SetInputData(surface);
          entry.Actor->SetUserMatrix(toWorld);
        }
        else
        {
          // An actor can carry only a matrix, so for a non-linear transform the points themselves
          // are moved to world. The parent exists here, as its absence counts as linear.
          vtkNew<vtkGeneralTransform> transform;
          parent->GetTransformToWorld(transform);
          vtkNew<vtkTransformPolyDataFilter> toWorldFilter;
          toWorldFilter->SetTransform(transform);
          toWorldFilter->SetInputData(surface);
          toWorldFilter->Update();
          vtkNew<vtkPolyData> moved;
          moved->DeepCopy(toWorldFilter->GetOutput());
          mapper->SetInputData(moved);
          // A reused actor may still have the matrix of an earlier linear transform, which would
          // move the already transformed points a second time.
          entry.Actor->SetUserMatrix(nullptr);
        }
        const vtkVector3d color = display->GetSegmentColor(id);
        vtkProperty* property = entry.Actor->GetProperty();
        property->SetColor(color[0], color[1], color[2]);
        // The three opacities multiply: 0.8, 0.5 and 1.0 give 0.4. Colour and opacity are set on
        // reused actors too, so display changes take effect without a new actor.
        property->SetOpacity(display->GetOpacity() * display->GetOpacity3D() *
                             display->GetSegmentOpacity3D(id));
        internals.Actors.push_back(entry);
      }
    }
  }
  // These actors belong to segments that were hidden, emptied or removed, or to display nodes no
  // longer shown.
  for (const SegmentActor& gone : previous)
  {
    if (renderer)
    {
      renderer->RemoveActor(gone.Actor);
    }
  }
  this->RequestRender();
}
