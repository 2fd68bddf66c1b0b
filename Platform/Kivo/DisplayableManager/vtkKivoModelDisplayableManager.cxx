/*
 * Draws the scene's model nodes in a 3D view, with one actor and mapper for each display node that
 * has been shown. UpdateFromKivoScene() matches the whole scene, while node-added and
 * node-modified events refresh a single model; both end in UpdateModel(). That method starts
 * observing the model, drops pipelines of lost display nodes, creates missing ones and refreshes
 * mesh, scalars and property. RemoveModel() undoes this. The pipelines and the followed models in
 * vtkInternals are the shared state, and nothing is built until both a renderer and a view node
 * exist.
 */
#include "vtkKivoModelDisplayableManager.h"

#include "vtkKivoColorNode.h"
#include "vtkKivoFollowedNodes_p.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoViewNode.h"

#include "vtkActor.h"
#include "vtkDataArray.h"
#include "vtkDataObject.h"
#include "vtkDataSetMapper.h"
#include "vtkGeneralTransform.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointSet.h"
#include "vtkProperty.h"
#include "vtkRenderer.h"
#include "vtkScalarsToColors.h"
#include "vtkSmartPointer.h"
#include "vtkTransformFilter.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <vector>

vtkStandardNewMacro(vtkKivoModelDisplayableManager);

namespace
{
/// What one display node of a model shows in this view.
struct Pipeline
{
  // Weak, so a pipeline does not keep its nodes alive. A null Model or Display marks a pipeline
  // whose node is gone, which the clean-up loops look for.
  vtkWeakPointer<vtkKivoModelNode> Model;
  vtkWeakPointer<vtkKivoDisplayNode> Display;
  vtkSmartPointer<vtkActor> Actor;
  vtkSmartPointer<vtkDataSetMapper> Mapper;
  // Set only while the parent transform is non-linear; null when the actor's matrix does the
  // placing.
  vtkSmartPointer<vtkTransformFilter> NonLinearTransform;
  /// The copy of the colour node's table the mapper uses (mappers change their table's range).
  vtkSmartPointer<vtkScalarsToColors> LookupTable;
  // Source and modification time together tell whether the copy is still current. The weak pointer
  // turns null when the table is deleted, so a new table at the same address is not taken for the
  // old one.
  vtkWeakPointer<vtkScalarsToColors> LookupTableSource;
  vtkMTimeType LookupTableSourceTime = 0;
};
} // namespace

//----------------------------------------------------------------------------
class vtkKivoModelDisplayableManager::vtkInternals
{
public:
  std::vector<Pipeline> Pipelines;
  vtkKivoFollowedNodes<vtkKivoModelNode> Models;

  void UpdateMesh(Pipeline& pipeline, vtkKivoModelNode* model);
  void UpdateLookupTable(Pipeline& pipeline, vtkKivoDisplayNode* display);
  void UpdateScalars(Pipeline& pipeline, vtkKivoDisplayNode* display);
  static void UpdateProperty(vtkProperty* property, vtkKivoDisplayNode* display);
};

