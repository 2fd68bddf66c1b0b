/*
 * Draws the scene's slices in a 3D view as planes textured with their slice pictures, and lets the
 * user slide or turn a slice by dragging its plane or the ball on its normal. Scene, logic and
 * camera events arrive through the callbacks, which rebuild what is observed, refresh planes from
 * their slice nodes and turn camera-locked slices. Drags run the other way:
 * CanProcessInteractionEvent picks a handle and keeps it in Offered, then ProcessInteractionEvent
 * makes it Current and writes the slice node, whose change event redraws the plane. A press
 * therefore has to be offered before it is processed.
 */
#include "vtkKivoThreeDReformatDisplayableManager.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoFollowedNodes_p.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"

#include "vtkActor.h"
#include "vtkCamera.h"
#include "vtkCellArray.h"
#include "vtkCellPicker.h"
#include "vtkCollection.h"
#include "vtkExtractVOI.h"
#include "vtkInteractorObserver.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPlaneSource.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkSphereSource.h"
#include "vtkTexture.h"
#include "vtkTransform.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkKivoThreeDReformatDisplayableManager);

namespace
{
using Vector3 = std::array<double, 3>;

/// Arrow length and tip ball radius, as fractions of the slice's smaller field of view.
const double ArrowFraction = 0.25;
const double BallFraction = 0.04;
const double WidgetLineWidth = 2.0;

Vector3 Column(vtkMatrix4x4* matrix, int column)
{
  return { { matrix->GetElement(0, column), matrix->GetElement(1, column),
             matrix->GetElement(2, column) } };
}

// The w component of the result is dropped, so the matrix must be affine.
Vector3 XYToRAS(vtkMatrix4x4* xyToRAS, double x, double y)
{
  const double xy[4] = { x, y, 0.0, 1.0 };
  double ras[4];
  xyToRAS->MultiplyPoint(xy, ras);
  return { { ras[0], ras[1], ras[2] } };
}

/// The world point under display position (x, y) at the depth of a reference point.
Vector3 DisplayToWorld(vtkRenderer* renderer, double x, double y, const Vector3& reference)
{
  // Only the depth of the projected reference is used. Unprojecting (x, y) at that depth gives a
  // point on the plane through the reference that is parallel to the screen, so a drag keeps its
  // distance in front of the camera.
  double display[3];
  vtkInteractorObserver::ComputeWorldToDisplay(renderer, reference[0], reference[1], reference[2],
                                               display);
  double world[4];
  vtkInteractorObserver::ComputeDisplayToWorld(renderer, x, y, display[2], world);
  return { { world[0], world[1], world[2] } };
}

// What a drag holds: Plane slides the slice along its normal, Ball turns it. None also serves as
// the "no drag" state in Offered and Current.
enum class Handle
{
  None,
  Plane,
  Ball
};

/// One slice node's plane and widget in this view.
struct SlicePlane
{
  SlicePlane()
  {
    this->PlaneMapper->SetInputConnection(this->Plane->GetOutputPort());
    this->PlaneActor->SetMapper(this->PlaneMapper);
    this->PlaneActor->GetProperty()->LightingOff();
    // Slice pictures are shown pixel for pixel, as in their slice views.
    this->Texture->InterpolateOff();
    this->Texture->SetInputConnection(this->FirstPane->GetOutputPort());

    vtkNew<vtkPolyDataMapper> outlineMapper;
    outlineMapper->SetInputData(this->Outline);
    this->OutlineActor->SetMapper(outlineMapper);
    this->OutlineActor->GetProperty()->LightingOff();
    this->OutlineActor->GetProperty()->SetLineWidth(WidgetLineWidth);
    this->OutlineActor->PickableOff();

    this->Ball->SetThetaResolution(16);
    this->Ball->SetPhiResolution(16);
    vtkNew<vtkPolyDataMapper> ballMapper;
    ballMapper->SetInputConnection(this->Ball->GetOutputPort());
    this->BallActor->SetMapper(ballMapper);
  }

  // Lets callers add or remove the three actors in a loop; i must be 0, 1 or 2.
  vtkProp* Props(int i)
  {
    vtkProp* props[3] = { this->PlaneActor, this->OutlineActor, this->BallActor };
    return props[i];
  }

