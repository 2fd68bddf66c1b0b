// DICOM files judged with DCMTK before ITK's GDCM image IO opens them, and the geometry of the
// slices of a series. Not part of the library's API: only .cxx files of the library include it.
//
// Debian's GDCM ends the process with an assertion, or loops for ever, on several kinds of
// damaged files, while DCMTK reports what it cannot parse. So every DICOM file is read here
// first, and only files DCMTK reads completely, holding an image whose pixel description and
// pixel data agree, are handed to GDCM.

#ifndef vtkKivoDICOMSeries_p_h
#define vtkKivoDICOMSeries_p_h

#include <string>
#include <vector>

class vtkImageData;

namespace vtkKivoDICOM
{
/// How much of a file DCMTK reads.
enum class ScanDepth
{
  /// Up to the pixel data: enough to tell the series and the geometry.
  Header,
  /// Every element, and the image the file holds is checked against its pixel data.
  WholeFile
};

/// What DCMTK found in one file.
struct Slice
{
  std::string FileName;
  /// Read to the asked depth; for WholeFile also an image that GDCM can be given.
  bool Readable = false;
  /// Whether the file says it is DICOM (the "DICM" mark after the preamble, or a DICOM file
  /// name extension): an unreadable file that does is damaged, any other is not DICOM.
  bool ClaimsDICOM = false;
  /// Why the file is not readable.
  std::string Error;
  std::string SeriesUID;
  bool HasInstanceNumber = false;
  long InstanceNumber = 0;
  /// Image position (patient) and the row and column directions of the image orientation
  /// (patient), in LPS.
  bool HasPosition = false;
  double Position[3] = { 0.0, 0.0, 0.0 };
  bool HasOrientation = false;
  double Row[3] = { 1.0, 0.0, 0.0 };
  double Column[3] = { 0.0, 1.0, 0.0 };
  /// What the image is made of.
  unsigned int Rows = 0;
  unsigned int Columns = 0;
  unsigned int SamplesPerPixel = 0;
  unsigned int BitsAllocated = 0;
  unsigned int PixelRepresentation = 0;
  long Frames = 1;

  /// Whether the images of both are of one size and pixel format.
  bool SameImageFormat(const Slice& other) const;
};

Slice Scan(const std::string& fileName, ScanDepth depth);

/// The files scanned on all cores; the results in the order of the names.
std::vector<Slice> Scan(const std::vector<std::string>& fileNames, ScanDepth depth);

/// The slices of one series in their order along the slice normal, and the regular volume
/// they make.
struct Stack
{
  /// The slices kept: of several at one position the first given.
  std::vector<Slice> Slices;
  /// Distance of each kept slice from the first along the normal, in mm.
  std::vector<double> Distances;
  /// The slice of the volume each kept slice becomes, in their order. Kept slices are never
  /// replaced: where slices are missing from an otherwise regular series the volume has more
  /// slices than were kept, and those between are interpolated (see Resample).
  std::vector<int> Indices;
  /// Slices of the volume and the distance between them.
  int VolumeSlices = 0;
  double Spacing = 1.0;
  /// What is irregular about the series, for the user.
  std::vector<std::string> Warnings;
};

/// Orders the slices (at least one) along their normal: refuses slices of different sizes,
/// of several frames or in different orientations (false, with the reason in error); leaves
/// out slices at the position of an earlier one and tells of gaps, gantry tilt and slices
/// without position in the warnings.
///
/// Uneven gaps: when every gap is a whole multiple of the smallest (within 1 %) and filling
/// the missing slices makes at most 4 times as many slices, they are filled; otherwise the
/// kept slices make the volume as they are, at the median gap, and the warning gives how far
/// a slice then lies from its own position.
bool MakeStack(std::vector<Slice> slices, Stack& stack, std::string& error);

/// The volume of the stack from its kept slices, stacked in order in \a slices; the volume
/// has the same voxel type and size of slice. Kept slices are copied unchanged to their
/// indices, the others linearly interpolated between the two kept slices around them.
void Resample(const Stack& stack, vtkImageData* slices, vtkImageData* volume);
} // namespace vtkKivoDICOM

#endif
