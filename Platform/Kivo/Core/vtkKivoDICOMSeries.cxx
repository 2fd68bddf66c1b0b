#include "vtkKivoDICOMSeries_p.h"

#include "vtkKivoI18N.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkPointData.h"
#include "vtkSMPTools.h"

#include <dcmtk/config/osconfig.h> // DCMTK's configuration comes before its other headers
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcstack.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <sstream>
#include <type_traits>

namespace
{
using vtkKivoDICOM::ScanDepth;
using vtkKivoDICOM::Slice;
using vtkKivoDICOM::Stack;

std::string Tr(const char* text)
{
  return vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", text);
}

/// Millimetres and degrees for the user: at most two decimals, no trailing zeros.
std::string Number(double value)
{
  std::ostringstream text;
  text << std::round(value * 100.0) / 100.0;
  return text.str();
}

/// Slices closer than this along the normal are at one position.
constexpr double SamePosition = 1e-3;
/// A gap is a whole multiple n of the smallest gap when it differs from n times that gap by
/// less than this part of it, which absorbs the rounding of positions written as decimal
/// strings.
constexpr double GapTolerance = 0.01;
/// An in-plane shift of the slices above this (mm) is a gantry tilt.
constexpr double TiltShift = 0.01;
/// Missing slices are filled only while the volume grows at most this many times.
constexpr int MaximumResampling = 4;
/// Filled positions named in a warning; the others are left to "...".
constexpr size_t NamedPositions = 10;

/// Keeps DCMTK's parser quiet while files are read: it writes every parse error and
/// non-standard element straight to standard error, and the callers report for themselves.
class QuietParser
{
public:
  QuietParser()
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (Depth()++ == 0)
    {
      OFLogger logger = OFLog::getLogger("dcmtk.dcmdata");
      SavedLevel() = logger.getLogLevel();
      logger.setLogLevel(OFLogger::OFF_LOG_LEVEL);
    }
  }
  ~QuietParser()
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (--Depth() == 0)
    {
      OFLog::getLogger("dcmtk.dcmdata").setLogLevel(SavedLevel());
    }
  }
  QuietParser(const QuietParser&) = delete;
  void operator=(const QuietParser&) = delete;

private:
  static std::mutex& Mutex()
  {
    static std::mutex mutex;
    return mutex;
  }
  static int& Depth()
  {
    static int depth = 0;
    return depth;
  }
  static dcmtk::log4cplus::LogLevel& SavedLevel()
  {
    static dcmtk::log4cplus::LogLevel level = dcmtk::log4cplus::NOT_SET_LOG_LEVEL;
    return level;
  }
};

bool ClaimsDICOM(const std::string& fileName)
{
  std::string extension = std::filesystem::u8path(fileName).extension().u8string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".dcm" || extension == ".dicom" || extension == ".ima")
  {
    return true;
  }
  std::ifstream file(std::filesystem::u8path(fileName), std::ios::binary);
  char head[132];
  return file.read(head, sizeof(head)) && std::memcmp(head + 128, "DICM", 4) == 0;
}

/// Why an element of the item (searched through sequences) makes the file unreadable; empty
/// when none does. GDCM loops for ever on some value representations that the standard does
/// not know, and asserts on elements whose value representation is not the dictionary's
/// (a pixel spacing of signed shorts); both can only come from the file itself in an
/// explicit-VR file. A value DCMTK did not load would not have been checked.
std::string ElementProblem(DcmItem* item, bool explicitVR)
{
  const DcmDataDictionary& dictionary = dcmDataDict.rdlock();
  std::string problem;
  DcmStack stack;
  while (problem.empty() && item && item->nextObject(stack, OFTrue).good())
  {
    auto* element = dynamic_cast<DcmElement*>(stack.top());
    if (!element)
    {
      continue;
    }
    const DcmTag& tag = element->getTag();
    const std::string name = tag.toString().c_str();
    const DcmDictEntry* entry = tag.isPrivate() ? nullptr : dictionary.findEntry(tag, nullptr);
    if (explicitVR && (tag.getEVR() == EVR_UNKNOWN || tag.getEVR() == EVR_UNKNOWN2B))
    {
      problem = Tr("the element ") + name + Tr(" has an unknown value representation");
    }
    else if (explicitVR && entry && tag.getEVR() != EVR_UN &&
             !tag.getVR().isEquivalent(entry->getVR()))
    {
      problem = Tr("the element ") + name + Tr(" has the value representation ") + tag.getVRName() +
                Tr(" where the standard gives ") + entry->getVR().getVRName();
    }
    else if (element->isLeaf() && !dynamic_cast<DcmPixelData*>(element) && !element->valueLoaded())
    {
      problem = Tr("the element ") + name + Tr(" was not read");
    }
  }
  dcmDataDict.rdunlock();
  return problem;
}

