#ifndef ctkVTKRenderView_p_h
#define ctkVTKRenderView_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the kit's API: the private parts of the views
// that derive from ctkVTKRenderView build on it.
//

#include "ctkVTKAbstractView_p.h"
#include "ctkVTKRenderView.h"

class QTimer;
class vtkCamera;

class ctkVTKRenderViewPrivate : public ctkVTKAbstractViewPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKRenderView);

public:
  explicit ctkVTKRenderViewPrivate(ctkVTKRenderView& object);

  void init() override;

  /// The renderer's camera after a move: view up square to the direction, clipping range reset,
  /// a render asked for.
  void cameraMoved();
  void rotate(ctkVTKRenderView::RotateDirection direction, double degrees);
  void zoom(double factor);
  void updateAnimationTimer();

  vtkSmartPointer<vtkRenderer> Renderer;

  double PitchRollYawIncrement = 5.0;
  ctkVTKRenderView::RotateDirection PitchDirection = ctkVTKRenderView::PitchUp;
  ctkVTKRenderView::RotateDirection RollDirection = ctkVTKRenderView::RollRight;
  ctkVTKRenderView::RotateDirection YawDirection = ctkVTKRenderView::YawLeft;
  double ZoomFactor = 0.05;

  QTimer* AnimationTimer = nullptr;
  int AnimationIntervalMs = 5;
  bool SpinEnabled = false;
  double SpinIncrement = 2.0;
  bool RockEnabled = false;
  int RockIncrement = 0;
  int RockLength = 200;
};

#endif
