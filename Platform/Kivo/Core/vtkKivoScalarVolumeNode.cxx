/*
 * Volume node for scalar images that makes new instances of itself, finds its scalar display among
 * its display nodes and names its default display class.
 */
#include "vtkKivoScalarVolumeNode.h"

#include "vtkKivoScalarVolumeDisplayNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoScalarVolumeNode);

vtkKivoNode* vtkKivoScalarVolumeNode::CreateNodeInstance()
{
  return vtkKivoScalarVolumeNode::New();
}

vtkKivoScalarVolumeNode::vtkKivoScalarVolumeNode() = default;

vtkKivoScalarVolumeNode::~vtkKivoScalarVolumeNode() = default;

void vtkKivoScalarVolumeNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoScalarVolumeDisplayNode* vtkKivoScalarVolumeNode::GetScalarVolumeDisplayNode()
{
  for (int i = 0; i < this->GetNumberOfDisplayNodes(); ++i)
  {
    // SafeDownCast gives null for a display of another class, so such displays are passed over
    // until one fits.
    if (auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(this->GetNthDisplayNode(i)))
    {
      return display;
    }
  }
  return nullptr;
}

const char* vtkKivoScalarVolumeNode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoScalarVolumeDisplayNode";
}
