/**
 * @class vtkKivoSliceViewDisplayableManagerFactory
 * @brief The process-wide displayable-manager factory of slice views.
 *
 * Created on first use and released at program exit; New() hands out the same instance with a
 * reference for the caller.
 */

#ifndef vtkKivoSliceViewDisplayableManagerFactory_h
#define vtkKivoSliceViewDisplayableManagerFactory_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoDisplayableManagerFactory.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoSliceViewDisplayableManagerFactory
  : public vtkKivoDisplayableManagerFactory
{
public:
  vtkTypeMacro(vtkKivoSliceViewDisplayableManagerFactory, vtkKivoDisplayableManagerFactory);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The one instance.
  static vtkKivoSliceViewDisplayableManagerFactory* GetInstance();
  /// The same instance, with a reference added for the caller.
  static vtkKivoSliceViewDisplayableManagerFactory* New();

protected:
  vtkKivoSliceViewDisplayableManagerFactory();
  ~vtkKivoSliceViewDisplayableManagerFactory() override;

private:
  vtkKivoSliceViewDisplayableManagerFactory(const vtkKivoSliceViewDisplayableManagerFactory&) =
    delete;
  void operator=(const vtkKivoSliceViewDisplayableManagerFactory&) = delete;
};

#endif
