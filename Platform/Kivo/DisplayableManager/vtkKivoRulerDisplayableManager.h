/**
 * @class vtkKivoRulerDisplayableManager
 * @brief Shows the view node's ruler at the bottom centre of a slice view or of an orthographic
 * 3D view: a bar whose length is a round number of millimetres, labelled with it.
 *
 * The length is the largest 1, 2 or 5 x 10^n mm that fits in 30 % of the view's width; its bar
 * is that many millimetres long at the view's scale (the slice's millimetres per pixel, or the
 * parallel camera's), and the label reads for example "50 mm". Ruler types: 0 none, 1 thin (a
 * line with end ticks), 2 thick (a bar 5 pixels high); colours: 0 white, 1 black, 2 yellow. A
 * perspective 3D view, whose scale changes with depth, shows no ruler.
 */

#ifndef vtkKivoRulerDisplayableManager_h
#define vtkKivoRulerDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractDisplayableManager.h"

#include <memory> // For std::unique_ptr

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoRulerDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoRulerDisplayableManager* New();
  vtkTypeMacro(vtkKivoRulerDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

  /// The round length, in millimetres, to show for a view of that width (pixels) and scale: the
  /// largest 1, 2 or 5 x 10^n not longer than 30 % of the width; 0 for a view without size.
  static double GetRulerLength(double viewWidth, double millimetresPerPixel);

protected:
  vtkKivoRulerDisplayableManager();
  ~vtkKivoRulerDisplayableManager() override;

  void Create() override;
  void UpdateFromKivoScene() override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoRulerDisplayableManager(const vtkKivoRulerDisplayableManager&) = delete;
  void operator=(const vtkKivoRulerDisplayableManager&) = delete;

  /// Shows or hides the ruler, as the view node says, and asks for a render.
  void UpdateRuler();
  /// Bar and label for the view's current size and scale; false when none is to be drawn.
  bool UpdateGeometry();
  /// Millimetres per pixel of the view; 0 when it has no single scale.
  double GetMillimetresPerPixel();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