  // Weak, so a plane does not keep its slice node alive. RemovePlane also clears out entries whose
  // node has gone.
  vtkWeakPointer<vtkKivoSliceNode> SliceNode;
  vtkNew<vtkPlaneSource> Plane;
  vtkNew<vtkPolyDataMapper> PlaneMapper;
  vtkNew<vtkActor> PlaneActor;
  vtkNew<vtkExtractVOI> FirstPane;
  vtkNew<vtkTexture> Texture;
  vtkNew<vtkPolyData> Outline;
  vtkNew<vtkActor> OutlineActor;
  vtkNew<vtkSphereSource> Ball;
  vtkNew<vtkActor> BallActor;
  // Both flags hold the outcome of the last Update. Event handling compares PlaneShown before and
  // after an update to decide on a render, and picking and the camera lock look at WidgetShown.
  bool PlaneShown = false;
  bool WidgetShown = false;
};

/// A widget drag under way.
struct Drag
{
  Handle Kind = Handle::None;
  vtkWeakPointer<vtkKivoSliceNode> SliceNode;
  // Copied at the press. Each mouse move is worked out from this matrix and not from the previous
  // move, so rounding errors do not add up during a long drag.
  vtkNew<vtkMatrix4x4> StartSliceToRAS;
  /// The picked point (plane) or the ball's centre (ball) when the drag started.
  Vector3 StartPoint = { { 0.0, 0.0, 0.0 } };
};
} // namespace

//----------------------------------------------------------------------------
class vtkKivoThreeDReformatDisplayableManager::vtkInternals
{
public:
  // Held by pointer so that a SlicePlane returned by Find keeps its address when other planes are
  // added or erased.
  std::vector<std::unique_ptr<SlicePlane>> Planes;
  vtkKivoFollowedNodes<vtkKivoSliceNode> SliceNodes;
  vtkWeakPointer<vtkKivoApplicationLogic> ApplicationLogic;
  vtkWeakPointer<vtkCollection> SliceLogics;
  // The slice logics seen by the last UpdateLogics, kept so that the next one can stop observing
  // those that left the collection.
  std::vector<vtkWeakPointer<vtkKivoSliceLogic>> ObservedLogics;
  vtkWeakPointer<vtkCamera> Camera;
  /// The press a widget was offered, kept for the drag that processing it starts.
  Drag Offered;
  Drag Current;
  vtkNew<vtkCellPicker> Picker;

  SlicePlane* Find(vtkKivoSliceNode* sliceNode)
  {
    for (const auto& plane : this->Planes)
    {
      if (plane->SliceNode.GetPointer() == sliceNode)
      {
        return plane.get();
      }
    }
    return nullptr;
  }

  // Asked before and after an update, so that hiding the last plane still leads to a render.
  bool AnyPlaneShown()
  {
    return std::any_of(this->Planes.begin(), this->Planes.end(),
                       [](const std::unique_ptr<SlicePlane>& plane) { return plane->PlaneShown; });
  }

  vtkKivoSliceLogic* LogicOf(vtkKivoSliceNode* sliceNode)
  {
    vtkKivoApplicationLogic* logic = this->ApplicationLogic;
    return logic && sliceNode ? logic->GetSliceLogic(sliceNode) : nullptr;
  }

  /// Geometry, picture and widget of a plane from its slice node.
  void Update(SlicePlane& plane, vtkKivoViewNode* viewNode);
  /// What is under a display position: the handle, its slice node and the picked point.
  Handle Pick(vtkRenderer* renderer, const int position[2], vtkKivoSliceNode*& sliceNode,
              Vector3& point);
};

