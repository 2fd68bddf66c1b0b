/*
 * Serves as the proxy for a view without light-box panes: GetRenderer() answers null whatever the
 * id, so a caller holding the base type must check the result before using it. The class adds no
 * state to its superclass.
 */
#include "vtkKivoLightBoxRendererManagerProxy.h"

#include "vtkObjectFactory.h"

vtkObjectFactoryNewMacro(vtkKivoLightBoxRendererManagerProxy);

//----------------------------------------------------------------------------
vtkKivoLightBoxRendererManagerProxy::vtkKivoLightBoxRendererManagerProxy() = default;

vtkKivoLightBoxRendererManagerProxy::~vtkKivoLightBoxRendererManagerProxy() = default;

//----------------------------------------------------------------------------
void vtkKivoLightBoxRendererManagerProxy::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
vtkRenderer* vtkKivoLightBoxRendererManagerProxy::GetRenderer(int vtkNotUsed(id))
{
  return nullptr;
}
