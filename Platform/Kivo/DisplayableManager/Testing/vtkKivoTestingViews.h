// Shared by the view tests of the displayable managers: a slice view and a 3D view with the
// displayable managers and interactor style the application's views give them.

#ifndef vtkKivoTestingViews_h
#define vtkKivoTestingViews_h

#include "ctkVTKRenderView.h"
#include "ctkVTKSliceView.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoDisplayableManagerGroup.h"
#include "vtkKivoDisplayableManagerTesting.h"
#include "vtkKivoLightBoxRendererManagerProxy.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoSliceLogicTesting.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoSliceViewInteractorStyle.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkKivoThreeDViewInteractorStyle.h"
#include "vtkKivoViewLogic.h"
#include "vtkKivoViewNode.h"
#include "vtkLightBoxRendererManager.h"

#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkWeakPointer.h>

#include <memory>

/// A sphere of radius 50 at the origin in a colour, drawn flat, so that pixels read back as the
/// node's colour.
inline vtkKivoModelNode* vtkKivoTestingAddSphere(vtkKivoScene* scene, const QColor& color)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(50.0);
  sphere->SetThetaResolution(64);
  sphere->SetPhiResolution(64);
  sphere->Update();
  vtkNew<vtkKivoModelNode> model;
  model->SetName("Sphere");
  model->SetAndObservePolyData(sphere->GetOutput());
  scene->AddNode(model);
  model->CreateDefaultDisplayNodes();
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  display->SetColor(color.redF(), color.greenF(), color.blueF());
  display->SetLighting(0);
  return model;
}

/// A slice view of a slice logic with the slice views' displayable managers and style.
struct vtkKivoTestingSliceView : vtkKivoTestingSliceScene
{
  explicit vtkKivoTestingSliceView(const char* layoutName, int rows = 1, int columns = 1)
    : vtkKivoTestingSliceScene(layoutName)
    , User(View)
  {
    this->SliceNode->SetLayoutGrid(rows, columns);
    this->View.setBackgroundColor(Qt::black);
    this->View.lightBoxRendererManager()->SetRenderWindowLayout(rows, columns);
    this->ApplicationLogic->SetKivoScene(this->Scene);
    this->Managers = std::make_unique<vtkKivoTestingSliceViewManagers>(this->View, this->Logic,
                                                                       this->ApplicationLogic);
    this->Group = this->Managers->Group;
  }

  /// Shows the view and sizes the slice node to it.
  bool Show(const QSize& size)
  {
    if (!ctkShowAndSettle(this->View, size))
    {
      return false;
    }
    const int* pixels = this->View.renderWindow()->GetSize();
    this->Logic->ResizeSliceNode(pixels[0], pixels[1]);
    this->View.setImageDataConnection(this->Logic->GetImageDataConnection());
    return true;
  }

  vtkKivoAbstractDisplayableManager* Manager(const char* className)
  {
    return this->Group->GetDisplayableManagerByClassName(className);
  }

  QImage Grab(const QString& step = QString()) { return vtkKivoTestingGrab(this->View, step); }

  ctkVTKSliceView View;
  vtkNew<vtkKivoApplicationLogic> ApplicationLogic;
  std::unique_ptr<vtkKivoTestingSliceViewManagers> Managers;
  vtkKivoDisplayableManagerGroup* Group = nullptr;
  vtkKivoTestingUser User;
};

/// A 3D view with the 3D views' displayable managers and style, the view node "1" of a scene
/// (a new one, or the one given) and its camera made by a view logic.
struct vtkKivoTestingThreeDView
{
  explicit vtkKivoTestingThreeDView(vtkKivoScene* scene = nullptr)
    : Scene(scene)
    , User(View)
  {
    if (!this->Scene)
    {
      this->Scene = vtkSmartPointer<vtkKivoScene>::New();
    }
    this->ApplicationLogic->SetKivoScene(this->Scene);
    this->ViewNode->SetLayoutName("1");
    this->Scene->AddNode(this->ViewNode);
    this->ViewLogic->SetKivoScene(this->Scene);
    this->ViewLogic->SetName("1");

    vtkKivoThreeDViewDisplayableManagerFactory* factory =
      vtkKivoThreeDViewDisplayableManagerFactory::GetInstance();
    for (const char* name :
         { "vtkKivoCameraDisplayableManager", "vtkKivoViewDisplayableManager",
           "vtkKivoModelDisplayableManager", "vtkKivoThreeDReformatDisplayableManager",
           "vtkKivoCrosshairDisplayableManager3D", "vtkKivoOrientationMarkerDisplayableManager",
           "vtkKivoRulerDisplayableManager" })
    {
      if (!factory->IsDisplayableManagerRegistered(name))
      {
        factory->RegisterDisplayableManager(name);
      }
    }
    factory->SetKivoApplicationLogic(this->ApplicationLogic);
    this->View.setOrientationWidgetVisible(false);
    this->Group = vtkSmartPointer<vtkKivoDisplayableManagerGroup>::Take(
      factory->InstantiateDisplayableManagers(this->View.renderer()));
    this->Group->SetKivoDisplayableNode(this->ViewNode);
    this->Style->SetDisplayableManagers(this->Group);
    this->View.interactor()->SetInteractorStyle(this->Style);
    this->Renders = std::make_unique<vtkKivoTestingRenderRequests>(this->Group, &this->View);
  }

  bool Show(const QSize& size = QSize(200, 200)) { return ctkShowAndSettle(this->View, size); }

  vtkKivoCameraNode* CameraNode() { return this->ViewLogic->GetCameraNode(); }

  vtkKivoAbstractDisplayableManager* Manager(const char* className)
  {
    return this->Group->GetDisplayableManagerByClassName(className);
  }

  /// A sphere of radius 50 at the origin in the given colour.
  vtkKivoModelNode* AddSphere(const QColor& color = Qt::red)
  {
    return vtkKivoTestingAddSphere(this->Scene, color);
  }

  QImage Grab(const QString& step = QString()) { return vtkKivoTestingGrab(this->View, step); }

  vtkRenderer* Renderer() { return this->View.renderer(); }

  ctkVTKRenderView View;
  vtkSmartPointer<vtkKivoScene> Scene;
  vtkNew<vtkKivoApplicationLogic> ApplicationLogic;
  vtkSmartPointer<vtkKivoViewNode> ViewNode = vtkSmartPointer<vtkKivoViewNode>::New();
  vtkNew<vtkKivoViewLogic> ViewLogic;
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> Group;
  vtkNew<vtkKivoThreeDViewInteractorStyle> Style;
  std::unique_ptr<vtkKivoTestingRenderRequests> Renders;
  vtkKivoTestingUser User;
};

#endif
