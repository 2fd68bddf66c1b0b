// Times the loading of a DICOM series through the volume storage node, given one file of it:
// the folder scanned with DCMTK, every file of the series read completely with DCMTK, the
// geometry checked and the slices read through GDCM. The baseline, timed in the same run, is
// ITK alone: itk::ImageSeriesReader with GDCMImageIO over the file names in slice order. A
// second line adds itk::GDCMSeriesFileNames to the baseline, which a plain ITK program needs
// to find the files and their order from one folder.
//
// Usage: vtkKivoDICOMSeriesBenchmark [repeats] [slices] [edge]
// (defaults: 5 repeats, 300 slices of 512 x 512 int16, written with ITK into a temporary
// folder first). Prints medians and their ratios.

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSMPTools.h>

#include <itkGDCMImageIO.h>
#include <itkGDCMSeriesFileNames.h>
#include <itkImage.h>
#include <itkImageRegionIterator.h>
#include <itkImageSeriesReader.h>
#include <itkImageSeriesWriter.h>
#include <itkMetaDataObject.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using Volume = itk::Image<short, 3>;
using Plane = itk::Image<short, 2>;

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

/// Writes an axial CT series of the size, 0.7 mm pixels and 1.25 mm slices, one file per
/// slice named in slice order; returns the file names.
std::vector<std::string> WriteSeries(const std::filesystem::path& folder, int slices, int edge)
{
  auto volume = Volume::New();
  Volume::RegionType region;
  region.SetSize({ { static_cast<itk::SizeValueType>(edge), static_cast<itk::SizeValueType>(edge),
                     static_cast<itk::SizeValueType>(slices) } });
  volume->SetRegions(region);
  volume->Allocate();
  const double spacing[3] = { 0.7, 0.7, 1.25 };
  volume->SetSpacing(spacing);
  itk::ImageRegionIterator<Volume> voxel(volume, region);
  for (long i = 0; !voxel.IsAtEnd(); ++voxel, ++i)
  {
    voxel.Set(static_cast<short>((i * 7) % 4096 - 1024));
  }

  std::vector<std::string> names;
  itk::ImageSeriesWriter<Volume, Plane>::DictionaryArrayType dictionaries;
  std::vector<itk::MetaDataDictionary> storage(slices);
  for (int k = 0; k < slices; ++k)
  {
    char name[32];
    std::snprintf(name, sizeof(name), "IM%04d.dcm", k);
    names.push_back((folder / name).string());
    itk::MetaDataDictionary& dictionary = storage[k];
    const auto put = [&dictionary](const char* tag, const std::string& value)
    { itk::EncapsulateMetaData<std::string>(dictionary, tag, value); };
    put("0008|0060", "CT");
    put("0008|0016", "1.2.840.10008.5.1.4.1.1.2");
    put("0008|0018", "1.2.826.0.1.3680043.2.1125.9." + std::to_string(k + 1));
    put("0020|000d", "1.2.826.0.1.3680043.2.1125.7");
    put("0020|000e", "1.2.826.0.1.3680043.2.1125.8");
    put("0020|0013", std::to_string(k + 1));
    put("0020|0032", "0\\0\\" + std::to_string(spacing[2] * k));
    put("0020|0037", "1\\0\\0\\0\\1\\0");
    put("0018|0050", "1.25");
    put("0028|0004", "MONOCHROME2");
    put("0028|0030", "0.7\\0.7");
  }
  for (auto& dictionary : storage)
  {
    dictionaries.push_back(&dictionary);
  }
  auto io = itk::GDCMImageIO::New();
  io->KeepOriginalUIDOn();
  auto writer = itk::ImageSeriesWriter<Volume, Plane>::New();
  writer->SetInput(volume);
  writer->SetImageIO(io);
  writer->SetFileNames(names);
  writer->SetMetaDataDictionaryArray(&dictionaries);
  writer->Update();
  return names;
}
} // namespace

int main(int argc, char* argv[])
{
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int slices = argc > 2 ? std::max(2, std::atoi(argv[2])) : 300;
  const int edge = argc > 3 ? std::max(2, std::atoi(argv[3])) : 512;

  namespace fs = std::filesystem;
  const fs::path folder =
    fs::temp_directory_path() / ("vtkKivoDICOMSeriesBenchmark-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<std::string> names;
  try
  {
    names = WriteSeries(folder, slices, edge);
  }
  catch (const itk::ExceptionObject& exception)
  {
    std::fprintf(stderr, "cannot write the series: %s\n", exception.GetDescription());
    fs::remove_all(folder);
    return EXIT_FAILURE;
  }

  int ourSlices = 0;
  const auto runOurs = [&]()
  {
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
    storage->SetScene(scene);
    storage->SetFileName(names[slices / 2].c_str());
    vtkNew<vtkKivoScalarVolumeNode> volume;
    ourSlices = storage->ReadData(volume) ? volume->GetImageData()->GetDimensions()[2] : 0;
  };
  int baselineSlices = 0;
  const auto readSeries = [&](const std::vector<std::string>& files)
  {
    auto reader = itk::ImageSeriesReader<Volume>::New();
    reader->SetImageIO(itk::GDCMImageIO::New());
    reader->SetFileNames(files);
    reader->Update();
    baselineSlices = static_cast<int>(reader->GetOutput()->GetLargestPossibleRegion().GetSize(2));
  };
  const auto runBaseline = [&]() { readSeries(names); };
  const auto runFolderBaseline = [&]()
  {
    auto series = itk::GDCMSeriesFileNames::New();
    series->SetDirectory(folder.string());
    readSeries(series->GetFileNames(series->GetSeriesUIDs().front()));
  };

  // One warm-up of each, then they alternate so that drift hits all alike.
  runOurs();
  runBaseline();
  runFolderBaseline();
  std::vector<double> ourTimes;
  std::vector<double> baselineTimes;
  std::vector<double> folderTimes;
  for (int i = 0; i < repeats; ++i)
  {
    ourTimes.push_back(seconds(runOurs));
    baselineTimes.push_back(seconds(runBaseline));
    folderTimes.push_back(seconds(runFolderBaseline));
  }
  fs::remove_all(folder);
  if (ourSlices != slices || baselineSlices != slices)
  {
    std::fprintf(stderr, "the series did not load (%d and %d slices of %d)\n", ourSlices,
                 baselineSlices, slices);
    return EXIT_FAILURE;
  }
  const double our = median(ourTimes) * 1e3;
  const double baseline = median(baselineTimes) * 1e3;
  const double folderBaseline = median(folderTimes) * 1e3;
  std::printf("DICOM series of %d slices %dx%d int16, %d threads: storage node from one file "
              "%.0f ms median; ImageSeriesReader + GDCMImageIO over the sorted names %.0f ms "
              "median; ratio %.2f\n",
              slices, edge, edge, vtkSMPTools::GetEstimatedNumberOfThreads(), our, baseline,
              our / baseline);
  std::printf("with GDCMSeriesFileNames finding the series in the folder first: %.0f ms median; "
              "ratio %.2f\n",
              folderBaseline, our / folderBaseline);
  return EXIT_SUCCESS;
}
