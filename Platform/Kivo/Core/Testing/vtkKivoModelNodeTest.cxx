/*
 * Checks the model node with its display, storage and hierarchy nodes, using two small meshes
 * built in memory. Storage tests point the scene's root directory at a temporary folder, write a
 * mesh through a storage node, and read it back into a node or look at the file with plain VTK
 * readers. SameMesh() compares meshes cell by cell, because point numbers may change in a file.
 * The node's mesh is stored in RAS, while files may use LPS, which flips the sign of x and y;
 * several expected values rest on that.
 */
#include "vtkKivoModelNode.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelHierarchyNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceDisplayNode.h"
#include "vtkKivoTestingNodes.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkTetra.h>
#include <vtkTransform.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLPolyDataReader.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

namespace
{
/// An octahedron of triangles (off-centre, so that LPS and RAS differ) with point normals.
vtkSmartPointer<vtkPolyData> Octahedron()
{
  // The values are sums of binary fractions, for example 12.25 + 5.5 = 17.75, so they are exact
  // even in the single precision that vtkPoints uses by default. Comparisons with a tolerance of
  // zero depend on this.
  const double center[3] = { 12.25, -7.5, 30.125 };
  const double corners[6][3] = { { 1, 0, 0 },  { -1, 0, 0 }, { 0, 1, 0 },
                                 { 0, -1, 0 }, { 0, 0, 1 },  { 0, 0, -1 } };
  vtkNew<vtkPoints> points;
  vtkNew<vtkFloatArray> normals;
  normals->SetNumberOfComponents(3);
  normals->SetName("Normals");
  for (const auto& corner : corners)
  {
    points->InsertNextPoint(center[0] + 5.5 * corner[0], center[1] + 4.0 * corner[1],
                            center[2] + 3.0 * corner[2]);
    // The unit corner direction serves as the normal, so point 0 has the normal (1, 0, 0). The
    // checks for flipped and rotated normals start from this value.
    normals->InsertNextTuple(corner);
  }
  // The first four triangles meet at the top corner 4, the last four at the bottom corner 5, each
  // listed counter-clockwise as seen from outside. The first one begins with point 0, so a reader
  // that numbers points as it meets them also gives this corner the number 0.
  const vtkIdType faces[8][3] = { { 0, 2, 4 }, { 2, 1, 4 }, { 1, 3, 4 }, { 3, 0, 4 },
                                  { 2, 0, 5 }, { 1, 2, 5 }, { 3, 1, 5 }, { 0, 3, 5 } };
  vtkNew<vtkCellArray> polys;
  for (const auto& face : faces)
  {
    polys->InsertNextCell(3, face);
  }
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->SetPoints(points);
  polyData->SetPolys(polys);
  // Registers the array as the active normals and not merely as a named array, which is what
  // GetNormals() returns later.
  polyData->GetPointData()->SetNormals(normals);
  return polyData;
}

/// Two tetrahedra sharing a face.
vtkSmartPointer<vtkUnstructuredGrid> Tetrahedra()
{
  vtkNew<vtkPoints> points;
  for (const auto& point : { std::array<double, 3>{ 0, 0, 0 }, std::array<double, 3>{ 4, 0, 0 },
                             std::array<double, 3>{ 0, 3, 0 }, std::array<double, 3>{ 0, 0, 2 },
                             std::array<double, 3>{ 3, 3, 3 } })
  {
    // Shifts the mesh away from the origin in all three directions, so that a sign left flipped
    // shows up as a moved corner.
    points->InsertNextPoint(point[0] - 2.5, point[1] + 1.0, point[2] + 9.0);
  }
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->SetPoints(points);
  const vtkIdType first[4] = { 0, 1, 2, 3 };
  const vtkIdType second[4] = { 1, 2, 3, 4 };
  // Points 1, 2 and 3 belong to both cells, so the grid has five points and not eight. A format
  // that duplicated shared points would fail the point count.
  grid->InsertNextCell(VTK_TETRA, 4, first);
  grid->InsertNextCell(VTK_TETRA, 4, second);
  return grid;
}

/// Same number of points and cells, and each cell runs through the same coordinates (point
/// numbering may differ: STL merges points as it meets them).
bool SameMesh(vtkPointSet* a, vtkPointSet* b, double tolerance, QString& difference)
{
  // Equal counts are required first, since the loop below uses the cell index of one mesh for the
  // other as well.
  if (a->GetNumberOfPoints() != b->GetNumberOfPoints() ||
      a->GetNumberOfCells() != b->GetNumberOfCells())
  {
    difference = QString("%1 points, %2 cells became %3 points, %4 cells")
                   .arg(a->GetNumberOfPoints())
                   .arg(a->GetNumberOfCells())
                   .arg(b->GetNumberOfPoints())
                   .arg(b->GetNumberOfCells());
    return false;
  }
  for (vtkIdType cell = 0; cell < a->GetNumberOfCells(); ++cell)
  {
    vtkNew<vtkIdList> idsA, idsB;
    a->GetCellPoints(cell, idsA);
    b->GetCellPoints(cell, idsB);
    // The number of corners must agree before the inner loop, which reads both lists with the same
    // index.
    if (idsA->GetNumberOfIds() != idsB->GetNumberOfIds() ||
        a->GetCellType(cell) != b->GetCellType(cell))
    {
      difference = QString("cell %1 changed its type").arg(cell);
      return false;
    }
    for (vtkIdType i = 0; i < idsA->GetNumberOfIds(); ++i)
    {
      double pa[3], pb[3];
      a->GetPoint(idsA->GetId(i), pa);
      b->GetPoint(idsB->GetId(i), pb);
      for (int c = 0; c < 3; ++c)
      {
        // A tolerance of 0.0 demands equal coordinates. Corners are compared in their stored
        // order, so a triangle that starts at another corner counts as changed even if it covers
        // the same area.
        if (std::abs(pa[c] - pb[c]) > tolerance)
        {
          difference = QString("cell %1, corner %2 moved from %3 to %4")
                         .arg(cell)
                         .arg(i)
                         .arg(pa[c])
                         .arg(pb[c]);
          return false;
        }
      }
    }
  }
  return true;
}

// Gives the full path below the same folder that the tests set as the scene's root directory, so a
// plain VTK reader opens the file that the storage node wrote under its relative name.
std::string Path(const QTemporaryDir& folder, const QString& name)
{
  return QDir(folder.path()).filePath(name).toStdString();
}
} // namespace

