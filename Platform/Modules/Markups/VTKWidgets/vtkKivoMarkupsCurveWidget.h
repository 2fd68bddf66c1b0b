/**
 * @class vtkKivoMarkupsCurveWidget
 * @brief The interaction widget of open curves (markup type "Curve").
 */

#ifndef vtkKivoMarkupsCurveWidget_h
#define vtkKivoMarkupsCurveWidget_h

#include "vtkKivoMarkupsWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

// Responds to the mouse through the base class, which moves single control points; nothing here
// treats the curve between them.
class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsCurveWidget : public vtkKivoMarkupsWidget
{
public:
  static vtkKivoMarkupsCurveWidget* New();
  vtkTypeMacro(vtkKivoMarkupsCurveWidget, vtkKivoMarkupsWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Gives a new widget, not a copy: no node or representation is carried over. The caller owns the
  // reference.
  vtkKivoMarkupsWidget* CreateInstance() override { return vtkKivoMarkupsCurveWidget::New(); }
  const char* GetMarkupType() override { return "Curve"; }

protected:
  vtkKivoMarkupsCurveWidget() = default;
  ~vtkKivoMarkupsCurveWidget() override = default;

private:
  vtkKivoMarkupsCurveWidget(const vtkKivoMarkupsCurveWidget&) = delete;
  void operator=(const vtkKivoMarkupsCurveWidget&) = delete;
};

#endif
