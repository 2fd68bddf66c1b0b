/**
 * @class vtkOrvexSubjectHierarchyModuleLogic
 * @brief Logic of the Subject Hierarchy module: operations on the data nodes of a branch of the
 * subject hierarchy.
 *
 * The static operations work on a hierarchy node and an item; the branch of an item is the
 * item and all its descendants. Operations that touch several nodes run inside one batch of
 * the scene, so views refresh once. Like every logic, it fires ModifiedEvent once when it is
 * given another scene; the Subject Hierarchy module passes the scene on from there.
 */

#ifndef vtkOrvexSubjectHierarchyModuleLogic_h
#define vtkOrvexSubjectHierarchyModuleLogic_h

#include "vtkOrvexModuleLogic.h"
#include "vtkOrvexSubjectHierarchyModuleLogicModule.h" // For export macro

#include <string> // For std::string

class vtkKivoSubjectHierarchyNode;
class vtkKivoTransformNode;

class VTKORVEXSUBJECTHIERARCHYMODULELOGIC_EXPORT vtkOrvexSubjectHierarchyModuleLogic
  : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexSubjectHierarchyModuleLogic* New();
  vtkTypeMacro(vtkOrvexSubjectHierarchyModuleLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Appended to the name of a cloned item (" Copy").
  static const char* CLONED_NODE_NAME_POSTFIX;

  /// Puts every transformable data node of the branch under the transform node (null removes
  /// their parent transforms). With hardenExistingTransforms, a node's current parent
  /// transform is first hardened into its data (its world position is kept), unless it already
  /// is the given transform. The transform node itself, when it lies in the branch, is left
  /// alone, and no transform node is put under itself or under one of its descendants. False
  /// for a null hierarchy node or an unknown item, and when a node could not be hardened or
  /// placed (the other nodes are still done).
  static bool TransformBranch(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID,
                              vtkKivoTransformNode* transformNode,
                              bool hardenExistingTransforms = true);

  /// Hardens the parent transform of every transformable data node of the branch that has
  /// one. False for a null hierarchy node or an unknown item, and when a node could not be
  /// hardened.
  static bool HardenTransformOnBranch(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID);

  /// Clones the item under the same parent and returns the clone's ID (0 on failure: null
  /// hierarchy node, unknown item, the scene item). An item's data node is copied with its own
  /// data, its own copies of the display nodes and of the storage nodes (these without file
  /// names, so saving the clone never writes over the original's files); the clone is named
  /// `name` when given, else the original's name followed by CLONED_NODE_NAME_POSTFIX, made
  /// unique. The item's level and attributes are copied. The children of a folder, patient or
  /// study are cloned into the clone; the virtual children of a virtual branch parent are not
  /// (their owner rebuilds them).
  static vtkIdType CloneSubjectHierarchyItem(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID,
                                             const char* name = nullptr);

  ///@{
  /// Whether the DICOM tag name (without the attribute prefix "DICOM.") is kept on patient
  /// items, or on study items.
  static bool IsPatientTag(std::string tagName);
  static bool IsStudyTag(std::string tagName);
  ///@}

protected:
  vtkOrvexSubjectHierarchyModuleLogic();
  ~vtkOrvexSubjectHierarchyModuleLogic() override;

private:
  vtkOrvexSubjectHierarchyModuleLogic(const vtkOrvexSubjectHierarchyModuleLogic&) = delete;
  void operator=(const vtkOrvexSubjectHierarchyModuleLogic&) = delete;
};

#endif
