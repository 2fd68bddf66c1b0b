/**
 * @class vtkKivoMarkupsPointListWidget
 * @brief The interaction widget of point lists (markup type "Fiducial").
 */

#ifndef vtkKivoMarkupsPointListWidget_h
#define vtkKivoMarkupsPointListWidget_h

#include "vtkKivoMarkupsWidget.h"
#include "vtkOrvexMarkupsModuleVTKWidgetsModule.h" // For export macro

// Uses the base class's behaviour as it stands, since control points are the very thing it picks
// and drags.
class VTKORVEXMARKUPSMODULEVTKWIDGETS_EXPORT vtkKivoMarkupsPointListWidget
  : public vtkKivoMarkupsWidget
{
public:
  static vtkKivoMarkupsPointListWidget* New();
  vtkTypeMacro(vtkKivoMarkupsPointListWidget, vtkKivoMarkupsWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Each shown node needs its own widget, and this makes one from a prototype. The caller must
  // release the reference.
  vtkKivoMarkupsWidget* CreateInstance() override { return vtkKivoMarkupsPointListWidget::New(); }
  // The type string is "Fiducial", which differs from the class name.
  const char* GetMarkupType() override { return "Fiducial"; }

protected:
  vtkKivoMarkupsPointListWidget() = default;
  ~vtkKivoMarkupsPointListWidget() override = default;

private:
  vtkKivoMarkupsPointListWidget(const vtkKivoMarkupsPointListWidget&) = delete;
  void operator=(const vtkKivoMarkupsPointListWidget&) = delete;
};

#endif
