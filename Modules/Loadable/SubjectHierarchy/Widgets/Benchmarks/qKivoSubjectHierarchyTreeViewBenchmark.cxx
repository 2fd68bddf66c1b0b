// The data tree following a growing scene: volume-like nodes (a scalar volume with its display
// node and its hierarchy item, owned by a volumes plug-in) added one by one with the subject
// hierarchy tree view shown, then nodes renamed one at a time and removed one at a time. The
// baseline does the same scene work with a QStandardItemModel in a QTreeView in place of the
// tree view, its six-column rows kept by hand; both run in the same program, alternating.
//
// Usage: qKivoSubjectHierarchyTreeViewBenchmark [rounds] [item counts...]
// (defaults: 3 rounds, 1000 and 10000 items). Prints, per count, the medians of each phase with
// their ratio to the baseline, then how each grew from the first count to the last.

#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexApplication.h"

#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
const int Columns = 6;
/// Nodes renamed and nodes removed, spread over the tree, in the one-at-a-time phases.
const int SingleChanges = 100;

/// Claims the scalar volumes, as the volumes module's plug-in does.
class qVolumesPlugin : public qOrvexSubjectHierarchyAbstractPlugin
{
public:
  qVolumesPlugin() { this->m_Name = "Volumes"; }
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override
  {
    vtkKivoSubjectHierarchyNode* shNode =
      qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
    vtkKivoNode* node = shNode ? shNode->GetItemDataNode(itemID) : nullptr;
    return node && node->IsA("vtkKivoScalarVolumeNode") ? 0.7 : 0.0;
  }
};

/// Milliseconds of \a phase, the events it queued included (an event loop would run them).
double timed(const std::function<void()>& phase)
{
  QElapsedTimer timer;
  timer.start();
  phase();
  QCoreApplication::processEvents();
  return timer.nsecsElapsed() / 1e6;
}

/// The positions of the single changes: spread evenly, each within the items left.
std::vector<int> spread(int count)
{
  std::vector<int> positions;
  for (int change = 0; change < SingleChanges; ++change)
  {
    positions.push_back(int((long long)(count - change - 1) * change / SingleChanges));
  }
  return positions;
}

/// Add: the whole phase; Modify and Remove: per change.
struct Times
{
  double Add = 0;
  double Modify = 0;
  double Remove = 0;
};

Times runTreeView(int count)
{
  vtkNew<vtkKivoScene> scene;
  qOrvexSubjectHierarchyPluginHandler::instance()->setKivoScene(scene);
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  qKivoSubjectHierarchyTreeView treeView;
  treeView.setKivoScene(scene);
  treeView.resize(600, 800);
  treeView.show();
  QCoreApplication::processEvents();

  std::vector<vtkSmartPointer<vtkKivoScalarVolumeNode>> volumes;
  Times times;
  times.Add = timed(
    [&]()
    {
      for (int n = 0; n < count; ++n)
      {
        vtkNew<vtkKivoScalarVolumeDisplayNode> display;
        scene->AddNode(display);
        vtkNew<vtkKivoScalarVolumeNode> volume;
        volume->SetName(QString("Volume %1").arg(n).toUtf8().constData());
        scene->AddNode(volume);
        volume->SetAndObserveDisplayNodeID(display->GetID());
        shNode->CreateItem(shNode->GetSceneItemID(), volume, "Volumes");
        volumes.push_back(volume.GetPointer());
      }
    });
  times.Modify =
    timed(
      [&]()
      {
        for (int position : spread(count))
        {
          volumes[position]->SetName(QString("Renamed %1").arg(position).toUtf8().constData());
        }
      }) /
    SingleChanges;
  times.Remove = timed(
                   [&]()
                   {
                     for (int position : spread(count))
                     {
                       scene->RemoveNode(volumes[position]);
                       volumes.erase(volumes.begin() + position);
                     }
                   }) /
                 SingleChanges;
  treeView.setKivoScene(nullptr);
  qOrvexSubjectHierarchyPluginHandler::instance()->setKivoScene(nullptr);
  return times;
}

