// The plain counterpart of the Halvane program's start-up: a main window with one VTK view that
// renders a cone, ending once its first frame is on the screen.

#include <QApplication>
#include <QMainWindow>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkActor.h>
#include <vtkConeSource.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>

int main(int argc, char* argv[])
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication app(argc, argv);

  vtkNew<vtkConeSource> cone;
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(cone->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  vtkNew<vtkRenderer> renderer;
  renderer->AddActor(actor);
  vtkNew<vtkGenericOpenGLRenderWindow> renderWindow;
  renderWindow->AddRenderer(renderer);

  QMainWindow window;
  auto* view = new QVTKOpenGLNativeWidget;
  view->setRenderWindow(renderWindow);
  window.setCentralWidget(view);
  window.resize(800, 600);
  // Queued: the frame is swapped before the run ends.
  QObject::connect(view, &QOpenGLWidget::frameSwapped, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}
