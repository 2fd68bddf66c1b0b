#ifndef ctkVTKScalarsToColorsView_h
#define ctkVTKScalarsToColorsView_h

#include "ctkVTKChartView.h"
#include "ctkVTKObject.h"

#include <QList>

class ctkVTKScalarsToColorsViewPrivate;
class vtkColorTransferFunction;
class vtkControlPointsItem;

/// A chart of colour transfer functions: each drawn as a colour bar over its range, with its
/// nodes as control points the mouse moves (within the valid bounds) when it is editable. The
/// chart itself neither pans nor zooms and shows only the values along its bottom axis.
class CTKVTKWIDGETS_EXPORT ctkVTKScalarsToColorsView : public ctkVTKChartView
{
  Q_OBJECT
  QVTK_OBJECT

public:
  explicit ctkVTKScalarsToColorsView(QWidget* parent = nullptr);
  ~ctkVTKScalarsToColorsView() override;

  /// Limits for control points: x min, x max, y min, y max. Invalid bounds (a minimum above its
  /// maximum, the default) leave them to the points' own bounds.
  void setValidBounds(double bounds[4]);
  void validBounds(double bounds[4]) const;

  /// Adds a plot drawing \a function (null: none yet, see setColorTransferFunctionToPlots()),
  /// with control points to edit it when \a editable.
  vtkPlot* addColorTransferFunction(vtkColorTransferFunction* function, bool editable = true);
  /// Every colour-function plot draws \a function; control points are there exactly when
  /// \a editable. The axes are fitted to the function.
  void setColorTransferFunctionToPlots(vtkColorTransferFunction* function, bool editable = true);

  /// The control-point items of the editable plots.
  QList<vtkControlPointsItem*> controlPointsItems() const;

public Q_SLOTS:
  /// Fits the axes to the ranges of the functions shown.
  void fitToData();

private:
  Q_DECLARE_PRIVATE(ctkVTKScalarsToColorsView);
  Q_DISABLE_COPY(ctkVTKScalarsToColorsView);
};

#endif
