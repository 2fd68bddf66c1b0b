#include "qOrvexSubjectHierarchyLabelMapsPlugin.h"

#include "qOrvexVolumesSubjectHierarchyPluginsHelpers.h"

qOrvexSubjectHierarchyLabelMapsPlugin::qOrvexSubjectHierarchyLabelMapsPlugin(QObject* parent)
  : Superclass(parent)
{
  this->m_Name = QStringLiteral("LabelMaps");
}

qOrvexSubjectHierarchyLabelMapsPlugin::~qOrvexSubjectHierarchyLabelMapsPlugin() = default;

double qOrvexSubjectHierarchyLabelMapsPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  // An invalid item is refused before the hierarchy node is looked up.
  vtkKivoSubjectHierarchyNode* shNode = itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                          ? nullptr
                                          : subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  return qOrvexVolumesPluginItemConfidence(Q_FUNC_INFO, shNode, itemID, "vtkKivoLabelMapVolumeNode",
                                           0.7);
}

const QString qOrvexSubjectHierarchyLabelMapsPlugin::roleForPlugin() const
{
  return QStringLiteral("Label map volume");
}

double qOrvexSubjectHierarchyLabelMapsPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  Q_UNUSED(parentItemID);
  return qOrvexVolumesPluginNodeConfidence(Q_FUNC_INFO, node, "vtkKivoLabelMapVolumeNode", 0.7);
}
