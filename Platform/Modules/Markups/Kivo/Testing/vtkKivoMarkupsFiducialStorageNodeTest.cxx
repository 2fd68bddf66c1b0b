// Point-list CSV files and single point lines: comment lines, labels that need quoting (the
// delimiter, quotes, line breaks) written and read back, the point line of the clipboard with
// "," and "\t", appending by index, malformed lines and files refused without change, the
// extension query of the markups writer, and the same numbers under a decimal-comma locale.

#include "vtkKivoMarkupsFiducialStorageNode.h"

#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsJsonStorageNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include "vtkKivoMarkupsTestingNodes.h"

#include "halvaneCommaDecimalLocale.h"
#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace
{
// True when the file opened and the full content was accepted. Without the Text flag the bytes go
// out unchanged, so the "\r\n" line ends of a test stay the same on every platform.
bool WriteFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray ReadFile(const QString& path)
{
  QFile file(path);
  // A file that cannot be opened gives an empty array, just as an empty file does, so callers
  // check the result of WriteData before they compare the content.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pointer is borrowed from the scene and must not be released by the caller. It is valid as
// long as the scene holds the node.
vtkKivoMarkupsNode* AddPointList(vtkKivoScene* scene)
{
  return vtkKivoMarkupsNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoMarkupsFiducialNode", "F"));
}

/// Points whose labels and descriptions need quoting.
void AddAwkwardPoints(vtkKivoMarkupsNode* node)
{
  // The small z value has to be written with an exponent, and the comma in the label needs quotes
  // when commas part the fields.
  node->AddControlPoint(vtkVector3d(1.5, -2.25, 1e-7), "a, b");
  node->AddControlPoint(vtkVector3d(0.1, 0.2, 0.3), "say \"hi\"");
  node->AddControlPoint(vtkVector3d(-4.0, 5.0, 6.0), "two\nlines");
  // The blank in front and the tab at the end are part of the label, so a reader that trims fields
  // would lose them.
  node->AddControlPoint(vtkVector3d(7.0, 8.0, 9.0), " padded\t");
  node->SetNthControlPointDescription(0, "tab\there, ü");
  // From here on the flags are spread over different points: 1 is unselected, 2 is locked, 3 is
  // hidden and has no position. Columns or rows that change places therefore show up in the
  // comparison.
  node->SetNthControlPointAssociatedNodeID(1, "vtkKivoModelNode1");
  node->SetNthControlPointSelected(1, false);
  node->SetNthControlPointLocked(2, true);
  node->SetNthControlPointVisibility(3, false);
  node->SetNthControlPointPositionMissing(3);
}

/// The points as the scene file holds them, without what CSV files do not carry (orientation,
/// remembered positions).
std::map<std::string, std::string> PointsForm(vtkKivoNode* node)
{
  std::map<std::string, std::string> form;
  for (const auto& entry : SceneFileForm(node))
  {
    // rfind with position 0 looks for the prefix at the very start of the key and nowhere else, so
    // other attributes of the node are left out.
    if (entry.first.rfind("ControlPoint", 0) == 0 &&
        entry.first.find("lastDefinedPosition") == std::string::npos &&
        entry.first.find("orientation") == std::string::npos)
    {
      form.insert(entry);
    }
  }
  return form;
}

QString LastMessage(vtkKivoStorageNode* storage)
{
  // The messages count from 0, so the last one is at count - 1. Without messages the result is an
  // empty string, in which no expected text is found.
  vtkKivoMessageCollection* messages = storage->GetUserMessages();
  const int count = messages->GetNumberOfMessages();
  return count > 0 ? QString::fromStdString(messages->GetNthMessageText(count - 1)) : QString();
}
} // namespace

class vtkKivoMarkupsFiducialStorageNodeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void fileRoundTrip_data();
  void fileRoundTrip();
  void commentLinesAndColumns();
  void pointLineRoundTrip_data();
  void pointLineRoundTrip();
  void indexEqualToTheCountAppends();
  void malformedLineChangesNothing_data();
  void malformedLineChangesNothing();
  void fileWithAMalformedLineIsRefused_data();
  void fileWithAMalformedLineIsRefused();
  void supportedExtension_data();
  void supportedExtension();
  void sameNumbersUnderACommaDecimalLocale();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsFiducialStorageNodeTest::fileRoundTrip_data()
{
  QTest::addColumn<QString>("delimiter");
  QTest::addColumn<int>("coordinateSystem");
  // Coordinate system 1 is LPS and 0 is RAS, as the header check in the test spells out. Two rows
  // cover both delimiters and both systems.
  QTest::newRow("commas, LPS") << "," << 1;
  QTest::newRow("tabs, RAS") << "\t" << 0;
}

void vtkKivoMarkupsFiducialStorageNodeTest::fileRoundTrip()
{
  QFETCH(QString, delimiter);
  QFETCH(int, coordinateSystem);
  QTemporaryDir folder;
  // The folder and the files in it are deleted when the test function is left, also after a failed
  // check.
  const QString path = QDir(folder.path()).filePath("points.fcsv");
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddPointList(scene);
  AddAwkwardPoints(node);
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  // The same storage node writes and reads, so the delimiter set here holds for both directions.
  storage->SetFieldDelimiterCharacters(delimiter.toUtf8().constData());
  storage->SetCoordinateSystem(coordinateSystem);
  storage->SetFileName(path.toUtf8().constData());
  QCOMPARE(storage->WriteData(node), 1);
  const QByteArray text = ReadFile(path);
  const QByteArray d = delimiter.toUtf8();
  // The header is compared from the first byte. Its column names are parted by the same delimiter
  // as the data.
  QVERIFY(text.startsWith("# Markups point list file version = 1\n# CoordinateSystem = " +
                          QByteArray(coordinateSystem == 1 ? "LPS" : "RAS") + "\n# columns = id" +
                          d + "x" + d + "y" + d + "z" + d + "visible"));
  // The first point: x and y negated in LPS, the label with a comma quoted when commas part
  // fields.
  const QByteArray first = coordinateSystem == 1 ? "1" + d + "-1.5" + d + "2.25" + d + "1e-07"
                                                 : "1" + d + "1.5" + d + "-2.25" + d + "1e-07";
  // The line break in front ties the match to the start of a line. With commas and LPS the text
  // sought is "1,-1.5,2.25,1e-07,1,1,0,": the ID, the position, then three flags before the label.
  QVERIFY2(text.contains("\n" + first + d + "1" + d + "1" + d + "0" + d), text.constData());
  // With tabs the comma is ordinary text, so that row just looks for the label itself.
  QVERIFY(text.contains(delimiter == "," ? "\"a, b\"" : "a, b"));
  // A quote within a quoted field is written twice, so say "hi" becomes "say ""hi""" with the
  // outer quotes.
  QVERIFY(text.contains("\"say \"\"hi\"\"\""));
  // The line break stays as it is inside the quotes, so this point takes up two lines of the file.
  QVERIFY(text.contains("\"two\nlines\""));

  auto readScene = NewMarkupsScene();
  vtkKivoMarkupsNode* read = AddPointList(readScene);
  // Reading has to replace what the node holds: appending would give 5 points instead of the 4
  // expected below.
  read->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0), "to be replaced");
  QCOMPARE(storage->ReadData(read), 1);
  QCOMPARE(read->GetNumberOfControlPoints(), 4);
  QCOMPARE(read->GetNthControlPointLabel(2), std::string("two\nlines"));
  QCOMPARE(read->GetNthControlPointLabel(3), std::string(" padded\t"));
  QCOMPARE(read->GetNthControlPointDescription(0), std::string("tab\there, ü"));
  // Compares the remaining attributes of the points in one step, through the form they have in the
  // scene file.
  QVERIFY(PointsForm(read) == PointsForm(node));
}

