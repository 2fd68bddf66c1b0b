// Markups JSON files: every markups type written and read back equal, the schema first, LPS
// written and RAS read, files of several markups, reading into a node that has points, the
// refusal of malformed and hostile files (naming file and field, the node and scene left as
// they were), the same numbers under a decimal-comma locale, and a failed write that leaves the
// previous file whole.

#include "vtkKivoMarkupsJsonStorageNode.h"

#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include "vtkKivoMarkupsRefusedJsonFiles.h"
#include "vtkKivoMarkupsTestingNodes.h"

#include "halvaneCommaDecimalLocale.h"
#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTextProperty.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

// Checks the JSON storage node by turning markups and display nodes into maps of scene-file
// entries and comparing the maps before and after a write, a read or a refusal. Files are read in
// two ways: ReadData fills a node that exists already, while AddNewMarkupsNodeFromFile makes the
// node together with its display node. Cases that need files put them in a temporary folder of
// their own, which goes away when the case returns. Two cases change the state of the whole
// process, its numeric locale and its file size limit, and have to put it back before the next
// case runs.
Q_DECLARE_METATYPE(vtkVector3d)

namespace
{
// A short write counts as failure too. The destructor of QFile closes the file, so the content has
// left Qt's buffer before the storage node opens the same path.
bool WriteFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened gives an empty array, just like an empty file, so two failed reads
// would compare equal; callers need another check that there was content.
QByteArray ReadFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The scene-file form without what markups files do not carry: the remembered positions of
/// points that are not defined, the placement index, and the node's scene-file name.
std::map<std::string, std::string> FileForm(vtkKivoNode* node)
{
  std::map<std::string, std::string> form = SceneFileForm(node);
  for (auto it = form.begin(); it != form.end();)
  {
    // The first test finds the word anywhere in the key and so drops such an entry for every
    // point; the placement index has to match the whole key.
    const bool dropped = it->first.find("lastDefinedPosition") != std::string::npos ||
                         it->first == "controlPointPlacementStartIndex";
    // erase() gives the iterator after the removed entry, which is why the loop head does not
    // advance: stepping on from an erased iterator would be undefined.
    it = dropped ? form.erase(it) : std::next(it);
  }
  return form;
}

// The storage node comes back without a file name. Callers set one before ReadData or WriteData,
// while AddNewMarkupsNodeFromFile takes the path as an argument.
vtkSmartPointer<vtkKivoMarkupsJsonStorageNode> AddStorage(vtkKivoScene* scene)
{
  auto storage = vtkSmartPointer<vtkKivoMarkupsJsonStorageNode>::New();
  scene->AddNode(storage);
  return storage;
}

/// The entries in which two forms differ, for failure messages.
QByteArray Differences(const std::map<std::string, std::string>& a,
                       const std::map<std::string, std::string>& b)
{
  QByteArray text;
  // This pass reports entries that b lacks or holds with another value. With a = {x: 1} and b =
  // {x: 2, y: 3} it gives "x: 1 / 2".
  for (const auto& entry : a)
  {
    auto other = b.find(entry.first);
    if (other == b.end() || other->second != entry.second)
    {
      text += QByteArray::fromStdString(entry.first + ": " + entry.second + " / " +
                                        (other == b.end() ? "(none)" : other->second) + "\n");
    }
  }
  // The second pass looks just for keys that a lacks, so no entry is reported twice; in the
  // example above it adds "y: (none) / 3".
  for (const auto& entry : b)
  {
    if (!a.count(entry.first))
    {
      text += QByteArray::fromStdString(entry.first + ": (none) / " + entry.second + "\n");
    }
  }
  return text;
}

// Gives the newest message. Without messages the result is a null string, in which no expected
// text is found, so a check on it fails instead of reading index -1.
QString LastMessage(vtkKivoStorageNode* storage)
{
  vtkKivoMessageCollection* messages = storage->GetUserMessages();
  const int count = messages->GetNumberOfMessages();
  return count > 0 ? QString::fromStdString(messages->GetNthMessageText(count - 1)) : QString();
}
} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table, and the slot of the same name without the ending then runs once per row.
class vtkKivoMarkupsJsonStorageNodeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void everyTypeReadsBackEqual_data();
  void everyTypeReadsBackEqual();
  void coordinateSystems_data();
  void coordinateSystems();
  void severalMarkupsInOneFile();
  void readingIntoANodeReplacesItsPoints();
  void refusals_data();
  void refusals();
  void sameNumbersUnderACommaDecimalLocale();
  void failedWriteLeavesThePreviousFile();
  void invalidTextIsWrittenWithReplacementCharacters();
  void fileTypes();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsJsonStorageNodeTest::everyTypeReadsBackEqual_data()
{
  // The text is both the class that is made and the class expected after reading, so it must be
  // the exact class name.
  QTest::addColumn<QString>("className");
  QTest::newRow("point list") << "vtkKivoMarkupsFiducialNode";
  QTest::newRow("line") << "vtkKivoMarkupsLineNode";
  QTest::newRow("angle") << "vtkKivoMarkupsAngleNode";
  QTest::newRow("open curve") << "vtkKivoMarkupsCurveNode";
  QTest::newRow("closed curve") << "vtkKivoMarkupsClosedCurveNode";
  QTest::newRow("plane") << "vtkKivoMarkupsPlaneNode";
  QTest::newRow("ROI") << "vtkKivoMarkupsROINode";
}

