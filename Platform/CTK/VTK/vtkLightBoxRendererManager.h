/**
 * @class   vtkLightBoxRendererManager
 * @brief   Lays a render window out as rows x columns panes, pane k showing z-slice k of an image.
 *
 * Pane id = row x columns + column, row 0 at the top. Each pane is a renderer of the bottom
 * layer with a parallel camera fitted to the image's x-y extent; when the image has the pane's
 * size in pixels, image pixel (i, j) of the slice is window pixel (i, j) of the pane. Panes
 * beyond the image's z extent stay empty. The renderer of pane 0 stays the same object for the
 * manager's life, whatever the layout. Defaults: 1 x 1, black background, highlight box
 * (1, 1, 0), nothing highlighted. Changes fire ModifiedEvent and render nothing by themselves.
 */

#ifndef vtkLightBoxRendererManager_h
#define vtkLightBoxRendererManager_h

#include "CTKVTKWidgetsExport.h" // For export macro

#include <vtkObject.h>

#include <memory> // For the internals

class vtkAlgorithmOutput;
class vtkRenderWindow;
class vtkRenderer;

class CTKVTKWIDGETS_EXPORT vtkLightBoxRendererManager : public vtkObject
{
public:
  static vtkLightBoxRendererManager* New();
  vtkTypeMacro(vtkLightBoxRendererManager, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Creates the pane renderers on the window; a second call moves them to another window.
  void Initialize(vtkRenderWindow* renderWindow);
  bool IsInitialized();
  vtkRenderWindow* GetRenderWindow();

  /// The image whose z-slices the panes show; null empties every pane.
  void SetImageDataConnection(vtkAlgorithmOutput* input);
  vtkAlgorithmOutput* GetImageDataConnection();

  /// At least one row and one column.
  void SetRenderWindowLayout(int rowCount, int columnCount);
  int GetRenderWindowRowCount();
  int GetRenderWindowColumnCount();
  int GetNumberOfRenderers();

  /// The renderer of a pane, null outside the layout.
  vtkRenderer* GetRenderer(int id);
  vtkRenderer* GetRenderer(int rowId, int columnId);

  /// A box drawn along the edges of a pane.
  void SetHighlighted(int rowId, int columnId, bool highlighted);
  void SetHighlightedById(int id, bool highlighted);
  bool GetHighlighted(int rowId, int columnId);
  bool GetHighlightedById(int id);
  void SetHighlightedBoxColor(double color[3]);
  double* GetHighlightedBoxColor() VTK_SIZEHINT(3);

  ///@{
  /// Background of every pane; with a gradient, BackgroundColor2 is the top colour.
  void SetBackgroundColor(const double color[3]);
  double* GetBackgroundColor() VTK_SIZEHINT(3);
  void SetBackgroundColor2(const double color[3]);
  double* GetBackgroundColor2() VTK_SIZEHINT(3);
  void SetGradientBackground(bool gradient);
  bool GetGradientBackground();
  ///@}

  /// Fits every pane's camera to the image now (it is also done before each render).
  void ResetCamera();

protected:
  vtkLightBoxRendererManager();
  ~vtkLightBoxRendererManager() override;

private:
  vtkLightBoxRendererManager(const vtkLightBoxRendererManager&) = delete;
  void operator=(const vtkLightBoxRendererManager&) = delete;

  class vtkInternal;
  std::unique_ptr<vtkInternal> Internal;
};

#endif
