#ifndef qOrvexSubjectHierarchyVisibilityPlugin_h
#define qOrvexSubjectHierarchyVisibilityPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyVisibilityPluginPrivate;

/// Offers 2D and 3D visibility switches for a whole branch in the visibility menu, and a command
/// that makes the branch visible in every view again. Owns no items.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyVisibilityPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyVisibilityPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyVisibilityPlugin() override;

  QList<QAction*> visibilityContextMenuActions() const override;
  /// Checks the switches from the branch's displayable nodes (scalar volumes aside), creating
  /// default display nodes for those without one.
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;

protected Q_SLOTS:
  void toggleCurrentItemVisibility2D(bool on);
  void toggleCurrentItemVisibility3D(bool on);
  void showInAllViews();

protected:
  QScopedPointer<qOrvexSubjectHierarchyVisibilityPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyVisibilityPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyVisibilityPlugin);
};

#endif
