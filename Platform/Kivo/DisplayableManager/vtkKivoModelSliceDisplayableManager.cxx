/*
 * Turns every followed model into outlines in the slice view, with one small VTK pipeline per
 * display node and pane. The mesh goes through the model's transform, through a surface extraction
 * if it is not polygonal, then in each pane through cutter, stripper and an RAS to XY transform
 * into a 2D actor. Slice, scene and model events all lead to UpdateModel, which reads the current
 * nodes afresh, so calling it again is harmless. The RAS to XY transform is one object shared by
 * the panes of all models. UpdateModel and RemoveModel do not ask for a render; their callers do
 * so once afterwards.
 */
#include "vtkKivoModelSliceDisplayableManager.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoFollowedNodes_p.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"

#include "vtkActor2D.h"
#include "vtkCoordinate.h"
#include "vtkCutter.h"
#include "vtkGeneralTransform.h"
#include "vtkGeometryFilter.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPlane.h"
#include "vtkPointSet.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkProperty2D.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkStripper.h"
#include "vtkTransform.h"
#include "vtkTransformFilter.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <vector>

vtkStandardNewMacro(vtkKivoModelSliceDisplayableManager);

namespace
{
/// The cut in one light-box pane, drawn over that pane's picture.
struct PaneCut
{
  // Wires the pipeline once. The plane's position and the renderer are still unset here;
  // UpdateModel fills them in. rasToXY is kept by reference, so a later change of its matrix
  // reaches this pane without rewiring.
  explicit PaneCut(vtkAlgorithmOutput* mesh, vtkTransform* rasToXY)
  {
    this->Cutter->SetCutFunction(this->Plane);
    this->Cutter->SetInputConnection(mesh);
    // Segments joined into polylines, so that no pixel is left out where two segments meet.
    this->Lines->SetInputConnection(this->Cutter->GetOutputPort());
    this->Lines->JoinContiguousSegmentsOn();
    // The stripper starts a new line at this length; its default of 1000 would break up a detailed
    // outline.
    this->Lines->SetMaximumLength(100000);
    this->ToXY->SetTransform(rasToXY);
    this->ToXY->SetInputConnection(this->Lines->GetOutputPort());
    // XY is the pane's world: the pane's camera shows XY (x, y) at pixel (x, y).
    vtkNew<vtkCoordinate> world;
    world->SetCoordinateSystemToWorld();
    this->Mapper->SetTransformCoordinate(world);
    // Without this the mapper rounds the points to whole pixels and slanted outlines become
    // uneven.
    this->Mapper->TransformCoordinateUseDoubleOn();
    this->Mapper->SetInputConnection(this->ToXY->GetOutputPort());
    this->Actor->SetMapper(this->Mapper);
    this->Actor->PickableOff();
  }
  ~PaneCut()
  {
    // The renderer is held weakly and may have gone first. Because the actor is taken out here,
    // deleting a PaneCut is all it takes to stop drawing it.
    if (vtkRenderer* renderer = this->Renderer)
    {
      renderer->RemoveActor2D(this->Actor);
    }
  }
  PaneCut(const PaneCut&) = delete;
  PaneCut& operator=(const PaneCut&) = delete;

  vtkWeakPointer<vtkRenderer> Renderer;
  vtkNew<vtkPlane> Plane;
  vtkNew<vtkCutter> Cutter;
  vtkNew<vtkStripper> Lines;
  vtkNew<vtkTransformPolyDataFilter> ToXY;
  vtkNew<vtkPolyDataMapper2D> Mapper;
  vtkNew<vtkActor2D> Actor;
};

/// What one display node of a model shows in this view.
struct Cut
{
  // The mesh is set later by UpdateModel. Surface is always connected, but it runs only when a
  // pane's cutter reads from it.
  Cut()
  {
    this->ToWorld->SetTransform(this->ModelToWorld);
    this->Surface->SetInputConnection(this->ToWorld->GetOutputPort());
  }

  // Weak, so a cut keeps no node alive; a pointer that has become null marks the entry for
  // removal.
  vtkWeakPointer<vtkKivoModelNode> Model;
  vtkWeakPointer<vtkKivoDisplayNode> Display;
  vtkNew<vtkGeneralTransform> ModelToWorld;
  vtkNew<vtkTransformFilter> ToWorld;
  /// Volumetric meshes are cut through their surface, which gives outlines as for surfaces.
  vtkNew<vtkGeometryFilter> Surface;
  // The index is the pane number. Shrinking the vector also takes the dropped panes' actors out of
  // their renderers.
  std::vector<std::unique_ptr<PaneCut>> Panes;
  bool Shown = false;
};
} // namespace

