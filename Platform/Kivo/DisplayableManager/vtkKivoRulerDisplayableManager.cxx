/*
 * Draws a scale bar with its length in millimetres, centred at the bottom of the view. The view's
 * millimetres per pixel and its width give the longest round length that fits, and that length
 * gives the bar's size in pixels. UpdateRuler runs on scene and view node changes: it attaches or
 * detaches the overlay, calls UpdateGeometry and asks for a render if needed. UpdateGeometry works
 * out everything that is drawn and also runs at the start of each render, so it asks for none
 * itself. The bar and label stay in the overlay's renderer throughout and are only hidden or
 * refilled.
 */
#include "vtkKivoRulerDisplayableManager.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewOverlay_p.h"

#include "vtkActor2D.h"
#include "vtkCamera.h"
#include "vtkCellArray.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkObjectFactory.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkProperty2D.h"
#include "vtkTextActor.h"
#include "vtkTextProperty.h"

#include <cmath>
#include <sstream>

vtkStandardNewMacro(vtkKivoRulerDisplayableManager);

namespace
{
/// The part of the view's width a ruler may take.
const double MaximumWidthFraction = 0.3;
/// Distance of the bar from the view's bottom, height of the thick bar and of the end ticks,
/// room between bar and label (pixels).
const int BottomMargin = 12;
const int ThickHeight = 5;
const int TickHeight = 6;
const int LabelGap = 9;
const int LabelFontSize = 14;

// Indexed by the view node's ruler colour: white, black, yellow.
const double Colors[3][3] = { { 1.0, 1.0, 1.0 }, { 0.0, 0.0, 0.0 }, { 1.0, 1.0, 0.0 } };

/// A polyline cell between two pixels' centres.
void AddLine(vtkPoints* points, vtkCellArray* lines, double x0, double y0, double x1, double y1)
{
  // Pixel n covers n to n + 1, so its centre is at n + 0.5; a line along the edge between two
  // pixels could fall on either.
  const vtkIdType ids[2] = { points->InsertNextPoint(x0 + 0.5, y0 + 0.5, 0.0),
                             points->InsertNextPoint(x1 + 0.5, y1 + 0.5, 0.0) };
  lines->InsertNextCell(2, ids);
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoRulerDisplayableManager::vtkInternals
{
public:
  // Both props are added once and start hidden; UpdateGeometry shows them when there is a length
  // to draw.
  vtkInternals()
  {
    this->Mapper->SetInputData(this->Bar);
    this->BarActor->SetMapper(this->Mapper);
    this->BarActor->PickableOff();
    vtkTextProperty* text = this->Label->GetTextProperty();
    text->SetJustificationToCentered();
    text->SetVerticalJustificationToBottom();
    text->SetFontSize(LabelFontSize);
    text->BoldOn();
    this->Label->PickableOff();
    this->Overlay.GetRenderer()->AddViewProp(this->BarActor);
    this->Overlay.GetRenderer()->AddViewProp(this->Label);
    this->Show(false);
  }

  void Show(bool shown)
  {
    this->BarActor->SetVisibility(shown);
    this->Label->SetVisibility(shown);
  }

  vtkKivoViewOverlay Overlay;
  vtkNew<vtkPolyData> Bar;
  vtkNew<vtkPolyDataMapper2D> Mapper;
  vtkNew<vtkActor2D> BarActor;
  vtkNew<vtkTextActor> Label;
  /// What the view shows now, to ask for a render only when that changes.
  bool Shown = false;
  double Length = 0.0;
};

//----------------------------------------------------------------------------
vtkKivoRulerDisplayableManager::vtkKivoRulerDisplayableManager()
  : Internals(new vtkInternals)
{
}

vtkKivoRulerDisplayableManager::~vtkKivoRulerDisplayableManager() = default;

void vtkKivoRulerDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Shown: " << this->Internals->Shown << "\n";
  os << indent << "Length: " << this->Internals->Length << "\n";
}

//----------------------------------------------------------------------------
double vtkKivoRulerDisplayableManager::GetRulerLength(double viewWidth, double millimetresPerPixel)
{
  // A view 1000 pixels wide at 0.25 mm per pixel has room for 0.3 * 1000 * 0.25 = 75 mm. The
  // decade is 10, and 5 * 10 fits, so the ruler is 50 mm. A room of 40 would give 20, and one of
  // 15 would give 10.
  const double room = MaximumWidthFraction * viewWidth * millimetresPerPixel;
  // Written as a negation so that NaN is caught as well. A result of 0 means no ruler.
  if (!(room > 0.0) || !std::isfinite(room))
  {
    return 0.0;
  }
  // Rounding down, not towards zero, matters for rooms below 1 mm: 0.3 has the logarithm -0.52,
  // which goes to -1 and gives 0.1.
  const double decade = std::pow(10.0, std::floor(std::log10(room)));
  for (double mantissa : { 5.0, 2.0 })
  {
    // A little slack, so that a room of exactly 5 x 10^n is not lost to rounding.
    if (mantissa * decade <= room * (1.0 + 1e-9))
    {
      return mantissa * decade;
    }
  }
  // The decade was rounded down from the room, so one times it fits when 2 and 5 do not.
  return decade;
}

//----------------------------------------------------------------------------
void vtkKivoRulerDisplayableManager::Create()
{
  // Zoom, resizing and a turning camera change the scale without any node event: follow them
  // at every render.
  this->ObserveKivoNode(this->GetRenderer(), vtkCommand::StartEvent);
}

void vtkKivoRulerDisplayableManager::UpdateFromKivoScene()
{
  this->UpdateRuler();
}

void vtkKivoRulerDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  this->UpdateRuler();
}

