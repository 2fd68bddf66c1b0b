// One paint stroke applied to a 512^3 unsigned-char segmentation of two segments in two layers
// with overwriting of all segments: a 10 mm disc brush at 60 points across one slice, applied
// through paintApply (the editor's modifier reset, stamping, the write into the segment and out
// of the other one). Baseline: the same 60 discs stamped into a plain 512^3 vtkImageData with
// vtkPolyDataToImageStencil and vtkImageStencil. Alternating rounds after a
// warm-up; prints the medians and their ratio.

#include "qOrvexSegmentEditorPaintEffect.h"
#include "qOrvexSegmentEditorPaintEffect_p.h"
#include "qOrvexSegmentEditorTestingEditor.h"

#include "qKivoSliceWidget.h"

#include "vtkKivoColorLogic.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include <vtkCylinderSource.h>
#include <vtkImageData.h>
#include <vtkImageStencil.h>
#include <vtkImageStencilData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataToImageStencil.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
const int Size = 512;
const int Points = 60;
const double Diameter = 10.0;
const int Rounds = 7;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// The paint effect with its private object reachable.
class Paint : public qOrvexSegmentEditorPaintEffect
{
public:
  qOrvexSegmentEditorPaintEffectPrivate* d() { return this->d_func(); }
};

/// The stroke: 60 points 2 mm apart (a fifth of the diameter) across slice 256.
void strokePoints(vtkPoints* points)
{
  points->Reset();
  for (int i = 0; i < Points; ++i)
  {
    points->InsertNextPoint(140.0 + 2.0 * i, 256.0, 256.0);
  }
  points->Modified();
}

vtkSmartPointer<vtkOrientedImageData> layer(vtkOrientedImageData* geometry, int value)
{
  auto image = vtkSmartPointer<vtkOrientedImageData>::New();
  image->SetExtent(geometry->GetExtent());
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  vtkOrientedImageDataResample::FillImage(image, 0);
  // A block around the stroke's slice, so that the stroke takes voxels from it.
  const int block[6] = { 100, 400, 200, 300, 250, 262 };
  vtkOrientedImageDataResample::FillImage(image, value, block);
  return image;
}

