/*
 * Draws segmentations into the renderers of a slice view. Scene and node callbacks keep the list
 * of followed nodes current and end in Redraw, which rebuilds the drawing from the nodes' present
 * state. Redraw pairs one Pane with each renderer, collects the display nodes to show, then either
 * blends labelmap layers into a float buffer that becomes an RGBA picture, or cuts closed surfaces
 * into 2D actors. DrawLayers needs that buffer sized and zeroed beforehand, and DrawSurfaces needs
 * the pane's renderer already set. A separate query finds the segments at a world position from
 * the labelmaps, not from the drawing.
 */
#include "vtkKivoSegmentationsDisplayableManager2D.h"

#include "vtkKivoFollowedSegmentations.h"

#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include "vtkActor2D.h"
#include "vtkContourTriangulator.h"
#include "vtkCoordinate.h"
#include "vtkCutter.h"
#include "vtkDoubleArray.h"
#include "vtkFloatArray.h"
#include "vtkGeneralTransform.h"
#include "vtkImageData.h"
#include "vtkImageMapper.h"
#include "vtkImageReslice.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPlane.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkProperty2D.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkStripper.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkUnsignedCharArray.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

vtkStandardNewMacro(vtkKivoSegmentationsDisplayableManager2D);

namespace
{
// These names are compared with the display node's 2D representation name and also used as keys to
// fetch a segment's representation, so the spelling must match both.
const char* const BinaryLabelmap = "Binary labelmap";
const char* const ClosedSurface = "Closed surface";

/// The node events after which the drawing changes.
/// How one segment is drawn.
struct Style
{
  double Color[3] = { 0, 0, 0 };
  double Fill = 0.0;
  // Final opacities, with the display node's and the segment's factors already multiplied in; 0
  // means that part is not drawn.
  double Outline = 0.0;
};

/// What one light-box pane shows: a picture of the labelmap layers, the surface cuts.
struct Pane
{
  Pane()
  {
    // The mapper stays connected to this one image for the pane's life; Redraw refills the image
    // in place.
    this->Mapper->SetInputData(this->Picture);
    // The picture holds colours as they are.
    this->Mapper->SetColorWindow(255.0);
    // Window 255 around level 127.5 spans exactly 0 to 255, so a stored byte such as 200 is shown
    // as 200.
    this->Mapper->SetColorLevel(127.5);
    this->Actor->SetMapper(this->Mapper);
    this->Actor->SetPosition(0.0, 0.0);
    this->Actor->PickableOff();
  }
  ~Pane() { this->Detach(); }
  // The destructor takes the actors out of the renderer, so a copy sharing them would remove them
  // while the other pane still draws.
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  // Takes the picture and the surface cuts out of the renderer. The weak pointer is null when the
  // renderer has already been deleted, and then only the list is emptied. Renderer itself keeps
  // its value, so Redraw assigns the new one right after this call.
  void Detach()
  {
    if (vtkRenderer* renderer = this->Renderer)
    {
      renderer->RemoveActor2D(this->Actor);
      for (const auto& actor : this->SurfaceActors)
      {
        renderer->RemoveActor2D(actor);
      }
    }
    this->SurfaceActors.clear();
  }