// Has no fields; scenes, nodes and temporary folders are local to the slots. A QTemporaryDir
// removes its files when the slot ends, so file names can be reused between slots.
class vtkKivoModelNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void meshChangesAreSignalled();
  void displayNodesServeTheMesh();
  void modelFilesRoundTrip_data();
  void modelFilesRoundTrip();
  void filesAreWrittenInTheirCoordinateSystem();
  void meshesThatAFormatCannotHoldAreRefused();
  void damagedFilesLeaveTheModelUntouched();
  void transformsMovePointsAndTurnNormals();
  void copyAndHierarchy();
};

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::meshChangesAreSignalled()
{
  vtkNew<vtkKivoModelNode> model;
  vtkKivoEventRecorder recorder;
  recorder.Observe(model, vtkCommand::ModifiedEvent);
  QCOMPARE(model->GetMeshType(), int(vtkKivoModelNode::SurfaceMeshType));
  auto surface = Octahedron();
  model->SetAndObservePolyData(surface);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  QVERIFY(model->GetPolyData() == surface);
  QVERIFY(model->GetUnstructuredGrid() == nullptr);
  // The model passes on changes made directly to its mesh, so this counts as the second event.
  // Setting the same mesh again afterwards must not be reported as a change.
  surface->Modified();
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 2);
  model->SetAndObservePolyData(surface);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 2);

  model->SetAndObserveMesh(Tetrahedra());
  QCOMPARE(model->GetMeshType(), int(vtkKivoModelNode::VolumetricMeshType));
  QVERIFY(model->GetPolyData() == nullptr);
  // The old surface is kept alive by the local pointer and changed once more. The total of three
  // covers the swap of meshes alone, so the model has stopped observing the mesh it no longer
  // holds.
  surface->Modified();
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 3);
}

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::displayNodesServeTheMesh()
{
  vtkNew<vtkKivoScene> scene;
  auto* model = vtkKivoModelNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelNode"));
  QVERIFY(model);
  model->SetAndObservePolyData(Octahedron());
  model->CreateDefaultDisplayNodes();
  vtkKivoModelDisplayNode* display = model->GetModelDisplayNode();
  QVERIFY(display);
  // The display node is given the model's own mesh, not a copy. The active scalar check below also
  // compares pointers.
  QVERIFY(display->GetDataSet() == model->GetMesh());
  display->SetActiveScalar("Normals", vtkDataObject::FIELD_ASSOCIATION_POINTS);
  QVERIFY(display->GetActiveScalarArray() == model->GetPolyData()->GetPointData()->GetNormals());

  vtkKivoEventRecorder recorder;
  recorder.Observe(display, vtkCommand::ModifiedEvent);
  QVERIFY(!display->GetThresholdEnabled());
  // The range can be set while thresholding is off. Setting it a second time with the same limits
  // is silent, hence one event.
  display->SetThresholdRange(-1.5, 2.5);
  display->SetThresholdRange(-1.5, 2.5);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(display->GetThresholdMin(), -1.5);
  QCOMPARE(display->GetThresholdMax(), 2.5);

  QVERIFY(model->AddDefaultStorageNode());
  QVERIFY(model->GetStorageNode()->IsA("vtkKivoModelStorageNode"));
  QCOMPARE(model->GetStorageNode()->GetDefaultWriteFileExtension(), "vtp");

  // The slice plane model's display node adds the thick slab flags.
  vtkNew<vtkKivoSliceDisplayNode> slice;
  slice->SetIntersectingThickSlabVisibility(true);
  slice->SetThresholdEnabled(true);
  vtkNew<vtkXMLDataElement> element;
  slice->WriteXML(element);
  vtkNew<vtkKivoSliceDisplayNode> read;
  read->ReadXMLAttributes(element);
  QVERIFY(read->GetIntersectingThickSlabVisibility());
  // This flag was never set, so it must stay false after reading. That shows the two slab flags
  // are not mixed up in the XML.
  QVERIFY(!read->GetIntersectingThickSlabInteractive());
  QVERIFY(read->GetThresholdEnabled());
  QVERIFY(scene->IsNodeClassRegistered("vtkKivoSliceDisplayNode"));
}

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::modelFilesRoundTrip_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("volumetric");
  QTest::addColumn<double>("tolerance");
  // Rows with 0.0 must give back exactly the same coordinates; the STL, OBJ and PLY rows allow a
  // small rounding error.
  QTest::newRow("VTK XML surface") << "m.vtp" << false << 0.0;
  QTest::newRow("legacy VTK surface") << "m.vtk" << false << 0.0;
  // The folder "sub" does not exist in the fresh temporary directory, so writing has to create it.
  QTest::newRow("STL") << "sub/m.stl" << false << 1e-5;
  QTest::newRow("OBJ") << "m.obj" << false << 1e-4;
  QTest::newRow("PLY") << "m.ply" << false << 1e-5;
  QTest::newRow("VTK XML volumetric mesh") << "m.vtu" << true << 0.0;
  // Shares its extension with the legacy surface row, so the kind of mesh has to be found from the
  // file's content when reading.
  QTest::newRow("legacy VTK volumetric mesh") << "mv.vtk" << true << 0.0;
}