void vtkKivoThreeDReformatDisplayableManager::vtkInternals::Update(SlicePlane& plane,
                                                                   vtkKivoViewNode* viewNode)
{
  vtkKivoSliceNode* sliceNode = plane.SliceNode;
  vtkKivoSliceLogic* logic = this->LogicOf(sliceNode);
  vtkKivoSliceDisplayNode* display = logic ? logic->GetSliceDisplayNode() : nullptr;
  // A slice without a slice display node is not limited to certain views. The order of the tests
  // also keeps a null slice node or view node from being used here and in the lines below.
  const bool inView =
    sliceNode && viewNode && (!display || display->IsDisplayableInView(viewNode->GetID()));
  plane.WidgetShown = inView && sliceNode->GetWidgetVisible();
  // A shown widget brings its plane along even when the slice itself is set invisible, because the
  // plane is the handle for sliding.
  plane.PlaneShown = inView && (sliceNode->GetSliceVisible() || plane.WidgetShown);
  plane.PlaneActor->SetVisibility(plane.PlaneShown);
  plane.OutlineActor->SetVisibility(plane.WidgetShown);
  // With the normal locked to the camera the ball is hidden, and Pick skips hidden actors, so such
  // a slice cannot be turned by hand against the lock.
  plane.BallActor->SetVisibility(plane.WidgetShown && !sliceNode->GetWidgetNormalLockedToCamera());
  // A hidden plane keeps its old geometry. That does no harm, since the Update that shows it again
  // goes on to recompute everything below.
  if (!plane.PlaneShown)
  {
    return;
  }

  // Pixel (i, j) of the slice view covers XY i - 0.5 .. i + 0.5, j - 0.5 .. j + 0.5.
  vtkMatrix4x4* xyToRAS = sliceNode->GetXYToRAS();
  const int* dimensions = sliceNode->GetDimensions();
  // For a 256 by 200 view, right is 255.5 and top is 199.5, so the plane runs from -0.5 to 255.5
  // and is exactly 256 pixels wide. Using 0 to 255 would squeeze the picture by one pixel.
  const double right = dimensions[0] - 0.5, top = dimensions[1] - 0.5;
  plane.Plane->SetOrigin(XYToRAS(xyToRAS, -0.5, -0.5).data());
  plane.Plane->SetPoint1(XYToRAS(xyToRAS, right, -0.5).data());
  plane.Plane->SetPoint2(XYToRAS(xyToRAS, -0.5, top).data());

  vtkAlgorithmOutput* picture = logic ? logic->GetImageDataConnection() : nullptr;
  vtkProperty* property = plane.PlaneActor->GetProperty();
  if (picture)
  {
    plane.FirstPane->SetInputConnection(picture);
    // Cuts the picture down to the view's own pixels in layer 0, so that the texture's edges
    // coincide with the plane's corners computed above.
    plane.FirstPane->SetVOI(0, dimensions[0] - 1, 0, dimensions[1] - 1, 0, 0);
    plane.PlaneActor->SetTexture(plane.Texture);
    // The texture is multiplied by the actor's colour, so white leaves the picture unchanged.
    // Without a picture the plane turns plain black, and this line undoes that once a picture is
    // back.
    property->SetColor(1.0, 1.0, 1.0);
  }
  else
  {
    plane.PlaneActor->SetTexture(nullptr);
    property->SetColor(0.0, 0.0, 0.0);
  }
  if (!plane.WidgetShown)
  {
    return;
  }

  const double* color = sliceNode->GetLayoutColor();
  plane.OutlineActor->GetProperty()->SetColor(const_cast<double*>(color));
  plane.BallActor->GetProperty()->SetColor(const_cast<double*>(color));
  const double* fov = sliceNode->GetFieldOfView();
  // The smaller side sets the widget's scale, so that it suits narrow slices too. A field of view
  // of 200 by 150 gives size 150, an arrow of 37.5 and a ball radius of 6.
  const double size = std::min(fov[0], fov[1]);
  Vector3 normal = Column(sliceNode->GetSliceToRAS(), 2);
  vtkMath::Normalize(normal.data());
  // Pixel centres run from 0 to dimensions - 1, so the middle of 256 pixels is 127.5, halfway
  // between the edges at -0.5 and 255.5.
  const Vector3 centre = XYToRAS(xyToRAS, (dimensions[0] - 1) / 2.0, (dimensions[1] - 1) / 2.0);
  Vector3 tip;
  for (int i = 0; i < 3; ++i)
  {
    tip[i] = centre[i] + ArrowFraction * size * normal[i];
  }
  vtkNew<vtkPoints> points;
  // The order matters to the cells below: points 0 to 3 go round the corners, 4 is the centre and
  // 5 the arrow's tip. The loop repeats point 0 to close the outline.
  for (const Vector3& corner :
       { XYToRAS(xyToRAS, -0.5, -0.5), XYToRAS(xyToRAS, right, -0.5), XYToRAS(xyToRAS, right, top),
         XYToRAS(xyToRAS, -0.5, top), centre, tip })
  {
    points->InsertNextPoint(corner.data());
  }
  vtkNew<vtkCellArray> lines;
  const vtkIdType loop[5] = { 0, 1, 2, 3, 0 };
  lines->InsertNextCell(5, loop);
  const vtkIdType arrow[2] = { 4, 5 };
  lines->InsertNextCell(2, arrow);
  plane.Outline->SetPoints(points);
  plane.Outline->SetLines(lines);
  plane.Outline->Modified();
  plane.Ball->SetCenter(tip.data());
  plane.Ball->SetRadius(BallFraction * size);
}

