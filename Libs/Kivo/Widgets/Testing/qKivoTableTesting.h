#ifndef qKivoTableTesting_h
#define qKivoTableTesting_h

// Helpers shared by the tests of the table model and the table view.

#include <QAbstractItemModel>
#include <QStringList>

#include <vtkCallbackCommand.h>
#include <vtkKivoTableNode.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>

#include <initializer_list>

namespace qKivoTableTesting
{
/// A table node of text columns: the first row gives the column names, the
/// others the values.
inline vtkSmartPointer<vtkKivoTableNode> makeTextTable(std::initializer_list<QStringList> rows)
{
  auto node = vtkSmartPointer<vtkKivoTableNode>::New();
  const QStringList names = rows.size() ? *rows.begin() : QStringList();
  for (int c = 0; c < names.size(); ++c)
  {
    vtkNew<vtkStringArray> column;
    column->SetName(names[c].toUtf8().constData());
    for (auto row = rows.begin() + 1; row != rows.end(); ++row)
    {
      column->InsertNextValue(row->value(c).toUtf8().constData());
    }
    node->AddColumn(column);
  }
  return node;
}

/// The header labels of every section.
inline QStringList headers(const QAbstractItemModel& model, Qt::Orientation orientation)
{
  QStringList labels;
  const int count = orientation == Qt::Horizontal ? model.columnCount() : model.rowCount();
  for (int section = 0; section < count; ++section)
  {
    labels << model.headerData(section, orientation).toString();
  }
  return labels;
}

/// The model's cell texts, row by row, cells joined by '|'.
inline QStringList modelCells(const QAbstractItemModel& model)
{
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row)
  {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
    {
      cells << model.index(row, column).data().toString();
    }
    rows << cells.join('|');
  }
  return rows;
}

/// The table's cell texts, row by row, cells joined by '|'.
inline QStringList tableCells(vtkKivoTableNode* node)
{
  QStringList rows;
  for (int row = 0; row < node->GetNumberOfRows(); ++row)
  {
    QStringList cells;
    for (int column = 0; column < node->GetNumberOfColumns(); ++column)
    {
      cells << QString::fromStdString(node->GetCellText(row, column));
    }
    rows << cells.join('|');
  }
  return rows;
}

inline QStringList columnNames(vtkKivoTableNode* node)
{
  QStringList names;
  for (int column = 0; column < node->GetNumberOfColumns(); ++column)
  {
    names << QString::fromStdString(node->GetColumnName(column));
  }
  return names;
}

/// Counts the ModifiedEvents of an object while it lives.
struct ModifiedCounter
{
  explicit ModifiedCounter(vtkObject* object)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<ModifiedCounter*>(clientData)->Count; });
    this->Tag = object->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  ~ModifiedCounter() { this->Object->RemoveObserver(this->Tag); }

  vtkObject* Object;
  vtkNew<vtkCallbackCommand> Command;
  unsigned long Tag = 0;
  int Count = 0;
};
} // namespace qKivoTableTesting

#endif
