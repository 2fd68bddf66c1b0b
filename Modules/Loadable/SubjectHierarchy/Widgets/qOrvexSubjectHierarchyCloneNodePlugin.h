#ifndef qOrvexSubjectHierarchyCloneNodePlugin_h
#define qOrvexSubjectHierarchyCloneNodePlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyCloneNodePluginPrivate;

/// Offers "Clone" in the item menu: duplicates the current item with its data node, display and
/// storage options. Owns no items.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyCloneNodePlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyCloneNodePlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyCloneNodePlugin() override;

  QList<QAction*> itemContextMenuActions() const override;
  /// Shown for items other than the scene item that are not inside a virtual branch.
  void showContextMenuActionsForItem(vtkIdType itemID) override;

  /// The postfix the names of clones carry.
  Q_INVOKABLE static QString getCloneNodeNamePostfix();

protected Q_SLOTS:
  void cloneCurrentItem();

protected:
  QScopedPointer<qOrvexSubjectHierarchyCloneNodePluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyCloneNodePlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyCloneNodePlugin);
};

#endif