void vtkKivoRulerDisplayableManager::ProcessKivoNodesEvents(vtkObject* caller, unsigned long event,
                                                            void*)
{
  // Only the geometry is refreshed, in time for the render that is starting.
  if (event == vtkCommand::StartEvent && caller == this->GetRenderer())
  {
    this->UpdateGeometry();
  }
}

//----------------------------------------------------------------------------
void vtkKivoRulerDisplayableManager::UpdateRuler()
{
  vtkInternals& internals = *this->Internals;
  auto* viewNode = vtkKivoAbstractViewNode::SafeDownCast(this->GetKivoDisplayableNode());
  const int type = viewNode ? viewNode->GetRulerType() : vtkKivoAbstractViewNode::RulerTypeNone;
  // The overlay is attached only for the two known types, because the type is tested first.
  const bool wanted = (type == vtkKivoAbstractViewNode::RulerTypeThin ||
                       type == vtkKivoAbstractViewNode::RulerTypeThick) &&
                      internals.Overlay.Attach(this->GetRenderer());
  if (!wanted)
  {
    internals.Overlay.Detach();
  }
  // Kept before UpdateGeometry overwrites it: a ruler that has just vanished needs a render too,
  // while one hidden before and after needs none.
  const bool wasShown = internals.Shown;
  this->UpdateGeometry();
  // Type, colour or scale may have changed with the node.
  if (wasShown || internals.Shown)
  {
    this->RequestRender();
  }
}

