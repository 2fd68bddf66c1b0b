#ifndef qOrvexSubjectHierarchyLabelMapsPlugin_h
#define qOrvexSubjectHierarchyLabelMapsPlugin_h

#include "qOrvexVolumesSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

class qOrvexSubjectHierarchyLabelMapsPluginPrivate;
class vtkKivoLabelMapVolumeNode;

/// The subject-hierarchy plug-in "LabelMaps": owner of the items of label map volumes (0.7, over
/// the Volumes plug-in's 0.5). Showing and hiding go through the Volumes plug-in, into the label
/// layer of the slice views; the visibility menu switches the label outlines of every slice view.
class Q_ORVEX_VOLUMES_SUBJECT_HIERARCHY_PLUGINS_EXPORT qOrvexSubjectHierarchyLabelMapsPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT
  Q_PROPERTY(QString roleForPlugin READ roleForPlugin)

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchyLabelMapsPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyLabelMapsPlugin() override;

  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Label map volume".
  const QString roleForPlugin() const override;
  QIcon icon(vtkIdType itemID) override;
  /// The Volumes plug-in's eye icons (the default plug-in's without it).
  QIcon visibilityIcon(int visible) override;
  /// The Volumes plug-in's tool tip (the base tool tip without it).
  QString tooltip(vtkIdType itemID) const override;
  void setDisplayVisibility(vtkIdType itemID, int visible) override;
  /// 1 when any layer of any slice view shows the label map, 0 when none does, -1 for items of
  /// other nodes.
  int getDisplayVisibility(vtkIdType itemID) const override;
  QList<QAction*> visibilityContextMenuActions() const override;
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;
  bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                      vtkIdList* allItemsToShow) override;

  /// Puts the label map into the label layer of every slice view.
  void showLabelMapInAllViews(vtkKivoLabelMapVolumeNode* node);

public Q_SLOTS:
  /// Label outlines on or off in every slice view (the flag belongs to the slice nodes).
  void toggle2DOutlineVisibility(bool checked);

protected:
  QScopedPointer<qOrvexSubjectHierarchyLabelMapsPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyLabelMapsPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyLabelMapsPlugin);
};

#endif
