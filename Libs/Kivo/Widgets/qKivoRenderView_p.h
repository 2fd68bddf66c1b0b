#ifndef qKivoRenderView_p_h
#define qKivoRenderView_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It holds what the slice and 3D views share,
// and may change without notice.
//

class QCursor;
class QString;
class ctkVTKAbstractView;
class vtkCollection;
class vtkKivoDisplayableManagerGroup;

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
