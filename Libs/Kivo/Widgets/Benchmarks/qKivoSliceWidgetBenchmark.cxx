// Slice views moving through a volume: the slice widget (the offset set through its
// controller, as its slider does, then the event loop run until the view's one render) and the
// slice logic in a plain CTK
// slice view, each against a bare reslice and image actor in the same run. The light-box modes
// show the slice widget as a 3 x 3 light box, the grid set through one path each (the
// controller's command, the information form, a linked view's copy, the node itself as layout
// descriptions and scripts set it); their frames should cost the same. Built with the tree, run
// by hand:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/Benchmarks/bin/qKivoSliceWidgetBenchmark
//     [--mode slice-widget|logic|lightbox-controller|lightbox-form|lightbox-linked|lightbox-node]
//     [--layers 3]

#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceInformationWidget.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"

#include "vtkKivoSliceLogicBenchmarkMode.h"

#include <QElapsedTimer>
#include <QSpinBox>

#include <functional>

/// The slice widget showing the volume in 1 to 3 layers, as a layout shows the Red view.
class qKivoSliceWidgetBenchmarkMode : public vtkKivoSliceBenchmarkMode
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
    this->Widget.setKivoSliceNode(this->SliceNode);
    this->Widget.setKivoScene(this->Scene);
    if (!this->Widget.kivoSliceCompositeNode())
    {
      return false;
    }
    vtkKivoSliceBenchmarkShowLayers(this->Widget.kivoSliceCompositeNode(), ids);

    // The view, below the controller bar, gets the settings' size.
    this->Widget.show();
    vtkKivoSliceBenchmarkSettle();
    const QSize bar = this->Widget.size() - this->Widget.sliceView()->size();
    this->Widget.resize(QSize(settings.ViewSize, settings.ViewSize) + bar);
    vtkKivoSliceBenchmarkSettle();
    this->Widget.fitSliceToBackground();
    // Frames are timed by their work: the view's cap on renders per second would otherwise
    // make a frame wait for the previous one's sixtieth of a second.
    this->Widget.sliceView()->setMaximumUpdateRate(0.0);
    this->Renders->SetClientData(&this->RenderCount);
    this->Renders->SetCallback([](vtkObject*, unsigned long, void* count, void*)
                               { ++*static_cast<int*>(count); });
    this->Widget.sliceView()->renderWindow()->AddObserver(vtkCommand::EndEvent, this->Renders);
    this->ShowSlice(0.0);
    const int* pixels = this->Widget.sliceView()->renderWindow()->GetSize();
    return pixels[0] == settings.ViewSize && pixels[1] == settings.ViewSize;
  }

  void ShowSlice(double offset) override
  {
    // As in the running program: the change asks the view for a render, which the event loop
    // makes. An offset the view shows already asks for none; it is rendered after a while.
    const int before = this->RenderCount;
    this->Widget.sliceController()->setSliceOffsetValue(offset);
    QElapsedTimer waited;
    waited.start();
    while (this->RenderCount == before && waited.elapsed() < 1000)
    {
      QApplication::processEvents();
    }
    qKivoSliceView* view = this->Widget.sliceView();
    if (this->RenderCount == before)
    {
      view->forceRender();
    }
    view->renderWindow()->WaitForCompletion();
  }

  std::string Description() override { return "qKivoSliceWidget"; }
  QVTKOpenGLNativeWidget* RenderWidget() override { return this->Widget.sliceView()->VTKWidget(); }

protected:
  vtkNew<vtkCallbackCommand> Renders;
  int RenderCount = 0;
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoSliceNode> SliceNode;
  qKivoSliceWidget Widget;
};

/// The slice widget as a 3 x 3 light box, the grid set through one path. The scene also holds
/// the Yellow view's nodes and logic, which the linked path copies from, so that every path
/// draws the same scene.
class qKivoSliceWidgetLightBoxMode : public qKivoSliceWidgetBenchmarkMode
{
public:
  using SetGrid = std::function<void(qKivoSliceWidget& red, vtkKivoSliceLogic* yellow)>;
  qKivoSliceWidgetLightBoxMode(const std::string& path, SetGrid setGrid)
    : Path(path)
    , SetThreeByThree(std::move(setGrid))
  {
  }

