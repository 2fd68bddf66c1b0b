// Times making the closed surfaces of 20 segments that share one 256^3 labelmap layer through
// vtkSegmentation::CreateRepresentation (each segment contoured on its own, within its voxels'
// extent). The baseline, timed in the same run, is what a VTK program writes for the same
// picture: one vtkDiscreteFlyingEdges3D over the whole layer with the 20 label values, then the
// same vtkWindowedSincPolyDataFilter smoothing. Normals are left out on both sides.
//
// Usage: vtkSegmentationConversionBenchmark [repeats] [edge]
// (defaults: 5 repeats, a 256^3 layer). Prints medians, their ratio and the triangle counts.

#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkDiscreteFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkMultiThreader.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowedSincPolyDataFilter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sched.h>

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
} // namespace

int main(int argc, char* argv[])
{
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int edge = argc > 2 ? std::max(16, std::atoi(argv[2])) : 256;
  const int labels = 20;

  // 20 blobs (spheres squashed along z) on a 3 x 3 x 3 lattice, the first 20 places of it.
  struct Blob
  {
    double Centre[3];
    double Radius;
  };
  std::vector<Blob> blobs;
  const double step = edge / 3.0;
  for (int n = 0; n < labels; ++n)
  {
    blobs.push_back({ { step * (n % 3 + 0.5), step * ((n / 3) % 3 + 0.5), step * (n / 9 + 0.5) },
                      step * (0.25 + 0.015 * n) });
  }
  vtkNew<vtkUnsignedCharArray> scalars;
  scalars->SetNumberOfValues(vtkIdType(edge) * edge * edge);
  vtkIdType index = 0;
  for (int k = 0; k < edge; ++k)
  {
    for (int j = 0; j < edge; ++j)
    {
      for (int i = 0; i < edge; ++i)
      {
        unsigned char value = 0;
        for (int n = 0; n < labels && !value; ++n)
        {
          const Blob& b = blobs[size_t(n)];
          const double x = (i - b.Centre[0]) / b.Radius;
          const double y = (j - b.Centre[1]) / b.Radius;
          const double z = (k - b.Centre[2]) / (0.7 * b.Radius);
          value = x * x + y * y + z * z <= 1 ? static_cast<unsigned char>(n + 1) : 0;
        }
        scalars->SetValue(index++, value);
      }
    }
  }
  vtkNew<vtkOrientedImageData> layer;
  layer->SetExtent(0, edge - 1, 0, edge - 1, 0, edge - 1);
  layer->SetSpacing(0.8, 0.8, 1.25);
  layer->GetPointData()->SetScalars(scalars);
  vtkNew<vtkImageData> plainLayer;
  plainLayer->ShallowCopy(layer);

  vtkNew<vtkSegmentation> segmentation;
  segmentation->SetConversionParameter("Compute surface normals", "0");
  for (int n = 0; n < labels; ++n)
  {
    vtkNew<vtkSegment> segment;
    segment->AddRepresentation("Binary labelmap", layer);
    segment->SetLabelValue(n + 1);
    segmentation->AddSegment(segment);
  }
  const double smoothingFactor = 0.5;
  segmentation->SetConversionParameter("Smoothing factor", std::to_string(smoothingFactor));

  vtkIdType ourTriangles = 0;
  const auto runOurs = [&]()
  {
    if (!segmentation->CreateRepresentation("Closed surface", true))
    {
      std::fprintf(stderr, "the conversion failed\n");
      std::exit(EXIT_FAILURE);
    }
    ourTriangles = 0;
    for (int n = 0; n < labels; ++n)
    {
      ourTriangles += vtkPolyData::SafeDownCast(
                        segmentation->GetNthSegment(n)->GetRepresentation("Closed surface"))
                        ->GetNumberOfPolys();
    }
  };
  vtkIdType baselineTriangles = 0;
  const auto runBaseline = [&]()
  {
    vtkNew<vtkDiscreteFlyingEdges3D> contour;
    contour->SetInputData(plainLayer);
    for (int n = 0; n < labels; ++n)
    {
      contour->SetValue(n, n + 1);
    }
    contour->ComputeNormalsOff();
    contour->ComputeGradientsOff();
    contour->ComputeScalarsOff();
    vtkNew<vtkWindowedSincPolyDataFilter> smoother;
    smoother->SetInputConnection(contour->GetOutputPort());
    smoother->SetNumberOfIterations(20);
    smoother->SetPassBand(std::pow(10.0, -4.0 * smoothingFactor));
    smoother->BoundarySmoothingOff();
    smoother->FeatureEdgeSmoothingOff();
    smoother->NonManifoldSmoothingOn();
    smoother->NormalizeCoordinatesOn();
    smoother->Update();
    baselineTriangles = smoother->GetOutput()->GetNumberOfPolys();
  };

  cpu_set_t cores;
  CPU_ZERO(&cores);
  sched_getaffinity(0, sizeof(cores), &cores);
  std::printf("%d segments sharing a %d^3 layer; %d cores, %d VTK threads\n", labels, edge,
              CPU_COUNT(&cores), vtkMultiThreader::GetGlobalDefaultNumberOfThreads());
  // One warm-up of each, then the two alternate so that drift hits both alike.
  runOurs();
  runBaseline();
  std::vector<double> ourTimes;
  std::vector<double> baselineTimes;
  for (int i = 0; i < repeats; ++i)
  {
    ourTimes.push_back(seconds(runOurs));
    baselineTimes.push_back(seconds(runBaseline));
  }
  const double our = median(ourTimes) * 1e3;
  const double plain = median(baselineTimes) * 1e3;
  std::printf("CreateRepresentation %.1f ms median; one vtkDiscreteFlyingEdges3D over %d labels + "
              "vtkWindowedSincPolyDataFilter %.1f ms median; ratio %.2f; triangles %lld and %lld\n",
              our, labels, plain, our / plain, static_cast<long long>(ourTriangles),
              static_cast<long long>(baselineTriangles));
  return EXIT_SUCCESS;
}
