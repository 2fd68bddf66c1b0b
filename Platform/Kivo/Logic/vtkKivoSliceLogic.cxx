/*
 * Drives one slice view: finds or makes its nodes, hands the volumes named by the composite node
 * to three layer logics, and blends the layers over an opaque black image. Events from the scene,
 * the nodes and the layers lead to UpdatePipeline, which sets volumes, pane spacing, layer
 * geometry and blend in that order. While the scene is batch processing, a pending flag stands in
 * for that work until the batch ends. A counter keeps the logic from answering changes it makes
 * itself. Edits made in an interaction go to linked views, step by step or at its end.
 */
#include "vtkKivoSliceLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoSliceImageExtent_p.h"
#include "vtkKivoSliceLayerLogic.h"
#include "vtkKivoSliceLinking_p.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoVolumeNode.h"
#include "vtkObserverManager.h"

#include "vtkAlgorithmOutput.h"
#include "vtkCallbackCommand.h"
#include "vtkCollection.h"
#include "vtkDataArray.h"
#include "vtkImageBlend.h"
#include "vtkImageData.h"
#include "vtkInformation.h"
#include "vtkInformationVector.h"
#include "vtkIntArray.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkThreadedImageAlgorithm.h"
#include "vtkTrivialProducer.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoSliceLogic);

namespace
{
/// Adds (or subtracts) the colour of a foreground image, weighted by its alpha and an opacity,
/// to (or from) a background image, clamping to 0..255. The foreground is RGBA, the background
/// RGB or RGBA, both unsigned char of the same extent; the output has the background's
/// components, its alpha the larger of the background's and the weighted foreground's.
class vtkKivoImageAddSubtract : public vtkThreadedImageAlgorithm
{
public:
  static vtkKivoImageAddSubtract* New();
  vtkTypeMacro(vtkKivoImageAddSubtract, vtkThreadedImageAlgorithm);

  vtkSetMacro(Subtract, bool);
  vtkGetMacro(Subtract, bool);
  vtkSetClampMacro(Opacity, double, 0.0, 1.0);
  vtkGetMacro(Opacity, double);

protected:
  // Port 0 takes the background and port 1 the foreground; the output gets its size and scalar
  // type from port 0, as vtkThreadedImageAlgorithm does by default.
  vtkKivoImageAddSubtract() { this->SetNumberOfInputPorts(2); }

  void ThreadedRequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*,
                           vtkImageData*** inData, vtkImageData** outData, int extent[6],
                           int) override
  {
    vtkImageData* background = inData[0][0];
    vtkImageData* foreground = inData[1] ? inData[1][0] : nullptr;
    vtkImageData* output = outData[0];
    const int components = background ? background->GetNumberOfScalarComponents() : 0;
    if (!background || !foreground || (components != 3 && components != 4) ||
        foreground->GetNumberOfScalarComponents() != 4 ||
        background->GetScalarType() != VTK_UNSIGNED_CHAR ||
        foreground->GetScalarType() != VTK_UNSIGNED_CHAR)
    {
      return;
    }
    const int* fgExtent = foreground->GetExtent();
    const double sign = this->Subtract ? -1.0 : 1.0;
    for (int z = extent[4]; z <= extent[5]; ++z)
    {
      for (int y = extent[2]; y <= extent[3]; ++y)
      {
        auto* in = static_cast<unsigned char*>(background->GetScalarPointer(extent[0], y, z));
        auto* out = static_cast<unsigned char*>(output->GetScalarPointer(extent[0], y, z));
        // The foreground may cover less than the requested extent, and a scalar pointer outside
        // its extent is not valid. The row is tested once here, x for each pixel.
        const bool fgRow =
          y >= fgExtent[2] && y <= fgExtent[3] && z >= fgExtent[4] && z <= fgExtent[5];
        for (int x = extent[0]; x <= extent[1]; ++x, in += components, out += components)
        {
          const unsigned char* fg =
            fgRow && x >= fgExtent[0] && x <= fgExtent[1]
              ? static_cast<unsigned char*>(foreground->GetScalarPointer(x, y, z))
              : nullptr;
          // A pixel with alpha 255 at opacity 0.5 weighs 0.5: foreground 100 on background 200
          // gives 250 when adding and 150 when subtracting. Outside the foreground the weight is 0
          // and the background passes through.
          const double weight = fg ? this->Opacity * fg[3] / 255.0 : 0.0;
          for (int c = 0; c < 3; ++c)
          {
            const double value = in[c] + sign * weight * (fg ? fg[c] : 0);
            // The cast truncates, so 0.5 is added to round to nearest. The clamp comes before the
            // cast because a value such as 300 does not fit an unsigned char.
            out[c] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, value + 0.5)));
          }
          if (components == 4)
          {
            // The alpha never drops below the background's: background alpha 0 under a weight of
            // 0.5 gives 128. Subtracting raises it in the same way.
            out[3] = static_cast<unsigned char>(std::max<double>(in[3], weight * 255.0 + 0.5));
          }
        }
      }
    }
  }

private:
  bool Subtract = false;
  double Opacity = 1.0;
};
vtkStandardNewMacro(vtkKivoImageAddSubtract);

// Half the width of the offset range given when no layer has a volume with an image: -250 to 250.
const double NoVolumeOffsetRange = 250.0;

/// The image the layers are blended onto. It has no alpha: the view's image is opaque, which
/// lets the views draw it in their opaque pass.
void MakeBlackImage(vtkImageData* image, const int extent[6])
{
  image->SetExtent(const_cast<int*>(extent));
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  image->GetPointData()->GetScalars()->Fill(0.0);
}

// Filters out a null volume, a volume without an image and an image without points, so a caller
// that gets a volume back may read its image extent without further tests.
vtkKivoVolumeNode* VolumeWithImage(vtkKivoVolumeNode* volume)
{
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  return image && image->GetNumberOfPoints() > 0 ? volume : nullptr;
}

/// The eight corners of the volume's voxel centres (or, with half a voxel added, of its
/// voxels' outer faces) in world coordinates.
std::vector<std::array<double, 3>> VolumeCornersInWorld(vtkKivoVolumeNode* volume, double margin)
{
  std::vector<std::array<double, 3>> corners;
  const int* extent = volume->GetImageData()->GetExtent();
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  for (int corner = 0; corner < 8; ++corner)
  {
    double ijk[4] = { 0.0, 0.0, 0.0, 1.0 };
    for (int axis = 0; axis < 3; ++axis)
    {
      // Bit n of the corner number picks the high or low end of axis n: corner 5 (binary 101)
      // takes the high end of i and k and the low end of j. The margin widens both ends, so an
      // extent of 0..99 with 0.5 spans -0.5..99.5.
      ijk[axis] = (corner >> axis) & 1 ? extent[2 * axis + 1] + margin : extent[2 * axis] - margin;
    }
    double ras[4];
    ijkToRAS->MultiplyPoint(ijk, ras);
    std::array<double, 3> world;
    volume->TransformPointToWorld(ras, world.data());
    corners.push_back(world);
  }
  return corners;
}

/// The slice axes (unit columns of SliceToRAS) and the plane's centre.
void SliceAxes(vtkKivoSliceNode* sliceNode, double axes[3][3], double center[3])
{
  vtkMatrix4x4* sliceToRAS = sliceNode->GetSliceToRAS();
  for (int axis = 0; axis < 3; ++axis)
  {
    for (int row = 0; row < 3; ++row)
    {
      axes[axis][row] = sliceToRAS->GetElement(row, axis);
    }
    vtkMath::Normalize(axes[axis]);
    center[axis] = sliceToRAS->GetElement(axis, 3);
  }
}