//----------------------------------------------------------------------------
void vtkKivoModelDisplayableManager::vtkInternals::UpdateMesh(Pipeline& pipeline,
                                                              vtkKivoModelNode* model)
{
  // UpdateModel() calls this only for visible displays, so the mesh is present and has points.
  vtkPointSet* mesh = model->GetMesh();
  vtkKivoTransformNode* transform = model->GetParentTransformNode();
  // Without a parent transform the new matrix stays identity, and the model is drawn in its own
  // coordinates.
  if (!transform || transform->IsTransformToWorldLinear())
  {
    vtkNew<vtkMatrix4x4> toWorld;
    if (transform)
    {
      transform->GetMatrixTransformToWorld(toWorld);
    }
    pipeline.NonLinearTransform = nullptr;
    pipeline.Mapper->SetInputData(mesh);
    // The 16 elements are compared exactly and the matrix is replaced only on a difference, so
    // unrelated model events do not mark the actor as modified. After a non-linear transform the
    // user matrix is null and is set anew.
    if (!pipeline.Actor->GetUserMatrix() || !std::equal(toWorld->GetData(), toWorld->GetData() + 16,
                                                        pipeline.Actor->GetUserMatrix()->GetData()))
    {
      pipeline.Actor->SetUserMatrix(toWorld);
    }
    return;
  }
  // Points move one by one under a warping transform.
  if (!pipeline.NonLinearTransform)
  {
    pipeline.NonLinearTransform = vtkSmartPointer<vtkTransformFilter>::New();
  }
  vtkNew<vtkGeneralTransform> toWorld;
  transform->GetTransformToWorld(toWorld);
  pipeline.NonLinearTransform->SetTransform(toWorld);
  pipeline.NonLinearTransform->SetInputData(mesh);
  // Connected by port rather than by data, so the mapper runs the filter when it needs the output
  // and picks up later changes.
  pipeline.Mapper->SetInputConnection(pipeline.NonLinearTransform->GetOutputPort());
  // The filter's output is already in world coordinates; a matrix left from an earlier linear
  // transform would move the points twice.
  pipeline.Actor->SetUserMatrix(nullptr);
}

void vtkKivoModelDisplayableManager::vtkInternals::UpdateLookupTable(Pipeline& pipeline,
                                                                     vtkKivoDisplayNode* display)
{
  vtkKivoColorNode* colorNode = display->GetColorNode();
  vtkScalarsToColors* source = colorNode ? colorNode->GetScalarsToColors() : nullptr;
  if (!source)
  {
    pipeline.LookupTable = nullptr;
    pipeline.LookupTableSource = nullptr;
    pipeline.Mapper->SetLookupTable(nullptr);
    return;
  }
  // For example, a table copied at modification time 120 is reused while its time stays 120, and
  // copied again once it reads 135.
  if (source != pipeline.LookupTableSource.GetPointer() || !pipeline.LookupTable ||
      source->GetMTime() != pipeline.LookupTableSourceTime)
  {
    // NewInstance() keeps the concrete table type, which the deep copy needs to carry over
    // everything. Take() adopts the reference it returns.
    pipeline.LookupTable = vtkSmartPointer<vtkScalarsToColors>::Take(source->NewInstance());
    pipeline.LookupTable->DeepCopy(source);
    pipeline.LookupTableSource = source;
    pipeline.LookupTableSourceTime = source->GetMTime();
  }
  pipeline.Mapper->SetLookupTable(pipeline.LookupTable);
}

void vtkKivoModelDisplayableManager::vtkInternals::UpdateScalars(Pipeline& pipeline,
                                                                 vtkKivoDisplayNode* display)
{
  vtkDataSetMapper* mapper = pipeline.Mapper;
  vtkDataArray* scalars =
    display->GetScalarVisibility() ? display->GetActiveScalarArray() : nullptr;
  // With scalars hidden or no active array, the mapper ignores scalars and the actor shows the
  // colour set by UpdateProperty().
  if (!scalars)
  {
    mapper->ScalarVisibilityOff();
    return;
  }
  mapper->ScalarVisibilityOn();
  const bool cells =
    display->GetActiveAttributeLocation() == vtkDataObject::FIELD_ASSOCIATION_CELLS;
  // A named array is picked by name and need not be the mesh's active scalars. An unnamed one can
  // be reached only as the active point or cell scalars.
  if (scalars->GetName() && *scalars->GetName())
  {
    cells ? mapper->SetScalarModeToUseCellFieldData() : mapper->SetScalarModeToUsePointFieldData();
    mapper->SelectColorArray(scalars->GetName());
  }
  else
  {
    cells ? mapper->SetScalarModeToUseCellData() : mapper->SetScalarModeToUsePointData();
  }
  // The array's values serve as colours themselves, so neither the lookup table nor the scalar
  // range applies.
  if (display->GetScalarRangeFlag() == vtkKivoDisplayNode::UseDirectMapping)
  {
    mapper->SetColorModeToDirectScalars();
    return;
  }
  mapper->SetColorModeToMapScalars();
  this->UpdateLookupTable(pipeline, display);
  // Makes the mapper use the range set below instead of the table's own. With a range of 0 to 200
  // and a linear table, a value of 50 takes its colour a quarter of the way along.
  mapper->UseLookupTableScalarRangeOff();
  const double* range = display->GetScalarRange();
  mapper->SetScalarRange(range[0], range[1]);
}

