/*
 * Creates transform nodes that already hold a B-spline transform when constructed; apart from that
 * and the type-specific instance creation, all behaviour comes from the superclass.
 */
#include "vtkKivoBSplineTransformNode.h"

#include "vtkBSplineTransform.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoBSplineTransformNode);

vtkKivoNode* vtkKivoBSplineTransformNode::CreateNodeInstance()
{
  return vtkKivoBSplineTransformNode::New();
}

vtkKivoBSplineTransformNode::vtkKivoBSplineTransformNode()
{
  vtkNew<vtkBSplineTransform> bspline;
  this->SetStoredTransform(bspline, true);
}

vtkKivoBSplineTransformNode::~vtkKivoBSplineTransformNode() = default;

void vtkKivoBSplineTransformNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}
