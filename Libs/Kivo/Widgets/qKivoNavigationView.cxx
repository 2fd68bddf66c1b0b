/*
 * Keeps a thumbnail in step with a scene and a view node, both watched through weak pointers.
 * Scene events lead to updateFromKivoScene(), which refreshes the bounds outside batches; changes
 * of the view node lead to updateFromKivoViewNode(), which copies its background colour. The two
 * setters swap the observers and then bring the thumbnail up to date themselves.
 */
#include "qKivoNavigationView.h"

#include <QColor>

#include <vtkCommand.h>
#include <vtkKivoScene.h>
#include <vtkKivoViewNode.h>
#include <vtkWeakPointer.h>

namespace
{
QColor opaqueColor(const double* rgb)
{
  // Needs three values from 0 to 1; 1, 0, 0 gives opaque red.
  return QColor::fromRgbF(rgb[0], rgb[1], rgb[2], 1.0);
}
} // namespace

//----------------------------------------------------------------------------
class qKivoNavigationViewPrivate
{
public:
  /// Not kept alive; weak so that a deleted scene is never touched again.
  vtkWeakPointer<vtkKivoScene> Scene;
  vtkWeakPointer<vtkKivoViewNode> ViewNode;
};

//----------------------------------------------------------------------------
qKivoNavigationView::qKivoNavigationView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoNavigationViewPrivate)
{
  this->setBackgroundColor(opaqueColor(vtkKivoViewNode::defaultBackgroundColor()));
}

//----------------------------------------------------------------------------
qKivoNavigationView::~qKivoNavigationView() = default;

//----------------------------------------------------------------------------
void qKivoNavigationView::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoNavigationView);
  if (newScene == d->Scene)
  {
    return;
  }
  // The old scene is taken from d->Scene to drop its observers, so this loop has to run before the
  // assignment below.
  for (unsigned long event : { vtkKivoScene::NodeAddedEvent, vtkKivoScene::NodeRemovedEvent,
                               vtkKivoScene::EndBatchProcessEvent })
  {
    this->qvtkReconnect(d->Scene, newScene, event, SLOT(updateFromKivoScene()));
  }
  d->Scene = newScene;
  if (!d->ViewNode || d->ViewNode->GetScene() != newScene)
  {
    this->setKivoViewNode(nullptr);
  }
  // During a batch the refresh is left to EndBatchProcessEvent, connected above.
  if (newScene && !newScene->IsBatchProcessing())
  {
    this->updateBounds();
  }
}

//----------------------------------------------------------------------------
void qKivoNavigationView::setKivoViewNode(vtkKivoViewNode* newViewNode)
{
  Q_D(qKivoNavigationView);
  // A new view that is given null also returns here and so stays enabled.
  if (newViewNode == d->ViewNode)
  {
    return;
  }
  this->qvtkReconnect(d->ViewNode, newViewNode, vtkCommand::ModifiedEvent,
                      SLOT(updateFromKivoViewNode()));
  d->ViewNode = newViewNode;
  // Applies the colour at once instead of at the node's next modification.
  this->updateFromKivoViewNode();
  this->setEnabled(newViewNode != nullptr);
}

//----------------------------------------------------------------------------
vtkKivoViewNode* qKivoNavigationView::kivoViewNode()
{
  Q_D(qKivoNavigationView);
  return d->ViewNode;
}

//----------------------------------------------------------------------------
void qKivoNavigationView::updateFromKivoViewNode()
{
  Q_D(qKivoNavigationView);
  if (d->ViewNode)
  {
    this->setBackgroundColor(opaqueColor(d->ViewNode->GetBackgroundColor()));
  }
}

//----------------------------------------------------------------------------
void qKivoNavigationView::updateFromKivoScene()
{
  Q_D(qKivoNavigationView);
  if (d->Scene && !d->Scene->IsBatchProcessing())
  {
    this->updateBounds();
  }
}

#include "moc_qKivoNavigationView.cpp"
