#include "SeriesFromVolumeDoIt.h"

#include "SeriesFromVolumeArguments.h"

#include <itkExtractImageFilter.h>
#include <itkGDCMImageIO.h>
#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkMetaDataObject.h>

#include <gdcmDataElement.h>
#include <gdcmReader.h>
#include <gdcmWriter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <string>

namespace
{
/// Numbers written with the stream defaults whatever locale the host set.
template<class V>
std::string text(const V& value)
{
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << value;
  return stream.str();
}

/// \a value as a DICOM decimal string: as many significant digits (up to 15) as its 16
/// characters hold.
std::string decimalString(double value)
{
  std::string written;
  for (int precision = 15; precision > 0; --precision)
  {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(precision);
    stream << value;
    written = stream.str();
    if (written.size() <= 16)
    {
      break;
    }
  }
  return written;
}

double parsed(const std::string& written)
{
  std::istringstream stream(written);
  stream.imbue(std::locale::classic());
  double value = 0.0;
  stream >> value;
  return value;
}

/// Whether \a format (with its leading "%" in place) is text with exactly one integer
/// conversion: flags, width and precision allowed, "%%" as a literal percent sign, no "/" (the
/// number text is part of a file name in the output folder).
bool isFileNumberFormat(const std::string& format)
{
  if (format.find('/') != std::string::npos)
  {
    return false;
  }
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i)
  {
    if (format[i] != '%')
    {
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == '%')
    {
      continue;
    }
    while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos)
    {
      ++i;
    }
    while (i < format.size() && digit(format[i]))
    {
      ++i;
    }
    if (i < format.size() && format[i] == '.')
    {
      ++i;
      while (i < format.size() && digit(format[i]))
      {
        ++i;
      }
    }
    if (i >= format.size() || std::string("diouxX").find(format[i]) == std::string::npos)
    {
      return false;
    }
    ++conversions;
  }
  // A width or precision beyond what the C library can print fails there.
  char probe[16];
  return conversions == 1 && std::snprintf(probe, sizeof(probe), format.c_str(), 1) >= 0;
}

/// Whether every value of the file's component type is a value of T.
template<class T>
bool holdsEvery(itk::IOComponentEnum type)
{
  auto within = [](auto lowest, auto highest)
  {
    return static_cast<long double>(lowest) >=
             static_cast<long double>(std::numeric_limits<T>::lowest()) &&
           static_cast<long double>(highest) <=
             static_cast<long double>(std::numeric_limits<T>::max());
  };
  auto fits = [&within](auto sample)
  {
    using S = decltype(sample);
    return within(std::numeric_limits<S>::lowest(), std::numeric_limits<S>::max());
  };
  switch (type)
  {
    case itk::IOComponentEnum::UCHAR:
      return fits(static_cast<unsigned char>(0));
    case itk::IOComponentEnum::CHAR:
      return fits(static_cast<signed char>(0));
    case itk::IOComponentEnum::USHORT:
      return fits(static_cast<unsigned short>(0));
    case itk::IOComponentEnum::SHORT:
      return fits(static_cast<short>(0));
    case itk::IOComponentEnum::UINT:
      return fits(0u);
    case itk::IOComponentEnum::INT:
      return fits(0);
    case itk::IOComponentEnum::ULONG:
      return fits(0ul);
    case itk::IOComponentEnum::LONG:
      return fits(0l);
    case itk::IOComponentEnum::ULONGLONG:
      return fits(0ull);
    case itk::IOComponentEnum::LONGLONG:
      return fits(0ll);
    default:
      return false; // real values, or a type the reader converts itself
  }
}

/// The stored value of each voxel: (value - intercept) / slope when rescaling, rounded to the
/// nearest value of T and clamped to T's range. Returns how many voxels were clamped.
template<class S, class T>
size_t storeVoxels(const S* values, T* stored, size_t count, bool rescale, double intercept,
                   double slope)
{
  const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
  const double highest = static_cast<double>(std::numeric_limits<T>::max());
  size_t clamped = 0;
  for (size_t i = 0; i < count; ++i)
  {
    double value = static_cast<double>(values[i]);
    if (rescale)
    {
      value = (value - intercept) / slope;
    }
    value = std::round(value);
    if (!(value >= lowest)) // a NaN lands here too
    {
      stored[i] = std::numeric_limits<T>::lowest();
      ++clamped;
    }
    else if (value > highest)
    {
      stored[i] = std::numeric_limits<T>::max();
      ++clamped;
    }
    else
    {
      stored[i] = static_cast<T>(value);
    }
  }
  return clamped;
}

