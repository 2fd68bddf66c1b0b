// Adding a segmentation node of 1,000 segments to the scene, which gives it its item and one
// virtual item per segment through the Segmentations plug-in (each owner elected by the
// handler), against 1,000 plain CreateHierarchyItem calls under a folder with the same handler
// observing. Alternating rounds after a warm-up; prints the medians and their ratio.

#include "qOrvexSubjectHierarchySegmentationsPlugin.h"
#include "qOrvexSubjectHierarchySegmentsPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"

#include "qOrvexApplication.h"

#include "vtkKivoScene.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int Segments = 1000;
const int Rounds = 7;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// A segmentation node outside the scene with the segments, named "Segment <n>".
vtkSmartPointer<vtkKivoSegmentationNode> makeSegmentation()
{
  auto node = vtkSmartPointer<vtkKivoSegmentationNode>::New();
  node->SetName("Many");
  for (int i = 0; i < Segments; ++i)
  {
    vtkNew<vtkSegment> segment;
    segment->SetName(("Segment " + std::to_string(i)).c_str());
    node->GetSegmentation()->AddSegment(segment, "segment_" + std::to_string(i));
  }
  return node;
}

/// Milliseconds to add the segmentation node to the scene.
double addSegmentation(vtkKivoScene* scene, vtkKivoSubjectHierarchyNode* shNode)
{
  vtkSmartPointer<vtkKivoSegmentationNode> node = makeSegmentation();
  QElapsedTimer timer;
  timer.start();
  scene->AddNode(node);
  const double elapsed = timer.nsecsElapsed() / 1e6;
  std::vector<vtkIdType> children;
  shNode->GetItemChildren(shNode->GetItemByDataNode(node), children, false);
  if (children.size() != size_t(Segments))
  {
    std::fprintf(stderr, "expected %d segment items, got %zu\n", Segments, children.size());
  }
  scene->RemoveNode(node);
  return elapsed;
}

/// Milliseconds for the plain items under a folder.
double addPlainItems(vtkKivoSubjectHierarchyNode* shNode)
{
  const vtkIdType folder = shNode->CreateFolderItem(shNode->GetSceneItemID(), "Plain");
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < Segments; ++i)
  {
    shNode->CreateHierarchyItem(folder, "Segment " + std::to_string(i), "VirtualBranch");
  }
  const double elapsed = timer.nsecsElapsed() / 1e6;
  shNode->RemoveItem(folder, true, true);
  return elapsed;
}
} // namespace

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);

  vtkKivoScene* scene = app.kivoScene();
  vtkNew<vtkOrvexSegmentationsModuleLogic> segmentationsLogic;
  segmentationsLogic->SetKivoApplicationLogic(app.applicationLogic());
  segmentationsLogic->SetKivoScene(scene);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  handler->setKivoScene(scene);
  qOrvexSubjectHierarchyPluginLogic pluginLogic;
  handler->setPluginLogic(&pluginLogic);
  pluginLogic.setKivoScene(scene);
  handler->registerPlugin(new qOrvexSubjectHierarchySegmentationsPlugin);
  handler->registerPlugin(new qOrvexSubjectHierarchySegmentsPlugin);
  vtkKivoSubjectHierarchyNode* shNode = handler->subjectHierarchyNode();

  // Warm-up
  addSegmentation(scene, shNode);
  addPlainItems(shNode);

  std::vector<double> ours;
  std::vector<double> plain;
  for (int round = 0; round < Rounds; ++round)
  {
    ours.push_back(addSegmentation(scene, shNode));
    plain.push_back(addPlainItems(shNode));
  }
  const double oursMedian = median(ours);
  const double plainMedian = median(plain);
  std::printf("segmentation of %d segments added: %.2f ms; %d plain CreateHierarchyItem: %.2f ms; "
              "ratio %.2f\n",
              Segments, oursMedian, Segments, plainMedian, oursMedian / plainMedian);
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  return 0;
}
