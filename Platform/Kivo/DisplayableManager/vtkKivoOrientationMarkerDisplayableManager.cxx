/*
 * Builds a marker from simple VTK props around the origin and shows it in an overlay renderer
 * confined to a square in the view's corner. The props are modelled in patient axes and never
 * move; only the overlay's camera turns. UpdateMarker runs on scene and view node changes,
 * rebuilds the props when the type or a label differs from what they were built from, and then
 * calls UpdatePlacement. UpdatePlacement sets the viewport and camera, and also runs at the start
 * of each render of the view's renderer. The internals remember the shown props and what they were
 * built from, so that a plain change of size or orientation rebuilds nothing.
 */
#include "vtkKivoOrientationMarkerDisplayableManager.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewOverlay_p.h"

#include "vtkActor.h"
#include "vtkArrowSource.h"
#include "vtkBillboardTextActor3D.h"
#include "vtkCamera.h"
#include "vtkConeSource.h"
#include "vtkCubeSource.h"
#include "vtkCylinderSource.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPlaneSource.h"
#include "vtkPolyDataAlgorithm.h"
#include "vtkPolyDataMapper.h"
#include "vtkProperty.h"
#include "vtkSmartPointer.h"
#include "vtkSphereSource.h"
#include "vtkTextProperty.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkVectorText.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoOrientationMarkerDisplayableManager);

namespace
{
using Vector3 = std::array<double, 3>;

/// Side of the marker's square per size, as a fraction of the view's smaller side.
const double SizeFractions[] = { 0.2, 0.3, 0.4 };

const Vector3 RedAxisColor = { { 0.85, 0.25, 0.25 } };
const Vector3 GreenAxisColor = { { 0.3, 0.75, 0.3 } };
const Vector3 BlueAxisColor = { { 0.3, 0.45, 0.9 } };
// Indexed by axis; a label index divided by 2 gives the same index.
const Vector3 AxisColors[3] = { RedAxisColor, GreenAxisColor, BlueAxisColor };

/// An actor showing a source's output through a transform, in a colour.
vtkSmartPointer<vtkActor> MakeActor(vtkPolyDataAlgorithm* source, const Vector3& color,
                                    vtkTransform* transform = nullptr)
{
  vtkNew<vtkPolyDataMapper> mapper;
  if (transform)
  {
    vtkNew<vtkTransformPolyDataFilter> moved;
    moved->SetInputConnection(source->GetOutputPort());
    moved->SetTransform(transform);
    moved->Update();
    // The mapper gets finished data rather than a connection, so source and filter may end with
    // their scope, and later changes to the source or the transform do not reach the actor.
    mapper->SetInputData(moved->GetOutput());
  }
  else
  {
    source->Update();
    mapper->SetInputData(source->GetOutput());
  }
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(color[0], color[1], color[2]);
  actor->PickableOff();
  return actor;
}

Vector3 Cross(const Vector3& a, const Vector3& b)
{
  Vector3 c;
  vtkMath::Cross(a.data(), b.data(), c.data());
  return c;
}

/// Which props make up a marker, and how much room (radius about the origin) they need.
struct Marker
{
  std::vector<vtkSmartPointer<vtkProp>> Props;
  // Becomes the parallel scale of the overlay's camera, which is half the height it shows, so
  // props beyond this distance can be cut off.
  double Radius = 1.0;
};

/// A face of the unit cube: its outward normal and the direction that reads as up on it.
struct Face
{
  Vector3 Normal;
  Vector3 Up;
  // Passed to GetAxisLabel. Two opposite faces share an axis and therefore a colour: 4 and 5 both
  // give 4 / 2 = 5 / 2 = 2, blue.
  int LabelIndex;
};

Marker MakeCube(vtkKivoAbstractViewNode* viewNode)
{
  // Even label indices belong to the negative side of an axis, odd ones to the positive side. The
  // side faces read upwards along z; the top and bottom need y, because there z is the normal and
  // the cross product below would be zero.
  const Face faces[6] = {
    { { { -1, 0, 0 } }, { { 0, 0, 1 } }, 0 }, { { { 1, 0, 0 } }, { { 0, 0, 1 } }, 1 },
    { { { 0, -1, 0 } }, { { 0, 0, 1 } }, 2 }, { { { 0, 1, 0 } }, { { 0, 0, 1 } }, 3 },
    { { { 0, 0, -1 } }, { { 0, 1, 0 } }, 4 }, { { { 0, 0, 1 } }, { { 0, 1, 0 } }, 5 },
  };
  Marker marker;
  // The cube's corners lie at sqrt(0.75), about 0.87, from the origin, so it fits at any turn.
  marker.Radius = 0.9;
  for (const Face& face : faces)
  {
    // Seen from outside, the face's right is up x normal.
    const Vector3 right = Cross(face.Up, face.Normal);
    Vector3 centre, origin, point1, point2;
    for (int i = 0; i < 3; ++i)
    {
      // As read from outside, origin is the lower left corner, point1 the lower right and point2
      // the upper left. For the +x face right is +y, which gives (0.5, -0.5, -0.5), (0.5, 0.5,
      // -0.5) and (0.5, -0.5, 0.5). In this order the plane's own normal points outwards, as the
      // lighting needs.
      centre[i] = 0.5 * face.Normal[i];
      origin[i] = centre[i] - 0.5 * right[i] - 0.5 * face.Up[i];
      point1[i] = origin[i] + right[i];
      point2[i] = origin[i] + face.Up[i];
    }
    vtkNew<vtkPlaneSource> side;
    side->SetOrigin(origin.data());
    side->SetPoint1(point1.data());
    side->SetPoint2(point2.data());
    marker.Props.push_back(MakeActor(side, AxisColors[face.LabelIndex / 2]));

    const char* label = viewNode->GetAxisLabel(face.LabelIndex);
    // A missing label leaves the face plain; the coloured side has already been added.
    if (!label || !*label)
    {
      continue;
    }
    vtkNew<vtkVectorText> text;
    text->SetText(label);
    text->Update();
    double bounds[6];
    text->GetOutput()->GetBounds(bounds);
    const double width = bounds[1] - bounds[0], height = bounds[3] - bounds[2];
    // A label that draws nothing, such as a blank, has no extent to scale by.
    if (width <= 0.0 || height <= 0.0)
    {
      continue;
    }
    // The letters fill at most 70 % of the face, just in front of it.
    const double scale = 0.7 / std::max(width, height);
    // The columns say where the text's own x, y and z go: right, up and outwards. The last column
    // places it 0.01 off the face, so that the two surfaces do not flicker through each other.
    vtkNew<vtkMatrix4x4> onFace;
    for (int i = 0; i < 3; ++i)
    {
      onFace->SetElement(i, 0, right[i] * scale);
      onFace->SetElement(i, 1, face.Up[i] * scale);
      onFace->SetElement(i, 2, face.Normal[i] * scale);
      onFace->SetElement(i, 3, centre[i] + 0.01 * face.Normal[i]);
    }
    vtkNew<vtkTransform> transform;
    transform->SetMatrix(onFace);
    // vtkTransform applies the step added last to the points first, so the text is centred in its
    // own units before it is scaled and turned onto the face.
    transform->Translate(-(bounds[0] + bounds[1]) / 2.0, -(bounds[2] + bounds[3]) / 2.0, 0.0);
    vtkSmartPointer<vtkActor> letters = MakeActor(text, { { 1.0, 1.0, 1.0 } }, transform);
    // Unlit letters keep their full white at any angle.
    letters->GetProperty()->LightingOff();
    marker.Props.push_back(letters);
  }
  return marker;
}

// The parts meet along z: soles at -0.88, ankles at -0.8, hips at 0, shoulders at 0.6 and the top
// of the head at 0.95. Nothing lies farther from the origin than the radius, so no turn cuts the
// figure off.
Marker MakeHuman()
{
  const Vector3 skin = { { 0.95, 0.78, 0.65 } };
  const Vector3 shirt = { { 0.35, 0.55, 0.85 } };
  const Vector3 trousers = { { 0.2, 0.3, 0.5 } };
  Marker marker;
  marker.Radius = 1.05;

  vtkNew<vtkSphereSource> head;
  head->SetCenter(0.0, 0.0, 0.78);
  head->SetRadius(0.17);
  head->SetThetaResolution(24);
  head->SetPhiResolution(24);
  marker.Props.push_back(MakeActor(head, skin));
  // The nose says where the figure looks.
  vtkNew<vtkConeSource> nose;
  // The centre of a cone is halfway along its height, so this one runs from y = 0.14, inside the
  // head, to 0.24, which is 0.07 beyond it.
  nose->SetCenter(0.0, 0.19, 0.78);
  nose->SetDirection(0.0, 1.0, 0.0);
  nose->SetHeight(0.1);
  nose->SetRadius(0.04);
  marker.Props.push_back(MakeActor(nose, skin));

  vtkNew<vtkCubeSource> torso;
  torso->SetCenter(0.0, 0.0, 0.3);
  torso->SetXLength(0.5);
  torso->SetYLength(0.25);
  torso->SetZLength(0.6);
  marker.Props.push_back(MakeActor(torso, shirt));

  // Cylinders stand along y; limbs stand along S.
  vtkNew<vtkTransform> upright;
  // This turns y onto z, so the second coordinate of the limb centres below is their height: the
  // arm's 0.28 ends up at z = 0.28.
  upright->RotateX(90.0);
  for (double side : { -1.0, 1.0 })
  {
    vtkNew<vtkCylinderSource> arm;
    arm->SetCenter(side * 0.32, 0.28, 0.0);
    arm->SetRadius(0.065);
    arm->SetHeight(0.58);
    arm->SetResolution(16);
    marker.Props.push_back(MakeActor(arm, skin, upright));

    vtkNew<vtkCylinderSource> leg;
    leg->SetCenter(side * 0.13, -0.4, 0.0);
    leg->SetRadius(0.09);
    leg->SetHeight(0.8);
    leg->SetResolution(16);
    marker.Props.push_back(MakeActor(leg, trousers, upright));

    vtkNew<vtkCubeSource> foot;
    // The foot reaches from y = -0.07 to 0.21, so the toes point the way the nose does.
    foot->SetCenter(side * 0.13, 0.07, -0.84);
    foot->SetXLength(0.14);
    foot->SetYLength(0.28);
    foot->SetZLength(0.08);
    marker.Props.push_back(MakeActor(foot, trousers));
  }
  return marker;
}

Marker MakeAxes(vtkKivoAbstractViewNode* viewNode)
{
  Marker marker;
  // The arrows are 1 long and the labels sit at 1.15; the rest is room for the letters.
  marker.Radius = 1.3;
  for (int axis = 0; axis < 3; ++axis)
  {
    // The arrow source points along x.
    vtkNew<vtkTransform> along;
    // Turning by 90 degrees about z takes x to y, and by -90 about y takes x to z; the first axis
    // needs no turn.
    if (axis == 1)
    {
      along->RotateZ(90.0);
    }
    else if (axis == 2)
    {
      along->RotateY(-90.0);
    }
    vtkNew<vtkArrowSource> arrow;
    arrow->SetShaftRadius(0.05);
    arrow->SetTipRadius(0.13);
    arrow->SetTipLength(0.3);
    arrow->SetShaftResolution(16);
    arrow->SetTipResolution(16);
    marker.Props.push_back(MakeActor(arrow, AxisColors[axis], along));

    // The odd indices are the positive ends, where the arrows point: 1, 3 and 5.
    const char* label = viewNode->GetAxisLabel(2 * axis + 1);
    if (!label || !*label)
    {
      continue;
    }
    // Billboard text faces the camera and keeps its size in pixels, so it stays readable however
    // the arrows turn.
    vtkNew<vtkBillboardTextActor3D> text;
    text->SetInput(label);
    double tip[3] = { 0.0, 0.0, 0.0 };
    tip[axis] = 1.15;
    text->SetPosition(tip);
    vtkTextProperty* property = text->GetTextProperty();
    property->SetColor(AxisColors[axis][0], AxisColors[axis][1], AxisColors[axis][2]);
    property->SetJustificationToCentered();
    property->SetVerticalJustificationToCentered();
    property->BoldOn();
    property->SetFontSize(14);
    text->PickableOff();
    marker.Props.push_back(text);
  }
  return marker;
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoOrientationMarkerDisplayableManager::vtkInternals
{
public:
  vtkKivoViewOverlay Overlay;
  Marker Shown;
  /// What the shown marker was built from.
  int BuiltType = vtkKivoAbstractViewNode::OrientationMarkerTypeNone;
  std::vector<std::string> BuiltLabels;

  // Must run while Shown still lists the props that are in the renderer. Clearing the built type
  // and labels makes the next UpdateMarker build afresh; the overlay stays attached.
  void Remove()
  {
    for (vtkProp* prop : this->Shown.Props)
    {
      this->Overlay.GetRenderer()->RemoveViewProp(prop);
    }
    this->Shown = Marker();
    this->BuiltType = vtkKivoAbstractViewNode::OrientationMarkerTypeNone;
    this->BuiltLabels.clear();
  }
};

//----------------------------------------------------------------------------
vtkKivoOrientationMarkerDisplayableManager::vtkKivoOrientationMarkerDisplayableManager()
  : Internals(new vtkInternals)
{
}

vtkKivoOrientationMarkerDisplayableManager::~vtkKivoOrientationMarkerDisplayableManager() = default;

void vtkKivoOrientationMarkerDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ShownType: " << this->Internals->BuiltType << "\n";
  os << indent << "Props: " << this->Internals->Shown.Props.size() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoOrientationMarkerDisplayableManager::Create()
{
  // The camera of a 3D view turns without any node event: follow it at every render.
  this->ObserveKivoNode(this->GetRenderer(), vtkCommand::StartEvent);
}

void vtkKivoOrientationMarkerDisplayableManager::UpdateFromKivoScene()
{
  this->UpdateMarker();
}

void vtkKivoOrientationMarkerDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  this->UpdateMarker();
}

void vtkKivoOrientationMarkerDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller,
                                                                        unsigned long event, void*)
{
  // This runs inside a render that is just starting, so it only adjusts the overlay; asking for a
  // render here would make each render call for another.
  if (event == vtkCommand::StartEvent && caller == this->GetRenderer())
  {
    this->UpdatePlacement();
  }
}

