/*
 * Holds one counted reference to a cache manager and hands it out on request, without doing any
 * transfer itself.
 */
#include "vtkDataIOManager.h"

#include "vtkCacheManager.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkDataIOManager);
vtkCxxSetObjectMacro(vtkDataIOManager, CacheManager, vtkCacheManager);

vtkDataIOManager::vtkDataIOManager() = default;

vtkDataIOManager::~vtkDataIOManager()
{
  // Setting null gives up the reference that the setter macro took.
  this->SetCacheManager(nullptr);
}

void vtkDataIOManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CacheManager: " << this->CacheManager << "\n";
}

vtkCacheManager* vtkDataIOManager::GetCacheManager()
{
  return this->CacheManager;
}
