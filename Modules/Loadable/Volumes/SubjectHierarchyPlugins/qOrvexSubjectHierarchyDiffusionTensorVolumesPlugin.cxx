#include "qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin.h"

#include "qOrvexVolumesSubjectHierarchyPluginsHelpers.h"

qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::
  qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin(QObject* parent)
  : Superclass(parent)
{
  this->m_Name = QStringLiteral("DiffusionTensorVolumes");
}

qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::
  ~qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin() = default;

double qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::canOwnSubjectHierarchyItem(
  vtkIdType itemID) const
{
  // An invalid item is refused before the hierarchy node is looked up.
  vtkKivoSubjectHierarchyNode* shNode = itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                          ? nullptr
                                          : subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  return qOrvexVolumesPluginItemConfidence(Q_FUNC_INFO, shNode, itemID,
                                           "vtkKivoDiffusionTensorVolumeNode", 0.7);
}

const QString qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::roleForPlugin() const
{
  return QStringLiteral("DTI volume");
}

double qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  Q_UNUSED(parentItemID);
  return qOrvexVolumesPluginNodeConfidence(Q_FUNC_INFO, node, "vtkKivoDiffusionTensorVolumeNode",
                                           0.7);
}
