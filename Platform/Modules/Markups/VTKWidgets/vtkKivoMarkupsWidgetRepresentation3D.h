/**
 * @class vtkKivoMarkupsWidgetRepresentation3D
 * @brief Markups drawn in a 3D view: control points as glyphs facing the camera (spheres for
 * Sphere3D), lines and curves as tubes, fills of closed curves, planes (with their normal arrow)
 * and ROI boxes, labels; points hidden behind surfaces are drawn at the occluded opacity when
 * occluded visibility is on.
 */

#ifndef vtkKivoMarkupsWidgetRepresentation3D_h
#define vtkKivoMarkupsWidgetRepresentation3D_h

#include "vtkKivoMarkupsWidgetRepresentation.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkRenderer;

class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsWidgetRepresentation3D
  : public vtkKivoMarkupsWidgetRepresentation
{
public:
  static vtkKivoMarkupsWidgetRepresentation3D* New();
  vtkTypeMacro(vtkKivoMarkupsWidgetRepresentation3D, vtkKivoMarkupsWidgetRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  int FindControlPoint(const int displayPosition[2], double tolerance, double& distance2) override;
  bool FindLine(const int displayPosition[2], double tolerance, double& distance2) override;
  bool GetDragPosition(const int displayPosition[2], const double reference[3],
                       double world[3]) override;

  /// The renderer drawing occluded parts on top (on a layer of its own); null while occluded
  /// visibility is off.
  vtkRenderer* GetOccludedRenderer();

  double* GetBounds() override;

  /// Also adds or removes the renderer of occluded parts: never during a render, whose renderer
  /// list must not change.
  void MarkNeedsRebuild() override;

protected:
  vtkKivoMarkupsWidgetRepresentation3D();
  ~vtkKivoMarkupsWidgetRepresentation3D() override;

  void Rebuild() override;
  bool ViewChanged() override;

private:
  vtkKivoMarkupsWidgetRepresentation3D(const vtkKivoMarkupsWidgetRepresentation3D&) = delete;
  void operator=(const vtkKivoMarkupsWidgetRepresentation3D&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
