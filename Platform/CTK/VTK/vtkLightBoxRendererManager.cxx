/*
 * Lays the z-slices of one image out over a grid of renderers, one per pane, in a render window it
 * is given. Panes are numbered row by row from the top left, and a pane's number is added to the
 * image's first slice to find its own. Setters change the stored state and the panes at once; what
 * depends on the image or on the pane sizes is worked out again by UpdatePanes(), which the
 * window's StartEvent runs before each render. The panes belong to the manager, not to the window,
 * and move along when the window is changed.
 */
#include "vtkLightBoxRendererManager.h"

#include <vtkActor2D.h>
#include <vtkAlgorithm.h>
#include <vtkAlgorithmOutput.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkDataObject.h>
#include <vtkImageActor.h>
#include <vtkImageMapper3D.h>
#include <vtkInformation.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <cmath>
#include <vector>

vtkStandardNewMacro(vtkLightBoxRendererManager);

namespace
{
/// Width of the highlight box, in pixels.
const double HighlightWidth = 2.0;

// One cell of the grid. Copies share the same renderer and actors, since the members are smart
// pointers.
struct Pane
{
  vtkSmartPointer<vtkRenderer> Renderer;
  vtkSmartPointer<vtkImageActor> ImageActor;
  vtkSmartPointer<vtkPolyData> HighlightBox;
  vtkSmartPointer<vtkActor2D> HighlightActor;
};

/// What the panes need of the image: its extent and where its voxels are.
struct ImageGeometry
{
  bool Valid = false;
  int Extent[6] = { 0, -1, 0, -1, 0, -1 };
  double Spacing[3] = { 1, 1, 1 };
  double Origin[3] = { 0, 0, 0 };
};
} // namespace

// State and working methods behind the public class. The window's observer calls UpdatePanes() on
// this object through a plain pointer, so it must be removed before this object goes.
class vtkLightBoxRendererManager::vtkInternal
{
public:
  explicit vtkInternal(vtkLightBoxRendererManager* self)
    : Self(self)
  {
  }

  Pane MakePane() const;
  void UpdateViewports();
  void ApplyBackground(vtkRenderer* renderer) const;
  ImageGeometry ReadImageGeometry() const;
  /// Extents, cameras and highlight boxes for the image and pane sizes of the coming render.
  void UpdatePanes();
  void FitCamera(Pane& pane, const ImageGeometry& image, int slice) const;
  void UpdateHighlightBox(Pane& pane) const;

  vtkLightBoxRendererManager* Self;
  // Weak: turns null when the window is deleted elsewhere.
  vtkWeakPointer<vtkRenderWindow> RenderWindow;
  unsigned long StartEventTag = 0;
  vtkSmartPointer<vtkAlgorithmOutput> Input;
  // Between calls, RowCount times ColumnCount equals the size of both Panes and Highlighted, which
  // share their index.
  int RowCount = 1;
  int ColumnCount = 1;
  std::vector<Pane> Panes;
  std::vector<bool> Highlighted;
  double HighlightColor[3] = { 1, 1, 0 };
  double Background[3] = { 0, 0, 0 };
  double Background2[3] = { 0, 0, 0 };
  bool GradientBackground = false;
};

