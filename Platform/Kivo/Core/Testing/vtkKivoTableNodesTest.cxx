/*
 * Checks table nodes, their delimited-text storage and the plot and view nodes that refer to them,
 * against one shared sample table of eight rows and five columns. Edits are judged by what they
 * return, by the events they fire and by the state they leave behind. Storage is judged by writing
 * the sample and reading it back, by reading hand-written file contents and by feeding input that
 * has to be refused. The plot tests build a chain in which a view refers to a chart, the chart to
 * series and a series to a table, and the last test sends such a chain through a saved scene. Each
 * test builds its own nodes, so the tests share no state and do not depend on their order.
 */
#include "vtkKivoTableNode.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoPlotChartNode.h"
#include "vtkKivoPlotSeriesNode.h"
#include "vtkKivoPlotViewNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTableStorageNode.h"
#include "vtkKivoTableViewNode.h"
#include "vtkKivoTestingFiles.h"
#include "vtkKivoTestingNodes.h"

#include <vtkBitArray.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkUnsignedCharArray.h>
#include <vtkXMLDataElement.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace
{
// Columns of every kind a table file must carry, with values that need quoting.
vtkSmartPointer<vtkTable> MakeTable()
{
  auto table = vtkSmartPointer<vtkTable>::New();
  vtkNew<vtkStringArray> names;
  // The column name itself holds a comma and quotes, so the header line needs the same quoting as
  // the cells.
  names->SetName("name, quoted \"as\" needed");
  // Eight texts, one per row. Most hold something a careless writer or reader would lose or split
  // on: both delimiters, a line break, an empty cell, a leading space, quotes and non-ASCII UTF-8.
  // The other columns must have eight values too, as a table needs columns of equal length.
  for (const char* value : { "plain", "comma, inside", "tab\tinside", "line\nbreak", "",
                             " leading space", "\"quoted\"", "Zürich \xE2\x9C\x93" })
  {
    names->InsertNextValue(value);
  }
  vtkNew<vtkDoubleArray> values;
  values->SetName("value");
  // Tiny, huge and non-terminating values show whether enough digits are written. 0.1 and 1/3 have
  // no exact binary form, and the largest double overflows if its text is rounded upwards.
  for (double value :
       { 0.1, -1e-300, 1e20, 3.0, -0.0, 2.5e-7, 1.0 / 3.0, std::numeric_limits<double>::max() })
  {
    values->InsertNextValue(value);
  }
  vtkNew<vtkIntArray> counts;
  counts->SetName("count");
  vtkNew<vtkBitArray> flags;
  flags->SetName("selected");
  vtkNew<vtkUnsignedCharArray> labels;
  labels->SetName("label");
  // Row i gets the count i * 1000 - 3, the flag i % 2 and the label i * 36. The last row therefore
  // holds 6997, 1 and 252, which still fits an unsigned char. Tests below rely on these numbers,
  // for example -3 in row 0 and 252 in row 7.
  for (int i = 0; i < 8; ++i)
  {
    counts->InsertNextValue(i * 1000 - 3);
    flags->InsertNextValue(i % 2);
    labels->InsertNextValue(static_cast<unsigned char>(i * 36));
  }
  table->AddColumn(names);
  table->AddColumn(values);
  table->AddColumn(counts);
  table->AddColumn(flags);
  table->AddColumn(labels);
  return table;
}

// The sizes are compared first because a failed QCOMPARE returns from this function, which keeps
// the loops from indexing past the end of a smaller table. It returns from this function only, so
// the calling test goes on after a failure. Pass false for sameTypes when the reader had to guess
// the column types.
void CompareTables(vtkTable* expected, vtkTable* actual, bool sameTypes)
{
  QCOMPARE(actual->GetNumberOfColumns(), expected->GetNumberOfColumns());
  QCOMPARE(actual->GetNumberOfRows(), expected->GetNumberOfRows());
  for (vtkIdType c = 0; c < expected->GetNumberOfColumns(); ++c)
  {
    QCOMPARE(QString::fromUtf8(actual->GetColumnName(c)),
             QString::fromUtf8(expected->GetColumnName(c)));
    if (sameTypes)
    {
      QCOMPARE(actual->GetColumn(c)->GetDataType(), expected->GetColumn(c)->GetDataType());
    }
    for (vtkIdType r = 0; r < expected->GetNumberOfRows(); ++r)
    {
      vtkVariant want = expected->GetValue(r, c);
      vtkVariant got = actual->GetValue(r, c);
      // The expected value decides how the pair is compared. Texts must match exactly, while
      // numbers are compared as doubles, so an integer, bit or unsigned char column may come back
      // as a double column. QCOMPARE allows doubles a tiny relative difference, so this is not a
      // bit-by-bit check.
      if (want.IsString())
      {
        QCOMPARE(QString::fromStdString(got.ToString()), QString::fromStdString(want.ToString()));
      }
      else
      {
        QCOMPARE(got.ToDouble(), want.ToDouble());
      }
    }
  }
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests. A slot whose
// name ends in _data is not a test of its own: it fills the rows for the slot of the same name,
// which then runs once per row.
class vtkKivoTableNodesTest : public QObject
{
  Q_OBJECT

private slots:
  void editingFiresOneModifiedEach();
  void editsOutOfRangeOrOfWrongTypeAreRefused();
  void columnPropertiesFollowTheColumn();
  void delimitedFilesRoundTrip_data();
  void delimitedFilesRoundTrip();
  void readsFilesFromOtherPrograms_data();
  void readsFilesFromOtherPrograms();
  void badFilesAreReported();
  void plotSeriesFollowTheirTable();
  void uniqueColoursAvoidOtherSeries();
  void chartPropertiesOverAllSeries();
  void viewNodesReferenceChartAndTable();
  void tablesAndPlotsRoundTripThroughSceneFiles_data();
  void tablesAndPlotsRoundTripThroughSceneFiles();
};

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::editingFiresOneModifiedEach()
{
  vtkNew<vtkKivoTableNode> node;
  QCOMPARE(node->GetNumberOfColumns(), 0);
  vtkKivoEventRecorder events;
  events.Observe(node, vtkCommand::ModifiedEvent);
  // Runs one edit and expects exactly one ModifiedEvent from it. The records are cleared first so
  // that events of earlier steps do not count. A failed check returns from the lambda only, so the
  // following steps still run and build on whatever state the edit left.
  auto step = [&](const char* what, const std::function<void()>& edit)
  {
    events.Records.clear();
    edit();
    QVERIFY2(events.Count(vtkCommand::ModifiedEvent) == 1, what);
  };

  step("add a text column", [&] { QCOMPARE(node->AddColumn()->GetName(), "Column 1"); });
  // AddEmptyRow returns the index of the new row, so the first call gives 0 and the second 1.
  step("add a row", [&] { QCOMPARE(node->AddEmptyRow(), 0); });
  step("add another row", [&] { QCOMPARE(node->AddEmptyRow(), 1); });
  QCOMPARE(node->GetCellText(1, 0), std::string());
  // The array is empty when it is added to a table that already has two rows. The node has to
  // lengthen it rather than shrink the table, which is why two rows remain and the new cells read
  // "0".
  step("add a numeric column",
       [&]
       {
         vtkNew<vtkDoubleArray> numbers;
         numbers->SetName("mm");
         QCOMPARE(node->AddColumn(numbers), static_cast<vtkAbstractArray*>(numbers));
       });
  QCOMPARE(node->GetNumberOfRows(), 2);
  QCOMPARE(node->GetCellText(1, 1), std::string("0"));
  step("set a text", [&] { QVERIFY(node->SetCellText(0, 0, "first")); });
  step("set a number", [&] { QVERIFY(node->SetCellText(1, 1, "0.1")); });
  QCOMPARE(node->GetTable()->GetValue(1, 1).ToDouble(), 0.1);
  // The text is the short form "0.1", not the long expansion of the nearest double, although the
  // stored value still equals 0.1.
  QCOMPARE(node->GetCellText(1, 1), std::string("0.1"));
  step("rename", [&] { QVERIFY(node->RenameColumn(1, "length")); });
  QCOMPARE(node->GetColumnName(1), std::string("length"));
  QCOMPARE(node->GetColumnIndex("length"), 1);
  // The lock is a flag on the node and does not block edits made through its methods: the two
  // removals that follow still succeed.
  step("lock", [&] { node->SetLocked(true); });
  step("remove a row", [&] { QVERIFY(node->RemoveRow(0)); });
  // Removing row 0 moves row 1 up, so the 0.1 set at row 1 is now found at row 0.
  QCOMPARE(node->GetCellText(0, 1), std::string("0.1"));
  step("remove a column", [&] { QVERIFY(node->RemoveColumn(0)); });
  QCOMPARE(node->GetNumberOfColumns(), 1);
  // The node observes its table, so a change made behind its back still reaches the node's
  // observers, once.
  step("edit the table directly", [&] { node->GetTable()->Modified(); });

  // Edits that change nothing succeed but stay silent. After the removals the only column is
  // "length" at index 0, its only cell is "0.1" and the node is already locked, so all three calls
  // repeat the present state.
  events.Records.clear();
  QVERIFY(node->SetCellText(0, 0, "0.1")); // same value
  QVERIFY(node->RenameColumn(0, "length"));
  node->SetLocked(true);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 0);
  QVERIFY(node->GetModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::editsOutOfRangeOrOfWrongTypeAreRefused()
{
  vtkNew<vtkKivoTableNode> node;
  node->SetAndObserveTable(MakeTable());
  // Taken after the table is set, so that the comparison below shows whether a refused edit
  // touched the node.
  vtkMTimeType before = node->GetMTime();
  {
    vtkKivoErrorCounter errors(node);
    // With eight rows and five columns, 8 and 5 are the first indices past the end and -1 is the
    // one before the start. Each of the four calls must return false and report exactly one error.
    QVERIFY(!node->RemoveRow(8));
    QVERIFY(!node->RemoveColumn(-1));
    QVERIFY(!node->RenameColumn(5, "x"));
    QVERIFY(!node->SetCellText(0, 9, "x"));
    QCOMPARE(errors.Messages.size(), size_t(4));
  }
  {
    // Text that does not fit the column type is reported as a warning, not as an error like a bad
    // index, hence the separate counter.
    vtkKivoErrorCounter warnings(node, vtkCommand::WarningEvent);
    QVERIFY(!node->SetCellText(0, 1, "not a number"));
    QVERIFY(!node->SetCellText(0, 2, "1.5")); // integer column
    QCOMPARE(warnings.Messages.size(), size_t(2));
  }
  QCOMPARE(node->GetMTime(), before);
  QCOMPARE(node->GetCellText(0, 1), std::string("0.1"));
  QCOMPARE(node->GetCellText(0, 2), std::string("-3"));
  // An unsigned char cell reads as the number 7 * 36 = 252, not as a character.
  QCOMPARE(node->GetCellText(7, 4), std::string("252"));
  // Row 0 starts with flag 0, so this is a real change and shows that bit columns can be edited
  // through text.
  QVERIFY(node->SetCellText(0, 3, "1"));
  QCOMPARE(node->GetTable()->GetValue(0, 3).ToInt(), 1);
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::columnPropertiesFollowTheColumn()
{
  vtkNew<vtkKivoTableNode> node;
  node->SetAndObserveTable(MakeTable());
  node->SetColumnLongName("value", "Measured value");
  node->SetColumnUnitLabel("value", "mm");
  // The semicolon and quotes here, and the semicolon in "a;b" below, are there to be kept by the
  // trip through XML attributes further down.
  node->SetColumnDescription("value", "Distance along the centre line; may be \"negative\"");
  node->SetColumnProperty("count", "componentNames", "a;b");
  QCOMPARE(node->GetColumnUnitLabel("value"), std::string("mm"));
  // A property that was not set reads as an empty string.
  QCOMPARE(node->GetColumnLongName("count"), std::string());

  // Properties are looked up by column name, so a rename has to move them: the unit is found under
  // the new name and is gone from the old one.
  QVERIFY(node->RenameColumn(1, "distance"));
  QCOMPARE(node->GetColumnUnitLabel("distance"), std::string("mm"));
  QCOMPARE(node->GetColumnUnitLabel("value"), std::string());

  vtkNew<vtkXMLDataElement> element;
  node->WriteXML(element);
  // This node has no table of its own filled in, so what it returns below comes from the
  // attributes alone.
  vtkNew<vtkKivoTableNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetColumnLongName("distance"), std::string("Measured value"));
  QCOMPARE(read->GetColumnDescription("distance"),
           std::string("Distance along the centre line; may be \"negative\""));
  QCOMPARE(read->GetColumnProperty("count", "componentNames"), std::string("a;b"));
  // No call above sets this hint. It follows from the array type of the "selected" column and is
  // written along with the properties, so that a later read of the data can restore the type.
  QCOMPARE(read->GetColumnTypeHint("selected"), std::string("bit"));

  // Setting an empty value clears the property.
  node->SetColumnUnitLabel("distance", "");
  QCOMPARE(node->GetColumnUnitLabel("distance"), std::string());
  QVERIFY(node->RemoveColumn(1));
  // The long name was still set before the removal, so an empty result shows that removing a
  // column drops its properties as well. Otherwise a later column of that name would inherit them.
  QCOMPARE(node->GetColumnLongName("distance"), std::string());
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::delimitedFilesRoundTrip_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("delimiter");
  // The file extension selects the delimiter. The "tables" subfolder is not created by the test,
  // so saving has to create it.
  QTest::newRow("CSV") << "tables/values.csv"
                       << ",";
  QTest::newRow("TSV") << "tables/values.tsv"
                       << "\t";
}

void vtkKivoTableNodesTest::delimitedFilesRoundTrip()
{
  QFETCH(QString, fileName);
  QFETCH(QString, delimiter);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  // The storage file name is relative and is resolved against the scene's root directory, which
  // keeps the output in the temporary folder.
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoTableNode> node;
  node->SetAndObserveTable(MakeTable());
  scene->AddNode(node);
  QVERIFY(node->AddDefaultStorageNode(fileName.toUtf8().constData()));
  vtkKivoStorageNode* storage = node->GetStorageNode();
  QCOMPARE(storage->GetClassName(), "vtkKivoTableStorageNode");
  QCOMPARE(storage->WriteData(node), 1);
  // A successful write marks the data as saved.
  QVERIFY(!node->GetModifiedSinceRead());

  QFile file(QString::fromStdString(storage->GetFullNameFromFileName()));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QByteArray header = file.readLine();
  // Only the first name is quoted, with its inner quotes doubled, and this holds for tabs as well
  // as commas. The file is opened without text translation, so the bare "\n" at the end is checked
  // on every platform.
  QCOMPARE(header, QByteArray("\"name, quoted \"\"as\"\" needed\"") + delimiter.toUtf8() + "value" +
                     delimiter.toUtf8() + "count" + delimiter.toUtf8() + "selected" +
                     delimiter.toUtf8() + "label\n");

  // Read back into a node that knows the column types from the scene file: same types.
  vtkNew<vtkXMLDataElement> element;
  // The attributes carry the type hints. They must be read into the new node before ReadData,
  // which uses them to choose the array types.
  node->WriteXML(element);
  vtkNew<vtkKivoTableNode> typed;
  typed->ReadXMLAttributes(element);
  QCOMPARE(storage->ReadData(typed), 1);
  CompareTables(node->GetTable(), typed->GetTable(), true);
  QVERIFY(!typed->GetModifiedSinceRead());
  // An edited cell is data a save must write again.
  QVERIFY(typed->SetCellText(0, 1, "7"));
  QVERIFY(typed->GetModifiedSinceRead());

  // Without that knowledge numbers come back as numbers, texts as texts.
  vtkNew<vtkKivoTableNode> plain;
  QCOMPARE(storage->ReadData(plain), 1);
  CompareTables(node->GetTable(), plain->GetTable(), false);
  QCOMPARE(plain->GetTable()->GetColumn(0)->GetDataType(), VTK_STRING);
  // The count column was written from integers, but without a hint any numeric column becomes a
  // double column, which is why this comparison does not ask for equal types.
  QCOMPARE(plain->GetTable()->GetColumn(2)->GetDataType(), VTK_DOUBLE);
  // The one write and both reads go through the same storage node, so this covers messages from
  // all three.
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessages(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::readsFilesFromOtherPrograms_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QStringList>("columns");
  QTest::addColumn<QStringList>("lastRow");
  // The byte order mark must be dropped before the first field is parsed, or the first name would
  // not be a plain "id". CRLF ends a record outside quotes but is kept unchanged inside them, as
  // in "left\r\nkidney".
  QTest::newRow("spreadsheet CSV with CRLF, BOM and quoted header")
    << "sheet.csv"
    << QByteArray(
         "\xEF\xBB\xBF\"id\",\"organ\",volume\r\n1,liver,1500.5\r\n2,\"left\r\nkidney\",150\r\n")
    << QStringList{ "id", "organ", "volume" } << QStringList{ "2", "left\r\nkidney", "150" };
  // The widest row sets the number of columns. Here that is three, so the missing header is named
  // after its position counted from one, "Column 3", and the row with only "1" is padded.
  QTest::newRow("ragged rows get padded and extra columns named")
    << "ragged.csv" << QByteArray("a,b\n1\n2,3,4\n") << QStringList{ "a", "b", "Column 3" }
    << QStringList{ "2", "3", "4" };
  // A .txt extension does not settle the delimiter, so the content does. With tabs present the
  // commas are ordinary text, and "y, z" and "1,5" stay whole. The next row has no tabs and is
  // split at commas.
  QTest::newRow("text file with tabs") << "export.txt" << QByteArray("x\ty, z\n0.5\t1,5\n")
                                       << QStringList{ "x", "y, z" } << QStringList{ "0.5", "1,5" };
  QTest::newRow("text file with commas") << "export.txt" << QByteArray("x,y\n1,2\n")
                                         << QStringList{ "x", "y" } << QStringList{ "1", "2" };
  QTest::newRow("header only") << "empty.tsv" << QByteArray("a\tb\n") << QStringList{ "a", "b" }
                               << QStringList{};
  // An empty file is a valid table without columns, not an error: the test expects ReadData to
  // return 1 for it too.
  QTest::newRow("empty file") << "nothing.csv" << QByteArray() << QStringList{} << QStringList{};
}

void vtkKivoTableNodesTest::readsFilesFromOtherPrograms()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, content);
  QFETCH(QStringList, columns);
  QFETCH(QStringList, lastRow);
  QTemporaryDir folder;
  vtkNew<vtkKivoTableStorageNode> storage;
  storage->SetFileName(WriteFile(folder, fileName.toUtf8().constData(), content).c_str());
  vtkNew<vtkKivoTableNode> node;
  QCOMPARE(storage->ReadData(node), 1);
  QStringList names;
  for (int c = 0; c < node->GetNumberOfColumns(); ++c)
  {
    names << QString::fromStdString(node->GetColumnName(c));
  }
  QCOMPARE(names, columns);
  QStringList last;
  // The row count is part of the condition because a table without rows would otherwise be asked
  // for row -1. In that case the list stays empty, as the header-only and empty files expect.
  for (int c = 0; node->GetNumberOfRows() > 0 && c < node->GetNumberOfColumns(); ++c)
  {
    last << QString::fromStdString(node->GetCellText(node->GetNumberOfRows() - 1, c));
  }
  QCOMPARE(last, lastRow);
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::badFilesAreReported()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoTableStorageNode> storage;
  // The quote opened in the second line is never closed, so the rest of the file is swallowed into
  // one field and the end is reached inside quotes.
  storage->SetFileName(WriteFile(folder, "broken.csv", "a,b\n1,\"never closed\n2,3\n").c_str());
  vtkNew<vtkKivoTableNode> node;
  node->SetAndObserveTable(MakeTable());
  vtkTable* before = node->GetTable();
  {
    vtkKivoErrorCounter errors(storage);
    QCOMPARE(storage->ReadData(node), 0);
    QCOMPARE(errors.Messages.size(), size_t(1));
  }
  QVERIFY(QString::fromStdString(storage->GetUserMessages()->GetNthMessageText(0))
            .contains("closing quote"));
  // The same table object with its eight rows is still there, so a failed read must not replace or
  // clear the data already in the node.
  QCOMPARE(node->GetTable(), before);
  QCOMPARE(node->GetNumberOfRows(), 8);

  storage->SetFileName(QDir(folder.path()).filePath("table.dat").toUtf8().constData());
  // Without clearing, message 0 would still be the one from the failed read and not the one from
  // the write.
  storage->GetUserMessages()->ClearMessages();
  vtkKivoErrorCounter errors(storage);
  QCOMPARE(storage->WriteData(node), 0);
  QVERIFY(QString::fromStdString(storage->GetUserMessages()->GetNthMessageText(0))
            .contains(".csv or .tsv"));
  // The unsupported extension has to be refused before a file is created.
  QVERIFY(!QFile::exists(QDir(folder.path()).filePath("table.dat")));
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::plotSeriesFollowTheirTable()
{
  // These numbers pin the order of the enumerations and their names. Lookup by name ignores case,
  // as "scatterbar" and "dot" show; an unknown name gives -1 and a number past the end gives a
  // null string.
  QCOMPARE(vtkKivoPlotSeriesNode::GetPlotTypeFromString("scatterbar"), 3);
  QCOMPARE(vtkKivoPlotSeriesNode::GetPlotTypeFromString("Pie"), -1);
  QCOMPARE(vtkKivoPlotSeriesNode::GetPlotTypeAsString(2), "Scatter");
  QVERIFY(!vtkKivoPlotSeriesNode::GetPlotTypeAsString(4));
  QCOMPARE(vtkKivoPlotSeriesNode::GetMarkerStyleAsString(3), "Square");
  QCOMPARE(vtkKivoPlotSeriesNode::GetMarkerStyleFromString("Diamond"), 5);
  QCOMPARE(vtkKivoPlotSeriesNode::GetLineStyleAsString(5), "DashDotDot");
  QCOMPARE(vtkKivoPlotSeriesNode::GetLineStyleFromString("dot"), 3);

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoTableNode> table;
  table->SetAndObserveTable(MakeTable());
  scene->AddNode(table);
  vtkNew<vtkKivoPlotSeriesNode> series;
  scene->AddNode(series);
  vtkNew<vtkKivoPlotChartNode> chart;
  scene->AddNode(chart);
  // References are made by node ID, so the nodes are added to the scene before their IDs are used.
  series->SetAndObserveTableNodeID(table->GetID());
  chart->AddAndObservePlotSeriesNodeID(series->GetID());
  QCOMPARE(series->GetTableNode(), table.GetPointer());

  // A scatter plot needs a column for x, while a bar plot can do without one.
  series->SetPlotType("Scatter");
  QVERIFY(series->IsXColumnRequired());
  series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeBar);
  QVERIFY(!series->IsXColumnRequired());
  {
    vtkKivoErrorCounter warnings(series, vtkCommand::WarningEvent);
    // An unknown type name gives one warning and leaves the previous type, bar, in place.
    series->SetPlotType("Pie");
    QCOMPARE(series->GetPlotType(), int(vtkKivoPlotSeriesNode::PlotTypeBar));
    QCOMPARE(warnings.Messages.size(), size_t(1));
  }

  // A change of the data reaches the series and the chart, so plots follow it.
  vtkKivoEventRecorder seriesEvents, chartEvents;
  seriesEvents.Observe(series, vtkCommand::ModifiedEvent);
  chartEvents.Observe(chart, vtkCommand::ModifiedEvent);
  // The edit travels from the table to the series that observes it and on to the chart that
  // observes the series. Each must pass it on exactly once, or plots would be redrawn needlessly.
  QVERIFY(table->SetCellText(0, 1, "7"));
  QCOMPARE(seriesEvents.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(chartEvents.Count(vtkCommand::ModifiedEvent), 1);

  // Removing the series from the chart leaves the node in the scene.
  chart->RemovePlotSeriesNodeID(series->GetID());
  QCOMPARE(chart->GetNumberOfPlotSeriesNodes(), 0);
  QVERIFY(scene->IsNodePresent(series));
  // The removal itself modified the chart, so its event is cleared first. Silence after the next
  // change then shows that the chart has stopped observing the series.
  chartEvents.Records.clear();
  series->SetYColumnName("value");
  QCOMPARE(chartEvents.Count(vtkCommand::ModifiedEvent), 0);
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::uniqueColoursAvoidOtherSeries()
{
  vtkNew<vtkKivoScene> scene;
  std::vector<std::array<double, 3>> colours;
  // One more than the twelve colours of the default palette. The series stay in the scene, so each
  // new one has to avoid the colours of those before it.
  for (int i = 0; i < 13; ++i)
  {
    auto* series =
      vtkKivoPlotSeriesNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoPlotSeriesNode"));
    series->SetUniqueColor();
    std::array<double, 3> colour;
    series->GetColor(colour.data());
    colours.push_back(colour);
  }
  for (int i = 0; i < 12; ++i)
  {
    for (int j = 0; j < i; ++j)
    {
      QVERIFY2(colours[i] != colours[j], qPrintable(QString("series %1 and %2").arg(i).arg(j)));
    }
  }
  QVERIFY(colours[12] == colours[0]); // all twelve taken: the palette starts again

  vtkNew<vtkKivoColorTableNode> table;
  table->SetColor(0, 1.0, 0.0, 0.0);
  table->SetColor(1, 0.0, 1.0, 0.0);
  scene->AddNode(table);
  auto* first =
    vtkKivoPlotSeriesNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoPlotSeriesNode"));
  // The given colour table replaces the default palette. The first series takes entry 0, red, so
  // its first component is 1. Red is then taken, so the second series gets entry 1, green, and its
  // second component is 1.
  first->SetUniqueColor(table->GetID());
  auto* second =
    vtkKivoPlotSeriesNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoPlotSeriesNode"));
  second->SetUniqueColor(table->GetID());
  double colour[3];
  first->GetColor(colour);
  QCOMPARE(colour[0], 1.0);
  second->GetColor(colour);
  QCOMPARE(colour[1], 1.0);
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::chartPropertiesOverAllSeries()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoPlotChartNode> chart;
  scene->AddNode(chart);
  // Starts non-empty to show that a failed query clears the output instead of leaving the old
  // value. A chart without series has no common value, so the query returns false.
  std::string value = "stale";
  QVERIFY(!chart->GetPropertyFromAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotType, value));
  QCOMPARE(value, std::string());

  vtkKivoPlotSeriesNode* series[2];
  // The loop variable is a reference to the pointer, so the assignment fills the array.
  for (auto*& one : series)
  {
    one = vtkKivoPlotSeriesNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoPlotSeriesNode"));
    chart->AddAndObservePlotSeriesNodeID(one->GetID());
  }
  QCOMPARE(chart->GetNumberOfPlotSeriesNodes(), 2);
  QCOMPARE(chart->GetNthPlotSeriesNode(1), series[1]);
  QVERIFY(chart->HasPlotSeriesNodeID(series[0]->GetID()));
  QVERIFY(chart->GetPropertyFromAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotType, value));
  QCOMPARE(value, std::string("Line"));

  // Now only one of the two series has square markers. Without agreement among all series there is
  // no common value, and the query returns false with an empty string.
  series[1]->SetMarkerStyle(vtkKivoPlotSeriesNode::MarkerStyleSquare);
  QVERIFY(!chart->GetPropertyFromAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotMarkerStyle, value));
  QCOMPARE(value, std::string());

  vtkKivoEventRecorder events;
  events.Observe(chart, vtkCommand::ModifiedEvent);
  chart->SetPropertyToAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotMarkerStyle, "Diamond");
  chart->SetPropertyToAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotYColumnName, "value");
  // Two calls on two series change four properties, yet the chart fires one event per call and not
  // one per series.
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 2);
  QVERIFY(chart->GetPropertyFromAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotMarkerStyle, value));
  QCOMPARE(value, std::string("Diamond"));
  QVERIFY(chart->GetPropertyFromAllPlotSeriesNodes(vtkKivoPlotChartNode::PlotYColumnName, value));
  QCOMPARE(value, std::string("value"));

  // Replaces the whole list with this one series, unlike the Add method, so the count drops from
  // two to one.
  chart->SetAndObservePlotSeriesNodeID(series[1]->GetID());
  QCOMPARE(chart->GetNumberOfPlotSeriesNodes(), 1);
  chart->RemoveAllPlotSeriesNodeIDs();
  QCOMPARE(chart->GetNumberOfPlotSeriesNodes(), 0);
  // Both series are still in the scene: the chart refers to them but does not own them.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoPlotSeriesNode"), 2);
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::viewNodesReferenceChartAndTable()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoPlotViewNode> plotView;
  // The layout name has to be set before the node is added, because the ID is formed from the
  // class name and the layout name, giving "vtkKivoPlotViewNodePlotView1".
  plotView->SetLayoutName("PlotView1");
  scene->AddNode(plotView);
  QCOMPARE(plotView->GetID(), "vtkKivoPlotViewNodePlotView1");
  QCOMPARE(scene->GetSingletonNode("PlotView1", "vtkKivoPlotViewNode"),
           static_cast<vtkKivoNode*>(plotView));
  QVERIFY(plotView->GetDoPropagatePlotChartSelection());
  vtkNew<vtkKivoPlotChartNode> chart;
  scene->AddNode(chart);

  vtkKivoEventRecorder events;
  // Without an event argument the recorder takes every event, which lets the check below for no
  // records at all rule out events of any kind.
  events.Observe(plotView);
  plotView->SetPlotChartNodeID(chart->GetID());
  std::vector<unsigned long> expected{ vtkKivoPlotViewNode::PlotChartNodeChangedEvent };
  std::vector<unsigned long> fired;
  for (unsigned long event : events.Events())
  {
    if (event == vtkKivoPlotViewNode::PlotChartNodeChangedEvent)
    {
      fired.push_back(event);
    }
  }
  // Choosing a chart fires the specific event exactly once, and a single ModifiedEvent beside it.
  QCOMPARE(fired, expected);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(plotView->GetPlotChartNode(), chart.GetPointer());
  events.Records.clear();
  // Setting the chart that is already shown must fire nothing, so that views are not rebuilt for
  // no reason.
  plotView->SetPlotChartNodeID(chart->GetID());
  QCOMPARE(events.Records.size(), size_t(0));
  // A null ID clears the reference, which counts as a change of chart.
  plotView->SetPlotChartNodeID(nullptr);
  QCOMPARE(events.Count(vtkKivoPlotViewNode::PlotChartNodeChangedEvent), 1);
  QVERIFY(!plotView->GetPlotChartNode());

  vtkNew<vtkKivoTableViewNode> tableView;
  tableView->SetLayoutName("TableView1");
  scene->AddNode(tableView);
  vtkNew<vtkKivoTableNode> table;
  scene->AddNode(table);
  tableView->SetTableNodeID(table->GetID());
  QCOMPARE(tableView->GetTableNode(), table.GetPointer());
  QVERIFY(tableView->IsA("vtkKivoAbstractViewNode"));
  // Removing the table from the scene must leave the view without a table and not with a reference
  // to a removed node.
  scene->RemoveNode(table);
  QVERIFY(!tableView->GetTableNode());
}

