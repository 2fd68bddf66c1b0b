// Times the histogram of a CT-like volume as the scalar volume display panel builds it (short
// values -1024..3071 in 1000 bins, range found first). The baseline is VTK's own
// vtkImageAccumulate over the same values and bins, after vtkDataArray::GetRange(), timed in
// the same run.
//
// Usage: ctkVTKHistogramBenchmark [repeats] [edge]
// (defaults: 7 repeats, a 256^3 volume). Prints medians and their ratio.

#include "ctkVTKHistogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vtkImageAccumulate.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace
{
constexpr int Bins = 1000;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double seconds(const std::function<void()>& work)
{
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication application(argc, argv);
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int edge = argc > 2 ? std::max(2, std::atoi(argv[2])) : 256;

  vtkNew<vtkImageData> image;
  image->SetDimensions(edge, edge, edge);
  vtkNew<vtkShortArray> scalars;
  scalars->SetNumberOfValues(vtkIdType(edge) * edge * edge);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> values(-1024, 3071);
  for (vtkIdType i = 0; i < scalars->GetNumberOfValues(); ++i)
  {
    scalars->SetValue(i, static_cast<short>(values(random)));
  }
  image->GetPointData()->SetScalars(scalars);

  ctkVTKHistogram histogram;
  histogram.setDataArray(scalars);
  histogram.setNumberOfBins(Bins);
  qlonglong ours = 0;
  const auto runOurs = [&]()
  {
    histogram.build();
    ours = histogram.maxValue().toLongLong();
  };

  vtkNew<vtkImageAccumulate> accumulate;
  accumulate->SetInputData(image);
  const auto runBaseline = [&]()
  {
    double range[2];
    scalars->GetRange(range);
    const double width = (range[1] - range[0] + 1.) / Bins;
    accumulate->SetComponentOrigin(range[0], 0., 0.);
    accumulate->SetComponentSpacing(width, 1., 1.);
    accumulate->SetComponentExtent(0, Bins - 1, 0, 0, 0, 0);
    accumulate->Modified();
    accumulate->Update();
  };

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
  if (histogram.count() != Bins || ours <= 0)
  {
    std::fprintf(stderr, "the histogram did not build\n");
    return EXIT_FAILURE;
  }
  const double our = median(ourTimes) * 1e3;
  const double baseline = median(baselineTimes) * 1e3;
  std::printf("histogram of %d^3 shorts in %d bins: %.1f ms median; "
              "vtkImageAccumulate after GetRange: %.1f ms median; ratio %.2f\n",
              edge, Bins, our, baseline, our / baseline);
  return EXIT_SUCCESS;
}