/// Why GDCM must not be given the image of a completely read file; empty when it may.
std::string ImageProblem(DcmFileFormat& file)
{
  DcmDataset* dataset = file.getDataset();
  const E_TransferSyntax syntax = dataset->getOriginalXfer();
  const DcmXfer transfer(syntax);
  std::string problem = ElementProblem(file.getMetaInfo(), true);
  problem = problem.empty() ? ElementProblem(dataset, transfer.isExplicitVR()) : problem;
  if (!problem.empty())
  {
    return problem;
  }
  DcmElement* pixels = nullptr;
  if (dataset->findAndGetElement(DCM_PixelData, pixels).bad() || !pixels)
  {
    return Tr("the file holds no image (no pixel data)");
  }
  Uint16 rows = 0;
  Uint16 columns = 0;
  Uint16 samples = 0;
  Uint16 bitsAllocated = 0;
  Uint16 bitsStored = 0;
  Sint32 frames = 1;
  if (dataset->findAndGetUint16(DCM_Rows, rows).bad() ||
      dataset->findAndGetUint16(DCM_Columns, columns).bad() || rows == 0 || columns == 0)
  {
    return Tr("the image has no rows or no columns");
  }
  if (dataset->findAndGetUint16(DCM_SamplesPerPixel, samples).bad() ||
      (samples != 1 && samples != 3 && samples != 4))
  {
    return Tr("the number of samples per pixel is missing or not 1, 3 or 4");
  }
  if (dataset->findAndGetUint16(DCM_BitsAllocated, bitsAllocated).bad() ||
      (bitsAllocated != 1 && bitsAllocated != 8 && bitsAllocated != 16 && bitsAllocated != 32 &&
       bitsAllocated != 64))
  {
    return Tr("the bits allocated per sample are missing or not 1, 8, 16, 32 or 64");
  }
  if (dataset->findAndGetUint16(DCM_BitsStored, bitsStored).good() &&
      (bitsStored == 0 || bitsStored > bitsAllocated))
  {
    return Tr("the bits stored per sample do not fit the bits allocated");
  }
  // GDCM knows no signed single bits.
  Uint16 representation = 0;
  if (dataset->findAndGetUint16(DCM_PixelRepresentation, representation).good() &&
      (representation > 1 || (representation == 1 && bitsAllocated == 1)))
  {
    return Tr("the pixel representation is neither unsigned nor signed samples of more than "
              "one bit");
  }
  if (dataset->tagExists(DCM_NumberOfFrames) &&
      (dataset->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1))
  {
    return Tr("the number of frames is not a positive number");
  }
  // GDCM reads the number of frames of such files without looking whether it is there.
  if (!dataset->tagExists(DCM_NumberOfFrames) && (dataset->tagExists(DCM_FrameIncrementPointer) ||
                                                  dataset->tagExists(DCM_GridFrameOffsetVector)))
  {
    return Tr("the frames are described but their number is missing");
  }
  if (transfer.isEncapsulated())
  {
    auto* pixelData = dynamic_cast<DcmPixelData*>(pixels);
    DcmPixelSequence* sequence = nullptr;
    // An offset table and at least one fragment.
    if (!pixelData || pixelData->getEncapsulatedRepresentation(syntax, nullptr, sequence).bad() ||
        !sequence || sequence->card() < 2)
    {
      return Tr("the compressed pixel data holds no frame");
    }
    for (unsigned long i = 0; i < sequence->card(); ++i)
    {
      DcmPixelItem* fragment = nullptr;
      if (sequence->getItem(fragment, i).bad() || !fragment || !fragment->valueLoaded())
      {
        return Tr("a fragment of the compressed pixel data was not read");
      }
    }
    return std::string();
  }
  // Horizontally subsampled colour keeps two samples per pixel where there are three.
  OFString photometric;
  dataset->findAndGetOFString(DCM_PhotometricInterpretation, photometric);
  const unsigned long long storedSamples =
    samples == 3 && photometric.find("_422") != OFString_npos ? 2 : samples;
  const unsigned long long needed = (static_cast<unsigned long long>(rows) * columns *
                                       storedSamples * static_cast<Uint32>(frames) * bitsAllocated +
                                     7) /
                                    8;
  if (pixels->getLength() < needed)
  {
    return Tr("the pixel data holds ") + std::to_string(pixels->getLength()) +
           Tr(" bytes where the image needs ") + std::to_string(needed);
  }
  return std::string();
}

