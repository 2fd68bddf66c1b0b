/**
 * @class vtkKivoMarkupsROIWidget
 * @brief The interaction widget of regions of interest (markup type "ROI").
 */

#ifndef vtkKivoMarkupsROIWidget_h
#define vtkKivoMarkupsROIWidget_h

#include "vtkKivoMarkupsWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

// Leaves event handling to the base class, which tells a box from other markups by its node class.
class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsROIWidget : public vtkKivoMarkupsWidget
{
public:
  static vtkKivoMarkupsROIWidget* New();
  vtkTypeMacro(vtkKivoMarkupsROIWidget, vtkKivoMarkupsWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Returns an independent widget with a reference owned by the caller; the instance it is called
  // on stays unchanged.
  vtkKivoMarkupsWidget* CreateInstance() override { return vtkKivoMarkupsROIWidget::New(); }
  const char* GetMarkupType() override { return "ROI"; }

protected:
  vtkKivoMarkupsROIWidget() = default;
  ~vtkKivoMarkupsROIWidget() override = default;

private:
  vtkKivoMarkupsROIWidget(const vtkKivoMarkupsROIWidget&) = delete;
  void operator=(const vtkKivoMarkupsROIWidget&) = delete;
};

#endif
