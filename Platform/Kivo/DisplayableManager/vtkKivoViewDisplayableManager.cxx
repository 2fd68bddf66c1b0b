#include "vtkKivoViewDisplayableManager.h"

#include "vtkKivoViewNode.h"

#include "vtkObjectFactory.h"
#include "vtkRenderer.h"

vtkStandardNewMacro(vtkKivoViewDisplayableManager);

vtkKivoViewDisplayableManager::vtkKivoViewDisplayableManager() = default;

vtkKivoViewDisplayableManager::~vtkKivoViewDisplayableManager() = default;

void vtkKivoViewDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
void vtkKivoViewDisplayableManager::UpdateFromKivoScene()
{
  this->UpdateBackground();
}

void vtkKivoViewDisplayableManager::OnKivoDisplayableNodeModifiedEvent(vtkObject*)
{
  this->UpdateBackground();
}

void vtkKivoViewDisplayableManager::UpdateBackground()
{
  vtkKivoViewNode* viewNode = this->GetKivoViewNode();
  vtkRenderer* renderer = this->GetRenderer();
  if (!viewNode || !renderer)
  {
    return;
  }
  const vtkMTimeType before = renderer->GetMTime();
  renderer->SetBackground(viewNode->GetBackgroundColor());
  renderer->SetBackground2(viewNode->GetBackgroundColor2());
  renderer->GradientBackgroundOn();
  if (renderer->GetMTime() != before)
  {
    this->RequestRender();
  }
}
