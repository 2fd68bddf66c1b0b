#ifndef qOrvexCamerasModule_h
#define qOrvexCamerasModule_h

#include "qOrvexCamerasModuleExport.h"

#include "qOrvexLoadableModule.h"

class qOrvexCamerasModulePrivate;

/// The module "Cameras": picks a 3D view and the camera that drives it. A camera belongs to the
/// view whose layout name it carries; the cameras logic finds a view's active camera.
class Q_ORVEX_CAMERAS_MODULE_EXPORT qOrvexCamerasModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexCamerasModule(QObject* parent = nullptr);
  ~qOrvexCamerasModule() override;

  QString title() const override;
  QStringList categories() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList associatedNodeTypes() const override;
  QIcon icon() const override;

protected:
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;

  QScopedPointer<qOrvexCamerasModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCamerasModule);
  Q_DISABLE_COPY(qOrvexCamerasModule);
};

#endif
