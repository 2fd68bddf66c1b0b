/*
 * Provides an instantiable subclass of the procedural colour node that has its own class and tag
 * but takes all its colour handling unchanged from the base class.
 */
#include "vtkKivoFreeSurferProceduralColorNode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoFreeSurferProceduralColorNode);

vtkKivoNode* vtkKivoFreeSurferProceduralColorNode::CreateNodeInstance()
{
  return vtkKivoFreeSurferProceduralColorNode::New();
}

vtkKivoFreeSurferProceduralColorNode::vtkKivoFreeSurferProceduralColorNode() = default;

vtkKivoFreeSurferProceduralColorNode::~vtkKivoFreeSurferProceduralColorNode() = default;

void vtkKivoFreeSurferProceduralColorNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
