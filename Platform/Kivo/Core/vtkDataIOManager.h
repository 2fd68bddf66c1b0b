/**
 * @class vtkDataIOManager
 * @brief The scene-level IO service that storage nodes use when they read or write; here it
 * carries the cache manager (no remote transfer).
 */

#ifndef vtkDataIOManager_h
#define vtkDataIOManager_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

class vtkCacheManager;

class KIVOCORE_EXPORT vtkDataIOManager : public vtkObject
{
public:
  static vtkDataIOManager* New();
  vtkTypeMacro(vtkDataIOManager, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The cache manager (a reference is kept; null allowed).
  vtkCacheManager* GetCacheManager();
  void SetCacheManager(vtkCacheManager* cacheManager);
  ///@}

protected:
  vtkDataIOManager();
  ~vtkDataIOManager() override;

  vtkCacheManager* CacheManager = nullptr;

private:
  vtkDataIOManager(const vtkDataIOManager&) = delete;
  void operator=(const vtkDataIOManager&) = delete;
};

#endif
