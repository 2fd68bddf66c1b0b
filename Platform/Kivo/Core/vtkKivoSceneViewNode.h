/**
 * @class vtkKivoSceneViewNode
 * @brief A stored copy of the scene that can be restored, with a screenshot and a description.
 *
 * The stored scene holds copies (same IDs, data shared) of the nodes saved with the scene,
 * except scene views and the subject-hierarchy node. The stored scene and the screenshot (PNG,
 * base64) are written inside the node's element of the scene file.
 */

#ifndef vtkKivoSceneViewNode_h
#define vtkKivoSceneViewNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkImageData;

class KIVOCORE_EXPORT vtkKivoSceneViewNode : public vtkKivoNode
{
public:
  static vtkKivoSceneViewNode* New();
  vtkTypeMacro(vtkKivoSceneViewNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "SceneView"; }

  /// Replaces the stored scene with copies of the scene's nodes.
  void StoreScene();

  /// The scene holding the stored copies.
  vtkKivoScene* GetStoredScene();

  /// Copies every stored node back into the scene node of the same ID (re-added when missing)
  /// inside the restore state. Data nodes of the scene that the view does not hold are removed
  /// when removeNodes is true; otherwise nothing is restored and an error is reported.
  void RestoreScene(bool removeNodes = true);

  /// Adds copies of the scene's data nodes (and the nodes they reference) that the view lacks.
  void AddMissingNodes();

  ///@{
  vtkImageData* GetScreenShot();
  void SetScreenShot(vtkImageData* image);
  vtkGetMacro(ScreenShotType, int);
  vtkSetMacro(ScreenShotType, int);
  std::string GetSceneViewDescription() { return this->SceneViewDescription; }
  void SetSceneViewDescription(const std::string& description);
  ///@}

  void SetScene(vtkKivoScene* scene) override;
  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void UpdateReferenceID(const char* oldID, const char* newID) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSceneViewNode();
  ~vtkKivoSceneViewNode() override;

  int ScreenShotType = 0;
  std::string SceneViewDescription;

private:
  vtkKivoSceneViewNode(const vtkKivoSceneViewNode&) = delete;
  void operator=(const vtkKivoSceneViewNode&) = delete;

  /// Whether the node is part of what a scene view stores.
  static bool IsStoredClass(vtkKivoNode* node);
  /// Data nodes of the scene that the stored scene lacks.
  std::vector<vtkKivoNode*> GetMissingDataNodes();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
