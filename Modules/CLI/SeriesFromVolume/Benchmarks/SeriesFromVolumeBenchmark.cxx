// Times the SeriesFromVolume program writing a volume as a DICOM series, one file per slice, with
// the module's default tags: the program started as a child process, reading the volume from a
// NRRD file. The baseline, timed in the same run, is ITK alone in this process: the same NRRD file
// read with itk::ImageFileReader and written with itk::ImageSeriesWriter and GDCMImageIO, with the
// same series-wide and per-slice tags (each slice's window from its own range).
//
// Usage: SeriesFromVolumeBenchmark [repeats] [slices] [edge]
// (defaults: 5 repeats, 300 slices of 512 x 512 int16). Prints medians and their ratio.

#include <itkGDCMImageIO.h>
#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionIterator.h>
#include <itkImageSeriesWriter.h>
#include <itkMetaDataObject.h>
#include <itkNrrdImageIO.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Spawn passes it on so that the child runs with
// this process's environment.
extern char** environ;

namespace
{
using Volume = itk::Image<short, 3>;
using Plane = itk::Image<short, 2>;
namespace fs = std::filesystem;

// Takes its own copy, so sorting leaves the caller's list in run order. An even count gives the
// upper of the two middle values: four times read index 2. The list must not be empty, which main
// ensures by running at least one repeat.
double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The steady clock never goes backwards, so a change of the system time during a run cannot
// distort the result.
double seconds(const std::function<void()>& work)
{
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Default stream formatting keeps six significant digits, so a direction cosine of 0.955336489 is
// written as 0.955336.
template<class V>
std::string text(const V& value)
{
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

/// Writes an oblique CT-like volume of the size as a NRRD file.
void WriteVolume(const std::string& path, int slices, int edge)
{
  auto volume = Volume::New();
  Volume::RegionType region;
  region.SetSize({ { static_cast<itk::SizeValueType>(edge), static_cast<itk::SizeValueType>(edge),
                     static_cast<itk::SizeValueType>(slices) } });
  volume->SetRegions(region);
  volume->Allocate();
  const double spacing[3] = { 0.7, 0.7, 1.25 };
  volume->SetSpacing(spacing);
  Volume::DirectionType direction;
  direction.SetIdentity();
  // Radians. Turning the second and third axes about the first keeps the matrix orthonormal, and
  // makes the slice positions change in two coordinates instead of one.
  const double angle = 0.3;
  direction[1][1] = std::cos(angle);
  direction[1][2] = -std::sin(angle);
  direction[2][1] = std::sin(angle);
  direction[2][2] = std::cos(angle);
  volume->SetDirection(direction);
  itk::ImageRegionIterator<Volume> voxel(volume, region);
  // The values climb in steps of 7 and wrap at 4096, so they stay within -1024 to 3071: voxel 0
  // gets -1024, voxel 585 gets 3071 and voxel 586 gets -1018.
  for (long i = 0; !voxel.IsAtEnd(); ++voxel, ++i)
  {
    voxel.Set(static_cast<short>((i * 7) % 4096 - 1024));
  }
  auto writer = itk::ImageFileWriter<Volume>::New();
  writer->SetImageIO(itk::NrrdImageIO::New());
  writer->SetFileName(path);
  writer->SetInput(volume);
  writer->Update();
}

/// Runs the program with the arguments, its progress lines thrown away; its exit status, or -1.
int Spawn(const std::vector<std::string>& arguments)
{
  // The pointers borrow the strings of the caller's vector, which outlives the call. The list has
  // to end with a null pointer, as for any exec-style call.
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
  {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is redirected; the child's error messages still reach this process's
  // standard error.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // posix_spawn does not search PATH, so the first argument must be a path to the program.
  const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The wait is tried only when the start succeeded. It blocks until the child ends, so the
  // measured time covers the child's whole life. A child ended by a signal has no exit status and
  // counts as -1.
  if (started != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
  {
    return -1;
  }
  return WEXITSTATUS(status);
}

/// The module's default tags, written with ITK alone.
void WriteSeriesWithITK(const std::string& volumePath, const fs::path& folder)
{
  auto reader = itk::ImageFileReader<Volume>::New();
  reader->SetImageIO(itk::NrrdImageIO::New());
  reader->SetFileName(volumePath);
  reader->Update();
  // The reader owns the image, so it has to stay alive until the series is written.
  const Volume* volume = reader->GetOutput();
  const Volume::RegionType largest = volume->GetLargestPossibleRegion();
  const int slices = static_cast<int>(largest.GetSize(2));
  const size_t sliceSize = largest.GetSize(0) * largest.GetSize(1);
  const Volume::DirectionType direction = volume->GetDirection();

  // Sized once and never grown, because the writer is handed raw pointers to these elements.
  std::vector<itk::MetaDataDictionary> storage(slices);
  itk::ImageSeriesWriter<Volume, Plane>::DictionaryArrayType dictionaries;
  std::vector<std::string> names;
  for (int k = 0; k < slices; ++k)
  {
    itk::MetaDataDictionary& dictionary = storage[k];
    const auto put = [&dictionary](const char* tag, const std::string& value)
    { itk::EncapsulateMetaData<std::string>(dictionary, tag, value); };
    put("0008|0005", "ISO_IR 192");
    put("0008|0016", "1.2.840.10008.5.1.4.1.1.2");
    put("0008|0008", "ORIGINAL\\PRIMARY\\AXIAL");
    put("0028|1054", "HU");
    put("0028|0004", "MONOCHROME2");
    put("0028|1052", "0");
    put("0028|1053", "1");
    put("0010|0010", "Anonymous");
    put("0010|0020", "ABCDEF");
    put("0010|0040", "");
    put("0010|0030", "");
    put("0020|0010", "ABCD");
    put("0008|0050", "");
    put("0008|0020", "20240101");
    put("0008|0030", "120000");
    put("0008|0090", "");
    put("0008|0070", "3D Orvex");
    put("0018|5100", "HFS");
    put("0020|1040", "");
    put("0008|0060", "CT");
    put("0020|0011", "1");
    put("0008|0021", "20240101");
    put("0008|0031", "120000");
    put("0008|0023", "20240101");
    put("0008|0033", "120000");

    // The first voxel of slice k gives the slice's position. For the volume made here, slice 1
    // lies at 1.25 times the third direction column, written as 0, -0.3694, 1.19417.
    Volume::IndexType index = largest.GetIndex();
    index[2] += k;
    Volume::PointType position;
    volume->TransformIndexToPhysicalPoint(index, position);
    put("0020|0013", text(k + 1));
    put("0020|0032", text(position[0]) + "\\" + text(position[1]) + "\\" + text(position[2]));
    // The first two columns of the direction matrix, one after the other: the direction along a
    // row of pixels, then the direction down a column.
    put("0020|0037", text(direction[0][0]) + "\\" + text(direction[1][0]) + "\\" +
                       text(direction[2][0]) + "\\" + text(direction[0][1]) + "\\" +
                       text(direction[1][1]) + "\\" + text(direction[2][1]));
    put("0018|0050", text(volume->GetSpacing()[2]));
    // Slices lie one after another in the buffer, so slice k starts k * sliceSize voxels in.
    const short* pixels = volume->GetBufferPointer() + k * sliceSize;
    const auto range = std::minmax_element(pixels, pixels + sliceSize);
    // The sum and difference are computed as int, so two short values cannot overflow. A slice
    // holding the full range of -1024 to 3071 gets center 1023.5 and width 4095.
    put("0028|1050", text((*range.first + *range.second) * 0.5));
    put("0028|1051", text(*range.second - *range.first));

    char name[32];
    // The number in the name matches the instance number above, starting at 1: the first slice
    // goes to IMG0001.dcm.
    std::snprintf(name, sizeof(name), "IMG%04d.dcm", k + 1);
    names.push_back((folder / name).string());
  }
  for (auto& dictionary : storage)
  {
    dictionaries.push_back(&dictionary);
  }
  // The dictionaries hold no instance UIDs; with the original ones not kept, the image IO
  // generates them.
  auto io = itk::GDCMImageIO::New();
  io->KeepOriginalUIDOff();
  auto writer = itk::ImageSeriesWriter<Volume, Plane>::New();
  writer->SetInput(volume);
  writer->SetImageIO(io);
  writer->SetFileNames(names);
  // The writer pairs names and dictionaries by position, one of each per slice, and reads the
  // dictionaries during Update.
  writer->SetMetaDataDictionaryArray(&dictionaries);
  writer->Update();
}

// Counts the direct entries of the folder, which must exist: the directory iterator throws
// otherwise.
size_t FileCount(const fs::path& folder)
{
  return static_cast<size_t>(
    std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
} // namespace

int main(int argc, char* argv[])
{
  // Text that is not a number reads as 0 and is raised to the minimum, as are zero and negative
  // numbers.
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int slices = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  const int edge = argc > 3 ? std::max(2, std::atoi(argv[3])) : 512;

  // The process id keeps benchmarks running at the same time out of each other's folders.
  const fs::path root =
    fs::temp_directory_path() / ("SeriesFromVolumeBenchmark-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string volumePath = (root / "volume.nrrd").string();
  try
  {
    WriteVolume(volumePath, slices, edge);
  }
  catch (const itk::ExceptionObject& exception)
  {
    std::fprintf(stderr, "cannot write the volume: %s\n", exception.GetDescription());
    fs::remove_all(root);
    return EXIT_FAILURE;
  }
  const fs::path folder = root / "series";

  // Stays set once any run fails, warm-ups included, so no medians are printed for an incomplete
  // series.
  bool failed = false;
  const auto runProgram = [&]()
  {
    // Emptying the folder first makes the file count belong to this run alone. Both variants do it
    // inside the timed part, so the cost falls on each.
    fs::remove_all(folder);
    fs::create_directories(folder);
    failed |=
      Spawn({ SERIESFROMVOLUME_PROGRAM, volumePath, "--dicomDirectory", folder.string() }) != 0 ||
      FileCount(folder) != static_cast<size_t>(slices);
  };
  const auto runBaseline = [&]()
  {
    fs::remove_all(folder);
    fs::create_directories(folder);
    // An exception marks the run as failed but lets the remaining runs go on.
    try
    {
      WriteSeriesWithITK(volumePath, folder);
    }
    catch (const itk::ExceptionObject& exception)
    {
      std::fprintf(stderr, "%s\n", exception.GetDescription());
      failed = true;
    }
    failed |= FileCount(folder) != static_cast<size_t>(slices);
  };

  // One warm-up of each, then they alternate so that drift hits both alike.
  runProgram();
  runBaseline();
  std::vector<double> programTimes;
  std::vector<double> baselineTimes;
  for (int i = 0; i < repeats; ++i)
  {
    programTimes.push_back(seconds(runProgram));
    baselineTimes.push_back(seconds(runBaseline));
  }
  // Done after the last timing and before either exit, so that the volume and the series are
  // removed in both cases.
  fs::remove_all(root);
  if (failed)
  {
    std::fprintf(stderr, "a run did not write the %d files\n", slices);
    return EXIT_FAILURE;
  }
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // Counts the cores this process may run on, which can be fewer than the machine has. 0 is
  // printed when the query fails.
  const int coreCount = sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 0;
  // Seconds to milliseconds. A ratio below 1 means that the program was faster than the baseline.
  const double program = median(programTimes) * 1e3;
  const double baseline = median(baselineTimes) * 1e3;
  std::printf("DICOM series of %d slices %dx%d int16, %d cores, %d repeats: SeriesFromVolume "
              "program %.0f ms median; ImageFileReader + ImageSeriesWriter with GDCMImageIO in "
              "process %.0f ms median; ratio %.2f\n",
              slices, edge, edge, coreCount, repeats, program, baseline, program / baseline);
  return EXIT_SUCCESS;
}
