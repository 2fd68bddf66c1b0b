/**
 * @class vtkKivoMeasurementArea
 * @brief Area of a markups node in square centimetres: the area a closed curve encloses (of its
 * curve points, as a polygon; for a curve that is not flat, the area of its outline seen along
 * the direction in which it looks largest) or the area of a plane's rectangle.
 *
 * Name "area", units "cm2". A closed curve of fewer than three defined points, a plane without
 * its points, or another kind of node leave the value undefined with the result
 * InsufficientInput.
 */

#ifndef vtkKivoMeasurementArea_h
#define vtkKivoMeasurementArea_h

#include "vtkKivoMeasurement.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMeasurementArea : public vtkKivoMeasurement
{
public:
  static vtkKivoMeasurementArea* New();
  vtkTypeMacro(vtkKivoMeasurementArea, vtkKivoMeasurement);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void Compute() override;

protected:
  vtkKivoMeasurementArea();
  ~vtkKivoMeasurementArea() override;

private:
  vtkKivoMeasurementArea(const vtkKivoMeasurementArea&) = delete;
  void operator=(const vtkKivoMeasurementArea&) = delete;
};

#endif
