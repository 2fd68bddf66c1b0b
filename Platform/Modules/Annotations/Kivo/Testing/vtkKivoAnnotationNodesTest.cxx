/*
 * Exercises the annotation and snapshot nodes together with their storage nodes, with real files
 * in a temporary folder where a case needs them. Round trips write one node, read the result into
 * a second and compare the two. Refusal cases expect a read or write to return 0, raise one error
 * event and leave the node's data as it was. Event counters are attached only after the node is
 * set up, so they count just what the call under test causes. No state is shared between cases.
 */
#include "vtkKivoAnnotationNode.h"

#include "vtkKivoAnnotationDisplayNode.h"
#include "vtkKivoAnnotationSnapshotNode.h"
#include "vtkKivoAnnotationSnapshotStorageNode.h"
#include "vtkKivoAnnotationStorageNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include "halvaneTestImages.h"
#include "halvaneVTKEventCounter.h"

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <string>
#include <vector>

namespace
{
using Point = std::array<double, 3>;

// The caller owns the returned scene, because New() hands over one reference. The tests therefore
// take it with TakeReference; a plain smart pointer assignment would add a second reference and
// leak the scene. The classes are registered up front because the tests create nodes by class name
// and read them from a scene file.
vtkKivoScene* NewAnnotationScene()
{
  vtkKivoScene* scene = vtkKivoScene::New();
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationDisplayNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationStorageNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationSnapshotNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoAnnotationSnapshotStorageNode>());
  return scene;
}

// Copies the coordinates out, so the result stays valid when the node's points change later. The
// selected and visible flags are not included, which is why tests check them separately.
std::vector<Point> ControlPoints(vtkKivoAnnotationNode* node)
{
  std::vector<Point> points;
  for (int i = 0; i < node->GetNumberOfControlPoints(); ++i)
  {
    const double* position = node->GetControlPointCoordinates(i);
    points.push_back({ position[0], position[1], position[2] });
  }
  return points;
}

// Writes the bytes exactly as given: without the text flag Qt translates no line ends, on which
// the test with CRLF lines relies. An existing file of that name is replaced. The file is closed
// when the QFile goes out of scope, so its content is complete before the caller reads it.
QString WriteFile(const QTemporaryDir& folder, const char* name, const QByteArray& content)
{
  QString path = QDir(folder.path()).filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return path;
}

} // namespace

// Qt Test runs each private slot as a test, except one ending in _data, which fills the table for
// the test of the same name; that test then runs once per row.
class vtkKivoAnnotationNodesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void annotationRoundTripsThroughSceneFileAndAcsv();
  void acsvWithBadLineIsRefused_data();
  void acsvWithBadLineIsRefused();
  void acsvCommentsBlankLinesAndLineEndsAreRead();
  void hardeningMovesControlPoints();
  void snapshotKeepsItsOwnCopyOfTheImage();
  void snapshotImageRoundTripsThroughPng();
  void snapshotImagePngCannotHoldIsRefused();
};