void vtkKivoMarkupsJsonStorageNodeTest::everyTypeReadsBackEqual()
{
  QFETCH(QString, className);
  QTemporaryDir folder;
  // The letters outside ASCII go through the path as UTF-8 bytes, so both the writer and the
  // reader must treat file names as UTF-8.
  const QString path = QDir(folder.path()).filePath("Größe.mrk.json");
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddFilledMarkups(scene, className.toUtf8().constData());
  auto storage = AddStorage(scene);
  // The negated coordinates expected further down rest on this default, so it is checked before
  // anything is written.
  QCOMPARE(storage->GetCoordinateSystem(), int(vtkKivoMarkupsStorageNode::CoordinateSystemLPS));
  storage->SetFileName(path.toUtf8().constData());
  QCOMPARE(storage->WriteData(node), 1);

  // "@schema" is the first key, and the marker lies within the first 300 characters.
  const QByteArray text = ReadFile(path);
  // The first quote in the file must be the one that opens "@schema". If the key were absent the
  // right side would be -1 and the left side not. An empty file would give -1 on both sides and is
  // caught by the next check.
  QCOMPARE(text.indexOf('"'), text.indexOf("\"@schema\""));
  QVERIFY(text.left(300).contains("/markups-schema-v1."));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  QCOMPARE(error.error, QJsonParseError::NoError);
  // Qt returns empty values for keys or elements that do not exist, so a file of the wrong shape
  // fails in the comparisons below and does not crash the test.
  const QJsonObject markup = document.object()["markups"].toArray()[0].toObject();
  QCOMPARE(markup["type"].toString(), QString(node->GetMarkupType()));
  QCOMPARE(markup["name"].toString(), QString("Größe"));
  // LPS: x and y negated.
  QCOMPARE(markup["coordinateSystem"].toString(), QString("LPS"));
  const QJsonArray position = markup["controlPoints"].toArray()[0].toObject()["position"].toArray();
  // A point held as (5, 6, 7) in the node's RAS coordinates stands in the file as (-5, -6, 7).
  QCOMPARE(position[0].toDouble(), -5.0);
  QCOMPARE(position[1].toDouble(), -6.0);
  QCOMPARE(position[2].toDouble(), 7.0);

  // Reading into a second scene makes sure that the values come from the file and not from the
  // node that was written.
  auto readScene = NewMarkupsScene();
  auto readStorage = AddStorage(readScene);
  vtkKivoMarkupsNode* read = readStorage->AddNewMarkupsNodeFromFile(path.toUtf8().constData());
  QVERIFY(read);
  QCOMPARE(QString(read->GetClassName()), className);
  QCOMPARE(std::string(read->GetName()), std::string("Größe"));
  QCOMPARE(read->GetNthControlPointLabel(1), std::string("Spitze \"α\" <b>"));
  QCOMPARE(read->GetNthControlPointDescription(0), std::string("first\nline"));
  // A line holds two points at most, so the third description is compared only for nodes that have
  // a third point.
  if (read->GetNumberOfControlPoints() > 2)
  {
    QCOMPARE(read->GetNthControlPointDescription(2), std::string("comma, \"quote\", tab\tand ü"));
  }
  // Positions, statuses, flags, orientations, labels, settings of the type and measurement
  // switches: all that the node writes to a scene file, bit for bit.
  QVERIFY2(FileForm(read) == FileForm(node), Differences(FileForm(read), FileForm(node)));
  // And every display property.
  auto displayForm = [](vtkKivoNode* display)
  {
    std::map<std::string, std::string> form = SceneFileForm(display);
    // The display nodes live in different scenes and their names are left out of the comparison; a
    // difference in any other entry still fails.
    form.erase("name");
    return form;
  };
  // QVERIFY returns from the test when there is no display node, which keeps the lines below from
  // using a null pointer.
  QVERIFY(read->GetMarkupsDisplayNode());
  QCOMPARE(QString(read->GetMarkupsDisplayNode()->GetClassName()),
           QString(node->GetMarkupsDisplayNode()->GetClassName()));
  QVERIFY2(displayForm(read->GetMarkupsDisplayNode()) == displayForm(node->GetMarkupsDisplayNode()),
           Differences(displayForm(read->GetMarkupsDisplayNode()),
                       displayForm(node->GetMarkupsDisplayNode())));
  // Equal forms would also result if neither node carried the setting, so one text property is
  // checked for its value as well.
  QVERIFY(read->GetMarkupsDisplayNode()->GetTextProperty()->GetBold());
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsJsonStorageNodeTest::coordinateSystems_data()
{
  QTest::addColumn<QByteArray>("system");
  QTest::addColumn<vtkVector3d>("expected");
  // Both rows put the same numbers (1.5, -2, 3) in the file. Nodes hold RAS, so the RAS row
  // expects them unchanged and the LPS row expects (-1.5, 2, 3).
  QTest::newRow("RAS file") << QByteArray("RAS") << vtkVector3d(1.5, -2.0, 3.0);
  QTest::newRow("LPS file") << QByteArray("LPS") << vtkVector3d(-1.5, 2.0, 3.0);
}

void vtkKivoMarkupsJsonStorageNodeTest::coordinateSystems()
{
  QFETCH(QByteArray, system);
  QFETCH(vtkVector3d, expected);
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("p.json");
  // The angle has one of its three points, which a file may hold. The rotation axis is there
  // because a direction has to be converted along with the positions.
  QVERIFY(WriteFile(path, Document("{\"type\": \"Angle\", \"coordinateSystem\": \"" + system +
                                   "\", \"orientationRotationAxis\": [1, 1, 0], \"controlPoints\": "
                                   "[{\"position\": [1.5, -2, 3]}]}")));
  auto scene = NewMarkupsScene();
  auto* angle =
    vtkKivoMarkupsAngleNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoMarkupsAngleNode", "A"));
  auto storage = AddStorage(scene);
  storage->SetFileName(path.toUtf8().constData());
  // The storage node still has its default, LPS. The RAS row therefore shows that reading follows
  // the system named in the file, not the setting of the storage node.
  QCOMPARE(storage->ReadData(angle), 1);
  QCOMPARE(angle->GetNthControlPointPositionVector(0), expected);
  double axis[3];
  angle->GetOrientationRotationAxis(axis);
  // The axis flips like a position: [1, 1, 0] in an LPS file becomes (-1, -1, 0) in the node.
  QCOMPARE(vtkVector3d(axis), system == "RAS" ? vtkVector3d(1, 1, 0) : vtkVector3d(-1, -1, 0));

  // Written in RAS when asked, and read back the same.
  storage->SetCoordinateSystem(vtkKivoMarkupsStorageNode::CoordinateSystemRAS);
  const QString rasPath = QDir(folder.path()).filePath("ras.mrk.json");
  storage->SetFileName(rasPath.toUtf8().constData());
  QCOMPARE(storage->WriteData(angle), 1);
  const QJsonObject markup =
    QJsonDocument::fromJson(ReadFile(rasPath)).object()["markups"].toArray()[0].toObject();
  QCOMPARE(markup["coordinateSystem"].toString(), QString("RAS"));
  // RAS is the node's own system, so the number in the file equals the one in the node without a
  // change of sign.
  QCOMPARE(markup["controlPoints"].toArray()[0].toObject()["position"].toArray()[0].toDouble(),
           expected[0]);
  // Moves the point away first; otherwise the comparison after the second read would pass even if
  // that read did nothing.
  angle->SetNthControlPointPosition(0, 0.0, 0.0, 0.0);
  QCOMPARE(storage->ReadData(angle), 1);
  QCOMPARE(angle->GetNthControlPointPositionVector(0), expected);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsJsonStorageNodeTest::severalMarkupsInOneFile()
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("several.mrk.json");
  // The first markup has a name but no points, the second has no name, and the third gives its
  // centre through its single point. These gaps are what the name and default checks below rely
  // on.
  QVERIFY(
    WriteFile(path, Document("{\"type\": \"Fiducial\", \"name\": \"first\"},"
                             "{\"type\": \"Curve\", \"curveType\": \"spline\", \"controlPoints\": ["
                             "{\"position\": [0, 0, 0]}, {\"position\": [10, 0, 0]}]},"
                             "{\"type\": \"ROI\", \"roiType\": \"Box\", \"radius\": [1, 2, 3],"
                             " \"controlPoints\": [{\"position\": [-4, -5, 6]}]}")));
  auto scene = NewMarkupsScene();
  auto storage = AddStorage(scene);
  std::vector<std::string> types;
  QVERIFY(storage->GetMarkupsTypesInFile(path.toUtf8().constData(), types));
  // Types come in the order of the file, so a position in this list is also the index that
  // AddNewMarkupsNodeFromFile takes.
  QCOMPARE(types, (std::vector<std::string>{ "Fiducial", "Curve", "ROI" }));
  vtkNew<vtkStringArray> typeArray;
  QVERIFY(storage->GetMarkupsTypesInFile(path.toUtf8().constData(), typeArray));
  QCOMPARE(typeArray->GetNumberOfValues(), vtkIdType(3));

  // Counted after the storage node was added, so that three markups with one display node each
  // account for the six nodes expected below.
  const int before = scene->GetNumberOfNodes();
  auto* first = storage->AddNewMarkupsNodeFromFile(path.toUtf8().constData());
  auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(
    storage->AddNewMarkupsNodeFromFile(path.toUtf8().constData(), nullptr, 1));
  auto* roi = vtkKivoMarkupsROINode::SafeDownCast(
    storage->AddNewMarkupsNodeFromFile(path.toUtf8().constData(), "region", 2));
  QVERIFY(first && curve && roi);
  // The three names show the order of precedence: a name passed by the caller wins ("region"),
  // then the name in the file ("first"), and last the file name without its whole two-part
  // extension ("several").
  QCOMPARE(std::string(first->GetName()), std::string("first"));
  QCOMPARE(std::string(curve->GetName()), std::string("several"));
  QCOMPARE(std::string(roi->GetName()), std::string("region"));
  // The word "spline" in the file stands for the cardinal spline type of the node.
  QCOMPARE(curve->GetCurveType(), int(vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline));
  // LPS, the default of files.
  QCOMPARE(curve->GetNthControlPointPositionVector(1), vtkVector3d(-10.0, -0.0, 0.0));
  // The centre is a position and is converted from LPS: (-4, -5, 6) becomes (4, 5, 6).
  double center[3];
  roi->GetXYZ(center);
  QCOMPARE(vtkVector3d(center), vtkVector3d(4.0, 5.0, 6.0));
  // Radii are lengths, not positions, so x and y must not be negated here.
  double radius[3];
  roi->GetRadiusXYZ(radius);
  QCOMPARE(vtkVector3d(radius), vtkVector3d(1.0, 2.0, 3.0));
  // Each node with its display node.
  QCOMPARE(scene->GetNumberOfNodes(), before + 6);
  QVERIFY(roi->GetMarkupsDisplayNode());

  // Indices count from zero, so 3 is one past the last of the three markups. The counter is
  // attached this late to count the error of this one call.
  halvaneVTKEventCounter errors(storage, vtkCommand::ErrorEvent);
  QVERIFY(!storage->AddNewMarkupsNodeFromFile(path.toUtf8().constData(), nullptr, 3));
  QCOMPARE(errors.Count, 1);
  QVERIFY(LastMessage(storage).contains("no markup 3"));
  QCOMPARE(scene->GetNumberOfNodes(), before + 6);
}

void vtkKivoMarkupsJsonStorageNodeTest::readingIntoANodeReplacesItsPoints()
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("two.mrk.json");
  // The first point brings its own ID and the second has none, which shows how numbering goes on
  // after a read.
  QVERIFY(WriteFile(
    path, Document(PointList("{\"id\": \"7\", \"label\": \"a\", \"position\": [1, 2, 3]},"
                             "{\"label\": \"b\", \"position\": [4, 5, 6], \"positionStatus\": "
                             "\"missing\"}",
                             "\"display\": {\"glyphScale\": 9.5, \"color\": [0, 0, 1]}, "))));
  auto scene = NewMarkupsScene();
  auto* node =
    vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoMarkupsFiducialNode", "F"));
  // Five points are more than the two in the file, so any old point left behind would show in the
  // count.
  for (int i = 0; i < 5; ++i)
  {
    node->AddControlPoint(vtkVector3d(i, i, i));
  }
  node->CreateDefaultDisplayNodes();
  // The pointer is kept to show later that reading changes this display node in place and does not
  // put another one in its stead.
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  auto storage = AddStorage(scene);
  storage->SetFileName(path.toUtf8().constData());
  QCOMPARE(storage->ReadData(node), 1);
  QCOMPARE(node->GetNumberOfControlPoints(), 2);
  QCOMPARE(node->GetNthControlPointID(0), std::string("7"));
  // The point without an ID gets the number after the 7 that was read before it.
  QCOMPARE(node->GetNthControlPointID(1), std::string("8"));
  QCOMPARE(node->GetNthControlPointLabel(1), std::string("b"));
  QCOMPARE(node->GetNthControlPointPositionVector(1), vtkVector3d(4.0, 5.0, 6.0));
  // A missing point keeps the position given in the file; only its status says that it is not to
  // be used.
  QCOMPARE(node->GetNthControlPointPositionStatus(1), int(vtkKivoMarkupsNode::PositionMissing));
  // ReadData leaves the name of an existing node alone: the file name "two" does not replace "F".
  QCOMPARE(std::string(node->GetName()), std::string("F"));
  QCOMPARE(node->GetMarkupsDisplayNode(), display);
  QCOMPARE(display->GetGlyphScale(), 9.5);
  QCOMPARE(vtkVector3d(display->GetColor()), vtkVector3d(0.0, 0.0, 1.0));
  // A file without a markup of the node's type changes nothing.
  auto* line =
    vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoMarkupsLineNode", "L"));
  // VTK hands an error to an observer, if there is one, instead of its output window, so the
  // refusal expected here stays out of the test's output.
  halvaneVTKEventCounter errors(storage, vtkCommand::ErrorEvent);
  QCOMPARE(storage->ReadData(line), 0);
  QVERIFY(LastMessage(storage).contains("no markup of type Line"));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsJsonStorageNodeTest::refusals_data()
{
  // The rows have to declare the columns "content" and "expected", which refusals() fetches by
  // name.
  AddRefusedMarkupsJsonRows();
}

void vtkKivoMarkupsJsonStorageNodeTest::refusals()
{
  QFETCH(QByteArray, content);
  QFETCH(QString, expected);
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("refused.mrk.json");
  QVERIFY(WriteRefusedMarkupsJsonFile(path, content));

  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddFilledMarkups(scene, "vtkKivoMarkupsFiducialNode");
  // The forms are copies taken before the read. Comparing them afterwards finds a partly applied
  // file even where the number of points is unchanged.
  const auto nodeBefore = SceneFileForm(node);
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  const auto displayBefore = SceneFileForm(display);
  auto storage = AddStorage(scene);
  storage->SetFileName(path.toUtf8().constData());
  const int nodesBefore = scene->GetNumberOfNodes();
  halvaneVTKEventCounter errors(storage, vtkCommand::ErrorEvent);
  // Watching for Modified is stricter than comparing values: a node that was changed and then put
  // back would still have fired it.
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);

  QCOMPARE(storage->ReadData(node), 0);
  const QString message = LastMessage(storage);
  QVERIFY2(message.contains(path), qPrintable(message));
  QVERIFY2(message.contains(expected), qPrintable(message));
  // Compared before the two further calls below, which are refused as well and may report errors
  // of their own.
  QCOMPARE(errors.Count, 1);
  QCOMPARE(modified.Count, 0);
  QVERIFY(SceneFileForm(node) == nodeBefore);
  QCOMPARE(node->GetMarkupsDisplayNode(), display);
  QVERIFY(SceneFileForm(display) == displayBefore);

  // Nothing is added either.
  QVERIFY(!storage->AddNewMarkupsNodeFromFile(path.toUtf8().constData()));
  std::vector<std::string> types;
  QVERIFY(!storage->GetMarkupsTypesInFile(path.toUtf8().constData(), types));
  QVERIFY(types.empty());
  QCOMPARE(scene->GetNumberOfNodes(), nodesBefore);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsJsonStorageNodeTest::sameNumbersUnderACommaDecimalLocale()
{
  // Declared first so that it is destroyed last: a locale made in this folder is still in use
  // until the guard below has switched back.
  QTemporaryDir localeFolder;
  const std::string locale = halvaneFindCommaDecimalLocale(localeFolder);
  if (locale.empty())
  {
    QSKIP("no locale with a decimal comma can be made here");
  }
  QTemporaryDir folder;
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddFilledMarkups(scene, "vtkKivoMarkupsCurveNode");
  auto storage = AddStorage(scene);
  const QString cPath = QDir(folder.path()).filePath("c.mrk.json");
  const QString commaPath = QDir(folder.path()).filePath("comma.mrk.json");
  // The reference file is written while the C locale is still in force.
  storage->SetFileName(cPath.toUtf8().constData());
  QCOMPARE(storage->WriteData(node), 1);

  // As LC_NUMERIC=de_DE.UTF-8 sets it for a program.
  QVERIFY(halvaneUseNumericLocale(locale, false));
  // The destructor also runs when a failed check returns early, so no later case runs under the
  // comma locale.
  struct RestoreCLocale
  {
    ~RestoreCLocale() { halvaneUseCLocale(); }
  } restore;
  storage->SetFileName(commaPath.toUtf8().constData());
  QCOMPARE(storage->WriteData(node), 1);
  QCOMPARE(ReadFile(commaPath), ReadFile(cPath));
  // Reading takes place under the comma locale too, where a parser built on strtod would stop at
  // the point and take "9.5" for 9.
  auto readScene = NewMarkupsScene();
  auto readStorage = AddStorage(readScene);
  vtkKivoMarkupsNode* read = readStorage->AddNewMarkupsNodeFromFile(commaPath.toUtf8().constData());
  QVERIFY(read);
  QVERIFY2(FileForm(read) == FileForm(node), Differences(FileForm(read), FileForm(node)));
}

void vtkKivoMarkupsJsonStorageNodeTest::failedWriteLeavesThePreviousFile()
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("kept.mrk.json");
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddFilledMarkups(scene, "vtkKivoMarkupsFiducialNode");
  auto storage = AddStorage(scene);
  storage->SetFileName(path.toUtf8().constData());
  QCOMPARE(storage->WriteData(node), 1);
  // These bytes are compared with the file after the failed write.
  const QByteArray previous = ReadFile(path);
  // Rules out an empty result from ReadFile, with which the final comparison could pass although
  // there was no file.
  QVERIFY(previous.size() > 1000);

  // A list too large for the files this process may write now: the write fails part way.
  node->SetFixedNumberOfControlPoints(false);
  // These points make the text longer than the 4096 bytes allowed below.
  for (int i = 0; i < 200; ++i)
  {
    node->AddControlPoint(vtkVector3d(i, i, i));
  }
  rlimit limit;
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  // Only the soft limit is lowered. A process may raise that again up to its hard limit, whereas a
  // lowered hard limit could not be undone without privileges.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the storage
  // node can report, so this has to come before the limit is set.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  halvaneVTKEventCounter errors(storage, vtkCommand::ErrorEvent);
  // The result is kept and compared later, because a failing QCOMPARE returns at once and would
  // leave the limit and the signal handler changed.
  const int written = storage->WriteData(node);
  // The limit goes back before the handler does, so that the small limit is never in force with
  // the default signal action.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler);
  QCOMPARE(written, 0);
  QCOMPARE(errors.Count, 1);
  QVERIFY(LastMessage(storage).contains(path));
  QCOMPARE(ReadFile(path), previous);
  // Nothing is left beside it.
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{ "kept.mrk.json" });
}

