/*
 * Sets up a markups node that holds exactly two points when complete and measures its own length;
 * point handling and recomputing of the length are left to the base class.
 */
#include "vtkKivoMarkupsLineNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMeasurementLength.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsLineNode);

//----------------------------------------------------------------------------
vtkKivoMarkupsLineNode::vtkKivoMarkupsLineNode()
{
  this->MaximumNumberOfControlPoints = 2;
  this->RequiredNumberOfControlPoints = 2;
  vtkNew<vtkKivoMeasurementLength> length;
  // The node's measurement collection takes its own reference, so the length outlives the local
  // vtkNew.
  this->AddMeasurement(length);
}

vtkKivoMarkupsLineNode::~vtkKivoMarkupsLineNode() = default;

void vtkKivoMarkupsLineNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoNode* vtkKivoMarkupsLineNode::CreateNodeInstance()
{
  return vtkKivoMarkupsLineNode::New();
}

std::string vtkKivoMarkupsLineNode::GetTypeDisplayName()
{
  return vtkKivoTr("vtkKivoMarkupsLineNode", "Line");
}
