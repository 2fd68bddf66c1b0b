// Times a large table node shown in the table view (model built from the
// node, columns fitted, first paint) and the view's rebuild after one cell of
// the node changes (the model re-reads the whole node, reusing its items).
// The baseline, for both, is the same cells filled into a plain
// QStandardItemModel shown in a plain QTableView, timed in the same run.
//
// Usage: qKivoTableViewBenchmark [repeats] [rows] [columns]
// (defaults: 5 repeats, 10000 rows, 10 columns). Prints medians and ratios.

#include "qKivoTableModel.h"
#include "qKivoTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <vtkDoubleArray.h>
#include <vtkKivoTableNode.h>
#include <vtkNew.h>
#include <vtkStringArray.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
double value(int row, int column)
{
  return row * 0.25 + column;
}

/// Half the columns numbers, half texts, as tables read from files are.
vtkSmartPointer<vtkKivoTableNode> makeTable(int rows, int columns)
{
  auto node = vtkSmartPointer<vtkKivoTableNode>::New();
  for (int c = 0; c < columns; ++c)
  {
    vtkSmartPointer<vtkAbstractArray> array;
    if (c % 2 == 0)
    {
      auto numbers = vtkSmartPointer<vtkDoubleArray>::New();
      numbers->SetNumberOfValues(rows);
      for (int r = 0; r < rows; ++r)
      {
        numbers->SetValue(r, value(r, c));
      }
      array = numbers;
    }
    else
    {
      auto texts = vtkSmartPointer<vtkStringArray>::New();
      texts->SetNumberOfValues(rows);
      for (int r = 0; r < rows; ++r)
      {
        texts->SetValue(r, "text " + std::to_string(r));
      }
      array = texts;
    }
    array->SetName(("Column " + std::to_string(c + 1)).c_str());
    node->AddColumn(array);
  }
  node->SetUseColumnNameAsColumnHeader(true);
  return node;
}

/// Seconds taken by \a phase and the paint that follows it.
double timed(QWidget& shown, const std::function<void()>& phase)
{
  QElapsedTimer timer;
  timer.start();
  phase();
  shown.repaint();
  QApplication::processEvents();
  return timer.nsecsElapsed() / 1e9;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Times
{
  double Show = 0;
  double Rebuild = 0;
};

Times runView(vtkKivoTableNode* node)
{
  qKivoTableView view;
  view.resize(800, 600);
  view.show();
  QApplication::processEvents();
  Times times;
  times.Show = timed(view, [&]() { view.setKivoTableNode(node); });
  times.Rebuild = timed(view, [&]() { node->SetCellText(0, 0, "-1"); });
  node->SetCellText(0, 0, "0");
  return times;
}

double runBaseline(vtkKivoTableNode* node)
{
  const int rows = node->GetNumberOfRows();
  const int columns = node->GetNumberOfColumns();
  QTableView view;
  view.resize(800, 600);
  view.show();
  QApplication::processEvents();
  QStandardItemModel model;
  return timed(
    view,
    [&]()
    {
      model.setRowCount(rows);
      model.setColumnCount(columns);
      for (int c = 0; c < columns; ++c)
      {
        model.setHeaderData(c, Qt::Horizontal, QString::fromStdString(node->GetColumnName(c)));
        for (int r = 0; r < rows; ++r)
        {
          model.setItem(r, c, new QStandardItem(QString::fromStdString(node->GetCellText(r, c))));
        }
      }
      view.setModel(&model);
      view.resizeColumnsToContents();
    });
}
} // namespace

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 10000;
  const int columns = argc > 3 ? std::max(1, atoi(argv[3])) : 10;
  vtkSmartPointer<vtkKivoTableNode> node = makeTable(rows, columns);

  runView(node); // warm-up
  runBaseline(node);
  std::vector<double> show, rebuild, plain;
  for (int i = 0; i < repeats; ++i)
  {
    const Times ours = runView(node);
    show.push_back(ours.Show);
    rebuild.push_back(ours.Rebuild);
    plain.push_back(runBaseline(node));
  }
  std::printf("table %d x %d, medians of %d runs; plain QStandardItemModel filled and shown in "
              "a QTableView: %.3f s\n",
              rows, columns, repeats, median(plain));
  std::printf("  shown in qKivoTableView: %.3f s, ratio %.2f\n", median(show),
              median(show) / median(plain));
  std::printf("  rebuilt after one cell changes: %.3f s, ratio %.2f\n", median(rebuild),
              median(rebuild) / median(plain));
  return 0;
}