void vtkKivoModelNodeTest::modelFilesRoundTrip()
{
  QFETCH(QString, fileName);
  QFETCH(bool, volumetric);
  QFETCH(double, tolerance);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoModelNode> model;
  scene->AddNode(model);
  vtkSmartPointer<vtkPointSet> mesh;
  if (volumetric)
  {
    mesh = Tetrahedra();
  }
  else
  {
    mesh = Octahedron();
  }
  model->SetAndObserveMesh(mesh);
  QVERIFY(model->AddDefaultStorageNode(fileName.toUtf8().constData()));
  vtkKivoStorageNode* storage = model->GetStorageNode();
  QCOMPARE(storage->WriteData(model), 1);
  QVERIFY(!model->GetModifiedSinceRead());
  // Writing never touches the node's own mesh.
  QVERIFY(model->GetMesh() == mesh);
  QString difference;
  // The pointer check above would miss a change made inside the mesh, for example flipped signs
  // left behind by the writer. A freshly built mesh serves as the reference.
  vtkSmartPointer<vtkPointSet> original;
  if (volumetric)
  {
    original = Tetrahedra();
  }
  else
  {
    original = Octahedron();
  }
  QVERIFY2(SameMesh(mesh, original, 0.0, difference), qPrintable(difference));

  vtkNew<vtkKivoModelNode> read;
  scene->AddNode(read);
  // The same storage node reads into a second, empty model, so the result cannot come from data
  // the first one still holds.
  QCOMPARE(storage->ReadData(read), 1);
  QCOMPARE(read->GetMeshType(), volumetric ? int(vtkKivoModelNode::VolumetricMeshType)
                                           : int(vtkKivoModelNode::SurfaceMeshType));
  QVERIFY2(SameMesh(mesh, read->GetMesh(), tolerance, difference), qPrintable(difference));
  // SPACE is the field array that records the coordinate system in VTK files. It describes the
  // file and must not stay on the mesh, which is in RAS once it has been read.
  QVERIFY(read->GetMesh()->GetFieldData()->GetAbstractArray("SPACE") == nullptr);
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessages(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::filesAreWrittenInTheirCoordinateSystem()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoModelNode> model;
  scene->AddNode(model);
  model->SetAndObservePolyData(Octahedron());
  // Points into data owned by the model's mesh, here (17.75, -7.5, 30.125). The model must
  // therefore keep this mesh until the last comparison below.
  const double* ras = model->GetPolyData()->GetPoint(0);
  model->AddDefaultStorageNode("lps.stl");
  auto* storage = vtkKivoModelStorageNode::SafeDownCast(model->GetStorageNode());
  QCOMPARE(storage->GetCoordinateSystem(), int(vtkKivoModelStorageNode::CoordinateSystemLPS));
  QCOMPARE(storage->WriteData(model), 1);

  // Other programs see LPS coordinates in the STL file.
  vtkNew<vtkSTLReader> stl;
  stl->SetFileName(Path(folder, "lps.stl").c_str());
  stl->Update();
  double lps[3];
  stl->GetOutput()->GetPoint(0, lps);
  // For x and y the sum must be near zero, since the signs are opposite: 17.75 is stored as -17.75
  // and -7.5 as 7.5. The z value is the same in both systems, so there the difference is checked.
  QVERIFY(std::abs(lps[0] + ras[0]) < 1e-5 && std::abs(lps[1] + ras[1]) < 1e-5 &&
          std::abs(lps[2] - ras[2]) < 1e-5);

  // A VTK file records its system; a file that records none is RAS.
  storage->SetCoordinateSystem(vtkKivoModelStorageNode::CoordinateSystemRAS);
  storage->SetFileName("ras.vtp");
  QCOMPARE(storage->WriteData(model), 1);
  vtkNew<vtkXMLPolyDataReader> vtp;
  vtp->SetFileName(Path(folder, "ras.vtp").c_str());
  vtp->Update();
  auto* space =
    vtkStringArray::SafeDownCast(vtp->GetOutput()->GetFieldData()->GetAbstractArray("SPACE"));
  // The pointer is tested first, because the cast gives null if the array is absent or is not a
  // string array.
  QVERIFY(space && space->GetValue(0) == "RAS");
  QCOMPARE(vtp->GetOutput()->GetPoint(0)[0], ras[0]);

  // Writes with VTK alone, so the file carries no SPACE array. The storage node is then set to LPS
  // on purpose: if that setting were applied on reading, x would come back as -17.75.
  vtkNew<vtkPolyDataWriter> plain;
  plain->SetInputData(Octahedron());
  plain->SetFileName(Path(folder, "plain.vtk").c_str());
  plain->Write();
  vtkNew<vtkKivoModelNode> read;
  scene->AddNode(read);
  storage->SetCoordinateSystem(vtkKivoModelStorageNode::CoordinateSystemLPS);
  storage->SetFileName("plain.vtk");
  QCOMPARE(storage->ReadData(read), 1);
  QVERIFY(std::abs(read->GetPolyData()->GetPoint(0)[0] - ras[0]) < 1e-5);

  // Normals turn with the points.
  storage->SetFileName("lps.vtp");
  // The storage node is still set to LPS from the step above, so the file holds the flipped normal
  // -1. Reading it back flips it again and restores 1, together with the point.
  QCOMPARE(storage->WriteData(model), 1);
  vtp->SetFileName(Path(folder, "lps.vtp").c_str());
  vtp->Update();
  double normal[3];
  vtp->GetOutput()->GetPointData()->GetNormals()->GetTuple(0, normal);
  QCOMPARE(normal[0], -1.0);
  QCOMPARE(storage->ReadData(read), 1);
  read->GetPolyData()->GetPointData()->GetNormals()->GetTuple(0, normal);
  QCOMPARE(normal[0], 1.0);
  QCOMPARE(read->GetPolyData()->GetPoint(0)[0], ras[0]);
}

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::meshesThatAFormatCannotHoldAreRefused()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoModelNode> volumetric, surface, empty;
  scene->AddNode(volumetric);
  scene->AddNode(surface);
  scene->AddNode(empty);
  volumetric->SetAndObserveMesh(Tetrahedra());
  surface->SetAndObservePolyData(Octahedron());
  vtkNew<vtkKivoModelStorageNode> storage;
  scene->AddNode(storage);
  vtkNew<vtkKivoMessageCollection> messages;
  messages->AddObservedObject(storage);

  // The pairs cover a volumetric mesh in surface formats, a surface in a volumetric format, a
  // model without a mesh, and an extension that names no supported format.
  const std::vector<std::pair<vtkKivoModelNode*, const char*>> refused = {
    { volumetric, "tetra.stl" }, { volumetric, "tetra.vtp" }, { surface, "surface.vtu" },
    { empty, "empty.vtp" },      { surface, "surface.xyz" },
  };
  for (const auto& entry : refused)
  {
    storage->SetFileName(entry.second);
    QCOMPARE(storage->WriteData(entry.first), 0);
    // A refusal must leave nothing behind on disk, not even an empty file.
    QVERIFY(!QFile::exists(QString::fromStdString(Path(folder, entry.second))));
  }
  // One collection gathers the messages of all the attempts, so the total also shows that no
  // attempt reported more than one error or none.
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), int(refused.size()));
}

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::damagedFilesLeaveTheModelUntouched()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoModelNode> model;
  scene->AddNode(model);
  auto mesh = Octahedron();
  model->SetAndObservePolyData(mesh);
  vtkNew<vtkKivoModelStorageNode> storage;
  scene->AddNode(storage);
  storage->SetFileName("good.vtp");
  QCOMPARE(storage->WriteData(model), 1);
  QFile good(QString::fromStdString(Path(folder, "good.vtp")));
  QVERIFY(good.open(QIODevice::ReadOnly));
  QByteArray content = good.readAll();
  // make_pair turns the names into const char*, giving all elements the same type, as the braced
  // list requires. Read as binary STL, the noise file has the count 0x07070707, about 118 million
  // triangles, in only 300 bytes. The faces file names vertex 900000000 where three exist, and the
  // relative one counts back three vertices where two exist.
  for (const auto& damaged :
       { std::make_pair("cut.vtp", content.left(content.size() / 2)),
         std::make_pair("noise.stl", QByteArray(300, '\x07')),
         // Text at the start, read as binary by VTK: the triangle count of the header
         // (about 4 billion) must not be believed.
         std::make_pair("solid-binary.stl", QByteArray("solid x\n") + QByteArray(200, '\xff')),
         std::make_pair("words.obj", QByteArray("no faces here\n")),
         std::make_pair("faces.obj", QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                                "f 1 2 3\nf 1 2 900000000\n")),
         // Texture coordinates and normals named, none held: VTK's reader would crash.
         std::make_pair("corners.obj", QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                                  "f 1/1/1 2/1/1 3/1/1\n")),
         std::make_pair("relative.obj", QByteArray("v 0 0 0\nv 1 0 0\nf -1 -2 -3\n")) })
  {
    QFile file(QString::fromStdString(Path(folder, damaged.first)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged.second);
    // Closing flushes the bytes to disk before the storage node opens the file.
    file.close();
    storage->SetFileName(damaged.first);
    // Created anew for each file, so exactly one error can be demanded every time, and its text
    // has to name the damaged file.
    vtkNew<vtkKivoMessageCollection> messages;
    messages->AddObservedObject(storage);
    QVERIFY2(storage->ReadData(model) == 0, damaged.first);
    QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
    QVERIFY2(QString::fromStdString(messages->GetNthMessageText(0)).contains(damaged.first),
             messages->GetNthMessageText(0).c_str());
    // The same mesh object must still be in place, so a failed read may not set a partial result
    // or clear the model first.
    QVERIFY(model->GetPolyData() == mesh);
  }
}

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::transformsMovePointsAndTurnNormals()
{
  vtkNew<vtkKivoModelNode> model;
  model->SetAndObservePolyData(Octahedron());
  vtkNew<vtkTransform> rotation;
  rotation->RotateZ(90.0);
  // VTK transforms premultiply by default, so the translation acts on the points before the
  // rotation. Point 0 goes from (17.75, -7.5, 30.125) to (18.75, -5.5, 33.125) and then to (5.5,
  // 18.75, 33.125).
  rotation->Translate(1.0, 2.0, 3.0);
  double expected[3];
  rotation->TransformPoint(Octahedron()->GetPoint(0), expected);
  model->ApplyTransform(rotation);
  const double* moved = model->GetPolyData()->GetPoint(0);
  for (int i = 0; i < 3; ++i)
  {
    QVERIFY(std::abs(moved[i] - expected[i]) < 1e-5);
  }
  double normal[3];
  model->GetPolyData()->GetPointData()->GetNormals()->GetTuple(0, normal);
  // A normal is a direction, so only the rotation acts on it: (1, 0, 0) becomes (0, 1, 0), and the
  // translation leaves no trace.
  QVERIFY(std::abs(normal[0]) < 1e-6 && std::abs(normal[1] - 1.0) < 1e-6);
  QCOMPARE(model->GetPolyData()->GetPointData()->GetNormals()->GetName(), "Normals");
}

