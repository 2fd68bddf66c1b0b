/*
 * Leaves the scene to the qOrvexObject base and adds the change signal, while logic lookups cache
 * nothing and go through the running application at each call.
 */
#include "qOrvexWidget.h"

#include "qOrvexApplication.h"

#include <vtkKivoAbstractLogic.h>
#include <vtkOrvexApplicationLogic.h>

//-----------------------------------------------------------------------------
qOrvexWidget::qOrvexWidget(QWidget* parent, Qt::WindowFlags flags)
  : QWidget(parent, flags)
{
}

//-----------------------------------------------------------------------------
qOrvexWidget::~qOrvexWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexWidget::setKivoScene(vtkKivoScene* scene)
{
  // Must be read before the base call, which replaces the held scene.
  vtkKivoScene* const oldScene = this->kivoScene();
  this->qOrvexObject::setKivoScene(scene);
  // Compares addresses only: setting scene A twice emits once, and going from A to null emits
  // null.
  if (scene != oldScene)
  {
    emit this->kivoSceneChanged(scene);
  }
}

//-----------------------------------------------------------------------------
vtkOrvexApplicationLogic* qOrvexWidget::appLogic() const
{
  // Panels serve the GUI application only.
  qOrvexApplication* application = qOrvexApplication::application();
  return application ? application->applicationLogic() : nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoAbstractLogic* qOrvexWidget::moduleLogic(const QString& moduleName) const
{
  vtkOrvexApplicationLogic* logic = this->appLogic();
  if (!logic)
  {
    return nullptr;
  }
  // The UTF-8 bytes are a temporary that lives only until this call returns.
  return logic->GetModuleLogic(moduleName.toUtf8().constData());
}

#include "moc_qOrvexWidget.cpp"
