/*
 * Remembers one scene for a collapsible section and signals each change of it, so that connected
 * widgets can follow along.
 */
#include "qKivoCollapsibleButton.h"

#include <vtkKivoScene.h>
#include <vtkSmartPointer.h>

class qKivoCollapsibleButtonPrivate
{
public:
  vtkSmartPointer<vtkKivoScene> Scene;
};

//----------------------------------------------------------------------------
qKivoCollapsibleButton::qKivoCollapsibleButton(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoCollapsibleButtonPrivate)
{
}

//----------------------------------------------------------------------------
qKivoCollapsibleButton::~qKivoCollapsibleButton() = default;

//----------------------------------------------------------------------------
vtkKivoScene* qKivoCollapsibleButton::kivoScene() const
{
  Q_D(const qKivoCollapsibleButton);
  return d->Scene;
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButton::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoCollapsibleButton);
  // Stopping here for an unchanged scene also ends signal loops between objects that set each
  // other's scene.
  if (scene == d->Scene)
  {
    return;
  }
  // Stored before the signal goes out, so a slot that calls kivoScene() already gets the new
  // scene.
  d->Scene = scene;
  emit this->kivoSceneChanged(scene);
}

#include "moc_qKivoCollapsibleButton.cpp"
