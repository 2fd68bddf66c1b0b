#ifndef qOrvexSubjectHierarchyVolumesPlugin_h
#define qOrvexSubjectHierarchyVolumesPlugin_h

#include "qOrvexVolumesSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QSet>

class qOrvexSubjectHierarchyVolumesPluginPrivate;
class qKivoSliceWidget;
class vtkKivoScalarVolumeNode;
class vtkKivoSliceCompositeNode;

/// The subject-hierarchy plug-in "Volumes": owner of the items of scalar volumes (0.5; label maps
/// and tensor volumes are taken by their own plug-ins). It shows volumes in the background,
/// foreground or label layer of every slice view or of one view, keeps every volume's eye icon
/// in step with what the slice views show, and offers window/level presets and the colour legend
/// in the slice views' context menu.
///
/// Layer masks: 4 background, 2 foreground, 1 label (7 all). The settings
/// "SubjectHierarchy/ResetFieldOfViewOnShowVolume" and
/// "SubjectHierarchy/ResetViewOrientationOnShowVolume" (both true when absent) decide whether
/// showing a volume resets the slice views.
class Q_ORVEX_VOLUMES_SUBJECT_HIERARCHY_PLUGINS_EXPORT qOrvexSubjectHierarchyVolumesPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT
  Q_PROPERTY(QString roleForPlugin READ roleForPlugin)

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchyVolumesPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyVolumesPlugin() override;

  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Scalar volume".
  const QString roleForPlugin() const override;
  QIcon icon(vtkIdType itemID) override;
  QIcon visibilityIcon(int visible) override;
  /// The base tool tip followed by the dimensions and spacing, or " Empty volume".
  QString tooltip(vtkIdType itemID) const override;
  void setDisplayVisibility(vtkIdType itemID, int visible) override;
  /// 1 when a slice view shows the volume in any layer or another display node of it (volume
  /// rendering, colour legend) is visible; 0 otherwise; -1 for items that are no volumes.
  int getDisplayVisibility(vtkIdType itemID) const override;
  QList<QAction*> visibilityContextMenuActions() const override;
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;
  QList<QAction*> viewContextMenuActions() const override;
  void showViewContextMenuActionsForItem(vtkIdType itemID, QVariantMap eventData) override;
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;
  /// Slice views: the volumes of \a allItemsToShow fill the layers (first scalar volume
  /// background, second foreground at opacity 0.5, first label map label). 3D views: the
  /// "VolumeRendering" plug-in's business.
  bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                      vtkIdList* allItemsToShow) override;

  /// Puts the volume into the layers of \a layer (the first of background, foreground, label
  /// it names) of every slice view.
  void showVolumeInAllViews(vtkKivoScalarVolumeNode* node, int layer = 4);
  /// Removes the volume from every layer of every slice view and hides its other display nodes.
  void hideVolumeFromAllViews(vtkKivoScalarVolumeNode* node);
  /// The items of the volumes that slice views show in the layers of \a layers.
  void collectShownVolumes(QSet<vtkIdType>& shownVolumeItemIDs, int layers = 7) const;

public Q_SLOTS:
  void showVolumesInBranch();
  void showVolumeInForeground();
  void onLayoutChanged(int layout);
  void onLayoutChanged();
  void onSliceCompositeNodeModified();
  void toggleResetFieldOfViewOnShowAction(bool checked);
  void toggleResetViewOrientationOnShowAction(bool checked);
  void setVolumePreset(const QString& presetId);
  void toggleVisibilityForCurrentItem(bool on);

protected:
  QScopedPointer<qOrvexSubjectHierarchyVolumesPluginPrivate> d_ptr;

private:
  qKivoSliceWidget* sliceWidgetForSliceCompositeNode(vtkKivoSliceCompositeNode* compositeNode);

  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyVolumesPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyVolumesPlugin);
};

#endif
