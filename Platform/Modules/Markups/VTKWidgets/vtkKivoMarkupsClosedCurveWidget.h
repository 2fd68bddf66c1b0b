/**
 * @class vtkKivoMarkupsClosedCurveWidget
 * @brief The interaction widget of closed curves (markup type "ClosedCurve").
 */

#ifndef vtkKivoMarkupsClosedCurveWidget_h
#define vtkKivoMarkupsClosedCurveWidget_h

#include "vtkKivoMarkupsWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

// Differs from the open curve's widget in type name and instance creation alone; the mouse
// handling is the base class's for both.
class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsClosedCurveWidget
  : public vtkKivoMarkupsWidget
{
public:
  static vtkKivoMarkupsClosedCurveWidget* New();
  vtkTypeMacro(vtkKivoMarkupsClosedCurveWidget, vtkKivoMarkupsWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Acts as a virtual constructor on a prototype. The result carries one reference that belongs to
  // the caller, for example to be handed to vtkSmartPointer's Take.
  vtkKivoMarkupsWidget* CreateInstance() override { return vtkKivoMarkupsClosedCurveWidget::New(); }
  const char* GetMarkupType() override { return "ClosedCurve"; }

protected:
  vtkKivoMarkupsClosedCurveWidget() = default;
  ~vtkKivoMarkupsClosedCurveWidget() override = default;

private:
  vtkKivoMarkupsClosedCurveWidget(const vtkKivoMarkupsClosedCurveWidget&) = delete;
  void operator=(const vtkKivoMarkupsClosedCurveWidget&) = delete;
};

#endif
