/**
 * @class vtkKivoWindowLevelWidget
 * @brief Names of the window/level sub-modes of the interaction node's attribute
 * "AdjustWindowLevelMode".
 *
 * 0 adjust by dragging, 1 region from the click as corner, 2 region centred on the click.
 */

#ifndef vtkKivoWindowLevelWidget_h
#define vtkKivoWindowLevelWidget_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkObject.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoWindowLevelWidget : public vtkObject
{
public:
  static vtkKivoWindowLevelWidget* New();
  vtkTypeMacro(vtkKivoWindowLevelWidget, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum AdjustWindowLevelMode
  {
    ModeAdjust = 0,
    ModeRectangle = 1,
    ModeRectangleCentered = 2
  };

  /// "Adjust", "Region", "CenteredRegion"; null for other values.
  static const char* GetAdjustWindowLevelModeAsString(int mode);
  /// The mode of a name; 0 for null or an unknown name.
  static int GetAdjustWindowLevelModeFromString(const char* name);

protected:
  vtkKivoWindowLevelWidget();
  ~vtkKivoWindowLevelWidget() override;

private:
  vtkKivoWindowLevelWidget(const vtkKivoWindowLevelWidget&) = delete;
  void operator=(const vtkKivoWindowLevelWidget&) = delete;
};

#endif
