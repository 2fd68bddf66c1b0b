/**
 * @class vtkKivoMeasurementAngle
 * @brief Angle of a markups node at its second control point, between the arms to the first
 * and the third, in world coordinates.
 *
 * Name "angle", units "deg". For an angle node the node's measurement mode and rotation axis
 * apply (see vtkKivoMarkupsAngleNode); other nodes get the minimal angle. Fewer than three
 * defined points, or an arm of zero length, leave the value undefined with the result
 * InsufficientInput.
 */

#ifndef vtkKivoMeasurementAngle_h
#define vtkKivoMeasurementAngle_h

#include "vtkKivoMeasurement.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMeasurementAngle : public vtkKivoMeasurement
{
public:
  static vtkKivoMeasurementAngle* New();
  vtkTypeMacro(vtkKivoMeasurementAngle, vtkKivoMeasurement);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void Compute() override;

protected:
  vtkKivoMeasurementAngle();
  ~vtkKivoMeasurementAngle() override;

private:
  vtkKivoMeasurementAngle(const vtkKivoMeasurementAngle&) = delete;
  void operator=(const vtkKivoMeasurementAngle&) = delete;
};

#endif
