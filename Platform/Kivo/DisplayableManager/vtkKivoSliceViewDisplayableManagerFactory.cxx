/*
 * Keeps one factory for the process, made by the first GetInstance call and shared by every New
 * call until a static object's destructor releases it.
 */
#include "vtkKivoSliceViewDisplayableManagerFactory.h"

namespace
{
// Holds the process's own reference, separate from those New hands out.
vtkKivoSliceViewDisplayableManagerFactory* Instance = nullptr;

/// Releases the instance at program exit.
struct vtkKivoSliceViewDisplayableManagerFactoryCleanup
{
  ~vtkKivoSliceViewDisplayableManagerFactoryCleanup()
  {
    if (Instance)
    {
      Instance->Delete();
      // Cleared so that the pointer does not dangle once the reference is given up.
      Instance = nullptr;
    }
  }
} Cleanup;
} // namespace

//----------------------------------------------------------------------------
vtkKivoSliceViewDisplayableManagerFactory* vtkKivoSliceViewDisplayableManagerFactory::GetInstance()
{
  if (!Instance)
  {
    // The managers of this library can be made by name from the first view on.
    vtkKivoDisplayableManager_AutoInit_Construct();
    Instance = new vtkKivoSliceViewDisplayableManagerFactory;
    // Completes a VTK object made with plain new, as the standard New macros do for theirs.
    Instance->InitializeObjectBase();
  }
  return Instance;
}

//----------------------------------------------------------------------------
vtkKivoSliceViewDisplayableManagerFactory* vtkKivoSliceViewDisplayableManagerFactory::New()
{
  vtkKivoSliceViewDisplayableManagerFactory* instance = GetInstance();
  // Lets the caller Delete its result like that of any New, while the shared instance lives on.
  instance->Register(nullptr);
  return instance;
}

//----------------------------------------------------------------------------
vtkKivoSliceViewDisplayableManagerFactory::vtkKivoSliceViewDisplayableManagerFactory() = default;

//----------------------------------------------------------------------------
vtkKivoSliceViewDisplayableManagerFactory::~vtkKivoSliceViewDisplayableManagerFactory() = default;

//----------------------------------------------------------------------------
void vtkKivoSliceViewDisplayableManagerFactory::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