/// The volume's IJK-to-RAS matrix followed by its parent transform when that is linear.
void VolumeIJKToWorld(vtkKivoVolumeNode* volume, vtkMatrix4x4* ijkToWorld)
{
  // Without a parent, or when the parent gives no matrix, the result stays plain IJK to RAS, and
  // so do the axes and spacings computed from it.
  volume->GetIJKToRASMatrix(ijkToWorld);
  vtkKivoTransformNode* parent = volume->GetParentTransformNode();
  vtkNew<vtkMatrix4x4> toWorld;
  if (parent && parent->GetMatrixTransformToWorld(toWorld))
  {
    // The parent's matrix goes on the left because it applies after IJK to RAS. Writing the result
    // into an input is allowed: Multiply4x4 works in a temporary first.
    vtkMatrix4x4::Multiply4x4(toWorld, ijkToWorld, ijkToWorld);
  }
}

bool VolumeWorldToIJK(vtkKivoVolumeNode* volume, vtkMatrix4x4* worldToIJK)
{
  vtkNew<vtkMatrix4x4> ijkToWorld;
  VolumeIJKToWorld(volume, ijkToWorld);
  // A zero determinant means that the index axes do not span space, for example when one column is
  // zero. There is no inverse then, and worldToIJK is left untouched.
  if (ijkToWorld->Determinant() == 0.0)
  {
    return false;
  }
  vtkMatrix4x4::Invert(ijkToWorld, worldToIJK);
  return true;
}

/// Whether the point lies within the volume's voxels (their outer faces included).
bool VolumeCoversPoint(vtkKivoVolumeNode* volume, const double world[3])
{
  double ras[4] = { 0.0, 0.0, 0.0, 1.0 };
  volume->TransformPointFromWorld(world, ras);
  vtkNew<vtkMatrix4x4> rasToIJK;
  volume->GetRASToIJKMatrix(rasToIJK);
  double ijk[4];
  rasToIJK->MultiplyPoint(ras, ijk);
  const int* extent = volume->GetImageData()->GetExtent();
  for (int axis = 0; axis < 3; ++axis)
  {
    // Voxel centres have whole indices, so an extent of 0..99 accepts -0.5 to 99.5. The negated
    // form makes a NaN coordinate count as outside.
    if (!(ijk[axis] >= extent[2 * axis] - 0.5 && ijk[axis] <= extent[2 * axis + 1] + 0.5))
    {
      return false;
    }
  }
  return true;
}

/// Distance between neighbouring voxel-centre planes of the volume along each slice axis,
/// the finest of its three index directions.
bool VolumeSliceSpacing(vtkKivoVolumeNode* volume, vtkKivoSliceNode* sliceNode, double spacing[3])
{
  vtkNew<vtkMatrix4x4> worldToIJK;
  if (!VolumeWorldToIJK(volume, worldToIJK))
  {
    return false;
  }
  double axes[3][3], center[3];
  SliceAxes(sliceNode, axes, center);
  for (int axis = 0; axis < 3; ++axis)
  {
    // Index k changes by |gradient_k . axis| per millimetre along the axis.
    double steepest = 0.0;
    for (int k = 0; k < 3; ++k)
    {
      // Row k of world-to-IJK is the gradient of index k. With voxels of 0.5 x 0.5 x 3 mm aligned
      // with the slice, the normal crosses 1/3 index per millimetre, which gives 3 mm. Tilted by
      // 45 degrees between i and k, index i changes by 1.41 per millimetre and the result is 0.71
      // mm.
      double gradient[3] = { worldToIJK->GetElement(k, 0), worldToIJK->GetElement(k, 1),
                             worldToIJK->GetElement(k, 2) };
      steepest = std::max(steepest, std::fabs(vtkMath::Dot(gradient, axes[axis])));
    }
    // Keeps the division below from dividing by zero. The spacing array may be partly filled on
    // this way out, so callers use it only on success.
    if (steepest <= 0.0)
    {
      return false;
    }
    spacing[axis] = 1.0 / steepest;
  }
  return true;
}

/// The extent of the volume's voxels (outer faces included) along the slice's x and y axes,
/// and the volume's centre in world.
void VolumeBoxInSlice(vtkKivoVolumeNode* volume, vtkKivoSliceNode* sliceNode, double size[2],
                      double center[3])
{
  double axes[3][3], sliceCenter[3];
  SliceAxes(sliceNode, axes, sliceCenter);
  double low[3], high[3];
  std::fill(low, low + 3, std::numeric_limits<double>::max());
  std::fill(high, high + 3, std::numeric_limits<double>::lowest());
  for (const auto& corner : VolumeCornersInWorld(volume, 0.5))
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      // The corners are projected onto the slice axes, so a volume rotated against the slice gets
      // the size of the box around it in the slice's own directions.
      const double value = vtkMath::Dot(corner.data(), axes[axis]);
      low[axis] = std::min(low[axis], value);
      high[axis] = std::max(high[axis], value);
    }
  }
  size[0] = high[0] - low[0];
  size[1] = high[1] - low[1];
  for (int row = 0; row < 3; ++row)
  {
    center[row] = 0.0;
    for (int axis = 0; axis < 3; ++axis)
    {
      // The middle of the box along each axis, put back together in world, which holds as long as
      // the slice axes are perpendicular. The third axis counts too, so CentreSlice with this
      // centre also moves the slice to the middle of the volume's depth.
      center[row] += axes[axis][row] * (low[axis] + high[axis]) / 2.0;
    }
  }
}

/// Puts the slice's centre at a world point with that field of view in x and y.
void CentreSlice(vtkKivoSliceNode* sliceNode, const double center[3], double fovX, double fovY)
{
  // Centre, origin and field of view change within one modification, so observers do not have to
  // deal with a half-moved slice. The depth of the field of view is kept.
  const int wasModifying = sliceNode->StartModify();
  vtkMatrix4x4* sliceToRAS = sliceNode->GetSliceToRAS();
  for (int row = 0; row < 3; ++row)
  {
    sliceToRAS->SetElement(row, 3, center[row]);
  }
  sliceNode->SetXYZOrigin(0.0, 0.0, 0.0);
  sliceNode->SetFieldOfView(fovX, fovY, sliceNode->GetFieldOfView()[2]);
  sliceNode->UpdateMatrices();
  sliceNode->EndModify(wasModifying);
}

/// Depth of edits being passed on to linked views; a view receiving one passes nothing on.
/// Logics live on the GUI thread only.
int LinkedEditDepth = 0;

// Opened around the copies to linked views and around the linked actions. The destructor lowers
// the count on each way out of the block, and copying is ruled out so that a scope is counted
// once.
struct LinkedEditScope
{
  LinkedEditScope() { ++LinkedEditDepth; }
  ~LinkedEditScope() { --LinkedEditDepth; }
  LinkedEditScope(const LinkedEditScope&) = delete;
  LinkedEditScope& operator=(const LinkedEditScope&) = delete;
};

// These flags ask a view to do something rather than name a property to copy. They are masked out
// of CopyToLinkedViews and handled by RunLinkedActions when the interaction ends.
const unsigned int SliceNodeActionFlags = vtkKivoSliceLogic::ResetFieldOfViewFlag |
                                          vtkKivoSliceLogic::ResetOrientationFlag |
                                          vtkKivoSliceLogic::RotateToBackgroundVolumePlaneFlag;

