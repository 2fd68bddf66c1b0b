// Frame time of a 10,000-point list drawn by the markups widgets in a 3D view (camera turning)
// and in a slice view (picture rebuilt every frame, as when the node changes), against a bare
// vtkGlyph3D of the same points in a window of the same size. Prints medians and ratios.

#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsPointListWidget.h"
#include "vtkKivoMarkupsWidgetRepresentation.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"

#include <vtkActor.h>
#include <vtkAutoInit.h>
#include <vtkCamera.h>
#include <vtkGlyph3D.h>
#include <vtkMinimalStandardRandomSequence.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTimerLog.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

VTK_MODULE_INIT(vtkRenderingOpenGL2);
VTK_MODULE_INIT(vtkRenderingFreeType);

namespace
{
const int Frames = 11;
const int Size = 400;

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// One frame: the step changes the picture (camera or node), then the window renders.
template<class Step>
double Frame(vtkRenderWindow* window, Step step)
{
  vtkNew<vtkTimerLog> timer;
  timer->StartTimer();
  step();
  window->Render();
  timer->StopTimer();
  return timer->GetElapsedTime();
}
} // namespace

int main(int argc, char* argv[])
{
  // Options: --no-labels, --points N.
  bool labels = true;
  int Points = 10000;
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--no-labels") == 0)
    {
      labels = false;
    }
    else if (std::strcmp(argv[i], "--points") == 0 && i + 1 < argc)
    {
      Points = std::max(1, std::atoi(argv[++i]));
    }
  }
  vtkNew<vtkKivoScene> scene;
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  vtkNew<vtkKivoMarkupsFiducialNode> node;
  scene->AddNode(node);
  node->CreateDefaultDisplayNodes();
  node->GetMarkupsDisplayNode()->SetPointLabelsVisibility(labels);
  node->GetMarkupsDisplayNode()->SetPropertiesLabelVisibility(labels);
  vtkNew<vtkPoints> points;
  vtkNew<vtkMinimalStandardRandomSequence> random;
  for (int i = 0; i < Points; ++i)
  {
    double p[3];
    for (double& c : p)
    {
      c = random->GetNextRangeValue(-100.0, 100.0);
      random->Next();
    }
    p[2] = 0.0; // in the axial slice through the origin
    points->InsertNextPoint(p);
  }
  node->SetControlPointPositionsWorld(points);

  // The bare pipeline: spheres of the same size at the same points.
  vtkNew<vtkPolyData> bareInput;
  bareInput->SetPoints(points);
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(3.0);
  sphere->SetThetaResolution(24); // as the markups glyphs
  sphere->SetPhiResolution(24);
  vtkNew<vtkGlyph3D> glyphs;
  glyphs->SetInputData(bareInput);
  glyphs->SetSourceConnection(sphere->GetOutputPort());
  vtkNew<vtkPolyDataMapper> bareMapper;
  bareMapper->SetInputConnection(glyphs->GetOutputPort());
  vtkNew<vtkActor> bareActor;
  bareActor->SetMapper(bareMapper);
  vtkNew<vtkRenderer> bareRenderer;
  bareRenderer->AddActor(bareActor);
  vtkNew<vtkRenderWindow> bareWindow;
  bareWindow->SetSize(Size, Size);
  bareWindow->AddRenderer(bareRenderer);
  bareRenderer->ResetCamera();

  // 3D view.
  vtkNew<vtkKivoViewNode> viewNode;
  scene->AddNode(viewNode);
  vtkNew<vtkRenderer> renderer3D;
  vtkNew<vtkRenderWindow> window3D;
  window3D->SetSize(Size, Size);
  window3D->AddRenderer(renderer3D);
  vtkNew<vtkKivoMarkupsPointListWidget> widget3D;
  widget3D->CreateDefaultRepresentation(node->GetMarkupsDisplayNode(), viewNode, renderer3D);
  renderer3D->GetActiveCamera()->DeepCopy(bareRenderer->GetActiveCamera());

  // Slice view: the renderer shows XY pixels as the slice views' renderers do.
  vtkNew<vtkKivoSliceNode> sliceNode;
  sliceNode->SetLayoutName("Red");
  sliceNode->SetOrientationToDefault();
  scene->AddNode(sliceNode);
  sliceNode->SetDimensions(Size, Size, 1);
  sliceNode->SetFieldOfView(240.0, 240.0, 1.0);
  vtkNew<vtkRenderer> renderer2D;
  vtkNew<vtkRenderWindow> window2D;
  window2D->SetSize(Size, Size);
  window2D->AddRenderer(renderer2D);
  renderer2D->GetActiveCamera()->ParallelProjectionOn();
  renderer2D->GetActiveCamera()->SetFocalPoint(Size / 2.0, Size / 2.0, 0.0);
  renderer2D->GetActiveCamera()->SetPosition(Size / 2.0, Size / 2.0, 100.0);
  renderer2D->GetActiveCamera()->SetParallelScale(Size / 2.0);
  vtkNew<vtkKivoMarkupsPointListWidget> widget2D;
  widget2D->CreateDefaultRepresentation(node->GetMarkupsDisplayNode(), sliceNode, renderer2D);

  // Warm-up, then alternating frames.
  bareWindow->Render();
  window3D->Render();
  window2D->Render();
  std::vector<double> bare, threeD, slice;
  for (int frame = 0; frame < Frames; ++frame)
  {
    bare.push_back(Frame(bareWindow, [&]() { bareRenderer->GetActiveCamera()->Azimuth(3.0); }));
    threeD.push_back(Frame(window3D, [&]() { renderer3D->GetActiveCamera()->Azimuth(3.0); }));
    slice.push_back(
      Frame(window2D, [&]() { widget2D->GetMarkupsRepresentation()->MarkNeedsRebuild(); }));
  }
  std::printf("points %d, labels %s: bare vtkGlyph3D %.2f ms, 3D view %.2f ms (ratio %.2f), "
              "slice view %.2f ms (ratio %.2f)\n",
              Points, labels ? "on" : "off", 1000 * Median(bare), 1000 * Median(threeD),
              Median(threeD) / Median(bare), 1000 * Median(slice), Median(slice) / Median(bare));
  return 0;
}
