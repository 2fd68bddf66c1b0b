/**
 * @class vtkOrvexAnnotationModuleLogic
 * @brief Logic of the legacy Annotations module: makes its node classes known to the scene and
 * keeps screenshots as snapshot nodes.
 *
 * The annotation, snapshot and their display, storage and hierarchy classes are registered
 * with every scene the logic is given, so old scenes holding them load. Snapshots are found
 * by node ID; IDs of other nodes count as unknown.
 */

#ifndef vtkOrvexAnnotationModuleLogic_h
#define vtkOrvexAnnotationModuleLogic_h

#include "vtkOrvexAnnotationsModuleLogicModule.h" // For export macro
#include "vtkOrvexModuleLogic.h"

#include <string> // For std::string

class vtkImageData;
class vtkKivoAnnotationSnapshotNode;
class vtkKivoScene;

class VTKORVEXANNOTATIONSMODULELOGIC_EXPORT vtkOrvexAnnotationModuleLogic
  : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexAnnotationModuleLogic* New();
  vtkTypeMacro(vtkOrvexAnnotationModuleLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Registers the node classes of the Annotations module with the scene (null: nothing).
  static void RegisterNodeClasses(vtkKivoScene* scene);

  /// Adds a snapshot node named `name` (UTF-8) holding a copy of the image and returns its ID;
  /// "" (with an error) without a scene.
  std::string CreateSnapShot(const char* name, const char* description, int screenshotType,
                             double scaleFactor, vtkImageData* screenshot);

  /// Sets name (unless null), description, capture type, scale factor and (unless null) the image
  /// of the snapshot, with one ModifiedEvent. An unknown ID gives an error and changes nothing.
  void ModifySnapShot(const char* id, const char* name, const char* description, int screenshotType,
                      double scaleFactor, vtkImageData* screenshot);

  ///@{
  /// Values of a snapshot; for an unknown ID "", -1, 1.0 and null. The image belongs to the
  /// node.
  const char* GetSnapShotDescription(const char* id);
  int GetSnapShotScreenshotType(const char* id);
  double GetSnapShotScaleFactor(const char* id);
  vtkImageData* GetSnapShotScreenshot(const char* id);
  ///@}

protected:
  vtkOrvexAnnotationModuleLogic();
  ~vtkOrvexAnnotationModuleLogic() override;

  /// Registers the node classes with the new scene.
  void SetKivoSceneInternal(vtkKivoScene* scene) override;

  /// The snapshot node with that ID in the scene, or null.
  vtkKivoAnnotationSnapshotNode* GetSnapShotNode(const char* id);

private:
  vtkOrvexAnnotationModuleLogic(const vtkOrvexAnnotationModuleLogic&) = delete;
  void operator=(const vtkOrvexAnnotationModuleLogic&) = delete;
};

#endif