Handle vtkKivoThreeDReformatDisplayableManager::vtkInternals::Pick(vtkRenderer* renderer,
                                                                   const int position[2],
                                                                   vtkKivoSliceNode*& sliceNode,
                                                                   Vector3& point)
{
  // Balls before planes: a ball lies in front of its plane's middle.
  for (Handle kind : { Handle::Ball, Handle::Plane })
  {
    // The list is rebuilt for each pass, so the ball pass cannot be blocked by a plane in front of
    // a ball. Planes shown without their widget are left out and cannot be dragged.
    this->Picker->InitializePickList();
    this->Picker->PickFromListOn();
    for (const auto& plane : this->Planes)
    {
      vtkActor* actor =
        kind == Handle::Ball ? plane->BallActor.GetPointer() : plane->PlaneActor.GetPointer();
      if (plane->WidgetShown && actor->GetVisibility())
      {
        this->Picker->AddPickList(actor);
      }
    }
    if (!this->Picker->Pick(position[0], position[1], 0.0, renderer))
    {
      continue;
    }
    for (const auto& plane : this->Planes)
    {
      if (this->Picker->GetActor() == plane->BallActor.GetPointer() ||
          this->Picker->GetActor() == plane->PlaneActor.GetPointer())
      {
        sliceNode = plane->SliceNode;
        if (kind == Handle::Ball)
        {
          // The ball's centre is returned in place of the point hit on its surface, so the drag
          // runs at the depth of the arrow's tip.
          plane->Ball->GetCenter(point.data());
        }
        else
        {
          this->Picker->GetPickPosition(point.data());
        }
        return kind;
      }
    }
  }
  return Handle::None;
}

//----------------------------------------------------------------------------
vtkKivoThreeDReformatDisplayableManager::vtkKivoThreeDReformatDisplayableManager()
  : Internals(new vtkInternals)
{
  // A fraction of the render window's diagonal, so the picking margin grows with the window.
  this->Internals->Picker->SetTolerance(0.005);
}

vtkKivoThreeDReformatDisplayableManager::~vtkKivoThreeDReformatDisplayableManager()
{
  // The renderer holds its own references to the actors, so they would stay in the view if they
  // were not removed here.
  if (vtkRenderer* renderer = this->GetRenderer())
  {
    for (const auto& plane : this->Internals->Planes)
    {
      for (int i = 0; i < 3; ++i)
      {
        renderer->RemoveViewProp(plane->Props(i));
      }
    }
  }
}

void vtkKivoThreeDReformatDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const vtkInternals& internals = *this->Internals;
  os << indent << "Planes: " << internals.Planes.size() << "\n";
  os << indent << "Dragging: " << (internals.Current.Kind != Handle::None) << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoThreeDReformatDisplayableManager::Create()
{
  // The renderer may be given another camera later, so its camera change is observed as well as
  // the camera itself.
  this->ObserveKivoNode(this->GetRenderer(), vtkCommand::ActiveCameraEvent);
  this->ObserveActiveCamera();
}

void vtkKivoThreeDReformatDisplayableManager::UpdateFromKivoScene()
{
  // Logics come first, so that they are observed before the planes read their pictures. The camera
  // lock comes last because it looks at the WidgetShown flags that UpdatePlanes sets.
  this->UpdateLogics();
  this->UpdatePlanes();
  this->ApplyCameraLock();
  this->RequestRender();
}

