#ifndef ctkVTKChartView_p_h
#define ctkVTKChartView_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the kit's API: the private parts of the views
// that derive from ctkVTKChartView build on it.
//

#include "ctkVTKAbstractView_p.h"
#include "ctkVTKChartView.h"

class QKeyEvent;
class vtkChartXY;
class vtkContextView;

class ctkVTKChartViewPrivate : public ctkVTKAbstractViewPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKChartView);

public:
  explicit ctkVTKChartViewPrivate(ctkVTKChartView& object)
    : ctkVTKAbstractViewPrivate(object)
  {
  }

  void init() override;
  /// Sends a key to the render widget, where VTK's interactor takes it.
  void forwardKey(QKeyEvent* event);

  vtkSmartPointer<vtkContextView> ContextView;
  vtkSmartPointer<vtkChartXY> Chart;
  /// Set while a key is on its way to the render widget: the key comes back to the view as the
  /// widget ignores it, and must reach neither VTK nor the key handlers of subclasses again.
  bool ForwardingKey = false;
};

#endif
