/*
 * Draws colour transfer functions as chart plots and lets the mouse edit their nodes. Each
 * function added gets an entry in the private Plots list; setEditable() adds or removes its
 * control points, observeFunctions() renews the connections that turn a function's ModifiedEvent
 * into a render, and fitToData() refits the axes. Adding a function and replacing it in all plots
 * both follow that order. The valid bounds are kept in the private part so that control points
 * created later get them too.
 */
#include "ctkVTKScalarsToColorsView.h"
#include "ctkVTKChartView_p.h"

#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkColorTransferControlPointsItem.h>
#include <vtkColorTransferFunction.h>
#include <vtkColorTransferFunctionItem.h>
#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <vector>

class ctkVTKScalarsToColorsViewPrivate : public ctkVTKChartViewPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKScalarsToColorsView);

public:
  explicit ctkVTKScalarsToColorsViewPrivate(ctkVTKScalarsToColorsView& object)
    : ctkVTKChartViewPrivate(object)
  {
  }

  /// One colour-function plot and, while it is editable, its control points.
  struct Plot
  {
    vtkSmartPointer<vtkColorTransferFunctionItem> Function;
    // Null while the plot is not editable; setEditable() and the loops over Plots take this as the
    // editable state.
    vtkSmartPointer<vtkColorTransferControlPointsItem> Points;
  };

  void init() override;
  void setEditable(Plot& plot, bool editable);
  /// Renders when any function shown changes.
  void observeFunctions();

  std::vector<Plot> Plots;
  double ValidBounds[4] = { 0., -1., 0., -1. };
};

void ctkVTKScalarsToColorsViewPrivate::init()
{
  this->ctkVTKChartViewPrivate::init();
  // The mouse edits the points; a colour bar has nothing to pan, zoom or select.
  this->Chart->SetActionToButton(vtkChart::PAN, -1);
  this->Chart->SetActionToButton(vtkChart::ZOOM, -1);
  this->Chart->SetActionToButton(vtkChart::SELECT, -1);
  this->Chart->SetActionToButton(vtkChart::SELECT_RECTANGLE, -1);
  this->Chart->ZoomWithMouseWheelOff();
  // The chart would show every axis its plots use; only the values along the bar matter.
  this->Chart->SetAutoAxes(false);
  for (int i = 0; i < 4; ++i)
  {
    vtkAxis* axis = this->Chart->GetAxis(i);
    axis->SetTitle("");
    axis->SetGridVisible(false);
    if (i != vtkAxis::BOTTOM)
    {
      axis->SetVisible(false);
    }
  }
  // Room for the points drawn at the ends of the bar.
  this->Chart->SetBorders(12, 20, 12, 8);
}

// Does nothing when the plot is already in the wanted state, so repeated calls never add a second
// points item.
void ctkVTKScalarsToColorsViewPrivate::setEditable(Plot& plot, bool editable)
{
  if (editable && !plot.Points)
  {
    plot.Points = vtkSmartPointer<vtkColorTransferControlPointsItem>::New();
    plot.Points->SetColorFill(true);
    plot.Points->SetValidBounds(this->ValidBounds);
    // Taken from the function's plot, so that plot must have its function before this is called.
    plot.Points->SetColorTransferFunction(plot.Function->GetColorTransferFunction());
    this->Chart->AddPlot(plot.Points);
  }
  else if (!editable && plot.Points)
  {
    this->Chart->RemovePlotInstance(plot.Points);
    plot.Points = nullptr;
  }
}

void ctkVTKScalarsToColorsViewPrivate::observeFunctions()
{
  Q_Q(ctkVTKScalarsToColorsView);
  // No object is named, so connections to functions that are no longer shown go as well.
  q->qvtkDisconnect(nullptr, vtkCommand::ModifiedEvent, SLOT(scheduleRender()));
  for (const Plot& plot : this->Plots)
  {
    if (vtkColorTransferFunction* function = plot.Function->GetColorTransferFunction())
    {
      // Several plots may share one function. With three such plots the first pass connects it and
      // the other two find it connected, so one change asks for one render.
      if (!q->qvtkIsConnected(function, vtkCommand::ModifiedEvent, SLOT(scheduleRender())))
      {
        q->qvtkConnect(function, vtkCommand::ModifiedEvent, SLOT(scheduleRender()));
      }
    }
  }
}

//----------------------------------------------------------------------------
ctkVTKScalarsToColorsView::ctkVTKScalarsToColorsView(QWidget* parent)
  : ctkVTKChartView(*new ctkVTKScalarsToColorsViewPrivate(*this), parent)
{
  Q_D(ctkVTKScalarsToColorsView);
  d->init();
}

ctkVTKScalarsToColorsView::~ctkVTKScalarsToColorsView() = default;

void ctkVTKScalarsToColorsView::setValidBounds(double bounds[4])
{
  Q_D(ctkVTKScalarsToColorsView);
  // Kept for points created later; the loop updates those that exist now.
  std::copy(bounds, bounds + 4, d->ValidBounds);
  for (const auto& plot : d->Plots)
  {
    if (plot.Points)
    {
      plot.Points->SetValidBounds(bounds);
    }
  }
}

void ctkVTKScalarsToColorsView::validBounds(double bounds[4]) const
{
  Q_D(const ctkVTKScalarsToColorsView);
  std::copy(d->ValidBounds, d->ValidBounds + 4, bounds);
}

vtkPlot* ctkVTKScalarsToColorsView::addColorTransferFunction(vtkColorTransferFunction* function,
                                                             bool editable)
{
  Q_D(ctkVTKScalarsToColorsView);
  ctkVTKScalarsToColorsViewPrivate::Plot plot;
  plot.Function = vtkSmartPointer<vtkColorTransferFunctionItem>::New();
  plot.Function->SetColorTransferFunction(function);
  this->chart()->AddPlot(plot.Function);
  d->setEditable(plot, editable);
  // The copy shares the same chart items through its smart pointers. It has to be in the list
  // before observeFunctions(), which only looks there.
  d->Plots.push_back(plot);
  d->observeFunctions();
  this->fitToData();
  return plot.Function;
}

void ctkVTKScalarsToColorsView::setColorTransferFunctionToPlots(vtkColorTransferFunction* function,
                                                                bool editable)
{
  Q_D(ctkVTKScalarsToColorsView);
  for (auto& plot : d->Plots)
  {
    // Set before setEditable(), which reads the function back from this item when it creates
    // points.
    plot.Function->SetColorTransferFunction(function);
    // Points that already exist are not touched by setEditable() when they stay, so they get the
    // new function here.
    if (plot.Points)
    {
      plot.Points->SetColorTransferFunction(function);
    }
    d->setEditable(plot, editable);
  }
  d->observeFunctions();
  this->fitToData();
}

// Follows the order in which the plots were added and skips those without points. The pointers are
// borrowed: an item can go away once its plot stops being editable.
QList<vtkControlPointsItem*> ctkVTKScalarsToColorsView::controlPointsItems() const
{
  Q_D(const ctkVTKScalarsToColorsView);
  QList<vtkControlPointsItem*> items;
  for (const auto& plot : d->Plots)
  {
    if (plot.Points)
    {
      items << plot.Points;
    }
  }
  return items;
}

void ctkVTKScalarsToColorsView::fitToData()
{
  this->chart()->RecalculateBounds();
  this->scheduleRender();
}

#include "moc_ctkVTKScalarsToColorsView.cpp"
