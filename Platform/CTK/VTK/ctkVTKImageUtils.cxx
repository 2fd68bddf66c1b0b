/*
 * Converts between VTK images and QImage and paints a color map as a strip. Both conversions
 * handle a single slice and flip its rows, since VTK counts them from the bottom and QImage from
 * the top. The functions share no state; input they refuse gives a null QImage or false.
 */
#include "ctkVTKImageUtils.h"

#include <QColor>
#include <QDebug>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkScalarsToColors.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cstring>

QImage ctk::vtkImageDataToQImage(vtkImageData* imageData)
{
  if (!imageData || !imageData->GetPointData() || !imageData->GetPointData()->GetScalars())
  {
    return QImage();
  }
  int extent[6];
  imageData->GetExtent(extent);
  const int width = extent[1] - extent[0] + 1;
  const int height = extent[3] - extent[2] + 1;
  vtkDataArray* scalars = imageData->GetPointData()->GetScalars();
  const int components = scalars->GetNumberOfComponents();
  if (width <= 0 || height <= 0 || extent[5] < extent[4])
  {
    return QImage();
  }
  if (components < 1 || components > 4)
  {
    qWarning() << Q_FUNC_INFO << "failed: images of" << components << "components cannot be shown";
    return QImage();
  }

  // Anything but unsigned char is scaled to 0..255 over its range.
  double shift = 0.0;
  double scale = 1.0;
  if (scalars->GetDataType() != VTK_UNSIGNED_CHAR)
  {
    // Starts inverted so that the first component replaces both ends. One range for all components
    // keeps their proportions to each other.
    double range[2] = { VTK_DOUBLE_MAX, VTK_DOUBLE_MIN };
    for (int c = 0; c < components; ++c)
    {
      double componentRange[2];
      scalars->GetRange(componentRange, c);
      range[0] = std::min(range[0], componentRange[0]);
      range[1] = std::max(range[1], componentRange[1]);
    }
    shift = -range[0];
    // A range of -100 to 410 gives shift 100 and scale 0.5, so a value of 1 becomes 50.5 and,
    // after rounding, 51. Equal values get scale 0 and come out as 0 instead of dividing by zero.
    scale = range[1] > range[0] ? 255.0 / (range[1] - range[0]) : 0.0;
  }
  auto value = [&](vtkIdType tuple, int component)
  {
    const double v = (scalars->GetComponent(tuple, component) + shift) * scale;
    return static_cast<int>(std::max(0.0, std::min(255.0, v + 0.5)));
  };

  const bool alpha = components == 2 || components == 4;
  QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
  {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - y));
    for (int x = 0; x < width; ++x)
    {
      // Point ids are computed from extent coordinates, which need not start at 0; of a volume,
      // just the first slice is read.
      int ijk[3] = { extent[0] + x, extent[2] + y, extent[4] };
      const vtkIdType tuple = imageData->ComputePointId(ijk);
      switch (components)
      {
        case 1:
          line[x] = qRgb(value(tuple, 0), value(tuple, 0), value(tuple, 0));
          break;
        case 2:
          line[x] = qRgba(value(tuple, 0), value(tuple, 0), value(tuple, 0), value(tuple, 1));
          break;
        case 3:
          line[x] = qRgb(value(tuple, 0), value(tuple, 1), value(tuple, 2));
          break;
        default:
          line[x] = qRgba(value(tuple, 0), value(tuple, 1), value(tuple, 2), value(tuple, 3));
      }
    }
  }
  return image;
}

bool ctk::qImageToVTKImageData(const QImage& image, vtkImageData* imageData, bool forceAlphaChannel)
{
  if (image.isNull() || !imageData)
  {
    return false;
  }
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  const int width = argb.width();
  const int height = argb.height();
  // Asked of the source image, because the ARGB32 copy has an alpha channel in any case.
  const int components = (image.hasAlphaChannel() || forceAlphaChannel) ? 4 : 3;
  imageData->SetExtent(0, width - 1, 0, height - 1, 0, 0);
  imageData->AllocateScalars(VTK_UNSIGNED_CHAR, components);
  // The pointer only moves forward, so the loops must follow VTK's memory order: components
  // together, x fastest, then y from the bottom row up.
  unsigned char* pixels = static_cast<unsigned char*>(imageData->GetScalarPointer());
  for (int y = 0; y < height; ++y)
  {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(height - 1 - y));
    for (int x = 0; x < width; ++x)
    {
      *pixels++ = static_cast<unsigned char>(qRed(line[x]));
      *pixels++ = static_cast<unsigned char>(qGreen(line[x]));
      *pixels++ = static_cast<unsigned char>(qBlue(line[x]));
      if (components == 4)
      {
        *pixels++ = static_cast<unsigned char>(qAlpha(line[x]));
      }
    }
  }
  // Writing through the raw pointer does not update the modification time by which VTK notices new
  // data.
  imageData->Modified();
  return true;
}

QImage ctk::scalarsToColorsImage(vtkScalarsToColors* scalarsToColors, const QSize& size)
{
  const QSize imageSize = size.isValid() ? size : QSize(100, 20);
  if (!scalarsToColors || scalarsToColors->GetNumberOfAvailableColors() <= 0 ||
      imageSize.width() <= 0 || imageSize.height() <= 0)
  {
    return QImage();
  }
  const int width = imageSize.width();
  QImage image(imageSize, QImage::Format_ARGB32);
  const double* range = scalarsToColors->GetRange();
  const vtkIdType colorCount = scalarsToColors->GetNumberOfAvailableColors();
  for (int x = 0; x < width; ++x)
  {
    double rgba[4] = { 0.0, 0.0, 0.0, 1.0 };
    if (scalarsToColors->GetIndexedLookup())
    {
      // Splits the width evenly among the colors: with 4 colors and 100 columns, columns 0 to 24
      // take color 0 and column 99 takes 99 * 4 / 100 = 3.
      scalarsToColors->GetIndexedColor(static_cast<vtkIdType>(x) * colorCount / width, rgba);
    }
    else
    {
      // Dividing by width - 1 puts both range ends on the outer columns; a single column would
      // divide by zero and takes the lower end.
      const double position =
        width > 1 ? range[0] + (range[1] - range[0]) * x / (width - 1) : range[0];
      scalarsToColors->GetColor(position, rgba);
      rgba[3] = scalarsToColors->GetOpacity(position);
    }
    const QRgb color = QColor::fromRgbF(rgba[0], rgba[1], rgba[2], rgba[3]).rgba();
    for (int y = 0; y < imageSize.height(); ++y)
    {
      reinterpret_cast<QRgb*>(image.scanLine(y))[x] = color;
    }
  }
  return image;
}
