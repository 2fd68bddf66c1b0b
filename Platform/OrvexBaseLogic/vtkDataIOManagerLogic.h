/**
 * @class vtkDataIOManagerLogic
 * @brief Logic that serves the scene's data IO manager for the application.
 *
 * It holds the data IO manager of the remote IO logic and observes it. The data IO manager only
 * carries the cache manager and raises no transfer requests, so there is nothing to serve yet;
 * a remote transfer would be handled here.
 */

#ifndef vtkDataIOManagerLogic_h
#define vtkDataIOManagerLogic_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

class vtkDataIOManager;

class ORVEXBASELOGIC_EXPORT vtkDataIOManagerLogic : public vtkKivoAbstractLogic
{
public:
  static vtkDataIOManagerLogic* New();
  vtkTypeMacro(vtkDataIOManagerLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The data IO manager (counted reference, observed for ModifiedEvent; null allowed).
  void SetAndObserveDataIOManager(vtkDataIOManager* manager);
  vtkDataIOManager* GetDataIOManager();
  ///@}

protected:
  vtkDataIOManagerLogic();
  ~vtkDataIOManagerLogic() override;

private:
  vtkDataIOManagerLogic(const vtkDataIOManagerLogic&) = delete;
  void operator=(const vtkDataIOManagerLogic&) = delete;

  vtkObject* DataIOManager = nullptr;
};

#endif
