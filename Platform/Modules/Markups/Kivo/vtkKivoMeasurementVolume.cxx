/*
 * Computes the box volume of a region of interest in cubic centimetres, or clears the value with
 * InsufficientInput when the input is no such node or not valid.
 */
#include "vtkKivoMeasurementVolume.h"

#include "vtkKivoMarkupsROINode.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKivoMeasurementVolume);

namespace
{
/// Cubic millimetres per cubic centimetre.
const double CubicMillimetresPerCubicCentimetre = 1000.0;
} // namespace

//----------------------------------------------------------------------------
vtkKivoMeasurementVolume::vtkKivoMeasurementVolume()
{
  this->SetName("volume");
  this->SetUnits("cm3");
}

vtkKivoMeasurementVolume::~vtkKivoMeasurementVolume() = default;

void vtkKivoMeasurementVolume::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
void vtkKivoMeasurementVolume::Compute()
{
  auto* roi = vtkKivoMarkupsROINode::SafeDownCast(this->GetInputKivoNode());
  if (!roi || !roi->GetROIValid())
  {
    this->ClearValue(InsufficientInput);
    return;
  }
  double radius[3];
  roi->GetRadiusXYZ(radius);
  // The radii are half the side lengths, hence the factor 2 * 2 * 2 = 8: radii of 10, 20 and 30 mm
  // give 48000 mm3, which is 48 cm3.
  this->SetValue(8.0 * radius[0] * radius[1] * radius[2] / CubicMillimetresPerCubicCentimetre);
  this->SetLastComputationResult(OK);
}
