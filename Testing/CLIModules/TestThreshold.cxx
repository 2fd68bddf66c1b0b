// A command-line module program for tests: thresholds a volume slice by slice, reporting
// progress on standard output, and returns the count of voxels at or above the threshold and a
// text unchanged. Its "failure" choice makes it fail in the ways a host must survive.

#include "TestThresholdXML.h"
#include "itkFactoryRegistration.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionConstIterator.h>
#include <itkImageRegionIterator.h>

#include <tclap/CmdLine.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace
{
// The bytes go out through operator<< as a C string, so the list behind the macro has to end with
// a zero byte; without it the output would run on past the array.
const char Description[] = { TESTTHRESHOLD_XML_BYTES };

using InputImage = itk::Image<double, 3>;
using OutputImage = itk::Image<short, 3>;

// Loops on a one-second sleep, so the process stays alive without using the processor, and a
// caller has to end it from outside.
[[noreturn]] void Hang()
{
  for (;;)
  {
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

/// Values of the parsed command line.
struct Arguments
{
  std::string InputVolume;
  std::string OutputVolume;
  // Compared with >=, so a voxel equal to the threshold takes Upper.
  double Threshold = 0.0;
  int Upper = 1;
  int Lower = 0;
  std::string Text;
  // Seconds slept after each slice; zero or less means no sleep.
  double SliceDelay = 0.0;
  bool NoComments = false;
  std::string Failure = "none";
  std::string ReturnParameterFile;
};

/// False, with the reason on standard error, when the command line does not parse.
bool Parse(int argc, char* argv[], Arguments& arguments)
{
  // The argument objects register themselves with the command as they are built, so each has to be
  // declared before parse() and read after it. The values are copied out because the objects end
  // with this block.
  try
  {
    // The last argument turns off the parser's own help and version switches.
    TCLAP::CmdLine command("Thresholds a volume for tests.", ' ', "1.0", false);
    TCLAP::UnlabeledValueArg<std::string> input("inputVolume", "Volume to threshold", true, "",
                                                "file", command);
    TCLAP::ValueArg<std::string> output("", "outputVolume", "Thresholded volume", false, "", "file",
                                        command);
    TCLAP::ValueArg<double> threshold("", "threshold", "Threshold", false, 0.0, "double", command);
    TCLAP::ValueArg<int> upper("", "upper", "Upper value", false, 1, "int", command);
    TCLAP::ValueArg<int> lower("", "lower", "Lower value", false, 0, "int", command);
    TCLAP::ValueArg<std::string> text("", "text", "Echoed text", false, "", "text", command);
    TCLAP::ValueArg<double> delay("d", "sliceDelay", "Seconds per slice", false, 0.0, "double",
                                  command);
    TCLAP::SwitchArg noComments("", "noComments", "No slice comments", command, false);
    std::vector<std::string> failures{ "none",  "exit 3", "standard error",
                                       "crash", "hang",   "close and hang" };
    // Any other text fails the parse, so main() can compare the choice with these exact strings.
    TCLAP::ValuesConstraint<std::string> failureValues(failures);
    TCLAP::ValueArg<std::string> failure("", "failure", "How to fail", false, "none",
                                         &failureValues, command);
    // Declared so that a command line carrying it still parses. The value isn't copied out, as an
    // address in the host's memory means nothing in this process.
    TCLAP::ValueArg<std::string> address("", "processinformationaddress",
                                         "Address of the process information record", false, "0",
                                         "address", command);
    TCLAP::ValueArg<std::string> returnFile(
      "", "returnparameterfile", "File for the return parameters", false, "", "file", command);
    // With its own handling on, the parser would print a message and exit the process. Off, it
    // throws, and the catch below turns the error into a return value.
    command.setExceptionHandling(false);
    command.parse(argc, argv);
    arguments.InputVolume = input.getValue();
    arguments.OutputVolume = output.getValue();
    arguments.Threshold = threshold.getValue();
    arguments.Upper = upper.getValue();
    arguments.Lower = lower.getValue();
    arguments.Text = text.getValue();
    arguments.SliceDelay = delay.getValue();
    arguments.NoComments = noComments.getValue();
    arguments.Failure = failure.getValue();
    arguments.ReturnParameterFile = returnFile.getValue();
    return true;
  }
  catch (const TCLAP::ArgException& exception)
  {
    std::cerr << "Error: " << exception.error() << " for argument " << exception.argId()
              << std::endl;
    return false;
  }
}

// Reads, thresholds, writes and reports in that order, and returns the exit code. The image
// toolkit's exceptions pass through to main(), so a volume that can't be read or written ends the
// run before the closing filter element is printed.
int Run(const Arguments& arguments)
{
  auto reader = itk::ImageFileReader<InputImage>::New();
  reader->SetFileName(arguments.InputVolume);
  reader->Update();
  InputImage* input = reader->GetOutput();

  auto output = OutputImage::New();
  // Carries over origin, spacing and direction, so the output lies where the input does.
  output->CopyInformation(input);
  output->SetRegions(input->GetLargestPossibleRegion());
  output->Allocate();

  std::cout << "<filter-start>\n<filter-name>TestThreshold</filter-name>\n"
            << "<filter-comment>Thresholding at " << arguments.Threshold
            << "</filter-comment>\n</filter-start>" << std::endl;
  const InputImage::RegionType whole = input->GetLargestPossibleRegion();
  const itk::SizeValueType slices = whole.GetSize(2);
  long long above = 0;
  for (itk::SizeValueType k = 0; k < slices; ++k)
  {
    // Each pass covers a region one slice thick. The index is offset from the volume's own first
    // index, which need not be 0. Both iterators walk the same region, so they reach its end
    // together.
    InputImage::RegionType slice = whole;
    slice.SetIndex(2, whole.GetIndex(2) + static_cast<itk::IndexValueType>(k));
    slice.SetSize(2, 1);
    itk::ImageRegionConstIterator<InputImage> in(input, slice);
    itk::ImageRegionIterator<OutputImage> out(output, slice);
    for (; !in.IsAtEnd(); ++in, ++out)
    {
      const bool isAbove = in.Get() >= arguments.Threshold;
      above += isAbove ? 1 : 0;
      out.Set(static_cast<short>(isAbove ? arguments.Upper : arguments.Lower));
    }
    if (arguments.SliceDelay > 0.0)
    {
      std::this_thread::sleep_for(std::chrono::duration<double>(arguments.SliceDelay));
    }
    // Counts the slice just finished, so four slices give 0.25, 0.5, 0.75 and 1.
    std::cout << "<filter-progress>" << double(k + 1) / double(slices) << "</filter-progress>\n";
    if (!arguments.NoComments)
    {
      std::cout << "<filter-comment>Slice " << k + 1 << " of " << slices << "</filter-comment>\n";
    }
    // Standard output to a pipe is buffered, so without the flush a host would get the progress in
    // bursts or only at the end.
    std::cout << std::flush;
  }

  if (!arguments.OutputVolume.empty())
  {
    auto writer = itk::ImageFileWriter<OutputImage>::New();
    writer->SetFileName(arguments.OutputVolume);
    writer->SetInput(output);
    writer->Update();
  }
  if (!arguments.ReturnParameterFile.empty())
  {
    // Written as the arguments came: no shell and no quoting lies between.
    std::ofstream file(arguments.ReturnParameterFile, std::ios::binary | std::ios::trunc);
    file << "aboveCount = " << above << "\n"
         << "echoedText = " << arguments.Text << "\n";
    // Closing first brings out errors that show only when the buffer is written, so the check
    // below covers opening, writing and closing.
    file.close();
    if (!file)
    {
      std::cerr << "Cannot write " << arguments.ReturnParameterFile << std::endl;
      return 1;
    }
  }
  std::cout << "<filter-end>\n<filter-name>TestThreshold</filter-name>\n</filter-end>" << std::endl;
  return 0;
}
} // namespace

int main(int argc, char* argv[])
{
  // Answered before parsing, since the parser doesn't know this flag and also requires an input
  // volume. It counts only as the first argument.
  if (argc >= 2 && std::strcmp(argv[1], "--xml") == 0)
  {
    std::cout << Description << std::flush;
    return 0;
  }
  Arguments arguments;
  if (!Parse(argc, argv, arguments))
  {
    return 1;
  }

  // The failures act before the input is read, so those that end or hang the process leave no
  // output volume and no progress.
  if (arguments.Failure == "exit 3")
  {
    return 3;
  }
  if (arguments.Failure == "standard error")
  {
    // No return follows: the run goes on as usual and can still exit with 0, which shows that text
    // on standard error alone is not a failure.
    std::cerr << "TestThreshold: asked to write to standard error" << std::endl;
  }
  else if (arguments.Failure == "crash")
  {
    // Restores the default action, so the signal kills the process even if a handler was installed
    // earlier.
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
  }
  else if (arguments.Failure == "hang")
  {
    Hang();
  }
  else if (arguments.Failure == "close and hang")
  {
    // Buffered output has to leave before the descriptors close. A reader then sees end of file on
    // both pipes while the process is still running.
    std::fflush(nullptr);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    Hang();
  }

  // Has to come before Run(), whose reader and writer find their file formats through the
  // registered factories.
  orvex_itk::itkFactoryRegistration();
  try
  {
    return Run(arguments);
  }
  catch (const itk::ExceptionObject& exception)
  {
    std::cerr << argv[0] << ": " << exception << std::endl;
    return 1;
  }
}