void vtkKivoMarkupsFiducialStorageNodeTest::commentLinesAndColumns()
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("other.fcsv");
  // Comments anywhere, blank lines, Windows line ends, columns in another order (with the
  // short names of older files and a column this program does not know), RAS.
  QVERIFY(WriteFile(path, "# a comment\r\n"
                          "# CoordinateSystem = RAS\r\n"
                          "# columns = label,z,y,x,vis,ow,sel,desc\r\n"
                          "\r\n"
                          "first,3,2,1,1,0.5,0,hello\r\n"
                          "# between the points\r\n"
                          "second,6,5,4,0,1,1,\r\n"));
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddPointList(scene);
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  storage->SetFileName(path.toUtf8().constData());
  QCOMPARE(storage->ReadData(node), 1);
  QCOMPARE(node->GetNumberOfControlPoints(), 2);
  QCOMPARE(node->GetNthControlPointLabel(0), std::string("first"));
  // The columns run label, z, y, x, so "3,2,1" is read as x = 1, y = 2, z = 3. The file says RAS,
  // so no sign changes.
  QCOMPARE(node->GetNthControlPointPositionVector(0), vtkVector3d(1.0, 2.0, 3.0));
  QCOMPARE(node->GetNthControlPointPositionVector(1), vtkVector3d(4.0, 5.0, 6.0));
  QVERIFY(node->GetNthControlPointVisibility(0));
  QVERIFY(!node->GetNthControlPointSelected(0));
  QVERIFY(!node->GetNthControlPointVisibility(1));
  QCOMPARE(node->GetNthControlPointDescription(0), std::string("hello"));
  // The file has no status column; a point with coordinates then counts as defined.
  QCOMPARE(node->GetNthControlPointPositionStatus(1), int(vtkKivoMarkupsNode::PositionDefined));
  // There is no id column either, so the node numbers the points itself, starting at "1".
  QCOMPARE(node->GetNthControlPointID(0), std::string("1"));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsFiducialStorageNodeTest::pointLineRoundTrip_data()
{
  QTest::addColumn<QString>("delimiter");
  QTest::newRow("comma") << ",";
  QTest::newRow("tab, as the clipboard uses") << "\t";
}

