#ifndef qOrvexSubjectHierarchyExpandToDepthPlugin_h
#define qOrvexSubjectHierarchyExpandToDepthPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyExpandToDepthPluginPrivate;

/// Puts "Expand tree to level..." with the levels 1 to 4 into the scene menu; a level expands the
/// current tree view to that depth. Owns no items.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyExpandToDepthPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyExpandToDepthPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyExpandToDepthPlugin() override;

  QList<QAction*> sceneContextMenuActions() const override;
  /// Shown for the scene item only.
  void showContextMenuActionsForItem(vtkIdType itemID) override;

public Q_SLOTS:
  /// Expands the current tree view to the depth named by the sending level action.
  void expandToDepthFromContextMenu();

protected:
  QScopedPointer<qOrvexSubjectHierarchyExpandToDepthPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyExpandToDepthPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyExpandToDepthPlugin);
};

#endif
