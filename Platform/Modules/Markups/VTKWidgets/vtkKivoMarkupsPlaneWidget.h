/**
 * @class vtkKivoMarkupsPlaneWidget
 * @brief The interaction widget of planes (markup type "Plane").
 */

#ifndef vtkKivoMarkupsPlaneWidget_h
#define vtkKivoMarkupsPlaneWidget_h

#include "vtkKivoMarkupsWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

// The base class recognises planes by their node class, not by this widget class, when it reports
// the component under the mouse.
class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsPlaneWidget : public vtkKivoMarkupsWidget
{
public:
  static vtkKivoMarkupsPlaneWidget* New();
  vtkTypeMacro(vtkKivoMarkupsPlaneWidget, vtkKivoMarkupsWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Called on a prototype to get a plane widget for one view. The caller takes over the reference
  // that New returns.
  vtkKivoMarkupsWidget* CreateInstance() override { return vtkKivoMarkupsPlaneWidget::New(); }
  const char* GetMarkupType() override { return "Plane"; }

protected:
  vtkKivoMarkupsPlaneWidget() = default;
  ~vtkKivoMarkupsPlaneWidget() override = default;

private:
  vtkKivoMarkupsPlaneWidget(const vtkKivoMarkupsPlaneWidget&) = delete;
  void operator=(const vtkKivoMarkupsPlaneWidget&) = delete;
};

#endif
