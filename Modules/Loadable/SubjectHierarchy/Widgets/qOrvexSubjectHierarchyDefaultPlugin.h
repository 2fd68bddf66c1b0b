#ifndef qOrvexSubjectHierarchyDefaultPlugin_h
#define qOrvexSubjectHierarchyDefaultPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyDefaultPluginPrivate;

/// The owner of last resort, named "Default": the plug-in handler creates it and elects it for
/// every item no registered plug-in claims. It gives such items the unknown-item icon and the
/// role "Unknown", supplies the generic eye icons other plug-ins borrow, and shows or hides the
/// current item and its descendants through each item's own owner.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyDefaultPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyDefaultPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyDefaultPlugin() override;

  /// The eye icons for visible, hidden and partially visible items; empty until set (the
  /// hierarchy item model sets its own).
  void setDefaultVisibilityIcons(QIcon visibleIcon, QIcon hiddenIcon, QIcon partiallyVisibleIcon);

  /// 0.0 for every item: the handler elects this plug-in only when no other claims the item.
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Unknown".
  Q_INVOKABLE const QString roleForPlugin() const override;
  const QString helpText() const override;
  QIcon icon(vtkIdType itemID) override;
  QIcon visibilityIcon(int visible) override;
  /// None: "Show all children" and "Hide all children" are reached through the slots only.
  QList<QAction*> visibilityContextMenuActions() const override;
  /// Shows both actions when the item has children, else hides them.
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;

public Q_SLOTS:
  /// Hides the current item when its owner reports it visible or partially visible, else shows it.
  void toggleVisibility();
  /// Shows or hides every descendant of the current item through its owner, stopping at the
  /// first descendant that has none.
  void showAllChildren();
  void hideAllChildren();

protected:
  void setAllChildrenVisibility(const char* caller, int visible);

  QScopedPointer<qOrvexSubjectHierarchyDefaultPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyDefaultPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyDefaultPlugin);
};

#endif