void vtkKivoThreeDReformatDisplayableManager::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (auto* sliceNode = vtkKivoSliceNode::SafeDownCast(node))
  {
    this->AddPlane(sliceNode);
    this->ApplyCameraLock();
    this->RequestRender();
  }
  else if (vtkKivoSliceDisplayNode::SafeDownCast(node))
  {
    // A slice logic's display node, which may limit the views of its plane.
    this->UpdateFromKivoScene();
  }
}

void vtkKivoThreeDReformatDisplayableManager::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (auto* sliceNode = vtkKivoSliceNode::SafeDownCast(node))
  {
    this->RemovePlane(sliceNode);
    this->RequestRender();
  }
}

void vtkKivoThreeDReformatDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller,
                                                                     unsigned long event, void*)
{
  vtkInternals& internals = *this->Internals;
  if (caller == this->GetRenderer() && event == vtkCommand::ActiveCameraEvent)
  {
    this->ObserveActiveCamera();
    this->ApplyCameraLock();
    return;
  }
  if (caller == internals.Camera.GetPointer())
  {
    // No render is requested here. If the lock turns a slice, that slice node's own event comes
    // back to this method and requests it.
    this->ApplyCameraLock();
    return;
  }
  if (auto* sliceNode = vtkKivoSliceNode::SafeDownCast(caller))
  {
    if (SlicePlane* plane = internals.Find(sliceNode))
    {
      // Slices move all the time in their views; this view renders only for those it shows.
      const bool wasShown = plane->PlaneShown;
      internals.Update(*plane, this->GetKivoViewNode());
      this->ApplyCameraLock();
      if (wasShown || plane->PlaneShown)
      {
        this->RequestRender();
      }
    }
    return;
  }
  if (caller == internals.ApplicationLogic.GetPointer() ||
      caller == internals.SliceLogics.GetPointer())
  {
    // Slice logics may have come or gone.
    this->UpdateLogics();
  }
  // A slice logic's picture or slice display node, or that node's view list, changed.
  const bool wasShown = internals.AnyPlaneShown();
  // The caller does not tell which plane is affected, so all planes are refreshed.
  this->UpdatePlanes();
  if (wasShown || internals.AnyPlaneShown())
  {
    this->RequestRender();
  }
}

//----------------------------------------------------------------------------
void vtkKivoThreeDReformatDisplayableManager::UpdateLogics()
{
  vtkInternals& internals = *this->Internals;
  vtkKivoApplicationLogic* logic = this->GetKivoApplicationLogic();
  // The stored pointer is weak and turns null when the old logic is deleted, so a replacement is
  // noticed in that case too.
  if (logic != internals.ApplicationLogic.GetPointer())
  {
    this->UnobserveKivoNode(internals.ApplicationLogic);
    internals.ApplicationLogic = logic;
    this->ObserveKivoNode(logic, vtkCommand::ModifiedEvent);
  }
  vtkCollection* logics = logic ? logic->GetSliceLogics() : nullptr;
  if (logics != internals.SliceLogics.GetPointer())
  {
    this->UnobserveKivoNode(internals.SliceLogics);
    internals.SliceLogics = logics;
    // Logics added to or removed from the collection.
    this->ObserveKivoNode(logics, vtkCommand::ModifiedEvent);
  }
  std::vector<vtkWeakPointer<vtkKivoSliceLogic>> current;
  for (int i = 0; logics && i < logics->GetNumberOfItems(); ++i)
  {
    if (auto* sliceLogic = vtkKivoSliceLogic::SafeDownCast(logics->GetItemAsObject(i)))
    {
      current.emplace_back(sliceLogic);
    }
  }
  // Compares the last list with the new one and stops observing the logics that are no longer in
  // the collection.
  for (const auto& observed : internals.ObservedLogics)
  {
    if (std::find(current.begin(), current.end(), observed) == current.end())
    {
      this->UnobserveKivoNode(observed);
    }
  }
  // Observing again what is observed already changes nothing.
  for (vtkKivoSliceLogic* sliceLogic : current)
  {
    // Its picture changed, or its slice display node and that node's view list.
    this->ObserveKivoNode(sliceLogic, vtkCommand::ModifiedEvent);
    this->ObserveKivoNode(sliceLogic->GetSliceDisplayNode(), vtkCommand::ModifiedEvent);
  }
  internals.ObservedLogics = current;
}

