#ifndef qOrvexSegmentEditorTestingViews_h
#define qOrvexSegmentEditorTestingViews_h

// The views effects draw into, for the tests of the view helpers and the label effects: a
// four-up layout (Red, Yellow and Green slice views and a 3D view) in a shown viewport over a
// scene with one volume, fitted into every slice view. Red's pixels are made exactly half a
// millimetre, so that conversions through its matrices are exact in binary.

#include "qKivoLayoutManager.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDWidget.h"

#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoSliceLogicTesting.h"

#include "vtkKivoLayoutNode.h"
#include "vtkKivoSelectionNode.h"

#include <QWidget>

/// Voxel value of the volume: mid grey in the views (window 256, level 128).
const double qOrvexSegmentEditorTestingVolumeValue = 100.0;

class qOrvexSegmentEditorTestingViews
{
public:
  qOrvexSegmentEditorTestingViews()
  {
    this->Colors->SetKivoScene(this->Scene);
    vtkNew<vtkKivoSelectionNode> selection;
    this->Scene->AddNode(selection);
    this->Viewport.resize(800, 600);
    this->Manager = new qKivoLayoutManager(&this->Viewport, nullptr);
    this->Manager->setKivoScene(this->Scene);
    this->Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpView);
  }
  ~qOrvexSegmentEditorTestingViews() { delete this->Manager; }
  qOrvexSegmentEditorTestingViews(const qOrvexSegmentEditorTestingViews&) = delete;
  qOrvexSegmentEditorTestingViews& operator=(const qOrvexSegmentEditorTestingViews&) = delete;

  /// Shows the layout with a 40 x 30 x 10 volume of 1 x 1 x 2 mm voxels in every slice view.
  bool show()
  {
    this->Volume =
      vtkKivoTestingAddVolume(this->Scene, { 40, 30, 10 }, { 1.0, 1.0, 2.0 },
                              [](int, int, int) { return qOrvexSegmentEditorTestingVolumeValue; });
    if (!this->Volume || !ctkShowAndSettle(this->Viewport, QSize(800, 600)) || !this->red() ||
        !this->threeD())
    {
      return false;
    }
    for (const QString& name : this->Manager->sliceViewNames())
    {
      qKivoSliceWidget* widget = this->Manager->sliceWidget(name);
      widget->kivoSliceCompositeNode()->SetBackgroundVolumeID(this->Volume->GetID());
      widget->fitSliceToBackground();
    }
    vtkKivoSliceNode* red = this->red()->kivoSliceNode();
    int* dimensions = red->GetDimensions();
    red->SetFieldOfView(dimensions[0] * 0.5, dimensions[1] * 0.5, red->GetFieldOfView()[2]);
    return this->red()->isVisible() && this->threeD()->isVisible();
  }

  qKivoSliceWidget* red() const { return this->Manager->sliceWidget("Red"); }
  qKivoThreeDWidget* threeD() const { return this->Manager->threeDWidget(0); }

  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  QWidget Viewport;
  qKivoLayoutManager* Manager = nullptr;
  vtkKivoScalarVolumeNode* Volume = nullptr;
};

#endif
