// A small segmentation the tests of the segmentation node services and of the Segmentations
// logic share: segments "A" (label 1, x 0..2) and "B" (label 2, x 3..5) in one layer, "C"
// (label 1, x 5..7) in a second layer, on a 10 x 10 x 10 grid of 1 mm voxels at the origin.
// Every segment fills whole planes of constant x.

#ifndef vtkKivoSegmentationTesting_h
#define vtkKivoSegmentationTesting_h

#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include <QString>
#include <QStringList>

/// An unsigned char image on the test grid with the extent, 0 everywhere.
inline vtkSmartPointer<vtkOrientedImageData> vtkKivoSegmentationTestingImage(int x0, int x1,
                                                                             int size = 10)
{
  auto image = vtkSmartPointer<vtkOrientedImageData>::New();
  image->SetExtent(x0, x1, 0, size - 1, 0, size - 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  image->GetPointData()->GetScalars()->Fill(0);
  return image;
}

/// Sets planes x0..x1 (within the image) to the value.
inline void vtkKivoSegmentationTestingFill(vtkImageData* image, int x0, int x1, double value)
{
  int* e = image->GetExtent();
  for (int k = e[4]; k <= e[5]; ++k)
    for (int j = e[2]; j <= e[3]; ++j)
      for (int i = std::max(x0, e[0]); i <= std::min(x1, e[1]); ++i)
      {
        image->SetScalarComponentFromDouble(i, j, k, 0, value);
      }
}

/// The x planes a segment fills, as "0,1,2"; a plane it only partly fills is written "5?".
inline QString vtkKivoSegmentationTestingPlanes(vtkKivoSegmentationNode* node,
                                                const std::string& segmentId)
{
  vtkNew<vtkOrientedImageData> voxels;
  if (!node->GetBinaryLabelmapRepresentation(segmentId, voxels))
  {
    return "no labelmap";
  }
  QStringList planes;
  int* e = voxels->GetExtent();
  for (int i = e[0]; i <= e[1]; ++i)
  {
    int count = 0;
    for (int k = e[4]; k <= e[5]; ++k)
      for (int j = e[2]; j <= e[3]; ++j)
      {
        count += voxels->GetScalarComponentAsDouble(i, j, k, 0) != 0 ? 1 : 0;
      }
    if (count == (e[3] - e[2] + 1) * (e[5] - e[4] + 1))
    {
      planes << QString::number(i);
    }
    else if (count > 0)
    {
      planes << QString::number(i) + "?";
    }
  }
  return planes.join(",");
}

/// A scene with a segmentation node holding A, B and C, and its display node.
struct vtkKivoSegmentationTestingScene
{
  vtkKivoSegmentationTestingScene()
  {
    vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
    this->Node = vtkKivoSegmentationNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Organs"));
    this->Node->CreateDefaultDisplayNodes();
    this->Display = vtkKivoSegmentationDisplayNode::SafeDownCast(this->Node->GetDisplayNode());
    vtkSegmentation* segmentation = this->Node->GetSegmentation();

    auto shared = vtkKivoSegmentationTestingImage(0, 9);
    vtkKivoSegmentationTestingFill(shared, 0, 2, 1);
    vtkKivoSegmentationTestingFill(shared, 3, 5, 2);
    auto own = vtkKivoSegmentationTestingImage(4, 8);
    vtkKivoSegmentationTestingFill(own, 5, 7, 1);
    const struct
    {
      const char* Id;
      int Label;
      vtkOrientedImageData* Layer;
      double Color[3];
    } segments[] = { { "A", 1, shared, { 1, 0, 0 } },
                     { "B", 2, shared, { 0, 1, 0 } },
                     { "C", 1, own, { 0, 0, 1 } } };
    for (const auto& entry : segments)
    {
      vtkNew<vtkSegment> segment;
      segment->SetName((std::string("Segment ") + entry.Id).c_str());
      segment->SetColor(const_cast<double*>(entry.Color));
      segment->SetLabelValue(entry.Label);
      segment->AddRepresentation("Binary labelmap", entry.Layer);
      segmentation->AddSegment(segment, entry.Id);
    }
  }

  vtkNew<vtkKivoScene> Scene;
  vtkKivoSegmentationNode* Node = nullptr;
  vtkKivoSegmentationDisplayNode* Display = nullptr;
};

#endif
