#include "qOrvexSubjectHierarchyVolumesPlugin.h"

#include "qOrvexVolumesSubjectHierarchyPluginsHelpers.h"

qOrvexSubjectHierarchyVolumesPlugin::qOrvexSubjectHierarchyVolumesPlugin(QObject* parent)
  : Superclass(parent)
{
  this->m_Name = QStringLiteral("Volumes");
}

qOrvexSubjectHierarchyVolumesPlugin::~qOrvexSubjectHierarchyVolumesPlugin() = default;

double qOrvexSubjectHierarchyVolumesPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  // An invalid item is refused before the hierarchy node is looked up.
  vtkKivoSubjectHierarchyNode* shNode = itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                          ? nullptr
                                          : subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  return qOrvexVolumesPluginItemConfidence(Q_FUNC_INFO, shNode, itemID, "vtkKivoScalarVolumeNode",
                                           0.5);
}

const QString qOrvexSubjectHierarchyVolumesPlugin::roleForPlugin() const
{
  return QStringLiteral("Scalar volume");
}

double qOrvexSubjectHierarchyVolumesPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  Q_UNUSED(parentItemID);
  return qOrvexVolumesPluginNodeConfidence(Q_FUNC_INFO, node, "vtkKivoScalarVolumeNode", 0.5);
}
