// A library of displayable managers for the tests, made instantiable by name the way module
// libraries do it: through its own auto-initialisation function.

#ifndef vtkKivoTestingDisplayableManagers_h
#define vtkKivoTestingDisplayableManagers_h

#include "vtkKivoAbstractDisplayableManager.h"

#include <vector>

/// Records the hooks the base calls; takes the interaction events it is told to want.
class vtkKivoTestingDisplayableManager : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoTestingDisplayableManager* New();
  vtkTypeMacro(vtkKivoTestingDisplayableManager, vtkKivoAbstractDisplayableManager);

  int CreateCount = 0;
  int UpdateCount = 0;
  int DisplayableNodeModifiedCount = 0;
  std::vector<vtkKivoNode*> AddedNodes;
  std::vector<vtkKivoNode*> RemovedNodes;

  /// Events wanted (by event id) and at what squared distance; processed ones are recorded.
  std::vector<unsigned long> WantedEvents;
  double Distance2 = 0.0;
  std::vector<unsigned long> ProcessedEvents;
  /// Modifiers and key symbols of the processed events.
  std::vector<int> ProcessedModifiers;
  std::vector<std::string> ProcessedKeySyms;

  bool CanProcessInteractionEvent(vtkKivoInteractionEventData* eventData,
                                  double& distance2) override;
  bool ProcessInteractionEvent(vtkKivoInteractionEventData* eventData) override;

protected:
  vtkKivoTestingDisplayableManager() = default;
  ~vtkKivoTestingDisplayableManager() override = default;

  void Create() override { ++this->CreateCount; }
  void UpdateFromKivoScene() override { ++this->UpdateCount; }
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override { this->AddedNodes.push_back(node); }
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override { this->RemovedNodes.push_back(node); }
  void OnKivoDisplayableNodeModifiedEvent(vtkObject*) override
  {
    ++this->DisplayableNodeModifiedCount;
  }

private:
  vtkKivoTestingDisplayableManager(const vtkKivoTestingDisplayableManager&) = delete;
  void operator=(const vtkKivoTestingDisplayableManager&) = delete;
};

/// Registers vtkKivoTestingDisplayableManager by its class name.
void vtkKivoTestingDisplayableManagers_AutoInit_Construct();

#endif