/// The three values of a decimal-string element (or six, for two directions), all finite.
bool Decimals(DcmDataset* dataset, const DcmTagKey& key, double* values, unsigned long count)
{
  for (unsigned long i = 0; i < count; ++i)
  {
    if (dataset->findAndGetFloat64(key, values[i], i).bad() || !std::isfinite(values[i]))
    {
      return false;
    }
  }
  return true;
}

bool Normalize(double v[3])
{
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length < 1e-6)
  {
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    v[i] /= length;
  }
  return true;
}

void Cross(const double a[3], const double b[3], double out[3])
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void ReadValues(DcmDataset* dataset, Slice& slice)
{
  OFString uid;
  if (dataset->findAndGetOFString(DCM_SeriesInstanceUID, uid).good())
  {
    slice.SeriesUID = uid.c_str();
  }
  Sint32 number = 0;
  slice.HasInstanceNumber = dataset->findAndGetSint32(DCM_InstanceNumber, number).good();
  slice.InstanceNumber = number;
  slice.HasPosition = Decimals(dataset, DCM_ImagePositionPatient, slice.Position, 3);
  double orientation[6];
  if (Decimals(dataset, DCM_ImageOrientationPatient, orientation, 6))
  {
    std::copy(orientation, orientation + 3, slice.Row);
    std::copy(orientation + 3, orientation + 6, slice.Column);
    double normal[3];
    Cross(slice.Row, slice.Column, normal);
    slice.HasOrientation = Normalize(slice.Row) && Normalize(slice.Column) && Normalize(normal);
  }
  const auto value = [dataset](const DcmTagKey& key) -> unsigned int
  {
    Uint16 found = 0;
    return dataset->findAndGetUint16(key, found).good() ? found : 0;
  };
  slice.Rows = value(DCM_Rows);
  slice.Columns = value(DCM_Columns);
  slice.SamplesPerPixel = value(DCM_SamplesPerPixel);
  slice.BitsAllocated = value(DCM_BitsAllocated);
  slice.PixelRepresentation = value(DCM_PixelRepresentation);
  Sint32 frames = 1;
  slice.Frames = dataset->findAndGetSint32(DCM_NumberOfFrames, frames).good() ? frames : 1;
}

Slice ScanFile(const std::string& fileName, ScanDepth depth)
{
  Slice slice;
  slice.FileName = fileName;
  slice.ClaimsDICOM = ClaimsDICOM(fileName);
  if (!dcmDataDict.isDictionaryLoaded())
  {
    // Without it implicit-VR files cannot be parsed.
    slice.Error = Tr("DCMTK has no DICOM data dictionary");
    return slice;
  }
  DcmFileFormat file;
  const OFFilename name(fileName.c_str());
  // With the whole file every value the file can hold is read: one left in the file for later
  // would not be checked, and is refused below. A longer one is left unread instead of being
  // allocated at the length it claims, which DCMTK does not always compare with what is left.
  std::error_code sizeError;
  const auto fileSize = std::filesystem::file_size(std::filesystem::u8path(fileName), sizeError);
  const Uint32 longestValue =
    sizeError ? 0u : static_cast<Uint32>(std::min<decltype(fileSize)>(fileSize, 0xFFFFFFFEu));
  const OFCondition status =
    depth == ScanDepth::Header
      ? file.loadFileUntilTag(name, EXS_Unknown, EGL_noChange, DCM_MaxReadLength, ERM_autoDetect,
                              DCM_PixelData)
      : file.loadFile(name, EXS_Unknown, EGL_noChange, longestValue, ERM_autoDetect);
  DcmDataset* dataset = file.getDataset();
  if (status.bad())
  {
    slice.Error = status.text();
    return slice;
  }
  if (!dataset || dataset->card() == 0)
  {
    slice.Error = Tr("no data set");
    return slice;
  }
  if (depth == ScanDepth::WholeFile)
  {
    slice.Error = ImageProblem(file);
    if (!slice.Error.empty())
    {
      return slice;
    }
  }
  ReadValues(dataset, slice);
  slice.Readable = true;
  return slice;
}

