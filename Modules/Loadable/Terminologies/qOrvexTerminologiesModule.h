#ifndef qOrvexTerminologiesModule_h
#define qOrvexTerminologiesModule_h

#include "qOrvexTerminologiesModuleExport.h"

#include "qOrvexLoadableModule.h"

class qOrvexTerminologiesModulePrivate;

/// The module "Terminologies": it makes the terminologies logic (found by the terminology
/// widgets under the module's name), keeps the contexts the user loads in "Terminologies" beside
/// the user settings file, registers the "TerminologyFile" reader and shows the terminology
/// navigator in its panel.
class Q_ORVEX_TERMINOLOGIES_MODULE_EXPORT qOrvexTerminologiesModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexTerminologiesModule(QObject* parent = nullptr);
  ~qOrvexTerminologiesModule() override;

  QString title() const override;
  QStringList categories() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList dependencies() const override;

protected:
  /// Registers the reader with the application's IO manager; nothing without an application.
  void setup() override;
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  /// The logic, its user contexts folder set when a core application gives the settings file.
  vtkKivoAbstractLogic* createLogic() override;

  QScopedPointer<qOrvexTerminologiesModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexTerminologiesModule);
  Q_DISABLE_COPY(qOrvexTerminologiesModule);
};

#endif