bool vtkKivoRulerDisplayableManager::UpdateGeometry()
{
  vtkInternals& internals = *this->Internals;
  auto* viewNode = vtkKivoAbstractViewNode::SafeDownCast(this->GetKivoDisplayableNode());
  const int type = viewNode ? viewNode->GetRulerType() : vtkKivoAbstractViewNode::RulerTypeNone;
  int windowSize[2] = { 0, 0 };
  const double millimetresPerPixel = viewNode ? this->GetMillimetresPerPixel() : 0.0;
  const double length = (type == vtkKivoAbstractViewNode::RulerTypeThin ||
                         type == vtkKivoAbstractViewNode::RulerTypeThick) &&
                            internals.Overlay.GetWindowSize(windowSize)
                          ? GetRulerLength(windowSize[0], millimetresPerPixel)
                          : 0.0;
  // A length above zero is possible only with a scale that is not zero, so the division is never
  // by zero. 50 mm at 0.3 mm per pixel is 166.7, rounded to 167 pixels.
  const int pixels = length > 0.0 ? static_cast<int>(std::lround(length / millimetresPerPixel)) : 0;
  internals.Shown = pixels > 0;
  internals.Length = internals.Shown ? length : 0.0;
  internals.Show(internals.Shown);
  if (!internals.Shown)
  {
    return false;
  }

  // Numbers outside the table take the nearest colour.
  const int colorIndex = std::min(std::max(viewNode->GetRulerColor(), 0), 2);
  internals.BarActor->GetProperty()->SetColor(const_cast<double*>(Colors[colorIndex]));
  internals.Label->GetTextProperty()->SetColor(const_cast<double*>(Colors[colorIndex]));

  // Pixels x0 .. x0 + pixels - 1 of row y carry the bar.
  const int x0 = (windowSize[0] - pixels) / 2;
  // A bar of 200 pixels in a width of 1000 runs from 400 to 599.
  const int x1 = x0 + pixels - 1;
  const int y = BottomMargin;
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  vtkNew<vtkCellArray> polygons;
  if (type == vtkKivoAbstractViewNode::RulerTypeThick)
  {
    // A polygon fills the area between its corners, so the right edge is x1 + 1: from 400 to 600
    // for 200 pixels. The thin ruler's lines run through pixel centres and end at x1 itself.
    const vtkIdType ids[4] = { points->InsertNextPoint(x0, y, 0.0),
                               points->InsertNextPoint(x1 + 1, y, 0.0),
                               points->InsertNextPoint(x1 + 1, y + ThickHeight, 0.0),
                               points->InsertNextPoint(x0, y + ThickHeight, 0.0) };
    polygons->InsertNextCell(4, ids);
  }
  else
  {
    AddLine(points, lines, x0, y, x1, y);
    AddLine(points, lines, x0, y, x0, y + TickHeight);
    AddLine(points, lines, x1, y, x1, y + TickHeight);
    // The middle tick is half as high as the end ticks, 3 pixels.
    AddLine(points, lines, (x0 + x1) / 2, y, (x0 + x1) / 2, y + TickHeight / 2);
  }
  // All three are replaced each time; the empty cell array clears what the other ruler type left
  // behind.
  internals.Bar->SetPoints(points);
  internals.Bar->SetLines(lines);
  internals.Bar->SetPolys(polygons);

  std::ostringstream label;
  // The stream's default notation drops trailing zeros, which gives 50 mm or 0.5 mm.
  label << length << " mm";
  internals.Label->SetInput(label.str().c_str());
  const int barHeight = type == vtkKivoAbstractViewNode::RulerTypeThick ? ThickHeight : TickHeight;
  // The label hangs on the middle of its lower edge. Half the gap is 4 in whole numbers, so the
  // text starts at 12 + 5 + 4 = 21 over a thick bar and at 22 over a thin one.
  internals.Label->SetPosition(x0 + pixels / 2.0, y + barHeight + LabelGap / 2);
  return true;
}

// Returns 0 where no single scale holds for the view, and the ruler is then hidden.
double vtkKivoRulerDisplayableManager::GetMillimetresPerPixel()
{
  if (auto* sliceNode = vtkKivoSliceNode::SafeDownCast(this->GetKivoDisplayableNode()))
  {
    // One XY unit is one pixel of the view.
    vtkMatrix4x4* xyToRAS = sliceNode->GetXYToRAS();
    // The first column is the step in RAS for one pixel to the right. Its length also holds for
    // tilted slices: (0.3, 0.4, 0) gives 0.5 mm.
    const double column[3] = { xyToRAS->GetElement(0, 0), xyToRAS->GetElement(1, 0),
                               xyToRAS->GetElement(2, 0) };
    return vtkMath::Norm(column);
  }
  vtkRenderer* renderer = this->GetRenderer();
  vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
  const int* size = renderer && renderer->GetRenderWindow() ? renderer->GetSize() : nullptr;
  // In perspective the scale changes with depth, so only a parallel projection gets a ruler.
  if (!camera || !camera->GetParallelProjection() || !size || size[1] <= 0)
  {
    return 0.0;
  }
  // The parallel scale is half the visible height: a scale of 100 over 400 pixels gives 200 / 400
  // = 0.5 mm per pixel.
  return 2.0 * camera->GetParallelScale() / size[1];
}
