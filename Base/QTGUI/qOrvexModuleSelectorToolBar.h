#ifndef qOrvexModuleSelectorToolBar_h
#define qOrvexModuleSelectorToolBar_h

#include "qOrvexBaseQTGUIExport.h"

#include <QToolBar>

class ctkMenuComboBox;
class qOrvexModuleManager;
class qOrvexModuleSelectorToolBarPrivate;
class qOrvexModulesMenu;

/// The tool bar through which the user chooses the current module: a drop-down of the modules
/// menu, the module finder (Ctrl+F), a menu of the recently used modules and Previous/Next
/// buttons (Ctrl+Left, Ctrl+Right) that walk the history like a browser's.
///
/// However a module is chosen, `moduleSelected` carries its name (empty: no module). The
/// history menus list the modules' own actions, at most eight each.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexModuleSelectorToolBar : public QToolBar
{
  Q_OBJECT
  Q_PROPERTY(QString selectedModule READ selectedModule WRITE selectModule)

public:
  typedef QToolBar Superclass;
  qOrvexModuleSelectorToolBar(const QString& title, QWidget* parent = nullptr);
  explicit qOrvexModuleSelectorToolBar(QWidget* parent = nullptr);
  ~qOrvexModuleSelectorToolBar() override;

  Q_INVOKABLE qOrvexModulesMenu* modulesMenu() const;
  Q_INVOKABLE ctkMenuComboBox* modulesMenuComboBox() const;

  /// The modules menu's current module.
  QString selectedModule() const;

public Q_SLOTS:
  /// Binds \a manager (not owned) to the modules menu and the finder; null unbinds them.
  void setModuleManager(qOrvexModuleManager* manager);
  void selectModule(const QString& moduleName);
  void selectNextModule();
  void selectPreviousModule();
  /// Runs the module finder and selects the module it was accepted with.
  void showModuleFinder();

Q_SIGNALS:
  void moduleSelected(const QString& name);

protected Q_SLOTS:
  void moduleRemoved(const QString& name);
  void onModuleSelected(const QString& name);
  void actionSelected(QAction* action);

protected:
  QScopedPointer<qOrvexModuleSelectorToolBarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModuleSelectorToolBar);
  Q_DISABLE_COPY(qOrvexModuleSelectorToolBar);
};

#endif
