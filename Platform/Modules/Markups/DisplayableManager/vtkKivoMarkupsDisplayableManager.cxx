/*
 * Shows markups nodes in one slice or 3D view: each visible node gets a widget plus interaction
 * handles drawn as a 2D overlay. Scene and node changes lead to vtkInternals::Update, which
 * creates or drops the node's entry; the start of a render recomputes the handles, so they follow
 * the camera or slice. Pointer events take two steps: CanProcessInteractionEvent decides who takes
 * the event and stores that as a claim, and ProcessInteractionEvent must follow it, because it
 * acts on the claim and clears it. Preview points of place mode live in a list shared by the
 * views.
 */
#include "vtkKivoMarkupsDisplayableManager.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"
#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMarkupsWidget.h"
#include "vtkKivoMarkupsWidgetRepresentation.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformableNode.h"
#include "vtkOrvexMarkupsLogic.h"

#include "vtkActor2D.h"
#include "vtkCallbackCommand.h"
#include "vtkCamera.h"
#include "vtkCellArray.h"
#include "vtkCellData.h"
#include "vtkCommand.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkProperty2D.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkTransform.h"
#include "vtkUnsignedCharArray.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoMarkupsDisplayableManager);

namespace
{
using Vector = std::array<double, 3>;

/// How far apart press and release of a right click may lie, in device pixels.
const int ClickTolerance = 2;

/// Preview points made by placing, shared by every view: the node and whether the point was
/// appended (removed when place mode ends) or filled an undefined point (unset again). Nodes
/// are held weakly: a scene may go without telling.
struct PreviewPoint
{
  vtkWeakPointer<vtkKivoMarkupsNode> Node;
  bool Appended = false;
};

// The list is a function-local static, so managers of different views see the same records: a
// preview made in one view can be moved, defined or dropped from another.
std::vector<PreviewPoint>& PreviewPoints()
{
  static std::vector<PreviewPoint> previews;
  return previews;
}

// Also drops records whose node has been deleted, so the list does not collect dead entries. With
// a null node it does just that cleaning.
void ForgetPreview(vtkKivoMarkupsNode* node)
{
  auto& previews = PreviewPoints();
  previews.erase(std::remove_if(previews.begin(), previews.end(),
                                [node](const PreviewPoint& preview)
                                { return !preview.Node || preview.Node == node; }),
                 previews.end());
}

void RememberPreview(vtkKivoMarkupsNode* node, bool appended)
{
  // Forgetting first keeps at most one record per node, so the appended flag stored last is the
  // one that counts.
  ForgetPreview(node);
  PreviewPoints().push_back({ node, appended });
}

// Returns the index of the first point with preview status, or -1 when there is none or the node
// is null; the null test sits in the loop condition.
int FindPreviewPoint(vtkKivoMarkupsNode* node)
{
  for (int n = 0; node && n < node->GetNumberOfControlPoints(); ++n)
  {
    if (node->GetNthControlPointPositionStatus(n) == vtkKivoMarkupsNode::PositionPreview)
    {
      return n;
    }
  }
  return -1;
}

/// Removes the preview point placing left in a node.
void RemovePreviewPoint(vtkKivoMarkupsNode* node)
{
  bool appended = false;
  bool found = false;
  for (const PreviewPoint& preview : PreviewPoints())
  {
    // The test for a non-null node matters: a record whose node has died compares equal to null
    // and would otherwise count as found.
    if (preview.Node == node && node)
    {
      appended = preview.Appended;
      found = true;
    }
  }
  // The record goes before the point does, so handlers run by the change below no longer find it
  // and cannot start a second removal.
  ForgetPreview(node);
  // Without a record the node is left alone, even if it has a point with preview status: that
  // point was not made by placing here.
  const int n = found ? FindPreviewPoint(node) : -1;
  if (n < 0)
  {
    return;
  }
  if (appended)
  {
    node->RemoveNthControlPoint(n);
  }
  else
  {
    node->UnsetNthControlPointPosition(n);
  }
}

// The scale applies to the second vector only, so Add(center, axis, -length) steps backwards along
// the axis from the centre.
Vector Add(const Vector& a, const Vector& b, double scale = 1.0)
{
  return { a[0] + scale * b[0], a[1] + scale * b[1], a[2] + scale * b[2] };
}

Vector Sub(const Vector& a, const Vector& b)
{
  return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

double Dot(const Vector& a, const Vector& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Takes its argument by value and returns the changed copy. A zero vector comes back as zero,
// since vtkMath::Normalize leaves it unchanged.
Vector Normalized(Vector v)
{
  vtkMath::Normalize(v.data());
  return v;
}

/// Where a ray meets a plane; false when it runs (almost) parallel to it.
bool IntersectPlane(const Vector& origin, const Vector& direction, const Vector& point,
                    const Vector& normal, Vector& hit)
{
  // With unit vectors this is the cosine of the angle between ray and normal; near zero, the
  // division below would throw the hit far away or fail.
  const double denominator = Dot(direction, normal);
  if (std::abs(denominator) < 1e-6)
  {
    return false;
  }
  // Example: origin (0,0,10), direction (0,0,-1), plane through (0,0,0) with normal (0,0,1) gives
  // denominator -1 and t = -10 / -1 = 10, so the hit is (0,0,0). A negative t is accepted too,
  // which slice views need because their ray starts on the slice plane.
  const double t = Dot(Sub(point, origin), normal) / denominator;
  hit = Add(origin, direction, t);
  return true;
}

/// Parameter along a line (point, unit axis) of its point closest to a ray; false when the ray
/// runs along the line.
bool ClosestOnLine(const Vector& origin, const Vector& direction, const Vector& point,
                   const Vector& axis, double& t)
{
  const Vector w = Sub(point, origin);
  const double b = Dot(axis, direction);
  // Both directions must be unit vectors: then this is the squared sine of the angle between them.
  // The limit of 1e-6 is reached at a sine of 0.001, about 0.06 degrees.
  const double denominator = 1.0 - b * b;
  if (denominator < 1e-6)
  {
    return false;
  }
  // Example: a ray from (5,0,10) along (0,0,-1) and the X axis through (0,0,0) give w = (-5,0,-10)
  // and b = 0, so t = (0 + 5) / 1 = 5.
  t = (b * Dot(direction, w) - Dot(axis, w)) / denominator;
  return true;
}

/// One interaction handle of a markup in this view.
struct Handle
{
  int Type = 0;  // the display node's component type (rotation, translation, scale)
  int Index = 0; // 0-2 along the axes, 3 the view plane
  // Unit direction to move or scale along or to turn about; for index 3 it is the view normal,
  // which is the normal of the drag plane.
  Vector Axis = { 0.0, 0.0, 0.0 };
  // Position in window pixels, the same coordinates as the event positions that FindHandle
  // compares it with.
  double Display[2] = { 0.0, 0.0 };
};
} // namespace

//----------------------------------------------------------------------------
class vtkKivoMarkupsDisplayableManager::vtkInternals
{
public:
  /// A markups node shown in this view.
  struct Shown
  {
    // Node and display are held weakly, so either may turn null while the entry still exists; code
    // that reads them has to test for that.
    vtkWeakPointer<vtkKivoMarkupsNode> Node;
    vtkWeakPointer<vtkKivoMarkupsDisplayNode> Display;
    vtkSmartPointer<vtkKivoMarkupsWidget> Widget;
    vtkSmartPointer<vtkPolyData> HandleData;
    vtkSmartPointer<vtkActor2D> HandleActor;
    // Rebuilt from scratch by each UpdateHandles call, so an index into it is good only as long as
    // the same handles stay visible.
    std::vector<Handle> Handles;
    // Center and Axes are filled by GetFrame during UpdateHandles and are in world coordinates.
    Vector Center = { 0.0, 0.0, 0.0 };
    Vector Axes[3];
  };

  explicit vtkInternals(vtkKivoMarkupsDisplayableManager* self)
    : Self(self)
  {
    // The two commands carry different client data: this one gets the manager, the start-of-render
    // one gets the internals. Each callback casts to its own type, so they must not be swapped.
    this->RenderCommand->SetClientData(self);
    this->RenderCommand->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      { static_cast<vtkKivoMarkupsDisplayableManager*>(clientData)->RequestRender(); });
    this->StartRenderCommand->SetClientData(this);
    this->StartRenderCommand->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      { static_cast<vtkInternals*>(clientData)->UpdateAllHandles(); });
  }

  ~vtkInternals()
  {
    // The renderer observer goes first, since its callback holds a raw pointer to this object.
    this->SetObservedRenderer(nullptr);
    while (!this->ShownNodes.empty())
    {
      // Hide releases the widget and the actor but keeps the entry, so pop_back is what makes the
      // loop end, even for an entry whose node is already gone.
      this->Hide(this->ShownNodes.back().Node);
      this->ShownNodes.pop_back();
    }
  }

  vtkKivoAbstractViewNode* ViewNode()
  {
    return vtkKivoAbstractViewNode::SafeDownCast(this->Self->GetKivoDisplayableNode());
  }
  // Null for a 3D view as well as for no view at all; the geometry methods below take their 3D
  // branch in both cases.
  vtkKivoSliceNode* SliceNode() { return vtkKivoSliceNode::SafeDownCast(this->ViewNode()); }

  vtkOrvexMarkupsLogic* MarkupsLogic()
  {
    vtkKivoApplicationLogic* logic = this->Self->GetKivoApplicationLogic();
    return logic ? vtkOrvexMarkupsLogic::SafeDownCast(logic->GetModuleLogic("Markups")) : nullptr;
  }

