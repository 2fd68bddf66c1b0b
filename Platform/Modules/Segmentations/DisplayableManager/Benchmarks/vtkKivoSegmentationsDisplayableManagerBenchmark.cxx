// A segmentation of 20 segments in two layers drawn over a volume in a slice view by the
// segmentations displayable manager while the slice steps through a 256^3 volume, against a
// bare pipeline in a plain Qt + VTK window: vtkImageReslice + image actor for the volume and
// vtkImageReslice + vtkImageMapToColors + image actor for each labelmap layer. Built with the
// tree, run by hand:
//   xvfb-run -a build-release/Benchmarks/bin/vtkKivoSegmentationsDisplayableManagerBenchmark

#include "vtkKivoSliceRenderBenchmark.h"

#include "ctkVTKSliceView.h"
#include "vtkKivoColorLogic.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoLightBoxRendererManagerProxy.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSegmentationsDisplayableManager2D.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkLightBoxRendererManager.h"
#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkImageMapToColors.h>
#include <vtkLookupTable.h>
#include <vtkObjectFactory.h>
#include <vtkWeakPointer.h>

namespace
{
// Shared by both modes. Labels run from 1 to this number within each layer, and 0 is background.
const int SegmentsPerLayer = 10;

/// Label of a voxel in a layer: ten bands across x (layer 0, front half) or y (layer 1,
/// left half), so that both layers show in every axial slice.
int LabelAt(int layer, int i, int j, int size)
{
  // The added 1 keeps the last voxel within the last band. For a size of 256 a band is 26 wide, so
  // i = 255 gives 1 + 255 / 26 = 10; with 25 it would give label 11, which no segment has.
  const int band = size / SegmentsPerLayer + 1;
  if (layer == 0)
  {
    return j < size / 2 ? 1 + i / band : 0;
  }
  return i < size / 2 ? 1 + j / band : 0;
}

// Builds one labelmap. The label does not depend on k, so every axial slice shows the same pattern
// and costs much the same to colour.
vtkSmartPointer<vtkOrientedImageData> Layer(int layer, int size)
{
  auto image = vtkSmartPointer<vtkOrientedImageData>::New();
  image->SetDimensions(size, size, size);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  // The pointer simply advances, which works because the loops follow the memory order, with x
  // fastest and z slowest.
  auto* voxel = static_cast<unsigned char*>(image->GetScalarPointer());
  for (int k = 0; k < size; ++k)
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i)
      {
        *voxel++ = static_cast<unsigned char>(LabelAt(layer, i, j, size));
      }
  return image;
}

double Hue(int segment, int component)
{
  const double colors[3][3] = { { 0.9, 0.3, 0.2 }, { 0.2, 0.8, 0.3 }, { 0.3, 0.4, 0.9 } };
  // The remainder picks one of three base colours and the factor varies its brightness, so
  // segments with the same base can be told apart. Segment 4 takes the second base at 0.76, giving
  // a green of 0.608.
  return colors[segment % 3][component] * (0.6 + 0.04 * segment);
}

// Lets the displayable managers ask for the renderers of the view's light box by number.
class LightBoxProxy : public vtkKivoLightBoxRendererManagerProxy
{
public:
  static LightBoxProxy* New() { VTK_STANDARD_NEW_BODY(LightBoxProxy); }
  vtkTypeMacro(LightBoxProxy, vtkKivoLightBoxRendererManagerProxy);
  vtkRenderer* GetRenderer(int id) override
  {
    return this->Manager ? this->Manager->GetRenderer(id) : nullptr;
  }
  // Weak, so the proxy does not keep the view's manager alive and returns null once it is gone.
  vtkWeakPointer<vtkLightBoxRendererManager> Manager;
};

