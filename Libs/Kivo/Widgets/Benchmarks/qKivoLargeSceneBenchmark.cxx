// Times the scene widgets following a scene of many nodes: nodes added one by one, the scene
// cleared, nodes added again and removed one by one, with a scene model, a node combo box and
// a scene tree view attached and every observation routed through the event broker. The
// baseline does the same to the rows of a plain QStandardItemModel shown, through a
// QSortFilterProxyModel each, in a QComboBox and a QTreeView. The event broker widget lists the
// observations the widgets made, against a QTreeWidget of the same shape.
//
// Usage: qKivoLargeSceneBenchmark [--cpu] [repeats] [node counts...]
// (defaults: 3 repeats, 1000 and 10000 nodes). Prints the medians of each phase with their
// ratio to the baseline, then how the times grew from the first count to the last. With --cpu
// the phases are timed in processor time of the process instead of elapsed time: on a machine
// shared with other work the elapsed time also counts the time spent waiting for a core.

#include "qKivoConnectionFactory.h"
#include "qKivoEventBrokerWidget.h"
#include "qKivoNodeComboBox.h"
#include "qKivoSceneModel.h"
#include "qKivoTreeView.h"

#include <ctkVTKConnectionFactory.h>

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QSurfaceFormat>
#include <QTreeView>
#include <QTreeWidget>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
bool ProcessorTime = false;

/// Seconds taken by one phase, queued events and deferred deletions included (an event loop
/// would run both).
double timed(const std::function<void()>& phase)
{
  QElapsedTimer timer;
  timer.start();
  const std::clock_t start = std::clock();
  phase();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ProcessorTime ? double(std::clock() - start) / CLOCKS_PER_SEC : timer.nsecsElapsed() / 1e9;
}

/// Times of one run, by phase.
struct Times
{
  double Add = 0;
  double Clear = 0;
  double Remove = 0;
  double Refresh = 0;
};

Times runScene(int count)
{
  vtkNew<vtkKivoScene> scene;
  qKivoSceneModel sceneModel;
  sceneModel.setKivoScene(scene);
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes(QStringList() << "vtkKivoModelNode");
  comboBox.setNoneEnabled(true);
  comboBox.setKivoScene(scene);
  qKivoTreeView treeView;
  treeView.setKivoScene(scene);
  comboBox.show();
  treeView.show();
  QApplication::processEvents();

  std::vector<vtkKivoNode*> added;
  auto addAll = [&]()
  {
    added.clear();
    for (int n = 0; n < count; ++n)
    {
      vtkNew<vtkKivoModelNode> node;
      added.push_back(scene->AddNode(node));
    }
  };
  Times times;
  times.Add = timed(addAll);
  // The developer's view of every observation the widgets made: listed, then listed again
  // with the rows of those that took time unfolded.
  qKivoEventBrokerWidget brokerWidget;
  times.Refresh = timed(
    [&]()
    {
      brokerWidget.refresh();
      brokerWidget.expandElapsedTimeItems();
    });
  times.Clear = timed([&]() { scene->Clear(0); });
  addAll();
  QApplication::processEvents();
  times.Remove = timed(
    [&]()
    {
      for (vtkKivoNode* node : added)
      {
        scene->RemoveNode(node);
      }
    });
  return times;
}

