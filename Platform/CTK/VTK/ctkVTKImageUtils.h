#ifndef ctkVTKImageUtils_h
#define ctkVTKImageUtils_h

#include "CTKVTKCoreExport.h"

#include <QImage>
#include <QSize>

class vtkImageData;
class vtkScalarsToColors;

namespace ctk
{
/// The first z-slice of \a imageData as an image (RGB32, or ARGB32 with an
/// alpha component), VTK's bottom row becoming the image's last row. 1 to 4
/// components; other scalar types than unsigned char are scaled to 0..255
/// over their range. Null for null or empty input.
CTKVTKCORE_EXPORT QImage vtkImageDataToQImage(vtkImageData* imageData);

/// Fills \a imageData with \a image: one slice of unsigned char, RGBA when the
/// image has alpha or \a forceAlphaChannel, else RGB, flipped to VTK's
/// bottom-up rows. False for a null image or output.
CTKVTKCORE_EXPORT bool qImageToVTKImageData(const QImage& image, vtkImageData* imageData,
                                            bool forceAlphaChannel = true);

/// A horizontal strip of the map's colours (and opacity) over its range, or
/// by index for indexed lookup. An invalid size means 100 x 20. Null for a
/// null map, a map without colours or an empty size.
CTKVTKCORE_EXPORT QImage scalarsToColorsImage(vtkScalarsToColors* scalarsToColors,
                                              const QSize& size = QSize());
} // namespace ctk

#endif
