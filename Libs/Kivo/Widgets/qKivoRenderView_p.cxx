/*
 * Switches a view's rendering on and off with the state of its scene, and offers helpers that
 * render views share for displayable managers and cursors. The gate starts with rendering off,
 * listens to the start and end of the scene's batch processing, and lets the view render only
 * while a scene is set that is not in a batch. The helpers keep no state and work on the group or
 * view passed in.
 */
#include "qKivoRenderView_p.h"

#include <ctkVTKAbstractView.h>

#include <QCursor>
#include <QString>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCollection.h>
#include <vtkKivoAbstractDisplayableManager.h>
#include <vtkKivoDisplayableManagerGroup.h>
#include <vtkKivoScene.h>

//----------------------------------------------------------------------------
qKivoRenderViewSceneGate::qKivoRenderViewSceneGate(ctkVTKAbstractView* view)
  : View(view)
{
  // Nothing may be drawn before setScene() brings a scene. The view is used right here, so it must
  // not be null.
  this->View->setRenderEnabled(false);
}

//----------------------------------------------------------------------------
qKivoRenderViewSceneGate::~qKivoRenderViewSceneGate()
{
  this->qvtkDisconnectAll();
}

//----------------------------------------------------------------------------
void qKivoRenderViewSceneGate::setScene(vtkKivoScene* scene)
{
  if (scene == this->Scene)
  {
    return;
  }
  // Both reconnects need the old scene to drop its events, so the member is replaced after them.
  this->qvtkReconnect(this->Scene, scene, vtkKivoScene::StartBatchProcessEvent,
                      SLOT(onStartBatch()));
  this->qvtkReconnect(this->Scene, scene, vtkKivoScene::EndBatchProcessEvent, SLOT(onEndBatch()));
  this->Scene = scene;
  // The state is read here because a scene may arrive in the middle of a batch, whose start event
  // has already passed. Rendering then stays off until the end event; with a null scene it stays
  // off altogether.
  this->View->setRenderEnabled(scene && !scene->IsBatchProcessing());
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoRenderViewSceneGate::scene() const
{
  return this->Scene;
}

//----------------------------------------------------------------------------
void qKivoRenderViewSceneGate::onStartBatch()
{
  this->View->setRenderEnabled(false);
}

//----------------------------------------------------------------------------
void qKivoRenderViewSceneGate::onEndBatch()
{
  this->View->setRenderEnabled(true);
}

//----------------------------------------------------------------------------
void qKivoRenderView::addDisplayableManager(vtkKivoDisplayableManagerGroup* group,
                                            const QString& className)
{
  vtkKivoAbstractDisplayableManager* manager =
    vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(className.toUtf8().constData());
  // A class name that yields no manager is passed over silently, and the group stays as it was.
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
  // The managers are appended in the group's order, and items already in the collection stay. The
  // collection takes its own reference to each.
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
  // The render widget lies inside the view and has a cursor of its own, so the view's cursor alone
  // would not show over the rendered area.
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
    // The arrow is set explicitly, so the render widget does not take up a cursor from a parent.
    renderWidget->setCursor(QCursor(Qt::ArrowCursor));
  }
}

//----------------------------------------------------------------------------
void qKivoRenderView::setDefaultViewCursor(ctkVTKAbstractView* view, const QCursor& cursor)
{
  if (QVTKOpenGLNativeWidget* renderWidget = view->VTKWidget())
  {
    // This sets the cursor shown when VTK asks for its default one, so it also applies after an
    // interaction has changed the cursor for a while.
    renderWidget->setDefaultCursor(cursor);
  }
}

#include "moc_qKivoRenderView_p.cpp"