/// Reads the volume and brings it into T. The file's own values are what the rescale works on:
/// a volume whose values all fit T is read as T, any other one as double, so that nothing is
/// wrapped or cut before the conversion has seen it. \a clamped counts the voxels outside T.
template<class T>
typename itk::Image<T, 3>::Pointer readVolume(const std::string& fileName, bool rescale,
                                              double intercept, double slope, size_t& clamped)
{
  using VolumeType = itk::Image<T, 3>;
  auto reader = itk::ImageFileReader<VolumeType>::New();
  reader->SetFileName(fileName);
  reader->UpdateOutputInformation();
  typename VolumeType::Pointer volume;
  if (holdsEvery<T>(reader->GetImageIO()->GetComponentType()))
  {
    reader->Update();
    volume = reader->GetOutput();
    volume->DisconnectPipeline();
    if (rescale)
    {
      T* voxels = volume->GetBufferPointer();
      clamped =
        storeVoxels(voxels, voxels, volume->GetPixelContainer()->Size(), rescale, intercept, slope);
    }
    return volume;
  }
  using WideType = itk::Image<double, 3>;
  auto wideReader = itk::ImageFileReader<WideType>::New();
  wideReader->SetFileName(fileName);
  wideReader->Update();
  const WideType* wide = wideReader->GetOutput();
  volume = VolumeType::New();
  volume->CopyInformation(wide);
  volume->SetRegions(wide->GetLargestPossibleRegion());
  volume->Allocate();
  clamped = storeVoxels(wide->GetBufferPointer(), volume->GetBufferPointer(),
                        volume->GetPixelContainer()->Size(), rescale, intercept, slope);
  return volume;
}

/// While it lives, the C library's random() and rand() draw from a state of their own. GDCM
/// makes UIDs through libuuid, which reseeds that generator for every UID (GDCM makes one for
/// every file it writes, even when all are given); in-process the generator is the host's, and
/// it is left as it was. One run at a time swaps, and the state lives as long as the library.
class PrivateCRandomState
{
public:
  PrivateCRandomState()
    : Lock(mutex())
  {
    static char state[256];
    this->Previous = initstate(1, state, sizeof(state));
  }
  ~PrivateCRandomState() { setstate(this->Previous); }
  PrivateCRandomState(const PrivateCRandomState&) = delete;
  PrivateCRandomState& operator=(const PrivateCRandomState&) = delete;

private:
  static std::mutex& mutex()
  {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> Lock;
  char* Previous = nullptr;
};

/// Puts the rescale intercept and slope into a written file. ITK's GDCM image IO cannot be
/// given them: it takes the two entries as a request to rescale the pixels once more itself,
/// and GDCM then drops them (MR) or refuses them with a throw that nothing catches (NM, US).
bool writeRescale(const std::string& fileName, const std::string& intercept,
                  const std::string& slope)
{
  try
  {
    const PrivateCRandomState privateState;
    gdcm::Reader reader;
    reader.SetFileName(fileName.c_str());
    if (!reader.Read())
    {
      return false;
    }
    gdcm::DataSet& dataSet = reader.GetFile().GetDataSet();
    for (const auto& [element, value] :
         { std::make_pair(0x1052, intercept), std::make_pair(0x1053, slope) })
    {
      std::string padded = value;
      if (padded.size() % 2)
      {
        padded += ' '; // values have an even length; decimal strings pad with a space
      }
      gdcm::DataElement entry(gdcm::Tag(0x0028, static_cast<uint16_t>(element)));
      entry.SetVR(gdcm::VR::DS);
      entry.SetByteValue(padded.data(), static_cast<uint32_t>(padded.size()));
      dataSet.Replace(entry);
    }
    gdcm::Writer writer;
    writer.SetFile(reader.GetFile());
    writer.SetFileName(fileName.c_str());
    return writer.Write();
  }
  catch (...)
  {
    return false; // GDCM throws more than std::exception
  }
}

struct ModalityRow
{
  const char* Modality;
  const char* SOPClassUID;
  const char* ImageType;
};

const ModalityRow Modalities[] = {
  { "MR", "1.2.840.10008.5.1.4.1.1.4", "ORIGINAL\\PRIMARY\\MPR" },
  { "CR", "1.2.840.10008.5.1.4.1.1.1", "ORIGINAL\\PRIMARY\\SINGLE PLANE" },
  { "NM", "1.2.840.10008.5.1.4.1.1.20", "ORIGINAL\\PRIMARY\\STATIC" },
  { "US", "1.2.840.10008.5.1.4.1.1.6.1", "" },
  { "SC", "1.2.840.10008.5.1.4.1.1.7", "ORIGINAL\\PRIMARY\\" },
  { "CT", "1.2.840.10008.5.1.4.1.1.2", "ORIGINAL\\PRIMARY\\AXIAL" },
};

/// Letters A to X, from a generator of this run alone: the C library's generator belongs to the
/// host when the module runs in-process, and seeding it with the time in seconds gave two runs
/// in the same second the same IDs.
std::string randomLetters(std::mt19937_64& generator, int count)
{
  std::uniform_int_distribution<int> letter(0, 23);
  std::string letters;
  for (int i = 0; i < count; ++i)
  {
    letters += static_cast<char>('A' + letter(generator));
  }
  return letters;
}

} // namespace

