// The hierarchy item model and its filter proxy over 10,000 items in three levels (patients,
// studies, data items), against a QStandardItemModel filled with the same tree and a recursive
// QSortFilterProxyModel, timed in the same run. Prints the medians and their ratios.

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexApplication.h"

#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <vtkNew.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const int Patients = 10;
const int StudiesPerPatient = 9;
const int ItemsPerStudy = 110; // 10 + 90 + 9,900 = 10,000 items
const int Rounds = 5;
const int Columns = 6;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// Milliseconds of \a work, the median of the rounds; \a prepare runs untimed before each.
double timed(const std::function<void()>& prepare, const std::function<void()>& work)
{
  std::vector<double> times;
  for (int round = 0; round < Rounds; ++round)
  {
    prepare();
    QElapsedTimer timer;
    timer.start();
    work();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  return median(times);
}

/// The rows of the proxy's whole tree, which makes the proxy map every row it shows.
int countRows(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
  int rows = model.rowCount(parent);
  for (int row = model.rowCount(parent) - 1; row >= 0; --row)
  {
    rows += countRows(model, model.index(row, 0, parent));
  }
  return rows;
}

QList<QStandardItem*> plainRow(const QString& name)
{
  QList<QStandardItem*> row{ new QStandardItem(name) };
  for (int column = 1; column < Columns; ++column)
  {
    row << new QStandardItem;
  }
  return row;
}

void fillPlain(QStandardItemModel& model)
{
  model.clear();
  model.setColumnCount(Columns);
  QList<QStandardItem*> scene = plainRow("Scene");
  model.appendRow(scene);
  for (int p = 0; p < Patients; ++p)
  {
    QList<QStandardItem*> patient = plainRow(QString("Patient %1").arg(p));
    scene.first()->appendRow(patient);
    for (int s = 0; s < StudiesPerPatient; ++s)
    {
      QList<QStandardItem*> study = plainRow(QString("Study %1-%2").arg(p).arg(s));
      patient.first()->appendRow(study);
      for (int i = 0; i < ItemsPerStudy; ++i)
      {
        study.first()->appendRow(plainRow(QString("Item %1-%2-%3").arg(p).arg(s).arg(i)));
      }
    }
  }
}
} // namespace

int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);

  // The colour cells' tooltips come from the terminologies logic, as in the application
  vtkNew<vtkOrvexTerminologiesModuleLogic> terminologies;
  app.applicationLogic()->SetModuleLogic("Terminologies", terminologies);

  vtkNew<vtkKivoScene> scene;
  qOrvexSubjectHierarchyPluginHandler::instance()->setKivoScene(scene);
  vtkKivoSubjectHierarchyNode* shNode = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(scene);
  for (int p = 0; p < Patients; ++p)
  {
    const vtkIdType patient = shNode->CreateSubjectItem(shNode->GetSceneItemID(),
                                                        QString("Patient %1").arg(p).toStdString());
    for (int s = 0; s < StudiesPerPatient; ++s)
    {
      const vtkIdType study =
        shNode->CreateStudyItem(patient, QString("Study %1-%2").arg(p).arg(s).toStdString());
      for (int i = 0; i < ItemsPerStudy; ++i)
      {
        shNode->CreateFolderItem(study,
                                 QString("Item %1-%2-%3").arg(p).arg(s).arg(i).toStdString());
      }
    }
  }

  // Rebuild: a fresh model bound to the scene against filling the plain model
  std::unique_ptr<qKivoSubjectHierarchyModel> model;
  const double modelRebuild = timed([&]() { model.reset(new qKivoSubjectHierarchyModel); },
                                    [&]() { model->setKivoScene(scene); });
  QStandardItemModel plain;
  const double plainRebuild = timed([]() {}, [&]() { fillPlain(plain); });

  // Name filter change, each proxy alternating between two texts
  qKivoSortFilterSubjectHierarchyProxyModel proxy;
  proxy.setSourceModel(model.get());
  QSortFilterProxyModel plainProxy;
  plainProxy.setRecursiveFilteringEnabled(true);
  plainProxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  plainProxy.setSourceModel(&plain);
  int change = 0;
  const double modelFilter = timed([]() {},
                                   [&]()
                                   {
                                     proxy.setNameFilter(++change % 2 ? "-7-" : "-1");
                                     countRows(proxy);
                                   });
  change = 0;
  const double plainFilter = timed([]() {},
                                   [&]()
                                   {
                                     plainProxy.setFilterFixedString(++change % 2 ? "-7-" : "-1");
                                     countRows(plainProxy);
                                   });

  std::printf("rows: %d items below the scene item\n",
              shNode->GetNumberOfItemChildren(shNode->GetSceneItemID(), true));
  std::printf("model rebuild: %.1f ms, QStandardItemModel fill: %.1f ms, ratio %.2f\n",
              modelRebuild, plainRebuild, modelRebuild / plainRebuild);
  std::printf("name filter change: %.1f ms, recursive QSortFilterProxyModel: %.1f ms, ratio %.2f\n",
              modelFilter, plainFilter, modelFilter / plainFilter);
  std::fflush(stdout);
  model.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  app.applicationLogic()->SetModuleLogic("Terminologies", nullptr);
  return 0;
}
