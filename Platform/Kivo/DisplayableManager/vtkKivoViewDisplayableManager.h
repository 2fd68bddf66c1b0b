/**
 * @class vtkKivoViewDisplayableManager
 * @brief Shows what the 3D view node says of the view itself: the background (BackgroundColor at
 * the bottom shading into BackgroundColor2 at the top), the box, the axis labels and stereo.
 *
 * The box is the outline of a 200 mm cube centred on the origin, in BoxColor, while BoxVisible
 * is on. While AxisLabelsVisible is on, the view node's six axis labels face the viewer beyond
 * the middle of the box's faces (-R, +R, -A, +A, -S, +S), in BoxColor. Neither can be picked,
 * so picks in the view reach the scene's content.
 *
 * Stereo types go to the render window: 1 red/blue, 2 anaglyph, 3 quad buffer, 4 interlaced,
 * 5 split viewport, 6 checkerboard, 7 Dresden; 0 renders mono. Quad buffer needs a window made
 * stereo-capable: on another window it is refused with a warning and the view stays mono, as it
 * would fail to draw otherwise.
 */

#ifndef vtkKivoViewDisplayableManager_h
#define vtkKivoViewDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"

#include <memory> // For std::unique_ptr

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoViewDisplayableManager
  : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoViewDisplayableManager* New();
  vtkTypeMacro(vtkKivoViewDisplayableManager, vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Half the side of the box, in millimetres.
  static double GetBoxHalfSide();

protected:
  vtkKivoViewDisplayableManager();
  ~vtkKivoViewDisplayableManager() override;

  void Create() override;
  void UpdateFromKivoScene() override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoViewDisplayableManager(const vtkKivoViewDisplayableManager&) = delete;
  void operator=(const vtkKivoViewDisplayableManager&) = delete;

  void UpdateFromViewNode();
  void UpdateBackground();
  void UpdateBoxAndLabels();
  void UpdateStereo();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