void vtkKivoThreeDReformatDisplayableManager::UpdatePlanes()
{
  // AddPlane does nothing without a view node, so the scene is treated as absent until there is
  // one.
  vtkKivoScene* scene = this->GetKivoViewNode() ? this->GetKivoScene() : nullptr;
  for (vtkKivoSliceNode* sliceNode : this->Internals->SliceNodes.Synchronize(
         scene, "vtkKivoSliceNode", [this](vtkKivoSliceNode* gone) { this->RemovePlane(gone); }))
  {
    this->AddPlane(sliceNode);
  }
}

// Creates the plane on the first call for a slice node and merely refreshes it on later calls, so
// repeated calls add no second set of actors. Following and observing the node are undone in
// RemovePlane.
void vtkKivoThreeDReformatDisplayableManager::AddPlane(vtkKivoSliceNode* sliceNode)
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  if (!sliceNode || !renderer || !this->GetKivoViewNode())
  {
    return;
  }
  SlicePlane* plane = internals.Find(sliceNode);
  if (!plane)
  {
    internals.Planes.push_back(std::make_unique<SlicePlane>());
    plane = internals.Planes.back().get();
    plane->SliceNode = sliceNode;
    internals.SliceNodes.Follow(sliceNode);
    for (int i = 0; i < 3; ++i)
    {
      renderer->AddViewProp(plane->Props(i));
    }
    this->ObserveKivoNode(sliceNode, vtkCommand::ModifiedEvent);
  }
  internals.Update(*plane, this->GetKivoViewNode());
}

void vtkKivoThreeDReformatDisplayableManager::RemovePlane(vtkKivoSliceNode* sliceNode)
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  for (auto it = internals.Planes.begin(); it != internals.Planes.end();)
  {
    // A deleted slice node leaves a null weak pointer that no longer matches any argument, so such
    // entries are removed along the way.
    if ((*it)->SliceNode.GetPointer() == sliceNode || !(*it)->SliceNode)
    {
      for (int i = 0; renderer && i < 3; ++i)
      {
        // Has to come before the erase, which destroys the SlicePlane that Props reads.
        renderer->RemoveViewProp((*it)->Props(i));
      }
      it = internals.Planes.erase(it);
    }
    else
    {
      ++it;
    }
  }
  internals.SliceNodes.Forget(sliceNode);
  this->UnobserveKivoNode(sliceNode);
}

//----------------------------------------------------------------------------
void vtkKivoThreeDReformatDisplayableManager::ObserveActiveCamera()
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
  if (camera == internals.Camera.GetPointer())
  {
    return;
  }
  this->UnobserveKivoNode(internals.Camera);
  internals.Camera = camera;
  this->ObserveKivoNode(camera, vtkCommand::ModifiedEvent);
}