void vtkKivoMarkupsFiducialStorageNodeTest::pointLineRoundTrip()
{
  QFETCH(QString, delimiter);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddPointList(scene);
  AddAwkwardPoints(node);
  vtkKivoMarkupsNode* copy = AddPointList(scene);
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  storage->SetFieldDelimiterCharacters(delimiter.toUtf8().constData());
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    // The line is made and read back by one storage node, so the delimiter and coordinate system
    // agree and the signs cancel out.
    const std::string line = storage->GetPointAsString(node, n);
    // Point 2 is the one with a line break in its label. The break stays inside the quotes, so its
    // text spans two lines.
    if (n != 2)
    {
      QVERIFY(line.find('\n') == std::string::npos);
    }
    // The copy starts empty and n equals its count at each step, so every call appends a point.
    QVERIFY(storage->SetPointFromString(copy, n, line.c_str()));
  }
  QCOMPARE(copy->GetNumberOfControlPoints(), node->GetNumberOfControlPoints());
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    QCOMPARE(copy->GetNthControlPointLabel(n), node->GetNthControlPointLabel(n));
    QCOMPARE(copy->GetNthControlPointDescription(n), node->GetNthControlPointDescription(n));
    QCOMPARE(copy->GetNthControlPointAssociatedNodeID(n),
             node->GetNthControlPointAssociatedNodeID(n));
    // Vectors are compared without tolerance: the digits in the line have to bring back the same
    // doubles, 0.1 and 1e-7 included.
    QCOMPARE(copy->GetNthControlPointPositionVector(n), node->GetNthControlPointPositionVector(n));
    QCOMPARE(copy->GetNthControlPointPositionStatus(n), node->GetNthControlPointPositionStatus(n));
    QCOMPARE(copy->GetNthControlPointSelected(n), node->GetNthControlPointSelected(n));
    QCOMPARE(copy->GetNthControlPointLocked(n), node->GetNthControlPointLocked(n));
    QCOMPARE(copy->GetNthControlPointVisibility(n), node->GetNthControlPointVisibility(n));
  }
  // An index beyond the list has no line.
  halvaneVTKEventCounter warnings(storage, vtkCommand::WarningEvent);
  // Four points have the indexes 0 to 3, so 4 is the first without a line. The answer is an empty
  // string and one warning.
  QCOMPARE(storage->GetPointAsString(node, 4), std::string());
  QCOMPARE(warnings.Count, 1);
}

