/*
 * Turns a volume into the RGBA image that a slice view shows. The constructor wires a chain of
 * filters: reslice, colour mapping, an optional threshold mask and a stencil that clears pixels
 * outside the volume. UpdateDisplay() connects the image, fills the lookup table and chooses which
 * filter's port is the output, while UpdateTransforms() sets the output extent, axes and slab of
 * the reslice filter. A new volume, a new label flag or an observed node event runs both through
 * UpdateLayer(); a new slice node runs the transforms alone. Events that arrive during scene batch
 * processing are dropped, so UpdateLayer() has to run again afterwards.
 */
#include "vtkKivoSliceLayerLogic.h"

#include "vtkKivoColorNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceImageExtent_p.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoVolumeNode.h"
#include "vtkObserverManager.h"

#include "vtkAlgorithmOutput.h"
#include "vtkGeneralTransform.h"
#include "vtkImageData.h"
#include "vtkImageMapToColors.h"
#include "vtkImageMask.h"
#include "vtkImageReslice.h"
#include "vtkImageStencil.h"
#include "vtkImageThreshold.h"
#include "vtkIntArray.h"
#include "vtkLookupTable.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cmath>

vtkStandardNewMacro(vtkKivoSliceLayerLogic);

namespace
{
const int DefaultNumberOfColors = 256;

/// Fills the table with the colour node's entries: its lookup table, or its colour map sampled
/// over its own range; a grey ramp without a colour node. Entries are written one by one so
/// that the table never rebuilds itself from its hue ranges.
void FillLookupTable(vtkLookupTable* table, vtkKivoColorNode* colorNode)
{
  // A lookup table without entries is treated like a missing one and falls through to the sampling
  // below.
  vtkLookupTable* source = colorNode ? colorNode->GetLookupTable() : nullptr;
  if (source && source->GetNumberOfTableValues() > 0)
  {
    const vtkIdType count = source->GetNumberOfTableValues();
    table->SetNumberOfTableValues(count);
    double rgba[4];
    for (vtkIdType i = 0; i < count; ++i)
    {
      source->GetTableValue(i, rgba);
      table->SetTableValue(i, rgba);
    }
    return;
  }
  vtkScalarsToColors* colors = colorNode ? colorNode->GetScalarsToColors() : nullptr;
  table->SetNumberOfTableValues(DefaultNumberOfColors);
  const double* range = colors ? colors->GetRange() : nullptr;
  for (int i = 0; i < DefaultNumberOfColors; ++i)
  {
    // Dividing by 255 makes the first entry sample the start of the range and the last its end.
    // With a range of 0 to 100, entry 51 has fraction 0.2 and takes the colour of 20.
    const double fraction = i / (DefaultNumberOfColors - 1.0);
    if (colors && range)
    {
      const double value = range[0] + fraction * (range[1] - range[0]);
      double rgb[3];
      colors->GetColor(value, rgb);
      table->SetTableValue(i, rgb[0], rgb[1], rgb[2], colors->GetOpacity(value));
    }
    else
    {
      table->SetTableValue(i, fraction, fraction, fraction, 1.0);
    }
  }
}

// The comparison is exact, without tolerance, so that even a tiny move of the slice reaches the
// reslice filter.
bool SameMatrix(vtkMatrix4x4* a, vtkMatrix4x4* b)
{
  for (int i = 0; i < 16; ++i)
  {
    if (a->GetData()[i] != b->GetData()[i])
    {
      return false;
    }
  }
  return true;
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoSliceLayerLogic::vtkInternals
{
public:
  // Held and observed through the nodes observer manager.
  vtkObject* VolumeNode = nullptr;
  vtkObject* ColorNode = nullptr;
  // Weak, so it turns null when the slice node is deleted. This class adds no observer to the
  // node: its changes take effect when UpdateTransforms() next runs.
  vtkWeakPointer<vtkKivoSliceNode> SliceNode;
  bool IsLabelLayer = false;

  vtkNew<vtkImageReslice> Reslice;
  vtkNew<vtkLookupTable> LookupTable;
  vtkNew<vtkImageMapToColors> Colors;
  vtkNew<vtkImageThreshold> Threshold;
  vtkNew<vtkImageMask> ThresholdMask;
  vtkNew<vtkImageStencil> OutsideVolume;
  // The matrix the reslice filter holds, and also the record of the last axes, against which
  // UpdateTransforms() compares new ones.
  vtkNew<vtkMatrix4x4> ResliceAxes;
  vtkSmartPointer<vtkGeneralTransform> ResliceTransform;
  // These three ports belong to the filters above and are not reference counted here. They are
  // null while there is no image to show.
  vtkAlgorithmOutput* Output = nullptr;
  vtkAlgorithmOutput* Unstenciled = nullptr;
  vtkAlgorithmOutput* InsideVolume = nullptr;

  vtkKivoVolumeNode* Volume() { return vtkKivoVolumeNode::SafeDownCast(this->VolumeNode); }

  /// The image the layer shows: the display node's output image, else the volume's image.
  vtkImageData* Image()
  {
    vtkKivoVolumeNode* volume = this->Volume();
    if (!volume)
    {
      return nullptr;
    }
    vtkKivoVolumeDisplayNode* display = volume->GetVolumeDisplayNode();
    vtkImageData* image = display ? display->GetOutputImageData() : nullptr;
    image = image ? image : volume->GetImageData();
    // An image without points or scalars counts as no image, so the callers need a single null
    // test.
    if (!image || image->GetNumberOfPoints() == 0 || !image->GetPointData()->GetScalars())
    {
      return nullptr;
    }
    return image;
  }
};

//----------------------------------------------------------------------------
vtkKivoSliceLayerLogic::vtkKivoSliceLayerLogic()
  : Internals(new vtkInternals)
{
  vtkInternals& d = *this->Internals;
  // With origin 0 and spacing 1 an output point equals its pixel index, so the reslice axes can
  // start directly from the slice node's XYToRAS matrix.
  d.Reslice->SetOutputOrigin(0.0, 0.0, 0.0);
  d.Reslice->SetOutputSpacing(1.0, 1.0, 1.0);
  d.Reslice->SetOutputDimensionality(3);
  // The output must keep the extent set from the slice node and not be fitted to the volume.
  d.Reslice->AutoCropOutputOff();
  d.Reslice->SetBackgroundLevel(0.0);
  // Which output pixels lie inside the volume: the others are made transparent.
  d.Reslice->GenerateStencilOutputOn();

  d.Colors->SetInputConnection(d.Reslice->GetOutputPort());
  d.Colors->SetLookupTable(d.LookupTable);
  d.Colors->SetOutputFormatToRGBA();

  // The threshold tests the resliced values, not the colours. It yields 1 within the limits and 0
  // elsewhere, as unsigned char because vtkImageMask requires that type for its mask input.
  d.Threshold->SetInputConnection(d.Reslice->GetOutputPort());
  d.Threshold->SetInValue(1.0);
  d.Threshold->SetOutValue(0.0);
  d.Threshold->ReplaceInOn();
  d.Threshold->ReplaceOutOn();
  d.Threshold->SetOutputScalarTypeToUnsignedChar();
  d.ThresholdMask->SetInputConnection(0, d.Colors->GetOutputPort());
  d.ThresholdMask->SetInputConnection(1, d.Threshold->GetOutputPort());
  double transparent[4] = { 0.0, 0.0, 0.0, 0.0 };
  // Four components, to match the RGBA output of the colour mapping: where the mask is 0 the pixel
  // becomes fully transparent.
  d.ThresholdMask->SetMaskedOutputValue(4, transparent);

  d.OutsideVolume->SetStencilConnection(d.Reslice->GetStencilOutputPort());
  d.OutsideVolume->SetBackgroundColor(transparent);
}

//----------------------------------------------------------------------------
vtkKivoSliceLayerLogic::~vtkKivoSliceLayerLogic()
{
  // The manager works through the addresses of these two fields, so they must be released while
  // Internals still exists.
  vtkObserverManager* observers = this->GetKivoNodesObserverManager();
  observers->SetAndObserveObject(&this->Internals->VolumeNode, nullptr);
  observers->SetAndObserveObject(&this->Internals->ColorNode, nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  vtkInternals& d = *this->Internals;
  os << indent << "VolumeNode: " << d.VolumeNode << "\n";
  os << indent << "ColorNode: " << d.ColorNode << "\n";
  os << indent << "SliceNode: " << d.SliceNode.GetPointer() << "\n";
  os << indent << "IsLabelLayer: " << d.IsLabelLayer << "\n";
  os << indent << "Reslice: " << d.Reslice.GetPointer() << "\n";
  os << indent << "LookupTable: " << d.LookupTable.GetPointer() << "\n";
  os << indent << "ImageDataConnection: " << d.Output << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::SetVolumeNode(vtkKivoVolumeNode* volumeNode)
{
  vtkInternals& d = *this->Internals;
  if (volumeNode == d.VolumeNode)
  {
    return;
  }
  // Besides its own modification, the volume reports changes of its image, transform and display
  // through these events, which is how they reach ProcessKivoNodesEvents().
  vtkNew<vtkIntArray> events;
  events->InsertNextValue(vtkCommand::ModifiedEvent);
  events->InsertNextValue(vtkKivoVolumeNode::ImageDataModifiedEvent);
  events->InsertNextValue(vtkKivoTransformableNode::TransformModifiedEvent);
  events->InsertNextValue(vtkKivoDisplayableNode::DisplayModifiedEvent);
  this->GetKivoNodesObserverManager()->SetAndObserveObjectEvents(&d.VolumeNode, volumeNode, events);
  this->UpdateLayer();
}

//----------------------------------------------------------------------------
vtkKivoVolumeNode* vtkKivoSliceLayerLogic::GetVolumeNode()
{
  return this->Internals->Volume();
}

//----------------------------------------------------------------------------
vtkKivoVolumeDisplayNode* vtkKivoSliceLayerLogic::GetVolumeDisplayNode()
{
  vtkKivoVolumeNode* volume = this->Internals->Volume();
  return volume ? volume->GetVolumeDisplayNode() : nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::SetSliceNode(vtkKivoSliceNode* sliceNode)
{
  if (sliceNode == this->Internals->SliceNode)
  {
    return;
  }
  this->Internals->SliceNode = sliceNode;
  // The lookup table and the choice of output port do not depend on the slice node, so the display
  // part is not run again.
  this->UpdateTransforms();
  this->Modified();
}

//----------------------------------------------------------------------------
vtkKivoSliceNode* vtkKivoSliceLayerLogic::GetSliceNode()
{
  return this->Internals->SliceNode;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::SetIsLabelLayer(bool isLabelLayer)
{
  if (isLabelLayer == this->Internals->IsLabelLayer)
  {
    return;
  }
  this->Internals->IsLabelLayer = isLabelLayer;
  // The flag affects both halves of the update: interpolation, colours and output port in
  // UpdateDisplay(), and the slab in UpdateTransforms().
  this->UpdateLayer();
}

//----------------------------------------------------------------------------
bool vtkKivoSliceLayerLogic::GetIsLabelLayer()
{
  return this->Internals->IsLabelLayer;
}

//----------------------------------------------------------------------------
vtkImageReslice* vtkKivoSliceLayerLogic::GetReslice()
{
  return this->Internals->Reslice;
}

//----------------------------------------------------------------------------
vtkLookupTable* vtkKivoSliceLayerLogic::GetLookupTable()
{
  return this->Internals->LookupTable;
}

//----------------------------------------------------------------------------
vtkAlgorithmOutput* vtkKivoSliceLayerLogic::GetImageDataConnection()
{
  // The port can change with each update of the display, for example when the label flag changes,
  // so a caller should fetch it again after the logic is modified.
  return this->Internals->Output;
}

//----------------------------------------------------------------------------
vtkAlgorithmOutput* vtkKivoSliceLayerLogic::GetUnstenciledImageDataConnection()
{
  // Thresholding is included here, but pixels outside the volume are not cleared. For a label
  // layer this is the same port as the main output.
  return this->Internals->Unstenciled;
}

//----------------------------------------------------------------------------
vtkAlgorithmOutput* vtkKivoSliceLayerLogic::GetInsideVolumeStencilConnection()
{
  // Null for a label layer as well as without an image.
  return this->Internals->InsideVolume;
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                                    void* callData)
{
  this->Superclass::ProcessKivoNodesEvents(caller, event, callData);
  vtkKivoScene* scene = this->GetKivoScene();
  if (scene && scene->IsBatchProcessing())
  {
    // The slice logic brings the layer up to date at the end of the batch.
    return;
  }
  this->UpdateLayer();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::UpdateLayer()
{
  this->UpdateDisplay();
  this->UpdateTransforms();
  // Modified() comes last so that observers find the ports and the reslice settings already up to
  // date.
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::UpdateColorNodeObservation()
{
  // The colour node is looked up again at each update, because the display node may have switched
  // to another one; without a display node the observation ends.
  vtkKivoVolumeDisplayNode* display = this->GetVolumeDisplayNode();
  vtkKivoColorNode* colorNode = display ? display->GetColorNode() : nullptr;
  this->GetKivoNodesObserverManager()->SetAndObserveObject(&this->Internals->ColorNode, colorNode);
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::UpdateDisplay()
{
  vtkInternals& d = *this->Internals;
  this->UpdateColorNodeObservation();
  vtkImageData* image = d.Image();
  // Cleared before the image test, so that the early return leaves no port of a former image
  // behind.
  d.Output = nullptr;
  d.Unstenciled = nullptr;
  d.InsideVolume = nullptr;
  if (!image)
  {
    if (d.Reslice->GetNumberOfInputConnections(0) > 0)
    {
      // Disconnecting lets the filter drop its hold on the former image.
      d.Reslice->RemoveAllInputConnections(0);
    }
    return;
  }
  // The input is replaced only when the image object differs; edits within the same image reach
  // the filter through its modification time.
  if (d.Reslice->GetInput() != image)
  {
    d.Reslice->SetInputData(image);
  }

  auto* scalarDisplay = vtkKivoScalarVolumeDisplayNode::SafeDownCast(this->GetVolumeDisplayNode());
  // Labels are never interpolated: a blend of labels 1 and 3 could show label 2, which is not
  // there. A display node that is not a scalar one also gets nearest neighbour sampling.
  const bool interpolate = !d.IsLabelLayer && scalarDisplay && scalarDisplay->GetInterpolate();
  d.Reslice->SetInterpolationMode(interpolate ? VTK_RESLICE_LINEAR : VTK_RESLICE_NEAREST);

  vtkLookupTable* table = d.LookupTable;
  FillLookupTable(table, vtkKivoColorNode::SafeDownCast(d.ColorNode));
  const int components = image->GetNumberOfScalarComponents();
  if (components == 3 || components == 4)
  {
    // Colour images show their own colours.
    table->SetVectorModeToRGBColors();
  }
  else
  {
    // Set explicitly because the table is reused and may still be in the colour mode of an earlier
    // image.
    table->SetVectorModeToComponent();
    table->SetVectorComponent(0);
  }
  const double transparent[4] = { 0.0, 0.0, 0.0, 0.0 };
  if (d.IsLabelLayer)
  {
    const vtkIdType count = table->GetNumberOfTableValues();
    // Label 0 is the background. The reslice filter also writes 0 outside the volume, so this one
    // entry clears both.
    table->SetTableValue(0, transparent[0], transparent[1], transparent[2], transparent[3]);
    // The range makes label and entry number agree: with 256 entries it is 0 to 255, and label 100
    // takes entry 100. The lower limit of 1 avoids an empty range for a table of one entry.
    table->SetRange(0.0, static_cast<double>(std::max<vtkIdType>(count - 1, 1)));
    // Labels beyond the table, such as 300 with 256 entries, become transparent instead of taking
    // the last entry's colour.
    table->SetBelowRangeColor(transparent);
    table->SetAboveRangeColor(transparent);
    table->UseBelowRangeColorOn();
    table->UseAboveRangeColorOn();
    d.Output = d.Colors->GetOutputPort();
    d.Unstenciled = d.Output;
    return;
  }

  // Undoes the label settings, since the same table serves both kinds of layer.
  table->UseBelowRangeColorOff();
  table->UseAboveRangeColorOff();
  double window = scalarDisplay ? scalarDisplay->GetWindow() : 256.0;
  const double level = scalarDisplay ? scalarDisplay->GetLevel() : 128.0;
  // A window of zero shows values at or above the level in the last colour.
  window = std::max(std::fabs(window), 1e-6);
  // A window of 200 at level 100 gives the range 0 to 200, and a window of -200 gives the same.
  // Values beyond the ends take the first or last colour.
  table->SetRange(level - window / 2.0, level + window / 2.0);

  if (scalarDisplay && scalarDisplay->GetApplyThreshold())
  {
    d.Threshold->ThresholdBetween(scalarDisplay->GetLowerThreshold(),
                                  scalarDisplay->GetUpperThreshold());
    d.Unstenciled = d.ThresholdMask->GetOutputPort();
  }
  else
  {
    d.Unstenciled = d.Colors->GetOutputPort();
  }
  // The stencil comes after the optional mask, so the final output has both effects while the
  // unstenciled port keeps only the mask.
  d.OutsideVolume->SetInputConnection(d.Unstenciled);
  d.InsideVolume = d.Reslice->GetStencilOutputPort();
  d.Output = d.OutsideVolume->GetOutputPort();
}

//----------------------------------------------------------------------------
void vtkKivoSliceLayerLogic::UpdateTransforms()
{
  vtkInternals& d = *this->Internals;
  vtkKivoSliceNode* sliceNode = d.SliceNode;
  vtkKivoVolumeNode* volume = d.Volume();
  vtkImageData* image = d.Image();
  // The reslice filter keeps its earlier extent and axes when something is missing.
  if (!sliceNode || !volume || !image)
  {
    return;
  }
  int extent[6];
  // Dimensions of 512 x 512 x 1 give the extent 0 to 511, 0 to 511, 0 to 0. Above the pixel limit
  // the extent is a single pixel, which avoids a huge allocation.
  vtkKivoSliceImageExtent(sliceNode, extent);
  d.Reslice->SetOutputExtent(extent);

  // Output pixel -> world (XYToRAS) -> the volume's own RAS -> IJK -> the image's own
  // coordinates, in which the reslice filter samples its input.
  vtkNew<vtkMatrix4x4> imageFromIJK;
  for (int axis = 0; axis < 3; ++axis)
  {
    // An index maps to index times spacing plus origin: with spacing 2 and origin 5, index 10 lies
    // at 25.
    imageFromIJK->SetElement(axis, axis, image->GetSpacing()[axis]);
    imageFromIJK->SetElement(axis, 3, image->GetOrigin()[axis]);
  }
  vtkNew<vtkMatrix4x4> ijkFromRAS;
  volume->GetRASToIJKMatrix(ijkFromRAS);
  vtkNew<vtkMatrix4x4> imageFromRAS;
  // The right-hand matrix applies first, so the product goes from RAS to IJK and then to image
  // coordinates.
  vtkMatrix4x4::Multiply4x4(imageFromIJK, ijkFromRAS, imageFromRAS);

  vtkKivoTransformNode* parent = volume->GetParentTransformNode();
  vtkNew<vtkMatrix4x4> axes;
  vtkSmartPointer<vtkGeneralTransform> nonLinear;
  if (!parent || parent->IsTransformToWorldLinear())
  {
    // Starts as identity, which is what a volume without a parent transform needs.
    vtkNew<vtkMatrix4x4> localFromWorld;
    if (parent)
    {
      parent->GetMatrixTransformFromWorld(localFromWorld);
    }
    vtkNew<vtkMatrix4x4> imageFromWorld;
    vtkMatrix4x4::Multiply4x4(imageFromRAS, localFromWorld, imageFromWorld);
    // In the linear case one matrix carries the whole chain from output pixel to image.
    vtkMatrix4x4::Multiply4x4(imageFromWorld, sliceNode->GetXYToRAS(), axes);
  }
  else
  {
    // A non-linear transform does not fit in a matrix. The axes then go from pixel to world only,
    // and the reslice transform, which the filter applies after the axes, does the rest.
    axes->DeepCopy(sliceNode->GetXYToRAS());
    nonLinear = vtkSmartPointer<vtkGeneralTransform>::New();
    // Post-multiplying applies the parts in the order they are added: world to local first, then
    // local to image.
    nonLinear->PostMultiply();
    vtkNew<vtkGeneralTransform> localFromWorld;
    parent->GetTransformFromWorld(localFromWorld);
    nonLinear->Concatenate(localFromWorld);
    nonLinear->Concatenate(imageFromRAS);
  }
  // The second test matters on the first run: the stored matrix is still identity, so identity
  // axes would look unchanged and never be given to the filter.
  if (!SameMatrix(axes, d.ResliceAxes) || !d.Reslice->GetResliceAxes())
  {
    d.ResliceAxes->DeepCopy(axes);
    d.Reslice->SetResliceAxes(d.ResliceAxes);
  }
  // Also entered when a transform is set but no longer needed; the null pointer then removes it
  // from the filter.
  if (nonLinear || d.ResliceTransform)
  {
    d.ResliceTransform = nonLinear;
    d.Reslice->SetResliceTransform(nonLinear);
  }

  // A slab combines slices one slice spacing apart around each output slice; more slices than
  // span the volume (a thickness read from a file may be anything) would only sample nothing.
  int slices = 1;
  if (!d.IsLabelLayer && sliceNode->GetSlabReconstructionEnabled())
  {
    // The depth of the field of view per output slice. A depth of 4 over 2 slices gives 2, and a
    // slab thickness of 10 then asks for 5 slices.
    const double spacing =
      sliceNode->GetFieldOfView()[2] / std::max(sliceNode->GetDimensions()[2], 1);
    const double wanted =
      spacing > 0.0 ? sliceNode->GetSlabReconstructionThickness() / spacing : 1.0;
    double diagonal = 0.0;
    for (int axis = 0; axis < 3; ++axis)
    {
      const double length = image->GetDimensions()[axis] * volume->GetSpacing()[axis];
      diagonal += length * length;
    }
    // For a volume of 100 x 100 x 100 with spacing 1 the diagonal is about 173.2, so a slice
    // spacing of 1 allows at most 175 slices.
    const double most = std::ceil(std::sqrt(diagonal) / std::max(spacing, 1e-6)) + 1.0;
    if (wanted >= 1.0)
    {
      // The cap of 1e6 keeps the rounded number within the range of int even when the slice
      // spacing is tiny.
      slices = static_cast<int>(std::lround(std::min(wanted, std::min(most, 1e6))));
    }
    d.Reslice->SetSlabMode(sliceNode->GetSlabReconstructionType());
  }
  // Set on every run, so that turning the slab off brings the filter back to one slice.
  d.Reslice->SetSlabNumberOfSlices(slices);
}
