/*
 * Keeps one counted scene reference behind a private pointer; storing a scene notifies nobody.
 */
#include "qOrvexObject.h"

#include "vtkKivoScene.h"

#include <vtkSmartPointer.h>

class qOrvexObjectPrivate
{
public:
  vtkSmartPointer<vtkKivoScene> KivoScene;
};

qOrvexObject::qOrvexObject()
  : ObjectPrivate(new qOrvexObjectPrivate)
{
}

qOrvexObject::~qOrvexObject() = default;

void qOrvexObject::setKivoScene(vtkKivoScene* scene)
{
  if (this->ObjectPrivate->KivoScene == scene)
  {
    return;
  }
  // The smart pointer references the new scene and releases the old; null just lets go.
  this->ObjectPrivate->KivoScene = scene;
}

vtkKivoScene* qOrvexObject::kivoScene() const
{
  return this->ObjectPrivate->KivoScene;
}
