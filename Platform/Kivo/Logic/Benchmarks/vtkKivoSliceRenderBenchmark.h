// Slice rendering benchmark, shared by the programs that measure a way of showing a slice
// view against a bare vtkImageReslice + vtkImageActor pipeline in a plain Qt + VTK window.
//
// Each program names its ways of showing a slice ("modes"); the harness builds a generated
// short volume, runs the chosen mode and the baseline alternately after one warm-up, each
// frame moving the slice one step and rendering it, and prints the medians in ms per frame
// and their ratio on one line. A program that shows slices through more layers of the system
// (the slice widget, for one) includes this header and adds its mode beside the others.

#ifndef vtkKivoSliceRenderBenchmark_h
#define vtkKivoSliceRenderBenchmark_h

#include <QApplication>
#include <QEvent>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QStringList>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// What a run measures.
struct vtkKivoSliceBenchmarkSettings
{
  int VolumeSize = 256; // voxels along each axis, 1 mm apart
  int ViewSize = 512;   // pixels along each side of the view
  int Frames = 100;     // frames per round
  int Rounds = 7;       // rounds of each, alternating
  int Layers = 1;       // volumes shown at once (background, foreground, label map)
};

/// One way of showing slices of the volume in a view of the settings' size.
class vtkKivoSliceBenchmarkMode
{
public:
  virtual ~vtkKivoSliceBenchmarkMode() = default;
  /// Builds the view showing the volume; false when it cannot.
  virtual bool SetUp(vtkImageData* volume, const vtkKivoSliceBenchmarkSettings& settings) = 0;
  /// Shows the axial slice at that offset (mm from the volume's first slice) and renders it
  /// before returning.
  virtual void ShowSlice(double offset) = 0;
  /// Short text for the report line.
  virtual std::string Description() = 0;
  /// The Qt widget the view renders into, whose renders and repaints a round counts; none
  /// when the mode does not tell.
  virtual QVTKOpenGLNativeWidget* RenderWidget() { return nullptr; }
};

/// Renders of a view's render window and Qt repaints of its widget while it lives.
class vtkKivoSliceBenchmarkCounter : public QObject
{
public:
  explicit vtkKivoSliceBenchmarkCounter(QVTKOpenGLNativeWidget* widget)
    : Widget(widget)
  {
    if (!widget)
    {
      return;
    }
    widget->installEventFilter(this);
    vtkNew<vtkCallbackCommand> counter;
    counter->SetClientData(&this->Renders);
    counter->SetCallback([](vtkObject*, unsigned long, void* renders, void*)
                         { ++*static_cast<int*>(renders); });
    this->Tag = widget->renderWindow()->AddObserver(vtkCommand::EndEvent, counter);
  }
  ~vtkKivoSliceBenchmarkCounter() override
  {
    if (!this->Widget)
    {
      return;
    }
    this->Widget->renderWindow()->RemoveObserver(this->Tag);
    this->Widget->removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override
  {
    this->Repaints += event->type() == QEvent::Paint ? 1 : 0;
    return false;
  }
  int Renders = 0;
  int Repaints = 0;

private:
  QVTKOpenGLNativeWidget* Widget;
  unsigned long Tag = 0;
};

using vtkKivoSliceBenchmarkModeFactory =
  std::function<std::unique_ptr<vtkKivoSliceBenchmarkMode>()>;

/// The volume: short voxels of a smooth pattern over 0..1000, 1 mm apart, origin 0.
inline vtkSmartPointer<vtkImageData> vtkKivoSliceBenchmarkVolume(int size)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(size, size, size);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* voxel = static_cast<short*>(image->GetScalarPointer());
  for (int k = 0; k < size; ++k)
  {
    for (int j = 0; j < size; ++j)
    {
      for (int i = 0; i < size; ++i)
      {
        *voxel++ = static_cast<short>((3 * i + 5 * j + 7 * k) % 1000);
      }
    }
  }
  return image;
}

