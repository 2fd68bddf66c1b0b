/**
 * @class vtkKivoMarkupsLineWidget
 * @brief The interaction widget of lines (markup type "Line").
 */

#ifndef vtkKivoMarkupsLineWidget_h
#define vtkKivoMarkupsLineWidget_h

#include "vtkKivoMarkupsWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

// Inherits the whole hover and drag cycle, so each end point of a line is moved on its own.
class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsLineWidget : public vtkKivoMarkupsWidget
{
public:
  static vtkKivoMarkupsLineWidget* New();
  vtkTypeMacro(vtkKivoMarkupsLineWidget, vtkKivoMarkupsWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // The new widget shows nothing until CreateDefaultRepresentation is called on it. Its one
  // reference belongs to the caller.
  vtkKivoMarkupsWidget* CreateInstance() override { return vtkKivoMarkupsLineWidget::New(); }
  const char* GetMarkupType() override { return "Line"; }

protected:
  vtkKivoMarkupsLineWidget() = default;
  ~vtkKivoMarkupsLineWidget() override = default;

private:
  vtkKivoMarkupsLineWidget(const vtkKivoMarkupsLineWidget&) = delete;
  void operator=(const vtkKivoMarkupsLineWidget&) = delete;
};

#endif
