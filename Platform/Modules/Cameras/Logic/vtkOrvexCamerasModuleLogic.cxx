/*
 * Answers which camera drives a view by walking the scene's cameras and comparing layout names.
 * The call with a view node only fetches its layout name and passes it on, so both entries share
 * one search and its rules.
 */
#include "vtkOrvexCamerasModuleLogic.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"

#include "vtkObjectFactory.h"

#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkOrvexCamerasModuleLogic);

//----------------------------------------------------------------------------
vtkOrvexCamerasModuleLogic::vtkOrvexCamerasModuleLogic() = default;

//----------------------------------------------------------------------------
vtkOrvexCamerasModuleLogic::~vtkOrvexCamerasModuleLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexCamerasModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
vtkKivoCameraNode* vtkOrvexCamerasModuleLogic::GetViewActiveCameraNode(vtkKivoViewNode* viewNode)
{
  return viewNode ? this->GetViewActiveCameraNodeByLayoutName(viewNode->GetLayoutName()) : nullptr;
}

//----------------------------------------------------------------------------
vtkKivoCameraNode* vtkOrvexCamerasModuleLogic::GetViewActiveCameraNodeByLayoutName(
  const char* layoutName)
{
  vtkKivoScene* scene = this->GetKivoScene();
  // An empty name is refused before the search; otherwise it would match a camera whose own layout
  // name is empty.
  if (!scene || !layoutName || !*layoutName)
  {
    return nullptr;
  }
  // The pointers are borrowed from the scene for this call only.
  std::vector<vtkKivoNode*> cameras;
  scene->GetNodesByClass("vtkKivoCameraNode", cameras);
  for (vtkKivoNode* node : cameras)
  {
    auto* camera = vtkKivoCameraNode::SafeDownCast(node);
    // strcmp must not be given null, so a camera without layout name is skipped first. The text is
    // compared, not the pointers, and the first match ends the search.
    if (camera && camera->GetLayoutName() && std::strcmp(camera->GetLayoutName(), layoutName) == 0)
    {
      return camera;
    }
  }
  return nullptr;
}
