// Not part of the library's interface: shared by the slice logic's sources only.

#ifndef vtkKivoSliceImageExtent_p_h
#define vtkKivoSliceImageExtent_p_h

#include "vtkKivoSliceNode.h"

#include <algorithm>

/// The most pixels a slice image holds, all light-box panes together: far more than any screen
/// shows, far less than a slice node read from a damaged scene file may ask for.
constexpr double vtkKivoSliceImageMaximumPixels = 8192.0 * 8192.0;

/// The extent of the image of a slice node: one z slice per light-box pane, at least one
/// pixel along each axis. False, with a single pixel, when the node's dimensions ask for more
/// than vtkKivoSliceImageMaximumPixels.
inline bool vtkKivoSliceImageExtent(vtkKivoSliceNode* sliceNode, int extent[6])
{
  const int* dimensions = sliceNode->GetDimensions();
  double pixels = 1.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    extent[2 * axis] = 0;
    extent[2 * axis + 1] = std::max(dimensions[axis], 1) - 1;
    pixels *= std::max(dimensions[axis], 1);
  }
  if (pixels > vtkKivoSliceImageMaximumPixels)
  {
    std::fill(extent, extent + 6, 0);
    return false;
  }
  return true;
}

#endif