  vtkKivoSelectionNode* SelectionNode()
  {
    vtkKivoScene* scene = this->Self->GetKivoScene();
    return scene ? vtkKivoSelectionNode::SafeDownCast(
                     scene->GetNodeByID("vtkKivoSelectionNodeSingleton"))
                 : nullptr;
  }

  // The returned pointer points into the ShownNodes vector, so it is invalid after a push_back or
  // an erase, and thus after Update, which may do either.
  Shown* Find(vtkKivoMarkupsNode* node)
  {
    for (Shown& shown : this->ShownNodes)
    {
      // Without the second test a null argument would match an entry whose node has been deleted.
      if (shown.Node == node && node)
      {
        return &shown;
      }
    }
    return nullptr;
  }

  void SetObservedRenderer(vtkRenderer* renderer)
  {
    if (this->ObservedRenderer == renderer)
    {
      return;
    }
    // The tag belongs to the old renderer, so it has to be used before it is overwritten below. If
    // that renderer has died, the weak pointer is null and there is nothing to remove.
    if (vtkRenderer* previous = this->ObservedRenderer)
    {
      previous->RemoveObserver(this->StartRenderTag);
    }
    this->ObservedRenderer = renderer;
    this->StartRenderTag =
      renderer ? renderer->AddObserver(vtkCommand::StartEvent, this->StartRenderCommand) : 0;
  }

  /// Whether the node's display node shows it in this view.
  bool IsShown(vtkKivoMarkupsNode* node)
  {
    vtkKivoAbstractViewNode* view = this->ViewNode();
    vtkKivoMarkupsDisplayNode* display = node ? node->GetMarkupsDisplayNode() : nullptr;
    // The scene comparison keeps out nodes that have left the scene or sit in another one, even if
    // their display node still says visible.
    return view && display && node->GetScene() && node->GetScene() == this->Self->GetKivoScene() &&
           display->GetVisibility(view->GetID());
  }

  /// Makes, keeps or drops the node's widget as its display says.
  void Update(vtkKivoMarkupsNode* node)
  {
    if (!node)
    {
      return;
    }
    Shown* shown = this->Find(node);
    vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
    // Covers a hidden node, one without a display node and one outside the scene. A render is
    // requested only if something was really taken out of the view.
    if (!this->IsShown(node))
    {
      if (shown)
      {
        this->Hide(node);
        this->Erase(node);
        this->Self->RequestRender();
      }
      return;
    }
    // The usual case for node changes: the same display node and a live widget need no rebuilding,
    // so Update is cheap enough to be called on each modification.
    if (shown && shown->Display == display && shown->Widget)
    {
      return;
    }
    vtkOrvexMarkupsLogic* logic = this->MarkupsLogic();
    vtkKivoMarkupsWidget* prototype =
      logic ? logic->GetWidgetByMarkupsType(node->GetMarkupType()) : nullptr;
    vtkRenderer* renderer = this->Self->GetRenderer();
    // Without a registered widget type or a renderer nothing can be built, and an entry that
    // exists is kept as it is. A later Update tries again.
    if (!prototype || !renderer)
    {
      return;
    }
    // Reached with an existing entry when the node switched to another display node or the widget
    // is missing: the old entry is taken apart before a new one is made. The shown pointer is
    // invalid after the Erase.
    if (shown)
    {
      this->Hide(node);
      this->Erase(node);
    }
    Shown added;
    added.Node = node;
    added.Display = display;
    // The logic's widget serves as a prototype only. CreateInstance returns an object that already
    // carries one reference, and Take adopts it without adding another, which would leak the
    // widget.
    added.Widget = vtkSmartPointer<vtkKivoMarkupsWidget>::Take(prototype->CreateInstance());
    added.Widget->SetKivoApplicationLogic(this->Self->GetKivoApplicationLogic());
    // An update reported by the widget becomes a render request for this view; Hide removes this
    // observer again.
    added.Widget->AddObserver(vtkCommand::UpdateEvent, this->RenderCommand);
    added.Widget->CreateDefaultRepresentation(display, this->ViewNode(), renderer);
    added.HandleData = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPolyDataMapper2D> mapper;
    mapper->SetInputData(added.HandleData);
    // The colours are RGB bytes stored per cell by DrawHandles and must be used as they are, not
    // mapped through a lookup table.
    mapper->SetColorModeToDirectScalars();
    added.HandleActor = vtkSmartPointer<vtkActor2D>::New();
    added.HandleActor->SetMapper(mapper);
    // Stays hidden until DrawHandles has put geometry into the poly data.
    added.HandleActor->SetVisibility(false);
    renderer->AddViewProp(added.HandleActor);
    this->ShownNodes.push_back(added);
    // Works on the copy stored in the vector, not on the local one, because the handles and the
    // frame are written into the entry itself.
    this->UpdateHandles(this->ShownNodes.back());
    this->Self->RequestRender();
  }

  /// Takes the node's widget and handles out of the view.
  void Hide(vtkKivoMarkupsNode* node)
  {
    for (Shown& shown : this->ShownNodes)
    {
      // There is no early exit after a match: called with null, the loop cleans up every entry
      // whose node has died. Entries remain in the list, so callers follow up with Erase or
      // pop_back.
      if (shown.Node != node)
      {
        continue;
      }
      // A drag must not outlive its widget; otherwise the next moves would still be claimed for
      // it.
      if (this->DragWidget.GetPointer() == shown.Widget.GetPointer())
      {
        this->DragWidget = nullptr;
      }
      if (shown.Widget)
      {
        // Removed before the reference is dropped, because someone else may still hold the widget
        // and it could then go on asking this manager to render.
        shown.Widget->RemoveObserver(this->RenderCommand);
        shown.Widget = nullptr; // the widget takes its drawing out of the renderer
      }
      if (shown.HandleActor)
      {
        if (vtkRenderer* renderer = this->Self->GetRenderer())
        {
          renderer->RemoveViewProp(shown.HandleActor);
        }
        shown.HandleActor = nullptr;
      }
    }
  }

  // Call Hide for the node first: erasing an entry alone does not take its actor out of the
  // renderer. Entries with a dead node are erased along with the requested one.
  void Erase(vtkKivoMarkupsNode* node)
  {
    this->ShownNodes.erase(std::remove_if(this->ShownNodes.begin(), this->ShownNodes.end(),
                                          [node](const Shown& shown)
                                          { return !shown.Node || shown.Node == node; }),
                           this->ShownNodes.end());
    // The hovered handle belonged to this node or to a dead one, so its index means nothing any
    // more.
    if (this->HandleNode == node || !this->HandleNode)
    {
      this->HandleNode = nullptr;
      this->ActiveHandle = -1;
    }
  }

  //--------------------------------------------------------------------------
  // View geometry

  /// The view's normal (towards the viewer) and up direction in world coordinates.
  bool GetViewDirections(Vector& normal, Vector& up)
  {
    if (vtkKivoSliceNode* slice = this->SliceNode())
    {
      vtkMatrix4x4* sliceToRAS = slice->GetSliceToRAS();
      for (int i = 0; i < 3; ++i)
      {
        // Column 2 of the slice matrix is the slice normal and column 1 its vertical axis, both in
        // world coordinates. They are normalised below, so a scaled matrix does no harm.
        normal[i] = sliceToRAS->GetElement(i, 2);
        up[i] = sliceToRAS->GetElement(i, 1);
      }
    }
    else
    {
      vtkRenderer* renderer = this->Self->GetRenderer();
      if (!renderer)
      {
        return false;
      }
      vtkCamera* camera = renderer->GetActiveCamera();
      camera->GetDirectionOfProjection(normal.data());
      // The camera's direction of projection runs from the viewer into the scene, so it is negated
      // to point towards the viewer.
      normal = { -normal[0], -normal[1], -normal[2] };
      camera->GetViewUp(up.data());
    }
    normal = Normalized(normal);
    up = Normalized(up);
    return true;
  }

  /// The pointer's ray in world coordinates: slice views, the slice plane point under it and
  /// the slice normal; 3D views, from the near to the far clipping plane.
  bool GetRay(const double display[2], Vector& origin, Vector& direction)
  {
    if (vtkKivoSliceNode* slice = this->SliceNode())
    {
      double xyz[3];
      vtkKivoAbstractSliceViewDisplayableManager::ConvertDeviceToXYZ(
        this->Self->GetInteractor(), slice, display[0], display[1], xyz);
      // The origin lies on the slice plane itself, which is why GetPlacePosition can use it as the
      // placed point without an intersection.
      vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(slice, xyz, origin.data());
      Vector up;
      return this->GetViewDirections(direction, up);
    }
    vtkRenderer* renderer = this->Self->GetRenderer();
    if (!renderer)
    {
      return false;
    }
    Vector ends[2];
    for (int i = 0; i < 2; ++i)
    {
      // Display depth 0 is the near clipping plane and 1 the far one, so the loop index doubles as
      // the depth.
      renderer->SetDisplayPoint(display[0], display[1], i);
      renderer->DisplayToWorld();
      double world[4];
      renderer->GetWorldPoint(world);
      // World points come back homogeneous; with a zero fourth component the division below has no
      // finite result.
      if (world[3] == 0.0)
      {
        return false;
      }
      ends[i] = { world[0] / world[3], world[1] / world[3], world[2] / world[3] };
    }
    origin = ends[0];
    direction = Normalized(Sub(ends[1], ends[0]));
    return true;
  }