void vtkKivoMarkupsFiducialStorageNodeTest::indexEqualToTheCountAppends()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddPointList(scene);
  node->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0), "kept");
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  // In RAS the coordinates are stored as they stand in the line. In LPS the signs of x and y would
  // change, and the positions expected below would not match.
  storage->SetCoordinateSystem(vtkKivoMarkupsStorageNode::CoordinateSystemRAS);
  // Index 1 equals the count of the list, so the line is appended. The ID 99 in the line is not
  // taken over; the two empty fields between the label and the status are allowed.
  QVERIFY(storage->SetPointFromString(node, 1, "99,1,2,3,1,1,0,added,,,defined"));
  QCOMPARE(node->GetNumberOfControlPoints(), 2);
  QCOMPARE(node->GetNthControlPointLabel(1), std::string("added"));
  QCOMPARE(node->GetNthControlPointPositionVector(1), vtkVector3d(1.0, 2.0, 3.0));
  // The node numbers its points itself.
  QCOMPARE(node->GetNthControlPointID(1), std::string("2"));
  // An existing index is filled in place.
  QVERIFY(storage->SetPointFromString(node, 0, "1,4,5,6"));
  // The line had just four fields, an ID and a position, so the later ones may be left out. The
  // count stays at 2 because index 0 already existed.
  QCOMPARE(node->GetNumberOfControlPoints(), 2);
  QCOMPARE(node->GetNthControlPointPositionVector(0), vtkVector3d(4.0, 5.0, 6.0));
  // A line takes two points; a third is not appended.
  auto* line =
    vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoMarkupsLineNode", "L"));
  halvaneVTKEventCounter warnings(storage, vtkCommand::WarningEvent);
  QVERIFY(storage->SetPointFromString(line, 0, "1,0,0,0"));
  QVERIFY(storage->SetPointFromString(line, 1, "1,1,0,0"));
  // Index 2 equals the count and would append to a point list, but the line is full. Index 5 lies
  // beyond the count as well. Each refusal gives one warning.
  QVERIFY(!storage->SetPointFromString(line, 2, "1,2,0,0"));
  QVERIFY(!storage->SetPointFromString(line, 5, "1,2,0,0"));
  QCOMPARE(line->GetNumberOfControlPoints(), 2);
  QCOMPARE(warnings.Count, 2);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsFiducialStorageNodeTest::malformedLineChangesNothing_data()
{
  QTest::addColumn<QByteArray>("line");
  QTest::newRow("empty") << QByteArray("");
  // The first field is the ID, so "1,2,3" holds x = 2 and y = 3 and no z.
  QTest::newRow("no z") << QByteArray("1,2,3");
  QTest::newRow("x not a number") << QByteArray("1,a,2,3");
  // The whole field has to be a number; reading just the leading 2.5 is not enough.
  QTest::newRow("x partly a number") << QByteArray("1,2.5mm,2,3");
  // Number parsers commonly accept "inf", so finiteness needs a check of its own. In the next row
  // 1e999 is well formed but beyond the range of a double, about 1.8e308.
  QTest::newRow("infinite y") << QByteArray("1,2,inf,3");
  QTest::newRow("y overflowing") << QByteArray("1,2,1e999,3");
  QTest::newRow("flag 2") << QByteArray("1,1,2,3,2");
  QTest::newRow("unknown status") << QByteArray("1,1,2,3,1,1,0,a,,,floating");
  // Twelve fields for eleven columns: surplus text is refused and not dropped.
  QTest::newRow("more fields than columns") << QByteArray("1,1,2,3,1,1,0,a,b,c,defined,extra");
  // Three ways to break the quoting: the field never closes, text follows the closing quote before
  // the next delimiter, or a quote turns up in a field that did not start with one.
  QTest::newRow("open quote") << QByteArray("1,1,2,3,1,1,0,\"open");
  QTest::newRow("text after a closing quote") << QByteArray("1,1,2,3,1,1,0,\"a\"b");
  QTest::newRow("quote inside an unquoted field") << QByteArray("1,1,2,3,1,1,0,a\"b");
  // A line break outside quotes ends the point, so this text holds two of them, while the call
  // takes one.
  QTest::newRow("two points") << QByteArray("1,1,2,3\n2,4,5,6");
  // In UTF-8 the byte E9 opens a sequence of three bytes, and "t" cannot continue it.
  QTest::newRow("invalid UTF-8") << QByteArray("1,1,2,3,1,1,0,\xE9t\xE9");
}

