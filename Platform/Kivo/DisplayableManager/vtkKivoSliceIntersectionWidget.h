/**
 * @class vtkKivoSliceIntersectionWidget
 * @brief The slice intersection widget of a slice view: its interaction state.
 *
 * State 0 is idle, WidgetStateTranslateSlice (11) while a slice intersection handle is dragged;
 * editors leave the view alone in that state.
 */

#ifndef vtkKivoSliceIntersectionWidget_h
#define vtkKivoSliceIntersectionWidget_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkObject.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoSliceIntersectionWidget : public vtkObject
{
public:
  static vtkKivoSliceIntersectionWidget* New();
  vtkTypeMacro(vtkKivoSliceIntersectionWidget, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    WidgetStateIdle = 0,
    WidgetStateTranslateSlice = 11
  };

  ///@{
  vtkGetMacro(WidgetState, int);
  vtkSetMacro(WidgetState, int);
  ///@}

protected:
  vtkKivoSliceIntersectionWidget();
  ~vtkKivoSliceIntersectionWidget() override;

  int WidgetState = WidgetStateIdle;

private:
  vtkKivoSliceIntersectionWidget(const vtkKivoSliceIntersectionWidget&) = delete;
  void operator=(const vtkKivoSliceIntersectionWidget&) = delete;
};

#endif