/// Voxels of the stroke slice that are set, as a check that both paths painted.
long paintedVoxels(vtkImageData* image, int slice, double value)
{
  long count = 0;
  for (int j = 0; j < Size; ++j)
    for (int i = 0; i < Size; ++i)
      count += image->GetScalarComponentAsDouble(i, j, slice, 0) == value ? 1 : 0;
  return count;
}
} // namespace

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoColorLogic> colors;
  colors->SetKivoScene(scene);
  scene->AddNewNodeByClass("vtkKivoSelectionNode");
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);

  // Red, axial, slices 1 mm apart: the brush is a disc one voxel thick.
  vtkNew<vtkKivoSliceNode> sliceNode;
  sliceNode->SetLayoutName("Red");
  sliceNode->SetOrientationToDefault();
  sliceNode->SetSliceSpacingModeToPrescribed();
  sliceNode->SetPrescribedSliceSpacing(1.0, 1.0, 1.0);
  scene->AddNode(sliceNode);
  qKivoSliceWidget sliceWidget;
  sliceWidget.setKivoScene(scene);
  sliceWidget.setKivoSliceNode(sliceNode);

  vtkNew<vtkOrientedImageData> geometry;
  geometry->SetDimensions(Size, Size, Size);
  auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Large"));
  segmentationNode->CreateDefaultDisplayNodes();
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  segmentation->SetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName(),
    vtkSegmentationConverter::SerializeImageGeometry(geometry));
  const char* ids[2] = { "Painted", "Other" };
  for (int i = 0; i < 2; ++i)
  {
    vtkNew<vtkSegment> segment;
    segment->SetName(ids[i]);
    segment->SetLabelValue(1);
    segment->AddRepresentation("Binary labelmap", layer(geometry, i == 1 ? 1 : 0));
    segmentation->AddSegment(segment, ids[i]);
  }
  if (segmentation->GetNumberOfLayers() != 2)
  {
    std::fprintf(stderr, "expected 2 layers\n");
    return 1;
  }

  auto* editorNode =
    vtkKivoSegmentEditorNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoSegmentEditorNode"));
  editorNode->SetAndObserveSegmentationNode(segmentationNode);
  editorNode->SetSelectedSegmentID("Painted");
  editorNode->SetOverwriteMode(vtkKivoSegmentEditorNode::OverwriteAllSegments);
  qOrvexSegmentEditorTestingEditor editor;
  editor.setParameterSetNode(editorNode);
  Paint effect;
  editor.setUpEffect(&effect);
  effect.setCommonParameter("BrushDiameterIsRelative", 0);
  effect.setCommonParameter("BrushAbsoluteDiameter", Diameter);
  effect.d()->updateBrushModel(&sliceWidget, nullptr);

  auto ourPath = [&]()
  {
    strokePoints(effect.d()->strokePoints);
    QElapsedTimer timer;
    timer.start();
    effect.paintApply(&sliceWidget);
    return timer.nsecsElapsed() / 1e6;
  };

  // The baseline: the same disc (one slice thick, axis along S) rasterised at each point by
  // vtkPolyDataToImageStencil within the disc's box, the stencils united, and the plain image
  // stamped by vtkImageStencil. (One stencil of all discs together would not do: overlapping
  // closed surfaces cancel each other out in the rasterisation.)
  vtkNew<vtkImageData> plain;
  plain->SetDimensions(Size, Size, Size);
  plain->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  vtkOrientedImageDataResample::FillImage(plain, 0);
  vtkNew<vtkCylinderSource> disc;
  disc->SetRadius(0.5 * Diameter);
  disc->SetHeight(1.0);
  disc->SetResolution(32);
  vtkNew<vtkTransform> placement;
  vtkNew<vtkTransformPolyDataFilter> placer;
  placer->SetInputConnection(disc->GetOutputPort());
  placer->SetTransform(placement);
  vtkNew<vtkPolyDataToImageStencil> discStencil;
  discStencil->SetInputConnection(placer->GetOutputPort());
  discStencil->SetOutputOrigin(plain->GetOrigin());
  discStencil->SetOutputSpacing(plain->GetSpacing());
  vtkNew<vtkImageStencil> stamper;
  stamper->SetInputData(plain);
  stamper->ReverseStencilOn();
  stamper->SetBackgroundValue(1);
  vtkNew<vtkPoints> centres;
  strokePoints(centres);

  auto baseline = [&]()
  {
    QElapsedTimer timer;
    timer.start();
    vtkNew<vtkImageStencilData> stroke;
    stroke->SetExtent(plain->GetExtent());
    stroke->SetOrigin(plain->GetOrigin());
    stroke->SetSpacing(plain->GetSpacing());
    stroke->AllocateExtents();
    const int margin = static_cast<int>(Diameter);
    for (vtkIdType i = 0; i < centres->GetNumberOfPoints(); ++i)
    {
      const double* centre = centres->GetPoint(i);
      placement->Identity();
      placement->Translate(centre);
      placement->RotateX(90.0);
      const int c[3] = { int(centre[0]), int(centre[1]), int(centre[2]) };
      discStencil->SetOutputWholeExtent(c[0] - margin, c[0] + margin, c[1] - margin, c[1] + margin,
                                        c[2] - 1, c[2] + 1);
      discStencil->Update();
      stroke->Add(discStencil->GetOutput());
    }
    stamper->SetStencilData(stroke);
    stamper->Update();
    return timer.nsecsElapsed() / 1e6;
  };

  ourPath();
  baseline();
  std::vector<double> ours;
  std::vector<double> plainTimes;
  for (int round = 0; round < Rounds; ++round)
  {
    ours.push_back(ourPath());
    plainTimes.push_back(baseline());
  }

  vtkNew<vtkOrientedImageData> painted;
  segmentationNode->GetBinaryLabelmapRepresentation("Painted", painted);
  vtkNew<vtkOrientedImageData> other;
  segmentationNode->GetBinaryLabelmapRepresentation("Other", other);
  const long ourVoxels = paintedVoxels(painted, 256, 1);
  const long plainVoxels = paintedVoxels(stamper->GetOutput(), 256, 1);
  std::printf("stroke voxels: segment %ld, plain %ld; other segment keeps %ld on the slice; "
              "undo states %d\n",
              ourVoxels, plainVoxels, paintedVoxels(other, 256, 1), editor.SavedStates);
  const double ourMedian = median(ours);
  const double plainMedian = median(plainTimes);
  std::printf("paintApply of a %d-point stroke on %d^3: median %.2f ms; vtkImageStencil of "
              "the same discs: median %.2f ms; ratio %.2f\n",
              Points, Size, ourMedian, plainMedian, ourMedian / plainMedian);
  return 0;
}
