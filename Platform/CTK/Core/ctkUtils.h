#ifndef ctkUtils_h
#define ctkUtils_h

#include "CTKCoreExport.h"

#include <QStringList>

class QImage;

/// Small helpers shared by the file dialogs, the settings paths and the
/// number-aware widgets.
namespace ctk
{
/// The wildcard patterns of one name filter: "Volume (*.nrrd *.nhdr)" gives
/// "*.nrrd", "*.nhdr"; a filter without parentheses gives its own words.
CTKCORE_EXPORT QStringList nameFilterToExtensions(const QString& nameFilter);
/// The patterns of every filter, in order.
CTKCORE_EXPORT QStringList nameFiltersToExtensions(const QStringList& nameFilters);

/// \a path relative to \a base when it lies inside \a base ("." for \a base
/// itself), else \a path unchanged.
CTKCORE_EXPORT QString internalPathFromAbsolute(const QString& path, const QString& base);
/// A relative \a internalPath resolved against \a base; absolute and empty
/// values are returned unchanged.
CTKCORE_EXPORT QString absolutePathFromInternal(const QString& internalPath, const QString& base);

/// Power of ten of the leading digit (1200 gives 3, 0.5 gives -1); the lowest
/// int for 0, NaN and infinity.
CTKCORE_EXPORT int orderOfMagnitude(double value);
/// 10 to the rounded log10 of |value|, with the sign of value; 0 for 0.
CTKCORE_EXPORT double closestPowerOfTen(double value);
/// The fewest decimals (0 to 15) that show \a value as it is to 16 decimals;
/// for repeating decimals \a defaultDecimals when not negative, else 16.
CTKCORE_EXPORT int significantDecimals(double value, int defaultDecimals = -1);

/// Decodes an icon buffer: raw pixels when \a bufferLength equals
/// width * height * pixelSize, else base64 text of a zlib stream of those
/// pixels. Pixel size 4 gives RGBA, 3 gives RGB; rows run top to bottom.
/// A null image on bad input. \a options is not used.
CTKCORE_EXPORT QImage kwIconToQImage(const unsigned char* data, int width, int height,
                                     int pixelSize, unsigned int bufferLength, int options = 0);
} // namespace ctk

#endif
