#ifndef qOrvexSubjectHierarchyVolumesPlugin_h
#define qOrvexSubjectHierarchyVolumesPlugin_h

#include "qOrvexVolumesSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

/// The subject-hierarchy plug-in "Volumes": owner of the items of scalar volumes.
/// For now it claims its items and nodes (0.5 for a `vtkKivoScalarVolumeNode`, subclasses included)
/// and names its role; showing, icons and menus keep the base behaviour.
class Q_ORVEX_VOLUMES_SUBJECT_HIERARCHY_PLUGINS_EXPORT qOrvexSubjectHierarchyVolumesPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT
  Q_PROPERTY(QString roleForPlugin READ roleForPlugin)

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchyVolumesPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyVolumesPlugin() override;

  /// 0.5 when the item's data node is a `vtkKivoScalarVolumeNode`, else 0.0; 0.0 with a critical
  /// message for an invalid item or without subject-hierarchy node.
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Scalar volume".
  const QString roleForPlugin() const override;
  /// 0.5 for a `vtkKivoScalarVolumeNode`, else 0.0; 0.0 with a critical message for a null node.
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;

private:
  Q_DISABLE_COPY(qOrvexSubjectHierarchyVolumesPlugin);
};

#endif