//----------------------------------------------------------------------------
void vtkKivoOrientationMarkerDisplayableManager::UpdateMarker()
{
  vtkInternals& internals = *this->Internals;
  auto* viewNode = vtkKivoAbstractViewNode::SafeDownCast(this->GetKivoDisplayableNode());
  const int type = viewNode ? viewNode->GetOrientationMarkerType()
                            : vtkKivoAbstractViewNode::OrientationMarkerTypeNone;
  // Other type numbers count as no marker, so the default case of the switch below is reached for
  // the arrows alone.
  const bool known = type == vtkKivoAbstractViewNode::OrientationMarkerTypeCube ||
                     type == vtkKivoAbstractViewNode::OrientationMarkerTypeHuman ||
                     type == vtkKivoAbstractViewNode::OrientationMarkerTypeAxes;
  if (!known || !internals.Overlay.Attach(this->GetRenderer()))
  {
    // With no marker up, nothing on the screen changes and no render is asked for.
    if (!internals.Shown.Props.empty())
    {
      internals.Remove();
      internals.Overlay.Detach();
      this->RequestRender();
    }
    return;
  }
  std::vector<std::string> labels;
  for (int i = 0; i < vtkKivoAbstractViewNode::AxisLabelsCount; ++i)
  {
    const char* label = viewNode->GetAxisLabel(i);
    // A null label is stored as empty text, so both compare as the same.
    labels.emplace_back(label ? label : "");
  }
  if (type != internals.BuiltType || labels != internals.BuiltLabels)
  {
    // The old props have to leave the renderer before Shown is overwritten, as afterwards nothing
    // here would know them.
    internals.Remove();
    switch (type)
    {
      case vtkKivoAbstractViewNode::OrientationMarkerTypeCube:
        internals.Shown = MakeCube(viewNode);
        break;
      case vtkKivoAbstractViewNode::OrientationMarkerTypeHuman:
        internals.Shown = MakeHuman();
        break;
      default:
        internals.Shown = MakeAxes(viewNode);
        break;
    }
    for (vtkProp* prop : internals.Shown.Props)
    {
      internals.Overlay.GetRenderer()->AddViewProp(prop);
    }
    internals.BuiltType = type;
    internals.BuiltLabels = labels;
  }
  this->UpdatePlacement();
  this->RequestRender();
}

