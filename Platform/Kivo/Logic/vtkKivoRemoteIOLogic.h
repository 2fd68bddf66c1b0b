/**
 * @class vtkKivoRemoteIOLogic
 * @brief Owns the cache manager and the data IO manager that the application installs in its
 * scene (see vtkKivoApplicationLogic::SetKivoSceneDataIO).
 *
 * Nothing is transferred over a network: the data IO manager only carries the cache manager,
 * whose folder the cache settings manage.
 */

#ifndef vtkKivoRemoteIOLogic_h
#define vtkKivoRemoteIOLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <memory> // For std::unique_ptr

class vtkCacheManager;
class vtkDataIOManager;

class KIVOLOGIC_EXPORT vtkKivoRemoteIOLogic : public vtkKivoAbstractLogic
{
public:
  static vtkKivoRemoteIOLogic* New();
  vtkTypeMacro(vtkKivoRemoteIOLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The cache manager (never null).
  vtkCacheManager* GetCacheManager();
  /// The data IO manager, linked to the cache manager (never null).
  vtkDataIOManager* GetDataIOManager();

  ///@{
  /// File of trusted certificate authorities, kept for secure transfers (null at first).
  vtkSetStringMacro(CaCertificatesPath);
  vtkGetStringMacro(CaCertificatesPath);
  ///@}

protected:
  vtkKivoRemoteIOLogic();
  ~vtkKivoRemoteIOLogic() override;

private:
  vtkKivoRemoteIOLogic(const vtkKivoRemoteIOLogic&) = delete;
  void operator=(const vtkKivoRemoteIOLogic&) = delete;

  char* CaCertificatesPath = nullptr;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