/// The baseline: a reslice of the volume's axial planes into an image of the view's size, shown
/// by an image actor with the same window/level in a plain Qt + VTK window.
class vtkKivoBareSliceMode : public vtkKivoSliceBenchmarkMode
{
public:
  bool SetUp(vtkImageData* volume, const vtkKivoSliceBenchmarkSettings& settings) override
  {
    const double size = settings.VolumeSize;
    const double pixel = size / settings.ViewSize;
    this->Reslice->SetInputData(volume);
    this->Reslice->SetResliceAxes(this->Axes);
    this->Reslice->SetInterpolationModeToLinear();
    this->Reslice->SetOutputSpacing(pixel, pixel, 1.0);
    this->Reslice->SetOutputOrigin(-0.5 + pixel / 2.0, -0.5 + pixel / 2.0, 0.0);
    this->Reslice->SetOutputExtent(0, settings.ViewSize - 1, 0, settings.ViewSize - 1, 0, 0);
    this->Actor->GetMapper()->SetInputConnection(this->Reslice->GetOutputPort());
    this->Actor->InterpolateOff();
    this->Actor->GetProperty()->SetColorWindow(1000.0);
    this->Actor->GetProperty()->SetColorLevel(500.0);
    this->Renderer->AddViewProp(this->Actor);
    // No multisampling, as in the application's views.
    this->Window->SetMultiSamples(0);
    this->Window->AddRenderer(this->Renderer);
    this->Widget.setRenderWindow(this->Window);
    this->Widget.resize(settings.ViewSize, settings.ViewSize);
    this->Widget.show();
    this->ShowSlice(0.0);
    this->Renderer->ResetCamera();
    this->Renderer->GetActiveCamera()->ParallelProjectionOn();
    this->Renderer->GetActiveCamera()->SetParallelScale((size - 1) / 2.0);
    return true;
  }

  void ShowSlice(double offset) override
  {
    this->Axes->SetElement(2, 3, offset);
    this->Axes->Modified();
    this->Window->Render();
    this->Window->WaitForCompletion();
  }

  std::string Description() override { return "bare vtkImageReslice + vtkImageActor"; }
  QVTKOpenGLNativeWidget* RenderWidget() override { return &this->Widget; }

private:
  QVTKOpenGLNativeWidget Widget;
  vtkNew<vtkGenericOpenGLRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkImageActor> Actor;
  vtkNew<vtkImageReslice> Reslice;
  vtkNew<vtkMatrix4x4> Axes;
};

/// One round: milliseconds, renders and Qt repaints per frame.
struct vtkKivoSliceBenchmarkFrames
{
  double Milliseconds = 0;
  double Renders = 0;
  double Repaints = 0;
};

/// One round: the slice moves one voxel per frame through the middle of the volume. Renders
/// and repaints are counted until the events the round left are handled.
inline vtkKivoSliceBenchmarkFrames vtkKivoSliceBenchmarkCountedRound(
  vtkKivoSliceBenchmarkMode& mode, const vtkKivoSliceBenchmarkSettings& settings)
{
  const vtkKivoSliceBenchmarkCounter counter(mode.RenderWidget());
  const int first = settings.VolumeSize / 2 - settings.Frames / 2;
  QElapsedTimer timer;
  timer.start();
  for (int frame = 0; frame < settings.Frames; ++frame)
  {
    mode.ShowSlice(std::max(0, first + frame));
  }
  vtkKivoSliceBenchmarkFrames frames;
  frames.Milliseconds = timer.nsecsElapsed() / 1e6 / settings.Frames;
  QApplication::processEvents();
  frames.Renders = static_cast<double>(counter.Renders) / settings.Frames;
  frames.Repaints = static_cast<double>(counter.Repaints) / settings.Frames;
  return frames;
}

/// Milliseconds per frame of one round.
inline double vtkKivoSliceBenchmarkRound(vtkKivoSliceBenchmarkMode& mode,
                                         const vtkKivoSliceBenchmarkSettings& settings)
{
  return vtkKivoSliceBenchmarkCountedRound(mode, settings).Milliseconds;
}

