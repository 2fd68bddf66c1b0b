/*
 * Turns polygons given in slice view pixels into label voxels, merges them into an existing
 * labelmap, and computes voxel-to-world matrices for volumes and segmentation images.
 * createMaskImageFromPolyData rasterises a polygon into a mask placed in world space,
 * appendPolyMask moves that mask into the segmentation's coordinates, and appendImage merges it
 * into the target by a voxel-wise maximum. The target is changed in place and keeps its axes and
 * scalar type. Parent transforms are applied only when linear; otherwise an error is logged and
 * the work goes on without them. The options and update hooks have no effect at this level.
 */
#include "qOrvexSegmentEditorAbstractLabelEffect.h"
#include "qOrvexSegmentEditorAbstractLabelEffect_p.h"

#include "qKivoSliceWidget.h"

#include "vtkImageFillROI.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoVolumeNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"

#include <vtkDataArray.h>
#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkImageMathematics.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <QDebug>

namespace
{
/// \a matrix := (the node's linear transform to world) x \a matrix; unchanged without transform
/// node, and with a non-linear one after the message of \a signature.
void ApplyLinearTransformToWorld(vtkKivoTransformNode* transformNode, vtkMatrix4x4* matrix,
                                 const char* signature)
{
  if (!transformNode)
  {
    return;
  }
  if (!transformNode->IsTransformToWorldLinear())
  {
    qCritical().noquote().nospace()
      << signature << ": Parent transform is non-linear, which cannot be handled! Skipping.";
    return;
  }
  vtkNew<vtkMatrix4x4> toWorld;
  transformNode->GetMatrixTransformToWorld(toWorld);
  vtkNew<vtkMatrix4x4> product;
  // The transform stands on the left because it acts after the matrix. With a spacing of 2 and a
  // parent shift of +5, index 10 gives 10 * 2 + 5 = 25; swapped factors would give (10 + 5) * 2 =
  // 30.
  vtkMatrix4x4::Multiply4x4(toWorld, matrix, product);
  matrix->DeepCopy(product);
}
} // namespace

