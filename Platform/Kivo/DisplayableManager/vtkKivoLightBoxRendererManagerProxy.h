/**
 * @class vtkKivoLightBoxRendererManagerProxy
 * @brief Gives displayable managers the renderer of each light-box pane of a slice view
 * without their knowing the view's renderer manager.
 *
 * The slice view subclasses it and answers with its pane renderers; this base knows no panes.
 * New() goes through VTK's object factory, so an override registered for this class name is
 * made instead.
 */

#ifndef vtkKivoLightBoxRendererManagerProxy_h
#define vtkKivoLightBoxRendererManagerProxy_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

class vtkRenderer;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoLightBoxRendererManagerProxy
  : public vtkKivoAbstractLogic
{
public:
  static vtkKivoLightBoxRendererManagerProxy* New();
  vtkTypeMacro(vtkKivoLightBoxRendererManagerProxy, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The renderer of pane id; null here.
  virtual vtkRenderer* GetRenderer(int id);

protected:
  vtkKivoLightBoxRendererManagerProxy();
  ~vtkKivoLightBoxRendererManagerProxy() override;

private:
  vtkKivoLightBoxRendererManagerProxy(const vtkKivoLightBoxRendererManagerProxy&) = delete;
  void operator=(const vtkKivoLightBoxRendererManagerProxy&) = delete;
};

#endif