Times runBaseline(int count)
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  QStandardItemModel model;
  model.setColumnCount(Columns);
  QTreeView treeView;
  treeView.setModel(&model);
  treeView.resize(600, 800);
  treeView.show();
  auto* sceneItem = new QStandardItem("Scene");
  model.appendRow(sceneItem);
  treeView.expand(sceneItem->index());
  QCoreApplication::processEvents();
  const QIcon icon(":Icons/Unknown.png");

  std::vector<vtkSmartPointer<vtkKivoScalarVolumeNode>> volumes;
  std::vector<QStandardItem*> rows;
  Times times;
  times.Add = timed(
    [&]()
    {
      for (int n = 0; n < count; ++n)
      {
        vtkNew<vtkKivoScalarVolumeDisplayNode> display;
        scene->AddNode(display);
        vtkNew<vtkKivoScalarVolumeNode> volume;
        volume->SetName(QString("Volume %1").arg(n).toUtf8().constData());
        scene->AddNode(volume);
        volume->SetAndObserveDisplayNodeID(display->GetID());
        shNode->CreateItem(shNode->GetSceneItemID(), volume, "Volumes");
        volumes.push_back(volume.GetPointer());

        QList<QStandardItem*> row{ new QStandardItem(icon, QString::fromUtf8(volume->GetName())) };
        for (int column = 1; column < Columns; ++column)
        {
          row << new QStandardItem;
        }
        sceneItem->appendRow(row);
        rows.push_back(row.first());
      }
    });
  times.Modify = timed(
                   [&]()
                   {
                     for (int position : spread(count))
                     {
                       const QByteArray name = QString("Renamed %1").arg(position).toUtf8();
                       volumes[position]->SetName(name.constData());
                       rows[position]->setText(QString::fromUtf8(name));
                     }
                   }) /
                 SingleChanges;
  times.Remove = timed(
                   [&]()
                   {
                     for (int position : spread(count))
                     {
                       scene->RemoveNode(volumes[position]);
                       volumes.erase(volumes.begin() + position);
                       sceneItem->removeRow(rows[position]->row());
                       rows.erase(rows.begin() + position);
                     }
                   }) /
                 SingleChanges;
  return times;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Medians
{
  Times TreeView;
  Times Baseline;
};

Medians measure(int count, int rounds)
{
  std::vector<double> add, modify, remove, baseAdd, baseModify, baseRemove;
  for (int round = 0; round < rounds; ++round)
  {
    const Times view = runTreeView(count);
    const Times base = runBaseline(count);
    add.push_back(view.Add);
    modify.push_back(view.Modify);
    remove.push_back(view.Remove);
    baseAdd.push_back(base.Add);
    baseModify.push_back(base.Modify);
    baseRemove.push_back(base.Remove);
  }
  return { { median(add), median(modify), median(remove) },
           { median(baseAdd), median(baseModify), median(baseRemove) } };
}

void print(const char* phase, int count, double view, double baseline)
{
  std::printf("%-22s %6d items: tree view %10.3f ms, QStandardItemModel %10.3f ms, ratio %6.2f\n",
              phase, count, view, baseline, view / baseline);
}
} // namespace

int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);

  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  std::vector<int> counts;
  for (int a = 2; a < argc; ++a)
  {
    counts.push_back(std::max(SingleChanges + 1, atoi(argv[a])));
  }
  if (counts.empty())
  {
    counts = { 1000, 10000 };
  }

  // The colour cells' tooltips come from the terminologies logic, as in the application
  vtkNew<vtkOrvexTerminologiesModuleLogic> terminologies;
  app.applicationLogic()->SetModuleLogic("Terminologies", terminologies);
  qOrvexSubjectHierarchyPluginHandler::instance()->registerPlugin(new qVolumesPlugin);

  // One warm-up of each at the smallest count
  runTreeView(counts.front());
  runBaseline(counts.front());

  std::vector<Medians> results;
  for (int count : counts)
  {
    const Medians medians = measure(count, rounds);
    print("add all", count, medians.TreeView.Add, medians.Baseline.Add);
    print("modify one", count, medians.TreeView.Modify, medians.Baseline.Modify);
    print("remove one", count, medians.TreeView.Remove, medians.Baseline.Remove);
    std::fflush(stdout);
    results.push_back(medians);
  }
  if (results.size() > 1)
  {
    const Medians& first = results.front();
    const Medians& last = results.back();
    std::printf(
      "growth %d -> %d items (x%.0f): tree view add %.1f, modify %.1f, remove %.1f; "
      "QStandardItemModel add %.1f, modify %.1f, remove %.1f\n",
      counts.front(), counts.back(), double(counts.back()) / counts.front(),
      last.TreeView.Add / first.TreeView.Add, last.TreeView.Modify / first.TreeView.Modify,
      last.TreeView.Remove / first.TreeView.Remove, last.Baseline.Add / first.Baseline.Add,
      last.Baseline.Modify / first.Baseline.Modify, last.Baseline.Remove / first.Baseline.Remove);
  }
  std::fflush(stdout);
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  app.applicationLogic()->SetModuleLogic("Terminologies", nullptr);
  return 0;
}
