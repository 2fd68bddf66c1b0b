#ifndef qOrvexModulesMenu_h
#define qOrvexModulesMenu_h

#include "qOrvexBaseQTGUIExport.h"

#include <QMenu>
#include <QStringList>

class qOrvexAbstractCoreModule;
class qOrvexModuleManager;
class qOrvexModulesMenuPrivate;

/// The loaded modules by category. Each category is a dotted path ("A.B" is sub-category B of
/// A) and a module's action is listed in the sub-menu of each of its categories; a module with
/// an empty category is listed at the top, above the first of two separators.
///
/// Within a menu, modules come before categories, ordered by index, then title; at the top,
/// categories follow the second separator in the order of `topLevelCategoryOrder`, then
/// alphabetically, and categories of modules that are not built in sit between the separators.
/// The menu follows the bound module manager and emits `currentModuleChanged` whenever another
/// module (or none) becomes current. Hidden modules (unless `showHiddenModules`) and testing
/// modules (unless in developer mode) are not listed. With `duplicateActions` the menu lists
/// copies of the modules' actions. The flags and the order apply to modules added afterwards;
/// binding the manager again rebuilds the menu.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexModulesMenu : public QMenu
{
  Q_OBJECT
  Q_PROPERTY(
    QString currentModule READ currentModule WRITE setCurrentModule NOTIFY currentModuleChanged)
  Q_PROPERTY(bool duplicateActions READ duplicateActions WRITE setDuplicateActions)
  Q_PROPERTY(bool showHiddenModules READ showHiddenModules WRITE setShowHiddenModules)
  Q_PROPERTY(
    QStringList topLevelCategoryOrder READ topLevelCategoryOrder WRITE setTopLevelCategoryOrder)

public:
  typedef QMenu Superclass;
  qOrvexModulesMenu(const QString& title, QWidget* parent = nullptr);
  explicit qOrvexModulesMenu(QWidget* parent = nullptr);
  ~qOrvexModulesMenu() override;

  /// The module action (or its copy) of \a moduleName; null when the menu lists none.
  Q_INVOKABLE QAction* moduleAction(const QString& moduleName) const;
  /// Takes the category sub-menu of the dotted path out of its parent menu; false when the path
  /// does not lead to a category.
  Q_INVOKABLE bool removeCategory(const QString& categoryName);

  /// Empty when no module is current.
  QString currentModule() const;

  bool duplicateActions() const;
  void setDuplicateActions(bool duplicate);
  bool showHiddenModules() const;
  void setShowHiddenModules(bool show);
  QStringList topLevelCategoryOrder() const;
  void setTopLevelCategoryOrder(const QStringList& categories);

  /// Binds \a manager (not owned; null unbinds) and rebuilds the menu from its loaded modules.
  void setModuleManager(qOrvexModuleManager* manager);
  qOrvexModuleManager* moduleManager() const;

  void addModules(const QStringList& moduleNames);

public Q_SLOTS:
  void addModule(const QString& moduleName);
  void addModule(qOrvexAbstractCoreModule* module);
  bool removeModule(const QString& moduleName);
  bool removeModule(qOrvexAbstractCoreModule* module);

  /// Makes the module of \a name current; an empty name leaves no module current. A module not
  /// listed yet is remembered and becomes current when it is added.
  void setCurrentModule(const QString& name);
  void setCurrentModuleByTitle(const QString& title);

Q_SIGNALS:
  void currentModuleChanged(const QString& name);

protected Q_SLOTS:
  void onActionTriggered();
  void actionSelected(QAction* action);

protected:
  QScopedPointer<qOrvexModulesMenuPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModulesMenu);
  Q_DISABLE_COPY(qOrvexModulesMenu);
};

#endif