  /// Display position of a world point; false when there is no view to project into.
  bool WorldToDisplay(const Vector& world, double display[2])
  {
    if (vtkKivoSliceNode* slice = this->SliceNode())
    {
      double xyz[3];
      // The third component of xyz, the position across the slice, is not used: a centre off the
      // current slice is still projected straight onto it.
      vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(slice, world.data(), xyz);
      // Pane 0 of a light-box layout starts at the top left.
      const int* size = this->Self->GetRenderer() && this->Self->GetRenderer()->GetRenderWindow()
                          ? this->Self->GetRenderer()->GetRenderWindow()->GetSize()
                          : nullptr;
      if (!size)
      {
        return false;
      }
      const int rows = std::max(1, slice->GetLayoutGridRows());
      const double paneHeight = static_cast<double>(size[1]) / rows;
      display[0] = xyz[0];
      // Moves a pane-relative height to window height, which counts from the bottom. With a 600
      // pixel window and 3 rows, a pane is 200 high and the offset is 400, so y = 50 in pane 0
      // becomes 450. With one row the offset is 0.
      display[1] = xyz[1] + (rows - 1) * paneHeight;
      return true;
    }
    vtkRenderer* renderer = this->Self->GetRenderer();
    if (!renderer || !renderer->GetRenderWindow())
    {
      return false;
    }
    renderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
    renderer->WorldToDisplay();
    double position[3];
    renderer->GetDisplayPoint(position);
    display[0] = position[0];
    display[1] = position[1];
    return true;
  }

  /// World size of one pixel at a point.
  double PixelSize(const Vector& at)
  {
    // Slice views have one scale throughout: the length of the matrix's first column is the world
    // step for one pixel in x. A column of (-0.5, 0, 0) gives 0.5.
    if (vtkKivoSliceNode* slice = this->SliceNode())
    {
      vtkMatrix4x4* xyToRAS = slice->GetXYToRAS();
      const Vector column = { xyToRAS->GetElement(0, 0), xyToRAS->GetElement(1, 0),
                              xyToRAS->GetElement(2, 0) };
      return std::sqrt(Dot(column, column));
    }
    double display[2];
    Vector origin, direction;
    if (!this->WorldToDisplay(at, display))
    {
      return 0.0;
    }
    // In 3D the size depends on depth, so it is measured: shift the projected point by one pixel,
    // send a ray through it, meet the plane through the point that faces the viewer and take the
    // distance. Each failure returns 0.0, which UpdateHandles treats as not drawable.
    display[1] += 1.0;
    Vector normal, up;
    if (!this->GetRay(display, origin, direction) || !this->GetViewDirections(normal, up))
    {
      return 0.0;
    }
    Vector hit;
    if (!IntersectPlane(origin, direction, at, normal, hit))
    {
      return 0.0;
    }
    const Vector d = Sub(hit, at);
    return std::sqrt(Dot(d, d));
  }

  /// The pointer's world position for placing: slice views the slice plane point; 3D views the
  /// visible surface there, else the camera's focal plane.
  bool GetPlacePosition(const int display[2], Vector& world)
  {
    vtkRenderer* renderer = this->Self->GetRenderer();
    if (!renderer)
    {
      return false;
    }
    const double position[2] = { static_cast<double>(display[0]), static_cast<double>(display[1]) };
    Vector origin, direction;
    if (this->SliceNode())
    {
      if (!this->GetRay(position, origin, direction))
      {
        return false;
      }
      world = origin;
      return true;
    }
    if (vtkKivoAbstractThreeDViewDisplayableManager::PickWorldPosition(renderer, position[0],
                                                                       position[1], world.data()))
    {
      return true;
    }
    // Nothing was picked under the pointer, so the point goes on the plane through the focal point
    // that faces the viewer. This fails only if the ray or the intersection does.
    Vector focal, normal, up;
    renderer->GetActiveCamera()->GetFocalPoint(focal.data());
    return this->GetRay(position, origin, direction) && this->GetViewDirections(normal, up) &&
           IntersectPlane(origin, direction, focal, normal, world);
  }

  //--------------------------------------------------------------------------
  // Handles

