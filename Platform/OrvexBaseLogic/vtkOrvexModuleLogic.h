/**
 * @class vtkOrvexModuleLogic
 * @brief Base of the logics of the application's modules: knows the module's share folder and
 * the application logic as the application's own class.
 */

#ifndef vtkOrvexModuleLogic_h
#define vtkOrvexModuleLogic_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <string> // For std::string

class vtkOrvexApplicationLogic;

class ORVEXBASELOGIC_EXPORT vtkOrvexModuleLogic : public vtkKivoAbstractLogic
{
public:
  static vtkOrvexModuleLogic* New();
  vtkTypeMacro(vtkOrvexModuleLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The module's share folder (empty by default); a change fires ModifiedEvent. Virtual so
  /// that a module logic can take up what its module ships there when the module sets it.
  virtual void SetModuleShareDirectory(const std::string& directory);
  std::string GetModuleShareDirectory();
  ///@}

  /// The application logic when it is a vtkOrvexApplicationLogic, else null.
  vtkOrvexApplicationLogic* GetApplicationLogic();

protected:
  vtkOrvexModuleLogic();
  ~vtkOrvexModuleLogic() override;

private:
  vtkOrvexModuleLogic(const vtkOrvexModuleLogic&) = delete;
  void operator=(const vtkOrvexModuleLogic&) = delete;

  std::string ModuleShareDirectory;
};

#endif