// One image of the blend as it was wired. UpdateBlend compares these to tell whether the blend
// must be rewired: the port by address, the opacity exactly.
struct BlendInput
{
  vtkAlgorithmOutput* Port;
  double Opacity;
  bool operator==(const BlendInput& other) const
  {
    return this->Port == other.Port && this->Opacity == other.Opacity;
  }
};
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSliceLogic::vtkInternals
{
public:
  // Held and observed through the nodes observer manager.
  vtkObject* SliceNode = nullptr;
  // Plain vtkObject pointers because the observer manager takes the address of the pointer and
  // sets it itself; Slice() and Composite() give them back typed. Assigning them directly would
  // bypass its reference and observation.
  vtkObject* CompositeNode = nullptr;
  // Weak, because the scene keeps these two nodes. A removed node may still be alive, so
  // OnKivoSceneNodeRemoved clears them and UpdateSliceModelNode tests that the model is in the
  // scene.
  vtkWeakPointer<vtkKivoModelNode> SliceModelNode;
  vtkWeakPointer<vtkKivoSliceDisplayNode> SliceDisplayNode;

  // Indexed by LayerBackground, LayerForeground and LayerLabel. They are made in the constructor
  // and kept for the logic's whole life, so they are used without null tests.
  vtkSmartPointer<vtkKivoSliceLayerLogic> Layers[3];
  unsigned long LayerObserverTags[3] = { 0, 0, 0 };

  vtkNew<vtkImageData> BaseImage;
  vtkNew<vtkTrivialProducer> Base;
  vtkNew<vtkKivoImageAddSubtract> AddSubtract;
  vtkNew<vtkImageBlend> Blend;
  std::vector<BlendInput> BlendInputs;
  vtkAlgorithmOutput* BlendStencil = nullptr;

  // Set by the Start methods and cleared by the End methods. While both are zero, hot linking
  // passes on nothing but an offset drag.
  unsigned int SliceNodeInteractionFlags = 0;
  unsigned int CompositeNodeInteractionFlags = 0;
  bool SliceOffsetInteracting = false;

  // Set while the logic changes its own nodes and layers, whose events then need no answer.
  int Updating = 0;
  // A change arrived while the scene was batch processing.
  bool Pending = false;

  // Storage behind the pointers that the two spacing getters return; the next call overwrites it.
  double LowestVolumeSliceSpacing[3] = { 1.0, 1.0, 1.0 };
  double BackgroundSliceSpacing[3] = { 1.0, 1.0, 1.0 };

  // The view size last given to ResizeSliceNode (none yet while 0), and the light-box grid the
  // slice node's dimensions were last made for: a new grid is sized for the same view.
  double ViewSize[2] = { 0.0, 0.0 };
  int LayoutGrid[2] = { 1, 1 };

  vtkKivoSliceNode* Slice() { return vtkKivoSliceNode::SafeDownCast(this->SliceNode); }
  vtkKivoSliceCompositeNode* Composite()
  {
    return vtkKivoSliceCompositeNode::SafeDownCast(this->CompositeNode);
  }
};

//----------------------------------------------------------------------------
vtkKivoSliceLogic::vtkKivoSliceLogic()
  : Internals(new vtkInternals)
{
  vtkInternals& d = *this->Internals;
  for (int layer = 0; layer < 3; ++layer)
  {
    d.Layers[layer] = vtkSmartPointer<vtkKivoSliceLayerLogic>::New();
    d.Layers[layer]->SetIsLabelLayer(layer == LayerLabel);
    d.LayerObserverTags[layer] =
      d.Layers[layer]->AddObserver(vtkCommand::ModifiedEvent, this->GetKivoLogicsCallbackCommand());
  }
  // One black pixel until the slice node gives the size.
  const int extent[6] = { 0, 0, 0, 0, 0, 0 };
  MakeBlackImage(d.BaseImage, extent);
  d.Base->SetOutput(d.BaseImage);
  d.Blend->SetBlendModeToNormal();
  this->UpdateBlend();
}

//----------------------------------------------------------------------------
vtkKivoSliceLogic::~vtkKivoSliceLogic()
{
  vtkInternals& d = *this->Internals;
  for (int layer = 0; layer < 3; ++layer)
  {
    // A layer is reference counted and may be kept alive by someone else, so its observer is taken
    // off before the logic it would call is gone.
    d.Layers[layer]->RemoveObserver(d.LayerObserverTags[layer]);
  }
  vtkObserverManager* observers = this->GetKivoNodesObserverManager();
  observers->SetAndObserveObject(&d.SliceNode, nullptr);
  observers->SetAndObserveObject(&d.CompositeNode, nullptr);
  this->SetAndObserveKivoSceneEventsInternal(nullptr, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  vtkInternals& d = *this->Internals;
  os << indent << "SliceNode: " << d.SliceNode << "\n";
  os << indent << "SliceCompositeNode: " << d.CompositeNode << "\n";
  os << indent << "SliceModelNode: " << d.SliceModelNode.GetPointer() << "\n";
  os << indent << "SliceDisplayNode: " << d.SliceDisplayNode.GetPointer() << "\n";
  os << indent << "BackgroundLayer: " << d.Layers[LayerBackground].GetPointer() << "\n";
  os << indent << "ForegroundLayer: " << d.Layers[LayerForeground].GetPointer() << "\n";
  os << indent << "LabelLayer: " << d.Layers[LayerLabel].GetPointer() << "\n";
  os << indent << "BlendInputs: " << d.BlendInputs.size() << "\n";
  os << indent << "SliceNodeInteractionFlags: " << d.SliceNodeInteractionFlags << "\n";
  os << indent << "SliceCompositeNodeInteractionFlags: " << d.CompositeNodeInteractionFlags << "\n";
  os << indent << "SliceOffsetInteracting: " << d.SliceOffsetInteracting << "\n";
  os << indent << "Pending: " << d.Pending << "\n";
}

//----------------------------------------------------------------------------
// Scene and nodes

void vtkKivoSliceLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkKivoScene::NodeAddedEvent);
  events->InsertNextValue(vtkKivoScene::NodeRemovedEvent);
  events->InsertNextValue(vtkKivoScene::EndBatchProcessEvent);
  events->InsertNextValue(vtkKivoScene::EndCloseEvent);
  events->InsertNextValue(vtkKivoScene::EndImportEvent);
  events->InsertNextValue(vtkKivoScene::EndRestoreEvent);
  this->SetAndObserveKivoSceneEventsInternal(scene, events);
  vtkInternals& d = *this->Internals;
  // The layers may fire ModifiedEvent while they take the scene; one UpdatePipeline at the end
  // answers for all of them.
  ++d.Updating;
  for (auto& layer : d.Layers)
  {
    layer->SetKivoScene(scene);
  }
  --d.Updating;
  // The nodes of another scene are not this one's.
  this->GetKivoNodesObserverManager()->SetAndObserveObject(&d.CompositeNode, nullptr);
  d.SliceModelNode = nullptr;
  d.SliceDisplayNode = nullptr;
  if (this->DeferWhileBatchProcessing())
  {
    return;
  }
  // The composite node comes before the pipeline, which reads the volume IDs from it. The slice
  // node set earlier is kept across scenes.
  this->UpdateSliceCompositeNode();
  this->UpdateSliceModelNode();
  this->UpdatePipeline();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::SetSliceNode(vtkKivoSliceNode* sliceNode)
{
  vtkInternals& d = *this->Internals;
  if (sliceNode == d.SliceNode)
  {
    return;
  }
  this->GetKivoNodesObserverManager()->SetAndObserveObject(&d.SliceNode, sliceNode);
  if (sliceNode)
  {
    // The new node's grid is taken as already handled; otherwise its first ModifiedEvent could
    // look like a grid change and resize it.
    d.LayoutGrid[0] = sliceNode->GetLayoutGridRows();
    d.LayoutGrid[1] = sliceNode->GetLayoutGridColumns();
  }
  ++d.Updating;
  for (auto& layer : d.Layers)
  {
    layer->SetSliceNode(sliceNode);
  }
  --d.Updating;
  if (!this->DeferWhileBatchProcessing())
  {
    this->UpdateSliceCompositeNode();
    this->UpdateSliceModelNode();
    this->UpdatePipeline();
  }
  this->Modified();
}

