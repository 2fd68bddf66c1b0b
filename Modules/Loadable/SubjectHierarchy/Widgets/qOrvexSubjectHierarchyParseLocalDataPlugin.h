#ifndef qOrvexSubjectHierarchyParseLocalDataPlugin_h
#define qOrvexSubjectHierarchyParseLocalDataPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyParseLocalDataPluginPrivate;

/// Offers "Create hierarchy from loaded directory structure" in the scene menu: rebuilds, as
/// folders, the directories in which the top-level loaded data were stored, below the
/// directories all of them share. Owns no items.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyParseLocalDataPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyParseLocalDataPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyParseLocalDataPlugin() override;

  QList<QAction*> sceneContextMenuActions() const override;
  /// Shown for the scene item when some plug-in could add one of the loaded storable nodes.
  void showContextMenuActionsForItem(vtkIdType itemID) override;

public Q_SLOTS:
  /// Moves each top-level item of a node stored in one file into folders named after the
  /// directories of its file below the shared ones, reusing folders of the same name.
  void createHierarchyFromLoadedDirectoryStructure();

protected:
  QScopedPointer<qOrvexSubjectHierarchyParseLocalDataPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyParseLocalDataPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyParseLocalDataPlugin);
};

#endif
