#ifndef qOrvexUnitsModule_h
#define qOrvexUnitsModule_h

#include "qOrvexUnitsModuleExport.h"

#include "qOrvexLoadableModule.h"

class qOrvexUnitsModulePrivate;

/// The hidden module "Units": its logic keeps the display units of the application scene, and
/// in the GUI application its only visible part is the "Units" page of the settings dialog.
class Q_ORVEX_UNITS_MODULE_EXPORT qOrvexUnitsModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexUnitsModule(QObject* parent = nullptr);
  ~qOrvexUnitsModule() override;

  QString title() const override;
  QStringList categories() const override;
  bool isHidden() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList dependencies() const override;
  QIcon icon() const override;

protected:
  /// In the GUI application, with a units logic: adds the "Units" settings page.
  void setup() override;
  /// None: the module has no panel.
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;

protected:
  QScopedPointer<qOrvexUnitsModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexUnitsModule);
  Q_DISABLE_COPY(qOrvexUnitsModule);
};

#endif