/// The system's way: the slice logic shows the volume in a ctkVTKSliceView and the
/// segmentations displayable manager draws the segmentation over it.
class SegmentationsMode : public vtkKivoSliceBenchmarkMode
{
public:
  // Sets up the scene, the segmentation, the managers and the view, in that order. Fails when the
  // window did not get exactly the requested pixels or the segmentations manager is missing, since
  // the times would then not be comparable.
  bool SetUp(vtkImageData* volume, const vtkKivoSliceBenchmarkSettings& settings) override
  {
    this->Colors->SetKivoScene(this->Scene);
    // Comes before AddNewNodeByClass() below asks the scene for a segmentation node by class name.
    vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
    vtkNew<vtkKivoScalarVolumeNode> node;
    node->SetName("Background");
    node->SetAndObserveImageData(volume);
    this->Scene->AddNode(node);
    node->CreateDefaultDisplayNodes();
    // Window 1000 around level 500 maps 0 to 1000 onto the grey range, as the baseline does.
    vtkKivoScalarVolumeDisplayNode::SafeDownCast(node->GetDisplayNode())
      ->SetWindowLevel(1000.0, 500.0);
    this->SliceNode->SetLayoutName("Red");
    this->SliceNode->SetOrientationToDefault();
    this->Scene->AddNode(this->SliceNode);
    this->Logic->SetKivoScene(this->Scene);
    this->Logic->SetSliceNode(this->SliceNode);
    this->Logic->GetSliceCompositeNode()->SetBackgroundVolumeID(node->GetID());

    auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Segments"));
    segmentationNode->CreateDefaultDisplayNodes();
    for (int layer = 0; layer < 2; ++layer)
    {
      // One image serves all ten segments of the layer, and the label value tells them apart. That
      // is what makes 20 segments occupy two layers.
      vtkSmartPointer<vtkOrientedImageData> image = Layer(layer, settings.VolumeSize);
      for (int label = 1; label <= SegmentsPerLayer; ++label)
      {
        // Counts on through both layers: label 3 of layer 1 has index 1 * 10 + 3 - 1 = 12 and is
        // named "Segment 13".
        const int index = layer * SegmentsPerLayer + label - 1;
        vtkNew<vtkSegment> segment;
        segment->SetName(("Segment " + std::to_string(index + 1)).c_str());
        segment->SetColor(Hue(index, 0), Hue(index, 1), Hue(index, 2));
        segment->SetLabelValue(label);
        segment->AddRepresentation("Binary labelmap", image);
        segmentationNode->GetSegmentation()->AddSegment(segment);
      }
    }

    // As the Segmentations module does when it is loaded and set up.
    vtkOrvexSegmentationsModuleKivoDisplayableManager_AutoInit_Construct();
    vtkKivoSliceViewDisplayableManagerFactory* factory =
      vtkKivoSliceViewDisplayableManagerFactory::GetInstance();
    // The factory is a shared instance, so the name is registered only if that has not happened
    // yet.
    if (!factory->IsDisplayableManagerRegistered("vtkKivoSegmentationsDisplayableManager2D"))
    {
      factory->RegisterDisplayableManager("vtkKivoSegmentationsDisplayableManager2D");
    }
    // Take() adopts the reference that comes with the new group; a plain assignment would add
    // another and leak the group.
    this->Group =
      vtkSmartPointer<vtkKivoDisplayableManagerGroup>::Take(factory->InstantiateDisplayableManagers(
        this->View.lightBoxRendererManager()->GetRenderer(0)));
    this->Proxy->Manager = this->View.lightBoxRendererManager();
    this->Group->SetLightBoxRendererManagerProxy(this->Proxy);

    // The view is shown and left to settle before its size is read, because the window's real
    // pixel size is known only then.
    this->View.resize(settings.ViewSize, settings.ViewSize);
    this->View.show();
    vtkKivoSliceBenchmarkSettle();
    const int* pixels = this->View.renderWindow()->GetSize();
    // The slice gets its pixel size before it is fitted, so that the fit is made for the view's
    // real shape.
    this->Logic->ResizeSliceNode(pixels[0], pixels[1]);
    this->Logic->FitSliceToAll();
    this->View.setImageDataConnection(this->Logic->GetImageDataConnection());
    this->Group->SetKivoDisplayableNode(this->SliceNode);
    this->ShowSlice(0.0);
    return pixels[0] == settings.ViewSize && pixels[1] == settings.ViewSize &&
           this->Group->GetDisplayableManagerByClassName(
             "vtkKivoSegmentationsDisplayableManager2D");
  }

  void ShowSlice(double offset) override
  {
    this->Logic->SetSliceOffset(offset);
    this->View.forceRender();
    // Waits until the graphics work is done, so that a frame's time includes the drawing and not
    // just the issuing of commands. The baseline waits in the same way.
    this->View.renderWindow()->WaitForCompletion();
  }

  std::string Description() override
  {
    return "slice logic + ctkVTKSliceView + segmentations manager";
  }