  /// The markup's centre and axes, which the handles turn about and move along.
  bool GetFrame(vtkKivoMarkupsNode* node, Vector& center, Vector axes[3])
  {
    // World axes are the default; the plane branch below is the only one that replaces them, so an
    // ROI keeps world axes.
    axes[0] = { 1.0, 0.0, 0.0 };
    axes[1] = { 0.0, 1.0, 0.0 };
    axes[2] = { 0.0, 0.0, 1.0 };
    int defined = 0;
    center = { 0.0, 0.0, 0.0 };
    for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
    {
      // Preview and undefined points do not count, so the handles stay put while a preview point
      // follows the pointer. Two defined points at (0,0,0) and (10,0,0) give the centre (5,0,0).
      if (node->GetNthControlPointPositionStatus(n) == vtkKivoMarkupsNode::PositionDefined)
      {
        double world[3];
        node->GetNthControlPointPositionWorld(n, world);
        center = Add(center, { world[0], world[1], world[2] });
        ++defined;
      }
    }
    // Prevents a division by zero, and also means that an ROI or a plane has no handles before its
    // first point is defined.
    if (defined == 0)
    {
      return false;
    }
    center = { center[0] / defined, center[1] / defined, center[2] / defined };
    if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
    {
      roi->GetXYZ(center.data());
    }
    else if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node))
    {
      plane->GetOriginWorld(center.data());
      plane->GetAxesWorld(axes[0].data(), axes[1].data(), axes[2].data());
      // ClosestOnLine and the handle lengths rely on unit axes.
      for (int i = 0; i < 3; ++i)
      {
        axes[i] = Normalized(axes[i]);
      }
    }
    return true;
  }

  /// Places the handles of a shown node in the view and draws them.
  void UpdateHandles(Shown& shown)
  {
    // Cleared before the checks, so a node that fails them also has no handles left to pick or to
    // count.
    shown.Handles.clear();
    vtkKivoMarkupsNode* node = shown.Node;
    vtkKivoMarkupsDisplayNode* display = shown.Display;
    vtkRenderer* renderer = this->Self->GetRenderer();
    Vector normal, up;
    // The order of the tests matters: the pointers are tested before they are used, and GetFrame
    // and GetViewDirections fill the centre, axes, normal and up that the rest of the method
    // needs.
    if (!node || !display || !renderer || !renderer->GetRenderWindow() ||
        !display->GetHandlesInteractive() || !this->IsShown(node) ||
        !this->GetFrame(node, shown.Center, shown.Axes) || !this->GetViewDirections(normal, up))
    {
      if (shown.HandleActor)
      {
        shown.HandleActor->SetVisibility(false);
      }
      return;
    }
    const int* size = renderer->GetSize();
    // Arm length in pixels as a share of the view's height: a handle scale of 3 in a view 600
    // pixels high gives 0.05 * 3 * 600 = 90.
    const double arm = 0.05 * display->GetInteractionHandleScale() * size[1];
    const double pixel = this->PixelSize(shown.Center);
    if (arm <= 0.0 || pixel <= 0.0)
    {
      shown.HandleActor->SetVisibility(false);
      return;
    }
    // The same arm in world units: 90 pixels at 0.2 per pixel is 18. Recomputing this for each
    // render keeps the handles the same size on screen while zooming.
    const double length = arm * pixel;
    // The cross product of up and normal: up (0,1,0) and a normal of (0,0,1) towards the viewer
    // give right = (1,0,0).
    const Vector right =
      Normalized({ up[1] * normal[2] - up[2] * normal[1], up[2] * normal[0] - up[0] * normal[2],
                   up[0] * normal[1] - up[1] * normal[0] });
    const bool sliceView = this->SliceNode() != nullptr;
    double center[2];
    this->WorldToDisplay(shown.Center, center);

    // Takes the handle's world position and stores just its projection; picking and drawing both
    // work in pixels from then on.
    auto add = [&](int type, int index, const Vector& axis, const Vector& world)
    {
      Handle handle;
      handle.Type = type;
      handle.Index = index;
      handle.Axis = axis;
      this->WorldToDisplay(world, handle.Display);
      shown.Handles.push_back(handle);
    };
    // An axis seen end-on gives no direction to drag along.
    auto seenEndOn = [&](const Vector& axis) { return std::abs(Dot(axis, normal)) > 0.95; };

    if (display->GetTranslationHandleVisibility())
    {
      const bool* visible = display->GetTranslationHandleComponentVisibility();
      for (int i = 0; i < 3; ++i)
      {
        if (visible[i] && !seenEndOn(shown.Axes[i]))
        {
          add(vtkKivoMarkupsDisplayNode::ComponentTranslationHandle, i, shown.Axes[i],
              Add(shown.Center, shown.Axes[i], length));
        }
      }
      // Entry 3 is the free move in the view plane. It sits at the centre and carries the view
      // normal as its axis, which DragPoint uses as the plane's normal.
      if (visible[3])
      {
        add(vtkKivoMarkupsDisplayNode::ComponentTranslationHandle, 3, normal, shown.Center);
      }
    }
    if (display->GetRotationHandleVisibility())
    {
      const bool* visible = display->GetRotationHandleComponentVisibility();
      for (int i = 0; i < 3; ++i)
      {
        // A slice view turns only about axes that cross its plane.
        if (!visible[i] || (sliceView && std::abs(Dot(shown.Axes[i], normal)) < 0.5))
        {
          continue;
        }
        // The handle sits between the two other axes, in the plane it turns in: for axis 0 of a
        // world-aligned frame that is the direction (0, 0.71, 0.71). At 0.75 of the arm length it
        // stays clear of the translation handles at the ends.
        const Vector diagonal = Normalized(Add(shown.Axes[(i + 1) % 3], shown.Axes[(i + 2) % 3]));
        add(vtkKivoMarkupsDisplayNode::ComponentRotationHandle, i, shown.Axes[i],
            Add(shown.Center, diagonal, 0.75 * length));
      }
      if (visible[3])
      {
        // Turning about the view normal gets its handle straight above the centre, beyond the axis
        // handles at 1.25 arm lengths.
        add(vtkKivoMarkupsDisplayNode::ComponentRotationHandle, 3, normal,
            Add(shown.Center, up, 1.25 * length));
      }
    }
    const bool roi = vtkKivoMarkupsROINode::SafeDownCast(node) != nullptr;
    const bool plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node) != nullptr;
    // Limited to these two node types because Scale has a branch for just these; on another markup
    // the handle would do nothing.
    if (display->GetScaleHandleVisibility() && display->GetCanDisplayScaleHandle() &&
        (roi || plane))
    {
      const bool* visible = display->GetScaleHandleComponentVisibility();
      for (int i = 0; i < 3; ++i)
      {
        // A plane has no size along its normal.
        if (visible[i] && !(plane && i == 2) && !seenEndOn(shown.Axes[i]))
        {
          // On the negative side of the axis, opposite the translation handle, so the two never
          // cover each other. Scale relies on this side for its sign.
          add(vtkKivoMarkupsDisplayNode::ComponentScaleHandle, i, shown.Axes[i],
              Add(shown.Center, shown.Axes[i], -length));
        }
      }
      if (visible[3])
      {
        // Right minus up puts the uniform scale handle to the lower right of the centre.
        add(vtkKivoMarkupsDisplayNode::ComponentScaleHandle, 3, normal,
            Add(shown.Center, Normalized(Add(right, up, -1.0)), length));
      }
    }
    this->DrawHandles(shown, center, arm);
  }

  /// Handle arms from the centre and discs at the handles, coloured by axis (X red, Y green,
  /// Z blue, view plane white), the active one in the display node's active colour.
  void DrawHandles(Shown& shown, const double center[2], double arm)
  {
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines, polygons;
    vtkNew<vtkUnsignedCharArray> colors;
    colors->SetNumberOfComponents(3);
    // Disc radius in pixels, with a floor of 3: an arm of 90 gives 10.8, an arm of 20 gives 2.4
    // and is raised to 3. FindHandle repeats this formula, so change both together or the pick
    // area no longer fits the drawing.
    const double radius = std::max(3.0, 0.12 * arm);
    const unsigned char axisColors[4][3] = {
      { 230, 60, 60 }, { 60, 200, 60 }, { 70, 110, 240 }, { 240, 240, 240 }
    };
    double active[3] = { 0.4, 1.0, 0.0 };
    if (shown.Display)
    {
      shown.Display->GetActiveColor(active);
    }
    // The 2D mapper draws in the renderer's viewport, which need not start at the window's
    // corner (light-box panes).
    int origin[2] = { 0, 0 };
    if (vtkRenderer* renderer = this->Self->GetRenderer())
    {
      int width = 0, height = 0;
      // Handle positions count from the window's corner; subtracting this origin makes them
      // relative to the viewport.
      renderer->GetTiledSizeAndOrigin(&width, &height, &origin[0], &origin[1]);
    }
    // Line and polygon colours are gathered apart and joined at the end, because the poly data
    // numbers all its lines before its polygons. Two translation axes X and Y give the cells line
    // X, line Y, disc X, disc Y, and the colours must come in that order.
    std::vector<unsigned char> lineColors, polygonColors;
    for (size_t h = 0; h < shown.Handles.size(); ++h)
    {
      const Handle& handle = shown.Handles[h];
      unsigned char color[3] = { axisColors[handle.Index][0], axisColors[handle.Index][1],
                                 axisColors[handle.Index][2] };
      // Both node and index have to match, as every shown node counts its handles from 0.
      if (shown.Node == this->HandleNode && static_cast<int>(h) == this->ActiveHandle)
      {
        for (int c = 0; c < 3; ++c)
        {
          // Maps 0..1 to a byte: the default active colour (0.4, 1.0, 0.0) becomes (102, 255, 0).
          color[c] = static_cast<unsigned char>(std::round(255.0 * active[c]));
        }
      }
      // Only axis translation handles get an arm from the centre; the view plane handle sits on
      // the centre, where a line would have no length.
      if (handle.Type == vtkKivoMarkupsDisplayNode::ComponentTranslationHandle && handle.Index < 3)
      {
        const vtkIdType from =
          points->InsertNextPoint(center[0] - origin[0], center[1] - origin[1], 0.0);
        const vtkIdType to = points->InsertNextPoint(handle.Display[0] - origin[0],
                                                     handle.Display[1] - origin[1], 0.0);
        const vtkIdType line[2] = { from, to };
        lines->InsertNextCell(2, line);
        lineColors.insert(lineColors.end(), color, color + 3);
      }
      // Translation: round discs; rotation: diamonds; scale: squares.
      int sides = 16;
      // With four corners a start angle of 0 puts them right, up, left and down, which is a
      // diamond; a start of 45 degrees makes it an upright square. Sixteen corners look round at
      // this size.
      double turn = 0.0;
      if (handle.Type == vtkKivoMarkupsDisplayNode::ComponentRotationHandle)
      {
        sides = 4;
      }
      else if (handle.Type == vtkKivoMarkupsDisplayNode::ComponentScaleHandle)
      {
        sides = 4;
        turn = vtkMath::Pi() / 4.0;
      }
      std::vector<vtkIdType> polygon;
      for (int s = 0; s < sides; ++s)
      {
        const double angle = turn + 2.0 * vtkMath::Pi() * s / sides;
        polygon.push_back(
          points->InsertNextPoint(handle.Display[0] - origin[0] + radius * std::cos(angle),
                                  handle.Display[1] - origin[1] + radius * std::sin(angle), 0.0));
      }
      polygons->InsertNextCell(static_cast<vtkIdType>(polygon.size()), polygon.data());
      polygonColors.insert(polygonColors.end(), color, color + 3);
    }
    // Cell data runs over lines first, then polygons.
    for (unsigned char value : lineColors)
    {
      colors->InsertNextValue(value);
    }
    for (unsigned char value : polygonColors)
    {
      colors->InsertNextValue(value);
    }
    // Empties the poly data before the new arrays go in, so no cells or colours of the previous
    // set of handles stay behind.
    shown.HandleData->Initialize();
    shown.HandleData->SetPoints(points);
    shown.HandleData->SetLines(lines);
    shown.HandleData->SetPolys(polygons);
    shown.HandleData->GetCellData()->SetScalars(colors);
    shown.HandleActor->GetProperty()->SetLineWidth(2.0);
    // With no handles there is nothing to draw, for instance when every component is switched off
    // in the display node.
    shown.HandleActor->SetVisibility(!shown.Handles.empty());
  }

  void UpdateAllHandles()
  {
    for (Shown& shown : this->ShownNodes)
    {
      if (shown.HandleActor)
      {
        this->UpdateHandles(shown);
      }
    }
  }

  /// The handle nearest to a display position within the tolerance: its node and index.
  bool FindHandle(const int display[2], double tolerance, Shown*& found, int& index,
                  double& distance2)
  {
    // The outputs are reset first, so callers can read them after a miss. The found pointer refers
    // into ShownNodes and holds until that list changes. The renderer must exist;
    // CanProcessInteractionEvent checks it before calling.
    found = nullptr;
    index = -1;
    distance2 = VTK_DOUBLE_MAX;
    for (Shown& shown : this->ShownNodes)
    {
      // Handles of a locked node are drawn but cannot be picked, so no drag can start on them.
      if (!shown.HandleActor || !shown.Node || shown.Node->GetLocked())
      {
        continue;
      }
      // Recomputed here rather than taken from the last render, since the camera or the node may
      // have changed since then.
      this->UpdateHandles(shown);
      const double radius = std::max(
        3.0, 0.12 * 0.05 * (shown.Display ? shown.Display->GetInteractionHandleScale() : 3.0) *
               this->Self->GetRenderer()->GetSize()[1]);
      for (size_t h = 0; h < shown.Handles.size(); ++h)
      {
        const double dx = shown.Handles[h].Display[0] - display[0];
        const double dy = shown.Handles[h].Display[1] - display[1];
        const double d2 = dx * dx + dy * dy;
        const double reach = radius + tolerance;
        // Compares squared distances to save the root. With a radius of 10.8 and a tolerance of 5
        // the reach is 15.8, so an offset of (10, 12) counts: 244 against 249.64. The strict
        // comparison lets the first of two equally near handles win.
        if (d2 <= reach * reach && d2 < distance2)
        {
          distance2 = d2;
          found = &shown;
          index = static_cast<int>(h);
        }
      }
    }
    return found != nullptr;
  }

  void SetActiveHandle(vtkKivoMarkupsNode* node, int index)
  {
    // Hover calls this for each pointer move; without this exit every move along the same handle
    // would rebuild the handles and request a render.
    if (this->HandleNode == node && this->ActiveHandle == index)
    {
      return;
    }
    this->HandleNode = node;
    this->ActiveHandle = index;
    this->UpdateAllHandles();
    this->Self->RequestRender();
  }

  /// Applies a transform about the world to every placed point of the node in one batch.
  static void TransformPoints(vtkKivoMarkupsNode* node, vtkTransform* transform)
  {
    // EndModify gets back the value StartModify returned, so a batch opened by a caller stays
    // open.
    const int wasModifying = node->StartModify();
    for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
    {
      const int status = node->GetNthControlPointPositionStatus(n);
      // Undefined points have no position to move, and writing one would give them a position and
      // a status by accident.
      if (status != vtkKivoMarkupsNode::PositionDefined &&
          status != vtkKivoMarkupsNode::PositionPreview)
      {
        continue;
      }
      double world[3], moved[3];
      node->GetNthControlPointPositionWorld(n, world);
      transform->TransformPoint(world, moved);
      // Passing the old status on keeps a preview point a preview; leaving it out could turn the
      // point into a defined one.
      node->SetNthControlPointPositionWorld(n, moved, status);
    }
    node->EndModify(wasModifying);
  }

  /// Where the pointer is along the dragged handle: a parameter along its axis (translation
  /// and scale along an axis) or a point in its plane (the others).
  bool DragPoint(const int display[2], Vector& point, double& along)
  {
    const double position[2] = { static_cast<double>(display[0]), static_cast<double>(display[1]) };
    Vector origin, direction;
    if (!this->GetRay(position, origin, direction))
    {
      return false;
    }
    const Handle& handle = this->Drag.Grabbed;
    // Rotation handles go to the plane branch even with an index below 3, because their axis is
    // the normal of the plane they turn in. Drag.Center is the centre at the press and stays
    // fixed, so successive results can be compared.
    if (handle.Type != vtkKivoMarkupsDisplayNode::ComponentRotationHandle && handle.Index < 3)
    {
      if (!ClosestOnLine(origin, direction, this->Drag.Center, handle.Axis, along))
      {
        return false;
      }
      point = Add(this->Drag.Center, handle.Axis, along);
      return true;
    }
    return IntersectPlane(origin, direction, this->Drag.Center, handle.Axis, point);
  }

  /// Moves, turns or resizes the markup as the dragged handle says.
  void DragTo(const int display[2])
  {
    vtkKivoMarkupsNode* node = this->HandleNode;
    Vector point;
    double along = 0.0;
    // When the pointer gives no usable point, Drag keeps its last values, so the next good move
    // makes up the whole distance.
    if (!node || node->GetLocked() || !this->DragPoint(display, point, along))
    {
      return;
    }
    const Handle& handle = this->Drag.Grabbed;
    const Vector& center = this->Drag.Center;
    vtkNew<vtkTransform> transform;
    // Post-multiplication makes the operations apply in the order they are written, which the
    // rotation below depends on.
    transform->PostMultiply();
    if (handle.Type == vtkKivoMarkupsDisplayNode::ComponentTranslationHandle)
    {
      // Movement since the last event, not since the press: with the last position at 4 along the
      // axis and the pointer now at 7, the node moves by 3.
      const Vector moved = handle.Index < 3 ? Vector{ handle.Axis[0] * (along - this->Drag.Along),
                                                      handle.Axis[1] * (along - this->Drag.Along),
                                                      handle.Axis[2] * (along - this->Drag.Along) }
                                            : Sub(point, this->Drag.Point);
      transform->Translate(moved.data());
      TransformPoints(node, transform);
    }
    else if (handle.Type == vtkKivoMarkupsDisplayNode::ComponentRotationHandle)
    {
      const Vector from = Sub(this->Drag.Point, center);
      const Vector to = Sub(point, center);
      Vector cross;
      vtkMath::Cross(from.data(), to.data(), cross.data());
      // Signed angle about the axis. With axis Z, from (1,0,0) to (0,1,0) the cross product is
      // (0,0,1) and the dot product 0, so atan2(1, 0) gives +90 degrees; the opposite turn gives
      // -90. RotateWXYZ expects degrees.
      const double angle =
        vtkMath::DegreesFromRadians(std::atan2(Dot(cross, handle.Axis), Dot(from, to)));
      // Moves the centre to the origin, turns there and moves back; without the two shifts the
      // markup would swing around the world origin.
      transform->Translate(-center[0], -center[1], -center[2]);
      transform->RotateWXYZ(angle, handle.Axis.data());
      transform->Translate(center.data());
      TransformPoints(node, transform);
    }
    else if (handle.Type == vtkKivoMarkupsDisplayNode::ComponentScaleHandle)
    {
      this->Scale(node, handle, point, along);
    }
    // Makes this position the start of the next step. If it were left at the press position, each
    // event would apply the whole distance again.
    this->Drag.Point = point;
    this->Drag.Along = along;
  }

  // Changes the size stored in the node and leaves its control points alone; for other node types
  // neither branch applies.
  void Scale(vtkKivoMarkupsNode* node, const Handle& handle, const Vector& point, double along)
  {
    // The handle sits on the negative side of its axis: away from the centre grows.
    double grow = -(along - this->Drag.Along);
    double factor = 1.0;
    if (handle.Index == 3)
    {
      const Vector from = Sub(this->Drag.Point, this->Drag.Center);
      const Vector to = Sub(point, this->Drag.Center);
      const double before = std::sqrt(Dot(from, from));
      // Ratio of the distances from the centre: going from 10 to 15 gives 1.5. A start exactly on
      // the centre has no ratio, so the size is kept.
      factor = before > 0.0 ? std::sqrt(Dot(to, to)) / before : 1.0;
    }
    if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
    {
      double radius[3];
      roi->GetRadiusXYZ(radius);
      for (int i = 0; i < 3; ++i)
      {
        if (handle.Index == 3)
        {
          radius[i] *= factor;
        }
        else if (i == handle.Index)
        {
          // A radius is half the extent and the opposite side follows, so it takes grow as it is.
          // The limit at 0 stops the box from turning inside out when the handle is dragged past
          // the centre.
          radius[i] = std::max(0.0, radius[i] + grow);
        }
      }
      roi->SetRadiusXYZ(radius[0], radius[1], radius[2]);
    }
    else if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node))
    {
      double size[2];
      plane->GetSize(size);
      for (int i = 0; i < 2; ++i)
      {
        if (handle.Index == 3)
        {
          size[i] *= factor;
        }
        else if (i == handle.Index)
        {
          // The size is the full extent, so both sides add up to twice the pull: 40 with a grow of
          // 2 becomes 44.
          size[i] = std::max(0.0, size[i] + 2.0 * grow);
        }
      }
      // The batch groups the size mode with the new size, so that the modified event goes out
      // after both have been set.
      const int wasModifying = plane->StartModify();
      plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
      plane->SetSize(size[0], size[1]);
      plane->EndModify(wasModifying);
    }
  }

  //--------------------------------------------------------------------------
  // Placing

  /// The registered markups class the selection node places, or "" when placing is not for
  /// markups here.
  std::string PlaceClassName()
  {
    vtkKivoInteractionNode* interaction = this->Self->GetInteractionNode();
    vtkKivoSelectionNode* selection = this->SelectionNode();
    vtkOrvexMarkupsLogic* logic = this->MarkupsLogic();
    // The class name is a C string that may be null, so it is tested here before the std::string
    // below is built from it.
    if (!interaction || !selection || !logic ||
        interaction->GetCurrentInteractionMode() != vtkKivoInteractionNode::Place ||
        !selection->GetActivePlaceNodeClassName())
    {
      return std::string();
    }
    const std::string className = selection->GetActivePlaceNodeClassName();
    // Place mode can be on for a node type that is not a markup. Only a class name matching a
    // registered prototype counts, and otherwise the pointer events are left to others.
    for (int i = 0; i < logic->GetNumberOfRegisteredMarkupsTypes(); ++i)
    {
      vtkKivoMarkupsNode* prototype =
        logic->GetNodeByMarkupsType(logic->GetNthRegisteredMarkupsType(i).c_str());
      if (prototype && className == prototype->GetClassName())
      {
        return className;
      }
    }
    return std::string();
  }

  /// The active place node when it is of the place class.
  vtkKivoMarkupsNode* PlaceNode(const std::string& className)
  {
    vtkKivoSelectionNode* selection = this->SelectionNode();
    vtkKivoScene* scene = this->Self->GetKivoScene();
    if (!selection || !scene || !selection->GetActivePlaceNodeID())
    {
      return nullptr;
    }
    auto* node =
      vtkKivoMarkupsNode::SafeDownCast(scene->GetNodeByID(selection->GetActivePlaceNodeID()));
    // Compares exact class names, so a node of a derived class does not match. A null result makes
    // Place create a node, while Preview does nothing with it.
    return node && className == node->GetClassName() ? node : nullptr;
  }

  /// Moves the node's preview point under the pointer, making it when there is none.
  void Preview(vtkKivoMarkupsNode* node, const Vector& world)
  {
    if (!node || node->GetLocked())
    {
      return;
    }
    const int preview = FindPreviewPoint(node);
    // The existing preview point follows the pointer, whichever view created it, so moving between
    // views does not add a second one.
    if (preview >= 0)
    {
      node->SetNthControlPointPositionWorld(preview, world.data(),
                                            vtkKivoMarkupsNode::PositionPreview);
      return;
    }
    if (node->GetControlPointPlacementComplete())
    {
      return;
    }
    // The count tells afterwards how the point came about: going from 2 to 3 means it was
    // appended, staying at 2 means an undefined point was filled. RemovePreviewPoint needs this to
    // undo it the right way.
    const int before = node->GetNumberOfControlPoints();
    const int wasModifying = node->StartModify();
    const int index = node->PlaceControlPointWorld(vtkVector3d(world[0], world[1], world[2]));
    if (index >= 0)
    {
      node->SetNthControlPointPositionWorld(index, world.data(),
                                            vtkKivoMarkupsNode::PositionPreview);
      // Recorded before the batch ends, so handlers of the modified event already find the record.
      RememberPreview(node, node->GetNumberOfControlPoints() > before);
    }
    node->EndModify(wasModifying);
  }

  /// A placing click: defines the preview point (or places a new one) and ends place mode as
  /// the node's placement and the persistence say.
  void Place(const std::string& className, const Vector& world)
  {
    vtkKivoMarkupsNode* node = this->PlaceNode(className);
    // No fitting target yet, so the first click creates the node; a logic that is missing or
    // refuses ends the click without a point.
    if (!node)
    {
      vtkOrvexMarkupsLogic* logic = this->MarkupsLogic();
      node = logic ? logic->AddNewMarkupsNode(className, "", this->Self->GetKivoScene()) : nullptr;
      if (!node)
      {
        return;
      }
    }
    if (node->GetLocked())
    {
      return;
    }
    const int preview = FindPreviewPoint(node);
    int placed = -1;
    if (preview >= 0)
    {
      // The point is about to become a real one. Its record must be gone before place mode ends
      // below, since that makes ProcessKivoNodesEvents drop recorded previews.
      ForgetPreview(node);
      node->SetNthControlPointPositionWorld(preview, world.data(),
                                            vtkKivoMarkupsNode::PositionDefined);
      placed = preview;
    }
    else
    {
      placed = node->PlaceControlPointWorld(vtkVector3d(world[0], world[1], world[2]));
    }
    if (placed < 0)
    {
      return;
    }
    vtkKivoInteractionNode* interaction = this->Self->GetInteractionNode();
    const bool complete = node->GetControlPointPlacementComplete();
    // A negative maximum means there is no limit, so such a node cannot be relied on to report
    // itself complete.
    const bool unlimitedList = node->GetMaximumNumberOfControlPoints() < 0;
    // A node with a limit keeps place mode on until it is complete, even without persistence; an
    // unlimited one ends after a single point unless persistence is on. A complete node ends the
    // mode whatever the persistence says.
    if (interaction && (complete || (unlimitedList && !interaction->GetPlaceModePersistence())))
    {
      interaction->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
    }
  }

  // Plain pointer back to the owner, without a reference count: a counted one would make manager
  // and internals keep each other alive.
  vtkKivoMarkupsDisplayableManager* Self;
  std::vector<Shown> ShownNodes;
  vtkNew<vtkCallbackCommand> RenderCommand;
  vtkNew<vtkCallbackCommand> StartRenderCommand;
  vtkWeakPointer<vtkRenderer> ObservedRenderer;
  unsigned long StartRenderTag = 0;
  vtkWeakPointer<vtkKivoInteractionNode> ObservedInteraction;
  vtkWeakPointer<vtkKivoSelectionNode> ObservedSelection;

  /// Hovered or dragged handle.
  vtkWeakPointer<vtkKivoMarkupsNode> HandleNode;
  // Index into the Handles of HandleNode's entry, -1 for none.
  int ActiveHandle = -1;
  // State between press and release of a dragged handle. Grabbed and Center stay as they were at
  // the press; Point and Along move on with each DragTo.
  struct
  {
    bool Active = false;
    Handle Grabbed;
    Vector Center = { 0.0, 0.0, 0.0 };
    Vector Point = { 0.0, 0.0, 0.0 };
    double Along = 0.0;
  } Drag;

  /// The widget that took the last event it was offered, and dragging.
  vtkWeakPointer<vtkKivoMarkupsWidget> ChosenWidget;
  vtkWeakPointer<vtkKivoMarkupsWidget> DragWidget;

  /// What the manager decided to do with the event it claimed last.
  enum class Claim
  {
    None,
    Place,
    Handle,
    Widget,
    RightPress,
    RightRelease
  };
  // Written by CanProcessInteractionEvent, read and reset by ProcessInteractionEvent.
  Claim Claimed = Claim::None;
  // True from a placing press until its release, so the release can be claimed although the click
  // may have ended place mode.
  bool PlaceDown = false;

  /// A right press taken on a markup, waiting for its release.
  struct
  {
    bool Pending = false;
    int Position[2] = { 0, 0 };
    vtkWeakPointer<vtkKivoMarkupsDisplayNode> Display;
    int ComponentType = 0;
    int ComponentIndex = -1;
    Vector World = { 0.0, 0.0, 0.0 };
    bool WorldValid = false;
  } Right;
};

