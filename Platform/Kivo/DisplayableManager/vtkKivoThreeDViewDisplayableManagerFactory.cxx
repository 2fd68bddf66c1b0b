/*
 * Keeps one factory object behind a file-local pointer, made by the first GetInstance() call and
 * handed to later callers. The pointer owns the first reference and New() adds one for its caller,
 * so a caller of New() has to release what it got while a caller of GetInstance() must not.
 */
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"

namespace
{
vtkKivoThreeDViewDisplayableManagerFactory* Instance = nullptr;

/// Releases the instance at program exit.
struct vtkKivoThreeDViewDisplayableManagerFactoryCleanup
{
  ~vtkKivoThreeDViewDisplayableManagerFactoryCleanup()
  {
    if (Instance)
    {
      // Gives up the pointer's own reference; a factory that a caller of New() still holds lives
      // on until that caller releases it.
      Instance->Delete();
      Instance = nullptr;
    }
  }
} Cleanup;
} // namespace

//----------------------------------------------------------------------------
vtkKivoThreeDViewDisplayableManagerFactory*
vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()
{
  if (!Instance)
  {
    // The managers of this library can be made by name from the first view on.
    vtkKivoDisplayableManager_AutoInit_Construct();
    Instance = new vtkKivoThreeDViewDisplayableManagerFactory;
    // An object made with plain new needs this call, which VTK's standard New() macro otherwise
    // makes.
    Instance->InitializeObjectBase();
  }
  return Instance;
}

//----------------------------------------------------------------------------
vtkKivoThreeDViewDisplayableManagerFactory* vtkKivoThreeDViewDisplayableManagerFactory::New()
{
  vtkKivoThreeDViewDisplayableManagerFactory* instance = GetInstance();
  instance->Register(nullptr);
  return instance;
}

//----------------------------------------------------------------------------
vtkKivoThreeDViewDisplayableManagerFactory::vtkKivoThreeDViewDisplayableManagerFactory() = default;

//----------------------------------------------------------------------------
vtkKivoThreeDViewDisplayableManagerFactory::~vtkKivoThreeDViewDisplayableManagerFactory() = default;

//----------------------------------------------------------------------------
void vtkKivoThreeDViewDisplayableManagerFactory::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
