/*
 * Builds on the curve node by adding an area measurement that starts disabled, after the base
 * constructor has already added the length. No curve is computed here: the base class asks the
 * virtual GetCurveClosed on a rebuild and appends the way back itself.
 */
#include "vtkKivoMarkupsClosedCurveNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMeasurementArea.h"

#include "vtkNew.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMarkupsClosedCurveNode);

//----------------------------------------------------------------------------
vtkKivoMarkupsClosedCurveNode::vtkKivoMarkupsClosedCurveNode()
{
  vtkNew<vtkKivoMeasurementArea> area;
  area->SetEnabled(false);
  this->AddMeasurement(area);
}

vtkKivoMarkupsClosedCurveNode::~vtkKivoMarkupsClosedCurveNode() = default;

void vtkKivoMarkupsClosedCurveNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoNode* vtkKivoMarkupsClosedCurveNode::CreateNodeInstance()
{
  return vtkKivoMarkupsClosedCurveNode::New();
}

std::string vtkKivoMarkupsClosedCurveNode::GetTypeDisplayName()
{
  return vtkKivoTr("vtkKivoMarkupsClosedCurveNode", "Closed Curve");
}
