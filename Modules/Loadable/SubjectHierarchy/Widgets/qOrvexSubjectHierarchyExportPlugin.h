#ifndef qOrvexSubjectHierarchyExportPlugin_h
#define qOrvexSubjectHierarchyExportPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyExportPluginPrivate;

/// Offers "Export to file..." in the item and scene menus: opens the generic node export dialog
/// with the storable nodes of the item and of its branch, and for each of them the names of the
/// items that lead to it from the chosen item. Owns no items.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyExportPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyExportPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyExportPlugin() override;

  QList<QAction*> itemContextMenuActions() const override;
  /// The item actions: the scene item exports the whole hierarchy.
  QList<QAction*> sceneContextMenuActions() const override;
  /// Shown for an item with a storable data node or with children, unless it is inside a
  /// virtual branch.
  void showContextMenuActionsForItem(vtkIdType itemID) override;

protected Q_SLOTS:
  void exportItems();

protected:
  QScopedPointer<qOrvexSubjectHierarchyExportPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyExportPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyExportPlugin);
};

#endif
