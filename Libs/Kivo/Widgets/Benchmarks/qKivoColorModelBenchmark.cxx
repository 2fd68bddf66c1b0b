// Times the colour model's rebuild from a colour table of many entries (after
// a change of the node, reusing its items) and its first fill (new items),
// against the same swatches, names and opacity texts put into a plain
// QStandardItemModel, timed in the same run.
//
// Usage: qKivoColorModelBenchmark [repeats] [entries]
// (defaults: 9 repeats, 5000 entries). Prints medians and ratios.

#include "qKivoColorModel.h"
#include "qKivoUtils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>

#include <vtkKivoColorTableNode.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
vtkSmartPointer<vtkKivoColorTableNode> makeTable(int entries)
{
  auto table = vtkSmartPointer<vtkKivoColorTableNode>::New();
  table->SetTypeToUser();
  table->SetNumberOfColors(entries);
  for (int entry = 0; entry < entries; ++entry)
  {
    const double f = double(entry) / entries;
    table->SetColor(entry, ("label " + std::to_string(entry)).c_str(), f, 1. - f, 0.5,
                    entry % 2 ? 1. : 0.5);
  }
  table->SetNamesInitialised(true);
  return table;
}

double timed(const std::function<void()>& phase)
{
  QElapsedTimer timer;
  timer.start();
  phase();
  return timer.nsecsElapsed() / 1e9;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// The same rows filled by hand: swatch and name, then the opacity text.
double runBaseline(vtkKivoColorTableNode* table)
{
  QStandardItemModel model;
  return timed(
    [&]()
    {
      const int entries = table->GetNumberOfColors();
      model.setColumnCount(3);
      model.setRowCount(entries);
      for (int entry = 0; entry < entries; ++entry)
      {
        double rgba[4];
        table->GetColor(entry, rgba);
        const QString name = QString::fromUtf8(table->GetColorName(entry));
        const QColor color = QColor::fromRgbF(rgba[0], rgba[1], rgba[2]);
        auto* swatch = new QStandardItem;
        swatch->setData(qKivoUtils::createColorPixmap(QApplication::style(), color),
                        Qt::DecorationRole);
        swatch->setToolTip(name);
        model.setItem(entry, 0, swatch);
        model.setItem(entry, 1, new QStandardItem(name));
        model.setItem(entry, 2, new QStandardItem(QString::number(rgba[3], 'f', 2)));
      }
    });
}

struct Times
{
  double Fill = 0;
  double Rebuild = 0;
};

Times runModel(vtkKivoColorTableNode* table)
{
  qKivoColorModel model;
  Times times;
  times.Fill = timed([&]() { model.setKivoColorNode(table); });
  times.Rebuild = timed([&]() { table->Modified(); });
  return times;
}
} // namespace

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  const int entries = argc > 2 ? std::max(1, atoi(argv[2])) : 5000;
  vtkSmartPointer<vtkKivoColorTableNode> table = makeTable(entries);

  runModel(table); // warm-up
  runBaseline(table);
  std::vector<double> fill, rebuild, plain;
  for (int i = 0; i < repeats; ++i)
  {
    const Times ours = runModel(table);
    fill.push_back(ours.Fill);
    rebuild.push_back(ours.Rebuild);
    plain.push_back(runBaseline(table));
  }
  std::printf("colour table of %d entries, medians of %d runs; plain QStandardItemModel filled "
              "with the same swatches and texts: %.4f s\n",
              entries, repeats, median(plain));
  std::printf("  qKivoColorModel first fill: %.4f s, ratio %.2f\n", median(fill),
              median(fill) / median(plain));
  std::printf("  qKivoColorModel rebuild after the node changed: %.4f s, ratio %.2f\n",
              median(rebuild), median(rebuild) / median(plain));
  return 0;
}
