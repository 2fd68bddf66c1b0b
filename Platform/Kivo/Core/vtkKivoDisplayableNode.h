/**
 * @class vtkKivoDisplayableNode
 * @brief A transformable node that is drawn in views through its display nodes (role
 * "display", ordered).
 *
 * Fires DisplayModifiedEvent (call data: the display node, or null) whenever one of its display
 * nodes is modified, added or removed.
 */

#ifndef vtkKivoDisplayableNode_h
#define vtkKivoDisplayableNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoTransformableNode.h"

#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoDisplayNode;

class KIVOCORE_EXPORT vtkKivoDisplayableNode : public vtkKivoTransformableNode
{
public:
  vtkTypeMacro(vtkKivoDisplayableNode, vtkKivoTransformableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    DisplayModifiedEvent = 17000
  };

  /// Reference role of the display nodes.
  static const char* GetDisplayNodeReferenceRole() { return "display"; }

  ///@{
  vtkKivoDisplayNode* GetDisplayNode();
  const char* GetDisplayNodeID();
  /// Replaces all display nodes with this one (null removes all).
  void SetAndObserveDisplayNodeID(const char* id);
  void AddAndObserveDisplayNodeID(const char* id);
  void RemoveAllDisplayNodeIDs();
  int GetNumberOfDisplayNodes();
  vtkKivoDisplayNode* GetNthDisplayNode(int n);
  ///@}

  /// Adds the class's default display node when the node is in a scene and has none (base:
  /// nothing).
  virtual void CreateDefaultDisplayNodes();

  ///@{
  /// 1 when every display node is visible, 0 when none is (or there is no display node), 2
  /// when some are. Setting applies to every display node.
  int GetDisplayVisibility();
  void SetDisplayVisibility(int visible);
  ///@}

  /// Appends this node's value as arguments of a command-line module (base: nothing).
  /// coordinateSystem: 0 RAS, 1 LPS.
  VTK_WRAPEXCLUDE virtual void WriteCLI(std::vector<std::string>& commandLine, std::string prefix,
                                        int coordinateSystem = 0, int multipleFlag = 1);

  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoDisplayableNode();
  ~vtkKivoDisplayableNode() override;

  void OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode) override;

private:
  vtkKivoDisplayableNode(const vtkKivoDisplayableNode&) = delete;
  void operator=(const vtkKivoDisplayableNode&) = delete;
};

#endif