//----------------------------------------------------------------------------
vtkKivoMarkupsDisplayableManager::vtkKivoMarkupsDisplayableManager()
  : Internals(new vtkInternals(this))
{
}

vtkKivoMarkupsDisplayableManager::~vtkKivoMarkupsDisplayableManager() = default;

void vtkKivoMarkupsDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfWidgets: " << this->Internals->ShownNodes.size() << "\n";
  os << indent << "HandlePickTolerance: " << this->HandlePickTolerance << "\n";
}

//----------------------------------------------------------------------------
vtkKivoMarkupsWidget* vtkKivoMarkupsDisplayableManager::GetWidget(vtkKivoMarkupsNode* node)
{
  // The widget stays owned by this manager and goes when the node is hidden or removed, so callers
  // should not keep the pointer.
  vtkInternals::Shown* shown = this->Internals->Find(node);
  return shown ? shown->Widget.GetPointer() : nullptr;
}

int vtkKivoMarkupsDisplayableManager::GetNumberOfWidgets()
{
  return static_cast<int>(this->Internals->ShownNodes.size());
}

int vtkKivoMarkupsDisplayableManager::GetNumberOfShownHandles(vtkKivoMarkupsNode* node,
                                                              int componentType)
{
  vtkInternals::Shown* shown = this->Internals->Find(node);
  if (!shown)
  {
    return 0;
  }
  // Refreshed first, so the count fits the current view even if nothing has been rendered since
  // the last change.
  this->Internals->UpdateHandles(*shown);
  return static_cast<int>(std::count_if(shown->Handles.begin(), shown->Handles.end(),
                                        [componentType](const Handle& handle) {
                                          // A component type of 0 counts the handles of every
                                          // type.
                                          return !componentType || handle.Type == componentType;
                                        }));
}