  vtkWeakPointer<vtkRenderer> Renderer;
  vtkNew<vtkImageData> Picture;
  vtkNew<vtkImageMapper> Mapper;
  vtkNew<vtkActor2D> Actor;
  // One filter per layer drawn in the last redraw, reused by position and not tied to a particular
  // segmentation.
  std::vector<vtkSmartPointer<vtkImageReslice>> Reslices;
  std::vector<vtkSmartPointer<vtkActor2D>> SurfaceActors;
  /// Premultiplied colour and coverage of every pixel, gathered before the picture is made.
  std::vector<float> Sum;
};

// Accepts a null display node, which is what a failed downcast in Redraw yields, but the slice
// node must exist.
bool IsShown(vtkKivoSegmentationDisplayNode* display, vtkKivoSliceNode* sliceNode)
{
  return display && display->GetVisibility() && display->GetVisibility2D() &&
         display->IsDisplayableInView(sliceNode->GetID());
}

/// The segment's style, or false when the display node does not draw it in 2D.
bool StyleOf(vtkKivoSegmentationDisplayNode* display, const std::string& id, Style& style)
{
  // Drawing and the position query both go through this function, so they agree on which segments
  // count as visible. On false the style is left untouched.
  if (!display->GetSegmentVisibility(id))
  {
    return false;
  }
  const bool fill = display->GetVisibility2DFill() && display->GetSegmentVisibility2DFill(id);
  const bool outline =
    display->GetVisibility2DOutline() && display->GetSegmentVisibility2DOutline(id);
  if (!fill && !outline)
  {
    return false;
  }
  const vtkVector3d color = display->GetSegmentColor(id);
  style.Color[0] = color[0];
  style.Color[1] = color[1];
  style.Color[2] = color[2];
  // The factors multiply: node opacity 0.5, 2D fill opacity 0.5 and segment fill opacity 1.0 give
  // 0.25. The result can be 0 even though the function returns true, so the drawing code tests
  // each opacity again.
  style.Fill = fill ? display->GetOpacity() * display->GetOpacity2DFill() *
                        display->GetSegmentOpacity2DFill(id)
                    : 0.0;
  style.Outline = outline ? display->GetOpacity() * display->GetOpacity2DOutline() *
                              display->GetSegmentOpacity2DOutline(id)
                          : 0.0;
  return true;
}

/// Lays a colour over a pixel of the gathered sum.
inline void Over(float* pixel, const double color[3], double alpha)
{
  // Alpha is clamped because the product of opacities is not limited before it gets here. Red at
  // 0.5 on an empty pixel gives (0.5, 0, 0, 0.5); green at 0.5 over that gives (0.25, 0.5, 0,
  // 0.75).
  const float a = static_cast<float>(std::min(std::max(alpha, 0.0), 1.0));
  pixel[0] = static_cast<float>(color[0]) * a + pixel[0] * (1.0f - a);
  pixel[1] = static_cast<float>(color[1]) * a + pixel[1] * (1.0f - a);
  pixel[2] = static_cast<float>(color[2]) * a + pixel[2] * (1.0f - a);
  pixel[3] = a + pixel[3] * (1.0f - a);
}

/// The transform from the segmentation's frame to world; false when it is not linear.
bool SegmentationToWorld(vtkKivoSegmentationNode* node, vtkMatrix4x4* matrix)
{
  // Without a parent transform the segmentation is already in world coordinates, so the identity
  // set here is the answer.
  matrix->Identity();
  vtkKivoTransformNode* parent = node->GetParentTransformNode();
  return !parent || parent->GetMatrixTransformToWorld(matrix) != 0;
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSegmentationsDisplayableManager2D::vtkInternals
{
public:
  // The callbacks hold a plain pointer to the manager, which is valid because the manager owns
  // this object. They are only stored here, while the manager is still being constructed, and run
  // once nodes are followed.
  explicit vtkInternals(vtkKivoSegmentationsDisplayableManager2D* manager)
    : Followed([manager](vtkObject* node, unsigned long event)
               { manager->ObserveKivoNode(node, event); },
               [manager](vtkObject* node) { manager->UnobserveKivoNode(node); })
  {
  }

  vtkKivoFollowedSegmentations Followed;
  // The index is the pane's number in the light box and also its z in XYZ. Panes are held by
  // pointer because they can be neither copied nor moved.
  std::vector<std::unique_ptr<Pane>> Panes;

  void DrawLayers(Pane& pane, int paneIndex, int width, int height, vtkKivoSliceNode* sliceNode,
                  vtkKivoSegmentationNode* node, vtkKivoSegmentationDisplayNode* display,
                  size_t& resliceIndex);
  void DrawSurfaces(Pane& pane, int paneIndex, vtkKivoSliceNode* sliceNode,
                    vtkKivoSegmentationNode* node, vtkKivoSegmentationDisplayNode* display);
};

// Blends the shown segments of each labelmap layer into pane.Sum. The index runs on across calls
// within one pane, so several display nodes take successive filters from pane.Reslices instead of
// overwriting each other's.
void vtkKivoSegmentationsDisplayableManager2D::vtkInternals::DrawLayers(
  Pane& pane, int paneIndex, int width, int height, vtkKivoSliceNode* sliceNode,
  vtkKivoSegmentationNode* node, vtkKivoSegmentationDisplayNode* display, size_t& resliceIndex)
{
  vtkSegmentation* segmentation = node->GetSegmentation();
  // Pane pixel (x, y) shows XYZ (x, y, pane), which lies in the segmentation's frame at...
  vtkNew<vtkTransform> paneToXYZ;
  paneToXYZ->Translate(0.0, 0.0, paneIndex);
  vtkNew<vtkMatrix4x4> paneToRAS;
  // The right-hand matrix acts first: pixel (10, 20) of pane 2 becomes XYZ (10, 20, 2) and only
  // then RAS.
  vtkMatrix4x4::Multiply4x4(sliceNode->GetXYToRAS(), paneToXYZ->GetMatrix(), paneToRAS);
  vtkNew<vtkMatrix4x4> segmentationToWorld;
  const bool linear = SegmentationToWorld(node, segmentationToWorld);
  vtkNew<vtkMatrix4x4> worldToSegmentation;
  // This inverse is used only in the linear case below; the other case takes its transform from
  // the parent node.
  vtkMatrix4x4::Invert(segmentationToWorld, worldToSegmentation);

  // At least 1, so a setting of 0 still gives an outline one pixel wide.
  const int thickness = std::max(display->GetSliceIntersectionThickness(), 1);
  for (int layer = 0; layer < segmentation->GetNumberOfLayers(); ++layer)
  {
    auto* image = vtkOrientedImageData::SafeDownCast(segmentation->GetLayerDataObject(layer));
    if (!image || image->IsEmpty() || !image->GetPointData()->GetScalars())
    {
      continue;
    }
    // A layer can hold several segments told apart by label value. The keys are floats because the
    // reslice output is float and the lookup needs exact equality.
    std::map<float, Style> styles;
    for (const std::string& id : segmentation->GetSegmentIDsForLayer(layer))
    {
      Style style;
      if (StyleOf(display, id, style))
      {
        styles[static_cast<float>(segmentation->GetSegment(id)->GetLabelValue())] = style;
      }
    }
    // With no segment to show, the costly reslice is skipped and no filter is taken from the
    // pane's list.
    if (styles.empty())
    {
      continue;
    }

    // The layer's voxels as plain IJK; the whole way from pane pixels to IJK in the reslice.
    vtkNew<vtkImageData> voxels;
    // The shallow copy shares the voxel array, while the origin and spacing set next belong to the
    // copy, so the segmentation's own image keeps its geometry. The extent is kept, so indices
    // still match the original.
    voxels->vtkImageData::ShallowCopy(image);
    voxels->SetOrigin(0.0, 0.0, 0.0);
    voxels->SetSpacing(1.0, 1.0, 1.0);
    vtkNew<vtkMatrix4x4> worldToIJK;
    image->GetWorldToImageMatrix(worldToIJK);

    if (resliceIndex == pane.Reslices.size())
    {
      auto reslice = vtkSmartPointer<vtkImageReslice>::New();
      // Label values must not be mixed: interpolating between labels 1 and 3 could yield 2, which
      // is another segment.
      reslice->SetInterpolationModeToNearestNeighbor();
      reslice->SetOutputScalarType(VTK_FLOAT);
      reslice->SetBackgroundLevel(0.0);
      reslice->SetOutputOrigin(0.0, 0.0, 0.0);
      reslice->SetOutputSpacing(1.0, 1.0, 1.0);
      reslice->SetOutputDimensionality(2);
      pane.Reslices.push_back(reslice);
    }
    vtkImageReslice* reslice = pane.Reslices[resliceIndex++];
    reslice->SetInputData(voxels);
    // Extents are inclusive, so a width of 512 gives 0 to 511. This is set on each redraw because
    // a reused filter may have served another pane size.
    reslice->SetOutputExtent(0, width - 1, 0, height - 1, 0, 0);
    vtkNew<vtkMatrix4x4> axes;
    if (linear)
    {
      // The axes become the whole chain from pane pixel through RAS and the segmentation's frame
      // to voxel index. With identity transforms, 1 mm pixels and 2 mm voxels starting at 0, pixel
      // 10 lands on index 5. The second product may write into its own operand, as Multiply4x4
      // builds the result aside.
      vtkMatrix4x4::Multiply4x4(worldToSegmentation, paneToRAS, axes);
      vtkMatrix4x4::Multiply4x4(worldToIJK, axes, axes);
      // A reused filter may still hold the transform of a non-linear segmentation, which would be
      // applied on top of the axes.
      reslice->SetResliceTransform(nullptr);
    }
    else
    {
      // A non-linear step cannot be folded into a matrix. The axes then lead only to world, and
      // the reslice transform, applied after them, goes on to voxel indices.
      axes->DeepCopy(paneToRAS);
      vtkNew<vtkGeneralTransform> worldToVoxels;
      worldToVoxels->PostMultiply();
      // The parent exists here, since a node without one counts as linear.
      node->GetParentTransformNode()->GetTransformFromWorld(worldToVoxels);
      worldToVoxels->Concatenate(worldToIJK);
      reslice->SetResliceTransform(worldToVoxels);
    }
    reslice->SetResliceAxes(axes);
    reslice->Update();
    auto* labels = vtkFloatArray::SafeDownCast(reslice->GetOutput()->GetPointData()->GetScalars());
    // The loops below index the array directly by width and height, so a missing output or one of
    // another size is skipped.
    if (!labels || labels->GetNumberOfTuples() != static_cast<vtkIdType>(width) * height)
    {
      continue;
    }
    const float* label = labels->GetPointer(0);
    float* sum = pane.Sum.data();
    const Style* last = nullptr;
    float lastValue = 0.0f;
    for (int y = 0; y < height; ++y)
    {
      for (int x = 0; x < width; ++x)
      {
        const float value = label[y * width + x];
        // Zero is background, and it is also what the reslice writes outside the volume.
        if (value == 0.0f)
        {
          continue;
        }
        // Neighbouring pixels mostly share a label, so the last style found is kept and the map is
        // searched again only when the value changes or the last search failed.
        if (!last || value != lastValue)
        {
          auto it = styles.find(value);
          last = it == styles.end() ? nullptr : &it->second;
          lastValue = value;
          if (!last)
          {
            continue;
          }
        }
        // A border pixel has a pixel of another value within the outline's thickness.
        bool border = false;
        if (last->Outline > 0.0)
        {
          // Looks left, right, up and down, not diagonally. In a row 0 3 3 3 0 whose rows above
          // and below are alike, thickness 1 makes the first and last 3 border; thickness 2 makes
          // the middle one border too. Neighbours beyond the pane are ignored, so a segment
          // running off the edge gets no outline there.
          for (int d = 1; d <= thickness && !border; ++d)
          {
            border = (x - d >= 0 && label[y * width + x - d] != value) ||
                     (x + d < width && label[y * width + x + d] != value) ||
                     (y - d >= 0 && label[(y - d) * width + x] != value) ||
                     (y + d < height && label[(y + d) * width + x] != value);
          }
        }
        const double alpha = border ? last->Outline : last->Fill;
        if (alpha > 0.0)
        {
          // Later layers and later display nodes are laid over earlier ones, so scene order
          // decides what is on top.
          Over(sum + 4 * (static_cast<size_t>(y) * width + x), last->Color, alpha);
        }
      }
    }
  }
}

// Cuts each shown segment's surface with the pane's plane and adds the result as 2D actors to the
// pane's renderer. Redraw removes the previous actors first, so nothing is reused here.
void vtkKivoSegmentationsDisplayableManager2D::vtkInternals::DrawSurfaces(
  Pane& pane, int paneIndex, vtkKivoSliceNode* sliceNode, vtkKivoSegmentationNode* node,
  vtkKivoSegmentationDisplayNode* display)
{
  vtkSegmentation* segmentation = node->GetSegmentation();
  // Surfaces go to XYZ, where the pane's plane is z = pane and XY is the pane's world.
  vtkNew<vtkGeneralTransform> toXYZ;
  // With post-multiplication each concatenated transform acts after those before it: parent to
  // world first, then world to XYZ.
  toXYZ->PostMultiply();
  if (vtkKivoTransformNode* parent = node->GetParentTransformNode())
  {
    vtkNew<vtkGeneralTransform> toWorld;
    parent->GetTransformToWorld(toWorld);
    toXYZ->Concatenate(toWorld);
  }
  vtkNew<vtkMatrix4x4> rasToXYZ;
  vtkMatrix4x4::Invert(sliceNode->GetXYToRAS(), rasToXYZ);
  toXYZ->Concatenate(rasToXYZ);
  vtkNew<vtkPlane> plane;
  // In XYZ the slice is flat, so the cut needs only the pane's number: pane 2 is cut at z = 2,
  // whatever the slice's orientation.
  plane->SetOrigin(0.0, 0.0, paneIndex);
  plane->SetNormal(0.0, 0.0, 1.0);
  vtkNew<vtkCoordinate> world;
  world->SetCoordinateSystemToWorld();

  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    Style style;
    auto* surface =
      vtkPolyData::SafeDownCast(segmentation->GetSegment(id)->GetRepresentation(ClosedSurface));
    if (!surface || surface->GetNumberOfPoints() == 0 || !StyleOf(display, id, style))
    {
      continue;
    }
    vtkNew<vtkTransformPolyDataFilter> transform;
    transform->SetTransform(toXYZ);
    transform->SetInputData(surface);
    vtkNew<vtkCutter> cutter;
    cutter->SetCutFunction(plane);
    cutter->SetInputConnection(transform->GetOutputPort());
    vtkNew<vtkStripper> lines;
    // The cutter yields loose line segments. Joining them into polylines gives the triangulator
    // contours to fill and the outline continuous lines.
    lines->SetInputConnection(cutter->GetOutputPort());
    lines->JoinContiguousSegmentsOn();
    lines->Update();
    // The surface does not meet this pane's plane, so no actor is made.
    if (lines->GetOutput()->GetNumberOfCells() == 0)
    {
      continue;
    }
    auto addActor = [&](vtkAlgorithmOutput* port, double opacity, bool outline)
    {
      vtkNew<vtkPolyDataMapper2D> mapper;
      // Has the mapper take the points as world coordinates of the pane's renderer.
      mapper->SetTransformCoordinate(world);
      mapper->TransformCoordinateUseDoubleOn();
      mapper->SetInputConnection(port);
      auto actor = vtkSmartPointer<vtkActor2D>::New();
      actor->SetMapper(mapper);
      actor->PickableOff();
      actor->GetProperty()->SetColor(style.Color[0], style.Color[1], style.Color[2]);
      actor->GetProperty()->SetOpacity(std::min(opacity, 1.0));
      if (outline)
      {
        actor->GetProperty()->SetLineWidth(std::max(display->GetSliceIntersectionThickness(), 1));
      }
      pane.Renderer->AddActor2D(actor);
      pane.SurfaceActors.push_back(actor);
    };
    // The fill is added before the outline so that the outline is drawn over it.
    if (style.Fill > 0.0)
    {
      vtkNew<vtkContourTriangulator> fill;
      fill->SetInputConnection(lines->GetOutputPort());
      fill->Update();
      addActor(fill->GetOutputPort(), style.Fill, false);
    }
    if (style.Outline > 0.0)
    {
      addActor(lines->GetOutputPort(), style.Outline, true);
    }
  }
}

//----------------------------------------------------------------------------
vtkKivoSegmentationsDisplayableManager2D::vtkKivoSegmentationsDisplayableManager2D()
  : Internals(new vtkInternals(this))
{
}

// Defined here because the unique_ptr needs the complete vtkInternals to delete it. Destroying the
// panes takes their actors out of the renderers still alive.
vtkKivoSegmentationsDisplayableManager2D::~vtkKivoSegmentationsDisplayableManager2D() = default;

void vtkKivoSegmentationsDisplayableManager2D::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Segmentations: " << this->Internals->Followed.nodes().size() << "\n";
  os << indent << "Panes: " << this->Internals->Panes.size() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationsDisplayableManager2D::UpdateFromKivoScene()
{
  // Without a slice node there is nothing to draw in, so no node is followed. The list must be
  // reset before Redraw, which reads it.
  this->Internals->Followed.reset(this->GetKivoSliceNode() ? this->GetKivoScene() : nullptr);
  this->Redraw();
}

void vtkKivoSegmentationsDisplayableManager2D::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  // Nodes of other kinds make add return false and cause no redraw.
  if (this->Internals->Followed.add(node))
  {
    this->Redraw();
  }
}