//----------------------------------------------------------------------------
void vtkKivoAnnotationNodesTest::annotationRoundTripsThroughSceneFileAndAcsv()
{
  QTemporaryDir folder;
  vtkSmartPointer<vtkKivoScene> scene;
  scene.TakeReference(NewAnnotationScene());
  // Must come before the storage node is used, so that the relative name "ruler.acsv" resolves to
  // a file in the temporary folder.
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  auto* node =
    vtkKivoAnnotationNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoAnnotationNode", "Ruler"));
  node->SetText("Größe 5 mm");
  node->LockedOn();
  // Values that lose digits easily: a tiny one, a huge one and 1.0 / 3, which has no exact decimal
  // form. They are compared without tolerance after reading, so the writer must put out enough
  // digits to restore the same double.
  const std::vector<Point> points = { { 0.1, -2.5e-7, 1e10 }, { 1, 2, 3 }, { -4.75, 0, 1.0 / 3 } };
  node->AddControlPoint(points[0].data(), 1, 1);
  node->AddControlPoint(points[1].data(), 0, 0);
  // Leaves out both flags, so the check of point 2 further down also covers the default for
  // visible, which is 1.
  node->AddControlPoint(points[2].data());
  node->CreateDefaultDisplayNodes();
  auto* display = vtkKivoAnnotationDisplayNode::SafeDownCast(node->GetDisplayNode());
  QVERIFY(display);
  QCOMPARE(display->GetTextScale(), 4.5);
  // Differs from the default of 4.5, so finding 2.0 after reading proves that the value came from
  // the file.
  display->SetTextScale(2.0);

  QVERIFY(node->AddDefaultStorageNode("ruler.acsv"));
  // Writes the point file by itself, so that its text can be checked before the whole scene is
  // saved.
  QCOMPARE(node->GetStorageNode()->WriteData(node), 1);
  QFile acsv(QDir(folder.path()).filePath("ruler.acsv"));
  QVERIFY(acsv.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = acsv.readAll().split('\n');
  QVERIFY(lines[0].startsWith('#'));
  // Fields are x, y, z, selected, visible. Numbers appear in short form, so 0.1 must not become
  // 0.10000000000000001, although reading it back must still give the same double.
  QVERIFY(lines.contains("point,0.1,-2.5e-07,1e+10,1,1"));
  QVERIFY(lines.contains("point,1,2,3,0,0"));

  QString sceneFile = QDir(folder.path()).filePath("annotations.kivo");
  vtkNew<vtkKivoMessageCollection> messages;
  QCOMPARE(scene->Commit(sceneFile.toUtf8().constData(), messages), 1);

  // A second, fresh scene, so that nothing checked below can be left over from the nodes that were
  // written.
  vtkSmartPointer<vtkKivoScene> read;
  read.TakeReference(NewAnnotationScene());
  read->SetURL(sceneFile.toUtf8().constData());
  read->SetRootDirectory(folder.path().toUtf8().constData());
  QCOMPARE(read->Connect(messages), 1);
  QCOMPARE(messages->GetNumberOfMessages(), 0);
  auto* readNode = vtkKivoAnnotationNode::SafeDownCast(read->GetFirstNodeByName("Ruler"));
  QVERIFY(readNode);
  QCOMPARE(std::string(readNode->GetText()), std::string("Größe 5 mm"));
  QCOMPARE(readNode->GetLocked(), 1);
  QVERIFY(ControlPoints(readNode) == points);
  QCOMPARE(readNode->GetControlPointSelected(0), 1);
  QCOMPARE(readNode->GetControlPointVisible(1), 0);
  QCOMPARE(readNode->GetControlPointVisible(2), 1);
  auto* readDisplay = vtkKivoAnnotationDisplayNode::SafeDownCast(readNode->GetDisplayNode());
  QVERIFY(readDisplay);
  QCOMPARE(readDisplay->GetTextScale(), 2.0);
  QVERIFY(vtkKivoAnnotationStorageNode::SafeDownCast(readNode->GetStorageNode()));
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNodesTest::acsvWithBadLineIsRefused_data()
{
  // Every row breaks one rule of the record point,x,y,z,selected,visible. The reason is only a
  // fragment that the error message must contain, so the rest of the wording may change.
  QTest::addColumn<QByteArray>("badLine");
  QTest::addColumn<QString>("reason");
  QTest::newRow("too few fields") << QByteArray("point,1,2,3,0") << "expected 6 fields";
  QTest::newRow("too many fields") << QByteArray("point,1,2,3,0,1,9") << "expected 6 fields";
  QTest::newRow("a coordinate that is no number")
    << QByteArray("point,1,abc,3,0,1") << "not a number";
  // A parser in the manner of strtod would take the 2 and stop at the text; this row requires that
  // the whole field be a number.
  QTest::newRow("a number followed by text") << QByteArray("point,1,2mm,3,0,1") << "not a number";
  QTest::newRow("an empty coordinate") << QByteArray("point,1,,3,0,1") << "not a number";
  // Parsers such as strtod accept "inf", so finite values have to be checked for separately.
  QTest::newRow("an infinite coordinate") << QByteArray("point,1,inf,3,0,1") << "not a number";
  QTest::newRow("an unknown record") << QByteArray("line,1,2,3,0,1") << "unknown record";
  QTest::newRow("a flag other than 0 or 1") << QByteArray("point,1,2,3,2,1") << "0 or 1";
}

void vtkKivoAnnotationNodesTest::acsvWithBadLineIsRefused()
{
  QFETCH(QByteArray, badLine);
  QFETCH(QString, reason);
  QTemporaryDir folder;
  QString path = WriteFile(folder, "bad.acsv", "# points\npoint,7,8,9,0,1\n" + badLine + "\n");
  vtkNew<vtkKivoAnnotationNode> node;
  const std::vector<Point> before = { { 0, 0, 0 }, { 1, 1, 1 } };
  for (const Point& point : before)
  {
    node->AddControlPoint(point.data());
  }
  vtkNew<vtkKivoAnnotationStorageNode> storage;
  storage->SetFileName(path.toUtf8().constData());
  halvaneVTKEventCounter errors(storage, vtkCommand::ErrorEvent);
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);

  QCOMPARE(storage->ReadData(node), 0);

  // Reading is all or nothing: neither may the old points be cleared nor 7,8,9 be added, and no
  // modified event may be raised.
  QVERIFY(ControlPoints(node) == before);
  QCOMPARE(modified.Count, 0);
  QCOMPARE(errors.Count, 1);
  vtkKivoMessageCollection* messages = storage->GetUserMessages();
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QString message = QString::fromStdString(messages->GetNthMessageText(0));
  QVERIFY2(message.contains("line 3") && message.contains(reason), qPrintable(message));
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNodesTest::acsvCommentsBlankLinesAndLineEndsAreRead()
{
  QTemporaryDir folder;
  // Combines a UTF-8 byte order mark, CRLF line ends, an empty line, a line of spaces only, spaces
  // around a number and a last line without a line end. The escape \xBF ends at the # because that
  // is no hexadecimal digit.
  QString path = WriteFile(folder, "points.acsv",
                           "\xEF\xBB\xBF# columns\r\n\r\npoint, 1.5 ,2,3,1,0\r\n"
                           "# between\r\n   \r\npoint,4,5,6,0,1");
  vtkNew<vtkKivoAnnotationNode> node;
  // This point must be gone after reading, which shows that the file replaces the points instead
  // of adding to them.
  node->AddControlPoint(Point{ 9, 9, 9 }.data());
  vtkNew<vtkKivoAnnotationStorageNode> storage;
  storage->SetFileName(path.toUtf8().constData());
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);

  QCOMPARE(storage->ReadData(node), 1);

  QVERIFY(ControlPoints(node) == (std::vector<Point>{ { 1.5, 2, 3 }, { 4, 5, 6 } }));
  QCOMPARE(node->GetControlPointSelected(0), 1);
  QCOMPARE(node->GetControlPointVisible(0), 0);
  // Clearing the old point and adding two new ones would raise three events if each were announced
  // by itself, so the reader has to group them into one.
  QCOMPARE(modified.Count, 1);
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNodesTest::hardeningMovesControlPoints()
{
  vtkSmartPointer<vtkKivoScene> scene;
  scene.TakeReference(NewAnnotationScene());
  auto* node =
    vtkKivoAnnotationNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoAnnotationNode"));
  node->AddControlPoint(Point{ 1, 2, 3 }.data());
  auto* shift = vtkKivoLinearTransformNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoLinearTransformNode"));
  vtkNew<vtkMatrix4x4> matrix;
  // Element (0, 3) is the translation along x, so the point (1, 2, 3) becomes (11, 2, 3).
  matrix->SetElement(0, 3, 10);
  shift->SetMatrixTransformToParent(matrix);
  node->SetAndObserveTransformNodeID(shift->GetID());

  QVERIFY(node->HardenTransform());

  // The transform must be detached once it is part of the coordinates; otherwise the shift of 10
  // would apply a second time.
  QVERIFY(!node->GetParentTransformNode());
  QVERIFY(ControlPoints(node) == (std::vector<Point>{ { 11, 2, 3 } }));
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNodesTest::snapshotKeepsItsOwnCopyOfTheImage()
{
  vtkNew<vtkKivoAnnotationSnapshotNode> snapshot;
  QCOMPARE(snapshot->GetScaleFactor(), 1.0);
  // Without an image there is nothing to store.
  QCOMPARE(snapshot->GetDefaultStorageNodeClassName(), std::string());
  vtkSmartPointer<vtkImageData> image = halvaneCountingImage(5, 4, 3, 1);
  snapshot->SetScreenShot(image);
  QVERIFY(snapshot->GetScreenShot() != image.Get());
  QVERIFY(halvaneSamePixels(snapshot->GetScreenShot(), image));
  // Changes the first pixel of the source image only. The snapshot must still hold 1 there, which
  // it could not if the two shared their pixel memory.
  static_cast<unsigned char*>(image->GetScalarPointer())[0] = 0;
  QCOMPARE(static_cast<unsigned char*>(snapshot->GetScreenShot()->GetScalarPointer())[0], 1);
  QCOMPARE(snapshot->GetDefaultStorageNodeClassName(),
           std::string("vtkKivoAnnotationSnapshotStorageNode"));

  vtkNew<vtkKivoAnnotationSnapshotNode> copy;
  copy->Copy(snapshot);
  // Copying between nodes must also produce a separate image object with equal pixels.
  QVERIFY(copy->GetScreenShot() != snapshot->GetScreenShot());
  QVERIFY(halvaneSamePixels(copy->GetScreenShot(), snapshot->GetScreenShot()));
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNodesTest::snapshotImageRoundTripsThroughPng()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoAnnotationSnapshotNode> snapshot;
  vtkSmartPointer<vtkImageData> image = halvaneCountingImage(5, 4, 3, 1);
  snapshot->SetScreenShot(image);
  vtkNew<vtkKivoAnnotationSnapshotStorageNode> storage;
  storage->SetFileName(QDir(folder.path()).filePath("shot.png").toUtf8().constData());
  QCOMPARE(storage->WriteData(snapshot), 1);

  // The same storage node reads the file back, since it still holds the file name, but into an
  // empty snapshot, so the pixels can only come from the PNG.
  vtkNew<vtkKivoAnnotationSnapshotNode> read;
  QCOMPARE(storage->ReadData(read), 1);
  QVERIFY(halvaneSamePixels(read->GetScreenShot(), image));
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationNodesTest::snapshotImagePngCannotHoldIsRefused()
{
  QTemporaryDir folder;
  QString path = QDir(folder.path()).filePath("shot.png");
  vtkNew<vtkKivoAnnotationSnapshotNode> snapshot;
  vtkNew<vtkImageData> image;
  image->SetDimensions(3, 3, 1);
  // PNG stores integer samples of at most 16 bits, so an image of floats cannot be written without
  // loss.
  image->AllocateScalars(VTK_FLOAT, 1);
  snapshot->SetScreenShot(image);
  vtkNew<vtkKivoAnnotationSnapshotStorageNode> storage;
  storage->SetFileName(path.toUtf8().constData());
  halvaneVTKEventCounter errors(storage, vtkCommand::ErrorEvent);

  QCOMPARE(storage->WriteData(snapshot), 0);
  QCOMPARE(errors.Count, 1);
  // A refused write must not leave an empty or partial file behind.
  QVERIFY(!QFile::exists(path));

  // Nor is a file that is no PNG read.
  WriteFile(folder, "shot.png", "not a picture");
  QCOMPARE(storage->ReadData(snapshot), 0);
  // The counter runs on from the failed write, so one error from each call makes two.
  QCOMPARE(errors.Count, 2);
  QVERIFY(halvaneSamePixels(snapshot->GetScreenShot(), image));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(vtkKivoAnnotationNodesTest)
#include "vtkKivoAnnotationNodesTest.moc"