//----------------------------------------------------------------------------
class vtkKivoModelSliceDisplayableManager::vtkInternals
{
public:
  std::vector<std::unique_ptr<Cut>> Cuts;
  vtkKivoFollowedNodes<vtkKivoModelNode> Models;
  // Set again at each UpdateModel from the one slice node, so all cuts agree on it.
  vtkNew<vtkTransform> RASToXY;
};

//----------------------------------------------------------------------------
vtkKivoModelSliceDisplayableManager::vtkKivoModelSliceDisplayableManager()
  : Internals(new vtkInternals)
{
}

vtkKivoModelSliceDisplayableManager::~vtkKivoModelSliceDisplayableManager() = default;

void vtkKivoModelSliceDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Models: " << this->Internals->Models.Get().size() << "\n";
  os << indent << "Cuts: " << this->Internals->Cuts.size() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoModelSliceDisplayableManager::UpdateFromKivoScene()
{
  vtkKivoScene* scene = this->GetKivoSliceNode() ? this->GetKivoScene() : nullptr;
  for (vtkKivoModelNode* model : this->Internals->Models.Synchronize(
         scene, "vtkKivoModelNode", [this](vtkKivoModelNode* gone) { this->RemoveModel(gone); }))
  {
    this->UpdateModel(model);
  }
  this->RequestRender();
}

void vtkKivoModelSliceDisplayableManager::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (auto* model = vtkKivoModelNode::SafeDownCast(node))
  {
    this->UpdateModel(model);
    this->RequestRender();
  }
}

void vtkKivoModelSliceDisplayableManager::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (auto* model = vtkKivoModelNode::SafeDownCast(node))
  {
    this->RemoveModel(model);
    this->RequestRender();
  }
}

void vtkKivoModelSliceDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  // The slice moved, turned, zoomed or changed its light box: every cut follows.
  const auto models = this->Internals->Models.Get();
  for (const auto& model : models)
  {
    this->UpdateModel(model);
  }
  this->RequestRender();
}

void vtkKivoModelSliceDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller, unsigned long,
                                                                 void*)
{
  auto* model = vtkKivoModelNode::SafeDownCast(caller);
  vtkKivoScene* scene = this->GetKivoScene();
  // Events of a model outside this scene are ignored, because UpdateModel would follow it again
  // and rebuild cuts that RemoveModel has dropped.
  if (model && scene && model->GetScene() == scene)
  {
    this->UpdateModel(model);
    this->RequestRender();
  }
}

