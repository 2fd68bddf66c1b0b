// The slice logic's way of showing slices, for the slice rendering benchmark: the volume in a
// scene, a slice node and its slice logic, and the widget kit's slice view showing the logic's
// image one pixel per device pixel.

#ifndef vtkKivoSliceLogicBenchmarkMode_h
#define vtkKivoSliceLogicBenchmarkMode_h

#include "vtkKivoSliceRenderBenchmark.h"

#include "ctkVTKSliceView.h"
#include "vtkKivoColorLogic.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"

/// The scene of a benchmark view: the colour tables, the volume in 1 to 3 layers (background;
/// then a foreground at half opacity; then a label map) with the same window/level, and an
/// axial slice node named Red. The IDs of the layer volumes, background first; empty when a
/// display node is missing.
inline std::vector<std::string> vtkKivoSliceBenchmarkScene(
  vtkKivoScene* scene, vtkKivoColorLogic* colors, vtkKivoSliceNode* sliceNode, vtkImageData* volume,
  const vtkKivoSliceBenchmarkSettings& settings)
{
  colors->SetKivoScene(scene);
  const char* names[3] = { "Background", "Foreground", "Labels" };
  std::vector<std::string> ids;
  for (int layer = 0; layer < settings.Layers; ++layer)
  {
    vtkSmartPointer<vtkKivoScalarVolumeNode> node;
    if (layer == 2)
    {
      node = vtkSmartPointer<vtkKivoLabelMapVolumeNode>::New();
    }
    else
    {
      node = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
    }
    node->SetName(names[layer]);
    node->SetAndObserveImageData(volume);
    scene->AddNode(node);
    node->CreateDefaultDisplayNodes();
    auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(node->GetDisplayNode());
    if (!display)
    {
      return {};
    }
    display->SetWindowLevel(1000.0, 500.0);
    ids.push_back(node->GetID());
  }
  sliceNode->SetLayoutName("Red");
  sliceNode->SetOrientationToDefault();
  scene->AddNode(sliceNode);
  return ids;
}

/// Names the layer volumes in the composite node, the foreground at half opacity.
inline void vtkKivoSliceBenchmarkShowLayers(vtkKivoSliceCompositeNode* composite,
                                            const std::vector<std::string>& ids)
{
  composite->SetBackgroundVolumeID(ids[0].c_str());
  composite->SetForegroundVolumeID(ids.size() > 1 ? ids[1].c_str() : nullptr);
  composite->SetForegroundOpacity(0.5);
  composite->SetLabelVolumeID(ids.size() > 2 ? ids[2].c_str() : nullptr);
}

/// The slice logic of an axial view showing the volume in 1 to 3 layers (background; then a
/// foreground at half opacity; then a label map), in a ctkVTKSliceView.
class vtkKivoSliceLogicBenchmarkMode : public vtkKivoSliceBenchmarkMode
{
public:
  bool SetUp(vtkImageData* volume, const vtkKivoSliceBenchmarkSettings& settings) override
  {
    const std::vector<std::string> ids =
      vtkKivoSliceBenchmarkScene(this->Scene, this->Colors, this->SliceNode, volume, settings);
    if (ids.empty())
    {
      return false;
    }
    this->Logic->SetKivoScene(this->Scene);
    this->Logic->SetSliceNode(this->SliceNode);
    vtkKivoSliceBenchmarkShowLayers(this->Logic->GetSliceCompositeNode(), ids);

    this->View.resize(settings.ViewSize, settings.ViewSize);
    this->View.show();
    vtkKivoSliceBenchmarkSettle();
    const int* pixels = this->View.renderWindow()->GetSize();
    this->Logic->ResizeSliceNode(pixels[0], pixels[1]);
    this->Logic->FitSliceToAll();
    this->View.setImageDataConnection(this->Logic->GetImageDataConnection());
    this->ShowSlice(0.0);
    return pixels[0] == settings.ViewSize && pixels[1] == settings.ViewSize;
  }

  void ShowSlice(double offset) override
  {
    this->Logic->SetSliceOffset(offset);
    this->View.forceRender();
    this->View.renderWindow()->WaitForCompletion();
  }

  std::string Description() override { return "slice logic + ctkVTKSliceView"; }
  QVTKOpenGLNativeWidget* RenderWidget() override { return this->View.VTKWidget(); }

private:
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoSliceNode> SliceNode;
  vtkNew<vtkKivoSliceLogic> Logic;
  ctkVTKSliceView View;
};

#endif