void vtkKivoSegmentationsDisplayableManager2D::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  if (this->Internals->Followed.remove(node))
  {
    this->Redraw();
  }
}

void vtkKivoSegmentationsDisplayableManager2D::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  // The slice moved, turned, zoomed or changed its light box.
  this->Redraw();
}

void vtkKivoSegmentationsDisplayableManager2D::ProcessKivoNodesEvents(vtkObject* caller,
                                                                      unsigned long, void*)
{
  auto* node = vtkKivoSegmentationNode::SafeDownCast(caller);
  // Events from a node that is not in the manager's current scene are ignored. The event number is
  // not looked at: any observed event leads to a full redraw.
  if (node && node->GetScene() == this->GetKivoScene())
  {
    this->Redraw();
  }
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationsDisplayableManager2D::Redraw()
{
  vtkInternals& internals = *this->Internals;
  vtkKivoSliceNode* sliceNode = this->GetKivoSliceNode();
  if (!sliceNode || !this->GetRenderer())
  {
    // Destroying the panes also removes their actors from the renderers.
    internals.Panes.clear();
    return;
  }
  // A 2 by 3 light box gives 6 panes; a row or column count of 0 is taken as 1.
  const int paneCount =
    std::max(sliceNode->GetLayoutGridRows(), 1) * std::max(sliceNode->GetLayoutGridColumns(), 1);
  std::vector<vtkRenderer*> renderers;
  for (int pane = 0; pane < paneCount; ++pane)
  {
    vtkRenderer* renderer = this->GetRenderer(pane);
    // The first pane's renderer coming back for a higher index is taken as the end of the panes,
    // so that two panes do not draw into one renderer.
    if (!renderer || (pane > 0 && renderer == this->GetRenderer()))
    {
      break;
    }
    renderers.push_back(renderer);
  }
  // Only shrinks: panes beyond the current renderers are destroyed and detach themselves, and
  // missing ones are created in the loop below.
  internals.Panes.resize(std::min(internals.Panes.size(), renderers.size()));

  // The display nodes drawn, in scene order.
  std::vector<std::pair<vtkKivoSegmentationNode*, vtkKivoSegmentationDisplayNode*>> shown;
  for (const auto& node : internals.Followed.nodes())
  {
    // A followed node is held weakly and may have been deleted, hence the test on each pass.
    for (int n = 0; node && n < node->GetNumberOfDisplayNodes(); ++n)
    {
      auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetNthDisplayNode(n));
      // DrawLayers and DrawSurfaces use the segmentation without testing it, so nodes without one
      // are left out here.
      if (IsShown(display, sliceNode) && node->GetSegmentation())
      {
        shown.emplace_back(node, display);
      }
    }
  }

  for (size_t index = 0; index < renderers.size(); ++index)
  {
    if (index == internals.Panes.size())
    {
      internals.Panes.push_back(std::make_unique<Pane>());
    }
    Pane& pane = *internals.Panes[index];
    // Covers both a new pane, whose renderer is null, and a light box whose renderers were
    // replaced.
    if (pane.Renderer != renderers[index])
    {
      pane.Detach();
      pane.Renderer = renderers[index];
      pane.Renderer->AddActor2D(pane.Actor);
    }
    for (const auto& actor : pane.SurfaceActors)
    {
      pane.Renderer->RemoveActor2D(actor);
    }
    pane.SurfaceActors.clear();

    int width = 0, height = 0;
    // The size is asked for only when the renderer has a window; otherwise, or when it is still
    // zero, the slice node's dimensions serve.
    const int* size = pane.Renderer->GetRenderWindow() ? pane.Renderer->GetSize() : nullptr;
    if (size && size[0] > 0 && size[1] > 0)
    {
      width = size[0];
      height = size[1];
    }
    else
    {
      width = sliceNode->GetDimensions()[0];
      height = sliceNode->GetDimensions()[1];
    }
    if (width <= 0 || height <= 0 || shown.empty())
    {
      // The surface cuts are already gone by now, so hiding the picture leaves the pane empty.
      pane.Actor->VisibilityOff();
      continue;
    }
    // Must come before DrawLayers, which blends into these zeros; a stale sum would show through.
    pane.Sum.assign(static_cast<size_t>(width) * height * 4, 0.0f);
    size_t resliceIndex = 0;
    bool anyLayer = false;
    for (const auto& entry : shown)
    {
      const std::string representation = entry.second->GetDisplayRepresentationName2D();
      if (representation == BinaryLabelmap)
      {
        internals.DrawLayers(pane, static_cast<int>(index), width, height, sliceNode, entry.first,
                             entry.second, resliceIndex);
        anyLayer = true;
      }
      else if (representation == ClosedSurface)
      {
        internals.DrawSurfaces(pane, static_cast<int>(index), sliceNode, entry.first, entry.second);
      }
    }
    // Filters not used this time are released together with the voxel data they hold.
    pane.Reslices.resize(resliceIndex);
    // A pane showing only surfaces hides its picture, which may still hold an earlier drawing.
    pane.Actor->SetVisibility(anyLayer);
    if (!anyLayer)
    {
      continue;
    }
    // Straight (not premultiplied) colours, as the mapper blends them.
    pane.Picture->SetExtent(0, width - 1, 0, height - 1, 0, 0);
    vtkUnsignedCharArray* rgba =
      vtkUnsignedCharArray::SafeDownCast(pane.Picture->GetPointData()->GetScalars());
    // The array is kept when its size still fits, so moving the slice does not allocate; the first
    // pass and a resize do.
    if (!rgba || rgba->GetNumberOfComponents() != 4 ||
        rgba->GetNumberOfTuples() != static_cast<vtkIdType>(width) * height)
    {
      pane.Picture->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
      rgba = vtkUnsignedCharArray::SafeDownCast(pane.Picture->GetPointData()->GetScalars());
    }
    unsigned char* out = rgba->GetPointer(0);
    const float* sum = pane.Sum.data();
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t p = 0; p < count; ++p, sum += 4, out += 4)
    {
      const float a = sum[3];
      // Uncovered pixels are written out directly, as the division below needs a coverage above 0.
      if (a <= 0.0f)
      {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c)
      {
        // Dividing by coverage undoes the premultiplication: the sum (0.25, 0.5, 0, 0.75) becomes
        // bytes 85, 170, 0 with alpha 191. The limit at 1 keeps rounding errors from overflowing
        // the byte.
        out[c] = static_cast<unsigned char>(std::lround(std::min(sum[c] / a, 1.0f) * 255.0f));
      }
      out[3] = static_cast<unsigned char>(std::lround(std::min(a, 1.0f) * 255.0f));
    }
    // The bytes were written through a raw pointer, which VTK does not notice; without these calls
    // the mapper could keep showing the old picture.
    rgba->Modified();
    pane.Picture->Modified();
  }
  this->RequestRender();
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationsDisplayableManager2D::GetVisibleSegmentsForPosition(
  double ras[3], vtkKivoDisplayNode* displayNode, vtkStringArray* segmentIDs,
  vtkDoubleArray* segmentValues)
{
  // Both arrays are emptied before the arguments are checked, so a caller reusing them sees no old
  // results after an early return.
  if (segmentIDs)
  {
    segmentIDs->Initialize();
  }
  if (segmentValues)
  {
    segmentValues->Initialize();
  }
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(displayNode);
  auto* node =
    display ? vtkKivoSegmentationNode::SafeDownCast(display->GetDisplayableNode()) : nullptr;
  vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
  if (!segmentIDs || !segmentation || !ras)
  {
    return;
  }
  // The position in the segmentation's frame.
  double point[3] = { ras[0], ras[1], ras[2] };
  if (vtkKivoTransformNode* parent = node->GetParentTransformNode())
  {
    vtkNew<vtkGeneralTransform> fromWorld;
    parent->GetTransformFromWorld(fromWorld);
    // Works for linear and non-linear parents alike, so no separate case is needed as in
    // DrawLayers.
    fromWorld->TransformPoint(point, point);
  }
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    vtkSegment* segment = segmentation->GetSegment(id);
    Style style;
    if (!StyleOf(display, id, style))
    {
      continue;
    }
    auto* image = vtkOrientedImageData::SafeDownCast(segment->GetRepresentation(BinaryLabelmap));
    if (!image || image->IsEmpty() || !image->GetPointData()->GetScalars())
    {
      continue;
    }
    vtkNew<vtkMatrix4x4> worldToIJK;
    image->GetWorldToImageMatrix(worldToIJK);
    const double world[4] = { point[0], point[1], point[2], 1.0 };
    double ijk[4];
    worldToIJK->MultiplyPoint(world, ijk);
    const int* e = image->GetExtent();
    int v[3];
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis)
    {
      // Rounds to the nearest voxel centre: 2.4 gives 2 and 2.5 gives 3. Floor matters below zero,
      // where -0.6 gives -1; a plain cast would give 0 and count the point as inside.
      v[axis] = static_cast<int>(std::floor(ijk[axis] + 0.5));
      inside = inside && v[axis] >= e[2 * axis] && v[axis] <= e[2 * axis + 1];
    }
    // The extent test comes first because the voxel may only be read inside it. The label is
    // compared because segments in one layer share an image, where a non-zero voxel may belong to
    // another segment.
    if (inside &&
        image->GetScalarComponentAsDouble(v[0], v[1], v[2], 0) == segment->GetLabelValue())
    {
      segmentIDs->InsertNextValue(id);
      if (segmentValues)
      {
        // Added in step with the ID, so equal indices in the two arrays describe the same segment.
        segmentValues->InsertNextValue(segment->GetLabelValue());
      }
    }
  }
}
