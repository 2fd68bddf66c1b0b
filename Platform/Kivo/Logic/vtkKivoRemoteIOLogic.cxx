/*
 * Creates one cache manager and one data IO manager and links them in the constructor. The getters
 * hand both out as plain pointers without adding a reference, so a caller that keeps one beyond
 * the life of the logic must take its own.
 */
#include "vtkKivoRemoteIOLogic.h"

#include "vtkCacheManager.h"
#include "vtkDataIOManager.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoRemoteIOLogic);

//----------------------------------------------------------------------------
class vtkKivoRemoteIOLogic::vtkInternals
{
public:
  vtkNew<vtkCacheManager> CacheManager;
  vtkNew<vtkDataIOManager> DataIOManager;
};

//----------------------------------------------------------------------------
vtkKivoRemoteIOLogic::vtkKivoRemoteIOLogic()
  : Internals(new vtkInternals)
{
  // Linking here means that GetDataIOManager() gives out a manager that already knows its cache
  // manager.
  this->Internals->DataIOManager->SetCacheManager(this->Internals->CacheManager);
}

//----------------------------------------------------------------------------
vtkKivoRemoteIOLogic::~vtkKivoRemoteIOLogic()
{
  // The string macro keeps a heap copy in a raw char pointer; setting null frees that copy, which
  // nothing else would do.
  this->SetCaCertificatesPath(nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoRemoteIOLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CacheManager: " << this->Internals->CacheManager.GetPointer() << "\n";
  os << indent << "DataIOManager: " << this->Internals->DataIOManager.GetPointer() << "\n";
  os << indent
     << "CaCertificatesPath: " << (this->CaCertificatesPath ? this->CaCertificatesPath : "(none)")
     << "\n";
}

//----------------------------------------------------------------------------
vtkCacheManager* vtkKivoRemoteIOLogic::GetCacheManager()
{
  return this->Internals->CacheManager;
}

//----------------------------------------------------------------------------
vtkDataIOManager* vtkKivoRemoteIOLogic::GetDataIOManager()
{
  return this->Internals->DataIOManager;
}