bool vtkKivoMarkupsDisplayableManager::GetHandleDisplayPosition(vtkKivoMarkupsNode* node,
                                                                int componentType, int index,
                                                                double position[2])
{
  vtkInternals::Shown* shown = this->Internals->Find(node);
  if (!shown)
  {
    return false;
  }
  // The position is in window pixels. It is left untouched when the node is not shown or has no
  // such handle visible.
  this->Internals->UpdateHandles(*shown);
  for (const Handle& handle : shown->Handles)
  {
    if (handle.Type == componentType && handle.Index == index)
    {
      position[0] = handle.Display[0];
      position[1] = handle.Display[1];
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManager::Create()
{
  this->Internals->SetObservedRenderer(this->GetRenderer());
}

void vtkKivoMarkupsDisplayableManager::UpdateFromKivoScene()
{
  vtkInternals& internals = *this->Internals;
  internals.SetObservedRenderer(this->GetRenderer());
  vtkKivoScene* scene = this->GetKivoScene();

  // Interaction and selection nodes: place mode and its target.
  vtkKivoInteractionNode* interaction = this->GetInteractionNode();
  // Swaps the observers only when the singleton changed. The weak pointer is null if the old node
  // has died, and then there is nothing to unobserve.
  if (internals.ObservedInteraction != interaction)
  {
    if (internals.ObservedInteraction)
    {
      this->UnobserveKivoNode(internals.ObservedInteraction);
    }
    internals.ObservedInteraction = interaction;
    if (interaction)
    {
      this->ObserveKivoNode(interaction, vtkKivoInteractionNode::InteractionModeChangedEvent);
    }
  }
  vtkKivoSelectionNode* selection = internals.SelectionNode();
  if (internals.ObservedSelection != selection)
  {
    if (internals.ObservedSelection)
    {
      this->UnobserveKivoNode(internals.ObservedSelection);
    }
    internals.ObservedSelection = selection;
    if (selection)
    {
      this->ObserveKivoNode(selection, vtkKivoSelectionNode::ActivePlaceNodeIDChangedEvent);
      this->ObserveKivoNode(selection, vtkKivoSelectionNode::ActivePlaceNodeClassNameChangedEvent);
    }
  }

  std::vector<vtkKivoNode*> nodes;
  if (scene)
  {
    scene->GetNodesByClass("vtkKivoMarkupsNode", nodes);
  }
  // Widgets of nodes that left the scene (or of a scene that is gone) go first.
  std::vector<vtkKivoMarkupsNode*> gone;
  // Collected first and removed in a second loop, because Erase changes the list being walked.
  for (const vtkInternals::Shown& shown : internals.ShownNodes)
  {
    if (!shown.Node ||
        std::find(nodes.begin(), nodes.end(), shown.Node.GetPointer()) == nodes.end())
    {
      // May store null for an entry whose node has died; Hide and Erase take null to mean just
      // those entries.
      gone.push_back(shown.Node);
    }
  }
  for (vtkKivoMarkupsNode* node : gone)
  {
    internals.Hide(node);
    internals.Erase(node);
  }
  for (vtkKivoNode* node : nodes)
  {
    // Uses the same path as a newly added node, which sets up the observers and the widget. As
    // these are all markups nodes, the branch that calls back into this method is not reached.
    this->OnKivoSceneNodeAdded(node);
  }
  this->RequestRender();
}

void vtkKivoMarkupsDisplayableManager::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  if (auto* markups = vtkKivoMarkupsNode::SafeDownCast(node))
  {
    this->ObserveKivoNode(markups, vtkCommand::ModifiedEvent);
    this->ObserveKivoNode(markups, vtkKivoDisplayableNode::DisplayModifiedEvent);
    // The display node may not be set yet; it is then picked up when it is added or at the markups
    // node's next event.
    if (vtkKivoMarkupsDisplayNode* display = markups->GetMarkupsDisplayNode())
    {
      this->ObserveKivoNode(display, vtkCommand::ModifiedEvent);
    }
    this->Internals->Update(markups);
  }
  else if (auto* display = vtkKivoMarkupsDisplayNode::SafeDownCast(node))
  {
    // A display node added after its markups node.
    if (auto* markups = vtkKivoMarkupsNode::SafeDownCast(display->GetDisplayableNode()))
    {
      this->ObserveKivoNode(display, vtkCommand::ModifiedEvent);
      this->Internals->Update(markups);
    }
  }
  else if (vtkKivoSelectionNode::SafeDownCast(node) || vtkKivoInteractionNode::SafeDownCast(node))
  {
    // A new singleton needs its observers, which the full update sets up.
    this->UpdateFromKivoScene();
  }
}

void vtkKivoMarkupsDisplayableManager::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  vtkInternals& internals = *this->Internals;
  if (auto* markups = vtkKivoMarkupsNode::SafeDownCast(node))
  {
    // Done even when the node is not shown in this view, because the list is shared by all views.
    ForgetPreview(markups);
    this->UnobserveKivoNode(markups);
    if (internals.Find(markups))
    {
      internals.Hide(markups);
      internals.Erase(markups);
      this->RequestRender();
    }
  }
  else if (auto* display = vtkKivoMarkupsDisplayNode::SafeDownCast(node))
  {
    this->UnobserveKivoNode(display);
    std::vector<vtkKivoMarkupsNode*> affected;
    for (const vtkInternals::Shown& shown : internals.ShownNodes)
    {
      // An entry whose display node has already died is treated as affected too. The nodes are
      // gathered first, since the loop below edits ShownNodes.
      if (shown.Display == display || !shown.Display)
      {
        affected.push_back(shown.Node);
      }
    }
    for (vtkKivoMarkupsNode* markups : affected)
    {
      internals.Hide(markups);
      internals.Erase(markups);
      // The node may have another display node that shows it here; if so this builds a fresh
      // widget, otherwise it stays out of the view.
      internals.Update(markups);
    }
    this->RequestRender();
  }
}

void vtkKivoMarkupsDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  // The view node may have changed its ID or interaction node; widgets follow the view's
  // geometry themselves.
  vtkInternals& internals = *this->Internals;
  if (vtkKivoScene* scene = this->GetKivoScene())
  {
    std::vector<vtkKivoNode*> nodes;
    scene->GetNodesByClass("vtkKivoMarkupsNode", nodes);
    for (vtkKivoNode* node : nodes)
    {
      // A changed view may turn the visibility of any markup on or off, so all of them are looked
      // at again; those already right return early in Update.
      internals.Update(vtkKivoMarkupsNode::SafeDownCast(node));
    }
  }
}

void vtkKivoMarkupsDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller, unsigned long,
                                                              void*)
{
  vtkInternals& internals = *this->Internals;
  if (auto* markups = vtkKivoMarkupsNode::SafeDownCast(caller))
  {
    // Looks the display node up on each event, as it may have been set or exchanged after the
    // markups node was first observed.
    if (vtkKivoMarkupsDisplayNode* display = markups->GetMarkupsDisplayNode())
    {
      this->ObserveKivoNode(display, vtkCommand::ModifiedEvent);
    }
    internals.Update(markups);
    // A node not shown in this view causes no render here; if Update has just hidden it, Update
    // requested one itself.
    if (internals.Find(markups))
    {
      this->RequestRender();
    }
    return;
  }
  if (auto* display = vtkKivoMarkupsDisplayNode::SafeDownCast(caller))
  {
    if (auto* markups = vtkKivoMarkupsNode::SafeDownCast(display->GetDisplayableNode()))
    {
      internals.Update(markups);
      if (vtkInternals::Shown* shown = internals.Find(markups))
      {
        internals.UpdateHandles(*shown);
        this->RequestRender();
      }
    }
    return;
  }
  if (caller == internals.ObservedInteraction.GetPointer() ||
      caller == internals.ObservedSelection.GetPointer())
  {
    // Leaving place mode, or another target, drops a preview point that was never placed.
    vtkKivoMarkupsNode* keep = nullptr;
    // An empty name, as after leaving place mode, keeps nothing, so every recorded preview is
    // dropped. While placing goes on, the current target keeps its preview.
    const std::string className = internals.PlaceClassName();
    if (!className.empty())
    {
      keep = internals.PlaceNode(className);
    }
    // A separate list, because RemovePreviewPoint edits the shared one; the smart pointers keep
    // the nodes alive while their points are removed.
    std::vector<vtkSmartPointer<vtkKivoMarkupsNode>> drop;
    for (const PreviewPoint& preview : PreviewPoints())
    {
      if (preview.Node && preview.Node != keep)
      {
        drop.emplace_back(preview.Node);
      }
    }
    for (vtkKivoMarkupsNode* node : drop)
    {
      RemovePreviewPoint(node);
    }
  }
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsDisplayableManager::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData, double& distance2)
{
  vtkInternals& internals = *this->Internals;
  // A refused event must not leave the claim of an earlier one behind.
  internals.Claimed = vtkInternals::Claim::None;
  if (!eventData || !this->GetRenderer())
  {
    return false;
  }
  const unsigned long type = eventData->GetType();
  int position[2];
  eventData->GetDisplayPosition(position);

  // A drag in progress keeps its moves and its release.
  if (internals.Drag.Active &&
      (type == vtkCommand::MouseMoveEvent || type == vtkCommand::LeftButtonReleaseEvent))
  {
    internals.Claimed = vtkInternals::Claim::Handle;
    // Zero is the smallest squared distance there can be, so no other candidate can be nearer than
    // a running drag.
    distance2 = 0.0;
    return true;
  }
  if (internals.DragWidget &&
      (type == vtkCommand::MouseMoveEvent || type == vtkCommand::LeftButtonReleaseEvent))
  {
    internals.Claimed = vtkInternals::Claim::Widget;
    // Chosen again because another widget may have been chosen since the drag began; without this
    // the release could go to the wrong one.
    internals.ChosenWidget = internals.DragWidget;
    distance2 = 0.0;
    return true;
  }

  // Placing takes the pointer's moves and the left button in place mode; a click there is a
  // point, never a camera turn or a window/level change.
  // The release of a placing click is taken even when the click ended place mode.
  if ((type == vtkCommand::LeftButtonReleaseEvent && internals.PlaceDown) ||
      ((type == vtkCommand::MouseMoveEvent || type == vtkCommand::LeftButtonPressEvent) &&
       !internals.PlaceClassName().empty()))
  {
    // Tested after the two drags, so a drag that is already running keeps its events even if place
    // mode is switched on meanwhile.
    internals.Claimed = vtkInternals::Claim::Place;
    distance2 = 0.0;
    return true;
  }

  // The release is taken wherever the pointer now is, so that the pending press is closed; whether
  // it counts as a click is decided later.
  if (type == vtkCommand::RightButtonReleaseEvent && internals.Right.Pending)
  {
    internals.Claimed = vtkInternals::Claim::RightRelease;
    distance2 = 0.0;
    return true;
  }

  const bool pointerEvent = type == vtkCommand::MouseMoveEvent ||
                            type == vtkCommand::LeftButtonPressEvent ||
                            type == vtkCommand::RightButtonPressEvent;
  // Other events are not for markups unless one of the cases above took them.
  if (!pointerEvent)
  {
    return false;
  }

  double best = VTK_DOUBLE_MAX;
  vtkInternals::Shown* handleNode = nullptr;
  int handle = -1;
  double handleDistance2 = VTK_DOUBLE_MAX;
  internals.FindHandle(position, this->HandlePickTolerance, handleNode, handle, handleDistance2);

  vtkKivoMarkupsWidget* widget = nullptr;
  if (type == vtkCommand::RightButtonPressEvent)
  {
    for (vtkInternals::Shown& shown : internals.ShownNodes)
    {
      vtkKivoMarkupsWidgetRepresentation* representation =
        shown.Widget ? shown.Widget->GetMarkupsRepresentation() : nullptr;
      if (!representation || !representation->IsNodeShown())
      {
        continue;
      }
      double d2 = VTK_DOUBLE_MAX;
      const double tolerance = shown.Widget->GetPickTolerance();
      // Control points come first: the line is tested only when no point is within reach, so a
      // point at the end of a line is reported as the point.
      if (representation->FindControlPoint(position, tolerance, d2) >= 0 ||
          representation->FindLine(position, tolerance, d2))
      {
        if (d2 < best)
        {
          best = d2;
          widget = shown.Widget;
        }
      }
    }
    // On equal distance the handle wins, as it is drawn on top. If no handle was found, handleNode
    // is null and this branch is skipped.
    if (handleNode && handleDistance2 <= best)
    {
      internals.Claimed = vtkInternals::Claim::RightPress;
      // Null tells ProcessInteractionEvent to read the handle instead of a widget.
      internals.ChosenWidget = nullptr;
      // Set directly, without SetActiveHandle, so a right press does not start a redraw.
      internals.HandleNode = handleNode->Node;
      internals.ActiveHandle = handle;
      distance2 = handleDistance2;
      return true;
    }
    if (widget)
    {
      internals.Claimed = vtkInternals::Claim::RightPress;
      internals.ChosenWidget = widget;
      distance2 = best;
      return true;
    }
    return false;
  }

  // Hover and left press: the nearest of the handles and the widgets' own points.
  for (vtkInternals::Shown& shown : internals.ShownNodes)
  {
    double d2 = VTK_DOUBLE_MAX;
    // The strict comparison keeps the first of several equally near widgets.
    if (shown.Widget && shown.Widget->CanProcessInteractionEvent(eventData, d2) && d2 < best)
    {
      best = d2;
      widget = shown.Widget;
    }
  }
  // With a squared distance of 9 for both, the handle is taken rather than the widget.
  if (handleNode && handleDistance2 <= best)
  {
    internals.Claimed = vtkInternals::Claim::Handle;
    if (type == vtkCommand::MouseMoveEvent)
    {
      internals.SetActiveHandle(handleNode->Node, handle);
    }
    else
    {
      internals.HandleNode = handleNode->Node;
      internals.ActiveHandle = handle;
    }
    if (widget)
    {
      // The widget would have taken the event had the handle not been nearer, so it is told that
      // the pointer is not on it.
      widget->Leave();
    }
    distance2 = handleDistance2;
    return true;
  }
  // The pointer is on no handle, or a widget is nearer, so the highlighted handle goes back to its
  // axis colour.
  if (internals.HandleNode && internals.ActiveHandle >= 0)
  {
    internals.SetActiveHandle(nullptr, -1);
  }
  if (widget)
  {
    internals.Claimed = vtkInternals::Claim::Widget;
    internals.ChosenWidget = widget;
    distance2 = best;
    return true;
  }
  return false;
}

