#ifndef qKivoRenderView_p_h
#define qKivoRenderView_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It holds what the slice and 3D views share,
// and may change without notice.
//

#include <ctkVTKObject.h>

#include <QObject>

class QCursor;
class QString;
class ctkVTKAbstractView;
class vtkCollection;
class vtkKivoDisplayableManagerGroup;
class vtkKivoScene;

/// Keeps a view's rendering off while it has no scene and for the whole of each batch of its
/// scene, so that loading or closing a scene does not redraw the view once per node.
class qKivoRenderViewSceneGate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT

public:
  /// Rendering of \a view is off until a scene is set.
  explicit qKivoRenderViewSceneGate(ctkVTKAbstractView* view);
  ~qKivoRenderViewSceneGate() override;

  /// Follows the batches of \a scene instead of those of the current one; a scene in a batch
  /// leaves rendering off until the batch ends.
  void setScene(vtkKivoScene* scene);
  vtkKivoScene* scene() const;

private Q_SLOTS:
  void onStartBatch();
  void onEndBatch();

private:
  ctkVTKAbstractView* View;
  vtkKivoScene* Scene = nullptr;
};

/// What the slice and 3D views do alike with their displayable managers and cursors.
namespace qKivoRenderView
{
/// Adds a new manager of that class to the group, which holds it; an unknown class adds
/// nothing.
void addDisplayableManager(vtkKivoDisplayableManagerGroup* group, const QString& className);
/// Appends the group's managers to the collection, in order; nothing for a null collection.
void getDisplayableManagers(vtkKivoDisplayableManagerGroup* group, vtkCollection* managers);
/// The cursor of the view and of its render area.
void setViewCursor(ctkVTKAbstractView* view, const QCursor& cursor);
/// Unsets the view's own cursor; the render area shows the arrow.
void unsetViewCursor(ctkVTKAbstractView* view);
/// The cursor the render area falls back to when VTK resets its cursor.
void setDefaultViewCursor(ctkVTKAbstractView* view, const QCursor& cursor);
} // namespace qKivoRenderView

#endif
