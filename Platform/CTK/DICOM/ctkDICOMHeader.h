#ifndef ctkDICOMHeader_h
#define ctkDICOMHeader_h

#include "CTKDICOMCoreExport.h"

#include <QSharedPointer>
#include <QString>

class ctkDICOMHeaderPrivate;

/// The data set of one DICOM file as DCMTK read it, with the values of its
/// top-level elements by dictionary keyword ("PatientName") or tag ("0010,0010").
///
/// DCMTK reports damaged files instead of aborting, so every DICOM file is read
/// here before any other reader sees it. `HeaderOnly` stops before the pixel
/// data (enough to index a file); `WholeFile` reads every element to its end,
/// so that a file truncated or broken inside its pixel data is refused too.
///
/// Copies share the read data set; a default-constructed header is invalid.
class CTKDICOMCORE_EXPORT ctkDICOMHeader
{
public:
  enum ReadMode
  {
    HeaderOnly,
    WholeFile
  };

  ctkDICOMHeader();
  ctkDICOMHeader(const ctkDICOMHeader& other);
  ctkDICOMHeader& operator=(const ctkDICOMHeader& other);
  ~ctkDICOMHeader();

  /// Never fails loudly: an unreadable file gives an invalid header whose
  /// errorString() says why.
  static ctkDICOMHeader read(const QString& filePath, ReadMode mode = HeaderOnly);

  /// Whether DCMTK read the file (in the asked mode) and found a data set.
  bool isValid() const;
  QString filePath() const;
  QString errorString() const;

  /// Whether the data set has the element, even with an empty value.
  bool contains(const QString& tagName) const;
  /// The element's values as text, joined by backslashes, padding removed,
  /// converted from the file's character set; empty when absent or unknown.
  QString value(const QString& tagName) const;

private:
  QSharedPointer<const ctkDICOMHeaderPrivate> d;
};

#endif
