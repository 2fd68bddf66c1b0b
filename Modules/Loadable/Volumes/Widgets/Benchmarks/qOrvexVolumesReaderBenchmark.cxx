// A 256^3 volume of 16-bit voxels in a NRRD file, raw and gzip-compressed, loaded into a scene
// through the volume reader (Volumes logic, storage node, volume and display nodes) against a
// bare itk::ImageFileReader of the same file, alternating after a warm-up. Prints the medians
// and their ratio per file. Built with the tree, run by hand:
//   build-release/Benchmarks/bin/qOrvexVolumesReaderBenchmark [--runs 7] [--size 256]

#include "qOrvexVolumesReader.h"

#include "vtkOrvexVolumesLogic.h"

#include <vtkKivoScene.h>
#include <vtkKivoVolumeNode.h>

#include <vtkNew.h>

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionIterator.h>
#include <itkNrrdImageIO.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using ImageType = itk::Image<short, 3>;

void writeVolume(const QString& path, int size, bool compressed)
{
  auto image = ImageType::New();
  ImageType::RegionType region;
  region.SetSize({ { static_cast<itk::SizeValueType>(size), static_cast<itk::SizeValueType>(size),
                     static_cast<itk::SizeValueType>(size) } });
  image->SetRegions(region);
  const double spacing[3] = { 0.7, 0.7, 1.2 };
  image->SetSpacing(spacing);
  image->Allocate();
  // A smooth ramp with some structure, so that compression behaves as on real scans.
  itk::ImageRegionIterator<ImageType> it(image, region);
  for (it.GoToBegin(); !it.IsAtEnd(); ++it)
  {
    const auto index = it.GetIndex();
    it.Set(static_cast<short>((index[0] * 3 + index[1] * 5 + index[2] * 7) % 2000 - 1000));
  }
  auto writer = itk::ImageFileWriter<ImageType>::New();
  writer->SetImageIO(itk::NrrdImageIO::New());
  writer->SetFileName(path.toStdString());
  writer->SetInput(image);
  writer->SetUseCompression(compressed);
  writer->Update();
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double timed(const std::function<bool()>& work)
{
  QElapsedTimer timer;
  timer.start();
  if (!work())
  {
    std::fprintf(stderr, "a load failed\n");
    std::exit(EXIT_FAILURE);
  }
  return timer.nsecsElapsed() / 1.0e6;
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  auto option = [&arguments](const QString& name, int fallback)
  {
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
  };
  const int runs = std::max(1, option("--runs", 7));
  const int size = std::max(2, option("--size", 256));

  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexVolumesLogic> logic;
  logic->SetKivoScene(scene);
  qOrvexVolumesReader reader(logic);
  reader.setKivoScene(scene);

  for (bool compressed : { false, true })
  {
    const QString path =
      QDir(folder.path()).filePath(compressed ? "volume-gzip.nrrd" : "volume-raw.nrrd");
    writeVolume(path, size, compressed);

    auto throughReader = [&]()
    {
      if (!reader.load({ { "fileName", path }, { "show", false } }))
      {
        return false;
      }
      // Only one volume at a time in memory, as when a user loads one scan.
      scene->Clear(0);
      return true;
    };
    auto throughITK = [&]()
    {
      auto itkReader = itk::ImageFileReader<ImageType>::New();
      itkReader->SetImageIO(itk::NrrdImageIO::New());
      itkReader->SetFileName(path.toStdString());
      try
      {
        itkReader->Update();
      }
      catch (const itk::ExceptionObject&)
      {
        return false;
      }
      return itkReader->GetOutput()->GetBufferedRegion().GetNumberOfPixels() > 0;
    };

    // Warm-up: file cache, IO factories, allocator.
    timed(throughReader);
    timed(throughITK);
    std::vector<double> ours;
    std::vector<double> baseline;
    for (int run = 0; run < runs; ++run)
    {
      ours.push_back(timed(throughReader));
      baseline.push_back(timed(throughITK));
    }
    std::printf("%s NRRD %d^3 int16, %d runs: reader load %.1f ms median; "
                "itk::ImageFileReader %.1f ms median; ratio %.2f\n",
                compressed ? "gzip" : "raw", size, runs, median(ours), median(baseline),
                median(ours) / median(baseline));
    std::fflush(stdout);
  }
  return EXIT_SUCCESS;
}