// Turns the slices whose widget normal is locked to the camera so that they face it, with the
// view's up direction as their second axis. Slice positions stay as they are, since only the
// rotation part of the matrix is written.
void vtkKivoThreeDReformatDisplayableManager::ApplyCameraLock()
{
  vtkInternals& internals = *this->Internals;
  vtkCamera* camera = internals.Camera;
  if (!camera)
  {
    return;
  }
  Vector3 towardCamera, up;
  for (int i = 0; i < 3; ++i)
  {
    towardCamera[i] = camera->GetPosition()[i] - camera->GetFocalPoint()[i];
    up[i] = camera->GetViewUp()[i];
  }
  // A camera sitting on its focal point has no view direction, so the slices keep their
  // orientation.
  if (vtkMath::Normalize(towardCamera.data()) == 0.0)
  {
    return;
  }
  // Up, made perpendicular to the view direction.
  const double along = vtkMath::Dot(up.data(), towardCamera.data());
  for (int i = 0; i < 3; ++i)
  {
    up[i] -= along * towardCamera[i];
  }
  // Nothing is left of up when it runs along the view direction; the slices are then not turned
  // either.
  if (vtkMath::Normalize(up.data()) == 0.0)
  {
    return;
  }
  Vector3 right;
  // Up cross the direction to the camera gives the viewer's right. With up (0, 1, 0) and the
  // camera towards (0, 0, 1) it is (1, 0, 0).
  vtkMath::Cross(up.data(), towardCamera.data(), right.data());

  // Copied first: writing a slice node calls back into this manager.
  std::vector<vtkWeakPointer<vtkKivoSliceNode>> locked;
  for (const auto& plane : internals.Planes)
  {
    vtkKivoSliceNode* sliceNode = plane->SliceNode;
    if (plane->WidgetShown && sliceNode && sliceNode->GetWidgetNormalLockedToCamera())
    {
      locked.emplace_back(sliceNode);
    }
  }
  for (vtkKivoSliceNode* sliceNode : locked)
  {
    // The list holds weak pointers, and the callbacks of an earlier write may have deleted a node
    // by now.
    if (!sliceNode)
    {
      continue;
    }
    vtkMatrix4x4* sliceToRAS = sliceNode->GetSliceToRAS();
    const Vector3 x = Column(sliceToRAS, 0), y = Column(sliceToRAS, 1), n = Column(sliceToRAS, 2);
    Vector3 xCrossY;
    vtkMath::Cross(x.data(), y.data(), xCrossY.data());
    // Keep the slice's handedness: its normal points to the camera when x cross y does.
    const double side = vtkMath::Dot(xCrossY.data(), n.data()) < 0.0 ? -1.0 : 1.0;
    const Vector3 axes[3] = {
      right, up, { { side * towardCamera[0], side * towardCamera[1], side * towardCamera[2] } }
    };
    // Writing the node calls back into this method. The nested call finds the axes within 1e-9 of
    // the wanted ones and writes nothing, which ends the recursion.
    bool changed = false;
    for (int column = 0; column < 3; ++column)
    {
      for (int row = 0; row < 3; ++row)
      {
        changed =
          changed || std::fabs(sliceToRAS->GetElement(row, column) - axes[column][row]) > 1e-9;
      }
    }
    if (!changed)
    {
      continue;
    }
    for (int column = 0; column < 3; ++column)
    {
      for (int row = 0; row < 3; ++row)
      {
        sliceToRAS->SetElement(row, column, axes[column][row]);
      }
    }
    sliceNode->UpdateMatrices();
  }
}

//----------------------------------------------------------------------------
bool vtkKivoThreeDReformatDisplayableManager::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData, double& distance2)
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  if (!eventData || !renderer)
  {
    return false;
  }
  switch (eventData->GetType())
  {
    case vtkCommand::LeftButtonPressEvent:
    {
      int position[2];
      eventData->GetDisplayPosition(position);
      vtkKivoSliceNode* sliceNode = nullptr;
      // The result is stored because processing the press does not pick again. Kind is overwritten
      // even on a miss, so an older offer cannot start a drag.
      internals.Offered.Kind =
        internals.Pick(renderer, position, sliceNode, internals.Offered.StartPoint);
      internals.Offered.SliceNode = sliceNode;
      distance2 = 0.0;
      return internals.Offered.Kind != Handle::None;
    }
    case vtkCommand::MouseMoveEvent:
    case vtkCommand::LeftButtonReleaseEvent:
      distance2 = 0.0;
      // Moves and releases are claimed only while a drag is under way, which leaves plain mouse
      // moves to others.
      return internals.Current.Kind != Handle::None;
    default:
      return false;
  }
}

