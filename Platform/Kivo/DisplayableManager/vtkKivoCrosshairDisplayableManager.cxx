#include "vtkKivoCrosshairDisplayableManager.h"

#include "vtkKivoCrosshairNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceIntersectionWidget.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoCrosshairDisplayableManager);

//----------------------------------------------------------------------------
class vtkKivoCrosshairDisplayableManager::vtkInternals
{
public:
  vtkNew<vtkKivoSliceIntersectionWidget> SliceIntersectionWidget;
};

//----------------------------------------------------------------------------
vtkKivoCrosshairDisplayableManager::vtkKivoCrosshairDisplayableManager()
  : Internals(new vtkInternals)
{
}

vtkKivoCrosshairDisplayableManager::~vtkKivoCrosshairDisplayableManager() = default;

void vtkKivoCrosshairDisplayableManager::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent
     << "SliceIntersectionWidget: " << this->Internals->SliceIntersectionWidget.GetPointer()
     << "\n";
}

//----------------------------------------------------------------------------
vtkKivoCrosshairNode* vtkKivoCrosshairDisplayableManager::FindCrosshairNode(vtkKivoScene* scene)
{
  if (!scene)
  {
    return nullptr;
  }
  vtkKivoCrosshairNode* first = nullptr;
  const int count = scene->GetNumberOfNodesByClass("vtkKivoCrosshairNode");
  for (int i = 0; i < count; ++i)
  {
    auto* node =
      vtkKivoCrosshairNode::SafeDownCast(scene->GetNthNodeByClass(i, "vtkKivoCrosshairNode"));
    if (!node)
    {
      continue;
    }
    const char* tag = node->GetSingletonTag();
    if (tag && std::strcmp(tag, "default") == 0)
    {
      return node;
    }
    if (!first)
    {
      first = node;
    }
  }
  return first;
}

vtkKivoSliceIntersectionWidget* vtkKivoCrosshairDisplayableManager::GetSliceIntersectionWidget()
{
  return this->Internals->SliceIntersectionWidget;
}
