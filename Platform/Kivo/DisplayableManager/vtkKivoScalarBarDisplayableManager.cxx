/*
 * Owns one window/level widget for as long as the manager lives and passes both steps of event
 * handling to it unchanged: first the question whether it wants an event and at what distance,
 * then the event itself.
 */
#include "vtkKivoScalarBarDisplayableManager.h"

#include "vtkKivoWindowLevelWidget.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoScalarBarDisplayableManager);

//----------------------------------------------------------------------------
class vtkKivoScalarBarDisplayableManager::vtkInternals
{
public:
  vtkNew<vtkKivoWindowLevelWidget> WindowLevelWidget;
};

//----------------------------------------------------------------------------
vtkKivoScalarBarDisplayableManager::vtkKivoScalarBarDisplayableManager()
  : Internals(new vtkInternals)
{
  // The widget needs this manager before the first event arrives, so the link is made here.
  this->Internals->WindowLevelWidget->SetDisplayableManager(this);
}

vtkKivoScalarBarDisplayableManager::~vtkKivoScalarBarDisplayableManager()
{
  // Cut before the internals go: a widget still referenced elsewhere would otherwise keep a
  // pointer to a destroyed manager.
  this->Internals->WindowLevelWidget->SetDisplayableManager(nullptr);
}

void vtkKivoScalarBarDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "WindowLevelWidget: " << this->Internals->WindowLevelWidget.GetPointer() << "\n";
}

//----------------------------------------------------------------------------
vtkKivoWindowLevelWidget* vtkKivoScalarBarDisplayableManager::GetWindowLevelWidget()
{
  // A borrowed pointer; take a reference to keep the widget beyond the manager.
  return this->Internals->WindowLevelWidget;
}

bool vtkKivoScalarBarDisplayableManager::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData, double& distance2)
{
  return this->Internals->WindowLevelWidget->CanProcessInteractionEvent(eventData, distance2);
}

bool vtkKivoScalarBarDisplayableManager::ProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData)
{
  return this->Internals->WindowLevelWidget->ProcessInteractionEvent(eventData);
}
