#ifndef qOrvexVolumesModule_h
#define qOrvexVolumesModule_h

#include "qOrvexVolumesModuleExport.h"

#include "qOrvexLoadableModule.h"

class qOrvexVolumesModulePrivate;

/// The module "Volumes": it makes the Volumes logic, registers the "VolumeFile" reader and writer
/// with the IO manager and the subject-hierarchy plug-ins of scalar, label map and diffusion
/// tensor volumes with the plug-in handler. Its panel shows and converts the active volume and
/// edits its display and colour legend. Needs the modules "Colors" and "Units".
class Q_ORVEX_VOLUMES_MODULE_EXPORT qOrvexVolumesModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexVolumesModule(QObject* parent = nullptr);
  ~qOrvexVolumesModule() override;

  QString title() const override;
  QStringList categories() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList dependencies() const override;
  QStringList associatedNodeTypes() const override;
  QIcon icon() const override;

protected:
  void setup() override;
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;

  QScopedPointer<qOrvexVolumesModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexVolumesModule);
  Q_DISABLE_COPY(qOrvexVolumesModule);
};

#endif