void vtkKivoOrientationMarkerDisplayableManager::UpdatePlacement()
{
  vtkInternals& internals = *this->Internals;
  auto* viewNode = vtkKivoAbstractViewNode::SafeDownCast(this->GetKivoDisplayableNode());
  int windowSize[2];
  if (internals.Shown.Props.empty() || !viewNode || !internals.Overlay.GetWindowSize(windowSize))
  {
    return;
  }
  // Sizes outside the table are taken as the nearest one, 0 or 2.
  const int size = std::min(std::max(viewNode->GetOrientationMarkerSize(), 0), 2);
  const double side = SizeFractions[size] * std::min(windowSize[0], windowSize[1]);
  vtkRenderer* overlay = internals.Overlay.GetRenderer();
  // In a window of 1000 by 500, size 0 gives a side of 0.2 * 500 = 100 pixels. The viewport then
  // starts at x = 0.9 and ends at y = 0.2, which is 100 pixels each way.
  overlay->SetViewport(1.0 - side / windowSize[0], 0.0, 1.0, side / windowSize[1]);

  // Where the viewer stands, seen from the marker, and which way is up on the screen.
  Vector3 towardViewer = { { 0.0, 1.0, 0.0 } };
  Vector3 up = { { 0.0, 0.0, 1.0 } };
  if (auto* sliceNode = vtkKivoSliceNode::SafeDownCast(viewNode))
  {
    // The slice view shows the slice's x axis to the right and its y axis up, so the viewer
    // stands along x cross y, whatever the side the normal points to.
    vtkMatrix4x4* sliceToRAS = sliceNode->GetSliceToRAS();
    Vector3 x, y;
    for (int i = 0; i < 3; ++i)
    {
      x[i] = sliceToRAS->GetElement(i, 0);
      y[i] = sliceToRAS->GetElement(i, 1);
    }
    // With x = (-1, 0, 0) and y = (0, 1, 0) this gives (0, 0, -1): the patient is seen from the
    // feet.
    towardViewer = Cross(x, y);
    up = y;
  }
  else if (vtkRenderer* renderer = this->GetRenderer())
  {
    vtkCamera* camera = renderer->GetActiveCamera();
    for (int i = 0; i < 3; ++i)
    {
      // Only the direction matters; the view's distance and zoom drop out when the vector is
      // normalised.
      towardViewer[i] = camera->GetPosition()[i] - camera->GetFocalPoint()[i];
      up[i] = camera->GetViewUp()[i];
    }
  }
  // A zero vector has no direction, so the overlay's camera keeps its last orientation.
  if (vtkMath::Normalize(towardViewer.data()) == 0.0 || vtkMath::Normalize(up.data()) == 0.0)
  {
    return;
  }
  const double distance = 10.0;
  vtkCamera* camera = overlay->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0.0, 0.0, 0.0);
  camera->SetPosition(distance * towardViewer[0], distance * towardViewer[1],
                      distance * towardViewer[2]);
  camera->SetViewUp(up.data());
  // The up vector taken over from a view's camera need not be at right angles to the line of
  // sight.
  camera->OrthogonalizeViewUp();
  camera->SetParallelScale(internals.Shown.Radius);
  // In parallel projection the distance does not change the size; it only has to keep the marker
  // in this range. Depths 7 to 13 hold everything within 3 of the origin, and the largest radius
  // is 1.3.
  camera->SetClippingRange(distance - 3.0, distance + 3.0);
}
