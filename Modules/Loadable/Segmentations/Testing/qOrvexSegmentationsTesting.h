// What the tests of the segmentation reader, writer and their options editors share: a
// Segmentations logic on the running application's scene that records the arguments of each
// file load before it runs the real one, and a segmentation of three segments in two layers.

#ifndef qOrvexSegmentationsTesting_h
#define qOrvexSegmentationsTesting_h

#include "qOrvexCoreApplication.h"

#include "vtkOrvexSegmentationsModuleLogic.h"

#include <vtkKivoColorTableNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSegmentationDisplayNode.h>
#include <vtkKivoSegmentationNode.h>
#include <vtkOrientedImageData.h>
#include <vtkSegment.h>
#include <vtkSegmentation.h>

#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

/// The Segmentations logic, recording the arguments of each LoadSegmentationFromFile.
class qOrvexSegmentationsTestingLogic : public vtkOrvexSegmentationsModuleLogic
{
public:
  static qOrvexSegmentationsTestingLogic* New()
  {
    VTK_STANDARD_NEW_BODY(qOrvexSegmentationsTestingLogic);
  }
  vtkTypeMacro(qOrvexSegmentationsTestingLogic, vtkOrvexSegmentationsModuleLogic);

  struct Call
  {
    std::string FileName;
    bool AutoOpacities = false;
    std::string NodeName;
    vtkKivoColorTableNode* ColorTable = nullptr;
  };
  std::vector<Call> Calls;

  vtkKivoSegmentationNode* LoadSegmentationFromFile(
    const char* fileName, bool autoOpacities = true, const char* nodeName = nullptr,
    vtkKivoColorTableNode* colorTableNode = nullptr,
    vtkKivoMessageCollection* userMessages = nullptr) override
  {
    Call call;
    call.FileName = fileName ? fileName : "";
    call.AutoOpacities = autoOpacities;
    call.NodeName = nodeName ? nodeName : "";
    call.ColorTable = colorTableNode;
    this->Calls.push_back(call);
    return this->Superclass::LoadSegmentationFromFile(fileName, autoOpacities, nodeName,
                                                      colorTableNode, userMessages);
  }

protected:
  qOrvexSegmentationsTestingLogic() = default;
  ~qOrvexSegmentationsTestingLogic() override = default;
};

/// The logic on the running application's scene (which registers the segmentation classes).
class qOrvexSegmentationsTestingLogics
{
public:
  qOrvexSegmentationsTestingLogics()
  {
    this->Scene = qOrvexCoreApplication::application()->kivoScene();
    this->Logic->SetKivoScene(this->Scene);
  }
  ~qOrvexSegmentationsTestingLogics() { this->Logic->SetKivoScene(nullptr); }
  qOrvexSegmentationsTestingLogics(const qOrvexSegmentationsTestingLogics&) = delete;
  qOrvexSegmentationsTestingLogics& operator=(const qOrvexSegmentationsTestingLogics&) = delete;

  /// Empties the scene but for its singletons and forgets the recorded calls.
  void resetScene()
  {
    this->Scene->Clear(0);
    this->Logic->Calls.clear();
  }

  vtkKivoScene* Scene = nullptr;
  vtkNew<qOrvexSegmentationsTestingLogic> Logic;
};

/// An unsigned char layer of 10 x 8 x 6 voxels of 2 mm at (10, 20, 30), 0 everywhere.
inline vtkSmartPointer<vtkOrientedImageData> qOrvexSegmentationsTestingLayer()
{
  auto layer = vtkSmartPointer<vtkOrientedImageData>::New();
  layer->SetExtent(0, 9, 0, 7, 0, 5);
  layer->SetSpacing(2, 2, 2);
  layer->SetOrigin(10, 20, 30);
  layer->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  layer->GetPointData()->GetScalars()->Fill(0);
  return layer;
}

/// Sets the voxels i0..i1, j0..j1, k0..k1 of the layer to the value.
inline void qOrvexSegmentationsTestingFill(vtkOrientedImageData* layer, const int box[6], int value)
{
  for (int k = box[4]; k <= box[5]; ++k)
    for (int j = box[2]; j <= box[3]; ++j)
      for (int i = box[0]; i <= box[1]; ++i)
      {
        layer->SetScalarComponentFromDouble(i, j, k, 0, value);
      }
}