/// Where each slice of the volume comes from: the kept slice Below alone (Weight 0) or
/// Below and Below + 1 mixed by Weight.
struct Source
{
  int Below = 0;
  double Weight = 0.0;
};

std::vector<Source> Sources(const Stack& stack)
{
  std::vector<Source> sources(stack.VolumeSlices);
  const int kept = static_cast<int>(stack.Indices.size());
  for (int below = 0; below < kept; ++below)
  {
    const int from = stack.Indices[below];
    const int to = below + 1 < kept ? stack.Indices[below + 1] : from + 1;
    for (int k = from; k < to && k < stack.VolumeSlices; ++k)
    {
      sources[k].Below = below;
      sources[k].Weight = static_cast<double>(k - from) / (to - from);
    }
  }
  return sources;
}

template<class T>
void Mix(const T* below, const T* above, double weight, T* out, vtkIdType count)
{
  for (vtkIdType i = 0; i < count; ++i)
  {
    const double value = (1.0 - weight) * below[i] + weight * above[i];
    out[i] = static_cast<T>(std::is_integral<T>::value ? std::round(value) : value);
  }
}

template<class T>
void ResampleValues(const std::vector<Source>& sources, const T* slices, T* volume, vtkIdType count)
{
  for (size_t k = 0; k < sources.size(); ++k)
  {
    const T* below = slices + sources[k].Below * count;
    T* out = volume + k * count;
    if (sources[k].Weight > 0.0)
    {
      Mix(below, below + count, sources[k].Weight, out, count);
    }
    else
    {
      std::copy(below, below + count, out);
    }
  }
}

/// Distances of the slices from the first along the normal, in their order; the first
/// slice of a run at one position is kept, the others are left out and told of.
void Deduplicate(Stack& stack, const std::vector<double>& distances,
                 const std::vector<size_t>& order, const std::vector<Slice>& slices)
{
  size_t left = 0;
  std::string example;
  size_t run = 0;
  while (run < order.size())
  {
    size_t end = run + 1;
    while (end < order.size() && distances[order[end]] - distances[order[run]] <= SamePosition)
    {
      ++end;
    }
    // Of one position, the slice given first.
    const size_t kept = *std::min_element(order.begin() + run, order.begin() + end);
    stack.Slices.push_back(slices[kept]);
    stack.Distances.push_back(distances[kept] - distances[order.front()]);
    for (size_t i = run; i < end; ++i)
    {
      if (order[i] != kept && left++ == 0)
      {
        example = slices[order[i]].FileName + Tr(" repeats ") + slices[kept].FileName + Tr(" at ") +
                  Number(stack.Distances.back()) + Tr(" mm from the first slice");
      }
    }
    run = end;
  }
  if (left > 0)
  {
    stack.Warnings.push_back((left == 1 ? Tr("left out 1 slice at the position of an earlier slice")
                                        : Tr("left out ") + std::to_string(left) +
                                            Tr(" slices at the positions of earlier slices")) +
                             " (" + example + ")");
  }
}

/// The kept slices, in their order, as the slices of the volume.
void KeepAsTheyAre(Stack& stack)
{
  stack.Indices.resize(stack.Slices.size());
  std::iota(stack.Indices.begin(), stack.Indices.end(), 0);
  stack.VolumeSlices = static_cast<int>(stack.Slices.size());
}

/// The positions, in mm from the first slice, of the volume slices that no kept slice fills.
std::string FilledPositions(const Stack& stack)
{
  std::string text;
  size_t named = 0;
  for (size_t i = 1; i < stack.Indices.size(); ++i)
  {
    for (int k = stack.Indices[i - 1] + 1; k < stack.Indices[i]; ++k)
    {
      if (named++ == NamedPositions)
      {
        return text + ", ...";
      }
      text += (text.empty() ? "" : ", ") + Number(k * stack.Spacing);
    }
  }
  return text;
}

