// Where fuzz targets put the bytes they are given: a folder of the process's own in the
// system's temporary folder, removed when the process exits. VTK's messages are silenced:
// refusals are expected, and printing them would only slow the fuzzer down.

#ifndef halvaneFuzzInput_h
#define halvaneFuzzInput_h

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <vtkLogger.h>
#include <vtkOutputWindow.h>

namespace halvane
{
/// The process's fuzzing folder, made on first use.
inline const std::filesystem::path& FuzzFolder(const char* name)
{
  static const std::filesystem::path folder = [name]()
  {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    vtkOutputWindow::GetInstance()->SetDisplayModeToNever();
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
    std::atexit(
      []()
      {
        std::error_code ignored;
        std::filesystem::remove_all(FuzzFolder(nullptr), ignored);
      });
    return path;
  }();
  return folder;
}

/// Writes the bytes to a file of that name in the fuzzing folder; its path.
inline std::string WriteFuzzInput(const char* target, const std::string& fileName,
                                  const uint8_t* data, size_t size)
{
  const std::filesystem::path path = FuzzFolder(target) / fileName;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
    .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}
} // namespace halvane

#endif
