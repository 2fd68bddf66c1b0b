/*
 * Converts between device pixels of a slice view's window, the XYZ of its light-box panes and RAS.
 * The member conversions fetch this manager's interactor and slice node and hand them to the
 * static ones, which do the arithmetic and keep no state. A mouse position goes through
 * ConvertDeviceToXYZ, which finds the pane, and then through ConvertXYZToRAS; ConvertRASToXYZ
 * applies the inverse matrix.
 */
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

#include "vtkKivoSliceNode.h"

#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"

#include <algorithm>

vtkStandardNewMacro(vtkKivoAbstractSliceViewDisplayableManager);

namespace
{
/// The first pixel of a pane along one axis: the viewport edge (a fraction of the window) in
/// pixels, rounded as VTK rounds it.
int PaneEdge(double fraction, int windowSize)
{
  // Adding 0.5 before the cast rounds to nearest, as the fractions passed in are never negative.
  // Three columns in 100 pixels start at 0, 33 and 67.
  return static_cast<int>(fraction * windowSize + 0.5);
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoAbstractSliceViewDisplayableManager::vtkKivoAbstractSliceViewDisplayableManager() = default;

vtkKivoAbstractSliceViewDisplayableManager::~vtkKivoAbstractSliceViewDisplayableManager() = default;

void vtkKivoAbstractSliceViewDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
vtkKivoSliceNode* vtkKivoAbstractSliceViewDisplayableManager::GetKivoSliceNode()
{
  return vtkKivoSliceNode::SafeDownCast(this->GetKivoDisplayableNode());
}

//----------------------------------------------------------------------------
void vtkKivoAbstractSliceViewDisplayableManager::ConvertDeviceToXYZ(double x, double y,
                                                                    double xyz[3])
{
  ConvertDeviceToXYZ(this->GetInteractor(), this->GetKivoSliceNode(), x, y, xyz);
}

void vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(double ras[3], double xyz[3])
{
  ConvertRASToXYZ(this->GetKivoSliceNode(), ras, xyz);
}

void vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(double xyz[3], double ras[3])
{
  ConvertXYZToRAS(this->GetKivoSliceNode(), xyz, ras);
}

//----------------------------------------------------------------------------
void vtkKivoAbstractSliceViewDisplayableManager::ConvertDeviceToXYZ(
  vtkRenderWindowInteractor* interactor, vtkKivoSliceNode* sliceNode, double x, double y,
  double xyz[3])
{
  if (!sliceNode)
  {
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    return;
  }
  // At least one row and one column, because both are divisors below.
  const int rows = std::max(sliceNode->GetLayoutGridRows(), 1);
  const int columns = std::max(sliceNode->GetLayoutGridColumns(), 1);
  vtkRenderWindow* window = interactor ? interactor->GetRenderWindow() : nullptr;
  const int* size = window ? window->GetSize() : nullptr;
  if (!size || size[0] <= 0 || size[1] <= 0)
  {
    xyz[0] = x;
    xyz[1] = y;
    xyz[2] = 0.0;
    return;
  }
  // The same fractions the light box gives its panes' viewports.
  int column = 0;
  // The last column starting at or before x wins. A position outside the window falls to the first
  // or last column, so it still gets a pane.
  for (int c = 1; c < columns; ++c)
  {
    if (x >= PaneEdge(static_cast<double>(c) / columns, size[0]))
    {
      column = c;
    }
  }
  // Rows count from the top while y grows upward, so the search starts at the bottom row and
  // climbs.
  int row = rows - 1;
  for (int r = rows - 2; r >= 0; --r)
  {
    if (y >= PaneEdge(1.0 - static_cast<double>(r + 1) / rows, size[1]))
    {
      row = r;
    }
  }
  // With 2 rows and 3 columns in a 100 x 80 window, device (70, 10) is in row 1, column 2, whose
  // corner is (67, 0), and gives XYZ (3, 10, 5).
  xyz[0] = x - PaneEdge(static_cast<double>(column) / columns, size[0]);
  xyz[1] = y - PaneEdge(1.0 - static_cast<double>(row + 1) / rows, size[1]);
  xyz[2] = static_cast<double>(row * columns + column);
}

void vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(vtkKivoSliceNode* sliceNode,
                                                                 const double ras[3], double xyz[3])
{
  if (!sliceNode)
  {
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    return;
  }
  vtkNew<vtkMatrix4x4> rasToXY;
  // Inverted into a local matrix, so the slice node's own matrix is not changed.
  vtkMatrix4x4::Invert(sliceNode->GetXYToRAS(), rasToXY);
  const double in[4] = { ras[0], ras[1], ras[2], 1.0 };
  double out[4];
  rasToXY->MultiplyPoint(in, out);
  std::copy(out, out + 3, xyz);
}

void vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(vtkKivoSliceNode* sliceNode,
                                                                 const double xyz[3], double ras[3])
{
  if (!sliceNode)
  {
    ras[0] = ras[1] = ras[2] = 0.0;
    return;
  }
  // w = 1 makes the matrix's translation apply. Working on copies lets xyz and ras be the same
  // array.
  const double in[4] = { xyz[0], xyz[1], xyz[2], 1.0 };
  double out[4];
  sliceNode->GetXYToRAS()->MultiplyPoint(in, out);
  std::copy(out, out + 3, ras);
}