void vtkKivoModelDisplayableManager::vtkInternals::UpdateProperty(vtkProperty* property,
                                                                  vtkKivoDisplayNode* display)
{
  // SetColor() sets the ambient, diffuse and specular colours together. Everything is copied on
  // each update, as setting an unchanged value does not mark the property as modified.
  property->SetColor(display->GetColor());
  property->SetOpacity(display->GetOpacity());
  property->SetRepresentation(display->GetRepresentation());
  property->SetPointSize(display->GetPointSize());
  property->SetLineWidth(display->GetLineWidth());
  property->SetFrontfaceCulling(display->GetFrontfaceCulling());
  property->SetBackfaceCulling(display->GetBackfaceCulling());
  property->SetEdgeVisibility(display->GetEdgeVisibility());
  property->SetEdgeColor(display->GetEdgeColor());
  property->SetLighting(display->GetLighting() != 0);
  property->SetInterpolation(display->GetInterpolation());
  property->SetShading(display->GetShading());
  property->SetAmbient(display->GetAmbient());
  property->SetDiffuse(display->GetDiffuse());
  property->SetSpecular(display->GetSpecular());
  property->SetSpecularPower(display->GetPower());
  property->SetMetallic(display->GetMetallic());
  property->SetRoughness(display->GetRoughness());
}

//----------------------------------------------------------------------------
vtkKivoModelDisplayableManager::vtkKivoModelDisplayableManager()
  : Internals(new vtkInternals)
{
}

vtkKivoModelDisplayableManager::~vtkKivoModelDisplayableManager()
{
  // The renderer holds its own references to the actors, so they would stay on screen after the
  // manager is gone.
  if (vtkRenderer* renderer = this->GetRenderer())
  {
    for (const Pipeline& pipeline : this->Internals->Pipelines)
    {
      renderer->RemoveViewProp(pipeline.Actor);
    }
  }
}

void vtkKivoModelDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  // The two counts can differ: a model with two shown display nodes adds one model and two actors,
  // and one never shown adds a model and no actor.
  os << indent << "Models: " << this->Internals->Models.Get().size() << "\n";
  os << indent << "Actors: " << this->Internals->Pipelines.size() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoModelDisplayableManager::UpdateFromKivoScene()
{
  // Without a view node the scene counts as absent, so Synchronize() finds no models and every
  // followed one is removed.
  vtkKivoScene* scene = this->GetKivoViewNode() ? this->GetKivoScene() : nullptr;
  // Models that left (or whose node is gone) lose their actors.
  for (vtkKivoModelNode* model : this->Internals->Models.Synchronize(
         scene, "vtkKivoModelNode", [this](vtkKivoModelNode* gone) { this->RemoveModel(gone); }))
  {
    // Synchronize() returns models already followed as well as new ones, so this refreshes them
    // all.
    this->UpdateModel(model);
  }
  this->RequestRender();
}

void vtkKivoModelDisplayableManager::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (auto* model = vtkKivoModelNode::SafeDownCast(node))
  {
    this->UpdateModel(model);
    this->RequestRender();
  }
}

void vtkKivoModelDisplayableManager::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (auto* model = vtkKivoModelNode::SafeDownCast(node))
  {
    this->RemoveModel(model);
    this->RequestRender();
  }
}

void vtkKivoModelDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  // Nothing of the view node changes what the models show.
}

void vtkKivoModelDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller, unsigned long, void*)
{
  auto* model = vtkKivoModelNode::SafeDownCast(caller);
  vtkKivoScene* scene = this->GetKivoScene();
  // A model can still fire events after leaving the scene. Updating it then would follow it again
  // and bring back the actors RemoveModel() took out.
  if (model && scene && model->GetScene() == scene)
  {
    this->UpdateModel(model);
    this->RequestRender();
  }
}

