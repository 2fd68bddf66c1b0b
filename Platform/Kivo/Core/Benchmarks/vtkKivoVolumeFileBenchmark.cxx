// Times the reading of int16 volumes as raw and gzip NRRD (.nrrd) and NIfTI (.nii, .nii.gz)
// through the volume storage node, whose voxels of these files are read by the library
// itself, against itk::ImageFileReader in the same run, and `cat` of the raw file to
// /dev/null as the floor. The files are written with ITK into a temporary folder first; every
// reading is checked to give the same voxels.
//
// Usage: vtkKivoVolumeFileBenchmark [repeats] [edge...]
// (defaults: 7 repeats, edges 256 and 512). Prints one line per file: medians and ratios.

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSMPTools.h>

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionIterator.h>
#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Volume = itk::Image<short, 3>;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double seconds(const std::function<void()>& work)
{
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// A head-like volume: a smooth body with noise in the low bits, air around it, so that gzip
/// packs it about as well as it packs a CT.
Volume::Pointer MakeVolume(int edge)
{
  auto volume = Volume::New();
  Volume::RegionType region;
  const auto size = static_cast<itk::SizeValueType>(edge);
  region.SetSize({ { size, size, size } });
  volume->SetRegions(region);
  volume->Allocate();
  const double spacing[3] = { 0.7, 0.7, 1.0 };
  volume->SetSpacing(spacing);
  itk::ImageRegionIterator<Volume> voxel(volume, region);
  unsigned int noise = 12345;
  for (; !voxel.IsAtEnd(); ++voxel)
  {
    const auto index = voxel.GetIndex();
    const double x = (index[0] - edge / 2.0) / edge;
    const double y = (index[1] - edge / 2.0) / edge;
    const double z = (index[2] - edge / 2.0) / edge;
    const double r = x * x + y * y + z * z;
    noise = noise * 1103515245u + 12345u;
    const short body = static_cast<short>(40 + 300 * r + ((noise >> 16) & 31));
    voxel.Set(r < 0.2 ? body : static_cast<short>(-1000));
  }
  return volume;
}

// The IO of the file's format; given to the reader and writer, since this program registers
// no IO factories.
itk::ImageIOBase::Pointer IOFor(const std::string& fileName)
{
  if (fileName.find(".nrrd") != std::string::npos)
  {
    return itk::NrrdImageIO::New().GetPointer();
  }
  return itk::NiftiImageIO::New().GetPointer();
}

void Write(Volume* volume, const std::string& fileName, bool compress)
{
  auto writer = itk::ImageFileWriter<Volume>::New();
  writer->SetImageIO(IOFor(fileName));
  writer->SetInput(volume);
  writer->SetFileName(fileName);
  writer->SetUseCompression(compress);
  writer->Update();
}

/// Runs cat on the file, its output to /dev/null, without a shell in between.
void Cat(const std::string& fileName)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* arguments[] = { const_cast<char*>("cat"), const_cast<char*>(fileName.c_str()), nullptr };
  pid_t child = 0;
  int status = 0;
  if (posix_spawnp(&child, "cat", &actions, nullptr, arguments, environ) != 0 ||
      waitpid(child, &status, 0) != child || status != 0)
  {
    std::fprintf(stderr, "cat failed\n");
  }
  posix_spawn_file_actions_destroy(&actions);
}

bool Same(Volume* read, Volume* volume)
{
  const size_t bytes = volume->GetLargestPossibleRegion().GetNumberOfPixels() * sizeof(short);
  return read && read->GetLargestPossibleRegion() == volume->GetLargestPossibleRegion() &&
         std::memcmp(read->GetBufferPointer(), volume->GetBufferPointer(), bytes) == 0;
}

bool Same(vtkImageData* image, Volume* volume)
{
  const size_t bytes = volume->GetLargestPossibleRegion().GetNumberOfPixels() * sizeof(short);
  return image && image->GetScalarType() == VTK_SHORT &&
         static_cast<size_t>(image->GetNumberOfPoints()) * sizeof(short) == bytes &&
         std::memcmp(image->GetScalarPointer(), volume->GetBufferPointer(), bytes) == 0;
}
} // namespace

int main(int argc, char* argv[])
{
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<int> edges;
  for (int i = 2; i < argc; ++i)
  {
    edges.push_back(std::max(2, std::atoi(argv[i])));
  }
  if (edges.empty())
  {
    edges = { 256, 512 };
  }

  namespace fs = std::filesystem;
  const fs::path folder =
    fs::temp_directory_path() / ("vtkKivoVolumeFileBenchmark-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::printf("%u cores, %d threads for the storage node; medians of %d runs\n",
              std::thread::hardware_concurrency(), vtkSMPTools::GetEstimatedNumberOfThreads(),
              repeats);
  bool same = true;
  for (int edge : edges)
  {
    Volume::Pointer volume = MakeVolume(edge);
    struct File
    {
      const char* Name;
      bool Compressed;
    };
    const File files[] = {
      { "raw.nrrd", false }, { "gzip.nrrd", true }, { "raw.nii", false }, { "gzip.nii.gz", true }
    };
    const std::string raw = (folder / "raw.nrrd").string();
    for (const File& file : files)
    {
      const std::string fileName = (folder / file.Name).string();
      try
      {
        Write(volume, fileName, file.Compressed);
      }
      catch (const itk::ExceptionObject& exception)
      {
        std::fprintf(stderr, "cannot write %s: %s\n", fileName.c_str(), exception.GetDescription());
        fs::remove_all(folder);
        return EXIT_FAILURE;
      }
      // The images of the last runs, compared after the timing.
      vtkSmartPointer<vtkImageData> ourImage;
      Volume::Pointer itkImage;
      const auto runOurs = [&]()
      {
        vtkNew<vtkKivoScene> scene;
        vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
        storage->SetScene(scene);
        storage->SetFileName(fileName.c_str());
        vtkNew<vtkKivoScalarVolumeNode> node;
        ourImage = storage->ReadData(node) ? node->GetImageData() : nullptr;
      };
      const auto runITK = [&]()
      {
        auto reader = itk::ImageFileReader<Volume>::New();
        reader->SetImageIO(IOFor(fileName));
        reader->SetFileName(fileName);
        reader->Update();
        itkImage = reader->GetOutput();
      };
      const auto runCat = [&]() { Cat(raw); };
      // One warm-up of each, then they alternate so that drift hits all alike.
      runOurs();
      runITK();
      runCat();
      std::vector<double> ours;
      std::vector<double> itk;
      std::vector<double> cat;
      for (int i = 0; i < repeats; ++i)
      {
        ours.push_back(seconds(runOurs));
        itk.push_back(seconds(runITK));
        cat.push_back(seconds(runCat));
      }
      const double our = median(ours) * 1e3;
      const double baseline = median(itk) * 1e3;
      const double floor = median(cat) * 1e3;
      std::printf("%d^3 int16 %-12s storage node %7.1f ms, ImageFileReader %7.1f ms, ratio %.2f; "
                  "cat of the raw file %6.1f ms (%.2f of ImageFileReader)%s\n",
                  edge, file.Name, our, baseline, our / baseline, floor, floor / baseline,
                  Same(ourImage, volume) && Same(itkImage, volume) ? "" : "  VOXELS DIFFER");
      std::fflush(stdout);
      same = same && Same(ourImage, volume) && Same(itkImage, volume);
      if (fileName != raw)
      {
        fs::remove(fileName);
      }
    }
    fs::remove(raw);
  }
  fs::remove_all(folder);
  return same ? EXIT_SUCCESS : EXIT_FAILURE;
}