Times runBaseline(int count)
{
  QStandardItemModel model;
  QSortFilterProxyModel comboProxy;
  comboProxy.setSourceModel(&model);
  QComboBox comboBox;
  comboBox.setModel(&comboProxy);
  QSortFilterProxyModel treeProxy;
  treeProxy.setSourceModel(&model);
  QTreeView treeView;
  treeView.setModel(&treeProxy);
  comboBox.show();
  treeView.show();
  QApplication::processEvents();

  auto addAll = [&]()
  {
    for (int n = 0; n < count; ++n)
    {
      model.appendRow(new QStandardItem(QString("Model_%1").arg(n)));
    }
  };
  Times times;
  times.Add = timed(addAll);
  // A tree of the same shape as the broker widget's (an object row per node with an event row
  // and the observations of the scene model and the proxies under it), built twice.
  QTreeWidget brokerTree;
  times.Refresh = timed(
    [&]()
    {
      for (int pass = 0; pass < 2; ++pass)
      {
        brokerTree.clear();
        QList<QTreeWidgetItem*> objects;
        for (int n = 0; n < count; ++n)
        {
          QTreeWidgetItem* object = new QTreeWidgetItem(QStringList() << "vtkKivoModelNode");
          for (int e = 0; e < 2; ++e)
          {
            QTreeWidgetItem* event = new QTreeWidgetItem(object, QStringList() << "33");
            for (int o = 0; o < 2; ++o)
            {
              new QTreeWidgetItem(event, QStringList() << "qKivoSceneModel"
                                                       << "0 s"
                                                       << "0 s");
            }
          }
          objects << object;
        }
        brokerTree.addTopLevelItems(objects);
      }
    });
  times.Clear = timed([&]() { model.removeRows(0, model.rowCount()); });
  addAll();
  QApplication::processEvents();
  times.Remove = timed(
    [&]()
    {
      while (model.rowCount() > 0)
      {
        model.removeRow(0);
      }
    });
  return times;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Medians
{
  Times Scene;
  Times Baseline;
};

Medians measure(int count, int repeats)
{
  // One warm-up of each, then alternating runs.
  runScene(count);
  runBaseline(count);
  std::vector<double> add, clear, remove, refresh, baseAdd, baseClear, baseRemove, baseRefresh;
  for (int r = 0; r < repeats; ++r)
  {
    const Times scene = runScene(count);
    const Times base = runBaseline(count);
    add.push_back(scene.Add);
    clear.push_back(scene.Clear);
    remove.push_back(scene.Remove);
    baseAdd.push_back(base.Add);
    baseClear.push_back(base.Clear);
    baseRemove.push_back(base.Remove);
    refresh.push_back(scene.Refresh);
    baseRefresh.push_back(base.Refresh);
  }
  Medians medians;
  medians.Scene = { median(add), median(clear), median(remove), median(refresh) };
  medians.Baseline = { median(baseAdd), median(baseClear), median(baseRemove),
                       median(baseRefresh) };
  return medians;
}

void print(const char* phase, int count, double scene, double baseline)
{
  std::printf("%-6s %6d nodes: scene widgets %8.4f s, plain Qt %8.4f s, ratio %7.1f\n", phase,
              count, scene, baseline, scene / baseline);
}
} // namespace

int main(int argc, char* argv[])
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication app(argc, argv);
  ctkVTKConnectionFactory::setInstance(new qKivoConnectionFactory);

  int first = 1;
  if (argc > first && QByteArray(argv[first]) == "--cpu")
  {
    ProcessorTime = true;
    ++first;
  }
  const int repeats = argc > first ? std::max(1, atoi(argv[first])) : 3;
  std::vector<int> counts;
  for (int a = first + 1; a < argc; ++a)
  {
    counts.push_back(std::max(1, atoi(argv[a])));
  }
  if (counts.empty())
  {
    counts = { 1000, 10000 };
  }
  std::printf("times: %s\n", ProcessorTime ? "processor time of the process" : "elapsed");

  std::vector<Medians> results;
  for (int count : counts)
  {
    const Medians medians = measure(count, repeats);
    print("add", count, medians.Scene.Add, medians.Baseline.Add);
    print("clear", count, medians.Scene.Clear, medians.Baseline.Clear);
    print("remove", count, medians.Scene.Remove, medians.Baseline.Remove);
    print("broker", count, medians.Scene.Refresh, medians.Baseline.Refresh);
    std::fflush(stdout);
    results.push_back(medians);
  }
  if (results.size() > 1)
  {
    // Linear work grows as the node count; the plain Qt line shows what Qt's own proxies and
    // views add beyond that.
    const Medians& first = results.front();
    const Medians& last = results.back();
    std::printf("growth %d -> %d nodes (x%.0f): scene widgets add %.1f, clear %.1f, remove %.1f, "
                "broker %.1f; plain Qt add %.1f, clear %.1f, remove %.1f, broker %.1f\n",
                counts.front(), counts.back(), double(counts.back()) / counts.front(),
                last.Scene.Add / first.Scene.Add, last.Scene.Clear / first.Scene.Clear,
                last.Scene.Remove / first.Scene.Remove, last.Scene.Refresh / first.Scene.Refresh,
                last.Baseline.Add / first.Baseline.Add, last.Baseline.Clear / first.Baseline.Clear,
                last.Baseline.Remove / first.Baseline.Remove,
                last.Baseline.Refresh / first.Baseline.Refresh);
  }
  return 0;
}