bool vtkKivoThreeDReformatDisplayableManager::ProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData)
{
  vtkInternals& internals = *this->Internals;
  vtkRenderer* renderer = this->GetRenderer();
  if (!eventData || !renderer)
  {
    return false;
  }
  Drag& drag = internals.Current;
  switch (eventData->GetType())
  {
    case vtkCommand::LeftButtonPressEvent:
      // The offered slice node is held weakly and may have been deleted since the pick.
      if (internals.Offered.Kind == Handle::None || !internals.Offered.SliceNode)
      {
        return false;
      }
      drag.Kind = internals.Offered.Kind;
      drag.SliceNode = internals.Offered.SliceNode;
      drag.StartPoint = internals.Offered.StartPoint;
      drag.StartSliceToRAS->DeepCopy(drag.SliceNode->GetSliceToRAS());
      // Uses up the offer, so it starts one drag at most.
      internals.Offered.Kind = Handle::None;
      return true;
    case vtkCommand::LeftButtonReleaseEvent:
      drag.Kind = Handle::None;
      drag.SliceNode = nullptr;
      return true;
    case vtkCommand::MouseMoveEvent:
      break;
    default:
      return false;
  }
  vtkKivoSliceNode* sliceNode = drag.SliceNode;
  if (drag.Kind == Handle::None || !sliceNode)
  {
    // The slice node went away during the drag. Ending the drag here makes
    // CanProcessInteractionEvent decline the moves that follow.
    drag.Kind = Handle::None;
    return false;
  }
  int position[2];
  eventData->GetDisplayPosition(position);
  const Vector3 point = DisplayToWorld(renderer, position[0], position[1], drag.StartPoint);
  vtkNew<vtkMatrix4x4> sliceToRAS;
  sliceToRAS->DeepCopy(drag.StartSliceToRAS);
  Vector3 normal = Column(drag.StartSliceToRAS, 2);
  vtkMath::Normalize(normal.data());
  if (drag.Kind == Handle::Plane)
  {
    // Along the normal, as far as the mouse went along it.
    Vector3 moved;
    for (int i = 0; i < 3; ++i)
    {
      moved[i] = point[i] - drag.StartPoint[i];
    }
    // Only the part of the movement along the normal counts. With normal (0, 0, 1) and a movement
    // of (3, 0, 5) the slice shifts by 5 along z. Since the mouse point moves parallel to the
    // screen, a slice seen face on hardly moves.
    const double distance = vtkMath::Dot(moved.data(), normal.data());
    for (int i = 0; i < 3; ++i)
    {
      sliceToRAS->SetElement(i, 3, sliceToRAS->GetElement(i, 3) + distance * normal[i]);
    }
  }
  else
  {
    // About the centre, so that the normal points at the mouse.
    const Vector3 centre = Column(drag.StartSliceToRAS, 3);
    Vector3 wanted;
    for (int i = 0; i < 3; ++i)
    {
      wanted[i] = point[i] - centre[i];
    }
    // The mouse point is on the centre and gives no direction. The event still counts as handled,
    // and the slice keeps its present orientation.
    if (vtkMath::Normalize(wanted.data()) == 0.0)
    {
      return true;
    }
    Vector3 axis;
    // The cross product of the two unit vectors is the rotation axis, and its length is the sine
    // of the angle. Turning normal (0, 0, 1) towards (1, 0, 0) gives axis (0, 1, 0), sine 1 and
    // cosine 0, hence 90 degrees.
    vtkMath::Cross(normal.data(), wanted.data(), axis.data());
    const double sine = vtkMath::Norm(axis.data());
    const double cosine = vtkMath::Dot(normal.data(), wanted.data());
    if (sine < 1e-9)
    {
      // Pointing back along the normal would turn the slice about an undefined axis.
      return true;
    }
    vtkNew<vtkTransform> rotation;
    rotation->RotateWXYZ(vtkMath::DegreesFromRadians(std::atan2(sine, cosine)), axis.data());
    vtkNew<vtkMatrix4x4> turned;
    // The rotation stands on the left, so it acts in world axes. It would also swing the
    // translation about the world origin, so only the 3 by 3 part is copied below and the slice
    // turns about its own centre.
    vtkMatrix4x4::Multiply4x4(rotation->GetMatrix(), drag.StartSliceToRAS, turned);
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        sliceToRAS->SetElement(row, column, turned->GetElement(row, column));
      }
    }
  }
  sliceNode->GetSliceToRAS()->DeepCopy(sliceToRAS);
  // Has to follow the matrix change. It is also what brings the new position back to this manager
  // as a slice node event, which updates the plane and requests the render.
  sliceNode->UpdateMatrices();
  return true;
}
