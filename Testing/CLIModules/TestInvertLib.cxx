// A command-line module library for tests: inverts a volume slice by slice within its own
// range, reporting progress through the host's process information record, and returns the
// number of slices done and the thread it ran on.

#include "TestInvertLib.h"

#include "ModuleProcessInformation.h"
#include "TestInvertXML.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageIOFactory.h>
#include <itkImageRegionConstIterator.h>
#include <itkImageRegionIterator.h>

#include <tclap/CmdLine.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>

namespace
{
/// A 24 x 16 RGBA picture: dark left half, light right half, and a disc in the middle in the
/// opposite shades.
const char Logo[] = "eNpTUFD4r0ACfvDgAUlYYYSYj66eWuYTUj+YzSdW/aj5tDF/qKcfeuSvkV6+AQB6Br6u";

// What Parse hands to the rest of the module. Record is borrowed from the host and stays null when
// no address is given; the run then has no progress reports and cannot be aborted.
struct Arguments
{
  std::string InputVolume;
  std::string OutputVolume;
  double SliceDelay = 0.0;
  bool NoMessages = false;
  std::string Failure = "none";
  ModuleProcessInformation* Record = nullptr;
  std::string ReturnParameterFile;
};

/// False, with the reason on standard error, when the command line does not parse. Nothing
/// here may end the process: it is the host's.
bool Parse(int argc, char* argv[], Arguments& arguments)
{
  try
  {
    // The final false leaves out the automatic help and version switches, which would print their
    // text and exit the process.
    TCLAP::CmdLine command("Inverts a volume for tests.", ' ', "1.0", false);
    TCLAP::UnlabeledValueArg<std::string> input("inputVolume", "Volume to invert", true, "", "file",
                                                command);
    TCLAP::ValueArg<std::string> output("", "outputVolume", "Inverted volume", false, "", "file",
                                        command);
    TCLAP::ValueArg<double> delay("d", "sliceDelay", "Seconds per slice", false, 0.0, "double",
                                  command);
    TCLAP::SwitchArg noMessages("", "noMessages", "No progress messages", command, false);
    // The constraint makes parse refuse other words, so ModuleEntryPoint only has to test for the
    // two failing ones.
    std::vector<std::string> failures{ "none", "return 3", "throw" };
    TCLAP::ValuesConstraint<std::string> failureValues(failures);
    TCLAP::ValueArg<std::string> failure("", "failure", "How to fail", false, "none",
                                         &failureValues, command);
    TCLAP::ValueArg<std::string> address("", "processinformationaddress",
                                         "Address of the process information record", false, "0",
                                         "address", command);
    TCLAP::ValueArg<std::string> returnFile(
      "", "returnparameterfile", "File for the return parameters", false, "", "file", command);
    // This must come before parse. With its own handling on, TCLAP prints the error and exits;
    // switched off, the exception reaches the catch below.
    command.setExceptionHandling(false);
    command.parse(argc, argv);
    arguments.InputVolume = input.getValue();
    arguments.OutputVolume = output.getValue();
    arguments.SliceDelay = delay.getValue();
    arguments.NoMessages = noMessages.getValue();
    arguments.Failure = failure.getValue();
    arguments.ReturnParameterFile = returnFile.getValue();
    void* record = nullptr;
    // "0" is the default and means no record. Other text is read with %p, the counterpart of
    // printing a pointer with %p, and such an address has meaning only within the host's own
    // process.
    if (address.getValue() != "0" && std::sscanf(address.getValue().c_str(), "%p", &record) != 1)
    {
      std::cerr << "Error: not an address: " << address.getValue() << std::endl;
      return false;
    }
    arguments.Record = static_cast<ModuleProcessInformation*>(record);
    return true;
  }
  catch (const TCLAP::ArgException& exception)
  {
    std::cerr << "Error: " << exception.error() << " for argument " << exception.argId()
              << std::endl;
    return false;
  }
}

/// The host raises the flag from another thread while the module runs.
bool AbortRequested(const Arguments& arguments)
{
  // The atomic load makes each call look at the flag afresh. Relaxed order is enough because no
  // other data is read on the strength of it.
  return arguments.Record && __atomic_load_n(&arguments.Record->Abort, __ATOMIC_RELAXED) != 0;
}

// Fills the record before calling back, so that the host finds the current values there. With 3 of
// 4 slices done, Progress is 0.75 and the message is "Slice 3 of 4".
void Report(const Arguments& arguments, unsigned long done, unsigned long slices)
{
  ModuleProcessInformation* record = arguments.Record;
  if (!record)
  {
    return;
  }
  // The division needs slices above zero, which holds because the only call is inside the slice
  // loop.
  record->Progress = static_cast<float>(done) / static_cast<float>(slices);
  record->StageProgress = record->Progress;
  if (arguments.NoMessages)
  {
    // Emptying the text keeps an older message from being shown again.
    record->ProgressMessage[0] = '\0';
  }
  else
  {
    std::snprintf(record->ProgressMessage, sizeof(record->ProgressMessage), "Slice %lu of %lu",
                  done, slices);
  }
  if (record->ProgressCallbackFunction)
  {
    record->ProgressCallbackFunction(record->ProgressCallbackClientData);
  }
}

// Returns 0 when done, 1 when the return parameter file cannot be written and 2 when aborted. ITK
// read and write errors leave as exceptions, which ModuleEntryPoint catches.
template<typename T>
int Invert(const Arguments& arguments)
{
  using Image = itk::Image<T, 3>;
  auto reader = itk::ImageFileReader<Image>::New();
  reader->SetFileName(arguments.InputVolume);
  reader->Update();
  Image* input = reader->GetOutput();
  const typename Image::RegionType whole = input->GetLargestPossibleRegion();

  // The limits start the wrong way round so that the first voxel replaces both. The whole volume
  // is scanned before any slice is inverted, because each output voxel depends on both ends of the
  // range.
  double minimum = std::numeric_limits<double>::max();
  double maximum = std::numeric_limits<double>::lowest();
  for (itk::ImageRegionConstIterator<Image> it(input, whole); !it.IsAtEnd(); ++it)
  {
    minimum = std::min(minimum, static_cast<double>(it.Get()));
    maximum = std::max(maximum, static_cast<double>(it.Get()));
  }

  auto output = Image::New();
  // Spacing, origin and direction come from the input, so the result lies in the same place. No
  // voxels are copied.
  output->CopyInformation(input);
  output->SetRegions(whole);
  output->Allocate();
  const unsigned long slices = whole.GetSize(2);
  unsigned long done = 0;
  for (; done < slices; ++done)
  {
    if (AbortRequested(arguments))
    {
      return 2;
    }
    typename Image::RegionType slice = whole;
    // The region need not start at index 0: with a first index of 5, the slice for done = 2 is 7.
    slice.SetIndex(2, whole.GetIndex(2) + static_cast<itk::IndexValueType>(done));
    slice.SetSize(2, 1);
    itk::ImageRegionConstIterator<Image> in(input, slice);
    itk::ImageRegionIterator<Image> out(output, slice);
    for (; !in.IsAtEnd(); ++in, ++out)
    {
      // In a range of 10 to 200, 10 becomes 200 and 50 becomes 160. The sum is taken in double
      // because minimum plus maximum may not fit in T, as with 100 and 250 in unsigned char; the
      // difference is back within the range.
      out.Set(static_cast<T>(minimum + maximum - static_cast<double>(in.Get())));
    }
    // The abort flag is looked at once per slice, so this delay also sets how long an abort can go
    // unnoticed.
    if (arguments.SliceDelay > 0.0)
    {
      std::this_thread::sleep_for(std::chrono::duration<double>(arguments.SliceDelay));
    }
    Report(arguments, done + 1, slices);
  }
  // Catches an abort raised during the last slice or its progress callback, after the loop's own
  // check. Up to here no file has been written, so an aborted run leaves no output.
  if (AbortRequested(arguments))
  {
    return 2;
  }

  // Both files are optional: with neither name given, the volume is still inverted and reported,
  // and the result is dropped.
  if (!arguments.OutputVolume.empty())
  {
    auto writer = itk::ImageFileWriter<Image>::New();
    writer->SetFileName(arguments.OutputVolume);
    writer->SetInput(output);
    writer->Update();
  }
  if (!arguments.ReturnParameterFile.empty())
  {
    std::ostringstream thread;
    thread << std::this_thread::get_id();
    std::ofstream file(arguments.ReturnParameterFile, std::ios::binary | std::ios::trunc);
    file << "slicesDone = " << done << "\n"
         << "threadID = " << thread.str() << "\n";
    // Closing writes out the buffered text, so a full disk may show only now. The test after it
    // also covers a file that could not be opened.
    file.close();
    if (!file)
    {
      std::cerr << "Cannot write " << arguments.ReturnParameterFile << std::endl;
      return 1;
    }
  }
  return 0;
}

/// The voxel type of the input picks the instance that keeps it.
int Dispatch(const Arguments& arguments)
{
  itk::ImageIOBase::Pointer io = itk::ImageIOFactory::CreateImageIO(arguments.InputVolume.c_str(),
                                                                    itk::IOFileModeEnum::ReadMode);
  if (!io)
  {
    std::cerr << "Error: cannot read " << arguments.InputVolume << std::endl;
    return 1;
  }
  io->SetFileName(arguments.InputVolume);
  // Reads only the header, which is enough to choose the type; the reader in Invert loads the
  // voxels.
  io->ReadImageInformation();
  if (io->GetNumberOfComponents() != 1)
  {
    std::cerr << "Error: " << arguments.InputVolume << " is not a scalar volume" << std::endl;
    return 1;
  }
  using Component = itk::IOComponentEnum;
  switch (io->GetComponentType())
  {
    case Component::UCHAR:
      return Invert<unsigned char>(arguments);
    case Component::CHAR:
      return Invert<signed char>(arguments);
    case Component::USHORT:
      return Invert<unsigned short>(arguments);
    case Component::SHORT:
      return Invert<short>(arguments);
    case Component::UINT:
      return Invert<unsigned int>(arguments);
    case Component::INT:
      return Invert<int>(arguments);
    case Component::FLOAT:
      return Invert<float>(arguments);
    default:
      // Component types not listed above, double among them, are processed and written as double.
      return Invert<double>(arguments);
  }
}
} // namespace

