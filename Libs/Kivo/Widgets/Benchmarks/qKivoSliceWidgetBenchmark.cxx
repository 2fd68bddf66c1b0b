// Slice views moving through a volume: the slice widget (the offset set through its
// controller, as its slider does, then the view rendered) and the slice logic in a plain CTK
// slice view, each against a bare reslice and image actor in the same run. Built with the
// tree, run by hand:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/Benchmarks/bin/qKivoSliceWidgetBenchmark
//     [--mode slice-widget|logic] [--layers 3]

#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"

#include "vtkKivoSliceLogicBenchmarkMode.h"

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
    this->ShowSlice(0.0);
    const int* pixels = this->Widget.sliceView()->renderWindow()->GetSize();
    return pixels[0] == settings.ViewSize && pixels[1] == settings.ViewSize;
  }

  void ShowSlice(double offset) override
  {
    this->Widget.sliceController()->setSliceOffsetValue(offset);
    // The queued render requests of the bar and the vertical slider arrive.
    QApplication::processEvents();
    qKivoSliceView* view = this->Widget.sliceView();
    view->forceRender();
    view->renderWindow()->WaitForCompletion();
  }

  std::string Description() override { return "qKivoSliceWidget"; }

private:
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoSliceNode> SliceNode;
  qKivoSliceWidget Widget;
};

int main(int argc, char* argv[])
{
  return vtkKivoRunSliceBenchmark(
    argc, argv,
    { { "slice-widget", [] { return std::make_unique<qKivoSliceWidgetBenchmarkMode>(); } },
      { "logic", [] { return std::make_unique<vtkKivoSliceLogicBenchmarkMode>(); } } });
}
