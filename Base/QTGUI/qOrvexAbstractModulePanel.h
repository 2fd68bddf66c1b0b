#ifndef qOrvexAbstractModulePanel_h
#define qOrvexAbstractModulePanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexWidget.h"

class qOrvexAbstractCoreModule;
class qOrvexAbstractModulePanelPrivate;
class qOrvexModuleManager;

/// A host of module panels that takes its modules from a module manager.
///
/// Concrete hosts implement how a module is shown and taken away and announce it with
/// `moduleAdded` and `moduleRemoved`. The by-name forms look the module up in the module
/// manager, which must be set first; without a manager, or for a name the manager does not
/// hold, they do nothing. The manager is not owned.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexAbstractModulePanel : public qOrvexWidget
{
  Q_OBJECT

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexAbstractModulePanel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~qOrvexAbstractModulePanel() override;

  Q_INVOKABLE void setModuleManager(qOrvexModuleManager* moduleManager);
  Q_INVOKABLE qOrvexModuleManager* moduleManager() const;

  void addModule(const QString& moduleName);
  void removeModule(const QString& moduleName);

  virtual void removeAllModules() = 0;
  virtual void addModule(qOrvexAbstractCoreModule* module) = 0;
  virtual void removeModule(qOrvexAbstractCoreModule* module) = 0;

Q_SIGNALS:
  void moduleAdded(const QString& moduleName);
  void moduleRemoved(const QString& moduleName);

protected:
  QScopedPointer<qOrvexAbstractModulePanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAbstractModulePanel);
  Q_DISABLE_COPY(qOrvexAbstractModulePanel);
};

#endif