// Takes over the current input, background and highlight colour, so that a pane added later looks
// like the others. Its viewport, slice and camera are still unset: UpdateViewports() and
// UpdatePanes() have to follow before it is drawn.
Pane vtkLightBoxRendererManager::vtkInternal::MakePane() const
{
  Pane pane;
  pane.Renderer = vtkSmartPointer<vtkRenderer>::New();
  this->ApplyBackground(pane.Renderer);
  pane.Renderer->GetActiveCamera()->ParallelProjectionOn();

  pane.ImageActor = vtkSmartPointer<vtkImageActor>::New();
  // Pixels of the slice image are shown as they are: no blending between neighbours, and the
  // outer half of the edge voxels drawn too, so that a voxel covers exactly one pixel.
  pane.ImageActor->InterpolateOff();
  pane.ImageActor->GetMapper()->BorderOn();
  // Every pane asks for the whole image, not only its slice: panes streaming their own slices
  // out of one shared output would each make the producer run again for one slice, and leave
  // the slices of the panes drawn before them out of memory.
  pane.ImageActor->GetMapper()->StreamingOff();
  pane.ImageActor->GetMapper()->SetInputConnection(this->Input);
  pane.ImageActor->SetVisibility(false);
  pane.Renderer->AddViewProp(pane.ImageActor);

  pane.HighlightBox = vtkSmartPointer<vtkPolyData>::New();
  // The box is given in pixels from the pane's lower left corner, so the camera does not move it.
  vtkNew<vtkCoordinate> coordinate;
  coordinate->SetCoordinateSystemToViewport();
  vtkNew<vtkPolyDataMapper2D> mapper;
  mapper->SetInputData(pane.HighlightBox);
  mapper->SetTransformCoordinate(coordinate);
  pane.HighlightActor = vtkSmartPointer<vtkActor2D>::New();
  pane.HighlightActor->SetMapper(mapper);
  pane.HighlightActor->GetProperty()->SetColor(const_cast<double*>(this->HighlightColor));
  pane.HighlightActor->SetVisibility(false);
  pane.Renderer->AddActor2D(pane.HighlightActor);
  return pane;
}

void vtkLightBoxRendererManager::vtkInternal::UpdateViewports()
{
  for (int id = 0; id < static_cast<int>(this->Panes.size()); ++id)
  {
    const int row = id / this->ColumnCount;
    const int column = id % this->ColumnCount;
    // Rows count down from the top but VTK's viewports up from the bottom, hence the 1 minus. With
    // 2 rows and 3 columns, pane 4 is row 1, column 1: x from 1/3 to 2/3, y from 0 to 1/2.
    this->Panes[id].Renderer->SetViewport(static_cast<double>(column) / this->ColumnCount,
                                          1.0 - static_cast<double>(row + 1) / this->RowCount,
                                          static_cast<double>(column + 1) / this->ColumnCount,
                                          1.0 - static_cast<double>(row) / this->RowCount);
    this->Panes[id].HighlightActor->SetVisibility(this->Highlighted[id]);
  }
}

void vtkLightBoxRendererManager::vtkInternal::ApplyBackground(vtkRenderer* renderer) const
{
  renderer->SetBackground(const_cast<double*>(this->Background));
  renderer->SetBackground2(const_cast<double*>(this->Background2));
  renderer->SetGradientBackground(this->GradientBackground);
}

// Runs the information pass of the pipeline, which gives extent, spacing and origin without asking
// for the voxels. Valid stays false without a producer, with a required input unconnected, or when
// the whole extent is missing or empty.
ImageGeometry vtkLightBoxRendererManager::vtkInternal::ReadImageGeometry() const
{
  ImageGeometry image;
  vtkAlgorithm* producer = this->Input ? this->Input->GetProducer() : nullptr;
  if (!producer)
  {
    return image;
  }
  // A filter still waiting for its input has no image yet; asking it would only log an error
  // at every render.
  for (int port = 0; port < producer->GetNumberOfInputPorts(); ++port)
  {
    if (producer->GetNumberOfInputConnections(port) < 1 &&
        !producer->GetInputPortInformation(port)->Get(vtkAlgorithm::INPUT_IS_OPTIONAL()))
    {
      return image;
    }
  }
  producer->UpdateInformation();
  vtkInformation* info = producer->GetOutputInformation(this->Input->GetIndex());
  if (!info || !info->Has(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()))
  {
    return image;
  }
  info->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), image.Extent);
  if (info->Has(vtkDataObject::SPACING()))
  {
    info->Get(vtkDataObject::SPACING(), image.Spacing);
  }
  if (info->Has(vtkDataObject::ORIGIN()))
  {
    info->Get(vtkDataObject::ORIGIN(), image.Origin);
  }
  image.Valid = image.Extent[0] <= image.Extent[1] && image.Extent[2] <= image.Extent[3] &&
                image.Extent[4] <= image.Extent[5];
  return image;
}