bool vtkKivoMarkupsDisplayableManager::ProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData)
{
  vtkInternals& internals = *this->Internals;
  if (!eventData)
  {
    return false;
  }
  const unsigned long type = eventData->GetType();
  int position[2];
  eventData->GetDisplayPosition(position);
  // The claim is read once and cleared at once, so a second call without a new
  // CanProcessInteractionEvent does nothing and returns false.
  const vtkInternals::Claim claimed = internals.Claimed;
  internals.Claimed = vtkInternals::Claim::None;

  switch (claimed)
  {
    case vtkInternals::Claim::Place:
    {
      const std::string className = internals.PlaceClassName();
      Vector world;
      // The release, a mode that ended in between and a pointer without a world position end here.
      // The event still counts as handled, so it does not turn the camera instead.
      if (type == vtkCommand::LeftButtonReleaseEvent || className.empty() ||
          !internals.GetPlacePosition(position, world))
      {
        internals.PlaceDown = false;
        return true;
      }
      if (type == vtkCommand::MouseMoveEvent)
      {
        // Without a target node there is no preview; hovering alone does not add a node to the
        // scene.
        internals.Preview(internals.PlaceNode(className), world);
      }
      else if (type == vtkCommand::LeftButtonPressEvent)
      {
        // Set before Place, which may leave place mode; the matching release is then recognised by
        // this flag alone.
        internals.PlaceDown = true;
        internals.Place(className, world);
      }
      this->RequestRender();
      return true;
    }
    case vtkInternals::Claim::Handle:
    {
      if (type == vtkCommand::LeftButtonPressEvent)
      {
        vtkInternals::Shown* shown = internals.Find(internals.HandleNode);
        // The handles may have been rebuilt since the claim, so the index is checked against the
        // present list.
        if (!shown || internals.ActiveHandle < 0 ||
            internals.ActiveHandle >= static_cast<int>(shown->Handles.size()))
        {
          return false;
        }
        internals.Drag.Active = true;
        // A copy, because the Handles vector is cleared and refilled during the drag.
        internals.Drag.Grabbed = shown->Handles[static_cast<size_t>(internals.ActiveHandle)];
        internals.Drag.Center = shown->Center;
        internals.Drag.Along = 0.0;
        Vector point;
        double along = 0.0;
        if (internals.DragPoint(position, point, along))
        {
          internals.Drag.Point = point;
          internals.Drag.Along = along;
        }
        else
        {
          // No start point could be found, for example with the pointer's ray parallel to the drag
          // plane. From the centre, the first rotation step has angle 0 and the first uniform
          // scale step has factor 1, so neither jumps.
          internals.Drag.Point = shown->Center;
        }
        internals.SetActiveHandle(shown->Node, internals.ActiveHandle);
        return true;
      }
      if (internals.Drag.Active)
      {
        // The release applies its own position as a last step before the drag ends. A hover move
        // arrives here without an active drag and changes nothing.
        internals.DragTo(position);
        if (type == vtkCommand::LeftButtonReleaseEvent)
        {
          internals.Drag.Active = false;
        }
        internals.UpdateAllHandles();
        this->RequestRender();
      }
      return true;
    }
    case vtkInternals::Claim::Widget:
    {
      vtkKivoMarkupsWidget* widget = internals.ChosenWidget;
      if (!widget)
      {
        return false;
      }
      // The other widgets are told the pointer has left before the chosen one handles the event,
      // so one that had it before can let go.
      for (vtkInternals::Shown& shown : internals.ShownNodes)
      {
        if (shown.Widget && shown.Widget != widget)
        {
          shown.Widget->Leave();
        }
      }
      const bool processed = widget->ProcessInteractionEvent(eventData);
      // Taken from the state after the event: a press that starts dragging a point sets it, and a
      // release that ends the dragging clears it again.
      internals.DragWidget =
        widget->GetWidgetState() == vtkKivoMarkupsWidget::WidgetStateDraggingControlPoint ? widget
                                                                                          : nullptr;
      return processed;
    }
    case vtkInternals::Claim::RightPress:
    {
      auto& right = internals.Right;
      // Nothing opens yet. The press just records what was hit, and the menu waits for a release
      // close by.
      right.Pending = true;
      right.Position[0] = position[0];
      right.Position[1] = position[1];
      right.WorldValid = false;
      if (vtkKivoMarkupsWidget* widget = internals.ChosenWidget)
      {
        right.Display = widget->GetMarkupsDisplayNode();
        // Fills the event with the component under the pointer, which the next lines read back.
        widget->GetInteractionComponent(eventData);
        right.ComponentType = eventData->GetComponentType();
        right.ComponentIndex = eventData->GetComponentIndex();
        right.WorldValid = eventData->IsWorldPositionValid();
        eventData->GetWorldPosition(right.World.data());
      }
      else if (vtkInternals::Shown* shown = internals.Find(internals.HandleNode))
      {
        const Handle& handle = shown->Handles[static_cast<size_t>(internals.ActiveHandle)];
        right.Display = shown->Display;
        right.ComponentType = handle.Type;
        right.ComponentIndex = handle.Index;
        // A handle reports the markup's centre as its world position, not the spot where the
        // handle is drawn.
        right.World = shown->Center;
        right.WorldValid = true;
      }
      return true;
    }
    case vtkInternals::Claim::RightRelease:
    {
      auto& right = internals.Right;
      right.Pending = false;
      vtkKivoMarkupsDisplayNode* display = right.Display;
      // Each axis is tested by itself: pressed at (100,100), a release at (102,98) opens the menu,
      // one at (103,100) does not. A display node deleted meanwhile is null here and ends the
      // click too.
      if (!display || std::abs(position[0] - right.Position[0]) > ClickTolerance ||
          std::abs(position[1] - right.Position[1]) > ClickTolerance)
      {
        return true;
      }
      // A new event that mixes both moments: component and world position come from the press,
      // display position and modifiers from the release.
      vtkNew<vtkKivoInteractionEventData> menu;
      menu->SetType(vtkCommand::RightButtonReleaseEvent);
      menu->SetComponentType(right.ComponentType);
      menu->SetComponentIndex(right.ComponentIndex);
      menu->SetViewNode(vtkKivoAbstractViewNode::SafeDownCast(this->GetKivoDisplayableNode()));
      menu->SetDisplayPosition(position);
      menu->SetModifiers(eventData->GetModifiers());
      if (right.WorldValid)
      {
        menu->SetWorldPosition(right.World.data());
      }
      else
      {
        // The press had no valid world position, so the release's is passed on together with its
        // own validity flag.
        double world[3];
        eventData->GetWorldPosition(world);
        menu->SetWorldPosition(world, eventData->IsWorldPositionValid());
      }
      display->InvokeEvent(vtkKivoDisplayNode::MenuEvent, menu);
      return true;
    }
    case vtkInternals::Claim::None:
      break;
  }
  return false;
}
