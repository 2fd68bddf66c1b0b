// How the Volumes plug-ins claim items and nodes: by the class of the data node.

#ifndef qOrvexVolumesSubjectHierarchyPluginsHelpers_h
#define qOrvexVolumesSubjectHierarchyPluginsHelpers_h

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

/// The same for the data node of the item; an invalid item gives 0.0 after a critical message.
/// \a shNode is the plug-in's subject-hierarchy node (null, after its own message: 0.0).
inline double qOrvexVolumesPluginItemConfidence(const char* caller,
                                                vtkKivoSubjectHierarchyNode* shNode,
                                                vtkIdType itemID, const char* className,
                                                double confidence)
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << caller << ": Invalid input item";
    return 0.0;
  }
  vtkKivoNode* dataNode = shNode ? shNode->GetItemDataNode(itemID) : nullptr;
  return dataNode && dataNode->IsA(className) ? confidence : 0.0;
}

#endif
