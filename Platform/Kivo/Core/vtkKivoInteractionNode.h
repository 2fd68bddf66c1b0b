/**
 * @class vtkKivoInteractionNode
 * @brief The mouse interaction mode of the views (place, view transform, window/level).
 *
 * Singleton tag "Singleton" (ID "vtkKivoInteractionNodeSingleton"), hidden from editors.
 * Defaults: view transform mode, place mode not persistent. The attribute
 * "AdjustWindowLevelMode" holds the window/level sub-mode of the mouse-mode tool bar.
 */

#ifndef vtkKivoInteractionNode_h
#define vtkKivoInteractionNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

class KIVOCORE_EXPORT vtkKivoInteractionNode : public vtkKivoNode
{
public:
  static vtkKivoInteractionNode* New();
  vtkTypeMacro(vtkKivoInteractionNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Interaction"; }

  enum InteractionModeType
  {
    Place = 1,
    ViewTransform = 2,
    AdjustWindowLevel = 5
  };

  enum
  {
    InteractionModeChangedEvent = 19100,
    /// Call data: the node to edit.
    EditNodeEvent = 19101
  };

  ///@{
  /// A change fires InteractionModeChangedEvent and ModifiedEvent.
  vtkGetMacro(CurrentInteractionMode, int);
  void SetCurrentInteractionMode(int mode);
  ///@}

  ///@{
  vtkGetMacro(PlaceModePersistence, int);
  vtkSetMacro(PlaceModePersistence, int);
  vtkBooleanMacro(PlaceModePersistence, int);
  ///@}

  void SwitchToViewTransformMode();
  void SwitchToSinglePlaceMode();
  void SwitchToPersistentPlaceMode();

  /// Asks the application to open the node in the module that edits it.
  void EditNode(vtkKivoNode* node);

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoInteractionNode();
  ~vtkKivoInteractionNode() override;

  int CurrentInteractionMode = ViewTransform;
  int PlaceModePersistence = 0;

private:
  vtkKivoInteractionNode(const vtkKivoInteractionNode&) = delete;
  void operator=(const vtkKivoInteractionNode&) = delete;
};

#endif
