/*
 * Keeps track of a cache folder on disk: its path, the files in it, their total size, and how that
 * compares with the limits. UpdateCacheInformation walks the folder and refreshes the file list
 * and the size together; the two checks and ClearCache call it, while the plain getters return
 * what the last walk found. Setting another folder does not measure it, so a check has to run
 * before the list and the size describe the new folder.
 */
#include "vtkCacheManager.h"

#include "vtkObjectFactory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

vtkStandardNewMacro(vtkCacheManager);

vtkCacheManager::vtkCacheManager() = default;

vtkCacheManager::~vtkCacheManager() = default;

//----------------------------------------------------------------------------
void vtkCacheManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "RemoteCacheDirectory: " << this->RemoteCacheDirectory << "\n";
  os << indent << "RemoteCacheLimit: " << this->RemoteCacheLimit << "\n";
  os << indent << "RemoteCacheFreeBufferSize: " << this->RemoteCacheFreeBufferSize << "\n";
  os << indent << "EnableForceRedownload: " << this->EnableForceRedownload << "\n";
  os << indent << "CurrentCacheSize: " << this->CurrentCacheSize << "\n";
  os << indent << "NumberOfCachedFiles: " << this->CachedFiles.size() << "\n";
}

//----------------------------------------------------------------------------
const char* vtkCacheManager::GetRemoteCacheDirectory()
{
  // Not null, but the pointer is good only until the folder is set again.
  return this->RemoteCacheDirectory.c_str();
}

void vtkCacheManager::SetRemoteCacheDirectory(const char* directory)
{
  std::string folder = directory ? directory : "";
  // Stops at one character so that "/" stays "/"; "/tmp/cache//" becomes "/tmp/cache".
  while (folder.size() > 1 && folder.back() == '/')
  {
    folder.pop_back();
  }
  if (!folder.empty())
  {
    std::error_code error;
    if (!fs::is_directory(fs::u8path(folder), error))
    {
      fs::create_directories(fs::u8path(folder), error);
      if (error)
      {
        vtkWarningMacro("SetRemoteCacheDirectory: cannot create " << folder << ": "
                                                                  << error.message());
      }
    }
  }
  // Compared after the folder was created, so setting the same path again restores a deleted
  // folder without firing an event.
  if (folder == this->RemoteCacheDirectory)
  {
    return;
  }
  this->RemoteCacheDirectory = folder;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkCacheManager::UpdateCacheInformation()
{
  this->CachedFiles.clear();
  uintmax_t bytes = 0;
  std::error_code error;
  fs::path folder = fs::u8path(this->RemoteCacheDirectory);
  if (!this->RemoteCacheDirectory.empty() && fs::is_directory(folder, error))
  {
    // Links are neither followed nor counted: only what lives in the cache folder.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
      fs::file_status status = it->symlink_status(error);
      if (!error && fs::is_regular_file(status))
      {
        std::error_code sizeError;
        uintmax_t size = it->file_size(sizeError);
        // A file whose size cannot be read adds 0 bytes but is still listed.
        bytes += sizeError ? 0 : size;
        this->CachedFiles.push_back(fs::absolute(it->path(), sizeError).u8string());
      }
    }
  }
  std::sort(this->CachedFiles.begin(), this->CachedFiles.end());
  // Divides in double and narrows to float only at the end: 157286400 bytes become 150 MB.
  this->CurrentCacheSize = static_cast<float>(static_cast<double>(bytes) / (1024.0 * 1024.0));
}

int vtkCacheManager::CacheSizeCheck()
{
  this->UpdateCacheInformation();
  // A cache exactly at the limit still passes.
  return this->CurrentCacheSize <= static_cast<float>(this->RemoteCacheLimit) ? 1 : 0;
}

float vtkCacheManager::GetCurrentCacheSize()
{
  return this->CurrentCacheSize;
}

int vtkCacheManager::FreeCacheBufferCheck()
{
  this->UpdateCacheInformation();
  // With the default limit of 200 and buffer of 10, a cache of 185 MB leaves 15 and gives 1, while
  // 195 MB leaves 5 and gives 0.
  return this->GetFreeCacheSpaceRemaining() >= static_cast<float>(this->RemoteCacheFreeBufferSize)
           ? 1
           : 0;
}

float vtkCacheManager::GetFreeCacheSpaceRemaining()
{
  return static_cast<float>(this->RemoteCacheLimit) - this->CurrentCacheSize;
}

const std::vector<std::string>& vtkCacheManager::GetCachedFiles()
{
  return this->CachedFiles;
}

//----------------------------------------------------------------------------
namespace
{
// Prefers HOME and falls back to the user database when it is unset or empty. Gives empty text
// when neither names a folder, which SameFolder treats as no match.
std::string HomeFolder()
{
  const char* home = std::getenv("HOME");
  if (home && *home)
  {
    return home;
  }
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

// Expects the first path to be canonical already; only the second is resolved here.
bool SameFolder(const fs::path& a, const std::string& b)
{
  if (b.empty())
  {
    return false;
  }
  std::error_code error;
  fs::path canonicalB = fs::weakly_canonical(fs::u8path(b), error);
  return !error && a == canonicalB;
}
} // namespace

void vtkCacheManager::ClearCache()
{
  if (this->RemoteCacheDirectory.empty())
  {
    vtkWarningMacro("ClearCache: no cache folder is set");
    return;
  }
  std::error_code error;
  // Resolves links and ".." first, so that a roundabout path to the root or the home folder is
  // recognized by the comparisons below.
  fs::path folder = fs::weakly_canonical(fs::u8path(this->RemoteCacheDirectory), error);
  if (error || folder == folder.root_path() || SameFolder(folder, HomeFolder()))
  {
    vtkErrorMacro("ClearCache: refusing to empty " << this->RemoteCacheDirectory);
    return;
  }
  if (fs::is_directory(folder, error))
  {
    // Collected before anything is deleted, because it is unspecified whether a running iterator
    // notices entries that are removed.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error))
    {
      entries.push_back(it->path());
    }
    for (const fs::path& entry : entries)
    {
      // remove_all removes a link itself, never what it points to.
      std::error_code removeError;
      // Each entry has its own error, so one that cannot be removed gives a warning and the rest
      // are still deleted.
      fs::remove_all(entry, removeError);
      if (removeError)
      {
        vtkWarningMacro("ClearCache: cannot remove " << entry.u8string() << ": "
                                                     << removeError.message());
      }
    }
  }
  // Measured before the event fires, so observers already read the new list and size.
  this->UpdateCacheInformation();
  this->Modified();
}
