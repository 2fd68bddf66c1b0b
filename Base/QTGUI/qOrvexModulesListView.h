#ifndef qOrvexModulesListView_h
#define qOrvexModulesListView_h

#include "qOrvexBaseQTGUIExport.h"

#include <QListView>
#include <QStringList>

class QStandardItem;
class qOrvexAbstractModuleFactoryManager;
class qOrvexModuleFactoryFilterModel;
class qOrvexModulesListViewPrivate;

/// A list of every module a module factory manager knows of: registered modules, modules on its
/// to-ignore list and modules it skipped at registration, sorted by title.
///
/// Items show the module's title, icon and a rich-text tool tip, are coloured by load state
/// (ignored: disabled text colour; not loaded by a manager that loads: red) and carry the roles
/// of qOrvexModuleFactoryFilterModel, through which the view keeps its ordered list of shown
/// modules. With `checkBoxVisible` (default false; set it before binding the manager) each item
/// has a check box that is the module's place on the to-ignore list: unchecking a module ignores
/// the modules that depend on it, checking it takes its dependencies off the list. The host
/// chooses the view's drag-and-drop, selection and view modes.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexModulesListView : public QListView
{
  Q_OBJECT
  Q_PROPERTY(bool checkBoxVisible READ isCheckBoxVisible WRITE setCheckBoxVisible)
  Q_PROPERTY(QStringList modules READ modules)
  Q_PROPERTY(QStringList checkedModules READ checkedModules WRITE setCheckedModules NOTIFY
               checkedModulesChanged DESIGNABLE false)
  Q_PROPERTY(QStringList uncheckedModules READ uncheckedModules WRITE setUncheckedModules NOTIFY
               uncheckedModulesChanged DESIGNABLE false)

public:
  typedef QListView Superclass;
  explicit qOrvexModulesListView(QWidget* parent = nullptr);
  ~qOrvexModulesListView() override;

  Q_INVOKABLE qOrvexAbstractModuleFactoryManager* factoryManager() const;
  Q_INVOKABLE qOrvexModuleFactoryFilterModel* filterModel() const;

  bool isCheckBoxVisible() const;

  /// Registered, to-ignore and ignored module names of the manager, once each, sorted.
  QStringList modules() const;
  /// Names of the items (shown or not) whose check box is checked, in item order.
  QStringList checkedModules() const;
  QStringList uncheckedModules() const;

public Q_SLOTS:
  void setFactoryManager(qOrvexAbstractModuleFactoryManager* manager);
  void setCheckBoxVisible(bool show);
  /// Checks the listed modules and unchecks every other one.
  void setCheckedModules(const QStringList& moduleNames);
  /// Unchecks the listed modules and checks every other one.
  void setUncheckedModules(const QStringList& moduleNames);

  /// Takes the selected modules out of the shown list.
  void hideSelectedModules();
  void moveLeftSelectedModules();
  void moveRightSelectedModules();
  /// Moves each selected module of the shown list by \a offset places, one after the other in
  /// selection order.
  void moveSelectedModules(int offset);
  void scrollToSelectedModules();

Q_SIGNALS:
  void checkedModulesChanged(const QStringList& moduleNames);
  void uncheckedModulesChanged(const QStringList& moduleNames);

protected Q_SLOTS:
  void addModules(const QStringList& moduleNames);
  void addModule(const QString& moduleName);
  void updateModules();
  void updateModules(const QStringList& moduleNames);
  void updateModule(const QString& moduleName);
  void onItemChanged(QStandardItem* item);

protected:
  /// Delete and Backspace take the selected modules out of the shown list.
  void keyPressEvent(QKeyEvent* event) override;
  /// A palette change re-colours the items.
  void changeEvent(QEvent* event) override;

  QScopedPointer<qOrvexModulesListViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModulesListView);
  Q_DISABLE_COPY(qOrvexModulesListView);
};

#endif
