/*
 * Registers the annotation node classes with each scene the logic receives and offers snapshots to
 * callers by node ID. CreateSnapShot fills a node, adds it to the scene and returns the ID that
 * the other calls take. Those calls go through GetSnapShotNode, which reduces a missing scene, a
 * null or empty ID and a node of another class to null; the getters answer that with a neutral
 * value, ModifySnapShot with an error. Nothing is cached here: each call looks the node up again
 * in the current scene.
 */
#include "vtkOrvexAnnotationModuleLogic.h"

#include "vtkKivoAnnotationDisplayNode.h"
#include "vtkKivoAnnotationHierarchyNode.h"
#include "vtkKivoAnnotationNode.h"
#include "vtkKivoAnnotationSnapshotNode.h"
#include "vtkKivoAnnotationSnapshotStorageNode.h"
#include "vtkKivoAnnotationStorageNode.h"
#include "vtkKivoScene.h"

#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkOrvexAnnotationModuleLogic);

//----------------------------------------------------------------------------
vtkOrvexAnnotationModuleLogic::vtkOrvexAnnotationModuleLogic() = default;

//----------------------------------------------------------------------------
vtkOrvexAnnotationModuleLogic::~vtkOrvexAnnotationModuleLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogic::RegisterNodeClasses(vtkKivoScene* scene)
{
  // SetKivoSceneInternal forwards its argument unchecked, so a null scene arrives here and has to
  // be harmless.
  if (!scene)
  {
    return;
  }
  // Each vtkNew temporary gives up its reference at the end of its statement, so a node lives on
  // only if the scene takes a reference of its own.
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationDisplayNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationStorageNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationHierarchyNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationSnapshotNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationSnapshotStorageNode>());
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogic::SetKivoSceneInternal(vtkKivoScene* scene)
{
  // Registered before the superclass takes the scene over, so the classes are known to whatever
  // runs in response to the new scene.
  RegisterNodeClasses(scene);
  this->Superclass::SetKivoSceneInternal(scene);
}

//----------------------------------------------------------------------------
vtkKivoAnnotationSnapshotNode* vtkOrvexAnnotationModuleLogic::GetSnapShotNode(const char* id)
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene || !id || !*id)
  {
    return nullptr;
  }
  // SafeDownCast gives null for a null pointer as well as for a node of another class, so callers
  // have a single unknown case to handle.
  return vtkKivoAnnotationSnapshotNode::SafeDownCast(scene->GetNodeByID(id));
}

//----------------------------------------------------------------------------
std::string vtkOrvexAnnotationModuleLogic::CreateSnapShot(const char* name, const char* description,
                                                          int screenshotType, double scaleFactor,
                                                          vtkImageData* screenshot)
{
  vtkKivoScene* scene = this->GetKivoScene();
  if (!scene)
  {
    vtkErrorMacro("CreateSnapShot: no scene");
    return std::string();
  }
  vtkNew<vtkKivoAnnotationSnapshotNode> snapshot;
  // A null name is replaced by a unique one made from the node's tag name. The pointer from
  // c_str() is used only within this statement, so a temporary string behind it lives long enough.
  snapshot->SetName(name ? name : scene->GetUniqueNameByString(snapshot->GetNodeTagName()).c_str());
  // The values are set before AddNode, so the snapshot enters the scene complete and observers of
  // the scene do not meet a half-filled node.
  snapshot->SetSnapshotDescription(description);
  snapshot->SetScreenShotType(screenshotType);
  snapshot->SetScaleFactor(scaleFactor);
  snapshot->SetScreenShot(screenshot);
  vtkKivoNode* added = scene->AddNode(snapshot);
  if (!added)
  {
    vtkErrorMacro("CreateSnapShot: the scene refused the snapshot node");
    return std::string();
  }
  // The ID is copied into the returned string, so the caller's copy does not depend on the node
  // staying alive.
  return added->GetID();
}

//----------------------------------------------------------------------------
void vtkOrvexAnnotationModuleLogic::ModifySnapShot(const char* id, const char* name,
                                                   const char* description, int screenshotType,
                                                   double scaleFactor, vtkImageData* screenshot)
{
  vtkKivoAnnotationSnapshotNode* snapshot = this->GetSnapShotNode(id);
  if (!snapshot)
  {
    // Streaming a null char pointer is undefined behaviour, so a null ID is spelled out as text.
    vtkErrorMacro("ModifySnapShot: no snapshot with ID " << (id ? id : "(null)"));
    return;
  }
  // Holds back the node's modified events until EndModify, which then sends one for the whole
  // group. The returned state must be handed back there so that an enclosing StartModify stays in
  // force; a return added in between would leave the events held back.
  int wasModifying = snapshot->StartModify();
  if (name)
  {
    snapshot->SetName(name);
  }
  // Description, type and factor are written on each call, so a caller who wants to keep one of
  // them has to pass its present value.
  snapshot->SetSnapshotDescription(description);
  snapshot->SetScreenShotType(screenshotType);
  snapshot->SetScaleFactor(scaleFactor);
  // Null means that the present image stays, so this method cannot take an image away from a
  // snapshot.
  if (screenshot)
  {
    snapshot->SetScreenShot(screenshot);
  }
  snapshot->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
const char* vtkOrvexAnnotationModuleLogic::GetSnapShotDescription(const char* id)
{
  vtkKivoAnnotationSnapshotNode* snapshot = this->GetSnapShotNode(id);
  // The result is either the node's own pointer or a string literal, so the caller must not free
  // it.
  return snapshot ? snapshot->GetSnapshotDescription() : "";
}

//----------------------------------------------------------------------------
int vtkOrvexAnnotationModuleLogic::GetSnapShotScreenshotType(const char* id)
{
  vtkKivoAnnotationSnapshotNode* snapshot = this->GetSnapShotNode(id);
  return snapshot ? snapshot->GetScreenShotType() : -1;
}

//----------------------------------------------------------------------------
double vtkOrvexAnnotationModuleLogic::GetSnapShotScaleFactor(const char* id)
{
  vtkKivoAnnotationSnapshotNode* snapshot = this->GetSnapShotNode(id);
  // A real snapshot may have the factor 1.0 too, so this value alone does not show that the ID was
  // unknown.
  return snapshot ? snapshot->GetScaleFactor() : 1.0;
}

//----------------------------------------------------------------------------
vtkImageData* vtkOrvexAnnotationModuleLogic::GetSnapShotScreenshot(const char* id)
{
  vtkKivoAnnotationSnapshotNode* snapshot = this->GetSnapShotNode(id);
  return snapshot ? snapshot->GetScreenShot() : nullptr;
}
