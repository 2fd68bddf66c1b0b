#include "qKivoRenderView_p.h"

#include <ctkVTKAbstractView.h>

#include <QCursor>
#include <QString>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCollection.h>
#include <vtkKivoAbstractDisplayableManager.h>
#include <vtkKivoDisplayableManagerGroup.h>

//----------------------------------------------------------------------------
void qKivoRenderView::addDisplayableManager(vtkKivoDisplayableManagerGroup* group,
                                            const QString& className)
{
  vtkKivoAbstractDisplayableManager* manager =
    vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(className.toUtf8().constData());
  if (!manager)
  {
    return;
  }
  group->AddDisplayableManager(manager);
  // The group holds it from now on.
  manager->Delete();
}

//----------------------------------------------------------------------------
void qKivoRenderView::getDisplayableManagers(vtkKivoDisplayableManagerGroup* group,
                                             vtkCollection* managers)
{
  if (!managers)
  {
    return;
  }
  const int count = group->GetDisplayableManagerCount();
  for (int i = 0; i < count; ++i)
  {
    managers->AddItem(group->GetNthDisplayableManager(i));
  }
}

//----------------------------------------------------------------------------
void qKivoRenderView::setViewCursor(ctkVTKAbstractView* view, const QCursor& cursor)
{
  view->setCursor(cursor);
  if (QVTKOpenGLNativeWidget* renderWidget = view->VTKWidget())
  {
    renderWidget->setCursor(cursor);
  }
}

//----------------------------------------------------------------------------
void qKivoRenderView::unsetViewCursor(ctkVTKAbstractView* view)
{
  view->unsetCursor();
  if (QVTKOpenGLNativeWidget* renderWidget = view->VTKWidget())
  {
    renderWidget->setCursor(QCursor(Qt::ArrowCursor));
  }
}

//----------------------------------------------------------------------------
void qKivoRenderView::setDefaultViewCursor(ctkVTKAbstractView* view, const QCursor& cursor)
{
  if (QVTKOpenGLNativeWidget* renderWidget = view->VTKWidget())
  {
    renderWidget->setDefaultCursor(cursor);
  }
}
