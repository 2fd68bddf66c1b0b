/**
 * @class vtkKivoSelectionNode
 * @brief What is active application-wide: volumes, plot chart, the place node and its class,
 * the placeable classes and the unit node of each quantity.
 *
 * Singleton tag "Singleton" (ID "vtkKivoSelectionNodeSingleton"), hidden from editors. The node
 * observes its unit nodes: a change of the mapping or of a mapped unit node fires
 * UnitModifiedEvent. Every change also fires ModifiedEvent. No place class is active at first.
 */

#ifndef vtkKivoSelectionNode_h
#define vtkKivoSelectionNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoUnitNode;

class KIVOCORE_EXPORT vtkKivoSelectionNode : public vtkKivoNode
{
public:
  static vtkKivoSelectionNode* New();
  vtkTypeMacro(vtkKivoSelectionNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Selection"; }

  enum
  {
    ActivePlaceNodeIDChangedEvent = 19001,
    ActivePlaceNodeClassNameChangedEvent = 19002,
    PlaceNodeClassNameListModifiedEvent = 19003,
    UnitModifiedEvent = 19004,
    ActivePlaceNodePlacementValidEvent = 19005
  };

  ///@{
  vtkGetStringMacro(ActiveVolumeID);
  vtkSetStringMacro(ActiveVolumeID);
  vtkGetStringMacro(SecondaryVolumeID);
  vtkSetStringMacro(SecondaryVolumeID);
  vtkGetStringMacro(ActiveLabelVolumeID);
  vtkSetStringMacro(ActiveLabelVolumeID);
  vtkGetStringMacro(ActivePlotChartID);
  vtkSetStringMacro(ActivePlotChartID);
  ///@}

  ///@{
  /// The active place node; a change fires ActivePlaceNodeIDChangedEvent.
  vtkGetStringMacro(ActivePlaceNodeID);
  void SetActivePlaceNodeID(const char* id);
  ///@}

  ///@{
  /// The active place class (null at first); a change fires
  /// ActivePlaceNodeClassNameChangedEvent.
  vtkGetStringMacro(ActivePlaceNodeClassName);
  void SetReferenceActivePlaceNodeClassName(const char* className);
  ///@}

  ///@{
  /// A change fires ActivePlaceNodePlacementValidEvent.
  bool GetActivePlaceNodePlacementValid() { return this->ActivePlaceNodePlacementValid; }
  void SetActivePlaceNodePlacementValid(bool valid);
  ///@}

  ///@{
  /// Placeable classes with their resource (icon path) and icon name; changes fire
  /// PlaceNodeClassNameListModifiedEvent. Adding a listed class updates its resource and icon.
  void AddNewPlaceNodeClassNameToList(const char* className, const char* resource,
                                      const char* iconName = "");
  void RemovePlaceNodeClassNameFromList(const char* className);
  int GetNumberOfPlaceNodeClassNamesInList();
  const char* GetPlaceNodeClassNameByIndex(int index);
  const char* GetPlaceNodeResourceByIndex(int index);
  const char* GetPlaceNodeIconNameByIndex(int index);
  const char* GetPlaceNodeResourceByClassName(const char* className);
  ///@}

  ///@{
  /// Unit node of each quantity.
  const char* GetUnitNodeID(const char* quantity);
  void SetUnitNodeID(const char* quantity, const char* unitNodeID);
  vtkKivoUnitNode* GetUnitNode(const char* quantity);
  /// One entry per quantity (null when the ID does not resolve), quantities sorted.
  void GetUnitNodes(std::vector<vtkKivoUnitNode*>& unitNodes);
  std::vector<std::string> GetUnitNodeQuantities();
  ///@}

  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void UpdateReferenceID(const char* oldID, const char* newID) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSelectionNode();
  ~vtkKivoSelectionNode() override;

  char* ActiveVolumeID = nullptr;
  char* SecondaryVolumeID = nullptr;
  char* ActiveLabelVolumeID = nullptr;
  char* ActivePlotChartID = nullptr;
  char* ActivePlaceNodeID = nullptr;
  char* ActivePlaceNodeClassName = nullptr;
  bool ActivePlaceNodePlacementValid = false;

private:
  vtkKivoSelectionNode(const vtkKivoSelectionNode&) = delete;
  void operator=(const vtkKivoSelectionNode&) = delete;

  vtkSetStringMacro(ActivePlaceNodeClassName);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
