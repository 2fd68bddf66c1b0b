/**
 * @class vtkKivoMarkupsAngleWidget
 * @brief The interaction widget of angles (markup type "Angle").
 */

#ifndef vtkKivoMarkupsAngleWidget_h
#define vtkKivoMarkupsAngleWidget_h

#include "vtkKivoMarkupsWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

// Adds no state of its own: hovering, picking and dragging of control points run in
// vtkKivoMarkupsWidget.
class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsAngleWidget : public vtkKivoMarkupsWidget
{
public:
  static vtkKivoMarkupsAngleWidget* New();
  vtkTypeMacro(vtkKivoMarkupsAngleWidget, vtkKivoMarkupsWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Lets code holding a base pointer make another angle widget. The caller owns the new reference
  // and must release it.
  vtkKivoMarkupsWidget* CreateInstance() override { return vtkKivoMarkupsAngleWidget::New(); }
  // The base class prints this string in PrintSelf.
  const char* GetMarkupType() override { return "Angle"; }

protected:
  vtkKivoMarkupsAngleWidget() = default;
  ~vtkKivoMarkupsAngleWidget() override = default;

private:
  vtkKivoMarkupsAngleWidget(const vtkKivoMarkupsAngleWidget&) = delete;
  void operator=(const vtkKivoMarkupsAngleWidget&) = delete;
};

#endif