void vtkKivoMarkupsFiducialStorageNodeTest::malformedLineChangesNothing()
{
  QFETCH(QByteArray, line);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddPointList(scene);
  AddAwkwardPoints(node);
  const auto before = SceneFileForm(node);
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  halvaneVTKEventCounter warnings(storage, vtkCommand::WarningEvent);
  // Counts even changes that are undone later, which the comparison of the form before and after
  // would miss.
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);
  const QByteArray& bytes = line;
  // Both ways in are tried: index 1 would fill an existing point, index 4 equals the count and
  // would append. The line must be parsed in full before the node is touched.
  QVERIFY(!storage->SetPointFromString(node, 1, bytes.constData()));
  QVERIFY(!storage->SetPointFromString(node, 4, bytes.constData()));
  QCOMPARE(warnings.Count, 2);
  QCOMPARE(modified.Count, 0);
  QVERIFY(SceneFileForm(node) == before);
}

void vtkKivoMarkupsFiducialStorageNodeTest::fileWithAMalformedLineIsRefused_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("expected");
  const QByteArray header = "# Markups point list file version = 1\n# CoordinateSystem = LPS\n";
  QTest::newRow("a line without z") << header + "1,1,2,3\n2,4,5\n"
                                    << "line 4: x, y and z are needed";
  QTest::newRow("a number that is not one") << header + "1,1,2,3\n# fine so far\n3,x,5,6\n"
                                            << "line 5: x is not a finite number";
  QTest::newRow("an unclosed quote") << header + "1,1,2,3,1,1,0,\"open\n"
                                     << "line 3: a quoted field is not closed";
  QTest::newRow("an unknown coordinate system")
    << QByteArray("# CoordinateSystem = XYZ\n1,1,2,3\n") << "line 1: unknown coordinate system";
  QTest::newRow("columns without z")
    << QByteArray("# columns = x,y\n1,2\n") << "line 1: the columns name no x, y and z";
  // The byte C3 opens a sequence of two bytes, but 28 is an ordinary "(" and cannot continue it.
  QTest::newRow("invalid UTF-8") << header + "1,1,2,3,1,1,0,caf\xC3\x28\n"
                                 << "line 3: the text is not valid UTF-8";
  // Each line is valid by itself. The points are too many for the node, so the message gives the
  // count and the limit and no line number.
  QTest::newRow("three points for a line")
    << QByteArray("1,1,2,3\n2,1,2,3\n3,1,2,3\n") << "3 control points, but a Line holds at most 2";
}