  bool SetUp(vtkImageData* volume, const vtkKivoSliceBenchmarkSettings& settings) override
  {
    if (!this->qKivoSliceWidgetBenchmarkMode::SetUp(volume, settings))
    {
      return false;
    }
    this->YellowNode->SetLayoutName("Yellow");
    this->YellowNode->SetOrientationToDefault();
    this->Scene->AddNode(this->YellowNode);
    this->YellowLogic->SetKivoScene(this->Scene);
    this->YellowLogic->SetSliceNode(this->YellowNode);
    this->SetThreeByThree(this->Widget, this->YellowLogic);
    vtkKivoSliceBenchmarkSettle();
    this->ShowSlice(0.0);
    return this->SliceNode->GetLayoutGridRows() == 3 &&
           this->SliceNode->GetLayoutGridColumns() == 3;
  }

  std::string Description() override
  {
    const int* panes = this->SliceNode->GetDimensions();
    return "qKivoSliceWidget 3x3 light box set by the " + this->Path + " (" +
           std::to_string(panes[2]) + " panes of " + std::to_string(panes[0]) + " x " +
           std::to_string(panes[1]) + ")";
  }

private:
  std::string Path;
  SetGrid SetThreeByThree;
  vtkNew<vtkKivoSliceNode> YellowNode;
  vtkNew<vtkKivoSliceLogic> YellowLogic;
};

std::unique_ptr<vtkKivoSliceBenchmarkMode> controllerLightBox()
{
  return std::make_unique<qKivoSliceWidgetLightBoxMode>(
    "controller",
    [](qKivoSliceWidget& red, vtkKivoSliceLogic*)
    {
      // As the application's tests run it: no question about fiducials.
      qApp->setProperty("TestingAttribute", true);
      red.sliceController()->setLightbox(3, 3);
      qApp->setProperty("TestingAttribute", QVariant());
    });
}

std::unique_ptr<vtkKivoSliceBenchmarkMode> formLightBox()
{
  return std::make_unique<qKivoSliceWidgetLightBoxMode>(
    "information form",
    [](qKivoSliceWidget& red, vtkKivoSliceLogic*)
    {
      qKivoSliceInformationWidget form;
      form.setKivoSliceNode(red.kivoSliceNode());
      form.findChild<QSpinBox*>("LightboxLayoutRowsSpinBox")->setValue(3);
      form.findChild<QSpinBox*>("LightboxLayoutColumnsSpinBox")->setValue(3);
    });
}

std::unique_ptr<vtkKivoSliceBenchmarkMode> linkedLightBox()
{
  return std::make_unique<qKivoSliceWidgetLightBoxMode>(
    "linked view",
    [](qKivoSliceWidget& red, vtkKivoSliceLogic* yellow)
    {
      // Linked for the copy only, so that the frames move Red alone as on the other paths.
      red.kivoSliceCompositeNode()->SetLinkedControl(1);
      yellow->GetSliceCompositeNode()->SetLinkedControl(1);
      yellow->StartSliceNodeInteraction(vtkKivoSliceLogic::LightBoxFlag);
      yellow->GetSliceNode()->SetLayoutGrid(3, 3);
      yellow->EndSliceNodeInteraction();
      red.kivoSliceCompositeNode()->SetLinkedControl(0);
      yellow->GetSliceCompositeNode()->SetLinkedControl(0);
    });
}

std::unique_ptr<vtkKivoSliceBenchmarkMode> nodeLightBox()
{
  return std::make_unique<qKivoSliceWidgetLightBoxMode>(
    "slice node",
    [](qKivoSliceWidget& red, vtkKivoSliceLogic*) { red.kivoSliceNode()->SetLayoutGrid(3, 3); });
}

int main(int argc, char* argv[])
{
  return vtkKivoRunSliceBenchmark(
    argc, argv,
    { { "slice-widget", [] { return std::make_unique<qKivoSliceWidgetBenchmarkMode>(); } },
      { "logic", [] { return std::make_unique<vtkKivoSliceLogicBenchmarkMode>(); } },
      { "lightbox-controller", controllerLightBox },
      { "lightbox-form", formLightBox },
      { "lightbox-linked", linkedLightBox },
      { "lightbox-node", nodeLightBox } });
}
