#ifndef qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin_h
#define qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin_h

#include "qOrvexVolumesSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

/// The subject-hierarchy plug-in "DiffusionTensorVolumes": owner of the items of diffusion tensor
/// volumes, which it takes from the Volumes plug-in. For now it claims its items and nodes (0.7 for
/// a `vtkKivoDiffusionTensorVolumeNode`, subclasses included) and names its role; showing, icons
/// and menus keep the base behaviour.
class Q_ORVEX_VOLUMES_SUBJECT_HIERARCHY_PLUGINS_EXPORT
  qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT
  Q_PROPERTY(QString roleForPlugin READ roleForPlugin)

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin() override;

  /// 0.7 when the item's data node is a `vtkKivoDiffusionTensorVolumeNode`, else 0.0; 0.0 with a
  /// critical message for an invalid item or without subject-hierarchy node.
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "DTI volume".
  const QString roleForPlugin() const override;
  /// 0.7 for a `vtkKivoDiffusionTensorVolumeNode`, else 0.0; 0.0 with a critical message for a null
  /// node.
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;

private:
  Q_DISABLE_COPY(qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
};

#endif
