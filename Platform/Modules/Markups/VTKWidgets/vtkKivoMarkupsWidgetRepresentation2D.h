/**
 * @class vtkKivoMarkupsWidgetRepresentation2D
 * @brief Markups drawn flat over a slice view: control points within half a slice spacing of the
 * plane as 2D glyphs, others only when slice projection is on (projection colour and opacity,
 * outlined behind the plane when asked); lines and curves projected with their colour fading away
 * from the slice; plane and ROI as their section with the slice.
 */

#ifndef vtkKivoMarkupsWidgetRepresentation2D_h
#define vtkKivoMarkupsWidgetRepresentation2D_h

#include "vtkKivoMarkupsWidgetRepresentation.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

#include <memory> // For std::unique_ptr

class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsWidgetRepresentation2D
  : public vtkKivoMarkupsWidgetRepresentation
{
public:
  static vtkKivoMarkupsWidgetRepresentation2D* New();
  vtkTypeMacro(vtkKivoMarkupsWidgetRepresentation2D, vtkKivoMarkupsWidgetRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  int FindControlPoint(const int displayPosition[2], double tolerance, double& distance2) override;
  bool FindLine(const int displayPosition[2], double tolerance, double& distance2) override;
  bool GetDragPosition(const int displayPosition[2], const double reference[3],
                       double world[3]) override;

  /// Signed distance in mm of a world point from the slice plane (along the normal).
  double GetDistanceToSlice(const double world[3]);
  /// Half the slice spacing: points closer to the plane are in it.
  double GetSliceTolerance();

protected:
  vtkKivoMarkupsWidgetRepresentation2D();
  ~vtkKivoMarkupsWidgetRepresentation2D() override;

  void Rebuild() override;
  bool ViewChanged() override;

private:
  vtkKivoMarkupsWidgetRepresentation2D(const vtkKivoMarkupsWidgetRepresentation2D&) = delete;
  void operator=(const vtkKivoMarkupsWidgetRepresentation2D&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