void vtkKivoMarkupsJsonStorageNodeTest::invalidTextIsWrittenWithReplacementCharacters()
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("replaced.mrk.json");
  auto scene = NewMarkupsScene();
  auto* node =
    vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoMarkupsFiducialNode", "F"));
  // A long run of bad bytes too, around good text.
  node->AddControlPoint(vtkVector3d(1.0, 2.0, 3.0),
                        "caf\xC3\x28 \xFF" + std::string(100000, '\x80') + " ü");
  auto storage = AddStorage(scene);
  storage->SetFileName(path.toUtf8().constData());
  // The label holds 100002 bad bytes, yet a single warning is expected, and the write still
  // succeeds.
  halvaneVTKEventCounter warnings(storage, vtkCommand::WarningEvent);
  QCOMPARE(storage->WriteData(node), 1);
  QCOMPARE(warnings.Count, 1);

  auto readScene = NewMarkupsScene();
  auto readStorage = AddStorage(readScene);
  vtkKivoMarkupsNode* read = readStorage->AddNewMarkupsNodeFromFile(path.toUtf8().constData());
  QVERIFY(read);
  const std::string replacement = "\xEF\xBF\xBD";
  // 0xC3 opens a two-byte sequence, but 0x28 cannot continue it. So 0xC3 alone is replaced and
  // 0x28 stays as "(", followed by the space and the replacement for 0xFF.
  std::string expected = "caf" + replacement + "( " + replacement;
  // Each stray 0x80 gets a replacement character of its own; a run is not merged into one.
  for (int i = 0; i < 100000; ++i)
  {
    expected += replacement;
  }
  QCOMPARE(read->GetNthControlPointLabel(0), expected + " ü");
}

