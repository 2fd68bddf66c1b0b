// A scene import of 5,000 models with the plug-in logic live (items made when the import ends,
// each added by the elected plug-in and given its owner by the handler), against the same items
// created directly through the subject-hierarchy node. Prints the medians and their ratio.

#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"

#include "qOrvexApplication.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <vtkNew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
const int ModelCount = 5000;
const int Rounds = 5;

/// Claims every model node, as a data module's plug-in does.
class qModelsPlugin : public qOrvexSubjectHierarchyAbstractPlugin
{
public:
  qModelsPlugin() { this->m_Name = "Models"; }
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType) const override
  {
    return node && node->IsA("vtkKivoModelNode") ? 0.7 : 0.0;
  }
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override
  {
    vtkKivoSubjectHierarchyNode* shNode =
      qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
    vtkKivoNode* node = shNode ? shNode->GetItemDataNode(itemID) : nullptr;
    return node && node->IsA("vtkKivoModelNode") ? 0.7 : 0.0;
  }
};

void addModels(vtkKivoScene* scene)
{
  for (int i = 0; i < ModelCount; ++i)
  {
    vtkNew<vtkKivoModelNode> model;
    scene->AddNode(model);
  }
}

/// Milliseconds of an import with the logic live.
double timeWithLogic(qOrvexSubjectHierarchyPluginLogic& logic)
{
  vtkNew<vtkKivoScene> scene;
  logic.setKivoScene(scene);
  vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  QElapsedTimer timer;
  timer.start();
  scene->StartState(vtkKivoScene::ImportState);
  addModels(scene);
  scene->EndState(vtkKivoScene::ImportState);
  const double elapsed = timer.nsecsElapsed() / 1e6;
  if (scene->GetSubjectHierarchyNode()->GetNumberOfItemChildren(
        scene->GetSubjectHierarchyNode()->GetSceneItemID()) != ModelCount)
  {
    std::fprintf(stderr, "the logic made the wrong number of items\n");
  }
  logic.setKivoScene(nullptr);
  return elapsed;
}

/// Milliseconds of the same items made directly, without observers.
double timeDirect()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  QElapsedTimer timer;
  timer.start();
  scene->StartState(vtkKivoScene::ImportState);
  addModels(scene);
  scene->EndState(vtkKivoScene::ImportState);
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoModelNode", nodes);
  const vtkIdType sceneItem = shNode->GetSceneItemID();
  for (vtkKivoNode* node : nodes)
  {
    shNode->CreateItem(sceneItem, node, "Models");
  }
  return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
} // namespace

int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  qOrvexSubjectHierarchyPluginHandler::instance()->registerPlugin(new qModelsPlugin());
  qOrvexSubjectHierarchyPluginLogic logic;
  qOrvexSubjectHierarchyPluginHandler::instance()->setPluginLogic(&logic);

  timeWithLogic(logic);
  timeDirect();
  std::vector<double> withLogic;
  std::vector<double> direct;
  for (int round = 0; round < Rounds; ++round)
  {
    withLogic.push_back(timeWithLogic(logic));
    direct.push_back(timeDirect());
  }
  std::printf("%d models imported: logic live %.1f ms, items made directly %.1f ms, ratio %.2f\n",
              ModelCount, median(withLogic), median(direct), median(withLogic) / median(direct));
  std::fflush(stdout);
  return 0;
}