// Reads the geometry afresh on each call, so a changed extent, spacing or pane size needs no
// notice of its own.
void vtkLightBoxRendererManager::vtkInternal::UpdatePanes()
{
  const ImageGeometry image = this->ReadImageGeometry();
  for (int id = 0; id < static_cast<int>(this->Panes.size()); ++id)
  {
    Pane& pane = this->Panes[id];
    // For slices 10 to 12, pane 0 shows slice 10 and pane 2 slice 12; pane 3 would need 13 and is
    // hidden.
    const int slice = image.Extent[4] + id;
    const bool shown = image.Valid && slice <= image.Extent[5];
    pane.ImageActor->SetVisibility(shown);
    if (shown)
    {
      const int* extent = image.Extent;
      pane.ImageActor->SetDisplayExtent(extent[0], extent[1], extent[2], extent[3], slice, slice);
      this->FitCamera(pane, image, slice);
    }
    // Done for panes without a slice too, as they can be highlighted as well.
    this->UpdateHighlightBox(pane);
  }
}

void vtkLightBoxRendererManager::vtkInternal::FitCamera(Pane& pane, const ImageGeometry& image,
                                                        int slice) const
{
  int width = 0, height = 0, left = 0, bottom = 0;
  pane.Renderer->GetTiledSizeAndOrigin(&width, &height, &left, &bottom);
  // A pane without a size would divide by zero below; its camera stays as it was until a later
  // call.
  if (width <= 0 || height <= 0)
  {
    return;
  }
  // The slice covers its voxels' centres plus half a voxel all round.
  double low[2], size[2];
  for (int axis = 0; axis < 2; ++axis)
  {
    const double spacing = image.Spacing[axis] != 0.0 ? image.Spacing[axis] : 1.0;
    // Voxels 0 to 9 at spacing 2 and origin 0 reach from -1 to 19, a size of 20. A negative
    // spacing puts last below first, hence the minimum and the absolute value.
    const double first = image.Origin[axis] + (image.Extent[2 * axis] - 0.5) * spacing;
    const double last = image.Origin[axis] + (image.Extent[2 * axis + 1] + 0.5) * spacing;
    low[axis] = std::min(first, last);
    size[axis] = std::fabs(last - first);
  }
  const int pixels[2] = { width, height };
  // World units per pixel. The larger ratio makes both axes fit: 100 by 50 units in 200 by 200
  // pixels give 0.5, not 0.25.
  const double perPixel = std::max(size[0] / width, size[1] / height);
  double focalPoint[3];
  for (int axis = 0; axis < 2; ++axis)
  {
    // Whole pixels of margin, so that voxels stay on pixel boundaries when they are pixel-sized.
    const double margin = std::floor((pixels[axis] - size[axis] / perPixel) / 2.0 + 1e-6);
    // Puts the pane's left or bottom edge a whole margin before the slice. At 1 unit per pixel, 10
    // units in 15 pixels leave 2.5 on each side, floored to 2: the focal point is low + 5.5, where
    // plain centring at low + 5 would shift voxels by half a pixel. The 1e-6 keeps a margin just
    // under a whole number through rounding from losing a pixel.
    focalPoint[axis] = low[axis] - margin * perPixel + pixels[axis] * perPixel / 2.0;
  }
  focalPoint[2] = image.Origin[2] + slice * image.Spacing[2];
  // In parallel projection the distance does not affect the size; it has to keep the camera off
  // the slice's plane.
  const double distance = std::max(1.0, std::max(size[0], size[1]));

  vtkCamera* camera = pane.Renderer->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(focalPoint);
  camera->SetPosition(focalPoint[0], focalPoint[1], focalPoint[2] + distance);
  camera->SetViewUp(0.0, 1.0, 0.0);
  // VTK's parallel scale is half the view's height in world units: 200 pixels at 0.5 give 50.
  camera->SetParallelScale(height * perPixel / 2.0);
  // Works from the bounds of the visible props, which is why UpdatePanes() sets visibility and
  // display extent before calling this method.
  pane.Renderer->ResetCameraClippingRange();
}

