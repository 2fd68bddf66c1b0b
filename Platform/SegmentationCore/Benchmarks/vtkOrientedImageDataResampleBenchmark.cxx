// Times the resampling of a volume onto a turned grid through
// vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage, nearest neighbour
// and linear. The baseline, timed in the same run, is a plain vtkImageReslice doing the same
// work the way a VTK program writes it: the input as a vtkImageData with origin and spacing, the
// turned grid as reslice axes, the same output spacing, extent, interpolation and background.
//
// Usage: vtkOrientedImageDataResampleBenchmark [repeats] [edge]
// (defaults: 7 repeats, a 256^3 volume of shorts). Prints medians, their ratio, and how many
// output voxels of the two differ.

#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkMultiThreader.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

vtkIdType Differences(vtkDataArray* a, vtkDataArray* b)
{
  if (!a || !b || a->GetNumberOfTuples() != b->GetNumberOfTuples() ||
      a->GetNumberOfComponents() != 1 || b->GetNumberOfComponents() != 1)
  {
    return -1;
  }
  vtkIdType count = 0;
  for (vtkIdType i = 0; i < a->GetNumberOfTuples(); ++i)
  {
    count += a->GetTuple1(i) != b->GetTuple1(i);
  }
  return count;
}
} // namespace

int main(int argc, char* argv[])
{
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int edge = argc > 2 ? std::max(2, std::atoi(argv[2])) : 256;
  const double spacing[3] = { 0.8, 0.8, 1.25 };
  const double origin[3] = { -100, -90, -150 };

  // A smooth CT-like volume: distance bands from the centre.
  vtkNew<vtkShortArray> scalars;
  scalars->SetNumberOfValues(vtkIdType(edge) * edge * edge);
  vtkIdType index = 0;
  for (int k = 0; k < edge; ++k)
  {
    for (int j = 0; j < edge; ++j)
    {
      for (int i = 0; i < edge; ++i)
      {
        const double r =
          std::sqrt(double((i - edge / 2) * (i - edge / 2) + (j - edge / 2) * (j - edge / 2) +
                           (k - edge / 2) * (k - edge / 2)));
        scalars->SetValue(index++, static_cast<short>(std::fmod(r * 37, 2000) - 1000));
      }
    }
  }
  vtkNew<vtkOrientedImageData> input;
  input->SetExtent(0, edge - 1, 0, edge - 1, 0, edge - 1);
  input->SetSpacing(spacing[0], spacing[1], spacing[2]);
  input->SetOrigin(origin[0], origin[1], origin[2]);
  input->GetPointData()->SetScalars(scalars);
  vtkNew<vtkImageData> plainInput;
  plainInput->ShallowCopy(input);

  // The turned grid: the same spacing, directions turned about the volume's centre.
  vtkNew<vtkTransform> turn;
  const double centre[3] = { origin[0] + spacing[0] * (edge - 1) / 2,
                             origin[1] + spacing[1] * (edge - 1) / 2,
                             origin[2] + spacing[2] * (edge - 1) / 2 };
  turn->Translate(centre);
  turn->RotateZ(23);
  turn->RotateX(17);
  turn->Translate(-centre[0], -centre[1], -centre[2]);
  vtkNew<vtkMatrix4x4> axes; // directions and origin of the turned grid
  turn->GetMatrix(axes);
  double turnedOrigin[4] = { origin[0], origin[1], origin[2], 1 };
  axes->MultiplyPoint(turnedOrigin, turnedOrigin);
  for (int row = 0; row < 3; ++row)
  {
    axes->SetElement(row, 3, turnedOrigin[row]);
  }
  vtkNew<vtkMatrix4x4> referenceToWorld;
  referenceToWorld->DeepCopy(axes);
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      referenceToWorld->SetElement(row, column, axes->GetElement(row, column) * spacing[column]);
    }
  }
  vtkNew<vtkOrientedImageData> reference;
  reference->SetImageToWorldMatrix(referenceToWorld);
  reference->SetExtent(input->GetExtent());

  // The cores this process may run on (taskset narrows them), and the threads VTK starts.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  sched_getaffinity(0, sizeof(cores), &cores);
  std::printf("volume %d^3 shorts onto a grid turned by 23 and 17 degrees; %d cores, "
              "%d VTK threads\n",
              edge, CPU_COUNT(&cores), vtkMultiThreader::GetGlobalDefaultNumberOfThreads());
  for (bool linear : { false, true })
  {
    vtkSmartPointer<vtkDataArray> ours;
    const auto runOurs = [&]()
    {
      vtkNew<vtkOrientedImageData> output;
      vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
        input, reference, output, linear, false, nullptr, -1000);
      ours = output->GetPointData()->GetScalars();
    };
    vtkSmartPointer<vtkDataArray> baseline;
    const auto runBaseline = [&]()
    {
      vtkNew<vtkImageReslice> reslice;
      reslice->SetInputData(plainInput);
      reslice->SetResliceAxes(axes);
      reslice->SetOutputSpacing(spacing[0], spacing[1], spacing[2]);
      reslice->SetOutputOrigin(0, 0, 0);
      reslice->SetOutputExtent(input->GetExtent());
      reslice->SetInterpolationMode(linear ? VTK_RESLICE_LINEAR : VTK_RESLICE_NEAREST);
      reslice->SetBackgroundLevel(-1000);
      reslice->Update();
      baseline = reslice->GetOutput()->GetPointData()->GetScalars();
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
    const vtkIdType differences = Differences(ours, baseline);
    if (differences < 0)
    {
      std::fprintf(stderr, "the resampled volumes do not match in size\n");
      return EXIT_FAILURE;
    }
    const double our = median(ourTimes) * 1e3;
    const double plain = median(baselineTimes) * 1e3;
    std::printf("%s: ResampleOrientedImageToReferenceOrientedImage %.1f ms median; "
                "vtkImageReslice %.1f ms median; ratio %.2f; %lld of %lld voxels differ\n",
                linear ? "linear" : "nearest", our, plain, our / plain,
                static_cast<long long>(differences),
                static_cast<long long>(ours->GetNumberOfValues()));
  }
  return EXIT_SUCCESS;
}