template<class T>
int DoIt(int argc, char* argv[])
{
  SeriesFromVolumeArguments arguments;
  int status = 0;
  if (!parseSeriesFromVolumeArguments(argc, argv, arguments, status))
  {
    return status;
  }

  // The file names come from outside: refused before anything is read or written, since a bad
  // format would print garbage, read arguments that are not there or put every slice into one
  // file, and a "/" would put files outside the output folder.
  std::string numberFormat = arguments.dicomNumberFormat;
  if (!numberFormat.empty() && numberFormat[0] != '%')
  {
    numberFormat = "%" + numberFormat;
  }
  if (!isFileNumberFormat(numberFormat))
  {
    std::cerr << "Invalid dicomNumberFormat: \"" << arguments.dicomNumberFormat
              << "\". It must hold exactly one integer conversion, such as %04d, and no \"/\"."
              << std::endl;
    return 1;
  }
  if (arguments.dicomPrefix.find('/') != std::string::npos)
  {
    std::cerr << "Invalid dicomPrefix: \"" << arguments.dicomPrefix
              << "\". It must not contain \"/\"." << std::endl;
    return 1;
  }

  const double e = std::numeric_limits<double>::epsilon();
  const bool rescale =
    std::abs(arguments.rescaleIntercept) > e || std::abs(arguments.rescaleSlope - 1.0) > e;
  const bool slopeTooSmall = rescale && std::abs(arguments.rescaleSlope) < e;
  // The values the files carry are those the conversion uses, digit for digit.
  const std::string interceptText = rescale ? decimalString(arguments.rescaleIntercept) : "0";
  const std::string slopeText =
    rescale && !slopeTooSmall ? decimalString(arguments.rescaleSlope) : "1";
  const double intercept = parsed(interceptText);
  const double slope = parsed(slopeText);

  using VolumeType = itk::Image<T, 3>;
  using SliceType = itk::Image<T, 2>;
  typename VolumeType::Pointer volume;
  size_t clamped = 0;
  try
  {
    volume = readVolume<T>(arguments.inputVolume, rescale, intercept, slope, clamped);
  }
  catch (itk::ExceptionObject& exception)
  {
    std::cerr << "Exception thrown while reading the image file: " << arguments.inputVolume
              << std::endl
              << exception << std::endl;
    return 1;
  }
  if (slopeTooSmall)
  {
    std::cerr << "Rescale slope too close to zero (" << text(arguments.rescaleSlope)
              << "). Using the default value of 1.0" << std::endl;
  }
  if (clamped > 0)
  {
    std::cerr << "Warning: " << clamped << " voxel value(s) outside the range of the output type "
              << arguments.Type << " (" << text(+std::numeric_limits<T>::lowest()) << " to "
              << text(+std::numeric_limits<T>::max()) << ") were clamped to it." << std::endl;
  }

  const typename VolumeType::RegionType largest = volume->GetLargestPossibleRegion();
  const typename VolumeType::SpacingType spacing = volume->GetSpacing();
  const typename VolumeType::DirectionType direction = volume->GetDirection();
  const int sliceCount = static_cast<int>(largest.GetSize(2));

  auto io = itk::GDCMImageIO::New();
  // ITK's default codec, JPEG 2000, ends the process on small slices in Debian's OpenJPEG, and
  // OpenJPEG reads no 32-bit samples back. Lossless JPEG takes 8 and 16 bits at any size; for 32
  // bits no lossless codec is left, and the pixel data stays uncompressed.
  const bool compress = arguments.useCompression && sizeof(T) <= 2;
  io->SetCompressionType(itk::GDCMImageIO::CompressionEnum::JPEG);
  if (arguments.useCompression && !compress)
  {
    std::cerr << "Warning: no lossless compression is available for the output type "
              << arguments.Type << "; the pixel data is written uncompressed." << std::endl;
  }
  itk::MetaDataDictionary dictionary;
  auto set = [&dictionary](const char* key, const std::string& value)
  { itk::EncapsulateMetaData<std::string>(dictionary, key, value); };

  std::cout << "<filter-start>" << std::endl
            << "<filter-name>ImageFileWriter</filter-name>" << std::endl
            << "<filter-comment>Creating DICOM</filter-comment>" << std::endl
            << "</filter-start>" << std::endl
            << std::flush;

  // One reading of the clock serves every "[now]" of the run.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local); // the host's other threads may convert times too
  char nowDate[16] = "";
  char nowTime[16] = "";
  std::strftime(nowDate, sizeof(nowDate), "%Y%m%d", &local);
  std::strftime(nowTime, sizeof(nowTime), "%H%M%S", &local);
  std::random_device entropy;
  std::seed_seq seed{ entropy(), entropy(), static_cast<unsigned int>(now),
                      static_cast<unsigned int>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) };
  std::mt19937_64 generator(seed);

  const ModalityRow* row = nullptr;
  for (const ModalityRow& candidate : Modalities)
  {
    if (arguments.modality == candidate.Modality)
    {
      row = &candidate;
      break;
    }
  }
  std::string rescaleType = arguments.rescaleType;
  if (!row)
  {
    std::cerr << "Unknown modality: " << arguments.modality
              << ". Using CT Image Storage SOP class UID." << std::endl;
    row = &Modalities[5];
  }
  if (std::string(row->Modality) == "CT" && rescaleType.empty())
  {
    rescaleType = "HU";
  }

  auto date = [&nowDate](const std::string& value)
  { return value == "[now]" ? std::string(nowDate) : value; };
  auto time = [&nowTime](const std::string& value)
  { return value == "[now]" ? std::string(nowTime) : value; };
  const std::string patientID =
    arguments.patientID == "[random]" ? randomLetters(generator, 6) : arguments.patientID;
  const std::string studyID =
    arguments.studyID == "[random]" ? randomLetters(generator, 4) : arguments.studyID;
  std::string patientSex = arguments.patientSex;
  if (patientSex == "[unknown]")
  {
    patientSex.clear();
  }
  else if (patientSex != "M" && patientSex != "F" && patientSex != "O" && !patientSex.empty())
  {
    std::cerr << "Invalid patientSex: " << patientSex << ". Setting the attribute to empty instead."
              << std::endl;
    patientSex.clear();
  }
  auto setWhenGiven = [&set](const char* key, const std::string& value)
  {
    if (!value.empty())
    {
      set(key, value);
    }
  };

  set("0008|0005", "ISO_IR 192");
  set("0008|0016", row->SOPClassUID);
  set("0008|0008", row->ImageType);
  set("0028|1054", rescaleType);
  // The slices are single grey values, as the image IO writes them anyway; GDCM looks for the
  // attribute among the written ones and warns on every slice when it is not there.
  set("0028|0004", "MONOCHROME2");
  if (!rescale)
  {
    // An identity rescale passes ITK's GDCM image IO untouched; any other one is added to the
    // written files afterwards (writeRescale).
    set("0028|1052", interceptText);
    set("0028|1053", slopeText);
  }
  set("0010|0010", arguments.patientName);
  set("0010|0020", patientID);
  set("0010|0040", patientSex);
  setWhenGiven("0010|4000", arguments.patientComments);
  set("0010|0030", arguments.patientBirthDate);
  set("0020|0010", studyID);
  set("0008|0050", "");
  set("0008|0020", date(arguments.studyDate));
  set("0008|0030", time(arguments.studyTime));
  set("0008|0090", "");
  setWhenGiven("0032|4000", arguments.studyComments);
  setWhenGiven("0008|1030", arguments.studyDescription);
  setWhenGiven("0008|0070", arguments.manufacturer);
  setWhenGiven("0008|1090", arguments.model);
  set("0018|5100", arguments.patientPosition);
  set("0020|1040", "");
  set("0008|0060", arguments.modality);
  set("0020|0011", arguments.seriesNumber);
  setWhenGiven("0008|103e", arguments.seriesDescription);
  setWhenGiven("0008|0021", date(arguments.seriesDate));
  setWhenGiven("0008|0031", time(arguments.seriesTime));
  setWhenGiven("0008|0023", date(arguments.contentDate));
  setWhenGiven("0008|0033", time(arguments.contentTime));

  const int uidsGiven = !arguments.studyInstanceUID.empty() + !arguments.seriesInstanceUID.empty() +
                        !arguments.frameOfReferenceUID.empty();
  if (uidsGiven == 3)
  {
    io->KeepOriginalUIDOn();
    set("0020|000d", arguments.studyInstanceUID);
    set("0020|000e", arguments.seriesInstanceUID);
    set("0020|0052", arguments.frameOfReferenceUID);
  }
  else if (uidsGiven == 0)
  {
    io->KeepOriginalUIDOff(); // one study, series and frame of reference per image IO
  }
  else
  {
    std::cerr << "If any of UIDs (studyInstanceUID, seriesInstanceUID, and frameOfReferenceUID)"
              << " are specified then all of them must be specified." << std::endl;
    return 1;
  }

  const float step = 1.0f / static_cast<float>(sliceCount);
  for (int k = 1; k <= sliceCount; ++k)
  {
    const int i = k - 1;
    std::cout << "<filter-progress>" << text(static_cast<float>(k) * step) << "</filter-progress>"
              << std::endl;

    typename VolumeType::IndexType index = largest.GetIndex();
    index[2] += i;
    typename VolumeType::PointType position;
    volume->TransformIndexToPhysicalPoint(index, position);
    set("0020|0013", text(static_cast<unsigned int>(k)));
    set("0020|0032", text(position[0]) + "\\" + text(position[1]) + "\\" + text(position[2]));
    set("0020|0037", text(direction[0][0]) + "\\" + text(direction[1][0]) + "\\" +
                       text(direction[2][0]) + "\\" + text(direction[0][1]) + "\\" +
                       text(direction[1][1]) + "\\" + text(direction[2][1]));
    set("0018|0050", text(spacing[2]));

    // Reversing changes which voxels go into file k, not the geometry written with it.
    const int s = arguments.reverseImages ? sliceCount - 1 - i : i;
    typename VolumeType::RegionType region = largest;
    region.SetIndex(2, largest.GetIndex(2) + s);
    region.SetSize(2, 0);
    auto extract = itk::ExtractImageFilter<VolumeType, SliceType>::New();
    extract->SetDirectionCollapseToGuess();
    extract->SetInput(volume);
    extract->SetExtractionRegion(region);
    extract->Update();
    SliceType* slice = extract->GetOutput();

    std::string windowCenter = arguments.windowCenter;
    std::string windowWidth = arguments.windowWidth;
    if (windowCenter.empty() || windowWidth.empty())
    {
      // The slice's own range, in the units the rescale gives back.
      T minimum = std::numeric_limits<T>::max();
      T maximum = std::numeric_limits<T>::lowest();
      const T* pixels = slice->GetBufferPointer();
      const size_t count = slice->GetPixelContainer()->Size();
      for (size_t p = 0; p < count; ++p)
      {
        minimum = std::min(minimum, pixels[p]);
        maximum = std::max(maximum, pixels[p]);
      }
      const double a = static_cast<double>(minimum) * slope + intercept;
      const double b = static_cast<double>(maximum) * slope + intercept;
      windowCenter = text((a + b) * 0.5);
      windowWidth = text(std::abs(b - a));
    }
    set("0028|1050", windowCenter);
    set("0028|1051", windowWidth);
    slice->SetMetaDataDictionary(dictionary);

    char number[1024];
    std::snprintf(number, sizeof(number), numberFormat.c_str(), k);
    const std::string fileName =
      arguments.dicomDirectory + "/" + arguments.dicomPrefix + number + ".dcm";

    auto writer = itk::ImageFileWriter<SliceType>::New();
    writer->SetFileName(fileName);
    writer->SetInput(slice);
    writer->SetUseCompression(compress);
    writer->SetImageIO(io);
    try
    {
      const PrivateCRandomState privateState;
      writer->Update();
    }
    catch (itk::ExceptionObject& exception)
    {
      std::cerr << "Exception thrown while writing the file " << std::endl
                << exception << std::endl;
      return 1;
    }
    if (rescale && !writeRescale(fileName, interceptText, slopeText))
    {
      std::cerr << "Exception thrown while writing the file " << std::endl
                << "The rescale intercept and slope could not be written into " << fileName
                << std::endl;
      return 1;
    }
  }

  std::cout << "<filter-end>" << std::endl
            << "<filter-name>ImageFileWriter</filter-name>" << std::endl
            << "</filter-end>" << std::flush;
  return 0;
}

template int DoIt<char>(int, char*[]);
template int DoIt<unsigned char>(int, char*[]);
template int DoIt<short>(int, char*[]);
template int DoIt<unsigned short>(int, char*[]);
template int DoIt<int>(int, char*[]);
template int DoIt<unsigned int>(int, char*[]);
