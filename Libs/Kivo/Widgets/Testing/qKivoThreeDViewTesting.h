#ifndef qKivoThreeDViewTesting_h
#define qKivoThreeDViewTesting_h

// A real layout of 3D views for the tests that look at what a widget's edits draw: models read
// back from files through the model storage node, and what view "1" renders of them.

#include "qKivoLayoutManager.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDViewControllerWidget.h"
#include "qKivoThreeDWidget.h"

#include "ctkVTKViewTestUtilities.h"

#include <QDir>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <QWidget>

#include <vtkKivoApplicationLogic.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoModelStorageNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoThreeDViewDisplayableManagerFactory.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

namespace qKivoThreeDViewTesting
{
/// A layout of 3D views in a small viewport over a scene whose 3D displayable managers have an
/// application logic.
struct Layout
{
  explicit Layout(int arrangement = vtkKivoLayoutNode::KivoLayoutFourUpView)
  {
    this->ApplicationLogic->SetKivoScene(this->Scene);
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(
      this->ApplicationLogic);
    this->Viewport.resize(360, 300);
    this->Manager = new qKivoLayoutManager(&this->Viewport, nullptr);
    this->Manager->setKivoScene(this->Scene);
    this->Manager->setLayout(arrangement);
  }
  ~Layout()
  {
    delete this->Manager;
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(nullptr);
  }

  bool show() { return ctkShowAndSettle(this->Viewport, this->Viewport.size()); }
  /// The widget of the 3D view node of that layout name.
  qKivoThreeDWidget* widget(const char* layoutName) const
  {
    for (int i = 0; i < this->Manager->threeDViewCount(); ++i)
    {
      qKivoThreeDWidget* widget = this->Manager->threeDWidget(i);
      if (QString(widget->kivoViewNode()->GetLayoutName()) == layoutName)
      {
        return widget;
      }
    }
    return nullptr;
  }
  qKivoThreeDViewControllerWidget* controller(const char* name) const
  {
    return this->widget(name)->threeDController();
  }
  vtkKivoViewNode* node(const char* name) const { return this->widget(name)->kivoViewNode(); }

  /// View "1" with nothing drawn but the models, on a plain background.
  void showOnlyModels(const QColor& background = Qt::black)
  {
    vtkKivoViewNode* node = this->node("1");
    node->SetBackgroundColor(background.redF(), background.greenF(), background.blueF());
    node->SetBackgroundColor2(background.redF(), background.greenF(), background.blueF());
    node->SetBoxVisible(0);
    node->SetAxisLabelsVisible(0);
  }
  /// What view "1" renders now.
  QImage readBack() const { return ctkReadBack(*this->widget("1")->threeDView()); }

  /// The mesh saved to a file and read back into a new model node of the scene through the
  /// model storage node, with its display nodes.
  vtkKivoModelNode* readModel(vtkPolyData* mesh, const QString& name)
  {
    vtkNew<vtkKivoModelNode> written;
    written->SetAndObservePolyData(mesh);
    vtkNew<vtkKivoModelStorageNode> storage;
    const QString fileName = QDir(this->Folder.path()).filePath(name + ".vtp");
    storage->SetFileName(fileName.toUtf8().constData());
    if (!storage->WriteData(written))
    {
      return nullptr;
    }
    this->Scene->AddNode(storage);
    vtkNew<vtkKivoModelNode> model;
    model->SetName(name.toUtf8().constData());
    this->Scene->AddNode(model);
    model->SetAndObserveStorageNodeID(storage->GetID());
    if (!storage->ReadData(model) || !model->GetPolyData() ||
        model->GetPolyData()->GetNumberOfPoints() == 0)
    {
      return nullptr;
    }
    model->CreateDefaultDisplayNodes();
    return model;
  }

  /// A sphere of radius 50 at the origin, read back from a file; red, unlit.
  vtkKivoModelNode* readSphere()
  {
    vtkNew<vtkSphereSource> source;
    source->SetRadius(50.0);
    source->SetThetaResolution(32);
    source->SetPhiResolution(32);
    source->Update();
    vtkKivoModelNode* model = this->readModel(source->GetOutput(), "sphere");
    if (model)
    {
      vtkKivoDisplayNode* display = model->GetDisplayNode();
      display->SetColor(1.0, 0.0, 0.0);
      display->SetLighting(0);
    }
    return model;
  }

  QTemporaryDir Folder;
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoApplicationLogic> ApplicationLogic;
  QWidget Viewport;
  qKivoLayoutManager* Manager = nullptr;
};

/// The pixels of a picture that differ from its background by more than a tolerance.
struct Foreground
{
  Foreground(const QImage& image, const QColor& background, int tolerance = 8)
    : Image(image)
  {
    double sums[5] = { 0.0, 0.0, 0.0, 0.0, 0.0 };
    for (int y = 0; y < image.height(); ++y)
    {
      for (int x = 0; x < image.width(); ++x)
      {
        const QColor color = image.pixelColor(x, y);
        if (ctkSameColor(color, background, tolerance))
        {
          continue;
        }
        this->Pixels << QPoint(x, y);
        this->Bounds |= QRect(x, y, 1, 1);
        sums[0] += x;
        sums[1] += y;
        sums[2] += color.red();
        sums[3] += color.green();
        sums[4] += color.blue();
      }
    }
    this->Count = this->Pixels.size();
    if (this->Count > 0)
    {
      this->Centroid = QPointF(sums[0] / this->Count, sums[1] / this->Count);
      this->Mean = QColor(qRound(sums[2] / this->Count), qRound(sums[3] / this->Count),
                          qRound(sums[4] / this->Count));
    }
  }

  QImage Image;
  /// In image pixels, top row first.
  QVector<QPoint> Pixels;
  int Count = 0;
  QRect Bounds;
  QPointF Centroid;
  QColor Mean;
};
} // namespace qKivoThreeDViewTesting

#endif