/// The spacing of the volume, its number of slices and the place of each kept slice in it.
void Space(Stack& stack)
{
  const size_t kept = stack.Distances.size();
  std::vector<double> gaps;
  for (size_t i = 1; i < kept; ++i)
  {
    gaps.push_back(stack.Distances[i] - stack.Distances[i - 1]);
  }
  const auto [smallest, largest] = std::minmax_element(gaps.begin(), gaps.end());
  const double length = stack.Distances.back();

  // Whole multiples of the smallest gap: a regular series, or one with slices missing.
  std::vector<int> indices = { 0 };
  bool multiples = true;
  for (double gap : gaps)
  {
    const double n = std::max(1.0, std::round(gap / *smallest));
    multiples = multiples && std::abs(gap - n * *smallest) <=
                               std::max(SamePosition, GapTolerance * n * *smallest);
    indices.push_back(indices.back() + static_cast<int>(n));
  }
  const int filledSlices = indices.back() + 1;
  if (multiples && filledSlices <= MaximumResampling * static_cast<double>(kept))
  {
    stack.Indices = indices;
    stack.VolumeSlices = filledSlices;
    stack.Spacing = length / (filledSlices - 1);
    const int missing = filledSlices - static_cast<int>(kept);
    if (missing > 0)
    {
      stack.Warnings.push_back(
        (missing == 1 ? Tr("1 slice is missing from the series")
                      : std::to_string(missing) + Tr(" slices are missing from the series")) +
        Tr(": the gaps between slices are whole multiples of ") + Number(stack.Spacing) +
        Tr(" mm, and the volume is filled by interpolation at ") + FilledPositions(stack) +
        Tr(" mm from the first slice; the ") + std::to_string(kept) +
        Tr(" acquired slices are unchanged"));
    }
    return;
  }

  // Filling would invent slices between slices that do not fit one grid, or too many of
  // them: the acquired slices stay as they are, at the usual gap, and the user is told how
  // far that moves them.
  std::vector<double> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  const size_t middle = sorted.size() / 2;
  const double median =
    sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
  KeepAsTheyAre(stack);
  stack.Spacing = median;
  double positionError = 0.0;
  size_t worst = 0;
  for (size_t i = 0; i < kept; ++i)
  {
    const double error = std::abs(stack.Distances[i] - i * median);
    if (error > positionError)
    {
      positionError = error;
      worst = i;
    }
  }
  stack.Warnings.push_back(
    Tr("uneven slice spacing: the gaps between slices range from ") + Number(*smallest) +
    Tr(" to ") + Number(*largest) +
    (multiples ? Tr(" mm, too many missing slices to fill")
               : Tr(" mm and are not whole multiples of the smallest")) +
    Tr("; the ") + std::to_string(kept) + Tr(" acquired slices are loaded unchanged, ") +
    Number(median) + Tr(" mm apart (the median gap), so a slice lies up to ") +
    Number(positionError) + Tr(" mm from its acquired position (the slice at ") +
    Number(stack.Distances[worst]) + Tr(" mm from the first)"));
}
} // namespace

//----------------------------------------------------------------------------
bool vtkKivoDICOM::Slice::SameImageFormat(const Slice& other) const
{
  return this->Rows == other.Rows && this->Columns == other.Columns &&
         this->SamplesPerPixel == other.SamplesPerPixel &&
         this->BitsAllocated == other.BitsAllocated &&
         this->PixelRepresentation == other.PixelRepresentation;
}

//----------------------------------------------------------------------------
Slice vtkKivoDICOM::Scan(const std::string& fileName, ScanDepth depth)
{
  return Scan(std::vector<std::string>{ fileName }, depth).front();
}

std::vector<Slice> vtkKivoDICOM::Scan(const std::vector<std::string>& fileNames, ScanDepth depth)
{
  std::vector<Slice> slices(fileNames.size());
  QuietParser quiet;
  vtkSMPTools::For(0, static_cast<vtkIdType>(fileNames.size()), 1,
                   [&](vtkIdType begin, vtkIdType end)
                   {
                     for (vtkIdType i = begin; i < end; ++i)
                     {
                       try
                       {
                         slices[i] = ScanFile(fileNames[i], depth);
                       }
                       catch (const std::exception& exception)
                       {
                         slices[i].FileName = fileNames[i];
                         slices[i].ClaimsDICOM = true;
                         slices[i].Error = exception.what();
                       }
                     }
                   });
  return slices;
}