/// The segments of the test segmentation: ID, name, label value, layer (0 or 1), colour and the
/// voxel box they fill on the layer grid.
struct qOrvexSegmentationsTestingSegment
{
  const char* Id;
  const char* Name;
  int Label;
  int Layer;
  double Color[3];
  int Box[6];
};

inline std::vector<qOrvexSegmentationsTestingSegment> qOrvexSegmentationsTestingSegments()
{
  return { { "liver", "Leber Übergröße", 1, 0, { 0.8, 0.4, 0.2 }, { 1, 3, 1, 2, 1, 1 } },
           { "kidney_left", "Niere (links) ÄÖ", 2, 0, { 0.1, 0.7, 0.3 }, { 5, 7, 2, 5, 2, 3 } },
           { "tumour", "Tumör 腫瘍", 1, 1, { 0.9, 0.1, 0.1 }, { 2, 6, 2, 4, 1, 2 } } };
}

/// A segmentation node named "Abdomen" in the scene, holding the test segments (with a default
/// display node and no storage node); "liver" carries a status and a tag of its own.
inline vtkKivoSegmentationNode* qOrvexSegmentationsTestingAddSegmentation(vtkKivoScene* scene)
{
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Abdomen"));
  if (!node)
  {
    return nullptr;
  }
  node->CreateDefaultDisplayNodes();
  vtkSmartPointer<vtkOrientedImageData> layers[2] = { qOrvexSegmentationsTestingLayer(),
                                                      qOrvexSegmentationsTestingLayer() };
  for (const qOrvexSegmentationsTestingSegment& entry : qOrvexSegmentationsTestingSegments())
  {
    qOrvexSegmentationsTestingFill(layers[entry.Layer], entry.Box, entry.Label);
  }
  for (const qOrvexSegmentationsTestingSegment& entry : qOrvexSegmentationsTestingSegments())
  {
    vtkNew<vtkSegment> segment;
    segment->SetName(entry.Name);
    segment->SetColor(const_cast<double*>(entry.Color));
    segment->SetLabelValue(entry.Label);
    segment->AddRepresentation("Binary labelmap", layers[entry.Layer]);
    node->GetSegmentation()->AddSegment(segment, entry.Id);
  }
  vtkSegment* liver = node->GetSegmentation()->GetSegment("liver");
  vtkOrvexSegmentationsModuleLogic::SetSegmentStatus(liver,
                                                     vtkOrvexSegmentationsModuleLogic::Completed);
  liver->SetTag("Origin", "hand|drawn: 100%");
  return node;
}

/// The voxels a segment fills, as world (RAS) positions of voxel centres rounded to 0.1 mm, in
/// a sorted list; empty when the segment has no labelmap.
inline QStringList qOrvexSegmentationsTestingVoxels(vtkKivoSegmentationNode* node,
                                                    const std::string& segmentId)
{
  vtkNew<vtkOrientedImageData> voxels;
  QStringList positions;
  if (!node || !node->GetBinaryLabelmapRepresentation(segmentId, voxels) || voxels->IsEmpty())
  {
    return positions;
  }
  vtkNew<vtkMatrix4x4> imageToWorld;
  voxels->GetImageToWorldMatrix(imageToWorld);
  int* e = voxels->GetExtent();
  for (int k = e[4]; k <= e[5]; ++k)
    for (int j = e[2]; j <= e[3]; ++j)
      for (int i = e[0]; i <= e[1]; ++i)
      {
        if (voxels->GetScalarComponentAsDouble(i, j, k, 0) == 0)
        {
          continue;
        }
        double ijk[4] = { double(i), double(j), double(k), 1.0 };
        double world[4];
        imageToWorld->MultiplyPoint(ijk, world);
        positions << QString("%1 %2 %3")
                       .arg(world[0], 0, 'f', 1)
                       .arg(world[1], 0, 'f', 1)
                       .arg(world[2], 0, 'f', 1);
      }
  positions.sort();
  return positions;
}

#endif
