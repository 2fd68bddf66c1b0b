// How the Volumes plug-ins claim items and nodes: by the class of the data node.

#ifndef qOrvexVolumesSubjectHierarchyPluginsHelpers_h
#define qOrvexVolumesSubjectHierarchyPluginsHelpers_h

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include <vtkKivoNode.h>
#include <vtkKivoSubjectHierarchyNode.h>

#include <QDebug>

/// \a confidence when \a node is of class \a className (subclasses included), else 0.0; a null
/// node gives 0.0 after a critical message that starts with \a caller.
inline double qOrvexVolumesPluginNodeConfidence(const char* caller, vtkKivoNode* node,
                                                const char* className, double confidence)
{
  if (!node)
  {
    qCritical().noquote().nospace() << caller << ": Input node is NULL";
    return 0.0;
  }
  return node->IsA(className) ? confidence : 0.0;
}

/// The same for the data node of the item; an invalid item, or no subject-hierarchy node, gives
/// 0.0 after a critical message.
inline double qOrvexVolumesPluginItemConfidence(const char* caller, vtkIdType itemID,
                                                const char* className, double confidence)
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << caller << ": Invalid input item";
    return 0.0;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  if (!shNode)
  {
    qCritical().noquote().nospace() << caller << ": Failed to access subject hierarchy node";
    return 0.0;
  }
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
  return dataNode && dataNode->IsA(className) ? confidence : 0.0;
}

#endif
