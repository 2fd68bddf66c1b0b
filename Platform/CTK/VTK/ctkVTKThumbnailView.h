#ifndef ctkVTKThumbnailView_h
#define ctkVTKThumbnailView_h

#include "ctkVTKRenderView.h"

class ctkVTKThumbnailViewPrivate;

/// A small overview of another renderer: it shows that renderer's visible props (actors through
/// copies that share their data but draw with mappers of their own), looks from the same
/// direction as that renderer's camera (following it as it moves) and fits them all in view.
/// It is not interactive.
class CTKVTKWIDGETS_EXPORT ctkVTKThumbnailView : public ctkVTKRenderView
{
  Q_OBJECT

public:
  explicit ctkVTKThumbnailView(QWidget* parent = nullptr);
  ~ctkVTKThumbnailView() override;

  /// The renderer whose content is shown; null shows nothing.
  void setRendererToListen(vtkRenderer* renderer);
  vtkRenderer* rendererToListen() const;

public Q_SLOTS:
  /// Takes the listened renderer's visible props again and fits the camera to them.
  void updateBounds();
  /// Looks from the listened camera's direction again and fits the camera to the props.
  void updateCamera();

private:
  Q_DECLARE_PRIVATE(ctkVTKThumbnailView);
  Q_DISABLE_COPY(ctkVTKThumbnailView);
};

#endif
