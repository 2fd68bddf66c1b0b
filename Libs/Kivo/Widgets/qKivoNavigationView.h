#ifndef qKivoNavigationView_h
#define qKivoNavigationView_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>
#include <ctkVTKThumbnailView.h>

class qKivoNavigationViewPrivate;
class vtkKivoScene;
class vtkKivoViewNode;

/// A thumbnail of what a 3D view renders, on the background colour of a 3D view node. Whoever
/// shows it hands it the 3D view's renderer (setRendererToListen()); the thumbnail takes that
/// renderer's props again whenever nodes are added to or removed from the scene, and once at
/// the end of a batch instead of for every node of it.
/// Defaults: the default 3D background, no scene, no view node, enabled; it is disabled once a
/// view node it had is let go.
class QKIVOWIDGETS_EXPORT qKivoNavigationView : public ctkVTKThumbnailView
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef ctkVTKThumbnailView Superclass;
  explicit qKivoNavigationView(QWidget* parent = nullptr);
  ~qKivoNavigationView() override;

public Q_SLOTS:
  /// Follows \a newScene's nodes; a view node of another scene is let go. The scene is not
  /// kept alive.
  void setKivoScene(vtkKivoScene* newScene);
  /// Shows \a newViewNode's background colour and enables the view; null disables it and
  /// keeps the colour.
  void setKivoViewNode(vtkKivoViewNode* newViewNode);
  /// The shown view node, or null (also once it is deleted).
  vtkKivoViewNode* kivoViewNode();

protected Q_SLOTS:
  void updateFromKivoViewNode();
  /// Takes the listened renderer's props again, unless the scene is batch processing.
  void updateFromKivoScene();

protected:
  QScopedPointer<qKivoNavigationViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoNavigationView);
  Q_DISABLE_COPY(qKivoNavigationView);
};

#endif
