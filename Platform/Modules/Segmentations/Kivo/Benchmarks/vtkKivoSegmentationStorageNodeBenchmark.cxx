// Times the reading of a segmentation file through the segmentation storage node: the NRRD
// file read by ITK, every header field checked, one layer image per list entry and the
// segments built. The baseline, timed in the same run, is itk::ImageFileReader reading the
// same file into a vector image.
//
// Usage: vtkKivoSegmentationStorageNodeBenchmark [repeats] [edge]
// (defaults: 7 repeats, a 256^3 segmentation of 20 segments in two layers, written
// compressed into a temporary folder first). Prints medians and their ratio.

#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSegmentationStorageNode.h"
#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkNew.h>
#include <vtkPointData.h>

#include <itkImageFileReader.h>
#include <itkNrrdImageIO.h>
#include <itkVectorImage.h>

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

/// Two layers of ten segments each: segment s of a layer fills a slab along x, the second
/// layer's slabs shifted by half a slab so that the layers overlap.
void Build(vtkKivoSegmentationNode* node, int edge)
{
  vtkSegmentation* segmentation = node->GetSegmentation();
  const int perLayer = 10;
  const int slab = edge / perLayer;
  for (int layer = 0; layer < 2; ++layer)
  {
    vtkNew<vtkOrientedImageData> image;
    image->SetExtent(0, edge - 1, 0, edge - 1, 0, edge - 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* voxels = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int k = 0; k < edge; ++k)
      for (int j = 0; j < edge; ++j)
        for (int i = 0; i < edge; ++i)
        {
          const int shifted = i + layer * slab / 2;
          const bool inside =
            (j - edge / 2) * (j - edge / 2) + (k - edge / 2) * (k - edge / 2) < (edge * edge) / 9;
          *voxels++ =
            inside ? static_cast<unsigned char>(std::min(perLayer, shifted / slab + 1)) : 0;
        }
    for (int s = 0; s < perLayer; ++s)
    {
      vtkNew<vtkSegment> segment;
      segment->SetName(("Segment " + std::to_string(layer * perLayer + s)).c_str());
      segment->SetLabelValue(s + 1);
      segment->AddRepresentation("Binary labelmap", image);
      segmentation->AddSegment(segment);
    }
  }
}
} // namespace

int main(int argc, char* argv[])
{
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int edge = argc > 2 ? std::max(20, std::atoi(argv[2])) : 256;
  const std::filesystem::path folder =
    std::filesystem::temp_directory_path() / ("segmentation-benchmark-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "organs.seg.nrrd").string();
  {
    vtkNew<vtkKivoSegmentationNode> node;
    Build(node, edge);
    vtkNew<vtkKivoSegmentationStorageNode> storage;
    storage->SetFileName(file.c_str());
    if (!storage->WriteData(node))
    {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return EXIT_FAILURE;
    }
  }

  auto ours = [&file]()
  {
    vtkNew<vtkKivoSegmentationNode> node;
    vtkNew<vtkKivoSegmentationStorageNode> storage;
    storage->SetFileName(file.c_str());
    if (!storage->ReadData(node) || node->GetSegmentation()->GetNumberOfSegments() != 20)
    {
      std::fprintf(stderr, "reading failed\n");
      std::exit(EXIT_FAILURE);
    }
  };
  auto baseline = [&file]()
  {
    using Image = itk::VectorImage<unsigned char, 3>;
    auto reader = itk::ImageFileReader<Image>::New();
    reader->SetImageIO(itk::NrrdImageIO::New());
    reader->SetFileName(file);
    reader->Update();
  };

  ours();
  baseline(); // warm-up
  std::vector<double> ourTimes, baselineTimes;
  for (int r = 0; r < repeats; ++r)
  {
    ourTimes.push_back(seconds(ours));
    baselineTimes.push_back(seconds(baseline));
  }
  const double ourMedian = median(ourTimes);
  const double baselineMedian = median(baselineTimes);
  std::printf("%d^3 segmentation, 20 segments in 2 layers (%d repeats): storage node %.3f s, "
              "itk::ImageFileReader %.3f s, ratio %.2f\n",
              edge, repeats, ourMedian, baselineMedian, ourMedian / baselineMedian);
  std::filesystem::remove_all(folder);
  return EXIT_SUCCESS;
}