//----------------------------------------------------------------------------
void vtkKivoModelNodeTest::copyAndHierarchy()
{
  vtkNew<vtkKivoModelNode> source, deep, shallow;
  source->SetAndObservePolyData(Octahedron());
  // With true the mesh is duplicated; with false both models share one mesh object, so a later
  // change to it would be seen through either model.
  deep->CopyContent(source, true);
  shallow->CopyContent(source, false);
  QVERIFY(shallow->GetMesh() == source->GetMesh());
  QVERIFY(deep->GetMesh() != source->GetMesh());
  QString difference;
  QVERIFY(SameMesh(deep->GetMesh(), source->GetMesh(), 0.0, difference));

  vtkNew<vtkKivoScene> scene;
  // Comes before the display nodes are created and before IDs are used, since the hierarchy node
  // finds the model and its display node through IDs in the scene.
  scene->AddNode(source);
  source->CreateDefaultDisplayNodes();
  auto* hierarchy =
    vtkKivoModelHierarchyNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelHierarchyNode"));
  QVERIFY(hierarchy);
  hierarchy->SetDisplayableNodeID(source->GetID());
  QVERIFY(hierarchy->GetModelNode() == source);
  hierarchy->SetAndObserveDisplayNodeID(source->GetDisplayNodeID());
  QVERIFY(hierarchy->GetModelDisplayNode() == source->GetModelDisplayNode());
}

// No application object is created, as files, scenes and events are all used here without an event
// loop.
QTEST_APPLESS_MAIN(vtkKivoModelNodeTest)
#include "vtkKivoModelNodeTest.moc"
