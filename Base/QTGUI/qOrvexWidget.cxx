#include "qOrvexWidget.h"

#include "qOrvexCoreApplication.h"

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
  vtkKivoScene* const oldScene = this->kivoScene();
  this->qOrvexObject::setKivoScene(scene);
  if (scene != oldScene)
  {
    emit this->kivoSceneChanged(scene);
  }
}

//-----------------------------------------------------------------------------
vtkOrvexApplicationLogic* qOrvexWidget::appLogic() const
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  // Panels serve the GUI application only. Its class is tested by name: it is built on top of
  // this widget library.
  if (!application || !application->inherits("qOrvexApplication"))
  {
    return nullptr;
  }
  return application->applicationLogic();
}

//-----------------------------------------------------------------------------
vtkKivoAbstractLogic* qOrvexWidget::moduleLogic(const QString& moduleName) const
{
  vtkOrvexApplicationLogic* logic = this->appLogic();
  if (!logic)
  {
    return nullptr;
  }
  return logic->GetModuleLogic(moduleName.toUtf8().constData());
}

#include "moc_qOrvexWidget.cpp"