//-----------------------------------------------------------------------------
// qOrvexSegmentEditorAbstractLabelEffectPrivate

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractLabelEffectPrivate::qOrvexSegmentEditorAbstractLabelEffectPrivate(
  qOrvexSegmentEditorAbstractLabelEffect& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractLabelEffectPrivate::~qOrvexSegmentEditorAbstractLabelEffectPrivate() =
  default;

//-----------------------------------------------------------------------------
// qOrvexSegmentEditorAbstractLabelEffect

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractLabelEffect::qOrvexSegmentEditorAbstractLabelEffect(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSegmentEditorAbstractLabelEffectPrivate(*this))
{
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractLabelEffect::~qOrvexSegmentEditorAbstractLabelEffect() = default;

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::setupOptionsFrame() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::setKivoDefaults() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::referenceGeometryChanged() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::sourceVolumeNodeChanged() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::updateGUIFromKivo()
{
  // No options of its own to refresh, active or not.
  if (!this->active())
  {
    return;
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::updateKivoFromGUI() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::createMaskImageFromPolyData(
  vtkPolyData* polyData, vtkOrientedImageData* outputMask, qKivoSliceWidget* sliceWidget)
{
  // Both error returns leave outputMask as it came, so a caller passing a new image can recognise
  // failure by finding it still empty, as appendPolyMask does.
  if (!polyData || !polyData->GetPoints() || !outputMask)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid inputs!";
    return;
  }
  vtkKivoSliceNode* sliceNode = vtkKivoSliceNode::SafeDownCast(viewNode(sliceWidget));
  if (!sliceNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get slice node!";
    return;
  }

  vtkNew<vtkMatrix4x4> maskToWorld;
  maskToWorld->DeepCopy(sliceNode->GetXYToRAS());

  // Points may have moved since the bounds were last computed.
  polyData->GetPoints()->Modified();
  double bounds[6];
  polyData->GetBounds(bounds);

  // One pixel of margin below and left; the mask's first voxel is XY (x0, y0).
  const double x0 = bounds[0] - 1.0;
  const double y0 = bounds[2] - 1.0;
  double cornerXyz[3] = { x0, y0, 0.0 };
  double cornerRas[3];
  xyzToRas(cornerXyz, cornerRas, sliceWidget);
  // Only the translation column is replaced. The mask shares the view's pixel axes, but its index
  // (0, 0, 0) has to land on the RAS position of XY (x0, y0, 0), not on that of the view's pixel
  // (0, 0).
  for (int row = 0; row < 3; ++row)
  {
    maskToWorld->SetElement(row, 3, cornerRas[row]);
  }

  vtkNew<vtkImageData> blank;
  // Points from x = 10 to 50 give x0 = 9 and 41 + 32 = 73 columns. Shifted by x0, the polygon
  // spans columns 1 to 41, leaving 42 to 72 free. The cast drops fractions, which the spare
  // columns absorb.
  blank->SetDimensions(static_cast<int>(bounds[1] - x0) + 32, static_cast<int>(bounds[3] - y0) + 32,
                       1);
  blank->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  // AllocateScalars leaves the memory uninitialised, and voxels outside the polygon have to be 0.
  blank->GetPointData()->GetScalars()->Fill(0);

  vtkNew<vtkTransform> toMaskIndex;
  // Uses the same offset as the corner in maskToWorld; if the two differed, the mask would be
  // displaced in the world. The shifted points go into a new object, so the caller's poly data
  // keeps its coordinates.
  toMaskIndex->Translate(-x0, -y0, 0.0);
  vtkNew<vtkPoints> shiftedPoints;
  toMaskIndex->TransformPoints(polyData->GetPoints(), shiftedPoints);

  vtkNew<vtkImageFillROI> fill;
  fill->SetInputData(blank);
  fill->SetValue(1);
  fill->SetShapeToPolygon();
  fill->SetPoints(shiftedPoints);
  fill->Update();

  outputMask->DeepCopy(fill->GetOutput());
  // Has to follow the copy, since DeepCopy also brings the plain image's origin and spacing.
  outputMask->SetGeometryFromImageToWorldMatrix(maskToWorld);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::appendImage(vtkOrientedImageData* inputImage,
                                                         vtkOrientedImageData* appendedImage)
{
  if (!inputImage || !appendedImage)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid inputs!";
    return;
  }
  if (inputImage->IsEmpty() || appendedImage->IsEmpty())
  {
    // Nothing of the appended image can land in the input's extent.
    return;
  }

  vtkNew<vtkOrientedImageData> resampled;
  // The maximum compares voxels by index, so the appended image must first be brought onto the
  // input's grid. On failure the input stays untouched and nothing is logged here.
  if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
        appendedImage, inputImage, resampled, false, false, nullptr, 0))
  {
    return;
  }
  // The maximum needs both images in one scalar type; the input's is kept.
  vtkNew<vtkImageCast> cast;
  cast->SetInputData(resampled);
  cast->SetOutputScalarType(inputImage->GetScalarType());

  vtkNew<vtkImageMathematics> maximum;
  // The larger value wins in each voxel: 0 and 1 give 1, 3 and 1 stay 3. Appending can therefore
  // add labels but not erase them, and appending the same image again changes nothing.
  maximum->SetOperationToMax();
  maximum->SetInput1Data(inputImage);
  maximum->SetInputConnection(1, cast->GetOutputPort());
  maximum->Update();

  vtkNew<vtkMatrix4x4> inputGeometry;
  // Read before the DeepCopy below, which overwrites the input's geometry.
  inputImage->GetImageToWorldMatrix(inputGeometry);
  inputImage->DeepCopy(maximum->GetOutput());
  // The filter's output is a plain image; the input keeps its axes.
  inputImage->SetImageToWorldMatrix(inputGeometry);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::appendPolyMask(
  vtkOrientedImageData* input, vtkPolyData* polyData, qKivoSliceWidget* sliceWidget,
  vtkKivoSegmentationNode* segmentationNode)
{
  vtkNew<vtkOrientedImageData> mask;
  createMaskImageFromPolyData(polyData, mask, sliceWidget);
  if (mask->IsEmpty())
  {
    // Reported by the rasterisation.
    return;
  }

  vtkKivoTransformNode* parentTransform =
    segmentationNode ? segmentationNode->GetParentTransformNode() : nullptr;
  if (parentTransform)
  {
    if (parentTransform->IsTransformToWorldLinear())
    {
      vtkNew<vtkMatrix4x4> worldToSegmentation;
      parentTransform->GetMatrixTransformFromWorld(worldToSegmentation);
      vtkNew<vtkMatrix4x4> maskToWorld;
      mask->GetImageToWorldMatrix(maskToWorld);
      vtkNew<vtkMatrix4x4> maskToSegmentation;
      // Read from right to left: mask index to world, then world to segmentation. With a
      // segmentation shifted by -4 along x, a voxel at world x = 6 gets 10. Only the matrix
      // changes, not the voxels.
      vtkMatrix4x4::Multiply4x4(worldToSegmentation, maskToWorld, maskToSegmentation);
      mask->SetImageToWorldMatrix(maskToSegmentation);
    }
    else
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Parent transform is non-linear, which cannot be handled! Skipping.";
    }
  }

  appendImage(input, mask);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::imageToWorldMatrix(vtkKivoVolumeNode* node,
                                                                vtkMatrix4x4* ijkToRas)
{
  if (!node || !ijkToRas)
  {
    return;
  }
  // Overwrites ijkToRas with the volume's own matrix, so it must come before the parent transform
  // is multiplied in.
  node->GetIJKToRASMatrix(ijkToRas);
  ApplyLinearTransformToWorld(node->GetParentTransformNode(), ijkToRas, Q_FUNC_INFO);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffect::imageToWorldMatrix(vtkOrientedImageData* image,
                                                                vtkKivoSegmentationNode* node,
                                                                vtkMatrix4x4* ijkToRas)
{
  // A null argument leaves ijkToRas unwritten without a message. The node is required because the
  // image's matrix ends in the segmentation's coordinates and only the node knows the parent
  // transform; a node without one is fine.
  if (!image || !node || !ijkToRas)
  {
    return;
  }
  image->GetImageToWorldMatrix(ijkToRas);
  ApplyLinearTransformToWorld(node->GetParentTransformNode(), ijkToRas, Q_FUNC_INFO);
}

#include "moc_qOrvexSegmentEditorAbstractLabelEffect.cpp"
#include "moc_qOrvexSegmentEditorAbstractLabelEffect_p.cpp"
