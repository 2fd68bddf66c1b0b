/**
 * @class vtkKivoThreeDViewDisplayableManagerFactory
 * @brief The process-wide displayable-manager factory of 3D views.
 *
 * Created on first use and released at program exit; New() hands out the same instance with a
 * reference for the caller.
 */

#ifndef vtkKivoThreeDViewDisplayableManagerFactory_h
#define vtkKivoThreeDViewDisplayableManagerFactory_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoDisplayableManagerFactory.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoThreeDViewDisplayableManagerFactory
  : public vtkKivoDisplayableManagerFactory
{
public:
  vtkTypeMacro(vtkKivoThreeDViewDisplayableManagerFactory, vtkKivoDisplayableManagerFactory);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The one instance.
  static vtkKivoThreeDViewDisplayableManagerFactory* GetInstance();
  /// The same instance, with a reference added for the caller.
  static vtkKivoThreeDViewDisplayableManagerFactory* New();

protected:
  vtkKivoThreeDViewDisplayableManagerFactory();
  ~vtkKivoThreeDViewDisplayableManagerFactory() override;

private:
  vtkKivoThreeDViewDisplayableManagerFactory(const vtkKivoThreeDViewDisplayableManagerFactory&) =
    delete;
  void operator=(const vtkKivoThreeDViewDisplayableManagerFactory&) = delete;
};

#endif
