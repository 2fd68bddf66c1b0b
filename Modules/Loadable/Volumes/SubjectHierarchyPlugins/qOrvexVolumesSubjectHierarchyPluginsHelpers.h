// How the Volumes plug-ins claim items and nodes (by the class of the data node) and find one
// another.

#ifndef qOrvexVolumesSubjectHierarchyPluginsHelpers_h
#define qOrvexVolumesSubjectHierarchyPluginsHelpers_h

#include <vtkKivoNode.h>
#include <vtkKivoSubjectHierarchyNode.h>

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include <QDebug>

/// \a confidence when \a node is of class \a className (subclasses included), else 0.0; a null
/// node gives 0.0 after the critical message \a caller, ": " and \a nullMessage.
inline double qOrvexVolumesPluginNodeConfidence(const char* caller, vtkKivoNode* node,
                                                const char* className, double confidence,
                                                const char* nullMessage)
{
  if (!node)
  {
    qCritical().noquote().nospace() << caller << ": " << nullMessage;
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

/// The registered plug-in named \a name when it is a \a PluginType, else null. Unlike the
/// handler's pluginByName it stays silent: the callers report a missing plug-in in their own
/// words, or do without it.
template<class PluginType>
PluginType* qOrvexVolumesPluginByName(const QString& name)
{
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
       qOrvexSubjectHierarchyPluginHandler::instance()->registeredPlugins())
  {
    if (plugin->name() == name)
    {
      return qobject_cast<PluginType*>(plugin);
    }
  }
  return nullptr;
}

#endif
