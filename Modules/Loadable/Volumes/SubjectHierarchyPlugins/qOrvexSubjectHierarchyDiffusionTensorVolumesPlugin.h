#ifndef qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin_h
#define qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin_h

#include "qOrvexVolumesSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

class qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate;

/// The subject-hierarchy plug-in "DiffusionTensorVolumes": owner of the items of diffusion tensor
/// volumes (0.7, over the Volumes plug-in's 0.5). Showing, hiding and the tool tip are the
/// Volumes plug-in's; the item menu offers the tractography seeding modules when they are loaded.
class Q_ORVEX_VOLUMES_SUBJECT_HIERARCHY_PLUGINS_EXPORT
  qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT
  Q_PROPERTY(QString roleForPlugin READ roleForPlugin)

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin() override;

  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "DTI volume".
  const QString roleForPlugin() const override;
  QIcon icon(vtkIdType itemID) override;
  /// The Volumes plug-in's eye icons (the default plug-in's without it).
  QIcon visibilityIcon(int visible) override;
  /// The Volumes plug-in's tool tip (the base tool tip without it).
  QString tooltip(vtkIdType itemID) const override;
  void setDisplayVisibility(vtkIdType itemID, int visible) override;
  int getDisplayVisibility(vtkIdType itemID) const override;
  QList<QAction*> itemContextMenuActions() const override;
  void showContextMenuActionsForItem(vtkIdType itemID) override;
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;
  bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                      vtkIdList* allItemsToShow) override;

public Q_SLOTS:
  void onTractographyLabelMapSeeding();
  void onTractographyInteractiveSeeding();

protected:
  QScopedPointer<qOrvexSubjectHierarchyDiffusionTensorVolumesPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
};

#endif
