#ifndef qOrvexCoreModuleFactory_h
#define qOrvexCoreModuleFactory_h

#include "qOrvexModulesCoreExport.h"

#include "ctkAbstractQObjectFactory.h"

#include <QScopedPointer>

class qOrvexAbstractCoreModule;
class qOrvexCoreModuleFactoryPrivate;

/// The factory of the modules compiled into the application. It knows its modules at compile
/// time instead of finding files: each is registered under its class name without the leading
/// "qOrvex" and the trailing "Module" ("EventBroker"), and instantiated with new and no parent.
/// The start-up registers it first with the module factory manager, which then owns it.
class Q_ORVEX_MODULES_CORE_EXPORT qOrvexCoreModuleFactory
  : public ctkAbstractQObjectFactory<qOrvexAbstractCoreModule>
{
public:
  typedef ctkAbstractQObjectFactory<qOrvexAbstractCoreModule> Superclass;
  qOrvexCoreModuleFactory();
  ~qOrvexCoreModuleFactory() override;

  /// Registers every core module; one that cannot be registered is left out, which the verbose
  /// factory reports.
  void registerItems() override;

  /// extractModuleName(\a objectName).
  QString objectNameToKey(const QString& objectName) override;

  /// \a className without a leading "qOrvex" and without a trailing "Module".
  static QString extractModuleName(const QString& className);

protected:
  QScopedPointer<qOrvexCoreModuleFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCoreModuleFactory);
  Q_DISABLE_COPY(qOrvexCoreModuleFactory);
};

#endif