void vtkLightBoxRendererManager::vtkInternal::UpdateHighlightBox(Pane& pane) const
{
  int width = 0, height = 0, left = 0, bottom = 0;
  pane.Renderer->GetTiledSizeAndOrigin(&width, &height, &left, &bottom);
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> sides;
  const double w = width, h = height, t = HighlightWidth;
  // Left, bottom, right and top of the bottom, top, left and right sides. In a pane of 100 by 80
  // pixels the top side covers x 0 to 100 and y 78 to 80.
  const double rectangles[4][4] = {
    { 0, 0, w, t }, { 0, h - t, w, h }, { 0, 0, t, h }, { w - t, 0, w, h }
  };
  for (const auto& r : rectangles)
  {
    const vtkIdType first = points->InsertNextPoint(r[0], r[1], 0.0);
    points->InsertNextPoint(r[2], r[1], 0.0);
    points->InsertNextPoint(r[2], r[3], 0.0);
    points->InsertNextPoint(r[0], r[3], 0.0);
    const vtkIdType ids[4] = { first, first + 1, first + 2, first + 3 };
    sides->InsertNextCell(4, ids);
  }
  pane.HighlightBox->SetPoints(points);
  pane.HighlightBox->SetPolys(sides);
}

//----------------------------------------------------------------------------
vtkLightBoxRendererManager::vtkLightBoxRendererManager()
  : Internal(new vtkInternal(this))
{
  // One pane to match the initial 1 by 1 layout, so GetRenderer(0) works before a window is set.
  this->Internal->Panes.push_back(this->Internal->MakePane());
  this->Internal->Highlighted.push_back(false);
  this->Internal->UpdateViewports();
}

vtkLightBoxRendererManager::~vtkLightBoxRendererManager()
{
  // The window may outlive the manager, so the observer and the panes' renderers are taken off it
  // first.
  this->Initialize(nullptr);
}

void vtkLightBoxRendererManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  const vtkInternal& internal = *this->Internal;
  os << indent << "RenderWindow: " << internal.RenderWindow.GetPointer() << "\n";
  os << indent << "ImageDataConnection: " << internal.Input.GetPointer() << "\n";
  os << indent << "RenderWindowRowCount: " << internal.RowCount << "\n";
  os << indent << "RenderWindowColumnCount: " << internal.ColumnCount << "\n";
  os << indent << "Highlighted:";
  for (bool highlighted : internal.Highlighted)
  {
    os << " " << highlighted;
  }
  os << "\n";
  os << indent << "HighlightedBoxColor: " << internal.HighlightColor[0] << ", "
     << internal.HighlightColor[1] << ", " << internal.HighlightColor[2] << "\n";
  os << indent << "BackgroundColor: " << internal.Background[0] << ", " << internal.Background[1]
     << ", " << internal.Background[2] << "\n";
  os << indent << "BackgroundColor2: " << internal.Background2[0] << ", " << internal.Background2[1]
     << ", " << internal.Background2[2] << "\n";
  os << indent << "GradientBackground: " << internal.GradientBackground << "\n";
}

// Moves the panes to another window with their layout, input and highlights; null just detaches
// them. Returning early for the same window keeps the renderers from being added twice.
void vtkLightBoxRendererManager::Initialize(vtkRenderWindow* renderWindow)
{
  vtkInternal& internal = *this->Internal;
  if (internal.RenderWindow == renderWindow)
  {
    return;
  }
  if (internal.RenderWindow)
  {
    internal.RenderWindow->RemoveObserver(internal.StartEventTag);
    for (const Pane& pane : internal.Panes)
    {
      internal.RenderWindow->RemoveRenderer(pane.Renderer);
    }
  }
  internal.RenderWindow = renderWindow;
  internal.StartEventTag = 0;
  if (renderWindow)
  {
    for (const Pane& pane : internal.Panes)
    {
      renderWindow->AddRenderer(pane.Renderer);
    }
    // At StartEvent nothing has been drawn yet, so the new slices and cameras count for that same
    // render.
    internal.StartEventTag =
      renderWindow->AddObserver(vtkCommand::StartEvent, &internal, &vtkInternal::UpdatePanes);
  }
  this->Modified();
}

