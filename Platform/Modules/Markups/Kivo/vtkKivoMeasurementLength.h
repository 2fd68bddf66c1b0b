/**
 * @class vtkKivoMeasurementLength
 * @brief Length of a markups node: the summed distances between its consecutive defined
 * control points, in world coordinates; for curves the length along the curve.
 *
 * Name "length", units "mm". Fewer than two defined points leave the value undefined with the
 * result InsufficientInput.
 */

#ifndef vtkKivoMeasurementLength_h
#define vtkKivoMeasurementLength_h

#include "vtkKivoMeasurement.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMeasurementLength : public vtkKivoMeasurement
{
public:
  static vtkKivoMeasurementLength* New();
  vtkTypeMacro(vtkKivoMeasurementLength, vtkKivoMeasurement);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void Compute() override;

protected:
  vtkKivoMeasurementLength();
  ~vtkKivoMeasurementLength() override;

private:
  vtkKivoMeasurementLength(const vtkKivoMeasurementLength&) = delete;
  void operator=(const vtkKivoMeasurementLength&) = delete;
};

#endif