//----------------------------------------------------------------------------
void vtkKivoTableNodesTest::tablesAndPlotsRoundTripThroughSceneFiles_data()
{
  QTest::addColumn<bool>("bundle");
  QTest::newRow("scene file with data files beside it") << false;
  QTest::newRow("scene bundle") << true;
}

void vtkKivoTableNodesTest::tablesAndPlotsRoundTripThroughSceneFiles()
{
  QFETCH(bool, bundle);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoTableNode> table;
  table->SetName("Measurements");
  table->SetAndObserveTable(MakeTable());
  // Values that differ from the defaults are used where possible, since a property that was not
  // saved would otherwise still compare equal. Propagation of the chart selection, for instance,
  // is on by default and is switched off below.
  table->SetLocked(true);
  table->SetUseColumnNameAsColumnHeader(true);
  table->SetColumnUnitLabel("value", "mm");
  scene->AddNode(table);
  vtkNew<vtkKivoPlotSeriesNode> series;
  series->SetName("Counts");
  series->SetXColumnName("value");
  series->SetYColumnName("count");
  series->SetLabelColumnName("name, quoted \"as\" needed");
  series->SetPlotType(vtkKivoPlotSeriesNode::PlotTypeScatter);
  series->SetColor(0.25, 0.5, 0.75);
  series->SetLineStyle(vtkKivoPlotSeriesNode::LineStyleDashDot);
  series->SetMarkerStyle(vtkKivoPlotSeriesNode::MarkerStyleCross);
  series->SetOpacity(0.5);
  scene->AddNode(series);
  series->SetAndObserveTableNodeID(table->GetID());
  vtkNew<vtkKivoPlotChartNode> chart;
  chart->SetTitle("Counts by value");
  chart->SetFontType("Courier");
  chart->SetXAxisLogScale(true);
  chart->SetYAxisRangeAuto(false);
  chart->SetYAxisRange(-2.5, 40.0);
  chart->SetLegendVisibility(false);
  scene->AddNode(chart);
  chart->AddAndObservePlotSeriesNodeID(series->GetID());
  vtkNew<vtkKivoPlotViewNode> plotView;
  plotView->SetLayoutName("PlotView1");
  plotView->SetInteractionMode(vtkKivoPlotViewNode::InteractionModeMovePoints);
  plotView->SetDoPropagatePlotChartSelection(false);
  scene->AddNode(plotView);
  plotView->SetPlotChartNodeID(chart->GetID());
  vtkNew<vtkKivoTableViewNode> tableView;
  tableView->SetLayoutName("TableView1");
  scene->AddNode(tableView);
  tableView->SetTableNodeID(table->GetID());

  vtkNew<vtkKivoScene> read;
  SaveAndReadScene(scene, read, folder.path(), "plots", bundle, table, "Measurements.tsv");
  // A failed check inside the helper ends only the helper. Stopping here avoids a trail of
  // follow-up failures from a scene that was not read properly.
  if (QTest::currentTestFailed())
  {
    return;
  }

  auto* readTable = vtkKivoTableNode::SafeDownCast(read->GetNodeByID(table->GetID()));
  QVERIFY(readTable);
  // Equal types are expected because the scene file holds the type hints the data file cannot
  // express.
  CompareTables(table->GetTable(), readTable->GetTable(), true);
  QVERIFY(readTable->GetLocked());
  QVERIFY(readTable->GetUseColumnNameAsColumnHeader());
  // This flag was not set above, so it must read back as off and not be mixed up with the column
  // header flag.
  QVERIFY(!readTable->GetUseFirstColumnAsRowHeader());
  QCOMPARE(readTable->GetColumnUnitLabel("value"), std::string("mm"));

  auto* readSeries = vtkKivoPlotSeriesNode::SafeDownCast(read->GetNodeByID(series->GetID()));
  QVERIFY(readSeries);
  // Comparing pointers shows that the reference leads to the table of the scene just read, not
  // merely to a node with the same ID. The chart and the views are checked the same way below.
  QCOMPARE(readSeries->GetTableNode(), readTable);
  QCOMPARE(readSeries->GetLabelColumnName(), series->GetLabelColumnName());
  QCOMPARE(readSeries->GetXColumnName(), std::string("value"));
  QCOMPARE(readSeries->GetPlotType(), int(vtkKivoPlotSeriesNode::PlotTypeScatter));
  QCOMPARE(readSeries->GetLineStyle(), int(vtkKivoPlotSeriesNode::LineStyleDashDot));
  QCOMPARE(readSeries->GetMarkerStyle(), int(vtkKivoPlotSeriesNode::MarkerStyleCross));
  QCOMPARE(readSeries->GetOpacity(), 0.5);
  double colour[3];
  readSeries->GetColor(colour);
  QCOMPARE(colour[2], 0.75);

  auto* readChart = vtkKivoPlotChartNode::SafeDownCast(read->GetNodeByID(chart->GetID()));
  QVERIFY(readChart);
  QCOMPARE(readChart->GetNthPlotSeriesNode(0), readSeries);
  QCOMPARE(readChart->GetTitle(), "Counts by value");
  QCOMPARE(readChart->GetFontType(), "Courier");
  QVERIFY(readChart->GetXAxisLogScale());
  QVERIFY(!readChart->GetYAxisRangeAuto());
  QCOMPARE(readChart->GetYAxisRange()[0], -2.5);
  QVERIFY(!readChart->GetLegendVisibility());

  // View nodes are looked up by class and layout name, the pair that identifies them in a scene.
  auto* readPlotView =
    vtkKivoPlotViewNode::SafeDownCast(read->GetSingletonNode("PlotView1", "vtkKivoPlotViewNode"));
  QVERIFY(readPlotView);
  QCOMPARE(readPlotView->GetPlotChartNode(), readChart);
  QCOMPARE(readPlotView->GetInteractionMode(), int(vtkKivoPlotViewNode::InteractionModeMovePoints));
  QVERIFY(!readPlotView->GetDoPropagatePlotChartSelection());
  auto* readTableView = vtkKivoTableViewNode::SafeDownCast(
    read->GetSingletonNode("TableView1", "vtkKivoTableViewNode"));
  QVERIFY(readTableView);
  QCOMPARE(readTableView->GetTableNode(), readTable);
}

// Provides a main function without creating an application object, as nothing here needs an event
// loop. The generated .moc file is included because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_APPLESS_MAIN(vtkKivoTableNodesTest)
#include "vtkKivoTableNodesTest.moc"