bool vtkLightBoxRendererManager::IsInitialized()
{
  return this->Internal->RenderWindow != nullptr;
}

vtkRenderWindow* vtkLightBoxRendererManager::GetRenderWindow()
{
  return this->Internal->RenderWindow;
}

void vtkLightBoxRendererManager::SetImageDataConnection(vtkAlgorithmOutput* input)
{
  vtkInternal& internal = *this->Internal;
  if (internal.Input == input)
  {
    return;
  }
  internal.Input = input;
  for (const Pane& pane : internal.Panes)
  {
    pane.ImageActor->GetMapper()->SetInputConnection(input);
    pane.ImageActor->SetVisibility(false);
  }
  internal.UpdatePanes();
  this->Modified();
}

vtkAlgorithmOutput* vtkLightBoxRendererManager::GetImageDataConnection()
{
  return this->Internal->Input;
}

// Panes keep their highlight by id, not by position: going from 2 by 3 to 2 by 2, pane 3 moves
// from row 1, column 0 to row 1, column 1 and takes its highlight along.
void vtkLightBoxRendererManager::SetRenderWindowLayout(int rowCount, int columnCount)
{
  vtkInternal& internal = *this->Internal;
  if (rowCount < 1 || columnCount < 1)
  {
    vtkErrorMacro("SetRenderWindowLayout: at least one row and one column are needed, got "
                  << rowCount << " x " << columnCount);
    return;
  }
  if (rowCount == internal.RowCount && columnCount == internal.ColumnCount)
  {
    return;
  }
  // When the count stays the same, as from 2 by 3 to 3 by 2, neither loop runs and the panes are
  // just placed anew.
  const size_t count = static_cast<size_t>(rowCount) * columnCount;
  // Existing panes are kept in id order, so pane 0's renderer never changes.
  while (internal.Panes.size() > count)
  {
    if (internal.RenderWindow)
    {
      // The window holds a reference of its own and would go on drawing the renderer after
      // pop_back().
      internal.RenderWindow->RemoveRenderer(internal.Panes.back().Renderer);
    }
    internal.Panes.pop_back();
  }
  while (internal.Panes.size() < count)
  {
    internal.Panes.push_back(internal.MakePane());
    if (internal.RenderWindow)
    {
      internal.RenderWindow->AddRenderer(internal.Panes.back().Renderer);
    }
  }
  // Flags and counts must match Panes before UpdateViewports(), which reads them for each pane.
  internal.Highlighted.resize(count, false);
  internal.RowCount = rowCount;
  internal.ColumnCount = columnCount;
  internal.UpdateViewports();
  internal.UpdatePanes();
  this->Modified();
}

int vtkLightBoxRendererManager::GetRenderWindowRowCount()
{
  return this->Internal->RowCount;
}

int vtkLightBoxRendererManager::GetRenderWindowColumnCount()
{
  return this->Internal->ColumnCount;
}

int vtkLightBoxRendererManager::GetNumberOfRenderers()
{
  return static_cast<int>(this->Internal->Panes.size());
}

vtkRenderer* vtkLightBoxRendererManager::GetRenderer(int id)
{
  if (id < 0 || id >= this->GetNumberOfRenderers())
  {
    return nullptr;
  }
  return this->Internal->Panes[id].Renderer;
}

vtkRenderer* vtkLightBoxRendererManager::GetRenderer(int rowId, int columnId)
{
  // Row and column are checked separately: with 3 columns, row 0, column 3 would otherwise pass as
  // id 3, the first pane of row 1.
  if (rowId < 0 || rowId >= this->Internal->RowCount || columnId < 0 ||
      columnId >= this->Internal->ColumnCount)
  {
    return nullptr;
  }
  return this->GetRenderer(rowId * this->Internal->ColumnCount + columnId);
}

