/*
 * Implements stateless helpers for file name filters, paths, decimal numbers and icon data. They
 * work on their arguments alone, apart from warnings for bad icon data, and answer unusable input
 * with a fallback value instead of an error.
 */
#include "ctkUtils.h"

#include <QDebug>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <limits>

QStringList ctk::nameFilterToExtensions(const QString& nameFilter)
{
  QString patterns = nameFilter;
  // The patterns are in the last parentheses; a description may hold others.
  const int open = nameFilter.lastIndexOf('(');
  if (open >= 0)
  {
    const int close = nameFilter.indexOf(')', open);
    // "Images (all) (*.png *.jpg)" leaves "*.png *.jpg". Without a closing parenthesis the length
    // -1 takes everything up to the end.
    patterns = nameFilter.mid(open + 1, close < 0 ? -1 : close - open - 1);
  }
  return patterns.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

QStringList ctk::nameFiltersToExtensions(const QStringList& nameFilters)
{
  QStringList extensions;
  for (const QString& filter : nameFilters)
  {
    extensions << ctk::nameFilterToExtensions(filter);
  }
  return extensions;
}

QString ctk::internalPathFromAbsolute(const QString& path, const QString& base)
{
  if (path.isEmpty() || base.isEmpty())
  {
    return path;
  }
  const QString cleanPath = QDir::cleanPath(path);
  const QString cleanBase = QDir::cleanPath(base);
  if (cleanPath == cleanBase)
  {
    return ".";
  }
  // Component-wise: "/a/bc" does not lie inside "/a/b".
  const QString prefix = cleanBase.endsWith('/') ? cleanBase : cleanBase + '/';
  if (cleanPath.startsWith(prefix))
  {
    return cleanPath.mid(prefix.size());
  }
  return path;
}

QString ctk::absolutePathFromInternal(const QString& internalPath, const QString& base)
{
  if (internalPath.isEmpty() || !QDir::isRelativePath(internalPath))
  {
    return internalPath;
  }
  // Cleaning also resolves "..", so "../x" against "/a/b" gives "/a/x", outside the base.
  return QDir::cleanPath(QDir(base).absoluteFilePath(internalPath));
}

int ctk::orderOfMagnitude(double value)
{
  if (value == 0.0 || !std::isfinite(value))
  {
    return std::numeric_limits<int>::min();
  }
  const double magnitude = std::fabs(value);
  // For 1200, log10 is about 3.08 and floor gives 3; for 0.5 it is about -0.3 and gives -1.
  int order = static_cast<int>(std::floor(std::log10(magnitude)));
  // log10 may land just below or above an exact power of ten.
  if (std::pow(10.0, order + 1) <= magnitude)
  {
    ++order;
  }
  else if (std::pow(10.0, order) > magnitude)
  {
    --order;
  }
  return order;
}

double ctk::closestPowerOfTen(double value)
{
  if (value == 0.0)
  {
    return 0.0;
  }
  // Rounding happens on the logarithm: 300 (2.48) gives 100, but 400 (2.60) gives 1000.
  const double power = std::pow(10.0, std::round(std::log10(std::fabs(value))));
  return value < 0 ? -power : power;
}

int ctk::significantDecimals(double value, int defaultDecimals)
{
  if (!std::isfinite(value))
  {
    return defaultDecimals >= 0 ? defaultDecimals : 16;
  }
  // Decimal rounding through text avoids the binary error of value * 10^d.
  const double reference = QString::number(value, 'f', 16).toDouble();
  // For 0.25 the texts with 0 and 1 decimals read back as other numbers and "0.25" matches, so the
  // result is 2. 0.1 + 0.2 gives 1, as its binary error vanishes at 16 decimals.
  for (int decimals = 0; decimals < 16; ++decimals)
  {
    if (QString::number(value, 'f', decimals).toDouble() == reference)
    {
      return decimals;
    }
  }
  // Reached by 1.0 / 3, for example, whose 16th decimal still matters.
  return defaultDecimals >= 0 ? defaultDecimals : 16;
}

QImage ctk::kwIconToQImage(const unsigned char* data, int width, int height, int pixelSize,
                           unsigned int bufferLength, int options)
{
  Q_UNUSED(options);
  if (!data || width <= 0 || height <= 0 || (pixelSize != 3 && pixelSize != 4) || bufferLength == 0)
  {
    qWarning() << Q_FUNC_INFO << "failed: invalid icon" << width << "x" << height << "x"
               << pixelSize;
    return QImage();
  }
  const qint64 expectedSize = qint64(width) * height * pixelSize;
  QByteArray pixels;
  // The length alone decides between raw pixels and encoded data.
  if (bufferLength == expectedSize)
  {
    pixels = QByteArray(reinterpret_cast<const char*>(data), bufferLength);
  }
  else
  {
    const QByteArray compressed =
      QByteArray::fromBase64(QByteArray(reinterpret_cast<const char*>(data), bufferLength));
    // qUncompress reads the expected size from a 4-byte big-endian header.
    QByteArray framed(4, '\0');
    framed[0] = char((expectedSize >> 24) & 0xff);
    framed[1] = char((expectedSize >> 16) & 0xff);
    framed[2] = char((expectedSize >> 8) & 0xff);
    framed[3] = char(expectedSize & 0xff);
    framed += compressed;
    pixels = qUncompress(framed);
  }
  // Also catches failed decoding, since qUncompress() then returns an empty array.
  if (pixels.size() != expectedSize)
  {
    qWarning() << Q_FUNC_INFO << "failed: the icon data does not hold" << width << "x" << height
               << "pixels of" << pixelSize << "bytes";
    return QImage();
  }
  QImage image(width, height, pixelSize == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const int rowSize = width * pixelSize;
  // QImage pads its rows to multiples of 4 bytes: an RGB row of 3 pixels has 9 bytes but takes 12.
  // The packed source therefore has to be copied row by row.
  for (int row = 0; row < height; ++row)
  {
    memcpy(image.scanLine(row), pixels.constData() + row * rowSize, rowSize);
  }
  return image;
}