//----------------------------------------------------------------------------
void vtkKivoModelDisplayableManager::UpdateModel(vtkKivoModelNode* model)
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  if (!model || !renderer || !viewNode)
  {
    return;
  }
  // Follow() is true only the first time, so repeated updates do not add the same observers again.
  if (internals.Models.Follow(model))
  {
    for (unsigned long event : vtkKivoModelNodeEvents)
    {
      this->ObserveKivoNode(model, event);
    }
  }
  const std::vector<vtkKivoDisplayNode*> displays = vtkKivoShownDisplayNodes(model);
  // Display nodes the model no longer has.
  for (auto it = internals.Pipelines.begin(); it != internals.Pipelines.end();)
  {
    // A destroyed display node reads as null and is dropped along with those the model no longer
    // refers to.
    if (it->Model == model && (!it->Display || std::find(displays.begin(), displays.end(),
                                                         it->Display) == displays.end()))
    {
      renderer->RemoveViewProp(it->Actor);
      it = internals.Pipelines.erase(it);
    }
    else
    {
      ++it;
    }
  }
  vtkPointSet* mesh = model->GetMesh();
  const char* viewNodeID = viewNode->GetID();
  for (vtkKivoDisplayNode* display : displays)
  {
    auto it =
      std::find_if(internals.Pipelines.begin(), internals.Pipelines.end(),
                   [display](const Pipeline& pipeline) { return pipeline.Display == display; });
    // A missing or empty mesh and zero opacity count as hidden, just like the display node's own
    // visibility flags.
    const bool visible = mesh && mesh->GetNumberOfPoints() > 0 && display->GetVisibility() &&
                         display->GetVisibility3D() && display->IsDisplayableInView(viewNodeID) &&
                         display->GetOpacity() > 0.0;
    if (it == internals.Pipelines.end())
    {
      // No actor is made for a display that has not been shown yet. One hidden later keeps its
      // pipeline and is only switched off, so showing it again reuses the actor.
      if (!visible)
      {
        continue;
      }
      Pipeline pipeline;
      pipeline.Model = model;
      pipeline.Display = display;
      pipeline.Actor = vtkSmartPointer<vtkActor>::New();
      pipeline.Mapper = vtkSmartPointer<vtkDataSetMapper>::New();
      pipeline.Actor->SetMapper(pipeline.Mapper);
      renderer->AddViewProp(pipeline.Actor);
      internals.Pipelines.push_back(pipeline);
      // push_back() may move the vector's storage and invalidate iterators, so the new element is
      // looked up afresh.
      it = internals.Pipelines.end() - 1;
    }
    Pipeline& pipeline = *it;
    pipeline.Actor->SetVisibility(visible);
    // Changes made while hidden are not applied now; the update that shows the display again runs
    // all three steps in full.
    if (!visible)
    {
      continue;
    }
    internals.UpdateMesh(pipeline, model);
    internals.UpdateScalars(pipeline, display);
    vtkInternals::UpdateProperty(pipeline.Actor->GetProperty(), display);
  }
}

void vtkKivoModelDisplayableManager::RemoveModel(vtkKivoModelNode* model)
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  for (auto it = internals.Pipelines.begin(); it != internals.Pipelines.end();)
  {
    // Pipelines of destroyed models go too. Synchronize() passes null for such a model, and then
    // only these match.
    if (it->Model.GetPointer() == model || !it->Model)
    {
      // Without a renderer there is nothing to take the actor out of, but the pipeline is still
      // dropped.
      if (renderer)
      {
        renderer->RemoveViewProp(it->Actor);
      }
      it = internals.Pipelines.erase(it);
    }
    else
    {
      ++it;
    }
  }
  // A null model was destroyed already, leaving no node to stop observing.
  if (model)
  {
    this->UnobserveKivoNode(model);
  }
  // Runs for null as well, clearing entries of destroyed models. Synchronize() walks a copy of the
  // list, so erasing here does not disturb its loop.
  internals.Models.Forget(model);
}
