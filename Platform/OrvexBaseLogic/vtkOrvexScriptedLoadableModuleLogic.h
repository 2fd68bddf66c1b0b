/**
 * @class vtkOrvexScriptedLoadableModuleLogic
 * @brief The logic object of a scripted module; scripts reach its scene, application logic
 * and share folder through the Python wrapping.
 */

#ifndef vtkOrvexScriptedLoadableModuleLogic_h
#define vtkOrvexScriptedLoadableModuleLogic_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkOrvexModuleLogic.h"

class ORVEXBASELOGIC_EXPORT vtkOrvexScriptedLoadableModuleLogic : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexScriptedLoadableModuleLogic* New();
  vtkTypeMacro(vtkOrvexScriptedLoadableModuleLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkOrvexScriptedLoadableModuleLogic();
  ~vtkOrvexScriptedLoadableModuleLogic() override;

private:
  vtkOrvexScriptedLoadableModuleLogic(const vtkOrvexScriptedLoadableModuleLogic&) = delete;
  void operator=(const vtkOrvexScriptedLoadableModuleLogic&) = delete;
};

#endif
