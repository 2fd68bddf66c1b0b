/*
 * Keeps a slice view widget's link to its manager together with the overlay it draws with, and
 * supplies event handlers that decline everything until a subclass overrides them. Both members
 * sit in the internals class, so subclasses reach the overlay through GetOverlay().
 */
#include "vtkKivoAbstractSliceViewWidget.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoSliceOverlay_p.h"

#include "vtkWeakPointer.h"

//----------------------------------------------------------------------------
class vtkKivoAbstractSliceViewWidget::vtkInternals
{
public:
  // Weak, so it reads as null once the manager is deleted; callers of GetDisplayableManager() have
  // to expect that.
  vtkWeakPointer<vtkKivoAbstractSliceViewDisplayableManager> Manager;
  vtkKivoSliceOverlay Overlay;
};

//----------------------------------------------------------------------------
vtkKivoAbstractSliceViewWidget::vtkKivoAbstractSliceViewWidget()
  : Internals(new vtkInternals)
{
}

vtkKivoAbstractSliceViewWidget::~vtkKivoAbstractSliceViewWidget() = default;

void vtkKivoAbstractSliceViewWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "DisplayableManager: " << this->Internals->Manager.GetPointer() << "\n";
  os << indent << "WidgetState: " << this->WidgetState << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoAbstractSliceViewWidget::SetDisplayableManager(
  vtkKivoAbstractSliceViewDisplayableManager* manager)
{
  if (this->Internals->Manager == manager)
  {
    return;
  }
  // Hidden before the new manager is stored, so the old view keeps nothing of the drawing. Setting
  // the same manager again has already returned and leaves the overlay showing.
  this->Internals->Overlay.Hide();
  this->Internals->Manager = manager;
  this->Modified();
}

vtkKivoAbstractSliceViewDisplayableManager* vtkKivoAbstractSliceViewWidget::GetDisplayableManager()
{
  return this->Internals->Manager;
}

vtkKivoSliceOverlay& vtkKivoAbstractSliceViewWidget::GetOverlay()
{
  return this->Internals->Overlay;
}

//----------------------------------------------------------------------------
bool vtkKivoAbstractSliceViewWidget::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* vtkNotUsed(eventData), double& vtkNotUsed(distance2))
{
  // distance2 is left untouched, so it means nothing after a refusal.
  return false;
}

bool vtkKivoAbstractSliceViewWidget::ProcessInteractionEvent(
  vtkKivoInteractionEventData* vtkNotUsed(eventData))
{
  return false;
}
