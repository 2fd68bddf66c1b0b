// The segments table over 2,000 segments: listed (node set, table shown and laid out), then
// every segment modified once (renamed and recoloured, each change reaching the table through
// the node's events), against a QStandardItemModel in a QTableView filled with the same texts
// and icons and changed item by item, timed in the same run. Both tables size their columns and
// rows to their contents, as the segments table does. Prints the medians and their ratios; an
// argument gives a smaller segment count for a quick look.

#include "qKivoSegmentsTableView.h"

#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QIcon>
#include <QStandardItemModel>
#include <QTableView>

#include <vtkNew.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
int Segments = 2000;
const int Rounds = 3;

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double milliseconds(const std::function<void()>& work)
{
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.nsecsElapsed() / 1e6;
}

QString segmentName(int n, int round)
{
  return QString("Segment %1 %2").arg(n).arg(round);
}
} // namespace

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  // A smaller count may be given, for a quick look.
  if (argc > 1 && QByteArray(argv[1]).toInt() > 0)
  {
    Segments = QByteArray(argv[1]).toInt();
  }

  vtkNew<vtkKivoScene> scene;
  vtkKivoSegmentationNode::RegisterNodeClasses(scene);
  auto* node = vtkKivoSegmentationNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoSegmentationNode", "Many"));
  node->CreateDefaultDisplayNodes();
  vtkSegmentation* segmentation = node->GetSegmentation();
  std::vector<std::string> ids;
  for (int n = 0; n < Segments; ++n)
  {
    ids.push_back(segmentation->AddEmptySegment(segmentName(n, 0).toStdString()));
  }

  // The baseline: the same six columns, texts and icons.
  const QIcon visibleIcon(":/Icons/VisibleOn.png");
  const QIcon statusIcon(":/Icons/NotStarted.png");
  auto fillPlain = [&](QStandardItemModel& model)
  {
    model.setColumnCount(6);
    model.setHorizontalHeaderLabels({ "", "", "Opacity", "Name", "Layer", "" });
    for (int n = 0; n < Segments; ++n)
    {
      const double* color = segmentation->GetSegment(ids[n])->GetColor();
      QList<QStandardItem*> row;
      row << new QStandardItem(visibleIcon, QString());
      QStandardItem* colorItem = new QStandardItem;
      colorItem->setData(QColor::fromRgbF(color[0], color[1], color[2]), Qt::DecorationRole);
      row << colorItem << new QStandardItem("1.00") << new QStandardItem(segmentName(n, 0))
          << new QStandardItem("0") << new QStandardItem(statusIcon, QString());
      model.appendRow(row);
    }
  };

  std::vector<double> listed, plainListed, modified, plainModified;
  for (int round = 0; round <= Rounds; ++round)
  {
    // Ours.
    {
      qKivoSegmentsTableView table;
      table.resize(500, 700);
      const double list = milliseconds(
        [&]()
        {
          table.setSegmentationNode(node);
          table.show();
          QApplication::processEvents();
        });
      const double modify = milliseconds(
        [&]()
        {
          for (int n = 0; n < Segments; ++n)
          {
            vtkSegment* segment = segmentation->GetSegment(ids[n]);
            segment->SetName(segmentName(n, round + 1).toUtf8().constData());
            segment->SetColor(0.1 + 0.8 * n / Segments, 0.5, 0.25);
          }
          QApplication::processEvents();
        });
      table.setSegmentationNode(nullptr);
      if (round > 0)
      {
        listed.push_back(list);
        modified.push_back(modify);
      }
    }
    // The plain Qt baseline.
    {
      QStandardItemModel model;
      QTableView table;
      table.resize(500, 700);
      model.setColumnCount(6);
      table.setModel(&model);
      table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
      table.horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
      table.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
      const double list = milliseconds(
        [&]()
        {
          fillPlain(model);
          table.show();
          QApplication::processEvents();
        });
      const double modify = milliseconds(
        [&]()
        {
          for (int n = 0; n < Segments; ++n)
          {
            model.item(n, 3)->setText(segmentName(n, round + 1));
            model.item(n, 1)->setData(QColor::fromRgbF(0.1 + 0.8 * n / Segments, 0.5, 0.25),
                                      Qt::DecorationRole);
          }
          QApplication::processEvents();
        });
      if (round > 0)
      {
        plainListed.push_back(list);
        plainModified.push_back(modify);
      }
    }
  }

  const double list = median(listed), plainList = median(plainListed);
  const double modify = median(modified), plainModify = median(plainModified);
  std::printf("segments: %d, rounds: %d\n", Segments, Rounds);
  std::printf("listed: %.1f ms, QStandardItemModel + QTableView: %.1f ms, ratio %.2f\n", list,
              plainList, list / plainList);
  std::printf("each modified once: %.1f ms, QStandardItemModel + QTableView: %.1f ms, ratio %.2f\n",
              modify, plainModify, modify / plainModify);
  return 0;
}