void vtkKivoMarkupsFiducialStorageNodeTest::fileWithAMalformedLineIsRefused()
{
  QFETCH(QByteArray, content);
  QFETCH(QString, expected);
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("bad.fcsv");
  QVERIFY(WriteFile(path, content));
  auto scene = NewMarkupsScene();
  // A line node takes at most two points, which the last row needs; the other rows fail on the
  // text itself, whatever the node.
  vtkKivoMarkupsNode* node =
    vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoMarkupsLineNode", "L"));
  // This point has to survive each refused file, as the comparison of the form at the end checks.
  node->AddControlPoint(vtkVector3d(7.0, 8.0, 9.0), "kept");
  const auto before = SceneFileForm(node);
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  storage->SetFileName(path.toUtf8().constData());
  halvaneVTKEventCounter errors(storage, vtkCommand::ErrorEvent);
  QCOMPARE(storage->ReadData(node), 0);
  // One failed read raises a single error event, however the failure was found. The user message
  // is checked apart from it and has to name both the file and the reason.
  QCOMPARE(errors.Count, 1);
  const QString message = LastMessage(storage);
  QVERIFY2(message.contains(path) && message.contains(expected), qPrintable(message));
  QVERIFY(SceneFileForm(node) == before);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsFiducialStorageNodeTest::supportedExtension_data()
{
  QTest::addColumn<QString>("fileName");
  // An empty entry means that the storage node does not offer the extension for writing.
  QTest::addColumn<QString>("csvWritable");
  QTest::newRow("point list file") << "/data/points.fcsv"
                                   << ".fcsv";
  // Case is ignored in the file name, and the extension comes back in lower case.
  QTest::newRow("point list file in capitals") << "POINTS.FCSV"
                                               << ".fcsv";
  QTest::newRow("markups JSON file") << "/data/points.mrk.json"
                                     << "";
  QTest::newRow("plain JSON file") << "points.json"
                                   << "";
  QTest::newRow("no extension") << "points"
                                << "";
}

void vtkKivoMarkupsFiducialStorageNodeTest::supportedExtension()
{
  QFETCH(QString, fileName);
  QFETCH(QString, csvWritable);
  // As the markups writer asks: writable types only.
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  QCOMPARE(QString::fromStdString(
             storage->GetSupportedFileExtension(fileName.toUtf8().constData(), false, true)),
           csvWritable);
  vtkStringArray* types = storage->GetSupportedWriteFileTypes();
  // One writable type, given in the form of a file dialog entry: a description with its pattern in
  // brackets.
  QCOMPARE(types->GetNumberOfValues(), vtkIdType(1));
  QCOMPARE(types->GetValue(0), vtkStdString("Markups Fiducial CSV (*.fcsv)"));
  // Without a name, the default extension.
  QCOMPARE(storage->GetSupportedFileExtension(nullptr, false, true), std::string(".fcsv"));
}

void vtkKivoMarkupsFiducialStorageNodeTest::sameNumbersUnderACommaDecimalLocale()
{
  QTemporaryDir localeFolder;
  const std::string locale = halvaneFindCommaDecimalLocale(localeFolder);
  if (locale.empty())
  {
    // QSKIP leaves the test and reports it as skipped, so a machine without such a locale does not
    // fail.
    QSKIP("no locale with a decimal comma can be made here");
  }
  QTemporaryDir folder;
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddPointList(scene);
  AddAwkwardPoints(node);
  vtkNew<vtkKivoMarkupsFiducialStorageNode> storage;
  const QString cPath = QDir(folder.path()).filePath("c.fcsv");
  const QString commaPath = QDir(folder.path()).filePath("comma.fcsv");
  storage->SetFileName(cPath.toUtf8().constData());
  QCOMPARE(storage->WriteData(node), 1);
  // The file and the point line are made before the locale changes, as the reference for the
  // output made after it.
  const std::string cLine = storage->GetPointAsString(node, 0);

  // C and C++ alike: the format never asks the locale.
  QVERIFY(halvaneUseNumericLocale(locale));
  // A failed QCOMPARE or QVERIFY returns from the function at once. The destructor puts the C
  // locale back on that way out too, so later code does not run under the decimal comma.
  struct RestoreCLocale
  {
    ~RestoreCLocale() { halvaneUseCLocale(); }
  } restore;
  storage->SetFileName(commaPath.toUtf8().constData());
  QCOMPARE(storage->WriteData(node), 1);
  // The files have to agree byte for byte. A decimal comma would also collide with the delimiter:
  // 1.5 written as 1,5 would read as two fields.
  QCOMPARE(ReadFile(commaPath), ReadFile(cPath));
  QCOMPARE(storage->GetPointAsString(node, 0), cLine);
  // Reading and parsing are checked under the changed locale as well, not just writing.
  vtkKivoMarkupsNode* read = AddPointList(scene);
  QCOMPARE(storage->ReadData(read), 1);
  QVERIFY(PointsForm(read) == PointsForm(node));
  // The list just read holds four points, so index 4 appends the line of point 0, and the appended
  // position has to equal that point's.
  QVERIFY(storage->SetPointFromString(read, 4, cLine.c_str()));
  QCOMPARE(read->GetNthControlPointPositionVector(4), node->GetNthControlPointPositionVector(0));
}

QTEST_GUILESS_MAIN(vtkKivoMarkupsFiducialStorageNodeTest)
#include "vtkKivoMarkupsFiducialStorageNodeTest.moc"
