/*
 * Stands in for a real displayable manager so tests can steer and inspect event dispatch. An event
 * is accepted when its type is in WantedEvents, and each processed one is appended to three
 * vectors, where equal indices describe the same event.
 */
#include "vtkKivoTestingDisplayableManagers.h"

#include "vtkKivoDisplayableManagerFactory.h"
#include "vtkKivoInteractionEventData.h"

#include <vtkObjectFactory.h>

#include <algorithm>

vtkStandardNewMacro(vtkKivoTestingDisplayableManager);

bool vtkKivoTestingDisplayableManager::CanProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData, double& distance2)
{
  const auto& wanted = this->WantedEvents;
  // An unwanted event leaves distance2 untouched, and an empty WantedEvents refuses them all.
  if (std::find(wanted.begin(), wanted.end(), eventData->GetType()) == wanted.end())
  {
    return false;
  }
  distance2 = this->Distance2;
  return true;
}

bool vtkKivoTestingDisplayableManager::ProcessInteractionEvent(
  vtkKivoInteractionEventData* eventData)
{
  this->ProcessedEvents.push_back(eventData->GetType());
  this->ProcessedModifiers.push_back(eventData->GetModifiers());
  this->ProcessedKeySyms.push_back(eventData->GetKeySym());
  return true;
}

void vtkKivoTestingDisplayableManagers_AutoInit_Construct()
{
  vtkKivoDisplayableManagerFactory::RegisterDisplayableManagerCreator(
    "vtkKivoTestingDisplayableManager",
    []() -> vtkKivoAbstractDisplayableManager* { return vtkKivoTestingDisplayableManager::New(); });
}