//----------------------------------------------------------------------------
void vtkKivoModelSliceDisplayableManager::UpdateModel(vtkKivoModelNode* model)
{
  vtkInternals& internals = *this->Internals;
  vtkKivoSliceNode* sliceNode = this->GetKivoSliceNode();
  // Cuts need the slice's matrices and a renderer to draw in; without them the existing cuts stay
  // as they are.
  if (!model || !sliceNode || !this->GetRenderer())
  {
    return;
  }
  if (internals.Models.Follow(model))
  {
    for (unsigned long event : vtkKivoModelNodeEvents)
    {
      this->ObserveKivoNode(model, event);
    }
  }
  const std::vector<vtkKivoDisplayNode*> displays = vtkKivoShownDisplayNodes(model);
  // Stale cuts go first: those of this model whose display node has died or is no longer in the
  // list. Cuts of other models are left alone.
  internals.Cuts.erase(std::remove_if(internals.Cuts.begin(), internals.Cuts.end(),
                                      [model, &displays](const std::unique_ptr<Cut>& cut)
                                      {
                                        return cut->Model == model &&
                                               (!cut->Display ||
                                                std::find(displays.begin(), displays.end(),
                                                          cut->Display) == displays.end());
                                      }),
                       internals.Cuts.end());

  vtkNew<vtkMatrix4x4> rasToXY;
  // Cutting is done in RAS but drawing in XY, hence the inverse. SetMatrix copies the elements, so
  // the local matrix may end with this call.
  vtkMatrix4x4::Invert(sliceNode->GetXYToRAS(), rasToXY);
  internals.RASToXY->SetMatrix(rasToXY);
  vtkMatrix4x4* xyToRAS = sliceNode->GetXYToRAS();
  vtkMatrix4x4* sliceToRAS = sliceNode->GetSliceToRAS();
  // The third column of SliceToRAS is the slice's z axis in RAS. An identity matrix gives (0, 0,
  // 1), a cut across z.
  const double normal[3] = { sliceToRAS->GetElement(0, 2), sliceToRAS->GetElement(1, 2),
                             sliceToRAS->GetElement(2, 2) };
  // A grid of 2 rows and 3 columns gives 6 panes; a zero or negative count is taken as 1, so there
  // is at least one pane.
  const int paneCount =
    std::max(sliceNode->GetLayoutGridRows(), 1) * std::max(sliceNode->GetLayoutGridColumns(), 1);

  vtkPointSet* mesh = model->GetMesh();
  for (vtkKivoDisplayNode* display : displays)
  {
    auto it =
      std::find_if(internals.Cuts.begin(), internals.Cuts.end(),
                   [display](const std::unique_ptr<Cut>& cut) { return cut->Display == display; });
    const bool shown = mesh && mesh->GetNumberOfPoints() > 0 && display->GetVisibility() &&
                       display->GetVisibility2D() &&
                       display->IsDisplayableInView(sliceNode->GetID()) &&
                       display->GetSliceIntersectionOpacity() > 0.0;
    if (it == internals.Cuts.end())
    {
      // A hidden node that has no entry yet gets none.
      if (!shown)
      {
        continue;
      }
      internals.Cuts.push_back(std::make_unique<Cut>());
      it = internals.Cuts.end() - 1;
      (*it)->Model = model;
      (*it)->Display = display;
    }
    Cut& cut = **it;
    cut.Shown = shown;
    if (!shown)
    {
      // The entry itself stays, so showing the node again reuses its filters; only the pane actors
      // go.
      cut.Panes.clear();
      continue;
    }

    vtkKivoTransformNode* transform = model->GetParentTransformNode();
    cut.ModelToWorld->Identity();
    if (transform)
    {
      transform->GetTransformToWorld(cut.ModelToWorld);
    }
    cut.ToWorld->SetInputData(mesh);
    // Cutting volume cells directly would give filled polygons instead of lines, so such meshes
    // pass through Surface first.
    vtkAlgorithmOutput* toCut =
      vtkPolyData::SafeDownCast(mesh) ? cut.ToWorld->GetOutputPort() : cut.Surface->GetOutputPort();

    // One cut per pane the view has a renderer for.
    std::vector<vtkRenderer*> renderers;
    for (int pane = 0; pane < paneCount; ++pane)
    {
      vtkRenderer* renderer = this->GetRenderer(pane);
      // A later pane that is answered with the first renderer has none of its own. Stopping here
      // keeps several panes from being drawn on top of each other.
      if (pane > 0 && renderer == this->GetRenderer())
      {
        break;
      }
      renderers.push_back(renderer);
    }
    // This only shrinks: going from 4 panes to 1 deletes three. Growing here would add null
    // pointers, so the loop below appends real panes instead.
    cut.Panes.resize(std::min(cut.Panes.size(), renderers.size()));
    for (size_t pane = 0; pane < renderers.size(); ++pane)
    {
      if (pane == cut.Panes.size())
      {
        cut.Panes.push_back(std::make_unique<PaneCut>(toCut, internals.RASToXY));
      }
      PaneCut& paneCut = *cut.Panes[pane];
      // Connected again each time because the model's mesh may have changed between polygonal and
      // volumetric; setting the same port again changes nothing.
      paneCut.Cutter->SetInputConnection(toCut);
      // True for a new pane, whose renderer is null, and after the layout has given the pane
      // another renderer.
      if (paneCut.Renderer != renderers[pane])
      {
        if (vtkRenderer* previous = paneCut.Renderer)
        {
          previous->RemoveActor2D(paneCut.Actor);
        }
        paneCut.Renderer = renderers[pane];
        renderers[pane]->AddActor2D(paneCut.Actor);
      }
      // Pane k shows the plane through XYZ (0, 0, k).
      const double xyz[4] = { 0.0, 0.0, static_cast<double>(pane), 1.0 };
      double origin[4];
      // Panes step along the third column of XYToRAS: with a z step of 2 and a z offset of 10,
      // pane 3 is cut at z = 10 + 3 * 2 = 16.
      xyToRAS->MultiplyPoint(xyz, origin);
      paneCut.Plane->SetOrigin(origin);
      paneCut.Plane->SetNormal(normal);
      vtkProperty2D* property = paneCut.Actor->GetProperty();
      property->SetColor(display->GetColor());
      property->SetOpacity(std::min(display->GetSliceIntersectionOpacity(), 1.0));
      // A thickness of 0 still gives a line of one pixel.
      property->SetLineWidth(std::max(display->GetSliceIntersectionThickness(), 1));
    }
  }
}

void vtkKivoModelSliceDisplayableManager::RemoveModel(vtkKivoModelNode* model)
{
  vtkInternals& internals = *this->Internals;
  // Entries whose model has already been destroyed are swept out too, whichever model was passed.
  internals.Cuts.erase(std::remove_if(internals.Cuts.begin(), internals.Cuts.end(),
                                      [model](const std::unique_ptr<Cut>& cut)
                                      { return !cut->Model || cut->Model.GetPointer() == model; }),
                       internals.Cuts.end());
  if (model)
  {
    this->UnobserveKivoNode(model);
  }
  internals.Models.Forget(model);
}