/// Lets shown windows be exposed and painted once.
inline void vtkKivoSliceBenchmarkSettle()
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 300)
  {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

inline double vtkKivoSliceBenchmarkMedian(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// Parses "--mode", "--layers", "--frames", "--rounds", "--volume" and "--view", runs the
/// chosen mode against the baseline and prints the line. The first mode is the default.
inline int vtkKivoRunSliceBenchmark(
  int argc, char* argv[],
  const std::vector<std::pair<std::string, vtkKivoSliceBenchmarkModeFactory>>& modes)
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  QStringList names;
  for (const auto& mode : modes)
  {
    names << QString::fromStdString(mode.first);
  }
  QCommandLineParser parser;
  parser.setApplicationDescription("Milliseconds per frame of slice views moving through a "
                                   "volume, against a bare reslice and image actor.");
  parser.addHelpOption();
  parser.addOption(
    { "mode", "What shows the slices: " + names.join(", ") + ".", "mode", names.value(0) });
  parser.addOption({ "layers", "Volumes shown at once, 1 to 3.", "count", "1" });
  parser.addOption({ "frames", "Frames per round.", "count", "100" });
  parser.addOption({ "rounds", "Rounds of each.", "count", "7" });
  parser.addOption({ "volume", "Voxels along each axis.", "count", "256" });
  parser.addOption({ "view", "Pixels along each side of the view.", "count", "512" });
  parser.process(application);
  vtkKivoSliceBenchmarkSettings settings;
  settings.Layers = std::max(1, std::min(3, parser.value("layers").toInt()));
  settings.Frames = std::max(1, parser.value("frames").toInt());
  settings.Rounds = std::max(1, parser.value("rounds").toInt());
  settings.VolumeSize = std::max(8, parser.value("volume").toInt());
  settings.ViewSize = std::max(16, parser.value("view").toInt());
  const int chosen = names.indexOf(parser.value("mode"));
  if (chosen < 0)
  {
    std::fprintf(stderr, "unknown mode %s; modes: %s\n", qPrintable(parser.value("mode")),
                 qPrintable(names.join(", ")));
    return 2;
  }

  vtkSmartPointer<vtkImageData> volume = vtkKivoSliceBenchmarkVolume(settings.VolumeSize);
  std::unique_ptr<vtkKivoSliceBenchmarkMode> ours = modes[chosen].second();
  vtkKivoBareSliceMode baseline;
  if (!ours->SetUp(volume, settings) || !baseline.SetUp(volume, settings))
  {
    std::fprintf(stderr, "the views could not be set up\n");
    return 1;
  }
  vtkKivoSliceBenchmarkSettle();
  // One warm-up of each, then they alternate so that drift hits both alike.
  vtkKivoSliceBenchmarkSettings warmUp = settings;
  warmUp.Frames = std::min(10, settings.Frames);
  vtkKivoSliceBenchmarkRound(*ours, warmUp);
  vtkKivoSliceBenchmarkRound(baseline, warmUp);
  std::vector<double> oursTimes, baselineTimes;
  vtkKivoSliceBenchmarkFrames oursFrames, baselineFrames;
  for (int round = 0; round < settings.Rounds; ++round)
  {
    oursFrames = vtkKivoSliceBenchmarkCountedRound(*ours, settings);
    oursTimes.push_back(oursFrames.Milliseconds);
    baselineFrames = vtkKivoSliceBenchmarkCountedRound(baseline, settings);
    baselineTimes.push_back(baselineFrames.Milliseconds);
  }
  const double oursMedian = vtkKivoSliceBenchmarkMedian(oursTimes);
  const double baselineMedian = vtkKivoSliceBenchmarkMedian(baselineTimes);
  std::printf("slice render, %d^3 short volume in a %d x %d view, %d layer%s, %d rounds of %d "
              "frames: %s %.2f ms/frame median; %s %.2f ms/frame median; ratio %.2f\n",
              settings.VolumeSize, settings.ViewSize, settings.ViewSize, settings.Layers,
              settings.Layers > 1 ? "s" : "", settings.Rounds, settings.Frames,
              ours->Description().c_str(), oursMedian, baseline.Description().c_str(),
              baselineMedian, oursMedian / baselineMedian);
  std::printf("per frame of the last round: %s %.2f renders, %.2f repaints; %s %.2f renders, "
              "%.2f repaints\n",
              ours->Description().c_str(), oursFrames.Renders, oursFrames.Repaints,
              baseline.Description().c_str(), baselineFrames.Renders, baselineFrames.Repaints);
  return 0;
}

#endif
