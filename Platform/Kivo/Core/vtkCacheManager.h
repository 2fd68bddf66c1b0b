/**
 * @class vtkCacheManager
 * @brief The scene's cache of downloaded files: a folder on disk with a size limit.
 *
 * The manager measures and lists the files under its folder and can empty it; it downloads
 * nothing. Setters fire ModifiedEvent only when the stored value changes (settings pages write
 * values back while they refresh). Defaults: no folder, limit 200 MB, free buffer 10 MB, no
 * forced download.
 */

#ifndef vtkCacheManager_h
#define vtkCacheManager_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string
#include <vector> // For std::vector

class KIVOCORE_EXPORT vtkCacheManager : public vtkObject
{
public:
  static vtkCacheManager* New();
  vtkTypeMacro(vtkCacheManager, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The cache folder; setting it creates the folder when missing and drops a trailing slash.
  const char* GetRemoteCacheDirectory();
  void SetRemoteCacheDirectory(const char* directory);
  ///@}

  ///@{
  /// Size limit and free space to keep, in MB.
  vtkGetMacro(RemoteCacheLimit, int);
  vtkSetMacro(RemoteCacheLimit, int);
  vtkGetMacro(RemoteCacheFreeBufferSize, int);
  vtkSetMacro(RemoteCacheFreeBufferSize, int);
  ///@}

  ///@{
  /// Whether files are downloaded again although cached.
  vtkGetMacro(EnableForceRedownload, int);
  vtkSetMacro(EnableForceRedownload, int);
  vtkBooleanMacro(EnableForceRedownload, int);
  ///@}

  /// Measures the cache: 1 when its size is within the limit, else 0.
  int CacheSizeCheck();
  /// MB used by the files under the folder at the last measure.
  float GetCurrentCacheSize();
  /// Measures the cache: 1 when the space left under the limit is at least the free buffer.
  int FreeCacheBufferCheck();
  /// Limit minus current size, MB (negative when over the limit).
  float GetFreeCacheSpaceRemaining();

  /// Absolute paths of the regular files under the folder at the last measure, sorted.
  const std::vector<std::string>& GetCachedFiles();

  /// Deletes everything inside the folder (never the folder itself, never what links point
  /// to, and nothing when the folder is empty text, "/" or the home folder); fires
  /// ModifiedEvent.
  void ClearCache();

protected:
  vtkCacheManager();
  ~vtkCacheManager() override;

  /// Recomputes the file list and the size.
  void UpdateCacheInformation();

  std::string RemoteCacheDirectory;
  int RemoteCacheLimit = 200;
  int RemoteCacheFreeBufferSize = 10;
  int EnableForceRedownload = 0;
  float CurrentCacheSize = 0.0f;
  std::vector<std::string> CachedFiles;

private:
  vtkCacheManager(const vtkCacheManager&) = delete;
  void operator=(const vtkCacheManager&) = delete;
};

#endif