  /// Saves what the view shows, for a reader to see that the segments are drawn.
  void Save(const QString& fileName)
  {
    this->View.forceRender();
    this->View.VTKWidget()->grabFramebuffer().save(fileName);
  }

private:
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoSliceNode> SliceNode;
  vtkNew<vtkKivoSliceLogic> Logic;
  ctkVTKSliceView View;
  // Declared after the view, so it is destroyed before it and the displayable managers go while
  // the view's renderers still exist.
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> Group;
  vtkNew<LightBoxProxy> Proxy;
};

/// The baseline: bare reslices of the volume and of both labelmap layers, the layers coloured by
/// a lookup table of the segments at opacity 0.5, in a plain Qt + VTK window.
class BareMode : public vtkKivoSliceBenchmarkMode
{
public:
  bool SetUp(vtkImageData* volume, const vtkKivoSliceBenchmarkSettings& settings) override
  {
    const double size = settings.VolumeSize;
    // Slice units per screen pixel: 256 voxels over 512 pixels give 0.5.
    const double pixel = size / settings.ViewSize;
    // Eleven entries over the range 0 to 10, so each label finds the entry of its own number.
    // Entry 0 is fully transparent and lets the volume show through the background.
    this->Table->SetNumberOfTableValues(SegmentsPerLayer + 1);
    this->Table->SetTableRange(0, SegmentsPerLayer);
    this->Table->SetTableValue(0, 0, 0, 0, 0);
    for (int label = 1; label <= SegmentsPerLayer; ++label)
    {
      this->Table->SetTableValue(label, Hue(label, 0), Hue(label, 1), Hue(label, 2), 0.5);
    }
    this->Table->Build();
    // Pass 0 is the volume; passes 1 and 2 are labelmap layers 0 and 1, hence the layer - 1 below.
    for (int layer = 0; layer < 3; ++layer)
    {
      vtkImageReslice* reslice = this->Reslices[layer];
      // The labelmap is a temporary that lives until the end of this statement; by then the
      // reslice holds its own reference.
      reslice->SetInputData(layer == 0 ? volume : Layer(layer - 1, settings.VolumeSize).Get());
      // All three reslices share one matrix, so a single change in ShowSlice() moves them
      // together.
      reslice->SetResliceAxes(this->Axes);
      // The labelmaps keep the default nearest neighbour mode. Blending labels 1 and 3 would
      // produce 2, which is another segment.
      if (layer == 0)
      {
        reslice->SetInterpolationModeToLinear();
      }
      reslice->SetOutputSpacing(pixel, pixel, 1.0);
      // Pixel centres start half a pixel inside the volume's edge, which lies at -0.5 for unit
      // spacing and a zero origin. With 0.5 per pixel they run from -0.25 to 255.25, covering
      // whole voxels on both sides.
      reslice->SetOutputOrigin(-0.5 + pixel / 2.0, -0.5 + pixel / 2.0, 0.0);
      reslice->SetOutputExtent(0, settings.ViewSize - 1, 0, settings.ViewSize - 1, 0, 0);
      vtkImageActor* actor = this->Actors[layer];
      if (layer == 0)
      {
        actor->GetMapper()->SetInputConnection(reslice->GetOutputPort());
        actor->GetProperty()->SetColorWindow(1000.0);
        actor->GetProperty()->SetColorLevel(500.0);
      }
      else
      {
        this->Colors[layer - 1]->SetLookupTable(this->Table);
        // RGBA keeps the alpha of the table, without which the layers would hide the volume.
        this->Colors[layer - 1]->SetOutputFormatToRGBA();
        this->Colors[layer - 1]->SetInputConnection(reslice->GetOutputPort());
        actor->GetMapper()->SetInputConnection(this->Colors[layer - 1]->GetOutputPort());
        // Lifts the layers to 0.1 and 0.2 above the volume, so that they do not compete with it
        // for the same depth.
        actor->SetPosition(0, 0, 0.1 * layer);
      }
      actor->InterpolateOff();
      this->Renderer->AddViewProp(actor);
    }
    this->Window->SetMultiSamples(0);
    this->Window->AddRenderer(this->Renderer);
    this->Widget.setRenderWindow(this->Window);
    this->Widget.resize(settings.ViewSize, settings.ViewSize);
    this->Widget.show();
    this->ShowSlice(0.0);
    // Placed after the first frame, when the actors have their images and therefore bounds to aim
    // at. The parallel scale set afterwards replaces the one chosen by the reset; it is half the
    // visible height, 127.5 for a size of 256.
    this->Renderer->ResetCamera();
    this->Renderer->GetActiveCamera()->ParallelProjectionOn();
    this->Renderer->GetActiveCamera()->SetParallelScale((size - 1) / 2.0);
    return true;
  }

