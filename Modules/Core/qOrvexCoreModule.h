#ifndef qOrvexCoreModule_h
#define qOrvexCoreModule_h

#include "qOrvexModulesCoreExport.h"

#include "qOrvexAbstractModule.h"

class qOrvexCoreModulePrivate;

/// Base of the modules built into the application (registered by qOrvexCoreModuleFactory
/// rather than found as plug-in files). A core module needs no set-up beyond its base; title,
/// panel and logic stay with each module.
class Q_ORVEX_MODULES_CORE_EXPORT qOrvexCoreModule : public qOrvexAbstractModule
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModule Superclass;
  explicit qOrvexCoreModule(QObject* parent = nullptr);
  ~qOrvexCoreModule() override;

protected:
  /// Nothing.
  void setup() override;

private:
  // The module bases hold their own private parts under other names.
  QScopedPointer<qOrvexCoreModulePrivate> CoreModulePrivate;
  Q_DECLARE_PRIVATE_D(CoreModulePrivate, qOrvexCoreModule);
  Q_DISABLE_COPY(qOrvexCoreModule);
};

#endif
