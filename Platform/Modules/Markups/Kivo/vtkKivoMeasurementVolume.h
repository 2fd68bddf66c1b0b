/**
 * @class vtkKivoMeasurementVolume
 * @brief Volume of a region of interest in cubic centimetres: the volume of its box.
 *
 * Name "volume", units "cm3". A region without a defined position, or another kind of node,
 * leaves the value undefined with the result InsufficientInput.
 */

#ifndef vtkKivoMeasurementVolume_h
#define vtkKivoMeasurementVolume_h

#include "vtkKivoMeasurement.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMeasurementVolume : public vtkKivoMeasurement
{
public:
  static vtkKivoMeasurementVolume* New();
  vtkTypeMacro(vtkKivoMeasurementVolume, vtkKivoMeasurement);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void Compute() override;

protected:
  vtkKivoMeasurementVolume();
  ~vtkKivoMeasurementVolume() override;

private:
  vtkKivoMeasurementVolume(const vtkKivoMeasurementVolume&) = delete;
  void operator=(const vtkKivoMeasurementVolume&) = delete;
};

#endif