  void ShowSlice(double offset) override
  {
    // Row 2, column 3 is the z coordinate of the slice's origin. Setting an unchanged value does
    // not mark the matrix, so the explicit Modified() makes the reslices run again even when an
    // offset is repeated.
    this->Axes->SetElement(2, 3, offset);
    this->Axes->Modified();
    this->Window->Render();
    this->Window->WaitForCompletion();
  }

  std::string Description() override
  {
    return "bare vtkImageReslice + vtkImageMapToColors per layer";
  }

private:
  QVTKOpenGLNativeWidget Widget;
  vtkNew<vtkGenericOpenGLRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkMatrix4x4> Axes;
  vtkNew<vtkLookupTable> Table;
  vtkNew<vtkImageReslice> Reslices[3];
  vtkNew<vtkImageMapToColors> Colors[2];
  vtkNew<vtkImageActor> Actors[3];
};
} // namespace

int main(int argc, char* argv[])
{
  // Has to come before the application object is created, so that the windows' contexts get the
  // format VTK needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("Milliseconds per frame of a slice view showing a volume and "
                                   "a segmentation of 20 segments while the slice steps.");
  parser.addHelpOption();
  parser.addOption({ "frames", "Frames per round.", "count", "100" });
  parser.addOption({ "rounds", "Rounds of each.", "count", "7" });
  parser.addOption({ "volume", "Voxels along each axis.", "count", "256" });
  parser.addOption({ "view", "Pixels along each side of the view.", "count", "512" });
  parser.addOption({ "picture", "Saves the segmentation view's first frame to the file.", "file" });
  parser.process(application);
  vtkKivoSliceBenchmarkSettings settings;
  // Text that is not a number converts to 0, so the lower limits catch bad input as well as values
  // that are too small: "abc" frames becomes 1.
  settings.Frames = std::max(1, parser.value("frames").toInt());
  settings.Rounds = std::max(1, parser.value("rounds").toInt());
  settings.VolumeSize = std::max(16, parser.value("volume").toInt());
  settings.ViewSize = std::max(16, parser.value("view").toInt());

  // Both modes show this same volume, so the data cannot account for a difference in time.
  vtkSmartPointer<vtkImageData> volume = vtkKivoSliceBenchmarkVolume(settings.VolumeSize);
  SegmentationsMode ours;
  BareMode baseline;
  if (!ours.SetUp(volume, settings) || !baseline.SetUp(volume, settings))
  {
    std::fprintf(stderr, "the views could not be set up\n");
    return 1;
  }
  vtkKivoSliceBenchmarkSettle();
  if (parser.isSet("picture"))
  {
    ours.ShowSlice(settings.VolumeSize / 2);
    ours.Save(parser.value("picture"));
  }
  vtkKivoSliceBenchmarkSettings warmUp = settings;
  // At most ten frames each, with the times thrown away, so that one-time costs such as shader
  // building and first uploads stay out of the results.
  warmUp.Frames = std::min(10, settings.Frames);
  vtkKivoSliceBenchmarkRound(ours, warmUp);
  vtkKivoSliceBenchmarkRound(baseline, warmUp);
  std::vector<double> oursTimes, baselineTimes;
  // The two modes take turns within each round, so that a slow drift in the machine's load affects
  // both and not just the one measured last.
  for (int round = 0; round < settings.Rounds; ++round)
  {
    oursTimes.push_back(vtkKivoSliceBenchmarkRound(ours, settings));
    baselineTimes.push_back(vtkKivoSliceBenchmarkRound(baseline, settings));
  }
  // The median keeps a single disturbed round from shifting the result.
  const double oursMedian = vtkKivoSliceBenchmarkMedian(oursTimes);
  const double baselineMedian = vtkKivoSliceBenchmarkMedian(baselineTimes);
  // The ratio is the manager's time over the baseline's: 6 ms against 4 ms prints 1.50, and a
  // value above 1 means the bare pipeline is faster.
  std::printf("segmentation slice render, %d^3 short volume and 20 segments in 2 layers in a "
              "%d x %d view, %d rounds of %d frames: %s %.2f ms/frame median; %s %.2f ms/frame "
              "median; ratio %.2f\n",
              settings.VolumeSize, settings.ViewSize, settings.ViewSize, settings.Rounds,
              settings.Frames, ours.Description().c_str(), oursMedian,
              baseline.Description().c_str(), baselineMedian, oursMedian / baselineMedian);
  return 0;
}