void vtkLightBoxRendererManager::SetHighlighted(int rowId, int columnId, bool highlighted)
{
  if (rowId < 0 || rowId >= this->Internal->RowCount || columnId < 0 ||
      columnId >= this->Internal->ColumnCount)
  {
    vtkErrorMacro("SetHighlighted: no pane at row " << rowId << ", column " << columnId);
    return;
  }
  this->SetHighlightedById(rowId * this->Internal->ColumnCount + columnId, highlighted);
}

// Switching the actor's visibility is enough, since UpdatePanes() keeps the box of hidden
// highlights up to date too. No render is started here.
void vtkLightBoxRendererManager::SetHighlightedById(int id, bool highlighted)
{
  vtkInternal& internal = *this->Internal;
  if (id < 0 || id >= this->GetNumberOfRenderers())
  {
    vtkErrorMacro("SetHighlightedById: no pane " << id);
    return;
  }
  if (internal.Highlighted[id] == highlighted)
  {
    return;
  }
  internal.Highlighted[id] = highlighted;
  internal.Panes[id].HighlightActor->SetVisibility(highlighted);
  this->Modified();
}

bool vtkLightBoxRendererManager::GetHighlighted(int rowId, int columnId)
{
  if (rowId < 0 || rowId >= this->Internal->RowCount || columnId < 0 ||
      columnId >= this->Internal->ColumnCount)
  {
    return false;
  }
  return this->GetHighlightedById(rowId * this->Internal->ColumnCount + columnId);
}

bool vtkLightBoxRendererManager::GetHighlightedById(int id)
{
  if (id < 0 || id >= this->GetNumberOfRenderers())
  {
    return false;
  }
  return this->Internal->Highlighted[id];
}

// Sets the colour on the existing panes and stores it for those MakePane() adds later.
void vtkLightBoxRendererManager::SetHighlightedBoxColor(double color[3])
{
  vtkInternal& internal = *this->Internal;
  if (std::equal(color, color + 3, internal.HighlightColor))
  {
    return;
  }
  std::copy(color, color + 3, internal.HighlightColor);
  for (const Pane& pane : internal.Panes)
  {
    pane.HighlightActor->GetProperty()->SetColor(color);
  }
  this->Modified();
}

double* vtkLightBoxRendererManager::GetHighlightedBoxColor()
{
  return this->Internal->HighlightColor;
}

// Modified() is called even when the colour is the same, unlike in SetHighlightedBoxColor().
void vtkLightBoxRendererManager::SetBackgroundColor(const double color[3])
{
  vtkInternal& internal = *this->Internal;
  std::copy(color, color + 3, internal.Background);
  for (const Pane& pane : internal.Panes)
  {
    internal.ApplyBackground(pane.Renderer);
  }
  this->Modified();
}

double* vtkLightBoxRendererManager::GetBackgroundColor()
{
  return this->Internal->Background;
}

void vtkLightBoxRendererManager::SetBackgroundColor2(const double color[3])
{
  vtkInternal& internal = *this->Internal;
  std::copy(color, color + 3, internal.Background2);
  for (const Pane& pane : internal.Panes)
  {
    internal.ApplyBackground(pane.Renderer);
  }
  this->Modified();
}

double* vtkLightBoxRendererManager::GetBackgroundColor2()
{
  return this->Internal->Background2;
}

// With the gradient on, VTK blends from the background colour at the bottom to the second one at
// the top; with it off the second is kept but not drawn.
void vtkLightBoxRendererManager::SetGradientBackground(bool gradient)
{
  vtkInternal& internal = *this->Internal;
  internal.GradientBackground = gradient;
  for (const Pane& pane : internal.Panes)
  {
    internal.ApplyBackground(pane.Renderer);
  }
  this->Modified();
}

bool vtkLightBoxRendererManager::GetGradientBackground()
{
  return this->Internal->GradientBackground;
}

// Fits each pane that shows a slice again. The same happens at every StartEvent, so a camera moved
// from outside in such a pane is set back at the next render.
void vtkLightBoxRendererManager::ResetCamera()
{
  this->Internal->UpdatePanes();
}