// C linkage keeps these names unmangled, so a host can look them up by plain name in the loaded
// library.
extern "C"
{
  // The array is printed as a C string, so the byte list has to end with a zero.
  char XMLModuleDescription[] = { TESTINVERT_XML_BYTES };

  const char* GetModuleLogo(int* width, int* height, int* pixelSize, unsigned long* length)
  {
    *width = 24;
    *height = 16;
    *pixelSize = 4;
    *length = sizeof(Logo) - 1;
    // The length set above leaves out the string's closing zero. The text is static storage, which
    // the caller must not free.
    return Logo;
  }

  // Runs inside the host, so results are return codes: 0 for success, 1 for a bad command line or
  // a failed read or write, 2 for an abort and 3 for the failure asked for by "return 3".
  int ModuleEntryPoint(int argc, char* argv[])
  {
    // This comes before parsing because the parser knows no --xml and insists on an input volume.
    if (argc >= 2 && std::strcmp(argv[1], "--xml") == 0)
    {
      std::cout << XMLModuleDescription << std::flush;
      return 0;
    }
    Arguments arguments;
    if (!Parse(argc, argv, arguments))
    {
      return 1;
    }
    if (arguments.Failure == "return 3")
    {
      return 3;
    }
    if (arguments.Failure == "throw")
    {
      // What a module says before it fails is part of what its host must keep.
      std::cerr << "TestInvert: throwing" << std::endl;
      // Thrown outside the try block below, so it passes through to the caller.
      itkGenericExceptionMacro(<< "TestInvert: asked to throw");
    }
    try
    {
      return Dispatch(arguments);
    }
    catch (const itk::ExceptionObject& exception)
    {
      // Only the asked-for exception leaves: a file that does not read is a failed run.
      std::cerr << argv[0] << ": " << exception << std::endl;
      return 1;
    }
  }
}
