// A command-line module program for the run engine's tests. It records what it receives and
// writes what a test scripts for it, through its environment, which a test sets before a run:
// - HALVANE_CLI_RECORD: file that receives the arguments, each followed by a NUL byte, then
//   "ITK_AUTOLOAD_PATH=" and its value, or "ITK_AUTOLOAD_PATH unset";
// - HALVANE_CLI_CHUNKS: texts separated by "|" written to standard output one at a time; before
//   text i (from 1) the program waits for the file "i" in the folder HALVANE_CLI_HANDSHAKE, so
//   each text arrives as a read of its own;
// - HALVANE_CLI_EXIT: the exit status (0 by default).
// A return-parameter file it is given is written empty.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace
{
bool WaitForFile(const std::string& path)
{
  for (int i = 0; i < 6000; ++i)
  {
    if (std::ifstream(path))
    {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
} // namespace

int main(int argc, char* argv[])
{
  if (const char* record = std::getenv("HALVANE_CLI_RECORD"))
  {
    std::ofstream file(record, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < argc; ++i)
    {
      file << argv[i] << '\0';
    }
    const char* autoLoad = std::getenv("ITK_AUTOLOAD_PATH");
    file << (autoLoad ? std::string("ITK_AUTOLOAD_PATH=") + autoLoad
                      : std::string("ITK_AUTOLOAD_PATH unset"));
  }
  for (int i = 1; i + 1 < argc; ++i)
  {
    if (std::string(argv[i]) == "--returnparameterfile")
    {
      std::ofstream(argv[i + 1], std::ios::trunc);
    }
  }
  if (const char* chunks = std::getenv("HALVANE_CLI_CHUNKS"))
  {
    const char* handshake = std::getenv("HALVANE_CLI_HANDSHAKE");
    const std::string text = chunks;
    size_t start = 0;
    for (int i = 0;; ++i)
    {
      const size_t end = text.find('|', start);
      if (i > 0 && handshake && !WaitForFile(std::string(handshake) + "/" + std::to_string(i)))
      {
        return 2;
      }
      std::cout << text.substr(start, end == std::string::npos ? end : end - start) << std::flush;
      if (end == std::string::npos)
      {
        break;
      }
      start = end + 1;
    }
  }
  const char* exitStatus = std::getenv("HALVANE_CLI_EXIT");
  return exitStatus ? std::atoi(exitStatus) : 0;
}
