/*
 * Resolves module names to modules for panels that show them. The by-name add and remove ask the
 * stored manager for the module and pass it to the pointer overloads, which derived panels
 * implement. Both rest on setModuleManager() having been called: until then, or once the manager
 * is destroyed, the lookup gives null and they return without effect.
 */
#include "qOrvexAbstractModulePanel.h"

#include "qOrvexModuleManager.h"

#include <QPointer>

class qOrvexAbstractModulePanelPrivate
{
public:
  /// Guarded: the manager belongs to the application, which may drop it first.
  QPointer<qOrvexModuleManager> ModuleManager;

  /// The manager's module of \a moduleName; null without manager or module.
  qOrvexAbstractCoreModule* module(const QString& moduleName) const
  {
    return this->ModuleManager ? this->ModuleManager->module(moduleName) : nullptr;
  }
};

//-----------------------------------------------------------------------------
qOrvexAbstractModulePanel::qOrvexAbstractModulePanel(QWidget* parent, Qt::WindowFlags flags)
  : Superclass(parent, flags)
  , d_ptr(new qOrvexAbstractModulePanelPrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexAbstractModulePanel::~qOrvexAbstractModulePanel() = default;

//-----------------------------------------------------------------------------
void qOrvexAbstractModulePanel::setModuleManager(qOrvexModuleManager* moduleManager)
{
  Q_D(qOrvexAbstractModulePanel);
  // Replaces the manager without touching the modules already shown.
  d->ModuleManager = moduleManager;
}

//-----------------------------------------------------------------------------
qOrvexModuleManager* qOrvexAbstractModulePanel::moduleManager() const
{
  Q_D(const qOrvexAbstractModulePanel);
  // Null as well after the manager was destroyed, since the guarded pointer clears itself.
  return d->ModuleManager;
}

//-----------------------------------------------------------------------------
void qOrvexAbstractModulePanel::addModule(const QString& moduleName)
{
  Q_D(qOrvexAbstractModulePanel);
  if (qOrvexAbstractCoreModule* module = d->module(moduleName))
  {
    // The pointer argument selects the pure virtual overload, so this does not call itself.
    this->addModule(module);
  }
}

//-----------------------------------------------------------------------------
void qOrvexAbstractModulePanel::removeModule(const QString& moduleName)
{
  Q_D(qOrvexAbstractModulePanel);
  if (qOrvexAbstractCoreModule* module = d->module(moduleName))
  {
    this->removeModule(module);
  }
}

#include "moc_qOrvexAbstractModulePanel.cpp"
