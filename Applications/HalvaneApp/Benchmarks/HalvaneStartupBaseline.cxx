// The plain counterpart of the Halvane program's start-up: the embedded Python with the outside
// packages the program's start-up imports, and a main window with the default layout's four
// views (a 3D view above three slice views showing a small volume through a reslice and an image
// actor each), ending once every view's first frame is on the screen.

#include <Python.h>

#include <QApplication>
#include <QGridLayout>
#include <QMainWindow>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkActor.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageMapToWindowLevelColors.h>
#include <vtkImageMapper3D.h>
#include <vtkImageReslice.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPolyDataMapper.h>
#include <vtkRTAnalyticSource.h>
#include <vtkRenderer.h>

#include <cstdio>
#include <set>
#include <vector>

namespace
{
/// The outside packages a start-up of the program imports (its own wrapped libraries are not).
const char* const ImportedPackages =
  "import PySide2.QtCore, PySide2.QtGui, PySide2.QtWidgets\n"
  "import vtkmodules.vtkCommonCore, vtkmodules.vtkCommonDataModel, "
  "vtkmodules.vtkCommonExecutionModel, vtkmodules.vtkCommonMath, vtkmodules.vtkCommonMisc, "
  "vtkmodules.vtkCommonTransforms, vtkmodules.vtkFiltersCore, vtkmodules.vtkFiltersGeneral, "
  "vtkmodules.vtkFiltersSources, vtkmodules.vtkIOXMLParser, vtkmodules.vtkInteractionWidgets, "
  "vtkmodules.vtkRenderingContext2D, vtkmodules.vtkRenderingCore\n";

QVTKOpenGLNativeWidget* newView(vtkRenderer* renderer, const double background[3])
{
  renderer->SetBackground(background[0], background[1], background[2]);
  vtkNew<vtkGenericOpenGLRenderWindow> renderWindow;
  renderWindow->AddRenderer(renderer);
  auto* view = new QVTKOpenGLNativeWidget;
  view->setRenderWindow(renderWindow);
  return view;
}
} // namespace

int main(int argc, char* argv[])
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication app(argc, argv);

  Py_Initialize();
  if (PyRun_SimpleString(ImportedPackages) != 0)
  {
    std::fprintf(stderr, "the Python packages did not import\n");
    return EXIT_FAILURE;
  }

  // A small volume, as a first look at data would show.
  vtkNew<vtkRTAnalyticSource> volume;
  volume->SetWholeExtent(-32, 31, -32, 31, -32, 31);
  volume->Update();

  QMainWindow window;
  auto* views = new QWidget;
  auto* layout = new QGridLayout(views);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);

  // The 3D view across the top, showing the volume's outline.
  vtkNew<vtkOutlineFilter> outline;
  outline->SetInputConnection(volume->GetOutputPort());
  vtkNew<vtkPolyDataMapper> outlineMapper;
  outlineMapper->SetInputConnection(outline->GetOutputPort());
  vtkNew<vtkActor> outlineActor;
  outlineActor->SetMapper(outlineMapper);
  vtkNew<vtkRenderer> threeD;
  threeD->AddActor(outlineActor);
  const double blue[3] = { 0.3, 0.3, 0.6 };
  std::vector<QVTKOpenGLNativeWidget*> all{ newView(threeD, blue) };
  layout->addWidget(all.back(), 0, 0, 1, 3);

  // Axial, sagittal and coronal slices through the volume's centre.
  const double axes[3][9] = { { 1, 0, 0, 0, 1, 0, 0, 0, 1 },
                              { 0, 0, 1, 1, 0, 0, 0, 1, 0 },
                              { 1, 0, 0, 0, 0, 1, 0, 1, 0 } };
  const double black[3] = { 0, 0, 0 };
  vtkNew<vtkImageReslice> reslices[3];
  vtkNew<vtkImageMapToWindowLevelColors> colors[3];
  vtkNew<vtkImageActor> actors[3];
  vtkNew<vtkRenderer> renderers[3];
  for (int i = 0; i < 3; ++i)
  {
    reslices[i]->SetInputConnection(volume->GetOutputPort());
    reslices[i]->SetOutputDimensionality(2);
    reslices[i]->SetResliceAxesDirectionCosines(axes[i]);
    reslices[i]->SetResliceAxesOrigin(0, 0, 0);
    colors[i]->SetInputConnection(reslices[i]->GetOutputPort());
    colors[i]->SetWindow(200);
    colors[i]->SetLevel(100);
    actors[i]->GetMapper()->SetInputConnection(colors[i]->GetOutputPort());
    renderers[i]->AddActor(actors[i]);
    all.push_back(newView(renderers[i], black));
    layout->addWidget(all.back(), 1, i);
  }
  window.setCentralWidget(views);
  window.resize(1200, 900);

  // Queued: the last view's frame is swapped before the run ends.
  std::set<QVTKOpenGLNativeWidget*> waiting(all.begin(), all.end());
  for (QVTKOpenGLNativeWidget* view : all)
  {
    QObject::connect(view, &QOpenGLWidget::frameSwapped, &app,
                     [&waiting, view]
                     {
                       if (waiting.erase(view) && waiting.empty())
                       {
                         QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
                       }
                     });
  }
  window.show();
  const int result = QApplication::exec();
  Py_Finalize();
  return result;
}