//----------------------------------------------------------------------------
bool vtkKivoDICOM::MakeStack(std::vector<Slice> slices, Stack& stack, std::string& error)
{
  stack = Stack();
  const Slice& first = slices.front();
  for (const Slice& slice : slices)
  {
    if (slices.size() > 1 && slice.Frames > 1)
    {
      error = slice.FileName + Tr(" holds several frames and cannot be a slice of a series");
      return false;
    }
    if (slice.Rows != first.Rows || slice.Columns != first.Columns)
    {
      error = Tr("the slices of the series differ in size: ") + first.FileName + " (" +
              std::to_string(first.Columns) + " x " + std::to_string(first.Rows) + Tr(") and ") +
              slice.FileName + " (" + std::to_string(slice.Columns) + " x " +
              std::to_string(slice.Rows) + ")";
      return false;
    }
  }
  const bool placed =
    std::all_of(slices.begin(), slices.end(),
                [](const Slice& slice) { return slice.HasPosition && slice.HasOrientation; });
  if (slices.size() == 1 || !placed)
  {
    if (slices.size() > 1)
    {
      // Instance numbers, where there are, give the order; the others stay behind in theirs.
      std::stable_sort(slices.begin(), slices.end(),
                       [](const Slice& a, const Slice& b) {
                         return a.HasInstanceNumber &&
                                (!b.HasInstanceNumber || a.InstanceNumber < b.InstanceNumber);
                       });
      stack.Warnings.push_back(
        Tr("not every slice carries its position in the patient: the slices are stacked in "
           "the order of their instance numbers, 1 mm apart"));
    }
    for (size_t i = 0; i < slices.size(); ++i)
    {
      stack.Distances.push_back(static_cast<double>(i));
    }
    stack.Slices = std::move(slices);
    KeepAsTheyAre(stack);
    return true;
  }

  for (const Slice& slice : slices)
  {
    for (int i = 0; i < 3; ++i)
    {
      if (std::abs(slice.Row[i] - first.Row[i]) > 1e-3 ||
          std::abs(slice.Column[i] - first.Column[i]) > 1e-3)
      {
        error = Tr("the slices of the series lie in different orientations: ") + first.FileName +
                Tr(" and ") + slice.FileName;
        return false;
      }
    }
  }
  double normal[3];
  Cross(first.Row, first.Column, normal);
  Normalize(normal);
  std::vector<double> distances;
  for (const Slice& slice : slices)
  {
    distances.push_back(Dot(slice.Position, normal));
  }
  std::vector<size_t> order(slices.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&distances](size_t a, size_t b) { return distances[a] < distances[b]; });
  Deduplicate(stack, distances, order, slices);
  if (stack.Slices.size() == 1)
  {
    KeepAsTheyAre(stack);
    return true;
  }

  // Gantry tilt: the slices move within their plane from one to the next.
  const Slice& bottom = stack.Slices.front();
  double shift = 0.0;
  double lastShift = 0.0;
  for (size_t i = 0; i < stack.Slices.size(); ++i)
  {
    double offset[3];
    for (int axis = 0; axis < 3; ++axis)
    {
      offset[axis] =
        stack.Slices[i].Position[axis] - bottom.Position[axis] - stack.Distances[i] * normal[axis];
    }
    lastShift = std::sqrt(Dot(offset, offset));
    shift = std::max(shift, lastShift);
  }
  if (shift > TiltShift)
  {
    const double degrees =
      std::atan2(lastShift, stack.Distances.back()) * 180.0 / 3.14159265358979323846;
    stack.Warnings.push_back(Tr("gantry tilt of ") + Number(degrees) +
                             Tr(" degrees: the slices are shifted within their plane by up to ") +
                             Number(shift) +
                             Tr(" mm; the volume stacks them along their normal without that "
                                "shift"));
  }
  Space(stack);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoDICOM::Resample(const Stack& stack, vtkImageData* slices, vtkImageData* volume)
{
  int* size = slices->GetDimensions();
  volume->SetDimensions(size[0], size[1], stack.VolumeSlices);
  volume->AllocateScalars(slices->GetScalarType(), slices->GetNumberOfScalarComponents());
  const vtkIdType count =
    static_cast<vtkIdType>(size[0]) * size[1] * slices->GetNumberOfScalarComponents();
  const std::vector<Source> sources = Sources(stack);
  switch (slices->GetScalarType())
  {
    vtkTemplateMacro(ResampleValues(sources, static_cast<const VTK_TT*>(slices->GetScalarPointer()),
                                    static_cast<VTK_TT*>(volume->GetScalarPointer()), count));
  }
}
