/**
 * @class vtkKivoColors
 * @brief The fixed colours of the views: slice view colours and the 3D view colour.
 *
 * Components are on the 0-255 scale.
 */

#ifndef vtkKivoColors_h
#define vtkKivoColors_h

#include "KivoCoreModule.h" // For export macro
#include "vtkColor.h"       // For vtkColor3d, returned by value
#include "vtkObject.h"

class KIVOCORE_EXPORT vtkKivoColors : public vtkObject
{
public:
  static vtkKivoColors* New();
  vtkTypeMacro(vtkKivoColors, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  static vtkColor3d sliceRed();
  static vtkColor3d sliceGreen();
  static vtkColor3d sliceYellow();
  static vtkColor3d sliceOrange();
  static vtkColor3d sliceGray();
  static vtkColor3d threeDViewBlue();

protected:
  vtkKivoColors();
  ~vtkKivoColors() override;

private:
  vtkKivoColors(const vtkKivoColors&) = delete;
  void operator=(const vtkKivoColors&) = delete;
};

#endif
