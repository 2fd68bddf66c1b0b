// Shared by the options widgets' tests: markups nodes of a class in a scene.

#ifndef qKivoMarkupsOptionsWidgetsTesting_h
#define qKivoMarkupsOptionsWidgetsTesting_h

#include "vtkKivoMarkupsNode.h"
#include "vtkKivoScene.h"

#include <vtkNew.h>

template<class NodeType>
NodeType* qKivoMarkupsTestingAdd(vtkKivoScene* scene, const char* name = "M")
{
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  vtkNew<NodeType> node;
  node->SetName(name);
  scene->AddNode(node);
  node->CreateDefaultDisplayNodes();
  return node;
}

#endif