void vtkKivoMarkupsJsonStorageNodeTest::fileTypes()
{
  // File types and extensions can be asked of a storage node that is in no scene.
  vtkNew<vtkKivoMarkupsJsonStorageNode> storage;
  vtkStringArray* types = storage->GetSupportedWriteFileTypes();
  QCOMPARE(types->GetNumberOfValues(), vtkIdType(2));
  QCOMPARE(types->GetValue(0), vtkStdString("Markups JSON (*.mrk.json)"));
  QCOMPARE(types->GetValue(1), vtkStdString("Markups JSON (*.json)"));
  // Both extensions fit this name, and the longer one has to win. Capitals in the name are
  // accepted, and the answer comes in lower case.
  QCOMPARE(storage->GetSupportedFileExtension("a/b.MRK.json", false, true),
           std::string(".mrk.json"));
  QCOMPARE(storage->GetSupportedFileExtension("b.json", false, true), std::string(".json"));
  // The default extension comes without a leading dot, unlike the supported extensions above.
  QCOMPARE(std::string(storage->GetDefaultWriteFileExtension()), std::string("mrk.json"));
  QCOMPARE(std::string(vtkKivoMarkupsJsonStorageNode::GetSchema()),
           std::string("halvane:/schemas/markups-schema-v1.0.0.json#"));
}

// The guiless main makes a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(vtkKivoMarkupsJsonStorageNodeTest)
#include "vtkKivoMarkupsJsonStorageNodeTest.moc"
