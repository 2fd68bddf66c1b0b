#ifndef qOrvexEventBrokerModule_h
#define qOrvexEventBrokerModule_h

#include "qOrvexModulesCoreExport.h"

#include "qOrvexCoreModule.h"

class qOrvexEventBrokerModulePrivate;

/// Developer tool listing the observations the scene library's event broker holds, with the
/// time their callbacks took, and printing the state of an observed object. No logic.
class Q_ORVEX_MODULES_CORE_EXPORT qOrvexEventBrokerModule : public qOrvexCoreModule
{
  Q_OBJECT

public:
  typedef qOrvexCoreModule Superclass;
  explicit qOrvexEventBrokerModule(QObject* parent = nullptr);
  ~qOrvexEventBrokerModule() override;

  QString title() const override;
  QStringList categories() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;

protected:
  /// A new qOrvexEventBrokerModuleWidget without parent.
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  /// None.
  vtkKivoAbstractLogic* createLogic() override;

private:
  QScopedPointer<qOrvexEventBrokerModulePrivate> EventBrokerModulePrivate;
  Q_DECLARE_PRIVATE_D(EventBrokerModulePrivate, qOrvexEventBrokerModule);
  Q_DISABLE_COPY(qOrvexEventBrokerModule);
};

#endif