//----------------------------------------------------------------------------
vtkKivoSliceNode* vtkKivoSliceLogic::GetSliceNode()
{
  return this->Internals->Slice();
}

//----------------------------------------------------------------------------
vtkKivoSliceCompositeNode* vtkKivoSliceLogic::GetSliceCompositeNode()
{
  return this->Internals->Composite();
}

//----------------------------------------------------------------------------
const char* vtkKivoSliceLogic::GetName()
{
  // The layout name is the key to the composite node and the start of the model node's name;
  // without it neither is bound or created.
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  return sliceNode ? sliceNode->GetLayoutName() : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoModelNode* vtkKivoSliceLogic::GetSliceModelNode()
{
  return this->Internals->SliceModelNode;
}

//----------------------------------------------------------------------------
vtkKivoSliceDisplayNode* vtkKivoSliceLogic::GetSliceDisplayNode()
{
  return this->Internals->SliceDisplayNode;
}

//----------------------------------------------------------------------------
bool vtkKivoSliceLogic::DeferWhileBatchProcessing()
{
  // More than a test: it also marks the change as pending. Event handlers ask it last, after
  // ruling out events that do not concern the view, so that these cause no update at the end of
  // the batch.
  vtkKivoScene* scene = this->GetKivoScene();
  if (scene && scene->IsBatchProcessing())
  {
    this->Internals->Pending = true;
    return true;
  }
  return false;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::UpdateSliceCompositeNode()
{
  vtkInternals& d = *this->Internals;
  vtkKivoScene* scene = this->GetKivoScene();
  const char* layoutName = this->GetName();
  vtkKivoSliceCompositeNode* composite = nullptr;
  if (scene && layoutName)
  {
    composite = vtkKivoSliceCompositeNode::SafeDownCast(
      scene->GetSingletonNode(layoutName, "vtkKivoSliceCompositeNode"));
    if (!composite)
    {
      vtkNew<vtkKivoSliceCompositeNode> created;
      created->SetLayoutName(layoutName);
      // Adding the node fires the scene's added event; with the counter up, OnKivoSceneNodeAdded
      // ignores it, as the node is bound below.
      ++d.Updating;
      composite = vtkKivoSliceCompositeNode::SafeDownCast(scene->AddNode(created));
      --d.Updating;
    }
  }
  this->GetKivoNodesObserverManager()->SetAndObserveObject(&d.CompositeNode, composite);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::UpdateSliceModelNode()
{
  vtkInternals& d = *this->Internals;
  vtkKivoScene* scene = this->GetKivoScene();
  const char* layoutName = this->GetName();
  if (!scene || !layoutName)
  {
    d.SliceModelNode = nullptr;
    d.SliceDisplayNode = nullptr;
    return;
  }
  // The name ties the model to the view: layout name Red gives "Red Volume Slice". It has to stay
  // stable, because a model under another name is not found again once the pointer is lost.
  const std::string name = std::string(layoutName) + " Volume Slice";
  vtkKivoModelNode* model = d.SliceModelNode;
  if (!model || !scene->IsNodePresent(model))
  {
    model = nullptr;
    std::vector<vtkKivoNode*> models;
    scene->GetNodesByClass("vtkKivoModelNode", models);
    for (vtkKivoNode* node : models)
    {
      if (node->GetName() && name == node->GetName() && node->IsA("vtkKivoModelNode"))
      {
        model = vtkKivoModelNode::SafeDownCast(node);
        break;
      }
    }
  }
  ++d.Updating;
  if (!model)
  {
    vtkNew<vtkKivoModelNode> created;
    created->SetName(name.c_str());
    created->HideFromEditorsOn();
    created->SaveWithSceneOff();
    model = vtkKivoModelNode::SafeDownCast(scene->AddNode(created));
  }
  // A model found by name may have no display node, or one of another class; in both cases it gets
  // a new slice display node.
  auto* display = model ? vtkKivoSliceDisplayNode::SafeDownCast(model->GetDisplayNode()) : nullptr;
  if (model && !display)
  {
    vtkNew<vtkKivoSliceDisplayNode> created;
    created->HideFromEditorsOn();
    created->SaveWithSceneOff();
    // The display node joins the scene before the model refers to it, because the reference is by
    // ID and the ID is read from the node the scene returned.
    display = vtkKivoSliceDisplayNode::SafeDownCast(scene->AddNode(created));
    if (display)
    {
      model->SetAndObserveDisplayNodeID(display->GetID());
    }
  }
  --d.Updating;
  d.SliceModelNode = model;
  d.SliceDisplayNode = display;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::OnKivoSceneNodeAdded(vtkKivoNode* node)
{
  vtkInternals& d = *this->Internals;
  if (d.Updating || !node)
  {
    return;
  }
  const char* layoutName = this->GetName();
  auto* composite = vtkKivoSliceCompositeNode::SafeDownCast(node);
  // A composite node is taken only while none is bound, so a second one with the same layout name
  // does not replace the first.
  const bool ownComposite = composite && !d.CompositeNode && layoutName &&
                            composite->GetLayoutName() &&
                            !strcmp(composite->GetLayoutName(), layoutName);
  // A volume the composite node names may arrive after it.
  bool namedVolume = false;
  vtkKivoSliceCompositeNode* bound = d.Composite();
  const char* id = node->GetID();
  if (bound && id && node->IsA("vtkKivoVolumeNode"))
  {
    for (const char* named : { bound->GetBackgroundVolumeID(), bound->GetForegroundVolumeID(),
                               bound->GetLabelVolumeID() })
    {
      namedVolume = namedVolume || (named && !strcmp(named, id));
    }
  }
  if ((!ownComposite && !namedVolume) || this->DeferWhileBatchProcessing())
  {
    return;
  }
  if (ownComposite)
  {
    this->GetKivoNodesObserverManager()->SetAndObserveObject(&d.CompositeNode, composite);
  }
  this->UpdatePipeline();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::OnKivoSceneNodeRemoved(vtkKivoNode* node)
{
  vtkInternals& d = *this->Internals;
  if (!node)
  {
    return;
  }
  // References are dropped at once, even during a batch; only the pipeline update waits.
  if (node == d.SliceModelNode)
  {
    d.SliceModelNode = nullptr;
  }
  if (node == d.SliceDisplayNode)
  {
    d.SliceDisplayNode = nullptr;
  }
  bool shown = node == d.CompositeNode;
  if (node == d.CompositeNode)
  {
    this->GetKivoNodesObserverManager()->SetAndObserveObject(&d.CompositeNode, nullptr);
  }
  for (auto& layer : d.Layers)
  {
    // Asks the layers what they show rather than the composite node what it names, since the
    // composite node may just have been let go.
    shown = shown || node == layer->GetVolumeNode();
  }
  if (!shown || this->DeferWhileBatchProcessing())
  {
    return;
  }
  // No composite node is made in place of a removed one here; without it the layers lose their
  // volumes and the view shows black.
  this->UpdatePipeline();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::OnKivoSceneEndClose()
{
  // Only noted: the work is done by OnKivoSceneEndBatchProcess, which reads the flag. The same
  // goes for import and restore below.
  this->Internals->Pending = true;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::OnKivoSceneEndImport()
{
  this->Internals->Pending = true;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::OnKivoSceneEndRestore()
{
  this->Internals->Pending = true;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::OnKivoSceneEndBatchProcess()
{
  vtkInternals& d = *this->Internals;
  // If another batch is still open, the flag stays set and the next end of a batch tries again.
  if (!d.Pending || this->DeferWhileBatchProcessing())
  {
    return;
  }
  d.Pending = false;
  // Nodes may have been replaced, removed or read from a file: bind them anew.
  vtkKivoSliceCompositeNode* composite = d.Composite();
  vtkKivoScene* scene = this->GetKivoScene();
  if (composite && scene && !scene->IsNodePresent(composite))
  {
    this->GetKivoNodesObserverManager()->SetAndObserveObject(&d.CompositeNode, nullptr);
  }
  this->UpdateSliceCompositeNode();
  this->UpdateSliceModelNode();
  ++d.Updating;
  // Layers only note changes during a batch, so each has to re-read its nodes. Their events are
  // held off by the counter and answered by the single UpdatePipeline below.
  for (auto& layer : d.Layers)
  {
    layer->UpdateLayer();
  }
  --d.Updating;
  this->UpdatePipeline();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                               void* callData)
{
  this->Superclass::ProcessKivoNodesEvents(caller, event, callData);
  vtkInternals& d = *this->Internals;
  // The counter drops events from changes the logic makes itself, such as the field of view set by
  // UpdateSliceSpacing; answering them would run UpdatePipeline from inside itself.
  if (d.Updating || (caller != d.SliceNode && caller != d.CompositeNode))
  {
    return;
  }
  if (caller == d.SliceNode && event == vtkCommand::ModifiedEvent)
  {
    // Comes before UpdatePipeline, so that the layers get the panes' new size in the same pass.
    this->FollowLayoutGrid();
  }
  if (!this->DeferWhileBatchProcessing())
  {
    this->UpdatePipeline();
    this->Modified();
  }
  if (event != vtkCommand::ModifiedEvent || !this->IsHotLinked())
  {
    return;
  }
  // Hot-linked: every step of an edit reaches the linked views at once.
  if (caller == d.SliceNode)
  {
    // Outside an interaction the flags are zero and CopyToLinkedViews returns at once, so a node
    // changed by other code is not spread to the linked views.
    this->CopyToLinkedViews(this->CurrentSliceNodeFlags() & ~SliceNodeActionFlags, 0);
  }
  else
  {
    this->CopyToLinkedViews(0, d.CompositeNodeInteractionFlags);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::ProcessKivoLogicsEvents(vtkObject* caller, unsigned long event,
                                                void* callData)
{
  this->Superclass::ProcessKivoLogicsEvents(caller, event, callData);
  vtkInternals& d = *this->Internals;
  if (d.Updating || event != vtkCommand::ModifiedEvent || this->DeferWhileBatchProcessing())
  {
    return;
  }
  // A layer's volume, display or image changed.
  this->UpdatePipeline();
  this->Modified();
}

//----------------------------------------------------------------------------
// Pipeline

void vtkKivoSliceLogic::UpdatePipeline()
{
  vtkInternals& d = *this->Internals;
  vtkKivoSliceNode* sliceNode = d.Slice();
  // Raised for the whole pass and lowered on both ways out; a return that skipped this would leave
  // the logic deaf to later events.
  ++d.Updating;
  for (int layer = 0; layer < 3; ++layer)
  {
    d.Layers[layer]->SetVolumeNode(sliceNode ? this->GetLayerVolumeNode(layer) : nullptr);
  }
  if (!sliceNode)
  {
    --d.Updating;
    return;
  }
  // Sets the depth of the field of view from the number of panes. The layers read the slice
  // geometry next, so it has to come before UpdateTransforms.
  this->UpdateSliceSpacing();
  for (auto& layer : d.Layers)
  {
    layer->UpdateTransforms();
  }

  int extent[6];
  if (!vtkKivoSliceImageExtent(sliceNode, extent))
  {
    const int* dimensions = sliceNode->GetDimensions();
    vtkWarningMacro("UpdatePipeline: slice node dimensions "
                    << dimensions[0] << " x " << dimensions[1] << " x " << dimensions[2]
                    << " ask for more pixels than a view shows; one pixel is shown instead");
  }
  // The same size means the same black pixels, so the image is made again only when the extent
  // changes.
  if (!std::equal(extent, extent + 6, d.BaseImage->GetExtent()))
  {
    MakeBlackImage(d.BaseImage, extent);
    d.Base->Modified();
  }
  this->UpdateBlend();
  --d.Updating;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::UpdateBlend()
{
  vtkInternals& d = *this->Internals;
  vtkKivoSliceCompositeNode* composite = d.Composite();
  vtkAlgorithmOutput* background = d.Layers[LayerBackground]->GetImageDataConnection();
  vtkAlgorithmOutput* foreground = d.Layers[LayerForeground]->GetImageDataConnection();
  vtkAlgorithmOutput* label = d.Layers[LayerLabel]->GetImageDataConnection();
  const double foregroundOpacity = composite ? composite->GetForegroundOpacity() : 0.0;
  const double labelOpacity = composite ? composite->GetLabelOpacity() : 1.0;
  const int compositing = composite ? composite->GetCompositing() : 0;

  // The blend draws its inputs in this order, each over those before it, starting with the opaque
  // base.
  std::vector<BlendInput> inputs = { { d.Base->GetOutputPort(), 1.0 } };
  switch (compositing)
  {
    // The roles are swapped: the foreground is drawn at full strength and the background over it
    // with the foreground opacity, so an opacity of 0 leaves the background invisible.
    case vtkKivoSliceCompositeNode::ReverseAlpha:
      if (foreground)
      {
        inputs.push_back({ foreground, 1.0 });
      }
      if (background)
      {
        inputs.push_back({ background, foregroundOpacity });
      }
      break;
    case vtkKivoSliceCompositeNode::Add:
    case vtkKivoSliceCompositeNode::Subtract:
      // The filter mixes both volumes into one image and applies the foreground opacity itself, so
      // its output enters the blend with opacity 1. Without a background, the foreground is added
      // to or subtracted from black.
      if (foreground)
      {
        d.AddSubtract->SetInputConnection(0, background ? background : d.Base->GetOutputPort());
        d.AddSubtract->SetInputConnection(1, foreground);
        d.AddSubtract->SetSubtract(compositing == vtkKivoSliceCompositeNode::Subtract);
        d.AddSubtract->SetOpacity(foregroundOpacity);
        inputs.push_back({ d.AddSubtract->GetOutputPort(), 1.0 });
      }
      else if (background)
      {
        inputs.push_back({ background, 1.0 });
      }
      break;
    default:
      if (background)
      {
        inputs.push_back({ background, 1.0 });
      }
      if (foreground)
      {
        inputs.push_back({ foreground, foregroundOpacity });
      }
      break;
  }
  if (label)
  {
    inputs.push_back({ label, labelOpacity });
  }
  // One layer over the black base: the blend applies the layer's inside-volume stencil itself
  // (outside it the base shows, as where the layer is transparent), so that the layer's own
  // stencil pass is not run. The pixels are the same.
  vtkAlgorithmOutput* stencil = nullptr;
  if (inputs.size() == 2)
  {
    for (auto& layer : d.Layers)
    {
      // The output of the add and subtract filter matches no layer and keeps its port, and a label
      // layer has no stencil; only a lone background or foreground is swapped.
      if (inputs[1].Port == layer->GetImageDataConnection() &&
          layer->GetInsideVolumeStencilConnection())
      {
        inputs[1].Port = layer->GetUnstenciledImageDataConnection();
        stencil = layer->GetInsideVolumeStencilConnection();
        break;
      }
    }
  }
  // Changing the inputs marks the blend as modified and makes it run again, so nothing is touched
  // when the wiring is the same. A new setting of the add and subtract filter does not show in
  // this comparison, but reaches the blend through the pipeline.
  if (inputs == d.BlendInputs && stencil == d.BlendStencil)
  {
    return;
  }
  d.BlendInputs = inputs;
  d.BlendStencil = stencil;
  d.Blend->SetStencilConnection(stencil);
  d.Blend->RemoveAllInputConnections(0);
  for (size_t i = 0; i < inputs.size(); ++i)
  {
    d.Blend->AddInputConnection(0, inputs[i].Port);
    // Opacity belongs to the position of an input, so the index has to follow the order of the
    // AddInputConnection calls.
    d.Blend->SetOpacity(static_cast<int>(i), inputs[i].Opacity);
  }
}

//----------------------------------------------------------------------------
vtkAlgorithmOutput* vtkKivoSliceLogic::GetImageDataConnection()
{
  return this->Internals->Slice() ? this->Internals->Blend->GetOutputPort() : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoSliceLayerLogic* vtkKivoSliceLogic::GetBackgroundLayer()
{
  return this->Internals->Layers[LayerBackground];
}

vtkKivoSliceLayerLogic* vtkKivoSliceLogic::GetForegroundLayer()
{
  return this->Internals->Layers[LayerForeground];
}

vtkKivoSliceLayerLogic* vtkKivoSliceLogic::GetLabelLayer()
{
  return this->Internals->Layers[LayerLabel];
}

//----------------------------------------------------------------------------
vtkKivoVolumeNode* vtkKivoSliceLogic::GetLayerVolumeNode(int layer)
{
  // Looked up by ID on each call, so the answer follows the composite node and the scene even
  // before UpdatePipeline has passed it to the layer.
  vtkKivoSliceCompositeNode* composite = this->Internals->Composite();
  vtkKivoScene* scene = this->GetKivoScene();
  if (!composite || !scene)
  {
    return nullptr;
  }
  const char* id = nullptr;
  switch (layer)
  {
    case LayerBackground:
      id = composite->GetBackgroundVolumeID();
      break;
    case LayerForeground:
      id = composite->GetForegroundVolumeID();
      break;
    case LayerLabel:
      id = composite->GetLabelVolumeID();
      break;
    default:
      return nullptr;
  }
  // IDs come from scene files: they may name nothing, or a node of another kind.
  return id ? vtkKivoVolumeNode::SafeDownCast(scene->GetNodeByID(id)) : nullptr;
}

//----------------------------------------------------------------------------
// Geometry

void vtkKivoSliceLogic::UpdateSliceSpacing()
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  double range[2], resolution = 1.0;
  if (!sliceNode || !this->GetSliceOffsetRangeResolution(range, resolution) || resolution <= 0.0)
  {
    return;
  }
  const double* fov = sliceNode->GetFieldOfView();
  // The resolution is the spacing between panes: 3 mm and four panes give a depth of 12 mm.
  const double depth = resolution * std::max(sliceNode->GetDimensions()[2], 1);
  // The tolerance, relative for large depths, keeps rounding from modifying the node on every
  // pass.
  if (std::fabs(fov[2] - depth) > 1e-9 * std::max(1.0, depth))
  {
    sliceNode->SetFieldOfView(fov[0], fov[1], depth);
  }
}

//----------------------------------------------------------------------------
bool vtkKivoSliceLogic::GetSliceOffsetRangeResolution(double range[2], double& resolution)
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  if (!sliceNode)
  {
    return false;
  }
  double axes[3][3], center[3];
  SliceAxes(sliceNode, axes, center);
  range[0] = std::numeric_limits<double>::max();
  range[1] = std::numeric_limits<double>::lowest();
  for (int layer = 0; layer < 3; ++layer)
  {
    vtkKivoVolumeNode* volume = VolumeWithImage(this->GetLayerVolumeNode(layer));
    if (!volume)
    {
      continue;
    }
    // No half-voxel margin here, so the range ends on the outermost voxel centres: 100 slices 2 mm
    // apart, starting at 0 and parallel to the view, give 0 to 198.
    for (const auto& corner : VolumeCornersInWorld(volume, 0.0))
    {
      const double offset = vtkMath::Dot(corner.data(), axes[2]);
      range[0] = std::min(range[0], offset);
      range[1] = std::max(range[1], offset);
    }
  }
  // The bounds are still reversed when no layer had a volume with an image.
  if (range[0] > range[1])
  {
    range[0] = -NoVolumeOffsetRange;
    range[1] = NoVolumeOffsetRange;
  }
  if (sliceNode->GetSliceSpacingMode() == vtkKivoSliceNode::PrescribedSliceSpacingMode)
  {
    resolution = sliceNode->GetPrescribedSliceSpacing()[2];
  }
  else
  {
    resolution = this->GetLowestVolumeSliceSpacing()[2];
  }
  return true;
}

//----------------------------------------------------------------------------
double* vtkKivoSliceLogic::GetLowestVolumeSliceSpacing()
{
  vtkInternals& d = *this->Internals;
  double* lowest = d.LowestVolumeSliceSpacing;
  // The maximum stands for "not set"; an axis for which no volume gives a spacing ends as 1.0.
  lowest[0] = lowest[1] = lowest[2] = std::numeric_limits<double>::max();
  vtkKivoSliceNode* sliceNode = d.Slice();
  for (int layer = 0; sliceNode && layer < 3; ++layer)
  {
    vtkKivoVolumeNode* volume = VolumeWithImage(this->GetLayerVolumeNode(layer));
    double spacing[3];
    if (volume && VolumeSliceSpacing(volume, sliceNode, spacing))
    {
      for (int axis = 0; axis < 3; ++axis)
      {
        lowest[axis] = std::min(lowest[axis], spacing[axis]);
      }
    }
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    if (lowest[axis] == std::numeric_limits<double>::max())
    {
      lowest[axis] = 1.0;
    }
  }
  return lowest;
}

//----------------------------------------------------------------------------
double* vtkKivoSliceLogic::GetBackgroundSliceSpacing()
{
  vtkInternals& d = *this->Internals;
  vtkKivoSliceNode* sliceNode = d.Slice();
  vtkKivoVolumeNode* volume = VolumeWithImage(this->GetLayerVolumeNode(LayerBackground));
  if (!sliceNode || !volume || !VolumeSliceSpacing(volume, sliceNode, d.BackgroundSliceSpacing))
  {
    // Null rather than a default, unlike GetLowestVolumeSliceSpacing, so callers have to test for
    // it.
    return nullptr;
  }
  return d.BackgroundSliceSpacing;
}

//----------------------------------------------------------------------------
double vtkKivoSliceLogic::GetSliceOffset()
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  if (!sliceNode)
  {
    return 0.0;
  }
  double axes[3][3], center[3];
  SliceAxes(sliceNode, axes, center);
  // The signed distance of the plane from the world origin along the slice normal.
  return vtkMath::Dot(center, axes[2]);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::SetSliceOffset(double offset)
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  if (!sliceNode)
  {
    return;
  }
  double axes[3][3], center[3];
  SliceAxes(sliceNode, axes, center);
  // With the centre at (5, 7, 10), a normal along z and an offset of 25, the step is 15 and the
  // new centre (5, 7, 25). A step of zero returns early and spares observers an event.
  const double step = offset - vtkMath::Dot(center, axes[2]);
  if (step == 0.0)
  {
    return;
  }
  vtkMatrix4x4* sliceToRAS = sliceNode->GetSliceToRAS();
  for (int row = 0; row < 3; ++row)
  {
    sliceToRAS->SetElement(row, 3, center[row] + step * axes[2][row]);
  }
  sliceNode->UpdateMatrices();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::FitSliceToAll(int width, int height)
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  if (!sliceNode)
  {
    return;
  }
  vtkKivoVolumeNode* volume = nullptr;
  // The first layer with an image decides, in the order of the layer indices; the others are not
  // looked at.
  for (int layer = 0; layer < 3 && !volume; ++layer)
  {
    volume = VolumeWithImage(this->GetLayerVolumeNode(layer));
  }
  if (!volume)
  {
    return;
  }
  // A negative size asks for the slice node's own dimensions.
  if (width < 0 || height < 0)
  {
    width = sliceNode->GetDimensions()[0];
    height = sliceNode->GetDimensions()[1];
  }
  if (width <= 0 || height <= 0)
  {
    return;
  }
  double size[2], center[3];
  VolumeBoxInSlice(volume, sliceNode, size, center);
  const double aspect = static_cast<double>(height) / width;
  // Starts with the volume's width filling the view and grows if the height does not fit. A volume
  // of 200 x 300 mm in a view of 800 x 400 pixels starts as 200 x 100 and becomes 600 x 300, so
  // the whole box shows with square pixels.
  double fovX = size[0], fovY = size[0] * aspect;
  if (size[1] > fovY)
  {
    fovY = size[1];
    fovX = size[1] / aspect;
  }
  CentreSlice(sliceNode, center, fovX, fovY);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::FitFOVToBackground(double fov)
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  vtkKivoVolumeNode* volume = VolumeWithImage(this->GetLayerVolumeNode(LayerBackground));
  if (!sliceNode || !volume || fov <= 0.0)
  {
    return;
  }
  const int* dimensions = sliceNode->GetDimensions();
  const double width = std::max(dimensions[0], 1), height = std::max(dimensions[1], 1);
  double fovX = fov, fovY = fov;
  // The given field of view applies to the shorter side: 100 mm in 800 x 400 pixels gives 200 x
  // 100 mm.
  if (width >= height)
  {
    fovX = fov * width / height;
  }
  else
  {
    fovY = fov * height / width;
  }
  double size[2], center[3];
  VolumeBoxInSlice(volume, sliceNode, size, center);
  CentreSlice(sliceNode, center, fovX, fovY);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::ResizeSliceNode(double width, double height)
{
  vtkInternals& d = *this->Internals;
  // Remembered before the slice node is tested, so that FollowLayoutGrid can use the size with a
  // slice node set later.
  if (width >= 1.0 && height >= 1.0)
  {
    d.ViewSize[0] = width;
    d.ViewSize[1] = height;
  }
  vtkKivoSliceNode* sliceNode = d.Slice();
  if (!sliceNode)
  {
    return;
  }
  // Marks the grid as handled, so that the ModifiedEvent fired by the changes below does not lead
  // FollowLayoutGrid to resize again.
  d.LayoutGrid[0] = sliceNode->GetLayoutGridRows();
  d.LayoutGrid[1] = sliceNode->GetLayoutGridColumns();
  const int rows = std::max(sliceNode->GetLayoutGridRows(), 1);
  const int columns = std::max(sliceNode->GetLayoutGridColumns(), 1);
  // A 900 x 600 view with 2 rows and 3 columns gives six panes of 300 x 300. Fractions are cut
  // off, so the panes together do not exceed the view.
  const int paneWidth = static_cast<int>(width / columns);
  const int paneHeight = static_cast<int>(height / rows);
  if (paneWidth < 1 || paneHeight < 1)
  {
    return;
  }
  const int* old = sliceNode->GetDimensions();
  const double* fov = sliceNode->GetFieldOfView();
  double fovX = fov[0], fovY = fov[1];
  const double scaleX = old[0] > 0 ? static_cast<double>(paneWidth) / old[0] : 1.0;
  const double scaleY = old[1] > 0 ? static_cast<double>(paneHeight) / old[1] : 1.0;
  // Growing and shrinking by the same factor count alike: scales of 0.5 and 2 both give 2.
  const double changeX = scaleX >= 1.0 ? scaleX : 1.0 / scaleX;
  const double changeY = scaleY >= 1.0 ? scaleY : 1.0 / scaleY;
  // The field of view of the side that changed least stays; the other follows the pane.
  if (changeX <= changeY)
  {
    // The result has square pixels. A pane that goes from 400 x 400 to 400 x 200 pixels with 200 x
    // 200 mm keeps 200 mm across and gets 100 mm down.
    fovY = fovX * paneHeight / paneWidth;
  }
  else
  {
    fovX = fovY * paneWidth / paneHeight;
  }
  double range[2], resolution = 1.0;
  this->GetSliceOffsetRangeResolution(range, resolution);
  const int panes = rows * columns;
  int wasModifying = sliceNode->StartModify();
  sliceNode->SetDimensions(paneWidth, paneHeight, panes);
  sliceNode->SetFieldOfView(fovX, fovY, resolution > 0.0 ? resolution * panes : fov[2]);
  sliceNode->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLogic::FollowLayoutGrid()
{
  vtkInternals& d = *this->Internals;
  vtkKivoSliceNode* sliceNode = d.Slice();
  if (!sliceNode || (sliceNode->GetLayoutGridRows() == d.LayoutGrid[0] &&
                     sliceNode->GetLayoutGridColumns() == d.LayoutGrid[1]))
  {
    return;
  }
  d.LayoutGrid[0] = sliceNode->GetLayoutGridRows();
  d.LayoutGrid[1] = sliceNode->GetLayoutGridColumns();
  // No usable view size has been given yet: the grid is noted, but the node's dimensions stay as
  // they are.
  if (d.ViewSize[0] < 1.0 || d.ViewSize[1] < 1.0)
  {
    return;
  }
  // Whoever changed the grid (a menu, a form, a linked view, a layout, a script), the panes
  // get the view's pixels between them, as a resize of the view would give them.
  ++d.Updating;
  this->ResizeSliceNode(d.ViewSize[0], d.ViewSize[1]);
  --d.Updating;
}

//----------------------------------------------------------------------------
// Interactions

void vtkKivoSliceLogic::StartSliceOffsetInteraction()
{
  this->Internals->SliceOffsetInteracting = true;
}

void vtkKivoSliceLogic::EndSliceOffsetInteraction()
{
  vtkInternals& d = *this->Internals;
  const bool wasInteracting = d.SliceOffsetInteracting;
  d.SliceOffsetInteracting = false;
  // An end without a start copies nothing. With hot linking, each step has already been copied.
  if (wasInteracting && !this->IsHotLinked())
  {
    this->CopyToLinkedViews(SliceToRASFlag, 0);
  }
}

bool vtkKivoSliceLogic::IsSliceOffsetInteracting()
{
  return this->Internals->SliceOffsetInteracting;
}

void vtkKivoSliceLogic::StartSliceNodeInteraction(unsigned int flags)
{
  this->Internals->SliceNodeInteractionFlags = flags;
}

void vtkKivoSliceLogic::EndSliceNodeInteraction()
{
  vtkInternals& d = *this->Internals;
  const unsigned int flags = d.SliceNodeInteractionFlags;
  // Cleared before the copying, so that the interaction counts as over for events fired while the
  // linked views are updated.
  d.SliceNodeInteractionFlags = 0;
  if (!this->IsHotLinked())
  {
    this->CopyToLinkedViews(flags & ~SliceNodeActionFlags, 0);
  }
  // Actions run here in both cases, because the copying at each step of a hot-linked edit masks
  // them out.
  this->RunLinkedActions(flags & SliceNodeActionFlags);
}

unsigned int vtkKivoSliceLogic::GetSliceNodeInteractionFlags()
{
  return this->Internals->SliceNodeInteractionFlags;
}

void vtkKivoSliceLogic::StartSliceCompositeNodeInteraction(unsigned int flags)
{
  this->Internals->CompositeNodeInteractionFlags = flags;
}

void vtkKivoSliceLogic::EndSliceCompositeNodeInteraction()
{
  vtkInternals& d = *this->Internals;
  const unsigned int flags = d.CompositeNodeInteractionFlags;
  d.CompositeNodeInteractionFlags = 0;
  if (!this->IsHotLinked())
  {
    this->CopyToLinkedViews(0, flags);
  }
}

unsigned int vtkKivoSliceLogic::GetSliceCompositeNodeInteractionFlags()
{
  return this->Internals->CompositeNodeInteractionFlags;
}

//----------------------------------------------------------------------------
// Linked views

unsigned int vtkKivoSliceLogic::CurrentSliceNodeFlags()
{
  vtkInternals& d = *this->Internals;
  // An offset drag counts as SliceToRASFlag, on top of the flags given to
  // StartSliceNodeInteraction.
  return d.SliceNodeInteractionFlags |
         (d.SliceOffsetInteracting ? static_cast<unsigned int>(SliceToRASFlag) : 0u);
}

bool vtkKivoSliceLogic::IsHotLinked()
{
  vtkKivoSliceCompositeNode* composite = this->Internals->Composite();
  return composite && composite->GetLinkedControl() && composite->GetHotLinkedControl();
}

void vtkKivoSliceLogic::CopyToLinkedViews(unsigned int sliceFlags, unsigned int compositeFlags)
{
  vtkInternals& d = *this->Internals;
  // A copy modifies the other view's nodes, and that view's logic answers with its own
  // CopyToLinkedViews. The depth stops it here; without it two hot-linked views could send edits
  // to and fro.
  if (LinkedEditDepth > 0 || (!sliceFlags && !compositeFlags))
  {
    return;
  }
  const std::vector<vtkKivoLinkedSliceView> views =
    vtkKivoLinkedSliceViews(this->GetKivoScene(), d.Slice(), d.Composite());
  LinkedEditScope scope;
  for (const vtkKivoLinkedSliceView& view : views)
  {
    if (sliceFlags)
    {
      vtkKivoCopyLinkedSliceProperties(d.Slice(), view.SliceNode, sliceFlags);
    }
    if (compositeFlags)
    {
      vtkKivoCopyLinkedCompositeProperties(d.Composite(), view.CompositeNode, compositeFlags);
    }
  }
}

void vtkKivoSliceLogic::RunLinkedActions(unsigned int sliceFlags)
{
  vtkInternals& d = *this->Internals;
  if (LinkedEditDepth > 0 || !(sliceFlags & SliceNodeActionFlags))
  {
    return;
  }
  const std::vector<vtkKivoLinkedSliceView> views =
    vtkKivoLinkedSliceViews(this->GetKivoScene(), d.Slice(), d.Composite());
  vtkKivoApplicationLogic* application = this->GetKivoApplicationLogic();
  LinkedEditScope scope;
  for (const vtkKivoLinkedSliceView& view : views)
  {
    // A view without a logic of its own (not in the layout) only gets the node's part.
    vtkKivoSliceLogic* logic = application ? application->GetSliceLogic(view.SliceNode) : nullptr;
    // The order matters: the fit measures the volume along the slice axes, so it comes after both
    // changes of orientation.
    if (sliceFlags & ResetOrientationFlag)
    {
      view.SliceNode->SetOrientationToDefault();
    }
    if (logic && (sliceFlags & RotateToBackgroundVolumePlaneFlag))
    {
      // Each view turns to its own background volume, which may be another than the edited view's.
      logic->RotateSliceToLowestVolumeAxes(true);
    }
    if (logic && (sliceFlags & ResetFieldOfViewFlag))
    {
      logic->FitSliceToAll();
    }
  }
}

//----------------------------------------------------------------------------
// Volume axes and editable layers

void vtkKivoSliceLogic::RotateSliceToLowestVolumeAxes(bool forceSlicePlaneToSingleSlice)
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  vtkKivoVolumeNode* volume = VolumeWithImage(this->GetLayerVolumeNode(LayerBackground));
  if (!sliceNode || !volume)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> ijkToWorld;
  VolumeIJKToWorld(volume, ijkToWorld);
  // Rotation and snap form one modification. The snap reads the slice matrix as the rotation
  // leaves it, so it cannot come first.
  const int wasModifying = sliceNode->StartModify();
  sliceNode->RotateToAxes(ijkToWorld);
  if (forceSlicePlaneToSingleSlice)
  {
    this->SnapSliceOffsetToIJK();
  }
  sliceNode->EndModify(wasModifying);
}

void vtkKivoSliceLogic::SnapSliceOffsetToIJK()
{
  vtkKivoSliceNode* sliceNode = this->Internals->Slice();
  vtkKivoVolumeNode* volume = VolumeWithImage(this->GetLayerVolumeNode(LayerBackground));
  vtkNew<vtkMatrix4x4> worldToIJK;
  if (!sliceNode || !volume || !VolumeWorldToIJK(volume, worldToIJK))
  {
    return;
  }
  double axes[3][3], center[3];
  SliceAxes(sliceNode, axes, center);
  for (int k = 0; k < 3; ++k)
  {
    // Planes of equal index k are perpendicular to the gradient of k (a row of world-to-IJK),
    // which also holds for volumes whose index axes are not orthogonal.
    const double gradient[3] = { worldToIJK->GetElement(k, 0), worldToIJK->GetElement(k, 1),
                                 worldToIJK->GetElement(k, 2) };
    const double indexPerMillimetre = vtkMath::Dot(gradient, axes[2]);
    // Only an index direction whose planes are parallel to the slice can be snapped to; for an
    // oblique slice no k passes and the offset stays.
    if (std::fabs(indexPerMillimetre) < vtkMath::Norm(gradient) * (1.0 - vtkKivoParallelTolerance))
    {
      continue;
    }
    // For slices 3 mm apart from 0 and a centre at 10 mm, the index is 3.33 and the nearest is 3.
    // The step is -0.33 index divided by 0.33 index per millimetre, or -1 mm, and the new offset
    // is 9.
    const double index = vtkMath::Dot(gradient, center) + worldToIJK->GetElement(k, 3);
    const double step = (std::floor(index + 0.5) - index) / indexPerMillimetre;
    if (step != 0.0)
    {
      this->SetSliceOffset(this->GetSliceOffset() + step);
    }
    return;
  }
}

int vtkKivoSliceLogic::GetEditableLayerAtWorldPosition(double worldPos[3], bool backgroundEditable,
                                                       bool foregroundEditable)
{
  if (!worldPos)
  {
    return LayerNone;
  }
  vtkKivoVolumeNode* label = VolumeWithImage(this->GetLayerVolumeNode(LayerLabel));
  // The label layer wins wherever its voxels cover the point, whatever the two editable arguments
  // say.
  if (label && VolumeCoversPoint(label, worldPos))
  {
    return LayerLabel;
  }
  vtkKivoSliceCompositeNode* composite = this->Internals->Composite();
  // A foreground with opacity 0 is passed over. Unlike the label, foreground and background are
  // only asked for an image, not for whether they cover the point.
  if (foregroundEditable && composite && composite->GetForegroundOpacity() > 0.0 &&
      VolumeWithImage(this->GetLayerVolumeNode(LayerForeground)))
  {
    return LayerForeground;
  }
  if (backgroundEditable && VolumeWithImage(this->GetLayerVolumeNode(LayerBackground)))
  {
    return LayerBackground;
  }
  return LayerNone;
}
