#ifndef qOrvexModuleFactoryFilterModel_h
#define qOrvexModuleFactoryFilterModel_h

#include "qOrvexBaseQTGUIExport.h"

#include <QSortFilterProxyModel>
#include <QStringList>

class qOrvexModuleFactoryFilterModelPrivate;

/// The sort and filter proxy between a modules list's items (one per module, filled by
/// qOrvexModulesListView) and the view.
///
/// Rows are hidden by eight switches (all on by default: every row shows), by an ordered list of
/// shown module names (`showModules`, empty by default; its order is the display order) and by
/// the proxy's own text filter. Drops of module items insert their names into the shown list at
/// the item dropped on (the front when dropped on no item); only copy drops are accepted.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexModuleFactoryFilterModel : public QSortFilterProxyModel
{
  Q_OBJECT
  Q_PROPERTY(bool showToLoad READ showToLoad WRITE setShowToLoad)
  Q_PROPERTY(bool showToIgnore READ showToIgnore WRITE setShowToIgnore)
  Q_PROPERTY(bool showLoaded READ showLoaded WRITE setShowLoaded)
  Q_PROPERTY(bool showIgnored READ showIgnored WRITE setShowIgnored)
  Q_PROPERTY(bool showFailed READ showFailed WRITE setShowFailed)
  Q_PROPERTY(bool showBuiltIn READ showBuiltIn WRITE setShowBuiltIn)
  Q_PROPERTY(bool showTesting READ showTesting WRITE setShowTesting)
  Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden)
  Q_PROPERTY(
    QStringList showModules READ showModules WRITE setShowModules NOTIFY showModulesChanged)
  Q_PROPERTY(bool hideAllWhenShowModulesIsEmpty READ hideAllWhenShowModulesIsEmpty WRITE
               setHideAllWhenShowModulesIsEmpty)

public:
  typedef QSortFilterProxyModel Superclass;

  /// The data roles of the module items, all on column 0, besides the display, decoration,
  /// tool tip, foreground (load-state colour) and check-state (to load or to ignore) roles.
  enum ModuleRole
  {
    ModuleNameRole = Qt::UserRole,
    BuiltInRole = Qt::UserRole + 1,
    TestingRole = Qt::UserRole + 2,
    HiddenRole = Qt::UserRole + 3,
    TitleSearchRole = Qt::UserRole + 4,
    FullTextSearchRole = Qt::UserRole + 5,
    /// A LoadState; items without it pass the loaded and ignored switches.
    LoadStateRole = Qt::UserRole + 6
  };
  enum LoadState
  {
    Loaded,
    /// Skipped at registration.
    Ignored,
    /// Not loaded by a manager that loads modules.
    Failed,
    /// Known to a manager that does not load modules.
    NotLoaded
  };
  Q_ENUM(LoadState)

  explicit qOrvexModuleFactoryFilterModel(QObject* parent = nullptr);
  ~qOrvexModuleFactoryFilterModel() override;

  bool showToLoad() const;
  bool showToIgnore() const;
  bool showLoaded() const;
  bool showIgnored() const;
  bool showFailed() const;
  bool showBuiltIn() const;
  bool showTesting() const;
  bool showHidden() const;
  QStringList showModules() const;

  bool hideAllWhenShowModulesIsEmpty() const;
  /// Whether an empty shown list hides every row (default false). Turning it on or off while the
  /// list is empty applies at once.
  void setHideAllWhenShowModulesIsEmpty(bool hide);

  Qt::DropActions supportedDropActions() const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

public Q_SLOTS:
  void setShowToLoad(bool show);
  void setShowToIgnore(bool show);
  void setShowLoaded(bool show);
  void setShowIgnored(bool show);
  void setShowFailed(bool show);
  void setShowBuiltIn(bool show);
  void setShowTesting(bool show);
  void setShowHidden(bool show);
  /// Shows the modules whose names contain a listed name as a whole word (case-insensitive), in
  /// the list's order; an empty list shows every module unless `hideAllWhenShowModulesIsEmpty`.
  void setShowModules(const QStringList& modules);

Q_SIGNALS:
  void showModulesChanged(const QStringList& modules);

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  QScopedPointer<qOrvexModuleFactoryFilterModelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModuleFactoryFilterModel);
  Q_DISABLE_COPY(qOrvexModuleFactoryFilterModel);
};

#endif
