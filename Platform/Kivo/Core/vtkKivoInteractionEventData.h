/**
 * @class vtkKivoInteractionEventData
 * @brief Call data of view interaction events (display-node menu events and the view context
 * menu): the triggering VTK event, the picked component, the view, the positions, the modifier
 * keys and the key of key events.
 */

#ifndef vtkKivoInteractionEventData_h
#define vtkKivoInteractionEventData_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"
#include "vtkWeakPointer.h" // For the view node reference

#include <string> // For the key symbol

class vtkKivoAbstractViewNode;

class KIVOCORE_EXPORT vtkKivoInteractionEventData : public vtkObject
{
public:
  static vtkKivoInteractionEventData* New();
  vtkTypeMacro(vtkKivoInteractionEventData, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The VTK event that triggered the interaction.
  vtkGetMacro(Type, unsigned long);
  vtkSetMacro(Type, unsigned long);
  ///@}

  ///@{
  vtkGetMacro(ComponentType, int);
  vtkSetMacro(ComponentType, int);
  vtkGetMacro(ComponentIndex, int);
  vtkSetMacro(ComponentIndex, int);
  ///@}

  ///@{
  /// The view the interaction happened in (not owned).
  vtkKivoAbstractViewNode* GetViewNode();
  void SetViewNode(vtkKivoAbstractViewNode* viewNode);
  ///@}

  ///@{
  bool IsWorldPositionValid() { return this->WorldPositionValid; }
  void GetWorldPosition(double position[3]);
  const double* GetWorldPosition() VTK_SIZEHINT(3) { return this->WorldPosition; }
  void SetWorldPosition(const double position[3], bool valid = true);
  ///@}

  ///@{
  void GetDisplayPosition(int position[2]);
  void SetDisplayPosition(const int position[2]);
  ///@}

  ///@{
  /// Modifier keys held during the event, as vtkEvent's modifier bits (1 Shift, 2 Ctrl, 4 Alt).
  vtkGetMacro(Modifiers, int);
  vtkSetMacro(Modifiers, int);
  ///@}

  ///@{
  /// The key of a key event: its character (0 for keys without one) and its symbol ("Up", "r").
  vtkGetMacro(KeyCode, char);
  vtkSetMacro(KeyCode, char);
  const std::string& GetKeySym() { return this->KeySym; }
  void SetKeySym(const std::string& keySym);
  ///@}

protected:
  vtkKivoInteractionEventData();
  ~vtkKivoInteractionEventData() override;

  unsigned long Type = 0;
  int ComponentType = 0;
  int ComponentIndex = -1;
  vtkWeakPointer<vtkKivoAbstractViewNode> ViewNode;
  double WorldPosition[3] = { 0.0, 0.0, 0.0 };
  bool WorldPositionValid = false;
  int DisplayPosition[2] = { 0, 0 };
  int Modifiers = 0;
  char KeyCode = 0;
  std::string KeySym;

private:
  vtkKivoInteractionEventData(const vtkKivoInteractionEventData&) = delete;
  void operator=(const vtkKivoInteractionEventData&) = delete;
};

#endif
