#ifndef qOrvexSubjectHierarchyOpacityPlugin_h
#define qOrvexSubjectHierarchyOpacityPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyOpacityPluginPrivate;

/// Offers an opacity slider for one item in the visibility menu. Owns no items.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyOpacityPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyOpacityPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyOpacityPlugin() override;

  QList<QAction*> visibilityContextMenuActions() const override;
  /// Shows "Opacity", its slider set (without writing) to the item's opacity, for an item with a
  /// display node that is not a scalar volume.
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;

protected Q_SLOTS:
  void setOpacityForCurrentItem(double opacity);

protected:
  QScopedPointer<qOrvexSubjectHierarchyOpacityPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyOpacityPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyOpacityPlugin);
};

#endif
